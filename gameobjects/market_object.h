#pragma once
// The market building, where a worker trades the goods the player chose on
// the market screen, and the resource store, a source the worker leaves
// loaded with its Profit. In both the worker stays hidden inside for the
// work, and the load is handed over only when the work is done.

#include "gameobjects/game_object.h"
#include "gameobjects/market_deal.h"

class CWorker;

class CMarketObject : public CGameObject, public IMarketDeal {
public:
    explicit CMarketObject(CLayer* parent);

    // A click only checks that a one-unit order could go out and opens the
    // screen; the order itself comes with the deal. Always false.
    bool TryOrder(bool place) override;
    // Places the order that pays `pay`; `get` is loaded on its worker when
    // the work ends. A deal while an order is under way is refused.
    void OnDeal(const SMoney& pay, const SMoney& get) override;

    void SetSelectState(EObjectSelectType kind) override;
    SMoney GetCost() override { return m_orderCost; }
    SMoney GetProfit(bool take) override;
    bool OnWorkerArrive(CWorker* worker) override;
    void OnWorkFinished(bool byWorker) override;
    void CreateIcon(CLayer* parent) override;
    void OnBonusStart(const SLevelBonus* bonus) override;
    void OnBonusEnd(const SLevelBonus* bonus) override;

    // The goods of the deal under way, each scaled by the market factor.
    SMoney GetGoods() const;
    float GetGoodsFactor() const { return m_goodsFactor; }
    CWorker* GetWorker() const;

private:
    SMoney m_orderCost;
    SMoney m_goods;
    CWorker* m_worker = nullptr;
    int m_workerId = 0;
    bool m_skipTint = false;
    float m_goodsFactor = 1.0f;
};

class CResBase : public CGameObject {
public:
    explicit CResBase(CLayer* parent);

    SMoney GetProfit(bool take) override;
    bool OnWorkerArrive(CWorker* worker) override;
    void OnWorkFinished(bool byWorker) override;
    void OnBonusStart(const SLevelBonus* bonus) override;
    void OnBonusEnd(const SLevelBonus* bonus) override;

    // The load a worker leaves with: the Profit, one more of each good
    // above 0 while the "food" bonus runs.
    SMoney GetLoad();
    CWorker* GetWorker() const;

private:
    CWorker* m_worker = nullptr;
    int m_workerId = 0;
    int m_foodBonus = 0;
};
