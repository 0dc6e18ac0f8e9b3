// The button edit on a shown headless form: kinds and their buttons, layout, button events and
// keys, read-only states, the context menu and its commands, Text per kind, focus, looks.
#include <cstdlib>
#include <string>
#include <vector>

#include "EditorsFixture.h"
#include "editors/Editbtn.h"
#include "platform/dialogs/FontDialog.h"
#include "platform/windows/Windows.h"

namespace {

// Each test puts a button edit on the form, drives it with simulated mouse and key input or direct
// calls, and compares its state, logged events or pixels with fixed expectations. MakeEdit comes
// first because the other helpers work on the edit it stores; LogEvents then hangs recording
// handlers on that edit, so a newly made edit needs them again. Input and size changes go through
// the message loop, which is why Run() sits between an action and the check that depends on it.
// Tests that make several edits in a loop free each one at the end of its pass, and the stored
// pointer must not be used again until the next MakeEdit.
class ButtonEditTest : public EditorsTest {
protected:
    TButtonEdit* Edit = nullptr;
    // Holds "Event:sender" entries in the order the events were raised. Entries pile up until
    // cleared, so a test clears the log between two steps it wants to judge apart.
    std::vector<std::string> Log;

    // The kind is set after creation, so each edit starts with its default kind and then goes
    // through the same switch a program would make. Run() lets the resulting layout and painting
    // finish before the caller looks.
    TButtonEdit* MakeEdit(TEditButtonType kind, int32_t w = 100, int32_t h = 21)
    {
        Edit = Make<TButtonEdit>(10, 10, w, h);
        Edit->SetEditButtonType(kind);
        Run();
        return Edit;
    }
    // The handlers look at Edit when an event arrives, not when they are installed, so they still
    // name the right button after the kind of the same edit has changed.
    void LogEvents()
    {
        auto name = [this](const TObject* s) {
            // Null has to be tested first: a kind without a glyph button returns null for it, and
            // a null sender would then be reported as "button".
            if (s == nullptr) return std::string("none");
            if (s == Edit) return std::string("edit");
            if (s == Edit->TextControl()) return std::string("text");
            if (s == Edit->ButtonGlyphButton() || s == Edit->DropGlyphButton()) return std::string("button");
            return std::string("?");
        };
        Edit->OnButtonClick = [this, name](TObject* s) { Log.push_back("ButtonClick:" + name(s)); };
        Edit->OnDropButtonClick = [this, name](TObject* s) { Log.push_back("DropButtonClick:" + name(s)); };
        Edit->OnUpClick = [this, name](TObject* s) { Log.push_back("UpClick:" + name(s)); };
        Edit->OnDownClick = [this, name](TObject* s) { Log.push_back("DownClick:" + name(s)); };
        Edit->OnKeyDown = [this, name](TObject* s, uint16_t& k, TShiftState) {
            if (k == VK_SHIFT || k == VK_CONTROL || k == VK_MENU) return;  // the modifiers' own key-downs
            Log.push_back("KeyDown:" + name(s) + ":" + std::to_string(k));
        };
    }
    // The focus goes straight to the inner text area, because that is the control that takes the
    // typing and whose Focused() state the tests check.
    void Focus()
    {
        Edit->TextControl()->SetFocus();
        Run();
    }
    std::string Content() { return Edit->TextControl()->Document().Text(); }
    // The centre of the right-edge button.
    TPoint ButtonPoint() { return At(Edit, Edit->Width() - 7, Edit->Height() / 2); }
};

// ---- construction and kinds ---------------------------------------------------------------------

TEST_F(ButtonEditTest, NewEditIsTwentySquareWithoutButtonAndEmpty)
{
    // The form is given as owner and no parent is set, so the values below are those the
    // constructor leaves, before any placement or kind change.
    auto* e = new TButtonEdit(Form);
    EXPECT_EQ(e->Width(), 20);
    EXPECT_EQ(e->Height(), 20);  // MinTextHeight (16) is less
    EXPECT_EQ(e->MinTextHeight(), 16);
    EXPECT_EQ(e->EditButtonType(), etNone);
    EXPECT_EQ(e->Text(), "");
    EXPECT_EQ(e->ButtonGlyphButton(), nullptr);
    EXPECT_EQ(e->DropGlyphButton(), nullptr);
    EXPECT_EQ(e->SpinControl(), nullptr);
    EXPECT_TRUE(e->AutoSelect());
    EXPECT_TRUE(e->AutoSize());
    EXPECT_TRUE(e->EditorEnabled());
    EXPECT_FALSE(e->ReadOnly());
    EXPECT_FALSE(e->WordWrap());
    EXPECT_FALSE(e->WantReturns());
    EXPECT_EQ(e->ScrollBars(), ssNone);
    EXPECT_EQ(e->BorderStyle(), bsSingle);
    EXPECT_EQ(e->BorderWidth(), 0);
    EXPECT_EQ(e->TopIndent(), 0);
    EXPECT_EQ(e->LeftIndent(), 0);
    TExtRichEdit* t = e->TextControl();
    EXPECT_EQ(t->Parent(), e);
    EXPECT_EQ(t->AutoURLDetect(), adDefault);
    EXPECT_TRUE(t->PlainRTF());
    EXPECT_EQ(t->InputFormat(), ifText);
    EXPECT_EQ(t->OutputFormat(), ofText);
    EXPECT_TRUE(t->IncludeOLE());
    EXPECT_EQ(t->LangOptions(), 0);
    EXPECT_TRUE(t->ParentFont());
    EXPECT_EQ((e->ControlStyle() & (csFramed | csSetCaption | csOpaque)), 0u);
    // Auto size cannot be switched off here: the write is accepted without complaint, but the
    // property still reads true.
    e->SetAutoSize(false);
    EXPECT_TRUE(e->AutoSize());
}

// The minimum is two border heights plus twice the font height less the point size. With a
// one-pixel border and a 20-pixel font that is 2 + 40 - 15 = 27, so the edit grows from 20 to 27,
// while a height of 40 is already enough and stays.
TEST_F(ButtonEditTest, MinTextHeightFollowsTheFontAndEnsureMinHeightGrowsOnly)
{
    auto* e = new TButtonEdit(Form);
    e->Font().SetHeight(-20);  // 15 points at 96 pixels per inch
    EXPECT_EQ(e->Font().Size(), 15);
    EXPECT_EQ(e->MinTextHeight(), 2 * GetSystemMetrics(SM_CYBORDER) + 40 - 15);
    e->EnsureMinHeight();
    EXPECT_EQ(e->Height(), e->MinTextHeight());
    e->SetHeight(40);
    e->EnsureMinHeight();
    EXPECT_EQ(e->Height(), 40);
}

// The edit starts as etNone and each row names a kind different from the row before, so each pass
// makes exactly one real change. Reordering the rows so that two equal kinds meet, or putting
// etNone first, would break the count of one.
TEST_F(ButtonEditTest, EachKindSetsItsButtonAndTextAreaAndRaisesOnChangeTypeOnce)
{
    struct Row {
        TEditButtonType kind;
        const char* button;  // "ellipsis", "drop", "spin" or ""
        bool multiLine;
        bool rtf;
    };
    const Row rows[] = {
        {etButton, "ellipsis", false, false}, {etSpin, "spin", false, false},  {etDropButton, "drop", false, false},
        {etComboBox, "", false, false},       {etMemo, "", true, false},       {etRTF, "", true, true},
        {etNone, "", false, false},
    };
    // The kind is set before OnChangeType is assigned, so nothing that happens during creation can
    // reach the counter.
    MakeEdit(etNone);
    int changes = 0;
    Edit->OnChangeType = [&](TObject* s) {
        EXPECT_EQ(s, Edit);
        ++changes;
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.kind));
        changes = 0;
        Edit->SetEditButtonType(r.kind);
        Edit->SetEditButtonType(r.kind);  // unchanged: nothing happens
        Run();
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(Edit->ButtonGlyphButton() != nullptr, std::string(r.button) == "ellipsis");
        EXPECT_EQ(Edit->DropGlyphButton() != nullptr, std::string(r.button) == "drop");
        EXPECT_EQ(Edit->SpinControl() != nullptr, std::string(r.button) == "spin");
        EXPECT_EQ(Edit->WantReturns(), r.multiLine);
        EXPECT_EQ(Edit->ScrollBars(), r.multiLine ? ssVertical : ssNone);
        // Word wrap stays off even for the multi-line kinds; these get a vertical scroll bar and
        // accept Enter, nothing more.
        EXPECT_FALSE(Edit->WordWrap());
        TExtRichEdit* t = Edit->TextControl();
        EXPECT_EQ(t->PlainRTF(), !r.rtf);
        EXPECT_EQ(t->InputFormat(), r.rtf ? ifRTF : ifText);
        EXPECT_EQ(t->OutputFormat(), r.rtf ? ofRTF : ofText);
        if (Edit->SpinControl() != nullptr) {
            EXPECT_EQ(Edit->SpinControl()->FocusControl(), Edit);
            EXPECT_FALSE(Edit->SpinControl()->ParentCtl3D());
        }
        // At most one of the two glyph buttons exists for a kind, so this picks whichever is there
        // and skips the block for kinds with neither.
        if (TSpeedButton* b = Edit->ButtonGlyphButton() ? Edit->ButtonGlyphButton() : Edit->DropGlyphButton()) {
            EXPECT_EQ(b->NumGlyphs(), 2);
            // The bitmap holds two images side by side, 22 / 2 = 11 pixels each.
            EXPECT_EQ(b->Glyph().Width(), 22);
            EXPECT_EQ(b->Cursor(), crArrow);
        }
    }
}

