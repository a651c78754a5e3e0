#include "frontend/player_profile.h"

#include <sys/stat.h>

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <memory>

#include "engine/core/file.h"
#include "engine/core/folders.h"
#include "framework/ini_value.h"
#include "framework/log.h"
#include "framework/trace.h"
#include "framework/translation.h"

std::string g_profileFolder;
bool CPlayerProfile::s_newLevelPassed = false;

unsigned GetVisibleRecordCount() { return 21; }
const int g_profileLimit = int(GetVisibleRecordCount() / 3) - 1;

namespace {

std::unique_ptr<CPlayerProfile> g_currentProfile;

const char* const kProfilesFile = "profiles.xml";
const char* const kRecordsFile = "Records.xml";
const char* const kNamesFile = "Names.ini";
const char* const kNamesSection = "players";
// The note of a delete in progress: the key. No key can name it.
const char* const kDeletionFile = "profile-delete.txt";

void RecoverDelete();

const std::string& ProfileFolder() {
    if (g_profileFolder.empty()) {
        g_profileFolder = std::string(sysGetUserFolderText().c_str()) + "/";
        RecoverDelete();
    }
    return g_profileFolder;
}

std::string ProfilePath(const std::string& key) { return ProfileFolder() + key + ".xml"; }
std::string DeletionPath() { return ProfileFolder() + kDeletionFile; }

// ---- files ---------------------------------------------------------------

// One of the XML files as read. A file that is on disk but could not be
// read completely is not writable: saving over it would lose what is in it.
struct StoreFile {
    pugi::xml_document doc;
    bool writable = true;
};

bool OnlyBlanks(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

// Reads path as it is (no case change: these are the player's files).
void ReadStoreFile(const std::string& path, StoreFile& file) {
    const gFileName name(path.c_str());
    std::string text;
    FILE* in = fileOpen(&name, FILE_OPEN_READ);
    if (!in) {
        struct stat info;
        if (fileStat(&name, &info) == 0 && (!S_ISREG(info.st_mode) || info.st_size > 0)) {
            LogWarning("%s exists but cannot be read; it is left as it is", path.c_str());
            file.writable = false;
        }
        return;
    }
    text.resize(size_t(std::max(0L, fileGetSize(in))));
    text.resize(size_t(std::max(0, fileRead(in, text.data(), int(text.size())))));
    fileClose(in);
    if (text.empty()) return;
    const pugi::xml_parse_result result = file.doc.load_buffer(text.data(), text.size());
    if (!result && !OnlyBlanks(text)) {
        LogWarning("%s is damaged (%s at byte %d); what could be read is used and the file is left as it is",
                   path.c_str(), result.description(), int(result.offset));
        file.writable = false;
    }
}

// Whether the file on disk may be replaced (missing, empty or well-formed).
bool MayReplace(const std::string& path) {
    StoreFile old;
    ReadStoreFile(path, old);
    return old.writable;
}

bool WriteStoreFile(const std::string& path, const pugi::xml_document& doc, bool writable) {
    if (!writable) {
        LogWarning("%s was not saved: the file on disk could not be read", path.c_str());
        return false;
    }
    writeStdString writer;
    doc.print(writer, "\t", pugi::format_indent);
    const gFileName name(path.c_str());
    return fileSave(&name, writer.result.data(), unsigned(writer.result.size())) == int(writer.result.size());
}

void SetAttribute(pugi::xml_node node, const char* name, const char* value) {
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) attribute = node.append_attribute(name);
    attribute.set_value(value);
}

pugi::xml_node FindByName(pugi::xml_node parent, const char* element, const std::string& name) {
    for (pugi::xml_node node = parent.child(element); node; node = node.next_sibling(element))
        if (name == node.attribute("name").value()) return node;
    return pugi::xml_node();
}

// ---- values --------------------------------------------------------------

int DifficultyFromText(const char* text) {
    const std::string value = text;
    if (value == "easy") return 0;
    if (value == "hard") return 2;
    if (value == "medium") return 1;
    return 3;
}

const char* DifficultyText(int difficulty) {
    switch (difficulty) {
        case 0: return "easy";
        case 1: return "medium";
        case 2: return "hard";
        default: return "none";
    }
}

// The difficulty a record is stored and read back with: "none chosen" is
// kept as easy.
int RecordDifficulty(int difficulty) { return difficulty == 1 || difficulty == 2 ? difficulty : 0; }

int RecordDifficultyFromText(const char* text) {
    const std::string value = text;
    if (value == "hard") return 2;
    if (value == "medium") return 1;
    return 0;
}

const char* RecordDifficultyText(int difficulty) {
    if (difficulty == 2) return "hard";
    if (difficulty == 1) return "medium";
    return "easy";
}

// Six significant digits, no trailing zeros or point: 95.5, 120. Written and
// read the same whatever the locale.
std::string FormatTime(float time) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, time, std::chars_format::general, 6);
    return std::string(text, result.ptr);
}

