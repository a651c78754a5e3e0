// The game's side of the level dialogs: losing the window opens the pause
// menu once, only while a level is played, and the exit question's "yes"
// ends the game through its quit request.

#include <gtest/gtest.h>

#include "engine/core/sys_window.h"
#include "frontend/exit_question.h"
#include "game/main/game.h"
#include "game/main/game_globals.h"
#include "levelui/in_game_menu.h"
#include "tests/levelui/level_links_fixture.h"

namespace {

class LevelPauseTest : public LevelDialogTest {
protected:
    void SetUp() override {
        LevelDialogTest::SetUp();
        GameLinks() = GameDefaultLinks();
        GameLinks().hudIsPaused = [] { return CRootLayer::Get()->m_curHud->IsPaused(); };
        LevelLinks().levelInPlay = &g_levelInPlay;
        g_quitRequested = false;
    }
    void TearDown() override {
        GameLinks() = GameDefaultLinks();
        CExitQuestion::s_quit = nullptr;
        g_levelInPlay = g_quitRequested = false;
        LevelDialogTest::TearDown();
    }
    void LoseFocus() { GameEventProc(kSysEventSystem, kSysKindActivation, 0); }
};

TEST_F(LevelPauseTest, LosingTheWindowOpensOnePauseMenuOnlyDuringPlay) {
    g_levelInPlay = false;
    LoseFocus();
    EXPECT_EQ(CountOf<CInGameMenu>(), 0);

    g_levelInPlay = true;
    LoseFocus();
    ASSERT_EQ(CountOf<CInGameMenu>(), 1);
    EXPECT_FALSE(g_levelInPlay);
    LoseFocus();
    // Even with the flag forced, the paused HUD keeps a second one away.
    g_levelInPlay = true;
    LoseFocus();
    EXPECT_EQ(CountOf<CInGameMenu>(), 1);

    g_levelInPlay = false;
    Step(8);
    Find<CInGameMenu>()->OnContinue();
    Step(20);
    EXPECT_EQ(CountOf<CInGameMenu>(), 0);
    EXPECT_TRUE(g_levelInPlay);
    LoseFocus();
    EXPECT_EQ(CountOf<CInGameMenu>(), 1);
}

TEST_F(LevelPauseTest, YesOnTheExitQuestionEndsTheGame) {
    CExitQuestion::s_quit = GameQuit;
    auto* question = new CExitQuestion();
    Click(question->FindChild<CButton>("btnOk"));
    Step(60);    // 3 s
    EXPECT_FALSE(GameShouldQuit());
    Step(10);
    EXPECT_TRUE(GameShouldQuit());
}

}  // namespace
