// The pointer's layer: picture cursors, the hand request, the trail that
// follows moves and the click effects.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/folders.h"
#include "engine/core/ini.h"
#include "engine/core/sys_cursor.h"
#include "framework/ini_value.h"
#include "framework/particle_system.h"
#include "particles/emitter.h"
#include "gameobjects/cursor_layer.h"
#include "tests/engine/user_fixture.h"

namespace {

class CursorLayerTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        // The game's data: its effect files and a game.ini that runs windowed.
        sysSetStartFolder(GAME_SOURCE_DIR "/data/");
        iniUnloadAll();
        CIniValue::ForgetCachedValues();
        layer = std::make_unique<CCursorLayer>();
    }
    void TearDown() override {
        layer.reset();
        CIniValue::ForgetCachedValues();
        UserTest::TearDown();
    }
    void Move(vec2 p) {
        SEventHandled handled;
        layer->DispatchMouseMove(0, p, &handled);
    }
    // One frame of the layer.
    void Frame(float dt) { layer->UpdateTree(dt); }

    std::unique_ptr<CCursorLayer> layer;
};

TEST_F(CursorLayerTest, TheHandShowsOnlyWhileSomeNodeAsksForItOnEveryMove) {
    layer->SetCustomCursor(true);
    EXPECT_EQ(layer->GetCursorIndex(), 0);
    EXPECT_FALSE(layer->IsSystemCursor());
    EXPECT_FALSE(layer->TakeCursorRequest());

    // A hovered node asks for the hand during the move.
    layer->SetCursor(1);
    EXPECT_EQ(layer->GetCursorIndex(), 1);
    EXPECT_TRUE(layer->TakeCursorRequest());
    // The next move nobody asks: the event callback falls back to the arrow.
    EXPECT_FALSE(layer->TakeCursorRequest());
    layer->SetCursor(0);
    EXPECT_EQ(layer->GetCursorIndex(), 0);
    EXPECT_FALSE(layer->TakeCursorRequest());

    // With the system arrow no request is taken and no picture is made.
    layer->SetCustomCursor(false);
    EXPECT_TRUE(layer->IsSystemCursor());
    layer->SetCursor(1);
    EXPECT_FALSE(layer->TakeCursorRequest());
    EXPECT_EQ(layer->GetCursorIndex(), 0);
    EXPECT_TRUE(g_sysCursorShown);
}

TEST_F(CursorLayerTest, TheTrailEmitsWhileThePointerMovesAndStopsATenthAfter) {
    layer->SetCustomCursor(true);
    CPraticleSystem* trail = layer->GetTrail();
    ASSERT_TRUE(trail);
    EXPECT_EQ(trail->GetParent(), layer.get());
    EXPECT_FALSE(trail->IsAutoRemove());
    EXPECT_EQ(trail->GetPos().x, 18);    // windowed: the offset as drawn for 768 pixels
    EXPECT_EQ(trail->GetPos().y, 21);

    // Moves every 50 ms for half a second: one pending stop, never fired.
    for (int i = 0; i < 10; ++i) {
        Move(vec2(100.0f + float(i), 50));
        Frame(0.05f);
        EXPECT_EQ(layer->GetActionCount(), 1);
        EXPECT_FALSE(trail->IsEmitStopped()) << i;
    }
    EXPECT_EQ(trail->GetShift().x, 109);
    Frame(0.03f);
    EXPECT_FALSE(trail->IsEmitStopped());
    Frame(0.03f);
    Frame(0.03f);
    EXPECT_TRUE(trail->IsEmitStopped());
    EXPECT_EQ(layer->GetActionCount(), 0);
    // The next move starts it again.
    Move(vec2(10, 10));
    EXPECT_FALSE(trail->IsEmitStopped());
}

TEST_F(CursorLayerTest, ClicksLeaveAnEffectOnlyWithTheGameCursorAndTheLeftButton) {
    struct Case {
        bool custom, trail;
        int button;
        bool effect;
    } cases[] = {
        {true, true, 1, true},
        {true, true, 2, false},
        {true, false, 1, false},
        // The system arrow has no effects, whatever the screens ask.
        {false, true, 1, false},
    };
    for (const Case& c : cases) {
        CCursorLayer layer;
        layer.SetCustomCursor(c.custom);
        layer.EnableTrail(c.trail);
        EXPECT_EQ(layer.AreEffectsOn(), c.custom && c.trail);
        SEventHandled handled;
        layer.DispatchMouseDown(c.button, vec2(40, 60), &handled);
        CPraticleSystem* effect = layer.GetClickEffect();
        EXPECT_EQ(effect != nullptr, c.effect) << c.custom << c.trail << c.button;
        EXPECT_EQ(layer.GetChildCount(), c.effect ? 2 : 1);
        if (!effect) continue;
        EXPECT_EQ(layer.GetChild(0), effect);
        EXPECT_TRUE(effect->IsAutoRemove());
        EXPECT_EQ(effect->GetPos().x, 40);
        // The game's burst of sparks, over in well under its grace time.
        layer.UpdateTree(0.05f);
        ASSERT_TRUE(effect->GetEmitter());
        EXPECT_TRUE(effect->GetEmitter()->HasParticles());
        for (int i = 0; i < 60 && layer.GetClickEffect(); ++i) layer.UpdateTree(0.05f);
        EXPECT_EQ(layer.GetClickEffect(), nullptr);
    }
}

}  // namespace
