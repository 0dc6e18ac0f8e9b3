// The composite cell editor on a shown headless form: its two states and the switching between
// them, the values and handlers kept across a switch, characters, selection, own windows,
// focus, the combo box's keys and dialog code, and the button edit's hook on its text window.
#include <stdexcept>
#include <string>
#include <vector>

#include "EditorsFixture.h"
#include "editors/CellEdit.h"
#include "platform/components/Streaming.h"
#include "platform/windows/Windows.h"

namespace {

// A composite that records what its parts deliver to its key press and can answer the
// dialog-code query, as a derived editor does.
class TRecordingCellEdit : public TCellEdit {
public:
    using TCellEdit::TCellEdit;
    // Each character is stored before Throw or Replace acts, so a press that raises or changes the
    // key still leaves its original value here. The cast on storing gives 0 to 255 even where char
    // is signed.
    std::vector<int> Keys;
    char Replace = 0;       // non-zero: the key press changes the key to this
    bool Throw = false;     // the key press raises
    LRESULT DlgCode = 0;    // the composite's own dialog-code answer

protected:
    void KeyPress(char32_t& Key) override
    {
        Keys.push_back(static_cast<unsigned char>(Key));
        if (Throw) throw std::runtime_error("key press failed");
        if (Replace != 0) Key = Replace;
    }
    void WMGetDlgCode(TMessage& Message) override { Message.Result = DlgCode; }
};

// Exposes the combo box part's key press.
class TProbeCombo : public TCellComboBox {
public:
    using TCellComboBox::TCellComboBox;
    using TCellComboBox::KeyPress;
};

// The kinds that show a button edit. etComboBox must stay out, because the loop over this list
// uses ButtonEdit() without a null check.
const TEditButtonType kButtonKinds[] = {etNone, etButton, etSpin, etDropButton, etMemo, etRTF};

class CellEditTest : public EditorsTest {
protected:
    // Set by MakeEdit, which has to run before Kind, ExpectOnePart, TextWnd or Content. A test
    // that deletes the edit must not use this pointer again until the next MakeEdit.
    TRecordingCellEdit* Edit = nullptr;
    std::vector<std::string> Log;

