/*
 * Turns clicks into orders and follows each order until a worker arrives or it is cancelled. A
 * click passes the tutorial hooks, may switch the state, and goes through TryOrder, which checks
 * the purse, asks the level and shows a tick or a cross. The tick doubles as the sign of a
 * cancellable order, while m_busy blocks new ones. On arrival the cargo is exchanged, work starts
 * and the tick goes; at home in queue mode the worker may get the next task.
 */
#include "gameobjects/game_object.h"

#include "framework/act_call_func.h"
#include "framework/action_composite.h"
#include "framework/action_modifier.h"
#include "framework/draw_object.h"
#include "framework/sound_manager.h"
#include "framework/sound_table.h"
#include "gameobjects/home.h"
#include "gameobjects/level.h"
#include "gameobjects/task_queue.h"
#include "gameobjects/worker.h"

namespace {

// ShowSelector compares the same results as plain numbers, so these values must not be changed on
// their own.
enum EOrderResult { kAccepted = 0, kNoWorkers = 1, kWayBlocked = 2, kNoMoney = 3 };

constexpr int kRightButton = 2;

}  // namespace

void CGameObject::HandleMouseDown(int button, vec2 pos, SEventHandled* handled) {
    if (*handled || !m_clickReady) return;
    if (button == kRightButton) {
        CancelOrderAt(button, pos);
        return;
    }
    if (!HitTest(pos)) return;
    // Starts the half-second click pause that Update ends, even if the tutorial then turns the
    // click down. The second tutorial event is raised only when the first is refused.
    m_clickReady = false;
    IObjectHooks& hooks = ObjectHooks();
    if (!hooks.OnTutorialEvent(1, m_name, "") && !hooks.OnTutorialEvent(0, m_name, "")) return;
    *handled = true;
    // Comes before the order because a state switch resets the selection tint, which would wipe
    // out the accepted or refused colour set below.
    if (!(m_name == "Penguin jump_in_0" && m_state == 3)) Activate(kClick);
    if (TryOrder(true))
        SetSelectState(kSelectAccepted);
    else if (!m_busy)
        SetSelectState(kSelectRefused);
}

bool CGameObject::TryOrder(bool place) {
    IObjectHooks& hooks = ObjectHooks();
    const vec2 areaPos = vec2(GetSelectorPos().x, GetStatePicturePos().y) + GetPos();
    const vec2 areaSize = vec2(GetSelectorSize().x, GetSize().y);
    if (m_busy) {
        // One order tooltip at a time: a tip still on show keeps its text and its own timer.
        if (!GetOrderToolTip()) ShowOrderToolTip(hooks.ShowOrderToolTip("tooltip_busy", areaPos, areaSize, {}));
        return false;
    }

    CLevel* level = CLevel::GetCurrent();
    const SMoney cost = GetCost();
    const SMoney purse = *level->GetMoney();
    int result = kAccepted;
    if (!(purse >= cost)) {
        hooks.ShowLackingResources(cost - purse);
        result = kNoMoney;
        if (!GetOrderToolTip())
            ShowOrderToolTip(hooks.ShowLackToolTip(areaPos, areaSize, purse.GetShortfall(cost), cost));
    } else {
        result = level->PlaceOrder(this, &cost, place, true);
        if (result == kNoWorkers && !GetOrderToolTip())
            ShowOrderToolTip(hooks.ShowOrderToolTip("tooltip_no_workers", areaPos, areaSize, GetRequiredWorkers()));
        if (result == kWayBlocked && !GetOrderToolTip())
            ShowOrderToolTip(hooks.ShowOrderToolTip("tooltip_wrong_way", areaPos, areaSize, {}));
    }

    bool sounded = false;
    // An accepted query with place false leaves no tick. A refusal shows its cross either way,
    // unless a tick is already standing.
    if (!HasTick() && (place || result != kAccepted)) {
        auto* tick = new CDrawObjectTransform(result == kAccepted ? "data/Decoration/tick.png"
                                                                  : "data/Decoration/cross.png");
        m_tick = tick;
        m_tickId = tick->GetId();
        PlayClickSound(result == kAccepted);
        sounded = true;
        AddChild(tick, 0);
        tick->SetOnTop(true);
        tick->SetAnchor(vec2(0.5f, 0.5f));
        tick->Move(GetTickPoint());
        // An earlier cross may still be playing its sequence; it is ended before the handle is
        // reused.
        m_tickAction.Finish();
        if (result != kAccepted) {
            // The cross removes itself.
            m_tickAction = ActScaleTo(tick, 1.3f, 0.1f, 0) + ActScaleTo(tick, 1.0f, 0.1f, 0) + ActWait(1.0f) +
                           ActScaleTo(tick, 0, 0.2f, 0) + ActCallFunc(static_cast<IChildable*>(tick), &IChildable::Destroy);
            Run(m_tickAction);
            // The cross is forgotten at once although it stays for about 1.4 seconds, so HasTick
            // is true for accepted orders only and a cross cannot be cancelled.
            m_tick = nullptr;
            m_tickId = 0;
        } else {
            Run(ActScaleTo(tick, 1.3f, 0.1f, 0) + ActScaleTo(tick, 1.0f, 0.1f, 0));
        }
    }
    if (result == kAccepted && !sounded) PlayClickSound(true);
    return result == kAccepted;
}

