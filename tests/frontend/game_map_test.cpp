// The campaign map: which dots a profile's results open and mark, how the
// mouse and the arrow keys pick a dot, and the bonus level's rule.

#include "engine/core/keys.h"
#include "engine/core/sys_window.h"
#include "framework/animation.h"
#include "framework/draw_object.h"
#include "gameobjects/object_pictures.h"
#include "gui/button.h"
#include "tests/frontend/map_fixture.h"

namespace {

using GameMapTest = MapTest;

// Checks the campaign map against profiles given as a list of ambers, one number per passed level:
// Profile({3, 2}) means levels 1 and 2 are passed. A test makes the profile first, then opens the
// map on the game's layout or on a small one, sends clicks, moves or keys, and reads the current
// dot and the recorded level calls. Some switches are static and outlive a single map, so the
// order in which tests set them matters.
std::vector<int> Ambers(int count, int each) { return std::vector<int>(size_t(count), each); }

TEST_F(GameMapTest, TheGamesMapHasADotForEveryLevelOfTheCampaign) {
    Profile({});
    OpenMap();
    pugi::xml_document list;
    ASSERT_TRUE(list.load_file(GAME_SOURCE_DIR "/data/data/levels/Levels.xml"));
    // The dots come from the map's layout and the levels from a separate list, so a level added to
    // only one of them fails here.
    int levels = 0;
    for (pugi::xml_node l = list.child("levels").child("level"); l; l = l.next_sibling("level")) ++levels;
    EXPECT_EQ(map->GetDotCount(), levels);
    ASSERT_NE(map->FindChild<CButton>("btnPlay"), nullptr);
    ASSERT_NE(map->FindChild<CButton>("btnBack"), nullptr);
}

TEST_F(GameMapTest, DotsShowTheProfilesResults) {
    Profile({3, 2, 1});
    OpenMap(ClimbLayout());
    ASSERT_EQ(map->GetDotCount(), 3);
    struct Expect {
        int level;
        bool passed;
        int amberState;
    };
    // The state runs against the count: three ambers give state 1, two give 2 and one gives 3.
    for (Expect e : {Expect{1, true, 1}, Expect{2, true, 2}, Expect{3, true, 3}}) {
        SCOPED_TRACE(e.level);
        SDot* dot = map->GetDot(e.level);
        EXPECT_EQ(dot->IsPassed(), e.passed);
        EXPECT_EQ(dot->GetAmberState(), e.amberState);
        ASSERT_NE(dot->GetAmberAnimation(), nullptr);
        EXPECT_FLOAT_EQ(dot->GetAmberAnimation()->GetOpacity(), 1);
        EXPECT_GT(dot->GetAmberAnimation()->GetFrameCount(), 1);
        EXPECT_GT(dot->GetAmberAnimation()->GetSize().x, 0);
    }
    // Every level passed: the last dot is current.
    EXPECT_EQ(Current(), 3);
    // Only the visible flag differs: the loop above found this animation at full opacity as well.
    EXPECT_FALSE(map->GetDot(3)->GetAmberAnimation()->IsVisible()) << "the arrow stands in for the ambers";
    EXPECT_TRUE(map->GetDot(2)->GetAmberAnimation()->IsVisible());
    EXPECT_EQ(map->GetDot(1)->GetSize(), vec2(44, 44));
}

TEST_F(GameMapTest, ANewProfileHasOnlyTheFirstDotOpen) {
    Profile({});
    OpenMap(ClimbLayout());
    EXPECT_EQ(Current(), 1);
    EXPECT_FALSE(map->GetDot(1)->IsPassed());
    // A level without a result has no amber animation at all, so callers must expect null.
    EXPECT_EQ(map->GetDot(1)->GetAmberAnimation(), nullptr);
    EXPECT_FALSE(ClickDot(map->GetDot(2))) << "a closed dot does not take the click";
    EXPECT_EQ(Current(), 1);
    EXPECT_TRUE(Key(39)) << "the key is consumed even when nothing moves";
    EXPECT_EQ(Current(), 1);
}

TEST_F(GameMapTest, FirstVisitFadesTheDotsInOneAfterAnother) {
    // Set before the map is made, because opening the map uses the flag up.
    CGameMap::s_firstVisit = true;
    Profile({});
    OpenMap(ClimbLayout());
    // Dot n appears n x 0.1 + 0.5 seconds after the map is made.
    Step(12);    // 0.65 s
    // Dot 1 is due at 0.6 s and has begun; dot 2 is due at 0.7 s and has not.
    EXPECT_GT(map->GetDot(1)->GetOpacity(), 0);
    EXPECT_FLOAT_EQ(map->GetDot(2)->GetOpacity(), 0);
    // One more second: dot 3, due at 0.8 s, has finished its fade too.
    Step(20);
    for (int n = 1; n <= 3; ++n) EXPECT_FLOAT_EQ(map->GetDot(n)->GetOpacity(), 1) << n;

    // The next map of the run shows its dots at once.
    EXPECT_FALSE(CGameMap::s_firstVisit);
    // Destroying takes effect in the next step, so the old map is gone before another opens.
    map->Destroy();
    Step();
    OpenMap(ClimbLayout());
    EXPECT_FLOAT_EQ(map->GetDot(3)->GetOpacity(), 1);
}

TEST_F(GameMapTest, ArrowKeysMoveToTheOpenNeighbourThatWay) {
    Profile({3, 3});    // all three dots open
    OpenMap(ClimbLayout());
    struct Case {
        int from;
        int key;
        int to;
    };
    const Case cases[] = {
        {1, 39, 2},    // right: both neighbours are to the right, the nearer one
        {2, 39, 3}, {3, 39, 3},    // nothing further right
        {3, 37, 2},    // left
        {2, 37, 1},
        {1, 38, 2},    // up: both are higher, the nearer one
        {2, 40, 1},    // down
        {1, 40, 1},    // nothing lower
        {2, 65, 2},    // not an arrow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " key " + std::to_string(c.key));
        // Both calls are made so that the map's choice and the dot's own mark start from the same
        // place.
        map->SelectDot(c.from);
        map->GetDot(c.from)->MakeCurrent();
        // The key counts as handled in every case, even the letter key and an arrow with nowhere
        // to go.
        EXPECT_TRUE(Key(c.key));
        EXPECT_EQ(Current(), c.to);
        // Summing the flags catches an old dot that stays marked after a move.
        int current = 0;
        for (int n = 1; n <= 3; ++n) current += map->GetDot(n)->IsCurrent();
        EXPECT_EQ(current, 1);
    }
}

TEST_F(GameMapTest, AClickPicksAnOpenDotAndADoubleClickAtThePlaceStartsIt) {
    Profile({2});
    OpenMap(ClimbLayout());
    // One result opens dot 2, and the map starts on the furthest open dot.
    EXPECT_EQ(Current(), 2);
    SDot* first = map->GetDot(1);
    EXPECT_TRUE(ClickDot(first));
    EXPECT_EQ(Current(), 1);
    EXPECT_FALSE(map->GetDot(2)->IsCurrent());

    // Another button, or a second click elsewhere on the dot, is a new first click.
    Step(2);
    EXPECT_TRUE(ClickDot(first, 2));
    Step(2);
    // Three units from the centre is still on the dot but at another place. The point is kept for
    // the clicks that follow, so from here on only the time between them varies.
    const vec2 beside = first->LocalToWorld(vec2(3, 0));
    Down(beside);
    Up(beside);
    EXPECT_FALSE(level.Called("load level1"));
    // Too late: 0.6 s have passed.
    Step(13);
    Down(beside);
    Up(beside);
    EXPECT_FALSE(level.Called("load level1"));

    // Only 0.2 s after the late click, which itself became the first of a new pair; so this one
    // completes a double click.
    Step(4);
    Down(beside);
    Up(beside);
    EXPECT_TRUE(level.Called("load level1"));
}

TEST_F(GameMapTest, TheTypedWordOpensEveryDotForClicksInDebugRunsOnly) {
    Profile({});
    OpenMap(ClimbLayout());
    // The debug switch is global, so it is saved here and put back at the end.
    const int oldDebug = g_sysDebug;
    // Debug off comes first: the word typed in the second round leaves s_allDotsOpen set, which
    // would spoil a later check for false.
    for (int debug : {0, 1}) {
        SCOPED_TRACE(debug);
        g_sysDebug = debug;
        for (const char* c = CGameMap::kOpenAllWord; *c; ++c) keyTypedChar(*c);
        Step();
        EXPECT_EQ(CGameMap::s_allDotsOpen, debug == 1);
        EXPECT_EQ(ClickDot(map->GetDot(3)), debug == 1);
    }
    // The arrow keys still stop at closed dots.
    map->SelectDot(1);
    // The accepted click made dot 3 current, so the start is put back to dot 1; dot 2 is closed by
    // the profile.
    map->GetDot(1)->MakeCurrent();
    Key(39);
    EXPECT_EQ(Current(), 1);
    g_sysDebug = oldDebug;
}

TEST_F(GameMapTest, HoverTintsTheAmbersOfReachableDots) {
    Profile({3});
    OpenMap();
    SDot* dot = map->GetDot(1);
    // Dot 1 must not be the current one, since a current dot hides its ambers behind the arrow.
    map->SelectDot(2);
    map->GetDot(2)->MakeCurrent();
    auto* amber = dynamic_cast<CSelectableDrawObject*>(dot->GetAmberAnimation());
    ASSERT_NE(amber, nullptr);
    EXPECT_TRUE(Move(dot->LocalToWorld(vec2())));
    // Gives the tint 0.3 s to reach its full value.
    Step(6);
    EXPECT_TRUE(dot->IsHighlighted());
    EXPECT_EQ(amber->GetSelectColor().r, 120);
    EXPECT_FALSE(Move(vec2(2, 2)));
    Step(6);
    EXPECT_FALSE(dot->IsHighlighted());
    EXPECT_EQ(amber->GetSelectColor().r, 0);

    // While the map fades, the pointer is not looked at.
    map->SetOpacity(0.5f);
    EXPECT_FALSE(Move(dot->LocalToWorld(vec2())));
    EXPECT_FALSE(dot->IsHighlighted());
}

TEST_F(GameMapTest, TheBonusLevelOpensOnlyWithThreeAmbersOnEveryCampaignLevel) {
    struct Case {
        const char* name;
        std::vector<int> ambers;
        int current;
        bool bonusOpen;
    };
    // Index 17 is level 18. All forty levels are passed, but with 119 of 120 ambers, so the bonus
    // dot stays closed and the current dot stops at 40.
    std::vector<int> oneShort = Ambers(40, 3);
    oneShort[17] = 2;
    const Case cases[] = {
        {"39 passed", Ambers(39, 3), 40, false},
        {"40 passed, one level with two ambers", oneShort, 40, false},
        {"40 passed, all with three", Ambers(40, 3), 41, true},
    };
    const std::string layout = RowLayout(41);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewRun();
        Profile(c.ambers);
        OpenMap(layout);
        ASSERT_EQ(map->GetDotCount(), 41);
        EXPECT_EQ(map->IsBonusLevelOpen(), c.bonusOpen);
        EXPECT_EQ(Current(), c.current);
        EXPECT_EQ(ClickDot(map->GetDot(41)), c.bonusOpen);
        // A refused click leaves dot 40 current; in the last case dot 41 was current already.
        EXPECT_EQ(Current(), c.current);
        if (c.ambers.size() == 40) {
            // The tint ignores the bonus rule.
            Move(map->GetDot(41)->LocalToWorld(vec2()));
            EXPECT_TRUE(map->GetDot(41)->IsHighlighted());
            Move(vec2(-100, -100));
        }
        map->Destroy();
        Step();
        EXPECT_EQ(CGameMap::Find(), nullptr);
    }
}

