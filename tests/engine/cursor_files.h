#pragma once
// Cursor and icon files written byte by byte for the tests: BMP pictures
// as icon files keep them, icon directories and animated cursors.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/image_files.h"

// A picture of an icon file: bitmap header, palette, the colour rows at
// double height and the 1-bit mask, both bottom to top. values are per
// pixel, top row first: palette indexes for up to 8 bits, else 0xAARRGGBB
// (alpha written only at 32 bits). masked pixels (top row first, may be
// empty) set the mask bit.
Bytes makeDib(int width, int height, int bits, const std::vector<uint32_t>& values,
              const std::vector<uint32_t>& palette = {}, const std::vector<bool>& masked = {}, bool withMask = true);

struct IconPicture {
    int width, height;  // the directory's bytes (256 written as 0)
    Bytes picture;
    int hotX = 0, hotY = 0;  // cursors; icons write planes 1 and bits
    int bits = 32;
};

// An icon directory (type 1 icon, 2 cursor) followed by its pictures.
Bytes makeIconFile(int type, const std::vector<IconPicture>& pictures);

struct AniParts {
    std::vector<Bytes> frames;  // icon or cursor files
    uint32_t frameCount = 0;    // 0: the number of frames
    uint32_t stepCount = 0;     // 0: the number of frames
    uint32_t jiffies = 6;       // the header's rate
    uint32_t flags = 1;         // 1 icon frames, 2 sequence
    std::vector<uint32_t> rates;     // "rate" chunk when not empty
    std::vector<uint32_t> sequence;  // "seq " chunk when not empty
};

// A RIFF "ACON" file: "anih", then "rate" and "seq " when given, then the
// LIST "fram" of "icon" chunks.
Bytes makeAni(const AniParts& parts);

// One RIFF chunk, padded to an even size.
Bytes riffChunk(const char* id, const Bytes& body);

// Little-endian words appended to bytes.
void put16(Bytes& b, uint32_t v);
void put32(Bytes& b, uint32_t v);

// The seed files of the cursor_file fuzz target: name and bytes.
std::vector<std::pair<std::string, Bytes>> cursorFileSeeds();
