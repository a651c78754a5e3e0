// The level that plays itself behind the main menu, loaded from the game's
// data: its home keeps the raw goods at 100 and sends the workers round the
// four buildings, which make their goods, for minutes on end.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "gameobjects/factory.h"
#include "gameobjects/home.h"
#include "gui/button.h"
#include "tests/gameobjects/world_fixture.h"

namespace {

namespace fs = std::filesystem;
using world_test::Amount;
using world_test::Counts;

const char* const kRaw[] = {"Wheat", "Flour", "Amphora", "Grapes", "Olives"};

class MenuLevelTest : public world_test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        g_resourceTable.clear();
        // The game's data, with a levels folder of the test's own beside it.
        fs::remove_all(dir.Path("data"));
        fs::create_directories(dir.Path("data/levels"));
        for (const auto& entry : fs::directory_iterator(GAME_SOURCE_DIR "/data/data"))
            if (entry.path().filename() != "levels")
                fs::create_symlink(entry.path(), dir.Path("data/" + entry.path().filename().string()));
        fs::create_directory_symlink(GAME_SOURCE_DIR "/data/data/levels/level99", dir.Path("data/levels/level99"));
        CLevel::ActivateMenuLevel();
        level = CLevel::GetMenuLevel();
    }
    void TearDown() override {
        CLevel::ActivateGameLevel();
        WorldTest::TearDown();
    }
    int Count(const char* name) {
        const SMoney& m = *level->GetMoney();
        auto it = m.find(name);
        return it == m.end() ? 0 : int(it->second);
    }
    CLevel* level = nullptr;
};

// Loaded as the splash screen loads it: the overlay stays hidden, but what
// the level's play puts there and throws away (an icon layer per delivery)
// is freed, not kept for as long as the menu stays up.
TEST_F(MenuLevelTest, ItsHiddenOverlayFreesWhatThePlayThrowsAway) {
    root->m_gui->Run(level->LoadWithProgress("level99"));
    for (int i = 0; i < 2000 && !level->IsLoaded(); ++i) Frame(0.01f);
    ASSERT_TRUE(level->IsLoaded());
    CLayer* overlay = root->m_overlay[1];
    EXPECT_FALSE(overlay->IsVisible());
    // A node that left the overlay's live children is freed by the next
    // look, a second later.
    std::set<int> seen, left;
    int thrownAway = 0;
    for (int second = 0; second < 120; ++second) {
        Run(1.0f, 1.0f / 30);
        for (int id : left) EXPECT_FALSE(IChildable::IsAlive(id)) << "a node thrown away is freed (at " << second << " s)";
        std::set<int> now;
        for (int i = 0; i < overlay->GetChildCount(); ++i) now.insert(overlay->GetChild(i)->GetId());
        left.clear();
        for (int id : seen)
            if (!now.count(id)) left.insert(id);
        thrownAway += int(left.size());
        seen = now;
    }
    EXPECT_GT(thrownAway, 0) << "the play replaces its overlay nodes";
}

TEST_F(MenuLevelTest, FiveMinutesOfPlayKeepThePurseAndTheBuildingsConsistent) {
    ASSERT_TRUE(level->Load("level99", false));
    EXPECT_TRUE(Boxes().empty()) << BoxText();
    auto* home = dynamic_cast<CBotHomeObj*>(level->GetHomeObj());
    ASSERT_NE(home, nullptr);
    const size_t objects = level->GetObjects().size();
    const size_t workers = level->GetWorkers().size();
    EXPECT_EQ(workers, 2u) << "a man and a woman";
    // From the 31st level on the first woman comes with the home.
    EXPECT_TRUE(home->IsFirstWomanIn());
    EXPECT_EQ(home->GetIconSection(), "mainBuild4");
    EXPECT_FALSE(home->GetBuyButton(0)->IsVisible()) << "the self-playing home shows no buttons";

    std::map<std::string, int> produced;    // units seen waiting, by building
    std::map<std::string, int> lastReady;
    int orders = 0;
    std::map<std::string, bool> wasBusy;
    const float step = 1.0f / 30;
    for (int frame = 0; frame < 300 * 30; ++frame) {
        Frame(step);
        for (const char* raw : kRaw) {
            // Set back to 100 each turn, never doubled; a pickup may lift
            // flour above it until the next turn.
            ASSERT_GE(Count(raw), 100) << raw << " at " << frame * step << " s";
            ASSERT_LE(Count(raw), 103) << raw << " at " << frame * step << " s";
        }
        for (CGameObject* obj : level->GetObjects()) {
            auto* f = dynamic_cast<CFactory*>(obj);
            if (!f) continue;
            const std::string name = f->GetObjectName();
            ASSERT_GE(f->GetReady(), 0);
            ASSERT_LE(f->GetReady(), f->GetBatchSize());
            ASSERT_LE(f->GetOrdered(), f->GetBatchSize());
            if (f->GetReady() > lastReady[name]) produced[name] += f->GetReady() - lastReady[name];
            lastReady[name] = f->GetReady();
            if (f->IsBusy() && !wasBusy[name]) ++orders;
            wasBusy[name] = f->IsBusy();
        }
    }
    EXPECT_EQ(level->GetObjects().size(), objects);
    EXPECT_EQ(level->GetWorkers().size(), workers);
    ASSERT_EQ(home->GetTargets().size(), 4u);
    for (const char* name : {"Mill***", "Bakery***", "Winery***", "Oil***"})
        EXPECT_GE(produced[name], 15) << name << " worked";
    // Every unit made and fetched is in the purse.
    EXPECT_GT(Count("Bread"), 0);
    EXPECT_GT(Count("Wine"), 0);
    EXPECT_GT(Count("Olive_oil"), 0);
    EXPECT_LE(Count("Bread"), produced["Bakery***"]);
    EXPECT_GE(Count("Bread"), produced["Bakery***"] - 3) << "all but the units still waiting";
    // At most one order a second.
    EXPECT_LE(orders, 300);
    EXPECT_GE(orders, 12);
    EXPECT_TRUE(Boxes().empty()) << BoxText();
}

