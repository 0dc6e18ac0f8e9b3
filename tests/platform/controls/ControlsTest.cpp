// Painting, mouse and key events, windowless controls, the replaceable WindowProc, window
// re-creation and the inheritance of font, colour and 3-D look.
#include "ControlsTestSupport.h"
#include "platform/core/Utf8.h"

namespace {

// Checks controls end to end on a headless screen. Each test builds a form, puts probe controls or
// windowless boxes on it and shows it, which also runs the message loop until idle. Input then
// goes in through the driver as mouse moves, presses and keys, and comes back out as logged
// events, pixels, cursors or window state. Painting is deferred to the loop, so a test that reads
// a pixel after an invalidation must run the loop first. The clock stands under the driver's
// control too: tests advance it between clicks so that two presses are not paired as a double
// click.
TColor Rgb(TColor c)
{
    // System colours such as clBtnFace are not RGB values themselves, so they must be resolved
    // before they can equal a pixel.
    return ColorToRGB(c);
}

// A windowless control that fills its bounds and tries to paint beyond them.
class TBox : public TGraphicControl {
public:
    TBox(TComponent* owner, TWinControl* parent, TRect bounds) : TGraphicControl(owner)
    {
        // The bounds are set before the parent, so the box already has its place when it joins the
        // parent.
        SetBoundsRect(bounds);
        SetParent(parent);
    }
    TColor Fill = clBlue;
    std::vector<std::string> Events;

protected:
    void Paint() override
    {
        Canvas().Brush().SetColor(Fill);
        // Overshoots the box by 20 pixels on each side: a 30 x 20 box fills (-20, -20) to (50,
        // 40). Only clipping to the box keeps its surroundings unpainted.
        Canvas().FillRect(Rect(-20, -20, Width() + 20, Height() + 20));
        Canvas().Brush().SetColor(clYellow);
        // The 2 x 2 mark in the corner shows that the canvas origin is the box's own top left, not
        // the parent's.
        Canvas().FillRect(Rect(0, 0, 2, 2));
    }
    void MouseDown(TMouseButton b, TShiftState, int32_t x, int32_t y) override
    {
        // The button is logged as its number: 0 is the left one, 1 the right one. The coordinates
        // are the box's own and go negative when a captured mouse is left of or above it.
        Events.push_back("down " + std::to_string(int(b)) + " " + std::to_string(x) + "," + std::to_string(y));
    }
    void MouseUp(TMouseButton, TShiftState, int32_t x, int32_t y) override
    {
        Events.push_back("up " + std::to_string(x) + "," + std::to_string(y));
    }
    void Click() override { Events.push_back("click"); }
};

TEST_F(ControlsTest, ACustomControlPaintsThroughPaintAndTheFormErasesInItsColour)
{
    TForm* form = NewForm();
    form->SetColor(clTeal);
    // Bounds takes left, top, width and height, so the probe covers form pixels 20 to 69 across
    // and 30 to 69 down.
    auto* probe = new TProbeControl(form, form, "probe", Bounds(20, 30, 50, 40));
    probe->PaintColor = clRed;
    ShowForm(form);
    EXPECT_GE(probe->Paints, 1);
    EXPECT_EQ(Driver.Pixel(probe->Handle(), 0, 0), clRed);
    // The last pixel inside a 50 x 40 client area; together with (0, 0) it shows that the fill
    // reaches both corners.
    EXPECT_EQ(Driver.Pixel(probe->Handle(), 49, 39), clRed);
    // One pixel left of the probe, and below it one pixel to the right: the form's own colour must
    // begin exactly at the edge.
    EXPECT_EQ(Driver.Pixel(form->Handle(), 19, 30), Rgb(clTeal));
    EXPECT_EQ(Driver.Pixel(form->Handle(), 70, 69), Rgb(clTeal));

    // Invalidate repaints later, Repaint at once.
    probe->PaintColor = clNavy;
    probe->Invalidate();
    // Still the old colour, because Invalidate only marks the area and the loop has not run yet.
    EXPECT_EQ(Driver.Pixel(probe->Handle(), 5, 5), clRed);
    Driver.RunUntilIdle();
    EXPECT_EQ(Driver.Pixel(probe->Handle(), 5, 5), clNavy);
    probe->PaintColor = clMaroon;
    probe->Repaint();
    EXPECT_EQ(Driver.Pixel(probe->Handle(), 5, 5), clMaroon);
}

TEST_F(ControlsTest, ACanvasOutsidePaintingDrawsOnTheScreenAtOnce)
{
    TForm* form = NewForm();
    auto* probe = new TProbeControl(form, form, "probe", Bounds(20, 30, 50, 40));
    ShowForm(form);
    // No Paint call is in progress here, so the canvas has to reach the window directly; the
    // pixels are read without running the loop.
    TCanvas& c = probe->Canvas();
    c.Pen().SetMode(pmXor);
    c.Pen().SetColor(clWhite);
    c.MoveTo(10, 0);
    c.LineTo(10, 40);
    TColor inverted = RGB(255, 0, 255);  // lime XOR white
    EXPECT_EQ(Driver.Pixel(probe->Handle(), 10, 5), inverted);
    // The settings stay; drawing the line again removes it.
    probe->Canvas().MoveTo(10, 0);
    probe->Canvas().LineTo(10, 40);
    EXPECT_EQ(Driver.Pixel(probe->Handle(), 10, 5), clLime);
    // Clipped to the control.
    probe->Canvas().Brush().SetColor(clBlack);
    // Larger than the 50 x 40 control on all sides; the form pixel just left of it must keep its
    // colour.
    probe->Canvas().FillRect(Rect(-10, -10, 100, 100));
    EXPECT_EQ(Driver.Pixel(form->Handle(), 19, 30), Rgb(clBtnFace));
}

TEST_F(ControlsTest, ACustomControlReceivesMouseAndKeyEvents)
{
    TForm* form = NewForm();
    auto* probe = new TProbeControl(form, form, "probe", Bounds(20, 30, 50, 40));
    std::vector<std::string> log;
    // The shift state is logged as its integer. A left press gives 8, and the press that makes a
    // double click gives 72, which is 64 more.
    probe->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState s, int32_t x, int32_t y) {
        log.push_back("down " + std::to_string(int(b)) + " " + std::to_string(int(s)) + " " + std::to_string(x) +
                      "," + std::to_string(y));
        // The probe does not take the focus by itself when clicked; the key part of the test
        // relies on this call.
        probe->SetFocus();
    };
    probe->OnMouseMove = [&](TObject*, TShiftState, int32_t x, int32_t y) {
        log.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    };
    probe->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int32_t x, int32_t y) {
        log.push_back("up " + std::to_string(x) + "," + std::to_string(y));
    };
    probe->OnClick = [&](TObject*) { log.push_back("click"); };
    probe->OnDblClick = [&](TObject*) { log.push_back("dblclick"); };
    probe->OnKeyDown = [&](TObject*, uint16_t& k, TShiftState s) {
        log.push_back("key " + std::to_string(k) + " " + std::to_string(int(s)));
    };
    probe->OnKeyPress = [&](TObject*, char32_t& k) { log.push_back("char " + Utf8FromChar(k)); };
    probe->OnKeyUp = [&](TObject*, uint16_t& k, TShiftState) { log.push_back("keyup " + std::to_string(k)); };
    ShowForm(form);

    Driver.MouseMove(At(probe, 5, 6));
    Driver.MouseDown(At(probe, 5, 6));
    // Captured: the release outside still comes here, and makes no click.
    Driver.MouseMove(At(probe, 60, 6));
    // x = 60 lies beyond the width of 50, yet the move and the release are logged in the probe's
    // coordinates. A click needs the release inside the control, so none follows.
    Driver.MouseUp(At(probe, 60, 6));
    EXPECT_EQ(log, (std::vector<std::string>{"move 5,6", "down 0 8 5,6", "move 60,6", "up 60,6"}));
    log.clear();

    // Moves the clock past the double-click time, so the next press starts a new click instead of
    // pairing with the one above.
    Driver.Advance(1000);
    Driver.Click(At(probe, 7, 8));
    Driver.Click(At(probe, 7, 8));
    // The second press within the double-click time is the double click.
    EXPECT_EQ(log, (std::vector<std::string>{"move 7,8", "down 0 8 7,8", "click", "up 7,8", "move 7,8", "dblclick",
                                             "down 0 72 7,8", "up 7,8"}));
    log.clear();

    ASSERT_TRUE(probe->Focused());
    probe->WantedKeys = DLGC_WANTARROWS;  // else the form would take the arrow to move the focus
    // 'Q' is the key code 81, while the character arrives in lower case because Shift is not held.
    Driver.KeyPress('Q');
    // The driver presses Shift (16) around the arrow (37), so Shift goes down first and comes up
    // last. The arrow produces no character.
    Press(VK_LEFT, kmShift);
    EXPECT_EQ(log, (std::vector<std::string>{"key 81 0", "char q", "keyup 81", "key 16 1", "key 37 1", "keyup 37",
                                             "keyup 16"}));
}

