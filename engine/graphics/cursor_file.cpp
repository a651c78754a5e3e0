/*
 * Decodes still and animated cursor files into pictures, hot spots and timed steps.
 * sysReadCursorFile sends RIFF data to ReadAni and all else to sysReadIconFile, which ReadAni also
 * calls for each of its frames. sysReadIconFile ranks the directory's pictures with Better and
 * decodes the winner with ReadPng or ReadDib. The two public readers and ReadAni build their
 * result in a local and move it to the caller's object at the end, so a refused file leaves that
 * object untouched.
 */
#include "engine/graphics/cursor_file.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/core/mem.h"
#include "engine/graphics/image.h"

namespace {

// Little-endian fields; callers have checked the bounds.
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
// Each byte is widened before the shift; a top byte of 0x80 or more would otherwise be shifted
// into the sign bit of an int.
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
int32_t S32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }

// Returns false so that a check can report and leave in one statement; error may be null.
bool Fail(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return false;
}

constexpr size_t kDirHeader = 6;
constexpr size_t kDirEntry = 16;
constexpr size_t kBmpHeader = 40;
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct Entry {
    int width, height;  // from the directory, 0 read as 256
    int bits;           // icons: bits per pixel; cursors: 0 (the field holds the hot spot)
    int hotX, hotY;     // cursors only
    // The offset counts from the start of the icon file, which for an animation's frame is the
    // start of its chunk data.
    uint32_t size, offset;
};

// Rows of 32-bit words, as bitmaps store them.
size_t Stride(int width, int bits) { return (size_t(width) * size_t(bits) + 31) / 32 * 4; }

bool ReadPng(const uint8_t* data, size_t size, sCursorFrame* out, std::string* error) {
    // The size from the header first: a small file may unpack into a huge
    // picture.
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return Fail(error, "PNG picture without its header");
    // PNG stores its numbers with the high byte first, so U32 cannot read them.
    const uint32_t w = uint32_t(data[16]) << 24 | uint32_t(data[17]) << 16 | uint32_t(data[18]) << 8 | data[19];
    const uint32_t h = uint32_t(data[20]) << 24 | uint32_t(data[21]) << 16 | uint32_t(data[22]) << 8 | data[23];
    if (w == 0 || h == 0 || w > kCursorFileMaxSide || h > kCursorFileMaxSide)
        return Fail(error, "PNG picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels");
    void* copy = memAlloc(static_cast<unsigned>(size));
    if (!copy) return Fail(error, "out of memory");
    std::memcpy(copy, data, size);
    cPNGImage image;
    if (image.LoadFromMemory(copy, static_cast<int>(size)) != 0) return Fail(error, "broken PNG picture");
    const int width = image.GetWidth(), height = image.GetHeight();
    // The decoder's own size is checked again because it, and not the header's, sizes the output
    // buffer.
    if (width <= 0 || height <= 0 || width > kCursorFileMaxSide || height > kCursorFileMaxSide)
        return Fail(error, "broken PNG picture");
    out->width = width;
    out->height = height;
    out->argb.assign(size_t(width) * height, 0u);
    if (image.GetFrameAlpha8888(out->argb.data(), 0, 4, width * 4) != 0) return Fail(error, "broken PNG picture");
    return true;
}

