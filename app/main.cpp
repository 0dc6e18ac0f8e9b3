// The demo program. It starts the window system on the backend the environment allows (a
// real window when there is a display), creates the main window and runs the message loop
// until the window closes. Without a display only --screenshot has something to do.
//   tdgdemo                    interactive
//   tdgdemo --screenshot FILE  shows the main window, writes its pixels as PNG and ends
//   tdgdemo --selftest         on SDL: checks that the screen shows the main window with the
//                              grid and its controls, then closes it
//   tdgdemo --levels N         a sample tree of maxLevel N (default 5, at most 11)
//   tdgdemo --help, --version
//   --state FILE / --no-state  where the tree and the layout are remembered, or nowhere
//   --lazy                     adds the samples below an item when it first opens
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/Treefrm.h"
#include "platform/backend/Platform.h"
#include "platform/backend/atk/AtkBridge.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/widgets/ScrollBar.h"
#include "platform/widgets/Spin.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/graphics/Bitmap.h"
#include "platform/windows/Windows.h"
#include "tree/Velltree.h"

namespace {

void PrintHelp(const char* program)
{
    std::printf(
        "usage: %s [OPTION]...\n"
        "Shows the tree grid over a sample tree with the controls that change it.\n"
        "\n"
        "Options:\n"
        "  --levels N         build the sample tree down to level N: 0 to 11, default 5\n"
        "                     (1,092 items; 11 gives 797,160)\n"
        "  --screenshot FILE  show the main window, write its pixels to FILE as PNG and end\n"
        "  --selftest         check on a real window that the screen shows the main window\n"
        "  --state FILE       remember the tree (open, marked, hidden items, their order), the\n"
        "                     values you edited, the items you added and removed, and the\n"
        "                     window (place, size, columns, layout controls) in FILE: read at\n"
        "                     start, written at the end\n"
        "                     (default: $XDG_STATE_HOME/tdgdemo/state,\n"
        "                     ~/.local/state/tdgdemo/state when unset)\n"
        "  --no-state         neither read nor write a state file\n"
        "  --lazy             add the items below a folder only when it first opens\n"
        "  --help             print this help and end\n"
        "  --version          print the version and end\n"
        "\n"
        "Keys in the tree grid:\n"
        "  arrows, Page Up/Down, Home, End   move the current cell (with Shift: select)\n"
        "  + / - / *          open / close / open the whole subtree of the current item\n"
        "  Backspace          go to the parent item\n"
        "  Ctrl+Space         mark or unmark the current item\n"
        "  F2, Enter, typing  edit the current cell; Enter confirms, Esc cancels\n"
        "  Ctrl+F             find by name in the whole tree; Enter/F3 next, Shift previous,\n"
        "                     Esc closes\n"
        "  Ctrl+C, Ctrl+Ins   copy the selected cells as tab-separated lines\n"
        "  header click       sort by that column: ascending, descending, arranged order\n"
        "  Tab                leave the grid for the next control\n"
        "\n"
        "Environment:\n"
        "  TDG_BACKEND=sdl|headless   the window system to run on (default: sdl when there\n"
        "                             is a display, headless otherwise)\n"
        "  TDG_SCALE=1.25|1.5|2|...   draw at that scale (quarter steps up to 4; default:\n"
        "                             the screen's resolution over 96 dpi)\n"
        "  TDG_A11Y=atspi|none        show the windows to screen readers, or never (default:\n"
        "                             when the desktop's accessibility bus asks for it)\n",
        program);
}

// Runs the loop and the backend's events until done() holds or the time is up.
template <typename TDone>
bool Pump(TBackend& backend, int milliseconds, TDone done)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        backend.WaitEvents(10);
        Application->ProcessMessages();
        if (done()) return true;
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

int WriteScreenshot(TForm1& form, const std::string& file)
{
    form.Show();
    Application->ProcessMessages();
    const TFramebuffer* fb = GetFramebuffer(form.Handle());
    if (fb == nullptr) {
        std::fprintf(stderr, "tdgdemo: the main window has no pixels to write\n");
        return 1;
    }
    SavePixelsToPNG(file, fb->Pixels.data(), fb->Width, fb->Height, fb->Width);
    std::printf("tdgdemo: wrote a screenshot of the main window to %s (%dx%d)\n", file.c_str(), fb->Width,
                fb->Height);
    return 0;
}

// ---- self-test on a real window ---------------------------------------------------------------

// The main window's pixels as the display shows them, addressed in screen coordinates.
struct TShownWindow {
    std::vector<uint32_t> Pixels;
    int32_t Width = 0, Height = 0;
    TPoint Origin;  // the window's top left on the screen

