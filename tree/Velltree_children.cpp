// The three child lists of a node (by id, arranged, data order), aggregated data and moves.
// Every change of the arranged or data list goes through the helpers below, which keep each
// child's cached key position in step with the list.
#include <algorithm>

#include "tree/Velltree.h"
#include "tree/Velltree_walk.h"

using detail::TWalkChildren;
using detail::WalkSubtree;

namespace {
TVellTreeNode* ArrangedNode(const TSortList& keys, int32_t i)
{
    return static_cast<TVellTreeNodeName*>(keys.Items(i))->Node;
}

TVellTreeNode* DataNode(const TSortList& keys, int32_t i)
{
    return static_cast<TVellTreeNodeData*>(keys.Items(i))->Node;
}
}  // namespace

// --- key positions ------------------------------------------------------------------------

TVellTreeNode::TChildLists& TVellTreeNode::OwnKids()
{
    if (FChildren == nullptr) FChildren = FTree->FListArena.Make();
    return *FChildren;
}

const TVellTreeNode::TChildLists& TVellTreeNode::NoChildren()
{
    static const TChildLists none;
    return none;
}

int32_t TVellTreeNode::ArrangedPosOf(const TVellTreeNode* child) const
{
    const int32_t hint = child->FArrangedPos;
    if (hint >= 0 && hint < Kids().Arranged.Count() && ArrangedNode(Kids().Arranged, hint) == child) return hint;
    const int32_t id = child->FId;
    for (int32_t i = 0; i < Kids().Arranged.Count(); ++i)
        if (ArrangedNode(Kids().Arranged, i)->FId == id) return i;
    return -1;
}

int32_t TVellTreeNode::DataPosOf(const TVellTreeNode* child) const
{
    const int32_t hint = child->FDataPos;
    if (hint >= 0 && hint < Kids().Data.Count() && DataNode(Kids().Data, hint) == child) return hint;
    const int32_t id = child->FId;
    for (int32_t i = 0; i < Kids().Data.Count(); ++i)
        if (DataNode(Kids().Data, i)->FId == id) return i;
    return -1;
}

void TVellTreeNode::RenumberArranged(int32_t from)
{
    for (int32_t i = std::max(from, 0); i < Kids().Arranged.Count(); ++i)
        ArrangedNode(Kids().Arranged, i)->FArrangedPos = i;
}

void TVellTreeNode::RenumberData(int32_t from)
{
    for (int32_t i = std::max(from, 0); i < Kids().Data.Count(); ++i) DataNode(Kids().Data, i)->FDataPos = i;
}

void TVellTreeNode::InsertArrangedKey(int32_t index, TVellTreeNode* child)
{
    OwnKids().Arranged.Insert(index, &child->FNameKey);
    RenumberArranged(index);
}

void TVellTreeNode::DeleteArrangedKey(int32_t index)
{
    OwnKids().Arranged.Delete(index);
    RenumberArranged(index);
}

void TVellTreeNode::ReserveChildren()
{
    constexpr int32_t kFirstCapacity = 4;
    if (Kids().ById.Capacity() > 0) return;
    OwnKids().ById.SetCapacity(kFirstCapacity);
    OwnKids().Arranged.SetCapacity(kFirstCapacity);
    OwnKids().Data.SetCapacity(kFirstCapacity);
}

void TVellTreeNode::TakeArranged(TSortList& keys)
{
    // Usually a permutation of the current keys: overwritten in place, without reallocating.
    if (keys.Count() != Kids().Arranged.Count()) {
        OwnKids().Arranged.Clear();
        OwnKids().Arranged.SetCount(keys.Count());
    }
    for (int32_t i = 0; i < keys.Count(); ++i) OwnKids().Arranged.Put(i, keys.Get(i));
    keys.Clear();
    RenumberArranged(0);
}

int32_t TVellTreeNode::ChildIndexById(int32_t id) const
{
    return detail::IndexOfNodeId(Kids().ById, id);
}

int32_t TVellTreeNode::ArrangedIndexOf(const TVellTreeNode* node, const TVellTreeNode* child)
{
    return node->ArrangedPosOf(child);
}

// --- children -------------------------------------------------------------------------------

void TVellTreeNode::AddDataKey(TVellTreeNode* child)
{
    RenumberData(OwnKids().Data.AddSorted(&child->FDataKey));
}

