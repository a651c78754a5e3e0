// The HUD as the player sees it, drawn by the OpenGL device and read back,
// on a narrow and a wide screen.

#include "tests/levelui/hud_fixture.h"

#include <cstdlib>

#include "engine/graphics/renderer.h"
#include "tests/support/image_files.h"

namespace hud_test {
namespace {

class HudPixelTest : public HudTest, public testing::WithParamInterface<int> {
protected:
    // The drawing surface is the window's: it must hold the widest screen.
    static void SetUpTestSuite() { PixelTest::OpenSurface(1366, 768); }
    void SetUp() override {
        recording = false;
        HudTest::SetUp();
    }
    int ScreenWidth() override { return GetParam(); }

    std::vector<uint32_t> Frame() {
        return PixelTest::DrawFrame(GetParam(), 768, [this] { root->DrawTree(); });
    }
    uint32_t At(const std::vector<uint32_t>& frame, int x, int y) const {
        return frame[size_t(y) * size_t(GetParam()) + size_t(x)] | 0xFF000000u;
    }
    static bool Dark(uint32_t c) { return (c & 0xFF) < 24 && (c >> 8 & 0xFF) < 24 && (c >> 16 & 0xFF) < 24; }
};

TEST_P(HudPixelTest, BarCornerSlotsAndClockStandWhereTheLayoutPutsThem) {
    const int w = GetParam();
    MakeHud(Money({{"Gold", 1234}, {"Log", 2}, {"Stone", 0}}), Money({{"Log", 5}, {"Gold", 2000}}), 60, 120);
    hud->AddDestination(home, 2, "quest_build_well %pay%");
    Run(2);
    StartLevel();
    Run(1);
    const std::vector<uint32_t> frame = Frame();
    if (const char* shots = std::getenv("HUD_SCREENSHOT_DIR"))
        writeFile(std::string(shots) + "/hud_" + std::to_string(w) + ".png",
                  makeArgbPng(w, 768, [&](int x, int y) { return At(frame, x, y); }));

    // The 1228 frame is centred on a wide screen and starts at 0 on a
    // narrow one; the corner's right edge is the frame's or the screen's.
    const int left = w > 1228 ? (w - 1228) / 2 : 0;
    const int right = left + (w > 1228 ? 1228 : w);
    EXPECT_FALSE(Dark(At(frame, left + 600, 20))) << "top bar";
    EXPECT_FALSE(Dark(At(frame, right - 10, 10))) << "corner";
    if (w > 1228) {
        EXPECT_TRUE(Dark(At(frame, right + 10, 10))) << "nothing beyond the frame";
    }
    EXPECT_TRUE(Dark(At(frame, left + 600, 300))) << "the level shows through below";

    // The pause button's green face.
    const vec2 pause = hud->GetPauseButtonWorldPos();
    const uint32_t face = At(frame, int(pause.x), int(pause.y) - 10);
    EXPECT_GT(int(face >> 8 & 0xFF), int(face >> 16 & 0xFF)) << std::hex << face;

    // The clock's dials: green at the top right of the centre, red at the
    // top left, a quarter turn into the gold half.
    const vec2 clock(float(left) + 6 + 42, 6 + 42);
    const uint32_t greenSide = At(frame, int(clock.x) + 20, int(clock.y) - 20);
    const uint32_t redSide = At(frame, int(clock.x) - 20, int(clock.y) - 20);
    EXPECT_GT(int(greenSide >> 8 & 0xFF), int(greenSide >> 16 & 0xFF)) << std::hex << greenSide;
    EXPECT_GT(int(redSide >> 16 & 0xFF), int(redSide >> 8 & 0xFF)) << std::hex << redSide;

    // The row of slots is centred on the frame's middle; the quest panel
    // stands at the bottom.
    EXPECT_FALSE(Dark(At(frame, (left + right) / 2, 60))) << "middle slot";
    EXPECT_FALSE(Dark(At(frame, w / 2 - 40, 768 - 30))) << "quest panel";
}

TEST_P(HudPixelTest, NightTintsTheLevelBlueOnceTheGoldTimeIsOver) {
    const int w = GetParam();
    MakeHud(Money({{"Gold", 0}}), Money({{"Gold", 100}}), 2, 20);
    StartLevel();
    Run(1);
    EXPECT_EQ(At(Frame(), w / 2, 400), 0xFF000000u) << "day";
    Run(7);
    const std::vector<uint32_t> frame = Frame();
    if (const char* shots = std::getenv("HUD_SCREENSHOT_DIR"))
        writeFile(std::string(shots) + "/hud_night_" + std::to_string(w) + ".png",
                  makeArgbPng(w, 768, [&](int x, int y) { return At(frame, x, y); }));
    // The cover (0, 0, 0.2) at 0.4 over black.
    EXPECT_TRUE(Near(At(frame, w / 2, 400), 0xFF000014u)) << std::hex << At(frame, w / 2, 400);
}

INSTANTIATE_TEST_SUITE_P(Screens, HudPixelTest, testing::Values(1024, 1366));

}  // namespace
}  // namespace hud_test