TEST_F(ControlsTest, KeyEventsThatClearTheKeyStopIt)
{
    TForm* form = NewForm();
    // With key preview on, the form's OnKeyDown runs before that of the focused control.
    form->SetKeyPreview(true);
    auto* probe = new TProbeControl(form, form, "probe", Bounds(20, 30, 50, 40));
    std::vector<std::string> log;
    form->OnKeyDown = [&](TObject*, uint16_t& k, TShiftState) {
        log.push_back("form");
        // Setting the key to 0 ends the key-down, so the probe's handler does not see X. The
        // character is a separate message and still arrives, which is why "char x" is expected
        // without a "probe" before it.
        if (k == 'X') k = 0;
    };
    probe->OnKeyDown = [&](TObject*, uint16_t&, TShiftState) { log.push_back("probe"); };
    probe->OnKeyPress = [&](TObject*, char32_t& k) {
        log.push_back("char " + Utf8FromChar(k));
        k = 0;
    };
    ShowForm(form);
    ASSERT_TRUE(probe->Focused());
    Driver.KeyPress('X');
    Driver.KeyPress('Y');
    EXPECT_EQ(log, (std::vector<std::string>{"form", "char x", "form", "probe", "char y"}));
}

TEST_F(ControlsTest, AGraphicControlPaintsInsideItsParentAndGetsItsMouse)
{
    TForm* form = NewForm();
    auto* box = new TBox(form, form, Bounds(40, 40, 30, 20));
    // A window over part of the box: the box's painting must not reach into it.
    auto* cover = new TProbeControl(form, form, "cover", Bounds(60, 50, 30, 30));
    cover->PaintColor = clRed;
    ShowForm(form);
    HWND f = form->Handle();
    EXPECT_EQ(Driver.Pixel(f, 40, 40), clYellow);
    // The first pixel diagonally past the yellow mark, so the blue fill shows from here.
    EXPECT_EQ(Driver.Pixel(f, 42, 42), clBlue);
    EXPECT_EQ(Driver.Pixel(f, 59, 59), clBlue);
    // Inside the overlap: red proves that the box's painting was clipped away from the sibling
    // window.
    EXPECT_EQ(Driver.Pixel(f, 65, 55), clRed);
    EXPECT_EQ(Driver.Pixel(f, 39, 40), Rgb(clBtnFace));
    // y = 60 is the first row below the box, which the oversized fill would reach without
    // clipping.
    EXPECT_EQ(Driver.Pixel(f, 45, 60), Rgb(clBtnFace));

    // Its own invalidation repaints it through the parent.
    box->Fill = clGreen;
    // Fill is a plain field, so assigning it repaints nothing; the box must be invalidated.
    box->Invalidate();
    Driver.RunUntilIdle();
    EXPECT_EQ(Driver.Pixel(f, 42, 42), clGreen);
    // Hidden: the parent's background comes back.
    box->SetVisible(false);
    Driver.RunUntilIdle();
    EXPECT_EQ(Driver.Pixel(f, 42, 42), Rgb(clBtnFace));
    box->SetVisible(true);
    Driver.RunUntilIdle();

    Driver.Advance(1000);
    Driver.MouseDown(At(box, 3, 4), TMouseButton::Right);
    Driver.MouseUp(At(box, 3, 4), TMouseButton::Right);
    Driver.MouseDown(At(box, 3, 4));
    // Form point (10, 10) less the box's origin (40, 40) gives the logged "up -30,-30". Released
    // outside, the press makes no click.
    Driver.MouseUp(At(form, 10, 10));  // captured through the parent: back in box coordinates
    // Keeps the click below from counting as the second half of a double click with the press
    // above.
    Driver.Advance(1000);
    Driver.Click(At(box, 1, 1));
    EXPECT_EQ(box->Events, (std::vector<std::string>{"down 1 3,4", "up 3,4", "down 0 3,4", "up -30,-30", "down 0 1,1",
                                                     "click", "up 1,1"}));
}