// The kinds share one text area that is set up anew at each switch and not replaced. Characters 1
// to 3, "ell", are selected before the first switch and must still be selected after each one,
// including the step into the multi-line kind and back.
TEST_F(ButtonEditTest, SwitchingKindsKeepsTheTextAreaItsTextAndSelection)
{
    MakeEdit(etNone);
    TExtRichEdit* text = Edit->TextControl();
    Edit->SetText("hello");
    Edit->SetSelStart(1);
    Edit->SetSelLength(3);
    for (TEditButtonType k : {etButton, etSpin, etMemo, etDropButton, etNone}) {
        Edit->SetEditButtonType(k);
        EXPECT_EQ(Edit->TextControl(), text);
        EXPECT_EQ(Edit->Text(), "hello");
        EXPECT_EQ(Edit->SelStart(), 1);
        EXPECT_EQ(Edit->SelLength(), 3);
    }
}

TEST_F(ButtonEditTest, LeavingRtfResetsTheDefaultAttributesToTheFont)
{
    MakeEdit(etRTF);
    TExtRichEdit* t = Edit->TextControl();
    // Bold italic is put on the defaults while the kind is etRTF, so that a reset to the edit's
    // own font can be told from defaults that were never touched.
    t->DefAttributes().SetStyle(fsBold | fsItalic);
    Edit->SetEditButtonType(etMemo);
    EXPECT_EQ(t->DefAttributes().Style(), Edit->Font().Style());
    EXPECT_EQ(t->DefAttributes().Name(), Edit->Font().Name());
}

