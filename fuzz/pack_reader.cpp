// Fuzzes the pack reader: any bytes mount without reading out of bounds,
// and every registered entry loads (shared and counted) or fails cleanly.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/mem.h"
#include "engine/core/pack.h"

namespace {

// A file of its own for the pack, removed at exit.
const std::string& PackPath() {
    static const std::string* path = [] {
        const char* base = std::getenv("TMPDIR");
        auto* made = new std::string(std::string(base && *base ? base : "/tmp") + "/fuzz_pack_XXXXXX");
        const int fd = mkstemp(&(*made)[0]);
        if (fd >= 0) close(fd);
        std::atexit([] { std::remove(PackPath().c_str()); });
        return made;
    }();
    return *path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(PackPath().c_str(), "wb");
    if (!f) return 0;
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);

    const gFileName pack(PackPath().c_str());
    filePackOpen(&pack);
    std::vector<std::string> names;
    for (int i = 0; i < filePackEntryCount(); ++i) names.push_back(filePackEntryName(i));
    for (const std::string& text : names) {
        const gFileName name(text.c_str());
        if (!filePackHasEntry(&name)) __builtin_trap();
        char *first = nullptr, *second = nullptr;
        const int size1 = filePackLoadEntry(&name, &first);
        const int size2 = filePackLoadEntry(&name, &second);
        if (size1 != size2 || (size1 > 0) != (first != nullptr)) __builtin_trap();
        if (first && text.back() != 'z' && first != second) __builtin_trap();
        memFree(first);
        memFree(second);
    }
    filePackClose(&pack);
    if (filePackEntryCount() != 0) __builtin_trap();
    filePackFreeAll();
    return 0;
}
