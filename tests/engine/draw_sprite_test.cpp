// Sprites drawn on the recording device: the source rectangle cut along the
// parts, one quad per part touched, mirroring, stretching, texel
// coordinates, corner colours across parts, quadrilaterals clipped per
// part, triangles, meshes, frame selection and the letterbox margins.

#include "engine/core/debug_output.h"
#include "tests/engine/draw_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using Lines = std::vector<std::string>;
using Floats = std::vector<float>;
const sRenderState kSprite(4, 4, 1, 0x65);

struct DrawSprite : DrawTest {
    void SetUp() override {
        DrawTest::SetUp();
        page = SolidTexture(128, 64, ~0u);
        other = SolidTexture(64, 64, ~0u);
        debugLog.Clear();
    }
    void TearDown() override {
        sprites.clear();  // before their textures
        page->Release();
        other->Release();
        DrawTest::TearDown();
    }
    TestSprite* Make(int w, int h, std::vector<std::vector<PartSpec>> frames, int period = 0) {
        sprites.push_back(std::make_unique<TestSprite>(w, h, std::move(frames), period));
        return sprites.back().get();
    }
    // A 64 x 32 sprite of one part at texel (8, 4) of the page.
    TestSprite* OnePart() { return Make(64, 32, {{{0, 0, 8, 4, 64, 32, page}}}); }
    // A 64 x 32 sprite of two 32 x 32 halves in two places of the page.
    TestSprite* Halves() { return Make(64, 32, {{{0, 0, 0, 0, 32, 32, page}, {32, 0, 64, 32, 32, 32, page}}}); }

    CBaseTexture* page = nullptr;
    CBaseTexture* other = nullptr;
    std::vector<std::unique_ptr<TestSprite>> sprites;
    LogCapture debugLog;
};

