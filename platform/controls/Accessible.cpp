// The accessible interface's shared parts: the listener, the top-level windows and the watcher
// that turns state differences into events.
#include "platform/controls/Accessible.h"

#include <algorithm>

#include "platform/controls/Controls.h"
#include "platform/controls/Forms.h"

namespace {

// Passes events about accessible objects to one installed listener and finds many of them by
// polling. TAccessibleWatcher::Sample looks at the shown windows, the active window, the focused
// object and a few watched ones, compares them with the snapshots of the last sample and reports
// differences through NotifyAccessible, which does nothing without a listener. Popups take part
// through registered pairs of functions. Watchers hold plain pointers to objects they do not own,
// so the destructor of TAccessible makes them forget the object before the listener hears of it.
TAccessibleListener* gListener = nullptr;
std::vector<std::pair<TAccessiblePopupSource, TAccessiblePopupSource>> gPopupSources;
// Never destroyed: objects that live in statics may go after it at exit.
std::vector<TAccessibleWatcher*>& Watchers()
{
    static auto* watchers = new std::vector<TAccessibleWatcher*>;
    return *watchers;
}

}  // namespace

TAccessible::~TAccessible()
{
    // The derived part of the object is already gone, so its own virtual methods are out of reach;
    // Forget merely compares addresses. It also keeps a later object at the same address from
    // being mistaken for this one.
    for (TAccessibleWatcher* w : Watchers()) w->Forget(*this);
    if (gListener != nullptr) gListener->Destroyed(*this);
}

int32_t TAccessible::IndexInParent()
{
    TAccessible* parent = Parent();
    if (parent == nullptr) {
        // An object without a parent is placed among the shown windows, so a hidden form gets -1.
        const std::vector<TAccessible*> tops = AccessibleTopLevels();
        auto it = std::find(tops.begin(), tops.end(), this);
        return it == tops.end() ? -1 : int32_t(it - tops.begin());
    }
    const int32_t n = parent->ChildCount();
    for (int32_t i = 0; i < n; ++i)
        if (parent->Child(i) == this) return i;
    return -1;
}

int32_t FindAccessibleAction(const TAccessible& object, const std::string& name)
{
    for (int32_t i = 0; i < object.ActionCount(); ++i)
        if (object.ActionName(i) == name) return i;
    return -1;
}

void SetAccessibleListener(TAccessibleListener* listener) { gListener = listener; }
TAccessibleListener* AccessibleListener() { return gListener; }

void NotifyAccessible(TAccessible& object, TAccessibleEvent event, uint32_t detail, const TAccessibleTextChange* text)
{
    if (gListener != nullptr) gListener->Notify(object, event, detail, text);
}

void AddAccessiblePopupSource(TAccessiblePopupSource window, TAccessiblePopupSource focus)
{
    const std::pair source(window, focus);
    if (std::find(gPopupSources.begin(), gPopupSources.end(), source) == gPopupSources.end())
        gPopupSources.push_back(source);
}

std::vector<TAccessible*> AccessibleTopLevels()
{
    std::vector<TAccessible*> tops;
    if (Screen != nullptr)
        for (int32_t i = 0; i < Screen->FormCount(); ++i) {
            TCustomForm* form = Screen->Forms(i);
            if (form->Visible()) tops.push_back(form->Accessible());
        }
    // Popups come after the forms, so opening one leaves the indexes of the forms unchanged.
    for (const auto& [window, focus] : gPopupSources)
        if (TAccessible* popup = window()) tops.push_back(popup);
    return tops;
}

namespace {
// The focused object: the highlighted item of an open popup, else the focused control's.
TAccessible* FocusedAccessible()
{
    // Popups are asked first, because the keyboard focus can stay with the control below while the
    // user moves through the popup's items.
    for (const auto& [window, focus] : gPopupSources)
        if (TAccessible* item = focus()) return item;
    TWinControl* control = TWinControl::FindControl(GetFocus());
    return control != nullptr ? control->Accessible() : nullptr;
}
}  // namespace

