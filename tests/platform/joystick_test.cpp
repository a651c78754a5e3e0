// The joystick's buttons and axes become key presses and releases.

#include <gtest/gtest.h>

#include <vector>

#include "platform/window/joystick.h"

namespace {

using plat::AxisZone;
using plat::JoystickAxisRange;
using plat::JoystickReading;
using plat::Message;

// The parts of a message that the tests compare: its id, then wParam as the key and lParam as the
// data.
struct Key {
    uint32_t id;
    int key;
    intptr_t data;
};

std::vector<Key> Keys(const std::vector<Message>& messages) {
    std::vector<Key> out;
    for (const Message& m : messages) out.push_back({m.id, static_cast<int>(m.wParam), m.lParam});
    return out;
}

// EXPECT_EQ on two vectors compares element by element and needs this operator.
bool operator==(const Key& a, const Key& b) { return a.id == b.id && a.key == b.key && a.data == b.data; }

// 65535 / 2 in whole numbers.
constexpr int kCentre = 32767;  // of 0..65535
constexpr uint32_t kDown = plat::kMsgKeyDown;
constexpr uint32_t kUp = plat::kMsgKeyUp;

// Each row gives two successive readings (x, y, button bits) and the exact messages, in order,
// that the change must give. An unchanged zone gives none.
TEST(Joystick, ChangesBecomeKeyMessages) {
    const JoystickAxisRange range{0, 65535};
    struct Case {
        const char* what;
        JoystickReading before;
        JoystickReading now;
        std::vector<Key> want;
    };
    // Mask 0x9 has bits 0 and 3 set, so buttons 1 and 4 give keys 10 and 15. Messages come for
    // buttons first, then x, then y, and on one axis the old direction is released before the new
    // one is pressed. A button's release carries data 15 like its press, but an axis release
    // carries 0.
    const Case cases[] = {
        {"at rest", {kCentre, kCentre, 0}, {kCentre, kCentre, 0}, {}},
        {"full left", {kCentre, kCentre, 0}, {0, kCentre, 0}, {{kDown, 59, 15}}},
        {"released from the left", {0, kCentre, 0}, {kCentre, kCentre, 0}, {{kUp, 59, 0}}},
        {"full right", {kCentre, kCentre, 0}, {65535, kCentre, 0}, {{kDown, 58, 15}}},
        {"up and down", {kCentre, 0, 0}, {kCentre, 65535, 0}, {{kUp, 60, 0}, {kDown, 61, 15}}},
        {"left to right at once", {0, kCentre, 0}, {65535, kCentre, 0}, {{kUp, 59, 0}, {kDown, 58, 15}}},
        {"one step below the centre", {kCentre, kCentre, 0}, {kCentre - 1, kCentre - 1, 0}, {}},
        {"jitter inside the dead zone", {kCentre - 3000, kCentre + 3000, 0}, {kCentre + 4000, kCentre - 4000, 0}, {}},
        {"buttons 1 and 4 pressed", {kCentre, kCentre, 0}, {kCentre, kCentre, 0x9}, {{kDown, 10, 15}, {kDown, 15, 15}}},
        {"buttons 2 and 3 pressed, 1 released", {kCentre, kCentre, 0x1}, {kCentre, kCentre, 0x6},
         {{kUp, 10, 15}, {kDown, 11, 15}, {kDown, 14, 15}}},
        {"buttons beyond the fourth are not keys", {kCentre, kCentre, 0}, {kCentre, kCentre, 0x30}, {}},
        {"buttons before axes", {kCentre, kCentre, 0}, {0, 65535, 0x2}, {{kDown, 11, 15}, {kDown, 59, 15}, {kDown, 61, 15}}},
    };
    for (const Case& c : cases) {
        std::vector<Message> out;
        plat::JoystickMessages(c.before, c.now, range, range, out);
        EXPECT_EQ(Keys(out), c.want) << c.what;
    }
}

// Each axis has its own centre and dead zone, also for ranges that do not
// start at 0.
TEST(Joystick, ZonesFollowEachAxisRange) {
    // The centre is min plus half the span: -32768 + 65535 / 2 = -1. Halving the sum of the ends
    // would give 0 in C++, and the rows for 8191 and -8192 would then fail.
    const JoystickAxisRange signedRange{-32768, 32767};  // centre -1, dead zone 8191
    const JoystickAxisRange narrow{100, 300};  // centre 200, dead zone 25
    struct Case {
        JoystickAxisRange range;
        int value;
        AxisZone want;
    };
    // The dead zone includes its edges: -1 + 8191 = 8190 is still neutral and 8191 is positive;
    // 200 - 25 = 175 is neutral and 174 is negative.
    const Case cases[] = {
        {signedRange, -32768, AxisZone::Negative}, {signedRange, 0, AxisZone::Neutral},
        {signedRange, -1, AxisZone::Neutral},      {signedRange, 32767, AxisZone::Positive},
        {signedRange, 8190, AxisZone::Neutral},    {signedRange, 8191, AxisZone::Positive},
        {signedRange, -8192, AxisZone::Neutral},   {signedRange, -8193, AxisZone::Negative},
        {narrow, 174, AxisZone::Negative},         {narrow, 175, AxisZone::Neutral},
        {narrow, 225, AxisZone::Neutral},          {narrow, 226, AxisZone::Positive},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::JoystickAxisZone(c.value, c.range), c.want) << c.range.min << ".." << c.range.max << " at " << c.value;

    // The x axis is read with its range and the y axis with its own.
    std::vector<Message> out;
    // With its own range y goes from neutral at 200 to negative at 100, which presses key 60. With
    // the x range both values would be neutral and no message would come.
    plat::JoystickMessages({0, 200, 0}, {0, 100, 0}, signedRange, narrow, out);
    EXPECT_EQ(Keys(out), (std::vector<Key>{{kDown, 60, 15}}));
}

}  // namespace
