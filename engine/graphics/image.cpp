/*
 * Turns the many-argument copy calls of the picture readers into calls of the shared pixel
 * converters. A blit packs its destination arguments into one target record, the reader describes
 * its loaded pixels through the virtual GetSource, and the imgCopy functions do the conversion
 * from one to the other. The base class answers for whatever a format does not offer, so a reader
 * overrides only what it supports. Pixels have to be loaded before a blit, or GetSource has
 * nothing to hand over and the copy returns 1. A small factory picks the reader class from the
 * file name.
 */
#include "engine/graphics/image.h"

#include <string>

#include "engine/core/mem.h"
#include "engine/graphics/file_access.h"
#include "engine/graphics/gr_log.h"

namespace {

// Narrows the channel widths and shifts to the byte-sized fields of the target. The range test
// comes before the casts because a cast alone could turn a bad value into a plausible one: a width
// or shift of 264 would wrap to 8. Here that width becomes -1 and that shift 255. The last index,
// 3, is alpha.
sImgTarget target(void* dst, int x, int y, int bytes, int pitch, int bitsR, int bitsG, int bitsB, int bitsA,
                  int shiftR, int shiftG, int shiftB, int shiftA) {
    sImgTarget t;
    t.pixels = dst;
    t.x = x;
    t.y = y;
    t.bytesPerPixel = bytes;
    t.pitch = pitch;
    const int bits[4] = {bitsR, bitsG, bitsB, bitsA}, shifts[4] = {shiftR, shiftG, shiftB, shiftA};
    for (int i = 0; i < 4; ++i) {
        // Out-of-range layouts are left for the converter to refuse.
        t.bits[i] = (signed char)(bits[i] < -1 || bits[i] > 32 ? -1 : bits[i]);
        t.shift[i] = (unsigned char)(shifts[i] < 0 || shifts[i] > 32 ? 255 : shifts[i]);
    }
    return t;
}

}  // namespace

int cFileImage::LoadFromFile(const char* path) {
    char* data = nullptr;
    const int size = grLoadFile(path, &data);
    // A size of zero counts as a failure too, so an empty file does not reach the reader.
    if (size <= 0) return 1;
    // The virtual call lands in the reader of the actual format, which owns the buffer from here
    // on; data must not be used or freed after it.
    return LoadFromMemory(data, size);
}

// The base knows no format, yet it still has to free the buffer, because LoadFromFile has given it
// away and would otherwise leak it. An override takes on the same duty.
int cFileImage::LoadFromMemory(void* data, int) {
    memFree(data);
    return -1;
}

// Defaults for operations a format does not offer. They answer -1, false or null, while the copy
// helpers below use 1 for a picture without pixels, so a caller can tell the two apart; a test for
// nonzero catches both.
bool cFileImage::ReadInfo(const char*) { return false; }
int cFileImage::Save(const char*, const void*, int, int, int) { return -1; }
int cFileImage::FreePixels() { return -1; }
int cFileImage::GetPixels8(void*, int, int) { return -1; }
const uint8_t* cFileImage::GetPalette() { return nullptr; }
int cFileImage::BlitKeyAlpha(int, int, int, int, void*, int, int, int, int, int, int, int) { return -1; }
int cFileImage::BlitKeyAlphaScaled(int, int, int, int, void*, int, int, int, int, int, int, int, int, int) {
    return -1;
}
int cFileImage::BlitAlpha(int, int, int, int, void*, int, int, int, int, int, int, int) { return -1; }
int cFileImage::BlitAlphaScaled(int, int, int, int, void*, int, int, int, int, int, int, int, int, int) { return -1; }
int cFileImage::BlitColor(int, int, int, int, void*, int, int, int, int, int, int, int, int, int, int, int, int,
                          int) {
    return -1;
}
int cFileImage::BlitColorScaled(int, int, int, int, void*, int, int, int, int, int, int, int, int, int, int, int, int,
                                int, int, int) {
    return -1;
}
int cFileImage::Dither(int, int, int) { return -1; }
// Gives back the matching bits themselves, not 0 or 1, so a mask of several flags also shows which
// of them are set.
int cFileImage::TestFlags(int mask) { return m_flags & mask; }
// A class that does not override this has every Copy helper below return 1.
bool cFileImage::GetSource(sImgSource*) const { return false; }

