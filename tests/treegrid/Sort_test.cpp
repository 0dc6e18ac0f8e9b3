// Sorting the tree grid by its columns under real input: the call, header clicks with the
// second key on Shift, the arrows the grid draws, the comparison of the texts the columns
// show, OnCompareNodes, and the header's menu (right click, Shift+F10, the menu key).
#include <string>
#include <vector>

#include "platform/core/DateTime.h"
#include "platform/widgets/Menus.h"
#include "tests/treegrid/TreeGridFixture.h"

namespace {
// root -1: 1 "Item No 10" (4 "b", 5 "A", 6 "c"), 2 "item no 2", 3 "Item No 1", 7 "Item No 2"
// Column 2 shows a number that ties 1 with 7 and 2 with 3.
class TreeGridSort : public TreeGridFixture {
protected:
    void SetUp() override
    {
        TreeGridFixture::SetUp();
        AddItems({{1, -1}, {4, 1}, {5, 1}, {6, 1}, {2, -1}, {3, -1}, {7, -1}});
        const std::vector<std::pair<int32_t, const char*>> names = {
            {1, "Item No 10"}, {2, "item no 2"}, {3, "Item No 1"}, {4, "b"}, {5, "A"}, {6, "c"}, {7, "Item No 2"}};
        for (const auto& [id, name] : names) Item(id).Name = name;
        Grid->SetAttrsCount(2);
        Grid->SetMarkingColumn(0);
        Grid->SetTreeColumn(1);
        Grid->SetColWidths(1, 200);
        Grid->SetColumnCaption(1, "Name");
        Grid->SetColumnCaption(2, "Count");
        Grid->SetColumnCaption(3, "Other");
        Grid->OnGetNodeText = [this](TObject*, TVellTreeNode* node, std::string& text) { text = ItemOf(node).Name; };
        Grid->OnGetCellText = [this](TObject*, int32_t col, int32_t row, TVellTreeNode* node, std::string& text) {
            if (node == nullptr || row == 0) return;
            const int32_t id = node->Item()->GetId();
            if (col == 2) text = std::to_string(id == 7 ? 1 : id == 3 ? 2 : id * 5);
            if (col == 3) text = "x";
        };
        Grid->AttachTree(Tree.get());
        Form->SetActiveControl(Grid);
        Grid->SetFocus();
        Run();
    }
    TDemoTreeItem& Item(int32_t id) { return *static_cast<TDemoTreeItem*>(Node(id).Item()); }
    static TDemoTreeItem& ItemOf(TVellTreeNode* n) { return *static_cast<TDemoTreeItem*>(n->Item()); }
    // The ids of the rows, top to bottom.
    std::vector<int32_t> Rows()
    {
        std::vector<int32_t> ids;
        for (int32_t r = Grid->FixedRows(); r < Grid->RowCount(); ++r) ids.push_back(Grid->ItemIdAtRow(r));
        return ids;
    }
    TPoint HeaderPoint(int32_t logicalCol)
    {
        for (int32_t c = 0; c < Grid->ColCount(); ++c)
            if (Grid->ColIndex(c) == logicalCol) {
                const TRect r = Grid->CellBounds(c, 0);
                return Driver().ScreenPoint(Grid->Handle(), {r.Left + 10, (r.Top + r.Bottom) / 2});
            }
        ADD_FAILURE() << "no column " << logicalCol;
        return {};
    }
    void ClickHeader(int32_t logicalCol, TKeyModifier mods = kmNone)
    {
        Driver().Click(HeaderPoint(logicalCol), TMouseButton::Left, mods);
        Driver().Advance(1000);  // no double click
    }
    // The widths of the dark rows in the right 16 pixels of a header cell: {1, 3, 5, 7} is the
    // arrow pointing up, {7, 5, 3, 1} down; {1, 3, 5} and {5, 3, 1} the second key's.
    std::vector<int32_t> Arrow(int32_t logicalCol)
    {
        int32_t display = 0;
        while (Grid->ColIndex(display) != logicalCol) ++display;
        TRect r = Grid->CellBounds(display, 0);
        r.Right = std::min(r.Right, Grid->GridClientWidth());
        Snap();
        std::vector<int32_t> widths;
        for (int32_t y = r.Top; y < r.Bottom; ++y) {
            int32_t n = 0;
            for (int32_t x = r.Right - 16; x < r.Right; ++x) n += Px(x, y) == Rgb(clBtnText);
            if (n > 0) widths.push_back(n);
        }
        return widths;
    }
    int32_t Current() { return Grid->ItemIdAtRow(Grid->Row()); }
    using TIds = std::vector<int32_t>;
};
}  // namespace

