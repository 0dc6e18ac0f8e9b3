// Layout and hit testing of one axis, the per-index arrays, and the rectangle difference.
#include <gtest/gtest.h>

#include "grid/GridGeometry.h"

using namespace detail;

namespace {
// Columns: 0 fixed (20 px), 1 fixed-selectable (30 px), 2..9 scrolling (40 px), 1 px lines.
struct AxisFixture {
    // The axis keeps a pointer to this array, so a copied fixture would go on reading the sizes of
    // the original.
    TGridIndexArray sizes;
    TGridAxis axis;
    // A value of 4 means that columns 2 and 3 are scrolled out, while the fixed bands keep their
    // places.
    explicit AxisFixture(int32_t firstScroll = 2)
    {
        sizes.CreateFilled(10, 40);
        sizes.Set(0, 20);
        sizes.Set(1, 30);
        axis = {&sizes, 64, 1, 2, firstScroll, 10, 1};
    }
};
}  // namespace

TEST(GridAxisLayout, BandEdgesAndLastWholeCell)
{
    AxisFixture f;
    EXPECT_EQ(ComputeAxisLayout(f.axis, 150), (TGridAxisLayout{1, 21, 52, 150, 150, 3}));
    // Column 3 ends at 133 with its line at 133: losing only the line it still counts as whole.
    EXPECT_EQ(ComputeAxisLayout(f.axis, 133).LastFullCell, 3);
    // Column 3 covers pixels 93 to 132, so an extent of 132 cuts off its last pixel.
    EXPECT_EQ(ComputeAxisLayout(f.axis, 132).LastFullCell, 2);
    // Everything fits: the grid edge is the end of the last line.
    EXPECT_EQ(ComputeAxisLayout(f.axis, 1000), (TGridAxisLayout{1, 21, 52, 380, 1000, 9}));
    // Fixed bands wider than the extent pull the scroll start back.
    EXPECT_EQ(ComputeAxisLayout(f.axis, 40).ScrollStart, 40);
}

TEST(GridAxisLayout, PointToIndexGivesLinesToTheCellBefore)
{
    AxisFixture f;
    const TGridAxisLayout L = ComputeAxisLayout(f.axis, 150);
    // Eight scrolling columns of 41 px with their lines end at 52 + 328 = 380, so 380 hits
    // nothing. The extent of 150 does not limit the lookup: 379 still finds column 9.
    const std::pair<int32_t, int32_t> cases[] = {
        {-1, -1}, {0, 0}, {19, 0}, {20, 0}, {21, 1}, {51, 1}, {52, 2}, {92, 2},
        {93, 3},  {149, 4}, {379, 9}, {380, -1},
    };
    for (auto [p, expected] : cases) EXPECT_EQ(AxisPointToIndex(f.axis, L, p), expected) << "p=" << p;

    AxisFixture scrolled(4);
    const TGridAxisLayout S = ComputeAxisLayout(scrolled.axis, 150);
    EXPECT_EQ(AxisPointToIndex(scrolled.axis, S, 51), 1);
    // The same point gives column 2 when unscrolled; here the lookup starts from the first visible
    // column, 4.
    EXPECT_EQ(AxisPointToIndex(scrolled.axis, S, 52), 4);
}

TEST(GridAxisLayout, LinePositionsAndSpans)
{
    AxisFixture f;
    const TGridAxisLayout L = ComputeAxisLayout(f.axis, 150);
    // Column 4 starts at 134 and is partly visible. Column 5 would start at 175, beyond the
    // extent, and yields 0.
    const int32_t pos[] = {0, 21, 52, 93, 134, 0};
    for (int32_t c = 0; c < 6; ++c) EXPECT_EQ(AxisLinePos(f.axis, L, c), pos[c]) << c;

    struct Case {
        // Both indexes are inclusive, while start and stop form a half-open pixel span: 2..3 is 52
        // to 133.
        int32_t lo, hi;
        bool lines, lineBeforeLimit, ok;
        int32_t start, stop;
    } cases[] = {
        {2, 3, false, false, true, 52, 133},
        {2, 3, true, false, true, 52, 134},
        {0, 9, false, false, true, 0, 150},  // cut-off cell 4 counts up to the extent
        {0, 9, true, false, true, 0, 151},   // columns: the line goes past the limit
        {0, 9, true, true, true, 0, 150},    // rows: the line is added before the limit
        {5, 9, false, false, false, 0, 0},   // entirely beyond the partly shown cell
        {3, 2, false, false, false, 0, 0},   // inverted
        {1, 1, false, false, true, 21, 51},
    };
    for (const Case& c : cases) {
        int32_t start = 0, stop = 0;
        const bool ok = AxisBounds(f.axis, L, c.lo, c.hi, c.lines, c.lineBeforeLimit, start, stop);
        EXPECT_EQ(ok, c.ok) << c.lo << ".." << c.hi;
        // After a failure the two positions are not compared, so only the return value counts.
        if (ok) {
            EXPECT_EQ(std::make_pair(start, stop), std::make_pair(c.start, c.stop)) << c.lo << ".." << c.hi;
        }
    }

    AxisFixture scrolled(4);
    const TGridAxisLayout S = ComputeAxisLayout(scrolled.axis, 150);
    int32_t start = 0, stop = 0;
    EXPECT_FALSE(AxisBounds(scrolled.axis, S, 2, 3, false, false, start, stop));  // scrolled out left
    ASSERT_TRUE(AxisBounds(scrolled.axis, S, 2, 5, false, false, start, stop));
    // The span is cut to its visible part: column 4 starts at 52, and column 5 runs from 93 to
    // 133.
    EXPECT_EQ(std::make_pair(start, stop), std::make_pair(52, 133));
}

