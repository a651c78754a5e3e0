// Decorations: they take no orders and no tint and sort by their bottom
// edge; an animal roams between its start and its rest point, turns, idles
// and stops for a click pose; a wave rolls towards its graph point.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "gameobjects/back_object.h"
#include "tests/gameobjects/worker_fixture.h"

namespace {

// Builds decorations, an animal and a wave from XML text in a real level and watches them as
// frames pass. Make parses one element and hands it to the level; Animal adds a fixed goat on top
// of it, with its states put together by State. Each test then clicks or steps time and reads back
// position, state name, opacity or sort key. The level comes from the fixture, so objects made
// earlier in a test stay in it while later ones are added.
class BackObjectTest : public workers_test::WorkerTest {
protected:
    CGameObject* Make(const std::string& xml) {
        // The document lives only for this call, so the level has to take what it needs from the
        // node before Make returns.
        pugi::xml_document element;
        EXPECT_TRUE(element.load_string(xml.c_str())) << xml;
        return level->CreateObject(element.first_child());
    }
    // An animal of 100 x 60 at (100, 300) with a rest point 200 to the right
    // of its picture's centre; states as given.
    CAnimal* Animal(const std::string& speed, const std::string& states) {
        // Speed is pasted in as text, which lets a test pass an empty or negative value just as a
        // level file could.
        auto* animal = dynamic_cast<CAnimal*>(Make("<Object type=\"animal\" name=\"Goat\" posX=\"100\" posY=\"300\" "
                                                   "resPoint=\"250,30\" animalSpeed=\"" + speed + "\">" + states +
                                                   "</Object>"));
        // A fatal ASSERT cannot be used in a function that returns a value, so a wrong type is
        // reported here and the null still goes to the caller.
        EXPECT_NE(animal, nullptr);
        return animal;
    }
    // The extra text lands inside the tag, so it must be well-formed attributes. NextState names
    // another state's ID: a "rotate" with NextState 0 goes back to the "run" made with ID 0.
    static std::string State(const char* name, int id, const char* extra = "") {
        return std::string("<State name=\"") + name + "\" type=\"Sprite\" path=\"house.tga\" ID=\"" +
               std::to_string(id) + "\" " + extra + "/>";
    }
};

TEST_F(BackObjectTest, DecorationsTakeNoOrdersNoTintAndSortByTheirBottom) {
    for (const char* type : {"bgObject", "bgWithWater", "bgObjGame", "bgObjTop", "waterSplatter"}) {
        SCOPED_TRACE(type);
        CGameObject* obj = Make(std::string("<Object type=\"") + type + "\" name=\"bg\" posX=\"10\" posY=\"40\">" +
                                State("normal", 0, "ActiveBy=\"Start\"") + "</Object>");
        ASSERT_NE(dynamic_cast<CBackObject*>(obj), nullptr);
        obj->Activate(CGameObject::kStart);
        EXPECT_FALSE(obj->TryOrder(true));
        // The refused state is asked for on purpose: the decoration has to drop it, so reading
        // back gives kSelectNone.
        obj->SetSelectState(kSelectRefused);
        EXPECT_EQ(obj->GetSelectState(), kSelectNone);
        // Water decorations are drawn by the water pass and sort with nothing.
        if (std::string(type) != "bgWithWater") {
            EXPECT_EQ(obj->GetSortKey(), 40 + 60) << "its y plus its height";
        }
    }
}

TEST_F(BackObjectTest, AnAnimalWalksToItsRestPointTurnsAndComesBack) {
    // Fixes the rand() sequence, so whatever is drawn from it during the walk is the same on each
    // run.
    std::srand(1);
    CAnimal* goat = Animal("100", State("run", 0, "ActiveBy=\"Start\"") +
                                      State("rotate", 1, "WorkTime=\"0.5\" NextState=\"0\""));
    // 250,30 from the picture's corner, the picture's centre at the position.
    EXPECT_EQ(goat->GetRestPoint().x, 100 + 250 - 50);
    // The top edge is at 300 - 30 = 270 and the rest point 30 below it, at 300. That is the
    // starting height, so the walk is horizontal and the checks below need only x.
    EXPECT_EQ(goat->GetRestPoint().y, 300 + 30 - 30);
    const vec2 start = goat->GetPos();
    // 200 px at 100 px/s: the turn after 2 s, then standing while it turns.
    StepUntil([&] { return goat->GetStateName() == "rotate"; }, 200);
    // The wait above is bounded and may end without the turn, so its condition is checked again.
    EXPECT_EQ(goat->GetStateName(), "rotate");
    EXPECT_NEAR(goat->GetPos().x, goat->GetRestPoint().x, 1.0f);
    const float x = goat->GetPos().x;
    Frame(0.2f);
    // Compared exactly, not nearly: 0.2 s lies within the 0.5 s of the turn, while a walking
    // animal would have moved 20 px.
    EXPECT_EQ(goat->GetPos().x, x) << "it stands while it turns";
    StepUntil([&] { return goat->GetPos().x < x - 20; }, 200);
    EXPECT_LT(goat->GetPos().x, x - 20) << "after the turn it walks back";
    StepUntil([&] { return std::fabs(goat->GetPos().x - start.x) < 1; }, 400);
    EXPECT_NEAR(goat->GetPos().x, start.x, 1.0f);
}

TEST_F(BackObjectTest, AClickPoseStopsTheAnimalOnlyWhenItHasOne) {
    struct Case {
        const char* name;
        bool hasPose;
    } const cases[] = {{"with a click pose", true}, {"without", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share the walking state with ID 0; the pose is the sole difference, and its
        // NextState leads back to walking.
        std::string states = State("run", 0, "ActiveBy=\"Start\"");
        if (c.hasPose) states += State("onClick", 1, "WorkTime=\"1\" NextState=\"0\"");
        CAnimal* goat = Animal("100", states);
        Frame(0.1f);
        // The refusal is only the return value. The same call is what starts the click pose, so it
        // also serves as the click here.
        EXPECT_FALSE(goat->TryOrder(true)) << "an animal never takes an order";
        // Read after the click, so that 0.3 s of walking on would show as about 30 px, well inside
        // the pose's one second.
        const float x = goat->GetPos().x;
        Frame(0.3f);
        if (c.hasPose) {
            EXPECT_EQ(goat->GetStateName(), "onClick");
            EXPECT_EQ(goat->GetPos().x, x) << "it stands for the pose";
            StepUntil([&] { return goat->GetPos().x > x + 5; }, 100);
            EXPECT_GT(goat->GetPos().x, x + 5) << "and walks on when it ends";
        } else {
            EXPECT_GT(goat->GetPos().x, x) << "nothing would end a pause: it walks on";
        }
    }
}

TEST_F(BackObjectTest, AnAnimalWithoutASpeedIsReportedAndStandsStill) {
    for (const char* speed : {"0", "-5", ""}) {
        SCOPED_TRACE(speed);
        // Emptied before each animal is made, so that the count of one below belongs to this speed
        // alone.
        boxes.Clear();
        CAnimal* goat = Animal(speed, State("run", 0, "ActiveBy=\"Start\""));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_NE(boxes.Boxes()[0].text.find("animalSpeed"), std::string::npos);
        const vec2 start = goat->GetPos();
        // Four seconds, long enough for even a slow default speed to show up in the exact
        // comparisons below.
        for (int i = 0; i < 40; ++i) Frame(0.1f);
        EXPECT_EQ(goat->GetPos().x, start.x);
        EXPECT_EQ(goat->GetPos().y, start.y);
    }
}

TEST_F(BackObjectTest, AWaveFacesItsPointAndFadesInAsItRolls) {
    // Point 3 is at (500, 100); the wave's centre at (200, 70) + (50, 30).
    CGameObject* wave = Make("<Object type=\"wave\" name=\"Wave\" posX=\"200\" posY=\"70\" connectTo=\"3\">" +
                             State("normal", 0, "ActiveBy=\"Start\"") + "</Object>");
    ASSERT_NE(dynamic_cast<CWave*>(wave), nullptr);
    // The remainder folds whole turns away, so -pi/2 and 3pi/2 both give 0. The way from the
    // centre (250, 100) to (500, 100) is straight along +x, hence the expected -pi/2.
    const float turn = std::remainder(wave->GetAngle() + 3.14159265f / 2, 2 * 3.14159265f);
    EXPECT_NEAR(turn, 0.0f, 1e-4f) << "turned by -pi/2 for a point straight along +x";
    EXPECT_EQ(wave->GetOpacity(), 0.0f);
    const vec2 start = wave->GetPos();
    for (int i = 0; i < 20; ++i) Frame(0.1f);
    EXPECT_GT(wave->GetPos().x, start.x);
    EXPECT_GT(wave->GetOpacity(), 0.0f);
}

}  // namespace
