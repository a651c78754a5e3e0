// Graphic fonts: the font description, measuring and drawing lines of text.

#include "engine/graphics/graph_font.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/debug_output.h"
#include "engine/core/mem.h"
#include "engine/core/str.h"
#include "engine/graphics/draw.h"
#include "engine/graphics/file_access.h"
#include "engine/graphics/gr_log.h"
#include "engine/graphics/render_state.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/texture.h"

namespace {

// Turns a picture and its text description into glyph tables, and measures and draws lines of
// UTF-16 text from them. Load brings in the picture, lets ReadDescription fill the tables, then
// cuts the picture into bands, which the drawing code picks by style. Measuring and drawing reload
// the font before they read its tables, and they have to treat spaces, soft hyphens and absent
// glyphs alike, or aligned text would shift. The UTF-8 functions convert their text and pass it
// on.
constexpr int kCodes = 65536;
constexpr int kLineMax = 255;
constexpr char16_t kSoftHyphen = 0xAD;

// Halves to even; out-of-range values saturate and NaN gives 0.
int Round(double v) {
    // NaN alone differs from itself. It is sorted out first because clamp would let it through,
    // and turning it into an int has no defined result.
    if (!(v == v)) return 0;
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(std::clamp(v, -2147483648.0, 2147483647.0)));
}

// A side space as written, kept within what a cell can be.
float Space(const std::string& t) {
    const float v = strToFloat(t.c_str());
    return v == v ? std::clamp(v, -65535.0f, 65535.0f) : 0.0f;
}

// One line of a description at a time: leading blanks skipped, at most
// kLineMax characters kept, CR, LF or CR LF ending it.
class LineReader {
public:
    LineReader(const char* text, int size) : m_p(text), m_end(text + (size > 0 ? size : 0)) {}
    bool AtEnd() const { return m_p >= m_end; }
    std::string Next() {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\t')) ++m_p;
        const char* start = m_p;
        while (m_p < m_end && *m_p != '\r' && *m_p != '\n') ++m_p;
        // The pointer is already at the line's end here, so what exceeds the limit is dropped and
        // does not show up as a line of its own. At the end of the text the result is an empty
        // line.
        std::string line(start, size_t(std::min<ptrdiff_t>(m_p - start, kLineMax)));
        if (m_p < m_end && *m_p == '\r') ++m_p;
        if (m_p < m_end && *m_p == '\n') ++m_p;
        return line;
    }

private:
    const char* m_p;
    const char* m_end;
};

// The numbers of a line: every character that is neither a digit nor '-'
// is skipped; a number runs over digits, '.' and '-'.
class Numbers {
public:
    // Keeps a reference, so the line must outlive this object; a temporary string would not.
    explicit Numbers(const std::string& line) : m_line(line) {}
    // Reads on from where the last call stopped. A point cannot start a number, so ".5" is read as
    // 5, while "0.5" comes whole.
    bool Next(std::string* token) {
        while (m_i < m_line.size() && !IsStart(m_line[m_i])) ++m_i;
        if (m_i >= m_line.size()) return false;
        const size_t start = m_i;
        while (m_i < m_line.size() && (IsStart(m_line[m_i]) || m_line[m_i] == '.')) ++m_i;
        *token = m_line.substr(start, m_i - start);
        return true;
    }
    // Gives 0 when the line has no further number, and cuts fractions: "3.5" is 3.
    long Int() {
        std::string t;
        if (!Next(&t)) return 0;
        return ToInt(t);
    }
    static long ToInt(const std::string& t) {
        size_t i = 0;
        const bool minus = i < t.size() && t[i] == '-';
        if (minus) ++i;
        long v = 0;
        // The cap keeps v small enough that ten times v still fits a 64-bit long, however many
        // digits follow.
        for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) v = std::min(v * 10 + (t[i] - '0'), 1L << 40);
        return minus ? -v : v;
    }

private:
    static bool IsStart(char c) { return (c >= '0' && c <= '9') || c == '-'; }
    const std::string& m_line;
    size_t m_i = 0;
};

// The header's mark of a description whose codes are all Unicode: the word
// "unicode" after the numbers (readers that only look for numbers skip it).
bool SaysUnicode(const std::string& header) {
    std::string lower(header);
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    // Searches on after a hit inside a longer word: "unicodes" does not count, but a separate
    // "unicode" later in the line does.
    for (size_t at = lower.find("unicode"); at != std::string::npos; at = lower.find("unicode", at + 1)) {
        const bool before = at == 0 || !std::isalnum(static_cast<unsigned char>(lower[at - 1]));
        const size_t end = at + 7;
        const bool after = end >= lower.size() || !std::isalnum(static_cast<unsigned char>(lower[end]));
        if (before && after) return true;
    }
    return false;
}

