#pragma once
// Goods lying on a level (a log, a sack, a crystal). A worker ordered to
// them picks them up: they shrink and fade with a pick-up effect and the
// resource's own sound. Until then they blink now and then, show index
// marks for two or three units and block the path. While the "food" bonus
// runs every non-gold resource is worth one unit more.

#include "gameobjects/game_object.h"

#include <string>

class CWorker;

class CResOnFloor : public CGameObject {
public:
    explicit CResOnFloor(CLayer* parent);
    ~CResOnFloor() override;

    void LoadFromXml(pugi::xml_node node, const char* folder) override;
    SMoney GetProfit(bool take) override;
    bool BlocksPath() override { return m_present; }
    // Only while the goods still lie there.
    bool TryOrder(bool showTick) override;
    // The pick-up; always true.
    bool OnWorkerArrive(CWorker* worker) override;
    void OnBonusStart(const SObjectBonus& bonus) override;
    void OnBonusEnd(const SObjectBonus& bonus) override;

    bool IsPresent() const { return m_present; }
    const std::string& GetResourceName() const { return m_resourceName; }
    int GetFoodBonus() const { return m_foodBonus; }
    // The index marks shown (two or three units).
    int GetMarkCount() const { return m_markCount; }

private:
    bool m_present = true;
    std::string m_resourceName;
    CAction m_blinkAction;
    int m_foodBonus = 0;
    int m_markCount = 0;
};
