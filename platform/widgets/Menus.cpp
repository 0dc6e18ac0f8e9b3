// Menu items, the popup menu and its loop. TMenuLoop owns the menu window for the time of one
// Popup: layout (rows, widths), painting, the mouse through the capture, and the keys taken
// from the window that has the keyboard. The chosen item is clicked once the loop is over.
#include "platform/widgets/Menus.h"

#include <algorithm>

#include "platform/controls/ControlPaint.h"
#include "platform/components/Streaming.h"
#include "platform/core/Convert.h"
#include "platform/core/Utf8.h"

// ---- short cuts -------------------------------------------------------------------------------

TShortCut ShortCut(uint16_t Key, TShiftState Shift)
{
    // Only the low byte of the key is kept, the part that ShortCutToText reads back as the key.
    TShortCut s = TShortCut(Key & 0xFF);
    if (Shift & ssShift) s |= scShift;
    if (Shift & ssCtrl) s |= scCtrl;
    if (Shift & ssAlt) s |= scAlt;
    return s;
}

std::string ShortCutToText(TShortCut sc)
{
    uint16_t key = sc & 0xFF;
    // Without a key there is no short cut, even if modifier flags are set; Paint tests for the
    // empty string.
    if (key == 0) return {};
    std::string name;
    // The codes of these keys are their ASCII characters, so S with scCtrl becomes "Ctrl+S". The
    // 24 function keys are numbered by their distance from VK_F1.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) name = std::string(1, char(key));
    else if (key >= VK_F1 && key <= VK_F1 + 23) name = "F" + IntToStr(key - VK_F1 + 1);
    else {
        switch (key) {
        case VK_BACK: name = "BkSp"; break;
        case VK_TAB: name = "Tab"; break;
        case VK_RETURN: name = "Enter"; break;
        case VK_ESCAPE: name = "Esc"; break;
        case VK_SPACE: name = "Space"; break;
        case VK_PRIOR: name = "PgUp"; break;
        case VK_NEXT: name = "PgDn"; break;
        case VK_END: name = "End"; break;
        case VK_HOME: name = "Home"; break;
        case VK_LEFT: name = "Left"; break;
        case VK_UP: name = "Up"; break;
        case VK_RIGHT: name = "Right"; break;
        case VK_DOWN: name = "Down"; break;
        case VK_INSERT: name = "Ins"; break;
        case VK_DELETE: name = "Del"; break;
        default: name = "#" + IntToStr(key); break;
        }
    }
    std::string text;
    if (sc & scShift) text += "Shift+";
    if (sc & scCtrl) text += "Ctrl+";
    if (sc & scAlt) text += "Alt+";
    return text + name;
}

// ---- TMenuItem --------------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem()
{
    // The parent's list would otherwise keep a pointer to a destroyed item.
    if (FParentItem != nullptr) {
        auto& list = FParentItem->FItems;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    // A child destroyed later would otherwise try to erase itself from the list of an item that is
    // gone.
    for (TMenuItem* child : FItems) child->FParentItem = nullptr;
}

char32_t TMenuItem::Accelerator() const
{
    // A doubled '&' stands for the character itself and is skipped as a pair; the first single one
    // marks the accelerator. "R&&D &Tools" gives the T, folded as KeyMessage folds the typed
    // character. The loop stops one byte early, so a '&' at the very end marks nothing.
    for (size_t i = 0; i + 1 < FCaption.size(); ++i) {
        if (FCaption[i] != '&') continue;
        if (FCaption[i + 1] == '&') {
            ++i;
            continue;
        }
        return FoldCase(Utf8CharAt(FCaption, i + 1));
    }
    return 0;
}

TMenuItem* TMenuItem::Items(int32_t index) const
{
    if (index < 0 || index >= Count()) throw EListError("Menu index out of range (" + IntToStr(index) + ")");
    return FItems[size_t(index)];
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int32_t index, TMenuItem* item)
{
    // The checks come before the first change, so a refused item leaves the list as it was.
    // Count() is a valid index and appends, which is what Add relies on.
    if (item == nullptr) throw EInvalidOperation("Cannot insert a missing menu item");
    if (item->FParentItem != nullptr) throw EInvalidOperation("Menu item '" + item->Caption() + "' is already in a menu");
    if (index < 0 || index > Count()) throw EListError("Menu index out of range (" + IntToStr(index) + ")");
    if (item->Owner() != this) InsertComponent(item);
    FItems.insert(FItems.begin() + index, item);
    item->FParentItem = this;
}

// Items checks the index and throws before anything is freed. The list needs no erase here,
// because the item's destructor takes it out.
void TMenuItem::Delete(int32_t index) { Items(index)->Free(); }

// The loop ends only because each freed item removes itself from FItems in its destructor, through
// FParentItem.
void TMenuItem::Clear()
{
    while (!FItems.empty()) FItems.back()->Free();
}

int32_t TMenuItem::MenuIndex() const
{
    if (FParentItem == nullptr) return -1;
    auto& list = FParentItem->FItems;
    return int32_t(std::find(list.begin(), list.end(), this) - list.begin());
}

void TMenuItem::Click()
{
    if (OnClick) OnClick(this);
}

// Compares the pointer alone and does not touch the component, which may be in the middle of its
// destruction. One that is not a child is not found, and the list stays the same.
void TMenuItem::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove)
        FItems.erase(std::remove(FItems.begin(), FItems.end(), AComponent), FItems.end());
}

