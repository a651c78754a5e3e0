#pragma once
// Small pictures made in memory for the image tests: TGA bytes written by
// hand, PNG and JPEG files made with libpng's and libjpeg's encoders.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// An uncompressed TGA: header, optional ID field and colour map, pixels.
Bytes makeTga(int type, int width, int height, int bits, const Bytes& pixels, uint8_t descriptor = 0,
              const Bytes& colourMap = {}, int mapEntryBits = 24, const std::string& id = "");

// A PNG of the given colour type and depth from packed rows (top to bottom).
Bytes makePng(int width, int height, int colourType, int bitDepth, const Bytes& rows, bool interlaced = false,
              const Bytes& paletteRgb = {}, const Bytes& transparency = {});

// An 8-bit RGBA PNG, argb(x, y) giving each pixel as 0xAARRGGBB.
Bytes makeArgbPng(int width, int height, const std::function<uint32_t(int x, int y)>& argb);

// A copy of a PNG with one more chunk at `offset` (33: right after the
// header chunk), its checksum made right.
Bytes withPngChunk(const Bytes& png, const char* type, const Bytes& body, size_t offset = 33);

// A JPEG from interleaved samples: 1 (grey), 3 (RGB) or 4 (CMYK) components,
// Huffman or arithmetic coded.
Bytes makeJpeg(int width, int height, int components, const Bytes& samples, int quality = 95,
               bool arithmetic = false);

// A copy in a memAlloc buffer, as the readers take it.
void* toMemAlloc(const Bytes& bytes);

void writeFile(const std::string& path, const Bytes& bytes);
Bytes readFile(const std::string& path);
