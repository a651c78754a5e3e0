// Obstacles, bridges, characters and the quest gate: one order each, the
// worker hidden inside for the work and sent off with the Profit, the path
// graph opening behind them, the mouse ignored once they are done, and the
// bridge's finished pictures split around the workers.

#include "tests/gameobjects/worker_fixture.h"

#include "gameobjects/obstacle.h"
#include "tests/support/image_files.h"

namespace workers_test {
namespace {

// Assigns each count by name, so a name given twice keeps the last count instead of the sum.
SMoney Goods(std::initializer_list<std::pair<const char*, int>> items) {
    SMoney m;
    for (const auto& [name, count] : items) m[name] = count;
    return m;
}

// The home, the obstacle at point 1 and the mill at point 2 stand in line, so a route to the mill
// tells whether the obstacle still closes the way. An obstacle from AddObstacle costs 10 gold,
// needs one man and gives 2 logs; the figures in the tests follow from that.
class ObstacleTest : public WorkerTest {
protected:
    void SetUp() override {
        WorkerTest::SetUp();
        AddHome();
        // Behind point 1: the mill at 2 is reached only through it.
        mill = AddObject("bgObjGame", "Mill", 2, "<Workers Man=\"1\"/>", vec2(300, 300));
        man = level->AddWorker(0, false);
        Frame(0.05f);
    }
    // The cast yields null when the level creates some other class for the type, which is why the
    // first test asserts the pointer before it goes on.
    CObstacle* AddObstacle(const std::string& type, const std::string& name = "Rock") {
        return dynamic_cast<CObstacle*>(AddObject(
            type, name, 1, "<Workers Man=\"1\"/><Pay Gold=\"10\"/><Profit Log=\"2\"/>", vec2(300, 100)));
    }
    // The route and the worker go into locals that are dropped, since the tests compare only the
    // level's result code.
    int RouteTo(CGameObject* obj) {
        CPath route;
        CWorker* w = nullptr;
        return level->FindRoute(&route, obj, &w, nullptr, false);
    }
    // Aims at the middle of the current state's picture, converted from the object's own
    // coordinates to the world's, and calls the object's handler directly. Layers above it
    // therefore play no part, and the result is whether the object itself marked the event as
    // handled.
    bool Click(CGameObject* obj) {
        SEventHandled handled;
        obj->HandleMouseDown(0, obj->LocalToWorld(obj->GetStatePicturePos() + obj->GetSize() * 0.5f), &handled);
        return handled.m_handled;
    }

