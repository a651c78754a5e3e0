/*
 * Checks amounts of named goods: their arithmetic, payment, comparison and printing. Make builds
 * an amount from a list of pairs and Entries turns one back into such a list, so the tests compare
 * whole contents, including entries that stand at 0. Whether a name is present at 0 or absent
 * matters throughout, since several operations add names and others must not. MoneyTest collects
 * the debug output, which shows both the reported errors and the absence of any.
 */
#include "framework/money.h"

#include "engine/core/debug_output.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <locale>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Items = std::vector<std::pair<std::string, int>>;

SMoney Make(const Items& items) {
    SMoney m;
    // Indexing creates a missing name, so a count of 0 still makes an entry. If a name is listed
    // twice, the later count stays.
    for (const auto& [name, count] : items) m[name] = count;
    return m;
}

// Every entry in name order, zeros included.
Items Entries(const SMoney& m) {
    Items items;
    // The conversion to int gives pairs that can be compared with the plain lists in the tests.
    for (const auto& [name, count] : m) items.emplace_back(name, int(count));
    return items;
}

// Captures the debug output for one test.
class MoneyTest : public ::testing::Test {
protected:
    // Each test gets a new fixture object and with it a new capture.
    LogCapture debugLog;
};

}  // namespace

TEST_F(MoneyTest, Arithmetic) {
    // Subtraction clamps just the names in the second amount: 5 - 7 gives 0 and food appears at 0,
    // while wood keeps its -1. Results beyond the int range stop at its ends; INT_MIN / -1 would
    // be one more than INT_MAX.
    struct Case { const char* what; SMoney result; Items expected; } cases[] = {
        {"minus clamps and adds the other's names", Make({{"Gold", 5}}) - Make({{"Gold", 7}, {"food", 2}}),
         {{"Gold", 0}, {"food", 0}}},
        {"minus keeps own names", Make({{"Gold", 5}, {"wood", -1}}) - Make({{"Gold", 2}}),
         {{"Gold", 3}, {"wood", -1}}},
        {"minus a negative adds", Make({{"Gold", 5}}) - Make({{"Gold", -3}}), {{"Gold", 8}}},
        {"plus", Make({{"Gold", 5}}) + Make({{"food", 2}}), {{"Gold", 5}, {"food", 2}}},
        {"times", Make({{"Gold", 5}, {"food", -2}}) * 3, {{"Gold", 15}, {"food", -6}}},
        {"divide truncates", Make({{"Gold", 7}}) / 2, {{"Gold", 3}}},
        {"divide truncates toward zero", Make({{"Gold", -7}}) / 2, {{"Gold", -3}}},
        {"saturates instead of wrapping", Make({{"Gold", INT_MAX - 1}}) + Make({{"Gold", 5}}),
         {{"Gold", INT_MAX}}},
        {"saturating product", Make({{"Gold", INT_MIN / 2}}) * 3, {{"Gold", INT_MIN}}},
        {"saturating quotient", Make({{"Gold", INT_MIN}}) / -1, {{"Gold", INT_MAX}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Entries(c.result), c.expected) << c.what;

    SMoney m = Make({{"Gold", 5}});
    EXPECT_EQ(&(m += SMoney()), &m);
    EXPECT_EQ(Entries(m), (Items{{"Gold", 5}}));
    // Both sides are the same object, so entries are read while they are being changed; each must
    // be doubled once, 5 to 10.
    m += m;
    EXPECT_EQ(Entries(m), (Items{{"Gold", 10}}));
    EXPECT_EQ(debugLog.Text(), "");
}

TEST_F(MoneyTest, DivisionByZeroIsRefusedAndReported) {
    SMoney m = Make({{"Gold", 7}, {"food", 3}});
    // Two entries are involved but one message is expected, so the check for zero covers the whole
    // amount and not each entry.
    SMoney q = m / 0;
    EXPECT_EQ(Entries(q), Entries(m));
    // The first message of a run also starts the log with its header.
    const std::string line = "ERROR: an amount of goods divided by 0: left unchanged\n";
    // Which of the two texts appears depends on whether an earlier test in the same process has
    // already logged something.
    EXPECT_TRUE(debugLog.Text() == line || debugLog.Text() == "##### LOG #####\n" + line) << debugLog.Text();

    debugLog.Clear();
    SResCount c = 9;
    c /= 0;
    EXPECT_EQ(int(c), 9);
    EXPECT_EQ(debugLog.Text(), "ERROR: amount 9 divided by 0: left unchanged\n");    // the log exists by now
}

TEST_F(MoneyTest, TrySubtractIsAllOrNothing) {
    // A missing name counts as 0, and a successful payment adds it, as with food in the third
    // case. A negative cost pays in, 5 - (-2) = 7, but a purse with nothing in it refuses even
    // that.
    struct Case { Items purse, cost; bool ok; Items after; } cases[] = {
        {{{"Gold", 5}, {"food", 1}}, {{"Gold", 3}, {"food", 2}}, false, {{"Gold", 5}, {"food", 1}}},
        {{{"Gold", 5}, {"food", 1}}, {{"Gold", 5}}, true, {{"Gold", 0}, {"food", 1}}},
        {{{"Gold", 5}}, {{"Gold", 5}, {"food", 0}}, true, {{"Gold", 0}, {"food", 0}}},
        {{{"Gold", 5}}, {{"Gold", 6}}, false, {{"Gold", 5}}},
        // A failure leaves no entry behind, even for names checked before.
        {{{"Gold", 5}}, {{"Crystal", 0}, {"Gold", 9}}, false, {{"Gold", 5}}},
        {{{"Gold", 5}}, {{"Gold", -2}}, true, {{"Gold", 7}}},
        // An all-zero purse: only an all-zero cost succeeds, and changes nothing.
        {{}, {}, true, {}},
        {{}, {{"Gold", 0}}, true, {}},
        {{}, {{"Gold", 1}}, false, {}},
        {{}, {{"Gold", -1}}, false, {}},
        {{{"Gold", 0}}, {{"food", 0}}, true, {{"Gold", 0}}},
        {{{"Gold", 0}}, {{"food", 1}}, false, {{"Gold", 0}}},
    };
    for (const Case& c : cases) {
        SMoney purse = Make(c.purse);
        EXPECT_EQ(purse.TrySubtract(Make(c.cost)), c.ok) << ::testing::PrintToString(c.cost);
        // Checked after failures too, where the purse must be exactly as it was.
        EXPECT_EQ(Entries(purse), c.after) << ::testing::PrintToString(c.cost);
    }
}

TEST_F(MoneyTest, CoverageShortfallAndEmptiness) {
    // Names are compared one at a time with a missing one taken as 0. An empty amount therefore
    // covers a cost of -1, although TrySubtract refuses the same pair; a true result here doesn't
    // guarantee that payment succeeds.
    struct Cover { Items have, want; bool covers; } covers[] = {
        {{{"Gold", 5}}, {{"Gold", 5}, {"food", 0}}, true},
        {{{"Gold", 5}}, {{"food", 1}}, false},
        {{{"Gold", 5}}, {{"food", 0}}, true},
        {{{"Gold", 5}}, {{"Gold", 6}}, false},
        {{}, {}, true},
        {{}, {{"Gold", -1}}, true},
    };
    for (const Cover& c : covers)
        EXPECT_EQ(Make(c.have) >= Make(c.want), c.covers) << ::testing::PrintToString(c.want);

    // Only what is missing is listed: 5 - 2 leaves 3 Gold, and a name that is fully covered gets
    // no entry, not even at 0.
    struct Lack { Items have, want, lack; } lacks[] = {
        {{{"Gold", 2}}, {{"Gold", 5}, {"food", 1}}, {{"Gold", 3}, {"food", 1}}},
        {{{"Gold", 3}}, {{"Gold", 5}, {"food", 2}}, {{"Gold", 2}, {"food", 2}}},
        {{{"Gold", 9}}, {{"Gold", 5}}, {}},
    };
    for (const Lack& c : lacks) {
        EXPECT_EQ(Entries(Make(c.have).GetShortfall(Make(c.want))), c.lack);
        EXPECT_EQ(Entries(Make(c.have).GetLack(Make(c.want))), c.lack);
    }

    EXPECT_TRUE(SMoney().IsEmpty());
    EXPECT_TRUE(Make({{"Gold", 0}, {"food", 0}}).IsEmpty());
    // Empty means that all amounts are 0, so a debt counts as something.
    EXPECT_FALSE(Make({{"Gold", 0}, {"food", -1}}).IsEmpty());
}

TEST_F(MoneyTest, CopiesAreIndependentAndLookupInserts) {
    SMoney a = Make({{"Gold", 1}});
    SMoney b = a;
    b["Gold"] = 4;
    SMoney& alias = a;
    a = alias;    // assigning an amount to itself
    EXPECT_EQ(int(a["Gold"]), 1);
    // This has to come before the lookup below, which would create the entry; count looks without
    // inserting.
    EXPECT_EQ(a.count("food"), 0u);
    EXPECT_EQ(int(a["food"]), 0);    // looking up inserts the name at 0
    EXPECT_EQ(Entries(a), (Items{{"Gold", 1}, {"food", 0}}));
    EXPECT_EQ(Entries(b), (Items{{"Gold", 4}}));
}

TEST_F(MoneyTest, DumpAndStreamOutput) {
    Make({{"food", 3}, {"Gold", -2}}).Dump();
    EXPECT_EQ(debugLog.Text(), "Gold : -2\nfood : 3\n");    // byte order: capitals first

    // A stream with digit grouping still gets the plain integer.
    struct Grouping : std::numpunct<char> {
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    std::ostringstream out;
    // The locale takes ownership of the facet and deletes it. With these rules a plain int would
    // print as 1.234.567.
    out.imbue(std::locale(out.getloc(), new Grouping));
    out << SResCount(1234567) << " " << SResCount(-5);
    EXPECT_EQ(out.str(), "1234567 -5");
}