// ---- layout ------------------------------------------------------------------------------------

TEST_F(ButtonEditTest, ButtonsSitRightAlignedFullHeightAndTheTextAreaEndsBeforeThem)
{
    for (TEditButtonType k : {etButton, etDropButton, etSpin, etNone}) {
        SCOPED_TRACE(int(k));
        MakeEdit(k, 100, 21);
        // The glyph buttons and the spin button are of different classes, so the conditional needs
        // casts to their common base. For etNone the last branch yields null, which the checks
        // below test for.
        TControl* b = Edit->ButtonGlyphButton() ? static_cast<TControl*>(Edit->ButtonGlyphButton())
                      : Edit->DropGlyphButton() ? static_cast<TControl*>(Edit->DropGlyphButton())
                                                : static_cast<TControl*>(Edit->SpinControl());
        // A button takes 15 pixels at the right edge, leaving 100 - 15 = 85 for the text; without
        // a button the text area uses the full width.
        const int32_t right = b != nullptr ? 85 : 100;
        if (b != nullptr) {
            EXPECT_EQ(b->BoundsRect(), (TRect{85, 0, 100, 21}));
        }
        EXPECT_EQ(Edit->TextControl()->BoundsRect(), (TRect{0, 0, right, 21}));
        // A size change places both again.
        Edit->SetBounds(10, 10, 140, 30);
        Run();
        if (b != nullptr) {
            EXPECT_EQ(b->BoundsRect(), (TRect{125, 0, 140, 30}));
        }
        // The edit became 40 pixels wider and the button kept its 15, so the gain goes to the
        // text: 85 becomes 125, or 100 becomes 140 without a button.
        EXPECT_EQ(Edit->TextControl()->BoundsRect(), (TRect{0, 0, right + 40, 30}));
        // The next pass places its edit at the same spot, so this one has to go first.
        Edit->Free();
    }
}

TEST_F(ButtonEditTest, IndentsMoveTheTextAreaWhichKeepsAtLeastOneLine)
{
    MakeEdit(etButton, 100, 20);
    Edit->SetTopIndent(10);
    // The text area may reach below the edit: it needs 30 pixels from the top while the edit is
    // only 20 high, and the larger value wins.
    EXPECT_EQ(Edit->TextControl()->BoundsRect(), (TRect{0, 10, 85, 30}));  // 16 + 10 + 4
    Edit->SetLeftIndent(5);
    EXPECT_EQ(Edit->TextControl()->BoundsRect(), (TRect{5, 10, 85, 30}));
    Edit->SetTopIndent(0);
    Edit->SetHeight(40);
    Run();
    // With the top indent gone one line needs 16 + 4 = 20 pixels, less than the height of 40, so
    // the text area now ends at the bottom of the edit. The left indent of 5 stays in force.
    EXPECT_EQ(Edit->TextControl()->BoundsRect(), (TRect{5, 0, 85, 40}));
    // A bigger font lays out again: one line no longer fits 20 - 0 pixels.
    Edit->SetHeight(21);
    Run();
    Edit->Font().SetHeight(-20);
    Run();
    // With a one-pixel border the 20-pixel font gives 27 + 4 = 31, which is more than the edit's
    // 21, so the font change alone must have moved the bottom.
    EXPECT_EQ(Edit->TextControl()->BoundsRect().Bottom, Edit->MinTextHeight() + 4);
}

TEST_F(ButtonEditTest, EnabledReachesTheTextAreaAndTheButtonsAndButtonsMadeLaterFollow)
{
    MakeEdit(etButton);
    Edit->SetEnabled(false);
    EXPECT_FALSE(Edit->TextControl()->Enabled());
    EXPECT_FALSE(Edit->ButtonGlyphButton()->Enabled());
    // The spin button does not exist until this switch, so it can only have its disabled state
    // from the edit, not from the earlier SetEnabled call.
    Edit->SetEditButtonType(etSpin);
    EXPECT_FALSE(Edit->SpinControl()->Enabled());
    Edit->SetEnabled(true);
    EXPECT_TRUE(Edit->TextControl()->Enabled());
    EXPECT_TRUE(Edit->SpinControl()->Enabled());
}

// ---- buttons and keys --------------------------------------------------------------------------

TEST_F(ButtonEditTest, EllipsisButtonClickAndAltEnterRaiseOnButtonClickWithTheirSenders)
{
    MakeEdit(etButton);
    LogEvents();
    Driver.Click(ButtonPoint());
    // A mouse click reports the glyph button as sender, whereas the keyboard shortcut further down
    // reports the edit itself. Handlers that look at the sender see this difference.
    ASSERT_EQ(Log, (std::vector<std::string>{"ButtonClick:button"}));
    EXPECT_TRUE(Edit->TextControl()->Focused());  // the click took the focus into the text
    Log.clear();
    // The key goes to the focused control, so this step relies on the click above having moved the
    // focus into the text.
    Press(VK_RETURN, kmAlt);
    EXPECT_EQ(Log, (std::vector<std::string>{"ButtonClick:edit"}));  // and no OnKeyDown
}

TEST_F(ButtonEditTest, DropButtonClickAndAltDownRaiseOnDropButtonClickThenAltDownReachesOnKeyDown)
{
    MakeEdit(etDropButton);
    LogEvents();
    Driver.Click(ButtonPoint());
    // Unlike the ellipsis button, the drop button reports the edit as sender for a click as well
    // as for the key.
    ASSERT_EQ(Log, (std::vector<std::string>{"DropButtonClick:edit"}));
    EXPECT_TRUE(Edit->TextControl()->Focused());
    Log.clear();
    Press(VK_DOWN, kmAlt);
    // The drop event comes first and the key is then passed on to OnKeyDown, with the text area as
    // sender. Alt+Enter on the ellipsis kind ends with its button event instead.
    EXPECT_EQ(Log, (std::vector<std::string>{"DropButtonClick:edit", "KeyDown:text:" + std::to_string(VK_DOWN)}));
}

