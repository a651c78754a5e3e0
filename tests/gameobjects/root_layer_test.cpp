// The game scene's root: where each layer lands for the three screen
// widths, the order they are drawn in, and switching the level sets.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/faid.h"
#include "framework/particle_system.h"
#include "gameobjects/camera.h"
#include "gameobjects/cursor_layer.h"
#include "gameobjects/root_layer.h"
#include "gameobjects/sort_layer.h"
#include "gameobjects/water_layer.h"
#include "tests/gameobjects/layer_fixture.h"

namespace {

// Builds the scene root on a real renderer at a chosen screen width and checks where layers land,
// in what order they are drawn, how the two level sets are switched, how the camera is limited and
// how pointer events arrive. The root is a singleton laid out for the width that is open when Get
// creates it, so Make opens the screen first, and a test that wants another width has to free the
// root in between. TearDown frees it before the renderer fixture shuts down.
class RootLayerTest : public RendererTest {
protected:
    void TearDown() override {
        CRootLayer::Free();
        RendererTest::TearDown();
    }
    CRootLayer* Make(int width) {
        std::filesystem::create_directories(dir.Path("data"));
        // Overwriting matters because one test calls Make several times in the same directory, and
        // copy_file fails on an existing target without it.
        std::filesystem::copy_file(GAME_SOURCE_DIR "/data/data/side_covering.png", dir.Path("data/side_covering.png"),
                                   std::filesystem::copy_options::overwrite_existing);
        Open(width, 768);
        return CRootLayer::Get();
    }
};

// Rounding removes the small float errors of the transform chain, so the tests can compare whole
// pixels exactly.
float ScreenX(const ITransformable* node) { return std::round(node->LocalToWorld(vec2()).x); }

TEST_F(RootLayerTest, EachFrameOfReferenceLandsWhereTheScreenWidthPutsIt) {
    // The root's offset is half of what the width has beyond 1228: (1366 - 1228) / 2 = 69, and
    // -102 for 1024. The world lies 102 further right, which centres its 1024 pixels: 69 + 102 =
    // 171. The HUD follows the root but never starts left of the screen, so -102 becomes 0.
    struct Case {
        int width;
        float a;                // the root
        float world, hud;       // screen x of the world and of the HUD layers
        int sideCovers;
        float menuWater, gameWater;
    } cases[] = {
        {1024, -102, 0, 0, 0, 1024, 1024},
        {1228, 0, 102, 0, 0, 1366, 1228},
        {1366, 69, 171, 69, 2, 1366, 1228},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        CRootLayer* root = Make(c.width);
        EXPECT_EQ(root->GetPos().x, c.a);
        for (int set = 0; set < 2; ++set) {
            EXPECT_EQ(ScreenX(root->m_ground[set]), c.world);
            EXPECT_EQ(ScreenX(root->m_objects[set]), c.world);
            EXPECT_EQ(ScreenX(root->m_top[set]), c.world);
            EXPECT_EQ(ScreenX(root->m_overlay[set]), c.world);
            EXPECT_EQ(ScreenX(root->m_hud[set]), c.hud);
            // Water hangs under its ground layer, which is why it is missing from the lists of
            // root and camera children in the draw order test.
            EXPECT_EQ(root->m_water[set]->GetParent(), root->m_ground[set]);
        }
        EXPECT_EQ(ScreenX(root->m_tooltips), c.world);
        EXPECT_EQ(ScreenX(root->m_menu), c.a);
        // These three layers cancel the root's offset and stay at the screen's left edge for all
        // the widths.
        EXPECT_EQ(ScreenX(root->m_gui), 0);
        EXPECT_EQ(ScreenX(root->m_cursor), 0);
        EXPECT_EQ(ScreenX(root->m_tutorial), 0);
        // This is where a picture 1366 wide sits when centred: 0 at 1366, -69 at 1228 and -171 at
        // 1024.
        EXPECT_EQ(ScreenX(root->m_loadingScreen), c.a - 69);
        EXPECT_EQ(root->m_screenCover->GetPos().x + c.a, 0);
        // The cover is a tenth wider than the screen, so it reaches past the right edge, to about
        // 1503 at width 1366.
        EXPECT_FLOAT_EQ(root->m_screenCover->GetSize().x, float(c.width) * 1.1f);
        // Set 1 belongs to the menu level and set 0 to the game level. Game water stops growing at
        // 1228, while menu water already has its full 1366 at that width.
        EXPECT_EQ(root->m_water[1]->GetWidth(), c.menuWater);
        EXPECT_EQ(root->m_water[0]->GetWidth(), c.gameWater);
        // The game level's water shows within the world only.
        EXPECT_EQ(root->m_water[0]->GetClipWidth(), 1024);
        EXPECT_EQ(root->m_water[1]->GetClipWidth(), 0);
        EXPECT_EQ(root->m_water[0]->IsNarrow(), c.width < 1228);
        EXPECT_EQ(root->m_camera->GetPivot().x, c.width / 2);

        CLayer* covers = root->m_sideCover;
        ASSERT_EQ(covers->GetChildCount(), c.sideCovers);
        // Hidden until a screen shows them; without covers the layer stays shown.
        EXPECT_EQ(covers->IsVisible(), c.sideCovers == 0);
        if (c.sideCovers) {
            auto* right = dynamic_cast<CDrawObjectTransform*>(covers->GetChild(1));
            auto* left = dynamic_cast<CDrawObjectTransform*>(covers->GetChild(0));
            ASSERT_TRUE(right && left);
            // The right cover starts where the 1228 pixels counted from the root end: 69 + 1228 =
            // 1297.
            EXPECT_EQ(ScreenX(right), 1297);
            EXPECT_FALSE(right->IsFlipX());
            // Mirrored at 65: the picture reaches leftwards to the screen's edge.
            EXPECT_EQ(ScreenX(left), 65);
            EXPECT_TRUE(left->IsFlipX());
            EXPECT_EQ(std::round(left->LocalToWorld(vec2(80, 0)).x), 65 - 80);
        }
        // Both calls are needed before the next width: the root must be built anew and the screen
        // opened again. TearDown calls Free once more after the last turn, so Free has to accept
        // that there is no root.
        CRootLayer::Free();
        grDone(false);
    }
}

TEST_F(RootLayerTest, LayersAreDrawnFromTheCameraUpToTheScreenCover) {
    CRootLayer* root = Make(1366);
    std::vector<std::string> order;
    // Child 0 is in front and drawn last, so walking from the last child down to 0 lists the names
    // in drawing order.
    for (int i = root->GetChildCount() - 1; i >= 0; --i) order.push_back(root->GetChild(i)->GetName());
    const std::vector<std::string> expected = {"camera",   "overlay 0", "hud 0",      "overlay 1",
                                               "hud 1",    "tutorial",  "tooltips",   "menu",
                                               "gui",      "cursor",    "side cover", "loading screen",
                                               "screen cover"};
    // The sound manager is in front of all, so it updates first.
    ASSERT_EQ(order.size(), expected.size() + 1);
    // The name left out is child 0, the sound manager; the size check above keeps this range
    // valid.
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.end() - 1), expected);
    std::vector<std::string> world;
    for (int i = root->m_camera->GetChildCount() - 1; i >= 0; --i)
        world.push_back(root->m_camera->GetChild(i)->GetName());
    // Both sets' world layers move and zoom with the camera. Overlays and HUDs are children of the
    // root instead, so the camera does not affect them.
    EXPECT_EQ(world, (std::vector<std::string>{"ground 0", "objects 0", "top 0", "ground 1", "objects 1", "top 1"}));

    // The game fades in from black over 0.6 s.
    EXPECT_EQ(root->m_screenCover->GetOpacity(), 1.0f);
    // Half of the 0.6 s gives half the opacity. The next step brings the total to 0.7 s, past the
    // end, and the opacity must stop at exactly 0.
    root->UpdateTree(0.3f);
    EXPECT_NEAR(root->m_screenCover->GetOpacity(), 0.5f, 0.01f);
    root->UpdateTree(0.4f);
    EXPECT_EQ(root->m_screenCover->GetOpacity(), 0.0f);
    EXPECT_EQ(root->m_loadingScreen->GetOpacity(), 0.0f);
}

