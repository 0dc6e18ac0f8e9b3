#pragma once
// A tip: one line of text in a small borderless top-level window that never takes the focus;
// the pointer coming onto it hides it, and the owner hides it on its own moves.
#include <memory>
#include <string>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"
#include "platform/windows/Windows.h"

class THintWindow {
public:
    THintWindow();
    ~THintWindow();
    THintWindow(const THintWindow&) = delete;
    THintWindow& operator=(const THintWindow&) = delete;

    // Shows Text in Font with its top-left at a screen point, moved left and up to stay on the
    // screen; a tip shown already takes the new text and place.
    void ActivateHint(TPoint Screen, const std::string& Text, const TFont& Font);
    void Hide();
    bool Shown() const;
    const std::string& Text() const { return FText; }
    HWND Handle() const { return FWnd; }

private:
    void WndProc(HWND wnd, TMessage& m);
    HWND FWnd = nullptr;
    std::string FText;
    TCanvas FMeasure;  // text sizes in the tip's font
};
