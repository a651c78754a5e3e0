/*
 * Runs two buildings that keep a visiting worker hidden while the work lasts. A click on the
 * market only opens the screen; the deal made there comes back through OnDeal, which sets price
 * and goods and places the real order. Arrival stores the worker, and the end of the work shows it
 * again, loads it and sends it home. The resource store follows the same arrival and finish, but
 * takes its load from the base class's profit.
 */
#include "gameobjects/market_object.h"

#include "framework/draw_object.h"
#include "framework/sound_manager.h"
#include "framework/sound_table.h"
#include "gameobjects/level.h"
#include "gameobjects/level_bonus.h"
#include "gameobjects/object_hooks.h"
#include "gameobjects/resource.h"
#include "gameobjects/worker.h"

namespace {

// The id is tested before the pointer is handed out, so a worker destroyed in the meantime comes
// back as null.
CWorker* Held(CWorker* worker, int id) { return worker && IChildable::IsAlive(id) ? worker : nullptr; }

// Shows the worker again and sends it home with its load.
void Release(CWorker* worker, const SMoney& load, CGameObject* from) {
    worker->SetActive(true);
    worker->SetCargo(load, from);
    worker->Finish(false);
}

}  // namespace

// --- market -----------------------------------------------------------------

CMarketObject::CMarketObject(CLayer* parent) : CGameObject(parent, true) {
    // A deal can pay or earn gold, so the hooks are told of it up front, with an amount of 0.
    SMoney gold;
    gold["Gold"] = 0;
    ObjectHooks().RegisterResources(gold);
}

bool CMarketObject::TryOrder(bool place) {
    (void)place;
    // The check asks for one unit of something the purse holds, so that an
    // empty purse still opens the screen.
    m_orderCost = SMoney();
    if (CLevel* level = CLevel::GetCurrent())
        for (const auto& [name, count] : *level->GetMoney())
            if (count > 0) {
                m_orderCost[name] = 1;
                break;
            }
    if (CGameObject::TryOrder(false)) {
        if (OpenMarketScreen(this)) {
            // The screen is the answer to the click, not a refusal.
            m_skipTint = true;
        } else {
            const vec2 areaPos = vec2(GetSelectorPos().x, GetStatePicturePos().y) + GetPos();
            const vec2 areaSize = vec2(GetSelectorSize().x, GetSize().y);
            if (!GetOrderToolTip())
                ShowOrderToolTip(ObjectHooks().ShowOrderToolTip("tooltip_wrong_market", areaPos, areaSize, {}));
        }
    }
    // GetCost returns this field, so the one-unit price must not outlast the check.
    m_orderCost = SMoney();
    return false;
}

void CMarketObject::OnDeal(const SMoney& pay, const SMoney& get) {
    // The new goods are put in place before the order is tried, so the old ones are kept here to
    // be restored on refusal.
    const SMoney kept = m_goods;
    m_orderCost = pay;
    m_goods = get;
    // A refused deal must not change the goods of one under way.
    if (!CGameObject::TryOrder(true)) m_goods = kept;
    m_orderCost = SMoney();
}

void CMarketObject::SetSelectState(EObjectSelectType kind) {
    // The flag swallows one call only: the first after the screen opened is dropped, and the next
    // one tints as usual.
    if (!m_skipTint) CGameObject::SetSelectState(kind);
    m_skipTint = false;
}

SMoney CMarketObject::GetProfit(bool take) {
    (void)take;
    // The goods travel as the worker's cargo when the work ends, so no profit is reported here.
    return SMoney();
}

SMoney CMarketObject::GetGoods() const {
    SMoney goods = m_goods;
    // Fractions are dropped: 3 units at a factor of 1.5 become 4.
    for (auto& [name, count] : goods) count = int(float(count) * m_goodsFactor);
    return goods;
}

CWorker* CMarketObject::GetWorker() const { return Held(m_worker, m_workerId); }

bool CMarketObject::OnWorkerArrive(CWorker* worker) {
    m_worker = worker;
    m_workerId = worker ? worker->GetId() : 0;
    if (worker) worker->SetVisible(false);
    return true;
}

void CMarketObject::OnWorkFinished(bool byWorker) {
    if (!byWorker) return;
    CGameObject::OnWorkFinished(true);
    // Worker and goods are read before their fields are cleared, as both getters depend on those
    // fields. The market factor is applied now, so a bonus counts if it runs when the work ends,
    // not when the deal was made.
    CWorker* worker = GetWorker();
    m_worker = nullptr;
    m_workerId = 0;
    const SMoney goods = GetGoods();
    // The deal is done: its goods are handed over once.
    m_goods = SMoney();
    if (worker) Release(worker, goods, this);
}

void CMarketObject::CreateIcon(CLayer* parent) {
    if (!parent) return;
    auto* icon = new CDrawObjectChild("data/ResIcons/onBuilds/market.png");
    icon->SetAnchor(vec2(0.5f, 0.5f));
    parent->AddChild(icon, 0);
}

void CMarketObject::OnBonusStart(const SLevelBonus* bonus) {
    if (bonus && bonus->GetName() == "market") m_goodsFactor = bonus->GetFactor();
}

void CMarketObject::OnBonusEnd(const SLevelBonus* bonus) {
    if (bonus && bonus->GetName() == "market") m_goodsFactor = 1.0f;
}

// --- resource store ---------------------------------------------------------

CResBase::CResBase(CLayer* parent) : CGameObject(parent, true) { SetHoverEnabled(true); }

SMoney CResBase::GetProfit(bool take) {
    (void)take;
    return SMoney();
}

SMoney CResBase::GetLoad() {
    // The base version is named because this class's own GetProfit returns nothing.
    SMoney load = CGameObject::GetProfit(false);
    for (auto& [name, count] : load)
        if (count > 0) count += m_foodBonus;
    return load;
}

CWorker* CResBase::GetWorker() const { return Held(m_worker, m_workerId); }

bool CResBase::OnWorkerArrive(CWorker* worker) {
    m_worker = worker;
    m_workerId = worker ? worker->GetId() : 0;
    if (worker) worker->SetVisible(false);
    return true;
}

void CResBase::OnWorkFinished(bool byWorker) {
    if (!byWorker) return;
    CGameObject::OnWorkFinished(true);
    CWorker* worker = GetWorker();
    m_worker = nullptr;
    m_workerId = 0;
    const SMoney load = GetLoad();
    if (worker) Release(worker, load, this);
    // Besides saving the table lookup, this keeps load.begin() below valid. Only the first good in
    // the load picks the sound.
    if (load.IsEmpty()) return;
    LoadResourceTable();
    // Goods whose kind the table lacks make no sound.
    if (const SResourceInfo* row = CResource(load.begin()->first).GetInfo())
        if (!row->m_sndFromResBase.empty())
            if (CSoundPlayer* snd = CreateSound(row->m_sndFromResBase, 1, true, true)) AddChild(snd, 0);
}

void CResBase::OnBonusStart(const SLevelBonus* bonus) {
    if (!bonus) return;
    CGameObject::OnBonusStart(bonus);
    if (bonus->GetName() == "food") m_foodBonus = 1;
}

void CResBase::OnBonusEnd(const SLevelBonus* bonus) {
    if (!bonus) return;
    CGameObject::OnBonusEnd(bonus);
    if (bonus->GetName() == "food") m_foodBonus = 0;
}
