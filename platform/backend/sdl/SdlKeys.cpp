// Key tables: SDL keycodes and scancodes to virtual-key codes.
#include "platform/backend/sdl/SdlKeys.h"

#include <SDL.h>

#include <iterator>

#include "platform/windows/Messages.h"

namespace {

// Turns an SDL key into a virtual-key code and folds the two sides of Shift, Ctrl and Alt into one
// key. VirtualKeyFromSdl tries the keycode first, by letter and digit ranges and then by two
// tables, and falls back to the scancode; 0 means that no code was found.
// TSdlKeyTranslator::Translate passes its events through it, drops those that yield 0 and keeps
// the modifier sides still held in FSidesDown, so it must see presses and releases in the order
// they happened.
struct TKeyPair {
    int32_t Sdl;
    uint16_t Vk;
};

// Keys that are the same on every layout; printable keys come first by keycode below.
constexpr TKeyPair KeycodeTable[] = {
    {SDLK_RETURN, VK_RETURN}, {SDLK_ESCAPE, VK_ESCAPE}, {SDLK_BACKSPACE, VK_BACK},
    {SDLK_TAB, VK_TAB}, {SDLK_SPACE, VK_SPACE}, {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_F1, VK_F1}, {SDLK_F2, VK_F2}, {SDLK_F3, VK_F3}, {SDLK_F4, VK_F4},
    {SDLK_F5, VK_F5}, {SDLK_F6, VK_F6}, {SDLK_F7, VK_F7}, {SDLK_F8, VK_F8},
    {SDLK_F9, VK_F9}, {SDLK_F10, VK_F10}, {SDLK_F11, VK_F11}, {SDLK_F12, VK_F12},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT}, {SDLK_SCROLLLOCK, VK_SCROLL}, {SDLK_PAUSE, VK_PAUSE},
    {SDLK_INSERT, VK_INSERT}, {SDLK_HOME, VK_HOME}, {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_DELETE, VK_DELETE}, {SDLK_END, VK_END}, {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_RIGHT, VK_RIGHT}, {SDLK_LEFT, VK_LEFT}, {SDLK_DOWN, VK_DOWN}, {SDLK_UP, VK_UP},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK}, {SDLK_KP_DIVIDE, VK_DIVIDE},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY}, {SDLK_KP_MINUS, VK_SUBTRACT}, {SDLK_KP_PLUS, VK_ADD},
    {SDLK_KP_ENTER, VK_RETURN}, {SDLK_APPLICATION, VK_APPS}, {SDLK_MENU, VK_APPS},
    {SDLK_HELP, VK_HELP}, {SDLK_SELECT, VK_SELECT}, {SDLK_CLEAR, VK_CLEAR},
    {SDLK_CANCEL, VK_CANCEL}, {SDLK_LGUI, VK_LWIN}, {SDLK_RGUI, VK_RWIN},
    {SDLK_LSHIFT, VK_SHIFT}, {SDLK_RSHIFT, VK_SHIFT}, {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL}, {SDLK_LALT, VK_MENU}, {SDLK_RALT, VK_MENU},
    {SDLK_SEMICOLON, VK_OEM_1}, {SDLK_EQUALS, VK_OEM_PLUS}, {SDLK_PLUS, VK_OEM_PLUS},
    {SDLK_COMMA, VK_OEM_COMMA}, {SDLK_MINUS, VK_OEM_MINUS}, {SDLK_PERIOD, VK_OEM_PERIOD},
    {SDLK_SLASH, VK_OEM_2}, {SDLK_BACKQUOTE, VK_OEM_3}, {SDLK_LEFTBRACKET, VK_OEM_4},
    {SDLK_BACKSLASH, VK_OEM_5}, {SDLK_RIGHTBRACKET, VK_OEM_6}, {SDLK_QUOTE, VK_OEM_7},
};

// Keypad keys: the code with Num Lock on, and off.
struct TKeypadKey {
    int32_t Keycode;
    uint16_t NumLockOn;
    uint16_t NumLockOff;
};
// Only keys whose meaning depends on Num Lock belong here; the keypad's operators and Enter have
// one code and sit in KeycodeTable.
constexpr TKeypadKey KeypadTable[] = {
    {SDLK_KP_0, VK_NUMPAD0, VK_INSERT}, {SDLK_KP_1, VK_NUMPAD1, VK_END},
    {SDLK_KP_2, VK_NUMPAD2, VK_DOWN}, {SDLK_KP_3, VK_NUMPAD3, VK_NEXT},
    {SDLK_KP_4, VK_NUMPAD4, VK_LEFT}, {SDLK_KP_5, VK_NUMPAD5, VK_CLEAR},
    {SDLK_KP_6, VK_NUMPAD6, VK_RIGHT}, {SDLK_KP_7, VK_NUMPAD7, VK_HOME},
    {SDLK_KP_8, VK_NUMPAD8, VK_UP}, {SDLK_KP_9, VK_NUMPAD9, VK_PRIOR},
    {SDLK_KP_PERIOD, VK_DECIMAL, VK_DELETE},
};

