// The workers' camp: slot icons, buying workers, arrivals, the "worker"
// bonus, the queue-mode hand-out of waiting orders, and the menu level's
// self-playing home.

#include "gameobjects/home.h"

#include "engine/core/message_box.h"
#include "framework/act_call_func.h"
#include "framework/action_composite.h"
#include "framework/action_modifier.h"
#include "framework/ini_value.h"
#include "framework/particle_system.h"
#include "framework/sound_manager.h"
#include "framework/sound_table.h"
#include "gameobjects/level.h"
#include "gameobjects/path_graph.h"
#include "gameobjects/task_queue.h"
#include "gameobjects/worker.h"
#include "gui/button.h"

#include <cstdlib>

namespace {

const char* const kSettings = "data/settings.ini";
const char* const kIcons = "data/pers/homeIcons/";

// For worker icons the enabled state tells where the worker is: enabled means at home, disabled
// means out. For buy buttons it tells whether the purse covers the price.
CMyButton* MakeIcon(const char* normal, const char* disabled) {
    auto* b = new CMyButton(std::string(kIcons) + normal, "", "", std::string(kIcons) + disabled);
    b->SetClickSound(CreateSound("Click", 1, false, false));
    b->SetDisabledClickSound(CreateSound("ClickDisabledInvalid", 1, false, false));
    return b;
}

void AddSound(CLayer* to, const char* name) {
    if (CSoundPlayer* snd = CreateSound(name, 1, true, true)) to->AddChild(snd, 0);
}

SMoney Gold(int count) {
    SMoney price;
    price["Gold"] = count;
    return price;
}

// Accepts null, which counts as not shown.
bool Shown(const IChildable* node) { return node && node->IsVisible() && node->IsLive(); }

}  // namespace

CHomeObj::CHomeObj(CLayer* parent) : CGameObject(parent, false) {
    m_manIcons[0] = MakeIcon("MaleWorker.png", "MaleWorkerOut.png");
    m_manIcons[1] = MakeIcon("MaleWorker.png", "MaleWorkerOut.png");
    m_womanIcons[0] = MakeIcon("FemaleWorker.png", "FemaleWorkerOut.png");
    m_womanIcons[1] = MakeIcon("FemaleWorker.png", "FemaleWorkerOut.png");
    m_buyButtons[0] = MakeIcon("BuyMaleWorker.png", "NoMoney2BuyMaleWorker.png");
    m_buyButtons[1] = MakeIcon("BuyFemaleWorker.png", "NoMoney2BuyFemaleWorker.png");
    for (CMyButton* b : {m_manIcons[0], m_manIcons[1], m_womanIcons[0], m_womanIcons[1], m_buyButtons[0],
                         m_buyButtons[1]})
        AddChild(b, 0);
    // The camp starts with one man's icon; the others come on as workers are bought or given.
    m_manIcons[1]->SetActive(false);
    m_womanIcons[0]->SetActive(false);
    m_womanIcons[1]->SetActive(false);
    // Until the purse is known nothing can be bought.
    m_buyButtons[0]->SetEnabled(false);
    m_buyButtons[1]->SetEnabled(false);
    m_buyButtons[0]->m_onClick.AddFunc(this, &CHomeObj::BuyMan);
    m_buyButtons[1]->m_onClick.AddFunc(this, &CHomeObj::BuyWoman);
}

// The tooltip comes from the object hooks and is not added as a child here, so it has to be hidden
// explicitly.
CHomeObj::~CHomeObj() { HideBuyToolTip(); }

// The methods below reach their level through this; CBotHomeObj has its own version, which gives
// the menu level.
CLevel* CHomeObj::Level() const { return CLevel::GetGameLevel(); }

// --- loading -------------------------------------------------------------------------

