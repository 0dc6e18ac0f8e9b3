// The single-line edit through the headless driver: keys, mouse, clipboard, limits and looks.
#include <gtest/gtest.h>

#include <vector>

#include "platform/widgets/Edit.h"
#include "tests/platform/widgets/EditsFixture.h"

namespace {

// One user action: a key with modifiers, or typed text when Type is set.
struct TStep {
    uint16_t Key = 0;
    TKeyModifier Mods = kmNone;
    // Run tests this pointer and not Key, so a step with Type set is typed whatever Key holds.
    const char* Type = nullptr;
};
TStep K(uint16_t key, TKeyModifier m = kmNone) { return {key, m, nullptr}; }
TStep T(const char* text) { return {0, kmNone, text}; }

// The limit and the start text are put into the field first, then the steps run, then the text and
// the selection are compared.
struct TKeyCase {
    const char* Name;
    const char* Start;
    // Counted in characters, with 0 for no limit: "type at caret" runs with 0 and grows from
    // nothing to four characters.
    int32_t MaxLength;
    std::vector<TStep> Steps;
    const char* Text;
    // The lower end of the selection, whichever way it was made: "shift home from end" moves the
    // caret from 5 to 0 and expects start 0, length 5.
    int32_t SelStart;
    int32_t SelLength;
};

// Puts one focused edit in front of each test and counts its change events. GoogleTest builds a
// new fixture object for every TEST_F, so text, limits and the counter never carry over between
// tests, only between the cases of a table inside one test.
class EditTest : public EditsTest {
protected:
    TEdit* Edit = nullptr;
    // Counts SetText by the program as well as typing, so a test has to allow for its own setup or
    // reset this to 0 after it.
    int Changes = 0;

