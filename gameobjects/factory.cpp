// Production buildings: the batch split, the order's cost, the units'
// display, construction, breaking and repair, the mirage of an unbuilt
// building, and the temple and the completed-goods object.

#include "gameobjects/factory.h"

#include "engine/core/message_box.h"
#include "framework/act_call_func.h"
#include "framework/action_composite.h"
#include "framework/action_modifier.h"
#include "framework/click_area.h"
#include "framework/draw_object.h"
#include "framework/ini_value.h"
#include "framework/particle_system.h"
#include "framework/sound_manager.h"
#include "framework/sound_table.h"
#include "framework/utils.h"
#include "gameobjects/worker_release.h"
#include "gameobjects/level.h"
#include "gameobjects/object_pictures.h"
#include "gameobjects/path_graph.h"
#include "gameobjects/resource.h"
#include "gameobjects/worker.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

// Each ini has a section "two" and a section "three", which AddIndexMarks picks by the number of
// units. This one places marks on the units on the ground, the next one on the work icon.
const char* const kResOnGroundMarks = "data/ResIcons/ResOnGround/indexPos.ini";
const char* const kOnBuildsMarks = "data/ResIcons/onBuilds/indexPos.ini";

// Number marks for two or three units: icon_index pictures at the points of
// the ini's "star" keys, less half the picture they sit on.
void AddIndexMarks(CLayer* parent, int count, const char* iniFile, vec2 halfPicture, bool onTop) {
    // A single unit needs no mark, and beyond three there is no section to read, so those counts
    // leave the picture bare. For a count of 2 the loop reads star1 and star2 from "two".
    if (!parent || count < 2 || count > 3) return;
    CIniValue ini(iniFile, count == 2 ? "two" : "three");
    for (int i = 1; i <= count; ++i) {
        auto* mark = new CDrawObjectChild("data/ResIcons/icon_index.png");
        mark->SetAnchor(vec2(0.5f, 0.5f));
        // The parent's picture is anchored at its centre, so half its size is taken off to turn a
        // point measured from the picture's corner into an offset from that centre.
        mark->MoveBy(ini.GetPoint("star" + std::to_string(i), vec2()) - halfPicture);
        parent->AddChild(mark, 0);
        if (onTop) mark->SetOnTop(true);
    }
}

// The layer that gets the player as a child also carries the sound. An empty name, or a name for
// which no player is made, adds nothing.
void AddSound(CLayer* to, const std::string& name) {
    if (name.empty()) return;
    if (CSoundPlayer* snd = CreateSound(name, 1, true, true)) to->AddChild(snd, 0);
}

// The bonus at work on the level, null when none.
const SLevelBonus* RunningBonus() { return ObjectHooks().GetActiveBonus(); }

// The table is loaded before the lookup. The callers test the result for null and then go without
// the sound.
const SResourceInfo* ResourceRow(const std::string& name) {
    LoadResourceTable();
    return CResource(name).GetInfo();
}

// Fades every picture of the object but the mirage and the selector.
void FadeOthers(CGameObject* obj, float opacity, float time) {
    CLayer* mirage = obj->GetStateLayer();
    CLayer* selector = obj->GetSelectorLayer();
    // The fades are joined with | to run side by side. The joined action runs on the mirage layer,
    // so StopAllActions on that layer also ends fades of the other pictures that are still under
    // way.
    CAction all;
    bool any = false;
    for (int i = 0; i < obj->GetChildCount(); ++i) {
        IChildable* child = obj->GetChild(i);
        if (child == mirage || child == selector) continue;
        auto* c = dynamic_cast<IColorable*>(child);
        if (!c) continue;
        CAction fade = ActOpacityTo(c, opacity, time, 0, 0);
        // The first fade replaces the empty action instead of being joined to it; any also tells
        // whether there is something to run at all.
        all = any ? (all | fade) : fade;
        any = true;
    }
    if (any) mirage->Run(all);
}

}  // namespace

