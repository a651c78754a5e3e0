/*
 * Tests point lists, the curves built from them and the action that moves a node along such a
 * path. The first tests call CPointList directly and compare with values worked out by hand. The
 * fixture's tests start an ActMoveSpline action on an owner and tick it with UpdateActions, so
 * time passes only in the steps given and the node's position can be foretold at each one.
 */
#include "framework/spline.h"
#include "framework/layer.h"

#include <gtest/gtest.h>

#include <list>
#include <vector>

namespace {

// Compares each axis within 0.001, as the curve sums round in float.
void ExpectNear(vec2 got, vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
}

TEST(SplineTest, CurveKindsAtKnownParameters) {
    CPointList pts;
    for (vec2 p : {vec2(0, 0), vec2(10, 0), vec2(20, 10), vec2(30, 10)}) pts.AddPoint(p);
    struct Case {
        int kind;
        int samples;
        int index;    // into the first window's samples
        vec2 want;
    };
    // Sample i of n lies at t = i / n, so index 1 of 2 is t = 0.5. For kind 3 the weights there
    // are 1, 23, 23 and 1 over 48: x = (0 + 230 + 460 + 30) / 48 = 15 and y = (0 + 0 + 230 + 10) /
    // 48 = 5.
    const Case cases[] = {
        {1, 2, 0, vec2(10, 0)},          // Catmull-Rom passes through P1 at t = 0
        {1, 2, 1, vec2(15, 5)},          // 0.5 x (2 P1 + (P2 - P0) / 2 + ...) at t = 0.5
        {3, 2, 0, vec2(10, 10.0f / 6)},  // (P0 + 4 P1 + P2) / 6
        {3, 2, 1, vec2(15, 5)},
        {4, 4, 0, vec2(0, 0)},           // Bezier starts at P0
        {4, 2, 1, vec2(15, 5)},          // (P0 + 3 P1 + 3 P2 + P3) / 8
    };
    for (const Case& c : cases) {
        CPointList curve = pts.BuildSpline(c.samples, c.kind);
        EXPECT_EQ(curve.GetCount(), (pts.GetCount() - 2) * c.samples) << c.kind;
        ExpectNear(curve.GetPoint(unsigned(c.index)), c.want, "curve point");
    }
    EXPECT_EQ(pts.BuildSpline(10, 2).GetCount(), 0);    // unknown kind
    // The first and third arguments are the end points, the other two the tangents. At 0.5 equal
    // tangents cancel out, 0.125 x 10 - 0.125 x 10, which leaves the midpoint of (0, 0) and (10,
    // 10).
    ExpectNear(HermitePoint(vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(10, 0), 0.5f), vec2(5, 5), "hermite");
}

TEST(SplineTest, ABSplineThroughRepeatedEndsHasThirtyPoints) {
    CPointList pts;
    for (vec2 p : {vec2(0, 0), vec2(0, 0), vec2(50, 20), vec2(100, 0), vec2(100, 0)}) pts.AddPoint(p);
    // Five points make 5 - 2 = 3 windows of 10 samples. Repeating the end point pulls the start
    // close to it: x = (0 + 4 x 0 + 50) / 6, about 8.3.
    CPointList curve = pts.BuildSpline(10, 3);
    EXPECT_EQ(curve.GetCount(), 30);
    // The curve starts near the first point and never overshoots the ends.
    EXPECT_LT(curve.GetPoint(0).x, 10);
    // B-spline weights are not negative and add up to 1, so no sample can leave the range of the
    // points.
    for (int i = 0; i < curve.GetCount(); ++i) {
        EXPECT_GE(curve.GetPoint(unsigned(i)).x, 0);
        EXPECT_LE(curve.GetPoint(unsigned(i)).x, 100);
    }
}

TEST(SplineTest, PointListOperations) {
    CPointList pts;
    EXPECT_EQ(pts.GetCenter().x, 0);
    ExpectNear(pts.GetPoint(3), vec2(0, 0), "empty list");
    // The first corner is given again at the end to close the square.
    for (vec2 p : {vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10), vec2(0, 0)}) pts.AddPoint(p);
    ExpectNear(pts.GetPoint(99), vec2(0, 0), "past the end");
    EXPECT_TRUE(pts.IsPointInside(vec2(5, 5)));
    EXPECT_FALSE(pts.IsPointInside(vec2(15, 5)));
    EXPECT_FALSE(pts.IsPointInside(vec2(5, 15)));
    EXPECT_TRUE(pts.IsPointInside(vec2(5, 0)));    // on a horizontal edge
    // Drops the closing point. Index 4 is then past the end, so the next two calls, like any index
    // out of range, must change nothing.
    pts.RemovePoint(4);
    pts.RemovePoint(-1);
    pts.RemovePoint(4);
    EXPECT_EQ(pts.GetCount(), 4);
    ExpectNear(pts.GetCenter(), vec2(5, 5), "centre");
    EXPECT_EQ(pts.GetSegmentPointCount(), 4);
}

class SplineMoveTest : public ::testing::Test {
protected:
    // Declared before the owner so that it is destroyed after it: the owner's actions point at
    // this node.
    CLayer node;
    IActionable owner;
};

