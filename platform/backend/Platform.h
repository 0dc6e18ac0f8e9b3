#pragma once
// The start of every program: the window system runs on real SDL windows when a display is
// there and on the headless backend otherwise. TDG_BACKEND=sdl|headless overrides the choice;
// an explicit sdl that cannot start is an error, never a silent fall-back.
#include <memory>

#include "platform/windows/Backend.h"

enum class TBackendKind { Headless, Sdl };

// What the environment asks for. SdlOrHeadless: SDL when its video starts, headless otherwise.
enum class TBackendChoice { Headless, Sdl, SdlOrHeadless };

// The decision on the values of TDG_BACKEND, DISPLAY and WAYLAND_DISPLAY (nullptr: unset; an
// empty value counts as unset). Raises EWindowError for any other TDG_BACKEND value.
TBackendChoice ChooseBackend(const char* tdgBackend, const char* display, const char* waylandDisplay);

// Owns the backend the window system runs on; stops the window system when it goes.
class TPlatform {
public:
    TPlatform(std::unique_ptr<TBackend> backend, TBackendKind kind);
    ~TPlatform();
    TPlatform(const TPlatform&) = delete;
    TPlatform& operator=(const TPlatform&) = delete;

    TBackend& Backend() const { return *FBackend; }
    TBackendKind Kind() const { return FKind; }

private:
    std::unique_ptr<TBackend> FBackend;
    TBackendKind FKind;
};

// The screen resolution TDG_SCALE asks for (nullptr or empty: 0, the screen's own): 96 times
// a scale from 1 to 4 in quarter steps (1, 1.25, 1.5, 2, ...). Raises EWindowError for any
// other value.
int ScaleToPixelsPerInch(const char* tdgScale);

// Chooses from the environment, starts the window system on that backend and hands it over.
// Raises EWindowError for a bad TDG_BACKEND or TDG_SCALE, or when TDG_BACKEND=sdl cannot start.
TPlatform StartPlatform();
