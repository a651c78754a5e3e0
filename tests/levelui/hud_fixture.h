#pragma once
// The HUD over the game's own data folder (HUDInfo.ini, pictures, fonts,
// texts, sounds), with the renderer on the recording device, the game's
// root layer with the game level's layers in play, and a small stand-in
// for the level: a home object whose cost is the goals.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/folders.h"
#include "engine/core/ini.h"
#include "engine/core/keys.h"
#include "engine/graphics/sprite.h"
#include "framework/ini_value.h"
#include "gameobjects/game_object.h"
#include "gameobjects/root_layer.h"
#include "gameobjects/sort_layer.h"
#include "levelui/hud.h"
#include "levelui/hud_level.h"
#include "levelui/level_hooks.h"
#include "tests/engine/renderer_fixture.h"

namespace hud_test {

// A game object with a given cost and size that records its tints.
class TestObject : public CGameObject {
public:
    explicit TestObject(CLayer* parent) : CGameObject(parent, false) {}
    SMoney GetCost() override { return cost; }
    SMoney GetBuildCost() override { return cost; }
    void SetSelectState(EObjectSelectType kind) override { tints.push_back(int(kind)); }

    SMoney cost;
    std::vector<int> tints;
};

struct TestLevel : IHudLevel {
    CGameObject* home = nullptr;
    bool gameLevel = true;
    bool replay = false;
    HUD* hud = nullptr;
    SMoney money;
    std::vector<std::string> highlighted;
    int disasterChecks = 0;

    CGameObject* GetHomeObj() override { return home; }
    bool IsGameLevelActive() override { return gameLevel; }
    bool IsReplay() override { return replay; }
    int GetNumber() override { return 0; }
    void HighlightSources(const std::string& resource) override { highlighted.push_back(resource); }
    // As the level does: its money first, then the HUD's goals.
    void AddMoney(const SMoney& amount) override {
        money += amount;
        if (hud) hud->DeliverResources(amount, nullptr);
    }
    void CheckDisasterTriggers(const SMoney&) override { ++disasterChecks; }
};

class HudTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        WriteGameIni("");
        sysSetStartFolder(GAME_SOURCE_DIR "/data/");
        CIniValue::ForgetCachedValues();
        Open(ScreenWidth(), 768);
        root = CRootLayer::Get();
        root->ShowGameLevel();
        home = new TestObject(root->m_curObjects);
        home->Move(400, 300);
        level.home = home;
    }
    void TearDown() override {
        HUD::FreeAll();
        CLevelHooks::Free();
        CRootLayer::Free();
        g_grSpriteTable.DeleteAll();
        CIniValue::ForgetCachedValues();
        RendererTest::TearDown();
    }
    virtual int ScreenWidth() { return 1024; }

    // game.ini with [main] lines of the test's own.
    void WriteGameIni(const std::string& mainLines) {
        dir.Write("game.ini", "[main]\r\nname=HUD\r\n" + mainLines);
        Restart();
        // Settings from the test's own game.ini, data from the game's folder.
        sysSetStartFolder((dir.Path() + "/").c_str());
        cfgInitPaths();
        sysSetStartFolder(GAME_SOURCE_DIR "/data/");
    }

    // The HUD of a level whose goals are the home's cost, with its stock,
    // built by its first frame.
    HUD* MakeHud(const SMoney& stock, const SMoney& goals, float gold = 0, float total = 0) {
        hud = HUD::Get();
        hud->SetLevel(&level);
        level.hud = hud;
        home->cost = goals;
        hud->RegisterResources(stock);
        hud->SetResources(stock);
        hud->SetGoals(goals);
        hud->SetLevelTime(total);
        hud->SetGoldTime(gold);
        hud->m_endEvent.AddFunc(this, &HudTest::OnEnd);
        hud->m_goldTimeOutEvent.AddFunc(this, &HudTest::OnGoldOut);
        Step();
        return hud;
    }
    // The first click, somewhere no slot is.
    void StartLevel() { Down(vec2(300, 400)); }

    void Step(int frames = 1, float dt = 0.05f) {
        for (int i = 0; i < frames; ++i) root->UpdateTree(dt);
    }
    // Seconds in frames of 1/16 s, which add up exactly.
    void Run(float seconds) { Step(int(seconds * 16 + 0.5f), 0.0625f); }
    bool Down(vec2 p, int button = 1) {
        SEventHandled handled;
        root->DispatchMouseDown(button, p, &handled);
        return handled;
    }
    void Move(vec2 p) {
        SEventHandled handled;
        root->DispatchMouseMove(0, p, &handled);
    }
    void Type(const std::string& word) {
        for (char ch : word) {
            keyTypedChar(ch);
            SEventHandled handled;
            root->DispatchKeyDown(ch, &handled);
        }
    }

    void OnEnd(HUD::EEndType result, void*, void*) { ends.push_back(int(result)); }
    void OnGoldOut(void*, void*, void*) { ++goldOuts; }

    CRootLayer* root = nullptr;
    TestObject* home = nullptr;
    TestLevel level;
    HUD* hud = nullptr;
    std::vector<int> ends;
    int goldOuts = 0;
};

inline SMoney Money(std::initializer_list<std::pair<const char*, int>> amounts) {
    SMoney m;
    for (const auto& a : amounts) m[a.first] = a.second;
    return m;
}

}  // namespace hud_test
