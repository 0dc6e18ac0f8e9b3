// The buttons and layout controls of the main window, pressed through the driver.
#include <gtest/gtest.h>

#include "platform/windows/Messages.h"
#include "tests/app/DemoFormFixture.h"

namespace {

class DemoControls : public DemoForm {
protected:
    // The ids of the grid's rows, header left out.
    std::vector<int32_t> RowIds()
    {
        std::vector<int32_t> ids;
        for (int32_t row = 1; row < Grid->RowCount(); ++row) ids.push_back(Grid->ItemIdAtRow(row));
        return ids;
    }
    int32_t MarkedCount()
    {
        int32_t n = 0;
        for (int32_t i = 0; i < Form->Tree->NodeCount(); ++i) n += Form->Tree->NodeAt(i)->Marked() ? 1 : 0;
        return n;
    }
};

TEST_F(DemoControls, ErrorsReachTheMessageBoxAndChangeNothing)
{
    RecordErrorBoxes();
    struct {
        int32_t Id;
        TButton* TForm1::*Button;
        const char* Message;
    } const cases[] = {
        {RootItemId, &TForm1::Button4, "Unable to remove the root node"},
        {RootItemId, &TForm1::Button7, "You cannot hide the Root folder"},
        {1, &TForm1::Button5, "The item is on first position within its level"},
        {729, &TForm1::Button6, "The item is on last position within its level"},
        {244, &TForm1::Button6, "The item is on last position within its level"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Message);
        SelectRowOf(c.Id);
        ASSERT_EQ(CurrentId(), c.Id);
        const std::vector<int32_t> rowsBefore = RowIds();
        ErrorBoxes.clear();
        Click(Form->*c.Button);
        EXPECT_EQ(ErrorBoxes, (std::vector<std::string>{c.Message}));
        EXPECT_EQ(RowIds(), rowsBefore);
        EXPECT_EQ(CurrentId(), c.Id);
        EXPECT_FALSE(Node(RootItemId)->Hidden());
    }
    EXPECT_EQ(Form->TreeManager->ItemCount(), 1093);
}

TEST_F(DemoControls, AddItemAppendsANewLastChildAndSelectsIt)
{
    SelectRowOf(RootItemId);
    Click(Form->Button3);
    EXPECT_EQ(ChildIds(RootItemId), (std::vector<int32_t>{1, 365, 729, 1093}));
    EXPECT_EQ(CurrentId(), 1093);
    EXPECT_EQ(Grid->RowCount(), 1095);
    auto& item = dynamic_cast<TDemoTreeItem&>(*Node(1093)->Item());
    EXPECT_EQ(item.Name, "New Item No 1093");
    EXPECT_EQ(item.StringAttr, "New Item No 1093");
    EXPECT_EQ(Form->CellText(Node(1093), 1, Grid->Row()), "New Item No 1093");

    // The next one goes below the new current item.
    Click(Form->Button3);
    EXPECT_EQ(ChildIds(1093), (std::vector<int32_t>{1094}));
    EXPECT_EQ(CurrentId(), 1094);

    // Below a closed node: the node stays closed, so the grid gains no row.
    Node(2)->CloseNode();
    Grid->RefreshTree();
    SelectRowOf(2);
    const int32_t rows = Grid->RowCount();
    Click(Form->Button3);
    EXPECT_FALSE(Node(2)->Opened());
    EXPECT_EQ(ChildIds(2).back(), 1095);
    EXPECT_EQ(Grid->RowCount(), rows);
}

TEST_F(DemoControls, RemoveSubtreeTakesTheWholeSubtreeOutOfTheGrid)
{
    // Item 2 and its 120 descendants; its parent becomes current.
    SelectRowOf(2);
    Click(Form->Button4);
    EXPECT_EQ(Grid->RowCount(), 1094 - 121);
    EXPECT_EQ(ChildIds(1), (std::vector<int32_t>{123, 244}));
    EXPECT_EQ(CurrentId(), 1);
    EXPECT_EQ(Form->TreeManager->FindItem(2), nullptr);
    EXPECT_NE(Form->TreeManager->FindItem(3), nullptr);  // stored, but no longer reachable
    for (int32_t id : RowIds()) ASSERT_TRUE(id == 1 || id > 122 || id == RootItemId) << id;

    // A top-level item: 364 rows go, nothing is selected on purpose.
    SelectRowOf(365);
    Click(Form->Button4);
    EXPECT_EQ(Grid->RowCount(), 1094 - 121 - 364);
    EXPECT_EQ(ChildIds(RootItemId), (std::vector<int32_t>{1, 729}));
}

TEST_F(DemoControls, MovesChangeTheArrangedOrderAmongShownSiblings)
{
    SelectRowOf(123);
    Click(Form->Button5);  // second of three: becomes the first
    EXPECT_EQ(ChildIds(1), (std::vector<int32_t>{123, 2, 244}));
    EXPECT_EQ(CurrentId(), 123);
    EXPECT_EQ(Grid->ItemIdAtRow(3), 123);  // right below item 1

    Click(Form->Button6);  // and back down past item 2
    EXPECT_EQ(ChildIds(1), (std::vector<int32_t>{2, 123, 244}));
    EXPECT_EQ(CurrentId(), 123);

    SelectRowOf(244);
    Click(Form->Button5);  // third: right after the first
    EXPECT_EQ(ChildIds(1), (std::vector<int32_t>{2, 244, 123}));

    // The root has no level to move in.
    const std::vector<int32_t> rows = RowIds();
    SelectRowOf(RootItemId);
    Click(Form->Button5);
    Click(Form->Button6);
    EXPECT_EQ(RowIds(), rows);
}

TEST_F(DemoControls, MoveSkipsSiblingsThatAreNotShown)
{
    // Conceal hidden items: of the root's children 1 is hidden, so 365 is the first shown one.
    Click(Form->CheckBox2);
    ASSERT_FALSE(Form->CheckBox2->Checked());
    RecordErrorBoxes();
    SelectRowOf(365);
    Click(Form->Button5);
    EXPECT_EQ(ErrorBoxes, (std::vector<std::string>{"The item is on first position within its level"}));
    SelectRowOf(729);
    Click(Form->Button5);  // passes over the hidden item 1: first of all
    EXPECT_EQ(ChildIds(RootItemId), (std::vector<int32_t>{729, 1, 365}));
}

TEST_F(DemoControls, HideUnhideAndShowHiddenItems)
{
    // Shown hidden items stay in the grid.
    SelectRowOf(2);
    Click(Form->Button7);
    EXPECT_TRUE(Node(2)->Hidden());
    EXPECT_EQ(Grid->RowCount(), 1094);
    Click(Form->Button8);
    EXPECT_FALSE(Node(2)->Hidden());

    // Marks, then conceal: hidden items and what is below them leave the grid unmarked.
    SelectRowOf(RootItemId);
    Click(Form->Button1);
    ASSERT_EQ(MarkedCount(), 1092);
    Click(Form->CheckBox2);
    EXPECT_FALSE(Form->Tree->ShowHidden());
    const int32_t concealedRows = Grid->RowCount();
    EXPECT_LT(concealedRows, 1094);
    EXPECT_EQ(Form->Tree->VisibleCount() + 1, concealedRows);
    for (int32_t id : RowIds()) ASSERT_FALSE(Node(id)->Hidden()) << id;
    EXPECT_FALSE(Node(1)->Marked());
    EXPECT_FALSE(Node(2)->Marked());  // below the hidden item 1
    EXPECT_TRUE(Node(365)->Marked());

    // Hiding an item now takes it and its subtree out of the grid.
    SelectRowOf(366);
    ASSERT_EQ(CurrentId(), 366);
    Click(Form->Button7);
    EXPECT_LT(Grid->RowCount(), concealedRows - 1);
    for (int32_t id : RowIds())
        for (TVellTreeNode* n = Node(id); n != nullptr; n = n->Parent()) ASSERT_NE(n->Item()->GetId(), 366) << id;

    // Showing them again brings the rows back, not the marks.
    Click(Form->CheckBox2);
    EXPECT_EQ(Grid->RowCount(), 1094);
    EXPECT_FALSE(Node(1)->Marked());
    EXPECT_FALSE(Node(2)->Marked());
}

TEST_F(DemoControls, MarkAndUnmarkSubtree)
{
    SelectRowOf(2);
    Click(Form->Button1);
    EXPECT_EQ(MarkedCount(), 121);
    EXPECT_TRUE(Node(2)->Marked());
    EXPECT_TRUE(Node(122)->Marked());
    EXPECT_FALSE(Node(123)->Marked());
    SelectRowOf(3);
    Click(Form->Button2);
    EXPECT_EQ(MarkedCount(), 121 - 40);
    SelectRowOf(2);
    Click(Form->Button2);
    EXPECT_EQ(MarkedCount(), 0);
}

TEST_F(DemoControls, CheckBoxesSwitchTheGridsDrawing)
{
    struct {
        TCheckBox* TForm1::*Box;
        bool (TTreeCustomGrid::*Getter)() const;
    } const cases[] = {
        {&TForm1::CheckBox3, &TTreeCustomGrid::ShowTreeSigns},
        {&TForm1::CheckBox1, &TTreeCustomGrid::ShowTreeLines},
        {&TForm1::NewStyleCheckBox, &TTreeCustomGrid::NewStyleSigns},
    };
    for (const auto& c : cases) {
        TCheckBox* box = Form->*c.Box;
        SCOPED_TRACE(box->Caption());
        Click(box);
        EXPECT_FALSE(box->Checked());
        EXPECT_FALSE((Grid->*c.Getter)());
        Click(box);
        EXPECT_TRUE((Grid->*c.Getter)());
    }

    // Grid lines: only the horizontal ones between cells switch.
    const TGridOptions start = Grid->Options();
    Click(Form->CheckBox4);
    EXPECT_EQ(Grid->Options(), TGridOptions(start & ~GridOpt(goHorzLine)));
    Click(Form->CheckBox4);
    EXPECT_EQ(Grid->Options(), start);
}

TEST_F(DemoControls, ScrollBarSetsTheLevelMarginDownToItsNegativeEnd)
{
    Form->ScrollBar1->SetFocus();
    Driver.KeyPress(VK_HOME);
    EXPECT_EQ(Form->ScrollBar1->Position(), -20);
    EXPECT_EQ(Grid->TreeLevelMargin(), -20);
    // The right arrow of the bar: one step.
    const TRect bar = Form->ScrollBar1->ClientRect();
    Driver.Click(Form->ScrollBar1->ClientToScreen(TPoint{bar.Right - 3, bar.Bottom / 2}));
    EXPECT_EQ(Grid->TreeLevelMargin(), -19);
    Driver.KeyPress(VK_END);
    EXPECT_EQ(Grid->TreeLevelMargin(), 100);
}

TEST_F(DemoControls, SpinEditsSetTheFixedColumnsWithinZeroAndTwo)
{
    struct {
        TSpinEdit* TForm1::*Spin;
        int32_t (TFixSelCustomGrid::*Getter)() const;
    } const cases[] = {
        {&TForm1::FixedSpinEdit, &TFixSelCustomGrid::FixedCols},
        {&TForm1::FixSelSpinEdit, &TFixSelCustomGrid::SelFixedCols},
    };
    for (const auto& c : cases) {
        TSpinEdit* spin = Form->*c.Spin;
        SCOPED_TRACE(spin->Name());
        const TRect b = spin->Button()->ClientRect();
        const TPoint up = spin->Button()->ClientToScreen(TPoint{b.Right / 2, b.Bottom / 4});
        const TPoint down = spin->Button()->ClientToScreen(TPoint{b.Right / 2, b.Bottom * 3 / 4});
        Driver.Click(up);
        EXPECT_EQ((Grid->*c.Getter)(), 2);
        Driver.Click(up);
        EXPECT_EQ(spin->Value(), 2);
        EXPECT_EQ((Grid->*c.Getter)(), 2);
        for (int i = 0; i < 3; ++i) Driver.Click(down);
        EXPECT_EQ(spin->Value(), 0);
        EXPECT_EQ((Grid->*c.Getter)(), 0);
        // Typing is refused.
        Click(spin);
        Driver.TypeText("1");
        EXPECT_EQ(spin->Value(), 0);
        EXPECT_EQ((Grid->*c.Getter)(), 0);
        Driver.Click(up);
        EXPECT_EQ((Grid->*c.Getter)(), 1);
    }
}

}  // namespace
