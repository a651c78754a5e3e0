// The tutorial over a game scene: entries read from Tutorials snippets come
// up on posted events, close on their conditions, pause and resume the
// world and keep clicks to their target; their balloon, speaker, arrows
// and holes are placed on the screen.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/act_call_func.h"
#include "framework/draw_object.h"
#include "framework/draw_variants.h"
#include "framework/text_label_bm.h"
#include "gameobjects/sort_layer.h"
#include "levelui/hud.h"
#include "levelui/tutorial.h"
#include "levelui/tutorial_view.h"
#include "tests/levelui/screen_fixture.h"

namespace screens_test {
namespace {

namespace fs = std::filesystem;

// A node of the object layer that counts its updates and the clicks that
// reach it.
struct Probe : CLayer {
    // Time adds up only while the layer above passes updates down, so a standing value shows that
    // the world is paused.
    void Update(float dt) override { time += dt; }
    void HandleMouseDown(int button, vec2 pos, SEventHandled* handled) override {
        (void)button, (void)pos;
        // A click already taken by something in front is not counted. This is how the tests tell a
        // swallowed click from one that reached the world.
        if (*handled) return;
        ++clicks;
        *handled = true;
    }
    float time = 0;
    int clicks = 0;
};

// Lets a test change the difficulty between two events. At 2 an entry marked as not for Hard is
// held back, at 1 it may show.
struct DifficultyHooks : IObjectHooks {
    int GetDifficulty() override { return difficulty; }
    int difficulty = 2;
};

// Runs the manager on a real scene root, with entries written as XML in each test. Load replaces
// the entries, Post sends an event, and Run and Click from the base fixture move time and the
// mouse.
class TutorialTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        const fs::path game = GAME_SOURCE_DIR "/data/data";
        fs::create_directories(dir.Path("data/menu/HUD"));
        fs::copy(game / "menu/SpeechBalloon", dir.Path("data/menu/SpeechBalloon"), fs::copy_options::recursive);
        fs::copy_file(game / "menu/HUD/Tutorial_Right.png", dir.Path("data/menu/HUD/Tutorial_Right.png"));
        // The sizes matter: the balloon positions checked further down are worked out from a
        // speaker 200 wide on the left and one 300 wide on the right.
        Picture("data/levels/t/guide.png", 200, 300);
        Picture("data/levels/t/hero.png", 300, 300);
    }
    void TearDown() override {
        // The manager goes first, while the scene that holds its shown entry still exists; the
        // base fixture takes the scene down last.
        CTutorialManager::Destroy();
        HUD::FreeAll();
        ScreenTest::TearDown();
    }
    CTutorialManager* Manager() { return CTutorialManager::Get(); }
    // Wraps the entries in one root element, so a test can pass several. Loading again must also
    // drop an entry still on screen: the loops below rely on it when they expect nothing shown
    // after the next load. A failed ASSERT leaves only this helper, not the calling test.
    void Load(const std::string& entries, bool enabled = true) {
        doc.reset();
        ASSERT_TRUE(doc.load_string(("<Tutorials>" + entries + "</Tutorials>").c_str()));
        Manager()->LoadTutorials(doc.child("Tutorials"), "data/levels/t/");
        Manager()->SetEnabled(enabled);
    }
    // For kind 0, a click on an object, the answer is whether the object may act on it. For kind
    // 1, a change in the world, it tells whether an entry took the event.
    bool Post(int kind, const std::string& object = "", const std::string& state = "") {
        return Manager()->OnEvent(STutorialEvent(kind, object, state));
    }
    // The name of the shown entry, "" when none.
    std::string Shown() {
        CTutorial* current = Manager()->GetCurrent();
        return current && current->IsShown() ? current->GetName() : "";
    }
    Probe* AddProbe() {
        auto* probe = new Probe();
        root->m_curObjects->AddChild(probe, 0);
        // Without mouse input on the layer no click could arrive, and a count of 0 would prove
        // nothing.
        root->m_curObjects->SetMouseEnable(true);
        return probe;
    }

    pugi::xml_document doc;
};

