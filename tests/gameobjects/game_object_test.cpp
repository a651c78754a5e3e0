// Game objects built from their elements: what loading reads, its errors,
// and the seasonal picture paths.

#include <gtest/gtest.h>

#include <sstream>

#include "framework/click_area.h"
#include "gameobjects/object_pictures.h"
#include "tests/gameobjects/object_fixture.h"

namespace {

using objects_test::ObjectTest;

// Six State elements give four states, because the selector and the AlwaysTop picture are set
// apart. The selector comes first, so element positions and state positions differ by one from
// there on. Names are given both as name and as imgName, and one picture type is unknown on
// purpose.
const char* const kFull = R"(
<Object name="Bakery" type="build" posX="10.7" posY="20" tickPoint="5,6">
  <Pay Gold="5" Wood="2"/>
  <Profit Bread="3"/>
  <Build Stone="4"/>
  <Repair Wood="1"/>
  <Workers Man="2" Woman="1"/>
  <State imgName="selector" path="sel_M.tga" posX="3" posY="4"/>
  <State name="notBuilded" type="Sprite" path="house.tga" ActiveBy="Start" posX="1" posY="2" Destination="goal_built"/>
  <State name="building" type="Sprite" path="roof.tga" ActiveBy="Click" ID="7" NextState="8" GroupIndex="1"
         WorkTime="5" flip="1"/>
  <State imgName="normal" type="Sprite" path="house.tga" ID="8" GroupIndex="2" InTopLayer="1" Destination="goal_up"/>
  <State name="flag" type="Sprite" path="roof.tga" ActiveBy="AlwaysTop"/>
  <State name="ghost" type="Nothing" GroupIndex="3"/>
</Object>)";

TEST_F(ObjectTest, LoadingReadsEveryAttributeOfTheElement) {
    CGameObject* obj = Load(kFull);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(obj->GetObjectName(), "Bakery");
    EXPECT_EQ(obj->ITransformable::GetPos(), vec2(10, 20)) << "fractions of a position are dropped";
    // The start state is "notBuilded", yet a plain object reports its Pay as the cost; charging
    // the Build element instead is what the factory does.
    EXPECT_EQ(obj->GetCost()["Gold"], 5);
    EXPECT_EQ(obj->GetCost()["Wood"], 2);
    EXPECT_EQ(obj->GetProfit(false)["Bread"], 3);
    EXPECT_EQ(obj->GetRepairCost()["Wood"], 1);
    // The list has one entry per worker, not per kind: two men give 0, 0 and one woman gives 1.
    EXPECT_EQ(obj->GetWorkerKinds(), (std::vector<int>{0, 0, 1}));
    // Pay, Profit, then the build cost of the notBuilded start state.
    ASSERT_EQ(hooks.registered.size(), 3u);
    EXPECT_EQ(hooks.registered[2]["Stone"], 4);

    // The element has no attribute for the size; the letter comes from the picture's name,
    // sel_M.tga.
    EXPECT_EQ(obj->GetSelector().m_sizeCode, 'M');
    EXPECT_EQ(obj->GetSelectorPos(), vec2(3, 4));
    EXPECT_EQ(obj->GetSelectorSize(), vec2(50, 10));
    // The tickPoint of 5,6 in the element is not used here; the computed point takes its place.
    EXPECT_EQ(obj->GetTickPoint(), vec2(28, 32)) << "computed for every object but the mills";

    // The selector and the always-on-top picture are no states.
    ASSERT_EQ(obj->GetStateCount(), 4);
    const char* names[] = {"notBuilded", "building", "normal", "ghost"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(obj->GetStateRecord(i)->m_name, names[i]);
    EXPECT_EQ(obj->GetStateRecord(0)->m_nextState, 1) << "the default successor counts the selector element";
    // An explicit ID and NextState are kept as written. They are IDs, so 8 means the state with
    // that ID and not the ninth in the list.
    EXPECT_EQ(obj->GetStateRecord(1)->m_id, 7);
    EXPECT_EQ(obj->GetStateRecord(1)->m_nextState, 8);
    EXPECT_FLOAT_EQ(obj->GetStateRecord(1)->m_workTime, 5);
    EXPECT_EQ(obj->GetStateRecord(1)->m_activeBy, CGameObject::kClick);
    // The state itself still exists and counts, so code that walks the states must expect a null
    // picture.
    EXPECT_EQ(obj->GetStateImage(3), nullptr) << "an unknown picture type gives no picture";
    // "normal" is the fourth State element but the third state, so its destination is registered
    // under 2.
    EXPECT_EQ(hooks.destinations, (std::vector<std::string>{"0:goal_built", "2:goal_up"}))
        << "destinations count the states, not the selector";

    EXPECT_EQ(obj->GetState(), 0);
    EXPECT_EQ(obj->GetStatePicturePos(), vec2(1, 2));
    EXPECT_EQ(obj->GetSize(), vec2(100, 60));
    // The key is the y of the picture's middle: the object's 20, the picture's offset 2 and half
    // of its height 60.
    EXPECT_FLOAT_EQ(obj->GetSortKey(), 20 + 2 + 30);
    auto* flipped = dynamic_cast<CSelectableDrawTransform*>(obj->GetStateImage(1));
    ASSERT_NE(flipped, nullptr);
    EXPECT_TRUE(flipped->IsFlipX());
    EXPECT_FALSE(flipped->IsFlipY());
    EXPECT_EQ(flipped->GetPivot(), vec2(20, 10));
    EXPECT_TRUE(obj->GetStateRecord(2)->m_inTopLayer);
    // A top layer picture lives outside the object, so it must carry the object's position itself.
    // An ordinary one moves with its parent and stays at 0,0.
    EXPECT_EQ(obj->GetStateImage(2)->GetPos(), vec2(10, 20)) << "placed in the level's top layer";
    EXPECT_EQ(obj->GetStateImage(1)->GetPos(), vec2(0, 0));
    auto* top = dynamic_cast<CLayer*>(obj->FindChild("alwaysTopLayer"));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetChildCount(), 1);

    // States outside the current group have no parent; the top layer picture
    // goes to the level's top layer when its state is entered.
    EXPECT_EQ(dynamic_cast<IChildable*>(obj->GetStateImage(1))->GetParent(), nullptr);
    // Entering the state is what attaches the picture, and it goes to the level's top layer
    // instead of under the object.
    obj->SetState(2);
    EXPECT_EQ(dynamic_cast<IChildable*>(obj->GetStateImage(2))->GetParent(), root->m_curTop);
}

