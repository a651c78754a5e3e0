// The renderer on the recording device: start-up and the view mapping, the
// texture format choice, the batch and its flush rules call by call, the
// shadowed states, clipping, the world matrix, the letterbox present and
// device loss.

#include <cmath>


#include "tests/engine/renderer_fixture.h"


namespace {

using Lines = std::vector<std::string>;

// Modulate for colour and alpha, blended by source alpha. These operations and factors equal the
// frame's defaults, so a draw in this state sends few state calls.
const sRenderState kSprite(4, 4, 1, 0x65);

// --- start-up ---

TEST_F(RendererTest, ModeSetsScaleMarginsAndWindowToView) {
    struct Case {
        int desktopW, desktopH, viewW, viewH, full;
        float scale;
        int marginX, marginY, targetW, targetH;
        int windowX, viewX;  // grWindowToViewX (windowX) == viewX
    };
    // The scale is the smaller of the two ratios: for 1024 x 768 on 1920 x 1200 it is min(1.875,
    // 1.5625), the view becomes 1600 wide and (1920 - 1600) / 2 = 160 is left on each side. Window
    // column 1919 gives (1919 - 160) / 1.5625 = 1125.76, rounded to 1126, which is beyond the view
    // and not clamped to it.
    const Case cases[] = {
        {1920, 1200, 1024, 768, 0, 1.0f, 0, 0, 1024, 768, 100, 100},
        {1920, 1080, 1366, 768, 1, 1920.0f / 1366.0f, 0, 0, 1920, 1080, 0, 0},
        {1920, 1200, 1024, 768, 1, 1.5625f, 160, 0, 1920, 1200, 160, 0},
        {1920, 1200, 1024, 768, 1, 1.5625f, 160, 0, 1920, 1200, 1919, 1126},
        {1024, 1280, 1024, 768, 1, 1.0f, 0, 256, 1024, 1280, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.viewW << "x" << c.viewH << " on " << c.desktopW << "x" << c.desktopH);
        // The desktop hook hands out this mode when it is asked, so it must be set before Open.
        desktop.width = c.desktopW;
        desktop.height = c.desktopH;
        Open(c.viewW, c.viewH, c.full);
        EXPECT_FLOAT_EQ(g_grScaleX, c.scale);
        EXPECT_FLOAT_EQ(g_grScaleY, c.scale);
        EXPECT_EQ(g_grMarginX, c.marginX);
        EXPECT_EQ(g_grMarginY, c.marginY);
        EXPECT_EQ(g_grTargetWidth, c.targetW);
        EXPECT_EQ(g_grTargetHeight, c.targetH);
        EXPECT_EQ(grWindowToViewX(c.windowX), c.viewX);
        // The mode reported is the view's size, also when the target is larger.
        int w, h, bits, full;
        grGetMode(&w, &h, &bits, &full);
        EXPECT_EQ(w, c.viewW);
        EXPECT_EQ(h, c.viewH);
        EXPECT_EQ(bits, 32);
        EXPECT_EQ(full, c.full);
        // The recording device reports 2048, yet the renderer limits itself to 512.
        EXPECT_EQ(g_grMaxTextureSize, 512);
        grDone(false);
    }
}

TEST_F(RendererTest, ModeIsZeroBeforeStartAndDesktopSizeComesFromTheDisplay) {
    // Starting from 1 shows that grGetMode writes zeros and does not just leave its arguments
    // alone.
    int w = 1, h = 1, bits = 1, full = 1;
    grGetMode(&w, &h, &bits, &full);
    EXPECT_EQ(w + h + bits + full, 0);
    EXPECT_FALSE(grIsInited());
    // The desktop size comes from the platform hook and is there before a device exists.
    grGetDesktopSize(&w, &h);
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1200);
}

TEST_F(RendererTest, TextureFormatsFollowTheDesktopAndWhatTheCardAccepts) {
    struct Case {
        plat::PixelFormat back;
        std::vector<plat::PixelFormat> refused;
        int rgb, rgba, rgba1;
    };
    using F = plat::PixelFormat;
    // With a 32-bit desktop, refusing X8R8G8B8 as well moves the RGB choice from 22 to 21, the
    // format also used with alpha. With a 16-bit one, refusing its first choices moves RGB from 23
    // to 24 and RGBA1 from 25 to 26.
    const Case cases[] = {
        {F::X8R8G8B8, {F::R8G8B8}, 22, 21, 21},
        {F::X8R8G8B8, {F::R8G8B8, F::X8R8G8B8}, 21, 21, 21},
        {F::R5G6B5, {}, 23, 26, 25},
        {F::R5G6B5, {F::R5G6B5, F::A1R5G5B5}, 24, 26, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.back));
        backFormat = c.back;
        refused = c.refused;
        accepted = {F::R8G8B8};
        // The device hook applies the refusals first and the acceptances after them, so a format
        // in both lists would end up accepted. Refused formats are therefore taken out here.
        for (F f : c.refused)
            accepted.erase(std::remove(accepted.begin(), accepted.end(), f), accepted.end());
        Open();
        EXPECT_EQ(g_grFormatRGB.format, c.rgb);
        EXPECT_EQ(g_grFormatRGBA.format, c.rgba);
        EXPECT_EQ(g_grFormatRGBA1.format, c.rgba1);
        // The first flag asks for RGBA and wins over the second; the second alone gives RGBA1, and
        // neither gives RGB.
        EXPECT_EQ(grGetTextureFormat(32, true, true), &g_grFormatRGBA);
        EXPECT_EQ(grGetTextureFormat(32, false, true), &g_grFormatRGBA1);
        EXPECT_EQ(grGetTextureFormat(32, false, false), &g_grFormatRGB);
        grDone(false);
    }
}

