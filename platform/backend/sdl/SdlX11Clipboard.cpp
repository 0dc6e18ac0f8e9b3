// How a request travels: another program asks the server for CLIPBOARD in some form -> the
// server sends our window a SelectionRequest on SDL's connection -> SDL, which does not know
// the window, passes the event on as SDL_SYSWMEVENT -> Handle writes the form into the
// requestor's property (in pieces through INCR when it is larger than one request may carry)
// and tells it with a SelectionNotify.
#include "platform/backend/sdl/SdlX11Clipboard.h"
#include "platform/backend/sdl/SdlX11Map.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <chrono>
#include <type_traits>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

namespace detail {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// libX11 as SDL loaded it: the functions this file calls, by name.
struct TXlib {
    Atom (*InternAtom)(Display*, const char*, Bool);
    Window (*RootWindowOf)(Display*);
    Window (*CreateSimpleWindow)(Display*, Window, int, int, unsigned, unsigned, unsigned, unsigned long, unsigned long);
    int (*DestroyWindow)(Display*, Window);
    int (*SetSelectionOwner)(Display*, Atom, Window, Time);
    Window (*GetSelectionOwner)(Display*, Atom);
    int (*ChangeProperty)(Display*, Window, Atom, Atom, int, int, const unsigned char*, int);
    int (*SendEvent)(Display*, Window, Bool, long, XEvent*);
    int (*SelectInput)(Display*, Window, long);
    int (*ConvertSelection)(Display*, Atom, Atom, Atom, Window, Time);
    int (*Flush)(Display*);
    long (*MaxRequestSize)(Display*);
    long (*ExtendedMaxRequestSize)(Display*);
    XErrorHandler (*SetErrorHandler)(XErrorHandler);

    bool Load()
    {
        void* lib = X11();
        if (!lib) return false;
        bool all = true;
        const auto get = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(SDL_LoadFunction(lib, name));
            all = all && fn != nullptr;
        };
        get(InternAtom, "XInternAtom");
        get(RootWindowOf, "XDefaultRootWindow");
        get(CreateSimpleWindow, "XCreateSimpleWindow");
        get(DestroyWindow, "XDestroyWindow");
        get(SetSelectionOwner, "XSetSelectionOwner");
        get(GetSelectionOwner, "XGetSelectionOwner");
        get(ChangeProperty, "XChangeProperty");
        get(SendEvent, "XSendEvent");
        get(SelectInput, "XSelectInput");
        get(ConvertSelection, "XConvertSelection");
        get(Flush, "XFlush");
        get(MaxRequestSize, "XMaxRequestSize");
        get(ExtendedMaxRequestSize, "XExtendedMaxRequestSize");
        get(SetErrorHandler, "XSetErrorHandler");
        return all;
    }
};

// A requestor may go away between its request and our answer; the server then reports
// BadWindow for what we sent it, which must not end the program. Only such errors about
// windows we wrote to are dropped; every other goes to the handler that was there before.
Display* GDisplay = nullptr;
std::vector<Window> GRequestors;
XErrorHandler GPrevious = nullptr;

int DropErrorsAboutRequestors(Display* display, XErrorEvent* e)
{
    if (display == GDisplay && e->error_code == BadWindow &&
        std::find(GRequestors.begin(), GRequestors.end(), e->resourceid) != GRequestors.end())
        return 0;
    return GPrevious ? GPrevious(display, e) : 0;
}

void RememberRequestor(Window w)
{
    if (std::find(GRequestors.begin(), GRequestors.end(), w) != GRequestors.end()) return;
    if (GRequestors.size() >= 64) GRequestors.erase(GRequestors.begin());
    GRequestors.push_back(w);
}

}  // namespace

struct TX11Clipboard::TImpl {
    TXlib X{};
    Display* D = nullptr;
    Window W = 0;  // ours, never mapped
    Atom Clipboard = 0, Targets = 0, Utf8 = 0, Text = 0, PlainUtf8 = 0, Incr = 0, Manager = 0, SaveTargets = 0,
         SaveProperty = 0;
    std::shared_ptr<const std::vector<TClipboardItem>> Items;
    std::vector<Atom> ItemAtoms;  // the MIME type of each item, by index
    bool Owned = false;
    bool SaveAnswered = false;
    size_t Chunk = 0;  // the most one property write carries
    // A large form on its way to a requestor, piece by piece as it deletes each piece.
    struct TTransfer {
        Window Requestor;
        Atom Property, Type;
        std::shared_ptr<const std::vector<TClipboardItem>> Items;  // keeps the data alive
        const std::string* Data;
        size_t Offset;
    };
    std::vector<TTransfer> Transfers;

