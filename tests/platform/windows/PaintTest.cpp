// Invalidation, painting clipped to update and visible regions, the erase flag, frames,
// window canvases outside painting, ScrollWindowEx, and reading pixels back.
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "WindowTestSupport.h"
#include "platform/graphics/Bitmap.h"

// Checks painting by its results: pixels read back through the driver, update regions, and the
// messages a paint produces. The usual course is to create windows with a fill colour, run the
// loop so that the first paints are done, replace a procedure or change a window, run the loop
// again and probe. Invalidation just gathers a region, and the drawing happens when the loop or
// UpdateWindow delivers WM_PAINT. The scroll tests fill windows with coordinates coded as colours,
// so a pixel tells where it was before the move.
TEST_F(WindowTest, PaintIsClippedToTheUpdateRegionWithChildrenAndSiblingsAboveCutOut)
{
    HWND top = Make(nullptr, Bounds(0, 0, 200, 150), WS_VISIBLE, 0, clWhite);
    HWND below = Make(top, Bounds(10, 10, 100, 100), WS_VISIBLE, 0, clBlue);
    HWND child = Make(below, Bounds(5, 5, 20, 20), WS_VISIBLE, 0, clGreen);
    HWND above = Make(top, Bounds(80, 60, 60, 60), WS_VISIBLE, 0, clYellow);  // overlaps below
    Driver.RunUntilIdle();

    // Repaint "below" in red over a region that also covers the child and the sibling above.
    SetWindowProc(below, [](HWND w, TMessage& m) {
        if (m.Msg != WM_PAINT) return DefWindowProc(w, m);
        TPaintStruct ps;
        TCanvas* c = BeginPaint(w, ps);
        c->Brush().SetColor(clRed);
        c->FillRect(TRect{-50, -50, 500, 500});  // the clip, not the rectangle, limits it
        EndPaint(w, ps);
    });
    TRect upd{0, 0, 90, 80};  // client coordinates of "below"
    InvalidateRect(below, &upd, false);
    Driver.RunUntilIdle();

    // At is in client coordinates of Window. The update region spans x 0..90 and y 0..80 with the
    // far edges excluded, so (89, 49) turns red and (90, 49) stays blue. The sibling starts at
    // (70, 50) as seen from "below", which puts (75, 79) under it.
    struct TProbe {
        HWND Window;
        TPoint At;
        TColor Expected;
    } probes[] = {
        {below, {1, 1}, clRed},        // in the update region
        {below, {89, 49}, clRed},      // its right edge
        {below, {90, 49}, clBlue},     // just outside it
        {below, {75, 79}, clYellow},   // under the sibling above: not painted
        {below, {50, 85}, clBlue},
        {child, {2, 2}, clGreen},      // a child is cut out
        {above, {1, 1}, clYellow},     // a sibling above is cut out
        {top, {5, 5}, clWhite},        // the parent is untouched
    };
    for (const auto& p : probes)
        EXPECT_EQ(Driver.Pixel(p.Window, p.At), p.Expected) << p.At.X << "," << p.At.Y;
    // Painting validated the region, so no further WM_PAINT is due.
    EXPECT_FALSE(GetUpdateRect(below, nullptr));
}

