/*
 * Runs the program's window from start-up to shutdown and turns its messages into calls of the
 * game's callback. The main loop drains the message queue into the window procedure, which updates
 * shared globals such as g_sysActive and passes events on through a gate that stays shut until the
 * loop starts. The same globals then decide whether a pass waits, slows down or goes straight on
 * to joystick, sound, cursor and frame. Renderer, sound and HTTP client are reached through hook
 * tables whose entries are tested before use, so the shell also runs without them. sysInit comes
 * first, and sysDone takes things down in an order that matters.
 */
#include "engine/core/sys_window.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/error_log.h"
#include "engine/core/file.h"
#include "engine/core/folders.h"
#include "engine/core/ini.h"
#include "engine/core/keys.h"
#include "engine/core/message_box.h"
#include "engine/core/pack.h"
#include "engine/core/settings.h"
#include "engine/core/str.h"
#include "engine/core/sys_cursor.h"
#include "engine/core/sys_input.h"
#include "engine/core/timer.h"
#include "platform/window/single_instance.h"
#include "platform/window/termination.h"
#include "platform/window/window.h"

plat::Window* g_sysWindow = nullptr;
sysEventProc g_sysEventProc = nullptr;
bool g_sysEventsOn = false;
gWString g_sysWindowName(u"WinName");
int g_sysWindowX = 0;
int g_sysWindowY = 0;
int g_sysWindowWidth = 0;
int g_sysWindowHeight = 0;
int g_sysFullScreen = 0;
int g_sysActive = 1;
int g_sysAlwaysActive = 0;
int g_sysDebug = 0;
bool g_sysOuterWindow = false;
bool g_sysShowFps = false;
bool g_uiShowBounds = false;
bool g_uiEditMode = false;

bool sysKeyHeld(int vk) { return g_sysWindow && g_sysWindow->KeyHeld(vk); }

