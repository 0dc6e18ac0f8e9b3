// The main window as the program opens it: the stored form and the state FormCreate leaves.
#include <gtest/gtest.h>

#include "tests/app/DemoFormFixture.h"

namespace {

// One expected control. An empty Caption means the caption is not compared, and TabOrder is
// compared only for a TWinControl, so the -1 of a label is never checked.
struct TControlRow {
    const char* Name;
    const char* Class;
    const char* Parent;
    TRect Bounds;  // left, top, right, bottom in the parent's client area
    const char* Caption;
    int32_t TabOrder;  // -1: a label, which has none
};

// Turns a position and size into the corner form that BoundsRect returns: At(12, 8, 439, 233)
// gives {12, 8, 451, 241}.
TRect At(int32_t left, int32_t top, int32_t width, int32_t height)
{
    return TRect{left, top, left + width, top + height};
}

TEST_F(DemoForm, WindowAndControlsAreLaidOutAsStored)
{
    EXPECT_EQ(Form->Caption(), "TTreeDrawGrid Demo");
    EXPECT_EQ(Form->ClientWidth(), 594);
    EXPECT_EQ(Form->ClientHeight(), 345);
    EXPECT_EQ(Form->Left(), 142);
    EXPECT_EQ(Form->Top(), 37);
    EXPECT_EQ(Form->BorderStyle(), bsSizeable);  // so that the grid can grow with it
    EXPECT_EQ(Form->Color(), clBtnFace);
    EXPECT_EQ(Form->Font().Name(), "MS Sans Serif");
    // A negative height measures the characters without their internal leading: 8 points at 96
    // pixels per inch is 8 * 96 / 72, rounded to 11.
    EXPECT_EQ(Form->Font().Height(), -11);

    // Bounds and tab orders count within the direct parent, so both start afresh in each group
    // box: GroupBox4 is 1 in the form while Button7 is 0 inside it.
    const TControlRow rows[] = {
        {"TreeDrawGrid1", "TTreeDrawGrid", "Form1", At(12, 8, 439, 233), "", 0},
        {"GroupBox4", "TGroupBox", "Form1", At(453, 3, 138, 68), "Hiding:", 1},
        {"Button7", "TButton", "GroupBox4", At(8, 14, 111, 23), "Hide Item", 0},
        {"Button8", "TButton", "GroupBox4", At(17, 38, 111, 23), "Unhide Item", 1},
        {"GroupBox2", "TGroupBox", "Form1", At(453, 74, 138, 67), "Marking:", 2},
        {"Button1", "TButton", "GroupBox2", At(8, 14, 111, 23), "Mark Subtree", 0},
        {"Button2", "TButton", "GroupBox2", At(17, 38, 111, 23), "Unmark Subtree", 1},
        {"GroupBox1", "TGroupBox", "Form1", At(453, 146, 138, 123), "Items Management:", 3},
        {"Button3", "TButton", "GroupBox1", At(8, 16, 111, 23), "Add Item", 0},
        {"Button4", "TButton", "GroupBox1", At(16, 40, 111, 23), "Remove Subtree", 1},
        {"Button5", "TButton", "GroupBox1", At(9, 70, 111, 23), "Move Item Up", 2},
        {"Button6", "TButton", "GroupBox1", At(19, 94, 111, 23), "Move Item Down", 3},
        {"GroupBox3", "TGroupBox", "Form1", At(8, 248, 441, 93), "Tree Layout:", 4},
        {"Label1", "TLabel", "GroupBox3", At(10, 20, 106, 13), "Tree Level Margin:", -1},
        {"ScrollBar1", "TScrollBar", "GroupBox3", At(120, 21, 121, 12), "", 0},
        {"CheckBox3", "TCheckBox", "GroupBox3", At(10, 40, 127, 17), "Show Tree Signs", 1},
        {"NewStyleCheckBox", "TCheckBox", "GroupBox3", At(10, 57, 137, 17), "New style tree signs", 2},
        {"CheckBox2", "TCheckBox", "GroupBox3", At(10, 73, 137, 17), "Show Hidden Items", 3},
        {"CheckBox1", "TCheckBox", "GroupBox3", At(164, 40, 106, 17), "Show Tree Lines", 4},
        {"CheckBox4", "TCheckBox", "GroupBox3", At(164, 56, 107, 17), "Show Grid Lines", 5},
        {"Label2", "TLabel", "GroupBox3", At(276, 21, 81, 13), "Fixed Columns:", -1},
        {"Label3", "TLabel", "GroupBox3", At(276, 44, 100, 13), "Fix. Sel. Columns:", -1},
        {"FixedSpinEdit", "TSpinEdit", "GroupBox3", At(379, 16, 52, 22), "", 6},
        {"FixSelSpinEdit", "TSpinEdit", "GroupBox3", At(379, 40, 52, 22), "", 7},
    };
    for (const TControlRow& row : rows) {
        SCOPED_TRACE(row.Name);
        // Controls inside the group boxes are looked up on the form too, by name alone; the parent
        // is checked separately below.
        auto* c = dynamic_cast<TControl*>(Form->FindComponent(row.Name));
        // An ASSERT, since the lines below dereference c; a missing control therefore ends the
        // test and the later rows go unchecked.
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->ClassName(), row.Class);
        ASSERT_NE(c->Parent(), nullptr);
        EXPECT_EQ(c->Parent()->Name(), row.Parent);
        EXPECT_EQ(c->BoundsRect(), row.Bounds);
        if (*row.Caption != '\0') {
            EXPECT_EQ(c->Caption(), row.Caption);
        }
        if (auto* w = dynamic_cast<TWinControl*>(c)) {
            EXPECT_EQ(w->TabOrder(), row.TabOrder);
        }
        EXPECT_TRUE(c->Visible());
    }

