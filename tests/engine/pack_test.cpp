/*
 * Builds pack files byte by byte or with MakePack, mounts them and reads their entries back
 * through normal file loading. A pack is a version byte followed by entries: a four-byte size, low
 * byte first, a name ended by a zero, and the data, with padding before the data in version 2.
 * Mounting adds entries to one table shared by the mounted packs, and a load looks there before it
 * turns to the disk. As the first entry of a name wins, loops that mount pack after pack empty the
 * table with filePackFreeAll first.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/engine/file_fixture.h"
#include "tests/engine/pack_writer.h"

using namespace std::string_literals;

class PackTest : public FileTest {
protected:
    // Writes a pack into the test folder and mounts it.
    int Mount(const std::string& name, const std::string& bytes) {
        dir.Write(name, bytes);
        // 1 means mounted, even for a damaged or empty pack; 0 means missing or already mounted.
        return filePackOpen(F(name));
    }
};

// Adjacent literals merge into one std::string, and the s suffix keeps the zero bytes that would
// end a C string.
TEST_F(PackTest, ReadsEntriesOfBothVersions) {
    // Version 1: no pad bytes.
    ASSERT_EQ(Mount("v1.pak", "\x01"s "\x03\0\0\0"s "a.txt\0"s "xyz" "\x02\0\0\0"s "b.txt\0"s "bb"), 1);
    EXPECT_EQ(Load("a.txt"), "xyz");
    EXPECT_EQ(Load("b.txt"), "bb");
    // Version 2: the name ends at offset 10, so the data starts at 12.
    ASSERT_EQ(Mount("v2.pak", "\x02"s "\x03\0\0\0"s "c.txt\0"s "#" "xyz" "\x01\0\0\0"s "d.txt\0"s "#" "d"), 1);
    // The second entry follows the same rule: its name ends at offset 24, "#" fills 25 and the
    // data is at 26.
    EXPECT_EQ(Load("c.txt"), "xyz");
    EXPECT_EQ(Load("d.txt"), "d");
    EXPECT_EQ(filePackEntryCount(), 4);
    EXPECT_STREQ(filePackEntryName(2), "c.txt");
    EXPECT_EQ(filePackEntryName(4), nullptr);
}

TEST_F(PackTest, NamesMatchIgnoringCaseAndSeparators) {
    ASSERT_EQ(Mount("game.pak", MakePack(2, {{"data\\Menu\\Bg.png", "picture"}})), 1);
    // The stored name gets forward slashes but keeps its case.
    EXPECT_STREQ(filePackEntryName(0), "data/Menu/Bg.png");
    EXPECT_EQ(Load("DATA/menu/bg.png"), "picture");
    EXPECT_EQ(Load(u"data\\MENU\\bg.PNG"), "picture");
    EXPECT_TRUE(filePackHasEntry(F("data/menu/BG.png")));
    EXPECT_EQ(fileExists(F("Data/Menu/Bg.png")), 1);  // only in the pack
    EXPECT_FALSE(filePackHasEntry(F("data/menu/bg.pn")));
    EXPECT_FALSE(filePackHasEntry(F("")));
}

TEST_F(PackTest, TheFirstEntryOfANameWins) {
    ASSERT_EQ(Mount("one.pak", MakePack(1, {{"same.txt", "first"}, {"SAME.TXT", "second"}})), 1);
    ASSERT_EQ(Mount("two.pak", MakePack(1, {{"same.txt", "third"}, {"other.txt", "other"}})), 1);
    EXPECT_EQ(Load("same.txt"), "first");
    EXPECT_EQ(Load("other.txt"), "other");
    // Four entries were read, but the two repeats of same.txt, one in the same pack and one in the
    // next, are not registered.
    EXPECT_EQ(filePackEntryCount(), 2);
    EXPECT_EQ(filePackOpen(F("ONE.pak")), 0);  // already mounted
    EXPECT_EQ(filePackOpen(F("missing.pak")), 0);
}

TEST_F(PackTest, EntryBuffersAreSharedAndCounted) {
    ASSERT_EQ(Mount("game.pak", MakePack(1, {{"shared.txt", "shared bytes"}})), 1);
    char *first = nullptr, *second = nullptr;
    ASSERT_EQ(fileLoad(F("shared.txt"), &first), 12);
    ASSERT_EQ(fileLoad(F("shared.txt"), &second), 12);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first[12], 0);
    // This gives up one hold only; the memory stays until the last holder frees it.
    memFree(first);
    EXPECT_EQ(std::string(second, 12), "shared bytes");  // still held by the second holder
    EXPECT_EQ(filePackReleaseBuffer(second + 1), 0);     // only the buffer itself is shared
    memFree(second);
    // Freed by its last holder; the next load reads the pack again.
    EXPECT_EQ(Load("shared.txt"), "shared bytes");
    // A buffer held when the tables go stays valid until its holder frees it.
    char* kept = nullptr;
    ASSERT_EQ(fileLoad(F("shared.txt"), &kept), 12);
    filePackFreeAll();
    EXPECT_FALSE(filePackHasEntry(F("shared.txt")));
    EXPECT_EQ(std::string(kept, 12), "shared bytes");
    memFree(kept);
}

TEST_F(PackTest, ClosingAPackKeepsBuffersStillHeld) {
    ASSERT_EQ(Mount("a.pak", MakePack(1, {{"a.txt", "from a"}})), 1);
    ASSERT_EQ(Mount("b.pak", MakePack(1, {{"b.txt", "from b"}})), 1);
    char* held = nullptr;
    ASSERT_EQ(fileLoad(F("a.txt"), &held), 6);
    filePackClose(F("A.PAK"));
    EXPECT_FALSE(filePackHasEntry(F("a.txt")));
    EXPECT_TRUE(filePackHasEntry(F("b.txt")));
    EXPECT_EQ(std::string(held, 6), "from a");
    memFree(held);
    EXPECT_EQ(Load("b.txt"), "from b");
    EXPECT_EQ(filePackOpen(F("a.pak")), 1);  // can be mounted again
    EXPECT_EQ(Load("a.txt"), "from a");
}

TEST_F(PackTest, CompressedEntriesAndFilesAreInflated) {
    ASSERT_EQ(Mount("game.pak", MakePack(2, {{"level.xmlz", MakeCompressed("<level/>")}})), 1);
    char *first = nullptr, *second = nullptr;
    // The size returned is that of the inflated text, 8, not of the entry in the pack.
    ASSERT_EQ(fileLoad(F("LEVEL.XMLZ"), &first), 8);
    ASSERT_EQ(fileLoad(F("level.xmlz"), &second), 8);
    EXPECT_NE(first, second);  // each holder has a copy of its own
    EXPECT_EQ(std::string(first, 8), "<level/>");
    EXPECT_EQ(first[8], 0);
    memFree(first);
    memFree(second);

    // A loose file: any 8 bytes, the size in 8 digits, the zlib stream.
    std::string packed = MakeCompressed("hello");
    packed.replace(0, 8, "anything");
    ASSERT_EQ(packed.substr(8, 8), "00000005");
    dir.Write("data/hello.txtz", packed);
    EXPECT_EQ(Load("data/hello.txtz"), "hello");
}

TEST_F(PackTest, DamagedCompressedDataLoadsNothing) {
    const std::string good = MakeCompressed("hello world");
    std::string corrupt = good;
    // Offset 20 lies past the 16 header bytes, so the damage hits the zlib stream, and XOR with a
    // value other than 0 is sure to change the byte.
    corrupt[20] = char(corrupt[20] ^ 0x55);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // substr(16) puts the intact stream behind a changed size, so the size alone is at fault.
    // "stream longer than its size" declares 5 for a text of 11 bytes.
    const std::vector<Case> cases = {
        {"shorter than the header", "12345678123"},
        {"size not a number", "ZHEADER!" "abcdefgh" + good.substr(16)},
        {"negative size", "ZHEADER!" "-0000011" + good.substr(16)},
        {"size beyond what the stream can hold", "ZHEADER!" "99999999" + good.substr(16)},
        {"stream longer than its size", MakeCompressed("hello world", 5)},
        {"damaged stream", corrupt},
        {"stream cut short", good.substr(0, good.size() - 6)},
        {"no stream", "ZHEADER!" "00000005" "plain"},
    };
    for (const Case& c : cases) {
        dir.Write("bad.datz", c.bytes);
        testing::internal::CaptureStderr();
        EXPECT_EQ(Load("bad.datz"), "<none>") << c.what;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("bad.datz"), std::string::npos) << c.what;
        // Starts out non-null so that the check below proves that a failed call sets it to null.
        char* out = reinterpret_cast<char*>(1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(fileUnpackZ(c.bytes.data(), int(c.bytes.size()), &out), 0) << c.what;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(out, nullptr) << c.what;
    }
    // A size above the real one is only a limit.
    dir.Write("roomy.datz", MakeCompressed("hello", 50));
    EXPECT_EQ(Load("roomy.datz"), "hello");
}

TEST_F(PackTest, ADamagedDirectoryKeepsTheEntriesBeforeTheDamage) {
    // Version 1 has no padding, so a tail can be appended directly as the next entry.
    const std::string good = MakePack(1, {{"good.txt", "good"}});
    struct Case {
        const char* what;
        std::string tail;
    };
    // The first tail claims 16 bytes (0x10) and has 5. The third has its terminator as byte 1025
    // of the name, one more than the 1024 that a name and its zero may take together.
    const std::vector<Case> cases = {
        {"data past the end", "\x10\0\0\0"s "bad.txt\0"s "short"},
        {"name without an end", "\x01\0\0\0"s + std::string(2000, 'n')},
        {"name without an end within 1024 bytes", "\x01\0\0\0"s + std::string(1024, 'n') + "\0x"s},
        {"size cut short", "\x01\0"s},
        {"huge size", "\xff\xff\xff\xff"s "bad.txt\0"s "x"},
    };
    for (const Case& c : cases) {
        filePackFreeAll();
        testing::internal::CaptureStderr();
        ASSERT_EQ(Mount("damaged.pak", good + c.tail), 1) << c.what;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("damaged.pak"), std::string::npos) << c.what;
        EXPECT_EQ(filePackEntryCount(), 1) << c.what;
        EXPECT_EQ(Load("good.txt"), "good") << c.what;
    }
    // A name of 1023 bytes is the longest there is.
    filePackFreeAll();
    const std::string longest(1023, 'n');
    ASSERT_EQ(Mount("long.pak", MakePack(1, {{longest, "long"}, {"after.txt", "after"}})), 1);
    EXPECT_EQ(Load(longest.c_str()), "long");
    EXPECT_EQ(Load("after.txt"), "after");
}

TEST_F(PackTest, EveryEntryIsFoundWhereverItsHeaderFalls) {
    // The directory is read in pieces of 64 KiB and more: headers and long
    // names that straddle the end of the first piece, ...
    for (int before : {1, 2, 3, 4, 5, 6, 7, 500, 1000, 1024, 1025, 1026, 1027, 1028, 1029, 1030, 2000}) {
        filePackFreeAll();
        // The version byte, the header of "a" and its pad byte come first.
        const size_t firstData = size_t(65536 - before) - (1 + 4 + 2 + 1);
        // The data of "a" ends at 65536 - before, where this entry's header starts. With before =
        // 3 the boundary cuts the four-byte size after 3 bytes; with 500 it cuts the name. The
        // header takes 4 + 1005 + 1 = 1010 bytes, so values from 1024 up leave it whole in the
        // first piece.
        const std::string longName = std::string(1000, 'n') + "\\long";
        const std::string pack =
            MakePack(2, {{"a", std::string(firstData, 'a')}, {longName, "long data"}, {"after", "after data"}});
        ASSERT_EQ(Mount("edge.pak", pack), 1) << before;
        ASSERT_EQ(filePackEntryCount(), 3) << before;
        EXPECT_EQ(Load("a").size(), firstData) << before;
        EXPECT_EQ(Load((std::string(1000, 'n') + "/long").c_str()), "long data") << before;
        EXPECT_EQ(Load("after"), "after data") << before;
    }
    // ... and a mix of small entries, entries larger than a piece and one
    // larger than the largest piece, each starting with its number.
    filePackFreeAll();
    // A fixed seed gives the same pack on every run.
    std::mt19937 random(7);
    std::vector<PackFile> files;
    for (int i = 0; i < 2500; ++i) {
        // Entry 1200 gets 5 MiB, every hundredth from 99 on gets 70000 to 269999 bytes, and the
        // others stay below 3000.
        const size_t filler = i == 1200 ? size_t(5) << 20 : i % 100 == 99 ? 70000 + random() % 200000 : random() % 3000;
        // The number at the end keeps the names distinct, as a repeat would be dropped. The number
        // in front of the data keeps entries from being empty, which would send the load to the
        // disk.
        files.push_back({"dir" + std::to_string(i % 7) + "\\" + std::string(random() % 200, 'n') + std::to_string(i),
                         std::to_string(i) + std::string(filler, char('a' + i % 26))});
    }
    ASSERT_EQ(Mount("mixed.pak", MakePack(2, files)), 1);
    ASSERT_EQ(filePackEntryCount(), 2500);
    for (const PackFile& f : files) ASSERT_EQ(Load(f.name.c_str()), f.data) << f.name;
}

TEST_F(PackTest, EmptyAndMissingEntriesFallBackToTheDisk) {
    ASSERT_EQ(Mount("game.pak", MakePack(1, {{"empty.txt", ""}, {"packed.txt", "packed"}})), 1);
    dir.Write("empty.txt", "disk");
    dir.Write("loose.txt", "loose");
    // An entry of size 0 counts as absent for loading, though it stays in the table: the count at
    // the end is still 2.
    EXPECT_EQ(Load("empty.txt"), "disk");
    EXPECT_EQ(Load("loose.txt"), "loose");
    EXPECT_EQ(Load("packed.txt"), "packed");
    EXPECT_EQ(Load("nowhere.txt"), "<none>");
    dir.Write("zero.txt", "");
    EXPECT_EQ(Load("zero.txt"), "<none>");
    // An empty pack registers nothing.
    EXPECT_EQ(Mount("nothing.pak", ""), 1);
    EXPECT_EQ(filePackEntryCount(), 2);
}

TEST_F(PackTest, MountsThePackNamedInGameIni) {
    // The path differs from the file written below in separator and case, and is still found.
    dir.Write("game.ini", "[main]\npack=data\\Game.pak\n");
    dir.Write("data/game.pak", MakePack(2, {{"data/levels/1.xml", "<one/>"}}));
    filePackMountFromConfig();
    EXPECT_EQ(Load("data/levels/1.xml"), "<one/>");

    filePackFreeAll();
    iniUnloadAll();
    dir.Write("game.ini", "[main]\nname=x\n");
    filePackMountFromConfig();
    EXPECT_EQ(filePackEntryCount(), 0);
}

TEST_F(PackTest, DebugListingNamesEveryEntry) {
    ASSERT_EQ(Mount("game.pak", MakePack(1, {{"a.txt", "a"}, {"b\\c.txt", "c"}})), 1);
    testing::internal::CaptureStderr();
    filePackDebugOut();
    // Stored names are listed, so the backslash from the pack appears as a forward slash.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "debug: a.txt\ndebug: b/c.txt\n");
}
