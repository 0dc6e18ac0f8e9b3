// The rich text field through the headless driver: keys, mouse, wrap, scrolling, clipboard,
// undo, attributes, streams, limits, the change relay, dialogs and looks.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/controls/Accessible.h"
#include "platform/core/Utf8.h"
#include "platform/widgets/StdCtrls.h"
#include "richtext/ExtRichEdit.h"
#include "tests/platform/widgets/EditsFixture.h"

namespace {

// Drives one rich text field inside a form and checks what comes back: text, selection, formats,
// change counts, streams, geometry and painted pixels. The fixture gives a test its own focused
// field of 200 by 100 pixels; the test acts through the driver's keys and mouse or through the
// field's setters. Positions are byte offsets into the document, where a line break counts one,
// although Text() and SelText() report it as CR LF. The derived right-to-left fixture adds a pixel
// map, so that two paintings of the same text can be compared.
class RichEditTest : public EditsTest {
protected:
    TRichEdit* Rich = nullptr;
    // Counts text and format changes alike, whether they come from keys or from the program;
    // moving the selection adds nothing. SetText itself raises it, so tests that prepare content
    // first keep the value from before the step they check.
    int Changes = 0;

    void SetUp() override
    {
        // The form and the driver come from the base fixture, so its set-up has to run before the
        // lines below use them.
        EditsTest::SetUp();
        Form->SetBounds(100, 100, 420, 300);
        Rich = Make<TRichEdit>(10, 10, 200, 100);
        Rich->OnChange = [this](TObject*) { ++Changes; };
        Rich->SetFocus();
        Driver.RunUntilIdle();
    }
    // Clicks at a character's place (its left half).
    void ClickAt(int32_t pos, TKeyModifier m = kmNone)
    {
        // The place is the character's left edge at the top of its row. One pixel to the right
        // stays in the left half, so the hit rounds to pos and not to pos + 1; three pixels down
        // is inside the row. This holds for left-to-right text only, and the right-to-left test
        // therefore clicks at the bare X.
        TPoint p = Rich->PointFromPos(pos);
        Click(Rich, p.X + 1, p.Y + 3, m);
    }
    std::string Save(TOutputFormat f)
    {
        // The format stays set on the field after the call. The result is the stream's raw bytes,
        // so comparisons see line ends and UTF-8 exactly as they were written.
        Rich->SetOutputFormat(f);
        TMemoryStream s;
        Rich->Lines().SaveToStream(s);
        return std::string(s.Bytes().begin(), s.Bytes().end());
    }
    void Load(TInputFormat f, const std::string& data)
    {
        Rich->SetInputFormat(f);
        TMemoryStream s;
        s.WriteBuffer(data.data(), int64_t(data.size()));
        // Writing leaves the position at the end of the stream; without going back to 0 the load
        // would find nothing to read.
        s.SetPosition(0);
        Rich->Lines().LoadFromStream(s);
    }
};

TEST_F(RichEditTest, TypingAndEnterWithWantReturns)
{
    Driver.TypeText("one\rtwo");
    EXPECT_EQ(Rich->Text(), "one\r\ntwo");
    ASSERT_EQ(Rich->Lines().Count(), 2);
    EXPECT_EQ(Rich->Lines()[1], "two");
    EXPECT_EQ(Rich->SelStart(), 7);  // the break counts one
    // One change for each typed key, Enter included: 3 + 1 + 3.
    EXPECT_EQ(Changes, 7);
}

TEST_F(RichEditTest, EnterWithoutWantReturnsGoesToTheDefaultButton)
{
    auto* ok = Make<TButton>(250, 10, 75, 25);
    ok->SetDefault(true);
    int clicks = 0;
    ok->OnClick = [&](TObject*) { ++clicks; };
    // Typing has to start in the field. The "b" that still arrives after the Enter below shows
    // that clicking the default button this way doesn't take the focus away.
    Rich->SetFocus();
    Rich->SetWantReturns(false);
    Driver.TypeText("a\rb");
    EXPECT_EQ(Rich->Text(), "ab");
    EXPECT_EQ(clicks, 1);
    Rich->SetWantReturns(true);
    Driver.TypeText("\r");
    EXPECT_EQ(Rich->Text(), "ab\r\n");
    EXPECT_EQ(clicks, 1);
}

TEST_F(RichEditTest, CaretMovesAcrossLines)
{
    // Without wrap each paragraph is one row, so the expected carets follow from the text alone
    // and not from the font or the width.
    Rich->SetWordWrap(false);
    Rich->SetText("abcdef\nxy\nabcdefgh");  // the same letters line up in any font
    struct TCase {
        const char* Name;
        int32_t From;
        std::vector<std::pair<uint16_t, TKeyModifier>> Keys;
        int32_t Caret;
    };
    // The lines start at 0, 7 and 10 and end at 6, 9 and 18. From 4, Down wants column 4, but "xy"
    // has only two letters, so the caret stops at 9. A second Down still aims at column 4 and
    // lands on 10 + 4 = 14, which proves that the short line didn't overwrite the goal column.
    const TCase cases[] = {
        {"down keeps the column where it can", 4, {{VK_DOWN, kmNone}}, 9},
        {"down, down returns to the goal column", 4, {{VK_DOWN, kmNone}, {VK_DOWN, kmNone}}, 14},
        {"up from the first line goes to the start", 3, {{VK_UP, kmNone}}, 0},
        {"down from the last line goes to the end", 12, {{VK_DOWN, kmNone}}, 18},
        {"home and end are of the line", 8, {{VK_HOME, kmNone}}, 7},
        {"end", 7, {{VK_END, kmNone}}, 9},
        {"right at a line end enters the next line", 6, {{VK_RIGHT, kmNone}}, 7},
        {"ctrl end", 2, {{VK_END, kmCtrl}}, 18},
        {"ctrl home", 15, {{VK_HOME, kmCtrl}}, 0},
        {"page down reaches the end of short text", 1, {{VK_NEXT, kmNone}}, 18},
        {"page up reaches the start", 16, {{VK_PRIOR, kmNone}}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Rich->SetSelStart(c.From);
        for (auto [k, m] : c.Keys) Press(k, m);
        EXPECT_EQ(Rich->SelStart(), c.Caret);
        EXPECT_EQ(Rich->SelLength(), 0);
    }
}

TEST_F(RichEditTest, SelectionByShiftKeysAndMouse)
{
    Rich->SetWordWrap(false);
    // The lines start at 0, 11 and 23 and the text ends at 28. From 2, Shift+Down reaches column 2
    // of the next line, 13, and Shift+Right reaches 14, so the selection takes in the first break
    // and "abc".
    Rich->SetText("abcdefghij\nabcdefghijk\nabcde");
    Rich->SetSelStart(2);
    Press(VK_DOWN, kmShift);
    Press(VK_RIGHT, kmShift);
    EXPECT_EQ(Rich->SelStart(), 2);
    EXPECT_EQ(Rich->SelText(), "cdefghij\r\nabc");
    Press(VK_END, kmShift | kmCtrl);
    // The anchor is still at 2 after three extending keys. The end is 10 + 1 + 11 + 1 + 5 = 28,
    // with each break counted once, although SelText() spells it with two characters.
    EXPECT_EQ(Rich->SelLength(), 28 - 2);
    // Mouse: press on one line, drag to another.
    TPoint a = Rich->PointFromPos(13), b = Rich->PointFromPos(24);
    Driver.MouseDown(At(Rich, a.X + 1, a.Y + 3));
    Driver.MouseMove(At(Rich, b.X + 1, b.Y + 3));
    Driver.MouseUp(At(Rich, b.X + 1, b.Y + 3));
    EXPECT_EQ(Rich->SelStart(), 13);
    EXPECT_EQ(Rich->SelText(), "cdefghijk\r\na");
    // Shift+click extends from the anchor.
    ClickAt(2, kmShift);
    EXPECT_EQ(Rich->SelStart(), 2);
    // The anchor is where the mouse was pressed, 13, and not the old start of the keyboard
    // selection. Clicking at 2 turns the selection over to the left of it: 13 - 2 = 11.
    EXPECT_EQ(Rich->SelLength(), 11);
}

TEST_F(RichEditTest, WordWrapBreaksAtBlanksWithinTheWidth)
{
    const std::string words = "alpha beta gamma delta epsilon zeta eta theta iota kappa";
    Rich->SetText(words);
    int32_t wrapped = Rich->RowCount();
    EXPECT_GT(wrapped, 1);
    // Every row's text fits the width, and rows start after a blank.
    TRect area = Rich->TextRect();
    // The end position is included, as the caret can stand there too; it has no character of its
    // own, hence the bounds test before words is indexed.
    for (int32_t pos = 0; pos <= int32_t(words.size()); ++pos) {
        TPoint p = Rich->PointFromPos(pos);
        // Blanks are exempt from the width check, because the blank at which a row breaks may
        // stand beyond the right edge.
        if (pos < int32_t(words.size()) && words[size_t(pos)] != ' ') {
            EXPECT_LE(p.X, area.Right) << pos;
        }
        // A place at the left edge marks the start of a row. Position 0 is left out, since it has
        // no character before it to look at.
        if (pos > 0 && p.X == area.Left) {
            EXPECT_EQ(words[size_t(pos - 1)], ' ') << pos;
        }
    }
    // Down goes to the next row of the same paragraph.
    Rich->SetSelStart(0);
    Press(VK_DOWN);
    EXPECT_GT(Rich->SelStart(), 0);
    EXPECT_GT(Rich->PointFromPos(Rich->SelStart()).Y, Rich->PointFromPos(0).Y);
    // Without wrap: one row; a narrower field wraps into more rows.
    Rich->SetWordWrap(false);
    EXPECT_EQ(Rich->RowCount(), 1);
    Rich->SetWordWrap(true);
    Rich->SetWidth(120);
    Driver.RunUntilIdle();
    EXPECT_GT(Rich->RowCount(), wrapped);
}

TEST_F(RichEditTest, ScrollBarFollowsTheCaret)
{
    Rich->SetScrollBars(ssVertical);
    ASSERT_NE(Rich->VertScrollBar(), nullptr);
    EXPECT_TRUE(Rich->VertScrollBar()->Visible());
    // Each round ends with Enter, so the caret finishes on an empty 31st line, far more rows than
    // 100 pixels can show.
    for (int i = 0; i < 30; ++i) Driver.TypeText("line " + std::to_string(i) + "\r");
    TScrollBar* bar = Rich->VertScrollBar();
    EXPECT_GT(Rich->ScrollTop(), 0);
    EXPECT_EQ(bar->Position(), Rich->ScrollTop());
    // The caret's row is inside the text area.
    TPoint caret = Rich->PointFromPos(Rich->SelStart());
    TRect area = Rich->TextRect();
    EXPECT_GE(caret.Y, area.Top);
    EXPECT_LT(caret.Y, area.Bottom);
    // Back to the top: the view follows.
    Press(VK_HOME, kmCtrl);
    EXPECT_EQ(Rich->ScrollTop(), 0);
    EXPECT_EQ(bar->Position(), 0);
    // The bar scrolls the view without moving the caret.
    TRect down = bar->PartRect(TScrollBar::spLineDown);
    // The button's rectangle is in the bar's own coordinates while the driver clicks on the
    // screen, hence the conversion. Three pixels in from the corner keeps the click inside the
    // button.
    Driver.Click(bar->ClientToScreen(TPoint{down.Left + 3, down.Top + 3}));
    EXPECT_GT(Rich->ScrollTop(), 0);
    EXPECT_EQ(Rich->SelStart(), 0);
    // The text is narrower by the bar.
    EXPECT_LE(Rich->TextRect().Right, bar->Left());
}

TEST_F(RichEditTest, CutCopyPasteKeepFormatsWithinTheProgram)
{
    Rich->SetText("hello world");
    Rich->SetSelStart(0);
    Rich->SetSelLength(5);
    Rich->SelAttributes().SetStyle(fsBold);
    Press('C', kmCtrl);
    EXPECT_EQ(GetClipboardText(), "hello");
    Press(VK_END, kmCtrl);
    Press('V', kmCtrl);
    EXPECT_EQ(Rich->Text(), "hello worldhello");
    // The pasted word takes up 11 to 16, so 13 lies within it, and bold there can only have come
    // along with the clipboard's content.
    Rich->SetSelStart(13);
    EXPECT_EQ(Rich->SelAttributes().Style(), fsBold);
    // Cut removes and puts on the clipboard; foreign text pastes in the typing format.
    Rich->SetSelStart(5);
    Rich->SetSelLength(6);
    Press('X', kmCtrl);
    EXPECT_EQ(GetClipboardText(), " world");
    EXPECT_EQ(Rich->Text(), "hellohello");
    SetClipboardText("A\r\nB");
    // The cut left the caret at 5, between the two words, so the foreign text lands there. Its CR
    // LF becomes a single break, which gives two lines.
    Press(VK_INSERT, kmShift);
    EXPECT_EQ(Rich->Text(), "helloA\r\nBhello");
    EXPECT_EQ(Rich->Lines().Count(), 2);
}

TEST_F(RichEditTest, UndoRedoByKeysAndQueries)
{
    EXPECT_FALSE(Rich->CanUndo());
    // Three undo steps arise here: the typed "abc", the colour and the Backspace. Selecting and
    // pressing End add none, so three presses of Ctrl+Z in all would empty the field.
    Driver.TypeText("abc");
    Rich->SelectAll();
    Rich->SelAttributes().SetColor(clRed);
    Press(VK_END);
    Press(VK_BACK);
    EXPECT_EQ(Rich->Text(), "ab");
    ASSERT_TRUE(Rich->CanUndo());
    Press('Z', kmCtrl);
    EXPECT_EQ(Rich->Text(), "abc");
    Press('Z', kmCtrl);  // the colour change
    // The caret is placed explicitly after the undo, so that the colour is read inside the text
    // whatever selection the undo brought back. The check on CanRedo below also shows that moving
    // the caret doesn't discard the redo steps.
    Rich->SetSelStart(1);
    EXPECT_EQ(Rich->SelAttributes().Color(), Rich->Font().Color());
    EXPECT_TRUE(Rich->CanRedo());
    Press('Y', kmCtrl);
    Rich->SetSelStart(1);
    EXPECT_EQ(Rich->SelAttributes().Color(), clRed);
    Press('Z', kmCtrl);
    Press('Z', kmCtrl);
    EXPECT_EQ(Rich->Text(), "");
    EXPECT_FALSE(Rich->CanUndo());
}

TEST_F(RichEditTest, SelAttributesOnASelection)
{
    Rich->SetText("abcdef");
    Rich->SetSelStart(0);
    Rich->SetSelLength(3);
    Rich->SelAttributes().SetStyle(fsBold | fsItalic);
    Rich->SetSelStart(0);
    Rich->SetSelLength(6);
    // A flag is set only where the whole selection agrees. "abc" is bold italic and "def" is
    // plain, so the two style flags are missing, while face and colour are the same throughout.
    TConsistentAttributes ca = Rich->SelAttributes().ConsistentAttributes();
    EXPECT_EQ(ca & (caBold | caItalic), 0);
    EXPECT_NE(ca & caFace, 0);
    EXPECT_NE(ca & caColor, 0);
    EXPECT_EQ(Rich->SelAttributes().Style(), fsBold | fsItalic);  // the first character's
    // Copy to a font and from a font.
    TFont font;
    // Only the length changes and the start stays at 0, so the selection is now "ab", which is
    // bold throughout.
    Rich->SetSelLength(2);
    EXPECT_EQ(Rich->SelAttributes().ConsistentAttributes() & caBold, caBold);
    Rich->SelAttributes().AssignTo(font);
    EXPECT_EQ(font.Style(), fsBold | fsItalic);
    EXPECT_EQ(font.Name(), Rich->Font().Name());
    font.SetName("Courier New");
    font.SetSize(14);
    font.SetColor(clBlue);
    font.SetStyle(fsUnderline);
    // The font goes onto 2 to 5, that is "cde". It replaces the style instead of adding to it, and
    // position 3 is checked because "d" had been plain before.
    Rich->SetSelStart(2);
    Rich->SetSelLength(3);
    Rich->SelAttributes().Assign(font);
    Rich->SetSelStart(3);
    Rich->SetSelLength(1);
    EXPECT_EQ(Rich->SelAttributes().Name(), "Courier New");
    EXPECT_EQ(Rich->SelAttributes().Size(), 14);
    EXPECT_EQ(Rich->SelAttributes().Color(), clBlue);
    EXPECT_EQ(Rich->SelAttributes().Style(), fsUnderline);
    Rich->SetSelStart(1);
    // "b" keeps the old format and "c" has the new one, so face, size and colour all disagree over
    // these two characters.
    Rich->SetSelLength(2);
    EXPECT_EQ(Rich->SelAttributes().ConsistentAttributes() & (caFace | caSize | caColor), 0);
    EXPECT_EQ(Changes, 1 + 2);  // SetText, then two attribute changes
}

TEST_F(RichEditTest, DefAttributesFromAFontStyleNewText)
{
    TFont font;
    font.SetName("Courier New");
    font.SetSize(12);
    font.SetStyle(fsItalic);
    font.SetColor(clMaroon);
    // The default format is set while the field is still empty; the line added afterwards takes it
    // without any selection being formatted.
    Rich->DefAttributes().Assign(font);
    EXPECT_EQ(Rich->DefAttributes().Name(), "Courier New");
    Rich->Lines().Add("typed by the program");
    Rich->SetSelStart(3);
    EXPECT_EQ(Rich->SelAttributes().Name(), "Courier New");
    EXPECT_EQ(Rich->SelAttributes().Size(), 12);
    EXPECT_EQ(Rich->SelAttributes().Style(), fsItalic);
    EXPECT_EQ(Rich->SelAttributes().Color(), clMaroon);
    TFont back;
    Rich->DefAttributes().AssignTo(back);
    EXPECT_EQ(back.Size(), 12);
    EXPECT_EQ(back.Color(), clMaroon);
}

TEST_F(RichEditTest, TextAndRtfRoundTripsThroughStreams)
{
    Load(ifText, "first\r\nsecond é\r\n\r\nlast\r\n");
    // The final line end closes "last" and opens no fifth line, whereas the empty line in the
    // middle does count.
    ASSERT_EQ(Rich->Lines().Count(), 4);
    EXPECT_EQ(Rich->Lines()[2], "");
    EXPECT_EQ(Save(ofText), "first\r\nsecond é\r\n\r\nlast\r\n");

    Rich->SetSelStart(6);
    // The first line takes up 0 to 6 with its break, so these seven bytes are "second " with its
    // blank. The two-byte "é" behind them stays plain, and a run boundary thus falls right before
    // it.
    Rich->SetSelLength(7);
    Rich->SelAttributes().SetStyle(fsBold | fsStrikeOut);
    Rich->SelAttributes().SetColor(clRed);
    Rich->SelAttributes().SetSize(16);
    std::string rtf = Save(ofRTF);
    // A copy and not a reference, because Clear and the loads below replace the document's own
    // runs.
    const TFormatRuns runs = Rich->Document().Runs();
    // Emptying the field first makes sure that the text and runs compared below come from the
    // stream and are no leftovers.
    Rich->Clear();
    Load(ifRTF, rtf);
    EXPECT_EQ(Rich->Lines().Text(), "first\r\nsecond é\r\n\r\nlast\r\n");
    EXPECT_EQ(Rich->Document().Runs(), runs);

    // PlainRTF: the same text, one format.
    Rich->SetPlainRTF(true);
    Load(ifRTF, rtf);
    EXPECT_EQ(Rich->Lines().Text(), "first\r\nsecond é\r\n\r\nlast\r\n");
    EXPECT_EQ(Rich->Document().Runs().size(), 1u);
}

TEST_F(RichEditTest, MalformedRtfIsRefusedAndTheContentKept)
{
    Rich->SetText("keep me");
    Rich->SetSelStart(0);
    Rich->SetSelLength(4);
    Rich->SelAttributes().SetStyle(fsBold);
    const TFormatRuns runs = Rich->Document().Runs();
    int before = Changes;
    try {
        // Two groups are opened and one is closed. The load has to fail as a whole: text, runs and
        // change count must be as before, so nothing parsed up to the error may reach the
        // document.
        Load(ifRTF, "{\\rtf1 {\\b unbalanced}");
        ADD_FAILURE() << "accepted";
    } catch (const ERichEditError& e) {
        EXPECT_NE(std::string(e.what()).find("Malformed rich text"), std::string::npos);
    }
    EXPECT_EQ(Rich->Text(), "keep me");
    EXPECT_EQ(Rich->Document().Runs(), runs);
    EXPECT_EQ(Changes, before);
}

TEST_F(RichEditTest, ReadOnlyAndMaxLength)
{
    Rich->SetText("fixed");
    Rich->SetReadOnly(true);
    int before = Changes;
    Rich->SetSelStart(5);
    // A letter, Enter and Backspace each go a different way into the text, and the field has to
    // refuse every one of them.
    Driver.TypeText("x\r\b");
    Press(VK_DELETE);
    Rich->SelectAll();
    Press('X', kmCtrl);  // cuts nothing, copies nothing
    EXPECT_EQ(GetClipboardText(), "");
    Press('C', kmCtrl);
    EXPECT_EQ(GetClipboardText(), "fixed");
    Press('V', kmCtrl);
    EXPECT_EQ(Rich->Text(), "fixed");
    // The paste above would put "fixed" over the selected "fixed", which leaves the same text. The
    // change count is therefore what shows that read-only holds for pasting as well.
    EXPECT_EQ(Changes, before);

    Rich->SetReadOnly(false);
    Rich->SetText("");
    Rich->SetMaxLength(4);
    int beeps = Driver.Backend().BeepCount();
    // "a", "b", the break and "c" use up the four; "d", "e" and "f" are turned away with a beep.
    Driver.TypeText("ab\rcdef");
    EXPECT_EQ(Rich->Text(), "ab\r\nc");  // the break counts one
    EXPECT_GT(Driver.Backend().BeepCount(), beeps);
    SetClipboardText("zzzz");
    Rich->SetSelStart(0);
    Rich->SetSelLength(1);
    // The selected "a" gives its place back, so the full field has room for just one character,
    // and only the first "z" of the four goes in.
    Press('V', kmCtrl);
    EXPECT_EQ(Rich->Text(), "zb\r\nc");
    // The program may set longer text.
    Rich->SetText("much longer than four");
    EXPECT_EQ(Rich->Text(), "much longer than four");
}

// Keys and the mouse step over whole characters, and what goes out as text is UTF-8.
TEST_F(RichEditTest, KeysMouseAndPlainTextWorkOnCharacters)
{
    Load(ifText, "Größe Ωμέγα\r\n日本語 😀\r\n");
    EXPECT_EQ(Rich->Lines()[0], "Größe Ωμέγα");
    EXPECT_EQ(Rich->Lines()[1], "日本語 😀");
    EXPECT_EQ(Save(ofText), "Größe Ωμέγα\r\n日本語 😀\r\n");
    Rich->SetSelStart(0);
    for (int i = 0; i < 3; ++i) Press(VK_RIGHT);
    // "G" and "r" take one byte each and "ö" takes two, so three steps end at 4. Selecting "ß"
    // then reaches 6, and the word step passes "e" and the blank to 8.
    EXPECT_EQ(Rich->SelStart(), 4);  // after "Grö"
    Press(VK_RIGHT, kmShift);
    EXPECT_EQ(Rich->SelText(), "ß");
    Press(VK_RIGHT, kmCtrl);
    EXPECT_EQ(Rich->SelStart(), 8);  // the start of "Ωμέγα"
    Press(VK_END);
    Press(VK_BACK);
    EXPECT_EQ(Rich->Lines()[0], "Größe Ωμέγ");
    Press(VK_DOWN);
    Press(VK_END);
    // One step left passes all four bytes of the emoji, and Delete then removes them together; a
    // step by bytes would leave a broken sequence behind.
    Press(VK_LEFT);
    Press(VK_DELETE);
    EXPECT_EQ(Rich->Lines()[1], "日本語 ");
    Driver.TypeText("Кот😀é");
    EXPECT_EQ(Rich->Lines()[1], "日本語 Кот😀é");
    Press(VK_BACK);
    Press(VK_BACK);
    EXPECT_EQ(Rich->Lines()[1], "日本語 Кот");
    // Every place the mouse can point to is the start of a character.
    const std::string& text = Rich->Document().Text();
    int32_t last = -1;
    for (int32_t x = 0; x < 150; x += 2) {
        const TPoint row = Rich->PointFromPos(0);
        const int32_t pos = Rich->PosFromPoint({x, row.Y + 3});
        EXPECT_EQ(Utf8Boundary(text, size_t(pos)), size_t(pos)) << x;
        // Several neighbouring points can hit the same character, so the position may repeat but
        // must never go back as x grows.
        EXPECT_GE(pos, last);
        last = pos;
    }
    // Characters advance the caret's place one by one.
    int32_t px = -1;
    // The first line starts at offset 0 of the document, so offsets within the line can be used
    // directly as positions in the text.
    for (size_t pos = 0; pos <= Rich->Lines()[0].size(); pos = Utf8Next(text, pos)) {
        const int32_t x = Rich->PointFromPos(int32_t(pos)).X;
        EXPECT_GT(x, px) << pos;
        px = x;
        if (pos == Rich->Lines()[0].size()) break;
    }
}

// A field that changes its own text in the middle of window creation, which is when the relay has
// to keep quiet. The base call comes first, so the change is made after the base class has done
// its part but before creation returns to its caller.
class TCreationChanger : public TExtRichEdit {
public:
    using TExtRichEdit::TExtRichEdit;

protected:
    void CreateWindowHandle(const TCreateParams& Params) override
    {
        TExtRichEdit::CreateWindowHandle(Params);
        SetText("set while the window is made");  // raises OnChange inside creation
    }
};

TEST_F(RichEditTest, ChangeRelayIsSilentWhileTheWindowIsCreated)
{
    auto* ext = new TCreationChanger(Form);
    int relayed = 0;
    ext->SetChangeHandler([&](TObject* s) {
        EXPECT_EQ(s, ext);
        ++relayed;
    });
    ext->SetBounds(10, 150, 200, 60);
    ext->SetParent(Form);
    Driver.RunUntilIdle();
    // Without a window the override would not have run, and a count of zero would prove nothing.
    // The text check that follows confirms that the change did take place.
    ASSERT_TRUE(ext->HandleAllocated());
    EXPECT_EQ(ext->Text(), "set while the window is made");
    EXPECT_EQ(relayed, 0);
    ext->SetFocus();
    Driver.TypeText("x");
    EXPECT_EQ(relayed, 1);
    ext->SetText("program");
    // Changes by the program are relayed as well, so the silence before came from the creation and
    // not from who made the change.
    EXPECT_EQ(relayed, 2);
    // A re-created window is silent too.
    ext->RecreateWnd();
    // Has the window made now, which runs the override and its SetText again; the count is only
    // worth checking after that.
    ext->HandleNeeded();
    EXPECT_EQ(relayed, 2);
}

TEST_F(RichEditTest, BoldAndColouredRunsPaint)
{
    Rich->SetText("trtr trtr");  // letters that bold widens
    Rich->SetSelStart(5);
    Rich->SetSelLength(4);
    Rich->SelAttributes().SetColor(clRed);
    // Drops the selection, since selected text is painted in highlight colours and the red pixels
    // could not be counted.
    Rich->SetSelStart(0);
    Driver.RunUntilIdle();
    TPoint a = Rich->PointFromPos(0), b = Rich->PointFromPos(5), e = Rich->PointFromPos(9);
    TRect plain = Rect(a.X, a.Y, b.X, a.Y + 14), red = Rect(b.X, b.Y, e.X, b.Y + 14);
    EXPECT_GT(Count(Rich, red, clRed), 10);
    EXPECT_EQ(Count(Rich, plain, clRed), 0);
    int thin = Count(Rich, plain, clBlack);
    EXPECT_GT(thin, 10);
    // Bold draws more ink over wider glyphs.
    Rich->SetSelStart(0);
    Rich->SetSelLength(4);
    Rich->SelAttributes().SetStyle(fsBold);
    Rich->SetSelStart(0);
    Driver.RunUntilIdle();
    // Position 5 has moved right with the wider letters. The strip counted next ends at this new
    // place, so it covers the whole bold word and still stops before the red one.
    TPoint bb = Rich->PointFromPos(5);
    EXPECT_GT(bb.X, b.X);
    EXPECT_GT(Count(Rich, Rect(a.X, a.Y, bb.X, a.Y + 14), clBlack), thin);
}

TEST_F(RichEditTest, AccessibleTextReportsEachRunsStyle)
{
    // "é" is two bytes: runs are told in bytes on character boundaries.
    Rich->SetText("a bold\xC3\xA9 red");
    // "b" is at 2 and "é" takes up bytes 6 and 7, so the bold run is 2 to 8. The blank at 8 stays
    // plain, and "red" runs from 9 to the end at 12.
    Rich->SetSelStart(2);
    Rich->SetSelLength(6);
    Rich->SelAttributes().SetStyle(fsBold | fsUnderline);
    Rich->SetSelStart(9);
    Rich->SetSelLength(3);
    Rich->SelAttributes().SetColor(clRed);
    Rich->SelAttributes().SetName("Courier New");
    TAccessibleText* text = Rich->Accessible()->TextView();
    ASSERT_NE(text, nullptr);
    TAccessibleTextStyle base;
    ASSERT_TRUE(text->DefaultStyle(base));
    EXPECT_EQ(base.Family, Rich->DefAttributes().Name());
    EXPECT_FALSE(base.Bold);
    // A null Family stands for the default family, which depends on the field's font and so can't
    // be written into the table.
    struct Case { int32_t Offset, Start, End; bool Bold, Underline; uint8_t Red; const char* Family; };
    const Case cases[] = {
        {0, 0, 2, false, false, 0, nullptr},   // plain "a "
        {2, 2, 8, true, true, 0, nullptr},     // first byte of the bold run
        {7, 2, 8, true, true, 0, nullptr},     // inside the two-byte character
        {8, 8, 9, false, false, 0, nullptr},   // the blank between
        {11, 9, 12, false, false, 255, "Courier New"},
        {12, 12, 12, false, false, 255, "Courier New"},  // the end: typing there goes red
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Offset);
        int32_t start = -1, end = -1;
        TAccessibleTextStyle style;
        ASSERT_TRUE(text->StyleAt(c.Offset, start, end, style));
        EXPECT_EQ(start, c.Start);
        EXPECT_EQ(end, c.End);
        EXPECT_EQ(style.Bold, c.Bold);
        EXPECT_EQ(style.Underline, c.Underline);
        EXPECT_FALSE(style.Italic);
        EXPECT_EQ(style.Red, c.Red);
        EXPECT_EQ(style.Family, c.Family != nullptr ? std::string(c.Family) : base.Family);
        EXPECT_EQ(style.Size, base.Size);
    }
}

TEST_F(RichEditTest, PasteSpecialAndInsertObjectDialogs)
{
    SetClipboardText("from elsewhere");
    EXPECT_TRUE(Rich->CanPaste());
    std::string seen;
    bool richEnabled = true;
    // Set before either dialog opens, because a modal call doesn't return until something closes
    // the dialog. The one handler serves both: it presses "Text" where a "RichText" button exists,
    // and "OK" otherwise.
    Driver.OnModal([&](HWND wnd) {
        auto* f = dynamic_cast<TCustomForm*>(TWinControl::FindControl(wnd));
        ASSERT_NE(f, nullptr);
        seen = static_cast<TControl*>(f->FindComponent("Message"))->Text();
        auto* rich = static_cast<TButton*>(f->FindComponent("RichText"));
        // The flag starts as true, so false can only have been read from the dialog's own button.
        if (rich != nullptr) richEnabled = rich->Enabled();
        auto* pick = static_cast<TControl*>(f->FindComponent(rich != nullptr ? "Text" : "OK"));
        Driver.Click(pick->ClientToScreen(TPoint{5, 5}));
    });
    EXPECT_TRUE(Rich->PasteSpecialDialog());
    EXPECT_EQ(seen, "Paste the clipboard's content as:");
    EXPECT_FALSE(richEnabled);  // plain foreign text has no rich form
    EXPECT_EQ(Rich->Text(), "from elsewhere");

    EXPECT_FALSE(Rich->InsertObjectDialog());
    EXPECT_EQ(seen, "No object types are available");
    EXPECT_EQ(Rich->Text(), "from elsewhere");

    Driver.Backend().ClearClipboard();
    EXPECT_FALSE(Rich->CanPaste());
}

TEST_F(RichEditTest, ScreenshotOfMixedAttributes)
{
    const char* dir = std::getenv("TDG_SCREENSHOT_DIR");
    // Skips before anything is done to the field; the picture is made on request only.
    if (dir == nullptr) GTEST_SKIP() << "TDG_SCREENSHOT_DIR not set";
    Rich->SetBounds(10, 10, 390, 240);
    Rich->SetScrollBars(ssVertical);
    Rich->SetText("Plain text, bold, italic, underlined, struck out, red and large.\n"
                  "A second paragraph wraps at the width of the field when it is long enough to need it.\n"
                  "Selected part.");
    auto style = [&](int32_t s, int32_t n, const std::function<void(TTextAttributes&)>& f) {
        Rich->SetSelStart(s);
        Rich->SetSelLength(n);
        f(Rich->SelAttributes());
    };
    style(12, 4, [](TTextAttributes& a) { a.SetStyle(fsBold); });
    style(18, 6, [](TTextAttributes& a) { a.SetStyle(fsItalic); });
    style(26, 10, [](TTextAttributes& a) { a.SetStyle(fsUnderline); });
    style(38, 10, [](TTextAttributes& a) { a.SetStyle(fsStrikeOut); });
    style(50, 3, [](TTextAttributes& a) { a.SetColor(clRed); });
    style(58, 5, [](TTextAttributes& a) { a.SetSize(16); });
    style(66, 20, [](TTextAttributes& a) { a.SetName("Courier New"); });
    // Formats nothing and comes last on purpose: it leaves "Selected", bytes 151 to 159, as the
    // selection, so that the picture shows the highlight too.
    style(151, 8, [](TTextAttributes&) {});
    EXPECT_EQ(Rich->Document().FormatAt(13).Style, fsBold);
    EXPECT_EQ(Rich->Document().FormatAt(40).Style, fsStrikeOut);
    Driver.RunUntilIdle();
    Driver.SavePNG(Form->Handle(), std::string(dir) + "/richedit_mixed.png");
}

}  // namespace

