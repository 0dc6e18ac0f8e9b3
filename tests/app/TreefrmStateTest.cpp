// The remembered state: what the user leaves in one run comes back in the next, a damaged or
// foreign state file is moved aside and reported once, and the lazy tree (children added when
// a folder first opens) works with it. Every test keeps its state file in a folder of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/Stream.h"
#include "tests/app/DemoFormFixture.h"

namespace fs = std::filesystem;

namespace {

class DemoState : public DemoFormWithState {
protected:
    std::filesystem::path StateFileName() const override { return "sub/state"; }
    // The click on the new-style sign of the item's row.
    void ClickSign(int32_t id)
    {
        Grid->MakeCellVisible({1, RowOf(id)});
        Driver.RunUntilIdle();
        const TRect r = Grid->CellBounds(1, RowOf(id));
        const int32_t x = r.Left - Grid->FixSelScrollPos(0) + Node(id)->NodeLevel() * Grid->LevelStep() - 5;
        Driver.Advance(GetDoubleClickTime() + 1);
        Driver.Click(GridPoint(x, (r.Top + r.Bottom) / 2));
    }
    std::vector<int32_t> VisibleIds()
    {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < Form->Tree->VisibleCount(); ++i) ids.push_back(Form->Tree->VisibleNode(i)->Item()->GetId());
        return ids;
    }
    // Every node's open, marked and hidden flags, in id order.
    std::string Flags()
    {
        std::string s;
        for (int32_t i = 0; i < Form->Tree->NodeCount(); ++i) {
            const TVellTreeNode* n = Form->Tree->NodeAt(i);
            s += char('0' + (n->Opened() ? 1 : 0) + (n->Marked() ? 2 : 0) + (n->Hidden() ? 4 : 0));
        }
        return s;
    }
    std::vector<uint8_t> FileBytes(const std::string& name)
    {
        std::ifstream in(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void WriteBytes(const std::vector<uint8_t>& bytes)
    {
        std::ofstream out(File, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    static int Lines(const std::string& s) { return int(std::count(s.begin(), s.end(), '\n')); }
};

}  // namespace

TEST_F(DemoState, RunTwiceComesBackWithWhatTheUserLeft)
{
    // Folders: 2 closed by its sign, 1 closed by the numeric-pad minus; marks by Ctrl+Space and
    // Mark Subtree; 608 hidden by Hide Item; the Logical column dragged onto String; the Numeric
    // column widened; Show Tree Lines off; Fixed Columns down by its spin key; sorted by String.
    ClickSign(2);
    SelectRowOf(1);
    Driver.KeyPress(VK_SUBTRACT);
    SelectRowOf(365);
    Driver.KeyPress(VK_SPACE, kmCtrl);
    SelectRowOf(366);
    Click(Form->Button1);
    SelectRowOf(608);
    Click(Form->Button7);
    const TRect from = Grid->CellBounds(4, 0), to = Grid->CellBounds(2, 0);
    Driver.MouseDown(GridPoint((from.Left + from.Right) / 2, 8));
    Driver.MouseMove(GridPoint((from.Left + from.Right) / 2 - 10, 8));
    Driver.MouseMove(GridPoint(to.Left + 10, 8));
    Driver.MouseUp(GridPoint(to.Left + 10, 8));
    ASSERT_EQ(Grid->ColIndex(2), 4);
    const int32_t edge = Grid->CellBounds(3, 0).Right;
    Driver.MouseDown(GridPoint(edge, 8));
    Driver.MouseMove(GridPoint(edge + 20, 8));
    Driver.MouseUp(GridPoint(edge + 20, 8));
    Click(Form->CheckBox1);
    Form->FixedSpinEdit->SetFocus();
    Driver.KeyPress(VK_DOWN);
    // Two clicks on the String header (moved right by Logical): sorted by String, descending.
    const TRect header = Grid->CellBounds(3, 0);
    for (int k = 0; k < 2; ++k) {
        Driver.Advance(GetDoubleClickTime() + 1);
        Driver.Click(GridPoint((header.Left + header.Right) / 2, 8));
    }
    ASSERT_EQ(Form->SortAttr(), 0);
    ASSERT_TRUE(Grid->SortDescending());
    SelectRowOf(729);
    Driver.RunUntilIdle();

    ASSERT_FALSE(Node(2)->Opened());
    ASSERT_FALSE(Node(1)->Opened());
    ASSERT_TRUE(Node(365)->Marked());
    ASSERT_TRUE(Node(367)->Marked());
    ASSERT_TRUE(Node(608)->Hidden());
    ASSERT_FALSE(Form->CheckBox1->Checked());
    ASSERT_EQ(Grid->FixedCols(), 0);
    const std::string flags = Flags();
    const std::vector<int32_t> visible = VisibleIds();
    std::vector<int32_t> order, widths;
    for (int32_t c = 0; c < Grid->ColCount(); ++c) order.push_back(Grid->ColIndex(c)), widths.push_back(Grid->ColWidths(c));

    Restart();
    EXPECT_EQ(Said, "");
    EXPECT_EQ(Flags(), flags);
    EXPECT_EQ(VisibleIds(), visible);
    for (int32_t c = 0; c < Grid->ColCount(); ++c) {
        EXPECT_EQ(Grid->ColIndex(c), order[size_t(c)]) << c;
        EXPECT_EQ(Grid->ColWidths(c), widths[size_t(c)]) << c;
    }
    EXPECT_FALSE(Form->CheckBox1->Checked());
    EXPECT_FALSE(Grid->ShowTreeLines());
    EXPECT_EQ(Form->FixedSpinEdit->Value(), 0);
    EXPECT_EQ(Grid->FixedCols(), 0);
    EXPECT_EQ(Form->SortAttr(), 0);
    EXPECT_TRUE(Grid->SortDescending());
    EXPECT_FALSE(Form->Tree->UseArrangedOrder());
    EXPECT_EQ(CurrentId(), 729);
    // Written through a temporary file that is gone again.
    for (const auto& entry : fs::directory_iterator(Dir / "sub")) EXPECT_EQ(entry.path().filename(), "state");

    // A third run without changes writes the same bytes again.
    const std::vector<uint8_t> second = FileBytes(File);
    Restart();
    App.reset();
    EXPECT_EQ(FileBytes(File), second);
}

TEST_F(DemoState, EachDamagedOrForeignSectionIsReportedAndSkippedTheOthersApplyAndTheFileIsKept)
{
    SelectRowOf(1);
    Driver.KeyPress(VK_SUBTRACT);
    Click(Form->CheckBox1);
    App.reset();
    const std::vector<uint8_t> good = FileBytes(File);
    ASSERT_GT(good.size(), 100u);
    Restart();
    const std::string saved = Flags();

    // What a start without any file shows.
    DemoStartOptions.StateFile.clear();
    Restart();
    const std::string clean = Flags();
    ASSERT_NE(saved, clean);
    DemoStartOptions.StateFile = File;

    auto with = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> b = good;
        b[at] = value;
        return b;
    };
    // The tree's head is 13 bytes and its content length; the window's section follows.
    const size_t treeEnd = 17 + size_t(good[13]) + (size_t(good[14]) << 8) + (size_t(good[15]) << 16);
    ASSERT_EQ(good[treeEnd], 0x06);  // the window section's name
    // A section of a name this program does not know, between the tree's and the window's.
    std::vector<uint8_t> foreign = good;
    const std::vector<uint8_t> other{0x06, 0x05, 'O', 't', 'h', 'e', 'r', 0x02, 0x01, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00};
    foreign.insert(foreign.begin() + std::ptrdiff_t(treeEnd), other.begin(), other.end());
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* said;  // what the one line names
        bool tree, window;  // which sections still apply
    } cases[] = {
        {"foreign text", {'h', 'e', 'l', 'l', 'o', '\n'}, "no section", false, false},
        {"empty", {}, "empty", false, false},
        {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2)), "no section",
         false, false},
        {"a flag that is no boolean", with(22, 0x02), "TVellTree is damaged", false, true},
        {"a byte too many", [&] { auto b = good; b.push_back(0); return b; }(), "no section", true, true},
        {"a section of another program", foreign, "Other is not one", true, true},
        {"a column width out of range", [&] {
             // The first column's width: after the window head (2 + 6, 2, 4), the list, the count.
             auto b = good;
             const size_t at = treeEnd + 8 + 2 + 4 + 1 + 2 + 2;
             EXPECT_EQ(b[at], 0x02);
             b[at] = 0x04, b[at + 1] = 0xFF;
             b.insert(b.begin() + std::ptrdiff_t(at) + 2, {0xFF, 0xFF, 0x7F});
             // The section's length grows by the three bytes.
             b[treeEnd + 8 + 2] = uint8_t(b[treeEnd + 8 + 2] + 3);
             return b;
         }(), "TForm1 is damaged (a column width", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        App.reset();  // before the file is written: the window writes its own at its end
        fs::remove(File + ".bad");
        WriteBytes(c.bytes);
        Restart();
        EXPECT_EQ(Lines(Said), 1) << Said;
        EXPECT_NE(Said.find(File), std::string::npos) << Said;
        EXPECT_NE(Said.find(c.said), std::string::npos) << Said;
        EXPECT_NE(Said.find("kept as " + File + ".bad"), std::string::npos) << Said;
        EXPECT_EQ(Flags(), c.tree ? saved : clean);
        EXPECT_EQ(Form->CheckBox1->Checked(), !c.window);
        EXPECT_EQ(FileBytes(File + ".bad"), c.bytes);
        // The run writes a sound file again, which the next start takes without a word.
        Restart();
        EXPECT_EQ(Said, "");
        EXPECT_EQ(FileBytes(File + ".bad"), c.bytes);
    }
}

