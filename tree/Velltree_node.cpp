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
    ChangingChildren();
    const uint32_t kids = KidsRef();
    TVellTree* tree = Tree();
    if (FHasOrders) tree->DropOrders(FOrders);
    if (kids != 0) tree->FKidArrays.Release(kids);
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
    for (TVellTreeNode* n = Parent(); n != nullptr; n = n->Parent()) {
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
    const TVellTreeNodeSpan kids = ChildrenInOrder(arranged);
    const auto count = static_cast<int32_t>(kids.size());
    for (int32_t j = std::max(index + 1, 0); j < count; ++j)
        if (kids[static_cast<size_t>(j)]->IsShown()) return j;
    return -1;
}

int32_t TVellTreeNode::LastVisibleChild() const
{
    return FShownChildCount <= 0 ? -1 : PrevVisibleSibling(ChildCount());
}

int32_t TVellTreeNode::PrevVisibleSibling(int32_t index) const
{
    const TVellTreeNodeSpan kids = ChildrenInOrder(CurrentOrderIsArranged());
    for (int32_t j = std::min(index - 1, static_cast<int32_t>(kids.size()) - 1); j >= 0; --j)
        if (kids[static_cast<size_t>(j)]->IsShown()) return j;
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
        if (n->IsRoot() || n->Parent() == nullptr) return d;
        n = n->Parent();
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
    for (const TVellTreeNode* n = this; n->Parent() != nullptr; n = n->Parent()) {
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
    if (FOpened) return;
    if (IsRoot() || Parent() == nullptr || Parent()->FOpened) {
        OpenAlone();
        return;
    }
    // Opening a node opens its closed ancestors, parents before children (a parent's handler
    // may load what its children need); no node is open below a closed one, so they end at the
    // first open ancestor.
    std::vector<TVellTreeNode*> closed;
    const size_t limit = static_cast<size_t>(Tree()->NodeCount());
    for (TVellTreeNode* n = this; n != nullptr && !n->FOpened; n = n->IsRoot() ? nullptr : n->Parent()) {
        if (closed.size() == limit) throw ETVellTreeError(2);
        closed.push_back(n);
    }
    for (size_t i = closed.size(); i-- > 0;) {
        try {
            closed[i]->OpenAlone();
        } catch (...) {
            // This node cannot be shown: the ancestors opened for it close again, with what
            // their handlers added below them.
            if (i + 1 < closed.size()) closed.back()->CloseNode();
            throw;
        }
    }
}

void TVellTreeNode::OpenAlone()
{
    Tree()->NodeOpening(this);
    FChildrenToLoad = false;
    Tree()->NodeToggling(this, true);
    FOpened = true;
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
    FOpened = false;
    CloseDescendants();
}

void TVellTreeNode::CloseDescendants()
{
    // Below a closed child every node is closed already. Which nodes close does not depend on
    // the order, so the walk takes the arranged arrays as they lie and keeps where it is in
    // each, never reading a parent again: a walk over a big tree waits for memory, and every
    // node is read once. A node closes once at most, so even a parent cycle ends the walk.
    const TVellTree& tree = *Tree();
    detail::WalkChildSpans(
        this, [&tree](const TVellTreeNode* n) { return n->ChildrenInOrder(true, tree); },
        [](TVellTreeNode* n) {
            if (!n->FOpened) return false;
            n->FOpened = false;
            return n->HasChildren();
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
    TVellTree* tree = Tree();
    tree->ResetVisible();
    const bool showHidden = tree->ShowHidden();
    FHidden = value;
    if (showHidden) return;  // the flag alone: hidden nodes are shown
    // What hiding conceals is unmarked, shown or not.
    if (value && (FMarked || HasMarked())) SetMarkedBelow(false, true, true);
    // A node that is not excluded stops or starts being shown, and takes its shown descendants
    // out of its ancestors' counts or brings them back.
    const int32_t weight = 1 + FShownDescendantCount;
    if (FShownChildCount >= 0 && Parent() != nullptr)
        Parent()->TakeChildChange(value, value ? weight : 0, !value, value ? 0 : weight);
}

// --- marking ----------------------------------------------------------------------------------

void TVellTreeNode::SetMarked(bool value)
{
    if (value == FMarked || (value && IsConcealed())) return;
    FMarked = value;
    if (Parent() != nullptr) AddToAncestors(&TVellTreeNode::FMarkedCount, value ? 1 : -1);
}

void TVellTreeNode::SetMarkedBelow(bool value, bool withSelf, bool allBelow)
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
        this, allBelow ? TWalkChildren::All : TWalkChildren::Shown,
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
            else if (g.Total != 0 && Parent() != nullptr)
                AddToAncestors(&TVellTreeNode::FMarkedCount, g.Total);
        });
}

