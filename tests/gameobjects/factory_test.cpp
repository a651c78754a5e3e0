// Production buildings: the batch split, the order's cost, a worker's
// delivery turned into waiting units and carried home, construction,
// breaking and repair, the bonuses and the temple.

#include <gtest/gtest.h>

#include "framework/click_area.h"
#include "gameobjects/factory.h"
#include "tests/gameobjects/world_fixture.h"

namespace {

using world_test::Amount;
using world_test::Counts;

std::string Factory(const std::string& pay, const std::string& profit, const std::string& extra = "") {
    // Some tests cut or replace pieces of this text by their exact spelling and length, including
    // the space after resPoint and after ActiveBy="Start". Changing the spacing or values here
    // means changing those tests too.
    return R"(<Object name="Bakery" type="factory" resPoint="120,80" )" + extra + R"(>
  <Pay )" + pay + R"(/>
  <Profit )" + profit + R"(/>
  <Repair Log="1"/>
  <Workers Man="1"/>
  <State name="normal" type="Sprite" path="house.tga" ActiveBy="Start" ID="0"/>
  <State name="working" type="Sprite" path="roof.tga" ActiveBy="PersInto" WorkTime="4" ID="1" NextState="0" GroupIndex="1"/>
  <State name="broken" type="Sprite" path="roof.tga" ActiveBy="Disaster" ID="2" GroupIndex="2"/>
  <State name="repairing" type="Sprite" path="house.tga" ActiveBy="PersInto" WorkTime="2" ID="3" NextState="0" GroupIndex="3"/>
</Object>)";
}

// Starts unbuilt; its Workers ask for a woman.
const char* const kUnbuilt = R"(<Object name="Mill" type="factory" resPoint="60,50">
  <Pay Log="2"/>
  <Profit food="2"/>
  <Build Log="5" Stone="1"/>
  <Workers Woman="1"/>
  <State name="notBuilded" type="Sprite" path="roof.tga" ActiveBy="Start" ID="0"/>
  <State name="building" type="Sprite" path="roof.tga" ActiveBy="PersInto" WorkTime="3" ID="1" NextState="2" GroupIndex="1"/>
  <State name="normal" type="Sprite" path="house.tga" ID="2" GroupIndex="2"/>
  <State name="working" type="Sprite" path="roof.tga" ActiveBy="PersInto" WorkTime="4" ID="3" NextState="2" GroupIndex="3"/>
  <State name="broken" type="Sprite" path="roof.tga" ActiveBy="Disaster" ID="4" GroupIndex="4"/>
</Object>)";

class FactoryTest : public world_test::WorldTest {
protected:
    // Takes an object made by the caller when the test needs a subclass, such as the temple, and
    // otherwise makes a plain factory among the level's objects.
    CFactory* LoadFactory(const std::string& xml, CFactory* obj = nullptr) {
        return LoadInto(obj ? obj : new CFactory(root->m_curObjects), xml);
    }
};

// The batch size is the amount of the first profit by name order, and every cost and profit is
// divided by it as whole numbers. Seven Log for three food gives a unit cost of 7 / 3 = 2, the
// remainder being dropped. With no profit at all the batch is 1.
TEST_F(FactoryTest, TheBatchIsSplitIntoUnitsByTheFirstProfitAmount) {
    struct Case {
        const char* pay;
        const char* profit;
        int batch;
        std::map<std::string, int> unitCost;
        std::map<std::string, int> unitProfit;
        const char* product;
    } cases[] = {
        {R"(Log="3")", R"(food="3")", 3, {{"Log", 1}}, {{"food", 1}}, "food"},
        // "Gold" sorts before "food": both are divided by the gold amount.
        {R"(Log="4")", R"(food="6" Gold="2")", 2, {{"Log", 2}}, {{"Gold", 1}, {"food", 3}}, "Gold"},
        {R"(Log="7")", R"(food="3")", 3, {{"Log", 2}}, {{"food", 1}}, "food"},
        // Without a profit the cost names the product.
        {R"(Log="2")", "", 1, {{"Log", 2}}, {}, "Log"},
    };
    for (const Case& c : cases) {
        CFactory* f = LoadFactory(Factory(c.pay, c.profit));
        EXPECT_EQ(f->GetBatchSize(), c.batch) << c.pay << " " << c.profit;
        EXPECT_EQ(Counts(f->GetUnitCost()), c.unitCost) << c.pay;
        EXPECT_EQ(Counts(f->GetUnitProfit()), c.unitProfit) << c.profit;
        EXPECT_EQ(f->GetProductName(), c.product);
        // Each case loads a building of the same name, so the previous one is destroyed first.
        f->Destroy();
    }
    EXPECT_TRUE(Boxes().empty()) << BoxText();
}

