#pragma once
// The joystick: buttons 1 to 4 and the two axes of the first joystick,
// polled and turned into key messages, so that they reach the program as
// ordinary key presses.
//
//   button 1, 2, 3, 4      keys 10, 11, 14, 15   down and up with key data 15
//   x axis left / right    keys 59 / 58          down with key data 15, up with 0
//   y axis up / down       keys 60 / 61          the same
//
// An axis is pressed to a side once it leaves a dead zone around its centre;
// centre and dead zone come from each axis's own range.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/window/messages.h"

namespace plat {

constexpr int kJoyKeyButton1 = 10;
constexpr int kJoyKeyButton2 = 11;
constexpr int kJoyKeyButton3 = 14;
constexpr int kJoyKeyButton4 = 15;
constexpr int kJoyKeyXPositive = 58;
constexpr int kJoyKeyXNegative = 59;
constexpr int kJoyKeyYNegative = 60;
constexpr int kJoyKeyYPositive = 61;

struct JoystickAxisRange {
    int min = 0;
    int max = 65535;
    int Centre() const { return min + (max - min) / 2; }
    // A quarter of the way from the centre to either end.
    int DeadZone() const { return (max - min) / 8; }
};

enum class AxisZone { Negative, Neutral, Positive };

AxisZone JoystickAxisZone(int value, const JoystickAxisRange& range);

struct JoystickReading {
    int x = 0;
    int y = 0;
    uint32_t buttons = 0;  // bit 0 button 1 ... bit 3 button 4
};

// The key messages (kMsgKeyDown / kMsgKeyUp) for the change from `previous`
// to `current`, appended to `out`: buttons 1 to 4 first, then x, then y; an
// axis that crosses from one side to the other releases the side it left
// before pressing the side it entered.
void JoystickMessages(const JoystickReading& previous, const JoystickReading& current, const JoystickAxisRange& xRange,
                      const JoystickAxisRange& yRange, std::vector<Message>& out);

class Joystick {
public:
    // Opens the first joystick that answers; null when there is none.
    // Close it before the window goes (the window shuts SDL down).
    static std::unique_ptr<Joystick> OpenFirst();
    // Opens joystick number index (from 0); null when it does not answer.
    static std::unique_ptr<Joystick> Open(int index);
    ~Joystick();
    Joystick(const Joystick&) = delete;
    Joystick& operator=(const Joystick&) = delete;

    // Reads the device and appends the key messages of what changed since
    // the last poll (the first poll compares with a centred stick and no
    // buttons). The caller hands them to its window procedure at once, as
    // if sent.
    void Poll(std::vector<Message>& out);

private:
    explicit Joystick(void* device) : m_device(device) {}
    void* m_device;
    JoystickAxisRange m_range;  // SDL axes, moved to 0..65535
    JoystickReading m_previous;
};

}  // namespace plat
