// The window system's life, system metrics and device capabilities, beep and clipboard.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/graphics/Canvas.h"
#include "platform/windows/WindowManager.h"

using namespace detail;

// ---- metrics ------------------------------------------------------------------------------------

namespace {
// The metrics at 96 pixels per inch.
int DesignMetric(int index)
{
    switch (index) {
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL:
    case SM_CYVTHUMB: case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 13;
    default: return 0;
    }
}
}  // namespace

int GetSystemMetrics(int index)
{
    // Backend is null until StartWindowSystem and again after StopWindowSystem; the screen then
    // measures 0 by 0, while the other metrics still answer.
    TBackend* b = State().Backend;
    switch (index) {
    case SM_CXSCREEN: return b ? b->ScreenSize().cx : 0;
    case SM_CYSCREEN: return b ? b->ScreenSize().cy : 0;
    // Our cursors are pictures of a fixed size.
    case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    // Design sizes grow with the screen's density: a caption of 19 at 144 pixels per inch gives
    // 28.5, rounded to 29. An index without a design size gives 0 at any density.
    default: return ScaleToScreen(DesignMetric(index));
    }
}

// The list is never empty, which MonitorFromRect relies on when it takes the first entry.
std::vector<TMonitorInfo> GetMonitors()
{
    TBackend* b = State().Backend;
    std::vector<TMonitorInfo> monitors;
    if (b != nullptr) monitors = b->Monitors();
    if (monitors.empty()) {
        // A backend that names no monitors gets one covering the whole screen, with the same
        // rectangle for both of its areas. Without a backend that rectangle is empty.
        const TRect all = Rect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        monitors.push_back(TMonitorInfo{all, all});
    }
    return monitors;
}

TMonitorInfo MonitorFromRect(const TRect& r)
{
    const std::vector<TMonitorInfo> monitors = GetMonitors();
    // The most area in common; for a rectangle on no screen, the least distance to one.
    const TMonitorInfo* best = &monitors.front();
    // Starting at -1 lets the first monitor win even with no area in common, so bestArea and
    // bestDistance hold real figures from then on.
    int64_t bestArea = -1, bestDistance = INT64_MAX;
    for (const TMonitorInfo& m : monitors) {
        const TRect common = Intersected(r, m.Bounds);
        // Computed in 64 bits, as the product of two large sides can pass the 32-bit range.
        const int64_t area = int64_t(common.Width()) * common.Height();
        // The gap between the two spans, or 0 where they overlap or touch. For a monitor from 0 to
        // 1920 and a rectangle starting at 2000, dx is 80. The distance stays squared because it
        // is only compared.
        const int64_t dx = std::max({int64_t(m.Bounds.Left) - r.Right, int64_t(r.Left) - m.Bounds.Right, int64_t(0)});
        const int64_t dy = std::max({int64_t(m.Bounds.Top) - r.Bottom, int64_t(r.Top) - m.Bounds.Bottom, int64_t(0)});
        const int64_t distance = dx * dx + dy * dy;
        // Distance counts only while neither candidate shares any area with the rectangle. On
        // equal areas above zero the earlier monitor stays.
        if (area > bestArea || (area == 0 && bestArea == 0 && distance < bestDistance)) {
            best = &m;
            bestArea = area;
            bestDistance = distance;
        }
    }
    return *best;
}

void SetScreenPixelsPerInch(int ppi)
{
    // Zero or less removes the override, and the backend's density applies again.
    State().PixelsPerInch = ppi > 0 ? ppi : 0;
    TDeviceCaps caps = ScreenDeviceCaps();
    // Asks for the density in force rather than using ppi, which may just have cleared the
    // override.
    caps.PixelsPerInch = ScreenPixelsPerInch();
    SetScreenDeviceCaps(caps);
}

int ScreenPixelsPerInch()
{
    const TState& s = State();
    if (s.PixelsPerInch > 0) return s.PixelsPerInch;
    if (s.Backend == nullptr) return 96;
    // Rounds down to a step of 24 and never below 96: 125 becomes 120, and 110 becomes 96.
    return std::max(96, s.Backend->PixelsPerInch() / 24 * 24);
}

int32_t ScaleToScreen(int32_t designPixels)
{
    return MulDiv(designPixels, ScreenPixelsPerInch(), 96);
}

