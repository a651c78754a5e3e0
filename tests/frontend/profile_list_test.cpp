// Creating, choosing, renaming and deleting profiles.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/frontend/profile_fixture.h"

// Runs the store's free functions against real files in a private folder and checks both what they
// return and what lands on disk. A profile has two names: the key, such as Player1, which names
// its XML file, and the display name, which is passed with a leading quote and read back without
// it. CreateProfile, LoadProfile and DeleteCurrentProfile move one shared current profile, so the
// order of calls decides which profile a setter changes. What is read after NewRun has to come
// from the files.
TEST_F(ProfileTest, TheFirstProfileOfAFirstRun) {
    EXPECT_TRUE(GetProfileKeys().empty());
    EXPECT_EQ(GetCurrentProfile(), nullptr);
    EXPECT_EQ(g_profileFolder, User() + "/");

    CPlayerProfile* profile = CreateProfile(u"\"Anna");
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile, GetCurrentProfile());
    EXPECT_EQ(profile->GetName(), "Player1");
    EXPECT_EQ(profile->GetDifficulty(), 3);
    EXPECT_TRUE(profile->HasNoResults());
    EXPECT_EQ(Read("profiles.xml"), "<profiles last=\"Player1\">\n\t<profile name=\"Player1\" lastDif=\"none\" />\n</profiles>\n");
    EXPECT_EQ(Read("Player1.xml"), "<profile>\n\t<bonuses />\n\t<buildings />\n\t<comicses />\n</profile>\n");
    EXPECT_EQ(GetProfileDisplayName("Player1"), u"Anna");
    EXPECT_EQ(GetProfileKeys(), std::vector<std::string>{"Player1"});
    EXPECT_FALSE(Exists("Records.xml"));
}

// The number after the last listed key's is tried first: with Player3, Player1 the last is 1, so 2
// is taken although 3 exists. With Player2, Player3, Player1 that 2 is in use, and the search ends
// at 4. The final case has more digits than 64 bits can hold; its successor 1000000001 shows the
// number held at 1000000000 before one is added.
TEST_F(ProfileTest, TheNextKeyFollowsTheLastAndNeverTakesAKeyInUse) {
    struct Case {
        std::vector<std::string> keys;
        const char* next;
    } cases[] = {
        {{"Player1", "Player3"}, "Player4"},
        {{"Player3", "Player1"}, "Player2"},
        {{"Player2"}, "Player3"},
        // The last key's successor exists: the first free number instead.
        {{"Player2", "Player3", "Player1"}, "Player4"},
        {{"Player1", "Player3", "Player2"}, "Player4"},
        {{"Player2", "Player1"}, "Player3"},
        // Keys without a number count as 0.
        {{"Anna"}, "Player1"},
        {{"Player"}, "Player1"},
        {{"Player99999999999999999999"}, "Player1000000001"},
    };
    // Files of earlier cases stay in the folder, and only the list decides what is in use: the
    // first case creates Player4.xml, yet the fourth gets Player4 again. A new key goes to the end
    // of the list, which is not sorted.
    for (const Case& c : cases) {
        NewRun();
        WriteKeys(c.keys);
        ASSERT_NE(CreateProfile(u"\"x"), nullptr);
        EXPECT_EQ(GetCurrentProfile()->GetName(), c.next) << c.keys.back();
        std::vector<std::string> expected = c.keys;
        expected.push_back(c.next);
        EXPECT_EQ(GetProfileKeys(), expected);
    }
}

