#include "engine/core/pack.h"
#include "engine/core/globals.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/debug_output.h"
#include "engine/core/ini.h"
#include "engine/core/mem.h"

namespace {

constexpr int kMaxNameBytes = 1024;  // with the terminating 0
constexpr uint32_t kMaxRefs = UINT32_MAX;

struct PackEntry {
    std::string name;  // as stored, '/' separators; empty once its pack is closed
    char* data = nullptr;
    FILE* file = nullptr;
    uint32_t offset = 0;
    uint32_t size = 0;
    uint32_t refs = 0;
};

struct Pack {
    std::string name;
    FILE* file = nullptr;
    long size = 0;
};

struct PackTables {
    // memFree may ask from any thread; entries are loaded on the main thread.
    // Recursive because freeing inside the tables comes back through memFree.
    std::recursive_mutex mutex;
    std::vector<Pack> packs;
    std::vector<PackEntry> entries;
    std::unordered_map<std::string, size_t> byName;   // folded name -> entry
    std::unordered_map<const void*, size_t> byData;  // loaded buffer -> entry
};

// Never destroyed: memFree runs from static destructors too.
PackTables& Tables() {
    static PackTables* tables = new PackTables;
    return *tables;
}

// Loaded entry buffers; lets memFree skip the tables when there are none.
std::atomic<int> g_loadedEntries{0};

// The key under which names match: ASCII letters in upper case, '\' as '/'.
std::string Fold(const std::string& name) {
    std::string folded = name;
    // Without branches, so that the loop runs on whole vectors.
    for (char& c : folded) {
        const unsigned char u = static_cast<unsigned char>(c);
        c = char(unsigned(u - 'a') < 26u ? u - 32 : u == '\\' ? '/' : u);
    }
    return folded;
}

bool EndsInZ(const std::string& name) { return !name.empty() && name.back() == 'z'; }

PackEntry* FindEntry(PackTables& t, const gFileName* name) {
    if (!name || name->IsEmpty()) return nullptr;
    auto it = t.byName.find(Fold(name->Utf8()));
    return it == t.byName.end() ? nullptr : &t.entries[it->second];
}

void RebuildIndexes(PackTables& t) {
    t.byName.clear();
    t.byData.clear();
    for (size_t i = 0; i < t.entries.size(); ++i) {
        const PackEntry& e = t.entries[i];
        if (e.file) t.byName.emplace(Fold(e.name), i);
        if (e.data) t.byData.emplace(e.data, i);
    }
}

void Register(PackTables& t, std::string name, FILE* file, uint32_t offset, uint32_t size) {
    if (name.empty()) return;
    if (!t.byName.try_emplace(Fold(name), t.entries.size()).second) return;
    PackEntry entry;
    entry.name = std::move(name);
    entry.file = file;
    entry.offset = offset;
    entry.size = size;
    t.entries.push_back(std::move(entry));
}

// The directory is spread over the whole pack, a header before each
// entry's data. It is read in pieces that start small and double while the
// headers follow each other closely (a pack of small entries is read
// almost as one plain read), and start small again after a skip over large
// data, which is never read.
constexpr long kFirstReadBytes = 64L << 10;
constexpr long kLargestReadBytes = 4L << 20;
// Size, name with its end, pad byte.
constexpr long kLongestHeader = 4 + kMaxNameBytes + 1;

class DirectoryReader {
public:
    DirectoryReader(FILE* file, long size)
        : m_file(file), m_size(size), m_buffer(new unsigned char[size_t(std::min(size, kLargestReadBytes))]) {}