// A condition state made of digits is a lower limit: 100 accepts 100 and 250 but not 99. Any other
// state must be equal, so "work" does not match "working", and an empty state matches only an
// empty one. Kind, object and the extra word must agree as well.
TEST(TutorialEvent, ConditionsMatchPostedEventsByKindObjectAmountAndMarket) {
    const STutorialEvent amount(1, "Log", "100", "");
    const STutorialEvent marketAmount(1, "Log", "100", "Market");
    const STutorialEvent text(1, "Mill", "working");
    const STutorialEvent empty(1, "Mill", "");
    struct Case {
        // Some rows bind this reference to a temporary. Brace initialisation of the aggregate
        // keeps it alive as long as the array; initialising through a constructor would leave it
        // dangling.
        const STutorialEvent& condition;
        STutorialEvent event;
        bool match;
    } cases[] = {
        {amount, STutorialEvent(1, "Log", "99"), false},
        {amount, STutorialEvent(1, "Log", "100"), true},
        {amount, STutorialEvent(1, "Log", "250"), true},
        {amount, STutorialEvent(0, "Log", "250"), false},
        {amount, STutorialEvent(1, "Flour", "250"), false},
        // The HUD's event has no extra; the market's has "Market".
        {marketAmount, STutorialEvent(1, "Log", "100"), false},
        {marketAmount, STutorialEvent(1, "Log", "120", "Market"), true},
        {amount, STutorialEvent(1, "Log", "120", "Market"), false},
        {text, STutorialEvent(1, "Mill", "working"), true},
        {text, STutorialEvent(1, "Mill", "work"), false},
        {empty, STutorialEvent(1, "Mill", ""), true},
        {empty, STutorialEvent(1, "Mill", "working"), false},
        // Not pure digits: compared as text.
        {STutorialEvent(1, "Log", "1e2"), STutorialEvent(1, "Log", "200"), false},
        {STutorialEvent(), STutorialEvent(2), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.match, c.condition.Matches(c.event))
            << c.condition.m_object << " " << c.condition.m_state << " / " << c.event.m_kind << " " << c.event.m_object
            << " " << c.event.m_state << " " << c.event.m_extra;
    // A bare event of kind 1 starts the guide but not the market, which needs its own object and
    // state.
    EXPECT_TRUE(STutorialEvent::IsStartEvent(STutorialEvent(1), kTutorialGuide));
    EXPECT_FALSE(STutorialEvent::IsStartEvent(STutorialEvent(1), kTutorialMarket));
    EXPECT_TRUE(STutorialEvent::IsStartEvent(STutorialEvent(1, "Market", "Start"), kTutorialMarket));
}

TEST_F(TutorialTest, EachAppearConditionShowsItsEntryOnlyOnTheEventItNames) {
    Screen(1228);
    struct Case {
        const char* appear;
        STutorialEvent miss, hit;
    } cases[] = {
        {R"(Condition="Start")", STutorialEvent(1, "Mill", ""), STutorialEvent(1)},
        {R"(Condition="State" Object="Mill" State="working")", STutorialEvent(1, "Mill", "idle"),
         STutorialEvent(1, "Mill", "working")},
        {R"(Condition="Resource" ResName="Log" Count="3")", STutorialEvent(1, "Log", "2"), STutorialEvent(1, "Log", "5")},
        {R"(Condition="Object" Object="Home")", STutorialEvent(1, "Mill", ""), STutorialEvent(1, "Home", "")},
    };
    for (const Case& c : cases) {
        Load(std::string("<Tutorial Name=\"a\"><Appear ") + c.appear + "/><Close Condition=\"Click\"/></Tutorial>");
        // The near miss goes first, while nothing is shown, so a condition that matches too much
        // is caught before the right event could hide it. For the resource entry 2 is below the
        // count of 3, and 5 is above it.
        EXPECT_FALSE(Manager()->OnEvent(c.miss)) << c.appear;
        EXPECT_EQ("", Shown()) << c.appear;
        EXPECT_TRUE(Manager()->OnEvent(c.hit)) << c.appear;
        EXPECT_EQ("a", Shown()) << c.appear;
        EXPECT_TRUE(root->m_tutorial->HasChild(Manager()->GetCurrent())) << c.appear;
    }
    // Without an Appear condition an entry never comes up by itself.
    Load(R"(<Tutorial Name="a"><Appear Condition="Later"/></Tutorial>)");
    // Neither a start event nor a state change may be taken for the unfamiliar word Later.
    for (const STutorialEvent& e : {STutorialEvent(1), STutorialEvent(1, "Mill", "working")}) Manager()->OnEvent(e);
    EXPECT_EQ("", Shown());
}

// Each row first does something close to its condition, which must leave the entry up, and then
// the real thing. In the Time row the miss runs 1.8 s and the loop another 0.1 s, so the entry is
// 1.9 s old and still shown; the last 0.2 s carry it past its 2 s.
TEST_F(TutorialTest, EachCloseConditionClosesTheShownEntryAndNothingElseDoes) {
    Screen(1228);
    struct Case {
        const char* close;
        std::function<void()> miss, hit;
    } cases[] = {
        {R"(Condition="Click")", [&] {
             // Button 2 goes straight to the root, as the entry may close only on the left button
             // that Click sends.
             SEventHandled right;
             root->DispatchMouseDown(2, vec2(500, 500), &right);
         },
         [&] { Click(vec2(500, 500)); }},
        {R"(Condition="ClickInHole")", [&] { Click(vec2(600, 600)); }, [&] { Click(vec2(305, 300)); }},
        {R"(Condition="Object" Object="Mill")", [&] { EXPECT_FALSE(Post(0, "Home")); },
         [&] { EXPECT_TRUE(Post(0, "Mill")); }},
        {R"(Condition="Time" Time="2")", [&] { Run(1.8f); }, [&] { Run(0.2f); }},
        {R"(Condition="State" Object="Mill" State="normal")", [&] { Post(1, "Mill", "building"); },
         [&] { Post(1, "Mill", "normal"); }},
        {R"(Condition="Resource" ResName="Flour" Count="2")", [&] { Post(1, "Flour", "1"); },
         [&] { Post(1, "Flour", "3"); }},
    };
    for (const Case& c : cases) {
        // Every row gets the same hole, centred at (300, 300) on this screen. The ClickInHole row
        // needs it, and the plain Click row shows that a click at (500, 500), well outside the
        // hole, closes its entry all the same.
        Load(std::string(R"(<Tutorial Name="a"><Appear Condition="Start"/><Close )") + c.close +
             R"(/><Point Point="-300,-300" Size="100,100"/></Tutorial>)");
        Post(1);
        ASSERT_EQ("a", Shown()) << c.close;
        c.miss();
        Run(0.1f);
        EXPECT_EQ("a", Shown()) << c.close;
        c.hit();
        EXPECT_EQ("", Shown()) << c.close;
        EXPECT_FALSE(Manager()->GetCurrent()) << c.close;
        // A closed entry also leaves the list, so a later event of the same sort cannot bring it
        // back.
        EXPECT_TRUE(Manager()->GetTutorials().empty()) << c.close;
    }
}

// D waits for a state and so ends the leading run: E is a start entry too, but never comes up.
// With the option off B is passed over without ending the run, which leaves A and C.
TEST_F(TutorialTest, AStartEventShowsTheFirstOfTheLeadingStartEntriesAndQueuesTheRest) {
    Screen(1228);
    const std::string entries = R"(
        <Dialog Name="A"><Appear Condition="Start"/><Close Condition="Click"/></Dialog>
        <Tutorial Name="B"><Appear Condition="Start"/><Close Condition="Click"/></Tutorial>
        <Dialog Name="C"><Appear Condition="Start"/><Close Condition="Click"/></Dialog>
        <Dialog Name="D"><Appear Condition="State" Object="Mill" State="normal"/></Dialog>
        <Dialog Name="E"><Appear Condition="Start"/><Close Condition="Click"/></Dialog>)";
    struct Case {
        bool enabled;
        std::vector<std::string> order;
    } cases[] = {{true, {"A", "B", "C"}}, {false, {"A", "C"}}};
    for (const Case& c : cases) {
        Load(entries, c.enabled);
        EXPECT_TRUE(Post(1));
        // The first entry is already on screen and is not counted: three names give a queue of 2,
        // two names a queue of 1.
        EXPECT_EQ(int(c.order.size()) - 1, Manager()->GetQueueSize()) << c.enabled;
        for (const std::string& name : c.order) {
            // A dialog ignores clicks for its first second or so; clicking sooner would leave it
            // up and put the loop out of step.
            Run(1.1f);
            EXPECT_EQ(name, Shown()) << c.enabled;
            Click(vec2(500, 400));
        }
        Run(1.1f);
        EXPECT_EQ("", Shown()) << c.enabled;
        EXPECT_EQ(0, Manager()->GetQueueSize());
    }
}

