/*
 * Checks how a CTranslation picks its language and reads texts from the ini tables under
 * data/translation. The fixture writes those tables into a test folder, SetCurLang rewrites
 * game.ini beside them, and SystemLanguage swaps the system locale for a scope. Each test sets
 * these inputs first and then builds a table, because the language is chosen from what is there at
 * that moment. Ini contents are cached by the engine, so a file changed after it was read needs
 * the cache dropped before the new contents count.
 */
#include "framework/translation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/folders.h"
#include "tests/engine/file_fixture.h"

namespace {

// UTF-16 LE with its signature.
std::string Utf16File(const std::u16string& text) {
    // Each unit goes out low byte first to match the signature: 0xC548 becomes the bytes 48 C5.
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes.push_back(char(c & 0xFF));
        bytes.push_back(char(c >> 8));
    }
    return bytes;
}

// Sets LC_ALL (the first variable the system language is taken from) for
// the scope.
class SystemLanguage {
public:
    explicit SystemLanguage(const char* locale) {
        // The old value is copied into a string before setenv runs, since setenv may invalidate
        // the pointer getenv returned. m_had keeps "was not set" apart from "was set but empty",
        // so the destructor can restore either state.
        const char* old = std::getenv("LC_ALL");
        m_had = old != nullptr;
        if (old) m_old = old;
        setenv("LC_ALL", locale, 1);
    }
    ~SystemLanguage() {
        if (m_had) setenv("LC_ALL", m_old.c_str(), 1);
        else unsetenv("LC_ALL");
    }

private:
    bool m_had = false;
    std::string m_old;
};

class TranslationTest : public FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
        CIniValue::ForgetCachedValues();
        dir.Write("data/translation/en.ini", "[strings]\r\nhello=Hello\r\nwrap=one\\ntwo\r\n");
        // The literal is split before the final "e" because a hex escape takes every hex digit
        // that follows; unsplit, \x9F would swallow the letter.
        dir.Write("data/translation/de.ini", "\xEF\xBB\xBF[strings]\r\nhello=Hallo\r\nmarket_buyer1=Gr\xC3\xBC\xC3\x9F" "e\r\n");
        // The same key stands in another section first, so a lookup that ignored sections would
        // return "Wrong".
        dir.Write("data/translation/fr.ini", "[other]\r\nhello=Wrong\r\n[strings]\r\nhello=Bonjour\r\n");
        dir.Write("data/translation/it.ini", "[strings]\r\nhello=Ciao\r\n");
        // Code page 1251 and UTF-16, as translators save them.
        dir.Write("data/translation/ru.ini", "[strings]\r\nhello=\xCF\xF0\xE8\xE2\xE5\xF2\r\n");
        dir.Write("data/translation/ko.ini", Utf16File(u"[strings]\r\nhello=\uC548\uB155\r\n"));
    }
    void TearDown() override {
        CIniValue::ForgetCachedValues();
        FileTest::TearDown();
    }
    // Replaces the whole game.ini but leaves cached values alone; a test that has already read the
    // file must also call ForgetCachedValues.
    void SetCurLang(const std::string& code) { dir.Write("game.ini", "[main]\r\nname=Test\r\ncurLang=" + code + "\r\n"); }
};

}  // namespace