    // The bytes [offset, offset + count) in memory, where count is the
    // smaller of `want` and what the pack has from offset; null when they
    // cannot be read.
    const unsigned char* Bytes(long offset, long want) {
        const long count = std::min(want, m_size - offset);
        if (offset < m_start || offset + count > m_start + m_filled) {
            // Going on where the last piece ended: dense headers, read more.
            const bool adjacent = offset <= m_start + m_filled && m_filled > 0;
            m_step = adjacent ? std::min(m_step * 2, kLargestReadBytes) : kFirstReadBytes;
            const long length = std::min(m_step, m_size - offset);
            m_start = offset;
            m_filled = 0;
            if (std::fseek(m_file, offset, SEEK_SET) != 0) return nullptr;
            m_filled = long(std::fread(m_buffer.get(), 1, size_t(length), m_file));
            if (m_filled < count) return nullptr;
        }
        return m_buffer.get() + (offset - m_start);
    }
    // Bytes in memory from offset (after a successful Bytes call for it).
    long Held(long offset) const { return m_start + m_filled - offset; }

private:
    FILE* m_file;
    long m_size;
    std::unique_ptr<unsigned char[]> m_buffer;  // kLargestReadBytes or the whole pack, if smaller
    long m_start = 0, m_filled = 0;
    long m_step = kFirstReadBytes;
};

// Walks the directory; stops at the first damaged entry, keeping those before.
void ReadDirectory(PackTables& t, const Pack& pack) {
    DirectoryReader reader(pack.file, pack.size);
    const unsigned char* first = reader.Bytes(0, 1);
    if (!first) return;
    const int version = first[0];
    long offset = 1;
    while (offset < pack.size) {
        const unsigned char* header = reader.Bytes(offset, kLongestHeader);
        if (pack.size - offset < 4 || !header) {
            logWarning("Pack %s: directory cut short at offset %ld", pack.name.c_str(), offset);
            return;
        }
        const uint32_t size = uint32_t(header[0]) | uint32_t(header[1]) << 8 | uint32_t(header[2]) << 16 |
                              uint32_t(header[3]) << 24;
        offset += 4;
        // At most kMaxNameBytes - 1 bytes and their end, inside the pack.
        const unsigned char* name = header + 4;
        const long room = std::min(reader.Held(offset), long(kMaxNameBytes));
        const auto* end = static_cast<const unsigned char*>(std::memchr(name, 0, size_t(room)));
        if (!end) {
            logWarning("Pack %s: entry name without an end at offset %ld", pack.name.c_str(), offset);
            return;
        }
        std::string text(reinterpret_cast<const char*>(name), size_t(end - name));
        if (std::memchr(text.data(), '\\', text.size()))
            for (char& c : text)
                if (c == '\\') c = '/';
        offset += long(text.size()) + 1;
        if (version >= 2 && (offset & 1)) ++offset;
        if (offset > pack.size || size > uint64_t(pack.size - offset)) {
            logWarning("Pack %s: entry %s runs past the end of the pack", pack.name.c_str(), text.c_str());
            return;
        }
        Register(t, std::move(text), pack.file, uint32_t(offset), size);
        offset += long(size);
    }
}

// Reads an entry's bytes into a new buffer with a 0 byte after them.
char* ReadEntry(const PackEntry& e) {
    char* buffer = static_cast<char*>(std::malloc(size_t(e.size) + 1));
    if (!buffer) return nullptr;
    if (std::fseek(e.file, long(e.offset), SEEK_SET) != 0 ||
        std::fread(buffer, 1, e.size, e.file) != e.size) {
        std::free(buffer);
        logWarning("Pack entry %s cannot be read", e.name.c_str());
        return nullptr;
    }
    buffer[e.size] = 0;
    return buffer;
}

int Unpack(const char* source, long sourceSize, char** out, const char* what) {
    *out = nullptr;
    if (!source || sourceSize < 16) {
        logWarning("Compressed file %s is too short", what);
        return 0;
    }
    char digits[9];
    std::memcpy(digits, source + 8, 8);
    digits[8] = 0;
    const int declared = std::atoi(digits);
    // Deflate packs at most about 1032 to 1, so a larger claim is damage.
    const long long mostPossible = (long long)(sourceSize - 16) * 1100 + 1024;
    if (declared <= 0 || declared > kUnpackedSizeLimit || declared > mostPossible) {
        logWarning("Compressed file %s declares a bad size (%s)", what, digits);
        return 0;
    }
    char* buffer = static_cast<char*>(memAlloc(unsigned(declared) + 256));
    if (!buffer) {
        logWarning("Compressed file %s: no memory for %d bytes", what, declared);
        return 0;
    }
    uLongf unpacked = uLongf(declared);
    const int result = uncompress(reinterpret_cast<Bytef*>(buffer), &unpacked,
                                  reinterpret_cast<const Bytef*>(source + 16), uLong(sourceSize - 16));
    if (result != Z_OK || unpacked == 0) {
        logWarning("Compressed file %s is damaged (zlib %d)", what, result);
        memFree(buffer);
        return 0;
    }
    std::memset(buffer + unpacked, 0, size_t(declared) + 256 - unpacked);
    *out = buffer;
    return int(unpacked);
}

}  // namespace

int fileUnpackZ(const char* source, int sourceSize, char** out) {
    if (!out) return 0;
    return Unpack(source, sourceSize, out, "in memory");
}

int fileLoad(const gFileName* name, char** out) {
    if (!out) return 0;
    *out = nullptr;
    if (!name || name->IsEmpty()) return 0;
    const int fromPack = filePackLoadEntry(name, out);
    if (fromPack > 0) return fromPack;

    FILE* file = fileOpen(name, FILE_OPEN_READ);
    if (!file) return 0;
    const long size = fileGetSize(file);
    const std::string text = name->Utf8();
    int result = 0;
    if (size <= 0) {
        result = 0;
    } else if (size > kFileLoadLimit) {
        logWarning("File %s is too large to load (%ld bytes)", text.c_str(), size);
    } else if (EndsInZ(text)) {
        char* packed = static_cast<char*>(std::malloc(size_t(size)));
        if (packed && std::fread(packed, 1, size_t(size), file) == size_t(size))
            result = Unpack(packed, size, out, text.c_str());
        else
            logWarning("File %s cannot be read", text.c_str());
        std::free(packed);
    } else {
        char* buffer = static_cast<char*>(memAlloc(unsigned(size) + 1));
        const size_t got = buffer ? std::fread(buffer, 1, size_t(size), file) : 0;
        if (got > 0) {
            buffer[got] = 0;
            *out = buffer;
            result = int(got);
        } else {
            memFree(buffer);
        }
    }
    std::fclose(file);
    return result;
}

