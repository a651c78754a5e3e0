// Sprites loaded from files on the recording device: JPEG pictures with
// alpha images, the image search, description files with their part files
// and frame files, deferred loading, pages of their own and the sprite
// library.

#include <cstring>
#include <functional>
#include <string>

#include "engine/core/ini.h"
#include "engine/graphics/graph_font.h"
#include "engine/graphics/image.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/sprite_load.h"
#include "engine/graphics/texture_cache.h"
#include "engine/graphics/xml_reader.h"
#include "platform/window/message_box.h"
#include "tests/engine/sprite_fixture.h"

namespace {

using Pixel = std::function<uint32_t(int x, int y)>;  // 0xAARRGGBB

// Fixture for loading sprites from picture, description and library files. A test writes its files
// into its own folder, calls a loader, then inspects the sprite's frames and parts and reads
// texels back from their textures. Sprites, textures and quality overrides sit in global tables,
// so the tests count textures there and TearDown empties what a test registered. Failed loads show
// up as message boxes, which the recorder member keeps for checking.
struct SpriteLoadTest : SpriteTest {
    void SetUp() override {
        SpriteTest::SetUp();
        // The base SetUp sets the device's texture size limits, so the window is opened only after
        // it.
        Open(800, 600);
    }
    void TearDown() override {
        // Both tables are global and would carry over into the next test: a sprite could be found
        // under an old name, or an old override could change a loaded sprite's quality. They are
        // emptied before the base class takes the renderer down.
        g_grSpriteTable.DeleteAll();
        g_grSpriteQualityOverrides.clear();
        SpriteTest::TearDown();
    }

    // A w x h RGBA PNG of the given pixels.
    void PngOf(const std::string& name, int w, int h, const Pixel& pixel) { Put(name, makeArgbPng(w, h, pixel)); }

    static int CountTextures(const std::function<bool(CBaseTexture*)>& is) {
        int n = 0;
        // The table can have empty slots, so count is only the upper bound of the scan and not the
        // number of live textures.
        for (int i = 0; i < g_grTextureTable.count; ++i)
            if (g_grTextureTable[i] && is(g_grTextureTable[i])) ++n;
        return n;
    }
    // Pages and regular textures share one table and are told apart by their dynamic type alone.
    static bool IsPage(CBaseTexture* t) { return dynamic_cast<CSoftwareAtlasTexture*>(t) != nullptr; }
    static bool IsRegular(CBaseTexture* t) { return dynamic_cast<CRegularTexture*>(t) != nullptr; }

    // One part element: rectangle in its file, place in the frame, sprite
    // size and file token.
    static std::string Part(int x, int y, int w, int h, int dx, int dy, int sw, int sh, const std::string& file) {
        // snprintf stops at 255 characters, so file tokens must stay short or the element would
        // lose its closing.
        char buf[256];
        std::snprintf(buf, sizeof buf,
                      "<part x=\"%d\" y=\"%d\" w=\"%d\" h=\"%d\" z=\"0\" dx=\"%d\" dy=\"%d\" sw=\"%d\" sh=\"%d\" "
                      "file=\"%s\"/>\n",
                      x, y, w, h, dx, dy, sw, sh, file.c_str());
        return buf;
    }
    // A description: frames of parts, time per frame.
    void Description(const std::string& name, int time, const std::vector<std::vector<std::string>>& frames) {
        // The count attribute is taken from the frames passed in, so it agrees with the number of
        // frame elements written below.
        std::string text = "<sprite version=\"1\" count=\"" + std::to_string(frames.size()) + "\" time=\"" +
                           std::to_string(time) + "\">\n";
        for (const auto& parts : frames) {
            text += " <frame>\n";
            for (const std::string& p : parts) text += "  " + p;
            text += " </frame>\n";
        }
        dir.Write(name, text + "</sprite>\n");
    }

