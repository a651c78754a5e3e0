// Best results per level and difficulty, and what a profile file holds.

#include <string>

#include "tests/frontend/profile_fixture.h"

namespace {

// Gives the tests a current profile whose difficulty is 1, stored as "medium". They set results
// through Profile() and then compare either the text written to the files or what a new run reads
// from them.
class ResultTest : public ProfileTest {
protected:
    // The profile has to exist before its difficulty can be set. A fresh profile reports
    // difficulty 3, none chosen, so without the last step the results would not be filed under a
    // chosen difficulty.
    void SetUp() override {
        ProfileTest::SetUp();
        SetPlayerNames("");
        CreateProfile(u"\"p");
        GetCurrentProfile()->SetDifficulty(1);
    }
    // Fetched anew at each call and not kept, so it still refers to the current profile after
    // NewRun and LoadProfile. There must be a current profile, since the pointer is dereferenced
    // unchecked.
    CPlayerProfile& Profile() { return *GetCurrentProfile(); }
};

}  // namespace

// Ambers are compared first and the score decides between equal ambers: against the stored 2 and
// 900, a result of 3 and 100 wins while 1 and 5000 loses. An equal result replaces nothing.
TEST_F(ResultTest, OnlyABetterResultReplacesTheStoredOne) {
    struct Case {
        int ambers, score;
        bool replaces;
    } cases[] = {
        {2, 800, false}, {2, 900, false}, {2, 950, true}, {3, 100, true}, {1, 5000, false}, {-1, 9999, false},
    };
    for (const Case& c : cases) {
        NewRun();
        // With the table gone, its presence at the end of the case shows that this result was
        // written to it.
        Remove("Records.xml");
        Write("Player1.xml", "<profile>\n\t<levels difficult=\"medium\">\n\t\t<level amber=\"2\" score=\"900\" time=\"30\" />\n"
                             "\t</levels>\n</profile>\n");
        // The loaded profile must stand at medium, because that is the block holding the result to
        // beat.
        Write("profiles.xml", "<profiles last=\"Player1\">\n\t<profile name=\"Player1\" lastDif=\"medium\" />\n</profiles>\n");
        LoadProfile("");
        // Read after loading, so that the comparison below covers what SetLevelResult does and
        // nothing that loading might do.
        const std::string before = Read("Player1.xml");
        // The index counts from 0 here, while GetLevelAmbers counts levels from 1, so index 0 is
        // checked below as level 1.
        Profile().SetLevelResult(0, c.ambers, c.score, 55.5f);
        // The slot of level 1 came with the file, so even a better result does not count as a
        // newly passed level.
        EXPECT_FALSE(CPlayerProfile::s_newLevelPassed);
        // A new run reads the file again, so the checks see what was stored and not what was left
        // in memory.
        NewRun();
        LoadProfile("");
        EXPECT_EQ(Profile().GetLevelAmbers(1), c.replaces ? c.ambers : 2) << c.ambers << " " << c.score;
        EXPECT_EQ(Profile().GetTotalScore(), c.replaces ? c.score : 900) << c.ambers << " " << c.score;
        if (c.replaces) {
            EXPECT_NE(Read("Player1.xml").find("time=\"55.5\""), std::string::npos);
            EXPECT_TRUE(Exists("Records.xml"));
        } else {
            EXPECT_EQ(Read("Player1.xml"), before);
            EXPECT_FALSE(Exists("Records.xml"));
        }
    }
}

