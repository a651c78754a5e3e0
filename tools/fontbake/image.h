#pragma once
// The pictures of baked fonts: white RGBA pixels whose alpha is the glyph
// coverage (labels tint them), written as 8-bit RGBA PNG files.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/fontbake/raster.h"

namespace fontbake {

class GlyphImage {
 public:
  GlyphImage(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  // Copies the glyph's coverage with its top-left corner at (x, y); pixels
  // outside the image are not written.
  void put(const Glyph& glyph, int x, int y);
  uint8_t alpha(int x, int y) const { return alpha_[size_t(y) * size_t(width_) + size_t(x)]; }

  // Writes the picture as a PNG without time stamps or text chunks, at a
  // fixed compression, so the same picture always gives the same bytes.
  bool writePng(const std::string& path, std::string& error) const;

 private:
  int width_;
  int height_;
  std::vector<uint8_t> alpha_;
};

// Writes `text` to `path` as it stands (binary, no line-end conversion).
bool writeTextFile(const std::string& path, const std::string& text, std::string& error);

}  // namespace fontbake
