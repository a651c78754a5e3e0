// Fuzzes the text converters: every input converts without reading or
// writing out of bounds, and well-formed results survive a round trip.

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/mem.h"
#include "engine/core/str.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const int length = int(size);

    strIsValidUtf8(bytes.data(), length);
    for (int i = 0; i < length; ++i) strUtf8SequenceLength(bytes.data() + i, length - i);

    // UTF-8 -> UTF-16 -> UTF-8 -> UTF-16 is stable after the first step.
    const std::u16string wide = strToUtf16(bytes);
    const std::string narrow = strToUtf8(wide);
    if (strToUtf16(narrow) != wide) __builtin_trap();
    if (!strIsValidUtf8(narrow.data(), int(narrow.size()))) __builtin_trap();

    // The same bytes taken as UTF-16 units, lone surrogates included.
    std::u16string units(size / 2, u'\0');
    if (!units.empty()) std::memcpy(units.data(), data, units.size() * 2);
    const std::string fromUnits = strToUtf8(units);
    if (strToUtf8(strToUtf16(fromUnits)) != fromUnits) __builtin_trap();

    char16_t* w = nullptr;
    strUtf8ToWideN(&w, bytes.data(), length);
    memFree(w);
    char* n = nullptr;
    strAnsiToUtf8(&n, bytes.data(), length);
    memFree(n);
    strWideToUtf8N(&n, units.c_str(), unsigned(units.size() * 2));
    memFree(n);

    // Bounded converters never pass their capacity.
    const std::string zeroFree = bytes.substr(0, bytes.find('\0'));
    char16_t wideBuf[9];
    const int capacity = 1 + int(size % 9);
    if (strUtf8ToWideBuf(zeroFree.c_str(), wideBuf, capacity) >= capacity) __builtin_trap();
    char narrowBuf[9];
    const std::u16string zeroFreeUnits = units.substr(0, units.find(u'\0'));
    if (strWideToUtf8Buf(zeroFreeUnits.c_str(), narrowBuf, capacity) >= capacity) __builtin_trap();
    char printed[7];
    const int written = strPrintf(printed, int(1 + size % 7), "%s", zeroFree.c_str());
    if (written < 0 || written > int(size % 7)) __builtin_trap();
    return 0;
}
