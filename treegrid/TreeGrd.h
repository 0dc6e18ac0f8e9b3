#pragma once
// TreeGrd: a grid that shows one tree. Row 0 is the header; every row below it shows one node
// of the tree's visible list (row r shows visible index r - FixedRows). One logical column
// draws the tree structure (lines, expand sign, glyph), an optional one the marking glyphs,
// and every other logical column is an attribute column. The grid draws the texts that
// ColumnCaption and OnGetCellText give; anything else the application draws in OnDrawCell.
//
// The grid refers to the tree and never owns it. The application changes the tree and calls
// RefreshTree when the number of visible nodes may have changed; SyncRowCount adjusts the
// row count without a repaint of its own, for callers that repaint less than everything.
//
// The current cell, the anchor, the first scrolling row and an open editor belong to items:
// each time the current cell, the anchor or the first row moves, the grid remembers the item
// there (TTreeItemPlace), and each SyncRowCount puts them on the rows those items have now, or
// on the items that took their places (next sibling, else previous, else parent; the nearest
// shown ancestor for an item without a row).
//
// Where things live:
//   TreeGrd_model.cpp    creation, columns and rows, the row height, the item operations,
//                        the published properties of TTreeDrawGrid
//   TreeGrd_paint.cpp    DrawCell: the tree cell, the marking cell and the glyph choice
//   TreeGrd_input.cpp    mouse and keys: expand areas, the marking column and its drag
//                        (auto-scroll on timer 3), numeric-pad open / close / expand,
//                        Ctrl+Space, Backspace; the item operations that open, close and mark
//   TreeGrd_sort.cpp     sorting by columns (the tree's data order with the grid's comparison),
//                        header clicks, the sort arrows, the header's menu, hidden columns
//   TreeGrd_drag.cpp     moving items by dragging them (ItemDragging), timer 4
//   TreeGrd_find.cpp     find in the whole tree (Ctrl+F and its search field), typing a
//                        row's first letters (goEditing off), the texts that copying gives
//
// How painting flows: the engine's Paint -> DrawCell per visible cell -> DrawTreeCell or
// DrawMarkingCell (glyphs through the shared mask cache) -> OnDrawCell with the rectangle
// moved right of the glyph, the node and a proposed item colour.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "grid/Fixselgd.h"
#include "platform/graphics/Bitmap.h"
#include "platform/widgets/StdCtrls.h"
#include "tree/Velltree.h"
#include "treegrid/CellSortKey.h"
#include "treegrid/TreeItemPlace.h"

using TTreeGridDrawCellEvent =
    std::function<void(TObject* Sender, int32_t ACol, int32_t ARow, int32_t AColIndex, int32_t ARowIndex,
                       TRect ARect, TFixSelGridDrawState AState, TColor ItemColor, TVellTreeNode* VellTreeNode)>;

// Asks for the text the grid draws in a cell by itself: ARowIndex 0 is the header row (no
// node), every other row carries its node. Text comes in empty. Find and typing ask with
// ARowIndex -1 for the tree column's text of nodes that may have no row.
using TTreeGridCellTextEvent = std::function<void(TObject* Sender, int32_t AColIndex, int32_t ARowIndex,
                                                  TVellTreeNode* VellTreeNode, std::string& Text)>;

// Compares two nodes by a logical column for sorting: Result (coming in 0) negative, zero or
// positive as A sorts before, with or after B ascending.
using TTreeGridCompareNodesEvent = std::function<void(TObject* Sender, int32_t ALogicalCol, TVellTreeNode* A,
                                                      TVellTreeNode* B, int32_t& Result)>;

// Whether a node passes the grid's filter by itself; Accept comes in as its text's verdict.
using TTreeGridFilterNodeEvent = std::function<void(TObject* Sender, TVellTreeNode* Node, bool& Accept)>;

// Asks for the text of a node that find and typing compare; Text comes in empty.
using TTreeGridNodeTextEvent = std::function<void(TObject* Sender, TVellTreeNode* VellTreeNode, std::string& Text)>;

class TCustomEdit;
class TPopupMenu;
class THintWindow;
class TTreeFindField;

