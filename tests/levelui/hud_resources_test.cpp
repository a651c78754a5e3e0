// The HUD's stock and goals: deliveries lower the needs, completed goals
// fly to their slots, quests fly to their panels, and the level is won
// once everything has landed.

#include "tests/levelui/hud_fixture.h"

#include "framework/auto_place_layer.h"
#include "framework/text_label_bm.h"

namespace hud_test {
namespace {

// Checks how the HUD keeps its stock, goals and quests, and when that wins the level. A delivery
// or a finished quest is booked at once, but its tick and the win wait for a flight of about three
// seconds, so the tests check the numbers first, call Run(3.5f) and then check ticks and ends. The
// clock stops as soon as everything is done, before the last flight lands. The helpers find slots
// and labels by name and child index in the row that MakeHud's first frame built.
std::string Text(CLayer* slot, int labelFromFront) {
    // The slot's labels: need label at the front, then the amount label.
    auto* label = dynamic_cast<CTextLabelBM<char>*>(slot->GetChild(labelFromFront));
    // A child that is not a text label gives "?", so the comparison fails with a readable value
    // instead of a crash.
    return label ? label->GetText() : "?";
}

// Gives null when the row or the slot is missing, so callers assert the result before they use it.
CLayer* Slot(HUD* hud, const std::string& name) {
    auto* row = dynamic_cast<CAutoPlaceLayer*>(hud->FindChild("resources"));
    return row ? dynamic_cast<CLayer*>(row->FindChild(name)) : nullptr;
}

// One step of a case: what comes home, and what must hold straight after the call, before any time
// passes.
struct Delivery {
    SMoney amount;
    int needAfter;    // of the goal resource named in the case
    // The expected return value of DeliverResources: true when this delivery completes a goal, not
    // merely when it lowers a need.
    bool completes;
    int flightsAfter;
};

struct DeliveryCase {
    const char* name;
    SMoney stock;
    SMoney goals;
    // Has to be one of the goals, because the test dereferences the result of find without a
    // check.
    const char* watched;
    std::vector<Delivery> deliveries;
    bool won;
};

class HudDeliveryTest : public HudTest, public testing::WithParamInterface<DeliveryCase> {};

// Plays the deliveries one after another, letting each flight land before the next, so
// flightsAfter counts the flights of one delivery alone. The times of 300 and 600 s are far longer
// than the longest case, four deliveries of 3.5 s, so the clock cannot end the level first.
TEST_P(HudDeliveryTest, NeedsFlightsAndTheWin) {
    const DeliveryCase& c = GetParam();
    MakeHud(c.stock, c.goals, 300, 600);
    StartLevel();
    for (const Delivery& d : c.deliveries) {
        EXPECT_EQ(hud->DeliverResources(d.amount, nullptr), d.completes);
        EXPECT_EQ(int(hud->GetGoalNeeds().find(c.watched)->second), d.needAfter);
        EXPECT_EQ(hud->GetGoalFlights(), d.flightsAfter);
        Run(3.5f);
        EXPECT_EQ(hud->GetGoalFlights(), 0) << "every flight lands after 3 s";
    }
    EXPECT_EQ(ends, c.won ? std::vector<int>{HUD::kWon} : std::vector<int>{});
    EXPECT_EQ(hud->IsClockPaused(), c.won);
    // Each met goal's slot has one tick, the Gold slot too (its flight and
    // the win both mark it).
    for (const auto& goal : c.goals) {
        CLayer* slot = Slot(hud, goal.first);
        ASSERT_NE(slot, nullptr);
        int ticks = 0;
        for (int i = 0; i < slot->GetChildCount(); ++i) ticks += slot->GetChild(i)->GetName() == "tick";
        EXPECT_EQ(ticks, c.won ? 1 : 0) << goal.first;
    }
}

// Other goods count down and stop at 0: Log 5 - 3 = 2, then 2 - 2 = 0, and 7 against 5 also leaves
// 0. Gold's need stays as it was set, and its goal is met once the gathered sum reaches it: 30 of
// 50 is too little, 30 + 20 completes it. Gold also waits for the other goals, so 80 against 50
// completes nothing while 2 Stone are still needed, and no slot gets a tick.
INSTANTIATE_TEST_SUITE_P(
    Goals, HudDeliveryTest,
    testing::Values(
        DeliveryCase{"LogThenGold",
                     Money({{"Gold", 0}, {"Log", 0}}),
                     Money({{"Log", 5}, {"Gold", 100}}),
                     "Log",
                     {{Money({{"Log", 3}}), 2, false, 0},
                      {Money({{"Log", 2}}), 0, true, 1},
                      {Money({{"Gold", 60}}), 0, false, 0},
                      {Money({{"Gold", 60}}), 0, true, 1}},
                     true},
        DeliveryCase{"MoreThanNeeded",
                     Money({{"Log", 0}}),
                     Money({{"Log", 5}}),
                     "Log",
                     {{Money({{"Log", 7}}), 0, true, 1}},
                     true},
        DeliveryCase{"GoldOnly",
                     Money({{"Gold", 0}}),
                     Money({{"Gold", 50}}),
                     "Gold",
                     {{Money({{"Gold", 30}}), 50, false, 0}, {Money({{"Gold", 20}}), 50, true, 1}},
                     true},
        DeliveryCase{"GoldNeedsTheOthersFirst",
                     Money({{"Gold", 0}, {"Stone", 0}}),
                     Money({{"Gold", 50}, {"Stone", 2}}),
                     "Stone",
                     {{Money({{"Gold", 80}}), 2, false, 0}},
                     false}),
    [](const testing::TestParamInfo<DeliveryCase>& info) { return std::string(info.param.name); });

TEST_F(HudTest, SlotsShowAmountsWithSeparatorAndTheNeedUntilTheTick) {
    MakeHud(Money({{"Gold", 12345}, {"Log", 0}}), Money({{"Log", 5}}));
    CLayer* log = Slot(hud, "Log");
    CLayer* gold = Slot(hud, "Gold");
    ASSERT_TRUE(log && gold);
    EXPECT_EQ(Text(gold, 1), "12,345");
    EXPECT_EQ(Text(log, 0), "5") << "need label";
    // The need's background shows just on slots of goal resources; Gold is in stock here but is no
    // goal.
    EXPECT_TRUE(log->FindChild("destBg")->GetFlags() & IChildable::kVisible);
    EXPECT_FALSE(gold->FindChild("destBg")->GetFlags() & IChildable::kVisible);

    // Kept as a pointer, because the tick added later may change the child indices.
    IChildable* need = log->GetChild(0);
    StartLevel();
    hud->DeliverResources(Money({{"Log", 5}}), nullptr);
    // The need is already 0, but the tick appears when the flight lands, not when the goods
    // arrive.
    EXPECT_EQ(log->FindChild("tick"), nullptr);
    Run(3.5f);
    EXPECT_NE(log->FindChild("tick"), nullptr) << "the tick takes the need's place";
    EXPECT_FALSE(need->GetFlags() & IChildable::kVisible);
}

TEST_F(HudTest, StockRulesOfTheLevelsPurse) {
    MakeHud(Money({{"Gold", 10}, {"Log", 4}}), Money({{"Log", 5}}));
    // There is enough Gold but 9 Log are asked of 4, so the whole payment is refused and the Gold
    // stays at 10.
    EXPECT_FALSE(hud->SubtractResources(Money({{"Gold", 5}, {"Log", 9}})));
    EXPECT_EQ(int(hud->GetStock().find("Gold")->second), 10) << "all or nothing";
    EXPECT_TRUE(hud->SubtractResources(Money({{"Gold", 5}, {"Log", 4}})));
    EXPECT_EQ(int(hud->GetStock().find("Gold")->second), 5);
    hud->AddResources(Money({{"Log", 2}}));
    EXPECT_EQ(int(hud->GetStock().find("Log")->second), 2);
    EXPECT_EQ(int(hud->GetGoalNeeds().find("Log")->second), 5) << "money back is no delivery";
    // Registering makes a resource known without giving any of it: Stone enters at 0 despite the
    // 3, and Gold, already known, keeps its 5.
    hud->RegisterResources(Money({{"Stone", 3}, {"Gold", 7}}));
    EXPECT_EQ(int(hud->GetStock().find("Stone")->second), 0);
    EXPECT_EQ(int(hud->GetStock().find("Gold")->second), 5);
    // Setting replaces the whole stock: Gold is not named, so it drops to 0 but keeps its entry.
    hud->SetResources(Money({{"Stone", 1}}));
    EXPECT_EQ(int(hud->GetStock().find("Gold")->second), 0);
    EXPECT_EQ(int(hud->GetStock().find("Stone")->second), 1);
}

// The path opens with the start twice and a point 100 above it, and closes with the end twice.
// Between them each wave has a turning point with a neighbour on either side. The turning points
// advance by a third of the way and swing about the target's other coordinate by 130, -78 and
// 46.8, each -0.6 times the last: x = 600 + 130 = 730, 600 - 78 = 522, 646.8. With true as the
// last argument the path advances in x and swings in y.
TEST_F(HudTest, FlightPathsHaveThreeShrinkingWaves) {
    const std::vector<vec2> up = HUD::BuildFlightPath(vec2(400, 500), vec2(600, 50), false);
    const std::vector<vec2> wantUp = {
        {400, 500}, {400, 500}, {400, 400},
        {720, 510}, {730, 500}, {720, 490},
        {532, 360}, {522, 350}, {532, 340},
        {636.8f, 210}, {646.8f, 200}, {636.8f, 190},
        {600, 50}, {600, 50}};
    // Asserted, because the loop indexes both lists by the length of the first.
    ASSERT_EQ(up.size(), wantUp.size());
    for (size_t i = 0; i < up.size(); ++i) {
        EXPECT_NEAR(up[i].x, wantUp[i].x, 1e-3) << i;
        EXPECT_NEAR(up[i].y, wantUp[i].y, 1e-3) << i;
    }
    const std::vector<vec2> along = HUD::BuildFlightPath(vec2(100, 300), vec2(400, 700), true);
    const std::vector<vec2> wantAlong = {
        {100, 300}, {100, 300}, {100, 200},
        {80, 810}, {100, 830}, {120, 810},
        {180, 642}, {200, 622}, {220, 642},
        {280, 726.8f}, {300, 746.8f}, {320, 726.8f},
        {400, 700}, {400, 700}};
    ASSERT_EQ(along.size(), wantAlong.size());
    for (size_t i = 0; i < along.size(); ++i) {
        EXPECT_NEAR(along[i].x, wantAlong[i].x, 1e-3) << i;
        EXPECT_NEAR(along[i].y, wantAlong[i].y, 1e-3) << i;
    }
}

TEST_F(HudTest, QuestPanelsComeUpLeftThenRightOfTheCentre) {
    MakeHud(Money({{"Gold", 0}}), Money({{"Gold", 10}}));
    hud->AddDestination(home, 1, "quest_build_mill");
    auto* left = dynamic_cast<CLayer*>(hud->FindChild("quests left"));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(hud->FindChild("quests right"), nullptr);
    hud->AddDestination(home, 2, "quest_build_well %pay%");
    hud->AddDestination(home, 3, "quest_build_mill");
    auto* right = dynamic_cast<CLayer*>(hud->FindChild("quests right"));
    ASSERT_NE(right, nullptr);
    // Five seconds let the panels finish sliding before their positions are compared exactly.
    Run(5);
    // 380 wide, 20 either side of the centre (512), moved up into view.
    EXPECT_EQ(left->LocalToWorld(vec2()).x, 512 - 20 - 380);
    EXPECT_EQ(right->LocalToWorld(vec2()).x, 512 + 20);
    EXPECT_EQ(left->LocalToWorld(vec2()).y, 768 - 56);
    auto* leftRows = dynamic_cast<CLayer*>(left->FindChild("content"));
    auto* rightRows = dynamic_cast<CLayer*>(right->FindChild("content"));
    EXPECT_EQ(leftRows->GetChildCount(), 1);
    EXPECT_EQ(rightRows->GetChildCount(), 2) << "a third quest joins the second";

    EXPECT_EQ(hud->GetDestinationCount(), 3);
    // The %pay% mark is cut from the text, leaving the space before it, and is shown as an icon
    // and amount instead; an index past the last quest gives an empty text.
    EXPECT_EQ(hud->GetDestinationText(1), "quest_build_well ");
    EXPECT_EQ(hud->GetDestinationText(7), "");
    // Text, then Gold's tiny icon and 10 for the build cost, then the end.
    EXPECT_EQ(hud->GetQuests()[1].row->GetChildCount(), 4);
    EXPECT_EQ(hud->GetQuests()[0].row->GetChildCount(), 2);
}

// Two equal quests on one object stay separate, and each report of the state completes one of
// them. The third report finds none open and returns false, so exactly two flights are under way.
// The gold goal was met earlier, but it neither ends the level nor stops the clock while a quest
// is open.
TEST_F(HudTest, AQuestCompletesOnceAndTheLevelWaitsForIt) {
    MakeHud(Money({{"Gold", 0}}), Money({{"Gold", 50}}), 300, 600);
    hud->AddDestination(home, 4, "quest_build_mill");
    hud->AddDestination(home, 4, "quest_build_mill");
    StartLevel();
    hud->DeliverResources(Money({{"Gold", 60}}), nullptr);
    Run(4);
    EXPECT_TRUE(ends.empty()) << "goals met while quests are open";
    EXPECT_FALSE(hud->IsClockPaused());

    EXPECT_TRUE(hud->OnObjectState(home, 4));
    EXPECT_TRUE(hud->OnObjectState(home, 4)) << "the second quest on the same state";
    EXPECT_FALSE(hud->OnObjectState(home, 4)) << "none left open";
    EXPECT_FALSE(hud->OnObjectState(home, 5));
    EXPECT_EQ(hud->GetGoalFlights(), 2);
    EXPECT_TRUE(hud->IsClockPaused()) << "everything done: the clock stops for the flights";
    Run(3.5f);
    EXPECT_EQ(ends, std::vector<int>{HUD::kWon});
}

// The gold is held back at first, so finishing the quest gives a tick but no win. Reopening then
// removes the tick and adds a price to the row, and the later gold cannot win until the quest is
// done again and its flight has landed.
TEST_F(HudTest, AReopenedQuestShowsTheBridgeAndHoldsTheWin) {
    MakeHud(Money({{"Gold", 0}}), Money({{"Gold", 50}}), 300, 600);
    hud->AddDestination(home, 4, "quest_build_mill");
    StartLevel();
    hud->OnObjectState(home, 4);
    Run(3.5f);
    EXPECT_TRUE(ends.empty());
    auto* left = dynamic_cast<CLayer*>(hud->FindChild("quests left"));
    EXPECT_NE(left->FindChild("tick"), nullptr);

    hud->SetDestinationDone(0, false);
    Run(0.5f);
    EXPECT_EQ(left->FindChild("tick"), nullptr);
    EXPECT_FALSE(hud->GetQuests()[0].done);
    EXPECT_EQ(hud->GetQuests()[0].row->GetChildCount(), 3) << "text, stone icon, 10";
    hud->DeliverResources(Money({{"Gold", 50}}), nullptr);
    Run(3.5f);
    EXPECT_TRUE(ends.empty());
    hud->SetDestinationDone(0, true);
    Run(3.5f);
    EXPECT_EQ(ends, std::vector<int>{HUD::kWon});
}

// Found is set when the flight starts, while the slot is made when it lands. Removing the amber in
// between has to cancel the landing's effect too, or the slot would appear for an amber that is
// gone.
TEST_F(HudTest, TheAmberCountsAsFoundWhenItStartsFlying) {
    MakeHud(Money({{"Gold", 0}}), Money({{"Gold", 50}}));
    auto* icon = new CLayer();
    root->m_curHud->AddChild(icon, 0);
    icon->Move(300, 300);
    hud->FlyAmberToSlot(icon);
    EXPECT_TRUE(hud->HasHiddenAmber());
    hud->RemoveHiddenAmber();
    Run(5);
    EXPECT_FALSE(hud->HasHiddenAmber());
    EXPECT_EQ(root->m_curHud->FindChild("amber slot"), nullptr) << "a removed amber gets no slot later";

    auto* again = new CLayer();
    root->m_curHud->AddChild(again, 0);
    hud->FlyAmberToSlot(again);
    Run(5);
    EXPECT_NE(root->m_curHud->FindChild("amber slot"), nullptr);
    EXPECT_TRUE(hud->HasHiddenAmber());
}

}  // namespace
}  // namespace hud_test
