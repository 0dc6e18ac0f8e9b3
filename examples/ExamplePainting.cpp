/*
 * Draws one whole frame from a TExampleState and the client rectangle, keeping nothing between
 * calls. Background, swatches, text and the mouse square go down in that order, so the square
 * covers whatever it overlaps. FollowerRect gives the square's place both here and to the drawing
 * area's invalidation, so the two must agree or old squares stay on screen.
 */
#include "examples/ExamplePainting.h"

#include <cstdio>

#include "platform/core/Utf8.h"
#include "platform/windows/Messages.h"

TRect FollowerRect(const TExampleState& state) {
    // With FollowerSize 24, h is 12, so a mouse at (200, 150) gives (188, 138) to (212, 162).
    int32_t h = FollowerSize / 2;
    return TRect{state.Mouse.X - h, state.Mouse.Y - h, state.Mouse.X + h, state.Mouse.Y + h};
}

std::string KeyName(uint16_t vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return std::string(1, char(vk));
    switch (vk) {
        case 0: return "(none)";
        case VK_SHIFT: return "Shift";
        case VK_CONTROL: return "Ctrl";
        case VK_MENU: return "Alt";
        case VK_RETURN: return "Enter";
        case VK_ESCAPE: return "Esc";
        case VK_SPACE: return "Space";
        case VK_BACK: return "Backspace";
        case VK_TAB: return "Tab";
        case VK_LEFT: return "Left";
        case VK_RIGHT: return "Right";
        case VK_UP: return "Up";
        case VK_DOWN: return "Down";
        default: {
            char buf[16];
            std::snprintf(buf, sizeof buf, "VK 0x%02X", vk);
            return buf;
        }
    }
}

void PaintExample(TCanvas& canvas, const TRect& client, const TExampleState& state) {
    canvas.Brush().SetColor(ExampleBackground);
    canvas.FillRect(client);

    // A row of colour swatches.
    const TColor swatches[] = {clRed, clLime, clBlue, clNavy, RGB(128, 0, 128)};
    int32_t x = 16;
    for (TColor c : swatches) {
        canvas.Brush().SetColor(c);
        canvas.FillRect(TRect{x, 56, x + 48, 96});
        // Left edges run 16, 76, 136 and so on: 48 wide with a gap of 12.
        x += 60;
    }

    // The brush still holds the last swatch's colour at this point.
    canvas.Brush().SetColor(ExampleBackground);
    canvas.Font().SetColor(clBlack);
    canvas.TextOut(16, 12, "Move the mouse over this area and type.");
    std::string key = "Last key: " + KeyName(state.LastKey);
    // Control characters such as Enter (13), and the initial 0, add no "typed" part.
    if (state.LastChar >= ' ') {
        key += "   typed: '";
        Utf8Append(key, state.LastChar);
        key += "'";
    }
    canvas.TextOut(16, 32, key);
    if (state.HaveMouse) {
        char pos[48];
        std::snprintf(pos, sizeof pos, "Mouse: %d, %d", state.Mouse.X, state.Mouse.Y);
        canvas.TextOut(16, 108, pos);
        canvas.Brush().SetColor(FollowerColour);
        canvas.FillRect(FollowerRect(state));
    }
}
