// The tree grid's mouse and keyboard. A press on a node's expand area opens or closes it
// without moving the current cell; the marking column marks by click, Shift-click and drag
// (with a preview, auto-scrolling on timer 3), its header marks or unmarks everything; the
// numeric-pad keys open, close and expand, Ctrl+Space toggles a mark, Backspace goes to the
// parent, Ctrl+F opens the search field and, with goEditing off, typed characters go to the
// row whose text starts with them (TreeGrd_find.cpp). Everything else is the engine's.
//
// Hit tests and repaints go through the engine's layout (CellBounds, AreaBounds, CellAtPoint)
// and the painting's measures (LevelStep, DeviceScale, GlyphForNode), so that what is hit is
// what is drawn. Nothing here walks the tree: rows come from the visible list.
#include <algorithm>

#include "grid/CellInplaceEdit.h"
#include "treegrid/TreeGrd.h"

namespace {
constexpr uintptr_t kMarkScrollTimer = 3;
constexpr uint32_t kMarkScrollPeriod = 50;
// The part of a marking cell its glyph is drawn in.
constexpr int32_t kMarkStripWidth = 19;
}  // namespace

// ---- pointer tests ------------------------------------------------------------------------------

bool TTreeCustomGrid::MarkingColumnHit()
{
    if (!FMarking) return false;
    const TPoint p = ScreenToClient(GetCursorPos());
    const int32_t col = CellAtPoint(p.X, p.Y).Col;
    return col >= 0 && ColIndex(col) == FMarkingColumn;
}

bool TTreeCustomGrid::ExpandAreaHit()
{
    // 1. A tree cell of a node with children (shown, hidden or still to load).
    if (FAttachedTree == nullptr) return false;
    const TPoint p = ScreenToClient(GetCursorPos());
    const TGridCell c = CellAtPoint(p.X, p.Y);
    if (c.Col < 0 || ColIndex(c.Col) != FTreeColumn) return false;
    TVellTreeNode* node = NodeAtRow(c.Row);
    if (node == nullptr || !node->MayHaveChildren()) return false;
    // 2. The cell's drawing origin, moved by the column's own scroll bar as painting moves it.
    const int32_t L = CellBounds(c.Col, c.Row).Left - FixSelScrollPos(c.Col - FixedCols());
    const int32_t step = LevelStep();
    const int32_t level = node->NodeLevel();
    const int32_t x = p.X;
    // 3. The last indent step: the new-style sign and the arm of the node's line.
    if ((FShowTreeLines && FNewStyleSigns) || !FShowTreeSigns)
        return L + (level - 1) * step < x && x <= L + level * step;
    // 4. The glyph.
    const int32_t glyphLeft = L + level * step;
    const int32_t glyphWidth = int32_t(GlyphForNode(*node).Width() * DeviceScale());
    return glyphLeft < x && x <= glyphLeft + glyphWidth;
}

// ---- item operations ----------------------------------------------------------------------------

bool TTreeCustomGrid::EndEditingForTree()
{
    return !EditingOn() || EndEditing(true);
}

template <class Change>
void TTreeCustomGrid::ChangeTree(Change&& change)
{
    try {
        change();
    } catch (...) {
        SyncRowCount();
        Invalidate();
        throw;
    }
}

void TTreeCustomGrid::ToggleNodeAt(int32_t AVisibleIndex)
{
    // 1.
    if (FAttachedTree == nullptr || AVisibleIndex < 0 || AVisibleIndex >= FAttachedTree->VisibleCount()) return;
    // 2.
    if (!EndEditingForTree()) return;
    // 3.
    TVellTreeNode* node = FAttachedTree->VisibleNode(AVisibleIndex);
    ChangeTree([node] {
        if (node->Opened())
            node->CloseNode();
        else
            node->OpenNode();
    });
    // 4. Fewer rows may have scrolled the view, and then every row moved.
    const int32_t f = FirstScrollRow();
    SyncRowCount();
    if (FirstScrollRow() == f)
        RepaintFromIndex(FAttachedTree->VisibleIndex(node));
    else
        Invalidate();
    // 5.
    Update();
}