TEST_F(WindowTest, InvalidationMergesIntoOnePaintOfTheUnion)
{
    HWND top = Make(nullptr, Bounds(0, 0, 200, 150));
    Driver.RunUntilIdle();
    TRegion painted;
    int paints = 0;
    SetWindowProc(top, [&](HWND w, TMessage& m) {
        if (m.Msg != WM_PAINT) return DefWindowProc(w, m);
        ++paints;
        TPaintStruct ps;
        BeginPaint(w, ps);
        // The clip is copied between BeginPaint and EndPaint, while the paint is open.
        painted = ps.Surface.Clip;
        EndPaint(w, ps);
    });
    // a and c overlap and b lies apart, so the union is neither a single rectangle nor three
    // separate ones.
    TRect a{0, 0, 10, 10}, b{50, 50, 60, 70}, c{5, 5, 15, 15};
    InvalidateRect(top, &a, false);
    InvalidateRect(top, &b, false);
    InvalidateRect(top, &c, false);
    TRect r;
    ASSERT_TRUE(GetUpdateRect(top, &r));
    // GetUpdateRect gives the bounding box. The paint itself is clipped to the exact union, which
    // leaves out a point such as (30, 30).
    EXPECT_EQ(r, (TRect{0, 0, 60, 70}));
    Driver.RunUntilIdle();
    EXPECT_EQ(paints, 1);
    TRegion expected(a);
    expected.Union(b);
    expected.Union(c);
    EXPECT_EQ(painted, expected);
    // A second run with nothing invalidated must not paint again.
    Driver.RunUntilIdle();
    EXPECT_EQ(paints, 1);
}

TEST_F(WindowTest, EraseBackgroundComesFirstOnlyWhenAsked)
{
    HWND top = Make(nullptr, Bounds(0, 0, 100, 100));
    Driver.RunUntilIdle();
    // BeginPaint sends the erase message, so WM_PAINT is recorded first and the erase still
    // precedes any drawing. FErase tells the painter that the background is still to be filled,
    // which is so when the erase handler answered 0.
    struct TCase {
        bool Erase;
        bool Handled;
        std::vector<uint32_t> Messages;
        bool FErase;
    } cases[] = {
        {false, false, {WM_PAINT}, false},
        {true, true, {WM_PAINT, WM_ERASEBKGND}, false},
        {true, false, {WM_PAINT, WM_ERASEBKGND}, true},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> seen;
        bool fErase = false;
        SetWindowProc(top, [&](HWND w, TMessage& m) {
            if (m.Msg == WM_PAINT || m.Msg == WM_ERASEBKGND) seen.push_back(m.Msg);
            if (m.Msg == WM_ERASEBKGND) {
                EXPECT_NE(m.WParam, 0u);  // the paint's canvas
                m.Result = c.Handled ? 1 : 0;
                return;
            }
            if (m.Msg != WM_PAINT) return DefWindowProc(w, m);
            TPaintStruct ps;
            BeginPaint(w, ps);
            fErase = ps.fErase;
            EndPaint(w, ps);
        });
        // The whole window is invalidated without erase first, so the one-pixel request below
        // proves that the erase wish survives merging and isn't lost to the larger region.
        InvalidateRect(top, nullptr, false);
        if (c.Erase) {
            TRect small{0, 0, 1, 1};
            InvalidateRect(top, &small, true);  // one request with erase is enough
        }
        Driver.RunUntilIdle();
        EXPECT_EQ(seen, c.Messages);
        EXPECT_EQ(fErase, c.FErase);
    }
}

TEST_F(WindowTest, HidingOrMovingAChildRepaintsWhatItUncovers)
{
    HWND top = Make(nullptr, Bounds(0, 0, 200, 150), WS_VISIBLE, 0, clWhite);
    HWND child = Make(top, Bounds(10, 10, 50, 50), WS_VISIBLE, 0, clBlue);
    Driver.RunUntilIdle();
    // Reading through the parent shows what is visible at that point, the child's pixels included.
    EXPECT_EQ(Driver.Pixel(top, 20, 20), clBlue);
    MoveWindow(child, 100, 10, 50, 50);
    Driver.RunUntilIdle();
    // The child covered 10..60 and now covers 100..150, so (20, 20) must be the parent's own white
    // again and (110, 20) the child's blue.
    EXPECT_EQ(Driver.Pixel(top, 20, 20), clWhite);
    EXPECT_EQ(Driver.Pixel(top, 110, 20), clBlue);
    ShowWindow(child, SW_HIDE);
    Driver.RunUntilIdle();
    EXPECT_EQ(Driver.Pixel(top, 110, 20), clWhite);
    ShowWindow(child, SW_SHOW);
    Driver.RunUntilIdle();
    EXPECT_EQ(Driver.Pixel(top, 110, 20), clBlue);
    // Destroying a visible child has to uncover the parent just as hiding it does.
    DestroyWindow(child);
    Driver.RunUntilIdle();
    EXPECT_EQ(Driver.Pixel(top, 110, 20), clWhite);
}

