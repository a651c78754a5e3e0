// The game's callbacks against a recording scene and recording neighbours:
// pacing, event routing, the options and their re-application, start-up.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/folders.h"
#include "engine/core/sys_window.h"
#include "engine/core/timer.h"
#include "engine/graphics/renderer.h"
#include "framework/ini_value.h"
#include "framework/scene_root.h"
#include "frontend/splash_screen.h"
#include "engine/graphics/image.h"
#include "game/main/game.h"
#include "game/main/game_globals.h"
#include "gameobjects/root_layer.h"
#include "platform/gpu/gl_device.h"
#include "platform/window/message_box.h"
#include "tests/engine/user_fixture.h"
#include "tests/framework/scene_probes.h"
#include "tests/support/log_capture.h"

namespace {

using probes::Joined;
using probes::Log;

// The tests' time in milliseconds. It stands still until Frame adds to it, so pacing can be
// checked to the millisecond without waiting.
int64_t g_clockMs = 0;
int64_t TestClock() { return g_clockMs * 1000; }  // microseconds

// The link recorders capture nothing, so they share this one list. SetUp empties it, and a test
// that checks several steps clears it again between them.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}
// The recorded calls in order, with one space between them. An empty text means that nothing was
// recorded.
std::string CallsText() {
    std::string s;
    for (const std::string& c : Calls()) s += (s.empty() ? "" : " ") + c;
    return s;
}

// The answers the recorded links give. The lambdas read them when they are called, so a test may
// change them after SetUp has installed the links.
bool g_hudPaused = false;
int g_videoResult = 0;
int g_desktopWidth = 1920, g_desktopHeight = 1080;

SGameLinks Recorders() {
    SGameLinks links;
    links.setVolume = [](int kind, float volume) {
        // Adding a half before the cast rounds to the nearest percent, so 0.7 reads 70 even if the
        // float product falls slightly short.
        Calls().push_back("volume(" + std::to_string(kind) + "," + std::to_string(int(volume * 100 + 0.5f)) + ")");
    };
    links.hudIsPaused = [] { return g_hudPaused; };
    links.openGameMenu = [] { Calls().push_back("gameMenu"); };
    links.setVideoMode = [](int w, int h, int bits, int full, int sync) {
        Calls().push_back("video(" + std::to_string(w) + "x" + std::to_string(h) + "," + std::to_string(bits) + "," +
                          std::to_string(full) + "," + std::to_string(sync) + ")");
        // The request is recorded before the result goes back, so a mode that fails still shows in
        // the list. The tests use 0 for success and 1 for failure.
        return g_videoResult;
    };
    links.desktopSize = [](int* w, int* h) { *w = g_desktopWidth, *h = g_desktopHeight; };
    links.activateGameLevel = [] { Calls().push_back("gameLevel"); };
    links.setQueueMode = [](bool on) { Calls().push_back(std::string("queue(") + (on ? "1" : "0") + ")"); };
    links.menuMusicIsPlaying = [] { return true; };
    links.menuMusicStop = [] { Calls().push_back("menuMusicStop"); };
    return links;
}

// Gives each test the same start: empty logs, recording links, cleared game flags, a clock at zero
// and a scene of one probe node. All of these are globals that outlive a test, so whatever SetUp
// replaces TearDown must put back.
class GameTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        CIniValue::ForgetCachedValues();
        Log().clear();
        Calls().clear();
        g_hudPaused = false;
        g_videoResult = 0;
        g_desktopWidth = 1920, g_desktopHeight = 1080;
        GameLinks() = Recorders();
        g_levelInPlay = g_optionsChanged = g_quitRequested = g_firstFrameShown = false;
        g_frameAccumulator = 0;
        // The test clock is in place and at zero before the timer starts, so that the timer never
        // mixes real time with test time. TearDown goes the other way: it stops the timer, then
        // restores the old clock.
        m_oldClock = sysSetClockSource(TestClock);
        g_clockMs = 0;
        sysTimerInit();
        // The desktop that CanRunWindowed compares with.
        grPlatform platform;
        // Reads the globals at each call, so a test can change the desktop's size after SetUp.
        platform.desktopMode = [](plat::DisplayMode* mode) {
            mode->width = g_desktopWidth, mode->height = g_desktopHeight;
            return true;
        };
        grSetPlatform(platform);
        m_scene = new CLayer();
        m_scene->AddChild(new probes::Node("node"), -1);
        CSceneRoot::SetRoot(m_scene);
    }
    void TearDown() override {
        // The root is taken away before the scene is deleted, or the scene root would be left
        // pointing at freed memory.
        CSceneRoot::SetRoot(nullptr);
        delete m_scene;
        CRootLayer::Free();
        grSetPlatform(grPlatform());
        sysTimerDone();
        sysSetClockSource(m_oldClock);
        GameLinks() = GameDefaultLinks();
        CIniValue::ForgetCachedValues();
        UserTest::TearDown();
    }

    // One pass of the main loop after ms milliseconds.
    int Frame(int ms) {
        // The clock moves first, so this very call of GameFrame sees the ms as elapsed.
        g_clockMs += ms;
        return GameFrame();
    }
    // The engine keeps the ini files it has read: written files are read anew.
    void WriteGameIni(const std::string& text) {
        dir.Write("game.ini", text);
        iniUnloadAll();
    }
    void WriteOptions(const std::string& text) {
        dir.Write(UserPath("options.ini"), text);
        iniUnloadAll();
    }
    // The path that dir.Write takes, which is relative to the test folder. It cuts the folder's
    // path and the slash after it from the user folder, so with /tmp/t and /tmp/t/user it gives
    // user/options.ini. The user folder must therefore lie inside the test folder.
    std::string UserPath(const std::string& name) {
        std::string user = sysGetUserFolderText().c_str();
        return user.substr(dir.Path().size() + 1) + "/" + name;
    }
    // Callers pass the opposite of the value they expect, so a key that was not written fails the
    // check instead of passing by its default.
    bool OptionFullScreen(bool def) { return CIniValue("options.ini", true).GetBool("FullScreen", def); }

    CLayer* m_scene = nullptr;
    sysClockSource m_oldClock = nullptr;
};

