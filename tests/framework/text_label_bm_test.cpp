// Bitmap-font text labels: the font description reader, the language font
// folders, kept characters, measuring, glyph placement, kerning and colour
// ranges on the recording device; wrapped and aligned text of the data
// folder's fonts read back from the OpenGL device.

#include "framework/text_label_bm.h"

#include "engine/core/str.h"
#include "engine/graphics/image.h"
#include "platform/window/message_box.h"
#include "tests/engine/draw_fixture.h"
#include "tests/support/pictures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Passes narrow text through, so that Lines can treat both kinds of label alike.
std::string Utf8(const std::string& s) { return s; }
std::string Utf8(const std::u16string& s) { return strToUtf8(s); }

// Gives a label's lines as UTF-8, so one expected list serves narrow and wide labels.
template <class T>
std::vector<std::string> Lines(const CTextLabelBM<T>& label) {
    std::vector<std::string> out;
    for (const auto& line : label.GetLines()) out.push_back(Utf8(line));
    return out;
}

// Builds one char element. The height is fixed at 10, which the placement test relies on when it
// measures the drawn quads.
std::string Char(int id, int x, int w, int xoff, int yoff, int adv) {
    return "<char id=\"" + std::to_string(id) + "\" x=\"" + std::to_string(x) + "\" y=\"0\" width=\"" +
           std::to_string(w) + "\" height=\"10\" xoffset=\"" + std::to_string(xoff) + "\" yoffset=\"" +
           std::to_string(yoff) + "\" xadvance=\"" + std::to_string(adv) + "\"/>\n";
}

// A font of lineHeight 30: A, B, C (101 wide), space, backslash, n and
// Cyrillic Zhe; A-B kerned by -2. The first B is replaced by the second.
std::string TestFont(int base = 24, bool withBackslashN = true) {
    // The first entry for 66 carries an advance of 99, so a reader that kept it would spoil each
    // width with a B in it.
    std::string chars = Char(65, 0, 8, 1, 2, 10) + Char(66, 10, 8, 0, 0, 99) + Char(66, 10, 8, 0, 0, 10) +
                        Char(67, 20, 8, 0, 0, 101) + Char(32, 0, 0, 0, 0, 5) + Char(0x416, 40, 10, 0, 0, 12);
    // Labels break lines at a backslash followed by n, but only if the font has both characters. A
    // font without them shows the other case.
    if (withBackslashN) chars += Char('\\', 30, 4, 0, 0, 6) + Char('n', 50, 6, 0, 0, 7);
    return "<?xml version=\"1.0\"?>\n<font>\n<info face=\"test\"/>\n<common lineHeight=\"30\" base=\"" +
           std::to_string(base) + "\"/>\n<pages><page id=\"0\" file=\"t_0.tga\"/></pages>\n<chars count=\"9\">\n" +
           chars +
           "</chars>\n<kernings><kerning first=\"65\" second=\"66\" amount=\"-2\"/></kernings>\n</font>\n";
}

// The page is 64 x 16, large enough for the glyph furthest right, which ends at 50 + 6 = 56.
void WritePage(const std::string& path) { WritePicture(path, 64, 16); }

