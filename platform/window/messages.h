#pragma once
// Window messages. The window turns SDL events into these so that the
// engine's window procedure can be written as a function of classic desktop
// window messages: the ids have the values of the desktop messages of the
// same name, and wParam / lParam are packed the way that system packs them.
//
//   id                  wParam                         lParam
//   kMsgDestroy         0                              0        (DefaultHandling of kMsgClose)
//   kMsgMove            0                              packed client-area position on the screen
//   kMsgSize            kSize* kind                    packed client size (0 when minimised)
//   kMsgPaint           0                              0
//   kMsgClose           0                              0
//   kMsgQuit            exit code                      0        (PostQuitMessage)
//   kMsgActivateApp     1 now active, 0 inactive       0
//   kMsgDisplayChange   bits per pixel (32)            packed desktop size
//   kMsgNcHitTest       0                              packed screen position (pointer entered the client area)
//   kMsgNcMouseMove     kHitNowhere                    packed screen position (pointer left the client area)
//   kMsgKeyDown/Up      virtual-key code (kVk*)        key data (below)
//   kMsgSysKeyDown/Up   virtual-key code               key data; used while Alt is held without Ctrl, and for F10
//   kMsgChar            one UTF-16 unit                key data of the key that typed it (repeat count 1 for
//                                                      text that came without a key, e.g. from an input method)
//   kMsgSysChar         one UTF-16 unit                key data; characters typed with the left Alt and no Ctrl
//   kMsgMouseMove       kMk* bits                      packed client position (negative or past the edge
//                                                      only while the mouse is captured)
//   kMsg[LRM]Button*    kMk* bits after the change     packed client position
//   kMsgMouseWheel      high word signed delta (kWheelDelta a notch, positive away from the user),
//                       low word kMk* bits             packed screen position
//   kMsgMouseHWheel     the same, positive to the right
//   kMsgHttpComplete    as posted                      as posted
//
// Key data: bits 0-15 repeat count (always 1), 16-23 scan code (set 1),
// 24 extended key, 29 Alt held, 30 key was down before (repeats and key
// up), 31 key is being released. Like every 32-bit word that the desktop
// packs into lParam, it is stored zero-extended.
// A packed point has x in the low 16 bits and y in the high 16 bits, each
// a signed 16-bit value (PointX / PointY unpack them).

#include <cstdint>

