// A value the in-place editor holds and the demo refuses keeps the focus: a press on any button
// or box of the window shows the error once and does nothing else, on any row, and leaves
// nothing drawn pushed.
#include <string>
#include <vector>

#include "grid/CellInplaceEdit.h"
#include "platform/widgets/StdCtrls.h"
#include "tests/app/DemoFormFixture.h"

namespace {
constexpr int32_t kNumericCol = 3;

class DemoRefusedValue : public DemoForm {
protected:
    void SetUp() override
    {
        DemoForm::SetUp();
        Grid->SetFocus();
        Driver.RunUntilIdle();
        // The user lets go of the mouse while the error box is up, then answers it with OK.
        Driver.OnModal([this](HWND wnd) {
            auto* box = dynamic_cast<TCustomForm*>(TWinControl::FindControl(wnd));
            ASSERT_NE(box, nullptr);
            auto* message = dynamic_cast<TControl*>(box->FindComponent("Message"));
            ErrorBoxes.push_back(message != nullptr ? message->Caption() : "(no message)");
            Driver.MouseUp(PressPoint);
            Released = true;
            Driver.Click(Centre(dynamic_cast<TControl*>(box->FindComponent("OK"))));
        });
    }
    TCellInplaceEdit* Ed() const { return Grid->InplaceEditor(); }
    bool Shown() const { return Ed() != nullptr && IsWindowVisible(Ed()->Handle()); }
    bool EditorHasFocus() const { return Ed() != nullptr && Ed()->IsOwnWindow(GetFocus()); }
    // Opens the Numeric editor on the leaf item's row and types a text that is no number.
    void TypeRefusedValueAt(int32_t leafId)
    {
        SelectRowOf(leafId);
        ASSERT_FALSE(Node(leafId)->HasChildren());
        Grid->MoveCurrentCell(kNumericCol, Grid->Row(), true, true);
        Driver.RunUntilIdle();
        Driver.KeyPress(VK_F2);
        ASSERT_TRUE(Shown());
        Driver.TypeText("x");
    }
    // A press and release in the middle of the control; a box that opens meanwhile takes the
    // release.
    void Press(const TControl* c)
    {
        PressPoint = Centre(c);
        Released = false;
        Driver.MouseMove(PressPoint);
        Driver.MouseDown(PressPoint);
        if (!Released) Driver.MouseUp(PressPoint);
    }
    // What a refused press may not change.
    struct TState {
        int32_t Rows, Items, Marked, Hidden, Row, Col;
        bool ShowHidden;
        bool operator==(const TState&) const = default;
    };
    TState State() const
    {
        TState s{Grid->RowCount(), Form->TreeManager->ItemCount(), 0, 0, Grid->Row(), Grid->Col(),
                 Form->Tree->ShowHidden()};
        for (int32_t i = 0; i < Form->Tree->NodeCount(); ++i) {
            s.Marked += Form->Tree->NodeAt(i)->Marked() ? 1 : 0;
            s.Hidden += Form->Tree->NodeAt(i)->Hidden() ? 1 : 0;
        }
        return s;
    }
    TPoint PressPoint;
    bool Released = false;
};

TEST_F(DemoRefusedValue, APressOnAnyButtonOrBoxShowsTheErrorAndDoesNothingElse)
{
    const std::vector<TControl*> targets = {Form->Button1, Form->Button2, Form->Button3, Form->Button4,
                                            Form->Button5, Form->Button6, Form->Button7, Form->Button8,
                                            Form->CheckBox2, Form->CheckBox1};
    // A leaf in the middle of the tree, and the last row.
    const int32_t lastId = Grid->ItemIdAtRow(Grid->RowCount() - 1);
    for (int32_t leaf : {6, lastId}) {
        TypeRefusedValueAt(leaf);
        for (TControl* target : targets) {
            SCOPED_TRACE(target->Name() + " on the row of " + std::to_string(leaf));
            const TState before = State();
            ErrorBoxes.clear();
            Press(target);
            ASSERT_EQ(ErrorBoxes.size(), 1u);
            EXPECT_EQ(ErrorBoxes.front(), "'x' is not a valid integer value");
            EXPECT_TRUE(State() == before);
            EXPECT_EQ(Grid->RowCount(), Form->Tree->VisibleCount() + 1);
            EXPECT_EQ(CurrentId(), leaf);
            EXPECT_TRUE(Shown());
            EXPECT_TRUE(EditorHasFocus());
            EXPECT_EQ(Ed()->Text(), "x");
            EXPECT_EQ(GetCapture(), nullptr);
            if (auto* button = dynamic_cast<TButton*>(target)) {
                EXPECT_FALSE(button->Down());
            }
        }
        // The editor still takes the user's correction on its own row.
        ErrorBoxes.clear();
        Ed()->SelectAllText();
        Driver.TypeText("7\r");
        EXPECT_TRUE(ErrorBoxes.empty());
        EXPECT_FALSE(Shown());
        EXPECT_EQ(dynamic_cast<TDemoTreeItem*>(Node(leaf)->Item())->NumericAttr, 7);
    }
}

TEST_F(DemoRefusedValue, APressedButtonIsDrawnRaisedAgainAfterTheBox)
{
    TypeRefusedValueAt(6);
    Press(Form->Button4);
    ASSERT_EQ(ErrorBoxes.size(), 1u);
    // Button4 unfocused and raised: the highlight at its top-left inner corner, the pushed
    // look would show the shadow there.
    EXPECT_EQ(Driver.Pixel(Form->Button4->Handle(), 0, 0), ColorToRGB(clBtnHighlight));
    EXPECT_NE(Driver.Pixel(Form->Button4->Handle(), 1, 1), ColorToRGB(clBtnShadow));
}
TEST_F(DemoRefusedValue, KeysThatLeaveTheCellShowTheErrorOnceAndKeepTheEditor)
{
    for (uint16_t key : {uint16_t(VK_NEXT), uint16_t(VK_PRIOR), uint16_t(VK_TAB)}) {
        SCOPED_TRACE(key);
        TypeRefusedValueAt(6);
        const TState before = State();
        ErrorBoxes.clear();
        Driver.KeyPress(key);
        EXPECT_EQ(ErrorBoxes, std::vector<std::string>{"'x' is not a valid integer value"});
        EXPECT_TRUE(State() == before);
        EXPECT_TRUE(Shown());
        EXPECT_TRUE(EditorHasFocus());
        EXPECT_EQ(Ed()->Text(), "x");
        Driver.KeyPress(VK_ESCAPE);
        ASSERT_FALSE(Shown());
    }
}

TEST_F(DemoRefusedValue, ARefusedValueScrolledOutOfViewComesBackAndHoldsTheFocus)
{
    TypeRefusedValueAt(6);
    const TState before = State();
    // The wheel scrolls the grid under the pointer, and the editor's row out of view with it.
    for (int i = 0; i < 4; ++i) Driver.Wheel(GridPoint(200, 150), -3 * 120);
    ASSERT_FALSE(Shown());
    ASSERT_GT(Grid->FirstScrollRow(), Form->Tree->VisibleIndex(Node(6)) + Grid->FixedRows());
    Press(Form->Button4);
    ASSERT_EQ(ErrorBoxes.size(), 1u);
    EXPECT_EQ(Form->TreeManager->ItemCount(), before.Items);
    EXPECT_EQ(Grid->RowCount(), before.Rows);
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(EditorHasFocus());
    EXPECT_EQ(Ed()->Text(), "x");
    EXPECT_FALSE(Form->Button4->Down());
    EXPECT_EQ(GetCapture(), nullptr);
}
}  // namespace
