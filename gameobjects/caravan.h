#pragma once
// A small story of three objects: a caravan waits until its bridge is
// built, walks to the trading place (occupying a stretch of path while it
// walks), breaks the bridge on the way, trades twice with the player's
// workers and walks away. The three find each other through the last one
// of each kind made; each forgets itself when destroyed, so a later level
// never reaches an object of an earlier one.

#include "gameobjects/obstacle.h"

class CWorker;

class CCaravan : public CGameObject {
public:
    explicit CCaravan(CLayer* parent);
    ~CCaravan() override;
    // The caravan of the level in play, null when there is none.
    static CCaravan* Get();

    void HandleMouseDown(int button, vec2 pos, SEventHandled* handled) override;
    void HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) override;
    void LoadFromXml(pugi::xml_node node, const char* folder) override;
    SMoney GetProfit(bool take) override;
    void SetBuildCost(const SMoney& cost) override { m_secondCost = cost; }
    SMoney GetBuildCost() override { return m_secondCost; }
    bool BlocksPath() override { return m_walking; }
    void OnWorkFinished(bool byWorker) override;
    bool OnWorkerArrive(CWorker* worker) override;
    void CreateIcon(CLayer* parent) override;
    void ShowToolTip(IChildable* tip) override;
    void OnBonusStart(const SLevelBonus* bonus) override { (void)bonus; }
    void OnBonusEnd(const SLevelBonus* bonus) override { (void)bonus; }

    void WalkRight();
    void WalkLeft();

    bool IsWalking() const { return m_walking; }
    vec2 GetWaitPoint() const { return m_waitPoint; }
    vec2 GetTradePoint() const { return m_tradePoint; }
    float GetWalkSpeed() const { return m_walkSpeed; }

private:
    void OnArrived();
    void OnWalkedAway();

    vec2 m_waitPoint;
    vec2 m_tradePoint;
    float m_walkSpeed = 0;
    SMoney m_secondCost;
    CWorker* m_worker = nullptr;
    int m_workerId = 0;
    bool m_walking = false;
    bool m_visited = false;
    CAction m_walk;
};

class CCaravanBridge : public CBridge {
public:
    explicit CCaravanBridge(CLayer* parent);
    ~CCaravanBridge() override;
    static CCaravanBridge* Get();

    void LoadFromXml(pugi::xml_node node, const char* folder) override;
    void SetBuildCost(const SMoney& cost) override { m_rebuildCost = cost; }
    void OnWorkFinished(bool byWorker) override;
    void SetState(int index) override;
    // The caravan's crossing breaks it: closed and orderable again.
    void Break();

    bool HasBeenCrossed() const { return m_crossed; }

private:
    SMoney m_rebuildCost;
    bool m_crossed = false;
};

class CCaravanObstacle : public CGameObject {
public:
    explicit CCaravanObstacle(CLayer* parent);
    ~CCaravanObstacle() override;
    static CCaravanObstacle* Get();

    bool BlocksPath() override { return m_occupied; }
    void SetOccupied(bool on) { m_occupied = on; }

private:
    bool m_occupied = false;
};
