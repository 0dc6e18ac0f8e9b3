// The mouse wheel goes to the control under the pointer, whichever has the focus, and from a
// control that does not scroll on to the one around it.
#include "editors/CellEdit.h"
#include "grid/CellInplaceEdit.h"
#include "tests/app/DemoFormFixture.h"

namespace {
constexpr int32_t kNumericCol = 3, kLogicalCol = 4;

class DemoWheel : public DemoForm {
protected:
    TCellInplaceEdit* Ed() const { return Grid->InplaceEditor(); }
    // Opens the editor of a cell of the leaf item 6, with the grid scrolled to its top.
    void OpenAt(int32_t col)
    {
        SelectRowOf(6);
        Grid->SetFocus();
        Grid->MoveCurrentCell(col, Grid->Row(), true, true);
        Driver.RunUntilIdle();
        Driver.KeyPress(VK_F2);
        ASSERT_NE(Ed(), nullptr);
        ASSERT_TRUE(IsWindowVisible(Ed()->Handle()));
    }
    // A point on the grid's rows away from the editor.
    TPoint RowsPoint() const { return GridPoint(Grid->ClientWidth() / 2, Grid->ClientHeight() - 40); }
};

TEST_F(DemoWheel, TheGridUnderThePointerScrollsWhateverHasTheFocus)
{
    Form->Button3->SetFocus();
    Driver.RunUntilIdle();
    const int32_t first = Grid->FirstScrollRow();
    Driver.Wheel(RowsPoint(), -120);
    EXPECT_EQ(Grid->FirstScrollRow(), first + 1);
    EXPECT_TRUE(Form->Button3->Focused());

    // The grid has the focus, the pointer is over a button: nothing scrolls.
    Grid->SetFocus();
    Driver.RunUntilIdle();
    Driver.Wheel(Centre(Form->Button3), -120);
    EXPECT_EQ(Grid->FirstScrollRow(), first + 1);
}

TEST_F(DemoWheel, AnOpenEditorKeepsItsValueWhileTheGridScrolls)
{
    OpenAt(kLogicalCol);
    TCellComboBox* combo = Ed()->ComboBox();
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(Ed()->Text(), "Yes");
    const int32_t first = Grid->FirstScrollRow();
    Driver.Wheel(RowsPoint(), -120);
    EXPECT_EQ(Grid->FirstScrollRow(), first + 1);
    EXPECT_EQ(Ed()->Text(), "Yes");
    // Over the list box itself the wheel chooses.
    Driver.Wheel(combo->ClientToScreen(TPoint{5, combo->Height() / 2}), -120);
    EXPECT_EQ(Ed()->Text(), "No");
    EXPECT_EQ(Grid->FirstScrollRow(), first + 1);
    Driver.KeyPress(VK_ESCAPE);
}

TEST_F(DemoWheel, AOneLineEditorPassesTheWheelToTheGrid)
{
    OpenAt(kNumericCol);
    const int32_t first = Grid->FirstScrollRow();
    Driver.Wheel(Ed()->ClientToScreen(TPoint{5, Ed()->Height() / 2}), -240);
    EXPECT_EQ(Grid->FirstScrollRow(), first + 2);
    Driver.KeyPress(VK_ESCAPE);
}
}  // namespace