// The grid's glyphs, in the order they are created and loaded.
enum TTreeGlyph : uint8_t {
    tgFolder,              // folder without shown children (old style)
    tgClosedPlus,          // closed folder with shown children (old style)
    tgOpen,                // open folder with shown children (old style)
    tgLeaf,                // leaf (old style)
    tgRootClosed,          // root without shown children
    tgRootClosedPlus,      // closed root with shown children
    tgRootOpen,            // open root with shown children
    tgMarked,              // marking column
    tgMarkedGray,          // marking column header: some nodes marked
    tgHasMarkedGray,       // some but not all shown descendants marked
    tgMarkedAndHasGray,    // marked, some but not all shown descendants marked
    tgHasMarked,           // every shown descendant marked
    tgMarkedAndHas,        // marked, every shown descendant marked
    tgHidden,              // drawn over the glyph of a hidden node
    tgTreePlus,            // new-style sign of a closed node
    tgTreeMinus,           // new-style sign of an open node
    tgNewFolder,           // new-style folder above 8 bits per pixel
    tgNewFolderLowColor,   // new-style folder at 8 bits per pixel or less
    tgTask,                // new-style leaf
};
constexpr int kTreeGlyphCount = 19;

class TTreeCustomGrid : public TFixSelCustomGrid, private TVellTreeView {
public:
    explicit TTreeCustomGrid(TComponent* AOwner);
    ~TTreeCustomGrid() override;
    std::string ClassName() const override { return "TTreeCustomGrid"; }

    // -- the tree --
    // Binds the tree (none detaches; the rows then stay as they are), then RefreshTree. A tree
    // destroyed while attached detaches itself.
    void AttachTree(TVellTree* tree);
    TVellTree* AttachedTree() const { return FAttachedTree; }
    // SyncRowCount, then InvalidateGrid.
    void RefreshTree();
    // RowCount := visible count + FixedRows, with invalidation off around it; the current cell,
    // the anchor and the first scrolling row go to the rows of their items. An open editor goes
    // with its item: when that item moved, the edit ends with its value stored in it (a refused
    // value keeps the editor open there); when the item is gone, the edit is cancelled.
    void SyncRowCount();
    // The node a display row shows; nullptr for the header, beyond the last node and while
    // no tree is attached.
    TVellTreeNode* NodeAtRow(int32_t ARow) const;
    // The item id of NodeAtRow, or -2 when there is no node.
    int32_t ItemIdAtRow(int32_t ARow) const;
    // Attribute columns are numbered 0, 1, ... in logical order, skipping the tree and the
    // marking column; those two give -1.
    int32_t AttrIndexOfColumn(int32_t ACol) const;

    // -- columns --
    int32_t AttrsCount() const;
    void SetAttrsCount(int32_t v);
    int32_t TreeColumn() const { return FTreeColumn; }
    void SetTreeColumn(int32_t v);
    int32_t MarkingColumn() const { return FMarkingColumn; }
    void SetMarkingColumn(int32_t v);
    bool Marking() const { return FMarking; }
    void SetMarking(bool v);

    // -- drawing options --
    int32_t TreeLevelMargin() const { return FTreeLevelMargin; }
    void SetTreeLevelMargin(int32_t v);
    bool ShowTreeLines() const { return FShowTreeLines; }
    void SetShowTreeLines(bool v);
    bool ShowTreeSigns() const { return FShowTreeSigns; }
    void SetShowTreeSigns(bool v);
    bool NewStyleSigns() const { return FNewStyleSigns; }
    void SetNewStyleSigns(bool v);
    // Proposed item colours; stored only, the application decides whether to use them.
    TColor FolderColor() const { return FFolderColor; }
    void SetFolderColor(TColor v) { FFolderColor = v; }
    TColor LeafColor() const { return FLeafColor; }
    void SetLeafColor(TColor v) { FLeafColor = v; }
    TColor MarkedColor() const { return FMarkedColor; }
    void SetMarkedColor(TColor v) { FMarkedColor = v; }

