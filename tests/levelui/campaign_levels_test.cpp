// Every level of the campaign loads from the game's data without an error
// box, and each later level is won on the medium difficulty by a player
// who only clicks objects, one order after the other, within its gold time.
// The player gives each order once the workers are home again: a player who
// queues orders wins sooner.

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/core/file.h"
#include "engine/core/sys_window.h"
#include "engine/graphics/sprite.h"
#include "framework/ini_value.h"
#include "framework/scene_root.h"
#include "gameobjects/factory.h"
#include "gameobjects/game_object.h"
#include "gameobjects/hidden_object.h"
#include "gameobjects/level.h"
#include "gameobjects/resource.h"
#include "gameobjects/root_layer.h"
#include "gameobjects/sort_layer.h"
#include "gameobjects/worker.h"
#include "levelui/hud.h"
#include "levelui/level_hooks.h"
#include "levelui/tutorial.h"
#include "platform/window/message_box.h"
#include "tests/engine/renderer_fixture.h"
#include "tests/levelui/demo_level_fixture.h"

namespace {

constexpr float kFrame = 0.0625f;

class CampaignLevelTest : public DemoLevelTest {
protected:
    void SetUp() override {
        DemoLevelTest::SetUp();
        hud->m_endEvent.AddFunc(this, &CampaignLevelTest::OnEnd);
    }
    void Load(const std::string& name) {
        CLevel::ApplyDifficulty(1);
        ASSERT_TRUE(level->Load(name, false)) << name;
        CTutorialManager::Get()->Clear();
        Frame();
    }
    void Frame() { CSceneRoot::Get()->Update(kFrame); }
    void OnEnd(HUD::EEndType result, void*, void*) { ends.push_back(int(result)); }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& b : boxes.Boxes()) texts.push_back(b.caption + ": " + b.text);
        return texts;
    }

    std::vector<int> ends;
};

std::vector<std::string> CampaignLevels() {
    pugi::xml_document list;
    std::ifstream file(GAME_SOURCE_DIR "/data/data/levels/Levels.xml");
    std::stringstream text;
    text << file.rdbuf();
    list.load_string(text.str().c_str());
    std::vector<std::string> names;
    for (pugi::xml_node l = list.child("levels").child("level"); l; l = l.next_sibling("level"))
        names.push_back(l.attribute("name").as_string());
    return names;
}

TEST_F(CampaignLevelTest, EveryLevelOfTheListLoadsWithoutAnErrorBox) {
    const std::vector<std::string> names = CampaignLevels();
    ASSERT_GE(names.size(), 6u);
    for (const std::string& name : names) {
        Load(name);
        EXPECT_TRUE(level->IsLoaded()) << name;
        EXPECT_TRUE(Boxes().empty()) << name << ": " << Boxes()[0];
        EXPECT_FALSE(hud->GetGoalNeeds().IsEmpty()) << name << " has goals";
        // A find shows its reward's picture for that many units when found.
        for (CGameObject* o : level->GetObjects()) {
            if (!dynamic_cast<CHiddenObject*>(o)) continue;
            for (const auto& [good, count] : o->GetProfit(false)) {
                if (count <= 0) continue;
                const std::string art = CResource(good).GetArtPath(count);
                const gFileName file(art.c_str());
                EXPECT_TRUE(fileExists(&file)) << name << ": " << art;
            }
        }
        boxes.Clear();
        level->Clear();
        Frame();
    }
}

// One order of the scripted player: the object clicked, and whether the
// click waits for finished goods to collect (beside a building, or packed
// into crates).
struct SOrder {
    const char* object;
    bool collect;
};

struct SPlay {
    const char* level;
    std::vector<SOrder> orders;
};

void PrintTo(const SPlay& play, std::ostream* out) { *out << play.level; }

class CampaignPlayTest : public CampaignLevelTest, public ::testing::WithParamInterface<SPlay> {
protected:
    // The player waits for the workers to come home, so the purse holds
    // what the next order needs.
    bool WorkersHome() const {
        for (CWorker* w : level->GetWorkers())
            if (!w->IsFree()) return false;
        return true;
    }
    // A building a disaster broke is mended first, as a player would once
    // the disaster is over.
    bool RepairBroken() {
        for (CGameObject* o : level->GetObjects())
            if (dynamic_cast<CFactory*>(o) && o->IsBroken() && !o->IsBusy()) return o->TryOrder(true);
        return false;
    }
};

TEST_P(CampaignPlayTest, TheLevelIsWonByClickingItsObjectsWithinTheGoldTime) {
    const SPlay& play = GetParam();
    Load(play.level);
    ASSERT_TRUE(hud->IsWaitingForClick());
    CSceneRoot::Get()->DispatchMouseDown(kSysButtonLeft, vec2(600, 750));
    ASSERT_FALSE(hud->IsWaitingForClick());
    const float gold = level->GetGoldTime();
    size_t next = 0;
    float t = 0;
    for (int frame = 0; t < gold && ends.empty(); ++frame, t += kFrame) {
        // A click every quarter second until the order is taken.
        if (frame % 4 == 0 && WorkersHome() && !RepairBroken() && next < play.orders.size()) {
            const SOrder& order = play.orders[next];
            CGameObject* obj = level->FindObject(order.object);
            ASSERT_NE(obj, nullptr) << order.object;
            auto* factory = dynamic_cast<CFactory*>(obj);
            auto* crates = dynamic_cast<CFactoryResOutObj*>(obj);
            const bool ready = !order.collect || (factory && factory->GetReady() > 0) || (crates && crates->IsComplete());
            if (ready && obj->TryOrder(true)) ++next;
        }
        Frame();
    }
    for (int i = 0; i < 80 && ends.empty(); ++i) Frame();
    std::string purse;
    for (const auto& [name, count] : *level->GetMoney()) purse += " " + name + "=" + std::to_string(int(count));
    EXPECT_EQ(ends, std::vector<int>{HUD::kWon}) << "after " << t << " s, " << next << " orders taken, purse" << purse;
    EXPECT_TRUE(level->IsInGoldTime());
    // Meant to take a player two to four minutes: a quick player needs
    // more than one.
    EXPECT_GT(t, 60) << "won too soon";
    std::printf("%s won after %.0f s of %.0f\n", play.level, t, gold);
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
}

INSTANTIATE_TEST_SUITE_P(
    LaterLevels, CampaignPlayTest,
    ::testing::Values(
        SPlay{"level3",
              {{"Woodpile", false}, {"Stones", false}, {"Mill", false}, {"Bakery", false}, {"Mill", true},
               {"Bakery", false}, {"Wheat", false}, {"Bakery", true}, {"Mill", false}, {"Mill", true},
               {"Woodpile", false}}},
        SPlay{"level4",
              {{"Woodpile", false}, {"Woodpile", false}, {"Winery", false}, {"Port", false}, {"Vineyard", false},
               {"Amphorae", false}, {"Amphorae2", false}, {"Winery", false}, {"Port", false}, {"Winery", true}}},
        SPlay{"level5",
              {{"Rock", false}, {"OliveGrove", false}, {"Amphorae", false}, {"Logs", false}, {"Bridge", false},
               {"Amphorae2", false}, {"OilPress", false}, {"Crates", true}}},
        SPlay{"level6",
              {{"Wheat", false}, {"Wheat2", false}, {"Mill", false}, {"Vineyard", false}, {"Amphorae", false},
               {"Winery", false}, {"Mill", true}, {"Bakery", false}, {"Winery", true}, {"Bakery", true}}}),
    [](const ::testing::TestParamInfo<SPlay>& info) { return std::string(info.param.level); });

}  // namespace
