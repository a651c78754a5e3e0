/*
 * Keeps game settings, player profiles and scores as keys in ini files, and reads and writes plain
 * files in the user folder. cfgInitPaths has to run before the ini functions, because they build
 * their file names from g_paths. A game setting is looked up in layers where a later hit replaces
 * an earlier one, and is written to the last layer alone. Profile values live in one section per
 * player, chosen by g_currentPlayer, while score calls name their section themselves. Profile and
 * score setters save at once; the cfg setters leave that to the caller.
 */
#include "engine/core/settings.h"

#include <string>
#include <vector>

#include "engine/core/file.h"
#include "engine/core/folders.h"
#include "engine/core/ini.h"
#include "engine/core/str.h"
#include "engine/core/sys_services.h"

namespace {

struct Paths {
    gString gameIni, profGameIni, profileIni, scoresIni;
};
Paths g_paths;
// Doubles as the section name in profile.ini for the profGet and profSet functions. It stays empty
// until profSetCurrentPlayer is called.
gString g_currentPlayer;

// Returned by value; callers keep it in a local because the ini functions take its address.
gFileName Name(const gString& path) { return gFileName(path.c_str()); }

// The sections of game.ini that a setting is read from, in order.
std::vector<std::string> GameSections(const char* section) {
    // The plain section comes first, so a platform section overrides it. With the tags "a" and
    // "b", "main" gives main, main_a, main_b. The loop ends at the first null tag.
    std::vector<std::string> sections = {section ? section : ""};
    for (int i = 0; const char* tag = sysGetPlatformTag(i); ++i) sections.push_back(sections[0] + "_" + tag);
    return sections;
}

// Each source in override order: the file and the section.
template <typename Visit>
void ForEachSource(const char* section, Visit visit) {
    const gFileName gameIni = Name(g_paths.gameIni), profGameIni = Name(g_paths.profGameIni);
    for (const std::string& name : GameSections(section)) visit(&gameIni, name.c_str());
    // Visited last, so a value saved by the player's side beats every section of game.ini. Only
    // the plain section is asked for, which is also where the cfgSet functions write.
    visit(&profGameIni, section);
}

// "main" and "name" give "main_name". A null part counts as empty, but the underscore stays.
std::string ProfileKey(const char* prefix, const char* name) {
    return std::string(prefix ? prefix : "") + "_" + (name ? name : "");
}

// name must not be null; both callers check that first.
std::string UserPath(const char* name) {
    return std::string(sysGetUserFolderText().c_str()) + "/" + name;
}

}  // namespace

void cfgInitPaths() {
    gString path;
    // path is scratch space shared by the four joins, so each result is stored before the next
    // join runs.
    g_paths.gameIni = *filePathJoin(&path, sysGetStartFolderText(), gString("game.ini"));
    const gString& user = sysGetUserFolderText();
    // The three files named below are in this folder, so it is created before anything can be
    // saved there.
    sysCreateFolder(user.c_str());
    g_paths.profGameIni = *filePathJoin(&path, user, gString("profgame.ini"));
    g_paths.profileIni = *filePathJoin(&path, user, gString("profile.ini"));
    g_paths.scoresIni = *filePathJoin(&path, user, gString("scores.ini"));
}

const gString& cfgGetGameIniPath() { return g_paths.gameIni; }
const gString& cfgGetProfGameIniPath() { return g_paths.profGameIni; }
const gString& cfgGetProfileIniPath() { return g_paths.profileIni; }
const gString& cfgGetScoresIniPath() { return g_paths.scoresIni; }

int cfgGetInt(const char* section, const char* key, int* out, int def) {
    int value = def;
    // Each lookup gets the value so far as its default, so a missing key changes nothing. With def
    // 5, a 7 in game.ini and no key in profgame.ini, value goes 5, 7, 7.
    ForEachSource(section, [&](const gFileName* file, const char* name) { value = iniGetInt(file, name, key, value); });
    if (out) *out = value;
    return value;
}

