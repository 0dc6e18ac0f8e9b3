// Names in several scripts through the main window, as a user types them: renamed in place,
// shown, edited again, copied, sorted, found, and kept in the state file for the next run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/CellInplaceEdit.h"
#include "tests/app/DemoFormFixture.h"

namespace {
constexpr int32_t kTreeCol = 1, kStringCol = 2;

// Item 1's children 2, 123 and 244 and item 1 itself, with the name and the String typed for each.
const struct {
    int32_t Id;
    const char* Name;
    const char* String;
} kRenames[] = {
    {2, "Ωμέγα", "Ωμέγα"},
    {123, "Größe", "größe"},
    {244, "日本語", "αλφα"},
    {1, "😀", "Кот"},
};

class DemoUnicode : public DemoFormWithState {
protected:
    void SetUp() override
    {
        DemoFormWithState::SetUp();
        Grid->SetFocus();
        Driver.RunUntilIdle();
    }
    void Restart()
    {
        DemoFormWithState::Restart();
        Grid->SetFocus();
        Driver.RunUntilIdle();
    }
    TDemoTreeItem& Item(int32_t id) { return *dynamic_cast<TDemoTreeItem*>(Node(id)->Item()); }
    TCellInplaceEdit* Ed() const { return Grid->InplaceEditor(); }
    bool Shown() const { return Ed() != nullptr && IsWindowVisible(Ed()->Handle()); }
    void GoTo(int32_t col, int32_t id)
    {
        Grid->MoveCurrentCell(col, RowOf(id), true, true);
        Driver.RunUntilIdle();
    }
    // F2 on the cell, the whole text replaced by typing, Enter.
    void TypeInto(int32_t col, int32_t id, const std::string& text)
    {
        GoTo(col, id);
        Driver.KeyPress(VK_F2);
        ASSERT_TRUE(Shown());
        Driver.TypeText(text);
        Driver.KeyPress(VK_RETURN);
        EXPECT_FALSE(Shown());
    }
    std::vector<int32_t> ChildIdsOf1() const { return ChildIds(1); }
    void ClickStringHeader()
    {
        const TRect r = Grid->CellBounds(kStringCol, 0);
        Driver.Advance(1000);
        Driver.Click(GridPoint((r.Left + r.Right) / 2 - 10, (r.Top + r.Bottom) / 2));
        Driver.Advance(1000);
    }
};
}  // namespace

TEST_F(DemoUnicode, NamesInEveryScriptShowEditCopySortFindAndComeBack)
{
    for (const auto& r : kRenames) {
        SCOPED_TRACE(r.Name);
        TypeInto(kTreeCol, r.Id, r.Name);
        TypeInto(kStringCol, r.Id, r.String);
        EXPECT_EQ(Item(r.Id).Name, r.Name);
        EXPECT_EQ(Item(r.Id).StringAttr, r.String);
        EXPECT_EQ(Form->CellText(Node(r.Id), kTreeCol, RowOf(r.Id)), r.Name);
        EXPECT_EQ(Form->CellText(Node(r.Id), kStringCol, RowOf(r.Id)), r.String);
        // Ctrl+C copies the bytes as they are, the name indented by its level.
        GoTo(kTreeCol, r.Id);
        Driver.KeyPress('C', kmCtrl);
        EXPECT_EQ(GetClipboardText(), std::string(size_t(2 * Node(r.Id)->NodeLevel()), ' ') + r.Name);
    }
    // Editing again starts from the whole name; Backspace takes a whole character.
    GoTo(kTreeCol, 244);
    Driver.KeyPress(VK_F2);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Ed()->Text(), "日本語");
    Driver.KeyPress(VK_END);
    Driver.KeyPress(VK_BACK);
    Driver.TypeText("の");
    EXPECT_EQ(Ed()->Text(), "日本の");
    Driver.KeyPress(VK_ESCAPE);
    EXPECT_EQ(Item(244).Name, "日本語");

    // By String, folded: "größe" (g), "αλφα" (α), "Ωμέγα" (ω); by bytes Ω would come before α.
    ClickStringHeader();
    ASSERT_EQ(Form->SortAttr(), 0);
    EXPECT_EQ(ChildIdsOf1(), (std::vector<int32_t>{123, 244, 2}));

    // Find folds the typed capitals.
    SelectRowOf(RootItemId);
    Driver.KeyPress('F', kmCtrl);
    ASSERT_TRUE(Grid->FindFieldShown());
    Driver.TypeText("ΩΜΈΓΑ");
    EXPECT_EQ(CurrentId(), 2);
    Driver.KeyPress(VK_ESCAPE);

    // The next run has every text as it was typed, and sorts by them again.
    Restart();
    for (const auto& r : kRenames) {
        EXPECT_EQ(Item(r.Id).Name, r.Name);
        EXPECT_EQ(Item(r.Id).StringAttr, r.String);
    }
    EXPECT_EQ(Form->SortAttr(), 0);
    EXPECT_EQ(ChildIdsOf1(), (std::vector<int32_t>{123, 244, 2}));
    // Untouched items keep their generated texts.
    EXPECT_EQ(Item(3).Name, "Item No 3");
}

// The first character typed on a closed cell opens the editor with that character, whatever
// its length in bytes.
TEST_F(DemoUnicode, TheFirstTypedCharacterOpensTheEditorWithIt)
{
    for (const char* typed : {"Ω", "ö", "Ж", "日", "😀", "a"}) {
        SCOPED_TRACE(typed);
        GoTo(kStringCol, 3);
        ASSERT_FALSE(Shown());
        Driver.TypeText(typed);
        ASSERT_TRUE(Shown());
        EXPECT_EQ(Ed()->Text(), typed);
        Driver.KeyPress(VK_RETURN);
        EXPECT_EQ(Item(3).StringAttr, typed);
    }
}
