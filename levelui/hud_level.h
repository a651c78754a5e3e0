#pragma once
// What the HUD reads from and reports to its level. The level model stands
// below the level interface, so the HUD sees it through this view; tests
// give a small stand-in of their own.

#include "framework/money.h"

#include <string>

class CGameObject;

class IHudLevel {
public:
    virtual ~IHudLevel() = default;

    // The object whose cost is the level's goals; null while there is none.
    virtual CGameObject* GetHomeObj() = 0;
    // The level being played (not the one behind the main menu).
    virtual bool IsGameLevelActive() = 0;
    virtual bool IsReplay() = 0;
    // Counted from 0.
    virtual int GetNumber() = 0;
    // Every object producing the resource blinks.
    virtual void HighlightSources(const std::string& resource) = 0;
    // Into the level's money; the level hands the amount on to
    // HUD::DeliverResources before it tells its listeners.
    virtual void AddMoney(const SMoney& amount) = 0;
    // Disasters that wait for resource counts.
    virtual void CheckDisasterTriggers(const SMoney& stock) = 0;
};
