#pragma once
// Builds pack files and compressed 'z' files for tests and benchmarks.

#include <zlib.h>

#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

struct PackFile {
    std::string name;
    std::string data;
};

// version byte, then per entry: u32 LE size, name, 0, a pad byte from
// version 2 when the data would start at an odd offset, the data.
inline std::string MakePack(int version, const std::vector<PackFile>& files) {
    std::string out(1, char(version));
    for (const PackFile& f : files) {
        const uint32_t size = uint32_t(f.data.size());
        for (int i = 0; i < 4; ++i) out.push_back(char((size >> (8 * i)) & 0xFF));
        out += f.name;
        out.push_back('\0');
        if (version >= 2 && (out.size() & 1)) out.push_back('\0');
        out += f.data;
    }
    return out;
}

// 8 bytes not read, the size in 8 decimal digits (declared, or the real
// size when negative), the zlib stream of data.
inline std::string MakeCompressed(const std::string& data, long declared = -1) {
    uLongf packedSize = compressBound(uLong(data.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, reinterpret_cast<const Bytef*>(data.data()),
             uLong(data.size()));
    packed.resize(packedSize);
    char digits[32];
    std::snprintf(digits, sizeof digits, "%08ld", declared < 0 ? long(data.size()) : declared);
    return std::string("ZHEADER!") + std::string(digits).substr(0, 8) + packed;
}