TEST_F(ControlsTest, WindowProcCanBeWrappedAndTheHandleRecreated)
{
    TForm* form = NewForm();
    auto* probe = new TProbeControl(form, form, "probe", Bounds(20, 30, 50, 40));
    ShowForm(form);
    std::vector<uint32_t> seen;
    // Taken before the replacement, because the wrapper hands on through it the messages it does
    // not swallow.
    TWndMethod previous = probe->WindowProc;
    probe->WindowProc = [&](TMessage& m) {
        if (m.Msg == WM_LBUTTONDOWN) seen.push_back(m.Msg);
        // Returning without calling the previous procedure means the control never handles the
        // right press, so OnMouseDown fires for the left one only and downs stays at 1.
        if (m.Msg == WM_RBUTTONDOWN) return;  // swallowed
        previous(m);
    };
    int downs = 0;
    probe->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int32_t, int32_t) { ++downs; };
    Driver.Click(At(probe, 5, 5));
    Driver.Click(At(probe, 5, 5), TMouseButton::Right);
    EXPECT_EQ(seen, std::vector<uint32_t>{WM_LBUTTONDOWN});
    EXPECT_EQ(downs, 1);

    // Re-creation: a new window with the same place, caption and paint; the wrapper stays.
    HWND before = probe->Handle();
    probe->SetText("caption");
    // Set without invalidating: purple can only appear because the new window is painted afresh.
    probe->PaintColor = clPurple;
    probe->RecreateWnd();
    Driver.RunUntilIdle();
    EXPECT_FALSE(IsWindow(before));
    ASSERT_TRUE(probe->HandleAllocated());
    EXPECT_EQ(GetWindowText(probe->Handle()), "caption");
    EXPECT_EQ(GetWindowBounds(probe->Handle()), Bounds(20, 30, 50, 40));
    EXPECT_EQ(Driver.Pixel(probe->Handle(), 5, 5), clPurple);
    // The lookup from window to control must know the new handle, or messages for it would find no
    // control.
    EXPECT_EQ(TWinControl::FindControl(probe->Handle()), probe);
    // A press counted as a double click would arrive as another message than WM_LBUTTONDOWN, and
    // the wrapper would not record it.
    Driver.Advance(1000);
    Driver.Click(At(probe, 5, 5));
    // WindowProc belongs to the control and not to its window, so the wrapper outlives the old
    // handle and records a second press.
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(ControlsTest, HandlesAreMadeOnDemandAndFollowTheBounds)
{
    TForm* form = NewForm();
    auto* probe = new TProbeControl(form, form, "probe", Bounds(20, 30, 50, 40));
    // Having a parent does not yet create a window; the handle appears when the form is shown.
    EXPECT_FALSE(probe->HandleAllocated());
    std::vector<std::string> sizes;
    probe->OnResize = [&](TObject*) { sizes.push_back(std::to_string(probe->Width()) + "x" + std::to_string(probe->Height())); };
    ShowForm(form);
    EXPECT_TRUE(probe->HandleAllocated());
    EXPECT_TRUE(probe->Showing());
    probe->SetBounds(25, 35, 60, 10);
    // The window follows SetBounds at once, without the loop having to run.
    EXPECT_EQ(GetWindowBounds(probe->Handle()), Bounds(25, 35, 60, 10));
    EXPECT_EQ(probe->ClientRect(), Rect(0, 0, 60, 10));
    // Only the last entry is checked, so resizes reported while the form was being shown do not
    // matter.
    EXPECT_EQ(sizes.back(), "60x10");
    // Hiding the form hides its children's windows with it.
    form->Hide();
    EXPECT_FALSE(IsWindowVisible(probe->Handle()));
    EXPECT_FALSE(probe->Showing());
    // A control without a parent cannot have a window.
    TComponentPtr<TProbeControl> orphan(new TProbeControl(nullptr, nullptr, "orphan", Bounds(0, 0, 5, 5)));
    try {
        orphan->HandleNeeded();
        FAIL() << "no error";
    } catch (const EInvalidOperation& e) {
        EXPECT_STREQ(e.what(), "Control 'orphan' has no parent window");
    }
}

