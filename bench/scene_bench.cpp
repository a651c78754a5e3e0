// The scene tree's per-frame walks: a root with 100 layers of 99 leaves
// each, 10,000 nodes in all, as a busy game screen might hold.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/image.h"
#include "engine/graphics/renderer.h"
#include "framework/draw_object.h"
#include "framework/layer.h"
#include "framework/scene_root.h"
#include "platform/window/window.h"
#include "tests/support/temp_folder.h"

namespace {

// A leaf with a transform that drifts a little every update.
// It draws under its own world matrix, as a sprite node does.
class Drifter : public IChildable, public ITransformable {
public:
    void Update(float dt) override { MoveBy(dt, 0); }
    void Draw() override {
        SetMatrix();
        ResetMatrix();
    }
};

// A private temporary folder as the working folder while it lives; the
// folder before is the working folder again, and this one removed, at the end.
struct WorkIn {
    explicit WorkIn(const char* prefix) : dir(prefix) {
        std::error_code error;
        previous = std::filesystem::current_path(error);
        if (!error && !dir.Path().empty()) std::filesystem::current_path(dir.Path(), error);
        entered = !error && !dir.Path().empty();
    }
    ~WorkIn() {
        std::error_code ignored;
        if (entered) std::filesystem::current_path(previous, ignored);
    }
    TempFolder dir;
    std::filesystem::path previous;
    bool entered = false;
};

const int kLayers = 100;
const int kLeavesPerLayer = 99;

CLayer* BuildTree() {
    CLayer* root = new CLayer();
    for (int i = 0; i < kLayers; ++i) {
        CLayer* layer = new CLayer();
        root->AddChild(layer, -1);
        for (int j = 0; j < kLeavesPerLayer; ++j) layer->AddChild(new Drifter(), 0);
    }
    return root;
}

void BM_UpdateTree(benchmark::State& state) {
    CLayer* root = BuildTree();
    for (auto _ : state) root->UpdateTree(0.016f);
    state.SetItemsProcessed(state.iterations() * (1 + kLayers * (1 + kLeavesPerLayer)));
    delete root;
}
BENCHMARK(BM_UpdateTree)->Unit(benchmark::kMicrosecond);

// Moving the root rebuilds every world matrix below it.
void BM_MoveRoot(benchmark::State& state) {
    CLayer* root = BuildTree();
    float x = 0;
    for (auto _ : state) root->Move(vec2(x += 0.5f, 0));
    state.SetItemsProcessed(state.iterations() * (1 + kLayers * (1 + kLeavesPerLayer)));
    delete root;
}
BENCHMARK(BM_MoveRoot)->Unit(benchmark::kMicrosecond);

void BM_DispatchMouseMove(benchmark::State& state) {
    CLayer* root = BuildTree();
    for (auto _ : state) {
        SEventHandled handled;
        root->DispatchMouseMove(0, vec2(10, 10), &handled);
    }
    state.SetItemsProcessed(state.iterations() * (1 + kLayers * (1 + kLeavesPerLayer)));
    delete root;
}
BENCHMARK(BM_DispatchMouseMove)->Unit(benchmark::kMicrosecond);

// One frame's churn: every layer loses a leaf and gains a new one.
void BM_UpdateWithChurn(benchmark::State& state) {
    CLayer* root = BuildTree();
    for (auto _ : state) {
        for (int i = 0; i < root->GetChildCount(); ++i) {
            CLayer* layer = static_cast<CLayer*>(root->GetChild(i));
            layer->GetChild(-1)->Destroy();
            layer->AddChild(new Drifter(), 0);
        }
        root->UpdateTree(0.016f);
    }
    delete root;
}
BENCHMARK(BM_UpdateWithChurn)->Unit(benchmark::kMicrosecond);

// Draw frames of the tree through the renderer on the OpenGL device of a
// hidden window: the walk and one matrix push and pop for every node. No
// picture is drawn, so this is the tree's own cost per frame.
void BM_DrawTree(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    plat::WindowDesc desc;
    desc.hidden = true;
    std::string error;
    std::unique_ptr<plat::Window> window = plat::Window::Create(desc, &error);
    if (!window || grInit(800, 600, 32, 0, 0, window.get()) != 0 || !g_grDevice) {
        state.SkipWithError("no renderer");
        return;
    }
    CLayer* root = BuildTree();
    CSceneRoot::SetRoot(root);
    for (auto _ : state) {
        grBeginScene();
        CSceneRoot::Get()->Draw();
        grPresent(nullptr, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * (1 + kLayers * (1 + kLeavesPerLayer)));
    CSceneRoot::SetRoot(nullptr);
    delete root;
    grDone(false);
}
BENCHMARK(BM_DrawTree)->Unit(benchmark::kMicrosecond);

// The same tree with sprites for leaves: 9,900 pictures of 16 x 16 drawn
// each frame through the renderer's batch. Argument 0: plain picture nodes,
// drawn under their layer's matrix (one batch a layer); 1: pictures with
// their own transform, each under its own matrix (moves join the open
// batch, their corners moved on the CPU).
void BM_DrawSpriteTree(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const WorkIn folder("scene_bench");
    if (!folder.entered) {
        state.SkipWithError("no folder");
        return;
    }
    plat::WindowDesc desc;
    desc.hidden = true;
    std::string error;
    std::unique_ptr<plat::Window> window = plat::Window::Create(desc, &error);
    if (!window || grInit(800, 600, 32, 0, 0, window.get()) != 0 || !g_grDevice) {
        state.SkipWithError("no renderer");
        return;
    }
    std::vector<uint8_t> pixels(16 * 16 * 4, 0xC0);
    cTGAImage().Save("leaf.tga", pixels.data(), 32, 16, -16);

    CLayer* root = new CLayer();
    for (int i = 0; i < kLayers; ++i) {
        CLayer* layer = new CLayer();
        root->AddChild(layer, -1);
        layer->Move(vec2(float(i % 10) * 80, float(i / 10) * 60));
        for (int j = 0; j < kLeavesPerLayer; ++j) {
            const vec2 at(float(j % 10) * 6, float(j / 10) * 5);
            if (state.range(0) == 0) {
                CDrawObjectChild* leaf = new CDrawObjectChild("leaf.tga");
                leaf->SetPos(at);
                layer->AddChild(leaf, 0);
            } else {
                CDrawObjectTransform* leaf = new CDrawObjectTransform("leaf.tga");
                layer->AddChild(leaf, 0);
                leaf->Move(at);
            }
        }
    }
    CSceneRoot::SetRoot(root);
    for (auto _ : state) {
        root->UpdateTree(0.016f);
        grBeginScene();
        CSceneRoot::Get()->Draw();
        grPresent(nullptr, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * (1 + kLayers * (1 + kLeavesPerLayer)));
    CSceneRoot::SetRoot(nullptr);
    delete root;
    grDone(false);
}
BENCHMARK(BM_DrawSpriteTree)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
