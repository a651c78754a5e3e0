#pragma once
// The objects that dress a level and take no orders: background and
// foreground pictures, water splashes, animals that roam between two
// points and waves that roll towards the shore.

#include "gameobjects/game_object.h"

class CBackObject : public CGameObject {
public:
    using CGameObject::CGameObject;

    void SetSelectState(EObjectSelectType kind) override { (void)kind; }
    bool TryOrder(bool place) override {
        (void)place;
        return false;
    }
    void ShowSelector() override {}
    void HideSelector() override {}
    void OnBonusStart(const SLevelBonus* bonus) override { (void)bonus; }
    void OnBonusEnd(const SLevelBonus* bonus) override { (void)bonus; }
    // By the bottom edge of its picture.
    float GetSortKey() override;
    virtual void PlayDeniedSound();
};

class CAnimal : public CBackObject {
public:
    using CBackObject::CBackObject;

    void LoadFromXml(pugi::xml_node node, const char* folder) override;
    void OnWorkFinished(bool byWorker) override;
    // A click: the click pose, and the animal stands while it lasts.
    bool TryOrder(bool place) override;

    void OnTurn();
    void ScheduleIdle();
    void ShowIdle();

    vec2 GetRestPoint() const { return m_restPoint; }
    float GetAnimalSpeed() const { return m_speed; }
    CAction& GetRoamAction() { return m_roamAction; }
    CAction& GetIdleAction() { return m_idleAction; }

private:
    CAction m_roamAction;
    CAction m_idleAction;
    vec2 m_restPoint;
    float m_speed = 0;
};

class CWave : public CBackObject {
public:
    using CBackObject::CBackObject;

    void LoadFromXml(pugi::xml_node node, const char* folder) override;
};
