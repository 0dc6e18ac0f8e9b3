// What the grid paints, read back from the framebuffer, and what it invalidates.
#include "tests/grid/GridFixture.h"

namespace {
// Default geometry: 64 x 24 cells, 1-pixel lines, one fixed column and row. Column c >= 1
// starts at 65 * c, row r >= 1 at 25 * r.
class GridPaint : public GridFixture {
protected:
    void FillCells(TColor c)
    {
        Grid->OnDrawCell = [this, c](TObject*, int32_t, int32_t, int32_t, int32_t, TRect r, TFixSelGridDrawState) {
            Grid->Canvas().Brush().SetColor(c);
            Grid->Canvas().FillRect(r);
        };
    }
    void Repaint()
    {
        Grid->Invalidate();
        Run();
    }
};
}  // namespace

TEST_F(GridPaint, LinesPerBandAndTheGapWithoutLines)
{
    Grid->SetColor(clYellow);
    FillCells(clRed);
    Repaint();
    EXPECT_EQ(Px(64, 10), Rgb(clGray));     // fixed band, vertical
    EXPECT_EQ(Px(10, 24), Rgb(clGray));     // fixed band, horizontal
    EXPECT_EQ(Px(129, 55), Rgb(clSilver));  // scrolling band (row 2: not the current cell)
    EXPECT_EQ(Px(100, 74), Rgb(clSilver));
    EXPECT_EQ(Px(128, 55), Rgb(clRed));
    EXPECT_EQ(Px(130, 55), Rgb(clRed));
    // The raised edge of a fixed cell; content starts inside it.
    EXPECT_EQ(Px(0, 30), Rgb(clBtnHighlight));
    EXPECT_EQ(Px(10, 25), Rgb(clBtnHighlight));
    EXPECT_EQ(Px(1, 30), Rgb(clRed));

    Grid->SetOptions(Grid->Options() & ~(GridOpt(goVertLine) | GridOpt(goHorzLine)));
    Run();
    EXPECT_EQ(Px(129, 55), Rgb(clYellow));  // the gap stays, in Color
    EXPECT_EQ(Px(130, 55), Rgb(clRed));
    EXPECT_EQ(Px(64, 10), Rgb(clGray));     // fixed lines keep their own option

    Grid->SetColor(clSilver);  // silver cells get gray lines
    Grid->SetOptions(31);
    Run();
    EXPECT_EQ(Px(129, 55), Rgb(clGray));
}

TEST_F(GridPaint, SelectedCurrentAndFocusedCells)
{
    Grid->SetSelection({1, 1, 2, 2});  // anchor (1, 1), current (2, 2)
    Form->SetActiveControl(nullptr);
    ASSERT_FALSE(Grid->IsActiveGrid());
    Repaint();
    // An inactive grid frames the current cell and keeps its background.
    EXPECT_EQ(Px(90, 35), Rgb(clHighlight));
    EXPECT_EQ(Px(160, 60), Rgb(clWindow));
    EXPECT_EQ(Px(130, 60), Rgb(clHighlight));

    Form->SetActiveControl(Grid);
    Repaint();
    EXPECT_EQ(Px(160, 60), Rgb(clWindow));
    EXPECT_NE(Px(130, 60), Rgb(clHighlight));  // no frame: the dotted focus rectangle instead
    bool dotted = false;
    for (int32_t x = 130; x < 136; ++x) dotted = dotted || Px(x, 50) != Rgb(clWindow);
    EXPECT_TRUE(dotted);

    Grid->SetOptions(Grid->Options() | GridOpt(goDrawFocusSelected));
    Run();
    EXPECT_EQ(Px(160, 60), Rgb(clHighlight));

    Grid->SetShowSelection(false);
    Grid->SetOptions(31);
    Run();
    bool anyMark = false;
    for (int32_t x = 130; x < 136; ++x) anyMark = anyMark || Px(x, 50) != Rgb(clWindow);
    EXPECT_FALSE(anyMark);
}

TEST_F(GridPaint, LeftArrowGlyphWhenScrolledAndTheContentShift)
{
    Grid->SetColCount(20);
    TRect header{};
    Grid->OnDrawCell = [&](TObject*, int32_t c, int32_t r, int32_t, int32_t, TRect rect, TFixSelGridDrawState) {
        if (r == 0 && c == Grid->FirstScrollCol()) header = rect;
    };
    Repaint();
    EXPECT_EQ(header.Left, 66);  // the 3-D edge only
    Grid->ScrollTo(5, 1);
    Run();
    ASSERT_EQ(Grid->FirstScrollCol(), 5);
    EXPECT_EQ(header.Left, 71);
    // The glyph's top row is "...#": its fourth pixel is black, the others let the face show.
    EXPECT_EQ(Px(69, 1), Rgb(clBlack));
    EXPECT_EQ(Px(66, 1), Rgb(clBtnFace));
    EXPECT_EQ(Px(69, 4), Rgb(clBlack));  // "####"
    EXPECT_EQ(Px(66, 4), Rgb(clBlack));
}

TEST_F(GridPaint, WithoutDefaultDrawingOnlyLinesAndOutsideArePainted)
{
    Grid->SetColor(clRed);
    Repaint();
    Grid->SetDefaultDrawing(false);
    Grid->SetColor(clBlue);
    Repaint();
    EXPECT_EQ(Px(100, 40), Rgb(clRed));    // cell left to the application
    EXPECT_EQ(Px(30, 10), Rgb(clBtnFace));  // fixed cell too
    EXPECT_EQ(Px(129, 30), Rgb(clSilver));
    EXPECT_EQ(Px(350, 10), Rgb(clBlue));   // right of the last column
    EXPECT_EQ(Px(100, 200), Rgb(clBlue));  // below the last row
    EXPECT_EQ(Px(10, 200), Rgb(clBlue));   // below the fixed column
    const int32_t y = Grid->Height() - GetSystemMetrics(SM_CYHSCROLL) - 2;
    EXPECT_EQ(Px(10, y), Rgb(clGray));     // the strip left of the horizontal bar
    EXPECT_EQ(Px(10, y + 3), Rgb(clBtnFace));
}

TEST_F(GridPaint, InvalidationIsOffWhileDisabledAndOtherwiseMinimal)
{
    Grid->SetEnableInvalidate(false);
    Grid->SetFixedColor(clLime);
    Grid->RepaintCell(2, 2);
    Grid->SetSelection({1, 1, 3, 3});
    TRect r;
    EXPECT_FALSE(GetUpdateRect(Grid->Handle(), &r));
    Grid->SetEnableInvalidate(true);
    Grid->SetSelection({1, 1, 1, 1});
    Run();

    Grid->SetSelection({1, 1, 3, 3});
    const TRegion rgn = GetUpdateRgn(Grid->Handle());
    EXPECT_FALSE(rgn.Contains(90, 35));   // cell (1, 1) was selected and still is
    EXPECT_TRUE(rgn.Contains(220, 85));   // cell (3, 3) is new
    EXPECT_TRUE(rgn.Contains(90, 85));    // cell (1, 3) is new
    EXPECT_FALSE(rgn.Contains(300, 10));  // outside both
}
