// libX11 is reached through the library SDL itself loaded, so that the project links nothing
// beyond SDL.
#include "platform/backend/sdl/SdlX11Map.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace detail {

bool MapWithoutFocus(SDL_Window* window, bool map)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    using TWindowRequest = int (*)(Display*, Window);
    using TFlush = int (*)(Display*);
    static void* lib = SDL_LoadObject("libX11.so.6");  // stays loaded with SDL's own reference
    if (!lib) return false;
    auto mapRaised = reinterpret_cast<TWindowRequest>(SDL_LoadFunction(lib, "XMapRaised"));
    auto unmap = reinterpret_cast<TWindowRequest>(SDL_LoadFunction(lib, "XUnmapWindow"));
    auto flush = reinterpret_cast<TFlush>(SDL_LoadFunction(lib, "XFlush"));
    if (!mapRaised || !unmap || !flush) return false;
    (map ? mapRaised : unmap)(info.info.x11.display, info.info.x11.window);
    flush(info.info.x11.display);
    return true;
#else
    (void)window;
    (void)map;
    return false;
#endif
}

}  // namespace detail
