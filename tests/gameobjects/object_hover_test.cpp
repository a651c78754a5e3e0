// A game object under the pointer: hit test, tint, the selector's mark and
// size, the tooltip request; and the tinted pictures drawn on the recording
// device.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/graphics/renderer.h"
#include "engine/graphics/sprite.h"
#include "gameobjects/level.h"
#include "gameobjects/object_pictures.h"
#include "gameobjects/worker.h"
#include "tests/gameobjects/object_fixture.h"

namespace {

using objects_test::ObjectTest;

const char* const kBakery = R"(
<Object name="Bakery" posX="200" posY="300">
  <Pay Gold="5"/>
  <Profit Bread="3"/>
  <Workers Man="1"/>
  <State name="idle" type="Sprite" path="%s" ActiveBy="Start"/>
</Object>)";

// The picture name is relative to the "obj" folder that Load hands to LoadFromXml. The order costs
// 5 gold and needs one man, the figures the forecasts below turn on.
std::string Bakery(const char* picture) {
    char text[512];
    std::snprintf(text, sizeof text, kBakery, picture);
    return text;
}

// An object in the way.
class Rock : public CGameObject {
public:
    // Has no parent, so it stays out of the tree and counts only through the graph point it is
    // connected to.
    Rock() : CGameObject(nullptr, false) {}
    bool BlocksPath() override { return true; }
};

class HoverTest : public ObjectTest {
protected:
    void Move(vec2 screen) {
        SEventHandled handled;
        root->DispatchMouseMove(0, screen, &handled);
    }
    static vec2 Screen(CGameObject* obj, vec2 local) { return obj->LocalToWorld(local); }
    // An empty string means no ring is shown, "(no picture)" a ring without a sprite. Keys come
    // back in lower case, so the file ok_M.png reads as ok_m.png.
    static std::string RingFile(CGameObject* obj) {
        const CDrawObjectTransform* ring = obj->GetSelector().m_image;
        if (!ring) return "";
        CBaseSprite* s = const_cast<CDrawObjectTransform*>(ring)->GetSprite();
        return s ? s->GetKey() : "(no picture)";
    }
    // A level with its home at point 0, a road to point 2 where the object
    // is attached, and one man: orders of the object can be carried out.
    CGameObject* OnRoad(CGameObject* obj) {
        CLevel* level = CLevel::GetCurrent();
        CGraf* graf = CGraf::Get(level);
        // The road, home and man are made on the first call only; later objects of the same test
        // join the same point 2. Points 0, 1 and 2 lie in a line, so whoever goes from home to the
        // object must pass point 1.
        if (graf->GetPointCount() == 0) {
            for (vec2 p : {vec2(0, 0), vec2(100, 0), vec2(200, 0)}) graf->AddPoint(p);
            graf->AddConnection(0, 1);
            graf->AddConnection(1, 2);
            pugi::xml_document home;
            EXPECT_TRUE(home.load_string(R"(<Object type="home" name="Home" connectTo="0"/>)"));
            level->CreateObject(home.first_child());
            level->AddWorker(0, false);
        }
        graf->ConnectObject(obj, 2);
        return obj;
    }
    // r,g,b,a of the picture's select colour.
    static std::string Tint(CGameObject* obj) {
        const sColor4c c = dynamic_cast<CSelectableDrawObject*>(obj->GetStateImage(0))->GetSelectColor();
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
    }
};

// The picture is 100 by 60. Points exactly on an edge, x at 0 or 100 and y at 0 or 60, miss, while
// 1 and 99.5 hit.
TEST_F(HoverTest, TheRectangleHitIsStrictOnEverySide) {
    CGameObject* obj = Load(Bakery("house.tga"));
    const struct {
        vec2 local;
        bool hit;
    } cases[] = {{{50, 30}, true}, {{0, 30}, false}, {{50, 0}, false}, {{1, 1}, true},
                 {{99.5f, 59.5f}, true}, {{100, 30}, false}, {{50, 60}, false}};
    for (const auto& c : cases) EXPECT_EQ(obj->HitTest(Screen(obj, c.local)), c.hit) << c.local.x << "," << c.local.y;
}

