/*
 * Feeds tests with input by pushing SDL events for one window and by moving a virtual joystick. An
 * InputSender keeps just the window id, so Target has to run before the other calls or their
 * events carry id 0. Keys, text, buttons and motion go through an SdlEventSender made anew per
 * call, while wheel, window and display events are filled in here. The joystick is used in the
 * order Attach, Open, SetAxis or SetButton, Close, Detach.
 */
#include "tests/platform/input/synthetic_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/window/window.h"
#include "tests/platform/sdl_events.h"

namespace synth {

// The header repeats SDL's codes without including SDL, so a value that differs from SDL's own
// stops the build here instead of sending a wrong key.
static_assert(kKeyA == SDLK_a && kKeyB == SDLK_b && kKey1 == SDLK_1 && kKey2 == SDLK_2);
static_assert(kKeyReturn == SDLK_RETURN && kKeyEscape == SDLK_ESCAPE && kKeyF4 == SDLK_F4);
static_assert(kKeyLeftShift == SDLK_LSHIFT && kKeyLeftAlt == SDLK_LALT);
static_assert(kScanA == SDL_SCANCODE_A && kScanB == SDL_SCANCODE_B && kScan1 == SDL_SCANCODE_1 &&
              kScan2 == SDL_SCANCODE_2);
static_assert(kScanReturn == SDL_SCANCODE_RETURN && kScanEscape == SDL_SCANCODE_ESCAPE && kScanF4 == SDL_SCANCODE_F4);
static_assert(kScanLeftShift == SDL_SCANCODE_LSHIFT && kScanLeftAlt == SDL_SCANCODE_LALT);
static_assert(kModLeftShift == KMOD_LSHIFT && kModLeftAlt == KMOD_LALT);
static_assert(kButtonLeft == SDL_BUTTON_LEFT && kButtonMiddle == SDL_BUTTON_MIDDLE && kButtonRight == SDL_BUTTON_RIGHT);
static_assert(kLeftMask == SDL_BUTTON_LMASK && kMiddleMask == SDL_BUTTON_MMASK && kRightMask == SDL_BUTTON_RMASK);

namespace {

// SDL_Event is a union, so it is zeroed whole before the type is set; fields a caller leaves alone
// then read as 0.
SDL_Event Event(Uint32 type) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    return e;
}

// SDL copies the event into its queue, so the address of the parameter is enough. The result is 1
// only if it was queued; an event dropped by a filter gives 0 and fails the test too.
void Push(SDL_Event e) { EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

// The SDL events themselves are built in one place, shared with the
// platform's own tests.
SdlEventSender Sdl(Uint32 windowId) {
    SdlEventSender sender;
    sender.windowId = windowId;
    return sender;
}

}  // namespace

// Keeps the id, not the window, so a sender must be targeted again to reach a different window.
void InputSender::Target(const plat::Window& window) {
    m_windowId = SDL_GetWindowID(static_cast<SDL_Window*>(window.NativeHandle()));
}

void InputSender::Key(bool down, int key, int scancode, int mod, bool repeat) {
    Sdl(m_windowId).Key(down, key, static_cast<SDL_Scancode>(scancode), static_cast<Uint16>(mod), repeat);
}

void InputSender::Text(const char* utf8) { Sdl(m_windowId).Text(utf8); }

void InputSender::Button(bool down, int button, int x, int y, int clicks) {
    Sdl(m_windowId).Button(down, static_cast<Uint8>(button), x, y, static_cast<Uint8>(clicks));
}

void InputSender::Motion(int x, int y, unsigned buttons) { Sdl(m_windowId).Motion(x, y, buttons); }

void InputSender::Wheel(int notches, int x, int y) {
    SDL_Event e = Event(SDL_MOUSEWHEEL);
    e.wheel.windowID = m_windowId;
    e.wheel.y = notches;
    // Readers may use the whole or the precise field, so both carry the same amount.
    e.wheel.preciseY = float(notches);
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    Push(e);
}

// Queues the notice alone: SDL's own window state does not change, so a "minimized" window keeps
// its real flags.
void InputSender::WindowEvent(WindowChange change) {
    SDL_Event e = Event(SDL_WINDOWEVENT);
    e.window.windowID = m_windowId;
    switch (change) {
        case WindowChange::kFocusLost: e.window.event = SDL_WINDOWEVENT_FOCUS_LOST; break;
        case WindowChange::kFocusGained: e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED; break;
        case WindowChange::kMinimized: e.window.event = SDL_WINDOWEVENT_MINIMIZED; break;
        case WindowChange::kRestored: e.window.event = SDL_WINDOWEVENT_RESTORED; break;
        case WindowChange::kMaximized: e.window.event = SDL_WINDOWEVENT_MAXIMIZED; break;
        case WindowChange::kEnter: e.window.event = SDL_WINDOWEVENT_ENTER; break;
        case WindowChange::kLeave: e.window.event = SDL_WINDOWEVENT_LEAVE; break;
    }
    Push(e);
}

void InputSender::DisplayConnected() {
    SDL_Event e = Event(SDL_DISPLAYEVENT);
    e.display.event = SDL_DISPLAYEVENT_CONNECTED;
    Push(e);
}

bool ScreenSaverEnabled() { return SDL_IsScreenSaverEnabled() == SDL_TRUE; }

// The handle is closed while its device is still attached, and both steps do nothing if the test
// already took them.
VirtualJoystick::~VirtualJoystick() {
    Close();
    Detach();
}

bool VirtualJoystick::Attach(int axes, int buttons, std::string* error) {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        *error = SDL_GetError();
        return false;
    }
    // Noted before the attach, so that Detach still stops the subsystem when attaching fails. SDL
    // counts starts, and each needs one matching stop.
    m_subsystem = true;
    m_index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, axes, buttons, 0);
    if (m_index < 0) *error = SDL_GetError();
    return m_index >= 0;
}

bool VirtualJoystick::Open(std::string* error) {
    m_stick = SDL_JoystickOpen(m_index);
    if (!m_stick) *error = SDL_GetError();
    return m_stick != nullptr;
}

void VirtualJoystick::SetAxis(int axis, int16_t value) {
    SDL_JoystickSetVirtualAxis(static_cast<SDL_Joystick*>(m_stick), axis, value);
}

void VirtualJoystick::SetButton(int button, bool down) {
    SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(m_stick), button, down ? 1 : 0);
}

void VirtualJoystick::Close() {
    if (m_stick) SDL_JoystickClose(static_cast<SDL_Joystick*>(m_stick));
    m_stick = nullptr;
}

// Unplugging needs the running subsystem, so it comes first. The reset fields make a second call
// harmless.
void VirtualJoystick::Detach() {
    if (m_index >= 0) SDL_JoystickDetachVirtual(m_index);
    m_index = -1;
    if (m_subsystem) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    m_subsystem = false;
}

}  // namespace synth
