// What the tree grid paints, read back from the framebuffer: tree lines, signs, glyphs, the
// text rectangle handed to OnDrawCell, the marking column and scaling on a fine canvas.
#include <map>

#include "tests/treegrid/TreeGridFixture.h"

namespace {
// Marking column 0 (fixed), tree column 1 (200 pixels wide), two attribute columns, over
//   root -1: 1 (2 (3, 4)), 5
// so that node 3 is a level-3 node whose parent is the last child of a node that is not the
// root's last child.
class TreeGridPaint : public TreeGridFixture {
protected:
    explicit TreeGridPaint(THeadlessConfig config = {}) : TreeGridFixture(config) {}
    void SetUp() override
    {
        TreeGridFixture::SetUp();
        AddItems({{1, -1}, {2, 1}, {3, 2}, {4, 2}, {5, -1}});
        Grid->SetAttrsCount(2);
        Grid->SetMarkingColumn(0);
        Grid->SetTreeColumn(1);
        Grid->SetColWidths(1, 200);
        Grid->AttachTree(Tree.get());
        Grid->SetSelection({2, 1, 2, 1});  // keep the current cell out of the tree column
        Grid->OnDrawCell = [this](TObject*, int32_t c, int32_t r, int32_t, int32_t, TRect rect, TFixSelGridDrawState,
                                  TColor itemColor, TVellTreeNode*) {
            if (c == 1) Text[r] = rect;
            if (c == 0) Mark[r] = rect;
            Colors[r] = itemColor;
        };
        Repaint();
    }
    // The tree cell of an item: left, top, bottom and the middle of the connectors.
    struct Cell {
        int32_t L, T, B, ym, glyphTop, signTop;
    };
    Cell TreeCell(int32_t id)
    {
        const TRect r = Grid->CellBounds(1, RowOf(id));
        return {r.Left, r.Top, r.Bottom, (r.Top - 2 + r.Bottom + 3) / 2, (r.Top + r.Bottom - 16) / 2,
                (r.Top + r.Bottom - 11) / 2};
    }
    // Pixels of a vertical run at x from y0 to y1 - 1 that are not colour c.
    int32_t NotColumn(int32_t x, int32_t y0, int32_t y1, uint32_t c)
    {
        int32_t bad = 0;
        for (int32_t y = y0; y < y1; ++y) bad += Px(x, y) != c;
        return bad;
    }

    std::map<int32_t, TRect> Text, Mark;
    std::map<int32_t, TColor> Colors;
};
}  // namespace

