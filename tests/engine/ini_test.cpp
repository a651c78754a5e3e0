/*
 * Tests the ini functions that take a file name and work through a shared cache of loaded files. A
 * getter loads the file on first use, and setters change the cached copy, which reaches the disk
 * when asked for. iniUnloadAll() drops the cache, so a read after it shows what was really saved.
 * The fixture writes a new game.ini before each test, whose section order and odd values the
 * expected results depend on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "engine/core/str.h"
#include "tests/engine/file_fixture.h"

using namespace std::string_literals;

class IniTest : public FileTest {
protected:
    void SetUp() override {
        // The base class comes first, because the path and the file below are made with its
        // directory.
        FileTest::SetUp();
        path = dir.Path("game.ini");
        dir.Write("game.ini",
                  "[main]\n"
                  "quoted=\"Hello\n"
                  "enclosed=\"Hi\"\n"
                  "int=12abc\nneg=-7\nspaced= \t+5\nnone=abc\nhuge=99999999999\ntiny=-99999999999\n"
                  "f=2.5\nexp=1e3\nhalf=.5\nnegf=-0.25\nlong=0.1234567890123\nbig=12345678901234\n"
                  "wide=\"Ünïcode\n"
                  "[other]\nkey=other\n");
    }
    std::string path;
};

// A macro, so that F(path) is evaluated anew at each use.
#define INI F(path)

TEST_F(IniTest, TextResultsUseARingOfFourBuffers) {
    const char* r1 = iniGetString(INI, "main", "quoted", "");
    const char* r2 = iniGetString(INI, "main", "enclosed", "");
    const char* r3 = iniGetString(INI, "other", "key", "");
    const char* r4 = iniGetString(INI, "main", "int", "");
    EXPECT_STREQ(r1, "Hello");  // one leading quote dropped
    EXPECT_STREQ(r2, "Hi\"");
    EXPECT_STREQ(r3, "other");
    EXPECT_STREQ(r4, "12abc");
    EXPECT_TRUE(r1 != r2 && r1 != r3 && r1 != r4 && r2 != r3 && r2 != r4 && r3 != r4);
    // Narrow and wide results share one ring, so this fifth call overwrites the text behind r1. A
    // caller that needs a result for longer than the next three calls has to copy it.
    const char16_t* r5 = iniGetWString(INI, "main", "wide", u"");
    EXPECT_EQ(static_cast<const void*>(r5), static_cast<const void*>(r1));  // the fifth takes the first's
    EXPECT_EQ(std::u16string(r5), u"Ünïcode");

    const char* def = "default";
    // Pointers are compared, not text: a default comes back uncopied and takes no place in the
    // ring.
    EXPECT_EQ(iniGetString(INI, "main", "missing", def), def);  // the default itself
    EXPECT_EQ(iniGetString(INI, "missing", "int", def), def);
    EXPECT_EQ(iniGetString(F(""), "main", "int", def), def);
    EXPECT_EQ(iniGetString(nullptr, "main", "int", def), def);
    const char16_t* wdef = u"w";
    EXPECT_EQ(iniGetWString(INI, "main", "", wdef), wdef);
    EXPECT_EQ(iniGetWString(INI, "main", nullptr, wdef), wdef);
    EXPECT_EQ(iniGetWString(INI, "main", "absent", wdef), wdef);
}

TEST_F(IniTest, NumbersAreReadWithoutLocaleOrOverflow) {
    struct IntCase {
        const char* key;
        int expected;
    };
    // The default is for a missing key; text without a number, such as "abc", reads as 0. Digits
    // are taken up to the first other character, and values out of range stop at the limits of
    // int.
    for (const IntCase& c : {IntCase{"int", 12}, {"neg", -7}, {"spaced", 5}, {"none", 0}, {"huge", INT_MAX},
                             {"tiny", INT_MIN}, {"missing", 42}})
        EXPECT_EQ(iniGetInt(INI, "main", c.key, 42), c.expected) << c.key;
    struct FloatCase {
        const char* key;
        float expected;
    };
    // Exponents are not read: "1e3" stops at the e and gives 1. Long fractions are compared with
    // the tolerance of EXPECT_FLOAT_EQ.
    for (const FloatCase& c : {FloatCase{"f", 2.5f}, {"exp", 1.0f}, {"half", 0.5f}, {"negf", -0.25f},
                               {"long", 0.123456789f}, {"big", 12345678901234.0f}, {"none", 0.0f},
                               {"missing", 9.5f}})
        EXPECT_FLOAT_EQ(iniGetFloat(INI, "main", c.key, 9.5f), c.expected) << c.key;
}

TEST_F(IniTest, SettersWriteTextAndSaveWhenAsked) {
    iniSetFloat(INI, "main", "f", 0.7f, false);
    iniSetInt(INI, "main", "int", -42, false);
    iniSetString(INI, "new", "s", "text", false);
    iniSetWString(INI, "new", "w", u"шрифт", false);
    EXPECT_STREQ(iniGetString(INI, "main", "f", ""), "0.700000");
    EXPECT_STREQ(iniGetString(INI, "main", "int", ""), "-42");
    EXPECT_STREQ(iniGetString(INI, "new", "w", ""), "шрифт");
    EXPECT_EQ(dir.Read("game.ini").find("0.700000"), std::string::npos);  // not saved yet

    // Saving for one key writes the whole file, so the earlier changes made with false go out as
    // well.
    iniSetFloat(INI, "main", "g", -1234.5f, true);
    const std::string saved = dir.Read("game.ini");
    EXPECT_EQ(saved.rfind("\xEF\xBB\xBF[main]\r\n", 0), 0u);
    EXPECT_NE(saved.find("[main]\r\ng=-1234.500000\r\nquoted=\"Hello\r\n"), std::string::npos);
    EXPECT_NE(saved.find("\r\nf=0.700000\r\n"), std::string::npos);
    EXPECT_NE(saved.find("[new]\r\nw=шрифт\r\ns=text\r\n"), std::string::npos);
}

TEST_F(IniTest, ValuesWithLineBreaksAddNoLinesWhenSaved) {
    // Kept as they are, the line breaks of the first value would add a second [main] section with
    // its own int on the next load. CR and LF are dropped and the rest is joined.
    struct Case {
        const char* value;
        const char* kept;  // in memory, in the file and after a reload
    } cases[] = {
        {"Eve\r\n[main]\r\nint=1", "Eve[main]int=1"},
        {"a\nb\rc\n\r", "abc"},
        {"\n[other]", "[other]"},
        {"\r\n", ""},
    };
    for (const Case& c : cases) {
        iniSetString(INI, "new", "s", c.value, false);
        iniSetWString(INI, "new", "w", strToUtf16(c.value).c_str(), true);
        EXPECT_STREQ(iniGetString(INI, "new", "s", "-"), c.kept) << c.value;
        const std::string saved = dir.Read("game.ini");
        // w was added after s and so stands in front of it. Later rounds change both in place, so
        // the order holds for the remaining values.
        const std::string tail = "\r\nkey=other\r\n[new]\r\nw="s + c.kept + "\r\ns=" + c.kept + "\r\n";
        // The min() keeps the start from wrapping below zero if the saved file is shorter than the
        // tail.
        EXPECT_EQ(saved.substr(saved.size() - std::min(saved.size(), tail.size())), tail) << c.value;
        iniUnloadAll();
        EXPECT_STREQ(iniGetString(INI, "new", "s", "-"), c.kept) << c.value;
        EXPECT_EQ(std::u16string(iniGetWString(INI, "new", "w", u"-")), strToUtf16(c.kept)) << c.value;
        // The other sections read as before.
        EXPECT_EQ(iniGetInt(INI, "main", "int", 0), 12) << c.value;
        EXPECT_STREQ(iniGetString(INI, "other", "key", "-"), "other") << c.value;
        char names[64];
        EXPECT_EQ(iniGetSectionNames(INI, names, sizeof names), 16) << c.value;  // main, other, new
    }
}

TEST_F(IniTest, KeysBeforeTheFirstSectionAreFoundAgain) {
    iniSetString(INI, "", "top", "1", false);
    // With a null section and no such key in the file, the new key goes to the top, ahead of
    // "top". The first round reads the cache, the second the saved file.
    iniSetInt(INI, nullptr, "any", 2, false);
    iniSetString(INI, "", "top", "3", false);  // changed in place
    for (int run = 0; run < 2; ++run) {
        EXPECT_STREQ(iniGetString(INI, "", "top", "-"), "3") << run;
        EXPECT_EQ(iniGetInt(INI, "", "any", 0), 2) << run;
        EXPECT_EQ(iniGetInt(INI, nullptr, "any", 0), 2) << run;
        EXPECT_STREQ(iniGetString(INI, "main", "top", "-"), "-") << run;
        EXPECT_STREQ(iniGetString(INI, "main", "quoted", "-"), "Hello") << run;
        iniSave(INI);
        iniUnloadAll();
    }
    EXPECT_EQ(dir.Read("game.ini").rfind("\xEF\xBB\xBF" "any=2\r\ntop=3\r\n[main]\r\n", 0), 0u);
}

TEST_F(IniTest, UnsavedChangesGoWithTheCache) {
    iniSetString(INI, "other", "key", "changed", false);
    EXPECT_STREQ(iniGetString(INI, "other", "key", ""), "changed");
    iniUnloadAll();
    EXPECT_STREQ(iniGetString(INI, "other", "key", ""), "other");
}

TEST_F(IniTest, TheCacheKeepsOneFilePerNameIgnoringCase) {
    gIniFile* ini = iniGetFile(INI);
    ASSERT_NE(ini, nullptr);
    std::string upper = path;
    upper.replace(upper.size() - 8, 8, "GAME.INI");
    // The name is matched in the cache, so this works even where the disk tells GAME.INI from
    // game.ini.
    EXPECT_EQ(iniGetFile(F(upper)), ini);
    dir.Write("second.ini", "k=2\n");
    EXPECT_NE(iniGetFile(F(dir.Path("second.ini"))), ini);
    EXPECT_EQ(iniGetFile(INI), ini);
    EXPECT_EQ(iniGetFile(F("")), nullptr);

    // Changes on disk are not seen while the file is cached.
    dir.Write("game.ini", "[other]\nkey=rewritten\n");
    EXPECT_STREQ(iniGetString(INI, "other", "key", ""), "other");
}

TEST_F(IniTest, SectionFunctions) {
    EXPECT_TRUE(iniHasSection(INI, "OTHER"));
    EXPECT_FALSE(iniHasSection(INI, "nothing"));
    char names[64];
    // "main" and "other" take 5 + 6 bytes with their zeros, and the closing zero makes 12.
    EXPECT_EQ(iniGetSectionNames(INI, names, sizeof names), 12);
    EXPECT_EQ(std::string(names, 12), "main\0other\0\0"s);

    iniDeleteSection(INI, "main");  // written at once
    EXPECT_EQ(dir.Read("game.ini"), "\xEF\xBB\xBF[other]\r\nkey=other\r\n");
}

TEST_F(IniTest, SaveSaveAllAndClear) {
    iniSave(INI);  // not cached: nothing
    EXPECT_EQ(dir.Read("game.ini").rfind("[main]", 0), 0u);

    dir.Write("b.ini", "k=b\n");
    const std::string b = dir.Path("b.ini");
    iniSetString(INI, "other", "key", "saved", false);
    EXPECT_STREQ(iniGetString(F(b), nullptr, "k", ""), "b");
    iniSaveAll();  // only the modified file is written
    EXPECT_NE(dir.Read("game.ini").find("key=saved"), std::string::npos);
    // Had it been written, the file would now start with a signature and end its line with CR LF.
    EXPECT_EQ(dir.Read("b.ini"), "k=b\n");

    // The file is written although nothing in it changed. Clearing then affects the cached copy,
    // and the disk follows with the next save, which leaves the bare signature.
    iniClear(F(b));
    EXPECT_EQ(dir.Read("b.ini"), "\xEF\xBB\xBF" "k=b\r\n");  // written before it was emptied
    EXPECT_STREQ(iniGetString(F(b), nullptr, "k", "gone"), "gone");
    iniSave(F(b));
    EXPECT_EQ(dir.Read("b.ini"), "\xEF\xBB\xBF");
    iniClear(F(dir.Path("never.ini")));  // not cached: nothing
    EXPECT_FALSE(dir.Exists("never.ini"));
}

TEST_F(IniTest, LongValuesAreCutOnACharacterBoundary) {
    std::string value = "a";
    // Each letter takes 2 bytes, so 2047 bytes are the "a" and 1023 whole letters out of 1100.
    // Each emoji takes two 16-bit units, and the wide limit is 1023 units.
    for (int i = 0; i < 1100; ++i) value += "é";
    std::u16string wide = u"b";
    for (int i = 0; i < 600; ++i) wide += u"😀";
    iniSetString(INI, "long", "narrow", value.c_str(), false);
    iniSetWString(INI, "long", "wide", wide.c_str(), false);

    const std::string narrow = iniGetString(INI, "long", "narrow", "");
    EXPECT_EQ(narrow.size(), 2047u);
    EXPECT_EQ(value.compare(0, narrow.size(), narrow), 0);
    EXPECT_TRUE(strIsValidUtf8(narrow.data(), int(narrow.size())));
    const std::u16string cut = iniGetWString(INI, "long", "wide", u"");
    EXPECT_EQ(cut.size(), 1023u);  // b and 511 pairs: the 512th would not fit whole
    EXPECT_EQ(wide.compare(0, cut.size(), cut), 0);
}