TEST_F(RootLayerTest, SelectingASetShowsItsSixLayersAndHidesTheOthers) {
    CRootLayer* root = Make(1024);
    auto six = [root](int set) {
        return std::vector<IChildable*>{root->m_ground[set], root->m_water[set], root->m_objects[set],
                                        root->m_top[set],    root->m_overlay[set], root->m_hud[set]};
    };
    // Visibility and mouse input are checked together, because a hidden set must not take clicks
    // either.
    auto expectActive = [&](int set, bool on) {
        for (IChildable* layer : six(set)) {
            EXPECT_EQ(layer->IsVisible(), on) << layer->GetName();
            EXPECT_EQ(layer->IsMouseEnabled(), on) << layer->GetName();
        }
    };
    EXPECT_EQ(root->m_activeSet, 0);
    expectActive(0, true);
    expectActive(1, false);
    EXPECT_EQ(root->m_curObjects, root->m_objects[0]);

    root->SelectLevelLayers(1);
    expectActive(0, false);
    expectActive(1, true);
    EXPECT_EQ(root->m_activeSet, 1);
    EXPECT_EQ(root->m_curWater, root->m_water[1]);
    EXPECT_EQ(root->m_curGround, root->m_ground[1]);
    EXPECT_EQ(root->m_curObjects, root->m_objects[1]);
    EXPECT_EQ(root->m_curTop, root->m_top[1]);
    EXPECT_EQ(root->m_curOverlay, root->m_overlay[1]);
    EXPECT_EQ(root->m_curHud, root->m_hud[1]);

    // The active set again changes nothing.
    root->m_curHud->SetVisible(false);
    // The HUD hidden by hand serves as a marker: if the call applied the set again, the HUD would
    // reappear.
    root->SelectLevelLayers(1);
    EXPECT_FALSE(root->m_curHud->GetFlags() & IChildable::kVisible);

    // The menu level has no interface; the game level shows it again, also
    // when it is the active set already.
    root->ShowMenuLevel();
    EXPECT_FALSE(root->m_curHud->GetFlags() & IChildable::kVisible);
    // The HUD was already hidden by hand, but the overlay was still shown, so this check proves
    // that ShowMenuLevel does the hiding itself.
    EXPECT_FALSE(root->m_curOverlay->GetFlags() & IChildable::kVisible);
    EXPECT_TRUE(root->m_curObjects->GetFlags() & IChildable::kVisible);
    root->ShowGameLevel();
    EXPECT_EQ(root->m_activeSet, 0);
    expectActive(0, true);
    expectActive(1, false);
    root->m_curHud->SetVisible(false);
    // Selecting the active set does nothing, so ShowGameLevel has to show the HUD on its own here.
    root->ShowGameLevel();
    EXPECT_TRUE(root->m_curHud->GetFlags() & IChildable::kVisible);
}