TEST_F(TutorialTest, AnEntryThatMatchesAgainWhileQueuedIsQueuedOnce) {
    Screen(1228);
    Load(R"(<Tutorial Name="A"><Appear Condition="Start"/><Close Condition="Click"/></Tutorial>
            <Tutorial Name="R"><Appear Condition="Resource" ResName="Log" Count="1"/><Close Condition="Click"/></Tutorial>)");
    Post(1);
    // All three amounts reach the count of 1, so R matches three times while A is still up. Queued
    // more than once, it would come up again after the click that closes it.
    for (const char* amount : {"1", "2", "3"}) Post(1, "Log", amount);
    EXPECT_EQ(1, Manager()->GetQueueSize());
    Click(vec2(500, 400));
    EXPECT_EQ("R", Shown());
    Click(vec2(500, 400));
    EXPECT_EQ("", Shown());
    EXPECT_EQ(0, Manager()->GetQueueSize());
}

TEST_F(TutorialTest, AChainedEntryFollowsItsPredecessorAndSwitchingOffDropsBoth) {
    Screen(1228);
    const std::string entries = R"(
        <Tutorial Name="intro"><Appear Condition="Start"/><Close Condition="Click"/></Tutorial>
        <Tutorial Name="intro-2"><Close Condition="Click"/></Tutorial>
        <Tutorial Name="intro-3"><Close Condition="Click"/></Tutorial>)";
    Load(entries);
    // The entries ending in -2 and -3 hang on their predecessors instead of standing in the list,
    // so only the first is counted.
    EXPECT_EQ(1u, Manager()->GetTutorials().size());
    Post(1);
    for (const char* name : {"intro", "intro-2", "intro-3"}) {
        EXPECT_EQ(name, Shown());
        // The option goes off meanwhile: a successor still shows.
        Manager()->SetEnabled(false);
        // The successor has to be up right after this click, as no update runs before the next
        // name is checked.
        Click(vec2(500, 400));
    }
    EXPECT_EQ("", Shown());

    Load(entries);
    Post(1);
    ASSERT_EQ("intro", Shown());
    // The successor must go along with the shown entry; otherwise dropping intro would bring up
    // intro-2, just as closing it does.
    Manager()->DropGuidance();
    EXPECT_EQ("", Shown());
    EXPECT_TRUE(Manager()->GetTutorials().empty());
    Run(0.1f);
    EXPECT_EQ(0, root->m_tutorial->GetChildCount());
}

