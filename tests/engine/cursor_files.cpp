/*
 * Builds bitmaps, icon and cursor files and animated cursors in memory, byte by byte, as input for
 * the reader's tests. Data flows outward: a picture from makeDib or makePng goes into
 * makeIconFile, which puts a directory before it, and makeAni wraps whole icon files in RIFF
 * chunks. The functions share no state and do not check their arguments against each other, so a
 * caller can also make files whose counts disagree. cursorFileSeeds combines them into a fixed set
 * of named, valid files.
 */
#include "tests/engine/cursor_files.h"

#include <png.h>

void put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// Takes values in rows from the top, one per pixel: a palette index up to 8 bits, otherwise a
// colour as 0xAARRGGBB. It must hold width * height entries. An empty masked still writes a mask,
// with all bits clear; only withMask = false leaves it out.
Bytes makeDib(int width, int height, int bits, const std::vector<uint32_t>& values, const std::vector<uint32_t>& palette,
              const std::vector<bool>& masked, bool withMask) {
    Bytes b;
    put32(b, 40);
    put32(b, uint32_t(width));
    // Icon bitmaps count the colour rows and the mask rows together, so a picture 3 high says 6.
    // This stays so even when the mask is left out.
    put32(b, uint32_t(height * 2));
    put16(b, 1);
    put16(b, uint32_t(bits));
    put32(b, 0);  // no compression
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    put32(b, uint32_t(palette.size()));
    put32(b, 0);
    for (uint32_t colour : palette) put32(b, colour & 0x00FFFFFF);
    // Rows are padded to whole groups of 4 bytes: 5 pixels of 24 bits are 120 bits, which gives 16
    // bytes, one of them padding.
    const size_t stride = (size_t(width) * bits + 31) / 32 * 4;
    // Bitmap rows are stored from the bottom up, and so are the mask rows below.
    for (int y = height - 1; y >= 0; --y) {
        Bytes row(stride, 0);
        for (int x = 0; x < width; ++x) {
            const uint32_t v = values[size_t(y) * width + x];
            switch (bits) {
                case 1: row[x / 8] |= uint8_t((v & 1) << (7 - x % 8)); break;
                // The left pixel of a pair takes the high half of the byte: values 2 and 3 give
                // 0x23.
                case 4: row[x / 2] |= uint8_t((v & 15) << (x % 2 ? 0 : 4)); break;
                case 8: row[x] = uint8_t(v); break;
                case 24:
                    row[x * 3] = uint8_t(v);
                    row[x * 3 + 1] = uint8_t(v >> 8);
                    row[x * 3 + 2] = uint8_t(v >> 16);
                    break;
                default:
                    for (int i = 0; i < 4; ++i) row[x * 4 + i] = uint8_t(v >> (8 * i));
            }
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    if (!withMask) return b;
    const size_t maskStride = (size_t(width) + 31) / 32 * 4;
    for (int y = height - 1; y >= 0; --y) {
        Bytes row(maskStride, 0);
        for (int x = 0; x < width; ++x)
            if (!masked.empty() && masked[size_t(y) * width + x]) row[x / 8] |= uint8_t(0x80 >> (x % 8));
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

Bytes makeIconFile(int type, const std::vector<IconPicture>& pictures) {
    Bytes b;
    put16(b, 0);
    put16(b, uint32_t(type));
    put16(b, uint32_t(pictures.size()));
    // The first picture follows the directory, at 6 + 16 * 2 = 38 for two pictures. The loop at
    // the end must append them in the same order, or the offsets would point at the wrong ones.
    uint32_t offset = uint32_t(6 + 16 * pictures.size());
    for (const IconPicture& p : pictures) {
        // One byte holds at most 255, so a side of 256 ends up as 0.
        b.push_back(uint8_t(p.width));
        b.push_back(uint8_t(p.height));
        b.push_back(0);
        b.push_back(0);
        put16(b, type == 2 ? uint32_t(p.hotX) : 1);
        put16(b, type == 2 ? uint32_t(p.hotY) : uint32_t(p.bits));
        put32(b, uint32_t(p.picture.size()));
        put32(b, offset);
        offset += uint32_t(p.picture.size());
    }
    for (const IconPicture& p : pictures) b.insert(b.end(), p.picture.begin(), p.picture.end());
    return b;
}

// The size counts the body alone, without the 8 header bytes or the padding: a body of 3 bytes
// says 3 but takes 12 in all. The id must have four characters.
Bytes riffChunk(const char* id, const Bytes& body) {
    Bytes b(id, id + 4);
    put32(b, uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() % 2) b.push_back(0);
    return b;
}

Bytes makeAni(const AniParts& parts) {
    // A count of 0 means the number of frames given, so a header that really says 0 can only be
    // had by patching the finished file.
    const uint32_t frames = parts.frameCount ? parts.frameCount : uint32_t(parts.frames.size());
    const uint32_t steps = parts.stepCount ? parts.stepCount : uint32_t(parts.frames.size());
    Bytes header;
    // The header gives its own length: nine fields of 4 bytes, this one included.
    put32(header, 36);
    put32(header, frames);
    put32(header, steps);
    for (int i = 0; i < 4; ++i) put32(header, 0);  // size, bits and planes of raw frames
    put32(header, parts.jiffies);
    put32(header, parts.flags);

    Bytes body = {'A', 'C', 'O', 'N'};
    auto add = [&](const Bytes& chunk) { body.insert(body.end(), chunk.begin(), chunk.end()); };
    auto words = [](const std::vector<uint32_t>& values) {
        Bytes b;
        for (uint32_t v : values) put32(b, v);
        return b;
    };
    add(riffChunk("anih", header));
    if (!parts.rates.empty()) add(riffChunk("rate", words(parts.rates)));
    if (!parts.sequence.empty()) add(riffChunk("seq ", words(parts.sequence)));
    Bytes list = {'f', 'r', 'a', 'm'};
    for (const Bytes& frame : parts.frames) {
        const Bytes chunk = riffChunk("icon", frame);
        list.insert(list.end(), chunk.begin(), chunk.end());
    }
    add(riffChunk("LIST", list));
    return riffChunk("RIFF", body);
}

std::vector<std::pair<std::string, Bytes>> cursorFileSeeds() {
    const std::vector<uint32_t> grey4 = {0, 1, 1, 0, 2, 3, 3, 2, 0, 1, 1, 0};
    const std::vector<bool> corners = {true, false, false, true, false, false, false, false, true, false, false, true};
    const std::vector<uint32_t> argb = {0xFF000000, 0x80FFFFFF, 0x40FF0000, 0x00000000, 0xFF00FF00, 0xFF0000FF};
    const Bytes still = makeIconFile(2, {{4, 3, makeDib(4, 3, 8, grey4, {0, 0x555555, 0xAAAAAA, 0xFFFFFF}, corners), 1, 1}});
    const Bytes other = makeIconFile(2, {{3, 2, makeDib(3, 2, 32, argb), 2, 1}});
    AniParts ani;
    ani.frames = {still, other};
    // Three steps over two frames need a sequence, and both it and the rates must have three
    // entries for the file to be valid.
    ani.stepCount = 3;
    ani.flags = 3;
    ani.rates = {6, 12, 3};
    ani.sequence = {1, 0, 1};
    AniParts plain;
    plain.frames = {other, still};
    return {
        {"cur_8bit", still},
        {"cur_32bit", other},
        {"ico_1bit_4bit", makeIconFile(1, {{8, 2, makeDib(8, 2, 1, {1, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 1},
                                                             {0x000000, 0xFFFFFF}), 0, 0, 1},
                                            {4, 3, makeDib(4, 3, 4, grey4, {0x102030, 0x405060, 0x708090, 0xA0B0C0}), 0, 0, 4}})},
        {"ico_24bit_png", makeIconFile(1, {{2, 1, makeDib(2, 1, 24, {0x112233, 0x445566}, {}, {false, true}), 0, 0, 24},
                                           {2, 1, makePng(2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {1, 2, 3, 4, 5, 6, 7, 8}), 0, 0, 32}})},
        {"ani_rate_seq", makeAni(ani)},
        {"ani_plain", makeAni(plain)},
    };
}