// The exact log also shows that OnKeyDown is not raised for plain Up and Down on this kind, since
// any such call would add a "KeyDown" entry.
TEST_F(ButtonEditTest, SpinKeysAndHalvesRaiseUpAndDownWithoutReachingTheText)
{
    MakeEdit(etSpin);
    LogEvents();
    Edit->SetText("abc");
    Focus();
    Edit->SetSelStart(1);
    Press(VK_UP);
    Press(VK_DOWN);
    EXPECT_EQ(Log, (std::vector<std::string>{"UpClick:edit", "DownClick:edit"}));
    EXPECT_EQ(Edit->SelStart(), 1);  // the text area never saw them
    Log.clear();
    TSpinButton* spin = Edit->SpinControl();
    // The point lies 3 pixels below the top, in the upper half; the next click lies 3 pixels above
    // the bottom, in the lower half. The x of 7 is the middle of the 15-pixel button.
    Driver.Click(At(spin, 7, 3));
    Driver.Click(At(spin, 7, spin->Height() - 3));
    EXPECT_EQ(Log, (std::vector<std::string>{"UpClick:edit", "DownClick:edit"}));
    EXPECT_TRUE(Edit->TextControl()->Focused());
}

// Two locks are compared. ReadOnly stops typing as well as the buttons and their keys; switching
// off EditorEnabled locks the text but leaves the button events working.
TEST_F(ButtonEditTest, ReadOnlyIgnoresButtonsAndTheirKeysWhileEditorDisabledOnlyStopsTyping)
{
    struct Row {
        TEditButtonType kind;
        uint16_t key;
        TKeyModifier mods;
    };
    const Row rows[] = {{etButton, VK_RETURN, kmAlt}, {etDropButton, VK_DOWN, kmAlt}, {etSpin, VK_UP, kmNone}};
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.kind));
        MakeEdit(r.kind);
        Edit->SetText("x");
        LogEvents();
        // Some keys in the table also reach OnKeyDown, as Alt+Down does, and their entries would
        // upset the counts below, so only the button events are recorded.
        Edit->OnKeyDown = nullptr;
        Focus();
        Edit->SetReadOnly(true);
        EXPECT_TRUE(Edit->TextControl()->ReadOnly());
        Press(r.key, r.mods);
        Driver.Click(ButtonPoint());
        EXPECT_TRUE(Log.empty());
        // Editor disabled but not read-only: the text is locked, the buttons work.
        Edit->SetReadOnly(false);
        Edit->SetEditorEnabled(false);
        // The inner text area is read-only when either lock is set: ReadOnly has just been
        // cleared, yet it stays locked because the editor is disabled.
        EXPECT_TRUE(Edit->TextControl()->ReadOnly());
        Focus();
        Edit->SetSelStart(1);
        Driver.TypeText("yz");
        Run();
        EXPECT_EQ(Edit->Text(), "x");
        Press(r.key, r.mods);
        Driver.Click(ButtonPoint());
        // One entry comes from the key and one from the click.
        EXPECT_EQ(Log.size(), 2u);
        Edit->SetEditorEnabled(true);
        EXPECT_FALSE(Edit->TextControl()->ReadOnly());
        // The next pass begins by expecting an empty log, and the log outlives the edit.
        Log.clear();
        Edit->Free();
    }
}

TEST_F(ButtonEditTest, EnterIsKeptFromASingleLineTextButStillSeenByOnKeyDown)
{
    MakeEdit(etNone);
    LogEvents();
    Edit->SetText("ab");
    Focus();
    Edit->SetSelStart(1);
    Press(VK_RETURN);
    EXPECT_EQ(Edit->Text(), "ab");
    // OnKeyDown sees the Enter even though the text does not change, so the key is held back after
    // the event and not before it.
    EXPECT_EQ(Log, (std::vector<std::string>{"KeyDown:text:" + std::to_string(VK_RETURN)}));
    // A multi-line kind takes it.
    Edit->SetEditButtonType(etMemo);
    Edit->SetSelStart(1);
    Press(VK_RETURN);
    // The caret stood between "a" and "b", so the break lands there and is stored as a carriage
    // return and line feed.
    EXPECT_EQ(Edit->Text(), "a\r\nb");
}

TEST_F(ButtonEditTest, AKeyZeroedByOnKeyDownStillReachesTheText)
{
    MakeEdit(etNone);
    Edit->SetText("abc");
    Focus();
    Edit->SetSelStart(2);
    Edit->OnKeyDown = [](TObject*, uint16_t& k, TShiftState) { k = 0; };
    Press(VK_LEFT);
    // The caret moves from 2 to 1, so the zero written by the handler does not hold the key back.
    // Code that expects the usual rule, where zeroing the key swallows it, will not get that here.
    EXPECT_EQ(Edit->SelStart(), 1);
}

TEST_F(ButtonEditTest, CtrlTabIsSwallowedAndTabMovesTheFocusOn)
{
    MakeEdit(etNone);
    Focus();
    Press(VK_TAB, kmCtrl);
    // Ctrl+Tab must not move the focus, while the plain Tab that follows does.
    EXPECT_TRUE(Edit->TextControl()->Focused());
    Press(VK_TAB);
    EXPECT_TRUE(Other->Focused());
}