TEST_F(FactoryTest, ABatchOfNoneIsReportedAndMadeOne) {
    // A profit of zero would make the batch size, which is a divisor, zero. The building reports
    // it and goes on with a batch of one.
    CFactory* f = LoadFactory(Factory(R"(Log="3")", R"(food="0")"));
    EXPECT_EQ(f->GetBatchSize(), 1);
    ASSERT_EQ(Boxes().size(), 1u) << BoxText();
    // The message must name the building, so that the faulty element can be found in the level.
    EXPECT_NE(Boxes()[0].find("Bakery"), std::string::npos) << Boxes()[0];
    // rfind from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(Boxes()[0].rfind("Error: ", 0), 0u);
}

// The units ordered are limited both by the batch and by what the purse can pay. With Log="6" a
// unit costs 2, so a purse of 5 pays for two units and the order costs 4. With a unit cost of 1
// the same purse could pay for five, but the batch holds it to 3.
TEST_F(FactoryTest, AnOrderTakesTheLargestAffordableNumberOfUnits) {
    struct Case {
        const char* pay;    // a batch of 3
        int purse;          // Log
        bool unitsWaiting;
        int cost;           // Log the order takes
    } cases[] = {
        {R"(Log="3")", 2, false, 2},
        {R"(Log="3")", 5, false, 3},
        {R"(Log="3")", 3, false, 3},
        // Nothing affordable: the unit cost, which the order then refuses.
        {R"(Log="3")", 0, false, 1},
        // Units waiting: an empty purse still fetches them.
        {R"(Log="3")", 0, true, 0},
        {R"(Log="6")", 5, false, 4},
    };
    for (const Case& c : cases) {
        CFactory* f = LoadFactory(Factory(c.pay, R"(food="3")"));
        SetPurse(Amount({{"Log", c.purse}}));
        CWorker* w = Worker();
        // The waiting unit comes from a real delivery and a full work time, so the building is
        // back in its normal state when the cost is asked.
        if (c.unitsWaiting) {
            // One unit made and waiting.
            Deliver(w, f, Amount({{"Log", 1}}));
            Run(4.2f);
            ASSERT_EQ(f->GetReady(), 1);
        }
        EXPECT_EQ(Counts(f->GetCost()), Counts(Amount({{"Log", c.cost}}))) << c.pay << " purse " << c.purse;
        // Both the building and the worker go before the next case, which would otherwise share
        // the level with them.
        f->Destroy();
        w->Destroy();
        Frame(0);
    }
}

