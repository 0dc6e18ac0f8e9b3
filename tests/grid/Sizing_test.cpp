// Sizing and moving columns and rows by mouse: handles, lines on screen, the new sizes and
// orders, the index adjustments, the events in order, cursors and cancel mode.
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/grid/GridFixture.h"

namespace {
class TLoggingGrid : public TFixSelDrawGrid {
public:
    using TFixSelDrawGrid::TFixSelDrawGrid;
    std::vector<std::string>* Log = nullptr;
    void RowHeightsChanged() override
    {
        if (Log != nullptr) Log->push_back("RowHeightsChanged");
        TFixSelDrawGrid::RowHeightsChanged();
    }
};

// Columns of 65 pixels with lines: the boundary after column 1 is at x = 129, after column 2
// at 194; the boundary after row 1 is at y = 49. The cell area is 382 x 282.
class GridSizing : public GridFixture {
protected:
    void SetUp() override
    {
        GridFixture::SetUp();
        Form->Free();
        Form = new TForm(nullptr);
        Form->SetBounds(10, 10, 700, 500);
        G = new TLoggingGrid(Form);
        Grid = G;
        G->SetParent(Form);
        G->SetBounds(0, 0, 400, 300);
        G->SetColCount(10);
        G->SetRowCount(30);
        G->SetOptions(DefaultGridOptions | GridOpt(goColSizing) | GridOpt(goRowSizing) | GridOpt(goColMoving) |
                      GridOpt(goRowMoving));
        G->Log = &Log;
        G->OnColumnMoved = [this](TObject*, int32_t f, int32_t t) { Note("ColumnMoved", f, t); };
        G->OnRowMoved = [this](TObject*, int32_t f, int32_t t) { Note("RowMoved", f, t); };
        G->OnColWidthsChanged = [this](TObject*) { Log.push_back("ColWidthsChanged"); };
        Form->Show();
        Run();
    }
    void Note(const char* what, int32_t f, int32_t t)
    {
        Log.push_back(std::string(what) + " " + std::to_string(f) + "->" + std::to_string(t));
    }
    TPoint Screen(int32_t x, int32_t y) { return Driver().ScreenPoint(G->Handle(), {x, y}); }
    std::vector<uint32_t> Pixels()
    {
        int32_t w = 0, h = 0;
        return Driver().ReadPixels(G->Handle(), w, h);
    }
    TColor At(int32_t x, int32_t y) { return Px(x, y); }
    struct Hit {
        TGridMouseState state;
        int32_t index, pos;
    };
    Hit HitAt(int32_t x, int32_t y)
    {
        Hit h{msIdle, 0, 0};
        int32_t offset = 0;
        G->SizingHitTest(x, y, h.state, h.index, h.pos, offset);
        if (h.state != msIdle) {
            EXPECT_EQ(offset, h.pos - (h.state == msColSizing ? x : y));
        }
        return h;
    }

    TLoggingGrid* G = nullptr;
    std::vector<std::string> Log;
};
}  // namespace

TEST_F(GridSizing, TheHandleZoneGrowsWithTheScreen)
{
    // At 96 dpi the zone around the boundary at 129 runs from 126 to 133; at 192 it is twice
    // as wide, from 123 to 137 (the geometry itself is the grid's, not scaled here).
    struct Case {
        int32_t x;
        bool at96, at192;
    } const cases[] = {{122, false, false}, {123, false, true}, {125, false, true}, {126, true, true},
                       {133, true, true},   {134, false, true}, {137, false, true}, {138, false, false}};
    for (int ppi : {96, 192}) {
        SetScreenPixelsPerInch(ppi);
        for (const Case& c : cases)
            EXPECT_EQ(HitAt(c.x, 10).state == msColSizing, ppi == 96 ? c.at96 : c.at192) << ppi << " x " << c.x;
    }
    SetScreenPixelsPerInch(0);
}