// Index 4 brings the passed count to 5 even though indexes 2 and 3 have no result of their own;
// those slots are filled with zeros.
TEST_F(ResultTest, ALaterLevelOpensTheSlotsBeforeIt) {
    Profile().SetLevelResult(0, 1, 10, 1.0f);
    Profile().SetLevelResult(1, 2, 20, 2.0f);
    // The flag is static and the calls above may have raised it, so it is cleared to see this call
    // raise it.
    CPlayerProfile::s_newLevelPassed = false;
    Profile().SetLevelResult(4, 3, 50, 5.0f);
    EXPECT_TRUE(CPlayerProfile::s_newLevelPassed);
    EXPECT_EQ(Profile().GetPassedLevelCount(), 5);
    // Indexed by level number: 0 is no level, 3 and 4 are the skipped slots, and 6 lies past the
    // last slot. Numbers out of range read as 0.
    const int expected[] = {0, 1, 2, 0, 0, 3, 0};
    for (int n = 0; n <= 6; ++n) EXPECT_EQ(Profile().GetLevelAmbers(n), expected[n]) << n;
    EXPECT_EQ(Profile().GetLevelAmbers(-3), 0);
    EXPECT_EQ(Profile().GetTotalScore(), 80);

    // A result no better than nothing opens the slot and the flag, and
    // writes nothing.
    CPlayerProfile::s_newLevelPassed = false;
    const std::string file = Read("Player1.xml"), records = Read("Records.xml");
    Profile().SetLevelResult(5, 0, 0, 9.0f);
    EXPECT_TRUE(CPlayerProfile::s_newLevelPassed);
    EXPECT_EQ(Profile().GetPassedLevelCount(), 6);
    EXPECT_EQ(Read("Player1.xml"), file);
    EXPECT_EQ(Read("Records.xml"), records);
}

// Medium holds 1000 and hard 70 + 30 = 100. Switching the difficulty changes which set the getters
// read and loses neither.
TEST_F(ResultTest, EachDifficultyKeepsItsOwnResults) {
    Profile().SetLevelResult(0, 3, 1000, 1.0f);
    Profile().SetDifficulty(2);
    EXPECT_EQ(Profile().GetPassedLevelCount(), 0);
    EXPECT_EQ(Profile().GetLevelAmbers(1), 0);
    Profile().SetLevelResult(0, 1, 70, 1.0f);
    Profile().SetLevelResult(1, 1, 30, 1.0f);
    EXPECT_EQ(Profile().GetTotalScore(), 100);
    Profile().SetDifficulty(1);
    EXPECT_EQ(Profile().GetTotalScore(), 1000);
    EXPECT_EQ(Profile().GetLevelAmbers(1), 3);
    EXPECT_FALSE(Profile().HasNoResults());
}

TEST_F(ResultTest, ASavedProfileReadsBackTheSame) {
    // In force for the whole test: a time formatted through the locale would come out as 95,5 and
    // spoil the exact comparison below.
    CommaLocale comma;
    Profile().SetLevelResult(0, 3, 1200, 95.5f);
    Profile().SetLevelResult(1, 2, -40, 120.0f);
    Profile().SetLevelResult(2, 1, 7, 0.125f);
    Profile().SetDifficulty(0);
    // Times are written with six significant digits, so this seven-digit one becomes 1.23457e+06.
    Profile().SetLevelResult(0, 1, 5, 1234567.0f);
    // Marked out of order and with a repeat: the file lists the names sorted, with Level1 once and
    // before Level10.
    Profile().MarkComicsSeen("Level10");
    Profile().MarkComicsSeen("Level1");
    Profile().MarkComicsSeen("Level1");
    Profile().MarkComicsSeen("a<b&\"c'>");
    Profile().MarkComicsSeen("\xD0\x9A\xD0\xBE\xD0\xBC\xD0\xB8\xD0\xBA\xD1\x81");

    // The blocks follow the order of the difficulties, and hard, having no results, gets none. In
    // names the characters <, & and the double quote are escaped, while the apostrophe, > and
    // UTF-8 bytes stay as they are.
    EXPECT_EQ(Read("Player1.xml"),
              "<profile>\n"
              "\t<levels difficult=\"easy\">\n"
              "\t\t<level amber=\"1\" score=\"5\" time=\"1.23457e+06\" />\n"
              "\t</levels>\n"
              "\t<levels difficult=\"medium\">\n"
              "\t\t<level amber=\"3\" score=\"1200\" time=\"95.5\" />\n"
              "\t\t<level amber=\"2\" score=\"-40\" time=\"120\" />\n"
              "\t\t<level amber=\"1\" score=\"7\" time=\"0.125\" />\n"
              "\t</levels>\n"
              "\t<bonuses />\n"
              "\t<buildings />\n"
              "\t<comicses>\n"
              "\t\t<comics name=\"Level1\" />\n"
              "\t\t<comics name=\"Level10\" />\n"
              "\t\t<comics name=\"a&lt;b&amp;&quot;c'>\" />\n"
              "\t\t<comics name=\"\xD0\x9A\xD0\xBE\xD0\xBC\xD0\xB8\xD0\xBA\xD1\x81\" />\n"
              "\t</comicses>\n"
              "</profile>\n");
    EXPECT_NE(Read("profiles.xml").find("lastDif=\"easy\""), std::string::npos);

    NewRun();
    LoadProfile("");
    EXPECT_EQ(Profile().GetDifficulty(), 0);
    EXPECT_EQ(Profile().GetTotalScore(), 5);
    Profile().SetDifficulty(1);
    EXPECT_EQ(Profile().GetPassedLevelCount(), 3);
    // 1200 - 40 + 7: a negative score is kept and lowers the total.
    EXPECT_EQ(Profile().GetTotalScore(), 1167);
    EXPECT_TRUE(Profile().IsComicsSeen("a<b&\"c'>"));
    EXPECT_TRUE(Profile().IsComicsSeen("\xD0\x9A\xD0\xBE\xD0\xBC\xD0\xB8\xD0\xBA\xD1\x81"));
    EXPECT_TRUE(Profile().IsComicsSeen("Level10"));
    EXPECT_FALSE(Profile().IsComicsSeen("Level2"));
    // The times come back as written.
    const std::string saved = Read("Player1.xml");
    // Rounding happened at the first save, so 1.23457e+06 is read and written again without
    // further change.
    Profile().Save();
    EXPECT_EQ(Read("Player1.xml"), saved);
}

