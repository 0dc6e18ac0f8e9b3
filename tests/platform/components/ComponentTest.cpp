// Ownership, names, notifications and destruction order of components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/components/Classes.h"

namespace {

// Records its destruction and the removals it is told about.
class TProbe : public TComponent {
public:
    // The log is held by reference and written to by the destructor, so it must outlive the probe;
    // the tests declare it before the pointers that own probes.
    TProbe(TComponent* owner, std::string tag, std::vector<std::string>& log)
        : TComponent(owner), FTagText(std::move(tag)), FLog(log) {}
    // Runs before the TComponent destructor, which is why an owner's tag is logged ahead of the
    // tags of what it owns.
    ~TProbe() override { FLog.push_back("~" + FTagText); }
    TComponent* Watched = nullptr;

protected:
    // Compares addresses only and clears Watched, so the probe keeps no pointer to a component
    // that is going away.
    void Notification(TComponent* c, TOperation op) override
    {
        TComponent::Notification(c, op);
        if (op == opRemove && c == Watched) {
            Watched = nullptr;
            FLog.push_back(FTagText + " forgets");
        }
    }

private:
    std::string FTagText;
    std::vector<std::string>& FLog;
};

TEST(Component, OwnerDestroysOwnedLastFirstAndChildrenBeforeThemselves)
{
    std::vector<std::string> log;
    auto* root = new TProbe(nullptr, "root", log);
    auto* a = new TProbe(root, "a", log);
    new TProbe(a, "a1", log);
    new TProbe(root, "b", log);
    EXPECT_EQ(root->ComponentCount(), 2);
    EXPECT_EQ(a->ComponentIndex(), 0);
    // Root logs itself first, then its owned components go from the last: b, then a, which logs
    // before its own a1.
    root->Free();
    EXPECT_EQ(log, (std::vector<std::string>{"~root", "~b", "~a", "~a1"}));
}

TEST(Component, DestroyingOneRemovesItFromItsOwnerAndTellsWatchers)
{
    std::vector<std::string> log;
    TComponentPtr<TProbe> root(new TProbe(nullptr, "root", log));
    auto* a = new TProbe(root.get(), "a", log);
    auto* b = new TProbe(root.get(), "b", log);
    // An outside watcher learns through FreeNotification; siblings learn through the owner.
    TComponentPtr<TProbe> outside(new TProbe(nullptr, "outside", log));
    outside->Watched = a;
    // Outside has no owner in common with a, so it has to ask for the notice; b needs no such
    // call.
    a->FreeNotification(outside.get());
    b->Watched = a;
    a->Free();
    EXPECT_EQ(root->ComponentCount(), 1);
    EXPECT_EQ(root->Components(0), b);
    EXPECT_EQ(outside->Watched, nullptr);
    EXPECT_EQ(b->Watched, nullptr);
    // One component is left, at index 0, so index 1 is out of range and raises instead of
    // returning null.
    EXPECT_THROW(root->Components(1), EListError);
}

TEST(Component, NamesAreIdentifiersUniqueWithinTheOwnerIgnoringCase)
{
    TComponentPtr<TComponent> owner(new TComponent(nullptr));
    auto* a = new TComponent(owner.get());
    auto* b = new TComponent(owner.get());
    a->SetName("OKBtn");
    EXPECT_EQ(owner->FindComponent("okbtn"), a);
    EXPECT_EQ(owner->FindComponent(""), nullptr);
    try {
        // The comparison ignores case, while the message quotes the name as it was asked for.
        b->SetName("okBTN");
        FAIL() << "duplicate name accepted";
    } catch (const EComponentError& e) {
        EXPECT_STREQ(e.what(), "A component named okBTN already exists");
    }
    EXPECT_EQ(b->Name(), "");
    // A leading digit, a space, a hyphen and bytes outside ASCII are each refused, and the name
    // stays empty.
    for (const char* bad : {"1abc", "a b", "a-b", "\xe9t\xe9"}) {
        EXPECT_THROW(b->SetName(bad), EComponentError) << bad;
        EXPECT_EQ(b->Name(), "");
    }
    b->SetName("_Cancel2");
    a->SetName("OKBTN");  // a renaming of itself in another case is fine
    EXPECT_EQ(a->Name(), "OKBTN");
    // Moving a component to an owner that has its name already is refused, nothing changes.
    TComponentPtr<TComponent> other(new TComponent(nullptr));
    auto* c = new TComponent(other.get());
    c->SetName("okbtn");
    // The owner holds OKBTN by now, which clashes with okbtn; the other owner keeps c and still
    // frees it.
    EXPECT_THROW(owner->InsertComponent(c), EComponentError);
    EXPECT_EQ(c->Owner(), other.get());
}

}  // namespace
