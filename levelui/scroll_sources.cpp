#include "levelui/scroll_sources.h"

#include "gameobjects/object_hooks.h"
#include "levelui/hud.h"

namespace {

IScrollSources g_default;
IScrollSources* g_sources = &g_default;

}  // namespace

// The level through the game world's hooks: CLevel cannot be linked in
// before its workers are.
std::string IScrollSources::GetLevelName() { return ObjectHooks().GetLevelName(); }
int IScrollSources::GetLevelNumber() { return ObjectHooks().GetLevelNumber(); }
SMoney IScrollSources::GetMoney() { return ObjectHooks().GetMoney(); }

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
    return hud->LocalToWorld(hud->GetFlyTarget(""));
}

IScrollSources& ScrollSources() { return *g_sources; }
void SetScrollSources(IScrollSources* sources) { g_sources = sources ? sources : &g_default; }
