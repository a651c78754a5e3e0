/*
 * Checks the pixel copies of the image layer by wrapping plain arrays as sources and targets and
 * comparing whole results with values worked out by hand or by a second route. Small helpers
 * describe the memory, giving field widths, field positions and row pitch, and the copy functions
 * then take a rectangle of the source and a place in the target. Later tests build a pseudo-random
 * picture, store it in two layouts and expect both to give the same bytes. The descriptions only
 * point at pixel memory, so the arrays behind them have to stay alive until the copy is done.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/graphics/image.h"
#include "engine/graphics/pixel_convert.h"
#include "engine/graphics/pixel_format.h"
#include "tests/support/image_files.h"

namespace {

// The pitch is in bytes, not texels. The place inside the target is left at its default here, so a
// test that wants another place sets x and y on the result.
sImgTarget targetFor(void* pixels, const sPixelFormat& f, int pitch) {
    sImgTarget t;
    t.pixels = pixels;
    t.bytesPerPixel = f.bytesPerPixel;
    t.pitch = pitch;
    for (int i = 0; i < 4; ++i) t.bits[i] = f.bits[i], t.shift[i] = f.shift[i];
    return t;
}

// A picture of 32-bit texels in blue, green, red, alpha byte order, top row first.
sImgSource bgra(const std::vector<uint32_t>& texels, int width) {
    // The result points into texels and copies nothing, so the vector must outlive it. The height
    // follows from the count: 4 texels at width 2 make 2 rows.
    sImgSource s;
    s.pixels = reinterpret_cast<const uint8_t*>(texels.data());
    s.width = width;
    s.height = int(texels.size()) / width;
    s.pitch = width * 4;
    s.bytesPerPixel = 4;
    // The arguments are four field widths, their four shifts, and then the width and shift of the
    // field that alpha copies read. Here that last pair names the real alpha field, 8 bits at 24.
    s.SetLayout(8, 8, 8, 8, 16, 8, 0, 24, 8, 24);
    return s;
}

}  // namespace

// Converts one texel to each format twice, from a source with alpha and from one without. For
// R5G6B5 the channels F8, 84, 10 shrink to 1F, 21, 2, and 1F << 11 | 21 << 5 | 2 gives FC22.
TEST(PixelConvert, IntoEveryTextureFormat) {
    struct Case {
        const char* name;
        sPixelFormat format;
        uint32_t fromRgba;  // r F8, g 84, b 10, a 80
        uint32_t fromRgb;   // the same without alpha: opaque
    };
    // The X formats show how the unused bits are filled: they are 0 when the source has alpha and
    // all ones when it has none. R8G8B8 and R5G6B5 have no such bits, so both columns agree.
    const Case cases[] = {
        {"A8R8G8B8", kPixelFormatA8R8G8B8, 0x80F88410, 0xFFF88410},
        {"X8R8G8B8", kPixelFormatX8R8G8B8, 0x00F88410, 0xFFF88410},
        {"R8G8B8", kPixelFormatR8G8B8, 0xF88410, 0xF88410},
        {"A4R4G4B4", kPixelFormatA4R4G4B4, 0x8F81, 0xFF81},
        {"A1R5G5B5", kPixelFormatA1R5G5B5, 0xFE02, 0xFE02},
        {"X1R5G5B5", kPixelFormatX1R5G5B5, 0x7E02, 0xFE02},
        {"R5G6B5", kPixelFormatR5G6B5, 0xFC22, 0xFC22},
    };
    const std::vector<uint32_t> rgba = {0x80F88410};
    // The lowest byte of a texel comes first, so these bytes are blue, green, red and read as
    // F88410.
    const uint8_t rgb[3] = {0x10, 0x84, 0xF8};
    sImgSource opaque;
    opaque.pixels = rgb;
    opaque.width = opaque.height = 1;
    opaque.pitch = 3;
    opaque.bytesPerPixel = 3;
    // An alpha width of 0 marks the picture as having no alpha, which makes its texels opaque.
    // Alpha copies would read the last pair instead, 8 bits at shift 0, which is blue here.
    opaque.SetLayout(8, 8, 8, 0, 16, 8, 0, 0, 8, 0);
    for (const Case& c : cases) {
        // The widest texel has four bytes, so the fifth leaves one guard byte even then. For
        // narrower formats the guard is the byte right after the texel.
        uint8_t out[5] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
        ASSERT_EQ(imgCopyColor(bgra(rgba, 1), 0, 0, 1, 1, targetFor(out, c.format, 8)), 0);
        EXPECT_EQ(pixLoad(out, c.format.bytesPerPixel), c.fromRgba) << c.name;
        EXPECT_EQ(out[c.format.bytesPerPixel], 0xAA) << c.name << ": wrote past the texel";
        // Writes over the first result, so bits left from the alpha source would show up as a
        // wrong texel.
        ASSERT_EQ(imgCopyColor(opaque, 0, 0, 1, 1, targetFor(out, c.format, 8)), 0);
        EXPECT_EQ(pixLoad(out, c.format.bytesPerPixel), c.fromRgb) << c.name;
        // The atlas packing gives the same texel for the same channels.
        EXPECT_EQ(pixPack(c.format, 0xF8, 0x84, 0x10, 0x80), c.fromRgba) << c.name;
    }
}

// Alpha and colour copies each own some of the target's bits. The alpha copy must change the top
// nibble of 0ABC and nothing else, so source alpha 0x10 becomes nibble 1 and the texel 1ABC.
TEST(PixelConvert, AlphaCopyKeepsColourAndMirroring) {
    const std::vector<uint32_t> src = {0x10000001, 0x20000002, 0x30000003, 0x40000004};  // 2 x 2
    std::vector<uint16_t> texels(4, 0x0ABC);
    ASSERT_EQ(imgCopyAlpha(bgra(src, 2), 0, 0, 2, 2, targetFor(texels.data(), kPixelFormatA4R4G4B4, 4)), 0);
    EXPECT_EQ(texels, (std::vector<uint16_t>{0x1ABC, 0x2ABC, 0x3ABC, 0x4ABC}));

    std::vector<uint32_t> out(4, 0);
    // A negative width or height mirrors that axis, while the start stays the top left corner of
    // the source rectangle. With both negative, the four texels come out in reverse order.
    ASSERT_EQ(imgCopyColor(bgra(src, 2), 0, 0, -2, -2, targetFor(out.data(), kPixelFormatA8R8G8B8, 8)), 0);
    EXPECT_EQ(out, (std::vector<uint32_t>{0x40000004, 0x30000003, 0x20000002, 0x10000001}));

    // A place inside the destination.
    std::vector<uint32_t> wide(6, 0);
    // The target is 3 texels wide, hence a pitch of 12 bytes. Place (2, 1) is index 1 * 3 + 2 = 5,
    // the last texel, and the other five must stay 0.
    sImgTarget t = targetFor(wide.data(), kPixelFormatA8R8G8B8, 12);
    t.x = 2;
    t.y = 1;
    ASSERT_EQ(imgCopyColor(bgra(src, 2), 1, 1, 1, 1, t), 0);
    EXPECT_EQ(wide, (std::vector<uint32_t>{0, 0, 0, 0, 0, 0x40000004}));
}

TEST(PixelConvert, RectanglesOutsideThePictureCopyNothing) {
    const std::vector<uint32_t> src(4, 0x11223344);
    std::vector<uint32_t> out(16, 7);
    const sImgTarget t = targetFor(out.data(), kPixelFormatA8R8G8B8, 16);
    // The picture is 2 x 2. The first two rectangles start inside but end at 3, the third starts
    // left of it, the fourth is mirrored and too wide, and the last has a width that would
    // overflow if it were added to a start above 0.
    const int rects[][4] = {{1, 0, 2, 1}, {0, 1, 1, 2}, {-1, 0, 1, 1}, {0, 0, -3, 1}, {0, 0, 0x7FFFFFFF, 1}};
    for (const auto& r : rects) {
        EXPECT_EQ(imgCopyColor(bgra(src, 2), r[0], r[1], r[2], r[3], t), 1);
        EXPECT_EQ(imgCopyColorScaled(bgra(src, 2), r[0], r[1], r[2], r[3], t, 4, 4), 1);
    }
    // A refused copy returns 1 and writes nothing at all; it is not clipped to the part that would
    // fit.
    EXPECT_EQ(out, std::vector<uint32_t>(16, 7));
    sPixelFormat odd = kPixelFormatA8R8G8B8;
    // Eight bits from shift 30 would end at bit 38 of a 32-bit texel, so the target layout is
    // refused although the rectangle is valid.
    odd.shift[PIX_R] = 30;  // a field past the texel
    EXPECT_EQ(imgCopyColor(bgra(src, 2), 0, 0, 1, 1, targetFor(out.data(), odd, 16)), 1);
    // A zero destination size has nothing to fill.
    EXPECT_EQ(imgCopyColorScaled(bgra(src, 2), 0, 0, 2, 2, t, 0, 3), 0);
    EXPECT_EQ(out, std::vector<uint32_t>(16, 7));
}

TEST(PixelConvert, ScaledCopiesAverageOrRepeat) {
    // 4 x 4 with 2 x 2 blocks whose four texels average to 10, 20, 30, 40 in red.
    std::vector<uint32_t> src(16);
    const int base[4] = {10, 20, 30, 40};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Each 2 x 2 block holds two texels of base + 4 and two of base - 4, so its mean is
            // exactly the base: 14, 6, 14, 6 average to 10. Picking a single texel instead of
            // averaging would miss by 4.
            const int block = (y / 2) * 2 + x / 2, jitter = ((x + y) & 1) ? 4 : -4;
            // The low byte, x * 16 + y, differs for every texel, so the enlarging check below can
            // tell exactly which source texel was repeated.
            src[y * 4 + x] = 0xFF000000u | uint32_t(base[block] + jitter) << 16 | uint32_t(x * 16 + y);
        }
    // Scaled colour copies leave the target's alpha as it was, unlike the plain colour copy, so
    // 0x77 must survive.
    std::vector<uint32_t> small(4, 0x77000000);
    ASSERT_EQ(imgCopyColorScaled(bgra(src, 4), 0, 0, 4, 4, targetFor(small.data(), kPixelFormatA8R8G8B8, 8), 2, 2), 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(small[i] >> 16 & 0xFF, uint32_t(base[i])) << i;
        EXPECT_EQ(small[i] >> 24, 0x77u) << "alpha is kept";
    }

    std::vector<uint32_t> big(64, 0);
    ASSERT_EQ(imgCopyColorScaled(bgra(src, 4), 0, 0, 4, 4, targetFor(big.data(), kPixelFormatA8R8G8B8, 32), 8, 8), 0);
    // Each source texel covers a 2 x 2 square, so target (5, 2) comes from source (2, 1). Alpha is
    // masked off because the scaled copy keeps the 0 already in the target.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(big[y * 8 + x] & 0xFFFFFF, src[(y / 2) * 4 + x / 2] & 0xFFFFFF);

    // Same size, mirrored, negative destination size: a plain mirrored copy.
    std::vector<uint32_t> same(16, 0), plain(16, 0);
    // A destination size of -1 stands for the size of the source rectangle. Only colour is
    // compared below, since the plain copy also writes alpha and the scaled one does not.
    imgCopyColorScaled(bgra(src, 4), 0, 0, -4, 4, targetFor(same.data(), kPixelFormatA8R8G8B8, 16), -1, -1);
    imgCopyColor(bgra(src, 4), 0, 0, -4, 4, targetFor(plain.data(), kPixelFormatA8R8G8B8, 16));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(same[i] & 0xFFFFFF, plain[i] & 0xFFFFFF);

    // The alpha form averages the alpha field and keeps colour.
    const std::vector<uint32_t> alphas = {0x00000000, 0x80000000, 0x40000000, 0xC0000000};
    std::vector<uint32_t> one(1, 0x00123456);
    imgCopyAlphaScaled(bgra(alphas, 2), 0, 0, 2, 2, targetFor(one.data(), kPixelFormatA8R8G8B8, 4), 1, 1);
    // The alphas 00, 80, 40 and C0 add up to 180, and a quarter of that is 60; the colour 123456
    // is untouched.
    EXPECT_EQ(one[0], 0x60123456u);
}

TEST(PixelConvert, PaletteSourcesScaledAndKeyed) {
    // 4 x 2 palette picture: black, red, black, grey; rows alike.
    Bytes map(256 * 3, 0);
    // An entry is three bytes in the order blue, green, red, so offset 3 + 2 is the red of entry
    // 1. Entry 2 is an even grey, and the rest are black.
    map[3 + 2] = 0xFF;
    map[6] = map[7] = map[8] = 0x40;
    auto image = std::unique_ptr<cFileImage>(imgCreateForFile("k.tga"));
    const Bytes file = makeTga(1, 4, 2, 8, {0, 1, 0, 2, 0, 1, 0, 2}, 0x20, map);
    ASSERT_EQ(image->LoadFromMemory(toMemAlloc(file), int(file.size())), 0);
    // Shrunk into 2 x 1: the destination is exactly that big, so nothing may
    // be written past it.
    std::vector<uint32_t> out(2, 0);
    EXPECT_EQ(image->BlitColorScaled(0, 0, 4, 2, out.data(), 0, 0, 2, 1, 0, 4, 8, 8, 8, 8, 0, 16, 8, 0, 0), 0);
    // The left box holds two black and two red texels, and 510 / 4 = 127.5 is rounded down to 7F.
    // The colours are averaged, not the palette indices.
    EXPECT_EQ(out[0] & 0xFFFFFF, 0x7F0000u);
    EXPECT_EQ(out[1] & 0xFFFFFF, 0x202020u);
    std::vector<uint32_t> alpha(2, 0x00ABCDEF);
    // Key alpha is not averaged: half of this box is black, yet the result is fully opaque. One
    // texel that is not black is enough.
    EXPECT_EQ(image->BlitKeyAlphaScaled(0, 0, 2, 2, alpha.data(), 0, 0, 1, 1, 0, 4, 8, 8, 24), 0);
    EXPECT_EQ(alpha[0], 0xFFABCDEFu);  // red is in the box
    EXPECT_EQ(image->BlitKeyAlphaScaled(0, 0, 1, 2, alpha.data(), 0, 0, 1, 1, 0, 4, 8, 8, 24), 0);
    EXPECT_EQ(alpha[0], 0x00ABCDEFu);  // black only
}

namespace {

// The layouts pictures are loaded in (converted row by row) and 16-bit ones
// (converted texel by texel) that hold the same channels exactly when their
// low bits are 0.
enum class Layout { Bgra, Rgba, BgrBottomUp, Rgb, Palette, A4R4G4B4, X1R5G5B5, X1R5G5B5AlphaInRed };

// One value per pixel in each channel, top row first, independent of any storage layout. The index
// list and the palette stay empty unless the picture was made with a palette.
struct Picture {
    int width = 23, height = 13;
    std::vector<uint8_t> r, g, b, a, index;
    std::vector<uint8_t> palette;  // blue, green, red
};

// Channels in steps of `step`; a palette picture takes them from its entries.
Picture makePicture(bool withPalette, int step, uint32_t seed) {
    Picture p;
    const size_t n = size_t(p.width * p.height);
    // The seed is captured by reference, so each call moves the sequence on; the same starting
    // seed gives the same picture again. With step 16 a raw 5B becomes 50, whose low nibble is 0
    // and survives 4-bit storage.
    auto next = [&seed, step] {
        seed = seed * 1103515245u + 12345u;
        return uint8_t(((seed >> 16) & 0xFF) / step * step);
    };
    if (withPalette) {
        for (int i = 0; i < 256 * 3; ++i) p.palette.push_back(next());
        for (size_t i = 0; i < n; ++i) {
            // The sum is cut to a byte and so wraps within the 256 entries. Adding i matters
            // because next() alone yields only multiples of the step.
            const uint8_t k = uint8_t(next() + i);
            p.index.push_back(k);
            p.b.push_back(p.palette[3 * k]), p.g.push_back(p.palette[3 * k + 1]), p.r.push_back(p.palette[3 * k + 2]);
            p.a.push_back(0);
        }
        return p;
    }
    for (size_t i = 0; i < n; ++i) p.r.push_back(next()), p.g.push_back(next()), p.b.push_back(next()), p.a.push_back(next());
    return p;
}

// source.pixels points into bytes. Moving a Stored keeps that pointer good, but a copy would still
// point at the first one's buffer. For the palette layout the source also points into the Picture,
// which must therefore live as long.
struct Stored {
    std::vector<uint8_t> bytes;
    sImgSource source;
};

// Writes the same picture in the chosen layout. Layouts compared with each other must also agree
// on the field that alpha copies read, which is why there are two forms of the 5-bit layout, one
// reading blue and one reading red.
Stored store(const Picture& p, Layout layout) {
    Stored st;
    sImgSource& s = st.source;
    s.width = p.width;
    s.height = p.height;
    switch (layout) {
        case Layout::Bgra: s.bytesPerPixel = 4, s.SetLayout(8, 8, 8, 8, 16, 8, 0, 24, 8, 24); break;
        case Layout::Rgba: s.bytesPerPixel = 4, s.SetLayout(8, 8, 8, 8, 0, 8, 16, 24, 8, 24); break;
        case Layout::BgrBottomUp: s.bytesPerPixel = 3, s.SetLayout(8, 8, 8, 0, 16, 8, 0, 0, 8, 0), s.bottomUp = true; break;
        case Layout::Rgb: s.bytesPerPixel = 3, s.SetLayout(8, 8, 8, 0, 0, 8, 16, 0, 8, 0); break;
        case Layout::Palette: s.bytesPerPixel = 1, s.palette = p.palette.data(); break;
        case Layout::A4R4G4B4: s.bytesPerPixel = 2, s.SetLayout(4, 4, 4, 4, 8, 4, 0, 12, 4, 12); break;
        case Layout::X1R5G5B5: s.bytesPerPixel = 2, s.SetLayout(5, 5, 5, 0, 10, 5, 0, 0, 5, 0); break;
        case Layout::X1R5G5B5AlphaInRed: s.bytesPerPixel = 2, s.SetLayout(5, 5, 5, 0, 10, 5, 0, 0, 5, 10); break;
    }
    s.pitch = p.width * s.bytesPerPixel + 3;  // rows padded
    st.bytes.assign(size_t(s.pitch) * size_t(p.height), 0xEE);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const size_t i = size_t(y * p.width + x);
            // Bottom-up pictures keep their top row last: with 13 rows, row 0 is stored as row 12.
            const int row = s.bottomUp ? p.height - 1 - y : y;
            uint8_t* t = st.bytes.data() + size_t(row) * size_t(s.pitch) + size_t(x * s.bytesPerPixel);
            uint32_t v = 0;
            if (layout == Layout::Palette) {
                v = p.index[i];
            } else if (s.bits[0] == 8) {
                v = uint32_t(p.r[i]) << s.shift[0] | uint32_t(p.g[i]) << s.shift[1] | uint32_t(p.b[i]) << s.shift[2] |
                    (s.bits[3] ? uint32_t(p.a[i]) << s.shift[3] : 0);
            } else {
                // The width of red stands for all the fields, which holds for the 4-bit and 5-bit
                // layouts used here. The dropped bits are 0 when the picture was made with a
                // matching step.
                const int drop = 8 - s.bits[0];
                v = uint32_t(p.r[i] >> drop) << s.shift[0] | uint32_t(p.g[i] >> drop) << s.shift[1] |
                    uint32_t(p.b[i] >> drop) << s.shift[2] | (s.bits[3] ? uint32_t(p.a[i] >> drop) << s.shift[3] : 0);
            }
            pixStore(t, v, s.bytesPerPixel);
        }
    // Taken only after the buffer has its final size, as a later resize could move it.
    s.pixels = st.bytes.data();
    return st;
}

}  // namespace

TEST(PixelConvert, RowWiseLayoutsGiveTheTexelsOfTheGeneralPath) {
    struct Case {
        const char* name;
        Layout fast, general;
        bool palette;
        int step;  // of the channel values, so that the general layout holds them
    };
    const Case cases[] = {
        {"TGA 32-bit", Layout::Bgra, Layout::A4R4G4B4, false, 16},
        {"PNG 32-bit", Layout::Rgba, Layout::A4R4G4B4, false, 16},
        {"TGA 24-bit, alpha copies read blue", Layout::BgrBottomUp, Layout::X1R5G5B5, false, 8},
        {"PNG and JPEG 24-bit, alpha copies read red", Layout::Rgb, Layout::X1R5G5B5AlphaInRed, false, 8},
        {"palette, alpha copies read the entry's blue", Layout::Palette, Layout::X1R5G5B5, true, 8},
    };
    const struct {
        const char* name;
        sPixelFormat format;
    } formats[] = {
        {"A8R8G8B8", kPixelFormatA8R8G8B8}, {"X8R8G8B8", kPixelFormatX8R8G8B8}, {"R8G8B8", kPixelFormatR8G8B8},
        {"A4R4G4B4", kPixelFormatA4R4G4B4}, {"A1R5G5B5", kPixelFormatA1R5G5B5}, {"X1R5G5B5", kPixelFormatX1R5G5B5},
        {"R5G6B5", kPixelFormatR5G6B5},
    };
    // Source rectangle, place in the target.
    const struct {
        // Every rectangle fits both the 23 x 13 picture and the 27 x 17 target. The third is the
        // tightest downwards: it starts at row 3 and is 13 rows high, so it ends at row 16.
        int x, y, w, h, toX, toY;
    } rects[] = {{0, 0, 23, 13, 0, 0}, {3, 2, 17, 9, 2, 1}, {1, 0, 22, -13, 0, 3}, {0, 1, -23, 12, 1, 0}, {5, 5, 4, 3, 3, 2}};
    for (const Case& c : cases) {
        const Picture picture = makePicture(c.palette, c.step, 99);
        const Stored fast = store(picture, c.fast), general = store(picture, c.general);
        for (const auto& f : formats)
            for (const auto& r : rects)
                for (bool alpha : {false, true}) {
                    const int pitch = 27 * f.format.bytesPerPixel + 1;
                    std::vector<uint8_t> fromFast(size_t(pitch) * 17), fromGeneral;
                    // Both targets start with the same pattern and are compared whole, so a write
                    // into the padding or outside the rectangle shows up, as does a lost bit that
                    // the copy should have kept.
                    for (size_t i = 0; i < fromFast.size(); ++i) fromFast[i] = uint8_t(i * 7);
                    fromGeneral = fromFast;
                    sImgTarget a = targetFor(fromFast.data(), f.format, pitch), b = targetFor(fromGeneral.data(), f.format, pitch);
                    a.x = b.x = r.toX;
                    a.y = b.y = r.toY;
                    auto copy = alpha ? imgCopyAlpha : imgCopyColor;
                    ASSERT_EQ(copy(fast.source, r.x, r.y, r.w, r.h, a), 0);
                    ASSERT_EQ(copy(general.source, r.x, r.y, r.w, r.h, b), 0);
                    EXPECT_EQ(fromFast, fromGeneral) << c.name << " into " << f.name << (alpha ? ", alpha" : ", colour")
                                                     << ", rectangle " << r.w << " x " << r.h;
                }
    }
}

TEST(PixelConvert, DitherSpreadsTheError) {
    // A flat 100 cannot be held in 5 bits (96 or 104); the mean stays near.
    const int width = 16, height = 8;
    std::vector<uint8_t> pixels(width * height * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (i % 4 == 3) ? 0x5A : 100;
    imgDither(pixels.data(), 4, width * 4, width, height, 5, 6, 5);
    double sum[3] = {0, 0, 0};
    for (size_t i = 0; i < pixels.size(); i += 4) {
        // Five kept bits leave multiples of 8 and six leave multiples of 4. Green can hold 100
        // exactly, while the 5-bit channels have to mix neighbouring values to come near it.
        EXPECT_EQ(pixels[i] & 7, 0);
        EXPECT_EQ(pixels[i + 1] & 3, 0);
        EXPECT_EQ(pixels[i + 3], 0x5A) << "the fourth byte is kept";
        for (int c = 0; c < 3; ++c) sum[c] += pixels[i + c];
    }
    for (double s : sum) EXPECT_NEAR(s / (width * height), 100.0, 1.0);

    // White stays white; eight bits everywhere changes nothing.
    std::vector<uint8_t> white(3 * 4, 0xFF), copy;
    imgDither(white.data(), 3, 12, 4, 1, 4, 4, 4);
    // The highest 4-bit value is F0, with the low bits cleared. The leftover error of 0F must not
    // push a later pixel past 255 and wrap it to dark.
    EXPECT_EQ(white, std::vector<uint8_t>(12, 0xF0));
    std::vector<uint8_t> rgb = {1, 2, 3, 4, 5, 6};
    copy = rgb;
    imgDither(rgb.data(), 3, 6, 2, 1, 8, 8, 8);
    EXPECT_EQ(rgb, copy);
}
