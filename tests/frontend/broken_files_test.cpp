// Missing, damaged and unreadable files: what can be read is used, and a
// file that could not be read is never written over.

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/frontend/profile_fixture.h"

namespace {

// Three of the texts begin like a profile list and must still yield a key. The first is also used
// by index after the loop, so it has to stay first and keep Player1 complete.
const char* const kDamaged[] = {
    // Cut off while being written.
    "<profiles last=\"Player2\">\n\t<profile name=\"Player1\" lastDif=\"hard\" />\n\t<profile name=\"Pla",
    "<profiles last=\"Player2\">\n\t<profile name=\"Player1\" lastDif=\"hard\" />\n\t<profile name=\"Player2\" />\n",
    // Not XML at all.
    "\x89PNG\r\n\x1a\n\0\0\0\rIHDR",
    "<profiles><profile name=\"Player1\"></profiles>",
    "<<<>>>&&&",
};

}  // namespace

TEST_F(ProfileTest, MissingFilesReadAsEmpty) {
    EXPECT_TRUE(GetProfileKeys().empty());
    // A listed profile without its file: empty, with the listed difficulty.
    Write("profiles.xml", "<profiles last=\"Player1\"><profile name=\"Player1\" lastDif=\"hard\" /></profiles>");
    LoadProfile("");
    ASSERT_NE(GetCurrentProfile(), nullptr);
    // "hard" in the list reads as difficulty 2. It must come from the list, as the profile has no
    // file here.
    EXPECT_EQ(GetCurrentProfile()->GetDifficulty(), 2);
    EXPECT_TRUE(GetCurrentProfile()->HasNoResults());
    EXPECT_EQ(GetProfileDisplayName("Player1"), u"");
    EXPECT_EQ(Log().find("WARNING"), std::string::npos) << Log();
}

TEST_F(ProfileTest, ADamagedListIsReadAsFarAsItGoesAndKept) {
    for (const char* text : kDamaged) {
        // Forgetting the store makes the next read use this round's bytes, and clearing the log
        // keeps an earlier round's messages from satisfying the searches below.
        NewRun();
        ClearLog();
        // The PNG text holds zero bytes, so a plain length would stop after 8. Its 16 bytes are 8
        // of signature, 4 more and "IHDR".
        const std::string bytes(text, text[0] == '\x89' ? 16 : std::char_traits<char>::length(text));
        Write("profiles.xml", bytes);
        const std::vector<std::string> keys = GetProfileKeys();
        EXPECT_NE(Log().find("profiles.xml is damaged"), std::string::npos) << text;
        if (bytes[0] == '<' && bytes[1] == 'p') {
            EXPECT_FALSE(keys.empty()) << text;
        }

        LoadProfile("");
        ASSERT_NE(GetCurrentProfile(), nullptr) << text;
        // Creating, changing and switching profiles must go on working in memory while the list
        // cannot be saved. The byte comparison at the end of the round covers all these steps.
        CreateProfile(u"\"new");
        ASSERT_NE(GetCurrentProfile(), nullptr) << text;
        GetCurrentProfile()->SetDifficulty(1);
        if (!keys.empty()) LoadProfile(keys[0]);
        EXPECT_NE(Log().find("profiles.xml was not saved"), std::string::npos) << text;
        // A delete that cannot take the profile off the list deletes nothing.
        const std::string name = GetCurrentProfile()->GetName();
        EXPECT_EQ(DeleteCurrentProfile(), nullptr) << text;
        ASSERT_NE(GetCurrentProfile(), nullptr) << text;
        EXPECT_EQ(GetCurrentProfile()->GetName(), name) << text;
        EXPECT_TRUE(Exists(name + ".xml")) << text;
        EXPECT_NE(Log().find("The profile " + name + " was not deleted"), std::string::npos) << text;
        EXPECT_EQ(Read("profiles.xml"), bytes) << text;
    }
    // A partly read list still gives its profiles their difficulty.
    Write("profiles.xml", kDamaged[0]);
    NewRun();
    LoadProfile("Player1");
    EXPECT_EQ(GetCurrentProfile()->GetDifficulty(), 2);
}

TEST_F(ProfileTest, AProfileLostFromADamagedListKeepsItsFile) {
    // The list breaks off before Player2's entry, but its "last" attribute was already complete
    // and still names the profile to load.
    Write("profiles.xml", "<profiles last=\"Player2\"><profile name=\"Player1\" /><prof");
    const std::string file = "<profile><levels difficult=\"none\"><level amber=\"3\" score=\"5\" time=\"1\" /></levels></profile>";
    Write("Player2.xml", file);
    LoadProfile("");
    EXPECT_EQ(GetCurrentProfile()->GetName(), "Player2");
    // Levels count from 1 here, so the first level element is level 1.
    EXPECT_EQ(GetCurrentProfile()->GetLevelAmbers(1), 3);
    EXPECT_NE(Read("Player2.xml").find("<level amber=\"3\" score=\"5\" time=\"1\" />"), std::string::npos);
}

