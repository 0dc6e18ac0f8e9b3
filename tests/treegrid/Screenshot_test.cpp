// Screenshots of a tree grid over the demo's sample tree, for a person to look at. Written only
// when TDG_SCREENSHOT_DIR names a directory; the checks run either way.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/Treefrm.h"
#include "platform/core/Utf8.h"
#include "platform/graphics/Bidi.h"
#include "platform/graphics/Bitmap.h"
#include "tests/treegrid/TreeGridFixture.h"

namespace {
class TreeGridScreens : public TreeGridFixture {
protected:
    void SetUp() override
    {
        TreeGridFixture::SetUp();
        ItemCounter = 0;  // the samples' ids count on from it
        GenerateItems(*Manager, 5, 0, RootItemId);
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
        Grid->OnDrawCell = [this](TObject*, int32_t c, int32_t r, int32_t, int32_t, TRect rect, TFixSelGridDrawState,
                                  TColor color, TVellTreeNode* node) {
            TCanvas& cv = Grid->Canvas();
            if (r == 0) {
                const char* titles[] = {"", "Name", "String", "Numeric"};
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
        Grid->SetColWidths(0, Grid->RowHeights(0));
        Grid->AttachTree(Tree.get());
        for (int32_t id : {2, 3, 4, 40, 41}) Node(id).SetMarked(true);
        Form->SetActiveControl(Grid);
        Run();
    }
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

// Names in several scripts and malformed bytes in the name cells: ink where each character is
// measured to be, none after the name. The picture is always kept under the build tree.
TEST_F(TreeGridScreens, NamesInEveryScriptHaveInkWhereTheirCharactersAre)
{
    const char* names[] = {"Größe", "Ωμέγα", "Кот", "日本語", "😀", "العربية", "\xC3" "abc", "\x80" "abc", "\xED\xA0\x80"};
    constexpr int32_t kFirstRow = 2, kRows = int32_t(std::size(names));
    for (int32_t k = 0; k < kRows; ++k)
        static_cast<TDemoTreeItem*>(Grid->NodeAtRow(kFirstRow + k)->Item())->Name = names[k];
    // Each name row's cell and the left and right edges of each of its characters, as the
    // canvas measures them while painting. A right-to-left name is drawn reordered and joined,
    // so its prefixes do not measure where its letters are: it is checked as one span.
    std::map<int32_t, TRect> cells;
    std::map<int32_t, std::vector<int32_t>> edges;
    const TTreeGridDrawCellEvent draw = Grid->OnDrawCell;
    Grid->OnDrawCell = [&, draw](TObject* s, int32_t c, int32_t r, int32_t ci, int32_t ri, TRect rect,
                                 TFixSelGridDrawState st, TColor color, TVellTreeNode* node) {
        draw(s, c, r, ci, ri, rect, st, color, node);
        if (c != 1 || node == nullptr || r < kFirstRow || r >= kFirstRow + kRows) return;
        const std::string& name = static_cast<TDemoTreeItem*>(node->Item())->Name;
        std::vector<int32_t> xs;
        if (detail::NeedsBidiLayout(name.data(), name.size())) xs.push_back(rect.Left + 2);
        else
            for (size_t at = 0; at < name.size(); at = Utf8Next(name, at))
                xs.push_back(rect.Left + 2 + Grid->Canvas().TextWidth(name.substr(0, at)));
        xs.push_back(rect.Left + 2 + Grid->Canvas().TextWidth(name));
        cells[r] = rect;
        edges[r] = xs;
    };
    Grid->SelectItem(RootItemId);
    Grid->Invalidate();
    Shot("treegrid_scripts");
    Driver().SavePNG(Grid->Handle(), std::string(TDG_TEST_BINARY_DIR) + "/treegrid_scripts.png");
    Snap();
    const uint32_t paper = Rgb(clWindow);
    const auto inkIn = [&](const TRect& cell, int32_t left, int32_t right) {
        int32_t ink = 0;
        for (int32_t y = cell.Top; y < cell.Bottom; ++y)
            for (int32_t x = left; x < right && x < cell.Right; ++x) ink += Px(x, y) != paper;
        return ink;
    };
    for (int32_t k = 0; k < kRows; ++k) {
        const int32_t row = kFirstRow + k;
        SCOPED_TRACE(names[k]);
        ASSERT_EQ(edges.count(row), 1u);
        const TRect cell = cells[row];
        const std::vector<int32_t>& xs = edges[row];
        const bool span = detail::NeedsBidiLayout(names[k], std::char_traits<char>::length(names[k]));
        ASSERT_EQ(xs.size(), span ? 2u : Utf8Length(names[k]) + 1);
        for (size_t c = 0; c + 1 < xs.size(); ++c) {
            EXPECT_GT(xs[c + 1], xs[c]) << "character " << c << " takes no room";
            EXPECT_GT(inkIn(cell, xs[c], xs[c + 1]), 0) << "no ink for character " << c;
        }
        // The rectangle is the cell's moved right by the indent: it ends in the next column.
        const int32_t right = std::min(cell.Right, Grid->CellBounds(1, row).Right);
        EXPECT_EQ(inkIn(cell, xs.back() + 2, right), 0) << "ink after the name";
    }
    // Letters of these scripts come from a face (the requested one or a fallback), not as the box
    // of a code point no face has; a malformed byte is drawn as U+FFFD.
    const auto alone = [&](const std::string& text) {
        TBitmap b(80, 40, pf32bit);
        b.Canvas().Brush().SetColor(clWhite);
        b.Canvas().FillRect(Rect(0, 0, 80, 40));
        b.Canvas().Font().Assign(Grid->Font());
        b.Canvas().TextOut(2, 2, text);
        return b.PixelData();
    };
    const std::vector<uint32_t> box = alone(Utf8FromChar(0x0378));  // assigned to nothing
    for (const char* letter : {"ö", "Ω", "έ", "К", "日", "語"})
        EXPECT_TRUE(alone(letter) != box) << letter;
    EXPECT_TRUE(alone("\xC3") == alone("\uFFFD"));
}