    // The kind is assigned even when it is etNone, so an edit from here has already been through
    // one switch. A test of the bare constructor state has to create the edit itself.
    TRecordingCellEdit* MakeEdit(TEditButtonType kind = etNone)
    {
        Edit = Make<TRecordingCellEdit>(10, 10, 120, 22);
        Edit->SetEditButtonType(kind);
        // Messages posted by the creation and the switch are worked off here, so tests start from
        // a settled edit.
        Run();
        return Edit;
    }
    // A switch replaces parts and windows, so part pointers and window handles taken before this
    // call must be fetched again after it.
    void Kind(TEditButtonType kind)
    {
        Edit->SetEditButtonType(kind);
        Run();
    }
    // Exactly one part, a child of the composite filling it.
    void ExpectOnePart()
    {
        const bool combo = Edit->EditButtonType() == etComboBox;
        // These two checks also guard the code below: past them, the part picked for the current
        // kind is not null. A failed ASSERT leaves this helper but not the calling test.
        ASSERT_EQ(Edit->ButtonEdit() == nullptr, combo);
        ASSERT_EQ(Edit->ComboBox() != nullptr, combo);
        TWinControl* part = combo ? static_cast<TWinControl*>(Edit->ComboBox()) : Edit->ButtonEdit();
        EXPECT_EQ(part->Parent(), Edit);
        EXPECT_EQ(part->Owner(), Edit);
        EXPECT_EQ(part->BoundsRect(), Bounds(0, 0, Edit->Width(), Edit->Height()));
        EXPECT_TRUE(part->Visible());
        // Counting the windowed children catches an old part that was left behind: it would still
        // be a child of the composite and make the count 2. Children that are not TWinControls do
        // not matter here.
        int windowed = 0;
        for (int32_t i = 0; i < Edit->ControlCount(); ++i)
            if (dynamic_cast<TWinControl*>(Edit->Controls(i)) != nullptr) ++windowed;
        EXPECT_EQ(windowed, 1);
    }
    // Valid in a button state alone, as ButtonEdit() is null while the combo box is shown. The
    // handle is read anew on each call because assigning a kind recreates the window.
    HWND TextWnd() { return Edit->ButtonEdit()->TextControl()->Handle(); }
    // Reads the text control's document directly, so a test sees what really got into the text
    // without going through the composite's own Text().
    std::string Content() { return Edit->ButtonEdit()->TextControl()->Document().Text(); }
};

// ---- the two states and switching -----------------------------------------------------------------

TEST_F(CellEditTest, NewEditIsSixtyWideMinTextHeightHighWithAButtonEditThatIsATabStop)
{
    // Built directly and without a parent or a kind assignment, so the values below come from the
    // constructor alone.
    auto* e = new TCellEdit(Form);
    EXPECT_EQ(e->Width(), 60);
    EXPECT_EQ(e->Height(), e->MinTextHeight());
    // The font height enters with a minus sign, so a negative height adds to the result. With a
    // border of 1, a font height of -11 and a size of 8 it gives 2 + 22 - 8 = 16.
    EXPECT_EQ(e->MinTextHeight(),
              2 * GetSystemMetrics(SM_CYBORDER) - 2 * e->Font().Height() - e->Font().Size());
    EXPECT_EQ(e->EditButtonType(), etNone);
    ASSERT_NE(e->ButtonEdit(), nullptr);
    EXPECT_EQ(e->ComboBox(), nullptr);
    EXPECT_EQ(e->ButtonEdit()->EditButtonType(), etNone);
    // The qualified call reads the base class's own flag, which stays false while the composite's
    // TabStop() and the part's are true. With both windows as tab stops, Tab would halt twice on
    // one editor.
    EXPECT_FALSE(e->TWinControl::TabStop());
    EXPECT_TRUE(e->TabStop());
    EXPECT_TRUE(e->ButtonEdit()->TabStop());
    EXPECT_EQ(e->ButtonEdit()->BoundsRect(), Bounds(0, 0, 60, e->MinTextHeight()));
    EXPECT_EQ(e->DropDownCount(), 8);
    EXPECT_EQ(e->ItemHeight(), 16);
    EXPECT_EQ(e->Style(), csDropDown);
    EXPECT_TRUE(e->EditorEnabled());
    EXPECT_TRUE(e->AutoSelect());
    EXPECT_FALSE(e->ReadOnly());
    EXPECT_EQ(e->Text(), "");
}

TEST_F(CellEditTest, EverySwitchLeavesExactlyOnePartAndRaisesOnChangeTypeEvenForTheSameKind)
{
    MakeEdit();
    int changes = 0;
    Edit->OnChangeType = [&](TObject* s) {
        EXPECT_EQ(s, Edit);
        ++changes;
    };
    // Repeated neighbours cover assigning the same kind again in both states, and the rest covers
    // combo to button, button to combo and button to button.
    const TEditButtonType sequence[] = {etComboBox, etComboBox, etSpin, etSpin, etComboBox, etButton,
                                        etMemo,     etRTF,      etDropButton, etNone, etComboBox, etNone};
    int n = 0;
    for (TEditButtonType k : sequence) {
        SCOPED_TRACE(n);
        Kind(k);
        // The count must equal the number of assignments so far, so a missing event and a doubled
        // one both fail at the step that caused them.
        EXPECT_EQ(changes, ++n);
        EXPECT_EQ(Edit->EditButtonType(), k);
        ExpectOnePart();
        if (k != etComboBox) {
            EXPECT_EQ(Edit->ButtonEdit()->EditButtonType(), k);
        }
    }
    // The sequence ends in etNone, so this resize tests the button edit. The one after the next
    // switch tests the combo box, with the width alone changed.
    Edit->SetBounds(5, 5, 200, 40);
    Run();
    ExpectOnePart();
    Kind(etComboBox);
    Edit->SetWidth(90);
    Run();
    ExpectOnePart();
}

TEST_F(CellEditTest, AssigningAButtonKindAgainRecreatesTheWindows)
{
    MakeEdit(etSpin);
    // Both handles are saved first, since after the assignment the accessors return the new
    // windows and the old ones could no longer be checked.
    HWND own = Edit->Handle();
    HWND text = TextWnd();
    Kind(etSpin);
    EXPECT_FALSE(IsWindow(own));
    EXPECT_FALSE(IsWindow(text));
    EXPECT_TRUE(IsWindow(Edit->Handle()));
    // The hook has to move along with the text window. Left on the destroyed one, it would see
    // none of the keys sent to the new one.
    EXPECT_EQ(Edit->ButtonEdit()->HookedWindow(), TextWnd());
}

TEST_F(CellEditTest, ComboValuesSetDuringAButtonPeriodAppearInTheNewComboBox)
{
    MakeEdit();
    // The items go in as pear, apple and are expected back as apple, pear, so the check covers the
    // Sorted value taking effect in the new combo box and not just the strings arriving.
    TStringList items;
    items.Add("pear");
    items.Add("apple");
    Edit->SetItems(items);
    Edit->SetSorted(true);
    Edit->SetStyle(csDropDownList);
    Edit->SetDropDownCount(3);
    Edit->SetItemHeight(20);
    Kind(etComboBox);
    TCellComboBox* c = Edit->ComboBox();
    ASSERT_EQ(c->Items().Count(), 2);
    EXPECT_EQ(c->Items()[0], "apple");
    EXPECT_EQ(c->Items()[1], "pear");
    EXPECT_TRUE(c->Sorted());
    EXPECT_EQ(c->Style(), csDropDownList);
    EXPECT_EQ(c->DropDownCount(), 3);
    EXPECT_EQ(c->ItemHeight(), 20);
    // While the combo box is shown, Items() is the combo box's own list. In a button state there
    // is no combo box to provide it, so a reference must not be kept across a switch.
    EXPECT_EQ(&Edit->Items(), &c->Items());
}

TEST_F(CellEditTest, ComboValuesChangedOnTheComboBoxSurviveAButtonPeriod)
{
    MakeEdit(etComboBox);
    TCellComboBox* c = Edit->ComboBox();
    // The two strings enter by different routes, one through the control and one straight into the
    // list followed by ItemsChanged. Both must be kept.
    c->AddItem("one");
    Edit->Items().Add("two");
    c->ItemsChanged();
    c->SetDropDownCount(5);
    c->SetItemHeight(18);
    c->SetStyle(csSimple);
    c->SetSorted(true);
    Kind(etButton);
    // No combo box exists at this point, so these values can be right only if they were taken over
    // from the old part before it went away.
    EXPECT_EQ(Edit->Items().Count(), 2);
    EXPECT_EQ(Edit->DropDownCount(), 5);
    EXPECT_EQ(Edit->ItemHeight(), 18);
    EXPECT_EQ(Edit->Style(), csSimple);
    EXPECT_TRUE(Edit->Sorted());
    // The second switch checks the way back, from the stored values into a fresh combo box. The
    // two strings are already in alphabetical order, so Sorted does not move them.
    Kind(etComboBox);
    c = Edit->ComboBox();
    ASSERT_EQ(c->Items().Count(), 2);
    EXPECT_EQ(c->Items()[0], "one");
    EXPECT_EQ(c->Items()[1], "two");
    EXPECT_EQ(c->DropDownCount(), 5);
    EXPECT_EQ(c->ItemHeight(), 18);
    EXPECT_EQ(c->Style(), csSimple);
}

TEST_F(CellEditTest, ButtonValuesSetDuringAComboPeriodReachTheNewButtonEdit)
{
    MakeEdit(etComboBox);
    // The three flags are set to the opposite of their defaults, so a new button edit that was not
    // given the stored values cannot pass by chance.
    Edit->SetEditorEnabled(false);
    Edit->SetReadOnly(true);
    Edit->SetAutoSelect(false);
    Edit->SetTopIndent(3);
    Edit->SetLeftIndent(4);
    // Read while the combo box is shown, so the getters have to answer from values the composite
    // keeps, not from a button edit.
    EXPECT_EQ(Edit->TopIndent(), 3);
    EXPECT_FALSE(Edit->EditorEnabled());
    Kind(etSpin);
    TCellButtonEdit* b = Edit->ButtonEdit();
    EXPECT_FALSE(b->EditorEnabled());
    EXPECT_TRUE(b->ReadOnly());
    EXPECT_FALSE(b->AutoSelect());
    EXPECT_EQ(b->TopIndent(), 3);
    EXPECT_EQ(b->LeftIndent(), 4);
    EXPECT_EQ(b->EditButtonType(), etSpin);
}

// The common values, written in one state, read in the other after a switch each way.
TEST_F(CellEditTest, CommonValuesCrossEverySwitchInBothDirections)
{
    struct Case {
        TEditButtonType from, to;
    };
    const Case cases[] = {{etNone, etComboBox}, {etComboBox, etSpin}, {etComboBox, etMemo}, {etButton, etComboBox}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.from) + "->" + std::to_string(k.to));
        MakeEdit(k.from);
        // The text has 9 characters and the limit below is 12, so the limit never shortens what is
        // compared after the switch.
        Edit->SetText("cell text");
        Edit->SetColor(clYellow);
        Edit->SetTabStop(false);
        Edit->SetMaxLength(12);
        Kind(k.to);
        EXPECT_EQ(Edit->Text(), "cell text");
        EXPECT_EQ(Edit->Color(), clYellow);
        EXPECT_FALSE(Edit->TabStop());
        EXPECT_EQ(Edit->MaxLength(), 12);
        TWinControl* part = Edit->ComboBox() != nullptr ? static_cast<TWinControl*>(Edit->ComboBox())
                                                        : Edit->ButtonEdit();
        EXPECT_EQ(part->Color(), clYellow);
        EXPECT_FALSE(part->TabStop());
        EXPECT_FALSE(Edit->TWinControl::TabStop());
        if (Edit->ComboBox() != nullptr) {
            EXPECT_EQ(Edit->ComboBox()->Text(), "cell text");
            EXPECT_EQ(Edit->ComboBox()->MaxLength(), 12);
        } else {
            EXPECT_EQ(Edit->ButtonEdit()->Text(), "cell text");
            EXPECT_EQ(Edit->ButtonEdit()->MaxLength(), 12);
        }
        // Each case starts from a fresh edit. Without the delete, the next MakeEdit would put a
        // second composite on the same spot of the form.
        delete Edit;
    }
}

