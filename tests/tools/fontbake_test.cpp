// The font baker: character sets, reproducible output, and files that read
// back as the game's loaders read them (every code present, cells inside
// the picture holding all the ink, one style band, consistent kerning).
#include <gtest/gtest.h>
#include <png.h>
#include <pugixml.hpp>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tools/fontbake/charset.h"

// Runs the baker as a child process and reads its files back with readers written here, apart from
// the code that made them. A test bakes through runFontbake, then checkGraphFont or
// checkBitmapFont parses the description, loads the picture with readPicture and hands the glyph
// rectangles to checkRects. The expected codes come from parseCharset, called in this process, and
// a table of good and bad specs tests that function by itself. An ASSERT inside a helper ends only
// that helper, so a test goes on to its next check.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Absolute paths: tests that bake need these two font files installed there.
const std::string kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Expands a spec into its sorted codes. A spec that cannot be read is reported and gives an empty
// list, since parseCharset fills its output only on success.
std::vector<uint32_t> charset(const std::string& spec) {
  std::vector<uint32_t> codes;
  std::string error;
  EXPECT_TRUE(fontbake::parseCharset(spec, codes, error)) << spec << ": " << error;
  return codes;
}

// Runs the baker without a shell; its messages go to /dev/null.
int runFontbake(const std::vector<std::string>& args) {
  std::vector<std::string> all = {FONTBAKE_EXE};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of all, so all must not change from here until the child is
  // started.
  for (std::string& a : all) argv.push_back(a.data());
  // posix_spawn finds the end of the arguments by this null pointer.
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // A failed launch, or a child killed by a signal, gives -1. An exit status lies in 0..255, so
  // neither can pass for a success or for a real status.
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A file that cannot be opened reads as an empty string, so callers must treat empty text as a
// failure.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Coverage of a picture, row after row from the top. at() does not check its arguments, so callers
// test the bounds first.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> alpha;
  uint8_t at(int x, int y) const { return alpha[size_t(y) * size_t(width) + size_t(x)]; }
};

// The sprite loader reads 8-bit-per-channel PNG files without transforms;
// a baked picture must be plain RGBA, white where it has any coverage.
bool readPicture(const std::string& path, Picture& pic) {
  std::string bytes = readFile(path);
  // The header is checked in the raw bytes because the libpng call below converts whatever it
  // finds to 8-bit RGBA and would hide a wrong format. After the 8 signature bytes and a 4-byte
  // length, "IHDR" stands at 12, bit depth at 24, colour type at 25 and interlace at 28; the chunk
  // ends with its checksum at byte 33.
  if (bytes.size() < 33 || bytes.compare(12, 4, "IHDR") != 0) return false;
  EXPECT_EQ(uint8_t(bytes[24]), 8) << path << ": bit depth";
  EXPECT_EQ(uint8_t(bytes[25]), 6) << path << ": colour type RGBA";
  EXPECT_EQ(uint8_t(bytes[28]), 0) << path << ": interlace";
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  // Must be set before PNG_IMAGE_SIZE, which works out the buffer size from the format: 4 bytes a
  // pixel here.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return false;
  pic.width = int(image.width);
  pic.height = int(image.height);
  pic.alpha.resize(size_t(pic.width) * size_t(pic.height));
  bool white = true;
  for (size_t i = 0; i < pic.alpha.size(); ++i) {
    pic.alpha[i] = rgba[i * 4 + 3];
    // Pixels with alpha 0 are tested as well, so the whole picture must be white, not just the
    // glyphs.
    white = white && rgba[i * 4] == 255 && rgba[i * 4 + 1] == 255 && rgba[i * 4 + 2] == 255;
  }
  EXPECT_TRUE(white) << path << ": glyph colour is white";
  return true;
}

// v & (v - 1) clears the lowest set bit: 64 & 63 is 0, while 96 & 95 leaves 64. The first test
// keeps out 0, which would pass the second.
bool isPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

struct Rect {
  uint32_t code;
  int x, y, w, h;
};

