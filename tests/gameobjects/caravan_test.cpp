// The caravan's story: it waits until its bridge is built, walks to the
// trading place while its stretch of path is closed, breaks the bridge,
// trades twice and walks away; a rebuilt bridge only marks the quest. The
// three objects find each other only within one level.

#include "tests/gameobjects/worker_fixture.h"

#include "gameobjects/caravan.h"

namespace workers_test {
namespace {

// Plays the caravan's story with one worker on a graph of four points. AddStory puts the bridge,
// the caravan's stretch and the caravan into the level, and the tests then order work and step
// frames until the objects have reacted to each other. The bridge must be built first, as that
// sends the caravan off, and the single worker must be home again before the next order. The
// objects share state through the static Get() of their classes, which NextLevel has to leave
// empty. Goods builds the amounts used for the purse and for costs.
SMoney Goods(std::initializer_list<std::pair<const char*, int>> items) {
    SMoney m;
    for (const auto& [name, count] : items) m[name] = count;
    return m;
}

// Keeps the quest calls in the order they came, so that a whole history can be compared: index 0
// with done false is stored as "0 open".
struct QuestHooks : objects_test::RecordingHooks {
    std::vector<std::string> quest;
    void SetDestinationDone(int index, bool done) override {
        quest.push_back(std::to_string(index) + (done ? " done" : " open"));
    }
};

// Filled with the name, the id twice and the extra attributes. There is no space before the last
// placeholder, so extra text must bring its own leading one.
const char* const kState = R"(<State name="%s" type="Sprite" path="house.tga" ID="%d" GroupIndex="%d"%s/>)";

// The id serves as both ID and GroupIndex. snprintf cuts the result at 255 characters, which would
// leave a broken tag, so the extra attributes have to stay short.
std::string State(const char* name, int id, const char* extra = "") {
    char buf[256];
    std::snprintf(buf, sizeof buf, kState, name, id, id, extra);
    return buf;
}

class CaravanTest : public WorkerTest {
protected:
    void SetUp() override {
        WorkerTest::SetUp();
        // Set after the base class has finished its own setup, so that these hooks are the ones in
        // force during the test.
        SetObjectHooks(&quest);
        AddHome();
        man = level->AddWorker(0, false);
    }
    void TearDown() override {
        // Put back before the base class tears down, so that its clean-up reports to the fixture's
        // own hooks.
        SetObjectHooks(&hooks);
        WorkerTest::TearDown();
    }
    CGameObject* Add(const std::string& xml) {
        pugi::xml_document element;
        EXPECT_TRUE(element.load_string(xml.c_str())) << xml;
        return level->CreateObject(element.first_child());
    }
    // Bridge at 2, the caravan's stretch at 1, the caravan trading at 3
    // (500, 100) after waiting 200 px to the left of it.
    void AddStory(const std::string& profit, const char* speed = "100") {
        // The worker stepping in starts "building", which after one second leads to ID 2, "built".
        // Pay is the price of the first build, Build that of a repair.
        bridge = dynamic_cast<CCaravanBridge*>(Add(
            R"(<Object type="caravanBridge" name="Bridge" connectTo="2" posX="300" posY="300"><Workers Man="1"/>)"
            R"(<Pay Gold="10"/><Build Gold="5"/>)" +
            State("unbuilt", 0, R"( ActiveBy="Start")") + State("building", 1, R"( ActiveBy="PersInto" WorkTime="1" NextState="2")") +
            State("built", 2) + State("break_wood", 3) + "</Object>"));
        // Point 1 joins the other three, so closing it cuts the home at 0 off from both the bridge
        // at 2 and the trading place at 3.
        way = dynamic_cast<CCaravanObstacle*>(
            Add(R"(<Object type="caravanObstacle" name="Way" connectTo="1" posX="300" posY="100">)" + State("road", 0, R"( ActiveBy="Start")") + "</Object>"));
        // The position is where it trades, and the rest point is a plain offset from there: 500 -
        // 200 = 300 is where it waits.
        caravan = dynamic_cast<CCaravan*>(Add(
            std::string(R"(<Object type="caravan" name="Caravan" connectTo="3" posX="500" posY="100" resPoint="-200,0" animalSpeed=")") +
            speed + R"("><Workers Man="1"/><Pay Gold="20"/><Build Gold="7"/>)" + profit +
            State("waiting", 0, R"( ActiveBy="Start")") + State("walking_R", 1) + State("normal_L", 2) +
            State("trading", 3, R"( ActiveBy="PersInto" WorkTime="1" NextState="2")") + State("walking_L", 4) + "</Object>"));
        Frame(0.05f);
    }
    void Pass(float seconds) {
        for (float t = 0; t < seconds; t += 0.05f) Frame(0.05f);
    }
    // Both conditions are needed, so that a worker who is merely passing or setting out does not
    // count as back.
    void WaitHome() { StepUntil([&] { return man->IsAtHome() && !man->IsWalking(); }); }
    // Until the work there is done (the worker still on its way home).
    void Work(CGameObject* obj) {
        ASSERT_TRUE(obj->TryOrder(true)) << obj->GetObjectName();
        // The start has to be waited for first: while the worker is still walking there the object
        // is not working, and the second wait would end at once.
        StepUntil([&] { return obj->IsWorking(); });
        StepUntil([&] { return !obj->IsWorking(); });
    }
    // A fresh level on the fixture's graph.
    void NextLevel() {
        level->Clear();
        Frame(0.05f);
        CGraf* graf = CGraf::Get(level);
        // Points are known by their index, so the old ones must go before new ones are added. The
        // order below gives (100, 100) index 0 and (500, 100) index 3.
        graf->Clear();
        for (vec2 p : {vec2(100, 100), vec2(300, 100), vec2(300, 300), vec2(500, 100)}) graf->AddPoint(p);
        graf->AddConnection(0, 1);
        graf->AddConnection(1, 2);
        graf->AddConnection(1, 3);
        AddHome();
        // The earlier worker went with the old level. The three story pointers are not renewed
        // here and may be used again only after AddStory.
        man = level->AddWorker(0, false);
        Frame(0.05f);
    }
    // Counts over all boxes shown so far in the test, so callers compare with an earlier count.
    size_t SpeedBoxes() {
        size_t n = 0;
        for (const std::string& b : Boxes()) n += b.find("animalSpeed") != std::string::npos;
        return n;
    }
    // Only the result code matters; the route and the worker found are thrown away.
    int RouteTo(CGameObject* obj) {
        CPath route;
        CWorker* w = nullptr;
        return level->FindRoute(&route, obj, &w, nullptr, false);
    }