TEST_F(RendererTest, SameModeAfterAFrameKeepsTheDeviceButBeforeOneMakesItAgain) {
    Open(800, 600);
    Open(800, 600);
    EXPECT_EQ(devicesMade, 2);  // no frame begun yet
    grBeginScene();
    grPresent(nullptr, nullptr);
    plat::Device* device = g_grDevice;
    // A frame has been begun on this device, so the same mode keeps it: the count stays at 2 and
    // the pointer is unchanged. The other size below makes a third device.
    Open(800, 600);
    EXPECT_EQ(devicesMade, 2);
    EXPECT_EQ(g_grDevice, device);
    Open(640, 480);
    EXPECT_EQ(devicesMade, 3);
    EXPECT_EQ(g_grViewWidth, 640);
}

TEST_F(RendererTest, ModeChangeKeepsTexturesAndTargetsWithTheirPixels) {
    Open(800, 600);
    CBaseTexture* t = SolidTexture(4, 4, 0xFF102030);
    auto* target = new CRenderTarget(64, 32);
    g_grResman.Add(target);
    target->LoadIfNeeded();
    grBeginScene();
    grPresent(nullptr, nullptr);

    // The new size makes a new device and the fixture's rec now points to it, so the log read
    // below holds only the calls made on the new device.
    Open(1024, 768);
    ASSERT_TRUE(t->DeviceTexture());
    EXPECT_EQ(Calls(0, {"CreateTexture"}), Lines{"CreateTexture 4x4 A8R8G8B8 -> t1"});
    int pitch = 0;
    auto* bits = static_cast<uint8_t*>(t->Lock(&pitch));
    ASSERT_TRUE(bits);
    // Three rows down and 12 bytes in is the last texel, (3, 3): the whole picture has to be
    // carried over, not just its start.
    EXPECT_EQ(pixLoad(bits + 3 * pitch + 12, 4), 0xFF102030u);
    t->Unlock();
    // The target is loaded again by the mode change itself, without another LoadIfNeeded.
    EXPECT_TRUE(target->m_loaded);
    EXPECT_TRUE(target->GetTexture()->DeviceTexture());
    g_grResman.Release(target);
    t->Release();
}

TEST_F(RendererTest, EngineWindowIsSizedShownAndPresentKeepsItSized) {
    grSetEngineWindow(s_window.get());
    // No window is passed, so grInit falls back on the engine window set above and gives it the
    // size of the mode.
    ASSERT_EQ(0, grInit(320, 240, 32, 0, 0, nullptr));
    EXPECT_EQ(g_grDeviceWindow, s_window.get());
    EXPECT_EQ(s_window->Width(), 320);
    EXPECT_EQ(s_window->Height(), 240);
    // Stands for a window resized from outside; the next present must bring it back to 320 x 240.
    s_window->SetClientSize(500, 400);
    grBeginScene();
    grPresent(nullptr, nullptr);
    EXPECT_EQ(s_window->Width(), 320);
    // The window is shared by the tests of the suite, so it is unregistered and hidden again.
    grSetEngineWindow(nullptr);
    s_window->Hide();
}

TEST_F(RendererTest, SettingsGiveTheSyncAndTheSpriteQuality) {
    // The file has to be written before grInit asks for the settings.
    dir.Write("game.ini", "[main]\r\nsync=1\r\nSpriteQuality=2\r\n");
    Restart();
    ASSERT_EQ(0, grInit(800, 600, 32, 0, -1, s_window.get()));
    EXPECT_TRUE(lastVsync);  // a negative sync asks the settings
    EXPECT_EQ(g_grSpriteQuality, 2);
    // A sync of 0 is an explicit choice and wins over sync=1 in the settings.
    ASSERT_EQ(0, grInit(800, 600, 32, 0, 0, s_window.get()));
    EXPECT_FALSE(lastVsync);
}

TEST_F(RendererTest, CardWithoutTheNeededOperationsIsRefused) {
    // The hook copies the caps into the device as it is made, so they must be changed before
    // grInit.
    caps.opAdd = false;
    // The test window never has the input focus: no message, result 2.
    EXPECT_EQ(grInit(800, 600, 32, 0, 0, s_window.get()), 2);
    // The device had already been made when its caps were found wanting, and it must be given up
    // again.
    EXPECT_FALSE(g_grDevice);
    EXPECT_FALSE(grIsInited());
}

