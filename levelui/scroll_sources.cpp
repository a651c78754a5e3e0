/*
 * Answers the scrolls' questions from the current level and its HUD, which are looked up anew on
 * each call, so nothing is carried over from one level to the next. The level and the HUD must
 * exist before their getters are called.
 */
#include "levelui/scroll_sources.h"

#include "gameobjects/level.h"
#include "levelui/hud.h"
#include "levelui/level_links.h"

namespace {

IScrollSources g_default;
IScrollSources* g_sources = &g_default;

}  // namespace

std::string IScrollSources::GetLevelName() { return CLevel::GetCurrent()->GetName(); }
int IScrollSources::GetLevelNumber() { return CLevel::GetCurrent()->GetNumber(); }
// Returned by value: changing the result leaves the level's purse as it was.
SMoney IScrollSources::GetMoney() { return *CLevel::GetCurrent()->GetMoney(); }
// The background's sounds go on.
void IScrollSources::StopBuildingSounds() { CLevel::GetCurrent()->StopBuildingSounds(true, true); }

void IScrollSources::Restart() {
    if (LevelLinks().restart) LevelLinks().restart();
}

void IScrollSources::ExitToMainMenu(bool menuLevelRuns) {
    if (LevelLinks().exitToMainMenu) LevelLinks().exitToMainMenu(menuLevelRuns);
}

std::vector<std::string> IScrollSources::GetDestinationTexts() {
    HUD* hud = HUD::Get();
    std::vector<std::string> texts;
    for (int i = 0; i < hud->GetDestinationCount(); ++i) texts.push_back(hud->GetDestinationText(unsigned(i)));
    return texts;
}

float IScrollSources::GetTimeLeft() { return HUD::Get()->GetTimeLeft(); }
float IScrollSources::GetGoldTimeLeft() { return HUD::Get()->GetGoldTimeLeft(); }
int IScrollSources::GetFoundHiddenCount() { return HUD::Get()->GetFoundHiddenCount(); }
bool IScrollSources::HasHiddenAmber() { return HUD::Get()->HasHiddenAmber(); }
void IScrollSources::RemoveHiddenAmber() { HUD::Get()->RemoveHiddenAmber(); }
void IScrollSources::SetClockPaused(bool paused) { HUD::Get()->SetClockPaused(paused); }

vec2 IScrollSources::GetAmberSlot() {
    HUD* hud = HUD::Get();
    // GetFlyTarget answers in the HUD's own coordinates, so the HUD has to convert the point.
    return hud->LocalToWorld(hud->GetFlyTarget(""));
}

IScrollSources& ScrollSources() { return *g_sources; }
// g_sources is never null, so ScrollSources() can dereference it untested. A registered object
// must stay alive until it is replaced.
void SetScrollSources(IScrollSources* sources) { g_sources = sources ? sources : &g_default; }