TEST_F(TreeGridPaint, LinesGlyphsAndTextPerLevel)
{
    const uint32_t gray = Rgb(clGrayText), white = Rgb(clWindow);
    struct Case {
        int32_t id, level;
        TTreeGlyph glyph;
    };
    const Case cases[] = {
        {RootItemId, 0, tgRootOpen}, {1, 1, tgNewFolder}, {2, 2, tgNewFolder}, {3, 3, tgTask}, {4, 3, tgTask},
        {5, 1, tgTask},
    };
    for (const Case& c : cases) {
        const Cell k = TreeCell(c.id);
        EXPECT_EQ(Text[RowOf(c.id)].Left, k.L + 10 * c.level + 18) << c.id;
        EXPECT_EQ(Text[RowOf(c.id)].Right, Grid->CellBounds(1, RowOf(c.id)).Right + 10 * c.level + 18) << c.id;
        EXPECT_TRUE(GlyphAt(c.glyph, k.L + 10 * c.level, k.glyphTop)) << c.id;
    }
    // Open folders below the root carry the minus sign in their last indent step; with a
    // 10-pixel step the folder glyph covers the sign's right edge.
    EXPECT_TRUE(SignAt(tgTreeMinus, TreeCell(1).L + 3, TreeCell(1).signTop, TreeCell(1).L + 10));
    EXPECT_TRUE(SignAt(tgTreeMinus, TreeCell(2).L + 13, TreeCell(2).signTop, TreeCell(2).L + 20));
    // The root has neither lines nor a sign: only its glyph, then the background.
    const Cell r = TreeCell(RootItemId);
    EXPECT_EQ(NotColumn(r.L + 16, r.T, r.B, white) + NotColumn(r.L + 17, r.T, r.B, white), 0);

    // Node 3: its own T at +28, an ancestor's line at +8 (node 1 is not the root's last
    // child), none at +18 (node 2 is node 1's last child). The lines run into the grid lines.
    const Cell n3 = TreeCell(3);
    EXPECT_EQ(NotColumn(n3.L + 28, n3.T, n3.B + 1, gray), 0);
    EXPECT_EQ(NotColumn(n3.L + 8, n3.T - 1, n3.B + 1, gray), 0);
    EXPECT_EQ(NotColumn(n3.L + 18, n3.T, n3.B, white), 0);
    EXPECT_EQ(Px(n3.L + 29, n3.ym), gray);
    EXPECT_EQ(Px(n3.L + 29, n3.ym + 1), white);
    // Node 4, the last child: an L down to the middle, then right.
    const Cell n4 = TreeCell(4);
    EXPECT_EQ(NotColumn(n4.L + 28, n4.T - 1, n4.ym + 1, gray), 0);
    EXPECT_EQ(NotColumn(n4.L + 28, n4.ym + 1, n4.B, white), 0);
    EXPECT_EQ(Px(n4.L + 29, n4.ym), gray);
    EXPECT_EQ(NotColumn(n4.L + 8, n4.T, n4.B, gray), 0);
    // Node 5, the root's last child: an L at +8.
    const Cell n5 = TreeCell(5);
    EXPECT_EQ(NotColumn(n5.L + 8, n5.T, n5.ym + 1, gray), 0);
    EXPECT_EQ(NotColumn(n5.L + 8, n5.ym + 1, n5.B, white), 0);
    EXPECT_EQ(Px(n5.L + 9, n5.ym), gray);
}

TEST_F(TreeGridPaint, GlyphChoiceOldAndNewStyle)
{
    struct Case {
        bool newStyle;
        int32_t state;  // 0 open with shown children, 1 closed, 2 children concealed
        TTreeGlyph glyph;
        int sign;       // -1 none, else the sign's glyph
    };
    const Case cases[] = {
        {true, 0, tgNewFolder, tgTreeMinus}, {true, 1, tgNewFolder, tgTreePlus}, {true, 2, tgNewFolder, -1},
        {false, 0, tgOpen, -1},              {false, 1, tgClosedPlus, -1},       {false, 2, tgFolder, -1},
    };
    for (const Case& c : cases) {
        Node(3).SetHidden(c.state == 2);
        Node(4).SetHidden(c.state == 2);
        Tree->SetShowHidden(c.state != 2);
        if (c.state == 1)
            Node(2).CloseNode();
        else
            Node(2).OpenNode();
        Grid->SetNewStyleSigns(c.newStyle);
        Grid->RefreshTree();
        Repaint();
        const Cell k = TreeCell(2);
        EXPECT_TRUE(GlyphAt(c.glyph, k.L + 20, k.glyphTop)) << c.newStyle << " " << c.state;
        // Without a sign the vertical line of node 2's own connector shows where it would be.
        const uint32_t line = Rgb(c.newStyle ? clGrayText : clWindowText);
        if (c.sign >= 0)
            EXPECT_TRUE(SignAt(TTreeGlyph(c.sign), k.L + 13, k.signTop, k.L + 20)) << c.state;
        else
            EXPECT_EQ(NotColumn(k.L + 18, k.T, k.ym + 1, line), 0) << c.newStyle << " " << c.state;
        // Leaves and the root.
        const Cell leaf = TreeCell(5);
        EXPECT_TRUE(GlyphAt(c.newStyle ? tgTask : tgLeaf, leaf.L + 10, leaf.glyphTop));
        EXPECT_TRUE(GlyphAt(tgRootOpen, TreeCell(RootItemId).L, TreeCell(RootItemId).glyphTop));
    }
    Node(RootItemId).CloseNode();
    Grid->RefreshTree();
    Repaint();
    EXPECT_TRUE(GlyphAt(tgRootClosedPlus, TreeCell(RootItemId).L, TreeCell(RootItemId).glyphTop));
}

