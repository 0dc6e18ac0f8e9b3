// What the main window shows in the grid's cells: the texts of headers and data cells and the
// colour swatches. The tree grid has drawn lines, signs, glyphs and marks before the handler
// runs. Every decision goes through the logical column, so texts move with moved columns.
#include <cstdio>
#include <string>

#include "app/Treefrm.h"
#include "platform/core/Convert.h"
#include "platform/core/DateTime.h"
#include "platform/graphics/Canvas.h"

namespace {
constexpr int32_t kColourAttr = 4;
const char* const kAttrHeaders[] = {"String", "Numeric", "Logical", "Date", "Colour"};

const TDemoTreeItem& DemoItemOf(const TVellTreeNode& node)
{
    const auto* item = dynamic_cast<const TDemoTreeItem*>(node.Item());
    if (item == nullptr)
        throw EInvalidCast("Invalid class typecast: " + (node.Item() ? node.Item()->ClassName() : std::string("nil")) +
                           " is not a TDemoTreeItem");
    return *item;
}

std::string AttrText(const TDemoTreeItem& item, int32_t attr)
{
    switch (attr) {
    case 0: return item.StringAttr;
    case 1: return IntToStr(item.NumericAttr);
    case 2: return item.LogicalAttr ? "Yes" : "No";
    case 3: return DateToStr(item.DateAttr);
    default: return std::string();  // Colour shows a swatch; the marking column nothing
    }
}
}  // namespace

void TForm1::TreeDrawGrid1GetCopyText(TObject*, int32_t ACol, int32_t ARow, std::string& Text)
{
    TVellTreeNode* node = TreeDrawGrid1->NodeAtRow(ARow);
    if (node != nullptr && TreeDrawGrid1->AttrIndexOfColumn(ACol) == kColourAttr) {
        // The swatch as the colour's red, green and blue in hex.
        const uint32_t bgr = DemoItemOf(*node).ColourAttr;
        char hex[8];
        std::snprintf(hex, sizeof hex, "#%02X%02X%02X", bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
        Text = hex;
        return;
    }
    Text = CellText(node, ACol, ARow);
}

void TForm1::TreeDrawGrid1GetNodeText(TObject*, TVellTreeNode* VellTreeNode, std::string& Text)
{
    Text = DemoItemOf(*VellTreeNode).Name;
}

std::string TForm1::CellText(TVellTreeNode* node, int32_t col, int32_t row) const
{
    const TTreeDrawGrid& grid = *TreeDrawGrid1;
    std::string text;
    const int32_t logical = grid.ColIndex(col);
    if (node != nullptr) {
        const TDemoTreeItem& item = DemoItemOf(*node);
        text = logical == grid.TreeColumn() ? item.Name : AttrText(item, grid.AttrIndexOfColumn(col));
    }
    if (grid.RowIndex(row) == 0) {
        if (logical == grid.TreeColumn()) {
            text = "Tree";
        } else if (grid.Marking() && logical == grid.MarkingColumn()) {
            text.clear();
        } else {
            const int32_t attr = grid.AttrIndexOfColumn(col);
            if (attr >= 0 && attr < int32_t(std::size(kAttrHeaders))) text = kAttrHeaders[attr];
        }
    }
    return text;
}

void TForm1::TreeDrawGrid1DrawCell(TObject*, int32_t ACol, int32_t ARow, int32_t, int32_t, TRect ARect,
                                   TFixSelGridDrawState, TColor, TVellTreeNode* VellTreeNode)
{
    TCanvas& canvas = TreeDrawGrid1->Canvas();
    if (TreeDrawGrid1->AttrIndexOfColumn(ACol) == kColourAttr && VellTreeNode != nullptr) {
        canvas.Brush().SetColor(TColor(DemoItemOf(*VellTreeNode).ColourAttr));
        canvas.FillRect(ARect);
        return;
    }
    const std::string text = CellText(VellTreeNode, ACol, ARow);
    if (!text.empty()) {
        TRect r = ARect;
        r.Top += 2;
        // Left and top aligned, clipped, one line: the defaults; ampersands show as themselves.
        canvas.DrawText(text, r, DT_NOPREFIX | DT_EXPANDTABS);
    }
    if (TreeDrawGrid1->RowIndex(ARow) == 0 && Tree != nullptr && Tree->SortAttr() != TDemoTree::kNoSort &&
        TreeDrawGrid1->AttrIndexOfColumn(ACol) == Tree->SortAttr())
        DrawSortArrow(ARect, Tree->SortDescending());
}
