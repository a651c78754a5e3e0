// The pause menu: what it stops and shows, continue (once, with the back
// layer's input back), the three questions with yes and no, the options
// above it, and the pause flag.

#include "levelui/in_game_menu.h"

#include "framework/draw_object.h"
#include "framework/ini_value.h"
#include "frontend/level_dialog_links.h"
#include "frontend/options_menu.h"
#include "frontend/small_dialogs.h"
#include "gameobjects/cursor_layer.h"
#include "tests/levelui/level_links_fixture.h"

namespace {

// Runs the menu over the recording links of LevelDialogTest, so what a button asks of the level
// shows up as text in CallsText(). The menu is found again by its id after it has gone, and its
// buttons by their translated labels.
class InGameMenuTest : public LevelDialogTest {
protected:
    void SetUp() override {
        LevelDialogTest::SetUp();
        LinkFrontDialogsToLevel();
    }
    // The constructor puts the menu on the screen layer by itself: the tests find it there as a
    // child of m_gui without adding it. The pointer is dead once the menu has closed, so tests
    // that wait for that take its id beforehand.
    CInGameMenu* Open() {
        auto* menu = new CInGameMenu();
        Step(8);    // slid in
        return menu;
    }
    // The scroll layer: the menu's child that holds the buttons.
    static CLayer* Scroll(CInGameMenu* menu) {
        // A layer counts as the scroll when the continue button is found in it, not by its index.
        // The result is null when no layer has that label, and ButtonOf reads its layer straight
        // away, so it must not be handed a null.
        for (int i = 0; i < menu->GetChildCount(); ++i)
            if (CLayer* layer = menu->GetChild(i)->AsLayer())
                if (ButtonOf(layer, "InGame_Continue")) return layer;
        return nullptr;
    }
};

TEST_F(InGameMenuTest, OpeningStopsTheLevelButTheBackLayerAndShowsFiveButtonsOnTheScroll) {
    CInGameMenu* menu = Open();
    // The digits run from back to front: the leading 0 is m_curGround, which keeps running, and
    // the five 1s are the object, top, effects, HUD and tutorial layers.
    EXPECT_EQ(LevelPause(), "011111");
    EXPECT_EQ(Front<CInGameMenu>(), menu);
    EXPECT_TRUE(menu->IsModal());
    EXPECT_FALSE(levelInPlay);
    EXPECT_TRUE(root->m_cursor->AreEffectsOn());
    // The recorder writes stop first and now second, so 11 means that the building sounds were
    // told to stop, at once.
    EXPECT_EQ(CallsText(), "sounds(11)");

    CLayer* scroll = Scroll(menu);
    ASSERT_NE(scroll, nullptr);
    // Expected places come from the same ini as the menu's layout, so moving a button in the data
    // does not break the test.
    CIniValue ini(CInGameMenu::kIniFile, "position");
    struct Case {
        const char* textId;
        const char* place;
    } cases[] = {{"InGame_Continue", "continue"}, {"InGame_Replay", "replay"}, {"InGame_OnTheMap", "onMap"},
                 {"InGame_Settings", "settings"}, {"InGame_Exit", "exit"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.textId);
        CButton* button = ButtonOf(scroll, c.textId);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetPos(), ini.GetPoint(c.place, vec2()));
        EXPECT_EQ(button->GetSize(), vec2(270, 44));
        // Only continue plays the click sounds.
        EXPECT_EQ(button->GetClickSound() != nullptr, HasClickSound() && std::string(c.place) == "continue");
    }
    // The scroll is centred on the 1024 x 768 screen, whatever its picture.
    CDrawObjectChild probe(CInGameMenu::kScroll);
    // A position is the upper left corner, hence the half size taken off the centre: a picture of
    // 400 x 500 would start at (312, 134).
    EXPECT_EQ(scroll->GetPos(), vec2(512, 384) - probe.GetSize() / 2);
}

TEST_F(InGameMenuTest, ContinueResumesEveryLayerOnceAndGivesTheBackLayerItsInput) {
    // Input is switched off first so that the check at the end can pass only if something on the
    // way turned it on again.
    root->m_curGround->SetMouseEnable(false);
    CInGameMenu* menu = Open();
    const int id = menu->GetId();
    // Drops the sounds(11) of the opening, which would otherwise stand before the calls of the
    // clicks.
    Calls().clear();
    CButton* resume = ButtonOf(Scroll(menu), "InGame_Continue");
    Click(resume);
    Click(resume);    // input is off after the first
    // Stop is 0 here, so the sounds are let go again, and a single entry shows that the second
    // click did nothing.
    EXPECT_EQ(CallsText(), "sounds(01)");
    EXPECT_EQ(LevelPause(), "011111") << "the level waits for the slide out";
    Step(20);
    EXPECT_FALSE(IChildable::IsAlive(id));
    EXPECT_EQ(LevelPause(), "000000");
    EXPECT_TRUE(Input(root->m_curGround));
    EXPECT_FALSE(root->m_cursor->AreEffectsOn());
    EXPECT_TRUE(levelInPlay);
}

