// Game object states: switching by event, by name and by work time with a
// stepped clock, the progress bar, bonuses and the level's end.

#include <gtest/gtest.h>

#include "framework/particle_system.h"
#include "gui/radial_progress.h"
#include "tests/gameobjects/object_fixture.h"

namespace {

using objects_test::ObjectTest;

// idle (start) -> working on a worker's arrival, 4 s of work -> done;
// a Click state and a Disaster state; a joy state for the win.
const char* const kMill = R"(
<Object name="Mill">
  <Profit Flour="1" Bread="1"/>
  <State name="idle" type="Sprite" path="house.tga" ActiveBy="Start" ID="0"/>
  <State name="working" type="Sprite" path="roof.tga" ActiveBy="PersInto" WorkTime="4" ID="1" NextState="2" GroupIndex="1"/>
  <State name="done" type="Sprite" path="house.tga" ID="2" GroupIndex="2"/>
  <State name="wave" type="Sprite" path="roof.tga" ActiveBy="Click" ID="3" GroupIndex="3"/>
  <State name="broken" type="Sprite" path="roof.tga" ActiveBy="Disaster" ID="4" GroupIndex="4"/>
  <State name="joy" type="Sprite" path="house.tga" ID="5" GroupIndex="5"/>
</Object>)";

class StatesTest : public ObjectTest {
protected:
    // Steps the whole scene, as the main loop would.
    void Run(float seconds, float step = 0.1f) {
        // The small margin absorbs the rounding of summed float steps: 3.9 s in steps of 0.1 is 39
        // frames, not 40.
        for (float t = 0; t < seconds - 1e-4f; t += step) Frame(step);
    }
};

// The mill is driven by events, by work time through NextState and by name, in one chain, so each
// step depends on the state the previous one left.
TEST_F(StatesTest, EventsChooseTheNextMatchingStateAndWorkTimeLeadsOn) {
    CGameObject* obj = Load(kMill);
    EXPECT_EQ(obj->GetStateName(), "idle");
    // Emptied so that the lists compared below hold only the switches made after loading.
    hooks.states.clear();
    hooks.tutorial.clear();

    EXPECT_FALSE(obj->Activate(CGameObject::kPersOut)) << "no state answers it";
    EXPECT_EQ(obj->GetStateName(), "idle");
    ASSERT_TRUE(obj->Activate(CGameObject::kPersInto));
    EXPECT_EQ(obj->GetStateName(), "working");
    EXPECT_TRUE(obj->IsWorking());
    EXPECT_FLOAT_EQ(obj->GetWorkLeft(), 4);
    // The old group's picture leaves at the next update; the new one is in.
    Frame(0);
    EXPECT_EQ(dynamic_cast<IChildable*>(obj->GetStateImage(0))->GetParent(), nullptr);
    EXPECT_EQ(dynamic_cast<IChildable*>(obj->GetStateImage(1))->GetParent(), obj);

    // 3.9 s leave about 0.1 s of the 4 s, and the next two frames cross zero.
    Run(3.9f);
    EXPECT_EQ(obj->GetStateName(), "working");
    Run(0.2f);
    EXPECT_EQ(obj->GetStateName(), "done");
    EXPECT_FALSE(obj->IsWorking());
    // The hook receives the states' IDs: 1 for working, then 2 for done, which came by NextState
    // and not by an event.
    EXPECT_EQ(hooks.states, (std::vector<int>{1, 2}));
    EXPECT_EQ(hooks.tutorial, (std::vector<std::string>{"Mill/working", "Mill/done"}));

    ASSERT_TRUE(obj->Activate(CGameObject::kClick));
    EXPECT_EQ(obj->GetStateName(), "wave");
    // Only wave answers a click, and it is already current, so nothing is left to choose.
    EXPECT_FALSE(obj->Activate(CGameObject::kClick)) << "the current state is never chosen again";
    // A switch by name needs no matching ActiveBy event; an unknown name is refused.
    ASSERT_TRUE(obj->GoToState("idle"));
    EXPECT_FALSE(obj->GoToState("nowhere"));

    ASSERT_TRUE(obj->Activate(CGameObject::kDisaster));
    EXPECT_TRUE(obj->IsBroken());
    // Nobody called SetBusy here: the broken state alone makes the object busy.
    EXPECT_TRUE(obj->IsBusy());
}