TEST_F(RendererTest, DeviceThatCannotBeMadeIsTriedTwiceThenEndsTheProgram) {
    // The hook counts failed attempts as well: one failure and one success make two.
    failCreations = 1;
    Open();
    EXPECT_EQ(devicesMade, 2);
    grDone(false);
    failCreations = 2;
    // The call runs in a child process, so the exit does not end the other tests. Both attempts
    // fail there.
    EXPECT_EXIT(grInit(800, 600, 32, 0, 0, s_window.get()), testing::ExitedWithCode(1),
                "The program needs video hardware supported DirectX 8.0 or higher version");
}

TEST_F(RendererTest, StartWithoutAWindowEndsTheProgram) {
    EXPECT_EXIT(grInit(800, 600, 32, 0, 0, nullptr), testing::ExitedWithCode(1), "Window not created");
}

// --- batch ---

struct Frame : RendererTest {
    void SetUp() override {
        RendererTest::SetUp();
        Open(800, 600);
        grBeginScene();
        // The calls of opening and of the frame's start are dropped, so a test sees just its own.
        rec->ClearCalls();
    }
    // Words are matched whole, so DrawPrimitive does not also catch DrawIndexedPrimitive and both
    // are listed. Vertex locks and states are left out.
    Lines Draws() const { return Calls(0, {"DrawPrimitive", "DrawIndexedPrimitive", "SetTexture", "SetIndices"}); }
};