void CHomeObj::LoadFromXml(pugi::xml_node node, const char* folder) {
    CGameObject::LoadFromXml(node, folder);
    CIniValue worker(kSettings, "worker");
    // Asked as text first, because GetInt gives 0 both for a missing key and for a cost of 0.
    // Without the key, buying stays off.
    m_hasWorkerCost = !worker.GetString("cost", "").empty();
    m_workerCost = worker.GetInt("cost", 0);
    if (!m_hasWorkerCost)
        sysMessageBox("data/settings.ini: the key \"cost\" of section [worker] is missing; workers cannot be bought.",
                      "Error", 0);

    m_menSlots = m_womenSlots = 0;
    // Kind 1 is a woman and any other value counts as a man: kinds 0, 0, 1 give two men's slots
    // and one woman's.
    for (int kind : m_workerKinds) ++(kind == 1 ? m_womenSlots : m_menSlots);

    const int number = Level()->GetNumber();
    // The first match decides: a single man's slot gives mainBuild1 whatever the level, while two
    // men and one woman on level 12 give mainBuild3.
    m_iconSection = m_menSlots == 1                          ? "mainBuild1"
                    : m_menSlots == 2 && m_womenSlots == 0   ? "mainBuild2"
                    : number < 30                            ? "mainBuild3"
                                                             : "mainBuild4";
    CIniValue icons(kSettings, m_iconSection);
    const vec2 man1 = icons.GetPoint("IconMan1Pos", vec2());
    const vec2 man2 = icons.GetPoint("IconMan2Pos", vec2());
    const vec2 woman1 = icons.GetPoint("IconWoman1Pos", vec2());
    const vec2 woman2 = icons.GetPoint("IconWoman2Pos", vec2());
    m_manIcons[0]->Move(man1);
    m_manIcons[1]->Move(man2);
    m_womanIcons[0]->Move(woman1);
    m_womanIcons[1]->Move(woman2);
    // Each buy button sits where the icon of the worker it sells will appear.
    m_buyButtons[0]->Move(man2);
    m_buyButtons[1]->Move(woman1);
    // No second man slot to buy (none at all, or the one the level starts with).
    if (m_menSlots <= 1) m_buyButtons[0]->SetActive(false);
    if (m_womenSlots == 0) m_buyButtons[1]->SetActive(false);
    // Raised one after another, so the buy buttons end up above the worker icons.
    for (CMyButton* b : {m_manIcons[0], m_manIcons[1], m_womanIcons[0], m_womanIcons[1], m_buyButtons[0],
                         m_buyButtons[1]})
        b->BringToFront();

    // From level 30 on the first woman is there without payment, so the button either moves on to
    // the second woman's slot or goes away.
    if (number >= 30) {
        m_firstWomanIn = true;
        m_womanIcons[0]->SetActive(true);
        if (m_womenSlots == 2)
            FadeInAt(m_buyButtons[1], woman2);
        else
            m_buyButtons[1]->SetActive(false);
        Level()->AddWorker(1, false);
    }
    // Sets the buttons from the starting purse, without waiting for the first change.
    OnMoneyChanged(*Level()->GetMoney());
}

void CHomeObj::FadeInAt(CButton* button, vec2 pos) {
    // Made transparent before the move, so the jump to the new place isn't seen.
    button->SetOpacity(0);
    button->Move(pos);
    Run(ActOpacityTo(button, 1, 0.3f, 0, 0));
}

// --- buying --------------------------------------------------------------------------

void CHomeObj::OnMoneyChanged(SMoney money) {
    // The purse is a copy because looking up "Gold" with [] may add an entry. A price equal to the
    // whole purse is still affordable.
    const bool affordable = m_hasWorkerCost && money["Gold"] >= m_workerCost;
    m_buyButtons[0]->SetEnabled(affordable);
    m_buyButtons[1]->SetEnabled(affordable);
}

bool CHomeObj::Pay() {
    // The buttons follow the purse only on its broadcasts; a change in the
    // same frame (or a hot key) can reach a button that is still enabled.
    if (!m_hasWorkerCost) return false;
    CLevel* level = Level();
    const SMoney price = Gold(m_workerCost);
    // Either check can refuse. The buttons are then brought in line with the purse, and the caller
    // must not add a worker.
    if (!(*level->GetMoney() >= price) || !level->SpendMoney(price)) {
        OnMoneyChanged(*level->GetMoney());
        return false;
    }
    return true;
}

void CHomeObj::PopIcon(CButton* icon) {
    // The slot searches return null when no icon fits.
    if (!icon) return;
    Run(ActScaleTo(icon, 1.3f, 0.1f, 0) + ActScaleTo(icon, 1.0f, 0.1f, 0));
}