void CGameObject::ShowOrderToolTip(IChildable* tip) {
    m_orderToolTip = tip;
    m_orderToolTipId = tip ? tip->GetId() : 0;
    if (tip) Run(ActWait(1.0f) + ActCallFunc(this, &CGameObject::EndOrderToolTip));
}

// HandleMouseMove leaves the hover alone while this tip is up, so tint and ring may be out of date
// and are brought in line with m_hovered here.
void CGameObject::EndOrderToolTip() {
    if (IChildable* tip = GetOrderToolTip()) ObjectHooks().HideToolTip(tip);
    m_orderToolTip = nullptr;
    m_orderToolTipId = 0;
    ResetHover();
}

void CGameObject::PlayClickSound(bool allowed) {
    if (CSoundPlayer* snd = CreateSound(allowed ? "MouseTick" : "ClickDisabledInvalid", 1, true, true))
        AddChild(snd, 0);
}

bool CGameObject::HasTick() const { return m_tick && IChildable::IsAlive(m_tickId); }

void CGameObject::CancelOrderAt(int button, vec2 pos) {
    CLevel* level = CLevel::GetCurrent();
    // m_cancelArmed is set by the Update after MarkOrderPlaced, so an order cannot be cancelled
    // before that Update has run.
    if (!m_cancelArmed || !level->CanCancel() || !HasTick()) return;
    // A position with both coordinates at -100 or below is a forced cancel that skips the button
    // and hit tests; (-100, 5) is not one.
    const bool forced = pos.x <= -100 && pos.y <= -100;
    if (!forced && !(button == kRightButton && HitTest(pos))) return;
    CWorkerTaskQueue* queue = CWorkerTaskQueue::Get();
    // A task still waiting in the queue is removed there; workers are called back only if that did
    // not happen.
    if (!(queue->IsQueueMode() && queue->RemoveTask(this)) && !level->CancelWorkersTo(this)) return;
    m_clickReady = false;
    m_busy = false;
    RemoveTick();
}

void CGameObject::CancelOrder() {
    CLevel* level = CLevel::GetCurrent();
    if (!m_cancelArmed || !level->CanCancel() || !HasTick()) return;
    CWorkerTaskQueue* queue = CWorkerTaskQueue::Get();
    if (queue->IsQueueMode()) {
        // A waiting order is paid: it goes with its refund.
        queue->RemoveTask(this);
    } else if (!level->CancelWorkersTo(this)) {
        return;
    }
    m_busy = false;
    RemoveTick();
}

// Clears the object's own marks without touching the queue or the workers.
void CGameObject::DropOrder() {
    m_busy = false;
    RemoveTick();
}

void CGameObject::MarkOrderPlaced() {
    m_cancelArmed = false;
    m_orderPlaced = true;
}

void CGameObject::OnWorkerReached(CWorker* worker) {
    CLevel* level = CLevel::GetCurrent();
    CHomeObj* home = level->GetHomeObj();
    const bool isHome = home && static_cast<CGameObject*>(home) == this;
    if (OnWorkerArrive(worker)) {
        // The label reads the cargo, so it must come before the cargo is emptied. The worker is
        // loaded again further down, with this object's profit.
        if (IsTakeItemAtHome()) ShowAmountLabel(this, worker->GetCargo(), false);
        worker->SetCargo(SMoney(), this);
        Activate(kPersInto);
        ShowProgressBar();
    } else {
        m_busy = false;
    }
    // The home's profit is the level's starting purse, not goods to carry.
    if (!isHome) worker->SetCargo(GetProfit(true), this);
    CWorkerTaskQueue* queue = CWorkerTaskQueue::Get();
    // A worker who is home and not leaving takes a matching task at once, at the price the queue
    // hands out with it.
    if (isHome && queue->IsQueueMode() && !home->IsLeavingWorker(worker)) {
        SMoney price;
        if (CGameObject* task = queue->TakeMatchingTask(worker, &price)) level->AssignTask(task, worker, &price);
    }
    RemoveTick();
}

bool CGameObject::OnWorkerArrive(CWorker* worker) {
    worker->Finish(false);
    return true;
}

void CGameObject::OnWorkerLeft(CWorker* worker) {
    if (OnWorkerLeave(worker)) Activate(kPersOut);
}

bool CGameObject::OnWorkerLeave(CWorker* worker) {
    (void)worker;
    return true;
}

// While hovered, just the tint is restored; the ring is left as it is.
void CGameObject::ResetHover() {
    if (m_hovered) {
        SetSelectState(kSelectHover);
    } else {
        SetSelectState(kSelectNone);
        HideSelector();
    }
}
