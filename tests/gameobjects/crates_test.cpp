// Crates filled by a production building: its batches are packed into
// them, one order fetches everything they hold, and the goods reach the
// purse once.

#include "tests/gameobjects/worker_fixture.h"

#include "framework/draw_object.h"
#include "gameobjects/factory.h"
#include "gameobjects/resource.h"

namespace workers_test {
namespace {

// The crates' states: empty, filled (its picture from the pattern), and
// the worker loading them.
std::string CratesXml(const std::string& factory) {
    // One packed unit is worth one Profit, here one food. The filled pictures end at 2, so two
    // units or more show full_2.tga. When the worker has loaded for a second, NextState 0 brings
    // the empty stack back.
    return R"(<Object type="factoryResObject" name="Crates" connectTo="3" factory=")" + factory + R"(">
  <Profit food="1"/>
  <Workers Man="1"/>
  <Filled path="full_%d.tga" upTo="2"/>
  <State name="stack" type="Sprite" path="house.tga" ActiveBy="Start" ID="0"/>
  <State name="ResComplite" type="Sprite" path="full_1.tga" ID="1" GroupIndex="1"/>
  <State name="working" type="Sprite" path="house.tga" ActiveBy="PersInto" WorkTime="1" ID="2" NextState="0" GroupIndex="2"/>
</Object>)";
}

// A home at point 0, a press at 2 making three food of three Log, crates
// at 3 that the press fills.
class CratesTest : public WorkerTest {
protected:
    void SetUp() override {
        WorkerTest::SetUp();
        // The table is shared by the whole program, so it is emptied before this test's list is
        // written and again in TearDown; neither list then reaches the other tests.
        g_resourceTable.clear();
        dir.Write("data/Resourses.xml",
                  R"(<resourses><resourse name="food"/><resourse name="Log"/></resourses>)");
        // The two pictures differ in size, which is how PictureSize can tell which one is on show.
        layers_test::WritePicture(dir.Path("full_1.tga"), 20, 10, 0xFF806040u);
        layers_test::WritePicture(dir.Path("full_2.tga"), 30, 20, 0xFF806040u);
        AddHome();
        press = dynamic_cast<CFactory*>(AddObject("factory", "Press", 2, R"(<Workers Man="1"/><Pay Log="3"/><Profit food="3"/>)"));
        crates = dynamic_cast<CFactoryResOutObj*>(Create(CratesXml("Press")));
        ASSERT_NE(press, nullptr);
        ASSERT_NE(crates, nullptr);
        // Looks the building up by its name, so the press must already be in the level.
        crates->ConnectFactory(*level);
        // Six logs are enough for exactly two batches of three; a third MakeBatch in one test
        // would be refused.
        level->InitMoney(Goods("Log", 6));
        // A single worker serves both the press and the crates, so he has to be home before the
        // other can be ordered.
        man = level->AddWorker(0, false);
    }
    void TearDown() override {
        WorkerTest::TearDown();
        g_resourceTable.clear();
    }
    CGameObject* Create(const std::string& xml) {
        pugi::xml_document element;
        EXPECT_TRUE(element.load_string(xml.c_str())) << xml;
        return level->CreateObject(element.first_child());
    }
    bool ManHome() { return man->IsAtHome() && man->IsArrived(); }
    // One batch: ordered, carried to the press and made.
    void MakeBatch() {
        ASSERT_TRUE(press->TryOrder(true));
        // Waiting for both matters: the press must have finished its batch, and the worker must be
        // free for the next order.
        StepUntil([&] { return !press->IsBusy() && ManHome(); });
    }
    // Takes the first drawn child as the picture and returns a zero size when there is none, which
    // matches neither of the test's pictures.
    vec2 PictureSize() {
        for (int i = 0; i < crates->GetChildCount(); ++i)
            if (auto* d = dynamic_cast<CDrawObjectChild*>(crates->GetChild(i))) return d->GetSize();
        return vec2();
    }

