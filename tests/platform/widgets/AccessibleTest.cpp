// The standard controls as assistive technology reads them: roles, names, states, relations,
// actions changing the control, the text and value views, and what the watcher announces as
// the user types.
#include <algorithm>
#include <set>

#include "EditsFixture.h"
#include "platform/controls/Accessible.h"
#include "platform/widgets/ComboBox.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/Menus.h"
#include "platform/widgets/ScrollBar.h"
#include "platform/widgets/Spin.h"
#include "platform/widgets/StdCtrls.h"

namespace {

// Works real controls through the fixture's Driver and reads them back as accessible objects, both
// by asking them and by recording what is announced. The recorder makes itself the listener for as
// long as it lives, and a watcher's Sample reports what changed since its previous sample. The
// tests therefore sample once for a starting point, act, let the Driver run until idle, clear the
// recorded events and sample again. The recorder is declared before the watcher, so it is
// destroyed after it. Objects are kept as bare addresses, which are good for comparison even when
// the object is gone.
class TRecorder : public TAccessibleListener {
public:
    TRecorder() { SetAccessibleListener(this); }
    // The listener is held outside this object, so it must be taken off here or later events would
    // go to a recorder that no longer exists.
    ~TRecorder() override { SetAccessibleListener(nullptr); }
    void Notify(TAccessible& object, TAccessibleEvent event, uint32_t detail, const TAccessibleTextChange* text) override
    {
        // Events without a text change come with a null pointer and store an empty change. The
        // text is copied, so the record does not depend on how long the caller keeps it.
        Events.push_back({&object, event, detail, text != nullptr ? *text : TAccessibleTextChange{}});
    }
    void Destroyed(TAccessible& object) override { Gone.insert(&object); }
    struct TEvent {
        TAccessible* Object;
        TAccessibleEvent Event;
        uint32_t Detail;
        TAccessibleTextChange Text;
    };
    // Gives the first event of the kind since the last clear, or null. The pointer goes into
    // Events, so clearing the list or adding an event ends its validity, and the tests look up
    // again after each sample.
    const TEvent* Find(TAccessibleEvent e) const
    {
        auto it = std::find_if(Events.begin(), Events.end(), [&](const TEvent& x) { return x.Event == e; });
        return it == Events.end() ? nullptr : &*it;
    }
    std::vector<TEvent> Events;
    // Holds addresses of destroyed objects for lookup; they must not be followed.
    std::set<TAccessible*> Gone;
};

// True only when all the bits are set. A false result for several bits says that at least one is
// absent, not that all are, so the negative checks ask for one bit at a time.
bool Has(TAccessibleStates s, TAccessibleStates bits) { return (s & bits) == bits; }

}  // namespace

using AccessibleTest = EditsTest;

