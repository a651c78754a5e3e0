/*
 * Reads a bitmap font description into glyph and kerning tables and draws text from them, one
 * rectangle of the page sprite per glyph. The font has to be loaded before the text is set,
 * because SetText keeps only characters found in m_glyphs; the base class then splits and wraps
 * what is left. Filtering, measuring and drawing all step through the text with NextChar, so they
 * agree on where a character starts and ends. The page sprite belongs to the label and is released
 * with it.
 */
#include "framework/text_label_bm.h"

#include "framework/translation.h"
#include "framework/utils.h"

#include "engine/core/error_log.h"
#include "engine/graphics/draw.h"
#include "engine/graphics/sprite.h"

#include <pugixml.hpp>

#include <algorithm>
#include <climits>
#include <set>

namespace {

const sRenderState kLabelState(4, 4, 1, 0x65);

// Every label of a font without glyphs stays blank: the error log says so
// once per file, however many labels use it. Main thread only, like labels.
void ReportBlankFont(const std::string& path, const char* why) {
    static std::set<std::string> reported;
    if (reported.insert(path).second) logError("Font description %s: %s", why, path.c_str());
}

// A decimal integer as atoi reads it, without its overflow: blanks, an
// optional sign, digits; 0 without digits; kept within int.
int Number(const pugi::xml_attribute& a) {
    // A missing attribute has an empty string as its value in pugixml, and so reads as 0.
    const char* p = a.value();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    const bool minus = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    long long v = 0;
    // Capping at every digit keeps the long long from overflowing however long the number is. The
    // cap is one above INT_MAX so that -2147483648 still comes out exactly; a positive 99999999999
    // ends as 2147483647.
    for (; *p >= '0' && *p <= '9'; ++p) v = std::min(v * 10 + (*p - '0'), (long long)INT_MAX + 1);
    v = minus ? -v : v;
    return int(std::max<long long>(std::min<long long>(v, INT_MAX), INT_MIN));
}

// Only the low 16 bits are kept: -1 becomes 65535 and 65601 becomes 65.
uint16_t Code(const pugi::xml_attribute& a) { return uint16_t(unsigned(Number(a))); }

// The next character of a line and how many code units it takes. UTF-8 is
// decoded; a malformed byte is one unit of code -1.
int NextChar(const std::u16string& s, size_t i, size_t* units) {
    *units = 1;
    // Each 16-bit unit counts as a character of its own; surrogate pairs are not joined.
    return s[i];
}

// The index must lie inside the string. On every failure units stays 1, so the caller moves on by
// a single byte and tries again from there.
int NextChar(const std::string& s, size_t i, size_t* units) {
    const auto b = [&](size_t k) { return (unsigned char)s[k]; };
    const unsigned lead = b(i);
    *units = 1;
    if (lead < 0x80) return int(lead);
    size_t n;
    unsigned code, min;
    if ((lead & 0xE0) == 0xC0) {
        n = 2, code = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        n = 3, code = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        n = 4, code = lead & 0x07, min = 0x10000;
    } else {
        return -1;
    }
    if (i + n > s.size()) return -1;
    // Each following byte adds six bits: 0xC3 0xA9 starts with code 3, and 3 * 64 + 41 gives 233.
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return -1;
        code = code << 6 | (b(i + k) & 0x3F);
    }
    // Rejects codes written with more bytes than they need (0xC0 0x80 would give 0, below the
    // minimum of 0x80), surrogates, and values beyond the Unicode range.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
    *units = n;
    return int(code);
}

}  // namespace

// The result is cleared first, so a failed read leaves no old tables behind. A valid XML document
// without a font element still returns true, with empty tables, since pugixml lets lookups go on
// through missing nodes.
bool ReadBMFont(const char* text, size_t size, sBMFont* font) {
    *font = sBMFont();
    pugi::xml_document doc;
    if (!text || !doc.load_buffer(text, size, pugi::parse_default, pugi::encoding_utf8)) return false;
    const pugi::xml_node root = doc.child("font");
    font->pageFile = root.child("pages").child("page").attribute("file").value();
    const pugi::xml_node common = root.child("common");
    font->lineHeight = Number(common.attribute("lineHeight"));
    font->base = Number(common.attribute("base"));
    for (pugi::xml_node c = root.child("chars").child("char"); c; c = c.next_sibling("char")) {
        sBMGlyph g;
        g.pos = vec2(float(Number(c.attribute("x"))), float(Number(c.attribute("y"))));
        g.size = vec2(float(Number(c.attribute("width"))), float(Number(c.attribute("height"))));
        g.offset = vec2(float(Number(c.attribute("xoffset"))), float(Number(c.attribute("yoffset"))));
        g.advance = Number(c.attribute("xadvance"));
        font->glyphs[Code(c.attribute("id"))] = g;
    }
    for (pugi::xml_node k = root.child("kernings").child("kerning"); k; k = k.next_sibling("kerning"))
        font->kernings[Code(k.attribute("first"))][Code(k.attribute("second"))] = Number(k.attribute("amount"));
    return true;
}

