#pragma once
// The tree model: flat items linked to their parents by id (TVellTreeItem), a manager that owns
// them and keeps any number of trees informed (TVellTreeManager), and per-tree nodes with their
// own open, hidden and marked state and counts (TVellTreeNode) inside a tree that offers the
// grid a flattened list of its visible nodes (TVellTree).
//
// A change flows manager -> every registered tree -> the node operations, which keep the counts
// up to date step by step and invalidate the visible list; the list is refilled on the next
// lookup. UpdateShownState recomputes every count of a subtree from scratch.
//
// Files: Velltree_items.cpp (errors, items, manager), Velltree_node.cpp (navigation, shown
// state, open/close, hiding, marking), Velltree_children.cpp (child lists, sums, moves),
// Velltree_tree.cpp (building, visible list, adding and removing nodes), Velltree_persist.cpp
// (the saved tree state).
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/core/List.h"
#include "platform/core/Object.h"
#include "platform/core/TypedStream.h"
#include "tree/IdIndex.h"
#include "tree/NodeArena.h"
#include "tree/NodeRefSpan.h"
#include "tree/SlotArrays.h"
#include "tree/Sortlist.h"

class TVellTree;
class TVellTreeNode;
class TSectionReader;
class TSectionWriter;

// Sender is the tree.
using TVellTreeNodeEvent = std::function<void(TObject* Sender, TVellTreeNode* Node)>;

constexpr int32_t RootItemId = -1;
// The parent id the demo gives the root item; the model never looks the root's parent up.
constexpr int32_t RootParentId = -2;
// The most items a manager stores and the most nodes a tree holds (2^27 - 1).
constexpr int32_t MaxTreeItems = 134217727;
// The deepest level (the root's is 0) a re-parented item or any item below it may reach: the
// sums of a changed item are brought up to date through at most 100 ancestors.
constexpr int32_t MaxReparentLevel = 100;

// Errors of the model, each with a fixed message:
// 0 "No error", 1 "Tree item count limit exceed", 2 "Circular items reference",
// 3 "Tree structure is corrupted", 4 "You cannot hide the Root folder",
// 5 "Last visible node not found", and those of re-parenting (ReparentItem):
// 6 "The item to move does not exist", 7 "The new parent item does not exist",
// 8 "An item cannot move into its own subtree",
// 9 "The item to place the moved item before is not a child of the new parent",
// 10 "The move would put items more than 100 levels deep".
class ETVellTreeError : public Exception {
public:
    explicit ETVellTreeError(uint8_t code);
    uint8_t ErrCode() const { return FErrCode; }

private:
    uint8_t FErrCode;
};

// One record of the data. Items sort by GetId, which does not change while a manager holds the
// item (the manager's index reads it). A usable item class provides GetParentId,
// SetParentId, ResetData, SumData, CompareData and Filter; the base raises "Not redefined
// TVellTreeItem.<Operation>" for them.
class TVellTreeItem : public TSortableObject {
public:
    std::string ClassName() const override { return "TVellTreeItem"; }

    int32_t Compare(const TSortableObject& other) const override;

    virtual int32_t GetId() const { return FItemId; }
    virtual int32_t GetParentId() const;
    virtual void SetParentId(int32_t id);
    // The model never calls it; the application shows it.
    virtual std::string GetItemName() const;
    // Counts as a folder even without children (colour and glyph in the tree grid).
    virtual bool IsFolder() const;
    // Clears the aggregated data before the children's data is summed into it.
    virtual void ResetData();
    // Adds a child's data into this item's aggregated data.
    virtual void SumData(const TVellTreeItem& child);
    // An item class whose SumData only adds (the sum does not depend on the children's order)
    // and whose SubtractData takes a child's data back out of the sum says true: a leaf whose
    // ancestors all say so passes its change to them as a difference, in O(depth), instead
    // of each ancestor summing all its children again. The base says false.
    virtual bool CanSubtractData() const { return false; }
    // Takes child's data, as SumData added it, out of this item's aggregated data; only called
    // when CanSubtractData says true. The base raises "Not redefined".
    virtual void SubtractData(const TVellTreeItem& child);
    // Three-way comparison that defines the data order of children.
    virtual int32_t CompareData(const TVellTreeItem& other, const TVellTree& tree) const;
    // May the node of this item be shown when it has no shown children?
    virtual bool Filter(const TVellTree& tree) const;

    int32_t ItemId() const { return FItemId; }
    void SetItemId(int32_t id) { FItemId = id; }

private:
    int32_t FItemId = 0;
};

namespace detail {
// The manager's index asks the items for their ids instead of keeping a copy of each.
struct TItemIdOf {
    int32_t operator()(const TVellTreeItem* item) const { return item->GetId(); }
};
}  // namespace detail

// A search key: finds the item or node of an id by bisection.
class TToSearchById : public TVellTreeItem {
public:
    explicit TToSearchById(int32_t id) { SetItemId(id); }
    std::string ClassName() const override { return "TToSearchById"; }
    int32_t GetParentId() const override { return 0; }
};

