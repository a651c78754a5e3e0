// The texture cache: the order of last use, regular textures found by
// name and loaded from their files, and the limit that unloads the least
// recently used textures.

#include "engine/core/debug_output.h"
#include "tests/engine/sprite_fixture.h"
#include "tests/support/log_capture.h"

namespace {

// The cache limit, gap and loose flag are globals that outlive a test, so TearDown puts them back
// to 0, 2 MB and 0 whatever a test has set.
class TextureCacheTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        // Drops what the base set-up logged, so LogCount starts from zero in the test body.
        debugLog.Clear();
    }
    void TearDown() override {
        g_texCacheLimit = 0;
        g_texCacheGap = 2097152;
        g_texCacheLoose = 0;
        SpriteTest::TearDown();
    }
    int LogCount(const std::string& piece) const { return debugLog.Count(piece); }
    // Walks from head to tail, that is from the least to the most recently used texture. The
    // pointers are borrowed and carry no count.
    static std::vector<CCachedTexture*> Order() {
        std::vector<CCachedTexture*> out;
        for (CCachedTexture* t = g_grTextureCache.head; t; t = t->m_next) out.push_back(t);
        return out;
    }
    // Takes a reference for the caller, since the lookup returns a texture without one; the caller
    // must Release it. A refused creation comes back as null. With filled false the texture starts
    // unloaded and counts as 0 bytes.
    static CRegularTexture* Regular(const char* file, int w, int h, bool filled = true) {
        auto* t = dynamic_cast<CRegularTexture*>(grFindOrCreateTexture(file, w, h, &g_grFormatRGBA, filled));
        if (t) t->AddRef();
        return t;
    }
    LogCapture debugLog;
};

TEST_F(TextureCacheTest, TouchMovesATextureToTheMostRecentlyUsedEnd) {
    Open();
    CRegularTexture* a = Regular("a.png", 16, 16);
    CRegularTexture* b = Regular("b.png", 16, 16);
    CRegularTexture* c = Regular("c.png", 16, 16);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(Order(), (std::vector<CCachedTexture*>{a, b, c}));
    a->Touch();
    EXPECT_EQ(Order(), (std::vector<CCachedTexture*>{b, c, a}));
    EXPECT_EQ(g_grTextureCache.head, b);
    // An atlas page's Load is a touch.
    CSoftwareAtlasTexture* page = grNewAtlasTexture(64, 64, &g_grFormatRGBA);
    ASSERT_TRUE(page);
    page->AddRef();
    // The order is now b, c, a, page. This touch gives c, a, page, b, and the Load below moves
    // page behind b again.
    b->Touch();
    static_cast<CCachedTextureInterface*>(page)->Load();
    EXPECT_EQ(Order(), (std::vector<CCachedTexture*>{c, a, b, page}));
    a->Release();  // destroyed: it leaves the list
    EXPECT_EQ(Order(), (std::vector<CCachedTexture*>{c, b, page}));
    b->Release();
    c->Release();
    page->Release();
    EXPECT_TRUE(Order().empty());
}

TEST_F(TextureCacheTest, TexturesAreFoundByNameIgnoringCase) {
    Open();
    CRegularTexture* t = Regular("data/a.png", 64, 32);
    ASSERT_TRUE(t);
    // A size of 0 x 0 and a null format match any texture of that name. The next line gives both
    // exactly, and its backslash matches the slash.
    EXPECT_EQ(grFindTexture("Data/A.png", 0, 0, nullptr), t);
    EXPECT_EQ(grFindTexture("Data\\A.PNG", 64, 32, &g_grFormatRGBA), t);
    EXPECT_EQ(grFindTexture("data/a.png", 32, 32, &g_grFormatRGBA), nullptr);
    EXPECT_EQ(grFindTexture("data/b.png", 0, 0, nullptr), nullptr);
    // Found or made, the result carries no count of the caller's.
    EXPECT_EQ(grFindOrCreateTexture("DATA/a.png", 0, 0, nullptr, true), t);
    EXPECT_EQ(t->m_refCount, 1);
    // The name alone is no unique key: asked for at 32x32, the file does not match the 64x32
    // texture, so a second one is made beside it.
    CBaseTexture* other = grFindOrCreateTexture("data/a.png", 32, 32, &g_grFormatRGBA, true);
    ASSERT_TRUE(other);
    EXPECT_NE(other, t);
    EXPECT_EQ(other->m_refCount, 0);
    EXPECT_EQ(grFindOrCreateTexture("data/c.png", 300, 32, &g_grFormatRGBA, true), nullptr);  // refused size
    other->AddRef();
    other->Release();
    t->Release();
}

