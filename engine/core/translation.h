#pragma once
// The engine's translation table, for the captions of its own widgets. A
// value that begins with '#' is a translation key: it is looked up, in any
// section, in the language table "data/translation_<code>.ini" when a
// language is set, then in "data/translation.ini". This table is separate
// from the game's translations.
//
// Results lie in the ini functions' ring of result buffers (ini.h).

#include "engine/core/file.h"

// The key's text: def for an empty value; for a translation key the first
// table's text, else def (a missing key is looked up as "#UNK"); any other
// value as it is.
const char* iniGetText(const gFileName* file, const char* section, const char* key, const char* def);
const char16_t* iniGetTextW(const gFileName* file, const char* section, const char* key, const char16_t* def);
// Chooses the language table; null forgets it. A code that is not a plain
// language code (it would name a file elsewhere) is refused: no language
// table is used.
void iniSetTextLanguage(const char* code);
