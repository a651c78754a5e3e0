// A level's end, its replay and the ways out, played on the game's demo
// levels with hooks that stand for the HUD, the tutorial and the front end.

#include "tests/gameobjects/level_fixture.h"

#include "framework/action.h"
#include "framework/checked_cast.h"
#include "framework/faid.h"
#include "framework/particle_system.h"
#include "framework/sound_manager.h"
#include "gameobjects/game_object.h"
#include "gameobjects/sort_layer.h"

namespace level_test {
namespace {

struct EndHooks : HudHooks {
    std::vector<int> endMenus;    // the ambers of each end-of-level screen
    int tryAgain = 0;
    int maps = 0;
    int hudResets = 0;
    int tutorialClears = 0;
    bool tutorialShown = false;
    CAction afterTutorial;

    void OpenEndLevelMenu(int ambers) override { endMenus.push_back(ambers); }
    void OpenTryAgainMenu() override { ++tryAgain; }
    void OpenGameMap() override { ++maps; }
    void ResetHud() override { ++hudResets; }
    void ClearTutorials() override {
        ++tutorialClears;
        tutorialShown = false;
        afterTutorial.Stop();
    }
    // False means nothing was taken over and the caller has to carry on by itself. With a tutorial
    // open, the action goes into a single slot, so a second one would replace the first.
    bool DeferUntilTutorialCloses(CAction& followUp) override {
        if (!tutorialShown) return false;
        afterTutorial = followUp;
        return true;
    }
    // The tutorial closes: its follow-up runs on layer.
    void CloseTutorial(CLayer* layer) {
        // Cleared before the action runs, so that a follow-up which asks again is not put off a
        // second time.
        tutorialShown = false;
        layer->Run(afterTutorial);
    }
};

// Every node below layer (layer included).
int CountNodes(CLayer* layer) {
    // Layers are walked recursively and other nodes count as one: a layer holding a sprite and an
    // empty layer gives 3. Null children are skipped.
    int n = 1;
    for (int i = 0, c = layer->GetChildCount(); i < c; ++i)
        if (IChildable* child = layer->GetChild(i)) n += child->AsLayer() ? CountNodes(child->AsLayer()) : 1;
    return n;
}

// Looks at the direct children only, unlike CountNodes, so a match deeper in the tree is not
// counted.
template <class T>
int CountChildren(CLayer* layer) {
    int n = 0;
    for (int i = 0, c = layer->GetChildCount(); i < c; ++i)
        if (CheckedCast<T>(layer->GetChild(i))) ++n;
    return n;
}

class LevelEndTest : public LevelTest {
protected:
    // The base SetUp installs its own hooks, so end has to be set after it. The base TearDown
    // takes the hooks out again before end is destroyed.
    void SetUp() override {
        LevelTest::SetUp();
        UseGameData();
        SetObjectHooks(&end);
    }
    // Steps of 0.05 s make Play(6) about 120 frames. The float sum can drift by a step, so a check
    // close to a deadline needs some margin.
    void Play(float seconds) {
        for (float t = 0; t < seconds; t += 0.05f) Frame(0.05f);
    }
    // An ASSERT cannot leave a function that returns a value, so a failed load is only recorded
    // here and the test goes on.
    CLevel* LoadLevel1() {
        CLevel* level = Game();
        EXPECT_TRUE(level->Load("level1", false));
        EXPECT_TRUE(level->IsLoaded());
        return level;
    }
    EndHooks end;
};

TEST_F(LevelEndTest, OneResultPerPlayWhateverArrivesInTheSameFrame) {
    // Signal 0 is a win and 1 a loss, and the first one decides. In {1, 0, 1, 0} the loss opens
    // one try-again menu and the three later signals change nothing.
    const struct {
        std::vector<int> signals;
        size_t endMenus;
        int tryAgain;
    } cases[] = {
        {{0, 1}, 1, 0}, {{1, 0}, 0, 1}, {{0, 0}, 1, 0}, {{1, 1}, 0, 1}, {{1, 0, 1, 0}, 0, 1},
    };
    for (const auto& c : cases) {
        // The hooks live as long as the test, so each case has to start from empty counts.
        end.endMenus.clear();
        end.tryAgain = 0;
        CLevel* level = LoadLevel1();
        for (int s : c.signals) level->OnLevelEnd(s);
        EXPECT_TRUE(level->IsEndDecided());
        // Longer than the five seconds a win waits, so a second result that slipped through would
        // be counted as well.
        Play(6);
        EXPECT_EQ(end.endMenus.size(), c.endMenus) << c.signals[0] << "," << c.signals[1];
        EXPECT_EQ(end.tryAgain, c.tryAgain) << c.signals[0] << "," << c.signals[1];
        level->Clear();
        EXPECT_FALSE(level->IsEndDecided()) << "the next play is open again";
        Frame(0);
    }
}

TEST_F(LevelEndTest, TheEndScreenShowsTwoAmbersInTheGoldTimeOneAfterItAndNoneWhenThePauseMenuStopsIt) {
    // A win inside the gold time is worth 2 ambers, after it 1. In the last case the end action is
    // stopped while it waits, so no screen opens.
    const struct {
        bool goldTimeOut;
        bool pauseMenu;
        std::vector<int> menus;
    } cases[] = {{false, false, {2}}, {true, false, {1}}, {false, true, {}}};
    for (const auto& c : cases) {
        end.endMenus.clear();
        CLevel* level = LoadLevel1();
        if (c.goldTimeOut) level->OnGoldTimeOut();
        level->OnLevelEnd(0);
        EXPECT_FALSE(root->m_curObjects->IsMouseEnabled()) << "the won level takes no clicks";
        EXPECT_EQ(CountChildren<CPraticleSystem>(root->m_curOverlay), 1) << "the salute";
        // 4.9 s and then 0.3 s more put the five-second mark between the two checks, with time to
        // stop the action in between.
        Play(4.9f);
        EXPECT_TRUE(end.endMenus.empty()) << "not before five seconds";
        if (c.pauseMenu) level->GetEndAction().Stop();
        Play(0.3f);
        EXPECT_EQ(end.endMenus, c.menus);
        level->Clear();
        Frame(0);
    }
}

TEST_F(LevelEndTest, AWinDuringATutorialWaitsForItThenRunsOnceAndDiesWithItsLevel) {
    CLevel* level = LoadLevel1();
    // From here on the win's follow-up lands in end.afterTutorial instead of running.
    end.tutorialShown = true;
    level->OnLevelEnd(0);
    level->OnLevelEnd(0);
    level->OnLevelEnd(1);
    Play(6);
    EXPECT_TRUE(end.endMenus.empty());
    EXPECT_EQ(end.tryAgain, 0) << "the win is decided, only delayed";
    // The five-second wait starts only now, so it takes another Play(6) before the end screen can
    // be seen.
    end.CloseTutorial(root->m_gui);
    Play(6);
    EXPECT_EQ(end.endMenus, std::vector<int>{2});

    // A follow-up kept past its level's end strikes no later play.
    level->Clear();
    Frame(0);
    level = LoadLevel1();
    end.tutorialShown = true;
    level->OnLevelEnd(0);
    CAction kept = end.afterTutorial;    // the tutorial would drop it; a leak would not
    level->Clear();
    Frame(0);
    level = LoadLevel1();
    root->m_gui->Run(kept);
    Play(6);
    // The list is not emptied in this test: the single 2 is still the one from the first play.
    EXPECT_EQ(end.endMenus, std::vector<int>{2}) << "no second end screen";
    EXPECT_FALSE(level->IsEndDecided());
}

// The two nodes are recognised by their names, so they have to carry the level's constants to
// outlive Clear.
TEST_F(LevelEndTest, ClearKeepsTheBirdsAndTheHudAndIsSafeTwice) {
    auto* birds = new CLayer();
    birds->SetName(CLevel::kBirdsNodeName);
    root->m_curOverlay->AddChild(birds, 0);
    auto* hud = new CLayer();
    hud->SetName(CLevel::kHudNodeName);
    root->m_curHud->AddChild(hud, 0);
    // The ids are taken beforehand because a pointer could not be asked whether its node still
    // exists. IsAlive is asserted below, before the pointers are used again.
    const int birdsId = birds->GetId();
    const int hudId = hud->GetId();

    CLevel* level = LoadLevel1();
    level->OnLevelEnd(0);
    // Clears while the won level is still waiting for its end screen, with the salute in the
    // overlay.
    Frame(0.1f);
    level->Clear();
    level->Clear();
    Play(1);
    ASSERT_TRUE(IChildable::IsAlive(birdsId));
    ASSERT_TRUE(IChildable::IsAlive(hudId));
    EXPECT_EQ(birds->GetParent(), root->m_curOverlay);
    EXPECT_EQ(hud->GetParent(), root->m_curHud);
    // One child means that the salute is gone and the birds are still there.
    EXPECT_EQ(root->m_curOverlay->GetChildCount(), 1);
    EXPECT_EQ(root->m_curHud->GetChildCount(), 1);
    EXPECT_EQ(root->m_curObjects->GetChildCount(), 0);
    EXPECT_TRUE(level->GetObjects().empty());
    EXPECT_EQ(level->GetSpareWorker(), nullptr);
    EXPECT_EQ(level->GetHomeObject(), nullptr);
    EXPECT_TRUE(level->GetMoney()->IsEmpty());
}

TEST_F(LevelEndTest, WinReplayLoseAndLeaveForTheMenuLeaveNothingBehind) {
    Play(1);    // the scene's own opening fade
    // Baselines taken before the first load. After the plays and exits below, the tree, the
    // running actions and the sound players must be back at these numbers.
    const int nodes = CountNodes(root);
    const size_t actions = CActionRegistry::Get()->GetCount();
    const size_t sounds = CSoundManager::Get()->GetPlayers().size();

    CLevel* level = LoadLevel1();
    root->m_curObjects->SetMouseEnable(true);
    Play(3);
    level->OnLevelEnd(0);
    Play(6);
    EXPECT_EQ(end.endMenus, std::vector<int>{2});

    // The counters may already have moved, so the replay is judged by the difference: one more
    // goals screen and one more HUD reset.
    const int beginGoals = end.beginGoals;
    const int resets = end.hudResets;
    level->Restart();
    // The replay is done in two looks: after 0.3 s the cover is closing over the old play, and
    // about two seconds later the new play is loaded and the cover has opened.
    Play(0.3f);
    EXPECT_TRUE(level->IsLoaded()) << "still the old play behind the cover";
    EXPECT_GT(root->m_screenCover->GetOpacity(), 0.3f);
    Play(2);
    EXPECT_EQ(level->GetName(), "level1");
    EXPECT_TRUE(level->IsLoaded());
    EXPECT_TRUE(level->GetStartFlag());
    EXPECT_FALSE(level->IsEndDecided());
    EXPECT_EQ(end.beginGoals, beginGoals + 1);
    EXPECT_EQ(end.hudResets, resets + 1);
    EXPECT_LT(root->m_screenCover->GetOpacity(), 0.01f);
    EXPECT_EQ(CountChildren<CPraticleSystem>(root->m_curOverlay), 0) << "the old salute went with its play";

    Play(2);
    // The loss comes first, so the win that follows it in the same frame is ignored.
    level->OnLevelEnd(1);
    level->OnLevelEnd(0);
    Play(1);
    EXPECT_EQ(end.tryAgain, 1);
    EXPECT_EQ(end.endMenus, std::vector<int>{2}) << "the lost play shows no end screen";

    const int menus = end.mainMenus;
    level->ExitToMainMenu(true);
    Play(0.3f);
    EXPECT_FALSE(root->IsMouseEnabled()) << "no clicks while the cover closes";
    Play(2);
    EXPECT_TRUE(root->IsMouseEnabled());
    EXPECT_EQ(end.mainMenus, menus + 1);
    EXPECT_FALSE(CLevel::IsGameLevelActive());
    EXPECT_EQ(level->GetName(), "");
    EXPECT_TRUE(root->m_curObjects->IsPaused()) << "the menu level was asked to pause";
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0];

