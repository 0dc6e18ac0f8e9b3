// Sorting the tree by a column. The tree's data order does the sorting: the grid hands the
// tree its comparison (CompareSortKeys), the tree sorts every folder's children and keeps
// them sorted as items change or arrive, and the grid only shows that order. The comparison
// of one column is CompareNodes: OnCompareNodes, or the texts the column shows compared as
// what they write (numbers, dates, #RRGGBB colours by hue, any other text in natural order).
// While the grid itself sorts (ApplySort), the text of each child of a folder of some size is
// read and parsed once, and the comparisons use those keys (CellSortKey.h).
//
// A header click (SortOnHeaderClick) steps a column through ascending, descending and the
// arranged order, with Shift the second key; the sort arrows are drawn in the header cells.
// The header's menu (a right click on it, Shift+F10 or the menu key) offers the same and the
// columns to show or hide.
#include <algorithm>

#include "platform/widgets/Menus.h"
#include "treegrid/TreeGrd.h"

namespace {
// The arrow at 96 dots per inch: a triangle 7 pixels wide and 4 high, 6 pixels from the cell's
// right edge; the second key's is 5 wide and 3 high, left of it.
constexpr int32_t kArrowHalfWidth = 3;
constexpr int32_t kArrowHeight = 4;
constexpr int32_t kSmallArrowHalfWidth = 2;
constexpr int32_t kSmallArrowHeight = 3;
constexpr int32_t kArrowRightMargin = 6;
// The fewest children whose sort keeps their keys: a smaller folder takes a few comparisons,
// whose second reading of a text is cheaper than keeping the keys (measured on the sample tree).
constexpr int32_t kKeyedChildren = 8;
}  // namespace

int32_t TTreeCustomGrid::CompareCellTexts(const std::string& A, const std::string& B)
{
    return CompareCellSortValues(ParseCellSortValue(A), A, ParseCellSortValue(B), B);
}

void TTreeCustomGrid::GetSortText(int32_t ALogicalCol, TVellTreeNode* node, std::string& Text)
{
    if (ALogicalCol == FTreeColumn) {
        GetNodeText(node, Text);
    } else if (OnGetCellText) {
        OnGetCellText(this, ALogicalCol, -1, node, Text);
    }
}

int32_t TTreeCustomGrid::CompareNodeTexts(int32_t ALogicalCol, TVellTreeNode* A, TVellTreeNode* B)
{
    // While ApplySort sorts every folder, each child's text is read and parsed once.
    TCellSortKeys* keys = nullptr;
    const TVellTreeNode* folder = A->Parent();
    if (FSortingAll && folder == B->Parent() && folder != nullptr && folder->ChildCount() >= kKeyedChildren)
        keys = ALogicalCol == FSortColumn ? &FSortKeys[0] : ALogicalCol == FSecondarySortColumn ? &FSortKeys[1] : nullptr;
    if (keys != nullptr) {
        const TCellSortKey& a = SortKeyOf(*keys, ALogicalCol, A);
        const TCellSortKey& b = SortKeyOf(*keys, ALogicalCol, B);
        return CompareCellSortValues(a.Value, a.Text, b.Value, b.Text);
    }
    FSortTextA.clear();
    FSortTextB.clear();
    GetSortText(ALogicalCol, A, FSortTextA);
    GetSortText(ALogicalCol, B, FSortTextB);
    return CompareCellTexts(FSortTextA, FSortTextB);
}

const TCellSortKey& TTreeCustomGrid::SortKeyOf(TCellSortKeys& keys, int32_t ALogicalCol, TVellTreeNode* node)
{
    bool added = false;
    TCellSortKey& key = keys.Of(node, added);
    if (added) {
        GetSortText(ALogicalCol, node, key.Text);
        key.Value = ParseCellSortValue(key.Text);
    }
    return key;
}

int32_t TTreeCustomGrid::CompareNodes(int32_t ALogicalCol, TVellTreeNode* A, TVellTreeNode* B)
{
    if (!OnCompareNodes) return CompareNodeTexts(ALogicalCol, A, B);
    int32_t result = 0;
    OnCompareNodes(this, ALogicalCol, A, B, result);
    return result;
}

int32_t TTreeCustomGrid::CompareSortKeys(const TVellTreeNode& a, const TVellTreeNode& b)
{
    auto* x = const_cast<TVellTreeNode*>(&a);
    auto* y = const_cast<TVellTreeNode*>(&b);
    int32_t c = CompareNodes(FSortColumn, x, y);
    if (FSortDescending) c = -c;
    if (c == 0 && FSecondarySortColumn >= 0) {
        c = CompareNodes(FSecondarySortColumn, x, y);
        if (FSecondarySortDescending) c = -c;
    }
    // Equal keys keep the items' creation order, whatever order came before.
    if (c == 0) c = a.Item()->GetId() < b.Item()->GetId() ? -1 : a.Item()->GetId() > b.Item()->GetId() ? 1 : 0;
    return c;
}

