// The tree: construction and building, the visible list, and the nodes' arrival, removal and
// change as the manager reports them.
//
// The visible list is a cache of the visible order. Every change that can alter it calls
// ResetVisible, which only marks it stale; VisibleCount, VisibleNode and VisibleIndex refill it
// on demand with one walk. Each fill records every visible node's position, so VisibleIndex
// and MarkRange are answered from the list without walking the tree again. Opening or closing
// a listed node is the exception: the list keeps it as one pending splice, so a click on a sign
// in a big open tree moves part of the list instead of walking the whole tree.
#include <algorithm>
#include <memory>
#include <vector>

#include "tree/Velltree.h"
#include "tree/Velltree_walk.h"

using detail::TWalkChildren;
using detail::WalkPreOrder;

TVellTree::TVellTree(TVellTreeManager& manager) : FManager(&manager)
{
    try {
        Construct();
    } catch (...) {
        FManager->UnregisterTree(this);
        ClearNodes();
        throw;
    }
}

TVellTree::TVellTree(TVellTreeManager& manager, TDeferBuild) : FManager(&manager) {}

void TVellTree::Construct()
{
    ClearNodes();
    FManager->RegisterTree(this);
    Rebuild();
    FUseArrangedOrder = false;
}

TVellTree::~TVellTree()
{
    // A view may remove itself while it is told.
    while (!FViews.empty()) {
        TVellTreeView* view = FViews.back();
        FViews.pop_back();
        view->TreeDestroying(this);
    }
    FManager->UnregisterTree(this);
    ClearNodes();
}

void TVellTree::SetUseArrangedOrder(bool value)
{
    FUseArrangedOrder = value;
    ResetVisible();
}

int32_t TVellTree::AddItem(TVellTreeItem* item)
{
    return FManager->AddItem(item);
}

// --- building ---------------------------------------------------------------------------------

void TVellTree::Rebuild()
{
    if (FManager->ItemCount() > 0) BuildNodes();
}

void TVellTree::BuildNodes()
{
    ClearNodes();
    const int32_t count = FManager->ItemCount();
    for (int32_t i = 0; i < count; ++i) {
        TVellTreeNode* node = FArena.Make(this, FManager->ItemAt(i));
        FNodes.Insert(node->FId, KeyOf(node));
    }
    // Here already, so that a failing link step leaves no stale entries behind.
    ResetVisible();
    // In id order; ids handed out depth-first (a generator, a directory scan) put the parent
    // next to the node linked before, as for AddNode.
    TVellTreeNode* previous = nullptr;
    FNodes.ForEach([this, &previous](uint32_t key) {
        TVellTreeNode* node = NodeOfKey(key);
        if (node->IsRoot()) return;
        const int32_t parentId = node->FItem->GetParentId();
        if (parentId == node->FId) throw ETVellTreeError(2);
        TVellTreeNode* parent = NearbyNode(previous, parentId);
        if (parent == nullptr) parent = FindNode(parentId);
        node->SetParentLink(parent);
        previous = node;
        if (parent != nullptr) parent->AddChildOnBuild(node);
    });
    ResetVisible();
    // The sums of RecalcAll, and the data order once they are known: the children went into it
    // before the sums they may be compared by. A node is finished after all its children.
    if (TVellTreeNode* root = RootNode()) {
        detail::WalkSubtree(
            root, TWalkChildren::All,
            [](TVellTreeNode* n) {
                if (n->HasChildren()) n->FItem->ResetData();
                return true;
            },
            [](TVellTreeNode* n, TVellTreeNode* parent) {
                n->ResortDataChildren();
                if (parent != nullptr) parent->FItem->SumData(*n->FItem);
            });
    }
    UpdateShownAll();
}

