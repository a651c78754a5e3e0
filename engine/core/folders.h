#pragma once
// Where the engine finds its data and which language it uses.
// The start folder is the base of every relative data file name; the engine
// language picks the localised copies under data/_localization/<language>/.

#include "engine/core/gstring.h"

// The engine language; empty until set at start-up or by sysSetLanguage.
extern gString g_sysLanguage;
// Set by sysSetLanguage; cleared when the change has been applied.
extern bool g_sysLanguageChanged;

// Copy the start folder (ends with a separator) into out, at most size units
// with the terminator.
void sysGetStartFolder(char* out, int size);
void sysGetStartFolderW(char16_t* out, int size);
const gString& sysGetStartFolderText();
// Set both forms to path with a separator added.
void sysSetStartFolder(const char* path);
void sysSetStartFolderW(const char16_t* path);

// The engine language, or the system language when none is set.
const char* sysGetLanguage();
// Two-letter code of the user's language from the locale settings
// (LC_ALL, LC_MESSAGES, LANG); "en" when it is not a known language.
const char* sysGetSystemLanguage();
// Switches the engine language: 0 and nothing changed when code is not a
// language code or is the current language (ASCII case ignored); otherwise
// drops every loaded ini file, stores the code, flags the change and returns 1.
int sysSetLanguage(const char* code);
// True for texts of the form xx, xxx, xx_YY or xx-Yyyy (ASCII letters only),
// the only forms that may become part of a file path.
bool sysIsLanguageCode(const char* code);