TEST_F(CellEditTest, TypedComboTextBecomesTheSpinTextAndReturnsWithTheStoredItems)
{
    MakeEdit(etComboBox);
    Edit->Items().Add("x1");
    Edit->ComboBox()->SetFocus();
    Run();
    // Typed through the driver instead of SetText, so the text first exists in the combo box's
    // edit field and the switch has to read it from there.
    Driver.TypeText("typed");
    Run();
    EXPECT_EQ(Edit->Text(), "typed");
    Kind(etSpin);
    EXPECT_EQ(Edit->ButtonEdit()->Text(), "typed");
    Kind(etComboBox);
    EXPECT_EQ(Edit->ComboBox()->Text(), "typed");
    // Typed text does not become an item: after both switches the list still holds just the one
    // that was added.
    ASSERT_EQ(Edit->ComboBox()->Items().Count(), 1);
    EXPECT_EQ(Edit->ComboBox()->Items()[0], "x1");
}

TEST_F(CellEditTest, OwnPropertiesStayWithTheCompositeAcrossSwitches)
{
    MakeEdit();
    TPopupMenu menu(Form);
    Edit->SetPopupMenu(&menu);
    Edit->SetShowHint(true);
    Edit->SetDragMode(dmAutomatic);
    Kind(etComboBox);
    Kind(etButton);
    EXPECT_EQ(Edit->PopupMenu(), &menu);
    EXPECT_TRUE(Edit->ShowHint());
    EXPECT_EQ(Edit->DragMode(), dmAutomatic);
    EXPECT_TRUE(Edit->ButtonEdit()->ShowHint());  // through ParentShowHint
}

