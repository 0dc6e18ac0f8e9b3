// What the state keeps across runs that differ from the one that wrote it: every value the
// user edited, added and removed items, runs of another depth or a lazy run that does not hold
// the whole tree, another scale; a folder's order is kept unless the user moved its children;
// a state that cannot be written is told in a message box.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/core/DateTime.h"
#include "platform/core/Stream.h"
#include "platform/dialogs/Dialogs.h"
#include "tests/app/DemoFormFixture.h"
#include "tree/SectionStreams.h"

namespace fs = std::filesystem;

namespace {

class DemoStateKeeps : public DemoFormWithState {
protected:
    std::filesystem::path StateFileName() const override { return "sub/state"; }
    TDemoTreeItem& Item(int32_t id) { return *static_cast<TDemoTreeItem*>(Node(id)->Item()); }
    // Confirms value in the cell of the item's row and the attribute's column, as the editor does.
    void Edit(int32_t id, int32_t attr, const std::string& value)
    {
        SelectRowOf(id);
        int32_t col = Grid->TreeColumn();
        for (int32_t c = 0; c < Grid->ColCount(); ++c)
            if (attr >= 0 && Grid->AttrIndexOfColumn(c) == attr) col = c;
        bool valid = false;
        Form->TreeDrawGrid1EditorStop(Grid, col, Grid->Row(), value, true, valid);
        ASSERT_TRUE(valid) << value;
    }
    // Every folder's children in ascending id, as a run that moved nothing has them.
    bool EveryOrderAscending()
    {
        for (int32_t i = 0; i < Form->Tree->NodeCount(); ++i) {
            const std::vector<int32_t> ids = ChildIds(Form->Tree->NodeAt(i)->Item()->GetId());
            if (!std::is_sorted(ids.begin(), ids.end())) {
                ADD_FAILURE() << "the children of " << Form->Tree->NodeAt(i)->Item()->GetId() << " are out of order";
                return false;
            }
        }
        return true;
    }
    uintmax_t FileSize() { return fs::file_size(File); }
    // A key on the item's row in the focused grid.
    void KeyOn(int32_t id, uint16_t key, TKeyModifier mods = kmNone)
    {
        Grid->SetFocus();
        SelectRowOf(id);
        Driver.KeyPress(key, mods);
    }
};

constexpr int32_t kName = -1, kNumeric = 1, kLogical = 2, kDate = 3;

}  // namespace

TEST_F(DemoStateKeeps, EveryEditedValueAndAddedAndRemovedItemComesBack)
{
    Edit(2, kName, "Renamed");
    Edit(6, kNumeric, "77");  // leaves: 6, 7, 8
    Edit(7, kLogical, "No");
    Edit(8, kDate, "03/04/2021");
    SelectRowOf(365);
    Click(Form->Button3);  // Add Item below 365
    ASSERT_EQ(CurrentId(), 1093);
    Edit(1093, kNumeric, "5");
    SelectRowOf(1093);
    Click(Form->Button3);  // and one below the new item
    ASSERT_EQ(CurrentId(), 1094);
    SelectRowOf(729);
    Click(Form->Button4);  // Remove Subtree
    ASSERT_EQ(Node(729), nullptr);
    const int64_t rootSum = static_cast<TDemoTreeItem*>(Form->Tree->RootNode()->Item())->NumericAttr;

    Restart();
    EXPECT_EQ(Said, "");
    EXPECT_EQ(std::string(Item(2).Name), "Renamed");
    EXPECT_EQ(Item(6).NumericAttr, 77);
    EXPECT_FALSE(Item(7).LogicalAttr);
    EXPECT_EQ(DateToStr(Item(8).DateAttr), "03/04/2021");
    ASSERT_NE(Node(1093), nullptr);
    EXPECT_EQ(ChildIds(365).back(), 1093);
    EXPECT_EQ(Node(1093)->Parent(), Node(365));
    EXPECT_EQ(std::string(Item(1093).Name), "New Item No 1093");
    EXPECT_EQ(ChildIds(1093), (std::vector<int32_t>{1094}));
    EXPECT_EQ(Node(729), nullptr);
    EXPECT_EQ(ChildIds(RootItemId), (std::vector<int32_t>{1, 365}));
    // The sums are those of the restored values.
    EXPECT_EQ(static_cast<TDemoTreeItem*>(Form->Tree->RootNode()->Item())->NumericAttr, rootSum);
    // Ids are not given twice, not even by the next run.
    SelectRowOf(1);
    Click(Form->Button3);
    EXPECT_EQ(CurrentId(), 1095);
    // Removing an added item leaves nothing of it.
    SelectRowOf(1094);
    Click(Form->Button4);
    Restart();
    EXPECT_EQ(Node(1094), nullptr);
    EXPECT_NE(Node(1093), nullptr);
    EXPECT_NE(Node(1095), nullptr);
}