void TTreeCustomGrid::OpenItem(int32_t id)
{
    if (FAttachedTree == nullptr) return;
    TVellTreeNode* node = FAttachedTree->FindNode(id);
    if (node == nullptr) return;
    const int32_t a = FAttachedTree->VisibleIndex(node);
    if (!EndEditingForTree()) return;
    ChangeTree([node] { node->OpenNode(); });
    SyncRowCount();
    const int32_t b = FAttachedTree->VisibleIndex(node);
    // A node that was or stays out of the visible list moved rows above the view's top.
    if (a < 0 || b < 0)
        Invalidate();
    else
        RepaintFromIndex(b);
}

void TTreeCustomGrid::CloseItem(int32_t id)
{
    if (FAttachedTree == nullptr) return;
    TVellTreeNode* node = FAttachedTree->FindNode(id);
    if (node == nullptr) return;
    if (!EndEditingForTree()) return;
    node->CloseNode();
    const int32_t f = FirstScrollRow();
    SyncRowCount();
    if (FirstScrollRow() == f)
        RepaintFromIndex(FAttachedTree->VisibleIndex(node));
    else
        Invalidate();
}

void TTreeCustomGrid::ExpandItemSubtree(int32_t id)
{
    if (FAttachedTree == nullptr) return;
    TVellTreeNode* node = FAttachedTree->FindNode(id);
    if (node == nullptr) return;
    const int32_t n = RowCount();
    const int32_t a = FAttachedTree->VisibleIndex(node);
    if (!EndEditingForTree()) return;
    ChangeTree([node] { node->OpenSubtree(); });
    SyncRowCount();
    if (RowCount() != n) RepaintFromIndex(a);
}

void TTreeCustomGrid::ToggleItemMark(int32_t id)
{
    if (FAttachedTree == nullptr) return;
    TVellTreeNode* node = FAttachedTree->FindNode(id);
    if (node == nullptr) return;
    node->SetMarked(!node->Marked());
    RepaintMarkingColumn();
}

// ---- repaints -----------------------------------------------------------------------------------

void TTreeCustomGrid::InvalidateClientArea(const TRect& r, bool erase)
{
    if (!HandleAllocated() || !EnableInvalidate() || IsRectEmpty(r)) return;
    InvalidateRect(Handle(), &r, erase);
}

int32_t TTreeCustomGrid::MarkingDisplayCol() const
{
    if (!FMarking) return -1;
    // Painting follows the logical column wherever it was moved; so do the repaints.
    for (int32_t c = 0; c < ColCount(); ++c)
        if (ColIndex(c) == FMarkingColumn) return c;
    return -1;
}

void TTreeCustomGrid::RepaintFromIndex(int32_t AVisibleIndex)
{
    const int32_t row = AVisibleIndex + FixedRows();
    if (row < 0 || row >= RowCount()) return;
    // The part of the rows from `row` on that is on screen: a row scrolled off above starts
    // it at the first scrolling row, a partly shown bottom row still counts.
    const TRect span = AreaBounds({0, row, 0, RowCount() - 1}, true);
    if (IsRectEmpty(span)) return;
    InvalidateClientArea({span.Left, span.Top, GridClientWidth(), GridClientHeight()}, false);
}

void TTreeCustomGrid::RepaintItemRow(int32_t id)
{
    if (FAttachedTree == nullptr) return;
    const int32_t index = FAttachedTree->VisibleIndex(FAttachedTree->FindNode(id));
    if (index < 0) return;
    const int32_t row = index + FixedRows();
    const TRect span = AreaBounds({0, row, 0, row}, true);
    if (IsRectEmpty(span)) return;
    InvalidateClientArea({0, span.Top, ClientWidth(), span.Bottom}, true);
}

void TTreeCustomGrid::RepaintMarkingColumn()
{
    const int32_t col = MarkingDisplayCol();
    if (col < 0) return;
    const TRect span = AreaBounds({col, 0, col, 0}, true);
    if (IsRectEmpty(span)) return;
    InvalidateClientArea({span.Left, 0, span.Right, GridClientHeight()}, false);
    Update();
}