// The font's default state: its texture's alpha when it has one.
sRenderState DefaultState(CGraphFont* font) {
    // Looks at the first part of the first frame only; a font without frames or parts is treated
    // as having no alpha.
    const CBaseTexture* t = !font->m_frames.empty() && font->m_frames[0].count > 0 ? font->m_frames[0].parts[0].texture
                                                                                     : nullptr;
    const bool alpha = t && t->m_format && t->m_format->bits[PIX_A] > 0;
    sRenderState s(2, alpha ? 2 : 1, 1, 0x65);
    s.writeMask = 0xF;
    return s;
}

float Width(CGraphFont* font, const char16_t* text, int maxChars) {
    float sum = 0;
    // A negative limit means up to the terminator. The limit counts UTF-16 units, and the sum
    // stays fractional, so rounding is left to the caller.
    for (int i = 0; text[i] && (maxChars < 0 || i < maxChars); ++i) sum += font->Advance(text[i]);
    return sum;
}

}  // namespace

// --- the font object ---

CGraphFont::~CGraphFont() { Unload(); }

// Swaps nothing in: with a table size of 0, HasGlyph finds no code and Advance falls back to the
// space width or 0 until the next Load.
void CGraphFont::Unload() {
    CBaseSprite::Unload();
    m_glyphPos.clear();
    m_glyphPos.shrink_to_fit();
    m_glyphMetrics.clear();
    m_glyphMetrics.shrink_to_fit();
    m_glyphTableSize = 0;
}

void CGraphFont::Load(int quality) {
    if (m_loaded) return;
    // The picture comes first, as its height is needed for the bands below.
    CBaseSprite::Load(quality);
    char name[1024];
    fileReplaceExt(m_file.c_str(), "fh", name, int(sizeof name));
    char* text = nullptr;
    const int size = grLoadFile(name, &text);
    const int maxY = ReadDescription(text, size);
    memFree(text);
    // Without glyphs every label of the font stays blank: say why, once, as
    // the font reloads whenever its textures come back. A missing picture
    // has been reported already.
    if (m_width > 0 && !m_descriptionReported && !HasAnyGlyph()) {
        m_descriptionReported = true;
        char probe;
        // Asks for zero bytes, just to tell an absent file from one that was read but held no
        // usable glyph.
        if (grReadFileStart(name, &probe, 0) < 0)
            grLogError("Font description not found: %s", name);
        else
            grLogError("Font description gives no glyphs: %s", name);
    }
    // A description without lines gives no divisor: one band.
    const int divisor = m_lineHeight + maxY;
    // One band reaches down to the lowest glyph row plus a line. With a line height of 20, a
    // lowest row at 44 and a picture 256 high, 256 / 64 gives 4 bands.
    const int bands = divisor > 0 ? std::max(Round(double(m_height) / double(divisor)), 1) : 1;
    SetFrames(bands, 1);
    // Stands in for the space where the font has none of its own. It needs the line height, so it
    // follows ReadDescription.
    m_spaceWidth = int16_t(m_lineHeight / 2);
}

