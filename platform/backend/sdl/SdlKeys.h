#pragma once
// Translation of SDL key events to virtual-key codes. SDL's keycode, scancode and modifier
// state are passed as plain integers so that this header needs no SDL header.
#include <cstdint>
#include <optional>

// The virtual-key code for an SDL key, or 0 for a key we have no code for. The keycode (what
// the keyboard layout puts on the key) decides first, so letters follow the layout; keys whose
// keycode we do not know (letters of non-Latin layouts) fall back to their scancode position.
// Keypad digits are navigation keys while Num Lock is off, as on a PC keyboard.
uint16_t VirtualKeyFromSdl(int32_t keycode, int32_t scancode, uint16_t modifiers);

struct TSdlKeyEvent {
    uint16_t Vk = 0;
    bool Down = false;
    bool Repeat = false;
    bool operator==(const TSdlKeyEvent&) const = default;
};

// Turns SDL key events into the key events of the window system. Left and right Shift, Ctrl
// and Alt are one key there: it goes down with the first side and up with the last one, so
// releasing one Shift while the other is still held does not drop Shift.
class TSdlKeyTranslator {
public:
    // nullopt: nothing to deliver (an unknown key, or one side of a modifier that stays down).
    std::optional<TSdlKeyEvent> Translate(int32_t keycode, int32_t scancode, uint16_t modifiers,
                                       bool down, bool repeat);
    // The native window lost the focus: every side counts as released.
    void Reset() { FSidesDown = 0; }

private:
    uint8_t FSidesDown = 0;  // bit per physical modifier key (left/right Shift, Ctrl, Alt)
};
