// The main window keeps the user's place while the tree changes, by real input: typed text
// reaches only its own item whatever sorts the rows, the current cell follows an edited item
// to its sorted place, no fixed column becomes current, and items added to a folder of the lazy
// tree that waits for its children stay as they were added.
#include <gtest/gtest.h>

#include <string>

#include "grid/CellInplaceEdit.h"
#include "tests/app/DemoFormFixture.h"

namespace {
// Display columns as the form stores them (no column moved).
constexpr int32_t kStringCol = 2;
constexpr int32_t kStringAttr = 0;

class DemoPlaces : public DemoFormWithState {
protected:
    void SetUp() override
    {
        DemoFormWithState::SetUp();
        Grid->SetFocus();
        Driver.RunUntilIdle();
    }
    TDemoTreeItem& Item(int32_t id) const { return *dynamic_cast<TDemoTreeItem*>(Node(id)->Item()); }
    void ClickStringHeader()
    {
        const TRect r = Grid->CellBounds(kStringCol, 0);
        Driver.Click(GridPoint((r.Left + r.Right) / 2 - 10, (r.Top + r.Bottom) / 2));
        Driver.Advance(1000);
    }
    // Opens the String editor on the item's row and types text into it.
    void TypeIntoString(int32_t id, const std::string& text)
    {
        Grid->MoveCurrentCell(kStringCol, RowOf(id), true, true);
        Driver.RunUntilIdle();
        Driver.KeyPress(VK_F2);
        ASSERT_NE(Grid->InplaceEditor(), nullptr);
        Driver.TypeText(text);
    }
    // How many items hold this String.
    int32_t ItemsWithString(const std::string& s) const
    {
        int32_t n = 0;
        for (int32_t i = 0; i < Form->Tree->NodeCount(); ++i)
            n += std::string(dynamic_cast<TDemoTreeItem*>(Form->Tree->NodeAt(i)->Item())->StringAttr.View()) == s;
        return n;
    }
};
}  // namespace

TEST_F(DemoPlaces, AHeaderClickStoresTheTypedTextInItsOwnItem)
{
    // Item 5 is the third row; sorted descending by String it moves far down.
    TypeIntoString(5, "Typed before the sort");
    ClickStringHeader();
    ASSERT_EQ(Form->SortAttr(), kStringAttr);
    // Whatever editor is still open now ends here.
    Driver.KeyPress(VK_RETURN);
    EXPECT_EQ(std::string(Item(5).StringAttr.View()), "Typed before the sort");
    EXPECT_EQ(ItemsWithString("Typed before the sort"), 1);
    EXPECT_EQ(CurrentId(), 5);
    // Once more: descending, the editor not open; the current still follows.
    ClickStringHeader();
    EXPECT_TRUE(Form->TreeDrawGrid1->SortDescending());
    EXPECT_EQ(CurrentId(), 5);
}

TEST_F(DemoPlaces, AConfirmedEditInASortedTreeTakesTheCurrentCellAlong)
{
    ClickStringHeader();
    ASSERT_EQ(Form->SortAttr(), kStringAttr);
    const int32_t id = Grid->ItemIdAtRow(3);
    const int32_t row = Grid->Row();
    TypeIntoString(id, "zzz last of all");
    Driver.KeyPress(VK_RETURN);
    EXPECT_EQ(std::string(Item(id).StringAttr.View()), "zzz last of all");
    EXPECT_EQ(CurrentId(), id);
    EXPECT_NE(RowOf(id), row) << "the item did not move, the test shows nothing";
    // The next F2 edits the same item.
    Driver.KeyPress(VK_F2);
    ASSERT_NE(Grid->InplaceEditor(), nullptr);
    EXPECT_EQ(Grid->InplaceEditor()->Text(), "zzz last of all");
    Driver.KeyPress(VK_ESCAPE);
}

TEST_F(DemoPlaces, ShowHiddenItemsOffKeepsTheCurrentOnItsItemAndOffTheFixedColumn)
{
    // The marking column wider than the grid; the tree column (fixed but selectable) current on
    // a hidden item's child.
    Grid->SetColWidths(Grid->MarkingColumn(), Grid->ClientWidth() + 40);
    Driver.RunUntilIdle();
    // On the last row, which goes.
    Grid->MoveCurrentCell(1, Grid->RowCount() - 1, true, true);
    Driver.RunUntilIdle();
    ASSERT_EQ(Grid->Col(), 1);
    Click(Form->CheckBox2);
    EXPECT_EQ(Grid->Col(), 1);
    Click(Form->CheckBox2);
    // Item 367 is hidden, its parent 366 and 366's parent 365 are not.
    ASSERT_TRUE(Node(367)->Hidden());
    ASSERT_FALSE(Node(366)->Hidden() || Node(365)->Hidden());
    Grid->MoveCurrentCell(1, RowOf(368), true, true);
    Driver.RunUntilIdle();
    Click(Form->CheckBox2);
    ASSERT_FALSE(Form->Tree->ShowHidden());
    // Its nearest shown ancestor.
    EXPECT_EQ(CurrentId(), 366);
    EXPECT_GE(Grid->Col(), Grid->FixedCols());
    Grid->SetFocus();
    Driver.KeyPress(VK_DOWN);
    EXPECT_GE(Grid->Col(), Grid->FixedCols());
    // On again: the current stays.
    const int32_t id = CurrentId();
    Click(Form->CheckBox2);
    EXPECT_EQ(CurrentId(), id);
}

TEST_F(DemoPlaces, ALazyFolderTakesAddedItemsAsItsOwn)
{
    DemoStartOptions.StateFile.clear();
    DemoStartOptions.Lazy = true;
    Restart();
    // Folder 365 waits for its children; an item is added to it while it is closed.
    SelectRowOf(365);
    ASSERT_TRUE(Node(365)->ChildrenToLoad());
    Click(Form->Button3);
    const int32_t added = Node(365)->ChildAt(Node(365)->ChildCount() - 1)->Item()->GetId();
    ASSERT_EQ(added, 1093);
    // It opens: its three samples come around the added item, which stays a plain item.
    Grid->OpenItem(365);
    EXPECT_EQ(Node(365)->ChildCount(), 4);
    EXPECT_FALSE(Node(added)->Hidden());
    EXPECT_FALSE(Node(added)->MayHaveChildren());
    EXPECT_GE(RowOf(added), 0 + Grid->FixedRows());
    EXPECT_EQ(Form->TreeManager->FindItem(1094), nullptr);
    // The next Add Item adds an item and selects it (its parent opened, so that it shows).
    SelectRowOf(added);
    Grid->OpenItem(added);
    Click(Form->Button3);
    EXPECT_EQ(CurrentId(), 1094);
    ASSERT_NE(Node(1094), nullptr);
    EXPECT_EQ(Node(1094)->Parent(), Node(added));
    // Find goes to it.
    SelectRowOf(RootItemId);
    EXPECT_TRUE(Grid->FindText("New Item No 1094", true, false));
    EXPECT_EQ(CurrentId(), 1094);
}