// ---- the loop ---------------------------------------------------------------------------------

namespace {

// At 96 pixels per inch, grown with the screen's like the menu's text.
int32_t FrameWidth() { return ScaleToScreen(3); }
int32_t CheckColumn() { return ScaleToScreen(18); }  // the tick's column left of the captions
int32_t ShortCutGap() { return ScaleToScreen(24); }  // between the longest caption and the short cuts
int32_t RightMargin() { return ScaleToScreen(16); }
int32_t SeparatorHeight() { return ScaleToScreen(8); }
int32_t RowPadding() { return ScaleToScreen(6); }
int32_t MinimumWidth() { return ScaleToScreen(60); }
constexpr uint32_t WM_MENUSTART = WM_USER + 0x100;  // posted: take the capture once the loop runs

// The menu that is open now, or null. While it is set, Popup returns without opening another.
TPopupMenu* gActiveMenu = nullptr;

// The static initialiser runs the lambda on the first call only, so the hook is set once however
// many popup menus are constructed.
void InstallPopupHook()
{
    static const bool installed = [] {
        TControl::SetPopupHook([](TControl* control, TComponent* menu, TPoint screen) {
            // The hook gets a plain TComponent and ignores whatever is not a TPopupMenu. The
            // control is stored before Popup, so that an OnPopup handler can already ask for it.
            if (auto* popup = dynamic_cast<TPopupMenu*>(menu)) {
                popup->SetPopupComponent(control);
                popup->Popup(screen.X, screen.Y);
            }
        });
        return true;
    }();
    (void)installed;
}

}  // namespace

// Exists on the stack of TPopupMenu::Popup for one showing. Run stays in a modal loop while
// WndProc and KeyMessage work on the same state: both move FHot, and both end the loop through
// Close, which sets FDone and FChosen. The choice is only recorded here; Popup fetches it and
// clicks the item after this object is gone.
class TPopupMenu::TMenuLoop {
public:
    TMenuLoop(TPopupMenu& menu) : FMenu(menu) {}
    ~TMenuLoop()
    {
        // After a normal Run this does nothing. It matters when an exception left Run, because the
        // procedure put into the keyboard's window refers to this object.
        RestoreKeys();
        if (FWnd != nullptr) {
            // FWnd is cleared first: if a message during the destruction still leads to Close,
            // that finds no window to hide.
            HWND wnd = FWnd;
            FWnd = nullptr;
            DestroyWindow(wnd);
        }
    }
    TMenuLoop(const TMenuLoop&) = delete;
    TMenuLoop& operator=(const TMenuLoop&) = delete;

    HWND Wnd() const { return FWnd; }
    int32_t Hot() const { return FHot; }
    TMenuItem* Chosen() const { return FChosen; }