TEST_F(ObjectTest, LoadingErrorsAreBoxedAndTheObjectStaysUsable) {
    struct Case {
        const char* what;
        const char* xml;
        std::vector<std::string> boxes;
        // The index of the entered state, or -1 when the object has none.
        int state;
    } cases[] = {
        {"no state at all", R"(<Object name="Empty"/>)", {"Error: There are no start state!"}, -1},
        {"only a selector", R"(<Object><State imgName="selector" path="sel_M.tga"/></Object>)",
         {"Error: There are no start state!"}, -1},
        {"the first state starts when none says Start, with or without ActiveBy",
         R"(<Object><State name="a" type="Sprite" path="house.tga"/><State name="b" ActiveBy="Click"/></Object>)",
         {},
         0},
        {"the first of two Start states is entered",
         R"(<Object><State name="a" ActiveBy="Click"/><State name="b" ActiveBy="Start"/><State name="c" ActiveBy="Start"/></Object>)",
         {},
         1},
        {"a path out of the data folder loads no picture",
         R"(<Object><State name="a" type="Sprite" path="../../../etc/passwd" ActiveBy="Start"/></Object>)",
         {},
         0},
    };
    for (const Case& c : cases) {
        boxes.Clear();
        CGameObject* obj = Load(c.xml);
        // The whole list is compared, so an extra or repeated message fails the case as well.
        EXPECT_EQ(Boxes(), c.boxes) << c.what;
        EXPECT_EQ(obj->GetState(), c.state) << c.what;
        // An object without a state must refuse the click. For the others either answer will do,
        // but the call is still made.
        EXPECT_FALSE(obj->Activate(CGameObject::kClick) && c.state < 0) << c.what;
        EXPECT_FALSE(obj->HitTest(vec2(-1000, -1000))) << c.what;
        obj->Destroy();
        Frame(0);
    }
}