TEST_F(ProfileTest, ADamagedProfileFileLoadsWhatItHoldsAndIsKept) {
    Write("profiles.xml", "<profiles last=\"Player1\"><profile name=\"Player1\" lastDif=\"medium\" /></profiles>");
    const std::string damaged =
        "<profile>\n\t<levels difficult=\"medium\">\n\t\t<level amber=\"3\" score=\"700\" time=\"10\" />\n"
        "\t\t<level amber=\"2\" score=\"300\" time=\"1";
    Write("Player1.xml", damaged);
    LoadProfile("");
    CPlayerProfile& profile = *GetCurrentProfile();
    // The cut-off level's attributes were complete up to its time.
    EXPECT_EQ(profile.GetLevelAmbers(1), 3);
    EXPECT_EQ(profile.GetLevelAmbers(2), 2);
    // 700 from the whole level plus 300 from the cut-off one.
    EXPECT_EQ(profile.GetTotalScore(), 1000);
    // Both changes stay in memory only; the file must keep its damaged bytes.
    profile.MarkComicsSeen("Level1");
    profile.SetLevelResult(2, 3, 900, 5.0f);
    EXPECT_EQ(Read("Player1.xml"), damaged);
    EXPECT_NE(Log().find("Player1.xml is damaged"), std::string::npos);
    EXPECT_NE(Log().find("Player1.xml was not saved"), std::string::npos);
    // The list is fine and still written.
    profile.SetDifficulty(2);
    EXPECT_NE(Read("profiles.xml").find("lastDif=\"hard\""), std::string::npos);

    // Once the file is readable again it is saved again.
    Remove("Player1.xml");
    // The comic marked while saving was refused is written now, which shows that the refused
    // change was not lost.
    profile.Save();
    EXPECT_NE(Read("Player1.xml").find("<comics name=\"Level1\" />"), std::string::npos);
}

TEST_F(ProfileTest, ADamagedRecordsFileIsReadAsFarAsItGoesAndKept) {
    SetPlayerNames("Ann,");
    const std::string damaged =
        "<records visibleRecords=\"21\">\n\t<record name=\"Zed\" score=\"777\" difficult=\"hard\" />\n\t<record name=\"Y";
    Write("Records.xml", damaged);
    CreateProfile(u"\"p");
    std::vector<SRecord> records = LoadRecords();
    // The text ends inside the second record's name, so only Zed is certain. The assertion also
    // guards the indexing that follows.
    ASSERT_GE(records.size(), 1u);
    EXPECT_EQ(records[0].name, "Zed");
    EXPECT_EQ(records[0].score, 777u);
    // A new result and a deleted profile are both tried against the damaged table, and neither may
    // change its bytes.
    GetCurrentProfile()->SetLevelResult(0, 1, 50, 1.0f);
    DeleteCurrentProfile();
    EXPECT_EQ(Read("Records.xml"), damaged);

    // Garbage reads as an empty table: the default one is shown, not saved.
    NewRun();
    Write("Records.xml", "not xml <");
    EXPECT_EQ(LoadRecords().size(), 3u);
    EXPECT_EQ(Read("Records.xml"), "not xml <");
}

TEST_F(ProfileTest, AFileThatCannotBeReadIsNotReplaced) {
    // A folder where the list belongs, and an unreadable profile file.
    ASSERT_EQ(mkdir((User() + "/profiles.xml").c_str(), 0700), 0);
    Write("profiles.xml/inside", "x");
    EXPECT_TRUE(GetProfileKeys().empty());
    CreateProfile(u"\"p");
    ASSERT_NE(GetCurrentProfile(), nullptr);
    EXPECT_EQ(Read("profiles.xml/inside"), "x");
    EXPECT_NE(Log().find("profiles.xml exists but cannot be read"), std::string::npos);

    // Root ignores permission bits, so a mode of 0 would not make the file unreadable for it.
    if (geteuid() != 0) {
        Write("Player1.xml", "<profile><comicses><comics name=\"Level1\" /></comicses></profile>");
        chmod((User() + "/Player1.xml").c_str(), 0);
        GetCurrentProfile()->MarkComicsSeen("Level2");
        // The mode is restored before the comparison, because the test has to read the file too.
        chmod((User() + "/Player1.xml").c_str(), 0600);
        EXPECT_EQ(Read("Player1.xml"), "<profile><comicses><comics name=\"Level1\" /></comicses></profile>");
    }
}

TEST_F(ProfileTest, AnEmptyOrBlankFileIsReplaced) {
    for (const char* text : {"", " \r\n\t"}) {
        // Without this the second round would go on with the list loaded in the first and would
        // not test the blank text.
        NewRun();
        Write("profiles.xml", text);
        CreateProfile(u"\"p");
        EXPECT_NE(Read("profiles.xml").find("<profile name=\"Player1\""), std::string::npos);
    }
}
