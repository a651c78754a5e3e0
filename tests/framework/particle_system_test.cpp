// Particle system nodes on the renderer's recording device: the effect run
// in fixed sub-steps of the node's clock, particle counts and positions of
// seeded effects, the shift and the node's colour, self-removal (also of
// effects shorter than one sub-step), the reports for unusable files, and
// the library opened and closed with the nodes. One pixel test draws a node
// on the OpenGL device under its world matrix.

#include "framework/particle_system.h"

#include "engine/graphics/pyro.h"
#include "framework/layer.h"
#include "particles/emitter.h"
#include "tests/engine/renderer_fixture.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An effect of one emitter and one layer (the built-in dot) whose inner XML
// is given.
std::string Effect(const std::string& layer, const std::string& attributes = "", int seed = 5) {
    return "<effect><emitter name='e' seed='" + std::to_string(seed) + "'><layer " + attributes + ">" + layer +
           "</layer></emitter></effect>";
}

// Two particles at 0 s and three at 0.11 s, 100 px/s to the right, living
// 0.18 s, drawn white and opaque 16 px large.
const std::string kBursts = Effect(
    "<burst time='0' count='2'/><burst time='0.11' count='3'/><life min='0.18'/><speed min='100'/>"
    "<size value='16'/>");
// Endless random emission: seeded spread, speeds and lives.
const std::string kSpray = Effect(
    "<emission rate='120'/><burst time='0' count='4'/><shape type='circle' radius='10'/><life min='0.3' max='0.9'/>"
    "<speed min='20' max='80'/><direction angle='270' spread='90'/><gravity y='40'/><drag value='0.5'/>",
    "max='400'", 17);
// One particle at 0 s living the given time.
std::string OneParticle(const char* life) {
    return Effect(std::string("<burst time='0' count='1'/><life min='") + life + "'/>");
}

class ParticleNodeTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        if (recording) Open(800, 600);
        layer = new CLayer;
    }
    void TearDown() override {
        delete layer;
        EXPECT_EQ(CPraticleSystem::GetInstanceCount(), 0);
        EXPECT_EQ(g_pyroLibrary, nullptr);
        RendererTest::TearDown();
    }

    // The file written into the start folder, and a node on it.
    CPraticleSystem* Node(const std::string& name, const std::string& text, bool autoRemove = false,
                          float warmUp = 0) {
        dir.Write(name, text);
        return new CPraticleSystem(name, autoRemove, warmUp);
    }

    static std::vector<particles::SParticle> Particles(const particles::CEmitter* e) {
        const particles::SParticle* p = e->GetParticles(0);
        return std::vector<particles::SParticle>(p, p + e->GetParticleCount(0));
    }
    static bool Same(const std::vector<particles::SParticle>& a, const std::vector<particles::SParticle>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].age != b[i].age || a[i].life != b[i].life) return false;
        return true;
    }

    // The quads drawn in one frame of the layer.
    std::vector<plat::RecordingDevice::Draw> Frame() {
        rec->ClearDraws();
        grBeginScene();
        layer->DrawTree();
        grPresent(nullptr, nullptr);
        return rec->Draws();
    }

    CLayer* layer = nullptr;
};