namespace {

using namespace plat;

sysRendererHooks g_renderer;
sysSoundHooks g_sound;
sysHttpHooks g_http;
sysLoopFunctions g_loop;

// The window sysInit made (an outer window stays its host's). sysDone
// closes it; a program that ends otherwise leaves it to the system, as no
// exit handler may talk to the display (it may be gone).
Window* g_ownWindow = nullptr;
// One lock for the whole run, whichever check took it.
InstanceLock g_instanceLock;
// The screen saver as last set: -1 not yet, 0 kept off, 1 allowed.
int g_screenSaverAllowed = -1;

// While inactive the loop still looks for raise requests this often.
constexpr int kRaiseCheckMs = 250;
// Caps an always-active game at about ten passes a second while it is inactive (1000 / 100).
constexpr unsigned kInactiveFrameMs = 100;
constexpr size_t kWindowNameBytes = 255;

// A message word as the 32-bit int it is.
intptr_t Word(uintptr_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }
// The low 32 bits decide: 0xFFFF0000 becomes -65536, also where intptr_t has 64 bits.
intptr_t Word(intptr_t value) { return Word(static_cast<uintptr_t>(value)); }

// Goes past the g_sysEventsOn gate that Event adds; without a callback the call is dropped.
void CallGame(int code, intptr_t a, intptr_t b) {
    if (g_sysEventProc) g_sysEventProc(code, a, b);
}

void Event(int code, intptr_t a, intptr_t b) {
    if (g_sysEventsOn) CallGame(code, a, b);
}

int ViewX(int x) { return g_renderer.windowToViewX ? g_renderer.windowToViewX(x) : x; }
int ViewY(int y) { return g_renderer.windowToViewY ? g_renderer.windowToViewY(y) : y; }

// With neither a hook nor a window the size stays 0 by 0, which MouseMove takes as unknown and
// skips its bounds test.
void GetMode(int* width, int* height, bool* fullScreen) {
    *width = *height = 0;
    *fullScreen = (g_sysFullScreen & 1) != 0;
    if (g_renderer.getMode) {
        g_renderer.getMode(width, height, fullScreen);
    } else if (g_sysWindow) {
        *width = g_sysWindow->Width();
        *height = g_sysWindow->Height();
    }
}

// Unpacks client pixels, converts each axis and packs again, so a negative view x ends up as 0
// while y keeps its sign.
intptr_t ViewPosition(intptr_t lParam) { return sysPackPosition(ViewX(PointX(lParam)), ViewY(PointY(lParam))); }

void PauseSounds(int active) {
    if (g_sound.pauseAll) g_sound.pauseAll(active);
}

// Sounds are told on every call, the game only on a real change. g_sysActive is set before the
// event, so a callback that asks sysIsActive gets the new value. Size messages pass false for
// presentWhenInactive, so only a lost activation shows the last frame again.
void SetActive(int active, bool presentWhenInactive) {
    const bool changed = active != g_sysActive;
    g_sysActive = active;
    PauseSounds(active);
    if (!active && presentWhenInactive && g_renderer.presentAgain) g_renderer.presentAgain();
    if (changed) Event(kSysEventSystem, kSysKindActivation, active);
}

// The debug words, in the order they are tested. True when one was typed
// (the character is then the word's and goes no further).
bool DebugWord() {
    if (keyWasTyped("grdbgout")) {
        if (g_renderer.debugOut) g_renderer.debugOut();
    } else if (keyWasTyped("grreload")) {
        // Releasing and restoring back to back makes the renderer rebuild its device objects while
        // the game runs on.
        if (g_renderer.releaseDeviceObjects) g_renderer.releaseDeviceObjects();
        if (g_renderer.restoreDeviceObjects) g_renderer.restoreDeviceObjects();
    } else if (keyWasTyped("snddbgout")) {
        if (g_sound.debugOut) g_sound.debugOut();
    } else if (keyWasTyped("filedbgout")) {
        filePackDebugOut();
    } else if (keyWasTyped("uibound")) {
        g_uiShowBounds = !g_uiShowBounds;
    } else if (keyWasTyped("uiedit")) {
        // Both flags flip on their own: with the bounds already shown by "uibound", typing
        // "uiedit" turns edit mode on and the bounds off.
        g_uiEditMode = !g_uiEditMode;
        g_uiShowBounds = !g_uiShowBounds;
    } else if (keyWasTyped("showcursor")) {
        sysShowCursor(!g_sysCursorShown);
    } else {
        return false;
    }
    return true;
}

void MouseMove(const Message& m) {
    const int x = ViewX(PointX(m.lParam));
    const int y = ViewY(PointY(m.lParam));
    // The touch simulation comes before the event gate and the bounds test, so it also gets
    // positions outside the view.
    if (g_sysTouchMode) sysSimulateTouch(m.id, x, y);
    if (!g_sysEventsOn) return;
    int width = 0, height = 0;
    bool fullScreen = false;
    GetMode(&width, &height, &fullScreen);
    // In a view 800 wide, x from 0 to 800 counts as inside, -1 and 801 as outside. Full screen or
    // an unknown size skips the test.
    if (!fullScreen && width > 0 && height > 0 && (x < 0 || x > width || y < 0 || y > height)) {
        // Dragged out of the window: the held buttons let go where the
        // pointer left, in client pixels.
        if (g_sysWindow) g_sysWindow->ReleaseCapture();
        if (m.wParam & kMkLButton) Event(kSysEventKeyUp, kSysButtonLeft, Word(m.lParam));
        if (m.wParam & kMkRButton) Event(kSysEventKeyUp, kSysButtonRight, Word(m.lParam));
        if (m.wParam & kMkMButton) Event(kSysEventKeyUp, kSysButtonMiddle, Word(m.lParam));
        // The move that left the view is not reported as motion; the game gets the releases alone.
        return;
    }
    Event(kSysEventMouseMove, Word(m.wParam), sysPackPosition(x, y));
}

// A double click comes with capture false and still reaches the game as an ordinary button-down
// event.
void ButtonDown(const Message& m, int button, bool capture) {
    if (capture) {
        if (button == kSysButtonLeft && g_sysTouchMode)
            sysSimulateTouch(m.id, ViewX(PointX(m.lParam)), ViewY(PointY(m.lParam)));
        // Capture keeps moves coming while the pointer is outside the window; without it MouseMove
        // could miss a drag that leaves.
        if (g_sysWindow) g_sysWindow->SetCapture();
    }
    Event(kSysEventKeyDown, button, ViewPosition(m.lParam));
}

void ButtonUp(const Message& m, int button) {
    if (g_sysWindow) g_sysWindow->ReleaseCapture();
    // The touch code gets x as converted, negative values included, while the event below carries
    // it packed and raised to 0.
    if (button == kSysButtonLeft && g_sysTouchMode)
        sysSimulateTouch(m.id, ViewX(PointX(m.lParam)), ViewY(PointY(m.lParam)));
    Event(kSysEventKeyUp, button, ViewPosition(m.lParam));
}

intptr_t Default(const Message& m) { return g_sysWindow ? g_sysWindow->DefaultHandling(m) : 0; }

void TakeRaiseRequest() {
    if (!g_instanceLock.TakeRaiseRequest() || !g_sysWindow) return;
    if (g_loop.raiseWindow)
        g_loop.raiseWindow();
    else
        RaiseWindow(*g_sysWindow);
}

// Full screen and in front keeps the screen saver off; otherwise it may run.
void UpdateScreenSaver() {
    // Full screen and active gives 0; losing activation gives 1. This runs on every loop pass, and
    // the remembered value keeps the platform call to real changes. Without a window nothing is
    // remembered, so the first pass with one still sets it.
    const int allowed = ((g_sysFullScreen & 1) && g_sysActive) ? 0 : 1;
    if (allowed == g_screenSaverAllowed || !g_sysWindow) return;
    g_sysWindow->SetScreenSaverAllowed(allowed != 0);
    g_screenSaverAllowed = allowed;
}

void Sleep(unsigned ms) {
    if (g_loop.sleep)
        g_loop.sleep(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Without a hook or a window this returns false at once and WaitForMessage would spin; sysMainLoop
// calls that only after it has found a window.
bool WaitMessage(int timeoutMs) {
    if (g_loop.waitMessage) return g_loop.waitMessage(timeoutMs);
    return g_sysWindow && g_sysWindow->WaitMessage(timeoutMs);
}

// Blocks until a message is waiting; a raise request meanwhile raises the
// window, which brings messages of its own.
void WaitForMessage() {
    while (!WaitMessage(kRaiseCheckMs)) TakeRaiseRequest();
}

// Only once no other copy runs: its downloads may be in there.
void EmptyTempFolder() {
    // A null or empty folder deletes nothing, so an unset path never reaches the deletion.
    if (const gString* temp = sysGetTempFolder(); temp && !temp->IsEmpty()) sysDeleteFolderFiles(temp->c_str());
}

// On the thread that found the display gone, just before the process ends.
void DisplayLost() {
    // sysDone is not run on this way out, so the log is closed here, after its last line.
    logError("The connection to the display was lost: the game ends");
    logCloseErrorLog();
}

void LanguageChanged(const char* language) {
    // The pointer goes in whole: Word would cut it to 32 bits on a 64-bit build.
    Event(kSysEventLanguageChanged, 0, reinterpret_cast<intptr_t>(language));
}

}  // namespace

// Example: x -5, y -3 gives low half 0 and high half 0xFFFD, so 0xFFFD0000 or -196608 as an int.
// The shift is done unsigned, and only the low 16 bits of either value survive.
int sysPackPosition(int x, int y) {
    if (x < 0) x = 0;
    return static_cast<int>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) | static_cast<uint16_t>(x));
}

