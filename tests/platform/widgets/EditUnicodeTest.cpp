// Text of any script in the edit engine, the edit field and the combo box: caret steps,
// deletions, selection and word moves go by whole characters, length limits count characters,
// typed code points arrive whole, the clipboard keeps UTF-8 as it is, and malformed bytes are
// stepped over one at a time.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "EditsFixture.h"
#include "platform/core/Grapheme.h"
#include "platform/core/Utf8.h"
#include "platform/widgets/ComboBox.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/EditText.h"

namespace {

// "Größe" G r ö ß e: bytes 0 1 2 4 6, size 7. "Ωμέγα": two bytes a letter. "日本語": three.
// "😀": four.
const std::string kWords = "Gr\xC3\xB6\xC3\x9F" "e \xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";

// Engine steps: "home", "end", "l", "r", "L", "R" (with Shift), "wl", "wr", "WL", "WR" (by word,
// capitals with Shift), "bs", "del", and "+text" to type text over the selection.
void Apply(TEditText& e, const std::string& op)
{
    if (op == "home") e.Home(false);
    else if (op == "end") e.End(false);
    else if (op == "l") e.Left(false);
    else if (op == "r") e.Right(false);
    else if (op == "L") e.Left(true);
    else if (op == "R") e.Right(true);
    else if (op == "wl") e.WordLeft(false);
    else if (op == "wr") e.WordRight(false);
    else if (op == "WL") e.WordLeft(true);
    else if (op == "WR") e.WordRight(true);
    else if (op == "bs") e.DeleteBackward();
    else if (op == "del") e.DeleteForward();
    else if (op[0] == '+') e.ReplaceSelection(op.substr(1));
    else FAIL() << "no step " << op;
}

struct TEngineCase {
    const char* Name;
    std::string Start;
    int32_t MaxLength;
    std::vector<std::string> Steps;
    std::string Text;
    int32_t Anchor, Caret;
};

TEST(EditTextUnicode, StepsDeletionsSelectionAndWordMovesTakeWholeCharacters)
{
    const TEngineCase cases[] = {
        {"left over two-byte letters", "Gr\xC3\xB6\xC3\x9F" "e", 0, {"end", "l", "l"}, "Gr\xC3\xB6\xC3\x9F" "e", 4, 4},
        {"backspace takes a whole letter", "Gr\xC3\xB6\xC3\x9F" "e", 0, {"end", "l", "bs"}, "Gr\xC3\xB6" "e", 4, 4},
        {"delete takes a whole letter", "Gr\xC3\xB6\xC3\x9F" "e", 0, {"home", "r", "r", "del"}, "Gr\xC3\x9F" "e", 2, 2},
        {"shift right selects letters", "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1", 0, {"home", "R", "R"},
         "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1", 0, 4},
        {"typing over a selected letter", "\xCE\xA9\xCE\xBC\xCE\xAD", 0, {"home", "r", "R", "+x"}, "\xCE\xA9x\xCE\xAD", 3, 3},
        {"shift left then backspace", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 0, {"end", "L", "L", "bs"}, "\xE6\x97\xA5", 3, 3},
        {"three-byte character deleted", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 0, {"end", "l", "bs"}, "\xE6\x97\xA5\xE8\xAA\x9E", 3, 3},
        {"an emoji is one step", "a\xF0\x9F\x98\x80" "b", 0, {"home", "r", "r"}, "a\xF0\x9F\x98\x80" "b", 5, 5},
        {"backspace an emoji", "a\xF0\x9F\x98\x80" "b", 0, {"end", "l", "bs"}, "ab", 1, 1},
        {"delete an emoji", "a\xF0\x9F\x98\x80" "b", 0, {"home", "r", "del"}, "ab", 1, 1},
        {"ctrl left to the start of a CJK word", kWords, 0, {"end", "wl"}, kWords, 19, 19},
        {"ctrl left twice to the Greek word", kWords, 0, {"end", "wl", "wl"}, kWords, 8, 8},
        {"ctrl right past German and the blank", kWords, 0, {"home", "wr"}, kWords, 8, 8},
        {"ctrl shift right selects the word and blank", kWords, 0, {"home", "WR", "WR"}, kWords, 0, 19},
        {"ctrl shift left from the end", kWords, 0, {"end", "WL"}, kWords, 28, 19},
        {"Cyrillic word, then comma and emoji separate", "\xD0\x9A\xD0\xBE\xD1\x82,\xF0\x9F\x98\x80\xE6\x97\xA5", 0,
         {"home", "wr"}, "\xD0\x9A\xD0\xBE\xD1\x82,\xF0\x9F\x98\x80\xE6\x97\xA5", 11, 11},
        {"Arabic letters make one word", "\xD8\xA7\xD9\x84\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\xD8\xA9 x", 0, {"home", "wr"},
         "\xD8\xA7\xD9\x84\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\xD8\xA9 x", 15, 15},
        {"max length counts characters", "\xE6\x97\xA5\xE6\x9C\xAC", 3, {"end", "+\xE8\xAA\x9E\xF0\x9F\x98\x80x"},
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 9, 9},
        {"max length cuts at a character", "", 2, {"+\xC3\x9F\xC3\xBCx"}, "\xC3\x9F\xC3\xBC", 4, 4},
        {"max length over a selection of wide characters", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 2, {"end", "L", "+ab"},
         "\xF0\x9F\x98\x80" "a", 5, 5},
        // Malformed bytes: each is a character of its own.
        {"stray continuation bytes step one at a time", "a\x80\x80z", 0, {"home", "r", "r", "r"}, "a\x80\x80z", 3, 3},
        {"a truncated sequence deletes a byte at a time", "\xE6\x97" "a", 0, {"home", "r", "del"}, "\xE6" "a", 1, 1},
        {"surrogate bytes backspace one at a time", "\xED\xA0\x80", 0, {"end", "bs"}, "\xED\xA0", 2, 2},
        {"a lone lead byte before a letter", "\xC3" "\xC3\xA9", 0, {"end", "l", "l", "del"}, "\xC3\xA9", 0, 0},
        {"malformed bytes separate words", "ab\xFF" "cd", 0, {"home", "wr"}, "ab\xFF" "cd", 3, 3},
        {"max length counts a malformed byte as one", "\x80\x80", 3, {"end", "+xyz"}, "\x80\x80x", 3, 3},
    };
    for (const TEngineCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TEditText e;
        e.SetText(c.Start);
        e.SetMaxLength(c.MaxLength);
        for (const std::string& op : c.Steps) Apply(e, op);
        EXPECT_EQ(e.Text(), c.Text);
        EXPECT_EQ(e.Anchor(), c.Anchor);
        EXPECT_EQ(e.Caret(), c.Caret);
    }
}

TEST(EditTextUnicode, PositionsInsideACharacterMoveToItsStartAndWordsAreFoundAroundThem)
{
    TEditText e;
    e.SetText(kWords);
    e.MoveCaret(3, false);  // inside ö
    EXPECT_EQ(e.Caret(), 2);
    e.SetSelection(5, 23);  // inside ß, inside 本
    EXPECT_EQ(e.Anchor(), 4);
    EXPECT_EQ(e.Caret(), 22);
    EXPECT_EQ(e.SelText(), "\xC3\x9F" "e \xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 \xE6\x97\xA5");
    struct TWordCase {
        int32_t At, Start, End;
    } words[] = {{0, 0, 7}, {3, 0, 7}, {7, 7, 8}, {9, 8, 18}, {20, 19, 28}, {28, 19, 28}};
    for (const TWordCase& w : words) {
        int32_t s = -1, en = -1;
        e.WordAt(w.At, s, en);
        EXPECT_EQ(s, w.Start) << w.At;
        EXPECT_EQ(en, w.End) << w.At;
    }
    EXPECT_EQ(e.CharCount(), 15);
    EXPECT_EQ(e.Length(), 28);
}

// The character count is kept up to date by each edit without counting the whole text; random
// edits with malformed pieces (which join or split characters at the edges) must leave it
// equal to a fresh count, and the caret on a character boundary.
TEST(EditTextUnicode, TheCharacterCountFollowsEveryEditIncludingMalformedJoins)
{
    const std::string pieces[] = {"", "a", "\xC3", "\xA9", "\x80", "\xC3\xA9", "\xE6\x97", "\xA5",
                                  "\xF0\x9F", "\x98\x80", "\xF0\x9F\x98\x80", "\xED\xA0\x80", "\xCE\xA9x",
                                  "\xCC\x81", "\xE2\x80\x8D", "\xF0\x9F\x87\xA9", "\xE1\x84\x80", "\xE1\x85\xA1"};
    std::mt19937 rng(17);
    TEditText e;
    e.SetText("start \xE6\x97\xA5");
    for (int i = 0; i < 3000; ++i) {
        const int32_t n = e.Length() + 1;
        const auto anchor = static_cast<int32_t>(rng() % uint32_t(n));
        const auto caret = static_cast<int32_t>(rng() % uint32_t(n));
        e.SetSelection(anchor, caret);
        switch (rng() % 4) {
        case 0: e.DeleteBackward(); break;
        case 1: e.DeleteForward(); break;
        default: e.ReplaceSelection(pieces[rng() % std::size(pieces)]); break;
        }
        ASSERT_EQ(e.CharCount(), static_cast<int32_t>(GraphemeCount(e.Text()))) << i;
        ASSERT_EQ(GraphemeBoundary(e.Text(), size_t(e.Caret())), size_t(e.Caret())) << i;
        if (e.Length() > 200) e.SetText(e.Text().substr(0, 20));
    }
}

// ---- through the driver ---------------------------------------------------------------------

class EditUnicodeTest : public EditsTest {
protected:
    TEdit* Edit = nullptr;
    std::vector<char32_t> Pressed;

