/*
 * Loads uncompressed TGA files without copying their pixels: the file's memory is kept, and
 * m_pixels points into it behind the header, ID field and colour map. checkFile settles the sizes
 * and the colour map range first, and the later steps index on the strength of that. GetSource,
 * GetPixels8 and Dither use this memory until FreePixels. Rows stay in stored order, which
 * GetSource reports as bottomUp. Save writes the caller's pixels, not the loaded ones.
 */
#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/core/mem.h"
#include "engine/graphics/file_access.h"
#include "engine/graphics/gr_log.h"
#include "engine/graphics/image.h"

// Uncompressed TGA pictures: true colour (16, 24, 32 bits), colour-mapped
// and grey (8 bits). The file stays in memory and the pixels are read in
// place.

namespace {

constexpr int kHeaderSize = 18;

int le16(const uint8_t* p) { return p[0] | p[1] << 8; }

}  // namespace

cTGAImage::cTGAImage() {
    std::memset(m_header, 0, sizeof m_header);
    m_header[2] = 2;  // uncompressed true colour
    std::memset(m_palette, 0, sizeof m_palette);
}

cTGAImage::~cTGAImage() { FreePixels(); }

int cTGAImage::FreePixels() {
    // m_pixels lies inside this block, so it is only reset and not freed.
    memFree(m_fileData);
    m_fileData = nullptr;
    m_pixels = nullptr;
    m_hasPalette = false;
    return 0;
}

// The reason a file is refused, or null when its header and size agree.
static const char* checkFile(const uint8_t* b, int size) {
    if (size < kHeaderSize) return "shorter than its header";
    const int idLength = b[0], mapType = b[1], type = b[2];
    const int mapFirst = le16(b + 3), mapLength = le16(b + 5), mapBits = b[7];
    const int width = le16(b + 12), height = le16(b + 14), bits = b[16];
    if (type != 1 && type != 2 && type != 3) return "compressed or unknown image type";
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return "unsupported bits per pixel";
    if (type != 2 && bits != 8) return "colour-mapped or grey image not of 8 bits";
    if (width == 0 || height == 0) return "no pixels";
    if (width > kImageMaxSide || height > kImageMaxSide || width * height > kImageMaxPixels) return "too large";
    // Entries land in m_palette from mapFirst on, so the range must end within 256: 16 + 240
    // passes, 17 + 240 is refused.
    if (mapType != 0 && bits == 8 && ((mapBits != 24 && mapBits != 32) || mapFirst + mapLength > 256))
        return "unsupported colour map";
    // Entry sizes round up to whole bytes, so 15 bits take 2. A true-colour file may carry a map
    // as well; its bytes are just skipped.
    const long long mapBytes = mapType ? mapLength * ((mapBits + 7) / 8) : 0;
    // A 64 by 64 picture of 24 bits without ID field or map needs 18 + 12288 = 12306 bytes. Extra
    // bytes behind the pixels are accepted.
    if (kHeaderSize + idLength + mapBytes + (long long)width * height * (bits / 8) > size) return "data is short";
    return nullptr;
}

int cTGAImage::LoadFromMemory(void* data, int size) {
    FreePixels();
    m_flags = 0;
    // From here the object owns data, so FreePixels also releases it when the file is refused.
    m_fileData = static_cast<uint8_t*>(data);
    if (!data) return 1;
    const uint8_t* b = m_fileData;
    if (const char* why = checkFile(b, size)) {
        grLogWarning("TGA image refused: %s", why);
        FreePixels();
        return 1;
    }
    const int idLength = b[0], mapType = b[1], mapFirst = le16(b + 3), mapLength = le16(b + 5), mapBits = b[7];
    std::memcpy(m_header, b, sizeof m_header);
    m_width = le16(b + 12);
    m_height = le16(b + 14);
    m_bitsPerPixel = b[16];
    m_descriptor = b[17];
    const uint8_t* map = b + kHeaderSize + idLength;
    const int mapBytes = mapType ? mapLength * ((mapBits + 7) / 8) : 0;
    m_pixels = m_fileData + kHeaderSize + idLength + mapBytes;
    if (mapType != 0 && m_bitsPerPixel == 8) {
        const int entry = mapBits / 8;
        std::memset(m_palette, 0, sizeof m_palette);
        // Keeps blue, green and red; the fourth byte of a 32-bit entry is dropped.
        for (int i = 0; i < mapLength; ++i) std::memcpy(m_palette + 3 * (mapFirst + i), map + i * entry, 3);
        m_hasPalette = true;
    }
    if (mapType == 0) m_flags |= IMG_NO_COLOR_MAP;
    if (m_bitsPerPixel == 8) {
        // Black is the colour key.
        bool used[256] = {};
        // Only values that occur in the picture count, so an unused black entry does not set the
        // key flag. Without a colour map the grey palette makes value 0 the black one.
        for (int i = 0; i < m_width * m_height; ++i) used[m_pixels[i]] = true;
        const uint8_t* palette = GetPalette();
        for (int i = 0; i < 256; ++i)
            if (used[i] && (palette[3 * i] | palette[3 * i + 1] | palette[3 * i + 2]) == 0) m_flags |= IMG_COLOR_KEY;
    }
    return 0;
}

