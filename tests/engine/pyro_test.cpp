// The particle library on the renderer, on the recording device: blend
// codes, pictures on shared particle pages (and again after a device reset),
// quads reaching the batch in its corner order with page coordinates, the
// library's files read through the engine's file layer, and the demo
// effects drawn one quad a particle.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/graphics/pyro.h"
#include "tests/engine/pack_writer.h"
#include "tests/engine/sprite_fixture.h"

namespace {

namespace gfx = particles::gfx;
using PyroParticles::CPyroGraphics;
using PyroParticles::CPyroTexture;

// Sets up the particle bridge on the recording device. Picture makes textures and owns them
// through the list, PartOf and Shows look at where they landed on a page, and QuadsDrawn counts
// what reached the device.
class PyroTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        Open(800, 600);
    }
    void TearDown() override {
        // The pictures go first, before the library is closed and the base fixture taken down. A
        // test that deletes them itself has to clear the list.
        for (gfx::ITexture* t : textures) delete t;
        pyroDone();
        SpriteTest::TearDown();
    }

    // A w x h picture of the pattern made through the device, kept until
    // the test ends.
    CPyroTexture* Picture(int w, int h) {
        std::vector<uint8_t> rgba;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t c = Pattern(x, y);
                // Pattern gives alpha in the top byte, then red, green and blue, while the bitmap
                // wants the bytes in the order red, green, blue, alpha.
                rgba.insert(rgba.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 24)});
            }
        gfx::CBitmap bitmap(rgba.data(), w, h, w * 4);
        gfx::ITexture* t = nullptr;
        // Not an ASSERT, because those need a function returning void. On failure the caller gets
        // null and has to check for it.
        EXPECT_EQ(graphics.CreateTexture(&t, &bitmap, 0), 0);
        if (t) textures.push_back(t);
        // The pixel vector and the bitmap end with this call, so whatever the texture needs after
        // a device reset it must hold itself.
        return static_cast<CPyroTexture*>(t);
    }
    // Needs a texture that still has its sprite. The part describes the place on the page and can
    // change when the sprite is loaded again, so fetch it anew after a reset.
    static const sSpritePart& PartOf(CPyroTexture* t) { return t->m_sprite->m_frames.at(0).parts[0]; }

    // The page texel at (x, y) is picture pixel (px, py).
    testing::AssertionResult Shows(CBaseTexture* page, int x, int y, int px, int py) {
        const uint32_t c = Pattern(px, py);
        // The expected colour is packed into the page's own format first, so the comparison holds
        // even where that format keeps fewer bits than the pattern has.
        const uint32_t want = pixPack(*page->m_format, c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF, c >> 24);
        const uint32_t got = Texel(page, x, y);
        if (got == want) return testing::AssertionSuccess();
        return testing::AssertionFailure() << std::hex << "texel " << x << "," << y << " is " << got << ", want "
                                           << want;
    }

    // Quads drawn: a lone quad goes as a strip, more as indexed triangles.
    int QuadsDrawn() const {
        int quads = 0;
        // An indexed quad is two triangles, so 8 primitives count as 4 quads. A draw that is not
        // indexed counts as one quad whatever its primitive count.
        for (const auto& d : rec->Draws()) quads += d.indexed ? d.primitives / 2 : 1;
        return quads;
    }

    CPyroGraphics graphics;
    std::vector<gfx::ITexture*> textures;
};

TEST_F(PyroTest, LibraryBlendFactorsBecomeTheRendererBlendByte) {
    struct Case {
        int src, dst;
        uint8_t blend;
    };
    // Each factor is raised by one and takes a nibble, the source low and the destination high:
    // for 4 and 5 that is 5 and 6, giving 0x65.
    const Case cases[] = {{4, 5, 0x65}, {1, 1, 0x22}, {4, 1, 0x25}, {8, 0, 0x19}, {0, 9, 0xA1}};
    for (const Case& c : cases) {
        EXPECT_EQ(graphics.SetBlend(c.src, c.dst), 0);
        EXPECT_EQ(graphics.m_renderState.blend, c.blend) << c.src << "," << c.dst;
    }
    // The rest of the state: modulated texture and alpha, no second stage.
    EXPECT_EQ(graphics.m_renderState, sRenderState(4, 4, 1, 0xA1));
}

