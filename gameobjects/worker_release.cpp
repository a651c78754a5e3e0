/*
 * Queues an action on the object that checks the worker again before calling Finish(false) on it.
 */
#include "gameobjects/worker_release.h"

#include "framework/act_call_func.h"
#include "gameobjects/game_object.h"
#include "gameobjects/worker.h"

namespace {

void FinishIfStillThere(CWorker* worker, int workerId, CGameObject* at) {
    // Comes before any use of worker, whose pointer may dangle by the time the action runs.
    if (!IChildable::IsAlive(workerId)) return;
    if (worker->GetTarget() != at || worker->IsWalking() || worker->IsArrived()) return;
    worker->Finish(false);
}

}  // namespace

void ReleaseAfterArrival(CGameObject* at, CWorker* worker) {
    if (!at || !worker) return;
    at->Run(ActCallFunc(&FinishIfStillThere, worker, worker->GetId(), at));
}