    QuestHooks quest;
    CWorker* man = nullptr;
    CCaravanBridge* bridge = nullptr;
    CCaravanObstacle* way = nullptr;
    CCaravan* caravan = nullptr;
};

TEST_F(CaravanTest, TheStoryRunsFromTheBridgeToTheTradeAndAway) {
    *level->GetMoney() = Goods({{"Gold", 100}});
    AddStory(R"(<Profit Log="3"/>)");
    ASSERT_TRUE(bridge && way && caravan);
    EXPECT_EQ(CCaravan::Get(), caravan);
    EXPECT_EQ(caravan->GetPos(), vec2(300, 100)) << "waits left of the trading place";
    EXPECT_FALSE(caravan->TryOrder(true)) << "busy until it has arrived";
    EXPECT_FALSE(way->BlocksPath());

    Work(bridge);
    EXPECT_EQ(Gold(), 90);
    EXPECT_TRUE(caravan->IsWalking());
    EXPECT_TRUE(way->BlocksPath()) << "its stretch is closed while it walks";
    // The bridge was reachable a moment ago; the closed point 1 on the way to it is what blocks
    // the route now.
    EXPECT_EQ(RouteTo(bridge), CLevel::kWayBlocked);
    EXPECT_EQ(caravan->GetStateName(), "walking_R");

    StepUntil([&] { return !caravan->IsWalking(); });
    EXPECT_NEAR(caravan->GetPos().x, 500, 0.5f);
    EXPECT_FALSE(way->BlocksPath());
    EXPECT_TRUE(bridge->BlocksPath()) << "broken by the crossing";
    EXPECT_EQ(bridge->GetStateName(), "break_wood");
    EXPECT_EQ(quest.quest, std::vector<std::string>{"0 open"});
    EXPECT_EQ(caravan->GetStateName(), "normal_L");

    // The trade: the Pay goes out, the Profit comes home; then the Build.
    WaitHome();
    // The trade costs 20 of the 90 gold left after the bridge, hence 70 below, and the three logs
    // are counted once the worker is home.
    Work(caravan);
    WaitHome();
    EXPECT_EQ(Gold(), 70);
    EXPECT_EQ(Count("Log"), 3);
    // After the first trade the price switches from the Pay amounts to the Build amounts.
    EXPECT_EQ(Text(caravan->GetCost()), Text(Goods({{"Gold", 7}})));
    EXPECT_FALSE(caravan->IsWalking());
    // Ordered directly and not through Work, because the test has to look at the caravan while it
    // packs up.
    ASSERT_TRUE(caravan->TryOrder(true));
    StepUntil([&] { return caravan->IsWalking(); });
    EXPECT_TRUE(caravan->BlocksPath()) << "packing up once the second worker is in";
    StepUntil([&] { return caravan->GetStateName() == "walking_L"; });
    WaitHome();
    EXPECT_EQ(Gold(), 63);
    EXPECT_EQ(Count("Log"), 3) << "the second order brings nothing";
    StepUntil([&] { return !caravan->IsWalking(); });
    // It came 200 px from 300 to 500, and leaving takes it the same 200 px past its waiting point,
    // to 100.
    EXPECT_NEAR(caravan->GetPos().x, 100, 0.5f) << "as far beyond the waiting point as it came";
    EXPECT_FALSE(caravan->BlocksPath()) << "gone from the way";
    EXPECT_FALSE(caravan->TryOrder(true));

    // Rebuilt: the quest entry is done, the caravan is not sent again.
    Work(bridge);
    WaitHome();
    // 63 left after the second order, less the 5 of Build.
    EXPECT_EQ(Gold(), 58) << "the rebuild costs the Build amounts";
    EXPECT_EQ(quest.quest, (std::vector<std::string>{"0 open", "0 done"}));
    EXPECT_FALSE(caravan->IsWalking());
    EXPECT_FALSE(bridge->BlocksPath());
}

TEST_F(CaravanTest, ACaravanWithNothingToTradeLeavesAfterTheFirstOrder) {
    *level->GetMoney() = Goods({{"Gold", 100}});
    AddStory("");
    Work(bridge);
    StepUntil([&] { return !caravan->IsWalking(); });
    WaitHome();
    Work(caravan);
    EXPECT_EQ(caravan->GetStateName(), "walking_L");
    // 100 - 10 for the bridge - 20 for the trade. The 7 of Build are never asked for, since
    // without a Profit the first order is also the last.
    EXPECT_EQ(Gold(), 70);
}

TEST_F(CaravanTest, AWalkWithoutSpeedIsReportedAndTakenAtADefault) {
    for (const char* speed : {"0", "-5", ""}) {
        // Boxes pile up over the three speeds, so each round looks for exactly one more than
        // before.
        const size_t before = SpeedBoxes();
        AddStory(R"(<Profit Log="3"/>)", speed);
        ASSERT_EQ(SpeedBoxes(), before + 1) << speed;
        EXPECT_GT(caravan->GetWalkSpeed(), 0) << speed;
        // Sent by hand, which leaves the bridge and its worker out of the test.
        caravan->WalkRight();
        EXPECT_EQ(StepUntil([&] { return !caravan->IsWalking(); }) < 2000, true) << speed << ": it arrives";
        // Clears this round's three objects, so that the next AddStory does not set a second story
        // beside them.
        NextLevel();
    }
}

TEST_F(CaravanTest, ALaterLevelNeverReachesTheObjectsOfAnEarlierOne) {
    *level->GetMoney() = Goods({{"Gold", 100}});
    AddStory(R"(<Profit Log="3"/>)");
    NextLevel();
    EXPECT_EQ(CCaravan::Get(), nullptr);
    EXPECT_EQ(CCaravanBridge::Get(), nullptr);
    EXPECT_EQ(CCaravanObstacle::Get(), nullptr);

    // The next level has a bridge but no caravan: building it sends nobody.
    *level->GetMoney() = Goods({{"Gold", 100}});
    auto* next = dynamic_cast<CCaravanBridge*>(Add(
        R"(<Object type="caravanBridge" name="Bridge" connectTo="2" posX="300" posY="300"><Workers Man="1"/><Pay Gold="10"/>)" +
        State("unbuilt", 0, R"( ActiveBy="Start")") + State("building", 1, R"( ActiveBy="PersInto" WorkTime="1" NextState="2")") +
        State("built", 2) + "</Object>"));
    Frame(0.05f);
    EXPECT_EQ(CCaravanBridge::Get(), next);
    Work(next);
    // With no caravan to send, the finished bridge counts as crossed straight away but is not
    // broken, so its path stays open.
    EXPECT_TRUE(next->HasBeenCrossed());
    EXPECT_FALSE(next->BlocksPath());
}

}  // namespace
}  // namespace workers_test
