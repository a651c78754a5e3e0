#pragma once
// The level's screens over a game scene: the renderer on the recording
// device at a chosen screen size, the root layer with the game level's set
// in play, the level interface's hooks registered, and a start folder
// holding the game's fonts, tooltip frame, tiny icons, goods table, effects
// and texts beside the bonus catalogue and bar layout a test writes itself.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/ini.h"
#include "engine/graphics/sprite.h"
#include "framework/ini_value.h"
#include "gameobjects/level_bonus.h"
#include "gameobjects/resource.h"
#include "gameobjects/root_layer.h"
#include "levelui/level_hooks.h"
#include "levelui/tool_tip_kinds.h"
#include "platform/window/message_box.h"
#include "tests/engine/renderer_fixture.h"
#include "tests/support/image_files.h"

namespace screens_test {

class ScreenTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        namespace fs = std::filesystem;
        const fs::path game = GAME_SOURCE_DIR "/data/data";
        for (const char* sub : {"fonts", "menu/ToolTips", "ResIcons/TinyIcons", "translation", "Particles", "effects"}) {
            fs::create_directories(dir.Path(std::string("data/") + sub));
            fs::copy(game / sub, dir.Path(std::string("data/") + sub),
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
        fs::copy_file(game / "Resourses.xml", dir.Path("data/Resourses.xml"), fs::copy_options::overwrite_existing);
        fs::copy_file(game / "side_covering.png", dir.Path("data/side_covering.png"),
                      fs::copy_options::overwrite_existing);
        dir.Write("game.ini", "[main]\r\ncurLang=en\r\n");
        // Slot pictures: a 60 px disc background, 40 px buttons and ring.
        Picture("data/Menu/Bonus/icon_bg.png", 60, 60);
        Picture("data/Menu/Bonus/bonus_progress.png", 40, 40);
        for (const char* name : {"run", "time", "build", "market"}) {
            Picture(std::string("data/Menu/Bonus/") + name + ".png", 40, 40);
            Picture(std::string("data/Menu/Bonus/") + name + "_off.png", 40, 40);
        }
        CIniValue::ForgetCachedValues();
        iniUnloadAll();
        ClearBonusCatalogue();
        g_resourceTable.clear();
        CLevelHooks::Get();
        // Tests that place tooltips under a HUD give their own zones.
        CToolTip::SetHudZones(nullptr);
    }
    void TearDown() override {
        CRootLayer::Free();
        CLevelHooks::Free();
        FreeToolTipResources();
        ClearBonusCatalogue();
        g_resourceTable.clear();
        g_grSpriteTable.DeleteAll();
        CIniValue::ForgetCachedValues();
        iniUnloadAll();
        RendererTest::TearDown();
    }
    // The screen and the root for it, the game level's layers current.
    void Screen(int width, int height = 768) {
        Open(width, height);
        root = CRootLayer::Get();
        root->SelectLevelLayers(0);
    }
    void Picture(const std::string& path, int w, int h) {
        const Bytes png = makePng(w, h, 2, 8, Bytes(size_t(w) * size_t(h) * 3, 0xB0));
        dir.Write(path, std::string(png.begin(), png.end()));
    }
    void Frame(float dt) { root->UpdateTree(dt); }
    // Frames of 1/64 s: exact in binary, so times add up exactly.
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) Frame(kFrame);
    }
    static constexpr float kFrame = 1.0f / 64;
    void Move(vec2 p) {
        SEventHandled handled;
        root->DispatchMouseMove(0, p, &handled);
    }
    void Click(vec2 p) {
        SEventHandled down, up;
        root->DispatchMouseDown(1, p, &down);
        root->DispatchMouseUp(1, p, &up);
    }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& b : boxes.Boxes()) texts.push_back(b.caption + ": " + b.text);
        return texts;
    }

    CLevelHooks& Hooks() { return CLevelHooks::Get(); }

    plat::MessageBoxRecorder boxes;
    CRootLayer* root = nullptr;
};

}  // namespace screens_test
