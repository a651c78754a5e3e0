#pragma once
// A game scene for whole levels: the renderer on the recording device, the
// root layer, every message box recorded, and hooks that stand for the HUD
// and the front end and record what the level tells them. Levels come from
// the test's own data folder, or from the game's data (UseGameData).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "framework/ini_value.h"
#include "framework/sound_table.h"
#include "gameobjects/level.h"
#include "gameobjects/load_progress.h"
#include "gameobjects/object_hooks.h"
#include "gameobjects/root_layer.h"
#include "gameobjects/task_queue.h"
#include "platform/window/message_box.h"
#include "tests/gameobjects/layer_fixture.h"

namespace level_test {

struct HudHooks : IObjectHooks {
    std::vector<std::string> calls;    // "Deliver Gold=3", "Set ...", ...
    SMoney goals;
    float goldTime = -1;
    float timeLimit = -1;
    int levelNumber = -1;
    std::vector<std::pair<std::string, int>> bonuses;
    int mainMenus = 0;
    int beginGoals = 0;
    int passed = -1;
    int difficulty = -1;
    bool tutorialsEnabled = false;
    int tutorialLoads = 0;

    static std::string Amount(const SMoney& m) {
        std::string s;
        for (const auto& [name, count] : m) s += (s.empty() ? "" : " ") + name + "=" + std::to_string(int(count));
        return s;
    }
    void DeliverResources(const SMoney& a, CGameObject*) override { calls.push_back("Deliver " + Amount(a)); }
    void SetResources(const SMoney& a) override { calls.push_back("Set " + Amount(a)); }
    void AddResources(const SMoney& a) override { calls.push_back("Add " + Amount(a)); }
    void SubtractResources(const SMoney& a) override { calls.push_back("Subtract " + Amount(a)); }
    void SetGoals(const SMoney& g) override { goals = g; }
    void SetGoldTime(float gold, float limit) override { goldTime = gold, timeLimit = limit; }
    void SetLevelNumber(int shown) override { levelNumber = shown; }
    IChildable* CreateBonusBar(const std::vector<std::pair<std::string, int>>& list) override {
        bonuses = list;
        return nullptr;
    }
    void LoadTutorials(pugi::xml_node, const std::string&, bool enabled) override {
        tutorialsEnabled = enabled, ++tutorialLoads;
    }
    int GetPassedLevelCount() override { return passed; }
    int GetDifficulty() override { return difficulty; }
    void ShowBeginGoals(const SMoney&) override { ++beginGoals; }
    void OpenMainMenu() override { ++mainMenus; }
};

// Counts what loading tells a progress display.
struct ProgressRecorder : ILoadProgress {
    int resets = 0;
    int max = -1;
    int steps = 0;
    void Reset() override { ++resets; }
    void SetMax(int m) override { max = m, steps = 0; }
    void Step() override { ++steps; }
};

class LevelTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        std::srand(11);
        CIniValue::ForgetCachedValues();
        Open(1228, 768);
        SetObjectHooks(&hooks);
        ForgetSoundTable();
        root = CRootLayer::Get();
        root->SelectLevelLayers(0);
        CWorkerTaskQueue::Get()->Clear();
        CWorkerTaskQueue::Get()->SetQueueMode(false);
        SetTakeItemAtHome(false);
        LinkGameData();
    }
    void TearDown() override {
        for (CLevel* level : {CLevel::GetGameLevel(), CLevel::GetMenuLevel()}) {
            level->Clear();
            CGraf::Get(level)->Clear();
        }
        CLevel::FreeInstances();
        CLevel::SetCommandLineLevel("");
        CRootLayer::Free();
        SetObjectHooks(nullptr);
        CIniValue::ForgetCachedValues();
        RendererTest::TearDown();
    }
    // The game's own data folder as the test's data.
    void UseGameData() {
        std::filesystem::remove_all(dir.Path("data"));
        std::filesystem::create_symlink(GAME_SOURCE_DIR "/data/data", dir.Path("data"));
    }
    // The game's pictures, sounds and settings of objects, beside the
    // levels, settings and library the test writes itself.
    void LinkGameData() {
        std::filesystem::create_directories(dir.Path("data"));
        for (const auto& e : std::filesystem::directory_iterator(GAME_SOURCE_DIR "/data/data")) {
            const std::string name = e.path().filename().string();
            if (name == "levels" || name == "settings.ini" || name == "difficult.ini" || name == "ObjectLibrary.xml")
                continue;
            std::filesystem::create_symlink(e.path(), dir.Path("data/" + name));
        }
    }
    // The settings every level reads, in the test's data folder.
    void WriteSettings(const std::string& settings = "[consts]\ngoldRatio=0.5\n[worker]\nart=pers\nspeed=100\ncost=50\n") {
        dir.Write("data/settings.ini", settings);
    }
    void WriteLevel(const std::string& name, const std::string& body) {
        dir.Write("data/levels/" + name + "/data.xml", "<GameData>" + body + "</GameData>");
    }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& b : boxes.Boxes()) texts.push_back(b.caption + ": " + b.text);
        return texts;
    }
    void Frame(float dt) { root->UpdateTree(dt); }
    CLevel* Game() { return CLevel::GetGameLevel(); }

    plat::MessageBoxRecorder boxes;
    HudHooks hooks;
    CRootLayer* root = nullptr;
};

}  // namespace level_test
