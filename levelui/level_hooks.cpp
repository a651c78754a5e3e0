#include "levelui/level_hooks.h"

#include "levelui/hud.h"
#include "levelui/in_game_menu.h"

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

// The menu adds itself to the screen layer, which owns it.
void CLevelHooks::OpenGameMenu() { new CInGameMenu(); }