// A BMP picture without its file header: the XOR picture at double height,
// then the 1-bit AND mask, both bottom to top.
bool ReadDib(const uint8_t* data, size_t size, sCursorFrame* out, std::string* error) {
    if (size < kBmpHeader) return Fail(error, "bitmap header cut short");
    const uint32_t headerSize = U32(data);
    // Read as signed so that a negative height, which marks a bitmap stored top to bottom, is seen
    // and refused below.
    const int32_t width = S32(data + 4), doubleHeight = S32(data + 8);
    const int planes = U16(data + 12), bits = U16(data + 14);
    const uint32_t compression = U32(data + 16), colorsUsed = U32(data + 32);
    if (headerSize < kBmpHeader || headerSize > size) return Fail(error, "bitmap header of " + std::to_string(headerSize) + " bytes");
    // A 32 x 32 picture states a height of 64, hence the test for an even number. The limits also
    // keep the byte counts below small, at most 256 * 4 * 256 = 262144 for the colours.
    if (width <= 0 || width > kCursorFileMaxSide || doubleHeight <= 0 || doubleHeight % 2 != 0 ||
        doubleHeight / 2 > kCursorFileMaxSide)
        return Fail(error, "bitmap of " + std::to_string(width) + " x " + std::to_string(doubleHeight) + " pixels");
    if (planes != 1) return Fail(error, "bitmap with " + std::to_string(planes) + " planes");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return Fail(error, "bitmap of " + std::to_string(bits) + " bits per pixel");
    if (compression != 0) return Fail(error, "compressed bitmap");
    const int height = doubleHeight / 2;

    size_t at = headerSize;
    uint32_t palette[256] = {};
    if (bits <= 8) {
        const uint32_t most = 1u << bits;
        // A count of 0 stands for the full palette: 2, 16 or 256 colours.
        const uint32_t count = colorsUsed == 0 ? most : colorsUsed;
        // Keeps the copy inside palette. Entries past a shorter count stay 0, so a pixel that
        // names one comes out black.
        if (count > most) return Fail(error, "palette of " + std::to_string(colorsUsed) + " colours");
        // at never exceeds size here, so the subtraction cannot wrap, whereas adding to at could
        // overflow for a huge count on a narrow size_t.
        if (size - at < size_t(count) * 4) return Fail(error, "palette cut short");
        // The fourth byte of a palette entry is not alpha and is dropped; alpha is set from the
        // mask later.
        for (uint32_t i = 0; i < count; ++i) palette[i] = U32(data + at + i * 4) & 0x00FFFFFFu;
        at += size_t(count) * 4;
    }
    // Both strides round up to 4 bytes: 20 pixels take 60 bytes at 24 bits and 4 bytes in the
    // mask.
    const size_t colorStride = Stride(width, bits), maskStride = Stride(width, 1);
    const size_t colorBytes = colorStride * height, maskBytes = maskStride * height;
    if (size - at < colorBytes) return Fail(error, "bitmap pixels cut short");
    const uint8_t* colors = data + at;
    at += colorBytes;
    // 32-bit pictures carry their alpha and may leave the mask out.
    const bool haveMask = size - at >= maskBytes;
    if (!haveMask && bits != 32) return Fail(error, "bitmap mask cut short");
    const uint8_t* mask = haveMask ? data + at : nullptr;

    out->width = width;
    out->height = height;
    out->argb.assign(size_t(width) * height, 0u);
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        // Flips the picture: with height 32, output row 0 comes from stored row 31.
        const uint8_t* row = colors + size_t(height - 1 - y) * colorStride;
        uint32_t* dst = &out->argb[size_t(y) * width];
        for (int x = 0; x < width; ++x) {
            uint32_t pixel = 0;
            switch (bits) {
                // The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
                case 1: pixel = palette[(row[x >> 3] >> (7 - (x & 7))) & 1]; break;
                // The even pixel is in the high half of the byte: x = 5 reads the low half of byte
                // 2.
                case 4: pixel = palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15]; break;
                case 8: pixel = palette[row[x]]; break;
                // Stored as blue, green, red, which gives 0x00RRGGBB.
                case 24: pixel = uint32_t(row[x * 3]) | uint32_t(row[x * 3 + 1]) << 8 | uint32_t(row[x * 3 + 2]) << 16; break;
                // One pixel with nonzero alpha is enough to make the whole picture use its own
                // alpha.
                default: pixel = U32(row + x * 4); anyAlpha |= (pixel >> 24) != 0; break;
            }
            dst[x] = pixel;
        }
    }
    // Pictures without alpha (also 32-bit ones whose alpha is all 0) take
    // it from the mask: a set bit is transparent.
    if (bits == 32 && anyAlpha) return true;
    for (int y = 0; y < height; ++y) {
        // Only a 32-bit picture can get here without a mask; it then becomes fully opaque.
        const uint8_t* row = mask ? mask + size_t(height - 1 - y) * maskStride : nullptr;
        uint32_t* dst = &out->argb[size_t(y) * width];
        for (int x = 0; x < width; ++x) {
            const bool transparent = row && ((row[x >> 3] >> (7 - (x & 7))) & 1);
            // A transparent pixel loses its colour too, so pixels meant to invert the screen (mask
            // bit set, colour not black) simply vanish.
            dst[x] = transparent ? 0u : (dst[x] | 0xFF000000u);
        }
    }
    return true;
}