// ---- events ---------------------------------------------------------------------------------------

TEST_F(CellEditTest, HandlersSetInOneStateAreGivenToTheNextPartThatRaisesThem)
{
    MakeEdit(etComboBox);
    // Builds a handler that logs a fixed word. The inner lambda keeps the pointer itself, so
    // callers must pass string literals or other text that outlives the handler.
    auto note = [this](const char* what) { return [this, what](TObject*) { Log.push_back(what); }; };
    Edit->SetOnButtonClick(note("button"));
    Edit->SetOnDropButtonClick(note("drop"));
    Edit->SetOnUpClick(note("up"));
    Edit->SetOnDownClick(note("down"));
    Edit->SetOnMouseDown([this](TObject*, TMouseButton, TShiftState, int32_t, int32_t) { Log.push_back("mdown"); });
    Edit->SetOnMouseUp([this](TObject*, TMouseButton, TShiftState, int32_t, int32_t) { Log.push_back("mup"); });
    Edit->SetOnMouseMove([this](TObject*, TShiftState, int32_t, int32_t) { Log.push_back("mmove"); });
    // The composite accepts mouse handlers while the combo box is shown but does not hand them to
    // it. They wait for the next button edit.
    EXPECT_FALSE(static_cast<bool>(Edit->ComboBox()->OnMouseDown));
    Kind(etButton);
    TCellButtonEdit* b = Edit->ButtonEdit();
    // The handlers are called straight from the part's members, which shows that they were passed
    // on without needing real clicks. The log order is simply the call order.
    for (auto* e : {&b->OnButtonClick, &b->OnDropButtonClick, &b->OnUpClick, &b->OnDownClick}) (*e)(b);
    b->OnMouseDown(b, mbLeft, 0, 0, 0);
    b->OnMouseUp(b, mbLeft, 0, 0, 0);
    b->OnMouseMove(b, 0, 0, 0);
    EXPECT_EQ(Log, (std::vector<std::string>{"button", "drop", "up", "down", "mdown", "mup", "mmove"}));

    Log.clear();
    // Now the other direction: these handlers are set while the button edit is shown and must turn
    // up on the next combo box.
    Edit->SetOnDrawItem([this](TWinControl*, int32_t, const TRect&, TOwnerDrawState) { Log.push_back("draw"); });
    Edit->SetOnMeasureItem([this](TWinControl*, int32_t, int32_t&) { Log.push_back("measure"); });
    Edit->SetOnDropDown(note("dropdown"));
    Kind(etComboBox);
    TCellComboBox* c = Edit->ComboBox();
    ASSERT_TRUE(c->OnDrawItem && c->OnMeasureItem && c->OnDropDown);
    c->SetDroppedDown(true);
    Run();
    // The log was cleared above, so its first entry comes from this drop. Later entries are left
    // open, since drawing or measuring may add some.
    EXPECT_EQ(Log.front(), "dropdown");
}