// Fills tables for all 16-bit codes, then trims them to the highest one in use. Returns the
// largest y of a glyph, which Load needs for the bands. Without text it still leaves valid, empty
// tables.
int CGraphFont::ReadDescription(const char* text, int size) {
    m_glyphPos.assign(kCodes, sGlyphPos());
    m_glyphMetrics.assign(kCodes, sGlyphMetrics());
    LineReader lines(text, text ? size : 0);
    int widthLimit = 0, glyphLines = 0;
    bool unicode = false;
    {
        const std::string header = lines.Next();
        Numbers n(header);
        // The header's numbers in order: the width glyphs must stay within, the line height and
        // the number of glyph lines.
        widthLimit = int(n.Int());
        m_lineHeight = int16_t(std::clamp<long>(n.Int(), 0, 32767));
        glyphLines = int(std::clamp<long>(n.Int(), 0, 1L << 30));
        unicode = SaysUnicode(header);
    }
    m_glyphCount = glyphLines;
    int tableSize = std::min(glyphLines, kCodes - 1);
    int maxY = 0;
    for (int i = 0; i < glyphLines; ++i) {
        // Lines missing at the end read as empty lines: once past the end
        // every further one would clear code 0 again.
        const bool last = lines.AtEnd();
        const std::string line = lines.Next();
        Numbers n(line);
        // The order of these calls is the order on the line: code, x, y.
        const long code = n.Int(), x = n.Int(), y = n.Int();
        std::string a, b, c;
        int count = 0;
        // Three more numbers are left space, width and right space; with fewer, the first is the
        // width. "65 10 20 1.5 12 -0.5" puts code 65 at 10, 20 with an advance of 13, while "65 10
        // 20 12" gives width 12 and no side spaces.
        if (n.Next(&a) && ++count && n.Next(&b) && ++count && n.Next(&c)) ++count;
        const bool three = count == 3;
        if (code < 0 || code >= kCodes) continue;
        tableSize = std::max(tableSize, int(code));
        sGlyphPos& pos = m_glyphPos[size_t(code)];
        sGlyphMetrics& m = m_glyphMetrics[size_t(code)];
        pos.x = uint16_t(std::clamp<long>(x, 0, 65535));
        pos.y = uint16_t(std::clamp<long>(y, 0, 65535));
        maxY = std::max<int>(maxY, pos.y);
        if (three) {
            m.left = Space(a);
            m.width = uint16_t(std::clamp(Round(strToFloat(b.c_str())), 0, 65535));
            m.right = Space(c);
        } else {
            m.width = uint16_t(std::clamp(Round(count > 0 ? strToFloat(a.c_str()) : 0), 0, 65535));
            m.left = m.right = 0;
        }
        // A glyph that runs past the limit is cleared: with a limit of 256, x 250 and width 10 end
        // at 260 and go, while width 6 stays. Its y has already counted toward maxY.
        if (widthLimit < pos.x + m.width) {
            pos = sGlyphPos();
            m = sGlyphMetrics();
        }
        if (last) break;
    }
    // A description written with code page 1251 codes for the Cyrillic
    // letters has them at 192..255 and 168, and they are drawn from Unicode
    // text too. One that says "unicode" in its header, or gives any letter
    // of the Cyrillic block at its own code, holds Latin-1 letters there.
    m_glyphTableSize = kCodes;  // HasGlyph reads the whole work table here
    bool cyrillic = false;
    // A single glyph in this block is enough to show that the description uses Unicode codes, so
    // nothing is copied over it.
    for (int code = 0x400; code <= 0x4FF && !cyrillic; ++code) cyrillic = HasGlyph(code);
    if (!unicode && !cyrillic) {
        auto copy = [&](int from, int to) {
            if (!HasGlyph(from)) return;
            m_glyphPos[size_t(to)] = m_glyphPos[size_t(from)];
            m_glyphMetrics[size_t(to)] = m_glyphMetrics[size_t(from)];
            tableSize = std::max(tableSize, to);
        };
        // 192 + 848 is 0x410 and 255 + 848 is 0x44F. The glyphs also stay at their old codes.
        for (int code = 192; code <= 255; ++code) copy(code, code + 848);
        copy(168, 0x401);
    }
    m_glyphTableSize = tableSize + 1;
    m_glyphPos.resize(size_t(m_glyphTableSize));
    m_glyphPos.shrink_to_fit();
    m_glyphMetrics.resize(size_t(m_glyphTableSize));
    m_glyphMetrics.shrink_to_fit();
    return maxY;
}

bool CGraphFont::HasAnyGlyph() const {
    for (int code = 0; code < m_glyphTableSize; ++code)
        if (HasGlyph(code)) return true;
    return false;
}

bool CGraphFont::HasGlyph(int code) const {
    if (code < 0 || code >= m_glyphTableSize || size_t(code) >= m_glyphMetrics.size()) return false;
    const sGlyphMetrics& m = m_glyphMetrics[size_t(code)];
    // A glyph exists when any of its three measures is not zero, so one with side spaces alone
    // still moves the pen.
    return m.width != 0 || m.left != 0 || m.right != 0;
}

// Must match how grDrawTextScaledW moves its pen. An absent code inside the table gives 0 by
// itself, as its measures are all zero.
float CGraphFont::Advance(int code) const {
    if (code == kSoftHyphen) return 0;
    // Control codes take the space width too. The table size is tested before entry 32 is read, as
    // the table may be shorter.
    if (code < 32 || (code == 32 && (code >= m_glyphTableSize || m_glyphMetrics[32].width == 0))) return m_spaceWidth;
    if (code >= m_glyphTableSize) return 0;
    const sGlyphMetrics& m = m_glyphMetrics[size_t(code)];
    return float(m.width) + m.left + m.right;
}