// True only when a is strictly better, so among equals the first in the directory stays chosen.
bool Better(const Entry& a, const Entry& b, eCursorPick pick) {
    if (pick == eCursorPick::kIcon) {
        const long areaA = long(a.width) * a.height, areaB = long(b.width) * b.height;
        if (areaA != areaB) return areaA > areaB;
        return a.bits > b.bits;
    }
    const bool fitsA = a.width <= 64 && a.height <= 64, fitsB = b.width <= 64 && b.height <= 64;
    // A picture within 64 x 64 beats one that is not, whatever their distance from 32 x 32.
    if (fitsA != fitsB) return fitsA;
    if (!fitsA) return long(a.width) * a.height < long(b.width) * b.height;
    // 24 x 24 is off by 16 and 48 x 48 by 32, so 24 x 24 wins. 40 x 40 is also off by 16, and the
    // larger area then decides for it.
    const int offA = std::abs(a.width - 32) + std::abs(a.height - 32);
    const int offB = std::abs(b.width - 32) + std::abs(b.height - 32);
    if (offA != offB) return offA < offB;
    if (a.width * a.height != b.width * b.height) return a.width * a.height > b.width * b.height;
    // Cursor entries all carry 0 bits, so this settles ties only when an icon file is used as a
    // cursor.
    return a.bits > b.bits;
}

// Animated-cursor chunks.
struct Chunk {
    // Points into the file's bytes and does not own them, so those must outlive the chunk.
    const uint8_t* data;
    size_t size;
};

// The chunks of a RIFF list body, each padded to an even size (the last
// pad byte may be missing).
bool Chunks(const uint8_t* data, size_t size, std::vector<std::pair<uint32_t, Chunk>>* out, std::string* error) {
    size_t at = 0;
    while (at < size) {
        // With 8 bytes known to be left, at stays within size after the header and the length test
        // cannot wrap.
        if (size - at < 8) return Fail(error, "chunk header cut short");
        const uint32_t id = U32(data + at);
        const uint32_t length = U32(data + at + 4);
        at += 8;
        if (length > size - at) return Fail(error, "chunk of " + std::to_string(length) + " bytes past the end");
        out->push_back({id, Chunk{data + at, length}});
        at += length;
        // A chunk of 5 bytes moves at by 8 + 5 + 1 = 14.
        if ((length & 1) && at < size) ++at;
    }
    return true;
}

// Packs the letters in the order U32 reads them, so the two compare directly. The array type takes
// exactly four characters and the terminator, which is why "seq " needs its space.
constexpr uint32_t Id(const char (&text)[5]) {
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
           uint32_t(uint8_t(text[3])) << 24;
}

constexpr uint32_t kAnihIconFrames = 1;
constexpr uint32_t kAnihSequence = 2;
// The last field read, the flags at offset 32, ends at byte 36.
constexpr size_t kAnihSize = 36;

int JiffiesToMs(uint32_t jiffies) {
    // A step of no time would never show; it lasts one jiffy.
    const int64_t ms = (int64_t(std::max<uint32_t>(jiffies, 1)) * 1000 + 30) / 60;
    return static_cast<int>(std::min<int64_t>(ms, INT_MAX));
}