float ParseTime(const char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    if (*text == '+') ++text;
    float value = 0.0f;
    const char* end = text + std::char_traits<char>::length(text);
    if (std::from_chars(text, end, value).ec != std::errc()) return 0.0f;
    return value;
}

// The number after "Player" read like atoi; values past a billion are cut,
// so the next number cannot overflow.
long long KeyNumber(const std::string& key) {
    if (key.size() < 7) return 0;
    const char* p = key.c_str() + 6;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) value = std::min(value * 10 + (*p - '0'), 1000000000LL);
    return negative ? -value : value;
}

// A display name as it may stand in an ini line.
std::u16string IniLineText(const std::u16string& text) {
    std::u16string out;
    for (char16_t c : text)
        if (c >= 0x20 && c != 0x7F) out.push_back(c);
    return out;
}

void SetNamesEntry(const std::string& key, const std::u16string& name) {
    CIniValue names(kNamesFile, true);
    names.SetSection(kNamesSection).SetWString(key, IniLineText(name));
}

// ---- records -------------------------------------------------------------

void SortRecords(std::vector<SRecord>& records) {
    std::stable_sort(records.begin(), records.end(),
                     [](const SRecord& a, const SRecord& b) { return a.score > b.score; });
}

void WriteRecords(const std::vector<SRecord>& records) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("records");
    root.append_attribute("visibleRecords") = GetVisibleRecordCount();
    for (const SRecord& record : records) {
        pugi::xml_node node = root.append_child("record");
        node.append_attribute("name") = record.name.c_str();
        node.append_attribute("score") = record.score;
        node.append_attribute("difficult") = RecordDifficultyText(record.difficulty);
    }
    const std::string path = ProfileFolder() + kRecordsFile;
    WriteStoreFile(path, doc, MayReplace(path));
}

// The default names, each ended by a comma in the translated list, at most
// ten, written to Names.ini and given three records each.
void AppendDefaultRecords(std::vector<SRecord>& records) {
    static const int kBaseScores[10] = {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8800, 9900, 10000};
    const std::u16string list = CTranslation::Get().GetString("Player_Names");
    size_t start = 0;
    for (int i = 0; i < 10; ++i) {
        const size_t comma = list.find(u',', start);
        if (comma == std::u16string::npos) break;
        const std::string key = "Player__" + std::to_string(i);
        SetNamesEntry(key, list.substr(start, comma - start));
        const unsigned base = unsigned(kBaseScores[i]);
        records.push_back({key, base * 2, 0});
        records.push_back({key, base * 3 / 2, 1});
        records.push_back({key, base, 2});
        start = comma + 1;
    }
}

// ---- deleting ------------------------------------------------------------
//
// A delete changes three files: the list, the records and the profile file.
// The note of the delete is written first; then the list loses the entry,
// the one step that counts; then the records and the file go, and the note
// last. A kill before the list is written leaves the profile as it was;
// after it, the next start of the store finishes the delete from the note.
// So no later profile of the same key finds the deleted one's records.

// Removes the records and the file of a key that is no longer listed, then
// the note. When Records.xml cannot be rewritten the note stays, and a
// later start tries again.
void FinishDelete(const std::string& key) {
    const std::string recordsPath = ProfileFolder() + kRecordsFile;
    StoreFile records;
    ReadStoreFile(recordsPath, records);
    pugi::xml_node table = records.doc.child("records");
    bool removed = false;
    while (pugi::xml_node record = FindByName(table, "record", key)) {
        table.remove_child(record);
        removed = true;
    }
    if (removed && !WriteStoreFile(recordsPath, records.doc, records.writable)) return;
    const std::string profilePath = ProfilePath(key);
    const gFileName file(profilePath.c_str());
    fileDelete(&file);
    const std::string notePath = DeletionPath();
    const gFileName note(notePath.c_str());
    fileDelete(&note);
}