    void SetUp() override
    {
        EditsTest::SetUp();
        Edit = Make<TEdit>(10, 10, 121, 21);
        Edit->OnChange = [this](TObject*) { ++Changes; };
        // Keys go to the focused control, so the focus is set here and pending work is finished
        // before the first step is played.
        Edit->SetFocus();
        Driver.RunUntilIdle();
    }
    // Plays the steps strictly in order, so each one acts on the caret and selection left by the
    // one before.
    void Run(const std::vector<TStep>& steps)
    {
        for (const TStep& s : steps) {
            if (s.Type != nullptr)
                Driver.TypeText(s.Type);
            else
                Press(s.Key, s.Mods);
        }
    }
};

TEST_F(EditTest, KeySequencesEditTextAndSelection)
{
    // The first row, traced: "abc" leaves the caret at 3, Left moves it to 2, "X" goes in there
    // and gives "abXc" with the caret at 3.
    const TKeyCase cases[] = {
        {"type at caret", "", 0, {T("abc"), K(VK_LEFT), T("X")}, "abXc", 3, 0},
        {"shift left selects, typing replaces", "hello", 0, {K(VK_END), K(VK_LEFT, kmShift), K(VK_LEFT, kmShift), T("p")}, "help", 4, 0},
        {"shift end from home", "hello", 0, {K(VK_HOME), K(VK_RIGHT), K(VK_END, kmShift)}, "hello", 1, 4},
        {"shift home from end", "hello", 0, {K(VK_END), K(VK_HOME, kmShift)}, "hello", 0, 5},
        {"backspace before caret", "abc", 0, {K(VK_END), K(VK_BACK)}, "ab", 2, 0},
        {"backspace at start does nothing", "abc", 0, {K(VK_HOME), K(VK_BACK)}, "abc", 0, 0},
        {"delete after caret", "abc", 0, {K(VK_HOME), K(VK_DELETE)}, "bc", 0, 0},
        {"delete at end does nothing", "abc", 0, {K(VK_END), K(VK_DELETE)}, "abc", 3, 0},
        {"delete removes the selection only", "abcdef", 0, {K(VK_HOME), K(VK_RIGHT), K(VK_RIGHT, kmShift), K(VK_RIGHT, kmShift), K(VK_DELETE)}, "adef", 1, 0},
        {"left collapses a selection to its start", "abcdef", 0, {K('A', kmCtrl), K(VK_LEFT)}, "abcdef", 0, 0},
        {"right collapses a selection to its end", "abcdef", 0, {K(VK_HOME), K(VK_END, kmShift), K(VK_RIGHT)}, "abcdef", 6, 0},
        {"select all and type", "abcdef", 0, {K('A', kmCtrl), T("x")}, "x", 1, 0},
        {"ctrl left goes by word", "one two", 0, {K(VK_END), K(VK_LEFT, kmCtrl)}, "one two", 4, 0},
        {"ctrl shift left selects a word", "one two", 0, {K(VK_END), K(VK_LEFT, kmCtrl | kmShift)}, "one two", 4, 3},
        {"ctrl right skips the blank", "one two", 0, {K(VK_HOME), K(VK_RIGHT, kmCtrl)}, "one two", 4, 0},
        {"max length cuts typing", "abc", 5, {K(VK_END), T("defg")}, "abcde", 5, 0},
        {"max length: typing over a selection fits", "abcde", 5, {K(VK_END), K(VK_LEFT, kmShift), T("xy")}, "abcdx", 5, 0},
        {"control characters type nothing", "ab", 0, {K(VK_END), K(VK_RETURN), K(VK_ESCAPE), K('B', kmCtrl)}, "ab", 2, 0},
        {"shift left at start stays", "ab", 0, {K(VK_HOME), K(VK_LEFT, kmShift)}, "ab", 0, 0},
    };
    for (const TKeyCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // All cases share one edit, so the limit is set again even when it is 0; otherwise the
        // limit of 5 from one row would still hold in the rows after it.
        Edit->SetMaxLength(c.MaxLength);
        // No case relies on where SetText leaves the caret: every row with a start text begins
        // with Home, End or Ctrl+A. Keep to that in new rows.
        Edit->SetText(c.Start);
        Run(c.Steps);
        EXPECT_EQ(Edit->Text(), c.Text);
        EXPECT_EQ(Edit->SelStart(), c.SelStart);
        EXPECT_EQ(Edit->SelLength(), c.SelLength);
    }
}

TEST_F(EditTest, MaxLengthBeepsWhenFull)
{
    Edit->SetMaxLength(2);
    Edit->SetText("ab");
    Press(VK_END);
    // The backend keeps a running total, so the count is taken just before typing and only the
    // refused character is measured.
    int beeps = Driver.Backend().BeepCount();
    Driver.TypeText("c");
    EXPECT_EQ(Edit->Text(), "ab");
    EXPECT_EQ(Driver.Backend().BeepCount(), beeps + 1);
}

TEST_F(EditTest, ChangeFollowsTextChangesOnly)
{
    Edit->SetText("abc");
    EXPECT_EQ(Changes, 1);
    // Home and Shift+End select 0 to 3, Left collapses that to 0, and Backspace at 0 has nothing
    // to remove, so the count stays at 1.
    Run({K(VK_HOME), K(VK_END, kmShift), K(VK_LEFT), K(VK_BACK)});  // moves and a real change
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Edit->Text(), "abc");
    // Backspace gives "ab" (count 2), "z" gives "abz" (count 3), and the caret is then at the end.
    Run({K(VK_END), K(VK_BACK), T("z"), K(VK_DELETE)});
    EXPECT_EQ(Changes, 3);  // Delete at the end changes nothing
    EXPECT_EQ(Edit->Text(), "abz");
}

struct TClipCase {
    const char* Name;
    const char* Start;
    std::vector<TStep> Steps;
    const char* Clipboard;  // what is on the clipboard before the steps (UTF-8), nullptr: empty
    const char* Text;
    // Checked for pastes too, where it shows that pasting leaves the clipboard alone: the field
    // takes only "one" while both lines stay on the clipboard.
    const char* ClipAfter;  // the text expected on the clipboard afterwards
};

