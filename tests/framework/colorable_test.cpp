/*
 * Checks how a node's own colour combines with the one inherited from its parent, and how layers
 * pass colours down the tree. A small subclass counts change notifications, and colours are
 * compared as text. The tree test then follows a change from the top layer to the leaves.
 */
#include "framework/colorable.h"
#include "framework/layer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Tinted : IColorable {
    int changes = 0;
    void OnColorChanged() override { ++changes; }
};

// A leaf that is colourable, as text labels are.
struct ColorLeaf : IChildable, IColorable {};

std::string Text(sColor4c c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

// Each channel is own * parent / 255 with the fraction dropped: 128 * 128 / 255 = 64.25 gives 64,
// and 1 * 1 / 255 gives 0.
TEST(ColorableTest, EffectiveColourIsTheTruncatedProduct) {
    struct Case {
        sColor4c own, parent;
        const char* expected;
    } cases[] = {
        {{255, 128, 0, 255}, {128, 128, 128, 128}, "128,64,0,128"},
        {{10, 20, 30, 40}, {255, 255, 255, 255}, "10,20,30,40"},
        {{255, 1, 128, 255}, {1, 1, 128, 0}, "1,0,64,0"},
    };
    for (const Case& c : cases) {
        Tinted t;
        t.SetColor(c.own);
        t.SetParentColor(c.parent);
        EXPECT_EQ(Text(t.GetColor()), c.expected);
        EXPECT_EQ(t.changes, 2);
    }
}

TEST(ColorableTest, SettersAndOpacity) {
    Tinted t;
    EXPECT_EQ(Text(t.GetColor()), "255,255,255,255");
    t.SetOpacity(0.5f);
    EXPECT_EQ(t.GetOwnColor().a, 127);
    EXPECT_FLOAT_EQ(t.GetOpacity(), 127 / 255.0f);
    t.SetOpacity(1);
    EXPECT_EQ(t.GetOwnColor().a, 255);
    // Out of range is held at the ends, instead of wrapping the alpha byte.
    t.SetOpacity(1.2f);
    EXPECT_EQ(t.GetOwnColor().a, 255);
    t.SetOpacity(-0.3f);
    EXPECT_EQ(t.GetOwnColor().a, 0);
    t.SetColor(1.0f, 0.5f, 0.0f, 0.25f);
    EXPECT_EQ(Text(t.GetOwnColor()), "255,127,0,63");
    // Integer channels are held at 255; wrapped to a byte, 300 would become 44 and 256 would
    // become 0.
    t.SetColor(300, 255, 256, 1000);
    EXPECT_EQ(Text(t.GetOwnColor()), "255,255,255,255");
    t.SetParentColor(sColor4c(0, 0, 0, 0));
    EXPECT_FLOAT_EQ(t.GetOpacity(), 1.0f);    // the inherited alpha is not applied
    // Four opacity calls, two colour calls and one parent colour; the 1.2 step notifies although
    // alpha stays 255.
    EXPECT_EQ(t.changes, 7);

    // A copy takes the own colour only; its parent colour starts at white again, since the copy
    // has no parent yet.
    Tinted copy(t);
    EXPECT_EQ(Text(copy.GetOwnColor()), "255,255,255,255");
    EXPECT_EQ(Text(copy.GetParentColor()), "255,255,255,255");
}

TEST(ColorableTest, ALayerHandsItsColourDownTheWholeSubtree) {
    CLayer top;
    CLayer* mid = new CLayer();
    ColorLeaf* leaf = new ColorLeaf();
    ColorLeaf* pending = new ColorLeaf();
    top.AddChild(mid, 0);
    mid->AddChild(leaf, 0);
    mid->AddChild(pending, 0);
    pending->Destroy();
    IChildable* plain = new IChildable();    // not colourable: skipped
    mid->AddChild(plain, 0);
    // Adding does not hand the colour down; the next change does.
    top.SetColor(sColor4c(255, 255, 255, 128));
    EXPECT_EQ(leaf->GetColor().a, 128);
    EXPECT_EQ(pending->GetColor().a, 128);    // pending children too
    // The leaf gets mid's effective colour, not its own one: alpha is 128 * 128 / 255 = 64.
    mid->SetColor(sColor4c(128, 255, 255, 128));
    EXPECT_EQ(Text(leaf->GetColor()), "128,255,255,64");
    EXPECT_EQ(Text(leaf->GetOwnColor()), "255,255,255,255");
    CLayer other;
    ColorLeaf* late = new ColorLeaf();
    // Set before the child is added, so no later change carries it down and the child stays white.
    other.SetColor(sColor4c(0, 0, 0, 0));
    other.AddChild(late, 0);
    EXPECT_EQ(Text(late->GetColor()), "255,255,255,255");
}

}  // namespace
