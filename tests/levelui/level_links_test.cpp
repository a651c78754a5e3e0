// The dialogs on the real level model and HUD: the market screen trades
// the level's purse and market goods, stops the HUD and its clock and dims
// it with the HUD's market cover, and gives everything back when it closes.

#include "framework/faid.h"
#include "gameobjects/level.h"
#include "levelui/hud.h"
#include "levelui/level_hooks.h"
#include "levelui/in_game_menu.h"
#include "levelui/market_menu.h"
#include "levelui/scroll_sources.h"
#include "levelui/try_again_menu.h"
#include "tests/levelui/level_links_fixture.h"

namespace {

class LevelLinksTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        LevelLinks() = SLevelLinks();
        LinkLevelToDialogs();
        root->ShowGameLevel();
        Step(20);
    }
    void TearDown() override {
        HUD::FreeAll();
        CLevelHooks::Free();
        CLevel::FreeInstances();
        LevelLinks() = SLevelLinks();
        DialogTest::TearDown();
    }
};

TEST_F(LevelLinksTest, TheMarketTradesTheLevelsGoodsAndDimsAndStopsTheHudWhileOpen) {
    CLevel* level = CLevel::GetGameLevel();
    SMoney& purse = *level->GetMoney();
    purse["Gold"] = 12;
    purse["Log"] = 4;
    SMoney offer;
    offer["Stone"] = 3;
    level->SetMarketGoods(offer);
    HUD* hud = HUD::Get();
    ASSERT_TRUE(CMarketMenu::Open(nullptr));
    CMarketMenu* menu = nullptr;
    for (int i = 0; i < root->m_gui->GetChildCount() && !menu; ++i) menu = dynamic_cast<CMarketMenu*>(root->m_gui->GetChild(i));
    ASSERT_NE(menu, nullptr);
    Step(24);
    ASSERT_EQ(menu->GetSellItems().size(), 1u);
    EXPECT_EQ(menu->GetSellItems()[0]->GetName(), "Log");
    EXPECT_EQ(menu->GetSellItems()[0]->GetCount(), 4);
    ASSERT_EQ(menu->GetBuyItems().size(), 1u);
    EXPECT_EQ(menu->GetBuyItems()[0]->GetCount(), 3);
    EXPECT_EQ(menu->GetMoney(), 12);
    EXPECT_TRUE(hud->IsPaused());
    EXPECT_TRUE(hud->IsClockPaused());
    EXPECT_NEAR(hud->GetMarketCover()->GetOpacity(), 0.6f, 0.01f);

    const int id = menu->GetId();
    menu->Close();
    Step(10);
    EXPECT_FALSE(IChildable::IsAlive(id));
    EXPECT_FALSE(hud->IsPaused());
    EXPECT_NEAR(hud->GetMarketCover()->GetOpacity(), 0.0f, 0.01f);
    EXPECT_EQ(int(purse["Gold"]), 12) << "the screen never touches the purse";
}

TEST_F(LevelLinksTest, TheLevelOpensItsDialogsAndSetsThePauseFlagThroughTheHooks) {
    bool inPlay = false;
    LevelLinks().levelInPlay = &inPlay;
    // Registered with the game world's hooks when first asked for.
    CLevelHooks::Get();
    ObjectHooks().SetLevelInPlay(true);
    EXPECT_TRUE(inPlay);

    CLevelHooks::Get().OpenGameMenu();
    int menus = 0, tryAgain = 0;
    for (int i = 0; i < root->m_gui->GetChildCount(); ++i) menus += dynamic_cast<CInGameMenu*>(root->m_gui->GetChild(i)) != nullptr;
    EXPECT_EQ(menus, 1);
    EXPECT_FALSE(inPlay);

    ObjectHooks().OpenTryAgainMenu();
    for (int i = 0; i < root->m_gui->GetChildCount(); ++i) tryAgain += dynamic_cast<CTryAgainMenu*>(root->m_gui->GetChild(i)) != nullptr;
    EXPECT_EQ(tryAgain, 1);
    LevelLinks().levelInPlay = nullptr;
}

// The end scroll of a won level leaves through its sources: the game's own
// replay and exit clear the level before the map or the menu comes.
TEST(ScrollSourcesTest, TheGamesReplayAndExitGoThroughTheLevelLinks) {
    static std::vector<std::string> calls;
    calls.clear();
    const SLevelLinks saved = LevelLinks();
    IScrollSources sources;
    sources.Restart();
    sources.ExitToMainMenu(false);
    EXPECT_TRUE(calls.empty()) << "nothing while the links are empty";
    LevelLinks().restart = [] { calls.push_back("restart"); };
    LevelLinks().exitToMainMenu = [](bool runs) { calls.push_back(runs ? "menu over the menu level" : "menu, map next"); };
    sources.Restart();
    sources.ExitToMainMenu(false);
    sources.ExitToMainMenu(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"restart", "menu, map next", "menu over the menu level"}));
    LevelLinks() = saved;
}

}  // namespace
