#pragma once
// The engine shell: the one window, the game's event codes, the main loop
// and the order of start-up and shutdown.
//
//   sysMain(game)  =  sysInit -> game.init -> sysMainLoop(game.frame)
//                     -> game.done -> sysDone
//
// The window procedure turns window messages (platform/window/messages.h)
// into events for the game's callback, event(code, a, b):
//
//   code     what                       a                         b
//   0        system                     kind (below)              per kind
//   256      key / button down          virtual key; 1 2 4 button key data; packed position
//   257      key / button up            the same                  the same
//   258      character                  UTF-16 unit               key data
//   512      pointer motion             button bits (1 left, 2 right, 0x10 middle)  packed position
//   522      wheel                      high 16 bits signed delta message's screen position
//   769-771  simulated touch down/move/up  touch id              packed position (x may be negative)
//   0x8100   language changed           0                         const char* language code
//
//   system kinds: 3 pointer over the window (b 1) or left it (b 0);
//   4 activation (b 1 active, 0 inactive); 6 maximised; 0x314 the renderer
//   reset its device.
//
// A packed position has x in the low 16 bits (raised to 0 when negative)
// and y in the high 16 bits with its sign, in view coordinates. Every
// 32-bit word (key data, positions, wheel words) arrives sign-extended, as
// the int it is; only the language code is a pointer.
//
// Joystick buttons and axes arrive as keys 10, 11, 14, 15 and 58 to 61
// (engine/core/sys_input.h).
//
// Main thread only, except that the HTTP client posts its completions.

#include <cstdint>

#include "engine/core/gstring.h"
#include "platform/window/messages.h"

namespace plat {
class Window;
}

// ---- event codes ----------------------------------------------------------

constexpr int kSysEventSystem = 0;
constexpr int kSysEventKeyDown = 256;
constexpr int kSysEventKeyUp = 257;
constexpr int kSysEventChar = 258;
constexpr int kSysEventMouseMove = 512;
constexpr int kSysEventWheel = 522;
constexpr int kSysEventTouchDown = 769;
constexpr int kSysEventTouchMove = 770;
constexpr int kSysEventTouchUp = 771;
constexpr int kSysEventLanguageChanged = 0x8100;

constexpr int kSysKindFrameHover = 3;
constexpr int kSysKindActivation = 4;
constexpr int kSysKindMaximized = 6;
constexpr int kSysKindDeviceReset = 0x314;

// Button keys of events 256 and 257.
constexpr int kSysButtonLeft = 1;
constexpr int kSysButtonRight = 2;
constexpr int kSysButtonMiddle = 4;

using sysEventProc = void (*)(int code, intptr_t a, intptr_t b);
using sysFrameProc = int (*)();

// x in the low 16 bits, raised to 0 when negative; y in the high 16 bits.
int sysPackPosition(int x, int y);

// ---- what the shell calls above the engine core -----------------------------
//
// The renderer, the sound system and the HTTP client sit above the core, so
// each hands the shell its entry points when it starts (null entries are
// skipped; the defaults are given).

struct sysRendererHooks {
    bool (*isInited)() = nullptr;
    // Window client pixels to view pixels (default: unchanged).
    int (*windowToViewX)(int x) = nullptr;
    int (*windowToViewY)(int y) = nullptr;
    // The mode (default: the window's client size and g_sysFullScreen).
    void (*getMode)(int* width, int* height, bool* fullScreen) = nullptr;
    // Shows the last frame again, without border pictures.
    void (*presentAgain)() = nullptr;
    void (*debugOut)() = nullptr;
    void (*releaseDeviceObjects)() = nullptr;
    void (*restoreDeviceObjects)() = nullptr;
};

struct sysSoundHooks {
    bool (*isInited)() = nullptr;
    // Refills the streams (at most every 50 ms).
    void (*update)(int fromThread) = nullptr;
    // 0 pauses every playing sound, 1 resumes them.
    void (*pauseAll)(int resume) = nullptr;
    void (*debugOut)() = nullptr;
};