    uint32_t At(TPoint screen) const
    {
        const int32_t x = screen.X - Origin.X, y = screen.Y - Origin.Y;
        if (x < 0 || y < 0 || x >= Width || y >= Height) return 0xFFFFFFFFu;
        return Pixels[size_t(y) * size_t(Width) + size_t(x)];
    }
    // How many pixels of a screen rectangle are within 0x40 of black on every channel.
    int32_t DarkPixels(const TRect& r) const
    {
        int32_t n = 0;
        for (int32_t y = r.Top; y < r.Bottom; ++y)
            for (int32_t x = r.Left; x < r.Right; ++x) {
                const uint32_t p = At({x, y});
                if (p != 0xFFFFFFFFu && ((p >> 16) & 0xFF) < 0x40 && ((p >> 8) & 0xFF) < 0x40 && (p & 0xFF) < 0x40) ++n;
            }
        return n;
    }
    int32_t PixelsOf(const TRect& r, uint32_t colour) const
    {
        int32_t n = 0;
        for (int32_t y = r.Top; y < r.Bottom; ++y)
            for (int32_t x = r.Left; x < r.Right; ++x) n += At({x, y}) == colour ? 1 : 0;
        return n;
    }
};

// Reads what the X server shows of the window; falls back to the window surface SDL holds.
bool ReadShown(TSdlBackend& sdl, HWND form, TShownWindow& shown, std::string& source)
{
    const TRect bounds = GetWindowRect(form);
    shown.Origin = TPoint{bounds.Left, bounds.Top};
    std::string why;
    if (sdl.ReadScreenPixels(form, shown.Pixels, shown.Width, shown.Height, &why)) {
        source = "X server";
        return true;
    }
    source = "window surface (" + why + ")";
    return sdl.ReadWindowSurface(form, shown.Pixels, shown.Width, shown.Height);
}

bool ShownMatchesFramebuffer(const TShownWindow& shown, HWND form, std::string& verdict)
{
    const TFramebuffer* fb = GetFramebuffer(form);
    if (fb == nullptr || fb->Width != shown.Width || fb->Height != shown.Height) {
        verdict = "the sizes differ";
        return false;
    }
    for (size_t i = 0; i < fb->Pixels.size(); ++i)
        if (fb->Pixels[i] != shown.Pixels[i]) {
            verdict = "differs at (" + std::to_string(i % size_t(fb->Width)) + ", " +
                      std::to_string(i / size_t(fb->Width)) + ")";
            return false;
        }
    return true;
}

TRect ScreenRect(const TControl& control)
{
    const TRect b = control.BoundsRect();
    const TPoint tl = ClientToScreen(control.Parent()->Handle(), TPoint{b.Left, b.Top});
    return TRect{tl.X, tl.Y, tl.X + b.Width(), tl.Y + b.Height()};
}

int RunSelfTest(TPlatform& platform, TForm1& form)
{
    auto* sdl = dynamic_cast<TSdlBackend*>(&platform.Backend());
    if (sdl == nullptr) {
        std::printf("selftest: needs the SDL backend (TDG_BACKEND=sdl and a display)\n");
        return 2;
    }
    std::printf("selftest on SDL video driver \"%s\"\n", sdl->VideoDriver().c_str());
    bool ok = true;
    auto check = [&](const std::string& what, bool passed) {
        std::printf("  %-58s %s\n", what.c_str(), passed ? "ok" : "FAILED");
        ok = ok && passed;
    };

    form.Show();
    check("main window presented", Pump(platform.Backend(), 5000, [&] { return sdl->PresentCount() > 0; }));
    // A late exposure repaints; let the window settle until the display shows the framebuffer.
    TShownWindow shown;
    std::string source, verdict;
    Pump(platform.Backend(), 300, [] { return false; });
    const bool same = Pump(platform.Backend(), 3000, [&] {
        return ReadShown(*sdl, form.Handle(), shown, source) && ShownMatchesFramebuffer(shown, form.Handle(), verdict);
    });
    check("the " + source + " shows the framebuffer" + (same ? "" : ": " + verdict), same);

    const uint32_t face = ColorToPixel(clBtnFace);
    const uint32_t window = ColorToPixel(clWindow);
    TTreeDrawGrid& grid = *form.TreeDrawGrid1;
    auto cell = [&](int32_t col, int32_t row) {
        const TRect c = grid.CellBounds(col, row);
        const TPoint tl = ClientToScreen(grid.Handle(), TPoint{c.Left, c.Top});
        return TRect{tl.X, tl.Y, tl.X + c.Width(), tl.Y + c.Height()};
    };
    // The header row in the face colour with its captions, the root's row with its glyph and
    // name, the first sample's String on the window colour.
    check("grid header: face colour and the caption \"Tree\"",
          shown.PixelsOf(cell(1, 0), face) > cell(1, 0).Width() * 4 && shown.DarkPixels(cell(1, 0)) > 10);
    check("grid first row: glyph and \"Root Item\" on the window colour",
          shown.PixelsOf(cell(1, 1), window) > 0 && shown.DarkPixels(cell(1, 1)) > 20);
    check("grid second row: \"Item No 1\" in the String column",
          shown.PixelsOf(cell(2, 2), window) > cell(2, 2).Width() * 4 && shown.DarkPixels(cell(2, 2)) > 20);

    // Every button shows its face and its caption.
    for (TButton* b : {form.Button1, form.Button2, form.Button3, form.Button4, form.Button5, form.Button6, form.Button7,
                       form.Button8}) {
        const TRect r = ScreenRect(*b);
        check("button \"" + b->Caption() + "\"",
              shown.PixelsOf(r, face) > r.Width() * r.Height() / 2 && shown.DarkPixels(r) > 20);
    }
    // Every check box shows its ticked white box and its caption.
    for (TCheckBox* c : {form.CheckBox1, form.CheckBox2, form.CheckBox3, form.CheckBox4, form.NewStyleCheckBox}) {
        const TRect r = ScreenRect(*c);
        check("check box \"" + c->Caption() + "\"", shown.PixelsOf(r, window) > 20 && shown.DarkPixels(r) > 30);
    }
    for (TControl* c : std::initializer_list<TControl*>{form.ScrollBar1, form.FixedSpinEdit, form.FixSelSpinEdit,
                                                       form.Label1, form.Label2, form.Label3}) {
        const TRect r = ScreenRect(*c);
        check("control " + c->Name() + " drawn", shown.DarkPixels(r) > 5);
    }

    // Copying reaches the display's clipboard as UTF-8: the first sample's String, given a
    // letter outside ASCII for the check and then given back.
    if (TVellTreeNode* node = grid.NodeAtRow(2)) {
        auto* item = static_cast<TDemoTreeItem*>(node->Item());
        const std::string was = item->StringAttr;
        item->StringAttr = "Caf\xC3\xA9";
        grid.SetSelection({2, 2, 2, 2});
        grid.CopyToClipboard();
        item->StringAttr = was;
        std::string copied;
        Pump(platform.Backend(), 1000, [&] { return (copied = sdl->ClipboardText()) == "Caf\xC3\xA9"; });
        check("copied cell on the display's clipboard as UTF-8", copied == "Caf\xC3\xA9");
    }

    const char* shot = std::getenv("TDG_SELFTEST_SCREENSHOT");
    if (shot != nullptr && *shot != '\0' && !shown.Pixels.empty())
        SavePixelsToPNG(shot, shown.Pixels.data(), shown.Width, shown.Height, shown.Width);

    // Closing the main window ends the program.
    form.Close();
    check("closing the main window ends the loop",
          Pump(platform.Backend(), 3000, [] { return Application->Terminated() || Application->MainForm() == nullptr; }));
    std::printf("selftest %s\n", ok ? "passed" : "FAILED");
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string screenshot;
    bool selftest = false;
    DemoStartOptions.StateFile = DefaultStateFile();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            screenshot = argv[++i];
        } else if (std::strcmp(argv[i], "--levels") == 0 && i + 1 < argc) {
            char* end = nullptr;
            const long levels = std::strtol(argv[++i], &end, 10);
            if (end == argv[i] || *end != '\0' || levels < 0 || levels > MaxSampleLevels) {
                std::fprintf(stderr, "%s: --levels takes a number from 0 to %d, not %s\n", argv[0], MaxSampleLevels,
                             argv[i]);
                return 2;
            }
            DemoStartOptions.Levels = int32_t(levels);
        } else if (std::strcmp(argv[i], "--selftest") == 0) {
            selftest = true;
        } else if (std::strcmp(argv[i], "--state") == 0 && i + 1 < argc) {
            DemoStartOptions.StateFile = argv[++i];
        } else if (std::strcmp(argv[i], "--no-state") == 0) {
            DemoStartOptions.StateFile.clear();
        } else if (std::strcmp(argv[i], "--lazy") == 0) {
            DemoStartOptions.Lazy = true;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintHelp(argv[0]);
            return 0;
        } else if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("tdgdemo %s\n", TDG_VERSION);
            return 0;
        } else {
            std::fprintf(stderr, "%s: unknown option %s (--help lists the options)\n", argv[0], argv[i]);
            return 2;
        }
    }
    // Only an interactive run has someone to answer a message box.
    DemoStartOptions.TellStateErrorsInBox = screenshot.empty() && !selftest;
    int result = 0;
    try {
        TPlatform platform = StartPlatform();
        // Where nobody can type or click a message loop would wait for ever.
        if (platform.Kind() == TBackendKind::Headless && screenshot.empty() && !selftest) {
            std::fprintf(stderr,
                         "tdgdemo: there is no display to show the window on; --screenshot FILE draws it "
                         "headless\n");
            return 1;
        }
        {
            // Outlives the application: the forms' accessible objects leave the bridge as they go.
            std::unique_ptr<TAccessibilityBridge> accessibility;
            TApplication app(nullptr);  // before the platform goes: it destroys the forms
            app.SetTitle("TTreeDrawGrid Demo");
            // Reading a long saved tree lets the window messages through now and then.
            SetProcessMessagesHook([] {
                if (Application != nullptr) Application->ProcessMessages();
            });
            TForm1* form = nullptr;
            app.CreateForm(form);
            if (!screenshot.empty()) result = WriteScreenshot(*form, screenshot);
            else {
                accessibility = TAccessibilityBridge::StartIfRequested(
                    platform.Backend(), platform.Kind() == TBackendKind::Headless, app.Title());
                if (selftest) result = RunSelfTest(platform, *form);
                else app.Run();
            }
            SetProcessMessagesHook(nullptr);
        }
    } catch (const Exception& e) {
        SetProcessMessagesHook(nullptr);
        std::fprintf(stderr, "tdgdemo: %s\n", e.Message().c_str());
        return 1;
    }
    return result;
}