// Owns every item, in ascending id order, and tells the registered trees of every change.
// Construction stores the root item through CreateRootItem; a subclass that provides
// CreateRootItem constructs the base with TDeferRootItem and calls CreateRootItem itself, so
// the call reaches the subclass. Trees must be destroyed before their manager.
class TVellTreeManager : public TObject {
public:
    // Raises "Not redefined TVellTreeManager.CreateRootItem": the base has no root item class.
    TVellTreeManager();
    ~TVellTreeManager() override;
    TVellTreeManager(const TVellTreeManager&) = delete;
    TVellTreeManager& operator=(const TVellTreeManager&) = delete;
    std::string ClassName() const override { return "TVellTreeManager"; }

    // Stores an item without telling the trees and returns its index. -1 when the id is present
    // (or item is none): the item is then not stored and stays the caller's.
    virtual int32_t StoreItem(TVellTreeItem* item);
    virtual void CreateRootItem();
    // Copies data's fields into the item of data's id through every tree; data stays the caller's.
    // Outside a bulk update its ancestors' sums and the data order are brought up to date at
    // once (by the difference when the item CanSubtractData), and it raises code 2 before
    // changing anything when the item sits more than 100 levels deep in a tree (the sums go up
    // step by step, at most 100 steps). Inside one, see BeginUpdate.
    virtual void ChangeItem(const TVellTreeItem& data);
    virtual void RebuildTrees();
    // Stores the item and gives every tree a node for it. -1 when the id is present: the item is
    // then not stored and stays the caller's. Outside a bulk update, a parent more than 100
    // levels deep raises code 2 after storing the item but before any tree changes.
    virtual int32_t AddItem(TVellTreeItem* item);
    // Removes the item's node from every tree (its children become detached) and destroys it.
    // A node more than 100 levels deep raises code 2 before anything changes.
    virtual void DeleteItem(int32_t id);
    // Moves the item of id, with everything below it, under the item of parentId, in every
    // tree: before the child beforeId of that parent, or last when beforeId is 0 (in the
    // arranged order; the data order places it by CompareData). Every node keeps its open,
    // marked and hidden state and its subtree, except that a node moved below a closed one
    // closes (no node is open below a closed one) and one moved where it is concealed loses
    // its marks (a concealed node is never marked). Sums (at the end of a bulk update when
    // one runs), counts and the data order follow on both paths, the visible lists are
    // reset, and every view of every tree hears of it (TVellTreeView::TreeNodeMoved). A tree
    // where the new parent has no node detaches the node there. Raises, before anything
    // changes: code 6 for a missing item (or beforeId), 7 for a missing parent, 8 for a
    // parent inside the item's own subtree (the item itself included) and for the root, 9
    // when beforeId is not a child of the new parent (or is the item), 10 when an item would
    // sit deeper than MaxReparentLevel in some tree (the items below it are checked only when
    // the item goes deeper than it is).
    virtual void ReparentItem(int32_t id, int32_t parentId, int32_t beforeId = 0);

    // Bulk building and refreshing. Between BeginUpdate and its matching EndUpdate (they nest),
    // AddItem links each new node at once, counts included, and ChangeItem changes the item at
    // once, counts included (its filter is asked again), but the ancestors are re-summed and
    // re-sorted only once, in EndUpdate, for every node that gained children or had a
    // descendant changed: changing every child of a folder costs O(children) in all, and
    // until EndUpdate the ancestors' sums and their children's data order are the ones from
    // before. The result is the one of the calls one by one whenever CompareData is a strict
    // order (children that compare equal may end up in another order among themselves),
    // without the 100-level limit of the step-by-step sums.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    bool Updating() const { return FUpdateCount > 0; }

    void RegisterTree(TVellTree* tree);
    void UnregisterTree(TVellTree* tree);

    int32_t ItemCount() const { return FItems.Count(); }
    TVellTreeItem* ItemAt(int32_t index) const { return FItems.At(index); }
    // Bytes of the index of the items (the items are the application's).
    size_t IndexBytes() const { return FItems.Bytes(); }
    // The item of an id by bisection, or nullptr.
    TVellTreeItem* FindItem(int32_t id) const;
    // The registered trees, in registration order.
    const TList& Trees() const { return FTrees; }
    int32_t TreeCount() const { return FTrees.Count(); }
    TVellTree* TreeAt(int32_t index) const { return static_cast<TVellTree*>(FTrees.Get(index)); }

protected:
    struct TDeferRootItem {};
    explicit TVellTreeManager(TDeferRootItem);

private:
    // Stores item under its id and returns its index, or -1 when the id is present.
    int32_t InsertItem(TVellTreeItem* item);

    detail::TIdIndex<TVellTreeItem, TVellTreeItem*, detail::TItemIdOf> FItems;  // owned, ascending id
    TList FTrees;      // TVellTree, registration order, not owned
    int32_t FUpdateCount = 0;
};

// A node's children in one order, an iterable of node pointers; valid until its children change.
using TVellTreeNodeSpan = detail::TNodeRefSpan<TVellTreeNode, 4>;
// Whether a node passes a view's filter by itself (its shown children keep it anyway).
using TVellTreeNodeFilter = std::function<bool(const TVellTreeNode& node)>;
// Negative, zero or positive as a sorts before, with or after b in the data order.
using TVellTreeNodeCompare = std::function<int32_t(const TVellTreeNode& a, const TVellTreeNode& b)>;

