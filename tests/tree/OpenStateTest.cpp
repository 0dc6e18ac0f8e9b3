// Random sequences of opening and closing against a plain model that keeps one open flag per
// node and changes it the simple way (closing walks down through open nodes, opening opens the
// closed ancestors from the top down, and a refused node undoes that opening). After every
// step every node's Opened() must be the model's, the before-open events must be the model's
// in number and order, and the visible list must be the walk over the model.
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
        Open[id] = Open[parent];  // no node is open below a closed one (the handler adds to an open one)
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
    // What OpenNode does; adding is what the tree's handler does for a node it announces, and
    // refused(id) whether it throws instead. False when a node was refused.
    template <class Adding, class Refused>
    bool OpenUp(int32_t id, Adding&& adding, Refused&& refused)
    {
        TIds closed;  // from id up
        for (int32_t n = id; n != kNone && !Open[n]; n = n == RootItemId ? kNone : Parent[n]) closed.push_back(n);
        for (auto n = closed.rbegin(); n != closed.rend(); ++n) {
            Announced.push_back(*n);
            if (refused(*n)) {
                if (n != closed.rbegin()) Close(closed.back());
                return false;
            }
            Open[*n] = true;
            adding(*n);
        }
        return true;
    }
    template <class Adding, class Refused>
    bool OpenSubtree(int32_t id, Adding&& adding, Refused&& refused)
    {
        if (!OpenUp(id, adding, refused)) return false;
        for (size_t i = 0; i < Children[id].size(); ++i)
            if (!OpenSubtree(Children[id][i], adding, refused)) return false;
        return true;
    }
    // What reading a saved state back does, the records in the order the tree writes them:
    // the root, then each node's children as one family, node by node depth-first. A family's
    // flags are set as read (a closed flag closes that node alone), then its nodes that are to
    // open and have an open parent open, announced, in order; at the end nothing stays open
    // below a closed node. False when a node was refused.
    template <class Refused>
    bool ReadBack(const std::map<int32_t, bool>& saved, Refused&& refused)
    {
        bool allOpened = true;
        auto family = [&](const TIds& ids) {
            TIds toOpen;
            for (int32_t id : ids) {
                if (!saved.at(id))
                    Open[id] = false;
                else if (!Open[id])
                    toOpen.push_back(id);
            }
            for (int32_t id : toOpen) {
                if (id != RootItemId && !Open[Parent[id]]) continue;
                Announced.push_back(id);
                if (refused(id))
                    allOpened = false;
                else
                    Open[id] = true;
            }
        };
        auto families = [&](auto& self, int32_t id) -> void {
            if (Children[id].empty()) return;
            family(Children[id]);
            for (int32_t c : Children[id]) self(self, c);
        };
        family({RootItemId});
        families(families, RootItemId);
        CloseBelowClosed(RootItemId, false);
        return allOpened;
    }
    void CloseBelowClosed(int32_t id, bool closedAbove)
    {
        if (closedAbove) Open[id] = false;
        for (int32_t c : Children[id]) CloseBelowClosed(c, closedAbove || !Open[id]);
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
    // While set, the handler refuses every node with an id of 1 modulo 4.
    bool refusing = false;
    auto refused = [&](int32_t id) { return refusing && id % 4 == 1; };
    TIds announced;
    if (heard) tree.OnBeforeOpen = [&](TObject*, TVellTreeNode* node) {
        const int32_t id = node->Item()->GetId();
        EXPECT_FALSE(node->Opened()) << id;
        announced.push_back(id);
        if (refused(id)) throw Exception("refused");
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
        refusing = heard && chance(20);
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
            const bool opens = model.OpenUp(idOf(n), adding, refused);
            if (opens)
                n->OpenNode();
            else
                EXPECT_THROW(n->OpenNode(), Exception);
        } else if (op < 80) {
            TVellTreeNode* n = anyNode();
            if (heard && chance(30)) loadInto = idOf(n->HasChildren() ? n->ChildAt(0) : n);
            const bool opens = model.OpenSubtree(idOf(n), adding, refused);
            if (opens)
                n->OpenSubtree();
            else
                EXPECT_THROW(n->OpenSubtree(), Exception);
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
            model.OpenUp(RootItemId, adding, refused);
            tree.ResetAllState();
        } else {
            // A saved state read back after other changes of the open state brings it back,
            // with the nodes it opens announced; a refused one stays closed with its subtree.
            const bool refuseWhileReading = refusing;
            refusing = false;
            auto never = [](int32_t) { return false; };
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
                    model.OpenUp(idOf(n), adding, never);
                    n->OpenNode();
                }
            }
            stream.SetPosition(0);
            refusing = refuseWhileReading;
            const bool opens = model.ReadBack(saved, refused);
            TSectionReader reader(stream);
            if (opens)
                tree.ReadTree(reader);
            else
                EXPECT_THROW(tree.ReadTree(reader), Exception);
            EXPECT_EQ(stream.Position(), stream.Size());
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