TEST_F(TutorialTest, SwitchingTheOptionOffDropsTheShownGuidanceAndResumesTheWorldButKeepsDialogs) {
    Screen(1228);
    Load(R"(<Tutorial Name="T"><Appear Condition="Start"/><Close Condition="Click"/></Tutorial>
            <Dialog Name="D"><Appear Condition="Start"/><Close Condition="Time" Time="5"/></Dialog>
            <Tutorial Name="U"><Appear Condition="Start"/><Close Condition="Click"/></Tutorial>)");
    Post(1);
    ASSERT_EQ("T", Shown());
    ASSERT_EQ(2, Manager()->GetQueueSize());
    EXPECT_TRUE(root->m_curObjects->IsPaused());
    Manager()->Disable();
    // D is on screen by now but closes by time, so it does not hold the world. A dialog that waits
    // for a click does pause it.
    EXPECT_FALSE(root->m_curObjects->IsPaused());
    // The default passed is the opposite of the expected value, here and after Enable, so an
    // option that was never written to the file fails the check.
    EXPECT_FALSE(CIniValue("options.ini", true).GetBool("playTutorial", true));
    // The dialog behind it comes up at once; the later guidance is gone.
    EXPECT_EQ("D", Shown());
    EXPECT_EQ(1, Manager()->GetQueueSize());
    EXPECT_EQ(1u, Manager()->GetTutorials().size());
    Manager()->Enable();
    EXPECT_TRUE(Manager()->IsEnabled());
    EXPECT_TRUE(CIniValue("options.ini", true).GetBool("playTutorial", false));
}

// With no entry called lost to follow, the -2 ending has no effect: the entry is listed and its
// own Appear condition counts.
TEST_F(TutorialTest, ASuccessorWithoutPredecessorStandsOnItsOwn) {
    Screen(1228);
    Load(R"(<Tutorial Name="lost-2"><Appear Condition="Start"/><Close Condition="Click"/></Tutorial>)");
    ASSERT_EQ(1u, Manager()->GetTutorials().size());
    Post(1);
    EXPECT_EQ("lost-2", Shown());
}