    // -- glyphs --
    TBitmap& Glyph(TTreeGlyph g) { return *FGlyphs[g]; }
    const TBitmap& Glyph(TTreeGlyph g) const { return *FGlyphs[g]; }
    // Copies the picture into the grid's own bitmap; no repaint.
    void SetGlyph(TTreeGlyph g, const TBitmap& picture) { FGlyphs[g]->Assign(picture); }
    int32_t FolderGlyphDepth() const { return FFolderGlyphDepth; }
    // The folder, leaf or root glyph of a node, as the tree cell draws it.
    TBitmap& GlyphForNode(const TVellTreeNode& node);

    // -- measures of the canvas being painted --
    // The canvas's vertical resolution over the 96 pixels per inch glyphs and margins are
    // designed at: 1 on a 96-dpi screen, 2 on a 192-dpi one, more on a printer.
    double DeviceScale();
    // One level's indent: TreeLevelMargin scaled, truncated.
    int32_t LevelStep();
    // The last fully visible row, and the largest first scrolling row (the marking drag
    // scrolls between them).
    int32_t LastShownRow() const;
    int32_t MaxFirstRow() const;

    // -- item operations (nothing while no tree is attached or for an unknown id) --
    // Marks the node and its shown descendants; for the root only its descendants.
    void MarkItemSubtree(int32_t id);
    // Leaves the node and its shown descendants unmarked.
    void UnmarkItemSubtree(int32_t id);
    // Neither repaints nor changes RowCount: the caller follows with RefreshTree. Hiding the
    // root raises the tree model's error.
    void HideItem(int32_t id);
    void UnhideItem(int32_t id);
    // Makes the node's row the current one (keeping the selection's columns) and scrolls it
    // into view, after ending an open edit (an invalid value stops it). A node that is not in
    // the visible list has no row: nothing happens.
    void SelectItem(int32_t id);
    // Each ends editing first (an invalid value stops it) and repaints from the node's row down.
    // Opens the node and its ancestors.
    void OpenItem(int32_t id);
    // Closes the node and its open descendants.
    void CloseItem(int32_t id);
    // Opens the node and every descendant; repaints only when rows appeared.
    void ExpandItemSubtree(int32_t id);
    // Inverts the node's own mark; repaints the marking column.
    void ToggleItemMark(int32_t id);

    // -- finding (TreeGrd_find.cpp) --
    // Ctrl+F: the search field over the grid's bottom-right corner, with the focus and its
    // last text selected. Escape, or the focus going elsewhere, closes it.
    // With Filter (Ctrl+Shift+F) in filter mode: the rows shrink to the matches as the text
    // changes (SetFilterText); Ctrl+Shift+F in the field turns the mode on and off, and Escape
    // shows the whole tree again.
    void ShowFindField(bool Filter = false);
    // The field is open in filter mode.
    bool FindFieldFilters() const;
    void HideFindField();
    bool FindFieldShown() const;
    TCustomEdit* FindField() const;  // nullptr until first shown
    // What the field says at its right end: "N of M" of the matches or, filtering, of the
    // rows, with what else applies; kept up to date after every SyncRowCount while filtering.
    const std::string& FindFieldStatus() const;
    // Makes the next node (Forward) or the previous one, in the current order from the
    // current row (that row included with FromCurrent) and wrapping, whose text contains Text
    // (whole characters, letters of any script in either case) the current row: the path to
    // it opens and it is scrolled into view. Closed subtrees are searched; nodes that are not
    // shown (hidden ones while hidden items are concealed) are not. False, with a beep, when
    // none matches.
    bool FindText(const std::string& Text, bool Forward, bool FromCurrent);
    // Whether the last FindText went round the end (or, backwards, the start) of the tree; the
    // search field then says "wrapped".
    bool FindWrapped() const { return FFindWrapped; }
    // How many shown nodes the last FindText's text matches (closed subtrees counted, nothing
    // opened), and which of them, in the current order, it made current: the field's "3 of 17".
    int64_t FindMatchCount() const { return FFindCount; }
    int64_t FindMatchOrdinal() const { return FFindOrdinal; }
    // Find compares every column's text (GetSortText, the marking column left out), not only
    // the node's name. Off by default.
    bool FindInAllColumns() const { return FFindAllColumns; }
    void SetFindInAllColumns(bool v) { FFindAllColumns = v; }
    // While the search field shows a text: where it first occurs in Text, [Start, End) in
    // bytes. The grid highlights it in the texts it draws; an application that draws its own
    // texts calls DrawTextWithFindMatch (or this) to do the same.
    bool FindMatchIn(std::string_view Text, size_t& Start, size_t& End) const;
    // Canvas().DrawText with the matched part (if any) on a highlight of its own.
    void DrawTextWithFindMatch(const std::string& Text, TRect R, uint32_t Format);

