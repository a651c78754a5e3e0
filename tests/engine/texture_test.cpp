// Texture wrappers, the texture table, render targets, the resource
// manager and the colour and render-state values.

#include "engine/core/mem.h"
#include "tests/engine/renderer_fixture.h"

namespace {

using Lines = std::vector<std::string>;

TEST_F(RendererTest, DeviceTexturesArePowersOfTwoWithinTheCard) {
    caps.maxTextureWidth = caps.maxTextureHeight = 512;
    Open();
    struct Case {
        int w, h;
        bool made;
    };
    // A side of 1 is refused although it is a power of two. 300 is not one, 1024 exceeds the
    // card's 512, and 0 is refused as well.
    const Case cases[] = {{256, 128, true}, {2, 2, true},      {1, 64, false},
                          {300, 256, false}, {1024, 1024, false}, {0, 16, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        EXPECT_EQ(grCreateDeviceTexture(c.w, c.h, &g_grFormatRGBA) != nullptr, c.made);
    }
    EXPECT_FALSE(grCreateDeviceTexture(16, 16, nullptr));
}

TEST(TextureTable, ReusesNullSlotsAndGrowsByHalf) {
    gPtrArray<int> table(200);
    int a = 0, b = 0, c = 0, d = 0;
    table.Add(&a);
    table.Add(&b);
    table.Add(&c);
    // Remove empties slot 1 without moving the others, so the count stays 3 and indices already
    // handed out stay valid. The next Add fills that slot instead of taking index 3.
    table.Remove(&b);
    EXPECT_EQ(table.count, 3);
    EXPECT_EQ(table.Add(&d), 1);
    for (int i = 3; i < 200; ++i) table.Add(&a);
    EXPECT_EQ(table.capacity, 200);
    EXPECT_EQ(table.Add(&a), 200);
    EXPECT_EQ(table.capacity, 300);
    EXPECT_EQ(table[1], &d);

    gPtrArray<int> emptied;  // capacity 0, as after a Clear
    // Half of 0 is 0, so growing by half alone would never leave capacity 0; the table has to take
    // a larger step here.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(emptied.Add(&a), i);
    EXPECT_GE(emptied.capacity, 40);
}

TEST_F(RendererTest, RegisteredTextureLocksDestroysAndCountsItself) {
    Open();
    const int created = CBaseTexture::s_created, deleted = CBaseTexture::s_deleted;
    CBaseTexture* t = grRegisterTexture(new CBitmapTexture(8, 4, &g_grFormatRGBA));
    ASSERT_TRUE(t);
    EXPECT_GE(g_grTextureTable.IndexOf(t), 0);
    int pitch = 0;
    auto* bits = static_cast<uint8_t*>(t->Lock(&pitch));
    ASSERT_TRUE(bits);
    EXPECT_EQ(pitch, 32);
    // Writes row 1, column 1: one pitch of 8 * 4 = 32 bytes, then one texel of 4. ReadPixels turns
    // the rows over, so with a height of 4 this row comes out as row 4 - 1 - 1 = 2.
    pixStore(bits + pitch + 4, 0x80112233u, 4);
    t->Unlock();
    int w = 0, h = 0, bytes = 0;
    // The caller owns the returned buffer and frees it with memFree. ReadPixels locks the texture
    // itself, so the call log below holds two Lock and Unlock pairs.
    uint8_t* copy = t->ReadPixels(&w, &h, &bytes);
    ASSERT_TRUE(copy);
    EXPECT_EQ(bytes, 4);
    EXPECT_EQ(pixLoad(copy + (2 * 8 + 1) * 4, 4), 0x80112233u);  // row 1 of 4, stored bottom-up
    memFree(copy);
    EXPECT_EQ(Calls(0, {"Lock t1", "Unlock t1"}).size(), 4u);

    // A texture the device refuses is deleted at once.
    rec->FailTextureCreations(1);
    EXPECT_FALSE(grRegisterTexture(new CBitmapTexture(8, 8, &g_grFormatRGBA)));

    // Registration leaves the count at 0. The pair takes it to 1 and back, and reaching 0 in
    // Release destroys the texture and takes it off the table.
    t->AddRef();
    t->Release();
    EXPECT_EQ(CBaseTexture::s_deleted, deleted + 2);  // the refused one and t
    EXPECT_EQ(CBaseTexture::s_created, created + 2);
    EXPECT_EQ(g_grTextureTable.IndexOf(t), -1);
    EXPECT_EQ(Calls().back(), "Release t1");
}

TEST_F(RendererTest, DestroyLeavesATextureThatIsNoLongerListed) {
    Open();
    CBaseTexture* t = SolidTexture(4, 4, ~0u);
    g_grTextureTable.Remove(t);
    // The count reaches 0, but a texture missing from the table is not destroyed. The object and
    // its device texture live on, so the test has to delete it.
    t->Release();
    EXPECT_TRUE(t->DeviceTexture());
    delete t;
}

TEST_F(RendererTest, RenderTargetLoadsItsWrappersAndRetriesAfterAFailedLoad) {
    Open();
    CRenderTarget target(64, 32);
    rec->FailRenderTargetCreations(1);
    target.LoadIfNeeded();
    EXPECT_FALSE(target.m_loaded);
    EXPECT_FALSE(target.m_texture);
    target.LoadIfNeeded();
    ASSERT_TRUE(target.m_loaded);
    ASSERT_TRUE(target.GetTexture());
    EXPECT_EQ(target.m_texture->m_refCount, 1);
    EXPECT_EQ(target.m_surface->m_refCount, 1);
    EXPECT_FALSE(target.m_texture->IsSurface());
    EXPECT_TRUE(target.m_surface->IsSurface());
    EXPECT_EQ(rec->NameOf(target.GetTexture()->DeviceTexture()), "t1");
    rec->ClearCalls();
    target.LoadIfNeeded();  // loaded: nothing made again
    EXPECT_TRUE(Calls(0, {"CreateRenderTarget"}).empty());

    // Someone who still holds the texture keeps a wrapper without a device
    // object once the target lets go.
    CBitmapTexture* held = target.m_texture;
    // This second count keeps the wrapper alive when the target drops its own. The device object
    // goes all the same, so a holder must be ready for null from DeviceTexture and Lock.
    held->AddRef();
    target.UnloadIfLoaded();
    EXPECT_EQ(rec->DefaultPoolObjects(), 4);  // the batch's buffers only
    EXPECT_FALSE(held->DeviceTexture());
    EXPECT_FALSE(held->Lock(nullptr));
    held->Release();
}

TEST_F(RendererTest, BackBufferHasNoTextureAndDestroyOnlyUnloadsIt) {
    Open();
    CBackBuffer* back = g_grBackBufferTarget;
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->m_loaded);
    EXPECT_EQ(back->m_width, 800);
    EXPECT_FALSE(back->GetTexture());
    back->Destroy();
    EXPECT_FALSE(back->m_loaded);
    EXPECT_EQ(g_grBackBufferTarget, back);
}

TEST_F(RendererTest, ResourceManagerReleasesReportsAndReloadsInOrder) {
    Open();
    auto* a = new CRenderTarget(16, 16);
    auto* b = new CRenderTarget(32, 32);
    g_grResman.Add(a);
    g_grResman.Add(b);
    EXPECT_EQ(g_grResman.Count(), 2);
    a->LoadIfNeeded();
    testing::internal::CaptureStderr();
    g_grResman.UnloadAllResources(true);
    const std::string report = testing::internal::GetCapturedStderr();
    const std::string line =
        "gResman::UnloadAllResources resource left: Resiurce unidentified: pls override gManagedResource::ToString";
    // Both targets give the same line, the unloaded b as well, so the second search starts one
    // past the first hit.
    const size_t first = report.find(line);
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(report.find(line, first + 1), std::string::npos);
    EXPECT_FALSE(a->m_loaded);

    b->LoadIfNeeded();
    rec->ClearCalls();
    g_grResman.LoadAllResources();  // b is loaded already
    // The names are numbered in order of creation: a took the first pair, b the second, and the
    // reload of a the third.
    EXPECT_EQ(Calls(0, {"CreateRenderTarget"}), Lines{"CreateRenderTarget 16x16 -> r3 t3"});

    g_grResman.Release(a);
    EXPECT_EQ(g_grResman.Count(), 1);
    g_grResman.Release(a);  // no longer registered: ignored
    EXPECT_EQ(g_grResman.Count(), 1);

    // At exit what is left is reported and unloaded, not deleted.
    gResman atExit;
    // b is now registered with two managers that each hold a reference, hence the count of 2
    // below. DeleteAllResources unloads b but does not give its reference back, so the test sets
    // the count to 1 by hand before g_grResman releases the last one.
    atExit.Add(b);
    testing::internal::CaptureStderr();
    atExit.DeleteAllResources(false);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("gResman::DeleteAllResources resource left: "),
              std::string::npos);
    EXPECT_FALSE(b->m_loaded);
    EXPECT_EQ(b->m_refCount, 2);
    b->m_refCount = 1;
    g_grResman.Release(b);
    EXPECT_EQ(g_grResman.Count(), 0);
}