// The table is copied whole: a later call replaces every entry, and an entry left null goes back
// to its default.
void sysSetRendererHooks(const sysRendererHooks& hooks) { g_renderer = hooks; }
void sysSetSoundHooks(const sysSoundHooks& hooks) { g_sound = hooks; }
void sysSetHttpHooks(const sysHttpHooks& hooks) { g_http = hooks; }
const sysRendererHooks& sysGetRendererHooks() { return g_renderer; }
const sysSoundHooks& sysGetSoundHooks() { return g_sound; }
void sysSetLoopFunctions(const sysLoopFunctions& functions) { g_loop = functions; }

void sysSendEvent(int code, intptr_t a, intptr_t b) { Event(code, a, b); }

int sysIsActive() { return g_sysActive; }
int sysIsFullScreen() { return g_sysFullScreen; }
int sysIsDebug() { return g_sysDebug; }
void sysSetAlwaysActive(bool on) { g_sysAlwaysActive = on ? 1 : 0; }

int sysCheckInstance(const char* titleUtf8) {
    if (g_instanceLock.Held()) return 0;
    // Only kAnotherRunning stops the program; any other result lets start-up go on.
    return g_instanceLock.Acquire(titleUtf8 ? titleUtf8 : "") == InstanceResult::kAnotherRunning ? 1 : 0;
}

