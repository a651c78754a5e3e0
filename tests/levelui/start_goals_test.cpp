/*
 * Opens the goals scroll over the game's own data for level1 and checks its contents, its way in
 * and its way out. Open turns amounts into money and constructs the menu, which places itself at
 * the front of the gui layer; Row reads the resource layer back as plain values. Step moves time
 * on, which the fade, the slide and the closing need, so checks made before it see the starting
 * state. The last test reaches this scroll and the end scroll through the object hooks.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/draw_object.h"
#include "gameobjects/cursor_layer.h"
#include "levelui/end_level_menu.h"
#include "levelui/level_hooks.h"
#include "levelui/start_goals.h"
#include "tests/levelui/scroll_fixture.h"

namespace {

namespace fs = std::filesystem;

class StartGoalsTest : public ScrollTest {
protected:
    void SetUp() override {
        ScrollTest::SetUp();
        level.name = "level1";
        level.number = 0;
    }
    // A name given twice keeps its last amount. The menu joins the gui layer by itself, so the
    // callers just borrow the pointer.
    CBeginGoalsMenu* Open(std::initializer_list<std::pair<const char*, int>> amounts) {
        SMoney goals;
        for (const auto& [name, count] : amounts) goals[name] = count;
        return new CBeginGoalsMenu(goals);
    }
    // The resource row's amounts and icons, left to right, as
    // (text or picture width, x).
    struct Entry {
        std::string what;
        // For an amount y is the label's own position, for an icon it is the middle of the
        // picture, so one row gives 447 and 452.
        float x, y;
    };
    // Walks the layer from the back, which is left to right on the screen, and returns nothing
    // when the scroll has no resources layer. Children of other types are passed over, so the size
    // counts amounts and icons alone.
    static std::vector<Entry> Row(CBeginGoalsMenu* menu) {
        std::vector<Entry> out;
        CLayer* row = menu->Part<CLayer>("resources");
        if (!row) return out;
        for (int i = row->GetChildCount() - 1; i >= 0; --i) {
            IChildable* child = row->GetChild(i);
            if (auto* label = dynamic_cast<CTextLabel<char>*>(child))
                out.push_back({label->GetText(), label->GetPos().x, label->GetPos().y});
            else if (auto* icon = dynamic_cast<CDrawObjectChild*>(child))
                out.push_back({"icon", icon->GetPos().x, icon->GetPos().y + icon->GetSize().y / 2});
        }
        return out;
    }
};

TEST_F(StartGoalsTest, TheGoalRowFollowsTheResourceTableWithSeparators) {
    CBeginGoalsMenu* menu = Open({{"Stone", 12}, {"Crystal", 4}, {"Gold", 1500}});
    const std::vector<Entry> row = Row(menu);
    // Three amounts go in but two pairs come out: Crystal gets no place in the row, and Gold leads
    // although it was given last.
    ASSERT_EQ(row.size(), 4u);
    EXPECT_EQ(row[0].what, "1,500");
    EXPECT_EQ(row[1].what, "icon");
    EXPECT_EQ(row[2].what, "12");
    EXPECT_EQ(row[3].what, "icon");
    for (size_t i = 1; i < row.size(); ++i) EXPECT_GT(row[i].x, row[i - 1].x);
    // No destinations: the row's middle line is the layout's (452); amounts
    // sit 5 higher.
    EXPECT_FLOAT_EQ(row[0].y, 447);
    EXPECT_FLOAT_EQ(row[1].y, 452);
    // Gaps: 6 after an amount, 16 after an icon (the layout's).
    auto* amount = dynamic_cast<CTextLabel<char>*>(menu->Part<CLayer>("resources")->GetChild(-1));
    EXPECT_FLOAT_EQ(row[1].x - row[0].x, amount->GetSize().x + 6);
    // Centred on its start x (360), 5 to the right.
    CLayer* layer = menu->Part<CLayer>("resources");
    auto* lastIcon = dynamic_cast<CDrawObjectChild*>(layer->GetChild(0));
    const float end = lastIcon->GetPos().x + lastIcon->GetSize().x + 16;
    // The end includes the gap after the last icon. The cast and the integer division both cut
    // towards zero: an end of 481.5 gives -121, then -60, then -55 with the 5 added.
    EXPECT_FLOAT_EQ(layer->GetPos().x, float(int(360 - end) / 2 + 5));
}

TEST_F(StartGoalsTest, DestinationsStepDownAndPushTheRowBelowThem) {
    level.destinations = {"EndLevel_Time", "EndLevel_Goods"};
    CBeginGoalsMenu* menu = Open({{"Gold", 500}});
    std::vector<float> ys;
    std::vector<std::string> texts;
    for (int i = menu->GetChildCount() - 1; i >= 0; --i)
        if (menu->GetChild(i)->GetName() == "destination") {
            auto* label = dynamic_cast<CTextLabel<unsigned short>*>(menu->GetChild(i));
            ys.push_back(label->GetPos().y);
            texts.push_back(Utf8(label->GetText()));
        }
    EXPECT_EQ(ys, (std::vector<float>{418, 446}));
    EXPECT_EQ(texts, (std::vector<std::string>{"Time left", "Goods in store"}));
    const std::vector<Entry> row = Row(menu);
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(row[0].what, "500");
    // One more step of 28 below the last destination, then 4: the middle line is at 478 instead of
    // the layout's 452.
    EXPECT_FLOAT_EQ(row[1].y, 446 + 28 + 4);
}

TEST_F(StartGoalsTest, TitleAndTextComeFromTheLevelsFolder) {
    CBeginGoalsMenu* menu = Open({{"Gold", 100}});
    CLayer* row = menu->Part<CLayer>("title row");
    ASSERT_NE(row, nullptr);
    auto* label = dynamic_cast<CTextLabel<unsigned short>*>(row->FindChild("title"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(Utf8(label->GetText()), "1. A New Home");
    EXPECT_EQ(row->GetChildCount(), 3);
    auto* text = menu->Part<CTextLabelBM<unsigned short>>("text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetWrapWidth(), CBeginGoalsMenu::kTextWrap);
    // English keeps the font's line spacing.
    EXPECT_EQ(text->GetLineHeight(), text->GetFontLineHeight());
    EXPECT_GT(text->GetLines().size(), 1u);
    auto* picture = menu->Part<CDrawObjectChild>("picture");
    ASSERT_NE(picture, nullptr);
    EXPECT_FLOAT_EQ(picture->GetSize().x, 400);
    EXPECT_FLOAT_EQ(picture->GetSize().y, 200);
    // Top-centre at the layout's point.
    EXPECT_FLOAT_EQ(picture->GetPos().x, 360 - 200);
    EXPECT_FLOAT_EQ(picture->GetPos().y, 92);
}

TEST_F(StartGoalsTest, OpeningHoldsTheHudAndTheWorldsInput) {
    CBeginGoalsMenu* menu = Open({{"Gold", 100}});
    EXPECT_EQ(root->m_gui->GetChild(0), menu);
    EXPECT_TRUE(menu->IsModal());
    EXPECT_TRUE(root->m_curHud->IsPaused());
    EXPECT_TRUE(root->m_curOverlay->IsPaused());
    // The world is not paused behind the scroll, it just loses the mouse, while the HUD and the
    // overlay stand still.
    EXPECT_FALSE(root->m_curObjects->IsPaused());
    EXPECT_FALSE(root->m_curObjects->IsMouseEnabled());
    EXPECT_FLOAT_EQ(menu->GetOpacity(), 0);
    // Has to be read before any step, since the scroll starts 20 above its place and slides down
    // while it fades in.
    const float top = menu->GetPos().y;
    Step(8);
    EXPECT_FLOAT_EQ(menu->GetOpacity(), 1);
    // The scroll picture is centred on the 1024 x 768 screen.
    EXPECT_FLOAT_EQ(top, 84 - 20);
    EXPECT_FLOAT_EQ(menu->GetPos().x, 512 - 360);
    EXPECT_FLOAT_EQ(menu->GetPos().y, 84);
}

TEST_F(StartGoalsTest, EnterPressesPlayAndClosingHandsTheLevelBack) {
    // Cleared first, so that the true found at the end must come from the closing.
    pauseFlag.inPlay = false;
    CBeginGoalsMenu* menu = Open({{"Gold", 100}});
    Step(8);
    SEventHandled down;
    root->DispatchKeyDown(13, &down);
    KeyUp(13);
    // Closing has two stages. The key press at once resumes the HUD and the overlay and takes the
    // mouse from the scroll; the in-play flag and the world's mouse wait until the scroll is gone.
    EXPECT_FALSE(root->m_curHud->IsPaused());
    EXPECT_FALSE(root->m_curOverlay->IsPaused());
    EXPECT_FALSE(menu->IsMouseEnabled());
    EXPECT_FALSE(root->m_cursor->AreEffectsOn());
    EXPECT_FALSE(pauseFlag.inPlay);
    Step(3);
    EXPECT_TRUE(Shown(menu));
    Step(6);
    EXPECT_FALSE(Shown(menu));
    EXPECT_TRUE(pauseFlag.inPlay);
    EXPECT_FALSE(root->m_curObjects->IsPaused());
    EXPECT_TRUE(root->m_curObjects->IsMouseEnabled());
}

TEST_F(StartGoalsTest, TheLevelOpensBothScrollsThroughItsHooks) {
    // SetUp registered pauseFlag as the object hooks. This puts the level's own hooks in its
    // place, so the calls below open real scrolls.
    CLevelHooks::Get();
    SMoney goals;
    goals["Gold"] = 300;
    ObjectHooks().ShowBeginGoals(goals);
    auto* start = dynamic_cast<CBeginGoalsMenu*>(root->m_gui->GetChild(0));
    ASSERT_NE(start, nullptr);
    ASSERT_EQ(Row(start).size(), 2u);
    EXPECT_EQ(Row(start)[0].what, "300");
    Player();
    ObjectHooks().OpenEndLevelMenu(2);
    // The end scroll opens in front of the start scroll, so index 0 is now a different menu.
    auto* end = dynamic_cast<CEndLevelMenu*>(root->m_gui->GetChild(0));
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->GetScore().amberScore, 1000);
    CLevelHooks::Free();
}

}  // namespace