    // -- filtering (TreeGrd_find.cpp) --
    // Shows only the nodes whose text (what find compares, every column with FindInAllColumns)
    // contains Text, with the folders that hold them; empty shows every node again. Hidden
    // nodes follow the tree's rule as before; a folder whose children are not loaded yet has
    // nothing to search (FilterSkippedFolders counts them). The current item stays current
    // while it is shown. The tree filters through its shown state (TVellTree::SetNodeFilter),
    // so one tree has one filter.
    void SetFilterText(const std::string& Text);
    const std::string& FilterText() const { return FFilterText; }
    // Shown rows below the root, and every item, after the last filter.
    int64_t FilterShownCount() const;
    int64_t FilterTotalCount() const;
    // The folders the filter looked at whose children are still to load, as the tree is now
    // (one loaded since counts no more); a walk over those folders. FilterSkipsFolders says
    // whether there is any, and costs next to nothing after each change.
    int64_t FilterSkippedFolders() const;
    bool FilterSkipsFolders() const;
    // Decides a node: Accept comes in as the text's verdict.
    TTreeGridFilterNodeEvent OnFilterNode;
    // The text find and typing compare: OnGetNodeText's, or without it the text the tree
    // column shows (OnGetCellText's for the tree column).
    virtual void GetNodeText(TVellTreeNode* node, std::string& Text);
    // Copying: the engine's text, or OnGetCellText's when the engine gave none; in the tree
    // column indented by two spaces per level.
    void GetCopyText(int32_t ACol, int32_t ARow, std::string& Text) override;
    // A paste stores into the items its rows showed when it began (item ids as the keys), as
    // one bulk update of the tree's manager: the sums and the order follow once, at its end,
    // and the rows with them (RefreshTree waits until then).
    int64_t PasteRowKey(int32_t ARow) override;
    int32_t PasteKeyRow(int64_t Key) override;
    void BeginPasteStore() override;
    void EndPasteStore() override;

    // -- sorting (TreeGrd_sort.cpp) --
    // The logical column every folder's children are sorted by, -1 for the arranged order;
    // and the column that decides between children the first leaves equal (-1: none; then
    // the items' creation order decides).
    int32_t SortColumn() const { return FSortColumn; }
    bool SortDescending() const { return FSortDescending; }
    int32_t SecondarySortColumn() const { return FSecondarySortColumn; }
    bool SecondarySortDescending() const { return FSecondarySortDescending; }
    // Sorts by the logical column (any but the marking column; -1: back to the arranged order,
    // dropping the second key) and keeps it sorted as items change; the current item stays
    // current and in view. An open edit ends first: false, sorting nothing, while the editor
    // holds a value it refuses. EInvalidGridOperation for a column that does not sort.
    bool SortByColumn(int32_t ALogicalCol, bool Descending);
    // The second key, the same way; re-sorts while sorted.
    bool SetSecondarySort(int32_t ALogicalCol, bool Descending);
    // A left click on a header cell sorts by its column: ascending, descending, then the
    // arranged order; with Shift (while sorted by another column) it steps the second key the
    // same way. Off by default: the header click stays the application's.
    bool SortOnHeaderClick() const { return FSortOnHeaderClick; }
    void SetSortOnHeaderClick(bool v);
    // With SortOnHeaderClick also the header's menu, at a screen point: Sort ascending, Sort
    // descending (by ALogicalCol; disabled for none or the marking column), Arranged order, then
    // every column but the marking one to show or hide (the tree column always shows).
    void ShowHeaderMenu(int32_t ALogicalCol, TPoint Screen);
    // A hidden column keeps its place with no width; shown again it gets its width back.
    // EInvalidGridOperation "Grid index out of range" for a column that does not exist.
    bool ColumnShown(int32_t ALogicalCol) const;
    void SetColumnShown(int32_t ALogicalCol, bool Shown);
    // The width a hidden column gets back when shown (a shown one: its width).
    int32_t ShownColumnWidth(int32_t ALogicalCol) const;
    // -- moving items by dragging (TreeGrd_drag.cpp) --
    // A left press on a row's name that moves further than the drag distance drags the item:
    // dropped on the middle of a folder's row it goes into it (last), on the upper or lower part
    // of a row before or after it (a sorted view then shows the arranged order again). The grid
    // scrolls near its top and bottom edges, a closed folder opens when the pointer rests on it;
    // a drop into the item's own subtree is refused (the no-drop cursor), Escape cancels. The
    // move is the manager's ReparentItem: every tree follows, each node keeps its states. Off by
    // default; with ExtDragMode dmAutomatic a press starts the drag between grids instead.
    bool ItemDragging() const { return FItemDragging; }
    void SetItemDragging(bool v);
    // A drag of an item is under way.
    bool ItemDragActive() const { return FItemDrag.Active; }

