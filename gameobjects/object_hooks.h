#pragma once
// What the game world asks of the level's screens (HUD, bonus bar, tooltips,
// tutorial) and of the front end (profile, menus, map). Those stand above
// this folder, so they register one implementation here; until they do, the
// default answers as a level without HUD, tutorial or bonuses would, and
// shows nothing. The level itself is CLevel (gameobjects/level.h).

#include "framework/action.h"
#include "framework/math.h"
#include "framework/money.h"
#include "gameobjects/level_bonus.h"

#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

class CGameObject;
class CSoundPlayer;
class CLayer;
class IChildable;

// The content of an object's tooltip. The amounts are the caller's and
// only read during the call; null means none.
struct SObjectToolTipInfo {
    std::string m_name;     // title id
    std::string m_state;    // id shown in brackets after the title, "" for none
    vec2 m_anchor;          // top left of the object's rectangle, object layer space
    vec2 m_extent;
    std::string m_needTitle;
    const SMoney* m_need = nullptr;
    std::string m_profitTitle;
    const SMoney* m_profit = nullptr;
    std::string m_buildTitle;
    const SMoney* m_buildCost = nullptr;
    std::string m_missingTitle;
    const SMoney* m_owned = nullptr;    // what the player has
    const std::vector<int>* m_workers = nullptr;    // 0 male, other values female
};

class IObjectHooks {
public:
    virtual ~IObjectHooks() = default;

    // The HUD.
    virtual void RegisterResources(const SMoney& amount) { (void)amount; }
    virtual void AddDestination(CGameObject* obj, int state, const std::string& textId, bool crystal) {
        (void)obj, (void)state, (void)textId, (void)crystal;
    }
    virtual void OnObjectState(CGameObject* obj, int state) { (void)obj, (void)state; }
    // A quest-panel entry shown done or open again.
    virtual void SetDestinationDone(int index, bool done) { (void)index, (void)done; }
    // The HUD's stock and goals as the level's purse changes. Delivered
    // goods lower the goals and fly from the object (null: the home).
    virtual void DeliverResources(const SMoney& amount, CGameObject* from) { (void)amount, (void)from; }
    virtual void SetResources(const SMoney& amount) { (void)amount; }
    virtual void AddResources(const SMoney& amount) { (void)amount; }
    virtual void SubtractResources(const SMoney& cost) { (void)cost; }
    virtual void SetGoals(const SMoney& goals) { (void)goals; }
    // The gold time and the two time limits, in seconds.
    virtual void SetGoldTime(float goldTime, float timeLimit) { (void)goldTime, (void)timeLimit; }
    // The level number shown (1-based).
    virtual void SetLevelNumber(int shown) { (void)shown; }
    // Runs on the HUD's action layer, with the level's time.
    virtual void RunHudAction(CAction action) { (void)action; }
    virtual void ResetHud() {}
    virtual void SetLevelInPlay(bool inPlay) { (void)inPlay; }
    // Found objects: the HUD counts every reveal; a found reward flies to
    // its slot (HUD coordinates; the amber slot for ""), and the HUD takes
    // the amber icon over (without a HUD it just goes). While the level is
    // ending, hidden objects take no clicks.
    virtual void OnHiddenObjectFound(CGameObject* obj) { (void)obj; }
    virtual vec2 GetFlyTarget(const std::string& resource) {
        (void)resource;
        return vec2();
    }
    virtual void FlyAmberToSlot(CLayer* icon);
    virtual bool IsLevelEnding() { return false; }

    // The bonus bar of a level offering these bonuses (name, level); the
    // level destroys it. Null when there is none.
    virtual IChildable* CreateBonusBar(const std::vector<std::pair<std::string, int>>& bonuses) {
        (void)bonuses;
        return nullptr;
    }

    // The level's tutorials (the level file's Tutorials element, pictures
    // named from the level's folder with its slash), enabled or not; Clear
    // drops them.
    virtual void LoadTutorials(pugi::xml_node tutorials, const std::string& folder, bool enabled) {
        (void)tutorials, (void)folder, (void)enabled;
    }
    virtual void ClearTutorials() {}

    // The front end: the player's progress and the screens the level opens.
    // -1 when no profile is loaded.
    virtual int GetPassedLevelCount() { return -1; }
    virtual int GetDifficulty() { return -1; }
    virtual std::u16string GetPlayerName() { return u""; }
    virtual void ShowBeginGoals(const SMoney& goals) { (void)goals; }
    virtual void OpenMainMenu() {}
    virtual void OpenGameMap() {}
    virtual void OpenEndLevelMenu(int ambers) { (void)ambers; }
    virtual void OpenTryAgainMenu() {}

    // While a tutorial is on screen: keeps followUp to run once when it
    // closes (dropped with the tutorials) and answers true; false when
    // none shows.
    virtual bool DeferUntilTutorialCloses(CAction& followUp) {
        (void)followUp;
        return false;
    }

    // The tutorial: kind 1 tells what happened, kind 0 asks leave.
    virtual bool OnTutorialEvent(int kind, const std::string& object, const std::string& state) {
        (void)object, (void)state;
        return kind == 0;
    }

    // Tooltips. The tooltip layer owns what ShowObjectToolTip makes; the
    // object keeps only its id.
    virtual std::string GetToolTipName(const std::string& objectName) {
        (void)objectName;
        return "";
    }
    virtual IChildable* ShowObjectToolTip(const SObjectToolTipInfo& content) {
        (void)content;
        return nullptr;
    }
    virtual void HideToolTip(IChildable* tip) { (void)tip; }
    // Orders refused: a text over the object's area (with the worker kinds
    // it needs, when there are no workers), or the goods it lacks. Owned by
    // the tooltip layer like the object's tooltip.
    virtual IChildable* ShowOrderToolTip(const std::string& textId, vec2 pos, vec2 size, const std::vector<int>& workers) {
        (void)textId, (void)pos, (void)size, (void)workers;
        return nullptr;
    }
    virtual IChildable* ShowLackToolTip(vec2 pos, vec2 size, const SMoney& lack, const SMoney& cost) {
        (void)pos, (void)size, (void)lack, (void)cost;
        return nullptr;
    }
    // Marks on the HUD the resources of which the purse lacks these amounts.
    virtual void ShowLackingResources(const SMoney& deficit) { (void)deficit; }

    // The bonus bar's listeners.
    virtual void AddBonusListener(IBonusListener* listener) { (void)listener; }
    virtual void RemoveBonusListener(IBonusListener* listener) { (void)listener; }
    // The bonus at work, null when none.
    virtual const SLevelBonus* GetActiveBonus() { return nullptr; }
};

// The registered hooks, or the silent default. Null restores the default;
// the caller keeps ownership.
IObjectHooks& ObjectHooks();
void SetObjectHooks(IObjectHooks* hooks);
