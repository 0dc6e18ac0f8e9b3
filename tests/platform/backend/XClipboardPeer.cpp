/*
 * Plays the other X programs in a clipboard test: a reader that pastes from the CLIPBOARD
 * selection, and a forked clipboard manager that keeps copied data after its owner has gone. Both
 * fetch data through Convert, which asks the selection's owner for one form and collects the
 * answer from a property on the asking window. The reader can call a pump while it waits, so that
 * an owner living in the same thread gets to answer. The manager reports over one pipe that it is
 * ready, and ends when the other pipe is closed.
 */
#include "tests/platform/backend/XClipboardPeer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

Display* D(void* d) { return static_cast<Display*>(d); }
// False creates the atom if the server does not have it yet. Atoms are shared by all clients of a
// server, so both sides get the same number for a name.
Atom A(Display* d, const char* name) { return XInternAtom(d, name, False); }

// The property's bytes (or, for atoms, their names one a line), deleting it.
std::string TakeProperty(Display* d, Window w, Atom property, Atom* typeOut = nullptr)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so up to 64 MiB come in one call. Deleting the property
    // matters beyond tidiness: in an INCR transfer it tells the owner to send the next piece.
    XGetWindowProperty(d, w, property, 0, 1 << 24, True, AnyPropertyType, &type, &format, &count, &after, &data);
    std::string out;
    if (data != nullptr && type == XA_ATOM) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            char* name = XGetAtomName(d, atoms[i]);
            out += std::string(name ? name : "?") + "\n";
            XFree(name);
        }
    } else if (data != nullptr) {
        // The count is in items of the given format: 5 items of 8 bits are 5 * 1 bytes.
        out.assign(reinterpret_cast<const char*>(data), count * size_t(format / 8));
    }
    if (data) XFree(data);
    if (typeOut) *typeOut = type;
    return out;
}

// Waits for an event of the type for window w, calling pump meanwhile.
bool WaitEvent(Display* d, Window w, int type, XEvent& e, const std::function<void()>& pump,
               std::chrono::steady_clock::time_point until)
{
    while (std::chrono::steady_clock::now() < until) {
        // Takes only the matching event; others stay queued for a later call.
        if (XCheckTypedWindowEvent(d, w, type, &e)) return true;
        if (pump) pump();
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        // The short wait keeps the pump running even when nothing arrives on this connection.
        poll(&p, 1, 2);
    }
    return false;
}

// Asks for the selection in the form and reads the answer, in pieces when it comes by INCR.
std::optional<std::string> Convert(Display* d, Window w, Atom selection, Atom target,
                                   const std::function<void()>& pump, int timeoutMs)
{
    // One deadline covers the whole transfer, not each piece.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const Atom property = A(d, "TDG_PEER_DATA");
    XConvertSelection(d, selection, target, property, w, CurrentTime);
    XFlush(d);
    XEvent e;
    // A property of None is the owner's refusal of this form.
    if (!WaitEvent(d, w, SelectionNotify, e, pump, until) || e.xselection.property == None) return std::nullopt;
    Atom type = None;
    std::string data = TakeProperty(d, w, property, &type);
    // INCR only announces a transfer in pieces. TakeProperty has already deleted the announcement,
    // which lets the owner begin.
    if (type != A(d, "INCR")) return data;
    data.clear();
    for (;;) {
        if (!WaitEvent(d, w, PropertyNotify, e, pump, until)) return std::nullopt;
        // Our own deletions raise PropertyNotify too, with another state.
        if (e.xproperty.atom != property || e.xproperty.state != PropertyNewValue) continue;
        const std::string piece = TakeProperty(d, w, property, &type);
        XFlush(d);
        if (type == None) continue;  // the announcement's own event: taken already
        // An empty property that does have a type marks the end of the transfer.
        if (piece.empty()) return data;
        data += piece;
    }
}

