/*
 * Passes the game world's calls on to the level's screens and keeps no state of its own.
 */
#include "levelui/screen_hooks.h"

#include "levelui/bonus_bar.h"
#include "levelui/tool_tip_kinds.h"

// The leading :: picks the free function; without it the method would call itself.
std::string CScreenHooks::GetToolTipName(const std::string& objectName) { return ::GetToolTipName(objectName); }

IChildable* CScreenHooks::ShowObjectToolTip(const SObjectToolTipInfo& content) {
    return new CGameObjectToolTip(content);
}

void CScreenHooks::HideToolTip(IChildable* tip) {
    CToolTip* current = CToolTip::GetCurrent();
    // tip is only compared, never dereferenced, so a stale pointer does nothing here.
    if (current && tip == static_cast<IChildable*>(current)) current->Hide();
}

void CScreenHooks::AddBonusListener(IBonusListener* listener) { CBonusListeners::Get().Add(listener); }
void CScreenHooks::RemoveBonusListener(IBonusListener* listener) { CBonusListeners::Get().Remove(listener); }

const SLevelBonus* CScreenHooks::GetActiveBonus() {
    CBonusBar* bar = CBonusBar::Get();
    return bar ? bar->GetActiveBonus() : nullptr;
}