void CHomeObj::AddBuyEffects(CButton* button) {
    const vec2 at = button->GetPos();
    const vec2 size = button->GetSize();
    auto* burst = new CPraticleSystem("data/Particles/buy_worker.pyro", true, 0);
    burst->Move(at);
    AddChild(burst, 0);
    auto* plus = new CPraticleSystem("data/Particles/buy_worker_plus.pyro", true, 0);
    // Slightly left of the centre and below it: for a button of 80 by 60 that is 10 left and 20
    // down.
    plus->Move(at + vec2(-size.x / 8, size.y / 3));
    AddChild(plus, 0);
}

// Sells the second man only. The first is there from the start, and the button is switched off
// after one purchase.
void CHomeObj::BuyMan(CButton* button) {
    if (!button || !Pay()) return;
    m_manIcons[1]->SetActive(true);
    PopIcon(m_manIcons[1]);
    button->SetActive(false);
    AddBuyEffects(button);
    Level()->AddWorker(0, false);
    HideBuyToolTip();
    AddSound(this, "BuyNewWorker");
}

void CHomeObj::BuyWoman(CButton* button) {
    if (!button || !Pay()) return;
    // With two slots and no woman yet, the first purchase fills slot 0 and the button moves to
    // slot 1; the second fills slot 1 and ends the sale. With one slot the sale ends after the
    // first.
    if (!m_firstWomanIn) {
        m_firstWomanIn = true;
        m_womanIcons[0]->SetActive(true);
        PopIcon(m_womanIcons[0]);
    } else if (m_womenSlots == 2) {
        m_womanIcons[1]->SetActive(true);
        PopIcon(m_womanIcons[1]);
        button->SetActive(false);
    }
    // Placed while the button is still at the slot just bought; FadeInAt below may move it.
    AddBuyEffects(button);
    // The visibility test tells the two purchases apart, as the second has just switched the
    // button off above.
    if (m_womenSlots == 2 && m_firstWomanIn && button->IsVisible())
        FadeInAt(button, m_womanIcons[1]->GetPos());
    else
        button->SetActive(false);
    Level()->AddWorker(1, false);
    HideBuyToolTip();
    AddSound(this, "BuyNewFemaleWorker");
}

// --- slot icons ----------------------------------------------------------------------

CButton* CHomeObj::GetBonusIcon(int kind) const {
    // Kind 0 picks the man's slot and any other kind the woman's.
    const SBonusWorkerSlot& slot = kind == 0 ? m_bonusMan : m_bonusWoman;
    return IChildable::IsAlive(slot.m_iconId) ? slot.m_icon : nullptr;
}

CWorker* CHomeObj::GetBonusWorker(int kind) const { return kind == 0 ? m_bonusMan.m_worker : m_bonusWoman.m_worker; }

// Marks a worker as back in. A bonus worker has an icon of his own; ordinary icons belong to
// nobody in particular, so the first disabled one is lit. With both men out, the first to return
// lights icon 0 and the next icon 1. Null means there was nothing to light.
CButton* CHomeObj::SlotInside(CWorker* worker, const SBonusWorkerSlot& bonus, CMyButton* const icons[2]) {
    CButton* icon = nullptr;
    if (worker && worker == bonus.m_worker)
        icon = IChildable::IsAlive(bonus.m_iconId) ? bonus.m_icon : nullptr;
    else if (!icons[0]->IsEnabled())
        icon = icons[0];
    else if (!icons[1]->IsEnabled())
        icon = icons[1];
    if (icon) icon->SetEnabled(true);
    return icon;
}

// The counterpart of SlotInside, searching in the other order: icon 1 is dimmed before icon 0. It
// must be visible, so a slot not yet bought is passed over.
CButton* CHomeObj::SlotOut(CWorker* worker, const SBonusWorkerSlot& bonus, CMyButton* const icons[2]) {
    CButton* icon = nullptr;
    if (worker && worker == bonus.m_worker)
        icon = IChildable::IsAlive(bonus.m_iconId) ? bonus.m_icon : nullptr;
    else if (icons[1]->IsVisible() && icons[1]->IsEnabled())
        icon = icons[1];
    else if (icons[0]->IsEnabled())
        icon = icons[0];
    if (icon) icon->SetEnabled(false);
    return icon;
}