TEST_F(ButtonEditTest, CtrlShiftZRedoesWhatUndoTookBack)
{
    MakeEdit(etNone);
    Focus();
    Driver.TypeText("ab");
    Run();
    Edit->TextControl()->Undo();
    // Any text but "ab" will do, so the test does not depend on how much of the typing one undo
    // step takes back. The redo still has to restore it completely.
    ASSERT_NE(Edit->Text(), "ab");
    Press('Z', kmCtrl | kmShift);
    EXPECT_EQ(Edit->Text(), "ab");
    // The undo runs while the edit is still writable, so there is something to redo; the redo
    // pressed under read-only must then leave the text as it is.
    Edit->TextControl()->Undo();
    Edit->SetReadOnly(true);
    Press('Z', kmCtrl | kmShift);
    EXPECT_NE(Edit->Text(), "ab");
}

// The handler is called directly with a character passed by reference, and zero on return means it
// was dropped. Carriage return depends on the kind: etNone drops it and etMemo lets it through,
// but line feed is dropped for both.
TEST_F(ButtonEditTest, KeyPressDropsLineFeedsAlwaysAndEnterWhenSingleLine)
{
    MakeEdit(etNone);
    std::vector<int> seen;
    TObject* sender = nullptr;
    Edit->OnKeyPress = [&](TObject*s, char32_t& k) {
        sender = s;
        seen.push_back(k);
    };
    struct Row {
        TEditButtonType kind;
        char in;
        char out;
    };
    const Row rows[] = {{etNone, '\r', 0}, {etNone, '\n', 0}, {etNone, 'a', 'a'}, {etMemo, '\r', '\r'}, {etMemo, '\n', 0}};
    for (const Row& r : rows) {
        Edit->SetEditButtonType(r.kind);
        char32_t k = r.in;
        Edit->TextKeyPress(Edit->TextControl(), k);
        EXPECT_EQ(k, r.out) << int(r.kind) << " " << int(r.in);
    }
    EXPECT_EQ(sender, Edit->TextControl());
    // Dropped characters still raise OnKeyPress, but the handler already receives zero in their
    // place: the filter runs before the event.
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 'a', '\r', 0}));
}

TEST_F(ButtonEditTest, RtfFormattingKeysToggleStylesAndNeedAWritableRtfKind)
{
    MakeEdit(etRTF, 200, 60);
    Focus();
    Driver.TypeText("abcd");
    Run();
    TExtRichEdit* t = Edit->TextControl();
    // "ab" bold, then "abcd" selected: mixed, so Ctrl+B makes it all bold; again removes it.
    t->SetSelStart(0);
    t->SetSelLength(2);
    Press('B', kmCtrl);
    t->SelectAll();
    // With "ab" bold and "cd" not, the bold bit is missing from the consistent attributes. That is
    // what makes the next Ctrl+B set the style for the whole selection and not clear it.
    ASSERT_EQ(t->SelAttributes().ConsistentAttributes() & caBold, 0);
    Press('B', kmCtrl);
    EXPECT_NE(t->SelAttributes().ConsistentAttributes() & caBold, 0);
    EXPECT_EQ(t->SelAttributes().Style(), fsBold);
    Press('B', kmCtrl);
    EXPECT_EQ(t->SelAttributes().Style(), 0);
    struct Row {
        uint16_t key;
        TFontStyles style;
    };
    // Each key is pressed twice, so the selection is back to style 0 before the next one and the
    // final read-only check can expect 0 as well.
    for (Row r : {Row{'T', fsItalic}, Row{'L', fsUnderline}, Row{'S', fsStrikeOut}}) {
        Press(r.key, kmCtrl);
        EXPECT_EQ(t->SelAttributes().Style(), r.style) << r.key;
        Press(r.key, kmCtrl);
        EXPECT_EQ(t->SelAttributes().Style(), 0) << r.key;
    }
    Edit->SetReadOnly(true);
    Press('T', kmCtrl);
    EXPECT_EQ(t->SelAttributes().Style(), 0);
    // A plain kind leaves Ctrl+L to the text area; no formatting is kept in plain text.
    Edit->SetReadOnly(false);
    Edit->SetEditButtonType(etMemo);
    EXPECT_EQ(Edit->Text(), "abcd");
}

// The dialog is modal, so its steps run in a callback registered before the key is pressed; the
// lines after Press are reached once the dialog has closed.
TEST_F(ButtonEditTest, CtrlFRunsTheFontDialogAndOkCopiesItsFontIntoTheSelection)
{
    MakeEdit(etRTF, 200, 60);
    Focus();
    Driver.TypeText("abc");
    Run();
    Edit->TextControl()->SelectAll();
    // Set inside the callback, it proves that the dialog really opened. Without it a key that did
    // nothing would skip the checks in the callback unnoticed.
    bool shown = false;
    WhenModal([&](HWND wnd) {
        shown = true;
        auto* dlg = dynamic_cast<TCustomForm*>(TWinControl::FindControl(wnd));
        ASSERT_NE(dlg, nullptr);
        // The controls are found by component name, so renaming them in the dialog breaks this
        // test.
        auto* underline = dynamic_cast<TCheckBox*>(dlg->FindComponent("Underline"));
        ASSERT_NE(underline, nullptr);
        underline->SetChecked(true);
        auto* ok = dynamic_cast<TControl*>(dlg->FindComponent("OK"));
        Driver.Click(At(ok, 5, 5));
    });
    Press('F', kmCtrl);
    EXPECT_TRUE(shown);
    EXPECT_EQ(Edit->TextControl()->SelAttributes().Style(), fsUnderline);
    // Cancel changes nothing.
    WhenModal([&](HWND) { Press(VK_ESCAPE); });
    Press('F', kmCtrl);
    EXPECT_EQ(Edit->TextControl()->SelAttributes().Style(), fsUnderline);
}

