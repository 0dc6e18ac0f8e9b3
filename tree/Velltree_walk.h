#pragma once
// Depth-first walks over a subtree without recursion: trees built from stored items can be
// deeper than the call stack allows. Private to the tree model's .cpp files.
#include <cstdint>
#include <vector>

#include "tree/Velltree.h"

namespace detail {

enum class TWalkChildren {
    All,    // every child, index 0 to ChildCount - 1
    Shown,  // FirstVisibleChild, then NextVisibleSibling until -1
};

// The index in kids, node's children, of the next child after `after` (and the child), or -1.
inline int32_t NextChild(const TVellTreeNode* node, const TVellTreeNodeSpan& kids, int32_t after, TWalkChildren which,
                         TVellTreeNode*& child)
{
    if (which == TWalkChildren::Shown && after < 0 && !node->HasShownChildren()) return -1;
    const auto count = static_cast<int32_t>(kids.size());
    for (int32_t j = after + 1; j < count; ++j) {
        child = kids[static_cast<size_t>(j)];
        if (which == TWalkChildren::All || child->IsShown()) return j;
    }
    return -1;
}

// enter(node) runs before a node's children and returns whether to visit them; leave(node,
// parent) runs after them (parent is nullptr for start). Children are looked up afresh after
// each child's subtree when any changed meanwhile (TVellTree::ChildrenStamp), as a recursive
// walk would; otherwise each level keeps its node's children. Visiting more nodes than the tree holds
// means a parent cycle and raises code 2 (the count is read as the walk goes: opening a node
// may add children to it).
template <class Enter, class Leave>
void WalkSubtree(TVellTreeNode* start, TWalkChildren which, Enter&& enter, Leave&& leave)
{
    struct Frame {
        TVellTreeNode* Node;
        int32_t Index;
        TVellTreeNodeSpan Kids;
        uint64_t Stamp;  // when Kids was looked up
    };
    const TVellTree& tree = *start->Tree();
    // Read once: the steps of a walk change states, counts and children, never the order.
    const bool arranged = start->CurrentOrderIsArranged();
    int64_t visited = 1;
    if (!enter(start)) {
        leave(start, static_cast<TVellTreeNode*>(nullptr));
        return;
    }
    // The node whose children are being walked, and where; the ones above it wait on the stack.
    TVellTreeNode* node = start;
    int32_t index = -1;
    TVellTreeNodeSpan kids = node->ChildrenInOrder(arranged, tree);
    uint64_t stamp = tree.ChildrenStamp();
    std::vector<Frame> stack;
    for (;;) {
        if (tree.ChildrenStamp() != stamp) {
            kids = node->ChildrenInOrder(arranged, tree);
            stamp = tree.ChildrenStamp();
        }
        TVellTreeNode* child = nullptr;
        const int32_t i = NextChild(node, kids, index, which, child);
        if (i < 0) {
            if (stack.empty()) {
                leave(node, static_cast<TVellTreeNode*>(nullptr));
                return;
            }
            TVellTreeNode* done = node;
            node = stack.back().Node;
            index = stack.back().Index;
            kids = stack.back().Kids;
            stamp = stack.back().Stamp;
            stack.pop_back();
            leave(done, node);
            continue;
        }
        index = i;
        if (++visited > tree.NodeCount()) throw ETVellTreeError(2);
        // A node without children (also after enter, which may add some) is left at once: most
        // nodes of a big tree are leaves, and a frame for each costs more than the visit.
        if (enter(child) && child->HasChildren()) {
            stack.push_back({node, index, kids, stamp});
            node = child;
            index = -1;
            kids = node->ChildrenInOrder(arranged, tree);
            stamp = tree.ChildrenStamp();
        } else {
            leave(child, node);
        }
    }
}

template <class Enter>
void WalkPreOrder(TVellTreeNode* start, TWalkChildren which, Enter&& enter)
{
    WalkSubtree(start, which, enter, [](TVellTreeNode*, TVellTreeNode*) {});
}

// Runs recount on every node of the subtree, children (current order) before their parent.
template <class Recount>
void WalkPostOrder(TVellTreeNode* start, Recount&& recount)
{
    WalkSubtree(
        start, TWalkChildren::All, [](TVellTreeNode*) { return true; },
        [&](TVellTreeNode* node, TVellTreeNode*) { recount(node); });
}

// A pre-order walk below start (start itself is not visited) for steps that change no child
// array: each level keeps where it is in its child span, so no node and no array is read twice
// (a walk over a big tree waits for memory). children(node) gives a node's span; visit(node)
// returns whether to walk the node's children.
template <class Children, class Visit>
void WalkChildSpans(const TVellTreeNode* start, Children&& children, Visit&& visit)
{
    // Every span of the walk is of one tree, so each level keeps its references alone; the
    // level being walked stays in locals, the ones above it wait on the stack.
    struct TRange {
        const uint32_t* Next;
        const uint32_t* End;
    };
    std::vector<TRange> stack;
    const TVellTreeNodeSpan first = children(start);
    std::byte* base = first.Base();
    const uint32_t* next = first.Refs();
    const uint32_t* end = next + first.size();
    for (;;) {
        if (next == end) {
            if (stack.empty()) return;
            next = stack.back().Next;
            end = stack.back().End;
            stack.pop_back();
            continue;
        }
        TVellTreeNode* n = TVellTreeNodeSpan::Node(base, *next++);
        if (!visit(n)) continue;
        const TVellTreeNodeSpan below = children(n);
        if (below.empty()) continue;
        // A level with nothing left is not kept.
        if (next != end) stack.push_back({next, end});
        base = below.Base();
        next = below.Refs();
        end = next + below.size();
    }
}

}  // namespace detail
