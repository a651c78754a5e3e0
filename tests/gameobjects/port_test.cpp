// The port's phases played by real workers on a small level: what each
// phase costs and pays, the orders it refuses while the ship sails in and
// after it has left, and the ship's voyage.

#include "tests/gameobjects/worker_fixture.h"

#include "framework/draw_object.h"
#include "gameobjects/port.h"

#include <filesystem>

namespace workers_test {
namespace {

// Pay and Profit as given; Build only with a notBuilded start state.
std::string PortXml(bool unbuilt) {
    return std::string(R"(<Object type="port" name="Port" connectTo="2" posX="300" posY="240">
  <Pay Gold="3"/>
  <Profit Stone="4"/>
  <Build Log="5"/>
  <Workers Man="1"/>)") +
           (unbuilt ? R"(<State name="notBuilded" type="Sprite" path="roof.tga" ActiveBy="Start" ID="0"/>
  <State name="building" type="Sprite" path="roof.tga" ActiveBy="PersInto" WorkTime="2" ID="1" NextState="2" GroupIndex="1"/>)"
                    : R"(<State name="building" type="Sprite" path="roof.tga" ID="1" GroupIndex="1"/>)") +
           R"(<State name="docked" type="Sprite" path="house.tga" ID="2" GroupIndex="2"/>
  <State name="trading" type="Sprite" path="roof.tga" ActiveBy="PersInto" WorkTime="2" ID="3" NextState="4" GroupIndex="3"/>
  <State name="normal" type="Sprite" path="house.tga" ID="4" GroupIndex="4"/>
</Object>)";
}

class PortTest : public WorkerTest {
protected:
    void SetUp() override {
        WorkerTest::SetUp();
        namespace fs = std::filesystem;
        fs::create_directories(dir.Path("data/Buildings"));
        fs::copy_file(GAME_SOURCE_DIR "/data/data/Buildings/Ship_sail_on.png",
                      dir.Path("data/Buildings/Ship_sail_on.png"), fs::copy_options::overwrite_existing);
        SetObjectHooks(&portHooks);
        AddHome();
    }
    void TearDown() override {
        SetObjectHooks(&hooks);
        WorkerTest::TearDown();
    }
    CPort* AddPort(bool unbuilt) {
        pugi::xml_document element;
        EXPECT_TRUE(element.load_string(PortXml(unbuilt).c_str()));
        auto* port = dynamic_cast<CPort*>(level->CreateObject(element.first_child()));
        EXPECT_NE(port, nullptr);
        return port;
    }
    static SMoney Goods(std::initializer_list<std::pair<const char*, int>> items) {
        SMoney m;
        for (const auto& [name, count] : items) m[name] = count;
        return m;
    }
    // The tooltip the port shows now.
    const objects_test::RecordingHooks::SShownTip& Tip(CPort* port) {
        port->ShowToolTip(nullptr);
        return portHooks.tooltips.back();
    }
    vec2 ShipPos(CPort* port) { return port->GetShip()->GetPos(); }

    TipHooks portHooks;
};

