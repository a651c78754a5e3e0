// Text labels in graphic fonts: line splitting, word wrap, measuring and
// the drawn lines on the recording device with a font of 10 pixels per
// character; wrapped and aligned text of a baked font read back from the
// OpenGL device.

#include "framework/text_label.h"

#include "engine/core/str.h"
#include "engine/graphics/graph_font.h"
#include "engine/graphics/image.h"
#include "tests/engine/draw_fixture.h"
#include "tests/support/pictures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// UTF-8 test text in the label's string type, and back.
template <class T>
typename CTextLabel<T>::String Text(const std::string& utf8);
template <>
std::string Text<char>(const std::string& utf8) {
    return utf8;
}
template <>
std::u16string Text<unsigned short>(const std::string& utf8) {
    return strToUtf16(utf8);
}
std::string Utf8(const std::string& s) { return s; }
std::string Utf8(const std::u16string& s) { return strToUtf8(s); }

template <class T>
std::vector<std::string> Lines(const CTextLabel<T>& label) {
    std::vector<std::string> out;
    for (const auto& line : label.GetLines()) out.push_back(Utf8(line));
    return out;
}

// A white picture with a .fh description beside it: letters a-z, A-Z and
// Cyrillic Zhe, each a 10-pixel cell; line height 20, so the space and the
// line break advance 10 too.
void WriteFont10(const std::string& folder) {
    std::vector<int> codes;
    for (int c = 'a'; c <= 'z'; ++c) codes.push_back(c);
    for (int c = 'A'; c <= 'Z'; ++c) codes.push_back(c);
    codes.push_back(0x416);
    const int w = int(codes.size()) * 10, h = 20;
    ASSERT_NO_FATAL_FAILURE(WritePicture(folder + "/f10.tga", w, h));
    std::ofstream fh(folder + "/f10.fh");
    fh << 4096 << " " << h << " " << codes.size() << "\n";
    for (size_t i = 0; i < codes.size(); ++i) fh << codes[i] << " " << i * 10 << " 0 0 10 0\n";
}

struct LabelTest : DrawTest {
    void SetUp() override {
        DrawTest::SetUp();
        WriteFont10(dir.Path());
    }
    void TearDown() override {
        g_grSpriteTable.DeleteAll();
        DrawTest::TearDown();
    }
};

template <class T>
void CheckSplitting() {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"one\\ntwo", {"one\n", "two"}},
        {"", {""}},
        {"end\n", {"end\n", ""}},
        {"a\nb\\nc", {"a\n", "b\n", "c"}},
        {"back\\slash\\", {"back\\slash\\"}},
        {"\\n\\n", {"\n", "\n", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CTextLabel<T> label("f10.tga", Text<T>(c.text), 0);
        EXPECT_EQ(Lines(label), c.lines);
    }
    CTextLabel<T> label("f10.tga", Text<T>(""), 0);
    EXPECT_EQ(label.GetLineHeight(), 20);
    EXPECT_EQ(label.GetSize(), vec2(0, 20));
    label.SetText(Text<T>("abcd\\nab"));
    EXPECT_EQ(label.GetSize(), vec2(50, 40)) << "the kept break advances like a space";
    EXPECT_EQ(label.GetLineWidth(0, 2), 20);
    EXPECT_EQ(label.GetLineWidth(5), 0);
    EXPECT_EQ(Utf8(label.GetText()), "abcd\n\nab") << "each further line after a break of its own";
}

TEST_F(LabelTest, TextsSplitAtBreaksThatStayWithTheirLine) {
    CheckSplitting<char>();
    CheckSplitting<unsigned short>();
}