TEST_F(TutorialTest, AnEntryNotForTheCurrentDifficultyNeverShows) {
    Screen(1228);
    DifficultyHooks hooks;
    SetObjectHooks(&hooks);
    Load(R"(<Dialog Name="a" NotForDifficult="Hard"><Appear Condition="Start"/><Close Condition="Click"/></Dialog>)");
    // The refused entry stays in the list, so the same event brings it up once the difficulty
    // allows it.
    Post(1);
    EXPECT_EQ("", Shown());
    hooks.difficulty = 1;
    Post(1);
    EXPECT_EQ("a", Shown());
    // The hooks are a local of this test. The fixture's own are put back before they go out of
    // scope, or the teardown could call through a dangling pointer.
    SetObjectHooks(&Hooks());
}

TEST_F(TutorialTest, ADialogSwallowsClicksForItsDelayThenCloses) {
    Screen(1228);
    Probe* probe = AddProbe();
    // The option is off here, yet the entry comes up, because it is a Dialog and not a Tutorial.
    Load(R"(<Dialog Name="a"><Appear Condition="Start"/><Close Condition="Click"/></Dialog>)", false);
    Post(1);
    Run(0.5f);
    Click(vec2(500, 400));
    EXPECT_EQ("a", Shown());
    // The second click comes 1.1 s after the dialog appeared, past its delay. The first, at 0.5 s,
    // was ignored by the dialog but still kept from the world, so the probe counts neither.
    Run(0.6f);
    Click(vec2(500, 400));
    EXPECT_EQ("", Shown());
    EXPECT_EQ(0, probe->clicks);
}

TEST_F(TutorialTest, AStepPausesTheWorldAndTheWorldResumesWhereItStood) {
    Screen(1228);
    Probe* probe = AddProbe();
    Run(0.5f);
    Load(R"(<Tutorial Name="a" Speaker="guide.png" Text="tut_l1_build"><Appear Condition="Start"/>
            <Close Condition="Click"/></Tutorial>)");
    Post(1);
    EXPECT_TRUE(root->m_curObjects->IsPaused());
    // The pause stops only time. Mouse input stays on, since a step that waits for a click on an
    // object could not be finished otherwise.
    EXPECT_TRUE(root->m_curObjects->IsMouseEnabled());
    Run(2);
    EXPECT_FLOAT_EQ(0.5f, probe->time);
    // A click anywhere closes the step and stops there.
    Click(vec2(500, 400));
    EXPECT_EQ(0, probe->clicks);
    // The closing fade runs, then everything goes on.
    Run(0.25f);
    EXPECT_TRUE(root->m_curObjects->IsPaused());
    Run(0.2f);
    EXPECT_FALSE(root->m_curObjects->IsPaused());
    EXPECT_FALSE(Manager()->GetCurrent());
    Run(1);
    // The probe had 0.5 s before the step. The closing fade takes 0.3 s of the 0.45 s run since
    // the click, which leaves 0.15 s, and the last run adds 1 s. The tolerance covers whole update
    // steps.
    EXPECT_NEAR(0.5f + 0.15f + 1, probe->time, 0.05f);
    Click(vec2(500, 400));
    EXPECT_EQ(1, probe->clicks);
}

// The game closing over a shown entry frees the HUDs, then the root with
// the entry in it: undoing the entry's pause must neither reach through the
// root being torn down nor call up a new HUD (the sanitizers watch).
TEST_F(TutorialTest, AnEntryStillShownWhenTheSceneGoesLeavesTheWorldAndTheHudAlone) {
    Screen(1228);
    ASSERT_TRUE(doc.load_string(R"(<Dialog Name="a"><Appear Condition="Start"/><Close Condition="Click"/></Dialog>)"));
    // Made by hand and not through the manager, so that only the entry's own clean-up is at work
    // when the root goes. The test does not delete it, as it is freed with the root.
    auto* entry = new CTutorial(doc.first_child(), "data/levels/t/");
    entry->Show();
    ASSERT_TRUE(entry->PausesGame());
    EXPECT_TRUE(root->m_curObjects->IsPaused());
    HUD::FreeAll();
    CRootLayer::Free();
    // The fixture's pointer would otherwise dangle into the teardown.
    root = nullptr;
}