void sysReleaseInstance() { g_instanceLock.Release(); }

gString sysWindowNameProblem() {
    const gFileName gameIni(cfgGetGameIniPath().c_str());
    std::error_code ignored;
    // The absolute path tells the reader which file was looked for. Passing an error code keeps a
    // failure from throwing, and the code is not looked at.
    const std::string path =
        std::filesystem::absolute(cfgGetGameIniPath().c_str(), ignored).lexically_normal().string();
    const char* missing = "\x01";  // no name holds this
    // A missing key comes back as the marker and an empty one as "", so the two can be told apart
    // below.
    const std::string name = iniGetString(&gameIni, "main", "name", missing);
    std::string problem;
    // Goes from file to section to key: a missing file would fail the later tests too, and the
    // first match names the outermost cause.
    if (!fileExists(&gameIni))
        problem = "the settings file " + path + " is missing";
    else if (!iniHasSection(&gameIni, "main"))
        problem = path + " has no section [main]";
    else if (name == missing)
        problem = path + " has no key \"name\" in its section [main]";
    else if (name.empty())
        problem = "the key \"name\" in the section [main] of " + path + " is empty";
    else
        return gString();
    return gString((problem + "; the game window takes its title from [main] name").c_str());
}

// ---- window procedure

intptr_t sysWndProc(const Message& m) {
    switch (m.id) {
        case kMsgDestroy:
            // The last chance to read the position while the window exists; sysDone saves it
            // later. In full screen the earlier windowed position is kept.
            if (g_sysFullScreen == 0 && g_sysWindow) g_sysWindow->GetPosition(&g_sysWindowX, &g_sysWindowY);
            // Puts kMsgQuit in the queue, which is what makes sysMainLoop return.
            PostQuitMessage(0);
            return 0;
        case kMsgSize:
            // Minimised or hidden counts as inactive, every other size message as active.
            SetActive(m.wParam == kSizeMinimized || m.wParam == kSizeMaxHide ? 0 : 1, false);
            // Told also before the main loop runs.
            if (m.wParam == kSizeMaximized) CallGame(kSysEventSystem, kSysKindMaximized, 0);
            return 0;
        case kMsgActivateApp:
            SetActive(m.wParam == 1 || m.wParam == 2 ? 1 : 0, true);
            return 0;
        case kMsgPaint:
            return 0;
        case kMsgDisplayChange:
            // Cursors are made for the display they show on.
            sysReloadCursorFile();
            return 0;
        case kMsgNcHitTest:
            Event(kSysEventSystem, kSysKindFrameHover, 1);
            return 0;
        case kMsgNcMouseMove:
            Event(kSysEventSystem, kSysKindFrameHover, 0);
            return 0;
        case kMsgKeyDown:
        case kMsgSysKeyDown:
            // The game hears of the key first, even when it is Alt, which is held back from
            // default handling below.
            Event(kSysEventKeyDown, Word(m.wParam), Word(m.lParam));
            // Alt alone opens nothing; Alt+F4 goes on to close the window.
            if (m.id == kMsgSysKeyDown && m.wParam == static_cast<uintptr_t>(kVkMenu)) return 0;
            return Default(m);
        case kMsgKeyUp:
        case kMsgSysKeyUp:
            Event(kSysEventKeyUp, Word(m.wParam), Word(m.lParam));
            return Default(m);
        case kMsgChar:
            // Recorded before the word test, so that the test can see this character. Without the
            // debug setting characters are still recorded, but no word acts.
            keyTypedChar(static_cast<int>(m.wParam));
            // A debug word's last character stays in the engine.
            if (g_sysDebug && DebugWord()) return 0;
            Event(kSysEventChar, Word(m.wParam), Word(m.lParam));
            return 0;
        case kMsgMouseMove:
            MouseMove(m);
            return 0;
        case kMsgLButtonDown: ButtonDown(m, kSysButtonLeft, true); return 0;
        case kMsgLButtonDblClk: ButtonDown(m, kSysButtonLeft, false); return 0;
        case kMsgLButtonUp: ButtonUp(m, kSysButtonLeft); return 0;
        case kMsgRButtonDown: ButtonDown(m, kSysButtonRight, true); return 0;
        case kMsgRButtonDblClk: ButtonDown(m, kSysButtonRight, false); return 0;
        case kMsgRButtonUp: ButtonUp(m, kSysButtonRight); return 0;
        case kMsgMButtonDown: ButtonDown(m, kSysButtonMiddle, true); return 0;
        case kMsgMButtonDblClk: ButtonDown(m, kSysButtonMiddle, false); return 0;
        case kMsgMButtonUp: ButtonUp(m, kSysButtonMiddle); return 0;
        case kMsgMouseWheel:
            // Unlike the button events, the position is passed on without conversion to view
            // coordinates.
            Event(kSysEventWheel, Word(m.wParam), Word(m.lParam));
            return 0;
        case kMsgHttpComplete:
            // Both values go through without Word, so nothing is cut from them on a 64-bit build.
            if (g_http.complete) g_http.complete(m.wParam, m.lParam);
            return 0;
        default:
            return Default(m);
    }
}

