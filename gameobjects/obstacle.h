#pragma once
// Things in the workers' way: an obstacle blocks its path point until a
// worker has worked on it once, then opens the way and takes no more
// orders. A bridge shows its finished pictures split around the workers
// (the first on the ground layer, the second on the top layer; its click
// masks stay with it); a
// character sends its worker off with a clamp of the hands; a quest gate
// stays available after its work.

#include "gameobjects/game_object.h"

#include <map>
#include <set>

class CWorker;

// The object's tooltip with what it gives, what it costs under needTitle
// with those workers, and what the purse lacks; nothing for an object
// without a tooltip name.
void ShowCostToolTip(CGameObject* obj, const std::string& needTitle, const std::vector<int>& workers);

class CObstacle : public CGameObject {
public:
    explicit CObstacle(CLayer* parent);

    void HandleMouseDown(int button, vec2 pos, SEventHandled* handled) override;
    void HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) override;
    SMoney GetProfit(bool take) override;
    bool BlocksPath() override { return m_blocking; }
    // Only while blocking; the answer is the order's own.
    bool TryOrder(bool place) override;
    bool IsAvailable() override { return m_blocking; }
    void OnWorkFinished(bool byWorker) override;
    bool OnWorkerArrive(CWorker* worker) override;
    void CreateIcon(CLayer* parent) override;
    void OnBonusStart(const SLevelBonus* bonus) override;

    bool IsBlocking() const { return m_blocking; }
    // The worker inside, null when none is.
    CWorker* GetWorker() const;
    CLayer* GetIconParent() const { return m_iconParent; }

protected:
    void AddIcon(CLayer* parent, const std::string& file);

    bool m_talkOnLeave = false;
    CWorker* m_worker = nullptr;
    int m_workerId = 0;
    bool m_blocking = true;
    CLayer* m_iconParent = nullptr;
};

class CBridge : public CObstacle {
public:
    explicit CBridge(CLayer* parent);

    void SetState(int index) override;
    void CreateIcon(CLayer* parent) override;
    void ShowToolTip(IChildable* tip) override;

    const std::set<int>& GetMovedStates() const { return m_movedStates; }

protected:
    // Puts the moved pictures back into the bridge, where they came from.
    void TakeBackPictures();

    std::set<int> m_movedStates;
    // Each moved picture's place in the bridge.
    std::map<int, vec2> m_homePos;
};

class CNPC : public CObstacle {
public:
    explicit CNPC(CLayer* parent);

    void CreateIcon(CLayer* parent) override;
    void ShowToolTip(IChildable* tip) override;
    void OnBonusStart(const SLevelBonus* bonus) override { (void)bonus; }
};

class CStargate : public CObstacle {
public:
    explicit CStargate(CLayer* parent) : CObstacle(parent) {}

    bool IsAvailable() override { return true; }
};
