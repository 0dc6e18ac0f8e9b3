// The headless backend's display is whatever the program installs: this program links no
// display of its own, so these tests install a fake one (a "server" that keeps what was
// presented) or none.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/headless/Headless.h"
#include "platform/graphics/Canvas.h"

namespace {

// A display whose server keeps every presented rectangle; a test can make it lose a window's
// pixels, as an X server does for a window that was covered.
class TFakeDisplay : public THeadlessDisplay, private TBackend {
public:
    // The factory hands the display over as a pointer to its base type, so a test finds the fake
    // through this one. The destructor clears it, so it does not dangle once the display is gone.
    static inline TFakeDisplay* Last = nullptr;
    TFakeDisplay() { Last = this; }
    ~TFakeDisplay() override { Last = nullptr; }

    // The fake is its own backend. TBackend is a private base, so the conversion works only inside
    // the class and a test has to come through here.
    TBackend& Backend() override { return *this; }

    // Row by row without padding: pixel (x, y) is at y * width + x, and 0 stands for nothing
    // presented yet.
    std::map<HWND, std::vector<uint32_t>> Server;  // a window's pixels as the server shows them
    std::map<HWND, TRect> Bounds;
    std::map<HWND, bool> Shown;
    std::vector<HWND> Lost;
    // Zeroes the pixels but keeps the buffer's size, and queues the window until TakeExposures
    // collects it.
    void Lose(HWND wnd)
    {
        std::fill(Server[wnd].begin(), Server[wnd].end(), 0u);
        Lost.push_back(wnd);
    }

protected:
    // The exchange leaves the list empty, so each loss is reported once.
    std::vector<HWND> TakeExposures() override { return std::exchange(Lost, {}); }
    bool ReadScreenPixels(HWND top, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) override
    {
        auto it = Server.find(top);
        // A window that was never created or is hidden has no pixels to read, and the outputs stay
        // untouched.
        if (it == Server.end() || !Shown[top]) return false;
        pixels = it->second;
        width = Bounds[top].Right - Bounds[top].Left;
        height = Bounds[top].Bottom - Bounds[top].Top;
        return true;
    }

private:
    void CreateNativeWindow(HWND wnd, const TRect& bounds, const std::string&, uint32_t) override
    {
        Bounds[wnd] = bounds;
        // Bounds and buffer are set together, which is why ReadScreenPixels can take the size from
        // Bounds. For {100, 100, 300, 200} this is 200 * 100 = 20000 pixels.
        Server[wnd].assign(size_t(bounds.Right - bounds.Left) * size_t(bounds.Bottom - bounds.Top), 0u);
    }
    void DestroyNativeWindow(HWND wnd) override { Server.erase(wnd), Bounds.erase(wnd), Shown.erase(wnd); }
    void ShowNativeWindow(HWND wnd, bool show) override { Shown[wnd] = show; }
    // A move starts over with a blank buffer, even if the size stays the same. Shown is not
    // touched, so a visible window remains visible.
    void MoveNativeWindow(HWND wnd, const TRect& bounds) override { CreateNativeWindow(wnd, bounds, {}, 0); }
    void SetNativeWindowCaption(HWND, const std::string&) override {}
    void ActivateNativeWindow(HWND) override {}
    void Present(HWND wnd, const TFramebuffer& fb, const std::vector<TRect>& dirty) override
    {
        std::vector<uint32_t>& server = Server[wnd];
        const TRect whole{0, 0, fb.Width, fb.Height};
        // An empty list means the whole framebuffer. Right and Bottom are exclusive, and nothing
        // is clipped: the rectangles must lie inside the framebuffer, whose width must be the
        // window's, since it is also the row length of the server's copy.
        for (const TRect& r : dirty.empty() ? std::vector<TRect>{whole} : dirty)
            for (int32_t y = r.Top; y < r.Bottom; ++y)
                for (int32_t x = r.Left; x < r.Right; ++x) server[size_t(y) * size_t(fb.Width) + size_t(x)] = fb.Pixel(x, y);
    }
    bool WaitEvents(int) override { return false; }
    void CaptureMouse(bool) override {}
    void SetSystemCursor(TSystemCursor) override {}
    void SetImageCursor(const TCursorImage&) override {}
    void WarpPointer(TPoint) override {}
    bool HasClipboardText() override { return false; }
    std::string ClipboardText() override { return {}; }
    void SetClipboardText(const std::string&) override {}
    TSize ScreenSize() override { return TSize{1920, 1080}; }
    int BitsPerPixel() override { return 32; }
    int PixelsPerInch() override { return 96; }
    void Beep(uint32_t) override {}
};

std::unique_ptr<THeadlessDisplay> MakeFake() { return std::make_unique<TFakeDisplay>(); }

class HeadlessDisplay : public ::testing::Test {
protected:
    // The factory outlives a single test. Without this reset, a test that expects no display could
    // find the fake of an earlier one.
    void TearDown() override { SetHeadlessDisplayFactory(nullptr); }

