// The records table: the default table, merging a profile's total, order.

#include <string>
#include <vector>

#include "framework/utils.h"
#include "tests/frontend/profile_fixture.h"

namespace {

// Flattens the rows to "name:score:difficulty " in table order, so that one string comparison
// checks the contents and the order together. The blank after the last row belongs to the expected
// texts too.
std::string Table(const std::vector<SRecord>& records) {
    std::string text;
    for (const SRecord& r : records) text += r.name + ":" + std::to_string(r.score) + ":" + std::to_string(r.difficulty) + " ";
    return text;
}

}  // namespace

// A default name gets three rows, one per difficulty: 2000, 1500 and 1000 for the first name, and
// 4000, 3000 and 2000 for the second. Where both have 2000, the first name's row comes first. The
// profile's own row is added even with a total of 0.
TEST_F(ProfileTest, AnEmptyTableGetsTheDefaultNamesAndTheProfilesRecord) {
    SetPlayerNames("Ann,Bob,");
    CreateProfile(u"\"p");
    GetCurrentProfile()->SetDifficulty(1);
    const std::vector<SRecord> records = LoadRecords();
    EXPECT_EQ(Table(records),
              "Player__1:4000:0 Player__1:3000:1 Player__0:2000:0 Player__1:2000:2 Player__0:1500:1 "
              "Player__0:1000:2 Player1:0:1 ");
    // Rows hold keys such as Player__0; the name to show is looked up separately.
    EXPECT_EQ(GetProfileDisplayName("Player__0"), u"Ann");
    EXPECT_EQ(GetProfileDisplayName("Player__1"), u"Bob");
    const std::string file = Read("Records.xml");
    // Searching backwards from position 0 can match at the start alone, so this checks what the
    // file begins with.
    EXPECT_EQ(file.rfind("<records visibleRecords=\"21\">\n\t<record name=\"Player__1\" score=\"4000\"", 0), 0u) << file;
    EXPECT_NE(file.find("<record name=\"Player__1\" score=\"4000\" difficult=\"easy\" />"), std::string::npos);
    EXPECT_NE(file.find("<record name=\"Player1\" score=\"0\" difficult=\"medium\" />"), std::string::npos);
    // Read back as written.
    EXPECT_EQ(Table(LoadRecords()), Table(records));
}

// A name counts when a comma ends it, so "Ann,Bob" yields Ann alone, with 3 rows. Of the twelve
// names in the last case ten are taken, giving 30 rows.
TEST_F(ProfileTest, TheDefaultNamesAreThoseEndedByACommaAtMostTen) {
    struct Case {
        const char* list;
        size_t records;  // without the profile's own
        const char* lastName;
    } cases[] = {
        {"Ann,Bob", 3, "Ann"},
        {"", 0, nullptr},
        {",", 3, ""},
        {"\xD0\x90\xD0\xBD\xD1\x8F,<&>,", 6, "<&>"},
        {"a,b,c,d,e,f,g,h,i,j,k,l,", 30, "j"},
    };
    for (const Case& c : cases) {
        NewRun();
        Remove("Records.xml");
        // Display names kept from the case before could otherwise answer the lookups below.
        Remove("Names.ini");
        SetPlayerNames(c.list);
        CreateProfile(u"\"p");
        const std::vector<SRecord> records = LoadRecords();
        EXPECT_EQ(records.size(), c.records + 1) << c.list;
        // A null name marks the case without default names, where there is no last key to look up.
        if (c.lastName) {
            // Three rows per name and keys counted from 0: 30 rows make Player__9 the last key,
            // which is "j".
            const std::string key = "Player__" + std::to_string(c.records / 3 - 1);
            EXPECT_EQ(WideToUtf8(GetProfileDisplayName(key)), c.lastName) << c.list;
            // The key after the last has no name, which in the longest case shows that "k" was
            // dropped.
            EXPECT_EQ(GetProfileDisplayName("Player__" + std::to_string(c.records / 3)), u"");
        }
    }
    // The tenth name has the highest base score.
    EXPECT_EQ(LoadRecords().front().score, 20000u);
}

