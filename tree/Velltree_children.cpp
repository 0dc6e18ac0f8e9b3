// The three child orders of a node (by id, arranged, data order), aggregated data and moves.
// Every change of an order goes through the helpers below, which keep each child's cached
// position in step with it and the id and data orders shared with the arranged one while they
// are equal to it.
#include <algorithm>
#include <bit>

#include "tree/Velltree.h"
#include "tree/Velltree_walk.h"

using detail::TWalkChildren;
using detail::WalkSubtree;

namespace {
constexpr uint32_t kFirstKidSlots = 3;
}  // namespace

// --- the three orders -------------------------------------------------------------------------

TVellTreeNodeSpan TVellTreeNode::OrderedChildren(bool arranged) const
{
    const TOtherOrders& orders = Orders();
    return arranged || !orders.HasData ? ArraySpan(orders.Kids, *Tree()) : OrderSpan(orders.Data);
}

int32_t TVellTreeNode::ArrangedPosOf(const TVellTreeNode* child) const
{
    const TVellTreeNodeSpan kids = ArrangedChildren();
    const auto count = static_cast<int32_t>(kids.size());
    const int32_t hint = child->FArrangedPos;
    if (hint >= 0 && hint < count && kids[static_cast<size_t>(hint)] == child) return hint;
    const int32_t id = child->FId;
    for (int32_t i = 0; i < count; ++i)
        if (kids[static_cast<size_t>(i)]->FId == id) return i;
    return -1;
}

int32_t TVellTreeNode::DataPosOf(const TVellTreeNode* child) const
{
    if (!HasOwnDataOrder()) return ArrangedPosOf(child);
    const TOtherOrders& orders = Orders();
    const std::vector<uint32_t>& data = orders.Data;
    const int32_t count = static_cast<int32_t>(data.size());
    const uint32_t ref = RefOf(child);
    const int32_t arranged = ArrangedPosOf(child);
    const int32_t hint = arranged >= 0 ? orders.DataPos[static_cast<size_t>(arranged)] : -1;
    if (hint >= 0 && hint < count && data[static_cast<size_t>(hint)] == ref) return hint;
    for (int32_t i = 0; i < count; ++i)
        if (data[static_cast<size_t>(i)] == ref) return i;
    return -1;
}

void TVellTreeNode::RenumberArranged(int32_t from)
{
    const TVellTreeNodeSpan kids = ArrangedChildren();
    for (size_t i = static_cast<size_t>(std::max(from, 0)); i < kids.size(); ++i) kids[i]->FArrangedPos = static_cast<int32_t>(i);
}

void TVellTreeNode::RenumberData(int32_t from)
{
    if (!HasOwnDataOrder()) return;
    // Every child of the data order is in the arranged one, at its FArrangedPos.
    TOtherOrders& orders = Orders();
    const std::vector<uint32_t>& data = orders.Data;
    std::vector<int32_t>& positions = orders.DataPos;
    for (size_t i = static_cast<size_t>(std::max(from, 0)); i < data.size(); ++i) {
        const int32_t arranged = NodeOfRef(data[i])->FArrangedPos;
        if (arranged >= 0 && static_cast<size_t>(arranged) < positions.size()) positions[static_cast<size_t>(arranged)] = static_cast<int32_t>(i);
    }
}

void TVellTreeNode::SeparateOrders(bool byId, bool data)
{
    byId = byId && !HasOwnIdOrder();
    data = data && !HasOwnDataOrder();
    if (!byId && !data) return;
    ChangingChildren();
    if (!FHasOrders) {
        const uint32_t kids = FKids;
        FOrders = Tree()->AddOrders();
        FHasOrders = true;
        Orders().Kids = kids;
    }
    TOtherOrders& orders = Orders();
    const uint32_t count = static_cast<uint32_t>(ChildCount());
    const uint32_t* kids = orders.Kids == 0 ? nullptr : Tree()->FKidArrays.Slots(orders.Kids);
    if (byId) {
        orders.ById.assign(kids, kids + count);
        orders.HasById = true;
    }
    if (data) {
        orders.Data.assign(kids, kids + count);
        orders.DataPos.assign(count, -1);
        orders.HasData = true;
        RenumberData(0);
    }
}