TEST_F(ControlsTest, FontColourAnd3DLookFollowTheParentUntilSetOwn)
{
    TForm* form = NewForm();
    auto* panel = new TProbeControl(form, form, "panel", Bounds(0, 0, 200, 100));
    auto* inner = new TProbeControl(form, panel, "inner", Bounds(0, 0, 50, 50));

    // The values are set before a window exists and must reach inner through panel, two levels
    // down.
    form->Font().SetHeight(-20);
    form->Font().SetName("Courier New");
    form->SetColor(clYellow);
    form->SetCtl3D(false);
    for (TControl* c : {static_cast<TControl*>(panel), static_cast<TControl*>(inner)}) {
        EXPECT_EQ(c->Font().Height(), -20) << c->Name();
        EXPECT_EQ(c->Font().Name(), "Courier New") << c->Name();
        EXPECT_EQ(c->Color(), clYellow) << c->Name();
        EXPECT_FALSE(c->Ctl3D()) << c->Name();
        // Taking over a parent's value must leave the three inheritance flags on; only a control's
        // own setting turns them off.
        EXPECT_TRUE(c->ParentFont() && c->ParentColor() && c->ParentCtl3D()) << c->Name();
    }

    // Own settings end the inheritance for the control, and pass down to its children.
    panel->Font().SetHeight(-8);
    panel->SetColor(clAqua);
    panel->SetCtl3D(true);
    EXPECT_FALSE(panel->ParentFont());
    EXPECT_FALSE(panel->ParentColor());
    EXPECT_FALSE(panel->ParentCtl3D());
    EXPECT_EQ(inner->Font().Height(), -8);
    EXPECT_EQ(inner->Color(), clAqua);
    EXPECT_TRUE(inner->Ctl3D());
    // Inner follows its direct parent, so a change on the form stops at panel: both keep -8 and
    // inner keeps aqua.
    form->Font().SetHeight(-30);
    form->SetColor(clWhite);
    EXPECT_EQ(panel->Font().Height(), -8);
    EXPECT_EQ(inner->Font().Height(), -8);
    EXPECT_EQ(inner->Color(), clAqua);

    // Switching inheritance back on takes the parent's values again.
    panel->SetParentFont(true);
    panel->SetParentColor(true);
    // Panel takes the form's present height of -30, not the -20 it had when the inheritance was
    // broken.
    EXPECT_EQ(panel->Font().Height(), -30);
    EXPECT_EQ(inner->Font().Height(), -30);
    EXPECT_EQ(inner->Color(), clWhite);

    // A new parent hands its values to an inheriting control.
    auto* other = new TProbeControl(form, form, "other", Bounds(0, 0, 10, 10));
    other->SetColor(clFuchsia);
    other->Font().SetHeight(-9);
    // Only the parent changes; the form remains the owner of inner.
    inner->SetParent(other);
    EXPECT_EQ(inner->Color(), clFuchsia);
    EXPECT_EQ(inner->Font().Height(), -9);

    // The inherited colour is what the window's background is erased with.
    auto* plain = new TWinControl(form);
    plain->SetBounds(220, 10, 30, 30);
    plain->SetParent(form);
    ShowForm(form);
    EXPECT_EQ(Driver.Pixel(plain->Handle(), 5, 5), clWhite);
}