CButton* CHomeObj::ShowManInside(CWorker* worker) { return SlotInside(worker, m_bonusMan, m_manIcons); }
CButton* CHomeObj::ShowWomanInside(CWorker* worker) { return SlotInside(worker, m_bonusWoman, m_womanIcons); }
CButton* CHomeObj::ShowManOut(CWorker* worker) { return SlotOut(worker, m_bonusMan, m_manIcons); }
CButton* CHomeObj::ShowWomanOut(CWorker* worker) { return SlotOut(worker, m_bonusWoman, m_womanIcons); }

// --- workers leaving and coming in -------------------------------------------------------

bool CHomeObj::IsLeavingWorker(CWorker* worker) const {
    // True for a bonus worker whose time is up but who has not been removed yet; DispatchWaiting
    // gives such a worker no new order.
    if (!worker) return false;
    if (worker == m_bonusMan.m_worker) return m_bonusMan.m_expired;
    if (worker == m_bonusWoman.m_worker) return m_bonusWoman.m_expired;
    return false;
}

void CHomeObj::OnWorkerLeaveHome(CWorker* worker) {
    if (!worker) return;
    if (worker->GetKind() == 1)
        ShowWomanOut(worker);
    else
        ShowManOut(worker);
    AddSound(this, "PersOutCamp");
}

bool CHomeObj::OnWorkerArrive(CWorker* worker) {
    // Set before the null check, so even a call without a worker starts the hand-out of waiting
    // orders.
    m_dispatchPending = true;
    if (!worker) return true;
    worker->SetVisible(false);
    worker->EnterHome();
    // A copy, because the worker's cargo is emptied below while the goods are still needed for the
    // sound.
    const SMoney goods = worker->GetCargo();
    if (IsTakeItemAtHome() && !goods.IsEmpty()) {
        // Goods of a cancelled order go back through ReturnMoney and show no amount label.
        if (worker->IsCancelled()) {
            Level()->ReturnMoney(goods);
        } else {
            Level()->AddMoney(goods, this);
            ShowAmountLabel(this, goods, true);
        }
    }
    worker->SetCargo(SMoney(), nullptr);
    if (!goods.IsEmpty()) AddSound(this, "PersGetItem");
    CButton* icon = worker->GetKind() == 0 ? ShowManInside(worker) : ShowWomanInside(worker);
    if (icon) {
        icon->SetClickSound(CreateSound("Click", 1, false, false));
        icon->SetDisabledClickSound(CreateSound("ClickDisabledInvalid", 1, false, false));
        PopIcon(icon);
    }
    return true;
}

// --- the "worker" bonus ------------------------------------------------------------------

CButton* CHomeObj::AddBonusIcon(SBonusWorkerSlot& slot, bool man) {
    CMyButton* const* icons = man ? m_manIcons : m_womanIcons;
    CButton* icon = man ? new CButton(std::string(kIcons) + "MaleWorker.png", "", "",
                                      std::string(kIcons) + "MaleWorkerOut.png")
                        : new CButton(std::string(kIcons) + "FemaleWorker.png", "", "",
                                      std::string(kIcons) + "FemaleWorkerOut.png");
    AddChild(icon, -1);
    icon->SetClickSound(CreateSound("Click", 1, false, false));
    icon->SetDisabledClickSound(CreateSound("ClickDisabledInvalid", 1, false, false));
    // One step beyond icon 0, on the side away from icon 1: with those at x 100 and 140 the bonus
    // icon lands at 60.
    icon->Move(icons[0]->GetPos() * 2.0f - icons[1]->GetPos());
    icon->Scale(0.0f);
    Run(ActScaleTo(icon, 1.0f, 0.2f, 0));
    // The id is stored with the pointer so that later lookups can tell whether the icon still
    // exists. The worker is set by the caller.
    slot.m_icon = icon;
    slot.m_iconId = icon->GetId();
    slot.m_expired = false;
    return icon;
}