TEST_F(WindowTest, ClientEdgeFrameIsDrawnAroundTheClientArea)
{
    HWND top = Make(nullptr, Bounds(0, 0, 100, 100), WS_VISIBLE, 0, clWhite);
    HWND edged = Make(top, Bounds(10, 10, 40, 30), WS_VISIBLE | WS_BORDER, 0, clRed);
    Driver.RunUntilIdle();
    EXPECT_EQ(Driver.Pixel(top, 10, 10), clBlack);  // the 1-pixel border
    // The window spans 10..50 by 10..40, so (49, 39) is its last pixel, the lower right corner of
    // the border.
    EXPECT_EQ(Driver.Pixel(top, 49, 39), clBlack);
    EXPECT_EQ(Driver.Pixel(top, 11, 11), clRed);    // the client starts inside it
    EXPECT_EQ(Driver.Pixel(edged, 0, 0), clRed);
    // One pixel goes on each side: 40 - 2 = 38 and 30 - 2 = 28.
    EXPECT_EQ(GetClientRect(edged), (TRect{0, 0, 38, 28}));
}

TEST_F(WindowTest, WindowCanvasDrawsOutsidePaintingAndIsPresented)
{
    HWND top = Make(nullptr, Bounds(0, 0, 100, 100), WS_VISIBLE, 0, clWhite);
    Make(top, Bounds(0, 0, 30, 30), WS_VISIBLE, 0, clBlue);
    Driver.RunUntilIdle();
    uint64_t before = Driver.Backend().PresentedPixels();
    TCanvas* c = GetDC(top);
    ASSERT_NE(c, nullptr);
    // pmNot inverts what is already there, so white turns black whatever the pen's colour. A child
    // that was not cut out would show inverted blue.
    c->Pen().SetMode(pmNot);
    c->MoveTo(20, 50);
    c->LineTo(20, 0);  // crosses the child, which is cut out
    ReleaseDC(top, c);
    // Read before the loop runs: the drawing is in the window's pixels at once, while the count of
    // presented pixels is checked after the loop has run.
    EXPECT_EQ(Driver.Pixel(top, 20, 40), clBlack);
    EXPECT_EQ(Driver.Pixel(top, 20, 10), clBlue);
    Driver.RunUntilIdle();
    EXPECT_GT(Driver.Backend().PresentedPixels(), before);
    EXPECT_FALSE(ReleaseDC(top, c));  // released once only
}

namespace {

// A window whose pixel (x, y) encodes its own coordinates, so moved pixels show where from.
TColor Code(int32_t x, int32_t y) { return RGB(uint8_t(x), uint8_t(y), 77); }

// Draws through a window canvas and not in a paint, so the update region stays as it was. Code
// keeps the low 8 bits of a coordinate, so the values are unique up to 256 pixels on a side.
void FillCoded(THeadlessDriver&, HWND wnd)
{
    TCanvas* c = GetDC(wnd);
    TRect r = GetClientRect(wnd);
    for (int32_t y = 0; y < r.Bottom; ++y)
        for (int32_t x = 0; x < r.Right; ++x) c->SetPixels(x, y, Code(x, y));
    ReleaseDC(wnd, c);
}

}  // namespace

