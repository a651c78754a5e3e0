#pragma once
// Production buildings. The level file gives the cost and the profit of a
// full batch; the building splits them into units, an order takes as many
// units as the purse allows, and the finished units wait beside the
// building until the next worker carries them home. A building may start
// unbuilt (the first order pays for its construction) and a disaster may
// break it (the next order pays the repair, and the interrupted batch
// resumes afterwards). Hovering an unbuilt building shows a mirage of the
// finished one.

#include "gameobjects/game_object.h"

#include <string>
#include <vector>

class CWorker;

// The mirage of an unbuilt building: its "normal" look fades in on the
// object's state layer over the other pictures, with a shimmer. Returns
// the state layer that shows it.
CLayer* StartMirage(CGameObject* obj);
// Fades the mirage out again and the other pictures back in.
void EndMirage(CGameObject* obj, CLayer* mirage);

class CFactory : public CGameObject {
public:
    explicit CFactory(CLayer* parent);
    ~CFactory() override;

    void HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) override;
    void LoadFromXml(pugi::xml_node node, const char* folder) override;
    bool HitTest(vec2 screenPos) override;
    SMoney GetCost() override;
    SMoney GetProfit(bool take) override;
    void SetBuildCost(const SMoney& cost) override;
    SMoney GetBuildCost() override;
    SMoney GetBaseProfit() override;
    SMoney GetOrderCost() override;
    std::vector<int> GetRequiredWorkers() override;
    bool OnLevelWon() override;
    void OnLevelLost() override;
    bool HasDisasterState() override;
    void SetBroken(bool broken) override;
    void OnWorkFinished(bool byWorker) override;
    // Takes the order the worker brings; true when work starts.
    bool OnWorkerArrive(CWorker* worker) override;
    void ShowToolTip(IChildable* tip) override;
    void CreateIcon(CLayer* parent) override;
    std::string GetProgressBarImage() override { return CGameObject::GetProgressBarImage(); }
    void OnBonusStart(const SLevelBonus* bonus) override;
    void OnBonusEnd(const SLevelBonus* bonus) override;

    // The units' display and the mirage.
    void SpawnProducts(int count);
    void CollectProducts();
    void StopMirage();
    void ResumeWork();

    // Reads.
    bool IsBuilt() const { return m_built; }
    int GetBatchSize() const { return m_batchSize; }
    int GetOrdered() const { return m_ordered; }
    int GetReady() const { return m_ready; }
    int GetFoodBonus() const { return m_foodBonus; }
    const std::string& GetProductName() const { return m_productName; }
    vec2 GetResPoint() const { return m_resPoint; }
    // The cost of one unit.
    SMoney GetUnitCost() const { return m_built ? m_cost : m_savedCost; }
    SMoney GetUnitProfit() const { return m_profit; }
    // Null when absent.
    CLayer* GetProductLayer() const;
    CClickArea* GetProductClickArea() const;
    CLayer* GetMirage() const { return m_mirage; }
    CWorker* GetBuilder() const { return m_builder; }
    bool IsInterrupted() const { return m_interrupted; }

protected:
    // Units the worker's cargo pays for: the fewest whole units any one
    // resource of the unit cost covers.
    int UnitsPaid(const SMoney& cargo) const;

    CWorker* m_builder = nullptr;
    bool m_built = true;
    SMoney m_savedCost;
    int m_batchSize = 1;
    int m_ordered = 0;
    int m_ready = 0;
    int m_foodBonus = 0;
    std::string m_productName;
    vec2 m_resPoint;
    CLayer* m_productLayer = nullptr;
    int m_productLayerId = 0;
    CClickArea* m_productClickArea = nullptr;
    int m_productClickAreaId = 0;
    bool m_interrupted = false;
    int m_savedOrdered = 0;
    int m_savedReady = 0;
    CLayer* m_mirage = nullptr;
    bool m_loading = false;
};

// A production building whose visitor stays hidden inside for the work;
// an intact temple produces nothing, its work is the visit.
class CTemple : public CFactory {
public:
    explicit CTemple(CLayer* parent);
    ~CTemple() override;

    bool OnWorkerArrive(CWorker* worker) override;
    void OnWorkFinished(bool byWorker) override;
    void CreateIcon(CLayer* parent) override;

    CWorker* GetVisitor() const { return m_visitor; }

private:
    CWorker* m_visitor = nullptr;
};

// A plain object that takes an order only after it was marked complete.
class CFactoryResOutObj : public CGameObject {
public:
    explicit CFactoryResOutObj(CLayer* parent);
    ~CFactoryResOutObj() override;

    bool TryOrder(bool showTick) override;
    SMoney GetProfit(bool take) override;

    // The picture pattern holds one integer conversion: the count.
    void SetPictureFormat(const std::string& pattern) { m_pictureFormat = pattern; }
    void SetComplete(int count);
    bool IsComplete() const { return m_complete; }

private:
    bool m_complete = false;
    std::string m_pictureFormat;
    int m_count = 0;
};