// ---- context menu ------------------------------------------------------------------------------

TEST_F(ButtonEditTest, ContextMenuItemsFollowKindSelectionClipboardAndReadOnly)
{
    MakeEdit(etNone, 200, 60);
    // An empty clipboard is needed for Paste to be disabled in the first list; text is put on it
    // further down to enable it.
    Driver.Backend().ClearClipboard();
    // The platform's text for the redo short cut.
    const std::string Redo = "&Redo|" + ShortCutToText(TShortCut(scCtrl | scShift | 'Z')) + "|0";
    Edit->BuildContextMenu();
    // Each entry reads caption, short cut and enabled flag, with "-" for a separator. A new empty
    // edit has nothing to undo, cut, copy, delete or select, so only the separators are enabled.
    const std::vector<std::string> emptyPlain = {
        "&Undo|Ctrl+Z|0", Redo, "-||1", "Cu&t|Ctrl+X|0", "&Copy|Ctrl+C|0",
        "&Paste|Ctrl+V|0", "&Delete|Del|0",        "-||1", "Select &All||0"};
    EXPECT_EQ(Describe(Edit->ContextMenu()->Items()), emptyPlain);

    Focus();
    Driver.TypeText("abc");
    Run();
    Edit->SetSelStart(0);
    Edit->SetSelLength(2);
    SetClipboardText("x");
    Edit->BuildContextMenu();
    // Typing makes Undo available, the two selected characters enable Cut, Copy and Delete, and
    // the clipboard text enables Paste. Redo stays off because nothing has been undone.
    const std::vector<std::string> selected = {
        "&Undo|Ctrl+Z|1", Redo, "-||1", "Cu&t|Ctrl+X|1", "&Copy|Ctrl+C|1",
        "&Paste|Ctrl+V|1", "&Delete|Del|1",        "-||1", "Select &All||1"};
    EXPECT_EQ(Describe(Edit->ContextMenu()->Items()), selected);

    Edit->SetEditButtonType(etRTF);
    Edit->BuildContextMenu();
    const std::vector<std::string> rtf = {
        "&Undo|Ctrl+Z|1",    Redo, "-||1",          "Cu&t|Ctrl+X|1",
        "&Copy|Ctrl+C|1",    "&Paste|Ctrl+V|1",      "Paste Special...||1", "&Delete|Del|1",
        "-||1",              "Select &All||1",       "-||1",          "&Bold|Ctrl+B|1",
        "I&talic|Ctrl+T|1",  "Under&line|Ctrl+L|1",  "&Strike|Ctrl+S|1", "&Font...|Ctrl+F|1",
        "Insert &Object...|Ctrl+O|1"};
    EXPECT_EQ(Describe(Edit->ContextMenu()->Items()), rtf);

    // Not editable: nothing that changes the text, and no formatting part.
    Edit->SetEditorEnabled(false);
    Edit->BuildContextMenu();
    // The kind is still etRTF, yet the list is back to the nine plain items. Copy and Select All
    // stay enabled because they leave the text alone.
    const std::vector<std::string> locked = {
        "&Undo|Ctrl+Z|0", Redo, "-||1", "Cu&t|Ctrl+X|0", "&Copy|Ctrl+C|1",
        "&Paste|Ctrl+V|0", "&Delete|Del|0",        "-||1", "Select &All||1"};
    EXPECT_EQ(Describe(Edit->ContextMenu()->Items()), locked);
}

TEST_F(ButtonEditTest, ContextMenuCommandsCutCopyPasteDeleteUndoAndSelectAll)
{
    MakeEdit(etNone, 200, 40);
    Focus();
    Driver.TypeText("hello");
    Run();
    // The menu is rebuilt before each command so that the item states match the current selection
    // and clipboard. A caption that is not found is a test failure, not a silent no-op.
    auto choose = [this](const std::string& caption) {
        Edit->BuildContextMenu();
        TMenuItem* root = Edit->ContextMenu()->Items();
        for (int32_t i = 0; i < root->Count(); ++i)
            if (root->Items(i)->Caption() == caption) {
                root->Items(i)->Click();
                Run();
                return;
            }
        ADD_FAILURE() << "no item " << caption;
    };
    Edit->SetSelStart(1);
    Edit->SetSelLength(3);
    // The steps build on one another: "ell" is copied and cut from "hello", leaving "ho" with the
    // caret at 1, so pasting restores "hello". Select All then covers 5 characters, Delete empties
    // the text and Undo brings it back.
    choose("&Copy");
    EXPECT_EQ(GetClipboardText(), "ell");
    choose("Cu&t");
    EXPECT_EQ(Edit->Text(), "ho");
    choose("&Paste");
    EXPECT_EQ(Edit->Text(), "hello");
    choose("Select &All");
    EXPECT_EQ(Edit->SelLength(), 5);
    choose("&Delete");
    EXPECT_EQ(Edit->Text(), "");
    choose("&Undo");
    EXPECT_EQ(Edit->Text(), "hello");
    // Commands check again: a menu built while editable does nothing once the text is locked.
    Edit->SelectAllText();
    Edit->BuildContextMenu();
    // Index 3 follows Undo, Redo and a separator; the caption check guards against a changed
    // order.
    TMenuItem* cut = Edit->ContextMenu()->Items()->Items(3);
    ASSERT_EQ(cut->Caption(), "Cu&t");
    Edit->SetReadOnly(true);
    cut->Click();
    EXPECT_EQ(Edit->Text(), "hello");
}