void TTreeCustomGrid::CheckSortColumn(int32_t ALogicalCol) const
{
    if (ALogicalCol < -1 || ALogicalCol >= ColCount() || (Marking() && ALogicalCol == FMarkingColumn))
        throw EInvalidGridOperation("Cannot sort by column " + std::to_string(ALogicalCol) +
                                    ": the columns that sort are 0 to " + std::to_string(ColCount() - 1) +
                                    " except the marking column");
}

bool TTreeCustomGrid::SortByColumn(int32_t ALogicalCol, bool Descending)
{
    CheckSortColumn(ALogicalCol);
    if (!EndEditingForTree()) return false;
    FSortColumn = ALogicalCol;
    FSortDescending = ALogicalCol >= 0 && Descending;
    if (ALogicalCol < 0) FSecondarySortColumn = -1;
    if (FSecondarySortColumn == FSortColumn) FSecondarySortColumn = -1;
    ApplySort();
    return true;
}

bool TTreeCustomGrid::SetSecondarySort(int32_t ALogicalCol, bool Descending)
{
    CheckSortColumn(ALogicalCol);
    if (!EndEditingForTree()) return false;
    FSecondarySortColumn = ALogicalCol == FSortColumn ? -1 : ALogicalCol;
    FSecondarySortDescending = FSecondarySortColumn >= 0 && Descending;
    if (FSortColumn >= 0) ApplySort();
    return true;
}

void TTreeCustomGrid::ApplySort()
{
    if (FAttachedTree != nullptr) {
        const int32_t id = ItemIdAtRow(Row());
        if (FSortColumn >= 0) {
            FAttachedTree->SetNodeCompare([this](const TVellTreeNode& a, const TVellTreeNode& b) { return CompareSortKeys(a, b); });
            // The keys live for this sort only: the texts may be other ones at the next change.
            struct TSorting {
                TTreeCustomGrid& Grid;
                explicit TSorting(TTreeCustomGrid& grid) : Grid(grid) { Grid.FSortingAll = true; }
                ~TSorting()
                {
                    Grid.FSortingAll = false;
                    for (TCellSortKeys& keys : Grid.FSortKeys) keys.Clear();
                }
            } sorting{*this};
            FAttachedTree->ResortAllData();
            FAttachedTree->SetUseArrangedOrder(false);
        } else {
            FAttachedTree->SetUseArrangedOrder(true);
            FAttachedTree->SetNodeCompare(nullptr);
        }
        SyncRowCount();
        // The current item stays current and comes into view at its new row.
        if (id >= 0) SelectItem(id);
    }
    InvalidateGrid();
}

void TTreeCustomGrid::ReleaseSortOf(TVellTree* tree)
{
    // The tree must not call back into a grid that no longer shows it.
    if (tree != nullptr && FSortColumn >= 0) {
        tree->SetNodeCompare(nullptr);
        tree->SetUseArrangedOrder(true);
    }
}

void TTreeCustomGrid::SetSortOnHeaderClick(bool v)
{
    FSortOnHeaderClick = v;
}

void TTreeCustomGrid::FixedCellClick(int32_t ACol, int32_t ARow)
{
    if (!EndEditingForTree()) return;
    const int32_t col = ColIndex(ACol);
    if (FSortOnHeaderClick && ARow < FixedRows() && col >= 0 && !(Marking() && col == FMarkingColumn)) {
        const bool second = GetKeyState(VK_SHIFT) < 0 && FSortColumn >= 0 && col != FSortColumn;
        // Each click steps on: ascending, descending, then no sorting by this column.
        if (second) {
            if (col != FSecondarySortColumn)
                SetSecondarySort(col, false);
            else
                SetSecondarySort(FSecondarySortDescending ? -1 : col, true);
        } else if (col != FSortColumn) {
            SortByColumn(col, false);
        } else {
            SortByColumn(FSortDescending ? -1 : col, true);
        }
    }
    TFixSelCustomGrid::FixedCellClick(ACol, ARow);
}

void TTreeCustomGrid::DrawSortArrows(int32_t ALogicalCol, const TRect& ARect)
{
    if (ALogicalCol < 0 || (ALogicalCol != FSortColumn && ALogicalCol != FSecondarySortColumn)) return;
    TCanvas& canvas = Canvas();
    // A column cut at the grid's right edge keeps its arrow in the part that shows.
    const int32_t right = std::min(ARect.Right, GridClientWidth()) - ScaleToScreen(kArrowRightMargin);
    const bool primary = ALogicalCol == FSortColumn;
    const bool descending = primary ? FSortDescending : FSecondarySortDescending;
    // Drawn at the screen's scale, like the header's text.
    const int32_t halfWidth = ScaleToScreen(primary ? kArrowHalfWidth : kSmallArrowHalfWidth);
    const int32_t height = std::max(ScaleToScreen(primary ? kArrowHeight : kSmallArrowHeight), 2);
    const int32_t cx = right - halfWidth;
    const int32_t top = (ARect.Top + ARect.Bottom - height) / 2;
    const TColor brush = canvas.Brush().Color();
    canvas.Brush().SetColor(clBtnText);
    // Row by row: the point on top when ascending, at the bottom when descending.
    for (int32_t i = 0; i < height; ++i) {
        const int32_t half = (descending ? height - 1 - i : i) * halfWidth / (height - 1);
        canvas.FillRect(TRect{cx - half, top + i, cx + half + 1, top + i + 1});
    }
    canvas.Brush().SetColor(brush);
}

