#pragma once
// Keyboard translation inside the platform layer: SDL key codes and scan
// codes to virtual-key codes, key data and the control characters that a
// key press types. The values are SDL's, passed as plain integers.

#include <cstdint>

namespace plat {

struct KeyCode {
    int vk = 0;        // virtual-key code; 0 when the key has none
    int scan = 0;      // set-1 scan code
    bool extended = false;
};

// sdlKey: SDL_Keycode, sdlScancode: SDL_Scancode, sdlMod: SDL_Keymod.
// Letters, digits and punctuation follow the layout (the key code) where it
// gives an ASCII character; other keys, and letters of non-Latin layouts,
// are taken by their position (the scan code), so Ctrl+letter works on any
// layout. The keypad follows Num Lock.
KeyCode TranslateKey(int32_t sdlKey, int sdlScancode, uint16_t sdlMod);

// Key data for a key message: repeat count 1, scan code, extended flag,
// bit 29 while Alt is held, bits 30 and 31 for repeats and releases.
uint32_t MakeKeyData(const KeyCode& key, bool altDown, bool repeat, bool release);

// The character that a press of `vk` types when the key types no printable
// character: 8 Backspace, 9 Tab, 13 Enter, 27 Escape, Ctrl+letter 1..26,
// Ctrl+Enter 10, Ctrl+Backspace 127, Ctrl+[ \ ] 27 28 29. 0 for none
// (also for Ctrl together with Alt).
int ControlCharacter(int vk, bool ctrl, bool alt);

}  // namespace plat