bool ReadAni(const uint8_t* data, size_t size, eCursorPick pick, sCursorFile* out, std::string* error) {
    if (size < 12) return Fail(error, "animated cursor header cut short");
    const uint32_t riffSize = U32(data + 4);
    // The RIFF size leaves out its own 8-byte header but counts the 4-byte form type. A 1000-byte
    // file may state at most 992, leaving 988 bytes of chunks from offset 12; bytes after the
    // stated size are ignored.
    if (riffSize < 4 || riffSize > size - 8) return Fail(error, "animated cursor of " + std::to_string(riffSize) + " bytes past the end");
    std::vector<std::pair<uint32_t, Chunk>> chunks;
    if (!Chunks(data + 12, riffSize - 4, &chunks, error)) return false;

    // These point at elements of chunks, which must not grow while they are in use.
    const Chunk* header = nullptr;
    const Chunk* rates = nullptr;
    const Chunk* sequence = nullptr;
    std::vector<Chunk> icons;
    // Chunks may come in any order. The first of each kind counts, and a later frame list is read
    // only if the earlier ones held no icons.
    for (const auto& [id, chunk] : chunks) {
        if (id == Id("anih") && !header) {
            header = &chunk;
        } else if (id == Id("rate") && !rates) {
            rates = &chunk;
        } else if (id == Id("seq ") && !sequence) {
            sequence = &chunk;
        } else if (id == Id("LIST") && chunk.size >= 4 && U32(chunk.data) == Id("fram") && icons.empty()) {
            std::vector<std::pair<uint32_t, Chunk>> frames;
            if (!Chunks(chunk.data + 4, chunk.size - 4, &frames, error)) return false;
            for (const auto& [frameId, frame] : frames)
                if (frameId == Id("icon")) icons.push_back(frame);
        }
    }
    if (!header) return Fail(error, "animated cursor without its \"anih\" header");
    if (header->size < kAnihSize) return Fail(error, "\"anih\" header of " + std::to_string(header->size) + " bytes");
    const uint32_t frameCount = U32(header->data + 4), stepCount = U32(header->data + 8);
    const uint32_t displayRate = U32(header->data + 28), flags = U32(header->data + 32);
    if (frameCount == 0) return Fail(error, "animated cursor of no frames");
    if (frameCount > kCursorFileMaxFrames) return Fail(error, "animated cursor of " + std::to_string(frameCount) + " frames");
    if (stepCount == 0) return Fail(error, "animated cursor of no steps");
    if (stepCount > kCursorFileMaxSteps) return Fail(error, "animated cursor of " + std::to_string(stepCount) + " steps");
    if (!(flags & kAnihIconFrames)) return Fail(error, "animated cursor with raw frames (not icon files)");
    if ((flags & kAnihSequence) && !sequence) return Fail(error, "animated cursor without its \"seq \" chunk");
    // Without a sequence, step i shows frame i, so there cannot be more steps than frames.
    if (!sequence && stepCount > frameCount)
        return Fail(error, std::to_string(stepCount) + " steps over " + std::to_string(frameCount) + " frames");
    // Icons beyond the stated frame count are ignored.
    if (icons.size() < frameCount)
        return Fail(error, std::to_string(icons.size()) + " frames found of " + std::to_string(frameCount));
    // Rates are stored per step, not per frame, so a frame shown twice can last differently each
    // time.
    if (rates && rates->size < size_t(stepCount) * 4) return Fail(error, "\"rate\" chunk cut short");
    if (sequence && sequence->size < size_t(stepCount) * 4) return Fail(error, "\"seq \" chunk cut short");

    sCursorFile result;
    result.steps.resize(stepCount);
    for (uint32_t i = 0; i < stepCount; ++i) {
        // A sequence chunk is followed whenever it is present; the flag only makes its absence an
        // error.
        const uint32_t frame = sequence ? U32(sequence->data + i * 4) : i;
        if (frame >= frameCount) return Fail(error, "step " + std::to_string(i) + " shows frame " + std::to_string(frame));
        result.steps[i].frame = static_cast<int>(frame);
        result.steps[i].ms = JiffiesToMs(rates ? U32(rates->data + i * 4) : displayRate);
    }
    result.frames.resize(frameCount);
    // Every frame is decoded, even one that no step shows, and one broken frame refuses the whole
    // file.
    for (uint32_t i = 0; i < frameCount; ++i) {
        std::string reason;
        if (!sysReadIconFile(icons[i].data, icons[i].size, pick, &result.frames[i], &reason))
            return Fail(error, "frame " + std::to_string(i) + ": " + reason);
    }
    *out = std::move(result);
    return true;
}

}  // namespace

