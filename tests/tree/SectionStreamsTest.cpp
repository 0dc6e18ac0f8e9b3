/*
 * Checks how named, versioned sections are written to a stream and read back, first with plain
 * values and then with a tree's state. A section is a head of name, version and four-byte content
 * length, followed by the content, which for a tree is one list of records. The fixture supplies a
 * seven-node tree that tests rearrange, write through TSectionWriter and read through
 * TSectionReader once the stream position is set back. WriteRecords and hand-altered bytes supply
 * the versions and the damage that WriteTree does not produce itself.
 */
#include <gtest/gtest.h>

#include "TreeFixtures.h"
#include "platform/core/Exception.h"
#include "platform/core/Stream.h"
#include "tree/SectionStreams.h"

namespace {

// Takes the half-open range [from, to), so 9 and 13 give four bytes; both must lie within the
// stream, with from not above to.
std::vector<uint8_t> Slice(const TMemoryStream& s, size_t from, size_t to)
{
    return std::vector<uint8_t>(s.Bytes().begin() + static_cast<long>(from), s.Bytes().begin() + static_cast<long>(to));
}

// Rewinds after writing, because the position would otherwise be at the end, where a reader finds
// nothing. An empty vector skips the write, as its data() may be null.
void Load(TMemoryStream& stream, const std::vector<uint8_t>& bytes)
{
    stream.Clear();
    if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.SetPosition(0);
}

struct TRecord {
    int32_t Id;
    bool Opened, Marked, Hidden;
};

// A "TVellTree" section of any version holding the given records as one list.
void WriteRecords(TMemoryStream& stream, int32_t version, const std::vector<TRecord>& records)
{
    TSectionWriter writer(stream);
    writer.BeginSection("TVellTree", version);
    // Writer() is null outside a section, so it is fetched after BeginSection.
    TWriter& w = *writer.Writer();
    w.WriteListBegin();
    for (const TRecord& r : records) {
        // A reader tells the three flags apart by position alone, so this order is part of the
        // format.
        w.WriteInteger(r.Id);
        w.WriteBoolean(r.Opened);
        w.WriteBoolean(r.Marked);
        w.WriteBoolean(r.Hidden);
    }
    w.WriteListEnd();
    writer.EndSection();
}

// Root -> {1 -> {2, 3 -> {4}}, 5, 6}
struct Persist : ::testing::Test {
    // Declared before tree, so that the manager outlives the tree built on it.
    TTestManager manager;
    std::unique_ptr<TTestTree> tree;
    void SetUp() override
    {
        // With false, hidden nodes stay out of the visible list, so hiding one shows in
        // VisibleIds.
        tree = std::make_unique<TTestTree>(manager, false);
        tree->SetUseArrangedOrder(true);
        // Parents come before their children. The first pair fixes the element type for the braced
        // ones after it.
        for (auto [id, parent] : {std::pair{1, RootItemId}, {2, 1}, {3, 1}, {4, 3}, {5, RootItemId}, {6, RootItemId}})
            manager.Add(id, parent);
    }
    void TearDown() override { tree.reset(); }
    TVellTreeNode* N(int32_t id) const { return tree->Node(id); }
};

}  // namespace