// A call adds one level to a name the file already lists: "run" goes from 2 to 3, and "mill" from
// 0 to 2 in two calls. The unlisted names "time" and "farm" are not added.
TEST_F(ResultTest, BonusAndBuildingLevelsRiseOnlyWhenKnown) {
    Write("Player1.xml", "<profile>\n\t<bonuses>\n\t\t<bonus name=\"run\" level=\"2\" />\n\t</bonuses>\n"
                         "\t<buildings>\n\t\t<building name=\"mill\" level=\"0\" />\n\t</buildings>\n</profile>\n");
    NewRun();
    LoadProfile("");
    Profile().RaiseBonusLevel("run");
    Profile().RaiseBonusLevel("time");
    Profile().RaiseBuildingLevel("mill");
    Profile().RaiseBuildingLevel("mill");
    Profile().RaiseBuildingLevel("farm");
    const std::string text = Read("Player1.xml");
    EXPECT_NE(text.find("<bonus name=\"run\" level=\"3\" />"), std::string::npos);
    EXPECT_NE(text.find("<building name=\"mill\" level=\"2\" />"), std::string::npos);
    // The bare word is enough to search for because this profile has no level results, whose time
    // attribute would match as well.
    EXPECT_EQ(text.find("time"), std::string::npos);
    EXPECT_EQ(text.find("farm"), std::string::npos);
}

TEST_F(ResultTest, NumbersReadFromHandEditedFiles) {
    Write("Player1.xml",
          "<profile><levels difficult=\"medium\">"
          "<level amber=\"2\" score=\"12abc\" time=\" 7,5\" />"
          "<level amber=\"x\" score=\"99999999999\" time=\"2.5e1\" />"
          "<level /><note /><level score=\"1\" time=\"-3\" />"
          "</levels></profile>");
    NewRun();
    LoadProfile("");
    // Foreign elements are not levels; a number reads up to its first
    // foreign character; missing and unreadable values are 0.
    EXPECT_EQ(Profile().GetPassedLevelCount(), 4);
    EXPECT_EQ(Profile().GetLevelAmbers(1), 2);
    EXPECT_EQ(Profile().GetLevelAmbers(2), 0);
    // Saving turns the parsed numbers back into text, which shows the scores and times level by
    // level.
    Profile().Save();
    const std::string text = Read("Player1.xml");
    // The leading blank of " 7,5" is skipped and reading stops at the comma, giving 7.
    EXPECT_NE(text.find("score=\"12\" time=\"7\""), std::string::npos) << text;
    // 99999999999 does not fit an int and is held at the largest one; "2.5e1" is read with its
    // exponent as 25.
    EXPECT_NE(text.find("score=\"2147483647\" time=\"25\""), std::string::npos) << text;
    // An element without attributes still takes a slot, so the level after it keeps its number, 4.
    EXPECT_NE(text.find("<level amber=\"0\" score=\"0\" time=\"0\" />"), std::string::npos) << text;
    EXPECT_NE(text.find("score=\"1\" time=\"-3\""), std::string::npos) << text;
}
