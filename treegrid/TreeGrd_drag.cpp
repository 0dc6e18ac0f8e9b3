// Moving items by dragging them within the tree grid (ItemDragging). A left press on a row's
// name, moved further than the drag distance, becomes a drag of that item: the row under the
// pointer is the target, its middle third (of a folder) meaning into it, its upper and lower
// parts before and after it, shown by a frame or a line. Near the top or bottom edge the grid
// scrolls (timer 4), and a closed folder the pointer rests on opens. A drop moves the item by
// the manager's ReparentItem, so every tree that shows it follows; into the item's own subtree
// nothing can go (the no-drop cursor); Escape cancels.
#include <algorithm>
#include <cstdlib>

#include "platform/core/Clock.h"
#include "treegrid/TreeGrd.h"

namespace {
constexpr uint32_t kItemDragTick = 60;  // ms between scroll steps and rest checks
constexpr uint64_t kOpenAfterRest = 700;  // ms the pointer rests on a closed folder before it opens
constexpr int32_t kDragDistance = 5;
constexpr int32_t kNoTarget = -2;  // what ItemIdAtRow answers for no node
}  // namespace

void TTreeCustomGrid::SetItemDragging(bool v)
{
    if (!v) CancelItemDrag();
    FItemDragging = v;
}

bool TTreeCustomGrid::ItemDragPress(int32_t X, int32_t Y)
{
    FItemDrag = {};
    // With an automatic drag between grids the press is that drag's.
    if (!FItemDragging || FAttachedTree == nullptr || EditingOn() || ExtDragMode() == dmAutomatic) return false;
    const TGridCell c = CellAtPoint(X, Y);
    TVellTreeNode* node = NodeAtRow(c.Row);
    if (node == nullptr || node->IsRoot() || c.Col < 0 || ColIndex(c.Col) != FTreeColumn || ExpandAreaHit()) return false;
    FItemDrag.Id = node->Item()->GetId();
    FItemDrag.Press = TPoint{X, Y};
    return true;
}

bool TTreeCustomGrid::ItemDragMove(int32_t X, int32_t Y)
{
    if (FItemDrag.Id == kNoTarget) return false;
    if (!FItemDrag.Active) {
        if (std::abs(X - FItemDrag.Press.X) < kDragDistance && std::abs(Y - FItemDrag.Press.Y) < kDragDistance)
            return false;
        // The press becomes a drag: no selecting, no click, no editing from it.
        CancelMouseTracking();
        FItemDrag.Active = true;
        if (HandleAllocated()) SetTimer(Handle(), kItemDragTimer, kItemDragTick);
    }
    UpdateItemDropTarget(X, Y);
    return true;
}

void TTreeCustomGrid::UpdateItemDropTarget(int32_t X, int32_t Y)
{
    const TItemDragState old = FItemDrag;
    const TGridCell c = CellAtPoint(X, Y);
    TVellTreeNode* target = c.Row >= FixedRows() ? NodeAtRow(c.Row) : nullptr;
    FItemDrag.TargetId = kNoTarget;
    FItemDrag.Allowed = false;
    if (target != nullptr) {
        const TRect r = CellBounds(c.Col, c.Row);  // under the pointer, so in view
        const int32_t h = std::max<int32_t>(r.Bottom - r.Top, 1);
        const int32_t y = Y - r.Top;
        const bool folder = target->MayHaveChildren() || target->Item()->IsFolder();
        if (target->IsRoot() || (folder && y >= h / 3 && y < h - h / 3))
            FItemDrag.Where = TItemDropWhere::Into;
        else
            FItemDrag.Where = y < h / 2 ? TItemDropWhere::Before : TItemDropWhere::After;
        FItemDrag.TargetId = target->Item()->GetId();
        // Never into the item's own subtree, and not onto itself.
        bool inside = false;
        for (TVellTreeNode* n = target; n != nullptr && !inside; n = n->Parent()) inside = n->Item()->GetId() == FItemDrag.Id;
        FItemDrag.Allowed = !inside;
    }
    if (FItemDrag.TargetId != old.TargetId) FItemDrag.RestSince = Clock().Milliseconds();
    if (FItemDrag.TargetId != old.TargetId || FItemDrag.Where != old.Where || FItemDrag.Allowed != old.Allowed) {
        if (old.TargetId != kNoTarget) RepaintItemRow(old.TargetId);
        if (FItemDrag.TargetId != kNoTarget) RepaintItemRow(FItemDrag.TargetId);
    }
    ::SetCursor(GetScreenCursor(FItemDrag.Allowed ? crDrag : crNoDrop));
}