constexpr intptr_t kAlt = 1 << 29;

TEST_F(GameTest, PacingGathersFrameTimeUntilASixtiethAndCapsEachFrameAt100Ms) {
    // A sixtieth is about 16.7 ms. Four frames of 5 ms reach the scene as one update of 20, 16 ms
    // alone is too short but 16 + 1 gives 17, 2000 is cut to 100, and 10 ms leave the scene
    // untouched, without even a draw.
    struct Case {
        std::vector<int> frames;  // ms before each call
        std::string results;      // GameFrame's results
        std::string log;          // what reached the scene
    } cases[] = {
        {{5, 5, 5, 5}, "0000", "node.update(20) node.draw"},
        {{2000}, "0", "node.update(100) node.draw"},
        {{16, 1}, "00", "node.update(17) node.draw"},
        {{10}, "0", ""},
    };
    for (const Case& c : cases) {
        Log().clear();
        g_frameAccumulator = 0;
        // Starts the measuring here, so that time from before the case does not count in its first
        // frame.
        sysGetFrameTime();
        std::string results;
        for (int ms : c.frames) results += std::to_string(Frame(ms));
        EXPECT_EQ(results, c.results);
        EXPECT_EQ(Joined(), c.log) << c.frames.size() << " frames from " << c.frames[0] << " ms";
    }
    // The update after a quit request asks the engine to close.
    g_frameAccumulator = 0;
    GameQuit();
    EXPECT_TRUE(GameShouldQuit());
    // 5 ms are too short for an update, so the request is not answered yet. The next 20 bring the
    // sum to 25 ms, the update runs and the result is 1.
    EXPECT_EQ(Frame(5), 0);
    EXPECT_EQ(Frame(20), 1);
}

