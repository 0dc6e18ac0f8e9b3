// Screenshots of a tree grid over the demo's sample tree, for a person to look at. Written only
// when TDG_SCREENSHOT_DIR names a directory; the checks run either way.
#include <cstdlib>
#include <string>

#include "app/Treefrm.h"
#include "tests/treegrid/TreeGridFixture.h"

namespace {
class TreeGridScreens : public TreeGridFixture {
protected:
    void SetUp() override
    {
        TreeGridFixture::SetUp();
        GenerateItems(*Manager, 5, 0, RootItemId);
        // Hides the nodes at index 1, 4, 7 and so on; they still have rows until SampleTree turns
        // SetShowHidden off.
        for (int32_t i = 0; i < Tree->NodeCount(); ++i)
            if (i % 3 == 1) Tree->NodeAt(i)->SetHidden(true);
        Grid->SetBounds(0, 0, 560, 380);
        Grid->SetAttrsCount(2);
        Grid->SetMarkingColumn(0);
        Grid->SetTreeColumn(1);
        Grid->SetSelFixedCols(1);
        Grid->SetColWidths(1, 260);
        Grid->SetTreeLevelMargin(15);
        Grid->SetOptions(Grid->Options() | GridOpt(goDrawFocusSelected));
        // The grid passes the text rectangle and a proposed colour; the handler adds the header
        // titles, the item's name and its string attribute.
        Grid->OnDrawCell = [this](TObject*, int32_t c, int32_t r, int32_t, int32_t, TRect rect, TFixSelGridDrawState,
                                  TColor color, TVellTreeNode* node) {
            TCanvas& cv = Grid->Canvas();
            if (r == 0) {
                const char* titles[] = {"", "Name", "String", "Numeric"};
                // The bounds on c keep the lookup inside the four titles and skip the marking
                // column.
                if (c > 0 && c < 4) cv.TextRect(rect, rect.Left + 2, rect.Top + 2, titles[c]);
                return;
            }
            if (node == nullptr) return;
            auto* item = static_cast<TDemoTreeItem*>(node->Item());
            if (c == 1) {
                cv.Font().SetColor(color);
                cv.TextRect(rect, rect.Left + 2, rect.Top + 2, item->Name);
            } else if (c == 2) {
                cv.TextRect(rect, rect.Left + 2, rect.Top + 2, item->StringAttr);
            }
        };
        // Makes the marking column as wide as the header row is high.
        Grid->SetColWidths(0, Grid->RowHeights(0));
        Grid->AttachTree(Tree.get());
        for (int32_t id : {2, 3, 4, 40, 41}) Node(id).SetMarked(true);
        Form->SetActiveControl(Grid);
        Run();
    }
    // Runs pending work first, so that the picture shows the settings made just before the call.
    // Without the variable getenv returns null and no file is written.
    void Shot(const char* name)
    {
        Run();
        if (const char* dir = std::getenv("TDG_SCREENSHOT_DIR"))
            Driver().SavePNG(Grid->Handle(), std::string(dir) + "/" + name + ".png");
    }
};
}  // namespace

TEST_F(TreeGridScreens, SampleTree)
{
    // The header row plus 1093 nodes, the root and the hidden ones included.
    EXPECT_EQ(Grid->RowCount(), 1094);
    Shot("treegrid_start");

    const int32_t middle = Grid->ItemIdAtRow(547);
    Grid->SelectItem(middle);
    EXPECT_EQ(Grid->ItemIdAtRow(Grid->Row()), middle);
    // Selecting the item must also scroll the view down to it.
    EXPECT_GT(Grid->FirstScrollRow(), 500);
    Shot("treegrid_middle");

    Grid->SetNewStyleSigns(false);
    Shot("treegrid_old_style");

    Grid->SetNewStyleSigns(true);
    Tree->SetShowHidden(false);
    // The rows follow the changed setting here; the count drops because the nodes hidden in SetUp
    // lose theirs.
    Grid->RefreshTree();
    EXPECT_LT(Grid->RowCount(), 1094);
    Grid->SelectItem(RootItemId);
    Shot("treegrid_concealed");
}
