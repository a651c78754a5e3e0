// The drawing operations on the OpenGL device of a hidden offscreen window,
// read back pixel by pixel.

#include <cmath>
#include <functional>
#include <vector>

#include "tests/engine/draw_fixture.h"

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

// A registered texture whose texel (x, y) has the colour f(x, y).
CBaseTexture* Painted(int w, int h, const std::function<uint32_t(int, int)>& f) {
    CBaseTexture* t = grRegisterTexture(new CBitmapTexture(w, h, &g_grFormatRGBA));
    if (!t) return nullptr;
    t->m_refCount = 1;
    int pitch = 0;
    auto* bits = static_cast<uint8_t*>(t->Lock(&pitch));
    for (int y = 0; bits && y < h; ++y)
        for (int x = 0; x < w; ++x) pixStore(bits + y * pitch + x * 4, f(x, y), 4);
    t->Unlock();
    return t;
}

const uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;

TEST_F(DrawPixels, SpritePartsLandOnTheirPixelsUnscaledMirroredAndStretched) {
    // Columns 0-7 red, 8-15 green, 16-23 blue, 24-31 green.
    CBaseTexture* page = Painted(32, 16, [](int x, int) { return x < 8 ? kRed : x >= 16 && x < 24 ? kBlue : kGreen; });
    ASSERT_TRUE(page);
    {
        // A 16 x 8 sprite: the red cell on the left, the blue one on the right.
        TestSprite s(16, 8, {{{0, 0, 0, 0, 8, 8, page}, {8, 0, 16, 0, 8, 8, page}}});
        const sRenderState state(2, 2, 1, 0x65);
        grDrawSpriteRect(&state, 4, 4, 16, 8, &s, 0, 0, ~0u, 0);
        grDrawSpriteRect(&state, 4, 20, -16, 8, &s, 0, 0, ~0u, 0);
        grDrawSpriteStretch(&state, 24, 4, 32, 16, &s, 0, 0, 16, 8, ~0u, 0);
        struct Case {
            int x, y;
            uint32_t want;
        };
        const Case cases[] = {
            {4, 4, kRed},   {11, 11, kRed},  {12, 4, kBlue},  {19, 11, kBlue}, {3, 4, kBlack},  {20, 4, kBlack},
            {4, 20, kBlue}, {11, 27, kBlue}, {12, 20, kRed},  {19, 27, kRed},  {4, 28, kBlack},
            {25, 5, kRed},  {37, 18, kRed},  {42, 5, kBlue},  {54, 18, kBlue}, {56, 10, kBlack},
        };
        for (const Case& c : cases) EXPECT_EQ(At(c.x, c.y), c.want) << c.x << "," << c.y;
        grFlush();
    }
    page->Release();
}

// Texture coordinates in the sprite's pixels, and a list of more triangles
// than one batch takes.
TEST_F(DrawPixels, SpriteTrianglesTakeTheirTexelsInPixelsInPiecesOfAnyLength) {
    CBaseTexture* page = Painted(32, 16, [](int x, int) { return x < 8 ? kRed : x >= 16 && x < 24 ? kBlue : kGreen; });
    ASSERT_TRUE(page);
    {
        // The sprite's one part starts at texel 8: its pixel 8 is texel 16, blue.
        TestSprite s(16, 8, {{{0, 0, 8, 0, 16, 8, page}}});
        const sRenderState state(2, 2, 1, 0x65);
        const float pos[8] = {4, 4, 20, 4, 4, 20, 20, 20};
        const float uv[8] = {8, 0, 16, 0, 8, 8, 16, 8};
        const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
        grDrawSpriteTriangles(&state, &s, 4, pos, nullptr, uv, 2, idx);
        EXPECT_EQ(At(5, 5), kBlue);
        EXPECT_EQ(At(18, 18), kBlue);
        EXPECT_EQ(At(21, 12), kBlack);

        // A 60 x 20 grid over 40 x 20 pixels: 2,242 triangles, four appends.
        const int cols = 60, rows = 20;
        std::vector<float> gridPos, gridUv;
        std::vector<uint16_t> gridIdx;
        for (int i = 0; i < cols; ++i)
            for (int j = 0; j < rows; ++j) {
                gridPos.insert(gridPos.end(), {20 + 40.0f * float(i) / (cols - 1), 40 + 20.0f * float(j) / (rows - 1)});
                gridUv.insert(gridUv.end(), {4, 4});    // all on the sprite's pixel (4, 4)
            }
        for (int i = 0; i + 1 < cols; ++i)
            for (int j = 0; j + 1 < rows; ++j) {
                const uint16_t a = uint16_t(i * rows + j), b = uint16_t(a + rows);
                gridIdx.insert(gridIdx.end(), {a, b, uint16_t(a + 1), uint16_t(a + 1), b, uint16_t(b + 1)});
            }
        grDrawSpriteTriangles(&state, &s, cols * rows, gridPos.data(), nullptr, gridUv.data(),
                              int(gridIdx.size() / 3), gridIdx.data());
        EXPECT_EQ(At(21, 41), kGreen);    // sprite pixel 4 is texel 12
        EXPECT_EQ(At(58, 58), kGreen);
        EXPECT_EQ(At(61, 50), kBlack);
        grFlush();
    }
    page->Release();
}

TEST_F(DrawPixels, CornerColoursRunOnAcrossTheCutBetweenParts) {
    CBaseTexture* white = Painted(16, 8, [](int, int) { return 0xFFFFFFFFu; });
    ASSERT_TRUE(white);
    {
        // Two 8 x 8 parts of the same white cell, drawn 32 wide.
        TestSprite s(16, 8, {{{0, 0, 0, 0, 8, 8, white}, {8, 0, 0, 0, 8, 8, white}}});
        const uint32_t d[4] = {kRed, kBlue, kBlue, kRed}, e[4] = {};
        const sRenderState state(4, 4, 1, 0x65);
        grDrawSpriteStretchEx(&state, 8, 8, 32, 8, &s, 0, 0, 16, 8, d, e, 0);
        for (int x : {0, 7, 15, 16, 24, 31}) {
            // Red fades into blue over the 32 pixels, read at pixel centres.
            const double f = (x + 0.5) / 32;
            const uint32_t want = 0xFF000000u | uint32_t(std::lround(255 * (1 - f))) << 16 | uint32_t(std::lround(255 * f));
            const uint32_t got = At(8 + x, 12);
            for (int shift : {0, 16}) EXPECT_NEAR(int(got >> shift & 0xFF), int(want >> shift & 0xFF), 3) << x;
        }
        grFlush();
    }
    white->Release();
}

}  // namespace