void TVellTreeNode::RemoveDataKey(TVellTreeNode* child)
{
    const int32_t pos = DataPosOf(child);
    if (pos < 0) return;
    OwnKids().Data.Delete(pos);
    RenumberData(pos);
}

void TVellTreeNode::ResortDataKey(TVellTreeNode* child)
{
    // Taking the key out and sorting it in again; this runs for every ancestor on every change.
    const int32_t pos = DataPosOf(child);
    if (pos < 0) {
        AddDataKey(child);
        return;
    }
    TSortableObject* key = Kids().Data.Items(pos);
    // Where sorting it in again would put it: right after the last key that sorts before it.
    // When that is where it is, nothing moves.
    const int32_t last = Kids().Data.Count() - 1;
    if ((pos == 0 || key->Compare(*Kids().Data.Items(pos - 1)) > 0) &&
        (pos == last || key->Compare(*Kids().Data.Items(pos + 1)) <= 0))
        return;
    OwnKids().Data.Delete(pos);
    int32_t index;
    Kids().Data.Find(*key, index);
    OwnKids().Data.Insert(index, key);
    RenumberData(std::min(pos, index));
}

void TVellTreeNode::AddChild(TVellTreeNode* child)
{
    ReserveChildren();
    OwnKids().ById.AddSorted(child);
    InsertArrangedKey(Kids().Arranged.Count(), child);  // a new child comes last
    AddDataKey(child);
    if (FTree->Manager().Updating()) {
        DeferSums();
    } else {
        RecalcUp(this, 0);
        ResortInParent();
    }
    if (child->IsShown()) {
        IncShownChildren();
        FShownDescendantCount += 1;
        AddToAncestors(&TVellTreeNode::FShownDescendantCount, 1);
    }
    if (child->FMarked || child->HasMarked()) {
        FMarkedCount += 1;
        AddToAncestors(&TVellTreeNode::FMarkedCount, 1);
    }
}

void TVellTreeNode::AddChildOnBuild(TVellTreeNode* child)
{
    ReserveChildren();
    OwnKids().ById.AddSorted(child);
    const int32_t index = OwnKids().Arranged.AddUnique(&child->FNameKey);
    if (index >= 0) RenumberArranged(index);
    AddDataKey(child);
}

void TVellTreeNode::RemoveChild(TVellTreeNode* child)
{
    // The child leaves with its whole subtree: the ancestors lose its shown nodes and its
    // marks, not the child's alone.
    if (child->IsShown()) {
        DecShownChildren();
        const int32_t shown = 1 + child->FShownDescendantCount;
        FShownDescendantCount -= shown;
        AddToAncestors(&TVellTreeNode::FShownDescendantCount, -shown);
    }
    if (const int32_t marks = (child->FMarked ? 1 : 0) + child->FMarkedCount; marks != 0) {
        FMarkedCount -= marks;
        AddToAncestors(&TVellTreeNode::FMarkedCount, -marks);
    }
    int32_t index;
    if (OwnKids().ById.Find(*child, index)) OwnKids().ById.Delete(index);
    const int32_t pos = ArrangedPosOf(child);
    if (pos >= 0) DeleteArrangedKey(pos);
    RemoveDataKey(child);
    // An item that loses its last child must not keep stale sums.
    FItem->ResetData();
    RecalcUp(this, 0);
    UpdateShownState();
    ResortInParent();
}

void TVellTreeNode::SetParentNode(TVellTreeNode* node, TVellTreeNode* newParent)
{
    node->FItem->SetParentId(newParent != nullptr ? newParent->FItem->GetId() : 0);
    node->FParent = newParent;
}

// --- aggregated data --------------------------------------------------------------------------

void TVellTreeNode::SumSubtree()
{
    WalkSubtree(
        this, TWalkChildren::All,
        [](TVellTreeNode* n) {
            if (n->HasChildren()) n->FItem->ResetData();
            return true;
        },
        [](TVellTreeNode* n, TVellTreeNode* parent) {
            if (parent != nullptr) parent->FItem->SumData(*n->FItem);
        });
}

void TVellTreeNode::RecalcData()
{
    FTree->ResetVisible();
    SumSubtree();
    if (FParent != nullptr) RecalcUp(FParent, 0);
}

void TVellTreeNode::RecalcUp(TVellTreeNode* node, int32_t depth)
{
    // The node and at most 100 ancestors; a longer chain can only be a cycle or a tree too deep
    // to sum this way.
    for (TVellTreeNode* n = node; n != nullptr; n = n->FParent, ++depth) {
        if (depth > 100) throw ETVellTreeError(2);
        n->SumChildren();
    }
}

