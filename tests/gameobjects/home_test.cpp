// The home: its slot icons by the Workers element, buying workers with
// and without the money, workers coming home with goods, and the "worker"
// bonus's workers arriving and leaving.

#include <gtest/gtest.h>

#include "gameobjects/home.h"
#include "gui/button.h"
#include "tests/gameobjects/world_fixture.h"

namespace {

using world_test::Amount;
using world_test::Counts;

// Each section shifts the icons by 2 in x and 10 in y from the one before, so a position tells
// which section was read: the second man stands at 42,20 only in mainBuild2.
const char* const kSettings =
    "[worker]\ncost=100\n"
    "[mainBuild1]\nIconMan1Pos=10,10\nIconMan2Pos=40,10\nIconWoman1Pos=70,10\nIconWoman2Pos=100,10\n"
    "[mainBuild2]\nIconMan1Pos=12,20\nIconMan2Pos=42,20\nIconWoman1Pos=72,20\nIconWoman2Pos=102,20\n"
    "[mainBuild3]\nIconMan1Pos=14,30\nIconMan2Pos=44,30\nIconWoman1Pos=74,30\nIconWoman2Pos=104,30\n"
    "[mainBuild4]\nIconMan1Pos=16,40\nIconMan2Pos=46,40\nIconWoman1Pos=76,40\nIconWoman2Pos=106,40\n";

// Man and Woman are the numbers of slots, not of workers already hired. The Profit element is the
// money the home starts with; the bread under Pay must not turn up in it.
std::string HomeXml(int men, int women) {
    return R"(<Object name="Camp" type="home" posX="100" posY="300"><Workers Man=")" + std::to_string(men) +
           R"(" Woman=")" + std::to_string(women) + R"("/><Profit Gold="50" Log="3"/><Pay Bread="5"/>
      <State name="normal" type="Sprite" path="house.tga" ActiveBy="Start" ID="0"/></Object>)";
}

class HomeTest : public world_test::WorldTest {
protected:
    // Puts the icon pictures and the settings in the test's folder before a home is loaded. A test
    // that needs other settings must overwrite the file before it calls LoadHome.
    void SetUp() override {
        WorldTest::SetUp();
        namespace fs = std::filesystem;
        fs::create_directories(dir.Path("data/pers/homeIcons"));
        for (const char* name : {"MaleWorker", "MaleWorkerOut", "FemaleWorker", "FemaleWorkerOut", "BuyMaleWorker",
                                 "NoMoney2BuyMaleWorker", "BuyFemaleWorker", "NoMoney2BuyFemaleWorker"})
            fs::copy_file(std::string(GAME_SOURCE_DIR "/data/data/pers/homeIcons/") + name + ".png",
                          dir.Path(std::string("data/pers/homeIcons/") + name + ".png"),
                          fs::copy_options::overwrite_existing);
        dir.Write("data/settings.ini", kSettings);
        level = CLevel::GetGameLevel();
    }
    CHomeObj* LoadHome(int men, int women, CHomeObj* home = nullptr) {
        home = LoadInto(home ? home : new CHomeObj(root->m_curObjects), HomeXml(men, women));
        // Connects the home to the level's purse, so that a change of money made through the level
        // reaches the buy buttons.
        level->m_moneyChanged.AddFunc(home, &CHomeObj::OnMoneyChanged);
        return home;
    }
    // InitMoney adds to the purse, so the difference is passed and may be negative: going from 250
    // gold to 99 adds -151.
    void SetGold(int gold) {
        SMoney add;
        add["Gold"] = gold - int((*level->GetMoney())["Gold"]);
        level->InitMoney(add);
    }
    // Kind 0 is a man and kind 1 a woman, the same numbers that GetBuyButton takes.
    int Workers(int kind) {
        int n = 0;
        for (CWorker* w : level->GetWorkers()) n += w->GetKind() == kind;
        return n;
    }
    CLevel* level = nullptr;
};

