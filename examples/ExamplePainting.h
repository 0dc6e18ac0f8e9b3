#pragma once
// What the example's drawing area shows, apart from how it gets its messages.
#include <cstdint>
#include <string>

#include "platform/graphics/Canvas.h"

struct TExampleState {
    bool HaveMouse = false;
    TPoint Mouse;          // client coordinates of the drawing area
    uint16_t LastKey = 0;  // virtual-key code of the last key down
    char32_t LastChar = 0;  // the last character typed
    int Paints = 0;
};

constexpr int32_t FollowerSize = 24;
// The colours the self-test looks for.
constexpr TColor ExampleBackground = RGB(255, 255, 255);
constexpr TColor FollowerColour = RGB(255, 200, 0);

// The square that follows the mouse, centred on it (client coordinates).
TRect FollowerRect(const TExampleState& state);
void PaintExample(TCanvas& canvas, const TRect& client, const TExampleState& state);
std::string KeyName(uint16_t vk);
