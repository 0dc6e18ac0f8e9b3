// The external drag between two grids on one form, by real mouse and key input.
#include <string>
#include <vector>

#include "tests/grid/GridFixture.h"

namespace {
// Drags from one grid to another with driver input and checks the events, cursors and cleanup that
// result. The fixture puts a source grid that starts drags by itself, a target grid and a plain
// control on one form; its handlers append over events to one list and drop and end events to
// another. Tests press on the source, move past a threshold, then release, press Escape or destroy
// a control, and compare these lists, the cancel counter and the global drag source. The fixture
// never empties the lists between gestures, so a test that needs a fresh record clears them
// itself.
class TProbeGrid : public TFixSelDrawGrid {
public:
    using TFixSelDrawGrid::TFixSelDrawGrid;
    // A press released without moving adds one; a drag that has started and is released where
    // nothing accepts it adds none.
    int Cancels = 0;

protected:
    void DragCanceled() override { ++Cancels; }
};

// For move events X and Y are client coordinates of Sender: a pointer 105 px into the source grid
// is recorded as 105.
struct Over {
    TObject* Sender;
    TDragState State;
    int32_t X, Y;
};

class GridDrag : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The driver is created before the form and destroyed after it, so the form's windows
        // exist only while the driver does.
        FDriver = std::make_unique<THeadlessDriver>();
        Form = new TForm(nullptr);
        Form->SetBounds(10, 10, 700, 500);
        Source = NewGrid(0, 0, 300, 200);
        Target = NewGrid(350, 0, 300, 200);
        Other = new TCustomControl(Form);
        Other->SetParent(Form);
        // The control starts at y 250, below the grids that end at 200, so a point inside it
        // cannot hit a grid.
        Other->SetBounds(0, 250, 200, 100);
        Source->SetExtDragMode(dmAutomatic);
        // The index is 4 over the other grid, plus 2 for Shift, plus 1 for Ctrl: both keys over
        // the target give 4 + 2 + 1 = 7, the copy cursor. Eight different shapes tell all the
        // states apart.
        const TCursor cursors[8] = {crCross, crIBeam, crUpArrow, crHourGlass,
                                    crHandPoint, crHelp, crAppStart, ExtDragCopyCursor};
        for (int32_t i = 0; i < 8; ++i) Source->SetExtDragCursor(i, cursors[i]);
        for (TProbeGrid* g : {Source, Target}) {
            g->OnExtDragOver = [this](TObject* sender, TObject* source, int32_t x, int32_t y, TDragState state,
                                      bool& accept, TShiftState) {
                EXPECT_EQ(source, Source);
                Overs.push_back({sender, state, x, y});
                // The source accepts a drag over itself, so TargetAccepts decides for the target
                // alone.
                accept = sender == Source || TargetAccepts;
            };
        }
        Target->OnExtDragDrop = [this](TObject* sender, TObject* source, int32_t x, int32_t y, TShiftState shift) {
            EXPECT_EQ(sender, Target);
            EXPECT_EQ(source, Source);
            Log.push_back("drop " + std::to_string(x) + "," + std::to_string(y) + " shift " + std::to_string(shift));
        };
        Source->OnExtEndDrag = [this](TObject* sender, TObject* target, int32_t x, int32_t y, TShiftState) {
            EXPECT_EQ(sender, Source);
            // The drag source is already cleared when the end event runs, so a handler sees no
            // drag in progress.
            EXPECT_EQ(TFixSelCustomGrid::ExtDragSource(), nullptr);
            Log.push_back(std::string("end ") + (target == Target ? "Target" : target == nullptr ? "none" : "?") +
                          " " + std::to_string(x) + "," + std::to_string(y));
        };
        Form->Show();
        FDriver->RunUntilIdle();
    }
    void TearDown() override
    {
        // The form owns the grids and the control, so freeing it frees them too.
        Form->Free();
        FDriver.reset();
    }
    TProbeGrid* NewGrid(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        auto* g = new TProbeGrid(Form);
        g->SetParent(Form);
        g->SetBounds(x, y, w, h);
        return g;
    }
    THeadlessDriver& Driver() { return *FDriver; }
    TPoint At(TWinControl* c, int32_t x, int32_t y) { return Driver().ScreenPoint(c->Handle(), {x, y}); }
    bool Shows(TCursor c) { return GetCursor() == GetScreenCursor(c); }

    TForm* Form = nullptr;
    TProbeGrid* Source = nullptr;
    TProbeGrid* Target = nullptr;
    TCustomControl* Other = nullptr;
    bool TargetAccepts = true;
    std::vector<Over> Overs;
    std::vector<std::string> Log;