int CGraphFont::GetSpaceAdvance() const {
    // The bare width, without the side spaces that Advance adds for the same code.
    if (m_glyphTableSize > 32 && m_glyphMetrics[32].width != 0) return m_glyphMetrics[32].width;
    return m_spaceWidth;
}

// Adds or replaces one glyph after loading. The tables grow to reach the code, and the entries in
// between stay empty and count as absent.
void CGraphFont::SetGlyph(int code, int x, int y, int width, float left, float right) {
    if (code < 0 || code >= kCodes) return;
    if (code >= m_glyphTableSize) {
        m_glyphTableSize = code + 1;
        m_glyphPos.resize(size_t(m_glyphTableSize));
        m_glyphMetrics.resize(size_t(m_glyphTableSize));
    }
    m_glyphPos[size_t(code)] = sGlyphPos{uint16_t(std::clamp(x, 0, 65535)), uint16_t(std::clamp(y, 0, 65535))};
    m_glyphMetrics[size_t(code)] = sGlyphMetrics{uint16_t(std::clamp(width, 0, 65535)), left, right};
}

// --- the engine's font functions ---

CGraphFont* grLoadFont(const char* file, const char* alphaFile) {
    if (!file || !*file) return nullptr;
    if (std::strlen(file) > size_t(kSpriteKeyMax) || (alphaFile && std::strlen(alphaFile) > size_t(kSpriteKeyMax))) {
        grLogError("Font name too long: %.64s...", file);
        return nullptr;
    }
    // Sprites and fonts of one file are separate objects: only a font is
    // taken from the table.
    const uint32_t hash = spriteKeyHash(file);
    for (int i = 0; i < g_grSpriteTable.m_sprites.count; ++i) {
        CBaseSprite* s = g_grSpriteTable.m_sprites[i];
        // The hash settles most cases cheaply; the path comparison guards against two names with
        // the same hash. The alpha file is not compared.
        if (s && (s->m_flags & SPRITE_FLAG_FONT) && s->m_hash == hash && filePathCompare(s->GetKey(), file) == 0) {
            // The same object is handed out again, so each successful call holds a reference of
            // its own.
            ++s->m_refCount;
            return static_cast<CGraphFont*>(s);
        }
    }
    return static_cast<CGraphFont*>(
        grRegisterSprite(new CGraphFont, nullptr, file, alphaFile, g_grSpriteQuality));
}

void grDrawTextScaledW(const sRenderState* state, CGraphFont* font, int x, int y, float scaleX, float scaleY,
                       const char16_t* text, uint32_t colour, int style, int alignX, int alignY) {
    if (!font) return;
    font->Reload();
    if (!text || scaleX == 0 || scaleY == 0) return;
    // Lives until the end of the function, because state may point at it for the whole line.
    const sRenderState fallback = state ? sRenderState() : DefaultState(font);
    if (!state) state = &fallback;
    const int s = style & 3;
    if (s == 3) ++y;
    const int bands = font->m_framePeriod;
    // With four bands or more the style is the band. For styles 0 to 3, two bands give 0, 0, 1, 1
    // and three give 0, 0, 1, 2, so a font with few bands still draws all styles.
    int band = s;
    if (bands == 1)
        band = 0;
    else if (bands == 2)
        band = s >= 2 ? 1 : 0;
    else if (bands == 3)
        band = s > 0 ? s - 1 : 0;
    const int h = Round(font->m_lineHeight * double(scaleY));
    float pen = float(x);
    // Negative keeps x as the left end, 0 centres, positive makes it the right end. A width of 101
    // centred at 200 starts at 149.5; the pen may be fractional.
    if (alignX == 0)
        pen -= float(grGetTextWidthW(font, text, -1)) * scaleX / 2;
    else if (alignX > 0)
        pen -= float(grGetTextWidthW(font, text, -1)) * scaleX;
    if (alignY == 0)
        y -= h / 2;
    else if (alignY > 0)
        y -= h;
    for (const char16_t* p = text; *p; ++p) {
        const int c = *p;
        if (c == kSoftHyphen) continue;
        // The same test as in Advance, so a measured line and a drawn one agree on the space.
        if (c < 32 || (c == 32 && !(font->m_glyphTableSize > 32 && font->m_glyphMetrics[32].width != 0))) {
            pen += float(font->m_spaceWidth) * scaleX;
            continue;
        }
        if (!font->HasGlyph(c)) {
            logVerbose(2, "Glyph was not found for code %d\n", c);
            // The pen stays where it is, just as Advance counts 0 for such a code.
            continue;
        }
        const sGlyphPos& g = font->m_glyphPos[size_t(c)];
        const sGlyphMetrics& m = font->m_glyphMetrics[size_t(c)];
        // Only the drawn edge is rounded, not the pen, so errors do not add up: advances of 7.5
        // put glyphs at 0, 8 and 15. In the picture, band 2 with a line height of 20 lies 40 below
        // the described y.
        if (m.width != 0)
            grDrawSpriteStretch(state, float(Round(m.left * scaleX + pen)), float(y), float(Round(m.width * scaleX)),
                                float(h), font, g.x, float(band * font->m_lineHeight + g.y), m.width,
                                font->m_lineHeight, colour, 0);
        pen += (float(m.width) + m.left + m.right) * scaleX;
    }
}

