/*
 * Turns a glyph set into a picture in memory and writes files. put() copies coverage into one
 * alpha plane, and writePng() widens that plane to white RGBA and passes it to libpng. Both
 * writers go through File, which closes the handle on early returns and reports late write errors
 * through close().
 */
#include "tools/fontbake/image.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace fontbake {

GlyphImage::GlyphImage(int width, int height)
    : width_(width), height_(height), alpha_(size_t(width) * size_t(height), 0) {}

// Overwrites rather than blends, so of two overlapping glyphs the later one wins. Clipping is per
// pixel: with y = -2 the first two glyph rows are skipped and the rest still land.
void GlyphImage::put(const Glyph& glyph, int x, int y) {
  for (int gy = 0; gy < glyph.height; ++gy) {
    int ty = y + gy;
    if (ty < 0 || ty >= height_) continue;
    for (int gx = 0; gx < glyph.width; ++gx) {
      int tx = x + gx;
      if (tx < 0 || tx >= width_) continue;
      alpha_[size_t(ty) * size_t(width_) + size_t(tx)] =
          glyph.coverage[size_t(gy) * size_t(glyph.width) + size_t(gx)];
    }
  }
}

namespace {

struct File {
  explicit File(const std::string& path) : f(std::fopen(path.c_str(), "wb")) {}
  ~File() {
    if (f) std::fclose(f);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  // Closes and reports whether every byte reached the disk.
  bool close() {
    bool ok = std::fflush(f) == 0 && !std::ferror(f);
    // fclose stands first so that it runs even when the flush has failed. Clearing f afterwards
    // keeps the destructor from closing it twice.
    ok = std::fclose(f) == 0 && ok;
    f = nullptr;
    return ok;
  }
  FILE* f;
};

// Kept apart from C++ objects with destructors: libpng leaves by longjmp.
bool encodePng(FILE* f, int width, int height, const std::vector<uint8_t>& rgba) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // An error in the libpng calls below jumps back here with a non-zero value. Both handles were
  // set before this point, so they can still be destroyed.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  png_set_compression_level(png, 9);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, rgba.data() + size_t(y) * size_t(width) * 4);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool GlyphImage::writePng(const std::string& path, std::string& error) const {
  std::vector<uint8_t> rgba(alpha_.size() * 4);
  for (size_t i = 0; i < alpha_.size(); ++i) {
    rgba[i * 4 + 0] = 255;
    rgba[i * 4 + 1] = 255;
    rgba[i * 4 + 2] = 255;
    rgba[i * 4 + 3] = alpha_[i];
  }
  File file(path);
  if (!file.f) {
    error = "cannot create \"" + path + "\"";
    return false;
  }
  // If encoding fails, close() is not reached and File's destructor closes the handle.
  if (!encodePng(file.f, width_, height_, rgba) || !file.close()) {
    error = "cannot write \"" + path + "\"";
    return false;
  }
  return true;
}

bool writeTextFile(const std::string& path, const std::string& text, std::string& error) {
  File file(path);
  if (!file.f) {
    error = "cannot create \"" + path + "\"";
    return false;
  }
  if (std::fwrite(text.data(), 1, text.size(), file.f) != text.size() || !file.close()) {
    error = "cannot write \"" + path + "\"";
    return false;
  }
  return true;
}

}  // namespace fontbake
