// Scroll codes, the bars' scale, the wheel, moved pixels and the fixed-selectable bars.
#include <cstdlib>
#include <map>

#include "tests/grid/GridFixture.h"

namespace {
class GridScroll : public GridFixture {
protected:
    void SetUp() override
    {
        GridFixture::SetUp();
        Grid->SetRowCount(100);
        Run();
    }
    TPoint Screen(int32_t x, int32_t y) { return Driver().ScreenPoint(Grid->Handle(), {x, y}); }
};
}  // namespace

TEST_F(GridScroll, EachScrollCode)
{
    // 281 usable pixels: 25 for the fixed row, then ten whole rows of 25.
    struct Step {
        int32_t code, pos, expected;
    } steps[] = {
        {scLineDown, 0, 2}, {scLineUp, 0, 1},    {scLineUp, 0, 1},   {scPageDown, 0, 10}, {scPageUp, 0, 1},
        {scBottom, 0, 90},  {scTop, 0, 1},       {scTrack, 16000, 1}, {scPosition, 16000, 51},
        {scPosition, 32000, 90},
    };
    for (const Step& s : steps) {
        Grid->ScrollByCode(sbVertical, s.code, s.pos);
        EXPECT_EQ(Grid->FirstScrollRow(), s.expected) << "code " << s.code;
    }
    Grid->SetOptions(Grid->Options() | GridOpt(goThumbTracking));
    Grid->ScrollByCode(sbVertical, scTrack, 16000);
    EXPECT_EQ(Grid->FirstScrollRow(), 51);
    // The bottom position shows the last row whole at the bottom.
    Grid->ScrollByCode(sbVertical, scBottom, 0);
    EXPECT_EQ(Grid->CurrentLayout().Vert.LastFullCell, 99);
    // Nothing to scroll sideways: the horizontal bar is disabled and the column stays.
    EXPECT_EQ(Grid->HorzScrollBar()->Max(), 0);
    EXPECT_FALSE(Grid->HorzScrollBar()->Enabled());
    Grid->ScrollByCode(sbHorizontal, scLineDown, 0);
    EXPECT_EQ(Grid->FirstScrollCol(), 1);
}

TEST_F(GridScroll, ThumbPositionsWithManyRows)
{
    Grid->SetRowCount(100000);
    TScrollBar* bar = Grid->VertScrollBar();
    EXPECT_EQ(bar->Max(), 32000);
    Grid->ScrollByCode(sbVertical, scBottom, 0);
    EXPECT_EQ(bar->Position(), 32000 - bar->PageSize());
    Grid->ScrollTo(1, 50000);
    const int32_t M = Grid->FirstScrollRow() + (99990 - 50000);  // max top-left is row 99990
    EXPECT_EQ(bar->Position(), int32_t(int64_t(50000 - 1) * (32000 - bar->PageSize()) / (M - 1)));
    Grid->ScrollByCode(sbVertical, scPosition, bar->Position());
    EXPECT_NEAR(Grid->FirstScrollRow(), 50000, 4);  // one bar unit is about three rows
}

TEST_F(GridScroll, Wheel)
{
    const TPoint p = Screen(100, 100);
    Driver().Wheel(p, -120);
    EXPECT_EQ(Grid->FirstScrollRow(), 2);
    Driver().Wheel(p, -240);
    EXPECT_EQ(Grid->FirstScrollRow(), 4);
    Driver().Wheel(p, 60);  // less than a notch
    EXPECT_EQ(Grid->FirstScrollRow(), 4);
    Driver().Wheel(p, -120, kmCtrl);
    EXPECT_EQ(Grid->FirstScrollRow(), 13);
    Driver().Wheel(p, -120, kmShift);
    EXPECT_EQ(Grid->FirstScrollRow(), 13);
    Driver().Wheel(p, 120);
    EXPECT_EQ(Grid->FirstScrollRow(), 12);
}

TEST_F(GridScroll, OneRowMovesPixelsAndABigJumpRepaints)
{
    std::map<std::pair<int32_t, int32_t>, int32_t> drawn;
    Grid->OnDrawCell = [&](TObject*, int32_t c, int32_t r, int32_t, int32_t, TRect rect, TFixSelGridDrawState) {
        ++drawn[{c, r}];
        Grid->Canvas().Brush().SetColor(r % 2 ? clRed : clBlue);
        Grid->Canvas().FillRect(rect);
    };
    Grid->Invalidate();
    Run();
    EXPECT_EQ(Px(100, 30), Rgb(clRed));  // row 1
    drawn.clear();
    Grid->ScrollByCode(sbVertical, scLineDown, 0);
    // Before any repaint, row 2's pixels already sit where row 1 was.
    EXPECT_EQ(Px(100, 30), Rgb(clBlue));
    Run();
    EXPECT_EQ(Px(100, 30), Rgb(clBlue));
    EXPECT_EQ(drawn.count({3, 2}), 0u);  // moved, not redrawn
    EXPECT_EQ(drawn.count({3, 11}), 1u);  // the uncovered row at the bottom

    Grid->ScrollTo(1, 50);
    TRect update;
    ASSERT_TRUE(GetUpdateRect(Grid->Handle(), &update));
    EXPECT_EQ(update, (TRect{0, 0, Grid->GridClientWidth(), Grid->GridClientHeight()}));
}