TEST_F(ButtonEditTest, RightClickShowsTheBuiltInMenuUnlessAPopupMenuIsAssigned)
{
    MakeEdit(etButton, 200, 40);
    std::vector<std::string> ups;
    Edit->OnMouseUp = [&](TObject* s, TMouseButton b, TShiftState, int32_t, int32_t) {
        ups.push_back(std::string(s == Edit->TextControl() ? "text" : s == Edit->ButtonGlyphButton() ? "button" : "?") +
                      (b == mbRight ? ":right" : ":left"));
    };
    TPopupMenu* shown = nullptr;
    int count = 0;
    uint32_t nativeFlags = 0;
    // The callback runs while the menu is open and must close it with Escape, otherwise the click
    // that opened it would not return.
    WhenModal([&](HWND) {
        shown = TPopupMenu::ActiveMenu();
        count = shown->Items()->Count();
        const auto& native = Driver.Backend().NativeWindows();
        // The flags stay 0 when the menu has no native window of its own, and the comparison below
        // then fails instead of looking up a missing key.
        if (native.count(shown->MenuWindow()) != 0) nativeFlags = native.at(shown->MenuWindow()).Flags;
        Press(VK_ESCAPE);
    });
    Driver.Click(At(Edit, 20, 10), TMouseButton::Right);
    EXPECT_EQ(shown, Edit->ContextMenu());
    EXPECT_EQ(count, 9);
    EXPECT_EQ(NativeWindowFlagNames(nativeFlags), NativeWindowFlagNames(nwBorderless | nwPopupMenu | nwTopMost | nwSkipTaskbar));
    // On the push button too.
    shown = nullptr;
    WhenModal([&](HWND) {
        shown = TPopupMenu::ActiveMenu();
        Press(VK_ESCAPE);
    });
    Driver.Click(ButtonPoint(), TMouseButton::Right);
    EXPECT_EQ(shown, Edit->ContextMenu());
    // The right-button release still reaches OnMouseUp for both controls, with the control under
    // the pointer as sender, although a menu opens.
    EXPECT_EQ(ups, (std::vector<std::string>{"text:right", "button:right"}));

    auto* own = new TPopupMenu(Form);
    auto* item = new TMenuItem(own);
    item->SetCaption("Mine");
    own->Items()->Add(item);
    Edit->SetPopupMenu(own);
    // The built-in menu still holds items from the earlier clicks. Emptying it here means a count
    // of zero at the end shows that it was not rebuilt.
    Edit->ContextMenu()->Items()->Clear();
    shown = nullptr;
    WhenModal([&](HWND) {
        shown = TPopupMenu::ActiveMenu();
        Press(VK_ESCAPE);
    });
    Driver.Click(At(Edit, 20, 10), TMouseButton::Right);
    EXPECT_EQ(shown, own);
    EXPECT_EQ(Edit->ContextMenu()->Items()->Count(), 0);  // never built
}

TEST_F(ButtonEditTest, AltF10ShowsTheMenuAtAThirdOfTheClientArea)
{
    MakeEdit(etNone, 150, 30);
    Focus();
    TRect menuRect;
    TPopupMenu* shown = nullptr;
    WhenModal([&](HWND wnd) {
        shown = TPopupMenu::ActiveMenu();
        // The position has to be read before Escape closes the menu window.
        menuRect = GetWindowRect(wnd);
        Press(VK_ESCAPE);
    });
    Press(VK_F10, kmAlt);
    EXPECT_EQ(shown, Edit->ContextMenu());
    // A third of the 150 by 30 client area is 50 across and 10 down.
    const TPoint expected = At(Edit, 50, 10);
    EXPECT_EQ(menuRect.Left, expected.X);
    EXPECT_EQ(menuRect.Top, expected.Y);
}

// ---- Text, focus and the own window ------------------------------------------------------------

TEST_F(ButtonEditTest, TextIsPlainForPlainKindsAndRtfSourceForRtf)
{
    MakeEdit(etMemo, 200, 60);
    Edit->SetText("one\r\ntwo");
    EXPECT_EQ(Edit->Text(), "one\r\ntwo");
    EXPECT_EQ(Edit->TextControl()->Lines().Count(), 2);
    Edit->SetEditButtonType(etRTF);
    const std::string rtf = Edit->Text();
    // A reverse search limited to position 0 is a test for the prefix.
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u) << rtf;
    EXPECT_NE(rtf.find("one"), std::string::npos);
    // RTF source in, formatted text out.
    Edit->SetText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs16 a\\b b\\b0 c}");
    EXPECT_EQ(Edit->TextControl()->Document().Text(), "abc");
    // Index 1 is the "b". The spaces after the control words in the source end those words and are
    // not text, which is why the document reads "abc".
    EXPECT_EQ(Edit->TextControl()->Document().FormatAt(1).Style, fsBold);
    Edit->SetText("");
    EXPECT_EQ(Edit->TextControl()->Document().Text(), "");
}

TEST_F(ButtonEditTest, OnChangeComesFromTheTextAreaButNotFromShowingOrHiding)
{
    MakeEdit(etNone);
    std::vector<TObject*> senders;
    Edit->OnChange = [&](TObject* s) { senders.push_back(s); };
    Focus();
    Driver.TypeText("q");
    Run();
    // The sender is the inner text area, not the edit, so a handler shared by several edits cannot
    // compare it with the edit directly.
    ASSERT_EQ(senders, (std::vector<TObject*>{Edit->TextControl()}));
    Edit->SetVisible(false);
    Run();
    Edit->SetVisible(true);
    Run();
    EXPECT_EQ(senders.size(), 1u);
    EXPECT_EQ(Edit->Text(), "q");
    Edit->SetText("r");  // a program's change is a change
    EXPECT_EQ(senders.size(), 2u);
}

