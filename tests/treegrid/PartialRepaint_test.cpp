// A partial repaint of the tree grid leaves exactly the picture a full repaint draws: every
// cell's pixels, tree lines where they cross the grid lines included, come from that cell alone.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/treegrid/TreeGridFixture.h"

namespace {
// Marking column 0 (fixed), tree column 1, two attribute columns, over
//   root -1: 1 (2 (3, 4), 6), 5 (7 (8)), 9
// rows 1 to 10: lines that go on, end, join a first child and skip a finished branch.
class TreeGridPartialRepaint : public TreeGridFixture {
protected:
    void SetUp() override
    {
        TreeGridFixture::SetUp();
        AddItems({{1, -1}, {2, 1}, {3, 2}, {4, 2}, {6, 1}, {5, -1}, {7, 5}, {8, 7}, {9, -1}});
        Grid->SetAttrsCount(2);
        Grid->SetMarkingColumn(0);
        Grid->SetTreeColumn(1);
        Grid->SetColWidths(1, 200);
        Grid->AttachTree(Tree.get());
        Form->SetActiveControl(Grid);
        Run();
    }
    // Paints whatever is pending before it takes the snapshot, so the pixels show the state after
    // the change. They are stored row by row, client width first, which is the layout Differences
    // relies on to turn an index back into coordinates.
    std::vector<uint32_t> Capture()
    {
        Run();
        Snap();
        std::vector<uint32_t> v;
        const TRect r{0, 0, Grid->ClientWidth(), Grid->ClientHeight()};
        for (int32_t y = r.Top; y < r.Bottom; ++y)
            for (int32_t x = r.Left; x < r.Right; ++x) v.push_back(Px(x, y));
        return v;
    }
    // The pixels where two captures differ, the first few spelled out.
    std::string Differences(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want)
    {
        // An empty string means the captures are equal, so the test can compare against "" and a
        // failure prints the pixels. With a client width of 300, index 605 is reported as (5,2).
        std::ostringstream s;
        int32_t n = 0;
        const int32_t w = Grid->ClientWidth();
        for (size_t i = 0; i < got.size() && i < want.size(); ++i) {
            if (got[i] == want[i]) continue;
            // Every differing pixel is counted but only eight are printed. The stream goes back to
            // decimal each time because the next coordinates use it too.
            if (n++ < 8)
                s << " (" << int32_t(i) % w << "," << int32_t(i) / w << ") " << std::hex << got[i] << " not "
                  << want[i] << std::dec;
        }
        if (got.size() != want.size()) s << " sizes " << got.size() << " and " << want.size();
        return n == 0 && got.size() == want.size() ? std::string() : std::to_string(n) + " pixels:" + s.str();
    }
    void InvalidateRows(int32_t top, int32_t bottom)
    {
        // Column 0 is included, so the fixed marking column is repainted along with the scrolling
        // cells.
        const TRect r = Grid->AreaBounds({0, top, Grid->ColCount() - 1, bottom}, true);
        InvalidateRect(Grid->Handle(), &r, false);
    }
    TPoint NameAt(int32_t row)
    {
        // 60 pixels in is past the indent and glyph of even the deepest items here: level 3 text
        // starts at 3 x 10 + 18 = 48.
        const TRect r = Grid->CellBounds(1, row);
        return Driver().ScreenPoint(Grid->Handle(), {r.Left + 60, (r.Top + r.Bottom) / 2});
    }
    void SelectByDrag(int32_t from, int32_t to)
    {
        // Lets the double-click time run out, so that this press is not paired with the one from
        // an earlier drag.
        Driver().Advance(GetDoubleClickTime() + 1);
        Driver().MouseDown(NameAt(from));
        Run();
        const int32_t step = from <= to ? 1 : -1;
        // Visits both end rows in either direction: from 8 to 3 the step is -1 and the loop stops
        // at 2. Running after each move lets every intermediate selection paint by itself.
        for (int32_t row = from; row != to + step; row += step) {
            Driver().MouseMove(NameAt(row));
            Run();
        }
        Driver().MouseUp(NameAt(to));
    }
};
}  // namespace

TEST_F(TreeGridPartialRepaint, MatchesAFullRepaint)
{
    ASSERT_EQ(Grid->RowCount(), 11);
    struct Case {
        std::string name;
        std::function<void()> change;
    };
    std::vector<Case> cases;
    for (int32_t row = 1; row < Grid->RowCount(); ++row)
        cases.push_back({"row " + std::to_string(row) + " alone", [this, row] { InvalidateRows(row, row); }});
    cases.push_back({"band of rows", [this] { InvalidateRows(3, 6); }});
    cases.push_back({"band to the end", [this] { InvalidateRows(5, Grid->RowCount() - 1); }});
    cases.push_back({"drag down over the names", [this] { SelectByDrag(2, 9); }});
    cases.push_back({"drag back up", [this] { SelectByDrag(8, 3); }});
    // The second drag selects only rows 4 to 6, so rows 2, 3 and 7 to 9 have to lose their
    // highlight.
    cases.push_back({"selection shrinks", [this] {
                         SelectByDrag(2, 9);
                         Run();
                         SelectByDrag(4, 6);
                     }});
    cases.push_back({"node closed", [this] { Grid->CloseItem(2); }});
    // Undoes the case before it, so the order matters: the second style pass needs all ten item
    // rows again.
    cases.push_back({"node opened", [this] { Grid->OpenItem(2); }});

    for (bool newStyle : {true, false}) {
        Grid->SetNewStyleSigns(newStyle);
        for (const Case& c : cases) {
            // Starts from a complete picture, so that only the change itself is left to repaint.
            // The selection still carries over from case to case.
            Grid->Invalidate();
            Run();
            c.change();
            const std::vector<uint32_t> partial = Capture();
            Grid->Invalidate();
            // Nothing but the invalidated area differs between the two captures, so a differing
            // pixel comes from the partial paint.
            const std::vector<uint32_t> full = Capture();
            EXPECT_EQ(Differences(partial, full), "") << c.name << (newStyle ? ", new style" : ", old style");
        }
    }
}
