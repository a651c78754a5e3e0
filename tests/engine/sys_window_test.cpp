// The engine shell end to end: input events pushed into the real event path
// of the offscreen driver come out of the main loop as the game's event
// codes; the loop's idle time runs on an injected clock; shutdown writes
// the window settings to disk; a second process finds the first.

#include "engine/core/sys_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/folders.h"
#include "engine/core/sys_cursor.h"
#include "engine/core/ini.h"
#include "engine/core/keys.h"
#include "engine/core/settings.h"
#include "engine/core/sys_input.h"
#include "engine/core/timer.h"
#include "engine/core/mem.h"
#include "engine/graphics/cursor_image.h"
#include "engine/graphics/renderer.h"
#include "engine/net/http.h"
#include "engine/sound/sound.h"
#include "platform/audio/audio.h"
#include "platform/window/message_box.h"
#include "platform/window/window.h"
#include "tests/engine/cursor_files.h"
#include "tests/platform/input/synthetic_input.h"
#include "tests/support/hidden_window.h"
#include "tests/support/temp_folder.h"
#include "tests/platform/local_http_server.h"

// POSIX leaves the declaration of environ to the program. The two-process test at the end copies
// this array to build the environment of the process it spawns.
extern char** environ;

namespace {

// One call of the game's event callback: its code and its two arguments, stored as they came.
// Codes are shared between devices: 256 is a press of a key, of a mouse button or of a joystick
// control, and the arguments tell which.
struct Ev {
    int code;
    intptr_t a;
    intptr_t b;
    bool operator==(const Ev& o) const { return code == o.code && a == o.a && b == o.b; }
};

// gtest finds this overload when an EXPECT_EQ on two events fails. Hex shows the packed fields at
// a glance; negative arguments print at full pointer width, so W(0xC01E0001) reads
// 0xffffffffc01e0001 on a 64-bit build.
std::ostream& operator<<(std::ostream& os, const Ev& e) {
    return os << std::hex << "{0x" << e.code << ", 0x" << e.a << ", 0x" << e.b << "}" << std::dec;
}

// Shared by the tests and emptied by SetUp, not by Start or Stop. The events can therefore still
// be read after the shell has shut down, and a test that starts the shell twice without SetUp
// keeps adding to the same list.
std::vector<Ev> g_events;
void Record(int code, intptr_t a, intptr_t b) { g_events.push_back({code, a, b}); }

// The frame callback runs one step of the script per pass and closes the
// window once the script is done.
std::vector<std::function<void()>> g_script;
// Frames run so far. It is raised before the step is called, so code inside the first step, or
// between the first and second frames, sees 1. The closing pass counts too: a script of two steps
// ends with 3.
size_t g_frames = 0;
int ScriptFrame() {
    // The count stops at 1000 here, which is the value Run's assertion rejects. The limit matters
    // when the loop ignores the nonzero result and goes on calling.
    if (g_frames >= 1000) return 1;  // a loop that never ends fails the test below
    const size_t pass = g_frames++;
    // Zero asks the loop for another pass, nonzero ends it. Events a step pushes are read by the
    // loop after the step returns, so a test that must see their effect in a frame needs one more
    // step.
    if (pass < g_script.size()) {
        g_script[pass]();
        return 0;
    }
    return 1;
}

// A 32-bit message word as the event carries it.
intptr_t W(uint32_t word) { return static_cast<int32_t>(word); }
// y goes in the high 16 bits and x in the low 16. The cast to uint16_t keeps the sign bits of a
// negative x out of y's half: Pos(-5, 11) is 0x000BFFFB. A negative y makes the whole word
// negative, as Pos(0, -6) is 0xFFFA0000 before W extends its sign.
intptr_t Pos(int x, int y) { return W((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) | static_cast<uint16_t>(x)); }

// Injected clock: microseconds advanced only by the loop's sleeps.
int64_t g_clockUs = 0;
int64_t FakeClock() { return g_clockUs; }
// The loop's sleep replacement returns at once and moves the clock instead, so a paced test takes
// no real time and sees exact values: a sleep of 100 adds 100000 microseconds.
void FakeSleep(unsigned ms) { g_clockUs += int64_t(ms) * 1000; }

// Fixture for the shell tests. It is also the sender of synthetic input, so a step can call Key,
// Button or Motion directly once Target has been given a window. Hooks, clock and folders are
// process-wide, which is why SetUp and TearDown put them back by hand.
class Shell : public ::testing::Test, public synth::InputSender {
public:
    // Public and repeatable: tests that loop over a table of cases call it again before each case,
    // to drop the events, the frame count, the hooks and the debug flags of the case before.
    void SetUp() override {
        g_events.clear();
        g_script.clear();
        g_frames = 0;
        sysSetRendererHooks({});
        sysSetSoundHooks({});
        sysSetHttpHooks({});
        sysSetLoopFunctions({});
        g_uiShowBounds = g_uiEditMode = false;
        // Puts zeros behind letters typed in an earlier test or case, so that they cannot join
        // with new text to make up a debug word.
        for (int i = 0; i < 31; ++i) keyTypedChar(0);
    }
    // The shell is stopped first, while the hooks and the clock it ran with are still in place.
    // After that the process-wide settings go back to their defaults for the next test, including
    // the language that one test changes to "de".
    void TearDown() override {
        Stop();
        sysSetRendererHooks({});
        sysSetSoundHooks({});
        sysSetLoopFunctions({});
        sysSetClockSource(nullptr);
        sysSetStartFolder("./");
        sysForgetFolders();
        g_sysLanguage = gString();
    }

    // game.ini with [main] name and a 320 x 240 window at 100, 50, plus extra
    // lines for [main] and further sections; then sysInit.
    void Start(const std::string& mainExtra = "", const std::string& sections = "",
               const char* name = "ShellTest") {
        // mainExtra directly follows the [main] keys and so still belongs to that section;
        // sections comes last because it may open new ones, such as [engine].
        std::string ini = "[main]\r\n";
        // A null name leaves the key out altogether, which makes sysInit succeed without opening a
        // window.
        if (name) ini += std::string("name=") + name + "\r\n";
        ini += "xs=320\r\nys=240\r\nx=100\r\ny=50\r\n" + mainExtra + sections;
        dir.Write("game.ini", ini);
        sysSetStartFolder(dir.Path().c_str());
        // The order matters: the user folder depends on the start folder's game.ini, since it is
        // named after the window. The remembered folders are dropped before RemoveProfGame asks
        // for the path, or a file in another test's folder would be deleted.
        sysForgetFolders();
        // A profgame.ini left by an earlier run would win over the x and y just written to
        // game.ini.
        RemoveProfGame();
        ASSERT_EQ(sysInit(Record), 0);
        started = true;
        // Without a window there is nothing to send input to. Tests that call sysInit themselves
        // have to call Target too if they send input.
        if (g_sysWindow) Target(*g_sysWindow);
    }
    // Does nothing unless a start succeeded, so TearDown may call it after a test has already
    // stopped. It deletes profgame.ini as well; a test that wants to read what shutdown wrote
    // calls sysDone itself and clears started.
    void Stop() {
        if (!started) return;
        sysDone();
        started = false;
        RemoveProfGame();
    }
    static std::string ProfGamePath() { return std::string(sysGetUserFolderText().c_str()) + "/profgame.ini"; }
    static void RemoveProfGame() { std::remove(ProfGamePath().c_str()); }

