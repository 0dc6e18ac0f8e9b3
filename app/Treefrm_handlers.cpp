// The controls beside the grid: buttons that add, remove, move, mark and hide the item of the
// grid's current row, and the layout controls. A handler's error leaves it before anything has
// changed and reaches the application's error display.
#include <memory>
#include <string>

#include "app/Treefrm.h"
#include "platform/widgets/ScrollBar.h"
#include "platform/widgets/Spin.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/core/Convert.h"
#include "platform/core/Exception.h"

namespace {
// What ItemIdAtRow answers for a row without a node.
constexpr int32_t kNoItem = -2;
}  // namespace

// ---- hiding and marking ---------------------------------------------------------------------------

void TForm1::Button7Click(TObject*)
{
    if (!ModelReady()) return;
    const int32_t id = TreeDrawGrid1->ItemIdAtRow(TreeDrawGrid1->Row());
    if (id == kNoItem) return;
    TreeDrawGrid1->HideItem(id);  // the root raises "You cannot hide the Root folder"
    TreeDrawGrid1->RefreshTree();
}

void TForm1::Button8Click(TObject*)
{
    if (!ModelReady()) return;
    const int32_t id = TreeDrawGrid1->ItemIdAtRow(TreeDrawGrid1->Row());
    if (id == kNoItem) return;
    TreeDrawGrid1->UnhideItem(id);
    TreeDrawGrid1->RefreshTree();
}

void TForm1::Button1Click(TObject*)
{
    if (!ModelReady()) return;
    const int32_t id = TreeDrawGrid1->ItemIdAtRow(TreeDrawGrid1->Row());
    if (id != kNoItem) TreeDrawGrid1->MarkItemSubtree(id);
}

void TForm1::Button2Click(TObject*)
{
    if (!ModelReady()) return;
    const int32_t id = TreeDrawGrid1->ItemIdAtRow(TreeDrawGrid1->Row());
    if (id != kNoItem) TreeDrawGrid1->UnmarkItemSubtree(id);
}

// ---- items management -----------------------------------------------------------------------------

void TForm1::Button3Click(TObject*)
{
    if (!ModelReady()) return;
    const int32_t parentId = TreeDrawGrid1->ItemIdAtRow(TreeDrawGrid1->Row());
    if (parentId == kNoItem) return;
    auto item = std::make_unique<TDemoTreeItem>();
    item->SetItemId(NextItemId());
    item->ParentId = parentId;
    item->Name = "New Item No " + IntToStr(item->ItemId());
    item->StringAttr = item->Name;
    const int32_t id = item->ItemId();
    // The new node is the parent's last child in the arranged order; the parent stays as open
    // or closed as it was. Ids never repeat, so the manager takes the item.
    if (TreeManager->AddItem(item.get()) >= 0) item.release();
    FAddedItems.insert(id);
    Tree->RecalcAll();
    TreeDrawGrid1->RefreshTree();
    TreeDrawGrid1->SelectItem(id);
}

void TForm1::Button4Click(TObject*)
{
    if (!ModelReady()) return;
    TVellTreeNode* node = TreeDrawGrid1->NodeAtRow(TreeDrawGrid1->Row());
    if (node == nullptr) return;
    const int32_t id = node->Item()->GetId();
    if (id == RootItemId) throw Exception("Unable to remove the root node");
    const int32_t parentId = node->Parent() != nullptr ? node->Parent()->Item()->GetId() : RootItemId;
    // The node goes with its item; its children are detached, so the whole subtree leaves the
    // grid while their items stay stored.
    TreeManager->DeleteItem(id);
    // The state removes a generated item again; an added one is simply no longer added.
    if (FAddedItems.erase(id) == 0) FRemovedItems.insert(id);
    FEditedItems.erase(id);
    Tree->RecalcAll();
    TreeDrawGrid1->RefreshTree();
    // The root's id doubles as "no parent": removing a top-level item selects nothing.
    if (parentId != RootItemId) TreeDrawGrid1->SelectItem(parentId);
}

