/*
 * Feeds joystick input into the window procedure and turns mouse messages into simulated touch
 * events. A touch is known by a key pointer and carries a number from g_sysTouchCounter; down
 * creates the entry, move looks it up and up removes it. The list is kept up to date even while
 * events are off, and g_sysEventsOn governs just the sending.
 */
#include "engine/core/sys_input.h"
#include "engine/core/globals.h"

#include <algorithm>

#include "engine/core/sys_window.h"
#include "platform/window/joystick.h"
#include "platform/window/window.h"

sJoystickState g_sysJoystick;
int g_sysTouchMode = 0;
std::vector<sTouch> g_sysTouches;
int g_sysTouchCounter = 0;

namespace {
const bool g_touchListRow = sysRegisterGlobal(kGlobalTouchList, "simulated touches", sysTouchReset);
}  // namespace

namespace {

// The fingers of mode 2: the digit keys, and two entries without a key.
// A touch is known by the address of its entry.
const int kTouchKeys[12] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', 0, 0};

// Touch positions keep a negative x.
int PackTouch(int x, int y) {
    // x fills the low half and y the high half. Going through uint16_t keeps the sign bits of a
    // negative x out of y: x -5, y 10 packs to 0x000AFFFB, and the reader sign-extends the low
    // half to get -5 back.
    return static_cast<int>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) | static_cast<uint16_t>(x));
}

std::vector<sTouch>::iterator FindTouch(const void* key) {
    return std::find_if(g_sysTouches.begin(), g_sysTouches.end(), [key](const sTouch& t) { return t.key == key; });
}

}  // namespace

// ---- joystick

int sysJoystickInit(plat::Window* window) {
    if (!window) return 0;
    // The first of the two ids that opens is used; the second is not tried after a success.
    return sysJoystickOpen(0) || sysJoystickOpen(1);
}

int sysJoystickOpen(int id) {
    // The upper limit is what the int8_t id can hold.
    if (id < 0 || id > 127) return 0;
    std::unique_ptr<plat::Joystick> device = plat::Joystick::Open(id);
    // On failure a joystick opened before stays in use.
    if (!device) return 0;
    g_sysJoystick.device = std::move(device);
    g_sysJoystick.id = static_cast<int8_t>(id);
    return 1;
}

bool sysJoystickPresent() { return g_sysJoystick.id >= 0 && g_sysJoystick.device; }

void sysJoystickPoll() {
    if (!sysJoystickPresent()) return;
    std::vector<plat::Message> messages;
    g_sysJoystick.device->Poll(messages);
    // The messages are in a local list by now, so a handler may close or reopen the joystick
    // without upsetting this loop.
    for (const plat::Message& m : messages) sysWndProc(m);
}

void sysJoystickDone() {
    g_sysJoystick.id = -1;
    g_sysJoystick.device.reset();
}

// ---- simulated touch

int sysTouchGetId(const void* key, bool create) {
    // Numbers start at 1, which leaves 0 free to mean no such touch. They are not reused until
    // sysTouchReset. A null key is a key like any other; mode 1 uses it.
    auto it = FindTouch(key);
    if (it != g_sysTouches.end()) return it->id;
    if (!create) return 0;
    g_sysTouches.push_back(sTouch{key, ++g_sysTouchCounter});
    return g_sysTouchCounter;
}

void sysTouchRemove(const void* key) {
    auto it = FindTouch(key);
    if (it != g_sysTouches.end()) g_sysTouches.erase(it);
}

void sysTouchDown(const void* key, int x, int y) {
    // A repeated down for a finger already on the screen is ignored.
    if (sysTouchGetId(key, false)) return;
    const int id = sysTouchGetId(key, true);
    if (g_sysEventsOn) sysSendEvent(kSysEventTouchDown, id, PackTouch(x, y));
}

void sysTouchMove(const void* key, int x, int y) {
    const int id = sysTouchGetId(key, false);
    if (id && g_sysEventsOn) sysSendEvent(kSysEventTouchMove, id, PackTouch(x, y));
}

void sysTouchUp(const void* key, int x, int y) {
    const int id = sysTouchGetId(key, false);
    if (!id) return;
    // Removed before the event goes out, so a handler of the up event no longer finds this touch
    // in the list.
    sysTouchRemove(key);
    if (g_sysEventsOn) sysSendEvent(kSysEventTouchUp, id, PackTouch(x, y));
}

void sysTouchReset() {
    g_sysTouches.clear();
    g_sysTouchCounter = 0;
}

void sysSimulateTouch(uint32_t message, int x, int y) {
    void (*action)(const void*, int, int) = nullptr;
    switch (message) {
        case plat::kMsgLButtonDown: action = sysTouchDown; break;
        case plat::kMsgLButtonUp: action = sysTouchUp; break;
        case plat::kMsgMouseMove: action = sysTouchMove; break;
        default: return;
    }
    if (g_sysTouchMode == 1) {
        // Mode 1 has a single finger, known by the null key.
        action(nullptr, x, y);
    } else if (g_sysTouchMode == 2 && g_sysWindow) {
        // In mode 2 every digit key held is a finger at the pointer's position, so holding 1 and 3
        // during a click sends two touches. The loop takes references because the address of the
        // entry is the touch's key; a copy would have another address.
        for (const int& key : kTouchKeys)
            if (key != 0 && g_sysWindow->KeyHeld(key)) action(&key, x, y);
    }
}
