// The colour grid: layouts, the 16 colours, choosing by mouse and keyboard, the markers and
// their frames in pixels, the enable flags and the change events.
#include <gtest/gtest.h>

#include <vector>

#include "ColourFixture.h"

namespace {

// The 16 basic colours in cell order.
const TColor kCellColours[16] = {
    RGB(0, 0, 0),     RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
    RGB(0, 0, 128),   RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(255, 0, 0), RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),   RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255),
};

}  // namespace

// Pins what a grid has before a form or fixture touches it. The default 100 by 100 size with four
// columns and four rows gives 100 / 4 = 25 pixel cells, so here fitting has nothing to trim.
TEST_F(ColourGridTest, CreationDefaults)
{
    TTextFBColorGrid fresh(nullptr);
    EXPECT_EQ(fresh.BoundsRect(), Bounds(0, 0, 100, 100));
    EXPECT_EQ(fresh.GridOrdering(), go4x4);
    EXPECT_EQ(fresh.CellWidth(), 25);
    EXPECT_EQ(fresh.CellHeight(), 25);
    EXPECT_EQ(fresh.Color(), clBtnFace);
    EXPECT_EQ(fresh.ForegroundText(), "FG");
    EXPECT_EQ(fresh.BackgroundText(), "BG");
    EXPECT_TRUE(fresh.ForegroundEnabled());
    EXPECT_TRUE(fresh.BackgroundEnabled());
    EXPECT_FALSE(fresh.ClickEnablesColor());
    EXPECT_FALSE(fresh.TabStop());
    EXPECT_EQ(fresh.ForegroundIndex(), 0);
    EXPECT_EQ(fresh.BackgroundIndex(), 0);
    EXPECT_EQ(fresh.Selection(), 0);
}

TEST_F(ColourGridTest, OrderingsLayTheCellsOutRowByRowInWholeCells)
{
    struct Row {
        TGridOrdering ordering;
        int32_t width, height;           // asked for
        int32_t fitWidth, fitHeight;     // after fitting
        int32_t cellWidth, cellHeight, columns;
    };
    // Fitting divides the asked size by the column or row count, drops the remainder and shrinks
    // the control to whole cells. For go16x1, 100 / 16 gives 6, so the width becomes 16 * 6 = 96,
    // while the single row keeps the full height of 100. For go2x8 the height is the trimmed side:
    // 100 / 8 gives 12, and 8 * 12 is 96.
    const Row rows[] = {
        {go4x4, 96, 96, 96, 96, 24, 24, 4},
        {go16x1, 100, 100, 96, 100, 6, 100, 16},
        {go8x2, 100, 100, 96, 100, 12, 50, 8},
        {go2x8, 100, 100, 100, 96, 50, 12, 2},
        {go1x16, 100, 100, 100, 96, 100, 6, 1},
    };
    // Without the 3-D look even 6-pixel cells show their colour inside the black frame, and
    // no marker covers a cell's middle.
    Grid->SetCtl3D(false);
    Grid->SetForegroundEnabled(false);
    Grid->SetBackgroundEnabled(false);
    Show();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.ordering);
        Grid->SetGridOrdering(r.ordering);
        Grid->SetBounds(10, 10, r.width, r.height);
        // Painting waits for the message loop, so pixels read before this would still show the
        // previous ordering.
        Driver.RunUntilIdle();
        EXPECT_EQ(Grid->Width(), r.fitWidth);
        EXPECT_EQ(Grid->Height(), r.fitHeight);
        EXPECT_EQ(Grid->CellWidth(), r.cellWidth);
        EXPECT_EQ(Grid->CellHeight(), r.cellHeight);
        for (int32_t i = 0; i < 16; ++i) {
            // The operators run left to right, so this is column times width and row times height.
            // Cell 11 of go8x2 is in column 3 and row 1, starts at (36, 50) and has its middle at
            // (42, 75).
            const int32_t x = i % r.columns * r.cellWidth, y = i / r.columns * r.cellHeight;
            const int32_t cx = x + r.cellWidth / 2, cy = y + r.cellHeight / 2;
            EXPECT_EQ(Px(cx, cy), kCellColours[i]) << "cell " << i;
            EXPECT_EQ(Px(x, cy), clBlack) << "frame of cell " << i;
            EXPECT_EQ(Grid->ColorCellAt(cx, cy), i);
            EXPECT_EQ(Grid->ColorCellAt(x, y), i);
            // First and last pixel of a cell must both map to it, which pins the boundaries: with
            // 6-pixel columns cell 0 covers x 0 to 5, and x 6 already belongs to cell 1.
            EXPECT_EQ(Grid->ColorCellAt(x + r.cellWidth - 1, y + r.cellHeight - 1), i);
        }
    }
    // Points outside count as the nearest edge cell.
    EXPECT_EQ(Grid->ColorCellAt(-50, -50), 0);
    // The loop ended on go1x16, so this point is pulled back to column 0 and row 15. The two
    // coordinates are limited separately, so an x far outside never carries over into another row.
    EXPECT_EQ(Grid->ColorCellAt(500, 500), 15);
    EXPECT_EQ(Grid->ColorCellAt(500, -5), 0);  // go1x16: one column
}