TEST_F(HoverTest, HoveringTintsShowsTheForecastRingAndAsksForTheTooltip) {
    CGameObject* obj = OnRoad(Load(Bakery("house.tga")));
    Purse()["Gold"] = 9;
    Move(Screen(obj, vec2(50, 30)));
    EXPECT_TRUE(obj->IsHovered());
    EXPECT_EQ(obj->GetSelectState(), kSelectHover);
    EXPECT_EQ(RingFile(obj), "data/selectors/ok_m.png");
    // Centred on the width at x = 50; the medium ring is 15 high, so y = 60 - 4.5 = 55.5.
    EXPECT_EQ(obj->GetSelector().m_image->ITransformable::GetPos(), vec2(50, 60 - 0.3f * 15)) << "near the bottom of the picture";
    ASSERT_EQ(hooks.tooltips.size(), 1u);
    auto tip = hooks.tooltips[0];
    EXPECT_EQ(tip.info.m_name, "tip_Bakery");
    EXPECT_EQ(tip.info.m_anchor, vec2(200, 300));
    EXPECT_EQ(tip.info.m_extent, vec2(100, 60));
    EXPECT_EQ(tip.info.m_needTitle, "tooltip_need");
    EXPECT_EQ(tip.info.m_profitTitle, "tooltip_profit");
    EXPECT_EQ(tip.need["Gold"], 5);
    EXPECT_EQ(tip.profit["Bread"], 3);
    EXPECT_EQ(tip.owned["Gold"], 9);
    EXPECT_EQ(tip.workers, std::vector<int>{0});
    IChildable* shown = obj->GetHoverToolTip();
    ASSERT_NE(shown, nullptr);
    // The id is kept because the node is destroyed later, when its pointer can no longer be asked.
    const int shownId = shown->GetId();

    Move(Screen(obj, vec2(60, 30)));
    EXPECT_EQ(hooks.tooltips.size(), 1u) << "one tooltip while the pointer stays";
    Frame(0.25f);
    EXPECT_EQ(Tint(obj), "76,76,76,2");

    // The forecast follows the purse and the way while the ring shows.
    CGraf* graf = CGraf::Get(CLevel::GetCurrent());
    Rock rock;
    const struct {
        int gold;
        int bakeryPoint;    // -1: not on the graph
        int rockPoint;      // -1: no rock
        const char* ring;
    } forecasts[] = {{9, -1, -1, "data/selectors/noworker_m.png"},
                     {9, 2, 1, "data/selectors/wrong_m.png"},
                     {4, 2, -1, "data/selectors/wrong_m.png"},
                     {9, 2, -1, "data/selectors/ok_m.png"}};
    // The pointer stays still, so a frame alone must renew the ring. Off the graph the object gets
    // noworker in spite of 9 gold; the rock on point 1 cuts the only way and 4 gold is less than
    // 5, both giving wrong; the last row takes both obstacles away and gets ok.
    for (const auto& f : forecasts) {
        Purse()["Gold"] = f.gold;
        if (f.bakeryPoint < 0) graf->DisconnectObject(obj);
        else graf->ConnectObject(obj, f.bakeryPoint);
        if (f.rockPoint < 0) graf->DisconnectObject(&rock);
        else graf->ConnectObject(&rock, f.rockPoint);
        Frame(0.05f);
        EXPECT_EQ(RingFile(obj), f.ring) << f.gold << " " << f.bakeryPoint << " " << f.rockPoint;
    }
    // The rock lives on this test's stack, so the graph must not keep a pointer to it.
    graf->DisconnectObject(&rock);
    obj->SetBusy(true);
    Frame(0.05f);
    EXPECT_EQ(RingFile(obj), "") << "a busy object shows no ring";
    obj->SetBusy(false);

    Move(vec2(5, 5));
    EXPECT_FALSE(obj->IsHovered());
    EXPECT_EQ(obj->GetHoverToolTip(), nullptr);
    Frame(0.25f);
    EXPECT_FALSE(IChildable::IsAlive(shownId)) << "the tooltip was hidden";
    EXPECT_EQ(Tint(obj), "0,0,0,2");
    EXPECT_EQ(RingFile(obj), "");
}

// Widths of 40, 100 and 200 fall on either side of the limits 80 and 160 in Selector.ini, one in
// each range.
TEST_F(HoverTest, TheRingSizeFollowsTheObjectsWidth) {
    layers_test::WritePicture(dir.Path("obj/wide.tga"), 200, 30, 0xFF808080u);
    const struct {
        const char* picture;
        const char* ring;
    } cases[] = {{"roof.tga", "data/selectors/ok_s.png"},
                 {"house.tga", "data/selectors/ok_m.png"},
                 {"wide.tga", "data/selectors/ok_l.png"}};
    for (const auto& c : cases) {
        CGameObject* obj = OnRoad(Load(Bakery(c.picture)));
        Purse()["Gold"] = 5;
        obj->ShowSelector();
        EXPECT_EQ(RingFile(obj), c.ring) << c.picture;
        obj->Destroy();
        // A frame of no length lets the tree drop the destroyed object before the next one is
        // loaded at the same place.
        Frame(0);
    }
    // Without the settings file both limits are 0: every ring is large.
    std::filesystem::remove(dir.Path("data/selectors/Selector.ini"));
    CGameObject* obj = OnRoad(Load(Bakery("roof.tga")));
    obj->ShowSelector();
    EXPECT_EQ(RingFile(obj), "data/selectors/ok_l.png");
}

