// The game played from the splash screen in this process, through the
// game's callbacks and its event procedure only: a new profile (an empty
// name refused first), the main menu and each of its dialogs, the
// difficulty choice, the campaign map, the first comic, the start panel,
// the goals scroll, the first level won through its tutorial by the
// scripted player and left through its end scroll, the second level's
// pause menu with its options and question, its loss when the time runs
// out, its replay from the try-again screen up to its market screen, the
// way back through the pause menu, then from the main menu the levels from
// the second on won in turn, back to the map and out through the exit
// question. Afterwards the stored profile and records are read back
// from the private user folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/core/folders.h"
#include "engine/core/globals.h"
#include "framework/check_box.h"
#include "frontend/comics.h"
#include "frontend/exit_question.h"
#include "frontend/game_map.h"
#include "frontend/main_menu.h"
#include "frontend/options_menu.h"
#include "frontend/profile_menu.h"
#include "frontend/small_dialogs.h"
#include "frontend/splash_screen.h"
#include "game/main/game.h"
#include "gameobjects/level.h"
#include "gui/button.h"
#include "gui/text_edit.h"
#include "levelui/end_level_menu.h"
#include "levelui/hud.h"
#include "levelui/in_game_menu.h"
#include "levelui/try_again_menu.h"
#include "platform/window/message_box.h"
#include "tests/engine/user_fixture.h"
#include "tests/game/campaign/game_driver.h"
#include "tests/game/campaign/level_player.h"
#include "tests/levelui/game_scene.h"

namespace {

constexpr const char* kPlayerName = "Tester";
// The level that is lost once (let its time run out) and replayed: the
// second of the list, so that the tutorial level is played as it comes.
constexpr int kLostLevel = 2;
// Game time a level may take before the player counts as stuck.
constexpr float kLevelLimit = 900;

std::vector<std::string> CampaignLevels() {
    pugi::xml_document doc;
    doc.load_file(GAME_SOURCE_DIR "/data/data/levels/Levels.xml");
    std::vector<std::string> names;
    for (pugi::xml_node level : doc.child("levels").children("level")) names.push_back(level.attribute("name").value());
    return names;
}

class CampaignTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        UseGameData(dir);
        game.SetFailurePicture(FAILURE_PICTURE);
    }
    void TearDown() override {
        game.Stop();
        UserTest::TearDown();
    }

    template <class T>
    T* WaitScreen(const std::string& what, float seconds = 10) {
        T* screen = nullptr;
        game.WaitFor(what, seconds, [&] {
            screen = game.FindScreen<T>();
            return screen && TakesInput(screen);
        });
        return screen;
    }
    void WaitGone(IChildable* screen, const std::string& what, float seconds = 10) {
        const int id = screen->GetId();
        game.WaitFor(what + " to close", seconds, [&] { return !IChildable::IsAlive(id) || !screen->IsLive(); });
    }
    // The dialog's button by layout name, then the dialog closing.
    void Answer(CLayer* dialog, const std::string& button, const std::string& what) {
        game.ClickButton(dialog, button, what);
        WaitGone(dialog, what);
    }

    void SplashToMainMenu();
    void FirstProfile();
    void MainMenuDialogs();
    void ChooseDifficultyAndPlay();
    void PauseMenuDialogs(const std::string& level);
    void LeaveEndScroll(int levelNumber, bool last);
    void LeaveThroughThePauseMenu(const std::string& level);
    void BackToTheMap();
    void QuitThroughTheExitQuestion();
    void CheckStoredProfile(size_t levelCount);

    plat::MessageBoxRecorder boxes;
    CGameDriver game;
    CLevelPlayer player{game};
    // The total of each won level's end scroll, by level number.
    std::map<int, int> scores;
};

void CampaignTest::SplashToMainMenu() {
    WaitScreen<CSplashScreen>("the splash screen", 5);
    // A click skips each picture; the menu level loads behind the last.
    game.WaitFor("the main menu after the splash pictures", 60, [&] {
        if (auto* splash = game.FindScreen<CSplashScreen>(); splash && splash->IsSkippable()) {
            game.Click(vec2(683, 384));
        }
        return game.FindScreen<CMainMenu>() != nullptr;
    });
}