// Returns the object's own state layer, now showing "normal"; the caller keeps it and hands it to
// EndMirage. Old actions are stopped before the new fades start, since both kinds run on this
// layer.
CLayer* StartMirage(CGameObject* obj) {
    obj->ShowStateOnTop("normal");
    CLayer* mirage = obj->GetStateLayer();
    mirage->StopAllActions();
    mirage->Run(ActOpacity(mirage, 0, 0.6f, 0.3f, 0, 0));
    FadeOthers(obj, 0, 0.3f);
    auto* ps = new CPraticleSystem("data/particles/mirage.pyro", true, 0);
    // EndMirage finds the particles by this name, so the two must match.
    ps->SetName("ps");
    ps->Move(obj->GetStatePicturePos() + obj->GetSize() * 0.5f);
    mirage->AddChild(ps, 0);
    return mirage;
}

// Null is accepted, so StopMirage may call this on every mouse move. Emission is stopped rather
// than the system destroyed, which lets the particles already in the air die out.
void EndMirage(CGameObject* obj, CLayer* mirage) {
    if (!mirage) return;
    if (auto* ps = dynamic_cast<CPraticleSystem*>(mirage->FindChild("ps"))) ps->SetEmitStopped(true);
    // This has to come before both fades below: they run on this same layer and would be stopped
    // with the old ones.
    mirage->StopAllActions();
    mirage->Run(ActOpacityTo(mirage, 0, 0.2f, 0, 0));
    FadeOthers(obj, 1.0f, 0.2f);
}

CFactory::CFactory(CLayer* parent) : CGameObject(parent, true) {}

CFactory::~CFactory() = default;

// The raw pointer may outlive the layer, so it is handed out just while the id kept beside it is
// still alive. The click area below is guarded in the same way.
CLayer* CFactory::GetProductLayer() const {
    return IChildable::IsAlive(m_productLayerId) ? m_productLayer : nullptr;
}

CClickArea* CFactory::GetProductClickArea() const {
    return IChildable::IsAlive(m_productClickAreaId) ? m_productClickArea : nullptr;
}

// --- loading and the value slots ----------------------------------------------

void CFactory::LoadFromXml(pugi::xml_node node, const char* folder) {
    CGameObject::LoadFromXml(node, folder);
    // The split needs the real profit, which a broken building hides.
    const bool broken = m_broken;
    // The base version is called directly to lift the broken state for the split alone; the real
    // state is put back at the end through the class's own SetBroken.
    CGameObject::SetBroken(false);

    // The first profit entry gives the batch size, and profit and cost are then kept per unit. A
    // profit of 3 for a cost of 6 becomes a batch of 3 units, each yielding 1 and costing 2.
    m_batchSize = m_profit.size() ? int(m_profit.begin()->second) : 1;
    if (m_batchSize <= 0) {
        sysMessageBox(("The production building \"" + m_name + "\" makes " + std::to_string(m_batchSize) +
                       " units a batch; it makes 1.")
                          .c_str(),
                      "Error", 0);
        m_batchSize = 1;
    }
    m_profit = m_profit / m_batchSize;
    // When m_savedCost is filled it holds the production cost, put there by SetBuildCost, and
    // m_cost is the price of construction. That price is paid once, so it is not split.
    if (m_savedCost.size())
        m_savedCost = m_savedCost / m_batchSize;
    else
        m_cost = m_cost / m_batchSize;

    float x = 0, y = 0;
    // Both coordinates must parse, otherwise the path graph's point is used. That point is in
    // level coordinates, so the building's position is taken off: m_resPoint is local to the
    // building.
    if (pugi::xml_attribute p = node.attribute("resPoint"); p && std::sscanf(p.as_string(), "%f,%f", &x, &y) == 2)
        m_resPoint = vec2(x, y);
    else
        m_resPoint = CGraf::Get()->GetPoint(node.attribute("connectTo").as_int()) - ITransformable::GetPos();

    if (m_profit.size())
        m_productName = m_profit.begin()->first;
    else if (m_cost.size())
        m_productName = m_cost.begin()->first;

    SetBroken(broken);
}

// An intact building asks for the largest batch the player can pay. With a batch of 3 at 2 a unit
// and 5 owned, 6 is too much, so the cost is 4 for two units. If units are waiting, n may fall to
// 0, an order that costs nothing and fetches them. Otherwise the price of one unit is returned,
// which the player cannot pay.
SMoney CFactory::GetCost() {
    if (!m_built || m_broken) return CGameObject::GetCost();
    const SMoney have = *CLevel::GetCurrent()->GetMoney();
    const int lower = m_ready > 0 ? 0 : 1;
    for (int n = m_batchSize; n >= lower; --n) {
        SMoney cost = m_cost * n;
        if (have >= cost) return cost;
    }
    return m_cost;
}

