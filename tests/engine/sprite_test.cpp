// Sprites, the sprite table and its counts, frames, render-target sprites
// and sprites loaded from picture files.

#include <cstring>

#include "engine/core/debug_output.h"
#include "engine/core/folders.h"
#include "engine/graphics/resman.h"
#include "tests/engine/sprite_fixture.h"
#include "tests/support/log_capture.h"

namespace {

// A key must be the same for any spelling of one path, since the sprite table finds sprites by it.
// Null and the empty string both hash to 0, so neither needs a check before the call.
TEST(SpriteKey, FoldsCaseAndSlashes) {
    EXPECT_EQ(spriteKeyHash(nullptr), 0u);
    EXPECT_EQ(spriteKeyHash(""), 0u);
    EXPECT_EQ(spriteKeyHash("Data/A.png"), spriteKeyHash("data\\a.PNG"));
    EXPECT_NE(spriteKeyHash("data/a.png"), spriteKeyHash("data/b.png"));
    // Every tail length of the 4-byte blocks counts.
    EXPECT_NE(spriteKeyHash("abcde"), spriteKeyHash("abcdf"));
    // Seven bytes are one block and a tail of three, so this pair differs in the last tail byte;
    // the pair above differs in a tail of one.
    EXPECT_NE(spriteKeyHash("abcdefg"), spriteKeyHash("abcdefh"));
    EXPECT_EQ(filePathCompare("Data/A.png", "data\\a.PNG"), 0);
    // The shorter path is a prefix of the longer one, so the longer sorts after it and the result
    // is 1, not merely nonzero.
    EXPECT_EQ(filePathCompare("data/a.png", "data/a.pn"), 1);
    EXPECT_EQ(filePathCompare(nullptr, "a"), 1);
}

// The path helpers write into a caller's buffer whose size counts the terminator. Null results and
// empty strings mean different things here, so the checks keep them apart.
TEST(SpritePaths, ExtensionsNamesAndFolders) {
    char buf[64];
    struct Case {
        const char *src, *ext, *out;
    };
    // Only a dot after the last slash starts an extension: in "data/a.b/walk" the dot belongs to
    // the folder, so ".tga" is appended. A null extension copies the path as it is, backslashes
    // included.
    const Case cases[] = {{"data/hero/walk.png", "xml", "data/hero/walk.xml"},
                          {"data/a.b/walk", "tga", "data/a.b/walk.tga"},
                          {"walk", "png", "walk.png"},
                          {"data\\walk.jpg", nullptr, "data\\walk.jpg"}};
    for (const Case& c : cases) {
        fileReplaceExt(c.src, c.ext, buf, int(sizeof buf));
        EXPECT_STREQ(buf, c.out);
    }
    // Eight bytes hold seven characters and the terminator, so the new extension is lost along
    // with the rest of the name.
    fileReplaceExt("a_rather_long_name.png", "tga", buf, 8);  // bounded
    EXPECT_STREQ(buf, "a_rathe");

    const char* src = "abcdef";
    // The count of 4 includes the terminator, so three characters are copied. The result points at
    // the first source character left out, here 'd', and a caller can go on from there.
    EXPECT_EQ(strCopyN(buf, src, 4), src + 3);
    EXPECT_STREQ(buf, "abc");

    EXPECT_STREQ(filePathNamePart("data\\ui/panel.jpg"), "panel.jpg");
    // A path that ends in a slash has no name part and gives null, not an empty string.
    EXPECT_EQ(filePathNamePart("data/ui/"), nullptr);
    EXPECT_STREQ(filePathFolderPart("data\\ui/panel.jpg", buf, int(sizeof buf)), "data\\ui");
    // A bare file name has an empty folder, but an empty path has none at all: the first gives ""
    // and the second null.
    EXPECT_STREQ(filePathFolderPart("panel.jpg", buf, int(sizeof buf)), "");
    EXPECT_EQ(filePathFolderPart("", buf, int(sizeof buf)), nullptr);

    // The alpha picture's name is the folder, an underscore, the base name and always "tga",
    // whatever the extension of the colour picture.
    grAlphaImageName("data/trees/oak.jpg", buf, int(sizeof buf));
    EXPECT_STREQ(buf, "data/trees/_oak.tga");
    grAlphaImageName("oak.jpg", buf, int(sizeof buf));
    EXPECT_STREQ(buf, "_oak.tga");  // beside it, not at the root
}

// A sprite of one frame with the given parts (no textures), w x h.
void MakeFrame(CBaseSprite& s, int w, int h, std::initializer_list<sSpritePart> parts) {
    // Full size and frame size start out equal. SetFrames later narrows m_height to the height of
    // one band.
    s.m_width = s.m_fullWidth = int16_t(w);
    s.m_height = s.m_fullHeight = int16_t(h);
    s.m_frames.resize(1);
    // Grow has to come before the parts are stored, as it makes the room for them. The count is
    // not set by hand anywhere here, so SetFrames sees the parts through the count that Grow
    // leaves.
    s.m_frames[0].Grow(int(parts.size()));
    int i = 0;
    for (const sSpritePart& p : parts) s.m_frames[0].parts[i++] = p;
}

// Builds a part from its place in the sprite and its rectangle in the texture. The right and
// bottom edges are exclusive, so the width is x1 - x0. The texture is left at its default, as
// splitting works on coordinates alone.
sSpritePart Part(int dstX, int dstY, int x0, int y0, int x1, int y1) {
    sSpritePart p;
    p.dstX = int16_t(dstX), p.dstY = int16_t(dstY);
    p.srcX0 = uint16_t(x0), p.srcY0 = uint16_t(y0), p.srcX1 = uint16_t(x1), p.srcY1 = uint16_t(y1);
    return p;
}

// SetFrames treats the picture as equal bands stacked from top to bottom and gives each frame the
// pieces of the parts that fall into its band, moved so that the band starts at row 0.
TEST(SpriteFrames, SplitsStackedFramesIntoBands) {
    LogCapture log;
    CBaseSprite s;
    // The picture lies at (100, 200) in its texture rather than at the origin, which shows that
    // band offsets are added to the source rectangle and do not replace it.
    MakeFrame(s, 32, 64, {Part(0, 0, 100, 200, 132, 264)});
    s.SetFrames(400, 4);
    ASSERT_EQ(s.GetFrameCount(), 4);
    EXPECT_EQ(s.m_height, 16);
    EXPECT_EQ(s.m_framePeriod, 400);
    // With 64 / 4 = 16 rows a band, frame 2 reads texture rows 232 to 248. Its dstY is still 0, so
    // frames drawn in turn stay in one place, and the columns are untouched.
    for (int e = 0; e < 4; ++e) {
        SCOPED_TRACE(e);
        ASSERT_EQ(s.m_frames[size_t(e)].count, 1);
        const sSpritePart& p = s.m_frames[size_t(e)].parts[0];
        EXPECT_EQ(p.dstY, 0);
        EXPECT_EQ(p.srcY0, 200 + 16 * e);
        EXPECT_EQ(p.srcY1, 216 + 16 * e);
        EXPECT_EQ(p.srcX1, 132);
    }
    // This has to be checked before the uneven split below, which writes the same warning into the
    // same log.
    EXPECT_FALSE(log.Has("not a multiple"));

    // 66 / 4 = 16.5 rounds to 16: rows 64 and 65 belong to no frame.
    CBaseSprite odd;
    MakeFrame(odd, 8, 66, {Part(0, 0, 0, 0, 8, 66)});
    odd.SetFrames(0, 4);
    EXPECT_EQ(odd.m_height, 16);
    EXPECT_EQ(odd.m_frames[3].parts[0].srcY1, 64);
    EXPECT_TRUE(log.Has("Warning: sprite height is not a multiple of frame count"));

    // A part across two bands is cut into both, relative to each band.
    CBaseSprite cut;
    // The bands are rows 0 to 16 and 16 to 32. The first part covers rows 10 to 20: six rows,
    // texture 60 to 66, go to the top band and four, 66 to 70, to the bottom one. The second part
    // starts at row 20 and lies wholly in the bottom band, at 20 - 16 = 4.
    MakeFrame(cut, 16, 32, {Part(2, 10, 50, 60, 60, 70), Part(0, 20, 0, 0, 16, 4)});
    cut.SetFrames(0, 2);
    ASSERT_EQ(cut.m_frames[0].count, 1);
    ASSERT_EQ(cut.m_frames[1].count, 2);
    const sSpritePart& top = cut.m_frames[0].parts[0];
    const sSpritePart& bottom = cut.m_frames[1].parts[0];
    EXPECT_EQ(top.dstX, 2);
    EXPECT_EQ(top.dstY, 10);
    EXPECT_EQ(top.srcY0, 60);
    EXPECT_EQ(top.srcY1, 66);
    EXPECT_EQ(bottom.dstY, 0);
    EXPECT_EQ(bottom.srcY0, 66);
    EXPECT_EQ(bottom.srcY1, 70);
    EXPECT_EQ(cut.m_frames[1].parts[1].dstY, 4);

    // A count of 0 leaves no frames.
    cut.SetFrames(0, 0);
    EXPECT_EQ(cut.GetFrameCount(), 0);
}

// The frame is the time within the period, times the frame count, divided by the period. A
// negative time counts by its size, without its sign.
TEST(SpriteFrames, FrameSelectionFollowsThePeriod) {
    CBaseSprite s;
    // Empty frames are enough, since the choice depends on their number and the period alone.
    s.m_frames.resize(4);
    s.m_framePeriod = 1000;
    // 999 * 4 / 1000 is 3.996 and is cut to 3, while 1000 wraps to 0. INT32_MIN has no positive
    // counterpart in an int, so a plain negation would overflow; its remainder is 648, and 648 * 4
    // / 1000 gives 2.
    const std::pair<int, int> cases[] = {{0, 0}, {250, 1}, {999, 3}, {1000, 0}, {-250, 1}, {INT32_MIN, 2}};
    for (const auto& c : cases) EXPECT_EQ(s.GetFrameRecord(c.first), c.second) << c.first;
    // A still sprite has period 0, which must be caught before the division and gives frame 0 at
    // any time.
    s.m_framePeriod = 0;
    EXPECT_EQ(s.GetFrameRecord(777), 0);
}

// One file is one sprite with a count of its users. Each load or grSpriteAddRef needs one
// grReleaseSprite, and the last release takes the sprite out of the table.
TEST_F(SpriteTest, TheTableSharesSpritesByFileName) {
    Open();
    WritePng("data/a.png", 16, 16);
    CBaseSprite* a = grLoadSprite("Data/A.png", nullptr);
    ASSERT_TRUE(a);
    // The sprite keeps the folded spelling of its file, though it was asked for as "Data/A.png".
    EXPECT_STREQ(a->m_file.c_str(), "data/a.png");
    // The second load finds the listed sprite by its key and returns it with one more reference.
    EXPECT_EQ(grLoadSprite("data\\a.PNG", nullptr), a);
    EXPECT_EQ(a->m_refCount, 2);
    // The slot number has to be taken while the sprite is still listed; it is needed below to see
    // the slot emptied and used again.
    const int slot = g_grSpriteTable.m_sprites.IndexOf(a);

    grReleaseSprite(a);
    EXPECT_TRUE(g_grSpriteTable.Contains(a));
    grReleaseSprite(a);
    // From here on the pointer is only compared with the table's entries. The third release relies
    // on that too: it has to look the sprite up before touching it.
    EXPECT_FALSE(g_grSpriteTable.Contains(a));
    // The slot is emptied in place, and the next sprite loaded fills it.
    EXPECT_EQ(g_grSpriteTable.m_sprites[slot], nullptr);
    grReleaseSprite(a);  // no longer listed: nothing
    grReleaseSprite(nullptr);

    WritePng("data/b.png", 16, 16);
    CBaseSprite* b = grLoadSprite("data/b.png", nullptr);
    EXPECT_EQ(g_grSpriteTable.m_sprites.IndexOf(b), slot);
    // The argument comes straight back, so a reference can be taken inside an expression, and null
    // passes through without a check.
    EXPECT_EQ(grSpriteAddRef(b), b);
    EXPECT_EQ(b->m_refCount, 2);
    EXPECT_EQ(grSpriteAddRef(nullptr), nullptr);

    // Deleting everything reports the sprites still referenced.
    LogCapture log;
    // b still has two references, so it is named in the log. Unlike a release, which leaves an
    // empty slot behind, this brings the array itself down to no entries.
    g_grSpriteTable.DeleteAll();
    EXPECT_TRUE(log.Has("CBaseCounterManager: data/b.png"));
    EXPECT_EQ(g_grSpriteTable.m_sprites.count, 0);
}

TEST_F(SpriteTest, NamesThatCannotBeLoadedGiveNull) {
    Open();
    // The recorder collects the message boxes, so the test can tell a silent refusal from one the
    // player would be told about.
    plat::MessageBoxRecorder boxes;
    EXPECT_EQ(grLoadSprite(nullptr, nullptr), nullptr);
    EXPECT_EQ(grLoadSprite("", nullptr), nullptr);
    EXPECT_TRUE(boxes.Boxes().empty());

    EXPECT_EQ(grLoadSprite("data/missing.png", nullptr), nullptr);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "file not found");
    // The box shows the name as the caller gave it.
    EXPECT_EQ(boxes.Boxes()[0].text, "data/missing.png");
    EXPECT_EQ(g_grSpriteTable.Find("data/missing.png"), nullptr);  // released: a later call tries again