TEST_F(DrawSprite, RectIsCopiedUnscaledAndANegativeSizeMirrorsInPlace) {
    TestSprite* s = OnePart();
    struct Case {
        const char* name;
        int w, h;
        Floats topLeft, bottomRight;  // x, y, u, v
    };
    const Case cases[] = {
        {"as it is", 64, 32, {100, 50, 8 / 128.0f, 4 / 64.0f}, {164, 82, 72 / 128.0f, 36 / 64.0f}},
        {"mirrored in x", -64, 32, {100, 50, 72 / 128.0f, 4 / 64.0f}, {164, 82, 8 / 128.0f, 36 / 64.0f}},
        {"mirrored in y", 64, -32, {100, 50, 8 / 128.0f, 36 / 64.0f}, {164, 82, 72 / 128.0f, 4 / 64.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grDrawSpriteRect(&kSprite, 100, 50, c.w, c.h, s, 0, 0, 0x80FFFFFFu, 0);
        const auto q = Quads();
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(Xyuv(q[0][0]), c.topLeft);
        EXPECT_EQ(Xyuv(q[0][3]), c.bottomRight);
        EXPECT_EQ(q[0][2].diffuse, 0x80FFFFFFu);
        EXPECT_EQ(q[0][2].specular, 0u);
    }
    EXPECT_EQ(s->loads, 1);  // drawing loaded it, once
}

TEST_F(DrawSprite, StretchIntoTwiceTheSizeKeepsThePartsTexelRectangle) {
    TestSprite* s = OnePart();
    grDrawSpriteStretch(&kSprite, 10, 20, 128, 64, s, 0, 0, 64, 32, ~0u, 0);
    // A source corner inside the part: the texels follow it.
    grDrawSpriteStretch(&kSprite, 0, 0, 10, 10, s, 16, 8, 32, 16, ~0u, 0);
    const auto q = Quads();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(Xyuv(q[0][0]), (Floats{10, 20, 8 / 128.0f, 4 / 64.0f}));
    EXPECT_EQ(Xyuv(q[0][3]), (Floats{138, 84, 72 / 128.0f, 36 / 64.0f}));
    EXPECT_EQ(Xyuv(q[1][0]), (Floats{0, 0, 24 / 128.0f, 12 / 64.0f}));
    EXPECT_EQ(Xyuv(q[1][3]), (Floats{10, 10, 56 / 128.0f, 28 / 64.0f}));
}

TEST_F(DrawSprite, SourceIsCutAlongThePartsOneQuadPerPartTouched) {
    TestSprite* s = Halves();
    struct Case {
        const char* name;
        float srcX, srcW;
        std::vector<Floats> quads;  // x left, x right, u left, u right of each quad
    };
    const Case cases[] = {
        {"inside the right half", 40, 16, {{0, 32, 72 / 128.0f, 88 / 128.0f}}},
        {"across the boundary", 16, 32, {{0, 16, 16 / 128.0f, 32 / 128.0f}, {16, 32, 64 / 128.0f, 80 / 128.0f}}},
        {"the whole sprite", 0, 64, {{0, 32, 0, 32 / 128.0f}, {32, 64, 64 / 128.0f, 96 / 128.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Unscaled at x = 0 (twice as wide for the 16-wide source).
        const float w = c.srcW == 16 ? 32 : c.srcW;
        grDrawSpriteStretch(&kSprite, 0, 0, w, 32, s, c.srcX, 0, c.srcW, 32, ~0u, 0);
        const auto q = Quads();
        ASSERT_EQ(q.size(), c.quads.size());
        for (size_t i = 0; i < q.size(); ++i)
            EXPECT_EQ((Floats{q[i][0].x, q[i][1].x, q[i][0].u, q[i][1].u}), c.quads[i]) << i;
    }
    // Both halves are in one page: the two quads went in one device call.
    grDrawSpriteRect(&kSprite, 0, 0, 64, 32, s, 0, 0, ~0u, 0);
    grFlush();
    ASSERT_EQ(rec->Draws().size(), 1u);
    EXPECT_TRUE(rec->Draws()[0].indexed);
    EXPECT_EQ(rec->Draws()[0].primitives, 4);
}

TEST_F(DrawSprite, SourceOutsideTheSpriteIsReportedAndNotDrawn) {
    TestSprite* s = OnePart();
    grDrawSpriteStretch(&kSprite, 0, 0, 65, 32, s, 0, 0, 65, 32, ~0u, 0);
    EXPECT_NE(debugLog.Text().find("Source rectangle does not fit sprite pictures/test.png! (0 0 65 32) against (0.0, 0.0, 64 32)"),
              std::string::npos)
        << debugLog.Text();
    debugLog.Clear();
    grDrawSpriteRect(&kSprite, 0, 0, 8, 8, s, -1, 0, ~0u, 0);
    EXPECT_NE(debugLog.Text().find("(-1 0 7 8)"), std::string::npos) << debugLog.Text();
    // Nothing to scale from, nothing to scale to, nothing to draw.
    grDrawSpriteStretch(&kSprite, 0, 0, 10, 10, s, 0, 0, 0, 32, ~0u, 0);
    grDrawSpriteStretch(&kSprite, 0, 0, 0, 10, s, 0, 0, 64, 32, ~0u, 0);
    grDrawSpriteStretch(&kSprite, 0, 0, 10, 10, nullptr, 0, 0, 64, 32, ~0u, 0);
    grDrawSprite(&kSprite, 0, 0, nullptr, sColor4c(255, 255, 255, 255), 0);
    grDrawBorderSprite(0, 0, 10, 10, nullptr, 0, 0, 64, 32, 0);
    EXPECT_TRUE(Quads().empty());
    EXPECT_EQ(s->loads, 0);  // a draw refused before loading does not load
}

TEST_F(DrawSprite, CornerColoursAgreeOnTheEdgeTwoPartsShare) {
    TestSprite* s = Halves();
    const uint32_t d[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x00FFFFFFu};
    const uint32_t e[4] = {0x00000000u, 0x00100000u, 0x00101010u, 0x00001000u};
    grDrawSpriteStretchEx(&kSprite, 20, 10, 128, 64, s, 0, 0, 64, 32, d, e, 0);
    const auto q = Quads();
    ASSERT_EQ(q.size(), 2u);
    // The outer corners keep the given colours.
    EXPECT_EQ(q[0][0].diffuse, d[0]);
    EXPECT_EQ(q[1][1].diffuse, d[1]);
    EXPECT_EQ(q[1][3].diffuse, d[2]);
    EXPECT_EQ(q[0][2].diffuse, d[3]);
    EXPECT_EQ(q[1][3].specular, e[2]);
    // The shared edge is at x = 84 in both, with the same colours.
    EXPECT_EQ(q[0][1].x, 84.0f);
    EXPECT_EQ(q[1][0].x, 84.0f);
    EXPECT_EQ(q[0][1].diffuse, q[1][0].diffuse);
    EXPECT_EQ(q[0][3].diffuse, q[1][2].diffuse);
    EXPECT_EQ(q[0][1].specular, q[1][0].specular);
    EXPECT_EQ(q[0][1].diffuse, 0xFF7F7F00u);  // half way from red to green
}

TEST_F(DrawSprite, FlippedPartsSwapTheirTexelColumnsAndRows) {
    TestSprite* s = Make(32, 32, {{{0, 0, 0, 0, 32, 32, page, true, false}, }});
    TestSprite* t = Make(32, 32, {{{0, 0, 0, 0, 32, 32, page, false, true}, }});
    grDrawSpriteRect(&kSprite, 0, 0, 32, 32, s, 0, 0, ~0u, 0);
    grDrawSpriteRect(&kSprite, 0, 0, 32, 32, t, 0, 0, ~0u, 0);
    const auto q = Quads();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(Xyuv(q[0][0]), (Floats{0, 0, 0.25f, 0}));
    EXPECT_EQ(Xyuv(q[0][3]), (Floats{32, 32, 0, 0.5f}));
    EXPECT_EQ(Xyuv(q[1][0]), (Floats{0, 0, 0, 0.5f}));
    EXPECT_EQ(Xyuv(q[1][3]), (Floats{32, 32, 0.25f, 0}));
}

TEST_F(DrawSprite, FrameTimeSelectsTheFrame) {
    // Two frames a period of 100: 0..49 the first, 50..99 the second.
    TestSprite* s = Make(32, 32, {{{0, 0, 0, 0, 32, 32, page}}, {{0, 0, 0, 0, 32, 32, other}}}, 100);
    const std::string pageName = rec->NameOf(page->DeviceTexture()), otherName = rec->NameOf(other->DeviceTexture());
    struct Case {
        int time;
        std::string texture;
    };
    for (const Case& c : {Case{0, pageName}, Case{49, pageName}, Case{50, otherName}, Case{-160, otherName},
                          Case{INT32_MIN, pageName}}) {
        SCOPED_TRACE(c.time);
        grDrawSprite(&kSprite, 0, 0, s, sColor4c(255, 255, 255, 255), c.time);
        grFlush();
        ASSERT_EQ(rec->Draws().size(), 1u);
        EXPECT_EQ(rec->NameOf(rec->Draws()[0].textures[0]), c.texture);
        rec->ClearDraws();
    }
}

TEST_F(DrawSprite, QuadsAreClippedPerPartAlongTheGivenEdges) {
    TestSprite* s = Halves();
    // A trapezoid: the halves meet half way along the top and bottom edges.
    const uint32_t red = 0xFFFF0000u, green = 0xFF00FF00u, blue = 0xFF0000FFu, white = 0xFFFFFFFFu;
    const grPoint corners[4] = {{0, 0}, {64, 0}, {80, 32}, {-16, 32}};
    const grPoint source[4] = {{0, 0}, {64, 0}, {64, 32}, {0, 32}};
    const uint32_t d[4] = {red, green, blue, white}, e[4] = {};
    grBlitSpriteQuad(&kSprite, corners, s, source, d, e, 0);
    auto q = Quads();
    ASSERT_EQ(q.size(), 2u);
    // Batch order: top-left, top-right, bottom-left, bottom-right.
    EXPECT_EQ(Xyuv(q[0][0]), (Floats{0, 0, 0, 0}));
    EXPECT_EQ(Xyuv(q[0][1]), (Floats{32, 0, 0.25f, 0}));
    EXPECT_EQ(Xyuv(q[0][2]), (Floats{-16, 32, 0, 0.5f}));
    EXPECT_EQ(Xyuv(q[0][3]), (Floats{32, 32, 0.25f, 0.5f}));
    EXPECT_EQ(Xyuv(q[1][0]), (Floats{32, 0, 0.5f, 0.5f}));
    EXPECT_EQ(Xyuv(q[1][3]), (Floats{80, 32, 0.75f, 1}));
    EXPECT_EQ(q[0][1].diffuse, 0xFF7F7F00u);
    EXPECT_EQ(q[1][0].diffuse, 0xFF7F7F00u);
    EXPECT_EQ(q[0][3].diffuse, q[1][2].diffuse);
    EXPECT_EQ(q[1][1].diffuse, green);

    // A 2 x 2 sprite drawn from its middle: the bottom-right part's corner
    // is clipped on the left and on the top, and moves twice.
    TestSprite* quarters = Make(64, 64, {{{0, 0, 0, 0, 32, 32, page}, {32, 0, 32, 0, 32, 32, page},
                                          {0, 32, 0, 32, 32, 32, page}, {32, 32, 32, 32, 32, 32, page}}});
    grDrawSpriteQuad(&kSprite, 0, 0, 32, 0, 32, 32, 0, 32, quarters, 16, 16, 32, 32, ~0u, 0);
    q = Quads();
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(Xyuv(q[3][0]), (Floats{16, 16, 32 / 128.0f, 32 / 64.0f}));
    EXPECT_EQ(Xyuv(q[3][3]), (Floats{32, 32, 48 / 128.0f, 48 / 64.0f}));
    EXPECT_EQ(Xyuv(q[0][0]), (Floats{0, 0, 16 / 128.0f, 16 / 64.0f}));
    EXPECT_EQ(Xyuv(q[0][3]), (Floats{16, 16, 32 / 128.0f, 32 / 64.0f}));

    // A source without width or height would divide by zero: nothing.
    grDrawSpriteQuad(&kSprite, 0, 0, 32, 0, 32, 32, 0, 32, s, 16, 16, 0, 16, ~0u, 0);
    grDrawSpriteQuad(&kSprite, 0, 0, 32, 0, 32, 32, 0, 32, nullptr, 0, 0, 16, 16, ~0u, 0);
    EXPECT_TRUE(Quads().empty());
}

TEST_F(DrawSprite, QuadWhiteUsesTheTextureAlone) {
    TestSprite* s = OnePart();
    grDrawSpriteQuadWhite(0, 0, 64, 0, 64, 32, 0, 32, s, 0, 0, 64, 32, 0);
    EXPECT_EQ(g_grRenderBatch.state, sRenderState(2, 2, 1, 0x65));
    const auto q = Quads();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0][0].diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(Xyuv(q[0][3]), (Floats{64, 32, 72 / 128.0f, 36 / 64.0f}));
}

TEST_F(DrawSprite, TrianglesAndMeshesNeedAFrameOfOnePart) {
    TestSprite* one = Make(32, 32, {{{4, 2, 16, 8, 28, 30, page}}});
    TestSprite* two = Halves();
    grDrawSpriteTriangle(&kSprite, 0, 0, 10, 0, 0, 10, one, 4, 2, 32, 2, 4, 32, 0xFF00FF00u, 0);
    grDrawSpriteTriangle(&kSprite, 0, 0, 10, 0, 0, 10, two, 0, 0, 32, 0, 0, 32, ~0u, 0);
    grFlush();
    ASSERT_EQ(rec->Draws().size(), 1u);
    const auto& d = rec->Draws()[0];
    EXPECT_EQ(d.type, plat::PrimitiveType::TriangleList);
    EXPECT_EQ(d.primitives, 1);
    // u = (srcX0 - dstX + su) / texture width.
    EXPECT_EQ(Xyuv(d.vertices[0]), (Floats{0, 0, 16 / 128.0f, 8 / 64.0f}));
    EXPECT_EQ(Xyuv(d.vertices[1]), (Floats{10, 0, 44 / 128.0f, 8 / 64.0f}));
    EXPECT_EQ(d.vertices[2].diffuse, 0xFF00FF00u);
    rec->ClearDraws();

    const float pos[8] = {0, 0, 10, 0, 0, 10, 10, 10};
    const float uv[8] = {0, 0, 0.5f, 0, 0, 0.5f, 0.5f, 0.5f};
    const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    grDrawSpriteMesh(&kSprite, two, 4, pos, nullptr, uv, 2, idx);
    grDrawSpriteMesh(&kSprite, one, 4, pos, nullptr, uv, 2, idx);
    grFlush();
    ASSERT_EQ(rec->Draws().size(), 1u);
    EXPECT_EQ(rec->NameOf(rec->Draws()[0].textures[0]), rec->NameOf(page->DeviceTexture()));
    EXPECT_EQ(rec->Draws()[0].vertices[5].u, 0.5f);  // the whole texture's coordinates
}

TEST_F(DrawSprite, MaskedSpritesSpreadTheMaskOverTheSource) {
    TestSprite* s = OnePart();
    TestSprite* mask = Make(16, 16, {{{0, 0, 32, 0, 16, 16, other}}});
    const uint32_t d[4] = {~0u, ~0u, ~0u, ~0u}, e[4] = {};
    // The sprite's right half under the mask's whole picture.
    grDrawSpriteMasked(&kSprite, 0, 0, 32, 32, s, 32, 0, 32, 32, mask, 0, 0, 16, 16, d, e, 0);
    grFlush();
    ASSERT_EQ(rec->Draws().size(), 1u);
    const auto& v = rec->Draws()[0].vertices;
    EXPECT_EQ(rec->NameOf(rec->Draws()[0].textures[1]), rec->NameOf(other->DeviceTexture()));
    EXPECT_EQ((Floats{v[0].u, v[0].u2, v[0].v2}), (Floats{40 / 128.0f, 32 / 64.0f, 0}));
    EXPECT_EQ((Floats{v[3].u, v[3].u2, v[3].v2}), (Floats{72 / 128.0f, 48 / 64.0f, 16 / 64.0f}));
}

TEST_F(DrawSprite, BorderSpritesFillTheLetterboxMargins) {
    grEndScene();
    grPresent(nullptr, nullptr);
    Open(1024, 768, 1);  // 1920 x 1200: scale 1.5625, 160-pixel margins
    CBaseTexture* t = SolidTexture(64, 64, ~0u);
    TestSprite* s = Make(64, 64, {{{0, 0, 0, 0, 64, 64, t}}});
    grBeginScene();
    rec->ClearDraws();
    grPresent(s, nullptr);
    std::vector<Floats> quads;
    for (const auto& d : rec->Draws())
        if (d.textures[0]) quads.push_back({d.vertices[0].x, d.vertices[3].x, d.vertices[0].u, d.vertices[3].u});
    // Left as it is, right mirrored; -64 / 1.5625 = -40.96, cut to -40.
    EXPECT_EQ(quads, (std::vector<Floats>{{-40, 0, 0, 1}, {1024, 1064, 1, 0}}));
    sprites.clear();
    t->Release();
}

TEST_F(DrawSprite, SpritePixelsAreReadAndWrittenThroughTheirParts) {
    TestSprite* s = Halves();  // texels (0, 0) and (64, 32) of the page
    // A 4 x 2 rectangle across the cut at x = 32, its left column outside.
    const uint32_t words[6] = {0xFF102030u, 0x80405060u, 0x00708090u, 0xFFA0B0C0u, 0x01020304u, 0xFFFFFFFFu};
    int cut[4] = {};
    ASSERT_TRUE(grSetSpriteRect(s, 30, 30, 33, 34, words, cut));
    EXPECT_EQ((std::vector<int>{cut[0], cut[1], cut[2], cut[3]}), (std::vector<int>{30, 30, 33, 32}));
    uint32_t back[6] = {};
    ASSERT_TRUE(grGetSpriteRect(s, 30, 30, 33, 32, back));
    EXPECT_EQ(std::vector<uint32_t>(back, back + 6), std::vector<uint32_t>(words, words + 6));
    // The third column is the right half's first texel column.
    grLockedSprite locked;
    int pitch = 0;
    auto* bits = static_cast<uint8_t*>(page->Lock(&pitch));
    ASSERT_TRUE(bits);
    EXPECT_EQ(pixLoad(bits + (32 + 30) * pitch + 64 * 4, 4), words[2]);
    EXPECT_EQ(pixLoad(bits + 31 * pitch + 31 * 4, 4), words[4]);
    page->Unlock();
    ASSERT_TRUE(grLockSprite(s, &locked));
    EXPECT_EQ(locked.width, 64);
    EXPECT_EQ(locked.pitch, pitch);
    EXPECT_EQ((std::vector<int>{locked.shift[0], locked.bits[3]}), (std::vector<int>{16, 8}));
    EXPECT_EQ(pixLoad(locked.pixels + 30 * pitch + 30 * 4, 4), words[0]);
    grUnlockSprite(s);
    // Nothing left of the rectangle, nothing done.
    EXPECT_FALSE(grSetSpriteRect(s, 64, 0, 70, 8, words));
    EXPECT_FALSE(grGetSpriteRect(s, 8, 8, 8, 9, back));
    EXPECT_FALSE(grLockSprite(nullptr, &locked));
}

}  // namespace
