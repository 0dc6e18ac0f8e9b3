// Copying the selected cells with Ctrl+C, Ctrl+Insert and Ctrl+Shift+C, Ctrl+A, and pasting
// with Ctrl+V, through the driver's keys.
#include <map>
#include <string>


#include "grid/CellInplaceEdit.h"
#include "tests/grid/GridFixture.h"

namespace {
// Default columns of 64 and rows of 24 pixels with lines, one fixed column and row.
class GridClipboard : public GridFixture {
protected:
    void SetUp() override
    {
        GridFixture::SetUp();
        Grid->SetColCount(6);
        Grid->SetRowCount(8);
        Grid->SetOptions(Grid->Options() | GridOpt(goRangeSelect));
        Grid->OnGetCopyText = [](TObject*, int32_t c, int32_t r, std::string& text) {
            EXPECT_TRUE(text.empty());
            text = c == 2 && r == 2 ? "a\tb\r\nc" : c == 3 && r == 2 ? "say \"hi\", ok"
                                                  : "r" + std::to_string(r) + "c" + std::to_string(c);
        };
        Form->SetActiveControl(Grid);
        Run();
    }
    TPoint CellPoint(int32_t c, int32_t r)
    {
        const TRect b = Grid->CellBounds(c, r);
        return Driver().ScreenPoint(Grid->Handle(), {(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2});
    }
};
}  // namespace

TEST_F(GridClipboard, CtrlCAndCtrlInsertCopyTheSelectedRangeAsTabbedLines)
{
    Driver().Click(CellPoint(1, 1));
    Driver().Advance(1000);
    Driver().Click(CellPoint(3, 2), TMouseButton::Left, kmShift);
    ASSERT_EQ(Grid->Selection(), (TGridArea{1, 1, 3, 2}));
    // A cell with a tab, a line break or a quote is quoted, its quotes doubled.
    const std::string expected = "r1c1\tr1c2\tr1c3\nr2c1\t\"a\tb\r\nc\"\t\"say \"\"hi\"\", ok\"";
    for (uint16_t key : {uint16_t('C'), uint16_t(VK_INSERT)}) {
        Driver().Backend().ClearClipboard();
        Driver().KeyPress(key, kmCtrl);
        EXPECT_EQ(GetClipboardText(), expected) << key;
    }
    // CSV is offered beside it: commas, CR LF between lines, a comma in a cell quoted.
    const auto& items = Driver().Backend().ClipboardItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].MimeType, "text/plain;charset=utf-8");
    EXPECT_EQ(items[1].MimeType, "text/csv");
    EXPECT_EQ(items[1].Data, "r1c1,r1c2,r1c3\r\nr2c1,\"a\tb\r\nc\",\"say \"\"hi\"\", ok\"");
    // Ctrl+Shift+C puts the fixed row's texts first; other modifiers copy nothing.
    Driver().KeyPress('C', kmCtrl | kmShift);
    EXPECT_EQ(GetClipboardText(), "r0c1\tr0c2\tr0c3\n" + expected);
    Driver().Backend().ClearClipboard();
    Driver().KeyPress(VK_INSERT, kmAlt | kmCtrl);
    Driver().KeyPress('C', kmAlt | kmCtrl);
    EXPECT_EQ(GetClipboardText(), "");
    Driver().Advance(1000);
    Driver().Click(CellPoint(4, 5));
    Driver().KeyPress('C', kmCtrl);
    EXPECT_EQ(GetClipboardText(), "r5c4");
}

TEST_F(GridClipboard, CtrlASelectsEveryCellAndCopiesThemAll)
{
    Grid->SetColCount(3);
    Grid->SetRowCount(3);
    Driver().Click(CellPoint(2, 2));
    Driver().KeyPress('A', kmCtrl);
    EXPECT_EQ(Grid->Selection(), (TGridArea{1, 1, 2, 2}));
    Driver().KeyPress('C', kmCtrl);
    EXPECT_EQ(GetClipboardText(), "r1c1\tr1c2\nr2c1\t\"a\tb\r\nc\"");
    // Without range selection there is one cell to select, and Ctrl+A leaves it.
    Grid->SetOptions(Grid->Options() & ~GridOpt(goRangeSelect));
    Driver().Click(CellPoint(2, 1));
    Driver().KeyPress('A', kmCtrl);
    EXPECT_EQ(Grid->Selection(), (TGridArea{2, 1, 2, 1}));
}

