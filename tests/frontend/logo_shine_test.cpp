// The logo shine: its sweeps over fixed time steps, and what it adds to
// the screen, read back from the OpenGL device.

#include "frontend/logo_shine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/graphics/image.h"
#include "engine/graphics/sprite.h"
#include "tests/engine/renderer_fixture.h"
#include "tests/support/pictures.h"

namespace {

TEST(LogoShineSweeps, CountedSweepsStopByThemselvesAndEndlessOnesOnlyByStop) {
    // No pictures (and no renderer): the sweep's clock alone.
    CLogoShine shine("none.png", "none_mask.png", "none_shine.png");
    EXPECT_EQ(shine.GetPhase(), -1);
    EXPECT_EQ(shine.GetSize(), vec2(0, 0));
    shine.Update(1);
    EXPECT_EQ(shine.GetPhase(), -1) << "stopped until started";

    // 0.75 shine widths a second: 16 steps of 0.5 s make one sweep of 6.
    const float dt = 0.5f;
    shine.Start(999);
    shine.Update(dt);
    EXPECT_EQ(shine.GetPhase(), 0.375f);
    for (int i = 1; i < 16; ++i) shine.Update(dt);
    EXPECT_EQ(shine.GetPhase(), 0) << "the next sweep begins";
    EXPECT_EQ(shine.GetCount(), 998);
    for (int i = 0; i < 998 * 16 - 1; ++i) shine.Update(dt);
    EXPECT_EQ(shine.GetCount(), 1);
    EXPECT_EQ(shine.GetPhase(), 5.625f);
    shine.Update(dt);
    EXPECT_EQ(shine.GetCount(), 0);
    EXPECT_EQ(shine.GetPhase(), -1) << "after 999 sweeps";

    EXPECT_EQ(shine.SetCount(-1), &shine);
    shine.Start(-1);
    for (int i = 0; i < 100 * 16 + 3; ++i) shine.Update(dt);
    EXPECT_EQ(shine.GetCount(), -1);
    EXPECT_EQ(shine.GetPhase(), 1.125f);
    // Two owners updating in one frame move it twice as fast.
    shine.Update(dt);
    shine.Update(dt);
    EXPECT_EQ(shine.GetPhase(), 1.875f);
    shine.Stop();
    EXPECT_EQ(shine.GetPhase(), -1);
    EXPECT_EQ(shine.GetCount(), 0);
    shine.Update(dt);
    EXPECT_EQ(shine.GetPhase(), -1);

    shine.Start(0);
    shine.Update(dt);
    EXPECT_EQ(shine.GetPhase(), 0) << "a start with no sweeps stands still";
}

// A 16 x 8 logo at (20, 10) of a grey screen. Its mask is opaque in the
// columns 0..7, half transparent in column 5 and clear from column 8 on;
// the band is 4 pixels of (200, 100, 50).
struct LogoShinePixels : PixelTest {
    static constexpr uint32_t kGrey = 0xFF202020u;
    static constexpr uint32_t kLit = 0xFFE88452u;  // grey + the band
    static constexpr uint32_t kHalf = 0xFF84523Au;  // grey + half the band

    void SetUp() override {
        PixelTest::SetUp();
        WritePicture(dir.Path("logo.tga"), 16, 8, [](int, int) { return 0xFF808080u; });
        WritePicture(dir.Path("mask.tga"), 16, 8, [](int x, int) {
            return x == 5 ? 0x80FFFFFFu : x < 8 ? 0xFFFFFFFFu : 0x00FFFFFFu;
        });
        // The band's own alpha plays no part.
        WritePicture(dir.Path("shine.tga"), 4, 8, [](int, int) { return 0x40C86432u; });
        OpenGl(64, 32);
    }
    void TearDown() override {
        g_grSpriteTable.DeleteAll();
        PixelTest::TearDown();
    }

    // Draws one frame of the shine over the grey screen and returns the
    // screen row through the logo (y = 13) from x = 16 to 39.
    std::vector<uint32_t> Row(CLogoShine& shine) {
        grBeginScene();
        const sColor4c grey(32, 32, 32, 255);
        grClear(nullptr, &grey);
        int clip[4];
        grGetClip(&clip[0], &clip[1], &clip[2], &clip[3]);
        CRenderTarget* before = grGetRenderTarget();
        shine.Draw();
        EXPECT_EQ(grGetRenderTarget(), before);
        int after[4];
        grGetClip(&after[0], &after[1], &after[2], &after[3]);
        EXPECT_EQ(std::vector<int>(after, after + 4), std::vector<int>(clip, clip + 4));
        std::vector<uint32_t> row;
        for (int x = 16; x < 40; ++x) row.push_back(At(x, 13));
        for (int y : {9, 18}) EXPECT_TRUE(Near(At(22, y), kGrey)) << "above and below the logo";
        grPresent(nullptr, nullptr);
        return row;
    }
};

TEST_F(LogoShinePixels, TheBandCrossesTheLogoOnlyWhereTheMaskIsOpaque) {
    CLogoShine shine("logo.tga", "mask.tga", "shine.tga");
    EXPECT_EQ(shine.GetSize(), vec2(16, 8));
    shine.SetPos(vec2(20, 10));
    // The band lies at 4 x phase - 4; the phase moves by 0.75 a second.
    struct Case {
        float seconds;
        int first, last;  // lit logo columns
    };
    const Case cases[] = {
        {0, 0, -1},  // wholly left of the logo
        {1, 0, 2},   // phase 0.75: band at -1 .. 2
        {4 / 3.0f, 0, 3},  // phase 1: its left edge on the logo's
        {2, 2, 5},   // phase 1.5: column 5 half lit
        {3, 5, 7},   // phase 2.25: band at 5 .. 8, column 8 is clear
        {4, 0, -1},  // phase 3: wholly over the clear columns
        {7, 0, -1},  // past the logo: the pause
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        shine.Start(-1);
        shine.Update(c.seconds);
        const std::vector<uint32_t> row = Row(shine);
        for (int x = 16; x < 40; ++x) {
            const int column = x - 20;
            const bool lit = column >= c.first && column <= c.last;
            const uint32_t want = !lit ? kGrey : column == 5 ? kHalf : kLit;
            EXPECT_TRUE(Near(row[size_t(x - 16)], want)) << "x " << x;
        }
    }
    shine.Stop();
    shine.Update(0.5f);
    for (uint32_t pixel : Row(shine)) EXPECT_TRUE(Near(pixel, kGrey)) << "stopped: nothing drawn";
}

TEST_F(LogoShinePixels, AMissingLogoDrawsNothingAndLeavesTheScreenAlone) {
    CLogoShine shine("missing.tga", "mask.tga", "shine.tga");
    EXPECT_EQ(shine.GetSize(), vec2(0, 0));
    shine.SetPos(vec2(20, 10));
    shine.Start(-1);
    shine.Update(4 / 3.0f);
    for (uint32_t pixel : Row(shine)) EXPECT_TRUE(Near(pixel, kGrey));
}

}  // namespace
