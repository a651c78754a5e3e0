#pragma once
// The level interface's side of the game world's hooks: game objects reach
// the HUD (and, through the same object, the bonus bar, tooltips and
// tutorial) here, and the HUD reaches the screens it opens but does not
// build. One instance, registered with SetObjectHooks when the first HUD
// is made.

#include "gameobjects/object_hooks.h"
#include "levelui/tool_tip.h"

class CLayer;

class CLevelHooks : public IObjectHooks, public IHudZones {
public:
    // Made and registered on the first call.
    static CLevelHooks& Get();
    // Unregisters and deletes it (at shutdown and between tests).
    static void Free();

    // Game objects to the HUD of the current level.
    void RegisterResources(const SMoney& amount) override;
    void AddDestination(CGameObject* obj, int state, const std::string& textId, bool crystal) override;
    void OnObjectState(CGameObject* obj, int state) override;
    void SetDestinationDone(int index, bool done) override;

    // Game objects to the tooltips and the bonus bar. Only the tooltip
    // shown now is hidden; an older one is gone already.
    std::string GetToolTipName(const std::string& objectName) override;
    IChildable* ShowObjectToolTip(const SObjectToolTipInfo& content) override;
    void HideToolTip(IChildable* tip) override;
    IChildable* ShowOrderToolTip(const std::string& textId, vec2 pos, vec2 size,
                                 const std::vector<int>& workers) override;
    IChildable* ShowLackToolTip(vec2 pos, vec2 size, const SMoney& lack, const SMoney& cost) override;
    // The bar, not yet in the HUD: the HUD takes it when it sets up the level.
    IChildable* CreateBonusBar(const std::vector<std::pair<std::string, int>>& bonuses) override;
    void AddBonusListener(IBonusListener* listener) override;
    void RemoveBonusListener(IBonusListener* listener) override;
    const SLevelBonus* GetActiveBonus() override;

    // Game objects and the level to the tutorial.
    void LoadTutorials(pugi::xml_node tutorials, const std::string& folder, bool enabled) override;
    void ClearTutorials() override;
    bool OnTutorialEvent(int kind, const std::string& object, const std::string& state) override;

    // The tooltips ask the current level's HUD what to keep clear of.
    SHudZones GetHudZones() const override;
    // The level to its dialogs: the pause flag and the try-again dialog.
    void SetLevelInPlay(bool inPlay) override;
    void OpenTryAgainMenu() override;
    // Hidden objects and their finds, to the HUD.
    void OnHiddenObjectFound(CGameObject* obj) override;
    vec2 GetFlyTarget(const std::string& resource) override;
    void FlyAmberToSlot(CLayer* icon) override;
    bool IsLevelEnding() override;
    // A win waits for the tutorial step on screen.
    bool DeferUntilTutorialCloses(CAction& followUp) override;
    // The level to the front end, through its registered side.
    int GetPassedLevelCount() override;
    int GetDifficulty() override;
    std::u16string GetPlayerName() override;
    void OpenMainMenu() override;
    void OpenGameMap() override;
    // The level to the HUD: its purse, goals and times.
    void DeliverResources(const SMoney& amount, CGameObject* from) override;
    void SetResources(const SMoney& amount) override;
    void AddResources(const SMoney& amount) override;
    void SubtractResources(const SMoney& cost) override;
    void SetGoals(const SMoney& goals) override;
    void SetGoldTime(float goldTime, float timeLimit) override;
    void RunHudAction(CAction action) override;
    void ResetHud() override;
    // The level's scrolls.
    void ShowBeginGoals(const SMoney& goals) override;
    void OpenEndLevelMenu(int ambers) override;

    // The HUD to the screens around it; each answers as if absent until
    // that screen is built.
    // The level's bonus bar, or null.
    CLayer* GetBonusBar();
    void StartBonusBar();
    void StartBonusCharging();
    // The tooltip of a resource slot and of the clock, or null; the tooltip
    // layer owns them and HideToolTip hides them.
    IChildable* ShowResourceToolTip(const std::string& resource, vec2 pos, vec2 size);
    IChildable* ShowClockToolTip(vec2 pos, vec2 size);
    // The pause menu over the level.
    void OpenGameMenu();
};
