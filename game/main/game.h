#pragma once
// The game's side of the contract with the engine shell: the program
// entry, the callbacks the shell drives (start-up, one frame, events,
// shutdown), the fixed-rate pacing and the player's options.

#include <cstdint>

#include "framework/math.h"

// ---- program entry

// The whole program: 0 when another copy already runs (its window is
// raised), or after a normal run; 1 when the video mode could not start.
int GameMain(int argc, const char* const* argv);

// ---- callbacks

void GameInit();
// Nonzero asks the engine to close the window.
int GameFrame();
void GameUpdate(float dt);
void GameDraw();
void GameEventProc(int code, intptr_t a, intptr_t b);
void GameKeyDown(int key, intptr_t b);
void GameKeyUp(int key, intptr_t b);
void GameMouseMove(int buttons, intptr_t b);
void GameDone();
void GameQuit();
bool GameShouldQuit();
int GameHttpProc(int code, const char* name, const void* arg);

// ---- pieces of the callbacks

// The options that start-up and a later change apply. Every key is read
// from options.ini in the user folder, then game.ini [defset], then the
// built-in value.
struct SGameOptions {
    bool volumeOff = false;
    float musicVolume = 0.7f;
    float soundVolume = 0.7f;
    bool fullScreen = true;
    bool useGameMouse = true;
};
SGameOptions ReadGameOptions();

// Height when game.ini [main] has no usable ys.
constexpr int kDefaultScreenHeight = 768;

// The game screen for a desktop: ys high (a missing or non-positive ys
// gives the default, or the desktop height when that is smaller), the
// width following the desktop's aspect ratio within 1024..1366. At
// start-up a ys taller than the desktop forces full screen.
struct SVideoMode {
    int width = 0;
    int height = 0;
    bool fullScreen = false;
};
SVideoMode ComputeVideoMode(int desktopWidth, int desktopHeight, int ys, bool fullScreenOption, bool atStartUp);

// A packed event position: x the low 16 bits, y the high 16 with its sign.
vec2 DecodePosition(intptr_t b);

// The neighbours the callbacks reach that belong to other parts of the
// game. Empty entries are skipped; tests put in recorders.
struct SGameLinks {
    // kind 1 sound effects, 2 music.
    void (*setVolume)(int kind, float volume) = nullptr;
    void (*freeAllSounds)() = nullptr;
    void (*menuMusicTick)(float dt) = nullptr;
    bool (*menuMusicIsPlaying)() = nullptr;
    void (*menuMusicStop)() = nullptr;
    void (*activateGameLevel)() = nullptr;
    void (*setQueueMode)(bool on) = nullptr;
    // The current level's HUD: paused (a menu covers the level), open the
    // pause menu.
    bool (*hudIsPaused)() = nullptr;
    void (*openGameMenu)() = nullptr;
    // grInit with the engine window; 0 on success.
    int (*setVideoMode)(int width, int height, int bits, int fullScreen, int sync) = nullptr;
    void (*desktopSize)(int* width, int* height) = nullptr;
};
// The game's links (what the game itself runs with).
SGameLinks GameDefaultLinks();
SGameLinks& GameLinks();

// True when start-up could not open the video mode: the first frame closes
// the window.
bool GameVideoFailed();
