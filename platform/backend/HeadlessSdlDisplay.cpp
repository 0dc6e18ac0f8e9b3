/*
 * Routes the headless backend's display work to SDL: installing only registers a factory, and each
 * display the factory makes owns its own SDL backend, which takes exposures and reads pixels back,
 * so SDL does not start until a display is made.
 */
#include "platform/backend/HeadlessSdlDisplay.h"

#include "platform/backend/headless/HeadlessDisplay.h"
#include "platform/backend/sdl/SdlBackend.h"

namespace {

class THeadlessSdlDisplay : public THeadlessDisplay {
public:
    TBackend& Backend() override { return FSdl; }

protected:
    std::vector<HWND> TakeExposures() override { return FSdl.TakeExposures(); }
    bool ReadScreenPixels(HWND top, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) override
    {
        return FSdl.ReadScreenPixels(top, pixels, width, height);
    }

private:
    TSdlBackend FSdl;  // starts SDL; raises EWindowError when it cannot
};

std::unique_ptr<THeadlessDisplay> MakeSdlDisplay() { return std::make_unique<THeadlessSdlDisplay>(); }

}  // namespace

void UseSdlAsHeadlessDisplay() { SetHeadlessDisplayFactory(&MakeSdlDisplay); }
