// The tree's section reader over any bytes, into a tree of sample items: afterwards, refused
// or not, every node's counts equal a recount and the visible list equals a walk.
#include <map>
#include <memory>

#include "platform/core/Exception.h"
#include "platform/core/Stream.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/SampleTree.h"
#include "tree/SectionStreams.h"

namespace {

struct TCounts {
    int32_t ShownDescendants = 0;
    int32_t Marked = 0;
};

// Recomputes a node's counts bottom-up from its children and compares.
TCounts Recount(TTestTree& tree, const TVellTreeNode* n, std::map<const TVellTreeNode*, bool>& shown)
{
    TCounts c;
    int32_t shownChildren = 0;
    for (int32_t i = 0; i < n->ChildCount(); ++i) {
        const TVellTreeNode* child = n->ChildAt(i);
        const TCounts cc = Recount(tree, child, shown);
        if (shown[child]) {
            ++shownChildren;
            c.ShownDescendants += 1 + cc.ShownDescendants;
        }
        c.Marked += (child->Marked() ? 1 : 0) + cc.Marked;
    }
    const bool root = n->IsRoot();
    const bool excluded = !root && shownChildren == 0 && !n->Item()->Filter(tree);
    shown[n] = root || (!excluded && (!n->Hidden() || tree.ShowHidden()));
    FUZZ_CHECK(n->ShownChildCount() == (excluded ? -1 : shownChildren));
    FUZZ_CHECK(n->ShownDescendantCount() == c.ShownDescendants);
    FUZZ_CHECK(n->MarkedCount() == c.Marked);
    FUZZ_CHECK(n->IsShown() == shown[n]);
    return c;
}

void Walk(const TVellTreeNode* n, std::map<const TVellTreeNode*, bool>& shown, std::vector<const TVellTreeNode*>& out,
          bool arranged)
{
    if (!shown[n]) return;
    out.push_back(n);
    if (!n->Opened()) return;
    for (const TVellTreeNode* child : n->ChildrenInOrder(arranged)) Walk(child, shown, out, arranged);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    // The first byte picks the tree's settings; the rest is the stream.
    const bool showHidden = data[0] & 1, arranged = data[0] & 2;
    TTestManager manager;
    AddSampleItems(manager);
    TTestTree tree(manager, showHidden);
    tree.SetUseArrangedOrder(arranged);
    TMemoryStream stream;
    stream.WriteBuffer(data + 1, int64_t(size - 1));
    stream.SetPosition(0);
    try {
        TSectionReader reader(stream);
        tree.ReadTree(reader);
    } catch (const Exception&) {
        // refused: the counts must still hold
    }
    std::map<const TVellTreeNode*, bool> shown;
    Recount(tree, tree.RootNode(), shown);
    std::vector<const TVellTreeNode*> walk;
    Walk(tree.RootNode(), shown, walk, tree.UseArrangedOrder());
    FUZZ_CHECK(tree.VisibleCount() == int32_t(walk.size()));
    for (size_t i = 0; i < walk.size(); ++i) FUZZ_CHECK(tree.VisibleNode(int32_t(i)) == walk[i]);
    return 0;
}
