/*
 * Encodes small images in memory and moves bytes between memory, engine buffers and disk. TGA
 * headers are laid out byte by byte, while PNG and JPEG go through libpng and libjpeg, each
 * pointed at a memory target instead of a file. The results are plain byte vectors, which can then
 * be altered, copied into a memAlloc block or written out. Pixel data is taken as given, so the
 * caller has to match its size to the stated dimensions.
 */
#include "tests/support/image_files.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
// jpeglib.h needs stdio's FILE first.
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include "engine/core/mem.h"


Bytes makeTga(int type, int width, int height, int bits, const Bytes& pixels, uint8_t descriptor,
              const Bytes& colourMap, int mapEntryBits, const std::string& id) {
    // Bytes divided by bytes per entry: a 768-byte map at 24 bits has 256 entries, stored below as
    // 0, 1 because TGA numbers go low byte first.
    const int mapEntries = colourMap.empty() ? 0 : int(colourMap.size()) / (mapEntryBits / 8);
    Bytes out = {uint8_t(id.size()), uint8_t(colourMap.empty() ? 0 : 1), uint8_t(type), 0, 0,
                 uint8_t(mapEntries), uint8_t(mapEntries >> 8), uint8_t(colourMap.empty() ? 0 : mapEntryBits),
                 0, 0, 0, 0,
                 uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8), uint8_t(bits),
                 descriptor};
    out.insert(out.end(), id.begin(), id.end());
    out.insert(out.end(), colourMap.begin(), colourMap.end());
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

// libpng hands over the file in pieces, in order; the io pointer is the vector that makePng
// registered.
static void appendPng(png_structp png, png_bytep data, size_t length) {
    Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

Bytes makePng(int width, int height, int colourType, int bitDepth, const Bytes& rows, bool interlaced,
              const Bytes& paletteRgb, const Bytes& transparency) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) throw std::runtime_error("png encoder failed");
    png_set_write_fn(png, &out, appendPng, nullptr);
    png_set_IHDR(png, info, width, height, bitDepth, colourType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // Three bytes make one colour, and an incomplete rest is dropped: 7 bytes give 2 colours.
    for (size_t i = 0; i + 2 < paletteRgb.size(); i += 3) palette.push_back({paletteRgb[i], paletteRgb[i + 1], paletteRgb[i + 2]});
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    png_color_16 key = {};
    if (!transparency.empty()) {
        if (colourType == PNG_COLOR_TYPE_PALETTE) {
            png_set_tRNS(png, info, transparency.data(), int(transparency.size()), nullptr);
        } else {
            // Without a palette, transparency is one colour key and not a list of alphas. A single
            // byte serves as the grey value; three bytes are red, green and blue.
            key.gray = key.red = transparency[0];
            key.green = transparency.size() > 1 ? transparency[1] : 0;
            key.blue = transparency.size() > 2 ? transparency[2] : 0;
            png_set_tRNS(png, info, nullptr, 0, &key);
        }
    }
    // Writes the chunks that stand before the pixels, so palette and transparency must be set by
    // now.
    png_write_info(png, info);
    // The row length follows from the data: 32 bytes over 2 rows give 16 each. height must not be
    // 0.
    const size_t pitch = rows.size() / size_t(height);
    std::vector<png_bytep> pointers;
    for (int y = 0; y < height; ++y) pointers.push_back(const_cast<png_bytep>(rows.data() + y * pitch));
    // Makes all the interlace passes itself, so the same row pointers serve both kinds of file.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes makeArgbPng(int width, int height, const std::function<uint32_t(int x, int y)>& argb) {
    Bytes rows;
    rows.reserve(size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t c = argb(x, y);
            // PNG wants red, green, blue, alpha: 0x80112233 becomes 11 22 33 80.
            rows.insert(rows.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 24)});
        }
    return makePng(width, height, PNG_COLOR_TYPE_RGB_ALPHA, 8, rows);
}

Bytes withPngChunk(const Bytes& png, const char* type, const Bytes& body, size_t offset) {
    Bytes chunk = {uint8_t(body.size() >> 24), uint8_t(body.size() >> 16), uint8_t(body.size() >> 8),
                   uint8_t(body.size())};
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), body.begin(), body.end());
    // The checksum covers type and body but not the 4 length bytes, hence the start at 4.
    const uLong crc = crc32(0, chunk.data() + 4, uInt(chunk.size() - 4));
    chunk.insert(chunk.end(), {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)});
    Bytes out(png.begin(), png.begin() + long(offset));
    out.insert(out.end(), chunk.begin(), chunk.end());
    out.insert(out.end(), png.begin() + long(offset), png.end());
    return out;
}

Bytes makeJpeg(int width, int height, int components, const Bytes& samples, int quality, bool arithmetic) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    // Starting from null, libjpeg allocates the buffer itself and leaves it to the caller to free.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    // The defaults depend on the input colour space, so that is set before; quality and coding
    // come after, or they would be overwritten.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.arith_code = arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + size_t(cinfo.next_scanline) * width * components);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Flushes the last bytes and sets buffer and size to their final values, so the copy has to
    // wait until after it.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

void* toMemAlloc(const Bytes& bytes) {
    // Empty input still gets a block of one byte.
    void* p = memAlloc(unsigned(bytes.size() ? bytes.size() : 1));
    if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
    return p;
}

void writeFile(const std::string& path, const Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

Bytes readFile(const std::string& path) {
    Bytes out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    // An int, so that EOF stays distinct from the byte 0xFF.
    int c;
    while ((c = std::fgetc(f)) != EOF) out.push_back(uint8_t(c));
    std::fclose(f);
    return out;
}
