/*
 * Checks the route search of CGraf and the walking of CPath on small graphs built by hand. Objects
 * are attached to points, and FindPath looks for a way from a free position to the target's point
 * around those that block. It has three outcomes: a free route, a route through a blocker that is
 * returned as a failure together with the blocker, and no route, which leaves the caller's path
 * untouched. Message boxes are recorded, so the tests can show that searching stays silent and
 * that a faulty file is reported.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gameobjects/game_object.h"
#include "gameobjects/path_graph.h"
#include "platform/window/message_box.h"

namespace {

// Stands in for a game object whose blocking can be switched. It blocks by default, and the target
// is mostly left that way, which also shows that a target does not close the way to itself.
class Blocking : public CGameObject {
public:
    Blocking() : CGameObject(nullptr, false) {}
    bool BlocksPath() override { return blocks; }
    bool blocks = true;
};

std::vector<vec2> Points(const CPath& p) { return p.GetPoints(); }

// 0 - 1 - 2 - 3 along y = 0, ten apart, and a detour 1 - 4 - 2 above.
struct GraphTest : ::testing::Test {
    // Points are numbered in the order they are added, so the detour point (15, 10) is 4. The way
    // 1 - 4 - 2 is about 22.36 long against 10 for 1 - 2, so it is taken only when there is a
    // reason.
    void SetUp() override {
        for (vec2 p : {vec2(0, 0), vec2(10, 0), vec2(20, 0), vec2(30, 0), vec2(15, 10)}) g.AddPoint(p);
        for (auto [a, b] : std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}, {1, 4}, {4, 2}}) g.AddConnection(a, b);
        g.ConnectObject(&end, 3);
    }
    // A search from a free position has to join that position to the graph for a while; five
    // points and five connections show that nothing of it stays behind.
    void ExpectGraphUnchanged() {
        EXPECT_EQ(g.GetPointCount(), 5);
        EXPECT_EQ(g.GetConnections().size(), 5u);
    }
    // Declared before the graph, so it is constructed first and destroyed last and records
    // throughout the graph's life.
    plat::MessageBoxRecorder boxes;
    CGraf g;
    Blocking end;
};

TEST_F(GraphTest, TheStartJoinsTheGraphAtAPointOrBesideAConnectionAndTheGraphStaysAsItWas) {
    end.blocks = false;
    // From (0.2, 0.2) the 0.283 to point 0 are added to 30. From (5, 2.9) the walker goes straight
    // to point 1, 5.780 away, and then 20 more; dropping onto the connection first would give
    // 27.9. The reach beside a connection ends between 2.9 and 3.1.
    const struct {
        vec2 from;
        bool found;
        float length;
    } cases[] = {
        {vec2(0, 0), true, 30},             // on a point
        {vec2(0.2f, 0.2f), true, 30.283f},  // squared distance 0.08: still that point
        {vec2(5, 2.9f), true, 25.780f},     // beside 0-1, joined through both ends
        {vec2(5, 3.1f), false, 0},        // too far from every connection
        {vec2(-2, 0), false, 0},          // beyond the end of a connection
    };
    for (const auto& c : cases) {
        CPath out;
        EXPECT_EQ(g.FindPath(c.from, &end, &out, nullptr), c.found) << c.from.x << "," << c.from.y;
        if (c.found) {
            EXPECT_NEAR(out.GetLength(), c.length, 0.01f);
            EXPECT_EQ(out.GetPoints().back(), vec2(30, 0));
        } else {
            EXPECT_TRUE(out.IsEmpty()) << "nothing found, nothing written";
        }
        ExpectGraphUnchanged();
    }
    EXPECT_TRUE(boxes.Boxes().empty()) << "a search never shows a box";
}

TEST_F(GraphTest, BlockingObjectsAreWalkedAroundAndReportedWhenNoOtherWayExists) {
    Blocking rock;
    CPath out;
    CGameObject* blocker = nullptr;

    // Point 1 blocked: 0 - 1 is the only way, so the route passes it.
    g.ConnectObject(&rock, 1);
    EXPECT_FALSE(g.FindPath(vec2(0, 0), &end, &out, &blocker));
    EXPECT_EQ(blocker, &rock);
    EXPECT_EQ(g.GetBlocker(), &rock);
    // The start position and point 0 coincide, so (0, 0) appears twice: a route begins with the
    // start itself, followed by the graph's points.
    EXPECT_EQ(Points(out), (std::vector<vec2>{vec2(0, 0), vec2(0, 0), vec2(10, 0), vec2(20, 0), vec2(30, 0)}))
        << "the route through the blocker is still handed out";

    // With the blocker on the detour the straight way is free.
    g.ConnectObject(&rock, 4);
    // Cleared so that a null afterwards speaks of this search and not of an earlier one.
    blocker = nullptr;
    EXPECT_TRUE(g.FindPath(vec2(0, 0), &end, &out, &blocker));
    EXPECT_EQ(blocker, nullptr);
    EXPECT_FLOAT_EQ(out.GetLength(), 30);

    // Point 2 lies on every way: blocked.
    g.ConnectObject(&rock, 2);
    EXPECT_FALSE(g.FindPath(vec2(0, 0), &end, &out, &blocker));
    EXPECT_EQ(blocker, &rock);

    // A blocking object on the target's own point does not block.
    g.ConnectObject(&rock, 3);
    blocker = nullptr;
    EXPECT_TRUE(g.FindPath(vec2(0, 0), &end, &out, &blocker));
    EXPECT_EQ(blocker, nullptr);

    // A walker standing on a blocking object's point can leave it.
    g.ConnectObject(&rock, 0);
    EXPECT_TRUE(g.FindPath(vec2(0, 0), &end, &out, &blocker));
    EXPECT_EQ(blocker, nullptr);
    ExpectGraphUnchanged();
}

TEST_F(GraphTest, TheDetourIsTakenWhenTheStraightWayIsBlockedAndTiesGoToTheFirstFound) {
    // Block 2 and give the target a second way in: 4 - 3.
    Blocking rock;
    g.ConnectObject(&rock, 2);
    // The new way 0 - 1 - 4 - 3 is about 39.2 long against 30 through the blocked point 2, so a
    // free way wins over a shorter blocked one.
    g.AddConnection(4, 3);
    CPath out;
    CGameObject* blocker = nullptr;
    EXPECT_TRUE(g.FindPath(vec2(0, 0), &end, &out, &blocker));
    EXPECT_EQ(blocker, nullptr);
    // Entry 3 is the third graph point of the route: the start, point 0 and point 1 come before
    // it.
    EXPECT_EQ(out.GetPoints()[3], vec2(15, 10)) << "around the blocker";

    // Two routes of equal length to the end: 0-1-5-3 and 0-1-6-3 (5 before 6).
    CGraf tie;
    for (vec2 p : {vec2(0, 0), vec2(10, 0), vec2(20, 0), vec2(15, 5), vec2(15, -5)}) tie.AddPoint(p);
    // By index the two routes are 0 - 1 - 3 - 2 and 0 - 1 - 4 - 2, each 10 + 2 * 7.07 = 24.14
    // long. Connection 1 - 3 is added before 1 - 4, so changing the order here would change the
    // expected route.
    for (auto [a, b] : std::vector<std::pair<int, int>>{{0, 1}, {1, 3}, {3, 2}, {1, 4}, {4, 2}}) tie.AddConnection(a, b);
    Blocking target;
    target.blocks = false;
    tie.ConnectObject(&target, 2);
    EXPECT_TRUE(tie.FindPath(vec2(0, 0), &target, &out, nullptr));
    EXPECT_EQ(out.GetPoints()[3], vec2(15, 5)) << "the first route reaching the end in queue order";
}

TEST_F(GraphTest, AnUnreachableOrUnattachedTargetIsNeverARoute) {
    Blocking island;
    g.AddPoint(vec2(100, 100));
    g.ConnectObject(&island, 5);
    CPath out;
    // A route of length 1 is put in beforehand, so that a failed search that cleared or filled it
    // would be noticed.
    out.AddPoint(vec2(1, 1));
    out.AddPoint(vec2(2, 1));
    EXPECT_FALSE(g.FindPath(vec2(0, 0), &island, &out, nullptr));
    EXPECT_EQ(g.GetRouteLength(), CGraf::kNotFound);
    EXPECT_EQ(out.GetLength(), 1.0f) << "the caller's route is left alone";

    // Never attached to a point. GetObjectPoint would answer point 0 for it, yet the search must
    // not take that for a target.
    Blocking loose;
    EXPECT_FALSE(g.FindPath(vec2(0, 0), &loose, &out, nullptr));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(GraphTest, AttachingChecksThePointAndAskingAPositionAttachesNothing) {
    Blocking obj;
    // The graph has points 0 to 4, so 5 is the first index past the end.
    for (int bad : {-1, 5, 1000}) {
        g.ConnectObject(&obj, bad);
        EXPECT_FALSE(g.IsConnected(&obj)) << bad;
    }
    EXPECT_EQ(g.GetObjectPoint(&obj), vec2(0, 0)) << "an unattached object stands at point 0";
    EXPECT_FALSE(g.IsConnected(&obj)) << "and is not attached there";
    EXPECT_EQ(g.GetBlockingObject(0), nullptr);
    g.ConnectObject(&obj, 2);
    EXPECT_EQ(g.GetObjectPoint(&obj), vec2(20, 0));
    g.ConnectObject(&obj, 3);
    EXPECT_EQ(g.GetObjectPointIndex(&obj), 3) << "re-attached";
    g.DisconnectObject(&obj);
    EXPECT_FALSE(g.IsConnected(&obj));

    CGraf empty;
    EXPECT_EQ(empty.GetObjectPoint(&obj), vec2(0, 0));
    EXPECT_EQ(empty.GetPoint(3), vec2(0, 0));
}

// The graph already holds one point, so the file's connection 0 - 1 becomes 1 - 2. Three
// connections are dropped: one to 7, one from -1 and one without a first index. With the shift of
// one, -1 would land on the old point 0, so the check has to use the file's own numbers. One box
// reports all three.
TEST(GraphFile, LoadingAppendsPointsAndDropsConnectionsToMissingPoints) {
    plat::MessageBoxRecorder boxes;
    CGraf g;
    g.AddPoint(vec2(-5, -5));
    g.LoadFromText(R"(<GameData><Graf>
        <Points><Point X="1.5" Y="2"/><Point X="3" Y="4"/></Points>
        <Connections><Connect first="0" second="1"/><Connect first="1" second="7"/>
                     <Connect first="-1" second="0"/><Connect second="1"/></Connections>
        </Graf></GameData>)",
                   "data/levels/x/data.xml");
    ASSERT_EQ(g.GetPointCount(), 3);
    EXPECT_EQ(g.GetPoint(1), vec2(1.5f, 2));
    ASSERT_EQ(g.GetConnections().size(), 1u);
    EXPECT_EQ(g.GetConnections()[0], std::make_pair(1, 2)) << "indexes count from the file's first point";
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "Error");
    EXPECT_NE(boxes.Boxes()[0].text.find("data/levels/x/data.xml"), std::string::npos);
    EXPECT_NE(boxes.Boxes()[0].text.find("3 "), std::string::npos);

    // Text that cannot be parsed leaves the points loaded before in place.
    g.LoadFromText("not xml", "y");
    EXPECT_EQ(g.GetPointCount(), 3);
    g.Clear();
    EXPECT_EQ(g.GetPointCount(), 0);
    EXPECT_TRUE(g.GetConnections().empty());
}

TEST(Path, AdvanceWalksTheSegmentsAndStopsAtTheEnd) {
    CPath p;
    EXPECT_TRUE(p.IsAtEnd()) << "a new path has nothing to walk";
    EXPECT_EQ(p.Advance(1), vec2(0, 0));
    p.AddPoint(vec2(0, 0));
    p.AddPoint(vec2(10, 0));
    p.AddPoint(vec2(10, 0));    // a segment of length 0
    p.AddPoint(vec2(10, 20));
    EXPECT_FLOAT_EQ(p.GetLength(), 30);
    p.SetSpeed(4);
    const struct {
        float dt;
        vec2 pos;
        bool atEnd;
    } steps[] = {{1, vec2(4, 0), false}, {1.5f, vec2(10, 0), false}, {1, vec2(10, 4), false}, {100, vec2(10, 20), true}};
    for (const auto& s : steps) {
        EXPECT_EQ(p.Advance(s.dt), s.pos) << p.GetProgress();
        EXPECT_EQ(p.IsAtEnd(), s.atEnd);
    }
    CPath copy = p;
    EXPECT_EQ(copy.GetPosition(), vec2(10, 20));
    // Reversing starts the walk anew from the old end and keeps the speed, so one second leads
    // from (10, 20) to (10, 16).
    copy.Reverse();
    EXPECT_EQ(copy.GetProgress(), 0);
    EXPECT_EQ(copy.Advance(1), vec2(10, 16));
    copy.Clear();
    EXPECT_EQ(copy.GetLength(), 0);
    EXPECT_EQ(copy.GetPosition(), vec2(10, 16)) << "clearing keeps the position";

    // A single point makes no segment: the walker stands on it and is at the end whatever the
    // speed.
    CPath one;
    one.AddPoint(vec2(3, 3));
    one.SetSpeed(5);
    EXPECT_EQ(one.Advance(1), vec2(3, 3));
    EXPECT_TRUE(one.IsAtEnd());
}

}  // namespace