    // Lays out, shows and runs the menu; returns when it is closed.
    void Run(TPoint at)
    {
        Layout();
        // Without a visible item no window is made and Chosen stays null.
        if (FRows.empty()) return;
        int32_t w = FWidth, h = FHeight;
        int32_t sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
        // A menu that would cross the right or bottom edge opens to the other side of the point:
        // 120 wide at 950 on a screen of 1024, it starts at 830. The max keeps its start on the
        // screen where that side is too small.
        if (at.X + w > sw) at.X = std::max(0, at.X - w);
        if (at.Y + h > sh) at.Y = std::max(0, at.Y - h);
        TCreateParams p;
        p.Style = WS_POPUP | WS_CLIPSIBLINGS;
        p.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
        p.ClassStyle = CS_SAVEBITS;
        p.Bounds = Bounds(at.X, at.Y, w, h);
        p.WindowProc = [this](HWND wnd, TMessage& m) { WndProc(wnd, m); };
        FWnd = CreateWindow(p);
        // The window with the keyboard keeps the focus, which is why TakeKeys has to intercept its
        // messages.
        ShowWindow(FWnd, SW_SHOWNOACTIVATE);
        TakeKeys();
        PostMessage(FWnd, WM_MENUSTART);
        RunModalLoop(FWnd, [this] { return FDone; }, false);
        // A key that closed the menu leaves its character queued: it belongs to the menu too.
        TMsg next;
        // Looks before it removes, and stops at the first message that is not a character for the
        // keyboard's window. This has to come before RestoreKeys, which clears FKeyWnd.
        while (FClosedByKey && PeekMessage(next, PM_NOREMOVE) && next.Window == FKeyWnd &&
               (next.Message.Msg == WM_CHAR || next.Message.Msg == WM_SYSCHAR))
            PeekMessage(next, PM_REMOVE);
        RestoreKeys();
        if (GetCapture() == FWnd) ReleaseCapture();
    }

    TRect ItemRect(int32_t index) const
    {
        for (const TRow& r : FRows)
            if (r.Index == index) return r.Rect;
        return TRect{};
    }

private:
    struct TRow {
        TMenuItem* Item;
        int32_t Index;  // among the root's children
        TRect Rect;
    };

    TCanvas& Measure(const TMenuItem* item)
    {
        // The style is set at each call because the canvas is shared: after a bold default item
        // the next one must be measured plain again.
        FMeasure.Font().SetStyle(item != nullptr && item->Default() ? fsBold : 0);
        return FMeasure;
    }
    int32_t RowHeight() { return FMeasure.TextHeight("Ag") + RowPadding(); }

    void Layout()
    {
        FRows.clear();
        TMenuItem* root = FMenu.Items();
        int32_t captionWidth = 0, shortCutWidth = 0;
        int32_t y = FrameWidth();
        int32_t rowHeight = RowHeight();
        for (int32_t i = 0; i < root->Count(); ++i) {
            TMenuItem* item = root->Items(i);
            if (!item->Visible()) continue;
            int32_t h = item->IsLine() ? SeparatorHeight() : rowHeight;
            // The right edge waits as 0 until the widths of all rows are known; the last loop of
            // this method fills it in.
            FRows.push_back(TRow{item, i, TRect{FrameWidth(), y, 0, y + h}});
            y += h;
            if (item->IsLine()) continue;
            TRect calc{0, 0, 0, 0};
            Measure(item).DrawText(item->Caption(), calc, DT_CALCRECT | DT_SINGLELINE);
            captionWidth = std::max(captionWidth, calc.Width());
            shortCutWidth = std::max(shortCutWidth, Measure(item).TextWidth(ShortCutToText(item->ShortCut())));
        }
        // The gap counts only if some item has a short cut. At 96 pixels per inch, with captions
        // up to 80 and short cuts up to 40 wide: 6 + 18 + 80 + 64 + 16 = 184.
        FWidth = FrameWidth() * 2 + CheckColumn() + captionWidth + (shortCutWidth > 0 ? ShortCutGap() + shortCutWidth : 0) +
                 RightMargin();
        FWidth = std::max(FWidth, MinimumWidth());
        FHeight = y + FrameWidth();
        // All short cuts start in one column, placed so that the widest still fits: 184 - 3 - 16 -
        // 40 = 125 in the same example.
        FShortCutX = FWidth - FrameWidth() - RightMargin() - shortCutWidth;
        for (TRow& r : FRows) r.Rect.Right = FWidth - FrameWidth();
    }

