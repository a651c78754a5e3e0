/*
 * Pins down number formatting, digit grouping, UTF-16 conversion, casts and trace output by
 * comparing exact text. The formatting tests call a function and compare its result. The tests on
 * the fixture let the code write to the debug log and compare what LogCapture gathered. A
 * CommaLocale changes the process locale for its scope, so decimal points in the expected text
 * show that the locale has no effect. TraceName is a global, so it is set before values are
 * traced.
 */
#include "framework/checked_cast.h"
#include "engine/core/debug_output.h"
#include "tests/support/log_capture.h"
#include "framework/trace.h"
#include "framework/utils.h"
#include "tests/support/comma_locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

namespace {

// GoogleTest builds a new fixture for each test, so the captured log starts again without the
// previous test's text.
class Output : public ::testing::Test {
protected:
    LogCapture debugLog;
};

}  // namespace

TEST(FormatNumber, Table) {
    // Zeros are added up to minDigits before grouping: 1000 with five digits becomes 01000, then
    // "01,000". A group of 0 turns grouping off.
    struct Case { float value; int decimals, minDigits; char group, point; const char* text; } cases[] = {
        {1234567, 0, 0, ',', '.', "1,234,567"},
        {7, 0, 2, ',', '.', "07"},
        {75, 0, 2, ',', '.', "75"},
        {1000, 0, 5, ',', '.', "01,000"},
        {-12.5f, 1, 0, ',', '.', "-12.5"},
        {0.25f, 2, 0, 0, '.', "0.25"},
        {3.999f, 2, 0, 0, '.', "3.99"},    // cut, not rounded
        {-0.5f, 0, 0, ',', '.', "-0"},
        {0, 0, 0, ',', '.', "0"},
        {-0.0f, 0, 0, ',', '.', "0"},      // -0 is not negative
        {0, 0, 2, ',', '.', "00"},
        {0.7f, 1, 0, 0, '.', "0.7"},       // not 0.6 from 0.7f's binary value
        {1234.7f, 1, 0, ' ', ',', "1 234,7"},
        {5, 3, 0, 0, '.', "5.000"},
        {999, 0, 0, ',', '.', "999"},
        {1e10f, 0, 0, ',', '.', "10,000,000,000"},    // past the int range
        {12, 0, 0, 0, '.', "12"},
        {std::nanf(""), 1, 0, 0, '.', "0.0"},    // no digits to show
    };
    CommaLocale comma;    // the process locale must not matter
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.decimals, c.minDigits, c.group, c.point), c.text) << c.text;
}

TEST(InsertDigitGroups, Table) {
    // Groups count from the right. The last expected text is split into adjacent literals because
    // a hex escape takes in all hex digits that follow, so the 2 of 234 would join \xA0.
    struct Case { const char* digits; const char* separator; const char* text; } cases[] = {
        {"999", ",", "999"},
        {"1000", ",", "1,000"},
        {"123456", ",", "123,456"},
        {"1234567", " ", "1 234 567"},
        {"18446744073709551615", ".", "18.446.744.073.709.551.615"},    // past every integer type
        {"-1234", ",", "-1,234"},
        {"-123", ",", "-123"},    // no separator after the sign
        {"0", ",", "0"},
        {"", ",", ""},
        {"1234567", "", "1234567"},
        {"1234567", "\xC2\xA0", "1\xC2\xA0" "234\xC2\xA0" "567"},    // a two-byte no-break space
    };
    for (const Case& c : cases) EXPECT_EQ(InsertDigitGroups(c.digits, c.separator), c.text) << c.digits;
}

TEST(FormatFixed, IgnoresTheProcessLocale) {
    CommaLocale comma;
    // Without the locale printf would write "1.500000" and the check of the native text would
    // fail.
    if (!comma.active()) GTEST_SKIP() << "no decimal-comma locale installed";
    char native[32];
    std::snprintf(native, sizeof native, "%f", 1.5);
    EXPECT_STREQ(native, "1,500000");    // the locale really is in force
    EXPECT_EQ(FormatFixed(1.5, 6), "1.500000");
    // -0.125 is exact in binary, a true tie between -0.12 and -0.13.
    EXPECT_EQ(FormatFixed(-0.125, 2), "-0.12");
    EXPECT_EQ(FormatFixed(2, 0), "2");
}