TEST_F(Frame, BatchJoinsFlushesAndSplitsQuadsAsTheRulesSay) {
    CBaseTexture* a = SolidTexture(4, 4, 0xFFFFFFFF);
    CBaseTexture* b = SolidTexture(4, 4, 0xFFFFFFFF);
    struct Case {
        const char* name;
        std::function<void()> draw;
        Lines expected;
    };
    // Two quads are 8 vertices and 4 triangles, the 8 and 4 of the indexed call. A strip that
    // follows them starts at vertex 8, since the first two quads took 0 to 7.
    const std::vector<Case> cases = {
        {"two quads, one state and texture: one indexed call",
         [&] {
             AppendQuad(0, 0, 8, 8, ~0u, kSprite, a);
             AppendQuad(8, 0, 16, 8, ~0u, kSprite, a);
         },
         {"SetTexture 0 t1", "SetIndices i2", "DrawIndexedPrimitive TriangleList 0 0 8 0 4"}},
        {"a third quad with another texture flushes the first two",
         [&] {
             AppendQuad(0, 0, 8, 8, ~0u, kSprite, a);
             AppendQuad(8, 0, 16, 8, ~0u, kSprite, a);
             AppendQuad(16, 0, 24, 8, ~0u, kSprite, b);
         },
         {"SetTexture 0 t1", "SetIndices i2", "DrawIndexedPrimitive TriangleList 0 0 8 0 4", "SetTexture 0 t2",
          "DrawPrimitive TriangleStrip 8 2"}},
        {"one quad is a strip",
         [&] { AppendQuad(0, 0, 8, 8, ~0u, kSprite); },
         {"DrawPrimitive TriangleStrip 0 2"}},
        {"other primitive types go as they are",
         [&] {
             const sVertexXYZDST1 line[4] = {};
             g_grRenderBatch.Append(line, 4, 2, 2, kSprite, nullptr, nullptr);
         },
         {"DrawPrimitive LineList 0 2"}},
        {"another state flushes",
         [&] {
             AppendQuad(0, 0, 8, 8, ~0u, kSprite);
             // Only the blend differs, and that is enough: the first quad is drawn, and the second
             // follows as a strip from vertex 4.
             AppendQuad(0, 0, 8, 8, ~0u, sRenderState(4, 4, 1, 0x22));
         },
         {"DrawPrimitive TriangleStrip 0 2", "DrawPrimitive TriangleStrip 4 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grEndScene();
        grPresent(nullptr, nullptr);
        // A new frame unbinds the texture, so the next case has to send its SetTexture again even
        // when it uses the same one.
        grBeginScene();
        // Without this the vertices would go on behind those of the case before, and the expected
        // start vertices would depend on the order of the cases.
        g_grRenderBatch.stream2.start = g_grRenderBatch.stream2.used = 0;
        rec->ClearCalls();
        c.draw();
        grFlush();
        EXPECT_EQ(Draws(), c.expected);
    }
    a->Release();
    b->Release();
}

TEST_F(Frame, SpritesOnWholePixelsUnscaledAreSampledByPoint) {
    CBaseTexture* t = SolidTexture(8, 8, 0xFFFFFFFF);
    // The texture is 8 x 8, so a quad of 8 pixels from u 0 to 1 shows one texel per pixel. Swapped
    // corners mirror it and a narrower range shows a part.
    auto quad = [&](float x, float y, float w, float h, float u0 = 0, float u1 = 1) {
        const sVertexXYZDST1 v[4] = {{x, y, 0.5f, ~0u, 0, u0, 0},
                                     {x + w, y, 0.5f, ~0u, 0, u1, 0},
                                     {x, y + h, 0.5f, ~0u, 0, u0, 1},
                                     {x + w, y + h, 0.5f, ~0u, 0, u1, 1}};
        g_grRenderBatch.Append(v, 4, GR_QUADLIST, 1, kSprite, t, nullptr);
    };
    // The elements not set below keep the identity, so each matrix differs from it in one way.
    grMatrix moved, halfMoved, scaled, turned;
    moved.m[12] = 7;
    moved.m[13] = -3;
    halfMoved.m[12] = 0.5f;
    scaled.m[0] = scaled.m[5] = 2;
    turned.m[0] = turned.m[5] = 0;
    turned.m[1] = 1;
    turned.m[4] = -1;
    struct Case {
        const char* name;
        std::function<void()> draw;
        const char* filter;
    };
    // From 0.25 to 0.75 are 4 of 8 texels on 4 pixels, still one to one. A shift of 0.0625 is half
    // a texel and needs filtering. A quarter turn is filtered although its texels would fit the
    // pixels.
    const std::vector<Case> cases = {
        {"texel for pixel", [&] { quad(3, 4, 8, 8); }, "Point"},
        {"mirrored texel for pixel", [&] { quad(3, 4, 8, 8, 1, 0); }, "Point"},
        {"part of the texture", [&] { quad(3, 4, 4, 8, 0.25f, 0.75f); }, "Point"},
        {"half a pixel off", [&] { quad(3.5f, 4, 8, 8); }, "Linear"},
        {"stretched", [&] { quad(3, 4, 16, 8); }, "Linear"},
        {"texels half a pixel off", [&] { quad(3, 4, 8, 8, 0.0625f, 1.0625f); }, "Linear"},
        {"under a whole-pixel move", [&] { grSetMatrix(&moved); quad(3, 4, 8, 8); }, "Point"},
        {"under a half-pixel move", [&] { grSetMatrix(&halfMoved); quad(3, 4, 8, 8); }, "Linear"},
        {"under a scale", [&] { grSetMatrix(&scaled); quad(3, 4, 8, 8); }, "Linear"},
        {"under a quarter turn", [&] { grSetMatrix(&turned); quad(3, 4, 8, 8); }, "Linear"},
        {"one stretched quad in the batch", [&] { quad(3, 4, 8, 8); quad(3, 4, 16, 8); }, "Linear"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grEndScene();
        grPresent(nullptr, nullptr);
        // The new frame sets the filter back to Linear, so a Point chosen by the case before does
        // not hide the next SetFilter.
        grBeginScene();
        rec->ClearCalls();
        c.draw();
        grFlush();
        const Lines filters = Calls(0, {"SetFilter"});
        const std::string expected = std::string("SetFilter 0 ") + c.filter + " " + c.filter;
        // Linear is the frame's default: it is sent only when it changes.
        if (std::string(c.filter) == "Linear")
            EXPECT_TRUE(filters.empty()) << filters.front();
        else
            EXPECT_EQ(filters, Lines{expected});
        // The two quads of the last case also go in one call, so the stretched one decides the
        // filter for both.
        EXPECT_EQ(Calls(0, {"DrawPrimitive", "DrawIndexedPrimitive"}).size(), 1u);
    }
    t->Release();
}

TEST_F(Frame, FullBatchFlushesAndAFullStreamStartsAgainAtVertexZero) {
    // 511 quads are 2044 vertices, still below the limit, so nothing has been drawn yet.
    for (int q = 0; q < 511; ++q) AppendQuad(0, 0, 1, 1, ~0u, kSprite);
    EXPECT_TRUE(Draws().empty());
    AppendQuad(0, 0, 1, 1, ~0u, kSprite);  // 2044 + 4 is not below 2048
    // The 511 waiting quads go out as 1022 triangles before the new quad is stored.
    EXPECT_EQ(Draws(), (Lines{"SetIndices i2", "DrawIndexedPrimitive TriangleList 0 0 2044 0 1022"}));
    const Lines locks = Calls(0, {"Lock"});
    // The vertices are written as the quads are appended, not at the flush. NoOverwrite promises
    // the driver that vertices it may still be reading are left alone.
    EXPECT_EQ(locks.front(), "Lock v2 0 4 NoOverwrite");
    EXPECT_EQ(locks[510], "Lock v2 2040 4 NoOverwrite");
    // Going back to vertex 0 needs Discard, because earlier draws may still be using the old
    // contents.
    EXPECT_EQ(locks.back(), "Lock v2 0 4 Discard");  // never filled to the last vertex
    rec->ClearCalls();
    // The quad that caused the flush was still waiting, and it is now drawn from the stream's new
    // start.
    grFlush();
    EXPECT_EQ(Draws(), Lines{"DrawPrimitive TriangleStrip 0 2"});
}

TEST_F(Frame, DrawsThatCannotBeMadeAreDropped) {
    // 2048 vertices in one call are not below the limit even in an empty batch, so they are
    // dropped before a lock is made.
    std::vector<sVertexXYZDST1> many(2048);
    g_grRenderBatch.Append(many.data(), 2048, 4, 682, kSprite, nullptr, nullptr);
    grEndScene();
    AppendQuad(0, 0, 8, 8, ~0u, kSprite);  // outside a frame
    grFlush();
    EXPECT_TRUE(Calls(0, {"Lock", "DrawPrimitive", "DrawIndexedPrimitive"}).empty());
}

TEST_F(Frame, StatesGoThroughShadowCopiesAndFrameDefaultsAreSentAgain) {
    const Lines stateWords = {"SetColorOp", "SetAlphaOp", "SetBlendEnabled", "SetBlendFactors",
                              "SetAddressMode", "SetColorWriteMask", "SetTexture"};
    AppendQuad(0, 0, 8, 8, ~0u, kSprite);
    grFlush();
    // Modulate and source-alpha factors are the frame's defaults already.
    EXPECT_EQ(Calls(0, stateWords), (Lines{"SetBlendEnabled 1", "SetColorWriteMask f"}));
    rec->ClearCalls();
    // Selecting the first argument and turning blending off differ from the sprite state, so the
    // shadow copies let these changes through. The same draw repeated sends nothing more.
    sRenderState opaque(2, 2, 1, 0);
    opaque.writeMask = 8;
    AppendQuad(0, 0, 8, 8, ~0u, opaque);
    grFlush();
    AppendQuad(0, 0, 8, 8, ~0u, opaque);
    grFlush();
    // Blending off sends no factors; the second draw changes nothing.
    EXPECT_EQ(Calls(0, stateWords),
              (Lines{"SetColorOp 0 SelectArg1", "SetAlphaOp 0 SelectArg1", "SetBlendEnabled 0",
                     "SetColorWriteMask 8"}));
    grPresent(nullptr, nullptr);
    rec->ClearCalls();
    grBeginScene();
    // The start of a frame sends its defaults whether or not the shadow copies already hold them.
    // The order is part of the check: the device is tested first, and the clear comes after the
    // states and the viewport. The write mask is not among these calls and is left to the draws.
    EXPECT_EQ(Calls(0), (Lines{"TestCooperativeLevel -> Ok",
                               "BeginScene",
                               "SetTexture 0 null",
                               "SetAddressMode 0 Clamp Clamp",
                               "SetColorOp 0 Modulate",
                               "SetAlphaOp 0 Modulate",
                               "SetFilter 0 Linear Linear",
                               "SetTexture 1 null",
                               "SetAddressMode 1 Wrap Wrap",
                               "SetColorOp 1 Disable",
                               "SetAlphaOp 1 Disable",
                               "SetFilter 1 Linear Linear",
                               "SetAlphaTest 0 1",
                               "SetBlendFactors SrcAlpha InvSrcAlpha",
                               "SetBlendEnabled 0",
                               "SetSpecularEnabled 1",
                               "SetViewport 0 0 800 600",
                               "Clear all ff000000",
                               "TestCooperativeLevel -> Ok",
                               "SetViewport 0 0 800 600",
                               "SetTransform Projection"}));
}

TEST_F(Frame, AFreedTextureIsBoundAgainWhenAnotherTakesItsPlace) {
    CBaseTexture* a = SolidTexture(4, 4, ~0u);
    AppendQuad(0, 0, 8, 8, ~0u, kSprite, a);
    // The queued quad must be drawn before its texture is released.
    grFlush();
    a->Release();
    // The new texture may get the address of the freed one. A shadow copy comparing just the
    // pointer would then skip the bind and leave the old texture on the device.
    CBaseTexture* b = SolidTexture(4, 4, ~0u);
    AppendQuad(0, 0, 8, 8, ~0u, kSprite, b);
    grFlush();
    EXPECT_EQ(Calls(0, {"SetTexture"}), (Lines{"SetTexture 0 t1", "SetTexture 0 t2"}));
    b->Release();
}

TEST_F(Frame, QuadsReachTheDeviceWithTheirVerticesAndTheProjectionShiftsHalfAPixel) {
    AppendQuad(10, 20, 30, 40, 0x80FF0000u, kSprite, nullptr, 0x00102030u);
    grFlush();
    ASSERT_EQ(rec->Draws().size(), 1u);
    const auto& v = rec->Draws()[0].vertices;
    ASSERT_EQ(v.size(), 4u);
    // The corners come in the order top left, top right, bottom left, bottom right, so vertex 1
    // has the right edge and vertex 2 the bottom one.
    EXPECT_EQ(v[1].x, 30.0f);
    EXPECT_EQ(v[2].y, 40.0f);
    EXPECT_EQ(v[3].diffuse, 0x80FF0000u);
    EXPECT_EQ(v[3].specular, 0x00102030u);
    // AppendQuad gives one pair of texture coordinates, and the second pair reaches the device as
    // zero.
    EXPECT_EQ(v[3].u2, 0.0f);
    const float* p = rec->Transform(plat::TransformKind::Projection).m;
    // One pixel is 2 / 800 wide in device space, so the extra 1 / 800 in element 12 moves the
    // picture half a pixel to the left: x = 0.5 lands exactly on -1. Element 5 is negative because
    // y runs downwards in the view.
    EXPECT_FLOAT_EQ(p[0], 2.0f / 800);
    EXPECT_FLOAT_EQ(p[5], -2.0f / 600);
    EXPECT_FLOAT_EQ(p[10], 0.0f);
    EXPECT_FLOAT_EQ(p[12], -1.0f - 1.0f / 800);
    EXPECT_FLOAT_EQ(p[13], 1.0f + 1.0f / 600);
}

// --- clip and matrices ---

TEST_F(Frame, ClipIsCheckedClampedAndMappedOntoTheViewport) {
    // The right edge lies left of the left one, so the call is refused and the clip stays the full
    // view.
    grSetClip(10, 10, 5, 20);
    int x1, y1, x2, y2;
    grGetClip(&x1, &y1, &x2, &y2);
    EXPECT_EQ((std::vector<int>{x1, y1, x2, y2}), (std::vector<int>{0, 0, 800, 600}));
    // A clip that only reaches outside is cut to the view, not refused.
    grSetClip(-5, 20, 5000, 5000);
    grGetClip(&x1, &y1, &x2, &y2);
    EXPECT_EQ((std::vector<int>{x1, y1, x2, y2}), (std::vector<int>{0, 20, 800, 600}));
    grSetClip(100, 100, 100, 200);  // empty: nothing shows, the matrix stays finite
    for (float f : rec->Transform(plat::TransformKind::Projection).m) EXPECT_TRUE(std::isfinite(f));
    // The refused clip sent no viewport. The clamped one is 600 - 20 = 580 high.
    EXPECT_EQ(Calls(0, {"SetViewport"}), (Lines{"SetViewport 0 20 800 580", "SetViewport 100 100 0 100"}));
}

TEST_F(RendererTest, LetterboxedClipScalesTheViewport) {
    Open(1024, 768, 1);
    grBeginScene();
    rec->ClearCalls();
    grSetClip(0, 0, 1024, 768);
    grSetClip(100, 50, 200, 150);
    // With scale 1.5625 and a margin of 160, left 100 becomes 160 + 156.25 = 316, top 50 becomes
    // 78 and the 100 units of width and height become 156, fractions dropped.
    EXPECT_EQ(Calls(0, {"SetViewport"}), (Lines{"SetViewport 160 0 1600 1200", "SetViewport 316 78 156 156"}));
}

TEST_F(Frame, WorldMatrixIsSentOnlyInAFrameAndTheStackRestoresIt) {
    grMatrix moved;
    moved.m[12] = 5;
    grPushMatrix();
    grSetMatrix(&moved);
    grPushMatrix();
    // Changing the matrix above a saved one must not touch it: the pop brings the move by 5 back.
    grLoadIdentity();
    grPopMatrix();
    grMatrix now;
    grGetMatrix(&now);
    EXPECT_EQ(now.m[12], 5.0f);
    grPopMatrix();
    grGetMatrix(&now);
    EXPECT_EQ(now.m[12], 0.0f);
    grPopMatrix();  // nothing pushed: ignored
    // The set, the identity and the two real pops send one transform each. The pushes and the pop
    // of the empty stack send none.
    EXPECT_EQ(Calls(0, {"SetTransform"}).size(), 4u);
    grEndScene();
    // Outside a frame the call is ignored altogether, so the stored matrix does not change either.
    grSetMatrix(&moved);
    grGetMatrix(&now);
    EXPECT_EQ(now.m[12], 0.0f);
}

TEST_F(Frame, RenderTargetTakesTheClipAndTheBatchIsFlushedFirst) {
    auto* target = new CRenderTarget(128, 64);
    g_grResman.Add(target);
    target->LoadIfNeeded();
    AppendQuad(0, 0, 8, 8, ~0u, kSprite);
    rec->ClearCalls();
    // The result is the target that was set before. The waiting quad belongs to that one, so it
    // must be drawn before the switch.
    EXPECT_EQ(grSetRenderTarget(target), g_grBackBufferTarget);
    EXPECT_EQ(Calls(0, {"DrawPrimitive", "SetRenderTarget", "SetViewport"}),
              (Lines{"DrawPrimitive TriangleStrip 0 2", "SetRenderTarget r1", "SetViewport 0 0 128 64"}));
    // The clip is now limited by the target's 128 x 64 and not by the view.
    grSetClip(0, 0, 5000, 5000);
    int x1, y1, x2, y2;
    grGetClip(&x1, &y1, &x2, &y2);
    EXPECT_EQ(x2, 128);
    EXPECT_EQ(y2, 64);
    const sColor4c red(255, 0, 0, 255);
    grClear(target, &red);
    EXPECT_EQ(Calls().back(), "Clear 0 0 128 64 ffff0000");
    EXPECT_EQ(grSetRenderTarget(nullptr), target);
    EXPECT_EQ(grGetRenderTarget(), g_grBackBufferTarget);
    g_grResman.Release(target);

    // This target was not loaded, so grSetRenderTarget has to make it, and that creation is set to
    // fail. The back buffer must then stay in place, with no call that changes target or viewport.
    CRenderTarget unmade(64, 64);
    rec->FailRenderTargetCreations(1);
    rec->ClearCalls();
    EXPECT_EQ(grSetRenderTarget(&unmade), g_grBackBufferTarget);
    EXPECT_EQ(grGetRenderTarget(), g_grBackBufferTarget);
    EXPECT_TRUE(Calls(0, {"SetRenderTarget", "SetViewport"}).empty());
}

// --- present ---

struct MarginSprite {
    // The drawer is passed as a plain function and cannot carry a test object, so the calls are
    // gathered in a static list that has to be cleared before use.
    static std::vector<std::vector<float>> drawn;
    static void Draw(CBaseSprite*, float x, float y, float w, float h) { drawn.push_back({x, y, w, h}); }
    static int Width(CBaseSprite*) { return 64; }
};
std::vector<std::vector<float>> MarginSprite::drawn;

TEST_F(RendererTest, LetterboxPresentFillsOrDecoratesTheSideMargins) {
    Open(1024, 768, 1);  // 1920 x 1200: scale 1.5625, margins of 160 pixels
    grBeginScene();
    grPresent(nullptr, nullptr);
    // Turns the recorded draws into rectangles, from the first vertex of a quad to its last, the
    // opposite corner. Both layouts are handled because the two bars may be joined or drawn apart.
    auto rects = [&] {
        std::vector<std::vector<float>> out;
        for (const auto& d : rec->Draws()) {
            const size_t per = d.indexed ? 6 : 4;  // two triangles, or a strip
            for (size_t i = 0; i + per <= d.vertices.size(); i += per)
                out.push_back({d.vertices[i].x, d.vertices[i].y, d.vertices[i + per - 1].x,
                               d.vertices[i + per - 1].y});
        }
        return out;
    };
    // The bars lie outside the view in its own coordinates: 160 pixels / 1.5625 = 102.4, cut to
    // 102 on the left, and 1024 + 102 = 1126 on the right.
    EXPECT_EQ(rects(), (std::vector<std::vector<float>>{{-102, 0, 0, 768}, {1024, 0, 1126, 768}}));
    EXPECT_EQ(rec->Draws()[0].vertices[0].diffuse, 0xFF000000u);

    rec->ClearDraws();
    MarginSprite::drawn.clear();
    grSetMarginSpriteDrawer(MarginSprite::Draw, MarginSprite::Width);
    auto* sprite = reinterpret_cast<CBaseSprite*>(&MarginSprite::drawn);  // only passed through
    grBeginScene();
    grPresent(sprite, nullptr);
    // The left sprite, then the same sprite mirrored on the right.
    EXPECT_EQ(MarginSprite::drawn, (std::vector<std::vector<float>>{{-40, 0, 40, 768}, {1024, 0, -40, 768}}));
    // The sprite's 64 pixels are 64 / 1.5625 = 40.96, cut to 40 view units, and the black bars
    // shrink to what it leaves free.
    EXPECT_EQ(rects(), (std::vector<std::vector<float>>{{-102, 0, -40, 768}, {1064, 0, 1126, 768}}));
}

TEST_F(Frame, PresentEndsTheFrameShowsItAndClearsTheCounters) {
    AppendQuad(0, 0, 8, 8, ~0u, kSprite);
    // The parity goes from 1 to 0 with the present below.
    EXPECT_EQ(g_grPresentParity, 1);
    grPresent(nullptr, nullptr);
    // The waiting quad is drawn before the scene ends; after EndScene it would be lost.
    EXPECT_EQ(Calls(0, {"DrawPrimitive", "EndScene", "Present"}),
              (Lines{"DrawPrimitive TriangleStrip 0 2", "EndScene", "Present -> Ok"}));
    EXPECT_EQ(g_grPresentParity, 0);
    EXPECT_EQ(g_grSceneState, 0);
    for (int c : g_grFrameCounters) EXPECT_EQ(c, 0);
}

TEST_F(Frame, DebugDumpListsTexturesSavesThemAndPrintsTheCounters) {
    CBaseTexture* first = SolidTexture(4, 4, ~0u);
    // Width and height differ, so swapped sizes would show in the log line, and pure blue shows
    // the order of the colour bytes in the file.
    CBaseTexture* second = SolidTexture(8, 4, 0xFF0000FFu);
    AppendQuad(0, 0, 8, 8, ~0u, kSprite, second);
    grFlush();
    grDBGOut();
    // The log is closed first so that its lines are in the file when it is read.
    logCloseErrorLog();
    const std::string log = dir.Read("gerr.log");
    EXPECT_EQ(log.find("TextureLib[0]"), std::string::npos);  // the first entry is not listed
    EXPECT_NE(log.find("TextureLib[1]: 8x4 RGBA"), std::string::npos);
    EXPECT_NE(log.find("STATISTICS:"), std::string::npos);
    // One quad was drawn: a single call with 4 vertices. Counters that stayed at zero are printed
    // as well.
    EXPECT_NE(log.find("DrawPrimitive = 1"), std::string::npos);
    EXPECT_NE(log.find("NumberVertex = 4"), std::string::npos);
    EXPECT_NE(log.find("SetMaterial = 0"), std::string::npos);
    // The files are numbered by the place in the texture list, so the unlisted first entry leaves
    // no 000.tga.
    EXPECT_FALSE(dir.Exists("000.tga"));
    const std::string tga = dir.Read("001.tga");
    // An 18-byte header and 8 x 4 pixels of 4 bytes.
    ASSERT_GE(tga.size(), 18u + 8 * 4 * 4);
    EXPECT_EQ(uint8_t(tga[12]), 8);  // width
    EXPECT_EQ(uint8_t(tga[18]), 0xFF);  // blue of the first pixel
    first->Release();
    second->Release();
}

// --- device loss ---

struct Sprites {
    // The table operations are plain functions, so the counts are static and are set to zero
    // before they are used.
    static int unloads, reloads;
    static void Unload() { ++unloads; }
    static void Reload() { ++reloads; }
};
int Sprites::unloads = 0, Sprites::reloads = 0;

TEST_F(RendererTest, LostDeviceDrawsNothingThenResetsRestoresAndTellsTheGame) {
    Open();
    grSetGameEventProc(RecordEvent);
    grSpriteTableOps ops;
    ops.unloadAll = Sprites::Unload;
    ops.reloadAll = Sprites::Reload;
    grSetSpriteTableOps(ops);
    Sprites::unloads = Sprites::reloads = 0;
    CBaseTexture* picture = SolidTexture(4, 4, 0xFF00FF00);
    auto* target = new CRenderTarget(32, 32);
    g_grResman.Add(target);
    target->LoadIfNeeded();

    // One check reports the device lost, and the first reset after it fails, so three grBeginScene
    // calls are needed to get a frame.
    rec->ForceLoss(1);
    rec->FailResets(1);
    rec->ClearCalls();
    grBeginScene();  // lost: no frame
    EXPECT_EQ(g_grSceneState, -1);
    // No frame is open, so the quad is dropped and must not appear once the device is back.
    AppendQuad(0, 0, 8, 8, ~0u, kSprite);
    grBeginScene();  // needs a reset, which fails
    EXPECT_EQ(g_grSceneState, -1);
    // The game is told nothing while the reset has not worked.
    EXPECT_TRUE(s_events.empty());
    grBeginScene();  // the reset works
    EXPECT_EQ(g_grSceneState, 1);
    // The target is made again after the successful reset and before BeginScene, so it is ready
    // for the frame. No CreateTexture appears, because the picture was kept.
    EXPECT_EQ(Calls(0, {"TestCooperativeLevel", "Reset", "BeginScene", "CreateRenderTarget", "CreateTexture"}),
              (Lines{"TestCooperativeLevel -> Lost", "TestCooperativeLevel -> NotReset", "Reset -> failed",
                     "TestCooperativeLevel -> NotReset", "Reset -> ok", "TestCooperativeLevel -> Ok",
                     "CreateRenderTarget 32x32 -> r2 t3", "BeginScene", "TestCooperativeLevel -> Ok"}));
    EXPECT_TRUE(Calls(0, {"DrawPrimitive"}).empty());
    ASSERT_EQ(s_events.size(), 1u);
    EXPECT_EQ((std::vector<int>{s_events[0].code, s_events[0].a, s_events[0].b}), (std::vector<int>{0, 0x314, 0}));
    // The sprites are unloaded before both resets, the failed one too, but reloaded only after the
    // one that worked.
    EXPECT_EQ(Sprites::unloads, 2);
    EXPECT_EQ(Sprites::reloads, 1);
    EXPECT_TRUE(picture->DeviceTexture());  // textures keep their device object
    // The target's texture is a new device object, so a device pointer kept from before the loss
    // would be stale.
    EXPECT_EQ(rec->NameOf(target->GetTexture()->DeviceTexture()), "t3");
    g_grResman.Release(target);
    picture->Release();
}

}  // namespace
