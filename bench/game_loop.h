#pragma once
// The whole game in process, started, run and shut down as the program does
// it, but with the benchmark's own pass of the main loop: it steps the game
// with a fixed 1/60 s (the engine clock follows, so timers see the same
// time), decides when to stop, and may time the update and the draw apart.
// The desktop is reported as 1366 x 768, so the screen is 1366 x 768.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/folders.h"
#include "engine/core/globals.h"
#include "engine/core/sys_window.h"
#include "engine/core/timer.h"
#include "framework/scene_root.h"
#include "game/main/game.h"
#include "gameobjects/menu_music_layer.h"
#include "gameobjects/root_layer.h"

namespace game_loop {

constexpr float kStep = 1.0f / 60.0f;
constexpr int64_t kStepUs = 16667;

// The benchmark's side of a pass: true ends the run.
using Pass = bool (*)(int64_t frame);

inline int64_t& ClockUs() {
    static int64_t us = 0;
    return us;
}
inline int64_t& Frame() {
    static int64_t frame = 0;
    return frame;
}
inline Pass& CurrentPass() {
    static Pass pass = nullptr;
    return pass;
}

inline int64_t Clock() { return ClockUs(); }

// One update of the game: the clock moves a sixtieth first.
inline void Update() {
    ClockUs() += kStepUs;
    GameUpdate(kStep);
}

inline int LoopPass() {
    const bool end = CurrentPass()(Frame()++);
    return end || GameShouldQuit() ? 1 : 0;
}

// Runs the game with the given arguments (without the program name) until
// pass returns true. 0 when the game ran.
inline int Run(const std::vector<std::string>& arguments, Pass pass) {
    std::vector<const char*> argv{"game"};
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    sysSetCommandLine(int(argv.size()), argv.data());
    sysSetClockSource(&Clock);
    SGameLinks& links = GameLinks();
    links.desktopSize = [](int* width, int* height) { *width = 1366, *height = 768; };
    CurrentPass() = pass;
    Frame() = 0;

    sysGameCallbacks game;
    game.init = GameInit;
    game.frame = LoopPass;
    game.event = GameEventProc;
    game.done = GameDone;
    sysMain(game);
    const int result = GameVideoFailed() ? 1 : 0;

    CSceneRoot::SetRoot(nullptr);
    CRootLayer::Free();
    CMenuMusicLayer::Free();
    sysTeardownGlobals();
    sysSetClockSource(nullptr);
    return result;
}

// A key pressed and let go, as the window sends it.
inline void PressKey(int key) {
    GameEventProc(kSysEventKeyDown, key, 0);
    GameEventProc(kSysEventKeyUp, key, 0);
}

}  // namespace game_loop
