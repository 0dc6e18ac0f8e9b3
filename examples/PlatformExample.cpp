// A form with one drawing area that paints swatches and text, follows the mouse with a square
// and shows the last key. Runs on whatever backend the platform chooses.
//   platform_example                    interactive
//   platform_example --screenshot FILE  writes the form's pixels as PNG after the first paint
//   platform_example --selftest         on SDL: checks that the screen shows the framebuffer,
//                                       also after native mouse and key events
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "examples/ExamplePainting.h"
#include "platform/backend/Platform.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Bitmap.h"
#include "platform/windows/Windows.h"

namespace {

constexpr TRect FormBounds{100, 100, 100 + 480, 100 + 320};
constexpr TRect AreaBounds{12, 12, 12 + 456, 12 + 296};  // in the form's client area

// The drawing area: paints the example and keeps track of mouse and keys.
class TDrawingArea : public TCustomControl {
public:
    explicit TDrawingArea(TComponent* AOwner) : TCustomControl(AOwner) { SetTabStop(true); }
    std::string ClassName() const override { return "TDrawingArea"; }
    TExampleState State;

protected:
    void Paint() override {
        PaintExample(Canvas(), ClientRect(), State);
        ++State.Paints;
    }
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override {
        // The old and the new square repaint, and the line with the position.
        TRect old = FollowerRect(State);
        State.HaveMouse = true;
        State.Mouse = TPoint{X, Y};
        TRect now = FollowerRect(State);
        TRect text{0, 104, ClientWidth(), 124};
        for (const TRect& r : {old, now, text}) InvalidateRect(Handle(), &r, false);
        TCustomControl::MouseMove(Shift, X, Y);
    }
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override {
        SetFocus();
        TCustomControl::MouseDown(Button, Shift, X, Y);
    }
    void KeyDown(uint16_t& Key, TShiftState Shift) override {
        State.LastKey = Key;
        Invalidate();
        TCustomControl::KeyDown(Key, Shift);
    }
    void KeyPress(char32_t& Key) override {
        State.LastChar = Key;
        Invalidate();
        TCustomControl::KeyPress(Key);
    }
    // Arrows, Tab and Enter are keys to show here, not dialog navigation.
    void WMGetDlgCode(TMessage& Message) override {
        Message.Result = DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
    }
};

class TExampleForm : public TForm {
public:
    explicit TExampleForm(TComponent* AOwner) : TForm(AOwner) {
        SetCaption("Platform example");
        SetPosition(poDesigned);
        SetBoundsRect(FormBounds);
        Area = new TDrawingArea(this);
        Area->SetParent(this);
        Area->SetBoundsRect(AreaBounds);
    }
    std::string ClassName() const override { return "TExampleForm"; }
    TDrawingArea* Area = nullptr;
};

struct TExampleWindows {
    HWND Form = nullptr;
    HWND Area = nullptr;
    TExampleState* State = nullptr;
};

TExampleWindows ShowExampleForm(TApplication& app) {
    TExampleForm* form = nullptr;
    app.CreateForm(form);
    form->Show();
    form->SetActiveControl(form->Area);
    return TExampleWindows{form->Handle(), form->Area->Handle(), &form->Area->State};
}

// ---- self-test --------------------------------------------------------------------------------

// Runs the loop and SDL's events for a while, until `done` holds (or the time is up).
template <typename TDone>
bool Pump(TBackend& backend, int milliseconds, TDone done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        backend.WaitEvents(10);
        Application->ProcessMessages();
        if (done()) return true;
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

// Compares the form's framebuffer with what SDL holds for the window and what the X server
// shows. Prints the first difference.
bool ScreenShowsFramebuffer(TSdlBackend& sdl, HWND form, const char* when, bool quiet = false) {
    const TFramebuffer* fb = GetFramebuffer(form);
    if (!fb) return false;
    struct TSource {
        const char* Name;
        bool Ok = false;
        std::vector<uint32_t> Pixels;
        int32_t W = 0, H = 0;
        std::string Why;
    } sources[2];
    sources[0].Name = "window surface";
    sources[1].Name = "X server";
    sources[0].Ok = sdl.ReadWindowSurface(form, sources[0].Pixels, sources[0].W, sources[0].H);
    sources[1].Ok = sdl.ReadScreenPixels(form, sources[1].Pixels, sources[1].W, sources[1].H, &sources[1].Why);
    bool all = true;
    for (TSource& s : sources) {
        std::string verdict;
        if (!s.Ok) verdict = "cannot read back" + (s.Why.empty() ? "" : " (" + s.Why + ")");
        else if (s.W != fb->Width || s.H != fb->Height)
            verdict = "size " + std::to_string(s.W) + "x" + std::to_string(s.H) + " differs";
        else {
            for (size_t i = 0; i < s.Pixels.size() && verdict.empty(); ++i)
                if (s.Pixels[i] != fb->Pixels[i]) {
                    char buf[120];
                    std::snprintf(buf, sizeof buf, "differs at (%d, %d): framebuffer #%06X, shown #%06X",
                                  int(i % size_t(fb->Width)), int(i / size_t(fb->Width)), fb->Pixels[i], s.Pixels[i]);
                    verdict = buf;
                }
        }
        if (!verdict.empty()) all = false;
        if (!quiet || !verdict.empty())
            std::printf("  %-16s %-14s %s\n", when, s.Name, verdict.empty() ? "matches the framebuffer" : verdict.c_str());
    }
    return all;
}

int RunSelfTest(TPlatform& platform, const TExampleWindows& w) {
    auto* sdl = dynamic_cast<TSdlBackend*>(&platform.Backend());
    if (!sdl) {
        std::printf("selftest: needs the SDL backend (TDG_BACKEND=sdl and a display)\n");
        return 2;
    }
    std::printf("selftest on SDL video driver \"%s\"\n", sdl->VideoDriver().c_str());
    bool ok = true;
    auto check = [&](const char* what, bool passed) {
        std::printf("  %-44s %s\n", what, passed ? "ok" : "FAILED");
        ok = ok && passed;
    };

    // The window maps, gets exposed and presented; an exposure may come late, so settle first.
    check("first paint presented",
          Pump(platform.Backend(), 5000, [&] { return w.State->Paints > 0 && sdl->PresentCount() > 0; }));
    Pump(platform.Backend(), 300, [] { return false; });
    bool shown = Pump(platform.Backend(), 3000, [&] { return ScreenShowsFramebuffer(*sdl, w.Form, "", true); });
    ok = ScreenShowsFramebuffer(*sdl, w.Form, "first paint") && shown && ok;
    const TFramebuffer* fb = GetFramebuffer(w.Form);
    TPoint swatch = ClientToScreen(w.Area, TPoint{16 + 4, 56 + 4});
    TPoint formOrigin{GetWindowRect(w.Form).Left, GetWindowRect(w.Form).Top};
    check("red swatch in the framebuffer",
          fb && fb->Pixel(swatch.X - formOrigin.X, swatch.Y - formOrigin.Y) == ColorToPixel(clRed));

    // A native pointer move over the drawing area: the square follows it.
    TPoint target{200, 150};  // drawing area client coordinates
    // The native window's pixels are the framebuffer's: local = screen - form origin.
    TPoint screen = ClientToScreen(w.Area, target);
    TPoint local{screen.X - formOrigin.X, screen.Y - formOrigin.Y};
    sdl->PostNativeMouseMove(w.Form, local);
    check("mouse move reached the drawing area",
          Pump(platform.Backend(), 3000, [&] { return w.State->HaveMouse && w.State->Mouse == target; }));
    fb = GetFramebuffer(w.Form);
    check("square drawn under the pointer", fb && fb->Pixel(local.X, local.Y) == ColorToPixel(FollowerColour));
    Pump(platform.Backend(), 200, [] { return false; });
    ok = ScreenShowsFramebuffer(*sdl, w.Form, "after the move") && ok;

    // A native key press with its text.
    sdl->PostNativeLetter(w.Form, 'q');
    check("key down Q and character q arrived",
          Pump(platform.Backend(), 3000, [&] { return w.State->LastKey == 'Q' && w.State->LastChar == 'q'; }));
    Pump(platform.Backend(), 200, [] { return false; });
    ok = ScreenShowsFramebuffer(*sdl, w.Form, "after the key") && ok;

    const char* shot = std::getenv("TDG_SELFTEST_SCREENSHOT");
    if (shot && *shot) {
        std::vector<uint32_t> pixels;
        int32_t width = 0, height = 0;
        if (sdl->ReadScreenPixels(w.Form, pixels, width, height))
            SavePixelsToPNG(shot, pixels.data(), width, height, width);
    }
    std::printf("selftest %s\n", ok ? "passed" : "FAILED");
    return ok ? 0 : 1;
}

int WriteScreenshot(HWND form, const std::string& file) {
    Application->ProcessMessages();
    const TFramebuffer* fb = GetFramebuffer(form);
    if (!fb) return 1;
    SavePixelsToPNG(file, fb->Pixels.data(), fb->Width, fb->Height, fb->Width);
    std::printf("wrote %s (%dx%d)\n", file.c_str(), fb->Width, fb->Height);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string screenshot;
    bool selftest = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) screenshot = argv[++i];
        else if (std::strcmp(argv[i], "--selftest") == 0) selftest = true;
        else {
            std::fprintf(stderr, "usage: %s [--screenshot FILE | --selftest]\n", argv[0]);
            return 2;
        }
    }
    try {
        TPlatform platform = StartPlatform();
        TApplication app(nullptr);  // goes before the platform: it destroys the forms
        TExampleWindows windows = ShowExampleForm(app);
        if (!screenshot.empty()) return WriteScreenshot(windows.Form, screenshot);
        if (selftest) return RunSelfTest(platform, windows);
        app.Run();
        return 0;
    } catch (const Exception& e) {
        std::fprintf(stderr, "platform_example: %s\n", e.Message().c_str());
        return 1;
    }
}
