/*
 * Connects the engine shell to the game: GameMain hands sysMain four callbacks and cleans up once
 * it returns. GameInit applies the options, opens the video mode and builds the scene; GameFrame
 * then gathers time and runs GameUpdate and GameDraw, while GameEventProc passes input to the
 * scene root. The event code does not set the video mode itself: it writes options.ini and raises
 * g_optionsChanged, which GameUpdate acts on. Neighbouring systems are reached through GameLinks,
 * whose entries are tested for null before a call.
 */
#include "game/main/game.h"

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/folders.h"
#include "engine/core/globals.h"
#include "engine/core/message_box.h"
#include "engine/core/str.h"
#include "engine/core/sys_cursor.h"
#include "engine/core/sys_window.h"
#include "engine/core/timer.h"
#include "engine/graphics/cursor_image.h"
#include "engine/graphics/renderer.h"
#include "engine/sound/sound.h"
#include "framework/ini_value.h"
#include "framework/log.h"
#include "framework/scene_root.h"
#include "framework/sound_manager.h"
#include "framework/translation.h"
#include "framework/utils.h"
#include "game/main/game_globals.h"
#include "gameobjects/cursor_layer.h"
#include "gameobjects/level.h"
#include "gameobjects/menu_music_layer.h"
#include "gameobjects/root_layer.h"
#include "gameobjects/sort_layer.h"
#include "gameobjects/task_queue.h"
#include "frontend/exit_question.h"
#include "frontend/level_dialog_links.h"
#include "frontend/level_end_front.h"
#include "frontend/loading_screen.h"
#include "frontend/main_menu.h"
#include "frontend/splash_screen.h"
#include "frontend/options_menu.h"
#include "gameobjects/market_deal.h"
#include "levelui/hud.h"
#include "levelui/in_game_menu.h"
#include "levelui/level_hooks.h"
#include "levelui/level_links.h"
#include "levelui/market_menu.h"
#include "levelui/tutorial.h"

namespace {

// Bit 29 of a key event's data, where Windows key messages also carry the Alt state.
constexpr int kAltHeldBit = 1 << 29;
constexpr int kKeyEnter = 13;
constexpr const char* kIconFile = "data/icon.png";

bool g_videoFailed = false;
// The last mode that opened, which GameUpdate returns to when a new one fails.
SVideoMode g_appliedMode;
std::unique_ptr<sysIcon> g_icon;

bool IsRussian() { return CTranslation::Get().GetLanguage() == "ru"; }

void ManagerVolume(int kind, float volume) { CSoundManager::Get()->SetVolume(kind, volume); }

void ManagerFreeAllSounds() { CSoundManager::Get()->FreeAllSounds(); }

int EngineVideoMode(int width, int height, int bits, int fullScreen, int sync) {
    return grInit(width, height, bits, fullScreen, sync, nullptr);
}

// Muting sends zero volumes and leaves the stored ones alone, so switching sound back on restores
// the player's levels.
void ApplyVolumes(const SGameOptions& options) {
    SGameLinks& links = GameLinks();
    if (!links.setVolume) return;
    links.setVolume(2, options.volumeOff ? 0.0f : options.musicVolume);
    links.setVolume(1, options.volumeOff ? 0.0f : options.soundVolume);
}

SVideoMode ChooseVideoMode(bool fullScreenOption, bool atStartUp) {
    int desktopWidth = 0, desktopHeight = 0;
    // Without this link both sizes stay 0, and ComputeVideoMode then settles on a width of 1024.
    if (GameLinks().desktopSize) GameLinks().desktopSize(&desktopWidth, &desktopHeight);
    const int ys = CIniValue("game.ini", "main").GetInt("ys", 0);
    if (ys <= 0) LogMessage("game.ini [main] has no usable ys: the screen is %d pixels high",
                            ComputeVideoMode(desktopWidth, desktopHeight, ys, false, false).height);
    return ComputeVideoMode(desktopWidth, desktopHeight, ys, fullScreenOption, atStartUp);
}

int SetVideoMode(const SVideoMode& mode) {
    // A missing link counts as success, so start-up carries on as if the mode had opened.
    if (!GameLinks().setVideoMode) return 0;
    return GameLinks().setVideoMode(mode.width, mode.height, 32, mode.fullScreen ? 1 : 0, -1);
}

CCursorLayer* Cursor() { return CRootLayer::Get()->m_cursor; }

// Returns the last argument that contains "level" in any letter case, wholly lower-cased, or an
// empty string when there is none. For example, "Level1" followed by "LEVEL2" gives "level2".
std::string LevelArgument() {
    std::string found;
    std::vector<char> buffer(32768);
    // The program path is no argument: a folder named after levels must not
    // start one.
    for (int i = 1; i < sysGetCommandLineArgCount(); ++i) {
        sysGetCommandLineArg(i, buffer.data(), int(buffer.size()));
        std::string arg(buffer.data());
        for (char& c : arg)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (arg.find("level") != std::string::npos) found = arg;
    }
    return found;
}

}  // namespace

