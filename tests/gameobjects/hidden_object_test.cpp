// Hidden objects: what a reveal yields, the reward's bounce and click,
// its flight to the HUD with the credit, and the flight paths.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "gameobjects/hidden_object.h"
#include "tests/gameobjects/world_fixture.h"

namespace {

using world_test::Amount;
using world_test::Counts;

struct FindHooks : objects_test::RecordingHooks {
    int found = 0;
    std::vector<CLayer*> ambers;
    void OnHiddenObjectFound(CGameObject*) override { ++found; }
    vec2 GetFlyTarget(const std::string&) override { return vec2(600, 20); }
    void FlyAmberToSlot(CLayer* icon) override { ambers.push_back(icon); }
};

std::string Hidden(const std::string& profit, int x = 300) {
    return R"(<Object name="Pot" type="hiddenObject" posX=")" + std::to_string(x) + R"(" posY="200">)" + profit +
           R"(<State name="hidden" type="Sprite" path="roof.tga" ActiveBy="Start" ID="0"/></Object>)";
}

class HiddenObjectTest : public world_test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        SetObjectHooks(&finds);
        CHiddenObject::ResetAll();
        namespace fs = std::filesystem;
        fs::create_directories(dir.Path("data/Menu/HUD"));
        fs::copy_file(dir.Path("obj/roof.tga"), dir.Path("data/Menu/HUD/amber.tga"));
    }
    void TearDown() override {
        CHiddenObject::ResetAll();
        WorldTest::TearDown();
    }
    CHiddenObject* LoadHidden(const std::string& profit, int x = 300) {
        return LoadInto(new CHiddenObject(root->m_curGround), Hidden(profit, x));
    }
    void Click(CHiddenObject* obj, int button = 1) {
        SEventHandled handled;
        obj->HandleMouseDown(button, obj->LocalToWorld(obj->GetSize() * 0.5f), &handled);
        Frame(0.6f);    // past the object's click pause
    }
    std::vector<FoundObject*> Rewards() {
        std::vector<FoundObject*> out;
        for (int i = 0; i < root->m_curTop->GetChildCount(); ++i)
            if (auto* f = dynamic_cast<FoundObject*>(root->m_curTop->GetChild(i))) out.push_back(f);
        return out;
    }
    // Lets the reward bounce until it rests, then clicks it.
    void Collect(FoundObject* f, vec2 miss = vec2()) {
        for (int i = 0; i < 400 && !f->IsResting(); ++i) Frame(0.01f);
        ASSERT_TRUE(f->IsResting());
        SEventHandled handled;
        f->HandleMouseDown(1, f->GetIcon()->LocalToWorld(vec2()) + miss, &handled);
        Frame(0.01f);
    }

    FindHooks finds;
};

TEST_F(HiddenObjectTest, TheRewardRule) {
    using R = CHiddenObject;
    struct Case {
        bool amberGiven, othersHidden, someHiddenEmpty, ownEmpty;
        int rand1, rand2;
        R::EReward want;
    } cases[] = {
        {false, false, false, false, 1, 1, R::kAmber},      // the last one yields the amber
        {false, true, false, true, 1, 0, R::kAmber},        // so does one without goods
        {false, true, false, false, 0, 1, R::kAmber},       // one chance in four
        {false, true, false, false, 1, 0, R::kGoods},       // amber kept: the goods may come
        {false, true, false, false, 1, 1, R::kNothing},
        {false, true, true, false, 0, 4, R::kGoods},        // an empty one still hides: it keeps the amber
        {true, false, false, false, 0, 8, R::kGoods},
        {true, true, false, false, 0, 3, R::kNothing},
        {true, true, false, true, 0, 0, R::kNothing},       // nothing to give
    };
    for (const Case& c : cases)
        EXPECT_EQ(R::ChooseReward(c.amberGiven, c.othersHidden, c.someHiddenEmpty, c.ownEmpty, c.rand1, c.rand2),
                  c.want)
            << c.amberGiven << c.othersHidden << c.someHiddenEmpty << c.ownEmpty << " " << c.rand1 << "," << c.rand2;
}

TEST_F(HiddenObjectTest, ARevealHappensOnceAndIsCounted) {
    CHiddenObject* empty = LoadHidden("");
    CHiddenObject* gold = LoadHidden(R"(<Profit Gold="2"/>)", 500);
    EXPECT_EQ(CHiddenObject::GetCreatedCount(), 2);
    EXPECT_EQ(empty->GetResPoint(), root->m_curGround->LocalToWorld(vec2(320, 210)));    // on the screen

    Click(empty, 2);    // the right button does nothing
    EXPECT_FALSE(empty->IsFound());
    Click(empty);
    EXPECT_TRUE(empty->IsFound());
    EXPECT_FALSE(empty->IsAvailable());
    EXPECT_TRUE(CHiddenObject::IsAmberGiven());
    EXPECT_EQ(CHiddenObject::GetHiddenCount(), 1);
    ASSERT_EQ(Rewards().size(), 1u);
    EXPECT_TRUE(Rewards()[0]->IsAmber());
    Click(empty);
    EXPECT_EQ(finds.found, 1);
    EXPECT_EQ(Rewards().size(), 1u);

    Click(gold);
    EXPECT_EQ(finds.found, 2);
    EXPECT_EQ(CHiddenObject::GetHiddenCount(), 0);
    EXPECT_LE(Rewards().size(), 2u);

    // The menu level behind the main menu keeps its own record.
    CLevel::GetMenuLevel()->Clear();
    EXPECT_TRUE(CHiddenObject::IsAmberGiven());
    EXPECT_EQ(CHiddenObject::GetCreatedCount(), 2);

    CLevel::GetCurrent()->Clear();
    EXPECT_FALSE(CHiddenObject::IsAmberGiven());
    EXPECT_EQ(CHiddenObject::GetCreatedCount(), 0);
}

