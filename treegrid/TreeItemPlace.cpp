// Remembering a place by its item and finding it again (see TreeItemPlace.h).
#include "treegrid/TreeItemPlace.h"

#include <algorithm>

#include "tree/Velltree.h"

namespace {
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
}  // namespace

void TTreeItemPlace::Remember(const TVellTreeNode* node)
{
    FPath.clear();
    for (int32_t steps = 0; node != nullptr && !node->IsRoot() && steps <= MaxTreeItems; ++steps) {
        const TVellTreeNode* parent = node->Parent();
        FPath.push_back({node->NodeId(), parent != nullptr ? parent->PositionOfChild(node) : 0});
        node = parent;
    }
    if (node != nullptr && node->IsRoot()) FPath.push_back({node->NodeId(), 0});
}

TVellTreeNode* TTreeItemPlace::Find(TVellTree& tree) const
{
    if (FPath.empty()) return nullptr;
    // The deepest level whose item is still in the tree; the level below it went away, and the
    // shown sibling now at its position (its next one), else the one before, takes the place.
    for (size_t level = 0; level < FPath.size(); ++level) {
        TVellTreeNode* node = tree.FindNode(FPath[level].Id);
        if (node == nullptr || !InTree(node)) continue;
        if (level > 0) {
            const int32_t pos = std::min(FPath[level - 1].Pos, node->ChildCount());
            int32_t sibling = node->NextVisibleSibling(pos - 1);
            if (sibling < 0) sibling = node->PrevVisibleSibling(pos);
            if (sibling >= 0) return NearestVisible(tree, node->ChildAt(sibling));
        }
        return NearestVisible(tree, node);
    }
    return NearestVisible(tree, tree.RootNode());
}