TEST_F(TreeGridPaint, RootWithoutShownChildren)
{
    for (int32_t id : {1, 5}) Node(id).SetHidden(true);
    Tree->SetShowHidden(false);
    Grid->RefreshTree();
    Repaint();
    EXPECT_EQ(Grid->RowCount(), 2);
    EXPECT_TRUE(GlyphAt(tgRootClosed, TreeCell(RootItemId).L, TreeCell(RootItemId).glyphTop));
}

TEST_F(TreeGridPaint, LineColourFollowsTheCellState)
{
    Form->SetActiveControl(Grid);
    ASSERT_TRUE(Grid->IsActiveGrid());
    Grid->SetSelection({1, RowOf(3), 1, RowOf(4)});  // anchor on node 3, current on node 4
    struct Case {
        bool newStyle, drawFocusSelected;
        TColor selected, current;
    };
    const Case cases[] = {
        {true, false, clHighlightText, clGrayText},
        {false, false, clHighlightText, clWindowText},
        {true, true, clHighlightText, clHighlightText},
    };
    for (const Case& c : cases) {
        Grid->SetNewStyleSigns(c.newStyle);
        TGridOptions o = Grid->Options() & ~GridOpt(goDrawFocusSelected);
        if (c.drawFocusSelected) o |= GridOpt(goDrawFocusSelected);
        Grid->SetOptions(o);
        Repaint();
        // Inside the cell, away from the focus frame on its border.
        const Cell s = TreeCell(3), cur = TreeCell(4);
        EXPECT_EQ(NotColumn(s.L + 28, s.T + 2, s.B - 2, Rgb(c.selected)), 0) << c.newStyle << c.drawFocusSelected;
        EXPECT_EQ(NotColumn(cur.L + 28, cur.T + 2, cur.ym, Rgb(c.current)), 0) << c.newStyle << c.drawFocusSelected;
        EXPECT_EQ(NotColumn(s.L + 8, s.T + 2, s.B - 2, Rgb(c.selected)), 0);
    }
}

TEST_F(TreeGridPaint, HiddenOverlayAndSignsOff)
{
    Node(3).SetHidden(true);
    Repaint();
    const Cell k = TreeCell(3);
    const TBitmap& task = Grid->Glyph(tgTask);
    const TBitmap& hidden = Grid->Glyph(tgHidden);
    const uint32_t taskKey = task.ScanLine(0)[0], hiddenKey = hidden.ScanLine(0)[0];
    int32_t bad = 0, overlay = 0;
    for (int32_t j = 0; j < 16; ++j)
        for (int32_t i = 0; i < 16; ++i) {
            const uint32_t h = hidden.ScanLine(j)[i], t = task.ScanLine(j)[i];
            const uint32_t p = Px(k.L + 30 + i, k.glyphTop + j);
            if (h != hiddenKey) bad += p != h, ++overlay;
            else if (t != taskKey) bad += p != t;
        }
    EXPECT_GT(overlay, 0);
    EXPECT_EQ(bad, 0);
    EXPECT_TRUE(GlyphAt(tgTask, TreeCell(4).L + 30, TreeCell(4).glyphTop));  // not hidden: no overlay

    // Without glyphs the text follows the indent; the new-style sign stays.
    Grid->SetShowTreeSigns(false);
    Repaint();
    EXPECT_EQ(Text[RowOf(3)].Left, k.L + 30);
    EXPECT_EQ(Text[RowOf(RootItemId)].Left, TreeCell(RootItemId).L);
    int32_t painted = 0;
    for (int32_t j = 0; j < 16; ++j)
        for (int32_t i = 0; i < 16; ++i) painted += Px(k.L + 30 + i, k.glyphTop + j) != Rgb(clWindow);
    EXPECT_EQ(painted, 0);
    EXPECT_TRUE(SignAt(tgTreeMinus, TreeCell(2).L + 13, TreeCell(2).signTop, TreeCell(2).L + 20));
}