// The node of one item inside one tree. The tree owns all nodes; a node never destroys
// another node. Children are kept in three orders with the same members: by id (lookups), the
// arranged order (free, user-defined) and the data order (CompareData). The arranged order is
// one array; the id and data orders get arrays of their own only while they differ from it,
// which in most trees is never. Indexes of children are positions in the tree's current order
// (arranged or data).
class TVellTreeNode : public TSortableObject {
public:
    ~TVellTreeNode() override;
    TVellTreeNode(const TVellTreeNode&) = delete;
    TVellTreeNode& operator=(const TVellTreeNode&) = delete;
    std::string ClassName() const override { return "TVellTreeNode"; }

    // By item id.
    int32_t Compare(const TSortableObject& other) const override;

    // The tree whose arena made the node.
    TVellTree* Tree() const { return static_cast<TVellTree*>(detail::BlockOwner(this)); }
    TVellTreeItem* Item() const { return FItem; }
    TVellTreeNode* Parent() const;
    TVellTreeNodeSpan ChildrenById() const { return HasOwnIdOrder() ? OrderSpan(Orders().ById) : ArrangedChildren(); }
    TVellTreeNodeSpan ArrangedChildren() const { return ChildrenInOrder(true); }
    TVellTreeNodeSpan DataChildren() const { return ChildrenInOrder(false); }
    TVellTreeNodeSpan ChildrenInOrder(bool arranged) const;
    // The same for walks over many nodes, which have the node's tree at hand.
    TVellTreeNodeSpan ChildrenInOrder(bool arranged, const TVellTree& tree) const;
    bool Opened() const { return FOpened; }
    bool Hidden() const { return FHidden; }
    bool Marked() const { return FMarked; }
    // -1 marks the node as excluded.
    int32_t ShownChildCount() const { return FShownChildCount; }
    int32_t MarkedCount() const { return FMarkedCount; }
    int32_t ShownDescendantCount() const { return FShownDescendantCount; }
    bool IsRoot() const { return FIsRoot; }
    // The item's id, kept in the node: walks and lookups compare ids without a virtual call.
    int32_t NodeId() const { return FId; }

    // Navigation, in the current order.
    // A leaf reads nothing but itself.
    int32_t ChildCount() const;
    // A node without other orders has an array exactly while it has children.
    bool HasChildren() const { return FHasOrders ? ChildCount() > 0 : FKids != 0; }
    // index must be within 0..ChildCount - 1.
    TVellTreeNode* ChildAt(int32_t index) const { return ChildInOrder(index, CurrentOrderIsArranged()); }
    // The same with the order given; walks read the tree's order once.
    TVellTreeNode* ChildInOrder(int32_t index, bool arranged) const;
    int32_t NextVisibleSibling(int32_t index, bool arranged) const;
    bool CurrentOrderIsArranged() const;
    int32_t FirstVisibleChild() const;
    int32_t NextVisibleSibling(int32_t index) const;
    int32_t LastVisibleChild() const;
    int32_t PrevVisibleSibling(int32_t index) const;
    // Position of the shown child with node's item id, else -1.
    int32_t IndexOfChild(const TVellTreeNode& node) const;
    // Position of node itself among the children, else 0.
    int32_t PositionOfChild(const TVellTreeNode* node) const;
    // 0 for the root; exact up to 100, 202 beyond (or on a parent cycle).
    int32_t NodeLevel() const;

    bool IsShown() const
    {
        if (FIsRoot) return true;
        return FShownChildCount >= 0 && (!FHidden || TreeShowsHidden());
    }
    // The same with the tree's ShowHidden given: walks over many nodes ask the tree once.
    bool IsShownWith(bool showHidden) const { return FIsRoot || (FShownChildCount >= 0 && (!FHidden || showHidden)); }
    bool IsConcealed() const;
    bool HasShownChildren() const { return FShownChildCount > 0; }

    // Open, hidden and marked state. Every node that opens is first announced to its tree
    // (TVellTree::OnBeforeOpen), which may add its children then; parents are announced before
    // their children. No node is ever open below a closed one: a new node below a closed one
    // is closed, closing closes the subtree, opening opens the closed ancestors first.
    // When a handler throws, the node it was told of stays closed (and waiting for its
    // children, ChildrenToLoad), and the exception reaches the caller. OpenNode then leaves
    // every node as it was (the ancestors it opened close again); OpenSubtree stops there,
    // keeping what it opened before.
    void OpenNode();
    void CloseNode();
    void OpenSubtree();
    // Raises code 4 when hiding the root.
    void SetHidden(bool value);
    // A concealed node (hidden, or below a hidden node, while hidden nodes are not shown) is
    // never marked: marking it does nothing, and hiding a node unmarks its whole subtree.
    void SetMarked(bool value);
    bool HasMarked() const { return FMarkedCount != 0; }
    // A node whose children are added only when it first opens: it counts as having children
    // (the grid shows its sign) while it has none. Setting it closes the node; opening clears it.
    bool ChildrenToLoad() const { return FChildrenToLoad; }
    void SetChildrenToLoad(bool value);
    // Children, or children still to load.
    bool MayHaveChildren() const { return HasChildren() || FChildrenToLoad; }
    bool PartlyMarked() const;
    void MarkSubtree();
    void MarkChildren();
    void UnmarkSubtree();
    void UnmarkChildren();
    // Clears Opened, Marked and Hidden without touching any count.
    void ResetState();
    void SaveState(TWriter& writer) const;
    void LoadState(TReader& reader);

