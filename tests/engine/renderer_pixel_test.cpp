// The renderer on the OpenGL device of a hidden offscreen window, read back
// pixel by pixel: texel placement, every blend mode and stage operation the
// game uses, clipping, render targets, the letterbox and device loss.

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "tests/engine/renderer_fixture.h"

namespace {

struct Pixels : PixelTest {};

// Operation 3 takes the vertex colour for both colour and alpha, and blend 0 writes it unmixed, so
// a quad in this state leaves exactly its diffuse value in the target.
const sRenderState kDiffuse(3, 3, 1, 0);

TEST_F(Pixels, TexturedQuadPutsEachTexelOnItsPixel) {
    OpenGl(64, 64);
    // The format is chosen while the renderer opens, so the texture can be made only after OpenGl.
    // The 4-byte stores below need it to be a 32-bit one.
    CBaseTexture* t = grRegisterTexture(new CBitmapTexture(4, 4, &g_grFormatRGBA));
    ASSERT_TRUE(t);
    t->m_refCount = 1;
    int pitch = 0;
    auto* bits = static_cast<uint8_t*>(t->Lock(&pitch));
    // Red counts columns and green counts rows in steps of 60, so texel (3, 2) is 0xFFB47800. Near
    // allows a difference of two, so a picture shifted by a single texel fails.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) pixStore(bits + y * pitch + x * 4, 0xFF000000u | uint32_t(x * 60) << 16 | uint32_t(y * 60) << 8, 4);
    t->Unlock();
    grBeginScene();
    // Four pixels across for four texels: pixel 8 + x must show texel x. At flushes the batch
    // before it reads, so no flush is needed here.
    AppendQuad(8, 8, 12, 12, ~0u, sRenderState(2, 2, 1, 0), t);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_TRUE(Near(At(8 + x, 8 + y), 0xFF000000u | uint32_t(x * 60) << 16 | uint32_t(y * 60) << 8))
                << x << "," << y;
    // The right and bottom edges are exclusive: the quad covers pixels 8 to 11, and its neighbours
    // 7 and 12 keep the black that the scene was cleared to.
    EXPECT_EQ(At(7, 8), 0xFF000000u);
    EXPECT_EQ(At(12, 11), 0xFF000000u);
    grPresent(nullptr, nullptr);
    t->Release();
}

// A sprite on whole pixels shows its texels exactly; half a pixel off it is
// still filtered, each pixel between two texels.
TEST_F(Pixels, SpriteOnWholePixelsShowsItsTexelsAndOffThemIsFiltered) {
    OpenGl(64, 64);
    CBaseTexture* t = grRegisterTexture(new CBitmapTexture(8, 8, &g_grFormatRGBA));
    ASSERT_TRUE(t);
    t->m_refCount = 1;
    int pitch = 0;
    auto* bits = static_cast<uint8_t*>(t->Lock(&pitch));
    // The steps of 36 keep the largest value, 7 x 36 = 252, inside its byte. Alpha is full, so
    // blending by source alpha must give back the texel unchanged and the comparison can be exact.
    auto texel = [](int x, int y) { return 0xFF000000u | uint32_t(x * 36) << 16 | uint32_t(y * 36) << 8 | 0x11u; };
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) pixStore(bits + y * pitch + x * 4, texel(x, y), 4);
    t->Unlock();
    const sRenderState blended(4, 4, 1, 0x65);
    grBeginScene();
    AppendQuad(8, 8, 16, 16, ~0u, blended, t);
    // Half a pixel to the right, pixel 44 gets red (3 x 36 + 4 x 36) / 2 = 126, and its row 10 is
    // texel row 2, green 72. The quad shares state and texture with the one before it, which must
    // stay exact all the same.
    AppendQuad(40.5f, 8, 48.5f, 16, ~0u, blended, t);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(At(8 + x, 8 + y), texel(x, y)) << x << "," << y;
    // Pixel 44 samples halfway between texels 3 and 4.
    EXPECT_TRUE(Near(At(44, 10), 0xFF000000u | uint32_t(126) << 16 | uint32_t(72) << 8 | 0x11u));
    grPresent(nullptr, nullptr);
    t->Release();
}

