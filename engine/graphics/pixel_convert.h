#pragma once
// Copies of picture rectangles into texture memory of any 8- to 32-bit
// layout, plain or scaled, and the error diffusion that prepares a picture
// for a texture of lower depth. Usable without an image object (read-back
// of render targets, texture dumps).

#include <cstdint>

// A picture in memory. Texels are little-endian groups of bytesPerPixel
// bytes; a 1-byte picture with a palette is a palette picture.
struct sImgSource {
    const uint8_t* pixels = nullptr;  // first stored row
    int width = 0;
    int height = 0;
    int pitch = 0;          // bytes from one stored row to the next
    int bytesPerPixel = 0;  // 1 to 4
    bool bottomUp = false;  // stored rows run from the bottom row up
    signed char bits[4] = {0, 0, 0, 0};  // red, green, blue, alpha fields of a texel
    unsigned char shift[4] = {0, 0, 0, 0};
    signed char alphaBits = 0;  // the field that the alpha copies read
    unsigned char alphaShift = 0;
    const uint8_t* palette = nullptr;  // 256 entries of blue, green, red

    void SetLayout(int bitsR, int bitsG, int bitsB, int bitsA, int shiftR, int shiftG, int shiftB, int shiftA,
                   int alphaFieldBits, int alphaFieldShift) {
        const int b[4] = {bitsR, bitsG, bitsB, bitsA}, s[4] = {shiftR, shiftG, shiftB, shiftA};
        for (int i = 0; i < 4; ++i) bits[i] = (signed char)b[i], shift[i] = (unsigned char)s[i];
        alphaBits = (signed char)alphaFieldBits;
        alphaShift = (unsigned char)alphaFieldShift;
    }
};

// A destination: the top-left texel of the buffer, a place inside it and
// the layout of an sPixelFormat.
struct sImgTarget {
    void* pixels = nullptr;
    int x = 0;
    int y = 0;
    int bytesPerPixel = 4;
    int pitch = 0;
    signed char bits[4] = {0, 0, 0, 0};
    unsigned char shift[4] = {0, 0, 0, 0};
};

// The unscaled copies read the rectangle (srcX, srcY, |width|, |height|) of
// the source, rows counted from the top; a negative width or height reads it
// mirrored. Results: 0 done, 1 the rectangle is not inside the picture or
// an argument is unusable (nothing is written).

// Colour and alpha. A source without an alpha field gives opaque texels:
// every bit outside the destination's colour fields is set.
int imgCopyColor(const sImgSource& src, int srcX, int srcY, int width, int height, const sImgTarget& dst);
// Only the destination's alpha field changes; the source's alpha field
// (for a palette picture: the first byte of the entry) is read.
int imgCopyAlpha(const sImgSource& src, int srcX, int srcY, int width, int height, const sImgTarget& dst);
// Palette pictures: alpha all ones where the entry is not black, else 0.
int imgCopyKeyAlpha(const sImgSource& src, int srcX, int srcY, int width, int height, const sImgTarget& dst);

// Scaled forms: the source rectangle fills dstWidth x dstHeight (a negative
// destination size means the source's size). Shrinking averages boxes,
// enlarging repeats texels. Only the written channels change.
int imgCopyColorScaled(const sImgSource& src, int srcX, int srcY, int srcWidth, int srcHeight,
                       const sImgTarget& dst, int dstWidth, int dstHeight);
int imgCopyAlphaScaled(const sImgSource& src, int srcX, int srcY, int srcWidth, int srcHeight,
                       const sImgTarget& dst, int dstWidth, int dstHeight);
int imgCopyKeyAlphaScaled(const sImgSource& src, int srcX, int srcY, int srcWidth, int srcHeight,
                          const sImgTarget& dst, int dstWidth, int dstHeight);

// Serpentine error diffusion of the first three bytes of each pixel down
// to bitsA, bitsB and bitsC bits (the fourth byte is kept).
void imgDither(void* pixels, int bytesPerPixel, int pitch, int width, int height, int bitsA, int bitsB, int bitsC);

// The grey palette: entry i is (i, i, i).
const uint8_t* imgGreyPalette();
