// The radial progress: the sector's outline for progress and zero angle,
// the wrapping of the zero angle, the triangles it hands to the renderer,
// the pixels they cover, and the two progress tweens.

#include "gui/radial_progress.h"

#include "engine/graphics/image.h"
#include "engine/graphics/sprite.h"
#include "framework/layer.h"
#include "tests/engine/renderer_fixture.h"
#include "tests/support/pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

const float kPi = 3.14159265f;
// Alpha is in the top byte, the same layout the vertex colours are compared in further down, so
// both colours are fully opaque.
const uint32_t kRed = 0xFFFF0000u, kBlack = 0xFF000000u;

// Joins the points with single spaces, each rounded to hundredths so that a case can spell them
// out: 55.2494 becomes 55.25. Adding 0.0 turns a rounded -0 into plain 0, as the text would
// otherwise read "-0" and fail the comparison. An empty list gives an empty string.
std::string Text(const std::vector<vec2>& points) {
    std::string s;
    char buf[64];
    for (vec2 p : points) {
        // Float noise of the ray (cos of a quarter turn is not exactly 0)
        // stays below a thousandth of a pixel.
        std::snprintf(buf, sizeof buf, "%s(%g,%g)", s.empty() ? "" : " ", std::round(p.x * 100) / 100 + 0.0,
                      std::round(p.y * 100) / 100 + 0.0);
        s += buf;
    }
    return s;
}

struct RadialTest : RendererTest {
    void SetUp() override {
        RendererTest::SetUp();
        Open(800, 600);
        WritePicture("square.tga", 64, 64, kRed);
        // The odd size puts the centre on half pixels, (20.5, 10.5), so halving the size in whole
        // numbers would show up in the outline.
        WritePicture("odd.tga", 41, 21, kRed);
    }
    void TearDown() override {
        // The sprite table is global and outlives the fixture, so each test empties it, before the
        // base teardown and thus in the reverse order of SetUp.
        g_grSpriteTable.DeleteAll();
        RendererTest::TearDown();
    }
};

// Y grows downwards, so a growing angle turns clockwise on screen, with 0 pointing right. The
// outline holds the point where the zero ray meets the picture's edge, the corners passed on the
// way, and the point where the end ray meets it. The centre is not among them.
TEST_F(RadialTest, TheOutlineRunsClockwiseFromTheZeroAngle) {
    struct Case {
        const char* file;
        float zero;
        float progress;
        const char* points;
    };
    // Progress counts in full turns from the zero angle. From -kPi / 2, a progress of 0.75 ends
    // 270 degrees on, pointing left: the outline starts at (32,0), passes three corners and stops
    // at (0,32). Zero progress leaves the starting point alone.
    const Case cases[] = {
        {"square.tga", 0, 0, "(64,32)"},
        {"square.tga", 0, 0.25f, "(64,32) (64,64) (32,64)"},    // right midpoint to bottom midpoint
        {"square.tga", 0, 0.5f, "(64,32) (64,64) (0,64) (0,32)"},
        {"square.tga", 0, 1, "(64,32) (64,64) (0,64) (0,0) (64,0) (64,32)"},
        {"square.tga", 0, 0.1f, "(64,32) (64,55.25)"},    // 32 + 32 tan 36 degrees
        {"square.tga", -kPi / 2, 0, "(32,0)"},
        {"square.tga", -kPi / 2, 0.25f, "(32,0) (64,0) (64,32)"},    // from straight up
        {"square.tga", -kPi / 2, 0.75f, "(32,0) (64,0) (64,64) (0,64) (0,32)"},    // past the full turn
        {"square.tga", kPi, 0.5f, "(0,32) (0,0) (64,0) (64,32)"},
        {"odd.tga", 0, 0.25f, "(41,10.5) (41,21) (20.5,21)"},
        {"odd.tga", -kPi / 2, 0.5f, "(20.5,0) (41,0) (41,21) (20.5,21)"},
        {"square.tga", 0, -0.5f, "(64,32)"},    // clamped
        {"square.tga", 0, std::numeric_limits<float>::quiet_NaN(), "(64,32)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " zero " + std::to_string(c.zero) + " progress " +
                     std::to_string(c.progress));
        CRadialProgress picture(c.file);
        EXPECT_TRUE(picture.GetPoints().empty());    // nothing until the first SetProgress
        // The zero angle has to come first, because the outline is built in SetProgress.
        picture.SetZeroAngle(c.zero);
        picture.SetProgress(c.progress);
        EXPECT_EQ(Text(picture.GetPoints()), c.points);
    }
    CRadialProgress picture("square.tga");
    picture.SetProgress(1.5f);
    // The clamped value is what gets stored, so a reader of the progress sees 0 to 1 as well, not
    // just the outline.
    EXPECT_EQ(picture.GetProgress(), 1.0f);
    picture.SetProgress(-2);
    EXPECT_EQ(picture.GetProgress(), 0.0f);
}