TEST_F(DemoStateKeeps, ASortByEditedValuesComesBackInTheSameOrder)
{
    Edit(6, kNumeric, "900");
    Edit(8, kNumeric, "-5");
    const TRect header = Grid->CellBounds(3, 0);  // Numeric
    Driver.Click(GridPoint((header.Left + header.Right) / 2, 8));
    ASSERT_EQ(Form->SortAttr(), kNumeric);
    std::vector<int32_t> shown;
    for (int32_t r = 1; r < 12; ++r) shown.push_back(Grid->ItemIdAtRow(r));
    Restart();
    EXPECT_EQ(Form->SortAttr(), kNumeric);
    std::vector<int32_t> again;
    for (int32_t r = 1; r < 12; ++r) again.push_back(Grid->ItemIdAtRow(r));
    EXPECT_EQ(again, shown);
}

// A state from another depth gives the flags of the ids that exist, and reorders no folder: an
// order applies only where it names exactly the folder's children.
TEST_F(DemoStateKeeps, AStateOfAnotherDepthReordersNothingAndADeeperRunKeepsWhatTheOtherDidNotHave)
{
    SelectRowOf(1);
    Click(Form->Button6);  // Move Item Down: the root's children 365, 1, 729
    ASSERT_EQ(ChildIds(RootItemId), (std::vector<int32_t>{365, 1, 729}));
    Edit(400, kName, "Deep");
    SelectRowOf(370);
    Click(Form->Button1);  // Mark Subtree
    ASSERT_TRUE(Node(370)->Marked());
    KeyOn(2, VK_SUBTRACT);  // closed
    App.reset();
    const uintmax_t fullSize = FileSize();

    for (int32_t levels : {9, 2}) {
        SCOPED_TRACE(levels);
        DemoStartOptions.Levels = levels;
        Restart();
        EXPECT_EQ(Said, "");
        EXPECT_TRUE(EveryOrderAscending());
        EXPECT_FALSE(Node(2)->Opened());  // the flag of an id this tree has too
    }
    App.reset();
    // The shallow run kept what it did not hold.
    EXPECT_GT(FileSize(), fullSize / 2);

    DemoStartOptions.Levels = 5;
    Restart();
    EXPECT_EQ(Said, "");
    EXPECT_EQ(std::string(Item(400).Name), "Deep");
    EXPECT_TRUE(Node(370)->Marked());
    // The root's order was written by the shallow run over ids of its own: it does not name the
    // root's children here, so the root keeps the order it is built with.
    EXPECT_TRUE(EveryOrderAscending());
}

TEST_F(DemoStateKeeps, ALazyRunKeepsWhatIsInsideFoldersItNeverLoadedAndGivesItWhenTheyOpen)
{
    // Inside 366 (children 367, 407, 447): a rename and a mark one level down, and deeper.
    Edit(407, kName, "Inside");
    Edit(400, kName, "Deeper");
    for (int32_t id : {447, 370}) {
        SelectRowOf(id);
        Click(Form->Button1);  // Mark Subtree
        ASSERT_TRUE(Node(id)->Marked());
    }
    KeyOn(366, VK_SUBTRACT);  // 366 closed: a lazy run does not load it
    App.reset();

    DemoStartOptions.Lazy = true;
    Restart();
    EXPECT_EQ(Said, "");
    EXPECT_EQ(Node(407), nullptr);
    Restart();  // a second lazy run, which never opens 366 either
    EXPECT_EQ(Node(407), nullptr);
    // Opening the folder gives its children what the state holds for them.
    KeyOn(366, VK_ADD);
    ASSERT_NE(Node(407), nullptr);
    EXPECT_EQ(std::string(Item(407).Name), "Inside");
    EXPECT_TRUE(Node(447)->Marked());
    EXPECT_FALSE(Node(407)->Marked());
    App.reset();

    DemoStartOptions.Lazy = false;
    Restart();
    EXPECT_EQ(Said, "");
    EXPECT_EQ(std::string(Item(407).Name), "Inside");
    EXPECT_EQ(std::string(Item(400).Name), "Deeper");
    EXPECT_TRUE(Node(447)->Marked());
    EXPECT_TRUE(Node(370)->Marked());
}