// Checks both directions of the mapping: from cell to colour and from colour back to cell, where a
// colour without a cell gives -1.
TEST_F(ColourGridTest, CellsMapToTheSixteenColoursByPaletteIndex)
{
    for (int32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(Grid->CellColor(i), kCellColours[i]) << i;
        EXPECT_EQ(Grid->PaletteIndexOf(kCellColours[i]), i);
        // The grid leaves out entries 8 to 11 of the default palette: cells 0 to 7 use the entries
        // of the same number, cells 8 to 15 the entries four higher, so cell 8 reads entry 12 and
        // cell 15 reads entry 19.
        EXPECT_EQ(Grid->CellColor(i), PaletteEntryToColor(DefaultPalette()[size_t(i < 8 ? i : i + 4)]));
    }
    EXPECT_EQ(Grid->PaletteIndexOf(RGB(192, 220, 192)), -1);  // a reserved middle entry
    EXPECT_EQ(Grid->PaletteIndexOf(RGB(1, 2, 3)), -1);

    struct Row {
        TColor given;
        int32_t index;
        TColor rgb;
    };
    const Row rows[] = {
        {clRed, 9, clRed},
        {clBtnFace, 7, RGB(192, 192, 192)},  // system colours resolved first
        {clWindow, 15, RGB(255, 255, 255)},
        {clBtnShadow, 8, RGB(128, 128, 128)},
        {RGB(1, 2, 3), -1, clBlack},          // not one of the 16: no cell, reads black
        {clNavy, 4, clNavy},
    };
    // The rows run on the same grid without a reset. The navy row therefore also shows that an
    // index of -1, left by the colour before it, does not stop the next match.
    for (const Row& r : rows) {
        Grid->SetForegroundRGB(r.given);
        EXPECT_EQ(Grid->ForegroundIndex(), r.index) << std::hex << r.given;
        EXPECT_EQ(Grid->ForegroundRGB(), r.rgb) << std::hex << r.given;
    }
}

// Keeps the three results of a click apart: the chosen index depends on the button, the selection
// follows either one, and a change is counted only when an index really moves.
TEST_F(ColourGridTest, LeftChoosesForegroundOtherButtonsBackground)
{
    Show();
    Driver.Click(Cell(5));
    EXPECT_EQ(Grid->ForegroundIndex(), 5);
    EXPECT_EQ(Grid->BackgroundIndex(), 0);
    EXPECT_EQ(Grid->Selection(), 5);
    EXPECT_EQ(Changes, 1);

    Driver.Click(Cell(10), mbRight);
    EXPECT_EQ(Grid->ForegroundIndex(), 5);
    EXPECT_EQ(Grid->BackgroundIndex(), 10);
    EXPECT_EQ(Grid->Selection(), 10);
    EXPECT_EQ(Changes, 2);
    // The press takes the mouse capture, and the release must give it back, or later clicks
    // elsewhere would still go to the grid.
    EXPECT_EQ(GetCapture(), nullptr);

    Driver.Click(Cell(14), mbMiddle);
    EXPECT_EQ(Grid->BackgroundIndex(), 14);
    EXPECT_EQ(Changes, 3);

    // The same cell again is no change.
    Driver.Click(Cell(5));
    // The foreground was already 5, so nothing is counted, although the selection does move back
    // from 14 to 5.
    EXPECT_EQ(Changes, 3);
    EXPECT_EQ(Grid->Selection(), 5);
}