// The food bonus adds one unit to the whole yield, not to each unit: 2 ready units with the bonus
// pay for 3. With nothing ready there is no yield, bonus or not. Taking the profit empties
// m_ready, so a second call gives nothing.
SMoney CFactory::GetProfit(bool take) {
    if (m_ready == 0) return SMoney();
    SMoney yield = CGameObject::GetProfit(false) * (m_ready + m_foodBonus);
    if (take) m_ready = 0;
    return yield;
}

// Until the builder arrives, m_cost holds the price of construction and m_savedCost the production
// cost per unit; OnWorkerArrive moves the latter back. A second call before that would overwrite
// the saved production cost with the first price.
void CFactory::SetBuildCost(const SMoney& cost) {
    m_savedCost = m_cost;
    m_cost = cost;
    m_built = false;
}

// While the building is unbuilt this gives the saved production cost per unit, not the price of
// construction; that price comes from GetOrderCost.
SMoney CFactory::GetBuildCost() { return m_built ? CGameObject::GetCost() : m_savedCost; }

SMoney CFactory::GetBaseProfit() { return CGameObject::GetProfit(false); }

SMoney CFactory::GetOrderCost() { return m_built ? SMoney() : CGameObject::GetCost(); }

std::vector<int> CFactory::GetRequiredWorkers() {
    // Construction and repair take one man, whatever the building's work needs.
    if (!m_built || m_broken) return {0};
    return CGameObject::GetRequiredWorkers();
}

// An unbuilt building reports no disaster state, so it is not eligible as a victim.
bool CFactory::HasDisasterState() { return m_built && CGameObject::HasDisasterState(); }

bool CFactory::OnLevelWon() {
    if (CLayer* products = GetProductLayer()) products->Destroy();
    m_productLayer = nullptr;
    return CGameObject::OnLevelWon();
}

void CFactory::OnLevelLost() {
    if (CLayer* products = GetProductLayer()) products->Destroy();
    m_productLayer = nullptr;
    CGameObject::OnLevelLost();
}

// --- orders and work --------------------------------------------------------------

int CFactory::UnitsPaid(const SMoney& cargo) const {
    int units = INT_MAX;
    for (const auto& [name, perUnit] : m_cost) {
        if (perUnit <= 0) continue;
        auto it = cargo.find(name);
        const int carried = it == cargo.end() ? 0 : int(it->second);
        units = std::min(units, carried / perUnit);
    }
    return units == INT_MAX ? 0 : units;
}

// A worker who comes to build or repair is hidden and kept as m_builder until OnWorkFinished lets
// him go. At an intact building his cargo sets the number of units ordered; an empty cargo means
// he came for the waiting units alone, and the result is false as no work starts.
bool CFactory::OnWorkerArrive(CWorker* worker) {
    if (CClickArea* area = GetProductClickArea()) area->Destroy();
    m_productClickArea = nullptr;
    m_productClickAreaId = 0;
    bool working = true;
    if (!m_built || m_broken) {
        m_builder = worker;
        if (worker) worker->SetVisible(false);
        StopMirage();
        // From now on the cost is the unit production cost.
        if (!m_built) m_cost = m_savedCost;
    } else {
        // The cargo is copied before ReleaseAfterArrival, because both the order and the result
        // depend on what the worker brought.
        const SMoney cargo = worker ? worker->GetCargo() : SMoney();
        m_ordered = UnitsPaid(cargo);
        CollectProducts();
        working = !cargo.IsEmpty();
        // The worker is sent on once it has taken up the waiting units.
        ReleaseAfterArrival(this, worker);
    }
    BuildIconLayer();
    return working;
}

// Removes the picture of the waiting units with its effect and sound. The count in m_ready is not
// touched here; GetProfit(true) clears it.
void CFactory::CollectProducts() {
    CLayer* products = GetProductLayer();
    if (!products) return;
    auto* effect = new CPraticleSystem("data/Particles/CollectResource.pyro", true, 0);
    effect->Move(m_resPoint);
    AddChild(effect, 0);
    effect->SetOnTop(true);
    if (const SResourceInfo* row = ResourceRow(m_productName)) AddSound(this, row->m_sndFromFactory);
    products->Destroy();
    m_productLayer = nullptr;
    m_productLayerId = 0;
}