// A worker brings what the order paid; the building makes that many units,
// and the next worker carries them home.
TEST_F(FactoryTest, UnitsMadeAreTheUnitsPaidAndWaitForTheNextWorker) {
    // The units made follow from what was brought, not from the batch: each resource is divided by
    // its unit cost and the smallest result counts. Three Log at 1 and four Gold at 2 give 3 and
    // 2, so two units. The load taken home is the unit profit times the units, so three units of
    // one Gold and two food are 3 Gold and 6 food.
    struct Case {
        const char* pay;
        const char* profit;
        std::map<std::string, int> brought;
        int units;
        std::map<std::string, int> carriedHome;
    } cases[] = {
        {R"(Log="3")", R"(food="3")", {{"Log", 2}}, 2, {{"food", 2}}},
        // Two Log a unit: four Log pay for two units, not four.
        {R"(Log="6")", R"(food="3")", {{"Log", 4}}, 2, {{"food", 2}}},
        // Two resources a unit: the scarcer one decides.
        {R"(Log="3" Gold="6")", R"(food="3")", {{"Log", 3}, {"Gold", 4}}, 2, {{"food", 2}}},
        // The profit of two resources: units of one Gold and two food.
        {R"(Log="3")", R"(food="6" Gold="3")", {{"Log", 3}}, 3, {{"Gold", 3}, {"food", 6}}},
    };
    for (const Case& c : cases) {
        CFactory* f = LoadFactory(Factory(c.pay, c.profit));
        CWorker* first = Worker();
        SMoney brought;
        for (const auto& [name, count] : c.brought) brought[name] = count;
        Deliver(first, f, brought);
        EXPECT_EQ(f->GetStateName(), "working") << c.pay;
        // Units count as ordered while the work lasts and move to ready when it ends, which is why
        // the two numbers swap below.
        EXPECT_EQ(f->GetOrdered(), c.units) << c.pay;
        EXPECT_TRUE(first->GetCargo().IsEmpty()) << "the goods went into the work";
        Run(4.2f);
        EXPECT_EQ(f->GetStateName(), "normal");
        EXPECT_EQ(f->GetReady(), c.units);
        EXPECT_EQ(f->GetOrdered(), 0);
        ASSERT_NE(f->GetProductLayer(), nullptr);
        // Two or three waiting units show as many marks on the product layer; other numbers show
        // none.
        EXPECT_EQ(Marks(f->GetProductLayer()), c.units == 2 || c.units == 3 ? c.units : 0);
        EXPECT_NE(f->GetProductClickArea(), nullptr);

        // An empty-handed pickup: no work, the units go home.
        CWorker* second = Worker();
        // With nothing brought there is nothing to produce, so the visit just hands over the
        // waiting units and leaves the building idle.
        Deliver(second, f, SMoney());
        EXPECT_EQ(f->GetStateName(), "normal") << "nothing brought, no work";
        EXPECT_EQ(Counts(second->GetCargo()), c.carriedHome);
        EXPECT_EQ(f->GetReady(), 0);
        EXPECT_FALSE(f->IsBusy());
        // The count drops to zero at once, but the product layer is checked a frame later, when
        // its removal has taken effect. That frame must not take the load from the worker either.
        Frame(0.01f);
        EXPECT_EQ(f->GetProductLayer(), nullptr);
        EXPECT_EQ(Counts(second->GetCargo()), c.carriedHome) << "released with its load";
        f->Destroy();
        first->Destroy();
        second->Destroy();
        Frame(0);
    }
}

// One visit does two things: the three finished units leave with the worker, and the Log it
// brought starts a batch of one. The two counts must not mix, so after the next work time one unit
// is ready, not four.
TEST_F(FactoryTest, AWorkerBringingGoodsWhileUnitsWaitStartsTheNextBatchAndCarriesThemHome) {
    CFactory* f = LoadFactory(Factory(R"(Log="3")", R"(food="3")"));
    CWorker* w = Worker();
    Deliver(w, f, Amount({{"Log", 3}}));
    Run(4.2f);
    ASSERT_EQ(f->GetReady(), 3);
    CWorker* next = Worker();
    Deliver(next, f, Amount({{"Log", 1}}));
    EXPECT_EQ(Counts(next->GetCargo()), (std::map<std::string, int>{{"food", 3}}));
    EXPECT_EQ(f->GetStateName(), "working");
    EXPECT_EQ(f->GetOrdered(), 1);
    Run(4.2f);
    EXPECT_EQ(f->GetReady(), 1);
    EXPECT_EQ(Marks(f->GetProductLayer()), 0) << "one unit has no marks";
}

TEST_F(FactoryTest, TheFoodBonusAddsAUnitToEachPickup) {
    CFactory* f = LoadFactory(Factory(R"(Log="3")", R"(food="3")"));
    Deliver(Worker(), f, Amount({{"Log", 2}}));
    Run(4.2f);
    // Two units are waiting. The bonus makes the pickup 3, not 4, because it is added once per
    // pickup and not once per unit.
    f->OnBonusStart(SObjectBonus{"food", 1, 1});
    EXPECT_EQ(Counts(f->GetProfit(false)), (std::map<std::string, int>{{"food", 3}}));
    // Ending the bonus takes its share back, so bonuses can start and end while units are waiting.
    f->OnBonusEnd(SObjectBonus{"food", 1, 1});
    EXPECT_EQ(Counts(f->GetProfit(false)), (std::map<std::string, int>{{"food", 2}}));
    // Amounts by value: a kept result does not change with later calls.
    const SMoney kept = f->GetProfit(false);
    // Passing true takes the units out of the building, while false just looks. After this call
    // nothing is left to report.
    f->GetProfit(true);
    EXPECT_EQ(Counts(kept), (std::map<std::string, int>{{"food", 2}}));
    EXPECT_TRUE(f->GetProfit(false).IsEmpty());
}

