// Random sequences of opening and closing against a plain model that keeps one open flag per
// node and changes it the simple way (closing walks down through open nodes, opening walks up
// through closed ones). After every step every node's Opened() must be the model's, the
// before-open events must be the model's in number and order, and the visible list must be
// the walk over the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "TreeFixtures.h"
#include "platform/core/Stream.h"
#include "tree/SectionStreams.h"

namespace {

constexpr int32_t kNone = 0;

struct TOpenModel {
    std::map<int32_t, int32_t> Parent;  // node id -> parent node id, kNone when detached
    std::map<int32_t, TIds> Children;   // in the order added (the arranged order)
    std::map<int32_t, bool> Open;
    std::map<int32_t, bool> Hidden;
    TIds Announced;

    bool Has(int32_t id) const { return Parent.count(id) != 0; }
    void Add(int32_t id, int32_t parent)
    {
        if (!Has(parent) || Has(id)) return;
        Parent[id] = parent;
        Children[parent].push_back(id);
        Children[id];
        Open[id] = true;
        Hidden[id] = false;
    }
    void Delete(int32_t id)
    {
        if (id == RootItemId || !Has(id)) return;
        for (int32_t c : Children[id]) Parent[c] = kNone;
        if (Parent[id] != kNone) {
            TIds& siblings = Children[Parent[id]];
            siblings.erase(std::find(siblings.begin(), siblings.end(), id));
        }
        Parent.erase(id);
        Children.erase(id);
        Open.erase(id);
        Hidden.erase(id);
    }
    void Close(int32_t id)
    {
        if (!Open[id]) return;
        Open[id] = false;
        for (int32_t c : Children[id]) Close(c);
    }
    // What OpenNode does; adding is what the tree's handler does for a node it announces.
    template <class Adding>
    void OpenUp(int32_t id, Adding&& adding)
    {
        for (int32_t n = id; n != kNone && !Open[n]; n = n == RootItemId ? kNone : Parent[n]) {
            Announced.push_back(n);
            adding(n);
            Open[n] = true;
        }
    }
    template <class Adding>
    void OpenSubtree(int32_t id, Adding&& adding)
    {
        OpenUp(id, adding);
        for (size_t i = 0; i < Children[id].size(); ++i) OpenSubtree(Children[id][i], adding);
    }
    void ResetAll(int32_t id)
    {
        Open[id] = false;
        Hidden[id] = false;
        for (int32_t c : Children[id]) ResetAll(c);
    }
    void Visible(int32_t id, TIds& out) const
    {
        out.push_back(id);
        if (!Open.at(id)) return;
        for (int32_t c : Children.at(id))
            if (!Hidden.at(c)) Visible(c, out);
    }
};

// heard: a handler hears every opening; otherwise nothing does (the walks that open many nodes
// then take a way of their own).
void RunOpenSequence(uint32_t seed, int steps, bool heard)
{
    std::mt19937 rng(seed);
    auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
    TTestManager manager;
    TTestTree tree(manager, false);
    tree.SetUseArrangedOrder(true);
    TOpenModel model;
    model.Parent[RootItemId] = kNone;
    model.Children[RootItemId];
    model.Open[RootItemId] = true;
    model.Hidden[RootItemId] = false;
    int32_t nextId = 1;
    // The handler loads a child into some of the nodes it hears of, or looks at the visible
    // list while a walk is opening nodes.
    int32_t loadInto = kNone;
    bool lookWhileOpening = false;
    TIds announced;
    if (heard) tree.OnBeforeOpen = [&](TObject*, TVellTreeNode* node) {
        const int32_t id = node->Item()->GetId();
        EXPECT_FALSE(node->Opened()) << id;
        announced.push_back(id);
        if (id == loadInto) manager.Add(nextId++, id);
        if (lookWhileOpening) tree.VisibleCount();
    };
    auto anyNode = [&]() { return tree.NodeAt(static_cast<int32_t>(rng() % tree.NodeCount())); };
    auto idOf = [](const TVellTreeNode* n) { return n->Item()->GetId(); };

    for (int step = 0; step < steps; ++step) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << " step " << step);
        const int op = static_cast<int>(rng() % 100);
        loadInto = kNone;
        lookWhileOpening = heard && chance(10);
        // The id the handler gives a loaded child (at most one node opens with loadInto's id
        // per step), so that the model adds the same one.
        const int32_t loadId = nextId;
        auto adding = [&](int32_t id) {
            if (id == loadInto) model.Add(loadId, id);
        };
        if (op < 30 || tree.NodeCount() < 4) {
            const int32_t id = nextId++;
            const int32_t parent = chance(90) ? idOf(anyNode()) : id + 500;
            manager.Add(id, parent);
            model.Add(id, parent);
        } else if (op < 36) {
            TVellTreeNode* n = anyNode();
            const int32_t id = chance(70) && n->HasChildren() ? idOf(n->ChildAt(0)) : idOf(n);
            if (id == RootItemId) continue;
            manager.DeleteItem(id);
            model.Delete(id);
        } else if (op < 54) {
            TVellTreeNode* n = anyNode();
            model.Close(idOf(n));
            n->CloseNode();
        } else if (op < 68) {
            TVellTreeNode* n = anyNode();
            if (heard && chance(30)) loadInto = idOf(n);
            model.OpenUp(idOf(n), adding);
            n->OpenNode();
        } else if (op < 80) {
            TVellTreeNode* n = anyNode();
            if (heard && chance(30)) loadInto = idOf(n->HasChildren() ? n->ChildAt(0) : n);
            model.OpenSubtree(idOf(n), adding);
            n->OpenSubtree();
        } else if (op < 85) {
            TVellTreeNode* n = anyNode();
            if (!n->IsRoot()) {
                const bool value = chance(50);
                n->SetHidden(value);
                model.Hidden[idOf(n)] = value;
            }
        } else if (op < 89) {
            TVellTreeNode* n = anyNode();
            model.Close(idOf(n));
            n->SetChildrenToLoad(true);
        } else if (op < 91) {
            model.ResetAll(RootItemId);
            model.OpenUp(RootItemId, adding);
            tree.ResetAllState();
        } else {
            // A saved state read back after other changes of the open state brings it back.
            TMemoryStream stream;
            {
                TSectionWriter writer(stream);
                tree.WriteTree(writer);
            }
            const std::map<int32_t, bool> saved = model.Open;
            for (int k = 0; k < 4; ++k) {
                TVellTreeNode* n = anyNode();
                if (chance(50)) {
                    model.Close(idOf(n));
                    n->CloseNode();
                } else {
                    model.OpenUp(idOf(n), adding);
                    n->OpenNode();
                }
            }
            stream.SetPosition(0);
            TSectionReader reader(stream);
            tree.ReadTree(reader);
            for (const auto& [id, parent] : model.Parent) {
                int32_t top = id;
                while (top != RootItemId && model.Parent[top] != kNone) top = model.Parent[top];
                if (top == RootItemId) model.Open[id] = saved.at(id);
            }
        }
        if (heard) {
            ASSERT_EQ(announced, model.Announced);
        } else {
            ASSERT_TRUE(announced.empty());
        }
        ASSERT_EQ(tree.NodeCount(), static_cast<int32_t>(model.Parent.size()));
        for (const auto& [id, open] : model.Open) ASSERT_EQ(tree.Node(id)->Opened(), open) << id;
        TIds expected;
        model.Visible(RootItemId, expected);
        ASSERT_EQ(tree.VisibleIds(), expected);
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(tree.VisibleIndex(tree.Node(expected[i])), static_cast<int32_t>(i)) << expected[i];
    }
}

}  // namespace

TEST(TVellTreeOpenState, RandomOpeningAndClosingMatchesAPlainModel)
{
    for (bool heard : {true, false}) {
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(heard ? "heard" : "unheard");
            RunOpenSequence(seed, 600, heard);
            if (HasFatalFailure()) return;
        }
    }
}