// ---- start-up, main loop, shutdown

int sysInit(sysEventProc event, Window* outer) {
    // Starts from known values, also when sysInit is called again after sysDone.
    g_sysOuterWindow = false;
    g_sysEventProc = event;
    g_sysEventsOn = false;
    g_sysActive = 1;
    g_screenSaverAllowed = -1;

    filePackMountFromConfig();
    sysTimerInit();
    // Has to run before cfgGetGameIniPath is used below.
    cfgInitPaths();
    sysInstallCrashHandler("dump", "", "0.0");
    // Set before the window is made, so a display lost during the rest of start-up is logged too.
    SetDisplayLostHook(DisplayLost);

    if (outer) {
        // A host's window skips the instance check and the [main] settings, so the folder is
        // emptied straight away.
        EmptyTempFolder();
        g_sysWindowName = gWString(u"Outer Window");
        g_sysWindow = outer;
        g_sysOuterWindow = true;
    } else {
        const gFileName gameIni(cfgGetGameIniPath().c_str());
        std::string name = iniGetString(&gameIni, "main", "name", "");
        // A 300-byte name is offered with a limit of 255. Cutting comes before every use, so the
        // lock, the window title and g_sysWindowName share one text.
        name.resize(static_cast<size_t>(strCutUtf8(name.c_str(), static_cast<int>(std::min(name.size(), kWindowNameBytes)))));
        g_sysWindowName = gWString(strToUtf16(name));
        // No name means no lock, no settings and no window of our own; sysInit still returns 0 and
        // sysMainLoop returns at once.
        if (name.empty()) EmptyTempFolder();
        if (!name.empty()) {
            cfgGetInt("main", "xs", &g_sysWindowWidth, 0);
            cfgGetInt("main", "ys", &g_sysWindowHeight, 0);
            cfgGetInt("main", "x", &g_sysWindowX, 0);
            cfgGetInt("main", "y", &g_sysWindowY, 0);
            cfgGetInt("main", "FullScreen", &g_sysFullScreen, 0);
            // This and the debug flag are read from game.ini directly and not saved by sysDone,
            // unlike the five values above.
            g_sysAlwaysActive = iniGetInt(&gameIni, "main", "AlwaysActive", 0);
            g_sysDebug = iniGetInt(&gameIni, "main", "debug", 0);

            // Must stay ahead of the clean-up below, which would otherwise delete files the
            // running copy is using.
            if (sysCheckInstance(name.c_str())) return 1;
            EmptyTempFolder();
            // The only copy now: what a kill left of its saves can go.
            fileRemoveStaleSaves(sysGetUserFolderText().c_str());

            WindowDesc desc;
            desc.title = name;
            desc.width = g_sysWindowWidth;
            desc.height = g_sysWindowHeight;
            desc.x = g_sysWindowX;
            desc.y = g_sysWindowY;
            desc.fullscreen = (g_sysFullScreen & 1) != 0;
            desc.hidden = true;  // the renderer shows it
            std::string error;
            // Ownership passes to the raw pointer, which sysDone deletes; a failed creation leaves
            // it null.
            g_ownWindow = Window::Create(desc, &error).release();
            g_sysWindow = g_ownWindow;
            if (!g_sysWindow) {
                // Not fatal here: start-up goes on without a window, and the null tests on
                // g_sysWindow carry the rest.
                logError("Cannot open the game window: %s", error.c_str());
                sysMessageBox(("Cannot open the game window: " + error).c_str(), name.c_str(), 0);
            } else {
                // A position off the screen centres the window.
                int screenW = 0, screenH = 0;
                if (g_sysWindow->DesktopSize(&screenW, &screenH)) {
                    // Each axis is judged alone. On a screen 1920 wide with a window 800 wide, x
                    // -1 or 1920 becomes (1920 - 800) / 2 = 560, while x 0 stays.
                    if (g_sysWindowX < 0 || g_sysWindowX >= screenW) g_sysWindowX = (screenW - g_sysWindowWidth) / 2;
                    if (g_sysWindowY < 0 || g_sysWindowY >= screenH) g_sysWindowY = (screenH - g_sysWindowHeight) / 2;
                }
                // The window was created at the position as read, so a corrected one needs this
                // move.
                if (!desc.fullscreen) g_sysWindow->SetPosition(g_sysWindowX, g_sysWindowY);
                sysSetMessageBoxParent(g_sysWindow);
            }
        }
    }

    if (g_sysWindow) {
        sysSetCursor(nullptr);
        // Icons set before the window existed.
        if (g_sysIconSmall) sysSetIcon(g_sysIconSmall, 0);
        if (g_sysIconBig) sysSetIcon(g_sysIconBig, 1);
        sysJoystickInit(g_sysWindow);
    }
    cfgGetInt("engine", "SimulateMultitouch", &g_sysTouchMode, 0);

    sysInitLanguage();
    // Read, changed and written back, so language hooks set by others are kept. It follows
    // sysInitLanguage, so the first choice of language does not come through this hook.
    sysLanguageHooks hooks = sysGetLanguageHooks();
    hooks.languageChanged = LanguageChanged;
    sysSetLanguageHooks(hooks);

    cfgGetBool("engine", "ShowFPS", &g_sysShowFps, false);
    return 0;
}

