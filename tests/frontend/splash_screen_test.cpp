// The splash screen: pictures in key order with the missing ones left out,
// advancing by time or by a key or click outside a fade, and after the last
// picture the load of the menu level, once.

#include "frontend/splash_screen.h"

#include <filesystem>

#include "framework/faid.h"
#include "frontend/loading_screen.h"
#include "frontend/main_menu.h"
#include "gameobjects/level.h"
#include "gameobjects/loading_screen_hooks.h"
#include "tests/frontend/dialog_fixture.h"
#include "tests/gameobjects/layer_fixture.h"

namespace {

// Runs the splash screen on the game's data with a logo folder that the test fills itself, and on
// a scene that has the loading screen. The helpers write the settings, wait out the opening fade
// and send keys; Loading() tells that the load has begun by the game level no longer being the
// active one.
class SplashTest : public DialogTest {
protected:
    // The game's data, but a splash folder of the test's own.
    std::string StartFolder() override {
        namespace fs = std::filesystem;
        // A real folder and not a link, so that the settings and pictures written later stay in
        // the test's own directory.
        fs::create_directories(dir.Path("data/logo"));
        // Everything else in the data folder is linked, not copied. The logo entry is passed over
        // because its name is already taken by the folder made above.
        for (const auto& entry : fs::directory_iterator(GAME_SOURCE_DIR "/data/data"))
            if (entry.path().filename() != "logo")
                fs::create_symlink(entry.path(), dir.Path("data/" + entry.path().filename().string()));
        return dir.Path() + "/";
    }
    void SetUp() override {
        DialogTest::SetUp();
        // The game's scene, with its loading screen.
        RegisterLoadingScreen();
        // The scene from the base set-up was made before the loading screen was registered, so it
        // is freed and built again. The root pointer must be fetched anew, as the old one refers
        // to the freed scene.
        CRootLayer::Free();
        root = CRootLayer::Get();
    }
    // The menu level and the active level are shared by the tests of this process. Making the game
    // level active again is what lets Loading() start out false in the next test.
    void TearDown() override {
        CMainMenu::s_menuBirds = nullptr;
        CLevel::GetMenuLevel()->Clear();
        CLevel::ActivateGameLevel();
        DialogTest::TearDown();
        SetLoadingScreenMaker(nullptr);
    }
    // The pictures are listed apart from the ini text, so a case can name a picture in the
    // settings and leave its file out.
    void Settings(const std::string& ini, std::initializer_list<const char*> pictures) {
        dir.Write("data/logo/splash.ini", ini);
        for (const char* name : pictures) layers_test::WritePicture(dir.Path(std::string("data/logo/") + name), 64, 48, 0xFF806040u);
    }
    // The scene opens with a fade from black.
    void WaitForTheCover() {
        // Bounded at 100 steps of 0.125, so a cover that does not clear cannot hang the test.
        for (int i = 0; i < 100 && root->m_screenCover->GetOpacity() > 0; ++i) Step(1, 0.125f);
    }
    // Returns whether the scene marked the key as handled, which tells a key that was merely seen
    // from one that was consumed.
    bool Key() {
        SEventHandled handled;
        root->DispatchKeyDown(32, &handled);
        return handled;
    }
    // Whether the menu level's load has begun.
    bool Loading() const { return CLevel::IsGameLevelActive() == false; }
};

// The count covers the pictures whose files exist, wherever the gaps are: a missing splash1 leaves
// two of three, and a list that starts at splash1 still gives one.
TEST_F(SplashTest, PicturesComeInKeyOrderAndMissingOnesAreLeftOut) {
    struct Case {
        const char* ini;
        std::initializer_list<const char*> files;
        int count;
    } const cases[] = {
        {"[Splash]\nsplash0=a.tga\nsplash1=b.tga\nsplash2=c.tga\n", {"a.tga", "b.tga", "c.tga"}, 3},
        {"[Splash]\nsplash0=a.tga\nsplash1=gone.tga\nsplash2=c.tga\n", {"a.tga", "c.tga"}, 2},
        {"[Splash]\nsplash1=b.tga\n", {"b.tga"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        Settings(c.ini, c.files);
        // Settings are cached once read, so without this the second case would still see the first
        // one's ini text.
        CIniValue::ForgetCachedValues();
        auto* splash = new CSplashScreen();
        EXPECT_EQ(root->m_gui->GetChild(0), splash);
        EXPECT_EQ(splash->GetPictureCount(), c.count);
        EXPECT_EQ(splash->GetFadeTime(), 0.5f) << "the default fade";
        EXPECT_FALSE(Loading());
        // The test deletes the splash itself, so it must leave the scene first, or the scene would
        // keep a pointer to a deleted object.
        root->m_gui->RemoveChild(splash, false);
        delete splash;
    }
}

// The waits end at 3, 6 and 9 seconds. A picture changes half a second after its wait, when the
// fade to black is over, but the load begins at the end of the last wait without a fade before it.
TEST_F(SplashTest, TimedPicturesAdvanceEveryWaitAndThenTheMenuLevelLoads) {
    Settings("[Splash]\ntimeToWait=3\nfaidActionTime=0.5\nsplash0=a.tga\nsplash1=b.tga\nsplash2=c.tga\n",
             {"a.tga", "b.tga", "c.tga"});
    auto* splash = new CSplashScreen();
    const float dt = 0.125f;    // exact in binary: the waits add up to whole seconds
    float t = 0;
    auto until = [&](float end) {
        // The end is a point on the running clock t, not a duration. The half step of tolerance
        // stops the loop at the nearest step.
        while (t + dt / 2 < end) {
            Step(1, dt);
            t += dt;
        }
    };
    until(2.875f);
    EXPECT_EQ(splash->GetIndex(), 0);
    until(3.625f);    // the fade to black ended at 3.5: the second picture
    EXPECT_EQ(splash->GetIndex(), 1);
    until(6.625f);
    EXPECT_EQ(splash->GetIndex(), 2);
    EXPECT_FALSE(Loading());
    until(9.0f);
    EXPECT_TRUE(Loading()) << "the last picture's wait starts the menu level";
    EXPECT_FALSE(splash->IsSkippable());
    EXPECT_EQ(splash->GetTimeToWait(), 0.0f) << "no more automatic advances";
}

// The first key starts a fade and the second falls into it. If the second counted as well, it
// would lead past the last picture and start the load.
TEST_F(SplashTest, AKeyAdvancesOnlyOutsideAFadeAndGoesOnToOthers) {
    Settings("[Splash]\nsplash0=a.tga\nsplash1=b.tga\n", {"a.tga", "b.tga"});
    auto* splash = new CSplashScreen();
    WaitForTheCover();
    EXPECT_EQ(splash->GetIndex(), 0) << "no wait set: it stays";
    EXPECT_FALSE(Key()) << "the key is not consumed";
    Step(3, 0.1f);    // half way to black
    EXPECT_GT(root->m_screenCover->GetOpacity(), 0.0f);
    Key();
    // Together with the 0.3 before it this makes 1.3 seconds, longer than the two default fades of
    // 0.5, so the next key falls outside a fade.
    Step(10, 0.1f);
    EXPECT_EQ(splash->GetIndex(), 1) << "the key during the fade did nothing";
    EXPECT_FALSE(Loading());
    Key();
    EXPECT_TRUE(Loading());
}

// Follows the whole path: a key during the opening fade is ignored, the next one starts the load,
// and the splash stays in the scene until the menu level is in and the main menu stands in its
// place.
TEST_F(SplashTest, TheLastPictureStartsTheLoadOnceAndTheMainMenuFollows) {
    Settings("[Splash]\nsplash1=b.tga\n", {"b.tga"});
    auto* splash = new CSplashScreen();
    Key();
    EXPECT_FALSE(Loading()) << "not while the scene fades in";
    WaitForTheCover();
    Key();
    ASSERT_TRUE(Loading());
    EXPECT_EQ(CLevel::GetCurrent(), CLevel::GetMenuLevel());
    // More keys while the load is running must not start it again.
    Key();
    Key();
    CLoadingScreen* loading = CLoadingScreen::Get();
    ASSERT_NE(loading, nullptr);
    // Up to 400 steps of 0.05, or 20 seconds of game time; the check after the loop reports a
    // splash that is still there.
    for (int i = 0; i < 400 && root->m_gui->HasChild(splash); ++i) Step(1, 0.05f);
    EXPECT_FALSE(root->m_gui->HasChild(splash)) << "the splash goes when the menu level is in";
    // Must hold before the next line takes the first child of the menu layer.
    ASSERT_GT(root->m_menu->GetChildCount(), 0);
    EXPECT_NE(dynamic_cast<CMainMenu*>(root->m_menu->GetChild(0)), nullptr);
    EXPECT_TRUE(CLevel::GetMenuLevel()->IsLoaded());
    EXPECT_EQ(loading->GetOpacity(), 0.0f);
}

// No settings are written, so the logo folder is empty. With nothing to show, the constructor
// itself starts the load, before a step or a key.
TEST_F(SplashTest, NoSettingsNoPicturesStraightToTheMenuLevel) {
    auto* splash = new CSplashScreen();
    EXPECT_EQ(splash->GetPictureCount(), 0);
    EXPECT_EQ(splash->GetFadeTime(), 0.5f);
    EXPECT_TRUE(Loading());
    Step(2);    // drawing nothing is no fault
    root->DrawTree();
}

}  // namespace
