// The frame-rate display on a driven clock, the seven-segment text call by
// call and in pixels, value graphs and the sprite dump.

#include <string>

#include "engine/core/debug_output.h"
#include "engine/core/sys_window.h"
#include "engine/core/timer.h"
#include "engine/graphics/gr_fps.h"
#include "engine/graphics/sprite.h"
#include "tests/engine/draw_fixture.h"
#include "tests/support/log_capture.h"

namespace {

int64_t s_now = 0;  // microseconds
int64_t Now() { return s_now; }

struct Segments {
    std::vector<std::vector<float>> fills;  // x1, y1, x2, y2
    std::vector<std::vector<float>> lines;  // x1, y1, x2, y2
};

// The timer is started after the clock is replaced, so that it begins at the driven zero, and
// TearDown stops it before the old clock returns. g_grFps is shared state and is reset on both
// sides of a test.
struct FpsTest : DrawTest {
    void SetUp() override {
        DrawTest::SetUp();
        m_old = sysSetClockSource(Now);
        s_now = 0;
        sysTimerInit();
        g_grFps = grFpsState();
    }
    void TearDown() override {
        g_sysShowFps = false;
        g_grFps = grFpsState();
        sysTimerDone();
        sysSetClockSource(m_old);
        DrawTest::TearDown();
    }

    // What reached the device: filled quads and lines.
    Segments Drawn() {
        // Sends what is still batched, or the last primitives would be missing. Below, vertices 0
        // and 3 of a strip, and 0 and 5 of an indexed quad's six, are opposite corners and give
        // its rectangle. The record is cleared at the end, so a second call returns what came
        // after the first.
        grFlush();
        Segments s;
        for (const auto& d : rec->Draws()) {
            const auto& v = d.vertices;
            if (d.type == plat::PrimitiveType::LineList)
                for (size_t i = 0; i + 1 < v.size(); i += 2) s.lines.push_back({v[i].x, v[i].y, v[i + 1].x, v[i + 1].y});
            else if (!d.indexed && d.type == plat::PrimitiveType::TriangleStrip && v.size() == 4)
                s.fills.push_back({v[0].x, v[0].y, v[3].x, v[3].y});
            else if (d.indexed)
                for (size_t q = 0; q + 6 <= v.size(); q += 6) s.fills.push_back({v[q].x, v[q].y, v[q + 5].x, v[q + 5].y});
        }
        rec->ClearDraws();
        return s;
    }
    // One present after stepping the clock.
    Segments Present(int stepMs) {
        s_now += int64_t(stepMs) * 1000;
        grPresent(nullptr, nullptr);
        Segments s = Drawn();
        // The scene is opened for the next present, and whatever that records is thrown away so
        // that the next result holds one present.
        grBeginScene();
        rec->ClearDraws();
        return s;
    }