void TTreeCustomGrid::RepaintMarkingStrip(int32_t a, int32_t b)
{
    const int32_t col = MarkingDisplayCol();
    if (col < 0) return;
    const int32_t lo = std::max(std::min(a, b) + FixedRows(), FixedRows());
    const int32_t hi = std::min(std::max(a, b) + FixedRows(), RowCount() - 1);
    if (lo > hi) return;
    const TRect span = AreaBounds({col, lo, col, hi}, false);
    if (IsRectEmpty(span)) return;
    InvalidateClientArea({span.Left, span.Top, std::min(span.Left + ScaleToScreen(kMarkStripWidth), span.Right), span.Bottom},
                         false);
    Update();
}

// ---- scrolling measures for the drag ------------------------------------------------------------

int32_t TTreeCustomGrid::LastShownRow() const
{
    return std::min(RowCount() - FixedRows(), FirstScrollRow() + ShownRowCount() - FixedRows() - SelFixedRows());
}

int32_t TTreeCustomGrid::MaxFirstRow() const
{
    return std::max(RowCount() - (ShownRowCount() - FixedRows() - SelFixedRows()) - 1,
                    FixedRows() + SelFixedRows() - 1);
}

void TTreeCustomGrid::ScrollFirstRowTo(int32_t ARow)
{
    ARow = std::max(ARow, FixedRows() + SelFixedRows());
    ARow = std::min(ARow, MaxFirstRow());
    if (ARow != FirstScrollRow()) ScrollTo(FirstScrollCol(), ARow);
}

int32_t TTreeCustomGrid::MarkDragRowAt(int32_t Y) const
{
    // Above the data rows and below them the drag holds at the edge row in view, so that the
    // preview and the release agree and never reach rows the user cannot see.
    if (Y < CurrentLayout().Vert.ScrollStart) return FirstScrollRow();
    const int32_t row = CellAtPoint(1, Y).Row;
    return row >= 0 ? row : LastShownRow();
}

// ---- mouse --------------------------------------------------------------------------------------

void TTreeCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    HideCellHint();
    // 1.
    if (Button != mbLeft || FAttachedTree == nullptr) {
        TFixSelCustomGrid::MouseDown(Button, Shift, X, Y);
        return;
    }
    // 2.
    FMarkingClick = false;
    FMarkAnchorIndex = -1;
    FMarkCurrentIndex = -1;
    // 3.
    if (MarkingColumnHit()) {
        if (Y > RowHeights(0)) {
            const int32_t i = CellAtPoint(X, Y).Row - FixedRows();
            TVellTreeNode* node = FAttachedTree->VisibleNode(i);
            if ((Shift & ssShift) != 0) {
                TVellTreeNode* current = NodeAtRow(Row());
                if (node != nullptr && current != nullptr) {
                    FAttachedTree->MarkRange(node, current, !node->Marked());
                    InvalidateGrid();
                }
            } else if (node != nullptr) {
                SetMouseCapture(true);
                SetTimer(Handle(), kMarkScrollTimer, kMarkScrollPeriod);
                FMarkAnchorIndex = i;
                FMarkCurrentIndex = i;
                FAnchorWasMarked = node->Marked();
            }
            FMarkingClick = true;
            RepaintMarkingColumn();
        } else {
            if (FAttachedTree->AnyMarked())
                UnmarkItemSubtree(RootItemId);
            else
                MarkItemSubtree(RootItemId);
            FMarkingClick = true;
        }
        TFixSelCustomGrid::MouseDown(Button, Shift, X, Y);
        return;
    }
    // 4. The current cell, the selection and the editor stay as they are.
    if (ExpandAreaHit()) {
        ToggleNodeAt(CellAtPoint(X, Y).Row - FixedRows());
        return;
    }
    // 5. A press on a name may become a drag of its item (ItemDragging).
    const bool mayDrag = (Shift & (ssShift | ssCtrl | ssAlt)) == 0 && (Shift & ssDouble) == 0 && ItemDragPress(X, Y);
    TFixSelCustomGrid::MouseDown(Button, Shift, X, Y);
    if (mayDrag && EditingOn()) CancelItemDrag();  // the press opened an editor: no drag from it
}