TEST_F(TreeGridPaint, ItemColourProposals)
{
    AddItems({{6, -1}}, true);  // a folder without children
    Grid->SetFolderColor(clBlue);
    Grid->SetLeafColor(clGreen);
    Node(4).SetMarked(true);
    Grid->RefreshTree();
    Repaint();
    EXPECT_EQ(Colors[0], Grid->Font().Color());
    EXPECT_EQ(Colors[RowOf(RootItemId)], clBlue);
    EXPECT_EQ(Colors[RowOf(2)], clBlue);
    EXPECT_EQ(Colors[RowOf(3)], clGreen);
    EXPECT_EQ(Colors[RowOf(4)], clRed);
    EXPECT_EQ(Colors[RowOf(6)], clBlue);
    EXPECT_TRUE(GlyphAt(tgNewFolder, TreeCell(6).L + 10, TreeCell(6).glyphTop));
    Grid->SetNewStyleSigns(false);
    Repaint();
    EXPECT_TRUE(GlyphAt(tgFolder, TreeCell(6).L + 10, TreeCell(6).glyphTop));
}

TEST_F(TreeGridPaint, MarkingColumnGlyphs)
{
    auto markAt = [&](int32_t row) {
        const TRect& r = Mark[row];
        return TPoint{r.Left + 1, (r.Top + 1 + r.Bottom - 16) / 2};
    };
    auto shows = [&](int32_t row, TTreeGlyph g) { return GlyphAt(g, markAt(row).X, markAt(row).Y); };
    auto empty = [&](int32_t row) {
        const uint32_t face = Rgb(clBtnFace);
        int32_t bad = 0;
        for (int32_t j = 0; j < 16; ++j)
            for (int32_t i = 0; i < 16; ++i) bad += Px(markAt(row).X + i, markAt(row).Y + j) != face;
        return bad == 0;
    };
    EXPECT_TRUE(empty(0));  // nothing marked: an empty header
    EXPECT_TRUE(empty(RowOf(3)));

    for (int32_t id : {2, 3, 4}) Node(id).SetMarked(true);
    Repaint();
    EXPECT_TRUE(shows(RowOf(2), tgMarkedAndHas));
    EXPECT_TRUE(shows(RowOf(3), tgMarked));
    EXPECT_TRUE(shows(RowOf(1), tgHasMarked));
    EXPECT_TRUE(shows(RowOf(RootItemId), tgHasMarkedGray));
    EXPECT_TRUE(empty(RowOf(5)));
    EXPECT_TRUE(shows(0, tgMarkedGray));

    Node(4).SetMarked(false);
    Node(1).SetMarked(true);
    Repaint();
    EXPECT_TRUE(shows(RowOf(2), tgMarkedAndHasGray));
    EXPECT_TRUE(shows(RowOf(1), tgMarkedAndHasGray));

    Grid->UnmarkItemSubtree(RootItemId);
    Node(RootItemId).SetMarked(true);  // the root alone
    Repaint();
    EXPECT_TRUE(shows(0, tgMarkedGray));
    Grid->UnmarkItemSubtree(RootItemId);
    Grid->MarkItemSubtree(RootItemId);  // everything below the root
    Repaint();
    EXPECT_TRUE(shows(0, tgMarked));

    // Without default drawing only the header keeps its glyph.
    Grid->SetDefaultDrawing(false);
    Repaint();
    EXPECT_TRUE(shows(0, tgMarked));
    EXPECT_FALSE(shows(RowOf(3), tgMarked));
}

