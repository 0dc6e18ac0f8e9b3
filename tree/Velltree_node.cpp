// Tree nodes: navigation in the current order, the shown state and its counts, opening and
// closing, hiding and marking.
#include <algorithm>

#include "tree/Velltree.h"
#include "tree/Velltree_walk.h"

using detail::TWalkChildren;
using detail::WalkPostOrder;
using detail::WalkPreOrder;

TVellTreeNode::TVellTreeNode(TVellTree*, TVellTreeItem* item)
    : FIsRoot(item->GetId() == RootItemId), FId(item->GetId()), FItem(item)
{
}

TVellTreeNode::~TVellTreeNode()
{
    TVellTreeNode** kids = Kids();
    if (FHasOrders) delete FOrders;
    if (kids != nullptr) Tree()->FKidArrays.Release(kids, static_cast<size_t>(KidCapacity()));
}

int32_t TVellTreeNode::Compare(const TSortableObject& other) const
{
    return CompareInt(FId, static_cast<const TVellTreeNode&>(other).FId);
}

template <class Step>
void TVellTreeNode::ForEachAncestor(Step step)
{
    const int64_t limit = Tree()->NodeCount();
    int64_t steps = 0;
    for (TVellTreeNode* n = FParent; n != nullptr; n = n->FParent) {
        if (++steps > limit) throw ETVellTreeError(2);
        step(n);
    }
}

void TVellTreeNode::AddToAncestors(int32_t TVellTreeNode::*count, int32_t delta)
{
    ForEachAncestor([&](TVellTreeNode* n) { n->*count += delta; });
}

// --- navigation ---------------------------------------------------------------------------

int32_t TVellTreeNode::FirstVisibleChild() const
{
    return FShownChildCount <= 0 ? -1 : NextVisibleSibling(-1);
}

int32_t TVellTreeNode::NextVisibleSibling(int32_t index) const
{
    return NextVisibleSibling(index, CurrentOrderIsArranged());
}

int32_t TVellTreeNode::NextVisibleSibling(int32_t index, bool arranged) const
{
    const int32_t count = ChildCount();
    for (int32_t j = std::max(index + 1, 0); j < count; ++j)
        if (ChildInOrder(j, arranged)->IsShown()) return j;
    return -1;
}

int32_t TVellTreeNode::LastVisibleChild() const
{
    return FShownChildCount <= 0 ? -1 : PrevVisibleSibling(ChildCount());
}

int32_t TVellTreeNode::PrevVisibleSibling(int32_t index) const
{
    const bool arranged = CurrentOrderIsArranged();
    for (int32_t j = std::min(index - 1, ChildCount() - 1); j >= 0; --j)
        if (ChildInOrder(j, arranged)->IsShown()) return j;
    return -1;
}

int32_t TVellTreeNode::IndexOfChild(const TVellTreeNode& node) const
{
    // Ids are unique among a node's children, so the only candidate is the child of that id.
    const int32_t byId = ChildIndexById(node.FId);
    if (byId < 0) return -1;
    const TVellTreeNode* child = ChildrenById()[static_cast<size_t>(byId)];
    if (!child->IsShown()) return -1;
    return Tree()->UseArrangedOrder() ? ArrangedPosOf(child) : DataPosOf(child);
}

int32_t TVellTreeNode::PositionOfChild(const TVellTreeNode* node) const
{
    if (node == nullptr) return 0;
    const int32_t pos = Tree()->UseArrangedOrder() ? ArrangedPosOf(node) : DataPosOf(node);
    return pos >= 0 && ChildAt(pos) == node ? pos : 0;
}

int32_t TVellTreeNode::NodeLevel() const
{
    // A walk that passes 100 steps stops there and reports twice its length (202), which is
    // also what a parent cycle yields.
    const TVellTreeNode* n = this;
    for (int32_t d = 0;; ++d) {
        if (d > 100) return 2 * d;
        if (n->IsRoot() || n->FParent == nullptr) return d;
        n = n->FParent;
    }
}

// --- shown state ----------------------------------------------------------------------------

bool TVellTreeNode::TreeShowsHidden() const
{
    return Tree()->ShowHidden();
}

