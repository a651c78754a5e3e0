#pragma once
// Orders waiting for a worker. A waiting order is already paid; a worker
// coming free takes the first one it can do. An order whose worker must
// fetch goods at home first is bound to that worker until it gets there.
// An object has at most one task in the queue.

#include "framework/money.h"

#include <list>

class CGameObject;
class CWorker;

struct SWorkerTask {
    CWorker* m_worker = nullptr;    // null while waiting for one
    CGameObject* m_target = nullptr;
    SMoney m_price;                 // what the order paid
};

class CWorkerTaskQueue {
public:
    static CWorkerTaskQueue* Get();

    void SetQueueMode(bool on) { m_queueMode = on; }
    bool IsQueueMode() const { return m_queueMode; }

    // Pays price on the current level and queues the target; false (nothing
    // paid) when the target already has a task.
    bool AddTask(CGameObject* target, const SMoney& price);
    bool Contains(CGameObject* target) const;
    // The first task (home tasks first) the worker's kind can do, removed;
    // its price goes to *price. Null when none fits.
    CGameObject* TakeMatchingTask(CWorker* worker, SMoney* price);
    // The worker leaves from: the first waiting task when the worker can go
    // straight there (nothing carried, nothing paid), with its price in
    // *price. Otherwise the task waits for the worker at home, and null.
    CGameObject* OnWorkerGoHome(CWorker* worker, CGameObject* from, SMoney* price = nullptr);
    // Hands the target's task price back and drops the task.
    bool RemoveTask(CGameObject* target);
    // Drops every task without refunds (level load and clean-up).
    void Clear();

    const std::list<SWorkerTask>& GetWaiting() const { return m_waiting; }
    const std::list<SWorkerTask>& GetHomeTasks() const { return m_homeTasks; }

private:
    CWorkerTaskQueue() = default;

    std::list<SWorkerTask> m_homeTasks;
    std::list<SWorkerTask> m_waiting;
    bool m_queueMode = false;
};