// The slot numbers choose the section: 1/0 and 1/2 share mainBuild1, 2/0 takes mainBuild2 and 2/2
// takes mainBuild3. The man's buy button stands on the second man's place, and each button shows
// only if there is a slot of its kind left to buy.
TEST_F(HomeTest, TheWorkersElementChoosesTheIconPlacesAndTheBuyButtons) {
    struct Case {
        int men, women;
        const char* section;
        vec2 manBuy;
        bool manBuyShown, womanBuyShown;
    } cases[] = {
        {1, 0, "mainBuild1", vec2(40, 10), false, false},
        {1, 2, "mainBuild1", vec2(40, 10), false, true},
        {2, 0, "mainBuild2", vec2(42, 20), true, false},
        {2, 2, "mainBuild3", vec2(44, 30), true, true},
    };
    for (const Case& c : cases) {
        CHomeObj* home = LoadHome(c.men, c.women);
        EXPECT_EQ(home->GetIconSection(), c.section) << c.men << "/" << c.women;
        EXPECT_EQ(home->GetBuyButton(0)->GetPos(), c.manBuy);
        EXPECT_EQ(home->GetBuyButton(0)->IsVisible(), c.manBuyShown) << c.section;
        EXPECT_EQ(home->GetBuyButton(1)->IsVisible(), c.womanBuyShown) << c.section;
        // The first man is there from the start; the second man and the first woman stay hidden
        // until they are bought.
        EXPECT_TRUE(home->GetManIcon(0)->IsVisible());
        EXPECT_FALSE(home->GetManIcon(1)->IsVisible());
        EXPECT_FALSE(home->GetWomanIcon(0)->IsVisible());
        EXPECT_EQ(Counts(home->GetStartMoney()), (std::map<std::string, int>{{"Gold", 50}, {"Log", 3}}));
        home->Destroy();
        Frame(0);
    }
}

// The price itself is enough: 100 gold enables the buttons and 99 does not. The step from 250 back
// to 99 checks that they are also disabled again.
TEST_F(HomeTest, BuyButtonsAreEnabledExactlyWhileTheGoldCoversThePrice) {
    CHomeObj* home = LoadHome(2, 2);
    EXPECT_EQ(home->GetWorkerCost(), 100);
    for (int gold : {99, 100, 250, 99, 0}) {
        SetGold(gold);
        EXPECT_EQ(home->GetBuyButton(0)->IsEnabled(), gold >= 100) << gold;
        EXPECT_EQ(home->GetBuyButton(1)->IsEnabled(), gold >= 100) << gold;
    }
}

TEST_F(HomeTest, BuyingAManPaysLightsTheSecondSlotAndAddsHim) {
    CHomeObj* home = LoadHome(2, 0);
    SetGold(130);
    // Calls the click handler directly, so neither the mouse nor the button's own enabled state
    // takes part.
    home->GetBuyButton(0)->m_onClick(home->GetBuyButton(0), nullptr, nullptr);
    // 130 gold less the price of 100.
    EXPECT_EQ((*level->GetMoney())["Gold"], 30);
    EXPECT_EQ(Workers(0), 1);
    EXPECT_TRUE(home->GetManIcon(1)->IsVisible());
    EXPECT_FALSE(home->GetBuyButton(0)->IsVisible()) << "no slot left to buy";
    EXPECT_FALSE(home->GetBuyButton(0)->IsEnabled()) << "the purse no longer covers it";
}

// One button serves both women's slots: after the first purchase it moves to the second slot, and
// after the second it disappears. The 100 gold left would pay for a third woman, so it is the lack
// of a slot that hides the button.
TEST_F(HomeTest, BuyingWomenFillsTheFirstSlotThenTheSecond) {
    CHomeObj* home = LoadHome(1, 2);
    SetGold(300);
    CMyButton* buy = home->GetBuyButton(1);
    buy->m_onClick(buy, nullptr, nullptr);
    EXPECT_TRUE(home->IsFirstWomanIn());
    EXPECT_TRUE(home->GetWomanIcon(0)->IsVisible());
    EXPECT_TRUE(buy->IsVisible()) << "moved on to the second slot";
    // Gives the button time to reach the second slot and fade in again.
    Run(0.3f);
    EXPECT_EQ(buy->GetPos(), home->GetWomanIcon(1)->GetPos());
    EXPECT_NEAR(buy->GetOpacity(), 1, 1e-3);
    buy->m_onClick(buy, nullptr, nullptr);
    EXPECT_TRUE(home->GetWomanIcon(1)->IsVisible());
    EXPECT_FALSE(buy->IsVisible());
    EXPECT_EQ(Workers(1), 2);
    EXPECT_EQ((*level->GetMoney())["Gold"], 100);
}

