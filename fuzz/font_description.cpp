// Fuzzes the graphic font description reader: any text gives glyph tables
// of the size the font reports, and measuring stays inside them.

#include <cstdint>
#include <string>

#include "engine/graphics/graph_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CGraphFont font;
    font.ReadDescription(reinterpret_cast<const char*>(data), int(size));
    const size_t n = size_t(font.m_glyphTableSize);
    if (n < 1 || n > 65536 || font.m_glyphPos.size() != n || font.m_glyphMetrics.size() != n) __builtin_trap();
    // Every code unit of the input as text, plus the codes around the table.
    std::u16string text;
    for (size_t i = 0; i + 1 < size && text.size() < 512; i += 2) text += char16_t(data[i] | data[i + 1] << 8);
    float sum = 0;
    for (char16_t c : text) sum += font.Advance(c == 0 ? 1 : c);
    for (int c : {0, 31, 32, 0xAD, 168, 255, 0x401, 0x44F, 0xFFFF, int(n) - 1, int(n)}) {
        sum += font.Advance(c);
        font.HasGlyph(c);
    }
    font.GetSpaceAdvance();
    return sum < -1e30f ? 1 : 0;
}
