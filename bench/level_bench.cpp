// The level: loading each demo level (the first load of a level is cold:
// its pictures and animations are read from disk; later loads find them in
// the sprite cache), a route search on a 256-point graph, and one update of
// a level with 200 walking workers.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/folders.h"
#include "engine/graphics/renderer.h"
#include "gameobjects/game_object.h"
#include "gameobjects/level.h"
#include "gameobjects/path_graph.h"
#include "gameobjects/root_layer.h"
#include "gameobjects/worker.h"
#include "platform/window/message_box.h"
#include "platform/window/window.h"
#include "bench/game_screen.h"

namespace {

struct Scene {
    std::unique_ptr<plat::Window> window;
    CRootLayer* root = nullptr;

    bool Open() {
        if (!OpenGameScreen(&window)) return false;
        root = CRootLayer::Get();
        root->SelectLevelLayers(0);
        std::srand(7);
        return true;
    }
    ~Scene() {
        for (CLevel* level : {CLevel::GetGameLevel(), CLevel::GetMenuLevel()}) level->Clear();
        CLevel::FreeInstances();
        CRootLayer::Free();
        grDone(false);
    }
};

void BM_LoadLevel(benchmark::State& state, const char* name) {
    Scene scene;
    if (!scene.Open()) {
        state.SkipWithError("no renderer");
        return;
    }
    CLevel* level = CLevel::GetGameLevel();
    bool first = true;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        level->Load(name, false);
        const auto end = std::chrono::steady_clock::now();
        if (first) state.counters["cold_ms"] = std::chrono::duration<double, std::milli>(end - start).count();
        first = false;
        state.PauseTiming();
        if (!level->IsLoaded()) state.SkipWithError("the level did not load");
        level->Clear();
        scene.root->UpdateTree(0);
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_LoadLevel, level1, "level1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadLevel, level2, "level2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadLevel, level3, "level3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadLevel, level4, "level4")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadLevel, level5, "level5")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadLevel, level6, "level6")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadLevel, level99, "level99")->Unit(benchmark::kMillisecond);

class Target : public CGameObject {
public:
    Target() : CGameObject(nullptr, false) {}
};

// A 16 x 16 grid, every point joined to its right and lower neighbour, from
// one corner to the other.
void BM_RouteSearch256(benchmark::State& state) {
    CGraf graf;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) graf.AddPoint(vec2(float(x) * 40, float(y) * 30));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            if (x + 1 < 16) graf.AddConnection(y * 16 + x, y * 16 + x + 1);
            if (y + 1 < 16) graf.AddConnection(y * 16 + x, (y + 1) * 16 + x);
        }
    Target target;
    graf.ConnectObject(&target, 255);
    CPath out;
    for (auto _ : state) {
        const bool found = graf.FindPath(vec2(0, 0), &target, &out, nullptr);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_RouteSearch256)->Unit(benchmark::kMicrosecond);

// One frame of level1 with 200 workers walking between the home and the
// mill; a worker that arrives is sent off again outside the measured time.
void BM_Update200Walkers(benchmark::State& state) {
    Scene scene;
    if (!scene.Open()) {
        state.SkipWithError("no renderer");
        return;
    }
    plat::SetMessageBoxSink([](const plat::MessageBoxRequest&) { return plat::MessageBoxResult::kOk; });
    CLevel* level = CLevel::GetGameLevel();
    if (!level->Load("level1", false) || !level->IsLoaded()) {
        state.SkipWithError("level1 did not load");
        return;
    }
    while (level->GetWorkers().size() < 200) level->AddWorker(CWorker::kMan, false);
    CGameObject* mill = level->FindObject("Mill");
    CGraf* graf = CGraf::Get(level);
    auto send = [&](CWorker* w) {
        CPath route;
        if (graf->FindPath(w->GetRoutePoint(), mill, &route, nullptr)) w->Go(mill, route, SMoney());
    };
    for (CWorker* w : level->GetWorkers()) send(w);
    for (auto _ : state) {
        scene.root->UpdateTree(0.016f);
        state.PauseTiming();
        for (CWorker* w : level->GetWorkers())
            if (!w->IsWalking()) send(w);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_Update200Walkers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