// At the store's start: a delete whose list entry is gone is finished; one
// whose entry is still there never happened, and its note goes.
void RecoverDelete() {
    const std::string notePath = DeletionPath();
    const gFileName note(notePath.c_str());
    FILE* in = fileOpen(&note, FILE_OPEN_READ);
    if (!in) return;
    std::string key(size_t(std::clamp(fileGetSize(in), 0L, 4096L)), '\0');
    key.resize(size_t(std::max(0, fileRead(in, key.data(), int(key.size())))));
    fileClose(in);
    StoreFile list;
    ReadStoreFile(ProfileFolder() + kProfilesFile, list);
    if (!list.writable) return;  // cannot tell yet; a later start will
    if (!key.empty() && SanitizeProfileKey(key) == key && !FindByName(list.doc.child("profiles"), "profile", key)) {
        LogMessage("Finishing the delete of the profile %s", key.c_str());
        FinishDelete(key);
    } else {
        fileDelete(&note);
    }
}

}  // namespace

// ---- the profile ---------------------------------------------------------

void CPlayerProfile::SetDifficulty(int difficulty) {
    m_difficulty = difficulty;
    Save();
}

int CPlayerProfile::GetPassedLevelCount() { return int(m_results[m_difficulty].size()); }

int CPlayerProfile::GetLevelAmbers(int levelNumber) {
    const std::vector<SLevelResult>& slots = m_results[m_difficulty];
    if (levelNumber <= 0 || size_t(levelNumber) > slots.size()) return 0;
    return slots[size_t(levelNumber) - 1].ambers;
}

int CPlayerProfile::GetTotalScore() {
    unsigned total = 0;  // unsigned, so a huge sum wraps instead of overflowing
    for (const SLevelResult& slot : m_results[m_difficulty]) total += unsigned(slot.score);
    return int(total);
}

bool CPlayerProfile::HasNoResults() const {
    for (const auto& entry : m_results)
        if (!entry.second.empty()) return false;
    return true;
}

void CPlayerProfile::SetLevelResult(unsigned levelIndex, int ambers, int score, float time) {
    std::vector<SLevelResult>& slots = m_results[m_difficulty];
    if (levelIndex >= slots.size()) {
        s_newLevelPassed = true;
        slots.resize(size_t(levelIndex) + 1);
    }
    SLevelResult& slot = slots[levelIndex];
    const bool better = ambers > slot.ambers || (ambers == slot.ambers && score > slot.score);
    if (!better) return;
    slot = {ambers, score, time};
    Save();
    std::vector<SRecord> records = LoadRecords();
    SaveRecords(records);
}

bool CPlayerProfile::IsComicsSeen(const std::string& name) const { return m_comicsSeen.count(name) > 0; }

void CPlayerProfile::MarkComicsSeen(const std::string& name) {
    m_comicsSeen.insert(name);
    Save();
}

void CPlayerProfile::RaiseBonusLevel(const std::string& name) {
    auto it = m_bonuses.find(name);
    if (it == m_bonuses.end()) return;
    ++it->second;
    Save();
}

void CPlayerProfile::RaiseBuildingLevel(const std::string& name) {
    auto it = m_buildings.find(name);
    if (it == m_buildings.end()) return;
    ++it->second;
    Save();
}

void CPlayerProfile::SetDisplayName(const std::u16string& name) { SetNamesEntry(m_name, name); }

void CPlayerProfile::ReadFile(const std::string& path) {
    StoreFile file;
    ReadStoreFile(path, file);
    pugi::xml_node root = file.doc.child("profile");
    for (pugi::xml_node levels = root.child("levels"); levels; levels = levels.next_sibling("levels")) {
        std::vector<SLevelResult>& slots = m_results[DifficultyFromText(levels.attribute("difficult").value())];
        for (pugi::xml_node level = levels.child("level"); level; level = level.next_sibling("level"))
            slots.push_back({level.attribute("amber").as_int(), level.attribute("score").as_int(),
                             ParseTime(level.attribute("time").value())});
    }
    pugi::xml_node bonuses = root.child("bonuses");
    for (pugi::xml_node bonus = bonuses.child("bonus"); bonus; bonus = bonus.next_sibling("bonus"))
        m_bonuses[bonus.attribute("name").value()] = bonus.attribute("level").as_int();
    pugi::xml_node buildings = root.child("buildings");
    for (pugi::xml_node building = buildings.child("building"); building;
         building = building.next_sibling("building"))
        m_buildings[building.attribute("name").value()] = building.attribute("level").as_int();
    pugi::xml_node comicses = root.child("comicses");
    for (pugi::xml_node comics = comicses.child("comics"); comics; comics = comics.next_sibling("comics"))
        m_comicsSeen.insert(comics.attribute("name").value());
}