TEST_F(PortTest, ThePortIsBuiltThenTradesOnceTheShipHasDockedThenRefusesOrders) {
    CPort* port = AddPort(true);
    CWorker* man = level->AddWorker(0, false);
    level->InitMoney(Goods({{"Log", 5}, {"Gold", 3}}));
    Frame(0.05f);

    // Phase 1: the Build amounts, the man builds beside the port.
    EXPECT_EQ(port->GetPhase(), 1);
    EXPECT_FALSE(port->IsBuilt());
    EXPECT_EQ(Text(port->GetCost()), "Log:5");
    EXPECT_EQ(Text(port->GetOrderCost()), "Log:5");
    EXPECT_EQ(Text(port->GetBuildCost()), "Gold:3");
    EXPECT_TRUE(port->GetProfit(false).IsEmpty()) << "the builder carries nothing home";
    {
        const auto& tip = Tip(port);
        EXPECT_EQ(tip.info.m_state, "tooltip_not_builded");
        EXPECT_EQ(tip.info.m_needTitle, "tooltip_build_res");
        EXPECT_EQ(Text(tip.need), "Log:5");
        EXPECT_EQ(tip.workers, std::vector<int>{0});
    }
    ASSERT_TRUE(port->TryOrder(true));
    EXPECT_EQ(Count("Log"), 0);
    EXPECT_EQ(Gold(), 3);
    StepUntil([&] { return port->GetStateName() == "building"; });
    ASSERT_EQ(port->GetStateName(), "building");
    EXPECT_TRUE(man->IsVisible());
    EXPECT_EQ(man->GetAnimName(), "build");
    const vec2 start = ShipPos(port);
    EXPECT_EQ(start, g_shipOffsetA);

    // Phase 2: the ship sails in; until it docks orders are refused and
    // nothing is paid.
    StepUntil([&] { return port->GetPhase() == 2; });
    ASSERT_EQ(port->GetPhase(), 2);
    EXPECT_TRUE(port->IsShipSailing());
    EXPECT_EQ(port->GetRequiredWorkers(), std::vector<int>{1});
    EXPECT_EQ(Text(port->GetCost()), "Gold:3");
    EXPECT_EQ(port->GetStateName(), "docked");
    EXPECT_FALSE(port->TryOrder(true));
    EXPECT_EQ(port->GetSelectState(), kSelectRefused);
    EXPECT_EQ(portHooks.tips, std::vector<std::string>{"tooltip_port_wait"});
    EXPECT_EQ(Gold(), 3);
    {
        const auto& tip = Tip(port);
        EXPECT_EQ(tip.info.m_state, "");
        EXPECT_EQ(tip.info.m_needTitle, "tooltip_need");
        EXPECT_EQ(Text(tip.need), "Gold:3");
    }
    // The ship first backs off a little, then comes in slowing down.
    Frame(0.2f);
    EXPECT_GT(Length(ShipPos(port) - g_shipOffsetB), Length(start - g_shipOffsetB));
    const int frames = StepUntil([&] { return !port->IsShipSailing(); });
    EXPECT_FALSE(port->IsShipSailing());
    EXPECT_NEAR(ShipPos(port).x, g_shipOffsetB.x, 0.5f);
    EXPECT_NEAR(ShipPos(port).y, g_shipOffsetB.y, 0.5f);
    // Backing off 20 pixels at 50 a second, then slowing down all the way
    // in, which takes twice the time of a steady approach.
    const float expected = 20.0f / 50 + 2 * (Length(g_shipOffsetB - start) + 20) / 50;
    EXPECT_NEAR(0.2f + frames * 0.05f, expected, 0.1f) << "within two frames";
    EXPECT_EQ(port->GetRequiredWorkers(), std::vector<int>{0});

    // The trading order: the Pay amounts go, the worker disappears inside
    // and carries the Profit home.
    ASSERT_TRUE(port->TryOrder(true));
    EXPECT_EQ(Gold(), 0);
    StepUntil([&] { return port->GetStateName() == "trading"; });
    ASSERT_EQ(port->GetStateName(), "trading");
    EXPECT_FALSE(man->IsVisible());
    StepUntil([&] { return port->GetPhase() == 3; });
    EXPECT_TRUE(man->IsVisible());
    StepUntil([&] { return Count("Stone") == 4; });
    EXPECT_EQ(Count("Stone"), 4);

    // Phase 3: the finished port shows and refuses; the ship leaves.
    EXPECT_EQ(port->GetMirage(), port->GetStateLayer());
    EXPECT_FLOAT_EQ(port->GetStateLayer()->GetOpacity(), 1.0f);
    EXPECT_FALSE(port->TryOrder(true));
    EXPECT_EQ(portHooks.tips.back(), "tooltip_port_finish");
    EXPECT_EQ(Count("Stone"), 4);
    {
        const auto& tip = Tip(port);
        EXPECT_EQ(tip.info.m_needTitle, "") << "the finished port needs nothing";
        EXPECT_TRUE(tip.need.IsEmpty());
        EXPECT_TRUE(tip.info.m_missingTitle.empty());
    }
    const vec2 docked = ShipPos(port);
    for (int i = 0; i < 200; ++i) Frame(0.05f);
    vec2 away = ShipPos(port) - docked;
    EXPECT_GT(Length(away), 100.0f);
    vec2 way = g_shipOffsetC;
    EXPECT_NEAR(away.normalize() * way.normalize(), 1.0f, 1e-3) << "it leaves the way it was sent";
    EXPECT_FALSE(port->TryOrder(true));
}

TEST_F(PortTest, APortThatStartsBuiltTakesItsPayFirstAndThenCostsNothing) {
    CPort* port = AddPort(false);
    level->AddWorker(0, false);
    level->InitMoney(Goods({{"Gold", 3}}));
    Frame(0.05f);
    EXPECT_TRUE(port->IsBuilt());
    EXPECT_EQ(Text(port->GetCost()), "Gold:3");
    EXPECT_TRUE(port->GetOrderCost().IsEmpty());
    // Hovering a built port shows no mirage.
    SEventHandled handled;
    port->HandleMouseMove(0, port->LocalToWorld(vec2(20, 10)), &handled);
    EXPECT_EQ(port->GetMirage(), nullptr);

    ASSERT_TRUE(port->TryOrder(true));
    EXPECT_EQ(Gold(), 0);
    StepUntil([&] { return port->GetPhase() == 2; });
    ASSERT_EQ(port->GetPhase(), 2);
    EXPECT_TRUE(port->GetCost().IsEmpty());
    EXPECT_EQ(Count("Stone"), 0) << "the first worker carries nothing home";
}

TEST_F(PortTest, TheUnbuiltPortShowsItsMirageOnlyInTheBuildingPhase) {
    CPort* port = AddPort(true);
    Frame(0.05f);
    SEventHandled handled;
    port->HandleMouseMove(0, port->LocalToWorld(vec2(20, 10)), &handled);
    ASSERT_TRUE(handled);
    EXPECT_EQ(port->GetMirage(), port->GetStateLayer());
    SEventHandled away;
    port->HandleMouseMove(0, port->LocalToWorld(vec2(-400, -300)), &away);
    EXPECT_EQ(port->GetMirage(), nullptr);
    SEventHandled taken(true);
    port->HandleMouseMove(0, port->LocalToWorld(vec2(20, 10)), &taken);
    EXPECT_EQ(port->GetMirage(), nullptr) << "something in front took the move";
}

}  // namespace
}  // namespace workers_test
