/*
 * Holds the one table of function pointers through which dialogs reach the level and the HUD, and
 * fills the entries those two can answer. The lambdas capture nothing, as plain function pointers
 * require, and look up the current level or HUD when called, so the links stay usable when the
 * level changes.
 */
#include "levelui/level_links.h"

#include "framework/action.h"
#include "framework/checked_cast.h"
#include "framework/faid.h"
#include "gameobjects/level.h"
#include "levelui/hud.h"

SLevelLinks& LevelLinks() {
    static SLevelLinks links;
    return links;
}

void SetLevelInPlay(bool on) {
    // The flag belongs to whoever set the link; while the pointer is null the call has no effect.
    if (bool* flag = LevelLinks().levelInPlay) *flag = on;
}

void LinkLevelToDialogs() {
    SLevelLinks& links = LevelLinks();
    // Returns a copy of the purse, so a dialog can calculate with it without changing the level's
    // money.
    links.money = [] {
        CLevel* level = CLevel::GetCurrent();
        return level ? *level->GetMoney() : SMoney();
    };
    links.marketGoods = [] {
        CLevel* level = CLevel::GetCurrent();
        return level ? level->GetMarketGoods() : SMoney();
    };
    // The level's own form always fades over a second; the background
    // objects are left alone either way.
    links.stopBuildingSounds = [](bool stop, bool) {
        if (CLevel* level = CLevel::GetCurrent()) level->StopBuildingSounds(stop, true);
    };
    links.restart = [] { CLevel::GetCurrent()->Restart(); };
    links.exitToMap = [] { CLevel::GetCurrent()->ExitToMap(); };
    // The level's own flag says the opposite: pause the menu level.
    links.exitToMainMenu = [](bool menuLevelRuns) { CLevel::GetCurrent()->ExitToMainMenu(!menuLevelRuns); };
    links.stopEndAction = [] {
        if (CLevel* level = CLevel::GetCurrent()) level->GetEndAction().Stop();
    };
    links.hud = []() -> IChildable* { return HUD::Get(); };
    links.marketCover = []() -> IColorable* { return HUD::Get()->GetMarketCover(); };
    links.setClockPaused = [](bool paused) { HUD::Get()->SetClockPaused(paused); };
    links.stopBonusBar = [] {
        CLevel* level = CLevel::GetCurrent();
        if (IChildable* bar = level ? level->GetBonusBar() : nullptr)
            if (auto* actions = CheckedCast<IActionable>(bar)) actions->StopAllActions();
    };
}