bool cfgGetBool(const char* section, const char* key, bool* out, bool def) {
    // Stored as a number: any value but 0 reads as true.
    const bool value = cfgGetInt(section, key, nullptr, def ? 1 : 0) != 0;
    if (out) *out = value;
    return value;
}

float cfgGetFloat(const char* section, const char* key, float* out, float def) {
    float value = def;
    ForEachSource(section,
                  [&](const gFileName* file, const char* name) { value = iniGetFloat(file, name, key, value); });
    if (out) *out = value;
    return value;
}

const char* cfgGetString(const char* section, const char* key, char* buf, int size, const char* def) {
    std::string value = def ? def : "";
    ForEachSource(section, [&](const gFileName* file, const char* name) {
        // The null default tells a missing key from a found one, so a found text overrides even
        // when it is empty.
        if (const char* found = iniGetString(file, name, key, nullptr)) value = found;
    });
    // The value is handed over through buf alone: with a null buf the function returns null, not
    // def.
    if (buf && size > 0) strPrintf(buf, size, "%s", value.c_str());
    return buf;
}

// Writes to the layer that is read last, so the new value wins over game.ini. With save false,
// cfgSave is the call to make once a group of changes is done.
void cfgSetInt(const char* section, const char* key, int value, bool save) {
    const gFileName file = Name(g_paths.profGameIni);
    iniSetInt(&file, section, key, value, save);
}

void cfgSetString(const char* section, const char* key, const char* value, bool save) {
    const gFileName file = Name(g_paths.profGameIni);
    iniSetString(&file, section, key, value, save);
}

void cfgSetFloat(const char* section, const char* key, float value, bool save) {
    const gFileName file = Name(g_paths.profGameIni);
    iniSetFloat(&file, section, key, value, save);
}

void cfgSave() {
    const gFileName file = Name(g_paths.profGameIni);
    iniSave(&file);
}

// An empty name is refused because the path would then be the user folder itself. The caller
// closes the file.
FILE* fileUserOpen(const char* name, int mode) {
    if (!name || !*name) return nullptr;
    const std::string path = UserPath(name);
    const gFileName file(path.c_str());
    return fileOpen(&file, mode);
}

// 0 stands for a missing file as well as an empty one.
int fileUserGetSize(const char* name) {
    FILE* file = fileUserOpen(name, FILE_OPEN_READ);
    if (!file) return 0;
    const long size = fileGetSize(file);
    fileClose(file);
    return int(size);
}

int fileUserRead(void* buf, int len, const char* name) {
    if (!buf || len <= 0) return 0;
    FILE* file = fileUserOpen(name, FILE_OPEN_READ);
    if (!file) return 0;
    const long size = fileGetSize(file);
    // Compared as long, so size is narrowed only when it is below len. A 100-byte file with len 64
    // reads 64 bytes; a 10-byte file reads 10. No 0 byte is added after them.
    const int wanted = size < len ? int(size) : len;
    const int read = wanted > 0 ? fileRead(file, buf, wanted) : 0;
    fileClose(file);
    return read;
}

// A size of 0 is refused, so this cannot be used to empty a file.
int fileUserWrite(const void* buf, int size, const char* name) {
    if (!buf || size <= 0 || !name || !*name) return 0;
    const std::string path = UserPath(name);
    const gFileName file(path.c_str());
    return fileSave(&file, buf, unsigned(size));
}

// ---- profiles and scores -------------------------------------------------

void profSetCurrentPlayer(const char* player) {
    g_currentPlayer = gString(player ? player : "");
    if (g_currentPlayer.IsEmpty()) return;
    const gFileName file = Name(g_paths.profileIni);
    // Writing the name creates the player's section if it is new, which is what makes the player
    // appear in profGetPlayerCount and profGetPlayerName.
    iniSetString(&file, g_currentPlayer.c_str(), ProfileKey("main", "name").c_str(), g_currentPlayer.c_str(), true);
}

// Points into g_currentPlayer, so copy the text if it must outlast the next profSetCurrentPlayer.
const char* profGetCurrentPlayer() { return g_currentPlayer.c_str(); }