TEST_F(AccessibleTest, ControlsSayWhatTheyAre)
{
    Form->SetCaption("Options");
    auto* group = Make<TGroupBox>(5, 5, 300, 150);
    group->SetCaption("&Layout:");
    auto* label = new TLabel(Form);
    label->SetParent(group);
    label->SetBounds(10, 20, 60, 16);
    label->SetCaption("&Margin:");
    // No call ties the label to the spin edit, so the relation has to come from their places: the
    // label covers x 10 to 70 at y 20, and the edit starts at x 80, y 18.
    auto* spin = new TSpinEdit(Form);
    spin->SetParent(group);
    spin->SetBounds(80, 18, 60, 22);
    spin->SetMaxValue(40);
    spin->SetValue(12);
    auto* box = new TCheckBox(Form);
    box->SetParent(group);
    box->SetBounds(10, 50, 120, 18);
    box->SetCaption("Show &Lines");
    auto* button = new TButton(Form);
    button->SetParent(group);
    button->SetBounds(10, 80, 80, 24);
    button->SetCaption("&Apply");
    button->SetDefault(true);
    Driver.RunUntilIdle();

    TAccessible* frame = Form->Accessible();
    EXPECT_EQ(frame->Role(), TAccessibleRole::Frame);
    EXPECT_EQ(frame->Name(), "Options");
    EXPECT_EQ(frame->Parent(), nullptr);
    EXPECT_EQ(frame->IndexInParent(), 0) << "the first shown window";
    // The form has a single direct child. The label, edit, check box and button sit in the group
    // box and are reached through it.
    ASSERT_EQ(frame->ChildCount(), 1);
    TAccessible* g = frame->Child(0);
    EXPECT_EQ(g, group->Accessible());
    EXPECT_EQ(g->Role(), TAccessibleRole::Grouping);
    EXPECT_EQ(g->Name(), "Layout:");
    EXPECT_EQ(g->Parent(), frame);

    TAccessible* l = label->Accessible();
    TAccessible* s = spin->Accessible();
    EXPECT_EQ(l->Role(), TAccessibleRole::Label);
    EXPECT_EQ(s->Role(), TAccessibleRole::SpinButton);
    EXPECT_EQ(s->Name(), "Margin:") << "named by the label left of it";
    // The tie is checked from both ends: the edit names its label and the label names its edit,
    // each as its one relation.
    auto relations = s->Relations();
    ASSERT_EQ(relations.size(), 1u);
    EXPECT_EQ(relations[0].Relation, TAccessibleRelation::LabelledBy);
    EXPECT_EQ(relations[0].Target, l);
    auto labelFor = l->Relations();
    ASSERT_EQ(labelFor.size(), 1u);
    EXPECT_EQ(labelFor[0].Relation, TAccessibleRelation::LabelFor);
    EXPECT_EQ(labelFor[0].Target, s);
    EXPECT_EQ(s->ValueView()->Current(), 12);
    EXPECT_EQ(s->ValueView()->Maximum(), 40);
    // Writing through the view changes the control itself, which the control's own Value confirms
    // on the next line.
    EXPECT_TRUE(s->ValueView()->SetCurrent(30));
    EXPECT_EQ(spin->Value(), 30);

    TAccessible* c = box->Accessible();
    EXPECT_EQ(c->Role(), TAccessibleRole::CheckBox);
    EXPECT_EQ(c->Name(), "Show Lines");
    // The shortcut comes from the letter after the & in the caption, while the name leaves the &
    // out.
    EXPECT_EQ(c->Shortcut(), "Alt+L");
    EXPECT_TRUE(Has(c->States(), asCheckable | asEnabled | asShowing | asFocusable));
    EXPECT_FALSE(Has(c->States(), asChecked));
    // The check box has the group as its one relation. The spin edit in the same group listed its
    // label alone.
    auto member = c->Relations();
    ASSERT_EQ(member.size(), 1u);
    EXPECT_EQ(member[0].Relation, TAccessibleRelation::MemberOf);
    EXPECT_EQ(member[0].Target, g);
    // The name is asserted first, so the action at index 0 is known to be the intended one before
    // it is carried out.
    ASSERT_EQ(c->ActionName(0), "toggle");
    EXPECT_TRUE(c->DoAction(0));
    EXPECT_TRUE(box->Checked());
    EXPECT_TRUE(Has(c->States(), asChecked));

    TAccessible* b = button->Accessible();
    EXPECT_EQ(b->Role(), TAccessibleRole::PushButton);
    EXPECT_EQ(b->Name(), "Apply");
    EXPECT_TRUE(Has(b->States(), asDefault));
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    ASSERT_EQ(b->ActionName(0), "press");
    EXPECT_TRUE(b->DoAction(0));
    EXPECT_EQ(clicks, 1);
    // Disabling comes after one successful press, so the unchanged count of 1 shows that the
    // second press did not reach the handler.
    button->SetEnabled(false);
    EXPECT_FALSE(b->DoAction(0)) << "a disabled button does nothing";
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(Has(b->States(), asEnabled));

    const TRect r = b->Bounds();
    // The bounds are in screen coordinates, so the button's client origin is converted before the
    // two are compared.
    EXPECT_EQ(TPoint(r.Left, r.Top), button->ClientToScreen(TPoint{0, 0}));
    EXPECT_EQ(r.Width(), 80);
}