// ---- pieces

SGameOptions ReadGameOptions() {
    CIniValue defaults("game.ini", "defset");
    CIniValue options("options.ini", true);
    SGameOptions o;
    // The inner read supplies the default of the outer one, so a key missing from both files keeps
    // the value SGameOptions starts with, such as 0.7 for musicVolume.
    o.volumeOff = options.GetBool("volumeOff", defaults.GetBool("volumeOff", o.volumeOff));
    o.musicVolume = options.GetFloat("musicVolume", defaults.GetFloat("musicVolume", o.musicVolume));
    o.soundVolume = options.GetFloat("soundVolume", defaults.GetFloat("soundVolume", o.soundVolume));
    o.fullScreen = options.GetBool("FullScreen", defaults.GetBool("FullScreen", o.fullScreen));
    o.useGameMouse = options.GetBool("useGameMouse", defaults.GetBool("useGameMouse", o.useGameMouse));
    return o;
}

SVideoMode ComputeVideoMode(int desktopWidth, int desktopHeight, int ys, bool fullScreenOption, bool atStartUp) {
    SVideoMode mode;
    if (ys <= 0) ys = desktopHeight > 0 && desktopHeight < kDefaultScreenHeight ? desktopHeight : kDefaultScreenHeight;
    int width = 1024;
    if (desktopWidth > 0 && desktopHeight > 0) {
        const float aspect = float(desktopWidth) / float(desktopHeight);
        // A 1920 x 1080 desktop with ys 768 gives 1365. A 1280 x 1024 one gives 960, raised to
        // 1024 below, and a 3440 x 1440 one gives 1834, cut to 1366.
        width = int(float(ys) * aspect);
    }
    if (width < 1024) width = 1024;
    if (width > 1366) width = 1366;
    mode.width = width;
    mode.height = ys;
    // With ys 768 on a desktop 600 high, start-up goes full screen even if the option is off. A
    // later change passes atStartUp as false, so the option alone decides.
    mode.fullScreen = fullScreenOption || (atStartUp && desktopHeight > 0 && ys > desktopHeight);
    return mode;
}

// The word 0xFFFE0010 gives x 16 and y -2. The cast to a signed type before the shift is what
// keeps y negative for positions above the origin; x is never negative.
vec2 DecodePosition(intptr_t b) {
    const uint32_t word = uint32_t(b);
    const int x = int(word & 0xFFFFu);
    const int y = int(int32_t(word) >> 16);
    return vec2(float(x), float(y));
}