void CampaignTest::FirstProfile() {
    // No profile yet: the name entry opens over the menu and cannot be
    // cancelled. An empty name is refused with a warning.
    auto* entry = WaitScreen<CNewProfileMenu>("the name entry at the first start");
    game.ClickButton(entry, "btnOk", "the name entry");
    auto* warning = WaitScreen<CWarningMenu>("the warning about the empty name");
    Answer(warning, "btnYes", "the empty-name warning");
    // The press on OK took the focus from the field: a click gives it back.
    auto* field = CGameDriver::Widget<CTextEdit>(entry, "textEdit");
    if (!TakesInput(field)) throw SStepFailure("the name entry's field takes no clicks; " + game.Where());
    game.Click(field->LocalToWorld(field->GetSize() * 0.5f));
    game.Type(kPlayerName);
    Answer(entry, "btnOk", "the name entry");
    CMainMenu* menu = WaitScreen<CMainMenu>("the main menu with the new profile");
    (void)menu;
}

void CampaignTest::MainMenuDialogs() {
    CMainMenu* menu = WaitScreen<CMainMenu>("the main menu");

    game.ClickButton(menu, "btnOptions", "the main menu");
    auto* options = WaitScreen<COptionsMenu>("the options dialog");
    Answer(options, "btnCancel", "the options dialog");

    game.ClickButton(menu, "btnScore", "the main menu");
    auto* records = WaitScreen<CRecordsMenu>("the records dialog");
    Answer(records, "ButtonOk", "the records dialog");

    // The profile list, and from it the name entry for a second profile,
    // cancelled.
    game.ClickButton(menu, "btnProfile", "the main menu");
    auto* list = WaitScreen<CProfileMenu>("the profile list");
    game.ClickButton(list, "btnNew", "the profile list");
    auto* entry = WaitScreen<CNewProfileMenu>("the name entry of the profile list");
    Answer(entry, "btnCancel", "the second name entry");
    list = WaitScreen<CProfileMenu>("the profile list after the cancelled entry");
    Answer(list, "btnOk", "the profile list");

    game.ClickButton(menu, "btnExit", "the main menu");
    auto* question = WaitScreen<CExitQuestion>("the exit question");
    Answer(question, "btnNo", "the exit question");
    EXPECT_FALSE(GameShouldQuit()) << "no on the exit question goes on";
}

void CampaignTest::ChooseDifficultyAndPlay() {
    CMainMenu* menu = WaitScreen<CMainMenu>("the main menu before play");
    game.ClickButton(menu, "btnPlay", "the main menu");
    // A new profile chooses its difficulty first.
    auto* choice = WaitScreen<CDifficultMenu>("the difficulty choice of a new profile");
    game.Run(0.5f);
    game.ClickCheckBox(CGameDriver::Widget<CCheckBox>(choice, "mediumCheck"), "the medium box of the difficulty choice");
    Answer(choice, "btnOk", "the difficulty choice");
}

void CampaignTest::PauseMenuDialogs(const std::string& level) {
    const std::string where = "the HUD of " + level;
    auto* hud = HUD::Get();
    game.ClickButton(hud, "pause", where);
    auto* pause = WaitScreen<CInGameMenu>("the pause menu of " + level);
    game.ClickButton(CGameDriver::ButtonLabelled(pause, "InGame_Settings"), "the pause menu's options button");
    auto* options = WaitScreen<COptionsMenu>("the options over the pause menu");
    Answer(options, "btnCancel", "the options over the pause menu");
    game.ClickButton(CGameDriver::ButtonLabelled(pause, "InGame_Replay"), "the pause menu's replay button");
    auto* question = WaitScreen<CBoolMenu>("the pause menu's question");
    Answer(question, "btnNo", "the pause menu's question");
    game.ClickButton(CGameDriver::ButtonLabelled(pause, "InGame_Continue"), "the pause menu's continue button");
    WaitGone(pause, "the pause menu");
    game.WaitFor("the clock of " + level + " to run again", 5, [&] { return !hud->IsClockPaused(); });
}

