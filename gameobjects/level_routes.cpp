// Choosing the worker for an order and showing the player a blocked way.

#include "gameobjects/level.h"

#include "engine/core/message_box.h"
#include "framework/act_call_func.h"
#include "framework/action_composite.h"
#include "framework/action_modifier.h"
#include "framework/draw_object.h"
#include "gameobjects/game_object.h"
#include "gameobjects/home.h"
#include "gameobjects/root_layer.h"
#include "gameobjects/worker.h"

#include <algorithm>
#include <cstdio>

namespace {

// Starting length for the search for the shortest route. The comparison is a strict less-than, so
// a route this long or longer is not chosen.
constexpr float kNoBest = 1000000.0f;
constexpr float kDotSpacing = 18.0f;
constexpr float kDotDelay = 0.008f;
constexpr int kMaxDots = 2000;

}  // namespace

// Settles first whether the way from home is blocked, then looks for the shortest route. *worker
// is both input and output: null asks for a choice among the suitable workers, while a worker
// passed in is the only one tried and skips the checks of kind, freedom and place.
int CLevel::FindRoute(CPath* route, CGameObject* target, CWorker** worker, const SMoney* price, bool showBlockedWay) {
    if (!target) return kNoWorker;
    const std::vector<int> kinds = target->GetRequiredWorkers();
    if (kinds.empty() && m_reportedNoWorkers.insert(target->GetId()).second) {
        // Once per object: the order forecast asks every frame.
        char text[256];
        std::snprintf(text, sizeof text, "Workers for Build %s is not set!", target->GetName().c_str());
        sysMessageBox(text, "Error", 0);
    }
    if (!m_home) return kNoWorker;

    CGraf* graf = CGraf::Get(this);
    const vec2 homePoint = graf->GetObjectPoint(m_home);
    CPath homeRoute;
    CGameObject* blocker = nullptr;
    int result = kNoWorker;
    // A blocked way ends the search before a worker is considered, so it is reported even when all
    // of them are busy. A failed search without a blocker leaves kNoWorker and still lets the
    // workers try from where they stand.
    if (!graf->FindPath(homePoint, target, &homeRoute, &blocker) && blocker && target != m_home) result = kWayBlocked;

    if (result != kWayBlocked) {
        CWorker* given = worker ? *worker : nullptr;
        CWorker* chosen = nullptr;
        CHomeObj* home = GetHomeObj();
        float best = kNoBest;
        for (CWorker* w : m_workers) {
            if (given && w != given) continue;
            if (!given) {
                const bool suitable = std::find(kinds.begin(), kinds.end(), w->GetKind()) != kinds.end() &&
                                      !(home && home->IsLeavingWorker(w));
                if (!suitable || !w->IsFree()) continue;
                // Goods to pay with are fetched from home.
                if (price && !price->IsEmpty() && !(w->GetRoutePoint() == homePoint)) continue;
            }
            CPath r;
            CGameObject* b = nullptr;
            // A search that found nothing has no length to compare; only the
            // way home may pass a blocking object.
            const bool found = graf->FindPath(w->GetRoutePoint(), target, &r, &b);
            if (!found && !(b && target == m_home)) continue;
            // Lengths 120, 80 and 80 choose the second worker, as a tie keeps the earlier one.
            // *route is written only on an improvement, so it stays as it was when nobody gets
            // through.
            if (r.GetLength() < best) {
                best = r.GetLength();
                if (route) *route = r;
                result = kRouteFound;
                chosen = w;
            }
        }
        if (!given && worker) *worker = chosen;
    }
    if (result == kWayBlocked && showBlockedWay) ShowBlockedWay(target, blocker);
    return result;
}

// Lays dots from home along the way to the target, white before the blocker and red from it on,
// and returns how many were made.
int CLevel::ShowBlockedWay(CGameObject* target, CGameObject* blocker) {
    CLayer* ground = Layers().ground;
    if (!ground || !m_home || !blocker) return 0;
    CGraf* graf = CGraf::Get(this);
    const vec2 homePoint = graf->GetObjectPoint(m_home);
    CPath way;
    CPath toBlocker;
    graf->FindPath(homePoint, target, &way, nullptr);
    graf->FindPath(homePoint, blocker, &toBlocker, nullptr);
    const float reach = toBlocker.GetLength();
    const int blockerId = blocker->GetId();

    way.SetSpeed(kDotSpacing);
    float delay = 0;
    int dots = 0;
    while (!way.IsAtEnd() && dots < kMaxDots) {
        const float before = way.GetProgress();
        const vec2 pos = way.Advance(1.0f);
        const float travelled = way.GetProgress();
        // True for a single dot. With reach 50 and steps ending at 18, 36 and 54 it is the third;
        // with reach exactly 36 it is again the third, since the second step does not go beyond
        // 36.
        const bool crosses = reach >= before && travelled > reach;
        auto* dot = new CDrawObjectTransform(kBlockedDotFile);
        if (reach > travelled) dot->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        else dot->SetColor(1.0f, 0.0f, 0.0f, 1.0f);
        dot->SetAnchor(vec2(0.5f, 0.5f));
        dot->SetOpacity(0);
        ground->AddChild(dot, 0);
        dot->Move(pos);
        // Dots start 0.008 s apart, so they spread out from home: the one at index 100 waits 0.8
        // s.
        CAction show = ActWait(delay);
        if (crosses && IChildable::IsAlive(blockerId))
            show = show + ActCallFunc(blocker, &CGameObject::SetSelectState, kSelectRefused);
        // Each dot fades in, stays for half a second, shrinks while fading out, and is then
        // destroyed by the last action.
        ground->Run(show + ActOpacityTo(dot, 1.0f, 0.2f, 0, 0) + ActWait(0.5f) +
                    (ActScaleTo(dot, 0.0f, 0.5f, 0) | ActOpacityTo(dot, 0.0f, 0.5f, 0, 0)) +
                    ActCallFunc(static_cast<IChildable*>(dot), &IChildable::Destroy));
        delay += kDotDelay;
        ++dots;
    }
    return dots;
}
