#include "tools/fontbake/graph_font.h"

#include <algorithm>

#include "tools/fontbake/image.h"

namespace fontbake {

namespace {

const int kMargin = 1;  // blank pixels around and between cells, against filtering bleed
const int kMaxSide = 2048;

int nextPowerOfTwo(int v) {
  int p = 1;
  while (p < v) p *= 2;
  return p;
}

// Fills the cells' positions for one picture width; false when a cell is
// wider than the picture.
bool placeRows(std::vector<GraphCell>& cells, int width, int lineHeight, int& maxY) {
  int x = kMargin, y = kMargin;
  maxY = 0;
  for (GraphCell& c : cells) {
    if (c.width == 0) {
      c.x = 0;
      c.y = 0;
      continue;
    }
    if (c.width + 2 * kMargin > width) return false;
    if (x + c.width + kMargin > width) {
      x = kMargin;
      y += lineHeight + kMargin;
    }
    c.x = x;
    c.y = y;
    x += c.width + kMargin;
    maxY = std::max(maxY, y);
  }
  return true;
}

}  // namespace

bool layoutGraphFont(const RasterFont& font, GraphFontLayout& layout, std::string& error) {
  layout = GraphFontLayout();
  if (font.glyphs.empty()) {
    error = "no glyph to bake";
    return false;
  }
  // The cell must hold every glyph's ink, even accents above the ascender.
  int top = font.ascender, bottom = font.descender;
  for (const Glyph& g : font.glyphs) {
    if (g.width == 0) continue;
    top = std::max(top, g.top);
    bottom = std::max(bottom, g.height - g.top);
  }
  layout.lineHeight = top + bottom;
  layout.baseline = top;

  std::vector<GraphCell> cells;
  for (const Glyph& g : font.glyphs) {
    GraphCell c;
    c.code = g.code;
    if (g.width > 0) {
      c.left = g.left;
      c.width = g.width;
      c.right = g.advance - g.left - g.width;
      c.glyph = &g;
    } else if (g.code == 32) {
      // A space of width 0 would be drawn with the loader's half-line
      // default; a blank cell keeps the font's own advance.
      c.width = g.advance;
    } else {
      c.right = g.advance;
    }
    cells.push_back(c);
  }

  // Smallest picture of power-of-two sides (squarer on equal areas).
  int bestWidth = 0, bestHeight = 0;
  for (int width = 64; width <= kMaxSide; width *= 2) {
    int maxY = 0;
    if (!placeRows(cells, width, layout.lineHeight, maxY)) continue;
    int height = nextPowerOfTwo(maxY + layout.lineHeight + kMargin);
    if (height > kMaxSide) continue;
    long area = long(width) * height, bestArea = long(bestWidth) * bestHeight;
    if (bestWidth == 0 || area < bestArea ||
        (area == bestArea && std::max(width, height) < std::max(bestWidth, bestHeight))) {
      bestWidth = width;
      bestHeight = height;
    }
  }
  if (bestWidth == 0) {
    error = "the glyphs do not fit a picture of " + std::to_string(kMaxSide) + " pixels";
    return false;
  }
  int maxY = 0;
  placeRows(cells, bestWidth, layout.lineHeight, maxY);
  // The loader counts style bands as the picture height over (line height +
  // the largest cell y), rounded. With the last row at the bottom that ratio
  // is just above 1: one band, whatever the free space below the rows.
  int lastY = bestHeight - layout.lineHeight - kMargin;
  for (GraphCell& c : cells) {
    if (c.width > 0 && c.y == maxY) c.y = lastY;
  }
  layout.imageWidth = bestWidth;
  layout.imageHeight = bestHeight;
  layout.cells = std::move(cells);
  return true;
}

std::string graphFontDescription(const GraphFontLayout& layout) {
  std::string text = std::to_string(layout.imageWidth) + " " + std::to_string(layout.lineHeight) + " " +
                     std::to_string(layout.cells.size()) + " unicode\n";
  for (const GraphCell& c : layout.cells) {
    text += std::to_string(c.code) + " " + std::to_string(c.x) + " " + std::to_string(c.y) + " " +
            std::to_string(c.left) + " " + std::to_string(c.width) + " " + std::to_string(c.right) + "\n";
  }
  return text;
}

bool writeGraphFont(const RasterFont& font, const std::string& outBase, std::string& error) {
  GraphFontLayout layout;
  if (!layoutGraphFont(font, layout, error)) return false;
  GlyphImage image(layout.imageWidth, layout.imageHeight);
  for (const GraphCell& c : layout.cells) {
    if (c.glyph) image.put(*c.glyph, c.x, c.y + layout.baseline - c.glyph->top);
  }
  return image.writePng(outBase + ".png", error) &&
         writeTextFile(outBase + ".fh", graphFontDescription(layout), error);
}

}  // namespace fontbake
