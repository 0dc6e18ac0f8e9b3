// Property setters, their errors, the pseudo column and the stored lists.
#include <string>

#include "platform/core/Stream.h"
#include "tests/grid/GridFixture.h"

namespace {
// Sets grid properties directly and checks the values, limits and error messages that come back,
// then writes column widths and row heights to a stream and reads them into a second grid. ErrorOf
// runs an action and returns the message of an EInvalidGridOperation, or "no error" if nothing is
// thrown; an exception of another type passes through and fails the test. The steps of a test
// build on each other, since each setter works on the counts and widths left by the one before.
template <class F>
std::string ErrorOf(F&& f)
{
    try {
        f();
    } catch (const EInvalidGridOperation& e) {
        return e.Message();
    }
    return "no error";
}
}  // namespace

using GridModel = GridFixture;

TEST_F(GridModel, CreationDefaults)
{
    EXPECT_EQ(Grid->ColCount(), 5);
    EXPECT_EQ(Grid->RowCount(), 5);
    EXPECT_EQ(Grid->FixedCols(), 1);
    EXPECT_EQ(Grid->SelFixedCols(), 0);
    EXPECT_EQ(Grid->Options(), 31);
    EXPECT_EQ(Grid->Col(), 1);
    EXPECT_EQ(Grid->Row(), 1);
    EXPECT_EQ(Grid->ColIndex(3), 3);
    // Five columns have indexes 0 to 4; an index past the end gives -1 here instead of an
    // exception.
    EXPECT_EQ(Grid->ColIndex(5), -1);
    EXPECT_FALSE(Grid->ColWidthsArray().Exists());
    EXPECT_FALSE(Grid->LeftArrowGlyph().Empty());
}

TEST_F(GridModel, CountAndFixedCountRules)
{
    Grid->SetColCount(0);
    EXPECT_EQ(Grid->ColCount(), 1);
    EXPECT_EQ(Grid->FixedCols(), 0);  // no room left for a fixed column
    Grid->SetColCount(-3);
    EXPECT_EQ(Grid->ColCount(), 1);
    Grid->SetColCount(6);
    // With two fixed columns, scrolling starts at index 2, and the current cell has to be there
    // too because it may not stand in a fixed column.
    Grid->SetFixedCols(2);
    EXPECT_EQ(Grid->FirstScrollCol(), 2);
    EXPECT_EQ(Grid->Col(), 2);

    EXPECT_EQ(ErrorOf([&] { Grid->SetFixedCols(-1); }), "Grid index out of range");
    EXPECT_EQ(ErrorOf([&] { Grid->SetFixedCols(6); }), "Fixed column count must be less than column count");
    // Two fixed columns plus five make 7, more than the 6 columns. A sum equal to the column count
    // would be accepted, as the pseudo column test shows.
    EXPECT_EQ(ErrorOf([&] { Grid->SetSelFixedCols(5); }), "Fixed column count must be less than column count");
    EXPECT_EQ(ErrorOf([&] { Grid->SetFixedRows(5); }), "Fixed row count must be less than row count");
    // Rows are stricter than columns: 1 + 4 equals the row count of 5 and is already refused,
    // because rows have no pseudo row to fall back on.
    EXPECT_EQ(ErrorOf([&] { Grid->SetSelFixedRows(4); }), "Fixed row count must be less than row count");
    EXPECT_EQ(ErrorOf([&] { Grid->SetColCount(MaxGridCount + 1); }), "Grid too large for operation");
    EXPECT_EQ(ErrorOf([&] { Grid->SetRowCount(MaxGridCount + 1); }), "Grid too large for operation");
    EXPECT_EQ(ErrorOf([&] { Grid->SetColWidths(6, 10); }), "Grid index out of range");
    EXPECT_EQ(ErrorOf([&] { Grid->SetRowHeights(-1, 10); }), "Grid index out of range");
    EXPECT_EQ(Grid->FixedCols(), 2);  // refused values are not applied
    EXPECT_EQ(Grid->ColCount(), 6);

    Grid->SetRowCount(1);  // a fixed row would leave no scrolling row
    EXPECT_EQ(Grid->RowCount(), 1);
    EXPECT_EQ(Grid->FixedRows(), 0);
    EXPECT_EQ(Grid->SelFixedRows(), 0);
}