TEST_F(PyroTest, PicturesShareParticlePagesWithABorder) {
    CPyroTexture* a = Picture(32, 32);
    CPyroTexture* b = Picture(32, 32);
    ASSERT_TRUE(a && b);
    const sSpritePart& pa = PartOf(a);
    const sSpritePart& pb = PartOf(b);
    ASSERT_TRUE(pa.texture);
    // The pages form a list that starts at g_pyroPages. Both pictures being on its first page,
    // with no next one, shows that the space was shared.
    EXPECT_EQ(pa.texture, g_pyroPages);
    EXPECT_EQ(pb.texture, pa.texture);
    EXPECT_EQ(g_pyroPages->m_next, nullptr);
    EXPECT_EQ(pa.texture->m_width, 512);
    // The rectangle leaves out the border and its end is exclusive: 32 texels starting at 1 end at
    // 33.
    EXPECT_EQ((std::vector<int>{pa.srcX0, pa.srcY0, pa.srcX1, pa.srcY1}), (std::vector<int>{1, 1, 33, 33}));
    // 34 texels with the border take five cells of eight.
    EXPECT_EQ((std::vector<int>{pb.srcX0, pb.srcY0, pb.srcX1, pb.srcY1}), (std::vector<int>{41, 1, 73, 33}));
    EXPECT_TRUE(Shows(pa.texture, 1, 1, 0, 0));
    EXPECT_TRUE(Shows(pa.texture, 32, 20, 31, 19));
    EXPECT_TRUE(Shows(pa.texture, 0, 0, 0, 0));    // the border repeats the edge
    // Texel 33 lies one past the picture on both axes, so it is the border corner and repeats the
    // last pixel, (31, 31).
    EXPECT_TRUE(Shows(pa.texture, 33, 33, 31, 31));
    EXPECT_TRUE(Shows(pb.texture, 41, 1, 0, 0));
    EXPECT_EQ(a->m_sprite->GetWidth(), 32);
    EXPECT_TRUE(g_grSpriteTable.Contains(a->m_sprite));

    // The page goes with its last picture.
    for (gfx::ITexture* t : textures) delete t;
    // Without this TearDown would delete the same textures a second time.
    textures.clear();
    EXPECT_EQ(g_pyroPages, nullptr);
}

TEST_F(PyroTest, BitmapsWithoutPixelsOrOfABadSizeGiveNoTexture) {
    const uint8_t pixel[4] = {1, 2, 3, 4};
    // In order: no pixels, no width, a negative height, a pitch of 4 where two pixels need 8, and
    // a width of 511, which with a border on both sides takes 513 texels and cannot fit a page of
    // 512.
    const gfx::CBitmap bad[] = {
        {nullptr, 4, 4, 16}, {pixel, 0, 1, 4}, {pixel, 1, -1, 4}, {pixel, 2, 1, 4}, {pixel, 511, 1, 2044},
    };
    for (const gfx::CBitmap& b : bad) {
        // Starts as some pointer that is not null and is never followed, so the check below proves
        // that a failed call clears it.
        gfx::ITexture* t = reinterpret_cast<gfx::ITexture*>(&graphics);
        EXPECT_NE(graphics.CreateTexture(&t, &b, 0), 0) << b.m_width << "x" << b.m_height;
        EXPECT_EQ(t, nullptr);
    }
    gfx::CBitmap* made = nullptr;
    EXPECT_EQ(graphics.CreateBitmap(&made, pixel, 1, 1, 4), 0);
    ASSERT_TRUE(made);
    EXPECT_EQ((std::vector<int>{made->m_width, made->m_height, made->m_pitch}), (std::vector<int>{1, 1, 4}));
    // The bitmap refers to the caller's pixels and does not copy them, so they have to outlive it.
    // Deleting the bitmap leaves them alone, which is why an array on the stack works here.
    EXPECT_EQ(made->m_pixels, pixel);
    delete made;
    gfx::ITexture* fromFile = nullptr;
    EXPECT_EQ(graphics.CreateTextureFromFile(&fromFile, "data/effects/spark.png", 0, 0), -1);
    EXPECT_EQ(fromFile, nullptr);
}

