// TWinControl: tab order, focus, key events and the dialog keys.
//
// A key reaches a control twice: first as CN_KEYDOWN (before dispatch), where the control
// decides whether it wants Tab, the arrows, Enter and Escape itself (CM_WANTSPECIALKEY, then
// WM_GETDLGCODE); a key it does not want goes to its form as CM_DIALOGKEY, and a used dialog key
// is not dispatched. Otherwise the key arrives as WM_KEYDOWN and raises KeyDown / OnKeyDown.
#include <algorithm>
#include <memory>

#include "platform/controls/Controls.h"
#include "platform/controls/Controls_detail.h"
#include "platform/controls/Forms.h"

namespace {

// A dialog key that was used already typed its character (Tab, Enter, Escape): that WM_CHAR
// must not reach the control either.
char32_t gSwallowChar = 0;

// Gives the character a used dialog key would still type, for CNKeyDown to store in gSwallowChar.
// Keys outside these three give 0, which CNChar reads as nothing to swallow; an arrow key that
// moved the focus is such a case.
char32_t CharOfKey(uint16_t key)
{
    switch (key) {
    case VK_TAB: return '\t';
    case VK_RETURN: return '\r';
    case VK_ESCAPE: return '\x1b';
    default: return 0;
    }
}

}  // namespace

// ---- tab order --------------------------------------------------------------------------------

int32_t TWinControl::TabOrder() const
{
    // Without a parent there is no list to be placed in, so the result is -1 even when SetTabOrder
    // has already stored a wish in FPendingTabOrder.
    if (FParent == nullptr) return -1;
    auto& list = FParent->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int32_t>(it - list.begin());
}

// Moves the control within its parent's FTabList, whose element order is the tab order. Before a
// parent is set, the value is only kept in FPendingTabOrder.
void TWinControl::SetTabOrder(int32_t v)
{
    if (FParent == nullptr) {
        FPendingTabOrder = v;
        return;
    }
    auto& list = FParent->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // The size is taken after the erase, so n is the last valid position. With four siblings n is
    // 3: SetTabOrder(3) makes the control last, and 7 or -1 end up there too.
    int32_t n = static_cast<int32_t>(list.size());
    if (v < 0 || v > n) v = n;
    list.insert(list.begin() + v, this);
}

void TWinControl::SetTabStop(bool v)
{
    if (FTabStop == v) return;
    FTabStop = v;
    // The window style has to follow the field once a window exists.
    if (FHandle != nullptr) {
        uint32_t style = GetWindowStyle(FHandle);
        SetWindowStyle(FHandle, v ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP));
    }
}

// Appends depth first, each control directly before its own children, so a panel P holding A and
// B, followed by C, gives P, A, B, C. List is not cleared here; the recursion relies on that.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const
{
    for (TWinControl* c : FTabList) {
        List.push_back(c);
        c->GetTabOrderList(List);
    }
}

// Walks the flattened tab order as a ring, beginning beside CurControl. CurControl itself is
// tested last, so it can be returned when nothing else qualifies; nullptr means that no control
// qualifies at all.
TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) const
{
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty()) return nullptr;
    int32_t n = static_cast<int32_t>(list.size());
    auto found = std::find(list.begin(), list.end(), CurControl);
    // An unknown or null CurControl starts at the end the first step wraps away from. With n = 5,
    // going forward starts at 4 and tests 0 first; going backward starts at 0 and tests 4 first.
    int32_t start = found == list.end() ? (GoForward ? n - 1 : 0) : static_cast<int32_t>(found - list.begin());
    int32_t i = start;
    do {
        i = GoForward ? (i + 1) % n : (i + n - 1) % n;
        TWinControl* c = list[static_cast<size_t>(i)];
        if (c->CanFocus() && (!CheckTabStop || c->TabStop()) && (!CheckParent || c->Parent() == this))
            return c;
    } while (i != start);
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop)
{
    // The two modes are opposites: with CheckTabStop the search covers the whole nested tree but
    // only tab stops (Tab), without it any focusable direct child of this control counts (the
    // arrow keys).
    TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop);
    if (next != nullptr) next->SetFocus();
}

// ---- focus ------------------------------------------------------------------------------------

