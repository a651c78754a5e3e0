// The main menu over the game's data: the first start asks for a name, the
// greeting, every button's screen, the play paths with and without a
// difficulty, the hot keys, the parallax and the one birds layer.

#include "frontend/main_menu.h"

#include "framework/draw_object.h"
#include "framework/faid.h"
#include "framework/utils.h"
#include "frontend/exit_question.h"
#include "frontend/game_map.h"
#include "frontend/options_menu.h"
#include "frontend/profile_menu.h"
#include "frontend/small_dialogs.h"
#include "gameobjects/birds.h"
#include "gameobjects/level.h"
#include "gameobjects/menu_music_layer.h"
#include "tests/frontend/dialog_fixture.h"

namespace {

// Drives the main menu with the clicks, key presses and mouse moves a player would make, all
// dispatched through the fixture's root. A test usually creates a profile, builds the menu with a
// bare new and then looks at what came up: a dialog at index 0 of root->m_gui, or a CGameMap that
// can be found. Opening the map needs a run of steps, while the dialogs are looked for right after
// the click or key. The birds pointer and the command line level are static state that tests
// share, so both are reset after each one.
class MainMenuTest : public DialogTest {
protected:
    void TearDown() override {
        CMainMenu::s_menuBirds = nullptr;    // it went with the root
        CLevel::SetCommandLineLevel("");
        DialogTest::TearDown();
    }
    template <class T>
    T* Front() const {
        return dynamic_cast<T*>(root->m_gui->GetChild(0));
    }
    void Key(int key) {
        // Press and release each get their own flag, so a press that was taken does not make the
        // release look handled too.
        SEventHandled handled;
        root->DispatchKeyDown(key, &handled);
        SEventHandled up;
        root->DispatchKeyUp(key, &up);
    }
    void Move(vec2 p) {
        SEventHandled handled;
        root->DispatchMouseMove(0, p, &handled);
    }
};

TEST_F(MainMenuTest, FirstStartAsksForANameAndTheGreetingFollowsTheProfile) {
    auto* menu = new CMainMenu();
    // The test never adds the menu to a layer: the constructor puts it into root->m_menu.
    EXPECT_EQ(root->m_menu->GetChild(0), menu);
    auto* entry = Front<CNewProfileMenu>();
    ASSERT_NE(entry, nullptr) << "no profile yet: the name entry is in front";
    EXPECT_EQ(entry->m_owner, menu);
    auto* hello = menu->FindChild<CTextLabelBM<unsigned short>>("hello");
    ASSERT_NE(hello, nullptr);
    const std::u16string before = hello->GetText();

    // The profile appears after the menu was built, so the greeting is stale until UpdateGreeting
    // runs. The text saved above proves that the call really changed it.
    CreateProfile(u"Ada");
    menu->UpdateGreeting();
    EXPECT_EQ(Utf8(hello->GetText()), Utf8(CTranslation::Get().GetString("MainMenu_hello")) + " Ada");
    EXPECT_NE(hello->GetText(), before);
}

TEST_F(MainMenuTest, EachButtonOpensItsScreenInFront) {
    CreateProfile(u"Ada");
    auto* menu = new CMainMenu();
    struct Case {
        const char* button;
        bool (*opened)(IChildable*);
    } const cases[] = {
        {"btnProfile", [](IChildable* c) { return dynamic_cast<CProfileMenu*>(c) != nullptr; }},
        {"btnMode", [](IChildable* c) { return dynamic_cast<CDifficultMenu*>(c) != nullptr; }},
        {"btnScore", [](IChildable* c) { return dynamic_cast<CRecordsMenu*>(c) != nullptr; }},
        {"btnOptions", [](IChildable* c) { return dynamic_cast<COptionsMenu*>(c) != nullptr; }},
        {"btnExit", [](IChildable* c) { return dynamic_cast<CExitQuestion*>(c) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Click(menu->FindChild<CButton>(c.button));
        ASSERT_TRUE(c.opened(root->m_gui->GetChild(0)));
        // Emptying the layer gives the next button a clean start, and after the last case it lets
        // the decorations below be checked against a child count of 0.
        root->m_gui->RemoveAllChildren();
        Step();
    }
    for (const char* decoration : {"btnFriend", "btnTarnwick"}) {
        Click(menu->FindChild<CButton>(decoration));
        EXPECT_EQ(root->m_gui->GetChildCount(), 0) << decoration;
    }
}

TEST_F(MainMenuTest, PlayAsksForADifficultyOnlyBeforeTheFirstOne) {
    CreateProfile(u"Ada");
    auto* menu = new CMainMenu();
    Click(menu->FindChild<CButton>("btnPlay"));
    auto* choice = Front<CDifficultMenu>();
    ASSERT_NE(choice, nullptr) << "a new profile chooses first";
    EXPECT_EQ(CGameMap::Find(), nullptr);

    // OK is pressed without touching the choice, so the difficulty of 1 expected below is what the
    // dialog offers by itself.
    Click(choice->FindChild<CButton>("btnOk"));
    Step(30);    // the fade to black, the map, the fade back
    EXPECT_NE(CGameMap::Find(), nullptr);
    EXPECT_EQ(GetCurrentProfile()->GetDifficulty(), 1);
    EXPECT_EQ(root->m_screenCover->GetOpacity(), 0.0f);
}

TEST_F(MainMenuTest, ADifficultyChosenGoesToTheMapAtOnceAndEnterPresssesPlay) {
    // Difficulty 0 is a real choice. The menu has to tell it from "none chosen yet", so a plain
    // test for non-zero would wrongly open the dialog here.
    CreateProfile(u"Ada")->SetDifficulty(0);
    new CMainMenu();
    Key(CMainMenu::kKeyEnter);
    Step();
    EXPECT_EQ(Front<CDifficultMenu>(), nullptr);
    Step(30);
    EXPECT_NE(CGameMap::Find(), nullptr);
}

TEST_F(MainMenuTest, EscapeAsksToQuit) {
    CreateProfile(u"Ada");
    new CMainMenu();
    Key(CMainMenu::kKeyEscape);
    EXPECT_NE(Front<CExitQuestion>(), nullptr);
}

TEST_F(MainMenuTest, ThePicturesFollowThePointerSideways) {
    CreateProfile(u"Ada");
    auto* menu = new CMainMenu();
    const vec2 centre = GetScreenSize() / 2;
    for (const char* name : {"leafs_left", "leafs_right", "header"}) {
        SCOPED_TRACE(name);
        // The layout keeps each picture's factor as the x position of a point with the same name.
        // With a factor of 0.1, a pointer 100 pixels right of the centre puts the picture at x =
        // -10.
        const float k = menu->GetParallax()->FindChild<CPointChild>(name)->GetPos().x;
        auto* picture = menu->FindChild<CDrawObjectChild>(name);
        Move(centre);
        EXPECT_EQ(picture->GetPos().x, 0.0f);
        Move(centre + vec2(100, 40));
        EXPECT_FLOAT_EQ(picture->GetPos().x, -100 * k);
        EXPECT_EQ(picture->GetPos().y, 0.0f) << "only the horizontal offset moves them";
    }
}

TEST_F(MainMenuTest, OneBirdsLayerForEveryMenuAndTheMusicGoesOn) {
    CreateProfile(u"Ada");
    new CMainMenu();
    CBirds* birds = CMainMenu::s_menuBirds;
    ASSERT_NE(birds, nullptr);
    EXPECT_EQ(birds->GetArea().x, 1024.0f) << "a 1024 screen is narrower than the menu frame";
    EXPECT_EQ(birds->GetSpeed(), 50.0f);
    EXPECT_TRUE(CMenuMusicLayer::Get()->IsPlaying());
    // This removes the menu but not the birds, which hang in root->m_curOverlay. The second menu
    // must find them through the static pointer.
    root->m_menu->RemoveAllChildren();
    Step();
    new CMainMenu();
    EXPECT_EQ(CMainMenu::s_menuBirds, birds);
    // The equal pointer alone would not reveal a second layer added beside the first, so the
    // overlay's children are counted by type.
    int layers = 0;
    for (int i = 0; i < root->m_curOverlay->GetChildCount(); ++i)
        layers += dynamic_cast<CBirds*>(root->m_curOverlay->GetChild(i)) != nullptr;
    EXPECT_EQ(layers, 1);
}

}  // namespace