    // Rows and indexes differ: a row counts the visible entries in FRows, an index the root's
    // children. With child 1 hidden, child 2 is row 1. RowAt and HotRow give rows, while FHot and
    // ItemRect go by index.
    int32_t RowAt(TPoint p) const
    {
        for (size_t i = 0; i < FRows.size(); ++i)
            if (PtInRect(FRows[i].Rect, p)) return int32_t(i);
        return -1;
    }
    void SetHot(int32_t row)
    {
        // Row -1 and separators both clear the highlight.
        int32_t index = row >= 0 && !FRows[size_t(row)].Item->IsLine() ? FRows[size_t(row)].Index : -1;
        if (index == FHot) return;
        FHot = index;
        InvalidateRect(FWnd, nullptr, false);
    }
    int32_t HotRow() const
    {
        for (size_t i = 0; i < FRows.size(); ++i)
            if (FRows[i].Index == FHot) return int32_t(i);
        return -1;
    }
    void Step(int32_t dir)
    {
        int32_t n = int32_t(FRows.size());
        int32_t row = HotRow();
        // With nothing highlighted the start lies just outside the list, so down arrives at row 0
        // and up at row n - 1.
        if (row < 0) row = dir > 0 ? -1 : n;
        for (int32_t k = 0; k < n; ++k) {
            // Adding n keeps the remainder from going negative: up from row 0 of 4 gives (-1 + 4)
            // % 4 = 3. Separators are passed over but disabled items are not, and after n tries a
            // menu of separators alone gives up.
            row = ((row + dir) % n + n) % n;
            if (!FRows[size_t(row)].Item->IsLine()) {
                SetHot(row);
                return;
            }
        }
    }
    void Close(TMenuItem* chosen)
    {
        // Only the first call counts. Hiding the window can make it lose the capture and call
        // Close(nullptr) again, which must not wipe the chosen item; for the same reason both
        // fields are set before ShowWindow.
        if (FDone) return;
        FDone = true;
        FChosen = chosen;
        if (FWnd != nullptr) ShowWindow(FWnd, SW_HIDE);
    }
    void Choose(int32_t row)
    {
        if (row < 0) return;
        TMenuItem* item = FRows[size_t(row)].Item;
        // A separator or a disabled item leaves the menu open.
        if (item->IsLine() || !item->Enabled()) return;
        Close(item);
    }

