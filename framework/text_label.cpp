/*
 * Splits a label's text into lines, optionally breaks them again at spaces to fit a pixel width,
 * and draws them with an engine font. SetText fills m_lines and then wraps it; GetSize and Draw
 * only read the result. Widths are asked through the virtual GetLineWidth, so a derived label that
 * measures differently also wraps differently. Wrapping rewrites m_lines in place, so a later
 * change of wrap width works on lines that are already broken. The font loaded by the constructor
 * belongs to the label and is released with it.
 */
#include "framework/text_label.h"

#include "engine/graphics/graph_font.h"
#include "engine/graphics/render_state.h"

#include <algorithm>

namespace {

const sRenderState kLabelState(4, 4, 1, 0x65);

int TextWidth(CGraphFont* font, const std::string& line, int count) {
    // Counts are bytes here, the font counts UTF-16 units: measure the prefix.
    if (count < 0 || size_t(count) >= line.size()) return grGetTextWidth(font, line.c_str(), -1);
    return grGetTextWidth(font, line.substr(0, size_t(count)).c_str(), -1);
}

int TextWidth(CGraphFont* font, const std::u16string& line, int count) {
    return grGetTextWidthW(font, line.c_str(), count);
}

void DrawLine(CGraphFont* font, int x, int y, const std::string& line, uint32_t colour, int hx, int vy) {
    grDrawText(&kLabelState, font, x, y, line.c_str(), colour, 0, hx, vy);
}

void DrawLine(CGraphFont* font, int x, int y, const std::u16string& line, uint32_t colour, int hx, int vy) {
    grDrawTextW(&kLabelState, font, x, y, line.c_str(), colour, 0, hx, vy);
}

}  // namespace

template <class T>
CTextLabel<T>::CTextLabel(const std::string& fontFile, const String& text, int align) : m_align(align) {
    if (!fontFile.empty()) m_font = grLoadFont(fontFile.c_str(), nullptr);
    // The wrap width is still 0 here, so this only splits the text at its breaks.
    SetText(text);
    if (m_font) {
        int x, y, w, h, left, right;
        // The height reported for glyph 0 becomes the line distance; without a font it stays 0.
        grGetGlyphInfo(m_font, 0, &x, &y, &w, &h, &left, &right);
        m_lineHeight = h;
    }
}

template <class T>
CTextLabel<T>::~CTextLabel() {
    if (m_font) grReleaseSprite(m_font);
}

template <class T>
void CTextLabel<T>::SetText(const String& text) {
    String joined;
    joined.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash that is the last character has nothing after it to test and is kept as it
        // is.
        if (text[i] == Unit('\\') && i + 1 < text.size() && text[i + 1] == Unit('n')) {
            joined.push_back(Unit('\n'));
            ++i;
        } else {
            joined.push_back(text[i]);
        }
    }
    m_lines.clear();
    size_t start = 0;
    // The list never ends up empty: "a\nb" gives "a\n" and "b", "a\n" gives "a\n" and an empty
    // line, and an empty text gives one empty line.
    for (;;) {
        const size_t brk = joined.find(Unit('\n'), start);
        if (brk == String::npos) {
            m_lines.push_back(joined.substr(start));
            break;
        }
        m_lines.push_back(joined.substr(start, brk + 1 - start));    // the break stays
        start = brk + 1;
    }
    WrapText();
}

template <class T>
void CTextLabel<T>::WrapText() {
    if (m_wrapWidth == 0) return;
    // The list grows while it is walked: a remainder that is still too wide
    // is broken again as its own line.
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (GetLineWidth(int(i), -1) <= m_wrapWidth) continue;
        size_t lastFit = 0;
        // Each space is tried as a break by measuring the text before it. lastFit holds the last
        // one that fitted, with 0 meaning none so far.
        for (size_t j = 0; j < m_lines[i].size(); ++j) {
            if (m_lines[i][j] != Unit(' ')) continue;
            if (GetLineWidth(int(i), int(j)) <= m_wrapWidth) {
                lastFit = j;
                continue;
            }
            if (lastFit == 0) lastFit = j;    // a first word too wide breaks at its own space
            // The remainder is copied out before the resize cuts it off: for "aaa bbb ccc" with
            // lastFit 3 it is "bbb ccc".
            String rest = m_lines[i].substr(lastFit + 1);
            if (i + 1 < m_lines.size()) {
                // The remainder runs on into the next line; the space goes.
                m_lines[i + 1] = rest + m_lines[i + 1];
                m_lines[i].resize(lastFit);
            } else {
                m_lines.push_back(std::move(rest));
                m_lines[i].resize(lastFit + 1);
            }
            break;
        }
    }
}

template <class T>
void CTextLabel<T>::SetWrapWidth(int width) {
    m_wrapWidth = width;
    WrapText();
}

template <class T>
typename CTextLabel<T>::String CTextLabel<T>::GetText() const {
    String text;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (i > 0) text.push_back(Unit('\n'));
        text += m_lines[i];
    }
    return text;
}

// Without a font the width is 0, so such a label never wraps at a positive width.
template <class T>
int CTextLabel<T>::GetLineWidth(int line, int count) {
    if (line < 0 || size_t(line) >= m_lines.size() || !m_font) return 0;
    return TextWidth(m_font, m_lines[size_t(line)], count);
}

template <class T>
vec2 CTextLabel<T>::GetSize() {
    int widest = 0;
    for (size_t i = 0; i < m_lines.size(); ++i) widest = std::max(widest, GetLineWidth(int(i), -1));
    // The product is taken in double, so many lines times a large line height cannot overflow int.
    return vec2(float(widest), float(double(m_lines.size()) * m_lineHeight));
}

template <class T>
void CTextLabel<T>::Draw() {
    if (!m_font) return;
    const int h = m_align & 0x0F, v = m_align & 0xF0;
    const int hx = h == 1 ? -1 : h == 0 ? 0 : 1;
    const int vy = v == 0x10 ? -1 : v == 0 ? 0 : 1;
    const double n = double(m_lines.size());
    double y0 = 0;
    if (vy > 0)
        y0 = -((n - 1) * m_lineHeight);
    else if (vy == 0)
        y0 = float(-((n - 1) * m_lineHeight)) / 2;
    const uint32_t colour = GetColor().Word();
    const int x = ToPixel(m_pos.x);
    for (size_t k = 0; k < m_lines.size(); ++k)
        DrawLine(m_font, x, ToPixel(m_pos.y + y0 + double(k) * m_lineHeight), m_lines[k], colour, hx, vy);
}

// The reset comes after the base call, so it also runs when a label without a font returns early
// from drawing.
template <class T>
void CTextLabelTrasform<T>::Draw() {
    SetMatrix();
    CTextLabel<T>::Draw();
    ResetMatrix();
}

// The member definitions are visible only here while the header declares these instances extern,
// so another character type needs its own line here as well as an sLabelText specialization.
template class CTextLabel<char>;
template class CTextLabel<unsigned short>;
template class CTextLabelTrasform<char>;
template class CTextLabelTrasform<unsigned short>;
