// The second demo level played through the scene's clicks: the old gate up
// the hill wakes once and stays open, and taking the only stone for it still
// leaves the goals within reach; the rock and the bridge open the roads
// behind them; the caravan's story runs from its bridge to its walk away;
// and the level played again reaches only its own caravan, bridge and road.

#include "tests/gameobjects/level_fixture.h"

#include "framework/scene_root.h"
#include "gameobjects/caravan.h"
#include "gameobjects/home.h"
#include "gameobjects/obstacle.h"
#include "gameobjects/path_graph.h"
#include "gameobjects/sort_layer.h"
#include "gameobjects/worker.h"
#include "tests/gameobjects/scene_clicks.h"

namespace level_test {
namespace {

struct QuestHooks : HudHooks {
    std::vector<std::string> quest;
    void SetDestinationDone(int index, bool done) override {
        quest.push_back(std::to_string(index) + (done ? " done" : " open"));
    }
};

class SecondLevelTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        UseGameData();
        SetObjectHooks(&quests);
        CSceneRoot::SetRoot(root);
        CWorker::ResetSharedSpeed();
    }
    void TearDown() override {
        CSceneRoot::SetRoot(nullptr);
        LevelTest::TearDown();
        CWorker::ResetSharedSpeed();
    }
    CLevel* Play() {
        CLevel* level = Game();
        EXPECT_TRUE(level->Load("level2", false));
        root->m_curObjects->SetMouseEnable(true);
        Step(0.1f);
        return level;
    }
    void Step(float seconds) {
        for (int i = 0; i < int(seconds * 20 + 0.5f); ++i) CSceneRoot::Get()->Update(0.05f);
    }
    // Frames until done(), for at most a game minute.
    template <class F>
    bool StepUntil(F done) {
        for (int i = 0; i < 1200 && !done(); ++i) CSceneRoot::Get()->Update(0.05f);
        return done();
    }
    CGameObject* Object(const char* name) {
        CGameObject* obj = Game()->FindObject(name);
        EXPECT_TRUE(obj) << name;
        return obj;
    }
    CWorker* WorkerFor(CGameObject* obj) {
        for (CWorker* w : Game()->GetWorkers())
            if (w->GetTarget() == obj) return w;
        return nullptr;
    }
    // A click that sends a worker, followed until the work there is done
    // and the worker is home again.
    bool Work(CGameObject* obj) {
        const std::string name = obj->GetObjectName();
        CWorker* w = ClickOn(obj) ? WorkerFor(obj) : nullptr;
        if (!w) {
            ADD_FAILURE() << "no worker set off for " << name;
            return false;
        }
        const bool worked = StepUntil([&] { return obj->IsWorking(); }) && StepUntil([&] { return !obj->IsWorking(); });
        const bool home = StepUntil([&] { return w->IsAtHome() && !w->IsWalking(); });
        EXPECT_TRUE(worked && home) << name;
        return worked && home;
    }
    int RouteTo(CGameObject* obj) {
        CPath route;
        CWorker* w = nullptr;
        return Game()->FindRoute(&route, obj, &w, nullptr, false);
    }
    int Count(const char* res) { return int((*Game()->GetMoney())[res]); }
    // The goods above 0, by name.
    static std::string Goods(const SMoney& m) {
        std::string s;
        for (const auto& [name, count] : m)
            if (count != 0) s += (s.empty() ? "" : " ") + name + "=" + std::to_string(int(count));
        return s;
    }
    std::string Purse() { return Goods(*Game()->GetMoney()); }

    QuestHooks quests;
};