TEST_F(AccessibleTest, AnEditsTextCaretAndTypingAreAnnounced)
{
    auto* edit = Make<TEdit>(10, 10, 200, 22);
    // Four characters in five bytes: the last one takes two. Offsets in this test count bytes, so
    // the end of the text is 5.
    edit->SetText("caf\xC3\xA9");
    edit->SetFocus();
    Driver.RunUntilIdle();
    TAccessible* e = edit->Accessible();
    TAccessibleText* text = e->TextView();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(e->Role(), TAccessibleRole::Text);
    EXPECT_TRUE(Has(e->States(), asEditable | asSingleLine | asFocused));
    EXPECT_EQ(text->Text(), "caf\xC3\xA9");

    TRecorder recorder;
    TAccessibleWatcher watcher;
    // The edit got the focus before the watcher existed, and the first sample still has to
    // announce it.
    watcher.Sample();
    ASSERT_NE(recorder.Find(TAccessibleEvent::Focus), nullptr);
    EXPECT_EQ(recorder.Find(TAccessibleEvent::Focus)->Object, e);

    Press(VK_HOME);
    Driver.RunUntilIdle();
    // Sampling with the caret at 0 sets the starting point. Without it the caret might already
    // count as being at the end, and End would bring no event.
    watcher.Sample();
    Press(VK_END);
    Driver.RunUntilIdle();
    recorder.Events.clear();
    watcher.Sample();
    ASSERT_NE(recorder.Find(TAccessibleEvent::CaretMoved), nullptr);
    EXPECT_EQ(recorder.Find(TAccessibleEvent::CaretMoved)->Detail, 5u) << "bytes: after the two-byte \xC3\xA9";
    Press(VK_LEFT);
    // Left steps over the whole two-byte character, from 5 to 3, so the letter goes in at 3 and
    // leaves the caret at 4. Both keys come before one sample, which reports the insertion alone.
    Driver.TypeText("s");
    Driver.RunUntilIdle();
    recorder.Events.clear();
    watcher.Sample();
    const auto* changed = recorder.Find(TAccessibleEvent::TextChanged);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->Text.Offset, 3);
    EXPECT_EQ(changed->Text.Removed, "");
    EXPECT_EQ(changed->Text.Inserted, "s");
    EXPECT_EQ(text->CaretOffset(), 4);

    // A selection ends on character boundaries (5 is inside the two-byte character, so it
    // ends before it); replacing one names what went and what came.
    EXPECT_TRUE(text->SetSelection(2, 5));
    int32_t a = 0, b = 0;
    text->Selection(a, b);
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(2, 4));
    // The text is now cafs followed by the two-byte character, six bytes in all. The selection
    // from 2 to 6 takes f, s and that character, and typing X leaves caX.
    EXPECT_TRUE(text->SetSelection(2, 6));
    Driver.TypeText("X");
    Driver.RunUntilIdle();
    recorder.Events.clear();
    watcher.Sample();
    // Looked up again, because clearing Events made the earlier pointer invalid.
    changed = recorder.Find(TAccessibleEvent::TextChanged);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->Text.Offset, 2);
    EXPECT_EQ(changed->Text.Removed, "fs\xC3\xA9");
    EXPECT_EQ(changed->Text.Inserted, "X");

    TAccessibleEditableText* editable = e->EditableTextView();
    ASSERT_NE(editable, nullptr);
    EXPECT_TRUE(editable->InsertText(0, ">"));
    // The second argument is an end offset and not a length. After the insertion the text is >caX;
    // deleting from 1 up to 3 takes out ca and leaves >X, whereas a length of 3 would leave only
    // the >.
    EXPECT_TRUE(editable->DeleteText(1, 3));
    EXPECT_EQ(edit->Text(), ">X");
    edit->SetReadOnly(true);
    // A read-only edit refuses with false and keeps its text, so a caller can tell that nothing
    // was changed.
    EXPECT_FALSE(editable->SetText("no"));
    EXPECT_EQ(edit->Text(), ">X");
    EXPECT_TRUE(Has(e->States(), asReadOnly));
}

TEST_F(AccessibleTest, AScrollBarHasItsValueAndAGoneControlIsForgotten)
{
    auto* bar = Make<TScrollBar>(10, 10, 200, 17);
    bar->SetParams(5, 0, 20);
    TAccessible* s = bar->Accessible();
    EXPECT_EQ(s->Role(), TAccessibleRole::ScrollBar);
    EXPECT_TRUE(Has(s->States(), asHorizontal));
    EXPECT_EQ(s->ValueView()->Current(), 5);
    EXPECT_TRUE(s->ValueView()->SetCurrent(9));
    EXPECT_EQ(bar->Position(), 9);

    TRecorder recorder;
    TAccessibleWatcher watcher;
    // The bar does not have the focus here, so the watcher is told to follow it. This comes before
    // the change, so that the old position is known when Sample compares.
    watcher.Watch(s);
    bar->SetPosition(12);
    watcher.Sample();
    ASSERT_NE(recorder.Find(TAccessibleEvent::ValueChanged), nullptr);
    EXPECT_EQ(recorder.Find(TAccessibleEvent::ValueChanged)->Object, s);
    bar->Free();
    // Free has already reported the destruction by now. From here on s serves only as a key for
    // the lookup.
    EXPECT_EQ(recorder.Gone.count(s), 1u);
    watcher.Sample();  // must not look at what went
}