// The profile has a medium total of 4000 in every case. It raises its own medium row from 100,
// leaves 5000 alone, and becomes a new row if that difficulty has none. A row without a difficulty
// attribute reads as 0.
TEST_F(ProfileTest, AProfilesTotalRaisesItsRecordOrInsertsOne) {
    struct Case {
        const char* table;  // Records.xml body
        const char* expected;
    } cases[] = {
        // A higher stored score stays.
        {"<record name=\"Player1\" score=\"5000\" difficult=\"medium\" />", "Player1:5000:1 "},
        {"<record name=\"Player1\" score=\"100\" difficult=\"medium\" />", "Player1:4000:1 "},
        // Another difficulty's record is another record.
        {"<record name=\"Player1\" score=\"100\" difficult=\"hard\" />", "Player1:4000:1 Player1:100:2 "},
        // Equal scores keep their order; the new record goes before the
        // first lower one.
        {"<record name=\"A\" score=\"4000\" /><record name=\"B\" score=\"4000\" /><record name=\"C\" score=\"10\" />",
         "A:4000:0 B:4000:0 Player1:4000:1 C:10:0 "},
        // Out of order in the file: sorted when written.
        {"<record name=\"A\" score=\"1\" /><record name=\"B\" score=\"9000\" />", "B:9000:0 Player1:4000:1 A:1:0 "},
    };
    for (const Case& c : cases) {
        NewRun();
        // Without the files of the case before, the new profile gets the key Player1 again, which
        // the tables and expected texts rely on.
        Remove("Player1.xml");
        Remove("profiles.xml");
        Write("Records.xml", std::string("<records>") + c.table + "</records>");
        CreateProfile(u"\"p");
        GetCurrentProfile()->SetDifficulty(1);
        GetCurrentProfile()->SetLevelResult(0, 1, 4000, 1.0f);
        EXPECT_EQ(Table(LoadRecords()), c.expected) << c.table;
    }
}

// While no difficulty is chosen the profile reports 3, yet its row is filed as easy. Later results
// must find that same row, both in this run and after a reload.
TEST_F(ProfileTest, AProfileWithoutADifficultyKeepsOneEasyRow) {
    SetPlayerNames("Ann,");
    CreateProfile(u"\"p");
    GetCurrentProfile()->SetLevelResult(0, 1, 300, 1.0f);
    EXPECT_NE(Read("Records.xml").find("<record name=\"Player1\" score=\"300\" difficult=\"easy\" />"), std::string::npos);
    EXPECT_EQ(Table(LoadRecords()), "Player__0:2000:0 Player__0:1500:1 Player__0:1000:2 Player1:300:0 ");
    // Each better result raises that row; none adds another.
    GetCurrentProfile()->SetLevelResult(0, 2, 350, 1.0f);
    // The better result for level 1 replaces the 300, so the total is 350 + 200 = 550.
    GetCurrentProfile()->SetLevelResult(1, 1, 200, 1.0f);
    EXPECT_EQ(Table(LoadRecords()), "Player__0:2000:0 Player__0:1500:1 Player__0:1000:2 Player1:550:0 ");
    // The row read back in a new run is still the profile's.
    NewRun();
    LoadProfile("");
    // Guards the next step: with a difficulty chosen, another row might be the one that rises.
    ASSERT_EQ(GetCurrentProfile()->GetDifficulty(), 3);
    // 550 + 1450 = 2000, which equals the first default row; the raised row goes after it and
    // before 1500.
    GetCurrentProfile()->SetLevelResult(2, 1, 1450, 1.0f);
    EXPECT_EQ(Table(LoadRecords()), "Player__0:2000:0 Player1:2000:0 Player__0:1500:1 Player__0:1000:2 ");
    std::string file = Read("Records.xml");
    size_t rows = 0;
    // Counts the rows by their key. The closing quote is part of the search, so a longer key such
    // as Player10 would not be counted.
    for (size_t at = file.find("name=\"Player1\""); at != std::string::npos; at = file.find("name=\"Player1\"", at + 1)) ++rows;
    EXPECT_EQ(rows, 1u) << file;
}

// With no current profile there is no row to merge, but the default table is still written to the
// file.
TEST_F(ProfileTest, WithoutAProfileTheDefaultTableStandsAlone) {
    SetPlayerNames("Ann,");
    EXPECT_EQ(GetCurrentProfile(), nullptr);
    EXPECT_EQ(Table(LoadRecords()), "Player__0:2000:0 Player__0:1500:1 Player__0:1000:2 ");
    EXPECT_TRUE(Exists("Records.xml"));
}

// 4294967295 is the largest unsigned 32-bit value and would not fit a signed int. "12.5" stops at
// the point and gives 12, "Medium" with a capital is not recognised and gives 0, an empty record
// still makes a row, and the foreign element makes none.
TEST_F(ProfileTest, RecordScoresAreUnsignedAndReadWithoutTheLocale) {
    CommaLocale comma;
    Write("Records.xml",
          "<records visibleRecords=\"3\"><record name=\"A\" score=\"4294967295\" difficult=\"hard\" />"
          "<record name=\"B\" score=\"12.5\" difficult=\"Medium\" /><record /><other name=\"X\" /></records>");
    EXPECT_EQ(Table(LoadRecords()), "A:4294967295:2 B:12:0 :0:0 ");
}
