/*
 * Decodes PNG data held in memory into pixels for the converters, reads a picture's size from its
 * header alone, and encodes 24- or 32-bit pixels to a file. Loading and saving run libpng over
 * memory buffers; a libpng error is logged and jumps back into the method at work, which frees
 * what it holds and returns 1. A load fills m_pixels and, for indexed pictures, m_palette, and
 * GetSource and Dither work on these until FreePixels. ReadInfo checks the header bytes itself and
 * needs no load.
 */
#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "engine/core/mem.h"
#include "engine/graphics/file_access.h"
#include "engine/graphics/gr_log.h"
#include "engine/graphics/image.h"

// PNG pictures through libpng. Whatever the file holds is read as 8-bit
// palette indexes, grey, RGB or RGBA bytes.

namespace {

struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

void readFromMemory(png_structp png, png_bytep out, size_t length) {
    MemoryReader* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // Compares with what is left, since pos + length could overflow; pos never passes size, so the
    // difference cannot wrap. png_error does not return, so a short file ends the load here.
    if (length > r->size - r->pos) png_error(png, "Read error");
    std::memcpy(out, r->data + r->pos, length);
    r->pos += length;
}

struct MemoryWriter {
    uint8_t* data;
    size_t size;
    size_t capacity;
};

void writeToMemory(png_structp png, png_bytep in, size_t length) {
    MemoryWriter* w = static_cast<MemoryWriter*>(png_get_io_ptr(png));
    if (length > w->capacity - w->size) {
        // Doubles until the request fits: with 4000 of 4096 bytes used and 200 more to write, only
        // 96 are free, so the buffer grows to 8192.
        size_t grown = w->capacity ? w->capacity : 4096;
        while (grown - w->size < length) grown *= 2;
        // Kept in its own variable because a failed realloc leaves the old block allocated, and
        // Save still has to free it.
        uint8_t* bigger = static_cast<uint8_t*>(std::realloc(w->data, grown));
        if (!bigger) png_error(png, "out of memory");
        w->data = bigger;
        w->capacity = grown;
    }
    std::memcpy(w->data + w->size, in, length);
    w->size += length;
}

void flushNothing(png_structp) {}

// libpng requires that its error function does not return. The jump skips destructors, so no
// object that needs one may live between the setjmp and a libpng call.
[[noreturn]] void onError(png_structp png, png_const_charp message) {
    grLogWarning("PNG image: %s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp message) { grLogWarning("PNG image: %s", message); }

// Asks libpng for 8-bit channels: palette indexes or grey stay one byte,
// transparency becomes an alpha channel, grey with alpha becomes RGBA.
// Returns the number of interlace passes.
int requestEightBits(png_structp png, png_infop info) {
    const int depth = png_get_bit_depth(png, info), type = png_get_color_type(png, info);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (depth == 16) png_set_strip_16(png);
    if (depth < 8) {
        if (type == PNG_COLOR_TYPE_GRAY)
            png_set_expand_gray_1_2_4_to_8(png);
        else
            png_set_packing(png);
    }
    // The palette is expanded to colours along with its transparency, so such a picture loads as
    // 32-bit RGBA and not as indexes.
    if (transparency) {
        if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
        png_set_tRNS_to_alpha(png);
    }
    // Grey with alpha would otherwise be two bytes a pixel, for which GetSource has no layout.
    if (type == PNG_COLOR_TYPE_GRAY_ALPHA || (type == PNG_COLOR_TYPE_GRAY && transparency)) png_set_gray_to_rgb(png);
    const int passes = png_set_interlace_handling(png);
    // Has to follow all the requests: only then do the channel count, row size and colour type
    // that the caller asks for describe the converted rows.
    png_read_update_info(png, info);
    return passes;
}

}  // namespace

cPNGImage::~cPNGImage() { FreePixels(); }

int cPNGImage::FreePixels() {
    memFree(m_pixels);
    memFree(m_palette);
    m_pixels = nullptr;
    m_palette = nullptr;
    return 0;
}

// Takes over data and frees it on success and failure alike, so it must be memory that memFree
// accepts. Returns 0 on success and 1 on failure. The earlier picture is dropped first, so a
// failed load leaves no pixels.
int cPNGImage::LoadFromMemory(void* data, int size) {
    FreePixels();
    if (!data) return 1;
    if (size < 8 || png_sig_cmp(static_cast<png_const_bytep>(data), 0, 8) != 0) {
        memFree(data);
        return 1;
    }
    MemoryReader reader = {static_cast<const uint8_t*>(data), size_t(size), 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // info is tested first so that png_jmpbuf is not reached with a null png. Later errors come
    // back here too, including those this method raises with png_error.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        FreePixels();
        memFree(data);
        return 1;
    }
    png_set_user_limits(png, kImageMaxSide, kImageMaxSide);
    png_set_read_fn(png, &reader, readFromMemory);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if ((unsigned long long)width * height > (unsigned long long)kImageMaxPixels) png_error(png, "too large");
    const int passes = requestEightBits(png, info);
    const int channels = png_get_channels(png, info);
    const size_t pitch = png_get_rowbytes(png, info);
    // The row loop places rows pitch bytes apart, so they must be tightly packed: an RGBA picture
    // 10 pixels wide has a pitch of 40.
    if (png_get_bit_depth(png, info) != 8 || pitch != size_t(width) * channels) png_error(png, "unsupported layout");

    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE) {
        png_colorp entries = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &entries, &count);
        // Holds 256 entries however few the file has, so an index past count reads black and stays
        // inside the table. Blue comes first, as the pixel converters expect.
        m_palette = static_cast<uint8_t*>(memAlloc(256 * 3));
        std::memset(m_palette, 0, 256 * 3);
        for (int i = 0; i < count && i < 256; ++i) {
            m_palette[3 * i] = entries[i].blue;
            m_palette[3 * i + 1] = entries[i].green;
            m_palette[3 * i + 2] = entries[i].red;
        }
    }
    m_width = int(width);
    m_height = int(height);
    m_bitsPerPixel = 8 * channels;
    m_pitch = int(pitch);
    m_pixels = static_cast<uint8_t*>(memAlloc(unsigned(pitch * height)));
    if (!m_pixels) png_error(png, "out of memory");
    // Interlaced files come in passes over the same rows.
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, m_pixels + y * pitch, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    memFree(data);
    return 0;
}