// Nothing starts while an earlier bonus man is still held, even one whose time is up, so his slot
// isn't overwritten before he has been removed.
void CHomeObj::OnBonusStart(const SObjectBonus& bonus) {
    if (bonus.m_name != "worker" || m_bonusMan.m_worker) return;
    CLevel* level = Level();
    m_bonusMan.m_worker = level->AddWorker(0, true);
    AddBonusIcon(m_bonusMan, true);
    const vec2 half = GetSize() * 0.5f;
    auto* ground = new CPraticleSystem("data/Particles/BonusWorkerGround.pyro", true, 0);
    ground->Move(half + vec2(0, 25));
    AddChild(ground, -1);
    auto* sparkle = new CPraticleSystem("data/Particles/BonusWorker.pyro", true, 0);
    sparkle->Move(half - vec2(0, 40));
    AddChild(sparkle, 0);
    // A bonus woman comes only if the camp already has a woman.
    if (m_firstWomanIn) {
        m_bonusWoman.m_worker = level->AddWorker(1, true);
        AddBonusIcon(m_bonusWoman, false);
    }
}

// Only marks the workers, who may be out on an order. Update sends each away once he or she is at
// home.
void CHomeObj::OnBonusEnd(const SObjectBonus& bonus) {
    if (bonus.m_name != "worker") return;
    if (m_bonusMan.m_worker) m_bonusMan.m_expired = true;
    if (m_firstWomanIn && m_bonusWoman.m_worker) m_bonusWoman.m_expired = true;
}

void CHomeObj::SendAwayBonusWorker(SBonusWorkerSlot& slot, int kind) {
    if (!slot.m_expired || !slot.m_worker || !slot.m_worker->IsAtHome()) return;
    slot.m_expired = false;
    // Done while the slot still names the worker, since SlotOut compares the two to find the bonus
    // icon.
    if (kind == 0)
        ShowManOut(slot.m_worker);
    else
        ShowWomanOut(slot.m_worker);
    Level()->RemoveWorker(slot.m_worker);
    // Cleared right after the removal, which also lets the next bonus start.
    slot.m_worker = nullptr;
    // The action holds the icon itself, so the slot can be emptied at once while the icon is still
    // shrinking.
    if (CButton* icon = IChildable::IsAlive(slot.m_iconId) ? slot.m_icon : nullptr)
        Run(ActScaleTo(icon, 0.0f, 0.2f, 0) + ActCallFunc(static_cast<IChildable*>(icon), &IChildable::Destroy));
    slot.m_icon = nullptr;
    slot.m_iconId = 0;
}

// --- update and the queue ------------------------------------------------------------------

void CHomeObj::Update(float dt) {
    // The home never works itself: no work timer.
    SendAwayBonusWorker(m_bonusMan, 0);
    SendAwayBonusWorker(m_bonusWoman, 1);
    // Without a pending arrival the timer stands still.
    if (!CWorkerTaskQueue::Get()->IsQueueMode() || !m_dispatchPending) return;
    // A second arrival doesn't restart the wait: workers coming in at 0 and 0.3 s share one
    // hand-out at about 0.5 s.
    m_dispatchTimer += dt;
    if (m_dispatchTimer < 0.5f) return;
    DispatchWaiting();
    m_dispatchTimer = 0;
    m_dispatchPending = false;
}

void CHomeObj::DispatchWaiting() {
    // Waiting orders are paid already: they go to workers at home as they
    // are, and no order is placed a second time.
    CLevel* level = Level();
    CWorkerTaskQueue* queue = CWorkerTaskQueue::Get();
    // The loop walks a copy, so a change to the level's own list during an assignment can't
    // disturb it.
    const std::vector<CWorker*> workers = level->GetWorkers();
    for (CWorker* worker : workers) {
        if (!worker->IsAtHome() || IsLeavingWorker(worker)) continue;
        SMoney price;
        // The price comes out of the queue with the order and goes on to AssignTask; null means no
        // waiting order suits this worker.
        if (CGameObject* target = queue->TakeMatchingTask(worker, &price)) level->AssignTask(target, worker, &price);
    }
}

// --- pointer and tooltips ------------------------------------------------------------------

IChildable* CHomeObj::GetBuyToolTip() const {
    return IChildable::IsAlive(m_buyToolTipId) ? m_buyToolTip : nullptr;
}

