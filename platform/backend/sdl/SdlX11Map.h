#pragma once
// X11 requests SDL does not offer. Mapping a native window on an X11 display without giving it
// the keyboard: With no window
// manager running, SDL gives every window it shows the input focus; a dropped-down list or a
// popup menu must leave it with the window it belongs to, and the detour would also make SDL
// invent key events for the keys held meanwhile. Apart from the backend because the X headers
// define macros that clash with ours.
struct SDL_Window;

namespace detail {
// libX11 as SDL loaded it (nullptr when it is not there).
void* X11();
// Maps (and raises) or unmaps the window through the display server directly. False when the
// window is not on an X11 display: then SDL's own show and hide serve.
bool MapWithoutFocus(SDL_Window* window, bool map);
// SDL wakes its own wait with a message sent to its newest window through a second connection
// to the server; when that window has just been destroyed (a list that closed) the server
// answers BadWindow, which would end the process. Such an error is dropped; every other one
// goes to the handler that was there before. Call after each start of SDL (which sets its own).
void IgnoreSendsToGoneWindows();
// Waits until the server has handled every request sent so far, so that the events they cause
// are here to be read. False when the window is not on an X11 display.
bool SyncServer(SDL_Window* window);
// Whether a window manager runs that can maximize the window (true on displays other than X11).
bool HasWindowManager(SDL_Window* window);
}
