// Starting atk-bridge, ATK's toolkit hooks (root, global event listeners, focus tracking), and
// the loop's service of GLib's context.
#include "platform/backend/atk/AtkBridge.h"

#include <atk-bridge.h>
#include <dbus/dbus.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/backend/atk/AtkEvents.h"
#include "platform/backend/atk/AtkObjects.h"
#include "platform/windows/Backend.h"
#include "platform/windows/Windows.h"

namespace atkbridge {
namespace {
// One piece of client work, held until the loop's next Dispatch. It keeps the ATK object rather
// than the TAccessible, because the latter may be gone by then; Unwrap is asked again just before
// the work runs.
struct TDeferred {
    AtkObject* Subject;  // referenced while queued
    std::function<void(TAccessible&)> Work;
};
std::deque<TDeferred> gDeferred;
}  // namespace

// Takes a reference on subject, which Dispatch or the bridge's destructor gives back. The queue
// has no lock, so calls belong on the loop's thread.
void Defer(AtkObject* subject, std::function<void(TAccessible&)> work)
{
    gDeferred.push_back(TDeferred{ATK_OBJECT(g_object_ref(subject)), std::move(work)});
}

}  // namespace atkbridge

using namespace atkbridge;

// TDG_A11Y is looked at first, so atspi gives On even with NO_AT_BRIDGE=1 or on the headless
// backend. An empty TDG_A11Y counts as unset, and NO_AT_BRIDGE counts only when it is exactly "1".
TAccessibilityRequest ChooseAccessibility(const char* tdgA11y, const char* noAtBridge, bool headless)
{
    if (tdgA11y != nullptr && *tdgA11y != '\0') {
        if (std::strcmp(tdgA11y, "atspi") == 0) return TAccessibilityRequest::On;
        if (std::strcmp(tdgA11y, "none") == 0) return TAccessibilityRequest::Off;
        throw EWindowError("TDG_A11Y must be atspi or none, not \"" + std::string(tdgA11y) + "\"");
    }
    if (noAtBridge != nullptr && std::strcmp(noAtBridge, "1") == 0) return TAccessibilityRequest::Off;
    return headless ? TAccessibilityRequest::Off : TAccessibilityRequest::AskBus;
}

namespace {

// Reads a boolean property of the reply's a{sv}; false when it is not there.
bool ReadFlag(DBusMessageIter* dict, const char* name)
{
    // The walk goes on to the end of dict even after a match, so the iterator is used up
    // afterwards and a second lookup needs a copy of its own.
    bool value = false;
    for (; dbus_message_iter_get_arg_type(dict) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(dict)) {
        DBusMessageIter entry, variant;
        dbus_message_iter_recurse(dict, &entry);
        const char* key = nullptr;
        if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING) continue;
        dbus_message_iter_get_basic(&entry, &key);
        dbus_message_iter_next(&entry);
        if (std::strcmp(key, name) != 0 || dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_VARIANT) continue;
        dbus_message_iter_recurse(&entry, &variant);
        if (dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_BOOLEAN) {
            // libdbus writes a dbus_bool_t, which is wider than bool, so the value cannot be read
            // straight into value.
            dbus_bool_t b = FALSE;
            dbus_message_iter_get_basic(&variant, &b);
            value = b != FALSE;
        }
    }
    return value;
}

// Whether the accessibility bus asks applications to be accessible. Only a session bus that is
// there is asked (none is started for the question), on a private connection of its own, by
// one blocking call: no thread, nothing left behind.
bool BusAsksForAccessibility()
{
    std::string address;
    if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a != nullptr && *a != '\0') {
        address = a;
    } else {
        // Without an address in the environment the bus is looked for at its usual socket: a
        // runtime directory of /run/user/1000 gives unix:path=/run/user/1000/bus.
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (runtime == nullptr || *runtime == '\0') return false;
        const std::string socket = std::string(runtime) + "/bus";
        if (access(socket.c_str(), F_OK) != 0) return false;
        address = "unix:path=" + socket;
    }
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* bus = dbus_connection_open_private(address.c_str(), &error);
    bool asked = false;
    // A connection opened by address has to register with the bus before it can send method calls.
    if (bus != nullptr && dbus_bus_register(bus, &error)) {
        DBusMessage* call = dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus",
                                                         "org.freedesktop.DBus.Properties", "GetAll");
        const char* interface = "org.a11y.Status";
        dbus_message_append_args(call, DBUS_TYPE_STRING, &interface, DBUS_TYPE_INVALID);
        // Waits at most 1000 ms. A timeout or an error reply gives a null reply, which leaves
        // asked false.
        DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, 1000, &error);
        dbus_message_unref(call);
        DBusMessageIter args, dict;
        if (reply != nullptr && dbus_message_iter_init(reply, &args) &&
            dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_ARRAY) {
            dbus_message_iter_recurse(&args, &dict);
            // Copied before the first lookup moves dict; either flag being true is enough.
            DBusMessageIter again = dict;
            asked = ReadFlag(&dict, "IsEnabled") || ReadFlag(&again, "ScreenReaderEnabled");
        }
        if (reply != nullptr) dbus_message_unref(reply);
    }
    if (bus != nullptr) {
        // libdbus requires a private connection to be closed before its last reference is dropped.
        dbus_connection_close(bus);
        dbus_connection_unref(bus);
    }
    dbus_error_free(&error);
    return asked;
}