TEST_F(ProfileTest, ProfilesUpToTheLimitAreChosenAndRemembered) {
    ASSERT_EQ(g_profileLimit, 6);
    for (int i = 1; i <= g_profileLimit; ++i) {
        CreateProfile(u"\"Name " + std::u16string(1, char16_t(u'0' + i)));
        EXPECT_EQ(GetCurrentProfile()->GetName(), "Player" + std::to_string(i));
    }
    EXPECT_EQ(GetProfileKeys().size(), size_t(g_profileLimit));
    EXPECT_EQ(GetProfileDisplayName("Player4"), u"Name 4");

    LoadProfile("Player3");
    GetCurrentProfile()->SetDifficulty(2);
    LoadProfile("Player5");
    GetCurrentProfile()->SetDifficulty(0);
    // An empty key keeps the current profile.
    CPlayerProfile* current = GetCurrentProfile();
    LoadProfile("");
    EXPECT_EQ(GetCurrentProfile(), current);

    // The test makes no explicit save, so the difficulties must have reached the files without
    // one. Player1 was never given one and still has the 3 of a new profile.
    NewRun();
    LoadProfile("");
    EXPECT_EQ(GetCurrentProfile()->GetName(), "Player5");
    EXPECT_EQ(GetCurrentProfile()->GetDifficulty(), 0);
    LoadProfile("Player3");
    EXPECT_EQ(GetCurrentProfile()->GetDifficulty(), 2);
    LoadProfile("Player1");
    EXPECT_EQ(GetCurrentProfile()->GetDifficulty(), 3);
    // The list keeps its order and gains nothing by choosing.
    EXPECT_EQ(GetProfileKeys(), (std::vector<std::string>{"Player1", "Player2", "Player3", "Player4", "Player5", "Player6"}));
}

// This list has no last attribute and does not contain Player1; loading creates that profile and
// appends it after Player2.
TEST_F(ProfileTest, WithoutALastProfileTheFirstStartLoadsPlayer1) {
    Write("profiles.xml", "<profiles>\n\t<profile name=\"Player2\" />\n</profiles>\n");
    LoadProfile("");
    ASSERT_NE(GetCurrentProfile(), nullptr);
    EXPECT_EQ(GetCurrentProfile()->GetName(), "Player1");
    EXPECT_EQ(GetProfileKeys(), (std::vector<std::string>{"Player2", "Player1"}));
}

// The spaces after the quote survive the way through the file, and an unlisted key gives an empty
// name instead of a failure.
TEST_F(ProfileTest, RenamingChangesTheDisplayNameOnly) {
    CreateProfile(u"\"Anna");
    GetCurrentProfile()->SetDisplayName(u"\"  Anna Maria");
    EXPECT_EQ(GetCurrentProfile()->GetName(), "Player1");
    NewRun();
    EXPECT_EQ(GetProfileDisplayName("Player1"), u"  Anna Maria");
    EXPECT_EQ(GetProfileDisplayName("Player9"), u"");
}

// The profile after the deleted one takes over, else the one before it: of four, deleting Player3
// gives Player4; of three, it gives Player2.
TEST_F(ProfileTest, DeletingMakesANeighbourCurrent) {
    struct Case {
        int profiles;
        const char* deleted;
        const char* current;  // null: none left
    } cases[] = {
        {3, "Player3", "Player2"},
        {3, "Player1", "Player2"},
        {4, "Player3", "Player4"},
        {1, "Player1", nullptr},
    };
    for (const Case& c : cases) {
        NewRun();
        // Emptying the folder makes the keys start at Player1 again, which the case table counts
        // on.
        for (const auto& entry : std::filesystem::directory_iterator(User())) std::filesystem::remove_all(entry);
        for (int i = 0; i < c.profiles; ++i) CreateProfile(u"\"p");
        LoadProfile(c.deleted);
        CPlayerProfile* next = DeleteCurrentProfile();
        EXPECT_EQ(next, GetCurrentProfile()) << c.deleted;
        if (c.current) {
            ASSERT_NE(next, nullptr) << c.deleted;
            EXPECT_EQ(next->GetName(), c.current);
        } else {
            EXPECT_EQ(next, nullptr);
        }
        EXPECT_FALSE(Exists(std::string(c.deleted) + ".xml"));
        const std::vector<std::string> keys = GetProfileKeys();
        EXPECT_EQ(keys.size(), size_t(c.profiles - 1));
        EXPECT_EQ(std::find(keys.begin(), keys.end(), c.deleted), keys.end());
    }
    EXPECT_EQ(DeleteCurrentProfile(), nullptr);
}

