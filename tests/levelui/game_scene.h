#pragma once
// The game's own data in a test's folder, and the game scene showing the
// game level, for tests that play a demo level through the level screens.

#include <filesystem>

#include "framework/ini_value.h"
#include "framework/scene_root.h"
#include "gameobjects/root_layer.h"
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
