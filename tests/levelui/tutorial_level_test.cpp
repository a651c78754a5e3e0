// The first demo level with its own tutorial, played headless through the
// scene root: the greeting, then the step that sends the player to the
// woodpile, which refuses a click on the mill and lets the woodpile's
// click through, followed by its chained step.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/sys_window.h"
#include "framework/scene_root.h"
#include "gameobjects/game_object.h"
#include "gameobjects/back_object.h"
#include "gameobjects/level.h"
#include "gameobjects/root_layer.h"
#include "gameobjects/sort_layer.h"
#include "gameobjects/task_queue.h"
#include "gameobjects/worker.h"
#include "levelui/hud.h"
#include "levelui/level_hooks.h"
#include "levelui/tutorial.h"
#include "platform/window/message_box.h"
#include "tests/engine/renderer_fixture.h"

namespace {

namespace fs = std::filesystem;

class TutorialLevelTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        fs::create_directory_symlink(GAME_SOURCE_DIR "/data/data", dir.Path("data"));
        fs::copy_file(GAME_SOURCE_DIR "/data/game.ini", dir.Path("game.ini"));
        Open(1228, 768);
        CLevelHooks::Get();
        root = CRootLayer::Get();
        root->SelectLevelLayers(0);
        CSceneRoot::SetRoot(root);
        CWorkerTaskQueue::Get()->SetQueueMode(false);
        level = CLevel::GetGameLevel();
    }
    void TearDown() override {
        level->Clear();
        CTutorialManager::Destroy();
        CLevel::FreeInstances();
        CSceneRoot::SetRoot(nullptr);
        HUD::FreeAll();
        CRootLayer::Free();
        CLevelHooks::Free();
        RendererTest::TearDown();
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 64) CSceneRoot::Get()->Update(1.0f / 64);
    }
    void Click(vec2 at) {
        CSceneRoot::Get()->DispatchMouseDown(kSysButtonLeft, at);
        CSceneRoot::Get()->DispatchMouseUp(kSysButtonLeft, at);
    }
    // A screen point that hits the object and no other.
    bool FindHit(CGameObject* obj, vec2* at) {
        for (float y = 4; y < 768; y += 6)
            for (float x = 4; x < 1228; x += 6) {
                if (!obj->HitTest(vec2(x, y))) continue;
                bool alone = true;
                // The ground and other decorations take no clicks.
                for (CGameObject* other : level->GetObjects())
                    if (other != obj && !dynamic_cast<CBackObject*>(other) && other->HitTest(vec2(x, y))) alone = false;
                if (!alone) continue;
                *at = vec2(x, y);
                return true;
            }
        return false;
    }
    CWorker* WorkerTo(CGameObject* target) {
        for (CWorker* w : level->GetWorkers())
            if (w->GetTarget() == target) return w;
        return nullptr;
    }
    std::string Shown() {
        CTutorial* current = CTutorialManager::Get()->GetCurrent();
        return current && current->IsShown() ? current->GetName() + "/" + std::to_string(current->GetType()) : "";
    }

    plat::MessageBoxRecorder boxes;
    CRootLayer* root = nullptr;
    CLevel* level = nullptr;
};

TEST_F(TutorialLevelTest, TheFirstLevelGreetsThenSendsThePlayerToTheWoodpileOnly) {
    ASSERT_TRUE(level->Load("level1", false));
    CTutorialManager* manager = CTutorialManager::Get();
    manager->SetEnabled(true);
    root->m_curObjects->SetMouseEnable(true);
    EXPECT_EQ(9u, manager->GetTutorials().size());
    CGameObject* mill = level->FindObject("Mill");
    CGameObject* woodpile = level->FindObject("Woodpile");
    ASSERT_TRUE(mill && woodpile);

    // The start click, taken by the HUD on open ground: the greeting, with the woodpile
    // step queued. Until then the HUD would take any click as the start.
    Run(0.1f);
    ASSERT_TRUE(HUD::Get()->IsWaitingForClick());
    Click(vec2(600, 300));
    EXPECT_FALSE(HUD::Get()->IsWaitingForClick());
    EXPECT_EQ("/1", Shown());
    EXPECT_EQ(1, manager->GetQueueSize());
    ASSERT_TRUE(manager->GetCurrent()->GetBalloon());
    Run(1.1f);
    Click(vec2(600, 300));
    Run(0.4f);
    EXPECT_EQ("/0", Shown());
    EXPECT_EQ("Woodpile", manager->GetCurrent()->GetTargetName());
    EXPECT_TRUE(root->m_curObjects->IsPaused());

    // The home and empty ground are refused; the woodpile's click closes the step and sends
    // a worker.
    vec2 at;
    CGameObject* home = level->FindObject("Home");
    ASSERT_TRUE(FindHit(home, &at));
    const int queued = manager->GetQueueSize();
    Click(at);
    Click(vec2(600, 300));
    EXPECT_FALSE(WorkerTo(mill));
    // The home never heard of its click: its own step did not queue up.
    EXPECT_EQ(queued, manager->GetQueueSize());
    EXPECT_EQ("/0", Shown());
    ASSERT_TRUE(FindHit(woodpile, &at));
    Click(at);
    EXPECT_TRUE(WorkerTo(woodpile));
    Run(0.4f);
    EXPECT_EQ("woodpile-2/0", Shown());
    EXPECT_FALSE(root->m_curObjects->IsPaused());
    // The chained step closes by itself after its time.
    Run(4.5f);
    EXPECT_NE("woodpile-2/0", Shown());
}

}  // namespace