void TTreeCustomGrid::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    // 1. The marking drag follows rows only: the pointer may leave the marking column.
    if (FMarkingClick && FMarkAnchorIndex != -1) {
        if (Col() == -1) return;
        const int32_t old = FMarkCurrentIndex;
        FMarkCurrentIndex = MarkDragRowAt(Y) - FixedRows();
        if (FMarkCurrentIndex != old) RepaintMarkingStrip(old, FMarkCurrentIndex);
    }
    // 2. An item drag takes the moves from the grid's selecting.
    if (ItemDragMove(X, Y)) return;
    if ((Shift & (ssLeft | ssRight | ssMiddle)) == 0) TrackCellHint(X, Y);
    // 3.
    TFixSelCustomGrid::MouseMove(Shift, X, Y);
}

void TTreeCustomGrid::StopMarkingDrag()
{
    FMarkAnchorIndex = -1;
    FMarkCurrentIndex = -1;
    if (HandleAllocated()) KillTimer(Handle(), kMarkScrollTimer);
    SetMouseCapture(false);
}

void TTreeCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (Button == mbLeft && ItemDragRelease()) return;
    // A right click on the header opens its menu, once the button is up.
    if (Button == mbRight && FSortOnHeaderClick && FixedRows() > 0) {
        const TGridCell c = CellAtPoint(X, Y);
        if (c.Row >= 0 && c.Row < FixedRows() && c.Col >= 0) {
            TFixSelCustomGrid::MouseUp(Button, Shift, X, Y);
            ShowHeaderMenu(ColIndex(c.Col), ClientToScreen(TPoint{X, Y}));
            return;
        }
    }
    // 1.
    if (FMarkingClick && FAttachedTree != nullptr) {
        // 1.1
        FMarkingClick = false;
        const int32_t a = FMarkAnchorIndex;
        try {
            // 1.2 The anchor kept its state during the drag: this applies the preview.
            if (a != -1) {
                TVellTreeNode* nA = FAttachedTree->VisibleNode(a);
                TVellTreeNode* nC = FAttachedTree->VisibleNode(FMarkCurrentIndex);
                if (nA != nullptr && nC != nullptr) FAttachedTree->MarkRange(nA, nC, !nA->Marked());
                // Rows of the range that are off screen need nothing.
                const int32_t firstShown = FirstScrollRow() - FixedRows();
                const int32_t lastShown = LastShownRow() + 1 - FixedRows();
                const int32_t lo = std::max(std::min(a, FMarkCurrentIndex), firstShown);
                const int32_t hi = std::min(std::max(a, FMarkCurrentIndex), lastShown);
                for (int32_t i = lo; i <= hi; ++i)
                    if (TVellTreeNode* n = FAttachedTree->VisibleNode(i)) RepaintItemRow(n->Item()->GetId());
                Update();
                RepaintMarkingColumn();
            }
        } catch (...) {
            // 1.3
            StopMarkingDrag();
            throw;
        }
        // 1.3
        StopMarkingDrag();
        // 1.4
        TFixSelCustomGrid::MouseUp(Button, Shift, X, Y);
        return;
    }
    // 2. The release of a press on an expand area. A selection or a sizing that started
    // elsewhere ends in the engine wherever it is released.
    if (MouseState() == msIdle && ExpandAreaHit()) return;
    // 3.
    TFixSelCustomGrid::MouseUp(Button, Shift, X, Y);
}

void TTreeCustomGrid::DblClick()
{
    if (FAttachedTree == nullptr || MarkingColumnHit() || ExpandAreaHit()) return;
    TFixSelCustomGrid::DblClick();
}

void TTreeCustomGrid::WMTimer(TMessage& Message)
{
    // 1. Holding the pointer over the header or below the last full row scrolls one row a
    // tick; the move that follows extends the drag to the row that came into view.
    if (Message.WParam == kMarkScrollTimer && FMarkingClick && FMarkAnchorIndex != -1) {
        const TPoint p = ScreenToClient(GetCursorPos());
        if (0 < p.X && p.X < ClientWidth() && 0 < p.Y && p.Y < ClientHeight()) {
            const int32_t top = CurrentLayout().Vert.ScrollStart;
            const int32_t last = LastShownRow();
            const TRect lastRow = AreaBounds({0, last, 0, last}, true);
            if (p.Y < top) {
                ScrollFirstRowTo(FirstScrollRow() - 1);
                Perform(WM_MOUSEMOVE, 0, MakeLParam(p.X, top));
            } else if (!IsRectEmpty(lastRow) && p.Y >= lastRow.Bottom) {
                ScrollFirstRowTo(FirstScrollRow() + 1);
                const int32_t shown = LastShownRow();
                const TRect r = AreaBounds({0, shown, 0, shown}, false);
                Perform(WM_MOUSEMOVE, 0, MakeLParam(p.X, std::max(top, r.Bottom - 1)));
            }
        }
    }
    if (Message.WParam == kItemDragTimer) ItemDragTick();
    if (Message.WParam == kHintTimer) ShowCellHint();
    // 2.
    TFixSelCustomGrid::WMTimer(Message);
}