bool sysReadIconFile(const uint8_t* data, size_t size, eCursorPick pick, sCursorFrame* out, std::string* error) {
    if (!data || size < kDirHeader) return Fail(error, "icon directory cut short");
    const int type = U16(data + 2), count = U16(data + 4);
    if (U16(data) != 0 || (type != 1 && type != 2)) return Fail(error, "not an icon or cursor file");
    if (count == 0) return Fail(error, "icon directory of no pictures");
    // Dividing the bytes left avoids multiplying the count: 38 bytes hold (38 - 6) / 16 = 2
    // entries.
    if ((size - kDirHeader) / kDirEntry < size_t(count))
        return Fail(error, "icon directory of " + std::to_string(count) + " pictures cut short");

    Entry best{};
    for (int i = 0; i < count; ++i) {
        const uint8_t* e = data + kDirHeader + size_t(i) * kDirEntry;
        Entry entry;
        entry.width = e[0] ? e[0] : 256;
        entry.height = e[1] ? e[1] : 256;
        entry.bits = type == 1 ? U16(e + 6) : 0;
        // Bytes 4 to 7 hold the hot spot in a cursor, while an icon keeps its bit depth in the
        // last two. The -1 marks an icon for the centring below.
        entry.hotX = type == 2 ? U16(e + 4) : -1;
        entry.hotY = type == 2 ? U16(e + 6) : -1;
        entry.size = U32(e + 8);
        entry.offset = U32(e + 12);
        // Subtracting after the offset test avoids 32-bit wrap: 0xFFFFFFF0 + 0x20 would come out
        // as 0x10 and pass. Every entry must lie inside the file, not just the chosen one.
        if (entry.size == 0 || entry.offset > size || entry.size > size - entry.offset)
            return Fail(error, "picture " + std::to_string(i) + " of " + std::to_string(entry.size) + " bytes at " +
                                   std::to_string(entry.offset) + " lies past the end");
        if (i == 0 || Better(entry, best, pick)) best = entry;
    }

    sCursorFrame frame;
    const uint8_t* picture = data + best.offset;
    // The picture's first bytes decide its format, since the directory entry does not tell.
    const bool png = best.size >= sizeof kPngSignature && std::memcmp(picture, kPngSignature, sizeof kPngSignature) == 0;
    if (!(png ? ReadPng(picture, best.size, &frame, error) : ReadDib(picture, best.size, &frame, error))) return false;
    // The centre comes from the decoded size, which may differ from the directory's: 32 x 32 gives
    // (16, 16).
    if (best.hotX < 0) {
        frame.hotX = frame.width / 2;
        frame.hotY = frame.height / 2;
    } else {
        frame.hotX = best.hotX;
        frame.hotY = best.hotY;
        // Tested only after decoding, because the directory's size is not compared with the real
        // picture.
        if (frame.hotX >= frame.width || frame.hotY >= frame.height)
            return Fail(error, "hot spot " + std::to_string(frame.hotX) + ", " + std::to_string(frame.hotY) +
                                   " outside the picture");
    }
    *out = std::move(frame);
    return true;
}

bool sysReadCursorFile(const uint8_t* data, size_t size, eCursorPick pick, sCursorFile* out, std::string* error) {
    // Null or short data falls through to sysReadIconFile, which refuses it with a reason.
    if (data && size >= 12 && std::memcmp(data, "RIFF", 4) == 0) {
        if (std::memcmp(data + 8, "ACON", 4) != 0) return Fail(error, "RIFF file that is no animated cursor");
        return ReadAni(data, size, pick, out, error);
    }
    sCursorFile result;
    result.frames.resize(1);
    if (!sysReadIconFile(data, size, pick, &result.frames[0], error)) return false;
    // One step showing frame 0 for 0 ms, so still cursors and animations have the same form for
    // callers.
    result.steps.push_back({0, 0});
    *out = std::move(result);
    return true;
}