    // -- tips (TreeGrd_hint.cpp) --
    // Resting the pointer half a second on a cell whose text does not fit in the part of it
    // that shows brings up the whole text in a tip; a press, a key, scrolling or leaving the
    // cell takes it away. Off by default.
    bool CellHints() const { return FCellHints; }
    void SetCellHints(bool v);
    bool CellHintShown() const;
    std::string CellHintText() const;  // empty while none shows

    // One column's comparison: OnCompareNodes when assigned, else CompareNodeTexts.
    virtual int32_t CompareNodes(int32_t ALogicalCol, TVellTreeNode* A, TVellTreeNode* B);
    // The column's texts (GetSortText) by CompareCellTexts; while the grid sorts the tree by
    // the column, each text of a folder of eight children or more read and parsed once.
    int32_t CompareNodeTexts(int32_t ALogicalCol, TVellTreeNode* A, TVellTreeNode* B);
    // Two texts as what they write (CellSortKey.h): numbers as numbers, dates (in the locale's
    // short form) by value, "#RRGGBB" colours by hue (greys first) and lightness, any other
    // text in natural order over folded text ("Item No 2" before "Item No 10"; "No" before "Yes").
    static int32_t CompareCellTexts(const std::string& A, const std::string& B);
    // The text sorting compares: the tree column's GetNodeText, any other column's
    // OnGetCellText with ARowIndex -1 (a node that may have no row).
    virtual void GetSortText(int32_t ALogicalCol, TVellTreeNode* node, std::string& Text);
    TTreeGridCompareNodesEvent OnCompareNodes;

    // The row height follows the scaled font rather than being scaled itself.
    void ChangeScale(int32_t M, int32_t D) override;

    void DrawCell(int32_t ACol, int32_t ARow, TRect ARect, TFixSelGridDrawState AState) override;
    // In the tree column (with DefaultDrawing) the editor starts right of the node's indent
    // and, with ShowTreeSigns, its glyph; its right edge stays. Then the engine's placement.
    void SetEditorPosition(int32_t ACol, int32_t ARow, TCellInplaceEdit*& Editor) override;

    // -- texts the grid draws itself with DefaultDrawing (an application that paints its
    // texts needs none) --
    // A header caption of a logical column, shown when OnGetCellText leaves the header cell
    // empty. The setters raise EInvalidGridOperation "Grid index out of range" for a column
    // outside 0..ColCount-1.
    std::string ColumnCaption(int32_t ALogicalCol) const;
    void SetColumnCaption(int32_t ALogicalCol, const std::string& Caption);
    // Where a logical column's texts sit: left (the default), right or centred; repaints.
    TAlignment ColumnAlignment(int32_t ALogicalCol) const;
    void SetColumnAlignment(int32_t ALogicalCol, TAlignment Alignment);