namespace {

uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The chunk checksum: CRC-32 over the chunk type and data.
uint32_t chunkCrc(const uint8_t* p, size_t n) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFu;
}

// The bit depths that PNG allows for each colour type.
bool depthFitsType(int depth, int type) {
    switch (type) {
        case PNG_COLOR_TYPE_GRAY: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case PNG_COLOR_TYPE_PALETTE: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case PNG_COLOR_TYPE_RGB:
        case PNG_COLOR_TYPE_GRAY_ALPHA:
        case PNG_COLOR_TYPE_RGB_ALPHA: return depth == 8 || depth == 16;
        default: return false;
    }
}

}  // namespace

// Width and height change only when the whole header passes; otherwise the earlier values stay and
// m_headerRead is false.
bool cPNGImage::ReadInfo(const char* path) {
    // The header chunk comes first: signature, length and type, 13 bytes of
    // data, checksum. Whatever chunks follow it do not matter for the size.
    uint8_t start[8 + 8 + 13 + 4];
    m_headerRead = false;
    const int size = grReadFileStart(path, start, sizeof start);
    if (size < 0) return false;
    const char* fault = nullptr;
    // The order counts: the signature needs 8 bytes, the fields need all 33, and the checksum
    // spans 4 type bytes and 13 data bytes, so the length is settled before it.
    if (size < 8 || png_sig_cmp(start, 0, 8) != 0)
        fault = "not a PNG file";
    else if (size < int(sizeof start))
        fault = "cut in the header";
    else if (bigEndian32(start + 8) != 13 || std::memcmp(start + 12, "IHDR", 4) != 0)
        fault = "no header chunk first";
    else if (chunkCrc(start + 12, 17) != bigEndian32(start + 29))
        fault = "damaged header";
    if (!fault) {
        const uint32_t width = bigEndian32(start + 16), height = bigEndian32(start + 20);
        if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu ||
            !depthFitsType(start[24], start[25]) || start[26] != 0 || start[27] != 0 || start[28] > 1)
            fault = "invalid header";
        else {
            m_width = int(width);
            m_height = int(height);
            m_headerRead = true;
        }
    }
    if (fault) grLogWarning("PNG image %s: %s", path, fault);
    return m_headerRead;
}