    for (TCheckBox* box : {Form->CheckBox1, Form->CheckBox2, Form->CheckBox3, Form->CheckBox4, Form->NewStyleCheckBox})
        EXPECT_TRUE(box->Checked()) << box->Name();
    EXPECT_EQ(Form->ScrollBar1->Min(), -20);
    EXPECT_EQ(Form->ScrollBar1->Max(), 100);
    EXPECT_EQ(Form->ScrollBar1->Position(), 15);
    EXPECT_EQ(Form->ScrollBar1->PageSize(), 0);
    EXPECT_EQ(Form->ScrollBar1->Kind(), sbHorizontal);
    for (TSpinEdit* spin : {Form->FixedSpinEdit, Form->FixSelSpinEdit}) {
        EXPECT_EQ(spin->MinValue(), 0) << spin->Name();
        // The range allows 0, 1 or 2 fixed columns, and with the editor part disabled the number
        // cannot be typed.
        EXPECT_EQ(spin->MaxValue(), 2) << spin->Name();
        EXPECT_EQ(spin->Value(), 1) << spin->Name();
        EXPECT_FALSE(spin->EditorEnabled()) << spin->Name();
    }
    EXPECT_FALSE(Form->Label1->AutoSize());
}

TEST_F(DemoForm, GridCarriesItsStoredSettings)
{
    EXPECT_EQ(Grid->AttrsCount(), 5);
    // The marking column 0, the tree column 1 and one column for each of the 5 attributes: 1 + 1 +
    // 5 = 7.
    EXPECT_EQ(Grid->ColCount(), 7);
    EXPECT_EQ(Grid->TreeColumn(), 1);
    EXPECT_TRUE(Grid->Marking());
    EXPECT_EQ(Grid->MarkingColumn(), 0);
    EXPECT_EQ(Grid->FixedCols(), 1);
    EXPECT_EQ(Grid->SelFixedCols(), 1);
    EXPECT_EQ(Grid->DefaultColWidth(), 74);
    // Starts at 1 because the marking column's width is not a stored number: it follows the header
    // row's height, which StartsWithTheSampleTreeShownInTheGrid checks.
    for (int32_t col = 1; col < 7; ++col) EXPECT_EQ(Grid->ColWidths(col), col == 1 ? 192 : 74) << col;
    EXPECT_TRUE(Grid->ShowTreeLines());
    EXPECT_TRUE(Grid->ShowTreeSigns());
    EXPECT_TRUE(Grid->NewStyleSigns());
    EXPECT_TRUE(Grid->ShowSelection());
    const TGridOptions expected = GridOpt(goFixedVertLine) | GridOpt(goFixedHorzLine) | GridOpt(goVertLine) |
                                  GridOpt(goHorzLine) | GridOpt(goRangeSelect) | GridOpt(goDrawFocusSelected) |
                                  GridOpt(goColSizing) | GridOpt(goColMoving) | GridOpt(goEditing) |
                                  GridOpt(goThumbTracking);
    // The whole set is compared, so an option too many fails just as a missing one does.
    EXPECT_EQ(Grid->Options(), expected);
    EXPECT_EQ(Grid->FixedFont().Name(), "MS Sans Serif");
    EXPECT_EQ(Grid->FixedFont().Height(), -11);
    EXPECT_EQ(Grid->FixedFont().Style(), TFontStyles(fsBold));
    EXPECT_EQ(Grid->FolderColor(), clWindowText);
    EXPECT_EQ(Grid->LeafColor(), clWindowText);
    EXPECT_EQ(Grid->MarkedColor(), clRed);
    for (TTreeGlyph g : {tgClosedPlus, tgFolder, tgHasMarked, tgHidden, tgLeaf, tgMarkedAndHas, tgMarked, tgOpen,
                         tgRootClosed, tgRootClosedPlus, tgRootOpen}) {
        EXPECT_EQ(Grid->Glyph(g).Width(), 16) << int(g);
        EXPECT_EQ(Grid->Glyph(g).Height(), 16) << int(g);
    }
    // Every editing event has its handler.
    EXPECT_TRUE(Grid->OnGetCellEditable);
    EXPECT_TRUE(Grid->OnGetEditText);
    EXPECT_TRUE(Grid->OnGetEditButtonType);
    EXPECT_TRUE(Grid->OnGetEditorEnabled);
    EXPECT_TRUE(Grid->OnSetEditorProperties);
    EXPECT_TRUE(Grid->OnEditorStop);
    EXPECT_TRUE(Grid->OnEditUpClick);
    EXPECT_TRUE(Grid->OnEditDownClick);
    EXPECT_TRUE(Grid->OnEditButtonClick);
    EXPECT_TRUE(Grid->OnDrawCell);
}

