#include "levelui/level_hooks.h"

#include "gameobjects/level.h"
#include "levelui/hud.h"
#include "levelui/in_game_menu.h"
#include "levelui/level_links.h"
#include "levelui/try_again_menu.h"

namespace {

CLevelHooks* g_hooks = nullptr;

}  // namespace

CLevelHooks& CLevelHooks::Get() {
    if (!g_hooks) {
        g_hooks = new CLevelHooks();
        SetObjectHooks(g_hooks);
    }
    return *g_hooks;
}

void CLevelHooks::Free() {
    if (!g_hooks) return;
    SetObjectHooks(nullptr);
    delete g_hooks;
    g_hooks = nullptr;
}

void CLevelHooks::RegisterResources(const SMoney& amount) { HUD::Get()->RegisterResources(amount); }

void CLevelHooks::AddDestination(CGameObject* obj, int state, const std::string& textId, bool crystal) {
    if (crystal) HUD::Get()->AddCrystalDestination(obj, state, textId);
    else HUD::Get()->AddDestination(obj, state, textId);
}

void CLevelHooks::OnObjectState(CGameObject* obj, int state) { HUD::Get()->OnObjectState(obj, state); }

void CLevelHooks::SetLevelInPlay(bool inPlay) { ::SetLevelInPlay(inPlay); }

// The dialog adds itself to the screen layer, which owns it.
void CLevelHooks::OpenTryAgainMenu() { new CTryAgainMenu(); }

void CLevelHooks::DeliverResources(const SMoney& amount, CGameObject* from) {
    HUD::Get()->DeliverResources(amount, from);
}

void CLevelHooks::SetResources(const SMoney& amount) { HUD::Get()->SetResources(amount); }

void CLevelHooks::AddResources(const SMoney& amount) { HUD::Get()->AddResources(amount); }

void CLevelHooks::SubtractResources(const SMoney& cost) { HUD::Get()->SubtractResources(cost); }

void CLevelHooks::SetGoals(const SMoney& goals) { HUD::Get()->SetGoals(goals); }

void CLevelHooks::SetGoldTime(float goldTime, float timeLimit) {
    HUD* hud = HUD::Get();
    hud->SetGoldTime(goldTime);
    hud->SetLevelTime(timeLimit);
}

void CLevelHooks::RunHudAction(CAction action) { HUD::Get()->Run(action); }

void CLevelHooks::ResetHud() { HUD::Get()->Reset(); }

CLayer* CLevelHooks::GetBonusBar() {
    CLevel* level = CLevel::GetCurrent();
    IChildable* bar = level ? level->GetBonusBar() : nullptr;
    return bar ? bar->AsLayer() : nullptr;
}

void CLevelHooks::StartBonusBar() {}

void CLevelHooks::StartBonusCharging() {}

IChildable* CLevelHooks::ShowResourceToolTip(const std::string& resource, vec2 pos, vec2 size) {
    (void)resource, (void)pos, (void)size;
    return nullptr;
}

IChildable* CLevelHooks::ShowClockToolTip(vec2 pos, vec2 size) {
    (void)pos, (void)size;
    return nullptr;
}

// The menu adds itself to the screen layer, which owns it.
void CLevelHooks::OpenGameMenu() { new CInGameMenu(); }
