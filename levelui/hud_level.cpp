/*
 * Ties the HUD and the level together in both directions. Calls on the view go straight to the
 * CLevel, while the HUD's gold-time-out and end events are bound to two view methods that report
 * back to it. The view holds a bare CLevel pointer and uses it without a null test, so the level
 * must exist beforehand and outlive the view's use.
 */
#include "levelui/hud_level.h"

#include "framework/delegate.h"
#include "gameobjects/level.h"
#include "levelui/hud.h"
#include "levelui/hud_internal.h"

namespace {

// The HUD's view of the game world's level.
class CLevelView : public IHudLevel, public IDelegateCalled {
public:
    explicit CLevelView(CLevel* level) : m_level(level) {}

    CGameObject* GetHomeObj() override { return m_level->GetHomeObject(); }
    bool IsGameLevelActive() override { return CLevel::IsGameLevelActive(); }
    // The level keeps no replay mark yet: every start click posts the
    // tutorial's start event.
    bool IsReplay() override { return false; }
    int GetNumber() override { return m_level->GetNumber(); }
    void HighlightSources(const std::string& resource) override { m_level->HighlightSources(resource); }
    void AddMoney(const SMoney& amount) override { m_level->AddMoney(amount, nullptr); }
    void CheckDisasterTriggers(const SMoney& stock) override { m_level->CheckDisasterTriggers(stock); }

    void OnGoldTimeOut(void*, void*, void*) { m_level->OnGoldTimeOut(); }
    void OnLevelEnd(HUD::EEndType result, void*, void*) { m_level->OnLevelEnd(int(result)); }

private:
    CLevel* m_level;
};

}  // namespace

namespace hud {

CLevel* CurrentLevel() { return CLevel::GetCurrent(); }

std::unique_ptr<IHudLevel> MakeLevelView(CLevel* level, HUD* hud) {
    // Kept as the concrete type until both events are bound, because the handlers are not part of
    // IHudLevel.
    auto view = std::make_unique<CLevelView>(level);
    hud->m_goldTimeOutEvent.AddFunc(view.get(), &CLevelView::OnGoldTimeOut);
    hud->m_endEvent.AddFunc(view.get(), &CLevelView::OnLevelEnd);
    return view;
}

}  // namespace hud