    // Takes the place of the engine's draw-cell event, which the tree grid never raises. It runs
    // after the grid has drawn a cell's tree parts and text.
    TTreeGridDrawCellEvent OnDrawCell;
    TTreeGridCellTextEvent OnGetCellText;
    // The node texts that find and typing compare.
    TTreeGridNodeTextEvent OnGetNodeText;
    // The attached tree's OnBeforeOpen, with the grid as Sender: raised before a node opens,
    // however it opens; the handler may add the node's children through the manager.
    TVellTreeNodeEvent OnBeforeOpenNode;

protected:
    std::unique_ptr<TAccessible> CreateAccessible() override;
    void CMFontChanged(TMessage& Message) override;
    // The search field keeps to the bottom-right corner.
    void WMSize(TMessage& Message) override;

    // Draws lines, sign and glyph of node's tree cell and moves R right of them.
    void DrawTreeCell(TVellTreeNode& node, TFixSelGridDrawState AState, TRect& R);
    // Draws the marking glyph of a data row, or of the header when node is none.
    void DrawMarkingCell(int32_t ALogicalRow, TVellTreeNode* node, const TRect& R);
    // The caption or OnGetCellText's text in R, one line, clipped, by the column's alignment.
    void DrawCellText(int32_t ALogicalCol, int32_t ALogicalRow, TVellTreeNode* node, const TRect& R);
    // Row height from the font: 5 - 2 * Height - Size, at least 16 (the 5, Size and 16 scaled
    // by the font's pixels per inch over 96).
    void UpdateRowHeight();

    // -- input (TreeGrd_input.cpp) --
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void DblClick() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
    // Ends an open edit first: the rows a sort moves must not take the typed value elsewhere
    // (a refused value keeps the editor open and raises no click). Then, with
    // SortOnHeaderClick, a header click sorts; then the engine's OnFixedCellClick.
    void FixedCellClick(int32_t ACol, int32_t ARow) override;
    // The tip's steps: the pointer over a cell (the rest starts anew on another), the rest
    // over, and taking it away.
    void TrackCellHint(int32_t X, int32_t Y);
    void ShowCellHint();
    void HideCellHint();
    // The cell's text as it shows, and whether it is wider than the room the cell gives it.
    bool CellTextClipped(int32_t ACol, int32_t ARow, std::string& Text);
    // Where the tree column's text starts right of the cell's left edge: the level's indent and,
    // with signs, the glyph.
    int32_t TreeTextIndent(TVellTreeNode& node);
    void CMMouseLeave(TMessage& Message) override;
    // The item drag's steps: a press that may start one, a move (true while it is the drag's),
    // the release (true when it ended one), a timer tick, the target under a client point.
    bool ItemDragPress(int32_t X, int32_t Y);
    bool ItemDragMove(int32_t X, int32_t Y);
    bool ItemDragRelease();
    void CancelItemDrag();
    void ItemDragTick();
    void UpdateItemDropTarget(int32_t X, int32_t Y);
    // The frame or line of the drop target in a cell of its row.
    void DrawItemDropMark(int32_t ARow, const TRect& ARect);
    void WMSetCursor(TMessage& Message) override;
    // Shift+F10 or the menu key (with SortOnHeaderClick): the header's menu for the current
    // column, under its header cell. True when the key was taken.
    bool HeaderMenuKey(uint16_t Key, TShiftState Shift);
    // The sort arrows of a header cell, inside the part of R that shows.
    void DrawSortArrows(int32_t ALogicalCol, const TRect& R);
    // Timer 3: auto-scroll of the marking drag; then the engine's timers.
    void WMTimer(TMessage& Message) override;
    // The places remember their items; a scroll also takes the cell's tip away.
    void SelectionMoved() override;
    void TopLeftChanged() override;

