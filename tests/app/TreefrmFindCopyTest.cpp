// Find (Ctrl+F) and copy (Ctrl+C) in the main window, by the driver's keys and clicks.
#include <gtest/gtest.h>

#include "platform/widgets/Edit.h"
#include "tests/app/DemoFormFixture.h"

namespace {
class DemoFindCopy : public DemoForm {
protected:
    void SetUp() override
    {
        DemoForm::SetUp();
        Click(Grid);  // the grid has the focus
        Driver.Advance(1000);
    }
    TPoint CellPoint(int32_t col, int32_t row)
    {
        const TRect b = Grid->CellBounds(col, row);
        return GridPoint((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    }
};
}  // namespace

TEST_F(DemoFindCopy, FindOpensTheClosedTreeDownToTheMatchAndShowsItsRow)
{
    SelectRowOf(RootItemId);
    Driver.KeyPress(VK_SUBTRACT);  // closes the whole tree
    ASSERT_EQ(Grid->RowCount(), 2);
    Driver.KeyPress('F', kmCtrl);
    ASSERT_TRUE(Grid->FindFieldShown());
    Driver.TypeText("item no 1000");
    EXPECT_EQ(CurrentId(), 1000);
    // Every ancestor opened, nothing else: the root's children, 729's, then one more level each.
    for (TVellTreeNode* n = Node(1000)->Parent(); n != nullptr; n = n->IsRoot() ? nullptr : n->Parent())
        EXPECT_TRUE(n->Opened()) << n->Item()->GetId();
    // Each keystroke went to its first match ("Item No 1", "Item No 10", ...), so those paths
    // opened too; no match ever lay below 365.
    EXPECT_FALSE(Node(365)->Opened());
    // The row is on screen, above the search field.
    const int32_t row = RowOf(1000);
    EXPECT_EQ(Grid->Row(), row);
    EXPECT_GE(row, Grid->FirstScrollRow());
    const TRect r = Grid->CellBounds(Grid->Col(), row);
    ASSERT_FALSE(IsRectEmpty(r));
    EXPECT_LE(r.Bottom, Grid->FindField()->Top());
    Snapshot("find");
    // Escape closes the field; the current row stays, painted as the focused grid's current cell,
    // and the grid has the keys again.
    Driver.KeyPress(VK_ESCAPE);
    EXPECT_FALSE(Grid->FindFieldShown());
    EXPECT_EQ(CurrentId(), 1000);
    EXPECT_EQ(Driver.Pixel(Grid->Handle(), r.Right - 3, (r.Top + r.Bottom) / 2), ColorToRGB(clHighlight));
    Driver.KeyPress(VK_BACK);  // the grid's key: to the parent
    EXPECT_EQ(CurrentId(), Node(1000)->Parent()->Item()->GetId());
}

TEST_F(DemoFindCopy, CopyPutsTheSelectedRowsOnTheClipboardWithTheTreeIndented)
{
    // Items 1, 2 and 3 are the rows below the root; tree column 1 to Numeric column 3.
    Driver.Click(CellPoint(1, RowOf(1)));
    Driver.Advance(1000);
    Driver.Click(CellPoint(3, RowOf(3)), TMouseButton::Left, kmShift);
    ASSERT_EQ(Grid->Selection(), (TGridArea{1, RowOf(1), 3, RowOf(3)}));
    Driver.Backend().ClearClipboard();
    Driver.KeyPress('C', kmCtrl);
    EXPECT_EQ(GetClipboardText(),
              "  Item No 1\tItem No 1\t0\n"
              "    Item No 2\tItem No 2\t0\n"
              "      Item No 3\tItem No 3\t0");
    // The colour swatch copies as its hex value; Ctrl+Insert copies too.
    Grid->MoveCurrentCell(6, RowOf(2), true, true);
    Driver.KeyPress(VK_INSERT, kmCtrl);
    EXPECT_EQ(GetClipboardText(), "#FFFFFF");
}
