// Reads a window's pixels from the X server. libX11 is reached through the library SDL itself
// loaded, so that the project links nothing beyond SDL.
#include "platform/backend/sdl/SdlScreenReadback.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#endif

namespace detail {
namespace {

// Fetches a window's pixels from the X server and converts them to 0x00RRGGBB. ReadServerPixels
// looks up the libX11 functions, takes the image under a temporary error handler and scales its
// colours with Channel; failures leave through Fail, with the pixel and size outputs untouched.
// RecordError hands the error code back through GErrorCode, and the X error handler is
// process-wide, so two calls must not overlap.
bool Fail(std::string* whyNot, const std::string& reason) {
    if (whyNot) *whyNot = reason;
    return false;
}

#if defined(SDL_VIDEO_DRIVER_X11)
using TXGetImage = XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int);
using TXSync = int (*)(Display*, Bool);
using TXErrorHandler = int (*)(Display*, XErrorEvent*);
using TXSetErrorHandler = TXErrorHandler (*)(TXErrorHandler);

int GErrorCode = 0;  // set by the temporary error handler below
int RecordError(Display*, XErrorEvent* e) {
    GErrorCode = e->error_code;
    return 0;
}

// Position of the mask's lowest set bit: 0xFF00 gives 8. An empty mask gives 0.
int MaskShift(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Scales a channel of any width to 0..255, rounding to nearest. With mask 0xF800 the maximum is
// 31, and a value of 16 gives (16 * 255 + 15) / 31 = 132. The early return for an empty mask also
// avoids dividing by zero.
uint32_t Channel(unsigned long pixel, unsigned long mask) {
    if (!mask) return 0;
    unsigned long v = (pixel & mask) >> MaskShift(mask);
    unsigned long max = mask >> MaskShift(mask);
    return uint32_t(max == 255 ? v : (v * 255 + max / 2) / max);
}
#endif

}  // namespace

bool ReadServerPixels(SDL_Window* window, std::vector<uint32_t>& pixels, int32_t& width,
                      int32_t& height, std::string* whyNot) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL requires the version to be filled in before SDL_GetWindowWMInfo is called.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info)) return Fail(whyNot, SDL_GetError());
    if (info.subsystem != SDL_SYSWM_X11) return Fail(whyNot, "the display is not an X11 server");

    void* lib = SDL_LoadObject("libX11.so.6");
    if (!lib) return Fail(whyNot, SDL_GetError());
    auto getImage = reinterpret_cast<TXGetImage>(SDL_LoadFunction(lib, "XGetImage"));
    auto sync = reinterpret_cast<TXSync>(SDL_LoadFunction(lib, "XSync"));
    auto setHandler = reinterpret_cast<TXSetErrorHandler>(SDL_LoadFunction(lib, "XSetErrorHandler"));
    if (!getImage || !sync || !setHandler) {
        SDL_UnloadObject(lib);
        return Fail(whyNot, "libX11 lacks XGetImage");
    }

    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    Display* display = info.info.x11.display;
    // A window that is not mapped or lies partly off screen makes the request fail; the
    // default handler would end the process.
    sync(display, False);
    // The sync above has already delivered errors of earlier requests to the previous handler, so
    // a code recorded from here on belongs to this fetch.
    GErrorCode = 0;
    TXErrorHandler previous = setHandler(RecordError);
    XImage* image = getImage(display, info.info.x11.window, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    // Brings in any outstanding error while RecordError is still installed.
    sync(display, False);
    setHandler(previous);
    // Releases only the reference taken here. XGetPixel and XDestroyImage below call through
    // pointers stored in the image, so they need libX11 to stay loaded, which SDL's own use of it
    // ensures.
    SDL_UnloadObject(lib);
    if (!image || GErrorCode != 0) {
        if (image) XDestroyImage(image);
        return Fail(whyNot, "XGetImage failed (X error " + std::to_string(GErrorCode) + ")");
    }

    width = w;
    height = h;
    pixels.assign(size_t(w) * size_t(h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned long p = XGetPixel(image, x, y);
            pixels[size_t(y) * size_t(w) + size_t(x)] = (Channel(p, image->red_mask) << 16) |
                                                        (Channel(p, image->green_mask) << 8) |
                                                        Channel(p, image->blue_mask);
        }
    XDestroyImage(image);
    return true;
#else
    (void)window;
    (void)pixels;
    (void)width;
    (void)height;
    return Fail(whyNot, "this SDL has no X11 support");
#endif
}

}  // namespace detail
