#pragma once
// What a game object asks of the level's screens (HUD, bonus bar, tooltips,
// tutorial) and of the level itself (its name, purse and orders). Those
// stand above this folder, so they register one implementation here; until
// they do, the default answers as a level without HUD, tutorial, bonuses or
// workers would, and shows nothing.

#include "framework/math.h"
#include "framework/money.h"

#include <string>
#include <vector>

class CGameObject;
class CSoundPlayer;
class IChildable;

// A running bonus as the bonus bar hands it to every listener.
struct SObjectBonus {
    std::string m_name;
    int m_level = 0;
    float m_factor = 1.0f;    // the speed factor it gives
};

class IBonusListener {
public:
    // Registers with the current hooks; the destructor leaves them.
    IBonusListener();
    IBonusListener(const IBonusListener&) = delete;
    IBonusListener& operator=(const IBonusListener&) = delete;
    virtual ~IBonusListener();
    virtual void OnBonusStart(const SObjectBonus& bonus) = 0;
    virtual void OnBonusEnd(const SObjectBonus& bonus) = 0;
};

// The content of an object's hover tooltip.
struct SObjectToolTip {
    std::string m_title;
    vec2 m_pos;
    vec2 m_size;
    std::string m_costTitle;
    SMoney m_cost;
    std::string m_profitTitle;
    SMoney m_profit;
    SMoney m_have;
    std::vector<int> m_workers;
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
    virtual IChildable* ShowObjectToolTip(const SObjectToolTip& content) {
        (void)content;
        return nullptr;
    }
    virtual void HideToolTip(IChildable* tip) { (void)tip; }

    // The bonus bar's listeners.
    virtual void AddBonusListener(IBonusListener* listener) { (void)listener; }
    virtual void RemoveBonusListener(IBonusListener* listener) { (void)listener; }
};

// The registered hooks, or the silent default. Null restores the default;
// the caller keeps ownership.
IObjectHooks& ObjectHooks();
void SetObjectHooks(IObjectHooks* hooks);
