// The dialog of a lost level: what it stops (the HUD runs on) and hides,
// its text and buttons, and its two ways out, each undone when the dialog
// goes 0.6 s after the click.

#include "levelui/try_again_menu.h"

#include "framework/draw_object.h"
#include "framework/ini_value.h"
#include "framework/text_label_bm.h"
#include "tests/levelui/level_links_fixture.h"

namespace {

class TryAgainMenuTest : public LevelDialogTest {};

TEST_F(TryAgainMenuTest, OpeningStopsTheWorldNotTheHudAndHidesTheTooltips) {
    auto* menu = new CTryAgainMenu();
    Step(8);
    // One digit per layer, 1 for paused: the first four stand still, while the HUD and tutorial
    // layers keep running.
    EXPECT_EQ(LevelPause(), "111100");
    EXPECT_FALSE(root->m_tooltips->IsVisible());
    EXPECT_FALSE(levelInPlay);
    EXPECT_EQ(CallsText(), "stopBonus");
    EXPECT_EQ(Front<CTryAgainMenu>(), menu);
    EXPECT_TRUE(menu->IsModal());

    CDrawObjectChild probe(CTryAgainMenu::kScroll);
    const vec2 size = probe.GetSize();
    // A width of 0 would make the wrap width expected below -50, so the test stops here instead.
    ASSERT_GT(size.x, 0);
    // The scroll is centred on a 1024 by 768 screen: one of 400 by 300 would have its corner at
    // (312, 234).
    EXPECT_EQ(menu->GetPos(), vec2(512, 384) - size / 2);
    CIniValue ini(CTryAgainMenu::kIniFile, "position");
    CTextLabelBM<unsigned short>* text = nullptr;
    for (int i = 0; i < menu->GetChildCount(); ++i)
        if (auto* label = dynamic_cast<CTextLabelBM<unsigned short>*>(menu->GetChild(i))) text = label;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetPos(), ini.GetPoint("text", vec2()));
    EXPECT_EQ(text->GetWrapWidth(), int(size.x / 2 - 50));
    const sColor4c colour = text->GetOwnColor();
    EXPECT_EQ(std::vector<int>({int(colour.r), int(colour.g), int(colour.b), int(colour.a)}), std::vector<int>({145, 105, 44, 255}));
    EXPECT_FALSE(text->GetText().empty());
    for (auto [textId, place] : {std::pair<const char*, const char*>{"InGame_Replay", "replay"}, {"InGame_ExitInMenu", "exit"}}) {
        CButton* button = ButtonOf(menu, textId);
        ASSERT_NE(button, nullptr) << textId;
        EXPECT_EQ(button->GetPos(), ini.GetPoint(place, vec2()));
        EXPECT_EQ(button->GetClickSound() != nullptr, HasClickSound());
        EXPECT_EQ(button->GetSwitchTime(), 0.2f);
    }
}

TEST_F(TryAgainMenuTest, EachWayOutStartsItsTransitionAndTheDialogUndoesItsPauseWhenItGoes) {
    struct Case {
        const char* button;
        const char* calls;
        const char* pauseAfterClick;    // back, objects, top, effects, HUD, tutorial
        bool menuInput;
    } cases[] = {
        {"InGame_Replay", "restart", "111110", false},
        {"InGame_ExitInMenu", "mainMenu(1)", "111100", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Menu input starts off in both rounds, so finding it on after the exit click can only be
        // that click's doing.
        root->m_menu->SetMouseEnable(false);
        auto* menu = new CTryAgainMenu();
        // The id is taken while the dialog lives. Later checks ask by id, because the pointer
        // dangles once the dialog has gone.
        const int id = menu->GetId();
        Step(8);
        // Opening has already recorded stopBonus. Clearing it leaves only what the two clicks
        // call, and a second transition would show as an extra entry.
        Calls().clear();
        CButton* button = ButtonOf(menu, c.button);
        Click(button);
        Click(button);    // its input is off
        EXPECT_EQ(CallsText(), c.calls);
        EXPECT_EQ(LevelPause(), c.pauseAfterClick);
        EXPECT_EQ(Input(root->m_menu), c.menuInput);
        Step(11);    // 0.55 s
        EXPECT_TRUE(IChildable::IsAlive(id));
        EXPECT_FALSE(root->m_tooltips->IsVisible());
        // A step is 0.05 s, so these four bring the time since the click to 0.75 s, past the 0.6 s
        // at which the dialog goes. The pause must be fully undone by then, as the next round
        // starts from a running level.
        Step(4);
        EXPECT_FALSE(IChildable::IsAlive(id));
        EXPECT_EQ(LevelPause(), "000000");
        EXPECT_TRUE(root->m_tooltips->IsVisible());
        EXPECT_FALSE(levelInPlay) << "the next level's goals scroll sets it";
    }
}

}  // namespace