    CGameObject* mill = nullptr;
    CWorker* man = nullptr;
};

// The four kinds go through the same order, work and release here. They differ in whether the
// object is still available afterwards, which holds for questObject alone.
TEST_F(ObstacleTest, OneWorkOpensTheWayAndSendsTheWorkerOffWithTheProfit) {
    struct Case {
        const char* type;
        bool availableAfter;
    } cases[] = {{"obstacle", false}, {"bridge", false}, {"npc", false}, {"questObject", true}};
    // Each round replaces the whole purse with 30 gold, which also drops the 2 logs earned in the
    // round before. So 30 - 10 = 20 gold and 2 logs are the right figures for every kind.
    for (const Case& c : cases) {
        *level->GetMoney() = Goods({{"Gold", 30}});
        CObstacle* rock = AddObstacle(c.type);
        ASSERT_TRUE(rock) << c.type;
        EXPECT_TRUE(rock->BlocksPath());
        EXPECT_EQ(RouteTo(mill), CLevel::kWayBlocked) << c.type;

        ASSERT_TRUE(rock->TryOrder(true)) << c.type;
        EXPECT_EQ(Gold(), 20) << c.type << ": paid once";
        StepUntil([&] { return rock->GetWorker() != nullptr; });
        EXPECT_FALSE(man->IsVisible()) << c.type << ": inside for the work";
        // A worker sets out with the price as his cargo. It must be gone on arrival, and the logs
        // must not be there before the work is done.
        EXPECT_TRUE(man->GetCargo().IsEmpty()) << c.type << ": nothing taken on arrival";
        EXPECT_EQ(RouteTo(mill), CLevel::kWayBlocked) << c.type << ": still closed during the work";

        // The end of blocking is the signal that the work is over. No frame runs between this wait
        // and the checks below, so releasing the worker, showing him and loading the logs must all
        // be finished by that same step.
        StepUntil([&] { return !rock->IsBlocking(); });
        EXPECT_EQ(rock->GetWorker(), nullptr) << c.type << ": the released worker is forgotten";
        EXPECT_TRUE(man->IsVisible()) << c.type;
        EXPECT_EQ(man->GetCargo()["Log"], 2) << c.type;
        EXPECT_EQ(rock->IsAvailable(), c.availableAfter) << c.type;
        // The logs are counted after the walk home, so that a second credit on arrival would show
        // as 4 instead of 2.
        StepUntil([&] { return man->IsAtHome() && !man->IsWalking(); });
        EXPECT_EQ(RouteTo(mill), CLevel::kRouteFound) << c.type << ": the way is open";
        EXPECT_EQ(Count("Log"), 2) << c.type << ": counted once";
        EXPECT_EQ(Gold(), 20) << c.type;

        // Done: no more orders, clicks or hover.
        EXPECT_FALSE(rock->TryOrder(true)) << c.type;
        // A finished obstacle leaves the click unhandled, and the unchanged purse and the standing
        // worker show that no order slipped through.
        EXPECT_FALSE(Click(rock)) << c.type;
        EXPECT_EQ(Gold(), 20);
        EXPECT_FALSE(man->IsWalking());
        SEventHandled moved;
        // The pointer is put on the middle of the picture, so that a missing hover comes from the
        // finished state and not from a miss.
        rock->HandleMouseMove(0, rock->LocalToWorld(rock->GetStatePicturePos() + rock->GetSize() * 0.5f), &moved);
        EXPECT_FALSE(rock->IsHovered()) << c.type;
        EXPECT_FALSE(moved.m_handled) << c.type;
        // The next case's obstacle closes the point again.
    }
}

// With 5 gold against a price of 10 the order fails as a whole: nothing is taken from the purse
// and the point stays closed.
TEST_F(ObstacleTest, AnOrderThatCannotGoOutIsReportedAsRefused) {
    *level->GetMoney() = Goods({{"Gold", 5}});
    CObstacle* rock = AddObstacle("obstacle");
    EXPECT_FALSE(rock->TryOrder(true)) << "too little gold";
    EXPECT_EQ(Gold(), 5);
    EXPECT_TRUE(rock->BlocksPath());
    // A click ends in the red refusal tint.
    Frame(1.5f);
    // The refused click still counts as handled, so the refusal has to be read from the select
    // state and not from the return value.
    EXPECT_TRUE(Click(rock));
    EXPECT_EQ(rock->GetSelectState(), kSelectRefused);
}

TEST_F(ObstacleTest, TheIconFollowsTheKindAndTheName) {
    // Each icon told by its size.
    const std::map<std::string, int> sizes = {{"hammer.png", 10}, {"pick.png", 12}, {"dialog.png", 14}};
    std::filesystem::create_directories(dir.Path("data/ResIcons/onBuilds"));
    // The side lengths 10, 12 and 14 all differ, so the width of the created icon is enough to
    // tell which file it was loaded from.
    for (const auto& [file, side] : sizes)
        writeFile(dir.Path("data/ResIcons/onBuilds/" + file), makeArgbPng(side, side, [](int, int) { return 0xFFFFFFFFu; }));
    // Type and name decide together: Rock gives the pick to an obstacle but the hammer to a
    // bridge, and an npc gets the dialog picture unless it is called Temple_28_lvl.
    struct Case {
        const char* type;
        const char* name;
        const char* icon;
    } cases[] = {
        {"obstacle", "Rock", "pick.png"},       {"obstacle", "Cellar", "hammer.png"},
        {"questObject", "Stargate", "hammer.png"}, {"bridge", "Rock", "hammer.png"},
        {"npc", "Rock", "dialog.png"},           {"npc", "Temple_28_lvl", "hammer.png"},
    };
    for (const Case& c : cases) {
        CObstacle* obj = AddObstacle(c.type, c.name);
        // The object keeps a pointer to this stack layer, as GetIconParent shows, so Destroy is
        // called at the end of the round, before the layer goes out of scope.
        CLayer parent;
        obj->CreateIcon(&parent);
        EXPECT_EQ(obj->GetIconParent(), &parent);
        ASSERT_EQ(parent.GetChildCount(), 1) << c.type << " " << c.name;
        auto* icon = dynamic_cast<CDrawObjectChild*>(parent.GetChild(0));
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->GetSize().x, float(sizes.at(c.icon))) << c.type << " " << c.name;
        EXPECT_EQ(parent.GetOpacity(), 0.0f) << "shown when the work starts";
        obj->Destroy();
    }
}

// Both kinds show the same lists and differ in the title over the needs. The need is the full
// price of 10 gold although 4 are owned; it is not reduced to the missing 6.
TEST_F(ObstacleTest, BridgesAndCharactersListWhatTheyGiveAndNeed) {
    *level->GetMoney() = Goods({{"Gold", 4}});
    struct Case {
        const char* type;
        const char* needTitle;
    } cases[] = {{"bridge", "tooltip_build_res"}, {"npc", "tooltip_need"}};
    for (const Case& c : cases) {
        // The hooks gather tooltips across rounds, so the list is emptied first. Otherwise the
        // size of 1 and entry 0 would not speak of this round's object.
        hooks.tooltips.clear();
        CObstacle* obj = AddObstacle(c.type);
        obj->ShowToolTip(nullptr);
        ASSERT_EQ(hooks.tooltips.size(), 1u) << c.type;
        const auto& tip = hooks.tooltips[0];
        EXPECT_EQ(tip.info.m_name, "tip_Rock");
        EXPECT_EQ(tip.info.m_needTitle, c.needTitle);
        EXPECT_EQ(tip.info.m_profitTitle, "tooltip_profit");
        EXPECT_EQ(tip.info.m_missingTitle, "tooltip_not_enough_res");
        EXPECT_EQ(Text(tip.need), Text(Goods({{"Gold", 10}}))) << c.type;
        EXPECT_EQ(Text(tip.profit), Text(Goods({{"Log", 2}}))) << c.type << ": the Profit, not the empty pick-up";
        EXPECT_EQ(Text(tip.owned), Text(Goods({{"Gold", 4}})));
        // Worker kind 0 is the Man of the XML.
        EXPECT_EQ(tip.workers, std::vector<int>{0});
        obj->Destroy();
    }
}

// Builds bridges from XML to follow where each state's picture hangs: in the bridge itself, in the
// scene's ground layer or in its top layer.
class BridgeTest : public ObstacleTest {
protected:
    // A bridge at (300, 100) whose Start group and built group have that
    // many pictures.
    CBridge* AddBridge(int startPictures, int builtPictures) {
        std::string xml = R"(<Object type="bridge" name="Bridge" connectTo="1" posX="300" posY="100"><Workers Man="1"/>)";
        int index = 0;
        // Appends the states of one group. The index runs on across groups, so two Start pictures
        // take 0 and 1, the building state takes 2 and the built pictures begin at 3. Only the
        // first state of a group gets the extra attributes; house and roof pictures alternate.
        auto group = [&](int group, int count, const char* name, const char* extra) {
            for (int i = 0; i < count; ++i) {
                xml += "<State index=\"" + std::to_string(index++) + "\" name=\"" + name + std::to_string(i) +
                       "\" type=\"Sprite\" path=\"" + (i % 2 ? "roof.tga" : "house.tga") + "\" GroupIndex=\"" +
                       std::to_string(group) + "\"" + (i == 0 ? extra : "") + "/>";
            }
        };
        group(0, startPictures, "unbuilt", R"( ActiveBy="Start" ID="0")");
        group(1, 1, "building", R"( ActiveBy="PersInto" WorkTime="1" ID="1" NextState="2")");
        group(2, builtPictures, "built", R"( ID="2")");
        xml += "</Object>";
        pugi::xml_document element;
        EXPECT_TRUE(element.load_string(xml.c_str())) << xml;
        return dynamic_cast<CBridge*>(level->CreateObject(element.first_child()));
    }
    // Null stands both for a state without a picture and for a picture that hangs in no layer.
    CLayer* Holder(CBridge* b, int state) {
        return b->GetStateImage(unsigned(state)) ? dynamic_cast<CDrawObjectChild*>(b->GetStateImage(unsigned(state)))->GetParent()
                                                 : nullptr;
    }
};

// The first built picture goes to the ground layer, the second to the top layer, and a third stays
// in the bridge. That is why the list of moved states never grows beyond two here.
TEST_F(BridgeTest, FinishedPicturesLieUnderAndOverTheWorkersAndKeepTheirPlace) {
    struct Case {
        int built;
        std::vector<const char*> holders;    // "bridge", "ground", "top" per built picture
    } cases[] = {
        {1, {"ground"}},
        {2, {"ground", "top"}},
        {3, {"ground", "top", "bridge"}},
    };
    for (const Case& c : cases) {
        // Counted anew in each round, before the bridge exists, as the base for the check after
        // Destroy.
        const int groundBefore = root->m_curGround->GetChildCount();
        CBridge* b = AddBridge(2, c.built);
        ASSERT_TRUE(b);
        Frame(0.05f);
        // In the Start state the first picture stays in the bridge.
        EXPECT_EQ(Holder(b, 0), b);
        EXPECT_EQ(Holder(b, 1), root->m_curTop);
        const int first = 3;
        // A picture's own position is relative to whichever layer holds it. The place is therefore
        // noted in world coordinates before the state changes and compared in world coordinates
        // after the move.
        const vec2 screen = b->LocalToWorld(b->GetStateImage(first)->GetPos());
        b->SetState(first);
        Frame(0.05f);
        for (int i = 0; i < c.built; ++i) {
            const std::string want = c.holders[size_t(i)];
            CLayer* layer = want == "ground" ? root->m_curGround : want == "top" ? root->m_curTop : b;
            EXPECT_EQ(Holder(b, first + i), layer) << c.built << " pictures, picture " << i;
        }
        EXPECT_EQ(int(b->GetMovedStates().size()), std::min(c.built, 2));
        CDrawObject* moved = b->GetStateImage(first);
        EXPECT_EQ(root->m_curGround->LocalToWorld(moved->GetPos()), screen) << "the same place on screen";
        // The Start pictures went back into the bridge, out of sight.
        EXPECT_EQ(Holder(b, 0), nullptr);
        EXPECT_EQ(Holder(b, 1), nullptr);
        // The moved pictures are children of the scene's layers and no longer of the bridge, so
        // destroying the bridge has to take them out there as well.
        b->Destroy();
        Frame(0.05f);
        EXPECT_EQ(root->m_curGround->GetChildCount(), groundBefore) << "its pictures go with it";
    }
}

// In the broken group the mask is the second entry, the place from which a second picture would go
// to the top layer. It has to stay with the bridge, or the bridge would lose the area that takes
// clicks.
TEST_F(BridgeTest, ItsMasksStayItsHitAreaInEveryState) {
    // As the game's bridges are drawn: each group a picture and its mask,
    // the built group a second picture for the top layer.
    dir.Write("hit.mask", std::string("\x02\x02\x04\x0f", 4));
    const char* xml = R"(<Object type="bridge" name="Bridge" connectTo="1" posX="300" posY="100"><Workers Man="1"/>
      <State index="0" ID="0" name="broken" ActiveBy="Start" GroupIndex="0" type="Sprite" path="house.tga"/>
      <State index="1" name="brokenMask" GroupIndex="0" type="Mask" path="hit.mask"/>
      <State index="2" ID="1" name="building" ActiveBy="PersInto" WorkTime="1" NextState="2" GroupIndex="1" type="Sprite" path="house.tga"/>
      <State index="3" ID="2" name="built" GroupIndex="2" type="Sprite" path="house.tga"/>
      <State index="4" name="builtTop" GroupIndex="2" type="Sprite" path="roof.tga"/>
      <State index="5" name="builtMask" GroupIndex="2" type="Mask" path="hit.mask"/></Object>)";
    pugi::xml_document element;
    ASSERT_TRUE(element.load_string(xml));
    auto* b = dynamic_cast<CBridge*>(level->CreateObject(element.first_child()));
    ASSERT_TRUE(b);
    Frame(0.05f);
    EXPECT_TRUE(b->HitTest(b->LocalToWorld(vec2(3, 3)))) << "the broken bridge takes the player's click";
    EXPECT_FALSE(b->HitTest(b->LocalToWorld(vec2(12, 3))));
    // The argument is an index, not an ID: 3 is the first picture of the built group, whose ID is
    // 2. That group spans the indexes 3 to 5: two pictures and the mask.
    b->SetState(3);
    Frame(0.05f);
    EXPECT_EQ(Holder(b, 4), root->m_curTop) << "the second picture still goes to the top layer";
    // The built pictures have moved to other layers by now, so this hit cannot rest on a picture
    // held by the bridge.
    EXPECT_TRUE(b->HitTest(b->LocalToWorld(vec2(3, 3))));
}

}  // namespace
}  // namespace workers_test
