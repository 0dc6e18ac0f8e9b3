/*
 * Decides from the environment whether tests get a real display, makes one through the factory the
 * program installed, and keeps one read-back result per top-level window until Changed clears
 * them.
 */
#include "platform/backend/headless/HeadlessDisplay.h"

#include <cstdlib>
#include <cstring>

namespace {
// Must be set before the first backend with OnDisplay is constructed, or MakeHeadlessDisplay
// throws.
THeadlessDisplayFactory GFactory = nullptr;
}  // namespace

bool HeadlessDisplayRequested()
{
    const char* v = std::getenv("TDG_TEST_DISPLAY");
    return v != nullptr && std::strcmp(v, "sdl") == 0;
}

void SetHeadlessDisplayFactory(THeadlessDisplayFactory factory) { GFactory = factory; }

std::unique_ptr<THeadlessDisplay> MakeHeadlessDisplay()
{
    if (GFactory == nullptr)
        throw EWindowError("headless: a display was asked for (TDG_TEST_DISPLAY=sdl), but this program has none linked");
    return GFactory();
}

const THeadlessDisplay::TImage* THeadlessDisplay::Image(HWND top)
{
    auto it = FImages.find(top);
    // A stored nullptr counts as an answer: a window the server could not give is not read again
    // until Changed.
    if (it != FImages.end()) return it->second.get();
    // What the server dropped (a window that was under a closed list) is shown again first.
    for (HWND wnd : TakeExposures())
        if (const TFramebuffer* fb = GetFramebuffer(wnd)) Backend().Present(wnd, *fb, {});
    auto image = std::make_unique<TImage>();
    if (!ReadScreenPixels(top, image->Pixels, image->Width, image->Height)) image.reset();
    return (FImages[top] = std::move(image)).get();
}