    // Gives what is still fading out after the exit time to finish before the counts are compared
    // with the baselines.
    Play(1);
    EXPECT_EQ(CountNodes(root), nodes);
    EXPECT_EQ(CActionRegistry::Get()->GetCount(), actions);
    EXPECT_EQ(CSoundManager::Get()->GetPlayers().size(), sounds);

    // A level with weather and disasters under way leaves nothing either.
    CLevel::ActivateGameLevel();
    ASSERT_TRUE(level->Load("level2", false));
    ASSERT_NE(level->GetWeatherLayer(), nullptr);
    Play(3);
    level->ExitToMainMenu(false);
    Play(3);
    EXPECT_EQ(CountNodes(root), nodes);
    EXPECT_EQ(CActionRegistry::Get()->GetCount(), actions);
    EXPECT_EQ(CSoundManager::Get()->GetPlayers().size(), sounds);
}

TEST_F(LevelEndTest, TheMapExitOpensTheMapOverThePausedMenuLevel) {
    CLevel* level = LoadLevel1();
    level->ExitToMap();
    Play(0.3f);
    EXPECT_EQ(end.maps, 0) << "only once the screen is covered";
    Play(2);
    EXPECT_EQ(end.maps, 1);
    // The way to the map passes through the main menu, so its hook is called once as well.
    EXPECT_EQ(end.mainMenus, 1);
    EXPECT_FALSE(CLevel::IsGameLevelActive());
    EXPECT_TRUE(root->m_curObjects->IsPaused());
    EXPECT_TRUE(root->m_curGround->IsPaused());
    EXPECT_TRUE(root->m_curHud->IsPaused());
    EXPECT_TRUE(level->GetObjects().empty());
}

TEST_F(LevelEndTest, TheCampaignGoesOnWithTheFirstLevelNotPassed) {
    CLevel* level = LoadLevel1();
    // The number of passed levels serves as the index of the next one in the list: 0 is the first
    // entry, 1 the second, here level2.
    end.passed = 1;
    level->ContinueCampaign();
    Play(2);
    EXPECT_EQ(level->GetName(), "level2");
    EXPECT_TRUE(level->IsLoaded());
    EXPECT_EQ(end.beginGoals, 1);

    // Every level of the list passed: the main menu, and nothing is loaded.
    pugi::xml_document list;
    ASSERT_TRUE(list.load_file(GAME_SOURCE_DIR "/data/data/levels/Levels.xml"));
    // Counted from the game's own list, so the number ends one past the last index and still fits
    // when levels are added.
    end.passed = 0;
    for (pugi::xml_node l = list.child("levels").child("level"); l; l = l.next_sibling("level")) ++end.passed;
    level->ContinueCampaign();
    Play(2);
    EXPECT_FALSE(level->IsLoaded());
    EXPECT_TRUE(level->GetObjects().empty());
    EXPECT_EQ(end.mainMenus, 1);
}

}  // namespace
}  // namespace level_test