TEST_F(EditTest, ClipboardKeys)
{
    const TClipCase cases[] = {
        {"ctrl c copies", "hello", {K(VK_HOME), K(VK_RIGHT, kmShift), K(VK_RIGHT, kmShift), K('C', kmCtrl)}, nullptr, "hello", "he"},
        {"ctrl insert copies", "hello", {K(VK_END), K(VK_LEFT, kmShift), K(VK_INSERT, kmCtrl)}, nullptr, "hello", "o"},
        {"ctrl x cuts", "hello", {K(VK_HOME), K(VK_RIGHT, kmShift), K('X', kmCtrl)}, nullptr, "ello", "h"},
        {"shift delete cuts", "hello", {K(VK_END), K(VK_LEFT, kmShift), K(VK_DELETE, kmShift)}, nullptr, "hell", "o"},
        {"ctrl v pastes at the caret", "ad", {K(VK_HOME), K(VK_RIGHT), K('V', kmCtrl)}, "bc", "abcd", "bc"},
        {"shift insert replaces the selection", "xyz", {K('A', kmCtrl), K(VK_INSERT, kmShift)}, "q", "q", "q"},
        {"utf-8 goes in as it is", "", {K('V', kmCtrl)}, "\xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD", "\xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD", "\xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD"},
        {"only the first line goes in", "", {K('V', kmCtrl)}, "one\r\ntwo", "one", "one\r\ntwo"},
        {"copy without a selection keeps the clipboard", "abc", {K(VK_END), K('C', kmCtrl)}, "keep", "abc", "keep"},
    };
    for (const TClipCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Without this, text left by the previous case could pass for the result of a copy or cut
        // that did nothing.
        Driver.Backend().ClearClipboard();
        if (c.Clipboard != nullptr) Driver.Backend().SetClipboardText(c.Clipboard);
        Edit->SetText(c.Start);
        Run(c.Steps);
        EXPECT_EQ(Edit->Text(), c.Text);
        EXPECT_EQ(GetClipboardText(), c.ClipAfter);
    }
}

TEST_F(EditTest, PasteIsCutToMaxLength)
{
    Edit->SetMaxLength(6);
    Edit->SetText("abc");
    Driver.Backend().SetClipboardText("123456");
    // "abc" leaves room for three more characters under the limit of 6, so "123" of the six goes
    // in and the caret ends at 3 + 3 = 6.
    Run({K(VK_END), K('V', kmCtrl)});
    EXPECT_EQ(Edit->Text(), "abc123");
    EXPECT_EQ(Edit->SelStart(), 6);
}

TEST_F(EditTest, ReadOnlySelectsAndCopiesButNeverChanges)
{
    Edit->SetText("fixed");
    Edit->SetReadOnly(true);
    Driver.Backend().SetClipboardText("new");
    // SetText above has already raised the counter, so it starts again from 0 for the keys alone.
    Changes = 0;
    // Typing, both deletions, both pastes and both cuts are tried. The last Home leaves the caret
    // at 0, so Shift+End selects all five characters, and the refused cuts must leave that
    // selection standing for the copy below.
    Run({K(VK_END), T("x"), K(VK_BACK), K(VK_HOME), K(VK_DELETE), K('V', kmCtrl), K(VK_INSERT, kmShift),
         K(VK_END, kmShift), K('X', kmCtrl), K(VK_DELETE, kmShift)});
    EXPECT_EQ(Edit->Text(), "fixed");
    EXPECT_EQ(Changes, 0);
    EXPECT_EQ(Edit->SelLength(), 5);
    EXPECT_EQ(GetClipboardText(), "new");  // cut refused, so nothing copied either
    Press('C', kmCtrl);
    EXPECT_EQ(GetClipboardText(), "fixed");
}

