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
#include <utility>
#include <vector>

class CFactoryResOutObj;
class CLevel;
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

    // Crates that take the finished batches instead of the ground beside
    // the building; held by id.
    void AddCrates(CFactoryResOutObj* crates);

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
    std::vector<std::pair<CFactoryResOutObj*, int>> m_crates;

private:
    // Packs a finished batch into the first crates that can take it; false
    // when none can, and the units wait beside the building.
    bool PackIntoCrates(int units);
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

// A plain object that takes an order only after it was marked complete:
// crates that a production building named in the level file ("factory")
// fills with its finished batches, fetched by one order for all the units
// they hold. Its element's "Filled" child gives the picture pattern of the
// filled crates ("path", one integer conversion for the count) and the
// largest count with a picture of its own ("upTo"; more units show that
// one).
class CFactoryResOutObj : public CGameObject {
public:
    explicit CFactoryResOutObj(CLayer* parent);
    ~CFactoryResOutObj() override;

    void Update(float dt) override;
    void LoadFromXml(pugi::xml_node node, const char* folder) override;
    bool TryOrder(bool showTick) override;
    SMoney GetProfit(bool take) override;
    bool OnWorkerArrive(CWorker* worker) override;

    // The picture pattern holds one integer conversion: the count.
    void SetPictureFormat(const std::string& pattern) { m_pictureFormat = pattern; }
    void SetComplete(int count);
    bool IsComplete() const { return m_complete; }
    int GetCount() const { return m_count; }

    // Joins the building the level file names; an unknown name is
    // reported and the crates stay scenery.
    void ConnectFactory(const CLevel& level);
    const std::string& GetFactoryName() const { return m_factoryName; }
    // Adds finished units to what the crates hold; false while a worker is
    // on the way for the goods they hold.
    bool Pack(int units);

private:
    // An order that ended before its worker arrived (cancelled, or no way
    // found) leaves the goods in the crates, to be ordered again.
    void KeepLostGoods();

    bool m_complete = false;
    std::string m_pictureFormat;
    int m_count = 0;
    int m_pictureMax = 0;
    std::string m_factoryName;
    bool m_fetchUnderWay = false;
};