TEST_F(ButtonEditTest, FocusEnteringSelectsAllWithAutoSelectButNotWhenClickedInto)
{
    MakeEdit(etNone, 150, 21);
    Edit->SetText("hello");
    // The caret is put at 2 so that a selection from 0 over 5 characters can only come from
    // entering the edit by Tab.
    Edit->SetSelStart(2);
    Other->SetFocus();
    Run();
    Press(VK_TAB);  // the form wraps round to the edit
    ASSERT_TRUE(Edit->TextControl()->Focused());
    EXPECT_EQ(Edit->SelStart(), 0);
    EXPECT_EQ(Edit->SelLength(), 5);

    Other->SetFocus();
    Run();
    Edit->SetAutoSelect(false);
    Edit->SetSelStart(2);
    Press(VK_TAB);
    EXPECT_EQ(Edit->SelLength(), 0);

    Other->SetFocus();
    Run();
    Edit->SetAutoSelect(true);
    // The click lands near the right end of the 150-pixel edit. Auto select is on again, so the
    // empty selection shows that focus gained by mouse leaves the caret to the click.
    Driver.Click(At(Edit, 140, 10));
    ASSERT_TRUE(Edit->TextControl()->Focused());
    EXPECT_EQ(Edit->SelLength(), 0);
}

TEST_F(ButtonEditTest, OwnWindowPassesFocusAndCharactersToTheTextArea)
{
    MakeEdit(etNone);
    EXPECT_TRUE(Edit->IsOwnWindow(Edit->Handle()));
    EXPECT_TRUE(Edit->IsOwnWindow(Edit->TextControl()->Handle()));
    EXPECT_FALSE(Edit->IsOwnWindow(Other->Handle()));
    EXPECT_EQ(SendMessage(Edit->Handle(), WM_GETDLGCODE, 0, 0), 137);
    // This is the Windows call on the edit's own handle, not the control's method; the edit has to
    // hand the focus on to its text area.
    SetFocus(Edit->Handle());
    Run();
    EXPECT_TRUE(Edit->TextControl()->Focused());
    // Posted on, so it arrives only once the loop runs.
    SendMessage(Edit->Handle(), WM_CHAR, 'k', 0);
    EXPECT_EQ(Edit->Text(), "");
    Run();
    EXPECT_EQ(Edit->Text(), "k");
}

// ---- looks -------------------------------------------------------------------------------------

TEST_F(ButtonEditTest, ButtonGlyphsShowTheirNormalAndDisabledImages)
{
    struct Row {
        TEditButtonType kind;
        int ink;  // black pixels of the normal image
    };
    for (Row r : {Row{etButton, 12}, Row{etDropButton, 26}}) {
        SCOPED_TRACE(int(r.kind));
        MakeEdit(r.kind, 100, 21);
        // The button spans 85 to 100 across and 0 to 21 down. Leaving out 2 pixels on each side
        // keeps its frame out of the count and leaves 11 pixels, the width of one glyph image.
        const TRect inside{87, 2, 98, 19};
        EXPECT_EQ(Count(Edit, inside, clBlack), r.ink);
        EXPECT_EQ(Count(Edit, inside, TColor(0x808080)), 0);
        Edit->SetEnabled(false);
        Run();
        EXPECT_EQ(Count(Edit, inside, clBlack), 0);
        // The disabled image has the same number of grey pixels as the normal one has black, so
        // one count serves both states.
        EXPECT_EQ(Count(Edit, inside, TColor(0x808080)), r.ink);
        Edit->Free();
    }
}

TEST_F(ButtonEditTest, SpinButtonShowsItsArrows)
{
    MakeEdit(etSpin, 100, 21);
    TSpinButton* spin = Edit->SpinControl();
    // The two areas lie in the upper and lower half of the 21-pixel button, clear of its edges and
    // middle, so each arrow is checked by itself.
    EXPECT_GT(Count(spin, TRect{2, 2, 13, 9}, clBlack), 0);
    EXPECT_GT(Count(spin, TRect{2, 12, 13, 19}, clBlack), 0);
}

TEST_F(ButtonEditTest, ScreenshotOfTheKinds)
{
    // The test only writes a picture to look at and compares nothing, so it is skipped unless a
    // target directory is given.
    const char* dir = std::getenv("TDG_SCREENSHOT_DIR");
    if (dir == nullptr) GTEST_SKIP() << "TDG_SCREENSHOT_DIR not set";
    const TEditButtonType kinds[] = {etNone, etButton, etSpin, etDropButton, etComboBox, etMemo, etRTF};
    int32_t y = 8;
    for (TEditButtonType k : kinds) {
        // The comparison relies on the multi-line kinds standing at the end of the enumeration; a
        // kind added after them would get the 40-pixel height too.
        auto* e = Make<TButtonEdit>(10, y, 180, k >= etMemo ? 40 : 21);
        e->SetEditButtonType(k);
        e->SetText(k == etRTF ? "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs16 rich \\b bold\\b0 text}"
                              : "kind " + std::to_string(int(k)));
        y += e->Height() + 6;
    }
    // The disabled edit starts at x 200, clear of the column that ends at 10 + 180 = 190.
    auto* off = Make<TButtonEdit>(200, 8, 180, 21);
    off->SetEditButtonType(etButton);
    off->SetText("disabled");
    off->SetEnabled(false);
    Run();
    Driver.SavePNG(Form->Handle(), std::string(dir) + "/button_edit_kinds.png");
}

}  // namespace
