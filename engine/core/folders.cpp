#include "engine/core/folders.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/ini.h"
#include "engine/core/str.h"

gString g_sysLanguage;
bool g_sysLanguageChanged = false;

namespace {

// '/' separates folders on this platform.
gString g_startFolder("./");
gWString g_startFolderW(u"./");

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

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
const Alias kAliases[] = {{"hr", "bs"}, {"sr", "bs"}, {"km", "kh"}, {"nb", "no"}, {"nn", "no"},
                          {"fil", "tl"}, {"iw", "he"}, {"in", "id"}};

}  // namespace

void sysGetStartFolder(char* out, int size) {
    if (out && size > 0) strPrintf(out, size, "%s", g_startFolder.c_str());
}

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

void sysSetStartFolderW(const char16_t* path) {
    sysSetStartFolder(strToUtf8(path ? path : u"").c_str());
}

const char* sysGetLanguage() {
    return g_sysLanguage.IsEmpty() ? sysGetSystemLanguage() : g_sysLanguage.c_str();
}

const char* sysGetSystemLanguage() {
    const char* locale = nullptr;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = std::getenv(variable);
        if (locale && *locale) break;
    }
    if (!locale) return "en";
    std::string language;
    for (const char* p = locale; IsAsciiLetter(*p) && language.size() < 4; ++p)
        language.push_back(char(*p | 0x20));
    for (const Alias& alias : kAliases)
        if (language == alias.locale) return alias.code;
    for (const char* code : kLanguages)
        if (language == code) return code;
    return "en";
}

bool sysIsLanguageCode(const char* code) {
    if (!code) return false;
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

int sysSetLanguage(const char* code) {
    if (!sysIsLanguageCode(code) || strICmp(sysGetLanguage(), code) == 0) return 0;
    iniUnloadAll();
    g_sysLanguage = gString(code);
    g_sysLanguageChanged = true;
    return 1;
}