std::string BMFontPath(const std::string& path, const std::string& language) {
    static const char* const kShared[] = {"ru", "en", "de", "pt", "sv", "es", "fr", "it", "nl"};
    for (const char* code : kShared)
        if (language == code) return path;
    size_t at = path.find("Fonts/");
    if (at == std::string::npos) at = path.find("fonts/");
    if (at == std::string::npos) return path;
    std::string result = path;
    // Both spellings of the folder are six characters long, so the language goes right behind the
    // slash: "data/Fonts/a.fnt" for "ja" becomes "data/Fonts/ja/a.fnt".
    result.insert(at + 6, language + "/");
    return result;
}

// The base gets an empty font path, so m_font stays null; measuring and drawing are overridden
// here to use the glyph tables instead.
template <class T>
CTextLabelBM<T>::CTextLabelBM(const std::string& fntFile, const String& text, int align)
    : CTextLabel<T>(std::string(), String(), align) {
    LoadFont(BMFontPath(fntFile, CTranslation::Get().GetLanguage()));
    SetText(text);
}

template <class T>
CTextLabelBM<T>::~CTextLabelBM() {
    if (m_page) grReleaseSprite(m_page);
}

template <class T>
void CTextLabelBM<T>::LoadFont(const std::string& path) {
    const std::string text = LoadTextFile(path);
    sBMFont font;
    const bool read = !text.empty() && ReadBMFont(text.data(), text.size(), &font);
    if (!read || font.glyphs.empty())
        ReportBlankFont(path, text.empty() ? "not found or empty" : !read ? "cannot be read" : "gives no glyphs");
    // After a failed read the tables stay empty, and SetText then drops every character. A
    // description that was read but has no glyphs goes on, and still sets the line heights.
    if (!read) return;
    m_glyphs = std::move(font.glyphs);
    m_kernings = std::move(font.kernings);
    m_fontLineHeight = font.lineHeight;
    this->m_lineHeight = font.lineHeight;
    // Half the space between the base and the line height, added to y when drawing: a line height
    // of 40 with base 30 gives 5. The subtraction is done in long long so that extreme values
    // cannot overflow.
    m_baseOffset = int(((long long)font.lineHeight - font.base) / 2);
    const size_t slash = path.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? path : path.substr(0, slash);
    // A description without a page names none: no picture to look for.
    if (!font.pageFile.empty()) m_page = grLoadSprite((folder + "/" + font.pageFile).c_str(), nullptr);
}

template <class T>
bool CTextLabelBM<T>::HasGlyph(int code) const {
    // The range is tested before the cast, otherwise code 0x10041 would be cut to 0x41 and found
    // as "A".
    return code >= 0 && code <= 0xFFFF && m_glyphs.count(uint16_t(code)) != 0;
}

// Filtering comes before the base turns a written backslash and "n" into a break, so that form
// works only if the font has glyphs for both characters. A real break character is kept only if
// the font has a glyph for code 10.
template <class T>
void CTextLabelBM<T>::SetText(const String& text) {
    String kept;
    kept.reserve(text.size());
    for (size_t i = 0, n; i < text.size(); i += n) {
        const int ch = NextChar(text, i, &n);
        if (HasGlyph(ch)) kept.append(text, i, n);
    }
    CTextLabel<T>::SetText(kept);
}

template <class T>
int CTextLabelBM<T>::Advances(const String& line, int count) const {
    const size_t end = count < 0 ? line.size() : std::min(line.size(), size_t(count));
    long long width = 0;
    for (size_t i = 0, n; i < end; i += n) {
        const int ch = NextChar(line, i, &n);
        // With a count of 1, a two-byte character at the start adds nothing instead of its whole
        // advance.
        if (i + n > end) break;    // a character cut by the count
        if (!HasGlyph(ch)) continue;
        width += m_glyphs.find(uint16_t(ch))->second.advance;
    }
    return int(std::max<long long>(std::min<long long>(width, INT_MAX), INT_MIN));
}