namespace plat {

struct Message {
    uint32_t id = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

constexpr uint32_t kMsgNull = 0x0000;  // wakes a wait; never handed out
constexpr uint32_t kMsgDestroy = 0x0002;
constexpr uint32_t kMsgMove = 0x0003;
constexpr uint32_t kMsgSize = 0x0005;
constexpr uint32_t kMsgPaint = 0x000F;
constexpr uint32_t kMsgClose = 0x0010;
constexpr uint32_t kMsgQuit = 0x0012;
constexpr uint32_t kMsgActivateApp = 0x001C;
constexpr uint32_t kMsgDisplayChange = 0x007E;
constexpr uint32_t kMsgNcHitTest = 0x0084;
constexpr uint32_t kMsgNcMouseMove = 0x00A0;
constexpr uint32_t kMsgKeyDown = 0x0100;
constexpr uint32_t kMsgKeyUp = 0x0101;
constexpr uint32_t kMsgChar = 0x0102;
constexpr uint32_t kMsgSysKeyDown = 0x0104;
constexpr uint32_t kMsgSysKeyUp = 0x0105;
constexpr uint32_t kMsgSysChar = 0x0106;
constexpr uint32_t kMsgMouseMove = 0x0200;
constexpr uint32_t kMsgLButtonDown = 0x0201;
constexpr uint32_t kMsgLButtonUp = 0x0202;
constexpr uint32_t kMsgLButtonDblClk = 0x0203;
constexpr uint32_t kMsgRButtonDown = 0x0204;
constexpr uint32_t kMsgRButtonUp = 0x0205;
constexpr uint32_t kMsgRButtonDblClk = 0x0206;
constexpr uint32_t kMsgMButtonDown = 0x0207;
constexpr uint32_t kMsgMButtonUp = 0x0208;
constexpr uint32_t kMsgMButtonDblClk = 0x0209;
constexpr uint32_t kMsgMouseWheel = 0x020A;
constexpr uint32_t kMsgMouseHWheel = 0x020E;
// Application messages start here; the HTTP layer posts its completions as
// kMsgHttpComplete.
constexpr uint32_t kMsgApp = 0x8000;
constexpr uint32_t kMsgHttpComplete = 0x8200;

// kMsgSize kinds.
constexpr uintptr_t kSizeRestored = 0;
constexpr uintptr_t kSizeMinimized = 1;
constexpr uintptr_t kSizeMaximized = 2;
constexpr uintptr_t kSizeMaxShow = 3;
constexpr uintptr_t kSizeMaxHide = 4;

// Button and modifier bits of mouse messages.
constexpr uintptr_t kMkLButton = 0x0001;
constexpr uintptr_t kMkRButton = 0x0002;
constexpr uintptr_t kMkShift = 0x0004;
constexpr uintptr_t kMkControl = 0x0008;
constexpr uintptr_t kMkMButton = 0x0010;
constexpr uintptr_t kMkXButton1 = 0x0020;
constexpr uintptr_t kMkXButton2 = 0x0040;

constexpr int kWheelDelta = 120;
constexpr uintptr_t kHitNowhere = 0;

// Key data bits.
constexpr uint32_t kKeyExtended = 1u << 24;
constexpr uint32_t kKeyAltDown = 1u << 29;
constexpr uint32_t kKeyWasDown = 1u << 30;
constexpr uint32_t kKeyReleased = 1u << 31;

// Virtual-key codes that have no character of their own. Letters and digits
// are their upper-case ASCII codes ('A'..'Z', '0'..'9').
constexpr int kVkBack = 0x08;
constexpr int kVkTab = 0x09;
constexpr int kVkClear = 0x0C;
constexpr int kVkReturn = 0x0D;
constexpr int kVkShift = 0x10;
constexpr int kVkControl = 0x11;
constexpr int kVkMenu = 0x12;  // Alt
constexpr int kVkPause = 0x13;
constexpr int kVkCapital = 0x14;
constexpr int kVkEscape = 0x1B;
constexpr int kVkSpace = 0x20;
constexpr int kVkPrior = 0x21;  // Page Up
constexpr int kVkNext = 0x22;   // Page Down
constexpr int kVkEnd = 0x23;
constexpr int kVkHome = 0x24;
constexpr int kVkLeft = 0x25;
constexpr int kVkUp = 0x26;
constexpr int kVkRight = 0x27;
constexpr int kVkDown = 0x28;
constexpr int kVkSnapshot = 0x2C;  // Print Screen
constexpr int kVkInsert = 0x2D;
constexpr int kVkDelete = 0x2E;
constexpr int kVkLWin = 0x5B;
constexpr int kVkRWin = 0x5C;
constexpr int kVkApps = 0x5D;
constexpr int kVkNumpad0 = 0x60;  // .. kVkNumpad0 + 9
constexpr int kVkMultiply = 0x6A;
constexpr int kVkAdd = 0x6B;
constexpr int kVkSubtract = 0x6D;
constexpr int kVkDecimal = 0x6E;
constexpr int kVkDivide = 0x6F;
constexpr int kVkF1 = 0x70;  // .. kVkF1 + 23 for F24
constexpr int kVkF4 = 0x73;
constexpr int kVkF10 = 0x79;
constexpr int kVkNumLock = 0x90;
constexpr int kVkScroll = 0x91;
constexpr int kVkVolumeMute = 0xAD;
constexpr int kVkVolumeDown = 0xAE;
constexpr int kVkVolumeUp = 0xAF;
constexpr int kVkMediaNext = 0xB0;
constexpr int kVkMediaPrev = 0xB1;
constexpr int kVkMediaStop = 0xB2;
constexpr int kVkMediaPlayPause = 0xB3;
constexpr int kVkOem1 = 0xBA;  // ;
constexpr int kVkOemPlus = 0xBB;
constexpr int kVkOemComma = 0xBC;
constexpr int kVkOemMinus = 0xBD;
constexpr int kVkOemPeriod = 0xBE;
constexpr int kVkOem2 = 0xBF;  // /
constexpr int kVkOem3 = 0xC0;  // `
constexpr int kVkOem4 = 0xDB;  // [
constexpr int kVkOem5 = 0xDC;  // backslash
constexpr int kVkOem6 = 0xDD;  // ]
constexpr int kVkOem7 = 0xDE;  // '
constexpr int kVkOem102 = 0xE2;  // the extra key beside the left Shift

// Packs x and y, each cut to a signed 16-bit value, into a zero-extended
// 32-bit word.
constexpr intptr_t PackPoint(int x, int y) {
    return static_cast<intptr_t>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                                 static_cast<uint16_t>(x));
}
constexpr int PointX(intptr_t packed) { return static_cast<int16_t>(static_cast<uint16_t>(packed & 0xFFFF)); }
constexpr int PointY(intptr_t packed) {
    return static_cast<int16_t>(static_cast<uint16_t>((packed >> 16) & 0xFFFF));
}
// The signed wheel delta of a wheel message's wParam.
constexpr int WheelDelta(uintptr_t wParam) { return static_cast<int16_t>(static_cast<uint16_t>(wParam >> 16)); }
constexpr int KeyScanCode(intptr_t keyData) { return static_cast<int>((keyData >> 16) & 0xFF); }
constexpr int KeyRepeatCount(intptr_t keyData) { return static_cast<int>(keyData & 0xFFFF); }

// Puts a message at the end of the window's queue. Safe from any thread (the
// HTTP layer posts its completions from its own), but threads that post must
// stop before the window is destroyed. False when no window is running to
// take it.
bool PostMessage(uint32_t id, uintptr_t wParam, intptr_t lParam);
// Asks for kMsgQuit with the exit code: the window hands it out once no
// other message is waiting, also those posted or made after this call (as
// the desktop does), so the main loop reads everything before it ends.
bool PostQuitMessage(int exitCode);
// For the window: whether a quit is asked for, and taking it.
bool QuitPosted();
bool TakePostedQuit(Message* out);

}  // namespace plat