// Expects unpadded rows with blue first. The sign of height gives the row direction. Returns 0
// when the file is written and 1 otherwise.
int cPNGImage::Save(const char* path, const void* pixels, int bitsPerPixel, int width, int height) {
    const int rows = height < 0 ? -height : height;
    const int bytes = bitsPerPixel / 8;
    if (!pixels || (bitsPerPixel != 24 && bitsPerPixel != 32) || width <= 0 || width > kImageMaxSide || rows == 0 ||
        rows > kImageMaxSide) {
        grLogWarning("PNG image not saved: unusable size or depth (%s)", path ? path : "");
        return 1;
    }
    MemoryWriter writer = {nullptr, 0, 0};
    uint8_t* row = static_cast<uint8_t*>(std::malloc(size_t(width) * bytes));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!row || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::free(row);
        std::free(writer.data);
        return 1;
    }
    png_set_write_fn(png, &writer, writeToMemory, flushNothing);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(rows), 8,
                 bytes == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t pitch = size_t(width) * bytes;
    // PNG stores the top row first: with height 3, y = 0 takes buffer row 2; with height -3 it
    // takes row 0.
    for (int y = 0; y < rows; ++y) {
        // Positive height: the buffer's rows run bottom to top.
        const int from = height < 0 ? y : rows - 1 - y;
        const uint8_t* in = static_cast<const uint8_t*>(pixels) + size_t(from) * pitch;
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = in + x * bytes;
            uint8_t* q = row + x * bytes;
            q[0] = p[2], q[1] = p[1], q[2] = p[0];
            if (bytes == 4) q[3] = p[3];
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::free(row);
    // The file is touched only once the whole picture is encoded, so an encoding error leaves an
    // existing file as it was.
    const bool written = grWriteFile(path, writer.data, int(writer.size));
    std::free(writer.data);
    if (!written) {
        grLogWarning("PNG image not saved: cannot write %s", path ? path : "");
        return 1;
    }
    return 0;
}

// bitsA, bitsB and bitsC go with red, green and blue; alpha is left alone. 8-bit pictures are
// refused, because a changed index would pick an unrelated colour.
int cPNGImage::Dither(int bitsA, int bitsB, int bitsC) {
    if (!m_pixels || m_bitsPerPixel < 24) return -1;
    imgDither(m_pixels, m_bitsPerPixel / 8, m_pitch, m_width, m_height, bitsA, bitsB, bitsC);
    return 0;
}

// The pointers handed out are borrowed and hold until FreePixels or the next load.
bool cPNGImage::GetSource(sImgSource* s) const {
    if (!m_pixels) return false;
    *s = sImgSource{};
    s->pixels = m_pixels;
    s->width = m_width;
    s->height = m_height;
    s->pitch = m_pitch;
    s->bytesPerPixel = m_bitsPerPixel / 8;
    if (m_bitsPerPixel == 32)  // bytes red, green, blue, alpha
        s->SetLayout(8, 8, 8, 8, 0, 8, 16, 24, 8, 24);
    else if (m_bitsPerPixel == 24)  // bytes red, green, blue; the alpha copies read red
        s->SetLayout(8, 8, 8, 0, 0, 8, 16, 0, 8, 0);
    else if (m_bitsPerPixel == 8)
        s->palette = m_palette ? m_palette : imgGreyPalette();
    else
        return false;
    return true;
}