    // Opens or closes the node at a visible index, repaints and updates at once.
    void ToggleNodeAt(int32_t AVisibleIndex);
    // Tests of the pointer's present position (not of a mouse event's coordinates).
    bool ExpandAreaHit();
    bool MarkingColumnHit();
    // Invalidate without erasing: the rows from the visible index's row to the bottom of the
    // grid area; the marking column (then update); the marking glyphs of the rows of the
    // visible indexes a..b (then update). RepaintItemRow erases the node's whole row.
    void RepaintFromIndex(int32_t AVisibleIndex);
    void RepaintItemRow(int32_t id);
    void RepaintMarkingColumn();
    void RepaintMarkingStrip(int32_t a, int32_t b);
    // Scrolls so that the row is the first scrolling one, clamped to the rows there are.
    void ScrollFirstRowTo(int32_t ARow);

    // The marking drag: visible indexes of its anchor and of the row it reached (-1 while
    // none), whether a left press in the marking column is in progress, and the anchor's
    // marked state when the drag began.
    int32_t FMarkAnchorIndex = -1;
    int32_t FMarkCurrentIndex = -1;
    bool FMarkingClick = false;
    bool FAnchorWasMarked = false;
    // The last key-down was consumed by the tree grid, so its character is swallowed.
    bool FKeyHandled = false;

    // Typing a row's first letters with goEditing off: true when the character was taken.
    bool TypeAhead(char32_t Key);

private:
    void TreeNodeOpening(TVellTree* tree, TVellTreeNode* node) override;
    // What TreeNodeOpening does: OnBeforeOpenNode, when there is one.
    bool HearsOpenings() const override { return static_cast<bool>(OnBeforeOpenNode); }
    // The tree's filter: the text, then OnFilterNode.
    bool FilterAccepts(const TVellTreeNode& node);
    // A folder whose children arrive when it opens, and have not yet.
    static bool StillToLoad(const TVellTreeNode* node);
    bool NotedFolderStillToLoad(int32_t id) const;
    // The filter's counts in the field, after the tree changed (SyncRowCount).
    void ShowFilterStatus();
    // The tree's data order by the sort keys.
    int32_t CompareSortKeys(const TVellTreeNode& a, const TVellTreeNode& b);
    // node's key in the column, read the first time this sort asks.
    const TCellSortKey& SortKeyOf(TCellSortKeys& keys, int32_t ALogicalCol, TVellTreeNode* node);
    // EInvalidGridOperation for a column that does not sort (-1, no sorting, does).
    void CheckSortColumn(int32_t ALogicalCol) const;
    // Hands the sort state to the attached tree (the comparison and its order) and repaints.
    void ApplySort();
    // A tree the grid stops showing gets its own order back.
    void ReleaseSortOf(TVellTree* tree);
    void TreeDestroying(TVellTree* tree) override;
    void LoadGlyphs();
    // Whether node's text contains the folded needle, which covers shortest bytes of text at
    // least; FNodeText is reused for the text.
    bool NodeTextContains(TVellTreeNode* node, const std::string& foldedNeedle, size_t shortest);
    bool NodeTextStartsWith(TVellTreeNode* node, const std::string& foldedPrefix);
    // Sizes the field to its text and status (the field asks after either changed).
    void PlaceFindField();
    friend class TTreeFindField;
    // Makes a node that may be in a closed subtree the current row: opens its path first.
    // False when the path did not open (an open edit refused to end, a before-open handler
    // raised): the current row stays.
    bool GoToNode(TVellTreeNode* node);
    // Ends editing with the value confirmed; false while the editor holds an invalid value.
    bool EndEditingForTree();
    // Runs a change of the tree that may raise (a before-open handler): the rows follow the
    // visible list however it ends.
    template <class Change>
    void ChangeTree(Change&& change);
    // The row of the node that holds a place now, or fallback when none does.
    int32_t RowOfPlace(const TTreeItemPlace& place, int32_t fallback);
    void RememberPlaces();
    void ForgetPlaces();
    // The display column that shows the logical marking column, or -1.
    int32_t MarkingDisplayCol() const;
    // The row a marking drag has reached with the pointer at client y: the first scrolling row
    // over the header, the last fully visible row below the rows.
    int32_t MarkDragRowAt(int32_t Y) const;
    void InvalidateClientArea(const TRect& r, bool erase);
    void StopMarkingDrag();