void TVellTree::ClearNodes()
{
    ++FStructureStamp;
    FLastAdded = nullptr;
    FNodes.ForEach([this](uint32_t key) { NodeOfKey(key)->~TVellTreeNode(); });
    FNodes.Clear();
    FArena.Clear();
    FKidArrays.Clear();
    FOtherOrders.clear();
    FFreeOrders.clear();
    ResetVisible();
}

uint32_t TVellTree::AddOrders()
{
    auto orders = std::make_unique<TVellTreeNode::TOtherOrders>();
    if (FFreeOrders.empty()) {
        // Room for every entry in the free list, so that DropOrders (from a node's
        // destructor) never allocates.
        FFreeOrders.reserve(FOtherOrders.size() + 1);
        FOtherOrders.push_back(std::move(orders));
        return static_cast<uint32_t>(FOtherOrders.size() - 1);
    }
    const uint32_t index = FFreeOrders.back();
    FFreeOrders.pop_back();
    FOtherOrders[index] = std::move(orders);
    return index;
}

void TVellTree::DropOrders(uint32_t index)
{
    FOtherOrders[index].reset();
    FFreeOrders.push_back(index);
}

void TVellTree::ResetVisible()
{
    ++FListStamp;
    FVisibleFilled = false;
    FPendingToggle = nullptr;
    FVisibleEntries = NodeCount();
}

bool TVellTree::FindNodeIndex(int32_t id, int32_t& index) const
{
    return FNodes.IndexOf(id, index);
}

TVellTreeNode* TVellTree::NearbyNode(TVellTreeNode* near, int32_t id)
{
    int32_t steps = 0;
    for (TVellTreeNode* n = near; n != nullptr && steps < 16; n = n->Parent(), ++steps)
        if (n->FId == id) return n;
    return nullptr;
}

TVellTreeNode* TVellTree::FindNode(int32_t id) const
{
    return NodeOfKey(FNodes.Find(id));
}

int32_t TVellTree::IndexOfNode(const TVellTreeNode* node) const
{
    int32_t index;
    return node != nullptr && FindNodeIndex(node->FItem->GetId(), index) ? index : -1;
}

// --- the visible list -----------------------------------------------------------------------

namespace {
// The visible nodes of a visible start's subtree in visible order, start itself included when
// withStart. The walk of WalkPreOrder over the shown children, each level keeping where it is
// in its child array: the walk changes nothing, so nothing is looked up twice.
template <class Add>
void CollectVisible(TVellTreeNode* start, bool withStart, Add&& add)
{
    if (withStart) add(start);
    if (!start->Opened() || !start->HasShownChildren()) return;
    const bool arranged = start->CurrentOrderIsArranged();
    const TVellTree& tree = *start->Tree();
    const int64_t limit = tree.NodeCount();
    int64_t visited = 1;
    detail::WalkChildSpans(
        start, [&tree, arranged](const TVellTreeNode* n) { return n->ChildrenInOrder(arranged, tree); },
        [&](TVellTreeNode* n) {
            if (!n->IsShown()) return false;
            if (++visited > limit) throw ETVellTreeError(2);
            add(n);
            return n->Opened() && n->HasShownChildren();
        });
}
}  // namespace

void TVellTree::FillVisible()
{
    ++FListStamp;
    FVisibleFilled = false;
    FPendingToggle = nullptr;
    FVisibleEntries = NodeCount();
    FVisible.clear();
    FVisible.reserve(static_cast<size_t>(NodeCount()));
    TVellTreeNode* root = RootNode();
    if (root != nullptr && root->IsShown()) {
        CollectVisible(root, true, [this](TVellTreeNode* n) {
            n->FVisiblePos = static_cast<int32_t>(FVisible.size());
            FVisible.push_back(FArena.Ref(n));
        });
    }
    FVisibleFilled = true;
}

bool TVellTree::InVisibleList(const TVellTreeNode* node) const
{
    const int32_t pos = node->FVisiblePos;
    return pos >= 0 && pos < static_cast<int32_t>(FVisible.size()) && FVisible[static_cast<size_t>(pos)] == FArena.Ref(node);
}