bool TVellTreeNode::IsConcealed() const
{
    if (Tree()->ShowHidden()) return false;
    // A node is concealed by itself or an ancestor being hidden; the root conceals nothing.
    const int64_t limit = Tree()->NodeCount();
    int64_t steps = 0;
    for (const TVellTreeNode* n = this; n->FParent != nullptr; n = n->FParent) {
        if (n->FHidden) return true;
        if (++steps > limit) throw ETVellTreeError(2);
    }
    return false;
}

bool TVellTreeNode::PartlyMarked() const
{
    return FShownDescendantCount > FMarkedCount && FShownDescendantCount != 0;
}

// --- open and close -------------------------------------------------------------------------

void TVellTreeNode::OpenNode()
{
    // Opening a node opens its ancestors; the walk stops at the first one already open.
    for (TVellTreeNode* n = this; n != nullptr && !n->FOpened; n = n->IsRoot() ? nullptr : n->FParent) {
        Tree()->NodeOpening(n);
        n->FChildrenToLoad = false;
        Tree()->NodeToggling(n, true);
        n->FOpened = true;
    }
}

void TVellTreeNode::SetChildrenToLoad(bool value)
{
    if (value) CloseNode();
    FChildrenToLoad = value;
}

void TVellTreeNode::CloseNode()
{
    if (!FOpened) return;
    // Below a closing node nothing is visible afterwards, so only this one changes the list.
    Tree()->NodeToggling(this, false);
    // A child that is already closed keeps the open state below it. Which nodes close does
    // not depend on the order, so the walk takes the arranged arrays as they lie and keeps
    // where it is in each, never reading a parent again: a walk over a big tree waits for
    // memory, and every node is read once. A node closes once at most, so even a parent cycle
    // ends the walk.
    FOpened = false;
    detail::WalkChildSpans(
        this, [](const TVellTreeNode* n) { return n->ArrangedChildren(); },
        [](TVellTreeNode* n) {
            if (!n->FOpened) return false;
            n->FOpened = false;
            return n->FKidCount > 0;
        });
}

void TVellTreeNode::OpenSubtree()
{
    Tree()->OpenSubtreeOf(this);
}

// --- hiding -----------------------------------------------------------------------------------

void TVellTreeNode::SetHidden(bool value)
{
    if (value == FHidden) return;
    if (value && IsRoot()) throw ETVellTreeError(4);
    Tree()->ResetVisible();
    const bool wasShown = IsShown();
    FHidden = value;
    // A node that was hidden and concealed when its children changed is excluded (-1), which
    // says nothing once it is no longer hidden: without counting again it would stay out of
    // view with shown children, and children added later would be counted from -1.
    if (!value && FShownChildCount < 0) {
        RecountShownChildren();
        RecountShownDescendants();
    }
    const bool nowShown = IsShown();
    if (nowShown == wasShown || FParent == nullptr) return;
    if (!nowShown) {
        FParent->DecShownChildren();
        FParent->FShownDescendantCount -= 1;
        FParent->AddToAncestors(&TVellTreeNode::FShownDescendantCount, -1);
        SetMarked(false);
        if (HasMarked()) {
            UnmarkSubtree();
            WalkPostOrder(this, [](TVellTreeNode* n) { n->RecountMarked(); });
        }
    } else {
        FParent->IncShownChildren();
        FParent->FShownDescendantCount += 1;
        FParent->AddToAncestors(&TVellTreeNode::FShownDescendantCount, 1);
    }
}

// --- marking ----------------------------------------------------------------------------------

void TVellTreeNode::SetMarked(bool value)
{
    if (value == FMarked) return;
    FMarked = value;
    if (FParent != nullptr) AddToAncestors(&TVellTreeNode::FMarkedCount, value ? 1 : -1);
}

void TVellTreeNode::SetMarkedBelow(bool value, bool withSelf)
{
    // SetMarked on every node would walk up to the root once per node; instead each node's
    // count takes the changes below it as the walk leaves it, and the ancestors of this node
    // take their sum once.
    struct TGain {
        int32_t Own;    // this node's own change
        int32_t Total;  // its own and its descendants'
    };
    std::vector<TGain> gains;
    const int32_t step = value ? 1 : -1;
    detail::WalkSubtree(
        this, TWalkChildren::Shown,
        [&](TVellTreeNode* n) {
            int32_t own = 0;
            if ((withSelf || n != this) && n->FMarked != value) {
                n->FMarked = value;
                own = step;
            }
            gains.push_back({own, own});
            return true;
        },
        [&](TVellTreeNode* n, TVellTreeNode*) {
            const TGain g = gains.back();
            gains.pop_back();
            n->FMarkedCount += g.Total - g.Own;
            if (!gains.empty())
                gains.back().Total += g.Total;
            else if (g.Total != 0 && FParent != nullptr)
                AddToAncestors(&TVellTreeNode::FMarkedCount, g.Total);
        });
}

