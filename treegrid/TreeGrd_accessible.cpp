// The tree grid for assistive technology: a tree table. Each row's cells carry the node's level
// as an attribute; the tree column's cell is expandable (and expanded while open) with the
// actions "expand or contract", "expand" and "collapse"; the marking column's cell is checkable
// and checked while the node is marked, its action "toggle" marks and unmarks it.
#include "grid/GridAccessible.h"
#include "treegrid/TreeGrd.h"
#include "tree/Velltree.h"

namespace {

class TTreeGridAccessible : public TGridAccessible {
public:
    explicit TTreeGridAccessible(TTreeCustomGrid& grid) : TGridAccessible(grid), FTree(grid) {}

    TAccessibleRole Role() const override { return TAccessibleRole::TreeTable; }

    std::string CellText(int32_t col, int32_t row) override
    {
        TVellTreeNode* node = FTree.NodeAtRow(row);
        if (node == nullptr) {
            std::string text = TGridAccessible::CellText(col, row);
            if (text.empty() && FTree.OnGetCellText) FTree.OnGetCellText(&FTree, FTree.ColIndex(col), FTree.RowIndex(row), nullptr, text);
            return text.empty() && row == 0 ? FTree.ColumnCaption(FTree.ColIndex(col)) : text;
        }
        std::string text = TGridAccessible::CellText(col, row);
        if (IsTreeColumn(col)) text.erase(0, std::min(text.size(), size_t(2 * node->NodeLevel())));  // the copy indent
        return text;
    }

    TAccessibleStates CellStates(int32_t col, int32_t row) override
    {
        TAccessibleStates s = TGridAccessible::CellStates(col, row);
        TVellTreeNode* node = FTree.NodeAtRow(row);
        if (node == nullptr) return s;
        if (IsTreeColumn(col) && node->HasChildren()) {
            s |= asExpandable;
            if (node->Opened()) s |= asExpanded;
        }
        if (IsMarkingColumn(col)) {
            s |= asCheckable;
            if (node->Marked()) s |= asChecked;
        }
        return s;
    }

    std::vector<std::pair<std::string, std::string>> CellAttributes(int32_t, int32_t row) override
    {
        TVellTreeNode* node = FTree.NodeAtRow(row);
        if (node == nullptr) return {};
        return {{"level", std::to_string(node->NodeLevel())}};
    }

    // A tree cell is a node child of its parent row's tree cell (the root's has none), which
    // is how clients count the level.
    std::vector<TAccessibleRelationTarget> CellRelations(int32_t col, int32_t row) override
    {
        TVellTreeNode* node = FTree.NodeAtRow(row);
        if (node == nullptr || !IsTreeColumn(col) || node->Parent() == nullptr || FTree.AttachedTree() == nullptr) return {};
        const int32_t parentRow = FTree.AttachedTree()->VisibleIndex(node->Parent());
        if (parentRow < 0) return {};
        return {{TAccessibleRelation::NodeChildOf, DisplayCell(col, parentRow + FTree.FixedRows())}};
    }

    std::vector<std::string> CellActions(int32_t col, int32_t row) override
    {
        TVellTreeNode* node = FTree.NodeAtRow(row);
        if (node == nullptr) return {};
        if (IsMarkingColumn(col)) return {"toggle"};
        if (IsTreeColumn(col) && node->HasChildren()) return {"expand or contract", "expand", "collapse", "activate"};
        return {"activate"};
    }

    bool CellAction(int32_t col, int32_t row, const std::string& action) override
    {
        TVellTreeNode* node = FTree.NodeAtRow(row);
        if (node == nullptr || !FTree.IsEnabledInTree()) return false;
        const int32_t id = FTree.ItemIdAtRow(row);
        if (action == "toggle") {
            FTree.ToggleItemMark(id);
            return true;
        }
        const bool open = action == "expand" || (action == "expand or contract" && !node->Opened());
        if (action == "expand" || action == "collapse" || action == "expand or contract") {
            if (!node->HasChildren()) return false;
            if (open) FTree.OpenItem(id);
            else FTree.CloseItem(id);
            return true;
        }
        return TGridAccessible::CellAction(col, row, action);
    }

protected:
    // Rows show other nodes after a sort, a filter or a change above them.
    uint64_t ContentStamp() override
    {
        int32_t first = 0, last = 0;
        ShownRows(first, last);
        return uint64_t(uint32_t(FTree.ItemIdAtRow(first))) << 32 | uint32_t(FTree.ItemIdAtRow(last));
    }

private:
    bool IsTreeColumn(int32_t col) const { return FTree.ColIndex(col) == FTree.TreeColumn(); }
    bool IsMarkingColumn(int32_t col) const { return FTree.Marking() && FTree.ColIndex(col) == FTree.MarkingColumn(); }

    TTreeCustomGrid& FTree;
};

}  // namespace

std::unique_ptr<TAccessible> TTreeCustomGrid::CreateAccessible() { return std::make_unique<TTreeGridAccessible>(*this); }