TEST_F(ObjectTest, AMissingRepairCostIsToldOnceAndCostsNothing) {
    // While broken the object costs its repair, which is missing here, so the three Gold of Pay
    // must not show up as the price.
    CGameObject* obj = Load(R"(<Object><Pay Gold="3"/><State name="broken" ActiveBy="Start"/></Object>)");
    EXPECT_TRUE(obj->IsBroken());
    EXPECT_TRUE(obj->GetCost().IsEmpty());
    // Asked a second time on purpose: the cost is read repeatedly, and the error must still appear
    // just once in the final list.
    EXPECT_TRUE(obj->GetCost().IsEmpty());
    EXPECT_TRUE(obj->GetProfit(true).IsEmpty());
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Error: Set repair cost!"}));
}

// The random part is applied in both directions, so 4 with a range of 1 gives anything from 3 to
// 5. A range of 0 leaves the time exact. Three states are drawn because one could fall inside the
// range by luck.
TEST_F(ObjectTest, WorkTimesVaryWithinTheirRandomRange) {
    CGameObject* obj = Load(R"(<Object>
      <State name="a" ActiveBy="Start" WorkTime="4" WorkTimeRand="0"/>
      <State name="b" WorkTime="4" WorkTimeRand="1"/><State name="c" WorkTime="4" WorkTimeRand="1"/>
      <State name="d" WorkTime="4" WorkTimeRand="1"/></Object>)");
    EXPECT_FLOAT_EQ(obj->GetStateRecord(0)->m_workTime, 4);
    for (int i = 1; i < 4; ++i) {
        EXPECT_GE(obj->GetStateRecord(i)->m_workTime, 3.0f);
        EXPECT_LE(obj->GetStateRecord(i)->m_workTime, 5.0f);
    }
}

TEST_F(ObjectTest, WinterLevelsUseTheWinterPictureWhenItExists) {
    // The winter picture is 10 by 10 while the ordinary house is 100 by 60, so the object's size
    // at the end reveals which of the two was loaded.
    layers_test::WritePicture(dir.Path("obj/Winter/house.tga"), 10, 10, 0xFFFFFFFFu);
    // Levels 21 to 30 are the winter ones, both ends included, and 20 and 31 lie just outside. A
    // level name whose ending is not a number, or an empty one, counts as no winter. The roof has
    // no winter picture, so its path comes back unchanged.
    struct Case {
        const char* level;
        const char* path;
        const char* seasonal;
    } cases[] = {
        {"level25", "obj/house.tga", "obj/Winter/house.tga"},
        {"level21", "obj/house.tga", "obj/Winter/house.tga"},
        {"level30", "obj/lib/../../house.tga", "obj/Winter/house.tga"},
        {"level25", "obj/roof.tga", "obj/roof.tga"},
        {"level20", "obj/house.tga", "obj/house.tga"},
        {"level31", "obj/house.tga", "obj/house.tga"},
        {"level2a", "obj/house.tga", "obj/house.tga"},
        {"", "obj/house.tga", "obj/house.tga"},
    };
    for (const Case& c : cases) {
        NameLevel(c.level);
        EXPECT_EQ(GetSeasonalPath(c.path), c.seasonal) << c.level << " " << c.path;
    }
    // Loading goes through the same path choice, so the level must be named before the object is
    // loaded.
    NameLevel("level22");
    CGameObject* obj = Load(R"(<Object><State name="a" type="Sprite" path="house.tga" ActiveBy="Start"/></Object>)");
    EXPECT_EQ(obj->GetSize(), vec2(10, 10));
}

}  // namespace