TEST_F(GridSizing, HandleZones)
{
    struct Case {
        const char* name;
        int32_t x, y;
        TGridMouseState state;
        int32_t index, pos;
    } cases[] = {
        {"three before the column boundary", 126, 10, msColSizing, 1, 129},
        {"four after it", 133, 10, msColSizing, 1, 129},
        {"just outside before", 125, 10, msIdle, 0, 0},
        {"just outside after", 134, 10, msIdle, 0, 0},
        {"below the fixed rows", 129, 30, msIdle, 0, 0},
        {"fixed column boundary is no handle", 64, 10, msIdle, 0, 0},
        {"row boundary in the fixed column", 10, 49, msRowSizing, 1, 49},
        {"row zone end", 10, 53, msRowSizing, 1, 49},
        {"row boundary outside the fixed column", 100, 49, msIdle, 0, 0},
        {"the cut-off last column at the right edge", 380, 10, msColSizing, 5, 382},
        {"the right edge itself", 382, 10, msColSizing, 5, 382},
        {"bottom edge has no handle", 10, 281, msIdle, 0, 0},
    };
    for (const Case& c : cases) {
        const Hit h = HitAt(c.x, c.y);
        EXPECT_EQ(h.state, c.state) << c.name;
        if (c.state != msIdle) {
            EXPECT_EQ(h.index, c.index) << c.name;
            EXPECT_EQ(h.pos, c.pos) << c.name;
        }
    }
    // Wide lines: the zone is the line itself.
    G->SetGridLineWidth(9);
    const int32_t boundary = 64 + 9 + 64;
    EXPECT_EQ(HitAt(boundary, 10).state, msColSizing);
    EXPECT_EQ(HitAt(boundary + 9, 10).state, msColSizing);
    EXPECT_EQ(HitAt(boundary - 1, 10).state, msIdle);
    EXPECT_EQ(HitAt(boundary + 10, 10).state, msIdle);
    G->SetGridLineWidth(1);
    // Without the option, without fixed rows (columns) or columns (rows): no handle.
    G->SetOptions(DefaultGridOptions | GridOpt(goRowSizing));
    EXPECT_EQ(HitAt(129, 10).state, msIdle);
    G->SetOptions(DefaultGridOptions | GridOpt(goColSizing) | GridOpt(goRowSizing));
    G->SetFixedRows(0);
    EXPECT_EQ(HitAt(129, 10).state, msIdle);
    EXPECT_EQ(HitAt(10, 24).state, msRowSizing);
    G->SetFixedCols(0);
    EXPECT_EQ(HitAt(10, 24).state, msIdle);
}

TEST_F(GridSizing, DraggingABoundaryShowsTheLineAndSetsTheWidth)
{
    const std::vector<uint32_t> before = Pixels();
    const TColor cellBackground = At(160, 100);
    Driver().MouseDown(Screen(130, 10));
    EXPECT_EQ(G->MouseState(), msColSizing);
    EXPECT_TRUE(Log.empty());
    Driver().MouseMove(Screen(161, 10));  // the line follows at 160: the press was 1 right of it
    // Dotted XOR: some pixels of the column are inverted, the cells beside it are untouched.
    int changed = 0;
    for (int32_t y = 30; y < 250; ++y) changed += At(160, y) != cellBackground;
    EXPECT_GT(changed, 50);
    EXPECT_LT(changed, 220 - 50);
    EXPECT_EQ(At(159, 100), cellBackground);
    EXPECT_EQ(At(129, 100), TColor(before[size_t(100) * 398 + 129]));  // the old line is erased
    if (const char* dir = std::getenv("TDG_SCREENSHOT_DIR")) Driver().SavePNG(G->Handle(), std::string(dir) + "/grid_col_sizing.png");
    Driver().MouseUp(Screen(161, 10));
    EXPECT_EQ(G->ColWidths(1), 160 - 65);
    EXPECT_EQ(Log, (std::vector<std::string>{"ColWidthsChanged"}));
    EXPECT_EQ(G->MouseState(), msIdle);
}