    plat::MessageBoxRecorder boxes;
};

// A JPEG has no alpha of its own, so the loader must pick up _panel.tga for panel.jpg. Alpha is x
// * 16: column 0 gives 0 and column 5 gives 80, and the largest value, 15 * 16 = 240, still fits a
// byte.
TEST_F(SpriteLoadTest, JpegPicturesTakeTheFirstByteOfATgaBesideThemAsAlpha) {
    Bytes rgb;
    for (int i = 0; i < 16 * 16; ++i) rgb.insert(rgb.end(), {200, 100, 50});
    Put("data/ui/panel.jpg", makeJpeg(16, 16, 3, rgb));
    Bytes alpha;  // 24-bit TGA, bottom-up, blue first: the first byte is the alpha
    // Rows are written from the bottom up as the format expects, though the values depend on x
    // only, so a vertical flip would not show in this test.
    for (int y = 15; y >= 0; --y)
        for (int x = 0; x < 16; ++x) alpha.insert(alpha.end(), {uint8_t(x * 16), 0, 0});
    Put("data/ui/_panel.tga", makeTga(2, 16, 16, 24, alpha));
    CBaseSprite* s = grLoadSprite("data/ui/panel.jpg", nullptr);
    ASSERT_TRUE(s);
    EXPECT_TRUE(boxes.Boxes().empty());
    CBaseTexture* t = s->m_frames[0].parts[0].texture;
    EXPECT_EQ(Texel(t, 0, 0) >> 24, 0u);
    EXPECT_EQ(Texel(t, 5, 9) >> 24, 80u);
    // JPEG is lossy, so the colour 200, 100, 50 (0xC86432) is compared with a tolerance, while the
    // alpha from the TGA is compared exactly.
    EXPECT_TRUE(Near(Texel(t, 5, 9) & 0xFFFFFF, 0xC86432));

}

// The two files differ in size, so the width tells which one was read: 32 means the PNG was taken
// even though the .pvr was asked for by name and exists.
TEST_F(SpriteLoadTest, ImageSearchTriesOtherExtensionsAndNeverOpensPvr) {
    WritePng("data/ui/panel.png", 32, 16);
    WritePng("data/ui/panel.pvr", 64, 64);  // would be read as a PNG if it were opened
    CBaseSprite* s = grLoadSprite("data/ui/panel.pvr", nullptr);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->m_width, 32);
    char found[256];
    // No panel.tga exists, so the search keeps the folder and stem, tries other extensions and
    // returns the path it found in the buffer.
    EXPECT_TRUE(grFindImageFile("data/ui/panel.tga", found, int(sizeof found)));
    EXPECT_STREQ(found, "data/ui/panel.png");
    EXPECT_FALSE(grFindImageFile("data/ui/none.png", found, int(sizeof found)));

    // Exactly one box is expected, which also shows that the failed grFindImageFile call above
    // reported nothing: loading reports a missing file, searching does not.
    EXPECT_EQ(grLoadSprite("data/ui/none.png", nullptr), nullptr);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "file not found");
    EXPECT_EQ(boxes.Boxes()[0].text, "data/ui/none.png");
}

// The loader is given the picture's name and finds idle.xml beside it. Token "0" stands for the
// sprite's own file, so all three parts share one texture.
TEST_F(SpriteLoadTest, DescriptionWithoutFrameFilesReadsEveryPartFromTheSpritesFile) {
    WritePng("data/hero/idle.png", 64, 32);
    Description("data/hero/idle.xml", 100,
                {{Part(0, 0, 32, 32, 0, 0, 32, 32, "0")}, {Part(32, 0, 16, 32, 0, 0, 40, 40, "0"),
                                                         Part(48, 0, -16, 32, 16, 0, 0, 0, "0")}});
    CBaseSprite* s = grLoadSprite("data/hero/idle.png", nullptr);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->m_width, 32) << "the first part gives the size";
    EXPECT_EQ(s->m_height, 32);
    ASSERT_EQ(s->GetFrameCount(), 2);
    // Two frames of 100 make a period of 200, and time 150 falls into the second hundred, which is
    // frame 1.
    EXPECT_EQ(s->m_framePeriod, 200) << "frames times the time of one frame";
    EXPECT_EQ(s->GetFrameRecord(150), 1);
    EXPECT_EQ(CountTextures(IsRegular), 1) << "the file is loaded once";
    // Both parts show columns 32 to 48. The first has x = 32 and w = 16; the second has x = 48 and
    // w = -16, so it starts at 48 - 16 = 32, is flagged as flipped and is placed 16 to the right.
    const sSpritePart& a = s->m_frames[1].parts[0];
    const sSpritePart& b = s->m_frames[1].parts[1];
    EXPECT_EQ(a.texture, s->m_frames[0].parts[0].texture);
    EXPECT_EQ(std::vector<int>({a.srcX0, a.srcX1, a.flipX, a.dstX}), std::vector<int>({32, 48, 0, 0}));
    // A negative width mirrors the part: its rectangle ends at x.
    EXPECT_EQ(std::vector<int>({b.srcX0, b.srcX1, b.flipX, b.dstX}), std::vector<int>({32, 48, 1, 16}));
    EXPECT_EQ(Texel(a.texture, 40, 7), Pattern(40, 7));
    // The parts held the only references to the texture, so releasing the sprite removes it from
    // the table.
    grReleaseSprite(s);
    EXPECT_EQ(CountTextures(IsRegular), 0);
}

