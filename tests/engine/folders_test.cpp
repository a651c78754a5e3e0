#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/engine/file_fixture.h"

TEST(Folders, StartFolderEndsInASeparatorAndIsCutToTheBuffer) {
    sysSetStartFolder("/games/demo");
    char narrow[64];
    sysGetStartFolder(narrow, sizeof narrow);
    EXPECT_STREQ(narrow, "/games/demo/");
    char16_t wide[6];
    sysGetStartFolderW(wide, 6);
    EXPECT_EQ(std::u16string(wide), u"/game");
    sysSetStartFolderW(u"/games/demo/");
    sysGetStartFolder(narrow, 5);
    EXPECT_STREQ(narrow, "/gam");
    sysSetStartFolder("./");
}

TEST(Folders, LanguageCodesThatMayBecomePartOfAPath) {
    for (const char* good : {"en", "ru", "pt_BR", "zh-Hant", "fil"}) EXPECT_TRUE(sysIsLanguageCode(good)) << good;
    for (const char* bad : {"", "e", "english", "../x", "en/", "en_", "pt_B", "de_1234", "r\xc3\xbc"})
        EXPECT_FALSE(sysIsLanguageCode(bad)) << bad;
    EXPECT_FALSE(sysIsLanguageCode(nullptr));
}

TEST(Folders, SystemLanguageComesFromTheLocaleSettings) {
    struct Case {
        const char *lcAll, *lang, *expected;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", "", "de"}, {"", "ru_RU", "ru"},  {"", "zh_TW.UTF-8", "zh"},
        {"hr_HR", "", "bs"},       {"km_KH", "", "kh"},  {"nb_NO.UTF-8", "", "no"},
        {"C", "de_DE", "en"},      {"xx_YY", "", "en"},  {"", "", "en"},
    };
    for (const Case& c : cases) {
        setenv("LC_ALL", c.lcAll, 1);
        unsetenv("LC_MESSAGES");
        setenv("LANG", c.lang, 1);
        EXPECT_STREQ(sysGetSystemLanguage(), c.expected) << c.lcAll << " " << c.lang;
    }
    unsetenv("LC_ALL");
    unsetenv("LANG");
    g_sysLanguage = gString();
    EXPECT_STREQ(sysGetLanguage(), "en");  // nothing set: the system language
}

TEST_F(FileTest, SetLanguageSwitchesOnlyToANewPlainCode) {
    const std::string ini = dir.Path("a.ini");
    dir.Write("a.ini", "[s]\nk=disk\n");
    iniSetString(F(ini), "s", "k", "memory", false);
    g_sysLanguageChanged = false;

    EXPECT_EQ(sysSetLanguage("EN"), 0);  // the same language
    EXPECT_EQ(sysSetLanguage("../fr"), 0);
    EXPECT_EQ(sysSetLanguage(nullptr), 0);
    EXPECT_FALSE(g_sysLanguageChanged);
    EXPECT_STREQ(iniGetString(F(ini), "s", "k", ""), "memory");

    EXPECT_EQ(sysSetLanguage("de"), 1);
    EXPECT_STREQ(sysGetLanguage(), "de");
    EXPECT_TRUE(g_sysLanguageChanged);
    // Every ini file was dropped, so the next read sees the disk again.
    EXPECT_STREQ(iniGetString(F(ini), "s", "k", ""), "disk");
    g_sysLanguageChanged = false;
}

TEST(DebugOutput, VerboseTracesFollowTheVerbosity) {
    logSetVerbosity(0);
    testing::internal::CaptureStderr();
    logVerbose(0, "shown %d\n", 0);
    logVerbose(1, "hidden %d\n", 1);
    logSetVerbosity(4);
    logVerbose(4, "shown %s", "four");
    logSetVerbosity(0);
    logWarning("warned %d", 7);
    logInfo("line\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "shown 0\nshown fourwarning: warned 7\ninfo: line\n");
}

TEST(DebugOutput, LongMessagesAreCut) {
    const std::string huge(100000, 'x');
    testing::internal::CaptureStderr();
    logWarning("%s", huge.c_str());
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_LT(out.size(), 4200u);
    EXPECT_EQ(out.back(), '\n');
}
