#pragma once
// Renders the glyphs of a character set from a TrueType font with FreeType:
// hinted, 8-bit anti-aliased coverage, whole-pixel metrics.
#include <cstdint>
#include <string>
#include <vector>

namespace fontbake {

struct Glyph {
  uint32_t code = 0;
  int width = 0;    // ink bitmap size in pixels (0 x 0 for blank glyphs)
  int height = 0;
  int left = 0;     // from the pen to the bitmap's left column
  int top = 0;      // from the baseline up to the bitmap's top row
  int advance = 0;  // pen advance
  std::vector<uint8_t> coverage;  // width * height, rows top to bottom
};

struct KerningPair {
  uint32_t first = 0;
  uint32_t second = 0;
  int amount = 0;  // added to the pen between first and second
};

struct RasterFont {
  std::string family;  // as the font names itself, e.g. "DejaVu Sans"
  std::string style;   // e.g. "Bold"
  bool bold = false;
  bool italic = false;
  int pixelSize = 0;
  int ascender = 0;    // above the baseline
  int descender = 0;   // below the baseline, positive
  int lineSpacing = 0; // the font's own distance between baselines
  std::vector<Glyph> glyphs;          // in the order of the character set
  std::vector<KerningPair> kernings;  // non-zero pairs, sorted by (first, second)
  std::vector<uint32_t> missing;      // codes the font has no glyph for (skipped)
};

// Renders every code of `codes` at `pixelSize` pixels per em. A code the
// font lacks is an error unless skipMissing is set, which leaves it out and
// lists it in `missing`. Kerning pairs among the rendered codes are read when
// withKerning is set.
bool rasterize(const std::string& fontPath, int pixelSize, const std::vector<uint32_t>& codes,
               bool skipMissing, bool withKerning, RasterFont& out, std::string& error);

}  // namespace fontbake
