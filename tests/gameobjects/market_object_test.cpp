// The market building and the resource store: the click that opens the
// market screen, the deal it sends back carried out by a worker with the
// goods scaled by the market bonus, and the store's load with the food
// bonus. The purse is checked at every step: each side counts once.

#include "tests/gameobjects/worker_fixture.h"

#include "gameobjects/level_bonus.h"
#include "gameobjects/market_object.h"

namespace workers_test {
namespace {

// The opener is a plain function, so what it sees goes into globals, which SetUp resets for each
// test.
IMarketDeal* g_opened = nullptr;
int g_openings = 0;
// The answer RecordOpening gives back to the market; false plays a screen that could not open.
bool g_screenShows = true;

bool RecordOpening(IMarketDeal* market) {
    g_opened = market;
    ++g_openings;
    return g_screenShows;
}

SMoney Goods(std::initializer_list<std::pair<const char*, int>> items) {
    SMoney m;
    for (const auto& [name, count] : items) m[name] = count;
    return m;
}

// Puts a market with one worker beside a home, and replaces the object hooks and the screen opener
// with recording ones.
class MarketTest : public WorkerTest {
protected:
    void SetUp() override {
        WorkerTest::SetUp();
        SetObjectHooks(&tipHooks);
        g_opened = nullptr;
        g_openings = 0;
        g_screenShows = true;
        SetMarketScreenOpener(&RecordOpening);
        // Strength and working time differ so that using the wrong one shows.
        LoadBonusCatalogue(R"(<bonuses><bonus name="market" factor0="1" factor1="1.5" factor2="2"
            workTime0="20" workTime1="30" workTime2="40"/><bonus name="food" factor0="2" workTime0="20"/></bonuses>)");
        AddHome();
        market = dynamic_cast<CMarketObject*>(
            AddObject("market", "Market", 2, "<Workers Man=\"1\"/>", vec2(300, 300)));
        man = level->AddWorker(0, false);
        Frame(0.05f);
    }
    // Hooks, opener and catalogue are reached from outside this object, so they are put back
    // before the base tears down; tipHooks is a member and ends with the test.
    void TearDown() override {
        SetMarketScreenOpener(nullptr);
        ClearBonusCatalogue();
        SetObjectHooks(&hooks);
        WorkerTest::TearDown();
    }
    // Aims at the middle of the object's picture, turned into world coordinates, and sends the
    // click through root as a real one would go.
    void Click(CGameObject* obj) {
        SEventHandled handled;
        root->DispatchMouseDown(0, obj->LocalToWorld(obj->GetStatePicturePos() + obj->GetSize() * 0.5f), &handled);
    }
    // Writes the purse directly, past InitMoney and SpendMoney, so that a case starts from an
    // exact amount.
    void SetPurse(const SMoney& purse) { *level->GetMoney() = purse; }
    // Runs whole frames of 0.05, so slightly more time than asked may pass.
    void Pass(float seconds) {
        for (float t = 0; t < seconds; t += 0.05f) Frame(0.05f);
    }
    void WaitHome() {
        StepUntil([&] { return man->IsAtHome() && !man->IsWalking(); });
    }