TEST_F(TextureCacheTest, SizesAndUnloadsOfRegularTextures) {
    Open();
    CRegularTexture* filled = Regular("a.png", 64, 32);
    CRegularTexture* empty = Regular("b.png", 64, 32, false);
    ASSERT_TRUE(filled && empty);
    EXPECT_EQ(filled->GetMemorySize(), 64 * 32 * 4);
    EXPECT_EQ(empty->GetMemorySize(), 0);
    EXPECT_EQ(grGetTextureCacheSize(nullptr, nullptr), 64 * 32 * 4);
    // Both start at 7, so a call that wrote nothing would give 14 and not 0.
    int a = 7, b = 7;
    grGetTextureCacheSize(&a, &b);
    EXPECT_EQ(a + b, 0);

    const int deleted = CBaseTexture::s_deleted;
    empty->Unload();  // not loaded: nothing counted
    EXPECT_EQ(CBaseTexture::s_deleted, deleted);
    filled->Unload();
    EXPECT_EQ(CBaseTexture::s_deleted, deleted + 1);
    EXPECT_EQ(filled->GetMemorySize(), 0);
    EXPECT_TRUE(filled->DeviceTexture());  // the device texture is kept
    filled->Release();
    empty->Release();
}

TEST_F(TextureCacheTest, LoadReadsThePictureAndItsAlphaMask) {
    Open();
    plat::MessageBoxRecorder boxes;
    Bytes rgb;
    for (int i = 0; i < 8 * 8; ++i) rgb.insert(rgb.end(), {0x10, 0x20, 0x30});
    Put("data/map/tree.png", makePng(8, 8, PNG_COLOR_TYPE_RGB, 8, rgb));
    // The mask lies beside the picture, with an underscore before the name and the extension .tga.
    // Its 64 bytes are one alpha value for each texel: 0x77 goes into the top byte above the
    // picture's 10 20 30, which gives 0x77102030.
    Put("data/map/_tree.tga", makeTga(3, 8, 8, 8, Bytes(64, 0x77)));
    CRegularTexture* t = Regular("data/map/tree.png", 8, 8, false);
    ASSERT_TRUE(t);
    t->Load();
    EXPECT_TRUE(t->m_isLoaded);
    EXPECT_EQ(Texel(t, 5, 6), 0x77102030u);
    EXPECT_EQ(g_grTextureCache.tail, t);

    CRegularTexture* missing = Regular("data/map/none.png", 8, 8, false);
    ASSERT_TRUE(missing);
    missing->Load();
    EXPECT_FALSE(missing->m_isLoaded);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "file not found");
    EXPECT_EQ(boxes.Boxes()[0].text, "data/map/none.png");
    t->Release();
    missing->Release();
}

TEST_F(TextureCacheTest, WithoutALimitNothingIsEverCleanedUp) {
    Open();
    EXPECT_FALSE(grTextureCacheActive());
    for (int i = 0; i < 6; ++i) {
        const std::string name = "data/s" + std::to_string(i) + ".png";
        WritePng(name, 256, 256);
        ASSERT_TRUE(grLoadSprite(name.c_str(), nullptr));
    }
    grShrinkTextureCache();
    EXPECT_EQ(LogCount("TexturesCleanup"), 0);
    EXPECT_EQ(grGetTextureCacheSize(nullptr, nullptr), 6 * 256 * 256 * 4);
}

