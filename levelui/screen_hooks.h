#pragma once
// The level's screens as the game world sees them: object tooltips, the
// bonus bar's listeners and the bonus at work. Register one with
// SetObjectHooks while a level plays.

#include "gameobjects/object_hooks.h"

class CScreenHooks : public IObjectHooks {
public:
    std::string GetToolTipName(const std::string& objectName) override;
    IChildable* ShowObjectToolTip(const SObjectToolTipInfo& content) override;
    // Only the tooltip shown now is hidden; an older one is gone already.
    void HideToolTip(IChildable* tip) override;
    void AddBonusListener(IBonusListener* listener) override;
    void RemoveBonusListener(IBonusListener* listener) override;
    const SLevelBonus* GetActiveBonus() override;
};
