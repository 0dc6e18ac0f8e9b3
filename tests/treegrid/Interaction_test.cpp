// The tree grid under real mouse and key input through the headless driver: expand areas,
// the numeric-pad keys, Backspace and Ctrl+Space, the swallowed character of a consumed key,
// and the marking column (click, Shift-click, drag with preview and auto-scroll, header).
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "grid/CellInplaceEdit.h"
#include "platform/core/Utf8.h"
#include "tests/treegrid/TreeGridFixture.h"

namespace {
// Marking column 0 (fixed), tree column 1 (200 pixels wide), two attribute columns, over
//   root -1: 1 (2 (3, 4)), 5, 10 ... 69
// Visible indexes: root 0, items 1 to 5 at 1 to 5, leaf 10 + k at 6 + k.
class TreeGridInput : public TreeGridFixture {
protected:
    void SetUp() override
    {
        TreeGridFixture::SetUp();
        AddItems({{1, -1}, {2, 1}, {3, 2}, {4, 2}, {5, -1}});
        for (int32_t id = 10; id < 70; ++id) AddItems({{id, -1}});
        Grid->SetAttrsCount(2);
        Grid->SetMarkingColumn(0);
        Grid->SetTreeColumn(1);
        Grid->SetColWidths(1, 200);
        Grid->AttachTree(Tree.get());
        Grid->OnDrawCell = [this](TObject*, int32_t c, int32_t r, int32_t, int32_t, TRect rect, TFixSelGridDrawState,
                                  TColor, TVellTreeNode*) {
            if (c == 0) MarkRect[r] = rect;
            if (Drawn != nullptr) Drawn->push_back({c, r});
        };
        Grid->SetSelection({2, 1, 2, 1});
        Form->SetActiveControl(Grid);
        Run();
    }
    TPoint Screen(int32_t x, int32_t y) { return Driver().ScreenPoint(Grid->Handle(), {x, y}); }
    // Middle of a row, at x.
    TPoint AtRow(int32_t x, int32_t row)
    {
        const TRect r = Grid->CellBounds(0, row);
        return Screen(x, (r.Top + r.Bottom) / 2);
    }
    // x of the tree cell of an item, dx right of where its glyph starts (level * step).
    int32_t GlyphX(int32_t id, int32_t dx)
    {
        const TRect r = Grid->CellBounds(1, RowOf(id));
        return r.Left - Grid->FixSelScrollPos(0) + Node(id).NodeLevel() * Grid->LevelStep() + dx;
    }
    // A click the system does not take for the second half of a double click.
    void Click(TPoint p, TKeyModifier mods = kmNone)
    {
        Driver().Advance(GetDoubleClickTime() + 1);
        Driver().Click(p, TMouseButton::Left, mods);
    }
    void ClickTree(int32_t id, int32_t dx) { Click(AtRow(GlyphX(id, dx), RowOf(id))); }
    TPoint MarkCell(int32_t index) { return AtRow(5, index + Grid->FixedRows()); }
    // The marking glyph a row shows on screen, where the marking cell was last painted.
    bool ShowsMark(int32_t row, TTreeGlyph g)
    {
        const TRect r = MarkRect[row];
        return GlyphAt(g, r.Left + 1, (r.Top + 1 + r.Bottom - Grid->Glyph(g).Height()) / 2);
    }
    TVellTreeNode* At(int32_t index) { return Tree->VisibleNode(index); }
    std::vector<int32_t> MarkedIndexes()
    {
        std::vector<int32_t> v;
        for (int32_t i = 0; i < Tree->VisibleCount(); ++i)
            if (At(i)->Marked()) v.push_back(i);
        return v;
    }
    static std::vector<int32_t> Span(int32_t lo, int32_t hi)
    {
        std::vector<int32_t> v;
        for (int32_t i = lo; i <= hi; ++i) v.push_back(i);
        return v;
    }
    std::map<int32_t, TRect> MarkRect;
    // Cells painted, (column, row), while set.
    std::vector<TGridCell>* Drawn = nullptr;

    void ShotIfAsked(const char* name)
    {
        if (const char* dir = std::getenv("TDG_SCREENSHOT_DIR"))
            Driver().SavePNG(Grid->Handle(), std::string(dir) + "/" + name + ".png");
    }
};
}  // namespace

// ---- expand areas -------------------------------------------------------------------------------

