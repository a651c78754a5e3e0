#pragma once
// Packs, compressed 'z' files and whole-file loading.
//
// A pack is one file holding many: a version byte, then entries of
//   u32 LE data size, a name ending in a 0 byte ('\' reads as '/'),
//   from version 2 a pad byte when the data would start at an odd offset,
//   the data.
// A file whose name ends in 'z' is compressed: 8 bytes not read, the
// unpacked size in 8 decimal ASCII digits, one zlib stream.
//
// fileLoad looks in the loaded packs first, then on disk (file.h), and
// inflates 'z' files on the way. A plain pack entry's buffer is shared by
// its holders and counted; memFree drops one share.

#include "engine/core/file.h"

// Limits on what a pack or a compressed file may declare.
constexpr long kFileLoadLimit = 512L << 20;
constexpr int kUnpackedSizeLimit = 256 << 20;

// The whole file: its size and *out a buffer from memAlloc (freed with
// memFree) with a 0 byte after the data; 0 and *out null when the file is
// missing, empty or damaged.
int fileLoad(const gFileName* name, char** out);
// Inflates a compressed file held in source: the unpacked size and *out a
// buffer with 256 zeroed spare bytes after the data; 0 and *out null (and a
// warning) for damaged data.
int fileUnpackZ(const char* source, int sourceSize, char** out);

// Opens the pack named in game.ini [main] pack, when there is one.
void filePackMountFromConfig();
// Opens a pack (read resolution of fileOpen) and registers its entries. An
// entry whose name is registered already is skipped: the first one wins.
// A damaged directory keeps the entries before the damage. 1 when the pack
// was added.
int filePackOpen(const gFileName* name);
// Forgets a pack and its entries and closes it. Buffers still held stay
// valid until their holders free them.
void filePackClose(const gFileName* name);
bool filePackHasEntry(const gFileName* name);
// The entry's bytes (shared) or, for a 'z' entry, its inflated copy (the
// caller's alone); 0 and *out null when there is no such entry or it is
// damaged.
int filePackLoadEntry(const gFileName* name, char** out);
// Asked by memFree: 1 when p is a shared entry buffer that still has other
// holders (one share is dropped, do not free), else 0 (free it).
int filePackReleaseBuffer(void* p);
// Frees every loaded entry buffer, forgets every pack and closes them.
void filePackFreeAll();

int filePackEntryCount();
// Name of the entry at index as stored ('/' separators); null out of range.
const char* filePackEntryName(int index);
// Lists every entry name on the debug trace.
void filePackDebugOut();
