// The published surface: a grid written and read back through the typed streams, and a
// stored description setting it.
#include "tests/grid/GridFixture.h"
#include "platform/components/Streaming.h"
#include "platform/core/Stream.h"

// The copy is checked twice: the saved descriptions of both grids must match as a whole, and
// single getters then compare with literal values, which also catches a setting that both
// descriptions lack.
TEST_F(GridFixture, WrittenAndReadBackKeepsPropertiesAndLists)
{
    Grid->SetName("Grid1");
    Grid->SetColCount(7);
    Grid->SetRowCount(12);
    Grid->SetFixedRows(2);
    Grid->SetSelFixedCols(1);
    Grid->SetOptions(Grid->Options() | GridOpt(goColSizing) | GridOpt(goEditing));
    Grid->SetFixedColor(clRed);
    Grid->SetExtDragMode(dmAutomatic);
    Grid->SetExtDragCursor(edcOutCtrl, crHandPoint);
    Grid->SetScrollBars(ssVertical);
    Grid->SetSelectByMoving(false);
    for (int32_t i = 0; i < 7; ++i) Grid->SetColWidths(i, 74);
    Grid->SetColWidths(1, 192);
    Grid->SetRowHeights(3, 40);
    TMemoryStream data;
    {
        TWriter w(data);
        WriteComponent(w, *Grid);
    }
    // Writing leaves the position at the end of the data, so without the rewind the reader would
    // find nothing.
    data.SetPosition(0);
    // Read into a grid of another owner: the name is taken on this form.
    auto* other = new TForm(nullptr);
    auto* copy = new TFixSelDrawGrid(other);
    copy->SetParent(other);
    {
        TReader r(data);
        ReadComponent(r, *copy, nullptr);
    }
    // The reader must use up exactly what the writer produced; a remainder would mean the two
    // disagree about the format.
    EXPECT_EQ(data.Position(), data.Size());
    EXPECT_EQ(SaveFormDescription(*copy), SaveFormDescription(*Grid));
    EXPECT_EQ(copy->ColCount(), 7);
    EXPECT_EQ(copy->RowCount(), 12);
    EXPECT_EQ(copy->FixedRows(), 2);
    EXPECT_EQ(copy->SelFixedCols(), 1);
    EXPECT_EQ(copy->Options(), Grid->Options());
    EXPECT_EQ(copy->FixedColor(), clRed);
    EXPECT_EQ(copy->ExtDragMode(), dmAutomatic);
    EXPECT_EQ(copy->ExtDragCursor(edcOutCtrl), crHandPoint);
    // edcOut was never set, so this shows that the cursor set for edcOutCtrl does not spill over
    // to another state.
    EXPECT_EQ(copy->ExtDragCursor(edcOut), crDrag);
    EXPECT_EQ(copy->ScrollBars(), ssVertical);
    EXPECT_FALSE(copy->SelectByMoving());
    for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(copy->ColWidths(i), i == 1 ? 192 : 74) << i;
    EXPECT_EQ(copy->RowHeights(3), 40);
    EXPECT_EQ(copy->RowHeights(4), 24);
    EXPECT_TRUE(copy->RowHeightsArray().Exists());
    // Lists that do not exist are not written.
    auto* plain = new TFixSelDrawGrid(Form);
    EXPECT_EQ(SaveFormDescription(*plain).find("ColWidths"), std::string::npos);
    // Freeing the form also frees copy, which it owns; plain belongs to the fixture's form.
    other->Free();
}

TEST_F(GridFixture, StoredDescriptionSetsTheGrid)
{
    auto* form = new TForm(nullptr);
    // Everything inside the raw string is input for the parser, so a C++ comment placed there
    // would become part of the description.
    LoadFormDescription(*form, R"(new TForm Form2
  new TFixSelDrawGrid Grid1
    Left = 4
    Width = 300
    Height = 200
    FixedRows = 6
    RowCount = 20
    ColCount = 4
    Options = [goFixedVertLine, goRowSelect, goColMoving]
    ExtDragOutShiftCursor = crHandPoint
    FixedColor = clBlue
    ColWidths = (30, 40, 50, 60)
  end
end
)", "grid.form", nullptr);
    auto* g = dynamic_cast<TFixSelDrawGrid*>(form->FindComponent("Grid1"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Parent(), form);
    EXPECT_EQ(g->RowCount(), 20);
    EXPECT_EQ(g->FixedRows(), 6);  // read after RowCount whatever the text's order
    EXPECT_EQ(g->ColCount(), 4);
    // The bracketed list replaces the whole set: options that are on by default but not named,
    // such as goVertLine, must end up off.
    EXPECT_EQ(g->Options(), GridOpt(goFixedVertLine) | GridOpt(goRowSelect) | GridOpt(goColMoving));
    EXPECT_EQ(g->ExtDragCursor(edcOutShift), crHandPoint);
    EXPECT_EQ(g->FixedColor(), clBlue);
    // List entries count from column 0, so the fourth value, 60, belongs to column 3.
    EXPECT_EQ(g->ColWidths(3), 60);
    EXPECT_EQ(g->Width(), 300);
    form->Free();
}