// Every rectangle lies inside the picture, no two overlap, every pixel with
// coverage lies in some rectangle, and every rectangle of a visible glyph
// holds coverage.
void checkRects(const std::string& what, const Picture& pic, const std::vector<Rect>& rects) {
  // The code that claimed each pixel, 0 for none. Code 0 can serve as the mark because
  // parseCharset refuses it.
  std::vector<uint32_t> owner(pic.alpha.size(), 0);
  for (const Rect& r : rects) {
    // Blank glyphs have no rectangle and claim nothing.
    if (r.w == 0 || r.h == 0) continue;
    // Has to come before the loops, which index owner and the picture without a check.
    ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= pic.width && r.y + r.h <= pic.height)
        << what << ": code " << r.code << " leaves the picture";
    bool ink = false;
    for (int y = r.y; y < r.y + r.h; ++y) {
      for (int x = r.x; x < r.x + r.w; ++x) {
        uint32_t& o = owner[size_t(y) * size_t(pic.width) + size_t(x)];
        // Rectangles may touch but not share a pixel.
        ASSERT_EQ(o, 0u) << what << ": codes " << o << " and " << r.code << " overlap";
        o = r.code;
        ink = ink || pic.at(x, y) != 0;
      }
    }
    // Spaces are blank cells by design.
    if (r.code != 32) {
      EXPECT_TRUE(ink) << what << ": code " << r.code << " has no ink";
    }
  }
  for (int y = 0; y < pic.height; ++y) {
    for (int x = 0; x < pic.width; ++x) {
      if (pic.at(x, y) != 0 && owner[size_t(y) * size_t(pic.width) + size_t(x)] == 0) {
        ADD_FAILURE() << what << ": coverage outside every glyph at " << x << "," << y;
        // One report is enough; a shifted glyph would otherwise give one for each of its pixels.
        return;
      }
    }
  }
}

// One glyph line, its fields in the order of the file. left + width + right is the advance. No
// height is stored: a cell is as tall as the line height in the header.
struct GraphLine {
  long code, x, y, left, width, right;
  int numbers;
};

// Reads a graphic-font description with the loader's number rules: a
// number starts at a digit or '-', anything else between numbers is skipped.
bool readGraphDescription(const std::string& text, long header[3], std::vector<GraphLine>& lines) {
  // One entry for each line of text, the header first. An empty line gives an empty row, which
  // fails the size test further down.
  std::vector<std::vector<long>> rows;
  std::istringstream in(text);
  std::string line;
  bool first = true;
  while (std::getline(in, line)) {
    // Without the mark the loader would also enter 192..255 at the Cyrillic
    // codes whenever the font has none of its own.
    if (first) {
      EXPECT_NE(line.find(" unicode"), std::string::npos) << "header \"" << line << "\"";
      first = false;
    }
    // Taken off before the length test, so a CRLF ending does not count towards the 255.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    EXPECT_LE(line.size(), 255u) << "description lines hold at most 255 characters";
    std::vector<long> numbers;
    size_t i = 0;
    while (i < line.size()) {
      if (!(std::isdigit(static_cast<unsigned char>(line[i])) || line[i] == '-')) {
        ++i;
        continue;
      }
      size_t end = i + 1;
      // Digits, dots and dashes all extend the number, and strtol then reads only its leading
      // integer: "12.5" gives 12, and "3-4" gives the single number 3, not 3 and -4.
      while (end < line.size() && (std::isdigit(static_cast<unsigned char>(line[end])) || line[end] == '.' ||
                                   line[end] == '-'))
        ++end;
      numbers.push_back(std::strtol(line.substr(i, end - i).c_str(), nullptr, 10));
      i = end;
    }
    rows.push_back(numbers);
  }
  // The header holds the picture width, the line height and the number of glyph lines, as
  // checkGraphFont compares them.
  if (rows.empty() || rows[0].size() != 3) return false;
  for (int k = 0; k < 3; ++k) header[k] = rows[0][size_t(k)];
  for (size_t r = 1; r < rows.size(); ++r) {
    const std::vector<long>& n = rows[r];
    GraphLine g{};
    g.numbers = int(n.size());
    // A line with a number too many or too few fails the whole file, since its fields could no
    // longer be told apart.
    if (n.size() != 6) return false;
    g.code = n[0], g.x = n[1], g.y = n[2], g.left = n[3], g.width = n[4], g.right = n[5];
    lines.push_back(g);
  }
  return true;
}