// Each frame file has one flat colour, so a single texel shows which file a part got. Token n
// leads to the file with the suffix _n in two digits.
TEST_F(SpriteLoadTest, FrameFilesAreLoadedOncePerRunOfEqualTokens) {
    PngOf("data/hero/walk_01.png", 16, 16, [](int, int) { return 0xFF102030u; });
    PngOf("data/hero/walk_02.png", 16, 16, [](int, int) { return 0xFF405060u; });
    PngOf("data/hero/walk_12.png", 16, 16, [](int, int) { return 0xFF708090u; });
    Description("data/hero/walk.xml", 50,
                {{Part(0, 0, 8, 16, 0, 0, 16, 16, "1"), Part(8, 0, 8, 16, 8, 0, 16, 16, "1")},
                 {Part(0, 0, 16, 16, 0, 0, 16, 16, "2")},
                 {Part(0, 0, 16, 16, 0, 0, 16, 16, "112")}});
    // There is no walk.png: the name only leads to walk.xml and supplies the stem and extension
    // for the frame files.
    CBaseSprite* s = grLoadSprite("data/hero/walk.png", nullptr);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->GetFrameCount(), 3);
    EXPECT_EQ(CountTextures(IsRegular), 3);
    CBaseTexture* first = s->m_frames[0].parts[0].texture;
    EXPECT_EQ(s->m_frames[0].parts[1].texture, first);
    // One reference per part: the two parts with token "1" share the texture, and the loader keeps
    // no reference of its own.
    EXPECT_EQ(first->m_refCount, 2);
    EXPECT_EQ(Texel(first, 3, 3), 0xFF102030u);
    EXPECT_EQ(Texel(s->m_frames[1].parts[0].texture, 3, 3), 0xFF405060u);
    EXPECT_EQ(Texel(s->m_frames[2].parts[0].texture, 3, 3), 0xFF708090u) << "only the last two digits count";
    EXPECT_TRUE(boxes.Boxes().empty());
}

// A token starting with @ names a file relative to the description's folder, and a backslash works
// as a separator. A part whose file is missing does not fail the sprite; it stays in its frame
// without a texture.
TEST_F(SpriteLoadTest, MissingFrameFilesAreReportedAndFolderFilesAreNot) {
    WritePng("data/hero/sub/cape.png", 16, 16);
    Description("data/hero/run.xml", 10,
                {{Part(2, 3, 8, 8, 0, 0, 16, 16, "@sub\\cape.png")},
                 {Part(2, 3, 8, 8, 0, 0, 16, 16, "4")},
                 {Part(2, 3, 8, 8, 0, 0, 16, 16, "@missing.png")}});
    CBaseSprite* s = grLoadSprite("data/hero/run.png", nullptr);
    ASSERT_TRUE(s);
    const sSpritePart& cape = s->m_frames[0].parts[0];
    ASSERT_TRUE(cape.texture);
    // The part's own source corner is used for reading, because the picture may sit elsewhere in
    // the texture than at its file coordinates.
    EXPECT_EQ(Texel(cape.texture, cape.srcX0, cape.srcY0), Pattern(2, 3));
    const sSpritePart& lost = s->m_frames[1].parts[0];
    EXPECT_EQ(lost.texture, nullptr);
    // The rectangle is kept as described even without a texture: 2 + 8 = 10 and 3 + 8 = 11.
    EXPECT_EQ(std::vector<int>({lost.srcX0, lost.srcY0, lost.srcX1, lost.srcY1}), std::vector<int>({2, 3, 10, 11}));
    EXPECT_EQ(s->m_frames[2].parts[0].texture, nullptr);
    ASSERT_EQ(boxes.Boxes().size(), 1u) << "only the frame file is reported";
    EXPECT_EQ(boxes.Boxes()[0].caption, "file not found");
    // The box names the sprite's file, not the frame file run_04.png that could not be found.
    EXPECT_EQ(boxes.Boxes()[0].text, "data/hero/run.png");
}