int cFileImage::GetFrameAlpha8888(void* dst, int frame, int bytesPerPixel, int pitch) {
    if (bytesPerPixel < 0) bytesPerPixel = 4;
    // The default row length assumes four bytes per texel: a picture 100 wide gets a pitch of 400.
    // A pitch of 0 is passed on as given.
    if (pitch < 0) pitch = GetWidth() * 4;
    // Eight bits per channel at shifts 16, 8, 0 and 24 give 0xAARRGGBB, so opaque red is
    // 0xFFFF0000. BlitColor is virtual, so a class without colour copies returns its -1 from here.
    return BlitColor(0, 0, GetWidth(), GetHeight(), dst, 0, 0, frame, bytesPerPixel, pitch, 8, 8, 8, 8, 16, 8, 0, 24);
}

// GetSource fills the source record anew on each call, so the copy works on the pixels held at
// that moment. The converter's own result is passed back unchanged.
int cFileImage::CopyColor(int srcX, int srcY, int width, int height, const sImgTarget& dst) const {
    sImgSource s;
    if (!GetSource(&s)) return 1;
    return imgCopyColor(s, srcX, srcY, width, height, dst);
}

// The destination size travels beside dst because target() records a position, pitch and channel
// layout but no size.
int cFileImage::CopyColorScaled(int srcX, int srcY, int srcWidth, int srcHeight, const sImgTarget& dst, int dstWidth,
                                int dstHeight) const {
    sImgSource s;
    if (!GetSource(&s)) return 1;
    return imgCopyColorScaled(s, srcX, srcY, srcWidth, srcHeight, dst, dstWidth, dstHeight);
}

int cFileImage::CopyAlpha(int srcX, int srcY, int width, int height, const sImgTarget& dst) const {
    sImgSource s;
    if (!GetSource(&s)) return 1;
    return imgCopyAlpha(s, srcX, srcY, width, height, dst);
}

int cFileImage::CopyAlphaScaled(int srcX, int srcY, int srcWidth, int srcHeight, const sImgTarget& dst, int dstWidth,
                                int dstHeight) const {
    sImgSource s;
    if (!GetSource(&s)) return 1;
    return imgCopyAlphaScaled(s, srcX, srcY, srcWidth, srcHeight, dst, dstWidth, dstHeight);
}

// The copy operations of the three readers differ only in which of them a
// format offers; the conversions are shared.
#define IMG_BLIT_COLOR(Class)                                                                                       \
    int Class::BlitColor(int srcX, int srcY, int width, int height, void* dst, int dstX, int dstY, int,             \
                         int bytesPerTexel, int pitch, int bitsR, int bitsG, int bitsB, int bitsA, int shiftR,      \
                         int shiftG, int shiftB, int shiftA) {                                                      \
        return CopyColor(srcX, srcY, width, height,                                                                 \
                         target(dst, dstX, dstY, bytesPerTexel, pitch, bitsR, bitsG, bitsB, bitsA, shiftR, shiftG,  \
                                shiftB, shiftA));                                                                   \
    }                                                                                                               \
    int Class::BlitColorScaled(int srcX, int srcY, int srcWidth, int srcHeight, void* dst, int dstX, int dstY,      \
                               int dstWidth, int dstHeight, int, int bytesPerTexel, int pitch, int bitsR, int bitsG, \
                               int bitsB, int, int shiftR, int shiftG, int shiftB, int) {                           \
        return CopyColorScaled(                                                                                     \
            srcX, srcY, srcWidth, srcHeight,                                                                        \
            target(dst, dstX, dstY, bytesPerTexel, pitch, bitsR, bitsG, bitsB, 0, shiftR, shiftG, shiftB, 0),       \
            dstWidth, dstHeight);                                                                                   \
    }