void filePackMountFromConfig() {
    const gFileName config("game.ini");
    const char* pack = iniGetString(&config, "main", "pack", "");
    if (pack && *pack) {
        const gFileName name(pack);
        filePackOpen(&name);
    }
}

int filePackOpen(const gFileName* name) {
    FILE* file = fileOpen(name, FILE_OPEN_READ);
    if (!file) return 0;
    PackTables& t = Tables();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    for (const Pack& pack : t.packs) {
        const gFileName known(pack.name.c_str());
        if (known.Compare(*name) == 0) {
            std::fclose(file);
            return 0;
        }
    }
    Pack pack;
    pack.name = name->Utf8();
    pack.file = file;
    pack.size = fileGetSize(file);
    t.packs.push_back(pack);
    // Offsets are 32-bit.
    if (pack.size > long(UINT32_MAX)) {
        logWarning("Pack %s is too large", pack.name.c_str());
        return 1;
    }
    if (pack.size > 0) ReadDirectory(t, pack);
    return 1;
}

void filePackClose(const gFileName* name) {
    if (!name || name->IsEmpty()) return;
    PackTables& t = Tables();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    for (size_t i = 0; i < t.packs.size(); ++i) {
        const gFileName known(t.packs[i].name.c_str());
        if (known.Compare(*name) != 0) continue;
        FILE* file = t.packs[i].file;
        std::vector<PackEntry> kept;
        for (PackEntry& e : t.entries) {
            if (e.file != file) {
                kept.push_back(e);
            } else if (e.data) {
                // Still held: no longer found by name, freed by its last holder.
                e.file = nullptr;
                e.name.clear();
                kept.push_back(e);
            }
        }
        t.entries.swap(kept);
        RebuildIndexes(t);
        std::fclose(file);
        t.packs.erase(t.packs.begin() + long(i));
        return;
    }
}

bool filePackHasEntry(const gFileName* name) {
    PackTables& t = Tables();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    return FindEntry(t, name) != nullptr;
}

int filePackLoadEntry(const gFileName* name, char** out) {
    if (!out) return 0;
    *out = nullptr;
    PackTables& t = Tables();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    PackEntry* e = FindEntry(t, name);
    if (!e || e->size == 0) return 0;

    if (e->size > kFileLoadLimit) {
        logWarning("Pack entry %s is too large to load", e->name.c_str());
        return 0;
    }
    if (EndsInZ(e->name)) {
        // Inflated copies are the caller's; the packed bytes are not kept.
        char* packed = ReadEntry(*e);
        if (!packed) return 0;
        const int size = Unpack(packed, long(e->size), out, e->name.c_str());
        std::free(packed);
        return size;
    }
    if (e->data) {
        if (e->refs == kMaxRefs) {
            // The count is full: this holder gets a copy of its own.
            char* copy = static_cast<char*>(std::malloc(size_t(e->size) + 1));
            if (!copy) return 0;
            std::memcpy(copy, e->data, size_t(e->size) + 1);
            *out = copy;
            return int(e->size);
        }
        ++e->refs;
        *out = e->data;
        return int(e->size);
    }
    char* data = ReadEntry(*e);
    if (!data) return 0;
    e->data = data;
    e->refs = 1;
    t.byData.emplace(data, size_t(e - t.entries.data()));
    ++g_loadedEntries;
    *out = data;
    return int(e->size);
}

int filePackReleaseBuffer(void* p) {
    if (!p || g_loadedEntries.load() == 0) return 0;
    PackTables& t = Tables();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    auto it = t.byData.find(p);
    if (it == t.byData.end()) return 0;
    PackEntry& e = t.entries[it->second];
    if (--e.refs > 0) return 1;
    e.data = nullptr;
    t.byData.erase(it);
    --g_loadedEntries;
    return 0;
}

void filePackFreeAll() {
    PackTables& t = Tables();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    // Buffers still held stay valid and are freed by their last holder, as
    // when one pack is closed: global objects may let go after the packs.
    std::vector<PackEntry> held;
    for (PackEntry& e : t.entries) {
        if (!e.data) continue;
        e.file = nullptr;
        e.name.clear();
        held.push_back(e);
    }
    for (Pack& pack : t.packs) std::fclose(pack.file);
    t.packs.clear();
    t.entries.swap(held);
    RebuildIndexes(t);
}

int filePackEntryCount() {
    PackTables& t = Tables();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    return int(t.entries.size());
}

const char* filePackEntryName(int index) {
    PackTables& t = Tables();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    if (index < 0 || size_t(index) >= t.entries.size()) return nullptr;
    return t.entries[size_t(index)].name.c_str();
}

void filePackDebugOut() {
    PackTables& t = Tables();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    for (const PackEntry& e : t.entries)
        if (e.file) logDebug("%s", e.name.c_str());
}

namespace {
const bool g_globalRow = sysRegisterGlobal(kGlobalPackTable, "pack table", filePackFreeAll);
}  // namespace