int profGetPlayerCount() {
    const gFileName file = Name(g_paths.profileIni);
    gIniFile* ini = iniGetFile(&file);
    if (!ini) return 0;
    int count = 0;
    // The list holds keys as well as sections; each section is one player.
    for (const auto& entry : ini->GetEntries())
        if (entry->IsSection()) ++count;
    return count;
}

bool profGetPlayerName(int index, char* buf, int size) {
    const gFileName file = Name(g_paths.profileIni);
    gIniFile* ini = iniGetFile(&file);
    if (!ini || index < 0) return false;
    for (const auto& entry : ini->GetEntries()) {
        // index drops only at sections, because && skips the decrement for other entries. For
        // index 1, the first section lowers it to 0 and the second one matches. A null buf still
        // gets true, so the call can just test an index.
        if (entry->IsSection() && index-- == 0) {
            if (buf && size > 0) strPrintf(buf, size, "%s", entry->GetText());
            return true;
        }
    }
    return false;
}

bool profPlayerExists(const char* player) {
    const gFileName file = Name(g_paths.profileIni);
    return player && *player && iniHasSection(&file, player);
}

// g_currentPlayer is left alone: after deleting the current player, a later profSet call writes
// under that name again.
void profDeletePlayer(const char* player) {
    if (!player || !*player) return;
    const gFileName file = Name(g_paths.profileIni);
    iniDeleteSection(&file, player);
}

int profGetInt(const char* prefix, const char* name, int min, int max, int def) {
    const gFileName file = Name(g_paths.profileIni);
    const int value = iniGetInt(&file, g_currentPlayer.c_str(), ProfileKey(prefix, name).c_str(), def);
    // Out of range means def, not the nearest limit: with 0 to 100 and def 80, a stored 150 gives
    // 80. def itself is not checked.
    return value < min || value > max ? def : value;
}

float profGetFloat(const char* prefix, const char* name, float min, float max, float def) {
    const gFileName file = Name(g_paths.profileIni);
    const float value = iniGetFloat(&file, g_currentPlayer.c_str(), ProfileKey(prefix, name).c_str(), def);
    // Phrased as "inside the range" so that a NaN, which fails both comparisons, gives def.
    return value >= min && value <= max ? value : def;
}

// Hands on the pointer from iniGetString without a copy, unlike cfgGetString.
const char* profGetString(const char* prefix, const char* name, const char* def) {
    const gFileName file = Name(g_paths.profileIni);
    return iniGetString(&file, g_currentPlayer.c_str(), ProfileKey(prefix, name).c_str(), def);
}

void profSetInt(const char* prefix, const char* name, int value) {
    const gFileName file = Name(g_paths.profileIni);
    iniSetInt(&file, g_currentPlayer.c_str(), ProfileKey(prefix, name).c_str(), value, true);
}

void profSetFloat(const char* prefix, const char* name, float value) {
    const gFileName file = Name(g_paths.profileIni);
    iniSetFloat(&file, g_currentPlayer.c_str(), ProfileKey(prefix, name).c_str(), value, true);
}

void profSetString(const char* prefix, const char* name, const char* value) {
    const gFileName file = Name(g_paths.profileIni);
    iniSetString(&file, g_currentPlayer.c_str(), ProfileKey(prefix, name).c_str(), value, true);
}

// Independent of the current player: section and key are used as given, with no prefix joined on.
int scoreGetInt(const char* section, const char* key, int def) {
    const gFileName file = Name(g_paths.scoresIni);
    return iniGetInt(&file, section, key, def);
}

const char* scoreGetString(const char* section, const char* key, const char* def) {
    const gFileName file = Name(g_paths.scoresIni);
    return iniGetString(&file, section, key, def);
}

void scoreSetInt(const char* section, const char* key, int value) {
    const gFileName file = Name(g_paths.scoresIni);
    iniSetInt(&file, section, key, value, true);
}

void scoreSetString(const char* section, const char* key, const char* value) {
    const gFileName file = Name(g_paths.scoresIni);
    iniSetString(&file, section, key, value, true);
}