TEST_F(TextureCacheTest, CleanupFreesFromTheLeastRecentlyUsedEnd) {
    Open();
    // 1 + 2 + 4 + 2 MB = 9 MB against a limit of 8 MB and a gap of 2 MB:
    // 3 MB are asked for, which the first two textures give.
    CRegularTexture* t[4] = {Regular("1", 512, 512), Regular("2", 1024, 512), Regular("3", 1024, 1024),
                             Regular("4", 512, 1024)};
    for (CRegularTexture* x : t) ASSERT_TRUE(x);
    // Set only once the four textures exist, so the full 9 MB stand when the clean-up is called.
    // The amount asked for is 9 - 8 + 2 = 3 MB; unloading 1 + 2 MB meets it and leaves 6 MB, the
    // limit less the gap.
    g_texCacheLimit = 8 << 20;
    g_texCacheGap = 2 << 20;
    EXPECT_TRUE(grTextureCacheActive());
    grShrinkTextureCache();
    EXPECT_FALSE(t[0]->m_isLoaded);
    EXPECT_FALSE(t[1]->m_isLoaded);
    EXPECT_TRUE(t[2]->m_isLoaded);
    EXPECT_TRUE(t[3]->m_isLoaded);
    EXPECT_EQ(LogCount("TexturesCleanup: Queued sprites 0; Released textures 2"), 1);
    EXPECT_EQ(grGetTextureCacheSize(nullptr, nullptr), 6 << 20);

    // A loose limit is not active.
    g_texCacheLoose = 1;
    EXPECT_FALSE(grTextureCacheActive());

    // Nothing to free: the first line only.
    debugLog.Clear();
    TexturesCleanup(0);
    EXPECT_EQ(LogCount("TexturesCleanup: Queued sprites 0; Released textures 0"), 1);
    EXPECT_EQ(LogCount("Released sprites"), 0);
    for (CRegularTexture* x : t) x->Release();
}

TEST_F(TextureCacheTest, AtlasPagesAreFreedByUnloadingTheirSprites) {
    Open();
    WritePng("data/a.png", 100, 60);
    WritePng("data/b.png", 40, 40);
    CBaseSprite* a = grLoadSprite("data/a.png", nullptr);
    CBaseSprite* b = grLoadSprite("data/b.png", nullptr);
    ASSERT_TRUE(a && b);
    CBaseTexture* page = a->m_frames[0].parts[0].texture;
    ASSERT_EQ(b->m_frames[0].parts[0].texture, page);
    EXPECT_EQ(g_grSpriteTable.CountUsing(page), 2);
    // Asking for 1 is enough to give up the whole page, and with it both sprites that have parts
    // on it. The two log lines still count 1, not 2.
    TexturesCleanup(1);
    EXPECT_FALSE(a->m_loaded);
    EXPECT_FALSE(b->m_loaded);
    EXPECT_EQ(g_grTextureTable.IndexOf(page), -1);
    EXPECT_EQ(LogCount("Queued sprites 1; Released textures 0"), 1);
    EXPECT_EQ(LogCount("TexturesCleanup: Released sprites: 1"), 1);
    // The next use brings them back.
    a->Reload();
    EXPECT_TRUE(a->m_loaded);
    EXPECT_EQ(a->m_width, 100);
}

TEST_F(TextureCacheTest, SettingsAreReadOnlyWhenAsked) {
    dir.Write("game.ini", "[engine]\r\nTextureCacheLimit=8\r\nTextureCacheGap=1\r\nTextureCacheLoose=1\r\n");
    // Restart comes after the write, so the file is there during start-up and the limit still
    // stays 0. Limit and gap are written in megabytes and held in bytes, 8 becoming 8388608; the
    // loose flag is taken as it stands.
    Restart();
    Open();
    EXPECT_EQ(g_texCacheLimit, 0);  // start-up does not read them
    grReadTextureCacheSettings();
    EXPECT_EQ(g_texCacheLimit, 8 << 20);
    EXPECT_EQ(g_texCacheGap, 1 << 20);
    EXPECT_EQ(g_texCacheLoose, 1);
}

TEST_F(TextureCacheTest, StatisticsAreReportedAndZeroed) {
    Open();
    WritePng("data/a.png", 16, 16);
    // Drops what was counted before this point, so the report shows exactly one load and one
    // release.
    g_grTextureStats = grTextureStats();
    grReleaseSprite(grLoadSprite("data/a.png", nullptr));
    DbgTextureStats();
    EXPECT_EQ(LogCount("Sprite: loads=1, releases=1"), 1);
    EXPECT_EQ(LogCount("Texture: creates="), 1);
    EXPECT_EQ(g_grTextureStats.spriteLoads, 0);
    // These calls find the counters zeroed by the first report and add no further line. The cache
    // size, too, appears once over all eleven calls.
    for (int i = 0; i < 10; ++i) DbgTextureStats();
    EXPECT_EQ(LogCount("Sprite: loads"), 1);  // nothing new to report
    EXPECT_EQ(LogCount("DbgTextureStats: Cache size=0.0"), 1);
}

}  // namespace
