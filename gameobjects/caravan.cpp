/*
 * Plays out a story between a caravan, its bridge and a stretch of path, which reach each other
 * through static pointers. Finished work on the bridge starts WalkRight; OnArrived breaks the
 * bridge, frees the path and opens the caravan to orders. A trade with a profit hands it over and
 * switches to the second cost; a trade without one starts WalkLeft, after which OnWalkedAway
 * closes the caravan for good. Rebuilding the bridge marks the destination done.
 */
#include "gameobjects/caravan.h"

#include "engine/core/message_box.h"
#include "framework/act_call_func.h"
#include "framework/action_composite.h"
#include "framework/action_modifier.h"
#include "framework/draw_object.h"
#include "gameobjects/object_hooks.h"
#include "gameobjects/worker.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Not owned: each constructor puts its object here and each destructor takes it out.
CCaravan* s_caravan = nullptr;
CCaravanBridge* s_bridge = nullptr;
CCaravanObstacle* s_obstacle = nullptr;

// Pixels per second when the level gives none that can be walked.
constexpr float kDefaultWalkSpeed = 40.0f;

// The Build amounts: the base hands them over only to an object that
// starts "notBuilded", which a caravan and its bridge need not do.
SMoney BuildAmounts(pugi::xml_node node) {
    SMoney amount;
    for (pugi::xml_attribute a : node.child("Build").attributes()) amount[a.name()] = a.as_int();
    return amount;
}

template <class T>
void Forget(T*& slot, T* self) {
    // An older object destroyed after a newer one was made must not wipe the newer one's entry.
    if (slot == self) slot = nullptr;
}

}  // namespace

// --- caravan ----------------------------------------------------------------

CCaravan::CCaravan(CLayer* parent) : CGameObject(parent, true) { s_caravan = this; }

CCaravan::~CCaravan() {
    // The walk ends in a call on this object, so it must not outlive it.
    m_walk.Stop();
    Forget(s_caravan, this);
}

CCaravan* CCaravan::Get() { return s_caravan; }

void CCaravan::HandleMouseDown(int button, vec2 pos, SEventHandled* handled) {
    if (!m_walking) CGameObject::HandleMouseDown(button, pos, handled);
}

void CCaravan::HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) {
    if (!m_walking) CGameObject::HandleMouseMove(buttons, pos, handled);
}

void CCaravan::LoadFromXml(pugi::xml_node node, const char* folder) {
    CGameObject::LoadFromXml(node, folder);
    m_secondCost = BuildAmounts(node);
    // The level file gives the trading place, and resPoint the offset to the waiting place: (500,
    // 300) with "-200,0" waits at (300, 300).
    m_tradePoint = ITransformable::GetPos();
    vec2 offset;
    std::sscanf(node.attribute("resPoint").as_string(), "%f,%f", &offset.x, &offset.y);
    m_waitPoint = m_tradePoint + offset;
    Move(m_waitPoint);
    m_walkSpeed = float(std::atof(node.attribute("animalSpeed").as_string()));
    if (!(m_walkSpeed > 0)) {
        // A walk at no speed would never arrive and stall the story.
        sysMessageBox(("The caravan " + m_name + " needs an animalSpeed above 0").c_str(), "Error", 0);
        m_walkSpeed = kDefaultWalkSpeed;
    }
    // Orders wait until it stands at the trading place.
    m_busy = true;
}

SMoney CCaravan::GetProfit(bool take) {
    (void)take;
    // Callers that ask the caravan see no profit; OnWorkFinished reads the real one through
    // CGameObject.
    return SMoney();
}

void CCaravan::WalkRight() {
    m_walking = true;
    GoToState("walking_R");
    m_walk.Stop();
    m_walk = ActMoveTo(this, m_tradePoint, 0, m_walkSpeed, 0) + ActCallFunc(this, &CCaravan::OnArrived);
    Run(m_walk);
    // The stretch blocks the path until OnArrived frees it.
    if (CCaravanObstacle* way = CCaravanObstacle::Get()) way->SetOccupied(true);
}

void CCaravan::OnArrived() {
    m_walking = false;
    if (CCaravanBridge* bridge = CCaravanBridge::Get()) bridge->Break();
    GoToState("normal_L");
    m_busy = false;
    if (CCaravanObstacle* way = CCaravanObstacle::Get()) way->SetOccupied(false);
}