void CFactory::OnWorkFinished(bool byWorker) {
    // A finish without a worker yields no units and completes no construction; it just frees a
    // broken building from its busy state.
    if (!byWorker) {
        if (m_broken) SetBusy(false);
        return;
    }
    CGameObject::OnWorkFinished(byWorker);
    if (m_builder) {
        // The field is cleared before Finish, so whatever that call sets off no longer finds this
        // worker as the builder.
        CWorker* builder = m_builder;
        m_builder = nullptr;
        builder->SetActive(true);
        builder->Finish(false);
    }
    if (m_built && !m_broken) {
        m_ready = m_ordered;
        m_ordered = 0;
        // Crates receive the bonus unit at once, since their goods no longer pass through this
        // building's GetProfit. Units left on the ground are spawned without it, because GetProfit
        // adds it later. Two units under the food bonus put 3 into crates, or show 2 on the ground
        // that pay for 3.
        if (PackIntoCrates(m_ready + m_foodBonus))
            m_ready = 0;
        else
            SpawnProducts(m_ready);
        if (const SResourceInfo* row = ResourceRow(m_productName)) AddSound(this, row->m_sndFactoryWorkDone);
        return;
    }
    const SLevelBonus* bonus = RunningBonus();
    if (!m_built) {
        // The mirage's pictures belong to their states: they leave unharmed.
        m_stateLayer->SetOpacity(1);
        m_stateLayer->StopAllActions();
        while (m_stateLayer->GetChildCount() > 0) {
            IChildable* child = m_stateLayer->GetChild(0);
            if (auto* c = dynamic_cast<IColorable*>(child)) c->SetOpacity(1);
            if (dynamic_cast<CPraticleSystem*>(child))
                child->Destroy();
            m_stateLayer->RemoveChild(child, false);
        }
        m_mirage = nullptr;
        m_built = true;
        // A bonus other than food no longer applies once the building stands. Food is left to the
        // last line of the method, where the building is intact and can take it.
        if (bonus && bonus->GetName() != "food") OnBonusEnd(bonus);
    }
    if (m_broken) {
        SetBroken(false);
        // Work cut short by the disaster goes on with the units it had been paid for, without a
        // new order. SetBroken stored their number.
        if (m_interrupted) {
            m_interrupted = false;
            m_ordered = m_savedOrdered;
            m_savedOrdered = 0;
            // Called for its side effect: m_ready drops to 0, and the returned money is not used.
            GetProfit(true);
            Run(ActCallFunc(this, &CFactory::ResumeWork));
        }
        if (m_savedReady > 0) {
            m_ready = m_savedReady;
            m_savedReady = 0;
            SpawnProducts(m_ready);
        }
    }
    if (bonus && bonus->GetName() == "food") OnBonusStart(bonus);
}

// Starts the interrupted work again. m_ordered must be restored before this runs, because
// CreateIcon draws the icon and its marks from it.
void CFactory::ResumeWork() {
    Activate(kPersInto);
    BuildIconLayer();
    ShowProgressBar();
    SetBusy(true);
}

// Breaking stores what the repair has to bring back: the units ordered if work was running,
// otherwise the units waiting. OnWorkFinished reads these fields after the repair.
void CFactory::SetBroken(bool broken) {
    CGameObject::SetBroken(broken);
    if (!broken) return;
    if (m_working) {
        m_interrupted = true;
        m_savedOrdered = m_ordered;
    } else {
        m_savedReady = m_ready;
    }
    // The base call above has already set m_broken, so OnBonusStart sees a building that is not
    // intact and lets a "build" bonus speed up the repair. Food helps production alone, so it ends
    // here.
    if (const SLevelBonus* bonus = RunningBonus()) {
        if (bonus->GetName() == "food")
            OnBonusEnd(bonus);
        else
            OnBonusStart(bonus);
    }
    if (CLayer* products = GetProductLayer()) products->Destroy();
    m_productLayer = nullptr;
    m_productLayerId = 0;
}

// --- the waiting units --------------------------------------------------------------

void CFactory::AddCrates(CFactoryResOutObj* crates) {
    // The crates are not owned. The id kept with the pointer lets PackIntoCrates pass over crates
    // that are gone.
    if (crates) m_crates.emplace_back(crates, crates->GetId());
}