TEST_F(TreeGridSort, EveryFolderSortsByAColumnInNaturalOrderAndTheCurrentItemStays)
{
    ASSERT_EQ(Rows(), (TIds{-1, 1, 4, 5, 6, 2, 3, 7}));
    Grid->SelectItem(6);
    ASSERT_TRUE(Grid->SortByColumn(1, false));
    EXPECT_EQ(Rows(), (TIds{-1, 3, 2, 7, 1, 5, 4, 6}));  // "Item No 1, 2, 2, 10"; folded "A, b, c"
    EXPECT_EQ(Current(), 6);
    ASSERT_TRUE(Grid->SortByColumn(1, true));
    EXPECT_EQ(Rows(), (TIds{-1, 1, 6, 4, 5, 2, 7, 3}));  // equal names keep their creation order
    EXPECT_EQ(Current(), 6);
    // A new item sorts in where it belongs; a renamed one moves.
    Item(4).Name = "zz";
    Node(4).ResortInParent();
    Grid->RefreshTree();
    EXPECT_EQ(Rows(), (TIds{-1, 1, 4, 6, 5, 2, 7, 3}));
    const int32_t current = Current();
    ASSERT_TRUE(Grid->SortByColumn(-1, false));
    EXPECT_EQ(Rows(), (TIds{-1, 1, 4, 5, 6, 2, 3, 7}));
    EXPECT_EQ(Current(), current);
    EXPECT_EQ(Grid->SortColumn(), -1);
    try {
        Grid->SortByColumn(0, false);
        ADD_FAILURE() << "the marking column sorted";
    } catch (const EInvalidGridOperation& e) {
        EXPECT_EQ(e.Message(), "Cannot sort by column 0: the columns that sort are 0 to 3 except the marking column");
    }
}

// Texts compare as what they write; a table of pairs, each compared both ways.
TEST(TreeGridSortTexts, NumbersDatesColoursAndTextCompareByValue)
{
    const struct {
        std::string A, B;
        int32_t Sign;
    } cases[] = {
        {"-5", "3", -1},
        {"12", "3", 1},
        {"2.5", "10", -1},
        {"+7", "7", 0},
        {DateToStr(EncodeDate(2003, 1, 2)), DateToStr(EncodeDate(2002, 12, 31)), 1},
        {DateToStr(EncodeDate(2003, 2, 1)), DateToStr(EncodeDate(2003, 1, 31)), 1},
        {"#FF0000", "#00FF00", -1},  // red, green, blue by hue
        {"#0000FF", "#00FF00", 1},
        {"#808080", "#FF0000", -1},  // a grey first
        {"#800000", "#FF0000", -1},  // the same hue: darker first
        {"No", "Yes", -1},
        {"Item No 2", "Item No 10", -1},
        {"item no 2", "Item No 2", 0},
        {"12 apples", "3 apples", 1},  // not a number: natural order, still by value
        {"x", "10", 1},
        // Of different kinds: as text.
        {"#FF0000", "10", -1},
        {"#FF0000", "red", -1},
        {"3/5", "12", -1},
        {"12/1/2003", "x", -1},
        {"", "0", -1},
        {"#ff0000", "#FF0000", 0},
        {"12/1", "3/5", -1},  // both dates: by value, not "12" after "3"
    };
    const auto sign = [](const std::string& a, const std::string& b) {
        const int32_t c = TTreeCustomGrid::CompareCellTexts(a, b);
        return (c > 0) - (c < 0);
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sign(c.A, c.B), c.Sign) << c.A << " / " << c.B;
        EXPECT_EQ(sign(c.B, c.A), -c.Sign) << c.B << " / " << c.A;
    }
    // With '.' between a date's fields "3.5" is a number and a date (the 3rd of May): between
    // numbers it is a number, between dates a date.
    const TFormatSettings saved = FormatSettings();
    FormatSettings().ShortDateFormat = "dd/mm/yyyy";
    FormatSettings().DateSeparator = '.';
    EXPECT_EQ(sign("3.5", "2.6"), 1);
    EXPECT_EQ(sign("3.5", "1.1.2999"), -1);
    EXPECT_EQ(sign("3.5", "x"), -1);
    FormatSettings() = saved;
}