// A 300 x 200 file grows to 512 x 256, the next powers of two. The picture is padded, not
// stretched, so its last texel is still at (299, 199).
TEST_F(SpriteLoadTest, PartFilesGrowToPowersOfTwoAndAreSharedAtTheirPictureSize) {
    WritePng("data/fx/sheet.png", 300, 200);
    Description("data/fx/a.xml", 10, {{Part(290, 190, 10, 10, 0, 0, 10, 10, "@sheet.png")}});
    Description("data/fx/b.xml", 10, {{Part(0, 0, 300, 200, 0, 0, 300, 200, "@sheet.png")}});
    CBaseSprite* a = grLoadSprite("data/fx/a.png", nullptr);
    ASSERT_TRUE(a);
    const sSpritePart& p = a->m_frames[0].parts[0];
    ASSERT_TRUE(p.texture);
    EXPECT_EQ(p.texture->m_width, 512);
    EXPECT_EQ(p.texture->m_height, 256);
    EXPECT_EQ(Texel(p.texture, 299, 199), Pattern(299, 199));
    // Sprite a is still loaded here and keeps the sheet's texture alive, which lets b share it
    // instead of loading the file again.
    CBaseSprite* b = grLoadSprite("data/fx/b.png", nullptr);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->m_frames[0].parts[0].texture, p.texture);
    EXPECT_EQ(b->m_frames[0].parts[0].srcX1, 300);
    // Shown whole, a shared grown file is its picture, not the padding.
    sSpritePart whole;
    // With false as the last argument the file may not be grown, yet the call succeeds because the
    // grown texture is already loaded. The equally sized odd.png below is refused since it would
    // have to be grown first.
    ASSERT_TRUE(grLoadPartFile("data/fx/sheet.png", &whole, false));
    EXPECT_EQ(std::vector<int>({whole.srcX1, whole.srcY1}), std::vector<int>({300, 200}));
    // Drops the reference this part took on the shared texture.
    whole.SetTexture(nullptr);
    sSpritePart refused;
    WritePng("data/fx/odd.png", 300, 200);
    EXPECT_FALSE(grLoadPartFile("data/fx/odd.png", &refused, false)) << "no growing asked for";
}

// Only strings are involved, so no device is opened. 7 is padded to 07 and 123 keeps its last two
// digits, 23. A dot in a folder name, as in data/v1.2/walk, does not start an extension.
TEST(FrameFileName, UsesTheLastTwoDigitsAndTheFilesExtension) {
    struct Case {
        const char* file;
        int n;
        const char* want;
    };
    const Case cases[] = {
        {"data/hero/walk.png", 7, "data/hero/walk_07.png"},
        {"data/hero/walk.png", 12, "data/hero/walk_12.png"},
        {"data/hero/walk.png", 123, "data/hero/walk_23.png"},
        {"data/hero/walk", 3, "data/hero/walk_03"},
        {"data/v1.2/walk", 3, "data/v1.2/walk_03"},
        {"data\\a.b\\walk.tga", 40, "data\\a.b\\walk_40.tga"},
    };
    for (const Case& c : cases) EXPECT_EQ(grFrameFileName(c.file, c.n), c.want) << c.file << " " << c.n;
}