void CHomeObj::HideBuyToolTip() {
    // May be called with no tooltip up; then it only clears the fields.
    if (IChildable* tip = GetBuyToolTip()) ObjectHooks().HideToolTip(tip);
    m_buyToolTip = nullptr;
    m_buyToolTipId = 0;
}

void CHomeObj::HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) {
    if (*handled) return;
    CMyButton* hovered = nullptr;
    const vec2 local = GlobalToLocal(pos);
    for (CMyButton* b : m_buyButtons) {
        if (!Shown(b)) continue;
        const vec2 d = local - b->GetPos();
        const vec2 half = b->GetSize() * 0.5f;
        // Button positions are centres, so the distance is compared with half the size.
        if (std::abs(d.x) < half.x && std::abs(d.y) < half.y) {
            hovered = b;
            break;
        }
    }
    if (!hovered) {
        if (GetBuyToolTip()) {
            HideBuyToolTip();
            // The base first gets a move to (0, 0) with a flag of its own, so that the real move
            // below still reaches it unhandled.
            SEventHandled none;
            CGameObject::HandleMouseMove(buttons, vec2(0, 0), &none);
        }
        CGameObject::HandleMouseMove(buttons, pos, handled);
        return;
    }
    // A tooltip already up is kept instead of being built again on every move.
    if (GetBuyToolTip()) return;
    SObjectToolTip content;
    content.m_title = "tooltip_worker";
    // The button's upper left corner: a home at (500, 300) with a button of 40 by 40 at (60, 40)
    // gives (540, 320).
    content.m_pos = ITransformable::GetPos() + hovered->GetPos() - hovered->GetSize() * 0.5f;
    content.m_size = hovered->GetSize();
    content.m_costTitle = "tooltip_cost";
    content.m_cost = Gold(m_workerCost);
    content.m_have = *Level()->GetMoney();
    m_buyToolTip = ObjectHooks().ShowObjectToolTip(content);
    m_buyToolTipId = m_buyToolTip ? m_buyToolTip->GetId() : 0;
}

void CHomeObj::SetSelectState(EObjectSelectType kind) {
    // Other selection states are dropped, so they never reach the base class.
    if (kind == kSelectHover || kind == kSelectNone) CGameObject::SetSelectState(kind);
}

void CHomeObj::SetBuildCost(const SMoney& cost) {
    // The home's Build lists what the market offers.
    Level()->SetMarketGoods(cost);
}

bool CHomeObj::TryOrder(bool showTick) {
    (void)showTick;
    // Accepts without asking the base class.
    return true;
}

void CHomeObj::ShowToolTip(IChildable* tip) {
    (void)tip;
    IObjectHooks& hooks = ObjectHooks();
    const std::string title = hooks.GetToolTipName(m_name);
    // An object without a tooltip name passes null on to the base and builds no content.
    if (title.empty()) {
        CGameObject::ShowToolTip(nullptr);
        return;
    }
    SObjectToolTip content;
    content.m_title = title;
    // The box mixes two sources: left edge and width come from the selector, the top from the
    // state picture and the height from the object.
    content.m_pos = ITransformable::GetPos() + vec2(GetSelectorPos().x, GetStatePicturePos().y);
    content.m_size = vec2(GetSelectorSize().x, GetSize().y);
    content.m_profit = m_profit;
    content.m_profitTitle = "tooltip_profit";
    content.m_have = *Level()->GetMoney();
    CGameObject::ShowToolTip(hooks.ShowObjectToolTip(content));
}

// --- the self-playing home ------------------------------------------------------------------

CBotHomeObj::CBotHomeObj(CLayer* parent) : CHomeObj(parent) {}

CBotHomeObj::~CBotHomeObj() = default;

CLevel* CBotHomeObj::Level() const { return CLevel::GetMenuLevel(); }

void CBotHomeObj::LoadFromXml(pugi::xml_node node, const char* folder) {
    CHomeObj::LoadFromXml(node, folder);
    // Hidden after the base load, which switches some of these icons on itself.
    for (CMyButton* b : {m_manIcons[0], m_manIcons[1], m_womanIcons[0], m_womanIcons[1], m_buyButtons[0],
                         m_buyButtons[1]})
        b->SetVisible(false);
}