// The start-up benchmark waits for this line: it comes with the first
// present, not with a pass of the loop that only gathers time, and once.
TEST_F(GameTest, TheFirstPresentedFrameIsLoggedOnce) {
    // SetUp has lowered g_firstFrameShown, so the line can appear here even when earlier tests
    // have drawn frames.
    LogCapture log;
    sysGetFrameTime();
    Frame(5);
    EXPECT_EQ(log.Count("First frame shown"), 0);
    Frame(20);
    EXPECT_EQ(log.Count("First frame shown"), 1);
    Frame(20);
    Frame(20);
    EXPECT_EQ(log.Count("First frame shown"), 1);
}

TEST_F(GameTest, InputReachesTheSceneAsMouseKeysAndCharacters) {
    // Multiplied, since shifting a negative number left was undefined before C++20. The sum is
    // -195908: its low word is 700 and its signed high word -3.
    const intptr_t at = (intptr_t(-3) * 65536) + 700;  // x 700, y -3
    // Codes 1 and 2 arrive as mouse buttons with a position, other codes as keys without one. Alt
    // with key 13 is swallowed on the way down, but its release still reaches the scene. In a
    // move, button 1 wins when both bits are set (3), and 0x10 counts as no button. An empty log
    // means that the scene hears nothing of the event.
    struct Case {
        int code;
        intptr_t a, b;
        std::string log;
    } cases[] = {
        {kSysEventKeyDown, 1, at, "node.down(1@700,-3)"},
        {kSysEventKeyDown, 2, at, "node.down(2@700,-3)"},
        {kSysEventKeyDown, 4, at, "node.keydown(4)"},
        {kSysEventKeyDown, 13, 0, "node.keydown(13)"},
        {kSysEventKeyDown, 13, kAlt, ""},
        {kSysEventKeyDown, 58, 0, "node.keydown(58)"},
        {kSysEventKeyUp, 1, at, "node.up(1@700,-3)"},
        {kSysEventKeyUp, 4, at, "node.keyup(4)"},
        {kSysEventKeyUp, 13, kAlt, "node.keyup(13)"},
        {kSysEventChar, 'q', 0, "node.char(113)"},
        {kSysEventMouseMove, 1, at, "node.move(1@700,-3)"},
        {kSysEventMouseMove, 2, at, "node.move(2@700,-3)"},
        {kSysEventMouseMove, 3, at, "node.move(1@700,-3)"},
        {kSysEventMouseMove, 0x10, at, "node.move(0@700,-3)"},
        {kSysEventWheel, 120, at, ""},
        {kSysEventTouchDown, 0, at, ""},
        {kSysEventLanguageChanged, 0, 0, ""},
        {kSysEventSystem, kSysKindDeviceReset, 0, ""},
    };
    for (const Case& c : cases) {
        Log().clear();
        GameEventProc(c.code, c.a, c.b);
        EXPECT_EQ(Joined(), c.log) << "event " << c.code << " " << c.a;
    }
}

TEST_F(GameTest, AltEnterTogglesFullScreenOnlyWhenTheDesktopHoldsAWindow) {
    WriteGameIni("[defset]\nFullScreen=1\n");
    // The key writes the option and raises g_optionsChanged. The mode itself is changed later,
    // when GameUpdate sees the flag.
    GameEventProc(kSysEventKeyDown, 13, kAlt);
    EXPECT_TRUE(g_optionsChanged);
    // A fresh profile starts full screen (from [defset]): the first switch
    // makes it windowed.
    EXPECT_FALSE(OptionFullScreen(true));
    GameEventProc(kSysEventKeyDown, 13, kAlt);
    EXPECT_TRUE(OptionFullScreen(false));

    g_optionsChanged = false;
    // A desktop of 0x0 holds no window, so the switch is refused: the flag stays down and the
    // option keeps the full screen of the second press.
    g_desktopWidth = 0, g_desktopHeight = 0;
    Log().clear();
    GameEventProc(kSysEventKeyDown, 13, kAlt);
    EXPECT_FALSE(g_optionsChanged);
    EXPECT_TRUE(OptionFullScreen(false));
    EXPECT_EQ(Joined(), "");  // never a key of the scene
}

