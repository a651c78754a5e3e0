// Fuzzes the point and colour texts of the game's ini values: any text
// reads, and what is read writes back to a text that reads the same.

#include <cmath>
#include <cstdint>
#include <string>

#include "framework/ini_value.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

bool Close(float a, float b) {
    if (std::isnan(a)) return std::isnan(b);
    if (std::isinf(a)) return a == b;
    return std::fabs(a - b) <= 1e-5f * std::fmax(1.0f, std::fabs(a));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);

    const vec2 point = IniParsePoint(text);
    const vec2 again = IniParsePoint(IniFormatPoint(point));
    Check(Close(point.x, again.x) && Close(point.y, again.y));

    int rgba[4] = {-7, -7, -7, -7};
    const int count = IniParseColor(text, rgba);
    Check(count >= 0 && count <= 4);
    for (int i = count; i < 4; ++i) Check(rgba[i] == -7);
    std::string written;
    for (int i = 0; i < 4; ++i) written += (i ? "," : "") + std::to_string(rgba[i]);
    int back[4] = {0, 0, 0, 0};
    Check(IniParseColor(written, back) == 4);
    for (int i = 0; i < 4; ++i) Check(back[i] == rgba[i]);
    return 0;
}
