#pragma once
// The game's own data in a test's folder, and the game scene showing the
// game level, for tests that play a demo level through the level screens.

#include <filesystem>

#include "engine/graphics/sprite.h"
#include "framework/ini_value.h"
#include "framework/scene_root.h"
#include "gameobjects/level.h"
#include "gameobjects/root_layer.h"
#include "levelui/hud.h"
#include "levelui/level_hooks.h"
#include "tests/support/temp_folder.h"

inline void UseGameData(const TempFolder& dir) {
    std::filesystem::create_directory_symlink(GAME_SOURCE_DIR "/data/data", dir.Path("data"));
    std::filesystem::copy_file(GAME_SOURCE_DIR "/data/game.ini", dir.Path("game.ini"));
    CIniValue::ForgetCachedValues();
}

// The renderer must be open.
inline CRootLayer* ShowGameScene() {
    CRootLayer* root = CRootLayer::Get();
    root->ShowGameLevel();
    CSceneRoot::SetRoot(root);
    return root;
}

// Undoes a played level and the scene, before the renderer closes: the level,
// the HUDs and the level's screens go before the root that lists them.
inline void FreeGameScene(CLevel* level) {
    level->Clear();
    CLevel::FreeInstances();
    HUD::FreeAll();
    CLevelHooks::Free();
    CSceneRoot::SetRoot(nullptr);
    CRootLayer::Free();
    g_grSpriteTable.DeleteAll();
    CIniValue::ForgetCachedValues();
}
