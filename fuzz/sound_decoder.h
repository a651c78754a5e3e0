#pragma once
// Shared body of the sound decoder fuzz targets: open the input, then read
// it in pieces of sizes taken from the input, with and without looping.

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/sound/sound_file.h"

inline void FuzzSoundDecoder(CFileSND& decoder, const uint8_t* data, size_t size) {
    if (decoder.OpenSource(std::make_unique<CSoundMemorySource>(data, size)) != 0) {
        uint8_t silence[8];
        if (decoder.Read(silence, 8, 1) != 0) __builtin_trap();
        return;
    }
    const sWaveFormat& f = decoder.format;
    if (f.formatTag != 1 || f.channels < 1 || f.channels > 2 || (f.bitsPerSample != 8 && f.bitsPerSample != 16))
        __builtin_trap();
    if (f.blockAlign != f.channels * f.bitsPerSample / 8 || decoder.size < 0 || decoder.size % f.blockAlign != 0)
        __builtin_trap();

    // Piece sizes and loop flags come from the input's bytes; the total read
    // is bounded so that a huge stated size costs no more than a small one.
    std::vector<uint8_t> buffer(8192);
    size_t total = 0;
    for (size_t i = 0; total < (1u << 18) && i < 64; ++i) {
        const uint8_t b = size ? data[i % size] : 0;
        const int len = 1 + (b * 37 + int(i) * 101) % int(buffer.size());
        const int loop = (b >> 3) & 1;
        const int n = decoder.Read(buffer.data(), len, loop);
        if (n < 0 || n > len || (loop && decoder.size > 0 && n != len)) __builtin_trap();
        if (decoder.position < 0 || decoder.position > decoder.size) __builtin_trap();
        total += size_t(len);
        if ((b & 0x7) == 0) decoder.Rewind();
    }
}
