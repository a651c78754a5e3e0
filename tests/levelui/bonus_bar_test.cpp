// The bonus bar over a stepped clock: where the slots stand and how they
// rise, charging one slot after another, using a bonus (listeners told,
// other charges lost, working time scaled by the level's factor), its end
// and the new charging, listeners that come and go during a bonus, the
// slot's tooltip, and a building sped up by the "build" bonus's strength.

#include "levelui/bonus_bar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gameobjects/game_object.h"
#include "gameobjects/sort_layer.h"
#include "gui/button.h"
#include "levelui/hud.h"
#include "gui/radial_progress.h"
#include "framework/particle_system.h"
#include "levelui/tool_tip_kinds.h"
#include "tests/levelui/screen_fixture.h"

namespace screens_test {
namespace {

// The digit after workTime and factor is the bonus's level, the number paired with its name in the
// list given to Make. "build" has a second factor but no second working time, and at level 1 it
// still works for 10 s.
const char kCatalogue[] = R"(<bonuses>
  <bonus name="run" idTitleToolTip="bonus_run_title" idTextToolTip="bonus_run_text" img="run.png" imgDisable="run_off.png" workTime0="8" factor0="1.5"/>
  <bonus name="time" idTitleToolTip="bonus_time_title" idTextToolTip="bonus_time_text" img="time.png" imgDisable="time_off.png" workTime0="10" factor0="1"/>
  <bonus name="build" idTitleToolTip="bonus_build_title" idTextToolTip="bonus_build_text" img="build.png" imgDisable="build_off.png" workTime0="10" factor0="2" factor1="3"/>
</bonuses>)";

// Records what it is told, and may destroy another listener when a bonus
// starts, as a bonus that removes things would.
struct Listener : IBonusListener {
    // Not owned, and shared by several listeners, so one list shows the order in which they were
    // told. It has to outlive them all.
    std::vector<std::string>* log;
    std::string name;
    // Points at the other listener's owner, not at the listener, so destroying it also leaves a
    // null pointer the test can look at.
    std::unique_ptr<Listener>* victim = nullptr;
    Listener(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    void OnBonusStart(const SLevelBonus* b) override {
        log->push_back(name + " start " + b->GetName());
        // The entry is logged before the other listener goes, and resetting an owner that is
        // already empty does nothing.
        if (victim) victim->reset();
    }
    void OnBonusEnd(const SLevelBonus* b) override { log->push_back(name + " end " + b->GetName()); }
};

class BonusBarTest : public ScreenTest {
protected:
    void Make(std::vector<std::pair<std::string, int>> list, const std::string& ini, int width = 1366) {
        // The catalogue and the settings are written before the bar is constructed. The HUD layer
        // then holds the bar, so the tests keep a plain pointer.
        dir.Write("data/Menu/Bonus/bonus.xml", kCatalogue);
        dir.Write("data/Menu/Bonus/bonus.ini", ini);
        Screen(width);
        bar = new CBonusBar(std::move(list));
        root->m_curHud->AddChild(bar, 0);
    }
    float Ring(int slot) const { return bar->GetSlots()[size_t(slot)].m_ring->GetProgress(); }
    float Icon(int slot) const { return bar->GetSlots()[size_t(slot)].m_icon->GetProgress(); }
    // A charged slot is recognised by its enabled button; the ring reaching its end is not checked
    // here.
    bool Ready(int slot) const { return bar->GetSlots()[size_t(slot)].m_button->IsEnabled(); }
    vec2 SlotPos(int slot) const { return bar->GetSlots()[size_t(slot)].m_layer->GetPos(); }
    // The press goes through the screen at the slot's place. A name without a slot gives (0, 0),
    // so a misspelt one would click the screen's corner without an error.
    void ClickSlot(const std::string& name) { Click(bar->GetSlotWorldPos(name)); }

