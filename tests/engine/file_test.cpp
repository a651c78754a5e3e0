/*
 * Checks the engine's file calls from the name up to the disk: comparing names and building paths,
 * then finding, reading, writing, replacing and deleting files. The first tests work on strings
 * alone. The others put small files into the temporary folder that FileTest makes the start
 * folder, call the engine, and compare what it returns with what is on disk. The durability part
 * also replaces fsync for the whole program and records its calls through a global pointer, which
 * is set only while one test saves and deletes a file.
 */
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/file.h"
#include "tests/engine/file_fixture.h"

// Compare tells only equal (0) from different (1) and gives no order. Length counts units of the
// name's own width: u"дата/x" is 6, though it would take 10 bytes in UTF-8.
TEST(GFileName, LengthCompareAndCopy) {
    EXPECT_EQ(gFileName("data/x.png").Length(), 10);
    EXPECT_EQ(gFileName(u"дата/x").Length(), 6);
    EXPECT_EQ(gFileName().Length(), 0);
    EXPECT_TRUE(gFileName("").IsEmpty());
    EXPECT_TRUE(gFileName(static_cast<const char*>(nullptr)).IsEmpty());

    struct Case {
        gFileName a, b;
        int expected;
    };
    // Slash and backslash are equal and ASCII case is ignored, but a trailing slash counts. "é" is
    // one unit in the wide name and two bytes in the narrow one, so they differ. A null name is
    // empty to IsEmpty, yet not equal to "".
    const Case cases[] = {
        {"data/Menu/bg.png", "DATA\\MENU\\BG.PNG", 0},
        {"data/menu", "data/menu/", 1},
        {"a", "b", 1},
        {"Data/x", u"DATA\\X", 0},  // a narrow and a wide name
        {u"é", "é", 1},             // non-ASCII units differ by width
        {"", "", 0},
        {gFileName(static_cast<const char*>(nullptr)), "", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.a.Compare(c.b), c.expected) << c.a.Utf8() << " / " << c.b.Utf8();

    char buffer[4] = "zzz";
    // The size includes the terminator: 4 leaves room for "abc" and the closing zero.
    gFileName("abcdef").CopyTo(buffer, 4);
    EXPECT_STREQ(buffer, "abc");
    gFileName(u"ab").CopyTo(buffer, 4);
    EXPECT_STREQ(buffer, "ab");
    gFileName("x").CopyTo(nullptr, 4);  // nothing happens
}

// The parts are joined as base, data, "_localization" with the language, then name. A null or
// empty data or language drops its part, and a null or empty base returns the name alone. A slash
// is added only where none stands: "base" gets one, "/abs\\" already ends in a separator.
TEST(FileMakeDataPath, BuildsEachCandidate) {
    struct Case {
        const char *name, *base, *data, *language, *expected;
    };
    const Case cases[] = {
        {"data/menu/logo.png", "./", "data", "ru", "./data/_localization/ru/data/menu/logo.png"},
        {"data/menu/logo.png", "./", nullptr, nullptr, "./data/menu/logo.png"},
        {"a.txt", nullptr, "data", "ru", "a.txt"},
        {"a.txt", "", "data", "ru", "a.txt"},
        {"a.txt", "base", "", "de", "base/_localization/de/a.txt"},
        {"a.txt", "/abs\\", "data", "", "/abs\\data/a.txt"},
    };
    for (const Case& c : cases) {
        gString out;
        fileMakeDataPath(&out, c.name, c.base, c.data, c.language);
        EXPECT_STREQ(out.c_str(), c.expected);
    }
}

// The extension is whatever follows the last '.', even across a slash: "dir.x/ogg" has "x/ogg".
// Case is ignored in the match, but the result keeps the path's own spelling, as in "WaV".
TEST(FileCheckExt, GivesTheExtensionOnlyWhenItMatches) {
    struct Case {
        const char *path, *ext, *expected;
    };
    const Case cases[] = {
        {"sounds/click.wav", "wav", "wav"},
        {"SOUNDS\\CLICK.WaV", "wav", "WaV"},
        {"music.ogg", "wav", nullptr},
        {"a.tar.ogg", "ogg", "ogg"},
        {"noext", "wav", nullptr},
        {"dir.ogg/file", "ogg", nullptr},  // the last '.' is in the folder
        {"dir.x/ogg", "x/ogg", "x/ogg"},
        {"x.wa", "wav", nullptr},
        {"wa", "wav", nullptr},  // shorter than the extension
        {"x.wavs", "wav", nullptr},
        {"x.", "", ""},
        {nullptr, "wav", nullptr},
        {"x.wav", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const char* got = fileCheckExt(c.path, c.ext);
        if (!c.expected) {
            EXPECT_EQ(got, nullptr) << (c.path ? c.path : "(null)");
            // Leaves before the strrchr below, which must not be given the null path of one case.
            continue;
        }
        ASSERT_NE(got, nullptr) << c.path;
        EXPECT_STREQ(got, c.expected);
        EXPECT_EQ(got, std::strrchr(c.path, '.') + 1) << "points into the path";
    }
}

class FileResolution : public FileTest {
protected:
    // data and Data are meant to be two folders, so these tests need a file system that tells case
    // apart.
    void SetUp() override {
        FileTest::SetUp();
        dir.Write("data/menu/logo.png", "plain");
        dir.Write("data/_localization/ru/data/menu/logo.png", "russian");
        dir.Write("Data/Sprites/Hero.PNG", "hero");
        dir.Write("data/Ёлка.txt", "tree");
    }
};

// "ru" has a copy of the logo and "de" has none, so "de" falls back to the plain file. Backslashes
// in the name must not hide the copy.
TEST_F(FileResolution, PrefersTheLocalisedCopyOfTheLanguage) {
    g_sysLanguage = gString("ru");
    EXPECT_EQ(Load("data/menu/logo.png"), "russian");
    EXPECT_EQ(Load("data\\menu\\logo.png"), "russian");
    g_sysLanguage = gString("de");
    EXPECT_EQ(Load("data/menu/logo.png"), "plain");
    EXPECT_EQ(Load("data\\menu\\logo.png"), "plain");

    gString path;
    g_sysLanguage = gString("ru");
    // The resolved path is the one on disk, with forward slashes, although the name was asked for
    // with backslashes.
    EXPECT_TRUE(fileResolveRead(F("data\\menu\\logo.png"), &path));
    EXPECT_EQ(std::string(path.c_str()), dir.Path("data/_localization/ru/data/menu/logo.png"));
}

TEST_F(FileResolution, LanguageThatIsNoPlainCodeNeverBuildsAPath) {
    dir.Write("elsewhere/data/menu/logo.png", "planted");
    // Joined as it stands, this would lead from data/_localization up two levels to
    // elsewhere/data/menu/logo.png, the file written above. Getting "plain" shows that the
    // language was left out.
    g_sysLanguage = gString("../../elsewhere");
    EXPECT_EQ(Load("data/menu/logo.png"), "plain");
}

TEST_F(FileResolution, MatchesNamesIgnoringAsciiCase) {
    // Both data/ and Data/ exist; only Data/ holds the sprite.
    EXPECT_EQ(Load("data/sprites/hero.png"), "hero");
    // Every part of the path is matched without regard to case, and a folder that fits but lacks
    // the next part must not end the search.
    EXPECT_EQ(Load("DATA\\SPRITES\\HERO.png"), "hero");
    EXPECT_EQ(Load(dir.Path("data/sprites/hero.png").c_str()), "hero");
    EXPECT_EQ(Load("data/Ёлка.txt"), "tree");  // non-ASCII name
    EXPECT_EQ(Load("data/ёлка.txt"), "<none>");  // only ASCII letters fold
    EXPECT_EQ(fileExists(F("data/SPRITES/hero.png")), 1);
}

TEST_F(FileResolution, SeesFilesMadeAfterALookUpMissed) {
    // This miss may leave a listing of the folder in the cache. The file made next differs in case
    // from the name asked for, so it can be found only if the listing is brought up to date.
    EXPECT_EQ(fileExists(F("data/menu/new.TXT")), 0);
    dir.Write("data/menu/New.txt", "new");
    EXPECT_EQ(Load("data/menu/new.TXT"), "new");
}

TEST_F(FileResolution, MissingFilesAndFoldersGiveNothing) {
    EXPECT_EQ(fileOpen(F("data/none.png"), FILE_OPEN_READ), nullptr);
    EXPECT_EQ(fileExists(F("data/none.png")), 0);
    EXPECT_EQ(fileExists(F("data/menu")), 0);  // a folder is no file
    EXPECT_EQ(fileOpen(F(""), FILE_OPEN_READ), nullptr);
    EXPECT_EQ(fileOpen(nullptr, FILE_OPEN_READ), nullptr);
    // A non-null start value, so that the null below shows fileLoad cleared the pointer itself
    // when it failed.
    char* data = reinterpret_cast<char*>(1);
    EXPECT_EQ(fileLoad(F("data/none.png"), &data), 0);
    EXPECT_EQ(data, nullptr);
}

// FileTest sets the language to "en", so a localised copy of abs.txt is there to be found. Only
// the relative name may lead to it.
TEST_F(FileResolution, AbsoluteNamesAreOpenedAsTheyAre) {
    dir.Write("data/_localization/en/abs.txt", "localised");
    dir.Write("abs.txt", "absolute");
    EXPECT_EQ(Load(dir.Path("abs.txt").c_str()), "absolute");
    EXPECT_EQ(Load("abs.txt"), "localised");  // a relative name has a copy
}

TEST_F(FileTest, WritingUsesTheNameAsGivenFromTheCurrentFolder) {
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    dir.Write("sub/Options.ini", "old");
    // Names for writing start from the current folder, not from the start folder, so the test
    // moves there and goes back before it checks the results.
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);

    FILE* f = fileOpen(F("sub\\new.txt"), FILE_OPEN_WRITE);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fileWrite(f, "abc", 3), 3);
    fileClose(f);
    // An existing file that differs in case is written, not a second one.
    f = fileOpen(F("SUB/options.ini"), FILE_OPEN_UPDATE);
    ASSERT_NE(f, nullptr);
    // Update mode keeps the old content and starts at its beginning: "n" over "old" leaves "nld".
    EXPECT_EQ(fileWrite(f, "n", 1), 1);
    fileClose(f);

    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(dir.Read("sub/new.txt"), "abc");
    EXPECT_EQ(dir.Read("sub/Options.ini"), "nld");
    EXPECT_FALSE(dir.Exists("sub/options.ini"));
}

