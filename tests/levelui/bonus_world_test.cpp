// The bonus bar over the real game world: a "run" bonus speeds up the
// level's workers by its strength, a worker sent out while it works runs
// fast from the start, and everyone walks at the plain speed again when
// it has ended.

#include <gtest/gtest.h>

#include "gui/button.h"
#include "levelui/bonus_bar.h"
#include "levelui/level_hooks.h"
#include "tests/gameobjects/worker_fixture.h"

namespace {

class BonusWorldTest : public workers_test::WorkerTest {
protected:
    void SetUp() override {
        WorkerTest::SetUp();
        dir.Write("data/Menu/Bonus/bonus.ini", "[position]\r\nposY=700\r\ndeltaItemsX=100\r\n[time]\r\noneSlot=2\r\n");
        ClearBonusCatalogue();
        dir.Write("data/Menu/Bonus/bonus.xml",
                  "<bonuses><bonus name='run' img='run.tga' imgDisable='run_off.tga' workTime0='6' factor0='2'/></bonuses>");
        for (const char* name : {"run.tga", "run_off.tga"})
            layers_test::WritePicture(dir.Path(std::string("data/Menu/Bonus/") + name), 40, 40, 0xFF80A040u);
        SetObjectHooks(&CLevelHooks::Get());
    }
    void TearDown() override {
        CLevelHooks::Free();
        WorkerTest::TearDown();
    }
    void Steps(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 64) Frame(1.0f / 64);
    }
};

TEST_F(BonusWorldTest, TheRunBonusSpeedsEveryWorkerByItsStrengthWhileItWorks) {
    AddHome();
    CWorker* early = level->AddWorker(CWorker::kMan, false);
    auto* bar = new CBonusBar({{"run", 0}});
    root->m_curHud->AddChild(bar, 0);
    bar->Start();
    Steps(1);
    bar->StartCharging();
    Steps(2.25f);
    const SBonusSlot& slot = bar->GetSlots()[0];
    ASSERT_TRUE(slot.m_button->IsEnabled());
    bar->OnSlotClicked(slot.m_button);
    EXPECT_EQ(early->GetSpeed(), 200) << "factor 2 of a 6-second bonus";
    CWorker* late = level->AddWorker(CWorker::kWoman, false);
    EXPECT_EQ(late->GetSpeed(), 200) << "told of the bonus at work at once";
    Steps(6.25f);
    EXPECT_FALSE(bar->IsActive());
    EXPECT_EQ(early->GetSpeed(), 100);
    EXPECT_EQ(late->GetSpeed(), 100);
    CWorker* after = level->AddWorker(CWorker::kMan, false);
    EXPECT_EQ(after->GetSpeed(), 100);
}

}  // namespace
