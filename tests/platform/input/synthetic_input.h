#pragma once
// Real input for tests above the platform layer: events pushed into the
// window system's queue for one window, a virtual joystick, and the
// screen-saver state, so those tests drive the same path as a player
// without seeing SDL. Codes are SDL's values as plain integers, as the
// platform's key translation takes them (platform/window/keymap.h).

#include <cstdint>
#include <string>

namespace plat {
class Window;
}

namespace synth {

// Key codes, scan codes and modifiers of the keys the tests press.
constexpr int kKeyA = 'a';
constexpr int kKeyB = 'b';
constexpr int kKey1 = '1';
constexpr int kKey2 = '2';
constexpr int kKeyReturn = '\r';
constexpr int kKeyEscape = 0x1b;
constexpr int kKeyF4 = 0x4000003d;
constexpr int kKeyLeftShift = 0x400000e1;
constexpr int kKeyLeftAlt = 0x400000e2;
constexpr int kScanA = 4;
constexpr int kScanB = 5;
constexpr int kScan1 = 30;
constexpr int kScan2 = 31;
constexpr int kScanReturn = 40;
constexpr int kScanEscape = 41;
constexpr int kScanF4 = 61;
constexpr int kScanLeftShift = 225;
constexpr int kScanLeftAlt = 226;
constexpr int kModLeftShift = 0x0001;
constexpr int kModLeftAlt = 0x0100;

constexpr int kButtonLeft = 1;
constexpr int kButtonMiddle = 2;
constexpr int kButtonRight = 3;
// Held buttons, as a motion carries them.
constexpr unsigned kLeftMask = 1;
constexpr unsigned kMiddleMask = 2;
constexpr unsigned kRightMask = 4;

enum class WindowChange { kFocusLost, kFocusGained, kMinimized, kRestored, kMaximized, kEnter, kLeave };

class InputSender {
public:
    // The window that the following events are for.
    void Target(const plat::Window& window);

    void Key(bool down, int key, int scancode, int mod = 0, bool repeat = false);
    void Text(const char* utf8);
    void Button(bool down, int button, int x, int y, int clicks = 1);
    void Motion(int x, int y, unsigned buttons);
    void Wheel(int notches, int x, int y);
    void WindowEvent(WindowChange change);
    // A display was plugged in.
    void DisplayConnected();

private:
    uint32_t m_windowId = 0;
};

// True while the system's screen saver may start.
bool ScreenSaverEnabled();

// A game controller with axes and buttons that the test moves.
class VirtualJoystick {
public:
    VirtualJoystick() = default;
    ~VirtualJoystick();
    VirtualJoystick(const VirtualJoystick&) = delete;
    VirtualJoystick& operator=(const VirtualJoystick&) = delete;

    // Plugs it in (with joystick input taken while the window has no
    // focus, as an offscreen window never has it); false with the reason
    // in *error.
    bool Attach(int axes, int buttons, std::string* error);
    // Opens it as a test's own handle, needed to move it.
    bool Open(std::string* error);
    void SetAxis(int axis, int16_t value);
    void SetButton(int button, bool down);
    void Close();
    // Unplugs it and stops the joystick subsystem that Attach started.
    void Detach();

private:
    int m_index = -1;
    void* m_stick = nullptr;
    bool m_subsystem = false;
};

}  // namespace synth