void sysMainLoop(sysFrameProc frame) {
    // Opens the gate in Event. It is done before the window test, so events are on even when the
    // loop returns at once.
    g_sysEventsOn = true;
    if (g_sysWindowName.IsEmpty() || !g_sysWindow) return;
    for (;;) {
        Message m;
        // Empties the whole queue before the frame, so the frame works with the latest input. A
        // quit message returns at once, with no further frame.
        while (g_sysWindow->PeekMessage(&m)) {
            if (m.id == kMsgQuit) return;
            sysWndProc(m);
        }
        TakeRaiseRequest();
        UpdateScreenSaver();
        // An inactive game blocks here, so no frame runs and no streams are refilled; SetActive
        // has paused the sounds. With always-active set it sleeps 100 ms and then does a normal
        // pass.
        if (!g_sysActive) {
            if (!g_sysAlwaysActive) {
                WaitForMessage();
                // Back to the queue first: the message that woke the loop may or may not have made
                // the window active again.
                continue;
            }
            Sleep(kInactiveFrameMs);
        }
        if (g_sysJoystick.id >= 0) sysJoystickPoll();
        if (g_sound.update) g_sound.update(0);
        sysUpdateCursor();
        // kMsgClose has no case in sysWndProc, so it takes the default handling, as a close by the
        // player does. The loop itself ends only when kMsgQuit is taken.
        if (frame && frame()) sysWndProc(Message{kMsgClose, 0, 0});
    }
}