    const std::string longName = "data/" + std::string(300, 'x') + ".png";
    // This name has 309 characters and is refused silently: the number of boxes stays at the one
    // from the missing file.
    EXPECT_EQ(grLoadSprite(longName.c_str(), nullptr), nullptr);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

// A 256 x 256 picture fills a texture exactly, so it is stored without a border and picture and
// texture coordinates agree.
TEST_F(SpriteTest, APowerOfTwoPictureGetsATextureOfItsOwn) {
    Open();
    WritePng("data/square.png", 256, 256);
    CBaseSprite* s = grLoadSprite("data/square.png", nullptr);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->m_width, 256);
    ASSERT_EQ(s->GetFrameCount(), 1);
    ASSERT_EQ(s->m_frames[0].count, 1);
    const sSpritePart& p = s->m_frames[0].parts[0];
    // The cast tells a texture made for one picture from an atlas page, which is of another type.
    auto* t = dynamic_cast<CRegularTexture*>(p.texture);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->m_width, 256);
    EXPECT_EQ(t->m_refCount, 1);
    EXPECT_EQ(p.padX, 0);
    EXPECT_EQ(p.srcX1, 256);
    EXPECT_EQ(p.srcY1, 256);
    EXPECT_EQ(Texel(t, 7, 200), Pattern(7, 200));
    // The texture is named after its picture with the same folding as sprite keys, so a
    // differently spelled path matches it.
    EXPECT_TRUE(t->IsNamed(int(spriteKeyHash("DATA/Square.png")), "DATA/Square.png"));

    // Unloading lets go of the texture; a reload makes it again.
    s->Unload();
    // t is used as an address to search for and is not read again, since the table has let it go.
    EXPECT_EQ(g_grTextureTable.IndexOf(t), -1);
    // The size outlives the texture, so code that lays out sprites can still ask an unloaded one.
    EXPECT_EQ(s->m_width, 256);
    s->Reload();
    // The texture has to be fetched from the part again, because a reload makes a new one and old
    // pointers do not carry over.
    ASSERT_EQ(s->m_frames[0].count, 1);
    EXPECT_EQ(Texel(s->m_frames[0].parts[0].texture, 255, 255), Pattern(255, 255));
    grReleaseSprite(s);
}

