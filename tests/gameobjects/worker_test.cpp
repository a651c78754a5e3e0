/*
 * Checks how a worker picks its animation, walks a route, idles at the end of it, takes a speed
 * bonus and celebrates a win. The first two tests call the static choice functions directly, while
 * the others build a level through the fixture and step its clock. In the walking tests a route
 * comes from the level, goes to the worker with its load, and frames then run until the state
 * under test is reached. Animation files, settings and bonus data are written before the workers
 * that depend on them are made.
 */
#include "tests/gameobjects/worker_fixture.h"

#include <algorithm>

namespace workers_test {
namespace {

// Distance is measured the short way round, so 350 is 10 from 0 and not 80 from 270. The pairs 314
// and 316 sit on either side of the midpoint 315: 314 is 44 from 270 and 46 from 0, and 316 is the
// reverse. On a tie the earlier list entry wins, as with 135, which gives 90 and not 180.
TEST(WorkerAnimChoice, NearestAngleCountsRoundTheCircle) {
    const std::vector<int> four = {0, 90, 180, 270};
    struct Case {
        float angle;
        int chosen;
    } cases[] = {
        {0, 0}, {350, 0}, {45, 0},     // first of two equal distances
        {45.6f, 90}, {135, 90}, {200, 180}, {269, 270}, {314, 270}, {316, 0},
        {-90, 270},                    // angles below 0 go round as well
    };
    for (const Case& c : cases) EXPECT_EQ(c.chosen, CWorker::NearestAngle(four, c.angle)) << c.angle;
    // A single entry is chosen however far away it is, and an empty list gives 0 instead of
    // failing.
    EXPECT_EQ(90, CWorker::NearestAngle({90}, 270));
    EXPECT_EQ(0, CWorker::NearestAngle({}, 123));
}

// Resources with a count of 0 must not affect the name: logs with no gold still give walk_log,
// while one gold among them turns it into walk_bag. The special loads depend on the kind, so wine
// is an amphora for kind 1 but a bag for kind 0, and a log is a bag for kind 1.
TEST(WorkerAnimChoice, WalkingNameFollowsLoadAndKind) {
    auto goods = [](std::vector<std::pair<const char*, int>> list) {
        // Assigning by name stores an entry even for a count of 0, which is how the table gets a
        // cargo that is listed but empty.
        SMoney m;
        for (auto& g : list) m[g.first] = g.second;
        return m;
    };
    struct Case {
        SMoney cargo;
        int kind;
        const char* name;
    } cases[] = {
        {goods({}), 0, "walk_empty"},
        {goods({{"Gold", 0}}), 1, "walk_empty"},
        {goods({{"Log", 2}}), 0, "walk_log"},
        {goods({{"Log", 2}, {"Board", 1}, {"Gold", 0}}), 0, "walk_log"},
        {goods({{"Log", 2}, {"Gold", 1}}), 0, "walk_bag"},
        {goods({{"Wine", 1}}), 1, "walk_amphora"},
        {goods({{"Milk", 1}, {"Olive_oil", 3}}), 1, "walk_amphora"},
        {goods({{"Wine", 1}}), 0, "walk_bag"},
        {goods({{"Log", 1}}), 1, "walk_bag"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.name, CWorker::WalkAnimName(c.cargo, c.kind)) << c.name << " " << c.kind;
}

class WorkerAnimTest : public WorkerTest {
protected:
    // The idle entries are written to play once, so they reach an end that can release the worker;
    // the walks loop. The idles exist at angle 90 alone, the walks at four angles.
    void SetUp() override {
        WorkerTest::SetUp();
        std::string idles;
        for (const char* name : {"idle1", "idle2", "idle3", "npcClamp"}) {
            WriteAnim(name, true);
            idles += std::string("<anim path=\"") + name + "\" name=\"" + name + "\" angle=\"90\"/>\n";
        }
        WriteManAnims({"walk_empty", "walk_log", "walk_bag"}, {0, 90, 180, 270}, idles);
        home = AddHome();
        target = AddObject("building", "Well", 2, "<Workers Man=\"1\"/>");
    }
    // A man of the level, at home.
    CWorker* MakeWorker() { return level->AddWorker(0, false); }
    // The route from the worker to an object found by the level.
    CPath RouteTo(CWorker* w, CGameObject* obj) {
        CPath route;
        // The search takes the address of a worker pointer, so it gets a copy and the caller's
        // pointer stays as it was.
        CWorker* given = w;
        EXPECT_EQ(0, level->FindRoute(&route, obj, &given, nullptr, false));
        return route;
    }
    // Sums the end listeners over the idle entries, shown or not, so one left behind on a replaced
    // animation is still counted. A name without an entry adds nothing.
    int IdleListeners(CWorker* w) {
        int n = 0;
        for (const char* name : {"idle1", "idle2", "idle3", "npcClamp"})
            if (CAnimation* a = w->FindAnim(name, 90)) n += a->m_onEnd.GetCount();
        return n;
    }
    CGameObject* home = nullptr;
    CGameObject* target = nullptr;
};

// Angles 10 and 350 both resolve to the entry at 0, so the frame reached after 0.15 s must survive
// the second call. Angle 100 resolves to 90, which is a different animation and begins at frame 0.
TEST_F(WorkerAnimTest, SameEntryGoesOnAndAnotherEntryReplacesTheChild) {
    CWorker* w = MakeWorker();
    w->PlayAnim("walk_empty", 10);
    CAnimation* right = w->FindAnim("walk_empty", 0);
    ASSERT_TRUE(right);
    EXPECT_EQ(right, w->GetAnim());
    EXPECT_EQ(w, right->GetParent());
    Frame(0.15f);
    EXPECT_EQ(1, right->GetCurrentFrame());

    w->PlayAnim("walk_empty", 350);    // the same entry: not restarted
    EXPECT_EQ(right, w->GetAnim());
    EXPECT_EQ(1, right->GetCurrentFrame());

    w->PlayAnim("walk_empty", 100);
    CAnimation* down = w->FindAnim("walk_empty", 90);
    EXPECT_EQ(down, w->GetAnim());
    EXPECT_EQ(w, down->GetParent());
    // The replaced animation is detached but still exists, ready to be shown again.
    EXPECT_EQ(nullptr, right->GetParent());
    EXPECT_EQ(0, down->GetCurrentFrame());
    EXPECT_EQ(vec2(-24, -52), down->ITransformable::GetPos());

    // A name with no entry takes the current animation away instead of leaving the old one on
    // show.
    w->PlayAnim("no_such_walk", 0);
    EXPECT_EQ(nullptr, w->GetAnim());
    EXPECT_EQ(nullptr, down->GetParent());
}

TEST_F(WorkerAnimTest, WalkShowsTheDirectionAndLoadAndKeepsTheStepCycle) {
    CWorker* w = MakeWorker();
    SMoney logs;
    logs["Log"] = 2;
    w->Go(target, RouteTo(w, target), logs);
    Frame(0.05f);
    EXPECT_EQ("walk_log", w->GetAnimName());
    EXPECT_EQ(0, w->GetAnimAngle());
    EXPECT_EQ(w->GetRoutePoint(), w->GetPos());

    // Along the first leg (200 px at 100 px/s), then down the second.
    int frameBeforeTurn = -1;
    while (w->GetRoutePoint().x < 300) {
        frameBeforeTurn = w->GetAnim()->GetCurrentFrame();
        Frame(0.05f);
    }
    // The loop stops once the corner at x = 300 is reached; one more frame moves the worker on to
    // the downward leg, where the angle becomes 90.
    Frame(0.05f);
    EXPECT_EQ(90, w->GetAnimAngle());
    EXPECT_EQ(w->FindAnim("walk_log", 90), w->GetAnim());
    EXPECT_NE(-1, frameBeforeTurn);
    EXPECT_EQ(w->GetRoutePoint(), w->GetPos());
    // The sort key follows y, so the drawing order changes as the worker walks down.
    EXPECT_FLOAT_EQ(w->GetRoutePoint().y, w->GetSortKey());
}

TEST_F(WorkerAnimTest, IdleEndIsHeardOnceAndLeavesWithTheAnimation) {
    CWorker* w = MakeWorker();
    w->Go(target, RouteTo(w, target), SMoney());
    StepUntil([&] { return !w->IsWalking(); });
    ASSERT_TRUE(w->IsIdling());
    EXPECT_EQ(target, w->GetTarget());
    CAnimation* idle = w->GetAnim();
    EXPECT_EQ(1, IdleListeners(w));
    w->Finish(false);    // a second release while idling changes nothing
    EXPECT_EQ(1, idle->m_onEnd.GetCount());

    // Cut short by a walk: the idle animation no longer ends anything.
    w->PlayAnim("walk_empty", 0);
    EXPECT_EQ(0, IdleListeners(w));
    EXPECT_FALSE(w->IsIdling());

    // An idle that plays out sends the worker home, and is heard once. The
    // worker stands at the target: a route of length 0 arrives at once.
    w->Go(target, RouteTo(w, target), SMoney());
    EXPECT_EQ(0, w->GetRoute().GetLength());
    Frame(0.05f);
    ASSERT_TRUE(w->IsIdling());
    EXPECT_EQ(1, IdleListeners(w));
    // Two pictures at speed 10 last about 0.2 s, well within the 40 frames (2 s) allowed.
    StepUntil([&] { return !w->IsIdling(); }, 40);
    EXPECT_TRUE(w->IsWalking());
    EXPECT_EQ(home, w->GetTarget());
    EXPECT_EQ(0, IdleListeners(w));
}

// No animation list is written here, so movement must not depend on having a picture. Half a
// second at 100 px/s takes the worker from x = 100 to 150.
TEST_F(WorkerTest, WithoutAnimationsTheWorkerStillWalksAndArrives) {
    AddHome();
    CGameObject* well = AddObject("building", "Well", 3, "<Workers Man=\"1\"/>");
    CWorker* w = level->AddWorker(0, false);
    CPath route;
    CWorker* given = w;
    ASSERT_EQ(0, level->FindRoute(&route, well, &given, nullptr, false));
    w->Go(well, route, SMoney());
    Frame(0.5f);
    EXPECT_EQ(nullptr, w->GetAnim());
    EXPECT_EQ(vec2(150, 100), w->GetPos());
    StepUntil([&] { return w->GetTarget() != well; });
    EXPECT_TRUE(w->IsArrived());
    EXPECT_EQ(vec2(500, 100), w->GetPos());
}

TEST_F(WorkerTest, MissingSpeedIsReportedOnceAndADefaultUsed) {
    dir.Write("data/settings.ini", "[worker]\r\nart=pers\r\n");
    AddHome();
    // Emptied after the home is made, so that just the messages caused by the two workers are
    // counted.
    boxes.Clear();
    auto* a = new CWorker(0, vec2(100, 100), false);
    auto* b = new CWorker(1, vec2(100, 100), false);
    const auto texts = Boxes();
    EXPECT_EQ(1, std::count(texts.begin(), texts.end(), "Error: Wasn't read worker's speed from ini file"));
    EXPECT_GT(a->GetSpeed(), 0);
    EXPECT_EQ(a->GetSpeed(), b->GetSpeed());
    // Neither worker was added to a layer, so the test has to destroy them itself.
    a->Destroy();
    b->Destroy();
}

TEST_F(WorkerTest, OwnsEveryAnimationItMadeAndTheWinChainOwnsNone) {
    WriteAnim("win", true);
    WriteAnim("win2", true);
    WriteManAnims({"walk_empty"}, {0, 90},
                  // A second entry for the same name and angle replaces the first in the list.
                  "<anim path=\"walk_empty_0\" name=\"walk_empty\" angle=\"0\"/>\n"
                  "<anim path=\"win\" name=\"win\"/><anim path=\"win2\" name=\"win\"/>\n");
    AddHome();
    // Never shown, in no layer.
    delete new CWorker(0, vec2(100, 100), false);

    // Placed away from the home at (100, 100), unlike the workers of the victory pose test below.
    auto* w = new CWorker(0, vec2(300, 100), false);
    root->m_curObjects->AddChild(w, 0);
    w->OnLevelWon();
    CAnimation* head = w->GetAnim();
    ASSERT_TRUE(head);
    EXPECT_EQ(head, w->FindAnim("win", 90));
    EXPECT_EQ("win", w->GetAnimName());
    // The first pass ends: the next of the chain plays in the worker.
    StepUntil([&] { return !head->IsPlaying(); }, 20);
    CAnimation* next = head->GetNext();
    ASSERT_TRUE(next);
    EXPECT_NE(head, next);
    EXPECT_EQ(w, next->GetParent());
    EXPECT_TRUE(next->IsPlaying());
    // The two win entries form a ring, so a link that owned its successor would lead back to the
    // head. The worker alone must free them, which the destroy and the frame after it exercise.
    EXPECT_EQ(head, next->GetNext());
    w->Destroy();
    Frame(0.05f);
}

// The bonus level picks the factor: level 1 gives 100 x 1.5 = 150. These factors are exact in
// binary, so plain equality holds, and the speed must return to exactly 100 before the next run so
// that no error or leftover factor builds up.
TEST_F(WorkerTest, RunBonusRestoresTheExactSpeed) {
    AddHome();
    auto* w = new CWorker(0, vec2(100, 100), false);
    root->m_curObjects->AddChild(w, 0);
    // Ten seconds of work each: the speed follows the strength, not the time.
    ClearBonusCatalogue();
    LoadBonusCatalogue("<bonuses><bonus name='run' workTime0='10' factor0='1.25' factor1='1.5' factor2='2'/>"
                       "<bonus name='build' workTime0='10' factor0='2'/></bonuses>");
    const struct {
        int level;
        float factor;
    } runs[] = {{1, 1.5f}, {2, 2.0f}, {0, 1.25f}};
    for (const auto& r : runs) {
        const SLevelBonus run("run", r.level);
        w->OnBonusStart(&run);
        EXPECT_EQ(100 * r.factor, w->GetSpeed());
        w->OnBonusEnd(&run);
        EXPECT_EQ(100, w->GetSpeed());
        Frame(1.5f);
    }
    // Other bonuses leave the speed alone.
    const SLevelBonus build("build", 0);
    // A build bonus of factor 2 would show as 200 if it were wrongly applied to walking.
    w->OnBonusStart(&build);
    EXPECT_EQ(100, w->GetSpeed());
    ClearBonusCatalogue();
}

// The workers stand on the same spot at home, and the first one told of the win stays visible
// while the later ones hide, whatever their kind. Hidden workers still count as won.
TEST_F(WorkerTest, OnlyOneWorkerAtHomeShowsTheVictoryPose) {
    AddHome();
    std::vector<CWorker*> ws;
    for (int kind : {0, 1, 0}) {
        ws.push_back(new CWorker(kind, vec2(100, 100), false));
        root->m_curObjects->AddChild(ws.back(), 0);
    }
    for (CWorker* w : ws) w->OnLevelWon();
    EXPECT_TRUE(ws[0]->IsVisible());
    EXPECT_FALSE(ws[1]->IsVisible());
    EXPECT_FALSE(ws[2]->IsVisible());
    for (CWorker* w : ws) EXPECT_TRUE(w->IsWon());
    // Once the level is won, a release must not send the worker walking.
    ws[0]->Finish(false);
    EXPECT_FALSE(ws[0]->IsWalking());
}

}  // namespace
}  // namespace workers_test
