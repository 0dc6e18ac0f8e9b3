// Mouse routing (hit testing, capture, disabled windows), double clicks, focus, activation,
// the wheel, cursors and the clipboard.
#include "WindowTestSupport.h"

namespace {
// Feeds simulated mouse, wheel, key, focus and clipboard input through the fixture's Driver and
// checks which window reacts and how. The routing tests build a small window tree, clear Log so
// that creation traffic does not count, act, and then query the recorded messages with Last and
// Count. The recorder sits in the window procedure that Make installs, so a test that replaces a
// procedure has to pass messages on if it wants them logged. ClientPoint only unpacks the two
// signed halves of lParam; for the wheel these are screen coordinates.
TPoint ClientPoint(LPARAM lp) { return {LParamX(lp), LParamY(lp)}; }
}  // namespace

TEST_F(WindowTest, MouseGoesToTheDeepestWindowInClientCoordinatesAndFramesAreNonClient)
{
    HWND top = Make(nullptr, Bounds(100, 50, 300, 200));
    HWND panel = Make(top, Bounds(20, 20, 200, 150));
    HWND edged = Make(panel, Bounds(10, 10, 60, 40));
    // The client edge takes 2 pixels on all four sides: 60 x 40 leaves a client area of 56 x 36,
    // and the client origin moves from (130, 80) to (132, 82) on the screen.
    SetWindowExStyle(edged, WS_EX_CLIENTEDGE);
    EXPECT_EQ(GetClientRect(edged), (TRect{0, 0, 56, 36}));
    EXPECT_EQ(ClientToScreen(edged, {0, 0}), (TPoint{100 + 20 + 10 + 2, 50 + 20 + 10 + 2}));
    Log.clear();

    // Screen point (137, 89) less the client origin (132, 82) gives the (5, 7) expected in lParam.
    Driver.Click({100 + 20 + 10 + 2 + 5, 50 + 20 + 10 + 2 + 7});
    const TRecorded* down = Last(edged, WM_LBUTTONDOWN);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(ClientPoint(down->LParam), (TPoint{5, 7}));
    EXPECT_EQ(down->WParam & MK_LBUTTON, MK_LBUTTON);

    Log.clear();
    // (130, 80) is still inside the window but outside its client area, so the press arrives as a
    // non-client message with the hit-test code in WParam.
    Driver.Click({100 + 20 + 10, 50 + 20 + 10});  // the outer pixel of the edge
    EXPECT_EQ(Count(edged, WM_LBUTTONDOWN), 0);
    ASSERT_NE(Last(edged, WM_NCLBUTTONDOWN), nullptr);
    EXPECT_EQ(Last(edged, WM_NCLBUTTONDOWN)->WParam, WPARAM(HTBORDER));

    Log.clear();
    // (270, 170) is inside panel, which starts at (120, 70), but past edged, which ends at (190,
    // 120). The press goes to panel and does not bubble up to top.
    Driver.Click({100 + 20 + 150, 50 + 20 + 100});
    EXPECT_EQ(Count(panel, WM_LBUTTONDOWN), 1);
    EXPECT_EQ(Count(top, WM_LBUTTONDOWN), 0);
}

TEST_F(WindowTest, CaptureDeliversMouseMessagesOutsideTheWindow)
{
    HWND top = Make(nullptr, Bounds(0, 0, 400, 300));
    HWND a = Make(top, Bounds(10, 10, 100, 100));
    HWND b = Make(top, Bounds(200, 10, 100, 100));
    // The init capture reads the old procedure before SetWindowProc replaces it. Forwarding to
    // prev is what keeps the messages appearing in Log.
    SetWindowProc(a, [&, prev = GetWindowProc(a)](HWND w, TMessage& m) {
        if (m.Msg == WM_LBUTTONDOWN) SetCapture(w);
        if (m.Msg == WM_LBUTTONUP) ReleaseCapture();
        CallWindowProc(prev, w, m);
    });
    // The press lands in a, whose handler takes the capture. The backend has to capture as well,
    // or moves outside the display window would not arrive.
    Driver.MouseDown({50, 50});
    EXPECT_EQ(GetCapture(), a);
    EXPECT_TRUE(Driver.Backend().MouseCaptured());
    Log.clear();
    Driver.MouseMove({250, 50});   // over b
    Driver.MouseMove({-30, 500});  // off the window and off the screen's window
    Driver.MouseUp({-30, 500});
    EXPECT_EQ(Count(b, WM_MOUSEMOVE), 0);
    std::vector<TPoint> moves;
    for (auto& r : Log)
        if (r.Window == a && r.Msg == WM_MOUSEMOVE) moves.push_back(ClientPoint(r.LParam));
    // Coordinates stay relative to a's origin (10, 10) and are not clamped: (250, 50) becomes
    // (240, 40) and (-30, 500) becomes (-40, 490).
    EXPECT_EQ(moves, (std::vector<TPoint>{{240, 40}, {-40, 490}}));
    ASSERT_NE(Last(a, WM_LBUTTONUP), nullptr);
    EXPECT_EQ(ClientPoint(Last(a, WM_LBUTTONUP)->LParam), (TPoint{-40, 490}));
    EXPECT_EQ(GetCapture(), nullptr);
    // The release handler gives the capture up once, so exactly one notice is due.
    EXPECT_EQ(Count(a, WM_CAPTURECHANGED), 1);

    Log.clear();
    // With the capture gone, hit testing decides again and the same point now reaches b.
    Driver.MouseMove({250, 50});
    EXPECT_EQ(Count(b, WM_MOUSEMOVE), 1);
}