    // Runs the script to its end or until the window closes. An empty script still gives one frame
    // if there is a window, the one that returns 1.
    void Run() {
        sysMainLoop(ScriptFrame);
        ASSERT_LT(g_frames, 1000u) << "the main loop did not end";
    }

    // Only the events of these codes.
    static std::vector<Ev> Events(std::initializer_list<int> codes) {
        // Keeps the events in the order they arrived, across all the codes asked for. This lets a
        // test check how presses, moves and releases interleave while ignoring other traffic.
        std::vector<Ev> out;
        for (const Ev& e : g_events)
            for (int c : codes)
                if (e.code == c) out.push_back(e);
        return out;
    }

    TempFolder dir;
    // True from a successful sysInit until sysDone. Tests that call either one directly keep it up
    // to date, since Stop relies on it to run the shutdown exactly when one is due.
    bool started = false;
};

std::string List(const std::vector<Ev>& events) {
    std::ostringstream os;
    for (const Ev& e : events) os << e << " ";
    return os.str();
}

// The sizes are compared first because the loop indexes both lists. On a mismatch the whole
// received list is printed, which shows the extra or missing event better than a row of unequal
// pairs would.
void ExpectEvents(const std::vector<Ev>& got, const std::vector<Ev>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what << ": got " << List(got);
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << what << " #" << i;
}

// Key data follows the Win32 layout: repeat count in the low 16 bits, scan code in bits 16 to 23,
// bit 29 for Alt held, bits 30 and 31 set on a release. For A with scan code 0x1E a press is
// 0x001E0001 and the release 0xC01E0001; Enter released under Alt is 0xE01C0001, with bit 29 as
// well.
TEST_F(Shell, KeysTextAndAltEnterReachTheGameWithTheirKeyData) {
    Start();
    g_script = {[&] {
        Key(true, synth::kKeyA, synth::kScanA);
        Text("a");
        Key(false, synth::kKeyA, synth::kScanA);
        // 0x444 is the code of the Cyrillic letter itself. The press must still arrive as 'A',
        // taken from the scan code, while the character event carries 0x444, so key bindings work
        // on any such layout.
        Key(true, 0x444, synth::kScanA);  // the A key on a Russian layout
        Text(u8"ф");
        Key(false, 0x444, synth::kScanA);
        // With no key behind them, these characters arrive with plain 1 as key data: a repeat
        // count of one and no scan code.
        Text(u8"жЯ");  // typed through an input method: no key of its own
        Key(true, synth::kKeyLeftAlt, synth::kScanLeftAlt, synth::kModLeftAlt);
        Key(true, synth::kKeyReturn, synth::kScanReturn, synth::kModLeftAlt);
        Key(false, synth::kKeyReturn, synth::kScanReturn, synth::kModLeftAlt);
        Key(false, synth::kKeyLeftAlt, synth::kScanLeftAlt, 0);
        // No text is sent for Escape, yet a character 27 is expected after the press: the shell
        // makes that one itself. For Enter under Alt above it makes none.
        Key(true, synth::kKeyEscape, synth::kScanEscape);
    }};
    Run();
    // The whole list is compared, not a selection by code, so a stray activation or mouse event
    // would fail the test too.
    ExpectEvents(g_events,
                 {{256, 'A', W(0x001E0001)},
                  {258, 'a', W(0x001E0001)},
                  {257, 'A', W(0xC01E0001)},
                  {256, 'A', W(0x001E0001)},  // Cyrillic letters keep their key's place
                  {258, 0x444, W(0x001E0001)},
                  {257, 'A', W(0xC01E0001)},
                  {258, 0x436, 1},
                  {258, 0x42F, 1},
                  {256, 0x12, W(0x20380001)},  // Alt alone: a key like any other
                  {256, 13, W(0x201C0001)},    // Alt+Enter: bit 29 set; its character is the system's
                  {257, 13, W(0xE01C0001)},
                  {257, 0x12, W(0xC0380001)},
                  {256, 27, W(0x00010001)},
                  {258, 27, W(0x00010001)}},
                 "keys");
    EXPECT_TRUE(g_events[10].b < 0) << "key data arrives as the 32-bit int it is";
}

TEST_F(Shell, AltF4IsDeliveredAndThenClosesTheWindow) {
    Start();
    // Fifty idle steps leave the script far from its end. If the loop stops after one frame, it is
    // because the window closed and not because the script ran out.
    g_script.assign(50, [] {});
    g_script[0] = [&] {
        Key(true, synth::kKeyLeftAlt, synth::kScanLeftAlt, synth::kModLeftAlt);
        Key(true, synth::kKeyF4, synth::kScanF4, synth::kModLeftAlt);
    };
    Run();
    EXPECT_EQ(g_frames, 1u) << "the window closed after the pass that read Alt+F4";
    ExpectEvents(Events({256}), {{256, 0x12, W(0x20380001)}, {256, 0x73, W(0x203E0001)}}, "Alt+F4");
}

TEST_F(Shell, ButtonsMotionAndWheelCarryPackedPositionsAndButtonBits) {
    Start();
    int wx = 0, wy = 0;
    // Button and motion events carry positions inside the window, but wheel events carry screen
    // positions. The window's own place is needed to work out the expected ones: (50, 60) in the
    // window is (wx + 50, wy + 60).
    g_sysWindow->GetPosition(&wx, &wy);
    g_script = {[&] {
        Button(true, synth::kButtonLeft, 10, 20);
        Motion(11, 20, synth::kLeftMask);
        Button(false, synth::kButtonLeft, 11, 20);
        // The click count of 2 makes no difference to the game: the second press arrives as an
        // ordinary 256 like the first.
        Button(true, synth::kButtonLeft, 11, 20, 2);  // the second click of a double click
        Button(false, synth::kButtonLeft, 11, 20, 2);
        Button(true, synth::kButtonRight, 30, 40);
        Motion(31, 41, synth::kRightMask);
        Button(false, synth::kButtonRight, 31, 41);
        // The middle button has two numbers: 4 in its press and release events, but 0x10 in the
        // mask of held buttons that a motion event carries. Left and right are 1 and 2 in both.
        Button(true, synth::kButtonMiddle, 300, 230);
        Motion(301, 231, synth::kMiddleMask);
        Button(false, synth::kButtonMiddle, 301, 231);
        Wheel(1, 50, 60);
        // One wheel notch is 120 in the high half of the word, so two notches back are -240,
        // stored as 0xFF100000. Shifting the sign-extended value right by 16 gives -240 again,
        // which the last check relies on.
        Wheel(-2, 50, 60);
    }};
    Run();
    const intptr_t screen = Pos(wx + 50, wy + 60);
    ExpectEvents(Events({256, 257, 512, 522}),
                 {{256, 1, Pos(10, 20)},
                  {512, 1, Pos(11, 20)},
                  {257, 1, Pos(11, 20)},
                  {256, 1, Pos(11, 20)},
                  {257, 1, Pos(11, 20)},
                  {256, 2, Pos(30, 40)},
                  {512, 2, Pos(31, 41)},
                  {257, 2, Pos(31, 41)},
                  {256, 4, Pos(300, 230)},
                  {512, 0x10, Pos(301, 231)},
                  {257, 4, Pos(301, 231)},
                  {522, W(120u << 16), screen},
                  {522, W(static_cast<uint32_t>(-240) << 16), screen}},
                 "mouse");
    EXPECT_EQ(Events({522})[1].a >> 16, -240);
}

// The window is 320 wide, so x = 400 lies outside. That motion is turned into a release of each
// held button at (400, 30), with no move event, and nothing after it reaches the game. The real
// releases at 410 would otherwise make a second pair.
TEST_F(Shell, ADragLeavingTheWindowLetsGoOfItsButtonsWhereItLeft) {
    Start();
    g_script = {[&] {
        Button(true, synth::kButtonLeft, 5, 5);
        Button(true, synth::kButtonRight, 5, 5);
        Motion(200, 30, synth::kLeftMask | synth::kRightMask);
        Motion(400, 30, synth::kLeftMask | synth::kRightMask);  // past the right edge
        Motion(410, 30, synth::kLeftMask | synth::kRightMask);  // no longer ours
        Button(false, synth::kButtonLeft, 410, 30);
        Button(false, synth::kButtonRight, 410, 30);
    }};
    Run();
    ExpectEvents(Events({256, 257, 512}),
                 {{256, 1, Pos(5, 5)},
                  {256, 2, Pos(5, 5)},
                  {512, 3, Pos(200, 30)},
                  {257, 1, Pos(400, 30)},
                  {257, 2, Pos(400, 30)}},
                 "drag out of a window");
}

// Positions pass through the renderer's view conversion; in full screen a
// drag past the left edge goes on with x held at 0.
TEST_F(Shell, PositionsAreViewPositionsAndFullScreenClampsX) {
    // The view is the 320 x 240 window put through the same conversion: 320 * 2 = 640 and 240 * 2
    // - 10 = 470. The hooks are installed before Start so that the shell has them from the
    // beginning.
    sysRendererHooks renderer;
    renderer.windowToViewX = [](int x) { return x * 2; };
    renderer.windowToViewY = [](int y) { return y * 2 - 10; };
    renderer.getMode = [](int* w, int* h, bool* full) {
        *w = 640;
        *h = 470;
        *full = true;
    };
    sysSetRendererHooks(renderer);
    Start();
    g_script = {[&] {
        Button(true, synth::kButtonLeft, 10, 20);
        // x = -7 converts to -14 and is held at 0; y = 2 converts to 2 * 2 - 10 = -6 and stays
        // negative. Full screen clamps x alone, and the button remains down until its real
        // release.
        Motion(-7, 2, synth::kLeftMask);
        Button(false, synth::kButtonLeft, -7, 2);
    }};
    Run();
    ExpectEvents(Events({256, 257, 512}), {{256, 1, Pos(20, 30)}, {512, 1, Pos(0, -6)}, {257, 1, Pos(0, -6)}},
                 "full screen");
}

TEST_F(Shell, ActivationMinimiseMaximiseAndTheFrame) {
    // The hooks are plain function pointers, so their lambdas cannot capture and have to record
    // into statics. Statics keep their values if the test is repeated in one process, hence the
    // clearing by hand.
    static std::vector<int> pauses;
    static int presents;
    pauses.clear();
    presents = 0;
    sysSoundHooks sound;
    sound.pauseAll = [](int resume) { pauses.push_back(resume); };
    sysSetSoundHooks(sound);
    sysRendererHooks renderer;
    renderer.presentAgain = [] { ++presents; };
    sysSetRendererHooks(renderer);
    Start();

    // Before the main loop only the maximise is told.
    sysWndProc(plat::Message{plat::kMsgActivateApp, 0, 0});
    // These messages go straight to the window procedure. Activation is acted on only once the
    // main loop runs, so the game hears of the maximise, {0, 6, 0}, and nothing else.
    sysWndProc(plat::Message{plat::kMsgActivateApp, 1, 0});
    sysWndProc(plat::Message{plat::kMsgSize, plat::kSizeMaximized, 0});
    ExpectEvents(g_events, {{0, 6, 0}}, "before the loop");
    g_events.clear();
    pauses.clear();
    presents = 0;

    g_script = {[&] {
        WindowEvent(synth::WindowChange::kFocusLost);
        WindowEvent(synth::WindowChange::kFocusGained);
        WindowEvent(synth::WindowChange::kMinimized);
        WindowEvent(synth::WindowChange::kFocusLost);
        WindowEvent(synth::WindowChange::kRestored);
        WindowEvent(synth::WindowChange::kFocusGained);
        WindowEvent(synth::WindowChange::kMaximized);
        WindowEvent(synth::WindowChange::kEnter);
        WindowEvent(synth::WindowChange::kLeave);
    }};
    Run();
    ExpectEvents(Events({0}), {{0, 4, 0}, {0, 4, 1}, {0, 4, 0}, {0, 4, 1}, {0, 6, 0}, {0, 3, 1}, {0, 3, 0}},
                 "system events");
    // One call for each change from the first loss of focus to the maximise: 0 pauses on a loss or
    // a minimise, 1 resumes on a gain, a restore or a maximise. The pointer entering and leaving
    // adds none. Minimise and restore touch the sound but send the game no event of their own.
    EXPECT_EQ(pauses, (std::vector<int>{0, 1, 0, 0, 1, 1, 1}));
    EXPECT_EQ(presents, 2) << "each loss of the focus shows the frame again; minimising alone does not";
}

// Inactive, the loop runs no frames and waits for the next message.
TEST_F(Shell, AnInactiveWindowWaitsForMessagesWithoutFrames) {
    static Shell* self;
    static int waits;
    static std::vector<size_t> framesAtWait;
    // The wait replacement cannot capture the fixture, so it reaches WindowEvent through this
    // pointer.
    self = this;
    waits = 0;
    framesAtWait.clear();
    sysLoopFunctions loop;
    loop.waitMessage = [](int) {
        framesAtWait.push_back(g_frames);
        // The first wait times out; the second one sees the focus come back.
        if (++waits == 1) return false;
        self->WindowEvent(synth::WindowChange::kFocusGained);
        return true;
    };
    loop.sleep = [](unsigned) { ADD_FAILURE() << "no sleeping without AlwaysActive"; };
    sysSetLoopFunctions(loop);
    Start();
    // The first frame loses the focus. Both waits then happen with the frame count still at 1, the
    // second brings the focus back, and the two remaining frames run: the empty step and the
    // closing pass, 3 in all.
    g_script = {[&] { WindowEvent(synth::WindowChange::kFocusLost); }, [] {}};
    Run();
    EXPECT_EQ(waits, 2);
    EXPECT_EQ(framesAtWait, (std::vector<size_t>{1, 1}));
    EXPECT_EQ(g_frames, 3u);
    ExpectEvents(Events({0}), {{0, 4, 0}, {0, 4, 1}}, "activation");
}

// With AlwaysActive an inactive window gets one frame every 100 ms; an
// active one gets frames without sleeping; the sound streams are refilled on
// every pass.
TEST_F(Shell, AlwaysActivePacesInactiveFramesAtOneHundredMilliseconds) {
    static std::vector<int> updates;
    updates.clear();
    // A start value other than zero shows that engine time counts from its own beginning: the
    // first stamp is 0 and not 5.
    g_clockUs = 5000;
    sysSetClockSource(FakeClock);
    sysLoopFunctions loop;
    loop.sleep = FakeSleep;
    loop.waitMessage = [](int) {
        ADD_FAILURE() << "AlwaysActive never waits";
        return true;
    };
    sysSetLoopFunctions(loop);
    sysSoundHooks sound;
    sound.update = [](int fromThread) { updates.push_back(fromThread); };
    sysSetSoundHooks(sound);
    Start("AlwaysActive=1\r\n");

    std::vector<float> times;
    auto stamp = [&] { times.push_back(sysGetTime()); };
    g_script = {[&] {
                    stamp();
                    WindowEvent(synth::WindowChange::kFocusLost);
                },
                stamp, stamp,
                [&] {
                    stamp();
                    WindowEvent(synth::WindowChange::kFocusGained);
                },
                stamp, stamp};
    Run();
    // The second, third and fourth frames are inactive and each comes 100 ms after the one before.
    // The fourth regains the focus at 300, and the frames after it follow without any sleep, so
    // the time stands still.
    EXPECT_EQ(times, (std::vector<float>{0, 100, 200, 300, 300, 300}));
    // Six script steps and the closing pass make seven refills. The argument 0 says that the call
    // comes from the loop and not from a sound thread.
    EXPECT_EQ(updates, std::vector<int>(7, 0));
}

// The main loop steps an animated cursor by the engine clock, and a display
// change coming through SDL loads the remembered cursor file again.
TEST_F(Shell, TheLoopStepsAnimatedCursorsAndADisplayChangeReloadsTheFile) {
    g_clockUs = 0;
    sysSetClockSource(FakeClock);
    // Builds a cursor file of one solid colour; type 2 in an icon file header marks a cursor. Each
    // picture in this test gets its own hot spot, 0, 1 or 3, which is how hotX later tells which
    // one is showing.
    auto cursorFile = [](int side, uint32_t argb, int hot) {
        return makeIconFile(2, {{side, side, makeDib(side, side, 32, std::vector<uint32_t>(size_t(side) * side, argb)), hot, hot}});
    };
    AniParts parts;
    parts.frames = {cursorFile(1, 0xFF0000FF, 0), cursorFile(2, 0xFFFF0000, 1)};
    parts.jiffies = 6;  // 100 ms a frame
    const Bytes ani = makeAni(parts);
    dir.Write("walk.ani", std::string(ani.begin(), ani.end()));
    const std::string path = dir.Path("walk.ani");
    Start();

    // Asks the window itself for the picture it shows, so the check covers what reached the screen
    // side and not just the engine's step counter. Without a picture x stays -1, which matches no
    // expected value.
    auto hotX = [] {
        int x = -1;
        g_sysWindow->GetCursorPicture(g_sysWindow->CurrentCursor(), nullptr, nullptr, nullptr, &x, nullptr);
        return x;
    };
    std::vector<int> steps, hots;
    auto record = [&] {
        steps.push_back(sysCursorStepShown());
        hots.push_back(hotX());
    };
    g_script = {[&] {
                    sysSetCursorFromFile(path.c_str());
                    record();
                    // The window is active, so the loop does not sleep and the script has to
                    // advance the clock. At 100 ms the second frame is due; 50 ms more is not
                    // enough for another step, which is why the third pass records step 1 again.
                    g_clockUs += 100 * 1000;
                },
                [&] {
                    record();
                    g_clockUs += 50 * 1000;
                },
                [&] {
                    record();
                    g_clockUs += 50 * 1000;
                    // Now a still cursor on disk, and the display changes.
                    const Bytes still = cursorFile(4, 0xFF00FF00, 3);
                    // The new cursor is written under the same path. When the display change loads
                    // the remembered file again, step 0 and hot spot 3 show that the contents were
                    // read from disk and the animation was dropped.
                    dir.Write("walk.ani", std::string(still.begin(), still.end()));
                    DisplayConnected();
                },
                record};
    Run();
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 1, 0}));
    EXPECT_EQ(hots, (std::vector<int>{0, 1, 1, 3}));
    EXPECT_STREQ(g_sysCursorFile, path.c_str());
}