TEST_F(HoverTest, ABlinkRunsTwiceThenEndsAndCannotBeInterrupted) {
    CGameObject* obj = Load(Bakery("house.tga"));
    obj->SetSelectState(kSelectBlink);
    obj->SetSelectState(kSelectBlink);
    obj->SetSelectState(kSelectHover);
    EXPECT_EQ(obj->GetSelectState(), kSelectBlink);
    Frame(0.2f);
    EXPECT_EQ(Tint(obj), "102,102,102,2");
    for (int i = 0; i < 5; ++i) Frame(0.1f);
    EXPECT_EQ(obj->GetSelectState(), kSelectBlink);
    for (int i = 0; i < 4; ++i) Frame(0.1f);
    EXPECT_EQ(obj->GetSelectState(), kSelectBlinkEnd);
    EXPECT_EQ(Tint(obj), "0,0,0,2");
}

// The tinted second pass, on the recording device.
class TintTest : public ObjectTest {
protected:
    // One colour per draw call, taken from its first vertex, so the list's length tells how many
    // passes ran. Earlier draws are cleared first, and grFlush comes before the reading so that
    // batched quads are counted.
    std::vector<uint32_t> Colours(CDrawObject& picture) {
        grBeginScene();
        rec->ClearDraws();
        picture.Render();
        grFlush();
        std::vector<uint32_t> colours;
        for (const auto& d : rec->Draws()) colours.push_back(d.vertices[0].diffuse);
        grPresent(nullptr, nullptr);
        return colours;
    }
};

TEST_F(TintTest, TheSecondPassAddsTheSelectColourTimesTheOpacity) {
    CSelectableDrawObject picture("obj/roof.tga");
    const struct {
        sColor4c tint;
        float opacity;
        std::vector<uint32_t> colours;
    } cases[] = {
        {{0, 0, 0, 2}, 1.0f, {0xFFFFFFFFu}},
        {{76, 76, 76, 2}, 1.0f, {0xFFFFFFFFu, 0x024C4C4Cu}},
        // Opacity 0.5 is stored as 127 of 255: 76 x 127 / 255 = 37.9.
        {{76, 76, 76, 2}, 0.5f, {0x7FFFFFFFu, 0x02252525u}},
        {{178, 0, 0, 2}, 1.0f, {0xFFFFFFFFu, 0x02B20000u}},
    };
    // Colours are ARGB. The first is the picture's own, with the opacity as alpha (0.5 gives
    // 0x7F); the second is the tint, 76 being 0x4C and 178 0xB2, cut to 37 or 0x25 at half
    // opacity, while its alpha stays 2. A black tint gets no second pass.
    for (const auto& c : cases) {
        picture.SetOpacity(c.opacity);
        picture.SetSelectColor(c.tint);
        EXPECT_EQ(Colours(picture), c.colours) << int(c.tint.r) << " " << c.opacity;
        EXPECT_EQ(picture.GetOwnColor().a, uint8_t(c.opacity * 255)) << "the own colour is restored";
        EXPECT_EQ(picture.GetRenderState(), sRenderState(4, 4, 1, 0x65));
    }
}

TEST_F(TintTest, TheObjectFactorMultipliesTheSpeedOfTheFile) {
    layers_test::WritePicture(dir.Path("anim/f1.tga"), 8, 8, 0xFFFFFFFFu);
    dir.Write("anim/data.xml", R"(<animation><animation patern="f%d.tga" from="1" to="1" speed="10"/></animation>)");
    CAnimation* anim = CreateAccelerAnimation("anim/data.xml", true);
    ASSERT_NE(anim, nullptr);
    auto* accel = dynamic_cast<CSelectableDrawObject*>(anim);
    ASSERT_NE(accel, nullptr);
    anim->SetSpeed(1.5f);
    // The factor is applied to the set speed of 1.5 and not to the last result: 2 gives 3, then 1
    // gives 1.5 again.
    accel->SetSpeedFactor(2);
    EXPECT_FLOAT_EQ(anim->GetSpeed(), 3);
    accel->SetSpeedFactor(1);
    EXPECT_FLOAT_EQ(anim->GetSpeed(), 1.5f);
    accel->SetSpeedFactor(0);
    EXPECT_FLOAT_EQ(anim->GetSpeed(), 1.5f) << "no factor counts as 1";
    // The animation was never given a parent, so the test frees it itself.
    delete anim;
}

}  // namespace
