// A demo level loaded from the game's data, played headless through its
// HUD: the level's loader fills the HUD through the hooks, the first click
// starts the clock, and the level ends once, won by its goods or lost by
// its time.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/sys_window.h"
#include "engine/graphics/sprite.h"
#include "framework/ini_value.h"
#include "framework/scene_root.h"
#include "gameobjects/game_object.h"
#include "gameobjects/level.h"
#include "gameobjects/root_layer.h"
#include "gameobjects/sort_layer.h"
#include "levelui/hud.h"
#include "levelui/level_hooks.h"
#include "levelui/tutorial.h"
#include "platform/window/message_box.h"
#include "tests/engine/renderer_fixture.h"
#include "tests/levelui/demo_level_fixture.h"

namespace {

class HudDemoLevelTest : public DemoLevelTest {
protected:
    void SetUp() override {
        DemoLevelTest::SetUp();
        hud->m_endEvent.AddFunc(this, &HudDemoLevelTest::OnEnd);
        LoadLevel("level1");
    }
    // The first click, on open ground.
    void Start() { CSceneRoot::Get()->DispatchMouseDown(kSysButtonLeft, vec2(600, 740)); }
    void OnEnd(HUD::EEndType result, void*, void*) { ends.push_back(int(result)); }

    std::vector<int> ends;
};

TEST_F(HudDemoLevelTest, TheLoaderFillsTheHudAndTheGoodsWinTheLevel) {
    ASSERT_TRUE(hud->IsStarted()) << "the first frame with a home builds the HUD";
    const SMoney goals = hud->GetGoalNeeds();
    EXPECT_FALSE(goals.IsEmpty());
    EXPECT_EQ(hud->GetStock().find("Gold")->second, level->GetMoney()->find("Gold")->second);
    EXPECT_GT(hud->GetGoldTimeLeft(), 0);
    EXPECT_GT(hud->GetLevelTime(), hud->GetGoldTimeLeft());
    EXPECT_TRUE(hud->IsWaitingForClick());

    Start();
    EXPECT_FALSE(hud->IsWaitingForClick());
    Step(10);
    EXPECT_LT(hud->GetTimeLeft(), hud->GetLevelTime());
    // The goods of the goals come home, as workers bring them.
    level->AddMoney(goals, nullptr);
    EXPECT_TRUE(hud->IsClockPaused());
    Step(5);
    EXPECT_EQ(ends, std::vector<int>{HUD::kWon});
    EXPECT_TRUE(level->IsInGoldTime()) << "won within the gold time";
    Step(hud->GetLevelTime());
    EXPECT_EQ(ends.size(), 1u);
}

TEST_F(HudDemoLevelTest, TheLevelTimeRunsOutAfterTheNight) {
    Start();
    Step(hud->GetGoldTimeLeft() + 1);
    EXPECT_FALSE(level->IsInGoldTime()) << "the gold time-out reaches the level";
    EXPECT_TRUE(ends.empty());
    Step(hud->GetTimeLeft() + 1);
    EXPECT_EQ(ends, std::vector<int>{HUD::kLost});
}

TEST_F(HudDemoLevelTest, AWinAfterNightfallIsOutsideTheGoldTime) {
    const SMoney goals = hud->GetGoalNeeds();
    Start();
    Step(hud->GetGoldTimeLeft() + 1);
    level->AddMoney(goals, nullptr);
    Step(5);
    EXPECT_EQ(ends, std::vector<int>{HUD::kWon});
    EXPECT_FALSE(level->IsInGoldTime());
}

}  // namespace
