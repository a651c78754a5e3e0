#pragma once
// The graphics code's only contact with files: whole-file reads, reads of
// a file's first bytes and whole-file writes.

// Reads the whole file (through the packs and the data search rules) into a
// private memAlloc buffer (no terminating NUL) that the
// caller frees with memFree. Returns the size; 0 with *out null when the
// file is missing or empty.
int grLoadFile(const char* path, char** out);

// Reads up to `capacity` bytes from the start of the file. Returns the
// bytes read, or -1 when the file cannot be opened.
int grReadFileStart(const char* path, void* buffer, int capacity);

// Creates or replaces the file with `size` bytes. True when all were written.
bool grWriteFile(const char* path, const void* data, int size);