TEST_F(RadialTest, TheZeroAngleIsKeptWithinATurn) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float given, stored;
    };
    // The stored angle is the given one less whole turns: 5 kPi less two turns is kPi. For -1e-9f,
    // adding a turn rounds to 2 kPi itself in float, which is outside the range, so 0 is wanted.
    // Infinities and NaN have no remainder and give 0.
    const Case cases[] = {
        {0, 0},           {-kPi / 2, 3 * kPi / 2}, {2 * kPi, 0},      {5 * kPi, kPi},
        {-4 * kPi, 0},    {-1e-9f, 0},             {inf, 0},          {-inf, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        CRadialProgress picture("square.tga");
        picture.SetZeroAngle(c.given);
        const float a = picture.GetZerroAngle();
        EXPECT_GE(a, 0.0f) << c.given;
        EXPECT_LT(a, 2 * kPi) << c.given;
        EXPECT_NEAR(a, c.stored, 1e-5f) << c.given;
    }
    // A huge angle ends quickly, somewhere within the turn.
    CRadialProgress picture("square.tga");
    // Near 1e30 neighbouring floats lie far more than a turn apart, so taking off one turn at a
    // time would change nothing and loop forever. The exact result means little, hence only the
    // range is checked.
    picture.SetZeroAngle(1e30f);
    EXPECT_GE(picture.GetZerroAngle(), 0.0f);
    EXPECT_LT(picture.GetZerroAngle(), 2 * kPi);
}

TEST_F(RadialTest, ANewZeroAngleShowsAfterTheNextProgressOnly) {
    CRadialProgress picture("square.tga");
    picture.SetProgress(0.25f);
    const std::string before = Text(picture.GetPoints());
    picture.SetZeroAngle(kPi);
    EXPECT_EQ(Text(picture.GetPoints()), before);
    picture.SetProgress(0.25f);
    // A quarter turn clockwise from the left runs up through the top left corner to the middle of
    // the top edge.
    EXPECT_EQ(Text(picture.GetPoints()), "(0,32) (0,0) (32,0)");
}

TEST_F(RadialTest, WithoutAPictureThereIsNothingToCut) {
    CRadialProgress picture("missing.tga");
    picture.SetProgress(0.5f);
    // The progress is kept even though there is no picture size to build an outline from.
    EXPECT_EQ(picture.GetProgress(), 0.5f);
    EXPECT_TRUE(picture.GetPoints().empty());
    grBeginScene();
    picture.Render();
    // Flushing before looking at the recorded draws makes sure that anything still batched would
    // be counted.
    grFlush();
    EXPECT_TRUE(rec->Draws().empty());
    grPresent(nullptr, nullptr);
}

// --- what reaches the renderer ------------------------------------------------

struct Vertex {
    float x, y, u, v;
    uint32_t colour;
};