    // The item a target asks for, or nullptr.
    const TClipboardItem* ItemFor(Atom target, Atom& type) const
    {
        if (!Items) return nullptr;
        if (target == Utf8 || target == Text || target == PlainUtf8) {
            type = Utf8;
            return &Items->front();
        }
        for (size_t i = 0; i < ItemAtoms.size(); ++i)
            if (ItemAtoms[i] == target) {
                type = target;
                return &(*Items)[i];
            }
        return nullptr;
    }
    std::vector<Atom> OfferedTargets(bool withTargets) const
    {
        std::vector<Atom> t;
        if (withTargets) t = {Targets, SaveTargets};
        t.insert(t.end(), {Utf8, Text});
        for (Atom a : ItemAtoms)
            if (std::find(t.begin(), t.end(), a) == t.end()) t.push_back(a);
        return t;
    }
    void Notify(const XSelectionRequestEvent& r, Atom property)
    {
        XEvent n{};
        n.xselection.type = SelectionNotify;
        n.xselection.display = D;
        n.xselection.requestor = r.requestor;
        n.xselection.selection = r.selection;
        n.xselection.target = r.target;
        n.xselection.property = property;
        n.xselection.time = r.time;
        X.SendEvent(D, r.requestor, False, NoEventMask, &n);
    }
    void Answer(const XSelectionRequestEvent& r)
    {
        // Obsolete clients name no property: the target serves as one.
        const Atom property = r.property != None ? r.property : r.target;
        RememberRequestor(r.requestor);
        Atom type = 0;
        if (!Owned || r.selection != Clipboard) {
            Notify(r, None);
        } else if (r.target == Targets) {
            const std::vector<Atom> t = OfferedTargets(true);
            X.ChangeProperty(D, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                             reinterpret_cast<const unsigned char*>(t.data()), int(t.size()));
            Notify(r, property);
        } else if (const TClipboardItem* item = ItemFor(r.target, type)) {
            if (item->Data.size() <= Chunk) {
                X.ChangeProperty(D, r.requestor, property, type, 8, PropModeReplace,
                                 reinterpret_cast<const unsigned char*>(item->Data.data()), int(item->Data.size()));
            } else {
                // The size announced; the pieces follow as the requestor deletes the property.
                X.SelectInput(D, r.requestor, PropertyChangeMask);
                const long size = long(item->Data.size());
                X.ChangeProperty(D, r.requestor, property, Incr, 32, PropModeReplace,
                                 reinterpret_cast<const unsigned char*>(&size), 1);
                Transfers.push_back({r.requestor, property, type, Items, &item->Data, 0});
            }
            Notify(r, property);
        } else {
            Notify(r, None);
        }
        X.Flush(D);
    }
    void NextPiece(const XPropertyEvent& p)
    {
        if (p.state != PropertyDelete) return;
        auto it = std::find_if(Transfers.begin(), Transfers.end(),
                               [&](const TTransfer& t) { return t.Requestor == p.window && t.Property == p.atom; });
        if (it == Transfers.end()) return;
        const size_t n = std::min(Chunk, it->Data->size() - it->Offset);
        X.ChangeProperty(D, it->Requestor, it->Property, it->Type, 8, PropModeReplace,
                         reinterpret_cast<const unsigned char*>(it->Data->data() + it->Offset), int(n));
        it->Offset += n;
        // The empty piece ends the transfer.
        if (n == 0) {
            X.SelectInput(D, it->Requestor, NoEventMask);
            Transfers.erase(it);
        }
        X.Flush(D);
    }
};

std::unique_ptr<TX11Clipboard> TX11Clipboard::Create(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    auto f = std::make_unique<TImpl>();
    if (!f->X.Load()) return nullptr;
    Display* d = info.info.x11.display;
    f->D = d;
    f->W = f->X.CreateSimpleWindow(d, f->X.RootWindowOf(d), -10, -10, 1, 1, 0, 0, 0);
    if (!f->W) return nullptr;
    f->Clipboard = f->X.InternAtom(d, "CLIPBOARD", False);
    f->Targets = f->X.InternAtom(d, "TARGETS", False);
    f->Utf8 = f->X.InternAtom(d, "UTF8_STRING", False);
    f->Text = f->X.InternAtom(d, "TEXT", False);
    f->PlainUtf8 = f->X.InternAtom(d, "text/plain;charset=utf-8", False);
    f->Incr = f->X.InternAtom(d, "INCR", False);
    f->Manager = f->X.InternAtom(d, "CLIPBOARD_MANAGER", False);
    f->SaveTargets = f->X.InternAtom(d, "SAVE_TARGETS", False);
    f->SaveProperty = f->X.InternAtom(d, "TDG_SAVE_TARGETS", False);
    const long words = f->X.ExtendedMaxRequestSize(d) > 0 ? f->X.ExtendedMaxRequestSize(d) : f->X.MaxRequestSize(d);
    // Pieces well inside one request; a quarter of a mebibyte at most, as receivers expect.
    f->Chunk = size_t(std::clamp<long>(words * 4 - 1024, 4096, 262144));
    GDisplay = d;
    XErrorHandler previous = f->X.SetErrorHandler(DropErrorsAboutRequestors);
    if (previous != DropErrorsAboutRequestors) GPrevious = previous;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return std::unique_ptr<TX11Clipboard>(new TX11Clipboard(std::move(f)));
}