void TVellTreeNode::MarkSubtree()
{
    if (IsShown() && !IsConcealed()) SetMarkedBelow(true, true);
}

void TVellTreeNode::MarkChildren()
{
    if (IsShown() && !IsConcealed()) SetMarkedBelow(true, false);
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
    const bool wasShown = IsShown();
    const int32_t wasWeight = ShownWeight();
    GainShownChild();
    PassShownChange(wasShown, wasWeight);
}

void TVellTreeNode::DecShownChildren()
{
    const bool wasShown = IsShown();
    const int32_t wasWeight = ShownWeight();
    LoseShownChild();
    PassShownChange(wasShown, wasWeight);
}

void TVellTreeNode::GainShownChild()
{
    // An excluded node has no shown children: its first one makes it count again.
    FShownChildCount = FShownChildCount < 0 ? 1 : FShownChildCount + 1;
}

void TVellTreeNode::LoseShownChild()
{
    if (FShownChildCount <= 0) return;
    FShownChildCount -= 1;
    if (FShownChildCount == 0 && !IsRoot() && !Tree()->PassesFilter(*this)) {
        FShownChildCount = -1;
        SetMarked(false);
    }
}

void TVellTreeNode::TakeChildChange(bool wasShown, int32_t wasWeight, bool nowShown, int32_t nowWeight)
{
    const TVellTree* tree = Tree();
    const int64_t limit = tree->NodeCount();
    const bool showHidden = tree->ShowHidden();
    int64_t steps = 0;
    for (TVellTreeNode* n = this; n != nullptr && (wasShown != nowShown || wasWeight != nowWeight); n = n->Parent()) {
        if (++steps > limit) throw ETVellTreeError(2);
        const int32_t delta = nowWeight - wasWeight;
        if (wasShown == nowShown) {
            // Only the weight changed: no shown state changes further up, and each shown
            // ancestor's weight changes by the same amount, as far as the first that is not shown.
            for (TVellTreeNode* a = n; a != nullptr; a = a->Parent()) {
                if (++steps > limit) throw ETVellTreeError(2);
                a->FShownDescendantCount += delta;
                if (!a->IsShownWith(showHidden)) break;
            }
            return;
        }
        const bool nodeWasShown = n->IsShownWith(showHidden);
        const int32_t nodeWasWeight = n->ShownWeightWith(showHidden);
        n->FShownDescendantCount += delta;
        if (nowShown)
            n->GainShownChild();
        else
            n->LoseShownChild();
        wasShown = nodeWasShown;
        wasWeight = nodeWasWeight;
        nowShown = n->IsShownWith(showHidden);
        nowWeight = n->ShownWeightWith(showHidden);
    }
}

void TVellTreeNode::PassShownChange(bool wasShown, int32_t wasWeight)
{
    if (Parent() != nullptr) Parent()->TakeChildChange(wasShown, wasWeight, IsShown(), ShownWeight());
}

void TVellTreeNode::RefreshExclusion()
{
    if (IsRoot() || FShownChildCount > 0) return;
    const int32_t count = Tree()->PassesFilter(*this) ? 0 : -1;
    if (count == FShownChildCount) return;
    Tree()->ResetVisible();
    const bool wasShown = IsShown();
    const int32_t wasWeight = ShownWeight();
    FShownChildCount = count;
    if (count < 0) SetMarked(false);
    PassShownChange(wasShown, wasWeight);
}

void TVellTreeNode::RecountShownChildren()
{
    Tree()->ResetVisible();
    int32_t shown = 0;
    for (const TVellTreeNode* c : ArrangedChildren())
        if (c->IsShown()) ++shown;
    FShownChildCount = shown;
    if (shown <= 0 && !IsRoot() && !Tree()->PassesFilter(*this)) FShownChildCount = -1;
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
    const int32_t wasWeight = ShownWeight();
    WalkPostOrder(this, [](TVellTreeNode* n) { n->RecountShownChildren(); });
    WalkPostOrder(this, [](TVellTreeNode* n) { n->RecountShownDescendants(); });
    WalkPostOrder(this, [](TVellTreeNode* n) { n->RecountMarked(); });
    PassShownChange(wasShown, wasWeight);
}
