// The bonus catalogue read from its XML (levels in any order and with
// gaps, lists made non-decreasing, the last entry beyond the list) and the
// level's bonus records looked up in it.

#include "gameobjects/level_bonus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The catalogue is global, so it is emptied on both sides of each test; otherwise records would
// leak into the next one.
struct LevelBonusTest : ::testing::Test {
    void SetUp() override { ClearBonusCatalogue(); }
    void TearDown() override { ClearBonusCatalogue(); }
};

// The number after the attribute name is the level, and no number means level 0. A gap or a
// smaller value takes the value before it: in "run", 10 at level 0 and 5 at level 2 give 10, 10,
// 10. Levels before the first one given are 0, hence factors 0, 2.
TEST_F(LevelBonusTest, TheCatalogueFillsGapsKeepsEveryListRisingAndUsesTheLastLevelBeyondIt) {
    LoadBonusCatalogue(R"(<bonuses>
        <bonus name="run" idTitleToolTip="t" idTextToolTip="x" img="run.png" imgDisable="run_off.png"
               workTime2="5" workTime0="10" factor1="2"/>
        <bonus name="bare" workTime="7" factor="1.25" factorX="9" workTime03="12"/>
        <bonus name="dip" factor0="3" factor1="1.5" factor2="4" Factor3="8" workTime1=" 6"/>
        <bonus name="empty"/>
        <bonus name="far" workTime1001="5" factor99999999999999999999="2" workTime1="3"/>
    </bonuses>)");
    const auto& cat = BonusCatalogue();
    // A bonus without any lists still gets its record.
    ASSERT_EQ(cat.size(), 5u);
    struct Case {
        const char* name;
        std::vector<int> times;
        std::vector<float> factors;
    } cases[] = {
        {"run", {10, 10, 10}, {0, 2}},
        {"bare", {7, 7, 7, 12}, {9}},    // "factorX" is level 0 as well; the later one holds
        {"dip", {0, 6}, {3, 3, 4}},          // "Factor3" is no factor
        {"empty", {}, {}},
        {"far", {0, 3}, {}},    // levels past 1000 are dropped
    };
    for (const Case& c : cases) {
        const SBonus& b = cat.at(c.name);
        EXPECT_EQ(b.m_workTimes, c.times) << c.name;
        EXPECT_EQ(b.m_factors, c.factors) << c.name;
    }
    const SBonus& run = cat.at("run");
    EXPECT_EQ(run.m_img, "data/Menu/Bonus/run.png");
    EXPECT_EQ(run.m_imgDisable, "data/Menu/Bonus/run_off.png");
    EXPECT_EQ(cat.at("empty").m_img, "data/Menu/Bonus/");
    // Level 5 lies beyond both lists, so their last entries are used; an empty list gives 0.
    EXPECT_EQ(run.GetWorkTime(5), 10);
    EXPECT_FLOAT_EQ(run.GetFactor(5), 2);
    EXPECT_EQ(cat.at("empty").GetWorkTime(0), 0);
    EXPECT_FLOAT_EQ(cat.at("empty").GetFactor(3), 0);

    // The record is made from a name and a level alone; times, texts and picture come from the
    // catalogue.
    const SLevelBonus level5("run", 5);
    EXPECT_EQ(level5.GetWorkTime(), 10);
    EXPECT_FLOAT_EQ(level5.GetFactor(), 2);
    EXPECT_EQ(level5.GetTitleId(), "t");
    EXPECT_EQ(level5.GetTextId(), "x");
    EXPECT_EQ(level5.GetImage(), "data/Menu/Bonus/run.png");
}

TEST_F(LevelBonusTest, ARecordOfTheSameNameReplacesTheEarlierOneAndUnknownNamesMakeNoRecord) {
    LoadBonusCatalogue("<bonuses><bonus name='run' factor0='2'/><bonus name='run' factor0='3'/></bonuses>");
    EXPECT_FLOAT_EQ(BonusCatalogue().at("run").GetFactor(0), 3);
    // An unknown name yields null, so callers must check the result before using it.
    EXPECT_EQ(MakeLevelBonus("walk", 0), nullptr);
    SLevelBonus* run = MakeLevelBonus("run", 1);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->GetName(), "run");
    EXPECT_EQ(run->GetLevel(), 1);
    // The caller owns the record that MakeLevelBonus returns.
    delete run;
    LoadBonusCatalogue("not xml");
    // The one record left is "run" from the first load, so a failed load does not clear the
    // catalogue either.
    EXPECT_EQ(BonusCatalogue().size(), 1u) << "a broken document adds nothing";
}

}  // namespace