private:
    std::unique_ptr<THeadlessDriver> FDriver;
};
}  // namespace

TEST_F(GridDrag, CursorsFollowThePlaceAndTheModifiersAndTheDropReachesTheTarget)
{
    ASSERT_GT(ExtDragCopyCursor, 0);
    const TPoint start = At(Source, 100, 40);
    Driver().MouseDown(start);
    // The press alone registers the source; the threshold holds back only the over events.
    EXPECT_EQ(TFixSelCustomGrid::ExtDragSource(), Source);
    // This diagonal is about 5.7 px long yet starts nothing, while 5 px along one axis does: each
    // axis is measured by itself.
    Driver().MouseMove({start.X + 4, start.Y - 4});
    EXPECT_TRUE(Overs.empty());  // within the threshold
    Driver().MouseMove({start.X + 5, start.Y});
    ASSERT_EQ(Overs.size(), 2u);
    EXPECT_EQ(Overs[0].State, dsDragEnter);
    EXPECT_EQ(Overs[1].State, dsDragMove);
    EXPECT_EQ(Overs[1].X, 105);
    EXPECT_EQ(Overs[1].Y, 40);
    EXPECT_TRUE(Shows(crCross));
    // Key messages renew the cursor at once.
    Driver().KeyDown(VK_CONTROL);
    EXPECT_TRUE(Shows(crIBeam));
    Driver().KeyDown(VK_SHIFT);
    EXPECT_TRUE(Shows(crHourGlass));
    Driver().KeyUp(VK_CONTROL);
    EXPECT_TRUE(Shows(crUpArrow));
    Driver().KeyUp(VK_SHIFT);
    EXPECT_TRUE(Shows(crCross));

    Overs.clear();
    Driver().MouseMove(At(Target, 20, 30));
    // One move across the gap gives three events: the leave for the old grid comes first, then
    // enter and move for the new one.
    ASSERT_EQ(Overs.size(), 3u);
    EXPECT_EQ(Overs[0].Sender, Source);
    EXPECT_EQ(Overs[0].State, dsDragLeave);
    EXPECT_EQ(Overs[1].Sender, Target);
    EXPECT_EQ(Overs[1].State, dsDragEnter);
    EXPECT_EQ(Overs[2].State, dsDragMove);
    EXPECT_EQ(Overs[2].X, 20);
    EXPECT_EQ(Overs[2].Y, 30);
    EXPECT_TRUE(Shows(crHandPoint));
    Driver().KeyDown(VK_CONTROL);
    EXPECT_TRUE(Shows(crHelp));
    Driver().KeyDown(VK_SHIFT);
    EXPECT_TRUE(Shows(ExtDragCopyCursor));
    Driver().KeyUp(VK_CONTROL);
    EXPECT_TRUE(Shows(crAppStart));
    Driver().KeyUp(VK_SHIFT);
    TargetAccepts = false;
    // The handler reads the changed flag when it is next asked, which this small move brings
    // about.
    Driver().MouseMove(At(Target, 22, 30));
    EXPECT_TRUE(Shows(crNoDrop));
    Driver().MouseMove(At(Other, 20, 20));
    EXPECT_TRUE(Shows(crNoDrop));
    TargetAccepts = true;
    Driver().MouseMove(At(Target, 30, 40));
    EXPECT_TRUE(Shows(crHandPoint));
    // Shift is held through the release so that the drop event carries it as shift 1.
    Driver().KeyDown(VK_SHIFT);
    Driver().MouseUp(At(Target, 30, 40));
    Driver().KeyUp(VK_SHIFT);
    EXPECT_EQ(Log, (std::vector<std::string>{"drop 30,40 shift 1", "end Target 30,40"}));
    EXPECT_EQ(Overs.back().State, dsDragLeave);
    EXPECT_EQ(TFixSelCustomGrid::ExtDragSource(), nullptr);
    EXPECT_FALSE(Driver().Backend().MouseCaptured());
    EXPECT_EQ(Source->Cancels, 0);
}

TEST_F(GridDrag, ClickWithoutMovingEndsAsACancel)
{
    Driver().Click(At(Source, 100, 40));
    EXPECT_TRUE(Overs.empty());
    EXPECT_EQ(Source->Cancels, 1);
    EXPECT_EQ(Log, (std::vector<std::string>{"end none 0,0"}));
    EXPECT_EQ(TFixSelCustomGrid::ExtDragSource(), nullptr);
}