TEST_F(SecondLevelTest, TheOldGateUpTheHillWakesOnceAndStaysOpen) {
    CLevel* level = Play();
    auto* gate = dynamic_cast<CStargate*>(Object("Stargate"));
    ASSERT_TRUE(gate);
    EXPECT_EQ(gate->GetStateName(), "dormant");
    EXPECT_TRUE(gate->BlocksPath());
    EXPECT_TRUE(CGraf::Get(level)->IsConnected(gate));

    // Behind the bridge and the stranger: refused in red, nothing paid.
    const std::string before = Purse();
    ASSERT_TRUE(ClickOn(gate));
    EXPECT_EQ(WorkerFor(gate), nullptr);
    EXPECT_EQ(gate->GetSelectState(), kSelectRefused);
    EXPECT_EQ(Purse(), before);

    // The way up: logs for the bridge, the bridge, the stranger.
    ASSERT_TRUE(Work(Object("Woodpile")));
    ASSERT_TRUE(Work(Object("Bridge")));
    ASSERT_TRUE(Work(Object("Stranger")));
    ASSERT_EQ(RouteTo(gate), CLevel::kRouteFound);

    const int gold = Count("Gold");
    ASSERT_EQ(Count("Stone"), 1);
    ASSERT_TRUE(ClickOn(gate));
    CWorker* man = WorkerFor(gate);
    ASSERT_TRUE(man);
    EXPECT_EQ(Count("Stone"), 0) << "the stone it asks for";
    ASSERT_TRUE(StepUntil([&] { return gate->IsWorking(); }));
    EXPECT_EQ(gate->GetStateName(), "working");
    EXPECT_TRUE(gate->GetStateSound()) << "it hums while it wakes";
    EXPECT_FALSE(man->IsVisible()) << "the worker is inside";
    EXPECT_TRUE(gate->BlocksPath());
    ASSERT_TRUE(StepUntil([&] { return !gate->IsWorking(); }));
    EXPECT_EQ(gate->GetStateName(), "open");
    EXPECT_TRUE(gate->GetStateSound());
    EXPECT_FALSE(gate->BlocksPath());
    EXPECT_TRUE(gate->IsAvailable()) << "a quest gate stays available";
    EXPECT_TRUE(man->IsVisible());
    ASSERT_TRUE(StepUntil([&] { return man->IsAtHome() && !man->IsWalking(); }));
    EXPECT_EQ(Count("Gold"), gold + 20) << "its Profit comes home once";

    // Open for good: a click with a stone to spare sends nobody.
    (*level->GetMoney())["Stone"] = 1;
    const std::string after = Purse();
    ClickOn(gate);
    EXPECT_EQ(WorkerFor(gate), nullptr);
    Step(10);
    EXPECT_EQ(Purse(), after);
    EXPECT_EQ(gate->GetStateName(), "open");
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
}

TEST_F(SecondLevelTest, WithTheGateWokenByTheOnlyStoneTheGoalsAreStillReachedByClicks) {
    CLevel* level = Play();
    const SMoney goals = level->GetHomeObj()->GetGoals();
    ASSERT_FALSE(goals.IsEmpty());
    for (const char* name : {"Woodpile", "Bridge", "Stranger", "Stargate"}) ASSERT_TRUE(Work(Object(name))) << name;
    EXPECT_EQ(Count("Stone"), 0);
    // The rock's stone builds the mill; its flour waits for the next worker.
    CGameObject* mill = Object("Mill");
    for (const char* name : {"Rock", "Woodpile", "Woodpile", "Mill", "Mill", "Woodpile"})
        ASSERT_TRUE(Work(Object(name))) << name << " with " << Purse();
    if (Count("Flour") < 3) {
        ASSERT_TRUE(Work(mill)) << "the flour fetched";
    }
    for (const auto& [name, count] : goals) EXPECT_GE(Count(name.c_str()), int(count)) << name << " in " << Purse();
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
}

TEST_F(SecondLevelTest, TheRockAndTheBridgeOpenTheRoadsBehindThem) {
    Play();
    ASSERT_TRUE(Work(Object("Woodpile"))) << "logs for the bridge";
    const struct {
        const char* obstacle;
        const char* behind;
        const char* done;
    } cases[] = {{"Rock", "Mill", "cleared"}, {"Bridge", "Stranger", "built"}};
    for (const auto& c : cases) {
        CGameObject* obstacle = Object(c.obstacle);
        CGameObject* behind = Object(c.behind);
        ASSERT_TRUE(obstacle && behind);
        EXPECT_EQ(RouteTo(behind), CLevel::kWayBlocked) << c.obstacle;
        const SMoney paid = *Game()->GetMoney() - obstacle->GetCost();
        EXPECT_FALSE(obstacle->GetCost().IsEmpty()) << c.obstacle << " asks for its Pay";
        ASSERT_TRUE(Work(obstacle)) << c.obstacle;
        EXPECT_EQ(Purse(), Goods(paid + obstacle->CGameObject::GetProfit(false))) << c.obstacle;
        EXPECT_FALSE(obstacle->BlocksPath()) << c.obstacle;
        EXPECT_EQ(obstacle->GetStateName(), c.done) << c.obstacle;
        EXPECT_EQ(RouteTo(behind), CLevel::kRouteFound) << c.behind << " behind the " << c.obstacle;
    }
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
}

