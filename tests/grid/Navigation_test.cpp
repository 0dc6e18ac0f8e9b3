// Keyboard and mouse navigation by real input: both key tables, Shift, Tab wrapping, the
// 3-pixel rule, presses, drags, auto-scroll by the virtual clock, and when a click starts editing.
#include <vector>

#include "tests/grid/GridFixture.h"

namespace {
// 10 x 30 cells of 65 x 25 pixels (with lines) in a 382 x 282 cell area: columns 1..4 and rows
// 1..10 are shown whole when nothing is scrolled.
class GridNav : public GridFixture {
protected:
    // Drives a focused grid through the headless driver's keys, mouse and virtual clock, then
    // checks the current cell, the anchor and the scroll position. The base SetUp must run first
    // because it creates the driver, the form and the grid; focus follows, since key presses go to
    // the focused control, and Run lets pending work finish before a test measures cells. The
    // helpers turn cells into screen points for the driver. Time passes when a test advances the
    // clock, so timer steps can be checked to the millisecond.
    void SetUp() override
    {
        GridFixture::SetUp();
        Grid->SetColCount(10);
        Grid->SetRowCount(30);
        Grid->SetFocus();
        Run();
    }
    TPoint Screen(int32_t x, int32_t y) { return Driver().ScreenPoint(Grid->Handle(), {x, y}); }
    // Aims at the middle of the cell, away from the lines between cells. The bounds are read at
    // the time of the call, so the point is right only for the current scroll position and widths.
    TPoint CellPoint(int32_t col, int32_t row)
    {
        const TRect r = Grid->CellBounds(col, row);
        return Screen((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    // An offset in pixels from the middle of the cell. Rows are 25 pixels apart, so (3, 3, 0, 25)
    // lands in row 4, while (4, 4, 1, 0) stays in the same cell and merely makes a new mouse
    // position.
    TPoint CellPoint(int32_t col, int32_t row, int32_t dx, int32_t dy)
    {
        const TPoint p = CellPoint(col, row);
        return {p.X + dx, p.Y + dy};
    }
    TGridCell Cur() const { return {Grid->Col(), Grid->Row()}; }
    // Far enough from the last click that the next press is not a double click.
    void Pause() { Driver().Advance(GetDoubleClickTime() + 1); }
};

// One key press with its starting state and expected result. The removed options are cleared after
// the extra ones are added, so an option named in both ends up off.
struct KeyCase {
    const char* name;
    TGridOptions extra, removed;
    TGridCell start;
    uint16_t key;
    TKeyModifier mods;
    TGridCell cur, anchor;
    int32_t topRow, leftCol;  // -1: not checked
};

// Runs the cases one after another on the same grid. F and FR are the first scrolling column and
// row, to which the view is reset before each case, so that the expected scroll position depends
// on that case alone.
void RunKeyCases(TFixSelDrawGrid* grid, THeadlessDriver& driver, const std::vector<KeyCase>& cases, int32_t F,
                 int32_t FR)
{
    for (const KeyCase& c : cases) {
        const TGridOptions options = TGridOptions((DefaultGridOptions | c.extra) & ~c.removed);
        grid->SetOptions(options);
        grid->ScrollTo(F, FR);
        // Current cell and anchor on the start cell, shown, whatever the case before left.
        const int32_t anchorCol = (options & GridOpt(goRowSelect)) != 0 ? grid->ColCount() - 1 : c.start.Col;
        // The anchor comes first in the list and the current cell second. With row selection the
        // anchor stands in the last column, so the selection spans the row; otherwise both are the
        // start cell.
        grid->SetSelection({anchorCol, c.start.Row, c.start.Col, c.start.Row});
        grid->MakeCellVisible(c.start);
        driver.RunUntilIdle();
        driver.KeyPress(c.key, c.mods);
        EXPECT_EQ(grid->Col(), c.cur.Col) << c.name;
        EXPECT_EQ(grid->Row(), c.cur.Row) << c.name;
        EXPECT_EQ(grid->SelAnchor(), c.anchor) << c.name;
        // Cases that do not care about vertical scrolling carry -1. The check must be skipped for
        // them, since no real row has that index.
        if (c.topRow >= 0) {
            EXPECT_EQ(grid->FirstScrollRow(), c.topRow) << c.name;
        }
        if (c.leftCol >= 0) {
            EXPECT_EQ(grid->FirstScrollCol(), c.leftCol) << c.name;
        }
    }
}

constexpr TGridOptions kRange = GridOpt(goRangeSelect);
constexpr TGridOptions kRow = GridOpt(goRowSelect);
constexpr TGridOptions kTabs = GridOpt(goTabs);
}  // namespace

TEST_F(GridNav, KeysWithoutCtrl)
{
    // F = FR = 1, no fixed-selectable bands; PH = 9 rows.
    const std::vector<KeyCase> cases = {
        {"Down", 0, 0, {2, 2}, VK_DOWN, kmNone, {2, 3}, {2, 3}, 1, -1},
        {"Up", 0, 0, {2, 2}, VK_UP, kmNone, {2, 1}, {2, 1}, 1, -1},
        {"Up stops at the fixed row", 0, 0, {2, 1}, VK_UP, kmNone, {2, 1}, {2, 1}, 1, -1},
        {"Left", 0, 0, {2, 2}, VK_LEFT, kmNone, {1, 2}, {1, 2}, -1, 1},
        {"Left stops at the fixed column", 0, 0, {1, 2}, VK_LEFT, kmNone, {1, 2}, {1, 2}, -1, 1},
        {"Right", 0, 0, {2, 2}, VK_RIGHT, kmNone, {3, 2}, {3, 2}, -1, -1},
        {"Right at the last column", 0, 0, {9, 2}, VK_RIGHT, kmNone, {9, 2}, {9, 2}, -1, -1},
        {"Home", 0, 0, {5, 3}, VK_HOME, kmNone, {1, 3}, {1, 3}, -1, 1},
        {"End scrolls to the last column", 0, 0, {2, 3}, VK_END, kmNone, {9, 3}, {9, 3}, -1, 6},
        {"Page Down", 0, 0, {2, 2}, VK_NEXT, kmNone, {2, 11}, {2, 11}, 10, -1},
        {"Page Up", 0, 0, {2, 20}, VK_PRIOR, kmNone, {2, 11}, {2, 11}, 2, -1},
        {"Page Up at the top", 0, 0, {2, 4}, VK_PRIOR, kmNone, {2, 1}, {2, 1}, 1, -1},
        {"Shift+Down extends", 0, 0, {2, 2}, VK_DOWN, kmShift, {2, 3}, {2, 2}, -1, -1},
        {"Shift+Right extends", 0, 0, {2, 2}, VK_RIGHT, kmShift, {3, 2}, {2, 2}, -1, -1},
        {"Shift+Down without range select", 0, kRange, {2, 2}, VK_DOWN, kmShift, {2, 3}, {2, 3}, -1, -1},
        {"Alt+Down does nothing", 0, 0, {2, 2}, VK_DOWN, kmAlt, {2, 2}, {2, 2}, -1, -1},
        {"Tab", kTabs, 0, {2, 2}, VK_TAB, kmNone, {3, 2}, {3, 2}, -1, -1},
        {"Tab wraps to the next row", kTabs, 0, {9, 2}, VK_TAB, kmNone, {1, 3}, {1, 3}, -1, -1},
        {"Tab wraps to the first row", kTabs, 0, {9, 29}, VK_TAB, kmNone, {1, 1}, {1, 1}, 1, -1},
        {"Shift+Tab does not extend", kTabs, 0, {3, 2}, VK_TAB, kmShift, {2, 2}, {2, 2}, -1, -1},
        {"Shift+Tab wraps to the row above", kTabs, 0, {1, 3}, VK_TAB, kmShift, {9, 2}, {9, 2}, -1, -1},
        {"Shift+Tab wraps to the last row", kTabs, 0, {1, 1}, VK_TAB, kmShift, {9, 29}, {9, 29}, 20, -1},
        // Row selection: the selection spans the selectable columns, Left and Right go by rows.
        {"Row select Left", kRow, 0, {1, 3}, VK_LEFT, kmNone, {1, 2}, {9, 2}, -1, -1},
        {"Row select Right", kRow, 0, {1, 3}, VK_RIGHT, kmNone, {1, 4}, {9, 4}, -1, -1},
        {"Row select Home", kRow, 0, {1, 5}, VK_HOME, kmNone, {1, 1}, {9, 1}, 1, -1},
        {"Row select End", kRow, 0, {1, 5}, VK_END, kmNone, {1, 29}, {9, 29}, 20, -1},
        {"Row select Shift+Down", kRow, 0, {1, 5}, VK_DOWN, kmShift, {1, 6}, {9, 5}, -1, -1},
        {"Row select Shift+Down without range", kRow, kRange, {1, 5}, VK_DOWN, kmShift, {1, 6}, {9, 6}, -1, -1},
    };
    // Page Up from row 20 shows the numbers: bringing row 20 into view from the top shows rows 11
    // to 20, and a page of 9 moves the cell to 20 - 9 = 11 and the first row to 11 - 9 = 2. End
    // leaves column 6 first, because columns 6 to 9 are the last four that fit.
    RunKeyCases(Grid, Driver(), cases, 1, 1);
}

TEST_F(GridNav, KeysWithCtrl)
{
    // One fixed-selectable column and row: scrolling starts at (2, 2); columns 2..4 and rows
    // 2..10 are shown whole, so PW = 2; the last first column is 7.
    Grid->SetSelFixedCols(1);
    Grid->SetSelFixedRows(1);
    Run();
    const std::vector<KeyCase> cases = {
        {"Ctrl+Page Up", 0, 0, {3, 6}, VK_PRIOR, kmCtrl, {3, 2}, {3, 2}, 2, -1},
        {"Ctrl+Page Down", 0, 0, {3, 2}, VK_NEXT, kmCtrl, {3, 10}, {3, 10}, 2, -1},
        {"Ctrl+Home goes to the first fixed-selectable cell", 0, 0, {5, 9}, VK_HOME, kmCtrl, {1, 1}, {1, 1}, -1, -1},
        {"Ctrl+End", 0, 0, {2, 2}, VK_END, kmCtrl, {9, 29}, {9, 29}, 21, 7},
        {"Ctrl+Shift+End extends", 0, 0, {2, 2}, VK_END, kmCtrl | kmShift, {9, 29}, {2, 2}, -1, -1},
        {"Ctrl+Down scrolls and keeps the cell", 0, 0, {3, 5}, VK_DOWN, kmCtrl, {3, 5}, {3, 5}, 3, -1},
        {"Ctrl+Down keeps a cell that leaves the view", 0, 0, {3, 2}, VK_DOWN, kmCtrl, {3, 2}, {3, 2}, 3, -1},
        {"Ctrl+Up at the top", 0, 0, {3, 5}, VK_UP, kmCtrl, {3, 5}, {3, 5}, 2, -1},
        {"Ctrl+Right pages", 0, 0, {2, 5}, VK_RIGHT, kmCtrl, {4, 5}, {4, 5}, -1, 4},
        {"Ctrl+Right stops at the last page", 0, 0, {8, 5}, VK_RIGHT, kmCtrl, {9, 5}, {9, 5}, -1, 7},
        {"Ctrl+Left pages", 0, 0, {5, 5}, VK_LEFT, kmCtrl, {3, 5}, {3, 5}, -1, 2},
        {"Ctrl+Left with row select does nothing", kRow, 0, {2, 5}, VK_LEFT, kmCtrl, {2, 5}, {9, 5}, -1, -1},
        {"Home goes to the first scrolling column", 0, 0, {5, 5}, VK_HOME, kmNone, {2, 5}, {2, 5}, -1, 2},
        {"Row select Home goes to the first scrolling row", kRow, 0, {2, 5}, VK_HOME, kmNone, {2, 2}, {9, 2}, -1, -1},
        {"Tab wraps to the first scrolling column", kTabs, 0, {9, 3}, VK_TAB, kmNone, {2, 4}, {2, 4}, -1, -1},
        {"Tab at the very end wraps to the first scrolling cell", kTabs, 0, {9, 29}, VK_TAB, kmNone, {2, 2}, {2, 2}, 2, -1},
        {"Shift+Tab below the scrolling band wraps", kTabs, 0, {2, 4}, VK_TAB, kmShift, {9, 3}, {9, 3}, -1, -1},
    };
    // Ctrl+Right from column 8 starts with columns 6 to 8 in view. A page of 2 would give cell 10
    // and first column 8, and both are limited, to 9 and 7. Ctrl+Left from column 5 starts at
    // first column 3; the cell goes to 5 - 2 = 3 and the view stops at 2.
    RunKeyCases(Grid, Driver(), cases, 2, 2);
}

TEST_F(GridNav, CtrlLeftRightOnAFixedSelectableColumnPagesItsBar)
{
    Grid->SetSelFixedCols(1);
    Grid->MoveCurrentCell(1, 3, true, true);
    Run();
    // Bar 0 belongs to the first fixed-selectable column, which is column 1 here.
    TScrollBar* bar = Grid->FixSelScrollBar(0);
    // Without a range to scroll in, the position could not change and the checks below would mean
    // nothing.
    ASSERT_LT(bar->Min(), bar->Max());
    Driver().KeyPress(VK_RIGHT, kmCtrl);
    // A page on this bar is 10 units. The current cell and the scrolling columns stay where they
    // are; the key moves the bar alone.
    EXPECT_EQ(bar->Position(), bar->Min() + 10);
    EXPECT_EQ(Cur(), (TGridCell{1, 3}));
    EXPECT_EQ(Grid->FirstScrollCol(), 2);
    Driver().KeyPress(VK_LEFT, kmCtrl);
    EXPECT_EQ(bar->Position(), bar->Min());
    EXPECT_EQ(Cur(), (TGridCell{1, 3}));
}

TEST_F(GridNav, KeyDownHandlerAndGridAcceptsKeyComeFirst)
{
    // Setting the key to 0 in the handler stops the grid from acting on it. Right passes through
    // the same handler unchanged and still moves the cell.
    Grid->OnKeyDown = [](TObject*, uint16_t& key, TShiftState) {
        if (key == VK_DOWN) key = 0;
    };
    Driver().KeyPress(VK_DOWN);
    EXPECT_EQ(Cur(), (TGridCell{1, 1}));
    Driver().KeyPress(VK_RIGHT);
    EXPECT_EQ(Cur(), (TGridCell{2, 1}));
}

TEST_F(GridNav, NarrowScrollingAreaKeepsTheCellBeforeTheLastWholeOne)
{
    // The fixed and fixed-selectable bands leave 2 pixels: column 2 is the "last whole" one.
    Grid->SetSelFixedCols(1);
    Grid->SetColWidths(1, 314);
    Run();
    // Columns 0 and 1 take 65 + 315 = 380 of the 382 pixels, which puts the start of scrolling
    // within 3 pixels of the edge.
    ASSERT_GE(Grid->CurrentLayout().Horz.ScrollStart, Grid->CurrentLayout().Horz.Extent - 3);
    Grid->MoveCurrentCell(1, 3, true, true);
    Driver().KeyPress(VK_RIGHT);
    EXPECT_EQ(Cur(), (TGridCell{1, 3}));
    Driver().KeyPress(VK_END);
    EXPECT_EQ(Cur(), (TGridCell{1, 3}));
    // The limit applies to direct moves as well, but to the column alone: column 6 is pulled back
    // to 1 while row 4 is accepted.
    Grid->MoveCurrentCell(6, 4, true, true);
    EXPECT_EQ(Cur(), (TGridCell{1, 4}));
    // With column 1 back at 64, scrolling starts at 130 and whole columns fit again, so Right can
    // enter column 2.
    Grid->SetColWidths(1, 64);
    Driver().KeyPress(VK_RIGHT);
    EXPECT_EQ(Cur(), (TGridCell{2, 4}));
}

TEST_F(GridNav, PressesSelectAndFixedCellsDoNot)
{
    Driver().Click(CellPoint(3, 4));
    EXPECT_EQ(Cur(), (TGridCell{3, 4}));
    EXPECT_EQ(Grid->SelAnchor(), (TGridCell{3, 4}));
    Pause();
    // A press with Shift moves the anchor and keeps the current cell, so the selection runs from
    // (3, 4) to (5, 6).
    Driver().Click(CellPoint(5, 6), mbLeft, kmShift);
    EXPECT_EQ(Cur(), (TGridCell{3, 4}));
    EXPECT_EQ(Grid->Selection(), (TGridArea{3, 4, 5, 6}));
    Pause();
    // A cell in the fixed column, one in the fixed row and the corner where they meet: none may
    // change the selection or leave the grid in a selecting state.
    for (TGridCell fixed : {TGridCell{0, 5}, TGridCell{4, 0}, TGridCell{0, 0}}) {
        Driver().Click(CellPoint(fixed.Col, fixed.Row));
        EXPECT_EQ(Grid->Selection(), (TGridArea{3, 4, 5, 6})) << fixed.Col << "," << fixed.Row;
        EXPECT_EQ(Grid->MouseState(), msIdle);
        Pause();
    }
    // Below the last row there is no cell.
    Grid->SetRowCount(5);
    Run();
    // Five rows of 25 pixels end at 125, so a y of 200 hits no cell.
    Driver().Click(Screen(100, 200));
    EXPECT_EQ(Cur(), (TGridCell{3, 4}));
}

TEST_F(GridNav, DragExtendsTheSelection)
{
    Driver().MouseDown(CellPoint(2, 2));
    EXPECT_EQ(Grid->MouseState(), msSelecting);
    Driver().MouseMove(CellPoint(4, 5));
    EXPECT_EQ(Grid->Selection(), (TGridArea{2, 2, 4, 5}));
    EXPECT_EQ(Cur(), (TGridCell{2, 2}));
    // Into a fixed column: the anchor stays.
    Driver().MouseMove(CellPoint(0, 3));
    EXPECT_EQ(Grid->SelAnchor(), (TGridCell{4, 5}));
    // The button is released over a cell that no mouse move has visited. The release itself takes
    // the anchor there, so the last position counts even without a move before it.
    Driver().MouseUp(CellPoint(3, 3));
    EXPECT_EQ(Grid->Selection(), (TGridArea{2, 2, 3, 3}));
    EXPECT_EQ(Grid->MouseState(), msIdle);
}

TEST_F(GridNav, DragFromAFixedSelectableBandEntersTheScrollingBandOneCellAtATime)
{
    Grid->SetSelFixedCols(1);
    Run();
    Driver().MouseDown(CellPoint(1, 4));
    EXPECT_EQ(Cur(), (TGridCell{1, 4}));
    // The pointer is already over column 4, but the first move out of the band stops the anchor at
    // column 2, the first scrolling one. The next move, one pixel further on, takes it straight to
    // column 4.
    Driver().MouseMove(CellPoint(4, 4));
    EXPECT_EQ(Grid->SelAnchor(), (TGridCell{2, 4}));
    Driver().MouseMove(CellPoint(4, 4, 1, 0));
    EXPECT_EQ(Grid->SelAnchor(), (TGridCell{4, 4}));
    Driver().MouseUp(CellPoint(4, 4));
}

TEST_F(GridNav, AutoScrollMovesTheAnchorEvery60ms)
{
    Driver().MouseDown(CellPoint(2, 2));
    // The cell area is 282 pixels high, so y = 295 is inside the grid but below the cells, where
    // the timer and not the move shifts the anchor.
    Driver().MouseMove(Screen(100, 295));  // below the cells, left of nothing
    EXPECT_EQ(Grid->SelAnchor(), (TGridCell{2, 2}));
    Driver().Advance(59);
    EXPECT_EQ(Grid->SelAnchor(), (TGridCell{2, 2}));
    Driver().Advance(1);
    EXPECT_EQ(Grid->SelAnchor(), (TGridCell{2, 3}));
    Driver().Advance(60 * 10);
    EXPECT_EQ(Grid->SelAnchor(), (TGridCell{2, 13}));
    // Ten rows fit, so with the anchor in row 13 the view shows rows 4 to 13. The current cell
    // stays in row 2 and is now out of view.
    EXPECT_EQ(Grid->FirstScrollRow(), 4);  // the anchor is scrolled into view
    EXPECT_EQ(Cur(), (TGridCell{2, 2}));
    Driver().MouseUp(Screen(100, 295));
    // Ten more periods of 60 ms pass; a timer still running after the release would take the
    // anchor to row 23.
    Driver().Advance(600);
    EXPECT_EQ(Grid->SelAnchor(), (TGridCell{2, 13}));
}

TEST_F(GridNav, WithoutSelectByMovingOnlyTheTimerMovesTheAnchor)
{
    Grid->SetSelectByMoving(false);
    Driver().MouseDown(CellPoint(2, 2));
    Driver().MouseMove(CellPoint(4, 5));
    EXPECT_EQ(Grid->Selection(), (TGridArea{2, 2, 2, 2}));
    Driver().MouseMove(Screen(390, 100));  // right of the cells
    // Two periods of 60 ms move the anchor from column 2 to 4. The row stays 2, as the pointer is
    // past the right edge only.
    Driver().Advance(120);
    EXPECT_EQ(Grid->SelAnchor(), (TGridCell{4, 2}));
    Driver().MouseUp(Screen(390, 100));
    EXPECT_EQ(Grid->SelAnchor(), (TGridCell{4, 2}));
}

TEST_F(GridNav, CancelModeStopsSelecting)
{
    int clicks = 0;
    Grid->OnClick = [&](TObject*) { ++clicks; };
    Driver().MouseDown(CellPoint(2, 2));
    Driver().MouseMove(Screen(100, 295));
    // SendMessage returns after the message has been handled, so the state can be checked at once.
    SendMessage(Grid->Handle(), WM_CANCELMODE);
    EXPECT_EQ(Grid->MouseState(), msIdle);
    EXPECT_EQ(clicks, 1);
    // Five timer periods with the button still down in the driver: the anchor must stay, which
    // shows that the cancel stopped the timer too.
    Driver().Advance(300);
    EXPECT_EQ(Grid->SelAnchor(), (TGridCell{2, 2}));
    Driver().MouseUp(Screen(100, 295));
}

namespace {
// Counts how often the grid asks whether a cell may be edited. That question marks the moment at
// which a click or key would start editing, so the tests can tell a qualifying click from others
// without opening an editor.
class GridEditStart : public GridNav {
protected:
    void SetUp() override
    {
        GridNav::SetUp();
        Grid->SetOptions(Grid->Options() | GridOpt(goEditing));
        Grid->OnGetCellEditable = [this](TObject*, int32_t c, int32_t r, bool& editable) {
            Asked.push_back({c, r});
            editable = Editable;
        };
    }
    std::vector<TGridCell> Asked;
    bool Editable = false;  // so that every qualifying click asks again
};
}  // namespace

TEST_F(GridEditStart, SecondClickOnTheCurrentCellOfAFocusedGrid)
{
    Driver().Click(CellPoint(3, 3));  // becomes current
    EXPECT_TRUE(Asked.empty());
    Pause();
    // Now the cell was current and the grid focused before the press, so this click qualifies and
    // asks once.
    Driver().Click(CellPoint(3, 3));
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0], (TGridCell{3, 3}));
    Pause();
    // Pressed on the current cell, released on another: no edit.
    Driver().MouseDown(CellPoint(3, 3));
    Driver().MouseUp(CellPoint(3, 3, 0, 25));
    EXPECT_EQ(Asked.size(), 1u);
    // Editing that begins stays on; another click asks nothing.
    Editable = true;
    // Moving by code makes (4, 4) current, so the very first click on it already qualifies.
    Grid->MoveCurrentCell(4, 4, true, true);
    Pause();
    Driver().Click(CellPoint(4, 4));
    EXPECT_TRUE(Grid->EditingOn());
    Pause();
    Driver().Click(CellPoint(4, 4));
    EXPECT_EQ(Asked.size(), 2u);
}

TEST_F(GridEditStart, NoEditWhenTheGridWasNotFocusedAtThePress)
{
    auto* other = new TFixSelDrawGrid(Form);
    other->SetParent(Form);
    // The first grid is 400 pixels wide, so x = 420 puts this one beside it and clicks on either
    // reach the right grid.
    other->SetBounds(420, 0, 200, 200);
    other->SetFocus();
    Run();
    Driver().Click(CellPoint(1, 1));  // the current cell, but the grid only gets the focus now
    EXPECT_TRUE(Grid->Focused());
    EXPECT_TRUE(Asked.empty());
    Pause();
    Driver().Click(CellPoint(1, 1));
    EXPECT_EQ(Asked.size(), 1u);
}

TEST_F(GridEditStart, WithADoubleClickHandlerTheEditWaitsForTheDoubleClickTime)
{
    int dbl = 0;
    Grid->OnDblClick = [&](TObject*) { ++dbl; };
    Driver().Click(CellPoint(3, 3));
    Pause();
    Driver().Click(CellPoint(3, 3));
    EXPECT_TRUE(Asked.empty());
    // The edit starts 10 ms after the double click time. One millisecond earlier nothing has been
    // asked, and the next Advance(1) reaches the limit.
    Driver().Advance(GetDoubleClickTime() + 9);
    EXPECT_TRUE(Asked.empty());
    Driver().Advance(1);
    EXPECT_EQ(Asked.size(), 1u);
    // A double click claims the press: the handler runs and no edit follows.
    Pause();
    // The cell is current, so the first press of the pair would qualify by itself. The second
    // press has to cancel the waiting edit, and 2000 ms is meant to be ample for a missed one to
    // show up.
    Driver().DoubleClick(CellPoint(3, 3));
    EXPECT_EQ(dbl, 1);
    Driver().Advance(2000);
    EXPECT_EQ(Asked.size(), 1u);
    // The timer only starts editing in a grid that still has the focus.
    Pause();
    Driver().Click(CellPoint(3, 3));
    auto* other = new TFixSelDrawGrid(Form);
    other->SetParent(Form);
    other->SetBounds(420, 0, 200, 200);
    other->SetFocus();
    // This is the full wait after which the edit began above; with the focus on the other grid the
    // count stays at 1.
    Driver().Advance(GetDoubleClickTime() + 10);
    EXPECT_EQ(Asked.size(), 1u);
}

TEST_F(GridEditStart, DoubleClickWithoutAHandlerEditsTheCurrentCell)
{
    Driver().DoubleClick(CellPoint(4, 2));  // the first click makes it current
    // The first click only makes the cell current and the second asks, so the pair gives one
    // question, not two.
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0], (TGridCell{4, 2}));
}

