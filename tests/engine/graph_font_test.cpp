// Graphic fonts: reading font descriptions, measuring, the quads of drawn
// lines on the recording device, and a baked font of the data folder read
// back from a drawn frame.

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/debug_output.h"
#include "engine/graphics/draw.h"
#include "engine/graphics/graph_font.h"
#include "tests/engine/draw_fixture.h"
#include "tests/support/log_capture.h"
#include "platform/window/message_box.h"
#include "tests/support/image_files.h"

namespace {

// What a description says of one character: the corner and width of its cell in the picture, and
// the space left and right of it. Five zeros stand for no glyph in the expected values below.
struct Glyph {
    int x, y, width;
    float left, right;
};

// HasGlyph guards the two tables, which are indexed by code and end after the highest one; a code
// outside would read past them.
Glyph GlyphOf(const CGraphFont& f, int code) {
    if (!f.HasGlyph(code)) return {0, 0, 0, 0, 0};
    const sGlyphPos& p = f.m_glyphPos[size_t(code)];
    const sGlyphMetrics& m = f.m_glyphMetrics[size_t(code)];
    return {p.x, p.y, m.width, m.left, m.right};
}

bool operator==(const Glyph& a, const Glyph& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.left == b.left && a.right == b.right;
}

std::ostream& operator<<(std::ostream& o, const Glyph& g) {
    return o << "{" << g.x << " " << g.y << " w" << g.width << " l" << g.left << " r" << g.right << "}";
}

// Parses a description alone, with no picture loaded, so the parser is tested without a device.
std::unique_ptr<CGraphFont> Read(const std::string& text) {
    auto f = std::make_unique<CGraphFont>();
    f->ReadDescription(text.data(), int(text.size()));
    return f;
}

// The header gives a width limit, the line height and the glyph count. A glyph line is code, x and
// y, then left, width and right if three more numbers follow; with two, the first is the width and
// the second is ignored. Text between numbers merely separates them, as in "code=65, x=3". A cell
// must end inside the limit: 95 + 8 passes 100, so that glyph is dropped. Widths round half to
// even, 7.5 to 8 and 6.5 to 6.
TEST(FontDescription, GlyphLinesGiveCellsAndSpacing) {
    struct Case {
        const char* text;
        int code;
        Glyph want;
    };
    // The 260 spaces push the last three numbers of the first glyph line beyond what is kept of a
    // line. That glyph then has no width, and the line for 66 must still be read from its own
    // start.
    const std::string longLine = "100 20 2\n65 10 0" + std::string(260, ' ') + "1 12 2\n66 1 2 3 4 5\n";
    // Sixty digits overflow any built-in integer; the spacing is held at 65535 instead.
    const std::string hugeRight = "100 20 1\n65 0 0 1 8 " + std::string(60, '9') + "\n";
    const Case cases[] = {
        {"100 20 1\n65 10 0 1 12 2\n", 65, {10, 0, 12, 1, 2}},
        {"100 20 1\n65 10 0 12 20\n", 65, {10, 0, 12, 0, 0}},  // width and an unused number
        {"100 20 1\n65 10 0 1 12 20", 65, {10, 0, 12, 1, 20}},
        {"100 20 1\n65 95 0 8 0\n", 65, {0, 0, 0, 0, 0}},  // past the width limit
        {"100 20 1\n65 0 0 0.5 7.5 1.25\n", 65, {0, 0, 8, 0.5f, 1.25f}},
        {"100 20 1\n65 0 0 6.5 0\n", 65, {0, 0, 6, 0, 0}},  // halves round to even
        {"100 20 2\r\n\t65 3 4 1 2 3\r\n  66 5 6 7 8\r\n", 66, {5, 6, 7, 0, 0}},
        {"100;20;1;\n code=65, x=3, y=4: 1 2 3\n", 65, {3, 4, 2, 1, 3}},
        {"100 20 3\n65 10 0 1 12 2\n", 0, {0, 0, 0, 0, 0}},  // missing lines read as empty ones
        {longLine.c_str(), 65, {0, 0, 0, 0, 0}},            // the rest of an over-long line is dropped
        {longLine.c_str(), 66, {1, 2, 4, 3, 5}},
        {hugeRight.c_str(), 65, {0, 0, 8, 1, 65535}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto f = Read(c.text);
        EXPECT_EQ(f->m_lineHeight, 20);
        EXPECT_EQ(GlyphOf(*f, c.code), c.want);
    }
    const auto a = Read("100 20 1\n65 10 0 1 12 2\n");
    // The advance is left + width + right, 1 + 12 + 2. The table needs 66 entries to hold code 65.
    EXPECT_EQ(a->Advance('A'), 15.0f);
    EXPECT_EQ(a->m_glyphTableSize, 66);
    EXPECT_EQ(Read("100 20 3\n65 10 0 1 12 2\n")->m_glyphCount, 3);
}

// The negative code and 70000 are skipped and do not enlarge the table, so code 66 sets its size
// to 67. Texts without a full description give a font with no glyphs and no advance, and a length
// given with a null text is not believed.
TEST(FontDescription, BadCodesAndEmptyTextsLeaveNoGlyphs) {
    const auto f = Read("100 20 3\n-5 1 1 1 1 1\n70000 1 1 1 1 1\n66 1 1 1 1 1\n");
    EXPECT_EQ(f->m_glyphTableSize, 67);
    EXPECT_TRUE(f->HasGlyph(66));
    for (const char* text : {"", "\n\n", "12"}) {
        const auto e = Read(text);
        EXPECT_FALSE(e->HasGlyph(0)) << text;
        EXPECT_EQ(e->Advance('A'), 0.0f);
    }
    CGraphFont none;
    EXPECT_EQ(none.ReadDescription(nullptr, 100), 0);
    EXPECT_EQ(none.m_glyphTableSize, 1);
}

// In code page 1251 the Cyrillic letters from 192 to 255 lie 848 below their Unicode codes: 200 +
// 848 is 0x418. Letter 168 is outside that run and goes to 0x401. The copies enlarge the table to
// 0x419 + 1 entries.
TEST(FontDescription, Cp1251LettersAreAlsoEnteredAtTheirUnicodeCodes) {
    const auto f = Read("300 20 3\n168 1 0 0 5 0\n200 7 0 0 9 0\n201 20 0 0 4 0\n");
    EXPECT_EQ(GlyphOf(*f, 0x418), (Glyph{7, 0, 9, 0, 0}));
    EXPECT_EQ(GlyphOf(*f, 0x419), (Glyph{20, 0, 4, 0, 0}));
    EXPECT_EQ(GlyphOf(*f, 0x401), (Glyph{1, 0, 5, 0, 0}));
    EXPECT_EQ(f->m_glyphTableSize, 0x41A);
    // A font with Unicode Cyrillic of its own keeps it, in either order.
    for (const char* text : {"300 20 2\n200 7 0 0 9 0\n1048 50 0 0 11 0\n", "300 20 2\n1048 50 0 0 11 0\n200 7 0 0 9 0\n"}) {
        const auto u = Read(text);
        EXPECT_EQ(GlyphOf(*u, 0x418), (Glyph{50, 0, 11, 0, 0})) << text;
        EXPECT_EQ(GlyphOf(*u, 200), (Glyph{7, 0, 9, 0, 0}));
    }
}

// Codes 192 to 255 can be meant as code page 1251 or as Latin-1, and the numbers alone do not
// tell. The copies are left out when the header has the whole word unicode, in small letters or
// with a capital, or when the font has a Cyrillic letter of its own, even one such as 1120 that no
// copy would fill.
TEST(FontDescription, Cp1251CopiesOnlyWhereTheFontHasNoUnicodeCyrillic) {
    // 192 'À', 200 'È', 168 '¨'; 1048 is U+0418 'И'.
    const Glyph a{1, 0, 9, 0, 0}, e{11, 0, 8, 0, 0}, dia{21, 0, 4, 0, 0}, i{31, 0, 7, 0, 0}, none{};
    const std::string latin = "192 1 0 0 9 0\n200 11 0 0 8 0\n168 21 0 0 4 0\n";
    struct Case {
        std::string what, text;
        Glyph at0x410, at0x418, at0x401;
    };
    const Case cases[] = {
        {"code page 1251", "300 20 3\n" + latin, a, e, dia},
        {"marked Unicode", "300 20 3 unicode\n" + latin, none, none, none},
        {"marked in capitals", "300 20 3 Unicode\n" + latin, none, none, none},
        {"a longer word is no mark", "300 20 3 unicodes\n" + latin, a, e, dia},
        {"Cyrillic of its own", "300 20 4\n" + latin + "1048 31 0 0 7 0\n", none, i, none},
        {"its own Cyrillic first", "300 20 4\n1048 31 0 0 7 0\n" + latin, none, i, none},
        {"another Cyrillic letter", "300 20 4\n" + latin + "1120 31 0 0 7 0\n", none, none, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto f = Read(c.text);
        EXPECT_EQ(GlyphOf(*f, 0x410), c.at0x410);
        EXPECT_EQ(GlyphOf(*f, 0x418), c.at0x418);
        EXPECT_EQ(GlyphOf(*f, 0x401), c.at0x401);
        // The Latin-1 letters stay in every case.
        EXPECT_EQ(GlyphOf(*f, 192), a);
        EXPECT_EQ(GlyphOf(*f, 200), e);
    }
    EXPECT_EQ(Read("300 20 3 unicode\n" + latin)->m_glyphTableSize, 201) << "no table for copies";
}

// Fonts of generated pictures on the recording device.
struct FontDraw : DrawTest {
    // The sprites go first, while what DrawTest set up for them is still there.
    void TearDown() override {
        g_grSpriteTable.DeleteAll();
        DrawTest::TearDown();
    }
    // Writes a white, opaque picture and its description side by side. The two share a name,
    // because grLoadFont is given the picture and finds the .fh file from it.
    void Files(const std::string& name, int w, int h, const std::string& fh) {
        Bytes rows(size_t(w) * h * 4, 0xFF);
        dir.Write(name + ".png", "");
        writeFile(dir.Path(name + ".png"), makePng(w, h, 6, 8, rows));
        dir.Write(name + ".fh", fh);
    }
    CGraphFont* Font(const std::string& name, int w, int h, const std::string& fh) {
        Files(name, w, h, fh);
        return grLoadFont((name + ".png").c_str(), nullptr);
    }
    // Line height 20, 'A' 1 + 12 + 2, no space glyph.
    CGraphFont* Font20() { return Font("data/f20", 128, 32, "100 20 2\n65 10 0 1 12 2\n200 30 0 0 6 0\n"); }

    plat::MessageBoxRecorder boxes;
};

// The render state passed with each line of text; the alignment test checks that the batch ends up
// with it.
const sRenderState kLabel(4, 4, 1, 0x65);

// A is 15 wide, and a space, for which the font has no glyph, takes 10, so A A gives 40. A soft
// hyphen adds nothing. A limit of -1 measures the whole string, and 2 stops after two characters.
TEST_F(FontDraw, MeasuresAdvancesSpacesAndSoftHyphens) {
    CGraphFont* f = Font20();
    ASSERT_TRUE(f);
    EXPECT_EQ(grGetFontHeight(f), 20);
    EXPECT_EQ(f->m_spaceWidth, 10);
    EXPECT_EQ(grGetTextWidth(f, "A A", -1), 40);
    // The literal is split because A is also a hex digit and would be read as part of the escape.
    EXPECT_EQ(grGetTextWidth(f, "A\xC2\xAD" "A", -1), 30);
    EXPECT_EQ(grGetTextWidth(f, "A\tA", -1), 40) << "control characters advance as spaces";
    EXPECT_EQ(grGetTextWidth(f, "AAAA", 2), 30);
    EXPECT_EQ(grGetTextWidth(f, "A\xE2\x82\xAC", -1), 15) << "codes past the table have no advance";
    // A character counts when its start lies before the limit. The second A starts at 15, which is
    // below 16 but not below 15.
    EXPECT_EQ(grGetTextFit(f, "AAA", 16), 2);
    EXPECT_EQ(grGetTextFit(f, "AAA", 15), 1);
    int x, y, w, h, l, r;
    grGetGlyphInfo(f, 'A', &x, &y, &w, &h, &l, &r);
    EXPECT_EQ(std::vector<int>({x, y, w, h, l, r}), std::vector<int>({10, 0, 12, 20, 1, 2}));
    grGetGlyphInfo(f, 5000, &x, &y, &w, &h, &l, &r);
    EXPECT_EQ(std::vector<int>({x, y, w, h, l, r}), std::vector<int>({0, 0, 0, 20, 0, 0}));
    EXPECT_EQ(grGetFontHeight(nullptr), 0);
    EXPECT_EQ(grGetTextWidth(nullptr, "A", -1), 0);
    grDrawText(&kLabel, nullptr, 0, 0, "A", 0xFFFFFFFFu, 0, -1, -1);
    EXPECT_TRUE(Quads().empty());
}

// The values -1, 0 and 1 put the text's start, middle or end at the given point. The text is 40 by
// 20, so the pen starts at 100, 80 or 60 and the line at 50, 40 or 30; the first quad lies 1
// further right for the glyph's left spacing.
TEST_F(FontDraw, AlignmentMovesThePenAndTheLine) {
    CGraphFont* f = Font20();
    ASSERT_TRUE(f);
    struct Case {
        int alignX, alignY;
        float firstX, y;
    };
    for (const Case& c : {Case{-1, -1, 101, 50}, Case{0, 0, 81, 40}, Case{1, 1, 61, 30}}) {
        SCOPED_TRACE(c.alignX);
        grDrawText(&kLabel, f, 100, 50, "A A", 0xFF00FF00u, 0, c.alignX, c.alignY);
        const auto q = Quads();
        ASSERT_EQ(q.size(), 2u);
        EXPECT_EQ(Xyuv(q[0][0]), (std::vector<float>{c.firstX, c.y, 10.0f / 128, 0}));
        EXPECT_EQ(Xyuv(q[0][3]), (std::vector<float>{c.firstX + 12, c.y + 20, 22.0f / 128, 20.0f / 32}));
        EXPECT_EQ(q[1][0].x, c.firstX + 25) << "after A and the space";
        EXPECT_EQ(q[0][0].diffuse, 0xFF00FF00u);
    }
    EXPECT_EQ(g_grRenderBatch.state, kLabel);
}

// Positions scale and texture coordinates do not. At 2 across, the first quad runs from 1 * 2 to 2
// + 12 * 2 = 26, and the next begins at 30 + 2 = 32. A zero scale draws nothing.
TEST_F(FontDraw, ScalingStretchesGlyphsAndAdvances) {
    CGraphFont* f = Font20();
    ASSERT_TRUE(f);
    grDrawTextScaled(&kLabel, f, 0, 0, 2.0f, 0.5f, "AA", 0xFFFFFFFFu, 0, -1, -1);
    const auto q = Quads();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(Xyuv(q[0][0]), (std::vector<float>{2, 0, 10.0f / 128, 0}));
    EXPECT_EQ(Xyuv(q[0][3]), (std::vector<float>{26, 10, 22.0f / 128, 20.0f / 32}));
    EXPECT_EQ(q[1][0].x, 32);
    grDrawTextScaled(&kLabel, f, 0, 0, 0.0f, 1.0f, "AA", 0xFFFFFFFFu, 0, -1, -1);
    EXPECT_TRUE(Quads().empty());
}

// The band count is the picture's height over the line height, rounded down. Styles count by their
// low two bits, so 7 acts as 3. With fewer than four bands styles share them: two bands follow bit
// 2 of the style, and with three bands style 1 falls back to band 0 while style 3 takes the last.
TEST_F(FontDraw, StylesChooseTheBandOfTheirBandCount) {
    // 64 / 16 gives four bands, 32 / 16 two, 64 / 20 three.
    CGraphFont* four = Font("data/f4", 64, 64, "64 16 1\n65 8 0 0 8 0\n");
    CGraphFont* two = Font("data/f2", 64, 32, "64 16 1\n65 8 0 0 8 0\n");
    CGraphFont* three = Font("data/f3", 64, 64, "64 20 1\n65 8 0 0 8 0\n");
    ASSERT_TRUE(four && two && three);
    EXPECT_EQ(four->m_framePeriod, 4);
    EXPECT_EQ(two->m_framePeriod, 2);
    EXPECT_EQ(three->m_framePeriod, 3);
    struct Case {
        CGraphFont* font;
        int style;
        int band;
    };
    const Case cases[] = {{four, 0, 0}, {four, 2, 2}, {four, 3, 3}, {four, 7, 3}, {two, 0, 0}, {two, 1, 0},
                          {two, 2, 1},  {two, 3, 1},  {three, 0, 0}, {three, 1, 0}, {three, 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.font->m_framePeriod) + " bands, style " + std::to_string(c.style));
        grDrawText(&kLabel, c.font, 0, 40, "A", 0xFFFFFFFFu, c.style, -1, -1);
        const auto q = Quads();
        ASSERT_EQ(q.size(), 1u);
        const float lh = float(c.font->m_lineHeight);
        EXPECT_EQ(q[0][0].v, c.band * lh / float(c.font->m_height));
        EXPECT_EQ(q[0][0].y, (c.style & 3) == 3 ? 41 : 40) << "style 3 sits one pixel lower";
    }
}

TEST_F(FontDraw, Cp1251GlyphsDrawUnicodeTextAndMissingGlyphsAreTraced) {
    CGraphFont* f = Font20();
    ASSERT_TRUE(f);
    grDrawText(&kLabel, f, 0, 0, "\xD0\x98", 0xFFFFFFFFu, 0, -1, -1);  // U+0418
    auto q = Quads();
    ASSERT_EQ(q.size(), 1u);
    // The description enters this glyph at code 200 with its cell at x 30, and the copy at 0x418
    // points to the same cell.
    EXPECT_EQ(q[0][0].u, 30.0f / 128);

    std::string trace;
    {
        LogCapture log;
        logSetVerbosity(2);
        grDrawText(&kLabel, f, 0, 0, "AzA", 0xFFFFFFFFu, 0, -1, -1);
        trace = log.Text();
    }
    EXPECT_NE(trace.find("Glyph was not found for code 122"), std::string::npos) << trace;
    q = Quads();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[1][0].x, 16) << "a missing glyph does not advance";
}

// A report belongs to the file, not to one use of it: drawing, unloading, drawing again and
// loading a second time must leave one line. The dropped glyph would end at 60 + 8 = 68, past the
// width of 64, so that font is as empty as one with no text.
TEST_F(FontDraw, ADescriptionWithoutGlyphsIsLoggedOncePerFile) {
    Files("data/gone", 64, 32, "");
    std::filesystem::remove(dir.Path("data/gone.fh"));
    Files("data/empty", 64, 32, "");
    Files("data/dropped", 64, 32, "64 16 1\n65 60 0 0 8 0\n");  // its one glyph passes the width limit
    Files("data/fine", 64, 32, "64 16 1\n65 8 0 0 8 0\n");
    for (const char* name : {"data/gone.png", "data/empty.png", "data/dropped.png", "data/fine.png"}) {
        SCOPED_TRACE(name);
        CGraphFont* f = grLoadFont(name, nullptr);
        ASSERT_TRUE(f) << "the picture alone makes a font";
        // Reloads and further users of the file add no report.
        grDrawText(&kLabel, f, 0, 0, "A", 0xFFFFFFFFu, 0, -1, -1);
        f->Unload();
        grDrawText(&kLabel, f, 0, 0, "A", 0xFFFFFFFFu, 0, -1, -1);
        grReleaseSprite(grLoadFont(name, nullptr));
    }
    EXPECT_EQ(grLoadFont("data/nothing.png", nullptr), nullptr);
    EXPECT_EQ(boxes.Boxes().size(), 1u) << "the missing picture has its box";
    const std::string log = ErrorLog();
    auto count = [&](const std::string& line) {
        int n = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("Font description not found: data/gone.fh"), 1) << log;
    EXPECT_EQ(count("Font description gives no glyphs: data/empty.fh"), 1) << log;
    EXPECT_EQ(count("Font description gives no glyphs: data/dropped.fh"), 1) << log;
    // Both messages begin with these words, so one missing and two empty descriptions make 3, and
    // an extra report for data/fine would show.
    EXPECT_EQ(count("Font description"), 3) << "nothing for a good font or a missing picture: " << log;
}

// Once a file is loaded as a font, asking for it as a sprite or font gives that one object, and
// the four loads make four references. File names match without regard to case or the kind of
// slash. The other way round a second object is made, because a plain sprite has no glyph tables.
TEST_F(FontDraw, FontsAndSpritesOfOneFileAreSeparateObjects) {
    // A font asked for as a sprite is handed out as it is.
    Font20();
    CBaseSprite* sprite = grLoadSprite("data/f20.png", nullptr);
    CGraphFont* a = grLoadFont("data/f20.png", nullptr);
    CGraphFont* b = grLoadFont("DATA\\F20.PNG", nullptr);
    ASSERT_TRUE(sprite && a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(sprite, static_cast<CBaseSprite*>(a));
    EXPECT_EQ(a->m_refCount, 4);
    EXPECT_TRUE(a->m_flags & SPRITE_FLAG_FONT);
    EXPECT_EQ(grLoadFont("data/none.png", nullptr), nullptr);

    // A plain sprite is never handed out as a font.
    Files("data/f4", 64, 64, "64 16 1\n65 8 0 0 8 0\n");
    CBaseSprite* plain = grLoadSprite("data/f4.png", nullptr);
    ASSERT_TRUE(plain);
    CGraphFont* font = grLoadFont("data/f4.png", nullptr);
    ASSERT_TRUE(font);
    EXPECT_NE(static_cast<CBaseSprite*>(font), plain);
    EXPECT_EQ(grGetTextWidth(font, "A", -1), 8);
    // Unloaded, a font loads again on its next use.
    font->Unload();
    // Measuring needs the glyph tables, so it is enough to bring an unloaded font back: 2 * 8.
    EXPECT_EQ(grGetTextWidth(font, "AA", -1), 16);
}

// A baked font of the data folder, drawn into a frame and read back.
struct BakedFont : PixelTest {
    void TearDown() override {
        g_grSpriteTable.DeleteAll();
        PixelTest::TearDown();
    }
};

// Draws a line of text, reads the frame back and compares each pixel of its glyph cells with the
// texture. The expected positions are worked out here from the glyph tables, so that drawing is
// checked against a second calculation.
TEST_F(BakedFont, DrawsItsGlyphCellsIntoTheFrame) {
    for (const char* ext : {".png", ".fh"})
        writeFile(dir.Path(std::string("sans14") + ext), readFile(std::string(GAME_SOURCE_DIR) + "/data/data/fonts/sans14" + ext));
    OpenGl(320, 64);
    CGraphFont* font = grLoadFont("sans14.png", nullptr);
    ASSERT_TRUE(font);
    ASSERT_GT(font->m_lineHeight, 10);
    EXPECT_EQ(font->m_framePeriod, 1) << "one style band";
    const char16_t* text = u"Legible 42";
    const int x0 = 8, y0 = 20;
    grBeginScene();
    grDrawTextW(&kLabel, font, x0, y0, text, 0xFFFFFFFFu, 0, -1, -1);
    grFlush();
    const int w = grGetTextWidthW(font, text, -1), h = font->m_lineHeight;
    ASSERT_GT(w, 40);
    const std::vector<uint32_t> shot = g_grDevice->ReadPixels(nullptr, plat::Rect{0, 0, 320, 64});
    ASSERT_EQ(shot.size(), 320u * 64u);
    CBaseTexture* t = font->m_frames[0].parts[0].texture;
    int pitch = 0;
    const auto* texels = static_cast<const uint8_t*>(t->Lock(&pitch));
    ASSERT_TRUE(texels);
    const sPixelFormat& f = *t->m_format;
    // Every glyph's cell appears at its pen position: white ink by the
    // glyph's alpha over black.
    float pen = float(x0);
    int inked = 0, compared = 0;
    for (const char16_t* c = text; *c; ++c) {
        if (*c == u' ') {
            pen += font->Advance(' ');
            continue;
        }
        ASSERT_TRUE(font->HasGlyph(*c)) << char(*c);
        const sGlyphPos& g = font->m_glyphPos[*c];
        const sGlyphMetrics& m = font->m_glyphMetrics[*c];
        // Glyphs are placed on whole pixels, and this rounding has to agree with that of the
        // drawing.
        const int gx = int(std::nearbyint(m.left + pen));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < m.width; ++x) {
                const uint32_t texel =
                    pixLoad(texels + size_t(g.y + y) * pitch + size_t(g.x + x) * f.bytesPerPixel, f.bytesPerPixel);
                // The channel is shifted down and widened to 8 bits by the texture's own format,
                // so textures with fewer bits a channel compare too.
                const uint32_t a = pixConvertBits((texel >> f.shift[PIX_A]) & 0xFF, f.bits[PIX_A], 8);
                const uint32_t r = pixConvertBits((texel >> f.shift[PIX_R]) & 0xFF, f.bits[PIX_R], 8);
                // White text keeps the texel's colour and the black below adds nothing, so red *
                // alpha / 255 remains. The tolerance of 3 below allows for rounding in the blend.
                const uint32_t want = r * a / 255;
                const uint32_t got = shot[size_t(y0 + y) * 320 + size_t(gx + x)] >> 16 & 0xFF;
                EXPECT_NEAR(int(got), int(want), 3) << "glyph " << char(*c) << " at " << x << "," << y;
                inked += want > 128;
                ++compared;
            }
        pen += float(m.width) + m.left + m.right;
    }
    t->Unlock();
    EXPECT_GT(inked, compared / 10) << "the text has ink";
    // Nothing outside the line.
    for (int x = 0; x < 320; ++x) EXPECT_EQ(shot[size_t(y0 + h + 2) * 320 + size_t(x)] & 0xFFFFFF, 0u) << x;
}

// One glyph line of a description: code x y left width right.
struct Cell {
    // The order is that of the file and differs from Glyph: left comes before width.
    int x, y, left, width, right;
};

// Needs six numbers on each glyph line, as the parser's rule for shorter lines is not applied
// here. Reading ends at the first thing that is no number.
std::map<int, Cell> CellsOf(const std::string& fh) {
    std::map<int, Cell> cells;
    std::istringstream in(fh);
    std::string line;
    std::getline(in, line);  // the header
    int code;
    Cell c;
    while (in >> code >> c.x >> c.y >> c.left >> c.width >> c.right) cells[code] = c;
    return cells;
}

// Writes the six-number form that CellsOf reads, in order of code. The header's count is taken
// from the cells, and the mark is optional because the cases need fonts with and without it.
std::string DescriptionOf(const std::map<int, Cell>& cells, int pictureWidth, int lineHeight, bool unicode) {
    std::string text = std::to_string(pictureWidth) + " " + std::to_string(lineHeight) + " " +
                       std::to_string(cells.size()) + (unicode ? " unicode\n" : "\n");
    for (const auto& [code, c] : cells)
        text += std::to_string(code) + " " + std::to_string(c.x) + " " + std::to_string(c.y) + " " +
                std::to_string(c.left) + " " + std::to_string(c.width) + " " + std::to_string(c.right) + "\n";
    return text;
}

// The baked font's description rewritten the ways descriptions come: as
// baked, baked without Cyrillic, from another tool (no mark) with two
// Cyrillic letters left out, and with the Cyrillic letters at their code
// page 1251 codes in place of Latin-1. Each letter of a Russian and a
// French word must draw the cell the baked description gives its own code,
// or nothing where the font has no glyph for it; never another letter.
TEST_F(BakedFont, RussianAndFrenchLettersDrawTheirOwnGlyphs) {
    const std::string base = std::string(GAME_SOURCE_DIR) + "/data/data/fonts/sans14";
    const Bytes picture = readFile(base + ".png");
    const Bytes baked = readFile(base + ".fh");
    const std::string bakedText(baked.begin(), baked.end());
    const std::map<int, Cell> truth = CellsOf(bakedText);
    int pictureWidth = 0, lineHeight = 0;
    std::istringstream(bakedText) >> pictureWidth >> lineHeight;
    ASSERT_GT(lineHeight, 10);
    // The baked header must carry the mark, or the first two cases would not show that a marked
    // font is read as Unicode.
    ASSERT_NE(bakedText.substr(0, bakedText.find('\n')).find(" unicode"), std::string::npos);
    auto isCyrillic = [](int code) { return code >= 0x400 && code <= 0x4FF; };

    std::map<int, Cell> latinOnly, partial = truth, cp1251;
    for (const auto& [code, c] : truth) {
        if (!isCyrillic(code)) latinOnly[code] = c;
        // These are the codes where code page 1251 puts the letters moved below. The Latin-1
        // glyphs leave them first, so that the font does not mix the two.
        const bool latin1Letter = code == 168 || (code >= 192 && code <= 255);
        if (!isCyrillic(code) && !latin1Letter) cp1251[code] = c;
    }
    // Codes 0x410 to 0x44F go to 192 to 255. A letter missing from the baked font makes at()
    // throw, which stops the test instead of entering an empty cell.
    for (int code = 0x410; code <= 0x44F; ++code) cp1251[code - 848] = truth.at(code);
    cp1251[168] = truth.at(0x401);
    // Other Cyrillic letters remain, so no copies may be made. With copies these two would draw
    // the Latin-1 cells of 168 and 224, the latter being the last letter of the French word.
    partial.erase(0x401);  // Ё
    partial.erase(0x430);  // а
    const char16_t* russian = u"Ёлка";
    const char16_t* french = u"Déjà";
    struct Case {
        const char* file;
        std::string fh;
        const char16_t* text;
        std::u16string missing;  // letters the font has no glyph for
    };
    const Case cases[] = {
        {"baked", bakedText, russian, u""},
        {"baked", bakedText, french, u""},
        {"latin", DescriptionOf(latinOnly, pictureWidth, lineHeight, true), russian, russian},
        {"latin", DescriptionOf(latinOnly, pictureWidth, lineHeight, true), french, u""},
        {"partial", DescriptionOf(partial, pictureWidth, lineHeight, false), russian, u"Ёа"},
        {"partial", DescriptionOf(partial, pictureWidth, lineHeight, false), french, u""},
        {"cp1251", DescriptionOf(cp1251, pictureWidth, lineHeight, false), russian, u""},
    };
    const int width = 160, rowHeight = 24, height = rowHeight * int(std::size(cases)) + 8;
    OpenGl(width, height);
    for (const Case& c : cases) {
        writeFile(dir.Path(std::string(c.file) + ".png"), picture);
        dir.Write(std::string(c.file) + ".fh", c.fh);
    }
    grBeginScene();
    for (size_t row = 0; row < std::size(cases); ++row) {
        CGraphFont* font = grLoadFont((std::string(cases[row].file) + ".png").c_str(), nullptr);
        ASSERT_TRUE(font) << cases[row].file;
        ASSERT_EQ(font->m_lineHeight, lineHeight);
        grDrawTextW(&kLabel, font, 8, 4 + int(row) * rowHeight, cases[row].text, 0xFFFFFFFFu, 0, -1, -1);
    }
    grFlush();
    const std::vector<uint32_t> shot = g_grDevice->ReadPixels(nullptr, plat::Rect{0, 0, width, height});
    ASSERT_EQ(shot.size(), size_t(width) * size_t(height));

    // The frame as it should be: each expected cell laid over black at its
    // pen position, white ink by the texel's alpha.
    CGraphFont* font = grLoadFont("baked.png", nullptr);
    CBaseTexture* t = font->m_frames[0].parts[0].texture;
    int pitch = 0;
    const auto* texels = static_cast<const uint8_t*>(t->Lock(&pitch));
    ASSERT_TRUE(texels);
    const sPixelFormat& f = *t->m_format;
    std::vector<double> want(shot.size(), 0.0);
    for (size_t row = 0; row < std::size(cases); ++row) {
        double pen = 8;
        for (const char16_t* ch = cases[row].text; *ch; ++ch) {
            // A letter without a glyph draws nothing and does not move the pen.
            if (cases[row].missing.find(*ch) != std::u16string::npos) continue;
            const Cell& g = truth.at(*ch);
            const int gx = int(std::nearbyint(g.left + pen)), gy = 4 + int(row) * rowHeight;
            for (int y = 0; y < lineHeight; ++y)
                for (int x = 0; x < g.width; ++x) {
                    const uint32_t texel = pixLoad(texels + size_t(g.y + y) * pitch + size_t(g.x + x) * f.bytesPerPixel,
                                                   f.bytesPerPixel);
                    const double a = pixConvertBits((texel >> f.shift[PIX_A]) & 0xFF, f.bits[PIX_A], 8) / 255.0;
                    const double r = pixConvertBits((texel >> f.shift[PIX_R]) & 0xFF, f.bits[PIX_R], 8);
                    // Blends over what the row already holds, so that cells overlapping a
                    // neighbour come out as they do in the frame.
                    double& out = want[size_t(gy + y) * width + size_t(gx + x)];
                    out = r * a + out * (1 - a);
                }
            pen += g.left + g.width + g.right;
        }
    }
    t->Unlock();
    grReleaseSprite(font);
    int inked = 0;
    for (size_t row = 0; row < std::size(cases); ++row) {
        SCOPED_TRACE(std::string(cases[row].file) + " font, row " + std::to_string(row));
        int wrong = 0;
        // Each band reaches from 2 above its text to 2 above the next, so the bands touch without
        // overlapping and a stray pixel between rows is counted.
        for (int y = 4 + int(row) * rowHeight - 2; y < 4 + int(row + 1) * rowHeight - 2; ++y)
            for (int x = 0; x < width; ++x) {
                const int got = int(shot[size_t(y) * width + size_t(x)] >> 16 & 0xFF);
                const double w = want[size_t(y) * width + size_t(x)];
                wrong += std::abs(got - w) > 3;
                // Counts wanted pixels, not drawn ones: with a picture without ink, a black frame
                // would look right.
                inked += w > 128;
            }
        EXPECT_EQ(wrong, 0) << "pixels that differ from the letters' own glyphs";
    }
    EXPECT_GT(inked, 200) << "the words have ink";
}

}  // namespace