TEST_F(ControlsTest, CursorsOfControlsAndTheScreen)
{
    TForm* form = NewForm();
    auto* probe = new TProbeControl(form, form, "probe", Bounds(20, 30, 50, 40));
    probe->SetCursor(crIBeam);
    auto* box = new TBox(form, form, Bounds(100, 30, 30, 30));
    // The box has no window, so the parent's window has to choose the cursor by the control under
    // the pointer.
    box->SetCursor(crHandPoint);
    ShowForm(form);
    Driver.MouseMove(At(probe, 5, 5));
    EXPECT_EQ(GetCursor(), GetScreenCursor(crIBeam));
    Driver.MouseMove(At(box, 5, 5));
    EXPECT_EQ(GetCursor(), GetScreenCursor(crHandPoint));
    Driver.MouseMove(At(form, 5, 150));
    EXPECT_EQ(GetCursor(), GetScreenCursor(crDefault));
    Screen->SetCursor(crHourGlass);
    // The screen's cursor takes effect without a mouse move and overrides those of the controls,
    // even when the pointer moves onto the probe.
    EXPECT_EQ(GetCursor(), GetScreenCursor(crHourGlass));
    Driver.MouseMove(At(probe, 6, 6));
    EXPECT_EQ(GetCursor(), GetScreenCursor(crHourGlass));
    Screen->SetCursor(crDefault);
    // crDefault lifts the override, and the cursor of the control now under the pointer returns at
    // once, again without a move.
    EXPECT_EQ(GetCursor(), GetScreenCursor(crIBeam));
    EXPECT_EQ(Screen->PixelsPerInch(), 96);
}

}  // namespace

