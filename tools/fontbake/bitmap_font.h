#pragma once
// Bitmap fonts: an XML description in the common bitmap-font layout and
// one page picture beside it (<name>_0.png):
//
//   <font>
//     <info face="DejaVu Sans" size="18" .../>
//     <common lineHeight="21" base="17" scaleW="256" scaleH="256" pages="1" .../>
//     <pages><page id="0" file="name_0.png"/></pages>
//     <chars count="N"><char id="65" x=".." y=".." width=".." height=".."
//         xoffset=".." yoffset=".." xadvance=".." page="0" chnl="15"/>...</chars>
//     <kernings count="K"><kerning first="65" second="86" amount="-1"/>...</kernings>
//   </font>
//
// xoffset/yoffset place the glyph's rectangle from the pen and the line's top.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/fontbake/raster.h"

namespace fontbake {

struct BitmapChar {
  uint32_t code = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int xoffset = 0;
  int yoffset = 0;
  int xadvance = 0;
  const Glyph* glyph = nullptr;  // null for blank glyphs
};

struct BitmapFontLayout {
  int pageWidth = 0;
  int pageHeight = 0;
  int lineHeight = 0;
  int base = 0;
  std::vector<BitmapChar> chars;  // ascending code order
};

// Packs the glyph rectangles into the smallest page of power-of-two sides
// that holds them: rows of glyphs sorted tallest first (ties by code).
bool layoutBitmapFont(const RasterFont& font, BitmapFontLayout& layout, std::string& error);

std::string bitmapFontDescription(const RasterFont& font, const BitmapFontLayout& layout,
                                  const std::string& pageFile);

// Writes <outBase>.fnt and <outBase>_0.png.
bool writeBitmapFont(const RasterFont& font, const std::string& outBase, std::string& error);

}  // namespace fontbake
