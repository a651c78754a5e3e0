/*
 * Copies rectangles between pictures and targets of differing pixel layouts, as colour, alpha or
 * black-key alpha, and dithers pictures in place. copyUnscaled goes texel for texel, using row
 * functions picked by fastRows for the usual layouts and convertTexel for the rest; copyScaled
 * averages boxes or repeats texels. Both check the layouts and the source rectangle before
 * writing, and return 1 if these do not fit and 0 otherwise. A negative source width or height
 * mirrors the copy. The row functions must match convertTexel bit for bit, so a change to one
 * needs the same in the other.
 */
#include "engine/graphics/pixel_convert.h"

#include <cstddef>
#include <cstdlib>

#include "engine/graphics/pixel_format.h"

namespace {

struct GreyPalette {
    uint8_t entries[256 * 3];
    constexpr GreyPalette() : entries() {
        for (int i = 0; i < 256; ++i) entries[3 * i] = entries[3 * i + 1] = entries[3 * i + 2] = uint8_t(i);
    }
};
constexpr GreyPalette kGrey;

// A field of zero bits is valid and counts as absent, provided its shift lies within the texel.
bool validField(int bits, int shift, int bytes) { return bits >= 0 && shift >= 0 && bits + shift <= 8 * bytes; }

bool isPalette(const sImgSource& s) { return s.bytesPerPixel == 1 && s.palette; }

bool validSource(const sImgSource& s) {
    if (!s.pixels || s.width <= 0 || s.height <= 0 || s.bytesPerPixel < 1 || s.bytesPerPixel > 4) return false;
    // This also rules out negative pitches; upside-down storage is marked by bottomUp, which
    // texelAt turns into a row number.
    if (s.pitch < s.width * s.bytesPerPixel) return false;
    for (int i = 0; i < 4; ++i)
        if (!validField(s.bits[i], s.shift[i], s.bytesPerPixel)) return false;
    return validField(s.alphaBits, s.alphaShift, s.bytesPerPixel);
}

// Checks the fields and the start position; the caller must see to it that the copied rectangle
// fits the target's memory.
bool validTarget(const sImgTarget& d) {
    if (!d.pixels || d.bytesPerPixel < 1 || d.bytesPerPixel > 4 || d.x < 0 || d.y < 0) return false;
    for (int i = 0; i < 4; ++i)
        if (!validField(d.bits[i], d.shift[i], d.bytesPerPixel)) return false;
    return true;
}

// A mirrored rectangle covers the same texels as a plain one, so only the magnitude of the size
// counts. The sums are 64-bit so that they cannot overflow.
bool inside(const sImgSource& s, int x, int y, int w, int h) {
    const long long aw = std::llabs(w), ah = std::llabs(h);
    return x >= 0 && y >= 0 && x + aw <= s.width && y + ah <= s.height;
}

// Column or row k of a rectangle of signed size `size` starting at `start`.
int mirrored(int start, int size, int k) { return size < 0 ? start - size - 1 - k : start + k; }

const uint8_t* texelAt(const sImgSource& s, int x, int y) {
    const int row = s.bottomUp ? s.height - 1 - y : y;
    return s.pixels + ptrdiff_t(row) * s.pitch + ptrdiff_t(x) * s.bytesPerPixel;
}

uint8_t* targetAt(const sImgTarget& d, int i, int j) {
    return static_cast<uint8_t*>(d.pixels) + ptrdiff_t(d.y + j) * d.pitch + ptrdiff_t(d.x + i) * d.bytesPerPixel;
}

uint32_t field(uint32_t texel, int bits, int shift) { return bits > 0 ? (texel & pixFieldMask(bits, shift)) >> shift : 0; }

// Red, green, blue and alpha of a source texel, with their bit counts.
void readColour(const sImgSource& s, const uint8_t* t, uint32_t c[4], int b[4]) {
    // Entries have blue first and carry no alpha. The alpha bit count of 0 makes convertTexel use
    // its opaque fill.
    if (isPalette(s)) {
        const uint8_t* e = s.palette + 3 * t[0];
        c[0] = e[2], c[1] = e[1], c[2] = e[0], c[3] = 0;
        b[0] = b[1] = b[2] = 8, b[3] = 0;
        return;
    }
    const uint32_t v = pixLoad(t, s.bytesPerPixel);
    for (int i = 0; i < 4; ++i) {
        b[i] = s.bits[i];
        c[i] = field(v, s.bits[i], s.shift[i]);
    }
}

uint32_t readAlpha(const sImgSource& s, const uint8_t* t, int* bits) {
    if (isPalette(s)) {
        *bits = 8;
        return s.palette[3 * t[0]];
    }
    *bits = s.alphaBits;
    return field(pixLoad(t, s.bytesPerPixel), s.alphaBits, s.alphaShift);
}

// Reads the palette without a test; usable lets key copies through for palette sources only.
bool isKey(const sImgSource& s, const uint8_t* t) {
    const uint8_t* e = s.palette + 3 * t[0];
    return (e[0] | e[1] | e[2]) == 0;
}

uint32_t colourMask(const sImgTarget& d) {
    return pixFieldMask(d.bits[0], d.shift[0]) | pixFieldMask(d.bits[1], d.shift[1]) | pixFieldMask(d.bits[2], d.shift[2]);
}

uint32_t alphaMask(const sImgTarget& d) { return pixFieldMask(d.bits[3], d.shift[3]); }

// Shifting a 32-bit value by 32 is undefined, hence the separate case for four bytes. Three bytes
// give 0xFFFFFF.
uint32_t byteMask(int bytes) { return bytes >= 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1u; }

enum class Copy { Colour, Alpha, Key };

bool usable(const sImgSource& s, const sImgTarget& d, Copy what) {
    if (!validSource(s) || !validTarget(d)) return false;
    if (what == Copy::Key) return isPalette(s);
    if (what == Copy::Alpha) return isPalette(s) || s.alphaBits > 0;
    return true;
}

// One texel of the general path.
uint32_t convertTexel(const sImgSource& s, const uint8_t* t, uint8_t* out, const sImgTarget& d, Copy what,
                      uint32_t opaque, uint32_t amask) {
    // The colour form builds the whole texel and does not read out, which lets fastRows pass null
    // for it. Without source alpha, opaque sets every bit outside the colour fields, so a target
    // alpha field becomes full.
    if (what == Copy::Colour) {
        uint32_t c[4];
        int b[4];
        readColour(s, t, c, b);
        uint32_t v = 0;
        for (int ch = 0; ch < 3; ++ch) v |= pixConvertBits(c[ch], b[ch], d.bits[ch]) << d.shift[ch];
        if (b[3] > 0)
            v |= pixConvertBits(c[3], b[3], d.bits[3]) << d.shift[3];
        else
            v |= opaque;
        return v;
    }
    uint32_t a;
    if (what == Copy::Alpha) {
        int bits;
        const uint32_t value = readAlpha(s, t, &bits);
        a = pixConvertBits(value, bits, d.bits[3]) << d.shift[3];
    } else {
        a = isKey(s, t) ? 0 : amask;
    }
    // Only the alpha field changes. An unscaled colour copy rewrites the whole texel, so it has to
    // come before the alpha copy, not after.
    return (pixLoad(out, d.bytesPerPixel) & ~amask) | (a & amask);
}

// Row-wise forms of the unscaled copies for the layouts pictures are
// loaded in: 8-bit channels of 3 or 4 bytes (PNG, JPEG, TGA) and palettes,
// into fields of at most 8 bits. Each gives exactly the general path's
// texels: an 8-bit value into n bits keeps its top n bits.
struct RowCopy {
    // One 8-bit source field into a target field: ((t >> from) & mask) >> drop << to.
    struct Move {
        // 183 into a 5-bit field at bit 11 uses drop 3 and to 11: 183 >> 3 = 22, and 22 << 11 =
        // 0xB000. With the zero defaults a move yields 0 and adds nothing.
        uint32_t from = 0, mask = 0, drop = 0, to = 0;
    };
    void (*run)(const RowCopy&, const uint8_t* src, uint8_t* out, int count) = nullptr;
    Move moves[4];
    uint32_t fill = 0;   // bits set in every texel (colour), or the target alpha field (alpha)
    uint32_t table[256];  // a palette picture's texels (colour)
    const uint8_t* palette = nullptr;  // alpha from a palette picture
};

// toBits must not exceed 8, or drop would wrap around; fastRows checks this with fieldsFit8 first.
RowCopy::Move move8(int fromShift, int toBits, int toShift) {
    RowCopy::Move m;
    if (toBits <= 0) return m;
    m.from = uint32_t(fromShift);
    m.mask = 0xFF;
    m.drop = uint32_t(8 - toBits);
    m.to = uint32_t(toShift);
    return m;
}

// The byte counts are template parameters, so the loop has fixed steps and makes no layout test
// per texel.
template <int SrcBytes, int DstBytes>
void colourRow8(const RowCopy& r, const uint8_t* src, uint8_t* out, int count) {
    // Local copies: the byte stores could alias r, which would be read again for every texel.
    const RowCopy::Move m0 = r.moves[0], m1 = r.moves[1], m2 = r.moves[2], m3 = r.moves[3];
    const uint32_t fill = r.fill;
    for (int i = 0; i < count; ++i, src += SrcBytes, out += DstBytes) {
        const uint32_t t = pixLoad(src, SrcBytes);
        const uint32_t v = fill | ((t >> m0.from) & m0.mask) >> m0.drop << m0.to |
                           ((t >> m1.from) & m1.mask) >> m1.drop << m1.to |
                           ((t >> m2.from) & m2.mask) >> m2.drop << m2.to |
                           ((t >> m3.from) & m3.mask) >> m3.drop << m3.to;
        pixStore(out, v, DstBytes);
    }
}

template <int DstBytes>
void paletteRow(const RowCopy& r, const uint8_t* src, uint8_t* out, int count) {
    for (int i = 0; i < count; ++i, out += DstBytes) pixStore(out, r.table[src[i]], DstBytes);
}

// SrcBytes 1: a palette picture, whose alpha is the first byte of the entry.
template <int SrcBytes, int DstBytes>
void alphaRow8(const RowCopy& r, const uint8_t* src, uint8_t* out, int count) {
    const RowCopy::Move m = r.moves[3];
    const uint32_t field = r.fill;
    const uint8_t* palette = r.palette;
    for (int i = 0; i < count; ++i, src += SrcBytes, out += DstBytes) {
        const uint32_t t = SrcBytes == 1 ? palette[3 * src[0]] : pixLoad(src, SrcBytes);
        const uint32_t a = ((t >> m.from) & m.mask) >> m.drop << m.to;
        // Reads the target back so that its bits outside the alpha field survive.
        pixStore(out, (pixLoad(out, DstBytes) & ~field) | (a & field), DstBytes);
    }
}

using RowFn = void (*)(const RowCopy&, const uint8_t*, uint8_t*, int);

template <int SrcBytes>
RowFn colourRow8For(int dstBytes) {
    // validTarget has limited the count to 1 to 4, so the default case means 4.
    switch (dstBytes) {
        case 1: return colourRow8<SrcBytes, 1>;
        case 2: return colourRow8<SrcBytes, 2>;
        case 3: return colourRow8<SrcBytes, 3>;
        default: return colourRow8<SrcBytes, 4>;
    }
}

template <int SrcBytes>
RowFn alphaRow8For(int dstBytes) {
    switch (dstBytes) {
        case 1: return alphaRow8<SrcBytes, 1>;
        case 2: return alphaRow8<SrcBytes, 2>;
        case 3: return alphaRow8<SrcBytes, 3>;
        default: return alphaRow8<SrcBytes, 4>;
    }
}

RowFn paletteRowFor(int dstBytes) {
    switch (dstBytes) {
        case 1: return paletteRow<1>;
        case 2: return paletteRow<2>;
        case 3: return paletteRow<3>;
        default: return paletteRow<4>;
    }
}

bool fieldsFit8(const sImgTarget& d) {
    for (int i = 0; i < 4; ++i)
        if (d.bits[i] > 8) return false;
    return true;
}

bool channels8(const sImgSource& s) {
    return !isPalette(s) && (s.bytesPerPixel == 3 || s.bytesPerPixel == 4) && s.bits[0] == 8 && s.bits[1] == 8 &&
           s.bits[2] == 8;
}

// Sets up r for a copy of rows read left to right; false when no fast form applies.
bool fastRows(const sImgSource& s, const sImgTarget& d, Copy what, long long texels, RowCopy& r) {
    if (!fieldsFit8(d)) return false;
    if (what == Copy::Colour) {
        if (channels8(s) && (s.bits[3] == 0 || s.bits[3] == 8)) {
            for (int ch = 0; ch < 4; ++ch) r.moves[ch] = move8(s.shift[ch], d.bits[ch], d.shift[ch]);
            // Without a source alpha field, the move just built would carry whatever lies at
            // shift[3] into the target's alpha. It is emptied, and fill sets those bits as opaque
            // does in convertTexel.
            if (s.bits[3] == 0) {
                r.moves[3] = RowCopy::Move();
                r.fill = byteMask(d.bytesPerPixel) & ~colourMask(d);
            }
            r.run = s.bytesPerPixel == 3 ? colourRow8For<3>(d.bytesPerPixel) : colourRow8For<4>(d.bytesPerPixel);
            return true;
        }
        // A table pays for itself on larger rectangles only.
        if (isPalette(s) && texels >= 256) {
            const uint32_t opaque = byteMask(d.bytesPerPixel) & ~colourMask(d);
            for (int i = 0; i < 256; ++i) {
                const uint8_t index = uint8_t(i);
                // The general path itself fills the table, so the two cannot differ. A palette
                // texel is just its index, so a single byte serves as the source.
                r.table[i] = convertTexel(s, &index, nullptr, d, Copy::Colour, opaque, 0);
            }
            r.run = paletteRowFor(d.bytesPerPixel);
            return true;
        }
        return false;
    }
    // Key copies have no row form and take the general path.
    if (what != Copy::Alpha || d.bits[3] <= 0) return false;
    r.fill = alphaMask(d);
    if (isPalette(s)) {
        r.palette = s.palette;
        // The shift is 0 because alphaRow8 takes the palette byte itself as its texel.
        r.moves[3] = move8(0, d.bits[3], d.shift[3]);
        r.run = alphaRow8For<1>(d.bytesPerPixel);
        return true;
    }
    if ((s.bytesPerPixel == 3 || s.bytesPerPixel == 4) && s.alphaBits == 8) {
        r.moves[3] = move8(s.alphaShift, d.bits[3], d.shift[3]);
        r.run = s.bytesPerPixel == 3 ? alphaRow8For<3>(d.bytesPerPixel) : alphaRow8For<4>(d.bytesPerPixel);
        return true;
    }
    return false;
}

int copyUnscaled(const sImgSource& s, int srcX, int srcY, int w, int h, const sImgTarget& d, Copy what) {
    if (!usable(s, d, what) || !inside(s, srcX, srcY, w, h)) return 1;
    const int aw = std::abs(w), ah = std::abs(h);
    const uint32_t cmask = colourMask(d), amask = alphaMask(d);
    const uint32_t opaque = byteMask(d.bytesPerPixel) & ~cmask;
    RowCopy rows;
    // The row functions read the source left to right, so a horizontally mirrored copy takes the
    // general path. A vertical mirror can stay fast, as the row is picked afresh for each j.
    const bool fast = w > 0 && fastRows(s, d, what, (long long)aw * ah, rows);
    for (int j = 0; j < ah; ++j) {
        // With srcY 10 and h -4 the rows come in the order 13, 12, 11, 10.
        const int y = mirrored(srcY, h, j);
        if (fast) {
            rows.run(rows, texelAt(s, srcX, y), targetAt(d, 0, j), aw);
            continue;
        }
        for (int i = 0; i < aw; ++i) {
            uint8_t* out = targetAt(d, i, j);
            pixStore(out, convertTexel(s, texelAt(s, mirrored(srcX, w, i), y), out, d, what, opaque, amask),
                     d.bytesPerPixel);
        }
    }
    return 0;
}

int copyScaled(const sImgSource& s, int srcX, int srcY, int sw, int sh, const sImgTarget& d, int dw, int dh, Copy what) {
    if (!usable(s, d, what) || !inside(s, srcX, srcY, sw, sh)) return 1;
    const int aw = std::abs(sw), ah = std::abs(sh);
    // A negative target size stands for the source's own size. A zero size counts as success with
    // nothing copied, and leaving early keeps zero out of the divisions below.
    if (dw < 0) dw = aw;
    if (dh < 0) dh = ah;
    if (dw == 0 || dh == 0 || aw == 0 || ah == 0) return 0;
    // 16.16 steps; a shrink averages whole boxes, an enlargement repeats.
    const long long stepX = (long long)aw * 65536 / dw, stepY = (long long)ah * 65536 / dh;
    const int bx = stepX > 0xFFFF ? int(stepX >> 16) : 1;
    const int by = stepY > 0xFFFF ? int(stepY >> 16) : 1;
    // Stands in for a division per channel and rounds down: a 2 by 2 box of 255 gives 1020 * 16384
    // >> 16 = 255, a 3 by 3 box 2295 * 7281 >> 16 = 254.
    const unsigned long long weight = 65536 / ((unsigned long long)bx * by);
    const uint32_t cmask = colourMask(d), amask = alphaMask(d);
    for (int j = 0; j < dh; ++j) {
        const int row0 = int((j * stepY) >> 16);
        for (int i = 0; i < dw; ++i) {
            const int col0 = int((i * stepX) >> 16);
            unsigned long long sum[3] = {0, 0, 0};
            for (int yy = 0; yy < by; ++yy) {
                // Held at the last row, so a box cannot leave the rectangle that inside has
                // checked; columns are treated alike.
                const int y = mirrored(srcY, sh, row0 + yy < ah ? row0 + yy : ah - 1);
                for (int xx = 0; xx < bx; ++xx) {
                    const uint8_t* t = texelAt(s, mirrored(srcX, sw, col0 + xx < aw ? col0 + xx : aw - 1), y);
                    if (what == Copy::Alpha) {
                        int bits;
                        const uint32_t a = readAlpha(s, t, &bits);
                        // Values are widened or narrowed to 8 bits before summing, so the
                        // averaging is the same for each source layout. Alpha uses the first sum
                        // alone.
                        sum[0] += pixConvertBits(a, bits, 8);
                    } else {
                        uint32_t c[4];
                        int b[4];
                        readColour(s, t, c, b);
                        for (int ch = 0; ch < 3; ++ch) sum[ch] += pixConvertBits(c[ch], b[ch], 8);
                    }
                }
            }
            for (auto& value : sum) value = (value * weight) >> 16;
            uint8_t* out = targetAt(d, i, j);
            const uint32_t old = pixLoad(out, d.bytesPerPixel);
            uint32_t v;
            if (what == Copy::Colour) {
                // Unlike the unscaled colour copy, this keeps the target's alpha and spare bits
                // and ignores the source's alpha.
                v = old & ~cmask;
                for (int ch = 0; ch < 3; ++ch) v |= pixConvertBits(uint32_t(sum[ch]), 8, d.bits[ch]) << d.shift[ch];
            } else if (what == Copy::Alpha) {
                v = (old & ~amask) | ((pixConvertBits(uint32_t(sum[0]), 8, d.bits[3]) << d.shift[3]) & amask);
            } else {
                // The key is judged on the average: a 2 by 2 box whose channel sums are all 3 or
                // less averages to black and gets alpha 0, while a sum of 4 in one channel gives
                // full alpha.
                v = (old & ~amask) | ((sum[0] | sum[1] | sum[2]) ? amask : 0);
            }
            pixStore(out, v, d.bytesPerPixel);
        }
    }
    return 0;
}

}  // namespace