TEST(Colour, ConstructorCutsHighValuesAndKeepsTheLowByte) {
    struct Case {
        int r, g, b, a;
        uint32_t word;
    };
    // Values above 255 become 255, while a negative one keeps its low byte: -1 gives 0xFF. The
    // word holds alpha, red, green and blue from the top, so 1, 2, 3, 4 give 0x04010203.
    const Case cases[] = {{300, 255, 256, 1000, 0xFFFFFFFFu},
                          {-1, 0, 0, 0, 0x00FF0000u},
                          {1, 2, 3, 4, 0x04010203u}};
    for (const Case& c : cases) EXPECT_EQ(sColor4c(c.r, c.g, c.b, c.a).Word(), c.word);
    const sColor4c c = sColor4c::FromWord(0x80402010u);
    EXPECT_EQ((std::vector<int>{c.r, c.g, c.b, c.a}), (std::vector<int>{0x40, 0x20, 0x10, 0x80}));
    uint32_t word = 0;
    std::memcpy(&word, &c, 4);
    EXPECT_EQ(word, 0x80402010u);  // memory order blue, green, red, alpha
}

TEST(RenderState, AdditiveBlendWithoutAlphaStageAddsTheColourAsItIs) {
    struct Case {
        int colorOp, alphaOp, colorOp1, blend;
        int stored;
    };
    // An alphaOp of 0 or 1 turns blend 0x25 into 0x22, while 4 leaves it alone; 0x65 is stored
    // unchanged even with an alphaOp of 1.
    const Case cases[] = {{4, 1, 1, 0x25, 0x22}, {4, 4, 1, 0x25, 0x25}, {4, 1, 1, 0x65, 0x65}, {4, 0, 1, 0x25, 0x22}};
    for (const Case& c : cases) EXPECT_EQ(sRenderState(c.colorOp, c.alphaOp, c.colorOp1, c.blend).blend, c.stored);
    sRenderState s(4, 4, 1, 0x65);
    s.SetBlend(0x15, 0x26);
    EXPECT_EQ(s.blend, 0x65);
    EXPECT_EQ(s.writeMask, 0xF);

    const int saved[4] = {g_grDefaultAddressModes[0], g_grDefaultAddressModes[1], g_grDefaultAddressModes[2],
                          g_grDefaultAddressModes[3]};
    EXPECT_EQ((std::vector<int>(saved, saved + 4)), (std::vector<int>{1, 1, 0, 0}));
    const int wrapAll[4] = {0, 0, 0, 0};
    // The defaults are a global that the sRenderState constructor reads, so a change shows in
    // states made from then on. The saved values must go back, or later tests would start from
    // wrapAll.
    grSetDefaultAddressModes(wrapAll);
    EXPECT_EQ(sRenderState(4, 4, 1, 0x65).addressU0, 0);
    grSetDefaultAddressModes(saved);
    EXPECT_EQ(sRenderState(4, 4, 1, 0x65).addressU0, 1);
}

}  // namespace
