// Goods on the ground: their index marks, the pick-up by a worker with
// its yield, the food bonus, and the path they block until then.

#include <gtest/gtest.h>

#include "gameobjects/ground_resource.h"
#include "tests/gameobjects/world_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/stdout_capture.h"

namespace {

// Kept at namespace scope so that the pointer handed to OnBonusStart and OnBonusEnd stays valid
// for as long as the goods may hold it.
const SLevelBonus kFood("food", 1);

using world_test::Amount;
using world_test::Counts;

// The profit text is pasted unchanged into the Profit element, so it must be complete attributes
// with their quotes, such as Log="2" Gold="3".
std::string Goods(const std::string& profit) {
    return R"(<Object name="Logs" type="resourse" posX="300" posY="200"><Profit )" + profit + R"(/>
  <State name="lying" type="Sprite" path="roof.tga" ActiveBy="Start" ID="0"/></Object>)";
}

class GroundResourceTest : public world_test::WorldTest {
protected:
    CResOnFloor* LoadGoods(const std::string& profit) {
        return LoadInto(new CResOnFloor(root->m_curObjects), Goods(profit));
    }
};

// The marks follow the amount of Log alone: 2 or 3 logs give as many marks, while 1 or 4 logs and
// 2 gold give none. In the last case 5 gold lie beside 2 logs, and the count is still 2.
TEST_F(GroundResourceTest, TwoOrThreeUnitsShowIndexMarksAtTheirPoints) {
    struct Case {
        const char* profit;
        int marks;
    } cases[] = {
        {R"(Log="1")", 0},
        {R"(Log="2")", 2},
        {R"(Log="3")", 3},
        {R"(Log="4")", 0},
        {R"(Gold="2")", 0},
        {R"(Gold="5" Log="2")", 2},
    };
    for (const Case& c : cases) {
        CResOnFloor* g = LoadGoods(c.profit);
        EXPECT_EQ(g->GetMarkCount(), c.marks) << c.profit;
        // The goods take their name from the first entry of their own profit, whichever resource
        // that is.
        EXPECT_EQ(g->GetResourceName(), g->GetProfit(false).begin()->first);
        g->Destroy();
    }
    // The marks stand at the points of section "two", centred.
    CResOnFloor* two = LoadGoods(R"(Log="2")");
    std::vector<vec2> at;
    // The goods can have other children too, so the marks are picked out by their 16 x 16 size.
    for (int i = 0; i < two->GetChildCount(); ++i)
        if (auto* d = dynamic_cast<CDrawObjectChild*>(two->GetChild(i)))
            if (d->GetSize() == vec2(16, 16)) at.push_back(d->GetPos());
    // Sorted by x so that the check does not depend on the order in which the marks were added.
    std::sort(at.begin(), at.end(), [](vec2 a, vec2 b) { return a.x < b.x; });
    EXPECT_EQ(at, (std::vector<vec2>{vec2(2, 32), vec2(22, 32)}));
    // Covers the six loads of the loop as well: none of those profits may raise an error box.
    EXPECT_TRUE(Boxes().empty()) << BoxText();
}

TEST_F(GroundResourceTest, GoodsWithoutProfitAreReported) {
    CResOnFloor* g = LoadInto(new CResOnFloor(root->m_curObjects), R"(<Object name="Nothing" type="resourse">
      <State name="lying" type="Sprite" path="roof.tga" ActiveBy="Start"/></Object>)");
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Error: Resourse on flour must have profit resourses!"}));
    EXPECT_EQ(g->GetResourceName(), "");
    // The pick-up of nameless goods makes no sound and does not fail.
    CWorker* w = Worker();
    Deliver(w, g, SMoney());
    EXPECT_FALSE(g->IsPresent());
}

