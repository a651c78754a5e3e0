#pragma once
// The game's sound manager over the engine's sound system on a test mixer:
// a root layer with the manager at its front, and frames of 50 ms in which
// the mixer renders, the engine refills and the scene updates.

#include <string>
#include <vector>

#include "engine/core/debug_output.h"
#include "engine/graphics/sprite.h"
#include "framework/layer.h"
#include "framework/sound_manager.h"
#include "tests/engine/sound_fixture.h"
#include "tests/support/log_capture.h"

class SoundSceneTest : public sound_test::SoundTest {
protected:
    static constexpr float kDt = 0.05f;

    void SetUp() override {
        sound_test::SoundTest::SetUp();
        debugLog.Clear();
        root = new CLayer();
        root->AddChild(CSoundManager::Get(), 0);
    }
    void TearDown() override {
        CSoundManager* manager = CSoundManager::Get();
        root->RemoveChild(manager, false);
        delete root;
        for (CSoundPlayer* p : loose) delete p;
        EXPECT_TRUE(manager->GetPlayers().empty()) << "a player outlived its test";
        manager->StopAllActions();
        manager->UpdateActions(0.0f);
        sound_test::SoundTest::TearDown();
    }

    // Deletes the scene under the root (pictures and all) and empties the
    // sprite table, keeping the sound manager, whose players the base
    // checks at its own teardown.
    void DeleteSceneAndSprites() {
        CSoundManager* manager = CSoundManager::Get();
        root->RemoveChild(manager, false);
        delete root;
        root = new CLayer();
        root->AddChild(manager, 0);
        g_grSpriteTable.DeleteAll();
    }

    // Pointer events sent into the scene from the root; true when a node
    // handled them.
    bool Down(vec2 p, int button = 1, bool alreadyHandled = false) {
        SEventHandled handled(alreadyHandled);
        root->DispatchMouseDown(button, p, &handled);
        return handled;
    }
    bool Up(vec2 p, int button = 1, bool alreadyHandled = false) {
        SEventHandled handled(alreadyHandled);
        root->DispatchMouseUp(button, p, &handled);
        return handled;
    }
    bool MoveTo(vec2 p, bool alreadyHandled = false, int buttons = 0) {
        SEventHandled handled(alreadyHandled);
        root->DispatchMouseMove(buttons, p, &handled);
        return handled;
    }

    // One frame of the game.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Frame();
            root->UpdateTree(kDt);
        }
    }
    // A WAV of one constant level lasting ms.
    void PutTone(const std::string& name, int ms) { Put(name, sound_test::Wav(sound_test::Level(sound_test::kRate * ms / 1000, 8000))); }
    // A layer under the root that holds players.
    CLayer* AddLayer() {
        CLayer* layer = new CLayer();
        root->AddChild(layer, -1);
        return layer;
    }
    static float EngineVolume(const CSoundPlayer* p) { return p->GetSound() ? p->GetSound()->volume : -1.0f; }
    static bool EnginePlays(const CSoundPlayer* p) { return sndIsPlaying(p->GetSound()) != 0; }

    CLayer* root = nullptr;
    std::vector<CSoundPlayer*> loose;    // players outside the scene, deleted by the fixture
    LogCapture debugLog;
};