int imgCopyColor(const sImgSource& src, int srcX, int srcY, int width, int height, const sImgTarget& dst) {
    return copyUnscaled(src, srcX, srcY, width, height, dst, Copy::Colour);
}

int imgCopyAlpha(const sImgSource& src, int srcX, int srcY, int width, int height, const sImgTarget& dst) {
    return copyUnscaled(src, srcX, srcY, width, height, dst, Copy::Alpha);
}

// Writes alpha 0 for black palette entries and full alpha for the others. A source without a
// palette returns 1.
int imgCopyKeyAlpha(const sImgSource& src, int srcX, int srcY, int width, int height, const sImgTarget& dst) {
    return copyUnscaled(src, srcX, srcY, width, height, dst, Copy::Key);
}

int imgCopyColorScaled(const sImgSource& src, int srcX, int srcY, int srcWidth, int srcHeight, const sImgTarget& dst,
                       int dstWidth, int dstHeight) {
    return copyScaled(src, srcX, srcY, srcWidth, srcHeight, dst, dstWidth, dstHeight, Copy::Colour);
}

int imgCopyAlphaScaled(const sImgSource& src, int srcX, int srcY, int srcWidth, int srcHeight, const sImgTarget& dst,
                       int dstWidth, int dstHeight) {
    return copyScaled(src, srcX, srcY, srcWidth, srcHeight, dst, dstWidth, dstHeight, Copy::Alpha);
}