TEST_F(GridSizing, ASizeOfOneOrLessIsRefusedAndLeavesNoLine)
{
    const std::vector<uint32_t> before = Pixels();
    for (int32_t x : {66, 40}) {
        Driver().MouseDown(Screen(129, 10));
        Driver().MouseMove(Screen(x, 10));
        EXPECT_NE(Pixels(), before);
        Driver().MouseUp(Screen(x, 10));
        EXPECT_EQ(G->ColWidths(1), 64);
        EXPECT_EQ(Pixels(), before) << x;
        Driver().Advance(1000);
    }
    EXPECT_TRUE(Log.empty());
    // A row of 2 pixels is taken.
    Driver().MouseDown(Screen(10, 49));
    Driver().MouseUp(Screen(10, 27));
    EXPECT_EQ(G->RowHeights(1), 2);
}

TEST_F(GridSizing, CancelModeErasesTheLines)
{
    const std::vector<uint32_t> before = Pixels();
    Driver().MouseDown(Screen(129, 10));
    Driver().MouseMove(Screen(200, 10));
    SendMessage(G->Handle(), WM_CANCELMODE);
    EXPECT_EQ(G->MouseState(), msIdle);
    EXPECT_EQ(Pixels(), before);
    Driver().MouseUp(Screen(200, 10));
    EXPECT_EQ(G->ColWidths(1), 64);
    Driver().Advance(1000);
    Driver().MouseDown(Screen(150, 10));  // header of column 2
    EXPECT_EQ(G->MouseState(), msColMoving);
    Driver().MouseMove(Screen(300, 10));
    SendMessage(G->Handle(), WM_CANCELMODE);
    EXPECT_EQ(Pixels(), before);
    Driver().MouseUp(Screen(300, 10));
    EXPECT_EQ(G->ColIndex(2), 2);
    EXPECT_TRUE(Log.empty());
}

TEST_F(GridSizing, MovingAColumnKeepsItsLogicalIndexAndTheCurrentCell)
{
    G->MoveCurrentCell(2, 3, true, true);
    Run();
    // The line will lie on the right edge of column 4 (x = 324), five pixels wide.
    const TColor inside = At(322, 100), beside = At(327, 100);
    Driver().MouseDown(Screen(150, 10));  // header of column 2
    EXPECT_EQ(G->MouseState(), msColMoving);
    Driver().MouseMove(Screen(290, 12));  // column 4: the line goes to its right edge, x = 324
    ASSERT_EQ(G->CellBounds(4, 0).Right, 324);
    EXPECT_EQ(At(322, 100), TColor(~inside & 0xFFFFFF));
    EXPECT_EQ(At(327, 100), beside);
    if (const char* dir = std::getenv("TDG_SCREENSHOT_DIR")) Driver().SavePNG(G->Handle(), std::string(dir) + "/grid_col_moving.png");
    Driver().MouseUp(Screen(290, 12));
    EXPECT_EQ(Log, (std::vector<std::string>{"ColumnMoved 2->4", "ColWidthsChanged"}));
    EXPECT_EQ(G->ColIndex(4), 2);
    EXPECT_EQ(G->ColIndex(2), 3);
    EXPECT_EQ(G->ColIndex(3), 4);
    EXPECT_EQ(G->Col(), 4);  // still logical column 2
    EXPECT_EQ(G->SelAnchor(), (TGridCell{4, 3}));
    EXPECT_FALSE(G->ColWidthsArray().Exists());
    // Dropping a column on itself changes nothing.
    Log.clear();
    Driver().Advance(1000);
    Driver().Click(Screen(150, 10));
    EXPECT_TRUE(Log.empty());
}

