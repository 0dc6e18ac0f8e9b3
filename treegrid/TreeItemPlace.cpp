// Remembering a place by its item and finding it again (see TreeItemPlace.h).
#include "treegrid/TreeItemPlace.h"

#include "tree/Velltree.h"

namespace {
// No sibling on that side; no item has this id (the root is -1, detached parents 0).
constexpr int32_t kNone = -3;

// Whether node still hangs under the root of its tree (a removed parent detaches its children).
bool InTree(const TVellTreeNode* node)
{
    for (int32_t steps = 0; node != nullptr && steps <= MaxTreeItems; ++steps, node = node->Parent())
        if (node->IsRoot()) return true;
    return false;
}

// The node, or its nearest ancestor, that the visible list holds.
TVellTreeNode* NearestVisible(TVellTree& tree, TVellTreeNode* node)
{
    for (int32_t steps = 0; node != nullptr && steps <= MaxTreeItems; ++steps, node = node->Parent())
        if (tree.VisibleIndex(node) >= 0) return node;
    return nullptr;
}

int32_t IdOfChild(const TVellTreeNode& parent, int32_t index)
{
    return index < 0 ? kNone : parent.ChildAt(index)->NodeId();
}
}  // namespace

void TTreeItemPlace::Remember(const TVellTreeNode* node)
{
    FPath.clear();
    for (int32_t steps = 0; node != nullptr && !node->IsRoot() && steps <= MaxTreeItems; ++steps) {
        const TVellTreeNode* parent = node->Parent();
        TStep step{node->NodeId(), kNone, kNone};
        if (parent != nullptr) {
            const int32_t at = parent->PositionOfChild(node);
            step.Next = IdOfChild(*parent, parent->NextVisibleSibling(at));
            step.Prev = IdOfChild(*parent, parent->PrevVisibleSibling(at));
        }
        FPath.push_back(step);
        node = parent;
    }
    if (node != nullptr && node->IsRoot()) FPath.push_back({node->NodeId(), kNone, kNone});
}

TVellTreeNode* TTreeItemPlace::Find(TVellTree& tree) const
{
    if (FPath.empty()) return nullptr;
    // The deepest level whose item is still in the tree; the level below it went away, and its
    // sibling, when still there beside it, takes the place.
    for (size_t level = 0; level < FPath.size(); ++level) {
        TVellTreeNode* node = tree.FindNode(FPath[level].Id);
        if (node == nullptr || !InTree(node)) continue;
        if (level > 0) {
            const TStep& gone = FPath[level - 1];
            for (const int32_t id : {gone.Next, gone.Prev}) {
                TVellTreeNode* sibling = id == kNone ? nullptr : tree.FindNode(id);
                if (sibling != nullptr && sibling->Parent() == node) return NearestVisible(tree, sibling);
            }
        }
        return NearestVisible(tree, node);
    }
    return NearestVisible(tree, tree.RootNode());
}