TEST_F(RadialTest, TrianglesFanOutFromTheCentre) {
    struct Case {
        const char* name;
        float zero, progress;
        uint8_t alpha;
        std::vector<vec2> corners;    // three per triangle, in picture pixels
    };
    const vec2 c(32, 32);
    const float x36 = 32 + 32 * std::tan(0.2f * kPi);    // where 36 degrees from straight up meet the top
    // Each triangle is two neighbouring outline points followed by the centre, so n points give n
    // - 1 triangles: a quarter has three points and six vertices, zero progress has one point and
    // no triangle. With alpha 0 nothing is drawn, although the outline of a half is there.
    const Case cases[] = {
        {"nothing", 0, 0, 255, {}},
        {"a quarter", 0, 0.25f, 255, {{64, 32}, {64, 64}, c, {64, 64}, {32, 64}, c}},
        {"from the top", -kPi / 2, 0.1f, 128, {{32, 0}, {x36, 0}, c}},
        {"transparent", 0, 0.5f, 0, {}},
    };
    const vec2 at(100, 50);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CRadialProgress picture("square.tga");
        // The position is (100.75, 50.25) but the vertices are expected from (100, 50): the
        // fraction is dropped, as rounding to nearest would give 101.
        picture.SetPos(at + vec2(0.75f, 0.25f));    // drawn on whole pixels, as the whole picture is
        picture.SetColor(sColor4c(255, 255, 255, k.alpha));
        picture.SetZeroAngle(k.zero);
        picture.SetProgress(k.progress);
        rec->ClearDraws();
        grBeginScene();
        picture.Render();
        grFlush();
        std::vector<Vertex> got;
        // Vertices of all draws are put in one list, so the test does not depend on how the
        // triangles are split into batches.
        for (const auto& d : rec->Draws()) {
            EXPECT_EQ(d.type, plat::PrimitiveType::TriangleList);
            for (const auto& v : d.vertices) got.push_back({v.x, v.y, v.u, v.v, v.diffuse});
        }
        grPresent(nullptr, nullptr);
        // The sizes must match before the loop indexes the corners. The scene is presented above
        // this check, since a failed ASSERT leaves the test at once.
        ASSERT_EQ(got.size(), k.corners.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(got[i].x, at.x + k.corners[i].x, 1e-3f);
            EXPECT_NEAR(got[i].y, at.y + k.corners[i].y, 1e-3f);
            // The same point of the 64 x 64 texture.
            EXPECT_NEAR(got[i].u, k.corners[i].x / 64, 1e-4f);
            EXPECT_NEAR(got[i].v, k.corners[i].y / 64, 1e-4f);
            EXPECT_EQ(got[i].colour, uint32_t(k.alpha) << 24 | 0xFFFFFFu);
        }
    }
}

TEST_F(RadialTest, AFullCircleIsTheWholePictureWhateverTheZeroAngle) {
    for (float zero : {0.0f, 1.0f, 4.0f}) {
        CRadialProgress picture("square.tga");
        picture.SetZeroAngle(zero);
        picture.SetProgress(1);
        rec->ClearDraws();
        grBeginScene();
        picture.Render();
        grFlush();
        // Only the bounding box is compared, which leaves the way the full picture is split into
        // triangles open.
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        size_t count = 0;
        for (const auto& d : rec->Draws())
            for (const auto& v : d.vertices) {
                minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
                minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
                ++count;
            }
        grPresent(nullptr, nullptr);
        // Guards the box: without a vertex it would still hold its starting extremes.
        EXPECT_GT(count, 0u) << zero;
        EXPECT_EQ(minX, 0.0f);
        EXPECT_EQ(minY, 0.0f);
        EXPECT_EQ(maxX, 64.0f);
        EXPECT_EQ(maxY, 64.0f);
    }
}

// --- pixels ------------------------------------------------------------------

struct RadialPixels : PixelTest {
    void SetUp() override {
        PixelTest::SetUp();
        // The target is as large as the picture, which is drawn at the origin, so picture pixels
        // and screen pixels coincide.
        OpenGl(64, 64);
        WritePicture("square.tga", 64, 64, kRed);
    }
    void TearDown() override {
        g_grSpriteTable.DeleteAll();
        PixelTest::TearDown();
    }
};

