/*
 * Checks scene nodes: their ids, flags and event handling first, then the matrices that place them
 * in the world. State is asked of a node but depends on its ancestors, so many tests build a small
 * tree and change the top. Transforms use row vectors, and T, S and R build the expected matrices
 * independently of the class under test. Children are made with new and handed to a layer through
 * AddChild; the tests don't delete them.
 */
#include "framework/childable.h"
#include "framework/layer.h"
#include "framework/transformable.h"

#include "scene_probes.h"

#include <gtest/gtest.h>

#include <cmath>

using probes::Log;
using probes::Node;

namespace {

const float kTwoPi = 6.2831855f;

// --- IChildable --------------------------------------------------------------

TEST(ChildableTest, IdsAreSerialAndNeverComeBack) {
    // Made with new because Destroy deletes it. The order of these three declarations matters,
    // since the ids are expected to follow one another.
    IChildable* a = new IChildable();
    IChildable b;
    IChildable copy(*a);
    EXPECT_EQ(b.GetId(), a->GetId() + 1);
    EXPECT_EQ(copy.GetId(), b.GetId() + 1);
    // The id is saved first, because the node can't be asked for it after Destroy.
    int id = a->GetId();
    EXPECT_TRUE(IChildable::IsAlive(id));
    a->Destroy();    // parentless: deleted at once
    EXPECT_FALSE(IChildable::IsAlive(id));
    IChildable later;
    EXPECT_GT(later.GetId(), copy.GetId());
    EXPECT_FALSE(IChildable::IsAlive(id));
    // 0 is not the id of a living node, so it can stand for no node.
    EXPECT_FALSE(IChildable::IsAlive(0));
}

TEST(ChildableTest, NewAndCopiedNodes) {
    IChildable n;
    EXPECT_EQ(n.GetFlags(), 0x18u);
    EXPECT_EQ(n.GetName(), "");
    EXPECT_EQ(n.GetParent(), nullptr);
    n.SetName("");
    EXPECT_EQ(n.GetName(), "");

    CLayer layer;
    IChildable* child = new IChildable();
    layer.AddChild(child, 0);
    child->SetName("hero");
    child->SetVisible(false);
    child->SetOnTop(true);
    child->Detach();
    // A copy takes over the flags and the name, but it starts without a parent and gets an id of
    // its own.
    IChildable copy(*child);
    EXPECT_EQ(copy.GetFlags(), child->GetFlags());    // the whole word, pending bit included
    EXPECT_EQ(copy.GetName(), "hero");
    EXPECT_EQ(copy.GetParent(), nullptr);
    EXPECT_NE(copy.GetId(), child->GetId());
}

TEST(ChildableTest, PauseTurnsInputOffAndResumeTurnsItOn) {
    IChildable n;
    // Input is turned off before the pause to show that resuming doesn't restore the earlier
    // setting: it switches input on regardless.
    n.SetMouseEnable(false);
    n.SetPause(true);
    EXPECT_TRUE(n.IsPaused());
    EXPECT_FALSE(n.IsMouseEnabled());
    n.SetPause(false);
    EXPECT_FALSE(n.IsPaused());
    EXPECT_TRUE(n.IsMouseEnabled());

    n.SetActive(false);
    // The mask keeps three bits. Inactive leaves 0x04 of them, and active swaps that for 0x18, the
    // value a new node starts with.
    EXPECT_EQ(n.GetFlags() & 0x1C, 0x04u);
    n.SetActive(true);
    EXPECT_EQ(n.GetFlags() & 0x1C, 0x18u);
}

TEST(ChildableTest, StateLooksAtEveryAncestor) {
    CLayer top;
    CLayer* mid = new CLayer();
    IChildable* leaf = new IChildable();
    top.AddChild(mid, 0);
    mid->AddChild(leaf, 0);
    // Pausing the top also stops input for the leaf, while hiding it leaves input on, so code that
    // wants hidden nodes to ignore input must turn that off as well.
    struct Case {
        void (*change)(CLayer& top);
        bool paused, visible, input;
    } cases[] = {
        {[](CLayer&) {}, false, true, true},
        {[](CLayer& t) { t.SetPause(true); }, true, true, false},
        {[](CLayer& t) { t.SetVisible(false); }, false, false, true},
        {[](CLayer& t) { t.SetMouseEnable(false); }, false, true, false},
    };
    for (const Case& c : cases) {
        // The tree is shared by all cases, so the previous change is undone before the next is
        // applied.
        top.SetPause(false);
        top.SetVisible(true);
        top.SetMouseEnable(true);
        c.change(top);
        EXPECT_EQ(leaf->IsPaused(), c.paused);
        EXPECT_EQ(leaf->IsVisible(), c.visible);
        EXPECT_EQ(leaf->IsMouseEnabled(), c.input);
        // The node's own bits are untouched.
        EXPECT_EQ(leaf->GetFlags(), 0x18u);
    }
}

TEST(ChildableTest, BaseHandlersReactOnlyToUnhandledEvents) {
    Log().clear();
    Node n("n");
    // The first round passes events that are already handled and must log nothing, so the six
    // entries below all come from the second.
    for (bool already : {true, false}) {
        SEventHandled handled(already);
        n.HandleMouseDown(1, vec2(2, 3), &handled);
        n.HandleMouseUp(2, vec2(4, 5), &handled);
        n.HandleMouseMove(1, vec2(6, 7), &handled);
        n.HandleKeyDown(8, &handled);
        n.HandleKeyUp(9, &handled);
        n.HandleChar(10, &handled);
        EXPECT_EQ(bool(handled), already);    // the base never sets the flag
    }
    EXPECT_EQ(probes::Joined(),
              "n.down(1@2,3) n.up(2@4,5) n.move(1@6,7) n.keydown(8) n.keyup(9) n.char(10)");

    // Send looks at the node's own input bit only.
    Log().clear();
    SEventHandled handled;
    n.SetMouseEnable(false);
    // Key 1 is dropped because input is off, and key 2 arrives once it is on again.
    n.SendKeyDown(1, &handled);
    n.SetMouseEnable(true);
    n.SendKeyDown(2, &handled);
    EXPECT_EQ(probes::Joined(), "n.keydown(2)");
}

TEST(ChildableTest, EventFlagOnlyGrows) {
    SEventHandled h(false);
    // Combining with false can't clear the flag, so one handler can't undo what another has
    // reported; plain assignment can.
    h |= false;
    EXPECT_FALSE(h);
    h |= true;
    h |= false;
    EXPECT_TRUE(h);
    h = false;
    EXPECT_FALSE(h);
}

// --- ITransformable ----------------------------------------------------------

void ExpectMatrixNear(const mat4& a, const mat4& b) {
    // The tolerance is wider than for single values because coordinates here pass 100 and go
    // through several products.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.row[i][j], b.row[i][j], 1e-4f) << "at " << i << "," << j;
}

// The translation sits in the last row, so points multiply from the left and the leftmost matrix
// in a product acts first.
mat4 T(float x, float y) { return mat4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, 0, 1); }
mat4 S(float a, float b) { return mat4(a, 0, 0, 0, 0, b, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1); }
// As a row vector, (1, 0) becomes (cos, -sin): a positive angle turns +x towards negative y.
mat4 R(float a) {
    float c = std::cos(a), s = std::sin(a);
    return mat4(c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

TEST(TransformableTest, AngleIsKeptWithinATurn) {
    // Negative angles gain a turn and large ones lose whole turns. A full turn itself is kept and
    // not folded to 0, so both ends of the range can occur, and infinity gives 0.
    struct Case {
        float in, out;
    } cases[] = {{-0.5f, kTwoPi - 0.5f}, {7.0f, 7.0f - kTwoPi}, {kTwoPi, kTwoPi}, {0, 0}, {-kTwoPi * 2, 0},
                  {1e30f, std::fmod(1e30f, kTwoPi)}, {-1e30f, std::fmod(-1e30f, kTwoPi) + kTwoPi}, {INFINITY, 0}};
    for (const Case& c : cases) {
        ITransformable t;
        t.Rotate(c.in);
        EXPECT_NEAR(t.GetAngle(), c.out, 1e-5f) << c.in;
        EXPECT_GE(t.GetAngle(), 0);
        EXPECT_LE(t.GetAngle(), kTwoPi);
    }
}

TEST(TransformableTest, WorldMatrixComposesPivotScaleRotationPositionAndParent) {
    ITransformable t;
    t.SetParentMatrix(T(100, 0));
    t.Move(vec2(10, 20));
    t.SetPivot(vec2(5, 0));
    t.Scale(vec2(2, 3));
    t.Rotate(0.7f);
    // The pivot is moved to the origin, scaled and turned there, then moved to pivot plus
    // position, 5 + 10 = 15, and last by the parent.
    ExpectMatrixNear(t.GetMatrix(), T(-5, 0) * S(2, 3) * R(0.7f) * T(15, 20) * T(100, 0));

    // A quarter turn about the pivot: the pivot stays, (1, 0) from it goes up.
    t.Scale(2);
    // Scale and Rotate replace the earlier values. (6, 0) lies 1 from the pivot, is scaled to 2,
    // turns to (0, -2) and ends at (115, 18).
    t.Rotate(1.5707964f);
    vec2 pivot = t.LocalToWorld(vec2(5, 0));
    vec2 right = t.LocalToWorld(vec2(6, 0));
    EXPECT_NEAR(pivot.x, 115, 1e-4f);
    EXPECT_NEAR(pivot.y, 20, 1e-4f);
    EXPECT_NEAR(right.x, 115, 1e-4f);
    EXPECT_NEAR(right.y, 18, 1e-4f);
    vec2 back = t.GlobalToLocal(right);
    EXPECT_NEAR(back.x, 6, 1e-4f);
    EXPECT_NEAR(back.y, 0, 1e-4f);
}

TEST(TransformableTest, FlipsMirrorAtTheNextRebuildOnly) {
    ITransformable t;
    t.Move(vec2(10, 0));
    // The flip changes a flag but not the matrix. Setting the same position again rebuilds it, and
    // the point goes from 10 + 1 to 10 - 1.
    t.FlipX();
    EXPECT_NEAR(t.LocalToWorld(vec2(1, 0)).x, 11, 1e-5f);    // not rebuilt yet
    t.Move(vec2(10, 0));
    EXPECT_NEAR(t.LocalToWorld(vec2(1, 0)).x, 9, 1e-5f);
    t.FlipX();
    EXPECT_FALSE(t.IsFlipX());
    t.FlipY();
    // UpdateMatrix rebuilds without any value being set, which makes the pending flips take
    // effect.
    t.UpdateMatrix();
    EXPECT_NEAR(t.LocalToWorld(vec2(1, 1)).x, 11, 1e-5f);
    EXPECT_NEAR(t.LocalToWorld(vec2(1, 1)).y, -1, 1e-5f);
}

TEST(TransformableTest, ACopyHasTheValuesButIdentityMatrices) {
    ITransformable t;
    t.SetParentMatrix(T(50, 50));
    t.Move(vec2(1, 2));
    t.Scale(3);
    t.FlipY();
    ITransformable copy(t);
    EXPECT_EQ(copy.GetPos(), vec2(1, 2));
    EXPECT_EQ(copy.GetScale(), vec2(3, 3));
    EXPECT_TRUE(copy.IsFlipY());
    // The original maps its origin to (51, 52), so the copy's identity shows that the matrices
    // weren't taken along.
    EXPECT_EQ(copy.GetMatrix(), mat4());
    EXPECT_EQ(copy.GetParentMatrix(), mat4());
}

TEST(TransformableTest, MovingALayerMovesItsWholeSubtree) {
    CLayer top;
    CLayer* mid = new CLayer();
    CLayer* leaf = new CLayer();
    // One node is moved before it is added, one after, and the top last, so each order has to
    // reach the leaf: 10 + 1 + 100 = 111.
    mid->Move(vec2(10, 0));
    top.AddChild(mid, 0);
    mid->AddChild(leaf, 0);
    leaf->Move(vec2(1, 1));
    top.Move(vec2(100, 200));
    vec2 p = leaf->LocalToWorld(vec2(0, 0));
    EXPECT_EQ(p, vec2(111, 201));
    // A child handed over takes its new parent's matrix at once.
    CLayer other;
    other.Move(vec2(-5, 0));
    other.AddChild(leaf, 0);
    EXPECT_EQ(leaf->LocalToWorld(vec2(0, 0)), vec2(-4, 1));
    // The origin of mid is at (110, 200) in the world, and the leaf now sits at (-4, 1), which
    // leaves (114, 199).
    EXPECT_EQ(leaf->NodeToLocal(mid, vec2(0, 0)), vec2(114, 199));
}

TEST(TransformableTest, SnapToPixelRoundsTheWorldOriginUp) {
    CLayer parent;
    parent.Move(vec2(0.25f, -3.5f));
    CLayer* child = new CLayer();
    parent.AddChild(child, 0);
    child->Move(vec2(10, 0.2f));
    // The world origin is at (10.25, -3.3) before the snap, and rounding up gives (11, -3); for
    // negative values up means towards zero.
    child->SnapToPixel();
    vec2 origin = child->LocalToWorld(vec2(0, 0));
    EXPECT_NEAR(origin.x, 11, 1e-4f);
    EXPECT_NEAR(origin.y, -3, 1e-4f);
}

TEST(TransformableTest, SnappingUnderSnappedNodesKeepsWholePixels) {
    // Each level is snapped as a placing layer does it; the float noise of
    // one snap must not push the next level a whole pixel on.
    CLayer top;
    top.Move(vec2(10.5f, 99.75f));
    CLayer* parent = &top;
    // The top itself stays unsnapped. The first child rounds (10.5, 99.75) up to this point, and
    // whole steps are added from there.
    vec2 want(11, 100);
    const vec2 steps[] = {{0, 0}, {4, 15}, {10, 0}, {-10, 1}, {75, 15}, {3, 7}};
    for (const vec2& step : steps) {
        CLayer* child = new CLayer();
        parent->AddChild(child, 0);
        child->Move(step);
        child->SnapToPixel();
        want = want + step;
        const vec2 origin = child->LocalToWorld(vec2(0, 0));
        EXPECT_NEAR(origin.x, want.x, 1e-3f);
        EXPECT_NEAR(origin.y, want.y, 1e-3f);
        // The next child goes under this one, so any error would build up over six levels.
        parent = child;
    }
}

}  // namespace