TEST_F(ColourGridTest, DraggingFollowsThePointerAndKeepsTheEdgeCellOutside)
{
    struct Row {
        TMouseButton button;
        bool foreground;
    };
    for (const Row& r : {Row{mbLeft, true}, Row{mbRight, false}}) {
        SCOPED_TRACE(r.foreground ? "left" : "right");
        // The left-button pass leaves the foreground at 15 and the selection with it, so both
        // indexes go back to 0 before the next button is tried.
        Grid->SetForegroundIndex(0);
        Grid->SetBackgroundIndex(0);
        Show();
        // Reads the index that the button under test should drive, so one set of checks serves
        // both buttons.
        auto index = [&] { return r.foreground ? Grid->ForegroundIndex() : Grid->BackgroundIndex(); };
        Driver.MouseDown(Cell(0), r.button);
        for (int32_t i : {1, 2, 6}) {
            Driver.MouseMove(Cell(i));
            EXPECT_EQ(index(), i);
            EXPECT_EQ(Grid->Selection(), i);
        }
        // Right of the grid, in its second row, and below it.
        Driver.MouseMove(At(300, 30));
        // The y of 30 falls in row 30 / 24 = 1 and the x is held at the last column, 3, which
        // gives cell 1 * 4 + 3 = 7.
        EXPECT_EQ(index(), 7);
        Driver.MouseMove(At(300, 300));
        EXPECT_EQ(index(), 15);
        Driver.MouseUp(At(300, 300), r.button);
        EXPECT_EQ(index(), 15);
        EXPECT_EQ(Grid->Selection(), 15);
        EXPECT_EQ(GetCapture(), nullptr);
        // Without a button held moving chooses nothing.
        Driver.MouseMove(Cell(4));
        EXPECT_EQ(index(), 15);
    }
}

TEST_F(ColourGridTest, ChoosingADisabledColourEnablesItOnlyWhenClickEnablesColor)
{
    struct Row {
        bool clickEnables;
        int32_t cell;
        bool enabled;
        int32_t index;
        int changes;
    };
    // In the second row the index starts and ends at 0, yet one change is expected, because going
    // from disabled to enabled counts by itself. In the last row the click is refused, so index,
    // flag and count all stay as they were.
    const Row rows[] = {
        {true, 6, true, 6, 1},
        {true, 0, true, 0, 1},  // the cell it had before still counts as a change
        {false, 6, false, 0, 0},
    };
    Show();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.cell);
        // The order matters: a disabled colour ignores writes, so it has to be enabled while the
        // index is put back to 0 and only then disabled for the click.
        Grid->SetBackgroundEnabled(true);
        Grid->SetBackgroundIndex(0);
        Grid->SetBackgroundEnabled(false);
        Grid->SetClickEnablesColor(r.clickEnables);
        Driver.RunUntilIdle();
        // Cleared after the setup has settled, so that the count covers the click alone.
        Changes = 0;
        Driver.Click(Cell(r.cell), mbRight);
        EXPECT_EQ(Grid->BackgroundEnabled(), r.enabled);
        EXPECT_EQ(Grid->BackgroundIndex(), r.index);
        EXPECT_EQ(Changes, r.changes);
        // The marker's white text shows on teal exactly when the background came on there.
        EXPECT_EQ(PixelsOf(clWhite, Inner(6)).empty(), !(r.enabled && r.cell == 6));
    }
    // The same for the foreground through the F key.
    Grid->SetForegroundEnabled(false);
    Grid->SetClickEnablesColor(true);
    Focus();
    // The F key works on the selected cell, so the selection decides which cell becomes the
    // foreground; no mouse position is involved.
    Grid->SetSelection(9);
    Changes = 0;
    Driver.KeyPress('F');
    EXPECT_TRUE(Grid->ForegroundEnabled());
    EXPECT_EQ(Grid->ForegroundIndex(), 9);
    EXPECT_EQ(Changes, 1);
}

