// Applying a checked state to the main window (the reading is in Treefrm_state.cpp). A state
// from another tree (other ids, another depth, a lazy run) applies what fits: values and flags
// of the ids that exist, and a saved arranged order only to a folder whose children it names
// exactly; what does not fit is kept and written back.
#include <algorithm>
#include <memory>
#include <vector>

#include "app/Treefrm.h"
#include "app/Treefrm_state.h"
#include "platform/controls/Forms.h"
#include "platform/widgets/ScrollBar.h"
#include "platform/widgets/Spin.h"
#include "platform/widgets/StdCtrls.h"
#include "tree/SectionStreams.h"

namespace {

// Lazily loaded children that were open: each round loads one more level.
constexpr int kMaxLoadRounds = 64;

void SetValues(TDemoTreeItem& item, const TForm1::TSavedItem& s)
{
    item.Name = s.Name;
    item.StringAttr = s.StringAttr;
    if (s.TextsOnly) return;
    item.NumericAttr = s.NumericAttr;
    item.LogicalAttr = s.LogicalAttr;
    item.DateAttr = s.DateAttr;
    item.ColourAttr = s.ColourAttr;
}

// A run of saved records that follow each other with one parent (as the tree's reader groups
// them into a family), and whether it names exactly that parent's children.
struct TFamilyRun {
    TVellTreeNode* Parent = nullptr;
    bool Exact = false;
};

// The arranged orders the tree's reader would change although the records do not name exactly
// the folder's children: each such folder with its order as it is now. One pass over the
// records and a sort of the runs: no table per node.
std::vector<std::pair<TVellTreeNode*, std::vector<TVellTreeNode*>>> OrdersToKeep(
    TVellTree& tree, const std::vector<TForm1::TSavedFlags>& flags)
{
    std::vector<TFamilyRun> runs;
    std::vector<int32_t> ids;  // the current run's linked children
    bool stray = false;        // the current run names a node that is not its parent's child
    auto endRun = [&]() {
        if (runs.empty() || runs.back().Parent == nullptr) return;
        std::sort(ids.begin(), ids.end());
        const bool once = std::adjacent_find(ids.begin(), ids.end()) == ids.end();
        runs.back().Exact = !stray && once && int32_t(ids.size()) == runs.back().Parent->ChildCount();
    };
    int32_t prevParentId = 0;
    bool first = true;
    for (const TForm1::TSavedFlags& f : flags) {
        TVellTreeNode* node = tree.FindNode(f.Id);
        if (node == nullptr) continue;
        const int32_t parentId = node->Item()->GetParentId();
        if (first || parentId != prevParentId) {
            endRun();
            runs.push_back({tree.FindNode(parentId), false});
            ids.clear();
            stray = false;
        }
        first = false;
        prevParentId = parentId;
        if (node->Parent() == runs.back().Parent)
            ids.push_back(f.Id);
        else
            stray = true;
    }
    endRun();
    // A folder keeps its order unless it has exactly one run and that run is exact.
    std::sort(runs.begin(), runs.end(), [](const TFamilyRun& a, const TFamilyRun& b) { return a.Parent < b.Parent; });
    std::vector<std::pair<TVellTreeNode*, std::vector<TVellTreeNode*>>> keep;
    for (size_t i = 0; i < runs.size();) {
        size_t j = i + 1;
        while (j < runs.size() && runs[j].Parent == runs[i].Parent) ++j;
        TVellTreeNode* parent = runs[i].Parent;
        if (parent != nullptr && (j - i > 1 || !runs[i].Exact)) {
            const TVellTreeNodeSpan order = parent->ArrangedChildren();
            keep.emplace_back(parent, std::vector<TVellTreeNode*>(order.begin(), order.end()));
        }
        i = j;
    }
    return keep;
}

void RestoreOrder(TVellTreeNode* parent, const std::vector<TVellTreeNode*>& order)
{
    const TVellTreeNodeSpan now = parent->ArrangedChildren();
    if (now.size() == order.size() && std::equal(order.begin(), order.end(), now.begin())) return;
    for (size_t i = 0; i < order.size(); ++i) TVellTreeNode::MoveNode(order[i], i == 0 ? parent : order[i - 1]);
}

}  // namespace

