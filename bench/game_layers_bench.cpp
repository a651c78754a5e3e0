// One frame of the game scene at 1366 x 768 on the OpenGL device of a hidden
// window: the real root layer, 500 depth-sorted objects that walk up and
// down (so the order changes every frame) and the water layer with three
// water objects and the caustic animation. Update and draw are measured
// apart. The game's data folder provides the pictures.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/folders.h"
#include "engine/graphics/renderer.h"
#include "framework/draw_object.h"
#include "framework/sortable.h"
#include "gameobjects/root_layer.h"
#include "gameobjects/sort_layer.h"
#include "gameobjects/state_pictures.h"
#include "gameobjects/water_layer.h"
#include "platform/window/window.h"
#include "bench/game_screen.h"

namespace {

constexpr int kObjects = 500;
constexpr const char* kPicture = "data/Animation/CausticAnim/caustic_01.png";

// A picture that walks up and down; its key is its base line.
class Walker : public CDrawObjectTransform, public ISortable {
public:
    Walker(float speed) : CDrawObjectTransform(kPicture), m_speed(speed) {}
    float GetSortKey() override { return ITransformable::GetPos().y + 64; }
    void Update(float dt) override {
        vec2 p = ITransformable::GetPos();
        if (p.y < 0 || p.y > 700) m_speed = -m_speed;
        Move(p.x, p.y + m_speed * dt);
    }

private:
    float m_speed;
};

class WaterObject : public CLayer, public IStatePictures {
public:
    WaterObject() {
        for (int i = 0; i < 2; ++i) {
            m_pictures.push_back(std::make_unique<CDrawObject>(kPicture));
            m_pictures.back()->SetPos(vec2(float(i) * 100, 0));
        }
    }
    int GetStateCount() override { return int(m_pictures.size()); }
    CDrawObject* GetStateImage(unsigned index) override {
        return index < m_pictures.size() ? m_pictures[index].get() : nullptr;
    }

private:
    std::vector<std::unique_ptr<CDrawObject>> m_pictures;
};

struct Scene {
    std::unique_ptr<plat::Window> window;
    CRootLayer* root = nullptr;

    bool Open() {
        if (!OpenGameScreen(&window)) return false;
        root = CRootLayer::Get();
        std::srand(7);
        for (int i = 0; i < kObjects; ++i) {
            auto* w = new Walker(float(std::rand() % 80 - 40));
            root->m_curObjects->AddChild(w, 0);
            w->Move(float(std::rand() % 1000), float(std::rand() % 700));
        }
        for (int i = 0; i < 3; ++i) {
            auto* o = new WaterObject();
            o->Move(float(i) * 300, 500);
            root->m_curWater->AddChild(o, 0);
        }
        root->m_curWater->SetCaustic("", "");
        root->UpdateTree(1.0f);    // past the fade-in
        return true;
    }
    ~Scene() {
        CRootLayer::Free();
        grDone(false);
    }
};

void BM_GameSceneUpdate(benchmark::State& state) {
    Scene scene;
    if (!scene.Open()) {
        state.SkipWithError("no renderer");
        return;
    }
    for (auto _ : state) scene.root->UpdateTree(0.016f);
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_GameSceneUpdate)->Unit(benchmark::kMicrosecond);

void BM_GameSceneDraw(benchmark::State& state) {
    Scene scene;
    if (!scene.Open()) {
        state.SkipWithError("no renderer");
        return;
    }
    for (auto _ : state) {
        grBeginScene();
        scene.root->DrawTree();
        grPresent(nullptr, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_GameSceneDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