TEST_F(Shell, DebugWordsActOnlyWhenDebuggingIsOn) {
    static int dumps, releases, restores, soundDumps;
    // One row: what is typed, the characters that still arrive as events, and the flags and hook
    // calls expected afterwards. The letter that completes a word is swallowed, so "uiedit"
    // arrives as "uiedi", while with debugging off the text comes through whole.
    struct Case {
        bool debug;
        const char* typed;
        const char* reachesGame;
        bool editMode, showBounds;
        int dumps, releases, restores, soundDumps;
    };
    // "uiedit" turns on both edit mode and bounds; "uibound" after it turns the bounds off again,
    // which the second row checks. The fourth row shows that upper and lower case are treated
    // alike.
    const Case cases[] = {
        {true, "uiedit", "uiedi", true, true, 0, 0, 0, 0},
        {true, "uieditxuibound", "uiedixuiboun", true, false, 0, 0, 0, 0},
        {true, "grdbgout-grreload-snddbgout", "grdbgou-grreloa-snddbgou", false, false, 1, 1, 1, 1},
        {true, "GrDbgOut", "GrDbgOu", false, false, 1, 0, 0, 0},
        {false, "uiedit grreload", "uiedit grreload", false, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SetUp();
        dumps = releases = restores = soundDumps = 0;
        sysRendererHooks renderer;
        renderer.debugOut = [] { ++dumps; };
        renderer.releaseDeviceObjects = [] { ++releases; };
        renderer.restoreDeviceObjects = [] {
            // Checked inside the hook because the totals alone could not show the order: at the
            // moment of a restore exactly one more release than restore must have happened.
            EXPECT_EQ(releases, restores + 1) << "released before restored";
            ++restores;
        };
        sysSetRendererHooks(renderer);
        sysSoundHooks sound;
        sound.debugOut = [] { ++soundDumps; };
        sysSetSoundHooks(sound);
        Start(c.debug ? "debug=1\r\n" : "");
        g_script = {[&] { Text(c.typed); }};
        Run();
        Stop();
        std::string chars;
        for (const Ev& e : Events({258})) chars += char(e.a);
        EXPECT_EQ(chars, c.reachesGame);
        EXPECT_EQ(g_uiEditMode, c.editMode);
        EXPECT_EQ(g_uiShowBounds, c.showBounds);
        EXPECT_EQ(dumps, c.dumps);
        EXPECT_EQ(releases, c.releases);
        EXPECT_EQ(restores, c.restores);
        EXPECT_EQ(soundDumps, c.soundDumps);
    }
}

TEST_F(Shell, WindowPlacementFromTheSettings) {
    struct Case {
        const char* lines;  // x and y, or nothing
        int x, y;           // -1: centred on the screen
    };
    // A negative coordinate, or one off the screen such as 5000, is replaced by the centred
    // position, each axis on its own: x=-1 with y=7 centres x and keeps 7. A missing key counts as
    // 0 and not as centred.
    const Case cases[] = {{"", 0, 0}, {"x=-1\r\ny=7\r\n", -1, 7}, {"x=5000\r\ny=-3\r\n", -1, -1}, {"x=12\r\ny=0\r\n", 12, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // Written here and not through Start, which puts x=100 and y=50 into each game.ini it
        // makes.
        dir.Write("game.ini", std::string("[main]\r\nname=Placed\r\nxs=320\r\nys=240\r\n") + c.lines);
        sysSetStartFolder(dir.Path().c_str());
        sysForgetFolders();
        RemoveProfGame();
        ASSERT_EQ(sysInit(Record), 0);
        started = true;
        int sw = 0, sh = 0;
        ASSERT_TRUE(g_sysWindow && g_sysWindow->DesktopSize(&sw, &sh));
        // Centring is (sw - 320) / 2, so the desktop must be wider than the window for the
        // expected value to be a place on the screen.
        ASSERT_GT(sw, 320);
        EXPECT_EQ(g_sysWindowX, c.x < 0 ? (sw - 320) / 2 : c.x);
        EXPECT_EQ(g_sysWindowY, c.y < 0 ? (sh - 240) / 2 : c.y);
        int wx = 0, wy = 0;
        g_sysWindow->GetPosition(&wx, &wy);
        EXPECT_EQ(wx, g_sysWindowX);
        EXPECT_EQ(wy, g_sysWindowY);
        Stop();
    }
}

// The window's place at shutdown reaches profgame.ini on disk and is where
// the next start opens it; the shutdown checks tell what is still running.
TEST_F(Shell, ShutdownWritesTheWindowSettingsToDisk) {
    // Takes the message boxes that sysDone raises, so that they can be compared and the test does
    // not wait for somebody to close them.
    plat::MessageBoxRecorder boxes;
    Start("FullScreen=0\r\n");
    g_script = {[] { g_sysWindow->SetPosition(140, 90); }};
    Run();
    sysSoundHooks sound;
    // Both hooks claim their system is still running, though neither was started. They are set
    // after the loop so that only the shutdown sees them; it reports sound first, then graphics.
    sound.isInited = [] { return true; };
    sysSetSoundHooks(sound);
    sysRendererHooks renderer;
    renderer.isInited = [] { return true; };
    sysSetRendererHooks(renderer);
    const std::string path = ProfGamePath();
    // Called directly because Stop would delete the profgame.ini that is read next.
    sysDone();
    started = false;

    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Program inited sound with sndInit()");
    EXPECT_EQ(boxes.Boxes()[0].caption, "Program must deinited sound with sndDone()");
    EXPECT_EQ(boxes.Boxes()[1].text, "Program inited graphics with grInit()");
    EXPECT_EQ(boxes.Boxes()[1].caption, "Program must deinited graphics with grDone()");

    std::string text;
    {
        FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_TRUE(f) << path;
        char buf[4096];
        text.assign(buf, std::fread(buf, 1, sizeof buf, f));
        std::fclose(f);
    }
    for (const char* line : {"FullScreen=0\r\n", "x=140\r\n", "y=90\r\n", "xs=320\r\n", "ys=240\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;

    // TearDown shuts the shell down once more, after the recorder in this test body is gone. The
    // false claims have to be withdrawn before that, or they would be reported again.
    sysSetSoundHooks({});
    sysSetRendererHooks({});
    // The next start: profgame.ini wins over game.ini's x=100, y=50.
    ASSERT_EQ(sysInit(Record), 0);
    started = true;
    EXPECT_EQ(g_sysWindowX, 140);
    EXPECT_EQ(g_sysWindowY, 90);
}

TEST_F(Shell, WithoutAWindowNameNoWindowOpensAndTheLoopEndsAtOnce) {
    Start("", "", nullptr);
    EXPECT_EQ(g_sysWindow, nullptr);
    Run();
    EXPECT_EQ(g_frames, 0u);
    EXPECT_TRUE(g_sysEventsOn);
    Stop();
    FILE* f = std::fopen(ProfGamePath().c_str(), "rb");
    EXPECT_EQ(f, nullptr) << "no window, no window settings";
    if (f) std::fclose(f);
}

// game.ini cut, empty or missing: no window, and the renderer's start says
// what is missing and where instead of only that there is no window.
TEST_F(Shell, AMissingWindowNameIsReportedWithItsFileSectionAndKey) {
    // This style starts the test program anew for each death test instead of only forking, which
    // suits a process that may already have threads. The child runs this test again from its start
    // up to the statement under test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The problem text is used twice: the shell's own report must contain it, and so must the
    // message with which the renderer's start ends the process.
    struct Case {
        const char* what;
        const char* gameIni;  // null: no file
        const char* problem;  // regular expression; null: no problem
    };
    const Case cases[] = {
        {"no file", nullptr, "the settings file .*game.ini is missing"},
        {"empty file", "", "game.ini has no section \\[main\\]"},
        {"name in another section", "[other]\r\nname=Elsewhere\r\n", "game.ini has no section \\[main\\]"},
        {"cut before the name", "[main]\r\nxs=320\r\nys=24", "game.ini has no key \"name\" in its section \\[main\\]"},
        {"cut in the key", "[main]\r\nxs=320\r\nna", "game.ini has no key \"name\" in its section \\[main\\]"},
        {"empty name", "[main]\r\nname=\r\nxs=320\r\n", "the key \"name\" in the section \\[main\\] of .*game.ini is empty"},
        {"name given", "[main]\r\nname=Named\r\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the file of the previous case, so that a null gameIni really means that no file
        // is there.
        std::remove(dir.Path("game.ini").c_str());
        if (c.gameIni) dir.Write("game.ini", c.gameIni);
        sysSetStartFolder(dir.Path().c_str());
        sysForgetFolders();
        ASSERT_EQ(sysInit(Record), 0);
        started = true;
        const std::string problem = sysWindowNameProblem().c_str();
        if (!c.problem) {
            EXPECT_EQ(problem, "");
            EXPECT_NE(g_sysWindow, nullptr);
        } else {
            EXPECT_EQ(g_sysWindow, nullptr);
            EXPECT_THAT(problem, ::testing::ContainsRegex(c.problem));
            EXPECT_THAT(problem, ::testing::HasSubstr(dir.Path("game.ini")));
            // grInit ends the process with code 1 when there is no window, so it runs in a child
            // while this process goes on to the next case.
            EXPECT_EXIT(grInit(800, 600, 32, 0, 0, nullptr), ::testing::ExitedWithCode(1),
                        std::string("Window not created: .*") + c.problem);
        }
        Stop();
    }
}

// Completions posted by another thread reach the HTTP client in the loop;
// a language change reaches the game with the code.
TEST_F(Shell, PostedCompletionsAndLanguageChanges) {
    static std::vector<std::pair<uintptr_t, intptr_t>> completions;
    completions.clear();
    sysHttpHooks http;
    http.complete = [](uintptr_t w, intptr_t l) { completions.emplace_back(w, l); };
    sysSetHttpHooks(http);
    Start();
    // The thread is joined before the loop starts, so the message is already queued by then. The
    // pair 7 and -9 checks that both the unsigned and the signed value come through unchanged.
    std::thread([] { plat::PostMessage(plat::kMsgHttpComplete, 7, -9); }).join();
    std::string language;
    g_script = {[] {
                    sysSetLanguage("de");
                    sysApplyLanguageChange(false);
                },
                [&] {
                    // The second argument of this event is a pointer to the language text. It is
                    // copied in the next frame, while the shell is still running, and not kept as
                    // an address to be read at the end.
                    for (const Ev& e : Events({0x8100})) language = reinterpret_cast<const char*>(e.b);
                }};
    Run();
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].first, 7u);
    EXPECT_EQ(completions[0].second, -9);
    ASSERT_EQ(Events({0x8100}).size(), 1u);
    EXPECT_EQ(Events({0x8100})[0].a, 0);
    EXPECT_EQ(language, "de");
}

// The program's course: start-up without events, frames, shutdown; a key
// the game could not see during its start-up is not told later either.
TEST_F(Shell, MainRunsTheGameInOrderAndStartUpSeesNoEvents) {
    static std::vector<std::string> calls;
    calls.clear();
    dir.Write("game.ini", "[main]\r\nname=ShellTest\r\nxs=320\r\nys=240\r\n");
    sysSetStartFolder(dir.Path().c_str());
    sysForgetFolders();
    RemoveProfGame();
    sysGameCallbacks game;
    game.init = [] {
        calls.push_back("init");
        EXPECT_NE(g_sysWindow, nullptr);
        // A key press during the start-up. The event callback logs every call into calls, so the
        // expected list without an "event" entry proves that it was neither delivered at once nor
        // saved up for the first frame.
        sysWndProc(plat::Message{plat::kMsgKeyDown, 'A', 0x001E0001});
    };
    game.frame = [] {
        calls.push_back("frame");
        // calls already holds "init" and one "frame" when the second frame adds the third entry,
        // so the game ends after two frames.
        return calls.size() >= 3 ? 1 : 0;
    };
    game.event = [](int code, intptr_t a, intptr_t) { calls.push_back("event " + std::to_string(code) + " " + std::to_string(a)); };
    game.done = [] {
        calls.push_back("done");
        EXPECT_NE(g_sysWindow, nullptr) << "the window lives until sysDone";
    };
    // sysMain does both the start and the shutdown, so started stays false and Stop will not clean
    // up. That is why profgame.ini is removed by hand below.
    EXPECT_EQ(sysMain(game), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"init", "frame", "frame", "done"}));
    EXPECT_EQ(g_sysWindow, nullptr);
    std::FILE* f = std::fopen(ProfGamePath().c_str(), "rb");
    EXPECT_NE(f, nullptr) << "sysDone ran";
    if (f) std::fclose(f);
    RemoveProfGame();
}

// A host's window: the loop reads its messages; shutdown leaves it to the
// host and keeps the player's own window settings.
TEST_F(Shell, AnOuterWindowStaysTheHosts) {
    dir.Write("game.ini", "[main]\r\nname=ShellTest\r\n");
    sysSetStartFolder(dir.Path().c_str());
    sysForgetFolders();
    RemoveProfGame();
    std::string error;
    auto host = OpenHiddenWindow({}, &error);
    ASSERT_TRUE(host) << error;
    // The second argument hands the shell a window that it uses but does not own.
    ASSERT_EQ(sysInit(Record, host.get()), 0);
    started = true;
    EXPECT_EQ(g_sysWindow, host.get());
    EXPECT_TRUE(g_sysOuterWindow);
    EXPECT_EQ(g_sysWindowName == gWString(u"Outer Window"), true);
    Target(*host);
    g_script = {[&] { Key(true, synth::kKeyB, synth::kScanB); }};
    Run();
    ExpectEvents(Events({256}), {{256, 'B', W(0x00300001)}}, "host's keys");
    // Stopped here and not left to TearDown: host is a local variable, and its window would be
    // gone by the time TearDown runs.
    Stop();
    EXPECT_EQ(host->Title(), "Game") << "the host's window is still there";
    std::FILE* f = std::fopen(ProfGamePath().c_str(), "rb");
    EXPECT_EQ(f, nullptr) << "no window settings written for a host's window";
    if (f) std::fclose(f);
}

// The screen saver is kept off only while the game is full screen and in
// front.
TEST_F(Shell, TheScreenSaverIsKeptOffOnlyInFullScreenInFront) {
    struct Case {
        const char* fullScreen;
        bool focusLost;
        bool allowed;
    };
    const Case cases[] = {{"0", false, true}, {"1", false, false}, {"1", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("FullScreen=") + c.fullScreen + (c.focusLost ? ", inactive" : ""));
        SetUp();
        static bool allowedInFrame;
        // AlwaysActive gives the inactive case its second frame. Without it the loop would wait
        // for a message after the focus loss and the screen saver state would not be read.
        Start(std::string("FullScreen=") + c.fullScreen + "\r\nAlwaysActive=1\r\n");
        sysLoopFunctions loop;
        loop.sleep = [](unsigned) {};
        sysSetLoopFunctions(loop);
        g_script = {[&] {
                        if (c.focusLost) WindowEvent(synth::WindowChange::kFocusLost);
                    },
                    [] { allowedInFrame = synth::ScreenSaverEnabled(); }};
        Run();
        EXPECT_EQ(allowedInFrame, c.allowed);
        Stop();
    }
}

// The sound system hands itself to the shell when it starts: the loop then
// refills its streams, and a sound system left running is reported.
TEST_F(Shell, TheSoundSystemJoinsTheShellWhenItStarts) {
    plat::MessageBoxRecorder boxes;
    plat::Mixer mixer{44100};
    sndHost host;
    host.mixer = &mixer;
    // The sound system starts before the shell does. Its hooks must survive sysInit, which the two
    // pointer checks after Start confirm.
    ASSERT_EQ(sndInitHost(host), 1);
    Start();
    EXPECT_EQ(sysGetSoundHooks().update, &sndUpdate);
    EXPECT_EQ(sysGetSoundHooks().pauseAll, &sndPauseAll);
    Run();
    // The shell stops while sound is still running, which must give exactly one message box. After
    // sndDone a second start and stop must give none.
    Stop();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Program inited sound with sndInit()");
    sndDone();
    boxes.Clear();
    Start();
    Run();
    Stop();
    EXPECT_TRUE(boxes.Boxes().empty()) << "sound was done before the shell";
}

// A real request: its completion, posted from the HTTP service's thread,
// reaches the game's HTTP callback through the main loop; shutdown ends the
// requests still running.
TEST_F(Shell, HttpResultsReachTheGameThroughTheMainLoop) {
    static std::vector<std::string> results;
    results.clear();
    // A proxy set in the environment would otherwise be asked for the local address and the test
    // server might not be reached.
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    testhttp::LocalHttpServer server;
    server.Serve("/hello", testhttp::Response(200, "hi"));
    // This request is accepted but not answered, so it is still running when the loop ends and
    // Stop has something to cancel.
    server.Route("/never", [](const testhttp::Request&, testhttp::Connection& c) { c.Stall(); });
    httpSetGameProc([](int code, const char* name, const void* arg) {
        std::string r = std::string(name) + " " + std::to_string(code);
        if (code == kHttpData) {
            const CMemBuffer* body = static_cast<const CMemBuffer*>(arg);
            // Built from pointer and size, because the body is raw data and nothing here promises
            // a zero at its end.
            r += " " + std::string(static_cast<const char*>(body->m_data), size_t(body->m_size));
        }
        results.push_back(r);
        return 0;
    });
    Start();
    // Until the result is in, each frame blocks until a message is waiting;
    // the next pass takes it.
    g_script.assign(20, [] {
        // Each wake-up uses up one step, whichever message caused it; the twenty steps leave room
        // for others that come before the completion. The 30 second limit keeps a lost completion
        // from hanging the test.
        if (results.empty()) g_sysWindow->WaitMessage(30000);
    });
    g_script[0] = [&] {
        httpRequestGet("hello", server.Url("/hello").c_str(), nullptr, nullptr, 0);
        httpRequestGet("never", server.Url("/never").c_str(), nullptr, nullptr, 0);
    };
    Run();
    EXPECT_EQ(results, (std::vector<std::string>{"hello 8 hi"}));
    // "hello" has finished and "never" has not. The second check, after Stop, shows that the
    // shutdown ended it.
    EXPECT_EQ(httpLiveRequestCount(), 1);
    Stop();
    EXPECT_EQ(httpLiveRequestCount(), 0);
    httpSetGameProc(nullptr);
}

// The renderer takes the shell's window and hands the shell its view
// mapping: positions reach the game in view units, also in full screen over
// a desktop larger than the view.
TEST_F(Shell, TheRendererJoinsTheShell) {
    Start();
    ASSERT_EQ(grInit(320, 240, 32, 1, -1, nullptr), 0);
    EXPECT_EQ(g_grDeviceWindow, g_sysWindow);
    EXPECT_EQ(sysGetRendererHooks().windowToViewX, &grWindowToViewX);
    EXPECT_EQ(g_sysFullScreen, 1);
    EXPECT_GT(g_grScaleX, 1.0f) << "the desktop is larger than the view";
    // The way back from view to window units: margin plus scaled position. With a scale of 2.5 and
    // a margin of 40, view x = 10 would be pressed at 40 + 25 = 65, and the game must still be
    // told 10.
    const int x = g_grMarginX + int(std::lround(10 * g_grScaleX));
    const int y = g_grMarginY + int(std::lround(20 * g_grScaleY));
    g_script = {[&] {
        Button(true, synth::kButtonLeft, x, y);
        Button(false, synth::kButtonLeft, x, y);
    }};
    Run();
    // The renderer is shut down before TearDown stops the shell, as the shell reports graphics
    // that are still running.
    grDone(false);
    ExpectEvents(Events({256, 257}), {{256, 1, Pos(10, 20)}, {257, 1, Pos(10, 20)}}, "view positions");
}

// ---- joystick and simulated touch

TEST_F(Shell, JoystickButtonsAndAxesArriveAsKeys) {
    synth::VirtualJoystick stick;
    std::string error;
    // Two axes and four buttons. The stick is attached before Start, so it is already there when
    // the shell starts.
    ASSERT_TRUE(stick.Attach(2, 4, &error)) << error;
    Start();
    ASSERT_TRUE(sysJoystickPresent());
    ASSERT_TRUE(stick.Open(&error)) << error;
    // Each pass reports buttons before axes, whatever order the step set them in. When axis 0
    // swings from one end to the other, key 59 is released before key 58 is pressed. The last step
    // is empty so that the state set in the step before it is read.
    g_script = {[&] { stick.SetAxis(0, -32768); },
                [&] {
                    stick.SetAxis(0, 32767);
                    stick.SetButton(0, true);
                },
                [&] {
                    stick.SetAxis(0, 0);
                    stick.SetAxis(1, 32767);
                    stick.SetButton(0, false);
                    stick.SetButton(3, true);
                },
                [] {}};
    Run();
    stick.Close();
    // The shell lets go of the joystick before the virtual device is detached.
    sysJoystickDone();
    stick.Detach();
    ExpectEvents(Events({256, 257}),
                 {{256, 59, 15},
                  {256, 10, 15},
                  {257, 59, 0},
                  {256, 58, 15},
                  {257, 10, 15},
                  {256, 15, 15},
                  {257, 58, 0},
                  {256, 61, 15}},
                 "joystick");
}

TEST_F(Shell, TouchWithTheLeftButton) {
    // With the value 1 the left button acts as one finger: 769 is down, 770 a move, 771 up, and
    // the first argument numbers the touch. The second press gets number 2, not 1 again. Motion
    // with no button held sends nothing.
    Start("", "[engine]\r\nSimulateMultitouch=1\r\n");
    g_script = {[&] {
        Button(true, synth::kButtonLeft, 10, 10);
        Motion(12, 11, synth::kLeftMask);
        Motion(-5, 11, synth::kLeftMask);  // touches keep a negative x
        Motion(20, 11, synth::kLeftMask);
        Button(false, synth::kButtonLeft, 20, 11);
        Motion(30, 11, 0);  // no finger down
        Button(true, synth::kButtonLeft, 30, 11);
        Button(false, synth::kButtonLeft, 30, 11);
    }};
    Run();
    ExpectEvents(Events({769, 770, 771}),
                 {{769, 1, Pos(10, 10)},
                  {770, 1, Pos(12, 11)},
                  {770, 1, Pos(-5, 11)},
                  {770, 1, Pos(20, 11)},
                  {771, 1, Pos(20, 11)},
                  {769, 2, Pos(30, 11)},
                  {771, 2, Pos(30, 11)}},
                 "one finger");
}

TEST_F(Shell, TouchWithHeldDigitKeys) {
    // With the value 2 each held digit key is a finger at the pointer, and the left button puts
    // them down. Keys 1 and 2 held give two touches at the same place that move together.
    Start("", "[engine]\r\nSimulateMultitouch=2\r\n");
    g_script = {[&] {
                    Key(true, synth::kKey1, synth::kScan1);
                    Key(true, synth::kKey2, synth::kScan2);
                },
                [&] {
                    Button(true, synth::kButtonLeft, 10, 10);
                    Motion(11, 10, synth::kLeftMask);
                },
                [&] { Key(false, synth::kKey1, synth::kScan1); },
                [&] {
                    // Key 1 was let go earlier, so this release lifts touch 2 alone. Touch 1 stays
                    // down, which is why the later press with key 1 sends no 769 and only the
                    // motion to (14, 10) is reported.
                    Button(false, synth::kButtonLeft, 12, 10);
                    Key(false, synth::kKey2, synth::kScan2);
                },
                [&] { Key(true, synth::kKey1, synth::kScan1); },
                [&] {
                    // Key 1 kept its touch: no new one, but it moves.
                    Button(true, synth::kButtonLeft, 13, 10);
                    Motion(14, 10, synth::kLeftMask);
                }};
    Run();
    ExpectEvents(Events({769, 770, 771}),
                 {{769, 1, Pos(10, 10)},
                  {769, 2, Pos(10, 10)},
                  {770, 1, Pos(11, 10)},
                  {770, 2, Pos(11, 10)},
                  {771, 2, Pos(12, 10)},
                  {770, 1, Pos(14, 10)}},
                 "digit fingers");
}

// ---- one copy per window name, across two processes

constexpr const char* kSecondStartEnv = "SHELL_TEST_SECOND_START";

// Writes a file, making its folders.
void MakeFile(const std::string& path, const std::string& bytes) {
    // The folders may not exist before the shell has first run. Empty bytes still create a file,
    // of length zero, which is enough for the tests that look for its presence.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Run only by the test below, as its second process (hence DISABLED_): the
// start folder, the runtime folder and the data folder of the first copy,
// separated by '\n'.
TEST(ShellSecondStart, DISABLED_EndsAtOnceAndLeavesTheFirstCopysFilesAlone) {
    // The three paths come in one variable, "start\nruntime\ndata": cut ends the first and cut2
    // the second. The two XDG folders are set here explicitly, so that this process looks for the
    // first copy exactly where that copy lives.
    const char* env = std::getenv(kSecondStartEnv);
    ASSERT_NE(env, nullptr) << "only as the second process";
    const std::string arg = env;
    const size_t cut = arg.find('\n');
    const size_t cut2 = arg.find('\n', cut + 1);
    setenv("XDG_RUNTIME_DIR", arg.substr(cut + 1, cut2 - cut - 1).c_str(), 1);
    setenv("XDG_DATA_HOME", arg.substr(cut2 + 1).c_str(), 1);
    sysSetStartFolder(arg.substr(0, cut).c_str());
    sysForgetFolders();
    // The result 1 means that another copy already runs under this window name. No window may have
    // been opened and no event sent by then.
    EXPECT_EQ(sysInit(Record), 1);
    EXPECT_EQ(g_sysWindow, nullptr);
    EXPECT_TRUE(g_events.empty());
}

TEST_F(Shell, ASecondStartAsksTheFirstToRaiseItsWindow) {
    static int raises;
    static int waits;
    static Shell* self;
    static pid_t child;
    static std::string childEnv;
    raises = waits = 0;
    self = this;
    // A save that a kill cut short in an earlier run goes at the start.
    const std::string user = std::string(std::getenv("XDG_DATA_HOME")) + "/ShellTest";
    // Made before Start, since removing leftovers is part of the start. The two files made after
    // Start stand for work of the running copy, which the second start has to leave alone.
    MakeFile(user + "/options.ini.tmp", "stale");
    Start();
    EXPECT_EQ(access((user + "/options.ini.tmp").c_str(), F_OK), -1) << "the stale save was kept";
    EXPECT_EQ(std::string(sysGetUserFolderText().c_str()), user);
    const gString* temp = sysGetTempFolder();
    ASSERT_TRUE(temp && !temp->IsEmpty());
    const std::string kept = std::string(temp->c_str()) + "/download.part";
    // The running copy's save in progress.
    const std::string saving = user + "/Names.ini.tmp";
    MakeFile(kept, "");
    MakeFile(saving, "");
    // Static, because the wait replacement cannot capture and the spawned process's environment
    // points into this string.
    childEnv = std::string(kSecondStartEnv) + "=" + dir.Path() + "\n" + std::getenv("XDG_RUNTIME_DIR") + "\n" +
               std::getenv("XDG_DATA_HOME");

    sysLoopFunctions loop;
    // While the first copy is inactive, the second one starts.
    loop.waitMessage = [](int) {
        // The first call starts the second copy; from the second call on, the focus event sent by
        // raiseWindow is waiting, so true lets the loop read it. That makes one raise and two
        // waits.
        if (++waits > 1) return true;
        std::vector<char*> env;
        for (char** e = environ; *e; ++e) env.push_back(*e);
        env.push_back(&childEnv[0]);
        env.push_back(nullptr);
        // The filter picks just the second-process test, and the other flag is needed because its
        // name begins with DISABLED_. /proc/self/exe is this same test program, wherever it was
        // built.
        std::string filter = "--gtest_filter=ShellSecondStart.*";
        std::string disabled = "--gtest_also_run_disabled_tests";
        char exe[] = "/proc/self/exe";
        char* argv[] = {exe, &filter[0], &disabled[0], nullptr};
        EXPECT_EQ(posix_spawn(&child, exe, nullptr, nullptr, argv, env.data()), 0);
        int status = 0;
        // Waiting for the exit here means that the raise request is already made when the loop
        // next looks for one. Exit status 0 also shows that the checks inside the second process
        // held.
        EXPECT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second process failed";
        return false;  // no message yet: the loop looks for raise requests
    };
    loop.raiseWindow = [] {
        ++raises;
        self->WindowEvent(synth::WindowChange::kFocusGained);
    };
    sysSetLoopFunctions(loop);
    g_script = {[&] { WindowEvent(synth::WindowChange::kFocusLost); }};
    Run();
    EXPECT_EQ(raises, 1);
    EXPECT_EQ(waits, 2);
    ExpectEvents(Events({0}), {{0, 4, 0}, {0, 4, 1}}, "raised");
    EXPECT_EQ(access(kept.c_str(), F_OK), 0) << "the second start emptied the running copy's temporary folder";
    EXPECT_EQ(access(saving.c_str(), F_OK), 0) << "the second start removed the running copy's save";
    // Both checks of one run share the lock.
    EXPECT_EQ(sysCheckInstance("ShellTest"), 0);
    std::remove(kept.c_str());
    std::remove(saving.c_str());
}

}  // namespace
