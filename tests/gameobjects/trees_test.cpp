// Swaying trees: the fixed-seed phases, the corners' sway as drawn, one
// tree per pictured state, and the depth order of trees.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "framework/sound_manager.h"
#include "gameobjects/trees.h"
#include "tests/engine/sound_fixture.h"
#include "tests/gameobjects/world_fixture.h"

namespace {

// Checks the swaying trees made from level elements, where each pictured state becomes a separate
// COneTree in the object layer. One shared CTrees object collects the trees of all elements
// loaded, so a second load adds to the first. Phases come from a generator with a fixed seed,
// which makes the sway predictable enough to compare with the recorded vertices. LoadTrees hands
// Get the layer first; later calls to Get without arguments return the same object.
const char* kTrees = R"(<Object name="Oaks" type="tree" posX="200" posY="100">
  <State name="a" type="Sprite" path="house.tga" posX="0" posY="0" ActiveBy="Start" ID="0"/>
  <State name="b" type="Sprite" path="roof.tga" posX="150" posY="40" ID="1"/>
  <State name="c" type="Sprite" path="roof.tga" posX="300" posY="10" ID="2"/></Object>)";

class TreesTest : public world_test::WorldTest {
protected:
    void TearDown() override {
        // Without this, Get would hand the next test a trees object from a level that is being
        // torn down.
        CTrees::Forget();
        WorldTest::TearDown();
    }
    CTrees* LoadTrees(const char* xml) {
        CTrees* trees = CTrees::Get(nullptr, root->m_curObjects);
        return LoadInto(trees, xml);
    }
};

TEST_F(TreesTest, TheGeneratorRepeatsItsSequence) {
    TreeRandom r;
    EXPECT_EQ(r.Next(), 16401);
    EXPECT_EQ(r.Next(), 29573);
    EXPECT_EQ(r.Next(), 21679);
    // A new generator starts the same sequence again, and dividing by 32767 turns its first number
    // into about 0.5.
    EXPECT_FLOAT_EQ(TreeRandom().NextFloat(), 16401 / 32767.0f);

    // Each tree takes its phase from the shared generator.
    TreeRandom next = COneTree::Random();
    // The generator was copied before the trees are made, so the copy foretells their numbers
    // without using them up. Phases lie between 0 and 6.
    COneTree first, second;
    EXPECT_FLOAT_EQ(first.GetSwayTime(), next.NextFloat() * 6);
    EXPECT_FLOAT_EQ(second.GetSwayTime(), next.NextFloat() * 6);
}

TEST_F(TreesTest, EveryPicturedStateBecomesATreeAtItsPlace) {
    CTrees* trees = LoadTrees(kTrees);
    ASSERT_EQ(trees->GetTrees().size(), 3u);
    // Element and state positions add up: (200, 100) + (150, 40) = (350, 140).
    const vec2 want[] = {vec2(200, 100), vec2(350, 140), vec2(500, 110)};
    for (int i = 0; i < 3; ++i) {
        COneTree* t = trees->GetTrees()[i];
        EXPECT_EQ(t->GetParent(), root->m_curObjects);
        EXPECT_EQ(t->ITransformable::GetPos(), want[i]) << i;
        // Trees live on a grid 100 times finer and are scaled back, so the picture keeps its size:
        // 10000 * 0.01 = 100.
        EXPECT_EQ(t->GetScale(), vec2(0.01f, 0.01f));
        // The state's own picture must be gone or hidden, or a still copy would show behind the
        // swaying tree.
        EXPECT_FALSE(trees->GetStateImage(i) && dynamic_cast<IChildable*>(trees->GetStateImage(i))->IsVisible());
    }
    EXPECT_EQ(trees->GetTrees()[0]->GetSize(), vec2(10000, 6000));    // house.tga is 100 x 60
    // The element's position went into the trees, so the shared object stays at the origin.
    EXPECT_EQ(trees->GetPos(), vec2());

    // A second element fills the same trees object.
    EXPECT_EQ(CTrees::Get(), trees);
    LoadInto(trees, R"(<Object name="Pine" type="tree" posX="50" posY="50">
      <State name="p" type="Sprite" path="roof.tga" ID="3"/></Object>)");
    ASSERT_EQ(trees->GetTrees().size(), 4u);
    EXPECT_EQ(trees->GetTrees()[3]->ITransformable::GetPos(), vec2(50, 50));
    EXPECT_TRUE(Boxes().empty()) << BoxText();
}

