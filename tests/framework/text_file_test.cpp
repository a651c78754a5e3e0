/*
 * Tests loading whole files as text: how a path is matched on disk, which copy wins when there are
 * several, and that the bytes come back unchanged. The last test does a round trip through the
 * user folder. A file that cannot be read gives empty text, the same as an empty file.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/utils.h"
#include "tests/engine/file_fixture.h"
#include "tests/engine/pack_writer.h"

using LoadTextFileTest = FileTest;

TEST_F(LoadTextFileTest, ReadsTheLowerCasedPathIgnoringCaseOnDisk) {
    dir.Write("data/x.txt", "lower");
    dir.Write("DATA/X.TXT", "upper");
    EXPECT_EQ(LoadTextFile("DATA/X.TXT"), "lower");    // the lower-cased name exists exactly

    dir.Write("Data/Levels/Level1.XML", "<level/>");
    EXPECT_EQ(LoadTextFile("data/levels/level1.xml"), "<level/>");
    // Backslashes count as separators, and the next call shows that a full path works too.
    EXPECT_EQ(LoadTextFile("Data\\Levels\\LEVEL1.xml"), "<level/>");
    EXPECT_EQ(LoadTextFile(dir.Path("Data/Levels/Level1.XML")), "<level/>");
}

TEST_F(LoadTextFileTest, MissingAndEmptyFilesGiveEmptyText) {
    dir.Write("data/empty.txt", "");
    EXPECT_EQ(LoadTextFile("data/empty.txt"), "");
    EXPECT_EQ(LoadTextFile("data/missing.txt"), "");
    EXPECT_EQ(LoadTextFile(""), "");
    EXPECT_EQ(LoadTextFile("data"), "");    // a folder
}

TEST_F(LoadTextFileTest, KeepsEveryByte) {
    // The length is given because the text holds zero bytes, at which a plain literal would end.
    const std::string bytes("\xFF\xFEh\0i\0\r\n\0end", 12);
    dir.Write("data/raw.bin", bytes);
    EXPECT_EQ(LoadTextFile("data/raw.bin"), bytes);
}

TEST_F(LoadTextFileTest, PrefersPacksThenTheLocalisedCopy) {
    dir.Write("data/menu.txt", "plain");
    dir.Write("data/_localization/ru/data/menu.txt", "russian");
    EXPECT_EQ(LoadTextFile("data/Menu.txt"), "plain");
    g_sysLanguage = gString("ru");
    EXPECT_EQ(LoadTextFile("data/Menu.txt"), "russian");

    dir.Write("game.pak", MakePack(2, {{"data/menu.txt", "packed"}, {"Data/Fonts/Big.fnt", "font"},
                                       {"data/note.txtz", MakeCompressed("inflated")}}));
    // Once the pack is open its copy wins, even over the localised one.
    ASSERT_EQ(filePackOpen(F(dir.Path("game.pak"))), 1);
    EXPECT_EQ(LoadTextFile("data/menu.txt"), "packed");
    EXPECT_EQ(LoadTextFile("data/Fonts/Big.fnt"), "font");
    EXPECT_EQ(LoadTextFile("data/note.txtz"), "inflated");
}

TEST(UserFileTest, SavesAndLoadsWholeFilesOfTheUserFolder) {
    EXPECT_EQ(LoadUserFile("never_written.txt"), "");
    // The 19 bytes take in the inner zero byte and the literal's closing one.
    const std::string text("line one\r\n\0binary\xFF", 19);
    SaveUserFile("progress.txt", text);
    EXPECT_EQ(LoadUserFile("progress.txt"), text);
    SaveUserFile("progress.txt", "short");  // replaces the whole file
    EXPECT_EQ(LoadUserFile("progress.txt"), "short");
}
