// fontbake: bakes a TrueType font into one of the game's font formats.
//
//   fontbake fh  --font F.ttf --size PX [--chars SPEC] [--skip-missing] --out BASE
//       graphic font: BASE.png and BASE.fh
//   fontbake fnt --font F.ttf --size PX [--chars SPEC] [--skip-missing] --out BASE
//       bitmap font: BASE.fnt and BASE_0.png
//
// SPEC lists codes and ranges ("32-126,0x400-0x45F,U+27F6"); "default" is the
// game's set (Latin and Cyrillic). The same input always gives the same bytes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/fontbake/bitmap_font.h"
#include "tools/fontbake/charset.h"
#include "tools/fontbake/graph_font.h"
#include "tools/fontbake/raster.h"

namespace {

int usage(const char* why) {
  std::fprintf(stderr,
               "fontbake: %s\n"
               "usage: fontbake fh|fnt --font FILE --size PX [--chars SPEC] [--skip-missing] --out BASE\n",
               why);
  return 2;
}

bool readSize(const char* text, int& size) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < 1 || v > 100000) return false;
  size = int(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage("no format given");
  std::string format = argv[1];
  if (format != "fh" && format != "fnt") return usage("the format is fh or fnt");
  std::string fontPath, outBase, chars = "default";
  int size = 0;
  bool skipMissing = false;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    bool hasValue = i + 1 < argc;
    if (a == "--skip-missing") {
      skipMissing = true;
    } else if (a == "--font" && hasValue) {
      fontPath = argv[++i];
    } else if (a == "--out" && hasValue) {
      outBase = argv[++i];
    } else if (a == "--chars" && hasValue) {
      chars = argv[++i];
    } else if (a == "--size" && hasValue) {
      if (!readSize(argv[++i], size)) return usage("the size is a whole number of pixels");
    } else {
      return usage(("unknown or incomplete argument \"" + a + "\"").c_str());
    }
  }
  if (fontPath.empty() || outBase.empty() || size == 0) return usage("--font, --size and --out are needed");

  std::string error;
  std::vector<uint32_t> codes;
  if (!fontbake::parseCharset(chars, codes, error)) {
    std::fprintf(stderr, "fontbake: %s\n", error.c_str());
    return 1;
  }
  fontbake::RasterFont font;
  if (!fontbake::rasterize(fontPath, size, codes, skipMissing, format == "fnt", font, error)) {
    std::fprintf(stderr, "fontbake: %s\n", error.c_str());
    return 1;
  }
  for (uint32_t code : font.missing) {
    std::fprintf(stderr, "fontbake: skipped U+%04X, not in the font\n", unsigned(code));
  }
  bool ok = format == "fh" ? fontbake::writeGraphFont(font, outBase, error)
                           : fontbake::writeBitmapFont(font, outBase, error);
  if (!ok) {
    std::fprintf(stderr, "fontbake: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