TEST_F(MenuLevelTest, MissingBuildingsAreLeftOutOfTheRotation) {
    fs::remove(dir.Path("data/levels/level99"));
    fs::create_directories(dir.Path("data/levels/level99"));
    std::ifstream in(GAME_SOURCE_DIR "/data/data/levels/level99/data.xml");
    std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Without the bakery and the winery.
    for (const char* name : {"Bakery***", "Winery***"}) {
        const size_t at = xml.find(std::string("name=\"") + name + "\"");
        ASSERT_NE(at, std::string::npos);
        const size_t begin = xml.rfind("<Object", at);
        const size_t end = xml.find("</Object>", at) + 9;
        xml.erase(begin, end - begin);
    }
    dir.Write("data/levels/level99/data.xml", xml);
    ASSERT_TRUE(level->Load("level99", false));
    auto* home = dynamic_cast<CBotHomeObj*>(level->GetHomeObj());
    ASSERT_NE(home, nullptr);
    Frame(2.5f);    // the first two seconds pass
    Frame(0.1f);
    const std::vector<CGameObject*> targets = home->GetTargets();
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0]->GetObjectName(), "Mill***");
    EXPECT_EQ(targets[1]->GetObjectName(), "Oil***");

    // Orders go to both, a second apart at least; a turn that finds its
    // building busy passes.
    std::vector<std::pair<float, std::string>> ordered;
    std::set<CGameObject*> busy;
    for (int frame = 0; frame < 40 * 30; ++frame) {
        Frame(1.0f / 30);
        for (CGameObject* t : targets) {
            if (t->IsBusy() && !busy.count(t)) ordered.push_back({frame / 30.0f, t->GetObjectName()});
            if (t->IsBusy())
                busy.insert(t);
            else
                busy.erase(t);
        }
    }
    std::map<std::string, int> per;
    for (const auto& o : ordered) ++per[o.second];
    EXPECT_GE(per["Mill***"], 2);
    EXPECT_GE(per["Oil***"], 2);
    EXPECT_EQ(per.size(), 2u);
    for (size_t i = 1; i < ordered.size(); ++i) EXPECT_GE(ordered[i].first - ordered[i - 1].first, 0.99f);
}

// The home in queue mode: a worker who came home takes a waiting order as
// it was paid; an order under way is not given again.
class HomeQueueTest : public MenuLevelTest {
protected:
    void SetUp() override {
        MenuLevelTest::SetUp();
        fs::create_directory_symlink(GAME_SOURCE_DIR "/data/data/levels/level1", dir.Path("data/levels/level1"));
        CLevel::ActivateGameLevel();
        level = CLevel::GetGameLevel();
    }
    void TearDown() override {
        CWorkerTaskQueue::Get()->SetQueueMode(false);
        MenuLevelTest::TearDown();
    }
};

TEST_F(HomeQueueTest, AWorkerComingHomeTakesTheWaitingOrderWithoutASecondPayment) {
    ASSERT_TRUE(level->Load("level1", false));
    CHomeObj* home = level->GetHomeObj();
    ASSERT_NE(home, nullptr);
    CGameObject* mill = nullptr;
    for (CGameObject* o : level->GetObjects())
        if (o->GetObjectName() == "Mill") mill = o;
    ASSERT_NE(mill, nullptr);
    CWorkerTaskQueue* queue = CWorkerTaskQueue::Get();
    queue->SetQueueMode(true);
    SetPurse(Amount({{"Log", 9}, {"Stone", 9}}));

    // Paid while every worker was out, then the man is back.
    const SMoney build = mill->GetCost();
    ASSERT_TRUE(queue->AddTask(mill, build));
    mill->SetBusy(true);
    const SMoney afterPayment = *level->GetMoney();
    CWorker* man = level->GetWorkers().front();
    ASSERT_TRUE(man->IsAtHome());
    home->OnWorkerArrive(man);
    Run(0.4f);
    EXPECT_TRUE(queue->Contains(mill)) << "the hand-out waits half a second";
    Run(0.2f);
    EXPECT_FALSE(queue->Contains(mill));
    EXPECT_EQ(man->GetTarget(), mill);
    EXPECT_TRUE(man->IsWalking());
    EXPECT_EQ(Counts(man->GetCargo()), Counts(build)) << "it carries what the order paid";
    EXPECT_EQ(Counts(*level->GetMoney()), Counts(afterPayment)) << "paid once";
    EXPECT_FALSE(home->IsDispatchPending());

    // Coming home again while the order is under way gives it no second time.
    home->OnWorkerArrive(nullptr);
    Run(0.6f);
    EXPECT_EQ(Counts(*level->GetMoney()), Counts(afterPayment));
    EXPECT_TRUE(queue->GetWaiting().empty());
    EXPECT_EQ(man->GetTarget(), mill);
}

}  // namespace
