// The rich text document without a window: runs, paragraphs, edits, formats and undo.
#include <gtest/gtest.h>

#include "richtext/RichText.h"

namespace {

TCharFormat Bold()
{
    TCharFormat f;
    f.Style = fsBold;
    return f;
}

// The runs as "length:style" for short comparisons.
std::string Shape(const TRichText& d)
{
    std::string s;
    for (const TFormatRun& r : d.Runs()) s += std::to_string(r.Length) + ":" + std::to_string(r.Format.Style) + " ";
    return s;
}

TEST(RichText, ParagraphsFollowEdits)
{
    struct TCase {
        const char* Name;
        const char* Start;
        int32_t Anchor, Caret;
        const char* Insert;
        std::vector<int32_t> Starts;
    };
    const TCase cases[] = {
        {"break inserted", "abcdef", 3, 3, "\n", {0, 4}},
        {"break removed", "abc\ndef", 3, 4, "", {0}},
        {"two breaks replace one", "ab\ncd\nef", 1, 4, "X\nY\nZ", {0, 3, 5, 8}},
        {"later paragraphs shift", "a\nb\nc", 0, 0, "xyz", {0, 5, 7}},
        {"whole text replaced", "a\nb\nc", 0, 5, "", {0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRichText d;
        d.SetContent(c.Start);
        d.SetSelection(c.Anchor, c.Caret);
        d.ReplaceSelection(c.Insert);
        std::vector<int32_t> starts;
        for (int32_t i = 0; i < d.ParagraphCount(); ++i) starts.push_back(d.ParagraphStart(i));
        EXPECT_EQ(starts, c.Starts);
        // Every paragraph start follows a line break, and every break starts a paragraph.
        for (int32_t i = 1; i < d.ParagraphCount(); ++i) EXPECT_EQ(d.Text()[size_t(d.ParagraphStart(i) - 1)], '\n');
        EXPECT_EQ(d.ParagraphCount(), 1 + int32_t(std::count(d.Text().begin(), d.Text().end(), '\n')));
    }
}

TEST(RichText, FormatsSplitMergeAndFollowTyping)
{
    TRichText d;
    d.SetContent("abcdef");
    d.SetSelection(2, 4);
    d.ApplyFormat([](TCharFormat& f) { f.Style |= fsBold; });
    EXPECT_EQ(Shape(d), "2:0 2:1 2:0 ");
    // Typing after a bold character is bold; the runs stay merged.
    d.MoveCaret(4, false);
    d.Type('X');
    EXPECT_EQ(d.Text(), "abcdXef");
    EXPECT_EQ(Shape(d), "2:0 3:1 2:0 ");
    // Deleting the bold part joins its neighbours into one run.
    d.SetSelection(2, 5);
    d.ReplaceSelection("");
    EXPECT_EQ(Shape(d), "4:0 ");
    // A format set on an empty selection applies to what is typed next only.
    d.MoveCaret(1, false);
    d.ApplyFormat([](TCharFormat& f) { f.Style = fsItalic; });
    EXPECT_EQ(Shape(d), "4:0 ");
    d.Type('i');
    EXPECT_EQ(Shape(d), "1:0 1:2 3:0 ");
    // Moving the caret drops a pending format.
    d.ApplyFormat([](TCharFormat& f) { f.Style = fsBold; });
    d.MoveCaret(5, false);
    d.Type('z');
    EXPECT_EQ(d.FormatAt(5).Style, 0);
}

TEST(RichText, RichInsertKeepsItsRunsAndMaxLengthCutsThem)
{
    TRichText d;
    d.SetContent("ab");
    d.SetMaxLength(5);
    d.MoveCaret(1, false);
    TFormatRuns runs{{1, TCharFormat()}, {3, Bold()}};
    EXPECT_TRUE(d.ReplaceSelection("wxyz", &runs));
    EXPECT_EQ(d.Text(), "awxyb");  // room for three
    EXPECT_EQ(Shape(d), "2:0 2:1 1:0 ");
    EXPECT_FALSE(d.Type('q'));
    EXPECT_EQ(d.Length(), 5);
}

TEST(RichText, UndoRedoRestoresTextFormatsAndSelection)
{
    TRichText d;
    d.SetContent("hello world");
    d.SetSelection(0, 5);
    d.ApplyFormat([](TCharFormat& f) { f.Color = clRed; });
    d.MoveCaret(11, false);
    for (char c : std::string("!!")) d.Type(c);  // one typing step
    d.SetSelection(6, 11);
    d.ReplaceSelection("there");
    const std::string after = d.Text();
    const TFormatRuns afterRuns = d.Runs();

    ASSERT_TRUE(d.Undo());
    EXPECT_EQ(d.Text(), "hello world!!");
    EXPECT_EQ(d.Edit().SelStart(), 6);
    EXPECT_EQ(d.Edit().SelLength(), 5);
    ASSERT_TRUE(d.Undo());
    EXPECT_EQ(d.Text(), "hello world");
    ASSERT_TRUE(d.Undo());
    EXPECT_EQ(d.Runs().size(), 1u);
    EXPECT_EQ(d.FormatAt(0).Color, clWindowText);
    EXPECT_FALSE(d.CanUndo());

    while (d.CanRedo()) d.Redo();
    EXPECT_EQ(d.Text(), after);
    EXPECT_EQ(d.Runs(), afterRuns);
    // A new edit after an undo forgets what could be redone.
    d.Undo();
    d.Type('x');
    EXPECT_FALSE(d.CanRedo());
}

TEST(RichText, TypingMergesUntilALineBreakOrAMove)
{
    TRichText d;
    for (char c : std::string("ab\ncd")) d.Type(c);
    d.MoveCaret(0, false);
    d.Type('z');
    // "z" | "cd" | "\n" | "ab": four steps.
    int steps = 0;
    while (d.Undo()) ++steps;
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(d.Text(), "");
}

TEST(RichText, ReplacementsAreReportedPerRange)
{
    TRichText d;
    d.SetContent("abc\ndef");
    std::vector<std::array<int32_t, 3>> seen;
    d.OnReplaced = [&](int32_t s, int32_t r, int32_t i) { seen.push_back({s, r, i}); };
    d.SetSelection(5, 6);
    d.ReplaceSelection("XY");
    d.Undo();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (std::array<int32_t, 3>{5, 1, 2}));
    EXPECT_EQ(seen[1], (std::array<int32_t, 3>{5, 2, 1}));
}

}  // namespace