void TVellTreeNode::ShareEqualOrders()
{
    if (!FHasOrders) return;
    ChangingChildren();
    TOtherOrders& orders = Orders();
    const uint32_t count = static_cast<uint32_t>(ChildCount());
    const uint32_t* kids = orders.Kids == 0 ? nullptr : Tree()->FKidArrays.Slots(orders.Kids);
    auto same = [&](const std::vector<uint32_t>& order) { return std::equal(kids, kids + count, order.begin(), order.end()); };
    if (orders.HasById && same(orders.ById)) {
        orders.HasById = false;
        std::vector<uint32_t>().swap(orders.ById);
    }
    if (orders.HasData && same(orders.Data)) {
        orders.HasData = false;
        std::vector<uint32_t>().swap(orders.Data);
        std::vector<int32_t>().swap(orders.DataPos);
    }
    if (!orders.HasById && !orders.HasData) {
        const uint32_t array = orders.Kids;
        Tree()->DropOrders(FOrders);
        FHasOrders = false;
        FKids = array;
    }
}

int32_t TVellTreeNode::IdInsertPos(int32_t id) const
{
    const TVellTreeNodeSpan byId = ChildrenById();
    // Ids handed out ascending come last: the common case needs no bisection.
    if (byId.empty() || byId.back()->FId < id) return static_cast<int32_t>(byId.size());
    const auto at = std::lower_bound(byId.begin(), byId.end(), id,
                                     [](const TVellTreeNode* n, int32_t v) { return n->FId < v; });
    return static_cast<int32_t>(at - byId.begin());
}