    // ---- keys, taken from the keyboard's window ----
    void TakeKeys()
    {
        FKeyWnd = GetFocus();
        // With no focus the active window supplies the keys; with neither, the menu runs on the
        // mouse alone.
        if (FKeyWnd == nullptr) FKeyWnd = GetActiveWindow();
        if (FKeyWnd == nullptr) return;
        // The window's own procedure is kept in FKeyProc and still gets whatever KeyMessage does
        // not take, so the window goes on painting behind the menu.
        FKeyProc = SetWindowProc(FKeyWnd, [this](HWND wnd, TMessage& m) {
            if (!KeyMessage(m)) CallWindowProc(FKeyProc, wnd, m);
        });
    }
    void RestoreKeys()
    {
        // The window may have been destroyed while the menu was open. Clearing FKeyWnd makes a
        // second call do nothing.
        if (FKeyWnd != nullptr && IsWindow(FKeyWnd)) SetWindowProc(FKeyWnd, FKeyProc);
        FKeyWnd = nullptr;
    }
    bool KeyMessage(TMessage& m)
    {
        // Keys can come as a notification, with CN_BASE added, and in plain form. Both are
        // swallowed, so nothing is typed into the window behind the menu, but only the
        // notification acts, so one key press does not step twice.
        uint32_t msg = m.Msg >= CN_BASE ? m.Msg - CN_BASE : m.Msg;
        if (msg < WM_KEYFIRST || msg > WM_KEYLAST) return false;
        m.Result = 1;
        // Keys after the closing are still swallowed, but must not change FClosedByKey, which
        // tells Run what closed the menu.
        if (FDone) return true;
        FClosedByKey = true;  // whatever closes the menu now is this key
        if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) {
            if (m.Msg < CN_BASE) return true;  // the notification already acted
            switch (uint16_t(m.WParam)) {
            case VK_UP: Step(-1); break;
            case VK_DOWN: Step(1); break;
            // With nothing highlighted HotRow gives -1, which Choose ignores.
            case VK_RETURN: Choose(HotRow()); break;
            case VK_ESCAPE:
            case VK_MENU:
            case VK_F10: Close(nullptr); break;
            default: break;
            }
        } else if ((msg == WM_CHAR || msg == WM_SYSCHAR) && m.Msg >= CN_BASE) {
            const char32_t ch = FoldCase(static_cast<char32_t>(m.WParam));
            // The first enabled row with this accelerator wins. The test against 0 is needed
            // because a caption without an accelerator reports 0.
            for (size_t i = 0; i < FRows.size(); ++i)
                if (ch != 0 && FRows[i].Item->Accelerator() == ch && FRows[i].Item->Enabled()) {
                    SetHot(int32_t(i));
                    Choose(int32_t(i));
                    break;
                }
        }
        return true;
    }

    // ---- the window ----
    void WndProc(HWND wnd, TMessage& m)
    {
        // Only the mouse cases use this point. Under the capture it can lie outside the window.
        TPoint p{LParamX(m.LParam), LParamY(m.LParam)};
        bool inside = PtInRect(GetClientRect(wnd), p);
        // If this message closes the menu, Run must leave queued characters alone.
        if (m.Msg >= WM_MOUSEFIRST && m.Msg <= WM_MOUSELAST) FClosedByKey = false;
        switch (m.Msg) {
        case WM_MENUSTART:
            // The menu may have closed before this posted message arrived; a hidden window must
            // not take the capture.
            if (!FDone) SetCapture(wnd);
            return;
        case WM_PAINT: {
            TPaintStruct ps;
            if (TCanvas* c = BeginPaint(wnd, ps)) Paint(*c);
            EndPaint(wnd, ps);
            return;
        }
        case WM_ERASEBKGND: m.Result = 1; return;
        case WM_MOUSEACTIVATE: m.Result = MA_NOACTIVATE; return;
        case WM_MOUSEMOVE: SetHot(RowAt(p)); return;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
            // The capture brings presses outside the menu here too, and they close it without a
            // choice. Inside, the choice waits for the release.
            if (!inside) Close(nullptr);
            return;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            if (inside) Choose(RowAt(p));
            return;
        case WM_CANCELMODE: Close(nullptr); return;
        // Without the capture, presses elsewhere would no longer reach the menu to close it, so it
        // closes now.
        case WM_CAPTURECHANGED: Close(nullptr); return;
        default: DefWindowProc(wnd, m); return;
        }
    }

    void Paint(TCanvas& c)
    {
        TRect r = GetClientRect(FWnd);
        // Each call draws one pixel and shrinks r, so the second frame lies inside the first and
        // the fill below covers just the rest.
        c.Frame3D(r, cl3DLight, cl3DDkShadow, 1);
        c.Frame3D(r, clBtnHighlight, clBtnShadow, 1);
        c.Brush().SetColor(clMenu);
        c.FillRect(r);
        c.SetBkMode(bkTransparent);
        for (const TRow& row : FRows) {
            const TMenuItem* item = row.Item;
            TRect rr = row.Rect;
            if (item->IsLine()) {
                // A height of 8 puts the dark line at Top + 3 and the light one right below it, a
                // groove in the middle of the row.
                int32_t y = rr.Top + SeparatorHeight() / 2 - 1;
                c.Pen().SetColor(clBtnShadow);
                c.MoveTo(rr.Left + 1, y);
                c.LineTo(rr.Right - 1, y);
                c.Pen().SetColor(clBtnHighlight);
                c.MoveTo(rr.Left + 1, y + 1);
                c.LineTo(rr.Right - 1, y + 1);
                continue;
            }
            bool hot = row.Index == FHot;
            if (hot) {
                c.Brush().SetColor(clHighlight);
                c.FillRect(rr);
            }
            c.Font().SetStyle(item->Default() ? fsBold : 0);
            // A disabled item is plain grey under the highlight. Elsewhere it keeps the menu
            // colour here, and the embossed flag below tells DrawCaptionText to draw it
            // differently.
            TColor text = hot ? (item->Enabled() ? clHighlightText : clGrayText) : clMenuText;
            c.Font().SetColor(text);
            c.Pen().SetColor(text);
            // A highlighted row needs no grey from PaintTick, because the pen already has the text
            // colour, which is clGrayText if the item is disabled.
            if (item->Checked()) PaintTick(c, rr, item->Enabled() || hot);
            TRect caption{rr.Left + CheckColumn(), rr.Top, rr.Right, rr.Bottom};
            std::string shortCut = ShortCutToText(item->ShortCut());
            bool embossed = !item->Enabled() && !hot;
            DrawCaptionText(c, item->Caption(), caption, DT_SINGLELINE | DT_VCENTER, !embossed);
            if (!shortCut.empty()) {
                TRect sc{FShortCutX, rr.Top, rr.Right, rr.Bottom};
                DrawCaptionText(c, shortCut, sc, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, !embossed);
            }
        }
        c.SetBkMode(bkOpaque);
    }
    // A tick: two strokes, three pixels thick, in the text colour (grey when disabled).
    void PaintTick(TCanvas& c, const TRect& r, bool enabled)
    {
        if (!enabled) c.Pen().SetColor(clGrayText);
        // In a row 19 high, y is Top + 6 + 2 = Top + 8. The three passes, each one pixel lower,
        // reach from y - 3 to y + 4, about the middle of the row.
        int32_t x = r.Left + 5, y = r.Top + (r.Height() - 7) / 2 + 2;
        for (int32_t d = 0; d < 3; ++d) {
            c.MoveTo(x, y + d);
            c.LineTo(x + 2, y + 2 + d);
            c.LineTo(x + 7, y - 3 + d);
        }
    }

    TPopupMenu& FMenu;
    HWND FWnd = nullptr;
    std::vector<TRow> FRows;
    int32_t FWidth = 0;
    int32_t FHeight = 0;
    int32_t FShortCutX = 0;
    int32_t FHot = -1;
    bool FDone = false;
    bool FClosedByKey = false;
    TMenuItem* FChosen = nullptr;
    HWND FKeyWnd = nullptr;
    TWindowProc FKeyProc;
    TCanvas FMeasure;
};