namespace {

// The rich field (and the grid's in-place editor, which is one) shows an input method's
// composition at the caret, underlined, tells the input method where the caret is, and takes
// the commit as typed text.
TEST_F(RichEditTest, CompositionShowsAtTheCaretAndCommitsAsTypedText)
{
    Rich->SetText("ab");
    Rich->SetSelStart(1);
    Driver.RunUntilIdle();
    const TRect caretBefore = Driver.Backend().TextInputRect();
    // Counts black pixels in the top left corner of the field. The composition isn't part of
    // Text(), so its drawing can only be detected in what is painted.
    const auto ink = [&] {
        int n = 0;
        for (int32_t y = 0; y < 30; ++y)
            for (int32_t x = 0; x < 120; ++x) n += Pixel(Rich, x, y) == clBlack;
        return n;
    };
    const int plain = ink();
    // Two characters of three bytes each, with the composition's own caret after both, at byte 6.
    Driver.Compose("\xE3\x81\x8B\xE3\x82\x93", 6);
    EXPECT_EQ(Rich->Text(), "ab");
    EXPECT_GT(ink(), plain + 30) << "the composition is not drawn";
    EXPECT_GT(Driver.Backend().TextInputRect().Left, caretBefore.Left + 10) << "the candidate window stays behind";
    EXPECT_EQ(Driver.Backend().TextInputRect().Top, caretBefore.Top);
    Driver.Compose("", 0);
    // An exact match and not a limit: the cancelled composition must leave neither letters nor
    // underline, and "b" must be back in its place.
    EXPECT_EQ(ink(), plain) << "cancelled, nothing stays";
    Driver.Compose("\xE3\x81\x8B", 3);
    // The commit is played as the composition ending empty and the final character then arriving
    // as typed text.
    Driver.Compose("", 0);
    Driver.TypeText("\xE6\x84\x9F");
    // The literal is split because the hex escape would otherwise take in the "b". Three bytes
    // went in at 1, so the caret stands at 4.
    EXPECT_EQ(Rich->Text(), "a\xE6\x84\x9F" "b");
    EXPECT_EQ(Rich->SelStart(), 4);
}

}  // namespace