// A packed picture takes up two texels more each way than its size, for a border of one texel on
// every side. Space on a page is handed out in cells of 8 x 8 texels.
TEST_F(SpriteTest, OtherSizesArePackedIntoAtlasPagesWithABorder) {
    Open();
    WritePng("data/wide.png", 300, 200);
    CBaseSprite* s = grLoadSprite("data/wide.png", nullptr);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->m_frames[0].count, 1);
    const sSpritePart& p = s->m_frames[0].parts[0];
    ASSERT_TRUE(p.texture);
    EXPECT_TRUE(p.texture->m_slots.HasMap());
    EXPECT_EQ(p.texture->m_width, 512);
    // The source rectangle leaves the border out: it starts at 1 and ends at 1 + 300 and 1 + 200.
    EXPECT_EQ(p.srcX0, 1);
    EXPECT_EQ(p.srcY0, 1);
    EXPECT_EQ(p.srcX1, 301);
    EXPECT_EQ(p.srcY1, 201);
    CBaseTexture* page = p.texture;
    // The picture, and its edges repeated into the border.
    const struct {
        // tx and ty are texels of the page, x and y the picture's pixel expected there. Inside the
        // picture they differ by 1; in the border the nearest edge pixel repeats, so corner texel
        // (301, 201) shows pixel (299, 199).
        int tx, ty, x, y;
    } texels[] = {{1, 1, 0, 0},   {150, 100, 149, 99}, {300, 200, 299, 199}, {0, 0, 0, 0},
                  {0, 50, 0, 49}, {301, 201, 299, 199}, {120, 0, 119, 0},    {120, 201, 119, 199}};
    for (const auto& t : texels) EXPECT_EQ(Texel(page, t.tx, t.ty), Pattern(t.x, t.y)) << t.tx << "," << t.ty;

    // A second picture shares the page, first fit to the right.
    WritePng("data/small.png", 30, 20);
    CBaseSprite* small = grLoadSprite("data/small.png", nullptr);
    ASSERT_TRUE(small);
    const sSpritePart& q = small->m_frames[0].parts[0];
    EXPECT_EQ(q.texture, page);
    // 302 / 8 rounds up to 38 cells, or 304 texels, and the second picture's own border adds 1.
    EXPECT_EQ(q.srcX0, 305);  // 302 texels take 38 cells
    EXPECT_EQ(q.srcY0, 1);
    // The page is counted once for each sprite on it, which keeps it alive until both have gone.
    EXPECT_EQ(page->m_refCount, 2);
    EXPECT_EQ(Pages(), 1);

    // One that does not fit beside them opens a new page.
    WritePng("data/big.png", 400, 400);
    CBaseSprite* big = grLoadSprite("data/big.png", nullptr);
    ASSERT_TRUE(big);
    EXPECT_NE(big->m_frames[0].parts[0].texture, page);
    EXPECT_EQ(Pages(), 2);

    // Read after all three pictures are placed and just before the release, so the difference is
    // the small picture's cells alone.
    const int freeBefore = page->m_slots.freeCells;
    grReleaseSprite(small);
    // 30 x 20 with its border is 32 x 22 texels, which takes 4 cells across and 3 down. The page
    // stays, as the first sprite still uses it.
    EXPECT_EQ(page->m_slots.freeCells, freeBefore + 4 * 3);
    grReleaseSprite(s);
    EXPECT_EQ(g_grTextureTable.IndexOf(page), -1);  // empty pages go
    grReleaseSprite(big);
    EXPECT_EQ(Pages(), 0);
}

