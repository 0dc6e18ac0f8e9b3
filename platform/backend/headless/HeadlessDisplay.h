#pragma once
// The headless backend's windows on a real display. With THeadlessConfig::OnDisplay (the
// default when TDG_TEST_DISPLAY=sdl), every native window the window system asks for is also
// created, shown, moved and presented on a real backend, and the driver reads pixels back from
// the display server where the display shows the window whole, so that the same tests check
// what a user would see. Input and time stay the driver's: the display's own input is dropped.
// This library links no real backend: a program that has one installs a factory for it
// (SetHeadlessDisplayFactory; platform/backend/HeadlessSdlDisplay.h for SDL).
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/windows/Backend.h"

// Whether the environment asks for the display (TDG_TEST_DISPLAY=sdl).
bool HeadlessDisplayRequested();

class THeadlessDisplay {
public:
    virtual ~THeadlessDisplay() = default;
    THeadlessDisplay(const THeadlessDisplay&) = delete;
    THeadlessDisplay& operator=(const THeadlessDisplay&) = delete;

    // The real backend the windows are shown on.
    virtual TBackend& Backend() = 0;

    // Any change of what the screen shows: the read-back images are stale.
    void Changed() { FImages.clear(); }
    // A top-level window's pixels (0x00RRGGBB, row after row) as the display server shows them,
    // after the display has had every pending exposure answered from the framebuffers; nullptr
    // when the server cannot give them (the window not wholly on the screen). Kept until Changed.
    struct TImage {
        std::vector<uint32_t> Pixels;
        int32_t Width = 0, Height = 0;
    };
    const TImage* Image(HWND top);

protected:
    THeadlessDisplay() = default;
    // Handles the display's pending events once the server has sent them all, dropping input,
    // and returns the windows whose pixels the display lost.
    virtual std::vector<HWND> TakeExposures() = 0;
    // What the display server shows of a top-level window; false when it cannot say.
    virtual bool ReadScreenPixels(HWND top, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) = 0;

private:
    std::map<HWND, std::unique_ptr<TImage>> FImages;  // nullptr: the server could not give it
};

// Makes the display for a headless backend that asks for one; raises EWindowError when the
// display cannot start.
using THeadlessDisplayFactory = std::unique_ptr<THeadlessDisplay> (*)();
// The factory every later headless backend with OnDisplay uses (nullptr: none).
void SetHeadlessDisplayFactory(THeadlessDisplayFactory factory);
// A display from the installed factory; raises EWindowError when none is installed.
std::unique_ptr<THeadlessDisplay> MakeHeadlessDisplay();