    void SetUp() override
    {
        EditsTest::SetUp();
        Edit = Make<TEdit>(10, 10, 200, 21);
        Edit->OnKeyPress = [this](TObject*, char32_t& k) { Pressed.push_back(k); };
        Edit->SetFocus();
        Driver.RunUntilIdle();
    }
    std::vector<char32_t> CodePoints(const std::string& s)
    {
        std::vector<char32_t> r;
        for (size_t i = 0; i < s.size();) r.push_back(Utf8Decode(s, i));
        return r;
    }
};

// An input method's composition: drawn at the caret and underlined, the text itself unchanged
// until the input method commits; the candidate window is told where the caret is; cancelling
// and leaving the field drop it.
TEST_F(EditUnicodeTest, CompositionShowsAtTheCaretUnderlinedAndCommitsAsTypedText)
{
    Edit->SetText("ab");
    Edit->SetSelStart(1);
    Driver.RunUntilIdle();
    const int32_t h = 13;  // the line of the default face
    auto inkRight = [&]() {
        int32_t right = 0;
        for (int32_t y = 2; y < 2 + h; ++y)
            for (int32_t x = 0; x < Edit->ClientWidth(); ++x)
                if (Pixel(Edit, x, y) == clBlack) right = std::max(right, x + 1);
        return right;
    };
    const int32_t plainRight = inkRight();
    const TRect caretBefore = Driver.Backend().TextInputRect();
    EXPECT_EQ(Driver.Backend().TextInputWindow(), Form->Handle());

    const std::string composing = "\xE3\x81\x8B\xE3\x82\x93";  // かん, the cursor after か
    Driver.Compose(composing, 3);
    EXPECT_EQ(Edit->Text(), "ab") << "composing changes no text";
    EXPECT_GT(inkRight(), plainRight + 10) << "the composition is not drawn";
    // Underlined: a row of ink under the composition, none under the text outside it.
    const TRect r = Edit->ClientRect();
    int32_t underline = 0;
    for (int32_t y = 2; y < r.Bottom; ++y) {
        int32_t run = 0;
        for (int32_t x = 0; x < r.Right; ++x) run += Pixel(Edit, x, y) == clBlack;
        underline = std::max(underline, run);
    }
    EXPECT_GE(underline, 15) << "no underline as long as the composition";
    const TRect caretComposing = Driver.Backend().TextInputRect();
    EXPECT_GT(caretComposing.Left, caretBefore.Left + 5) << "the candidate window stays behind";

    Driver.Compose("", 0);
    Driver.TypeText("\xE6\x84\x9F");  // committed: 感
    EXPECT_EQ(Edit->Text(), "a\xE6\x84\x9F" "b");
    EXPECT_EQ(Edit->SelStart(), 4);

    // Cancelled: nothing stays.
    Driver.Compose(composing, 6);
    Driver.Compose("", 0);
    EXPECT_EQ(Edit->Text(), "a\xE6\x84\x9F" "b");
    // Leaving the field drops the composition from view.
    Driver.Compose(composing, 6);
    TEdit* other = Make<TEdit>(10, 60, 100, 21);
    other->SetFocus();
    Driver.RunUntilIdle();
    Edit->SetFocus();
    Driver.RunUntilIdle();
    const std::vector<uint32_t> before = [&] { int32_t w, hh; return Driver.ReadPixels(Edit->Handle(), w, hh); }();
    Edit->Invalidate();
    Driver.RunUntilIdle();
    int32_t w = 0, hh = 0;
    EXPECT_EQ(Driver.ReadPixels(Edit->Handle(), w, hh), before);
    EXPECT_EQ(Edit->Text(), "a\xE6\x84\x9F" "b");
    // Composing over a selection replaces it, as in GTK's entries.
    Edit->SelectAll();
    Driver.Compose(composing, 6);
    EXPECT_EQ(Edit->Text(), "");
    Driver.Compose("", 0);
}

TEST_F(EditUnicodeTest, TypedCodePointsArriveWholeAndKeysEditByCharacter)
{
    const std::string typed[] = {"Gr\xC3\xB6\xC3\x9F" "e", "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1",
                                 "\xD0\x9A\xD0\xBE\xD1\x82", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\xF0\x9F\x98\x80",
                                 "\xD8\xA7\xD9\x84\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\xD8\xA9"};
    for (const std::string& s : typed) {
        SCOPED_TRACE(s);
        Edit->Clear();
        Pressed.clear();
        Driver.TypeText(s);
        EXPECT_EQ(Edit->Text(), s);
        EXPECT_EQ(Pressed, CodePoints(s));
        // The text the display delivers comes the same way.
        Edit->Clear();
        InputText(s);
        Driver.RunUntilIdle();
        EXPECT_EQ(Edit->Text(), s);
    }

    Edit->SetText(kWords + " \xF0\x9F\x98\x80");
    Press(VK_END);
    Press(VK_BACK);  // the emoji
    Press(VK_BACK);  // the blank
    EXPECT_EQ(Edit->Text(), kWords);
    Press(VK_LEFT, kmCtrl | kmShift);
    EXPECT_EQ(Edit->SelText(), "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");
    Press(VK_LEFT);
    Press(VK_LEFT);
    Press(VK_DELETE);  // the blank before 日本語
    Press(VK_HOME);
    Press(VK_RIGHT, kmCtrl);
    Press(VK_RIGHT, kmShift);
    Press(VK_RIGHT, kmShift);
    EXPECT_EQ(Edit->SelText(), "\xCE\xA9\xCE\xBC");
    Driver.TypeText("\xD0\x96");  // Ж over Ωμ
    EXPECT_EQ(Edit->Text(), "Gr\xC3\xB6\xC3\x9F" "e \xD0\x96\xCE\xAD\xCE\xB3\xCE\xB1\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");
    EXPECT_EQ(Edit->SelStart(), 10);
}

// A double click selects the word of any script under the pointer, whole.
TEST_F(EditUnicodeTest, DoubleClickSelectsAWordOfAnyScript)
{
    Edit->SetText(kWords);
    struct TWord {
        int32_t Start, End;
    } words[] = {{0, 7}, {8, 18}, {19, 28}};
    for (const TWord& w : words) {
        const int32_t x = (Edit->XFromPos(w.Start) + Edit->XFromPos(w.End)) / 2;
        Driver.Advance(1000);  // no triple click with the one before
        Driver.DoubleClick(At(Edit, x, 10));
        EXPECT_EQ(Edit->SelStart(), w.Start);
        EXPECT_EQ(Edit->SelText(), kWords.substr(size_t(w.Start), size_t(w.End - w.Start)));
    }
}

TEST_F(EditUnicodeTest, MaxLengthCountsTypedCharacters)
{
    Edit->SetMaxLength(3);
    const int32_t beeps = Driver.Backend().BeepCount();
    Driver.TypeText("\xE6\x97\xA5\xF0\x9F\x98\x80\xCE\xA9\xCE\xBC");
    EXPECT_EQ(Edit->Text(), "\xE6\x97\xA5\xF0\x9F\x98\x80\xCE\xA9");
    EXPECT_EQ(Driver.Backend().BeepCount(), beeps + 1);  // the fourth character does not fit
}

TEST_F(EditUnicodeTest, TheClipboardCarriesUtf8AsItIs)
{
    const std::string text = kWords + " \xF0\x9F\x98\x80";
    Edit->SetText(text);
    Press('A', kmCtrl);
    Press('C', kmCtrl);
    EXPECT_EQ(Driver.Backend().ClipboardText(), text);
    Press(VK_END);
    Press(VK_LEFT, kmShift);
    Press('X', kmCtrl);
    EXPECT_EQ(Driver.Backend().ClipboardText(), "\xF0\x9F\x98\x80");
    EXPECT_EQ(Edit->Text(), kWords + " ");
    Press(VK_HOME);
    Press('V', kmCtrl);
    EXPECT_EQ(Edit->Text(), "\xF0\x9F\x98\x80" + kWords + " ");
    EXPECT_EQ(Edit->SelStart(), 4);

    // Malformed bytes on the clipboard go in unchanged, and the caret steps over each.
    Driver.Backend().SetClipboardText("\xC3x\x80\xED\xA0\x80");
    Edit->Clear();
    Press('V', kmCtrl);
    EXPECT_EQ(Edit->Text(), "\xC3x\x80\xED\xA0\x80");
    for (int32_t expected : {5, 4, 3, 2, 1}) {
        Press(VK_LEFT);
        EXPECT_EQ(Edit->SelStart(), expected);
    }
    Press(VK_END, kmShift);
    Press('C', kmCtrl);
    EXPECT_EQ(Driver.Backend().ClipboardText(), "x\x80\xED\xA0\x80");
}

// Text put into the field from outside with malformed bytes is kept as it is: painting it, the
// mouse and every key work on it, a byte at a time.
TEST_F(EditUnicodeTest, MalformedTextNeverCrashesAndIsSteppedAByteAtATime)
{
    const std::string bad[] = {"\xC3", "\x80" "abc", "\xED\xA0\x80", "\xF4\x90\x80\x80\xFF\xFE", "a\xE6\x97"};
    for (const std::string& s : bad) {
        SCOPED_TRACE(s);
        Edit->SetText(s);
        Driver.RunUntilIdle();  // paints it
        EXPECT_EQ(Edit->Text(), s);
        Press(VK_END);
        for (int32_t i = 0; i < 8 && Edit->SelStart() > 0; ++i) {
            const int32_t before = Edit->SelStart();
            Press(VK_LEFT);
            EXPECT_EQ(Edit->SelStart(), int32_t(Utf8Prior(s, size_t(before))));
        }
        EXPECT_EQ(Edit->SelStart(), 0);
        for (int32_t x = 0; x < 60; x += 3) {
            const int32_t pos = Edit->PosFromX(x);
            EXPECT_EQ(Utf8Boundary(s, size_t(pos)), size_t(pos));
        }
        Click(Edit, 30, 10);
        Driver.DoubleClick(At(Edit, 12, 10));
        Press(VK_RIGHT, kmCtrl | kmShift);
        Press(VK_DELETE);
        Press(VK_BACK);
        Driver.TypeText("\xCE\xA9");
        Driver.RunUntilIdle();
        EXPECT_NE(Edit->Text().find("\xCE\xA9"), std::string::npos);
        EXPECT_TRUE(Utf8Boundary(Edit->Text(), size_t(Edit->SelStart())) == size_t(Edit->SelStart()));
    }
}

// ---- the combo box -----------------------------------------------------------------------------

class ComboUnicodeTest : public EditsTest {
protected:
    TComboBox* NewCombo(TComboBoxStyle style)
    {
        auto* c = Make<TComboBox>(20, 20, 160, 21);
        c->SetStyle(style);
        c->SetItems(std::vector<std::string>{"\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1", "Gr\xC3\xB6\xC3\x9F" "e",
                                             "\xD0\x9A\xD0\xBE\xD1\x82", "\xC3\x84rger", "\xE6\x97\xA5\xE6\x9C\xAC"});
        c->SetFocus();
        Driver.RunUntilIdle();
        return c;
    }
};

TEST_F(ComboUnicodeTest, TypedCodePointsReachTheFieldAndSelectTheirItem)
{
    TComboBox* c = NewCombo(csDropDown);
    Driver.TypeText("\xD0\x9A\xD0\xBE\xD1\x82");
    EXPECT_EQ(c->Text(), "\xD0\x9A\xD0\xBE\xD1\x82");
    EXPECT_EQ(c->ItemIndex(), 2);
    Press(VK_BACK);
    EXPECT_EQ(c->Text(), "\xD0\x9A\xD0\xBE");
    EXPECT_EQ(c->ItemIndex(), -1);
    Driver.TypeText("\xD1\x82");
    EXPECT_EQ(c->ItemIndex(), 2);
}

// A list-style combo box picks the next item starting with a typed letter, folding case in any
// script; its text set by the program finds an item the same way.
TEST_F(ComboUnicodeTest, TheListStylesLookupFoldsCaseInEveryScript)
{
    TComboBox* c = NewCombo(csDropDownList);
    struct TCase {
        const char* Typed;
        const char* Expected;
    } cases[] = {
        {"\xCF\x89", "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1"},  // ω finds Ωμέγα
        {"\xD0\xBA", "\xD0\x9A\xD0\xBE\xD1\x82"},                  // к finds Кот
        {"\xC3\xA4", "\xC3\x84rger"},                              // ä finds Ärger
        {"G", "Gr\xC3\xB6\xC3\x9F" "e"},
        {"\xE6\x97\xA5", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"\xC3\xB6", "\xE6\x97\xA5\xE6\x9C\xAC"},  // nothing starts with ö: the item stays
    };
    for (const TCase& k : cases) {
        Driver.TypeText(k.Typed);
        EXPECT_EQ(c->Text(), k.Expected) << k.Typed;
    }
    c->SetText("\xCE\xA9\xCE\x9C\xCE\x88\xCE\x93\xCE\x91");  // ΩΜΈΓΑ
    EXPECT_EQ(c->ItemIndex(), 0);
    c->SetText("GR\xC3\x96\xC3\x9F" "E");
    EXPECT_EQ(c->ItemIndex(), 1);
    c->SetText("Gr\xC3\xB6\xC3\x9F" "e\x80");
    EXPECT_EQ(c->ItemIndex(), -1);
}

TEST_F(ComboUnicodeTest, SortedItemsFoldCaseAndKeepMalformedNamesApart)
{
    TComboBox* c = NewCombo(csDropDownList);
    c->SetItems(std::vector<std::string>{"\xCE\xB2", "b", "\xC3\xA4", "\xCE\x91", "A", "a\x80", "a\x81"});
    c->SetSorted(true);
    std::vector<std::string> got;
    for (int32_t i = 0; i < c->Items().Count(); ++i) got.push_back(c->Items()[i]);
    // Case folded and decomposed (ä is a with a mark, beside a), then by code point; each
    // malformed byte after every character.
    EXPECT_EQ(got, (std::vector<std::string>{"A", "\xC3\xA4", "a\x80", "a\x81", "b", "\xCE\x91", "\xCE\xB2"}));
}

}  // namespace

