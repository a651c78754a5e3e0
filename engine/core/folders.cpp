/*
 * Works out where the program keeps its data, cache and temporary files, and holds the start
 * folder, the data search paths, the command line and the language in use. The first request for a
 * per-user folder makes MakeFolders read game.ini, create the folders and keep their paths until
 * sysForgetFolders. A language change takes two steps: sysSetLanguage stores the code and raises a
 * flag, and sysApplyLanguageChange later tells the hooks and lowers it. All of this lives in plain
 * globals without locks, and several getters return references or pointers into them.
 */
#include "engine/core/folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/debug_output.h"
#include "engine/core/error_log.h"
#include "engine/core/ini.h"
#include "engine/core/settings.h"
#include "engine/core/str.h"

// Empty until sysInitLanguage or sysSetLanguage fills it; until then sysGetLanguage answers with
// the system's language.
gString g_sysLanguage;
bool g_sysLanguageChanged = false;

namespace {

// '/' separates folders on this platform.
gString g_startFolder("./");
// The same folder in UTF-16. sysSetStartFolder derives it from the narrow text, so change both
// there and nowhere else.
gWString g_startFolderW(u"./");

struct KeptFolders {
    bool made = false;
    bool making = false;  // reading game.ini for the name may come back here
    gString user, local, cache, temp;
};
KeptFolders g_folders;

std::vector<gString> g_dataSearchPaths;
std::vector<std::string> g_commandLine;
// Kept apart from the list because a command line set with no arguments is valid and must not fall
// back to /proc.
bool g_commandLineSet = false;
sysLanguageHooks g_languageHooks;

const char kCacheFolderName[] = "com.tarnwick.twengine.cache";
const char kTempFolderName[] = "TWEngineTemp";

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// The test against 128 comes before the narrowing: 0x0141 cut to a char would be 0x41 and pass as
// 'A'.
bool IsAsciiAlnum(char16_t c) { return (c >= u'0' && c <= u'9') || (c < 128 && IsAsciiLetter(char(c))); }

// The languages the engine knows, with the codes it uses for them. Locale
// names that share a language with another code are mapped first.
const char* const kLanguages[] = {
    "ar", "bg", "ca", "zh", "cs", "da", "de", "el", "en", "es", "fi", "fr", "he", "hu", "is",
    "it", "ja", "ko", "nl", "no", "pl", "pt", "rm", "ro", "ru", "bs", "sk", "sq", "sv", "th",
    "tr", "ur", "id", "uk", "be", "sl", "et", "lv", "lt", "tg", "fa", "vi", "hy", "az", "eu",
    "mk", "tn", "xh", "zu", "af", "ka", "fo", "hi", "mt", "ga", "ms", "kk", "ky", "sw", "tk",
    "uz", "tt", "bn", "pa", "gu", "or", "ta", "te", "kn", "ml", "as", "mr", "sa", "mn", "bo",
    "cy", "kh", "lo", "gl", "sd", "si", "am", "ks", "ne", "ps", "tl", "dv", "ha", "yo", "qu",
    "st", "ba", "lb", "ig", "ti", "br", "ug", "mi", "oc", "co", "rw", "wo"};

struct Alias {
    const char* locale;
    const char* code;
};
// Looked up before kLanguages: "nb" from a locale such as "nb_NO" becomes "no", and "hr" becomes
// "bs".
const Alias kAliases[] = {{"hr", "bs"}, {"sr", "bs"}, {"km", "kh"}, {"nb", "no"}, {"nn", "no"},
                          {"fil", "tl"}, {"iw", "he"}, {"in", "id"}};

// An environment variable that names an absolute folder, else empty (the
// base-directory rules ignore relative values).
std::string AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? std::string(value) : std::string();
}

// Tries HOME, then the account entry of the effective user, then the current folder, and "." when
// even that cannot be read, so the result is never empty.
std::string HomeFolder() {
    std::string home = AbsoluteEnv("HOME");
    if (!home.empty()) return home;
    if (const passwd* entry = getpwuid(geteuid()))
        if (entry->pw_dir && entry->pw_dir[0] == '/') return entry->pw_dir;
    char here[4096];
    return getcwd(here, sizeof here) ? here : ".";
}

