// The game's own demo levels, loaded and played headless.

#include "tests/gameobjects/level_fixture.h"

#include <sstream>

#include "framework/checked_cast.h"

#include "gameobjects/back_object.h"
#include "gameobjects/game_object.h"
#include "gameobjects/hidden_object.h"
#include "gameobjects/home.h"
#include "gameobjects/sort_layer.h"
#include "gameobjects/trees.h"
#include "gameobjects/worker.h"

namespace level_test {
namespace {

class LevelDataTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        UseGameData();
    }
    // Some point of the object's picture hits it.
    static bool TakesAClick(CGameObject* o) {
        const vec2 corner = o->GetStatePicturePos(), size = o->GetSize();
        for (float y = 1; y < size.y; y += 2)
            for (float x = 1; x < size.x; x += 2)
                if (o->HitTest(o->LocalToWorld(corner + vec2(x, y)))) return true;
        return false;
    }
    // Everything that changes while a level plays, as text.
    static std::string Snapshot(CLevel* level) {
        std::ostringstream out;
        out << "purse " << HudHooks::Amount(*level->GetMoney()) << "\n";
        for (CGameObject* o : level->GetObjects())
            out << o->GetName() << " state " << o->GetState() << " busy " << o->IsBusy() << " left " << o->GetWorkLeft()
                << "\n";
        for (CWorker* w : level->GetWorkers())
            out << "worker " << w->GetKind() << " at " << w->GetRoutePoint().x << "," << w->GetRoutePoint().y << " free "
                << w->IsFree() << "\n";
        return out.str();
    }
};

TEST_F(LevelDataTest, EachDemoLevelLoadsWithItsHomeGraphAndReachableObjects) {
    const struct {
        const char* name;
        bool menu;
        size_t objects;
    } cases[] = {{"level1", false, 4}, {"level2", false, 5}, {"level3", false, 6}, {"level4", false, 7}, {"level5", false, 8}, {"level6", false, 9}, {"level99", true, 5}};
    for (const auto& c : cases) {
        if (c.menu) CLevel::ActivateMenuLevel();
        CLevel* level = CLevel::GetCurrent();
        ASSERT_TRUE(level->Load(c.name, false)) << c.name;
        EXPECT_TRUE(level->IsLoaded()) << c.name;
        EXPECT_TRUE(Boxes().empty()) << c.name << ": " << Boxes()[0];
        EXPECT_GE(level->GetObjects().size(), c.objects) << c.name;
        ASSERT_NE(level->GetHomeObj(), nullptr) << c.name;
        EXPECT_EQ(CheckedCast<CBotHomeObj>(level->GetHomeObj()) != nullptr, c.menu) << c.name;
        CGraf* graf = CGraf::Get(level);
        EXPECT_GE(graf->GetPointCount(), 12) << c.name;
        const vec2 home = graf->GetObjectPoint(level->GetHomeObject());
        for (CGameObject* o : level->GetObjects()) {
            const std::string what = std::string(c.name) + " " + o->GetObjectName();
            if (o->GetParent() == root->m_ground[c.menu ? 1 : 0]) continue;    // scenery
            // Found by a click, only swaying, or scenery among the walkers:
            // no worker goes there.
            if (dynamic_cast<CHiddenObject*>(o) || dynamic_cast<CTrees*>(o) || dynamic_cast<CBackObject*>(o)) continue;
            EXPECT_TRUE(graf->IsConnected(o)) << what;
            EXPECT_FALSE(o->GetStateName().empty()) << what << " has a start state";
            // A timed state that a worker's arrival starts must be a work
            // state, or the work never ends and the worker stays inside.
            for (int i = 0; const SObjectState* s = o->GetStateRecord(i); ++i) {
                if (s->m_activeBy != CGameObject::kPersInto || s->m_workTime <= 0) continue;
                EXPECT_TRUE(s->m_name == "working" || s->m_name == "building" || s->m_name == "repairing" ||
                            s->m_name == "trading")
                    << what << " state " << s->m_name;
            }
            // The player gives its first order with a click on its picture
            // (a building not built yet shows only as a pale outline).
            EXPECT_TRUE(TakesAClick(o)) << what << " takes no click in its start state";
            if (o == level->GetHomeObject()) continue;
            // Reachable from home, or behind something the player clears first.
            CPath route;
            CGameObject* blocker = nullptr;
            const bool found = graf->FindPath(home, o, &route, &blocker);
            EXPECT_TRUE(found || (blocker && graf->FindPath(home, blocker, &route, nullptr))) << what;
        }
        EXPECT_GE(level->GetWorkers().size(), 1u) << c.name << " starts with a worker";
        level->Clear();
        Frame(0);
    }
}

TEST_F(LevelDataTest, EachDemoLevelsGroundFillsTheWidestScreenBesideTheWorld) {
    // On a 1366 screen the 1024 world stands in the middle. A game level's
    // side covers hide what lies beyond the 1228 frame (the left one from 4
    // pixels further out); nothing covers the menu level's sides.
    constexpr float kWidest = 1366, kLeftCoverGap = 4, kHeight = 768;
    constexpr float kWorld = CRootLayer::kWorldWidth;
    const float beside = (kWidest - kWorld) / 2;
    const struct {
        const char* name;
        bool menu;
    } cases[] = {{"level1", false}, {"level2", false}, {"level3", false}, {"level4", false},
                 {"level5", false}, {"level6", false}, {"level99", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.menu) CLevel::ActivateMenuLevel();
        CLevel* level = CLevel::GetCurrent();
        ASSERT_TRUE(level->Load(c.name, false));
        CGameObject* ground = level->FindObject("ground");
        ASSERT_NE(ground, nullptr);
        EXPECT_EQ(ground->GetParent(), root->m_ground[c.menu ? 1 : 0]);
        const vec2 from = ground->ITransformable::GetPos() + ground->GetStatePicturePos();
        const vec2 to = from + ground->GetSize();
        const float left = c.menu ? -beside : -(CRootLayer::kWorldInset + kLeftCoverGap);
        const float right = c.menu ? kWorld + beside : kWorld + CRootLayer::kWorldInset;
        EXPECT_LE(from.x, left);
        EXPECT_GE(to.x, right);
        EXPECT_LE(from.y, 0);
        EXPECT_GE(to.y, kHeight);
        level->Clear();
        Frame(0);
    }
}

