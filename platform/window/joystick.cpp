/*
 * Polls a game controller and reports it as key messages. Each Poll takes a reading of two axes
 * and four buttons, compares it with the previous one and appends a key-down or key-up for what
 * changed, so a held button or stick gives no repeats. The comparison works on plain readings and
 * needs no device. SDL's joystick subsystem is reference counted, and an open Joystick holds one
 * count until its destructor.
 */
#include "platform/window/joystick.h"

#include <SDL.h>

namespace plat {
namespace {

// Button messages carry this value for press and release alike; axis messages use it for presses,
// and their releases carry zero.
constexpr intptr_t kPressData = 15;
constexpr intptr_t kAxisReleaseData = 0;

void Push(std::vector<Message>& out, uint32_t id, int key, intptr_t data) {
    Message m;
    m.id = id;
    m.wParam = static_cast<uintptr_t>(key);
    m.lParam = data;
    out.push_back(m);
}

void AxisMessages(AxisZone before, AxisZone now, int negativeKey, int positiveKey, std::vector<Message>& out) {
    if (before == now) return;
    // Releases go out before presses, so a stick thrown from one side to the other between two
    // polls never has both keys down.
    if (before == AxisZone::Negative) Push(out, kMsgKeyUp, negativeKey, kAxisReleaseData);
    if (before == AxisZone::Positive) Push(out, kMsgKeyUp, positiveKey, kAxisReleaseData);
    if (now == AxisZone::Negative) Push(out, kMsgKeyDown, negativeKey, kPressData);
    if (now == AxisZone::Positive) Push(out, kMsgKeyDown, positiveKey, kPressData);
}

}  // namespace

AxisZone JoystickAxisZone(int value, const JoystickAxisRange& range) {
    const int offset = value - range.Centre();
    const int dead = range.DeadZone();
    // The edge of the dead zone is still neutral: with a dead zone of 1000, offsets from -1000 to
    // 1000 count as centred.
    if (offset < -dead) return AxisZone::Negative;
    if (offset > dead) return AxisZone::Positive;
    return AxisZone::Neutral;
}

void JoystickMessages(const JoystickReading& previous, const JoystickReading& current, const JoystickAxisRange& xRange,
                      const JoystickAxisRange& yRange, std::vector<Message>& out) {
    static const int kButtonKeys[4] = {kJoyKeyButton1, kJoyKeyButton2, kJoyKeyButton3, kJoyKeyButton4};
    for (int i = 0; i < 4; ++i) {
        const uint32_t bit = 1u << i;
        const bool was = (previous.buttons & bit) != 0;
        const bool is = (current.buttons & bit) != 0;
        if (is && !was) Push(out, kMsgKeyDown, kButtonKeys[i], kPressData);
        if (was && !is) Push(out, kMsgKeyUp, kButtonKeys[i], kPressData);
    }
    AxisMessages(JoystickAxisZone(previous.x, xRange), JoystickAxisZone(current.x, xRange), kJoyKeyXNegative,
                 kJoyKeyXPositive, out);
    AxisMessages(JoystickAxisZone(previous.y, yRange), JoystickAxisZone(current.y, yRange), kJoyKeyYNegative,
                 kJoyKeyYPositive, out);
}

std::unique_ptr<Joystick> Joystick::Open(int index) {
    if (index < 0 || SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return nullptr;
    // Polled, not evented: the state is read once a pass of the main loop.
    SDL_JoystickEventState(SDL_IGNORE);
    SDL_Joystick* device = index < SDL_NumJoysticks() ? SDL_JoystickOpen(index) : nullptr;
    if (!device) {
        // Gives back the count taken above, since no Joystick exists whose destructor would do it.
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        return nullptr;
    }
    std::unique_ptr<Joystick> joystick(new Joystick(device));
    // Must match the shift by 32768 in Poll, which maps SDL's -32768 to 0 and 32767 to 65535.
    joystick->m_range = JoystickAxisRange{0, 65535};
    // The first Poll compares with a centred stick, so one that is already pushed is reported as a
    // press.
    joystick->m_previous.x = joystick->m_range.Centre();
    joystick->m_previous.y = joystick->m_range.Centre();
    return joystick;
}

std::unique_ptr<Joystick> Joystick::OpenFirst() {
    // Its own count keeps the subsystem running while devices are listed and tried. It is returned
    // below, and a joystick that was opened stays usable through the count Open took.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return nullptr;
    std::unique_ptr<Joystick> joystick;
    for (int i = 0; !joystick && i < SDL_NumJoysticks(); ++i) joystick = Open(i);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    return joystick;
}

Joystick::~Joystick() {
    // The device must be closed first, as giving back the last count shuts the subsystem down.
    SDL_JoystickClose(static_cast<SDL_Joystick*>(m_device));
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

void Joystick::Poll(std::vector<Message>& out) {
    auto* device = static_cast<SDL_Joystick*>(m_device);
    // With joystick events switched off in Open, the state is refreshed by this explicit call;
    // without it the reads below could return old values.
    SDL_JoystickUpdate();
    JoystickReading now;
    // SDL's axes run from -32768 to 32767.
    now.x = SDL_JoystickGetAxis(device, 0) + 32768;
    now.y = SDL_JoystickGetAxis(device, 1) + 32768;
    // Buttons missing on the device stay unpressed, and those beyond the fourth are ignored.
    for (int i = 0; i < 4 && i < SDL_JoystickNumButtons(device); ++i)
        if (SDL_JoystickGetButton(device, i)) now.buttons |= 1u << i;
    JoystickMessages(m_previous, now, m_range, m_range, out);
    m_previous = now;
}

}  // namespace plat