// The object is updated directly, one step short of the end and then once more, to pin the very
// update that finishes the work. Steps of 0.5 and 1 are exact in binary, so the remaining time
// reaches zero exactly and zero has to count as finished.
TEST_F(StatesTest, AWorkTimeThatRunsOutExactlyFinishesAndABonusSpeedsItUp) {
    struct Case {
        const char* what;
        int level;    // of the 10-second "build" bonus: its factor
        float step;
        float until;    // seconds at which the work is over
    } cases[] = {
        {"plain", 1, 0.5f, 4},
        {"landing on zero", 1, 1.0f, 4},
        {"a build bonus of factor 2, not of its 10 s", 3, 0.5f, 2},
    };
    for (const Case& c : cases) {
        CGameObject* obj = Load(kMill);
        // Level 1 gives factor 1 and level 3 factor 2, so 4 s of work end after 2 s.
        const SLevelBonus bonus("build", c.level);
        obj->OnBonusStart(&bonus);
        obj->Activate(CGameObject::kPersInto);
        // With step 0.5 and end 4 this makes 7 updates, up to 3.5 s; the eighth, below, finishes.
        for (float t = c.step; t < c.until - 1e-4f; t += c.step) obj->Update(c.step);
        EXPECT_EQ(obj->GetStateName(), "working") << c.what;
        obj->Update(c.step);
        EXPECT_EQ(obj->GetStateName(), "done") << c.what;
        obj->Destroy();
        Frame(0);
    }
}

