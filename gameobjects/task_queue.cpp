/*
 * Keeps paid orders in two lists and matches them with workers. AddTask takes the money and
 * appends to the waiting list. A worker going home either gets the front order at once or has it
 * moved to the home list, from which TakeMatchingTask serves first. An order sits in one list at a
 * time; RemoveTask refunds it, while Clear does not.
 */
#include "gameobjects/task_queue.h"

#include "engine/core/debug_output.h"
#include "gameobjects/game_object.h"
#include "gameobjects/level.h"
#include "gameobjects/worker.h"

#include <algorithm>

namespace {

// The target is asked at matching time, so an object whose needed worker changed while queued is
// judged by its present state.
bool CanDo(CWorker* worker, CGameObject* target) {
    const std::vector<int> kinds = target->GetRequiredWorkers();
    return std::find(kinds.begin(), kinds.end(), worker->GetKind()) != kinds.end();
}

bool Holds(const std::list<SWorkerTask>& tasks, const CGameObject* target) {
    for (const SWorkerTask& t : tasks)
        if (t.m_target == target) return true;
    return false;
}

}  // namespace

CWorkerTaskQueue* CWorkerTaskQueue::Get() {
    static CWorkerTaskQueue* queue = new CWorkerTaskQueue();
    return queue;
}

bool CWorkerTaskQueue::Contains(CGameObject* target) const {
    return Holds(m_waiting, target) || Holds(m_homeTasks, target);
}

bool CWorkerTaskQueue::AddTask(CGameObject* target, const SMoney& price) {
    // Must come before the payment, or a second order for the same target would be charged too.
    if (!target || Contains(target)) return false;
    CLevel::GetCurrent()->SpendMoney(price);
    m_waiting.push_back(SWorkerTask{nullptr, target, price});
    return true;
}

CGameObject* CWorkerTaskQueue::TakeMatchingTask(CWorker* worker, SMoney* price) {
    for (std::list<SWorkerTask>* tasks : {&m_homeTasks, &m_waiting})
        for (auto it = tasks->begin(); it != tasks->end(); ++it)
            if (CanDo(worker, it->m_target)) {
                // Target and price are copied out first, because the erase destroys the task.
                CGameObject* target = it->m_target;
                if (price) *price = it->m_price;
                tasks->erase(it);
                return target;
            }
    if (!m_waiting.empty() || !m_homeTasks.empty()) logDebug("no queued task fits the worker");
    return nullptr;
}

CGameObject* CWorkerTaskQueue::OnWorkerGoHome(CWorker* worker, CGameObject* from, SMoney* price) {
    logDebug("OnWorkerGoHome");
    // Only the first waiting order is looked at: orders are served in turn.
    if (m_waiting.empty() || !CanDo(worker, m_waiting.front().m_target)) return nullptr;
    SWorkerTask& task = m_waiting.front();
    // Coming from no object counts as carrying nothing.
    const SMoney carried = from ? from->GetProfit(false) : SMoney();
    logDebug("money.isEmpty = %d, newTask->money.IsEmpty = %d", int(carried.IsEmpty()), int(task.m_price.IsEmpty()));
    if (carried.IsEmpty() && task.m_price.IsEmpty()) {
        logDebug("direct");
        // The task is a reference to the front element, so it is read before the pop.
        CGameObject* target = task.m_target;
        if (price) *price = task.m_price;
        m_waiting.pop_front();
        return target;
    }
    // Goods in hand go home first, and a paid order's goods are fetched there.
    logDebug("home");
    task.m_worker = worker;
    // Splicing relinks the list node without copying it, and adding at the end keeps the home
    // tasks in order.
    m_homeTasks.splice(m_homeTasks.end(), m_waiting, m_waiting.begin());
    return nullptr;
}

bool CWorkerTaskQueue::RemoveTask(CGameObject* target) {
    for (std::list<SWorkerTask>* tasks : {&m_waiting, &m_homeTasks})
        for (auto it = tasks->begin(); it != tasks->end(); ++it)
            if (it->m_target == target) {
                // The price must outlive the erased task; the target is already out of the queue
                // when the refund is made.
                const SMoney price = it->m_price;
                tasks->erase(it);
                CLevel::GetCurrent()->ReturnMoney(price);
                return true;
            }
    return false;
}

void CWorkerTaskQueue::Clear() {
    m_waiting.clear();
    m_homeTasks.clear();
}