int imgCopyKeyAlphaScaled(const sImgSource& src, int srcX, int srcY, int srcWidth, int srcHeight,
                          const sImgTarget& dst, int dstWidth, int dstHeight) {
    return copyScaled(src, srcX, srcY, srcWidth, srcHeight, dst, dstWidth, dstHeight, Copy::Key);
}

// The bit counts apply to the first three bytes in memory order; a fourth byte is left alone.
// Channels stay 8 bits wide but end up on the levels that the smaller field can hold.
void imgDither(void* pixels, int bytesPerPixel, int pitch, int width, int height, int bitsA, int bitsB, int bitsC) {
    if (!pixels || bytesPerPixel < 3 || width <= 0 || height <= 0) return;
    const int bits[3] = {bitsA, bitsB, bitsC};
    if (bits[0] >= 8 && bits[1] >= 8 && bits[2] >= 8) return;
    int half[3], mask[3], top[3];
    for (int ch = 0; ch < 3; ++ch) {
        const int b = bits[ch] < 1 ? 1 : bits[ch] > 8 ? 8 : bits[ch];
        // For 5 bits, half is 4, mask clears the low 3 bits and top is 248. Adding half before
        // masking rounds to the nearest level.
        half[ch] = b >= 8 ? 0 : 1 << (7 - b);
        mask[ch] = ~((1 << (8 - b)) - 1);
        top[ch] = 256 - (1 << (8 - b));
    }
    // One error per channel, carried along the serpentine path and across rows.
    int error[3] = {0, 0, 0};
    for (int y = 0; y < height; ++y) {
        uint8_t* row = static_cast<uint8_t*>(pixels) + ptrdiff_t(y) * pitch;
        const bool leftward = (y & 1) == 0;
        for (int k = 0; k < width; ++k) {
            // Row 0 runs from right to left and ends at column 0, where row 1 begins, so the error
            // passes on to a neighbouring pixel at the turn.
            uint8_t* p = row + ptrdiff_t(leftward ? width - 1 - k : k) * bytesPerPixel;
            for (int ch = 0; ch < 3; ++ch) {
                if (bits[ch] >= 8) continue;
                int& e = error[ch];
                // The carried error fades by one per pixel towards zero, so a remainder is not
                // passed on undiminished.
                if (e > 0) --e;
                else if (e < 0) ++e;
                const int value = p[ch];
                const int sum = value + e + half[ch];
                if (sum < 0) {
                    p[ch] = 0;
                    e += value;
                } else if ((sum & mask[ch]) >= 256) {
                    p[ch] = uint8_t(top[ch]);
                    // Measured from 255 and not from top, since top is the brightest level there
                    // is. With 5 bits, 255 becomes 248 and leaves no error behind.
                    e += value - 255;
                } else {
                    // A flat 100 at 5 bits first gives 104 and error -4. That fades to -3, so the
                    // next sum of 101 gives 96 and error 1, which fades to 0, and the pair
                    // repeats.
                    const int quantised = sum & mask[ch];
                    p[ch] = uint8_t(quantised);
                    e += value - quantised;
                }
            }
        }
    }
}

// Points at constant storage that lasts for the whole run; it must not be freed or written to.
const uint8_t* imgGreyPalette() { return kGrey.entries; }