void TTreeCustomGrid::WMSetCursor(TMessage& Message)
{
    // During an item drag the cursor says whether a drop here is allowed.
    if (FItemDrag.Active) {
        ::SetCursor(GetScreenCursor(FItemDrag.Allowed ? crDrag : crNoDrop));
        Message.Result = 1;
        return;
    }
    TFixSelCustomGrid::WMSetCursor(Message);
}

// ---- keys ---------------------------------------------------------------------------------------

void TTreeCustomGrid::KeyDown(uint16_t& Key, TShiftState Shift)
{
    FKeyHandled = false;
    HideCellHint();
    if (Key == VK_ESCAPE && FItemDrag.Active) {
        CancelItemDrag();
        Key = 0;
        return;
    }
    if (HeaderMenuKey(Key, Shift)) {
        Key = 0;
        return;
    }
    TVellTreeNode* node = NodeAtRow(Row());
    switch (Key) {
    case VK_BACK:
        if (FAttachedTree != nullptr) {
            if (node != nullptr && !node->IsRoot() && node->Parent() != nullptr)
                SelectItem(node->Parent()->Item()->GetId());
            FKeyHandled = true;
            Key = 0;
        }
        break;
    case VK_SPACE:
        if ((Shift & (ssShift | ssAlt | ssCtrl)) == ssCtrl) {
            if (FAttachedTree != nullptr) {
                if (node != nullptr) ToggleItemMark(node->Item()->GetId());
                FKeyHandled = true;
            }
            Key = 0;
        }
        break;
    case VK_MULTIPLY:
    case VK_ADD:
    case VK_SUBTRACT:
        if (FAttachedTree != nullptr) {
            if (node != nullptr) {
                const int32_t id = node->Item()->GetId();
                if (Key == VK_MULTIPLY)
                    ExpandItemSubtree(id);
                else if (Key == VK_ADD)
                    OpenItem(id);
                else
                    CloseItem(id);
            }
            FKeyHandled = true;
        }
        Key = 0;
        break;
    case 'F':
        if ((Shift & (ssAlt | ssCtrl)) == ssCtrl) {
            ShowFindField((Shift & ssShift) != 0);
            FKeyHandled = true;
            Key = 0;
        }
        break;
    default: break;
    }
    TFixSelCustomGrid::KeyDown(Key, Shift);
}

void TTreeCustomGrid::KeyPress(char32_t& Key)
{
    if (Key == 0) return;
    // The character of a key the tree grid consumed must not start the editor.
    if (Key == '\b' || Key == '*' || Key == '+' || Key == '-') {
        if (FKeyHandled) {
            FKeyHandled = false;
            Key = 0;
            return;
        }
    }
    // OnKeyPress sees the character first; what the engine leaves (goEditing off) is typing.
    TFixSelCustomGrid::KeyPress(Key);
    if (Key != 0 && TypeAhead(Key)) Key = 0;
}

// ---- the editor in the tree column ---------------------------------------------------------------

void TTreeCustomGrid::SetEditorPosition(int32_t ACol, int32_t ARow, TCellInplaceEdit*& Editor)
{
    TVellTreeNode* node = NodeAtRow(ARow);
    if (DefaultDrawing() && ColIndex(ACol) == FTreeColumn && node != nullptr && Editor != nullptr) {
        const int32_t shift = TreeTextIndent(*node);
        const TRect b = Editor->BoundsRect();
        Editor->SetBounds(b.Left + shift, b.Top, b.Right - b.Left - shift, b.Bottom - b.Top);
    }
    TFixSelCustomGrid::SetEditorPosition(ACol, ARow, Editor);
}
