// The port's three phases (built, trading, finished) and its ship's voyage.

#include "gameobjects/port.h"

#include "framework/act_call_func.h"
#include "framework/action_composite.h"
#include "framework/action_modifier.h"
#include "framework/draw_object.h"
#include "gameobjects/factory.h"
#include "gameobjects/level.h"
#include "gameobjects/worker.h"

const vec2 g_shipOffsetA(-532, 311);
const vec2 g_shipOffsetB(27, -12);
// The exact opposite of the first offset. It serves as a direction and a distance for leaving, not
// as a place to sail to.
const vec2 g_shipOffsetC(532, -311);

namespace {

constexpr float kShipSpeed = 50.0f;
constexpr float kRockHalf = 3.0f;    // half the rocking height
constexpr float kRefusalTime = 2.0f;

vec2 Unit(vec2 v) { return v.normalize(); }

// One rocking step: the picture drifts by the offset, easing between speeds.
CAction Rock(CDrawObjectTransform* picture, float dy, float k1, float k2) {
    return ActAcceler(ActMoveBy(picture, vec2(0, dy), 0.5f, 0, 0), k1, k2, 0.9f);
}

}  // namespace

// --- the ship -------------------------------------------------------------------------

CShip::CShip(CPort* port) : m_port(port) {
    m_picture = new CDrawObjectTransform("data/Buildings/Ship_sail_on.png");
    AddChild(m_picture, 0);
    Move(g_shipOffsetA);
}

CShip::~CShip() = default;

void CShip::SailIn() {
    // The four steps add up to zero (3, -3, -3, 3), so the endless repeat does not drift. They
    // move the picture inside the ship while the voyage moves the ship, and the two do not disturb
    // each other.
    Run((Rock(m_picture, kRockHalf, 1.0f, 0.1f) + Rock(m_picture, -kRockHalf, 0.1f, 1.0f) +
         Rock(m_picture, -kRockHalf, 1.0f, 0.1f) + Rock(m_picture, kRockHalf, 0.1f, 1.0f))
            .RepeatForever());
    const vec2 d = Unit(g_shipOffsetB - g_shipOffsetA);
    // A point 20 units behind the start on the line to the dock, about (-549, 321). The ship goes
    // there first and begins its slowing approach from it.
    const vec2 back = g_shipOffsetA - d * 20.0f;
    CAction approach = ActAcceler(ActMove(this, back, g_shipOffsetB, 0, kShipSpeed, 0), 1.0f, 0.0f, 0);
    // The ship docks when its speed has come down to nothing. Stepping the
    // slowing down leaves a pixel or so to go that it would only crawl
    // through, so the docking puts it there.
    const float arrival = Length(back - GetPos()) / kShipSpeed + approach.GetImpl()->GetDuration();
    // Kept in a member so that Dock can finish it; the timer below runs as an action of its own.
    m_approach = ActMoveTo(this, back, 0, kShipSpeed, 0) + approach;
    Run(m_approach);
    Run(ActWait(arrival) + ActCallFunc(this, &CShip::Dock));
}

void CShip::Dock() {
    // Finished before the port is told, so the port finds the ship already in its place.
    m_approach.Finish();
    m_port->OnShipDocked();
}

void CShip::SailAway() {
    // The first 50 units, to about (70, -37), are for gathering speed; the rest is covered at full
    // speed.
    const vec2 q = g_shipOffsetB + Unit(g_shipOffsetC) * 50.0f;
    // The ship's own actions, so that they end with it.
    Run(ActAcceler(ActMove(this, g_shipOffsetB, q, 0, kShipSpeed, 0), 0.0f, 1.0f, 0) +
        ActMoveBy(this, g_shipOffsetC * 2.0f, 0, kShipSpeed, 0));
}

// --- the port ------------------------------------------------------------------------

CPort::CPort(CLayer* parent) : CGameObject(parent, true) {
    m_ship = new CShip(this);
    m_shipId = m_ship->GetId();
    AddChild(m_ship, 0);
    m_ship->SetOnTop(true);
}

CPort::~CPort() = default;

// The ship is looked up by id, because the pointer stays set after the ship is gone. Callers must
// expect null.
CShip* CPort::GetShip() const { return IChildable::IsAlive(m_shipId) ? m_ship : nullptr; }

void CPort::LoadFromXml(pugi::xml_node node, const char* folder) {
    CGameObject::LoadFromXml(node, folder);
    m_phase = 1;
    // Kept aside until phase 2 begins, when OnWorkFinished puts it back. The base must have loaded
    // first.
    m_keptProfit = m_profit;
    // The builder carries nothing home.
    m_profit = SMoney();
}

void CPort::SetBuildCost(const SMoney& build) {
    m_built = false;
    // On entry m_cost must still be the trading cost, so this belongs after loading and is meant
    // to run once: a second call would store the building cost as that of phase 2.
    m_phaseCost[2] = m_cost;
    m_phaseCost[1] = build;
    m_cost = m_phaseCost[1];
}

std::vector<int> CPort::GetRequiredWorkers() {
    if (m_phase == 2 && m_shipSailing) return {1};
    return CGameObject::GetRequiredWorkers();
}

