/*
 * Locates the per-user settings file and reads and writes integers in one section of it; a small
 * bounds-checked tag table stands beside that. Both accessors ask for the path afresh on each
 * call, so they follow a changed user folder.
 */
#include "engine/core/sys_services.h"

#include "engine/core/folders.h"
#include "engine/core/ini.h"

namespace {

const char kEngineSection[] = "TWEngine";
const char* const kPlatformTags[] = {"win"};

}  // namespace

const char* sysGetEngineIniPath() {
    // Kept, and made again only when the user folder was computed anew.
    static gString path, folder;
    const gString& user = sysGetUserFolderText();
    if (user.IsEmpty()) return "";
    // The pointer returned earlier points into this static string, so don't hold it across a
    // rebuild.
    if (path.IsEmpty() || !(folder == user)) {
        folder = user;
        filePathJoin(&path, user, gString("TWEngine.ini"));
    }
    return path.c_str();
}

int engineIniGetInt(const char* key, int def) {
    const gFileName file(sysGetEngineIniPath());
    return iniGetInt(&file, kEngineSection, key, def);
}

void engineIniSetInt(const char* key, int value) {
    const gFileName file(sysGetEngineIniPath());
    iniSetInt(&file, kEngineSection, key, value, true);
}

const char* sysGetPlatformTag(int index) {
    // With one tag, index 0 gives "win"; -1 and 1 give null.
    const int count = int(sizeof kPlatformTags / sizeof kPlatformTags[0]);
    return index >= 0 && index < count ? kPlatformTags[index] : nullptr;
}

bool sysIsWindowsXPOrLater() { return true; }