// A file that ends after the window's section, as runs wrote it before they kept the texts
// users give items, is read without a word.
TEST_F(DemoState, AFileWithoutTheTextsSectionIsReadAsBefore)
{
    SelectRowOf(1);
    Driver.KeyPress(VK_SUBTRACT);
    Click(Form->CheckBox1);
    App.reset();
    const std::vector<uint8_t> good = FileBytes(File);
    // Each head: the typed name and version, then four bytes of content length.
    const auto length = [&](size_t at) { return size_t(good[at]) | size_t(good[at + 1]) << 8 | size_t(good[at + 2]) << 16; };
    const size_t treeEnd = 17 + length(13);
    const size_t windowEnd = treeEnd + 14 + length(treeEnd + 10);
    ASSERT_LT(windowEnd, good.size());
    ASSERT_EQ(good[windowEnd + 2], 'T');  // "TDemoTexts" follows
    WriteBytes(std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(windowEnd)));
    Restart();
    EXPECT_EQ(Said, "");
    EXPECT_FALSE(Node(1)->Opened());
    EXPECT_FALSE(Form->CheckBox1->Checked());
}

TEST_F(DemoState, NoStateFileNeitherReadsNorWrites)
{
    App.reset();
    ASSERT_TRUE(fs::exists(File));
    fs::remove_all(Dir);
    DemoStartOptions.StateFile.clear();
    Restart();
    SelectRowOf(1);
    Driver.KeyPress(VK_SUBTRACT);
    App.reset();
    EXPECT_FALSE(fs::exists(Dir));
}