namespace {

TEST_F(ControlsTest, ThePlatformDragAsksTheTargetsAndDropsOnRelease)
{
    TForm* form = NewForm();
    auto* source = new TProbeControl(form, form, "source", Bounds(10, 10, 40, 40));
    // In automatic mode the press itself starts the drag; the test never calls a method to begin
    // it.
    source->SetDragMode(dmAutomatic);
    auto* target = new TProbeControl(form, form, "target", Bounds(100, 10, 40, 40));
    auto* refuser = new TBox(form, form, Bounds(200, 10, 40, 40));
    std::vector<std::string> log;
    target->OnDragOver = [&](TObject*, TObject* src, int32_t x, int32_t y, TDragState st, bool& accept) {
        EXPECT_EQ(src, source);
        // The state is logged as its number: 0 when the drag enters, 2 while it moves over the
        // control and 1 when it leaves.
        log.push_back("over " + std::to_string(int(st)) + " " + std::to_string(x) + "," + std::to_string(y));
        accept = true;
    };
    target->OnDragDrop = [&](TObject*, TObject*, int32_t x, int32_t y) {
        log.push_back("drop " + std::to_string(x) + "," + std::to_string(y));
    };
    refuser->OnDragOver = [&](TObject*, TObject*, int32_t, int32_t, TDragState, bool& accept) { accept = false; };
    source->OnEndDrag = [&](TObject*, TObject* t, int32_t x, int32_t y) {
        // A null target means nothing was dropped; "?" would reveal a target other than the
        // expected one.
        log.push_back(std::string("end ") + (t == target ? "target " : t == nullptr ? "none " : "? ") +
                      std::to_string(x) + "," + std::to_string(y));
    };
    ShowForm(form);

    // Pressed and released without moving: no target hears anything.
    Driver.Click(At(source, 5, 5));
    // The drag had begun with the press, so its end is still reported, with no target and zero
    // coordinates.
    EXPECT_EQ(log, std::vector<std::string>{"end none 0,0"});
    EXPECT_FALSE(source->Dragging());
    log.clear();

    Driver.Advance(1000);
    Driver.MouseDown(At(source, 5, 5));
    EXPECT_TRUE(source->Dragging());
    Driver.MouseMove(At(refuser, 5, 5));
    // The refuser clears accept, and the cursor shows it.
    EXPECT_EQ(GetCursor(), GetScreenCursor(crNoDrop));
    Driver.MouseMove(At(target, 5, 6));
    EXPECT_EQ(GetCursor(), GetScreenCursor(crDrag));
    Driver.MouseMove(At(target, 7, 8));
    Driver.MouseUp(At(target, 7, 8));
    // Entering sends both an enter and a move for the same point. On release the target hears the
    // leave first, then the drop, and the source hears the end last.
    EXPECT_EQ(log, (std::vector<std::string>{"over 0 5,6", "over 2 5,6", "over 2 7,8", "over 1 7,8", "drop 7,8",
                                             "end target 7,8"}));
    EXPECT_FALSE(source->Dragging());
    EXPECT_FALSE(source->MouseCapture());
    log.clear();

    // Escape cancels a drag under way: the target hears it leave, nothing is dropped.
    Driver.Advance(1000);
    Driver.MouseDown(At(source, 5, 5));
    Driver.MouseMove(At(target, 5, 5));
    Driver.KeyPress(VK_ESCAPE);
    EXPECT_FALSE(source->Dragging());
    // The drag is already over, so this release must add nothing to the log.
    Driver.MouseUp(At(target, 5, 5));
    EXPECT_EQ(log, (std::vector<std::string>{"over 0 5,5", "over 2 5,5", "over 1 5,5", "end none 0,0"}));
}

TEST_F(ControlsTest, MouseEnterAndLeaveFollowThePointerAcrossControls)
{
    TForm* form = NewForm();
    auto* probe = new TProbeControl(form, form, "probe", Bounds(10, 10, 40, 40));
    auto* box = new TBox(form, form, Bounds(100, 10, 40, 40));
    std::vector<std::string> log;
    // Parents hear of their children's enter and leave with the child as LParam.
    TWndMethod previous = form->WindowProc;
    form->WindowProc = [&](TMessage& m) {
        // The pointer is only compared, never dereferenced, since other messages carry different
        // things in LParam.
        auto* who = reinterpret_cast<TControl*>(m.LParam);
        std::string name = who == form ? "form" : who == probe ? "probe" : who == box ? "box" : "?";
        if (m.Msg == CM_MOUSEENTER) log.push_back("enter " + name);
        if (m.Msg == CM_MOUSELEAVE) log.push_back("leave " + name);
        previous(m);
    };
    ShowForm(form);
    Driver.MouseMove(At(form, 5, 100));
    Driver.MouseMove(At(probe, 5, 5));
    Driver.MouseMove(At(box, 5, 5));
    // A move within the same control must produce neither an enter nor a leave.
    Driver.MouseMove(At(box, 6, 5));
    Driver.MouseMove(At(form, 5, 100));
    // The wrapper refers to locals of this test, while the form lives until the fixture is
    // destroyed, so the original procedure goes back first.
    form->WindowProc = previous;
    EXPECT_EQ(log, (std::vector<std::string>{"enter form", "leave form", "enter probe", "leave probe", "enter box",
                                             "leave box", "enter form"}));
}

}  // namespace