// A page is 512 texels wide and the border takes 2, so a tile holds at most 510 pixels each way.
// The picture is cut as 1000 = 510 + 490 and 600 = 510 + 90, with the tiles stored row by row.
TEST_F(SpriteTest, PicturesLargerThanAPageAreCutIntoTiles) {
    Open();
    WritePng("data/huge.png", 1000, 600);
    CBaseSprite* s = grLoadSprite("data/huge.png", nullptr);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->m_frames[0].count, 4);
    const struct {
        int dstX, dstY, w, h;
        bool ownPage;
    } tiles[] = {{0, 0, 510, 510, true},
                 {510, 0, 490, 510, false},
                 {0, 510, 510, 90, false},
                 {510, 510, 490, 90, false}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const sSpritePart& p = s->m_frames[0].parts[i];
        EXPECT_EQ(p.dstX, tiles[i].dstX);
        EXPECT_EQ(p.dstY, tiles[i].dstY);
        EXPECT_EQ(p.srcX1 - p.srcX0, tiles[i].w);
        EXPECT_EQ(p.srcY1 - p.srcY0, tiles[i].h);
        ASSERT_TRUE(p.texture);
        EXPECT_EQ(p.texture->m_slots.HasMap(), !tiles[i].ownPage);
        // The tile's first texel and the neighbour in its border.
        EXPECT_EQ(Texel(p.texture, p.srcX0, p.srcY0), Pattern(p.dstX, p.dstY));
        // At a seam the border holds the real neighbour: left of the tile at 510 lies picture
        // column 509. At the picture's own left edge there is none, so column 0 repeats.
        EXPECT_EQ(Texel(p.texture, p.srcX0 - 1, p.srcY0), Pattern(std::max(p.dstX - 1, 0), p.dstY));
    }
    // Even the tile with a texture to itself keeps its border, unlike a power-of-two picture that
    // is stored uncut.
    EXPECT_EQ(s->m_frames[0].parts[0].srcX0, 1);
    grReleaseSprite(s);
    EXPECT_EQ(Pages(), 0);
}

