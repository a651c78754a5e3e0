/*
 * Serves settings from a cache of loaded ini files, so that calls naming the same file share one
 * gIniFile. Getters go from the file name through iniGetFile to the key and then convert its text;
 * text results are copied into a ring of static buffers. Setters change the cached object, which
 * reaches the disk when save is set or a save function runs. Cache and ring are shared without a
 * lock, so calls must not overlap between threads.
 */
#include "engine/core/ini.h"
#include "engine/core/globals.h"

#include <charconv>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/str.h"

namespace {

constexpr int kRingSize = 4;
constexpr int kRingBytes = 2048;

// Narrow and wide results share the same slots, so both kinds count towards the four that may be
// alive at once.
union RingBuffer {
    char narrow[kRingBytes];
    char16_t wide[kRingBytes / 2];
};

RingBuffer g_ring[kRingSize];
int g_ringIndex = 0;

// last points into files without owning, so it must be reset whenever files is cleared. Holding
// the files by unique_ptr keeps their addresses fixed while the vector grows.
struct IniCache {
    std::vector<std::unique_ptr<gIniFile>> files;  // in order of first use
    gIniFile* last = nullptr;
};

// Built on first use, so settings can be read while other modules' globals are still being built.
IniCache& Cache() {
    static IniCache cache;
    return cache;
}

// Advances before use: the slots go 1, 2, 3, 0, and the fifth result overwrites the first.
RingBuffer& NextBuffer() {
    g_ringIndex = (g_ringIndex + 1) % kRingSize;
    return g_ring[g_ringIndex];
}

// Tries the last file found first, which saves the scan when many keys are read from one file in a
// row.
gIniFile* FindCached(const std::string& name) {
    IniCache& cache = Cache();
    if (cache.last && strICmp(cache.last->GetName().c_str(), name.c_str()) == 0) return cache.last;
    for (const auto& file : cache.files) {
        if (strICmp(file->GetName().c_str(), name.c_str()) == 0) {
            cache.last = file.get();
            return cache.last;
        }
    }
    return nullptr;
}

// Looks without loading, so iniSave and iniClear do nothing for a file that is not cached.
gIniFile* FindCached(const gFileName* file) {
    if (!file || file->IsEmpty()) return nullptr;
    return FindCached(file->Utf8());
}

gIniKey* FindKey(const gFileName* file, const char* section, const char* key) {
    gIniFile* ini = iniGetFile(file);
    return ini ? ini->FindKey(section, key) : nullptr;
}

// The leading decimal integer of text, clamped to the range of int.
int ParseInt(const char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    bool negative = false;
    // Steps over either sign; just '-' sets negative.
    if (*text == '-' || *text == '+') negative = *text++ == '-';
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        // Held at 2147483648, one above INT_MAX, so that "-2147483648" still comes out exactly. It
        // also keeps a long row of digits from overflowing value, since the next step reaches at
        // most 21474836489.
        if (value > 1LL + INT_MAX) value = 1LL + INT_MAX;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return int(value);
}

void Saved(gIniFile* ini, bool save) {
    if (ini && save) ini->Save(true);
}

}  // namespace

gIniFile* iniGetFile(const gFileName* file) {
    if (!file || file->IsEmpty()) return nullptr;
    const std::string name = file->Utf8();
    if (gIniFile* cached = FindCached(name)) return cached;
    IniCache& cache = Cache();
    cache.files.push_back(std::make_unique<gIniFile>(name.c_str()));
    cache.last = cache.files.back().get();
    return cache.last;
}

const char* iniGetString(const gFileName* file, const char* section, const char* key, const char* def) {
    const gIniKey* found = FindKey(file, section, key);
    if (!found) return def;
    const char* value = found->GetText();
    // Drops the opening quote alone; a closing one stays in the result.
    if (*value == '"') ++value;
    char* buffer = NextBuffer().narrow;
    strPrintf(buffer, kRingBytes, "%s", value);
    return buffer;
}