// ---- the watcher ------------------------------------------------------------------------------

namespace {

// What was seen of one object at the last sample.
struct TSeen {
    TAccessible* Object = nullptr;
    TAccessibleStates States = 0;
    std::string Name;
    // Tells an object without a text view from one whose text is empty; HasValue does the same for
    // 0.
    bool HasText = false;
    std::string Text;
    int32_t Caret = -1;
    bool HasValue = false;
    double Value = 0;
};

TSeen Look(TAccessible* object)
{
    TSeen s;
    s.Object = object;
    if (object == nullptr) return s;
    s.States = object->States();
    s.Name = object->Name();
    if (TAccessibleText* text = object->TextView()) {
        s.HasText = true;
        s.Text = text->Text();
        s.Caret = text->CaretOffset();
    }
    if (TAccessibleValue* value = object->ValueView()) {
        s.HasValue = true;
        s.Value = value->Current();
    }
    return s;
}

// Announces what differs between before and now (the same object).
void AnnounceChanges(const TSeen& before, const TSeen& now)
{
    TAccessible& o = *now.Object;
    // The exclusive or leaves the bits that differ, whether set or cleared: going from asEnabled
    // (1) to asEnabled with asChecked (129) gives 128.
    if (const uint32_t changed = before.States ^ now.States; changed != 0)
        NotifyAccessible(o, TAccessibleEvent::StateChanged, changed);
    if (before.Name != now.Name) NotifyAccessible(o, TAccessibleEvent::NameChanged);
    if (now.HasText && before.Text != now.Text) {
        // The changed middle between the common start and the common end.
        const std::string& a = before.Text;
        const std::string& b = now.Text;
        // Counts the equal leading bytes, then goes back if that lands inside a character: from é
        // (C3 A9) to è (C3 A8) one byte is equal, and start returns to 0.
        size_t start = 0;
        while (start < a.size() && start < b.size() && a[start] == b[start]) ++start;
        while (start > 0 && (uint8_t(a[start]) & 0xC0) == 0x80) --start;  // a character's start
        // The ends move back over the equal tail but not past start: aab to ab gives start 1, endA
        // 2, endB 1, so one a is removed and nothing inserted. If the tail begins inside a
        // character, both move forward again: é (C3 A9) and ĩ (C4 A9) share A9, so the ends go
        // from 1 back to 2.
        size_t endA = a.size(), endB = b.size();
        while (endA > start && endB > start && a[endA - 1] == b[endB - 1]) --endA, --endB;
        while (endA < a.size() && (uint8_t(a[endA]) & 0xC0) == 0x80) ++endA, ++endB;
        TAccessibleTextChange change{int32_t(start), a.substr(start, endA - start), b.substr(start, endB - start)};
        NotifyAccessible(o, TAccessibleEvent::TextChanged, uint32_t(start), &change);
    }
    if (now.HasText && before.Caret != now.Caret) NotifyAccessible(o, TAccessibleEvent::CaretMoved, uint32_t(now.Caret));
    if (now.HasValue && before.Value != now.Value) NotifyAccessible(o, TAccessibleEvent::ValueChanged);
}

}  // namespace

struct TAccessibleWatcher::TState {
    std::vector<TAccessible*> Shown;  // top-level windows at the last sample
    TAccessible* Active = nullptr;    // the active window
    TSeen Focus;
    TSeen Descendant;                 // the focused object's active descendant
    std::vector<TSeen> Watched;       // objects actions were done on
};

void TAccessibleWatcher::Forget(TAccessible& object)
{
    TState& s = *F;
    s.Shown.erase(std::remove(s.Shown.begin(), s.Shown.end(), &object), s.Shown.end());
    if (s.Active == &object) s.Active = nullptr;
    if (s.Focus.Object == &object) s.Focus = TSeen{};
    if (s.Descendant.Object == &object) s.Descendant = TSeen{};
    s.Watched.erase(std::remove_if(s.Watched.begin(), s.Watched.end(), [&](const TSeen& w) { return w.Object == &object; }),
                    s.Watched.end());
}