// Sends two quads through the bridge, then appends the expected vertices straight to the batch and
// compares what the device got each time. Anything the batch itself does to the vertices is thus
// the same on both sides.
TEST_F(PyroTest, QuadsReachTheBatchInItsCornerOrderWithPageCoordinates) {
    CPyroTexture* t = Picture(32, 32);
    ASSERT_TRUE(t);
    gfx::IVertexBuffer* buffer = nullptr;
    // A vertex is six 4-byte values, 24 bytes in all, and 2048 of them make the 512 quads of a
    // full block.
    ASSERT_EQ(graphics.CreateVertexBuffer(&buffer, 24, 2048, 0, 0), 0);
    auto* v = static_cast<gfx::SVertex*>(buffer->GetBuffer());
    // Two quads, corners around each: A (0,0), B (1,0), C (1,1), D (0,1).
    for (int q = 0; q < 2; ++q) {
        const float x = 10.0f + 100.0f * q, y = 20.0f;
        // The colour differs by one between the quads, so swapped or repeated quads would be
        // noticed.
        const uint32_t colour = 0x80FF4020u + uint32_t(q);
        v[q * 4 + 0] = {x, y, 0, colour, 0, 0};
        v[q * 4 + 1] = {x + 16, y, 0, colour, 1, 0};
        v[q * 4 + 2] = {x + 16, y + 16, 0, colour, 1, 1};
        v[q * 4 + 3] = {x, y + 16, 0, colour, 0, 1};
    }
    grBeginScene();
    graphics.SetTexture(0, t);
    graphics.SetBlend(4, 1);
    EXPECT_EQ(graphics.IsDeviceLost(), 0);
    EXPECT_EQ(graphics.DrawQuads(buffer, 0, 2, 0), 0);
    // The batch holds quads back until it is flushed, so the draws are read only after this. They
    // are copied because the recording is cleared for the second half.
    grFlush();
    const auto viaBridge = rec->Draws();
    rec->ClearDraws();

    // What the batch gets for the same quads: A, B, D, C with page uv.
    const float u0 = 1 / 512.0f, u1 = 33 / 512.0f;
    std::vector<sVertexXYZDST2> want;
    for (int q = 0; q < 2; ++q) {
        const float x = 10.0f + 100.0f * q, y = 20.0f;
        const uint32_t colour = 0x80FF4020u + uint32_t(q);
        for (const auto& c : {std::pair<float, float>{0, 0}, {1, 0}, {0, 1}, {1, 1}})
            want.push_back({x + 16 * c.first, y + 16 * c.second, 0.5f, colour, 0, c.first ? u1 : u0,
                            c.second ? u1 : u0, 0, 0});
    }
    // 0x25 is the blend byte for the factors 4 and 1 that were set on the bridge above.
    sRenderState state(4, 4, 1, 0x25);
    g_grRenderBatch.Append(want.data(), 8, GR_QUADLIST, 2, state, PartOf(t).texture, nullptr);
    grFlush();
    const auto direct = rec->Draws();
    // Both quads share texture and state, so they must arrive as a single draw.
    ASSERT_EQ(viaBridge.size(), 1u);
    ASSERT_EQ(direct.size(), 1u);
    ASSERT_EQ(viaBridge[0].vertices.size(), direct[0].vertices.size());
    for (size_t i = 0; i < direct[0].vertices.size(); ++i) {
        const sVertexXYZDST2 &g = viaBridge[0].vertices[i], &w = direct[0].vertices[i];
        EXPECT_EQ((std::vector<float>{g.x, g.y, g.z, g.u, g.v}), (std::vector<float>{w.x, w.y, w.z, w.u, w.v})) << i;
        EXPECT_EQ(g.diffuse, w.diffuse) << i;
    }
    EXPECT_EQ(viaBridge[0].textures[0], PartOf(t).texture->DeviceTexture());
    EXPECT_FALSE(Calls(0, {"SetBlendFactors"}).empty());
    EXPECT_EQ(Calls(0, {"SetBlendFactors"}).back(), "SetBlendFactors SrcAlpha One");
    grPresent(nullptr, nullptr);
    delete buffer;
}