TEST_F(TreeGridInput, ExpandAreaFollowsTheDrawnSignOrGlyph)
{
    // Item 2 is at level 2: the last indent step is x in (L + 10, L + 20], the glyph right of it.
    struct Case {
        bool newStyle, lines, signs;
        int32_t dx;  // from the glyph's left edge
        bool toggles;
    };
    const Case cases[] = {
        {true, true, true, -2, true},    // the new-style sign
        {true, true, true, -9, true},    // left end of the last step
        {true, true, true, 0, true},     // its right end (inclusive)
        {true, true, true, -10, false},  // the step before
        {true, true, true, 5, false},    // the folder glyph
        {false, true, true, 5, true},    // old style: the glyph
        {false, true, true, 16, true},   // its right end
        {false, true, true, 17, false},  // the text
        {false, true, true, -2, false},
        {true, false, true, 5, true},    // new style without lines: the glyph
        {true, false, true, -2, false},
        {false, false, false, -2, true},  // no glyphs: the last step
        {false, false, false, 5, false},
    };
    for (const Case& c : cases) {
        Grid->SetNewStyleSigns(c.newStyle);
        Grid->SetShowTreeLines(c.lines);
        Grid->SetShowTreeSigns(c.signs);
        Grid->SetSelection({2, 1, 2, 1});
        Run();
        const bool wasOpen = Node(2).Opened();
        const int32_t rows = Grid->RowCount();
        ClickTree(2, c.dx);
        EXPECT_EQ(Node(2).Opened(), wasOpen != c.toggles) << c.newStyle << c.lines << c.signs << " dx " << c.dx;
        EXPECT_EQ(Grid->RowCount(), c.toggles ? rows + (wasOpen ? -2 : 2) : rows);
        if (c.toggles) {
            // The current cell stays where it was.
            EXPECT_EQ(Grid->Col(), 2);
            EXPECT_EQ(Grid->Row(), 1);
        } else {
            // An ordinary click: the pressed cell becomes current.
            EXPECT_EQ(Grid->Col(), 1) << c.dx;
            EXPECT_EQ(Grid->Row(), RowOf(2)) << c.dx;
        }
        Node(2).OpenNode();
        Grid->RefreshTree();
    }
}

TEST_F(TreeGridInput, ExpandClickOpensAndClosesAndRepaintsTheSign)
{
    ClickTree(2, -2);
    EXPECT_FALSE(Node(2).Opened());
    EXPECT_EQ(Grid->NodeAtRow(RowOf(2) + 1), &Node(5));
    Snap();
    const TRect r = Grid->CellBounds(1, RowOf(2));
    const int32_t signTop = (r.Top + r.Bottom - Grid->Glyph(tgTreePlus).Height()) / 2;
    EXPECT_TRUE(SignAt(tgTreePlus, GlyphX(2, -10 + 3), signTop, GlyphX(2, 0)));

    ClickTree(2, -2);
    EXPECT_TRUE(Node(2).Opened());
    EXPECT_EQ(Grid->NodeAtRow(RowOf(2) + 1), &Node(3));
    Snap();
    EXPECT_TRUE(SignAt(tgTreeMinus, GlyphX(2, -10 + 3), signTop, GlyphX(2, 0)));
    // A leaf has no expand area: the click is the engine's.
    ClickTree(3, -2);
    EXPECT_EQ(Grid->Row(), RowOf(3));
}

TEST_F(TreeGridInput, ExpandAreaOfANodeWithOnlyConcealedChildren)
{
    Node(3).SetHidden(true);
    Node(4).SetHidden(true);
    Tree->SetShowHidden(false);
    Grid->RefreshTree();
    Run();
    ASSERT_FALSE(Node(2).HasShownChildren());
    ClickTree(2, -2);  // no sign is drawn there, yet the node has children
    EXPECT_FALSE(Node(2).Opened());
    ClickTree(2, -2);
    EXPECT_TRUE(Node(2).Opened());
}

TEST_F(TreeGridInput, ExpandAreaMovesWithAScrolledFixedSelectableColumn)
{
    Grid->SetSelFixedCols(1);  // the tree column gets its own scroll bar
    Grid->SetColWidths(1, 60);
    Run();
    ASSERT_EQ(Grid->FixSelScrollBarCount(), 1);
    Grid->FixSelScrollBar(0)->SetPosition(6);
    Run();
    ASSERT_EQ(Grid->FixSelScrollPos(0), 6);
    ClickTree(2, 2);  // right of the moved area, where it was before the scroll
    EXPECT_TRUE(Node(2).Opened());
    ClickTree(2, -2);  // GlyphX follows the scroll
    EXPECT_FALSE(Node(2).Opened());
}