// A level folder named on the command line ("level1") is played at once,
// on the medium difficulty; other level arguments go to the main menu.
SGameLinks GameDefaultLinks() {
    SGameLinks links;
    links.setVolume = ManagerVolume;
    links.freeAllSounds = ManagerFreeAllSounds;
    links.setVideoMode = EngineVideoMode;
    links.desktopSize = grGetDesktopSize;
    links.menuMusicTick = CMenuMusicLayer::Tick;
    // These lambdas look up their object at each call, so filling the table does not touch the
    // music layer, the task queue or the HUD.
    links.menuMusicIsPlaying = [] { return CMenuMusicLayer::Get()->IsPlaying(); };
    links.menuMusicStop = [] { CMenuMusicLayer::Get()->Stop(); };
    links.activateGameLevel = CLevel::ActivateGameLevel;
    links.setQueueMode = [](bool on) { CWorkerTaskQueue::Get()->SetQueueMode(on); };
    // The menu adds itself to the scene, which owns it.
    links.openGameMenu = [] { new CInGameMenu(); };
    links.hudIsPaused = [] { return HUD::Get()->IsClockPaused(); };
    return links;
}

SGameLinks& GameLinks() {
    // Built on the first call and shared from then on. Callers get a reference, so an entry
    // replaced here stays replaced for the rest of the run.
    static SGameLinks links = GameDefaultLinks();
    return links;
}

bool GameVideoFailed() { return g_videoFailed; }

// ---- program entry

int GameMain(int argc, const char* const* argv) {
    // Must come before sysMain, because GameInit reads the arguments back through LevelArgument.
    sysSetCommandLine(argc, argv);
    std::string title;
    {
        CIniValue main("game.ini", "main");
        title = strToUtf8(main.GetWString(IsRussian() ? "NAME_RU" : "NAME", u""));
    }
    // Another copy raises its window and this one ends.
    if (sysCheckInstance(title.c_str())) return 0;

    sysGameCallbacks game;
    game.init = GameInit;
    game.frame = GameFrame;
    game.event = GameEventProc;
    game.done = GameDone;
    sysMain(game);

    CSceneRoot::SetRoot(nullptr);
    CRootLayer::Free();
    CMenuMusicLayer::Free();
    // The icon is held by a global, so it is released by hand to go before the engine's own
    // teardown.
    g_icon.reset();
    sysTeardownGlobals();
    return g_videoFailed ? 1 : 0;
}

// ---- callbacks

void GameInit() {
    LogMessage("GameInit begin");
    g_levelArgument = LevelArgument();
    // The options menu gets the address of the flag that GameUpdate polls, so a change made there
    // is applied without the menu knowing about video modes or volumes.
    COptionsMenu::s_optionsChanged = &g_optionsChanged;
    CExitQuestion::s_quit = GameQuit;
    LevelLinks().levelInPlay = &g_levelInPlay;
    LinkFrontDialogsToLevel();
    LinkLevelToDialogs();
    SetMarketScreenOpener(&CMarketMenu::Open);
    // The game world reaches the HUD, tooltips and level dialogs through these.
    CLevelHooks::Get();
    std::srand(unsigned(std::time(nullptr)));

    const SGameOptions options = ReadGameOptions();
    ApplyVolumes(options);

    g_videoFailed = false;
    g_appliedMode = ChooseVideoMode(options.fullScreen, true);
    const int result = SetVideoMode(g_appliedMode);
    // A failure does not leave GameInit. The scene is skipped further down, the first GameFrame
    // returns 1, and GameMain ends with exit code 1.
    if (result != 0) {
        g_videoFailed = true;
        LogError("The video mode %d x %d could not start (%d)", g_appliedMode.width, g_appliedMode.height, result);
        // 3: the renderer has told the player already.
        if (result != 3) sysMessageBox("The game cannot start its video mode.", "Error", 0);
    }

    // The paths are switched before the splash screen or main menu is created below.
    if (IsRussian()) {
        g_logoPath = "data/Menu/logo/logo_ru.png";
        g_logoMaskPath = "data/Menu/logo/logo_ru_mask.png";
    }
    if (GameLinks().setQueueMode) GameLinks().setQueueMode(CIniValue("game.ini", "main").GetBool("queue", false));

    RegisterLevelEndFront();
    // No scene without a renderer: the first frame closes the game.
    if (!g_videoFailed) {
        RegisterLoadingScreen();
        CSceneRoot::SetRoot(CRootLayer::Get());
        Cursor()->SetCustomCursor(options.useGameMouse);
        CMenuMusicLayer::Get();
        if (!g_levelArgument.empty()) {
            // The main menu starts the named level at once, behind a fade.
            CLevel::SetCommandLineLevel(g_levelArgument);
            if (GameLinks().activateGameLevel) GameLinks().activateGameLevel();
            new CMainMenu();
            SGameLinks& links = GameLinks();
            // The level starts at once, so menu music that is already playing is stopped.
            if (links.menuMusicIsPlaying && links.menuMusicStop && links.menuMusicIsPlaying()) links.menuMusicStop();
        } else {
            new CSplashScreen();
        }
    }

    if (IsRussian()) {
        CIniValue main("game.ini", "main");
        sysSetWindowTitle(strToUtf8(main.GetWString("NAME_RU", u"")).c_str());
    }

    // g_icon keeps ownership, as sysSetIcon receives only a bare pointer. If the picture cannot be
    // loaded, the window simply gets no icon from here.
    if (!g_icon) g_icon = sysLoadIconFromImage(kIconFile);
    if (g_icon) {
        sysSetIcon(g_icon.get(), 1);
        sysSetIcon(g_icon.get(), 0);
    }
    LogMessage("GameInit end");
}