void TVellTree::NodeToggling(TVellTreeNode* node, bool opening)
{
    if (FVisibleFilled && !InVisibleList(node)) return;  // a node nobody sees: nothing shows it
    if (!FVisibleFilled) {
        ResetVisible();
        return;
    }
    int32_t removed = -1;
    if (!opening) {
        // What a closing takes out runs up to the next listed node after its subtree.
        const int32_t k = IndexOfNode(node);
        const int32_t after = k >= 0 ? NextAfterSubtree(k) : -1;
        const TVellTreeNode* next = after >= 0 ? NodeAt(after) : nullptr;
        if (next != nullptr && !InVisibleList(next)) {
            ResetVisible();
            return;
        }
        const int32_t end = next != nullptr ? next->FVisiblePos : static_cast<int32_t>(FVisible.size());
        removed = end - node->FVisiblePos - 1;
    }
    ResetVisible();
    FPendingToggle = node;
    FPendingRemoved = removed;
}

int32_t TVellTree::ListedSubtreeEnd(const TVellTreeNode* node) const
{
    if (!node->Opened()) return node->FVisiblePos + 1;
    const int32_t k = IndexOfNode(node);
    const int32_t after = k >= 0 ? NextAfterSubtree(k) : -1;
    const TVellTreeNode* next = after >= 0 ? NodeAt(after) : nullptr;
    if (next == nullptr) return static_cast<int32_t>(FVisible.size());
    return InVisibleList(next) ? next->FVisiblePos : -1;
}

void TVellTree::OpenSubtreeOf(TVellTreeNode* start)
{
    const int32_t end = FVisibleFilled && InVisibleList(start) ? ListedSubtreeEnd(start) : -1;
    if (end < 0) {
        WalkPreOrder(start, TWalkChildren::All, [](TVellTreeNode* n) {
            n->OpenNode();
            return true;
        });
        return;
    }
    // start is listed, so its ancestors are open and it stays where it is: the nodes of its
    // subtree that end up visible replace its listed descendants. Meanwhile the list counts as
    // stale, so that a handler's lookup refills it; after that (or any reset) the walk no
    // longer lists and the list is refilled as after any other change.
    const auto first = static_cast<size_t>(start->FVisiblePos) + 1;
    const std::vector<uint32_t> tail(FVisible.begin() + end, FVisible.end());
    FVisible.resize(first);
    ResetVisible();
    FVisible.reserve(first + static_cast<size_t>(std::max(start->FShownDescendantCount, 0)) + tail.size());
    const uint64_t stamp = FListStamp;
    if (!OpeningsHeard()) {
        OpenAndListUnheard(start);
        FinishListing(tail);
        return;
    }
    bool listing = true;
    // The topmost node on the way down that is not shown: nothing below it is visible.
    const TVellTreeNode* unshown = nullptr;
    // Opens n, and lists it while the list is still being built.
    auto visit = [&](TVellTreeNode* n) {
        if (!n->FOpened) {
            NodeOpening(n);
            if (FListStamp != stamp) listing = false;
            n->FChildrenToLoad = false;
            if (!listing) NodeToggling(n, true);
            n->FOpened = true;
        }
        if (listing && n != start && unshown == nullptr) {
            if (n->IsShown()) {
                n->FVisiblePos = static_cast<int32_t>(FVisible.size());
                FVisible.push_back(FArena.Ref(n));
            } else {
                unshown = n;
            }
        }
    };
    // The walk of WalkSubtree (children by index in the current order, looked up after the
    // node opened), with each frame keeping its node's child array: a handler that changes
    // children anywhere resets the list or changes the structure stamp, and then every frame
    // looks its array up again.
    struct TFrame {
        TVellTreeNode* Node;
        int32_t Index;
        TVellTreeNodeSpan Kids;
    };
    const bool arranged = start->CurrentOrderIsArranged();
    auto frameOf = [this, arranged](TVellTreeNode* n) { return TFrame{n, -1, n->ChildrenInOrder(arranged, *this)}; };
    try {
        std::vector<TFrame> stack;
        uint64_t seen = FStructureStamp + FListStamp;
        int64_t visited = 1;
        visit(start);
        if (start->ChildCount() > 0) stack.push_back(frameOf(start));
        while (!stack.empty()) {
            TFrame& top = stack.back();
            if (++top.Index >= static_cast<int32_t>(top.Kids.size())) {
                if (top.Node == unshown) unshown = nullptr;
                stack.pop_back();
                continue;
            }
            TVellTreeNode* child = top.Kids[static_cast<size_t>(top.Index)];
            if (++visited > NodeCount()) throw ETVellTreeError(2);
            visit(child);
            if (FStructureStamp + FListStamp != seen) {
                seen = FStructureStamp + FListStamp;
                for (TFrame& f : stack) f.Kids = f.Node->ChildrenInOrder(arranged, *this);
            }
            if (child->ChildCount() > 0)
                stack.push_back(frameOf(child));
            else if (child == unshown)
                unshown = nullptr;
        }
    } catch (...) {
        ResetVisible();
        throw;
    }
    if (!listing || FListStamp != stamp) return;
    FinishListing(tail);
}