    // Step-by-step maintenance of the counts, and the recounts of one node. Inc and Dec: this
    // node gained or lost a shown child; its own and its ancestors' counts follow (the caller
    // adds the child's shown descendants to this node's ShownDescendantCount).
    void IncShownChildren();
    void DecShownChildren();
    void RecountShownChildren();
    void RecountShownDescendants();
    void RecountMarked();
    // Recomputes the shown state and every count of the subtree.
    void UpdateShownState();

    // Structure, used by the tree.
    void AddChild(TVellTreeNode* child);
    void AddChildOnBuild(TVellTreeNode* child);
    void RemoveChild(TVellTreeNode* child);
    // child (with its subtree) into the three orders, at arrangedPos in the arranged one, and
    // into this node's and its ancestors' counts; out of them again. Sums are ChildrenChanged's.
    void LinkChild(int32_t arrangedPos, TVellTreeNode* child);
    void UnlinkChild(TVellTreeNode* child);
    // After children came or went: the sums up to the root and the data order there (at the
    // end of a bulk update when one runs), and whether the filter excludes this node now.
    void ChildrenChanged();
    static void SetParentNode(TVellTreeNode* node, TVellTreeNode* newParent);
    // Sorts child into the data order again after its data changed.
    void ResortDataKey(TVellTreeNode* child);

    // Aggregated data.
    void SumSubtree();
    void RecalcData();
    // Raises code 2 beyond 100 steps up.
    static void RecalcUp(TVellTreeNode* node, int32_t depth);
    // Raises code 2 when RecalcUp from node would, before anything changes; nothing for nullptr.
    static void CheckRecalcDepth(const TVellTreeNode* node);
    // The node's aggregated data from its children's, in the current order (leaves keep theirs).
    void SumChildren();
    void ResortInParent();
    // Copies data into the item, keeping its parent id, and brings sums, counts and the data
    // order up to date (sums and order at the end of the manager's bulk update when one runs).
    void ReplaceItemData(const TVellTreeItem& data);
    // Changes the arranged order only: target = node's parent puts node first, target = a
    // sibling puts node right after it; any other target does nothing.
    static void MoveNode(TVellTreeNode* node, TVellTreeNode* target);
    static int32_t ArrangedIndexOf(const TVellTreeNode* node, const TVellTreeNode* child);

private:
    friend class TVellTree;
    friend class detail::TNodeArena<TVellTreeNode>;

    // Only the tree makes nodes, in its arena, which is how a node knows its tree (Tree()).
    TVellTreeNode(TVellTree* tree, TVellTreeItem* item);

    bool TreeShowsHidden() const;
    // Announces and opens this node alone; its parent is open.
    void OpenAlone();
    // Closes every open node below this one.
    void CloseDescendants();

    // What the node adds to its parent's ShownDescendantCount: itself and its shown descendants
    // while it is shown, else nothing.
    int32_t ShownWeight() const { return IsShown() ? 1 + FShownDescendantCount : 0; }
    int32_t ShownWeightWith(bool showHidden) const { return IsShownWith(showHidden) ? 1 + FShownDescendantCount : 0; }
    // The counts of this node only, for a child that became shown or stopped being shown.
    void GainShownChild();
    void LoseShownChild();
    // A child of this node went from (wasShown, wasWeight) to (nowShown, nowWeight): this node
    // and its ancestors take the change, each only as far as its own shown state and weight
    // change in turn, so that every count stays what a recount gives.
    void TakeChildChange(bool wasShown, int32_t wasWeight, bool nowShown, int32_t nowWeight);
    // This node's shown state or weight changed from (wasShown, wasWeight): tells the parent.
    void PassShownChange(bool wasShown, int32_t wasWeight);
    // A node without shown children is excluded exactly when its filter refuses it; asks the
    // filter again after the item's data changed.
    void RefreshExclusion();

    // Walks up from the parent; raises code 2 when the walk is longer than the tree, which only
    // a parent cycle can cause.
    template <class Step>
    void ForEachAncestor(Step step);
    void AddToAncestors(int32_t TVellTreeNode::*count, int32_t delta);
    // Marked := value on this node (withSelf) and the shown nodes below it (every node below it
    // with allBelow), counts included.
    void SetMarkedBelow(bool value, bool withSelf, bool allBelow = false);
    // Position of child in the arranged or data order, or -1.
    int32_t ArrangedPosOf(const TVellTreeNode* child) const;
    int32_t DataPosOf(const TVellTreeNode* child) const;
    // Refresh the cached positions of the children from index on.
    void RenumberArranged(int32_t from);
    void RenumberData(int32_t from);
    bool HasOwnIdOrder() const { return FHasOrders && Orders().HasById; }
    bool HasOwnDataOrder() const { return FHasOrders && Orders().HasData; }
    // Gives the id order and the data order arrays of their own (copies of the arranged
    // order), before a change that would make them differ from it.
    void SeparateOrders(bool byId, bool data);
    // Drops the own arrays that equal the arranged order again.
    void ShareEqualOrders();
    // Where child goes in the id order and in the data order (before any equal child).
    int32_t IdInsertPos(int32_t id) const;
    int32_t DataInsertPos(const TVellTreeNode* child) const;
    // child into the three orders, at arrangedPos in the arranged one; out of all three.
    void InsertChild(int32_t arrangedPos, TVellTreeNode* child);
    void TakeOutChild(TVellTreeNode* child);
    // The arranged order alone; the other orders must have arrays of their own.
    void InsertArrangedAt(int32_t index, TVellTreeNode* child);
    void DeleteArrangedAt(int32_t index);
    // Replaces the arranged order by order, a permutation of the children.
    void TakeArranged(const std::vector<TVellTreeNode*>& order);
    int32_t ChildIndexById(int32_t id) const;
    // Flags the node and its ancestors for the sums and sorting at the end of a bulk update.
    void DeferSums();
    // Sorts the data keys again after the children's data changed.
    void ResortDataChildren();