TEST_F(DemoForm, StartsWithTheSampleTreeShownInTheGrid)
{
    // Three top items with five more levels of three children each make 3 + 9 + 27 + 81 + 243 +
    // 729 = 1092 items; the root is the one more.
    EXPECT_EQ(Form->TreeManager->ItemCount(), 1093);
    EXPECT_EQ(Form->Tree->NodeCount(), 1093);
    EXPECT_EQ(Grid->AttachedTree(), Form->Tree.get());
    // 1093 nodes and the header row. Hidden items take rows as well, so this number holds only
    // while they are shown and every folder is open.
    EXPECT_EQ(Grid->RowCount(), 1094);
    // The header row stands for no item and answers -2.
    EXPECT_EQ(Grid->ItemIdAtRow(0), -2);
    EXPECT_EQ(Grid->ItemIdAtRow(1), RootItemId);
    EXPECT_EQ(Grid->ItemIdAtRow(2), 1);
    EXPECT_EQ(Grid->ItemIdAtRow(3), 2);
    // Ids are given depth first, a parent before its children, so with all folders open the row
    // number is the id plus one.
    EXPECT_EQ(Grid->ItemIdAtRow(1093), 1092);

    // The samples and the total below fit every third id being hidden, from 1, 4, 7 up to 1090:
    // 1092 / 3 = 364.
    struct {
        int32_t Id;
        bool Hidden;
    } const hidden[] = {{1, true}, {4, true}, {1090, true}, {2, false}, {3, false}, {1092, false}, {RootItemId, false}};
    for (const auto& h : hidden) EXPECT_EQ(Node(h.Id)->Hidden(), h.Hidden) << h.Id;
    int32_t hiddenCount = 0;
    // Counts over all nodes, so a flag set on an item outside the samples shows up too.
    for (int32_t i = 0; i < Form->Tree->NodeCount(); ++i) hiddenCount += Form->Tree->NodeAt(i)->Hidden() ? 1 : 0;
    EXPECT_EQ(hiddenCount, 364);

    EXPECT_EQ(Grid->TreeLevelMargin(), 15);
    EXPECT_EQ(Grid->ColWidths(Grid->MarkingColumn()), Grid->RowHeights(0));
    EXPECT_EQ(Grid->RowHeights(0), 19);
}