TEST_F(AccessibleTest, AnOpenPopupMenuIsAWindowWithItsItemsAndTheHighlightedOneHasTheFocus)
{
    auto* edit = Make<TEdit>(10, 10, 150, 21);
    auto* menu = new TPopupMenu(Form);
    std::vector<std::string> chosen;
    auto add = [&](const std::string& caption, TShortCut sc) {
        auto* item = new TMenuItem(Form);
        item->SetCaption(caption);
        item->SetShortCut(sc);
        // Stores the caption as it was set, with its &, so the list of chosen items differs from
        // the accessible names, which have none. The item pointer is captured by value because the
        // local variable ends with the lambda call.
        item->OnClick = [&chosen, item](TObject*) { chosen.push_back(item->Caption()); };
        menu->Items()->Add(item);
        return item;
    };
    add("Cu&t", ShortCut('X', ssCtrl));
    add("-", scNone);
    add("&Word wrap", scNone)->SetChecked(true);
    edit->SetPopupMenu(menu);
    edit->SetFocus();
    Driver.RunUntilIdle();

    TRecorder recorder;
    TAccessibleWatcher watcher;
    watcher.Sample();
    EXPECT_EQ(AccessibleTopLevels().size(), 1u) << "no menu while none is open";
    // The checks sit in a callback, so this flag is needed to notice a menu that never opened;
    // without it the test would pass with nothing checked.
    bool ran = false;
    // Installed before the right click further down, because the callback runs while that menu is
    // open.
    Driver.OnModal([&](HWND) {
        // Takes the callback off at once, so these checks run one time.
        Driver.OnModal(nullptr);
        ran = true;
        const std::vector<TAccessible*> tops = AccessibleTopLevels();
        // A failed assertion here leaves only the callback and not the test. The flag is set above
        // it, so the test still reports the true cause.
        ASSERT_EQ(tops.size(), 2u);
        TAccessible* m = tops[1];
        EXPECT_EQ(m->Role(), TAccessibleRole::Menu);
        ASSERT_EQ(m->ChildCount(), 3);
        EXPECT_EQ(m->Child(0)->Role(), TAccessibleRole::MenuItem);
        EXPECT_EQ(m->Child(0)->Name(), "Cut");
        EXPECT_EQ(m->Child(0)->Shortcut(), "Ctrl+X");
        EXPECT_EQ(m->Child(1)->Role(), TAccessibleRole::Separator);
        EXPECT_EQ(m->Child(2)->Role(), TAccessibleRole::CheckMenuItem);
        // An item with a shortcut of its own reports that one, as Ctrl+X above. This one has
        // scNone and reports the marked letter of its caption, without Alt.
        EXPECT_EQ(m->Child(2)->Shortcut(), "W");
        EXPECT_TRUE(Has(m->Child(2)->States(), asChecked));
        EXPECT_EQ(m->Child(0)->Parent(), m);
        // ItemRect is relative to the menu window, so the window's origin on the screen is added
        // before comparing.
        const TRect r = m->Child(0)->Bounds();
        EXPECT_EQ(r, ::Bounds(ClientToScreen(menu->MenuWindow(), {0, 0}).X + menu->ItemRect(0).Left,
                              ClientToScreen(menu->MenuWindow(), {0, 0}).Y + menu->ItemRect(0).Top,
                              menu->ItemRect(0).Width(), menu->ItemRect(0).Height()));
        // The highlighted item holds the focus.
        watcher.Sample();
        // Cleared after a sample with the menu open, so the focus event found below was caused by
        // the Down key.
        recorder.Events.clear();
        Press(VK_DOWN);
        Driver.RunUntilIdle();
        watcher.Sample();
        const auto* focus = recorder.Find(TAccessibleEvent::Focus);
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->Object, m->Child(0));
        EXPECT_TRUE(Has(m->Child(0)->States(), asFocused | asSelected));
        // "click" chooses the item: the menu closes and its OnClick runs.
        ASSERT_EQ(m->Child(2)->ActionName(0), "click");
        // Choosing by the action has to end the menu just as a click would: the right click below
        // returns and the handler has run once.
        EXPECT_TRUE(m->Child(2)->DoAction(0));
    });
    Driver.Click(At(edit, 30, 8), TMouseButton::Right);
    Driver.RunUntilIdle();
    EXPECT_TRUE(ran);
    EXPECT_EQ(chosen, std::vector<std::string>{"&Word wrap"});
    EXPECT_EQ(AccessibleTopLevels().size(), 1u) << "the menu's objects went with it";
    // The menu's objects are gone, so this sample has to manage without them, though one of them
    // held the focus at the last sample.
    watcher.Sample();
}

