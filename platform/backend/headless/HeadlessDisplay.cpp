/*
 * Runs a real SDL backend beside the headless one and reads window images back from the display
 * server, keeping one result per window until Changed() clears them.
 */
#include "platform/backend/headless/HeadlessDisplay.h"

#include <cstdlib>
#include <cstring>

#include "platform/backend/sdl/SdlBackend.h"

bool HeadlessDisplayRequested()
{
    const char* v = std::getenv("TDG_TEST_DISPLAY");
    return v != nullptr && std::strcmp(v, "sdl") == 0;
}

THeadlessDisplay::THeadlessDisplay() : FSdl(std::make_unique<TSdlBackend>()) {}

THeadlessDisplay::~THeadlessDisplay() = default;

TBackend& THeadlessDisplay::Backend() { return *FSdl; }

const THeadlessDisplay::TImage* THeadlessDisplay::Image(HWND top)
{
    auto it = FImages.find(top);
    if (it != FImages.end()) return it->second.get();
    // What the server dropped (a window that was under a closed list) is shown again first.
    for (HWND wnd : FSdl->TakeExposures())
        if (const TFramebuffer* fb = GetFramebuffer(wnd)) FSdl->Present(wnd, *fb, {});
    auto image = std::make_unique<TImage>();
    // A failed read is stored as a null entry, so later calls for this window return nullptr
    // without asking the server again until Changed().
    if (!FSdl->ReadScreenPixels(top, image->Pixels, image->Width, image->Height)) image.reset();
    return (FImages[top] = std::move(image)).get();
}
