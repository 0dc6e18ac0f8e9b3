/*
 * Sends mouse, keyboard and window requests to an X server over one connection, opened by the
 * constructor and closed by the destructor. The input methods end in Sync, so on return the server
 * has handled the requests, though the program under test may not have reacted yet. TypeCharacters
 * changes the server's keyboard mapping and notes the keys in FPlacedKeys; EmptyPlacedKeys undoes
 * this at the next call and at destruction.
 */
#include "tests/app/e2e/XInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace {
Display* D(void* p) { return static_cast<Display*>(p); }
}  // namespace

TXInput::TXInput()
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) throw std::runtime_error("no X display");
    int event, error, major, minor;
    if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
        // A constructor that throws gets no destructor call, so the connection is closed here.
        XCloseDisplay(d);
        throw std::runtime_error("the X server has no XTEST extension");
    }
    FDisplay = d;
}

TXInput::~TXInput()
{
    // The key mapping belongs to the server and outlives this client, so it is emptied while the
    // connection is still open.
    EmptyPlacedKeys();
    XCloseDisplay(D(FDisplay));
}

void TXInput::MoveTo(int x, int y)
{
    // Screen -1 means the one the pointer is on; CurrentTime is 0 here, a delay of none.
    XTestFakeMotionEvent(D(FDisplay), -1, x, y, CurrentTime);
    Sync();
}

void TXInput::WarpTo(int x, int y)
{
    Display* d = D(FDisplay);
    XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, x, y);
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
    // Finds the key but not the modifier it needs: "A" and "a" give the same key, which is why
    // Type adds Shift_L itself.
    KeyCode code = XKeysymToKeycode(D(FDisplay), sym);
    if (code == 0) throw std::runtime_error("no key code for " + name);
    XTestFakeKeyEvent(D(FDisplay), code, down ? True : False, CurrentTime);
    Sync();
}

void TXInput::Press(const std::string& chord)
{
    std::vector<std::string> keys;
    size_t start = 0;
    // "Alt_L+Down" gives "Alt_L", then the rest from index 6, "Down". The plus key itself has to
    // be written "plus".
    for (size_t plus; (plus = chord.find('+', start)) != std::string::npos; start = plus + 1)
        keys.push_back(chord.substr(start, plus - start));
    keys.push_back(chord.substr(start));
    for (const std::string& k : keys) Key(k, true);
    // Released in reverse, so the modifiers are still held when the last key goes up.
    for (auto k = keys.rbegin(); k != keys.rend(); ++k) Key(*k, false);
}

void TXInput::Type(const std::string& text)
{
    for (char c : text) {
        std::string name(1, c);
        if (c == ' ') name = "space";
        else if (c == '.') name = "period";
        else if (c == '-') name = "minus";
        else if (c == '/') name = "slash";
        // 'A' becomes the chord "Shift_L+a". A sign without a name above reaches Key as itself and
        // raises there.
        if (c >= 'A' && c <= 'Z') Press("Shift_L+" + std::string(1, char(c - 'A' + 'a')));
        else Press(name);
    }
}

namespace {
// The key symbol of a character: Latin-1 has its own, everything else the Unicode range.
KeySym CharacterKeysym(char32_t c) { return c < 0x100 ? KeySym(c) : KeySym(0x01000000u | c); }
}  // namespace

void TXInput::TypeCharacters(const std::u32string& text)
{
    Display* d = D(FDisplay);
    // Must come before the mapping is read, so that keys used by the previous call count as spare
    // again.
    EmptyPlacedKeys();
    int minCode = 0, maxCode = 0, perCode = 0;
    XDisplayKeycodes(d, &minCode, &maxCode);
    KeySym* map = XGetKeyboardMapping(d, KeyCode(minCode), maxCode - minCode + 1, &perCode);
    // Keys without any symbol, from the top, as many as the text needs.
    std::vector<unsigned char> spare;
    for (int code = maxCode; code >= minCode; --code) {
        bool empty = true;
        // The map holds perCode symbols for each key, one key after another from minCode.
        for (int i = 0; i < perCode; ++i) empty &= map[(code - minCode) * perCode + i] == NoSymbol;
        if (empty) spare.push_back(static_cast<unsigned char>(code));
    }
    XFree(map);
    // Runs parallel to spare: placed[i] sits on key spare[i]. "aba" uses two keys, the second 'a'
    // finding index 0 again.
    std::vector<KeySym> placed;
    for (char32_t c : text) {
        const KeySym sym = CharacterKeysym(c);
        // A key of its own even where the layout has one, which may need a modifier.
        size_t i = 0;
        while (i < placed.size() && placed[i] != sym) ++i;
        if (i == placed.size()) {
            if (i == spare.size()) throw std::runtime_error("no spare key left for a character");
            KeySym both[2] = {sym, sym};  // the same with and without Shift
            // The server handles one client's requests in order, so the symbol is in place before
            // the key events below.
            XChangeKeyboardMapping(d, spare[i], 2, both, 1);
            placed.push_back(sym);
            FPlacedKeys.push_back(spare[i]);
        }
        XTestFakeKeyEvent(d, spare[i], True, CurrentTime);
        XTestFakeKeyEvent(d, spare[i], False, CurrentTime);
    }
    Sync();
}

void TXInput::EmptyPlacedKeys()
{
    Display* d = D(FDisplay);
    for (unsigned char code : FPlacedKeys) {
        KeySym none[2] = {NoSymbol, NoSymbol};
        XChangeKeyboardMapping(d, code, 2, none, 1);
    }
    FPlacedKeys.clear();
    Sync();
}

namespace {
// Depth first: under a window manager the program's window is inside the manager's frame.
unsigned long FindNamed(Display* d, Window under, const std::string& title)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    unsigned long found = 0;
    if (!XQueryTree(d, under, &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(d, children[i], &name) && name) {
            if (title == name) found = children[i];
            XFree(name);
        }
        // Searches below this child before going to its next sibling; the first exact title match
        // ends the loops.
        if (!found) found = FindNamed(d, children[i], title);
    }
    if (children) XFree(children);
    return found;
}
}  // namespace

unsigned long TXInput::FindWindow(const std::string& title)
{
    Display* d = D(FDisplay);
    return FindNamed(d, DefaultRootWindow(d), title);
}

void TXInput::RequestClose(unsigned long window)
{
    Display* d = D(FDisplay);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window, which decides
    // itself whether to close.
    XSendEvent(d, window, False, NoEventMask, &e);
    Sync();
}

void TXInput::ResizeWindow(unsigned long window, int width, int height)
{
    XResizeWindow(D(FDisplay), window, unsigned(width), unsigned(height));
    Sync();
}

bool TXInput::WindowGeometry(unsigned long window, int& x, int& y, int& width, int& height)
{
    Display* d = D(FDisplay);
    Window root = 0, child = 0;
    int wx = 0, wy = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    if (!XGetGeometry(d, window, &root, &wx, &wy, &w, &h, &border, &depth)) return false;
    // XGetGeometry's position is relative to the parent, perhaps a manager's frame, so the
    // window's own origin is translated to the root instead. At (4, 24) in a borderless frame at
    // (100, 100) it gives (104, 124).
    if (!XTranslateCoordinates(d, window, root, 0, 0, &x, &y, &child)) return false;
    width = int(w), height = int(h);
    return true;
}

// False keeps events already queued for this client instead of discarding them.
void TXInput::Sync() { XSync(D(FDisplay), False); }