TEST(BitmapFontReader, ReadsGlyphsKerningsAndTheFirstPage) {
    const std::string text = TestFont();
    sBMFont font;
    ASSERT_TRUE(ReadBMFont(text.data(), text.size(), &font));
    EXPECT_EQ(font.pageFile, "t_0.tga");
    EXPECT_EQ(font.lineHeight, 30);
    EXPECT_EQ(font.base, 24);
    // The two entries for code 66 make one glyph.
    EXPECT_EQ(font.glyphs.size(), 7u);
    const sBMGlyph& a = font.glyphs.at(65);
    EXPECT_EQ(a.pos, vec2(0, 0));
    EXPECT_EQ(a.size, vec2(8, 10));
    EXPECT_EQ(a.offset, vec2(1, 2));
    EXPECT_EQ(a.advance, 10);
    EXPECT_EQ(font.glyphs.at(66).advance, 10) << "a later char replaces the earlier one";
    EXPECT_EQ(font.kernings.at(65).at(66), -2);

    struct Case {
        const char* value;
        int want;
    };
    // Base-10 only; what cannot be read is 0; out-of-range values saturate.
    for (const Case& c : {Case{"12", 12}, Case{" -3", -3}, Case{"+4", 4}, Case{"0x10", 0}, Case{"abc", 0},
                          Case{"7z", 7}, Case{"", 0}, Case{"99999999999", 2147483647},
                          Case{"-99999999999", -2147483647 - 1}}) {
        SCOPED_TRACE(c.value);
        // 65601 is 65536 + 65 and comes down to 65, while -1 becomes 0xFFFF. The same value is
        // used as an advance and as a kerning amount, so both go through the same checks.
        const std::string one = std::string("<font><chars><char id=\"65601\" xadvance=\"") + c.value +
                                "\"/></chars><kernings><kerning first=\"-1\" second=\"66\" amount=\"" + c.value +
                                "\"/></kernings></font>";
        ASSERT_TRUE(ReadBMFont(one.data(), one.size(), &font));
        ASSERT_EQ(font.glyphs.count(65), 1u) << "codes keep their low 16 bits";
        EXPECT_EQ(font.glyphs.at(65).advance, c.want);
        EXPECT_EQ(font.kernings.at(0xFFFF).at(66), c.want);
    }
    // The font still holds a glyph from the loop above, so an empty map shows that a failed read
    // clears what was there.
    for (const std::string bad : {"", "not xml at all", "<font><chars>"}) {
        EXPECT_FALSE(ReadBMFont(bad.data(), bad.size(), &font)) << bad;
        EXPECT_TRUE(font.glyphs.empty());
    }
    // Well-formed XML that is no font counts as read, only without glyphs. The two outcomes are
    // kept apart because they are logged with different messages.
    const std::string empty = "<other/>";
    EXPECT_TRUE(ReadBMFont(empty.data(), empty.size(), &font));
    EXPECT_TRUE(font.glyphs.empty());
    EXPECT_EQ(font.pageFile, "");
}

TEST(BitmapFontReader, LanguagesOutsideTheSharedSetReadTheirOwnFontFolder) {
    struct Case {
        const char *path, *language, *want;
    };
    // For ko and ja the language is put in as a folder right after "Fonts/", while de and en keep
    // the shared path. A path without that folder, or with backslashes, is left as it is.
    const Case cases[] = {
        {"data/Fonts/MediumWhite.fnt", "ko", "data/Fonts/ko/MediumWhite.fnt"},
        {"data/fonts/a.fnt", "ja", "data/fonts/ja/a.fnt"},
        {"data/Fonts/MediumWhite.fnt", "de", "data/Fonts/MediumWhite.fnt"},
        {"data/Fonts/x.fnt", "en", "data/Fonts/x.fnt"},
        {"data/Typefaces/x.fnt", "ko", "data/Typefaces/x.fnt"},
        {"Fonts/a/Fonts/b.fnt", "ko", "Fonts/ko/a/Fonts/b.fnt"},          // the first one only
        {"fonts/a/Fonts/b.fnt", "ja", "fonts/a/Fonts/ja/b.fnt"},          // "Fonts/" is looked for first
        {"data\\Fonts\\x.fnt", "ko", "data\\Fonts\\x.fnt"},
    };
    for (const Case& c : cases) EXPECT_EQ(BMFontPath(c.path, c.language), c.want) << c.path << " " << c.language;
}

struct BMLabelTest : DrawTest {
    void SetUp() override {
        DrawTest::SetUp();
        // English uses the shared fonts, so the paths below are opened as they are written.
        dir.Write("game.ini", "[main]\r\ncurLang=en\r\n");
        dir.Write("fonts/t.fnt", TestFont());
        // An odd gap between line height and base, to show how half of it is rounded.
        dir.Write("fonts/base25.fnt", TestFont(25));
        dir.Write("fonts/plain.fnt", TestFont(24, false));
        // A description whose folder has no picture beside it.
        dir.Write("nopage/t.fnt", TestFont());
        WritePage(dir.Path("fonts/t_0.tga"));
    }
    void TearDown() override {
        // The sprites go first, before the base class takes down what it set up.
        g_grSpriteTable.DeleteAll();
        DrawTest::TearDown();
    }
    // Records message boxes, so a test can assert that none came up.
    plat::MessageBoxRecorder boxes;
};