void CPlayerProfile::Save() {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("profile");
    for (const auto& entry : m_results) {
        pugi::xml_node levels = root.append_child("levels");
        levels.append_attribute("difficult") = DifficultyText(entry.first);
        for (const SLevelResult& slot : entry.second) {
            pugi::xml_node level = levels.append_child("level");
            level.append_attribute("amber") = slot.ambers;
            level.append_attribute("score") = slot.score;
            level.append_attribute("time") = FormatTime(slot.time).c_str();
        }
    }
    pugi::xml_node bonuses = root.append_child("bonuses");
    for (const auto& entry : m_bonuses) {
        pugi::xml_node bonus = bonuses.append_child("bonus");
        bonus.append_attribute("name") = entry.first.c_str();
        bonus.append_attribute("level") = entry.second;
    }
    pugi::xml_node buildings = root.append_child("buildings");
    for (const auto& entry : m_buildings) {
        pugi::xml_node building = buildings.append_child("building");
        building.append_attribute("name") = entry.first.c_str();
        building.append_attribute("level") = entry.second;
    }
    pugi::xml_node comicses = root.append_child("comicses");
    for (const std::string& name : m_comicsSeen) comicses.append_child("comics").append_attribute("name") = name.c_str();
    const std::string path = ProfilePath(m_name);
    WriteStoreFile(path, doc, MayReplace(path));

    StoreFile list;
    const std::string listPath = ProfileFolder() + kProfilesFile;
    ReadStoreFile(listPath, list);
    pugi::xml_node entry = FindByName(list.doc.child("profiles"), "profile", m_name);
    if (entry) SetAttribute(entry, "lastDif", DifficultyText(m_difficulty));
    WriteStoreFile(listPath, list.doc, list.writable);
}

void CPlayerProfile::SaveRecords(std::vector<SRecord>& records) {
    const unsigned total = unsigned(GetTotalScore());
    // Matched as the row is stored, so a profile without a difficulty finds
    // its own row again.
    const int difficulty = RecordDifficulty(m_difficulty);
    auto own = std::find_if(records.begin(), records.end(),
                            [&](const SRecord& r) { return r.name == m_name && r.difficulty == difficulty; });
    if (own != records.end()) {
        own->score = std::max(own->score, total);
    } else {
        auto before = std::find_if(records.begin(), records.end(), [&](const SRecord& r) { return r.score < total; });
        records.insert(before, SRecord{m_name, total, difficulty});
    }
    SortRecords(records);
    WriteRecords(records);
}

void CPlayerProfile::FillDefaultRecords(std::vector<SRecord>& records) {
    AppendDefaultRecords(records);
    SaveRecords(records);
}

// ---- the store -----------------------------------------------------------

std::string SanitizeProfileKey(const std::string& key) {
    std::string out;
    for (char c : key)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ') out.push_back(c);
    return out;
}

CPlayerProfile* GetCurrentProfile() { return g_currentProfile.get(); }

std::vector<std::string> GetProfileKeys() {
    const std::string path = ProfileFolder() + kProfilesFile;
    StoreFile list;
    ReadStoreFile(path, list);
    std::vector<std::string> keys;
    pugi::xml_node profiles = list.doc.child("profiles");
    for (pugi::xml_node node = profiles.child("profile"); node; node = node.next_sibling("profile")) {
        const std::string key = node.attribute("name").value();
        // The key names a file: only the form LoadProfile gives it is taken.
        if (!key.empty() && SanitizeProfileKey(key) == key) keys.push_back(key);
        else LogWarning("%s: the profile \"%s\" is not a usable name and is skipped", path.c_str(), key.c_str());
    }
    return keys;
}

