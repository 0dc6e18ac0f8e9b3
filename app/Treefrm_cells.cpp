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

// A swatch as the colour's red, green and blue in hex.
std::string ColourText(uint32_t bgr)
{
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
    return hex;
}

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
        Text = ColourText(DemoItemOf(*node).ColourAttr);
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
        // While the find field is open its text stands out where it matches.
        TreeDrawGrid1->DrawTextWithFindMatch(text, r, DT_NOPREFIX | DT_EXPANDTABS);
    }
}

void TForm1::TreeDrawGrid1CompareNodes(TObject*, int32_t ALogicalCol, TVellTreeNode* A, TVellTreeNode* B,
                                       int32_t& Result)
{
    TTreeDrawGrid& grid = *TreeDrawGrid1;
    if (ALogicalCol == grid.TreeColumn()) {
        Result = grid.CompareNodeTexts(ALogicalCol, A, B);  // the names, in natural order
        return;
    }
    int32_t display = 0;
    while (display < grid.ColCount() && grid.ColIndex(display) != ALogicalCol) ++display;
    const int32_t attr = grid.AttrIndexOfColumn(display);
    if (attr == kColourAttr) {
        // By hue, as the swatches show them: the texts copying gives, compared as colours.
        Result = TTreeCustomGrid::CompareCellTexts(ColourText(DemoItemOf(*A).ColourAttr),
                                                   ColourText(DemoItemOf(*B).ColourAttr));
        return;
    }
    Result = CompareDemoAttr(DemoItemOf(*A), DemoItemOf(*B), attr);
}

int32_t TForm1::SortAttr() const
{
    const TTreeDrawGrid& grid = *TreeDrawGrid1;
    if (grid.SortColumn() < 0) return TDemoTree::kNoSort;
    if (grid.SortColumn() == grid.TreeColumn()) return grid.AttrsCount();
    for (int32_t c = 0; c < grid.ColCount(); ++c)
        if (grid.ColIndex(c) == grid.SortColumn()) return grid.AttrIndexOfColumn(c);
    return TDemoTree::kNoSort;
}

void TForm1::SortByAttr(int32_t attr, bool descending)
{
    TTreeDrawGrid& grid = *TreeDrawGrid1;
    int32_t logical = attr == grid.AttrsCount() ? grid.TreeColumn() : -1;
    for (int32_t c = 0; c < grid.ColCount() && logical < 0 && attr >= 0; ++c)
        if (grid.AttrIndexOfColumn(c) == attr) logical = grid.ColIndex(c);
    grid.SortByColumn(logical, descending);
}
