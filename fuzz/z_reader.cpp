// Fuzzes the reader of compressed 'z' files: damaged input yields nothing,
// and what inflates is followed by its zeroed spare bytes.

#include <cstdint>
#include <vector>

#include "engine/core/mem.h"
#include "engine/core/pack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<char> bytes(data, data + size);  // exactly sized, so overreads are caught
    char* out = reinterpret_cast<char*>(1);
    const int unpacked = fileUnpackZ(bytes.data(), int(bytes.size()), &out);
    if (unpacked <= 0) {
        if (unpacked < 0 || out != nullptr) __builtin_trap();
        return 0;
    }
    for (int i = unpacked; i < unpacked + 256; ++i)
        if (out[i] != 0) __builtin_trap();
    memFree(out);
    return 0;
}