// The sanitizers watch: nothing the manager does afterwards may reach the
// entry that went with the scene.
TEST_F(TutorialTest, TheManagerLetsGoOfAShownEntryThatGoesWithTheScene) {
    Screen(1228);
    Load(R"(<Tutorial Name="a"><Appear Condition="Start"/><Close Condition="Click"/></Tutorial>
            <Tutorial Name="a-2"><Close Condition="Click"/></Tutorial>
            <Tutorial Name="b"><Appear Condition="Start"/><Close Condition="Click"/></Tutorial>)");
    Post(1);
    ASSERT_EQ("a", Shown());
    ASSERT_EQ(1, Manager()->GetQueueSize());
    HUD::FreeAll();
    CRootLayer::Free();
    root = nullptr;
    // The manager must have forgotten the entry by itself, as nothing told it that the scene was
    // going. The chained a-2 went with its predecessor, which is why only b is left in the list.
    EXPECT_EQ(nullptr, Manager()->GetCurrent());
    EXPECT_FALSE(Manager()->IsTutorialShown());
    // b never came up: it is still the manager's, listed and queued.
    ASSERT_EQ(1u, Manager()->GetTutorials().size());
    EXPECT_EQ("b", Manager()->GetTutorials().front()->GetName());
    EXPECT_EQ(1, Manager()->GetQueueSize());
    // Clearing has to work without a scene, since b is still the manager's to free.
    Manager()->Clear();
    EXPECT_TRUE(Manager()->GetTutorials().empty());
    EXPECT_EQ(0, Manager()->GetQueueSize());
}

TEST_F(TutorialTest, ClicksOutsideTheHoleAreSwallowedAndOnesInsideGoOnToTheWorld) {
    Screen(1228);
    Probe* probe = AddProbe();
    Load(R"(<Tutorial Name="a"><Appear Condition="Start"/><Close Condition="Object" Object="Mill"/>
            <Point Point="-300,-300" Size="100,100"/></Tutorial>)");
    Post(1);
    // The hole is centred at (300, 300) and reaches 37.5 pixels for a size of 100, so the third
    // point, 38 to the right, lies just outside.
    for (vec2 p : {vec2(600, 600), vec2(10, 10), vec2(300 + 38, 300)}) Click(p);
    EXPECT_EQ(0, probe->clicks);
    EXPECT_EQ("a", Shown());
    // The world's objects ask leave: only the target may act.
    EXPECT_FALSE(Post(0, "Home"));
    EXPECT_FALSE(Post(0, ""));
    // Hover effects stop outside the hole.
    SEventHandled moved;
    root->m_tutorial->DispatchMouseMove(0, vec2(600, 600), &moved);
    // Outside the hole the move is marked as handled, so nothing behind sees it. Inside, the flag
    // stays clear and the move travels on.
    EXPECT_TRUE(moved);
    SEventHandled inside;
    root->m_tutorial->DispatchMouseMove(0, vec2(300, 300), &inside);
    EXPECT_FALSE(inside);
    // The target's click closes the step and is carried out.
    EXPECT_TRUE(Post(0, "Mill"));
    EXPECT_EQ("", Shown());
    // No update has run since the step closed, so clicks must be free again at once, even while it
    // fades.
    Click(vec2(600, 600));
    EXPECT_EQ(1, probe->clicks);
}

// The pending action stands for the level's victory. It may run only when no entry and no
// successor is left, and then once.
TEST_F(TutorialTest, AVictoryWaitsForTheStepAndItsChainAndLeavingTheLevelDropsIt) {
    Screen(1228);
    Load(R"(<Tutorial Name="a"><Appear Condition="Start"/><Close Condition="Click"/></Tutorial>
            <Tutorial Name="a-2"><Close Condition="Click"/></Tutorial>)");
    Post(1);
    int won = 0;
    // The plus turns the lambda into a plain function pointer, which is passed along with the
    // address of the counter.
    Manager()->SetPendingAction(ActCallFunc(+[](int* n) { ++*n; }, &won));
    Click(vec2(500, 400));
    Run(0.1f);
    EXPECT_EQ(0, won);
    EXPECT_EQ("a-2", Shown());
    Click(vec2(500, 400));
    // These 0.1 s are shorter than the closing fade, so the action does not wait for the fade to
    // end.
    Run(0.1f);
    EXPECT_EQ(1, won);

    Load(R"(<Tutorial Name="b"><Appear Condition="Start"/><Close Condition="Click"/></Tutorial>)");
    Post(1);
    Manager()->SetPendingAction(ActCallFunc(+[](int* n) { ++*n; }, &won));
    Manager()->Clear();
    Run(0.5f);
    // Still the 1 from the first half: clearing throws the waiting action away without running it.
    EXPECT_EQ(1, won);
    EXPECT_FALSE(Manager()->HasPendingAction());
}