    // The id and data orders while they differ from the arranged order (node references, as
    // in a child array), with the arranged order's array. DataPos gives, by arranged position,
    // where each child sits in Data: the hint that makes finding a child there constant-time,
    // kept here rather than in every node, as most nodes are in no order of their own.
    struct TOtherOrders {
        uint32_t Kids = 0;
        std::vector<uint32_t> ById;
        std::vector<uint32_t> Data;
        std::vector<int32_t> DataPos;
        bool HasById = false;
        bool HasData = false;
    };
    // The tree keeps the other orders of its nodes in a table, FOrders being the index.
    TOtherOrders& Orders() const;
    // A node's reference in its tree (as child arrays and orders keep it), and back.
    static uint32_t RefOf(const TVellTreeNode* node);
    TVellTreeNode* NodeOfRef(uint32_t ref) const { return TVellTreeNodeSpan::Node(detail::TNodeArena<TVellTreeNode>::BaseOf(this), ref); }
    TVellTreeNodeSpan OrderSpan(const std::vector<uint32_t>& order) const
    {
        return {order.data(), order.size(), detail::TNodeArena<TVellTreeNode>::BaseOf(this)};
    }
    // The children in the array kids of the tree's FKidArrays (none for 0).
    static TVellTreeNodeSpan ArraySpan(uint32_t kids, const TVellTree& tree);
    // Before the child array or the other orders change (TVellTree::ChildrenStamp).
    void ChangingChildren() const;
    // ChildrenInOrder of a node with other orders (FHasOrders); walks meet few of them.
    TVellTreeNodeSpan OrderedChildren(bool arranged) const;
    void SetParentLink(TVellTreeNode* parent);
    // The arranged order's array in the tree's FKidArrays, 0 for none.
    uint32_t KidsRef() const { return FHasOrders ? Orders().Kids : FKids; }
    void SetKidsRef(uint32_t kids) { (FHasOrders ? Orders().Kids : FKids) = kids; }

    // 48 bytes with the vtable pointer: a million nodes are a big part of a big model's memory,
    // so other nodes and arrays are named by 32-bit references into the tree's reservations.
    // What a walk reads comes first: children, open, shown and marked state, counts. The tree
    // is not kept: the arena keeps it at the start of every block of nodes. Counts and
    // positions never exceed MaxTreeItems (2^27 - 1), so the flags share their words.
    //
    // The children in the arranged order: the node's array in the tree's FKidArrays, which
    // keeps their count; the children are the tree's. Most nodes of a big tree are leaves and
    // have none (0), and a node whose last child goes gives its array back. While the node
    // keeps other orders (FHasOrders) the array's reference sits in those instead, and FOrders
    // is their index in the tree's table.
    union {
        uint32_t FKids = 0;
        uint32_t FOrders;
    };
    int32_t FShownChildCount : 29 = 0;
    uint32_t FIsRoot : 1;
    uint32_t FOpened : 1 = 1;
    uint32_t FHidden : 1 = 0;
    // Where this node sits in its parent's arranged order (its place in the data order is the
    // parent's, TOtherOrders) and where it sat in the visible list at its last fill: hints that
    // make positional lookups constant-time. Every use checks the hint against the list it
    // points into.
    int32_t FArrangedPos : 28 = -1;
    uint32_t FMarked : 1 = 0;
    uint32_t FChildrenToLoad : 1 = 0;
    // Sums and data order wait for the end of the manager's bulk update.
    uint32_t FSumsDeferred : 1 = 0;
    uint32_t FHasOrders : 1 = 0;
    int32_t FMarkedCount = 0;
    int32_t FShownDescendantCount = 0;
    int32_t FVisiblePos = -1;
    int32_t FId;
    // The parent as the distance from this node to it in the tree's one reservation of nodes,
    // in units of kParentUnit bytes; 0 for none. A node walks up from its own address, without
    // reading the tree for the reservation's base, which every count kept step by step does;
    // 8 is the largest unit an address computes from in the load itself (a step up is one
    // load, as with a pointer).
    int32_t FParent = 0;
    static constexpr intptr_t kParentUnit = 8;
    TVellTreeItem* FItem;
};
static_assert(sizeof(TVellTreeNode) <= 48, "a node's size is a big part of a big tree's memory");

