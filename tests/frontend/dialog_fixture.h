#pragma once
// The front-end dialogs over the game's own data folder (layouts, pictures,
// fonts, texts), with the renderer on the recording device, the game's root
// layer, and the profile store in the test's own user folder.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/debug_output.h"
#include "engine/core/folders.h"
#include "engine/core/ini.h"
#include "engine/graphics/sprite.h"
#include "framework/check_box.h"
#include "framework/ini_value.h"
#include "framework/text_label_bm.h"
#include "framework/translation.h"
#include "frontend/player_profile.h"
#include "gameobjects/root_layer.h"
#include "gui/button.h"
#include "tests/engine/renderer_fixture.h"

class DialogTest : public RendererTest {
public:
    static std::string Utf8(const std::u16string& text);

protected:
    void SetUp() override {
        RendererTest::SetUp();
        dir.Write("game.ini", "[main]\r\nname=Dialogs\r\n[defset]\r\nplayTutorial=1\r\n");
        Restart();
        sysSetStartFolder(StartFolder().c_str());
        CIniValue::ForgetCachedValues();
        ForgetProfileStore();
        Open(ScreenWidth(), 768);
        root = CRootLayer::Get();
        Log().clear();
        m_oldSink = logSetOutputSink(&Capture);
    }
    void TearDown() override {
        logSetOutputSink(m_oldSink);
        CRootLayer::Free();
        g_grSpriteTable.DeleteAll();
        ForgetProfileStore();
        CIniValue::ForgetCachedValues();
        RendererTest::TearDown();
    }
    // The game's own folder; a test may give one with its own game.ini
    // beside the game's data.
    virtual std::string StartFolder() { return GAME_SOURCE_DIR "/data/"; }
    // The screen's width; the height is 768.
    virtual int ScreenWidth() { return 1024; }
    // As at the next start of the game: nothing loaded.
    void NewRun() {
        ForgetProfileStore();
        iniUnloadAll();
        CIniValue::ForgetCachedValues();
    }
    std::string UserFile(const std::string& name) const {
        return std::string(sysGetUserFolderText().c_str()) + "/" + name;
    }

    void Step(int frames = 1, float dt = 0.05f) {
        for (int i = 0; i < frames; ++i) root->UpdateTree(dt);
    }
    bool Down(vec2 p, int button = 1) {
        SEventHandled handled;
        root->DispatchMouseDown(button, p, &handled);
        return handled;
    }
    bool Up(vec2 p, int button = 1) {
        SEventHandled handled;
        root->DispatchMouseUp(button, p, &handled);
        return handled;
    }
    void Char(int ch) {
        SEventHandled handled;
        root->DispatchChar(ch, &handled);
    }
    void KeyUp(int key) {
        SEventHandled handled;
        root->DispatchKeyUp(key, &handled);
    }
    // A real click on the button's centre, where its pictures are centred.
    void Click(CButton* button) {
        ASSERT_NE(button, nullptr);
        const vec2 p = button->LocalToWorld(vec2());
        Down(p);
        Up(p);
    }
    void Click(CCheckBox* box) {
        ASSERT_NE(box, nullptr);
        const vec2 p = box->LocalToWorld(vec2(4, 4));
        Down(p);
        Up(p);
    }
    // Whether the dialog is still a live child of the screen layer.
    bool Shown(IChildable* dialog) const { return root->m_gui->HasChild(dialog); }

    static std::string& Log() {
        static std::string log;
        return log;
    }

    CRootLayer* root = nullptr;

private:
    static void Capture(const char* text) { Log() += text; }
    logOutputSink m_oldSink = nullptr;
};

inline std::string DialogTest::Utf8(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) out += char(c);
        else if (c < 0x800) out += {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
        else out += {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
    }
    return out;
}