    CBonusBar* bar = nullptr;
};

// Slots stand 100 pixels apart, and each takes 10 s to charge.
const char kIni[] = "[position]\r\nposY=700\r\ndeltaItemsX=100\r\n[time]\r\noneSlot=10\r\n";

TEST_F(BonusBarTest, SlotsStandAroundTheOriginAndRiseFromBelowTheScreenOneAfterAnother) {
    Make({{"run", 0}, {"nosuch", 0}, {"time", 0}, {"build", 0}}, kIni);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Error: Wrong bonus name: nosuch"});
    ASSERT_EQ(bar->GetSlots().size(), 3u) << "the unknown bonus gets no slot";
    EXPECT_EQ(CBonusBar::Get(), bar);
    EXPECT_TRUE(bar->IsPaused());
    EXPECT_EQ(bar->GetPos(), vec2(614, 700)) << "half of the 1228 frame on a wider screen";
    // This is 98: added to the bar's y of 700 it gives 798, which is 30 pixels under the bottom of
    // the 768-high screen.
    const float below = 768 - 700 + 30;
    for (int i = 0; i < 3; ++i) {
        // With three slots the homes are at x = -100, 0 and 100, so the row is centred on the
        // bar's own position.
        EXPECT_EQ(bar->GetSlotHome(i), vec2(-100.0f + 100.0f * float(i), 0));
        EXPECT_EQ(SlotPos(i), bar->GetSlotHome(i) + vec2(0, below)) << i;
    }
    Run(0.5f);
    EXPECT_EQ(SlotPos(0), bar->GetSlotHome(0) + vec2(0, below)) << "nothing moves before Start";

    bar->Start();
    EXPECT_FALSE(bar->IsPaused());
    // At 0.125 s the first slot alone has set off, at 0.25 s the second has too, and by 0.5 s all
    // three are moving.
    Run(0.125f);
    EXPECT_LT(SlotPos(0).y, below);
    EXPECT_EQ(SlotPos(1).y, below) << "the second slot waits 0.2 s";
    Run(0.125f);
    EXPECT_LT(SlotPos(1).y, below);
    EXPECT_EQ(SlotPos(2).y, below);
    Run(0.25f);
    EXPECT_LT(SlotPos(2).y, below);
    Run(1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(SlotPos(i), bar->GetSlotHome(i)) << "at its place: " << i;
    // "time" is the middle slot with its home at (0, 0), so its world position is that of the bar
    // itself.
    EXPECT_EQ(bar->GetSlotWorldPos("time"), root->m_curHud->LocalToWorld(vec2(614, 700)));
    EXPECT_EQ(bar->GetSlotWorldPos("market"), vec2(0, 0));

    bar->Destroy();
    Frame(0);
    EXPECT_EQ(CBonusBar::Get(), nullptr);
}

TEST_F(BonusBarTest, SlotsChargeInTurnAndUsingOneCostsEveryChargeUntilItsBonusHasEnded) {
    Make({{"run", 0}, {"time", 0}, {"build", 0}}, kIni);
    bar->SetTimeFactor(1.5f);
    bar->Start();
    // Two seconds are enough for every slot to reach its place, so the clicks further down hit the
    // buttons.
    Run(2);
    std::vector<std::string> log;
    // Constructing the listener registers it; it is told of the start below without any further
    // call.
    Listener listener(&log, "a");
    bar->StartCharging();

    struct Check {
        float at;    // seconds since charging started
        bool ready[3];
    } checks[] = {{9.9f, {false, false, false}}, {10.1f, {true, false, false}}, {19.9f, {true, false, false}},
                  {20.1f, {true, true, false}}, {25, {true, true, false}}};
    float now = 0;
    // The times count from the start of charging, so each pass runs the difference. The slots
    // charge one after another, and so the second is ready at 20 s, not at 10.
    for (const Check& c : checks) {
        Run(c.at - now);
        now = c.at;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Ready(i), c.ready[i]) << "slot " << i << " at " << c.at;
    }
    // Each call in the sequence takes a frame.
    EXPECT_NEAR(Ring(2), 0.5f, 0.02f) << "the third slot is half charged at 25 s";
    EXPECT_EQ(Icon(2), Ring(2));

    // A slot that is not ready takes no click.
    ClickSlot("build");
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(bar->IsActive());

    ClickSlot("run");
    EXPECT_EQ(log, std::vector<std::string>{"a start run"});
    ASSERT_NE(bar->GetActiveBonus(), nullptr);
    EXPECT_EQ(bar->GetActiveBonus()->GetName(), "run");
    EXPECT_EQ(Hooks().GetActiveBonus(), bar->GetActiveBonus());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Ready(i)) << i;
    Run(0.25f);
    EXPECT_GT(Ring(1), 0) << "the full slot drains over 0.3 s";
    Run(0.25f);
    EXPECT_FLOAT_EQ(Ring(1), 0);
    EXPECT_FLOAT_EQ(Ring(2), 0) << "and so does the half one";
    // Half a second of twelve has gone, which leaves about 0.958 of the ring.
    EXPECT_NEAR(Ring(0), 1 - 0.5f / 12, 1e-4) << "8 s x 1.5: the used slot runs down over 12 s";
    // Together with the two quarter seconds before, this makes 11.75 s, just short of the 12; the
    // next half second carries the clock past the end.
    Run(11.25f);
    EXPECT_FLOAT_EQ(Ring(2), 0) << "no charging while the bonus works";
    EXPECT_TRUE(bar->IsActive());
    Run(0.5f);
    EXPECT_FALSE(bar->IsActive());
    EXPECT_EQ(bar->GetActiveBonus(), nullptr);
    EXPECT_EQ(bar->GetActiveSlot(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a start run", "a end run"}));
    Run(5);
    // The bonus ended about a quarter of a second before this run began, so the ring stands
    // slightly above one half, within the tolerance.
    EXPECT_NEAR(Ring(0), 0.5f, 0.05f) << "charging begins again with the first slot";
    EXPECT_FLOAT_EQ(Ring(1), 0);
    Run(5.25f);
    EXPECT_TRUE(Ready(0));
    EXPECT_FALSE(Ready(1));
}

TEST_F(BonusBarTest, PausingTheBarFreezesChargingAndAChargedSlotGlowsBeneathTheHud) {
    Make({{"run", 0}, {"time", 0}}, kIni);
    bar->Start();
    Run(1);
    bar->StartCharging();
    Run(5);
    const float ring = Ring(0);
    CPraticleSystem* charging = bar->GetSlotEffect(0);
    ASSERT_NE(charging, nullptr);
    // The effect hangs on the HUD and not on the bar, so the two positions have to be compared in
    // world coordinates.
    EXPECT_EQ(charging->GetParent(), root->m_curHud);
    EXPECT_EQ(root->m_curHud->LocalToWorld(charging->GetPos()), bar->LocalToWorld(SlotPos(0))) << "at the slot";
    bar->SetPause(true);
    // Ten seconds would have finished the half-charged slot if the pause had let any time through.
    Run(10);
    EXPECT_EQ(Ring(0), ring);
    EXPECT_FALSE(Ready(0));
    bar->SetPause(false);
    // Charging goes on from where it stopped: 5 s before the pause and 5.25 s now pass the 10 s a
    // slot needs.
    Run(5.25f);
    EXPECT_TRUE(Ready(0));
    CPraticleSystem* glow = bar->GetSlotEffect(0);
    ASSERT_NE(glow, nullptr);
    EXPECT_NE(glow, charging);
    // The last child is drawn first, so the glow lies beneath everything else on the HUD.
    EXPECT_EQ(root->m_curHud->GetChildIndex(glow), root->m_curHud->GetChildCount() - 1) << "drawn first";
    EXPECT_NE(bar->GetSlotEffect(1), nullptr) << "the next slot charges";
}

TEST_F(BonusBarTest, ListenersThatLeaveOrJoinWhileABonusWorksAreToldRightly) {
    Make({{"time", 0}}, kIni);
    bar->Start();
    bar->StartCharging();
    Run(10.25f);
    std::vector<std::string> log;
    auto a = std::make_unique<Listener>(&log, "a");
    auto b = std::make_unique<Listener>(&log, "b");
    // Whichever comes first in the registry's order destroys the other.
    a->victim = &b;
    b->victim = &a;
    {
        // A listener made while no hooks are set does not belong to this level. It stays untold
        // after the hooks are back, even when it asks for the active bonus itself.
        SetObjectHooks(nullptr);    // as while the level behind the menu is current
        Listener outsider(&log, "menu");
        SetObjectHooks(&Hooks());
        ClickSlot("time");
        outsider.NotifyActiveBonus();
    }
    ASSERT_EQ(log.size(), 1u) << "one told, the other gone before its turn; the menu's never";
    // Each negation turns a pointer into "is it empty", and the two answers must differ.
    EXPECT_TRUE(!a != !b) << "exactly one is left";

    Listener late(&log, "late");
    late.NotifyActiveBonus();
    EXPECT_EQ(log.back(), "late start time") << "made during the bonus, told at once";
    Run(10.25f);
    EXPECT_EQ(log.back(), "late end time");
    Listener after(&log, "after");
    after.NotifyActiveBonus();
    EXPECT_EQ(log.back(), "late end time") << "made after the end, told nothing";
    // The survivor of the first two, "late" and "after"; the menu's listener left the registry
    // when its block closed.
    EXPECT_EQ(CBonusListeners::Get().Count(), 3u);
}

TEST_F(BonusBarTest, TheTimeBonusStopsTheHudsClockEvenWhenTheHudCameFirst) {
    Make({{"time", 0}}, kIni);
    // The hooks are dropped before the HUD is first asked for, so the HUD must end up registered
    // without relying on the ones set up earlier.
    CLevelHooks::Free();
    HUD* hud = HUD::Get();
    EXPECT_TRUE(CBonusListeners::Get().Contains(hud));
    EXPECT_FALSE(hud->IsClockPaused());
    bar->Start();
    bar->StartCharging();
    Run(10.25f);
    ClickSlot("time");
    EXPECT_TRUE(hud->IsClockPaused());
    // The HUD is reached through a global, so it is freed here rather than left for the next test.
    HUD::FreeAll();
}

TEST_F(BonusBarTest, TheBuildBonusSpeedsBuildingsUpByItsStrengthNotItsTime) {
    Make({{"build", 1}}, kIni);
    bar->Start();
    bar->StartCharging();
    Run(10.25f);
    // The building exists before the bonus starts, so its speed has to change through the start
    // and end of the bonus and not at construction.
    auto* mill = new CGameObject(root->m_curObjects, false);
    ClickSlot("build");
    EXPECT_FLOAT_EQ(mill->GetSpeedFactor(), 3) << "factor1 of a 10-second bonus";
    Run(10.25f);
    EXPECT_FLOAT_EQ(mill->GetSpeedFactor(), 1);
    mill->Destroy();
    Frame(0);
}

TEST_F(BonusBarTest, TheSlotShowsItsTooltipWhileThePointerIsOverItsButton) {
    Make({{"run", 0}, {"time", 0}}, kIni);
    bar->Start();
    Run(2);
    const vec2 centre = bar->GetSlotWorldPos("time");
    Move(centre);
    EXPECT_EQ(bar->GetHoverSlot(), 1);
    auto* tip = dynamic_cast<CBonusToolTip*>(CToolTip::GetCurrent());
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->GetParent(), root->m_tooltips);
    EXPECT_EQ(tip->GetExtent(), vec2(40, 40));
    // The anchor is the top-left corner of the 40 x 40 button: its centre less half the size.
    EXPECT_EQ(root->m_tooltips->LocalToWorld(tip->GetAnchor()), centre - vec2(20, 20));
    Move(centre + vec2(19, 19));
    EXPECT_EQ(CToolTip::GetCurrent(), tip) << "still inside";
    // The half width is 20, so an offset of 19 is still inside and 20 is not.
    Move(centre + vec2(20, 0));
    EXPECT_EQ(bar->GetHoverSlot(), -1) << "the box's edge is outside";
    EXPECT_EQ(CToolTip::GetCurrent(), nullptr);

    // A tooltip swept away with its layer is not touched again.
    Move(centre);
    // This removes the tooltip while the bar still counts the slot as hovered. The move away
    // afterwards must end the hover without using the tooltip that is gone.
    root->m_tooltips->RemoveAllChildren();
    Frame(0);
    Move(centre + vec2(100, 100));
    EXPECT_EQ(bar->GetHoverSlot(), -1);
}

}  // namespace
}  // namespace screens_test
