#include "gameobjects/level.h"

#include "gameobjects/game_object.h"
#include "gameobjects/home.h"
#include "gameobjects/path_graph.h"
#include "gameobjects/task_queue.h"
#include "gameobjects/worker.h"

#include <algorithm>

int CLevel::PlaceOrder(CGameObject* target, const SMoney* price, bool commit, bool showBlockedWay) {
    const SMoney paid = price ? *price : SMoney();
    CPath route;
    CWorker* worker = nullptr;
    const int r = FindRoute(&route, target, &worker, price, showBlockedWay);
    CWorkerTaskQueue* queue = CWorkerTaskQueue::Get();

    if (queue->IsQueueMode() && r == kNoWorker) {
        // Every suitable worker is busy: the order waits, paid, for one of them.
        const std::vector<int> kinds = target->GetRequiredWorkers();
        CHomeObj* home = GetHomeObj();
        const bool anyone = std::any_of(m_workers.begin(), m_workers.end(), [&](CWorker* w) {
            return std::find(kinds.begin(), kinds.end(), w->GetKind()) != kinds.end() &&
                   !(home && home->IsLeavingWorker(w));
        });
        if (!anyone) return kNoWorker;
        if (commit) {
            if (!queue->AddTask(target, paid)) return kNoWorker;
            target->MarkOrderPlaced();
            // A waiting order is as busy as one under way: no second payment.
            target->SetBusy(true);
        }
        return kRouteFound;
    }
    if (r != kRouteFound) return r;

    const bool already = queue->IsQueueMode() && queue->Contains(target);
    if (commit && !already && worker) {
        // A route of length 0 (the worker stands at the target) arrives at once.
        worker->Go(target, route, paid);
        target->SetBusy(true);
        target->MarkOrderPlaced();
        SpendMoney(paid);
    }
    return kRouteFound;
}

int CLevel::AssignTask(CGameObject* target, CWorker* worker, const SMoney* price) {
    const SMoney paid = price ? *price : SMoney();
    CPath route;
    CWorker* chosen = worker;
    const int r = FindRoute(&route, target, &chosen, price, false);
    if (r != kRouteFound) {
        // No way to the object: the waiting order ends and its price comes back.
        target->DropOrder();
        ReturnMoney(paid);
        return r;
    }
    worker->Go(target, route, paid);
    target->SetBusy(true);
    return r;
}
