#pragma once
// The X11 clipboard, owned by the program itself. SDL offers its clipboard as text only and
// leaves nothing behind when the program ends; here the program owns CLIPBOARD through a small
// window of its own on SDL's display connection, answers every request for one of its forms
// (plain text, text/csv, ...; large data in pieces), and when it ends hands everything to the
// desktop's clipboard manager (the CLIPBOARD_MANAGER selection's SAVE_TARGETS request), so that
// copied text outlives it. Apart from the backend because the X headers define macros that
// clash with ours; libX11 is reached through the library SDL itself loaded.
#include <memory>
#include <string>
#include <vector>

#include "platform/windows/Windows.h"

struct SDL_Window;
union SDL_Event;

namespace detail {

class TX11Clipboard {
public:
    // On the display of window; nullptr when it is not an X11 display or libX11 lacks a
    // function this needs.
    static std::unique_ptr<TX11Clipboard> Create(SDL_Window* window);
    ~TX11Clipboard();
    TX11Clipboard(const TX11Clipboard&) = delete;
    TX11Clipboard& operator=(const TX11Clipboard&) = delete;

    // Takes the clipboard with these forms (the first is the plain text).
    void Set(const std::vector<TClipboardItem>& items);
    // Whether the clipboard is still ours (no other program took it since).
    bool Owned() const;
    // The plain text put there last, while Owned.
    const std::string& Text() const;
    // An X event SDL passed on (SDL_SYSWMEVENT): requests for our forms, the clipboard taken
    // away, the pieces of a large transfer, the clipboard manager's answer.
    void Handle(const SDL_Event& e);
    // While the clipboard is ours and a clipboard manager runs: asks it to keep our forms and
    // answers its requests until it is done or timeoutMs have passed. False when nothing was
    // saved.
    bool SaveToManager(int timeoutMs);

private:
    struct TImpl;
    explicit TX11Clipboard(std::unique_ptr<TImpl> impl);
    std::unique_ptr<TImpl> F;
};

}  // namespace detail
