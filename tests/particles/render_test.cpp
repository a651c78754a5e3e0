/*
 * Drives emitters through one tiny time step and checks the quads that Render sends to a recording
 * device. The tests read the recorded corners, colours, blend factors and textures, together with
 * the counts given at the start and end of drawing. The last test goes one step further and
 * rasterises the recorded quads into an image to look at pixels. Where a test renders more than
 * once, it clears the recorded draws before counting again, since the device keeps adding to them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fixture.h"

using namespace particles;
using ptest::OneLayer;

class Render : public ptest::ParticleFixture {
protected:
    // One step of a burst: the particles stand at the emitter.
    CEmitter* Shot(const std::string& layerAttributes, const std::string& inner, float x, float y,
                   const char* name = "effect") {
        // The life of 10 is far longer than the step, so the particles are still alive when Render
        // runs.
        CEmitter* e = Make(OneLayer(layerAttributes, inner + "<life min='10'/>"), name);
        if (!e) return nullptr;
        // The step is a millionth long: enough for the burst at time 0 to fire, but too short for
        // speed, spin or curves to change the result beyond the tolerances used below.
        e->Prepare(0.0f, 1e-6f);
        e->Move(0.0f, 1e-6f, x, y, 0.0f, true);
        return e;
    }
};

TEST_F(Render, AQuadAroundEachParticle) {
    CEmitter* e = Shot("", "<burst count='1'/><size value='10'/><color value='#ff8000'/><opacity value='0.5'/>", 50, 40);
    ASSERT_NE(e, nullptr);
    // The emitter's colour multiplies the layer's. Green 128/255 times 0.5 gives 64, which is
    // 0x40, and alpha 0.5 of 255 rounds to 128, which is 0x80.
    e->SetColor(1.0f, 0.5f, 1.0f, 1.0f);
    e->Render();
    ASSERT_EQ(device.draws.size(), 1u);
    const ptest::Draw& d = device.draws[0];
    ASSERT_EQ(d.QuadCount(), 1);
    // Corners in order around the quad, from the top left.
    const float x[4] = {45, 55, 55, 45}, y[4] = {35, 35, 45, 45};
    const float u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(d.vertices[k].x, x[k], 1e-4) << k;
        EXPECT_NEAR(d.vertices[k].y, y[k], 1e-4) << k;
        EXPECT_EQ(d.vertices[k].u, u[k]);
        EXPECT_EQ(d.vertices[k].v, v[k]);
        // 0xAARRGGBB: alpha 0.5, green 128/255 halved.
        EXPECT_EQ(d.vertices[k].color, 0x80FF4000u);
    }
    // The built-in dot, made once for the file.
    ASSERT_EQ(device.texturesMade.size(), 1u);
    EXPECT_EQ(d.texture, device.texturesMade[0]);
    EXPECT_EQ(d.texture->width, 32);
    EXPECT_EQ(d.texture->minFilter, 1);
    EXPECT_EQ(device.beginCalls, 1);
    EXPECT_EQ(device.lastBeginCount, 1);
    EXPECT_EQ(device.lastEndCount, 1);
}

TEST_F(Render, BlendModesGiveTheirFactors) {
    struct Case {
        const char* blend;
        int src, dst;
    } cases[] = {
        {"alpha", 4, 5},  // source alpha, inverse source alpha
        {"add", 4, 1},    // source alpha, one
        {"multiply", 8, 0},
    };
    for (const Case& c : cases) {
        // The device is shared by the cases, so earlier draws have to go before the count of one
        // can hold.
        device.draws.clear();
        CEmitter* e = Shot(std::string("blend='") + c.blend + "'", "<burst count='1'/>", 0, 0, c.blend);
        ASSERT_NE(e, nullptr);
        e->Render();
        ASSERT_EQ(device.draws.size(), 1u);
        EXPECT_EQ(device.draws[0].src, c.src) << c.blend;
        EXPECT_EQ(device.draws[0].dst, c.dst) << c.blend;
    }
}

TEST_F(Render, RotationTurnsTheQuad) {
    struct Case {
        const char* inner;
        float x0, y0;  // the first corner, from the particle
    } cases[] = {
        // 5 wide, 10 high; turned a quarter clockwise (y runs down).
        {"<rotation min='90'/>", 5.0f, -2.5f},
        // The height lies along the motion, the picture's top trailing:
        // moving down it stands as it is, moving along +x it lies.
        {"<rotation align='velocity'/><speed min='1'/><direction angle='90'/>", -2.5f, -5.0f},
        {"<rotation align='velocity'/><speed min='1'/><direction angle='0'/>", -5.0f, 2.5f},
    };
    // Size 10 with aspect 0.5 is 5 wide and 10 high, so the unturned first corner is (-2.5, -5). A
    // clockwise quarter maps (x, y) to (-y, x) and gives (5, -2.5). Motion along +x turns the quad
    // the other way, (y, -x), and gives (-5, 2.5).
    for (const Case& c : cases) {
        device.draws.clear();
        CEmitter* e = Shot("", std::string("<burst count='1'/><size value='10' aspect='0.5'/>") + c.inner, 100, 100,
                           c.inner);
        ASSERT_NE(e, nullptr);
        e->Render();
        ASSERT_EQ(device.draws.size(), 1u);
        const SParticle& p = e->GetParticles(0)[0];
        // Measured from the particle's own position, since the cases with a speed have moved a
        // little from the emitter.
        EXPECT_NEAR(device.draws[0].vertices[0].x - p.x, c.x0, 1e-4) << c.inner;
        EXPECT_NEAR(device.draws[0].vertices[0].y - p.y, c.y0, 1e-4) << c.inner;
    }
}

TEST_F(Render, ManyParticlesGoInBuffersOfAtMost512Quads) {
    CEmitter* e = Shot("max='1200'", "<burst count='1200'/>", 0, 0);
    ASSERT_NE(e, nullptr);
    e->Render();
    // 1200 quads split into 512 + 512 + 176, while the begin and end counts below cover the whole
    // 1200.
    ASSERT_EQ(device.draws.size(), 3u);
    EXPECT_EQ(device.draws[0].QuadCount(), 512);
    EXPECT_EQ(device.draws[1].QuadCount(), 512);
    EXPECT_EQ(device.draws[2].QuadCount(), 176);
    EXPECT_EQ(device.lastBeginCount, 1200);
    EXPECT_EQ(device.lastEndCount, 1200);
}

TEST_F(Render, NothingIsDrawnWhenThereIsNothingToShow) {
    // Invisible particles: no quads.
    CEmitter* clear = Shot("", "<burst count='5'/><opacity value='0'/>", 0, 0, "clear");
    ASSERT_NE(clear, nullptr);
    clear->Render();
    EXPECT_TRUE(device.draws.empty());
    clear->SetColor(1, 1, 1, 1);

    CEmitter* e = Shot("", "<burst count='5'/>", 0, 0, "shown");
    ASSERT_NE(e, nullptr);
    // Here the particles are opaque and the emitter's own alpha hides them; the case before had it
    // the other way round.
    e->SetColor(1, 1, 1, 0);
    e->Render();
    EXPECT_TRUE(device.draws.empty());
    e->SetColor(1, 1, 1, 1);

    device.lost = true;
    e->Render();
    EXPECT_TRUE(device.draws.empty());
    device.lost = false;
    // The same five particles appear once the device is back, so a render skipped while it was
    // lost costs the emitter nothing.
    e->Render();
    EXPECT_EQ(device.QuadCount(), 5);

    // After the library shut down its device objects are gone: nothing drawn.
    library->Shutdown();
    EXPECT_EQ(device.liveTextures, 0);
    // Drops the five quads of the previous render, whose texture no longer exists, so that an
    // empty list proves the next call drew nothing.
    device.draws.clear();
    e->Render();
    EXPECT_TRUE(device.draws.empty());
}

TEST_F(Render, ADrawnEffectReachesThePixels) {
    // A red dot of 16 pixels at (16, 16), alpha-blended over black.
    CEmitter* e = Shot("", "<burst count='1'/><size value='16'/><color value='#ff0000'/>", 16, 16);
    ASSERT_NE(e, nullptr);
    e->Render();
    const int w = 32, h = 32;
    std::vector<uint8_t> image(size_t(w * h * 4), 0);
    // Sets the alpha byte of each pixel, making the background opaque black.
    for (size_t i = 3; i < image.size(); i += 4) image[i] = 255;
    ptest::Rasterise(device.draws, w, h, image);
    auto at = [&](int x, int y, int c) { return int(image[size_t((y * w + x) * 4 + c)]); };
    EXPECT_GT(at(16, 16, 0), 200) << "bright red at the centre";
    EXPECT_EQ(at(16, 16, 1), 0);
    EXPECT_EQ(at(16, 16, 2), 0);
    // The quad covers 8 to 24 on both axes. x = 22 lies near its edge and x = 18 near its centre,
    // while (2, 2) and (16, 26) below fall outside it.
    EXPECT_LT(at(22, 16, 0), at(18, 16, 0)) << "fading towards the edge";
    EXPECT_EQ(at(2, 2, 0), 0) << "outside the quad";
    EXPECT_EQ(at(16, 26, 0), 0);
}