// WrapText in the base calls this virtually, so lines are broken by glyph advances although the
// base has no font.
template <class T>
int CTextLabelBM<T>::GetLineWidth(int line, int count) {
    if (line < 0 || size_t(line) >= this->m_lines.size()) return 0;
    return Advances(this->m_lines[size_t(line)], count);
}

template <class T>
vec2 CTextLabelBM<T>::GetSize() {
    int widest = 0;
    for (size_t i = 0; i < this->m_lines.size(); ++i) widest = std::max(widest, GetLineWidth(int(i), -1));
    const double lines = double(this->m_lines.size());
    // The last line takes the font's own height, which SetLineHeight does not change: three lines
    // at distance 20 with a font height of 24 give 64.
    return vec2(float(widest), float((lines - 1) * this->m_lineHeight + m_fontLineHeight));
}

template <class T>
int CTextLabelBM<T>::Kerning(int prev, int ch) const {
    // Looked up, never inserted: drawing leaves the tables as they are.
    const auto first = m_kernings.find(uint16_t(prev));
    if (first == m_kernings.end()) return 0;
    const auto second = first->second.find(uint16_t(ch));
    return second == first->second.end() ? 0 : second->second;
}

template <class T>
void CTextLabelBM<T>::Draw() {
    const sColor4c c = this->GetColor();
    // This tests the label's own opacity, so at 0 characters in a colour range are not drawn
    // either.
    if (c.a == 0) return;
    const auto Px = &CTextLabel<T>::ToPixel;
    const int align = this->m_align;
    const vec2 pos = this->m_pos;
    const long long n = (long long)this->m_lines.size();
    const long long lh = this->m_lineHeight, fh = m_fontLineHeight;
    // The block is (n - 1) line distances plus one font line height. With three lines, distance 20
    // and font height 24 that is 64, so the first line starts 64 above the anchor for bottom and
    // 32 above for centred.
    double y;
    if (align & 0x10)
        y = pos.y;
    else if (align & 0x20)
        y = double(pos.y) - double((n - 1) * lh) - double(fh);
    else
        y = Px(double(pos.y) - double(((n - 1) * lh + fh) / 2));
    y += m_baseOffset;

    // Used for codes without a glyph, such as a line break the font does not list; its advance of
    // 0 leaves the pen in place.
    const sBMGlyph none;
    // Runs on across lines to match the colour ranges: in "ab\ncd" the "c" has index 3. It counts
    // what m_lines holds, so a space removed by wrapping has no index.
    long long k = 0;
    for (const String& line : this->m_lines) {
        const int w = Advances(line, -1);
        // Each line is placed by its own width. Halving is done in whole pixels, so a width of 25
        // shifts a centred line by 12.
        double x;
        if (align & 0x01)
            x = pos.x;
        else if (align & 0x02)
            x = double(pos.x) - w;
        else
            x = Px(double(pos.x) - w / 2);
        // Starting from 0 on each line keeps kerning from pairing a line's first character with
        // the end of the line before.
        int prev = 0;
        for (size_t i = 0, units; i < line.size(); i += units) {
            const int ch = NextChar(line, i, &units);
            sColor4c colour = c;
            if (!m_colorRanges.empty()) {
                for (const sTextColorRange& r : m_colorRanges)
                    if (r.first <= k && k <= r.last) {
                        colour = r.color;
                        break;
                    }
                ++k;
            }
            const sBMGlyph& g = HasGlyph(ch) ? m_glyphs.find(uint16_t(ch))->second : none;
            if (ch > 0 && prev > 0) x += Kerning(prev, ch);
            // A glyph without area, as a space may be, draws nothing but still moves the pen
            // below. Only the drawn coordinates are cut to whole pixels; x itself is not.
            if (g.size.x != 0 && g.size.y != 0)
                grDrawSpriteRect(&kLabelState, Px(x + g.offset.x), Px(y + g.offset.y), Px(g.size.x), Px(g.size.y),
                                 m_page, Px(g.pos.x), Px(g.pos.y), colour.Word(), 0);
            prev = ch;
            x += g.advance;
        }
        y += lh;
    }
}

// The qualified call matters: a plain Draw() would be virtual and enter this override again.
template <class T>
void CTextLabelBMTrasform<T>::Draw() {
    SetMatrix();
    CTextLabelBM<T>::Draw();
    ResetMatrix();
}

template class CTextLabelBM<char>;
template class CTextLabelBM<unsigned short>;
template class CTextLabelBMTrasform<char>;
template class CTextLabelBMTrasform<unsigned short>;