void TVellTree::OpenAndListUnheard(TVellTreeNode* start)
{
    // No handler runs, so nothing else touches the tree or the list meanwhile: the walk of
    // closing, over the child arrays as they lie.
    const bool arranged = start->CurrentOrderIsArranged();
    auto children = [this, arranged](const TVellTreeNode* n) { return n->ChildrenInOrder(arranged, *this); };
    auto open = [](TVellTreeNode* n) {
        if (n->FOpened) return;
        n->FChildrenToLoad = false;
        n->FOpened = true;
    };
    open(start);
    detail::WalkChildSpans(start, children, [&](TVellTreeNode* n) {
        open(n);
        if (n->IsShown()) {
            n->FVisiblePos = static_cast<int32_t>(FVisible.size());
            FVisible.push_back(FArena.Ref(n));
            return true;
        }
        // Nothing below a node that is not shown is visible; it opens all the same.
        detail::WalkChildSpans(n, children, [&](TVellTreeNode* m) {
            open(m);
            return true;
        });
        return false;
    });
}

void TVellTree::FinishListing(const std::vector<uint32_t>& tail)
{
    const size_t from = FVisible.size();
    FVisible.insert(FVisible.end(), tail.begin(), tail.end());
    for (size_t i = from; i < FVisible.size(); ++i) FArena.At(FVisible[i])->FVisiblePos = static_cast<int32_t>(i);
    FVisibleEntries = NodeCount();
    FVisibleFilled = true;
}

void TVellTree::EnsureVisible()
{
    if (FVisibleFilled) return;
    TVellTreeNode* node = FPendingToggle;
    if (node == nullptr) {
        FillVisible();
        return;
    }
    const auto first = static_cast<size_t>(node->FVisiblePos) + 1;
    if (FPendingRemoved < 0) {
        std::vector<uint32_t> shown;
        CollectVisible(node, false, [&](TVellTreeNode* n) { shown.push_back(FArena.Ref(n)); });
        FVisible.insert(FVisible.begin() + static_cast<std::ptrdiff_t>(first), shown.begin(), shown.end());
    } else {
        const auto begin = FVisible.begin() + static_cast<std::ptrdiff_t>(first);
        FVisible.erase(begin, begin + FPendingRemoved);
    }
    for (size_t i = first; i < FVisible.size(); ++i) FArena.At(FVisible[i])->FVisiblePos = static_cast<int32_t>(i);
    FPendingToggle = nullptr;
    FVisibleFilled = true;
}

int32_t TVellTree::VisibleCount()
{
    EnsureVisible();
    return static_cast<int32_t>(FVisible.size());
}