// The buttons only know the purse as of the last broadcast, so BuyMan and BuyWoman must compare
// the price with the purse themselves. A refused purchase leaves the money, the workers and the
// icons as they were.
TEST_F(HomeTest, ABuyThePurseNoLongerCoversIsRefused) {
    CHomeObj* home = LoadHome(2, 2);
    SetGold(100);
    ASSERT_TRUE(home->GetBuyButton(0)->IsEnabled());
    // Spent in the same frame, before any broadcast reaches the buttons.
    (*level->GetMoney())["Gold"] = 60;
    home->BuyMan(home->GetBuyButton(0));
    home->BuyWoman(home->GetBuyButton(1));
    EXPECT_EQ((*level->GetMoney())["Gold"], 60);
    EXPECT_EQ(level->GetWorkers().size(), 0u);
    EXPECT_FALSE(home->GetManIcon(1)->IsVisible());
    EXPECT_FALSE(home->IsFirstWomanIn());
    EXPECT_FALSE(home->GetBuyButton(0)->IsEnabled()) << "the buttons catch up with the purse";
}

TEST_F(HomeTest, AMissingPriceIsReportedAndNothingCanBeBought) {
    // This file has no [worker] section and just one icon position. A single box is expected, so
    // the absent positions must not be reported along with the price.
    dir.Write("data/settings.ini", "[mainBuild3]\nIconMan1Pos=14,30\n");
    CHomeObj* home = LoadHome(2, 2);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("cost"), std::string::npos) << Boxes()[0];
    SetGold(5000);
    EXPECT_FALSE(home->GetBuyButton(0)->IsEnabled());
    // Called past the disabled button: an unknown price must not be taken as zero, which any purse
    // would cover.
    home->BuyMan(home->GetBuyButton(0));
    EXPECT_EQ((*level->GetMoney())["Gold"], 5000) << "workers are not free";
    EXPECT_EQ(level->GetWorkers().size(), 0u);
}

// In both cases the cargo is emptied on arrival, but only with the setting on do the 2 logs reach
// the purse; otherwise they are lost.
TEST_F(HomeTest, AWorkerComingHomeIsHiddenLitAndHandsInItsGoodsWhenTheDifficultySaysSo) {
    struct Case {
        bool takeAtHome;
        int logAfter;
    } cases[] = {{true, 2}, {false, 0}};
    for (const Case& c : cases) {
        CHomeObj* home = LoadHome(1, 0);
        SetTakeItemAtHome(c.takeAtHome);
        CWorker* w = level->AddWorker(0, false);
        home->OnWorkerLeaveHome(w);
        EXPECT_FALSE(home->GetManIcon(0)->IsEnabled()) << "dimmed while he is out";
        w->SetCargo(Amount({{"Log", 2}}), nullptr);
        // The purse is carried over between the cases, so the gain is measured and not the total.
        const int before = (*level->GetMoney())["Log"];
        EXPECT_TRUE(home->OnWorkerArrive(w));
        EXPECT_EQ((*level->GetMoney())["Log"] - before, c.logAfter) << c.takeAtHome;
        EXPECT_TRUE(w->GetCargo().IsEmpty());
        EXPECT_FALSE(w->IsVisible());
        EXPECT_TRUE(home->GetManIcon(0)->IsEnabled());
        EXPECT_TRUE(home->IsDispatchPending());
        // The worker is taken off the level before his home is destroyed, so the next case starts
        // with neither.
        level->RemoveWorker(w);
        home->Destroy();
        Frame(0);
    }
    // The setting outlives the home, so it is put back for the tests that follow.
    SetTakeItemAtHome(false);
}