namespace {

// Records the cancel-mode notifications it gets while it is the active control.
class TModeControl : public TProbeControl {
public:
    using TProbeControl::TProbeControl;
    // The controls whose press caused each notification, in order, taken from LParam.
    std::vector<TControl*> Cancels;

protected:
    void Dispatch(TMessage& m) override
    {
        if (m.Msg == CM_CANCELMODE) Cancels.push_back(reinterpret_cast<TControl*>(m.LParam));
        // Passed on after recording, so the control still handles its messages as usual.
        TProbeControl::Dispatch(m);
    }
};

TEST_F(ControlsTest, PressingAnotherControlCancelsTheModeOfTheActiveOne)
{
    TForm* form = NewForm();
    auto* active = new TModeControl(form, form, "active", Bounds(10, 10, 40, 40));
    auto* other = new TProbeControl(form, form, "other", Bounds(60, 10, 40, 40));
    auto* box = new TBox(form, form, Bounds(110, 10, 40, 40));
    ShowForm(form);
    ASSERT_EQ(form->ActiveControl(), active);
    // A press on the active control itself must not be recorded.
    Driver.Click(At(active, 5, 5));
    Driver.Advance(1000);
    // The right button counts as well. The press does not move the focus, so active is still the
    // one told about the box later.
    Driver.Click(At(other, 5, 5), TMouseButton::Right);
    Driver.Advance(1000);
    Driver.Click(At(box, 5, 5));
    EXPECT_EQ(active->Cancels, (std::vector<TControl*>{other, box}));
}

}  // namespace