TVellTreeNode* TVellTree::VisibleNode(int32_t index)
{
    if (index < 0 || index >= FVisibleEntries) return nullptr;
    EnsureVisible();
    return index < static_cast<int32_t>(FVisible.size()) ? FArena.At(FVisible[static_cast<size_t>(index)]) : nullptr;
}

int32_t TVellTree::VisibleIndex(const TVellTreeNode* node)
{
    if (node == nullptr) return -1;
    EnsureVisible();
    const TVellTreeNode* own = FindNode(node->FItem->GetId());
    if (own == nullptr) return -1;
    const int32_t pos = own->FVisiblePos;
    if (pos < 0 || pos >= static_cast<int32_t>(FVisible.size()) || FVisible[static_cast<size_t>(pos)] != FArena.Ref(own)) return -1;
    return pos;
}

bool TVellTree::AnyMarked() const
{
    if (NodeCount() == 0) return false;
    const TVellTreeNode* root = RootNode();
    if (root == nullptr) return false;
    return root->Marked() || root->HasMarked();
}

void TVellTree::MarkRange(TVellTreeNode* a, TVellTreeNode* b, bool value)
{
    const int32_t ia = VisibleIndex(a);
    const int32_t ib = VisibleIndex(b);
    if (ia == -1 || ib == -1) return;
    // Marking changes no visibility, so the list stays valid throughout.
    const int32_t first = ib > ia ? ia : ib;
    const int32_t last = ib > ia ? ib : ia;
    for (int32_t i = first; i <= last; ++i) FArena.At(FVisible[static_cast<size_t>(i)])->SetMarked(value);
}

int32_t TVellTree::NextVisibleIndex(int32_t k) const
{
    const TVellTreeNode* n = NodeAt(k);
    if (n->FShownChildCount > 0 && n->FOpened) {
        const int32_t j = n->FirstVisibleChild();
        if (j >= 0) return IndexOfNode(n->ChildAt(j));
    }
    return NextAfterSubtree(k);
}

int32_t TVellTree::NextAfterSubtree(int32_t k) const
{
    const TVellTreeNode* n = NodeAt(k);
    const int64_t limit = NodeCount();
    for (int64_t steps = 0; steps <= limit; ++steps) {
        const TVellTreeNode* p = n->Parent();
        if (p == nullptr) return -1;
        const int32_t j = p->NextVisibleSibling(p->PositionOfChild(n));
        if (j != -1) return IndexOfNode(p->ChildAt(j));
        if (p->IsRoot()) return -1;
        n = p;
    }
    throw ETVellTreeError(2);
}

// --- changes from the manager -----------------------------------------------------------------

void TVellTree::AddNode(TVellTreeItem* item)
{
    if (NodeCount() >= MaxTreeItems) throw ETVellTreeError(1);
    // Items often arrive depth-first (a generator, a directory scan): the parent is then the
    // node added last or one of its few ancestors, found without a bisection.
    const int32_t parentId = item->GetParentId();
    TVellTreeNode* parent = NearbyNode(FLastAdded, parentId);
    if (parent == nullptr) parent = FindNode(parentId);
    // Without a parent node the item has no node in this tree.
    if (parent == nullptr) return;
    if (FNodes.Find(item->GetId()) != 0) return;  // a node of this id exists already
    TVellTreeNode* added = FArena.Make(this, item);
    FLastAdded = added;
    added->SetParentLink(parent);
    // No node is open below a closed one (opening it would otherwise stop at it and leave its
    // ancestors closed), but a node about to open takes its children open; a leaf the filter
    // refuses is excluded from the start.
    added->FOpened = parent->FOpened || parent == FOpening;
    if (!added->FIsRoot && !PassesFilter(*added)) added->FShownChildCount = -1;
    FNodes.Insert(added->FId, KeyOf(added));
    ++FStructureStamp;
    ResetVisible();
    parent->AddChild(added);
    ResetVisible();
}

