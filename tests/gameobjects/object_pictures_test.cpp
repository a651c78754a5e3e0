// State pictures of the special kinds on a game object: effects that emit
// only while shown, random alternatives, and floating amount labels.

#include <gtest/gtest.h>

#include "framework/particle_system.h"
#include "gameobjects/object_pictures.h"
#include "gameobjects/resource.h"
#include "tests/gameobjects/object_fixture.h"

namespace {

using objects_test::ObjectTest;

// The state's picture is a signal object that owns no drawing of its own here: the test reaches
// the effect through it, and showing or hiding the state starts or stops the emission.
TEST_F(ObjectTest, AnEffectEmitsOnlyWhileItsStateIsShown) {
    // An empty effect file is enough, since only the emission flag, the parent and the position
    // are checked.
    dir.Write("obj/smoke.pyro", "");
    CGameObject* obj = Load(R"(<Object>
      <State name="idle" ActiveBy="Start" type="Sprite" path="house.tga"/>
      <State name="smoke" ActiveBy="Click" type="PartSys" path="smoke.pyro" GroupIndex="1"/></Object>)");
    auto* signal = dynamic_cast<CGameObjParticleSignal*>(obj->GetStateImage(1));
    ASSERT_NE(signal, nullptr);
    CGameObjParticle* effect = signal->GetParticle();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetParent(), obj) << "the effect is the object's child";
    Frame(0.1f);
    EXPECT_TRUE(effect->IsEmitStopped()) << "hidden state: no emission";
    obj->Activate(CGameObject::kClick);
    // Two frames let the switch of pictures and then the change of emission take place before the
    // check.
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_FALSE(effect->IsEmitStopped());
    obj->GoToState("idle");
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_TRUE(effect->IsEmitStopped());
    // Moving the signal has to move the effect, because the effect hangs on the object and not on
    // the signal.
    signal->SetPos(vec2(7, 8));
    EXPECT_EQ(effect->ITransformable::GetPos(), vec2(7, 8));
}

// The first name becomes wheel$p1$B or wheel$p-1$B, and the second state is called wheelB. The
// values 1 and -1 each force one outcome, so the random draw cannot make the test flicker.
TEST_F(ObjectTest, ARandomAlternativeShowsOneOfTwoPictures) {
    struct Case {
        const char* probability;
        bool mine;
    } cases[] = {{"1", true}, {"-1", false}};
    for (const Case& c : cases) {
        CGameObject* obj = Load(std::string(R"(<Object>
          <State name="wheel$p)") + c.probability + R"($B" ActiveBy="Start" type="Sprite" path="house.tga"/>
          <State name="wheelB" type="Sprite" path="roof.tga"/></Object>)");
        // The & binds tighter than the ?:, so this reads the visible bit as a bool. Exactly one of
        // the two pictures must have it.
        EXPECT_EQ(dynamic_cast<IChildable*>(obj->GetStateImage(0))->GetFlags() & IChildable::kVisible ? true : false,
                  c.mine) << c.probability;
        EXPECT_EQ(dynamic_cast<IChildable*>(obj->GetStateImage(1))->GetFlags() & IChildable::kVisible ? true : false,
                  !c.mine) << c.probability;
        // The zero-length frame lets the removal happen before the next case loads, without
        // advancing any clock.
        obj->Destroy();
        Frame(0);
    }
}

TEST_F(ObjectTest, AmountLabelsShowEachGainedResourceThenGo) {
    // The table is global, so it is emptied before this test writes its own names and again at the
    // end for the tests that follow.
    g_resourceTable.clear();
    dir.Write("data/Resourses.xml",
              R"(<resourses><resourse name="Gold"/><resourse name="Log"/><resourse name="Stone"/></resourses>)");
    CGameObject* obj = Load(R"(<Object posX="100" posY="100"><State name="a" ActiveBy="Start" type="Sprite" path="house.tga"/></Object>)");
    SMoney amount;
    amount["Stone"] = 2;
    amount["Gold"] = 3;
    // Log is listed with 0 and gets no entry: Gold and Stone give 2 x 2 = 4 children.
    amount["Log"] = 0;
    CLayer* label = ShowAmountLabel(obj, amount, true);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetParent(), root->m_curOverlay);
    EXPECT_EQ(label->GetChildCount(), 4) << "a text and an icon for each resource above 0";
    // The id is kept because the pointer must not be used once the label is deleted.
    const int id = label->GetId();
    obj->Destroy();
    // 16 frames of 0.1 s make 1.6 s, past the label's 1.3 s.
    for (int i = 0; i < 16; ++i) Frame(0.1f);
    EXPECT_FALSE(IChildable::IsAlive(id)) << "gone after 1.3 s, even though its object went first";
    g_resourceTable.clear();
}

// The menu's level plays itself with its overlay paused: a label there
// would never end, and one is made for every delivery.
TEST_F(ObjectTest, NoAmountLabelOnAPausedOverlay) {
    g_resourceTable.clear();
    dir.Write("data/Resourses.xml", R"(<resourses><resourse name="Gold"/></resourses>)");
    CGameObject* obj = Load(R"(<Object posX="100" posY="100"><State name="a" ActiveBy="Start" type="Sprite" path="house.tga"/></Object>)");
    SMoney amount;
    amount["Gold"] = 3;
    root->m_curOverlay->SetActive(false);
    // The count shows that no half-made label stays behind when null is returned.
    const int before = root->m_curOverlay->GetChildCount();
    EXPECT_EQ(ShowAmountLabel(obj, amount, true), nullptr);
    EXPECT_EQ(root->m_curOverlay->GetChildCount(), before);
    // The same call succeeds once the overlay is active, so the overlay alone caused the refusal.
    root->m_curOverlay->SetActive(true);
    EXPECT_NE(ShowAmountLabel(obj, amount, true), nullptr);
    g_resourceTable.clear();
}

}  // namespace