TEST_F(DemoForm, TreeTakesChildrenInTheArrangedOrderAscendingById)
{
    // ChildIds gives the order the tree currently uses, so the lists below say something about the
    // arranged order only if no sort is active.
    ASSERT_TRUE(Form->Tree->UseArrangedOrder());
    // Each top item heads a subtree of 1 + 3 + 9 + 27 + 81 + 243 = 364 items, hence 1, 365, 729.
    // One level down a subtree has 121, hence 2, 123, 244.
    EXPECT_EQ(ChildIds(RootItemId), (std::vector<int32_t>{1, 365, 729}));
    EXPECT_EQ(ChildIds(1), (std::vector<int32_t>{2, 123, 244}));
    for (int32_t i = 0; i < Form->Tree->NodeCount(); ++i) {
        TVellTreeNode* n = Form->Tree->NodeAt(i);
        EXPECT_TRUE(n->Opened()) << n->Item()->GetId();
        // Compares neighbours, starting at the second child; a leaf has no pair to compare.
        for (int32_t c = 1; c < n->ChildCount(); ++c)
            ASSERT_LT(n->ChildAt(c - 1)->Item()->GetId(), n->ChildAt(c)->Item()->GetId()) << n->Item()->GetId();
    }
}

TEST_F(DemoForm, ClosingTheWindowTakesTheModelDown)
{
    // The grid lets the tree go before it is destroyed; then the tree leaves its manager.
    TVellTreeManager* manager = Form->TreeManager.get();
    // The plain pointer is used only here, while the form still holds the manager; it must not be
    // read after FormDestroy.
    EXPECT_EQ(manager->TreeCount(), 1);
    // Called directly, so that the window and its grid outlive the model and can still be
    // examined.
    Form->FormDestroy(Form);
    EXPECT_EQ(Grid->AttachedTree(), nullptr);
    EXPECT_EQ(Form->Tree, nullptr);
    EXPECT_EQ(Form->TreeManager, nullptr);
    // Painting afterwards reaches no tree: the rows stay and show nothing.
    Grid->Invalidate();
    // Invalidate only requests a repaint; running the queue makes the grid really paint without a
    // tree.
    Driver.RunUntilIdle();
    EXPECT_EQ(Grid->NodeAtRow(1), nullptr);
}

}  // namespace

// tdgdemo --levels N: the main window builds the sample tree down to that level.
TEST(DemoLevels, TheMainWindowBuildsTheChosenDepth)
{
    // Declared outside the loop so that it outlives the application of every pass.
    THeadlessDriver driver;
    // Level N gives 3 + 9 + ... + 3^(N+1) items: 3 for level 0, 3 + 9 + 27 = 39 for level 2, 9840
    // for level 7.
    for (const auto& [levels, items] : {std::pair{0, 3}, std::pair{2, 39}, std::pair{7, 9840}}) {
        SCOPED_TRACE(levels);
        // The counter and the depth are globals and must be set before CreateForm builds the tree.
        // Without the reset, ids would run on from the previous pass and the last one would not
        // equal items.
        ItemCounter = 0;
        DemoStartOptions.Levels = levels;
        auto app = std::make_unique<TApplication>(nullptr);
        TForm1* form = nullptr;
        app->CreateForm(form);
        // The root is counted as an item besides the sample ones.
        EXPECT_EQ(form->TreeManager->ItemCount(), items + 1);
        EXPECT_EQ(form->Tree->NodeCount(), items + 1);
        // Ids run from 1 without gaps, so the last one given equals the number of sample items.
        EXPECT_NE(form->Tree->FindNode(items), nullptr);
        EXPECT_EQ(form->TreeDrawGrid1->RowCount(), form->Tree->VisibleCount() + form->TreeDrawGrid1->FixedRows());
    }
    // Back to the depth whose 1092 items the other tests' ids and counts rest on. An ASSERT
    // failing in the loop would return before this line, which is why the checks there are
    // EXPECTs.
    DemoStartOptions.Levels = 5;
}