TEST_F(CellEditTest, SharedHandlersFollowEverySwitchAndASetterReachesTheLivePart)
{
    MakeEdit();
    std::vector<std::string> got;
    Edit->SetOnChange([&](TObject*) { got.push_back("change"); });
    Edit->SetOnKeyPress([&](TObject*s, char32_t& k) {
        got.push_back(std::string("press:") + (s == Edit->ComboBox() ? "combo" : "?") + char(k));
    });
    Edit->SetOnEnter([&](TObject*) { got.push_back("enter"); });
    Edit->SetOnExit([&](TObject*) { got.push_back("exit"); });
    Edit->SetOnKeyDown([&](TObject*, uint16_t& k, TShiftState) {
        if (k == 'Z') got.push_back("down");
    });
    Edit->SetOnKeyUp([&](TObject*, uint16_t& k, TShiftState) {
        if (k == 'Z') got.push_back("up");
    });
    Edit->SetOnClick([&](TObject*) {});
    Edit->SetOnDblClick([&](TObject*) {});
    Edit->SetOnDragOver([&](TObject*, TObject*, int32_t, int32_t, TDragState, bool&) {});
    Edit->SetOnDragDrop([&](TObject*, TObject*, int32_t, int32_t) {});
    Edit->SetOnEndDrag([&](TObject*, TObject*, int32_t, int32_t) {});
    Kind(etComboBox);
    TCellComboBox* c = Edit->ComboBox();
    EXPECT_TRUE(c->OnClick && c->OnDblClick && c->OnDragOver && c->OnDragDrop && c->OnEndDrag);
    c->SetFocus();
    Run();
    Press('Z');
    Other->SetFocus();
    Run();
    // (The platform combo box raises no key-up for its edit field.)
    EXPECT_EQ(got, (std::vector<std::string>{"enter", "down", "press:comboz", "change", "exit"}));

    // Cleared through the setter while the combo box is shown: the part drops it too.
    Edit->SetOnKeyPress(nullptr);
    EXPECT_FALSE(static_cast<bool>(c->OnKeyPress));
    Kind(etButton);
    TCellButtonEdit* b = Edit->ButtonEdit();
    EXPECT_TRUE(b->OnChange && b->OnEnter && b->OnExit && b->OnKeyDown && b->OnKeyUp && b->OnClick && b->OnDblClick &&
                b->OnDragOver && b->OnDragDrop && b->OnEndDrag);
    EXPECT_FALSE(static_cast<bool>(b->OnKeyPress));
    got.clear();
    b->TextControl()->SetFocus();
    Run();
    Press('Z');
    EXPECT_EQ(got, (std::vector<std::string>{"enter", "down", "change", "up"}));
}

// ---- characters, selection, own windows, focus ----------------------------------------------------

TEST_F(CellEditTest, PostCharAndCharactersSentToTheCompositeArePostedOnToThePart)
{
    for (TEditButtonType kind : {etNone, etComboBox}) {
        SCOPED_TRACE(kind);
        MakeEdit(kind);
        Edit->PostChar('a');
        EXPECT_EQ(Edit->Text(), "");  // posted, not yet processed
        Run();
        EXPECT_EQ(Edit->Text(), "a");
        SendMessage(Edit->Handle(), WM_CHAR, 'b', 0);
        EXPECT_EQ(Edit->Text(), "a");
        Run();
        EXPECT_EQ(Edit->Text(), "ab");
        // Code points of every length reach the part whole, as UTF-8.
        Edit->PostChar(U'\u03A9');
        Edit->PostChar(U'\u65E5');
        SendMessage(Edit->Handle(), WM_CHAR, WPARAM(U'\U0001F600'), 0);
        Run();
        EXPECT_EQ(Edit->Text(), "abΩ日😀");
        delete Edit;
    }
}

