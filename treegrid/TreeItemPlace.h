#pragma once
// TTreeItemPlace: a place in a tree grid (its current cell, its anchor, its first row) held by
// the item that sits there rather than by a row number, so that it can be found again after
// the tree changed under the grid.
//
// Besides the item it keeps the item's ancestors and where each of them sat among its siblings:
// when the item goes, the place passes to the shown sibling that now sits where it sat (its next
// sibling), else to the shown one before (its previous sibling), else to its parent; when an
// ancestor went with it, the same from that ancestor. An item that is still in the tree but has
// no row (a closed ancestor, concealed while hidden) is stood for by its nearest ancestor that
// has one.
#include <cstdint>
#include <vector>

class TVellTree;
class TVellTreeNode;

class TTreeItemPlace {
public:
    // Takes node (nullptr forgets the place); a constant-time step per level.
    void Remember(const TVellTreeNode* node);
    void Forget() { FPath.clear(); }
    bool Known() const { return !FPath.empty(); }
    // The item remembered; meaningful only while Known.
    int32_t ItemId() const { return FPath.front().Id; }
    // The visible node that holds the place now, or nullptr when nothing does (not known, or no
    // node of the tree visible). A bisection per level; only where an item went, a search of
    // its parent's children for the nearest shown one.
    TVellTreeNode* Find(TVellTree& tree) const;

private:
    struct TStep {
        int32_t Id;   // the item or its ancestor at this level
        int32_t Pos;  // its position among its parent's children, in the tree's current order
    };
    // The item first, then its ancestors below the root; reused, so remembering allocates only
    // when a deeper item is remembered.
    std::vector<TStep> FPath;
};
