// The thousands separator of the player's language in number texts.

#include "frontend/number_separator.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/ini_value.h"
#include "tests/engine/file_fixture.h"

namespace {

struct NumberSeparatorTest : FileTest {
    void SetUp() override {
        FileTest::SetUp();
        dir.Write("game.ini", "[main]\r\ncurLang=en\r\n");
    }
    void TearDown() override {
        CIniValue::ForgetCachedValues();
        FileTest::TearDown();
    }
    // null: no translation of the separator at all.
    void SetSeparator(const char* text) {
        std::string ini = "\xEF\xBB\xBF[strings]\r\nother=1\r\n";
        if (text) ini += std::string("number_seperator=") + text + "\r\n";
        dir.Write("data/translation/en.ini", ini);
        CIniValue::ForgetCachedValues();
        iniUnloadAll();
    }
};

TEST_F(NumberSeparatorTest, EachLanguagesSeparatorGoesBetweenGroupsOfThreeDigits) {
    struct Case {
        const char* translation;
        const char* digits;
        const char* text;
    };
    const Case cases[] = {
        {",", "999", "999"},
        {",", "1000", "1,000"},
        {",", "123456", "123,456"},
        {",", "1234567", "1,234,567"},
        {",", "0", "0"},
        {",", "", ""},
        {",", "18446744073709551615", "18,446,744,073,709,551,615"},
        {",", "-1234", "-1,234"},  // a sign is no digit
        {",", "-123", "-123"},
        {".", "1234567", "1.234.567"},
        {"_", "1234567", "1 234 567"},  // "_" stands for a blank
        {"_", "999", "999"},
        {"", "1234567", "1234567"},
        {nullptr, "1234567", "1234567"},
        {"__", "1234", "1__234"},  // only a lone "_" is a blank
        // Several bytes stay one separator: a no-break space, two characters.
        {"\xC2\xA0", "1234567", "1\xC2\xA0" "234\xC2\xA0" "567"},
        {"'.", "1234567", "1'.234'.567"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.translation ? c.translation : "<none>") + " " + c.digits);
        SetSeparator(c.translation);
        EXPECT_EQ(InsertNumberSeparator(c.digits), c.text);
        EXPECT_EQ(FormatNumberWithSeparator(c.digits), c.text);
    }
    EXPECT_EQ(InsertNumberSeparator(nullptr), "");
}

}  // namespace
