#pragma once
// The engine's file functions. Every file is read and written through these.
// A file name is UTF-8 (or UTF-16 when its wide flag is set); '\' and '/'
// both separate folders. A name opened for reading is resolved: an absolute
// name as it is; otherwise the localised copy
//   <start folder>data/_localization/<language>/<name>
// when it exists (in a loaded pack or on disk), else <start folder><name>.
// On disk a name that does not exist exactly is matched ignoring ASCII case.
// Packs, compressed files and whole-file loading are in pack.h.

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "engine/core/gstring.h"

// The file-name argument of the file and ini functions. It does not own
// its text.
struct gFileName {
    const void* text = nullptr;
    int wide = 0;  // 0: text is UTF-8 (char), 1: text is UTF-16 (char16_t)

    gFileName() = default;
    gFileName(const char* name) : text(name), wide(0) {}
    gFileName(const char16_t* name) : text(name), wide(1) {}

    // Characters, in the units of the wide flag.
    int Length() const;
    // 0 when both names are equal with ASCII case ignored and '/' taken as
    // '\'; 1 otherwise or when either text is null. A narrow and a wide name
    // are compared unit by unit.
    int Compare(const gFileName& other) const;
    // Copies at most count - 1 bytes of the name (as UTF-8) and terminates.
    void CopyTo(char* buffer, int count) const;
    bool IsEmpty() const;
    // The name as UTF-8.
    std::string Utf8() const;
};

// Modes of fileOpen.
enum { FILE_OPEN_READ = 1, FILE_OPEN_WRITE = 2, FILE_OPEN_UPDATE = 3 };

// Mode 1: "rb" after the read resolution. Mode 2: "wb", any other mode
// "r+b", both with the name as given (relative to the current folder).
// Null for an empty name, a missing file or a folder.
FILE* fileOpen(const gFileName* name, int mode);
int fileClose(FILE* file);
int fileRead(FILE* file, void* buffer, int size);
// Writes and flushes; the bytes written.
int fileWrite(FILE* file, const void* buffer, unsigned size);
// Seeks to the absolute offset: 0, or 1 for a null file or a failed seek.
int fileSeek(FILE* file, int offset);
// Size in bytes (the position is kept); 0 for null.
long fileGetSize(FILE* file);
int fileEof(FILE* file);
// 1 when the name is an entry of a loaded pack or opens for reading.
int fileExists(const gFileName* name);
// remove() of the name as given, then its folder synced; 0 when removed,
// also for an empty name.
int fileDelete(const gFileName* name);
// stat() of the name as given (ASCII case ignored on disk); -1 when missing.
int fileStat(const gFileName* name, struct stat* info);
// Writes data as the whole new content of the file: into a temporary file
// "<name>.tmp" beside it, flushed to disk, then renamed over it and the
// folder synced, so a failure, a kill or a power loss leaves either the old
// file or the new one. The bytes written, 0 on failure.
int fileSave(const gFileName* name, const void* data, unsigned size);
// Removes the temporaries of saves into the folder that a kill left before
// their rename (regular files "<name>.tmp" directly inside). Only while no
// other process saves there: at start, once this copy of the game is the
// only one.
void fileRemoveStaleSaves(const char* folder);

// Called with the path of each step fileSave and fileDelete take on disk: a
// save's temporary once written, then the file once renamed (folder
// synced); a deleted file once removed (folder synced). Lets a test stop a
// process between two steps. Null for none; the one replaced is returned.
using fileStepObserver = void (*)(const char* path);
fileStepObserver fileSetStepObserver(fileStepObserver observer);

// One candidate of the read resolution: name when base is empty, else
// base[/dataFolder]/ followed by "_localization/<language>/" when language
// is not empty, then name. Any argument may be null.
gString* fileMakeDataPath(gString* out, const char* name, const char* base, const char* dataFolder,
                          const char* language);
// The path that fileOpen mode 1 opens for name (with '/' separators); true
// when it exists in a loaded pack or on disk.
bool fileResolveRead(const gFileName* name, gString* path);

// The extension of path when it is ext (ASCII case ignored): the text after
// the last '.' (searched from the end, across folder separators). Null when
// either is null, path is shorter than ext, there is no '.' or the text
// differs.
const char* fileCheckExt(const char* path, const char* ext);