TEST_F(EditTest, MousePlacesExtendsAndSelectsWords)
{
    // Positions used below: "alpha" is 0 to 5, "beta" 6 to 10, "gamma" 11 to 16, with 16 the end
    // of the text.
    Edit->SetText("alpha beta gamma");
    Driver.RunUntilIdle();
    int32_t y = Edit->Height() / 2;
    // A click just right of a character boundary puts the caret there.
    Click(Edit, Edit->XFromPos(6) + 1, y);
    EXPECT_EQ(Edit->SelStart(), 6);
    EXPECT_EQ(Edit->SelLength(), 0);
    // Shift keeps the anchor at 6 from the click before, so the selection runs from 6 to 10.
    Click(Edit, Edit->XFromPos(10), y, kmShift);
    EXPECT_EQ(Edit->SelStart(), 6);
    EXPECT_EQ(Edit->SelLength(), 4);
    // Drag from the start of "gamma" back into "alpha".
    Driver.MouseDown(At(Edit, Edit->XFromPos(16), y));
    Driver.MouseMove(At(Edit, Edit->XFromPos(2), y));
    Driver.MouseUp(At(Edit, Edit->XFromPos(2), y));
    EXPECT_EQ(Edit->SelStart(), 2);
    // The press anchors at 16 and the move takes the caret to 2, so 14 characters are selected.
    EXPECT_EQ(Edit->SelLength(), 14);
    // SelStart is 2 for a selection made in either direction; only the caret shows that the moving
    // end is the left one.
    EXPECT_EQ(Edit->Editor().Caret(), 2);
    // Moving after the release selects nothing more.
    Driver.MouseMove(At(Edit, Edit->XFromPos(8), y));
    EXPECT_EQ(Edit->SelLength(), 14);
    Driver.Advance(1000);  // no double click with the next press
    Driver.DoubleClick(At(Edit, Edit->XFromPos(8), y));
    EXPECT_EQ(Edit->SelText(), "beta");
}

TEST_F(EditTest, LongTextScrollsToKeepTheCaretVisible)
{
    // Sixty wide letters are far longer than the field, so End has to scroll.
    Edit->SetText(std::string(60, 'W'));
    TRect area = Edit->TextRect();
    Press(VK_END);
    EXPECT_GT(Edit->ScrollOffset(), 0);
    int32_t x = Edit->XFromPos(Edit->SelStart());
    EXPECT_GE(x, area.Left);
    // Strictly less, because a caret at Right would already be drawn outside the text area.
    EXPECT_LT(x, area.Right);
    Press(VK_BACK);  // the text shrinks: its end stays at the right edge
    EXPECT_LT(Edit->XFromPos(Edit->SelStart()), area.Right);
    // If the scroll offset stayed as it was, removing a "W" would leave a gap of that letter's
    // width; at most two pixels are allowed.
    EXPECT_GE(Edit->XFromPos(Edit->SelStart()), area.Right - 2);
    Press(VK_HOME);
    EXPECT_EQ(Edit->ScrollOffset(), 0);
    EXPECT_EQ(Edit->XFromPos(0), area.Left);
}

TEST_F(EditTest, TabIntoAFieldSelectsItsText)
{
    TEdit* second = Make<TEdit>(10, 40, 121, 21);
    second->SetText("second");
    Press(VK_TAB);
    EXPECT_TRUE(second->Focused());
    EXPECT_EQ(second->SelLength(), 6);
    // A click places the caret instead.
    Click(Edit, Edit->Width() - 5, 10);
    EXPECT_TRUE(Edit->Focused());
    EXPECT_EQ(Edit->SelLength(), 0);
}

// ---- looks ------------------------------------------------------------------------------------