template <class T>
void CheckWrapping() {
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // On the last line the space stays; the rest becomes a new line.
        {"aaaa bbbb cccc dd", 100, {"aaaa bbbb ", "cccc dd"}},
        // On an earlier line the space goes and the rest runs into the next.
        {"aaaa bbbb cccc dd\\nee", 100, {"aaaa bbbb", "cccc dd\nee"}},
        {"aaaa bbbb cccc", 100, {"aaaa bbbb cccc"}},    // no space after the crossing word
        {"aaaa bbbb cccc dd", 0, {"aaaa bbbb cccc dd"}},
        // Breaks are tried only at spaces: the last word may run past the width.
        {"aaaa bbbb cccc dddd eeee", 100, {"aaaa bbbb ", "cccc dddd eeee"}},
        {"aaaa bbbb cccc dddd eeee ff", 100, {"aaaa bbbb ", "cccc dddd ", "eeee ff"}},
        {"aaaaaaaaaaaa bb cc", 100, {"aaaaaaaaaaaa ", "bb cc"}},    // a first word too wide breaks at its space
        {"aaaa bbbb", 90, {"aaaa bbbb"}},                           // exactly as wide fits
        // Byte positions in UTF-8 text are measured as whole characters.
        {"\xD0\x96\xD0\x96\xD0\x96\xD0\x96 \xD0\x96\xD0\x96\xD0\x96\xD0\x96 \xD0\x96\xD0\x96\xD0\x96\xD0\x96 "
         "\xD0\x96\xD0\x96",
         100,
         {"\xD0\x96\xD0\x96\xD0\x96\xD0\x96 \xD0\x96\xD0\x96\xD0\x96\xD0\x96 ",
          "\xD0\x96\xD0\x96\xD0\x96\xD0\x96 \xD0\x96\xD0\x96"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CTextLabel<T> label("f10.tga", Text<T>(""), 0);
        label.SetWrapWidth(c.width);
        label.SetText(Text<T>(c.text));
        EXPECT_EQ(Lines(label), c.lines);
    }
    // A new width wraps the current lines.
    CTextLabel<T> label("f10.tga", Text<T>("aaaa bbbb cccc dd"), 0);
    EXPECT_EQ(label.GetLines().size(), 1u);
    label.SetWrapWidth(100);
    EXPECT_EQ(Lines(label), (std::vector<std::string>{"aaaa bbbb ", "cccc dd"}));
    EXPECT_EQ(label.GetSize(), vec2(100, 40));
}

TEST_F(LabelTest, WrappingBreaksAtTheLastSpaceThatFits) {
    CheckWrapping<char>();
    CheckWrapping<unsigned short>();
}

TEST_F(LabelTest, LinesAreDrawnAroundTheAnchorByTheAlignment) {
    struct Case {
        int align;
        std::vector<float> x, top;    // of each line's first glyph
    };
    // Lines "a\n" and "b\n" are 20 wide, "c" 10; the font places each line
    // around its own point.
    const Case cases[] = {
        {0x00, {90, 90, 95}, {170, 190, 210}},
        {0x11, {100, 100, 100}, {200, 220, 240}},
        {0x22, {80, 80, 90}, {140, 160, 180}},
        {0x3F, {80, 80, 90}, {140, 160, 180}},    // other nibble values are right and bottom
        {0x01, {100, 100, 100}, {170, 190, 210}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        CTextLabel<unsigned short> label("f10.tga", u"a\\nb\\nc", 0);
        label.SetAlign(c.align);
        label.SetPos(vec2(100.7f, 200.9f));
        label.SetColor(sColor4c(255, 0, 0, 255));
        label.SetParentColor(sColor4c(255, 255, 255, 128));
        label.Draw();
        const auto q = Quads();
        ASSERT_EQ(q.size(), 3u);
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(q[k][0].x, c.x[k]) << k;
            EXPECT_EQ(q[k][0].y, c.top[k]) << k;
            EXPECT_EQ(q[k][0].diffuse, 0x80FF0000u);
        }
        EXPECT_EQ(g_grRenderBatch.state, sRenderState(4, 4, 1, 0x65));
    }
    // The narrow label draws the same text the same way.
    CTextLabel<char> narrow("f10.tga", "a\\nb\\nc", 0x11);
    narrow.SetPos(vec2(100, 200));
    narrow.Draw();
    const auto q = Quads();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[2][0].y, 240);
}

TEST_F(LabelTest, LabelsShareTheirFontAndAFontlessLabelDrawsNothing) {
    auto* a = new CTextLabel<char>("f10.tga", "a", 0);
    auto* b = new CTextLabelTrasform<unsigned short>("f10.tga", u"b", 0);
    CGraphFont* font = a->GetFont();
    ASSERT_TRUE(font);
    EXPECT_EQ(b->GetFont(), font);
    EXPECT_EQ(font->m_refCount, 2);
    delete a;
    EXPECT_EQ(font->m_refCount, 1);
    delete b;
    EXPECT_FALSE(g_grSpriteTable.Contains(font));

    for (const char* file : {"", "missing.tga"}) {
        CTextLabel<char> none(file, "aaaa bbbb", 0);
        none.SetWrapWidth(10);
        EXPECT_EQ(none.GetLines().size(), 1u) << "without a font nothing is too wide";
        EXPECT_EQ(none.GetSize(), vec2(0, 0));
        none.Draw();
        EXPECT_TRUE(Quads().empty());
    }
}

// --- pixels of a baked font, on the OpenGL device --------------------------------