TEST_F(ParticleNodeTest, UpdatesRunSubStepsOfTheNodeClock) {
    struct Case {
        const char* name;
        float warmUp;
        std::vector<float> updates;
        std::vector<float> steps;  // what the effect must have been run with, from time 0 (the rest of a
                                   // frame as the float difference)
    };
    const Case cases[] = {
        {"a long frame: two full steps and the rest", 0, {0.05f}, {0.02f, 0.02f, 0.05f - 0.02f - 0.02f}},
        {"frames continue the clock", 0, {0.05f, 0.03f}, {0.02f, 0.02f, 0.05f - 0.02f - 0.02f, 0.02f, 0.03f - 0.02f}},
        {"short frames are one step each", 0, {0.016f, 0.016f, 0.016f}, {0.016f, 0.016f, 0.016f}},
        {"whole steps", 0, {0.04f}, {0.02f, 0.02f}},
        {"a warm-up, then a frame", 0.05f, {0.016f}, {0.02f, 0.02f, 0.05f - 0.02f - 0.02f, 0.016f}},
        {"no time", 0, {0.0f}, {}},
    };
    for (const Case& c : cases) {
        CPraticleSystem* node = Node("fx/spray.pyro", kSpray, false, c.warmUp);
        ASSERT_TRUE(node->GetEmitter()) << c.name;
        node->SetShift(vec2(12, -7));
        for (float dt : c.updates) node->Update(dt);

        // The same file's emitter run by hand with the expected steps.
        particles::CEffectFile* file = g_pyroLibrary->LoadEffect("fx/spray.pyro");
        ASSERT_TRUE(file);
        particles::CEmitter* reference = file->CreateEmitter("e");
        float t = 0;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            // The shift is set after the warm-up.
            const bool warm = c.warmUp > 0 && i < 3;
            reference->Prepare(t, c.steps[i]);
            reference->Move(t, c.steps[i], warm ? 0.0f : 12.0f, warm ? 0.0f : -7.0f, 0, true);
            t += c.steps[i];
        }
        EXPECT_FLOAT_EQ(node->GetTime(), t) << c.name;
        EXPECT_EQ(node->GetEmitter()->GetParticleCount(), reference->GetParticleCount()) << c.name;
        EXPECT_TRUE(Same(Particles(node->GetEmitter()), Particles(reference))) << c.name;
        reference->Destroy();
        file->Release();
        delete node;
    }
}

TEST_F(ParticleNodeTest, SeededEffectsGiveTheSameCountsAndPositionsAtFixedSteps) {
    CPraticleSystem* node = Node("fx/bursts.pyro", kBursts);
    node->SetShift(vec2(30, 40));
    struct Row {
        float time;
        int count;
        std::vector<float> xs;  // in birth order
    };
    // 0.11 lies inside a step: the second burst is born there, 0.04 s
    // before 0.15.
    const Row rows[] = {
        {0.05f, 2, {35, 35}},
        {0.10f, 2, {40, 40}},
        {0.15f, 5, {45, 45, 34, 34, 34}},
        {0.20f, 3, {39, 39, 39}},
        {0.25f, 3, {44, 44, 44}},
        {0.30f, 0, {}},
    };
    for (const Row& r : rows) {
        node->Update(0.05f);
        const std::vector<particles::SParticle> p = Particles(node->GetEmitter());
        ASSERT_EQ(int(p.size()), r.count) << r.time;
        for (size_t i = 0; i < p.size(); ++i) {
            EXPECT_NEAR(p[i].x, r.xs[i], 0.01f) << r.time << " #" << i;
            EXPECT_FLOAT_EQ(p[i].y, 40) << r.time << " #" << i;
        }
    }
    EXPECT_TRUE(node->IsFinished());

    // A second node of the file runs the same way; a restart starts over.
    CPraticleSystem* twin = Node("fx/spray.pyro", kSpray);
    CPraticleSystem* other = new CPraticleSystem("fx/spray.pyro", false, 0);
    for (int i = 0; i < 20; ++i) twin->Update(0.03f);
    twin->Restart();
    EXPECT_EQ(twin->GetTime(), 0);
    EXPECT_EQ(twin->GetEmitter()->GetParticleCount(), 0);
    for (int i = 0; i < 10; ++i) {
        twin->Update(0.03f);
        other->Update(0.03f);
    }
    EXPECT_GT(other->GetEmitter()->GetParticleCount(), 20);
    EXPECT_TRUE(Same(Particles(twin->GetEmitter()), Particles(other->GetEmitter())));
    delete other;
    delete twin;
    delete node;
}

TEST_F(ParticleNodeTest, StoppedEmissionLetsTheParticlesLiveOut) {
    CPraticleSystem* node = Node("fx/spray.pyro", kSpray);
    for (int i = 0; i < 10; ++i) node->Update(0.03f);
    const int live = node->GetEmitter()->GetParticleCount();
    ASSERT_GT(live, 0);
    node->SetEmitStopped(true);
    EXPECT_TRUE(node->IsEmitStopped());
    node->Update(0.03f);
    EXPECT_LE(node->GetEmitter()->GetParticleCount(), live);
    EXPECT_FALSE(node->IsFinished());
    for (int i = 0; i < 40; ++i) node->Update(0.03f);
    EXPECT_TRUE(node->IsFinished());
    delete node;
}

