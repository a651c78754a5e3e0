/*
 * Plays tweens on scene nodes and compares the node's properties with expected values after chosen
 * time steps. A factory such as ActMoveTo builds a CAction handle, Run hands it to an IActionable,
 * and each UpdateActions call advances it and writes to the target. The case table covers values,
 * durations and the finishing update for the different kinds of tween. The remaining tests cover
 * when start values are read, cloning, finishing early, vanished targets and reversal. The owner
 * running an action is usually separate from the node it changes, so updating the owner is enough
 * to move the node.
 */
#include "framework/action_modifier.h"
#include "framework/action_composite.h"
#include "framework/layer.h"

#include "platform/window/message_box.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The property a case watches, as numbers.
using Reader = std::function<std::vector<float>(CLayer&)>;

std::vector<float> Pos(CLayer& n) { return {n.GetPos().x, n.GetPos().y}; }
std::vector<float> Opacity(CLayer& n) { return {n.GetOpacity()}; }
std::vector<float> Angle(CLayer& n) { return {n.GetAngle()}; }
std::vector<float> ScaleOf(CLayer& n) { return {n.GetScale().x, n.GetScale().y}; }
// Reads the node's own colour, without the parent's tint, as channels from 0 to 255.
std::vector<float> Color(CLayer& n) {
    sColor4c c = n.GetOwnColor();
    return {float(c.r), float(c.g), float(c.b), float(c.a)};
}

// One row of the table. A duration of -1 means it is not known or there is none, as for a move to
// a point at a given speed before it has started. An endsAfter of 0 means the tween is still
// running after the last listed update.
struct TweenCase {
    const char* name;
    std::function<void(CLayer&)> setup;
    std::function<CAction(CLayer&)> make;
    Reader read;
    float durationBefore;    // GetDuration before the first update
    std::vector<float> dts;
    std::vector<std::vector<float>> values;    // after each update
    int endsAfter;                             // the update that finishes it
    float durationAfter;
};

// One step of an 8-bit channel scaled to 0..1, plus rounding slack, about 0.004. Colours are
// compared in units of 0 to 255, so for them this still demands the exact integer.
const float kByte = 1.0f / 255 + 1e-4f;