// A picture without alpha takes it from the "_" file beside it, provided both have the same size.
// A wrong size is reported but does not stop the load.
TEST_F(SpriteTest, SeparateAlphaImagesAndTheirSizeCheck) {
    Open();
    plat::MessageBoxRecorder boxes;
    Bytes rgb;
    // Three bytes a pixel and no alpha, so any alpha below 0xFF in the texture must come from the
    // second file.
    for (int i = 0; i < 16 * 16; ++i) rgb.insert(rgb.end(), {0x20, 0x40, 0x60});
    Put("data/ui/panel.png", makePng(16, 16, PNG_COLOR_TYPE_RGB, 8, rgb));
    Bytes alpha(16 * 16, 0x33);  // 8-bit grey TGA: the alpha is its first byte
    Put("data/ui/_panel.tga", makeTga(3, 16, 16, 8, alpha));
    CBaseSprite* s = grLoadSprite("data/ui/panel.png", nullptr);
    ASSERT_TRUE(s);
    // The texel is alpha, red, green, blue from the top byte down: 0x33 from the grey picture,
    // then 20 40 60 from the colour one.
    EXPECT_EQ(Texel(s->m_frames[0].parts[0].texture, 3, 3), 0x33204060u);
    EXPECT_TRUE(boxes.Boxes().empty());

    Put("data/ui/tile.png", makePng(16, 16, PNG_COLOR_TYPE_RGB, 8, rgb));
    // The alpha picture is 8 x 8 against 16 x 16, so it is left out whole rather than stretched.
    Put("data/ui/_tile.tga", makeTga(3, 8, 8, 8, Bytes(64, 0x33)));
    CBaseSprite* t = grLoadSprite("data/ui/tile.png", nullptr);
    ASSERT_TRUE(t);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "size of texture != size of alpha");
    EXPECT_EQ(Texel(t->m_frames[0].parts[0].texture, 3, 3) >> 24, 0xFFu);  // opaque

    // The image search: a name without its picture tries png, jpg, tga.
    CBaseSprite* found = grLoadSprite("data/ui/panel.pvr", nullptr);
    // No "panel.pvr" was written; the width of 16 comes from panel.png, the first of the
    // extensions tried.
    ASSERT_TRUE(found);
    EXPECT_EQ(found->m_width, 16);
    grReleaseSprite(s);
    grReleaseSprite(t);
    grReleaseSprite(found);
}