TEST_F(ParticleNodeTest, ParticlesTakeTheNodeColourWithTheLayerColour) {
    struct Case {
        sColor4c layerColour, nodeColour;
        uint32_t diffuse;
    };
    const Case cases[] = {
        {{255, 255, 255, 255}, {255, 255, 255, 255}, 0xFFFFFFFFu},
        {{255, 255, 255, 255}, {255, 128, 0, 255}, 0xFFFF8000u},
        {{255, 255, 255, 128}, {255, 128, 0, 255}, 0x80FF8000u},
        {{0, 255, 255, 255}, {255, 255, 255, 255}, 0xFF00FFFFu},
    };
    CPraticleSystem* node = Node("fx/bursts.pyro", kBursts);
    layer->AddChild(node);
    node->Update(0.05f);
    for (const Case& c : cases) {
        layer->SetColor(c.layerColour);
        node->SetColor(c.nodeColour);
        const auto draws = Frame();
        ASSERT_EQ(draws.size(), 1u);
        ASSERT_FALSE(draws[0].vertices.empty());
        for (const auto& v : draws[0].vertices) EXPECT_EQ(v.diffuse, c.diffuse) << std::hex << c.diffuse;
    }
    // Quads around the particles' positions in the node's space.
    node->SetColor(sColor4c(255, 255, 255, 255));
    const auto draws = Frame();
    ASSERT_EQ(draws.size(), 1u);
    float minX = 1e9f, maxX = -1e9f;
    for (const auto& v : draws[0].vertices) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
    }
    EXPECT_NEAR(minX, 5 - 8, 0.01f);
    EXPECT_NEAR(maxX, 5 + 8, 0.01f);
}

// Seconds of updates of dt after which the node was deleted by its layer;
// -1 when it lives through `until`.
float RemovedAfter(CLayer* layer, CPraticleSystem* node, float dt, float until) {
    const int id = node->GetId();
    if (!node->GetParent()) layer->AddChild(node);
    int updates = 0;
    while (IChildable::IsAlive(id) && updates * dt < until) {
        layer->UpdateTree(dt);
        ++updates;
    }
    return IChildable::IsAlive(id) ? -1.0f : updates * dt;
}

TEST_F(ParticleNodeTest, AutoRemovingNodesGoOnceTheEffectHasDiedOut) {
    struct Case {
        const char* name;
        std::string effect;
        bool autoRemove;
        float removedAfter;  // updates of 0.03 s; -1: stays
    };
    const Case cases[] = {
        {"dies after 1.22 s", OneParticle("1.22"), true, 1.23f},
        {"dies after 0.8 s: kept until 1 s has run", OneParticle("0.8"), true, 1.02f},
        {"shorter than one sub-step", OneParticle("0.005"), true, 1.02f},
        {"without auto-removal", OneParticle("0.005"), false, -1},
        {"endless emission", kSpray, true, -1},
    };
    for (const Case& c : cases) {
        CPraticleSystem* node = Node("fx/case.pyro", c.effect, c.autoRemove);
        EXPECT_NEAR(RemovedAfter(layer, node, 0.03f, 3.0f), c.removedAfter, 0.001f) << c.name;
        layer->RemoveAllChildren();
        layer->UpdateTree(0);
        // The next case reads its own file, not the one this node shared.
        pyroDone();
    }
}

TEST_F(ParticleNodeTest, StoppingAndAutoRemovalLetARunningEffectGo) {
    CPraticleSystem* node = Node("fx/spray.pyro", kSpray);
    EXPECT_FLOAT_EQ(RemovedAfter(layer, node, 0.03f, 2.0f), -1);
    node->SetEmitStopped(true);
    node->SetAutoRemove(true);
    EXPECT_TRUE(node->IsAutoRemove());
    const float after = RemovedAfter(layer, node, 0.03f, 3.0f);
    EXPECT_GT(after, 0.3f);  // the live particles first live out
    EXPECT_LE(after, 0.93f);
}

