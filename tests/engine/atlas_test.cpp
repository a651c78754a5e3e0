// Cells of atlas pages, the placement and release of sprite parts, and the
// upload of pixels with their border.

#include "tests/engine/sprite_fixture.h"

namespace {

grPixelRect Size(int w, int h) {
    grPixelRect r;
    r.x1 = uint16_t(w);
    r.y1 = uint16_t(h);
    return r;
}

TEST(AtlasCells, FirstFitRowsThenColumnsAndCellCounts) {
    gTextureSlotMap map;
    map.Create(512);
    ASSERT_TRUE(map.HasMap());
    EXPECT_EQ(map.freeCells, 64 * 64);
    EXPECT_EQ(map.rowBytes, 8);

    grPixelRect a = Size(20, 10);  // 3 x 2 cells
    ASSERT_TRUE(map.FindPlace(&a));
    EXPECT_EQ(a.x0, 0);
    EXPECT_EQ(a.y0, 0);
    map.MarkUsed(a);
    EXPECT_EQ(map.freeCells, 64 * 64 - 6);
    grPixelRect b = Size(20, 10);
    ASSERT_TRUE(map.FindPlace(&b));
    EXPECT_EQ(b.x0, 24);
    EXPECT_EQ(b.y0, 0);
    EXPECT_EQ(b.x1, 44);
    EXPECT_EQ(b.y1, 10);

    // 9 x 9 texels take 2 x 2 cells.
    grPixelRect c = Size(9, 9);
    ASSERT_TRUE(map.FindPlace(&c));
    map.MarkUsed(c);
    EXPECT_EQ(map.freeCells, 64 * 64 - 10);
    EXPECT_TRUE(map.IsCellUsed(4, 1));
    EXPECT_FALSE(map.IsCellUsed(5, 1));

    // A second mark or free of the same cells changes no count.
    map.MarkUsed(c);
    EXPECT_EQ(map.freeCells, 64 * 64 - 10);
    map.Free(c);
    map.Free(c);
    EXPECT_EQ(map.freeCells, 64 * 64 - 6);
}

TEST(AtlasCells, RefusesWhenTooFewCellsOrNoRegionIsFree) {
    gTextureSlotMap map;
    map.Create(64);  // 8 x 8 cells
    grPixelRect all = Size(64, 64);
    map.MarkUsed(all);
    grPixelRect five = Size(40, 8);
    map.Free(five);
    EXPECT_EQ(map.freeCells, 5);
    grPixelRect six = Size(48, 8);
    EXPECT_FALSE(map.FindPlace(&six));
    EXPECT_EQ(six.x0, 0);  // untouched

    // Enough free cells, but not in one block: a 2 x 2 request fails.
    map.Create(64);
    for (int x = 0; x < 64; x += 16) {
        grPixelRect column;
        column.x0 = uint16_t(x);
        column.x1 = uint16_t(x + 8);
        column.y1 = 64;
        map.MarkUsed(column);
    }
    grPixelRect square = Size(16, 16);
    EXPECT_FALSE(map.FindPlace(&square));
    grPixelRect tall = Size(8, 64);
    ASSERT_TRUE(map.FindPlace(&tall));
    EXPECT_EQ(tall.x0, 8);

    // Larger than the page.
    map.Create(64);
    grPixelRect wide = Size(72, 8);
    EXPECT_FALSE(map.FindPlace(&wide));
}

TEST_F(SpriteTest, PlacePartFillsThePartAndHoldsThePage) {
    Open();
    CSoftwareAtlasTexture* page = grNewAtlasTexture(512, 512, &g_grFormatRGBA);
    ASSERT_TRUE(page);
    page->m_slots.Create(512);
    CBaseSprite sprite;
    ASSERT_TRUE(page->PlacePart(1, -1, &sprite, page->m_format, 10, 20, 42, 52, 2, 2, true));
    ASSERT_EQ(sprite.m_frames.size(), 2u);
    ASSERT_EQ(sprite.m_frames[1].count, 1);
    const sSpritePart& p = sprite.m_frames[1].parts[0];
    EXPECT_EQ(p.dstX, 10);
    EXPECT_EQ(p.dstY, 20);
    EXPECT_EQ(p.srcX0, 2);
    EXPECT_EQ(p.srcY0, 2);
    EXPECT_EQ(p.srcX1, 34);
    EXPECT_EQ(p.srcY1, 34);
    EXPECT_EQ(p.padX, 2);
    EXPECT_EQ(p.texture, page);
    EXPECT_EQ(page->m_refCount, 1);
    EXPECT_EQ(page->m_slots.freeCells, 64 * 64 - 25);  // 36 x 36 texels

    // A second part goes beside it, appended.
    ASSERT_TRUE(page->PlacePart(1, -1, &sprite, page->m_format, 0, 0, 8, 8, 0, 0, true));
    EXPECT_EQ(sprite.m_frames[1].count, 2);
    EXPECT_EQ(sprite.m_frames[1].parts[1].srcX0, 40);
    EXPECT_EQ(page->m_refCount, 2);

    // No room: false and the sprite untouched.
    EXPECT_FALSE(page->PlacePart(0, 0, &sprite, page->m_format, 0, 0, 600, 8, 1, 1, true));
    EXPECT_EQ(sprite.m_frames[0].count, 0);

    // Unloading gives the cells back; the page goes with its last part.
    sprite.m_loaded = true;
    sprite.Unload();
    EXPECT_EQ(g_grTextureTable.IndexOf(page), -1);
}

TEST_F(SpriteTest, ReleasePartFreesTheCellsAndTheCount) {
    Open();
    CSoftwareAtlasTexture* page = grNewAtlasTexture(64, 64, &g_grFormatRGBA);
    ASSERT_TRUE(page);
    page->m_slots.Create(64);
    page->AddRef();
    page->AddRef();
    grPixelRect r = Size(16, 16);
    page->m_slots.MarkUsed(r);
    page->ReleasePart(r);
    EXPECT_EQ(page->m_slots.freeCells, 64);
    EXPECT_EQ(page->m_refCount, 1);
    page->ReleasePart(r);
    EXPECT_EQ(g_grTextureTable.IndexOf(page), -1);
}

TEST_F(SpriteTest, UploadPartPacksEachFormatAndRepeatsTheEdges) {
    Open();
    struct Case {
        const char* name;
        const sPixelFormat* format;
        uint32_t (*pack)(uint32_t r, uint32_t g, uint32_t b, uint32_t a);
    };
    const Case cases[] = {
        {"A4R4G4B4", &kPixelFormatA4R4G4B4,
         [](uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
             return (r >> 4) << 8 | (g >> 4) << 4 | b >> 4 | (a >> 4) << 12;
         }},
        {"A8R8G8B8", &kPixelFormatA8R8G8B8,
         [](uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return a << 24 | r << 16 | g << 8 | b; }},
        {"R5G6B5", &kPixelFormatR5G6B5,
         [](uint32_t r, uint32_t g, uint32_t b, uint32_t) { return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3; }},
    };
    // A 3 x 2 picture, pixel (x, y) = (16x + 10, 100 + y, 200, 255 - x).
    uint8_t rgba[3 * 2 * 4];
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            uint8_t* p = rgba + (y * 3 + x) * 4;
            p[0] = uint8_t(16 * x + 10), p[1] = uint8_t(100 + y), p[2] = 200, p[3] = uint8_t(255 - x);
        }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSoftwareAtlasTexture* page = grNewAtlasTexture(16, 16, c.format);
        ASSERT_TRUE(page);
        page->AddRef();
        sSpritePart part;
        part.padX = 2;
        part.padY = 1;
        part.srcX0 = 4, part.srcY0 = 3, part.srcX1 = 7, part.srcY1 = 5;
        ASSERT_TRUE(page->UploadPart(&part, rgba));
        // Texel (tx, ty) of the locked block shows the nearest picture pixel.
        for (int ty = 2; ty < 6; ++ty)
            for (int tx = 2; tx < 9; ++tx) {
                const int x = std::clamp(tx - 4, 0, 2), y = std::clamp(ty - 3, 0, 1);
                const uint8_t* p = rgba + (y * 3 + x) * 4;
                EXPECT_EQ(Texel(page, tx, ty), c.pack(p[0], p[1], p[2], p[3])) << tx << "," << ty;
            }
        EXPECT_EQ(Texel(page, 1, 2), 0u);  // outside the block
        page->Release();
    }
}

}  // namespace