// A sort reads the text of each child of a folder of many once (a folder of a few is compared
// directly), and orders the nodes as comparing their texts pair by pair does: mixed kinds,
// equal keys (in creation order), both directions, with a second key.
TEST_F(TreeGridSort, SortingReadsEachTextOnceAndOrdersAsThePairsCompare)
{
    const std::vector<std::pair<int32_t, std::string>> texts = {
        {20, "10"},        {21, "9"},         {22, "-2.5"},      {23, "#FF0000"},   {24, "#00FF00"},
        {25, "#808080"},   {26, DateToStr(EncodeDate(2003, 1, 2))}, {27, DateToStr(EncodeDate(2002, 12, 31))},
        {28, "Item No 10"}, {29, "Item No 2"}, {30, "item no 2"}, {31, "x"},          {32, ""},
        {33, "10"},        {34, "+7"},        {35, "7"},         {36, "12/1"},      {37, "#ff0000"},
        {40, "b"},         {41, "3"},         {42, "#0000FF"},   {43, "3"},
    };
    for (const auto& [id, text] : texts) AddItems({{id, id < 40 ? -1 : 1}});  // 22 below the root, 7 below 1
    const TVellTreeNode* root = Tree->RootNode();
    int64_t reads = 0;  // of the root's children, for sorting (not for a row drawn)
    Grid->OnGetCellText = [&](TObject*, int32_t col, int32_t row, TVellTreeNode* node, std::string& text) {
        if (node == nullptr || col != 3) return;
        reads += row == -1 && node->Parent() == root;
        const int32_t id = node->Item()->GetId();
        for (const auto& [i, t] : texts)
            if (i == id) text = t;
    };
    // The order before: every comparison reads both texts and compares them.
    const auto pairwise = [this](TObject*, int32_t col, TVellTreeNode* a, TVellTreeNode* b, int32_t& result) {
        std::string x, y;
        Grid->GetSortText(col, a, x);
        Grid->GetSortText(col, b, y);
        result = TTreeCustomGrid::CompareCellTexts(x, y);
    };
    for (const bool descending : {false, true}) {
        for (const int32_t second : {-1, 1}) {
            const auto sorted = [&](bool byPairs) {
                Grid->OnCompareNodes = nullptr;
                Grid->SetSecondarySort(-1, false);
                Grid->SortByColumn(2, false);  // the same order to start from: by id
                if (byPairs) Grid->OnCompareNodes = pairwise;
                reads = 0;
                Grid->SortByColumn(3, descending);
                Grid->SetSecondarySort(second, true);
                return Rows();
            };
            const TIds byPairs = sorted(true);
            const TIds byKeys = sorted(false);
            EXPECT_EQ(byKeys, byPairs) << descending << " " << second;
            // SortByColumn and SetSecondarySort sort once each.
            EXPECT_LE(reads, 2 * root->ChildCount()) << descending << " " << second;
        }
    }
}

TEST_F(TreeGridSort, HeaderClicksCycleTheOrderAndShiftSetsTheSecondKeyWithTheArrowsDrawn)
{
    // Off by default: a click sorts nothing.
    ClickHeader(2);
    EXPECT_EQ(Grid->SortColumn(), -1);
    EXPECT_TRUE(Arrow(2).empty());
    Grid->SetSortOnHeaderClick(true);
    ClickHeader(2);  // by count: 7 (1), 3 (2), 1 (5), 2 (10); 1's children 20, 25, 30
    EXPECT_EQ(Grid->SortColumn(), 2);
    EXPECT_EQ(Rows(), (TIds{-1, 7, 3, 1, 4, 5, 6, 2}));
    EXPECT_EQ(Arrow(2), (TIds{1, 3, 5, 7}));
    ClickHeader(2);
    EXPECT_TRUE(Grid->SortDescending());
    EXPECT_EQ(Arrow(2), (TIds{7, 5, 3, 1}));
    // The second key: the tree column decides where the third column ties everything.
    ClickHeader(3);
    EXPECT_EQ(Grid->SortColumn(), 3);
    ClickHeader(1, kmShift);
    EXPECT_EQ(Grid->SecondarySortColumn(), 1);
    EXPECT_EQ(Rows(), (TIds{-1, 3, 2, 7, 1, 5, 4, 6}));
    EXPECT_EQ(Arrow(3), (TIds{1, 3, 5, 7}));
    EXPECT_EQ(Arrow(1), (TIds{1, 3, 5}));
    ClickHeader(1, kmShift);  // names descending; equal ones keep their creation order
    EXPECT_EQ(Rows(), (TIds{-1, 1, 6, 4, 5, 2, 7, 3}));
    EXPECT_EQ(Arrow(1), (TIds{5, 3, 1}));
    ClickHeader(1, kmShift);  // the second key goes
    EXPECT_EQ(Grid->SecondarySortColumn(), -1);
    EXPECT_TRUE(Arrow(1).empty());
    ClickHeader(3);
    ClickHeader(3);  // descending, then back to the arranged order
    EXPECT_EQ(Grid->SortColumn(), -1);
    EXPECT_EQ(Rows(), (TIds{-1, 1, 4, 5, 6, 2, 3, 7}));
    EXPECT_TRUE(Arrow(3).empty());
}