TEST_F(WindowTest, ScrollWindowExMovesPixelsAndInvalidatesOnlyTheUncoveredStrip)
{
    // Scroll serves as both the scrolled and the clipping rectangle. Moving 10..60 by (5, 3)
    // uncovers an L: the three rows 10..13 over the full width, and the five columns 10..15 below
    // them.
    struct TCase {
        int32_t Dx, Dy;
        TRect Scroll;
        TRegion Uncovered;
    } cases[] = {
        {0, 10, {0, 20, 100, 80}, TRegion(TRect{0, 20, 100, 30})},
        {0, -10, {0, 20, 100, 80}, TRegion(TRect{0, 70, 100, 80})},
        {-7, 0, {30, 0, 100, 80}, TRegion(TRect{93, 0, 100, 80})},
        {5, 3, {10, 10, 60, 60}, TRegion(TRect{10, 10, 60, 13}) + TRegion(TRect{10, 13, 15, 60})},
    };
    for (const auto& c : cases) {
        // A fresh window per case, so no pixels or pending updates carry over from the one before.
        HWND top = Make(nullptr, Bounds(0, 0, 120, 100));
        Driver.RunUntilIdle();
        FillCoded(Driver, top);
        TRegion update;
        ASSERT_TRUE(ScrollWindowEx(top, c.Dx, c.Dy, &c.Scroll, &c.Scroll, &update, nullptr, SW_INVALIDATE));
        EXPECT_EQ(update, c.Uncovered);
        EXPECT_EQ(GetUpdateRgn(top), c.Uncovered);
        // A pixel that moved shows where it came from; one outside the rectangle stayed.
        TRegion moved(c.Scroll);
        moved.Subtract(c.Uncovered);
        // The first corner of what really moved. In the last case that is (15, 13), which must
        // show the code of (10, 10).
        TPoint p = moved.Rects().front().TopLeft();
        EXPECT_EQ(Driver.Pixel(top, p), Code(p.X - c.Dx, p.Y - c.Dy));
        EXPECT_EQ(Driver.Pixel(top, 110, 90), Code(110, 90));
        DestroyWindow(top);
    }
}

TEST_F(WindowTest, ScrollRepaintsPixelsThatCameFromUnderASiblingAndMovesPendingUpdates)
{
    HWND top = Make(nullptr, Bounds(0, 0, 200, 200), WS_VISIBLE, 0, clWhite);
    HWND view = Make(top, Bounds(0, 0, 100, 100));
    Make(top, Bounds(0, 0, 100, 20), WS_VISIBLE, 0, clBlue);  // covers the view's top 20 rows
    Driver.RunUntilIdle();
    FillCoded(Driver, view);
    TRect pending{0, 50, 10, 60};
    // Empties the update region, so the pending rectangle is all that the scroll finds there.
    ValidateRect(view, nullptr);
    InvalidateRect(view, &pending, false);
    TRegion update;
    ScrollWindowEx(view, 0, 10, nullptr, nullptr, &update, nullptr, SW_INVALIDATE);
    // Rows 20..30 would get pixels from under the sibling: they are repainted instead.
    EXPECT_EQ(update, TRegion(TRect{0, 20, 100, 30}));
    TRegion expected(TRect{0, 20, 100, 30});
    expected.Union(TRect{0, 60, 10, 70});  // the pending update moved with its pixels
    EXPECT_EQ(GetUpdateRgn(view), expected);
    EXPECT_EQ(Driver.Pixel(view, 50, 40), Code(50, 30));
}

TEST_F(WindowTest, PixelsAndScreenshotsOfAWindow)
{
    HWND top = Make(nullptr, Bounds(0, 0, 40, 30), WS_VISIBLE, 0, clWhite);
    HWND child = Make(top, Bounds(10, 5, 8, 6), WS_VISIBLE, 0, clRed);
    Driver.RunUntilIdle();
    int32_t w = 0, h = 0;
    std::vector<uint32_t> pixels = Driver.ReadPixels(child, w, h);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 6);
    // 8 * 6 = 48, so the whole child is red and nothing of the parent leaks in.
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), ColorToPixel(clRed)), 48);
    // Columns run 0..39, so x = 40 is one past the edge and gives clNone.
    EXPECT_EQ(Driver.Pixel(top, 40, 0), clNone);

    // The process id keeps test runs in parallel from writing the same file.
    std::string file = (std::filesystem::temp_directory_path() / ("tdg_windows_shot_" + std::to_string(getpid()) + ".png")).string();
    Driver.SavePNG(top, file);
    int32_t fw = 0, fh = 0;
    std::vector<uint32_t> loaded = LoadPixelsFromPNG(file, fw, fh);
    // Deleted before the checks, so a failed expectation leaves no file behind.
    std::remove(file.c_str());
    EXPECT_EQ(fw, 40);
    EXPECT_EQ(fh, 30);
    // Pixels are stored row by row: 5 * 40 + 10 = 210 is the child's top left corner at (10, 5).
    EXPECT_EQ(loaded[size_t(5) * 40 + 10], ColorToPixel(clRed));
    EXPECT_EQ(loaded[0], ColorToPixel(clWhite));
}

