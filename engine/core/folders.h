#pragma once
// Where the engine keeps and finds files, what the command line holds and
// which language the engine uses.
//
// The folders follow the XDG base directories and are computed once, then
// kept for the run (sysForgetFolders computes them again):
//   user folder        $XDG_DATA_HOME/<folder name>   (default ~/.local/share)
//   local user folder  $XDG_CACHE_HOME/<folder name>  (default ~/.cache)
//   cache folder       <local user folder>/com.tarnwick.twengine.cache
//   temporary folder   $XDG_RUNTIME_DIR/TWEngineTemp, else
//                      $XDG_CACHE_HOME/TWEngineTemp; private to the user
//                      (0700, owned by us, never a link)
// The folder name is game.ini [main] path, or else [main] name with every
// character that is not an ASCII letter or digit replaced by '_'. A path
// that would leave its base folder (absolute, or with a "." or ".." part)
// is refused and the name is used instead.
//
// The start folder is the base of every relative data file name; the engine
// language picks the localised copies under data/_localization/<language>/.

#include <string>

#include "engine/core/gstring.h"

// The engine language; empty until set at start-up or by sysSetLanguage.
extern gString g_sysLanguage;
// Set by sysSetLanguage; cleared when the change has been applied.
extern bool g_sysLanguageChanged;

// ---- folders -------------------------------------------------------------

// The kept folders (no final separator). Each is created with its missing
// parents on first use. While they are being computed (game.ini is read for
// the name) they are empty.
const gString& sysGetUserFolderText();
const gString& sysGetLocalUserFolderText();
const gString* sysGetCacheFolder();
// Empty when no private folder could be made (the reason is in gerr.log).
const gString* sysGetTempFolder();
// Copy a kept folder into out, at most size units with the terminator.
void sysGetUserFolder(char* out, int size);
void sysGetUserFolderW(char16_t* out, int size);
void sysGetLocalUserFolder(char* out, int size);
void sysGetLocalUserFolderW(char16_t* out, int size);
// Forgets the kept folders, so the next use computes them again (after the
// environment or game.ini changed).
void sysForgetFolders();

// The folder name rule on the two game.ini values (either may be null).
std::string sysMakeFolderName(const char16_t* path, const char16_t* name);

// Copy the start folder (ends with a separator) into out, at most size units
// with the terminator.
void sysGetStartFolder(char* out, int size);
void sysGetStartFolderW(char16_t* out, int size);
const gString& sysGetStartFolderText();
// Set both forms to path with a separator added.
void sysSetStartFolder(const char* path);
void sysSetStartFolderW(const char16_t* path);
// Makes path the process's current folder; false when it cannot.
bool sysSetCurrentFolder(const char* path);

// Extra data folders. A null path empties the list.
void sysAddDataSearchPath(const char* path);
int sysGetDataSearchPathCount();
const char* sysGetDataSearchPath(int index);  // null out of range

// ---- folder operations ---------------------------------------------------

// b when a is empty; a + b when a ends in a separator; else a + "/" + b.
gWString* sysJoinPathW(gWString* out, const gWString& a, const gWString& b);
// Creates the folder and its missing parents ('\' and '/' both separate).
// True only when the folder itself was created now.
bool sysCreateFolder(const char* path);
bool sysCreateFolderW(const char16_t* path);
// Deletes every file and link directly inside the folder. Sub-folders are
// kept, links are removed themselves and never followed, and a folder that
// is a link or cannot be opened is left alone.
void sysDeleteFolderFiles(const char* folder);
void sysDeleteFolderFilesW(const char16_t* folder);

// ---- command line --------------------------------------------------------

// The program's arguments, given by main. Until then the process's own
// command line is read from the system.
void sysSetCommandLine(int argc, const char* const* argv);
// Number of arguments, the program path included.
int sysGetCommandLineArgCount();
// Argument index in UTF-8, cut to size bytes; empty out of range.
void sysGetCommandLineArg(int index, char* out, int size);

// ---- language ------------------------------------------------------------

// The engine language, or the system language when none is set.
const char* sysGetLanguage();
// Two-letter code of the user's language from the locale settings
// (LC_ALL, LC_MESSAGES, LANG); "en" when it is not a known language.
const char* sysGetSystemLanguage();
// True for texts of the form xx, xxx, xx_YY or xx-Yyyy (ASCII letters only),
// the only forms that may become part of a file path.
bool sysIsLanguageCode(const char* code);
// The language at start-up: [main] Language through the settings readers;
// when empty, [SupportedLanguages] <system language>, default "en". A value
// that is not a language code is refused (with a warning) and "en" is used.
void sysInitLanguage();
// Switches the engine language: 0 and nothing changed when code is not a
// language code or is the current language (ASCII case ignored); otherwise
// drops every loaded ini file, stores the code, writes it to the per-user
// settings ([main] language), unloads the sprites, flags the change and
// returns 1.
int sysSetLanguage(const char* code);
// When a change is pending: tells the game, reloads the sprites when reload
// is set, and clears the flag.
void sysApplyLanguageChange(bool reload);
void sysSetLanguageNow(const char* code, bool reload);
// "ru" when the language begins with 'd', else "de"; without reloading.
void sysToggleLanguage();

// What a language change does outside this module. The sprite table and the
// game's event callback are hooked in by their owners; a hook left null is
// skipped.
struct sysLanguageHooks {
    void (*unloadAllSprites)() = nullptr;  // the sprite table's unload-all
    void (*reloadAllSprites)() = nullptr;  // and its reload-all
    // The game's event callback with the language-changed event (0x8100).
    void (*languageChanged)(const char* language) = nullptr;
};
void sysSetLanguageHooks(const sysLanguageHooks& hooks);
// The hooks as set, so one owner can change its entries and keep the others'.
const sysLanguageHooks& sysGetLanguageHooks();

// cfgSetInt / cfgSetString with the save flag set.
void sysSetConfigInt(const char* section, const char* key, int value);
void sysSetConfigString(const char* section, const char* key, const char* value);