TEST(TSectionStreams, SectionsFollowEachOtherAndAreFoundByName)
{
    TMemoryStream stream;
    {
        TSectionWriter writer(stream);
        writer.BeginSection("Alpha", 1);
        writer.Writer()->WriteInteger(1000);
        writer.EndSection();
        EXPECT_EQ(writer.Writer(), nullptr);
        writer.BeginSection("Beta", 300);
        writer.Writer()->WriteString("text");
        writer.EndSection();
    }
    // Alpha: 06 05 "Alpha" 02 01, length 3, then 03 E8 03.
    EXPECT_EQ(Slice(stream, 9, 13), (std::vector<uint8_t>{3, 0, 0, 0}));
    // 1000 does not fit a signed byte, so it takes the mark 03 and two bytes, low byte first.
    EXPECT_EQ(Slice(stream, 13, 16), (std::vector<uint8_t>{0x03, 0xE8, 0x03}));
    EXPECT_EQ(stream.Size(), 16 + 2 + 4 + 3 + 4 + 6);

    stream.SetPosition(0);
    TSectionReader reader(stream);
    // OpenSection looks at the next section alone and does not search ahead; on a mismatch it
    // returns -1 and puts the stream back.
    EXPECT_EQ(reader.OpenSection("Beta", 300), -1);  // Alpha comes first
    EXPECT_EQ(reader.Reader(), nullptr);
    EXPECT_EQ(stream.Position(), 0);
    reader.CloseSection(false);
    EXPECT_EQ(reader.OpenSection("alpha", 1), -1);  // names are case-sensitive
    reader.CloseSection(false);

    EXPECT_EQ(reader.OpenSection("Alpha", 1), 1);
    EXPECT_FALSE(reader.VersionDiffers());
    EXPECT_EQ(reader.SectionLength(), 3);
    EXPECT_EQ(reader.Reader()->ReadInteger(), 1000);
    reader.CloseSection(false);
    EXPECT_EQ(reader.ChangedSections().Count(), 0);

    // A version other than the expected one: noted, and skipped whatever was read.
    EXPECT_EQ(reader.OpenSection("Beta", 2), 300);
    // The result was the version found, 300, not the expected 2.
    EXPECT_TRUE(reader.VersionDiffers());
    reader.CloseSection(false);
    // Nothing was read from Beta, so CloseSection got past its content by the length in the head.
    EXPECT_EQ(stream.Position(), stream.Size());
    ASSERT_EQ(reader.ChangedSections().Count(), 1);
    EXPECT_EQ(reader.ChangedSections()[0], "Beta restored to default");

    EXPECT_EQ(reader.OpenSection("Beta", 2), -1);  // at the end
    EXPECT_EQ(stream.Position(), stream.Size());
    reader.CloseSection(true);
    EXPECT_EQ(reader.ChangedSections().Count(), 1);
}

TEST(TSectionStreams, BrokenHeadsRaiseTheReadErrorAndLeaveTheStream)
{
    TMemoryStream good;
    {
        TSectionWriter writer(good);
        writer.BeginSection("S", 1);
        writer.Writer()->WriteInteger(5);
        writer.EndSection();
    }
    const std::vector<uint8_t> bytes = good.Bytes();  // 06 01 'S' 02 01 | 02 00 00 00 | 02 05
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> longLength = bytes;
    // Byte 5 is the low byte of the length: it now claims three content bytes where two follow.
    longLength[5] = 3;
    std::vector<uint8_t> negativeLength = bytes;
    // Byte 8 is the high byte of the length, and 0x80 sets its sign bit.
    negativeLength[8] = 0x80;
    std::vector<uint8_t> badVersion = bytes;
    // Byte 3 is the type mark of the version; 09 marks a true boolean.
    badVersion[3] = 0x09;
    for (const Case& c : {Case{"length past the end", longLength}, Case{"negative length", negativeLength},
                          Case{"version not an integer", badVersion},
                          Case{"head cut in the length", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 7)},
                          Case{"no string first", {0x02, 0x01}}}) {
        TMemoryStream stream;
        Load(stream, c.bytes);
        TSectionReader reader(stream);
        EXPECT_THROW(reader.OpenSection("S", 1), EReadError) << c.what;
        EXPECT_EQ(stream.Position(), 0) << c.what;
        EXPECT_EQ(reader.Reader(), nullptr) << c.what;
        EXPECT_EQ(reader.ChangedSections().Count(), 0) << c.what;
    }
}

TEST(TVellTreePersist, WritesTheDocumentedBytes)
{
    TTestManager manager;
    TTestTree tree(manager);
    manager.Add(1, RootItemId);
    manager.Add(2, RootItemId);
    TMemoryStream stream;
    TSectionWriter writer(stream);
    tree.WriteTree(writer);
    // The length 0x11 is 17: a list mark, three records of five bytes and an end mark. In the
    // first record 02 FF is the root's id -1, 09 is true for opened, and the two 08 are false for
    // marked and hidden.
    const std::vector<uint8_t> expected{0x06, 0x09, 0x54, 0x56, 0x65, 0x6C, 0x6C, 0x54, 0x72, 0x65, 0x65, 0x02,
                                        0x02, 0x11, 0x00, 0x00, 0x00, 0x01, 0x02, 0xFF, 0x09, 0x08, 0x08, 0x02,
                                        0x01, 0x09, 0x08, 0x08, 0x02, 0x02, 0x09, 0x08, 0x08, 0x00};
    EXPECT_EQ(stream.Bytes(), expected);
}

