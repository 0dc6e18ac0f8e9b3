#pragma once
// Real input for the end-to-end tests: the X server's test extension makes mouse and keyboard
// events exactly as a user's devices do, so they travel the whole way (server -> SDL -> window
// system). Apart from the tests because the X headers define macros that clash with ours.
#include <string>
#include <vector>

class TXInput {
public:
    // Connects to $DISPLAY; raises std::runtime_error without a server or its test extension.
    TXInput();
    ~TXInput();
    TXInput(const TXInput&) = delete;
    TXInput& operator=(const TXInput&) = delete;

    void MoveTo(int x, int y);
    // The pointer put there by a program (XWarpPointer), as scripting tools do.
    void WarpTo(int x, int y);
    // 1 left, 2 middle, 3 right, 4/5 wheel up/down.
    void Button(int button, bool down);
    void Click(int x, int y, int button = 1);
    // A key by its X name ("F2", "Return", "Down", "Alt_L", "a"), pressed or released.
    void Key(const std::string& name, bool down);
    // Modifier names joined by '+' before the key: "Alt_L+Down", "Control_L+a".
    void Press(const std::string& chord);
    // Letters, digits and a few signs, each as its key (upper case with Shift).
    void Type(const std::string& text);
    // Any characters, each as a key press: each is put on a spare key (as a keyboard layout of
    // its script would have it). A client reads a key's symbols from the server only when it
    // handles the key, so the keys keep them until the next call or the end.
    void TypeCharacters(const std::u32string& text);
    // A program's window by its title, inside a window manager's frame too (0 when there is none).
    unsigned long FindWindow(const std::string& title);
    // Resizes a top-level window as a window manager does when the user drags its frame.
    void ResizeWindow(unsigned long window, int width, int height);
    // Where the server shows a window: its top left on the screen and its size.
    bool WindowGeometry(unsigned long window, int& x, int& y, int& width, int& height);
    // Sends the window manager's close request to a window (as a title bar's close box does).
    void RequestClose(unsigned long window);
    // Waits until the server has handled everything sent.
    void Sync();

private:
    void EmptyPlacedKeys();
    void* FDisplay = nullptr;
    std::vector<unsigned char> FPlacedKeys;  // spare keys that have a character of TypeCharacters
};