TEST_F(GameTest, LosingTheFocusOpensThePauseMenuOnlyDuringPlay) {
    // An active value of 0 means that the focus was lost. The menu needs all three: the focus
    // gone, a level in play and a HUD that is not paused yet.
    struct Case {
        bool inPlay, paused;
        intptr_t active;
        std::string calls;
    } cases[] = {
        {true, false, 0, "gameMenu"},
        {true, true, 0, ""},
        {false, false, 0, ""},
        {true, false, 1, ""},
    };
    for (const Case& c : cases) {
        Calls().clear();
        g_levelInPlay = c.inPlay;
        g_hudPaused = c.paused;
        GameEventProc(kSysEventSystem, kSysKindActivation, c.active);
        EXPECT_EQ(CallsText(), c.calls) << c.inPlay << c.paused << c.active;
    }
}

TEST_F(GameTest, MaximisingAWindowedGameAsksForFullScreen) {
    WriteOptions("[default]\nFullScreen=0\n");
    GameEventProc(kSysEventSystem, kSysKindMaximized, 0);
    EXPECT_TRUE(g_optionsChanged);
    EXPECT_TRUE(OptionFullScreen(false));

    g_optionsChanged = false;
    // The option already says full screen, so a second maximise changes nothing and asks for no
    // new video mode.
    GameEventProc(kSysEventSystem, kSysKindMaximized, 0);
    EXPECT_FALSE(g_optionsChanged);
}

TEST_F(GameTest, OptionsFallBackToTheDefaultsOfGameIniThenToBuiltInValues) {
    SGameOptions o = ReadGameOptions();
    EXPECT_FALSE(o.volumeOff);
    EXPECT_FLOAT_EQ(o.musicVolume, 0.7f);
    EXPECT_FLOAT_EQ(o.soundVolume, 0.7f);
    EXPECT_TRUE(o.fullScreen);
    EXPECT_TRUE(o.useGameMouse);

    // Each key is looked up by itself: soundVolume and volumeOff come from the profile (0.9 over
    // 0.3, 0 over 1), while the keys it lacks, such as musicVolume, come from [defset].
    WriteGameIni("[defset]\nmusicVolume=0.4\nsoundVolume=0.3\nFullScreen=0\nuseGameMouse=0\nvolumeOff=1\n");
    WriteOptions("[default]\nsoundVolume=0.9\nvolumeOff=0\n");
    o = ReadGameOptions();
    EXPECT_FALSE(o.volumeOff);
    EXPECT_FLOAT_EQ(o.musicVolume, 0.4f);
    EXPECT_FLOAT_EQ(o.soundVolume, 0.9f);
    EXPECT_FALSE(o.fullScreen);
    EXPECT_FALSE(o.useGameMouse);
}

TEST_F(GameTest, ChangedOptionsAreAppliedAfterTheNextSceneUpdate) {
    WriteGameIni("[main]\nys=768\n[defset]\nmusicVolume=0.5\n");
    WriteOptions("[default]\nFullScreen=1\nuseGameMouse=0\nsoundVolume=0.2\n");
    g_optionsChanged = true;
    GameUpdate(0.02f);
    EXPECT_FALSE(g_optionsChanged);
    EXPECT_EQ(Joined(), "node.update(20)");
    // Kind 2 is the music, with 0.5 from game.ini, and kind 1 the sounds, with 0.2 from the
    // profile. The width is 768 * 1920 / 1080 = 1365.3, cut to 1365.
    EXPECT_EQ(CallsText(), "volume(2,50) volume(1,20) video(1365x768,32,1,-1)");
    EXPECT_TRUE(CRootLayer::Get()->m_cursor->IsSystemCursor());

    // Volume off silences both kinds; a mode that fails keeps the one before.
    Calls().clear();
    // This replaces the whole file, so useGameMouse=0 is gone too and the game's own cursor
    // returns below.
    WriteOptions("[default]\nvolumeOff=1\nFullScreen=0\n");
    g_videoResult = 1;
    g_optionsChanged = true;
    GameUpdate(0.02f);
    // The windowed mode is tried and fails, then the full screen mode from before is asked for
    // again. The recorder fails that call as well, and no third one follows.
    EXPECT_EQ(CallsText(), "volume(2,0) volume(1,0) video(1365x768,32,0,-1) video(1365x768,32,1,-1)");
    EXPECT_FALSE(CRootLayer::Get()->m_cursor->IsSystemCursor());

    // Nothing is re-applied without a change.
    Calls().clear();
    GameUpdate(0.02f);
    EXPECT_EQ(CallsText(), "");
}