TEST_F(ParticleNodeTest, AWarmUpLongerThanTheEffectRemovesTheNodeOnceItIsInALayer) {
    CPraticleSystem* node = Node("fx/short.pyro", OneParticle("0.5"), true, 2.0f);
    EXPECT_TRUE(node->IsFinished());
    EXPECT_EQ(node->GetParent(), nullptr);
    EXPECT_FALSE(node->IsDeletePending());
    EXPECT_NEAR(RemovedAfter(layer, node, 0.03f, 1.0f), 0.03f, 0.001f);
}

TEST_F(ParticleNodeTest, UnusableFilesAreReportedAndShowNothing) {
    struct Case {
        const char* name;
        const char* file;
        const char* text;  // null: no such file
        std::string out, debug;
    };
    const Case cases[] = {
        {"a missing file", "fx/missing.pyro", nullptr, "FILE fx/missing.pyro\n", ""},
        {"a malformed file", "fx/broken.pyro", "<effect><emitter name='e'><layer><life min='-1'/></layer>",
         "FILE fx/broken.pyro\n", ""},
        {"a missing picture", "fx/nopic.pyro",
         "<effect><emitter name='e'><layer texture='fx/none.png'/></emitter></effect>", "FILE fx/nopic.pyro\n", ""},
        {"no emitter", "fx/empty.pyro", "<effect/>", "", "NO Emitter\n"},
    };
    for (const Case& c : cases) {
        if (c.text) dir.Write(c.file, c.text);
        CPraticleSystem* node = nullptr;
        std::string out;
        std::vector<std::string> debug;
        {
            LogCapture log;
            testing::internal::CaptureStdout();
            node = new CPraticleSystem(c.file, true, 0.5f);
            out = testing::internal::GetCapturedStdout();
            debug = log.Lines();
        }
        EXPECT_EQ(out, c.out) << c.name;
        if (!c.debug.empty()) {
            EXPECT_EQ(debug, std::vector<std::string>{c.debug}) << c.name;
        } else {
            EXPECT_FALSE(debug.empty()) << c.name << ": the library's reason";
        }
        EXPECT_EQ(node->GetEmitter(), nullptr) << c.name;
        EXPECT_EQ(node->GetTime(), 0) << c.name;
        EXPECT_TRUE(Frame().empty()) << c.name;
        // Safe to use, and an auto-removing one still goes once the grace
        // has passed: a game object makes one per finished production.
        node->SetColor(sColor4c(255, 0, 0, 255));
        node->Restart();
        const float after = RemovedAfter(layer, node, 0.05f, 2.0f);
        EXPECT_GE(after, 1.0f) << c.name;
        EXPECT_LE(after, 1.06f) << c.name;
        CPraticleSystem* kept = new CPraticleSystem(c.file, false, 0);
        EXPECT_FLOAT_EQ(RemovedAfter(layer, kept, 0.05f, 2.0f), -1) << c.name << ", without auto-removal";
        layer->RemoveAllChildren();
        layer->UpdateTree(0);
    }
}

TEST_F(ParticleNodeTest, TheLibraryIsOpenWhileAnyNodeLives) {
    dir.Write("fx/bursts.pyro", kBursts);
    EXPECT_EQ(g_pyroLibrary, nullptr);
    auto* a = new CPraticleSystem("fx/bursts.pyro", false, 0);
    particles::CParticleLibrary* library = g_pyroLibrary;
    ASSERT_TRUE(library);
    auto* b = new CPraticleSystem("fx/missing.pyro", false, 0);
    EXPECT_EQ(g_pyroLibrary, library);
    EXPECT_EQ(CPraticleSystem::GetInstanceCount(), 2);
    delete a;
    EXPECT_EQ(g_pyroLibrary, library);
    delete b;
    EXPECT_EQ(g_pyroLibrary, nullptr);
    EXPECT_EQ(CPraticleSystem::GetInstanceCount(), 0);
}

TEST_F(ParticleNodeTest, ChildParticleSystemsAreFoundByName) {
    CPraticleSystem* smoke = Node("fx/bursts.pyro", kBursts);
    smoke->SetName("smoke");
    layer->AddChild(smoke);
    IChildable* plain = new IChildable;
    plain->SetName("plain");
    layer->AddChild(plain);
    CPraticleSystem* gone = new CPraticleSystem("fx/bursts.pyro", false, 0);
    gone->SetName("gone");
    layer->AddChild(gone);
    gone->Destroy();
    EXPECT_EQ(FindChildParticleSystem(layer, "smoke"), smoke);
    EXPECT_EQ(FindChildParticleSystem(layer, "plain"), nullptr);
    EXPECT_EQ(FindChildParticleSystem(layer, "gone"), nullptr);
    EXPECT_EQ(FindChildParticleSystem(layer, "none"), nullptr);
    EXPECT_EQ(FindChildParticleSystem(nullptr, "smoke"), nullptr);
}

