#pragma once
// The ini functions every part of the program reads and writes settings
// with. Each file is loaded at its first use and kept in a cache (names
// compared ignoring ASCII case) until iniUnloadAll. Sections follow
// gIniFile::FindKey: null any section, "" the keys before the first
// section, else the first section of that name.
//
// Text results live in a ring of four buffers of 2048 bytes (1024 UTF-16
// units): a result stays valid until four more text results have been
// produced. Longer values are cut on a character boundary.

#include "engine/core/file.h"
#include "engine/core/ini_file.h"

// The cached file, loaded and cached when missing; null for an empty name.
gIniFile* iniGetFile(const gFileName* file);

// The value with one leading '"' dropped, or def (as given) when missing.
const char* iniGetString(const gFileName* file, const char* section, const char* key, const char* def);
const char16_t* iniGetWString(const gFileName* file, const char* section, const char* key,
                              const char16_t* def);
// Blanks and tabs, an optional sign, decimal digits (0 when there are none);
// def when the key is missing.
int iniGetInt(const gFileName* file, const char* section, const char* key, int def);
// As strToFloat: no exponent, independent of the process locale.
float iniGetFloat(const gFileName* file, const char* section, const char* key, float def);
// gIniFile::GetSectionNames into a buffer of size bytes.
int iniGetSectionNames(const gFileName* file, char* buffer, int size);
bool iniHasSection(const gFileName* file, const char* section);

// Setters change the cached file; with save set it is written at once.
void iniSetString(const gFileName* file, const char* section, const char* key, const char* value, bool save);
void iniSetWString(const gFileName* file, const char* section, const char* key, const char16_t* value,
                   bool save);
void iniSetInt(const gFileName* file, const char* section, const char* key, int value, bool save);
// Written with six decimals ("%f"), always with a '.'.
void iniSetFloat(const gFileName* file, const char* section, const char* key, float value, bool save);

// Writes the file when it is cached.
void iniSave(const gFileName* file);
// Writes every cached file that is modified.
void iniSaveAll();
// Removes the section and its keys, then writes the file.
void iniDeleteSection(const gFileName* file, const char* section);
// When cached: writes the file, then empties it and marks it modified, so
// the next save writes an empty file.
void iniClear(const gFileName* file);
// Forgets every cached file without saving.
void iniUnloadAll();