TEST_F(RadialPixels, TheSectorCoversItsShareOfThePicture) {
    struct Case {
        float zero, progress;
        // Pixels around the centre (32, 32): right-down, left-down,
        // left-up, right-up, each 12 pixels off on both axes.
        bool lit[4];
    };
    const Case cases[] = {
        {0, 0, {false, false, false, false}},
        {0, 0.25f, {true, false, false, false}},
        {0, 0.5f, {true, true, false, false}},
        {0, 0.75f, {true, true, true, false}},
        {0, 1, {true, true, true, true}},
        {-kPi / 2, 0.25f, {false, false, false, true}},
        {-kPi / 2, 0.5f, {true, false, false, true}},
    };
    // Same order as the lit flags, clockwise from angle 0, so each further quarter from there
    // lights the next probe. From -kPi / 2 the first quarter lights the last one.
    const int probe[4][2] = {{44, 44}, {20, 44}, {20, 20}, {44, 20}};
    const sColor4c black(0, 0, 0, 255);
    for (const Case& c : cases) {
        SCOPED_TRACE("zero " + std::to_string(c.zero) + " progress " + std::to_string(c.progress));
        CRadialProgress picture("square.tga");
        picture.SetZeroAngle(c.zero);
        picture.SetProgress(c.progress);
        grBeginScene();
        grClear(nullptr, &black);
        picture.Render();
        // The pixels are read before the frame is presented; unlit ones show the black of the
        // clear.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(At(probe[i][0], probe[i][1]), c.lit[i] ? kRed : kBlack) << i;
        grPresent(nullptr, nullptr);
    }
}

// --- tweens ------------------------------------------------------------------

TEST_F(RadialTest, ProgressTweens) {
    CLayer owner;
    CRadialProgress* picture = new CRadialProgress("square.tga");
    owner.AddChild(picture, 0);
    // The layer runs the tween, while the progress it changes is that of the picture: from 0 to 1
    // in one second.
    owner.Run(ActProgress(picture, 0, 1, 1));
    owner.UpdateTree(0.5f);
    EXPECT_NEAR(picture->GetProgress(), 0.5f, 1e-5f);
    EXPECT_EQ(Text(picture->GetPoints()), "(64,32) (64,64) (0,64) (0,32)");
    // The total of 1.25 s overshoots the tween, which must land on exactly 1 and leave the action
    // list.
    owner.UpdateTree(0.75f);
    EXPECT_EQ(picture->GetProgress(), 1.0f);
    EXPECT_EQ(owner.GetActionCount(), 0);
}

TEST_F(RadialTest, KeepingTheEndTheStartEdgeFollowsAFallingProgress) {
    CLayer owner;
    CRadialProgress* picture = new CRadialProgress("square.tga");
    owner.AddChild(picture, 0);
    picture->SetZeroAngle(kPi / 2);
    picture->SetProgress(1);
    // The end edge is the zero angle plus the progress in turns, so as progress falls the zero
    // angle must grow by the same share. After the first step progress is 0.8125 and the zero
    // angle has moved on by 0.1875 of a turn. The fifth step comes after the tween is over.
    owner.Run(ActProgressKeepEnd(picture, 1, 0.25f, 1));
    // The end edge stays straight down, where the full circle began.
    for (int step = 1; step <= 5; ++step) {
        SCOPED_TRACE(step);
        owner.UpdateTree(0.25f);
        const std::vector<vec2>& points = picture->GetPoints();
        // Calling back() on an empty vector is undefined, so this check has to stop the test.
        ASSERT_FALSE(points.empty());
        EXPECT_NEAR(points.back().x, 32, 1e-3f);
        EXPECT_NEAR(points.back().y, 64, 1e-3f);
    }
    EXPECT_NEAR(picture->GetProgress(), 0.25f, 1e-5f);
    // Three quarters of a turn on from a quarter turn: straight right.
    const float a = picture->GetZerroAngle();
    // Rounding may leave the angle just above 0 or just below a full turn; the smaller of the two
    // distances accepts both.
    EXPECT_LT(std::min(a, 2 * kPi - a), 1e-4f);
    EXPECT_EQ(Text(picture->GetPoints()), "(64,32) (64,64) (32,64)");
    EXPECT_EQ(owner.GetActionCount(), 0);
}

}  // namespace