TEST_F(StatesTest, TheProgressBarFillsWithTheWorkAndIsReadyAgainAfterIt) {
    CGameObject* obj = Load(kMill, true);
    CLayer* icons = obj->GetIconLayer();
    CRadialProgress* bar = obj->GetProgressBar();
    ASSERT_NE(icons, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(icons->GetParent(), root->m_curOverlay);
    EXPECT_EQ(icons->GetChildCount(), 1) << "two resources of profit: no icon, only the bar";
    // The layer exists from loading on but stays transparent until the bar is asked for.
    EXPECT_FLOAT_EQ(icons->GetOpacity(), 0);

    obj->Activate(CGameObject::kPersInto);
    obj->ShowProgressBar();
    const SLevelBonus bonus("build", 3);
    obj->OnBonusStart(&bonus);
    // At factor 2 one second takes 2 of the 4 s, so the bar stands at 1 - 2 / 4 = 0.5. Against a
    // total scaled to 2 s it would still be at 0.
    Run(1.0f);
    EXPECT_NEAR(bar->GetProgress(), 0.5f, 1e-4) << "1 - left / total, with the unscaled total";
    EXPECT_NEAR(icons->GetOpacity(), 1, 1e-3);
    Run(1.1f);
    EXPECT_EQ(obj->GetStateName(), "done");
    // The work ended at about 2 s; this leaves time for the fade.
    Run(0.3f);
    EXPECT_NEAR(icons->GetOpacity(), 0, 1e-3) << "faded out when the work ended";
    EXPECT_FLOAT_EQ(bar->GetProgress(), 0) << "ready for the next work";
    // The layer does the hiding, while the bar keeps its own opacity for the next work.
    EXPECT_NEAR(bar->GetOpacity(), 1, 1e-3);

    const int iconsId = icons->GetId();
    obj->Destroy();
    // The layer's parent is the overlay, so it does not go as a child of the object; two frames
    // are allowed for its removal.
    Frame(0);
    Frame(0);
    EXPECT_FALSE(IChildable::IsAlive(iconsId)) << "the icon layer goes with its object";
}

// The finished-work effect goes to the overlay only when the overlay runs
// (the menu's level keeps its overlay paused: effects would pile up there).
TEST_F(StatesTest, FinishedWorkShowsItsEffectOnlyOnARunningOverlay) {
    // Counts particle systems directly on the overlay, so the icon layer that also hangs there is
    // left out.
    auto effects = [this] {
        int n = 0;
        for (int i = 0; i < root->m_curOverlay->GetChildCount(); ++i)
            if (dynamic_cast<CPraticleSystem*>(root->m_curOverlay->GetChild(i))) ++n;
        return n;
    };
    for (const bool paused : {false, true}) {
        CGameObject* obj = Load(kMill, true);
        // Only the overlay is paused: the object's work still runs to its end in both rounds.
        root->m_curOverlay->SetPause(paused);
        obj->Activate(CGameObject::kPersInto);
        obj->ShowProgressBar();
        Run(4.1f);
        EXPECT_EQ(obj->GetStateName(), "done") << paused;
        EXPECT_EQ(effects(), paused ? 0 : 1) << "paused " << paused;
        // Running the overlay again lets the effect of the first round end, and shows in the
        // second that none was merely held back. Both rounds finish with none, so the counts do
        // not mix.
        root->m_curOverlay->SetPause(false);
        Run(1.5f);
        EXPECT_EQ(effects(), 0) << "paused " << paused << ": an effect that cannot be read goes too";
        obj->Destroy();
        Frame(0);
    }
}

TEST_F(StatesTest, BonusesChangeTheSpeedOnlyForBuildAndEndForAny) {
    CGameObject* obj = Load(kMill);
    // Loading registers the object as a bonus listener, and destroying it must take it off the
    // list again.
    ASSERT_EQ(hooks.listeners.size(), 1u);
    const SLevelBonus gold("gold", 0), weak("build", 0), build("build", 2);
    obj->OnBonusStart(&gold);
    EXPECT_FLOAT_EQ(obj->GetSpeedFactor(), 1);
    obj->OnBonusStart(nullptr);
    EXPECT_FLOAT_EQ(obj->GetSpeedFactor(), 1);
    obj->OnBonusStart(&weak);
    EXPECT_FLOAT_EQ(obj->GetSpeedFactor(), 1) << "a bonus without strength does not stop the work";
    obj->OnBonusStart(&build);
    EXPECT_FLOAT_EQ(obj->GetSpeedFactor(), 1.5f);
    int effects = 0;
    for (int i = 0; i < obj->GetChildCount(); ++i)
        if (dynamic_cast<CPraticleSystem*>(obj->GetChild(i))) ++effects;
    // The weak and the strong build bonus each add one as a child of the object; the gold bonus
    // and the null add none.
    EXPECT_EQ(effects, 2) << "one effect for each build bonus";
    // The end of a gold bonus also resets the 1.5 of the build bonus: the factor returns to 1
    // whatever kind ends.
    obj->OnBonusEnd(&gold);
    EXPECT_FLOAT_EQ(obj->GetSpeedFactor(), 1);
    obj->Destroy();
    Frame(0);
    EXPECT_TRUE(hooks.listeners.empty());
}

// Winning clears the remaining work but keeps the state, while losing finishes the work the normal
// way, through NextState to done. Either way no work time and no busy mark may remain.
TEST_F(StatesTest, TheLevelsEndFinishesRunningWork) {
    struct Case {
        const char* what;
        bool won;
        bool working;
        const char* state;
        bool result;
    } cases[] = {
        {"won while working: the work ends, the state is frozen, joy is found", true, true, "working", true},
        {"won while idle", true, false, "idle", false},
        {"lost while working: the work ends and leads on", false, true, "done", false},
        {"lost while idle", false, false, "idle", false},
    };
    for (const Case& c : cases) {
        CGameObject* obj = Load(kMill, true);
        if (c.working) {
            // The busy mark is set by hand, so that the check below proves the level's end clears
            // it.
            obj->SetBusy(true);
            obj->Activate(CGameObject::kPersInto);
            // One of the 4 s is done, so 3 s are left for the level's end to clear.
            Run(1);
        }
        bool result = false;
        // Only the winning call returns a result; after a loss it keeps its initial false.
        if (c.won)
            result = obj->OnLevelWon();
        else
            obj->OnLevelLost();
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(obj->GetStateName(), c.state) << c.what;
        EXPECT_FLOAT_EQ(obj->GetWorkLeft(), 0) << c.what;
        EXPECT_FALSE(obj->IsBusy()) << c.what;
        EXPECT_EQ(obj->IsFrozen(), c.won) << c.what;
        if (c.won) {
            // The case won while working is the telling one: it has to stay in working although
            // idle exists.
            obj->GoToState("idle");
            EXPECT_EQ(obj->GetStateName(), c.state) << c.what << ": nothing switches once won";
        }
        obj->Destroy();
        Frame(0);
    }
}

}  // namespace
