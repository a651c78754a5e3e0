#pragma once
// Graphic fonts: one picture holding every glyph in a cell of the line
// height, and a plain-text description (same name, extension "fh"):
//
//   <picture width> <line height> <glyph lines> unicode
//   <code> <x> <y> <left> <width> <right>      one line per glyph
//
// Codes are Unicode code points. The word "unicode" says so to the loader,
// which otherwise takes the glyphs of 192..255 and 168 for Cyrillic letters
// written in code page 1251 when the font gives no Cyrillic of its own: a
// font baked without Cyrillic would draw Russian text in Latin-1 letters.
//
// (x, y) is the cell's top-left corner, width its width; left and right are
// the blank advance before and after the cell, so the pen moves by
// left + width + right. The lines run in ascending code order.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/fontbake/raster.h"

namespace fontbake {

struct GraphCell {
  uint32_t code = 0;
  int x = 0;
  int y = 0;
  int left = 0;
  int width = 0;
  int right = 0;
  const Glyph* glyph = nullptr;  // ink to copy; null for blank cells
};

struct GraphFontLayout {
  int imageWidth = 0;
  int imageHeight = 0;
  int lineHeight = 0;  // cell height and line distance
  int baseline = 0;    // from a cell's top row down to the baseline
  std::vector<GraphCell> cells;
};

// Places the cells in rows of a picture whose sides are powers of two
// where possible. The picture holds exactly one style band: its height
// divided by (line height + the largest cell y), rounded, is 1.
bool layoutGraphFont(const RasterFont& font, GraphFontLayout& layout, std::string& error);

std::string graphFontDescription(const GraphFontLayout& layout);

// Writes <outBase>.png and <outBase>.fh.
bool writeGraphFont(const RasterFont& font, const std::string& outBase, std::string& error);

}  // namespace fontbake
