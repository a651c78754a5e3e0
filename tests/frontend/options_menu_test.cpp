// The options dialog: what it shows from options.ini and game.ini [defset],
// the volumes heard while it is open, what OK and Cancel apply and store,
// and what a new start finds.

#include "frontend/options_menu.h"

#include "engine/sound/sound.h"
#include "gameobjects/cursor_layer.h"
#include "gui/slider.h"
#include "tests/frontend/dialog_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Runs the options dialog against real ini files in a temporary folder and compares its state, the
// channel volumes and the stored text as short strings. Values come from options.ini first, then
// from [defset] in game.ini, then from built-in defaults. Dragging a slider changes the channel
// volumes at once, while the file is written only through OK. NewRun followed by Open shows what a
// fresh start reads back. Ini contents are cached, so the helpers that write a file also drop the
// caches.
class OptionsMenuTest : public DialogTest {
protected:
    // The game's data under a start folder of the test's own, so that the
    // test writes game.ini.
    std::string StartFolder() override {
        // Only the data folder is linked to the source tree. game.ini lies beside the link in the
        // test's own folder, so writing it leaves the source tree alone.
        std::filesystem::create_directory_symlink(GAME_SOURCE_DIR "/data/data", dir.Path("data"));
        return dir.Path() + "/";
    }
    void SetUp() override {
        DialogTest::SetUp();
        WriteGameIni("");
        // The menu reports a changed video mode through this static pointer. It points into the
        // test object and must be cleared in TearDown, before that object goes away.
        COptionsMenu::s_optionsChanged = &optionsChanged;
        SetVolumes(1, 1);
    }
    void TearDown() override {
        COptionsMenu::s_optionsChanged = nullptr;
        DialogTest::TearDown();
    }
    void WriteGameIni(const std::string& defset) {
        // The file is replaced as a whole, and [defset] comes last so that the caller's lines fall
        // into that section. The unnamed stream closes at the end of this statement, so the text
        // is on disk before the caches are dropped.
        std::ofstream(dir.Path("game.ini")) << "[main]\r\nname=Dialogs\r\n[defset]\r\n" << defset;
        iniUnloadAll();
        CIniValue::ForgetCachedValues();
    }
    void WriteOptions(const std::string& text) {
        std::ofstream(UserFile("options.ini")) << "[default]\r\n" << text;
        iniUnloadAll();
        CIniValue::ForgetCachedValues();
    }
    std::string ReadOptions() const {
        // A file that does not exist gives an empty string.
        std::ifstream in(UserFile("options.ini"));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void SetVolumes(float sound, float music) {
        sndSetChannelVolume(sound, SND_CHANNEL_SOUND);
        sndSetChannelVolume(music, SND_CHANNEL_MUSIC);
    }
    static std::string Volumes() {
        char text[32];
        // Sound comes first here, but State puts music first. Music at 0.25 and sound at 0.5
        // therefore read "0.50 0.25" here and "0.25 0.50" there.
        std::snprintf(text, sizeof text, "%.2f %.2f", sndGetChannelVolume(SND_CHANNEL_SOUND),
                      sndGetChannelVolume(SND_CHANNEL_MUSIC));
        return text;
    }
    COptionsMenu* Open() {
        auto* menu = new COptionsMenu();
        root->m_gui->AddChild(menu, 0);
        return menu;
    }
    // The dialog's state: sliders and boxes in the table's order.
    static std::string State(COptionsMenu* m) {
        // The digits follow the box list below: all sound off, voices, tutorial, game mouse, full
        // screen. "0.70 0.70 01010" means both sliders at 0.7 with only voices and the game mouse
        // ticked.
        char text[64];
        std::snprintf(text, sizeof text, "%.2f %.2f ", m->FindChild<CSlider>("sliderMusic")->GetValue(),
                      m->FindChild<CSlider>("sliderSound")->GetValue());
        std::string s = text;
        for (const char* box : {"checkVolume", "checkVoicePers", "checkTutor", "checkGamingMouse", "checkFullScreen"})
            s += m->FindChild<CCheckBox>(box)->IsChecked() ? "1" : "0";
        return s;
    }
    // Moves a slider as a drag would.
    static void Drag(COptionsMenu* m, const char* slider, float value) {
        CSlider* s = m->FindChild<CSlider>(slider);
        // SetValue comes first because the drag handler, called by hand here, has to find the new
        // position.
        s->SetValue(value);
        s->m_onDrag.Run(s, nullptr, nullptr);
    }
    void Ok(COptionsMenu* m) {
        Click(m->FindChild<CButton>("btnOk"));
        Step(20);
    }
    void Cancel(COptionsMenu* m) {
        Click(m->FindChild<CButton>("btnCancel"));
        Step(20);
    }

    bool optionsChanged = false;
};

TEST_F(OptionsMenuTest, TheDialogShowsTheStoredOptionsThenTheDefaults) {
    // Each source fills only the keys it has. In the second case soundVolume is missing from
    // [defset], so that slider stays at 0.70 while music drops to 0.20. In the third, the player's
    // playTutorial=0 beats the game's 1.
    struct Case {
        const char* name;
        const char* defset;
        const char* options;
        const char* shown;
    } const cases[] = {
        {"nothing stored", "", nullptr, "0.70 0.70 01010"},
        {"game defaults", "musicVolume=0.2\r\nvolumeOff=1\r\nplayTutorial=1\r\nFullScreen=1\r\n", nullptr,
         "0.20 0.70 11111"},
        {"player's options first", "musicVolume=0.2\r\nplayTutorial=1\r\n",
         "musicVolume=0.9\r\nsoundVolume=0.3\r\nvoicePers=0\r\nplayTutorial=0\r\nuseGameMouse=0\r\n",
         "0.90 0.30 00000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteGameIni(c.defset);
        // The options of an earlier case would otherwise still win over the defaults under test.
        std::filesystem::remove(UserFile("options.ini"));
        if (c.options) WriteOptions(c.options);
        COptionsMenu* menu = Open();
        EXPECT_EQ(State(menu), c.shown);
        EXPECT_TRUE(menu->FindChild<CCheckBox>("checkFullScreen")->IsCheckable());
        menu->Destroy();
        Step();
    }
}

TEST_F(OptionsMenuTest, SlidersAreHeardAtOnceUnlessAllSoundIsOff) {
    COptionsMenu* menu = Open();
    Drag(menu, "sliderMusic", 0.25f);
    Drag(menu, "sliderSound", 0.5f);
    EXPECT_EQ(Volumes(), "0.50 0.25");
    // Ticking the box does not silence anything yet, as the volumes stay at 0.50 and 0.25. It only
    // stops later drags from being heard, so the 0.75 never reaches the music channel.
    Click(menu->FindChild<CCheckBox>("checkVolume"));
    Drag(menu, "sliderMusic", 0.75f);
    EXPECT_EQ(Volumes(), "0.50 0.25") << "no preview while all sound is off";
    EXPECT_FALSE(std::filesystem::exists(UserFile("options.ini"))) << "moving writes nothing";
}

TEST_F(OptionsMenuTest, OkAppliesEveryOptionAndANewStartFindsThem) {
    COptionsMenu* menu = Open();
    Drag(menu, "sliderMusic", 0.25f);
    Drag(menu, "sliderSound", 0.5f);
    // From the default boxes 01010 these three clicks lead to 00100: voices off, tutorial on, game
    // mouse off. That is the state the new start must show.
    Click(menu->FindChild<CCheckBox>("checkVoicePers"));
    Click(menu->FindChild<CCheckBox>("checkTutor"));
    Click(menu->FindChild<CCheckBox>("checkGamingMouse"));
    // The click on the mouse box has not changed the cursor yet; that waits for OK.
    ASSERT_FALSE(root->m_cursor->IsSystemCursor());
    Ok(menu);
    EXPECT_FALSE(DialogTest::Shown(menu));
    EXPECT_EQ(Volumes(), "0.50 0.25");
    EXPECT_TRUE(root->m_cursor->IsSystemCursor());
    EXPECT_FALSE(optionsChanged) << "full screen untouched: the video mode stays";
    const std::string file = ReadOptions();
    for (const char* line : {"volumeOff=0", "voicePers=0", "musicVolume=0.25", "soundVolume=0.5", "useGameMouse=0",
                             "playTutorial=1"})
        EXPECT_NE(file.find(line), std::string::npos) << line << " in\n" << file;
    // An untouched full screen box adds no key, so a later change of the game's default can still
    // take effect.
    EXPECT_EQ(file.find("FullScreen"), std::string::npos) << file;
    EXPECT_FALSE(std::filesystem::exists(UserFile("options.ini.tmp")));

    NewRun();
    EXPECT_EQ(State(Open()), "0.25 0.50 00100");
}

TEST_F(OptionsMenuTest, AllSoundOffSilencesBothButKeepsTheSliders) {
    COptionsMenu* menu = Open();
    Drag(menu, "sliderMusic", 0.4f);
    Click(menu->FindChild<CCheckBox>("checkVolume"));
    Ok(menu);
    EXPECT_EQ(Volumes(), "0.00 0.00");
    NewRun();
    // Muting is stored as its own flag, the leading 1. The sliders keep 0.40 and the default 0.70,
    // although both channels are at zero.
    EXPECT_EQ(State(Open()), "0.40 0.70 11010");
}

TEST_F(OptionsMenuTest, FullScreenIsWrittenAndReappliedOnlyWhenChanged) {
    struct Case {
        const char* name;
        const char* options;
        bool click;
        bool changed;
        const char* stored;    // the key's line, or null for none
    } const cases[] = {
        {"stored nowhere, untouched", nullptr, false, false, nullptr},
        {"stored nowhere, switched on", nullptr, true, true, "FullScreen=1"},
        {"stored on, switched off", "FullScreen=1\r\n", true, true, "FullScreen=0"},
        {"stored on, untouched", "FullScreen=1\r\n", false, false, "FullScreen=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(UserFile("options.ini"));
        if (c.options) WriteOptions(c.options);
        // The test has to clear the flag itself, or a change in one case would carry over into the
        // next.
        optionsChanged = false;
        COptionsMenu* menu = Open();
        if (c.click) Click(menu->FindChild<CCheckBox>("checkFullScreen"));
        Ok(menu);
        EXPECT_EQ(optionsChanged, c.changed);
        const std::string file = ReadOptions();
        if (c.stored) EXPECT_NE(file.find(c.stored), std::string::npos) << file;
        else EXPECT_EQ(file.find("FullScreen"), std::string::npos) << file;
    }
}

TEST_F(OptionsMenuTest, CancelPutsTheStoredStateBack) {
    WriteOptions("musicVolume=0.6\r\nsoundVolume=0.4\r\nvolumeOff=0\r\nvoicePers=1\r\n");
    // The channels start at the stored values, as they would in a running game. The arguments are
    // sound, then music.
    SetVolumes(0.4f, 0.6f);
    COptionsMenu* menu = Open();
    // The drag comes before the mute, because a muted dialog previews nothing and Cancel would
    // have no volume to put back.
    Drag(menu, "sliderMusic", 0.1f);
    Click(menu->FindChild<CCheckBox>("checkVolume"));
    Click(menu->FindChild<CCheckBox>("checkVoicePers"));
    Cancel(menu);
    EXPECT_EQ(Volumes(), "0.40 0.60") << "the previewed volume does not stay";
    NewRun();
    EXPECT_EQ(State(Open()), "0.60 0.40 01010");
}

TEST_F(OptionsMenuTest, FullScreenCannotChangeWhenTheWindowWouldNotFit) {
    // The desktop is narrowed before the dialog opens, so the box is already locked when it is
    // first looked at.
    desktop.width = 1030;
    COptionsMenu* menu = Open();
    auto* box = menu->FindChild<CCheckBox>("checkFullScreen");
    EXPECT_FALSE(box->IsCheckable());
    // The state is compared with itself around the click, so the test does not depend on whether
    // the box starts ticked.
    const bool before = box->IsChecked();
    Click(box);
    EXPECT_EQ(box->IsChecked(), before);
}

}  // namespace
