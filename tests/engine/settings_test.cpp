/*
 * Checks the settings layer from the outside: each test writes or inspects real files below the
 * fixture's folder and compares them with what the ini, cfg, prof, score and fileUser functions
 * return. Loaded ini files stay in memory, so a test that writes one directly calls iniUnloadAll
 * before reading through the getters. Settings changes go the other way, from memory to disk, and
 * the file text is then compared, line endings included. The player's files lie in home/data,
 * while game.ini lies at the top of the test folder.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/engine/user_fixture.h"

// The user folder is the data base folder itself: game.ini has no name.
class SettingsTest : public UserTest {
protected:
    std::string Prof() const { return dir.Path("home/data/profgame.ini"); }
};

// A first start finds no user files: that is normal and not reported. Any
// other ini that does not load is, on a line of its own.
TEST_F(SettingsTest, OnlyMissingUserFilesLoadWithoutAReport) {
    // An empty file counts as one that does not load, so it is reported even in the user folder,
    // where a missing file is not.
    dir.Write("home/data/empty.ini", "");
    // The folder name starts with the same letters as home/data. Matching the user folder as a
    // bare text prefix, without the separator after it, would wrongly keep this file quiet.
    dir.Write("home/database/other.ini", "");
    struct Case {
        std::string path;
        bool reported;
    } cases[] = {
        {Prof(), false},
        {dir.Path("home/data/options.ini"), false},
        {dir.Path("home/data/sub/deeper.ini"), false},
        {dir.Path("home/data/empty.ini"), true},
        {dir.Path("home/database/other.ini"), true},
        {dir.Path("home/missing.ini"), true},
        {"data/missing.ini", true},
    };
    for (const Case& c : cases) {
        // Makes the getter try the file again inside the capture, whatever was loaded before.
        iniUnloadAll();
        testing::internal::CaptureStderr();
        // The default comes back whether or not the failure is reported.
        EXPECT_EQ(iniGetInt(F(c.path), "s", "k", 5), 5);
        const std::string out = testing::internal::GetCapturedStderr();
        // Compares the whole output, so a second report or any extra text fails too.
        EXPECT_EQ(out, c.reported ? "Cannot load ini from file (" + c.path + ")\n" : "") << c.path;
    }
}

TEST_F(SettingsTest, PathsOfTheSettingsFiles) {
    EXPECT_EQ(std::string(cfgGetGameIniPath().c_str()), dir.Path("game.ini"));
    EXPECT_EQ(std::string(cfgGetProfGameIniPath().c_str()), Prof());
    EXPECT_EQ(std::string(cfgGetProfileIniPath().c_str()), dir.Path("home/data/profile.ini"));
    EXPECT_EQ(std::string(cfgGetScoresIniPath().c_str()), dir.Path("home/data/scores.ini"));
}

// Three layers are looked up, the strongest first. With k=300 in the player's [engine], k=200 in
// [engine_win] and k=100 in [engine] of game.ini the answer is 300; without the player's value it
// is 200, and without the platform section 100.
TEST_F(SettingsTest, PlayerSettingsOverThePlatformSectionOverGameIni) {
    struct Case {
        const char *gameIni, *profGameIni;
        int expected;
    };
    const Case cases[] = {
        {"", "", -1},
        {"[engine]\nk=100\n", "", 100},
        {"[engine]\nk=100\n[engine_win]\nk=200\n", "", 200},
        {"[engine]\nk=100\n[engine_win]\nk=200\n", "[engine]\nk=300\n", 300},
        {"[engine_win]\nk=200\n", "", 200},  // only in the platform section
        {"[engine]\nk=100\n", "[engine_win]\nk=300\n", 100},  // profgame.ini has no platform sections
        {"[engine]\nother=1\n", "[main]\nk=300\n", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gameIni) + " | " + c.profGameIni);
        dir.Write("game.ini", c.gameIni);
        dir.Write("home/data/profgame.ini", c.profGameIni);
        // Both files have just been rewritten on disk; the values of the previous row must not
        // answer for this one.
        iniUnloadAll();
        int out = 0;
        // The result is returned and also stored through the pointer. As out starts at 0, the rows
        // that expect -1 prove that a default is stored as well.
        EXPECT_EQ(cfgGetInt("engine", "k", &out, -1), c.expected);
        EXPECT_EQ(out, c.expected);
        float f = 0;
        EXPECT_EQ(cfgGetFloat("engine", "k", &f, -1.0f), float(c.expected));
        char text[16];
        cfgGetString("engine", "k", text, sizeof text, "-1");
        EXPECT_EQ(std::string(text), std::to_string(c.expected));
        bool flag = false;
        // Every expected value is nonzero and the default is true, so this holds for all rows but
        // cannot tell which layer won.
        EXPECT_TRUE(cfgGetBool("engine", "k", &flag, true));
        EXPECT_TRUE(flag);
    }
}

TEST_F(SettingsTest, StringsAreCutToTheBufferAndBoolsReadAsInts) {
    // The name is four characters of two bytes each in UTF-8.
    dir.Write("game.ini", "[main]\nname=\xd0\x98\xd0\xb3\xd1\x80\xd0\xb0\nFullScreen=0\nWide=2\n");
    iniUnloadAll();
    // Six bytes leave five for text after the terminator. Two characters take four; the fifth byte
    // would be the first half of the third character, so it is left unused.
    char small[6];
    // Compares pointers, not text: the getter returns the caller's own buffer.
    EXPECT_EQ(cfgGetString("main", "name", small, sizeof small, ""), small);
    EXPECT_STREQ(small, "\xd0\x98\xd0\xb3");  // never half a character
    // Exactly seven letters and the terminator, so a limit that is one too small would cut the
    // default.
    char def[8];
    cfgGetString("main", "missing", def, sizeof def, "default");
    EXPECT_STREQ(def, "default");
    // Both the flag and the default are true, so a false can only come from FullScreen=0.
    bool flag = true;
    EXPECT_FALSE(cfgGetBool("main", "FullScreen", &flag, true));
    EXPECT_FALSE(flag);
    // Any nonzero number is true, not just 1, and the out pointer may be null.
    EXPECT_TRUE(cfgGetBool("main", "Wide", nullptr, false));
}

TEST_F(SettingsTest, SettersWriteOnlyThePlayersFile) {
    dir.Write("game.ini", "[main]\nx=1\n");
    iniUnloadAll();
    // With false as the last argument the value changes in memory only and reaches the disk with
    // cfgSave.
    cfgSetInt("main", "x", 5, false);
    cfgSetString("main", "s", "text", false);
    cfgSetFloat("main", "f", 0.5f, false);
    EXPECT_FALSE(dir.Exists("home/data/profgame.ini"));  // not saved yet
    EXPECT_EQ(cfgGetInt("main", "x", nullptr, 0), 5);
    cfgSave();
    // With true the value is written at once; no cfgSave follows before the file is read.
    cfgSetInt("main", "y", 7, true);
    iniUnloadAll();
    EXPECT_EQ(dir.Read("game.ini"), "[main]\nx=1\n");
    const std::string prof = dir.Read("home/data/profgame.ini");
    // Lines are written with CR LF although bare LF is accepted on reading, and floats get six
    // decimals. Each line is searched by itself, so their order is free.
    for (const char* line : {"x=5\r\n", "s=text\r\n", "f=0.500000\r\n", "y=7\r\n"})
        EXPECT_NE(prof.find(line), std::string::npos) << prof;
    EXPECT_EQ(cfgGetInt("main", "y", nullptr, 0), 7);
}

TEST_F(SettingsTest, AMissingGameIniGivesTheDefaults) {
    EXPECT_EQ(cfgGetInt("main", "x", nullptr, 9), 9);  // no game.ini in the start folder
    dir.Write("game.ini", "[main]\nx=1\n");
    iniUnloadAll();
    EXPECT_EQ(cfgGetInt("main", "x", nullptr, 9), 1);
}

TEST_F(SettingsTest, UserFilesReadAndReplaceWholeFiles) {
    EXPECT_EQ(fileUserWrite("0123456789", 10, "save.dat"), 10);
    EXPECT_EQ(dir.Read("home/data/save.dat"), "0123456789");
    EXPECT_EQ(fileUserGetSize("save.dat"), 10);
    // Zero-filled, so the four bytes read first are followed by a terminator.
    char buffer[16] = {};
    EXPECT_EQ(fileUserRead(buffer, 4, "save.dat"), 4);  // len below the size
    EXPECT_EQ(std::string(buffer), "0123");
    EXPECT_EQ(fileUserRead(buffer, sizeof buffer, "save.dat"), 10);
    EXPECT_EQ(fileUserWrite("ab", 2, "save.dat"), 2);  // replaced, not overwritten in place
    EXPECT_EQ(dir.Read("home/data/save.dat"), "ab");

    EXPECT_EQ(fileUserRead(buffer, sizeof buffer, "missing.dat"), 0);
    EXPECT_EQ(fileUserRead(nullptr, 4, "save.dat"), 0);
    EXPECT_EQ(fileUserGetSize("missing.dat"), 0);
    // Null data or a length of 0 is refused before the file is created, as the Exists check below
    // shows.
    EXPECT_EQ(fileUserWrite(nullptr, 4, "other.dat"), 0);
    EXPECT_EQ(fileUserWrite("x", 0, "other.dat"), 0);
    EXPECT_FALSE(dir.Exists("home/data/other.dat"));
    EXPECT_EQ(fileUserOpen("", FILE_OPEN_READ), nullptr);
    EXPECT_EQ(fileUserOpen(nullptr, FILE_OPEN_READ), nullptr);

    FILE* file = fileUserOpen("log.txt", FILE_OPEN_WRITE);
    ASSERT_NE(file, nullptr);
    fileWrite(file, "line", 4);
    fileClose(file);
    // Read after fileClose, because buffered output need not be on disk before that.
    EXPECT_EQ(dir.Read("home/data/log.txt"), "line");
}

TEST_F(SettingsTest, ProfilesAreSectionsOfProfileIniAndScoresHaveTheirOwnFile) {
    profSetCurrentPlayer("Ann");
    profSetInt("level", "stars", 3);
    profSetFloat("opt", "volume", 0.25f);
    profSetString("opt", "title", "Mayor");
    // The current player selects the section that later prof calls use, so Bob's 99 does not touch
    // Ann's 3.
    profSetCurrentPlayer("Bob");
    profSetInt("level", "stars", 99);
    EXPECT_EQ(profGetPlayerCount(), 2);
    char name[8];
    // Indices count from 0: Bob, the second player, is 1, and 2 is past the end.
    EXPECT_TRUE(profGetPlayerName(1, name, sizeof name));
    EXPECT_STREQ(name, "Bob");
    EXPECT_FALSE(profGetPlayerName(2, name, sizeof name));
    EXPECT_EQ(profGetInt("level", "stars", 0, 10, -1), -1);  // outside the range: the default
    profSetCurrentPlayer("Ann");
    EXPECT_STREQ(profGetCurrentPlayer(), "Ann");
    EXPECT_EQ(profGetInt("level", "stars", 0, 10, -1), 3);
    EXPECT_EQ(profGetFloat("opt", "volume", 0.0f, 1.0f, 1.0f), 0.25f);
    // The stored 0.25 is below the minimum 0.5. The answer is the default 1.0, not the value
    // raised to the limit.
    EXPECT_EQ(profGetFloat("opt", "volume", 0.5f, 1.0f, 1.0f), 1.0f);
    EXPECT_STREQ(profGetString("opt", "title", ""), "Mayor");
    // Player names match without regard to case.
    EXPECT_TRUE(profPlayerExists("bob"));
    profDeletePlayer("Bob");
    EXPECT_FALSE(profPlayerExists("Bob"));

    scoreSetInt("level1", "best", 1200);
    scoreSetString("level1", "by", "Ann");
    iniUnloadAll();
    EXPECT_EQ(scoreGetInt("level1", "best", 0), 1200);
    EXPECT_STREQ(scoreGetString("level1", "by", ""), "Ann");
    const std::string profile = dir.Read("home/data/profile.ini");
    EXPECT_NE(profile.find("[Ann]\r\n"), std::string::npos) << profile;
    EXPECT_NE(profile.find("main_name=Ann\r\n"), std::string::npos) << profile;
    // Section and key are joined with an underscore, since the ini section itself is the player's
    // name.
    EXPECT_NE(profile.find("level_stars=3\r\n"), std::string::npos) << profile;
    EXPECT_EQ(profile.find("[Bob]"), std::string::npos) << profile;
    // The current player is not part of the fixture object, so it is cleared here lest Ann stay
    // selected for a later test.
    profSetCurrentPlayer("");
}
