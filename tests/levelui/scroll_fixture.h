#pragma once
// The level scrolls over the game's own data, with a level that the test
// describes (its name, HUD values, money) and records what the scrolls ask
// of it, and the front end's real profile store in the test's user folder.

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "frontend/level_end_front.h"
#include "gameobjects/object_hooks.h"
#include "gameobjects/cursor_layer.h"
#include "gameobjects/sort_layer.h"
#include "levelui/scroll_sources.h"
#include "tests/frontend/dialog_fixture.h"

class FakeLevel : public IScrollSources {
public:
    std::string GetLevelName() override { return name; }
    int GetLevelNumber() override { return number; }
    SMoney GetMoney() override { return money; }
    int GetHiddenObjectCount() override { return hiddenTotal; }
    void StopBuildingSounds() override { ++buildingSoundsStopped; }
    void Restart() override { ++restarts; }
    void ExitToMainMenu(bool menuLevelRuns) override { exits.push_back(menuLevelRuns); }
    std::vector<std::string> GetDestinationTexts() override { return destinations; }
    float GetTimeLeft() override { return timeLeft; }
    float GetGoldTimeLeft() override { return goldTimeLeft; }
    int GetFoundHiddenCount() override { return hiddenFound; }
    bool HasHiddenAmber() override { return hiddenAmber; }
    void RemoveHiddenAmber() override {
        hiddenAmber = false;
        ++amberRemoved;
    }
    vec2 GetAmberSlot() override { return amberSlot; }
    void SetClockPaused(bool paused) override { clockPaused = paused; }

    std::string name = "level5";
    int number = 4;
    SMoney money;
    int hiddenTotal = 0;
    int hiddenFound = 0;
    std::vector<std::string> destinations;
    float timeLeft = 0;
    float goldTimeLeft = 0;
    bool hiddenAmber = false;
    vec2 amberSlot = vec2(900, 40);

    int buildingSoundsStopped = 0;
    int restarts = 0;
    std::vector<bool> exits;
    int amberRemoved = 0;
    bool clockPaused = false;
};

// The game's flag that lets losing the window open the pause menu.
class PauseFlagHooks : public IObjectHooks {
public:
    void SetLevelInPlay(bool on) override { inPlay = on; }
    bool inPlay = false;
};

// The real front end, with the map and the comic viewer recorded.
class RecordingFront : public CLevelEndFront {
public:
    Delegate<void*, void*, void*>* OpenComics(const std::string& folder, int levelNumber) override {
        comics.push_back(folder + " " + std::to_string(levelNumber));
        return &comicClosed;
    }
    void OpenGameMap() override { ++maps; }

    std::vector<std::string> comics;
    Delegate<void*, void*, void*> comicClosed;
    int maps = 0;
};

class ScrollTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        SetScrollSources(&level);
        SetEndLevelFront(&front);
        SetObjectHooks(&pauseFlag);
    }
    void TearDown() override {
        SetObjectHooks(nullptr);
        SetEndLevelFront(nullptr);
        SetScrollSources(nullptr);
        DialogTest::TearDown();
    }

    // A current profile at that difficulty.
    CPlayerProfile* Player(int difficulty = 1) {
        LoadProfile("");
        CPlayerProfile* profile = GetCurrentProfile();
        profile->SetDifficulty(difficulty);
        return profile;
    }
    std::string ProfileFile() const { return g_profileFolder + GetCurrentProfile()->GetName() + ".xml"; }

    // A named direct child of layer, of type T.
    template <class T>
    static T* Named(CLayer* layer, const std::string& name) {
        return dynamic_cast<T*>(layer->FindChild(name));
    }
    // Every direct child of layer of type T with that name, front first.
    template <class T>
    static std::vector<T*> AllNamed(CLayer* layer, const std::string& name) {
        std::vector<T*> out;
        for (int i = 0; i < layer->GetChildCount(); ++i)
            if (auto* child = dynamic_cast<T*>(layer->GetChild(i)))
                if (child->GetName() == name) out.push_back(child);
        return out;
    }

    FakeLevel level;
    RecordingFront front;
    PauseFlagHooks pauseFlag;
};

// A scroll test whose start folder the test makes: links to the game's
// data beside files of its own.
class OwnDataScrollTest : public ScrollTest {
protected:
    void Link(const std::filesystem::path& target, const std::string& at) {
        std::filesystem::create_directories(std::filesystem::path(dir.Path(at)).parent_path());
        std::filesystem::create_symlink(target, dir.Path(at));
    }
    // Every entry of from linked into to, but those named in skip.
    void LinkAllBut(const std::filesystem::path& from, const std::string& to,
                    std::initializer_list<const char*> skip) {
        for (const auto& entry : std::filesystem::directory_iterator(from)) {
            const std::string name = entry.path().filename().string();
            bool skipped = false;
            for (const char* s : skip) skipped = skipped || name == s;
            if (!skipped) Link(entry.path(), to + "/" + name);
        }
    }
};