// The alpha pair hands over zero widths for red, green and blue, leaving alpha as the one channel
// with a layout. The unnamed int is the frame number, which these copies ignore.
#define IMG_BLIT_ALPHA(Class)                                                                                       \
    int Class::BlitAlpha(int srcX, int srcY, int width, int height, void* dst, int dstX, int dstY, int,             \
                         int bytesPerTexel, int pitch, int bitsA, int shiftA) {                                     \
        return CopyAlpha(srcX, srcY, width, height,                                                                 \
                         target(dst, dstX, dstY, bytesPerTexel, pitch, 0, 0, 0, bitsA, 0, 0, 0, shiftA));          \
    }                                                                                                               \
    int Class::BlitAlphaScaled(int srcX, int srcY, int srcWidth, int srcHeight, void* dst, int dstX, int dstY,      \
                               int dstWidth, int dstHeight, int, int bytesPerTexel, int pitch, int bitsA,           \
                               int shiftA) {                                                                        \
        return CopyAlphaScaled(srcX, srcY, srcWidth, srcHeight,                                                     \
                               target(dst, dstX, dstY, bytesPerTexel, pitch, 0, 0, 0, bitsA, 0, 0, 0, shiftA),      \
                               dstWidth, dstHeight);                                                                \
    }

// Each line must match overrides declared in the class. cJPGImage declares no alpha copies, so it
// gets the colour pair alone and its alpha blits fall back to the base's -1.
IMG_BLIT_COLOR(cTGAImage)
IMG_BLIT_ALPHA(cTGAImage)
IMG_BLIT_COLOR(cPNGImage)
IMG_BLIT_ALPHA(cPNGImage)
IMG_BLIT_COLOR(cJPGImage)

int cTGAImage::BlitKeyAlpha(int srcX, int srcY, int width, int height, void* dst, int dstX, int dstY, int,
                            int bytesPerTexel, int pitch, int bitsA, int shiftA) {
    sImgSource s;
    // Key alpha is offered for 8-bit pictures only. The depth is tested before the pixels, so a
    // 24-bit picture gives -1 whether loaded or not, and an 8-bit one without pixels gives 1.
    if (m_bitsPerPixel != 8) return -1;
    if (!GetSource(&s)) return 1;
    return imgCopyKeyAlpha(s, srcX, srcY, width, height,
                           target(dst, dstX, dstY, bytesPerTexel, pitch, 0, 0, 0, bitsA, 0, 0, 0, shiftA));
}

int cTGAImage::BlitKeyAlphaScaled(int srcX, int srcY, int srcWidth, int srcHeight, void* dst, int dstX, int dstY,
                                  int dstWidth, int dstHeight, int, int bytesPerTexel, int pitch, int bitsA,
                                  int shiftA) {
    sImgSource s;
    // Same order of tests as in the unscaled form, so both report -1 and 1 for the same cases.
    if (m_bitsPerPixel != 8) return -1;
    if (!GetSource(&s)) return 1;
    return imgCopyKeyAlphaScaled(s, srcX, srcY, srcWidth, srcHeight,
                                 target(dst, dstX, dstY, bytesPerTexel, pitch, 0, 0, 0, bitsA, 0, 0, 0, shiftA),
                                 dstWidth, dstHeight);
}

// The caller owns the new object and still has to load it. A null path gives null, like an unknown
// type.
cFileImage* imgCreateForFile(const char* path) {
    if (!path) return nullptr;
    std::string name(path);
    const size_t slash = name.find_last_of("/\\");
    // Folders go first so that their names cannot decide the type: "old.tga/Sky.PNG" is cut to
    // "Sky.PNG" and gets the PNG reader.
    if (slash != std::string::npos) name.erase(0, slash + 1);
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    // The extension is matched anywhere in the name, not just at its end, so the order of the
    // tests matters: "sky.tga.png" gets the TGA reader.
    if (name.find(".tga") != std::string::npos) return new cTGAImage;
    if (name.find(".jpg") != std::string::npos || name.find(".jpeg") != std::string::npos) return new cJPGImage;
    if (name.find(".png") != std::string::npos) return new cPNGImage;
    return nullptr;
}