// Column widths are kept at 96 pixels per inch: a state written at one scale and read at
// another gives the window that scale gives without a state.
TEST(DemoStateScale, ColumnWidthsFollowTheScaleTheyAreReadAt)
{
    const fs::path dir = fs::temp_directory_path() / ("tdg_state_scale_" + std::to_string(getpid()));
    fs::remove_all(dir);
    auto widthsAt = [&](int ppi, bool withState) {
        THeadlessConfig config;
        config.PixelsPerInch = ppi;
        config.ScreenSize = {2400, 1600};
        THeadlessDriver driver(config);
        DemoStartOptions = TDemoStartOptions{};
        if (withState) DemoStartOptions.StateFile = (dir / "state").string();
        ItemCounter = 0;
        std::vector<int32_t> widths;
        {
            TApplication app(nullptr);
            TForm1* form = nullptr;
            app.CreateForm(form);
            form->Show();
            driver.RunUntilIdle();
            for (int32_t c = 0; c < form->TreeDrawGrid1->ColCount(); ++c) widths.push_back(form->TreeDrawGrid1->ColWidths(c));
        }
        DemoStartOptions = TDemoStartOptions{};
        return widths;
    };
    const std::vector<int32_t> one = widthsAt(96, false), two = widthsAt(192, false), half = widthsAt(144, false);
    ASSERT_NE(one, two);
    widthsAt(96, true);  // written at 1
    EXPECT_EQ(widthsAt(192, true), two);  // read and written at 2
    EXPECT_EQ(widthsAt(96, true), one);
    EXPECT_EQ(widthsAt(144, true), half);
    EXPECT_EQ(widthsAt(96, true), one);

    // A window section of version 1, as runs wrote it before: its widths are those of scale 1.
    {
        TFileStream file((dir / "state").string(), fmCreate);
        TSectionWriter sections(file);
        sections.BeginSection("TForm1", 1);
        TWriter& w = *sections.Writer();
        w.WriteListBegin();
        w.WriteInteger(int32_t(one.size()));
        for (size_t c = 0; c < one.size(); ++c) {
            w.WriteInteger(int32_t(c));
            w.WriteInteger(c == 2 ? 100 : one[c]);  // the String column widened to 100
        }
        w.WriteInteger(15);  // the level margin
        for (int k = 0; k < 5; ++k) w.WriteBoolean(true);
        w.WriteInteger(1);   // fixed columns
        w.WriteInteger(1);   // fixed-selectable columns
        w.WriteInteger(-1);  // no sort
        w.WriteBoolean(false);
        w.WriteInteger(RootItemId);
        w.WriteInteger(2);  // the current column
        w.WriteInteger(1);  // the first row
        w.WriteListEnd();
        sections.EndSection();
    }
    std::vector<int32_t> old = two;
    old[2] = 200;
    EXPECT_EQ(widthsAt(192, true), old);
    fs::remove_all(dir);
}

TEST_F(DemoStateKeeps, ATemporaryFileOfADeadRunIsRemovedAndOneBeingWrittenIsLeft)
{
    App.reset();
    // A child that has ended: its pid names no process any more.
    const pid_t dead = fork();
    if (dead == 0) _exit(0);
    ASSERT_GT(dead, 0);
    waitpid(dead, nullptr, 0);
    const fs::path stale = Dir / "sub" / (".state." + std::to_string(dead) + ".a1b2c3");
    const fs::path live = Dir / "sub" / (".state." + std::to_string(getppid()) + ".d4e5f6");
    std::ofstream(stale) << "half";
    std::ofstream(live) << "half";
    Restart();
    App.reset();
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_EQ(Said, "");
}

TEST_F(DemoStateKeeps, AStateThatCannotBeWrittenIsToldInAMessageBoxNamingTheFileAndTheReason)
{
    App.reset();
    // The state's folder is a file.
    fs::remove_all(Dir / "sub");
    std::ofstream(Dir / "sub") << "not a folder";
    DemoStartOptions.TellStateErrorsInBox = true;
    Restart();
    RecordErrorBoxes();
    ::testing::internal::CaptureStderr();
    App.reset();
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(ErrorBoxes.size(), 1u) << said;
    EXPECT_NE(ErrorBoxes[0].find(File), std::string::npos) << ErrorBoxes[0];
    EXPECT_NE(ErrorBoxes[0].find("Not a directory"), std::string::npos) << ErrorBoxes[0];
    EXPECT_NE(said.find(File), std::string::npos) << said;
}

// Files written before all values were kept hold the names and Strings alone, in "TDemoTexts".
TEST_F(DemoStateKeeps, TheNamesAndStringsOfAnOlderFileComeBackAndTheOtherValuesStay)
{
    App.reset();
    {
        TFileStream file(File, fmCreate);
        TSectionWriter sections(file);
        sections.BeginSection("TDemoTexts", 1);
        TWriter& w = *sections.Writer();
        w.WriteListBegin();
        w.WriteInteger(6);
        w.WriteString("Old name");
        w.WriteString("Old text");
        w.WriteListEnd();
        sections.EndSection();
    }
    Restart();
    EXPECT_EQ(Said, "");
    EXPECT_EQ(std::string(Item(6).Name), "Old name");
    EXPECT_EQ(std::string(Item(6).StringAttr), "Old text");
    EXPECT_TRUE(Item(6).LogicalAttr);
    Edit(6, kNumeric, "12");
    Restart();
    EXPECT_EQ(std::string(Item(6).Name), "Old name");
    EXPECT_EQ(Item(6).NumericAttr, 12);
}
