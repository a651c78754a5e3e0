#include "platform/window/keymap.h"

#include <SDL.h>

#include "platform/window/messages.h"

namespace plat {
namespace {

struct KeyEntry {
    SDL_Scancode sdl;
    int vk;
    int scan;
    bool extended;
};

// Keys by position: virtual-key code, set-1 scan code, E when extended
// (all values hex). Letters, digits and punctuation may then take the
// layout's character instead (TranslateKey).
//
//   key                  vk          scan                              ext
//   A..Z                 41..5A      by row: Q..P 10..19, A..L 1E..26, Z..M 2C..32
//   1..9, 0              31..39, 30  02..0A, 0B
//   Enter / keypad Enter 0D          1C                                - / E
//   Escape               1B          01
//   Backspace            08          0E
//   Tab                  09          0F
//   Space                20          39
//   - = [ ] \           BD BB DB DD DC   0C 0D 1A 1B 2B
//   ; ' ` , . /          BA DE C0 BC BE BF  27 28 29 33 34 35
//   extra ISO key        E2          56
//   Caps Lock            14          3A
//   F1..F10              70..79      3B..44
//   F11, F12             7A, 7B      57, 58
//   F13..F23, F24        7C..86, 87  64..6E, 76
//   Print Screen         2C          37                                E
//   Scroll Lock          91          46
//   Pause                13          45
//   Num Lock             90          45                                E
//   Insert, Delete       2D, 2E      52, 53                            E
//   Home, End            24, 23      47, 4F                            E
//   Page Up, Page Down   21, 22      49, 51                            E
//   Left Up Right Down   25..28      4B 48 4D 50                       E
//   keypad / * - +       6F 6A 6D 6B 35 37 4A 4E                       E for /
//   left / right Shift   10          2A / 36
//   left / right Ctrl    11          1D                                - / E
//   left / right Alt     12          38                                - / E
//   left / right GUI     5B / 5C     5B / 5C                           E
//   Application          5D          5D                                E
//   mute, volume -/+     AD AE AF    20 2E 30                          E
//   next, prev, stop, play  B0 B1 B2 B3  19 10 24 22                   E
//   keypad digits, point: kKeypad below
constexpr KeyEntry kKeys[] = {
    {SDL_SCANCODE_A, 'A', 0x1E, false}, {SDL_SCANCODE_B, 'B', 0x30, false},
    {SDL_SCANCODE_C, 'C', 0x2E, false}, {SDL_SCANCODE_D, 'D', 0x20, false},
    {SDL_SCANCODE_E, 'E', 0x12, false}, {SDL_SCANCODE_F, 'F', 0x21, false},
    {SDL_SCANCODE_G, 'G', 0x22, false}, {SDL_SCANCODE_H, 'H', 0x23, false},
    {SDL_SCANCODE_I, 'I', 0x17, false}, {SDL_SCANCODE_J, 'J', 0x24, false},
    {SDL_SCANCODE_K, 'K', 0x25, false}, {SDL_SCANCODE_L, 'L', 0x26, false},
    {SDL_SCANCODE_M, 'M', 0x32, false}, {SDL_SCANCODE_N, 'N', 0x31, false},
    {SDL_SCANCODE_O, 'O', 0x18, false}, {SDL_SCANCODE_P, 'P', 0x19, false},
    {SDL_SCANCODE_Q, 'Q', 0x10, false}, {SDL_SCANCODE_R, 'R', 0x13, false},
    {SDL_SCANCODE_S, 'S', 0x1F, false}, {SDL_SCANCODE_T, 'T', 0x14, false},
    {SDL_SCANCODE_U, 'U', 0x16, false}, {SDL_SCANCODE_V, 'V', 0x2F, false},
    {SDL_SCANCODE_W, 'W', 0x11, false}, {SDL_SCANCODE_X, 'X', 0x2D, false},
    {SDL_SCANCODE_Y, 'Y', 0x15, false}, {SDL_SCANCODE_Z, 'Z', 0x2C, false},
    {SDL_SCANCODE_1, '1', 0x02, false}, {SDL_SCANCODE_2, '2', 0x03, false},
    {SDL_SCANCODE_3, '3', 0x04, false}, {SDL_SCANCODE_4, '4', 0x05, false},
    {SDL_SCANCODE_5, '5', 0x06, false}, {SDL_SCANCODE_6, '6', 0x07, false},
    {SDL_SCANCODE_7, '7', 0x08, false}, {SDL_SCANCODE_8, '8', 0x09, false},
    {SDL_SCANCODE_9, '9', 0x0A, false}, {SDL_SCANCODE_0, '0', 0x0B, false},
    {SDL_SCANCODE_RETURN, kVkReturn, 0x1C, false},
    {SDL_SCANCODE_ESCAPE, kVkEscape, 0x01, false},
    {SDL_SCANCODE_BACKSPACE, kVkBack, 0x0E, false},
    {SDL_SCANCODE_TAB, kVkTab, 0x0F, false},
    {SDL_SCANCODE_SPACE, kVkSpace, 0x39, false},
    {SDL_SCANCODE_MINUS, kVkOemMinus, 0x0C, false},
    {SDL_SCANCODE_EQUALS, kVkOemPlus, 0x0D, false},
    {SDL_SCANCODE_LEFTBRACKET, kVkOem4, 0x1A, false},
    {SDL_SCANCODE_RIGHTBRACKET, kVkOem6, 0x1B, false},
    {SDL_SCANCODE_BACKSLASH, kVkOem5, 0x2B, false},
    {SDL_SCANCODE_NONUSHASH, kVkOem5, 0x2B, false},
    {SDL_SCANCODE_SEMICOLON, kVkOem1, 0x27, false},
    {SDL_SCANCODE_APOSTROPHE, kVkOem7, 0x28, false},
    {SDL_SCANCODE_GRAVE, kVkOem3, 0x29, false},
    {SDL_SCANCODE_COMMA, kVkOemComma, 0x33, false},
    {SDL_SCANCODE_PERIOD, kVkOemPeriod, 0x34, false},
    {SDL_SCANCODE_SLASH, kVkOem2, 0x35, false},
    {SDL_SCANCODE_NONUSBACKSLASH, kVkOem102, 0x56, false},
    {SDL_SCANCODE_CAPSLOCK, kVkCapital, 0x3A, false},
    {SDL_SCANCODE_F1, kVkF1 + 0, 0x3B, false}, {SDL_SCANCODE_F2, kVkF1 + 1, 0x3C, false},
    {SDL_SCANCODE_F3, kVkF1 + 2, 0x3D, false}, {SDL_SCANCODE_F4, kVkF1 + 3, 0x3E, false},
    {SDL_SCANCODE_F5, kVkF1 + 4, 0x3F, false}, {SDL_SCANCODE_F6, kVkF1 + 5, 0x40, false},
    {SDL_SCANCODE_F7, kVkF1 + 6, 0x41, false}, {SDL_SCANCODE_F8, kVkF1 + 7, 0x42, false},
    {SDL_SCANCODE_F9, kVkF1 + 8, 0x43, false}, {SDL_SCANCODE_F10, kVkF1 + 9, 0x44, false},
    {SDL_SCANCODE_F11, kVkF1 + 10, 0x57, false}, {SDL_SCANCODE_F12, kVkF1 + 11, 0x58, false},
    {SDL_SCANCODE_F13, kVkF1 + 12, 0x64, false}, {SDL_SCANCODE_F14, kVkF1 + 13, 0x65, false},
    {SDL_SCANCODE_F15, kVkF1 + 14, 0x66, false}, {SDL_SCANCODE_F16, kVkF1 + 15, 0x67, false},
    {SDL_SCANCODE_F17, kVkF1 + 16, 0x68, false}, {SDL_SCANCODE_F18, kVkF1 + 17, 0x69, false},
    {SDL_SCANCODE_F19, kVkF1 + 18, 0x6A, false}, {SDL_SCANCODE_F20, kVkF1 + 19, 0x6B, false},
    {SDL_SCANCODE_F21, kVkF1 + 20, 0x6C, false}, {SDL_SCANCODE_F22, kVkF1 + 21, 0x6D, false},
    {SDL_SCANCODE_F23, kVkF1 + 22, 0x6E, false}, {SDL_SCANCODE_F24, kVkF1 + 23, 0x76, false},
    {SDL_SCANCODE_PRINTSCREEN, kVkSnapshot, 0x37, true},
    {SDL_SCANCODE_SCROLLLOCK, kVkScroll, 0x46, false},
    {SDL_SCANCODE_PAUSE, kVkPause, 0x45, false},
    {SDL_SCANCODE_INSERT, kVkInsert, 0x52, true},
    {SDL_SCANCODE_HOME, kVkHome, 0x47, true},
    {SDL_SCANCODE_PAGEUP, kVkPrior, 0x49, true},
    {SDL_SCANCODE_DELETE, kVkDelete, 0x53, true},
    {SDL_SCANCODE_END, kVkEnd, 0x4F, true},
    {SDL_SCANCODE_PAGEDOWN, kVkNext, 0x51, true},
    {SDL_SCANCODE_RIGHT, kVkRight, 0x4D, true},
    {SDL_SCANCODE_LEFT, kVkLeft, 0x4B, true},
    {SDL_SCANCODE_DOWN, kVkDown, 0x50, true},
    {SDL_SCANCODE_UP, kVkUp, 0x48, true},
    {SDL_SCANCODE_NUMLOCKCLEAR, kVkNumLock, 0x45, true},
    {SDL_SCANCODE_KP_DIVIDE, kVkDivide, 0x35, true},
    {SDL_SCANCODE_KP_MULTIPLY, kVkMultiply, 0x37, false},
    {SDL_SCANCODE_KP_MINUS, kVkSubtract, 0x4A, false},
    {SDL_SCANCODE_KP_PLUS, kVkAdd, 0x4E, false},
    {SDL_SCANCODE_KP_ENTER, kVkReturn, 0x1C, true},
    {SDL_SCANCODE_APPLICATION, kVkApps, 0x5D, true},
    {SDL_SCANCODE_LCTRL, kVkControl, 0x1D, false},
    {SDL_SCANCODE_LSHIFT, kVkShift, 0x2A, false},
    {SDL_SCANCODE_LALT, kVkMenu, 0x38, false},
    {SDL_SCANCODE_LGUI, kVkLWin, 0x5B, true},
    {SDL_SCANCODE_RCTRL, kVkControl, 0x1D, true},
    {SDL_SCANCODE_RSHIFT, kVkShift, 0x36, false},
    {SDL_SCANCODE_RALT, kVkMenu, 0x38, true},
    {SDL_SCANCODE_RGUI, kVkRWin, 0x5C, true},
    {SDL_SCANCODE_MUTE, kVkVolumeMute, 0x20, true},
    {SDL_SCANCODE_AUDIOMUTE, kVkVolumeMute, 0x20, true},
    {SDL_SCANCODE_VOLUMEDOWN, kVkVolumeDown, 0x2E, true},
    {SDL_SCANCODE_VOLUMEUP, kVkVolumeUp, 0x30, true},
    {SDL_SCANCODE_AUDIONEXT, kVkMediaNext, 0x19, true},
    {SDL_SCANCODE_AUDIOPREV, kVkMediaPrev, 0x10, true},
    {SDL_SCANCODE_AUDIOSTOP, kVkMediaStop, 0x24, true},
    {SDL_SCANCODE_AUDIOPLAY, kVkMediaPlayPause, 0x22, true},
};

// The keypad: with Num Lock on its digits and point, with it off the
// navigation keys printed on them (without the extended flag, as the
// navigation block's own keys have it).
struct KeypadEntry {
    SDL_Scancode sdl;
    int vkNumLock;
    int vkNavigation;
    int scan;
};

constexpr KeypadEntry kKeypad[] = {
    {SDL_SCANCODE_KP_0, kVkNumpad0 + 0, kVkInsert, 0x52}, {SDL_SCANCODE_KP_1, kVkNumpad0 + 1, kVkEnd, 0x4F},
    {SDL_SCANCODE_KP_2, kVkNumpad0 + 2, kVkDown, 0x50},   {SDL_SCANCODE_KP_3, kVkNumpad0 + 3, kVkNext, 0x51},
    {SDL_SCANCODE_KP_4, kVkNumpad0 + 4, kVkLeft, 0x4B},   {SDL_SCANCODE_KP_5, kVkNumpad0 + 5, kVkClear, 0x4C},
    {SDL_SCANCODE_KP_6, kVkNumpad0 + 6, kVkRight, 0x4D},  {SDL_SCANCODE_KP_7, kVkNumpad0 + 7, kVkHome, 0x47},
    {SDL_SCANCODE_KP_8, kVkNumpad0 + 8, kVkUp, 0x48},     {SDL_SCANCODE_KP_9, kVkNumpad0 + 9, kVkPrior, 0x49},
    {SDL_SCANCODE_KP_PERIOD, kVkDecimal, kVkDelete, 0x53},
};

// ASCII characters of the layout that choose the key's code.
int VkForCharacter(int32_t c) {
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if (c >= '0' && c <= '9') return c;
    switch (c) {
        case ';': return kVkOem1;
        case '=': return kVkOemPlus;
        case ',': return kVkOemComma;
        case '-': return kVkOemMinus;
        case '.': return kVkOemPeriod;
        case '/': return kVkOem2;
        case '`': return kVkOem3;
        case '[': return kVkOem4;
        case '\\': return kVkOem5;
        case ']': return kVkOem6;
        case '\'': return kVkOem7;
        default: return 0;
    }
}

}  // namespace

KeyCode TranslateKey(int32_t sdlKey, int sdlScancode, uint16_t sdlMod) {
    KeyCode key;
    for (const KeypadEntry& k : kKeypad) {
        if (k.sdl == sdlScancode) {
            key.vk = (sdlMod & KMOD_NUM) ? k.vkNumLock : k.vkNavigation;
            key.scan = k.scan;
            return key;
        }
    }
    for (const KeyEntry& k : kKeys) {
        if (k.sdl == sdlScancode) {
            key.vk = k.vk;
            key.scan = k.scan;
            key.extended = k.extended;
            break;
        }
    }
    // Keys that type a character take the layout's character when it is
    // ASCII (so AZERTY's A key is 'A'); others keep their position's code.
    bool layoutKey = (sdlScancode >= SDL_SCANCODE_A && sdlScancode <= SDL_SCANCODE_0) ||
                     (sdlScancode >= SDL_SCANCODE_MINUS && sdlScancode <= SDL_SCANCODE_SLASH) ||
                     sdlScancode == SDL_SCANCODE_NONUSBACKSLASH || key.vk == 0;
    int byChar = VkForCharacter(sdlKey);
    if (layoutKey && byChar != 0) key.vk = byChar;
    return key;
}

uint32_t MakeKeyData(const KeyCode& key, bool altDown, bool repeat, bool release) {
    uint32_t data = 1u | (static_cast<uint32_t>(key.scan & 0xFF) << 16);
    if (key.extended) data |= kKeyExtended;
    if (altDown) data |= kKeyAltDown;
    if (repeat || release) data |= kKeyWasDown;
    if (release) data |= kKeyReleased;
    return data;
}

int ControlCharacter(int vk, bool ctrl, bool alt) {
    if (ctrl && alt) return 0;
    if (ctrl) {
        if (vk >= 'A' && vk <= 'Z') return vk - 'A' + 1;
        switch (vk) {
            case kVkReturn: return 10;
            case kVkBack: return 127;
            case kVkOem4: return 27;
            case kVkOem5: return 28;
            case kVkOem6: return 29;
            default: return 0;
        }
    }
    switch (vk) {
        case kVkBack: return 8;
        case kVkTab: return 9;
        case kVkReturn: return 13;
        case kVkEscape: return 27;
        default: return 0;
    }
}

}  // namespace plat