// ---- ATK's toolkit hooks ----------------------------------------------------------------------

struct TGlobalListener {
    guint Signal;
    gulong Hook;
};
std::map<guint, TGlobalListener> gListeners;
// Starts at 1 because AddGlobalEventListener returns 0 when it could not add a listener.
guint gNextListener = 1;

// "Toolkit:AtkObject:state-change" style names: the signal of that type; "window:activate"
// style names: the signal of the window interface.
guint AddGlobalEventListener(GSignalEmissionHook listener, const gchar* eventType)
{
    // "Toolkit:AtkObject:state-change" gives three parts, of which the first is ignored;
    // "window:activate" gives two. Too few parts, an unknown type or an unknown signal end in id
    // 0.
    gchar** parts = g_strsplit(eventType, ":", 3);
    guint id = 0;
    GType type = 0;
    const gchar* signal = nullptr;
    if (parts[0] != nullptr && parts[1] != nullptr) {
        if (std::strcmp(parts[0], "window") == 0) {
            type = ATK_TYPE_WINDOW;
            signal = parts[1];
        } else if (parts[2] != nullptr) {
            type = g_type_from_name(parts[1]);
            signal = parts[2];
        }
    }
    if (type != 0) {
        // A type's signals are registered when its class or interface is initialised, so the
        // reference must come before the lookup, which could otherwise find nothing.
        gpointer klass = G_TYPE_IS_INTERFACE(type) ? g_type_default_interface_ref(type) : g_type_class_ref(type);
        const guint signalId = g_signal_lookup(signal, type);
        if (signalId != 0) {
            // The hook owns this copy of eventType: listener receives it as its data, and g_free
            // releases it when the hook is removed.
            const gulong hook = g_signal_add_emission_hook(signalId, 0, listener, g_strdup(eventType), g_free);
            id = gNextListener++;
            gListeners[id] = TGlobalListener{signalId, hook};
        }
        (void)klass;  // the class stays referenced for the hook's lifetime
    }
    g_strfreev(parts);
    return id;
}

// An id that is unknown or already removed is ignored.
void RemoveGlobalEventListener(guint id)
{
    auto it = gListeners.find(id);
    if (it == gListeners.end()) return;
    g_signal_remove_emission_hook(it->second.Signal, it->second.Hook);
    gListeners.erase(it);
}

AtkObject* GetRoot() { return Root(); }
const gchar* GetToolkitName() { return "TDG"; }
const gchar* GetToolkitVersion() { return "1.0"; }

// Fills in the function table of AtkUtil itself, not of a subclass. It has to run before
// atk_bridge_adaptor_init, which reaches the root and adds its listeners through these hooks. The
// class reference is kept, so the table stays in place.
void InstallUtil()
{
    auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
    util->add_global_event_listener = AddGlobalEventListener;
    util->remove_global_event_listener = RemoveGlobalEventListener;
    util->get_root = GetRoot;
    util->get_toolkit_name = GetToolkitName;
    util->get_toolkit_version = GetToolkitVersion;
}

}  // namespace

// ---- the loop's service -----------------------------------------------------------------------

struct TAccessibilityBridge::TImpl : TLoopSource {
    // Must outlive this object; Wake is called on it from the waker's thread.
    TBackend& Backend;
    TAtkEventListener Listener;
    TAccessibleWatcher Watcher;