TEST_F(GameMapTest, AmberBounceDropsTheNewLevelsAmber) {
    Profile({3, 2});
    // This static flag is what permits the bounce, and playing the bounce clears it.
    CPlayerProfile::s_newLevelPassed = true;
    OpenMap(ClimbLayout());
    CAnimation* amber = map->GetDot(2)->GetAmberAnimation();
    ASSERT_NE(amber, nullptr);
    // The resting place is read before the bounce moves the amber; the end of the drop is compared
    // with it.
    const vec2 rest = amber->CDrawObject::GetPos();
    map->PlayAmberBounce();
    EXPECT_FALSE(CPlayerProfile::s_newLevelPassed);
    Step(4);
    EXPECT_FLOAT_EQ(amber->GetOpacity(), 0);
    // y grows downwards, so a smaller y is higher on the screen.
    EXPECT_LT(amber->CDrawObject::GetPos().y, rest.y - 300) << "the amber starts high above its dot";
    Step(60);
    EXPECT_EQ(amber->CDrawObject::GetPos(), rest);
    EXPECT_FLOAT_EQ(amber->GetOpacity(), 1);

    // Once only per new result.
    map->PlayAmberBounce();
    // Had the bounce run again, the amber would be away from its resting place by now.
    Step(2);
    EXPECT_EQ(amber->CDrawObject::GetPos(), rest);
}