namespace {
// Cells 1..5 x 1..7 hold their own values; column 4 takes numbers only, row 3 of column 2
// cannot be edited.
class GridPaste : public GridClipboard {
protected:
    void SetUp() override
    {
        GridClipboard::SetUp();
        Grid->SetOptions(Grid->Options() | GridOpt(goEditing));
        Grid->OnGetCellEditable = [](TObject*, int32_t c, int32_t r, bool& e) { e = !(c == 2 && r == 3); };
        Grid->OnCheckCellValue = [](TObject*, int32_t c, int32_t, const std::string& v, bool& valid, std::string& why) {
            if (c == 4 && v.find_first_not_of("0123456789") != std::string::npos) valid = false, why = "not a number";
        };
        Grid->OnEditorStop = [this](TObject*, int32_t c, int32_t r, const std::string& v, bool confirmed, bool&) {
            if (confirmed) Stored[{c, r}] = v;
        };
    }
    // Without an application the refusal comes out of the key's message handling.
    void Paste(const std::string& text)
    {
        SetClipboardText(text);
        try {
            Driver().KeyPress('V', kmCtrl);
        } catch (const EInvalidGridOperation& e) {
            Errors.push_back(e.Message());
            Run();  // the rest of the key's messages
        }
    }
    std::map<std::pair<int32_t, int32_t>, std::string> Stored;
    std::vector<std::string> Errors;
};
}  // namespace

TEST_F(GridPaste, CtrlVFillsTheEditableCellsFromTheCurrentOne)
{
    Driver().Click(CellPoint(2, 2));
    Paste("a\t\"b\tb\"\t7\nc\td\t8\r\n");
    EXPECT_TRUE(Errors.empty());
    // (2, 3) cannot be edited and keeps its value.
    using C = std::pair<int32_t, int32_t>;
    EXPECT_EQ(Stored, (std::map<C, std::string>{{{2, 2}, "a"}, {{3, 2}, "b\tb"}, {{4, 2}, "7"}, {{3, 3}, "d"}, {{4, 3}, "8"}}));
    EXPECT_FALSE(Grid->EditingOn());
}

TEST_F(GridPaste, ARefusedValueChangesNothingAndIsNamed)
{
    Driver().Click(CellPoint(3, 1));
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"x\t1\ny\tten", "Cannot paste \"ten\" into row 2, column \"r0c4\": not a number"},
        {"1\t2\t3\t4", "Cannot paste 1 rows of 4 values from the current cell: only 7 rows of 3 cells follow it"},
        {"\"open", "Cannot paste the text: The quote opened on line 1 is never closed"},
    };
    for (const auto& [text, message] : cases) {
        Errors.clear();
        Paste(text);
        ASSERT_EQ(Errors.size(), 1u) << text;
        EXPECT_EQ(Errors[0], message);
        EXPECT_TRUE(Stored.empty()) << text;
    }
    // Without goEditing nothing is pasted, and nothing is refused.
    Grid->SetOptions(Grid->Options() & ~GridOpt(goEditing));
    Errors.clear();
    Paste("x\tten");
    EXPECT_TRUE(Errors.empty());
    EXPECT_TRUE(Stored.empty());
}

// With the editor open the keys are the editor's: it copies its own selected text.
TEST_F(GridClipboard, AnOpenEditorCopiesItsOwnText)
{
    Grid->SetOptions(Grid->Options() | GridOpt(goEditing));
    Grid->OnGetEditText = [](TObject*, int32_t, int32_t, std::string& v) { v = "edited"; };
    Driver().Click(CellPoint(2, 3));
    Driver().KeyPress(VK_F2);
    ASSERT_TRUE(Grid->EditingOn());
    Driver().Backend().ClearClipboard();
    Driver().KeyPress('C', kmCtrl);
    EXPECT_EQ(GetClipboardText(), "edited");
}