    // The waker: polls GLib's descriptors while the loop waits for the backend.
    std::thread Waker;
    // Guards WaitFds, Watching and Stop, which the loop's thread and the waker share.
    std::mutex Lock;
    std::condition_variable Armed;
    std::vector<GPollFD> WaitFds;  // what to watch (copies; GLib's own array stays ours)
    bool Watching = false;         // the waker has a set to watch
    bool Stop = false;
    int Interrupt[2] = {-1, -1};   // a pipe that ends the waker's poll when the set changes

    explicit TImpl(TBackend& backend) : Backend(backend) {}

    // One round of GLib's context without blocking; true when something was dispatched. The
    // descriptors it waits for and its timeout are left in fds and timeout.
    static bool IterateOnce(std::vector<GPollFD>& fds, gint& timeout)
    {
        // A context may be iterated only by the thread that owns it. If another thread does, fds
        // and timeout stay as they were.
        GMainContext* context = g_main_context_default();
        if (!g_main_context_acquire(context)) return false;
        gint priority = 0;
        g_main_context_prepare(context, &priority);
        gint n = 0;
        for (;;) {
            // The query returns how many descriptors there are, even when they do not fit: with
            // room for 8 and 11 to report, n is 11, fds grows to 11 and the second query fits.
            n = g_main_context_query(context, priority, &timeout, fds.data(), gint(fds.size()));
            if (n <= gint(fds.size())) break;
            fds.resize(size_t(n));
        }
        // Cuts off unused slots, since Dispatch compares and copies fds as a whole.
        fds.resize(size_t(n));
        if (n > 0) g_poll(fds.data(), guint(n), 0);
        const bool ready = g_main_context_check(context, priority, fds.data(), n);
        if (ready) g_main_context_dispatch(context);
        g_main_context_release(context);
        return ready;
    }

    // Runs client work first, then samples for changes, then serves GLib, and last arms the waker.
    // The result is how long the loop may wait in milliseconds: 0 for not at all, -1 for no limit.
    int Dispatch() override
    {
        // Work asked for during the last round; it may queue more, which waits for the next.
        for (size_t n = gDeferred.size(); n > 0 && !gDeferred.empty(); --n) {
            // Taken off the queue before it runs, so work that itself leads to another Dispatch
            // does not run twice. The count taken at the start bounds the round: with two entries
            // queued, a third added by the first stays for the next Dispatch.
            TDeferred d = std::move(gDeferred.front());
            gDeferred.pop_front();
            if (TAccessible* object = Unwrap(d.Subject)) {
                Watcher.Watch(object);  // as it is before: the next sample tells what the work changed
                d.Work(*object);
            }
            g_object_unref(d.Subject);
        }
        Watcher.Sample();
        std::vector<GPollFD> fds(8);
        gint timeout = -1;
        // At most 64 rounds, so that steady D-Bus traffic cannot keep the loop from its own
        // messages.
        for (int i = 0; i < 64 && IterateOnce(fds, timeout); ++i) {
        }
        // GLib's dispatch may just have queued client actions; 0 brings the loop back for them
        // without a wait.
        if (!gDeferred.empty()) return 0;
        {
            std::lock_guard<std::mutex> guard(Lock);
            // If the waker already watches these descriptors it is left alone. Only fd and events
            // are compared, as revents is a result of polling.
            const bool same = Watching && fds.size() == WaitFds.size() &&
                              std::equal(fds.begin(), fds.end(), WaitFds.begin(), [](const GPollFD& a, const GPollFD& b) {
                                  return a.fd == b.fd && a.events == b.events;
                              });
            if (!same) {
                WaitFds = fds;
                Watching = true;
                const char byte = 1;
                // Ends a poll that still runs on the old set. A write that fails because the pipe
                // is full loses nothing, as the bytes already in it end the poll too.
                if (write(Interrupt[1], &byte, 1) < 0) {
                }
            }
        }
        Armed.notify_one();
        return timeout;
    }