// underHome brings its own leading slash: with XDG_DATA_HOME unset and HOME "/home/u",
// "/.local/share" gives "/home/u/.local/share".
std::string BaseFolder(const char* variable, const char* underHome) {
    std::string base = AbsoluteEnv(variable);
    return base.empty() ? HomeFolder() + underHome : base;
}

std::string Join(const std::string& a, const std::string& b) {
    if (b.empty()) return a;
    if (a.empty()) return b;
    return a.back() == '/' ? a + b : a + "/" + b;
}

std::string FolderName() {
    // Reading the ini file may ask for the per-user folders again; the making flag in MakeFolders
    // stops that from recursing.
    const gFileName gameIni("game.ini");
    const std::u16string path = iniGetWString(&gameIni, "main", "path", u"");
    const std::u16string name = iniGetWString(&gameIni, "main", "name", u"");
    return sysMakeFolderName(path.c_str(), name.c_str());
}

// A real folder, owned by us, that nobody else may enter; made when missing.
bool MakePrivateFolder(const std::string& path, std::string* why) {
    const size_t slash = path.rfind('/');
    // Parents are made with ordinary access; only the last folder gets the private mode.
    if (slash != std::string::npos && slash > 0) sysCreateFolder(path.substr(0, slash).c_str());
    // A folder that exists already is no failure here; the checks below decide whether it may be
    // used.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        *why = std::strerror(errno);
        return false;
    }
    // Owner and mode are checked and changed through this descriptor, so they belong to one and
    // the same folder even if the path is replaced meanwhile. O_NOFOLLOW refuses a link as the
    // last component.
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *why = "it is a link or not a folder";
        return false;
    }
    struct stat info;
    bool ok = fstat(fd, &info) == 0;
    if (ok && info.st_uid != geteuid()) {
        *why = "it belongs to another user";
        ok = false;
    }
    // 077 covers the group and other bits: 0755 & 077 is 055, so the mode is cut to 0700, while a
    // folder at 0700 is left as it is.
    if (ok && (info.st_mode & 077) && fchmod(fd, 0700) != 0) {
        *why = "its access cannot be limited to its owner";
        ok = false;
    }
    close(fd);
    return ok;
}