TEST_F(WindowTest, DoubleClickOnlyForItsClassWithinTimeAndDistance)
{
    HWND top = Make(nullptr, Bounds(0, 0, 400, 300));
    // Double clicks are opt-in: this window has CS_DBLCLKS in its class style, plain does not.
    HWND dbl = Make(top, Bounds(0, 0, 100, 100), WS_VISIBLE, CS_DBLCLKS);
    HWND plain = Make(top, Bounds(200, 0, 100, 100));
    // One pair of clicks, with Gap in virtual milliseconds between them. The rows probe both
    // limits, which are inclusive: 500 ms and 4 pixels per axis still pair, while 501 ms or 5
    // pixels do not.
    struct TCase {
        HWND Window;
        TPoint First, Second;
        uint64_t Gap;
        bool Double;
    } cases[] = {
        {dbl, {50, 50}, {50, 50}, 0, true},
        {dbl, {50, 50}, {54, 46}, 500, true},
        {dbl, {50, 50}, {50, 50}, 501, false},
        {dbl, {50, 50}, {55, 50}, 0, false},
        {dbl, {50, 50}, {50, 45}, 0, false},
        {plain, {250, 50}, {250, 50}, 0, false},
    };
    for (const auto& c : cases) {
        Driver.Advance(2000);  // forget the previous pair
        Log.clear();
        Driver.Click(c.First);
        Driver.Advance(c.Gap);
        Driver.Click(c.Second);
        EXPECT_EQ(Count(c.Window, WM_LBUTTONDBLCLK), c.Double ? 1 : 0) << c.Gap << " " << c.Second.X;
        // A double click replaces the second WM_LBUTTONDOWN instead of following it, so a pair
        // logs one down and one double click. Both releases are reported either way.
        EXPECT_EQ(Count(c.Window, WM_LBUTTONDOWN), c.Double ? 1 : 2);
        EXPECT_EQ(Count(c.Window, WM_LBUTTONUP), 2);
    }
    // A third quick click starts a new pair instead of making a second double click.
    Driver.Advance(2000);
    Log.clear();
    for (int i = 0; i < 3; ++i) Driver.Click({50, 50});
    // The three presses arrive as down, double click, down.
    EXPECT_EQ(Count(dbl, WM_LBUTTONDBLCLK), 1);
    EXPECT_EQ(Count(dbl, WM_LBUTTONDOWN), 2);
}

TEST_F(WindowTest, FocusMessagesNameTheOtherWindow)
{
    HWND top = Make(nullptr, Bounds(0, 0, 400, 300));
    HWND a = Make(top, Bounds(0, 0, 50, 50));
    HWND b = Make(top, Bounds(60, 0, 50, 50));
    // Style 0 leaves out WS_VISIBLE, which makes this window unable to take the focus.
    HWND hidden = Make(top, Bounds(120, 0, 50, 50), 0);
    HWND disabled = Make(top, Bounds(180, 0, 50, 50), WS_VISIBLE | WS_DISABLED);
    SetFocus(a);
    Log.clear();
    // SetFocus returns the window that had the focus before.
    EXPECT_EQ(SetFocus(b), a);
    std::vector<TRecorded> focus;
    for (auto& r : Log)
        if (r.Msg == WM_KILLFOCUS || r.Msg == WM_SETFOCUS) focus.push_back(r);
    // The loser is told first and gets the gaining window in WParam; then the gainer is told and
    // gets the loser.
    ASSERT_EQ(focus.size(), 2u);
    EXPECT_EQ(focus[0].Window, a);
    EXPECT_EQ(focus[0].Msg, uint32_t(WM_KILLFOCUS));
    EXPECT_EQ(focus[0].WParam, reinterpret_cast<WPARAM>(b));
    EXPECT_EQ(focus[1].Window, b);
    EXPECT_EQ(focus[1].Msg, uint32_t(WM_SETFOCUS));
    EXPECT_EQ(focus[1].WParam, reinterpret_cast<WPARAM>(a));

    // A refused request returns null and must leave the focus where it was, on b.
    EXPECT_EQ(SetFocus(hidden), nullptr);
    EXPECT_EQ(SetFocus(disabled), nullptr);
    EXPECT_EQ(GetFocus(), b);

    // Hiding the focused window takes the focus away (the other window is none).
    Log.clear();
    ShowWindow(b, SW_HIDE);
    EXPECT_EQ(GetFocus(), nullptr);
    ASSERT_NE(Last(b, WM_KILLFOCUS), nullptr);
    EXPECT_EQ(Last(b, WM_KILLFOCUS)->WParam, 0u);
}