bool TForm1::AttachSavedItem(const TSavedItem& saved)
{
    if (!saved.Added) {
        TVellTreeNode* node = Tree->FindNode(saved.Id);
        auto* item = node != nullptr ? dynamic_cast<TDemoTreeItem*>(node->Item()) : nullptr;
        if (item == nullptr) return false;
        SetValues(*item, saved);
        FEditedItems.insert(saved.Id);
        return true;
    }
    // Below a folder whose children are still to come it waits for them, so that it comes
    // after them as when it was added; an id this tree uses already is another item.
    TVellTreeNode* parent = Tree->FindNode(saved.ParentId);
    if (parent == nullptr || parent->ChildrenToLoad() || TreeManager->FindItem(saved.Id) != nullptr) return false;
    auto item = std::make_unique<TDemoTreeItem>();
    item->SetItemId(saved.Id);
    item->ParentId = saved.ParentId;
    SetValues(*item, saved);
    if (TreeManager->AddItem(item.get()) < 0) return false;
    item.release();
    FAddedItems.insert(saved.Id);
    return true;
}

void TForm1::ApplySavedItems(int32_t counter, const std::vector<int32_t>& removed, std::vector<TSavedItem>& items)
{
    // Ids the generator and Add Item gave out are never given again.
    ItemCounter = std::max(ItemCounter, counter);
    for (int32_t id : removed) {
        if (id == RootItemId) continue;
        FRemovedItems.insert(id);
        if (Tree->FindNode(id) != nullptr) TreeManager->DeleteItem(id);
    }
    // In id order: an item added below an added item comes after it.
    std::stable_sort(items.begin(), items.end(), [](const TSavedItem& a, const TSavedItem& b) { return a.Id < b.Id; });
    for (const TSavedItem& s : items) {
        ItemCounter = std::max(ItemCounter, s.Id);
        if (!AttachSavedItem(s)) FPendingItems[s.Id] = s;
    }
}

void TForm1::ApplySavedTree(const std::vector<TSavedFlags>& flags)
{
    // The records as one tree section for the tree's own reader.
    TMemoryStream section;
    {
        TSectionWriter writer(section);
        writer.BeginSection(kTreeSection, kTreeVersion);
        TWriter& w = *writer.Writer();
        w.WriteListBegin();
        for (const TSavedFlags& f : flags) WriteFlagRecord(w, f);
        w.WriteListEnd();
        writer.EndSection();
    }
    // Children still to load that the state has open are loaded and the records read again,
    // so that they reach them too.
    for (int round = 0;; ++round) {
        const auto keep = OrdersToKeep(*Tree, flags);
        section.SetPosition(0);
        TSectionReader reader(section);
        Tree->ReadTree(reader);
        for (const auto& [parent, order] : keep) RestoreOrder(parent, order);
        std::vector<TVellTreeNode*> waiting;
        for (int32_t i = 0; i < Tree->NodeCount(); ++i)
            if (Tree->NodeAt(i)->Opened() && Tree->NodeAt(i)->ChildrenToLoad()) waiting.push_back(Tree->NodeAt(i));
        if (waiting.empty() || round == kMaxLoadRounds) break;
        for (TVellTreeNode* n : waiting) {
            n->SetChildrenToLoad(true);
            n->OpenNode();
        }
    }
    // What this run has no node for is kept, the tree's own record first when an id has two.
    FKeptFlags.clear();
    for (const TSavedFlags& f : flags)
        if (Tree->FindNode(f.Id) == nullptr) FKeptFlags.push_back(f);
    auto byId = [](const TSavedFlags& a, const TSavedFlags& b) { return a.Id < b.Id; };
    auto sameId = [](const TSavedFlags& a, const TSavedFlags& b) { return a.Id == b.Id; };
    std::stable_sort(FKeptFlags.begin(), FKeptFlags.end(), byId);
    FKeptFlags.erase(std::unique(FKeptFlags.begin(), FKeptFlags.end(), sameId), FKeptFlags.end());
}

