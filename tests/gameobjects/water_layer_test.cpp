// The water layer: its content, the waving mesh, the pass that draws the
// water objects into the off-screen target (through the recording device,
// and once on the OpenGL device, read back pixel by pixel).

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/renderer.h"
#include "engine/graphics/resman.h"
#include "framework/animation.h"
#include "framework/draw_variants.h"
#include "framework/faid.h"
#include "gameobjects/root_layer.h"
#include "gameobjects/water_layer.h"
#include "tests/gameobjects/layer_fixture.h"

namespace {

using layers_test::PicturedObject;
using layers_test::WritePicture;

TEST(NextPowerOfTwoTest, SmallestPowerNotBelow) {
    const int cases[][2] = {{-3, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 4}, {768, 1024}, {1024, 1024}, {1366, 2048}};
    for (const auto& c : cases) EXPECT_EQ(NextPowerOfTwo(c[0]), c[1]) << c[0];
}

// Two objects in the water of a 1366 x 768 screen, a caustic of 128-pixel
// frames, on the recording device.
class WaterTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        WritePicture(dir.Path("pics/a.tga"), 64, 32, 0xFF2060A0u);
        WritePicture(dir.Path("pics/b.tga"), 16, 16, 0x80FFFFFFu);
        WritePicture(dir.Path("levels/one/caustic/c1.tga"), 128, 128, 0xFF808080u);
        dir.Write("levels/one/caustic/data.xml",
                  R"(<animation><animation patern="c%d.tga" from="1" to="1" speed="10"/></animation>)");
        Open(1366, 768);
        water = std::make_unique<CWaterLayer>();
        first = new PicturedObject();
        first->Move(300, 200);
        first->AddPicture("pics/a.tga", vec2(10, 20));
        first->AddPicture("pics/b.tga", vec2(0, 0));
        second = new PicturedObject();
        second->Move(400, 260);
        second->AddPicture("pics/b.tga", vec2(5, 5));
        water->AddChild(first, 0);
        water->AddChild(second, 0);
    }
    void TearDown() override {
        water.reset();
        RendererTest::TearDown();
    }

    // The top-left corners of the quads drawn into the target in one frame.
    std::vector<vec2> TargetQuads() {
        // Only what goes into the target.
        water->GetMesh()->SetVisible(false);
        grBeginScene();
        rec->ClearDraws();
        rec->ClearCalls();
        water->DrawTree();
        grFlush();
        std::vector<vec2> corners;
        for (const auto& d : rec->Draws()) {
            // A lone quad is a strip of four; the mesh is one long strip.
            if (!d.indexed && d.vertices.size() == 4) corners.push_back(vec2(d.vertices[0].x, d.vertices[0].y));
            if (!d.indexed) continue;
            for (size_t q = 0; q + 6 <= d.vertices.size(); q += 6)
                corners.push_back(vec2(d.vertices[q].x, d.vertices[q].y));
        }
        grPresent(nullptr, nullptr);
        return corners;
    }

    std::unique_ptr<CWaterLayer> water;
    PicturedObject* first = nullptr;
    PicturedObject* second = nullptr;
};

TEST_F(WaterTest, ObjectsGoIntoTheContentAndTheLayerKeepsOnlyTheMesh) {
    ASSERT_TRUE(water->GetContent());
    EXPECT_EQ(water->GetContent()->GetChildCount(), 2);
    EXPECT_EQ(water->GetChildCount(), 1);
    EXPECT_EQ(water->GetChild(0), water->GetMesh());
    EXPECT_FALSE(water->IsNarrow());
    EXPECT_EQ(water->GetWidth(), 1228);
    EXPECT_EQ(water->GetMesh()->GetMeshSize().x, 1228);
    EXPECT_EQ(water->GetMesh()->GetMeshSize().y, 768);
    EXPECT_EQ(water->GetMesh()->GetColumns(), 50);
    EXPECT_EQ(water->GetMesh()->GetRows(), 10);
    EXPECT_EQ(Calls(0, {"CreateRenderTarget"}).back().substr(0, 29), "CreateRenderTarget 2048x1024 ");
}

