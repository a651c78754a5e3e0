#pragma once
// A port is built in two phases. A worker builds the pier (the Build
// amounts); a ship then sails in, and once it has docked a second worker
// pays the Pay amounts and carries the port's Profit home. The ship then
// leaves and the finished port takes no more orders.

#include "gameobjects/game_object.h"

#include <vector>

class CDrawObjectTransform;
class CPort;

// The ship's fixed points in its port's space: where it waits, where it
// docks, and the way it leaves.
extern const vec2 g_shipOffsetA;
extern const vec2 g_shipOffsetB;
extern const vec2 g_shipOffsetC;

class CShip : public CLayer {
public:
    explicit CShip(CPort* port);
    ~CShip() override;

    // Rocks from now on and sails to the dock; the port hears of the docking.
    void SailIn();
    // Leaves the dock for good; the rocking goes on.
    void SailAway();

    CDrawObjectTransform* GetPicture() const { return m_picture; }

private:
    void Dock();

    CDrawObjectTransform* m_picture = nullptr;
    CPort* m_port = nullptr;
    CAction m_approach;
};

class CPort : public CGameObject {
public:
    explicit CPort(CLayer* parent);
    ~CPort() override;

    void HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) override;
    void LoadFromXml(pugi::xml_node node, const char* folder) override;
    void SetBuildCost(const SMoney& build) override;
    SMoney GetBuildCost() override { return m_phaseCost[2]; }
    SMoney GetBaseProfit() override { return m_keptProfit; }
    SMoney GetOrderCost() override { return m_phaseCost[1]; }
    std::vector<int> GetRequiredWorkers() override;
    bool TryOrder(bool place) override;
    void OnWorkFinished(bool byWorker) override;
    bool OnWorkerArrive(CWorker* worker) override;
    void ShowToolTip(IChildable* tip) override;
    void CreateIcon(CLayer* parent) override;
    void OnBonusStart(const SLevelBonus* bonus) override;

    void OnShipDocked() { m_shipSailing = false; }

    int GetPhase() const { return m_phase; }
    bool IsBuilt() const { return m_built; }
    bool IsShipSailing() const { return m_shipSailing; }
    // Null once gone.
    CShip* GetShip() const;
    CLayer* GetMirage() const { return m_mirage; }
    CWorker* GetWorker() const { return m_worker; }

private:
    // A refusal's text over the port, hidden after two seconds.
    void Refuse(const char* textId);
    void EndMirage();

    CWorker* m_worker = nullptr;
    int m_phase = 1;
    SMoney m_phaseCost[3];
    SMoney m_keptProfit;
    CShip* m_ship = nullptr;
    int m_shipId = 0;
    bool m_shipSailing = true;
    CLayer* m_mirage = nullptr;
    bool m_built = true;
};