TEST_F(HiddenObjectTest, TheRewardBouncesThreeTimesAndAClickOutsideMisses) {
    auto* f = new FoundObject(SMoney(), vec2(320, 210), vec2(320, 210));
    int landings = 0;
    for (int i = 0; i < 400 && !f->IsResting(); ++i) {
        Frame(0.01f);
        landings = f->GetBounces();
    }
    EXPECT_EQ(landings, 3);
    const float y = f->GetIcon()->GetPos().y;
    Frame(0.5f);
    EXPECT_EQ(f->GetIcon()->GetPos().y, y);    // at rest on the floor

    // The icon is 40 x 20: a click 21 pixels to the side misses.
    Collect(f, vec2(21, 0));
    EXPECT_FALSE(f->IsCollected());
    SEventHandled handled;
    f->HandleMouseDown(2, f->GetIcon()->LocalToWorld(vec2()), &handled);
    EXPECT_FALSE(f->IsCollected());
    Collect(f, vec2(19, 9));
    EXPECT_TRUE(f->IsCollected());
    ASSERT_EQ(finds.ambers.size(), 1u);
    EXPECT_EQ(finds.ambers[0]->GetParent(), root->m_curHud);
}

TEST_F(HiddenObjectTest, GoodsAreCreditedOnceOnArrival) {
    auto* f = new FoundObject(Amount({{"Gold", 2}}), vec2(320, 210), vec2(320, 210));
    Collect(f);
    ASSERT_TRUE(f->IsCollected());
    Run(0.3f, 0.05f);
    EXPECT_TRUE(Counts(Purse()).empty());    // still on its way
    Run(3.0f, 0.05f);
    EXPECT_EQ(Counts(Purse()), (std::map<std::string, int>{{"Gold", 2}}));
    EXPECT_TRUE(Rewards().empty());
    Run(2.0f, 0.05f);
    EXPECT_EQ(Counts(Purse()), (std::map<std::string, int>{{"Gold", 2}}));
}

TEST_F(HiddenObjectTest, AClearedLevelTakesTheFlyingCreditWithIt) {
    auto* f = new FoundObject(Amount({{"Gold", 2}}), vec2(320, 210), vec2(320, 210));
    Collect(f);
    Run(0.3f, 0.05f);
    CLevel::GetCurrent()->Clear();
    Run(6.0f, 0.05f);
    EXPECT_TRUE(Counts(Purse()).empty());
    EXPECT_TRUE(Rewards().empty());

    // Cleared while it pops out, and in the frame of its click.
    new FoundObject(Amount({{"Gold", 2}}), vec2(320, 210), vec2(320, 210));
    CLevel::GetCurrent()->Clear();
    Run(0.5f, 0.05f);
    auto* clicked = new FoundObject(Amount({{"Gold", 2}}), vec2(320, 210), vec2(320, 210));
    for (int i = 0; i < 400 && !clicked->IsResting(); ++i) Frame(0.01f);
    SEventHandled handled;
    clicked->HandleMouseDown(1, clicked->GetIcon()->LocalToWorld(vec2()), &handled);
    EXPECT_TRUE(clicked->IsCollected());
    CLevel::GetCurrent()->Clear();
    Run(6.0f, 0.05f);
    EXPECT_TRUE(Counts(Purse()).empty());
    EXPECT_TRUE(Rewards().empty());
}

TEST_F(HiddenObjectTest, FlyPaths) {
    const vec2 p(400, 400);
    EXPECT_EQ(MakeFlyPath(p, p, 2, 100), (std::vector<vec2>{p, p}));

    // Short: an arc through a control point off the straight line.
    const std::vector<vec2> arc = MakeFlyPath(vec2(400, 400), vec2(500, 400), 2, 100);
    ASSERT_EQ(arc.size(), 4u);
    EXPECT_EQ(arc[0], vec2(400, 400));
    EXPECT_EQ(arc[2], vec2(500, 400));
    EXPECT_EQ(arc[3], vec2(500, 400));
    EXPECT_FLOAT_EQ(arc[1].x, 450);
    EXPECT_FLOAT_EQ(std::fabs(arc[1].y - 400), 20);

    // Near the top edge a long flight is an arc too.
    EXPECT_EQ(MakeFlyPath(vec2(400, 50), vec2(1000, 50), 2, 100).size(), 4u);

    // Long: a damped wave that starts and ends on the line.
    const std::vector<vec2> wave = MakeFlyPath(vec2(200, 600), vec2(800, 600), 2, 100);
    ASSERT_EQ(wave.size(), 13u);
    EXPECT_EQ(wave.front(), vec2(200, 600));
    EXPECT_EQ(wave.back(), vec2(800, 600));
    EXPECT_NEAR(wave[11].x, 800, 1e-3);
    EXPECT_NEAR(wave[11].y, 600, 1e-3);
    const float peak = 100 * std::exp(-60.0f / 400) * std::sin(2 * 3.14159265f * 60 / 600);
    EXPECT_NEAR(wave[2].y - 600, peak, 1e-3);
    for (const vec2& v : wave) EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
}

}  // namespace