// Easing 1 gives t^4 and easing 2 gives 1 - (1 - t)^4: at half time a 100-pixel move has covered
// 6.25 or 93.75, the latter reaching 103.75 from a start at 10. With time 0 the duration is
// distance over speed: scaling both axes by 2 at speed 4 takes sqrt(8) / 4 = 0.7071 s, and colour
// steps of 30 and 40 at speed 100 take 50 / 100 = 0.5 s. Channels truncate, 100.5 to 100, and the
// By form wraps, 200 + 100 - 256 = 44. Steps past the end stop at the end value.
const TweenCase kCases[] = {
    {"opacity to 0 in 0.5 s", [](CLayer& n) { n.SetOpacity(1); },
     [](CLayer& n) { return ActOpacityTo(&n, 0, 0.5f, 0, 0); }, Opacity, 0.5f, {0.25f, 0.25f},
     {{0.5f}, {0}}, 2, 0.5f},
    {"move by 100 easing out", [](CLayer& n) { n.Move(10, 5); },
     [](CLayer& n) { return ActMoveBy(&n, vec2(100, 0), 1, 0, 2); }, Pos, 1, {0.5f, 0.5f},
     {{103.75f, 5}, {110, 5}}, 2, 1},
    {"move easing in", [](CLayer&) {}, [](CLayer& n) { return ActMove(&n, vec2(0, 0), vec2(100, 0), 1, 0, 1); },
     Pos, 1, {0.5f, 0.5f}, {{6.25f, 0}, {100, 0}}, 2, 1},
    {"unknown easing is linear", [](CLayer&) {},
     [](CLayer& n) { return ActMove(&n, vec2(0, 0), vec2(0, 40), 2, 0, 7); }, Pos, 2, {0.5f, 1.5f},
     {{0, 10}, {0, 40}}, 2, 2},
    {"move to 400 away at speed 200", [](CLayer& n) { n.Move(0, 0); },
     [](CLayer& n) { return ActMoveTo(&n, vec2(0, 400), 0, 200, 0); }, Pos, -1, {1, 1}, {{0, 200}, {0, 400}}, 2,
     2},
    {"plain move speed known at once", [](CLayer&) {},
     [](CLayer& n) { return ActMove(&n, vec2(0, 0), vec2(30, 40), 0, 10, 0); }, Pos, 5, {2.5f, 2.5f},
     {{15, 20}, {30, 40}}, 2, 5},
    {"instant opacity", [](CLayer& n) { n.SetOpacity(0); },
     [](CLayer& n) { return ActOpacity(&n, 0, 1, 0, 0, 0); }, Opacity, -1, {0.1f}, {{1}}, 1, -1},
    {"rotate", [](CLayer&) {}, [](CLayer& n) { return ActRotate(&n, 0, 2, 1, 0); }, Angle, 1, {0.25f, 1},
     {{0.5f}, {2}}, 2, 1},
    {"rotate by past a turn", [](CLayer& n) { n.Rotate(6); },
     [](CLayer& n) { return ActRotateBy(&n, 1, 1, 0); }, Angle, 1, {1}, {{7 - 6.2831853f}}, 1, 1},
    {"scale both axes at speed 4", [](CLayer&) {}, [](CLayer& n) { return ActScale(&n, 1, 3, 0, 4); }, ScaleOf,
     0.70710678f, {0.35355339f, 1}, {{2, 2}, {3, 3}}, 2, 0.70710678f},
    {"scale to", [](CLayer& n) { n.Scale(vec2(2, 4)); },
     [](CLayer& n) { return ActScaleTo(&n, vec2(1, 1), 1, 0); }, ScaleOf, 1, {0.5f}, {{1.5f, 2.5f}}, 0, 1},
    {"colour per channel, truncated", [](CLayer& n) { n.SetColor(sColor4c(0, 0, 0, 255)); },
     [](CLayer& n) { return ActColor(&n, sColor4c(0, 0, 0, 255), sColor4c(201, 100, 51, 255), 1, 0); }, Color, 1,
     {0.5f, 0.5f}, {{100, 50, 25, 255}, {201, 100, 51, 255}}, 2, 1},
    {"colour at speed over four channels", [](CLayer&) {},
     [](CLayer& n) { return ActColor(&n, sColor4c(0, 0, 0, 0), sColor4c(30, 40, 0, 0), 0, 100); }, Color, 0.5f,
     {0.25f}, {{15, 20, 0, 0}}, 0, 0.5f},
    {"colour by wraps a channel", [](CLayer& n) { n.SetColor(sColor4c(200, 10, 0, 255)); },
     [](CLayer& n) { return ActColorBy(&n, sColor4c(100, 0, 0, 0), 1, 0); }, Color, 1, {1},
     {{44, 10, 0, 255}}, 1, 1},
};

class TweenTest : public ::testing::Test {
protected:
    // Records message boxes so that tests can check which errors were reported, or that none were.
    plat::MessageBoxRecorder boxes;
    IActionable owner;
};