TEST_F(PyroTest, QuadRangesAreKeptWithinTheBlockAndNeedATexture) {
    CPyroTexture* t = Picture(8, 8);
    ASSERT_TRUE(t);
    gfx::IVertexBuffer2* buffer2 = nullptr;
    ASSERT_EQ(graphics.CreateVertexBuffer2(&buffer2, 24, 2048, 0, 0), 0);
    // The second buffer type is an adaptor around a plain vertex buffer, which it must still hold
    // after all the drawing.
    auto* adaptor = static_cast<gfx::CVertexBuffer2Adaptor*>(buffer2);
    std::vector<gfx::SVertex> quads(gfx::kMaxQuadsPerBuffer * 4);
    for (size_t i = 0; i < quads.size(); ++i) quads[i] = {float(i % 700), float(i / 700), 0, 0xFFFFFFFFu, 0, 0};
    ASSERT_EQ(buffer2->Write(quads.data(), 0, gfx::kVertexBufferBytes, 0), 0);
    struct Case {
        const char* name;
        bool texture;
        int first, count, drawn;
    };
    // A range running past the end is cut, so 5 quads from 510 leave 2. A negative start is not
    // cut to fit: the whole call draws nothing. Each case still returns 0, so the library sees no
    // error.
    const Case cases[] = {
        {"a full block", true, 0, 512, 512},
        {"past the end", true, 510, 5, 2},
        {"starting past the end", true, 512, 1, 0},
        {"no quads", true, 0, 0, 0},
        {"a negative start", true, -1, 4, 0},
        {"no texture set", false, 0, 4, 0},
    };
    grBeginScene();
    for (const Case& c : cases) {
        rec->ClearDraws();
        graphics.SetTexture(0, c.texture ? t : nullptr);
        EXPECT_EQ(graphics.DrawBuffer2(buffer2, c.first, c.count, 0), 0) << c.name;
        // Flushed inside the loop so that the quads of one case are not counted in the next.
        grFlush();
        EXPECT_EQ(QuadsDrawn(), c.drawn) << c.name;
    }
    grPresent(nullptr, nullptr);
    EXPECT_TRUE(adaptor->GetInner());
    delete buffer2;
}