// A graphic font <dir>/<name>.png + .fh holding exactly `codes`.
void checkGraphFont(const std::string& dir, const std::string& name, const std::vector<uint32_t>& codes) {
  SCOPED_TRACE(name + ".fh");
  long header[3];
  std::vector<GraphLine> lines;
  // ASSERT, because header stays unset when the description cannot be read.
  ASSERT_TRUE(readGraphDescription(readFile(dir + "/" + name + ".fh"), header, lines));
  Picture pic;
  ASSERT_TRUE(readPicture(dir + "/" + name + ".png", pic));
  const long widthLimit = header[0], lineHeight = header[1];
  EXPECT_EQ(widthLimit, pic.width);
  EXPECT_GT(lineHeight, 0);
  ASSERT_EQ(header[2], long(lines.size()));
  // The loop below indexes codes by line number, so the two lists must be equally long.
  ASSERT_EQ(lines.size(), codes.size());
  EXPECT_TRUE(isPowerOfTwo(pic.width) && isPowerOfTwo(pic.height)) << pic.width << "x" << pic.height;

  std::vector<Rect> rects;
  long maxY = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const GraphLine& g = lines[i];
    // Ascending codes, each once.
    ASSERT_EQ(g.code, long(codes[i]));
    EXPECT_LE(g.x + g.width, widthLimit) << "code " << g.code << " would be dropped";
    EXPECT_GT(g.left + g.width + g.right, 0) << "code " << g.code << " has no advance";
    maxY = std::max(maxY, g.y);
    // A cell with width takes the full line height. One of width 0 gets height 0 too, so
    // checkRects skips it.
    rects.push_back({uint32_t(g.code), int(g.x), int(g.y), int(g.width), g.width ? int(lineHeight) : 0});
    // The space must keep a cell although it has no ink. Another blank code, such as 0xA0, passes
    // checkRects only with width 0.
    if (g.code == 32) {
      EXPECT_GT(g.width, 0) << "a space of width 0 gets the half-line default advance";
    }
  }
  // The number of style bands is the picture height over the used height, rounded, and must come
  // out as 1. With line height 16 and the last row at 96, a height of 128 gives 128 / 112 = 1.14
  // and passes; 256 gives 2.29 and would count as two bands.
  EXPECT_EQ(std::nearbyint(double(pic.height) / double(lineHeight + maxY)), 1.0) << "style bands";
  checkRects(name, pic, rects);
}

// Reads the attributes of a node as numbers. Text that is no number gives 0, and so does asking
// the map for an absent name, so the tests for values above 0 also catch a missing attribute.
std::map<std::string, long> attrs(const pugi::xml_node& n) {
  std::map<std::string, long> m;
  for (const pugi::xml_attribute& a : n.attributes()) m[a.name()] = a.as_llong();
  return m;
}

// A bitmap font <dir>/<name>.fnt with its page, holding exactly `codes`.
void checkBitmapFont(const std::string& dir, const std::string& name, const std::vector<uint32_t>& codes) {
  SCOPED_TRACE(name + ".fnt");
  pugi::xml_document doc;
  std::string text = readFile(dir + "/" + name + ".fnt");
  ASSERT_TRUE(doc.load_string(text.c_str()));
  pugi::xml_node font = doc.child("font");
  // pugixml returns an empty node for a missing child, so the chain needs no checks; the file name
  // comparison fails instead.
  pugi::xml_node page = font.child("pages").child("page");
  std::string pageFile = page.attribute("file").as_string();
  EXPECT_EQ(pageFile, name + "_0.png");
  EXPECT_FALSE(page.next_sibling("page")) << "the labels read the first page only";
  Picture pic;
  ASSERT_TRUE(readPicture(dir + "/" + pageFile, pic));
  EXPECT_TRUE(isPowerOfTwo(pic.width) && isPowerOfTwo(pic.height)) << pic.width << "x" << pic.height;

  std::map<std::string, long> common = attrs(font.child("common"));
  EXPECT_EQ(common["scaleW"], pic.width);
  EXPECT_EQ(common["scaleH"], pic.height);
  EXPECT_GT(common["base"], 0);
  EXPECT_GT(common["lineHeight"], common["base"]);

  std::vector<Rect> rects;
  std::set<uint32_t> present;
  size_t count = 0;
  for (pugi::xml_node c = font.child("chars").child("char"); c; c = c.next_sibling("char")) {
    std::map<std::string, long> a = attrs(c);
    // Guards codes[count] on the next line against a surplus char element.
    ASSERT_LT(count, codes.size());
    ASSERT_EQ(a["id"], long(codes[count])) << "ids in ascending order, each once";
    EXPECT_GT(a["xadvance"], 0) << "code " << a["id"];
    rects.push_back({uint32_t(a["id"]), int(a["x"]), int(a["y"]), int(a["width"]), int(a["height"])});
    present.insert(uint32_t(a["id"]));
    ++count;
  }
  // The loop proves that the ids match from the start of the list; this proves that none is
  // missing at its end.
  EXPECT_EQ(count, codes.size());
  EXPECT_EQ(font.child("chars").attribute("count").as_llong(), long(count));
  checkRects(name, pic, rects);

  std::set<std::pair<long, long>> pairs;
  size_t kernings = 0;
  // A font without kerning may leave the element out: the loop then does not run, and the absent
  // count reads as 0.
  for (pugi::xml_node k = font.child("kernings").child("kerning"); k; k = k.next_sibling("kerning")) {
    std::map<std::string, long> a = attrs(k);
    // A pair naming a code outside the font could never apply.
    EXPECT_TRUE(present.count(uint32_t(a["first"])) && present.count(uint32_t(a["second"])));
    EXPECT_NE(a["amount"], 0);
    EXPECT_TRUE(pairs.insert({a["first"], a["second"]}).second) << "pair given twice";
    ++kernings;
  }
  EXPECT_EQ(font.child("kernings").attribute("count").as_llong(), long(kernings));
}