void CPort::Refuse(const char* textId) {
    const vec2 areaPos = vec2(GetSelectorPos().x, GetStatePicturePos().y) + GetPos();
    const vec2 areaSize = vec2(GetSelectorSize().x, GetSize().y);
    // A tooltip still on show is left alone, so repeated refusals neither stack tooltips nor start
    // more timers. The refused look below is set each time.
    if (!GetOrderToolTip()) {
        if (IChildable* tip = ObjectHooks().ShowOrderToolTip(textId, areaPos, areaSize, {})) {
            m_orderToolTip = tip;
            m_orderToolTipId = tip->GetId();
            Run(ActWait(kRefusalTime) + ActCallFunc(this, &CPort::EndOrderToolTip));
        }
    }
    SetSelectState(kSelectRefused);
}

bool CPort::TryOrder(bool place) {
    if (m_phase == 2 && m_shipSailing) {
        Refuse("tooltip_port_wait");
        return false;
    }
    // Building, and trading with the ship at the dock, follow the normal order rules; a finished
    // port always refuses.
    if (m_phase < 3) return CGameObject::TryOrder(place);
    Refuse("tooltip_port_finish");
    return false;
}

bool CPort::OnWorkerArrive(CWorker* worker) {
    BuildIconLayer();
    m_worker = worker;
    EndMirage();
    if (worker) {
        // The builder stays in view at work, while the trader of phase 2 disappears inside until
        // OnWorkFinished shows it again.
        if (m_phase == 1)
            worker->PlayAnim("build", -1.0f);
        else
            worker->SetVisible(false);
    }
    return true;
}

void CPort::OnWorkFinished(bool byWorker) {
    if (!byWorker) return;
    CGameObject::OnBonusEnd(nullptr);
    CGameObject::OnWorkFinished(byWorker);
    if (CWorker* worker = m_worker) {
        // Forgotten before Finish runs, so nothing called from there finds the port still holding
        // the worker.
        m_worker = nullptr;
        worker->SetVisible(true);
        worker->SetActive(true);
        worker->Finish(false);
    }
    ++m_phase;
    if (m_phase >= 3) {
        // The finished port stays shown over the states.
        ShowStateOnTop("normal");
        // EndMirage does nothing from phase 3 on, so this layer is not taken down by later calls.
        m_mirage = m_stateLayer;
        m_mirage->StopAllActions();
        m_mirage->SetOpacity(1.0f);
        if (CShip* ship = GetShip()) ship->SailAway();
        return;
    }
    m_built = true;
    // Read only after the finished phase has returned: SetBuildCost fills entries 1 and 2 and no
    // others.
    m_cost = m_phaseCost[m_phase];
    if (m_phase == 2) {
        // Restored after the builder has been sent off, so only the trading worker can bring the
        // profit home.
        m_profit = m_keptProfit;
        if (CShip* ship = GetShip()) ship->SailIn();
    }
}

void CPort::EndMirage() {
    if (m_phase >= 3) return;
    ::EndMirage(this, m_mirage);
    m_mirage = nullptr;
}

void CPort::HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) {
    // The base may set the flag, so its earlier value is needed to tell a move taken by this port
    // from one taken before it.
    const bool takenBefore = *handled;
    CGameObject::HandleMouseMove(buttons, pos, handled);
    if (m_phase >= 2) return;
    // The preview shows only over an unbuilt, idle port that took this very move; any other case
    // removes it.
    if (m_built || m_working || takenBefore || !*handled) {
        EndMirage();
        return;
    }
    if (!m_mirage) m_mirage = StartMirage(this);
}

void CPort::ShowToolTip(IChildable* tip) {
    (void)tip;
    IObjectHooks& hooks = ObjectHooks();
    const std::string title = hooks.GetToolTipName(m_name);
    if (title.empty()) return;
    // The finished port needs nothing: it shows no cost row.
    const SMoney cost = m_phase < 3 ? m_phaseCost[m_phase] : SMoney();
    const std::vector<int> workers{0};
    const SMoney owned = *CLevel::GetCurrent()->GetMoney();
    SObjectToolTipInfo content;
    content.m_name = title;
    content.m_state = m_phase == 1 ? "tooltip_not_builded" : "";
    content.m_anchor = vec2(GetSelectorPos().x, GetStatePicturePos().y) + ITransformable::GetPos();
    content.m_extent = vec2(GetSelectorSize().x, GetSize().y);
    if (m_phase < 3) {
        content.m_needTitle = m_phase == 1 ? "tooltip_build_res" : "tooltip_need";
        content.m_need = &cost;
        content.m_workers = &workers;
        // No shortage is announced while work is under way.
        if (!m_working) content.m_missingTitle = "tooltip_not_enough_res";
        content.m_owned = &owned;
    }
    CGameObject::ShowToolTip(hooks.ShowObjectToolTip(content));
}

void CPort::CreateIcon(CLayer* parent) {
    // Only the building phase has an icon.
    if (!parent || m_phase >= 2) return;
    auto* hammer = new CDrawObjectChild("data/ResIcons/onBuilds/hammer.png");
    hammer->SetAnchor(vec2(0.5f, 0.5f));
    parent->AddChild(hammer, 0);
}

void CPort::OnBonusStart(const SLevelBonus* bonus) {
    if (m_phase == 1) CGameObject::OnBonusStart(bonus);
}