// What a reader sees as one character is one caret step, one Backspace, one Delete and one
// unit of MaxLength: a letter with its mark, Hangul jamo, a family emoji with joiners, a flag.
TEST(EditTextUnicode, CaretStepsDeletionsAndMaxLengthGoByGraphemeClusters)
{
    const std::string clusters[] = {"e\xCC\x81", "\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8",
                                    "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",
                                    "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", "\xE0\xA4\x95\xE0\xA4\xBF"};
    for (const std::string& c : clusters) {
        SCOPED_TRACE(c);
        TEditText e;
        e.SetText("a" + c + "b");
        e.MoveCaret(1, false);
        e.Right(false);
        EXPECT_EQ(e.Caret(), int32_t(1 + c.size()));
        e.Left(false);
        EXPECT_EQ(e.Caret(), 1);
        e.MoveCaret(3, false);  // inside the cluster: back to its start
        EXPECT_EQ(e.Caret(), 1);
        EXPECT_TRUE(e.DeleteForward());
        EXPECT_EQ(e.Text(), "ab");
        e.SetText("a" + c + "b");
        e.MoveCaret(int32_t(1 + c.size()), false);
        EXPECT_TRUE(e.DeleteBackward());
        EXPECT_EQ(e.Text(), "ab");
        EXPECT_EQ(e.CharCount(), 2);
        e.SetMaxLength(3);
        e.ReplaceSelection(c + c);
        EXPECT_EQ(e.Text(), "a" + c + "b") << "MaxLength counts clusters";
    }
}