int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator)
{
    // A zero denominator gives -1 instead of a division fault, so callers cannot tell it from a
    // true result of -1.
    if (denominator == 0) return -1;
    // The double keeps the product from overflowing 32 bits. Halves round away from zero: 28.5
    // gives 29 and -28.5 gives -29.
    return int32_t(std::lround(double(number) * numerator / denominator));
}

uint32_t GetDoubleClickTime() { return 500; }

// The window is ignored: there is one set of answers, for the screen.
int GetDeviceCaps(HWND, int index)
{
    TBackend* b = State().Backend;
    int bpp = b ? b->BitsPerPixel() : 32;
    switch (index) {
    case HORZRES: return b ? b->ScreenSize().cx : 0;
    case VERTRES: return b ? b->ScreenSize().cy : 0;
    case BITSPIXEL: return bpp;
    case PLANES: return 1;
    case LOGPIXELSX: case LOGPIXELSY: return ScreenPixelsPerInch();
    default: return 0;
    }
}

bool MessageBeep(uint32_t type)
{
    TBackend* b = State().Backend;
    if (!b) return false;
    b->Beep(type);
    return true;
}

// ---- clipboard ----------------------------------------------------------------------------------

bool IsClipboardFormatAvailable(uint32_t format)
{
    TBackend* b = State().Backend;
    if (!b) return false;
    // All three text formats are answered from the same backend text.
    if (format == CF_TEXT || format == CF_OEMTEXT || format == CF_UNICODETEXT) return b->HasClipboardText();
    return false;  // only text travels through our clipboard
}

uint32_t RegisterClipboardFormat(const std::string& name)
{
    if (name.empty()) return 0;
    auto& formats = State().ClipboardFormats;
    std::string key;
    // Names differing only in the case of ASCII letters share one id; other bytes are compared as
    // they are.
    for (char c : name) key += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    auto it = formats.find(key);
    if (it != formats.end()) return it->second;
    // Ids count up from 0xC000 by table size: the first name gets 0xC000, the second 0xC001.
    // Removing single entries from the table would make ids repeat.
    uint32_t id = 0xC000 + uint32_t(formats.size());
    formats.emplace(key, id);
    return id;
}

std::string GetClipboardText()
{
    TBackend* b = State().Backend;
    return b && b->HasClipboardText() ? b->ClipboardText() : std::string();
}

bool SetClipboardText(const std::string& text)
{
    TBackend* b = State().Backend;
    if (!b) return false;
    b->SetClipboardText(text);
    return true;
}

bool SetClipboardItems(const std::vector<TClipboardItem>& items)
{
    TBackend* b = State().Backend;
    // An empty list is refused and leaves the clipboard as it was.
    if (!b || items.empty()) return false;
    b->SetClipboardItems(items);
    return true;
}

// ---- life ---------------------------------------------------------------------------------------

void StartWindowSystem(TBackend& backend)
{
    TState& s = State();
    // Thrown before anything is touched, so the running system keeps its backend.
    if (s.Running) throw EWindowError("StartWindowSystem: the window system is already running");
    // Only the pointer is kept: the backend must outlive the window system. It is set before
    // ScreenPixelsPerInch is asked below, which reads it from the state.
    s.Backend = &backend;
    s.Running = true;
    InitCursors();
    TDeviceCaps caps;
    caps.BitsPerPixel = backend.BitsPerPixel();
    caps.PixelsPerInch = ScreenPixelsPerInch();
    SetScreenDeviceCaps(caps);
    // Font lookup and the default face once here rather than inside the first paint.
    PrepareDefaultFont();
}

void StopWindowSystem()
{
    TState& s = State();
    if (!s.Running) return;
    // Windows still alive here were left by their owners, whose objects (and so the procedures'
    // captures) may be gone: they are dropped without a message.
    if (s.Backend)
        for (TWindowRecord* top : s.TopLevels)
            if (top->NativeCreated) s.Backend->DestroyNativeWindow(top->Handle);
    // Drops the whole state at once, including the timers, the registered clipboard formats and
    // the density override. It must come last, since the loop above reads the windows and the
    // backend from it.
    s = TState();
}

bool WindowSystemRunning() { return State().Running; }

TBackend* CurrentBackend() { return State().Backend; }