TEST_F(WindowTest, ActivationFollowsClicksAndFocusLeavesWithIt)
{
    HWND one = Make(nullptr, Bounds(0, 0, 100, 100));
    HWND two = Make(nullptr, Bounds(200, 0, 100, 100));
    HWND field = Make(one, Bounds(10, 10, 20, 20));
    EXPECT_EQ(GetActiveWindow(), two);  // shown last
    // Focusing a child of an inactive top-level window activates that top-level window first, both
    // here and in the backend.
    SetFocus(field);
    EXPECT_EQ(GetActiveWindow(), one);
    EXPECT_EQ(Driver.Backend().NativeActive(), one);
    Log.clear();
    // (250, 50) lies in two, so the click has to deactivate one, take the focus from its child and
    // activate two.
    Driver.Click({250, 50});
    EXPECT_EQ(GetActiveWindow(), two);
    EXPECT_EQ(Last(one, WM_ACTIVATE)->WParam, WA_INACTIVE);
    EXPECT_EQ(Count(field, WM_KILLFOCUS), 1);
    // Only the low word carries the activation state, hence LoWord before comparing.
    EXPECT_EQ(LoWord(Last(two, WM_ACTIVATE)->WParam), WA_ACTIVE);
    EXPECT_EQ(GetFocus(), two);  // the default activation focuses the window itself
}

TEST_F(WindowTest, WheelGoesToTheWindowUnderThePointerAndUnhandledToItsParent)
{
    HWND top = Make(nullptr, Bounds(0, 0, 200, 200));
    HWND child = Make(top, Bounds(0, 0, 50, 50));
    HWND other = Make(top, Bounds(100, 100, 80, 80));
    // The focus is put on child to show that it plays no part in wheel routing.
    SetFocus(child);
    Log.clear();
    // Not to the focus: to the window under the pointer, then up its parents.
    Driver.Wheel({150, 150}, -240, kmCtrl);
    const TRecorded* atOther = Last(other, WM_MOUSEWHEEL);
    ASSERT_NE(atOther, nullptr);
    // other did not use the wheel, so its parent receives the message too.
    ASSERT_NE(Last(top, WM_MOUSEWHEEL), nullptr);
    EXPECT_EQ(Count(child, WM_MOUSEWHEEL), 0);
    // The rotation is the high word of WParam and has to be read as signed: -240 is two notches of
    // 120 backwards. The low word holds the key flags.
    EXPECT_EQ(int16_t(HiWord(atOther->WParam)), -240);
    EXPECT_EQ(LoWord(atOther->WParam) & MK_CONTROL, MK_CONTROL);
    EXPECT_EQ(ClientPoint(atOther->LParam), (TPoint{150, 150}));  // screen coordinates

    // A window that uses the wheel keeps it from its parent.
    SetWindowProc(other, [prev = GetWindowProc(other)](HWND w, TMessage& m) {
        // Setting a result without calling prev marks the wheel as used, which stops it from
        // travelling on to top.
        if (m.Msg == WM_MOUSEWHEEL) m.Result = 1;
        else CallWindowProc(prev, w, m);
    });
    Log.clear();
    Driver.Wheel({150, 150}, 120);
    EXPECT_EQ(Count(top, WM_MOUSEWHEEL), 0);
    // Over no window of ours it goes nowhere; the capture takes it wherever the pointer is.
    Log.clear();
    Driver.Wheel({500, 500}, 120);
    EXPECT_EQ(Count(top, WM_MOUSEWHEEL) + Count(child, WM_MOUSEWHEEL) + Count(other, WM_MOUSEWHEEL), 0);
    // The pointer is over other, yet child receives the wheel because it holds the capture.
    SetCapture(child);
    Driver.Wheel({150, 150}, 120);
    EXPECT_EQ(Count(child, WM_MOUSEWHEEL), 1);
    ReleaseCapture();
}