void TForm1::ApplyStateToLoadedChildren(TVellTreeNode* node)
{
    if (FRemovedItems.empty() && FPendingItems.empty() && FKeptFlags.empty()) return;
    std::vector<TVellTreeNode*> children;
    for (int32_t i = 0; i < node->ChildCount(); ++i) children.push_back(node->ChildAt(i));
    for (TVellTreeNode*& child : children) {
        const int32_t id = child->Item()->GetId();
        if (FRemovedItems.count(id) != 0) {
            TreeManager->DeleteItem(id);
            child = nullptr;
        }
    }
    // The folder's children are there now: items added below it may follow them.
    node->SetChildrenToLoad(false);
    for (auto it = FPendingItems.begin(); it != FPendingItems.end();)
        it = AttachSavedItem(it->second) ? FPendingItems.erase(it) : std::next(it);
    node->SetChildrenToLoad(true);
    // The marks and hidden flags the children had. They stay closed: a folder that was closed
    // when the state was saved had its whole subtree closed.
    for (TVellTreeNode* child : children) {
        if (child == nullptr) continue;
        const int32_t id = child->Item()->GetId();
        auto at = std::lower_bound(FKeptFlags.begin(), FKeptFlags.end(), id,
                                   [](const TSavedFlags& f, int32_t v) { return f.Id < v; });
        if (at == FKeptFlags.end() || at->Id != id || at->Applied) continue;
        at->Applied = true;
        child->SetHidden(at->Hidden);
        child->SetMarked(at->Marked);
    }
}

void ApplyWindowState(TForm1& form, const TSavedWindow& state)
{
    if (state.HasBounds) {
        // Never below the design size; a place that is on no screen (one since unplugged,
        // another scale) is not restored, so the window opens where it was designed.
        const int32_t w = std::max(form.Width(), SizeFromFile(state.Bounds.Width()));
        const int32_t h = std::max(form.Height(), SizeFromFile(state.Bounds.Height()));
        const TRect at = Bounds(SizeFromFile(state.Bounds.Left), SizeFromFile(state.Bounds.Top), w, h);
        const int32_t enough = ScaleToScreen(48);
        bool onScreen = false;
        for (const TMonitorInfo& m : GetMonitors()) {
            const TRect shown = Intersected(at, m.Bounds);
            onScreen = onScreen || (shown.Width() >= std::min(w, enough) && shown.Height() >= std::min(h, enough));
        }
        form.SetBounds(onScreen ? at.Left : form.Left(), onScreen ? at.Top : form.Top(), w, h);
        form.SetWindowState(state.Maximized ? wsMaximized : wsNormal);
    }
    TTreeDrawGrid& grid = *form.TreeDrawGrid1;
    for (int32_t c = 0; c < grid.ColCount(); ++c) {
        int32_t from = c;
        while (from < grid.ColCount() && (grid.ColIndex(from) < 0 ? from : grid.ColIndex(from)) != state.ColOrder[size_t(c)])
            ++from;
        grid.MoveColumn(from, c);
    }
    // A width that the scale's rounding alone makes differ stays as this scale has it.
    for (int32_t c = 0; c < grid.ColCount(); ++c)
        if (SizeToFile(grid.ColWidths(c)) != state.ColWidths[size_t(c)])
            grid.SetColWidths(c, SizeFromFile(state.ColWidths[size_t(c)]));
    // A hidden column gets its width back first, so that showing it again brings that back.
    for (const auto& [logical, width] : state.HiddenColumns) {
        for (int32_t c = 0; c < grid.ColCount(); ++c)
            if (grid.ColIndex(c) == logical) grid.SetColWidths(c, SizeFromFile(width));
        grid.SetColumnShown(logical, false);
    }
    form.ScrollBar1->SetPosition(state.LevelMargin);
    form.CheckBox1->SetChecked(state.TreeLines);
    form.CheckBox2->SetChecked(state.HiddenShown);
    form.CheckBox3->SetChecked(state.TreeSigns);
    form.CheckBox4->SetChecked(state.GridLines);
    form.NewStyleCheckBox->SetChecked(state.NewStyle);
    form.FixedSpinEdit->SetValue(state.FixedCols);
    form.FixSelSpinEdit->SetValue(state.FixSelCols);
    if (state.SortAttr != TDemoTree::kNoSort) form.SortByAttr(state.SortAttr, state.SortDescending);
    if (state.SecondarySortAttr != TDemoTree::kNoSort)
        form.SetSecondarySortAttr(state.SecondarySortAttr, state.SecondarySortDescending);
    grid.SelectItem(state.CurrentItem);
    if (state.CurrentCol >= grid.FixedCols()) grid.SetSelection({state.CurrentCol, grid.Row(), state.CurrentCol, grid.Row()});
    if (state.FirstRow >= grid.FixedRows() && state.FirstRow < grid.RowCount()) grid.SetFirstScrollRow(state.FirstRow);
}