TEST_F(AccessibleTest, ADroppedComboListIsAWindowWhoseHighlightedItemHasTheFocus)
{
    auto* combo = Make<TComboBox>(10, 10, 150, 21);
    combo->SetStyle(csDropDownList);
    for (const char* item : {"Yes", "No", "Maybe"}) combo->AddItem(item);
    combo->SetItemIndex(1);
    combo->SetFocus();
    Driver.RunUntilIdle();
    TRecorder recorder;
    TAccessibleWatcher watcher;
    watcher.Sample();
    EXPECT_EQ(AccessibleTopLevels().size(), 1u) << "no list window while the list is up";

    recorder.Events.clear();
    // Alt with Down opens the list and keeps the selection, so item 1 is still the one expected to
    // be highlighted.
    Press(VK_DOWN, kmAlt);
    Driver.RunUntilIdle();
    ASSERT_TRUE(combo->DroppedDown());
    watcher.Sample();
    const std::vector<TAccessible*> tops = AccessibleTopLevels();
    ASSERT_EQ(tops.size(), 2u);
    // The form's frame comes first among the top levels and the dropped list second. It is a
    // window without a parent that holds the list as its one child.
    TAccessible* window = tops[1];
    EXPECT_EQ(window->Role(), TAccessibleRole::Window);
    EXPECT_EQ(window->Parent(), nullptr);
    ASSERT_NE(recorder.Find(TAccessibleEvent::WindowShown), nullptr);
    EXPECT_EQ(recorder.Find(TAccessibleEvent::WindowShown)->Object, window);
    ASSERT_EQ(window->ChildCount(), 1);
    TAccessible* list = window->Child(0);
    EXPECT_EQ(list->Role(), TAccessibleRole::List);
    EXPECT_EQ(list->Parent(), window);
    ASSERT_EQ(list->ChildCount(), 3);
    EXPECT_EQ(list->Child(2)->Name(), "Maybe");
    EXPECT_EQ(list->Child(0)->Parent(), list);
    EXPECT_TRUE(Has(list->Child(1)->States(), asSelected | asFocused | asShowing)) << "the chosen item is highlighted";
    const auto* focus = recorder.Find(TAccessibleEvent::Focus);
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->Object, list->Child(1));
    const TPoint origin = ClientToScreen(combo->ListWindow(), {0, 0});
    // The row's rectangle is relative to the list window, so its top on the screen is the window's
    // origin plus the row's top.
    EXPECT_EQ(list->Child(2)->Bounds().Top, origin.Y + combo->ListItemRect(2).Top);

    // The keys move the focus with the highlight; the combo's own list never has it.
    recorder.Events.clear();
    // Moves the highlight from item 1 to item 2.
    Press(VK_DOWN);
    Driver.RunUntilIdle();
    watcher.Sample();
    focus = recorder.Find(TAccessibleEvent::Focus);
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->Object, list->Child(2));
    // The combo has a list of its own besides the one in the dropped window. Both hold the same
    // items, so only one may report the focus, or a reader would find two focused objects.
    TAccessible* ownList = combo->Accessible()->Child(0);
    EXPECT_FALSE(Has(ownList->Child(2)->States(), asFocused));
    EXPECT_TRUE(Has(combo->Accessible()->States(), asExpanded));

    // Closing: the window goes, the focus is the combo's again.
    recorder.Events.clear();
    // From here on window and list must not be used, since the objects of the dropped list went
    // with it. The checks below use the combo's own object.
    Press(VK_ESCAPE);
    Driver.RunUntilIdle();
    watcher.Sample();
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(AccessibleTopLevels().size(), 1u);
    ASSERT_NE(recorder.Find(TAccessibleEvent::WindowHidden), nullptr);
    focus = recorder.Find(TAccessibleEvent::Focus);
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->Object, combo->Accessible());
}