void TVellTree::CheckReparentDepth(int32_t id, int32_t parentId) const
{
    TVellTreeNode* node = FindNode(id);
    const TVellTreeNode* parent = FindNode(parentId);
    if (parent == nullptr) return;  // the node is detached here, or has none
    int32_t level = 1;  // the moved node's, below parent
    for (const TVellTreeNode* a = parent; a->Parent() != nullptr; a = a->Parent())
        if (++level > MaxReparentLevel) throw ETVellTreeError(10);
    if (node == nullptr) return;
    // No higher than it is now, nothing below it goes deeper than it is.
    int32_t now = 0;
    for (const TVellTreeNode* a = node; a->Parent() != nullptr && now < level; a = a->Parent()) ++now;
    if (level <= now) return;
    // The subtree's height, as far as it matters.
    int32_t depth = level;
    detail::WalkSubtree(
        node, TWalkChildren::All,
        [&](TVellTreeNode* n) {
            if (n != node && ++depth > MaxReparentLevel) throw ETVellTreeError(10);
            return true;
        },
        [&](TVellTreeNode* n, TVellTreeNode*) {
            if (n != node) --depth;
        });
}

void TVellTree::ReparentNode(TVellTreeItem* item, int32_t beforeId)
{
    TVellTreeNode* node = FindNode(item->GetId());
    if (node == nullptr) {
        AddNode(item);
        return;
    }
    TVellTreeNode* parent = FindNode(item->GetParentId());
    TVellTreeNode* const oldParent = node->Parent();
    ++FStructureStamp;
    ResetVisible();
    if (oldParent != nullptr) {
        oldParent->UnlinkChild(node);
        oldParent->ChildrenChanged();
    }
    node->SetParentLink(parent);
    // Detached while waiting for its sums, it becomes a top of its own.
    if (parent == nullptr && node->FSumsDeferred) FDeferredTops.push_back(node->FId);
    if (parent != nullptr) {
        const TVellTreeNode* before = beforeId != 0 ? FindNode(beforeId) : nullptr;
        const int32_t pos = before != nullptr && before->Parent() == parent ? parent->ArrangedPosOf(before) : -1;
        parent->LinkChild(pos >= 0 ? pos : parent->ChildCount(), node);
        parent->ChildrenChanged();
        if (!parent->FOpened && node->FOpened) {
            node->FOpened = false;
            node->CloseDescendants();
        }
        if ((node->FMarked || node->HasMarked()) && node->IsConcealed()) node->SetMarkedBelow(false, true, true);
    }
    ResetVisible();
    // By index: a view may come or go while an earlier one is told.
    for (size_t i = 0; i < FViews.size(); ++i) FViews[i]->TreeNodeMoved(this, node, oldParent);
}

void TVellTree::RemoveNodeById(int32_t id)
{
    TVellTreeNode* node = FindNode(id);
    if (node != nullptr) RemoveNode(node);
}

void TVellTree::RemoveNode(TVellTreeNode* node)
{
    if (node == nullptr || node->Tree() != this || node->IsRoot()) return;
    ++FStructureStamp;
    for (int32_t i = node->ChildCount() - 1; i >= 0; --i) {
        TVellTreeNode* child = node->ChildAt(i);
        TVellTreeNode::SetParentNode(child, nullptr);
        // A detached child waiting for its sums becomes a top of its own.
        if (child->FSumsDeferred) FDeferredTops.push_back(child->FItem->GetId());
    }
    if (node->Parent() != nullptr) node->Parent()->RemoveChild(node);
    if (FLastAdded == node) FLastAdded = nullptr;
    if (FNodes.Find(node->FId) == KeyOf(node)) {
        FNodes.Remove(node->FId);
        FArena.Destroy(node);
        ResetVisible();
    }
}