TEST_F(Persist, WritingFamiliesDepthFirstInTheArrangedOrder)
{
    // Given the parent as target, MoveNode puts the node first among the children; given a
    // sibling, right after that sibling.
    TVellTreeNode::MoveNode(N(6), N(RootItemId));  // root: 6 1 5
    TVellTreeNode::MoveNode(N(2), N(3));           // 1: 3 2
    tree->SetUseArrangedOrder(false);              // written whatever the current order
    TMemoryStream stream;
    TSectionWriter writer(stream);
    tree->WriteTree(writer);
    stream.SetPosition(0);
    TSectionReader reader(stream);
    ASSERT_EQ(reader.OpenSection("TVellTree", 2), 2);
    TReader& r = *reader.Reader();
    r.ReadListBegin();
    TIds ids;
    while (!r.EndOfList()) {
        ids.push_back(r.ReadInteger());
        // The flags must be read even though they are not checked, or the next ReadInteger would
        // meet a boolean.
        r.ReadBoolean();
        r.ReadBoolean();
        r.ReadBoolean();
    }
    r.ReadListEnd();
    // The root is followed by its whole family 6 1 5, then the family of 1, then that of 3.
    // Pre-order would give 6 1 3 4 2 5 instead.
    EXPECT_EQ(ids, (TIds{-1, 6, 1, 5, 3, 2, 4}));
}

TEST_F(Persist, WrittenStateReadsBackIntoAnotherTree)
{
    TVellTreeNode::MoveNode(N(6), N(RootItemId));
    TVellTreeNode::MoveNode(N(2), N(3));
    N(3)->CloseNode();
    N(5)->SetHidden(true);
    N(2)->SetMarked(true);
    N(4)->SetMarked(true);
    TMemoryStream stream;
    {
        TSectionWriter writer(stream);
        tree->WriteTree(writer);
        writer.BeginSection("Next", 1);
        writer.EndSection();
    }

    // Both trees share the manager and so the items, while flags and arranged order belong to each
    // tree.
    TTestTree other(manager, false);
    other.SetUseArrangedOrder(true);
    stream.SetPosition(0);
    TSectionReader reader(stream);
    other.ReadTree(reader);
    EXPECT_EQ(reader.ChangedSections().Count(), 0);
    EXPECT_EQ(reader.OpenSection("Next", 1), 1);  // the stream is right after the section
    reader.CloseSection(true);
    for (int32_t i = 0; i < tree->NodeCount(); ++i) {
        const TVellTreeNode* a = tree->NodeAt(i);
        const TVellTreeNode* b = other.FindNode(a->Item()->GetId());
        const int32_t id = a->Item()->GetId();
        EXPECT_EQ(b->Opened(), a->Opened()) << id;
        EXPECT_EQ(b->Marked(), a->Marked()) << id;
        EXPECT_EQ(b->Hidden(), a->Hidden()) << id;
        EXPECT_EQ(other.ArrangedIds(id), tree->ArrangedIds(id)) << id;
        // These two counts are not in the records, so reading has to bring them in line with the
        // flags.
        EXPECT_EQ(b->MarkedCount(), a->MarkedCount()) << id;
        EXPECT_EQ(b->ShownChildCount(), a->ShownChildCount()) << id;
    }
    EXPECT_EQ(other.VisibleIds(), tree->VisibleIds());
    // 5 is missing because it is hidden, 4 because its parent 3 is closed.
    EXPECT_EQ(other.VisibleIds(), (TIds{-1, 6, 1, 3, 2}));
}