TEST_F(TreeGridInput, ExpandClickEndsEditingAndOpensNoEditor)
{
    Grid->SetOptions(Grid->Options() | GridOpt(goEditing));
    Grid->SetEditingOn(true);
    ASSERT_TRUE(Grid->EditingOn());
    ClickTree(2, -2);
    EXPECT_FALSE(Node(2).Opened());
    EXPECT_FALSE(Grid->EditingOn());
    // A second click on the area does not count as a click on the current cell.
    ClickTree(2, -2);
    EXPECT_TRUE(Node(2).Opened());
    EXPECT_FALSE(Grid->EditingOn());
}

TEST_F(TreeGridInput, SelectingDragReleasedOnAnExpandAreaEndsInTheEngine)
{
    Driver().MouseDown(AtRow(150, RowOf(5)));
    ASSERT_EQ(Grid->MouseState(), msSelecting);
    Driver().MouseMove(AtRow(GlyphX(2, -2), RowOf(2)));
    Driver().MouseUp(AtRow(GlyphX(2, -2), RowOf(2)));
    EXPECT_EQ(Grid->MouseState(), msIdle);
    EXPECT_TRUE(Node(2).Opened());
    // Timer 1 stopped with the selection: the anchor no longer follows the pointer.
    const TGridCell anchor = Grid->SelAnchor();
    Driver().MouseMove(Screen(150, Grid->ClientHeight() + 40));
    Driver().Advance(300);
    EXPECT_EQ(Grid->SelAnchor(), anchor);
}

// ---- keys ---------------------------------------------------------------------------------------

TEST_F(TreeGridInput, KeysOpenCloseExpandMarkAndGoToTheParent)
{
    struct Case {
        const char* name;
        int32_t current;  // item id of the current row
        uint16_t key;
        TKeyModifier mods;
        int32_t rowAfter;  // item id of the current row afterwards
        bool open1, open2, marked;  // of items 1, 2 and of `current`
    };
    const Case cases[] = {
        {"add opens", 2, VK_ADD, kmNone, 2, true, true, false},
        {"subtract closes", 2, VK_SUBTRACT, kmNone, 2, true, false, false},
        {"subtract on closed", 2, VK_SUBTRACT, kmNone, 2, true, false, false},
        {"multiply expands", 1, VK_MULTIPLY, kmNone, 1, true, true, false},
        {"subtract closes the subtree", 1, VK_SUBTRACT, kmNone, 1, false, false, false},
        {"add opens one level", 1, VK_ADD, kmNone, 1, true, false, false},
        {"add with Shift too", 2, VK_ADD, kmShift, 2, true, true, false},
        {"ctrl+space marks", 5, VK_SPACE, kmCtrl, 5, true, true, true},
        {"space alone is the engine's", 5, VK_SPACE, kmNone, 5, true, true, true},
        {"ctrl+shift+space is the engine's", 5, VK_SPACE, kmCtrl | kmShift, 5, true, true, true},
        {"ctrl+space unmarks", 5, VK_SPACE, kmCtrl, 5, true, true, false},
        {"backspace to the parent", 3, VK_BACK, kmNone, 2, true, true, false},
        {"backspace again", 2, VK_BACK, kmNone, 1, true, true, false},
        {"backspace to the root", 1, VK_BACK, kmNone, RootItemId, true, true, false},
        {"backspace on the root", RootItemId, VK_BACK, kmNone, RootItemId, true, true, false},
    };
    for (const Case& c : cases) {
        Grid->SelectItem(c.current);
        Run();
        Driver().KeyPress(c.key, c.mods);
        EXPECT_EQ(Grid->ItemIdAtRow(Grid->Row()), c.rowAfter) << c.name;
        EXPECT_EQ(Node(1).Opened(), c.open1) << c.name;
        EXPECT_EQ(Node(2).Opened(), c.open2) << c.name;
        EXPECT_EQ(Node(c.current).Marked(), c.marked) << c.name;
        EXPECT_EQ(Grid->RowCount(), Tree->VisibleCount() + 1) << c.name;
        EXPECT_EQ(Grid->Col(), 2) << c.name;  // the column stays
    }
}

