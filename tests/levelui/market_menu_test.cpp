// The market screen: a table of trades with the balance and the purse after
// each deal, stacks and their places, refusals, the gold pile, one deal per
// screen, cancel, nothing to trade, and what the tutorial is told.

#include "levelui/market_menu.h"

#include <map>

#include "framework/ini_value.h"

#include "framework/delegate.h"
#include "gameobjects/market_deal.h"
#include "gameobjects/resource.h"
#include "tests/levelui/level_links_fixture.h"

namespace {

// The market building as the screen sees it: it carries a deal out on the
// purse the way its worker would.
struct RecordingMarket : IMarketDeal, IDelegateCalled {
    // Notes the deal and leaves Purse() as it was, so a test can apply the two amounts itself and
    // compare. The amounts are kept as copies and stay readable after the screen has gone.
    void OnDeal(const SMoney& pay, const SMoney& get) override {
        ++deals;
        lastPay = pay;
        lastGet = get;
    }
    int deals = 0;
    SMoney lastPay, lastGet;
};

// Leaves out zero amounts, so a good that is listed with nothing to move does not show up in the
// compared text.
std::string Text(const SMoney& m) {
    std::string s;
    for (const auto& [name, count] : m)
        if (count != 0) s += (s.empty() ? "" : " ") + name + "=" + std::to_string(int(count));
    return s;
}

// A zero is stored as an entry and not skipped, which lets tests offer a good that is known but
// has run out.
SMoney Amounts(std::initializer_list<std::pair<const char*, int>> items) {
    SMoney m;
    for (auto [name, count] : items) m[name] = count;
    return m;
}

// Reads the price from the game's resource table, so expected balances follow the data; an unknown
// resource costs 0.
int Price(const std::string& name, bool sell) {
    const SResourceInfo* info = CResource(name).GetInfo();
    return info ? (sell ? info->m_sell : info->m_buy) : 0;
}

class MarketMenuTest : public LevelDialogTest {
protected:
    void SetUp() override {
        LevelDialogTest::SetUp();
        hud = new CLayer();
        // A plain layer stands under the HUD layer as the linked HUD, so its own paused flag can
        // be checked.
        root->m_curHud->AddChild(hud, 0);
        Hud() = hud;
    }
    void TearDown() override {
        // The static pointer would outlive the layer, so it is cleared before the base class takes
        // the scene down.
        Hud() = nullptr;
        LevelDialogTest::TearDown();
    }
    CMarketMenu* Open() {
        // Open only reports success, so the screen is looked up by its type afterwards. When
        // nothing opened, the result is null.
        EXPECT_TRUE(CMarketMenu::Open(&market));
        auto* menu = Find<CMarketMenu>();
        Step(24);    // faded in, balloons bounced, input on
        return menu;
    }
    static CMarketItem* Item(const std::vector<CMarketItem*>& items, const std::string& name) {
        for (CMarketItem* item : items)
            if (item->GetName() == name) return item;
        return nullptr;
    }
    void ClickItem(CMarketItem* item) {
        // A failed ASSERT leaves this helper and not the test that called it, so the remaining
        // clicks still run.
        ASSERT_NE(item, nullptr);
        Click(item->GetButton());
    }
    // Lists the stacks in table order, which makes the text show places as well as counts: six
    // logs read Logx5 Logx1.
    static std::string Stacks(const std::vector<CMarketItem*>& table) {
        std::string s;
        for (CMarketItem* stack : table)
            s += (s.empty() ? "" : " ") + stack->GetName() + "x" + std::to_string(stack->GetCount());
        return s;
    }

