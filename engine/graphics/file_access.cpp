#include "engine/graphics/file_access.h"

#include <cstdio>

#include "engine/core/mem.h"

// These go straight to stdio for now; they become the engine's file
// functions (whole-file load through the packs, open, read, write) once
// those exist, and nothing else in the graphics code touches files.

int grLoadFile(const char* path, char** out) {
    *out = nullptr;
    if (!path || !*path) return 0;
    FILE* f = std::fopen(path, "rb");
    if (!f) return 0;
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    if (size <= 0 || size >= 0x7FFFFFFF || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        return 0;
    }
    char* data = static_cast<char*>(memAlloc(unsigned(size)));
    const size_t read = data ? std::fread(data, 1, size_t(size), f) : 0;
    std::fclose(f);
    if (read != size_t(size)) {
        memFree(data);
        return 0;
    }
    *out = data;
    return int(size);
}

int grReadFileStart(const char* path, void* buffer, int capacity) {
    if (!path || !*path || capacity < 0) return -1;
    FILE* f = std::fopen(path, "rb");
    if (!f) return -1;
    const size_t read = std::fread(buffer, 1, size_t(capacity), f);
    std::fclose(f);
    return int(read);
}

bool grWriteFile(const char* path, const void* data, int size) {
    if (!path || !*path || !data || size < 0) return false;
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data, 1, size_t(size), f) == size_t(size);
    return std::fclose(f) == 0 && ok;
}