int32_t TVellTreeNode::DataInsertPos(const TVellTreeNode* child) const
{
    // Before the first child that child does not sort after.
    const TVellTreeNodeSpan data = DataChildren();
    const TVellTree& tree = *Tree();
    auto after = [&](const TVellTreeNode* n) { return tree.CompareNodeData(*child, *n) > 0; };
    if (data.empty() || after(data.back())) return static_cast<int32_t>(data.size());
    int32_t lo = 0;
    int32_t hi = static_cast<int32_t>(data.size()) - 1;
    while (lo < hi) {
        const int32_t mid = (lo + hi) / 2;
        if (!after(data[static_cast<size_t>(mid)]))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

void TVellTreeNode::InsertArrangedAt(int32_t index, TVellTreeNode* child)
{
    ChangingChildren();
    detail::TSlotArrays& arrays = Tree()->FKidArrays;
    uint32_t kids = KidsRef();
    const uint32_t count = kids == 0 ? 0 : arrays.Count(kids);
    if (kids == 0 || count == arrays.Capacity(kids)) {
        // A first child makes room for three: the array is then placed when the folder gets its
        // first child, so that the arrays lie in the order the folders were made (the order a
        // walk reads them in), and small folders' arrays never move.
        const uint32_t grown = arrays.Allocate(detail::TSlotArrays::ClassFor(std::max(count + 1, kFirstKidSlots)));
        if (kids != 0) {
            std::copy(arrays.Slots(kids), arrays.Slots(kids) + count, arrays.Slots(grown));
            arrays.Release(kids);
        }
        kids = grown;
        SetKidsRef(grown);
    }
    uint32_t* slots = arrays.Slots(kids);
    std::copy_backward(slots + index, slots + count, slots + count + 1);
    slots[index] = RefOf(child);
    arrays.SetCount(kids, count + 1);
    RenumberArranged(index);
    // The child's place in the data order is the caller's to renumber.
    if (HasOwnDataOrder()) Orders().DataPos.insert(Orders().DataPos.begin() + index, -1);
}

void TVellTreeNode::DeleteArrangedAt(int32_t index)
{
    ChangingChildren();
    detail::TSlotArrays& arrays = Tree()->FKidArrays;
    const uint32_t kids = KidsRef();
    const uint32_t count = arrays.Count(kids) - 1;
    uint32_t* slots = arrays.Slots(kids);
    std::copy(slots + index + 1, slots + count + 1, slots + index);
    arrays.SetCount(kids, count);
    if (count == 0) {
        // Leaves have no array.
        arrays.Release(kids);
        SetKidsRef(0);
    }
    RenumberArranged(index);
    if (HasOwnDataOrder()) Orders().DataPos.erase(Orders().DataPos.begin() + index);
}

void TVellTreeNode::InsertChild(int32_t arrangedPos, TVellTreeNode* child)
{
    ChangingChildren();
    const int32_t idPos = IdInsertPos(child->FId);
    const int32_t dataPos = DataInsertPos(child);
    // An order that takes child where the arranged order does stays shared with it.
    SeparateOrders(idPos != arrangedPos, dataPos != arrangedPos);
    InsertArrangedAt(arrangedPos, child);
    if (HasOwnIdOrder()) Orders().ById.insert(Orders().ById.begin() + idPos, RefOf(child));
    if (HasOwnDataOrder()) {
        Orders().Data.insert(Orders().Data.begin() + dataPos, RefOf(child));
        RenumberData(dataPos);
    }
}

void TVellTreeNode::TakeOutChild(TVellTreeNode* child)
{
    ChangingChildren();
    if (HasOwnIdOrder()) {
        std::vector<uint32_t>& byId = Orders().ById;
        const int32_t j = ChildIndexById(child->FId);
        if (j >= 0) byId.erase(byId.begin() + j);
    }
    if (HasOwnDataOrder()) {
        const int32_t pos = DataPosOf(child);
        if (pos >= 0) {
            Orders().Data.erase(Orders().Data.begin() + pos);
            RenumberData(pos);
        }
    }
    const int32_t pos = ArrangedPosOf(child);
    if (pos >= 0) DeleteArrangedAt(pos);
    ShareEqualOrders();
}

void TVellTreeNode::TakeArranged(const std::vector<TVellTreeNode*>& order)
{
    const TVellTreeNodeSpan arranged = ArrangedChildren();
    if (std::equal(arranged.begin(), arranged.end(), order.begin(), order.end())) return;
    SeparateOrders(true, true);
    while (ChildCount() > 0) DeleteArrangedAt(ChildCount() - 1);
    for (TVellTreeNode* child : order) InsertArrangedAt(ChildCount(), child);
    RenumberData(0);
    ShareEqualOrders();
}

int32_t TVellTreeNode::ChildIndexById(int32_t id) const
{
    const TVellTreeNodeSpan byId = ChildrenById();
    const auto at = std::lower_bound(byId.begin(), byId.end(), id,
                                     [](const TVellTreeNode* n, int32_t v) { return n->FId < v; });
    return at != byId.end() && (*at)->FId == id ? static_cast<int32_t>(at - byId.begin()) : -1;
}

int32_t TVellTreeNode::ArrangedIndexOf(const TVellTreeNode* node, const TVellTreeNode* child)
{
    return node->ArrangedPosOf(child);
}

// --- children -------------------------------------------------------------------------------

void TVellTreeNode::ResortDataKey(TVellTreeNode* child)
{
    // Taking the child out and sorting it in again; this runs for every ancestor on every change.
    const int32_t pos = DataPosOf(child);
    if (pos < 0) return;
    const TVellTreeNodeSpan data = DataChildren();
    const TVellTree& tree = *Tree();
    // Where sorting it in again would put it: right after the last child that sorts before it.
    // When that is where it is, nothing moves.
    const auto last = static_cast<int32_t>(data.size()) - 1;
    if ((pos == 0 || tree.CompareNodeData(*child, *data[static_cast<size_t>(pos - 1)]) > 0) &&
        (pos == last || tree.CompareNodeData(*child, *data[static_cast<size_t>(pos + 1)]) <= 0))
        return;
    ChangingChildren();
    SeparateOrders(false, true);
    std::vector<uint32_t>& own = Orders().Data;
    own.erase(own.begin() + pos);
    const int32_t index = DataInsertPos(child);
    own.insert(own.begin() + index, RefOf(child));
    RenumberData(std::min(pos, index));
    ShareEqualOrders();
}

void TVellTreeNode::AddChild(TVellTreeNode* child)
{
    LinkChild(ChildCount(), child);  // a new child comes last in the arranged order
    ChildrenChanged();
}

void TVellTreeNode::LinkChild(int32_t arrangedPos, TVellTreeNode* child)
{
    InsertChild(arrangedPos, child);
    // The child was counted nowhere: all it shows and all its marks come in with it.
    TakeChildChange(false, 0, child->IsShown(), child->ShownWeight());
    if (const int32_t marks = (child->FMarked ? 1 : 0) + child->FMarkedCount; marks != 0) {
        FMarkedCount += marks;
        AddToAncestors(&TVellTreeNode::FMarkedCount, marks);
    }
}

void TVellTreeNode::UnlinkChild(TVellTreeNode* child)
{
    // The child leaves with its whole subtree: the ancestors lose its shown nodes and its
    // marks, not the child's alone.
    TakeChildChange(child->IsShown(), child->ShownWeight(), false, 0);
    if (const int32_t marks = (child->FMarked ? 1 : 0) + child->FMarkedCount; marks != 0) {
        FMarkedCount -= marks;
        AddToAncestors(&TVellTreeNode::FMarkedCount, -marks);
    }
    TakeOutChild(child);
}

void TVellTreeNode::ChildrenChanged()
{
    // An item that lost its last child must not keep stale sums.
    if (!HasChildren()) FItem->ResetData();
    if (Tree()->Manager().Updating()) {
        DeferSums();
    } else {
        RecalcUp(this, 0);
        ResortInParent();
    }
    // Its data changed: its filter may answer otherwise now.
    RefreshExclusion();
}

void TVellTreeNode::AddChildOnBuild(TVellTreeNode* child)
{
    // Built from the items in id order, the arranged order is the id order.
    const int32_t idPos = IdInsertPos(child->FId);
    const TVellTreeNodeSpan byId = ChildrenById();
    if (static_cast<size_t>(idPos) < byId.size() && byId[static_cast<size_t>(idPos)]->FId == child->FId) return;
    InsertChild(HasOwnIdOrder() ? ChildCount() : idPos, child);
}

void TVellTreeNode::RemoveChild(TVellTreeNode* child)
{
    UnlinkChild(child);
    // An item that loses its last child must not keep stale sums.
    FItem->ResetData();
    RecalcUp(this, 0);
    RefreshExclusion();
    ResortInParent();
}

void TVellTreeNode::SetParentNode(TVellTreeNode* node, TVellTreeNode* newParent)
{
    node->FItem->SetParentId(newParent != nullptr ? newParent->FItem->GetId() : 0);
    node->SetParentLink(newParent);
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
    Tree()->ResetVisible();
    SumSubtree();
    if (Parent() != nullptr) RecalcUp(Parent(), 0);
}

void TVellTreeNode::RecalcUp(TVellTreeNode* node, int32_t depth)
{
    // The node and at most 100 ancestors; a longer chain can only be a cycle or a tree too deep
    // to sum this way.
    for (TVellTreeNode* n = node; n != nullptr; n = n->Parent(), ++depth) {
        if (depth > 100) throw ETVellTreeError(2);
        n->SumChildren();
    }
}

void TVellTreeNode::CheckRecalcDepth(const TVellTreeNode* node)
{
    int32_t depth = 0;
    for (const TVellTreeNode* n = node; n != nullptr; n = n->Parent(), ++depth)
        if (depth > 100) throw ETVellTreeError(2);
}

void TVellTreeNode::SumChildren()
{
    Tree()->ResetVisible();
    if (!HasChildren()) return;
    FItem->ResetData();
    for (const TVellTreeNode* child : ChildrenInOrder(Tree()->UseArrangedOrder())) FItem->SumData(*child->FItem);
}

void TVellTreeNode::DeferSums()
{
    const int64_t limit = Tree()->NodeCount();
    int64_t steps = 0;
    for (TVellTreeNode* n = this; !n->FSumsDeferred; n = n->Parent()) {
        if (++steps > limit) throw ETVellTreeError(2);
        n->FSumsDeferred = true;
        if (n->Parent() == nullptr) {
            Tree()->FDeferredTops.push_back(n->FId);
            return;
        }
    }
}

void TVellTreeNode::ResortDataChildren()
{
    // Stable, so that children CompareData holds equal keep their order; a sorted order stays
    // as it is.
    const TVellTreeNodeSpan data = DataChildren();
    const TVellTree& tree = *Tree();
    auto before = [&tree](const TVellTreeNode* a, const TVellTreeNode* b) { return tree.CompareNodeData(*a, *b) < 0; };
    bool sorted = true;
    for (size_t i = 1; i < data.size() && sorted; ++i) sorted = !before(data[i], data[i - 1]);
    if (sorted) return;
    ChangingChildren();
    SeparateOrders(false, true);
    std::stable_sort(Orders().Data.begin(), Orders().Data.end(),
                     [&](uint32_t a, uint32_t b) { return before(NodeOfRef(a), NodeOfRef(b)); });
    RenumberData(0);
    ShareEqualOrders();
}

void TVellTreeNode::ResortInParent()
{
    const int64_t limit = Tree()->NodeCount();
    int64_t steps = 0;
    for (TVellTreeNode* n = this; n->Parent() != nullptr; n = n->Parent()) {
        if (++steps > limit) throw ETVellTreeError(2);
        n->Parent()->ResortDataKey(n);
    }
    Tree()->ResetVisible();
}

void TVellTreeNode::ReplaceItemData(const TVellTreeItem& data)
{
    const bool deferred = Tree()->Manager().Updating();
    if (!deferred) CheckRecalcDepth(this);
    // A leaf's change as a difference, when every ancestor can take it: the other trees share
    // the items, so there the item is already data and the difference is nothing.
    bool byDifference = !deferred && !HasChildren();
    for (const TVellTreeNode* n = Parent(); n != nullptr && byDifference; n = n->Parent())
        byDifference = n->FItem->CanSubtractData();
    if (byDifference) {
        for (TVellTreeNode* n = Parent(); n != nullptr; n = n->Parent()) {
            n->FItem->SubtractData(*FItem);
            n->FItem->SumData(data);
        }
    }
    // A change of data never moves a node to another parent.
    const int32_t oldParent = FItem->GetParentId();
    data.Copy(*FItem);
    FItem->SetParentId(oldParent);
    if (deferred)
        DeferSums();
    else if (!byDifference)
        RecalcUp(this, 0);
    // A leaf's shown state changes only with its filter's verdict, and only then its rows: in
    // a bulk update, where nothing moves before EndUpdate, the visible list of a tree whose
    // leaves change one by one is then filled once, not once per change.
    if (HasChildren())
        UpdateShownState();
    else
        RefreshExclusion();
    if (!deferred) ResortInParent();  // resets the visible list
}

// --- moves ----------------------------------------------------------------------------------

void TVellTreeNode::MoveNode(TVellTreeNode* node, TVellTreeNode* target)
{
    if (node == nullptr || target == nullptr) return;
    const int32_t parentId = node->FItem->GetParentId();
    if (target->FItem->GetId() == parentId) {
        // Onto its parent: first child. Only a linked child of target has a key to move.
        if (node->Parent() != target) return;
        target->SeparateOrders(true, true);
        const int32_t pos = target->ArrangedPosOf(node);
        if (pos >= 0) target->DeleteArrangedAt(pos);
        target->InsertArrangedAt(0, node);
        target->RenumberData(0);
        target->ShareEqualOrders();
    } else if (target->FItem->GetParentId() == parentId) {
        // Onto a sibling: right after it.
        TVellTreeNode* parent = node->Tree()->FindNode(parentId);
        if (parent == nullptr || node->Parent() != parent || target->Parent() != parent) return;
        parent->SeparateOrders(true, true);
        const int32_t pos = parent->ArrangedPosOf(node);
        if (pos >= 0) parent->DeleteArrangedAt(pos);
        const int32_t k = ArrangedIndexOf(parent, target);
        parent->InsertArrangedAt(std::min(k + 1, parent->ChildCount()), node);
        parent->RenumberData(0);
        parent->ShareEqualOrders();
    } else {
        return;
    }
    node->Tree()->ResetVisible();
}