    // Creates a visible window that fills its client area with one colour. The window procedure
    // captures the colour by value because it is still called after this function has returned.
    static HWND Filled(TRect bounds, TColor colour)
    {
        TCreateParams p;
        p.Bounds = bounds;
        p.Style = WS_VISIBLE;
        p.WindowProc = [colour](HWND wnd, TMessage& m) {
            if (m.Msg != WM_PAINT) {
                DefWindowProc(wnd, m);
                return;
            }
            TPaintStruct ps;
            // BeginPaint may give no canvas; EndPaint is called in either case to close the paint.
            if (TCanvas* c = BeginPaint(wnd, ps)) {
                c->Brush().SetColor(colour);
                c->FillRect(GetClientRect(wnd));
            }
            EndPaint(wnd, ps);
        };
        return CreateWindow(p);
    }
};

TEST_F(HeadlessDisplay, AskedForWithoutOneLinkedIsAClearErrorThatLeavesNoWindowSystemRunning)
{
    THeadlessConfig config;
    config.OnDisplay = true;
    try {
        THeadlessDriver driver(config);
        FAIL() << "a driver started without the display it was asked to show on";
    } catch (const EWindowError& e) {
        EXPECT_NE(e.Message().find("TDG_TEST_DISPLAY"), std::string::npos) << e.Message();
    }
    EXPECT_FALSE(WindowSystemRunning());
    // The same process must still be able to start a driver after the failed attempt, this time
    // with no display at all.
    config.OnDisplay = false;
    THeadlessDriver driver(config);
    EXPECT_EQ(driver.Backend().Display(), nullptr);
}

// The installed display gets every native window, and pixels are read from its server, which
// is shown the framebuffer again where it lost it.
TEST_F(HeadlessDisplay, TheInstalledDisplayShowsTheWindowsAndAnswersThePixels)
{
    SetHeadlessDisplayFactory(&MakeFake);
    THeadlessConfig config;
    config.OnDisplay = true;
    THeadlessDriver driver(config);
    TFakeDisplay* fake = TFakeDisplay::Last;
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(driver.Backend().Display(), fake);
    // The window is 200 x 100, so both points read below, (10, 10) and (150, 50), lie inside it.
    HWND wnd = Filled(TRect{100, 100, 300, 200}, clRed);
    driver.RunUntilIdle();
    ASSERT_TRUE(fake->Shown[wnd]);
    EXPECT_EQ(fake->Bounds[wnd].Left, 100);
    // The count is taken before the first read, so that each Pixel call can be seen to add exactly
    // one.
    const uint64_t server = driver.Backend().ServerPixels();
    EXPECT_EQ(driver.Pixel(wnd, 10, 10), clRed);
    EXPECT_EQ(driver.Backend().ServerPixels(), server + 1);

    // The server's copy is now all zero and no messages run before the next read, so red can only
    // come back if the framebuffer is presented again on the way to that read.
    fake->Lose(wnd);
    driver.Backend().Display()->Changed();
    EXPECT_EQ(driver.Pixel(wnd, 150, 50), clRed);
    EXPECT_EQ(driver.Backend().ServerPixels(), server + 2);

    ShowWindow(wnd, SW_HIDE);
    driver.RunUntilIdle();
    EXPECT_FALSE(fake->Shown[wnd]);
    DestroyWindow(wnd);
    // Looked up with count, because operator[] would itself add the entry that must be gone.
    EXPECT_EQ(fake->Server.count(wnd), 0u);
}

}  // namespace
