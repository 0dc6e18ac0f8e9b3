#pragma once
// The headless backend's windows on a real display. With THeadlessConfig::OnDisplay (the
// default when TDG_TEST_DISPLAY=sdl), every native window the window system asks for is also
// created, shown, moved and presented as a real SDL window, and the driver reads pixels back from
// the display server where the display shows the window whole, so that the same tests check
// what a user would see. Input and time stay the driver's: the display's own input is dropped.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/windows/Backend.h"

class TSdlBackend;

// Whether the environment asks for the display (TDG_TEST_DISPLAY=sdl).
bool HeadlessDisplayRequested();

class THeadlessDisplay {
public:
    // Starts SDL on the display; raises EWindowError when it cannot.
    THeadlessDisplay();
    ~THeadlessDisplay();
    THeadlessDisplay(const THeadlessDisplay&) = delete;
    THeadlessDisplay& operator=(const THeadlessDisplay&) = delete;

    TBackend& Backend();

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

private:
    std::unique_ptr<TSdlBackend> FSdl;
    std::map<HWND, std::unique_ptr<TImage>> FImages;  // nullptr: the server could not give it
};