TEST_F(ColourGridTest, DisabledColoursIgnoreWritesAndShowNoMarker)
{
    Grid->SetForegroundIndex(9);
    Grid->SetBackgroundIndex(12);
    Show();
    const TColor cyan = RGB(0, 255, 255), yellow = RGB(255, 255, 0);  // texts on red, on blue
    // These two checks must come first: they show that the marker texts are there to be found,
    // without which the empty results further down would prove nothing.
    EXPECT_FALSE(PixelsOf(cyan, Inner(9)).empty());
    EXPECT_FALSE(PixelsOf(yellow, Inner(12)).empty());

    Grid->SetForegroundEnabled(false);
    Grid->SetBackgroundEnabled(false);
    Driver.RunUntilIdle();
    EXPECT_TRUE(PixelsOf(cyan, Inner(9)).empty());
    EXPECT_TRUE(PixelsOf(yellow, Inner(12)).empty());
    Changes = 0;
    // Tries both ways in, the setters and then the mouse. Each has a target other than 9 and 12,
    // so a write that slipped through would show in the indexes.
    Grid->SetForegroundIndex(3);
    Grid->SetBackgroundIndex(3);
    Driver.Click(Cell(4));
    Driver.Click(Cell(4), mbRight);
    EXPECT_EQ(Grid->ForegroundIndex(), 9);
    EXPECT_EQ(Grid->BackgroundIndex(), 12);
    EXPECT_EQ(Changes, 0);
    EXPECT_EQ(Grid->Selection(), 4);  // the cursor still moves
}

TEST_F(ColourGridTest, KeysMoveTheSelection)
{
    struct Row {
        TGridOrdering ordering;
        int32_t from;
        uint16_t key;
        int32_t to;
    };
    // Up and Down run along a column and go on in the neighbouring one at its end. Down from 12,
    // the foot of column 0, leads to 1, the head of column 1, and Up from 1 leads back to 12. With
    // two columns, Down from 14 gives 1 in the same way. Left, Right and Space step through the
    // numbers and wrap between 15 and 0.
    const Row rows[] = {
        {go4x4, 3, VK_DOWN, 7},   {go4x4, 15, VK_DOWN, 0},  {go4x4, 12, VK_DOWN, 1},
        {go4x4, 0, VK_UP, 15},    {go4x4, 1, VK_UP, 12},    {go4x4, 6, VK_UP, 2},
        {go4x4, 14, VK_RIGHT, 15}, {go4x4, 15, VK_RIGHT, 0}, {go4x4, 15, VK_SPACE, 0},
        {go4x4, 0, VK_LEFT, 15},  {go4x4, 8, VK_LEFT, 7},   {go4x4, 9, VK_HOME, 0},
        {go4x4, 2, VK_END, 15},   {go2x8, 14, VK_DOWN, 1},  {go2x8, 1, VK_UP, 14},
        {go16x1, 5, VK_DOWN, 6},  {go16x1, 5, VK_UP, 4},    {go1x16, 5, VK_UP, 4},
    };
    int keyDowns = 0;
    // Counts the key-downs to show that the grid's own handling does not hide a key from the
    // program's handler.
    Grid->OnKeyDown = [&](TObject*, uint16_t&, TShiftState) { ++keyDowns; };
    Show();
    Focus();
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.ordering << " " << r.from << " key " << r.key);
        Grid->SetGridOrdering(r.ordering);
        Grid->SetSelection(r.from);
        keyDowns = 0;
        Driver.KeyPress(r.key);
        EXPECT_EQ(Grid->Selection(), r.to);
        EXPECT_EQ(keyDowns, 1);
        EXPECT_EQ(Form->ActiveControl(), Grid);  // the arrows stayed with the grid
    }
    // Moving the cursor by key is no choice of colour, so none of the rows may have raised a
    // change.
    EXPECT_EQ(Changes, 0);
}