// For a description the size comes from the first part (48 x 36, not the later 9 x 9) and the
// period is 2 * 25 = 50. The frame files it names do not exist, so probing must not need them.
TEST_F(SpriteLoadTest, ProbeSizeReadsSizesWithoutTextures) {
    WritePng("data/p/pic.png", 40, 24);
    Description("data/p/anim.xml", 25, {{Part(0, 0, 8, 8, 0, 0, 48, 36, "1")}, {Part(0, 0, 8, 8, 0, 0, 9, 9, "2")}});
    CBaseSprite pic, anim, none;
    pic.SetNames(nullptr, "data/p/pic.png", nullptr);
    anim.SetNames(nullptr, "data/p/anim.png", nullptr);
    none.SetNames(nullptr, "data/p/none.png", nullptr);
    ASSERT_TRUE(pic.ProbeSize());
    EXPECT_EQ(std::vector<int>({pic.m_width, pic.m_height, pic.GetFrameCount()}), std::vector<int>({40, 24, 1}));
    ASSERT_TRUE(anim.ProbeSize());
    EXPECT_EQ(std::vector<int>({anim.m_width, anim.m_height, anim.GetFrameCount(), anim.m_framePeriod}),
              std::vector<int>({48, 36, 2, 50}));
    EXPECT_FALSE(none.ProbeSize());
    // Chunks of any size between the header and the pixels.
    Bytes rows(30 * 20 * 3, 0x70), comment(3000, 'c');
    // Eight bytes are copied so that the terminating zero goes along: in a tEXt chunk it separates
    // the keyword from the text.
    std::memcpy(comment.data(), "Comment", 8);
    Put("data/p/text.png", withPngChunk(makePng(30, 20, PNG_COLOR_TYPE_RGB, 8, rows), "tEXt", comment));
    CBaseSprite text;
    text.SetNames(nullptr, "data/p/text.png", nullptr);
    ASSERT_TRUE(text.ProbeSize());
    EXPECT_EQ(std::vector<int>({text.m_width, text.m_height}), std::vector<int>({30, 20}));
    EXPECT_EQ(CountTextures([](CBaseTexture*) { return true; }), 0);
    // Starting from -1 shows that the function itself writes the zero width when it fails.
    int16_t w = -1, h = -1;
    EXPECT_FALSE(grReadImageSize("data/p/none.png", &w, &h));
    EXPECT_EQ(w, 0);
}

// While a cache limit is set, LoadOrDefer only records the quality and probes the size, so layout
// code can use the width before a texture exists. Reload then does the actual loading.
TEST_F(SpriteLoadTest, AnActiveTextureCacheDefersLoadingUntilFirstUse) {
    WritePng("data/p/pic.png", 40, 24);
    g_texCacheLimit = 1 << 30;
    CBaseSprite s;
    s.SetNames(nullptr, "data/p/pic.png", nullptr);
    s.LoadOrDefer(3);
    EXPECT_FALSE(s.m_loaded);
    EXPECT_EQ(s.m_width, 40);
    EXPECT_EQ(s.m_quality, 3);
    EXPECT_EQ(CountTextures(IsPage), 0);
    s.Reload();
    EXPECT_TRUE(s.m_loaded);
    ASSERT_EQ(s.m_frames[0].count, 1);
    // The picture starts one texel in from the page's corner, so picture texel (0, 0) is read at
    // (1, 1).
    EXPECT_EQ(Texel(s.m_frames[0].parts[0].texture, 1, 1), Pattern(0, 0));
    g_texCacheLimit = 0;
    s.LoadOrDefer(3);
    EXPECT_TRUE(s.m_loaded) << "without a limit the sprite loads at once";
}

// The last four arguments are corners: 74 - 10 = 64 and 52 - 20 = 32 give the page size, and the
// left corner 10 becomes the part's place in the frame. Such a page has no cell map until
// grSetupAtlasCells makes one.
TEST_F(SpriteLoadTest, PagesOfTheirOwnAndCellMapsMadeByHand) {
    CBaseSprite s;
    grPlaceInOwnPage(&s, 0, -1, &g_grFormatRGBA, 10, 20, 74, 52);
    ASSERT_EQ(s.GetFrameCount(), 1);
    ASSERT_EQ(s.m_frames[0].count, 1);
    const sSpritePart& p = s.m_frames[0].parts[0];
    ASSERT_TRUE(p.texture);
    EXPECT_EQ(std::vector<int>({p.texture->m_width, p.texture->m_height, p.srcX0, p.srcX1, p.dstX}),
              std::vector<int>({64, 32, 0, 64, 10}));
    EXPECT_FALSE(p.texture->m_slots.HasMap());
    grSetupAtlasCells(p.texture);
    EXPECT_EQ(p.texture->m_slots.freeCells, 64);
    // A refused size must leave the frame as it was, still with its one part.
    grPlaceInOwnPage(&s, 0, -1, &g_grFormatRGBA, 0, 0, 30, 30);  // not a size the device takes
    EXPECT_EQ(s.m_frames[0].count, 1);
    // Clearing the frames destroys the parts and with them the last reference to the page.
    s.m_frames.clear();
    EXPECT_EQ(CountTextures(IsPage), 0);
}