// The ordered units outlive both the break and the repair. The repair is paid separately and does
// not pay for the batch again.
TEST_F(FactoryTest, ABuildingBrokenWhileProducingResumesTheBatchAfterTheRepair) {
    CFactory* f = LoadFactory(Factory(R"(Log="3")", R"(food="3")"));
    Deliver(Worker(), f, Amount({{"Log", 2}}));
    // One second into the four, so the work is cut off halfway and not yet finished.
    Run(1.0f);
    ASSERT_TRUE(f->Activate(CGameObject::kDisaster));
    EXPECT_TRUE(f->IsBroken());
    EXPECT_TRUE(f->IsInterrupted());
    EXPECT_EQ(Counts(f->GetCost()), (std::map<std::string, int>{{"Log", 1}})) << "the repair";
    // Worker kind 0 is the man. Repairs ask for one man here, as construction does in a later
    // test.
    EXPECT_EQ(f->GetRequiredWorkers(), std::vector<int>{0});

    CWorker* repairer = Worker();
    Deliver(repairer, f, Amount({{"Log", 1}}));
    EXPECT_EQ(f->GetStateName(), "repairing");
    // The building keeps the repairer as its builder and hides it for the length of the repair,
    // then shows it and forgets it.
    EXPECT_EQ(f->GetBuilder(), repairer);
    EXPECT_FALSE(repairer->IsVisible());
    Run(2.1f);
    EXPECT_FALSE(f->IsBroken());
    EXPECT_EQ(f->GetBuilder(), nullptr);
    EXPECT_TRUE(repairer->IsVisible());
    // The repair's end first returns the building to its normal state; the interrupted work starts
    // again in a later frame.
    Frame(0.01f);
    EXPECT_EQ(f->GetStateName(), "working") << "resumed without a worker";
    EXPECT_TRUE(f->IsBusy());
    // Covers a full work time, so the batch is done even if the work began anew.
    Run(4.2f);
    EXPECT_EQ(f->GetReady(), 2) << "the resumed batch yields its units";
    EXPECT_NE(f->GetProductLayer(), nullptr);
    EXPECT_FALSE(f->IsBusy());
}

TEST_F(FactoryTest, UnitsWaitingWhenTheBuildingBreaksComeBackAfterTheRepair) {
    CFactory* f = LoadFactory(Factory(R"(Log="3")", R"(food="3")"));
    Deliver(Worker(), f, Amount({{"Log", 3}}));
    Run(4.2f);
    ASSERT_EQ(f->GetReady(), 3);
    ASSERT_TRUE(f->Activate(CGameObject::kDisaster));
    // Lets a frame pass so that the product layer is gone; the count of waiting units is kept.
    Frame(0);
    EXPECT_EQ(f->GetProductLayer(), nullptr) << "hidden while broken";
    CWorker* repairer = Worker();
    // The building has three units ready, but this visitor came to repair, so they stay where they
    // are.
    Deliver(repairer, f, Amount({{"Log", 1}}));
    EXPECT_TRUE(repairer->GetCargo().IsEmpty()) << "a repairer takes no units";
    Run(2.1f);
    EXPECT_EQ(f->GetStateName(), "normal");
    EXPECT_EQ(f->GetReady(), 3);
    EXPECT_NE(f->GetProductLayer(), nullptr);
}