bool TWinControl::CanFocus() const
{
    // Checks the control and each parent below the form, since a hidden or disabled container also
    // rules out what is inside it. Without a form the walk goes up to the topmost parent.
    TCustomForm* form = GetParentForm(this);
    // The form's own state is not asked: a control of a hidden form can be made its active
    // control before the form shows.
    for (const TControl* c = this; c != nullptr && c != form; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return false;
    return true;
}

bool TWinControl::Focused() const
{
    return FHandle != nullptr && GetFocus() == FHandle;
}

// Inside a form the request goes through the form, which records the active control and may delay
// the real focus until it is activated. Only a control without a form sets the window focus
// directly.
void TWinControl::SetFocus()
{
    if (TCustomForm* form = GetParentForm(this))
        form->FocusControl(this);
    else
        ::SetFocus(Handle());
}

// Moves the focus for a mouse press and tells the caller whether the press may go on. A target
// that cannot take the focus, or already has it, does not stop the press.
bool TWinControl::FocusForPress(TWinControl* Target)
{
    TWinControl* target = Target != nullptr ? Target : this;
    if (!target->CanFocus() || target->Focused()) return true;
    const bool captured = MouseCapture();
    // Focus handlers can destroy this control. The shared flag outlives it, so it must be tested
    // before any member is touched again.
    std::shared_ptr<bool> alive = FAlive;
    target->SetFocus();
    if (!*alive) return false;
    TCustomForm* form = GetParentForm(target);
    // The focus may have landed on a child of the target, which counts as arrived. If a handler
    // sent it elsewhere, or the capture held before is gone, the press is dropped: capture and
    // pressed state are cleared so that no click follows.
    const bool arrived = form == nullptr || target->ContainsControl(form->ActiveControl());
    if (arrived && (!captured || MouseCapture())) return true;
    SetMouseCapture(false);
    FControlState &= ~(csClicked | csLButtonDown);
    return false;
}

void TWinControl::WMSetFocus(TMessage& Message)
{
    // The default handling runs first; then the form is told, and its SetFocusedControl sends
    // CM_EXIT and CM_ENTER to the controls between the old and the new focus.
    DefaultHandler(Message);
    if (TCustomForm* form = GetParentForm(this)) form->SetFocusedControl(this);
}

void TWinControl::WMKillFocus(TMessage& Message)
{
    DefaultHandler(Message);
}

void TWinControl::CMEnter(TMessage&)
{
    DoEnter();
}

void TWinControl::CMExit(TMessage&)
{
    DoExit();
}

void TWinControl::DoEnter()
{
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit) OnExit(this);
}

// ---- key events -------------------------------------------------------------------------------