TEST_F(WindowTest, ACaptureHeldInADisabledWindowTakesNoInput)
{
    // A modal box is up over a window whose child took the capture meanwhile (a press that
    // the box's opening interrupted goes on afterwards): the box's click is the box's, and
    // the window below stays inactive.
    HWND main = Make(nullptr, Bounds(0, 0, 300, 300));
    HWND child = Make(main, Bounds(10, 10, 100, 100));
    HWND box = Make(nullptr, Bounds(100, 100, 120, 80));
    SetActiveWindow(box);
    // Only main is disabled. child keeps its own enabled flag and is blocked through its parent.
    EnableWindow(main, false);
    SetCapture(child);
    Log.clear();
    // (150, 150) is inside box and also inside main's area, but outside child. If the capture were
    // honoured, the press would go to child.
    Driver.Click({150, 150});
    EXPECT_EQ(Count(child, WM_LBUTTONDOWN), 0);
    EXPECT_EQ(Count(box, WM_LBUTTONDOWN), 1);
    EXPECT_EQ(GetActiveWindow(), box);
    // The click ends the blocked capture for good instead of just bypassing it.
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowTest, DisabledWindowsTakeNoMouseInput)
{
    HWND top = Make(nullptr, Bounds(0, 0, 200, 200));
    HWND child = Make(top, Bounds(0, 0, 50, 50));
    EnableWindow(top, false);
    Log.clear();
    // The point is over child, which is itself enabled; the disabled parent is enough to block it.
    Driver.Click({10, 10});
    EXPECT_EQ(Count(child, WM_LBUTTONDOWN) + Count(top, WM_LBUTTONDOWN), 0);
    EnableWindow(top, true);
    Driver.Click({10, 10});
    // Log was not cleared in between, so this count also confirms that the first click left
    // nothing behind.
    EXPECT_EQ(Count(child, WM_LBUTTONDOWN), 1);
}

TEST_F(WindowTest, CursorComesFromTheWindowUnderThePointerOrItsParent)
{
    HWND top = Make(nullptr, Bounds(0, 0, 200, 200));
    HWND child = Make(top, Bounds(0, 0, 50, 50));
    SetWindowCursor(child, crHSplit);
    Driver.MouseMove({10, 10});
    // The split cursor is shown from an image, unlike the arrow and the I-beam, which the backend
    // shows as system cursors.
    EXPECT_TRUE(Driver.Backend().CursorIsImage());
    EXPECT_EQ(GetCursor(), GetScreenCursor(crHSplit));
    // This point is on top but outside child, and top has no cursor of its own, so the arrow
    // appears.
    Driver.MouseMove({100, 100});
    EXPECT_EQ(Driver.Backend().SystemCursor(), TSystemCursor::Arrow);
    SetWindowCursor(child, crIBeam);
    Driver.MouseMove({10, 11});
    EXPECT_EQ(Driver.Backend().SystemCursor(), TSystemCursor::IBeam);
    EXPECT_FALSE(Driver.Backend().CursorIsImage());

    // A parent that answers WM_SETCURSOR decides for its children.
    SetWindowProc(top, [prev = GetWindowProc(top)](HWND w, TMessage& m) {
        if (m.Msg == WM_SETCURSOR) {
            SetCursor(GetScreenCursor(crHourGlass));
            // A nonzero result ends the search, so the I-beam set on child is not applied.
            m.Result = 1;
            return;
        }
        CallWindowProc(prev, w, m);
    });
    // The cursor is chosen on a mouse move, so the pointer moves by one pixel, still over child.
    Driver.MouseMove({10, 12});
    EXPECT_EQ(GetCursor(), GetScreenCursor(crHourGlass));

    // Cursors registered at run time get new numbers.
    TCursorImage img{2, 2, {0xFF000000u, 0, 0, 0xFF000000u}, {1, 1}};
    HCURSOR own = CreateCursor(img);
    TCursor n1 = RegisterCursor(own), n2 = RegisterCursor(own);
    EXPECT_GT(n1, 0);
    // Registration does not look for duplicates: the same handle gets a second number.
    EXPECT_NE(n1, n2);
    EXPECT_EQ(GetScreenCursor(n1), own);
    // An unknown number falls back to the default cursor.
    EXPECT_EQ(GetScreenCursor(12345), GetScreenCursor(crDefault));
    // One pixel cannot fill a 2 x 2 image, and in the next line the hot spot at x = 3 lies outside
    // a 1 x 1 image. Both are refused on creation.
    EXPECT_THROW(CreateCursor(TCursorImage{2, 2, {0}, {0, 0}}), EWindowError);
    EXPECT_THROW(CreateCursor(TCursorImage{1, 1, {0}, {3, 0}}), EWindowError);
}