    RecordingMarket market;
    CLayer* hud = nullptr;
};

// Each click: '+' a unit of a good from the player's balloon, '-' from the
// trader's balloon.
struct Trade {
    const char* name;
    std::vector<std::pair<char, const char*>> clicks;
    // Both tables are given in the form Stacks() writes, with an empty text for an empty half.
    const char* sellTable;
    const char* buyTable;
    // Whether the deal button is enabled. It is not when the balance falls below zero: two stones
    // at 10 each against 5 gold leave -15.
    bool dealOpen;
};

TEST_F(MarketMenuTest, ATradeKeepsTheGoodsAndTheBalanceIsThePurseAfterTheDeal) {
    const SMoney start = Amounts({{"Gold", 5}, {"Log", 8}, {"Stone", 2}});
    const Trade trades[] = {
        {"sell three logs", {{'+', "Log"}, {'+', "Log"}, {'+', "Log"}}, "Logx3", "", true},
        {"buy more than the gold", {{'-', "Stone"}, {'-', "Stone"}}, "", "Stonex2", false},
        {"buy paid by selling", {{'-', "Stone"}, {'-', "Stone"}, {'+', "Log"}, {'+', "Log"}, {'+', "Log"}, {'+', "Log"},
                                 {'+', "Log"}, {'+', "Log"}, {'+', "Log"}}, "Logx5 Logx2", "Stonex2", true},
        {"swap at the same gold", {{'+', "Stone"}, {'+', "Stone"}, {'-', "Stone"}}, "Stonex2", "Stonex1", true},
    };
    for (const Trade& t : trades) {
        SCOPED_TRACE(t.name);
        Purse() = start;
        Offer() = Amounts({{"Stone", 5}, {"Gold", 50}});
        market.deals = 0;
        CMarketMenu* menu = Open();
        ASSERT_NE(menu, nullptr);
        // Follows the balance click by click from the 5 gold of the purse. In the third trade two
        // stones at 10 take it to -15, and seven logs at 3 bring it back up to 6, so the balance
        // may be negative on the way.
        int expected = 5;
        for (auto [side, name] : t.clicks) {
            ClickItem(Item(side == '+' ? menu->GetSellItems() : menu->GetBuyItems(), name));
            expected += side == '+' ? Price(name, true) : -Price(name, false);
            EXPECT_EQ(menu->GetMoney(), expected);
        }
        EXPECT_EQ(Stacks(menu->GetSellTable()), t.sellTable);
        EXPECT_EQ(Stacks(menu->GetBuyTable()), t.buyTable);
        EXPECT_EQ(menu->GetMoneyLabel()->GetText(), std::to_string(expected));
        EXPECT_EQ(menu->GetDealButton()->IsEnabled(), t.dealOpen);
        EXPECT_EQ(Purse()["Gold"], 5) << "the screen never touches the purse";

        const int id = menu->GetId();
        // Twice in one frame: one deal.
        Click(menu->GetDealButton());
        // Nothing steps between the two clicks, so the screen has had no time to leave when the
        // second one comes.
        Click(menu->GetDealButton());
        // A refused deal leaves the screen open, so it is closed here before the next trade opens
        // its own.
        if (!t.dealOpen) {
            EXPECT_EQ(market.deals, 0);
            menu->Close();
            Step(8);
            continue;
        }
        ASSERT_EQ(market.deals, 1);
        // What the building's worker then does to the purse.
        SMoney after = Purse();
        // What is paid comes off first and has to be covered by the purse as it stood before the
        // deal; what was bought is added only afterwards.
        ASSERT_TRUE(after.TrySubtract(market.lastPay));
        after += market.lastGet;
        // The purse after the deal must hold exactly the gold that the screen showed as its
        // balance.
        EXPECT_EQ(after["Gold"], expected);
        for (const char* good : {"Log", "Stone"}) {
            // A good can fill several stacks, so they are summed. In the third trade the logs are
            // 5 + 2 = 7 sold, which leaves 8 - 7 = 1, and the stones go from 2 to 4.
            int sold = 0, bought = 0;
            for (CMarketItem* s : menu->GetSellTable()) sold += s->GetName() == good ? s->GetCount() : 0;
            for (CMarketItem* s : menu->GetBuyTable()) bought += s->GetName() == good ? s->GetCount() : 0;
            EXPECT_EQ(after[good], start.find(good)->second - sold + bought) << good;
        }
        Step(8);
        EXPECT_FALSE(IChildable::IsAlive(id));
    }
}

// With logs sold at 3 and stones sold at 5 and bought at 10, two logs bring 6 gold, two stones
// cover one stone with no gold at all, and one log towards a stone leaves 10 - 3 = 7 gold to pay.
TEST_F(MarketMenuTest, DealAmountsCarryGoldOnlyForTheDifference) {
    struct Case {
        std::vector<std::pair<char, const char*>> clicks;
        // Goods are not offset against each other: two stones given and one taken are reported as
        // Stone=2 and Stone=1.
        const char* pay;
        const char* get;
    } cases[] = {
        {{{'+', "Log"}, {'+', "Log"}}, "Log=2", "Gold=6"},
        {{{'+', "Stone"}, {'+', "Stone"}, {'-', "Stone"}}, "Stone=2", "Stone=1"},
        {{{'+', "Log"}, {'-', "Stone"}}, "Gold=7 Log=1", "Stone=1"},
        // Gold bought from the trader comes on top of the gold the trade earns.
        {{{'+', "Log"}, {'+', "Log"}, {'-', "Gold"}, {'-', "Gold"}}, "Log=2", "Gold=6"},
    };
    for (const Case& c : cases) {
        Purse() = Amounts({{"Gold", 20}, {"Log", 8}, {"Stone", 2}});
        Offer() = Amounts({{"Stone", 5}, {"Gold", 10}});
        market.deals = 0;
        CMarketMenu* menu = Open();
        for (auto [side, name] : c.clicks)
            ClickItem(Item(side == '+' ? menu->GetSellItems() : menu->GetBuyItems(), name));
        Click(menu->GetDealButton());
        ASSERT_EQ(market.deals, 1);
        EXPECT_EQ(Text(market.lastPay), c.pay);
        EXPECT_EQ(Text(market.lastGet), c.get);
        Step(8);
    }
}

TEST_F(MarketMenuTest, StacksHoldFiveUnitsFourToAHalfAndCloseUpWhenOneEmpties) {
    Purse() = Amounts({{"Gold", 5}, {"Log", 9}, {"Stone", 1}, {"Food", 1}, {"Wheat", 1}, {"Bread", 1}});
    CMarketMenu* menu = Open();
    CMarketItem* log = Item(menu->GetSellItems(), "Log");
    // Six of the nine logs go over: five fill the first stack and the sixth starts a second one.
    for (int i = 0; i < 6; ++i) ClickItem(log);
    EXPECT_EQ(Stacks(menu->GetSellTable()), "Logx5 Logx1");
    ClickItem(Item(menu->GetSellItems(), "Stone"));
    ClickItem(log);
    EXPECT_EQ(Stacks(menu->GetSellTable()), "Logx5 Logx2 Stonex1") << "the partial stack behind the full one";
    ClickItem(Item(menu->GetSellItems(), "Food"));
    // Kept so that the refused wheat can be seen to change neither the balance nor its count in
    // the balloon.
    const int money = menu->GetMoney();
    ClickItem(Item(menu->GetSellItems(), "Wheat"));    // a fifth stack
    EXPECT_EQ(Stacks(menu->GetSellTable()), "Logx5 Logx2 Stonex1 Foodx1");
    EXPECT_EQ(menu->GetMoney(), money);
    EXPECT_EQ(Item(menu->GetSellItems(), "Wheat")->GetCount(), 1);
    // Seven logs are on the table, so two clicks bring the eighth and ninth and the third finds
    // none. The item stays in the balloon with a count of 0.
    ClickItem(log);
    ClickItem(log);
    ClickItem(log);    // none left in the balloon
    EXPECT_EQ(log->GetCount(), 0);
    EXPECT_EQ(Stacks(menu->GetSellTable()), "Logx5 Logx4 Stonex1 Foodx1");

    // Taking the first stack back moves the others one place forward.
    CMarketItem* first = menu->GetSellTable()[0];
    const int firstId = first->GetId();
    // A click on a stack in the table sends one unit back, so five clicks empty a full one.
    for (int i = 0; i < 5; ++i) ClickItem(first);
    Step();
    EXPECT_FALSE(IChildable::IsAlive(firstId));
    EXPECT_EQ(Stacks(menu->GetSellTable()), "Logx4 Stonex1 Foodx1");
    CIniValue ini(CMarketMenu::kIniFile, "position");
    // The ini's places are numbered from 1 and the table from 0, so stack 0 belongs at item1.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(menu->GetSellTable()[i]->GetPos(), ini.GetPoint("item" + std::to_string(i + 1), vec2()));
    // A stack's price is its count times the price of one unit.
    EXPECT_EQ(menu->GetSellTable()[0]->GetPrice(), 4 * Price("Log", true));
    // The balloon had run down to 0, so the five logs taken back are all it holds.
    EXPECT_EQ(log->GetCount(), 5);
    EXPECT_EQ(menu->GetMoney(), 5 + 4 * Price("Log", true) + Price("Stone", true) + Price("Food", true));
}

TEST_F(MarketMenuTest, TheGoldPileFollowsTheThresholdsAndGoldNeverShowsOnThePlayersSide) {
    // The values sit on both sides of each limit: no pile at 0, the small one from 1 to 99, the
    // medium one from 100 to 499 and the large one from 500.
    const std::pair<int, const char*> cases[] = {{0, ""}, {1, "gold_s.png"}, {99, "gold_s.png"}, {100, "gold_m.png"},
                                                 {499, "gold_m.png"}, {500, "gold_l.png"}};
    for (auto [gold, pile] : cases) {
        SCOPED_TRACE(gold);
        // The single log is what lets the screen open at 0 gold. Stone has an entry with a count
        // of 0 and must not appear, so exactly one item is left beside the gold.
        Purse() = Amounts({{"Gold", gold}, {"Log", 1}, {"Stone", 0}});
        CMarketMenu* menu = Open();
        EXPECT_EQ(menu->GetGoldPictureFile(), *pile ? std::string(CMarketMenu::kFolder) + pile : "");
        ASSERT_EQ(menu->GetSellItems().size(), 1u);
        EXPECT_EQ(menu->GetSellItems()[0]->GetName(), "Log");
        menu->Close();
        Step(8);
    }
}

TEST_F(MarketMenuTest, CancelTradesNothingAndResumesTheLevelWhenTheScreenIsGone) {
    Purse() = Amounts({{"Gold", 5}, {"Log", 3}});
    Offer() = Amounts({{"Stone", 5}});
    CMarketMenu* menu = Open();
    EXPECT_TRUE(Paused(root->m_curObjects));
    EXPECT_TRUE(Paused(root->m_curTop));
    EXPECT_TRUE(Paused(hud));
    EXPECT_FALSE(levelInPlay);
    // Puts a log on the table, so that cancel has a started trade to drop.
    ClickItem(Item(menu->GetSellItems(), "Log"));
    Calls().clear();
    const int id = menu->GetId();
    Click(menu->GetCancelButton());
    // Sounds come back and the tutorial entries are dropped at the click itself. The clock follows
    // only once the screen has gone, as the longer text further down shows.
    EXPECT_EQ(CallsText(), "sounds(01) dropTutorial");
    Step(8);
    EXPECT_FALSE(IChildable::IsAlive(id));
    EXPECT_EQ(market.deals, 0);
    EXPECT_FALSE(Paused(root->m_curObjects));
    EXPECT_FALSE(Paused(root->m_curTop));
    EXPECT_FALSE(Paused(hud));
    EXPECT_TRUE(levelInPlay);
    EXPECT_EQ(CallsText(), "sounds(01) dropTutorial clock(0)");
}

TEST_F(MarketMenuTest, WithNothingToTradeNoScreenOpensAndTheLevelRunsOn) {
    // Gold alone is nothing to trade, and neither is a good with a count of 0.
    Purse() = Amounts({{"Gold", 40}, {"Log", 0}});
    Offer() = SMoney();
    EXPECT_FALSE(CMarketMenu::Open(&market));
    // Gives a screen time to appear before the checks that there is none and that no layer was
    // paused.
    Step(2);
    EXPECT_EQ(CountOf<CMarketMenu>(), 0);
    EXPECT_FALSE(Paused(root->m_curObjects));
    EXPECT_FALSE(Paused(hud));
    EXPECT_TRUE(levelInPlay);
}

TEST_F(MarketMenuTest, TheTutorialHearsTheOpeningAndEveryCountAndFindsTheItems) {
    Purse() = Amounts({{"Gold", 5}, {"Log", 3}, {"Stone", 2}});
    Offer() = Amounts({{"Stone", 5}});
    CMarketMenu* menu = Open();
    // The order counts: sounds and clock stop first, then the opening is told, then the amount of
    // each good. Gold is not among them.
    EXPECT_EQ(CallsText(), "sounds(11) clock(1) tut(1,Market,Start,) tut(1,Log,3,Market) tut(1,Stone,2,Market)");
    Calls().clear();
    ClickItem(Item(menu->GetSellItems(), "Log"));
    // One click tells two counts under the same name: the balloon goes from 3 to 2, and the new
    // stack on the table holds 1.
    EXPECT_EQ(CallsText(), "tut(1,Log,2,Market) tut(1,Log,1,Market)");
    CMarketItem* stone = Item(menu->GetSellItems(), "Stone");
    EXPECT_EQ(menu->GetItemWorldPos("Stone"), stone->LocalToWorld(vec2()));
    // Bread is on neither side, and a good that is not found gives vec2().
    EXPECT_EQ(menu->GetItemWorldPos("Bread"), vec2());
}

TEST_F(MarketMenuTest, TheBuildingOpensTheScreenThroughItsOpener) {
    // There must be goods here, or the opener would refuse for want of anything to trade.
    Purse() = Amounts({{"Gold", 5}, {"Log", 3}});
    EXPECT_FALSE(OpenMarketScreen(&market)) << "no opener registered";
    SetMarketScreenOpener(&CMarketMenu::Open);
    EXPECT_TRUE(OpenMarketScreen(&market));
    // The opener is global, so it is taken out again; the next test would otherwise not start
    // without one. The screen it opened stays.
    SetMarketScreenOpener(nullptr);
    EXPECT_NE(Find<CMarketMenu>(), nullptr);
}

}  // namespace
