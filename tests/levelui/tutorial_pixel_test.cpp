// The dimming overlay drawn through the OpenGL renderer of a hidden window
// and read back: the fade colour outside its holes, the screen below
// through them, and the whole overlay faded by its alpha.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/graphics/sprite.h"
#include "framework/ini_value.h"
#include "levelui/tutorial_view.h"
#include "tests/engine/renderer_fixture.h"

namespace {

namespace fs = std::filesystem;

struct FadeHolePixels : PixelTest {
    void SetUp() override {
        PixelTest::SetUp();
        fs::create_directories(dir.Path("data/menu"));
        fs::copy(GAME_SOURCE_DIR "/data/data/menu/SpeechBalloon", dir.Path("data/menu/SpeechBalloon"),
                 fs::copy_options::recursive);
        dir.Write("fade.ini", "[Tutorial]\r\nfadeColor=200,40,0,255\r\n");
        CIniValue::ForgetCachedValues();
    }
    void TearDown() override {
        CIniValue::ForgetCachedValues();
        PixelTest::TearDown();
    }
};

TEST_F(FadeHolePixels, TheOverlayDimsAllButItsHolesAndFadesWithItsAlpha) {
    OpenGl(320, 200);
    auto* overlay = new CFadeHole("fade.ini", "Tutorial");
    overlay->AddSpotHole(vec2(100, 100), vec2(80, 80));
    overlay->AddSpotHole(vec2(250, 60), vec2(40, 40));
    grBeginScene();
    overlay->Draw();
    const uint32_t fade = 0xFFC82800u, below = 0xFF000000u;
    EXPECT_TRUE(Near(At(10, 10), fade));
    EXPECT_TRUE(Near(At(310, 190), fade));
    EXPECT_TRUE(Near(At(100, 100), below));
    EXPECT_TRUE(Near(At(85, 110), below));
    EXPECT_TRUE(Near(At(250, 60), below));
    // The spot's soft rim lets part of the overlay through.
    const uint32_t rim = At(100 + 36, 100);
    EXPECT_GT(rim >> 16 & 0xFF, 0x10u);
    EXPECT_LT(rim >> 16 & 0xFF, 0xC0u);
    grPresent(nullptr, nullptr);

    // Drawn again from the cached picture, at half strength.
    overlay->SetAlpha(0.5f);
    grBeginScene();
    overlay->Draw();
    EXPECT_TRUE(Near(At(10, 10), 0xFF641400u));
    EXPECT_TRUE(Near(At(100, 100), below));
    grPresent(nullptr, nullptr);
    delete overlay;
}

TEST_F(FadeHolePixels, AnOverlayWithoutHolesDrawsNothing) {
    OpenGl(64, 64);
    CFadeHole overlay("fade.ini", "Tutorial");
    grBeginScene();
    overlay.Draw();
    EXPECT_EQ(0xFF000000u, At(32, 32));
    grPresent(nullptr, nullptr);
}

}  // namespace