// A bonus brings one man and one woman on top of the staff. Its end only marks them as leaving; a
// later frame removes each one that is at home, so a worker on the road finishes his trip first.
TEST_F(HomeTest, BonusWorkersComeWithTheBonusAndLeaveOnlyOnceBackHome) {
    CHomeObj* home = LoadHome(1, 2);
    SetGold(100);
    home->BuyWoman(home->GetBuyButton(1));
    ASSERT_TRUE(home->IsFirstWomanIn());
    // This is 1, the woman just bought: loading a home adds no workers to the level.
    const size_t staff = level->GetWorkers().size();

    home->OnBonusStart(SObjectBonus{"gold", 1, 1});
    EXPECT_EQ(level->GetWorkers().size(), staff) << "only the worker bonus brings workers";
    home->OnBonusStart(SObjectBonus{"worker", 1, 1});
    CWorker* man = home->GetBonusWorker(0);
    CWorker* woman = home->GetBonusWorker(1);
    ASSERT_NE(man, nullptr);
    ASSERT_NE(woman, nullptr);
    EXPECT_EQ(level->GetWorkers().size(), staff + 2);
    ASSERT_NE(home->GetBonusIcon(0), nullptr);
    Run(0.3f);
    EXPECT_NEAR(home->GetBonusIcon(0)->GetScale().x, 1, 1e-3);
    // One slot spacing before the first man, on the side away from the second: with 10,10 and
    // 40,10 the icon stands at -20,10.
    EXPECT_EQ(home->GetBonusIcon(0)->GetPos(), home->GetManIcon(0)->GetPos() * 2.0f - home->GetManIcon(1)->GetPos());

    // The man is out when the bonus ends; the woman is at home.
    CPath route;
    route.AddPoint(vec2(400, 300));
    route.AddPoint(vec2(600, 300));
    // Sends the man out, so that the bonus ends with one worker away and the other at home.
    man->Go(home, route, SMoney());
    home->OnBonusEnd(SObjectBonus{"worker", 1, 1});
    EXPECT_TRUE(home->IsLeavingWorker(man));
    EXPECT_TRUE(home->IsLeavingWorker(woman));
    Frame(0.1f);
    EXPECT_EQ(home->GetBonusWorker(1), nullptr) << "at home: sent away at once";
    EXPECT_EQ(home->GetBonusWorker(0), man) << "out: stays until he is back";
    // The id is kept because the icon is deleted once it has shrunk; asking by id does not touch a
    // dead pointer.
    const int manIcon = home->GetBonusIcon(0)->GetId();
    man->EnterHome();
    Frame(0.1f);
    EXPECT_EQ(home->GetBonusWorker(0), nullptr);
    EXPECT_FALSE(home->IsLeavingWorker(man));
    Run(0.4f);
    EXPECT_FALSE(IChildable::IsAlive(manIcon)) << "the icon shrinks away";
    // Only the two bonus workers have gone; the woman who was bought stays.
    EXPECT_EQ(level->GetWorkers().size(), staff);
}

TEST_F(HomeTest, ThePriceTooltipShowsOverABuyButtonOnceAndGoesWhenThePointerLeaves) {
    CHomeObj* home = LoadHome(2, 0);
    const vec2 over = home->LocalToWorld(home->GetBuyButton(0)->GetPos());
    SEventHandled handled;
    home->HandleMouseMove(0, over, &handled);
    ASSERT_NE(home->GetBuyToolTip(), nullptr);
    ASSERT_EQ(hooks.tooltips.size(), 1u);
    EXPECT_EQ(hooks.tooltips[0].m_title, "tooltip_worker");
    EXPECT_EQ(Counts(hooks.tooltips[0].m_cost), (std::map<std::string, int>{{"Gold", 100}}));
    // Still over the same button, so the open tooltip must be kept and not asked for again.
    home->HandleMouseMove(0, over + vec2(1, 1), &handled);
    EXPECT_EQ(hooks.tooltips.size(), 1u) << "made once";
    // A fresh flag, so that what the moves over the button left in the first one cannot affect
    // this move.
    SEventHandled away;
    home->HandleMouseMove(0, home->LocalToWorld(vec2(600, -200)), &away);
    EXPECT_EQ(home->GetBuyToolTip(), nullptr);
}

}  // namespace