// Sprites each under a matrix of its own show the same picture as when
// each is drawn under its matrix on the device: moves by whole and part
// pixels join one batch, turned and scaled sprites are drawn apart.
TEST_F(Pixels, SpritesUnderTheirOwnMatricesJoinOneBatchWithTheSamePicture) {
    OpenGl(96, 96);
    CBaseTexture* t = grRegisterTexture(new CBitmapTexture(8, 8, &g_grFormatRGBA));
    ASSERT_TRUE(t);
    t->m_refCount = 1;
    int pitch = 0;
    auto* bits = static_cast<uint8_t*>(t->Lock(&pitch));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pixStore(bits + y * pitch + x * 4, uint32_t(0x40 + x * 24) << 24 | uint32_t(x * 32) << 16 | uint32_t(y * 30) << 8 | 0x80u, 4);
    t->Unlock();
    std::vector<grMatrix> matrices;
    // Sprites stand in four rows of six. Those with i % 4 == 3 are turned and enlarged, six in
    // all, and the other 18 are only moved. Sprite 8, for example, goes to x = 8 + 2 x 14 + 2 x
    // 0.37 = 36.74 and y = 30.
    for (int i = 0; i < 24; ++i) {
        grMatrix m;
        const bool turned = i % 4 == 3;
        const float angle = turned ? float(i % 6) * 0.7f : 0.0f, scale = turned ? 1.25f : 1.0f;
        // Sprite 7 has only this element negated, which makes its matrix something other than a
        // plain turn with a scale.
        m.m[0] = std::cos(angle) * scale * (i == 7 ? -1.0f : 1.0f);
        m.m[1] = std::sin(angle) * scale;
        m.m[4] = -std::sin(angle) * scale;
        m.m[5] = std::cos(angle) * scale;
        m.m[12] = float(8 + (i % 6) * 14) + (i % 3) * 0.37f;
        m.m[13] = float(10 + (i / 6) * 20) + (i % 2) * 0.5f;
        matrices.push_back(m);
    }
    const sRenderState blended(4, 4, 1, 0x65);
    // Draws the same scene twice: with flushEach each sprite reaches the device under its own
    // matrix and gives the reference picture, without it the batch may join them.
    auto frame = [&](bool flushEach) {
        grBeginScene();
        grMatrix layer;
        // The one-pixel move lies under the sprites' matrices, so the pictures also depend on
        // grMultMatrix combining with the current matrix. It is set after grBeginScene because a
        // matrix set outside a frame is ignored.
        layer.m[12] = 1;
        grSetMatrix(&layer);
        for (const grMatrix& m : matrices) {
            grPushMatrix();
            grMultMatrix(&m);
            AppendQuad(-4, -4, 4, 4, 0xFFC0E0FFu, blended, t);
            if (flushEach) grFlush();
            // Without the flush the matrix is taken back while the quad still waits in the batch,
            // so the quad must already carry its own position.
            grPopMatrix();
        }
        grLoadIdentity();
        AppendQuad(0, 90, 8, 96, 0xFFFFFFFFu, blended, t);
        grFlush();
        // The counter has to be read before the present, which sets the frame's counters to zero.
        const int draws = g_grFrameCounters[5];
        std::vector<uint32_t> picture = g_grDevice->ReadPixels(nullptr, plat::Rect{0, 0, 96, 96});
        grPresent(nullptr, nullptr);
        return std::make_pair(draws, picture);
    };
    const auto [eachDraws, each] = frame(true);
    const auto [joinedDraws, joined] = frame(false);
    // 24 sprites flushed one by one and the last quad make 25 draws.
    EXPECT_EQ(eachDraws, 25);
    EXPECT_EQ(joinedDraws, 13);  // six runs of three moved sprites, six turned ones, the last quad
    ASSERT_EQ(each.size(), joined.size());
    size_t differing = 0;
    for (size_t i = 0; i < each.size(); ++i) differing += each[i] != joined[i];
    EXPECT_EQ(differing, 0u);
    // Two black pictures would be equal as well, so the pixels that differ from the background are
    // counted too.
    size_t drawn = 0;
    for (uint32_t p : joined) drawn += p != 0xFF000000u;
    EXPECT_GT(drawn, 1000u);  // the sprites are on the picture
    t->Release();
}