// Something that shows a tree (a tree grid) and hears of its nodes opening and of its end, so
// that it neither misses a node's children arriving nor keeps a destroyed tree.
class TVellTreeView {
public:
    // After the tree's OnBeforeOpen, before the node opens.
    virtual void TreeNodeOpening(TVellTree* tree, TVellTreeNode* node) = 0;
    // Whether TreeNodeOpening would do anything now. When neither the tree's OnBeforeOpen nor
    // any view hears them, a walk that opens many nodes announces none of them.
    virtual bool HearsOpenings() const { return true; }
    // From the tree's destructor; the view lets go of the tree.
    virtual void TreeDestroying(TVellTree* tree) = 0;
    // After node moved, with its subtree, from oldParent (nullptr when it was detached) to its
    // new parent through TVellTreeManager::ReparentItem, once per tree the node is in. The
    // tree is consistent again (counts, sums, the node's open state) and its visible list is
    // reset: the visible positions of node and of everything after the first of its old and
    // new places may have changed, but every node is the same object, so a view that keeps
    // its current item or selection by node keeps it by looking the node up again
    // (VisibleIndex). Nothing is created or destroyed by a move.
    virtual void TreeNodeMoved(TVellTree* tree, TVellTreeNode* node, TVellTreeNode* oldParent);

protected:
    ~TVellTreeView() = default;
};

// One view of a manager's items. Registers with the manager on construction and unregisters
// on destruction. A subclass that overrides operations used while building (ShowHidden, ...)
// constructs the base with TDeferBuild and calls Construct() from its own constructor, so the
// first build already reaches its overrides.
class TVellTree : public TObject {
public:
    explicit TVellTree(TVellTreeManager& manager);
    ~TVellTree() override;
    TVellTree(const TVellTree&) = delete;
    TVellTree& operator=(const TVellTree&) = delete;
    std::string ClassName() const override { return "TVellTree"; }

    // Hidden nodes are shown; the base says true.
    virtual bool ShowHidden() const { return true; }
    virtual void SetUseArrangedOrder(bool value);
    virtual bool UseArrangedOrder() const { return FUseArrangedOrder; }
    // The data order's comparison: the items' CompareData, or while set this one (a view that
    // sorts by what it shows, whatever the items know). ResortAllData after changing it.
    void SetNodeCompare(TVellTreeNodeCompare compare) { FNodeCompare = std::move(compare); }
    // The filter of the shown state: the items' Filter, or while set this one (a view that
    // filters by what it shows). UpdateShownAll after changing it.
    void SetNodeFilter(TVellTreeNodeFilter filter) { FNodeFilter = std::move(filter); }
    bool HasNodeFilter() const { return static_cast<bool>(FNodeFilter); }
    bool PassesFilter(const TVellTreeNode& node) const;
    bool HasNodeCompare() const { return static_cast<bool>(FNodeCompare); }
    int32_t CompareNodeData(const TVellTreeNode& a, const TVellTreeNode& b) const;
    // Only the root open afterwards, nothing hidden or marked.
    virtual void ResetAllState();
    // Restores node states from the "TVellTree" section (versions 1 and 2). Every node it opens
    // is announced first (OnBeforeOpen and the views), parents before children. A handler that
    // throws leaves its node and that node's subtree closed; the rest of the state is applied,
    // and then the first such exception reaches the caller (the section is read to its end).
    virtual void ReadTree(TSectionReader& reader);
    // Saves node states as the "TVellTree" section, version 2.
    virtual void WriteTree(TSectionWriter& writer);
    virtual int32_t AddItem(TVellTreeItem* item);

    TVellTreeManager& Manager() const { return *FManager; }

    void Rebuild();
    void BuildNodes();
    void ClearNodes();
    // Invalidates the visible list in constant time; the next lookup refills it.
    void ResetVisible();

    TVellTreeNode* FindNode(int32_t id) const;
    TVellTreeNode* RootNode() const { return FindNode(RootItemId); }
    int32_t NodeCount() const { return FNodes.Count(); }
    // In ascending item id.
    TVellTreeNode* NodeAt(int32_t index) const { return NodeOfKey(FNodes.At(index)); }
    // Index of the node with node's item id in Nodes, or -1.
    int32_t IndexOfNode(const TVellTreeNode* node) const;

    // Number of visible nodes (fills the visible list when it is not filled).
    int32_t VisibleCount();
    // The i-th visible node, or nullptr.
    TVellTreeNode* VisibleNode(int32_t index);
    // Position of the node with node's item id in the visible order, or -1.
    int32_t VisibleIndex(const TVellTreeNode* node);
    bool AnyMarked() const;

    // What the tree's own stores hold, in bytes as reserved from the system, for measuring.
    // The other child orders of sorted nodes are not counted.
    struct TStorageBytes {
        size_t Nodes;
        size_t ChildArrays;
        size_t Index;
        size_t VisibleList;
    };
    TStorageBytes StorageBytes() const
    {
        return {FArena.Bytes(), FKidArrays.Bytes(), FNodes.Bytes(), FVisible.capacity() * sizeof(uint32_t)};
    }
    // SetMarked(value) on every visible node from a to b, both included, in either direction.
    void MarkRange(TVellTreeNode* a, TVellTreeNode* b, bool value);
    // Index in Nodes of the node after NodeAt(k) in visible order, or -1.
    int32_t NextVisibleIndex(int32_t k) const;
    // Same, skipping NodeAt(k)'s subtree.
    int32_t NextAfterSubtree(int32_t k) const;