// The sprite shows the target's own texture, not a copy, and holds on to the target for as long as
// it exists.
TEST_F(SpriteTest, RenderTargetSpritesShowTheirTargetAndKeepItAlive) {
    Open();
    CRenderTarget* target = grCreateRenderTarget(64, 32);
    ASSERT_TRUE(target->m_loaded);
    CRenderTargetSprite* s = grCreateRenderTargetSprite(target);
    EXPECT_EQ(s->m_width, 64);
    EXPECT_EQ(s->m_height, 32);
    ASSERT_EQ(s->GetFrameCount(), 1);
    EXPECT_EQ(s->m_frames[0].parts[0].texture, target->GetTexture());
    EXPECT_EQ(s->m_frames[0].parts[0].srcX1, 64);
    EXPECT_TRUE(g_grSpriteTable.Contains(s));

    s->Unload();
    s->Reload();
    // An unloaded sprite gets the texture from its target again, so the link to the target must
    // survive Unload.
    EXPECT_EQ(s->m_frames[0].parts[0].texture, target->GetTexture());

    // Deleted by its owner first, the target lives on while shown.
    grDeleteRenderTarget(target);
    // The owner gives up its claim, but the sprite still has one, so the target stays registered
    // and the reload below can read its size.
    EXPECT_TRUE(g_grResman.Has(target));
    s->Unload();
    s->Reload();
    EXPECT_EQ(s->m_width, 64);
    grReleaseSprite(s);
    // Releasing the sprite drops the last claim on the target, and nothing is left registered.
    EXPECT_EQ(g_grResman.Count(), 0);
}