TEST_F(TreeGridInput, KeysRepaintFromTheNodeDownOrNothing)
{
    std::vector<TGridCell> cells;
    Drawn = &cells;
    // Rows painted in an attribute column.
    std::vector<int32_t> drawn;
    auto collect = [&] {
        for (const TGridCell& c : cells)
            if (c.Col == 2) drawn.push_back(c.Row);
        cells.clear();
    };
    Grid->SelectItem(2);
    Run();
    struct Case {
        uint16_t key;
        bool paints;
    };
    // On an open node with an open subtree: plus changes nothing but repaints from the node
    // down; multiply finds nothing to open and repaints nothing.
    for (const Case c : {Case{VK_ADD, true}, Case{VK_MULTIPLY, false}}) {
        cells.clear();
        drawn.clear();
        Driver().KeyPress(c.key);
        collect();
        if (!c.paints) {
            EXPECT_TRUE(drawn.empty()) << c.key;
            continue;
        }
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(*std::min_element(drawn.begin(), drawn.end()), RowOf(2));
        EXPECT_EQ(*std::max_element(drawn.begin(), drawn.end()), Grid->LastShownRow() + 1);  // the partly shown row
    }
    // Ctrl+Space repaints the marking column only.
    cells.clear();
    drawn.clear();
    Driver().KeyPress(VK_SPACE, kmCtrl);
    collect();
    EXPECT_TRUE(drawn.empty());
    Drawn = nullptr;
    Snap();
    EXPECT_TRUE(ShowsMark(RowOf(2), tgMarked));
    EXPECT_TRUE(ShowsMark(RowOf(1), tgHasMarkedGray));  // 2 marked, 3 and 4 not
}

TEST_F(TreeGridInput, TheCharacterOfAConsumedKeyIsSwallowed)
{
    Grid->SetOptions(Grid->Options() | GridOpt(goEditing));
    // Each step: a key-down (0 for none), then a typed character; does editing start?
    struct Case {
        const char* name;
        uint16_t key;
        char ch;
        bool edits;
    };
    const Case cases[] = {
        {"numeric-pad plus", VK_ADD, '+', false},
        {"numeric-pad minus", VK_SUBTRACT, '-', false},
        {"numeric-pad multiply", VK_MULTIPLY, '*', false},
        {"plus typed alone", 0, '+', true},
        {"minus typed alone", 0, '-', true},
        {"a consumed key, then another key", VK_ADD, 0, false},  // see below
        {"letters are never swallowed", VK_ADD, 'a', true},
    };
    for (const Case& c : cases) {
        Grid->SetEditingOn(false);
        Grid->SelectItem(5);
        Run();
        if (c.key != 0) Driver().KeyDown(c.key);
        if (c.ch == 0) {
            // KeyHandled lasts only until the next key-down.
            Driver().KeyDown(VK_SHIFT);
            Driver().TypeText("+");
            Driver().KeyUp(VK_SHIFT);
            EXPECT_TRUE(Grid->EditingOn()) << c.name;
        } else {
            Driver().TypeText(std::string(1, c.ch));
            EXPECT_EQ(Grid->EditingOn(), c.edits) << c.name;
        }
        if (c.key != 0) Driver().KeyUp(c.key);
    }
    // Backspace types its character itself.
    Grid->SetEditingOn(false);
    Grid->SelectItem(3);
    Run();
    Driver().KeyPress(VK_BACK);
    EXPECT_EQ(Grid->ItemIdAtRow(Grid->Row()), 2);
    EXPECT_FALSE(Grid->EditingOn());
}

// ---- the marking column -------------------------------------------------------------------------