void TVellTreeNode::CheckRecalcDepth(const TVellTreeNode* node)
{
    int32_t depth = 0;
    for (const TVellTreeNode* n = node; n != nullptr; n = n->FParent, ++depth)
        if (depth > 100) throw ETVellTreeError(2);
}

void TVellTreeNode::SumChildren()
{
    FTree->ResetVisible();
    if (!HasChildren()) return;
    FItem->ResetData();
    const bool arranged = FTree->UseArrangedOrder();
    const TSortList& keys = arranged ? Kids().Arranged : Kids().Data;
    void* const* list = keys.List();
    for (int32_t i = 0; i < keys.Count(); ++i) {
        const TVellTreeNode* child = arranged ? static_cast<TVellTreeNodeName*>(list[i])->Node
                                              : static_cast<TVellTreeNodeData*>(list[i])->Node;
        FItem->SumData(*child->FItem);
    }
}

void TVellTreeNode::DeferSums()
{
    const int64_t limit = FTree->NodeCount();
    int64_t steps = 0;
    for (TVellTreeNode* n = this; !n->FSumsDeferred; n = n->FParent) {
        if (++steps > limit) throw ETVellTreeError(2);
        n->FSumsDeferred = true;
        if (n->FParent == nullptr) {
            FTree->FDeferredTops.push_back(n->FId);
            return;
        }
    }
}

void TVellTreeNode::ResortDataChildren()
{
    // Stable, so that keys CompareData holds equal keep their order; a sorted list stays as it is.
    void* const* keys = Kids().Data.List();
    const int32_t count = Kids().Data.Count();
    auto before = [](void* a, void* b) {
        return static_cast<TSortableObject*>(a)->Compare(*static_cast<TSortableObject*>(b)) < 0;
    };
    bool sorted = true;
    for (int32_t i = 1; i < count && sorted; ++i) sorted = !before(keys[i], keys[i - 1]);
    if (sorted) return;
    std::vector<void*> order(keys, keys + count);
    std::stable_sort(order.begin(), order.end(), before);
    for (int32_t i = 0; i < count; ++i) OwnKids().Data.Put(i, order[size_t(i)]);
    RenumberData(0);
}

void TVellTreeNode::ResortInParent()
{
    const int64_t limit = FTree->NodeCount();
    int64_t steps = 0;
    for (TVellTreeNode* n = this; n->FParent != nullptr; n = n->FParent) {
        if (++steps > limit) throw ETVellTreeError(2);
        n->FParent->ResortDataKey(n);
    }
    FTree->ResetVisible();
}

void TVellTreeNode::ReplaceItemData(const TVellTreeItem& data)
{
    CheckRecalcDepth(this);
    // A change of data never moves a node to another parent.
    const int32_t oldParent = FItem->GetParentId();
    data.Copy(*FItem);
    FItem->SetParentId(oldParent);
    RecalcUp(this, 0);
    UpdateShownState();
    ResortInParent();
    FTree->ResetVisible();
}

// --- moves ----------------------------------------------------------------------------------

void TVellTreeNode::MoveNode(TVellTreeNode* node, TVellTreeNode* target)
{
    if (node == nullptr || target == nullptr) return;
    const int32_t parentId = node->FItem->GetParentId();
    if (target->FItem->GetId() == parentId) {
        // Onto its parent: first child. Only a linked child of target has a key to move.
        if (node->FParent != target) return;
        const int32_t pos = target->ArrangedPosOf(node);
        if (pos >= 0) target->DeleteArrangedKey(pos);
        target->InsertArrangedKey(0, node);
    } else if (target->FItem->GetParentId() == parentId) {
        // Onto a sibling: right after it.
        TVellTreeNode* parent = node->FTree->FindNode(parentId);
        if (parent == nullptr || node->FParent != parent || target->FParent != parent) return;
        const int32_t pos = parent->ArrangedPosOf(node);
        if (pos >= 0) parent->DeleteArrangedKey(pos);
        const int32_t k = ArrangedIndexOf(parent, target);
        parent->InsertArrangedKey(std::min(k + 1, parent->Kids().Arranged.Count()), node);
    } else {
        return;
    }
    node->FTree->ResetVisible();
}