TEST_F(TweenTest, TweensTakeTheirValuesAtChosenTimes) {
    for (const TweenCase& c : kCases) {
        SCOPED_TRACE(c.name);
        CLayer node;
        c.setup(node);
        CAction h = c.make(node);
        EXPECT_FLOAT_EQ(h.GetImpl()->GetDuration(), c.durationBefore);
        CActionImpl* impl = h.GetImpl();
        owner.Run(h);
        for (size_t i = 0; i < c.dts.size(); ++i) {
            // Checked just before the last update, so a row with two steps sees the duration after
            // the tween has started: 400 pixels at speed 200 has become 2 s. A row with one step
            // sees it before any update.
            if (i + 1 == c.dts.size() && c.durationAfter != 0) {
                EXPECT_FLOAT_EQ(impl->GetDuration(), c.durationAfter);
            }
            owner.UpdateActions(c.dts[i]);
            std::vector<float> got = c.read(node);
            ASSERT_EQ(got.size(), c.values[i].size());
            for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], c.values[i][k], kByte) << "update " << i + 1;
            // The handle must stop running on exactly the expected update, neither earlier nor
            // later.
            EXPECT_EQ(h.IsRunning(), int(i + 1) != c.endsAfter) << "update " << i + 1;
            if (!h.IsRunning()) break;
        }
        // The owner is shared by all rows while the node lives for one. Stopping the action and
        // giving the owner a zero-length update ends the row before its node goes out of scope.
        h.Stop();
        owner.UpdateActions(0);
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(TweenTest, ToAndByFormsReadTheTargetWhenTheyStartNotWhenBuilt) {
    CLayer node;
    node.Move(0, 0);
    CAction to = ActMoveTo(&node, vec2(100, 0), 1, 0, 0);
    node.Move(50, 0);    // after building, before the first update
    owner.Run(to);
    owner.UpdateActions(0.5f);
    // Halfway from 50 to 100; a start read at building time would have given 50.
    EXPECT_FLOAT_EQ(node.GetPos().x, 75);

    // A repeat plays fresh copies: a By tween goes on by its offset each time.
    CLayer runner;
    owner.Run(ActRepeat(3, ActMoveBy(&runner, vec2(10, 0), 0.5f, 0, 0)));
    for (int i = 0; i < 10; ++i) owner.UpdateActions(0.5f);
    // Three rounds of 10 pixels take 1.5 s. The loop plays 5 s, so this also shows that nothing
    // moves after the third round.
    EXPECT_FLOAT_EQ(runner.GetPos().x, 30);
}

TEST_F(TweenTest, ColourTweensStartFromTheTintedColour) {
    CLayer parent;
    CLayer* child = new CLayer();
    parent.AddChild(child, 0);
    parent.SetColor(sColor4c(255, 128, 255, 255));
    ASSERT_EQ(child->GetColor().g, 128);
    owner.Run(ActColorTo(child, sColor4c(255, 0, 255, 255), 1, 0));
    owner.UpdateActions(0.5f);
    // Halfway from 128 to 0 is 64; starting from the own 255 would give 127.
    EXPECT_EQ(child->GetOwnColor().g, 64);    // from the effective 128, not the own 255
}

TEST_F(TweenTest, FinishJumpsToTheEndAndACloneGoesOnFromItsPoint) {
    CLayer node;
    CAction h = ActMove(&node, vec2(0, 0), vec2(100, 0), 4, 0, 0);
    owner.Run(h);
    owner.UpdateActions(1);
    // The copy is taken at 1 s of 4. One more second brings it to 2 / 4 of the way, x = 50,
    // although finishing the original has put the node at 100 in between: the position is computed
    // from the tween's own ends, not from where the node stands.
    CAction copy = h.Clone();
    h.Finish();
    EXPECT_FLOAT_EQ(node.GetPos().x, 100);
    EXPECT_FALSE(h.IsRunning());
    owner.Run(copy);
    owner.UpdateActions(1);
    EXPECT_FLOAT_EQ(node.GetPos().x, 50);
}

TEST_F(TweenTest, ATweenWhoseTargetIsGoneEndsWithoutTouchingIt) {
    CLayer scene;
    CLayer* target = new CLayer();
    scene.AddChild(target, 0);
    CAction h = ActMoveBy(target, vec2(10, 0), 1, 0, 0);
    scene.Run(h);
    scene.UpdateTree(0.5f);
    EXPECT_FLOAT_EQ(target->GetPos().x, 5);
    target->Destroy();
    scene.UpdateTree(0.25f);    // deleted before the layer's actions run
    // The target pointer is dangling by now, so only the handle is asked.
    EXPECT_FALSE(h.IsRunning());

    // A target that is no scene node has no id: the tween ends at once.
    struct Plain : ITransformable {} plain;
    CAction p = ActMoveTo(&plain, vec2(9, 9), 1, 0, 0);
    owner.Run(p);
    owner.UpdateActions(0.5f);
    EXPECT_FALSE(p.IsRunning());
    EXPECT_FLOAT_EQ(plain.GetPos().x, 0);
}