TEST_F(FileTest, ReadSeekSizeAndDelete) {
    dir.Write("f.bin", "0123456789");
    const std::string path = dir.Path("f.bin");
    FILE* f = fileOpen(F(path.c_str()), FILE_OPEN_READ);
    ASSERT_NE(f, nullptr);
    char buffer[8] = {};
    // fileSeek gives 0 for success and 1 for failure, as for a negative offset or a null file.
    // fileClose is the other way round: 1 when it closed a file, 0 for null.
    EXPECT_EQ(fileSeek(f, 4), 0);
    EXPECT_EQ(fileGetSize(f), 10);
    EXPECT_EQ(fileRead(f, buffer, 3), 3);  // the size query kept the position
    EXPECT_STREQ(buffer, "456");
    EXPECT_EQ(fileSeek(f, -1), 1);
    EXPECT_EQ(fileRead(f, buffer, 0), 0);
    EXPECT_EQ(fileRead(f, nullptr, 3), 0);
    EXPECT_EQ(fileWrite(f, nullptr, 3), 0);
    EXPECT_EQ(fileClose(f), 1);

    EXPECT_EQ(fileRead(nullptr, buffer, 3), 0);
    EXPECT_EQ(fileSeek(nullptr, 0), 1);
    EXPECT_EQ(fileGetSize(nullptr), 0);
    EXPECT_EQ(fileClose(nullptr), 0);

    // Here 0 means success. A second delete fails because the file is gone, while an empty name
    // counts as nothing to do and gives 0.
    EXPECT_EQ(fileDelete(F(path.c_str())), 0);
    EXPECT_FALSE(dir.Exists("f.bin"));
    EXPECT_NE(fileDelete(F(path.c_str())), 0);
    EXPECT_EQ(fileDelete(F("")), 0);
}