// The first live crates that accept take the whole lot; it is not divided among several. False
// means nobody took it, and the units are left to the caller.
bool CFactory::PackIntoCrates(int units) {
    if (units < 1) return false;
    for (const auto& [crates, id] : m_crates)
        if (IChildable::IsAlive(id) && crates->Pack(units)) return true;
    return false;
}

void CFactory::SpawnProducts(int count) {
    if (count < 1) return;
    auto* born = new CPraticleSystem("data/Particles/resource_born.pyro", true, 0);
    born->Move(m_resPoint);
    AddChild(born, 0);

    // An earlier layer is removed first, so the building has one picture of waiting units at a
    // time.
    if (CLayer* old = GetProductLayer()) old->Destroy();
    m_productLayer = new CLayer();
    m_productLayerId = m_productLayer->GetId();
    AddChild(m_productLayer, 0);
    m_productLayer->SetOnTop(true);
    const std::string art = CResource(m_productName).GetArtPath(1);
    auto* picture = new CSelectableDrawObject(art);
    picture->SetAnchor(vec2(0.5f, 0.5f));
    m_productLayer->AddChild(picture, 0);
    m_productLayer->Move(m_resPoint);

    // Two actions run on the layer together: a single swell to 1.2 and back, and an endless blink
    // that starts after 6 seconds.
    m_productLayer->Run(ActScaleTo(m_productLayer, 1.2f, 0.3f, 0) + ActScaleTo(m_productLayer, 1.0f, 0.3f, 0));
    m_productLayer->Run((ActWait(6.0f) + ActSelectColorTo(picture, sColor4c(76, 76, 76, 2), 0.2f, 0) +
                         ActWait(0.5f) + ActSelectColorTo(picture, sColor4c(0, 0, 0, 2), 0.2f, 0))
                            .RepeatForever());

    const vec2 half = picture->CDrawObject::GetSize() * 0.5f;
    AddIndexMarks(m_productLayer, count, kResOnGroundMarks, half, false);

    if (!art.empty()) {
        const size_t dot = art.rfind('.');
        // The mask lies beside the picture under the same name, with the extension replaced by
        // ".mask".
        auto* area = new CClickArea(art.substr(0, dot) + ".mask");
        // The area is a child of the building and not of the product layer, so both offsets are
        // added up. For the same reason it does not go when the layer is destroyed, and
        // OnWorkerArrive removes it separately.
        area->SetPos(picture->GetPos() + m_productLayer->GetPos());
        m_productClickArea = area;
        m_productClickAreaId = area->GetId();
        AddChild(area, 0);
    }
}

// The waiting units count as part of the building, so pointing at them hits it. The area lies in
// the building's coordinates, hence the conversion; if that fails, it is a miss.
bool CFactory::HitTest(vec2 screenPos) {
    if (CGameObject::HitTest(screenPos)) return true;
    CClickArea* area = GetProductClickArea();
    vec2 p;
    return area && TryGlobalToLocal(screenPos, &p) && area->HitTest(p);
}

// --- hover: the mirage and the tooltip ---------------------------------------------

void CFactory::HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) {
    // The base sets handled when it takes the event. If handled was clear before the call and is
    // set after it, the cursor is on this building and not on something in front of it. The mirage
    // is shown in that case alone, for an unbuilt building where no work runs.
    const bool takenBefore = *handled;
    CGameObject::HandleMouseMove(buttons, pos, handled);
    if (m_built || m_working || takenBefore || !*handled) {
        StopMirage();
        return;
    }
    if (!m_mirage) m_mirage = StartMirage(this);
}

void CFactory::StopMirage() {
    EndMirage(this, m_mirage);
    m_mirage = nullptr;
}

