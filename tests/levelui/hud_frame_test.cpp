// The HUD's frame: where it stands on a screen, the start of a level and
// the click that starts it, hovering the slots, the time bonus, Reset.

#include "tests/levelui/hud_fixture.h"

#include "framework/auto_place_layer.h"
#include "framework/faid.h"
#include "framework/text_label_bm.h"
#include "gui/button.h"

namespace hud_test {
namespace {

// Checks the HUD's layout and life cycle by driving the layer tree frame by frame and reading back
// its children, labels and positions. Most tests begin with MakeHud, which sets level, stock,
// goals and times and then steps one frame, because the slots are built in the first frame that
// finds a home. Run then lets the fade-in pass, and a left click releases the clock. Anything that
// changes how the HUD is built, such as a menu level or the timer setting, has to be in place
// before MakeHud.
struct WidthCase {
    int width;
    float corner;
    float row;
};

class HudWidthTest : public HudTest, public testing::WithParamInterface<WidthCase> {
protected:
    // SetUp opens the window with this width before the HUD exists, so the layout is made for the
    // tested screen from the start.
    int ScreenWidth() override { return GetParam().width; }
};

// The corner and the row are read relative to their parent, the pause button in world coordinates.
// The frame stops growing at 1228, so on a 1366 screen the corner stands at 1228 and the row at
// 1228 / 2 = 614, while on a 1024 screen they stand at 1024 and 512.
TEST_P(HudWidthTest, CornerAndRowStandByTheScreenWidth) {
    MakeHud(Money({{"Gold", 0}, {"Log", 0}}), Money({{"Log", 5}}));
    auto* corner = dynamic_cast<CLayer*>(hud->FindChild("corner"));
    auto* row = dynamic_cast<CAutoPlaceLayer*>(hud->FindChild("resources"));
    ASSERT_TRUE(corner && row);
    EXPECT_EQ(corner->GetPos().x, GetParam().corner);
    EXPECT_EQ(row->GetPos().x, GetParam().row);
    // The pause button stands left of the corner's right edge, on screen.
    const vec2 pause = hud->GetPauseButtonWorldPos();
    EXPECT_LT(pause.x, float(GetParam().width));
    EXPECT_GT(pause.x, float(GetParam().width) - 200);
}

INSTANTIATE_TEST_SUITE_P(Screens, HudWidthTest,
                         testing::Values(WidthCase{1024, 1024, 512}, WidthCase{1366, 1228, 614}));

// Sets the HUD up by hand, because MakeHud would step a frame with the home already present.
TEST_F(HudTest, TheFirstFrameWithAHomeBuildsSlotsInTableOrderAndHoldsTheLevel) {
    hud = HUD::Get();
    hud->SetLevel(&level);
    level.home = nullptr;
    hud->RegisterResources(Money({{"Stone", 0}, {"Gold", 0}, {"Log", 0}}));
    Step(3);
    EXPECT_FALSE(hud->IsStarted()) << "no home object, no level";

    level.home = home;
    home->cost = Money({{"Log", 5}});
    hud->SetGoals(home->cost);
    Step();
    ASSERT_TRUE(hud->IsStarted());
    auto* row = dynamic_cast<CAutoPlaceLayer*>(hud->FindChild("resources"));
    ASSERT_EQ(row->GetChildCount(), 3);
    // Added at the front one by one: the first of the table stands last.
    EXPECT_EQ(row->GetChild(2)->GetName(), "Gold");
    EXPECT_EQ(row->GetChild(1)->GetName(), "Log");
    EXPECT_EQ(row->GetChild(0)->GetName(), "Stone");
    EXPECT_TRUE(hud->IsWaitingForClick());
    EXPECT_TRUE(hud->IsClockPaused());
    // The HUD is still fading in here; two seconds later it has to be fully opaque.
    EXPECT_LT(hud->GetOpacity(), 1.0f);

    Run(2);
    EXPECT_EQ(hud->GetOpacity(), 1.0f);
    EXPECT_TRUE(hud->IsShown());
    // The home blinks until the start: blink, blink end, ...
    ASSERT_GE(home->tints.size(), 2u);
    EXPECT_EQ(home->tints[0], int(kSelectBlink));
    EXPECT_EQ(home->tints[1], int(kSelectBlinkEnd));
    // The press-to-continue text blinks in the level's overlay.
    ASSERT_EQ(root->m_curOverlay->GetChildCount(), 1);
    EXPECT_EQ(root->m_curOverlay->GetChild(0)->GetName(), "press to continue");
}

// The click that starts the level is not used up by the start: it also reaches the slot under it,
// so one click releases the clock and highlights the Log sources.
TEST_F(HudTest, ALeftClickStartsTheLevelAndHighlightsTheSlotItHits) {
    MakeHud(Money({{"Gold", 0}, {"Log", 0}}), Money({{"Log", 5}}), 60, 120);
    Run(2);
    EXPECT_FALSE(Down(vec2(300, 400), 2));
    EXPECT_TRUE(hud->IsWaitingForClick()) << "a right click never starts";

    auto* row = dynamic_cast<CAutoPlaceLayer*>(hud->FindChild("resources"));
    auto* logSlot = dynamic_cast<CLayer*>(row->FindChild("Log"));
    // Clicks are dispatched in world coordinates, so the point inside the slot is converted first.
    const vec2 onSlot = logSlot->LocalToWorld(vec2(0, 30));
    // Counted before the click, so even one more blink in the three seconds after it fails the
    // test.
    const size_t blinks = home->tints.size();
    Down(onSlot);
    EXPECT_FALSE(hud->IsWaitingForClick());
    EXPECT_FALSE(hud->IsClockPaused());
    EXPECT_EQ(level.highlighted, std::vector<std::string>{"Log"});
    Run(3);
    EXPECT_EQ(home->tints.size(), blinks) << "the home stops blinking";
    EXPECT_LT(hud->GetTimeLeft(), 120.0f);
}

TEST_F(HudTest, TheMenuLevelsHudHasNoPressTextOnScreenAndNoBlink) {
    level.gameLevel = false;
    MakeHud(Money({{"Gold", 0}}), Money({{"Gold", 10}}));
    Run(3);
    EXPECT_EQ(root->m_curOverlay->GetChildCount(), 0);
    EXPECT_TRUE(home->tints.empty());
}

// The sound belongs to a change of slot, not to a mouse move. Gold gives 1, a small move inside
// Gold adds nothing, Log gives 2, and leaving for open ground forgets the slot, so coming back to
// Log gives 3.
TEST_F(HudTest, HoveringFromSlotToSlotSoundsOncePerChange) {
    MakeHud(Money({{"Gold", 0}, {"Log", 0}}), Money({{"Log", 5}}));
    Run(2);
    auto* row = dynamic_cast<CAutoPlaceLayer*>(hud->FindChild("resources"));
    const vec2 gold = dynamic_cast<CLayer*>(row->FindChild("Gold"))->LocalToWorld(vec2(0, 30));
    const vec2 log = dynamic_cast<CLayer*>(row->FindChild("Log"))->LocalToWorld(vec2(0, 30));
    Move(gold);
    Move(gold + vec2(2, 2));
    EXPECT_EQ(hud->GetHoverSoundCount(), 1);
    Move(log);
    EXPECT_EQ(hud->GetHoverSoundCount(), 2);
    Move(vec2(300, 500));
    Move(log);
    EXPECT_EQ(hud->GetHoverSoundCount(), 3);
}

TEST_F(HudTest, TheTimeBonusFreezesTheClockAndTheTimer) {
    // Replaces the game.ini written by SetUp; it has to come before MakeHud creates the HUD, or no
    // timer label would be there.
    WriteGameIni("timer=1\r\n");
    MakeHud(Money({{"Gold", 0}}), Money({{"Gold", 10}}), 100, 200);
    auto* timer = dynamic_cast<CTextLabelBM<char>*>(hud->FindChild("timer"));
    ASSERT_NE(timer, nullptr) << "the game setting timer shows the elapsed time";
    StartLevel();
    // 59 s are 944 frames of 1/16 s, a step that floats add without rounding, so the label is
    // exact to the second.
    Run(59);
    EXPECT_EQ(timer->GetText(), "0:59");
    SObjectBonus bonus;
    bonus.m_name = "time";
    hud->OnBonusStart(bonus);
    const float left = hud->GetTimeLeft();
    Run(5);
    EXPECT_EQ(hud->GetTimeLeft(), left);
    EXPECT_EQ(timer->GetText(), "0:59");
    hud->OnBonusEnd(bonus);
    Run(1);
    // The five frozen seconds are not caught up afterwards: 59 + 1 gives 1:00, not 1:05.
    EXPECT_EQ(timer->GetText(), "1:00");
}

TEST_F(HudTest, TheMarketCoverStandsJustBehindTheResourceRow) {
    MakeHud(Money({{"Gold", 0}}), Money({{"Gold", 10}}));
    CFaidChild* cover = hud->GetMarketCover();
    ASSERT_NE(cover, nullptr);
    // A second call returns the same cover rather than adding another.
    EXPECT_EQ(hud->GetMarketCover(), cover);
    // Index 0 is the front, so one more than the row's index is the place directly behind it.
    EXPECT_EQ(cover->GetIndex(), hud->FindChild("resources")->GetIndex() + 1);
    EXPECT_EQ(cover->GetOpacity(), 0.0f);
}

TEST_F(HudTest, ResetEmptiesTheHudAndTheNextFrameBuildsTheNextLevel) {
    MakeHud(Money({{"Gold", 0}, {"Log", 0}}), Money({{"Log", 5}}), 60, 120);
    hud->AddDestination(home, 2, "quest_build_mill");
    hud->OnHiddenObjectFound(home);
    Run(1);
    auto* count = dynamic_cast<CTextLabelBMTrasform<char>*>(
        dynamic_cast<CLayer*>(hud->FindChild("corner"))->FindChild("hidden count"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->GetText(), "1") << "the counter follows the finds";

    hud->Reset();
    // The label fetched before Reset is read again here, so the corner and its counter must
    // survive Reset, while the quest panel is removed.
    EXPECT_EQ(count->GetText(), "0");
    EXPECT_EQ(hud->GetDestinationCount(), 0);
    EXPECT_EQ(hud->FindChild("quests left"), nullptr);
    EXPECT_FALSE(hud->IsDecided());
    // The next level's goods are in when its first frame runs.
    hud->RegisterResources(Money({{"Stone", 0}}));
    Step();
    auto* row = dynamic_cast<CAutoPlaceLayer*>(hud->FindChild("resources"));
    // One child shows that the Gold and Log slots of the previous level are gone.
    ASSERT_EQ(row->GetChildCount(), 1);
    EXPECT_EQ(row->GetChild(0)->GetName(), "Stone");
}

}  // namespace
}  // namespace hud_test