void TVellTree::UpdateNode(const TVellTreeItem& data)
{
    TVellTreeNode* node = FindNode(data.GetId());
    if (node != nullptr) node->ReplaceItemData(data);
}

void TVellTree::RecalcAll()
{
    TVellTreeNode* root = RootNode();
    if (root != nullptr) root->RecalcData();
}

void TVellTree::UpdateShownAll()
{
    TVellTreeNode* root = RootNode();
    if (root != nullptr) root->UpdateShownState();
}

bool TVellTree::PassesFilter(const TVellTreeNode& node) const
{
    return FNodeFilter ? FNodeFilter(node) : node.Item()->Filter(*this);
}

int32_t TVellTree::CompareNodeData(const TVellTreeNode& a, const TVellTreeNode& b) const
{
    return FNodeCompare ? FNodeCompare(a, b) : a.Item()->CompareData(*b.Item(), *this);
}

void TVellTree::ResortAllData()
{
    // Node by node rather than by a walk: every node's children form one list, whatever its
    // place in the tree.
    FNodes.ForEach([this](uint32_t key) { NodeOfKey(key)->ResortDataChildren(); });
    ResetVisible();
}

void TVellTree::CompleteDeferredSums()
{
    std::vector<int32_t> tops;
    tops.swap(FDeferredTops);
    for (int32_t id : tops) {
        TVellTreeNode* top = FindNode(id);
        if (top == nullptr || !top->FSumsDeferred) continue;
        // Only flagged nodes have flagged descendants; a flagged node is finished after all its
        // children, so its sums and order see their final data.
        detail::WalkSubtree(
            top, TWalkChildren::All, [](TVellTreeNode* n) { return n->FSumsDeferred; },
            [](TVellTreeNode* n, TVellTreeNode*) {
                if (!n->FSumsDeferred) return;
                n->FSumsDeferred = false;
                n->SumChildren();
                n->ResortDataChildren();
            });
    }
    ResetVisible();
}

TVellTreeNode* TVellTree::FindAncestorWithParentId(TVellTreeNode* node, int32_t parentId) const
{
    const int64_t limit = NodeCount();
    int64_t steps = 0;
    for (TVellTreeNode* n = node; n != nullptr && steps <= limit; n = n->Parent(), ++steps)
        if (n->FItem->GetParentId() == parentId) return n;
    return nullptr;
}

void TVellTreeView::TreeNodeMoved(TVellTree*, TVellTreeNode*, TVellTreeNode*) {}

void TVellTree::AddView(TVellTreeView* view)
{
    if (view != nullptr && std::find(FViews.begin(), FViews.end(), view) == FViews.end()) FViews.push_back(view);
}

void TVellTree::RemoveView(TVellTreeView* view)
{
    FViews.erase(std::remove(FViews.begin(), FViews.end(), view), FViews.end());
}

void TVellTree::NodeOpening(TVellTreeNode* node)
{
    TVellTreeNode* const outer = FOpening;
    FOpening = node;
    try {
        if (OnBeforeOpen) OnBeforeOpen(this, node);
        // By index: a view may come or go while an earlier one is told.
        for (size_t i = 0; i < FViews.size(); ++i)
            if (FViews[i]->HearsOpenings()) FViews[i]->TreeNodeOpening(this, node);
    } catch (...) {
        FOpening = outer;
        node->CloseDescendants();
        throw;
    }
    FOpening = outer;
}

bool TVellTree::OpeningsHeard() const
{
    return OnBeforeOpen || std::any_of(FViews.begin(), FViews.end(), [](const TVellTreeView* v) { return v->HearsOpenings(); });
}

void TVellTree::ResetAllState()
{
    TVellTreeNode* root = RootNode();
    if (root == nullptr) return;
    WalkPreOrder(root, TWalkChildren::All, [](TVellTreeNode* n) {
        n->ResetState();
        return true;
    });
    ResetVisible();
    UpdateShownAll();
    root->OpenNode();
}