bool TTreeCustomGrid::ItemDragRelease()
{
    if (FItemDrag.Id == kNoTarget) return false;
    const TItemDragState drag = FItemDrag;
    CancelItemDrag();
    if (!drag.Active) return false;
    if (!drag.Allowed || FAttachedTree == nullptr) return true;
    TVellTreeNode* target = FAttachedTree->FindNode(drag.TargetId);
    if (target == nullptr) return true;
    int32_t parentId = drag.TargetId, beforeId = 0;
    if (drag.Where != TItemDropWhere::Into) {
        // Between rows is a place in the arranged order: a sorted view shows that order again.
        if (FSortColumn >= 0) SortByColumn(-1, false);
        TVellTreeNode* parent = target->Parent();
        parentId = parent->Item()->GetId();
        if (drag.Where == TItemDropWhere::Before) {
            beforeId = drag.TargetId;
        } else {
            const TVellTreeNodeSpan siblings = parent->ArrangedChildren();
            const auto at = std::find(siblings.begin(), siblings.end(), target);
            // After the target: before its next sibling that is not the item itself.
            for (auto it = at + 1; it != siblings.end(); ++it)
                if ((*it)->Item()->GetId() != drag.Id) {
                    beforeId = (*it)->Item()->GetId();
                    break;
                }
        }
        if (beforeId == drag.Id) return true;  // it is there already
    }
    FAttachedTree->Manager().ReparentItem(drag.Id, parentId, beforeId);
    RefreshTree();
    if (drag.Where == TItemDropWhere::Into) OpenItem(parentId);
    SelectItem(drag.Id);
    return true;
}

void TTreeCustomGrid::CancelItemDrag()
{
    const bool active = FItemDrag.Active;
    const int32_t target = FItemDrag.TargetId;
    FItemDrag = {};
    if (!active) return;
    if (HandleAllocated()) KillTimer(Handle(), kItemDragTimer);
    SetMouseCapture(false);
    ::SetCursor(GetScreenCursor(Cursor()));
    if (target != kNoTarget) RepaintItemRow(target);
}

void TTreeCustomGrid::ItemDragTick()
{
    if (!FItemDrag.Active) return;
    const TPoint p = ScreenToClient(GetCursorPos());
    // Within a row of the top or bottom edge the grid scrolls a row a tick.
    const int32_t top = CurrentLayout().Vert.ScrollStart;
    const int32_t step = std::max(DefaultRowHeight(), 1);
    if (p.Y < top + step / 2 && FirstScrollRow() > FixedRows()) {
        ScrollFirstRowTo(FirstScrollRow() - 1);
    } else if (p.Y > GridClientHeight() - step / 2 && FirstScrollRow() < MaxFirstRow()) {
        ScrollFirstRowTo(FirstScrollRow() + 1);
    }
    UpdateItemDropTarget(p.X, p.Y);
    // A closed folder the pointer rests on opens.
    TVellTreeNode* target = FAttachedTree != nullptr ? FAttachedTree->FindNode(FItemDrag.TargetId) : nullptr;
    if (target != nullptr && FItemDrag.Allowed && FItemDrag.Where == TItemDropWhere::Into && !target->Opened() &&
        target->MayHaveChildren() && Clock().Milliseconds() - FItemDrag.RestSince >= kOpenAfterRest)
        OpenItem(FItemDrag.TargetId);
}

void TTreeCustomGrid::DrawItemDropMark(int32_t ARow, const TRect& ARect)
{
    if (!FItemDrag.Active || ItemIdAtRow(ARow) != FItemDrag.TargetId) return;
    TCanvas& c = Canvas();
    const TColor brush = c.Brush().Color();
    c.Brush().SetColor(FItemDrag.Allowed ? clHighlight : clGrayText);
    const int32_t w = std::max(ScaleToScreen(2), 1);
    switch (FItemDrag.Where) {
    case TItemDropWhere::Into: c.FrameRect(ARect); break;
    case TItemDropWhere::Before: c.FillRect(TRect{ARect.Left, ARect.Top, ARect.Right, ARect.Top + w}); break;
    case TItemDropWhere::After: c.FillRect(TRect{ARect.Left, ARect.Bottom - w, ARect.Right, ARect.Bottom}); break;
    }
    c.Brush().SetColor(brush);
}