void CFactory::ShowToolTip(IChildable* tip) {
    (void)tip;
    IObjectHooks& hooks = ObjectHooks();
    const std::string title = hooks.GetToolTipName(m_name);
    if (title.empty()) return;
    const bool intact = m_built && !m_broken;
    SMoney profit, cost;
    if (intact) profit = m_profit * m_batchSize;
    if (intact)
        cost = m_cost * m_batchSize;
    else if (!m_working)
        cost = GetCost();
    const std::vector<int> workers = GetRequiredWorkers();
    SMoney owned = *CLevel::GetCurrent()->GetMoney();
    // Makes the tooltip call the batch affordable as soon as one unit is. With a batch of 3 at 2 a
    // unit and 2 owned, GetCost is 2 and 2 + 2 * 2 covers the 6 shown. With 1 owned and nothing
    // waiting, 1 + 4 falls short of 6 and the lack is reported.
    if (intact) owned += GetCost() * (m_batchSize - 1);
    SObjectToolTipInfo content;
    content.m_name = title;
    content.m_state = !m_built ? "tooltip_not_builded" : m_broken ? "tooltip_broken" : "";
    content.m_anchor = vec2(GetSelectorPos().x, GetStatePicturePos().y) + ITransformable::GetPos();
    content.m_extent = vec2(GetSelectorSize().x, GetSize().y);
    content.m_profitTitle = "tooltip_profit";
    // The content points to this method's local variables, so it must not be used after the method
    // returns.
    content.m_profit = &profit;
    content.m_needTitle = !m_built ? "tooltip_build_res" : m_broken ? "tooltip_repare_res" : "tooltip_need";
    content.m_need = &cost;
    content.m_workers = &workers;
    // While the work runs nothing is missing.
    if (!m_working) content.m_missingTitle = "tooltip_not_enough_res";
    content.m_owned = &owned;
    CGameObject::ShowToolTip(hooks.ShowObjectToolTip(content));
}

void CFactory::CreateIcon(CLayer* parent) {
    if (!parent) return;
    if (!m_built || m_broken) {
        auto* hammer = new CDrawObjectChild("data/ResIcons/onBuilds/hammer.png");
        hammer->SetAnchor(vec2(0.5f, 0.5f));
        parent->AddChild(hammer, 0);
        return;
    }
    // Without paid units there is nothing in production to show. The icon follows the first profit
    // entry, the one that also gave the batch size.
    if (m_ordered < 1 || m_profit.size() == 0) return;
    LoadResourceTable();
    const std::string file = CResource(m_profit.begin()->first).GetIconPath(1);
    if (file.empty()) return;
    auto* icon = new CDrawObjectChild(file);
    icon->SetAnchor(vec2(0.5f, 0.5f));
    parent->AddChild(icon, 0);
    AddIndexMarks(parent, m_ordered, kOnBuildsMarks, icon->CDrawObject::GetSize() * 0.5f, true);
}

// --- bonuses --------------------------------------------------------------------

void CFactory::OnBonusStart(const SLevelBonus* bonus) {
    if (!bonus) return;
    const bool intact = m_built && !m_broken;
    // Food works on an intact building, "build" on one that is unbuilt or broken; other pairings
    // are ignored. SetBroken and OnWorkFinished therefore call this again when the building's
    // state changes.
    if (!((bonus->GetName() == "food" && intact) || (bonus->GetName() == "build" && !intact))) return;
    if (intact) {
        m_foodBonus = 1;
        return;
    }
    SetSpeedFactor(bonus->GetFactor());
    if (!m_built) AttachBonusEffect(new CPraticleSystem("data/Particles/BonusBuild.pyro", false, 0));
}

void CFactory::OnBonusEnd(const SLevelBonus* bonus) {
    if (!bonus) return;
    CGameObject::OnBonusEnd(bonus);
    if (bonus->GetName() == "food") m_foodBonus = 0;
}

// --- the temple ------------------------------------------------------------------

CTemple::CTemple(CLayer* parent) : CFactory(parent) {}

CTemple::~CTemple() = default;

bool CTemple::OnWorkerArrive(CWorker* worker) {
    if (m_broken) {
        // The repairer is the building's; the temple lets it go once.
        m_visitor = nullptr;
        return CFactory::OnWorkerArrive(worker);
    }
    // A visitor is set inactive and kept until the work ends. He is not stored as m_builder, so
    // CFactory has no part in his release.
    m_visitor = worker;
    if (worker) worker->SetActive(false);
    return true;
}

void CTemple::OnWorkFinished(bool byWorker) {
    // A visit ends the order as any work does.
    if (m_broken)
        CFactory::OnWorkFinished(byWorker);
    else
        CGameObject::OnWorkFinished(byWorker);
    if (m_visitor) {
        CWorker* visitor = m_visitor;
        m_visitor = nullptr;
        visitor->SetActive(true);
        visitor->Finish(false);
    }
    BuildIconLayer();
}