// In the first level the mill's first flour (three sacks at once) meets the
// home's flour need, and the logs were delivered before the mill could be
// built: the same delivery that brings the flour step up wins the level.
// After it no resource changes any more, so the step has to close by itself.
TEST_F(TutorialTest, TheFirstLevelsFlourStepDoesNotHoldItsWinForGood) {
    Screen(1228);
    ASSERT_TRUE(doc.load_file(GAME_SOURCE_DIR "/data/data/levels/level1/data.xml"));
    Manager()->LoadTutorials(doc.child("GameData").child("Tutorials"), "data/levels/t/");
    Manager()->SetEnabled(true);
    CTutorial* flour = nullptr;
    // The step is found by the resource it waits for, not by its name, so the level's data may
    // rename it.
    for (CTutorial* entry : Manager()->GetTutorials())
        if (entry->GetActiveCondition().m_object == "Flour") flour = entry;
    ASSERT_TRUE(flour);
    // The HUD's refresh after the delivery.
    const std::pair<const char*, const char*> stock[] = {
        {"Flour", "3"}, {"Gold", "10"}, {"Log", "0"}, {"Stone", "0"}, {"Wheat", "0"}};
    // Flour comes first and brings the step up. The other four amounts follow at once and must
    // neither close it nor put another entry in its place.
    for (const auto& [resource, amount] : stock) Post(1, resource, amount);
    ASSERT_EQ(flour, Manager()->GetCurrent());
    ASSERT_TRUE(flour->IsShown());
    int won = 0;
    Manager()->SetPendingAction(ActCallFunc(+[](int* n) { ++*n; }, &won));
    // No event is posted during these 10 s, so only the step's own time can close it and let the
    // win through.
    Run(10);
    EXPECT_FALSE(Manager()->IsTutorialShown());
    EXPECT_EQ(1, won);
}

TEST_F(TutorialTest, TheBalloonGrowsBetweenItsSmallestAndLargestFrame) {
    Screen(1228);
    const vec2 minFrame = Manager()->GetMinFrame(), maxFrame = Manager()->GetMaxFrame();
    ASSERT_EQ(vec2(200, 60), minFrame);
    // The wrap widths follow from the 420: less 10 is 410, and each bonus point takes 40 more,
    // giving 370 and 330. The text that stays too tall uses the full 420 and may grow beyond the
    // height of 180.
    ASSERT_EQ(vec2(420, 180), maxFrame);
    const std::u16string longText =
        u"A long sentence that no balloon can hold on one line, so it has to be wrapped over several lines.";
    std::u16string hugeText;
    for (int i = 0; i < 12; ++i) hugeText += longText + u" ";
    // A short text gets the smallest frame (widened by 10); a wide one is
    // wrapped 10 inside the largest frame, 40 narrower for each bonus point;
    // one still too tall is wrapped to the largest width.
    struct Case {
        std::u16string text;
        int bonusPoints;
        int wrap;
        vec2 extra;    // area minus the wrapped label's size; none: the smallest frame
    } cases[] = {
        {u"Hi", 0, 0, vec2(-1, -1)},
        {longText, 0, 410, vec2(10, 0)},
        {longText, 1, 370, vec2(10, 0)},
        {longText, 2, 330, vec2(10, 0)},
        {hugeText, 0, 420, vec2(0, 0)},
    };
    for (const Case& c : cases) {
        CTextLabelBM<unsigned short> label("data/Fonts/MediumWhite.fnt", c.text, 0);
        // The call also sets the label's wrap width, so the label may be measured only afterwards.
        const vec2 area = CTutorial::BalloonArea(&label, minFrame, maxFrame, c.bonusPoints);
        EXPECT_EQ(c.wrap, label.GetWrapWidth()) << c.bonusPoints << " " << c.text.size();
        if (c.extra.x < 0) {
            EXPECT_EQ(vec2(210, 60), area);
            continue;
        }
        const vec2 labelSize = label.GetSize();
        EXPECT_EQ(labelSize.x + c.extra.x, area.x) << c.bonusPoints << " " << c.text.size();
        EXPECT_EQ(std::max(labelSize.y, minFrame.y), area.y) << c.bonusPoints << " " << c.text.size();
        if (c.wrap == 420) EXPECT_GT(area.y, maxFrame.y);
        else EXPECT_LE(area.y, maxFrame.y);
    }

    // The balloon is 30 pixels larger than its text area and stands on the
    // bottom edge beside the speaker, on the inner side.
    Load(R"(<Tutorial Name="a" Speaker="guide.png" Text="tooltip_cost"><Close Condition="Time" Time="1"/></Tutorial>
            <Tutorial Name="b" Speaker="hero.png" Text="tooltip_cost"><Close Condition="Time" Time="1"/></Tutorial>)");
    CTutorial* left = Manager()->GetTutorials().front();
    CTutorial* right = Manager()->GetTutorials().back();
    ASSERT_TRUE(left->GetBalloon() && right->GetBalloon());
    // The short text needs the smallest area of 210 by 60, and 30 more each way make 240 by 90.
    EXPECT_EQ(vec2(240, 90), left->GetBalloon()->GetSize());
    EXPECT_EQ(vec2(200, 768 - 90), left->GetBalloon()->CDrawRepeat::GetPos());
    // The right speaker is 300 wide and starts at 1228 - 300 = 928. The balloon ends there, so its
    // left edge is at 688.
    EXPECT_EQ(vec2(928 - 240, 768 - 90), right->GetBalloon()->CDrawRepeat::GetPos());
}