int GameFrame() {
    if (g_videoFailed) return 1;
    float ms = sysGetFrameTime();
    // After a long stall, a frame counts as at most 0.1 s, so the scene does not leap ahead.
    if (ms > 100.0f) ms = 100.0f;
    g_frameAccumulator += ms / 1000.0f;
    // Frames shorter than 1/60 s are gathered up. With 10 ms frames the first returns here at
    // 0.010, and the second reaches 0.020 and updates with that whole amount. Nothing is left
    // over, which is why the accumulator restarts at zero.
    if (1.0f / 60.0f > g_frameAccumulator) return 0;
    GameUpdate(g_frameAccumulator);
    GameDraw();
    g_frameAccumulator = 0.0f;
    return g_quitRequested ? 1 : 0;
}

void GameUpdate(float dt) {
    if (CSceneRoot* root = CSceneRoot::Get()) root->Update(dt);
    if (GameLinks().menuMusicTick) GameLinks().menuMusicTick(dt);
    // The options come after the scene's update, so a change made during it takes effect before
    // this frame is drawn.
    if (!g_optionsChanged) return;
    // Cleared before the work starts, so a change raised while the mode is being set is kept for
    // the next update.
    g_optionsChanged = false;

    const SGameOptions options = ReadGameOptions();
    ApplyVolumes(options);
    const SVideoMode mode = ChooseVideoMode(options.fullScreen, false);
    if (SetVideoMode(mode) != 0) {
        LogError("The video mode %d x %d could not start; the previous one is kept", mode.width, mode.height);
        // g_appliedMode has not been overwritten yet and still names the working mode.
        SetVideoMode(g_appliedMode);
    } else {
        g_appliedMode = mode;
    }
    Cursor()->SetCustomCursor(options.useGameMouse);
}

void GameDraw() {
    grBeginScene();
    if (CSceneRoot* root = CSceneRoot::Get()) root->Draw();
    grPresent(nullptr, nullptr);
    // The start-up benchmark times the run up to this line.
    if (!g_firstFrameShown) {
        g_firstFrameShown = true;
        LogMessage("First frame shown");
    }
}