TEST_F(WindowTest, ClipboardTextCrossesAsItIsWithTheFormatQuery)
{
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(SetClipboardText("caf\xC3\xA9 \xE2\x82\xAC"));
    EXPECT_EQ(Driver.Backend().ClipboardText(), "caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    uint32_t rtf = RegisterClipboardFormat("Rich Text Format");
    EXPECT_GE(rtf, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormat("rich text format"), rtf);
    EXPECT_FALSE(IsClipboardFormatAvailable(rtf));
    for (const char* text : {"\xE4\xB8\xAD x \xF0\x9F\x98\x80", "\xC3 \x80" "abc \xED\xA0\x80"}) {
        Driver.Backend().SetClipboardText(text);
        EXPECT_EQ(GetClipboardText(), text);  // malformed bytes too: nothing is lost
    }
}

TEST_F(WindowTest, MetricsDeviceCapsAndBeep)
{
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
    EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), 16);
    EXPECT_EQ(GetSystemMetrics(SM_CXBORDER), 1);
    EXPECT_EQ(GetSystemMetrics(SM_CXEDGE), 2);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    // An unknown metric reads as 0 and raises nothing.
    EXPECT_EQ(GetSystemMetrics(9999), 0);
    EXPECT_EQ(GetDoubleClickTime(), 500u);
    EXPECT_EQ(GetDeviceCaps(nullptr, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), 96);
    MessageBeep(MB_PLAIN);
    MessageBeep(MB_OK);
    EXPECT_EQ(Driver.Backend().BeepCount(), 2);
}

// A plain TEST, because the fixture already owns a driver and a second one cannot be created while
// the first lives.
TEST(HeadlessConfig, ScreenSettingsReachTheWindowSystem)
{
    THeadlessConfig config;
    config.ScreenSize = {800, 600};
    config.BitsPerPixel = 8;
    config.PixelsPerInch = 120;
    THeadlessDriver driver(config);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(GetDeviceCaps(nullptr, BITSPIXEL), 8);
    EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSX), 120);
    EXPECT_THROW(THeadlessDriver second, EWindowError);
    THeadlessConfig bad;
    bad.BitsPerPixel = 7;
    // The backend is built directly here. Another driver would throw because one exists already,
    // which would hide whether a depth of 7 is refused.
    EXPECT_THROW(THeadlessBackend{bad}, EWindowError);
}

TEST_F(WindowTest, KeyStateFollowsTheMessageBeingHandledNotTheLiveKeyboard)
{
    HWND top = Make(nullptr, Bounds(0, 0, 100, 80), WS_VISIBLE);
    Driver.RunUntilIdle();
    SetFocus(top);
    std::vector<std::pair<WPARAM, bool>> seen;  // key, Shift held as seen by the handler
    SetWindowProc(top, [&](HWND w, TMessage& m) {
        // GetKeyState reports a held key in its sign bit, so a negative value means Shift was down
        // for this message.
        if (m.Msg == WM_KEYDOWN) seen.emplace_back(m.WParam, GetKeyState(VK_SHIFT) < 0);
        DefWindowProc(w, m);
    });
    // Shift goes down and up again before the loop runs: the Left between still had it.
    Driver.SetAutoRun(false);
    InputKey(VK_SHIFT, true);
    InputKey(VK_LEFT, true);
    InputKey(VK_LEFT, false);
    InputKey(VK_SHIFT, false);
    InputKey(VK_RIGHT, true);
    InputKey(VK_RIGHT, false);
    // The live keyboard already has Shift up, although the queued messages have not been handled
    // yet.
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
    Driver.RunUntilIdle();
    Driver.SetAutoRun(true);
    // Shift counts as held in its own key-down message. Key-ups are not recorded, so six inputs
    // give three entries.
    const std::vector<std::pair<WPARAM, bool>> expected = {
        {VK_SHIFT, true}, {VK_LEFT, true}, {VK_RIGHT, false}};
    EXPECT_EQ(seen, expected);
}
