#include "levelui/level_hooks.h"

#include "levelui/end_level_menu.h"
#include "levelui/hud.h"
#include "levelui/start_goals.h"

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

// Each scroll adds itself to the screen layer, which owns it.
void CLevelHooks::ShowBeginGoals(const SMoney& goals) { new CBeginGoalsMenu(goals); }
void CLevelHooks::OpenEndLevelMenu(int ambers) { new CEndLevelMenu(ambers); }

CLayer* CLevelHooks::GetBonusBar() { return nullptr; }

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

void CLevelHooks::OpenGameMenu() {}