TEST_F(Pixels, BlendModesAndStageOperationsMixAsTheGameExpects) {
    OpenGl(64, 64);
    CBaseTexture* orange = SolidTexture(4, 4, 0xFFFF8000u);
    // White with zero alpha: where the alpha comes from the texture, the quad must vanish and
    // leave the grey background.
    CBaseTexture* clear = SolidTexture(4, 4, 0x00FFFFFFu);
    struct Case {
        const char* name;
        int colorOp, alphaOp, blend;
        uint32_t diffuse, specular;
        CBaseTexture* texture;
        uint32_t want;  // over a grey (64, 64, 64) background
    };
    // The low hex digit of blend picks the source factor and the high digit the destination
    // factor, so 0x65 is source alpha with inverse source alpha. For the first row that gives red
    // 255 x 0.5 + 64 x 0.5 = 160 (A0) and green 64 x 0.5 = 32 (20). The plain additive row gives
    // 0x64 + 0x40 = 0xA4.
    const Case cases[] = {
        {"alpha blend", 3, 3, 0x65, 0x80FF0000u, 0, nullptr, 0xFFA02020u},
        {"additive", 3, 3, 0x22, 0xFF643200u, 0, nullptr, 0xFFA47240u},
        {"opaque copy", 3, 3, 0x12, 0x10C08040u, 0, nullptr, 0xFFC08040u},
        {"additive by source alpha", 3, 3, 0x25, 0x80C80000u, 0, nullptr, 0xFFA44040u},
        {"premultiplied alpha", 3, 3, 0x62, 0x80800000u, 0, nullptr, 0xFFA02020u},
        {"darkening by source alpha", 3, 3, 0x61, 0x80FFFFFFu, 0, nullptr, 0xFF202020u},
        {"additive by destination alpha", 3, 3, 0x27, 0xFF640000u, 0, nullptr, 0xFFA44040u},
        {"texture alone", 2, 2, 0, 0xFF0000FFu, 0, orange, 0xFFFF8000u},
        {"modulate", 4, 4, 0x65, 0xFF80FFFFu, 0, orange, 0xFF808000u},
        {"colour modulated, alpha of the texture", 4, 2, 0x65, 0xFFFFFFFFu, 0, clear, 0xFF404040u},
        {"no texture samples white", 4, 4, 0, 0xFF336699u, 0, nullptr, 0xFF336699u},
        {"specular is added", 2, 2, 0, 0xFFFFFFFFu, 0x00003200u, orange, 0xFFFFB200u},
    };
    grBeginScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Repainting the whole screen unblended removes the previous case's result. It also sets
        // the target's alpha to 255, on which the destination alpha case depends.
        AppendQuad(0, 0, 64, 64, 0xFF404040u, kDiffuse);
        AppendQuad(16, 16, 48, 48, c.diffuse, sRenderState(c.colorOp, c.alphaOp, 1, c.blend), c.texture, c.specular);
        EXPECT_TRUE(Near(At(32, 32), c.want));
        // This pixel lies outside the 16 to 48 square and shows that the case touched nothing
        // else.
        EXPECT_TRUE(Near(At(8, 8), 0xFF404040u));
    }
    grPresent(nullptr, nullptr);
    orange->Release();
    clear->Release();
}

TEST_F(Pixels, ClipKeepsDrawingInside) {
    OpenGl(64, 64);
    grBeginScene();
    grSetClip(10, 20, 30, 40);
    AppendQuad(0, 0, 64, 64, 0xFFFFFFFFu, kDiffuse);
    // The clip's right and bottom are exclusive: it keeps columns 10 to 29 and rows 20 to 39.
    EXPECT_EQ(At(10, 20), 0xFFFFFFFFu);
    EXPECT_EQ(At(29, 39), 0xFFFFFFFFu);
    EXPECT_EQ(At(9, 25), 0xFF000000u);
    EXPECT_EQ(At(30, 25), 0xFF000000u);
    EXPECT_EQ(At(15, 40), 0xFF000000u);
    grPresent(nullptr, nullptr);
}

TEST_F(Pixels, RenderTargetIsDrawnIntoDrawnFromAndReused) {
    OpenGl(128, 128);
    auto* target = new CRenderTarget(32, 32);
    g_grResman.Add(target);
    target->LoadIfNeeded();
    // Kept for the comparison after both frames: drawing into the target again must not replace
    // its texture.
    CBitmapTexture* texture = target->GetTexture();
    const uint32_t colours[2] = {0xFFFF0000u, 0xFF00FF00u};
    // The second round uses another colour, so it cannot pass on what the first one left in the
    // target.
    for (uint32_t colour : colours) {
        grBeginScene();
        grSetRenderTarget(target);
        const sColor4c blue(0, 0, 255, 255);
        grClear(target, &blue);
        AppendQuad(0, 0, 16, 16, colour, kDiffuse);
        EXPECT_EQ(At(0, 0, target), colour);
        EXPECT_EQ(At(20, 20, target), 0xFF0000FFu);
        // Back to the back buffer before the target's texture is sampled, since a surface should
        // not be read while it is drawn into.
        grSetRenderTarget(nullptr);
        // 32 pixels for 32 texels: pixel 52 shows the target's pixel 2, inside the coloured
        // square, and pixel 78 shows its pixel 28, in the blue.
        AppendQuad(50, 50, 82, 82, ~0u, sRenderState(2, 2, 1, 0), target->GetTexture());
        EXPECT_TRUE(Near(At(52, 52), colour));  // the target's top row is its texture's top
        EXPECT_TRUE(Near(At(78, 78), 0xFF0000FFu));
        grPresent(nullptr, nullptr);
    }
    EXPECT_EQ(target->GetTexture(), texture);
    g_grResman.Release(target);
}