// The keys stand in for the two mouse buttons: F sets the foreground and B the background at the
// selected cell, and each raises OnClick as well as the change event.
TEST_F(ColourGridTest, FAndBKeysChooseTheSelectedCellAndClick)
{
    int clicks = 0;
    Grid->OnClick = [&](TObject*) { ++clicks; };
    Show();
    Focus();
    Grid->SetSelection(6);
    Driver.KeyPress('F');
    EXPECT_EQ(Grid->ForegroundIndex(), 6);
    EXPECT_EQ(Grid->Selection(), 6);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Changes, 1);
    // Moves the selection from 6 to 7 first, so that B has a different cell to take than F had and
    // the two indexes can be told apart.
    Driver.KeyPress(VK_RIGHT);
    Driver.KeyPress('B');
    EXPECT_EQ(Grid->BackgroundIndex(), 7);
    EXPECT_EQ(Grid->ForegroundIndex(), 6);
    EXPECT_EQ(Grid->Selection(), 7);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(Changes, 2);
    // A key the grid does not use changes nothing.
    Driver.KeyPress('A');
    EXPECT_EQ(Grid->Selection(), 7);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ColourGridTest, MarkerTextsContrastWithTheirCell)
{
    struct Row {
        int32_t cell;
        TColor text;
    };
    // Each colour channel is turned round on its own: above 128 it becomes 0, otherwise 255.
    // Silver, with 192 three times, gives black; red, with 255, 0 and 0, gives cyan; grey, with
    // exactly 128, gives white.
    const Row rows[] = {
        {0, RGB(255, 255, 255)},  // black
        {4, RGB(255, 255, 255)},  // navy
        {8, RGB(255, 255, 255)},  // grey
        {7, RGB(0, 0, 0)},        // silver
        {15, RGB(0, 0, 0)},       // white
        {11, RGB(0, 0, 255)},     // yellow
        {9, RGB(0, 255, 255)},    // red
        {3, RGB(255, 255, 255)},  // olive: 128 is not above 128
        {13, RGB(0, 255, 0)},     // magenta
    };
    Grid->SetBackgroundEnabled(false);
    // An index of -1 puts the marker on no cell, so the first row starts from an unmarked cell as
    // the later ones do.
    Grid->SetForegroundIndex(-1);
    Show();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.cell);
        // Proves that the text colour is absent until the marker arrives, so the pixels counted
        // below can come only from the marker.
        EXPECT_TRUE(PixelsOf(r.text, Inner(r.cell)).empty());
        Grid->SetForegroundIndex(r.cell);
        Driver.RunUntilIdle();
        EXPECT_GE(PixelsOf(r.text, Inner(r.cell)).size(), 10u);
    }
}

TEST_F(ColourGridTest, BothMarkersOnOneCellShowBothTexts)
{
    Grid->SetForegroundIndex(5);
    Grid->SetBackgroundIndex(5);
    Show();
    const TColor white = RGB(255, 255, 255);  // on purple
    // Takes three pictures of the same cell: both markers, the foreground alone and the background
    // alone. Both texts are white on purple, so colour can't tell them apart and positions are
    // compared instead.
    auto both = PixelsOf(white, Inner(5));
    Grid->SetBackgroundEnabled(false);
    Driver.RunUntilIdle();
    auto fg = PixelsOf(white, Inner(5));
    Grid->SetBackgroundEnabled(true);
    Grid->SetForegroundEnabled(false);
    Driver.RunUntilIdle();
    auto bg = PixelsOf(white, Inner(5));
    ASSERT_FALSE(fg.empty());
    // If the two texts covered the same pixels, the loops below would pass even with one of them
    // missing.
    ASSERT_NE(fg, bg);
    // Each pixel of either single text must be present when both are shown, which means neither
    // marker paints over the other's text.
    for (const auto& p : fg) EXPECT_TRUE(both.count(p)) << p.first << "," << p.second;
    for (const auto& p : bg) EXPECT_TRUE(both.count(p)) << p.first << "," << p.second;
}

// Two characters, whatever their bytes: a character is never cut, a malformed byte counts as one.
TEST_F(ColourGridTest, MarkerTextsKeepTwoCharacters)
{
    const struct {
        const char* Given;
        const char* Kept;
    } cases[] = {
        {"ABC", "AB"}, {"Z", "Z"}, {"", ""}, {"Ωμέ", "Ωμ"}, {"日本語", "日本"},
        {"😀😀x", "😀😀"}, {"\xC3x\xC3", "\xC3x"}, {"Größe", "Gr"}, {"öß!", "öß"},
    };
    for (const auto& c : cases) {
        Grid->SetForegroundText(c.Given);
        Grid->SetBackgroundText(c.Given);
        EXPECT_EQ(Grid->ForegroundText(), c.Kept) << c.Given;
        EXPECT_EQ(Grid->BackgroundText(), c.Kept) << c.Given;
    }
}