namespace {

// The shared object kinds of the game's data: each starts, and every work
// state leads to a state that exists.
TEST_F(ObjectTest, EveryLibraryKindStartsAndItsWorkLeadsSomewhere) {
    pugi::xml_document library;
    // Reads the game's real library, so a mistake in that data fails here as well as one in the
    // code.
    ASSERT_TRUE(library.load_file(GAME_SOURCE_DIR "/data/data/ObjectLibrary.xml"));
    int kinds = 0;
    for (pugi::xml_node entry : library.child("GameObjects").children("Object")) {
        ++kinds;
        const std::string kind = entry.attribute("libType").as_string();
        EXPECT_FALSE(kind.empty());
        // As a level's object names it: library paths climb from the level's folder.
        std::ostringstream xml;
        // The entry is printed and parsed again into a document of its own, so changing the paths
        // below leaves the library as it was read.
        entry.print(xml);
        doc.reset();
        ASSERT_TRUE(doc.load_string(xml.str().c_str()));
        for (pugi::xml_node s : doc.first_child().children("State"))
            if (pugi::xml_attribute path = s.attribute("path")) path.set_value(("/../.." + std::string(path.as_string())).c_str());
        boxes.Clear();
        auto* obj = new CGameObject(root->m_curObjects, true);
        obj->LoadFromXml(doc.first_child(), "data/levels/level1");
        // Other messages are tolerated; what matters here is that no kind lacks a start state.
        for (const std::string& box : Boxes()) EXPECT_EQ(box.find("start state"), std::string::npos) << kind;
        EXPECT_EQ(obj->GetState(), 0) << kind;
        for (int i = 0; i < obj->GetStateCount(); ++i) {
            const SObjectState* s = obj->GetStateRecord(i);
            // A state without a work time does not run out by itself, so its successor needs no
            // check.
            if (s->m_workTime <= 0) continue;
            bool found = false;
            // The successor is an ID and not a position in the list, so all states are searched
            // for it.
            for (int j = 0; j < obj->GetStateCount(); ++j) found = found || obj->GetStateRecord(j)->m_id == s->m_nextState;
            EXPECT_TRUE(found) << kind << " " << s->m_name;
        }
        // A worker's visit is a work state, or the worker is never let go;
        // a disaster's state runs out, or the broken building stays busy
        // and no click can order its repair.
        for (int i = 0; i < obj->GetStateCount(); ++i) {
            const SObjectState* s = obj->GetStateRecord(i);
            if (s->m_activeBy == CGameObject::kDisaster) {
                EXPECT_GT(s->m_workTime, 0) << kind << " " << s->m_name;
            }
            if (s->m_activeBy != CGameObject::kPersInto) continue;
            // Enters the state directly, whatever the object was doing, to see whether it counts
            // as work.
            obj->SetState(i);
            EXPECT_TRUE(obj->IsWorking()) << kind << " " << s->m_name;
        }
        obj->Destroy();
        Frame(0);
    }
    // Without this the test would pass with an empty loop, for example if the elements' names had
    // changed.
    EXPECT_GE(kinds, 3);
}

}  // namespace

namespace {

// Pictures shown outside the object and the icon layer in the overlay go
// with it; a tooltip it asked for is hidden.
TEST_F(ObjectTest, NothingOfAnObjectOutlivesIt) {
    // State "a" is current and drawn in the level's top layer, while "b" belongs to another group
    // and so has no parent. Neither picture would go merely because the object's children do.
    CGameObject* obj = Load(R"(<Object name="Tower" posX="50" posY="50">
      <State name="a" ActiveBy="Start" type="Sprite" path="house.tga" InTopLayer="1"/>
      <State name="b" ActiveBy="Click" type="Sprite" path="roof.tga" GroupIndex="1"/></Object>)",
                            true);
    // IDs are noted while everything is alive, because the pointers must not be used after the
    // object is gone.
    const int onTop = dynamic_cast<IChildable*>(obj->GetStateImage(0))->GetId();
    const int resting = dynamic_cast<IChildable*>(obj->GetStateImage(1))->GetId();
    const int icons = obj->GetIconLayer()->GetId();
    EXPECT_EQ(dynamic_cast<IChildable*>(obj->GetStateImage(0))->GetParent(), root->m_curTop);
    obj->ShowToolTip(nullptr);
    // Stops here if no tooltip was made, since its ID is read next.
    ASSERT_NE(obj->GetHoverToolTip(), nullptr);
    const int tip = obj->GetHoverToolTip()->GetId();
    obj->Destroy();
    // Two frames pass, so that removals asked for during the first are also carried out before the
    // check.
    Frame(0);
    Frame(0);
    // Looking up by ID is valid for something already deleted, where reading through a pointer
    // would not be.
    for (int id : {onTop, resting, icons, tip}) EXPECT_FALSE(IChildable::IsAlive(id)) << id;
}

}  // namespace
