#pragma once
// Text labels: scene nodes that draw lines of text with one of the
// engine's graphic fonts, aligned around an anchor point, optionally
// word-wrapped at a pixel width.
//
// Two instances: CTextLabel<char> holds UTF-8 text, CTextLabel<unsigned
// short> UTF-16 text (a std::u16string, as the translation table gives it).
// Positions and counts are in code units of the text (bytes, or 16-bit
// units).
//
// The two characters backslash and 'n' in a text become a line break, as
// layout and translation files write them. Every line but the last keeps
// its break character at its end; it is drawn and measured as a space.
//
// Alignment flags: low nibble 0 centred, 1 left edge at the anchor, other
// values (2) right edge at the anchor; high nibble 0 the block of lines
// centred vertically, 0x10 first line's top at the anchor, other values
// (0x20) last line's bottom at the anchor.

#include "framework/childable.h"
#include "framework/colorable.h"
#include "framework/delegate.h"
#include "framework/transformable.h"

#include <string>
#include <vector>

class CGraphFont;

// The string type that holds a label's text.
template <class T>
struct sLabelText;
template <>
struct sLabelText<char> {
    using String = std::string;
};
template <>
struct sLabelText<unsigned short> {
    using String = std::u16string;
};

enum : int {
    TEXT_ALIGN_CENTER = 0x00,
    TEXT_ALIGN_LEFT = 0x01,
    TEXT_ALIGN_RIGHT = 0x02,
    TEXT_ALIGN_VCENTER = 0x00,
    TEXT_ALIGN_TOP = 0x10,
    TEXT_ALIGN_BOTTOM = 0x20,
};

template <class T>
class CTextLabel : public IChildable, public IColorable, public IDelegateCalled {
public:
    using String = typename sLabelText<T>::String;
    using Unit = typename String::value_type;

    // fontFile may be empty: a label without a font, which draws nothing.
    CTextLabel(const std::string& fontFile, const String& text, int align);
    CTextLabel(const CTextLabel&) = delete;
    CTextLabel& operator=(const CTextLabel&) = delete;
    ~CTextLabel() override;

    void Draw() override;
    // (widest line, lines x line height) in pixels.
    virtual vec2 GetSize();
    // Width of the first count code units of the line (-1: all of it).
    virtual int GetLineWidth(int line, int count = -1);

    // Turns "\n" written as two characters into breaks, splits into lines
    // and wraps them.
    void SetText(const String& text);
    // Breaks lines wider than the wrap width at spaces; nothing at width 0.
    void WrapText();
    void SetWrapWidth(int width);
    int GetWrapWidth() const { return m_wrapWidth; }
    // The lines joined, each further line after a break character.
    String GetText() const;
    const std::vector<String>& GetLines() const { return m_lines; }

    void SetAlign(int flags) { m_align = flags; }
    int GetAlign() const { return m_align; }
    void SetPos(vec2 pos) { m_pos = pos; }
    vec2 GetPos() const { return m_pos; }
    int GetLineHeight() const { return m_lineHeight; }
    // The distance between lines in pixels (the font's at first).
    void SetLineHeight(int height) { m_lineHeight = height; }
    CGraphFont* GetFont() const { return m_font; }

protected:
    // A coordinate cut toward zero to whole pixels, kept within int.
    static int ToPixel(double v) {
        if (!(v > -2147483648.0)) return -2147483647 - 1;    // NaN too
        if (v >= 2147483647.0) return 2147483647;
        return int(v);
    }

    std::vector<String> m_lines;
    vec2 m_pos;
    int m_align = 0;
    int m_lineHeight = 0;
    int m_wrapWidth = 0;
    CGraphFont* m_font = nullptr;
};

// A text label with its own transform: the text is drawn at its anchor
// under the node's world matrix. The anchor (CTextLabel::GetPos) and the
// node's position (ITransformable::GetPos) are two things; callers name
// the one they mean.
template <class T>
class CTextLabelTrasform : public CTextLabel<T>, public ITransformable {
public:
    using String = typename CTextLabel<T>::String;

    CTextLabelTrasform(const std::string& fontFile, const String& text, int align)
        : CTextLabel<T>(fontFile, text, align) {}

    void Draw() override;
};

extern template class CTextLabel<char>;
extern template class CTextLabel<unsigned short>;
extern template class CTextLabelTrasform<char>;
extern template class CTextLabelTrasform<unsigned short>;