TEST_F(GridScroll, FixedSelectableBarsPlacedAndScrollingTheirColumn)
{
    Grid->SetColCount(20);
    Grid->SetSelFixedCols(2);
    Run();
    ASSERT_EQ(Grid->FixSelScrollBarCount(), 2);
    TScrollBar* bar0 = Grid->FixSelScrollBar(0);
    const int32_t barTop = Grid->Height() - GetSystemMetrics(SM_CYHSCROLL) - 2;
    EXPECT_TRUE(bar0->Visible());
    EXPECT_EQ(bar0->BoundsRect(), Bounds(65, barTop, 64, GetSystemMetrics(SM_CYHSCROLL)));
    EXPECT_TRUE(Grid->FixSelScrollBar(1)->Visible());
    EXPECT_EQ(Grid->HorzScrollBar()->Left(), 194);  // after the fixed-selectable columns

    // Columns 1 and 2 wider than the grid: bar 1's column is off screen and hidden; bar 0 stays.
    Grid->SetColWidths(1, 500);
    EXPECT_TRUE(bar0->Visible());
    EXPECT_FALSE(Grid->FixSelScrollBar(1)->Visible());
    Grid->SetColWidths(1, 64);

    Grid->SetFixSelScrollBars(false);
    EXPECT_FALSE(bar0->Visible());
    EXPECT_EQ(Grid->HorzScrollBar()->Left(), 64);  // spans the fixed-selectable columns too
    Grid->SetFixSelScrollBars(true);

    // The application shifts the column's content by the bar's position.
    Grid->OnDrawCell = [&](TObject*, int32_t c, int32_t, int32_t, int32_t, TRect rect, TFixSelGridDrawState) {
        Grid->Canvas().Brush().SetColor(clWhite);
        Grid->Canvas().FillRect(rect);
        if (c == 1) {
            Grid->Canvas().Brush().SetColor(clRed);
            Grid->Canvas().FillRect({rect.Left + 40 - Grid->FixSelScrollPos(0), rect.Top,
                                     rect.Left + 42 - Grid->FixSelScrollPos(0), rect.Bottom});
        }
    };
    bar0->SetParams(0, 0, 100);
    Grid->Invalidate();
    Run();
    EXPECT_EQ(Px(105, 60), Rgb(clRed));
    int32_t reported = -1;
    Grid->OnFixSelHScroll = [&](TObject*, TScrollCode, int32_t index, int32_t& pos) {
        EXPECT_EQ(index, 0);
        reported = pos;
    };
    Grid->FixSelPageRight(bar0);
    EXPECT_EQ(reported, 10);
    EXPECT_EQ(bar0->Position(), 10);
    EXPECT_EQ(Px(95, 60), Rgb(clRed));  // moved in the framebuffer, before any repaint
    EXPECT_NE(Px(105, 60), Rgb(clRed));
    EXPECT_EQ(Px(140, 60), Rgb(clWhite));  // the next column did not move
}

// All three bands in both directions, scrolled to the middle; the picture is written next to
// the test binary for a look.
TEST_F(GridFixture, ScreenshotOfAllBandsScrolledToTheMiddle)
{
    Grid->SetBounds(0, 0, 680, 480);
    Grid->SetColCount(20);
    Grid->SetRowCount(1000);
    Grid->SetSelFixedCols(1);
    Grid->SetSelFixedRows(1);
    for (int32_t c = 0; c < 20; ++c) Grid->SetColWidths(c, 40 + (c * 17) % 50);
    Grid->OnDrawCell = [&](TObject*, int32_t c, int32_t r, int32_t, int32_t, TRect rect, TFixSelGridDrawState) {
        Grid->Canvas().TextRect(rect, rect.Left + 2, rect.Top + 4, std::to_string(c) + "," + std::to_string(r));
    };
    Grid->MoveCurrentCell(11, 503, true, false);
    Grid->ScrollTo(10, 500);
    Run();
    EXPECT_EQ(Grid->FirstScrollCol(), 10);
    EXPECT_EQ(Grid->FirstScrollRow(), 500);
    if (const char* dir = std::getenv("TDG_SCREENSHOT_DIR")) Driver().SavePNG(Grid->Handle(), std::string(dir) + "/grid_screenshot.png");
    // The left-arrow indicator sits in the header of the first shown scrolling column.
    const int32_t x = Grid->CellBounds(10, 0).Left;
    bool arrow = false;
    for (int32_t dx = 1; dx < 6; ++dx) arrow = arrow || Px(x + dx, 4) == Rgb(clBlack);
    EXPECT_TRUE(arrow);
}