TEST_F(FactoryTest, AnUnbuiltBuildingIsBuiltByOneManForItsBuildCost) {
    // The start state is "notBuilded", so until the work ends the cost, the required worker and
    // the disaster state all differ from those of the finished mill.
    CFactory* f = LoadFactory(kUnbuilt);
    EXPECT_FALSE(f->IsBuilt());
    // While unbuilt, the price is the whole Build element, Log 5 and Stone 1, and it does not
    // depend on the purse.
    EXPECT_EQ(Counts(f->GetCost()), (std::map<std::string, int>{{"Log", 5}, {"Stone", 1}}));
    EXPECT_EQ(Counts(f->GetOrderCost()), Counts(f->GetCost()));
    // Despite its name this is the production cost of one unit: two Log for a batch of two food,
    // so 1.
    EXPECT_EQ(Counts(f->GetBuildCost()), (std::map<std::string, int>{{"Log", 1}})) << "the unit production cost";
    EXPECT_EQ(f->GetRequiredWorkers(), std::vector<int>{0}) << "a man builds, whatever the work needs";
    // Without this a disaster could strike a building that does not stand yet.
    EXPECT_FALSE(f->HasDisasterState());

    CWorker* builder = Worker();
    Deliver(builder, f, Amount({{"Log", 5}, {"Stone", 1}}));
    EXPECT_EQ(f->GetStateName(), "building");
    Run(3.1f);
    EXPECT_TRUE(f->IsBuilt());
    EXPECT_EQ(f->GetStateName(), "normal");
    EXPECT_TRUE(builder->IsVisible());
    // Once built, the mill asks for the worker its element names, a woman, kind 1.
    EXPECT_EQ(f->GetRequiredWorkers(), std::vector<int>{1});
    EXPECT_TRUE(f->HasDisasterState());
    EXPECT_TRUE(f->GetOrderCost().IsEmpty());
    // Now the price is worked out from the purse: nine Log could pay for nine units at 1 each, but
    // the batch holds it to two.
    SetPurse(Amount({{"Log", 9}}));
    EXPECT_EQ(Counts(f->GetCost()), (std::map<std::string, int>{{"Log", 2}}));
}

TEST_F(FactoryTest, TheMirageShowsTheFinishedBuildingOnlyWhileAnUnbuiltOneIsHovered) {
    CFactory* f = LoadFactory(kUnbuilt);
    // Turns a point inside the building into world coordinates, so the test holds wherever the
    // object is placed.
    const vec2 over = f->LocalToWorld(vec2(20, 10));
    // The flag goes both in and out: the handler sets it when it takes the event, and an event
    // already taken counts as not hovering.
    SEventHandled handled;
    f->HandleMouseMove(0, over, &handled);
    ASSERT_TRUE(handled);
    // The mirage is drawn with the state layer itself, so its fading is read from that layer's
    // opacity.
    ASSERT_EQ(f->GetMirage(), f->GetStateLayer());
    EXPECT_NE(f->GetStateLayer()->FindChild("ps"), nullptr);
    // The opacity approaches 0.6 gradually, so it is read after the fade has had time to finish.
    Run(0.3f);
    EXPECT_NEAR(f->GetStateLayer()->GetOpacity(), 0.6f, 1e-3);
    // A fresh flag is needed, because the first one is already set and would look like an event
    // taken by something in front.
    SEventHandled away;
    f->HandleMouseMove(0, f->LocalToWorld(vec2(400, 300)), &away);
    // The mirage ends at once when the pointer leaves, although the layer still needs time to fade
    // to zero.
    EXPECT_EQ(f->GetMirage(), nullptr);
    Run(0.3f);
    EXPECT_NEAR(f->GetStateLayer()->GetOpacity(), 0, 1e-3);
    // Taken by something in front: no mirage.
    SEventHandled taken(true);
    f->HandleMouseMove(0, over, &taken);
    EXPECT_EQ(f->GetMirage(), nullptr);
}

TEST_F(FactoryTest, WithoutAResPointTheUnitsAppearAtTheConnectedPathPoint) {
    // Two points are added so that connectTo="1" has to pick the second and not simply the first.
    CGraf::Get()->AddPoint(vec2(10, 10));
    CGraf::Get()->AddPoint(vec2(250, 180));
    std::string xml = Factory(R"(Log="3")", R"(food="3")", R"(connectTo="1" posX="200" posY="100")");
    // Removes the resPoint attribute with its trailing space, 18 characters, which forces the
    // building to fall back on the path point.
    xml.replace(xml.find(R"(resPoint="120,80" )"), 18, "");
    CFactory* f = LoadFactory(xml);
    // The result is relative to the building: the point at 250,180 less the position 200,100 gives
    // 50,80.
    EXPECT_EQ(f->GetResPoint(), vec2(50, 80));
}

