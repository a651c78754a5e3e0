/*
 * Checks which worker and which path the level's route search hands out on a small road net, and
 * which code it returns when it hands out none. SetUp writes and loads level20 and keeps its
 * single worker in man; the tests then call FindRoute with different targets, given workers and
 * obstacles. A Rock hung on a graph point closes the way there, and the dots that show a blocked
 * way are read back from the ground layer. Each test that hangs up a Rock takes it off the graph
 * again at its end.
 */
#include "tests/gameobjects/level_fixture.h"

#include "framework/draw_object.h"
#include "gameobjects/game_object.h"
#include "gameobjects/worker.h"

#include <algorithm>

namespace level_test {
namespace {

// An obstacle reduced to what the search asks about: BlocksPath answers true, so the graph point
// it is connected to counts as closed.
class Rock : public CGameObject {
public:
    Rock() : CGameObject(nullptr, false) { SetName("rock"); }
    bool BlocksPath() override { return true; }
};

// Home at 0; a road 0 - 1 - 2 - 3 with the mill at 3 and a woman's hut at
// 4 beside 1; a shed at 5 that no road reaches; a well without workers at 2.
class RouteTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        WriteSettings();
        WriteLevel("level20", R"(<LevelTime gold="100"/><Graf><Points>
              <Point X="100" Y="100"/><Point X="190" Y="100"/><Point X="280" Y="100"/><Point X="370" Y="100"/>
              <Point X="190" Y="200"/><Point X="900" Y="900"/></Points>
            <Connections><Connect first="0" second="1"/><Connect first="1" second="2"/><Connect first="2" second="3"/>
              <Connect first="1" second="4"/></Connections></Graf>
            <GameObjects>
              <Object type="home" name="Home" connectTo="0"><Profit Gold="20"/><State ActiveBy="Start" type="Sprite" path="/../../Decoration/tick.png"/></Object>
              <Object type="factory" name="Mill" connectTo="3"><State ActiveBy="Start" type="Sprite" path="/../../Decoration/tick.png"/><Workers Man="1"/></Object>
              <Object type="factory" name="Hut" connectTo="4"><State ActiveBy="Start" type="Sprite" path="/../../Decoration/tick.png"/><Workers Woman="1"/></Object>
              <Object type="factory" name="Shed" connectTo="5"><State ActiveBy="Start" type="Sprite" path="/../../Decoration/tick.png"/><Workers Man="1"/></Object>
              <Object type="factory" name="Well" connectTo="2"><State ActiveBy="Start" type="Sprite" path="/../../Decoration/tick.png"/></Object>
            </GameObjects>)");
        // With false the whole level is loaded inside this call, so objects and workers can be
        // used at once, with no stepping through LoadNextObject.
        ASSERT_TRUE(Game()->Load("level20", false));
        ASSERT_TRUE(Game()->IsLoaded());
        // Exactly one worker is required because the tests below reason about man as the only
        // candidate: he fits the Mill, and nobody fits the Hut.
        ASSERT_EQ(Game()->GetWorkers().size(), 1u);
        man = Game()->GetWorkers()[0];
    }
    CGameObject* Obj(const char* name) { return Game()->FindObject(name); }
    // The blocked-way dots on the ground layer, in the order they were made.
    std::vector<CDrawObjectTransform*> Dots() {
        std::vector<CDrawObjectTransform*> dots;
        // Counts down from the last index, since a later dot sits at a lower one; the colour check
        // below depends on getting them in order along the way. The cast skips children of other
        // kinds.
        for (int i = root->m_ground[0]->GetChildCount() - 1; i >= 0; --i)
            if (auto* d = dynamic_cast<CDrawObjectTransform*>(root->m_ground[0]->GetChild(i))) dots.push_back(d);
        return dots;
    }
    CWorker* man = nullptr;
};

TEST_F(RouteTest, TheFreeWorkerOfAKindTheTargetNeedsGetsTheRoute) {
    const struct {
        const char* target;
        int result;
        bool gotWorker;
        float length;
    } cases[] = {{"Mill", CLevel::kRouteFound, true, 270},
                 {"Hut", CLevel::kNoWorker, false, 0},     // needs a woman
                 {"Shed", CLevel::kNoWorker, false, 0},    // no road: never a route of length 0
                 {"Well", CLevel::kNoWorker, false, 0}};   // no worker kinds at all
    for (const auto& c : cases) {
        CPath route;
        CWorker* worker = nullptr;
        // The Mill's 270 is three road pieces of 90 each, from x 100 to x 370. In the other cases
        // worker stays null and the path keeps length 0.
        EXPECT_EQ(Game()->FindRoute(&route, Obj(c.target), &worker, nullptr, true), c.result) << c.target;
        EXPECT_EQ(worker != nullptr, c.gotWorker) << c.target;
        EXPECT_FLOAT_EQ(route.GetLength(), c.length) << c.target;
        // The emptiness test keeps back() from being called on a path without points, which would
        // be undefined.
        if (c.gotWorker && !route.IsEmpty()) {
            EXPECT_EQ(worker, man);
            EXPECT_EQ(route.GetPoints().back(), vec2(370, 100));
        }
    }
    // Only the Well leaves a message. Hut and Shed return the same code, but having no fitting
    // worker or no road is a normal answer, not a fault in the level data.
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Error: Workers for Build Well is not set!"});
    CPath route;
    Game()->FindRoute(&route, Obj("Well"), nullptr, nullptr, false);
    EXPECT_EQ(Boxes().size(), 1u) << "reported once, not on every forecast";
    EXPECT_TRUE(Dots().empty()) << "no way is blocked";

    // A worker given in is taken as it is, but only along a real route.
    CWorker* given = man;
    // The Hut needs a woman, yet the man gets the route: a given worker is not matched against the
    // target's kinds.
    EXPECT_EQ(Game()->FindRoute(&route, Obj("Hut"), &given, nullptr, false), CLevel::kRouteFound);
    given = man;
    EXPECT_EQ(Game()->FindRoute(&route, Obj("Shed"), &given, nullptr, false), CLevel::kNoWorker);
}

