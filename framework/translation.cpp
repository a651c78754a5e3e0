/*
 * Settles on one language code, opens the string table for it and answers text lookups from that
 * table for the rest of the run. Get hands the process arguments to the constructor, which goes
 * through the settings file, the system language and the switches in turn and checks the resulting
 * code before it builds the file name.
 */
#include "framework/translation.h"

#include "engine/core/folders.h"

namespace {

const char* const kLanguages[] = {"ru", "en", "ko", "de", "pt", "sv", "es", "fr", "it", "nl", "ja"};

std::string AsciiLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

// The arguments of the process command line, the program path left out.
std::vector<std::string> CommandLineArguments() {
    std::vector<std::string> args;
    char arg[1024];
    for (int i = 1; i < sysGetCommandLineArgCount(); ++i) {
        sysGetCommandLineArg(i, arg, int(sizeof arg));
        args.emplace_back(arg);
    }
    return args;
}

}  // namespace

bool CTranslation::IsSupportedLanguage(const std::string& code) {
    for (const char* known : kLanguages)
        if (code == known) return true;
    return false;
}

CTranslation& CTranslation::Get() {
    static CTranslation instance(CommandLineArguments());
    return instance;
}

CTranslation::CTranslation(const std::vector<std::string>& args) {
    {
        CIniValue game("game", false);
        m_language = game.SetSection("main").GetString("curLang", "");
    }
    if (m_language.empty()) m_language = sysGetSystemLanguage();
    for (const std::string& arg : args) {
        const std::string lower = AsciiLower(arg);
        // "-DE" was lowered to "-de", so the part after the dash is "de" and is taken; "-window"
        // is not in the list and leaves the language as it was.
        if (lower.size() > 1 && lower[0] == '-' && IsSupportedLanguage(lower.substr(1))) m_language = lower.substr(1);
    }
    // The code becomes part of a file path: only the eleven pass.
    if (!IsSupportedLanguage(m_language)) m_language = "en";
    m_ini = std::make_unique<CIniValue>("data/translation/" + m_language + ".ini", std::string("strings"));
}

CTranslation::~CTranslation() { m_ini.reset(); }

std::u16string CTranslation::GetString(const std::string& key) const { return m_ini->GetWString(key, u""); }