    // Creates and links the node of a new item; nothing when its parent has no node.
    void AddNode(TVellTreeItem* item);
    // The manager's ReparentItem in this tree, item's parent id already the new one: moves its
    // node before beforeId's (last when that is no child of the new parent here), then tells
    // the views. An item without a node gets one, as AddNode gives it.
    void ReparentNode(TVellTreeItem* item, int32_t beforeId);
    // Raises code 10 when item's node, moved below parentId's, would put a node deeper than
    // MaxReparentLevel.
    void CheckReparentDepth(int32_t id, int32_t parentId) const;
    void RemoveNodeById(int32_t id);
    // Detaches the node's children (item parent id 0), unlinks and destroys the node.
    void RemoveNode(TVellTreeNode* node);
    void UpdateNode(const TVellTreeItem& data);
    void RecalcAll();
    void UpdateShownAll();
    // Sorts every node's data order afresh by CompareData: for when what CompareData compares
    // changed for the whole tree at once (another sort column), not for one item's change.
    void ResortAllData();
    // The end of the manager's bulk update: sums and sorts every node that gained children
    // meanwhile, children before parents.
    void CompleteDeferredSums();
    TVellTreeNode* FindAncestorWithParentId(TVellTreeNode* node, int32_t parentId) const;

    // Raised before a node opens, whatever opens it. The handler may add the node's children
    // (or any other items) through the manager, but must not remove nodes; an exception leaves
    // the node closed.
    TVellTreeNodeEvent OnBeforeOpen;
    // Views are told after OnBeforeOpen; a view removes itself before it is destroyed.
    void AddView(TVellTreeView* view);
    void RemoveView(TVellTreeView* view);
    // OnBeforeOpen, then every view. Children the handlers add to node meanwhile are open, as
    // node is about to be; when a handler throws they close again with everything below node.
    void NodeOpening(TVellTreeNode* node);
    // Whether NodeOpening reaches anything: OnBeforeOpen or a view that hears openings.
    bool OpeningsHeard() const;
    // Changes whenever the children of any node change in any order, so that a walk that
    // keeps the children of the nodes it is in can tell when to look them up again.
    uint64_t ChildrenStamp() const { return FChildrenStamp; }

protected:
    struct TDeferBuild {};
    TVellTree(TVellTreeManager& manager, TDeferBuild);
    // Registers with the manager and builds; the second half of construction.
    void Construct();

private:
    friend class TVellTreeNode;

    void FillVisible();
    // Brings the visible list up to date: applies the one pending opening or closing as a
    // splice, or refills it.
    void EnsureVisible();
    // Whether the filled list holds node (so node is visible).
    bool InVisibleList(const TVellTreeNode* node) const;
    // The visible list's part in opening or closing one node, called while the node's state is
    // still the old one: nothing for a node the list does not hold, a pending splice for one it
    // holds, otherwise the list stays stale.
    void NodeToggling(TVellTreeNode* node, bool opening);
    // OpenSubtree of node. While the list holds node, the walk that opens the nodes also lists
    // the ones that become visible, and the list is exact afterwards without a refill.
    void OpenSubtreeOf(TVellTreeNode* node);
    // OpenSubtreeOf of a listed start when no one hears openings: opens the subtree and lists
    // the nodes that become visible after the list's part up to start.
    void OpenAndListUnheard(TVellTreeNode* start);
    // The listed nodes after an opened subtree (tail) go back after it; the list is exact.
    void FinishListing(const std::vector<uint32_t>& tail);
    // Where the listed descendants of a listed node end in the list, or -1 when that is not
    // known without a refill.
    int32_t ListedSubtreeEnd(const TVellTreeNode* node) const;
    // A handler's refusal to open a node is kept in refusal (the first one) and the read goes
    // on: that node and its subtree stay closed.
    void ReadVersion1(TReader& reader, std::exception_ptr& refusal);
    void ReadVersion2(TReader& reader, std::exception_ptr& refusal);
    // One record's flags: Marked and Hidden as read, counts left for the recount at the end;
    // a node to be opened joins toOpen.
    void ReadRecordState(TVellTreeNode* node, TReader& reader, std::vector<TVellTreeNode*>& toOpen);
    // Announces and opens, in order, the nodes of toOpen whose parent is open.
    void OpenReadNodes(std::vector<TVellTreeNode*>& toOpen, std::exception_ptr& refusal);
    // Closes every node that has a closed ancestor.
    void CloseBelowClosed();

    // near or the one of its first ancestors whose id is id, or nullptr: where the next node's
    // parent is when nodes arrive depth-first.
    static TVellTreeNode* NearbyNode(TVellTreeNode* near, int32_t id);
    // Index in Nodes of the node with id (lower bound), and whether it is there.
    bool FindNodeIndex(int32_t id, int32_t& index) const;

    TVellTreeManager* FManager;
    using TArena = detail::TNodeArena<TVellTreeNode>;
    // Index and visible list keep a node's reference in FArena (4 bytes, not a pointer's 8);
    // 0 is none. FNodes reads the ids from the nodes.
    static uint32_t KeyOf(const TVellTreeNode* node) { return TArena::RefOf(node); }
    TVellTreeNode* NodeOfKey(uint32_t key) const { return key == 0 ? nullptr : FArena.At(key); }
    struct TNodeIdOf {
        const TVellTree* Tree;
        int32_t operator()(uint32_t key) const;
    };