TEST_F(WaterTest, ClearingIsDeferredToTheNextUpdate) {
    const int id = first->GetId();
    water->RemoveAllChildren();
    EXPECT_EQ(water->GetContent(), nullptr);
    // Whoever cleared from inside a handler of the object may still use it.
    EXPECT_TRUE(IChildable::IsAlive(id));
    first->Move(1, 1);
    water->UpdateTree(0.02f);
    EXPECT_FALSE(IChildable::IsAlive(id));
    EXPECT_EQ(water->GetChildCount(), 1);    // the mesh stays
    // Without content there is nothing to draw into the target.
    EXPECT_TRUE(TargetQuads().empty());
    EXPECT_TRUE(Calls(0, {"SetRenderTarget"}).empty());
    // New objects make a new content.
    water->AddChild(new PicturedObject(), 0);
    ASSERT_TRUE(water->GetContent());
    EXPECT_EQ(water->GetContent()->GetChildCount(), 1);
}

TEST_F(WaterTest, LeftClicksReachTheContentRightClicksDoNot) {
    SEventHandled handled;
    water->DispatchMouseDown(1, vec2(320, 230), &handled);
    water->DispatchMouseDown(2, vec2(320, 230), &handled);
    EXPECT_EQ(first->clicks, 1);
    EXPECT_EQ(second->clicks, 1);
}

TEST_F(WaterTest, OnlyInteriorGridPointsWave) {
    water->SetWaveFactor(2.0f);
    water->SetWaveUp(false);
    water->UpdateTree(0.25f);
    const float phase = -1.0f;    // down: -dt x 4
    EXPECT_FLOAT_EQ(water->GetPhase(), phase);
    CDrawMeshChild* mesh = water->GetMesh();
    for (int column : {1, 7, 48})
        for (int row : {1, 4, 8}) {
            const vec2 o = mesh->GetPointOffset(column, row);
            EXPECT_NEAR(o.x, std::cos(phase + float(row + column) * 1.5f) * 3.0f, 1e-4) << column << "," << row;
            EXPECT_NEAR(o.y, std::sin(phase + float(column) * 1.5f) * 3.0f, 1e-4) << column << "," << row;
        }
    for (int column : {0, 20, 49})
        for (int row : {0, 9}) EXPECT_EQ(mesh->GetPointOffset(column, row).x, 0) << column << "," << row;
    for (int row : {0, 5, 9}) EXPECT_EQ(mesh->GetPointOffset(49, row).y, 0);
}

TEST_F(WaterTest, EveryStatePictureIsDrawnIntoTheTargetFromTheFirstOnesCorner) {
    water->SetCaustic("caustic", "levels/one/");
    ASSERT_TRUE(water->GetCaustic());
    EXPECT_EQ(water->GetCaustic()->GetFrameCount(), 1);

    const std::vector<vec2> quads = TargetQuads();
    // Both pictures of the first object (added first), then the second's,
    // all relative to the first picture at (310, 220); then the caustic
    // tiled over 1228 x 768 in 128-pixel steps.
    ASSERT_EQ(quads.size(), 3u + 10 * 6);
    const vec2 expected[] = {{0, 0}, {-10, -20}, {95, 45}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(quads[size_t(i)].x, expected[i].x) << i;
        EXPECT_EQ(quads[size_t(i)].y, expected[i].y) << i;
    }
    EXPECT_EQ(quads[3].x, 0);
    EXPECT_EQ(quads.back().x, 1152);
    EXPECT_EQ(quads.back().y, 640);
    // The mesh shows the target where its corner lies in the layer.
    EXPECT_EQ(water->GetOrigin().x, 310);
    EXPECT_EQ(water->GetMesh()->GetPos().y, 220);

    // Into the target, cleared to opaque black; copy, then blend, then add,
    // never touching the target's alpha; then back to the screen with the
    // clip as it was.
    const std::vector<std::string> calls =
        Calls(0, {"SetRenderTarget", "Clear", "SetBlendFactors", "SetColorWriteMask", "SetScissor"});
    const std::vector<std::string> wanted = {"SetRenderTarget r1", "Clear ff000000",
                                             "SetBlendFactors One Zero", "SetColorWriteMask 7",
                                             "SetBlendFactors SrcAlpha InvSrcAlpha", "SetBlendFactors One One",
                                             "SetRenderTarget back buffer"};
    size_t at = 0;
    for (std::string line : calls) {
        if (line.compare(0, 6, "Clear ") == 0) line = "Clear " + line.substr(line.rfind(' ') + 1);
        if (at < wanted.size() && line == wanted[at]) ++at;
    }
    EXPECT_EQ(at, wanted.size()) << "missing: " << (at < wanted.size() ? wanted[at] : "") << "\n"
                                 << testing::PrintToString(calls);
}