TEST_F(SecondLevelTest, TheCaravanWalksToTheTradeOnceItsBridgeStandsAndAwayAfterIt) {
    Play();
    CCaravan* caravan = CCaravan::Get();
    CCaravanBridge* bridge = CCaravanBridge::Get();
    CCaravanObstacle* road = CCaravanObstacle::Get();
    ASSERT_TRUE(caravan && bridge && road);
    EXPECT_EQ(caravan, Object("Caravan"));
    EXPECT_EQ(bridge, Object("CaravanBridge"));
    EXPECT_EQ(road, Object("CaravanRoad"));
    const vec2 wait = caravan->GetWaitPoint(), trade = caravan->GetTradePoint();
    EXPECT_EQ(caravan->GetPos(), wait);
    EXPECT_NE(wait, trade);

    // Waiting for its bridge: the caravan takes no order yet.
    ClickOn(caravan);
    EXPECT_EQ(WorkerFor(caravan), nullptr);
    EXPECT_EQ(Count("Gold"), 15);

    ASSERT_TRUE(Work(Object("Woodpile")));
    ASSERT_TRUE(ClickOn(bridge));
    CWorker* builder = WorkerFor(bridge);
    ASSERT_TRUE(builder);
    ASSERT_TRUE(StepUntil([&] { return caravan->IsWalking(); }));
    EXPECT_FALSE(bridge->BlocksPath());
    EXPECT_EQ(caravan->GetStateName(), "walking_R");
    EXPECT_TRUE(road->BlocksPath()) << "its stretch of road is taken while it walks";
    EXPECT_EQ(RouteTo(caravan), CLevel::kWayBlocked);

    // At the trading place the crossing has broken the bridge: the way
    // there is cut until it is mended.
    ASSERT_TRUE(StepUntil([&] { return !caravan->IsWalking(); }));
    EXPECT_NEAR(caravan->GetPos().x, trade.x, 0.5f);
    EXPECT_NEAR(caravan->GetPos().y, trade.y, 0.5f);
    EXPECT_EQ(caravan->GetStateName(), "normal_L");
    EXPECT_FALSE(road->BlocksPath());
    EXPECT_TRUE(bridge->BlocksPath());
    EXPECT_EQ(bridge->GetStateName(), "break_wood");
    EXPECT_EQ(quests.quest, std::vector<std::string>{"0 open"});
    ASSERT_TRUE(StepUntil([&] { return builder->IsAtHome() && !builder->IsWalking(); }));
    EXPECT_EQ(RouteTo(caravan), CLevel::kWayBlocked);

    // Mended for its Build amount: the quest entry is done, nobody walks.
    ASSERT_TRUE(Work(Object("Woodpile")));
    const int logs = Count("Log");
    ASSERT_TRUE(Work(bridge));
    EXPECT_EQ(Count("Log"), logs - 1);
    EXPECT_EQ(quests.quest, (std::vector<std::string>{"0 open", "0 done"}));
    EXPECT_FALSE(caravan->IsWalking());
    EXPECT_EQ(RouteTo(caravan), CLevel::kRouteFound);

    // The trade: its Pay out, its Profit home; then its Build amount, and
    // it packs up and walks away.
    const int stone = Count("Stone"), food = Count("Food");
    ASSERT_TRUE(Work(caravan));
    EXPECT_EQ(Count("Gold"), 5);
    EXPECT_EQ(Count("Stone"), stone + 2);
    EXPECT_EQ(Count("Food"), food + 2);
    EXPECT_FALSE(caravan->IsWalking());
    ASSERT_TRUE(Work(caravan));
    EXPECT_EQ(Count("Gold"), 0);
    EXPECT_EQ(Count("Stone"), stone + 2) << "the second order brings nothing";
    EXPECT_EQ(caravan->GetStateName(), "walking_L");
    ASSERT_TRUE(StepUntil([&] { return !caravan->IsWalking(); }));
    EXPECT_NEAR(caravan->GetPos().x, 2 * wait.x - trade.x, 0.5f) << "as far past its waiting point as it came";
    EXPECT_FALSE(caravan->BlocksPath());
    EXPECT_FALSE(bridge->BlocksPath());
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
}

TEST_F(SecondLevelTest, PlayedAgainTheLevelReachesOnlyItsOwnCaravanBridgeAndRoad) {
    for (int round = 0; round < 2; ++round) {
        CLevel* level = Play();
        CCaravan* caravan = CCaravan::Get();
        ASSERT_TRUE(caravan) << round;
        EXPECT_EQ(caravan, Object("Caravan")) << round;
        EXPECT_EQ(CCaravanBridge::Get(), Object("CaravanBridge")) << round;
        EXPECT_EQ(CCaravanObstacle::Get(), Object("CaravanRoad")) << round;
        ASSERT_TRUE(Work(Object("Woodpile")));
        ASSERT_TRUE(ClickOn(CCaravanBridge::Get()));
        ASSERT_TRUE(StepUntil([&] { return caravan->IsWalking(); })) << round;
        if (round == 1) {
            // The second time it arrives and breaks this level's bridge.
            ASSERT_TRUE(StepUntil([&] { return !caravan->IsWalking(); }));
            EXPECT_EQ(Object("CaravanBridge")->GetStateName(), "break_wood");
        }
        // Left half-way through the walk the first time.
        level->Clear();
        Step(0.1f);
        EXPECT_EQ(CCaravan::Get(), nullptr) << round;
        EXPECT_EQ(CCaravanBridge::Get(), nullptr) << round;
        EXPECT_EQ(CCaravanObstacle::Get(), nullptr) << round;
        // A level without the story in between.
        ASSERT_TRUE(level->Load("level1", false));
        Step(0.1f);
        EXPECT_EQ(CCaravan::Get(), nullptr);
        level->Clear();
        Step(0.1f);
    }
}

}  // namespace
}  // namespace level_test
