#pragma once
// The level's home object, the workers' camp: workers start from it and
// come back to it. It shows one icon per worker slot (lit while that
// worker is inside), sells a second man and up to two women for gold,
// welcomes the "worker" bonus's temporary workers and sends them away when
// the bonus ends, and in queue mode hands waiting orders to workers that
// came home. The menu level's home plays by itself instead.
//
// The level loader gives the home its element (its Profit is the level's
// starting purse, its Pay the goals, its Build the market's goods) and
// binds OnMoneyChanged to the level's money-changed signal.

#include "gameobjects/game_object.h"

#include <string>
#include <vector>

class CButton;
class CLevel;
class CMyButton;
class CWorker;

class CHomeObj : public CGameObject {
public:
    explicit CHomeObj(CLayer* parent);
    ~CHomeObj() override;

    void Update(float dt) override;
    void HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) override;
    void LoadFromXml(pugi::xml_node node, const char* folder) override;
    void SetSelectState(EObjectSelectType kind) override;
    void SetBuildCost(const SMoney& cost) override;
    // The home never works itself: an order on it does nothing.
    bool TryOrder(bool showTick) override;
    // A worker walks in: its goods are credited (when the difficulty says
    // so) and its slot lit. Always true.
    bool OnWorkerArrive(CWorker* worker) override;
    void ShowToolTip(IChildable* tip) override;
    void ShowSelector() override {}
    void HideSelector() override {}
    void OnBonusStart(const SObjectBonus& bonus) override;
    void OnBonusEnd(const SObjectBonus& bonus) override;

    // Bound to the level's money-changed signal: a buy button is enabled
    // exactly while the purse holds the worker's price in gold.
    void OnMoneyChanged(SMoney money);
    // A worker sets off from the home's path point.
    void OnWorkerLeaveHome(CWorker* worker);
    // A bonus worker whose bonus has ended: it gets no further work.
    bool IsLeavingWorker(CWorker* worker) const;

    // The buy buttons' click handlers. Each checks the purse again: the
    // buttons change only on a money broadcast.
    void BuyMan(CButton* button);
    void BuyWoman(CButton* button);

    // Light or dim the slot of a worker; the icon changed, or null.
    CButton* ShowManInside(CWorker* worker);
    CButton* ShowWomanInside(CWorker* worker);
    CButton* ShowManOut(CWorker* worker);
    CButton* ShowWomanOut(CWorker* worker);

    // Reads for the level and the tests.
    int GetWorkerCost() const { return m_workerCost; }
    bool HasWorkerCost() const { return m_hasWorkerCost; }
    int GetMenSlots() const { return m_menSlots; }
    int GetWomenSlots() const { return m_womenSlots; }
    bool IsFirstWomanIn() const { return m_firstWomanIn; }
    // The starting purse of the level: the home's Profit. The loader hands
    // it to the purse once and then clears it.
    SMoney GetStartMoney() const { return m_profit; }
    void ClearStartMoney() { m_profit = SMoney(); }
    // The level's goals: the home's Pay.
    SMoney GetGoals() const { return m_cost; }
    // The settings section the slot icons were placed from.
    const std::string& GetIconSection() const { return m_iconSection; }
    // 0 man, 1 woman.
    CMyButton* GetBuyButton(int kind) const { return m_buyButtons[kind]; }
    CMyButton* GetManIcon(int index) const { return m_manIcons[index]; }
    CMyButton* GetWomanIcon(int index) const { return m_womanIcons[index]; }
    CButton* GetBonusIcon(int kind) const;
    CWorker* GetBonusWorker(int kind) const;
    IChildable* GetBuyToolTip() const;
    bool IsDispatchPending() const { return m_dispatchPending; }

protected:
    struct SBonusWorkerSlot {
        CButton* m_icon = nullptr;
        int m_iconId = 0;
        CWorker* m_worker = nullptr;
        bool m_expired = false;
    };

    // The level this home belongs to.
    virtual CLevel* Level() const;
    // Takes the worker's price when the purse still holds it.
    bool Pay();
    void FadeInAt(CButton* button, vec2 pos);
    CButton* SlotInside(CWorker* worker, const SBonusWorkerSlot& bonus, CMyButton* const icons[2]);
    CButton* SlotOut(CWorker* worker, const SBonusWorkerSlot& bonus, CMyButton* const icons[2]);
    CButton* AddBonusIcon(SBonusWorkerSlot& slot, bool man);
    void PopIcon(CButton* icon);
    void SendAwayBonusWorker(SBonusWorkerSlot& slot, int kind);
    void AddBuyEffects(CButton* button);
    void HideBuyToolTip();
    // Waiting orders to workers who came home (queue mode).
    void DispatchWaiting();

    CMyButton* m_buyButtons[2] = {nullptr, nullptr};
    CMyButton* m_manIcons[2] = {nullptr, nullptr};
    CMyButton* m_womanIcons[2] = {nullptr, nullptr};
    int m_menSlots = 0;
    int m_womenSlots = 0;
    bool m_firstWomanIn = false;
    int m_workerCost = 100;
    bool m_hasWorkerCost = false;
    // The tooltip layer owns the price tooltip; held by id.
    IChildable* m_buyToolTip = nullptr;
    int m_buyToolTipId = 0;
    SBonusWorkerSlot m_bonusMan;
    SBonusWorkerSlot m_bonusWoman;
    bool m_dispatchPending = false;
    float m_dispatchTimer = 0;
    std::string m_iconSection;
};

// The menu level's home: no icons or buttons; it keeps the raw goods
// topped up and orders work at the mill, the bakery, the winery and the
// oil press in turn, at most once a second.
class CBotHomeObj : public CHomeObj {
public:
    explicit CBotHomeObj(CLayer* parent);
    ~CBotHomeObj() override;

    void Update(float dt) override;
    void LoadFromXml(pugi::xml_node node, const char* folder) override;
    void OnBonusStart(const SObjectBonus&) override {}
    void OnBonusEnd(const SObjectBonus&) override {}

    // Screens over the menu level silence the buildings (stop) and let
    // them sound again when they close.
    void StopBuildingSounds(bool stop, bool immediately);

    // The buildings found, in rotation order; missing ones are left out.
    std::vector<CGameObject*> GetTargets() const;
    int GetNext() const { return m_next; }
    float GetCooldown() const { return m_cooldown; }

protected:
    CLevel* Level() const override;

private:
    struct STarget {
        CGameObject* m_object;
        int m_id;
    };

    void FindTargets();
    // Sets the five raw goods to 100.
    void TopUp();
    void OrderWork(CGameObject* target, CWorker* worker);

    // Buildings belong to the level; held by id.
    std::vector<STarget> m_targets;
    int m_next = 0;
    bool m_targetsFound = false;
    float m_cooldown = 2.0f;
};