// Unloading frees the textures but keeps the sprites and their counts, so pointers held by callers
// stay good across the change.
TEST_F(SpriteTest, DeviceAndLanguageChangesUnloadAndReloadEverySprite) {
    Open();
    WritePng("data/a.png", 16, 16);
    WritePng("data/b.png", 30, 10);
    CBaseSprite* a = grLoadSprite("data/a.png", nullptr);
    CBaseSprite* b = grLoadSprite("data/b.png", nullptr);
    ASSERT_TRUE(a && b);
    a->SetFrames(100, 2);

    grUnloadAllSprites();
    EXPECT_FALSE(a->m_loaded || b->m_loaded);
    EXPECT_EQ(Pages(), 0);
    grReloadAllSprites(true);
    EXPECT_TRUE(a->m_loaded && b->m_loaded);
    EXPECT_EQ(a->GetFrameCount(), 2);  // the frame split comes back too
    // The split is worked out from the picture's full height, 16 / 2 = 8. Splitting the already
    // narrowed height again would give 4.
    EXPECT_EQ(a->m_height, 8);

    // A language change goes through the hooks the renderer installed.
    sysSetLanguage("ru");
    // The change has two steps: setting the language unloads, and applying it loads again. Between
    // them the sprites have no textures.
    EXPECT_FALSE(a->m_loaded);
    sysApplyLanguageChange(true);
    EXPECT_TRUE(a->m_loaded && b->m_loaded);
    // b starts at the top left of its page after the reload, so its last pixel (29, 9) lies one
    // border texel further, at (30, 10).
    EXPECT_EQ(Texel(b->m_frames[0].parts[0].texture, 1 + 29, 1 + 9), Pattern(29, 9));
    grReleaseSprite(a);
    grReleaseSprite(b);
}

}  // namespace

namespace {

// A registered sprite is found by the name it was given instead of its file. The getters work on
// an unloaded sprite too, by loading it first.
TEST_F(SpriteTest, NamedSpritesEmptySpritesAndTheirGetters) {
    Open();
    WritePng("data/a.png", 16, 32);
    CBaseSprite* hero = grRegisterSprite(new CBaseSprite, "Hero", "data/a.png", nullptr, 0);
    ASSERT_TRUE(hero);
    // Lookup folds case as it does for paths, while grGetSpriteKey returns the name as it was
    // registered.
    EXPECT_EQ(g_grSpriteTable.Find("hero"), hero);  // the name is the key
    EXPECT_STREQ(grGetSpriteKey(hero), "Hero");
    grSetSpriteFrames(hero, 200, 2);
    EXPECT_EQ(grGetSpritePeriod(hero), 200);
    hero->Unload();
    EXPECT_EQ(grGetSpriteFrameCount(hero), 2);  // reloaded first
    CBaseTexture* texture = nullptr;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The picture is 16 x 32, split into two frames of 16 rows, and a power-of-two size has no
    // border. Frame 1 is therefore texture rows 16 to 32 exactly.
    ASSERT_TRUE(grGetSpriteFrameTexture(hero, 1, &texture, &x0, &y0, &x1, &y1));
    EXPECT_EQ(y0, 16);
    EXPECT_EQ(y1, 32);
    // Frames count from 0, so 2 is one past the last and gives false.
    EXPECT_FALSE(grGetSpriteFrameTexture(hero, 2, &texture, &x0, &y0, &x1, &y1));

    // An empty sprite is at most a page in each direction.
    CBaseSprite* empty = grCreateSprite(600, 100, "data/canvas.png", nullptr);
    ASSERT_TRUE(empty);
    // 600 is cut to the page size of 512 before the tiles are made; 100 is within it and stays.
    EXPECT_EQ(empty->m_width, 512);
    EXPECT_EQ(empty->m_height, 100);
    ASSERT_EQ(empty->m_frames[0].count, 2);  // with its border: tiles 510 and 2 wide
    EXPECT_EQ(empty->m_frames[0].parts[1].dstX, 510);
    EXPECT_TRUE(empty->m_frames[0].parts[1].texture->m_slots.HasMap());

    // The section name is the sprite's key. The second section has no name line and no such
    // sprite, and has to be passed over quietly.
    dir.Write("sprites.ini", "[hero]\r\nname=data/a.png\r\n[other]\r\n");
    grReleaseSpritesOfIni("sprites.ini");
    EXPECT_FALSE(g_grSpriteTable.Contains(hero));
    // The ini names hero alone, so the canvas still has its reference and is released by hand.
    grReleaseSprite(empty);
}

}  // namespace