TAccessibleWatcher::TAccessibleWatcher() : F(std::make_unique<TState>()) { Watchers().push_back(this); }

TAccessibleWatcher::~TAccessibleWatcher()
{
    auto& w = Watchers();
    // A watcher left in the list would be called by the next TAccessible destroyed, after its own
    // end.
    w.erase(std::remove(w.begin(), w.end(), this), w.end());
}

void TAccessibleWatcher::Watch(TAccessible* object)
{
    if (object == nullptr) return;
    // An object already watched keeps its older snapshot, so changes not yet reported are not
    // lost.
    for (const TSeen& s : F->Watched)
        if (s.Object == object) return;
    if (F->Watched.size() >= 8) F->Watched.erase(F->Watched.begin());
    // The next sample compares with this look, so Watch has to come before the action whose
    // effects are to be reported.
    F->Watched.push_back(Look(object));
}

void TAccessibleWatcher::Sample()
{
    TState& s = *F;
    // Windows shown and hidden.
    std::vector<TAccessible*> shown = AccessibleTopLevels();
    for (TAccessible* w : shown)
        if (std::find(s.Shown.begin(), s.Shown.end(), w) == s.Shown.end()) NotifyAccessible(*w, TAccessibleEvent::WindowShown);
    // These pointers are still valid: a destroyed window has already left Shown through Forget.
    for (TAccessible* w : s.Shown)
        if (std::find(shown.begin(), shown.end(), w) == shown.end()) NotifyAccessible(*w, TAccessibleEvent::WindowHidden);
    s.Shown = std::move(shown);

    TCustomForm* activeForm = Screen != nullptr ? Screen->ActiveForm() : nullptr;
    TAccessible* active = activeForm != nullptr && activeForm->Visible() && activeForm->Active() ? activeForm->Accessible() : nullptr;
    if (active != s.Active) {
        if (s.Active != nullptr) NotifyAccessible(*s.Active, TAccessibleEvent::WindowDeactivated);
        if (active != nullptr) NotifyAccessible(*active, TAccessibleEvent::WindowActivated);
        s.Active = active;
    }

    // The focused object: a new one is announced, the same one compared.
    TAccessible* focused = FocusedAccessible();
    TAccessibleTable* table = focused != nullptr ? focused->TableView() : nullptr;
    // Refresh goes before ActiveDescendant because it may drop cells. If the remembered cell is
    // destroyed by it, Forget empties Descendant and the current cell then counts as new.
    if (table != nullptr) table->Refresh();
    TAccessible* descendant = table != nullptr ? table->ActiveDescendant() : nullptr;
    if (focused != s.Focus.Object) {
        // Stored without comparing, since differences between two objects are not changes of
        // either.
        s.Focus = Look(focused);
        s.Descendant = Look(descendant);
        if (focused != nullptr) {
            NotifyAccessible(*focused, TAccessibleEvent::StateChanged, asFocused);
            NotifyAccessible(*focused, TAccessibleEvent::Focus);
            if (descendant != nullptr) NotifyAccessible(*focused, TAccessibleEvent::ActiveDescendantChanged);
        }
    } else if (focused != nullptr) {
        TSeen now = Look(focused);
        AnnounceChanges(s.Focus, now);
        s.Focus = std::move(now);
        // A move to another cell sends one event, not the differences between the cells; a move to
        // no cell is stored without an event.
        if (descendant != s.Descendant.Object) {
            s.Descendant = Look(descendant);
            if (descendant != nullptr) NotifyAccessible(*focused, TAccessibleEvent::ActiveDescendantChanged);
        } else if (descendant != nullptr) {
            TSeen cell = Look(descendant);
            AnnounceChanges(s.Descendant, cell);
            s.Descendant = std::move(cell);
        }
    }
    for (TSeen& seen : s.Watched) {
        TSeen now = Look(seen.Object);
        AnnounceChanges(seen, now);
        seen = std::move(now);
    }
}
