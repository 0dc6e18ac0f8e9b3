#pragma once
// TTreeItemPlace: a place in a tree grid (its current cell, its anchor, its first row) held by
// the item that sits there rather than by a row number, so that it can be found again after
// the tree changed under the grid.
//
// Besides the item it keeps, for the item and each of its ancestors, the shown siblings that
// would take its place: when the item goes, the place passes to its next sibling, else to its
// previous one, else to its parent (and so on up, when an ancestor went with it). An item that
// is still in the tree but has no row (a closed ancestor, concealed while hidden) is stood for
// by its nearest ancestor that has one.
#include <cstdint>
#include <vector>

class TVellTree;
class TVellTreeNode;

class TTreeItemPlace {
public:
    // Takes node (nullptr forgets the place). Costs a step per level, and per level the shown
    // siblings' search past the ones that are not shown.
    void Remember(const TVellTreeNode* node);
    void Forget() { FPath.clear(); }
    bool Known() const { return !FPath.empty(); }
    // The item remembered; meaningful only while Known.
    int32_t ItemId() const { return FPath.front().Id; }
    // The visible node that holds the place now, or nullptr when nothing does (not known, or no
    // node of the tree visible).
    TVellTreeNode* Find(TVellTree& tree) const;

private:
    struct TStep {
        int32_t Id;    // the item or its ancestor at this level
        int32_t Next;  // its next shown sibling, or kNone
        int32_t Prev;  // its previous shown sibling, or kNone
    };
    // The item first, then its ancestors below the root; reused, so remembering allocates only
    // when a deeper item is remembered.
    std::vector<TStep> FPath;
};