// A header press that ends where it began is a click; a drag (to another column, or further
// than the drag distance and back) is not, and still moves the column; a press on a sizing
// boundary sizes.
TEST_F(GridSizing, AFixedCellClickIsAPressAndReleaseWithoutADrag)
{
    G->OnFixedCellClick = [this](TObject*, int32_t c, int32_t r) { Note("FixedCellClick", c, r); };
    Driver().Click(Screen(150, 10));  // header of column 2
    EXPECT_EQ(Log, (std::vector<std::string>{"FixedCellClick 2->0"}));
    Log.clear();
    Driver().Advance(1000);
    Driver().MouseDown(Screen(150, 10));
    Driver().MouseMove(Screen(153, 12));  // within the drag distance
    Driver().MouseUp(Screen(153, 12));
    EXPECT_EQ(Log, (std::vector<std::string>{"FixedCellClick 2->0"}));
    Log.clear();
    Driver().Advance(1000);
    Driver().MouseDown(Screen(150, 10));
    Driver().MouseMove(Screen(160, 10));
    Driver().MouseMove(Screen(150, 10));
    Driver().MouseUp(Screen(150, 10));
    EXPECT_TRUE(Log.empty());
    Driver().Advance(1000);
    Driver().MouseDown(Screen(150, 10));
    Driver().MouseMove(Screen(290, 12));
    Driver().MouseUp(Screen(290, 12));
    EXPECT_EQ(Log, (std::vector<std::string>{"ColumnMoved 2->4", "ColWidthsChanged"}));
    Log.clear();
    Driver().Advance(1000);
    Driver().Click(Screen(129, 10));  // the sizing boundary after column 1
    EXPECT_TRUE(Log.empty());
    Driver().Click(Screen(10, 5 * 25 + 10));  // the fixed column of row 5
    EXPECT_EQ(Log, (std::vector<std::string>{"FixedCellClick 0->5"}));
}

TEST_F(GridSizing, MovingARowMovesHeightsAndAdjustsTheCells)
{
    G->SetRowHeights(5, 30);
    G->MoveCurrentCell(2, 3, true, true);
    Run();
    Log.clear();
    Driver().MouseDown(Screen(10, 5 * 25 + 10));  // row 5 in the fixed column
    EXPECT_EQ(G->MouseState(), msRowMoving);
    Driver().MouseMove(Screen(10, 2 * 25 + 10));
    Driver().MouseUp(Screen(10, 2 * 25 + 10));
    EXPECT_EQ(Log, (std::vector<std::string>{"RowHeightsChanged", "RowMoved 5->2"}));
    EXPECT_EQ(G->RowIndex(2), 5);
    EXPECT_EQ(G->RowIndex(3), 2);
    EXPECT_EQ(G->RowHeights(2), 30);
    EXPECT_EQ(G->RowHeights(5), 24);
    EXPECT_EQ(G->Row(), 4);  // row 3 moved down by one
    // Without individual heights only the order moves.
    G->SetDefaultRowHeight(24);
    Log.clear();
    Driver().Advance(1000);
    Driver().MouseDown(Screen(10, 2 * 25 + 10));
    Driver().MouseMove(Screen(10, 6 * 25 + 10));
    Driver().MouseUp(Screen(10, 6 * 25 + 10));
    EXPECT_EQ(Log, (std::vector<std::string>{"RowMoved 2->6"}));
    EXPECT_EQ(G->RowIndex(6), 5);
    EXPECT_EQ(G->Row(), 3);
}

TEST_F(GridSizing, CursorOverHandlesAndDesignHitTest)
{
    Driver().MouseMove(Screen(129, 10));
    EXPECT_EQ(GetCursor(), GetScreenCursor(crHSplit));
    Driver().MouseMove(Screen(10, 49));
    EXPECT_EQ(GetCursor(), GetScreenCursor(crVSplit));
    Driver().MouseMove(Screen(150, 100));
    EXPECT_NE(GetCursor(), GetScreenCursor(crHSplit));
    EXPECT_NE(GetCursor(), GetScreenCursor(crVSplit));
    EXPECT_TRUE(G->DesignHitTest(129, 10));
    EXPECT_FALSE(G->DesignHitTest(150, 100));
    Driver().MouseDown(Screen(129, 10));
    EXPECT_FALSE(G->DesignHitTest(129, 10));
    Driver().MouseUp(Screen(129, 10));
}