TEST_F(TreeGridInput, ClickShiftClickAndHeader)
{
    Click(MarkCell(8));
    EXPECT_EQ(MarkedIndexes(), std::vector<int32_t>{8});
    Snap();
    EXPECT_TRUE(ShowsMark(9, tgMarked));
    Click(MarkCell(8));
    EXPECT_TRUE(MarkedIndexes().empty());

    // Shift+press on index 7 with index 3 current marks 3 ... 7, as the opposite of index 7.
    Grid->SetSelection({2, 3 + 1, 2, 3 + 1});
    Click(MarkCell(7), kmShift);
    EXPECT_EQ(MarkedIndexes(), Span(3, 7));
    EXPECT_EQ(Grid->Row(), 4);  // the current row stays
    // From a marked one the range is unmarked.
    Grid->SetSelection({2, 5 + 1, 2, 5 + 1});
    Click(MarkCell(7), kmShift);
    EXPECT_EQ(MarkedIndexes(), Span(3, 4));

    // The header: some marked -> nothing marked -> everything below the root.
    Click(AtRow(5, 0));
    EXPECT_TRUE(MarkedIndexes().empty());
    Click(AtRow(5, 0));
    EXPECT_EQ(MarkedIndexes(), Span(1, Tree->VisibleCount() - 1));
    EXPECT_FALSE(Node(RootItemId).Marked());
    Snap();
    EXPECT_TRUE(ShowsMark(0, tgMarked));
    Click(AtRow(5, 0));
    EXPECT_TRUE(MarkedIndexes().empty());
    EXPECT_FALSE(Driver().Backend().MouseCaptured());
}

TEST_F(TreeGridInput, DragMarksTheRangeWithAPreview)
{
    struct Case {
        const char* name;
        int32_t from, to;
        bool startMarked;
        std::vector<int32_t> marked;
    };
    const std::vector<Case> cases = {
        {"down", 7, 11, false, Span(7, 11)},
        {"up", 11, 7, false, Span(7, 11)},
        {"from a marked node unmarks", 7, 11, true, {}},
        {"back to the start toggles it alone", 7, 7, false, {7}},
    };
    for (const Case& c : cases) {
        Grid->UnmarkItemSubtree(RootItemId);
        if (c.startMarked)
            for (int32_t i : Span(c.from < c.to ? c.from : c.to, c.from < c.to ? c.to : c.from))
                At(i)->SetMarked(true);
        Run();
        const std::vector<int32_t> before = MarkedIndexes();
        Driver().MouseDown(MarkCell(c.from));
        // Via points in the tree column: the drag follows rows only.
        const int32_t beyond = std::max(c.from, c.to) + 3;
        Driver().MouseMove(AtRow(120, (c.from + c.to) / 2 + 1));
        Driver().MouseMove(AtRow(120, beyond + 1));
        Driver().MouseMove(MarkCell(c.to));
        EXPECT_EQ(MarkedIndexes(), before) << c.name;  // only previewed
        Snap();
        for (int32_t i = std::min(c.from, c.to); i <= std::max(c.from, c.to); ++i)
            EXPECT_EQ(ShowsMark(i + 1, tgMarked), !c.startMarked) << c.name << " " << i;
        EXPECT_FALSE(ShowsMark(beyond + 1, tgMarked)) << c.name;  // reached and left again
        EXPECT_TRUE(Driver().Backend().MouseCaptured());
        Driver().MouseUp(MarkCell(c.to));
        EXPECT_EQ(MarkedIndexes(), c.marked) << c.name;
        EXPECT_FALSE(Driver().Backend().MouseCaptured());
        Snap();
        for (int32_t i : c.marked) EXPECT_TRUE(ShowsMark(i + 1, tgMarked)) << c.name << " " << i;
    }
}

TEST_F(TreeGridInput, DragBeyondTheRowsHoldsAtTheEdgeRows)
{
    // Released below the grid or over the header without time passing: the range ends at the
    // last fully shown or the first shown node, as the preview showed.
    const int32_t last = Grid->LastShownRow() - Grid->FixedRows();
    Driver().MouseDown(MarkCell(8));
    Driver().MouseMove(Screen(5, Grid->ClientHeight() + 50));
    Snap();
    EXPECT_TRUE(ShowsMark(last + 1, tgMarked));
    EXPECT_FALSE(ShowsMark(2, tgMarked));
    Driver().MouseUp(Screen(5, Grid->ClientHeight() + 50));
    EXPECT_EQ(MarkedIndexes(), Span(8, last));

    Grid->UnmarkItemSubtree(RootItemId);
    Driver().MouseDown(MarkCell(8));
    Driver().MouseMove(AtRow(5, 0));
    Driver().MouseUp(AtRow(5, 0));
    EXPECT_EQ(MarkedIndexes(), Span(0, 8));
}