TEST_F(SplineMoveTest, AStraightPathIsFollowedAtConstantSpeed) {
    std::vector<vec2> path = {vec2(0, 0), vec2(10, 0), vec2(30, 0)};
    // The numbers after the path are kind, duration, speed and samples. The length of 30 over 2
    // seconds gives 7.5 for each half second, whatever the lengths of the single segments.
    CAction h = ActMoveSpline(&node, path, 0, 2, 0, 10);
    owner.Run(h);
    const float xs[] = {7.5f, 15, 22.5f, 30};
    for (float x : xs) {
        owner.UpdateActions(0.5f);
        EXPECT_FLOAT_EQ(node.GetPos().x, x);
    }
    EXPECT_FALSE(h.IsRunning());

    // Backwards in the same time.
    CAction fwd = ActMoveSpline(&node, std::list<vec2>(path.begin(), path.end()), 0, 2, 0, 10);
    // Reverse hands back a new action, and fwd itself is never run.
    CAction back(fwd.GetImpl()->Reverse());
    EXPECT_FLOAT_EQ(back.GetImpl()->GetDuration(), 2);
    owner.Run(back);
    // A tick of zero time starts the action and puts the node on its first point, here the far
    // end.
    owner.UpdateActions(0);
    EXPECT_FLOAT_EQ(node.GetPos().x, 30);
    owner.UpdateActions(1.5f);
    EXPECT_FLOAT_EQ(node.GetPos().x, 7.5f);
    owner.UpdateActions(0.5f);
    EXPECT_FLOAT_EQ(node.GetPos().x, 0);
}

TEST_F(SplineMoveTest, DurationsFromSpeed) {
    std::vector<vec2> path = {vec2(0, 0), vec2(150, 0), vec2(150, 100)};
    // With a duration of 0 the speed decides: (150 + 100) / 100 = 2.5 seconds.
    CAction bySpeed = ActMoveSpline(&node, path, 0, 0, 100, 10);
    EXPECT_FLOAT_EQ(bySpeed.GetImpl()->GetDuration(), 2.5f);

    // Neither duration nor speed: the duration reads -1 and the first tick jumps to the end.
    CAction instant = ActMoveSpline(&node, path, 0, 0, 0, 10);
    EXPECT_FLOAT_EQ(instant.GetImpl()->GetDuration(), -1);
    owner.Run(instant);
    owner.UpdateActions(0.01f);
    ExpectNear(node.GetPos(), vec2(150, 100), "jumps to the end");
    EXPECT_FALSE(instant.IsRunning());
}

TEST_F(SplineMoveTest, PathsWithoutLengthAndDeadTargetsEndAtOnce) {
    struct Case {
        std::vector<vec2> points;
        int kind;
        vec2 end;
    };
    const Case cases[] = {
        {{}, 0, vec2(7, 7)},                        // nothing to follow: the node stays
        {{vec2(3, 4)}, 0, vec2(3, 4)},
        {{vec2(5, 5), vec2(5, 5), vec2(5, 5)}, 3, vec2(5, 5)},
        {{vec2(1, 1), vec2(2, 2)}, 9, vec2(7, 7)},   // unknown kind: an empty curve
    };
    for (const Case& c : cases) {
        // The position (7, 7) is on none of the paths, so finding the node there shows that it was
        // not moved.
        node.Move(7, 7);
        CAction h = ActMoveSpline(&node, c.points, c.kind, 1, 0, 10);
        owner.Run(h);
        owner.UpdateActions(0.1f);
        EXPECT_FALSE(h.IsRunning());
        ExpectNear(node.GetPos(), c.end, "end");
    }

    CLayer scene;
    CLayer* flyer = new CLayer();
    scene.AddChild(flyer, 0);
    CAction fly = ActMoveSpline(flyer, std::vector<vec2>{vec2(0, 0), vec2(100, 0)}, 0, 1, 0, 10);
    scene.Run(fly);
    scene.UpdateTree(0.5f);
    EXPECT_FLOAT_EQ(flyer->GetPos().x, 50);
    // The action still points at the destroyed layer; the next tick has to notice this and end
    // instead of moving it.
    flyer->Destroy();
    scene.UpdateTree(0.1f);
    EXPECT_FALSE(fly.IsRunning());
}

TEST_F(SplineMoveTest, ACurvedPathKeepsAnEvenPace) {
    // Catmull-Rom samples bunch where the curve bends; the node still covers
    // equal arc lengths in equal times.
    std::vector<vec2> path = {vec2(0, 0), vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(100, 100)};
    CAction h = ActMoveSpline(&node, path, 1, 4, 0, 20);
    auto* spline = dynamic_cast<CActMoveSpline*>(h.GetImpl());
    ASSERT_NE(spline, nullptr);
    float length = spline->GetLength();
    owner.Run(h);
    vec2 last = node.GetPos();
    owner.UpdateActions(0);
    last = node.GetPos();
    ExpectNear(last, vec2(0, 0), "start");
    float travelled = 0;
    // Three of the four seconds pass, so the node covers 3/4 of the arc. The lower bound of 0.6
    // allows for what the straight chords cut off at the bend.
    for (int i = 0; i < 3; ++i) {
        owner.UpdateActions(1);
        travelled += Distance(last, node.GetPos());
        last = node.GetPos();
    }
    // Chords are never longer than the arc they cut.
    EXPECT_LE(travelled, length * 0.75f + 1e-2f);
    EXPECT_GT(travelled, length * 0.6f);
}

}  // namespace