// Both moves change the arranged order, so a sorted tree first shows it again. Siblings that
// are not shown keep their places relative to each other.
void TForm1::Button5Click(TObject*)
{
    if (!ModelReady()) return;
    if (TreeDrawGrid1->SortColumn() >= 0) TreeDrawGrid1->SortByColumn(-1, false);
    TVellTreeNode* node = TreeDrawGrid1->NodeAtRow(TreeDrawGrid1->Row());
    if (node == nullptr || node->Parent() == nullptr) return;
    TVellTreeNode* parent = node->Parent();
    const int32_t id = node->Item()->GetId();
    const int32_t above = parent->PrevVisibleSibling(parent->IndexOfChild(*node));
    if (above == -1) throw Exception("The item is on first position within its level");
    // Right after the shown sibling two places up, or first of all when there is none.
    const int32_t twoAbove = parent->PrevVisibleSibling(above);
    TVellTreeNode* target = twoAbove != -1 ? parent->ChildAt(twoAbove) : parent;
    TVellTreeNode::MoveNode(node, target);
    Tree->RecalcAll();
    TreeDrawGrid1->RefreshTree();
    TreeDrawGrid1->SelectItem(id);
}

void TForm1::Button6Click(TObject*)
{
    if (!ModelReady()) return;
    if (TreeDrawGrid1->SortColumn() >= 0) TreeDrawGrid1->SortByColumn(-1, false);
    TVellTreeNode* node = TreeDrawGrid1->NodeAtRow(TreeDrawGrid1->Row());
    if (node == nullptr || node->Parent() == nullptr) return;
    TVellTreeNode* parent = node->Parent();
    const int32_t id = node->Item()->GetId();
    const int32_t below = parent->NextVisibleSibling(parent->IndexOfChild(*node));
    if (below == -1) throw Exception("The item is on last position within its level");
    TVellTreeNode::MoveNode(node, parent->ChildAt(below));
    Tree->RecalcAll();
    TreeDrawGrid1->RefreshTree();
    TreeDrawGrid1->SelectItem(id);
}

// ---- tree layout ----------------------------------------------------------------------------------

void TForm1::ScrollBar1Change(TObject*)
{
    if (!ModelReady()) return;
    // Negative margins are allowed: the tree is then drawn leaning left.
    TreeDrawGrid1->SetTreeLevelMargin(ScrollBar1->Position());
}

void TForm1::CheckBox3Click(TObject*)
{
    if (!ModelReady()) return;
    TreeDrawGrid1->SetShowTreeSigns(CheckBox3->Checked());
}

void TForm1::CheckBox1Click(TObject*)
{
    if (!ModelReady()) return;
    TreeDrawGrid1->SetShowTreeLines(CheckBox1->Checked());
}

void TForm1::NewStyleCheckBoxClick(TObject*)
{
    if (!ModelReady()) return;
    TreeDrawGrid1->SetNewStyleSigns(NewStyleCheckBox->Checked());
}

void TForm1::CheckBox2Click(TObject*)
{
    if (!ModelReady()) return;
    // Concealing hidden items unmarks them and everything below them; showing them again
    // does not bring the marks back.
    Tree->SetShowHidden(CheckBox2->Checked());
    TreeDrawGrid1->RefreshTree();
}

void TForm1::CheckBox4Click(TObject*)
{
    if (!ModelReady()) return;
    // Only the horizontal lines between data rows switch; the grid's options decide, not the
    // box, and both start with the lines on.
    TGridOptions options = TreeDrawGrid1->Options();
    if ((options & GridOpt(goHorzLine)) != 0) options &= TGridOptions(~GridOpt(goHorzLine));
    else options |= GridOpt(goHorzLine);
    TreeDrawGrid1->SetOptions(options);
}

void TForm1::FixedSpinEditChange(TObject*)
{
    if (!ModelReady()) return;
    TreeDrawGrid1->SetFixedCols(FixedSpinEdit->Value());
}

void TForm1::FixSelSpinEditChange(TObject*)
{
    if (!ModelReady()) return;
    TreeDrawGrid1->SetSelFixedCols(FixSelSpinEdit->Value());
}
