// Sorting the tree by a column. The tree's data order does the sorting: the grid hands the
// tree its comparison (CompareSortKeys), the tree sorts every folder's children and keeps
// them sorted as items change or arrive, and the grid only shows that order. The comparison
// of one column is CompareNodes: OnCompareNodes, or the texts the column shows compared as
// what they write (numbers, dates, #RRGGBB colours by hue, any other text in natural order).
//
// A header click (SortOnHeaderClick) steps a column through ascending, descending and the
// arranged order, with Shift the second key; the sort arrows are drawn in the header cells.
// The header's menu (a right click on it, Shift+F10 or the menu key) offers the same and the
// columns to show or hide.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/DateTime.h"
#include "platform/core/Utf8.h"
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

int32_t Sign(double d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

// A decimal number and nothing else ("-12", "3.5", "+7"); sets value.
bool ParseNumber(const std::string& text, double& value)
{
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    size_t digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            ++digits;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (digits == 0) return false;
    value = std::strtod(text.c_str(), nullptr);
    return true;
}

// "#RRGGBB": hue (0 to 360, greys -1 so that they come first), then lightness.
bool ParseColour(const std::string& text, double& hue, double& lightness)
{
    if (text.size() != 7 || text[0] != '#') return false;
    char* end = nullptr;
    const unsigned long rgb = std::strtoul(text.c_str() + 1, &end, 16);
    if (end != text.c_str() + 7) return false;
    const double r = double((rgb >> 16) & 0xFF) / 255, g = double((rgb >> 8) & 0xFF) / 255, b = double(rgb & 0xFF) / 255;
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b}), d = hi - lo;
    lightness = (hi + lo) / 2;
    if (d == 0) {
        hue = -1;
    } else if (hi == r) {
        hue = 60 * std::fmod((g - b) / d + 6, 6);
    } else if (hi == g) {
        hue = 60 * ((b - r) / d + 2);
    } else {
        hue = 60 * ((r - g) / d + 4);
    }
    return true;
}

bool StartsWithDigit(const std::string& t) { return !t.empty() && t[0] >= '0' && t[0] <= '9'; }
}  // namespace

int32_t TTreeCustomGrid::CompareCellTexts(const std::string& A, const std::string& B)
{
    double x = 0, y = 0;
    if (ParseNumber(A, x) && ParseNumber(B, y)) return Sign(x - y);
    double lx = 0, ly = 0;
    if (ParseColour(A, x, lx) && ParseColour(B, y, ly)) return x != y ? Sign(x - y) : Sign(lx - ly);
    // A date starts with a digit; texts that only look like one compare as text.
    TDateTime da, db;
    if (StartsWithDigit(A) && StartsWithDigit(B) && TryStrToDate(A, da) && TryStrToDate(B, db))
        return Sign(double(da) - double(db));
    return Utf8CompareNatural(A, B);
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
    FSortTextA.clear();
    FSortTextB.clear();
    GetSortText(ALogicalCol, A, FSortTextA);
    GetSortText(ALogicalCol, B, FSortTextB);
    return CompareCellTexts(FSortTextA, FSortTextB);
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
