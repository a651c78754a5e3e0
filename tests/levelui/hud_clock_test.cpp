// The HUD's clock under an injected time: the gold time, the night, the
// spark's colour, the level time, pauses, and one decision per level.

#include "tests/levelui/hud_fixture.h"

#include "framework/faid.h"
#include "gui/radial_progress.h"

namespace hud_test {
namespace {

// The lengths of the gold time and of the whole level in seconds, counted from the start click.
struct ClockCase {
    float gold, total;
    float redAt;    // when the spark turns red
};

class HudClockTest : public HudTest, public testing::WithParamInterface<ClockCase> {};

// Follows one level from the start click to the loss, checking half a second before and after each
// change. The clock state is 1 during the gold time, 2 after it and 0 once the spark is red.
TEST_P(HudClockTest, GoldTimeNightRedSparkAndTheLoss) {
    const ClockCase& c = GetParam();
    MakeHud(Money({{"Gold", 0}}), Money({{"Gold", 50}}), c.gold, c.total);
    Run(10);
    EXPECT_EQ(hud->GetTimeLeft(), c.total) << "the clock waits for the start click";
    StartLevel();

    Run(c.gold - 0.5f);
    EXPECT_EQ(goldOuts, 0);
    EXPECT_EQ(hud->GetClockState(), 1);
    Run(1);
    EXPECT_EQ(goldOuts, 1);
    EXPECT_NE(hud->GetClockState(), 1);
    Run(5);
    auto* night = dynamic_cast<CFaidChild*>(hud->FindChild("night"));
    ASSERT_NE(night, nullptr);
    EXPECT_NEAR(night->GetOpacity(), 0.4f, 0.01f);

    // The runs since the start click add up to this: gold - 0.5, then 1, then 5. In the first row
    // that is 65.5, well before red at 90. In the second it is 95.5, when the spark is red
    // already, so the block below is skipped.
    const float now = c.gold + 5.5f;
    if (c.redAt > now) {
        EXPECT_EQ(hud->GetClockState(), 2);
        Run(c.redAt - now - 0.5f);
        EXPECT_EQ(hud->GetClockState(), 2);
        Run(1);
    }
    EXPECT_EQ(hud->GetClockState(), 0) << "red spark";

    const float left = hud->GetTimeLeft();
    Run(left - 0.5f);
    EXPECT_TRUE(ends.empty());
    Run(1);
    EXPECT_EQ(ends, std::vector<int>{HUD::kLost});
    EXPECT_EQ(hud->GetTimeLeft(), 0);
    // More time must not report the loss a second time.
    Run(10);
    EXPECT_EQ(ends.size(), 1u);
}

// Three quarters of 120 is 90. For the second row three quarters of 100 would be 75, but the gold
// time lasts until 90 and puts the red off until then.
INSTANTIATE_TEST_SUITE_P(Times, HudClockTest,
                         testing::Values(ClockCase{60, 120, 90},      // red at three quarters of the turn
                                         ClockCase{90, 100, 90}));    // red when the gold time ends

TEST_F(HudTest, TheDialsShareTheCircleAndPausesStopThem) {
    MakeHud(Money({{"Gold", 0}}), Money({{"Gold", 50}}), 30, 120);
    auto* clock = dynamic_cast<CLayer*>(hud->FindChild("clock"));
    auto* green = dynamic_cast<CRadialProgress*>(clock->FindChild("gold dial"));
    auto* red = dynamic_cast<CRadialProgress*>(clock->FindChild("level dial"));
    ASSERT_TRUE(green && red);
    // 30 of the 120 seconds are gold time, a quarter of the circle, and the other dial takes the
    // rest. After 15 seconds 15 of 120 are left, which is 0.125.
    EXPECT_FLOAT_EQ(green->GetProgress(), 0.25f);
    EXPECT_FLOAT_EQ(red->GetProgress(), 0.75f);
    StartLevel();
    Run(15);
    EXPECT_NEAR(green->GetProgress(), 0.125f, 1e-3);
    EXPECT_NEAR(hud->GetGoldTimeLeft(), 15, 1e-3);

    // Two separate ways to stop the clock. The lambdas capture nothing, so they convert to plain
    // function pointers.
    const struct {
        const char* by;
        void (*pause)(HUD*, bool);
    } pauses[] = {
        {"clock", [](HUD* h, bool on) { h->SetClockPaused(on); }},
        {"HUD layer", [](HUD* h, bool on) { h->SetPause(on); }},
    };
    for (const auto& p : pauses) {
        const float left = hud->GetTimeLeft();
        const float progress = green->GetProgress();
        p.pause(hud, true);
        Run(5);
        // Compared exactly, as a paused clock must not move at all; the running one below is
        // allowed a rounding error.
        EXPECT_EQ(hud->GetTimeLeft(), left) << p.by;
        EXPECT_EQ(green->GetProgress(), progress) << p.by;
        p.pause(hud, false);
        Run(1);
        EXPECT_NEAR(hud->GetTimeLeft(), left - 1, 1e-3) << p.by;
    }
}

TEST_F(HudTest, WithoutAGoldTimeThereIsNoClockAndNoLoss) {
    MakeHud(Money({{"Gold", 0}}), Money({{"Gold", 50}}));
    auto* clock = dynamic_cast<CLayer*>(hud->FindChild("clock"));
    EXPECT_EQ(clock->GetChildCount(), 0);
    StartLevel();
    Run(30);
    EXPECT_TRUE(ends.empty());
    hud->DeliverResources(Money({{"Gold", 50}}), nullptr);
    // The win is reported only some time after the delivery, so the test gives it 3.5 seconds.
    Run(3.5f);
    EXPECT_EQ(ends, std::vector<int>{HUD::kWon});
}

// The order of the two events within the frame, and the result it must lead to.
struct SameFrameCase {
    const char* name;
    bool deliverFirst;
    int result;
};

class HudSameFrameTest : public HudTest, public testing::WithParamInterface<SameFrameCase> {
protected:
    // Called twice in a test with the same goal and times, so that the frame counted in the first
    // play is also the right one in the second.
    void Begin() {
        MakeHud(Money({{"Gold", 0}}), Money({{"Gold", 50}}), 10, 20);
        StartLevel();
    }
};

// The last delivery and the end of the level time in one frame: whichever
// comes first decides, once, and the other changes nothing afterwards.
TEST_P(HudSameFrameTest, TheLevelIsDecidedOnce) {
    // The frame in which the level time runs out, from a first play.
    Begin();
    // Counts the frames to the loss instead of calculating them, which leaves no doubt about
    // rounding. The limit of 1000 frames, 62.5 seconds, ends the loop if the loss never comes.
    int lossFrame = 0;
    while (ends.empty() && lossFrame < 1000) {
        Step(1, 0.0625f);
        ++lossFrame;
    }
    ASSERT_EQ(ends, std::vector<int>{HUD::kLost});
    hud->Reset();
    ends.clear();

    Begin();
    // Stops one frame short of the loss, so the next step is the one that runs out the time.
    Step(lossFrame - 1, 0.0625f);
    ASSERT_TRUE(ends.empty());
    if (GetParam().deliverFirst) {
        // 60 gold is more than the goal of 50, so this delivery alone completes the level.
        hud->DeliverResources(Money({{"Gold", 60}}), nullptr);
        Step(1, 0.0625f);
    } else {
        Step(1, 0.0625f);
        hud->DeliverResources(Money({{"Gold", 60}}), nullptr);
    }
    Run(10);
    EXPECT_EQ(ends, std::vector<int>{GetParam().result});
    EXPECT_TRUE(hud->IsDecided());
}

INSTANTIATE_TEST_SUITE_P(Orders, HudSameFrameTest,
                         testing::Values(SameFrameCase{"DeliveryFirst", true, HUD::kWon},
                                         SameFrameCase{"TimeOutFirst", false, HUD::kLost}),
                         [](const testing::TestParamInfo<SameFrameCase>& info) {
                             // The name becomes part of the test's name, so it may hold only
                             // letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST_F(HudTest, ResumingTheClockWhileEveryGoalIsCompleteKeepsItStopped) {
    MakeHud(Money({{"Gold", 0}}), Money({{"Gold", 50}}), 10, 20);
    hud->SetClockPaused(false);
    Run(1);
    EXPECT_EQ(hud->GetTimeLeft(), 20) << "the clock waits for the start click";
    StartLevel();
    // Leaves one second on the clock. If resuming it really set it going, the level would be lost
    // before the win is reported.
    Run(19);
    hud->DeliverResources(Money({{"Gold", 60}}), nullptr);
    hud->SetClockPaused(false);    // a market screen or a tutorial step closing
    Run(0.5f);
    EXPECT_TRUE(hud->IsClockPaused());
    Run(5);
    EXPECT_EQ(ends, std::vector<int>{HUD::kWon});
}

TEST_F(HudTest, TypedWordsNeedTheDeveloperSetting) {
    MakeHud(Money({{"Gold", 0}, {"Log", 0}}), Money({{"Gold", 100}, {"Log", 1}}), 100, 200);
    StartLevel();
    Type("qadusel");
    Type("bokat");
    // Longer than the 3.5 seconds in which a granted win is reported.
    Run(4);
    EXPECT_TRUE(ends.empty());
    EXPECT_TRUE(level.money.IsEmpty());
}

TEST_F(HudTest, TypedWordsGrantAndWinOnce) {
    WriteGameIni("developerWords=1\r\n");
    MakeHud(Money({{"Gold", 0}, {"Log", 0}}), Money({{"Gold", 100}, {"Log", 1}}), 100, 200);
    StartLevel();
    EXPECT_FALSE(hud->UsedDeveloperWords());
    Type("qadusel");
    EXPECT_TRUE(hud->UsedDeveloperWords()) << "the result is no record";
    // The word brings exactly what the goals still lack, 100 gold and 1 log, with one flight for
    // each of the two goods. The win then takes its usual time.
    EXPECT_EQ(int(level.money["Gold"]), 100) << "through the level's money";
    EXPECT_EQ(int(level.money["Log"]), 1);
    EXPECT_EQ(hud->GetGoalFlights(), 2);
    Run(3.5f);
    EXPECT_EQ(ends, std::vector<int>{HUD::kWon});
    // The level is decided already, so the win word must add no second result.
    Type("bokat");
    Run(1);
    EXPECT_EQ(ends.size(), 1u);
}

TEST_F(HudTest, TheWinWordWinsAtOnceButNotAfterALoss) {
    WriteGameIni("developerWords=1\r\n");
    MakeHud(Money({{"Gold", 0}}), Money({{"Gold", 100}}), 5, 10);
    StartLevel();
    // One second past the level time of 10.
    Run(11);
    ASSERT_EQ(ends, std::vector<int>{HUD::kLost});
    Type("bokat");
    EXPECT_EQ(ends.size(), 1u);

    hud->Reset();
    MakeHud(Money({{"Gold", 0}}), Money({{"Gold", 100}}), 5, 10);
    ends.clear();
    StartLevel();
    // No time runs between the word and the check: this word wins directly, without a delivery.
    Type("bokat");
    EXPECT_EQ(ends, std::vector<int>{HUD::kWon});
    EXPECT_TRUE(hud->IsClockPaused());
}

}  // namespace
}  // namespace hud_test