TEST_F(ColourGridTest, BordersFrameTheMarkedCell)
{
    // Cell 5 (purple) spans 24..47 both ways.
    const TColor purple = RGB(128, 0, 128), grey = RGB(128, 128, 128), white = RGB(255, 255, 255);
    struct Row {
        bool ctl3D;
        bool foreground;  // which border: the marker sits on cell 5 alone
        TPoint at;
        TColor without, with;
    };
    // The points are in grid pixels, where cell 5 starts at (24, 24). In the flat look x 25 is one
    // pixel in from the left edge and x 46 one pixel in from the right edge, 47, so those two rows
    // check opposite sides of the frame.
    const Row rows[] = {
        {true, true, {40, 26}, grey, white},     // etched light line along the top
        {true, true, {26, 40}, grey, white},     // ... and down the left
        {true, true, {44, 30}, purple, white},   // inner light line on the right
        {true, true, {45, 30}, white, grey},     // shadow line on the right
        {true, true, {30, 27}, purple, grey},    // inner shadow line along the top
        {true, false, {27, 35}, purple, grey},   // inner shadow line down the left
        {false, true, {25, 30}, purple, white},  // a frame in the text colour
        {false, false, {46, 40}, purple, white},
    };
    Show();
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.ctl3D << " " << r.at.X << "," << r.at.Y);
        Grid->SetCtl3D(r.ctl3D);
        // The marker not under test is parked on cell 0, so its border can't reach the pixels read
        // in cell 5.
        Grid->SetForegroundIndex(r.foreground ? 5 : 0);
        Grid->SetBackgroundIndex(r.foreground ? 0 : 5);
        // Both borders go off first, because the grid is shared by the rows and a border left on
        // by the row before would spoil the reading without one.
        Grid->SetForegroundBorder(false);
        Grid->SetBackgroundBorder(false);
        Driver.RunUntilIdle();
        EXPECT_EQ(Px(r.at.X, r.at.Y), r.without);
        if (r.foreground) Grid->SetForegroundBorder(true);
        else Grid->SetBackgroundBorder(true);
        Driver.RunUntilIdle();
        EXPECT_EQ(Px(r.at.X, r.at.Y), r.with);
    }
}

TEST_F(ColourGridTest, TheFocusedSelectionHasTheCursorLook)
{
    // With both markers off, the pixels read below depend on the cell colour, the frame and the
    // cursor alone.
    Grid->SetForegroundEnabled(false);
    Grid->SetBackgroundEnabled(false);
    Grid->SetSelection(9);  // red, 24..47 across, 48..71 down
    Show();
    EXPECT_FALSE(Grid->HasFocus());
    // The point is 4 pixels in from the cell's corner. It is plain red while the cell is selected
    // but the grid lacks the focus, so selection by itself draws no cursor.
    EXPECT_EQ(Px(28, 52), clRed);
    Focus();
    EXPECT_TRUE(Grid->HasFocus());
    EXPECT_NE(Px(28, 52), clRed);  // the dotted focus frame inside the 3-D frame
    EXPECT_EQ(Px(36, 60), clRed);
    // Cell 10 is the next one to the right, so x 52 lies as far inside it as x 28 lies inside cell
    // 9. Both are read, since the move has to repaint the old cell as well as the new one.
    Grid->SetSelection(10);
    Driver.RunUntilIdle();
    EXPECT_EQ(Px(28, 52), clRed);
    EXPECT_NE(Px(52, 52), clLime);

    // Without the 3-D look: white, the inverted colour, black, then the colour.
    Grid->SetCtl3D(false);
    Grid->SetSelection(9);
    Driver.RunUntilIdle();
    // Read from the left edge inwards at half the cell's height: x 24 is white, 25 the inverse of
    // red, 26 black and 27 the cell's red.
    const std::vector<TColor> ring = {clWhite, RGB(0, 255, 255), clBlack, clRed};
    for (int32_t d = 0; d < 4; ++d) EXPECT_EQ(Px(24 + d, 60), ring[size_t(d)]) << d;
    // Drawn again over itself (a marker leaving the cursor cell) it looks the same.
    Grid->SetForegroundEnabled(true);
    // Puts the marker on the cursor cell and takes it away again, which calls for a repaint of
    // that cell. Inverting what is already on the screen, not the cell's colour, would turn the
    // cyan line back to red.
    Grid->SetForegroundIndex(9);
    Grid->SetForegroundIndex(3);
    Driver.RunUntilIdle();
    for (int32_t d = 0; d < 4; ++d) EXPECT_EQ(Px(24 + d, 60), ring[size_t(d)]) << d;

}