// IsDeviceLost also answers yes when no frame is open, so drawing is possible only between a
// grBeginScene that succeeded and grPresent.
TEST_F(PyroTest, NothingIsDrawnOutsideAFrameOrWhileTheDeviceIsLost) {
    CPyroTexture* t = Picture(16, 16);
    ASSERT_TRUE(t);
    EXPECT_NE(graphics.IsDeviceLost(), 0);  // no frame yet
    grBeginScene();
    EXPECT_EQ(graphics.IsDeviceLost(), 0);
    grPresent(nullptr, nullptr);
    // The loss lasts for one attempt: the next grBeginScene fails, and the one after it resets the
    // device and opens a frame.
    rec->ForceLoss(1);
    grBeginScene();  // lost: no frame
    EXPECT_NE(graphics.IsDeviceLost(), 0);

    // The reset unloads every sprite; the picture is placed and written
    // again from its kept pixels.
    grBeginScene();
    ASSERT_EQ(graphics.IsDeviceLost(), 0);
    EXPECT_TRUE(t->m_sprite->m_loaded);
    const sSpritePart& p = PartOf(t);
    ASSERT_TRUE(p.texture);
    EXPECT_EQ(p.texture, g_pyroPages);
    // With the page built anew, the picture is again the first on it: 16 texels starting behind
    // the border at 1, so it ends at 17.
    EXPECT_EQ((std::vector<int>{p.srcX0, p.srcY0, p.srcX1, p.srcY1}), (std::vector<int>{1, 1, 17, 17}));
    EXPECT_TRUE(Shows(p.texture, 1, 1, 0, 0));
    EXPECT_TRUE(Shows(p.texture, 16, 16, 15, 15));
    grPresent(nullptr, nullptr);
}

TEST_F(PyroTest, TexturesOutlivingTheRendererDrawNothing) {
    CPyroTexture* t = Picture(16, 16);
    ASSERT_TRUE(t);
    grDone(false);  // deletes every sprite and texture
    // The texture object belongs to the test and survives, but its pointer to the deleted sprite
    // must be cleared. TearDown later deletes it in this state.
    EXPECT_EQ(t->m_sprite, nullptr);
    EXPECT_EQ(g_pyroPages, nullptr);
    // The renderer is open again, yet the old texture does not get a new sprite. Drawing with it
    // returns 0 and records nothing.
    Open(800, 600);
    gfx::IVertexBuffer* buffer = nullptr;
    graphics.CreateVertexBuffer(&buffer, 24, 2048, 0, 0);
    grBeginScene();
    graphics.SetTexture(0, t);
    EXPECT_EQ(graphics.DrawQuads(buffer, 0, 4, 0), 0);
    grFlush();
    EXPECT_TRUE(rec->Draws().empty());
    grPresent(nullptr, nullptr);
    delete buffer;
}

TEST_F(PyroTest, TheLibraryOpensOnceAndClosesOnce) {
    pyroDone();  // closed: nothing happens
    EXPECT_EQ(g_pyroLibrary, nullptr);
    pyroInit();
    particles::CParticleLibrary* first = g_pyroLibrary;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetDevice(), g_pyroGraphics);
    pyroInit();
    EXPECT_EQ(g_pyroLibrary, first);
    // Opening is not counted: after two calls of pyroInit a single pyroDone closes the library and
    // clears both globals.
    pyroDone();
    EXPECT_EQ(g_pyroLibrary, nullptr);
    EXPECT_EQ(g_pyroGraphics, nullptr);
}

// The smallest effect the tests need. The emitter's name serves as a label that tells which of
// several files was really read.
std::string Effect(const char* emitter) {
    return std::string("<effect><emitter name='") + emitter +
           "'><layer><emission rate='5'/></layer></emitter></effect>";
}

