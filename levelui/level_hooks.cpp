/*
 * Connects the game objects and the level with the interface, mostly by passing each call to the
 * HUD, the bonus bar, the tutorial manager or the front end. Get creates the single instance and
 * registers it both as the object hooks and as the tooltips' source of HUD zones; Free undoes
 * both. The targets are looked up anew on each call and not stored here, so the hooks can stay
 * registered while levels come and go. Screens and tooltips are created with new and not kept in a
 * member.
 */
#include "levelui/level_hooks.h"

#include "gameobjects/level.h"
#include "levelui/bonus_bar.h"
#include "levelui/hud.h"
#include "levelui/tool_tip_kinds.h"
#include "levelui/in_game_menu.h"
#include "levelui/level_links.h"
#include "levelui/try_again_menu.h"
#include "levelui/end_level_front.h"
#include "levelui/end_level_menu.h"
#include "levelui/start_goals.h"
#include "levelui/tutorial.h"

namespace {

CLevelHooks* g_hooks = nullptr;

}  // namespace

CLevelHooks& CLevelHooks::Get() {
    // The first call creates and registers the instance, later ones just return it. After Free the
    // next call starts over with a new instance.
    if (!g_hooks) {
        g_hooks = new CLevelHooks();
        SetObjectHooks(g_hooks);
        CToolTip::SetHudZones(g_hooks);
    }
    return *g_hooks;
}

void CLevelHooks::Free() {
    if (!g_hooks) return;
    // Both registrations are cleared before the delete, so that neither the game objects nor the
    // tooltips are left with a pointer to the deleted instance.
    SetObjectHooks(nullptr);
    CToolTip::SetHudZones(nullptr);
    delete g_hooks;
    g_hooks = nullptr;
}

void CLevelHooks::RegisterResources(const SMoney& amount) { HUD::Get()->RegisterResources(amount); }

void CLevelHooks::AddDestination(CGameObject* obj, int state, const std::string& textId, bool crystal) {
    if (crystal) HUD::Get()->AddCrystalDestination(obj, state, textId);
    else HUD::Get()->AddDestination(obj, state, textId);
}

void CLevelHooks::OnObjectState(CGameObject* obj, int state) { HUD::Get()->OnObjectState(obj, state); }

void CLevelHooks::SetDestinationDone(int index, bool done) { HUD::Get()->SetDestinationDone(index, done); }

// The leading :: picks the free function; without it the method would call itself without end.
// SetLevelInPlay below needs it for the same reason.
std::string CLevelHooks::GetToolTipName(const std::string& objectName) { return ::GetToolTipName(objectName); }

void CLevelHooks::SetLevelInPlay(bool inPlay) { ::SetLevelInPlay(inPlay); }
// Each scroll adds itself to the screen layer, which owns it.
void CLevelHooks::ShowBeginGoals(const SMoney& goals) { new CBeginGoalsMenu(goals); }
void CLevelHooks::OpenEndLevelMenu(int ambers) { new CEndLevelMenu(ambers); }

// The dialog adds itself to the screen layer, which owns it.
void CLevelHooks::OpenTryAgainMenu() { new CTryAgainMenu(); }

int CLevelHooks::GetPassedLevelCount() { return EndLevelFront().GetPassedLevelCount(); }

int CLevelHooks::GetDifficulty() { return EndLevelFront().GetDifficulty(); }

std::u16string CLevelHooks::GetPlayerName() { return EndLevelFront().GetPlayerName(); }

void CLevelHooks::OnHiddenObjectFound(CGameObject* obj) { HUD::Get()->OnHiddenObjectFound(obj); }

vec2 CLevelHooks::GetFlyTarget(const std::string& resource) { return HUD::Get()->GetFlyTarget(resource); }

void CLevelHooks::FlyAmberToSlot(CLayer* icon) { HUD::Get()->FlyAmberToSlot(icon); }

bool CLevelHooks::IsLevelEnding() { return HUD::Get()->IsDecided(); }

// Returns true when a tutorial step is on screen and the action has been handed to the tutorial
// manager, so the caller must not run it as well. On false nothing was taken and the caller goes
// on by itself.
bool CLevelHooks::DeferUntilTutorialCloses(CAction& followUp) {
    CTutorialManager* tutorials = CTutorialManager::Get();
    if (!tutorials->IsTutorialShown()) return false;
    tutorials->SetPendingAction(followUp);
    return true;
}