    // Runs on the waker's thread. It polls copies of the descriptors and calls Backend.Wake,
    // leaving GLib's context and the accessible objects to the loop's thread.
    void WakerLoop()
    {
        std::vector<GPollFD> fds;
        for (;;) {
            {
                std::unique_lock<std::mutex> guard(Lock);
                Armed.wait(guard, [&] { return Stop || Watching; });
                if (Stop) return;
                fds = WaitFds;
            }
            // The pipe goes last, so fds.back() is the pipe and the entries before it are GLib's.
            fds.push_back(GPollFD{Interrupt[0], G_IO_IN, 0});
            for (GPollFD& f : fds) f.revents = 0;
            // No time limit here: GLib's timeouts are kept by the loop through Dispatch's result.
            g_poll(fds.data(), guint(fds.size()), -1);
            if (fds.back().revents != 0) {
                char buffer[64];
                // Empties the pipe, so several changes of the set count as one. The read end does
                // not block, which is what ends this loop.
                while (read(Interrupt[0], buffer, sizeof buffer) > 0) {
                }
                std::lock_guard<std::mutex> guard(Lock);
                if (Stop) return;
                bool other = false;
                // GLib's descriptors may have become ready together with the pipe; that traffic
                // must still wake the loop.
                for (size_t i = 0; i + 1 < fds.size(); ++i) other |= fds[i].revents != 0;
                if (!other) continue;  // only a new set to watch
            }
            {
                // With Watching cleared the thread parks at Armed until Dispatch arms it again.
                // Polling on at once would find the same unread data and wake the loop over and
                // over.
                std::lock_guard<std::mutex> guard(Lock);
                Watching = false;  // until the loop has read what came
            }
            Backend.Wake();
        }
    }
};

TAccessibilityBridge::TAccessibilityBridge(std::unique_ptr<TImpl> impl) : F(std::move(impl)) {}

TAccessibilityBridge::~TAccessibilityBridge()
{
    // Detached first, so that the loop no longer calls Dispatch while the parts below are taken
    // down.
    SetLoopSource(nullptr);
    {
        std::lock_guard<std::mutex> guard(F->Lock);
        F->Stop = true;
        // The waker may be in either of two waits: this byte ends its poll, and the notification
        // below ends its wait at Armed.
        const char byte = 1;
        if (write(F->Interrupt[1], &byte, 1) < 0) {
        }
    }
    F->Armed.notify_one();
    // The thread must have ended before the pipe it polls is closed.
    if (F->Waker.joinable()) F->Waker.join();
    close(F->Interrupt[0]);
    close(F->Interrupt[1]);
    atk_bridge_adaptor_cleanup();
    SetAccessibleListener(nullptr);
    // Work still queued is dropped without running; only its references are given back.
    for (TDeferred& d : gDeferred) g_object_unref(d.Subject);
    gDeferred.clear();
}

// An EWindowError for a bad TDG_A11Y passes through to the caller. The bus is asked only for
// AskBus, and that call can block for up to a second. The waker starts after the bridge did, so
// the failure paths have no thread to join.
std::unique_ptr<TAccessibilityBridge> TAccessibilityBridge::StartIfRequested(TBackend& backend, bool headless,
                                                                             const std::string& applicationName)
{
    const TAccessibilityRequest request = ChooseAccessibility(std::getenv("TDG_A11Y"), std::getenv("NO_AT_BRIDGE"), headless);
    if (request == TAccessibilityRequest::Off) return nullptr;
    if (request == TAccessibilityRequest::AskBus && !BusAsksForAccessibility()) return nullptr;

    auto impl = std::make_unique<TImpl>(backend);
    if (pipe(impl->Interrupt) != 0) {
        std::fprintf(stderr, "accessibility: no pipe for the bridge's waker; screen readers will not see the windows\n");
        return nullptr;
    }
    // Both ends must not block: the waker reads until the pipe is empty, and Dispatch writes while
    // it holds Lock.
    for (int fd : impl->Interrupt) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    SetApplicationName(applicationName);
    InstallUtil();
    SetAccessibleListener(&impl->Listener);
    if (atk_bridge_adaptor_init(nullptr, nullptr) != 0) {
        // The listener is a member of impl, which is destroyed on return, so it must be
        // unregistered here.
        SetAccessibleListener(nullptr);
        close(impl->Interrupt[0]);
        close(impl->Interrupt[1]);
        std::fprintf(stderr, "accessibility: the AT-SPI bridge did not start; screen readers will not see the windows\n");
        return nullptr;
    }
    // The thread, the loop and the listener registration hold plain pointers into TImpl. They stay
    // valid because moving the unique_ptr leaves the object where it is.
    TImpl* raw = impl.get();
    impl->Waker = std::thread([raw] { raw->WakerLoop(); });
    SetLoopSource(impl.get());
    return std::unique_ptr<TAccessibilityBridge>(new TAccessibilityBridge(std::move(impl)));
}
