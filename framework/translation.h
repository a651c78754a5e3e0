#pragma once
// CTranslation: the translated texts of the game in the language chosen at
// the first use, from "data/translation/<code>.ini", section "strings".
//
// The language: game.ini [main] curLang, else the user's system language;
// a command-line switch "-ru", "-en", "-ko", "-de", "-pt", "-sv", "-es",
// "-fr", "-it", "-nl" or "-ja" (any case; the last one wins) overrides
// both; anything that is not one of these eleven codes becomes "en". It is
// fixed for the run.

#include <memory>
#include <string>
#include <vector>

#include "framework/ini_value.h"

class CTranslation {
public:
    // The table of the run, made on the first call.
    static CTranslation& Get();

    // A table for these command-line arguments (the program path may be
    // among them).
    explicit CTranslation(const std::vector<std::string>& args);
    ~CTranslation();
    CTranslation(const CTranslation&) = delete;
    CTranslation& operator=(const CTranslation&) = delete;

    std::string GetLanguage() const { return m_language; }
    // The text of key; empty when the file or the key is missing.
    std::u16string GetString(const std::string& key) const;
    // The accessor of the language's file, for keys built at run time and
    // other value types.
    CIniValue* GetIni() const { return m_ini.get(); }

    // One of the eleven codes above (lower case).
    static bool IsSupportedLanguage(const std::string& code);

private:
    std::unique_ptr<CIniValue> m_ini;
    std::string m_language;
};
