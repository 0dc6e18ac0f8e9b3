#pragma once
// Other programs on the X display, for the clipboard tests: one that reads the clipboard as a
// paste would, and a clipboard manager in a process of its own that keeps what a program
// hands it when that program ends. Apart from the tests because the X headers define macros
// that clash with ours.
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>

class TXClipboardReader {
public:
    // Connects to $DISPLAY; raises std::runtime_error without a server.
    TXClipboardReader();
    ~TXClipboardReader();
    TXClipboardReader(const TXClipboardReader&) = delete;
    TXClipboardReader& operator=(const TXClipboardReader&) = delete;

    // CLIPBOARD in the form target (a MIME type, "UTF8_STRING", or "TARGETS": the atoms' names,
    // one a line), pieces of a large answer put together. pump runs while waiting (the owner
    // may be this process). Nothing when refused or after timeoutMs.
    std::optional<std::string> Read(const std::string& target, const std::function<void()>& pump,
                                    int timeoutMs = 3000);
    // The window owning CLIPBOARD, 0 when none.
    unsigned long Owner();

private:
    void* FDisplay = nullptr;
    unsigned long FWindow = 0;
};

// A clipboard manager as desktops run one: owns CLIPBOARD_MANAGER; asked to save, it fetches
// the forms named (text/csv and UTF8_STRING here), answers, and then owns CLIPBOARD itself
// with them. Runs in a child process started before anything else touches the display.
class TXClipboardManagerProcess {
public:
    // Starts the child and waits until it owns CLIPBOARD_MANAGER; raises std::runtime_error
    // when it cannot.
    TXClipboardManagerProcess();
    // Ends the child.
    ~TXClipboardManagerProcess();

private:
    pid_t FChild = -1;
    int FStop = -1;  // the child ends when this pipe closes
};