void sysDone() {
    // The game should have shut down sound and graphics by now; if not, a message says so and
    // shutdown goes on.
    if (g_sound.isInited && g_sound.isInited())
        sysMessageBox("Program inited sound with sndInit()", "Program must deinited sound with sndDone()", 0);
    if (g_renderer.isInited && g_renderer.isInited())
        sysMessageBox("Program inited graphics with grInit()", "Program must deinited graphics with grDone()", 0);

    // The HTTP service's thread posts to the window: it ends first.
    if (g_http.release) g_http.release();
    sysJoystickDone();
    // A host's window has settings of its own: ours were never read for it.
    if (!g_sysWindowName.IsEmpty() && !g_sysOuterWindow) {
        cfgSetInt("main", "FullScreen", g_sysFullScreen, false);
        cfgSetInt("main", "x", g_sysWindowX, false);
        cfgSetInt("main", "y", g_sysWindowY, false);
        cfgSetInt("main", "xs", g_sysWindowWidth, false);
        cfgSetInt("main", "ys", g_sysWindowHeight, false);
        // Saved before iniUnloadAll below drops the loaded settings.
        cfgSave();
    }
    // Message boxes and cursors let go of the window before it is deleted.
    sysSetMessageBoxParent(nullptr);
    sysCursorDone();
    // A host's window stays the host's.
    delete g_ownWindow;
    // Later calls such as sysKeyHeld test g_sysWindow, so both pointers are cleared. With a host's
    // window the delete above met a null pointer and did nothing.
    g_ownWindow = nullptr;
    g_sysWindow = nullptr;
    g_sysEventsOn = false;
    sysTouchReset();
    // Given up only after the settings are saved and the window is gone, so a new copy cannot
    // start in the middle of that.
    sysReleaseInstance();

    sysTimerDone();
    filePackFreeAll();
    iniUnloadAll();
}

int sysMain(const sysGameCallbacks& game) {
    // Leaves without sysDone, which would write this copy's window settings while the other copy
    // runs.
    if (sysInit(game.event, nullptr) != 0) return 0;
    if (game.init) game.init();
    sysMainLoop(game.frame);
    // Runs before sysDone, which expects sound and graphics to be shut down already.
    if (game.done) game.done();
    sysDone();
    return 0;
}