TEST_F(EditTest, SunkenFrameAndWindowBackground)
{
    int32_t w = Edit->Width(), h = Edit->Height();
    // The frame is two rings, each one pixel wide. In both, the right and bottom sides own the
    // shared corners: with a width of 121, (119, 0) is still shadow but (120, 0) is highlight. The
    // window colour starts at (2, 2).
    struct { int32_t X, Y; TColor Color; } pixels[] = {
        {0, 0, clBtnShadow}, {w - 2, 0, clBtnShadow}, {0, h - 2, clBtnShadow},
        {w - 1, 0, clBtnHighlight}, {w - 1, h - 1, clBtnHighlight}, {0, h - 1, clBtnHighlight},
        {1, 1, cl3DDkShadow}, {w - 3, 1, cl3DDkShadow},
        {w - 2, h - 2, cl3DLight}, {w - 2, 1, cl3DLight},
        {2, 2, clWindow}, {w - 3, h - 3, clWindow},
    };
    for (const auto& p : pixels) {
        SCOPED_TRACE(std::to_string(p.X) + "," + std::to_string(p.Y));
        // The table holds system colours, which must be resolved to RGB before they can equal a
        // pixel.
        EXPECT_EQ(Pixel(Edit, p.X, p.Y), ColorToRGB(p.Color));
    }
}

TEST_F(EditTest, FocusedSelectionCaretBlinkAndDisabledLook)
{
    Edit->SetText("Select me");
    Run({K(VK_HOME), K(VK_RIGHT, kmShift), K(VK_RIGHT, kmShift), K(VK_RIGHT, kmShift)});
    TRect area = Edit->TextRect();
    // Spans just the three selected letters, so highlight found here belongs to the selection.
    TRect sel = Rect(Edit->XFromPos(0), area.Top, Edit->XFromPos(3), area.Top + 10);
    EXPECT_GT(Count(Edit, sel, ColorToRGB(clHighlight)), 0);
    EXPECT_GT(Count(Edit, sel, ColorToRGB(clHighlightText)), 0);
    // The caret inverts a column after the selection (window white becomes black).
    Press(VK_END);
    int32_t cx = Edit->XFromPos(Edit->SelStart());
    // One pixel wide and eight rows high, behind the last letter, so black here comes from the
    // caret and not from the text.
    TRect caret = Rect(cx, area.Top + 2, cx + 1, area.Top + 10);
    EXPECT_EQ(Count(Edit, caret, clBlack), caret.Height());
    // It blinks on the clock and shows again at once after a key.
    Driver.Advance(TCustomEdit::CaretBlinkTime);
    EXPECT_EQ(Count(Edit, caret, clBlack), 0);
    Driver.Advance(TCustomEdit::CaretBlinkTime);
    EXPECT_EQ(Count(Edit, caret, clBlack), caret.Height());
    // The third interval turns the caret off again; only from that state does the key press show
    // that a key brings it back. End does not move the caret, so the same rectangle still fits.
    Driver.Advance(TCustomEdit::CaretBlinkTime);
    Press(VK_END);
    EXPECT_EQ(Count(Edit, caret, clBlack), caret.Height());
    // Without the focus: no caret, no selection shown.
    Press(VK_HOME);
    // Everything is selected before the focus leaves, so that finding no highlight afterwards
    // means it was hidden and not that there was none to show.
    Press(VK_END, kmShift);
    TEdit* other = Make<TEdit>(10, 40, 121, 21);
    other->SetFocus();
    Driver.RunUntilIdle();
    EXPECT_EQ(Count(Edit, Edit->TextRect(), ColorToRGB(clHighlight)), 0);
    EXPECT_EQ(Count(Edit, caret, clBlack), 0);
    // Disabled: button-face background, grey text with its white emboss, no black text.
    Edit->SetEnabled(false);
    Driver.RunUntilIdle();
    TRect text = Edit->TextRect();
    // The top right pixel of the text area lies clear of the short text, so it shows the bare
    // background.
    EXPECT_EQ(Pixel(Edit, text.Right - 1, text.Top), ColorToRGB(clBtnFace));
    EXPECT_GT(Count(Edit, text, ColorToRGB(clGrayText)), 0);
    EXPECT_GT(Count(Edit, text, ColorToRGB(clBtnHighlight)), 0);
    EXPECT_EQ(Count(Edit, text, clBlack), 0);
}

}  // namespace
