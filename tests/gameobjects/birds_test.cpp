// The birds of the main menu: each starts on an edge of its area, its shadow
// beside it, and both leave the area on the far side before the next bird
// starts; a seeded generator repeats the flights.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "framework/animation.h"
#include "gameobjects/birds.h"
#include "tests/gameobjects/layer_fixture.h"

namespace {

// Flies the menu birds over small animation files written for the test and follows them by
// position. Flying collects the animations among the children, the bird first and its shadow
// second, and returns nothing during the pause between flights; At and Inside then judge where
// they are. A pair is already up when the CBirds constructor returns, so std::srand has to be
// called before the object is made.
class BirdsTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        for (const char* kind : {"bird1", "bird2"})
            for (const char* dir_name : {"135", "225"}) {
                // Each kind is written with both subfolders, so the tests do not depend on which
                // combination a seed picks.
                const std::string folder = std::string("data/Decoration/bird/") + kind + "/" + dir_name;
                layers_test::WritePicture(dir.Path(folder + "/f_01.tga"), 40, 30, 0xFF604020u);
                dir.Write(folder + "/data.xml",
                          R"(<animation><animation patern="f_%02d.tga" from="1" to="1" speed="8"/></animation>)");
            }
        Open(1024, 768);
    }

    static std::vector<CAnimation*> Flying(CBirds& birds) {
        std::vector<CAnimation*> out;
        // Child order is kept, which is what lets callers treat index 0 as the bird and 1 as the
        // shadow. The pointers are good only until that pair is replaced.
        for (int i = 0; i < birds.GetChildCount(); ++i)
            if (auto* a = dynamic_cast<CAnimation*>(birds.GetChild(i))) out.push_back(a);
        return out;
    }
};

// The qualified call takes the GetPos of ITransformable itself, whatever a derived class declares
// under that name.
vec2 At(CAnimation* a) { return a->ITransformable::GetPos(); }

// The margin widens the area on all sides and a negative one shrinks it. A size of 40 x 30 halved
// less 25 gives (-5, -10), so inside then means x from 5 to 1019 and y from 10 to 758, the limits
// themselves counting as outside.
bool Inside(vec2 p, vec2 area, vec2 margin) {
    return p.x > -margin.x && p.x < area.x + margin.x && p.y > -margin.y && p.y < area.y + margin.y;
}

TEST_F(BirdsTest, EachBirdCrossesTheAreaFromAnEdgeAndTheNextFollows) {
    const vec2 area(1024, 768);
    for (unsigned seed : {1u, 2u, 7u, 42u, 1234u}) {
        std::srand(seed);
        CBirds birds(area, 400);
        std::vector<CAnimation*> pair = Flying(birds);
        ASSERT_EQ(pair.size(), 2u) << seed;
        CAnimation* bird = pair[0];
        CAnimation* shadow = pair[1];
        const vec2 start = At(bird);
        // Exact comparison works because the start is placed on an edge, before any movement has
        // been added to it.
        const bool onEdge = start.x == 0 || start.x == area.x || start.y == 0 || start.y == area.y;
        EXPECT_TRUE(onEdge) << seed << ": " << start.x << "," << start.y;
        EXPECT_EQ(At(shadow).x, start.x + g_birdOffset.x) << seed;
        EXPECT_EQ(At(shadow).y, start.y + g_birdOffset.y) << seed;
        EXPECT_NEAR(shadow->GetOpacity(), 0.15f, 0.01f) << seed;

        // Just before the flight ends both are beyond the area with their size.
        float flown = 0;
        // A flight is recognised by its bird's pointer: the loop ends when the pair is gone or
        // another bird leads it.
        while (Flying(birds).size() == 2 && Flying(birds)[0] == bird) {
            // Copied before the update, since that update may end the flight; these are then the
            // last positions seen.
            const vec2 b = At(bird), s = At(shadow);
            birds.UpdateTree(0.05f);
            flown += 0.05f;
            // Ends the test if the pair never leaves, which would otherwise loop for ever.
            ASSERT_LT(flown, 60.0f) << seed;
            if (Flying(birds).empty() || Flying(birds)[0] != bird) {
                EXPECT_FALSE(Inside(b, area, bird->GetSize() / 2 - vec2(25, 25))) << seed;
                EXPECT_FALSE(Inside(s, area, shadow->GetSize() / 2 - vec2(25, 25))) << seed;
                break;
            }
        }
        // After the pause (at most five seconds) the next bird is up.
        for (float t = 0; t < 5.5f && Flying(birds).size() != 2; t += 0.1f) birds.UpdateTree(0.1f);
        EXPECT_EQ(Flying(birds).size(), 2u) << seed;
    }
}

TEST_F(BirdsTest, SameSeedSameFlight) {
    // Seeding and construction stay together, with no other rand() call between them, and the
    // position is returned by value before the birds are destroyed.
    auto start = [](unsigned seed) {
        std::srand(seed);
        CBirds birds(vec2(1228, 768), 50);
        return At(Flying(birds)[0]);
    };
    for (unsigned seed : {3u, 99u}) {
        const vec2 a = start(seed), b = start(seed);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
    }
}

TEST_F(BirdsTest, NoSpeedNoFlightAndNoFault) {
    std::srand(5);
    CBirds birds(vec2(1024, 768), 0);
    const vec2 start = At(Flying(birds)[0]);
    // Ten seconds, longer than the longest pause, so a pair wrongly taken down would have shown
    // itself.
    for (int i = 0; i < 100; ++i) birds.UpdateTree(0.1f);
    ASSERT_EQ(Flying(birds).size(), 2u);
    EXPECT_EQ(At(Flying(birds)[0]).x, start.x);
    EXPECT_EQ(At(Flying(birds)[0]).y, start.y);
}

}  // namespace