    TArena FArena{this, MaxTreeItems};  // where the nodes live
    detail::TSlotArrays FKidArrays;  // their child arrays
    // The other child orders of the nodes that have them, by TVellTreeNode::FOrders; free
    // entries are null and listed in FFreeOrders.
    std::vector<std::unique_ptr<TVellTreeNode::TOtherOrders>> FOtherOrders;
    std::vector<uint32_t> FFreeOrders;
    uint32_t AddOrders();
    void DropOrders(uint32_t index);
    detail::TIdIndex<TVellTreeNode, uint32_t, TNodeIdOf> FNodes{TNodeIdOf{this}};  // keys of the nodes, by item id
    // The visible list. FVisibleEntries is the node count at the last reset: lookups at or
    // beyond it find nothing. FVisible holds the references of the visible nodes once filled.
    std::vector<uint32_t> FVisible;
    int32_t FVisibleEntries = 0;
    bool FVisibleFilled = false;
    // Changes whenever the list is reset or refilled, so that a walk building the list can tell
    // that something else touched it meanwhile.
    uint64_t FListStamp = 0;
    // One opening or closing of a listed node since the list was exact, applied to it as a
    // splice on the next lookup (a click on a sign in a big open tree costs a move of the list,
    // not a walk of the tree). Any other change drops it and the list is refilled.
    TVellTreeNode* FPendingToggle = nullptr;
    int32_t FPendingRemoved = -1;  // visible descendants a closing takes out; -1 for an opening
    bool FUseArrangedOrder = false;
    TVellTreeNodeCompare FNodeCompare;
    TVellTreeNodeFilter FNodeFilter;
    std::vector<TVellTreeView*> FViews;  // not owned
    // Changes whenever nodes are created or destroyed, so that a read that lets the message
    // loop run can tell that the nodes it holds may be gone.
    uint64_t FStructureStamp = 0;
    uint64_t FChildrenStamp = 0;
    // Ids of the topmost nodes flagged in a bulk update (the root, or detached nodes).
    std::vector<int32_t> FDeferredTops;
    // The node AddNode made last (nullptr once it is destroyed): where it looks for the next
    // new node's parent first.
    TVellTreeNode* FLastAdded = nullptr;
    // The node being announced by NodeOpening, if any.
    TVellTreeNode* FOpening = nullptr;
};

// Reading a long saved tree hands control to the application's message loop every 102
// records. The application layer installs the hook; without one nothing happens.
using TProcessMessagesHook = std::function<void()>;
void SetProcessMessagesHook(TProcessMessagesHook hook);
void ProcessPendingMessages();

inline int32_t TVellTree::TNodeIdOf::operator()(uint32_t key) const
{
    return Tree->NodeOfKey(key)->NodeId();
}

inline TVellTreeNode::TOtherOrders& TVellTreeNode::Orders() const
{
    return *Tree()->FOtherOrders[FOrders];
}

inline uint32_t TVellTreeNode::RefOf(const TVellTreeNode* node)
{
    static_assert(TVellTree::TArena::kRefShift == 4, "TVellTreeNodeSpan reads references in the arena's unit");
    return TVellTree::TArena::RefOf(node);
}

inline int32_t TVellTreeNode::ChildCount() const
{
    const uint32_t kids = KidsRef();
    return kids == 0 ? 0 : static_cast<int32_t>(Tree()->FKidArrays.Count(kids));
}

inline void TVellTreeNode::ChangingChildren() const
{
    ++Tree()->FChildrenStamp;
}

inline TVellTreeNodeSpan TVellTreeNode::ArraySpan(uint32_t kids, const TVellTree& tree)
{
    if (kids == 0) return {};
    return {tree.FKidArrays.Slots(kids), tree.FKidArrays.Count(kids), tree.FArena.Base()};
}

inline TVellTreeNodeSpan TVellTreeNode::ChildrenInOrder(bool arranged) const
{
    return ChildrenInOrder(arranged, *Tree());
}

inline TVellTreeNodeSpan TVellTreeNode::ChildrenInOrder(bool arranged, const TVellTree& tree) const
{
    return FHasOrders ? OrderedChildren(arranged) : ArraySpan(FKids, tree);
}

inline TVellTreeNode* TVellTreeNode::ChildInOrder(int32_t index, bool arranged) const
{
    const auto at = static_cast<size_t>(index);
    if (!FHasOrders) return NodeOfRef(Tree()->FKidArrays.Slots(FKids)[at]);
    const TOtherOrders& orders = Orders();
    return NodeOfRef(arranged || !orders.HasData ? Tree()->FKidArrays.Slots(orders.Kids)[at] : orders.Data[at]);
}

inline TVellTreeNode* TVellTreeNode::Parent() const
{
    if (FParent == 0) return nullptr;
    const auto at = reinterpret_cast<intptr_t>(this) + intptr_t(FParent) * kParentUnit;
    return std::launder(reinterpret_cast<TVellTreeNode*>(at));
}

inline void TVellTreeNode::SetParentLink(TVellTreeNode* parent)
{
    static_assert(TVellTree::TArena::kRefUnit % kParentUnit == 0, "the distance between two nodes is a whole number of units");
    static_assert(((size_t(MaxTreeItems) / TVellTree::TArena::kSlotsPerBlock + 1) * detail::kArenaBlockBytes) / kParentUnit < (size_t(1) << 31),
                  "the distance between any two nodes of a tree fits in 31 bits");
    FParent = parent == nullptr ? 0 : static_cast<int32_t>((reinterpret_cast<intptr_t>(parent) - reinterpret_cast<intptr_t>(this)) / kParentUnit);
}

inline bool TVellTreeNode::CurrentOrderIsArranged() const
{
    return Tree()->UseArrangedOrder();
}
