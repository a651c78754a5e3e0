/*
 * Looks up widget captions and resolves those that are translation keys, in narrow and wide form.
 * Both getters read the ini value first and hand a key to Translate, which tries the table chosen
 * by iniSetTextLanguage before the default one. That choice is a single unguarded global shared by
 * both getters.
 */
#include "engine/core/translation.h"

#include <string>

#include "engine/core/debug_output.h"
#include "engine/core/folders.h"
#include "engine/core/ini.h"

namespace {

const char kDefaultTable[] = "data/translation.ini";
gString g_languageTable;

// The tables a translation key is looked up in, in order.
template <typename Lookup>
bool Translate(Lookup lookup) {
    if (!g_languageTable.IsEmpty()) {
        const gFileName table(g_languageTable.c_str());
        if (lookup(&table)) return true;
    }
    const gFileName table(kDefaultTable);
    return lookup(&table);
}

}  // namespace

const char* iniGetText(const gFileName* file, const char* section, const char* key, const char* def) {
    // The default given here is itself a translation key, so a missing entry takes the same path
    // as a translated one.
    const char* value = iniGetString(file, section, key, "#UNK");
    if (!value || !*value) return def;
    if (*value != '#') return value;
    // Copied because the lookups below write to the same ring of result buffers that value points
    // into.
    const std::string translationKey = value;
    const char* text = nullptr;
    Translate([&](const gFileName* table) {
        text = iniGetString(table, nullptr, translationKey.c_str(), nullptr);
        return text != nullptr;
    });
    return text ? text : def;
}

const char16_t* iniGetTextW(const gFileName* file, const char* section, const char* key, const char16_t* def) {
    const char* value = iniGetString(file, section, key, "#UNK");
    if (!value || !*value) return def;
    if (*value != '#') return iniGetWString(file, section, key, def);
    const std::string translationKey = value;
    const char16_t* text = nullptr;
    Translate([&](const gFileName* table) {
        text = iniGetWString(table, nullptr, translationKey.c_str(), nullptr);
        return text != nullptr;
    });
    return text ? text : def;
}

void iniSetTextLanguage(const char* code) {
    // Cleared first, so null and a refused code both leave only the default table.
    g_languageTable = gString();
    if (!code) return;
    if (!sysIsLanguageCode(code)) {
        logWarning("Translation language \"%s\" is not a language code; only %s is used", code, kDefaultTable);
        return;
    }
    g_languageTable = gString(std::string("data/translation_") + code + ".ini");
}