// Two missing files would both read as empty and compare equal, hence the first check. The bytes
// are compared inside EXPECT_TRUE so that a failure does not print them.
void expectSameBytes(const std::string& a, const std::string& b) {
  std::string x = readFile(a), y = readFile(b);
  EXPECT_FALSE(x.empty()) << a;
  EXPECT_TRUE(x == y) << a << " and " << b << " differ";
}

}  // namespace

TEST(FontbakeCharset, ReadsCodesAndRanges) {
  // count, first and last describe the sorted result and are used only when ok is true.
  struct Case {
    const char* spec;
    bool ok;
    size_t count;
    uint32_t first, last;
  };
  // Counts include both ends: 32-126 is 126 - 32 + 1 = 95 codes. In the row that spans the
  // surrogates both ends are valid by themselves, so it tests the rule for the range as a whole.
  const Case cases[] = {
      {"32-126", true, 95, 32, 126},
      {"0x410-0x44F", true, 64, 0x410, 0x44F},
      {"U+27F6", true, 1, 0x27F6, 0x27F6},
      {" 65 , 0x41-0x42 ,66", true, 2, 65, 66},  // overlaps merge, blanks ignored
      {"0xFFFF", true, 1, 0xFFFF, 0xFFFF},
      {"", false, 0, 0, 0},
      {"65,", false, 0, 0, 0},
      {"126-32", false, 0, 0, 0},
      {"0", false, 0, 0, 0},
      {"0x10000", false, 0, 0, 0},
      {"0xD7FF-0xE000", false, 0, 0, 0},  // spans the surrogates
      {"U+DC00", false, 0, 0, 0},
      {"abc", false, 0, 0, 0},
      {"0x", false, 0, 0, 0},
      {"1-", false, 0, 0, 0},
      {"99999999999", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> codes;
    std::string error;
    ASSERT_EQ(fontbake::parseCharset(c.spec, codes, error), c.ok) << "\"" << c.spec << "\"";
    if (!c.ok) {
      // A refusal must also say why.
      EXPECT_FALSE(error.empty());
      continue;
    }
    // ASSERT, because front() and back() need a list that is not empty.
    ASSERT_EQ(codes.size(), c.count) << c.spec;
    EXPECT_EQ(codes.front(), c.first) << c.spec;
    EXPECT_EQ(codes.back(), c.last) << c.spec;
  }
}

TEST(FontbakeCharset, DefaultSetCoversTheGameTexts) {
  std::vector<uint32_t> def = charset("default");
  std::set<uint32_t> s(def.begin(), def.end());
  // ASCII with '\' and 'n' for the "\n" escapes, NBSP as a number separator,
  // the Russian quotes, the Cyrillic letters typed into names, the arrow.
  for (uint32_t c : {32u, 92u, 110u, 126u, 0xA0u, 0xABu, 0xBBu, 0x401u, 0x410u, 0x44Fu, 0x451u, 0x27F6u}) {
    EXPECT_TRUE(s.count(c)) << c;
  }
  // The default set has no Greek, so these 25 codes are new and the list must grow.
  std::vector<uint32_t> more = charset("default,0x391-0x3A9");
  EXPECT_GT(more.size(), def.size());
}

// A small font of both kinds, each baked twice into different folders.
class FontbakeFiles : public ::testing::Test {
 protected:
  // 257 codes in all three notations, with a blank one besides the space (0xA0) and one far from
  // the rest. The same string goes to the baker and to charset(), so both work from one set.
  const std::string chars = "32-126,0xA0-0xFF,0x401,0x410-0x44F,U+27F6";
  // GoogleTest builds a new fixture for each test, so both folders start empty. The shared prefix
  // is no clash, as mkdtemp makes each name unique.
  TempFolder one{"fontbake"}, two{"fontbake"};
};

TEST_F(FontbakeFiles, GraphFontIsReproducibleAndReadsBack) {
  for (const TempFolder* d : {&one, &two}) {
    // --out is a path without extension; the baker adds .fh and .png itself.
    ASSERT_EQ(runFontbake({"fh", "--font", kSans, "--size", "13", "--chars", chars, "--out", d->Path("f")}), 0);
  }
  expectSameBytes(one.Path("f.fh"), two.Path("f.fh"));
  expectSameBytes(one.Path("f.png"), two.Path("f.png"));
  // Path("") is the folder with a slash at its end; the second slash the helper adds does no harm
  // in a path.
  checkGraphFont(one.Path(""), "f", charset(chars));
}

TEST_F(FontbakeFiles, BitmapFontIsReproducibleAndReadsBack) {
  for (const TempFolder* d : {&one, &two}) {
    ASSERT_EQ(runFontbake({"fnt", "--font", kBold, "--size", "15", "--chars", chars, "--out", d->Path("f")}), 0);
  }
  expectSameBytes(one.Path("f.fnt"), two.Path("f.fnt"));
  expectSameBytes(one.Path("f_0.png"), two.Path("f_0.png"));
  checkBitmapFont(one.Path(""), "f", charset(chars));

  // DejaVu kerns "AV": the pair must come through with a pull-in.
  pugi::xml_document doc;
  std::string text = readFile(one.Path("f.fnt"));
  ASSERT_TRUE(doc.load_string(text.c_str()));
  // 65 is 'A' and 86 is 'V'. With no such pair the node is empty and the ASSERT below stops the
  // test.
  pugi::xml_node av = doc.select_node("/font/kernings/kerning[@first='65' and @second='86']").node();
  ASSERT_TRUE(av);
  EXPECT_LT(av.attribute("amount").as_int(), 0);
}

TEST_F(FontbakeFiles, RefusesBadInputAndWritesNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
  };
  // Inside the watched folder, so anything the baker writes there shows up in the emptiness check.
  const std::string out = one.Path("f");
  // Each command has a single thing wrong with it, so a refusal can be put down to that one cause.
  const Case cases[] = {
      {"no such font", {"fnt", "--font", one.Path("none.ttf"), "--size", "12", "--out", out}},
      {"not a font", {"fh", "--font", FONTBAKE_EXE, "--size", "12", "--out", out}},
      {"unknown format", {"bmp", "--font", kSans, "--size", "12", "--out", out}},
      {"size 0", {"fnt", "--font", kSans, "--size", "0", "--out", out}},
      {"size not a number", {"fnt", "--font", kSans, "--size", "12px", "--out", out}},
      {"no output", {"fnt", "--font", kSans, "--size", "12"}},
      {"value missing", {"fnt", "--font", kSans, "--out", out, "--size"}},
      {"bad character set", {"fnt", "--font", kSans, "--size", "12", "--chars", "65-", "--out", out}},
      {"code not in the font", {"fh", "--font", kSans, "--size", "12", "--chars", "65,0x4E00", "--out", out}},
      {"folder missing", {"fh", "--font", kSans, "--size", "12", "--out", one.Path("no/such/f")}},
  };
  for (const Case& c : cases) {
    EXPECT_NE(runFontbake(c.args), 0) << c.what;
    // The cases share the folder, so a file left by one also fails those after it; the first name
    // reported is the culprit. For the missing folder this also shows that the baker does not
    // create it.
    EXPECT_TRUE(fs::is_empty(one.Path())) << c.what << " left files behind";
  }
}