TEST_F(GridDrag, ReleaseWhereNothingAcceptsDropsNothing)
{
    struct Case {
        const char* name;
        bool accepts, noHandler;
        bool overOther;
    } cases[] = {{"refusing grid", false, false, false}, {"grid without handler", true, true, false},
                 {"other control", true, false, true}};
    for (const Case& c : cases) {
        Log.clear();
        TargetAccepts = c.accepts;
        // The cases share one fixture, so the handler is put back at the end of each pass.
        auto saved = Target->OnExtDragOver;
        if (c.noHandler) Target->OnExtDragOver = nullptr;
        Driver().MouseDown(At(Source, 100, 40));
        // The first move stays on the source but exceeds the threshold, so the drag has begun
        // before the pointer leaves.
        Driver().MouseMove(At(Source, 120, 40));
        const TPoint end = c.overOther ? At(Other, 10, 10) : At(Target, 10, 10);
        Driver().MouseMove(end);
        Driver().MouseUp(end);
        EXPECT_EQ(Log, (std::vector<std::string>{"end none 0,0"})) << c.name;
        EXPECT_EQ(Source->Cancels, 0) << c.name;
        Target->OnExtDragOver = saved;
        // The pause keeps the next press at the same point from counting as a double click.
        Driver().Advance(1000);
    }
}

TEST_F(GridDrag, EscapeCancelsEvenWhileEditing)
{
    Source->SetOptions(Source->Options() | GridOpt(goEditing));
    Driver().MouseDown(At(Source, 100, 40));
    Driver().MouseMove(At(Target, 10, 10));
    // Editing begins in the middle of the drag, so one Escape has to end both.
    Source->SetEditingOn(true);
    ASSERT_TRUE(Source->EditingOn());
    Driver().KeyPress(VK_ESCAPE);
    EXPECT_EQ(TFixSelCustomGrid::ExtDragSource(), nullptr);
    EXPECT_EQ(Log, (std::vector<std::string>{"end none 0,0"}));
    EXPECT_FALSE(Source->EditingOn());
    // The button is still down after the cancel; its release must not log a second end.
    Driver().MouseUp(At(Target, 10, 10));
    EXPECT_EQ(Log.size(), 1u);
}

TEST_F(GridDrag, AControlDestroyedUnderThePointerLeavesTheDragSound)
{
    Driver().MouseDown(At(Source, 100, 40));
    Driver().MouseMove(At(Source, 120, 40));
    const TPoint overOther = At(Other, 10, 10);
    Driver().MouseMove(overOther);
    EXPECT_TRUE(Shows(crNoDrop));
    // The control last under the pointer goes away while the drag runs, so a reference still kept
    // to it would dangle at the next move.
    Other->Free();
    Other = nullptr;
    Overs.clear();
    // Now over the form, then over the target grid, and the drop still lands there.
    Driver().MouseMove({overOther.X + 2, overOther.Y});
    EXPECT_TRUE(Shows(crNoDrop));
    EXPECT_TRUE(Overs.empty());
    Driver().MouseMove(At(Target, 10, 10));
    // Two events and no leave: the drag was over no grid before.
    ASSERT_EQ(Overs.size(), 2u);
    EXPECT_EQ(Overs[0].State, dsDragEnter);
    Driver().MouseUp(At(Target, 10, 10));
    EXPECT_EQ(Log, (std::vector<std::string>{"drop 10,10 shift 0", "end Target 10,10"}));
    EXPECT_EQ(TFixSelCustomGrid::ExtDragSource(), nullptr);
}

TEST_F(GridDrag, AControlDestroyedUnderThePointerBeforeTheReleaseDropsNothing)
{
    Driver().MouseDown(At(Source, 100, 40));
    Driver().MouseMove(At(Source, 120, 40));
    const TPoint overOther = At(Other, 10, 10);
    Driver().MouseMove(overOther);
    Other->Free();
    Other = nullptr;
    // No move comes between the destruction and the release, so the release itself must cope with
    // the missing control.
    Driver().MouseUp(overOther);
    EXPECT_EQ(Log, (std::vector<std::string>{"end none 0,0"}));
    EXPECT_EQ(TFixSelCustomGrid::ExtDragSource(), nullptr);
    EXPECT_FALSE(Driver().Backend().MouseCaptured());
}
