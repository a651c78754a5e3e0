/*
 * Calls the engine's path, language, logging and command-line functions and compares what they
 * return, print or leave on disk with fixed expectations. Cases on FileTest and UserTest work in
 * the fixture's folder dir, and game.ini is written before Restart() so that the engine starts
 * with its settings. Language, environment, verbosity, current folder and hooks are shared by the
 * whole process, so cases set a known value first and several put a neutral one back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "engine/core/str.h"
#include "tests/engine/user_fixture.h"

// Setting a folder without a trailing separator adds one. Both getters cut to the buffer and still
// terminate: the wide size counts UTF-16 units, so 6 hold "/game" and the zero.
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

// A code may become a folder name, so separators and dots must fail. Two or three letters pass,
// alone or with '_' or '-' and a suffix as in pt_BR or zh-Hant. Length alone does not decide: 1234
// is as long as Hant but made of digits.
TEST(Folders, LanguageCodesThatMayBecomePartOfAPath) {
    for (const char* good : {"en", "ru", "pt_BR", "zh-Hant", "fil"}) EXPECT_TRUE(sysIsLanguageCode(good)) << good;
    for (const char* bad : {"", "e", "english", "../x", "en/", "en_", "pt_B", "de_1234", "r\xc3\xbc"})
        EXPECT_FALSE(sysIsLanguageCode(bad)) << bad;
    EXPECT_FALSE(sysIsLanguageCode(nullptr));
}

// The part before '_' is the language, and some codes are mapped: hr gives bs, km gives kh, nb
// gives no. An unknown code such as xx gives en. LC_ALL outranks LANG, so C beside de_DE also
// gives en.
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
        // LC_MESSAGES ranks between the other two, so a value from the caller's environment would
        // decide the rows meant to reach LANG.
        unsetenv("LC_MESSAGES");
        setenv("LANG", c.lang, 1);
        EXPECT_STREQ(sysGetSystemLanguage(), c.expected) << c.lcAll << " " << c.lang;
    }
    unsetenv("LC_ALL");
    unsetenv("LANG");
    g_sysLanguage = gString();
    EXPECT_STREQ(sysGetLanguage(), "en");  // nothing set: the system language
}

// A switch to a new language drops the cached ini files, while a refused one leaves them alone.
// The value of k differs between cache and disk, so reading it tells which happened.
TEST_F(FileTest, SetLanguageSwitchesOnlyToANewPlainCode) {
    const std::string ini = dir.Path("a.ini");
    dir.Write("a.ini", "[s]\nk=disk\n");
    // With false the value stays in the cached copy; written through to the file, both reads below
    // would give memory.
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

// A verbose message is printed when its level is at most the verbosity: at 0 level 1 is dropped,
// at 4 level 4 passes. Warnings, info and debug lines appear even at 0.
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
    logDebug("%s", "");
    // Every message ends its line, once.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "shown 0\nshown four\nwarning: warned 7\ninfo: line\ndebug: \n");
}

TEST(DebugOutput, LongMessagesAreCut) {
    const std::string huge(100000, 'x');
    testing::internal::CaptureStderr();
    logWarning("%s", huge.c_str());
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_LT(out.size(), 4200u);
    EXPECT_EQ(out.back(), '\n');
}

// ---- user, cache and temporary folders -------------------------------------

namespace {

// lstat looks at the path itself, so a link to a folder shows as a link. A failed call gives 0,
// which the tests read as nothing being there.
mode_t ModeOf(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

bool IsFolder(const std::string& path) { return S_ISDIR(ModeOf(path)); }

}  // namespace

// The path is used when its parts stay under the base folder, with backslashes turned to slashes
// and a trailing one dropped. Otherwise the name is used, with '_' for each unit it cannot keep:
// the colon and the space after it give the double underscore in the first row.
TEST(FolderName, PathOrNameWithTheCharactersAFolderMayHold) {
    struct Case {
        const char16_t *path, *name;
        const char* expected;
    };
    const Case cases[] = {
        {u"", u"My Game: Deluxe", "My_Game__Deluxe"},
        {nullptr, u"\u0418\u0433\u0440\u0430 2", "_____2"},  // one '_' a UTF-16 unit
        {u"Studio/Game", u"ignored", "Studio/Game"},
        {u"Studio\\Game\\", u"ignored", "Studio/Game"},
        // A path that would leave the base folder falls back to the name.
        {u"../../.ssh", u"Safe", "Safe"},
        {u"/etc", u"Safe", "Safe"},
        {u"a/./b", u"Safe", "Safe"},
        {u"a//b", u"Safe", "Safe"},
        {u"C:\\Games", u"Safe", "Safe"},
        {u"", u"", ""},
    };
    testing::internal::CaptureStderr();
    for (const Case& c : cases) EXPECT_EQ(sysMakeFolderName(c.path, c.name), c.expected);
    testing::internal::GetCapturedStderr();
}

TEST_F(UserTest, FoldersLieUnderTheXdgBaseFoldersAndAreCreated) {
    dir.Write("game.ini", "[main]\nname=My Game: Deluxe\n");
    Restart();
    m_folderName = "My_Game__Deluxe";
    EXPECT_STREQ(sysGetUserFolderText().c_str(), User().c_str());
    EXPECT_TRUE(IsFolder(User()));
    const std::string local = dir.Path("home/cache/My_Game__Deluxe");
    EXPECT_STREQ(sysGetLocalUserFolderText().c_str(), local.c_str());
    EXPECT_STREQ(sysGetCacheFolder()->c_str(), (local + "/com.tarnwick.twengine.cache").c_str());
    EXPECT_TRUE(IsFolder(sysGetCacheFolder()->c_str()));
    const std::string temp = dir.Path("home/runtime/TWEngineTemp");
    EXPECT_STREQ(sysGetTempFolder()->c_str(), temp.c_str());
    EXPECT_EQ(ModeOf(temp) & 0777, 0700u);

    char narrow[8];
    sysGetUserFolder(narrow, sizeof narrow);
    EXPECT_EQ(std::string(narrow), User().substr(0, 7));
    char16_t wide[512];
    sysGetUserFolderW(wide, 512);
    EXPECT_EQ(strToUtf8(wide), User());
    sysGetLocalUserFolder(narrow, sizeof narrow);
    EXPECT_EQ(std::string(narrow), local.substr(0, 7));
}

// The path key is preferred to the name. An unset data folder becomes .local/share under home, and
// a relative cache folder is ignored in favour of .cache. Without a runtime folder the temporary
// one moves to the cache folder.
TEST_F(UserTest, MissingOrRelativeBaseFoldersFallBackUnderHome) {
    dir.Write("game.ini", "[main]\npath=Studio/Demo\nname=unused\n");
    SetEnv("XDG_DATA_HOME", nullptr);
    SetEnv("XDG_CACHE_HOME", "relative/cache");
    SetEnv("XDG_RUNTIME_DIR", nullptr);
    Restart();
    EXPECT_STREQ(sysGetUserFolderText().c_str(), dir.Path("home/.local/share/Studio/Demo").c_str());
    EXPECT_STREQ(sysGetLocalUserFolderText().c_str(), dir.Path("home/.cache/Studio/Demo").c_str());
    const std::string temp = dir.Path("home/.cache/TWEngineTemp");
    EXPECT_STREQ(sysGetTempFolder()->c_str(), temp.c_str());
    EXPECT_EQ(ModeOf(temp) & 0777, 0700u);
}

// The runtime folder is tried first, then the cache folder. Loose permissions are repaired in
// place, while a link or another owner makes the engine move on and log the reason.
TEST_F(UserTest, TemporaryFolderIsPrivateAndNeverALink) {
    const std::string runtimeTemp = dir.Path("home/runtime/TWEngineTemp");
    const std::string cacheTemp = dir.Path("home/cache/TWEngineTemp");

    // An existing folder that others may enter is closed to them.
    mkdir(runtimeTemp.c_str(), 0777);
    // The umask reduces the mode given to mkdir, so chmod is needed to really open the folder to
    // others.
    chmod(runtimeTemp.c_str(), 0777);
    Restart();
    EXPECT_STREQ(sysGetTempFolder()->c_str(), runtimeTemp.c_str());
    EXPECT_EQ(ModeOf(runtimeTemp) & 0777, 0700u);

    // A link planted in its place is refused, and the cache is used instead.
    rmdir(runtimeTemp.c_str());
    // The target is private and belongs to this user, so being a link is the one ground for
    // refusal.
    mkdir(dir.Path("elsewhere").c_str(), 0700);
    ASSERT_EQ(symlink(dir.Path("elsewhere").c_str(), runtimeTemp.c_str()), 0);
    Restart();
    EXPECT_STREQ(sysGetTempFolder()->c_str(), cacheTemp.c_str());
    EXPECT_NE(dir.Read("gerr.log").find("The temporary folder " + runtimeTemp + " is not used: it is a link"),
              std::string::npos)
        << dir.Read("gerr.log");

    // A folder of another user is refused too (only root can make one).
    if (geteuid() == 0) {
        unlink(runtimeTemp.c_str());
        mkdir(runtimeTemp.c_str(), 0700);
        ASSERT_EQ(chown(runtimeTemp.c_str(), 65534, 65534), 0);
        rmdir(cacheTemp.c_str());
        Restart();
        EXPECT_STREQ(sysGetTempFolder()->c_str(), cacheTemp.c_str());
        EXPECT_NE(dir.Read("gerr.log").find("belongs to another user"), std::string::npos);
    }
}

// Emptying removes the files and links directly in the folder and leaves subfolders with their
// contents. A link goes as an entry, and its target must survive.
TEST_F(UserTest, EmptyingAFolderRemovesFilesAndLinksButFollowsNone) {
    dir.Write("t/a.txt", "a");
    dir.Write("t/b", "b");
    dir.Write("t/sub/kept.txt", "kept");
    dir.Write("outside/precious.txt", "precious");
    ASSERT_EQ(symlink(dir.Path("outside/precious.txt").c_str(), dir.Path("t/file-link").c_str()), 0);
    ASSERT_EQ(symlink(dir.Path("outside").c_str(), dir.Path("t/folder-link").c_str()), 0);
    ASSERT_EQ(symlink(dir.Path("outside").c_str(), dir.Path("via-link").c_str()), 0);

    sysDeleteFolderFiles(dir.Path("via-link").c_str());  // the folder itself is a link: left alone
    EXPECT_TRUE(dir.Exists("outside/precious.txt"));

    sysDeleteFolderFilesW(strToUtf16(dir.Path("t")).c_str());
    EXPECT_FALSE(dir.Exists("t/a.txt"));
    EXPECT_FALSE(dir.Exists("t/b"));
    // ModeOf examines the link itself, so 0 means that the link is gone; a check that follows
    // links would report on the target.
    EXPECT_FALSE(ModeOf(dir.Path("t/file-link")));
    EXPECT_FALSE(ModeOf(dir.Path("t/folder-link")));
    EXPECT_EQ(dir.Read("t/sub/kept.txt"), "kept");
    EXPECT_EQ(dir.Read("outside/precious.txt"), "precious");

    sysDeleteFolderFiles(dir.Path("missing").c_str());  // quietly nothing
    sysDeleteFolderFiles(nullptr);
}

// True means that this call made the last folder. Missing parents are made on the way and both
// separators count, so the first path makes x, y and z; repeating it returns false though the
// folder is there.
TEST_F(UserTest, CreatingAFolderTellsWhetherItWasMadeNow) {
    EXPECT_TRUE(sysCreateFolder(dir.Path("x\\y/z/").c_str()));
    EXPECT_TRUE(IsFolder(dir.Path("x/y/z")));
    EXPECT_FALSE(sysCreateFolder(dir.Path("x/y/z").c_str()));
    EXPECT_TRUE(sysCreateFolderW(strToUtf16(dir.Path("x/w")).c_str()));
    EXPECT_FALSE(sysCreateFolder(""));
    EXPECT_FALSE(sysCreateFolderW(nullptr));
}

// A separator is put in when the first part is not empty and lacks one at its end, even if nothing
// follows it.
TEST(FolderPaths, JoiningWidePaths) {
    struct Case {
        const char16_t *a, *b, *expected;
    };
    const Case cases[] = {{u"", u"b", u"b"}, {u"a/", u"b", u"a/b"}, {u"a", u"b", u"a/b"}, {u"a", u"", u"a/"}};
    for (const Case& c : cases) {
        gWString out;
        sysJoinPathW(&out, gWString(c.a), gWString(c.b));
        EXPECT_EQ(std::u16string(out.c_str()), c.expected);
    }
}

// Paths keep the order in which they are added, and adding null empties the list. The count of 2
// relies on an empty list at the start.
TEST(Folders, DataSearchPathsAndCurrentFolder) {
    testing::internal::CaptureStderr();
    sysAddDataSearchPath("extra/one");
    sysAddDataSearchPath("extra/two");
    EXPECT_EQ(sysGetDataSearchPathCount(), 2);
    EXPECT_STREQ(sysGetDataSearchPath(1), "extra/two");
    EXPECT_EQ(sysGetDataSearchPath(2), nullptr);
    sysAddDataSearchPath(nullptr);
    EXPECT_EQ(sysGetDataSearchPathCount(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "info: Data search path added: extra/one\ninfo: Data search path added: extra/two\n"
              "info: Data search path reset\n");

    // The current folder belongs to the process, so it is remembered here and restored at the end
    // for later relative paths.
    char here[4096];
    ASSERT_TRUE(getcwd(here, sizeof here));
    EXPECT_TRUE(sysSetCurrentFolder("/"));
    char now[4096];
    EXPECT_STREQ(getcwd(now, sizeof now), "/");
    EXPECT_FALSE(sysSetCurrentFolder("/no/such/folder"));
    EXPECT_TRUE(sysSetCurrentFolder(here));
}

// This must run before anything else in the process calls sysSetCommandLine, because the first
// half checks the state before such a call.
TEST(CommandLine, TheProcessArgumentsUntilMainGivesThem) {
    // Before main hands them over, the system's record of them is used.
    ASSERT_GE(sysGetCommandLineArgCount(), 1);
    char first[4096];
    sysGetCommandLineArg(0, first, sizeof first);
    EXPECT_NE(std::string(first).find("tests_engine"), std::string::npos) << first;

    const char* argv[] = {"/games/demo/game", "-ru", "level03", "\xd0\xb8\xd0\xb3\xd1\x80\xd0\xb0"};
    sysSetCommandLine(4, argv);
    EXPECT_EQ(sysGetCommandLineArgCount(), 4);
    char out[260];
    sysGetCommandLineArg(2, out, sizeof out);
    EXPECT_STREQ(out, "level03");
    // Three bytes fit beside the terminator, but these letters take two each, so the cut falls
    // back from 3 to 2 and keeps one whole letter.
    char small[4];
    sysGetCommandLineArg(3, small, sizeof small);  // cut on a character boundary
    EXPECT_STREQ(small, "\xd0\xb8");
    sysGetCommandLineArg(4, out, sizeof out);
    EXPECT_STREQ(out, "");
    sysGetCommandLineArg(-1, out, sizeof out);
    EXPECT_STREQ(out, "");
}

// ---- language ----------------------------------------------------------------

TEST_F(UserTest, StartUpLanguageFromTheSettingsOrTheSupportedList) {
    struct Case {
        const char *gameIni, *profGameIni, *locale, *expected;
    };
    // A language set in the player's file or in game.ini beats the locale. Otherwise the system
    // code is looked up as a key under SupportedLanguages and its value is used: uk=ru turns a
    // uk_UA locale into ru, and a code with no entry gives en. A refused value also ends in en,
    // not in the locale's language.
    const Case cases[] = {
        {"[main]\nLanguage=fr\n", "", "de_DE.UTF-8", "fr"},
        {"[main]\nLanguage=fr\n", "[main]\nlanguage=ru\n", "de_DE.UTF-8", "ru"},  // the player's choice wins
        {"[SupportedLanguages]\nde=de\nru=ru\n", "", "de_DE.UTF-8", "de"},
        {"[SupportedLanguages]\nru=ru\n", "", "de_DE.UTF-8", "en"},
        {"[SupportedLanguages]\nuk=ru\n", "", "uk_UA.UTF-8", "ru"},
        {"[main_win]\nLanguage=it\n", "", "de_DE.UTF-8", "it"},
        // Values that would name folders elsewhere are refused.
        {"[main]\nLanguage=../../etc\n", "", "de_DE.UTF-8", "en"},
        {"[SupportedLanguages]\nde=de/../..\n", "", "de_DE.UTF-8", "en"},
    };
    SetEnv("LC_ALL", nullptr);
    SetEnv("LC_MESSAGES", nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gameIni);
        dir.Write("game.ini", c.gameIni);
        Restart();
        dir.Write("home/data/profgame.ini", c.profGameIni);
        setenv("LANG", c.locale, 1);
        testing::internal::CaptureStderr();
        sysInitLanguage();
        testing::internal::GetCapturedStderr();
        EXPECT_STREQ(sysGetLanguage(), c.expected);
    }
}

namespace {

// Hook calls in the order they came. At namespace scope the hooks' lambdas reach it without a
// capture.
std::vector<std::string> g_languageCalls;

}  // namespace

// A change has two halves. sysSetLanguage stores the code and unloads the sprites at once; the
// event and the reload wait for sysApplyLanguageChange, which clears the pending flag and so does
// nothing the second time.
TEST_F(UserTest, LanguageChangeIsStoredForThePlayerAndAppliedOnce) {
    sysLanguageHooks hooks;
    hooks.unloadAllSprites = [] { g_languageCalls.push_back("unload"); };
    hooks.reloadAllSprites = [] { g_languageCalls.push_back("reload"); };
    hooks.languageChanged = [](const char* language) { g_languageCalls.push_back(std::string("event ") + language); };
    sysSetLanguageHooks(hooks);
    g_languageCalls.clear();
    g_sysLanguageChanged = false;

    EXPECT_EQ(sysSetLanguage("de"), 1);
    EXPECT_NE(dir.Read("home/data/profgame.ini").find("[main]\r\nlanguage=de\r\n"), std::string::npos)
        << dir.Read("home/data/profgame.ini");
    EXPECT_EQ(g_languageCalls, std::vector<std::string>({"unload"}));
    sysApplyLanguageChange(true);
    sysApplyLanguageChange(true);  // nothing pending any more
    EXPECT_EQ(g_languageCalls, std::vector<std::string>({"unload", "event de", "reload"}));
    EXPECT_FALSE(g_sysLanguageChanged);

    g_languageCalls.clear();
    sysToggleLanguage();  // "de" begins with 'd': to "ru", without reloading
    EXPECT_STREQ(sysGetLanguage(), "ru");
    EXPECT_EQ(g_languageCalls, std::vector<std::string>({"unload", "event ru"}));
    g_languageCalls.clear();
    sysSetLanguageNow("RU", true);  // the same language: nothing
    EXPECT_TRUE(g_languageCalls.empty());

    sysSetConfigInt("main", "FullScreen", 0);
    sysSetConfigString("main", "note", "kept");
    // The file is read after unloading, by when values still held in the cache must have reached
    // the disk.
    iniUnloadAll();
    const std::string written = dir.Read("home/data/profgame.ini");
    for (const char* line : {"language=ru\r\n", "FullScreen=0\r\n", "note=kept\r\n"})
        EXPECT_NE(written.find(line), std::string::npos) << written;
    sysSetLanguageHooks(sysLanguageHooks());
}