TEST_F(GridModel, PseudoColumnFillsTheGrid)
{
    Grid->SetColWidths(0, 30);
    Grid->SetSelFixedCols(1);
    Grid->SetColCount(2);  // F + S = 2: the pseudo column appears
    EXPECT_EQ(Grid->ColCount(), 3);
    EXPECT_TRUE(Grid->IsPseudoCol());
    // A column takes its width plus one pixel for the line, so column 0 uses 31. With a client
    // width of 382, column 1 would get 383 - 31 = 352. The stretched column is the
    // fixed-selectable one; the pseudo column has index 2.
    const int32_t stretched = Grid->GridClientWidth() + 1 - (30 + 1);
    EXPECT_EQ(Grid->ColWidths(1), stretched);
    Grid->SetColWidths(0, 50);  // the stretch follows every width change
    EXPECT_EQ(Grid->ColWidths(1), Grid->GridClientWidth() + 1 - 51);
    Grid->SetBounds(0, 0, 300, 300);
    EXPECT_EQ(Grid->ColWidths(1), Grid->GridClientWidth() + 1 - 51);

    // ColCount() already reports 3 here, so a setter that returned early on an equal value would
    // leave the pseudo column in place.
    Grid->SetColCount(3);  // the same count switches the pseudo column off
    EXPECT_FALSE(Grid->IsPseudoCol());
    EXPECT_EQ(Grid->ColCount(), 3);

    Grid->SetColCount(5);
    Grid->SetSelFixedCols(4);  // F + S = ColCount is allowed and adds the pseudo column
    EXPECT_EQ(Grid->ColCount(), 6);
    EXPECT_TRUE(Grid->IsPseudoCol());
}

TEST_F(GridModel, ArraysFollowCountChanges)
{
    Grid->SetColWidths(2, 99);
    ASSERT_TRUE(Grid->ColWidthsArray().Exists());
    Grid->SetColCount(8);
    EXPECT_EQ(Grid->ColWidths(2), 99);
    // Added columns take the default width, 64, while column 2 keeps its own.
    EXPECT_EQ(Grid->ColWidths(7), 64);
    EXPECT_EQ(Grid->ColIndex(7), 7);
    Grid->SetColCount(3);
    EXPECT_EQ(Grid->ColWidths(2), 99);
    EXPECT_EQ(Grid->ColWidthsArray().Count(), 3);
    Grid->SetDefaultColWidth(40);  // discards every individual width
    EXPECT_FALSE(Grid->ColWidthsArray().Exists());
    EXPECT_EQ(Grid->ColWidths(2), 40);

    Grid->SetRowCount(10);
    Grid->MoveCurrentCell(2, 9, true, false);
    Grid->SetRowCount(4);  // the current cell is pulled into the grid
    EXPECT_EQ(Grid->Row(), 3);
    // The anchor is pulled in with the current cell; otherwise the selection would still reach
    // into removed rows.
    EXPECT_EQ(Grid->SelAnchor(), (TGridCell{2, 3}));
}

TEST_F(GridModel, StoredListsRoundTrip)
{
    Grid->SetColCount(7);
    Grid->SetDefaultColWidth(74);
    Grid->SetColWidths(1, 192);
    Grid->SetRowHeights(2, 30);
    TMemoryStream stream;
    {
        TWriter w(stream);
        // Widths go first and heights second, and the reads below must follow the same order.
        Grid->WriteColWidths(w);
        Grid->WriteRowHeights(w);
    }
    // The form owns this grid, so the test does not free it.
    TFixSelDrawGrid* other = new TFixSelDrawGrid(Form);
    other->SetParent(Form);
    other->SetColCount(7);
    stream.SetPosition(0);
    TReader r(stream);
    r.ReadListBegin();
    std::vector<int32_t> widths;
    while (!r.EndOfList()) widths.push_back(r.ReadInteger());
    r.ReadListEnd();
    // All seven widths are stored, those equal to the default of 74 included, which is what lets a
    // reader compare the length of the list with its own column count.
    EXPECT_EQ(widths, (std::vector<int32_t>{74, 192, 74, 74, 74, 74, 74}));

    stream.SetPosition(0);
    TReader r2(stream);
    other->ReadColWidths(r2);
    other->ReadRowHeights(r2);
    // The second grid was given a column count but no default width, so the 74s can only have come
    // from the stream.
    for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(other->ColWidths(i), Grid->ColWidths(i)) << i;
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(other->RowHeights(i), Grid->RowHeights(i)) << i;

    other->SetColCount(6);  // a list of the wrong length is refused
    stream.SetPosition(0);
    TReader r3(stream);
    EXPECT_THROW(other->ReadColWidths(r3), EReadError);
}