// Prefers the session's runtime folder, then the user's cache folder, and logs each one refused.
// The result is empty when none can be made private, so users of sysGetTempFolder must expect an
// empty text.
std::string TempFolder() {
    std::vector<std::string> candidates;
    const std::string runtime = AbsoluteEnv("XDG_RUNTIME_DIR");
    struct stat info;
    // The runtime folder must exist already; without this test MakePrivateFolder would create it
    // as a missing parent.
    if (!runtime.empty() && stat(runtime.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        candidates.push_back(Join(runtime, kTempFolderName));
    candidates.push_back(Join(BaseFolder("XDG_CACHE_HOME", "/.cache"), kTempFolderName));
    for (const std::string& candidate : candidates) {
        std::string why;
        if (MakePrivateFolder(candidate, &why)) return candidate;
        logError("The temporary folder %s is not used: %s", candidate.c_str(), why.c_str());
    }
    return std::string();
}

void MakeFolders() {
    // A call that comes back while making is set returns at once, and its getter hands out a text
    // that is still empty.
    if (g_folders.made || g_folders.making) return;
    g_folders.making = true;
    const std::string name = FolderName();
    const std::string user = Join(BaseFolder("XDG_DATA_HOME", "/.local/share"), name);
    const std::string local = Join(BaseFolder("XDG_CACHE_HOME", "/.cache"), name);
    // The result is not looked at, because sysCreateFolder also returns false for a folder that is
    // already there.
    sysCreateFolder(user.c_str());
    sysCreateFolder(local.c_str());
    const std::string cache = Join(local, kCacheFolderName);
    sysCreateFolder(cache.c_str());
    g_folders.user = gString(user);
    g_folders.local = gString(local);
    g_folders.cache = gString(cache);
    g_folders.temp = gString(TempFolder());
    g_folders.making = false;
    g_folders.made = true;
}

void CopyOut(const gString& text, char* out, int size) {
    if (out && size > 0) strPrintf(out, size, "%s", text.c_str());
}

void CopyOutW(const gString& text, char16_t* out, int size) {
    if (out && size > 0) strUtf8ToWideBuf(text.c_str(), out, size);
}

std::string WithSlashes(const char* path) {
    std::string text = path ? path : "";
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

// True when path stays inside the folder it is joined to: not absolute, and
// no part is empty, "." or "..".
bool StaysInside(const std::string& path) {
    // The ':' test catches drive paths such as "c:/x", which do not start with a slash.
    if (path.empty() || path[0] == '/' || (path.size() > 1 && path[1] == ':')) return false;
    size_t start = 0;
    for (;;) {
        const size_t end = path.find('/', start);
        const std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // "studio/game" passes; "a//b", "a/../b" and "a/" fail. The last one fails on its empty
        // final part, which is why sysMakeFolderName strips trailing slashes first.
        if (part.empty() || part == "." || part == "..") return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

void ReadOwnCommandLine() {
    g_commandLine.clear();
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t start = 0;
    // Each argument ends with a zero byte: "game\0-w\0" gives "game" and "-w". The loop stops once
    // start reaches the size, so the final zero adds no empty argument, while an empty one in
    // between is kept.
    while (start < all.size()) {
        const size_t end = all.find('\0', start);
        g_commandLine.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

const std::vector<std::string>& CommandLine() {
    // Until sysSetCommandLine has run, each call reads /proc again and refills the list, so
    // strings taken from an earlier call must not be kept.
    if (!g_commandLineSet) ReadOwnCommandLine();
    return g_commandLine;
}

}  // namespace

// ---- folders -------------------------------------------------------------

const gString& sysGetUserFolderText() {
    MakeFolders();
    return g_folders.user;
}

const gString& sysGetLocalUserFolderText() {
    MakeFolders();
    return g_folders.local;
}

const gString* sysGetCacheFolder() {
    MakeFolders();
    return &g_folders.cache;
}

const gString* sysGetTempFolder() {
    MakeFolders();
    return &g_folders.temp;
}

void sysGetUserFolder(char* out, int size) { CopyOut(sysGetUserFolderText(), out, size); }
void sysGetUserFolderW(char16_t* out, int size) { CopyOutW(sysGetUserFolderText(), out, size); }
void sysGetLocalUserFolder(char* out, int size) { CopyOut(sysGetLocalUserFolderText(), out, size); }
void sysGetLocalUserFolderW(char16_t* out, int size) { CopyOutW(sysGetLocalUserFolderText(), out, size); }

// The next getter reads game.ini and the environment afresh. References handed out earlier see
// their text go empty and then change.
void sysForgetFolders() { g_folders = KeptFolders(); }

std::string sysMakeFolderName(const char16_t* path, const char16_t* name) {
    if (path && *path) {
        // "Studio\Game\" becomes "Studio/Game" and is used; "../x" is refused with a warning and
        // the name takes its place.
        std::string text = WithSlashes(strToUtf8(path).c_str());
        while (text.size() > 1 && text.back() == '/') text.pop_back();
        if (StaysInside(text)) return text;
        logWarning("game.ini [main] path \"%s\" would leave the user folder; the name is used", text.c_str());
    }
    std::string folder;
    // Works on UTF-16 units: "My Game 2" becomes "My_Game_2", and a character made of two units
    // becomes two underscores. A null or empty name gives an empty folder name.
    for (const char16_t* p = name; p && *p; ++p) folder.push_back(IsAsciiAlnum(*p) ? char(*p) : '_');
    return folder;
}

void sysGetStartFolder(char* out, int size) { CopyOut(g_startFolder, out, size); }

void sysGetStartFolderW(char16_t* out, int size) {
    if (!out || size <= 0) return;
    const char16_t* text = g_startFolderW.c_str();
    int i = 0;
    for (; i < size - 1 && text[i]; ++i) out[i] = text[i];
    out[i] = 0;
}

const gString& sysGetStartFolderText() { return g_startFolder; }

void sysSetStartFolder(const char* path) {
    filePathAddSlash(&g_startFolder, gString(path), '/');
    g_startFolderW = gWString(strToUtf16(g_startFolder.c_str()));
}

void sysSetStartFolderW(const char16_t* path) { sysSetStartFolder(strToUtf8(path ? path : u"").c_str()); }

// The default start folder "./" is relative, so data look-ups through it follow this change.
bool sysSetCurrentFolder(const char* path) { return path && chdir(WithSlashes(path).c_str()) == 0; }

void sysAddDataSearchPath(const char* path) {
    // Null is the request to empty the list, not an error.
    if (!path) {
        g_dataSearchPaths.clear();
        logInfo("Data search path reset");
        return;
    }
    g_dataSearchPaths.push_back(gString(path));
    logInfo("Data search path added: %s", path);
}

int sysGetDataSearchPathCount() { return int(g_dataSearchPaths.size()); }

const char* sysGetDataSearchPath(int index) {
    // The pointer belongs to the list; do not hold it across a call to sysAddDataSearchPath.
    return index >= 0 && index < int(g_dataSearchPaths.size()) ? g_dataSearchPaths[size_t(index)].c_str() : nullptr;
}

// ---- folder operations ---------------------------------------------------

gWString* sysJoinPathW(gWString* out, const gWString& a, const gWString& b) {
    if (a.IsEmpty()) {
        *out = b;
        return out;
    }
    return sysJoinPathParts(out, a, b);
}

bool sysCreateFolder(const char* path) {
    std::string text = WithSlashes(path);
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    if (text.empty()) return false;
    // The search starts at 1 to step over a root slash: "a/b/c" makes "a", then "a/b". Failures
    // here are passed over, since the parents mostly exist; a real one makes the last mkdir fail
    // too.
    for (size_t at = text.find('/', 1); at != std::string::npos; at = text.find('/', at + 1))
        mkdir(text.substr(0, at).c_str(), 0777);
    return mkdir(text.c_str(), 0777) == 0;
}

bool sysCreateFolderW(const char16_t* path) { return path && sysCreateFolder(strToUtf8(path).c_str()); }

void sysDeleteFolderFiles(const char* folder) {
    if (!folder || !*folder) return;
    // When the last component is a link the open fails and nothing is deleted.
    const int fd = open(WithSlashes(folder).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    // On success the listing owns fd and closedir closes it; only a failed fdopendir leaves it to
    // be closed here.
    DIR* listing = fdopendir(fd);
    if (!listing) {
        close(fd);
        return;
    }
    while (const dirent* entry = readdir(listing)) {
        struct stat info;
        // Looks at the entry itself, so a link to a folder is no folder and gets removed. Real
        // subfolders, "." and ".." stay.
        if (fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(info.st_mode)) continue;
        // unlinkat removes a link itself, never what it points to.
        unlinkat(fd, entry->d_name, 0);
    }
    closedir(listing);
}

void sysDeleteFolderFilesW(const char16_t* folder) {
    if (folder) sysDeleteFolderFiles(strToUtf8(folder).c_str());
}

// ---- command line --------------------------------------------------------

void sysSetCommandLine(int argc, const char* const* argv) {
    g_commandLine.clear();
    // A null entry becomes an empty text so that the later arguments keep their index.
    for (int i = 0; i < argc && argv; ++i) g_commandLine.push_back(argv[i] ? argv[i] : "");
    g_commandLineSet = true;
}

int sysGetCommandLineArgCount() { return int(CommandLine().size()); }

void sysGetCommandLineArg(int index, char* out, int size) {
    if (!out || size <= 0) return;
    const std::vector<std::string>& args = CommandLine();
    const char* text = index >= 0 && index < int(args.size()) ? args[size_t(index)].c_str() : "";
    strPrintf(out, size, "%s", text);
}

// ---- language ------------------------------------------------------------

const char* sysGetLanguage() { return g_sysLanguage.IsEmpty() ? sysGetSystemLanguage() : g_sysLanguage.c_str(); }

const char* sysGetSystemLanguage() {
    const char* locale = nullptr;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = std::getenv(variable);
        // The first variable that is not empty wins, so LC_ALL outranks LANG.
        if (locale && *locale) break;
    }
    if (!locale) return "en";
    std::string language;
    // "de_DE.UTF-8" stops at '_' and gives "de"; | 0x20 lowers ASCII letters. The limit of four
    // lets "fil" through whole, while "POSIX" becomes "posi", matches nothing and ends as "en".
    for (const char* p = locale; IsAsciiLetter(*p) && language.size() < 4; ++p) language.push_back(char(*p | 0x20));
    for (const Alias& alias : kAliases)
        if (language == alias.locale) return alias.code;
    for (const char* code : kLanguages)
        if (language == code) return code;
    return "en";
}

bool sysIsLanguageCode(const char* code) {
    if (!code) return false;
    // Accepts two or three letters, optionally followed by '_' or '-' and two to four more: "de",
    // "pt_BR" and "zh-Hans" pass, "d", "de_" and "de_DE.UTF-8" do not. No accepted code holds a
    // slash or a dot, which ResolveRead relies on when it puts the code into a path.
    int letters = 0;
    while (IsAsciiLetter(code[letters])) ++letters;
    if (letters < 2 || letters > 3) return false;
    const char* rest = code + letters;
    if (*rest == 0) return true;
    if (*rest != '_' && *rest != '-') return false;
    ++rest;
    int region = 0;
    while (IsAsciiLetter(rest[region])) ++region;
    return region >= 2 && region <= 4 && rest[region] == 0;
}

void sysInitLanguage() {
    char language[64];
    cfgGetString("main", "Language", language, sizeof language, "");
    // With no language set, the system's code is the key into SupportedLanguages, whose value
    // names the language to use; a missing key gives "en".
    if (!language[0]) cfgGetString("SupportedLanguages", sysGetSystemLanguage(), language, sizeof language, "en");
    if (!sysIsLanguageCode(language)) {
        logWarning("The language \"%s\" of the settings is not a language code; \"en\" is used", language);
        strPrintf(language, sizeof language, "en");
    }
    g_sysLanguage = gString(language);
}

int sysSetLanguage(const char* code) {
    // Returns 0 for a malformed code and for the current language in any case, so "DE" over "de"
    // unloads nothing.
    if (!sysIsLanguageCode(code) || strICmp(sysGetLanguage(), code) == 0) return 0;
    // Relative names resolve by language, so after the switch the same ini name may lead to
    // another localised copy.
    iniUnloadAll();
    g_sysLanguage = gString(code);
    cfgSetString("main", "language", code, true);
    if (g_languageHooks.unloadAllSprites) g_languageHooks.unloadAllSprites();
    // The hooks learn of the change only in sysApplyLanguageChange, which the caller has to run
    // afterwards.
    g_sysLanguageChanged = true;
    return 1;
}

void sysApplyLanguageChange(bool reload) {
    if (!g_sysLanguageChanged) return;
    if (g_languageHooks.languageChanged) g_languageHooks.languageChanged(sysGetLanguage());
    if (reload && g_languageHooks.reloadAllSprites) g_languageHooks.reloadAllSprites();
    g_sysLanguageChanged = false;
}

void sysSetLanguageNow(const char* code, bool reload) {
    // A refused code raises no flag, but a change still pending from before is applied all the
    // same.
    sysSetLanguage(code);
    sysApplyLanguageChange(reload);
}

// Looks at the first letter alone: "de" switches to "ru", while "ru", "en" and others switch to
// "de".
void sysToggleLanguage() { sysSetLanguageNow(sysGetLanguage()[0] == 'd' ? "ru" : "de", false); }

// Replaces the whole set. A hook may be null, as each is tested before its call.
void sysSetLanguageHooks(const sysLanguageHooks& hooks) { g_languageHooks = hooks; }
const sysLanguageHooks& sysGetLanguageHooks() { return g_languageHooks; }

void sysSetConfigInt(const char* section, const char* key, int value) { cfgSetInt(section, key, value, true); }

void sysSetConfigString(const char* section, const char* key, const char* value) {
    cfgSetString(section, key, value, true);
}