TEST_F(TreeGridInput, DragAutoScrollsEvery50Milliseconds)
{
    Grid->SetFirstScrollRow(5);
    Run();
    ASSERT_EQ(Grid->FirstScrollRow(), 5);
    Driver().MouseDown(MarkCell(10));
    Driver().MouseMove(AtRow(5, 0));  // over the header
    Driver().Advance(49);
    EXPECT_EQ(Grid->FirstScrollRow(), 5);
    Driver().Advance(1);
    EXPECT_EQ(Grid->FirstScrollRow(), 4);
    Driver().Advance(50);
    EXPECT_EQ(Grid->FirstScrollRow(), 3);
    Snap();
    EXPECT_TRUE(ShowsMark(3, tgMarked));  // the row scrolled in is previewed
    ShotIfAsked("treegrid_marking_drag");
    Driver().Advance(500);
    EXPECT_EQ(Grid->FirstScrollRow(), 1);  // and no further

    // Below the last full row, inside the client area: down to the last first row.
    const TRect lastRow = Grid->CellBounds(0, Grid->LastShownRow());
    Driver().MouseMove(Screen(5, lastRow.Bottom + 2));
    Driver().Advance(50);
    EXPECT_EQ(Grid->FirstScrollRow(), 2);
    Driver().Advance(50 * 100);
    EXPECT_EQ(Grid->FirstScrollRow(), Grid->MaxFirstRow());
    EXPECT_EQ(Grid->LastShownRow(), Grid->RowCount() - 1);
    // Outside the client area nothing scrolls.
    Driver().MouseMove(AtRow(5, Grid->FirstScrollRow() + 2));
    Driver().MouseMove(Screen(5, -20));
    const int32_t first = Grid->FirstScrollRow();
    Driver().Advance(500);
    EXPECT_EQ(Grid->FirstScrollRow(), first);

    Driver().MouseMove(Screen(5, lastRow.Bottom + 2));
    Driver().Advance(50);
    Driver().MouseUp(Screen(5, lastRow.Bottom + 2));
    EXPECT_EQ(MarkedIndexes(), Span(10, Tree->VisibleCount() - 1));
    // The timer is gone with the release.
    Driver().MouseMove(AtRow(5, 0));
    Driver().Advance(500);
    EXPECT_EQ(Grid->FirstScrollRow(), Grid->MaxFirstRow());
}

// ---- events -------------------------------------------------------------------------------------

TEST_F(TreeGridInput, EventsInOrder)
{
    std::vector<std::string> log;
    Grid->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int32_t, int32_t) {
        log.push_back(std::string("down") + (Node(12).Marked() ? "+" : ""));
    };
    Grid->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int32_t, int32_t) {
        log.push_back(std::string("up") + (Node(12).Marked() ? "+" : ""));
    };
    Grid->OnDblClick = [&](TObject*) { log.push_back("dbl"); };
    Grid->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) { log.push_back("key " + std::to_string(key)); };
    Grid->OnKeyPress = [&](TObject*, char32_t& ch) { log.push_back("char " + Utf8FromChar(ch)); };

    struct Case {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"expand click: the engine sees nothing", [&] { ClickTree(2, -2); }, {}},
        // Each press toggles: closed, open, closed again.
        {"expand double click", [&] { Driver().DoubleClick(AtRow(GlyphX(2, -2), RowOf(2))); }, {}},
        // The mark is applied before the engine's release.
        {"marking click", [&] { Click(AtRow(5, RowOf(12))); }, {"down", "up+"}},
        // Each press of a double click toggles (the engine reports only the first press and
        // release of a double click); no OnDblClick from the marking column.
        {"marking double click", [&] { Driver().DoubleClick(AtRow(5, RowOf(12))); }, {"down+", "up", "marked"}},
        {"double click on a text", [&] { Driver().DoubleClick(AtRow(150, RowOf(12))); }, {"down+", "up+", "dbl"}},
        // A consumed key reaches OnKeyDown cleared and its character never arrives.
        {"numeric-pad plus", [&] {
             Driver().KeyDown(VK_ADD);
             Driver().TypeText("+");
         },
         {"key 0"}},
        {"plus typed", [&] { Driver().TypeText("+"); }, {"char +"}},
    };
    for (const Case& c : cases) {
        Driver().Advance(GetDoubleClickTime() + 1);
        log.clear();
        c.act();
        if (c.name == std::string("marking double click")) log.push_back(Node(12).Marked() ? "marked" : "unmarked");
        EXPECT_EQ(log, c.expected) << c.name;
    }
    EXPECT_FALSE(Node(2).Opened());
}