void LoadProfile(std::string key) {
    if (key.empty() && g_currentProfile) return;
    const std::string listPath = ProfileFolder() + kProfilesFile;
    StoreFile list;
    ReadStoreFile(listPath, list);
    pugi::xml_node profiles = list.doc.child("profiles");
    bool last = false;
    if (key.empty()) {
        key = profiles.attribute("last").value();
        last = true;
    }
    // The key names the profile file: the files are read and written under
    // its sanitised form alone.
    std::string name = SanitizeProfileKey(key);
    if (name.empty()) {
        if (!last) {
            LogWarning("The profile \"%s\" is not a usable name and is not loaded", key.c_str());
            return;
        }
        name = "Player1";
    }

    g_currentProfile = std::make_unique<CPlayerProfile>();
    CPlayerProfile& profile = *g_currentProfile;
    profile.m_name = name;

    pugi::xml_node entry = FindByName(profiles, "profile", name);
    if (entry) {
        profile.m_difficulty = DifficultyFromText(entry.attribute("lastDif").value());
    } else if (list.writable) {
        if (!profiles) profiles = list.doc.append_child("profiles");
        profiles.append_child("profile").append_attribute("name") = name.c_str();
    }
    // A damaged list may have lost the entry of a profile whose file is
    // there: that file is read, not replaced by an empty profile.
    if (entry || !list.writable) profile.ReadFile(ProfilePath(name));
    SetAttribute(profiles, "last", name.c_str());
    WriteStoreFile(listPath, list.doc, list.writable);
    profile.Save();
}

CPlayerProfile* CreateProfile(std::u16string displayName) {
    const std::vector<std::string> keys = GetProfileKeys();
    const auto used = [&](const std::string& key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); };
    long long n = keys.empty() ? 0 : KeyNumber(keys.back());
    std::string key = "Player" + std::to_string(n + 1);
    // The last key's successor can belong to an older profile (the list is
    // in creation order, not number order): never hand that one out again.
    for (n = 1; used(key); ++n) key = "Player" + std::to_string(n);
    LoadProfile(key);
    if (g_currentProfile) g_currentProfile->SetDisplayName(displayName);
    return g_currentProfile.get();
}

CPlayerProfile* DeleteCurrentProfile() {
    if (!g_currentProfile) return nullptr;
    const std::vector<std::string> keys = GetProfileKeys();
    const std::string key = g_currentProfile->GetName();

    const std::string listPath = ProfileFolder() + kProfilesFile;
    StoreFile list;
    ReadStoreFile(listPath, list);
    if (!list.writable) {
        LogWarning("The profile %s was not deleted: %s could not be read", key.c_str(), listPath.c_str());
        return nullptr;
    }
    const std::string notePath = DeletionPath();
    const gFileName note(notePath.c_str());
    if (fileSave(&note, key.data(), unsigned(key.size())) != int(key.size())) {
        LogWarning("The profile %s was not deleted: %s could not be written", key.c_str(), notePath.c_str());
        return nullptr;
    }
    pugi::xml_node profiles = list.doc.child("profiles");
    if (pugi::xml_node entry = FindByName(profiles, "profile", key)) {
        profiles.remove_child(entry);
        if (!WriteStoreFile(listPath, list.doc, true)) {
            fileDelete(&note);
            LogWarning("The profile %s was not deleted: %s could not be written", key.c_str(), listPath.c_str());
            return nullptr;
        }
    }
    // Every record of the key goes: the key is given again to the next new
    // profile, which must not inherit them.
    FinishDelete(key);

    if (keys.size() == 1 && keys[0] == key) {
        g_currentProfile.reset();
        return nullptr;
    }
    const auto it = std::find(keys.begin(), keys.end(), key);
    if (it == keys.end()) return nullptr;
    LoadProfile(it + 1 == keys.end() ? *(it - 1) : *(it + 1));
    return g_currentProfile.get();
}

std::u16string GetProfileDisplayName(const std::string& key) {
    CIniValue names(kNamesFile, true);
    return names.SetSection(kNamesSection).GetWString(key, u"");
}

std::vector<SRecord> LoadRecords() {
    StoreFile file;
    ReadStoreFile(ProfileFolder() + kRecordsFile, file);
    std::vector<SRecord> records;
    pugi::xml_node table = file.doc.child("records");
    for (pugi::xml_node node = table.child("record"); node; node = node.next_sibling("record"))
        records.push_back({node.attribute("name").value(), node.attribute("score").as_uint(),
                           RecordDifficultyFromText(node.attribute("difficult").value())});
    if (!records.empty()) return records;
    if (g_currentProfile) {
        g_currentProfile->FillDefaultRecords(records);
    } else {
        AppendDefaultRecords(records);
        SortRecords(records);
        WriteRecords(records);
    }
    return records;
}

void ForgetProfileStore() {
    g_currentProfile.reset();
    g_profileFolder.clear();
    CPlayerProfile::s_newLevelPassed = false;
}