// On the OpenGL device: a node moved and scaled in its layer draws its
// particles at the shift inside its own transform, in its colour.
class ParticleNodePixels : public ParticleNodeTest {
protected:
    void SetUp() override {
        recording = false;
        ParticleNodeTest::SetUp();
        ASSERT_EQ(0, grInit(200, 200, 32, 0, 0, s_window.get()));
    }
    uint32_t At(int x, int y) {
        const std::vector<uint32_t> p = g_grDevice->ReadPixels(nullptr, plat::Rect{x, y, 1, 1});
        return p.empty() ? 0xDEADBEEFu : p[0];
    }
};

TEST_F(ParticleNodePixels, TheShiftLiesInsideTheNodeTransform) {
    // One still particle of 8 px.
    CPraticleSystem* node =
        Node("fx/still.pyro", Effect("<burst time='0' count='1'/><life min='100'/><size value='8'/>"));
    layer->AddChild(node);
    layer->Move(vec2(20, 10));
    node->Move(vec2(80, 50));
    node->Scale(2);
    node->SetShift(vec2(10, 5));
    node->SetColor(sColor4c(255, 0, 0, 255));
    node->Update(0.02f);
    grBeginScene();
    layer->DrawTree();
    grFlush();
    // (10, 5) scaled by 2, then moved by (80, 50) and (20, 10): (120, 70),
    // a dot 16 px across.
    const uint32_t centre = At(120, 70);
    EXPECT_GT(centre >> 16 & 0xFF, 0xA0u) << std::hex << centre;
    EXPECT_LT(centre & 0xFFFF, 0x0808u) << std::hex << centre;
    for (const auto& far : {std::pair<int, int>{110, 60}, {130, 80}, {30, 15}, {100, 60}})
        EXPECT_EQ(At(far.first, far.second), 0xFF000000u) << far.first << "," << far.second;
    grPresent(nullptr, nullptr);
}

}  // namespace

TEST_F(ParticleNodeTest, TheShiftIsTweenedAndMovedAlongSplines) {
    CPraticleSystem* node = Node("fx/shift.pyro", kSpray);
    layer->AddChild(node, 0);
    layer->Run(CAction(new CActParticleShift(node, vec2(0, 0), false, vec2(100, 50), false, 1.0f, 0, 0)));
    layer->UpdateTree(0.5f);
    EXPECT_NEAR(node->GetShift().x, 50, 0.01f);
    EXPECT_NEAR(node->GetShift().y, 25, 0.01f);
    layer->UpdateTree(0.6f);
    EXPECT_EQ(node->GetShift(), vec2(100, 50));

    // Kind 0 follows the control points as a polyline at constant speed.
    const std::vector<vec2> path = {vec2(0, 0), vec2(10, 0), vec2(10, 10)};
    layer->Run(CAction(new CActParticleShiftSpline(node, path, 0, 10, 2.0f, 0)));
    layer->UpdateTree(1.0f);
    EXPECT_NEAR(node->GetShift().x, 10, 0.01f);
    EXPECT_NEAR(node->GetShift().y, 0, 0.01f);
    layer->UpdateTree(1.5f);
    EXPECT_EQ(node->GetShift(), vec2(10, 10));
}

TEST_F(ParticleNodeTest, SortSystemsSortByTheirYAndRemoveThemselves) {
    dir.Write("fx/once.pyro", OneParticle("0.005"));
    auto* node = new CPraticleSortSystem("fx/once.pyro");
    EXPECT_TRUE(node->IsAutoRemove());
    node->Move(30, 240);
    ISortable* sortable = node;
    EXPECT_EQ(sortable->GetSortKey(), 240);
    EXPECT_NEAR(RemovedAfter(layer, node, 0.03f, 3.0f), 1.02f, 0.001f);
}