TEST_F(FontbakeFiles, SkipMissingLeavesTheCodeOut) {
  // 0x4E00 alone makes the baker refuse in the test above. With the flag it must succeed and hold
  // just the six codes 65 to 70.
  ASSERT_EQ(runFontbake({"fh", "--font", kSans, "--size", "12", "--chars", "65-70,0x4E00", "--skip-missing",
                         "--out", one.Path("f")}),
            0);
  checkGraphFont(one.Path(""), "f", charset("65-70"));
}

// The committed fonts are complete and readable; bake_all.sh --check tells
// whether they are also byte for byte what the tool makes today.
TEST(FontbakeData, CommittedFontsHoldTheDefaultSet) {
  const std::string dir = std::string(GAME_SOURCE_DIR) + "/data/data/fonts";
  const std::vector<uint32_t> codes = charset("default");
  // These are the .fnt fonts, the list further down the .fh ones. The checkers name the font in
  // their trace, and a failure in one does not keep the others from being checked.
  for (const char* name : {"smallwhite", "mediumwhite", "bigwhite", "buttonfont", "numberswhite", "hugewhite",
                           "menuheader"}) {
    checkBitmapFont(dir, name, codes);
  }
  for (const char* name : {"sans14", "sans20", "sansbold24"}) checkGraphFont(dir, name, codes);
}