TX11Clipboard::TX11Clipboard(std::unique_ptr<TImpl> impl) : F(std::move(impl)) {}

TX11Clipboard::~TX11Clipboard()
{
    SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
    F->X.DestroyWindow(F->D, F->W);
    F->X.Flush(F->D);
    // Unchained only while ours is the handler on top.
    const XErrorHandler top = F->X.SetErrorHandler(GPrevious);
    if (top != DropErrorsAboutRequestors) F->X.SetErrorHandler(top);
    GDisplay = nullptr;
    GRequestors.clear();
}

void TX11Clipboard::Set(const std::vector<TClipboardItem>& items)
{
    F->Items = std::make_shared<const std::vector<TClipboardItem>>(items);
    F->ItemAtoms.clear();
    for (const TClipboardItem& i : items) F->ItemAtoms.push_back(F->X.InternAtom(F->D, i.MimeType.c_str(), False));
    F->X.SetSelectionOwner(F->D, F->Clipboard, F->W, CurrentTime);
    F->Owned = F->X.GetSelectionOwner(F->D, F->Clipboard) == F->W;
    F->X.Flush(F->D);
}

bool TX11Clipboard::Owned() const { return F->Owned; }

const std::string& TX11Clipboard::Text() const
{
    static const std::string none;
    return F->Owned && F->Items ? F->Items->front().Data : none;
}

void TX11Clipboard::Handle(const SDL_Event& e)
{
    if (e.type != SDL_SYSWMEVENT || !e.syswm.msg || e.syswm.msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& x = e.syswm.msg->msg.x11.event;
    switch (x.type) {
    case SelectionRequest:
        if (x.xselectionrequest.owner == F->W) F->Answer(x.xselectionrequest);
        break;
    case SelectionClear:
        if (x.xselectionclear.window == F->W && x.xselectionclear.selection == F->Clipboard) {
            F->Owned = false;
            F->Items.reset();
        }
        break;
    case PropertyNotify: F->NextPiece(x.xproperty); break;
    case SelectionNotify:
        if (x.xselection.requestor == F->W && x.xselection.selection == F->Manager) F->SaveAnswered = true;
        break;
    default: break;
    }
}

bool TX11Clipboard::SaveToManager(int timeoutMs)
{
    if (!F->Owned || F->X.GetSelectionOwner(F->D, F->Manager) == None) return false;
    const std::vector<Atom> t = F->OfferedTargets(false);
    F->X.ChangeProperty(F->D, F->W, F->SaveProperty, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(t.data()), int(t.size()));
    F->SaveAnswered = false;
    F->X.ConvertSelection(F->D, F->Manager, F->SaveTargets, F->SaveProperty, F->W, CurrentTime);
    F->X.Flush(F->D);
    // Only the display's own events are handled meanwhile: the program is ending.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!F->SaveAnswered && std::chrono::steady_clock::now() < until) {
        SDL_PumpEvents();
        SDL_Event e;
        bool any = false;
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_SYSWMEVENT, SDL_SYSWMEVENT) > 0) Handle(e), any = true;
        if (!any) SDL_Delay(2);
    }
    return F->SaveAnswered;
}

#else  // no X11 in this SDL

struct TX11Clipboard::TImpl {};
std::unique_ptr<TX11Clipboard> TX11Clipboard::Create(SDL_Window*) { return nullptr; }
TX11Clipboard::TX11Clipboard(std::unique_ptr<TImpl> impl) : F(std::move(impl)) {}
TX11Clipboard::~TX11Clipboard() = default;
void TX11Clipboard::Set(const std::vector<TClipboardItem>&) {}
bool TX11Clipboard::Owned() const { return false; }
const std::string& TX11Clipboard::Text() const
{
    static const std::string none;
    return none;
}
void TX11Clipboard::Handle(const SDL_Event&) {}
bool TX11Clipboard::SaveToManager(int) { return false; }

#endif

}  // namespace detail
