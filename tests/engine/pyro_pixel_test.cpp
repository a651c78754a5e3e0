// A demo particle effect drawn through the particle library on the OpenGL
// device of a hidden offscreen window, under a world matrix, and read back.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/graphics/pyro.h"
#include "tests/engine/renderer_fixture.h"

namespace {

struct PyroPixels : RendererTest {
    void SetUp() override {
        recording = false;
        RendererTest::SetUp();
    }
    void TearDown() override {
        pyroDone();
        RendererTest::TearDown();
    }
    uint32_t At(int x, int y) {
        grFlush();
        const std::vector<uint32_t> p = g_grDevice->ReadPixels(nullptr, plat::Rect{x, y, 1, 1});
        return p.empty() ? 0xDEADBEEFu : p[0];
    }
};

TEST_F(PyroPixels, SnowFlakesLightTheirPixelsUnderTheWorldMatrixInTheEmitterColour) {
    std::filesystem::create_directories(dir.Path("data"));
    std::filesystem::copy(GAME_SOURCE_DIR "/data/data/effects", dir.Path("data/effects"));
    ASSERT_EQ(0, grInit(200, 200, 32, 0, 0, s_window.get()));
    pyroInit();
    ASSERT_TRUE(g_pyroLibrary);
    particles::CEffectFile* file = g_pyroLibrary->LoadEffect("data/effects/snow.pyro");
    ASSERT_TRUE(file) << g_pyroLibrary->GetLastError();
    particles::CEmitter* snow = file->CreateEmitter("snow");
    ASSERT_TRUE(snow) << g_pyroLibrary->GetLastError();
    float t = 0;
    for (int i = 0; i < 150; ++i, t += 0.02f) snow->Move(t, 0.02f, 400, 0, 0, true);
    snow->SetColor(1, 0, 0, 1);

    // The effect's space starts 300 to the left of the view and 20 down.
    const float dx = -300, dy = 20;
    grMatrix world;
    world.m[12] = dx;
    world.m[13] = dy;
    grBeginScene();
    grSetMatrix(&world);
    snow->Render();

    int checked = 0;
    const particles::SParticle* p = snow->GetParticles(0);
    for (int i = 0; i < snow->GetParticleCount(0); ++i) {
        const float age = p[i].age / p[i].life;
        const int x = int(p[i].x + dx), y = int(p[i].y + dy);
        // Fully faded in, and not at the edge of the view.
        if (age < 0.1f || age > 0.8f || x < 2 || y < 2 || x > 197 || y > 197) continue;
        const uint32_t c = At(x, y);
        EXPECT_GT(c >> 16 & 0xFF, 0x60u) << std::hex << c << " at " << std::dec << x << "," << y;
        EXPECT_LT(c >> 8 & 0xFF, 0x08u) << std::hex << c;  // red flakes only
        EXPECT_LT(c & 0xFF, 0x08u) << std::hex << c;
        ++checked;
    }
    EXPECT_GT(checked, 5);
    // Nothing falls above the emitter's line.
    for (int x = 0; x < 200; x += 7) EXPECT_EQ(At(x, 8), 0xFF000000u) << x;
    grPresent(nullptr, nullptr);
    snow->Destroy();
    file->Release();
}

}  // namespace