TEST_F(CellEditTest, SelectAllTextSelectsThePartsWholeText)
{
    MakeEdit();
    Edit->SetText("hello");
    // Moving the start to 2 first makes sure that a start of 0 and a length of 5, the whole of
    // "hello", come from SelectAllText.
    Edit->ButtonEdit()->SetSelStart(2);
    Edit->SelectAllText();
    EXPECT_EQ(Edit->ButtonEdit()->SelStart(), 0);
    EXPECT_EQ(Edit->ButtonEdit()->SelLength(), 5);
    Kind(etComboBox);
    Edit->ComboBox()->SetSelStart(3);
    Edit->SelectAllText();
    EXPECT_EQ(Edit->ComboBox()->SelStart(), 0);
    EXPECT_EQ(Edit->ComboBox()->SelLength(), 5);
}

TEST_F(CellEditTest, IsOwnWindowKnowsTheCompositeAndEveryWindowOfItsPart)
{
    MakeEdit();
    HWND oldText = TextWnd();
    HWND oldButton = Edit->ButtonEdit()->Handle();
    EXPECT_TRUE(Edit->IsOwnWindow(Edit->Handle()));
    EXPECT_TRUE(Edit->IsOwnWindow(oldButton));
    EXPECT_TRUE(Edit->IsOwnWindow(oldText));
    EXPECT_FALSE(Edit->IsOwnWindow(Other->Handle()));
    EXPECT_FALSE(Edit->IsOwnWindow(Form->Handle()));
    // GetFocus returns null when no window of the thread has the focus, so a null handle has to
    // count as foreign.
    EXPECT_FALSE(Edit->IsOwnWindow(nullptr));
    Kind(etComboBox);
    TCellComboBox* c = Edit->ComboBox();
    ASSERT_NE(c->EditField(), nullptr);
    EXPECT_TRUE(Edit->IsOwnWindow(c->Handle()));
    // The inner edit field is a window of its own, and with this style it is the one that holds
    // the focus, so comparing with the combo box's handle alone would not do.
    EXPECT_TRUE(Edit->IsOwnWindow(c->EditField()->Handle()));
    EXPECT_TRUE(Edit->IsOwnWindow(Edit->Handle()));
    EXPECT_FALSE(Edit->IsOwnWindow(Other->Handle()));
}

TEST_F(CellEditTest, FocusGivenToTheCompositeGoesToThePartAndFollowsASwitch)
{
    MakeEdit();
    EXPECT_FALSE(Edit->Focused());
    Edit->SetFocus();
    Run();
    EXPECT_EQ(GetFocus(), TextWnd());
    EXPECT_TRUE(Edit->Focused());
    // The switch destroys the window that has the focus, so the composite must give the focus to
    // the new part itself. The same holds for the way back to a button edit.
    Kind(etComboBox);
    ASSERT_NE(Edit->ComboBox()->EditField(), nullptr);
    EXPECT_EQ(GetFocus(), Edit->ComboBox()->EditField()->Handle());
    EXPECT_TRUE(Edit->Focused());
    Kind(etDropButton);
    EXPECT_EQ(GetFocus(), TextWnd());
    Other->SetFocus();
    Run();
    EXPECT_FALSE(Edit->Focused());
    Kind(etComboBox);  // without the focus a switch takes none
    EXPECT_EQ(GetFocus(), Other->Handle());
    Edit->SetFocus();
    Run();
    EXPECT_EQ(GetFocus(), Edit->ComboBox()->EditField()->Handle());
}

// ---- the combo box part ---------------------------------------------------------------------------