TEST_F(TreesTest, TheTopCornersSwayAsDrawn) {
    CTrees* trees = LoadTrees(kTrees);
    COneTree* tree = trees->GetTrees()[0];
    const double pi = 3.14159265358979323846;
    for (float dt : {0.0f, 0.4f, 1.1f}) {
        tree->Update(dt);
        // The lean is an angle of at most 0.025, which moves the top by about 150 grid units, or
        // 1.5 pixels.
        const double s = std::sin(double(tree->GetSwayTime()) * pi * 0.35) * 0.025;
        // On the tree's 100 times finer grid: its height 6000 times sin(s).
        const float dx = float(std::sin(float(s)) * 6000);
        // Old draws are dropped so that only this frame's quads are searched.
        rec->ClearDraws();
        grBeginScene();
        root->m_curObjects->DrawTree();
        grFlush();
        grPresent(nullptr, nullptr);
        // The tree's quad is the one 6000 high (house.tga), sent in its own
        // space under its matrix.
        bool seen = false;
        for (const auto& d : rec->Draws()) {
            if (d.vertices.size() < 4) continue;
            float topX = 1e9f, bottomX = 1e9f, topY = 1e9f, bottomY = -1e9f;
            for (const auto& v : d.vertices) topY = std::min(topY, v.y), bottomY = std::max(bottomY, v.y);
            // The height picks the house quad; the roof pictures are 20 pixels high, 2000 on the
            // grid.
            if (std::fabs(bottomY - topY - 6000) > 0.5f) continue;
            for (const auto& v : d.vertices) {
                if (std::fabs(v.y - topY) < 0.01f) topX = std::min(topX, v.x);
                if (std::fabs(v.y - bottomY) < 0.01f) bottomX = std::min(bottomX, v.x);
            }
            // The left corners share one x at rest, so their difference is the sway alone.
            EXPECT_NEAR(topX - bottomX, dx, 0.05f) << "at " << tree->GetSwayTime();
            seen = true;
        }
        // Without this the test would pass even if no quad matched.
        EXPECT_TRUE(seen);
        EXPECT_NEAR(tree->GetVertexOffset(0).x, dx, 0.05f);
        // The top corners move together and the bottom stays rooted.
        EXPECT_EQ(tree->GetVertexOffset(0), tree->GetVertexOffset(1));
        EXPECT_EQ(tree->GetVertexOffset(2), vec2());
    }
}

TEST_F(TreesTest, TwoTreesOnOneLineSortByHeight) {
    CTrees* trees = LoadTrees(R"(<Object name="Pair" type="tree" posX="100" posY="300">
      <State name="low" type="Sprite" path="roof.tga" posX="0" posY="0" ActiveBy="Start" ID="0"/>
      <State name="tall" type="Sprite" path="house.tga" posX="200" posY="0" ID="1"/></Object>)");
    COneTree* low = trees->GetTrees()[0];
    COneTree* tall = trees->GetTrees()[1];
    // The key is the bottom edge: 300 + 20 = 320 for the low tree and 300 + 60 = 360 for the tall
    // one.
    EXPECT_FLOAT_EQ(low->GetSortKey(), 320);
    EXPECT_FLOAT_EQ(tall->GetSortKey(), 360);
    // The taller one is drawn later, in front.
    Frame(0.01f);
    // A smaller child index is nearer the front; the frame just run has sorted the layer.
    EXPECT_LT(root->m_curObjects->GetChildIndex(tall), root->m_curObjects->GetChildIndex(low));
}

TEST_F(TreesTest, AClickThatNothingTookTicks) {
    dir.Write("data/Sounds/Sounds.xml", R"(<sounds><sound name="MouseTick" file="tick.wav" volume="70"/></sounds>)");
    dir.Write("data/Sounds/tick.wav", sound_test::AsString(sound_test::Wav(sound_test::Level(100, 8000))));
    CTrees* trees = LoadTrees(kTrees);
    // Each tick adds a sound player as a child, so counting those children counts the ticks.
    auto ticks = [trees] {
        int n = 0;
        for (int i = 0; i < trees->GetChildCount(); ++i) n += dynamic_cast<CSoundPlayer*>(trees->GetChild(i)) != nullptr;
        return n;
    };
    SEventHandled taken(true);
    // The point lies away from the trees, so the tick depends on whether the click was taken and
    // not on hitting a tree.
    trees->HandleMouseDown(1, vec2(10, 10), &taken);
    EXPECT_EQ(ticks(), 0);
    SEventHandled free;
    trees->HandleMouseDown(1, vec2(10, 10), &free);
    EXPECT_EQ(ticks(), 1);
}

}  // namespace
