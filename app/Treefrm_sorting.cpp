// Sorting by column: a click on an attribute column's header sorts the children of every node
// by that attribute, ascending, then descending, then back to the arranged order. The tree's
// data order does the sorting (TDemoTree::SortBy); the grid only shows it.
#include <algorithm>

#include "app/Treefrm.h"
#include "platform/graphics/Canvas.h"

namespace {
// What ItemIdAtRow answers for a row without a node.
constexpr int32_t kNoItem = -2;
// The arrow at 96 dots per inch: a triangle 7 pixels wide and 4 high, 6 pixels from the cell's
// right edge.
constexpr int32_t kArrowHalfWidth = 3;
constexpr int32_t kArrowHeight = 4;
constexpr int32_t kArrowRightMargin = 6;
}  // namespace

void TForm1::TreeDrawGrid1FixedCellClick(TObject*, int32_t ACol, int32_t ARow)
{
    if (!ModelReady() || TreeDrawGrid1->RowIndex(ARow) != 0) return;
    const int32_t attr = TreeDrawGrid1->AttrIndexOfColumn(ACol);
    if (attr < 0) return;
    if (Tree->SortAttr() != attr)
        SortTree(attr, false);
    else if (!Tree->SortDescending())
        SortTree(attr, true);
    else
        SortTree(TDemoTree::kNoSort, false);
}

void TForm1::SortTree(int32_t attr, bool descending)
{
    const int32_t id = TreeDrawGrid1->ItemIdAtRow(TreeDrawGrid1->Row());
    Tree->SortBy(attr, descending);
    TreeDrawGrid1->RefreshTree();
    if (id != kNoItem) TreeDrawGrid1->SelectItem(id);
}

void TForm1::DrawSortArrow(const TRect& ARect, bool descending)
{
    TCanvas& canvas = TreeDrawGrid1->Canvas();
    // Drawn at the screen's scale, like the header's text.
    const int32_t halfWidth = ScaleToScreen(kArrowHalfWidth);
    const int32_t height = std::max(ScaleToScreen(kArrowHeight), 2);
    // A column cut at the grid's right edge keeps its arrow in the part that shows.
    const int32_t right = std::min(ARect.Right, TreeDrawGrid1->GridClientWidth());
    const int32_t cx = right - ScaleToScreen(kArrowRightMargin) - halfWidth;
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
