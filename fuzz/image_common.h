#pragma once
// Shared by the image fuzz targets: decode, then run every copy over the
// picture so that the converters see whatever the readers accept. The size
// probe, run on the same bytes as a file, gives the decoded size whenever
// the decoder takes the file.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <memory>
#include <vector>

#include "engine/core/mem.h"
#include "engine/graphics/image.h"
#include "fuzz/data_folder.h"

inline void fuzzImage(const char* name, const uint8_t* data, size_t size) {
    std::unique_ptr<cFileImage> image(imgCreateForFile(name));
    void* copy = memAlloc(unsigned(size ? size : 1));
    if (size) std::memcpy(copy, data, size);
    const std::string path = FuzzDataFolder("fuzz_image") + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    std::unique_ptr<cFileImage> probe(imgCreateForFile(name));
    const bool probed = probe->ReadInfo(path.c_str());
    if (image->LoadFromMemory(copy, int(size)) != 0) return;
    const int w = image->GetWidth(), h = image->GetHeight();
    if (w <= 0 || h <= 0) __builtin_trap();
    FuzzCheck(probed && probe->GetWidth() == w && probe->GetHeight() == h);
    // Large pictures are decoded but only partly copied, to keep runs fast.
    const int cw = w < 256 ? w : 256, ch = h < 256 ? h : 256;
    std::vector<uint32_t> argb(size_t(cw) * ch);
    const int pitch = cw * 4;
    image->BlitColor(0, 0, cw, ch, argb.data(), 0, 0, 0, 4, pitch, 8, 8, 8, 8, 16, 8, 0, 24);
    image->BlitColor(0, 0, -cw, -ch, argb.data(), 0, 0, 0, 2, pitch, 5, 6, 5, 0, 11, 5, 0, 0);
    image->BlitAlpha(0, 0, cw, ch, argb.data(), 0, 0, 0, 4, pitch, 8, 24);
    image->BlitKeyAlpha(0, 0, cw, ch, argb.data(), 0, 0, 0, 2, pitch, 1, 15);
    std::vector<uint32_t> small(16 * 16);
    image->BlitColorScaled(0, 0, cw, ch, small.data(), 0, 0, 16, 16, 0, 4, 64, 8, 8, 8, 0, 16, 8, 0, 0);
    image->BlitAlphaScaled(0, 0, -cw, ch, small.data(), 0, 0, 16, 16, 0, 4, 64, 4, 12);
    image->BlitKeyAlphaScaled(0, 0, cw, ch, small.data(), 0, 0, 16, 16, 0, 4, 64, 8, 24);
    if (size_t(w) * h <= 256 * 256) {
        std::vector<uint32_t> whole(size_t(w) * h);
        image->GetFrameAlpha8888(whole.data(), 0, -1, -1);
        image->Dither(5, 6, 5);
    }
}
