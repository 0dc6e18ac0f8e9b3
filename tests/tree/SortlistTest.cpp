/*
 * Exercises the sorted lists of objects and of integers: searching, the ways of adding, freeing,
 * and the round trip through a stream. TValue is an element that supports all of these and counts
 * its destructions in gDestroyed, which a test sets to zero right before the step it measures.
 * Object lists hold pointers that FreeAll destroys; TOwnedList calls it at scope end so that a
 * test need not. Find relies on ascending order, which Append does not keep, so the Find tests
 * fill their lists in order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Exception.h"
#include "platform/core/Stream.h"
#include "tree/Sortlist.h"

namespace {

int gDestroyed = 0;

// A value that compares, writes and reads itself, and counts its destructions.
class TValue : public TSortableObject {
public:
    // The default lets CreateItem make an element whose value Read then overwrites.
    explicit TValue(int32_t v = 0) : V(v) {}
    ~TValue() override { ++gDestroyed; }
    int32_t Compare(const TSortableObject& other) const override
    {
        // The cast is unchecked, so whatever is compared with a TValue must be a TValue too.
        return CompareInt(V, static_cast<const TValue&>(other).V);
    }
    void Write(TWriter& writer) const override { writer.WriteInteger(V); }
    void Read(TReader& reader) override { V = reader.ReadInteger(); }
    int32_t V;
};

class TValueList : public TSortList {
public:
    // ReadList needs this to make elements, since the base list does not know their class.
    TSortableObject* CreateItem() override { return new TValue; }
};

// Owns its elements for the length of a test.
struct TOwnedList : TValueList {
    ~TOwnedList() override { FreeAll(); }
    int32_t ValueAt(int32_t i) const { return static_cast<const TValue*>(Items(i))->V; }
    std::vector<int32_t> Values() const
    {
        std::vector<int32_t> v;
        for (int32_t i = 0; i < Count(); ++i) v.push_back(ValueAt(i));
        return v;
    }
};

void Fill(TOwnedList& list, std::initializer_list<int32_t> values)
{
    for (int32_t v : values) list.Append(new TValue(v));
}

}  // namespace

TEST(TSortList, FindIsTheLowerBound)
{
    TOwnedList empty;
    // Starts at 99 to show that Find sets the index even when it finds nothing.
    int32_t index = 99;
    EXPECT_FALSE(empty.Find(TValue(3), index));
    EXPECT_EQ(index, 0);

    TOwnedList list;
    Fill(list, {1, 3, 3, 5});
    struct Case {
        int32_t key;
        bool found;
        int32_t index;
    };
    // For an absent key the index is where it would be inserted: 4 gives 3, just before the 5, and
    // 6 gives 4, the count. Of the two 3s the first is reported, at 1.
    for (const Case& c : {Case{0, false, 0}, Case{1, true, 0}, Case{2, false, 1}, Case{3, true, 1},
                          Case{4, false, 3}, Case{5, true, 3}, Case{6, false, 4}}) {
        EXPECT_EQ(list.Find(TValue(c.key), index), c.found) << c.key;
        EXPECT_EQ(index, c.index) << c.key;
    }
}

TEST(TSortList, FindAsksTheKeyNotTheElement)
{
    // The elements cannot compare themselves; only the key can.
    class TPlain : public TSortableObject {
    public:
        // TPlain inherits a Compare that raises an exception, so a search that called it on an
        // element would fail.
        explicit TPlain(int32_t v) : V(v) {}
        int32_t V;
    };
    class TKey : public TSortableObject {
    public:
        explicit TKey(int32_t v) : V(v) {}
        int32_t Compare(const TSortableObject& other) const override
        {
            // A key need not have the class of the elements; it only has to know how to read them.
            return CompareInt(V, static_cast<const TPlain&>(other).V);
        }
        int32_t V;
    };
    TSortList list;
    for (int32_t v : {2, 4, 6}) list.Append(new TPlain(v));
    int32_t index;
    EXPECT_TRUE(list.Find(TKey(4), index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(list.Find(TKey(7), index));
    EXPECT_EQ(index, 3);
    // This is a plain TSortList, so its elements are freed by hand.
    list.FreeAll();
}

TEST(TSortList, AddSortedGoesBeforeEqualsAndAddUniqueRefuses)
{
    TOwnedList list;
    Fill(list, {1, 3, 3, 5});
    TSortableObject* firstThree = list.Items(1);
    TValue* another = new TValue(3);
    // The lower bound of 3 is index 1, so the new element goes there and the former first 3 moves
    // to 2.
    EXPECT_EQ(list.AddSorted(another), 1);
    EXPECT_EQ(list.Items(1), another);
    EXPECT_EQ(list.Items(2), firstThree);
    EXPECT_EQ(list.Values(), (std::vector<int32_t>{1, 3, 3, 3, 5}));

    TValue duplicate(3);  // stays ours: destroyed at scope end, never by the list
    // A result of -1 means refused, and the object stays with the caller; that is why one on the
    // stack can be passed here.
    EXPECT_EQ(list.AddUnique(&duplicate), -1);
    EXPECT_EQ(list.Count(), 5);
    EXPECT_EQ(list.AddUnique(new TValue(4)), 4);
    EXPECT_EQ(list.AddUnique(new TValue(9)), 6);
    EXPECT_EQ(list.AddSorted(new TValue(0)), 0);
    EXPECT_EQ(list.Values(), (std::vector<int32_t>{0, 1, 3, 3, 3, 4, 5, 9}));
    // Append returns the old count, 8. With -7 last the list is no longer ascending, so Find could
    // not be used on it from here on.
    EXPECT_EQ(list.Append(new TValue(-7)), 8);  // the order is not looked at
}

TEST(TSortList, FreeAllDestroysNonEmptyElementsAndEmpties)
{
    // Not a TOwnedList, so the FreeAll being measured is the only one. The null element checks
    // that empty places are passed over.
    TValueList list;
    list.Append(new TValue(1));
    list.Append(nullptr);
    list.Append(new TValue(2));
    gDestroyed = 0;
    list.FreeAll();
    EXPECT_EQ(gDestroyed, 2);
    EXPECT_EQ(list.Count(), 0);
}

TEST(TSortList, MissingOverridesRaiseNotRedefined)
{
    TSortableObject a, b;
    TMemoryStream stream;
    // Returning a text when nothing is raised makes a call that wrongly succeeds fail the
    // comparison.
    auto message = [](auto&& call) {
        try {
            call();
        } catch (const Exception& e) {
            return e.Message();
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { a.Compare(b); }), "Not redefined TSortableObject.Compare");
    EXPECT_EQ(message([&] { a.Copy(b); }), "Not redefined TSortableObject.Copy");
    EXPECT_EQ(message([&] { a.IsEqual(b); }), "Not redefined TSortableObject.IsEqual");
    EXPECT_EQ(message([&] {
                  TWriter w(stream);
                  a.Write(w);
              }),
              "Not redefined TSortableObject.Write");
    EXPECT_EQ(message([&] {
                  // The stream is empty, so this message also shows that the method raised the
                  // exception and not an attempt to read.
                  TReader r(stream);
                  a.Read(r);
              }),
              "Not redefined TSortableObject.Read");

    // A plain list cannot create elements, so reading a non-empty list fails at the first one,
    // after the old elements are gone.
    TMemoryStream data;
    {
        TWriter w(data);
        w.WriteListBegin();
        w.WriteInteger(1);
        w.WriteListEnd();
    }
    data.SetPosition(0);
    TSortList plain;
    plain.Append(new TValue(8));
    gDestroyed = 0;
    EXPECT_EQ(message([&] {
                  TReader r(data);
                  plain.ReadList(r);
              }),
              "Not redefined TSortList.CreateItem");
    EXPECT_EQ(gDestroyed, 1);
    EXPECT_EQ(plain.Count(), 0);
}

TEST(TSortList, WriteListAndReadListRoundTripInListOrder)
{
    TOwnedList source;
    Fill(source, {5, -200, 70000});  // unsorted, and one of each integer width
    TMemoryStream stream;
    {
        TWriter w(stream);
        source.WriteList(w);
    }
    // 5 fits one byte (mark 02), -200 needs two (03, then 0xFF38 low byte first) and 70000 needs
    // four (04, then 0x00011170). 01 and 00 enclose the list.
    const std::vector<uint8_t> expected{0x01, 0x02, 0x05, 0x03, 0x38, 0xFF, 0x04, 0x70, 0x11, 0x01, 0x00, 0x00};
    EXPECT_EQ(stream.Bytes(), expected);

    stream.SetPosition(0);
    TOwnedList target;
    Fill(target, {1, 2});
    // Set after filling, so that the count covers just what ReadList destroys.
    gDestroyed = 0;
    {
        TReader r(stream);
        target.ReadList(r);
    }
    EXPECT_EQ(gDestroyed, 2);  // the previous elements
    EXPECT_EQ(target.Values(), (std::vector<int32_t>{5, -200, 70000}));
    // The end mark is consumed too, so other data could follow the list.
    EXPECT_EQ(stream.Position(), static_cast<int64_t>(expected.size()));
}

TEST(TSortList, ReadListOfAnEmptyListLeavesItEmpty)
{
    TMemoryStream stream;
    const uint8_t bytes[] = {0x01, 0x00};
    stream.WriteBuffer(bytes, 2);
    stream.SetPosition(0);
    TOwnedList list;
    Fill(list, {4});
    gDestroyed = 0;
    TReader r(stream);
    list.ReadList(r);
    EXPECT_EQ(gDestroyed, 1);
    EXPECT_EQ(list.Count(), 0);
}

TEST(TSortList, ReadListOfMalformedDataRaisesTheReadError)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // 09 is a boolean mark, 03 promises two bytes where one follows, and the last case breaks off
    // after a complete element.
    for (const Case& c : {Case{"no list mark", {0x02, 0x01}}, Case{"not an integer", {0x01, 0x09, 0x00}},
                          Case{"truncated value", {0x01, 0x03, 0x01}}, Case{"no end mark", {0x01, 0x02, 0x01}}}) {
        TMemoryStream stream;
        stream.WriteBuffer(c.bytes.data(), static_cast<int64_t>(c.bytes.size()));
        stream.SetPosition(0);
        TOwnedList list;
        TReader r(stream);
        EXPECT_THROW(list.ReadList(r), EReadError) << c.what;
    }
}

TEST(TIntSortList, FindAddUniqueAndValueAt)
{
    TIntSortList list;
    int32_t index = 5;
    EXPECT_FALSE(list.Find(0, index));
    EXPECT_EQ(index, 0);
    for (int32_t v : {3, -7, 3, 100000, -1}) list.AddUnique(v);
    // The second 3 is refused, which leaves four. ASSERT stops the test here, because ValueAt
    // raises an exception for an index out of range.
    ASSERT_EQ(list.Count(), 4);
    const int32_t expected[] = {-7, -1, 3, 100000};
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(list.ValueAt(i), expected[i]);

    struct Case {
        int32_t value;
        bool found;
        int32_t index;
    };
    // 0 falls between -1 and 3 and so gives index 2.
    for (const Case& c : {Case{-8, false, 0}, Case{-7, true, 0}, Case{0, false, 2}, Case{3, true, 2},
                          Case{100000, true, 3}, Case{100001, false, 4}}) {
        EXPECT_EQ(list.Find(c.value, index), c.found) << c.value;
        EXPECT_EQ(index, c.index) << c.value;
    }
    EXPECT_EQ(list.AddUnique(3), -1);
    // -50 lands at the end, out of order. The list now has five elements, so 5 is the first index
    // past the end.
    EXPECT_EQ(list.Append(-50), 4);

    for (int32_t bad : {-1, 5}) {
        try {
            list.ValueAt(bad);
            FAIL() << bad;
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message(), Format("List index out of bounds (%d)", bad));
        }
    }
    EXPECT_EQ(list.Count(), 5);
}