// The rows fix the precedence: the last switch naming a supported language, then a non-empty
// curLang, then the system language. An unsupported curLang such as "xx" gives "en" and does not
// fall through to the de_DE system. Near misses such as "--ru" or "-RU-" are ignored, so that row
// stays at "de".
TEST_F(TranslationTest, ChoosesTheLanguage) {
    struct Case {
        const char* curLang;
        const char* system;
        std::vector<std::string> args;
        const char* language;
        std::u16string hello;
    } cases[] = {
        {"de", "fr_FR.UTF-8", {"./game"}, "de", u"Hallo"},
        {"de", "en_US", {"./game", "-FR"}, "fr", u"Bonjour"},       // a switch in any case beats curLang
        {"de", "en_US", {"-ru", "level3", "-It"}, "it", u"Ciao"},   // the last switch wins
        {"de", "en_US", {"-xx", "ru", "--ru", "-", "-RU-"}, "de", u"Hallo"},
        {"", "ko_KR.UTF-8", {}, "ko", u"\uC548\uB155"},
        {"", "ru_RU", {}, "ru", u"\u041f\u0440\u0438\u0432\u0435\u0442"},
        {"", "pl_PL.UTF-8", {}, "en", u"Hello"},    // a language without a table
        {"", "C", {}, "en", u"Hello"},
        {"xx", "de_DE", {}, "en", u"Hello"},
        {"DE", "de_DE", {}, "en", u"Hello"},        // curLang is not lower-cased
        {"../../etc", "de_DE", {"-ja"}, "ja", u""}, // no such table: empty texts
    };
    // The cache is dropped and the locale set before the table is built; otherwise a row could see
    // the previous row's curLang.
    for (const Case& c : cases) {
        SetCurLang(c.curLang);
        CIniValue::ForgetCachedValues();
        SystemLanguage system(c.system);
        CTranslation table(c.args);
        EXPECT_EQ(table.GetLanguage(), c.language) << c.curLang << " " << c.system;
        EXPECT_EQ(table.GetString("hello"), c.hello) << c.curLang << " " << c.system;
    }
}

TEST_F(TranslationTest, WithoutGameIniTheSystemLanguageDecides) {
    SystemLanguage system("de_AT.UTF-8");
    CTranslation table({});
    EXPECT_EQ(table.GetLanguage(), "de");
}

TEST_F(TranslationTest, TextsOfTheStringsSection) {
    SetCurLang("en");
    CTranslation en({});
    EXPECT_EQ(en.GetString("missing"), u"");
    EXPECT_EQ(en.GetString("wrap"), u"one\\ntwo");    // labels turn the two characters into a break
    ASSERT_NE(en.GetIni(), nullptr);
    EXPECT_EQ(en.GetIni()->GetFile(), "data/translation/en.ini");
    EXPECT_EQ(en.GetIni()->GetSection(), "strings");

    SetCurLang("de");
    CIniValue::ForgetCachedValues();
    CTranslation de({});
    EXPECT_EQ(de.GetIni()->GetWString("market_buyer1", u"-"), u"Gr\u00fc\u00dfe");
    // A missing key gives the caller's default here, while GetString gives an empty text.
    EXPECT_EQ(de.GetIni()->GetWString("market_buyer2", u"-"), u"-");

    // The table reads the file afresh: a changed file is seen once the
    // engine has dropped its copy.
    dir.Write("data/translation/de.ini", "[strings]\r\nhello=Servus\r\n");
    { CIniValue closing("anything", false); }
    // The table was built before the file was rewritten, so "Servus" shows that the text was not
    // fixed at construction.
    EXPECT_EQ(de.GetString("hello"), u"Servus");
}

// The language itself is not compared with "fr", because an earlier test in the same process may
// already have created the table.
TEST_F(TranslationTest, TheRunHasOneTable) {
    SetCurLang("fr");
    CTranslation& first = CTranslation::Get();
    EXPECT_EQ(&first, &CTranslation::Get());
    EXPECT_TRUE(CTranslation::IsSupportedLanguage(first.GetLanguage()));
    SetCurLang("it");
    CIniValue::ForgetCachedValues();
    EXPECT_EQ(CTranslation::Get().GetLanguage(), first.GetLanguage());
}

TEST_F(TranslationTest, TheRunTakesItsLanguageFromTheCommandLine) {
    // The run's table is made once per process: look at it in a fresh one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // curLang is "fr", so "de" can come only from the switch. The command line has to be set
    // before the first Get, which creates the table; the exit code carries the result back to the
    // parent process.
    auto run = [this] {
        SetCurLang("fr");
        const char* const argv[] = {"game", "level2", "-DE"};
        sysSetCommandLine(3, argv);
        std::exit(CTranslation::Get().GetLanguage() == "de" ? 0 : 1);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}
