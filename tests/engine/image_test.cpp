/*
 * Checks how TGA, PNG and JPEG pictures are read, and how TGA and PNG are written, on pictures
 * small enough to work out by hand. File bytes are built in memory, pass through decode() into the
 * class chosen by file name, and come out of argb() as 32-bit texels to compare with literal
 * values. Loading, probing and saving of files go through the test temp directory, under names
 * that differ from test to test. Loads and saves answer 0 for success and 1 for failure; -1 means
 * the format does not offer the operation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <png.h>

#include "engine/core/debug_output.h"
#include "engine/graphics/image.h"
#include "engine/graphics/pixel_format.h"
#include "tests/support/image_files.h"
#include "tests/support/log_capture.h"

namespace {

using Texels = std::vector<uint32_t>;

// Loads bytes into a new image of the class chosen for `name`.
std::unique_ptr<cFileImage> decode(const char* name, const Bytes& bytes, int* result = nullptr) {
    // The name must lead to a known reader, since the pointer is used unchecked. The image is
    // returned even when loading fails, so that a test can see how a failed object behaves.
    std::unique_ptr<cFileImage> image(imgCreateForFile(name));
    const int r = image->LoadFromMemory(toMemAlloc(bytes), int(bytes.size()));
    if (result) *result = r;
    return image;
}

// The whole picture as A8R8G8B8 texels, rows top to bottom.
Texels argb(cFileImage& image) {
    // The filler occurs in none of the expected pictures, so a texel left unwritten fails the
    // comparison instead of passing as black.
    Texels out(size_t(image.GetWidth()) * image.GetHeight(), 0xDEADBEEF);
    EXPECT_EQ(image.GetFrameAlpha8888(out.data(), 0, -1, -1), 0);
    return out;
}

std::string tempPath(const char* name) { return testing::TempDir() + name; }

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

}  // namespace

TEST(Image, ChoosesTheReaderByFileName) {
    struct Case {
        const char* path;
        const char* kind;
    };
    // The last path component decides, whichever slash is used: data/a.jpg/x.png is a PNG, while
    // the .tga folder before x.bmp selects nothing. Within that name .tga need not come last, so
    // x.tga.png and x.tgaz both get the TGA reader. Case is ignored.
    const Case cases[] = {
        {"data/x.png", "png"},     {"DATA/Hero.PNG", "png"},   {"data/a.jpg/x.png", "png"},
        {"data/x.jpg", "jpg"},     {"data/x.tga.png", "tga"},  {"data/x.tgaz", "tga"},
        {"data/x.jpeg", "jpg"},    {"DATA/X.JPEG", "jpg"},     {"data/x.jpe", ""},
        {"data\\a.tga\\x.bmp", ""}, {"data/x.bmp", ""},         {"", ""},
    };
    for (const Case& c : cases) {
        std::unique_ptr<cFileImage> image(imgCreateForFile(c.path));
        const char* kind = dynamic_cast<cTGAImage*>(image.get())   ? "tga"
                           : dynamic_cast<cJPGImage*>(image.get()) ? "jpg"
                           : dynamic_cast<cPNGImage*>(image.get()) ? "png"
                                                                   : "";
        EXPECT_STREQ(kind, c.kind) << c.path;
    }
    EXPECT_EQ(imgCreateForFile(nullptr), nullptr);
}

// Texels are expected top row first whatever order the file uses. Bytes are blue, green, red, so
// the leading FF 00 00 is the blue pixel at the lower left and lands at index 2.
TEST(Image, TgaRowsAreTurnedTheRightWayUp) {
    // 2 x 2, 24 bits, bottom row first: bottom = blue, green; top = red, white.
    const Bytes bottomUp = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    auto image = decode("x.tga", makeTga(2, 2, 2, 24, bottomUp));
    EXPECT_EQ(argb(*image), (Texels{0xFFFF0000, 0xFFFFFFFF, 0xFF0000FF, 0xFF00FF00}));
    EXPECT_EQ(image->TestFlags(IMG_NO_COLOR_MAP), IMG_NO_COLOR_MAP);

    // The same rows stored top first (descriptor bit 5), with an ID field.
    const Bytes topDown = {0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0xFF, 0};
    // The ID text lies between header and pixels, so a reader that took the pixels from a fixed
    // offset would fail here.
    auto flipped = decode("x.tga", makeTga(2, 2, 2, 24, topDown, 0x20, {}, 24, "made by a test"));
    EXPECT_EQ(argb(*flipped), argb(*image));

    // 32 bits keep their alpha; 16 bits (X1R5G5B5) put 5 bits at the top of 8.
    auto withAlpha = decode("x.tga", makeTga(2, 1, 1, 32, {0x10, 0x20, 0x30, 0x40}));
    EXPECT_EQ(argb(*withAlpha), (Texels{0x40302010}));
    // Low byte first, the two bytes make 0x7C00. Red is 31, and 31 << 3 = 0xF8; the zero top bit
    // does not make the texel transparent.
    auto fiveBits = decode("x.tga", makeTga(2, 1, 1, 16, {0x00, 0x7C}));  // red 31
    EXPECT_EQ(argb(*fiveBits), (Texels{0xFFF80000}));
}

// Use of a black entry marks the picture as colour-keyed on load. BlitKeyAlpha then treats black
// as transparent, while plain conversion ignores the key and gives opaque 0xFF000000.
TEST(Image, PalettedTgaWithBlackKey) {
    // Entries: 0 black, 1 pure red (blue byte 0), 2 grey.
    Bytes map(256 * 3, 0);
    // Offset 2 of an entry is its red byte. Pure red has zero blue and green bytes, so a key test
    // that looked at one channel alone could take it for black.
    map[3 * 1 + 2] = 0xFF;
    map[3 * 2] = map[3 * 2 + 1] = map[3 * 2 + 2] = 0x80;
    auto image = decode("x.tga", makeTga(1, 3, 1, 8, {0, 1, 2}, 0x20, map));
    EXPECT_EQ(image->TestFlags(IMG_COLOR_KEY), IMG_COLOR_KEY);
    EXPECT_EQ(image->TestFlags(IMG_NO_COLOR_MAP), 0);
    EXPECT_EQ(argb(*image), (Texels{0xFF000000, 0xFFFF0000, 0xFF808080}));

    Texels texels = {0x00111111, 0x00222222, 0x00333333};
    // Just the alpha byte of the target changes, 8 bits at shift 24. Index 0 gives alpha 0, the
    // other two give 0xFF, and the colour bits already in the buffer stay.
    EXPECT_EQ(image->BlitKeyAlpha(0, 0, 3, 1, texels.data(), 0, 0, 0, 4, 12, 8, 24), 0);
    EXPECT_EQ(texels, (Texels{0x00111111, 0xFF222222, 0xFF333333}));

    // Without black in use there is no key; a short colour map is enough.
    auto noKey = decode("x.tga", makeTga(1, 2, 1, 8, {1, 1}, 0, Bytes(map.begin(), map.begin() + 6)));
    // The map does contain black, as entry 0, but both pixels use entry 1: the key depends on the
    // pixels, not on the map.
    EXPECT_EQ(noKey->TestFlags(IMG_COLOR_KEY), 0);
    EXPECT_EQ(argb(*noKey), (Texels{0xFFFF0000, 0xFFFF0000}));

    // An 8-bit grey picture serves as an alpha mask: grey level becomes alpha.
    auto mask = decode("x.tga", makeTga(3, 2, 1, 8, {0x00, 0xC0}, 0x20));
    Texels target = {0x12345678, 0x12345678};
    EXPECT_EQ(mask->BlitAlpha(0, 0, 2, 1, target.data(), 0, 0, 0, 4, 8, 8, 24), 0);
    EXPECT_EQ(target, (Texels{0x00345678, 0xC0345678}));
    uint8_t indexes[2] = {};
    EXPECT_EQ(mask->GetPixels8(indexes, 0, 2), 0);
    EXPECT_EQ(indexes[1], 0xC0);
}

// A refused file must show in two places: the load returns 1, and a later blit on the same object
// reports an error instead of drawing.
TEST(Image, BrokenTgaFilesAreRefused) {
    const Bytes pixels(12, 0x55);
    const Bytes good = makeTga(2, 2, 2, 24, pixels);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // 0xFFFF x 0xFFFF pixels of 4 bytes are about 17 billion bytes, more than a 32-bit size can
    // hold. A map of 257 entries is one longer than an 8-bit index can reach. An ID length of 200
    // would put the pixels at offset 218 of a 30-byte file.
    std::vector<Case> cases = {
        {"empty", {}},
        {"short header", Bytes(good.begin(), good.begin() + 17)},
        {"short data", Bytes(good.begin(), good.end() - 1)},
        {"run-length", makeTga(10, 2, 2, 24, pixels)},
        {"unknown type", makeTga(7, 2, 2, 24, pixels)},
        {"odd depth", makeTga(2, 2, 2, 15, pixels)},
        {"no pixels", makeTga(2, 0, 2, 24, {})},
        {"too large", makeTga(2, 0xFFFF, 0xFFFF, 32, pixels)},
        {"colour-mapped 16 bits", makeTga(1, 2, 2, 16, pixels, 0, Bytes(768, 0))},
        {"colour map of 16-bit entries", makeTga(1, 2, 2, 8, Bytes(4, 0), 0, Bytes(512, 0), 16)},
        {"colour map too long", makeTga(1, 2, 2, 8, Bytes(4, 0), 0, Bytes(257 * 3, 0))},
        {"ID field runs past the end", [&] { Bytes b = good; b[0] = 200; return b; }()},
    };
    for (Case& c : cases) {
        // The start value is neither 0 nor 1, so a result that was not filled in cannot pass for a
        // refusal.
        int result = -5;
        auto image = decode("x.tga", c.bytes, &result);
        EXPECT_EQ(result, 1) << c.what;
        uint32_t texel = 0;
        EXPECT_NE(image->BlitColor(0, 0, 1, 1, &texel, 0, 0, 0, 4, 4, 8, 8, 8, 8, 16, 8, 0, 24), 0) << c.what;
    }
    int result = -5;
    decode("x.tga", good, &result);
    EXPECT_EQ(result, 0);
}

TEST(Image, TgaAndPngRoundTrips) {
    // 3 x 2 pixels in blue, green, red, alpha order, bottom row first.
    Bytes bgra;
    // Blue runs from 0 to 50, green from 100 to 105, red from 250 down to 245 and alpha from 0 to
    // 200, so swapped channels or rows change the texels.
    for (int i = 0; i < 6; ++i) bgra.insert(bgra.end(), {uint8_t(10 * i), uint8_t(100 + i), uint8_t(250 - i), uint8_t(40 * i)});
    Bytes bgr;
    for (size_t i = 0; i < bgra.size(); i += 4) bgr.insert(bgr.end(), {bgra[i], bgra[i + 1], bgra[i + 2]});
    // Expected texels, top row (the buffer's second row) first.
    auto expected = [&](bool alpha, bool topDown) {
        Texels t;
        // A positive height means the buffer starts with the bottom row, so pixel 3 is expected
        // first: alpha 120, red 247, green 103, blue 30, or 0x78F7671E. A negative height puts
        // pixel 0 first, and the picture still reports height 2.
        for (int row : {topDown ? 0 : 1, topDown ? 1 : 0})
            for (int x = 0; x < 3; ++x) {
                const uint8_t* p = &bgra[(row * 3 + x) * 4];
                t.push_back(uint32_t(alpha ? p[3] : 0xFF) << 24 | p[2] << 16 | p[1] << 8 | p[0]);
            }
        return t;
    };
    struct Case {
        const char* file;
        int bits;
        int height;
    };
    for (const Case& c : {Case{"rt.tga", 32, 2}, Case{"rt.tga", 24, 2}, Case{"rt.tga", 32, -2},
                          Case{"rt.png", 32, 2}, Case{"rt.png", 24, 2}, Case{"rt.png", 24, -2}}) {
        const std::string path = tempPath(c.file);
        std::unique_ptr<cFileImage> writer(imgCreateForFile(c.file));
        ASSERT_EQ(writer->Save(path.c_str(), c.bits == 32 ? bgra.data() : bgr.data(), c.bits, 3, c.height), 0);
        std::unique_ptr<cFileImage> reader(imgCreateForFile(c.file));
        ASSERT_EQ(reader->LoadFromFile(path.c_str()), 0) << c.file;
        EXPECT_EQ(reader->m_bitsPerPixel, c.bits);
        EXPECT_EQ(argb(*reader), expected(c.bits == 32, c.height < 0)) << c.file << " " << c.bits << " " << c.height;
        // A new object probes the size, so the numbers cannot be left over from the full load.
        std::unique_ptr<cFileImage> info(imgCreateForFile(c.file));
        ASSERT_TRUE(info->ReadInfo(path.c_str()));
        EXPECT_EQ(info->GetWidth(), 3);
        EXPECT_EQ(info->GetHeight(), 2);
        std::remove(path.c_str());
    }
}

TEST(Image, TgaSaveWritesTheHeaderItsRowsNeed) {
    const std::string path = tempPath("dump.tga");
    cTGAImage image;
    const Bytes pixels(4 * 64 * 64, 7);
    ASSERT_EQ(image.Save(path.c_str(), pixels.data(), 32, 64, -64), 0);
    Bytes file = readFile(path);
    ASSERT_EQ(file.size(), 18 + pixels.size());
    EXPECT_EQ(file[2], 2);
    EXPECT_EQ(file[14] | file[15] << 8, 64);
    EXPECT_EQ(file[16], 32);
    EXPECT_EQ(file[17], 0x20);
    // A later save of bottom-up rows does not keep the top-down flag.
    ASSERT_EQ(image.Save(path.c_str(), pixels.data(), 32, 64, 64), 0);
    file = readFile(path);
    // Bit 5 is clear again, and the low four bits give the number of alpha bits, 8 for this
    // picture.
    EXPECT_EQ(file[17], 8);
    EXPECT_EQ(image.Save(path.c_str(), pixels.data(), 12, 64, 64), 1);
    EXPECT_EQ(image.Save(path.c_str(), nullptr, 32, 64, 64), 1);
    EXPECT_EQ(image.Save("/nonexistent/folder/x.tga", pixels.data(), 32, 64, 64), 1);
    cPNGImage png;
    EXPECT_EQ(png.Save(path.c_str(), pixels.data(), 8, 64, 64), 1);  // only 24 or 32 bits
    std::remove(path.c_str());
}

// Three depths are left after loading: 8 for grey or palette pictures without transparency, 24 for
// colour, and 32 once the file carries alpha or a transparent level.
TEST(Image, PngLayoutsBecomeEightBitChannels) {
    struct Case {
        const char* what;
        Bytes file;
        int bits;
        Texels texels;
    };
    const Bytes palette = {0, 0, 0, 255, 0, 0, 0, 0, 255};  // black, red, blue
    // Grey byte 0x40 starts with the bits 01, so black, then white. Palette byte 0x12 holds index
    // 1, then 2. The 16-bit sample 0x1200 becomes 0x12. The transparency list {0xFF, 0x80} covers
    // entries 0 and 1, so entry 1 gets alpha 0x80 and entry 2, past its end, stays opaque. The
    // transparent grey level keeps its colour under alpha 0.
    std::vector<Case> cases = {
        {"RGB", makePng(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6}), 24, {0xFF010203, 0xFF040506}},
        {"RGBA 16 bits", makePng(1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, {0x12, 0, 0x34, 0, 0x56, 0, 0x78, 0}), 32,
         {0x78123456}},
        {"grey 1 bit", makePng(2, 1, PNG_COLOR_TYPE_GRAY, 1, {0x40}), 8, {0xFF000000, 0xFFFFFFFF}},
        {"grey with alpha", makePng(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {0x80, 0x40}), 32, {0x40808080}},
        {"grey with a transparent level", makePng(2, 1, PNG_COLOR_TYPE_GRAY, 8, {5, 9}, false, {}, {5}), 32,
         {0x00050505, 0xFF090909}},
        {"palette 4 bits", makePng(2, 1, PNG_COLOR_TYPE_PALETTE, 4, {0x12}, false, palette), 8,
         {0xFFFF0000, 0xFF0000FF}},
        {"palette with transparency", makePng(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {1, 2}, false, palette, {0xFF, 0x80}), 32,
         {0x80FF0000, 0xFF0000FF}},
    };
    // Interlaced 9 x 9 RGB.
    Bytes rgb;
    Texels texels;
    // The largest value is 3 * 80 = 240, so no channel wraps and no two pixels are equal. A pixel
    // that an interlace pass puts in the wrong place is therefore noticed.
    for (int i = 0; i < 81; ++i) {
        rgb.insert(rgb.end(), {uint8_t(i), uint8_t(2 * i), uint8_t(3 * i)});
        texels.push_back(0xFF000000 | uint32_t(i) << 16 | uint32_t(2 * i) << 8 | uint32_t(3 * i));
    }
    cases.push_back({"interlaced", makePng(9, 9, PNG_COLOR_TYPE_RGB, 8, rgb, true), 24, texels});
    for (const Case& c : cases) {
        int result = -5;
        auto image = decode("x.png", c.file, &result);
        ASSERT_EQ(result, 0) << c.what;
        EXPECT_EQ(image->m_bitsPerPixel, c.bits) << c.what;
        EXPECT_EQ(argb(*image), c.texels) << c.what;
    }
}

TEST(Image, BrokenPngFilesAreRefused) {
    const Bytes good = makePng(4, 4, PNG_COLOR_TYPE_RGB, 8, Bytes(48, 0x33));
    Bytes damaged = good;
    damaged[good.size() / 2] ^= 0xFF;  // inside the pixel data: bad checksum
    // Dropping 20 bytes removes the 12-byte end chunk and the last 8 bytes before it. The
    // oversized picture is a single row of 1-bit pixels, (kImageMaxSide + 1 + 7) / 8 bytes, which
    // keeps it cheap to build.
    std::vector<std::pair<const char*, Bytes>> cases = {
        {"not a PNG", Bytes(100, 'x')},
        {"signature only", Bytes(good.begin(), good.begin() + 8)},
        {"cut in the pixel data", Bytes(good.begin(), good.end() - 20)},
        {"damaged", damaged},
        {"too large", makePng(kImageMaxSide + 1, 1, PNG_COLOR_TYPE_GRAY, 1, Bytes((kImageMaxSide + 8) / 8, 0))},
    };
    for (auto& [what, bytes] : cases) {
        int result = -5;
        auto image = decode("x.png", bytes, &result);
        EXPECT_EQ(result, 1) << what;
        uint32_t texel;
        EXPECT_NE(image->BlitColor(0, 0, 1, 1, &texel, 0, 0, 0, 4, 4, 8, 8, 8, 8, 16, 8, 0, 24), 0) << what;
    }
    cPNGImage image;
    EXPECT_EQ(image.LoadFromMemory(nullptr, 10), 1);
    const std::string path = tempPath("notpng.png");
    writeFile(path, Bytes(200, 'x'));
    EXPECT_FALSE(image.ReadInfo(path.c_str()));
    EXPECT_FALSE(image.ReadInfo("/nonexistent/x.png"));
    std::remove(path.c_str());
}

TEST(Image, PngSizeComesFromTheHeaderWhateverChunksFollowIt) {
    Bytes rows(5 * 3 * 3, 0x40);
    const Bytes rgb = makePng(5, 3, PNG_COLOR_TYPE_RGB, 8, rows);
    Bytes palette, indexes(5 * 3, 200);
    for (int i = 0; i < 256; ++i) palette.insert(palette.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)});
    Bytes comment = text("Comment");
    comment.push_back(0);
    comment.resize(4000, 'x');
    Bytes note = text("Description");
    note.push_back(0);
    note.resize(700, 'y');
    const std::vector<std::pair<const char*, Bytes>> valid = {
        {"plain", rgb},
        {"4 KB of text before the pixels", withPngChunk(rgb, "tEXt", comment)},
        {"256-entry palette and text", withPngChunk(makePng(5, 3, PNG_COLOR_TYPE_PALETTE, 8, indexes, false, palette),
                                                    "tEXt", note)},
    };
    const std::string path = tempPath("probe.png");
    for (const auto& [what, bytes] : valid) {
        SCOPED_TRACE(what);
        writeFile(path, bytes);
        LogCapture log;
        cPNGImage image;
        ASSERT_TRUE(image.ReadInfo(path.c_str()));
        EXPECT_EQ(image.GetWidth(), 5);
        EXPECT_EQ(image.GetHeight(), 3);
        cPNGImage whole;
        EXPECT_EQ(whole.LoadFromFile(path.c_str()), 0) << "a valid file";
        EXPECT_EQ(log.Text(), "") << "nothing to report";
    }

    // A broken header is refused and reported.
    // Width 0 under a right checksum: the header chunk written anew.
    Bytes header(rgb.begin() + 16, rgb.begin() + 29);
    // Signature, chunk length and chunk type take 8 + 4 + 4 bytes, so the header data start at 16,
    // with the width in the first four.
    std::fill(header.begin(), header.begin() + 4, 0);
    // The old header chunk ends at 8 + 4 + 4 + 13 + 4 = 33, where the copied rest begins. With a
    // matching checksum, the refusal has to come from the width itself.
    Bytes noWidth = withPngChunk(Bytes(rgb.begin(), rgb.begin() + 8), "IHDR", header, 8);
    noWidth.insert(noWidth.end(), rgb.begin() + 33, rgb.end());
    Bytes damaged = rgb;
    // This is the low byte of the width: 5 becomes 4, still a plausible size, so the checksum has
    // to give the damage away.
    damaged[19] ^= 1;
    const std::vector<std::pair<const char*, Bytes>> refused = {
        {"cut in the header", Bytes(rgb.begin(), rgb.begin() + 20)},
        {"damaged header", damaged},
        {"width 0", noWidth},
        {"text before the header", withPngChunk(rgb, "tEXt", note, 8)},
    };
    for (const auto& [what, bytes] : refused) {
        SCOPED_TRACE(what);
        writeFile(path, bytes);
        LogCapture log;
        cPNGImage image;
        EXPECT_FALSE(image.ReadInfo(path.c_str()));
        EXPECT_NE(log.Text().find(path), std::string::npos) << log.Text();
    }
    std::remove(path.c_str());
}

TEST(Image, JpegDecodesToRgb) {
    // Flat colours survive the lossy coding within a few levels.
    auto near = [](uint32_t a, uint32_t b) {
        for (int s = 0; s < 32; s += 8) {
            const int d = int((a >> s) & 0xFF) - int((b >> s) & 0xFF);
            if (d > 6 || d < -6) return false;
        }
        return true;
    };
    struct Case {
        const char* what;
        int components;
        Bytes sample;
        uint32_t texel;
    };
    // 200, 100, 50 are C8, 64, 32 in hex, and grey 90 puts 5A into three channels. In the CMYK
    // sample 255 means no ink, so cyan 255 with black 255 gives full red, while magenta and yellow
    // 0 leave no green or blue.
    const Case cases[] = {
        {"RGB", 3, {200, 100, 50}, 0xFFC86432},
        {"grey", 1, {90}, 0xFF5A5A5A},
        {"CMYK", 4, {255, 0, 0, 255}, 0xFFFF0000},  // stored inverted, as Adobe files do
    };
    for (const Case& c : cases) {
        Bytes samples;
        for (int i = 0; i < 16 * 16; ++i) samples.insert(samples.end(), c.sample.begin(), c.sample.end());
        int result = -5;
        auto image = decode("x.jpg", makeJpeg(16, 16, c.components, samples), &result);
        ASSERT_EQ(result, 0) << c.what;
        EXPECT_EQ(image->m_bitsPerPixel, 24) << c.what;
        for (uint32_t texel : argb(*image)) ASSERT_TRUE(near(texel, c.texel)) << c.what << std::hex << " " << texel;
    }
}

TEST(Image, BrokenJpegFilesAreRefused) {
    const Bytes good = makeJpeg(64, 64, 3, Bytes(64 * 64 * 3, 0x77));
    // Half of the file still holds the frame header, as ReadInfo shows further down, but not the
    // complete picture.
    Bytes noData = good;
    noData.resize(good.size() / 2);
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"not a JPEG", Bytes(300, 'x')},
        {"start marker only", {0xFF, 0xD8}},
        {"cut in the scan", noData},
    };
    for (auto& [what, bytes] : cases) {
        int result = -5;
        decode("x.jpg", bytes, &result);
        EXPECT_EQ(result, 1) << what;
    }
    // A file that fails to decode is reported as such.
    const std::string path = tempPath("broken.jpg");
    writeFile(path, noData);
    cJPGImage image;
    // One object goes through a damaged file, a missing one, a size probe and then a good file:
    // earlier failures must not spoil a later load.
    EXPECT_EQ(image.LoadFromFile(path.c_str()), 1);
    EXPECT_EQ(image.LoadFromFile("/nonexistent/x.jpg"), 1);
    EXPECT_TRUE(image.ReadInfo(path.c_str()));  // the header is whole
    EXPECT_EQ(image.GetWidth(), 64);
    writeFile(path, good);
    EXPECT_EQ(image.LoadFromFile(path.c_str()), 0);
    std::remove(path.c_str());
}

TEST(Image, JpegSizeIsReadForEveryCodingTheDecoderTakes) {
    const Bytes grey(24 * 16, 0x50);
    const Bytes huffman = makeJpeg(24, 16, 1, grey);
    // Comments in front of the frame header, more than the first 64 KB.
    Bytes commented(huffman.begin(), huffman.begin() + 2);
    // The length 0xFFFF is the largest a segment can have and counts its own two bytes, so 0xFFFD
    // bytes of text follow. With the marker that is 65537 bytes, and two segments make 131074.
    for (int i = 0; i < 2; ++i) {
        commented.insert(commented.end(), {0xFF, 0xFE, 0xFF, 0xFF});
        commented.resize(commented.size() + 0xFFFD, 'c');
    }
    commented.insert(commented.end(), huffman.begin() + 2, huffman.end());
    // Arithmetic coding uses a frame marker other than 0xC0, so a probe that looked for 0xC0 alone
    // would miss this size.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"Huffman", huffman},
        {"arithmetic", makeJpeg(24, 16, 1, grey, 95, true)},
        {"128 KB of comments first", commented},
    };
    const std::string path = tempPath("probe.jpg");
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        writeFile(path, bytes);
        LogCapture log;
        cJPGImage decoded;
        ASSERT_EQ(decoded.LoadFromFile(path.c_str()), 0);
        cJPGImage probed;
        ASSERT_TRUE(probed.ReadInfo(path.c_str()));
        EXPECT_EQ(probed.GetWidth(), 24);
        EXPECT_EQ(probed.GetHeight(), 16);
        EXPECT_EQ(log.Text(), "");
    }
    // No frame header, or one the decoder cannot read: refused and reported.
    Bytes lossless = huffman;
    // Changing the marker to 0xC3 leaves the size behind it intact, so the refusal has to rest on
    // the coding. ReadInfo must not accept a picture that LoadFromFile cannot decode.
    for (size_t i = 0; i + 1 < lossless.size(); ++i)
        if (lossless[i] == 0xFF && lossless[i + 1] == 0xC0) {
            lossless[i + 1] = 0xC3;
            break;
        }
    const std::vector<std::pair<const char*, Bytes>> refused = {
        {"cut before the frame header", Bytes(huffman.begin(), huffman.begin() + 30)},
        {"lossless coding", lossless},
        {"no start marker", Bytes(huffman.begin() + 2, huffman.end())},
    };
    for (const auto& [what, bytes] : refused) {
        SCOPED_TRACE(what);
        writeFile(path, bytes);
        LogCapture log;
        cJPGImage image;
        EXPECT_NE(image.LoadFromFile(path.c_str()), 0);
        EXPECT_FALSE(image.ReadInfo(path.c_str()));
        EXPECT_NE(log.Text().find(path), std::string::npos);
    }
    std::remove(path.c_str());
}

TEST(Image, CmykLevelsRoundToTheNearest) {
    // Flat blocks at full quality come back exactly; the stored values are
    // inverted, as Adobe files keep them. 200 * 200 / 255 = 156.86.
    struct Case {
        uint8_t c, k;
        uint8_t level;
    };
    // The level is c * k / 255, rounded. Truncation would give 156 for the first case and 0 for
    // the last, where 1 * 128 / 255 = 0.502 has to become 1; 64.25 goes down to 64.
    const Case cases[] = {{200, 200, 157}, {255, 255, 255}, {0, 255, 0}, {128, 128, 64}, {1, 128, 1}};
    for (const Case& c : cases) {
        Bytes samples;
        for (int i = 0; i < 8 * 8; ++i) samples.insert(samples.end(), {c.c, c.c, c.c, c.k});
        auto image = decode("x.jpg", makeJpeg(8, 8, 4, samples, 100));
        const uint32_t want = 0xFF000000u | uint32_t(c.level) * 0x010101u;
        for (uint32_t texel : argb(*image)) ASSERT_EQ(texel, want) << int(c.c) << " " << int(c.k);
    }
}

TEST(Image, OperationsAFormatDoesNotOffer) {
    uint32_t texel = 0;
    // Nothing has been loaded, yet the answer is -1 and not 1: a missing operation is reported
    // ahead of a missing picture.
    cJPGImage jpg;
    EXPECT_EQ(jpg.BlitAlpha(0, 0, 1, 1, &texel, 0, 0, 0, 4, 4, 8, 24), -1);
    EXPECT_EQ(jpg.Save("x.jpg", &texel, 32, 1, 1), -1);
    EXPECT_EQ(jpg.GetPalette(), nullptr);
    cPNGImage png;
    EXPECT_EQ(png.BlitKeyAlpha(0, 0, 1, 1, &texel, 0, 0, 0, 4, 4, 8, 24), -1);
    auto tga = decode("x.tga", makeTga(2, 1, 1, 24, {1, 2, 3}));
    // Here the answer depends on the picture: the class does have both operations, but 24-bit
    // pixels hold no indexes for them to use.
    EXPECT_EQ(tga->BlitKeyAlpha(0, 0, 1, 1, &texel, 0, 0, 0, 4, 4, 8, 24), -1);  // 8 bits only
    EXPECT_EQ(tga->GetPixels8(&texel, 0, 4), -1);
}