TEST_F(TweenTest, ReversesAreLinearAndResolveToAndByForms) {
    CLayer node;
    // Plain: to -> from in the same time, easing dropped.
    CAction plain = ActMove(&node, vec2(0, 0), vec2(100, 0), 1, 0, 2);
    // Reverse returns a bare implementation, which needs a CAction around it before it can be run.
    CAction back(plain.GetImpl()->Reverse());
    owner.Run(back);
    owner.UpdateActions(0.5f);
    // This value tells linear from eased: with easing 2 kept, the way back from 100 would already
    // be at 6.25.
    EXPECT_FLOAT_EQ(node.GetPos().x, 50);
    EXPECT_TRUE(boxes.Boxes().empty());
    // Stopped halfway, so that it does not go on writing the position during the steps below.
    back.Stop();

    // To and By: the box, then the values the tween would use if it started
    // now (the node is at 20).
    node.Move(20, 0);
    CAction to = ActMoveTo(&node, vec2(100, 0), 1, 0, 0);
    CAction toBack(to.GetImpl()->Reverse());
    CAction by = ActMoveBy(&node, vec2(10, 0), 1, 0, 0);
    CAction byBack(by.GetImpl()->Reverse());
    // One box for each of the two Reverse calls; the plain form above raised none.
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              "Can't reverse modificarot. You should use action modificator without 'To' or 'By' suffecs.");
    EXPECT_EQ(boxes.Boxes()[0].caption, "Error");
    owner.Run(toBack);
    owner.UpdateActions(0.25f);
    // A quarter of the way from 100 to 20: 100 - 80 * 0.25 = 80.
    EXPECT_FLOAT_EQ(node.GetPos().x, 80);    // from 100 back towards 20
    owner.UpdateActions(1);
    EXPECT_FLOAT_EQ(node.GetPos().x, 20);
    owner.Run(byBack);
    owner.UpdateActions(0.5f);
    // The By tween would run from 20 to 30, so its reverse starts at 30 even though the node
    // stands at 20, and is at 25 after half its time.
    EXPECT_FLOAT_EQ(node.GetPos().x, 25);    // from 30 back to 20
}

TEST_F(TweenTest, OpacityByStaysWithinRange) {
    CLayer node;
    node.SetOpacity(0.8f);
    owner.Run(ActOpacityBy(&node, 0.5f, 1, 0, 0));
    owner.UpdateActions(1);
    // 0.8 + 0.5 would be 1.3; the result is held at 1.
    EXPECT_FLOAT_EQ(node.GetOpacity(), 1);
}

}  // namespace

TEST_F(TweenTest, PicturePositionsMoveInsideTheirNode) {
    CDrawObjectChild picture;  // a scene node: tweens of plain objects end at once
    picture.SetPos(vec2(10, 20));
    owner.Run(ActSpritePos(&picture, vec2(0, 0), vec2(100, 0), 1, 0));
    owner.UpdateActions(0.25f);
    // The plain form runs between its given ends, so the position set before, (10, 20), has no
    // influence.
    EXPECT_EQ(picture.GetPos(), vec2(25, 0));
    // Plays the tween out, so that it cannot overwrite the position set next.
    owner.UpdateActions(1);

    picture.SetPos(vec2(10, 20));
    owner.Run(ActSpritePosBy(&picture, vec2(5, 5), 0.5f, 0));
    owner.UpdateActions(0.5f);
    EXPECT_EQ(picture.GetPos(), vec2(15, 25));

    owner.Run(ActSpritePosTo(&picture, vec2(0, 0), 1, 0));
    owner.UpdateActions(0.5f);
    // The To form starts where the By tween ended, at (15, 25), and is halfway to the origin.
    EXPECT_EQ(picture.GetPos(), vec2(7.5f, 12.5f));
}