TEST(VideoModeTest, WidthFollowsTheDesktopWithin1024To1366) {
    // The width is the height times the desktop's aspect, held within 1024 and 1366: 1280x1024
    // gives 960 and is raised to 1024, while 2560x1080 gives 1820 and is cut to 1366. With ys -5
    // on a desktop 600 high the height becomes 600, and the width 1024.
    struct Case {
        int desktopW, desktopH, ys;
        bool option, startUp;
        int width, height;
        bool fullScreen;
    } cases[] = {
        {1920, 1080, 768, false, true, 1365, 768, false},
        {1280, 1024, 768, false, true, 1024, 768, false},
        {2560, 1080, 768, false, true, 1366, 768, false},
        {1920, 1080, 768, true, true, 1365, 768, true},
        // Taller than the desktop: full screen at start-up, not later.
        {1366, 768, 900, false, true, 1366, 900, true},
        {1366, 768, 900, false, false, 1366, 900, false},
        // No usable ys: 768, or the desktop's height when smaller.
        {1920, 1080, 0, false, true, 1365, 768, false},
        {1024, 600, -5, false, true, 1024, 600, false},
        // An unknown desktop.
        {0, 0, 768, false, true, 1024, 768, false},
    };
    for (const Case& c : cases) {
        const SVideoMode m = ComputeVideoMode(c.desktopW, c.desktopH, c.ys, c.option, c.startUp);
        EXPECT_EQ(m.width, c.width) << c.desktopW << "x" << c.desktopH << " ys " << c.ys;
        EXPECT_EQ(m.height, c.height) << c.desktopW << "x" << c.desktopH << " ys " << c.ys;
        EXPECT_EQ(m.fullScreen, c.fullScreen) << c.desktopW << "x" << c.desktopH << " ys " << c.ys;
    }
}

TEST(PositionTest, XIsTheLowWordAndYTheSignedHighWord) {
    EXPECT_EQ(DecodePosition(intptr_t(5) << 16 | 300).x, 300);
    EXPECT_EQ(DecodePosition(intptr_t(5) << 16 | 300).y, 5);
    // All bits are set here. The low word is read unsigned, giving 65535, and the high word
    // signed, giving -1, so an x left of the window would come out as a large positive number.
    EXPECT_EQ(DecodePosition(int32_t(0xFFFF0000u) | 0xFFFF).x, 65535);
    EXPECT_EQ(DecodePosition(int32_t(0xFFFF0000u) | 0xFFFF).y, -1);
}

// Runs the real GameInit on top of the recording links. GameInit makes the root layer the scene's
// root, so each test here sets m_scene as root again at its end.
class GameInitTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // A splash picture to wait on, so that nothing loads yet.
        dir.Write("data/logo/splash.ini", "[Splash]\nsplash0=one.tga\n");
        WriteSplashPicture(dir.Path("data/logo/one.tga"));
    }
    void TearDown() override {
        // The command line and the level argument are globals: left as they are, they would send
        // the next test's GameInit straight into a level.
        sysSetCommandLine(0, nullptr);
        g_levelArgument.clear();
        GameTest::TearDown();
    }
    // The names of the screens GameInit put up: the menu's, then the dialogs'.
    std::string Screens() {
        std::string s;
        for (CLayer* layer : {CRootLayer::Get()->m_menu, CRootLayer::Get()->m_gui})
            for (int i = 0; i < layer->GetChildCount(); ++i) {
                IChildable* screen = layer->GetChild(i);
                // A splash screen is known by its type and gets a fixed word; other screens give
                // their own names.
                const std::string name = dynamic_cast<CSplashScreen*>(screen) ? "splash" : screen->GetName();
                s += (s.empty() ? "" : " ") + name;
            }
        return s;
    }
    // Returns void because ASSERT_EQ needs that. A failed save is reported but ends just this
    // helper, not the test.
    static void WriteSplashPicture(const std::string& path) {
        std::vector<uint8_t> pixels(16 * 16 * 4, 0x80);
        cTGAImage image;
        ASSERT_EQ(image.Save(path.c_str(), pixels.data(), 32, 16, -16), 0);
    }
};