    CFactory* press = nullptr;
    CFactoryResOutObj* crates = nullptr;
    CWorker* man = nullptr;
};

TEST_F(CratesTest, TheBatchGoesIntoTheCratesAndOneFetchPaysItOnce) {
    EXPECT_FALSE(crates->TryOrder(true)) << "empty crates take no order";
    EXPECT_FALSE(man->IsWalking());

    MakeBatch();
    // The batch went straight into the crates, so the press has no stock, no picture of it and no
    // profit to offer, and nothing is counted twice.
    EXPECT_EQ(press->GetReady(), 0) << "nothing waits beside the press";
    EXPECT_EQ(press->GetProductLayer(), nullptr);
    EXPECT_TRUE(press->GetProfit(false).IsEmpty());
    EXPECT_EQ(3, Count("Log"));
    // Packed food is not yet owned: the purse gains it only through a fetch.
    EXPECT_EQ(0, Count("food"));
    EXPECT_TRUE(crates->IsComplete());
    EXPECT_EQ(crates->GetCount(), 3);
    EXPECT_EQ(crates->GetStateName(), "ResComplite");
    EXPECT_EQ(PictureSize(), vec2(30, 20)) << "three units show the fullest picture there is";
    EXPECT_EQ("food:3", Text(crates->GetProfit(false)));

    ASSERT_TRUE(crates->TryOrder(true));
    // The order itself takes the crates out of the complete state, before the worker has arrived,
    // so a second click finds nothing to fetch.
    EXPECT_FALSE(crates->IsComplete());
    EXPECT_TRUE(crates->IsBusy());
    EXPECT_FALSE(crates->TryOrder(true)) << "one fetch at a time";
    // The worker's target changes once he is done at the crates. The food is already in the purse
    // then, while he still has to walk home.
    StepUntil([&] { return man->GetTarget() != crates; });
    EXPECT_EQ(3, Count("food"));
    EXPECT_EQ(crates->GetStateName(), "working");
    StepUntil([&] { return ManHome() && !crates->IsBusy(); });
    EXPECT_EQ(crates->GetStateName(), "stack");
    // Counted again after he is home, and once more a second later, to catch a late second
    // payment.
    EXPECT_EQ(3, Count("food"));
    EXPECT_EQ(3, Count("Log"));
    EXPECT_FALSE(crates->TryOrder(true)) << "fetched: nothing left";
    Frame(1.0f);
    EXPECT_EQ(3, Count("food"));
    EXPECT_FALSE(man->IsWalking());
}

TEST_F(CratesTest, BatchesAddUpUntilFetchedAndWaitAtThePressDuringAFetch) {
    MakeBatch();
    ASSERT_TRUE(crates->Pack(1));
    // The three from the press and the one packed by hand add up; a new batch does not replace the
    // old one.
    EXPECT_EQ(crates->GetCount(), 4);
    EXPECT_TRUE(crates->IsComplete());
    ASSERT_TRUE(crates->TryOrder(true));
    // The fetch is under way: the crates take nothing until it is done.
    EXPECT_FALSE(crates->Pack(1));
    EXPECT_EQ(crates->GetCount(), 4);
    StepUntil([&] { return ManHome() && !crates->IsBusy(); });
    EXPECT_EQ(4, Count("food"));

    // A batch finished while a fetch is under way waits beside the press.
    crates->SetBusy(true);
    // Uses up the last three logs. The crates are marked busy by hand, so the finished batch is
    // refused and stays at the press.
    MakeBatch();
    EXPECT_EQ(press->GetReady(), 3);
    EXPECT_NE(press->GetProductLayer(), nullptr);
    EXPECT_FALSE(crates->IsComplete());
    crates->SetBusy(false);
    // A fresh fill after the fetch: the fetched units do not count again.
    ASSERT_TRUE(crates->Pack(2));
    // Two, not 4 + 2: the fetch emptied the count, and the three units waiting at the press are
    // not drawn in by this call.
    EXPECT_EQ(crates->GetCount(), 2);
    EXPECT_EQ(PictureSize(), vec2(30, 20));
}

TEST_F(CratesTest, TheFoodBonusPacksAUnitMore) {
    const SLevelBonus food("food", 1);
    // Has to start before the batch is made, as the extra unit is added when the goods are packed:
    // 3 + 1 = 4.
    press->OnBonusStart(&food);
    MakeBatch();
    EXPECT_EQ(crates->GetCount(), 4);
    EXPECT_EQ("food:4", Text(crates->GetProfit(false)));
}

TEST_F(CratesTest, ACancelledFetchLeavesTheGoodsInTheCrates) {
    ASSERT_TRUE(crates->Pack(3));
    ASSERT_TRUE(crates->TryOrder(true));
    // One short frame, so that the worker has set off but has not reached the crates when the
    // order is cancelled.
    Frame(0.05f);
    crates->CancelOrderAt(2, vec2(-101, -101));
    ASSERT_FALSE(crates->IsBusy());
    Frame(0.05f);
    // The goods stay in the crates until they are really fetched, so cancelling makes them
    // complete again with the same count and pays nothing.
    EXPECT_TRUE(crates->IsComplete());
    EXPECT_EQ(crates->GetCount(), 3);
    StepUntil([&] { return ManHome(); });
    EXPECT_EQ(0, Count("food"));

    ASSERT_TRUE(crates->TryOrder(true)) << "ordered again";
    StepUntil([&] { return ManHome() && !crates->IsBusy(); });
    EXPECT_EQ(3, Count("food"));
}

TEST_F(CratesTest, CratesNamingNoProductionBuildingAreReportedAndStayScenery) {
    // "Nowhere" names no object, "Home" names one that is no production building, and the empty
    // name asks for no building and so is not reported.
    struct Case {
        const char* factory;
        bool reported;
    } cases[] = {{"Nowhere", true}, {"Home", true}, {"", false}};
    for (const Case& c : cases) {
        auto* other = dynamic_cast<CFactoryResOutObj*>(Create(CratesXml(c.factory)));
        ASSERT_NE(other, nullptr);
        // Emptied after creation, so that only what ConnectFactory reports is counted.
        boxes.Clear();
        other->ConnectFactory(*level);
        ASSERT_EQ(Boxes().size(), c.reported ? 1u : 0u) << c.factory;
        if (c.reported) {
            EXPECT_NE(Boxes()[0].find(std::string("\"") + c.factory + "\""), std::string::npos) << Boxes()[0];
        }
        EXPECT_FALSE(other->TryOrder(true));
    }
    // The press still fills only the crates that name it.
    MakeBatch();
    // The other crates are still in the level, so a batch shared out or sent to the wrong ones
    // would show here.
    EXPECT_EQ(crates->GetCount(), 3);
}

}  // namespace
}  // namespace workers_test