TEST_F(TreeGridInput, TheEditorInTheTreeColumnStartsRightOfIndentAndGlyph)
{
    Grid->SetOptions(Grid->Options() | GridOpt(goEditing));
    TRect seen{};
    Grid->OnSetEditorPosition = [&](TObject*, int32_t, int32_t, TCellInplaceEdit*& e) { seen = e->BoundsRect(); };
    struct EditorCase {
        int32_t col, id;
        bool signs, defaultDrawing, shifted;
    };
    for (const EditorCase& c : std::vector<EditorCase>{{1, 3, true, true, true},
                                                       {1, 1, false, true, true},
                                                       {1, 10, true, false, false},
                                                       {2, 3, true, true, false}}) {
        Grid->SetShowTreeSigns(c.signs);
        Grid->SetDefaultDrawing(c.defaultDrawing);
        Grid->MoveCurrentCell(c.col, RowOf(c.id), true, true);
        Grid->SetFocus();
        Run();
        Driver().KeyPress(VK_F2);
        ASSERT_NE(Grid->InplaceEditor(), nullptr);
        TVellTreeNode& n = Node(c.id);
        const int32_t shift = !c.shifted ? 0
                                         : n.NodeLevel() * Grid->LevelStep() +
                                               (c.signs ? Grid->GlyphForNode(n).Width() : 0);
        const TRect cell = Grid->CellBounds(c.col, RowOf(c.id)), b = Grid->InplaceEditor()->BoundsRect();
        EXPECT_EQ(b.Left, cell.Left + shift) << c.id;
        EXPECT_EQ(b.Right, cell.Right) << c.id;
        EXPECT_EQ(b.Top, cell.Top) << c.id;
        EXPECT_EQ(seen.Left, b.Left) << c.id;  // the event comes after the shift
        if (c.shifted) {
            EXPECT_GT(shift, 0) << c.id;
        }
        Driver().KeyPress(VK_ESCAPE);
        EXPECT_FALSE(Grid->EditingOn()) << c.id;
    }
}

// ---- children loaded when a node opens ------------------------------------------------------------

TEST_F(TreeGridInput, AWaitingNodeShowsItsSignAndIsFilledByClickKeyOrOpenItem)
{
    // 5 and three more top-level leaves wait for children; the grid's event adds two each.
    std::vector<int32_t> heard;
    Grid->OnBeforeOpenNode = [&](TObject* sender, TVellTreeNode* node) {
        EXPECT_EQ(sender, Grid);
        const int32_t id = node->Item()->GetId();
        heard.push_back(id);
        if (!node->ChildrenToLoad()) return;
        for (int32_t k = 1; k <= 2; ++k) AddItems({{id * 100 + k, id}});
    };
    for (int32_t id : {5, 10, 11, 12}) Node(id).SetChildrenToLoad(true);
    Grid->RefreshTree();
    Repaint();
    const TRect r = Grid->CellBounds(1, RowOf(5));
    const int32_t signTop = (r.Top + r.Bottom - Grid->Glyph(tgTreePlus).Height()) / 2;
    EXPECT_TRUE(SignAt(tgTreePlus, GlyphX(5, -10 + 3), signTop, GlyphX(5, 0)));
    EXPECT_FALSE(SignAt(tgTreePlus, GlyphX(13, -10 + 3), signTop + RowOf(13) - RowOf(5), GlyphX(13, 0)));

    // A click on the sign.
    ClickTree(5, -2);
    EXPECT_EQ(heard, (std::vector<int32_t>{5}));
    EXPECT_TRUE(Node(5).Opened());
    EXPECT_EQ(Grid->ItemIdAtRow(RowOf(5) + 1), 501);
    EXPECT_EQ(Grid->RowCount(), Tree->VisibleCount() + 1);
    Snap();
    EXPECT_TRUE(SignAt(tgTreeMinus, GlyphX(5, -10 + 3), signTop, GlyphX(5, 0)));

    // The numeric-pad plus, the whole-subtree star and OpenItem.
    Grid->SelectItem(10);
    Run();
    Driver().KeyPress(VK_ADD);
    Grid->SelectItem(11);
    Run();
    Driver().KeyPress(VK_MULTIPLY);
    Grid->OpenItem(12);
    Run();
    EXPECT_EQ(heard, (std::vector<int32_t>{5, 10, 11, 12}));
    for (int32_t id : {10, 11, 12}) {
        EXPECT_EQ(Grid->ItemIdAtRow(RowOf(id) + 2), id * 100 + 2) << id;
        EXPECT_FALSE(Node(id).ChildrenToLoad()) << id;
    }
    EXPECT_EQ(Grid->RowCount(), Tree->VisibleCount() + 1);

    // Closing and opening again loads nothing more.
    ClickTree(5, -2);
    ClickTree(5, -2);
    EXPECT_EQ(Node(5).ChildCount(), 2);
}