TEST_F(GameInitTest, StartsWithTheSplashScreenAndTheOptionsOfTheProfile) {
    WriteGameIni("[main]\nys=768\nqueue=1\n[defset]\nFullScreen=0\n");
    const char* argv[] = {"/opt/levels/game"};  // the program path is no level argument
    sysSetCommandLine(1, argv);
    GameInit();
    EXPECT_EQ(g_levelArgument, "");
    // The profile has no options yet, so both volumes are the built-in 0.7, while the window comes
    // from [defset] and the queue mode from [main].
    EXPECT_EQ(CallsText(), "volume(2,70) volume(1,70) video(1365x768,32,0,-1) queue(1)");
    EXPECT_EQ(Screens(), "splash");
    EXPECT_EQ(CSceneRoot::Get()->GetRoot(), CRootLayer::Get());
    EXPECT_FALSE(GameVideoFailed());
    CSceneRoot::SetRoot(m_scene);
}

TEST_F(GameInitTest, ALevelArgumentOpensTheMainMenuAtOnce) {
    // Two level arguments in different case, with another option between them: the key matches in
    // either case, and the last one wins.
    const char* argv[] = {"game", "-Level=Forest", "-en", "-LEVEL=coast"};
    sysSetCommandLine(4, argv);
    GameInit();
    EXPECT_EQ(g_levelArgument, "-level=coast");
    EXPECT_NE(CallsText().find("gameLevel"), std::string::npos);
    EXPECT_EQ(Screens().substr(0, 8), "MainMenu") << "no splash; the name entry may open in front";
    // Straight into a level: the menu's music does not go on.
    EXPECT_NE(CallsText().find("menuMusicStop"), std::string::npos);
    CSceneRoot::SetRoot(m_scene);
}

TEST_F(GameInitTest, AVideoModeThatCannotStartIsReportedAndClosesTheGame) {
    // Must exist before GameInit, so that the error box is recorded.
    plat::MessageBoxRecorder boxes;
    g_videoResult = 1;
    GameInit();
    EXPECT_TRUE(GameVideoFailed());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    // Closes without any time having passed, unlike a quit request, which waits for the next
    // update.
    EXPECT_EQ(Frame(0), 1);
    CSceneRoot::SetRoot(m_scene);
    g_videoResult = 0;
    // A later start that succeeds clears the failure.
    GameInit();
    EXPECT_FALSE(GameVideoFailed());
    CSceneRoot::SetRoot(m_scene);
}

// Uses no fixture that resets these globals, so it holds as long as no test run before it in the
// same process changes them.
TEST(GameGlobalsTest, StartValues) {
    EXPECT_EQ(g_profileLimit, 6);
    EXPECT_EQ(g_toolTipPadding.x, 33);
    EXPECT_EQ(g_toolTipPadding.y, 22);
    EXPECT_EQ(g_toolTipPlaceDir.x, 0);
    EXPECT_EQ(g_toolTipPlaceDir.y, 1);
    EXPECT_EQ(g_cursors[1].file, "data/menu/custom_cursors/hand.png");
    EXPECT_EQ(g_cursors[1].hotSpot.x, 5);
    EXPECT_EQ(g_cursors[1].hotSpot.y, 2);
    EXPECT_EQ(g_cursors[0].file, "data/cursor.png");
    EXPECT_EQ(int(g_hudTintGrey.r), 127);
    EXPECT_EQ(int(g_hudTintGrey.a), 2);
}

}  // namespace
