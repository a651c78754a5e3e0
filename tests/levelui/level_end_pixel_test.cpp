// The victory salute as the player sees it: drawn by the OpenGL device over
// a won demo level and read back.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/graphics/renderer.h"
#include "engine/graphics/sprite.h"
#include "framework/ini_value.h"
#include "framework/scene_root.h"
#include "gameobjects/level.h"
#include "gameobjects/root_layer.h"
#include "levelui/hud.h"
#include "levelui/level_hooks.h"
#include "platform/window/message_box.h"
#include "tests/engine/renderer_fixture.h"
#include "tests/levelui/game_scene.h"
#include "tests/support/image_files.h"

namespace {

// Compares two frames of the same play, one before the level's end and one after it, so the
// level's own bright spots cancel out. The surface is opened once for the suite, while the scene
// and the level are built and freed for each test.
class LevelEndPixelTest : public PixelTest {
protected:
    static void SetUpTestSuite() { OpenSurface(1228, 768); }
    void SetUp() override {
        PixelTest::SetUp();
        // A fixed seed makes std::rand give the same sequence in each run, so whatever draws on it
        // looks the same and the pixel count stays comparable.
        std::srand(5);
        UseGameData(dir);
        OpenGl(1228, 768);
        root = ShowGameScene();
        level = CLevel::GetGameLevel();
        HUD::Get(level);
        ASSERT_TRUE(level->Load("level1", false));
    }
    void TearDown() override {
        FreeGameScene(level);
        PixelTest::TearDown();
    }
    void Step(float seconds) {
        // Time passes in ticks of a sixteenth of a second, and the added half rounds to the
        // nearest whole tick: 1 second gives int(16.5), so 16 updates.
        for (int i = 0; i < int(seconds * 16 + 0.5f); ++i) CSceneRoot::Get()->Update(0.0625f);
    }
    std::vector<uint32_t> Frame() {
        return DrawFrame(1228, 768, [this] { root->DrawTree(); });
    }
    // Pixels of the upper half brighter than the level's own, as the
    // sparks rise from the bottom middle.
    static int Sparks(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after) {
        int n = 0;
        // The window is 600 x 600 pixels: x from 314 to 913, evenly about the middle column 614,
        // and y from 100 to 699.
        for (int y = 100; y < 700; ++y)
            for (int x = 314; x < 914; ++x) {
                const size_t i = size_t(y) * 1228 + size_t(x);
                // Adds up the three colour bytes, 0 to 765, and leaves the top byte out. A pixel
                // that gains 40 in each colour reaches exactly 120 and is not counted; one that
                // gains 41 is.
                const auto lum = [](uint32_t c) { return int(c & 0xFF) + int(c >> 8 & 0xFF) + int(c >> 16 & 0xFF); };
                if (lum(after[i]) > lum(before[i]) + 120) ++n;
            }
        return n;
    }
    void Save(const char* name, const std::vector<uint32_t>& frame) {
        // Without the environment variable nothing is written. The alpha byte is forced to full,
        // so the picture is opaque whatever the frame held there.
        if (const char* shots = std::getenv("LEVEL_END_SCREENSHOT_DIR"))
            writeFile(std::string(shots) + "/" + name,
                      makeArgbPng(1228, 768, [&](int x, int y) { return frame[size_t(y) * 1228 + size_t(x)] | 0xFF000000u; }));
    }

    plat::MessageBoxRecorder boxes;
    CRootLayer* root = nullptr;
    CLevel* level = nullptr;
};

TEST_F(LevelEndPixelTest, TheWonLevelRisesASaluteOverTheMiddleOfTheScreen) {
    Step(1);
    const std::vector<uint32_t> playing = Frame();
    level->OnLevelEnd(0);
    Step(1.0f);
    const std::vector<uint32_t> won = Frame();
    Save("salute.png", won);
    EXPECT_GT(Sparks(playing, won), 200) << "bright sparks over the level";
}

}  // namespace
