// libX11 is reached through the library SDL itself loaded, so that the project links nothing
// beyond SDL.
#include "platform/backend/sdl/SdlX11Map.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

namespace detail {

// Reaches Xlib at run time: a shared library handle is opened on the first call, and the other
// functions look up their entry points in it by name each time they run. The window functions
// first get the X11 display from SDL, so their requests travel on SDL's own connection. When a
// step is not possible they return a fallback answer, false for mapping and syncing but true for
// the window manager test. The error handler is process-wide and chains to the one it replaced.
void* X11()
{
    static void* lib = SDL_LoadObject("libX11.so.6");  // stays loaded, as SDL's own reference does
    return lib;
}

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
using TErrorHandler = int (*)(Display*, XErrorEvent*);
TErrorHandler GPreviousHandler = nullptr;

int DropSendsToGoneWindows(Display* display, XErrorEvent* e)
{
    // Both codes must match: a BadWindow caused by mapping a window (request 8) still goes to the
    // previous handler.
    constexpr unsigned char SendEventRequest = 25;
    if (e->error_code == BadWindow && e->request_code == SendEventRequest) return 0;
    return GPreviousHandler ? GPreviousHandler(display, e) : 0;
}
#endif

}  // namespace

void IgnoreSendsToGoneWindows()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    using TSetHandler = TErrorHandler (*)(TErrorHandler);
    if (!X11()) return;
    auto set = reinterpret_cast<TSetHandler>(SDL_LoadFunction(X11(), "XSetErrorHandler"));
    if (!set) return;
    TErrorHandler previous = set(DropSendsToGoneWindows);
    // On a repeated call the handler found may be this one already; storing it would make it call
    // itself without end.
    if (previous != DropSendsToGoneWindows) GPreviousHandler = previous;
#endif
}

bool MapWithoutFocus(SDL_Window* window, bool map)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo reads the version from the struct and fails unless it is filled in
    // first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    using TWindowRequest = int (*)(Display*, Window);
    using TFlush = int (*)(Display*);
    void* lib = X11();
    if (!lib) return false;
    auto mapRaised = reinterpret_cast<TWindowRequest>(SDL_LoadFunction(lib, "XMapRaised"));
    auto unmap = reinterpret_cast<TWindowRequest>(SDL_LoadFunction(lib, "XUnmapWindow"));
    auto flush = reinterpret_cast<TFlush>(SDL_LoadFunction(lib, "XFlush"));
    // Checked before anything is sent, so false means the window's state was not touched.
    if (!mapRaised || !unmap || !flush) return false;
    (map ? mapRaised : unmap)(info.info.x11.display, info.info.x11.window);
    // Xlib buffers requests; this sends them now without waiting for the server to handle them.
    flush(info.info.x11.display);
    return true;
#else
    (void)window;
    (void)map;
    return false;
#endif
}

bool SyncServer(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !X11()) return false;
    using TSync = int (*)(Display*, Bool);
    auto sync = reinterpret_cast<TSync>(SDL_LoadFunction(X11(), "XSync"));
    if (!sync) return false;
    // False keeps the events already queued; True would discard them.
    sync(info.info.x11.display, False);
    return true;
#else
    (void)window;
    return false;
#endif
}

bool HasWindowManager(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    if (!X11()) return true;
    using TInternAtom = Atom (*)(Display*, const char*, Bool);
    using TGetProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                                 unsigned long*, unsigned char**);
    using TFree = int (*)(void*);
    auto intern = reinterpret_cast<TInternAtom>(SDL_LoadFunction(X11(), "XInternAtom"));
    auto get = reinterpret_cast<TGetProperty>(SDL_LoadFunction(X11(), "XGetWindowProperty"));
    auto release = reinterpret_cast<TFree>(SDL_LoadFunction(X11(), "XFree"));
    if (!intern || !get || !release) return true;
    Display* display = info.info.x11.display;
    // A running manager that follows the desktop conventions names its check window on the root.
    const Atom check = intern(display, "_NET_SUPPORTING_WM_CHECK", True);
    // With True the atom is not created, so None means no client has ever used that name on this
    // server.
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = get(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data);
    // Success alone is not enough: for a property that does not exist the call also succeeds, with
    // type None and count 0.
    const bool found = status == Success && type == XA_WINDOW && count == 1;
    if (data) release(data);
    return found;
#else
    (void)window;
    return true;
#endif
}

}  // namespace detail