TEST_F(ProfileTest, ADeletedProfilesRecordsDoNotPassToTheNextWithItsKey) {
    SetPlayerNames("");
    CreateProfile(u"\"a");
    CreateProfile(u"\"b");
    // Each difficulty keeps a record of its own, so the delete has three to take out and not just
    // one.
    for (int difficulty : {0, 1, 2}) {
        GetCurrentProfile()->SetDifficulty(difficulty);
        GetCurrentProfile()->SetLevelResult(0, 1, 100 + difficulty, 10.0f);
    }
    ASSERT_EQ(LoadRecords().size(), 3u);
    DeleteCurrentProfile();
    EXPECT_EQ(Read("Records.xml").find("Player2"), std::string::npos);
    // Player1 is the last key again, so its successor Player2 is reused; anything left under that
    // key would show up as the new profile's.
    CreateProfile(u"\"c");
    EXPECT_EQ(GetCurrentProfile()->GetName(), "Player2");
    EXPECT_TRUE(GetCurrentProfile()->HasNoResults());
    // The new profile's own record starts at 0.
    for (const SRecord& record : LoadRecords())
        if (record.name == "Player2") {
            EXPECT_EQ(record.score, 0u);
        }
}

TEST_F(ProfileTest, AKeyNeverLeadsOutOfTheFolder) {
    Write("profiles.xml",
          "<profiles last=\"../../escape\">\n\t<profile name=\"../../escape\" />\n\t<profile name=\"a/b\" />\n"
          "\t<profile name=\"\" />\n\t<profile name=\"Player 2\" />\n\t<profile name=\"Kl&lt;a&amp;us\" />\n</profiles>\n");
    // Only keys that are file names as they stand are listed.
    EXPECT_EQ(GetProfileKeys(), std::vector<std::string>{"Player 2"});
    EXPECT_NE(Log().find("../../escape"), std::string::npos);

    // The last profile's key is used in its sanitised form for every file.
    LoadProfile("");
    ASSERT_NE(GetCurrentProfile(), nullptr);
    EXPECT_EQ(GetCurrentProfile()->GetName(), "escape");
    EXPECT_TRUE(Exists("escape.xml"));
    // From home/data/Profiles two steps up lead to home, so the key used as it stands would have
    // written home/escape.xml.
    EXPECT_FALSE(dir.Exists("home/escape.xml"));
    EXPECT_FALSE(dir.Exists("escape.xml"));

    // This is the last entry above with its XML escapes decoded; dropping < and & leaves Klaus.
    LoadProfile("Kl<a&us");
    EXPECT_EQ(GetCurrentProfile()->GetName(), "Klaus");
    // A key with nothing usable loads nothing.
    LoadProfile("../..");
    EXPECT_EQ(GetCurrentProfile()->GetName(), "Klaus");
    EXPECT_FALSE(Exists(".xml"));
    // The skipped entries stay in the file.
    EXPECT_NE(Read("profiles.xml").find("name=\"a/b\""), std::string::npos);
}

TEST_F(ProfileTest, DisplayNamesKeepTheirTextAndTheIniItsLines) {
    const std::u16string names[] = {
        u"<b>&amp; \"quoted\" 'x'",
        u"\u0410\u043D\u043D\u0430 \u00E9\u00E8 \U0001F600",
        u"a=b;c [players]",
    };
    int i = 0;
    for (const std::u16string& name : names) {
        CreateProfile(u"\"" + name);
        EXPECT_EQ(GetProfileDisplayName("Player" + std::to_string(++i)), name);
    }
    // A line break cannot add a key or a section.
    CreateProfile(u"\"Eve\r\n[players]\r\nPlayer1=\"Mallory\n");
    // Reading back from the file shows that only the line breaks were dropped: the bracketed text
    // stays part of Player4's name, and Player1 keeps its own.
    NewRun();
    EXPECT_EQ(GetProfileDisplayName("Player4"), u"Eve[players]Player1=\"Mallory");
    EXPECT_EQ(GetProfileDisplayName("Player1"), names[0]);
}