TEST_F(RootLayerTest, TheCameraPansAndZoomsOnlyWithinTheScreen) {
    CRootLayer* root = Make(1024);
    CCamera* camera = root->m_camera;
    // At scale 1 the view fills the screen: no move is allowed.
    camera->PanBy(vec2(10, 5));
    EXPECT_EQ(camera->GetPos().x, 0);
    EXPECT_EQ(camera->GetCenter().x, 512);
    camera->ZoomBy(3.0f);
    // Zoom steps are added to the scale. A step to 1 + 3 = 4 is dropped whole and not cut to an
    // upper limit, whereas the later step to 1.5 - 0.7 = 0.8 ends at 1.
    EXPECT_EQ(camera->GetScale().x, 1);
    camera->ZoomBy(0.5f);
    EXPECT_EQ(camera->GetScale().x, 1.5f);
    // The view grows with the scale: 1024 * 1.5 = 1536.
    EXPECT_EQ(camera->GetViewSize().x, 1536);
    camera->ZoomBy(-0.7f);
    EXPECT_EQ(camera->GetScale().x, 1);
}

}  // namespace

namespace {

// Pointer events from the scene root reach the cursor layer in front of
// every screen, whatever handled them before.
TEST_F(RootLayerTest, PointerEventsThroughTheSceneReachTheCursorLayer) {
    CRootLayer* root = Make(1366);
    root->m_cursor->SetCustomCursor(true);
    root->m_menu->SetModal(true);    // a screen that takes every event
    SEventHandled handled;
    root->DispatchMouseDown(1, vec2(300, 200), &handled);
    ASSERT_TRUE(root->m_cursor->GetClickEffect());
    // At this width the root is shifted by 69, so getting 300 back shows that the cursor layer
    // works in screen coordinates.
    EXPECT_EQ(ScreenX(root->m_cursor->GetClickEffect()), 300);
    // A fresh flag keeps the result of the press from affecting the move.
    SEventHandled moved;
    root->DispatchMouseMove(0, vec2(310, 205), &moved);
    EXPECT_EQ(root->m_cursor->GetTrail()->GetShift().x, 310);
}

}  // namespace