void CampaignTest::LeaveEndScroll(int levelNumber, bool last) {
    const std::string where = "the end scroll of level " + std::to_string(levelNumber);
    auto* scroll = WaitScreen<CEndLevelMenu>(where, 20);
    // A click during the entrance skips to its end.
    game.Run(0.5f);
    game.Click(vec2(683, 200));
    game.WaitFor(where + " to finish its entrance", 20, [&] { return !scroll->IsAppearing(); });
    scores[levelNumber] = scroll->GetScore().total;
    game.ClickButton(scroll, "continue", where);
    WaitGone(scroll, where, 20);
    if (last) return;
    // A milestone comic may open on the way to the map.
    game.WaitFor("the campaign map after " + where, 60, [&] {
        if (game.FindScreen<CComics>()) game.Click(vec2(683, 384));
        return game.FindScreen<CGameMap>() != nullptr;
    });
}

void CampaignTest::LeaveThroughThePauseMenu(const std::string& level) {
    game.ClickButton(HUD::Get(), "pause", "the HUD of " + level);
    auto* pause = WaitScreen<CInGameMenu>("the pause menu of " + level);
    game.ClickButton(CGameDriver::ButtonLabelled(pause, "InGame_Exit"), "the pause menu's main menu button");
    auto* question = WaitScreen<CBoolMenu>("the pause menu's question before leaving");
    Answer(question, "btnYes", "the question before leaving " + level);
}

void CampaignTest::BackToTheMap() {
    CMainMenu* menu = WaitScreen<CMainMenu>("the main menu after leaving a level", 30);
    game.ClickButton(menu, "btnPlay", "the main menu");
}

void CampaignTest::QuitThroughTheExitQuestion() {
    // The campaign's end may show its comic on the way back to the map,
    // whose back button leads to the menu.
    CGameMap* map = nullptr;
    game.WaitFor("the campaign map after the last level", 120, [&] {
        if (auto* comics = game.FindScreen<CComics>(); comics && comics->CanAdvance() && !comics->IsEnding())
            game.Click(vec2(683, 384));
        map = game.FindScreen<CGameMap>();
        return map && TakesInput(map);
    });
    for (int n = 1; n <= int(CampaignLevels().size()); ++n) {
        SDot* dot = map->GetDot(n);
        EXPECT_TRUE(dot && dot->IsPassed()) << "level " << n << " is passed on the map at the end";
    }
    auto* back = CGameDriver::Widget<CButton>(map, "btnBack");
    game.WaitFor("the map's back button to take clicks", 10, [&] { return TakesInput(back); });
    game.Run(0.5f);
    game.Click(ButtonCentre(back));
    CMainMenu* menu = WaitScreen<CMainMenu>("the main menu after the levels", 30);
    game.ClickButton(menu, "btnScore", "the main menu");
    auto* records = WaitScreen<CRecordsMenu>("the records dialog at the end");
    Answer(records, "ButtonOk", "the records dialog at the end");
    game.ClickButton(menu, "btnExit", "the main menu");
    auto* question = WaitScreen<CExitQuestion>("the exit question at the end");
    game.ClickButton(question, "btnOk", "the exit question");
    game.WaitFor("the game's quit request after the farewell", 10, [] { return GameShouldQuit(); });
}

