// Copying the selected cells with Ctrl+C and Ctrl+Insert through the driver's keys.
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
            text = c == 2 && r == 2 ? "a\tb\r\nc" : "r" + std::to_string(r) + "c" + std::to_string(c);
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
    const std::string expected = "r1c1\tr1c2\tr1c3\nr2c1\ta b  c\tr2c3";
    for (uint16_t key : {uint16_t('C'), uint16_t(VK_INSERT)}) {
        Driver().Backend().ClearClipboard();
        Driver().KeyPress(key, kmCtrl);
        EXPECT_EQ(GetClipboardText(), expected) << key;
    }
    // Other modifiers copy nothing; one cell copies without a separator.
    Driver().Backend().ClearClipboard();
    Driver().KeyPress('C', kmCtrl | kmShift);
    Driver().KeyPress(VK_INSERT, kmShift);
    EXPECT_EQ(GetClipboardText(), "");
    Driver().Advance(1000);
    Driver().Click(CellPoint(4, 5));
    Driver().KeyPress('C', kmCtrl);
    EXPECT_EQ(GetClipboardText(), "r5c4");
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