TEST_F(TreeGridPaint, ScaledOnAFineCanvas)
{
    // A grid painting on a 600 pixels per inch canvas (a printer) from a 96 pixels per inch screen.
    TTreeDrawGrid printer(nullptr);
    printer.SetAttrsCount(2);
    printer.SetMarkingColumn(0);
    printer.SetTreeColumn(1);
    printer.AttachTree(Tree.get());
    TRect text{};
    printer.OnDrawCell = [&](TObject*, int32_t c, int32_t, int32_t, int32_t, TRect r, TFixSelGridDrawState, TColor,
                             TVellTreeNode*) {
        if (c == 1) text = r;
    };
    TBitmap page(700, 119, pf32bit);
    TPixelSurface surface = page.Canvas().Surface();
    surface.PixelsPerInch = 600;
    printer.Canvas().SetSurface(surface);
    EXPECT_DOUBLE_EQ(printer.DeviceScale(), 6.25);
    EXPECT_EQ(printer.LevelStep(), 62);

    const int32_t row = RowOf(2);
    printer.Canvas().Pen().SetColor(clBlack);
    printer.DrawCell(1, row, {0, 0, 700, 119}, 0);
    // Level 2: 2 x 62 of indent, then the 100 x 100 folder and 2 pixels.
    EXPECT_EQ(text.Left, 124 + 100 + 2);
    auto at = [&](int32_t x, int32_t y) { return page.ScanLine(y)[x]; };
    EXPECT_EQ(at(8, 3), Rgb(clGrayText));   // node 1 is not the root's last child
    EXPECT_EQ(at(70, 3), Rgb(clGrayText));  // node 2's own L
    EXPECT_EQ(at(70, 61), Rgb(clWhite));
    // Every source pixel's centre lands on that pixel's colour.
    // Only what lies left of `limit` (the sign's right edge is under the folder).
    auto stretched = [&](TTreeGlyph g, int32_t left, int32_t top, int32_t w, int32_t h, int32_t limit = 700) {
        const TBitmap& b = printer.Glyph(g);
        const uint32_t key = b.ScanLine(0)[0];
        int32_t bad = 0;
        for (int32_t j = 0; j < b.Height(); ++j)
            for (int32_t i = 0; i < b.Width(); ++i) {
                const int32_t x = left + int32_t((i + 0.5) * w / b.Width());
                const int32_t y = top + int32_t((j + 0.5) * h / b.Height());
                const uint32_t p = b.ScanLine(j)[i];
                if (p != key && x < limit) bad += at(x, y) != p;
            }
        return bad;
    };
    EXPECT_EQ(stretched(tgNewFolder, 124, (119 - 100) / 2, 100, 100), 0);
    EXPECT_EQ(stretched(tgTreeMinus, 124 - 62 + 3, (119 - 68) / 2, 75, 68, 124), 0);

    // The marking glyphs keep their natural size.
    Node(2).SetMarked(true);
    for (int32_t y = 0; y < 119; ++y)
        for (int32_t x = 0; x < 700; ++x) page.ScanLine(y)[x] = 0xFFFFFF;
    printer.DrawCell(0, row, {0, 0, 700, 119}, 0);
    const TBitmap& m = printer.Glyph(tgMarked);
    const uint32_t key = m.ScanLine(0)[0];
    int32_t bad = 0, outside = 0;
    for (int32_t j = 0; j < 16; ++j)
        for (int32_t i = 0; i < 16; ++i)
            if (m.ScanLine(j)[i] != key) bad += at(1 + i, (1 + 119 - 16) / 2 + j) != m.ScanLine(j)[i];
    for (int32_t y = 0; y < 119; ++y) outside += at(40, y) != 0xFFFFFF;
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(outside, 0);
    printer.Canvas().ResetSurface();
}

namespace {
class TreeGridLowColour : public TreeGridPaint {
protected:
    static THeadlessConfig EightBits()
    {
        THeadlessConfig c;
        c.BitsPerPixel = 8;
        return c;
    }
    TreeGridLowColour() : TreeGridPaint(EightBits()) {}
};
}  // namespace

TEST_F(TreeGridLowColour, FolderGlyphForTheDepth)
{
    EXPECT_EQ(Grid->FolderGlyphDepth(), 8);
    EXPECT_TRUE(GlyphAt(tgNewFolderLowColor, TreeCell(1).L + 10, TreeCell(1).glyphTop));
    EXPECT_TRUE(GlyphAt(tgTask, TreeCell(5).L + 10, TreeCell(5).glyphTop));
}