TEST_F(WaterTest, ANarrowScreenDrawsThePicturesWhereTheyStand) {
    water.reset();
    grDone(false);
    Open(1024, 768);
    water = std::make_unique<CWaterLayer>();
    EXPECT_TRUE(water->IsNarrow());
    EXPECT_EQ(water->GetWidth(), 1024);
    auto* object = new PicturedObject();
    object->Move(300, 200);
    object->AddPicture("pics/a.tga", vec2(10, 20));
    object->AddPicture("pics/b.tga", vec2(0, 0));
    water->AddChild(object, 0);
    const std::vector<vec2> quads = TargetQuads();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].x, 310);
    EXPECT_EQ(quads[0].y, 220);
    EXPECT_EQ(quads[1].x, 300);
    EXPECT_EQ(water->GetOrigin().x, 0);
}

// The pass on the real renderer: copy and blend keep the target opaque, the
// caustic adds, and the mesh shows the target on the next frame.
struct WaterPixels : PixelTest {};

TEST_F(WaterPixels, TheTargetStaysOpaqueAndTheMeshShowsItOnTheNextFrame) {
    WritePicture(dir.Path("pics/red.tga"), 16, 16, 0x40FF0000u);
    WritePicture(dir.Path("pics/blue.tga"), 16, 16, 0x800000FFu);
    WritePicture(dir.Path("caustic/c1.tga"), 8, 8, 0xFF666666u);
    dir.Write("caustic/data.xml",
              R"(<animation><animation patern="c%d.tga" from="1" to="1" speed="10"/></animation>)");
    // Small enough for the window on any display.
    OpenGl(640, 480);
    {
        CWaterLayer water;
        water.SetWaveFactor(0);
        water.SetCaustic("caustic", "");
        auto* object = new PicturedObject();
        object->AddPicture("pics/red.tga", vec2(8, 8));
        object->AddPicture("pics/blue.tga", vec2(16, 8));
        water.AddChild(object, 0);

        // 0x66 x 50 / 255 = 20 added by the caustic everywhere (red is
        // full already where the red picture lies).
        const uint32_t kCaustic = 0x00141414u;
        for (int frame = 0; frame < 2; ++frame) {
            water.UpdateTree(0.02f);
            grBeginScene();
            water.DrawTree();
            CRenderTarget* target = water.GetTarget();
            // Red copied with its colour only: the alpha stays the clear's.
            EXPECT_TRUE(Near(At(10, 10, target), 0xFFFF1414u)) << frame;
            // Blue over red at half strength.
            EXPECT_TRUE(Near(At(20, 10, target), 0xFF800080u + kCaustic - 0x00010000u)) << frame;
            // Blue over the black clear.
            EXPECT_TRUE(Near(At(28, 10, target), 0xFF000080u + kCaustic)) << frame;
            EXPECT_TRUE(Near(At(100, 100, target), 0xFF000000u + kCaustic)) << frame;
            if (frame == 1) {
                // The flat mesh at the origin shows the target of frame 0.
                EXPECT_TRUE(Near(At(10, 10), 0xFFFF1414u));
                EXPECT_TRUE(Near(At(20, 10), 0xFF931494u));
                EXPECT_TRUE(Near(At(28, 10), 0xFF000080u + kCaustic));
                EXPECT_TRUE(Near(At(300, 300), 0xFF000000u + kCaustic));
            }
            grPresent(nullptr, nullptr);
        }
    }
}

