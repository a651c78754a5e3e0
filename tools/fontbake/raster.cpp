/*
 * Loads the first face of a font file, sets its size, and renders the codes in the caller's order
 * into tightly packed 8-bit coverage. FreeType reuses one glyph slot per face, so each bitmap is
 * copied out before the next load. Glyph indices are kept in step with out.glyphs, and the kerning
 * pass relies on that. After a failure `out` may be partly filled.
 */
#include "tools/fontbake/raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>

namespace fontbake {

namespace {

// 26.6 fixed point to whole pixels, halves away from zero.
int roundPixels(FT_Pos v) {
  // Division truncates toward zero, so negatives are mirrored: 96 (1.5 pixels) gives 2, 95 gives
  // 1, -96 gives -2.
  return v >= 0 ? int((v + 32) / 64) : -int((-v + 32) / 64);
}

int ceilPixels(FT_Pos v) {
  // For negatives truncation already rounds up: 65 gives 2, 64 gives 1, -65 gives -1.
  return v >= 0 ? int((v + 63) / 64) : -int((-v) / 64);
}

std::string hexCode(uint32_t code) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", unsigned(code));
  return buf;
}

// Owns the FreeType handles. The face goes first, because closing the library also destroys its
// faces. Check ok() before calling open().
class Library {
 public:
  Library() { ok_ = FT_Init_FreeType(&lib_) == 0; }
  ~Library() {
    if (face_) FT_Done_Face(face_);
    if (ok_) FT_Done_FreeType(lib_);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  bool ok() const { return ok_; }
  bool open(const std::string& path) { return FT_New_Face(lib_, path.c_str(), 0, &face_) == 0; }
  FT_Face face() const { return face_; }

 private:
  FT_Library lib_ = nullptr;
  FT_Face face_ = nullptr;
  bool ok_ = false;
};

}  // namespace

bool rasterize(const std::string& fontPath, int pixelSize, const std::vector<uint32_t>& codes,
               bool skipMissing, bool withKerning, RasterFont& out, std::string& error) {
  out = RasterFont();
  if (pixelSize < 4 || pixelSize > 256) {
    error = "pixel size must lie in 4..256";
    return false;
  }
  Library lib;
  if (!lib.ok()) {
    error = "FreeType did not start";
    return false;
  }
  if (!lib.open(fontPath)) {
    error = "cannot open font \"" + fontPath + "\"";
    return false;
  }
  FT_Face face = lib.face();
  // The character lookups below use the selected map, so it must be the Unicode one.
  if (!FT_IS_SCALABLE(face) || FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
    error = "\"" + fontPath + "\" is not a scalable font with a Unicode map";
    return false;
  }
  if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize)) != 0) {
    error = "the font cannot be set to " + std::to_string(pixelSize) + " pixels";
    return false;
  }
  out.family = face->family_name ? face->family_name : "";
  out.style = face->style_name ? face->style_name : "";
  out.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  out.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  out.pixelSize = pixelSize;
  const FT_Size_Metrics& m = face->size->metrics;
  out.ascender = ceilPixels(m.ascender);
  // FreeType counts the descender as negative below the baseline; RasterFont keeps it positive.
  out.descender = ceilPixels(-m.descender);
  out.lineSpacing = roundPixels(m.height);

  std::vector<FT_UInt> indices;
  for (uint32_t code : codes) {
    FT_UInt index = FT_Get_Char_Index(face, code);
    // Index 0 is the font's missing-glyph box, which would otherwise be baked as if it were the
    // character.
    if (index == 0) {
      if (!skipMissing) {
        error = "the font has no glyph for " + hexCode(code);
        return false;
      }
      out.missing.push_back(code);
      continue;
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) {
      error = "FreeType cannot render " + hexCode(code);
      return false;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    // A blank glyph may come without a pixel mode; ink must be 8-bit grey.
    if (bm.width > 0 && bm.rows > 0 && bm.pixel_mode != FT_PIXEL_MODE_GRAY) {
      error = "FreeType gave no grey bitmap for " + hexCode(code);
      return false;
    }
    Glyph g;
    g.code = code;
    g.advance = roundPixels(slot->advance.x);
    if (bm.width > 0 && bm.rows > 0) {
      g.width = int(bm.width);
      g.height = int(bm.rows);
      g.left = slot->bitmap_left;
      g.top = slot->bitmap_top;
      g.coverage.resize(size_t(g.width) * size_t(g.height));
      for (int y = 0; y < g.height; ++y) {
        // A negative pitch stores the rows bottom to top.
        const unsigned char* row =
            bm.pitch >= 0 ? bm.buffer + ptrdiff_t(y) * bm.pitch
                          : bm.buffer + ptrdiff_t(g.height - 1 - y) * -bm.pitch;
        // Copies only the visible width, since a row's pitch may include padding.
        for (int x = 0; x < g.width; ++x) g.coverage[size_t(y) * size_t(g.width) + size_t(x)] = row[x];
      }
    }
    out.glyphs.push_back(std::move(g));
    // Pushed only together with a glyph, so indices[i] belongs to out.glyphs[i] even after skipped
    // codes.
    indices.push_back(index);
  }

  if (withKerning && FT_HAS_KERNING(face)) {
    // Tries every ordered pair, so the cost grows with the square of the set. Ascending codes give
    // pairs sorted by (first, second).
    for (size_t a = 0; a < indices.size(); ++a) {
      for (size_t b = 0; b < indices.size(); ++b) {
        FT_Vector delta;
        if (FT_Get_Kerning(face, indices[a], indices[b], FT_KERNING_DEFAULT, &delta) != 0) continue;
        int amount = roundPixels(delta.x);
        // Amounts under half a pixel round to 0 and are dropped: -20/64 vanishes, -40/64 becomes
        // -1.
        if (amount != 0) out.kernings.push_back({out.glyphs[a].code, out.glyphs[b].code, amount});
      }
    }
  }
  return true;
}

}  // namespace fontbake
