#pragma once
// The players' profiles, their best results and the records table, kept in
// files of the user folder:
//   profiles.xml   the profile list and the key of the profile loaded last
//   <key>.xml      one profile's progress
//   Records.xml    the records table of total scores
//   Names.ini      [players] the names the players typed, and the default
//                  names of the records table
// Nothing is cached but the current profile: every operation reads the file
// it needs and every change rewrites the whole file, through a temporary
// file renamed over the old one.
//
// A file that is there but cannot be read, or is not well-formed XML, is
// reported in the log; what could be read of it is used, and it is never
// written over, so nothing in it is lost.
//
// Difficulty codes: 0 easy, 1 medium, 2 hard, 3 none chosen yet.

#include <map>
#include <set>
#include <string>
#include <vector>

// One level's best result.
struct SLevelResult {
    int ambers = 0;
    int score = 0;
    float time = 0.0f;  // the clock time left when the level was won, seconds
};

// One entry of the records table.
struct SRecord {
    std::string name;  // a profile key ("Player2") or a default-name key ("Player__3")
    unsigned int score = 0;
    int difficulty = 0;  // 0, 1 or 2
};

class CPlayerProfile {
public:
    std::string GetName() const { return m_name; }
    int GetDifficulty() const { return m_difficulty; }
    // Sets the difficulty and saves.
    void SetDifficulty(int difficulty);

    // Result slots at the current difficulty.
    int GetPassedLevelCount();
    // Ambers of the level numbered from 1 at the current difficulty; 0 for
    // 0 or a level without a slot.
    int GetLevelAmbers(int levelNumber);
    // Sum of the slot scores at the current difficulty (wraps like a 32-bit
    // int).
    int GetTotalScore();
    // True when no difficulty has a result slot.
    bool HasNoResults() const;

    // Stores the result of the level at levelIndex (from 0) at the current
    // difficulty when it is better than the stored one: more ambers, or as
    // many and a higher score. A better result is saved and merged into the
    // records table. A level without a slot gets one (and the slots before
    // it) and sets s_newLevelPassed.
    void SetLevelResult(unsigned levelIndex, int ambers, int score, float time);

    bool IsComicsSeen(const std::string& name) const;
    // Notes the comic as seen and saves.
    void MarkComicsSeen(const std::string& name);
    // Add 1 to the level of a bonus or building the profile has, and save;
    // an unknown name changes nothing.
    void RaiseBonusLevel(const std::string& name);
    void RaiseBuildingLevel(const std::string& name);

    // Names.ini [players] <key> = name, written at once. Callers put a
    // double quote in front, which keeps leading blanks; line breaks and
    // other control characters are dropped.
    void SetDisplayName(const std::u16string& name);

    // Writes the profile file and the profile's "lastDif" in profiles.xml.
    void Save();
    // Merges this profile's total score into the table (raising its record
    // at the current difficulty, or inserting one; without a difficulty the
    // record is an easy one, as it is stored), sorts the table by
    // score, highest first (equal scores keep their order) and writes
    // Records.xml.
    void SaveRecords(std::vector<SRecord>& records);
    // Appends the default table of the translated "Player_Names", then
    // SaveRecords.
    void FillDefaultRecords(std::vector<SRecord>& records);

    // Set when a level gets its first result slot; the campaign map clears it.
    static bool s_newLevelPassed;

private:
    friend void LoadProfile(std::string key);
    // Adds what the profile file at path holds.
    void ReadFile(const std::string& path);

    std::string m_name;  // the key: the profile file's name and the Names.ini key
    std::map<int, std::vector<SLevelResult>> m_results;  // per difficulty, slot i = level index i
    std::map<std::string, int> m_bonuses;
    std::map<std::string, int> m_buildings;
    std::set<std::string> m_comicsSeen;
    int m_difficulty = 3;
};

// The folder of the four files (the user folder and "/"); set by the first
// GetProfileKeys, or by any other operation that finds it empty, which also
// finishes a delete that a kill cut short.
extern std::string g_profileFolder;

// The current profile; null before the first LoadProfile and after the only
// profile was deleted.
CPlayerProfile* GetCurrentProfile();
// The keys of profiles.xml in file order. Entries whose key is not a usable
// file name (see SanitizeProfileKey) are left out, and left in the file.
std::vector<std::string> GetProfileKeys();
// Makes the profile of key current; the empty key means the one loaded last
// (or "Player1"), and does nothing while a profile is current. A key not in
// the list is added to it as a new, empty profile. The key is taken in its
// sanitised form; one with no usable character loads nothing.
void LoadProfile(std::string key);
// A new profile under the next free key ("Player<n>"), made current, with
// that display name; the current profile.
CPlayerProfile* CreateProfile(std::u16string displayName);
// Removes the current profile (its file, its list entry and its records)
// and makes its successor current (its predecessor when it was the last);
// the new current profile, or null when none is left or the current
// profile is not in the list. A kill at any point leaves the profile
// either whole or deleted (the next start of the store finishes a delete
// it cut short). When the list cannot be read or written nothing is
// deleted, the profile stays current, and null is returned (logged).
CPlayerProfile* DeleteCurrentProfile();
// The name typed for the key, from Names.ini; empty when missing.
std::u16string GetProfileDisplayName(const std::string& key);
// The records table in file order. An empty table is replaced by the
// default one (with the current profile's record when there is one) and
// written.
std::vector<SRecord> LoadRecords();

// The number of records the records table shows: 21.
unsigned GetVisibleRecordCount();
// Player-profile slots, derived at start: 21 / 3 - 1 = 6.
extern const int g_profileLimit;

// The key with every character but ASCII letters, digits and blanks removed.
std::string SanitizeProfileKey(const std::string& key);

// Forgets the current profile and the folder, as at a new start.
void ForgetProfileStore();