TEST_F(BMLabelTest, OnlyCharactersOfTheFontAreKept) {
    struct Case {
        const char* font;
        std::string text;
        std::vector<std::string> lines;
    };
    // Characters without a glyph are dropped before the text is split into lines. A backslash and
    // n that survive become one break character, kept at the end of the line it closes, hence
    // "A\n".
    const Case cases[] = {
        {"fonts/t.fnt", "AxB", {"AB"}},
        {"fonts/t.fnt", "A\\nB", {"A\n", "B"}},    // backslash and n survive, then break the line
        {"fonts/plain.fnt", "A\\nB", {"AB"}},
        {"fonts/t.fnt", "A\nB", {"AB"}},           // a real break has no glyph
        {"fonts/t.fnt", "A\xD0\x96" "B", {"A\xD0\x96" "B"}},
        {"fonts/t.fnt", "A\xFF\xD0" "B\xF0\x9F\x98\x80", {"AB"}},    // malformed bytes, a code past 16 bits
        {"fonts/t.fnt", "xyz", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CTextLabelBM<char> narrow(c.font, c.text, 0);
        EXPECT_EQ(Lines(narrow), c.lines);
        // The same case as UTF-16, which must give the same lines as the narrow label.
        CTextLabelBM<unsigned short> wide(c.font, strToUtf16(c.text), 0);
        EXPECT_EQ(Lines(wide), c.lines);
    }
    // Neither half of a surrogate pair has a glyph, so both are dropped and the letters around
    // them stay.
    CTextLabelBM<unsigned short> surrogates("fonts/t.fnt", u"A\U0001F600B", 0);
    EXPECT_EQ(Lines(surrogates), std::vector<std::string>{"AB"});
    CTextLabelBM<unsigned short> none("fonts/t.fnt", u"xyz", 0);
    // With nothing kept the label still has one empty line, so its height is 30.
    EXPECT_EQ(none.GetSize(), vec2(0, 30));
    // The base class's own SetText keeps every character.
    none.CTextLabel<unsigned short>::SetText(u"xA");
    EXPECT_EQ(Lines(none), std::vector<std::string>{"xA"});
    // The x stays in the text but has no glyph, so it adds nothing: 0 + 10.
    EXPECT_EQ(none.GetLineWidth(0), 10);
}

TEST_F(BMLabelTest, WidthsAreSumsOfAdvancesWithoutKerning) {
    CTextLabelBM<char> label("fonts/t.fnt", "AB\\n\xD0\x96" "A", 0);
    // 3 is half of 30 - 24, the line height less the base. With a base of 25, half of 5 is cut to
    // 2.
    EXPECT_EQ(label.GetBaseOffset(), 3);
    EXPECT_EQ(label.GetFontLineHeight(), 30);
    EXPECT_EQ(label.GetLineHeight(), 30);
    // 10 + 10, though B is drawn 2 closer to A, and the break at the end of the line adds nothing.
    EXPECT_EQ(label.GetLineWidth(0), 20);
    EXPECT_EQ(label.GetLineWidth(0, 1), 10);
    EXPECT_EQ(label.GetLineWidth(1), 22);
    // Zhe takes two bytes, so a count of 2 covers just its advance of 12, and a count of 1 cuts it
    // in half.
    EXPECT_EQ(label.GetLineWidth(1, 2), 12) << "counts are bytes of the UTF-8 text";
    EXPECT_EQ(label.GetLineWidth(1, 1), 0) << "a cut character is not counted";
    // The wider line by two lines of 30.
    EXPECT_EQ(label.GetSize(), vec2(22, 60));
    EXPECT_EQ(CTextLabelBM<char>("fonts/base25.fnt", "A", 0).GetBaseOffset(), 2);

    // Wrapping measures with the font's advances.
    CTextLabelBM<unsigned short> wrapped("fonts/t.fnt", u"", 0);
    // "AA BB" measures 4 x 10 + 5 = 45 and just fits. With its trailing space the line is 50 wide,
    // so that space is not held against the limit.
    wrapped.SetWrapWidth(45);
    wrapped.SetText(u"AA BB AA BB");
    EXPECT_EQ(Lines(wrapped), (std::vector<std::string>{"AA BB ", "AA BB"}));
}

TEST_F(BMLabelTest, GlyphsArePlacedByAlignmentOffsetsAndKerning) {
    struct Case {
        int align;
        const char* text;
        vec2 pos;
        std::vector<vec2> corners;    // top-left of each drawn glyph
    };
    // The low digit sets the horizontal side (1 left, 2 right, 0 centre) and the high digit the
    // vertical one (1 top, 2 bottom, 0 centre). For 0x12, "AB" is 20 wide and starts at 100 - 20 =
    // 80, so A lands at 81 with its offset and B at 80 + 10 - 2 = 88. For 0x21, three lines start
    // at 100 - 90 = 10, and the first A is at 10 + 3 + 2 = 15. Fractions are dropped, so 105.5
    // becomes 105.
    const Case cases[] = {
        // Top-left: y = 50 + base offset 3; A's offset (1, 2); B kerned by -2.
        {0x11, "AB", {100, 50}, {{101, 55}, {108, 53}}},
        // Kerning stays within a line.
        {0x11, "A\\nB", {100, 50}, {{101, 55}, {100, 83}}},
        // Centred width 101 starts 50 to the left, whole pixels.
        {0x10, "C", {200.5f, 50}, {{150, 53}}},
        {0x12, "AB", {100, 50}, {{81, 55}, {88, 53}}},
        {0x13, "A", {100.6f, 50}, {{101, 55}}},    // both bits: left
        // Three lines of 30, centred: 100 - (60 + 30) / 2 + 3.
        {0x01, "A\\nA\\nA", {100, 100}, {{101, 60}, {101, 90}, {101, 120}}},
        {0x21, "A\\nA\\nA", {100, 100}, {{101, 15}, {101, 45}, {101, 75}}},
        {0x31, "A", {100, 100.5f}, {{101, 105}}},    // both bits: top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + std::string(" ") + std::to_string(c.align));
        CTextLabelBM<char> label("fonts/t.fnt", c.text, c.align);
        label.SetPos(c.pos);
        label.Draw();
        const auto q = Quads();
        // Each kept character with a size gives one quad, so a different count means a glyph lost
        // or drawn twice.
        ASSERT_EQ(q.size(), c.corners.size());
        for (size_t i = 0; i < q.size(); ++i) {
            EXPECT_EQ(vec2(q[i][0].x, q[i][0].y), c.corners[i]) << i;
            // Corner 3 is at the bottom of the quad, so the difference is the glyph's height.
            EXPECT_EQ(q[i][3].y - q[i][0].y, 10) << i;
        }
    }
    EXPECT_EQ(g_grRenderBatch.state, sRenderState(4, 4, 1, 0x65));
}

TEST_F(BMLabelTest, ColourRangesOverrideTheLabelsColour) {
    // The words are alpha, red, green, blue. The label's own colour is its opaque green with the
    // parent's alpha of 128, which is 0x80.
    const uint32_t red = 0xFFFF0000u, blue = 0xFF0000FFu, own = 0x8000FF00u;
    CTextLabelBM<unsigned short> label("fonts/t.fnt", u"AAAA\\nAAAAA", 0x11);
    label.SetColor(sColor4c(0, 255, 0, 255));
    label.SetParentColor(sColor4c(255, 255, 255, 128));
    label.Draw();
    for (const auto& q : Quads()) EXPECT_EQ(q[0].diffuse, own);

    // Indices run over the whole text; the break is index 4 and draws nothing.
    label.AddColorRange(0, 2, sColor4c::FromWord(red));
    label.AddColorRange(1, 5, sColor4c::FromWord(blue));
    // Both ends of a range are included, and where ranges overlap the one added first wins: 0 to 2
    // are red, so blue is left with 3, the undrawn break at 4, and 5, the first letter of the
    // second line. The other four letters keep the label's colour, which makes nine quads.
    label.Draw();
    std::vector<uint32_t> colours;
    for (const auto& q : Quads()) colours.push_back(q[0].diffuse);
    EXPECT_EQ(colours, (std::vector<uint32_t>{red, red, red, blue, blue, own, own, own, own}));

    // The ranges have a full alpha of their own, so the label has to check its opacity before
    // drawing any of them.
    label.SetOpacity(0);
    label.Draw();
    EXPECT_TRUE(Quads().empty()) << "a transparent label draws no range either";
}

TEST_F(BMLabelTest, MissingFilesGiveLabelsThatShowNothing) {
    CTextLabelBM<char> missing("fonts/none.fnt", "AB", 0);
    EXPECT_TRUE(missing.GetGlyphs().empty());
    EXPECT_EQ(missing.GetPage(), nullptr);
    EXPECT_EQ(Lines(missing), std::vector<std::string>{""});
    // Without a description there is no line height either, unlike a font that merely lacks the
    // characters, where the size is (0, 30).
    EXPECT_EQ(missing.GetSize(), vec2(0, 0));
    missing.Draw();
    // Checked before the next label is made, as the picture loader may report its missing page.
    EXPECT_TRUE(boxes.Boxes().empty()) << "a missing font stops no one with a box";

    // The picture loader reports a missing page itself.
    CTextLabelBM<char> pageless("nopage/t.fnt", "AB", 0);
    // The description alone is enough to keep characters and measure them; only drawing needs the
    // page.
    EXPECT_EQ(pageless.GetGlyphs().size(), 7u);
    EXPECT_EQ(pageless.GetPage(), nullptr);
    EXPECT_EQ(pageless.GetLineWidth(0), 20);
    pageless.Draw();
    EXPECT_TRUE(Quads().empty());
}

TEST_F(BMLabelTest, FontsWithoutGlyphsAreLoggedOncePerFile) {
    dir.Write("fonts/broken.fnt", "<font><chars>");
    // Gives a line height but no chars, so it is read without error and still has no glyphs.
    dir.Write("fonts/empty.fnt", "<?xml version=\"1.0\"?>\n<font><common lineHeight=\"30\"/></font>\n");
    struct Case {
        const char* font;
        const char* logged;  // null: nothing
    };
    const Case cases[] = {
        {"fonts/gone.fnt", "Font description not found or empty: fonts/gone.fnt"},
        {"fonts/broken.fnt", "Font description cannot be read: fonts/broken.fnt"},
        {"fonts/empty.fnt", "Font description gives no glyphs: fonts/empty.fnt"},
        {"fonts/t.fnt", nullptr},
    };
    // Three rounds of a narrow and a wide label make six labels for each font, and still each
    // message may appear once only.
    for (int round = 0; round < 3; ++round)
        for (const Case& c : cases) {
            CTextLabelBM<char> narrow(c.font, "AB", 0);
            CTextLabelBM<unsigned short> wide(c.font, u"AB", 0);
        }
    const std::string log = ErrorLog();
    for (const Case& c : cases) {
        if (!c.logged) continue;
        const size_t first = log.find(c.logged);
        EXPECT_NE(first, std::string::npos) << c.font << ": " << log;
        EXPECT_EQ(log.find(c.logged, first + 1), std::string::npos) << c.font << " is logged once: " << log;
    }
    // The font that loads must leave no trace in the log.
    EXPECT_EQ(log.find("fonts/t.fnt"), std::string::npos) << log;
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(BMLabelTest, LabelsOfOneFontShareItsPage) {
    // The labels are on the heap so they can be deleted one at a time while the page's count is
    // watched.
    auto* a = new CTextLabelBM<char>("fonts/t.fnt", "A", 0);
    // Differs in class, character type and letter case of the path, and must still get the same
    // page.
    auto* b = new CTextLabelBMTrasform<unsigned short>("FONTS/T.FNT", u"B", 0);
    CBaseSprite* page = a->GetPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(b->GetPage(), page) << "the reader lower-cases the path";
    EXPECT_EQ(page->m_refCount, 2);
    delete b;
    EXPECT_EQ(page->m_refCount, 1);
    delete a;
    // Deleting the last label removes the page from the table. The pointer is only looked up here,
    // not followed.
    EXPECT_FALSE(g_grSpriteTable.Contains(page));
}

// --- the data folder's fonts, on the OpenGL device --------------------------------

struct BMLabelPixels : PixelTest {
    void SetUp() override {
        PixelTest::SetUp();
        dir.Write("game.ini", "[main]\r\ncurLang=en\r\n");
        for (const char* file : {"smallwhite.fnt", "smallwhite_0.png", "mediumwhite.fnt", "mediumwhite_0.png"}) {
            std::ifstream in(std::string(GAME_SOURCE_DIR) + "/data/data/fonts/" + file, std::ios::binary);
            // Writing an empty file first creates the folders. The stream below then fills it in
            // binary, so the picture's bytes are copied unchanged.
            dir.Write(std::string("data/fonts/") + file, "");
            std::ofstream out(dir.Path(std::string("data/fonts/") + file), std::ios::binary);
            out << in.rdbuf();
        }
        // Device first, then the scene, and the fonts are already in place when a test makes its
        // label.
        OpenGl(kW, kH);
        grBeginScene();
    }
    void TearDown() override {
        // Ends the scene begun in SetUp before the sprites are deleted.
        grPresent(nullptr, nullptr);
        g_grSpriteTable.DeleteAll();
        PixelTest::TearDown();
    }
    struct Ink {
        // The start values are inside out, so the first inked pixel replaces them all, and right
        // stays -1 when nothing was found.
        int left = kW, right = -1, top = kH, bottom = -1;
    };
    // Finds the box around the pixels that are not black in rows y0 up to but not including y1,
    // cut to the picture. Alpha is masked out, so an opaque black background does not count as
    // ink.
    Ink InkOf(int y0, int y1) {
        // Glyphs wait in a batch and would be missing from the pixels read back without this.
        grFlush();
        const std::vector<uint32_t> shot = g_grDevice->ReadPixels(nullptr, plat::Rect{0, 0, kW, kH});
        Ink ink;
        for (int y = std::max(y0, 0); y < std::min(y1, kH); ++y)
            for (int x = 0; x < kW; ++x)
                if ((shot[size_t(y) * kW + size_t(x)] & 0xFFFFFF) != 0) {
                    ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
                    ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
                }
        return ink;
    }
    // The line's width without a space kept at its end.
    template <class T>
    static int InkedWidth(CTextLabelBM<T>& label, int k) {
        const auto& line = label.GetLines()[size_t(k)];
        // The comparison counts as 1 when the line ends in a space, which shortens the count by
        // that one character.
        return label.GetLineWidth(k, int(line.size()) - (!line.empty() && line.back() == ' '));
    }
    static constexpr int kW = 320, kH = 200;
};

TEST_F(BMLabelPixels, WrappedCentredCyrillicOfNarrowText) {
    CTextLabelBM<char> label("data/fonts/smallwhite.fnt",
                             "Съешь же ещё этих мягких французских булок, да выпей чаю", 0x10);
    ASSERT_FALSE(label.GetGlyphs().empty());
    ASSERT_TRUE(label.GetPage());
    label.SetWrapWidth(140);
    label.SetPos(vec2(160, 10));
    const int n = int(label.GetLines().size()), lh = label.GetLineHeight();
    // At least three lines, so that one of them has neighbours on both sides.
    ASSERT_GE(n, 3);
    label.Draw();
    const Ink all = InkOf(0, kH);
    EXPECT_GE(all.top, 10);
    EXPECT_LE(all.bottom, 10 + n * lh + 2);
    for (int k = 0; k < n; ++k) {
        SCOPED_TRACE(k);
        // The label centres the whole line, the trailing space included, so the start comes from
        // the full width while the right edge below uses the width without it.
        const int w = label.GetLineWidth(k), start = 160 - w / 2;
        // Only the last line can run past the width (its last word has no
        // space after it to break at).
        if (k < n - 1) {
            EXPECT_LE(InkedWidth(label, k), 140);
        }
        // The middle rows of the line hold only its own glyphs.
        const Ink ink = InkOf(10 + k * lh + 5, 10 + k * lh + lh - 5);
        ASSERT_GE(ink.right, 0) << "a line without ink";
        // The 3 pixels allow for the gap between a glyph's box and its ink.
        EXPECT_NEAR(ink.left, start, 3);
        EXPECT_NEAR(ink.right, start + InkedWidth(label, k), 3);
    }
}

TEST_F(BMLabelPixels, TransformedWideTextEndsAtItsBottomRightAnchor) {
    auto* label = new CTextLabelBMTrasform<unsigned short>("data/fonts/mediumwhite.fnt", u"Привет\\nмир 42", 0x22);
    // The text's own position adds to the one set by Move: 150 + 10 = 160, the right edge expected
    // below. The bottom edge is at 90.
    label->CTextLabel<unsigned short>::SetPos(vec2(150, 90));
    label->Move(vec2(10, 0));
    label->SetColor(sColor4c(255, 0, 0, 255));
    label->Draw();
    const int lh = label->GetLineHeight();
    const Ink all = InkOf(0, kH);
    ASSERT_GE(all.right, 0);
    EXPECT_LE(all.right, 160);
    EXPECT_GE(all.right, 160 - 4);
    EXPECT_LE(all.bottom, 90 + 2);
    // Two lines end at 90, so the ink cannot begin higher than two line heights above it.
    EXPECT_GE(all.top, 90 - 2 * lh - 2);
    // The longer second line starts further left, both end at the anchor.
    const Ink second = InkOf(90 - lh + 5, 90 - 3);
    EXPECT_NEAR(second.left, 160 - label->GetLineWidth(1), 3);
    grFlush();
    // The mask keeps green and blue, which must both be zero in red ink.
    EXPECT_EQ(At(all.right, second.top) & 0x00FFFF, 0u) << "red ink only";
    // Draw has to take off each matrix it put on the stack, or whatever is drawn next would be
    // shifted too.
    EXPECT_EQ(ITransformable::GetMatrixStackDepth(), 0);
    delete label;
}

}  // namespace