// The Rock on point 2 lies between home and Mill, 180 units along the 270 long way.
TEST_F(RouteTest, ABlockedWayIsRefusedAndShownInDotsWhiteUpToTheBlockerAndRedAfter) {
    Rock rock;
    CGraf::Get(Game())->ConnectObject(&rock, 2);
    CPath route;
    CWorker* worker = nullptr;
    EXPECT_EQ(Game()->FindRoute(&route, Obj("Mill"), &worker, nullptr, false), CLevel::kWayBlocked);
    EXPECT_TRUE(Dots().empty()) << "shown only when asked";
    EXPECT_EQ(Game()->FindRoute(&route, Obj("Mill"), &worker, nullptr, true), CLevel::kWayBlocked);
    const std::vector<CDrawObjectTransform*> dots = Dots();
    ASSERT_EQ(dots.size(), 15u) << "one dot every 18 units of the 270 long way";
    for (size_t i = 0; i < dots.size(); ++i) {
        // Dot i lies 18 (i + 1) along; the rock 180.
        const bool beforeRock = i < 9;
        // Both colours have full red, so green alone tells them apart. Dot 8 lies at 162 and is
        // white; dot 9 lies at 180, on the rock itself, and is already red.
        const sColor4c c = dots[i]->GetColor();
        EXPECT_EQ(int(c.g), beforeRock ? 255 : 0) << i << " at " << dots[i]->ITransformable::GetPos().x;
        EXPECT_EQ(int(c.r), 255);
    }
    EXPECT_NE(rock.GetSelectState(), kSelectRefused);
    // Twenty frames of 0.05 make one second, enough for the run of dots to reach the rock; the
    // forty after it give them two more seconds to vanish.
    for (int i = 0; i < 20; ++i) Frame(0.05f);
    EXPECT_EQ(rock.GetSelectState(), kSelectRefused) << "the dot crossing it tints the blocker red";
    for (int i = 0; i < 40; ++i) Frame(0.05f);
    EXPECT_TRUE(Dots().empty()) << "the dots fade and go";

    // The home itself is never refused as blocked.
    CGraf::Get(Game())->ConnectObject(&rock, 1);
    // Rules out just the blocked code; whichever other code comes back is accepted here.
    EXPECT_NE(Game()->FindRoute(&route, Game()->GetHomeObject(), &worker, nullptr, false), CLevel::kWayBlocked);
    // The rock is a local object, so it leaves the graph before it is destroyed.
    CGraf::Get(Game())->DisconnectObject(&rock);
}

TEST_F(RouteTest, AWorkerStandingWhereTheWayIsBlockedStillWalksHome) {
    // The man walks towards the mill and is stopped on point 2.
    CPath route;
    CWorker* worker = nullptr;
    ASSERT_EQ(Game()->FindRoute(&route, Obj("Mill"), &worker, nullptr, false), CLevel::kRouteFound);
    man->Go(Obj("Mill"), route, SMoney());
    // The last frame is shortened to the distance left divided by the speed, so the man cannot run
    // past point 2. The limit of 400 frames ends the loop if he never gets there, and the check
    // below then fails.
    for (int i = 0; i < 400 && man->GetRoutePoint().x < 279.8f; ++i) {
        const float left = 280 - man->GetRoutePoint().x;
        Frame(std::min(0.05f, left / man->GetSpeed()));
    }
    ASSERT_NEAR(man->GetRoutePoint().x, 280, 0.3f);
    Rock rock;
    CGraf::Get(Game())->ConnectObject(&rock, 2);
    // worker still holds the man from the first search, but standing on point 2 does not help him
    // here: the way is judged from home.
    EXPECT_EQ(Game()->FindRoute(&route, Obj("Mill"), &worker, nullptr, false), CLevel::kWayBlocked)
        << "from home the mill lies behind the rock";

    CWorker* given = man;
    CPath home;
    EXPECT_EQ(Game()->FindRoute(&home, Game()->GetHomeObject(), &given, nullptr, false), CLevel::kRouteFound);
    ASSERT_FALSE(home.IsEmpty());
    EXPECT_EQ(home.GetPoints().back(), vec2(100, 100));
    // This route starts where the man stands, 280 - 100 = 180. The tolerance covers the 0.2 by
    // which the loop above may stop short.
    EXPECT_NEAR(home.GetLength(), 180, 0.5f);
    CGraf::Get(Game())->DisconnectObject(&rock);
}

}  // namespace
}  // namespace level_test