TEST_F(PyroTest, EffectFilesAreReadThroughTheEngineFileLayer) {
    // In the pack the data would start at offset 1 + 4 + 19 + 1 = 25, which is odd, so this
    // version 2 entry also has the pad byte.
    dir.Write("fx.pak", MakePack(2, {{"data/fx/packed.pyro", Effect("from the pack")}}));
    ASSERT_EQ(filePackOpen(F("fx.pak")), 1);
    dir.Write("data/fx/Mixed.PYRO", Effect("any case"));
    dir.Write("data/fx/local.pyro", Effect("not localised"));
    // The same relative path exists twice, and the copy under the language directory has to win
    // over the plain one.
    dir.Write("data/_localization/en/data/fx/local.pyro", Effect("localised"));
    pyroInit();
    ASSERT_TRUE(g_pyroLibrary);
    struct Case {
        const char* file;
        const char* emitter;
    };
    const Case cases[] = {
        {"data/fx/packed.pyro", "from the pack"},
        {"data/fx/mixed.pyro", "any case"},
        {"data/fx/local.pyro", "localised"},
    };
    for (const Case& c : cases) {
        particles::CEffectFile* f = g_pyroLibrary->LoadEffect(c.file);
        ASSERT_TRUE(f) << c.file << ": " << g_pyroLibrary->GetLastError();
        ASSERT_TRUE(f->GetEmitterDesc(0));
        EXPECT_EQ(f->GetEmitterDesc(0)->name, c.emitter);
        f->Release();
    }
    EXPECT_EQ(g_pyroLibrary->LoadEffect("data/fx/missing.pyro"), nullptr);
    // The error text has to name the file, since the null result alone does not tell which one
    // failed.
    EXPECT_NE(g_pyroLibrary->GetLastError().find("missing.pyro"), std::string::npos) << g_pyroLibrary->GetLastError();
}

// Counts the quads that the library says it drew.
struct CountingGraphics : CPyroGraphics {
    // Adds up the library's own count and passes the call on, so drawing goes on as usual and the
    // count can be compared with what the device received.
    int EndDraw(int quads) override {
        drawn += quads;
        return CPyroGraphics::EndDraw(quads);
    }
    int drawn = 0;
};

TEST_F(PyroTest, DemoEffectsDrawEveryQuadFromParticlePages) {
    std::filesystem::create_directories(dir.Path("data"));
    std::filesystem::copy(GAME_SOURCE_DIR "/data/data/effects", dir.Path("data/effects"));
    CountingGraphics device;
    particles::CParticleLibrary* library = particles::CreateParticleLibrary(particles::kParticleLibraryVersion, 2);
    ASSERT_TRUE(library);
    // The library uses this device and the file object inside it, so it is shut down before the
    // device goes out of scope at the end of the test.
    ASSERT_TRUE(library->Initialize(&device, &device.m_files));
    for (const char* name : {"sparkle", "smoke", "rain", "snow"}) {
        const std::string file = std::string("data/effects/") + name + ".pyro";
        particles::CEffectFile* f = library->LoadEffect(file.c_str());
        ASSERT_TRUE(f) << library->GetLastError();
        particles::CEmitter* e = f->CreateEmitter(f->GetEmitterDesc(0)->name.c_str());
        ASSERT_TRUE(e) << library->GetLastError();
        float t = 0;
        // Fifty steps of 0.02 simulate one second, so that there are particles to draw.
        for (int i = 0; i < 50; ++i, t += 0.02f) e->Move(t, 0.02f, 400, 100, 0, true);
        grBeginScene();
        rec->ClearDraws();
        // Set back for each effect, like the recording, so the two counts cover the same Render
        // call.
        device.drawn = 0;
        e->Render();
        grFlush();
        // Particles just born or about to die may be invisible and are skipped.
        EXPECT_GT(device.drawn, e->GetParticleCount() / 2) << name;
        EXPECT_EQ(QuadsDrawn(), device.drawn) << name;
        for (const auto& d : rec->Draws()) {
            bool onPage = false;
            // Each draw must use one of the shared pages as its first texture; the list is walked
            // because the pictures may be spread over several.
            for (CPyroBitmapTexture* p = g_pyroPages; p; p = p->m_next)
                onPage = onPage || d.textures[0] == p->DeviceTexture();
            EXPECT_TRUE(onPage) << name;
        }
        grPresent(nullptr, nullptr);
        // The emitter was made from the file's description, so it goes first and the file after
        // it.
        e->Destroy();
        f->Release();
    }
    library->Shutdown();
    particles::DestroyParticleLibrary(library);
    EXPECT_EQ(g_pyroPages, nullptr);  // every picture has gone with its file
}

}  // namespace