void TVellTreeNode::MarkSubtree()
{
    if (IsShown()) SetMarkedBelow(true, true);
}

void TVellTreeNode::MarkChildren()
{
    if (IsShown()) SetMarkedBelow(true, false);
}

void TVellTreeNode::UnmarkSubtree()
{
    SetMarkedBelow(false, true);
}

void TVellTreeNode::UnmarkChildren()
{
    SetMarkedBelow(false, false);
}

void TVellTreeNode::ResetState()
{
    FOpened = false;
    FMarked = false;
    FHidden = false;
}

void TVellTreeNode::SaveState(TWriter& writer) const
{
    writer.WriteBoolean(FOpened);
    writer.WriteBoolean(FMarked);
    writer.WriteBoolean(FHidden);
}

void TVellTreeNode::LoadState(TReader& reader)
{
    FOpened = reader.ReadBoolean();
    FMarked = reader.ReadBoolean();
    FHidden = reader.ReadBoolean();
    // Opened and Hidden decide visibility; the list must not outlive them, also while a long
    // read lets the window repaint.
    Tree()->ResetVisible();
}

// --- counts -----------------------------------------------------------------------------------

void TVellTreeNode::IncShownChildren()
{
    // An excluded node that gains a shown child is no longer excluded; when that makes it shown,
    // its parent gains a shown child in turn.
    for (TVellTreeNode* n = this; n != nullptr;) {
        TVellTreeNode* next = nullptr;
        if (n->FShownChildCount == -1) {
            const bool wasShown = n->IsShown();
            n->FShownChildCount = 0;
            if (!wasShown && n->IsShown()) next = n->FParent;
        }
        n->FShownChildCount += 1;
        n = next;
    }
}

void TVellTreeNode::DecShownChildren()
{
    for (TVellTreeNode* n = this; n != nullptr;) {
        const bool wasShown = n->IsShown();
        n->FShownChildCount -= 1;
        if (n->FShownChildCount != 0) return;
        if (!n->IsRoot() && !n->FItem->Filter(*n->Tree())) {
            n->FShownChildCount = -1;
            n->SetMarked(false);
        }
        n = wasShown && !n->IsShown() ? n->FParent : nullptr;
    }
}

void TVellTreeNode::RecountShownChildren()
{
    Tree()->ResetVisible();
    int32_t shown = 0;
    for (const TVellTreeNode* c : ArrangedChildren())
        if (c->IsShown()) ++shown;
    FShownChildCount = shown;
    if (shown <= 0 && !IsRoot() && !FItem->Filter(*Tree())) FShownChildCount = -1;
    // Only a mark has to go; looking up the ancestors costs a walk to the root per node.
    if (FMarked && IsConcealed()) SetMarked(false);
}

void TVellTreeNode::RecountShownDescendants()
{
    int32_t sum = 0;
    for (const TVellTreeNode* c : ArrangedChildren())
        if (c->IsShown()) sum += 1 + c->FShownDescendantCount;
    FShownDescendantCount = sum;
}

void TVellTreeNode::RecountMarked()
{
    int32_t sum = 0;
    for (const TVellTreeNode* c : ArrangedChildren()) {
        if (c->FMarked) sum += 1;
        if (c->HasMarked()) sum += c->FMarkedCount;
    }
    FMarkedCount = sum;
}

void TVellTreeNode::UpdateShownState()
{
    const bool wasShown = IsShown();
    if (FHidden && IsConcealed()) {
        FShownChildCount = -1;
        // With the count at -1 this unmarks the node alone; its descendants keep their marks.
        if (HasMarked()) UnmarkSubtree();
    } else {
        WalkPostOrder(this, [](TVellTreeNode* n) { n->RecountShownChildren(); });
    }
    if (IsShown() != wasShown && FParent != nullptr) {
        if (IsShown())
            FParent->IncShownChildren();
        else
            FParent->DecShownChildren();
    }
    WalkPostOrder(this, [](TVellTreeNode* n) { n->RecountShownDescendants(); });
    WalkPostOrder(this, [](TVellTreeNode* n) { n->RecountMarked(); });
}

