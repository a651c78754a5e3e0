/*
 * Turns engine file names into paths on disk and carries out the reads, writes, deletions and
 * whole-file saves on them. Names for reading go through ResolveRead, which tries the localised
 * copy before the plain one; writing, deleting and stat use the name as given, apart from its
 * slashes and its case on disk. An entry found only in a pack has no disk path, so fileOpen
 * returns null for it while fileExists can still answer 1. fileSave and fileDelete finish by
 * syncing the folder and telling the step observer, the one piece of state kept here.
 */
#include "engine/core/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/debug_output.h"
#include "engine/core/file_case.h"
#include "engine/core/folders.h"
#include "engine/core/pack.h"
#include "engine/core/str.h"

namespace {

// Callers check text for null first. Narrow bytes are read unsigned, so the UTF-8 byte 0xC3 is 195
// and not a negative char that turns into a huge unit.
unsigned UnitAt(const gFileName& name, int i) {
    return name.wide ? static_cast<const char16_t*>(name.text)[i]
                     : static_cast<const unsigned char*>(name.text)[i];
}

unsigned FoldUnit(unsigned unit) {
    if (unit >= 'a' && unit <= 'z') return unit - 32;
    if (unit == '/') return '\\';
    return unit;
}

std::string WithSlashes(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

// A candidate exists as an entry of a loaded pack or on disk; *disk is its
// path on disk, empty when it is not there.
bool CandidateExists(const std::string& path, std::string* disk) {
    disk->clear();
    // Disk comes before packs, so a loose file yields its disk path even when a loaded pack has
    // the same entry.
    if (fileCaseFind(path, disk)) return true;
    disk->clear();
    const gFileName name(path.c_str());
    return filePackHasEntry(&name);
}

// The path that a read of name opens; *disk is where it is on disk.
std::string ResolveRead(const std::string& name, bool* exists, std::string* disk) {
    const std::string path = WithSlashes(name);
    if (filePathIsAbsolute(name.c_str())) {
        *exists = CandidateExists(path, disk);
        return path;
    }
    const std::string start = WithSlashes(sysGetStartFolderText().c_str());
    // The language becomes part of a path, so only a plain language code
    // may pick a localised copy.
    const char* language = sysGetLanguage();
    if (sysIsLanguageCode(language)) {
        gString localised;
        // With language "de" and start folder "./", "ui/a.ini" becomes
        // "./data/_localization/de/ui/a.ini".
        fileMakeDataPath(&localised, path.c_str(), start.c_str(), "data", language);
        if (CandidateExists(localised.c_str(), disk)) {
            *exists = true;
            return localised.c_str();
        }
    }
    gString plain;
    fileMakeDataPath(&plain, path.c_str(), start.c_str(), nullptr, nullptr);
    *exists = CandidateExists(plain.c_str(), disk);
    // The plain path is returned even when nothing is there, so the caller still has a path to
    // show; *exists tells the difference.
    return plain.c_str();
}

fileStepObserver g_stepObserver = nullptr;

void Step(const std::string& path) {
    if (g_stepObserver) g_stepObserver(path.c_str());
}

// Makes the entries of the file's folder durable (a rename, a removal): the
// file's own sync does not cover its name.
void SyncFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // "a.sav" gives ".", "/a.sav" gives "/" and "save/a.sav" gives "save".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// fopen that refuses folders, which open like files here.
FILE* OpenFile(const std::string& path, const char* mode) {
    FILE* file = std::fopen(path.c_str(), mode);
    if (!file) return nullptr;
    struct stat info;
    if (fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

}  // namespace

int gFileName::Length() const {
    if (!text) return 0;
    int n = 0;
    while (UnitAt(*this, n)) ++n;
    return n;
}

int gFileName::Compare(const gFileName& other) const {
    if (!text || !other.text) return 1;
    for (int i = 0;; ++i) {
        const unsigned a = UnitAt(*this, i), b = UnitAt(other, i);
        // Only 0 folds to 0, so equal folded units end both names together and neither is read
        // past its terminator.
        if (FoldUnit(a) != FoldUnit(b)) return 1;
        if (a == 0) return 0;
    }
}

void gFileName::CopyTo(char* buffer, int count) const {
    if (!buffer || !text || count <= 0) return;
    strPrintf(buffer, count, "%s", Utf8().c_str());
}

bool gFileName::IsEmpty() const { return !text || UnitAt(*this, 0) == 0; }

std::string gFileName::Utf8() const {
    if (!text) return std::string();
    if (wide) return strToUtf8(static_cast<const char16_t*>(text));
    return static_cast<const char*>(text);
}

FILE* fileOpen(const gFileName* name, int mode) {
    if (!name || name->IsEmpty()) return nullptr;
    if (mode == FILE_OPEN_READ) {
        bool exists = false;
        std::string disk;
        ResolveRead(name->Utf8(), &exists, &disk);
        return disk.empty() ? nullptr : OpenFile(disk, "rb");
    }
    // Matching the case makes a write to "Save.dat" reuse an existing "save.dat" instead of
    // putting a second file beside it.
    const std::string path = fileCaseForWriting(WithSlashes(name->Utf8()));
    return OpenFile(path, mode == FILE_OPEN_WRITE ? "wb" : "r+b");
}

int fileClose(FILE* file) {
    if (!file) return 0;
    std::fclose(file);
    return 1;
}

int fileRead(FILE* file, void* buffer, int size) {
    if (!file || !buffer || size <= 0) return 0;
    return int(std::fread(buffer, 1, size_t(size), file));
}

int fileWrite(FILE* file, const void* buffer, unsigned size) {
    if (!file || !buffer || size == 0) return 0;
    const size_t written = std::fwrite(buffer, 1, size, file);
    // Hands the bytes to the system at once, so they outlive a crash of the process, though not a
    // power loss; that takes the sync done in fileSave.
    std::fflush(file);
    return int(written);
}

int fileSeek(FILE* file, int offset) {
    if (!file) return 1;
    return std::fseek(file, offset, SEEK_SET) == 0 ? 0 : 1;
}

long fileGetSize(FILE* file) {
    if (!file) return 0;
    const long position = std::ftell(file);
    if (position < 0 || std::fseek(file, 0, SEEK_END) != 0) return 0;
    const long size = std::ftell(file);
    std::fseek(file, position, SEEK_SET);
    return size < 0 ? 0 : size;
}

// The flag rises when a read runs into the end, not when the position merely reaches it. Null
// counts as the end, which stops a read loop.
int fileEof(FILE* file) { return file ? std::feof(file) : 1; }

int fileExists(const gFileName* name) {
    if (!name || name->IsEmpty()) return 0;
    if (filePackHasEntry(name)) return 1;
    // Opening the file, where stat would do for mere presence, makes an unreadable file count as
    // missing.
    FILE* file = fileOpen(name, FILE_OPEN_READ);
    if (!file) return 0;
    std::fclose(file);
    return 1;
}

int fileDelete(const gFileName* name) {
    if (!name || name->IsEmpty()) return 0;
    const std::string path = WithSlashes(name->Utf8());
    std::string found;
    const std::string target = fileCaseFind(path, &found) ? found : path;
    const int result = std::remove(target.c_str());
    if (result == 0) {
        SyncFolderOf(target);
        Step(target);
    }
    return result;
}

int fileStat(const gFileName* name, struct stat* info) {
    if (!name || name->IsEmpty() || !info) return -1;
    std::string found;
    if (!fileCaseFind(WithSlashes(name->Utf8()), &found)) return -1;
    return stat(found.c_str(), info);
}

int fileSave(const gFileName* name, const void* data, unsigned size) {
    if (!name || name->IsEmpty() || (!data && size > 0)) return 0;
    const std::string path = fileCaseForWriting(WithSlashes(name->Utf8()));
    // It lies in the target's folder because rename replaces a file in one step only within one
    // file system.
    const std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        logWarning("Cannot write %s: %s", temporary.c_str(), std::strerror(errno));
        return 0;
    }
    bool ok = size == 0 || std::fwrite(data, 1, size, file) == size;
    // ok stands last in each &&, so every step runs even after a failed one and the file is closed
    // in any case. The flush moves stdio's buffer to the system and fsync moves it to disk; both
    // must precede the rename, or the new name could show incomplete data after a power loss.
    ok = std::fflush(file) == 0 && ok;
    ok = fsync(fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (ok) Step(temporary);
    if (ok && std::rename(temporary.c_str(), path.c_str()) == 0) {
        SyncFolderOf(path);
        Step(path);
        return int(size);
    }
    logWarning("Cannot write %s: %s", path.c_str(), std::strerror(errno));
    std::remove(temporary.c_str());
    return 0;
}

void fileRemoveStaleSaves(const char* folder) {
    if (!folder || !*folder) return;
    DIR* dir = opendir(folder);
    if (!dir) return;
    const std::string base = WithSlashes(folder) + "/";
    static const char kSuffix[] = ".tmp";
    const size_t suffix = sizeof kSuffix - 1;
    bool removed = false;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // The <= also passes over a file named just ".tmp", which has no save name in front of the
        // suffix.
        if (name.size() <= suffix || name.compare(name.size() - suffix, suffix, kSuffix) != 0) continue;
        const std::string path = base + name;
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        // remove stands left of the || so that it runs for each match; the other way round, the
        // first success would skip the rest.
        removed = std::remove(path.c_str()) == 0 || removed;
    }
    closedir(dir);
    // SyncFolderOf cuts at the last slash, so "save/." syncs "save" itself.
    if (removed) SyncFolderOf(base + ".");
}

fileStepObserver fileSetStepObserver(fileStepObserver observer) {
    const fileStepObserver old = g_stepObserver;
    g_stepObserver = observer;
    return old;
}

gString* fileMakeDataPath(gString* out, const char* name, const char* base, const char* dataFolder,
                          const char* language) {
    if (!base || !*base) {
        *out = gString(name);
        return out;
    }
    gString dir(base);
    if (dataFolder && *dataFolder) filePathJoin(&dir, gString(base), gString(dataFolder));
    gString withSlash;
    filePathAddSlash(&withSlash, dir, '/');
    if (language && *language)
        *out = withSlash + gString("_localization/") + gString(language) + gString("/") + gString(name);
    else
        *out = withSlash + gString(name);
    return out;
}

bool fileResolveRead(const gFileName* name, gString* path) {
    if (!name || name->IsEmpty()) {
        *path = gString();
        return false;
    }
    bool exists = false;
    std::string disk;
    *path = gString(ResolveRead(name->Utf8(), &exists, &disk));
    return exists;
}

const char* fileCheckExt(const char* path, const char* ext) {
    if (!path || !ext) return nullptr;
    const size_t length = std::strlen(path);
    if (length < std::strlen(ext)) return nullptr;
    const char* dot = std::strrchr(path, '.');
    if (!dot) return nullptr;
    // ext comes without its dot: "a/X.INI" with "ini" returns "INI", a pointer into path that
    // lives no longer than path does.
    return strICmp(dot + 1, ext) == 0 ? dot + 1 : nullptr;
}