// The data goes to the name with ".tmp" added, which is then renamed over the target, so a failed
// save leaves the old file whole. The result is the number of bytes saved, or 0 on failure.
TEST_F(FileTest, SaveReplacesTheWholeFileOrLeavesItAlone) {
    dir.Write("keep.txt", "old content");
    const std::string path = dir.Path("keep.txt");
    EXPECT_EQ(fileSave(F(path.c_str()), "new", 3), 3);
    EXPECT_EQ(dir.Read("keep.txt"), "new");
    EXPECT_FALSE(dir.Exists("keep.txt.tmp"));

    // The target is a folder: the rename fails and nothing is left behind.
    dir.Write("folder/inside.txt", "x");
    EXPECT_EQ(fileSave(F(dir.Path("folder")), "data", 4), 0);
    EXPECT_EQ(dir.Read("folder/inside.txt"), "x");
    EXPECT_FALSE(dir.Exists("folder.tmp"));
    // The parent folder does not exist, so not even the temporary can be made.
    EXPECT_EQ(fileSave(F(dir.Path("no/such/folder.txt")), "data", 4), 0);
}

// ---- durability -----------------------------------------------------------

namespace {

// What fsync was asked to make durable, while a test records: the path of
// each descriptor, and whether the saved file stood renamed at that moment.
struct Sync {
    std::string path;
    // Worked out from content: true when g_savedPath held exactly g_savedContent at the time of
    // the call.
    bool renamed;
};
// Guards g_syncs and the vector it points to, since fsync may be called from any thread.
std::mutex g_syncMutex;
// Null means that nothing is recorded. The vector belongs to the test, so this must be null again
// before the test returns.
std::vector<Sync>* g_syncs = nullptr;
std::string g_savedPath, g_savedContent;

// Goes round the engine's own file calls. A file that cannot be opened gives an empty string, so a
// deleted file reads as not renamed.
std::string ReadAll(const std::string& path) {
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[256];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

std::vector<std::string> g_steps;
void RecordStep(const char* path) { g_steps.push_back(path); }

}  // namespace

// Seen by every call in this program; it only records while a test asks.
extern "C" int fsync(int fd) {
    // RTLD_NEXT finds the next fsync after this one, the C library's. Calling fsync by name here
    // would call this function again without end.
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    {
        std::lock_guard<std::mutex> lock(g_syncMutex);
        if (g_syncs) {
            char link[64], path[PATH_MAX];
            std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
            // readlink does not terminate what it writes, so its result is used as the length. On
            // failure the recorded path is empty.
            const ssize_t n = readlink(link, path, sizeof path - 1);
            const std::string target = n > 0 ? std::string(path, size_t(n)) : std::string();
            g_syncs->push_back({target, ReadAll(g_savedPath) == g_savedContent});
        }
    }
    // The real sync runs whether or not a test records, and outside the lock, so a slow disk does
    // not hold up other threads.
    return real(fd);
}

TEST_F(FileTest, SaveAndDeleteMakeTheFolderDurableAfterTheirChange) {
    char real[PATH_MAX];
    // The links under /proc show resolved paths. If the temporary folder were reached through a
    // symbolic link, the unresolved path would not match them.
    ASSERT_NE(realpath(dir.Path().c_str(), real), nullptr);
    const std::string folder = real;
    dir.Write("keep.txt", "old content");
    std::vector<Sync> syncs;
    g_savedPath = folder + "/keep.txt";
    g_savedContent = "new";
    g_steps.clear();
    const fileStepObserver old = fileSetStepObserver(RecordStep);
    {
        std::lock_guard<std::mutex> lock(g_syncMutex);
        g_syncs = &syncs;
    }
    const int saved = fileSave(F(g_savedPath), "new", 3);
    const int deleted = fileDelete(F(g_savedPath));
    {
        std::lock_guard<std::mutex> lock(g_syncMutex);
        // Recording stops before the first check on the results: a failing ASSERT returns at once
        // and would leave g_syncs pointing at a vector that no longer exists.
        g_syncs = nullptr;
    }
    fileSetStepObserver(old);
    EXPECT_EQ(saved, 3);
    EXPECT_EQ(deleted, 0);
    // The temporary's content before the rename, the folder after it, and
    // the folder again after the removal.
    ASSERT_EQ(syncs.size(), 3u);
    // The order is the point: the content must be on disk before the rename, or a power cut could
    // leave the new name on an incomplete file. keep.txt still holds "old content" at this moment.
    EXPECT_EQ(syncs[0].path, folder + "/keep.txt.tmp");
    EXPECT_FALSE(syncs[0].renamed);
    EXPECT_EQ(syncs[1].path, folder);
    EXPECT_TRUE(syncs[1].renamed);
    EXPECT_EQ(syncs[2].path, folder);
    EXPECT_FALSE(syncs[2].renamed);
    // Each step is told once it is on disk.
    EXPECT_EQ(g_steps, (std::vector<std::string>{g_savedPath + ".tmp", g_savedPath, g_savedPath}));
}

// Only regular files directly in the folder go, and only if their name ends in ".tmp" with
// something before it. Subfolders are not entered, and a link stays together with its target.
TEST_F(FileTest, StaleSaveTemporariesGoOthersStay) {
    for (const char* name : {"options.ini.tmp", "Records.xml.tmp", "Player1.xml.tmp", "Player1.xml", "a.tmp.txt",
                             ".tmp", "outside/kept.tmp"})
        dir.Write(name, "x");
    mkdir(dir.Path("folder.tmp").c_str(), 0700);
    ASSERT_EQ(symlink(dir.Path("outside/kept.tmp").c_str(), dir.Path("link.tmp").c_str()), 0);
    fileRemoveStaleSaves(dir.Path().c_str());
    for (const char* gone : {"options.ini.tmp", "Records.xml.tmp", "Player1.xml.tmp"}) EXPECT_FALSE(dir.Exists(gone)) << gone;
    for (const char* kept : {"Player1.xml", "a.tmp.txt", ".tmp", "folder.tmp", "link.tmp", "outside/kept.tmp"})
        EXPECT_TRUE(dir.Exists(kept)) << kept;
    // A missing folder or a null path is no error: the call just returns.
    fileRemoveStaleSaves(dir.Path("no such folder").c_str());
    fileRemoveStaleSaves(nullptr);
}
