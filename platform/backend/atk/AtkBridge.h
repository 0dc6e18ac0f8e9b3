#pragma once
// The bridge from the accessible objects (platform/controls/Accessible.h) to the desktop's
// accessibility service, AT-SPI 2, through ATK and atk-bridge: what screen readers such as
// Orca read. It is started only when someone listens, as GTK does: when the accessibility bus
// says so (org.a11y.Status IsEnabled or ScreenReaderEnabled on the session bus, which the bus
// launcher keeps from the desktop's toolkit-accessibility setting and a screen reader sets on
// start), or when TDG_A11Y=atspi asks for it. TDG_A11Y=none, or NO_AT_BRIDGE=1, keeps it off.
// On the headless backend only TDG_A11Y=atspi starts it. Without it, nothing of ATK or GLib
// runs at all.
//
// While it runs, the message loop serves GLib's default context (TLoopSource): before each wait
// it runs the actions clients asked for, samples the focused object for changes (events), and
// dispatches what GLib has ready; a small thread watches GLib's descriptors during the wait
// and wakes the loop when D-Bus traffic arrives.
#include <memory>
#include <string>

class TBackend;

// What the environment asks for: TDG_A11Y (atspi|none), NO_AT_BRIDGE, then the bus's status.
enum class TAccessibilityRequest { Off, On, AskBus };
// The decision on the values of TDG_A11Y and NO_AT_BRIDGE (nullptr: unset). Raises
// EWindowError for a TDG_A11Y other than atspi or none.
TAccessibilityRequest ChooseAccessibility(const char* tdgA11y, const char* noAtBridge, bool headless);

class TAccessibilityBridge {
public:
    ~TAccessibilityBridge();
    TAccessibilityBridge(const TAccessibilityBridge&) = delete;
    TAccessibilityBridge& operator=(const TAccessibilityBridge&) = delete;

    // Starts the bridge when the environment and the bus ask for it (see above); nullptr
    // otherwise, or when it cannot start (the reason goes to stderr). applicationName names
    // the application object.
    static std::unique_ptr<TAccessibilityBridge> StartIfRequested(TBackend& backend, bool headless,
                                                                  const std::string& applicationName);

    struct TImpl;

private:
    explicit TAccessibilityBridge(std::unique_ptr<TImpl> impl);
    std::unique_ptr<TImpl> F;
};
