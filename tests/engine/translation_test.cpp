/*
 * Checks how an ini caption becomes display text: a plain value comes back as written, while one
 * starting with '#' is a key looked up in a translation table, with the caller's default as the
 * fallback. Each test writes its ini files, reads them through the narrow lookup and mostly
 * through the UTF-16 one too, and compares both with the same expected string. iniUnloadAll drops
 * loaded files, so a test that rewrites a table calls it before the next lookup.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/str.h"
#include "engine/core/translation.h"
#include "tests/engine/file_fixture.h"

class TranslationTest : public FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
        dir.Write("ui.ini",
                  "[button]\nplain=Hello\nkey=#HELLO\nquoted=\"#HELLO\nempty=\nunknown=#NOPE\nru=\xd0\x94\xd0\xb0\n");
        dir.Write("data/translation.ini", "[one]\n#HELLO=Hello there\n[two]\n#BYE=Bye\n");
        testing::internal::CaptureStderr();  // loading traces
    }
    void TearDown() override {
        // gtest allows one stderr capture at a time, so the one begun in SetUp has to end here or
        // the next SetUp aborts.
        testing::internal::GetCapturedStderr();
        // The language is global and would carry over into the next test.
        iniSetTextLanguage(nullptr);
        FileTest::TearDown();
    }
    static std::string Text(const char* key) { return iniGetText(F("ui.ini"), "button", key, "def"); }
    static std::string TextW(const char* key) { return strToUtf8(iniGetTextW(F("ui.ini"), "button", key, u"def")); }
};

TEST_F(TranslationTest, CaptionsAndTheirTranslations) {
    struct Case {
        const char *key, *expected;
    };
    const Case cases[] = {
        {"plain", "Hello"},
        {"key", "Hello there"},          // found in any section of the table
        {"quoted", "Hello there"},       // a leading '"' is dropped first
        {"empty", "def"},                // an empty value: the default, not ""
        {"unknown", "def"},              // a key the table lacks
        {"missing", "def"},              // looked up as #UNK, which the table lacks
        {"ru", "\xd0\x94\xd0\xb0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(c.key), c.expected) << c.key;
        EXPECT_EQ(TextW(c.key), c.expected) << c.key;
    }
    EXPECT_EQ(iniGetText(F("ui.ini"), "button", "empty", nullptr), nullptr);
}

TEST_F(TranslationTest, UnkSuppliesTheTextOfMissingKeys) {
    dir.Write("data/translation.ini", "[x]\n#UNK=(missing)\n");
    iniUnloadAll();
    EXPECT_EQ(Text("missing"), "(missing)");
    EXPECT_EQ(TextW("missing"), "(missing)");
    // #UNK stands in for a missing ini key only; #HELLO, which the new table lacks, still gives
    // the default.
    EXPECT_EQ(Text("key"), "def");
}

TEST_F(TranslationTest, TheLanguageTableComesFirst) {
    dir.Write("data/translation_de.ini", "[s]\n#HELLO=Hallo\n");
    iniSetTextLanguage("de");
    EXPECT_EQ(Text("key"), "Hallo");
    EXPECT_EQ(TextW("key"), "Hallo");
    dir.Write("data/translation_de.ini", "[s]\n#OTHER=x\n");
    iniUnloadAll();
    EXPECT_EQ(Text("key"), "Hello there");  // not in the language table: the default table

    // A code that would name a file elsewhere is refused.
    dir.Write("evil.ini", "[s]\n#HELLO=evil\n");
    iniSetTextLanguage("../../evil");
    EXPECT_EQ(Text("key"), "Hello there");
    iniSetTextLanguage(nullptr);
    EXPECT_EQ(Text("key"), "Hello there");
}

TEST_F(TranslationTest, AMissingTableTranslatesNothing) {
    std::remove(dir.Path("data/translation.ini").c_str());
    iniUnloadAll();
    EXPECT_EQ(Text("key"), "def");
    EXPECT_EQ(Text("plain"), "Hello");
}
