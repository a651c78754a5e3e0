// The resource table: rows read once from data/Resourses.xml, handles by
// name and index, and picture paths made from the rows' patterns.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/debug_output.h"
#include "gameobjects/resource.h"
#include "tests/engine/user_fixture.h"
#include "tests/support/log_capture.h"

namespace {

// Checks a process-wide table that is filled from an XML file on first use, through handles that
// look rows up by name or by index. Each test writes its own file with WriteTable before the first
// CResource call, because a filled table is not read again. For the same reason SetUp and TearDown
// both empty g_resourceTable, or rows would leak from one test into the next. The log capture lets
// the tests check what was reported.
struct ResourceTableTest : UserTest {
    void SetUp() override {
        UserTest::SetUp();
        g_resourceTable.clear();
        debugLog.Clear();
    }
    void TearDown() override {
        g_resourceTable.clear();
        UserTest::TearDown();
    }
    void WriteTable(const std::string& rows) { dir.Write("data/Resourses.xml", "<resourses>" + rows + "</resourses>"); }
    LogCapture debugLog;
};

// Each row covers a different case: Gold has only an icon, Bread only an art picture with a
// zero-padded number, the second Gold repeats a name, and the last element has another tag but
// still becomes a row.
const char* const kRows =
    R"(<resourse name="Gold" atrIcon="hud/gold_%d.png" sell="1" buy="2" sndFromGround="PickGold"/>)"
    R"(<resourse name="Bread" art="art/bread%02d.png" sell="5" buy="9" sndFromResBase="TakeBase")"
    R"( sndFromFactory="TakeFactory" sndFactoryWorkDone="Baked">)"
    R"(<component name="Flour"/><component name="Water"/></resourse>)"
    R"(<resourse name="Gold" sell="100"/>)"
    R"(<note name="Stone" buy="3"/>)";

TEST_F(ResourceTableTest, RowsAreReadInOrderWithTheirAttributes) {
    WriteTable(kRows);
    EXPECT_EQ(CResource::GetCount(), 4);  // every element from the first row on

    const SResourceInfo* bread = CResource("Bread").GetInfo();
    ASSERT_TRUE(bread);
    EXPECT_EQ(bread->m_iconPattern, "");  // no "data/" in front of nothing
    EXPECT_EQ(bread->m_artPattern, "data/art/bread%02d.png");
    EXPECT_EQ(bread->m_sell, 5);
    EXPECT_EQ(bread->m_buy, 9);
    EXPECT_EQ(bread->m_sndFromGround, "");
    EXPECT_EQ(bread->m_sndFromResBase, "TakeBase");
    EXPECT_EQ(bread->m_sndFromFactory, "TakeFactory");
    EXPECT_EQ(bread->m_sndFactoryWorkDone, "Baked");
    EXPECT_EQ(bread->m_components, (std::vector<std::string>{"Flour", "Water"}));

    // A repeated name finds its first row; rows by index in file order.
    EXPECT_EQ(CResource("Gold").GetInfo()->m_sell, 1);
    // Only an index can reach the repeated Gold, since its name leads to row 0.
    EXPECT_EQ(CResource(2).GetInfo()->m_sell, 100);
    EXPECT_EQ(CResource(3).GetName(), "Stone");
    EXPECT_NE(debugLog.Text().find("node = "), std::string::npos);  // each row traced
}

TEST_F(ResourceTableTest, PathsPutTheCountIntoTheRowsPattern) {
    // Odd breaks the pattern rule twice: its icon takes a string and its art takes two integers.
    WriteTable(kRows + std::string(R"(<resourse name="Odd" atrIcon="%s.png" art="a%d_%d.png"/>)"));
    struct Case {
        const char* name;
        int n;
        std::string icon, art;
    } const cases[] = {
        {"Gold", 3, "data/hud/gold_3.png", ""},
        {"Bread", 7, "", "data/art/bread07.png"},
        {"Odd", 1, "", ""},      // not one integer conversion: refused
        {"Missing", 1, "", ""},  // a handle on no row
    };
    for (const Case& c : cases) {
        const CResource r(c.name);
        EXPECT_EQ(r.GetIconPath(c.n), c.icon) << c.name;
        EXPECT_EQ(r.GetArtPath(c.n), c.art) << c.name;
    }
    // The message quotes the stored pattern, with the "data/" prefix already in front.
    EXPECT_NE(debugLog.Text().find("Resource Odd: the picture pattern \"data/%s.png\" is not one integer conversion"), std::string::npos);
    EXPECT_EQ(CResource("Missing").GetInfo(), nullptr);
    EXPECT_EQ(CResource("Missing").GetName(), "");
    // Indexes outside the table, below zero or past its five rows, give no row.
    EXPECT_EQ(CResource(-1).GetInfo(), nullptr);
    EXPECT_EQ(CResource(99).GetInfo(), nullptr);
}

TEST_F(ResourceTableTest, TheFileIsReadOnceAndAMissingOneIsTriedAgain) {
    // This has to run before the file exists: the failed read leaves the table empty, and that is
    // what lets the next call try again.
    EXPECT_EQ(CResource::GetCount(), 0);
    EXPECT_NE(debugLog.Text().find("Cannot read the resource table data/Resourses.xml"), std::string::npos);
    WriteTable(kRows);
    EXPECT_EQ(CResource::GetCount(), 4);  // the empty table was filled now
    // A second read would bring the count down to 1.
    WriteTable(R"(<resourse name="Other"/>)");
    EXPECT_EQ(CResource::GetCount(), 4);  // and is not read again
    EXPECT_EQ(CResource(0).GetName(), "Gold");
}

TEST_F(ResourceTableTest, ABrokenFileKeepsTheRowsBeforeTheFault) {
    // The third row breaks off inside an attribute. The count is only bounded from below, so the
    // test leaves open whether the damaged row adds an entry.
    dir.Write("data/Resourses.xml", R"(<resourses><resourse name="Gold"/><resourse name="Log"/><resourse name=)");
    ASSERT_GE(CResource::GetCount(), 2);
    EXPECT_EQ(CResource(0).GetName(), "Gold");
    EXPECT_EQ(CResource(1).GetName(), "Log");
    EXPECT_NE(debugLog.Text().find("Resource table data/Resourses.xml:"), std::string::npos);
}

}  // namespace