// The game level's water in the whole scene, on screens from narrow to the
// widest: its mesh reaches past the world (it starts at the first picture
// and is wider than the world), but only the world shows it; the strips
// beside the world stay black.
class WorldWaterPixels : public PixelTest, public testing::WithParamInterface<int> {
protected:
    static void SetUpTestSuite() { OpenSurface(1366, 768); }
    void TearDown() override {
        CRootLayer::Free();
        PixelTest::TearDown();
    }
    std::vector<uint32_t> Frame(CRootLayer* root) {
        root->UpdateTree(0.02f);
        return DrawFrame(GetParam(), 768, [root] { root->DrawTree(); });
    }
    static bool Dark(uint32_t c) { return (c & 0xFF) < 24 && (c >> 8 & 0xFF) < 24 && (c >> 16 & 0xFF) < 24; }
};

TEST_P(WorldWaterPixels, OnlyTheWorldShowsTheWater) {
    const int w = GetParam();
    std::filesystem::create_directories(dir.Path("data"));
    std::filesystem::copy_file(GAME_SOURCE_DIR "/data/data/side_covering.png", dir.Path("data/side_covering.png"));
    WritePicture(dir.Path("pics/lake.tga"), 64, 64, 0xFF2060A0u);
    // A white caustic adds (50, 50, 50) wherever the mesh lies.
    WritePicture(dir.Path("caustic/c1.tga"), 8, 8, 0xFFFFFFFFu);
    dir.Write("caustic/data.xml",
              R"(<animation><animation patern="c%d.tga" from="1" to="1" speed="10"/></animation>)");
    OpenGl(w, 768);
    CRootLayer* root = CRootLayer::Get();
    root->ShowGameLevel();
    root->m_screenCover->SetVisible(false);
    CWaterLayer* water = root->m_curWater;
    water->SetWaveFactor(0);
    water->SetCaustic("caustic", "");
    // Screen x of the world's edges.
    const int left = w / 2 - CRootLayer::kMenuFrame / 2 + CRootLayer::kWorldInset;
    const int right = left + CRootLayer::kWorldWidth;
    // A lake near the right edge, and one that starts left of the world.
    for (const float lakeX : {900.0f, -40.0f}) {
        SCOPED_TRACE(lakeX);
        water->RemoveAllChildren();
        auto* lake = new PicturedObject();
        lake->Move(lakeX, 500);
        lake->AddPicture("pics/lake.tga", vec2());
        water->AddChild(lake, 0);
        Frame(root);
        // The mesh shows the target of the frame before.
        const std::vector<uint32_t> frame = Frame(root);
        auto at = [&](int x, int y) { return frame[size_t(y) * size_t(w) + size_t(x)]; };
        const int inside = left + std::max(0, int(lakeX)) + 100;
        EXPECT_FALSE(Dark(at(inside, 600))) << "the world shows the water at " << inside;
        int shown = 0;
        for (int y = 520; y < 768; y += 8)
            for (int x = 0; x < w; ++x)
                if ((x < left || x >= right) && !Dark(at(x, y))) ++shown;
        EXPECT_EQ(shown, 0) << "water pixels beside the world";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, WorldWaterPixels, testing::Values(1100, 1228, 1366));

}  // namespace