void GameEventProc(int code, intptr_t a, intptr_t b) {
    switch (code) {
        case kSysEventSystem:
            if (a == kSysKindActivation && b == 0) {
                SGameLinks& links = GameLinks();
                // Opens the pause menu only over a level whose clock is running, so a HUD that is
                // already paused does not get a second menu.
                if (g_levelInPlay && links.hudIsPaused && links.openGameMenu && !links.hudIsPaused())
                    links.openGameMenu();
            } else if (a == kSysKindMaximized) {
                // Maximizing the window is taken as a wish for full screen. The check avoids
                // rewriting the option and setting the mode again when it is already on.
                if (!ReadGameOptions().fullScreen) {
                    CIniValue("options.ini", true).SetBool("FullScreen", true);
                    g_optionsChanged = true;
                }
            }
            return;
        case kSysEventKeyDown:
            // The new setting is only stored here; the switch itself happens in the next
            // GameUpdate. The return keeps the key from the scene.
            if (a == kKeyEnter && (b & kAltHeldBit) && CanRunWindowed()) {
                const bool fullScreen = ReadGameOptions().fullScreen;
                CIniValue("options.ini", true).SetBool("FullScreen", !fullScreen);
                g_optionsChanged = true;
                return;
            }
            GameKeyDown(int(a), b);
            return;
        case kSysEventKeyUp:
            GameKeyUp(int(a), b);
            return;
        case kSysEventChar:
            if (CSceneRoot* root = CSceneRoot::Get()) root->DispatchChar(int(a));
            return;
        case kSysEventMouseMove:
            GameMouseMove(int(a), b);
            return;
        default:
            return;
    }
}

void GameKeyDown(int key, intptr_t b) {
    CSceneRoot* root = CSceneRoot::Get();
    if (!root) return;
    // Mouse buttons arrive as key codes. For them b is a packed position, for other keys it holds
    // flags, so the two must be told apart before b is read.
    if (key == kSysButtonLeft || key == kSysButtonRight) {
        root->DispatchMouseDown(key, DecodePosition(b));
        return;
    }
    // Alt+Enter is the full-screen switch, never a key of the scene.
    if (key == kKeyEnter && (b & kAltHeldBit)) return;
    root->DispatchKeyDown(key);
}

void GameKeyUp(int key, intptr_t b) {
    CSceneRoot* root = CSceneRoot::Get();
    if (!root) return;
    if (key == kSysButtonLeft || key == kSysButtonRight)
        root->DispatchMouseUp(key, DecodePosition(b));
    else
        root->DispatchKeyUp(key);
}

void GameMouseMove(int buttons, intptr_t b) {
    // Reduces the button mask to one button, the lowest bit winning: a mask of 3 gives 1, 2 gives
    // 2, and neither bit gives 0.
    const int button = (buttons & 1) ? 1 : (buttons & 2) ? 2 : 0;
    if (CSceneRoot* root = CSceneRoot::Get()) root->DispatchMouseMove(button, DecodePosition(b));
    CCursorLayer* cursor = Cursor();
    // The scene handles the move first and may request a cursor. Without a request the cursor goes
    // back to number 0, so one set by an earlier move does not linger.
    if (!cursor->TakeCursorRequest()) cursor->SetCursor(0);
}

void GameDone() {
    // The tutorial's entries live in the scene's layers or in the manager:
    // the manager goes while both are there.
    CTutorialManager::Destroy();
    // The scene holds sprites, targets and sounds: it goes first, the HUDs
    // (kept for the run, listed in it) and the level's screens before it.
    CSceneRoot::SetRoot(nullptr);
    HUD::FreeAll();
    CLevelHooks::Free();
    CRootLayer::Free();
    CMenuMusicLayer::Free();
    grDone(false);
    // Sounds are freed while the sound engine still runs; sndDone shuts it down last.
    if (GameLinks().freeAllSounds) GameLinks().freeAllSounds();
    sndDone();
}

// Only sets a flag, so it can be called in the middle of an update: GameFrame still draws that
// frame, then returns 1.
void GameQuit() { g_quitRequested = true; }

bool GameShouldQuit() { return g_quitRequested; }

int GameHttpProc(int, const char*, const void*) { return 0; }
