// The watcher's events as ATK signals, seen as an in-process ATK client sees them (no bus):
// children of a table come with their index and object and go with the index they had, as
// GTK's tree view tells its cells.
#include <gtest/gtest.h>

#include <vector>

#include "platform/backend/atk/AtkEvents.h"
#include "platform/backend/atk/AtkObjects.h"

namespace {

class TFakeCell : public TAccessible {
public:
    explicit TFakeCell(TAccessible& parent) : FParent(parent) {}
    TAccessibleRole Role() const override { return TAccessibleRole::TableCell; }
    std::string Name() const override { return "cell"; }
    TAccessibleStates States() const override { return asEnabled | asVisible; }
    TAccessible* Parent() const override { return &FParent; }
    int32_t ChildCount() override { return 0; }
    TAccessible* Child(int32_t) override { return nullptr; }
    TRect Bounds() const override { return {}; }

private:
    // Not owned; the table has to outlive its cells, which the test gets by declaring it first.
    TAccessible& FParent;
};

class TFakeTable : public TAccessible {
public:
    TAccessibleRole Role() const override { return TAccessibleRole::TreeTable; }
    std::string Name() const override { return "table"; }
    TAccessibleStates States() const override { return asEnabled | asVisible | asManagesDescendants; }
    TAccessible* Parent() const override { return nullptr; }
    int32_t ChildCount() override { return int32_t(Cells.size()); }
    // An index outside the list gives null, so with two cells index 7 finds no child.
    TAccessible* Child(int32_t i) override { return i >= 0 && i < ChildCount() ? Cells[size_t(i)] : nullptr; }
    TRect Bounds() const override { return {}; }
    // Borrowed pointers to cells on the test's stack.
    std::vector<TAccessible*> Cells;
};

// One received signal. Child is stored without taking a reference, so it is good only for
// comparing while the wrapper lives.
struct TChildChange {
    guint Index;
    gpointer Child;
};

void OnChildrenChanged(AtkObject*, guint index, gpointer child, gpointer data)
{
    // data is the vector given at connect time, which lets one handler serve both signals.
    static_cast<std::vector<TChildChange>*>(data)->push_back({index, child});
}

}  // namespace

TEST(AtkEvents, TableChildrenComeWithIndexAndObjectAndGoByIndex)
{
    TFakeTable table;
    TFakeCell a(table), b(table);
    table.Cells = {&a, &b};
    std::vector<TChildChange> added, removed;
    AtkObject* atk = atkbridge::Wrap(&table);
    // The detail after "::" filters the emissions, so additions and removals land in separate
    // vectors.
    g_signal_connect(atk, "children-changed::add", G_CALLBACK(OnChildrenChanged), &added);
    g_signal_connect(atk, "children-changed::remove", G_CALLBACK(OnChildrenChanged), &removed);

    atkbridge::TAtkEventListener listener;
    // Index 5 lies beyond the two cells and must still arrive unchanged: a removed child can no
    // longer be looked up.
    listener.Notify(table, TAccessibleEvent::ChildRemoved, 5, nullptr);
    // No child object is passed with the event, yet the signal has to carry the one at index 1,
    // which is b.
    listener.Notify(table, TAccessibleEvent::ChildAdded, 1, nullptr);
    listener.Notify(table, TAccessibleEvent::ChildAdded, 7, nullptr);  // not there: nothing said
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].Index, 5u);
    EXPECT_EQ(removed[0].Child, nullptr) << "the child that went is not handed out";
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].Index, 1u);
    // Comparing pointers works because wrapping the same accessible again yields the same ATK
    // object.
    EXPECT_EQ(added[0].Child, atkbridge::Wrap(&b));
    EXPECT_EQ(atk_object_get_parent(atkbridge::Wrap(&b)), atk);

    // Reported while all three objects still exist, the cells before the table they name as
    // parent.
    listener.Destroyed(a);
    listener.Destroyed(b);
    listener.Destroyed(table);
}
