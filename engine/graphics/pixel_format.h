#pragma once
// A texture pixel layout and the small helpers that pack channels into it.
// Shared by the renderer, the atlas pages and the image converters.

#include <cstdint>

// One record per texture format; plain structure, copied by value.
struct sPixelFormat {
    int format;                 // the device format number
    signed char bits[4];        // bits of red, green, blue, alpha
    unsigned char shift[4];     // bit position of red, green, blue, alpha
    int extra;                  // 0 except for pre-compressed pictures
    int bytesPerPixel;
};

enum { PIX_R = 0, PIX_G = 1, PIX_B = 2, PIX_A = 3 };

// The candidate texture formats, numbered as the device numbers them.
constexpr sPixelFormat kPixelFormatA8R8G8B8 = {21, {8, 8, 8, 8}, {16, 8, 0, 24}, 0, 4};
constexpr sPixelFormat kPixelFormatX8R8G8B8 = {22, {8, 8, 8, 0}, {16, 8, 0, 0}, 0, 4};
constexpr sPixelFormat kPixelFormatR8G8B8 = {20, {8, 8, 8, 0}, {16, 8, 0, 0}, 0, 3};
constexpr sPixelFormat kPixelFormatA4R4G4B4 = {26, {4, 4, 4, 4}, {8, 4, 0, 12}, 0, 2};
constexpr sPixelFormat kPixelFormatA1R5G5B5 = {25, {5, 5, 5, 1}, {10, 5, 0, 15}, 0, 2};
constexpr sPixelFormat kPixelFormatX1R5G5B5 = {24, {5, 5, 5, 0}, {10, 5, 0, 0}, 0, 2};
constexpr sPixelFormat kPixelFormatR5G6B5 = {23, {5, 6, 5, 0}, {11, 5, 0, 0}, 0, 2};

// Changes a channel value of `from` bits into `to` bits by keeping its top
// bits; low bits are never filled in, so 5 bits of 31 become 248 in 8 bits.
inline uint32_t pixConvertBits(uint32_t value, int from, int to) {
    if (to <= 0 || from <= 0) return 0;
    return from < to ? value << (to - from) : value >> (from - to);
}

// The bits of a field of `bits` bits at `shift`.
inline uint32_t pixFieldMask(int bits, int shift) {
    if (bits <= 0) return 0;
    return (bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1u)) << shift;
}

// Packs 8-bit channels into the format's texel value.
inline uint32_t pixPack(const sPixelFormat& f, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return pixConvertBits(r & 0xFF, 8, f.bits[PIX_R]) << f.shift[PIX_R] |
           pixConvertBits(g & 0xFF, 8, f.bits[PIX_G]) << f.shift[PIX_G] |
           pixConvertBits(b & 0xFF, 8, f.bits[PIX_B]) << f.shift[PIX_B] |
           pixConvertBits(a & 0xFF, 8, f.bits[PIX_A]) << f.shift[PIX_A];
}

// Texels are little-endian groups of 1 to 4 bytes.
inline uint32_t pixLoad(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint32_t(p[i]) << (8 * i);
    return v;
}

inline void pixStore(uint8_t* p, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = uint8_t(v >> (8 * i));
}
