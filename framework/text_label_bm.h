#pragma once
// Bitmap-font text labels: text labels that draw with a font of their own,
// read from an XML font description (the text-description layout of
// common bitmap-font tools): one page picture with every glyph, and per
// character code its rectangle in the page, drawing offset and pen
// advance, plus kerning amounts for pairs of codes.
//
// Characters the font lacks are dropped when the text is set. The 8-bit
// label's text is UTF-8, decoded into character codes; a code above
// 0xFFFF or a malformed byte is never a glyph. Colour ranges and character
// indices count characters over the whole text, line breaks included.
//
// Alignment bits are tested one by one: 0x01 left, else 0x02 right, else
// centred; 0x10 top, else 0x20 bottom, else centred.

#include "framework/text_label.h"

#include "engine/graphics/render_state.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CBaseSprite;

struct sBMGlyph {
    vec2 pos;       // in the page
    vec2 size;
    vec2 offset;    // from the pen
    int advance = 0;
};

// The tables of a font description.
struct sBMFont {
    std::string pageFile;    // the first page, relative to the description's folder
    int lineHeight = 0;
    int base = 0;
    std::map<uint16_t, sBMGlyph> glyphs;
    std::map<uint16_t, std::map<uint16_t, int>> kernings;
};

// Reads a description; false (and empty tables) when it is no XML
// document. Missing or unparsable numbers read as 0; a later character
// with the same code replaces the earlier one.
bool ReadBMFont(const char* text, size_t size, sBMFont* font);

// The description path to read for a language: for codes other than ru,
// en, de, pt, sv, es, fr, it and nl the language's folder inside the first
// "Fonts/" (else "fonts/") of the path.
std::string BMFontPath(const std::string& path, const std::string& language);

struct sTextColorRange {
    int first = 0, last = 0;    // character indices, both included
    sColor4c color;
};

template <class T>
class CTextLabelBM : public CTextLabel<T> {
public:
    using String = typename CTextLabel<T>::String;
    using Unit = typename CTextLabel<T>::Unit;

    // Reads fntFile (in the current language's font folder) and sets the
    // text. A missing or broken file, or one without glyphs, gives a label
    // that shows nothing; the error log names it once per run.
    CTextLabelBM(const std::string& fntFile, const String& text, int align);
    ~CTextLabelBM() override;

    void Draw() override;
    // (widest line, (lines - 1) x line height + the font's line height).
    vec2 GetSize() override;
    // Sum of the advances of the characters in the first count code units
    // (-1: the whole line); kerning is not counted.
    int GetLineWidth(int line, int count = -1) override;
    // Keeps the characters the font has, then sets the lines.
    virtual void SetText(const String& text);

    // Colours characters first..last over the whole text; the first range
    // that holds a character wins, and is used without the label's colour
    // or opacity.
    void AddColorRange(int first, int last, sColor4c color) { m_colorRanges.push_back({first, last, color}); }
    void ClearColorRanges() { m_colorRanges.clear(); }
    const std::vector<sTextColorRange>& GetColorRanges() const { return m_colorRanges; }

    bool HasGlyph(int code) const;
    const std::map<uint16_t, sBMGlyph>& GetGlyphs() const { return m_glyphs; }
    CBaseSprite* GetPage() const { return m_page; }
    int GetBaseOffset() const { return m_baseOffset; }
    int GetFontLineHeight() const { return m_fontLineHeight; }

protected:
    // The line's width with only the glyphs drawn: the same as
    // GetLineWidth without the virtual call.
    int Advances(const String& line, int count) const;
    void LoadFont(const std::string& path);
    int Kerning(int prev, int ch) const;

    std::vector<sTextColorRange> m_colorRanges;
    std::map<uint16_t, sBMGlyph> m_glyphs;
    std::map<uint16_t, std::map<uint16_t, int>> m_kernings;
    CBaseSprite* m_page = nullptr;
    int m_baseOffset = 0;
    int m_fontLineHeight = 0;
};

template <class T>
class CTextLabelBMTrasform : public CTextLabelBM<T>, public ITransformable {
public:
    using String = typename CTextLabelBM<T>::String;

    CTextLabelBMTrasform(const std::string& fntFile, const String& text, int align)
        : CTextLabelBM<T>(fntFile, text, align) {}

    void Draw() override;
};

extern template class CTextLabelBM<char>;
extern template class CTextLabelBM<unsigned short>;
extern template class CTextLabelBMTrasform<char>;
extern template class CTextLabelBMTrasform<unsigned short>;
