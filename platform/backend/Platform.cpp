#include "platform/backend/Platform.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/backend/headless/Headless.h"
#include "platform/backend/sdl/SdlBackend.h"

namespace {

bool Set(const char* value) { return value && *value; }

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

}  // namespace

TBackendChoice ChooseBackend(const char* tdgBackend, const char* display, const char* waylandDisplay) {
    if (Set(tdgBackend)) {
        std::string name = Lower(tdgBackend);
        if (name == "sdl") return TBackendChoice::Sdl;
        if (name == "headless") return TBackendChoice::Headless;
        throw EWindowError("TDG_BACKEND must be sdl or headless, not \"" + std::string(tdgBackend) + "\"");
    }
    return Set(display) || Set(waylandDisplay) ? TBackendChoice::SdlOrHeadless : TBackendChoice::Headless;
}

int ScaleToPixelsPerInch(const char* tdgScale) {
    if (!Set(tdgScale)) return 0;
    char* end = nullptr;
    const double scale = std::strtod(tdgScale, &end);
    const double quarters = scale * 4;
    // strtod alone would also take leading blanks, a sign, "inf" or "nan", so the first character
    // must be a digit. "1.25" gives 5 quarters and passes; "1.1" gives 4.4 and is refused.
    if (!(*tdgScale >= '0' && *tdgScale <= '9') || *end != '\0' || !(scale >= 1 && scale <= 4) || quarters != std::floor(quarters))
        throw EWindowError("TDG_SCALE must be a scale from 1 to 4 in quarter steps (1, 1.25, 1.5, 2, ...), not \"" +
                           std::string(tdgScale) + "\"");
    // A quarter step is 24 pixels per inch, a quarter of 96: "1.5" is 6 quarters, so 144.
    return int(quarters) * 24;
}

TPlatform::TPlatform(std::unique_ptr<TBackend> backend, TBackendKind kind)
    : FBackend(std::move(backend)), FKind(kind) {
    StartWindowSystem(*FBackend);
}

// The body runs before FBackend is destroyed, so the backend outlives the window system that uses
// it.
TPlatform::~TPlatform() { StopWindowSystem(); }

namespace {
TPlatform StartChosenPlatform() {
    TBackendChoice choice =
        ChooseBackend(std::getenv("TDG_BACKEND"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
    if (choice == TBackendChoice::Sdl) return TPlatform(std::make_unique<TSdlBackend>(), TBackendKind::Sdl);
    if (choice == TBackendChoice::SdlOrHeadless) {
        std::unique_ptr<TSdlBackend> sdl;
        try {
            sdl = std::make_unique<TSdlBackend>();
        } catch (const EWindowError& e) {
            // A display variable that leads nowhere (a closed session, a forwarded X without
            // a server): run without windows, but say why.
            std::fprintf(stderr, "%s; running headless\n", e.Message().c_str());
        }
        // Without a reachable display SDL may stand in with a driver that draws into memory,
        // where nobody would see a window: that is no display either.
        if (sdl && (sdl->VideoDriver() == "offscreen" || sdl->VideoDriver() == "dummy")) {
            std::fprintf(stderr, "SDL found no display to show windows on (its %s driver stands in); running headless\n",
                         sdl->VideoDriver().c_str());
            sdl.reset();
        }
        if (sdl) return TPlatform(std::move(sdl), TBackendKind::Sdl);
    }
    return TPlatform(std::make_unique<THeadlessBackend>(), TBackendKind::Headless);
}
}  // namespace

TPlatform StartPlatform() {
    // Before the start, which reads it; the window system's stop forgets it again.
    SetScreenPixelsPerInch(ScaleToPixelsPerInch(std::getenv("TDG_SCALE")));
    try {
        return StartChosenPlatform();
    } catch (...) {
        // No TPlatform exists after a failed start, so no destructor will reset the resolution.
        SetScreenPixelsPerInch(0);
        throw;
    }
}
