#pragma once
// The campaign map over the game's data, for a profile with chosen
// results, with a level model that records what the front end asks of it.

#include <string>
#include <vector>

#include "framework/act_call_func.h"
#include "frontend/game_map.h"
#include "frontend/level_start.h"
#include "gameobjects/load_bar.h"
#include "gameobjects/loading_screen_hooks.h"
#include "tests/frontend/loading_fixture.h"

// Records the calls; its load feeds the bar as the level loader does.
class RecordingLevel : public IFrontLevel, public IDelegateCalled {
public:
    void ActivateGameLevel() override {
        calls.push_back("activate game");
        IFrontLevel::ActivateGameLevel();
    }
    void ActivateMenuLevel() override {
        calls.push_back("activate menu");
        IFrontLevel::ActivateMenuLevel();
    }
    void ApplyDifficulty(int difficulty) override { calls.push_back("difficulty " + std::to_string(difficulty)); }
    CAction MakeLoadAction(const std::string& levelName) override {
        calls.push_back("load " + levelName);
        CAction load = ActCallFunc(this, &RecordingLevel::Note, std::string("loading"));
        for (int i = 0; i < objects; ++i) load = load + ActCallFunc(this, &RecordingLevel::LoadObject);
        return load + ActCallFunc(this, &RecordingLevel::Note, std::string("loaded"));
    }
    void ShowStartGoals() override { calls.push_back("start goals"); }
    void PlayPendingLevelSounds() override { calls.push_back("pending sounds"); }

    void Note(std::string what) {
        calls.push_back(what);
        if (what == "loading" && FindLoadBar()) FindLoadBar()->SetMax(objects);
    }
    void LoadObject() {
        if (CLoadBar* bar = FindLoadBar()) bar->Step();
    }
    bool Called(const std::string& call) const {
        for (const std::string& c : calls)
            if (c == call) return true;
        return false;
    }

    std::vector<std::string> calls;
    int objects = 4;
};

class MapTest : public LoadingTest {
protected:
    void SetUp() override {
        LoadingTest::SetUp();
        SetFrontLevel(&level);
        CGameMap::s_firstVisit = false;
        CGameMap::s_allDotsOpen = false;
        CPlayerProfile::s_newLevelPassed = false;
        // The root's own fade-in is over.
        RunFor(1);
    }
    void TearDown() override {
        map = nullptr;
        SetFrontLevel(nullptr);
        LoadingTest::TearDown();
        CGameMap::s_firstVisit = true;
    }

    // A new profile at easy difficulty with these ambers for levels 1, 2, ...
    CPlayerProfile* Profile(const std::vector<int>& ambers) {
        CreateProfile(u"Tester");
        CPlayerProfile* profile = GetCurrentProfile();
        profile->SetDifficulty(0);
        for (size_t i = 0; i < ambers.size(); ++i) profile->SetLevelResult(unsigned(i), ambers[i], 100, 10.0f);
        CPlayerProfile::s_newLevelPassed = false;
        return profile;
    }
    // The map as its openers show it: at the front of the dialog layer.
    CGameMap* OpenMap(const std::string& layout = CGameMap::kLayout) {
        map = CGameMap::Get(layout);
        root->m_gui->AddChild(map, 0);
        map->SetOpacity(1);
        Step();
        return map;
    }
    // A layout of n dots in a row, 50 pixels apart, with the game's pictures.
    std::string RowLayout(int n) {
        std::string xml = "<Data rootElement=\"map\"><Layer name=\"map\">"
                          "<Image name=\"bg\" file=\"/data/menu/GameMap/game_map.png\"/><Layer name=\"root\">";
        for (int i = 1; i <= n; ++i)
            xml += "<Point name=\"p" + std::to_string(i) + "\" position=\"" + std::to_string(40 + 50 * (i - 1)) +
                   ",300\"/>";
        xml += "</Layer><Image name=\"bgMask\" file=\"/data/menu/GameMap/bg_mask.png\"/></Layer>"
               "<Layer name=\"dot\"><Image name=\"levelOver\" file=\"/data/menu/GameMap/level_over.png\" "
               "anchorPoint=\"0.5,0.5\"/><Image name=\"levelNotOver\" file=\"/data/menu/GameMap/level_not_over.png\" "
               "anchorPoint=\"0.5,0.5\"/><Image name=\"arrow\" file=\"/data/menu/GameMap/arrow.png\" "
               "transformable=\"1\"/></Layer></Data>";
        dir.Write("row.xml", xml);
        return dir.Path("row.xml");
    }
    // A press and release on the middle of a dot.
    bool ClickDot(SDot* dot, int button = 1) {
        const vec2 p = dot->LocalToWorld(vec2());
        const bool taken = Down(p, button);
        Up(p, button);
        return taken;
    }
    bool Move(vec2 p) {
        SEventHandled handled;
        root->DispatchMouseMove(0, p, &handled);
        return handled;
    }
    bool Key(int key) {
        SEventHandled handled;
        root->DispatchKeyDown(key, &handled);
        return handled;
    }
    int Current() const {
        SDot* dot = map->GetCurrentDot();
        return dot ? dot->GetLevelNumber() : 0;
    }

    RecordingLevel level;
    CGameMap* map = nullptr;
};