// ---- the header's menu --------------------------------------------------------------------------

void TTreeCustomGrid::ShowHeaderMenu(int32_t ALogicalCol, TPoint Screen)
{
    const bool sortable = ALogicalCol >= 0 && !(Marking() && ALogicalCol == FMarkingColumn);
    if (FHeaderMenu == nullptr) FHeaderMenu = new TPopupMenu(this);
    TMenuItem* root = FHeaderMenu->Items();
    root->Clear();
    const auto add = [&](const std::string& caption, bool enabled, bool checked, std::function<void()> act) {
        auto* item = new TMenuItem(FHeaderMenu);
        item->SetCaption(caption);
        item->SetEnabled(enabled);
        item->SetChecked(checked);
        if (act) item->OnClick = [act](TObject*) { act(); };
        root->Add(item);
    };
    const bool sortedHere = sortable && FSortColumn == ALogicalCol;
    add("Sort &ascending", sortable, sortedHere && !FSortDescending, [this, ALogicalCol] { SortByColumn(ALogicalCol, false); });
    add("Sort &descending", sortable, sortedHere && FSortDescending, [this, ALogicalCol] { SortByColumn(ALogicalCol, true); });
    add("A&rranged order", FSortColumn >= 0, FSortColumn < 0, [this] { SortByColumn(-1, false); });
    add("-", true, false, nullptr);
    // Every column but the marking one, by its caption, ticked while it shows.
    for (int32_t display = 0; display < ColCount(); ++display) {
        const int32_t logical = ColIndex(display);
        if (logical < 0 || (Marking() && logical == FMarkingColumn)) continue;
        std::string caption;
        GetCopyText(display, FixedRows() - 1, caption);
        if (caption.empty()) caption = "Column " + std::to_string(logical + 1);
        // The tree column always shows: without it the rows have no names.
        add(caption, logical != FTreeColumn, ColumnShown(logical), [this, logical] { SetColumnShown(logical, !ColumnShown(logical)); });
    }
    FHeaderMenu->Popup(Screen.X, Screen.Y);
}

bool TTreeCustomGrid::ColumnShown(int32_t ALogicalCol) const
{
    return std::find_if(FHiddenColumns.begin(), FHiddenColumns.end(),
                        [&](const auto& h) { return h.first == ALogicalCol; }) == FHiddenColumns.end();
}

int32_t TTreeCustomGrid::ShownColumnWidth(int32_t ALogicalCol) const
{
    for (const auto& [col, width] : FHiddenColumns)
        if (col == ALogicalCol) return width;
    for (int32_t c = 0; c < ColCount(); ++c)
        if (ColIndex(c) == ALogicalCol) return ColWidths(c);
    throw EInvalidGridOperation("Grid index out of range");
}

void TTreeCustomGrid::SetColumnShown(int32_t ALogicalCol, bool Shown)
{
    int32_t display = -1;
    for (int32_t c = 0; c < ColCount() && display < 0; ++c)
        if (ColIndex(c) == ALogicalCol) display = c;
    if (display < 0) throw EInvalidGridOperation("Grid index out of range");
    auto it = std::find_if(FHiddenColumns.begin(), FHiddenColumns.end(), [&](const auto& h) { return h.first == ALogicalCol; });
    if (Shown == (it == FHiddenColumns.end())) return;
    if (Shown) {
        const int32_t width = it->second;
        FHiddenColumns.erase(it);
        SetColWidths(display, width);
    } else {
        FHiddenColumns.emplace_back(ALogicalCol, ColWidths(display));
        // The current cell leaves a column that no longer shows.
        if (Col() == display) {
            for (int32_t c = display + 1; c < ColCount(); ++c)
                if (ColWidths(c) > 0) {
                    MoveCurrentCell(c, Row(), true, true);
                    break;
                }
        }
        SetColWidths(display, 0);
    }
}

bool TTreeCustomGrid::HeaderMenuKey(uint16_t Key, TShiftState Shift)
{
    if (!FSortOnHeaderClick) return false;
    const bool menuKey = (Key == VK_APPS && (Shift & (ssShift | ssCtrl | ssAlt)) == 0) ||
                         (Key == VK_F10 && (Shift & (ssShift | ssCtrl | ssAlt)) == ssShift);
    if (!menuKey || FixedRows() == 0) return false;
    // Under the current column's header cell, or the grid's corner when it is scrolled away.
    TRect r = CellBounds(Col(), FixedRows() - 1);
    if (IsRectEmpty(r)) r = TRect{0, 0, 0, 0};
    const TPoint at = ClientToScreen(TPoint{r.Left, r.Bottom});
    ShowHeaderMenu(ColIndex(Col()), at);
    return true;
}