TEST_F(Persist, ItemsAddedSinceWritingComeLastAndTakeTheParentsMark)
{
    TVellTreeNode::MoveNode(N(1), N(6));  // root: 5 6 1
    N(1)->SetMarked(true);
    TMemoryStream stream;
    {
        TSectionWriter writer(stream);
        tree->WriteTree(writer);
    }
    manager.Add(8, RootItemId);
    manager.Add(7, RootItemId);
    manager.Add(9, 1);
    manager.Add(10, 9);  // below a new item that is itself marked on reading
    manager.DeleteItem(5);  // its record finds no node
    manager.RebuildTrees();
    tree->SetUseArrangedOrder(true);
    stream.SetPosition(0);
    TSectionReader reader(stream);
    tree->ReadTree(reader);
    // 6 and 1 follow their records. 7 precedes 8 although 8 was added first: their ranks are
    // equal, and CompareData then goes by id.
    EXPECT_EQ(tree->ArrangedIds(RootItemId), (TIds{6, 1, 7, 8}));
    EXPECT_EQ(tree->ArrangedIds(1), (TIds{2, 3, 9}));
    EXPECT_TRUE(N(9)->Marked());
    EXPECT_TRUE(N(10)->Marked());
    EXPECT_FALSE(N(7)->Marked());
    // 1 has its mark from its record, and 9 and 10 take it from their parents, which makes three.
    EXPECT_EQ(N(RootItemId)->MarkedCount(), 3);
    EXPECT_EQ(stream.Position(), stream.Size());
}

TEST_F(Persist, UnknownRecordsAreSkippedWithTheirFlags)
{
    TMemoryStream stream;
    // No item has the id 99. Were its flags left unread, the next id would be looked for in a
    // boolean.
    WriteRecords(stream, 2, {{-1, true, false, false}, {99, false, true, true}, {6, true, true, false},
                             {5, false, false, true}, {1, true, false, false}});
    TSectionReader reader(stream);
    stream.SetPosition(0);
    tree->ReadTree(reader);
    // The children stand in record order, not id order. 2, 3 and 4 have no records, which is no
    // error.
    EXPECT_EQ(tree->ArrangedIds(RootItemId), (TIds{6, 5, 1}));
    EXPECT_TRUE(N(6)->Marked());
    EXPECT_TRUE(N(5)->Hidden());
    EXPECT_EQ(reader.ChangedSections().Count(), 0);
}

TEST_F(Persist, Version1IsReadAndVersion3Skipped)
{
    // Version 1: one list in pre-order; each node goes right after its preceding sibling.
    TMemoryStream stream;
    WriteRecords(stream, 1, {{-1, true, false, false}, {6, true, false, false}, {1, false, true, false},
                             {3, true, false, false}, {4, true, false, true}, {2, true, false, false},
                             {5, true, false, false}});
    {
        TSectionWriter writer(stream);
        writer.BeginSection("Next", 1);
        writer.EndSection();
    }
    // A record is two bytes of id and three one-byte flags, so the section ends at 17 + 2 + 35 =
    // 54.
    const int64_t version1End = 17 + 2 + 7 * 5;  // head, list marks, seven records
    stream.SetPosition(0);
    TSectionReader reader(stream);
    tree->ReadTree(reader);
    EXPECT_EQ(tree->ArrangedIds(RootItemId), (TIds{6, 1, 5}));
    // The record before 2 is 4, a child of 3, so 2 has to be placed after its sibling 3 and not
    // after the record just read.
    EXPECT_EQ(tree->ArrangedIds(1), (TIds{3, 2}));
    EXPECT_FALSE(N(1)->Opened());
    EXPECT_TRUE(N(1)->Marked());
    EXPECT_TRUE(N(4)->Hidden());
    ASSERT_EQ(reader.ChangedSections().Count(), 1);
    EXPECT_EQ(reader.ChangedSections()[0], "TVellTree converted as possible");
    EXPECT_EQ(stream.Position(), version1End);
    EXPECT_EQ(reader.OpenSection("Next", 1), 1);
    reader.CloseSection(true);

    TMemoryStream v3;
    // The root's record is marked, so a read that took it in would show on the tree.
    WriteRecords(v3, 3, {{-1, false, true, false}, {1, false, true, true}});
    v3.SetPosition(0);
    TSectionReader reader3(v3);
    tree->ReadTree(reader3);
    EXPECT_FALSE(N(RootItemId)->Marked());  // nothing was read
    // The note is the same as for version 1, although here the content was skipped.
    EXPECT_EQ(reader3.ChangedSections()[0], "TVellTree converted as possible");
    EXPECT_EQ(v3.Position(), v3.Size());
}

