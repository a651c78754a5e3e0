/*
 * Turns a rasterised font into one page picture and an XML description. writeBitmapFont drives it:
 * layoutBitmapFont gives each glyph its metrics and a place on the page, the glyphs are drawn
 * there, and bitmapFontDescription writes the same places as text. The layout points into the
 * font's glyphs, so the font must stay alive and unchanged until the page is drawn.
 */
#include "tools/fontbake/bitmap_font.h"

#include <algorithm>

#include "tools/fontbake/image.h"

namespace fontbake {

namespace {

const int kSpacing = 1;  // blank pixels around and between glyphs, against filtering bleed

// Places glyphs left to right in rows, and returns false once one does not fit. On a page 64 wide,
// glyphs 10 wide land at x = 1, 12, 23, 34 and 45; at 56 the sum 56 + 10 + 1 exceeds 64, so the
// sixth starts a new row. A failed try leaves some positions set, which the next try overwrites.
bool pack(std::vector<BitmapChar*>& order, int width, int height) {
  int x = kSpacing, y = kSpacing, rowHeight = 0;
  for (BitmapChar* c : order) {
    // Wider than an empty row: starting a new one would not help.
    if (c->width + 2 * kSpacing > width) return false;
    if (x + c->width + kSpacing > width) {
      x = kSpacing;
      y += rowHeight + kSpacing;
      rowHeight = 0;
    }
    if (y + c->height + kSpacing > height) return false;
    c->x = x;
    c->y = y;
    x += c->width + kSpacing;
    rowHeight = std::max(rowHeight, c->height);
  }
  return true;
}

// Covers the double quote too, because values stand between double quotes.
std::string xmlEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string attr(const char* name, long value) {
  return std::string(" ") + name + "=\"" + std::to_string(value) + "\"";
}

std::string attr(const char* name, const std::string& value) {
  return std::string(" ") + name + "=\"" + xmlEscape(value) + "\"";
}

// The description names its page without a folder, as the two files lie side by side:
// "out/f_0.png" gives "f_0.png".
std::string fileNameOf(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool layoutBitmapFont(const RasterFont& font, BitmapFontLayout& layout, std::string& error) {
  layout = BitmapFontLayout();
  if (font.glyphs.empty()) {
    error = "no glyph to bake";
    return false;
  }
  // Never less than ascender plus descender, even where the font's own spacing is tighter.
  layout.lineHeight = std::max(font.lineSpacing, font.ascender + font.descender);
  layout.base = font.ascender;
  for (const Glyph& g : font.glyphs) {
    BitmapChar c;
    c.code = g.code;
    c.xadvance = g.advance;
    // Blank glyphs keep only code and advance; with no glyph set they take no room on the page.
    if (g.width > 0) {
      c.width = g.width;
      c.height = g.height;
      c.xoffset = g.left;
      // From the top of the line down to the glyph: with base 17 and g.top 13 it is 4.
      c.yoffset = layout.base - g.top;
      c.glyph = &g;
    }
    layout.chars.push_back(c);
  }
  std::vector<BitmapChar*> order;
  // Pointers are taken only now that chars has stopped growing, as a push_back could move its
  // elements.
  for (BitmapChar& c : layout.chars) {
    if (c.glyph) order.push_back(&c);
  }
  // Equal heights side by side waste little of a row, and the tie by code makes the order depend
  // on the font alone.
  std::stable_sort(order.begin(), order.end(), [](const BitmapChar* a, const BitmapChar* b) {
    if (a->height != b->height) return a->height > b->height;
    return a->code < b->code;
  });
  // Pages of 64 x 64, 128 x 64, 128 x 128, ... up to 2048 x 2048.
  for (int side = 64; side <= 2048; side *= 2) {
    // Sizes are tried by growing area, so the first fit is the smallest. A font of blanks alone
    // gets 64 x 64.
    if (side > 64 && pack(order, side, side / 2)) {
      layout.pageWidth = side;
      layout.pageHeight = side / 2;
      return true;
    }
    if (pack(order, side, side)) {
      layout.pageWidth = side;
      layout.pageHeight = side;
      return true;
    }
  }
  error = "the glyphs do not fit one page of 2048 x 2048 pixels";
  return false;
}

std::string bitmapFontDescription(const RasterFont& font, const BitmapFontLayout& layout,
                                  const std::string& pageFile) {
  std::string x = "<?xml version=\"1.0\"?>\n<font>\n";
  x += "  <info" + attr("face", font.family) + attr("size", font.pixelSize) + attr("bold", font.bold ? 1 : 0) +
       attr("italic", font.italic ? 1 : 0) + attr("charset", std::string()) + attr("unicode", 1) +
       attr("stretchH", 100) + attr("smooth", 1) + attr("aa", 1) + attr("padding", std::string("0,0,0,0")) +
       attr("spacing", std::string("1,1")) + attr("outline", 0) + "/>\n";
  // White glyphs with the coverage in alpha: labels tint them.
  x += "  <common" + attr("lineHeight", layout.lineHeight) + attr("base", layout.base) +
       attr("scaleW", layout.pageWidth) + attr("scaleH", layout.pageHeight) + attr("pages", 1) +
       attr("packed", 0) + attr("alphaChnl", 0) + attr("redChnl", 4) + attr("greenChnl", 4) +
       attr("blueChnl", 4) + "/>\n";
  x += "  <pages>\n    <page" + attr("id", 0) + attr("file", pageFile) + "/>\n  </pages>\n";
  x += "  <chars" + attr("count", long(layout.chars.size())) + ">\n";
  for (const BitmapChar& c : layout.chars) {
    x += "    <char" + attr("id", long(c.code)) + attr("x", c.x) + attr("y", c.y) + attr("width", c.width) +
         attr("height", c.height) + attr("xoffset", c.xoffset) + attr("yoffset", c.yoffset) +
         attr("xadvance", c.xadvance) + attr("page", 0) + attr("chnl", 15) + "/>\n";
  }
  x += "  </chars>\n";
  // Left out altogether when the font has no pairs.
  if (!font.kernings.empty()) {
    x += "  <kernings" + attr("count", long(font.kernings.size())) + ">\n";
    for (const KerningPair& k : font.kernings) {
      x += "    <kerning" + attr("first", long(k.first)) + attr("second", long(k.second)) +
           attr("amount", k.amount) + "/>\n";
    }
    x += "  </kernings>\n";
  }
  x += "</font>\n";
  return x;
}

bool writeBitmapFont(const RasterFont& font, const std::string& outBase, std::string& error) {
  BitmapFontLayout layout;
  if (!layoutBitmapFont(font, layout, error)) return false;
  GlyphImage page(layout.pageWidth, layout.pageHeight);
  for (const BitmapChar& c : layout.chars) {
    if (c.glyph) page.put(*c.glyph, c.x, c.y);
  }
  std::string pagePath = outBase + "_0.png";
  // The picture goes first, so no description is written for a page that failed.
  return page.writePng(pagePath, error) &&
         writeTextFile(outBase + ".fnt", bitmapFontDescription(font, layout, fileNameOf(pagePath)), error);
}

}  // namespace fontbake