void CampaignTest::CheckStoredProfile(size_t levelCount) {
    const std::string folder = sysGetUserFolderText().c_str();
    pugi::xml_document profiles, profile, records;
    ASSERT_TRUE(profiles.load_file((folder + "/profiles.xml").c_str())) << folder;
    std::vector<std::string> keys;
    for (pugi::xml_node p : profiles.child("profiles").children("profile")) keys.push_back(p.attribute("name").value());
    ASSERT_EQ(keys.size(), 1u) << "one profile made, the second entry cancelled";

    ASSERT_TRUE(profile.load_file((folder + "/" + keys[0] + ".xml").c_str()));
    int levelsBlocks = 0;
    int total = 0;
    for (pugi::xml_node levels : profile.child("profile").children("levels")) {
        ++levelsBlocks;
        EXPECT_STREQ(levels.attribute("difficult").value(), "medium");
        int n = 0;
        for (pugi::xml_node level : levels.children("level")) {
            ++n;
            EXPECT_GE(level.attribute("amber").as_int(), 1) << "level " << n;
            EXPECT_EQ(level.attribute("score").as_int(), scores[n]) << "level " << n << ": the end scroll's total";
            total += level.attribute("score").as_int();
        }
        // The lost and replayed level has one slot like the others.
        EXPECT_EQ(size_t(n), levelCount) << "one result per level";
    }
    EXPECT_EQ(levelsBlocks, 1) << "results at one difficulty only";

    ASSERT_TRUE(records.load_file((folder + "/Records.xml").c_str()));
    // The records dialog opened before a difficulty was chosen keeps the
    // profile's easy record at 0; the medium one holds the results, once.
    int own = 0;
    for (pugi::xml_node record : records.child("records").children("record")) {
        if (std::string(record.attribute("name").value()) != keys[0]) continue;
        if (std::string(record.attribute("difficult").value()) != "medium") {
            EXPECT_EQ(record.attribute("score").as_int(), 0) << record.attribute("difficult").value();
            continue;
        }
        ++own;
        EXPECT_EQ(record.attribute("score").as_int(), total) << "the record is the sum of the level results";
    }
    EXPECT_EQ(own, 1) << "the profile's medium record is stored once";

    const std::string names = dir.Read(folder.substr(dir.Path().size() + 1) + "/Names.ini");
    EXPECT_NE(names.find(kPlayerName), std::string::npos) << names;
}

// The first level is won through its tutorial; the second is lost once,
// replayed from the try-again screen until its market screen has been
// used and left through the pause menu; then the levels from the second
// on are won in turn.
TEST_F(CampaignTest, PlaysFromTheSplashScreenThroughTheLevelsToTheExitQuestion) {
    const std::vector<std::string> levels = CampaignLevels();
    ASSERT_GE(levels.size(), 2u);
    try {
        game.Start(7);
        SplashToMainMenu();
        FirstProfile();
        MainMenuDialogs();
        ChooseDifficultyAndPlay();

        player.EnterLevel(1);
        if (!player.Play(kLevelLimit)) throw SStepFailure(levels[0] + " was lost: " + player.Describe() + "; " + game.Where());
        LeaveEndScroll(1, false);

        player.EnterLevel(kLostLevel);
        const std::string name = levels[kLostLevel - 1];
        PauseMenuDialogs(name);
        EXPECT_FALSE(player.Play(kLevelLimit, true)) << name << " is lost when its time runs out";
        auto* again = WaitScreen<CTryAgainMenu>("the try-again screen of " + name, 20);
        game.ClickButton(CGameDriver::ButtonLabelled(again, "InGame_Replay"), "the try-again screen's replay button");
        player.StartLoadedLevel(name + " replayed", false);
        EXPECT_TRUE(player.PlayUntil(kLevelLimit, [&] { return player.SawMarketScreen(); }))
            << "the market screen of " << name << ": " << player.Describe();
        LeaveThroughThePauseMenu(name);

        BackToTheMap();
        for (int n = kLostLevel; n <= int(levels.size()); ++n) {
            const bool last = n == int(levels.size());
            player.EnterLevel(n);
            if (!player.Play(kLevelLimit))
                throw SStepFailure(levels[n - 1] + " was lost: " + player.Describe() + "; " + game.Where());
            LeaveEndScroll(n, last);
        }
        QuitThroughTheExitQuestion();
    } catch (const SStepFailure& failure) {
        FAIL() << failure.what();
    }
    game.Stop();
    CheckStoredProfile(levels.size());
    for (const auto& box : boxes.Boxes()) ADD_FAILURE() << "message box " << box.caption << ": " << box.text;
}

}  // namespace