TEST_F(Persist, AnotherSectionOrTheEndReadNothing)
{
    TMemoryStream stream;
    {
        TSectionWriter writer(stream);
        writer.BeginSection("Other", 2);
        writer.EndSection();
    }
    stream.SetPosition(0);
    TSectionReader reader(stream);
    // This mark would be lost if ReadTree reset the tree before knowing that its section is there.
    N(2)->SetMarked(true);
    tree->ReadTree(reader);
    EXPECT_EQ(stream.Position(), 0);
    EXPECT_TRUE(N(2)->Marked());
    stream.SetPosition(stream.Size());
    tree->ReadTree(reader);
    EXPECT_EQ(stream.Position(), stream.Size());
    EXPECT_EQ(reader.ChangedSections().Count(), 0);
}

TEST_F(Persist, DamagedSectionsRaiseTheReadErrorAndTheTreeStaysUsable)
{
    TMemoryStream original;
    {
        TSectionWriter writer(original);
        tree->WriteTree(writer);
    }
    const std::vector<uint8_t> bytes = original.Bytes();
    // The head takes 2 + 9 bytes for the name, 2 for the version and 4 for the length.
    const size_t contentStart = 17;
    int errors = 0;
    // Every content byte replaced by a byte that breaks its role, and every truncation.
    for (size_t at = contentStart; at < bytes.size(); ++at) {
        for (uint8_t bad : {uint8_t{0x07}, uint8_t{0x00}, uint8_t{0x04}}) {
            std::vector<uint8_t> damaged = bytes;
            damaged[at] = bad;
            TMemoryStream stream;
            Load(stream, damaged);
            TSectionReader reader(stream);
            // Not every replacement is an error: 07 as the value of an id only names an unknown
            // item. Errors are therefore counted, and the test asks just that some occurred.
            try {
                tree->ReadTree(reader);
            } catch (const EReadError&) {
                ++errors;
            }
            // One tree takes all these reads, so each starts from whatever the one before left
            // behind.
            ASSERT_EQ(tree->VisibleCount(), static_cast<int32_t>(tree->VisibleIds().size()));
        }
    }
    for (size_t length = 0; length < bytes.size(); ++length) {
        TMemoryStream stream;
        Load(stream, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(length)));
        TSectionReader reader(stream);
        if (length == 0) {
            tree->ReadTree(reader);  // at the end: nothing to read
            continue;
        }
        EXPECT_THROW(tree->ReadTree(reader), EReadError) << length;
    }
    EXPECT_GT(errors, 0);
    // Whatever was loaded, the counts agree with the flags and the tree works on.
    tree->ResetAllState();
    EXPECT_EQ(tree->VisibleIds(), (TIds{-1, 1, 5, 6}));
    N(RootItemId)->OpenSubtree();
    EXPECT_EQ(tree->VisibleCount(), 7);
}

TEST_F(Persist, LongReadsLetTheMessageLoopRunEvery102Records)
{
    for (int32_t id = 7; id <= 203; ++id) manager.Add(id, RootItemId);  // 204 records with the root
    TMemoryStream stream;
    {
        TSectionWriter writer(stream);
        tree->WriteTree(writer);
    }
    int calls = 0;
    // The hook outlives this scope and refers to a local, so it is removed before the test ends.
    SetProcessMessagesHook([&] { ++calls; });
    stream.SetPosition(0);
    TSectionReader reader(stream);
    tree->ReadTree(reader);
    // 204 records hold two full runs of 102.
    EXPECT_EQ(calls, 2);

    // A handler that removes nodes while the read is paused ends the read with an error.
    SetProcessMessagesHook([&] { manager.DeleteItem(150); });
    stream.SetPosition(0);
    EXPECT_THROW(tree->ReadTree(reader), EReadError);
    SetProcessMessagesHook(nullptr);
    // One less than the 204 before: the failed read itself removes no nodes.
    EXPECT_EQ(tree->NodeCount(), 203);
    EXPECT_EQ(tree->VisibleCount(), 203);
}