// The stored list isn't pruned; dead buildings are only left out of the result, so its positions
// don't match m_next.
std::vector<CGameObject*> CBotHomeObj::GetTargets() const {
    std::vector<CGameObject*> live;
    for (const STarget& t : m_targets)
        if (IChildable::IsAlive(t.m_id)) live.push_back(t.m_object);
    return live;
}

void CBotHomeObj::FindTargets() {
    // Set even if nothing is found, so the level is searched only once.
    m_targetsFound = true;
    CLevel* level = Level();
    // A building the level lacks is left out of the rotation.
    for (const char* name : {"Mill***", "Bakery***", "Winery***", "Oil***"})
        if (CGameObject* obj = level->FindObject(name)) m_targets.push_back({obj, obj->GetId()});
    // A random start varies which building is served first; the empty case avoids a division by
    // zero.
    m_next = m_targets.empty() ? 0 : GameRand() % int(m_targets.size());
}

void CBotHomeObj::TopUp() {
    CLevel* level = Level();
    const SMoney& have = *level->GetMoney();
    // Only the difference is paid in or taken out: handing the whole purse
    // to the adding InitMoney would double it.
    SMoney missing, excess;
    for (const char* name : {"Wheat", "Flour", "Amphora", "Grapes", "Olives"}) {
        auto it = have.find(name);
        const int count = it == have.end() ? 0 : int(it->second);
        // Brings each of these goods to exactly 100: Wheat 80 is given 20, Flour 130 loses 30, and
        // a missing entry is given 100.
        if (count < 100) missing[name] = 100 - count;
        if (count > 100) excess[name] = count - 100;
    }
    if (missing.size()) level->InitMoney(missing);
    if (excess.size()) level->SpendMoney(excess);
}

void CBotHomeObj::Update(float dt) {
    CHomeObj::Update(dt);
    // While this runs down neither the stock nor the orders are touched.
    if (m_cooldown > 0) {
        m_cooldown = std::max(0.0f, m_cooldown - dt);
        return;
    }
    TopUp();
    if (!m_targetsFound) FindTargets();
    if (m_targets.empty()) return;
    if (m_next >= int(m_targets.size())) m_next = 0;
    const STarget& t = m_targets[size_t(m_next)];
    CGameObject* target = IChildable::IsAlive(t.m_id) ? t.m_object : nullptr;
    // A vanished building asks for no kinds, so no worker fits and the turn passes on below.
    const std::vector<int> kinds = target ? target->GetRequiredWorkers() : std::vector<int>();
    for (CWorker* worker : Level()->GetWorkers()) {
        if (!worker->IsAtHome()) continue;
        bool fits = false;
        for (int kind : kinds) fits = fits || kind == worker->GetKind();
        if (!fits) continue;
        OrderWork(target, worker);
        // The turn passes and the pause starts even if OrderWork placed nothing, so a busy
        // building doesn't hold up the rotation.
        m_next = (m_next + 1) % int(m_targets.size());
        m_cooldown = 1.0f;
        return;
    }
    // A building gone from the level gives its turn to the next one.
    if (!target) m_next = (m_next + 1) % int(m_targets.size());
}

void CBotHomeObj::OrderWork(CGameObject* target, CWorker* worker) {
    (void)worker;
    if (!target || target->IsBusy()) return;
    CLevel* level = Level();
    CPath route;
    CWorker* chosen = nullptr;
    const SMoney cost = target->GetCost();
    // The route search picks the worker itself; the one passed in only showed that somebody
    // suitable was at home.
    if (level->FindRoute(&route, target, &chosen, &cost, false) != CLevel::kRouteFound || !chosen) return;
    chosen->Go(target, route, cost);
    // Set once the worker is on his way, so the check above turns down further orders for this
    // building.
    target->SetBusy(true);
}

void CBotHomeObj::StopBuildingSounds(bool stop, bool immediately) {
    for (CGameObject* target : GetTargets()) {
        CSoundPlayer* sound = target->GetStateSound();
        if (!sound) continue;
        if (stop) {
            // The second flag matters only when stopping: it cuts the sound at once instead of
            // fading it over a second.
            sound->SetFadeTime(immediately ? 0.0f : 1.0f);
            sound->Stop();
        } else {
            sound->Play();
        }
    }
}