TEST_F(LevelDataTest, ALevelPlaysTheSameEveryTimeFromTheSameSeed) {
    for (const char* name : {"level1", "level3", "level4", "level5", "level6"}) {
        SCOPED_TRACE(name);
        std::string runs[2];
        for (std::string& run : runs) {
            std::srand(1234);
            CLevel* level = Game();
            ASSERT_TRUE(level->Load(name, false));
            root->m_curObjects->SetMouseEnable(true);
            std::ostringstream trace;
            for (int step = 0; step < 2000; ++step) {
                // Orders at fixed steps, on objects chosen with the game's rand().
                if (step % 100 == 10) {
                    CGameObject* target = level->GetObject(1 + GameRand() % int(level->GetObjects().size() - 1));
                    SMoney cost = target->GetCost();
                    if (*level->GetMoney() >= cost) trace << step << " order " << level->PlaceOrder(target, &cost, true, false) << "\n";
                }
                Frame(0.05f);
                if (step % 250 == 0) trace << Snapshot(level);
            }
            run = trace.str() + Snapshot(level);
            level->Clear();
            Frame(0);
        }
        EXPECT_EQ(runs[0], runs[1]);
        EXPECT_NE(runs[0].find("order"), std::string::npos) << "orders were placed";
    }
}

// The second level's way to its mill and to the stranger: each thing in
// the way, once its worker has done its work there, lets the workers by.
TEST_F(LevelDataTest, WhatBlocksTheSecondLevelsRoadsOpensOnceWorkedOn) {
    CLevel* level = Game();
    ASSERT_TRUE(level->Load("level2", false));
    root->m_curObjects->SetMouseEnable(true);
    CGameObject* mill = level->FindObject("Mill");
    ASSERT_TRUE(mill);
    SMoney free = mill->GetCost();
    EXPECT_EQ(level->PlaceOrder(mill, &free, false, false), int(CLevel::kWayBlocked)) << "the rock is in the way";
    for (const char* name : {"Rock", "Bridge", "Stranger"}) {
        CGameObject* obstacle = level->FindObject(name);
        ASSERT_TRUE(obstacle) << name;
        ASSERT_TRUE(obstacle->BlocksPath()) << name;
        SMoney cost = obstacle->GetCost();
        (*level->GetMoney()) += cost;
        // The worker first comes back from the last one.
        for (int step = 0; step < 1200 && level->PlaceOrder(obstacle, &cost, false, false) == int(CLevel::kNoWorker); ++step)
            Frame(0.05f);
        ASSERT_EQ(level->PlaceOrder(obstacle, &cost, true, false), int(CLevel::kRouteFound)) << name;
        for (int step = 0; step < 1200 && obstacle->BlocksPath(); ++step) Frame(0.05f);
        EXPECT_FALSE(obstacle->BlocksPath()) << name << " still blocks after its work, in state " << obstacle->GetStateName();
        EXPECT_FALSE(obstacle->IsBusy()) << name << " keeps its worker";
    }
    EXPECT_NE(level->PlaceOrder(mill, &free, false, false), int(CLevel::kWayBlocked)) << "the way to the mill is open";
    level->Clear();
    Frame(0);
}

// A building of the demo library struck by a disaster lies broken for a
// moment, then takes the player's repair order.
TEST_F(LevelDataTest, ABrokenDemoBuildingTakesItsRepairOrderAfterTheStrike) {
    CLevel* level = Game();
    ASSERT_TRUE(level->Load("level1", false));
    root->m_curObjects->SetMouseEnable(true);
    CGameObject* mill = level->FindObject("Mill");
    ASSERT_TRUE(mill);
    SMoney cost = mill->GetCost();
    (*level->GetMoney()) += cost;
    ASSERT_EQ(level->PlaceOrder(mill, &cost, true, false), int(CLevel::kRouteFound));
    for (int step = 0; step < 1200 && mill->GetStateName() != "normal"; ++step) Frame(0.05f);
    ASSERT_EQ(mill->GetStateName(), "normal");
    for (int step = 0; step < 400 && mill->IsBusy(); ++step) Frame(0.05f);
    ASSERT_TRUE(mill->Activate(CGameObject::kDisaster));
    EXPECT_TRUE(mill->IsBusy()) << "no order while it is struck";
    for (int step = 0; step < 100; ++step) Frame(0.05f);
    EXPECT_EQ(mill->GetStateName(), "broken");
    EXPECT_FALSE(mill->IsBusy()) << "the repair can be ordered";
    SMoney repair = mill->GetCost();
    (*level->GetMoney()) += repair;
    EXPECT_NE(level->PlaceOrder(mill, &repair, false, false), int(CLevel::kWayBlocked));
    level->Clear();
    Frame(0);
}

}  // namespace
}  // namespace level_test
