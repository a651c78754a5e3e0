// The level's end through its HUD and dialogs: the HUD's verdict runs the
// level's end sequence, and the dialogs' replay and exit entries run the
// level's own cover sequences.

#include <gtest/gtest.h>

#include <filesystem>

#include "framework/checked_cast.h"
#include "framework/ini_value.h"
#include "framework/scene_root.h"
#include "gameobjects/level.h"
#include "gameobjects/root_layer.h"
#include "gameobjects/sort_layer.h"
#include "engine/core/sys_window.h"
#include "engine/graphics/sprite.h"
#include "levelui/hud.h"
#include "levelui/level_hooks.h"
#include "levelui/tutorial.h"
#include "levelui/level_links.h"
#include "levelui/try_again_menu.h"
#include "platform/window/message_box.h"
#include "tests/engine/renderer_fixture.h"
#include "tests/levelui/demo_level_fixture.h"

namespace {

// Here the links lead to the real level instead of to recorders. They are global and outlast a
// test, so TearDown empties them before the base class takes its scene down.
class LevelEndHudTest : public DemoLevelTest {
protected:
    void SetUp() override {
        DemoLevelTest::SetUp();
        LinkLevelToDialogs();
        LoadLevel("level1");
    }
    void TearDown() override {
        LevelLinks() = SLevelLinks();
        DemoLevelTest::TearDown();
    }
    // Goes through the whole screen layer and returns the last match, with the number of matches
    // in count; the pointer is null when that number is 0. Tests check for exactly one before they
    // use it.
    CTryAgainMenu* TryAgainMenu(int* count) const {
        CTryAgainMenu* menu = nullptr;
        *count = 0;
        for (int i = 0; i < root->m_gui->GetChildCount(); ++i)
            if (auto* m = CheckedCast<CTryAgainMenu>(root->m_gui->GetChild(i))) menu = m, ++*count;
        return menu;
    }
    // Lets the clock run out.
    void Lose() {
        // Steps one more than the clock still shows, so time runs out whatever limit the level
        // carries: with 90 left it steps 91.
        CSceneRoot::Get()->DispatchMouseDown(kSysButtonLeft, vec2(600, 740));
        Step(hud->GetTimeLeft() + 1);
    }
};

TEST_F(LevelEndHudTest, TheHudsVerdictOpensTheTryAgainDialogWhoseReplayPlaysTheLevelAgain) {
    Lose();
    EXPECT_TRUE(level->IsEndDecided());
    int menus = 0;
    CTryAgainMenu* menu = TryAgainMenu(&menus);
    ASSERT_EQ(menus, 1);

    menu->OnReplay();
    Step(3);
    // Called for the count alone. The earlier menu pointer is not used again, as its dialog should
    // be gone by now.
    TryAgainMenu(&menus);
    EXPECT_EQ(menus, 0);
    EXPECT_TRUE(level->IsLoaded());
    EXPECT_EQ(level->GetName(), "level1");
    EXPECT_FALSE(level->IsEndDecided()) << "a new play";
    EXPECT_TRUE(CLevel::IsGameLevelActive());
}

TEST_F(LevelEndHudTest, TheDialogsExitToTheMainMenuKeepsTheMenuLevelRunningOrPausesIt) {
    for (bool menuLevelRuns : {true, false}) {
        // The first exit ends the game level, so the second round has to activate and load one
        // again before it can leave it.
        if (!CLevel::IsGameLevelActive()) {
            CLevel::ActivateGameLevel();
            ASSERT_TRUE(level->Load("level1", false));
            CTutorialManager::Get()->Clear();    // the first level's lessons would hold its clock
            Step(0.1f);
        }
        LevelLinks().exitToMainMenu(menuLevelRuns);
        Step(2);
        EXPECT_FALSE(CLevel::IsGameLevelActive());
        EXPECT_TRUE(level->GetObjects().empty());
        // The argument says whether the menu level runs and the flag whether it is paused, hence
        // the negation: true must give an unpaused object layer.
        EXPECT_EQ(root->m_curObjects->IsPaused(), !menuLevelRuns) << menuLevelRuns;
    }
}

}  // namespace