    TipHooks tipHooks;
    CMarketObject* market = nullptr;
    CWorker* man = nullptr;
};

TEST_F(MarketTest, AClickOpensTheScreenAndPlacesNoOrder) {
    ASSERT_TRUE(market);
    // The empty purse is tried as well, since opening the screen must not depend on being able to
    // pay.
    struct Case {
        const char* what;
        SMoney purse;
    } cases[] = {{"gold in the purse", Goods({{"Gold", 50}})}, {"an empty purse", SMoney()}};
    for (const Case& c : cases) {
        SetPurse(c.purse);
        g_openings = 0;
        Click(market);
        EXPECT_EQ(g_openings, 1) << c.what;
        EXPECT_EQ(g_opened, market) << c.what;
        EXPECT_EQ(Text(*level->GetMoney()), Text(c.purse)) << c.what << ": nothing paid";
        EXPECT_FALSE(man->IsWalking()) << c.what;
        EXPECT_FALSE(market->IsBusy()) << c.what;
        EXPECT_NE(market->GetSelectState(), kSelectRefused) << c.what << ": the screen is no refusal";
        EXPECT_TRUE(market->GetCost().IsEmpty()) << "the check's cost does not stay";
        Pass(0.5f);
    }
    EXPECT_TRUE(tipHooks.tips.empty());
}

TEST_F(MarketTest, AScreenThatCannotOpenIsShownAsARefusal) {
    SetPurse(Goods({{"Gold", 50}}));
    g_screenShows = false;
    Click(market);
    EXPECT_EQ(g_openings, 1);
    EXPECT_EQ(tipHooks.tips, std::vector<std::string>{"tooltip_wrong_market"});
    EXPECT_EQ(market->GetSelectState(), kSelectRefused);
    // Without a free worker the screen does not open at all.
    Pass(1.5f);
    // The first refusal's tip is dropped so that the list compared below holds just the second
    // one.
    tipHooks.tips.clear();
    g_screenShows = true;
    // A deal that costs nothing sends the only worker away, which leaves none free for the next
    // click.
    market->OnDeal(SMoney(), Goods({{"Log", 1}}));
    ASSERT_TRUE(man->IsWalking());
    g_openings = 0;
    Click(market);
    EXPECT_EQ(g_openings, 0);
    EXPECT_EQ(tipHooks.tips, std::vector<std::string>{"tooltip_busy"});
}

// Follows one deal through its stages: paid when the order goes out, goods in the cargo when the
// work ends, goods in the purse once the man is home.
TEST_F(MarketTest, ADealIsCarriedOutByTheWorkerWithTheMarketFactor) {
    // Goods are scaled and then cut to a whole number: 3 * 1.5 = 4.5 gives 4, and 1 * 1.5 gives 1.
    // Level 0 has factor 1 and so equals having no bonus.
    struct Case {
        int bonusLevel;    // -1: no bonus
        int logs;
        int got;
    } cases[] = {{-1, 3, 3}, {0, 3, 3}, {1, 3, 4}, {1, 1, 1}, {2, 3, 6}};
    for (const Case& c : cases) {
        const std::string what = "bonus level " + std::to_string(c.bonusLevel) + ", " + std::to_string(c.logs);
        SetPurse(Goods({{"Gold", 50}}));
        // Built for -1 too, with level 0 in its place, but then never started.
        const SLevelBonus bonus("market", c.bonusLevel < 0 ? 0 : c.bonusLevel);
        if (c.bonusLevel >= 0) market->OnBonusStart(&bonus);
        market->OnDeal(Goods({{"Gold", 10}}), Goods({{"Log", c.logs}}));
        EXPECT_EQ(Gold(), 40) << what << ": paid once, when the order goes out";
        EXPECT_TRUE(market->GetCost().IsEmpty());
        ASSERT_TRUE(man->IsWalking()) << what;
        // GetWorker is non-null just while the man is inside, so waiting for it to be set and then
        // cleared brackets the work.
        StepUntil([&] { return market->GetWorker() != nullptr; });
        EXPECT_FALSE(man->IsVisible()) << what << ": inside for the work";
        EXPECT_EQ(Count("Log"), 0) << what << ": nothing before the work is done";
        StepUntil([&] { return market->GetWorker() == nullptr; });
        EXPECT_TRUE(man->IsVisible()) << what;
        // Checked before he walks off: the cargo already holds the scaled amount, and the purse
        // must later grow by the same number, not a rescaled one.
        EXPECT_EQ(man->GetCargo()["Log"], c.got) << what;
        WaitHome();
        EXPECT_EQ(Count("Log"), c.got) << what << ": counted once";
        EXPECT_EQ(Gold(), 40) << what;
        EXPECT_FALSE(market->IsBusy()) << what;
        // Ending the bonus must bring the factor back to 1, or the next case would start with this
        // one's.
        market->OnBonusEnd(&bonus);
        EXPECT_EQ(market->GetGoodsFactor(), 1.0f);
    }
}

// A refused deal leaves no trace: the purse, the man and the stored goods stay as they were.
TEST_F(MarketTest, ADealThatCannotBePaidOrComesDuringAnotherChangesNothing) {
    SetPurse(Goods({{"Gold", 5}}));
    market->OnDeal(Goods({{"Gold", 10}}), Goods({{"Log", 9}}));
    EXPECT_EQ(Gold(), 5);
    EXPECT_FALSE(man->IsWalking());
    EXPECT_TRUE(market->GetGoods().IsEmpty());

    market->OnDeal(Goods({{"Gold", 5}}), Goods({{"Log", 2}}));
    // This deal is free, so lack of money cannot be what stops it; the first one is still under
    // way and its 2 logs must remain.
    market->OnDeal(SMoney(), Goods({{"Log", 7}}));
    EXPECT_EQ(market->GetGoods()["Log"], 2) << "the second deal is refused as busy";
    WaitHome();
    StepUntil([&] { return Count("Log") > 0; });
    EXPECT_EQ(Count("Log"), 2);
    EXPECT_EQ(Gold(), 0);
    // Another bonus leaves the factor alone.
    const SLevelBonus food("food", 0);
    market->OnBonusStart(&food);
    EXPECT_EQ(market->GetGoodsFactor(), 1.0f);
}

// The store fills the cargo when the work ends, not when the man arrives, and the food bonus
// changes how much he takes.
TEST_F(MarketTest, TheStoreLoadsItsWorkerAtTheEndWithTheFoodBonus) {
    auto* store = dynamic_cast<CResBase*>(
        AddObject("resBase", "Store", 3, "<Workers Man=\"1\"/><Profit Gold=\"2\" food=\"0\"/>", vec2(500, 100)));
    ASSERT_TRUE(store);
    const SLevelBonus food("food", 0);
    // The bonus lifts 2 Gold to 3, not to the 4 that multiplying by factor0 would give. Food at 0
    // remains 0, so it is no flat extra either.
    struct Case {
        bool bonus;
        int gold;
    } cases[] = {{false, 2}, {true, 3}};
    int total = 0;
    for (const Case& c : cases) {
        if (c.bonus) store->OnBonusStart(&food);
        ASSERT_TRUE(store->TryOrder(true));
        StepUntil([&] { return store->GetWorker() != nullptr; });
        EXPECT_FALSE(man->IsVisible());
        EXPECT_TRUE(man->GetCargo().IsEmpty()) << "nothing taken on arrival";
        StepUntil([&] { return store->GetWorker() == nullptr; });
        EXPECT_EQ(man->GetCargo()["Gold"], c.gold);
        EXPECT_EQ(man->GetCargo()["food"], 0) << "none stays none";
        WaitHome();
        // The purse is not reset between the cases, so it must read 2 after the first and 5 after
        // the second.
        total += c.gold;
        EXPECT_EQ(Gold(), total);
        store->OnBonusEnd(&food);
    }
}

}  // namespace
}  // namespace workers_test