// A section with a name entry registers a sprite under the section's title. One without it is an
// override: its title is a picture path, and its settings wait until that picture is loaded.
TEST_F(SpriteLoadTest, SpriteLibraryRegistersSpritesFontsAndQualityOverrides) {
    WritePng("data/lib/coin.png", 16, 64);
    WritePng("data/lib/digits.png", 64, 16);
    // 48 is the character code of '0', the glyph whose advance is checked below.
    dir.Write("data/lib/digits.fh", "64 16 1\n48 0 0 1 8 1\n");
    dir.Write("data/lib/sprites.ini",
              "[coin]\nname=data/lib/coin.png\nlength=4\ntime=400\n"
              "[digits]\nname=data/lib/digits.png\nfont=1\n"
              "[data/lib/late.png]\nfont=2\nquality=7\n");
    grLoadSpriteLibrary("data/lib/sprites.ini");
    CBaseSprite* coin = g_grSpriteTable.Find("coin");
    ASSERT_TRUE(coin);
    // Frames are stacked vertically: 64 rows over a length of 4 give frames 16 high. Unlike in a
    // description, time is the period of the whole animation, so 400 is not multiplied.
    EXPECT_EQ(coin->GetFrameCount(), 4);
    EXPECT_EQ(coin->m_height, 16);
    EXPECT_EQ(coin->m_framePeriod, 400);
    CBaseSprite* digits = g_grSpriteTable.Find("digits");
    ASSERT_TRUE(digits);
    EXPECT_TRUE(digits->m_flags & SPRITE_FLAG_FONT);
    // static_cast does no check at run time; the font flag tested just before is what tells that
    // the object is a CGraphFont.
    EXPECT_EQ(static_cast<CGraphFont*>(digits)->Advance('0'), 10.0f);
    EXPECT_EQ(g_grSpriteTable.Find("data/lib/late.png"), nullptr) << "an override is not a sprite";
    // The picture is written only now, so reading the library cannot have depended on it.
    WritePng("data/lib/late.png", 8, 8);
    CBaseSprite* late = grLoadSprite("data/lib/late.png", nullptr);
    ASSERT_TRUE(late);
    EXPECT_EQ(late->m_quality, 7);
}

// A frame needs at least one row of the picture. Length 64 on 64 rows just fits with frames 1
// high; 65, a huge number or a negative one falls back to a single frame of the full height.
TEST_F(SpriteLoadTest, SpriteLibraryFrameCountsMustFitThePicture) {
    WritePng("data/lib/coin.png", 16, 64);
    struct Case {
        const char* length;
        int frames;
        int height;
    };
    const Case cases[] = {
        {"64", 64, 1}, {"65", 1, 64}, {"2000000000", 1, 64}, {"-3", 1, 64},
    };
    for (const Case& c : cases) {
        // All cases run through the same checks, so the length is added to failure messages to
        // tell them apart.
        SCOPED_TRACE(c.length);
        // The sprite name and the ini path are the same in every round. Without clearing both, a
        // round could find the previous coin or the previous ini contents.
        g_grSpriteTable.DeleteAll();
        iniUnloadAll();
        // The length comes last and has no line break after it, so the reader must also accept an
        // unterminated final line.
        dir.Write("data/lib/sprites.ini", std::string("[coin]\nname=data/lib/coin.png\ntime=400\nlength=") + c.length);
        grLoadSpriteLibrary("data/lib/sprites.ini");
        CBaseSprite* coin = g_grSpriteTable.Find("coin");
        ASSERT_TRUE(coin);
        EXPECT_EQ(coin->GetFrameCount(), c.frames);
        EXPECT_EQ(coin->m_height, c.height);
    }
}

}  // namespace