struct LabelPixels : PixelTest {
    void SetUp() override {
        PixelTest::SetUp();
        for (const char* ext : {".png", ".fh"}) {
            std::ifstream in(std::string(GAME_SOURCE_DIR) + "/data/data/fonts/sans14" + ext, std::ios::binary);
            std::ofstream out(dir.Path(std::string("sans14") + ext), std::ios::binary);
            out << in.rdbuf();
        }
        WriteFont10(dir.Path());
        OpenGl(kW, kH);
        grBeginScene();
    }
    void TearDown() override {
        grPresent(nullptr, nullptr);
        g_grSpriteTable.DeleteAll();
        PixelTest::TearDown();
    }
    // The columns and rows of every lit pixel of the frame.
    struct Ink {
        int left = kW, right = -1, top = kH, bottom = -1;
        void Add(int x, int y) {
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    };
    // Ink of the rows y0 .. y1 - 1.
    Ink InkOf(int y0, int y1) {
        grFlush();
        const std::vector<uint32_t> shot = g_grDevice->ReadPixels(nullptr, plat::Rect{0, 0, kW, kH});
        Ink ink;
        for (int y = std::max(y0, 0); y < std::min(y1, kH); ++y)
            for (int x = 0; x < kW; ++x)
                if ((shot[size_t(y) * kW + size_t(x)] & 0xFFFFFF) != 0) ink.Add(x, y);
        return ink;
    }
    static constexpr int kW = 320, kH = 160;
};

TEST_F(LabelPixels, WrappedRightAlignedCyrillicEndsAtTheAnchor) {
    // 16-bit text, right edges at x = 300, the block centred on y = 80.
    CTextLabel<unsigned short> label("sans14.png", u"Съешь же ещё этих мягких французских булок", 0x02);
    label.SetWrapWidth(150);
    label.SetPos(vec2(300, 80));
    const int n = int(label.GetLines().size()), lh = label.GetLineHeight();
    ASSERT_GE(n, 3);
    ASSERT_GT(lh, 10);
    label.Draw();
    const int top = 80 - (n - 1) * lh / 2 - lh / 2;
    for (int k = 0; k < n; ++k) {
        SCOPED_TRACE(k);
        const Ink ink = InkOf(top + k * lh, top + (k + 1) * lh);
        ASSERT_GE(ink.right, 0) << "a line without ink";
        // A wrapped line keeps its last space: the ink ends a space earlier.
        const auto& line = label.GetLines()[size_t(k)];
        const int inked = label.GetLineWidth(k, int(line.size()) - (line.back() == u' '));
        EXPECT_LE(inked, 150);
        const int end = 300 - (label.GetLineWidth(k) - inked);
        EXPECT_LE(ink.right, end);
        EXPECT_GE(ink.right, end - 4);
        EXPECT_NEAR(ink.left, 300 - label.GetLineWidth(k), 4);
    }
    const Ink all = InkOf(0, kH);
    EXPECT_GE(all.top, top);
    EXPECT_LT(all.bottom, top + n * lh);
}

TEST_F(LabelPixels, CentredNarrowTextIsCentredOnTheAnchor) {
    // 8-bit (UTF-8) text with Cyrillic, the first line's top at y = 10.
    CTextLabel<char> label("sans14.png", "Привет, мир!\\nHello", 0x10);
    label.SetPos(vec2(160, 10));
    const int lh = label.GetLineHeight();
    label.Draw();
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const Ink ink = InkOf(10 + k * lh, 10 + (k + 1) * lh);
        ASSERT_GE(ink.right, 0);
        const int w = label.GetLineWidth(k);
        EXPECT_NEAR(ink.left, 160 - w / 2, 4);
        EXPECT_LE(ink.right, 160 + w / 2 + 1);
    }
    EXPECT_GE(InkOf(0, kH).top, 10);
}

TEST_F(LabelPixels, ATransformedLabelDrawsUnderItsMatrix) {
    CTextLabelTrasform<char> label("f10.tga", "a", 0x11);
    label.CTextLabel<char>::SetPos(vec2(5, 6));
    label.Move(vec2(30, 40));
    label.Scale(2);
    label.Draw();
    // The 10 x 20 cell at (5, 6), scaled by 2, then moved.
    EXPECT_EQ(At(40, 52), 0xFFFFFFFFu);
    EXPECT_EQ(At(59, 91), 0xFFFFFFFFu);
    EXPECT_EQ(At(39, 52), 0xFF000000u);
    EXPECT_EQ(At(60, 52), 0xFF000000u);
    EXPECT_EQ(At(40, 92), 0xFF000000u);
    EXPECT_EQ(ITransformable::GetMatrixStackDepth(), 0);
}

}  // namespace