    sysClockSource m_old = nullptr;
};

// Measuring starts at the first present, so the 102nd closes 101 intervals: 101 * 1000 / 1616 =
// 62.5. The next renewal follows after 101 more, 101 in 2020 ms or 50, and the average becomes
// (62.5 + 50) / 2 = 56.25.
TEST_F(FpsTest, RateAppearsOnThe102ndPresentAndIsRenewedEvery101) {
    g_sysShowFps = true;
    for (int i = 1; i <= 101; ++i) {
        const Segments s = Present(16);
        ASSERT_TRUE(s.fills.empty() && s.lines.empty()) << "present " << i;
    }
    const Segments s = Present(16);
    EXPECT_FLOAT_EQ(g_grFps.rate, 62.5f);  // 101 frames in 1616 ms
    ASSERT_EQ(s.fills.size(), 4u) << "62.5";
    EXPECT_EQ(s.fills[0], (std::vector<float>{8, 8, 22, 32}));
    for (int i = 0; i < 100; ++i) Present(20);
    EXPECT_FLOAT_EQ(g_grFps.rate, 62.5f);
    Present(20);
    EXPECT_FLOAT_EQ(g_grFps.rate, 50.0f);
    EXPECT_EQ(g_grFps.samples, 2);
    EXPECT_FLOAT_EQ(g_grFps.average, 56.25f);
    g_sysShowFps = false;
    EXPECT_TRUE(Present(20).fills.empty());
}

// 300 updates pass the count at which a rate is due, but no time has gone by. The rate must stay 0
// instead of coming from a division by zero, and then nothing is drawn.
TEST_F(FpsTest, AClockThatDoesNotMoveGivesNoRate) {
    s_now = 5000;
    for (int i = 0; i < 300; ++i) grUpdateFps();
    EXPECT_EQ(g_grFps.rate, 0.0f);
    grDrawFps();
    EXPECT_TRUE(Drawn().fills.empty());
}

// Bits 0 to 6 are the segments and 0x80 is the dot; a character without a pattern of its own
// lights all eight.
TEST_F(FpsTest, CharactersLightTheirSegments) {
    struct Case {
        char c;
        uint8_t mask;
    };
    for (const Case& c : {Case{'0', 0x77}, Case{'1', 0x24}, Case{'2', 0x5D}, Case{'3', 0x6D}, Case{'4', 0x2E},
                          Case{'5', 0x6B}, Case{'6', 0x7B}, Case{'7', 0x25}, Case{'8', 0x7F}, Case{'9', 0x6F},
                          Case{' ', 0x00}, Case{'.', 0x80}, Case{',', 0x80}, Case{'A', 0xFF}, Case{'-', 0xFF}})
        EXPECT_EQ(grSegmentMask(c.c), c.mask) << c.c;

    // A cell is the 10 by 20 character widened by 2 on each side, hence 8, 8 to 22, 32, and the
    // next lies 12 further on. The dot has a cell too. Each lit bit gives two lines, so this text
    // needs 38.
    grDrawSegmentText("60.0", 10, 10, 10, 20, 2, 0xFFFF00FFu);
    Segments s = Drawn();
    ASSERT_EQ(s.fills.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(s.fills[size_t(i)], (std::vector<float>{8.0f + 12 * i, 8, 22.0f + 12 * i, 32})) << i;
    EXPECT_EQ(s.lines.size(), 2u * (6 + 6 + 1 + 6));

    // "1": the two right segments, two lines each, the second inside.
    grDrawSegmentText("1", 10, 10, 10, 20, 2, 0xFFFF00FFu);
    s = Drawn();
    using L = std::vector<float>;
    EXPECT_EQ(s.lines, (std::vector<L>{{20, 11, 20, 19}, {19, 12, 19, 18}, {20, 21, 20, 29}, {19, 22, 19, 28}}));
    grDrawSegmentText("x", 10, 10, 10, 20, 2, 0xFFFF00FFu);
    EXPECT_EQ(Drawn().lines.size(), 16u) << "a letter lights every segment and the dot";
    grDrawSegmentText(nullptr, 10, 10, 10, 20, 2, 0xFFFF00FFu);
    grDrawSegmentText("", 10, 10, 10, 20, 2, 0xFFFF00FFu);
    EXPECT_TRUE(Drawn().fills.empty());
}

// The fifth value goes back to slot 0 and the largest stays 40. After sharing, a takes over b's
// 200 as its scale: at 3 pixels a unit the second bar, 40, is 120 high.
TEST_F(FpsTest, ValueGraphsWrapAndShareTheirScale) {
    grValueGraph a(4), b(4);
    for (float v : {10.f, 40.f, 20.f, 30.f, 5.f}) a.Push(v);
    EXPECT_EQ(a.pos, 1);
    EXPECT_EQ(a.values[0], 5.f);
    EXPECT_EQ(a.largest, 40.f);
    b.Push(200);
    grShareGraphScale(a, b);
    EXPECT_EQ(a.largest, 200.f);
    a.Draw(300, 0, 0);
    const Segments s = Drawn();
    ASSERT_EQ(s.fills.size(), 4u);
    // Bars over the view's width from the top, 600 / 200 pixels a unit.
    EXPECT_EQ(s.fills[1], (std::vector<float>{200, 0, 400, 120}));
    EXPECT_EQ(s.lines.size(), 2u * 3 + 1 + 2 + 3);
}

TEST_F(FpsTest, SpriteDumpListsFramesPartsAndTextureSizes) {
    CBaseSprite sprite;
    sprite.m_frames.resize(2);
    sprite.m_frames[1].Grow(1);
    CBaseTexture* t = SolidTexture(64, 32, 0xFFFFFFFFu);
    ASSERT_TRUE(t);
    sprite.m_frames[1].parts[0].SetTexture(t);
    std::string out;
    {
        LogCapture log;
        grDumpSpriteData(&sprite);
        out = log.Text();
    }
    EXPECT_EQ(out,
              "info: grDumpSpriteData - BEGIN\ninfo: Frame 0\ninfo: Frame 1\ninfo: Slot 0\ninfo: Texture 64x32\n"
              "info: grDumpSpriteData - END\n");
    // The parts go before the test gives up its own reference, so none is left pointing at the
    // texture.
    sprite.m_frames.clear();
    t->Release();
}

struct FpsPixels : PixelTest {};

TEST_F(FpsPixels, DigitsAreDrawnInMagentaOnADarkCell) {
    OpenGl(64, 48);
    grBeginScene();
    // Characters are 12 apart, so the 1 starts at x 10 and the 8 at x 22.
    grDrawSegmentText("18", 10, 10, 10, 20, 2, 0xFFFF00FFu);
    // A line on a pixel edge may light the pixel on either side of it.
    auto lit = [this](int x, int y) {
        for (int dx = -1; dx <= 1; ++dx)
            if ((At(x + dx, y) & 0xFFFFFF) == 0xFF00FFu) return true;
        return false;
    };
    // "1" lights only its right side; "8" at x 22 also its left.
    EXPECT_TRUE(lit(20, 15));
    EXPECT_FALSE(lit(10, 15));
    EXPECT_TRUE(lit(22, 15));
    EXPECT_TRUE(lit(27, 10));  // the top of the 8
    EXPECT_FALSE(lit(15, 10));  // the 1 has none
    EXPECT_EQ(At(15, 15), 0xFF000000u) << "the cell's background over the black frame";
}

}  // namespace
