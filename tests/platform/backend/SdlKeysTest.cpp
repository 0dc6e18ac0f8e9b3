/*
 * Checks how SDL key events become Windows virtual-key codes, at two levels. The table test feeds
 * VirtualKeyFromSdl one keycode, scancode and modifier set at a time and compares the code it
 * returns, so its rows do not depend on each other. The second test drives one TSdlKeyTranslator,
 * which remembers held keys between calls and gives back an optional event, so each expectation
 * there rests on the presses and releases before it. Rows can be added to the table in any place;
 * steps of the second test cannot be moved freely.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/backend/sdl/SdlKeys.h"
#include "platform/windows/Messages.h"

namespace {

// One row of the table. Keycode is what the key types under the current layout, Scancode is its
// place on the keyboard, and a Vk of 0 means that no virtual key fits.
struct TKeyCase {
    const char* What;
    int32_t Keycode;
    int32_t Scancode;
    uint16_t Modifiers;
    uint16_t Vk;
};

// Letters come back in upper case whatever the modifiers: SDLK_a is 97 and the code is 'A', 65, so
// a keycode cannot simply be handed through.
TEST(SdlKeys, MapsKeycodesScancodesAndKeypad) {
    // The keypad digits and point depend on KMOD_NUM: keypad 7 is VK_NUMPAD7 with it and VK_HOME
    // without it. Both Enter keys share VK_RETURN, and both Shift keys share VK_SHIFT, so the code
    // alone does not tell which physical key was used.
    const TKeyCase cases[] = {
        {"letter by keycode", SDLK_a, SDL_SCANCODE_A, 0, 'A'},
        {"last letter", SDLK_z, SDL_SCANCODE_Z, 0, 'Z'},
        // A layout that swaps Y and Z: the code follows what the key types.
        {"layout decides", SDLK_z, SDL_SCANCODE_Y, 0, 'Z'},
        {"shifted letter keeps its code", SDLK_q, SDL_SCANCODE_Q, KMOD_LSHIFT, 'Q'},
        {"digit", SDLK_0, SDL_SCANCODE_0, 0, '0'},
        {"digit 9", SDLK_9, SDL_SCANCODE_9, 0, '9'},
        // A Cyrillic layout gives a keycode outside ASCII: the key's position names it.
        {"non-Latin letter by position", 0x0444, SDL_SCANCODE_A, 0, 'A'},
        {"non-Latin digit row by position", 0x00E9, SDL_SCANCODE_2, 0, '2'},
        {"non-Latin zero by position", 0x00E0, SDL_SCANCODE_0, 0, '0'},
        {"non-Latin punctuation by position", 0x00F6, SDL_SCANCODE_SEMICOLON, 0, VK_OEM_1},
        {"enter", SDLK_RETURN, SDL_SCANCODE_RETURN, 0, VK_RETURN},
        {"keypad enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0, VK_RETURN},
        {"backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, VK_BACK},
        {"escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, VK_ESCAPE},
        {"tab", SDLK_TAB, SDL_SCANCODE_TAB, 0, VK_TAB},
        {"space", SDLK_SPACE, SDL_SCANCODE_SPACE, 0, VK_SPACE},
        {"page up", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 0, VK_PRIOR},
        {"page down", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 0, VK_NEXT},
        {"home", SDLK_HOME, SDL_SCANCODE_HOME, 0, VK_HOME},
        {"end", SDLK_END, SDL_SCANCODE_END, 0, VK_END},
        {"insert", SDLK_INSERT, SDL_SCANCODE_INSERT, 0, VK_INSERT},
        {"delete", SDLK_DELETE, SDL_SCANCODE_DELETE, 0, VK_DELETE},
        {"left", SDLK_LEFT, SDL_SCANCODE_LEFT, 0, VK_LEFT},
        {"up", SDLK_UP, SDL_SCANCODE_UP, 0, VK_UP},
        {"right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0, VK_RIGHT},
        {"down", SDLK_DOWN, SDL_SCANCODE_DOWN, 0, VK_DOWN},
        {"F1", SDLK_F1, SDL_SCANCODE_F1, 0, VK_F1},
        {"F10", SDLK_F10, SDL_SCANCODE_F10, 0, VK_F10},
        {"F12", SDLK_F12, SDL_SCANCODE_F12, 0, VK_F12},
        {"left shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 0, VK_SHIFT},
        {"right shift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 0, VK_SHIFT},
        {"right ctrl", SDLK_RCTRL, SDL_SCANCODE_RCTRL, 0, VK_CONTROL},
        {"left alt", SDLK_LALT, SDL_SCANCODE_LALT, 0, VK_MENU},
        {"semicolon", SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 0, VK_OEM_1},
        {"equals", SDLK_EQUALS, SDL_SCANCODE_EQUALS, 0, VK_OEM_PLUS},
        {"minus", SDLK_MINUS, SDL_SCANCODE_MINUS, 0, VK_OEM_MINUS},
        {"comma", SDLK_COMMA, SDL_SCANCODE_COMMA, 0, VK_OEM_COMMA},
        {"period", SDLK_PERIOD, SDL_SCANCODE_PERIOD, 0, VK_OEM_PERIOD},
        {"slash", SDLK_SLASH, SDL_SCANCODE_SLASH, 0, VK_OEM_2},
        {"back quote", SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, 0, VK_OEM_3},
        {"left bracket", SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, 0, VK_OEM_4},
        {"backslash", SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, 0, VK_OEM_5},
        {"right bracket", SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, 0, VK_OEM_6},
        {"quote", SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 0, VK_OEM_7},
        {"keypad 7, num lock on", SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NUM, VK_NUMPAD7},
        {"keypad 7, num lock off", SDLK_KP_7, SDL_SCANCODE_KP_7, 0, VK_HOME},
        {"keypad 0, num lock off", SDLK_KP_0, SDL_SCANCODE_KP_0, 0, VK_INSERT},
        {"keypad 3, num lock off", SDLK_KP_3, SDL_SCANCODE_KP_3, 0, VK_NEXT},
        {"keypad 5, num lock off", SDLK_KP_5, SDL_SCANCODE_KP_5, 0, VK_CLEAR},
        {"keypad point, num lock on", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NUM, VK_DECIMAL},
        {"keypad point, num lock off", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 0, VK_DELETE},
        {"keypad plus", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 0, VK_ADD},
        {"keypad minus", SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, 0, VK_SUBTRACT},
        {"keypad multiply", SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, 0, VK_MULTIPLY},
        {"keypad divide", SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, 0, VK_DIVIDE},
        {"context menu key", SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, 0, VK_APPS},
        {"print screen", SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, 0, VK_SNAPSHOT},
        {"caps lock", SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, 0, VK_CAPITAL},
        {"a key we have no code for", SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, 0, 0},
    };
    // EXPECT_EQ lets the loop go on after a failing row, and What names that row in the output.
    for (const TKeyCase& c : cases)
        EXPECT_EQ(VirtualKeyFromSdl(c.Keycode, c.Scancode, c.Modifiers), c.Vk) << c.What;
}

// The translator has to merge two physical keys with one code into a single press and a single
// release.
TEST(SdlKeys, BothSidesOfAModifierAreOneKey) {
    // Used by all the steps below, so what one step leaves held is the starting point of the next.
    TSdlKeyTranslator keys;
    using E = std::optional<TSdlKeyEvent>;
    // The modifiers are passed as 0 throughout, so what is held can only come from the
    // translator's memory of earlier calls. The repeat argument is the flag SDL would deliver with
    // the event.
    auto key = [&](int32_t sym, SDL_Scancode sc, bool down, bool repeat = false) {
        return keys.Translate(sym, sc, 0, down, repeat);
    };
    // The event's values are the code, down, and repeat. Nothing is held yet, so this is a first
    // press.
    EXPECT_EQ(key(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, true), E(TSdlKeyEvent{VK_SHIFT, true, false}));
    // The second Shift adds nothing new: a repeat of the Shift already down.
    EXPECT_EQ(key(SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, true), E(TSdlKeyEvent{VK_SHIFT, true, true}));
    // Releasing one side keeps Shift down.
    EXPECT_EQ(key(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, false), std::nullopt);
    // The last side to go up ends the press: left down, right down, left up (no event), right up
    // (Shift up).
    EXPECT_EQ(key(SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, false), E(TSdlKeyEvent{VK_SHIFT, false, false}));

    // Shift and Ctrl are separate keys.
    EXPECT_EQ(key(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, true), E(TSdlKeyEvent{VK_SHIFT, true, false}));
    // Left Shift is still down here, yet Ctrl is a first press, since holding is tracked for each
    // virtual key.
    EXPECT_EQ(key(SDLK_RCTRL, SDL_SCANCODE_RCTRL, true), E(TSdlKeyEvent{VK_CONTROL, true, false}));
    EXPECT_EQ(key(SDLK_RCTRL, SDL_SCANCODE_RCTRL, false), E(TSdlKeyEvent{VK_CONTROL, false, false}));
    // Held key repeats stay repeats; ordinary keys pass through.
    EXPECT_EQ(key(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, true, true), E(TSdlKeyEvent{VK_SHIFT, true, true}));
    // No press of A came before this, and the incoming repeat flag is still kept as given.
    EXPECT_EQ(key(SDLK_a, SDL_SCANCODE_A, true, true), E(TSdlKeyEvent{'A', true, true}));
    EXPECT_EQ(key(SDLK_a, SDL_SCANCODE_A, false), E(TSdlKeyEvent{'A', false, false}));

    // After losing the focus nothing counts as held: the next Alt down is a first press.
    keys.Translate(SDLK_LALT, SDL_SCANCODE_LALT, 0, true, false);
    // Without this the right Alt below would count as a repeat of the left Alt, just as the second
    // Shift did above.
    keys.Reset();
    EXPECT_EQ(key(SDLK_RALT, SDL_SCANCODE_RALT, true), E(TSdlKeyEvent{VK_MENU, true, false}));
    // A key without a virtual code gives no event at all, not an event with code 0.
    EXPECT_EQ(key(SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, true), std::nullopt);
}

}  // namespace
