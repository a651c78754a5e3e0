#pragma once
// Graphic fonts: a sprite whose picture holds the glyphs side by side, and
// a plain-text description beside it (the picture's name with extension
// "fh") that gives each glyph's cell and spacing. Text is measured and
// drawn one line at a time, with alignment, scaling and up to four style
// bands (variants of the glyph set stacked in the picture). Main thread
// only.
//
// Alignment: below 0 left (or top), 0 centred, above 0 right (or bottom).
// Colours are words 0xAARRGGBB. A null render state draws with the font's
// default state.

#include <cstdint>
#include <vector>

#include "engine/graphics/sprite.h"

struct sRenderState;

struct sGlyphPos {
    uint16_t x = 0, y = 0;  // the cell's top-left corner in style band 0
};

struct sGlyphMetrics {
    uint16_t width = 0;           // cell width
    float left = 0, right = 0;    // space before and after the cell
};

class CGraphFont : public CBaseSprite {
public:
    CGraphFont() { m_flags |= SPRITE_FLAG_FONT; }
    ~CGraphFont() override;

    // The picture (or description with frames), then the font description.
    void Load(int quality) override;
    // The sprite's unload, then the glyph tables.
    void Unload() override;

    // Fills the glyph tables from the text of a font description; the
    // largest glyph y. Codes outside 0..65535 and the rest of over-long
    // lines are ignored. The glyphs of 192..255 and 168 are also entered at
    // U+0410..U+044F and U+0401 (Cyrillic written in code page 1251),
    // unless the header carries the word "unicode" or the description
    // gives a glyph in the Cyrillic block U+0400..U+04FF itself.
    int ReadDescription(const char* text, int size);

    bool HasGlyph(int code) const;
    bool HasAnyGlyph() const;
    // Pen advance of one UTF-16 unit at scale 1.
    float Advance(int code) const;
    // Glyph 32's width when it has one, else the space width.
    int GetSpaceAdvance() const;
    // Sets one glyph (raising the table as needed).
    void SetGlyph(int code, int x, int y, int width, float left, float right);

    int32_t m_glyphTableSize = 0;
    int32_t m_glyphCount = 0;
    int16_t m_spaceWidth = 0;
    int16_t m_lineHeight = 0;
    std::vector<sGlyphPos> m_glyphPos;
    std::vector<sGlyphMetrics> m_glyphMetrics;

private:
    bool m_descriptionReported = false;  // a missing or empty description was logged
};

// The shared font of file (one more reference), loaded on first use; null
// for an empty name or a picture that could not be read. A plain sprite
// of the same file is never handed out as a font.
CGraphFont* grLoadFont(const char* file, const char* alphaFile);

void grDrawText(const sRenderState* state, CGraphFont* font, int x, int y, const char* utf8, uint32_t colour,
                int style, int alignX, int alignY);
void grDrawTextW(const sRenderState* state, CGraphFont* font, int x, int y, const char16_t* text, uint32_t colour,
                 int style, int alignX, int alignY);
void grDrawTextScaled(const sRenderState* state, CGraphFont* font, int x, int y, float scaleX, float scaleY,
                      const char* utf8, uint32_t colour, int style, int alignX, int alignY);
void grDrawTextScaledW(const sRenderState* state, CGraphFont* font, int x, int y, float scaleX, float scaleY,
                       const char16_t* text, uint32_t colour, int style, int alignX, int alignY);

// Width at scale 1 of at most maxChars characters (all when negative).
int grGetTextWidth(CGraphFont* font, const char* utf8, int maxChars);
int grGetTextWidthW(CGraphFont* font, const char16_t* text, int maxChars);
// The characters that fit width: counted while the width of those before
// is below it, so the one that crosses it is included.
int grGetTextFitW(CGraphFont* font, const char16_t* text, int width);
int grGetTextFit(CGraphFont* font, const char* utf8, int width);
// The glyph's cell (x, y, width, line height) and its rounded side
// spaces; zeros but the height for codes outside the table.
void grGetGlyphInfo(CGraphFont* font, int code, int* x, int* y, int* w, int* h, int* left, int* right);
int grGetFontHeight(CGraphFont* font);