// The manager's life in the child: own CLIPBOARD_MANAGER, tell the parent, save when asked,
// then serve what was saved until the parent closes the pipe.
[[noreturn]] void RunManager(int ready, int stop)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) _exit(2);
    // Never mapped; it only serves as the address for selection requests and answers.
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    // Convert waits for PropertyNotify, which is delivered only if selected. The selection events
    // come without a mask.
    XSelectInput(d, w, PropertyChangeMask);
    const Atom manager = A(d, "CLIPBOARD_MANAGER"), clipboard = A(d, "CLIPBOARD"), save = A(d, "SAVE_TARGETS"),
               targets = A(d, "TARGETS");
    XSetSelectionOwner(d, manager, w, CurrentTime);
    XSync(d, False);
    // Setting the owner returns no result, so ownership is asked back before the parent is told.
    const char ok = XGetSelectionOwner(d, manager) == w ? '1' : '0';
    if (write(ready, &ok, 1) != 1) _exit(3);
    close(ready);
    std::map<Atom, std::string> kept;
    for (;;) {
        pollfd p[2] = {{ConnectionNumber(d), POLLIN, 0}, {stop, POLLIN, 0}};
        // Xlib may already hold events it has read from the socket, which poll would not see, so
        // its queue is checked first.
        while (XPending(d) == 0) {
            poll(p, 2, 50);
            // Nothing is written to this pipe; the parent's closing it shows up here. _exit leaves
            // out the exit handlers inherited through fork.
            if (p[1].revents != 0) _exit(0);
        }
        XEvent e;
        XNextEvent(d, &e);
        if (e.type != SelectionRequest) continue;
        XSelectionRequestEvent r = e.xselectionrequest;
        Atom answer = None;
        if (r.selection == manager && r.target == save) {
            for (const char* form : {"text/csv", "UTF8_STRING"}) {
                // The data must be fetched before CLIPBOARD is taken over below, or the manager
                // would be asking itself. A form that is refused or times out is not kept.
                const auto data = Convert(d, w, clipboard, A(d, form), nullptr, 3000);
                if (data) kept[A(d, form)] = *data;
            }
            XSetSelectionOwner(d, clipboard, w, CurrentTime);
            answer = r.property;
        } else if (r.selection == clipboard && r.target == targets) {
            std::vector<Atom> t{targets};
            for (const auto& [atom, data] : kept) t.push_back(atom);
            // Format 32 data is passed to Xlib as an array of longs, which is what Atom is.
            XChangeProperty(d, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(t.data()), int(t.size()));
            answer = r.property;
        } else if (r.selection == clipboard && kept.count(r.target) != 0) {
            const std::string& data = kept[r.target];
            XChangeProperty(d, r.requestor, r.property, r.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
            answer = r.property;
        }
        // Every request gets an answer. If no branch above matched, the property is still None,
        // which tells the requestor that the form is refused.
        XEvent n{};
        n.xselection.type = SelectionNotify;
        n.xselection.requestor = r.requestor;
        n.xselection.selection = r.selection;
        n.xselection.target = r.target;
        n.xselection.property = answer;
        n.xselection.time = r.time;
        XSendEvent(d, r.requestor, False, NoEventMask, &n);
        XFlush(d);
    }
}

}  // namespace

// Uses a connection of its own, so its events do not mix with those of the program under test.
TXClipboardReader::TXClipboardReader()
{
    FDisplay = XOpenDisplay(nullptr);
    if (!FDisplay) throw std::runtime_error("no X display");
    FWindow = XCreateSimpleWindow(D(FDisplay), DefaultRootWindow(D(FDisplay)), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(D(FDisplay), FWindow, PropertyChangeMask);
}

TXClipboardReader::~TXClipboardReader()
{
    XDestroyWindow(D(FDisplay), FWindow);
    XCloseDisplay(D(FDisplay));
}

std::optional<std::string> TXClipboardReader::Read(const std::string& target, const std::function<void()>& pump,
                                                   int timeoutMs)
{
    Display* d = D(FDisplay);
    return Convert(d, FWindow, A(d, "CLIPBOARD"), A(d, target.c_str()), pump, timeoutMs);
}

// Returns 0 when nobody owns the clipboard.
unsigned long TXClipboardReader::Owner()
{
    return XGetSelectionOwner(D(FDisplay), A(D(FDisplay), "CLIPBOARD"));
}

TXClipboardManagerProcess::TXClipboardManagerProcess()
{
    int ready[2], stop[2];
    if (pipe(ready) != 0 || pipe(stop) != 0) throw std::runtime_error("no pipe");
    FChild = fork();
    if (FChild < 0) throw std::runtime_error("no child process");
    if (FChild == 0) {
        close(ready[0]);
        // If the child kept this write end, the parent's close would never show as a hang-up and
        // the manager would not end.
        close(stop[1]);
        RunManager(ready[1], stop[0]);
    }
    // With the write end closed here, the read below returns 0 instead of blocking if the child
    // dies before it reports.
    close(ready[1]);
    close(stop[0]);
    FStop = stop[1];
    char ok = 0;
    const bool started = read(ready[0], &ok, 1) == 1 && ok == '1';
    close(ready[0]);
    if (!started) throw std::runtime_error("the clipboard manager did not start");
}

TXClipboardManagerProcess::~TXClipboardManagerProcess()
{
    if (FStop >= 0) close(FStop);
    if (FChild > 0) {
        int status = 0;
        // Gives the child about a second, 100 waits of 10 ms, to end by itself after the close.
        for (int i = 0; i < 100 && waitpid(FChild, &status, WNOHANG) == 0; ++i) usleep(10000);
        // If the loop has already reaped the child, this returns -1, not 0, so no signal goes to a
        // process number that is no longer ours.
        if (waitpid(FChild, &status, WNOHANG) == 0) {
            kill(FChild, SIGKILL);
            waitpid(FChild, &status, 0);
        }
    }
}