void CTemple::CreateIcon(CLayer* parent) {
    if (m_broken || !parent) {
        CFactory::CreateIcon(parent);
        return;
    }
    auto* dialog = new CDrawObjectChild("data/ResIcons/onBuilds/dialog.png");
    dialog->SetAnchor(vec2(0.5f, 0.5f));
    parent->AddChild(dialog, 0);
}

// --- goods that wait to be marked complete -------------------------------------------

CFactoryResOutObj::CFactoryResOutObj(CLayer* parent) : CGameObject(parent, false) {}

CFactoryResOutObj::~CFactoryResOutObj() = default;

void CFactoryResOutObj::LoadFromXml(pugi::xml_node node, const char* folder) {
    CGameObject::LoadFromXml(node, folder);
    m_factoryName = node.attribute("factory").as_string();
    const pugi::xml_node filled = node.child("Filled");
    // A missing folder is treated as an empty one. Without an upTo attribute m_pictureMax is 0,
    // which SetComplete takes as no limit.
    const std::string pattern = JoinDataPath(folder ? folder : "", filled.attribute("path").as_string());
    if (!pattern.empty()) SetPictureFormat(pattern);
    m_pictureMax = filled.attribute("upTo").as_int();
}

void CFactoryResOutObj::ConnectFactory(const CLevel& level) {
    if (m_factoryName.empty()) return;
    // A name that belongs to an object of another kind fails the cast and gives the same message
    // as a name the level lacks.
    auto* factory = dynamic_cast<CFactory*>(level.FindObject(m_factoryName.c_str()));
    if (!factory) {
        sysMessageBox(("The crates \"" + m_name + "\" wait for the production building \"" + m_factoryName +
                       "\", which the level does not have.")
                          .c_str(),
                      "Error", 0);
        return;
    }
    factory->AddCrates(this);
}

// The count is stored in full and just the picture is capped: 5 units with pictures up to 3 show
// picture 3, while GetProfit still pays for 5.
void CFactoryResOutObj::SetComplete(int count) {
    m_complete = true;
    m_count = count;
    // More units than pictures show the fullest one.
    const int shown = m_pictureMax > 0 ? std::min(count, m_pictureMax) : count;
    std::string file;
    // The pattern comes from data: one integer conversion, or nothing.
    if (!FormatIntPattern(m_pictureFormat, shown, &file) || file.empty()) return;
    SetStatePicture(file, "ResComplite");
    GoToState("ResComplite");
}

bool CFactoryResOutObj::Pack(int units) {
    // Goods from a failed fetch are restored before counting. With 2 such units, Pack(3) then
    // finds m_complete set and makes 5; without this call the 2 would be overwritten by 3.
    KeepLostGoods();
    // While a worker is on the way the crates refuse, and the factory puts its units on the ground
    // instead.
    if (units < 1 || m_busy) return false;
    SetComplete(m_complete ? m_count + units : units);
    return true;
}

void CFactoryResOutObj::KeepLostGoods() {
    // TryOrder sets the flag and the worker's arrival clears it. If it is still set when the
    // object is no longer busy, the order ended without an arrival, so the goods are offered
    // again.
    if (!m_fetchUnderWay || m_busy) return;
    m_fetchUnderWay = false;
    m_complete = true;
}

void CFactoryResOutObj::Update(float dt) {
    KeepLostGoods();
    CGameObject::Update(dt);
}

// The flag has to be set before the base call. If it were set afterwards, an arrival inside the
// order could not clear it, and the next Update after the work would offer goods already taken. A
// refused order takes the flag back and leaves the goods complete.
bool CFactoryResOutObj::TryOrder(bool showTick) {
    (void)showTick;
    if (!m_complete) return false;
    // A worker standing at the crates arrives inside the order.
    m_fetchUnderWay = true;
    if (!CGameObject::TryOrder(true)) {
        m_fetchUnderWay = false;
        return false;
    }
    m_complete = false;
    return true;
}

bool CFactoryResOutObj::OnWorkerArrive(CWorker* worker) {
    m_fetchUnderWay = false;
    return CGameObject::OnWorkerArrive(worker);
}

// The base profit is that of one unit, multiplied by the number packed.
SMoney CFactoryResOutObj::GetProfit(bool take) { return CGameObject::GetProfit(take) * m_count; }