const char16_t* iniGetWString(const gFileName* file, const char* section, const char* key,
                              const char16_t* def) {
    // An empty key returns def before the file is looked up or loaded.
    if (!key || !*key) return def;
    const gIniKey* found = FindKey(file, section, key);
    if (!found) return def;
    const char16_t* value = found->GetTextW();
    if (*value == u'"') ++value;
    char16_t* buffer = NextBuffer().wide;
    // 1024 units: at most 1023 of text and the terminator.
    const int capacity = kRingBytes / 2;
    int n = 0;
    while (n < capacity - 1 && value[n]) ++n;
    // Never end on the first half of a surrogate pair.
    if (value[n] && n > 0 && value[n - 1] >= 0xD800 && value[n - 1] < 0xDC00) --n;
    for (int i = 0; i < n; ++i) buffer[i] = value[i];
    buffer[n] = 0;
    return buffer;
}

// def stands in for a missing key, not for bad text: "12px" gives 12 and "abc" gives 0.
int iniGetInt(const gFileName* file, const char* section, const char* key, int def) {
    const gIniKey* found = FindKey(file, section, key);
    return found ? ParseInt(found->GetText()) : def;
}

float iniGetFloat(const gFileName* file, const char* section, const char* key, float def) {
    const gIniKey* found = FindKey(file, section, key);
    return found ? strToFloat(found->GetText()) : def;
}

int iniGetSectionNames(const gFileName* file, char* buffer, int size) {
    gIniFile* ini = iniGetFile(file);
    if (!ini) {
        if (buffer && size > 0) buffer[0] = 0;
        // The empty list is a lone terminator, hence the count of 1.
        return buffer && size > 0 ? 1 : 0;
    }
    return ini->GetSectionNames(buffer, size);
}

bool iniHasSection(const gFileName* file, const char* section) {
    gIniFile* ini = iniGetFile(file);
    return ini && ini->FindSection(section);
}

void iniSetString(const gFileName* file, const char* section, const char* key, const char* value, bool save) {
    gIniFile* ini = iniGetFile(file);
    if (!ini) return;
    ini->SetString(section, key, value);
    Saved(ini, save);
}

void iniSetWString(const gFileName* file, const char* section, const char* key, const char16_t* value,
                   bool save) {
    gIniFile* ini = iniGetFile(file);
    if (!ini) return;
    ini->SetWString(section, key, value);
    Saved(ini, save);
}

void iniSetInt(const gFileName* file, const char* section, const char* key, int value, bool save) {
    // The longest value, "-2147483648", takes 11 characters and the terminator.
    char text[16];
    strPrintf(text, sizeof text, "%d", value);
    iniSetString(file, section, key, text, save);
}

void iniSetFloat(const gFileName* file, const char* section, const char* key, float value, bool save) {
    // to_chars, unlike printf, never uses the locale's decimal separator.
    char text[64];
    // The largest float has 39 digits before the point; with sign, point and six decimals that
    // makes 47 characters, so the result fits. The - 1 keeps room for the terminator, which
    // to_chars does not write.
    const auto result = std::to_chars(text, text + sizeof text - 1, double(value), std::chars_format::fixed, 6);
    *result.ptr = 0;
    iniSetString(file, section, key, text, save);
}

void iniSave(const gFileName* file) {
    if (gIniFile* ini = FindCached(file)) ini->Save(true);
}

void iniSaveAll() {
    // Unmodified files are skipped, so files that were merely read are not rewritten.
    for (const auto& ini : Cache().files)
        if (ini->IsModified()) ini->Save(false);
}

void iniDeleteSection(const gFileName* file, const char* section) {
    gIniFile* ini = iniGetFile(file);
    if (!ini) return;
    ini->DeleteSection(section);
    ini->Save(true);
}

void iniClear(const gFileName* file) {
    gIniFile* ini = FindCached(file);
    if (!ini) return;
    ini->Save(true);
    // Must follow the save, which would otherwise write the emptied file. The object stays in the
    // cache, so pointers from iniGetFile remain valid.
    ini->Clear();
    Cache().last = nullptr;
}

// Destroys the gIniFile objects, so pointers got from iniGetFile must not be used afterwards. Text
// results stay readable, being copies in the ring.
void iniUnloadAll() {
    IniCache& cache = Cache();
    cache.last = nullptr;
    cache.files.clear();
}

namespace {
// Runs while this module's globals are built, which puts the cache in the teardown table before
// main.
const bool g_globalRow = sysRegisterGlobal(kGlobalIniCache, "ini file cache", iniUnloadAll);
}  // namespace
