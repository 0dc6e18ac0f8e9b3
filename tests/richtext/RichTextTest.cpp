// The rich text document without a window: runs, paragraphs, edits, formats and undo.
#include <gtest/gtest.h>

#include "platform/core/Utf8.h"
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

// Every run boundary falls between characters.
void ExpectRunsOnCharacters(const TRichText& d)
{
    int32_t pos = 0;
    for (const TFormatRun& r : d.Runs()) {
        pos += r.Length;
        EXPECT_EQ(Utf8Boundary(d.Text(), size_t(pos)), size_t(pos)) << "a run ends inside a character at " << pos;
    }
}

// Caret steps, selection, Backspace and Delete go by characters, whatever their byte count; a
// malformed byte is a character of its own.
TEST(RichText, CaretAndDeletionStepByCharacters)
{
    const std::string text = "aΩ日😀\xC3" "b";
    const std::vector<int32_t> stops = {0, 1, 3, 6, 10, 11, 12};
    TRichText d;
    d.SetContent(text);
    for (size_t i = 1; i < stops.size(); ++i) {
        d.Right(false);
        EXPECT_EQ(d.Edit().Caret(), stops[i]);
    }
    for (size_t i = stops.size() - 1; i-- > 0;) {
        d.Left(false);
        EXPECT_EQ(d.Edit().Caret(), stops[i]);
    }
    d.Right(true);
    d.Right(true);
    EXPECT_EQ(d.Edit().SelText(), "aΩ");
    // Positions inside a character move to its start.
    d.SetSelection(2, 8);
    EXPECT_EQ(d.Edit().SelStart(), 1);
    EXPECT_EQ(d.Edit().SelEnd(), 6);
    d.MoveCaret(5, false);
    EXPECT_EQ(d.Edit().Caret(), 3);

    d.MoveCaret(d.Length(), false);
    const char* afterBackspace[] = {"aΩ日😀\xC3", "aΩ日😀", "aΩ日", "aΩ", "a", ""};
    for (const char* t : afterBackspace) {
        EXPECT_TRUE(d.DeleteBackward());
        EXPECT_EQ(d.Text(), t);
        ExpectRunsOnCharacters(d);
    }
    d.SetContent(text);
    const char* afterDelete[] = {"Ω日😀\xC3" "b", "日😀\xC3" "b", "😀\xC3" "b", "\xC3" "b", "b", ""};
    for (const char* t : afterDelete) {
        EXPECT_TRUE(d.DeleteForward());
        EXPECT_EQ(d.Text(), t);
    }
    EXPECT_FALSE(d.DeleteForward());
}

// Words are runs of letters and digits of every script.
TEST(RichText, WordStepsKnowLettersOfEveryScript)
{
    TRichText d;
    const std::string text = "Größe, Ωμέγα 日本語—Кот42 😀 end";
    d.SetContent(text);
    auto at = [&](const char* word) { return int32_t(text.find(word)); };
    std::vector<int32_t> rights;
    for (int32_t pos = 0; pos < d.Length();) rights.push_back(pos = d.NextWordStart(pos));
    EXPECT_EQ(rights, (std::vector<int32_t>{at("Ωμέγα"), at("日本語"), at("Кот42"), at("end"), d.Length()}));
    std::vector<int32_t> lefts;
    for (int32_t pos = d.Length(); pos > 0;) lefts.push_back(pos = d.PrevWordStart(pos));
    EXPECT_EQ(lefts, (std::vector<int32_t>{at("end"), at("Кот42"), at("日本語"), at("Ωμέγα"), 0}));
    d.MoveCaret(0, false);
    d.WordRight(true);
    EXPECT_EQ(d.Edit().SelText(), "Größe, ");
    d.MoveCaret(d.Length(), false);
    d.WordLeft(false);
    EXPECT_EQ(d.Edit().Caret(), at("end"));

    int32_t s = 0, e = 0;
    d.WordAt(at("μέγα"), s, e);
    EXPECT_EQ(text.substr(size_t(s), size_t(e - s)), "Ωμέγα");
    d.WordAt(at("Кот") + 2, s, e);
    EXPECT_EQ(text.substr(size_t(s), size_t(e - s)), "Кот42");
    d.WordAt(at("😀"), s, e);
    EXPECT_EQ(text.substr(size_t(s), size_t(e - s)), " 😀 ");
    d.WordAt(d.Length(), s, e);
    EXPECT_EQ(text.substr(size_t(s), size_t(e - s)), "end");
}

// Typing a code point inserts its UTF-8; the limit counts characters and never cuts one.
TEST(RichText, TypedCodePointsAndTheLimitCountCharacters)
{
    TRichText d;
    d.SetContent("ab");
    d.SetSelection(1, 1);
    d.ApplyFormat([](TCharFormat& f) { f.Style |= fsBold; });
    for (char32_t c : {U'é', U'Ω', U'日', U'😀'}) EXPECT_TRUE(d.Type(c));
    EXPECT_EQ(d.Text(), "aéΩ日😀b");
    EXPECT_EQ(Shape(d), "1:0 11:1 1:0 ");
    EXPECT_EQ(d.Edit().Caret(), 12);
    EXPECT_EQ(d.CharCount(), 6);
    d.Undo();
    EXPECT_EQ(d.Text(), "ab");
    d.Redo();
    EXPECT_EQ(d.Text(), "aéΩ日😀b");
    EXPECT_EQ(d.CharCount(), 6);

    d.SetContent("");
    d.SetMaxLength(3);
    EXPECT_TRUE(d.ReplaceSelection("日本語😀"));
    EXPECT_EQ(d.Text(), "日本語");
    EXPECT_EQ(d.RoomLeft(), 0);
    EXPECT_FALSE(d.Type(U'x'));
    d.SetSelection(3, 6);  // one character of three bytes selected: room for one
    EXPECT_EQ(d.RoomLeft(), 1);
    EXPECT_TRUE(d.ReplaceSelection("ΩΩ"));
    EXPECT_EQ(d.Text(), "日Ω語");
    EXPECT_EQ(d.CharCount(), 3);
    ExpectRunsOnCharacters(d);
    // What a reader sees as one character counts once: a letter with its mark, a flag.
    d.SetContent("");
    d.SetMaxLength(2);
    EXPECT_TRUE(d.ReplaceSelection("e\xCC\x81\xF0\x9F\x87\xA9\xF0\x9F\x87\xAAx"));
    EXPECT_EQ(d.Text(), "e\xCC\x81\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA");
    EXPECT_EQ(d.CharCount(), 2);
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