TEST_F(TreeGridSort, OnCompareNodesDecidesAndTheArrowOfACutColumnStaysInView)
{
    // By id, highest first, whatever the texts say.
    Grid->OnCompareNodes = [](TObject*, int32_t col, TVellTreeNode* a, TVellTreeNode* b, int32_t& result) {
        EXPECT_EQ(col, 3);
        result = b->Item()->GetId() - a->Item()->GetId();
    };
    Grid->SortByColumn(3, false);
    EXPECT_EQ(Rows(), (TIds{-1, 7, 3, 2, 1, 6, 5, 4}));
    // Cut off right of 9 pixels of its arrow's place, the column still shows its arrow.
    int32_t display = 0;
    while (Grid->ColIndex(display) != 3) ++display;
    const TRect cell = Grid->CellBounds(display, 0);
    Grid->SetWidth(Grid->Width() - (Grid->GridClientWidth() - (cell.Left + Grid->ColWidths(display) - 9)));
    Run();
    ASSERT_LT(Grid->GridClientWidth(), cell.Left + Grid->ColWidths(display));
    EXPECT_EQ(Arrow(3), (TIds{1, 3, 5, 7}));
}

// The header's menu from the mouse and from the keyboard: sorting, and columns to hide.
TEST_F(TreeGridSort, TheHeaderMenuSortsAndShowsOrHidesColumns)
{
    Grid->SetSortOnHeaderClick(true);
    std::vector<std::string> captions;
    const auto choose = [&](int32_t downs) {
        Driver().OnModal([&, downs](HWND) {
            Driver().OnModal(nullptr);
            captions.clear();
            TMenuItem* root = TPopupMenu::ActiveMenu()->Items();
            for (int32_t i = 0; i < root->Count(); ++i)
                captions.push_back(root->Items(i)->Caption() + (root->Items(i)->Enabled() ? "" : " (off)") +
                                   (root->Items(i)->Checked() ? " (ticked)" : ""));
            for (int32_t i = 0; i < downs; ++i) Driver().KeyPress(VK_DOWN);
            Driver().KeyPress(VK_RETURN);
        });
    };
    choose(2);  // Sort descending
    Driver().Click(HeaderPoint(2), TMouseButton::Right);
    EXPECT_EQ(captions, (std::vector<std::string>{"Sort &ascending", "Sort &descending", "A&rranged order (off) (ticked)",
                                                  "-", "Name (off) (ticked)", "Count (ticked)", "Other (ticked)"}));
    EXPECT_EQ(Grid->SortColumn(), 2);
    EXPECT_TRUE(Grid->SortDescending());
    // Shift+F10 on the current cell's column (the tree column): Arranged order, the third item.
    Grid->MoveCurrentCell(1, 2, true, true);
    choose(3);
    Driver().KeyPress(VK_F10, kmShift);
    EXPECT_EQ(Grid->SortColumn(), -1);
    // The menu key: hide "Other" (the separator is skipped), then show it again with its width.
    const int32_t width = Grid->ColWidths(3);
    choose(6);
    Driver().KeyPress(VK_APPS);
    EXPECT_FALSE(Grid->ColumnShown(3));
    EXPECT_EQ(Grid->ColWidths(3), 0);
    EXPECT_EQ(captions.back(), "Other (ticked)");
    choose(6);
    Driver().KeyPress(VK_APPS);
    EXPECT_TRUE(Grid->ColumnShown(3));
    EXPECT_EQ(Grid->ColWidths(3), width);
}
