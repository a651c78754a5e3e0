#pragma once
// What a game object asks of the level's screens (HUD, bonus bar, tooltips,
// tutorial) and of the level itself (its name, purse and orders). Those
// stand above this folder, so they register one implementation here; until
// they do, the default answers as a level without HUD, tutorial, bonuses or
// workers would, and shows nothing.

#include "framework/math.h"
#include "framework/money.h"
#include "gameobjects/level_bonus.h"

#include <string>
#include <vector>

class CGameObject;
class CSoundPlayer;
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

    // The level.
    virtual std::string GetLevelName() { return ""; }
    virtual int GetLevelNumber() { return 0; }
    virtual bool LevelHasDisasters() { return false; }
    virtual SMoney GetMoney() { return SMoney(); }
    // 0 accepted, 1 no free worker, 2 way blocked; commit false only asks.
    virtual int PlaceOrder(CGameObject* target, const SMoney& price, bool commit, bool showBlockedWay) {
        (void)target, (void)price, (void)commit, (void)showBlockedWay;
        return 1;
    }
    // A background sound that the level's start plays.
    virtual void AddPendingSound(CSoundPlayer* sound) { (void)sound; }

    // The HUD.
    virtual void RegisterResources(const SMoney& amount) { (void)amount; }
    virtual void AddDestination(CGameObject* obj, int state, const std::string& textId, bool crystal) {
        (void)obj, (void)state, (void)textId, (void)crystal;
    }
    virtual void OnObjectState(CGameObject* obj, int state) { (void)obj, (void)state; }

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
    // An order refused: for want of resources (the missing amounts), or for
    // another reason (a text id, with the workers the order needs or null).
    // The rectangle is the object's, in the object layer's space.
    virtual IChildable* ShowLackToolTip(const std::string& titleId, vec2 anchor, vec2 extent, const SMoney& need) {
        (void)titleId, (void)anchor, (void)extent, (void)need;
        return nullptr;
    }
    virtual IChildable* ShowRefusalToolTip(const std::string& textId, vec2 anchor, vec2 extent,
                                           const std::vector<int>* workers) {
        (void)textId, (void)anchor, (void)extent, (void)workers;
        return nullptr;
    }

    // The bonus bar. A listener joins CBonusListeners only when the hooks
    // add it there (the default keeps it out).
    virtual void AddBonusListener(IBonusListener* listener) { (void)listener; }
    virtual void RemoveBonusListener(IBonusListener* listener) { (void)listener; }
    // The bonus at work, null when none.
    virtual const SLevelBonus* GetActiveBonus() { return nullptr; }
};

// The registered hooks, or the silent default. Null restores the default;
// the caller keeps ownership.
IObjectHooks& ObjectHooks();
void SetObjectHooks(IObjectHooks* hooks);