TEST_F(TreeGridInput, ATreeDestroyedWhileAttachedLetsTheGridGo)
{
    Tree.reset();
    EXPECT_EQ(Grid->AttachedTree(), nullptr);
    EXPECT_EQ(Grid->NodeAtRow(1), nullptr);
    Repaint();  // paints the rows it has without a tree
}

// ---- a screen of 192 pixels per inch --------------------------------------------------------------

namespace {
class TreeGridOnAFineScreen : public TreeGridFixture {
protected:
    static THeadlessConfig Fine()
    {
        THeadlessConfig c;
        c.PixelsPerInch = 192;
        return c;
    }
    TreeGridOnAFineScreen() : TreeGridFixture(Fine()) {}
    void SetUp() override
    {
        TreeGridFixture::SetUp();
        AddItems({{1, -1}, {2, 1}, {3, 2}, {4, -1}});
        Grid->SetAttrsCount(1);
        Grid->SetMarkingColumn(0);
        Grid->SetTreeColumn(1);
        Grid->SetColWidths(0, 44);
        Grid->SetColWidths(1, 300);
        Grid->SetDefaultRowHeight(40);
        Grid->AttachTree(Tree.get());
        Run();
    }
};
}  // namespace

TEST_F(TreeGridOnAFineScreen, GlyphsMarginsAndTheExpandAreaAreTwiceTheDesign)
{
    EXPECT_DOUBLE_EQ(Grid->DeviceScale(), 2.0);
    EXPECT_EQ(Grid->LevelStep(), 20);
    Node(1).SetMarked(true);
    Repaint();
    // The folder of item 1 (level 1) at twice its size, right of one doubled indent.
    const TRect cell = Grid->CellBounds(1, RowOf(1));
    const TBitmap& folder = Grid->Glyph(tgNewFolder);
    int32_t wide = 0;
    for (int32_t x = cell.Left + 20; x < cell.Left + 20 + 2 * folder.Width() + 4; ++x)
        if (Px(x, (cell.Top + cell.Bottom) / 2) != Rgb(clWindow)) ++wide;
    EXPECT_GE(wide, 2 * folder.Width() - 4);
    // The marking glyph at twice its size: its marked pixels cover four times the area.
    const TRect mark = Grid->CellBounds(0, RowOf(1));
    const uint32_t behind = Px(mark.Right - 3, mark.Top + 3);  // right of the glyph's strip
    int32_t inked = 0;
    // Inside the fixed cell's bevel, over the doubled strip.
    for (int32_t y = mark.Top + 2; y < mark.Bottom - 2; ++y)
        for (int32_t x = mark.Left + 2; x < mark.Left + 2 * 19; ++x) inked += Px(x, y) != behind ? 1 : 0;
    const TBitmap& m = Grid->Glyph(tgMarked);
    const uint32_t key = m.ScanLine(0)[0];
    int32_t natural = 0;
    for (int32_t j = 0; j < m.Height(); ++j)
        for (int32_t i = 0; i < m.Width(); ++i) natural += m.ScanLine(j)[i] != key ? 1 : 0;
    EXPECT_EQ(inked, 4 * natural);
    // The doubled sign of item 2 (level 2) opens and closes it.
    const TRect r = Grid->CellBounds(1, RowOf(2));
    const TPoint sign = Driver().ScreenPoint(Grid->Handle(), {r.Left + 2 * 20 - 6, (r.Top + r.Bottom) / 2});
    Driver().Click(sign);
    EXPECT_FALSE(Node(2).Opened());
    Driver().Advance(GetDoubleClickTime() + 1);
    Driver().Click(sign);
    EXPECT_TRUE(Node(2).Opened());
}
