// The drawing operations on the OpenGL device of a hidden offscreen window,
// read back pixel by pixel.

#include "engine/graphics/draw.h"
#include "tests/engine/renderer_fixture.h"

namespace {

struct DrawPixels : PixelTest {
    void SetUp() override {
        PixelTest::SetUp();
        OpenGl(64, 64);
        grBeginScene();
    }
    void TearDown() override {
        grPresent(nullptr, nullptr);
        PixelTest::TearDown();
    }
};

const uint32_t kBlack = 0xFF000000u;

TEST_F(DrawPixels, FilledRectanglesCoverTheirPixelsAndBlendByAlpha) {
    grFillRect(8, 8, 24, 16, 0xFFFFFFFFu);
    grFillRect(16, 8, 32, 16, 0x80FF0000u);  // half red over white and over black
    EXPECT_EQ(At(8, 8), 0xFFFFFFFFu);
    EXPECT_EQ(At(15, 15), 0xFFFFFFFFu);
    EXPECT_TRUE(Near(At(20, 12), 0xFFFF7F7Fu));
    EXPECT_TRUE(Near(At(28, 12), 0xFF800000u));
    EXPECT_EQ(At(7, 8), kBlack);
    EXPECT_EQ(At(8, 16), kBlack);
    EXPECT_EQ(At(32, 12), kBlack);
}

// Integer positions lie on pixel edges (the projection's half-pixel shift
// is for texel centres), so a line or point lights one of the two pixels
// beside each edge, as the rasteriser decides.
TEST_F(DrawPixels, LinesPointsAndOutlinesLightThePixelsAtTheirPositions) {
    auto lit = [this](int x, int y, uint32_t c) {
        for (int dy = -1; dy <= 0; ++dy)
            for (int dx = -1; dx <= 0; ++dx)
                if (At(x + dx, y + dy) == c) return true;
        return false;
    };
    auto dark = [this](int x, int y) { return At(x - 1, y - 1) == kBlack && At(x, y) == kBlack; };
    grDrawLine(2, 5, 40, 5, 0xFF00FF00u);
    grDrawPoint(50, 50, 0xFFFF0000u);
    grDrawFrame(10, 20, 30, 40, 0xFF0000FFu);
    for (int x : {4, 20, 38}) EXPECT_TRUE(lit(x, 5, 0xFF00FF00u)) << x;
    EXPECT_TRUE(dark(20, 3));
    EXPECT_TRUE(dark(20, 7));
    EXPECT_TRUE(dark(44, 5));
    EXPECT_TRUE(lit(50, 50, 0xFFFF0000u));
    EXPECT_TRUE(dark(52, 50));
    // The outline's four sides, and nothing inside.
    EXPECT_TRUE(lit(20, 20, 0xFF0000FFu));
    EXPECT_TRUE(lit(30, 30, 0xFF0000FFu));
    EXPECT_TRUE(lit(20, 40, 0xFF0000FFu));
    EXPECT_TRUE(lit(10, 30, 0xFF0000FFu));
    EXPECT_TRUE(dark(20, 30));
    EXPECT_TRUE(dark(33, 30));
}

TEST_F(DrawPixels, MeshesFillTheirTriangles) {
    // Two triangles of a square, and a strip of one triangle beside it.
    const float square[8] = {4, 4, 20, 4, 4, 20, 20, 20};
    const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    const uint32_t red[4] = {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u};
    const sRenderState state(3, 3, 1, 0x65);
    grDrawMesh(&state, 4, square, red, 2, idx);
    const float strip[6] = {30, 4, 46, 4, 30, 20};
    grDrawMesh(&state, 3, strip, nullptr, 1, nullptr);
    EXPECT_EQ(At(5, 5), 0xFFFF0000u);
    EXPECT_EQ(At(18, 18), 0xFFFF0000u);
    EXPECT_EQ(At(20, 12), kBlack);
    EXPECT_EQ(At(32, 6), 0xFFFFFFFFu);
    EXPECT_EQ(At(44, 18), kBlack);  // the strip's missing half
}

}  // namespace