TEST_F(InGameMenuTest, EachQuestionLeadsOnlyOnYesAndNoLeavesTheMenuOpenWithTheLevelStopped) {
    // calls is the whole recorded text after yes, in order: replay restarts the level and then
    // stops the end action. menuTakesInput is the mouse flag expected on root->m_menu, which exit
    // alone turns on.
    struct Case {
        const char* button;
        const char* calls;
        bool menuTakesInput;
    } cases[] = {
        {"InGame_Replay", "restart stopEnd", false},
        {"InGame_OnTheMap", "map", false},
        {"InGame_Exit", "mainMenu(1)", true},
    };
    for (const Case& c : cases) {
        for (bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.button) + (yes ? " yes" : " no"));
            // Both values are set anew because a round changes them: an opened menu clears
            // levelInPlay, and yes on exit leaves m_menu with its input on.
            root->m_menu->SetMouseEnable(false);
            levelInPlay = true;
            CInGameMenu* menu = Open();
            const int id = menu->GetId();
            Calls().clear();
            Click(ButtonOf(Scroll(menu), c.button));
            // The question must be child 0 of the screen layer, in front of the menu that asked
            // it.
            auto* question = Front<CBoolMenu>();
            ASSERT_NE(question, nullptr);
            Click(question->FindChild<CButton>(yes ? "btnYes" : "btnNo"));
            Step(10);
            EXPECT_EQ(CountOf<CBoolMenu>(), 0);
            if (!yes) {
                EXPECT_EQ(CallsText(), "");
                EXPECT_TRUE(IChildable::IsAlive(id));
                EXPECT_EQ(LevelPause(), "011111");
                // After no the menu is still open, so it is removed by hand; otherwise the next
                // round would begin with two of them.
                menu->Destroy();
                Step();
                continue;
            }
            EXPECT_EQ(CallsText(), c.calls);
            EXPECT_FALSE(IChildable::IsAlive(id));
            // The level's transition takes over: nothing is resumed here,
            // and the next level's start sets the flag again.
            EXPECT_EQ(LevelPause(), "011111");
            EXPECT_FALSE(levelInPlay);
            EXPECT_EQ(Input(root->m_menu), c.menuTakesInput);
            // Yes leaves these five layers paused. They are released here so that the 011111 of
            // the next round comes from its own menu and is not left over; the back layer is
            // missing from the list because it was never paused.
            for (IChildable* layer : {static_cast<IChildable*>(root->m_curObjects), static_cast<IChildable*>(root->m_curTop),
                                      static_cast<IChildable*>(root->m_curOverlay), static_cast<IChildable*>(root->m_curHud),
                                      static_cast<IChildable*>(root->m_tutorial)})
                layer->SetPause(false);
        }
    }
}

TEST_F(InGameMenuTest, TheOptionsOpenAboveTheMenuWhichStaysOpenWhenTheyClose) {
    CInGameMenu* menu = Open();
    const int id = menu->GetId();
    Click(ButtonOf(Scroll(menu), "InGame_Settings"));
    auto* options = Front<COptionsMenu>();
    ASSERT_NE(options, nullptr);
    // Index 0 is the front, so the menu at 1 lies directly behind the options.
    EXPECT_EQ(root->m_gui->GetChildIndex(menu), 1);
    options->OnCancel();
    Step(10);
    EXPECT_EQ(CountOf<COptionsMenu>(), 0);
    EXPECT_TRUE(IChildable::IsAlive(id));
    EXPECT_EQ(LevelPause(), "011111");
    EXPECT_FALSE(levelInPlay);
}

TEST_F(InGameMenuTest, WithoutItsIniFileEveryElementSitsOnTheScrollsCorner) {
    // A start folder without the menu's ini: the game's data are reached
    // through the layouts' own paths only.
    CIniValue::ForgetCachedValues();
    // The ini written here has no position section, so a lookup in it yields the default, vec2(),
    // which is the scroll's own corner.
    dir.Write("data/Menu/InGameMenu/InGameMenu.ini", "[other]\r\n");
    sysSetStartFolder((dir.Path() + "/").c_str());
    auto* menu = new CInGameMenu();
    CLayer* scroll = nullptr;
    for (int i = 0; i < menu->GetChildCount(); ++i)
        if (CLayer* layer = menu->GetChild(i)->AsLayer()) scroll = layer;
    ASSERT_NE(scroll, nullptr);
    int buttons = 0;
    for (int i = 0; i < scroll->GetChildCount(); ++i)
        if (auto* button = dynamic_cast<CButton*>(scroll->GetChild(i))) {
            // Counted by type and not by label, so the result does not depend on the translations.
            ++buttons;
            EXPECT_EQ(button->GetPos(), vec2());
        }
    EXPECT_EQ(buttons, 5);
    // The start folder outlives this test, so it is put back for those that follow in the same
    // process.
    sysSetStartFolder(StartFolder().c_str());
}

}  // namespace