TEST_F(Pixels, AlphaOnlyWriteMaskAndDestinationAlphaOnATarget) {
    OpenGl(64, 64);
    auto* target = new CRenderTarget(16, 16);
    g_grResman.Add(target);
    grBeginScene();
    // The target has not been loaded beforehand; grSetRenderTarget makes it at this point.
    grSetRenderTarget(target);
    const sColor4c halfBlack(0, 0, 0, 128);
    grClear(target, &halfBlack);
    sRenderState alphaOnly(3, 3, 1, 0x12);
    // Mask 8 lets only alpha through: the white quad changes alpha from 0x80 to 0xC8 and leaves
    // the colour black.
    alphaOnly.writeMask = 8;
    AppendQuad(0, 0, 8, 16, 0xC8FFFFFFu, alphaOnly);
    // Red is scaled by the alpha already in the target: 200 x 128 / 255 = 100, or 0x64. The quads
    // do not overlap, so this half still has the cleared alpha.
    AppendQuad(8, 0, 16, 16, 0xFFC80000u, sRenderState(3, 3, 1, 0x27));
    EXPECT_TRUE(Near(At(4, 4, target), 0xC8000000u));
    EXPECT_TRUE(Near(At(12, 4, target), 0xFF640000u));  // alpha 255 x 0.5 + 128
    grSetRenderTarget(nullptr);
    grPresent(nullptr, nullptr);
    g_grResman.Release(target);
}

TEST_F(Pixels, FullScreenLetterboxesTheViewBetweenBlackMargins) {
    plat::DisplayMode mode;
    ASSERT_TRUE(plat::GetDesktopMode(&mode));
    // A view half as wide as the desktop: equal scale 1, margins of a quarter.
    OpenGl(mode.width / 2, mode.height, 1);
    // On a desktop 1920 wide the view is 960 wide, which leaves 480 on either side.
    EXPECT_EQ(g_grMarginX, mode.width / 4);
    grBeginScene();
    AppendQuad(0, 0, float(g_grViewWidth), float(g_grViewHeight), 0xFFFFFFFFu, kDiffuse);
    grFlush();
    // Quads are placed in view coordinates but At reads target pixels, so the margin has to be
    // added to reach the view's first column.
    const int x0 = g_grMarginX;
    EXPECT_EQ(At(x0, 5), 0xFFFFFFFFu);
    EXPECT_EQ(At(x0 + g_grViewWidth - 1, 5), 0xFFFFFFFFu);
    EXPECT_EQ(At(x0 - 1, 5), 0xFF000000u);
    EXPECT_EQ(At(x0 + g_grViewWidth, 5), 0xFF000000u);
    EXPECT_EQ(grWindowToViewX(x0 + 10), 10);
    grPresent(nullptr, nullptr);
}

TEST_F(Pixels, ForcedLossResetsKeepsTexturesRemakesTargetsAndTellsTheGame) {
    OpenGl(64, 64);
    grSetGameEventProc(RecordEvent);
    CBaseTexture* picture = SolidTexture(4, 4, 0xFF3366CCu);
    auto* target = new CRenderTarget(8, 8);
    g_grResman.Add(target);
    target->LoadIfNeeded();
    grBeginScene();
    grPresent(nullptr, nullptr);

    // The first grBeginScene after this finds the device still lost and starts no frame; the
    // second one resets it and goes on.
    g_grDevice->ForceLoss(1);
    grBeginScene();
    EXPECT_LT(g_grSceneState, 1);
    grBeginScene();
    ASSERT_EQ(g_grSceneState, 1);
    ASSERT_EQ(s_events.size(), 1u);
    EXPECT_EQ(s_events[0].a, 0x314);
    // The picture is drawn without being filled again, so its texels must have outlived the reset.
    AppendQuad(0, 0, 4, 4, ~0u, sRenderState(2, 2, 1, 0), picture);
    EXPECT_TRUE(Near(At(2, 2), 0xFF3366CCu));
    EXPECT_TRUE(target->m_loaded);
    grSetRenderTarget(target);
    // The target is drawn into afresh: the test asks that it exists and works after the reset, not
    // that it kept its old picture.
    AppendQuad(0, 0, 8, 8, 0xFF00FF00u, kDiffuse);
    EXPECT_EQ(At(3, 3, target), 0xFF00FF00u);
    grSetRenderTarget(nullptr);
    grPresent(nullptr, nullptr);
    g_grResman.Release(target);
    picture->Release();
}

}  // namespace
