// Fuzzes the profile and records store: the input is profiles.xml, the
// profile file Player1.xml and Records.xml, separated by 0 bytes (a missing
// part: no file). Whatever they hold, the keys listed are file names as they
// stand, the last profile loads, and every file the store leaves behind is
// either the input unchanged or well-formed XML; nothing is written outside
// the user folder.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/core/debug_output.h"
#include "engine/core/folders.h"
#include "engine/core/ini.h"
#include "fuzz/data_folder.h"
#include "frontend/player_profile.h"

namespace {

const char* const kFiles[] = {"profiles.xml", "Player1.xml", "Records.xml"};

void WriteFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string ReadFile(const std::string& path) {
    std::string bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
}

// The start folder with game.ini and a translation, and the user folder
// <start>/home/Fuzz, made once.
const std::string& UserFolder() {
    static const std::string folder = [] {
        const std::string start = FuzzDataFolder("fuzz_profiles");
        WriteFile(start + "game.ini", "[main]\r\nname=Fuzz\r\ncurLang=en\r\n");
        std::filesystem::create_directories(start + "data/translation");
        WriteFile(start + "data/translation/en.ini", "[strings]\r\nPlayer_Names=Ann,Bob,\r\n");
        setenv("XDG_DATA_HOME", (start + "home").c_str(), 1);
        logSetOutputSink([](const char*) {});
        sysForgetFolders();
        return std::string(sysGetUserFolderText().c_str()) + "/";
    }();
    return folder;
}

bool WellFormed(const std::string& bytes) {
    pugi::xml_document doc;
    return bytes.empty() || doc.load_buffer(bytes.data(), bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 16384) return 0;
    const std::string folder = UserFolder();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);

    std::vector<std::string> parts(3);
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    for (size_t i = 0; i < 3 && start <= input.size(); ++i) {
        const size_t end = i == 2 ? input.size() : std::min(input.find('\0', start), input.size());
        parts[i] = input.substr(start, end - start);
        if (!parts[i].empty()) WriteFile(folder + kFiles[i], parts[i]);
        start = end + 1;
    }

    ForgetProfileStore();
    iniUnloadAll();
    for (const std::string& key : GetProfileKeys()) FuzzCheck(!key.empty() && SanitizeProfileKey(key) == key);
    LoadProfile("");
    CPlayerProfile* profile = GetCurrentProfile();
    FuzzCheck(profile != nullptr);
    const std::string name = profile->GetName();
    FuzzCheck(!name.empty() && SanitizeProfileKey(name) == name);
    for (int n = -1; n <= profile->GetPassedLevelCount() + 1 && n < 50; ++n) profile->GetLevelAmbers(n);
    profile->GetTotalScore();
    profile->HasNoResults();
    const std::vector<SRecord> records = LoadRecords();
    profile->SetLevelResult(1, 3, 100, 1.5f);
    profile->MarkComicsSeen("Level1");
    for (const SRecord& record : records) GetProfileDisplayName(record.name);

    for (size_t i = 0; i < 3; ++i) {
        const std::string now = ReadFile(folder + kFiles[i]);
        FuzzCheck(now == parts[i] || WellFormed(now));
    }
    // A profile file written by the store reads back to the same bytes.
    const std::string saved = ReadFile(folder + name + ".xml");
    if (WellFormed(saved)) {
        ForgetProfileStore();
        LoadProfile(name);
        FuzzCheck(GetCurrentProfile() && ReadFile(folder + name + ".xml") == saved);
    }
    DeleteCurrentProfile();
    for (const auto& entry : std::filesystem::directory_iterator(folder + "..")) FuzzCheck(entry.path().filename() == "Fuzz");
    ForgetProfileStore();
    return 0;
}