TEST(Utils, PrependCharAndWideToUtf8) {
    EXPECT_EQ(PrependChar('+', "12"), "+12");
    EXPECT_EQ(PrependChar('-', ""), "-");
    EXPECT_EQ(WideToUtf8(u"Gold \u0417\u043e\u043b\u043e\u0442\u043e \U0001F600"),
              "Gold \xD0\x97\xD0\xBE\xD0\xBB\xD0\xBE\xD1\x82\xD0\xBE \xF0\x9F\x98\x80");
    EXPECT_EQ(WideToUtf8(u""), "");
    // A high surrogate without its pair becomes U+FFFD. It is built from a number because a
    // literal may not name a surrogate.
    EXPECT_EQ(WideToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

namespace {
struct Base {
    virtual ~Base() = default;
};
struct Derived : Base {};
struct Other : Base {};
}  // namespace

TEST_F(Output, CheckedCast) {
    Derived d;
    Other o;
    Base* b = &d;
    EXPECT_EQ(CheckedCast<Derived>(b), &d);
    // The cast to Base* hides the static type, so the mismatch can show only at run time.
    EXPECT_EQ(CheckedCast<Derived>(static_cast<Base*>(&o)), nullptr);
    EXPECT_EQ(CheckedCast<Base>(static_cast<Base*>(nullptr)), nullptr);
    EXPECT_EQ(CheckedCast<Base>(b), b);
    EXPECT_EQ(debugLog.Text(), "");    // a plain mismatch is no failure

    // A fixed made-up address keeps the expected text the same on every run.
    ReportCastFailure(reinterpret_cast<const void*>(0x1234abcd));
    EXPECT_EQ(debugLog.Text(), "cast(0x1234abcd): an unknown exception has caught.\n\n");
}

TEST_F(Output, TraceValues) {
    TraceName = "key";
    TraceValue(42);
    TraceValue(-7L);
    // This is 2^64 - 1, which would print as -1 if it passed through a signed type.
    TraceValue(18446744073709551615ULL);
    TraceValue(true);
    TraceValue("text");
    TraceValue(std::string("str"));
    TraceValue(static_cast<const char*>(nullptr));
    {
        CommaLocale comma;
        TraceValue(2.5);
        TraceValue(vec2(1, -0.5f));
    }
    EXPECT_EQ(debugLog.Text(),
              "key = 42\nkey = -7\nkey = 18446744073709551615\nkey = true\nkey = text\nkey = str\n"
              "key = (null)\nkey = 2.500000\nkey = (1.000000, -0.500000)\n");
}

TEST_F(Output, TraceOfAnXmlNodeAndOfALongText) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<node name=\"a\"><child/></node>"));
    TraceName = "node";
    TraceValue(doc.child("node"));
    // The printed node ends its last line: no empty line after it.
    EXPECT_EQ(debugLog.Text(), "node = <node name=\"a\">\n\t<child />\n</node>\n");

    debugLog.Clear();
    TraceName = "long";
    TraceValue(std::string(20000, 'x'));
    // The prefix takes 7 characters and the line end 1, which leaves room for 10231 of the 20000
    // x's.
    EXPECT_EQ(debugLog.Text().size(), 10239u);    // cut to the trace buffer, the line end kept
    EXPECT_EQ(debugLog.Text().compare(0, 7, "long = "), 0);
    EXPECT_EQ(debugLog.Text().back(), '\n');
}

TEST_F(Output, TraceScopesShowTheirDepth) {
    {
        TraceScope outer("load");
        {
            TraceScope inner("level");
            // Locals are destroyed in reverse order, so the END lines come innermost first, each
            // with the bars of its own BEGIN.
            TraceScope innermost("objects");
        }
    }
    EXPECT_EQ(debugLog.Text(), "load BEGIN\n|level BEGIN\n||objects BEGIN\n||objects END\n|level END\nload END\n");
    EXPECT_EQ(TraceDepth, 0);
}