TEST(DemoStateFile, FollowsXdgStateHomeThenHome)
{
    const char* oldState = std::getenv("XDG_STATE_HOME");
    const char* oldHome = std::getenv("HOME");
    const std::string keepState = oldState ? oldState : "", keepHome = oldHome ? oldHome : "";
    setenv("HOME", "/home/u", 1);
    setenv("XDG_STATE_HOME", "/var/st", 1);
    EXPECT_EQ(DefaultStateFile(), "/var/st/tdgdemo/state");
    setenv("XDG_STATE_HOME", "relative", 1);  // not absolute: ignored
    EXPECT_EQ(DefaultStateFile(), "/home/u/.local/state/tdgdemo/state");
    unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(DefaultStateFile(), "/home/u/.local/state/tdgdemo/state");
    unsetenv("HOME");
    EXPECT_EQ(DefaultStateFile(), "");
    if (oldState) setenv("XDG_STATE_HOME", keepState.c_str(), 1);
    if (oldHome) setenv("HOME", keepHome.c_str(), 1);
}

// ---- the lazy tree ------------------------------------------------------------------------------

TEST_F(DemoState, TheLazyTreeStartsWithTheRootsChildrenAndFillsAFolderWhenItFirstOpens)
{
    DemoStartOptions.StateFile.clear();
    DemoStartOptions.Lazy = true;
    Restart();
    EXPECT_EQ(Form->TreeManager->ItemCount(), 4);
    EXPECT_EQ(VisibleIds(), (std::vector<int32_t>{RootItemId, 1, 365, 729}));
    EXPECT_TRUE(Node(1)->Hidden());  // as in the full tree: ids 1, 4, 7, ...

    // By its sign: the same ids as the full tree gives them.
    ClickSign(365);
    EXPECT_EQ(VisibleIds(), (std::vector<int32_t>{RootItemId, 1, 365, 366, 487, 608, 729}));
    EXPECT_TRUE(Node(487)->ChildrenToLoad());
    // By the numeric-pad plus, two levels down.
    SelectRowOf(487);
    Driver.KeyPress(VK_ADD);
    EXPECT_EQ(Node(487)->ChildCount(), 3);
    EXPECT_EQ(Node(487)->ChildAt(0)->Item()->GetId(), 488);
    EXPECT_EQ(Grid->RowCount(), Form->Tree->VisibleCount() + 1);
    // The deepest samples are leaves.
    Grid->ExpandItemSubtree(729);
    EXPECT_EQ(Form->TreeManager->ItemCount(), 4 + 3 + 3 + 363);
    EXPECT_FALSE(Node(1092)->MayHaveChildren());
    // Add Item takes an id after all the samples.
    SelectRowOf(729);
    Click(Form->Button3);
    EXPECT_EQ(CurrentId(), 1093);
}