namespace {

TEST_F(ControlsTest, ARightClickShowsTheNearestPopupMenuThroughTheHook)
{
    TForm* form = NewForm();
    auto* probe = new TProbeControl(form, form, "probe", Bounds(20, 30, 50, 40));
    auto* box = new TBox(form, form, Bounds(100, 30, 30, 30));
    // Plain components will do as menus, since the hook only receives the pointer and shows
    // nothing.
    auto* formMenu = new TComponent(form);
    auto* probeMenu = new TComponent(form);
    form->SetPopupMenu(formMenu);
    probe->SetPopupMenu(probeMenu);
    std::vector<std::tuple<TControl*, TComponent*, TPoint>> shown;
    TControl::SetPopupHook([&](TControl* c, TComponent* m, TPoint p) { shown.emplace_back(c, m, p); });
    ShowForm(form);
    Driver.Click(At(probe, 5, 6), TMouseButton::Right);
    Driver.Click(At(box, 1, 2), TMouseButton::Right);  // no menu of its own: the form's
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], std::make_tuple(static_cast<TControl*>(probe), probeMenu, At(probe, 5, 6)));
    // The hook gets the control that supplied the menu, here the form, but the point remains the
    // screen position of the click on the box.
    EXPECT_EQ(shown[1], std::make_tuple(static_cast<TControl*>(form), formMenu, At(box, 1, 2)));
    // A destroyed menu is forgotten.
    probeMenu->Free();
    EXPECT_EQ(probe->PopupMenu(), nullptr);
    Driver.Advance(1000);
    Driver.Click(At(probe, 5, 6), TMouseButton::Right);
    // The hook is static, shared by all controls, and its lambda refers to the local list, so it
    // is removed before the test ends.
    TControl::SetPopupHook(nullptr);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(std::get<1>(shown[2]), formMenu);  // now the form's, as for any control without one
}

}  // namespace