TEST_F(GridEditStart, KeysThatBeginAndEndEditing)
{
    Editable = true;
    // Space does not begin editing, although a letter does.
    Driver().KeyPress(VK_SPACE);
    EXPECT_FALSE(Grid->EditingOn());
    Driver().KeyPress('A');
    EXPECT_TRUE(Grid->EditingOn());
    Driver().KeyPress(VK_ESCAPE);
    EXPECT_FALSE(Grid->EditingOn());
    Driver().KeyPress(VK_F2);
    EXPECT_TRUE(Grid->EditingOn());
    Driver().KeyPress(VK_RETURN);
    EXPECT_FALSE(Grid->EditingOn());
    Driver().KeyPress(VK_BACK);
    EXPECT_TRUE(Grid->EditingOn());
    // The three questions come from 'A', F2 and Backspace; Space did not even ask.
    EXPECT_EQ(Asked.size(), 3u);
    // Without goEditing no key edits.
    Grid->EndEditing(true);
    Grid->SetOptions(DefaultGridOptions);
    Driver().KeyPress(VK_F2);
    Driver().KeyPress('B');
    EXPECT_FALSE(Grid->EditingOn());
}

namespace {

// Where the fixed column fills the whole width, the keys' limits would pull a current cell
// beyond it back in; a key that asks for no move must not.
TEST_F(GridNav, KeysThatAskForNoMoveLeaveTheCellWhereTheLimitsWouldNot)
{
    Grid->MoveCurrentCell(3, 2, true, true);
    Run();
    // Four pixels remain beside column 0, so no scrolling column fits whole and the limits would
    // move a cell in column 3.
    Grid->SetColWidths(0, Grid->ClientWidth() - 4);
    Run();
    ASSERT_EQ(Cur(), (TGridCell{3, 2}));
    // Three modifier keys alone, and a letter, which does nothing here because goEditing is off.
    for (uint16_t key : {uint16_t(VK_SHIFT), uint16_t(VK_CONTROL), uint16_t(VK_MENU), uint16_t('Q')}) {
        Driver().KeyPress(key);
        EXPECT_EQ(Cur(), (TGridCell{3, 2})) << key;
    }
    // A real move still keeps to them.
    Driver().KeyPress(VK_DOWN);
    // The column is left unchecked, since a real move may pull it back within the limits.
    EXPECT_EQ(Cur().Row, 3);
}

}  // namespace