TEST_F(WindowTest, UpdateWindowPaintsNowAndAnIgnoredPaintDoesNotLoop)
{
    HWND top = Make(nullptr, Bounds(0, 0, 50, 50));
    Driver.RunUntilIdle();
    int paints = 0;
    SetWindowProc(top, [&](HWND, TMessage& m) {
        if (m.Msg == WM_PAINT) ++paints;  // never validates
    });
    InvalidateRect(top, nullptr, false);
    // Delivers the paint directly, without the loop.
    UpdateWindow(top);
    EXPECT_EQ(paints, 1);
    // The region was never validated, yet one request gives one WM_PAINT; otherwise the loop would
    // never become idle.
    Driver.RunUntilIdle();
    EXPECT_EQ(paints, 1);
    // A new request asks for a paint again, even on top of the region that was left unvalidated.
    InvalidateRect(top, nullptr, false);
    Driver.RunUntilIdle();
    EXPECT_EQ(paints, 2);
}

TEST_F(WindowTest, AnExceptionInAPaintHandlerReachesTheLoopAndLeavesNoPaintOpen)
{
    HWND top = Make(nullptr, Bounds(0, 0, 50, 50));
    Driver.RunUntilIdle();
    bool fail = true;
    SetWindowProc(top, [&](HWND w, TMessage& m) {
        if (m.Msg != WM_PAINT) return DefWindowProc(w, m);
        TPaintStruct ps;
        TCanvas* c = BeginPaint(w, ps);
        // Leaves between BeginPaint and EndPaint, so the handler never closes the paint and the
        // window system has to.
        if (fail) throw Exception("paint failed");
        c->Brush().SetColor(clRed);
        c->FillRect(GetClientRect(w));
        EndPaint(w, ps);
    });
    InvalidateRect(top, nullptr, false);
    EXPECT_THROW(Driver.RunUntilIdle(), Exception);
    fail = false;
    // Invalidated anew because the failed attempt drew nothing; this second paint must work as if
    // the first had not happened.
    InvalidateRect(top, nullptr, true);
    Driver.RunUntilIdle();
    EXPECT_EQ(Driver.Pixel(top, 10, 10), clRed);
    EXPECT_FALSE(GetUpdateRect(top, nullptr));
    // No paint is open any more: the default erase has nothing to fill outside painting.
    EXPECT_EQ(SendMessage(top, WM_ERASEBKGND), 0);
}

TEST_F(WindowTest, TopLevelWindowSurvivesAZeroWidthAndGrowsBack)
{
    HWND top = Make(nullptr, Bounds(0, 0, 40, 30), WS_VISIBLE, 0, clWhite);
    Driver.RunUntilIdle();
    // SWP_NOMOVE makes the two zeros before the size irrelevant, so just the width drops to 0.
    SetWindowPos(top, nullptr, 0, 0, 0, 30, SWP_NOMOVE | SWP_NOZORDER);
    Driver.RunUntilIdle();
    SetWindowPos(top, nullptr, 0, 0, 50, 30, SWP_NOMOVE | SWP_NOZORDER);
    Driver.RunUntilIdle();
    // x = 45 lies beyond the original width of 40, so its white can't be left over from the first
    // paint.
    EXPECT_EQ(Driver.Pixel(top, 45, 10), clWhite) << "the grown window repaints its new area";
}