TEST_F(GroundResourceTest, AWorkerPicksTheGoodsUpOnceAndCarriesThemHome) {
    CResOnFloor* g = LoadGoods(R"(Log="2" Gold="3")");
    EXPECT_TRUE(g->BlocksPath());
    CWorker* w = Worker();
    Deliver(w, g, SMoney());
    EXPECT_FALSE(g->IsPresent());
    EXPECT_FALSE(g->BlocksPath());
    // The cargo is complete as soon as the delivery is done, before the goods have finished
    // fading.
    EXPECT_EQ(Counts(w->GetCargo()), (std::map<std::string, int>{{"Gold", 3}, {"Log", 2}}));
    Run(0.4f);
    EXPECT_NEAR(g->GetOpacity(), 0, 1e-3) << "shrunk and faded";
    EXPECT_NEAR(g->GetScale().x, 0, 1e-3);
    EXPECT_EQ(Counts(w->GetCargo()), (std::map<std::string, int>{{"Gold", 3}, {"Log", 2}}))
        << "released with what it took up";
    EXPECT_FALSE(g->TryOrder(true)) << "nothing left to fetch";
}

// A scale of zero cannot be inverted, so a hit test on shrunk goods must answer without dividing
// by it or printing a complaint.
TEST_F(GroundResourceTest, PickedUpGoodsShrunkToNothingTakeNoHitAndReportNothing) {
    CResOnFloor* g = LoadGoods(R"(Log="2")");
    // Worked out before the pick-up, while the goods still have their full scale; the same world
    // point is then tested after they have shrunk.
    const vec2 centre = g->LocalToWorld(g->GetStatePicturePos() + g->GetSize() * 0.5f);
    ASSERT_TRUE(g->HitTest(centre));
    Deliver(Worker(), g, SMoney());
    Run(0.4f);
    // Exactly zero is required here, since a merely tiny scale would not exercise the case this
    // test is about.
    ASSERT_EQ(g->GetScale(), vec2(0, 0));
    LogCapture log;
    const std::string out = CaptureStdout([&] {
        EXPECT_FALSE(g->HitTest(centre));
        SEventHandled moved, down;
        // Sent through the root, so the goods are reached the way real mouse input reaches them
        // and not just by a direct hit test.
        root->DispatchMouseMove(0, centre, &moved);
        root->DispatchMouseDown(1, centre, &down);
    });
    EXPECT_EQ(out, "");
    EXPECT_EQ(log.Text(), "");
    EXPECT_FALSE(g->IsHovered());
}

// With the bonus on, 2 logs count as 3 while 3 gold stay 3, both in the profit shown and in the
// worker's cargo.
TEST_F(GroundResourceTest, TheFoodBonusMakesEveryGoodButGoldWorthOneMore) {
    CResOnFloor* g = LoadGoods(R"(Log="2" Gold="3")");
    g->OnBonusStart(&kFood);
    EXPECT_EQ(Counts(g->GetProfit(true)), (std::map<std::string, int>{{"Gold", 3}, {"Log", 3}}));
    CWorker* w = Worker();
    Deliver(w, g, SMoney());
    EXPECT_EQ(Counts(w->GetCargo()), (std::map<std::string, int>{{"Gold", 3}, {"Log", 3}}));
    g->OnBonusEnd(&kFood);
    // The bonus is not written into the stored goods: once it ends, the profit reads 2 logs again,
    // even though the worker took 3.
    EXPECT_EQ(Counts(g->GetProfit(false)), (std::map<std::string, int>{{"Gold", 3}, {"Log", 2}}));
}

TEST_F(GroundResourceTest, TheGoodsFlashNowAndThen) {
    CResOnFloor* g = LoadGoods(R"(Log="1")");
    int tinted = 0;
    for (int i = 0; i < 130; ++i) {
        Frame(0.1f);
        // Adds 1 for each frame in the hover tint, so the sum is the flash time in tenths of a
        // second.
        tinted += g->GetSelectState() == kSelectHover;
    }
    // 13 s: two flashes of half a second.
    EXPECT_GE(tinted, 8);
    // Two half-second flashes make about 10 frames of 0.1 s; the bounds leave room for flashes
    // that begin or end between frames.
    EXPECT_LE(tinted, 14);
}

}  // namespace
