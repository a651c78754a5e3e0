#pragma once
// The joystick and simulated multi-touch, the two input sources of the
// shell besides mouse and keyboard.
//
// Joystick: the first device found at start-up is polled on every pass of
// the main loop; its buttons 1 to 4 become keys 10, 11, 14 and 15, its x
// axis keys 59 (left) and 58 (right), its y axis keys 60 (up) and 61 (down),
// handed to the window procedure at once, so they reach the game as events
// 256 and 257 within the same pass.
//
// Simulated touch ([engine] SimulateMultitouch): mode 1 makes the left
// button one finger; mode 2 makes each held digit key (1 to 9, 0) a finger
// of its own while the left button is used. Events 769 down, 770 move and
// 771 up carry the touch id (from 1, never reused) and the position.
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/window/messages.h"

namespace plat {
class Joystick;
class Window;
}

struct sJoystickState {
    int8_t id = -1;  // -1: no joystick
    std::unique_ptr<plat::Joystick> device;
};

struct sTouch {
    const void* key = nullptr;  // null the left button, else the digit key's table entry
    int id = 0;
};

extern sJoystickState g_sysJoystick;
extern int g_sysTouchMode;  // 0 off, 1 left button, 2 digit keys
extern std::vector<sTouch> g_sysTouches;  // touches that are down, oldest first
extern int g_sysTouchCounter;             // the last id handed out

// 1 when a joystick was found (it is then polled), else 0.
int sysJoystickInit(plat::Window* window);
// Takes joystick number id (from 0) when it answers: 1, else 0.
int sysJoystickOpen(int id);
bool sysJoystickPresent();
// One poll: the key messages of what changed go to the window procedure.
void sysJoystickPoll();
// Closes the joystick; the id becomes -1.
void sysJoystickDone();

// The touch simulation for one mouse message (kMsgMouseMove,
// kMsgLButtonDown, kMsgLButtonUp) at the view position x, y.
void sysSimulateTouch(uint32_t message, int x, int y);
void sysTouchDown(const void* key, int x, int y);
void sysTouchMove(const void* key, int x, int y);
void sysTouchUp(const void* key, int x, int y);
// The id of the key's touch; with create, a new touch when it has none;
// 0 when absent.
int sysTouchGetId(const void* key, bool create);
void sysTouchRemove(const void* key);
// Forgets every touch and restarts the ids (shutdown).
void sysTouchReset();