TEST_F(DemoState, TheLazyTreeComesBackOpenedAndAFullRunMarksWhatItNeverSaw)
{
    App.reset();
    fs::remove_all(Dir);  // the full tree's state would open every folder
    DemoStartOptions.Lazy = true;
    Restart();
    ClickSign(365);
    ClickSign(487);
    SelectRowOf(366);
    Click(Form->Button1);  // Mark Subtree of a folder whose children were never loaded

    Restart();
    EXPECT_EQ(Said, "");
    EXPECT_TRUE(Node(365)->Opened());
    EXPECT_TRUE(Node(487)->Opened());
    EXPECT_EQ(Node(487)->ChildCount(), 3);
    EXPECT_FALSE(Node(608)->Opened());
    EXPECT_TRUE(Node(608)->ChildrenToLoad());
    EXPECT_TRUE(Node(366)->Marked());

    // The full tree has ids the state never held: they take their parent's mark.
    DemoStartOptions.Lazy = false;
    Restart();
    EXPECT_EQ(Form->TreeManager->ItemCount(), 1093);
    EXPECT_TRUE(Node(366)->Marked());
    EXPECT_TRUE(Node(367)->Marked());
    EXPECT_TRUE(Node(486)->Marked());  // the last of 366's subtree
    EXPECT_FALSE(Node(488)->Marked());
    EXPECT_TRUE(Node(487)->Opened());
}
