#include "engine/graphics/file_access.h"

#include <cstring>

#include "engine/core/file.h"
#include "engine/core/mem.h"
#include "engine/core/pack.h"

int grLoadFile(const char* path, char** out) {
    *out = nullptr;
    if (!path || !*path) return 0;
    const gFileName name(path);
    char* loaded = nullptr;
    const int size = fileLoad(&name, &loaded);
    if (size <= 0 || !loaded) {
        memFree(loaded);
        return 0;
    }
    // A pack entry's buffer is shared with its other holders, and image
    // readers may keep and change the bytes they were given: hand out a
    // private copy.
    char* copy = static_cast<char*>(memAlloc(unsigned(size)));
    if (copy) std::memcpy(copy, loaded, size_t(size));
    memFree(loaded);
    *out = copy;
    return copy ? size : 0;
}

int grReadFileStart(const char* path, void* buffer, int capacity) {
    if (!path || !*path || capacity < 0) return -1;
    const gFileName name(path);
    FILE* f = fileOpen(&name, 1);
    if (!f) return -1;
    const int read = capacity > 0 ? fileRead(f, buffer, capacity) : 0;
    fileClose(f);
    return read;
}

bool grWriteFile(const char* path, const void* data, int size) {
    if (!path || !*path || !data || size < 0) return false;
    const gFileName name(path);
    FILE* f = fileOpen(&name, 2);
    if (!f) return false;
    const bool ok = size == 0 || fileWrite(f, data, unsigned(size)) == size;
    fileClose(f);
    return ok;
}