namespace {

// Right-to-left text is ordered over the whole paragraph, across format runs and the
// selection: selecting a letter or making a word bold moves nothing; the caret and mouse hits
// stand where the drawn text is.
class RichEditBidiTest : public RichEditTest {
protected:
    // The text's pixels of the first row: black outside the selection, highlight text inside.
    std::vector<bool> Glyphs()
    {
        // The selection's box has to be complete before a pixel can be judged, hence two passes.
        // With nothing highlighted it stays empty, and black alone counts as text.
        TRect sel;
        for (int32_t y = 2; y < 16; ++y)
            for (int32_t x = 0; x < 190; ++x)
                if (Pixel(Rich, x, y) == ColorToRGB(clHighlight)) UnionRect(sel, sel, Rect(x, y, x + 1, y + 1));
        std::vector<bool> ink;
        for (int32_t y = 2; y < 16; ++y)
            for (int32_t x = 0; x < 190; ++x) {
                // A letter's pixels are highlight text inside the box and black outside it.
                // Choosing the colour by place gives the same map for a letter whether it is
                // selected or not, so maps differ only when a letter has moved.
                const bool in = PtInRect(sel, TPoint{x, y});
                ink.push_back(Pixel(Rich, x, y) == (in ? ColorToRGB(clHighlightText) : clBlack));
            }
        return ink;
    }
};

TEST_F(RichEditBidiTest, ASelectionInsideHebrewMovesNoLetter)
{
    const std::string text = "abc \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D def";  // abc שלום def
    Rich->SetText(text);
    Rich->SetSelStart(0);
    // Without the focus, so that no caret is drawn; the selection stays shown.
    Rich->SetHideSelection(false);
    Make<TRichEdit>(10, 150, 50, 21)->SetFocus();
    Driver.RunUntilIdle();
    const std::vector<bool> plain = Glyphs();
    for (int32_t start : {4, 6, 8, 10}) {  // each Hebrew letter selected alone
        // "abc " takes four bytes and each Hebrew letter two, so the starts are 4, 6, 8 and 10.
        // Selecting a single letter splits the word for painting, and ordering the pieces
        // separately would shift them.
        Rich->SetSelStart(start);
        Rich->SetSelLength(2);
        Driver.RunUntilIdle();
        EXPECT_EQ(Glyphs(), plain) << "letter at byte " << start;
    }
}

TEST_F(RichEditBidiTest, ABoldWordKeepsTheOrderAndCaretsFollowTheDrawnText)
{
    const std::string first = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", second = "\xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D";
    Rich->SetText(first + " " + second);
    Rich->SetSelStart(int32_t(first.size() + 1));
    Rich->SetSelLength(int32_t(second.size()));
    // Bold splits the paragraph into two format runs. Were each run ordered on its own, the second
    // word would end up to the right of the first.
    Rich->SelAttributes().SetStyle(fsBold);
    Rich->SetSelStart(0);
    Driver.RunUntilIdle();
    // Right to left: the first word's start is the rightmost caret, the second word lies left.
    const int32_t start = Rich->PointFromPos(0).X, secondStart = Rich->PointFromPos(int32_t(first.size() + 1)).X,
                  end = Rich->PointFromPos(int32_t(Rich->Text().size())).X;
    EXPECT_GT(start, secondStart);
    EXPECT_GT(secondStart, end);
    // A click lands on the caret stop nearest it, in the drawn order.
    for (int32_t pos : {0, 2, int32_t(first.size() + 1), int32_t(first.size() + 5)}) {
        const TPoint p = Rich->PointFromPos(pos);
        // Clicks exactly on the caret's place, without the extra pixel of ClickAt, as these
        // letters extend to the left of it. The positions are 0, 2, 9 and 13: starts of letters in
        // both words, on either side of the format change.
        Click(Rich, p.X, p.Y + 3);
        EXPECT_EQ(Rich->SelStart(), pos);
    }
}

}  // namespace