TEST_F(TutorialTest, SpeakersArrowsAndHolesOnAWideScreen) {
    Screen(1600, 900);
    // The layout is 1228 wide and centred: (1600 - 1228) / 2 = 186 is its left edge, and 186 +
    // 1228 - 300 = 1114 places the right speaker. Both stand on the bottom edge, at 900 - 300 =
    // 600.
    EXPECT_EQ(vec2(186, 600), CTutorial::SpeakerPos(false, vec2(200, 300)));
    EXPECT_EQ(vec2(1114, 600), CTutorial::SpeakerPos(true, vec2(300, 300)));
    Load(R"(<Tutorial Name="a"><Point Point="-100,-50" Size="100,100"/></Tutorial>)");
    CTutorial* entry = Manager()->GetTutorials().front();
    ASSERT_EQ(1, entry->GetFadeHole()->GetHoleCount());
    // The negative point is taken without its sign, and x moves with the centred layout: 100 + 186
    // = 286. The y of 50 is not shifted, although the screen is taller than 768.
    EXPECT_EQ(vec2(286, 50), entry->GetFadeHole()->GetHole(0)->m_pos);
    ASSERT_TRUE(entry->GetArrow());
    EXPECT_FLOAT_EQ(135 * 0.017453292f, entry->GetArrow()->GetAngle());

    const vec2 screen(1600, 900);
    // Each quarter of the screen has its own diagonal, and a point beyond the right edge gets 0.
    // The flags go before the position, and above wins when both are set.
    struct Case {
        vec2 point;
        bool below, above;
        float degrees;
    } cases[] = {
        {vec2(100, 100), false, false, 135}, {vec2(1500, 100), false, false, 45},
        {vec2(1500, 800), false, false, 315}, {vec2(100, 800), false, false, 225},
        {vec2(1700, 100), false, false, 0},  {vec2(1500, 800), true, false, 90},
        {vec2(1500, 800), true, true, 270},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.degrees, CTutorial::ArrowAngle(c.point, screen, c.below, c.above)) << c.point.x << "," << c.point.y;

    const SHole hole("data/menu/SpeechBalloon/spot.png", vec2(0, 0), vec2(100, 100));
    // The reach is 0.375 of the size, here 37.5, and the limit itself is outside. The diagonal
    // point is about 36.8 from the centre, so it still counts.
    EXPECT_TRUE(hole.Contains(vec2(37.4f, 0)));
    EXPECT_FALSE(hole.Contains(vec2(37.5f, 0)));
    EXPECT_TRUE(hole.Contains(vec2(-26, 26)));
}

// Centring 1228 on 1024 would put the left speaker at -102. The speakers keep to the screen edges
// instead, at 0 and 1024 - 300 = 724.
TEST_F(TutorialTest, SpeakersOnANarrowScreen) {
    Screen(1024);
    EXPECT_EQ(vec2(0, 468), CTutorial::SpeakerPos(false, vec2(200, 300)));
    EXPECT_EQ(vec2(724, 468), CTutorial::SpeakerPos(true, vec2(300, 300)));
}

TEST_F(TutorialTest, AnEmptyTextIsReported) {
    Screen(1228);
    // An unknown text key gives an empty text. Loading alone must report it, once, without any
    // event to show the entry.
    Load(R"(<Tutorial Name="a" Speaker="guide.png" Text="no_such_text"/>)");
    EXPECT_EQ(std::vector<std::string>{"Error: Tutorial text is empty!"}, Boxes());
}

}  // namespace
}  // namespace screens_test