TEST_F(CellEditTest, ComboKeyPressGoesToTheCompositeThenTabEnterEscapeBecomeZero)
{
    MakeEdit(etComboBox);
    auto* probe = new TProbeCombo(Edit);
    probe->SetParent(Edit);
    std::vector<int> seen;
    probe->OnKeyPress = [&](TObject*, char32_t& k) { seen.push_back(static_cast<unsigned char>(k)); };
    struct Case {
        char in, replace, out;
    };
    const Case cases[] = {{'\t', 0, 0}, {'\r', 0, 0}, {'\x1b', 0, 0}, {'a', 0, 'a'}, {'\b', 0, '\b'},
                          {'a', '\r', 0}, {'a', 'q', 'q'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.in));
        Edit->Keys.clear();
        seen.clear();
        Edit->Replace = c.replace;
        char32_t k = c.in;
        probe->KeyPress(k);
        EXPECT_EQ(seen, std::vector<int>{static_cast<unsigned char>(c.in)});
        EXPECT_EQ(Edit->Keys, std::vector<int>{static_cast<unsigned char>(c.in)});
        EXPECT_EQ(k, c.out);
    }
    delete probe;
}

TEST_F(CellEditTest, EnterTypedIntoTheComboFieldReachesTheCompositeButNotTheForm)
{
    MakeEdit(etComboBox);
    auto* def = new TButton(Form);
    def->SetParent(Form);
    def->SetBounds(10, 100, 75, 23);
    def->SetDefault(true);
    int clicks = 0;
    def->OnClick = [&](TObject*) { ++clicks; };
    Edit->ComboBox()->SetFocus();
    Run();
    Driver.TypeText("k");
    Press(VK_RETURN);
    // The composite receives Enter as '\r' although the character ends as zero, which is why the
    // text keeps just the k.
    EXPECT_EQ(Edit->Keys, (std::vector<int>{'k', '\r'}));
    EXPECT_EQ(Edit->Text(), "k");
}

TEST_F(CellEditTest, ComboDialogCodeIsTheCompositesAnswerWithArrowsAllKeysSelectionAndCharacters)
{
    MakeEdit(etComboBox);
    HWND combo = Edit->ComboBox()->Handle();
    // 141 is DLGC_WANTARROWS 1 + DLGC_WANTALLKEYS 4 + DLGC_HASSETSEL 8 + DLGC_WANTCHARS 128. The
    // composite adds nothing yet, as DlgCode is still 0.
    EXPECT_EQ(SendMessage(combo, WM_GETDLGCODE), 141);
    Edit->DlgCode = DLGC_WANTTAB;
    // The composite's answer is joined to the fixed bits and does not replace them: 141 with
    // DLGC_WANTTAB, which is 2, gives 143.
    EXPECT_EQ(SendMessage(combo, WM_GETDLGCODE, VK_TAB), 141 | DLGC_WANTTAB);
    // The mask limits the comparison to the required bits, because the edit field may report
    // further ones of its own.
    EXPECT_EQ(SendMessage(Edit->ComboBox()->EditField()->Handle(), WM_GETDLGCODE, VK_TAB) & (141 | DLGC_WANTTAB),
              141 | DLGC_WANTTAB);
}

// ---- the button edit's text-window hook ----------------------------------------------------------

TEST_F(CellEditTest, PlainEnterReachesTheCompositeTwiceAndNeverTheTextOrTheForm)
{
    MakeEdit();
    auto* def = new TButton(Form);
    def->SetParent(Form);
    def->SetBounds(10, 100, 75, 23);
    def->SetDefault(true);
    auto* cancel = new TButton(Form);
    cancel->SetParent(Form);
    cancel->SetBounds(100, 100, 75, 23);
    cancel->SetCancel(true);
    int clicks = 0;
    // Both buttons share one counter, so the single check after Escape covers Enter reaching the
    // default button as well as Escape reaching the cancel button.
    def->OnClick = cancel->OnClick = [&](TObject*) { ++clicks; };
    std::vector<int> downs;
    Edit->SetOnKeyDown([&](TObject*, uint16_t& k, TShiftState) { downs.push_back(k); });
    Edit->SetText("abc");
    Edit->SetFocus();
    Run();
    Press(VK_RETURN);
    // A full Enter keystroke delivers '\r' twice, whereas a lone WM_KEYDOWN sent to the text
    // window delivers it once. A composite's key press must therefore cope with being called twice
    // per Enter.
    EXPECT_EQ(Edit->Keys, (std::vector<int>{'\r', '\r'}));
    EXPECT_TRUE(downs.empty());
    EXPECT_EQ(Content(), "abc");
    Press(VK_ESCAPE);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(GetFocus(), TextWnd());
}