TEST_F(GameMapTest, BackClosesTheMapAndShowsTheMenuLevel) {
    Profile({});
    OpenMap();
    auto* back = map->FindChild<CButton>("btnBack");
    ASSERT_NE(back, nullptr);
    Click(back);
    EXPECT_TRUE(level.Called("activate menu"));
    // The menu set is active right after the click, while the map takes some further steps to go.
    EXPECT_EQ(root->m_activeSet, 1);
    Step(15);
    EXPECT_EQ(CGameMap::Find(), nullptr);
    EXPECT_FALSE(Shown(map));
}

TEST_F(GameMapTest, LaidOutForANarrowScreen) {
    Profile({});
    OpenMap();
    // 1024 pixels: the map is centred and framed by its mask.
    EXPECT_EQ(map->GetPos(), vec2(512, 384) - map->GetBgSize() * 0.5f);
    auto* mask = map->FindChild<CDrawObjectChild>("bgMask");
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(mask->IsVisible());
    // The mask is a child of the map, so it is centred by half the map's size and not by the
    // screen's.
    EXPECT_EQ(mask->GetPos(), map->GetBgSize() * 0.5f - mask->GetSize() * 0.5f);
    // On any screen narrower than the wide layout the frame hides the map
    // beyond its window: it is at least as wide as the map.
    EXPECT_GE(mask->GetSize().x, map->GetBgSize().x);
    // Both buttons show whole, the same distance in from their edges.
    auto* play = map->FindChild<CButton>("btnPlay");
    auto* back = map->FindChild<CButton>("btnBack");
    // A button's local origin is its centre, so half its width leads to either edge.
    const float playRight = play->LocalToWorld(vec2()).x + play->GetSize().x / 2;
    const float backLeft = back->LocalToWorld(vec2()).x - back->GetSize().x / 2;
    EXPECT_GE(backLeft, 0);
    EXPECT_LE(playRight, 1024);
    EXPECT_NEAR(backLeft, 1024 - playRight, 2);
}

class WideMapTest : public MapTest {
protected:
    // Exactly the limit: a width of 1350 already counts as wide.
    int ScreenWidth() override { return 1350; }
};

TEST_F(WideMapTest, AScreenOfAtLeast1350PixelsNeedsNoMaskAndMovesBackAside) {
    Profile({});
    OpenMap();
    EXPECT_EQ(map->GetPos(), vec2(675, 384) - map->GetBgSize() * 0.5f);
    EXPECT_FALSE(map->FindChild<CDrawObjectChild>("bgMask")->IsVisible());
    auto* back = map->FindChild<CButton>("btnBack");
    pugi::xml_document layout;
    ASSERT_TRUE(layout.load_file(GAME_SOURCE_DIR "/data/data/menu/GameMap/GameMap.xml"));
    // The position is read from the layout file itself, so moving the button there does not break
    // the test; only the shift of 168 to the right is fixed here.
    const vec2 written = CGuiLayout::ParseVec2(
        layout.find_node([](pugi::xml_node n) { return std::string(n.attribute("name").value()) == "btnBack"; })
            .attribute("position")
            .value());
    EXPECT_EQ(back->GetPos(), written + vec2(168, 0));
}

}  // namespace