TEST_F(FactoryTest, ABuildingThatStartsBrokenKeepsItsCountsAndIsRepairedByAMan) {
    std::string xml = Factory(R"(Log="3")", R"(food="3")");
    // The start mark moves from "normal" to "broken" by editing the text: first the attribute is
    // cut from the normal state, then the broken state's trigger is replaced.
    xml.replace(xml.find(R"(ActiveBy="Start" )"), 17, "");
    xml.replace(xml.find(R"(ActiveBy="Disaster")"), 19, R"(ActiveBy="Start")");
    CFactory* f = LoadFactory(xml);
    EXPECT_TRUE(f->IsBroken());
    // A broken object reports no profit, so a split that used its current profit would end with a
    // batch of one.
    EXPECT_EQ(f->GetBatchSize(), 3) << "split with the real profit";
    EXPECT_EQ(Counts(f->GetUnitProfit()), (std::map<std::string, int>{{"food", 1}}));
    Deliver(Worker(), f, Amount({{"Log", 1}}));
    Run(2.1f);
    EXPECT_FALSE(f->IsBroken());
    // No work was interrupted, so the repair must not produce any units.
    EXPECT_EQ(f->GetReady(), 0);
}

// A temple handles two kinds of guests: a visitor during its work and a builder during a repair.
// If a repairer were held as both, it would be let go twice, so the test checks both holders at
// every step.
TEST_F(FactoryTest, ARepairedTempleLetsItsWorkerGoOnce) {
    auto* temple = new CTemple(root->m_curObjects);
    LoadFactory(Factory(R"(Log="3")", R"(food="3")"), temple);
    // A visit: the visitor stays hidden for the work, and nothing is made.
    CWorker* visitor = Worker();
    // Marks the temple busy as an order would, so that the end of the visit can be seen to clear
    // it.
    temple->SetBusy(true);
    // Unlike a plain factory, the temple starts its work although nothing is brought.
    Deliver(visitor, temple, SMoney());
    EXPECT_EQ(temple->GetVisitor(), visitor);
    EXPECT_FALSE(visitor->IsVisible());
    Run(4.2f);
    EXPECT_EQ(temple->GetVisitor(), nullptr);
    EXPECT_TRUE(visitor->IsVisible());
    EXPECT_EQ(temple->GetReady(), 0);
    EXPECT_FALSE(temple->IsBusy()) << "the visit ends the order";

    ASSERT_TRUE(temple->Activate(CGameObject::kDisaster));
    CWorker* repairer = Worker();
    Deliver(repairer, temple, Amount({{"Log", 1}}));
    EXPECT_EQ(temple->GetBuilder(), repairer);
    EXPECT_EQ(temple->GetVisitor(), nullptr) << "the repairer is the building's to release";
    Run(2.1f);
    EXPECT_EQ(temple->GetBuilder(), nullptr);
    EXPECT_TRUE(repairer->IsVisible());
    EXPECT_FALSE(temple->IsBroken());
}

TEST_F(FactoryTest, CompletedGoodsTakeAnOrderOnlyOnceMarkedComplete) {
    auto* goods = new CFactoryResOutObj(root->m_curObjects);
    // This element has no Pay and no work states; the object leaves "empty" by being marked
    // complete.
    doc.load_string(R"(<Object name="Crate"><Profit food="2"/>
      <State name="empty" type="Sprite" path="house.tga" ActiveBy="Start" ID="0"/>
      <State name="ResComplite" type="Sprite" path="roof.tga" ID="1" GroupIndex="1"/></Object>)");
    goods->LoadFromXml(doc.first_child(), "obj");
    // In its empty state there is nothing to take, so the order is refused.
    EXPECT_FALSE(goods->TryOrder(true));
    // The pattern is later filled with a number, and %s would read that number as a string
    // address. The pattern is therefore rejected and the object stays empty.
    goods->SetPictureFormat("obj/crate%s.tga");
    goods->SetComplete(3);
    EXPECT_EQ(goods->GetStateName(), "empty") << "a pattern that is not one integer conversion is refused";
    // The picture for the count 3 must exist before SetComplete asks for it, since the pattern and
    // the number together give this file name.
    layers_test::WritePicture(dir.Path("obj/crate3.tga"), 30, 20, 0xFF806040u);
    goods->SetPictureFormat("obj/crate%d.tga");
    goods->SetComplete(3);
    EXPECT_EQ(goods->GetStateName(), "ResComplite");
    // The Profit element gives the amount for one, so three complete goods hold 3 x 2 = 6 food.
    EXPECT_EQ(Counts(goods->GetProfit(false)), (std::map<std::string, int>{{"food", 6}}));
}

}  // namespace