TEST(GridAxisLayout, MaxTopLeftShowsTheCellWholeAtTheEnd)
{
    AxisFixture f;
    const TGridAxisLayout L = ComputeAxisLayout(f.axis, 150);
    // The scrolling band has 150 - 52 = 98 px. Columns 8 and 9 need 82 with their lines, and
    // column 7 would make it 123, so 8 comes first.
    EXPECT_EQ(AxisMaxTopLeft(f.axis, L, 9), 8);
    EXPECT_EQ(AxisMaxTopLeft(f.axis, L, 2), 2);
    EXPECT_EQ(AxisMaxTopLeft(f.axis, L, 1), 1);  // not a scrolling cell
    AxisFixture from8(8);
    EXPECT_EQ(ComputeAxisLayout(from8.axis, 150).LastFullCell, 9);
}

TEST(GridIndexArray, ResizeKeepsEntriesAndDefaultsNewOnes)
{
    TGridIndexArray a;
    EXPECT_EQ(a.Get(0, 64), 64);  // absent: the default
    a.CreateFilled(3, 64);
    a.Set(1, 192);
    a.Modify(3, 2, 64, false);
    EXPECT_EQ(a.Count(), 5);
    EXPECT_EQ(a.Get(1, 0), 192);
    EXPECT_EQ(a.Get(4, 0), 64);
    EXPECT_EQ(a.Get(5, -7), -7);   // outside: the default
    EXPECT_EQ(a.Get(-1, -7), -7);
    // A negative amount removes the entries before the index: 5 with -3 drops entries 2 to 4 and
    // keeps 0 and 1.
    a.Modify(5, -3, 64, false);
    EXPECT_EQ(a.Count(), 2);
    EXPECT_EQ(a.Get(1, 0), 192);
    a.Modify(2, -2, 64, false);
    EXPECT_FALSE(a.Exists());

    TGridIndexArray ids;
    ids.CreateIdentity(3);
    // With the last argument true the new entries receive their own index, 3 to 5, and the fill
    // value 0 is not used.
    ids.Modify(3, 3, 0, true);
    EXPECT_TRUE(ids.Identity());
    ids.Move(1, 4);  // 0 2 3 4 1 5
    EXPECT_EQ((std::vector<int32_t>{ids.Get(0, -1), ids.Get(1, -1), ids.Get(2, -1), ids.Get(3, -1), ids.Get(4, -1),
                                    ids.Get(5, -1)}),
              (std::vector<int32_t>{0, 2, 3, 4, 1, 5}));
    ids.Move(4, 1);
    EXPECT_TRUE(ids.Identity());
}

TEST(GridIndexArray, ResizeErrors)
{
    TGridIndexArray a;
    a.CreateFilled(3, 1);
    auto message = [&](int32_t index, int32_t amount) {
        try {
            a.Modify(index, amount, 1, false);
        } catch (const EInvalidGridOperation& e) {
            return e.Message();
        }
        // Returning a text here makes a call that does not throw fail the comparison.
        return std::string("no error");
    };
    EXPECT_EQ(message(4, 1), "Grid index out of range");
    EXPECT_EQ(message(-1, 1), "Grid index out of range");
    // Index 3 is valid, being the place to append, so this call and the next are refused for their
    // amounts: 4 is more than the 3 entries present.
    EXPECT_EQ(message(3, -4), "Too many rows or columns deleted");
    EXPECT_EQ(message(3, MaxGridCount), "Grid too large for operation");
    EXPECT_EQ(a.Count(), 3);  // refused changes leave the array alone
}

TEST(GridDiffRects, CoversExactlyTheSymmetricDifference)
{
    const TRect a{10, 10, 30, 30};
    const TRect others[] = {
        {20, 20, 40, 40}, {0, 0, 20, 20},  {15, 0, 25, 50}, {10, 10, 30, 40}, {12, 12, 28, 28},
        {50, 50, 60, 60}, {10, 10, 30, 30}, {0, 15, 50, 25}, {5, 5, 35, 35},
    };
    for (const TRect& b : others) {
        // All four entries are read below, so any that DiffRects does not need must not cover part
        // of the overlap.
        TRect out[4];
        DiffRects(a, b, out);
        // The farthest rectangle ends at 60, so the scan passes over every one of them completely.
        for (int32_t y = 0; y < 62; ++y)
            for (int32_t x = 0; x < 62; ++x) {
                const bool inA = PtInRect(a, {x, y}), inB = PtInRect(b, {x, y});
                bool covered = false;
                for (const TRect& r : out) covered = covered || PtInRect(r, {x, y});
                if (inA != inB) {
                    ASSERT_TRUE(covered) << "b=" << b.Left << "," << b.Top << " at " << x << "," << y;
                }
                if (inA && inB) {
                    ASSERT_FALSE(covered) << "b=" << b.Left << "," << b.Top << " at " << x << "," << y;
                }
            }
    }
}
