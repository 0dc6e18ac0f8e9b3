/*
 * Makes mouse and keyboard events through the XTEST extension on an X connection of its own,
 * separate from the one the demo uses. Clicks, chords and text are all built from single moves,
 * presses and releases, and each of these is followed by a sync, so the server has handled it
 * before the next one is sent. Finding a window and asking it to close go over the same
 * connection.
 */
#include "tests/app/e2e/XInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <stdexcept>
#include <vector>

namespace {
// The header keeps the connection as void* so that it needs no X headers.
Display* D(void* p) { return static_cast<Display*>(p); }
}  // namespace

TXInput::TXInput()
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) throw std::runtime_error("no X display");
    int event, error, major, minor;
    if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
        // The destructor does not run when a constructor throws, so the connection is closed here.
        XCloseDisplay(d);
        throw std::runtime_error("the X server has no XTEST extension");
    }
    FDisplay = d;
}

TXInput::~TXInput() { XCloseDisplay(D(FDisplay)); }

void TXInput::MoveTo(int x, int y)
{
    // Screen -1 means the one the pointer is on.
    XTestFakeMotionEvent(D(FDisplay), -1, x, y, CurrentTime);
    Sync();
}

void TXInput::Button(int button, bool down)
{
    XTestFakeButtonEvent(D(FDisplay), unsigned(button), down ? True : False, CurrentTime);
    Sync();
}

void TXInput::Click(int x, int y, int button)
{
    MoveTo(x, y);
    Button(button, true);
    Button(button, false);
}

void TXInput::Key(const std::string& name, bool down)
{
    KeySym sym = XStringToKeysym(name.c_str());
    if (sym == NoSymbol) throw std::runtime_error("no key " + name);
    KeyCode code = XKeysymToKeycode(D(FDisplay), sym);
    // A known key name can still be absent from the server's keyboard layout.
    if (code == 0) throw std::runtime_error("no key code for " + name);
    XTestFakeKeyEvent(D(FDisplay), code, down ? True : False, CurrentTime);
    Sync();
}

void TXInput::Press(const std::string& chord)
{
    std::vector<std::string> keys;
    size_t start = 0;
    for (size_t plus; (plus = chord.find('+', start)) != std::string::npos; start = plus + 1)
        keys.push_back(chord.substr(start, plus - start));
    keys.push_back(chord.substr(start));
    // "Control_L+a" becomes Control_L down, a down, a up, Control_L up, so the modifier is held
    // around the key.
    for (const std::string& k : keys) Key(k, true);
    for (auto k = keys.rbegin(); k != keys.rend(); ++k) Key(*k, false);
}

void TXInput::Type(const std::string& text)
{
    for (char c : text) {
        // Letters and digits are their own key names; the signs below have to be spelled out.
        std::string name(1, c);
        if (c == ' ') name = "space";
        else if (c == '.') name = "period";
        else if (c == '-') name = "minus";
        else if (c == '/') name = "slash";
        // 'R' is sent as "Shift_L+r".
        if (c >= 'A' && c <= 'Z') Press("Shift_L+" + std::string(1, char(c - 'A' + 'a')));
        else Press(name);
    }
}

unsigned long TXInput::FindWindow(const std::string& title)
{
    Display* d = D(FDisplay);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    unsigned long found = 0;
    // Looks through the direct children of the root window; the first match wins.
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(d, children[i], &name) && name) {
            if (title == name) found = children[i];
            XFree(name);
        }
    }
    if (children) XFree(children);
    return found;
}

void TXInput::RequestClose(unsigned long window)
{
    Display* d = D(FDisplay);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    // Format 32 makes the data an array of longs, as the window manager protocol expects.
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, window, False, NoEventMask, &e);
    Sync();
}

void TXInput::Sync() { XSync(D(FDisplay), False); }
