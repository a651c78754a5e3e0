#pragma once
// A demo level played headless on the recording device: the game's data,
// the scene, and the game level with its HUD; each test loads its level.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "framework/scene_root.h"
#include "gameobjects/level.h"
#include "gameobjects/root_layer.h"
#include "levelui/hud.h"
#include "levelui/tutorial.h"
#include "platform/window/message_box.h"
#include "tests/engine/renderer_fixture.h"
#include "tests/levelui/game_scene.h"

class DemoLevelTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        std::srand(7);
        UseGameData(dir);
        Open(1228, 768);
        root = ShowGameScene();
        level = CLevel::GetGameLevel();
        hud = HUD::Get(level);
    }
    void TearDown() override {
        FreeGameScene(level);
        RendererTest::TearDown();
    }
    // Without the level's lessons (they would hold its clock), one step on.
    void LoadLevel(const std::string& name) {
        ASSERT_TRUE(level->Load(name, false)) << name;
        CTutorialManager::Get()->Clear();
        Step(0.1f);
    }
    // Seconds in frames of 1/16 s, which add up exactly.
    void Step(float seconds) {
        for (int i = 0; i < int(seconds * 16 + 0.5f); ++i) CSceneRoot::Get()->Update(0.0625f);
    }

    plat::MessageBoxRecorder boxes;
    CRootLayer* root = nullptr;
    CLevel* level = nullptr;
    HUD* hud = nullptr;
};