    // Bits per pixel the new-style folder was last loaded for; -1 before the first draw.
    int32_t FFolderGlyphDepth = -1;
    int32_t FTreeColumn = 0;
    int32_t FMarkingColumn = 0;
    int32_t FTreeLevelMargin = 10;  // unchecked: negative indents are drawn as given
    bool FMarking = true;
    TVellTree* FAttachedTree = nullptr;  // not owned
    std::array<std::unique_ptr<TBitmap>, kTreeGlyphCount> FGlyphs;
    TColor FFolderColor = clWindowText;
    TColor FLeafColor = clWindowText;
    TColor FMarkedColor = clRed;
    std::vector<std::string> FColumnCaptions;   // by logical column; missing ones are empty
    std::vector<TAlignment> FColumnAlignments;  // by logical column; missing ones are left
    std::string FCellText;  // reused by every cell, so that painting allocates nothing per cell
    std::string FNodeText;  // reused by every node a search compares
    // The items of the current cell, the anchor and the first scrolling row; not remembered
    // anew while SyncRowCount moves them itself.
    TTreeItemPlace FCurrentPlace;
    TTreeItemPlace FAnchorPlace;
    TTreeItemPlace FTopPlace;
    bool FReplacingRows = false;
    TVellTreeManager* FPasteManager = nullptr;  // runs a paste's bulk update while it stores
    std::string FSortTextA, FSortTextB;  // reused by every comparison outside ApplySort
    // While ApplySort sorts: the keys of the first and the second sort column.
    bool FSortingAll = false;
    TCellSortKeys FSortKeys[2];
    int32_t FSortColumn = -1;
    int32_t FSecondarySortColumn = -1;
    bool FSortDescending = false;
    bool FSecondarySortDescending = false;
    bool FSortOnHeaderClick = false;
    TPopupMenu* FHeaderMenu = nullptr;  // owned as a component, made when first shown
    // An item drag: the item pressed (-2: none), where, whether it moved far enough, the row it
    // is over and how, whether a drop there is allowed, and since when it rests on that row.
    enum class TItemDropWhere : uint8_t { Into, Before, After };
    struct TItemDragState {
        int32_t Id = -2;
        TPoint Press;
        bool Active = false;
        int32_t TargetId = -2;
        TItemDropWhere Where = TItemDropWhere::Into;
        bool Allowed = false;
        uint64_t RestSince = 0;
    };
    TItemDragState FItemDrag;
    std::unique_ptr<THintWindow> FHint;  // made when first shown
    TGridCell FHintCell{-1, -1};        // the cell the pointer rests on
    bool FCellHints = false;
    bool FHintArmed = false;  // the rest's timer runs
    static constexpr uintptr_t kHintTimer = 5;
    static constexpr uintptr_t kItemDragTimer = 4;  // scrolling and the rest check of a drag
    bool FItemDragging = false;
    std::vector<std::pair<int32_t, int32_t>> FHiddenColumns;  // logical column, width before
    bool FFindWrapped = false;
    bool FFindAllColumns = false;
    int64_t FFindCount = 0;
    int64_t FFindOrdinal = 0;
    std::string FFindNeedle;  // the last search's text, folded
    std::string FFilterText;
    std::string FFilterNeedle;  // folded
    size_t FFilterShortest = 0;
    // Ids of the folders the filter found still to load; dropped lazily once they loaded or went.
    mutable std::unordered_set<int32_t> FFilterSkipped;
    size_t FFindShortest = 0;
    TTreeFindField* FFindField = nullptr;  // owned as a component
    // What typing with goEditing off has collected, and when its last character came.
    std::string FTypedPrefix;
    uint64_t FTypedAt = 0;
    bool FShowTreeLines = true;
    bool FShowTreeSigns = true;
    bool FNewStyleSigns = true;
};

// The published form of the tree grid; it adds no behaviour.
class TTreeDrawGrid : public TTreeCustomGrid {
public:
    explicit TTreeDrawGrid(TComponent* AOwner) : TTreeCustomGrid(AOwner) {}
    std::string ClassName() const override { return "TTreeDrawGrid"; }
};