void grDrawTextW(const sRenderState* state, CGraphFont* font, int x, int y, const char16_t* text, uint32_t colour,
                 int style, int alignX, int alignY) {
    grDrawTextScaledW(state, font, x, y, 1, 1, text, colour, style, alignX, alignY);
}

void grDrawTextScaled(const sRenderState* state, CGraphFont* font, int x, int y, float scaleX, float scaleY,
                      const char* utf8, uint32_t colour, int style, int alignX, int alignY) {
    if (!font || !utf8) return;
    // The converted text is held here for the whole call, as only a pointer into it is passed on.
    const std::u16string text = strToUtf16(utf8);
    grDrawTextScaledW(state, font, x, y, scaleX, scaleY, text.c_str(), colour, style, alignX, alignY);
}

void grDrawText(const sRenderState* state, CGraphFont* font, int x, int y, const char* utf8, uint32_t colour,
                int style, int alignX, int alignY) {
    grDrawTextScaled(state, font, x, y, 1, 1, utf8, colour, style, alignX, alignY);
}

int grGetTextWidthW(CGraphFont* font, const char16_t* text, int maxChars) {
    if (!font) return 0;
    font->Reload();
    if (!text) return 0;
    // Rounds once, after the sum, so three advances of 7.5 give 22 and not 24.
    return Round(Width(font, text, maxChars));
}

int grGetTextWidth(CGraphFont* font, const char* utf8, int maxChars) {
    if (!font || !utf8) return 0;
    const std::u16string text = strToUtf16(utf8);
    return grGetTextWidthW(font, text.c_str(), maxChars);
}

int grGetTextFitW(CGraphFont* font, const char16_t* text, int width) {
    if (!font) return 0;
    font->Reload();
    if (!text) return 0;
    float sum = 0;
    int n = 0;
    // The sum is tested before a unit is added, so the unit that crosses the limit is counted too:
    // with advances of 10 and a width of 25 the result is 3. A width of 0 or less gives 0.
    for (; text[n] && sum < float(width); ++n) sum += font->Advance(text[n]);
    return n;
}

int grGetTextFit(CGraphFont* font, const char* utf8, int width) {
    if (!font || !utf8) return 0;
    const std::u16string text = strToUtf16(utf8);
    // The result counts UTF-16 units of the converted text, not bytes of the UTF-8 text, so it is
    // no offset into the argument.
    return grGetTextFitW(font, text.c_str(), width);
}

void grGetGlyphInfo(CGraphFont* font, int code, int* x, int* y, int* w, int* h, int* left, int* right) {
    int v[6] = {0, 0, 0, 0, 0, 0};
    if (font) {
        font->Reload();
        // The height belongs to the font and is given even for a code outside the table; the other
        // values then stay 0.
        v[3] = font->m_lineHeight;
        if (code >= 0 && code < font->m_glyphTableSize) {
            const sGlyphPos& g = font->m_glyphPos[size_t(code)];
            const sGlyphMetrics& m = font->m_glyphMetrics[size_t(code)];
            v[0] = g.x;
            v[1] = g.y;
            v[2] = m.width;
            v[4] = Round(m.left);
            v[5] = Round(m.right);
        }
    }
    // Has the same order as v. Callers pass null for values they do not want.
    int* out[6] = {x, y, w, h, left, right};
    for (int i = 0; i < 6; ++i)
        if (out[i]) *out[i] = v[i];
}

int grGetFontHeight(CGraphFont* font) {
    if (!font) return 0;
    font->Reload();
    return font->m_lineHeight;
}