struct sysHttpHooks {
    // A completion posted as kMsgHttpComplete.
    void (*complete)(uintptr_t wParam, intptr_t lParam) = nullptr;
    // Frees the client's state at shutdown.
    void (*release)() = nullptr;
};

void sysSetRendererHooks(const sysRendererHooks& hooks);
void sysSetSoundHooks(const sysSoundHooks& hooks);
void sysSetHttpHooks(const sysHttpHooks& hooks);
const sysRendererHooks& sysGetRendererHooks();
const sysSoundHooks& sysGetSoundHooks();

// The platform calls of the main loop's idle time; tests give their own,
// driving the engine clock instead of the wall clock.
struct sysLoopFunctions {
    void (*sleep)(unsigned ms) = nullptr;          // default: the thread sleeps
    bool (*waitMessage)(int timeoutMs) = nullptr;  // default: the window waits; true when a message came
    void (*raiseWindow)() = nullptr;               // default: restore and raise the window
};
void sysSetLoopFunctions(const sysLoopFunctions& functions);

// ---- the shell's state ---------------------------------------------------------

extern plat::Window* g_sysWindow;        // the engine window or the outer window; null outside sysInit..sysDone
extern sysEventProc g_sysEventProc;      // the game's event callback
extern bool g_sysEventsOn;               // events reach the game only once the main loop runs
extern gWString g_sysWindowName;         // title and instance name [u"WinName"], at most 255 UTF-8 bytes
extern int g_sysWindowX, g_sysWindowY;   // client position on the screen
extern int g_sysWindowWidth, g_sysWindowHeight;  // client size
extern int g_sysFullScreen;              // bit 0: full screen; kept by the renderer as its mode's flag
extern int g_sysActive;                  // [1] not minimised and in front
extern int g_sysAlwaysActive;            // frames go on (every 100 ms) while inactive
extern int g_sysDebug;                   // game.ini [main] debug: the typed debug words act
extern bool g_sysOuterWindow;            // the window belongs to a host
extern bool g_sysShowFps;                // [engine] ShowFPS, for the renderer
// Whether the key of that virtual-key code is down, as of the messages the
// main loop has taken; false without a window.
bool sysKeyHeld(int vk);
// The widgets' bounds display and edit mode, switched by typed words.
extern bool g_uiShowBounds;
extern bool g_uiEditMode;

// ---- the shell -------------------------------------------------------------------

struct sysGameCallbacks {
    void (*init)() = nullptr;
    sysFrameProc frame = nullptr;
    sysEventProc event = nullptr;
    void (*done)() = nullptr;
};

// Runs the whole program; always 0. A second copy ends at once.
int sysMain(const sysGameCallbacks& game);

// Start-up: 0 go on, 1 another copy with this window name runs (it was
// asked to raise its window). With outer set, the host's window is used.
int sysInit(sysEventProc event, plat::Window* outer = nullptr);
// Until the window is closed: messages, then the joystick, the sound
// streams and one frame per pass. A nonzero frame result closes the window.
void sysMainLoop(sysFrameProc frame);
// Shutdown: writes the window settings to the per-user settings on disk,
// closes the window and frees the engine's files.
void sysDone();

// What game.ini lacks for the engine window, which takes its title from
// [main] name: which file, and whether the file, the section or the key is
// missing or the name empty. Empty when a name is given.
gString sysWindowNameProblem();

// The window procedure for one message.
intptr_t sysWndProc(const plat::Message& message);

// The game's callback, when events are on (for the renderer's reset and
// the language change).
void sysSendEvent(int code, intptr_t a, intptr_t b);

// First-copy check by window title, shared by the program entry and
// sysInit: the lock taken by the first check holds for the whole run, so a
// later check in the same process passes. 1 when another copy runs (it was
// asked to raise its window), else 0. An empty title never blocks.
int sysCheckInstance(const char* titleUtf8);
// Gives up the lock (sysDone does).
void sysReleaseInstance();

int sysIsActive();
int sysIsFullScreen();
int sysIsDebug();
void sysSetAlwaysActive(bool on);
