#pragma once
// What the level dialogs (pause menu, try-again dialog, market screen and
// the front end's exit question) ask of their neighbours: the running
// level, its HUD, tutorial and bonus bar, the level behind the main menu,
// the front end's dialogs and the game's pause flag. Those are built apart
// and some stand above this folder, so each fills in its entries; an empty
// entry is skipped (it does nothing and answers empty, false or null).
// Tests put in recorders.

#include "framework/delegate.h"
#include "framework/money.h"

#include <string>

class IChildable;
class IColorable;

struct SLevelLinks {
    // ---- the current level
    // stop true: the work sounds of its buildings fade out (at once with
    // immediately) and stop; false: they play again.
    void (*stopBuildingSounds)(bool stop, bool immediately) = nullptr;
    // Each runs the level's own screen-cover sequence.
    void (*restart)() = nullptr;
    void (*exitToMap)() = nullptr;
    // menuLevelRuns: the level behind the main menu runs on.
    void (*exitToMainMenu)(bool menuLevelRuns) = nullptr;
    // Stops the pending end-of-level action.
    void (*stopEndAction)() = nullptr;
    // The player's purse, and the goods the market offers.
    SMoney (*money)() = nullptr;
    SMoney (*marketGoods)() = nullptr;

    // ---- the level behind the main menu: its buildings' work sounds, as
    // stopBuildingSounds.
    void (*menuLevelBuildingSounds)(bool stop, bool immediately) = nullptr;

    // ---- the HUD
    IChildable* (*hud)() = nullptr;
    IColorable* (*marketCover)() = nullptr;
    void (*setClockPaused)(bool paused) = nullptr;

    // ---- the tutorial: kind 1 tells what happened (extra "Market" for an
    // item of the market screen).
    void (*tutorialEvent)(int kind, const std::string& object, const std::string& state,
                          const std::string& extra) = nullptr;
    // Drops the shown and waiting entries of the level and the market
    // (dialog entries stay); the player's option is left alone.
    void (*dropTutorialEntries)() = nullptr;

    // ---- the bonus bar: stops its running actions.
    void (*stopBonusBar)() = nullptr;

    // ---- the front end's dialogs, in front of the screen layer.
    void (*openOptions)() = nullptr;
    // The yes/no question textId; its yes event for the caller to bind
    // ("no" only closes it). Null when none opened.
    Delegate<void*, void*, void*>* (*askQuestion)(const std::string& textId) = nullptr;

    // ---- the game's flag: losing the window during a level opens the
    // pause menu.
    bool* levelInPlay = nullptr;
};

SLevelLinks& LevelLinks();

// Fills the entries that the level model and the HUD answer today: the
// replay and the exits, the
// buildings' sounds, the purse and market goods, the end action, the HUD
// with its market cover and clock, the bonus bar.
void LinkLevelToDialogs();

// The flag through the link (nothing without one).
void SetLevelInPlay(bool on);