// Physical positions of a US keyboard, for keycodes outside our table.
constexpr TKeyPair ScancodeTable[] = {
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1}, {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA}, {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD}, {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_GRAVE, VK_OEM_3}, {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5}, {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7}, {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_5},
};

// Linear search in which the first match wins. 0 stands for "not found", so no table may use it as
// a code.
uint16_t Lookup(const TKeyPair* begin, const TKeyPair* end, int32_t value) {
    for (const TKeyPair* p = begin; p != end; ++p)
        if (p->Sdl == value) return p->Vk;
    return 0;
}

// Bit of a physical modifier key in TSdlKeyTranslator::FSidesDown, with the other side's bit.
uint8_t ModifierSide(int32_t keycode) {
    switch (keycode) {
        // The two sides of a modifier take neighbouring bits, which the masks in BothSides rely
        // on.
        case SDLK_LSHIFT: return 0x01;
        case SDLK_RSHIFT: return 0x02;
        case SDLK_LCTRL: return 0x04;
        case SDLK_RCTRL: return 0x08;
        case SDLK_LALT: return 0x10;
        case SDLK_RALT: return 0x20;
        default: return 0;
    }
}

// Widens one side's bit to the pair it belongs to: 0x08 (right Ctrl) gives 0x0C. The argument must
// not be 0, which would come out as the Alt pair; Translate returns before that.
uint8_t BothSides(uint8_t side) {
    if (side & 0x03) return 0x03;
    if (side & 0x0C) return 0x0C;
    return 0x30;
}

}  // namespace

uint16_t VirtualKeyFromSdl(int32_t keycode, int32_t scancode, uint16_t modifiers) {
    // SDL's letter keycodes are the lower-case characters, in order, so SDLK_c gives 'A' + 2 =
    // 'C'.
    if (keycode >= SDLK_a && keycode <= SDLK_z) return uint16_t('A' + (keycode - SDLK_a));
    if (keycode >= SDLK_0 && keycode <= SDLK_9) return uint16_t('0' + (keycode - SDLK_0));
    for (const TKeypadKey& k : KeypadTable)
        if (k.Keycode == keycode) return (modifiers & KMOD_NUM) ? k.NumLockOn : k.NumLockOff;
    if (uint16_t vk = Lookup(std::begin(KeycodeTable), std::end(KeycodeTable), keycode)) return vk;

    // Reached only when the keycode matched nothing: a Cyrillic letter on the key where a US
    // keyboard has Q becomes 'Q'.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return uint16_t('A' + (scancode - SDL_SCANCODE_A));
    // SDL numbers the digit row 1..9, 0.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return uint16_t('1' + (scancode - SDL_SCANCODE_1));
    // The 0 key follows 9 in scancode order, so the formula above would turn it into ':'.
    if (scancode == SDL_SCANCODE_0) return '0';
    return Lookup(std::begin(ScancodeTable), std::end(ScancodeTable), scancode);
}

std::optional<TSdlKeyEvent> TSdlKeyTranslator::Translate(int32_t keycode, int32_t scancode,
                                                      uint16_t modifiers, bool down, bool repeat) {
    uint16_t vk = VirtualKeyFromSdl(keycode, scancode, modifiers);
    // An unknown key leaves before FSidesDown is touched.
    if (vk == 0) return std::nullopt;
    uint8_t side = ModifierSide(keycode);
    // A release is never marked as a repeat, whatever the caller passed.
    if (side == 0) return TSdlKeyEvent{vk, down, repeat && down};

    // With left Shift held (0x01) and an event for right Shift (0x02), this is 0x01 & 0x03 & ~0x02
    // = 0x01, so true. The event's own bit is masked out, so the result holds for presses and
    // releases alike.
    bool otherSideDown = (FSidesDown & BothSides(side) & ~side) != 0;
    if (down) {
        // Has to be read before the bit is set, or every modifier press would look like a repeat.
        bool wasDown = (FSidesDown & side) != 0;
        FSidesDown |= side;
        // The second side going down is a repeat of the key that is already down.
        return TSdlKeyEvent{vk, true, repeat || wasDown || otherSideDown};
    }
    // The bit is cleared even if nothing is delivered; otherwise the other side's release would
    // still find this one held and the key would never go up.
    FSidesDown &= uint8_t(~side);
    // From 0x03, releasing left Shift leaves 0x02 and delivers nothing; releasing right Shift then
    // leaves 0 and delivers the key up.
    if (otherSideDown) return std::nullopt;
    return TSdlKeyEvent{vk, false, false};
}