bool cTGAImage::ReadInfo(const char* path) {
    // Sixteen bytes reach just to the end of the height. Type and depth are not looked at, so
    // success here does not mean that LoadFromMemory accepts the file.
    uint8_t header[16];
    if (grReadFileStart(path, header, sizeof header) != int(sizeof header)) return false;
    m_width = le16(header + 12);
    m_height = le16(header + 14);
    return true;
}

// Pixel bytes go out unchanged, so 24- and 32-bit pixels must already have blue first, unlike the
// result of a PNG load.
int cTGAImage::Save(const char* path, const void* pixels, int bitsPerPixel, int width, int height) {
    const int rows = height < 0 ? -height : height;
    if (!pixels || (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) ||
        width <= 0 || width > 0xFFFF || rows == 0 || rows > 0xFFFF) {
        grLogWarning("TGA image not saved: unusable size or depth (%s)", path ? path : "");
        return 1;
    }
    // Negative height: rows run top to bottom.
    const uint8_t descriptor = height < 0 ? 0x20 : uint8_t(m_descriptor & ~0x20);
    const size_t pixelBytes = size_t(bitsPerPixel / 8) * size_t(width) * size_t(rows);
    std::vector<uint8_t> file(kHeaderSize + pixelBytes);
    // Of these bytes only 8 to 11 reach the file as they are; the others are set below.
    std::memcpy(file.data(), m_header, sizeof m_header);
    // No ID field and no colour map are written, whatever was loaded.
    file[0] = 0;
    file[1] = 0;
    std::memset(&file[3], 0, 5);
    file[2] = bitsPerPixel == 8 ? 3 : 2;
    // Low byte first: a width of 300 is stored as 0x2C, 0x01.
    file[12] = uint8_t(width), file[13] = uint8_t(width >> 8);
    file[14] = uint8_t(rows), file[15] = uint8_t(rows >> 8);
    file[16] = uint8_t(bitsPerPixel);
    file[17] = descriptor;
    std::memcpy(file.data() + kHeaderSize, pixels, pixelBytes);
    if (!grWriteFile(path, file.data(), int(file.size()))) {
        grLogWarning("TGA image not saved: cannot write %s", path ? path : "");
        return 1;
    }
    return 0;
}

// Copies the raw 8-bit values, top row first whatever the stored order: with 4 bottom-up rows, y =
// 0 reads row 3. pitch is the distance between rows of buffer.
int cTGAImage::GetPixels8(void* buffer, int, int pitch) {
    sImgSource s;
    if (m_bitsPerPixel != 8 || !buffer || !GetSource(&s)) return -1;
    for (int y = 0; y < s.height; ++y) {
        const int row = s.bottomUp ? s.height - 1 - y : y;
        std::memcpy(static_cast<uint8_t*>(buffer) + ptrdiff_t(y) * pitch, s.pixels + ptrdiff_t(row) * s.pitch,
                    size_t(s.width));
    }
    return 0;
}

const uint8_t* cTGAImage::GetPalette() { return m_hasPalette ? m_palette : imgGreyPalette(); }

int cTGAImage::Dither(int bitsA, int bitsB, int bitsC) {
    // Below 24 bits a byte is not one colour channel. Blue is stored first here, so bitsA applies
    // to blue and bitsC to red.
    if (!m_pixels || m_bitsPerPixel < 24) return -1;
    const int bytes = m_bitsPerPixel / 8;
    imgDither(m_pixels, bytes, m_width * bytes, m_width, m_height, bitsA, bitsB, bitsC);
    return 0;
}

bool cTGAImage::GetSource(sImgSource* s) const {
    if (!m_pixels) return false;
    *s = sImgSource{};
    s->pixels = m_pixels;
    s->width = m_width;
    s->height = m_height;
    s->bytesPerPixel = m_bitsPerPixel / 8;
    s->pitch = m_width * s->bytesPerPixel;
    s->bottomUp = (m_descriptor & 0x20) == 0;
    if (m_bitsPerPixel == 32)  // bytes blue, green, red, alpha
        s->SetLayout(8, 8, 8, 8, 16, 8, 0, 24, 8, 24);
    else if (m_bitsPerPixel == 24)  // bytes blue, green, red; the alpha copies read blue
        s->SetLayout(8, 8, 8, 0, 16, 8, 0, 0, 8, 0);
    else if (m_bitsPerPixel == 16)  // X1R5G5B5; the alpha copies read blue
        s->SetLayout(5, 5, 5, 0, 10, 5, 0, 0, 5, 0);
    else
        s->palette = m_hasPalette ? m_palette : imgGreyPalette();
    return true;
}
