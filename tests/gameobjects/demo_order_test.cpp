// A demo level played headless: a click on a building goes through the
// scene root like the player's, a worker walks there and back, and the
// goods reach the purse once.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/sys_window.h"
#include "framework/scene_root.h"
#include "tests/gameobjects/scene_clicks.h"
#include "tests/gameobjects/worker_fixture.h"

namespace workers_test {
namespace {

namespace fs = std::filesystem;

// Plays a level from the game's own data without a player, sending the click through the scene
// root. SetUp links the data into the test folder, opens the window and joins root layer, hooks
// and level, in that order. The test picks a building that yields logs, clicks on it and steps the
// scene until the worker has been there and is home again. The purse is compared before, just
// after the click and at the end.
class DemoLevelTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        std::srand(7);
        // The data is only linked, while game.ini is a real copy, so a change to that file stays
        // in the test folder.
        fs::create_directory_symlink(GAME_SOURCE_DIR "/data/data", dir.Path("data"));
        fs::copy_file(GAME_SOURCE_DIR "/data/game.ini", dir.Path("game.ini"));
        Open(1228, 768);
        SetObjectHooks(&hooks);
        root = CRootLayer::Get();
        root->SelectLevelLayers(0);
        CSceneRoot::SetRoot(root);
        CWorker::ResetSharedSpeed();
        CWorkerTaskQueue::Get()->SetQueueMode(false);
        SetTakeItemAtHome(false);
        level = CLevel::GetGameLevel();
    }
    void TearDown() override {
        // The level is emptied while the root layer and hooks still exist, and the scene root is
        // unset before the layer it points to is freed.
        level->Clear();
        CLevel::FreeInstances();
        CSceneRoot::SetRoot(nullptr);
        CRootLayer::Free();
        SetObjectHooks(nullptr);
        CWorker::ResetSharedSpeed();
        RendererTest::TearDown();
    }
    plat::MessageBoxRecorder boxes;
    objects_test::RecordingHooks hooks;
    CRootLayer* root = nullptr;
    CLevel* level = nullptr;
};

TEST_F(DemoLevelTest, AClickSendsAWorkerAndItsGoodsComeHome) {
    // Set before loading, so that the level is loaded under the chosen difficulty.
    CLevel::ApplyDifficulty(1);
    ASSERT_TRUE(level->Load("level1", false));
    // Play begins: the objects take the pointer.
    root->m_curObjects->SetMouseEnable(true);
    ASSERT_FALSE(level->GetWorkers().empty());
    // The building whose yield is logs.
    CGameObject* source = nullptr;
    // The last match wins. Buildings that need no worker are left out, because the test has to see
    // one set off.
    for (CGameObject* obj : level->GetObjects())
        if (obj->GetProfit(false).count("Log") && !obj->GetRequiredWorkers().empty()) source = obj;
    ASSERT_TRUE(source);
    const SMoney before = *level->GetMoney();
    const SMoney cost = source->GetCost();
    const int logs = source->GetProfit(false).find("Log")->second;
    // The click would be refused if the purse could not cover the cost, so this is settled first.
    ASSERT_TRUE(before >= cost);

    vec2 at;
    // Asks for a point that really hits the building, as its position alone may lie on a
    // transparent or covered spot.
    ASSERT_TRUE(FindHit(source, &at));
    CSceneRoot::Get()->DispatchMouseDown(kSysButtonLeft, at);
    CWorker* worker = nullptr;
    for (CWorker* w : level->GetWorkers())
        if (w->GetTarget() == source) worker = w;
    ASSERT_TRUE(worker) << "no worker set off";
    EXPECT_TRUE(source->IsBusy());
    // The cost leaves the purse at the click, not on arrival.
    EXPECT_EQ(Text(before - cost), Text(*level->GetMoney()));

    bool reached = false;
    // The worker may still count as at home when he sets off, so being home ends the loop only
    // after he has reached the building. The limit is 4000 x 0.05 = 200 seconds of play.
    for (int frame = 0; frame < 4000 && !(reached && worker->IsAtHome()); ++frame) {
        CSceneRoot::Get()->Update(0.05f);
        // A target other than the building means that he has finished there and turned back.
        if (worker->GetTarget() != source) reached = true;
    }
    ASSERT_TRUE(reached);
    ASSERT_TRUE(worker->IsAtHome());
    SMoney expected = before - cost;
    expected["Log"] += logs;
    EXPECT_EQ(Text(expected), Text(*level->GetMoney()));
    EXPECT_TRUE(worker->GetCargo().IsEmpty());
    // Nothing went wrong on the way.
    for (const auto& b : boxes.Boxes()) ADD_FAILURE() << b.caption << ": " << b.text;
}

}  // namespace
}  // namespace workers_test