void TWinControl::KeyDown(uint16_t& Key, TShiftState Shift)
{
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyPress(char32_t& Key)
{
    if (OnKeyPress) OnKeyPress(this, Key);
}

void TWinControl::KeyUp(uint16_t& Key, TShiftState Shift)
{
    if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

// Returns true when the key is used up. A form with KeyPreview sees it first and can end it there;
// the test against this keeps a form from previewing its own keys endlessly. DoKeyUp and
// DoKeyPress follow the same pattern.
bool TWinControl::DoKeyDown(TMessage& Message)
{
    TCustomForm* form = GetParentForm(this);
    if (form != nullptr && form != this && form->KeyPreview() && form->DoKeyDown(Message)) return true;
    if ((FControlStyle & csNoStdEvents) != 0) return false;
    auto key = static_cast<uint16_t>(Message.WParam);
    KeyDown(key, KeyDataToShiftState(Message.LParam));
    // The handler gets the key by reference: setting it to 0 consumes it, and any other change is
    // written back so that DefaultHandler sees the replaced key.
    Message.WParam = key;
    return key == 0;
}

bool TWinControl::DoKeyUp(TMessage& Message)
{
    TCustomForm* form = GetParentForm(this);
    if (form != nullptr && form != this && form->KeyPreview() && form->DoKeyUp(Message)) return true;
    if ((FControlStyle & csNoStdEvents) != 0) return false;
    auto key = static_cast<uint16_t>(Message.WParam);
    KeyUp(key, KeyDataToShiftState(Message.LParam));
    Message.WParam = key;
    return key == 0;
}

bool TWinControl::DoKeyPress(TMessage& Message)
{
    TCustomForm* form = GetParentForm(this);
    if (form != nullptr && form != this && form->KeyPreview() && form->DoKeyPress(Message)) return true;
    if ((FControlStyle & csNoStdEvents) != 0) return false;
    auto ch = static_cast<char32_t>(Message.WParam);
    KeyPress(ch);
    Message.WParam = ch;
    return ch == 0;
}

void TWinControl::WMKeyDown(TMessage& Message)
{
    if (!DoKeyDown(Message)) DefaultHandler(Message);
}

void TWinControl::WMSysKeyDown(TMessage& Message)
{
    if (!DoKeyDown(Message)) DefaultHandler(Message);
}

void TWinControl::WMKeyUp(TMessage& Message)
{
    if (!DoKeyUp(Message)) DefaultHandler(Message);
}

void TWinControl::WMSysKeyUp(TMessage& Message)
{
    if (!DoKeyUp(Message)) DefaultHandler(Message);
}

void TWinControl::WMChar(TMessage& Message)
{
    if (!DoKeyPress(Message)) DefaultHandler(Message);
}

// Goes straight to the default handling, so characters typed with Alt raise no OnKeyPress.
void TWinControl::WMSysChar(TMessage& Message)
{
    DefaultHandler(Message);
}

void TWinControl::WMGetDlgCode(TMessage& Message)
{
    DefaultHandler(Message);
}

// ---- dialog keys ------------------------------------------------------------------------------

void TWinControl::CNKeyDown(TMessage& Message)
{
    auto key = static_cast<uint16_t>(Message.WParam);
    // Each new key press drops a character still waiting to be swallowed, so it cannot eat one
    // typed later.
    gSwallowChar = 0;
    // Result 1 means the key is used and is not dispatched. It stands for the early returns below;
    // only a key that falls through to the end gets 0 and arrives as WM_KEYDOWN.
    Message.Result = 1;
    if (detail::CancelDragByKey(key)) return;
    if (Perform(CM_CHILDKEY, key, reinterpret_cast<LPARAM>(this)) != 0) return;
    LRESULT mask = 0;
    switch (key) {
    case VK_TAB: mask = DLGC_WANTTAB; break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: mask = DLGC_WANTARROWS; break;
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
    default: break;
    }
    // Only keys with a mask can become dialog keys, and both questions must be answered with no.
    // An edit that returns DLGC_WANTARROWS keeps the arrows, while Tab still goes to the form.
    if (mask != 0 && Perform(CM_WANTSPECIALKEY, key, Message.LParam) == 0 &&
        (Perform(WM_GETDLGCODE, key) & mask) == 0) {
        TCustomForm* form = GetParentForm(this);
        if (form != nullptr && form->Perform(CM_DIALOGKEY, key, Message.LParam) != 0) {
            gSwallowChar = CharOfKey(key);
            return;
        }
    }
    Message.Result = 0;
}

void TWinControl::CNSysKeyDown(TMessage& Message)
{
    Message.Result = 0;
    if (detail::CancelDragByKey(static_cast<uint16_t>(Message.WParam))) Message.Result = 1;
}

void TWinControl::CNKeyUp(TMessage& Message)
{
    Message.Result = 0;
}

void TWinControl::CNChar(TMessage& Message)
{
    Message.Result = 1;
    // Drops the character belonging to a dialog key: after a used Tab, gSwallowChar is '\t' and
    // the matching character ends here. It is cleared whether or not it matches, so at most one
    // character is lost.
    const auto ch = static_cast<char32_t>(Message.WParam);
    if (gSwallowChar != 0 && ch == gSwallowChar) {
        gSwallowChar = 0;
        return;
    }
    gSwallowChar = 0;
    if ((Perform(WM_GETDLGCODE) & DLGC_WANTCHARS) == 0) {
        TCustomForm* form = GetParentForm(this);
        if (form != nullptr && form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0) return;
    }
    Message.Result = 0;
}

void TWinControl::CNSysChar(TMessage& Message)
{
    Message.Result = 0;
}

// Passes the key on to the child controls, so that one of them can claim it. TCustomForm overrides
// this and comes here only with keys it did not use itself.
void TWinControl::CMDialogKey(TMessage& Message)
{
    Broadcast(Message);
}

void TWinControl::CMDialogChar(TMessage& Message)
{
    Broadcast(Message);
}

void TWinControl::CMWantSpecialKey(TMessage& Message)
{
    Message.Result = 0;
}

// Hands the same message object up from parent to parent, so a Result set by any of them is what
// CNKeyDown gets back, and a nonzero one ends the key there.
void TWinControl::CMChildKey(TMessage& Message)
{
    // Parents hear first about every key of their children; nobody claims it by default.
    if (FParent != nullptr) FParent->WindowProc(Message);
}