void CCaravan::WalkLeft() {
    m_walking = true;
    GoToState("walking_L");
    m_walk.Stop();
    // The far end mirrors the trading place about the waiting place: trading at x 500 and waiting
    // at 300, it walks off to 100.
    m_walk = ActMoveTo(this, m_waitPoint * 2.0f - m_tradePoint, 0, m_walkSpeed, 0) +
             ActCallFunc(this, &CCaravan::OnWalkedAway);
    Run(m_walk);
}

void CCaravan::OnWalkedAway() {
    // Gone from the story: it no longer stands in anyone's way, and it is
    // not ordered again.
    m_walking = false;
    m_busy = true;
    SetHoverEnabled(false);
    SetMouseEnable(false);
}

bool CCaravan::OnWorkerArrive(CWorker* worker) {
    m_worker = worker;
    // The id is kept beside the pointer because the worker may be gone by the time the work ends.
    m_workerId = worker ? worker->GetId() : 0;
    if (worker) worker->SetVisible(false);
    // From the second visit on, mouse input is shut out and the path blocked at once, before
    // WalkLeft starts.
    if (m_visited) m_walking = true;
    m_visited = true;
    return true;
}

void CCaravan::OnWorkFinished(bool byWorker) {
    if (!byWorker) return;
    CGameObject::OnWorkFinished(true);
    // Read before m_profit is emptied below, since the worker carries it away.
    const SMoney profit = CGameObject::GetProfit(false);
    CWorker* worker = m_worker && IChildable::IsAlive(m_workerId) ? m_worker : nullptr;
    m_worker = nullptr;
    m_workerId = 0;
    if (worker) {
        worker->SetVisible(true);
        worker->SetCargo(profit, this);
        worker->Finish(false);
    }
    if (profit.IsEmpty()) {
        // After the work state has handed over to its next state, which
        // would otherwise replace the walking picture.
        Run(ActCallFunc(this, &CCaravan::WalkLeft));
    } else {
        // The next order pays the second cost and brings nothing.
        m_profit = SMoney();
        m_cost = m_secondCost;
    }
}

void CCaravan::CreateIcon(CLayer* parent) {
    if (!parent) return;
    auto* icon = new CDrawObjectChild("data/ResIcons/onBuilds/dialog.png");
    icon->SetAnchor(vec2(0.5f, 0.5f));
    parent->AddChild(icon, 0);
    parent->SetOpacity(0);
}

void CCaravan::ShowToolTip(IChildable* tip) {
    (void)tip;
    ShowCostToolTip(this, "tooltip_need", GetRequiredWorkers());
}

// --- caravan bridge ---------------------------------------------------------

CCaravanBridge::CCaravanBridge(CLayer* parent) : CBridge(parent) { s_bridge = this; }

CCaravanBridge::~CCaravanBridge() { Forget(s_bridge, this); }

void CCaravanBridge::LoadFromXml(pugi::xml_node node, const char* folder) {
    CBridge::LoadFromXml(node, folder);
    m_rebuildCost = BuildAmounts(node);
}

CCaravanBridge* CCaravanBridge::Get() { return s_bridge; }

void CCaravanBridge::OnWorkFinished(bool byWorker) {
    CObstacle::OnWorkFinished(byWorker);
    if (!byWorker) return;
    // The first build sends the caravan over and sets the price for the rebuild; the next one,
    // after Break, completes destination 0.
    if (!m_crossed) {
        m_crossed = true;
        if (CCaravan* caravan = CCaravan::Get()) caravan->WalkRight();
        m_cost = m_rebuildCost;
    } else {
        ObjectHooks().SetDestinationDone(0, true);
    }
}

void CCaravanBridge::Break() {
    m_blocking = true;
    GoToState("break_wood");
    // Takes back the mark, so the destination does not count as done until the rebuild sets it
    // again.
    ObjectHooks().SetDestinationDone(0, false);
}

void CCaravanBridge::SetState(int index) {
    // While the bridge blocks the path, CBridge's own state change is skipped for the plain one,
    // after the pictures are taken back.
    if (BlocksPath()) {
        TakeBackPictures();
        CGameObject::SetState(index);
    } else {
        CBridge::SetState(index);
    }
}

// --- the caravan's stretch of path ------------------------------------------

CCaravanObstacle::CCaravanObstacle(CLayer* parent) : CGameObject(parent, false) { s_obstacle = this; }

CCaravanObstacle::~CCaravanObstacle() { Forget(s_obstacle, this); }

CCaravanObstacle* CCaravanObstacle::Get() { return s_obstacle; }