// ---- TPopupMenu -------------------------------------------------------------------------------

namespace detail {
void RegisterMenuAccessibility();  // Menus_accessible.cpp
}  // namespace detail

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner)
{
    InstallPopupHook();
    detail::RegisterMenuAccessibility();
    // The root is not shown itself; its children are the entries of the menu. The menu owns it, so
    // the destructor has no delete for it.
    FItems = new TMenuItem(this);
}

TPopupMenu::~TPopupMenu() = default;

TPopupMenu* TPopupMenu::ActiveMenu() { return gActiveMenu; }
// FLoop is set only while Popup runs its loop, so for a closed menu these three answer null, an
// empty rectangle and -1.
HWND TPopupMenu::MenuWindow() const { return FLoop != nullptr ? FLoop->Wnd() : nullptr; }
TRect TPopupMenu::ItemRect(int32_t index) const { return FLoop != nullptr ? FLoop->ItemRect(index) : TRect{}; }
int32_t TPopupMenu::HighlightIndex() const { return FLoop != nullptr ? FLoop->Hot() : -1; }

void TPopupMenu::SetPopupComponent(TComponent* c)
{
    // The old component is signed off first. The new one will report its destruction to
    // Notification, which clears the pointer before it can dangle.
    if (FPopupComponent != nullptr) FPopupComponent->RemoveFreeNotification(this);
    FPopupComponent = c;
    if (c != nullptr) c->FreeNotification(this);
}

void TPopupMenu::DoPopup()
{
    if (OnPopup) OnPopup(this);
}

void TPopupMenu::Popup(int32_t X, int32_t Y)
{
    if (gActiveMenu != nullptr || !WindowSystemRunning()) return;
    // Comes before the layout, so that an OnPopup handler can still add, hide or disable items for
    // this showing.
    DoPopup();
    TMenuItem* chosen = nullptr;
    {
        TMenuLoop loop(*this);
        // Declared after the loop and so destroyed before it: FLoop and gActiveMenu are cleared
        // while the loop still exists, also when an exception leaves Run.
        struct TScope {
            TPopupMenu* Menu;
            ~TScope()
            {
                Menu->FLoop = nullptr;
                gActiveMenu = nullptr;
            }
        } scope{this};
        FLoop = &loop;
        gActiveMenu = this;
        loop.Run({X, Y});
        chosen = loop.Chosen();
    }
    // By now the window is gone, the keys are restored and gActiveMenu is null, so the handler can
    // open another menu.
    if (chosen != nullptr) chosen->Click();
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

// ---- published properties ---------------------------------------------------------------------

TDG_CLASSES_FILE(Menus);

namespace {

// Constructed during static initialisation, this registers the class under its name together with
// the getters and setters of its published properties.
const TClassRegistration<TMenuItem, TComponent> regMenuItem("TMenuItem", [](TPublished<TMenuItem>& p) {
    p.String("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption);
    p.Boolean("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked, false);
    p.Boolean("Default", &TMenuItem::Default, &TMenuItem::SetDefault, false);
    p.Boolean("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled, true);
    p.Integer("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut, 0);
    p.Boolean("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible, true);
    p.Event("OnClick", &TMenuItem::OnClick);
});

const TClassRegistration<TPopupMenu, TComponent> regPopupMenu("TPopupMenu", [](TPublished<TPopupMenu>& p) {
    p.Event("OnPopup", &TPopupMenu::OnPopup);
});

}  // namespace