void CLevelHooks::OpenMainMenu() { EndLevelFront().OpenMainMenu(); }

void CLevelHooks::OpenGameMap() { EndLevelFront().OpenGameMap(); }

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


IChildable* CLevelHooks::ShowObjectToolTip(const SObjectToolTipInfo& content) {
    return new CGameObjectToolTip(content);
}

void CLevelHooks::HideToolTip(IChildable* tip) {
    CToolTip* current = CToolTip::GetCurrent();
    // The given pointer is only compared, not followed, because the tooltip it names may already
    // be gone. The call goes to the current tooltip, and only if it is the same one.
    if (current && tip == static_cast<IChildable*>(current)) current->Hide();
}

IChildable* CLevelHooks::ShowOrderToolTip(const std::string& textId, vec2 pos, vec2 size,
                                          const std::vector<int>& workers) {
    // An empty worker list is passed as null, so the tooltip gets either no list or one with
    // entries in it.
    return new CWorongToolTip(textId.c_str(), pos, size, workers.empty() ? nullptr : &workers);
}

IChildable* CLevelHooks::ShowLackToolTip(vec2 pos, vec2 size, const SMoney& lack, const SMoney& cost) {
    (void)cost;
    return new CNotEnathResToolTip("", pos, size, &lack);
}

IChildable* CLevelHooks::CreateBonusBar(const std::vector<std::pair<std::string, int>>& bonuses) {
    auto* bar = new CBonusBar(bonuses);
    // The time factor belongs to the game level; without such a level the bar keeps the factor it
    // was made with.
    if (CLevel* level = CLevel::GetGameLevel()) bar->SetTimeFactor(level->GetBonusTimeFactor());
    return bar;
}

// Things made for the level behind the main menu never hear of bonuses.
void CLevelHooks::AddBonusListener(IBonusListener* listener) {
    if (CLevel::IsGameLevelActive()) CBonusListeners::Get().Add(listener);
}
// Removal does not ask for an active game level as adding does, so a listener can still be taken
// off once the level is no longer active.
void CLevelHooks::RemoveBonusListener(IBonusListener* listener) { CBonusListeners::Get().Remove(listener); }

const SLevelBonus* CLevelHooks::GetActiveBonus() {
    CBonusBar* bar = CBonusBar::Get();
    return bar ? bar->GetActiveBonus() : nullptr;
}

// The entries are loaded even when tutorials are disabled; the flag is set afterwards on the
// manager.
void CLevelHooks::LoadTutorials(pugi::xml_node tutorials, const std::string& folder, bool enabled) {
    CTutorialManager::Get()->LoadTutorials(tutorials, folder);
    CTutorialManager::Get()->SetEnabled(enabled);
}
void CLevelHooks::ClearTutorials() { CTutorialManager::Get()->Clear(); }
bool CLevelHooks::OnTutorialEvent(int kind, const std::string& object, const std::string& state) {
    return CTutorialManager::Get()->OnEvent(STutorialEvent(kind, object, state));
}

// Filled from the HUD at each call, so the tooltips work with its present measurements and not
// with a stored copy.
SHudZones CLevelHooks::GetHudZones() const {
    const HUD* hud = HUD::Get();
    SHudZones z;
    z.m_topBarHeight = hud->GetTopBarHeight();
    z.m_clockDeadZone = float(hud->GetClockDeadZone());
    z.m_rowLength = hud->GetResourceRowLength();
    z.m_rowThickness = hud->GetResourceRowThickness();
    z.m_centerDeadZone = float(hud->GetCenterDeadZone());
    return z;
}

CLayer* CLevelHooks::GetBonusBar() { return CBonusBar::Get(); }

// Does nothing in a level without a bonus bar, as does StartBonusCharging, so the caller need not
// check for one.
void CLevelHooks::StartBonusBar() {
    if (CBonusBar* bar = CBonusBar::Get()) bar->Start();
}

void CLevelHooks::StartBonusCharging() {
    if (CBonusBar* bar = CBonusBar::Get()) bar->StartCharging();
}

IChildable* CLevelHooks::ShowResourceToolTip(const std::string& resource, vec2 pos, vec2 size) {
    return new CHUDResToolTip(resource.c_str(), pos, size);
}

IChildable* CLevelHooks::ShowClockToolTip(vec2 pos, vec2 size) { return new CLevelToolTip(pos, size); }

// The menu adds itself to the screen layer, which owns it.
void CLevelHooks::OpenGameMenu() { new CInGameMenu(); }
