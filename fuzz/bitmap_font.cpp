// Fuzzes the bitmap-font description reader: any bytes give either no
// document or tables whose codes are 16-bit and whose glyphs hold whole
// numbers.

#include <cmath>
#include <cstdint>

#include "framework/text_label_bm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sBMFont font;
    const bool ok = ReadBMFont(reinterpret_cast<const char*>(data), size, &font);
    if (!ok && (!font.glyphs.empty() || !font.kernings.empty() || font.lineHeight != 0)) __builtin_trap();
    long long sum = font.lineHeight - (long long)font.base;
    for (const auto& [code, g] : font.glyphs) {
        for (float v : {g.pos.x, g.pos.y, g.size.x, g.size.y, g.offset.x, g.offset.y})
            if (v != std::trunc(v)) __builtin_trap();
        sum += (long long)code + g.advance;
    }
    for (const auto& [first, row] : font.kernings)
        for (const auto& [second, amount] : row) sum += (long long)first + second + amount;
    return sum == 1 ? 0 : 0;
}