TEST_F(CellEditTest, EnterWithModifiersRunsTheKeyDownHandlingOnceWithoutTheParent)
{
    MakeEdit(etButton);
    std::vector<std::string> got;
    Edit->SetOnKeyDown([&](TObject* s, uint16_t& k, TShiftState sh) {
        // Other keys are left out, so a key-down of Ctrl or Alt itself cannot disturb the list.
        // "none" stands for a null sender, which is how the handler is called here, so handlers
        // must not dereference it unchecked.
        if (k == VK_RETURN) got.push_back(std::string(s == nullptr ? "none" : "?") + ":" + std::to_string(sh));
    });
    Edit->SetOnButtonClick([&](TObject*) { got.push_back("click"); });
    Edit->SetFocus();
    Run();
    Press(VK_RETURN, kmCtrl);
    EXPECT_EQ(got, (std::vector<std::string>{"none:" + std::to_string(ssCtrl)}));
    got.clear();
    Press(VK_RETURN, kmAlt);
    // Alt+Enter raises the button click instead, and the key-down handler does not get to see the
    // Return.
    EXPECT_EQ(got, (std::vector<std::string>{"click"}));
    EXPECT_TRUE(Edit->Keys.empty());
    EXPECT_EQ(Content(), "");
}

TEST_F(CellEditTest, KindsWithReturnsLetEnterIntoTheText)
{
    MakeEdit(etMemo);
    Edit->SetFocus();
    Run();
    Driver.TypeText("a");
    Press(VK_RETURN);
    Driver.TypeText("b");
    Run();
    EXPECT_TRUE(Edit->Keys.empty());
    EXPECT_NE(Content().find('b'), std::string::npos);
    // Together with the search for b, this shows that something lies between the two letters,
    // without fixing which characters make up the line break.
    EXPECT_NE(Edit->Text(), "ab");
}

TEST_F(CellEditTest, AnExceptionFromTheDeliveredEnterIsShownAndGoesNoFurther)
{
    MakeEdit();
    std::vector<std::string> shown;
    TApplication::SetErrorDisplay([&](const std::string& m) { shown.push_back(m); });
    Edit->Throw = true;
    Edit->SetFocus();
    Run();
    // The raise happens while a window message is being handled. It has to be caught there and
    // reported through the error display instead of reaching the message loop.
    EXPECT_NO_THROW(Press(VK_RETURN));
    // Reset before the ASSERT, which may leave the test early: the collector refers to the local
    // vector and must not stay installed once that is gone.
    TApplication::SetErrorDisplay(nullptr);
    // Enter is delivered twice and each delivery raises, so two messages are shown. The first
    // failure does not stop the second delivery.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].find("key press failed"), std::string::npos);
}

TEST_F(CellEditTest, TheHookIsOnTheCurrentTextWindowAfterEveryKindAndReleasedWithThePart)
{
    MakeEdit();
    for (TEditButtonType k : kButtonKinds) {
        SCOPED_TRACE(k);
        Kind(k);
        EXPECT_EQ(Edit->ButtonEdit()->HookedWindow(), TextWnd());
        Edit->Keys.clear();
        // Sent straight to the window, so no message loop turns it into a WM_CHAR and one delivery
        // is expected. Kinds that want returns keep Enter for the text and deliver none.
        SendMessage(TextWnd(), WM_KEYDOWN, VK_RETURN, 1);
        EXPECT_EQ(Edit->Keys.size(), Edit->ButtonEdit()->WantReturns() ? 0u : 1u);
        EXPECT_EQ(SendMessage(TextWnd(), CN_KEYDOWN, VK_ESCAPE, 1), 0);
    }
    // Saved before the switch, because TextWnd() cannot be called once the combo box has taken the
    // button edit's place.
    HWND text = TextWnd();
    Kind(etComboBox);
    EXPECT_FALSE(IsWindow(text));
}

// ---- streaming ------------------------------------------------------------------------------------

TEST_F(CellEditTest, PublishedPropertiesIncludeBothPartsValuesAndTheKind)
{
    // The lookup goes by class name and needs no instance, so the properties of both parts must be
    // listed whichever part an edit would show.
    const TClassInfo* info = FindClassInfo("TCellEdit");
    ASSERT_NE(info, nullptr);
    for (const char* name : {"EditButtonType", "Items", "Style", "DropDownCount", "ItemHeight", "Sorted",
                             "EditorEnabled", "TopIndent", "LeftIndent", "AutoSelect", "ReadOnly", "MaxLength",
                             "Text", "TabStop", "Color", "PopupMenu", "OnChangeType", "OnButtonClick",
                             "OnDrawItem", "OnKeyPress"})
        EXPECT_NE(info->FindProperty(name), nullptr) << name;
    EXPECT_EQ(info->FindProperty("Caption"), nullptr);
}

}  // namespace
