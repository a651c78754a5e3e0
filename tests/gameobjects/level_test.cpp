/*
 * Exercises the level as a whole: switching between game and menu level, the purse and its
 * listeners, difficulty factors, object lookup, building sounds and the list of workers. Tests
 * that need objects write settings and a small level3 first, then load it either in one call or
 * step by step with LoadLevelData and LoadNextObject. Effects are read from the layers under root,
 * the recorded HUD calls, the collected message boxes and the task queue. The records are cleared
 * wherever a test counts entries from a fresh start.
 */
#include "tests/gameobjects/level_fixture.h"

#include "framework/sound_manager.h"
#include "gameobjects/factory.h"
#include "gameobjects/game_object.h"
#include "gameobjects/sort_layer.h"
#include "gameobjects/worker.h"

namespace level_test {
namespace {

// Global because the listener is a plain function with no object to keep its record in. It
// outlives a test, so the test using it clears it first.
std::vector<std::string> g_broadcasts;
void OnMoney(SMoney m) { g_broadcasts.push_back(HudHooks::Amount(m)); }

// A repeated switch is made visible by setting the HUD layer by hand to the opposite of what the
// switch would do: if the second activation does nothing, the hand-set state survives.
TEST_F(LevelTest, TheGameLevelIsCurrentUntilTheMenuLevelIsActivatedAndEachSwitchHappensOnce) {
    EXPECT_EQ(CLevel::GetCurrent(), CLevel::GetGameLevel());
    EXPECT_TRUE(CLevel::IsGameLevelActive());
    EXPECT_EQ(CLevel::GetGameLevel()->GetMode(), CLevel::kGameLevel);
    EXPECT_EQ(CLevel::GetMenuLevel()->GetMode(), CLevel::kMenuLevel);

    CLevel::ActivateMenuLevel();
    EXPECT_EQ(CLevel::GetCurrent(), CLevel::GetMenuLevel());
    // Set 1 holds the menu level's layers and set 0 the game level's.
    EXPECT_EQ(root->m_activeSet, 1);
    EXPECT_FALSE(root->m_hud[1]->IsVisible()) << "the menu level shows no HUD";
    // A second activation must not switch again (which would hide the HUD
    // layer once more).
    root->m_hud[1]->SetVisible(true);
    CLevel::ActivateMenuLevel();
    EXPECT_TRUE(root->m_hud[1]->GetFlags() & IChildable::kVisible);

    CLevel::ActivateGameLevel();
    EXPECT_EQ(CLevel::GetCurrent(), CLevel::GetGameLevel());
    EXPECT_EQ(root->m_activeSet, 0);
    EXPECT_TRUE(root->m_hud[0]->IsVisible());
    // The mirror case: activating the game level shows its HUD, so a layer hidden by hand stays
    // hidden only if the second call is ignored.
    root->m_hud[0]->SetVisible(false);
    CLevel::ActivateGameLevel();
    EXPECT_FALSE(root->m_hud[0]->GetFlags() & IChildable::kVisible);
}

// The HUD is told the amount that changed, while listeners of m_moneyChanged get the complete
// purse after the change.
TEST_F(LevelTest, EveryMoneyChangeReachesTheHudOnceAndBroadcastsTheWholePurse) {
    CLevel* level = Game();
    g_broadcasts.clear();
    level->m_moneyChanged.AddFunc(&OnMoney);
    SMoney gold;
    gold["Gold"] = 5;
    SMoney wheat;
    wheat["Wheat"] = 2;
    SMoney tooMuch;
    tooMuch["Gold"] = 50;

    // The purse runs from Gold 5 to Gold 5 Wheat 2, then Gold 0 Wheat 2 after the payment. The 50
    // is refused and changes nothing, and the return brings Gold back to 5.
    level->InitMoney(gold);
    level->AddMoney(wheat, nullptr);
    EXPECT_TRUE(level->SpendMoney(gold));
    EXPECT_FALSE(level->SpendMoney(tooMuch)) << "the purse cannot pay";
    level->ReturnMoney(gold);

    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"Set Gold=5", "Deliver Wheat=2", "Subtract Gold=5", "Add Gold=5"}))
        << "the HUD's stock is not lowered for a payment the purse refused";
    // Five broadcasts stand against four HUD calls: the refused payment still broadcasts the
    // unchanged purse, hence Gold=0 Wheat=2 twice in a row. A resource paid down to 0 stays in the
    // purse as an entry.
    EXPECT_EQ(g_broadcasts, (std::vector<std::string>{"Gold=5", "Gold=5 Wheat=2", "Gold=0 Wheat=2", "Gold=0 Wheat=2",
                                                      "Gold=5 Wheat=2"}));
    EXPECT_EQ((*level->GetMoney())["Gold"], 5);
    EXPECT_EQ((*level->GetMoney())["Wheat"], 2) << "a resource the purse lacked is added";

    // The menu level has no HUD: its purse never reaches the game's.
    hooks.calls.clear();
    CLevel::GetMenuLevel()->InitMoney(gold);
    CLevel::GetMenuLevel()->SpendMoney(gold);
    EXPECT_TRUE(hooks.calls.empty());
    // Two entries, Gold and Wheat, show that the purses are separate: the menu level's InitMoney
    // was given Gold alone.
    EXPECT_EQ(Game()->GetMoney()->size(), 2u);
}

// Flags missing from a section read as off without a message, while a factor that is missing or
// not above 0 is reported and replaced by 1.
TEST_F(LevelTest, DifficultyReadsItsSectionAndReportsFactorsTheGameCannotUse) {
    dir.Write("data/difficult.ini",
              "[easy]\ntimeFactor=1.5\nbonusTimeFactor=2\nqueue=1\ntakeItemAtHome=1\nchangeCursorOnHidenObject=1\ncanCancle=1\n"
              "[medium]\ntimeFactor=1.25\nbonusTimeFactor=0.5\n"
              "[hard]\ntimeFactor=0\n");
    // The easy case comes first with every flag on, so the false values expected afterwards also
    // prove that a new difficulty switches off what the previous one had set.
    const struct {
        int difficulty;
        float time;
        float bonus;
        bool queue;
        bool atHome;
        bool cursor;
        bool cancel;
        int boxes;
    } cases[] = {
        {0, 1.5f, 2, true, true, true, true, 0},
        {1, 1.25f, 0.5f, false, false, false, false, 0},
        {5, 1.25f, 0.5f, false, false, false, false, 0},    // any other value reads medium
        {2, 1, 1, false, false, false, false, 2},           // 0 and missing: reported, 1 used
    };
    for (const auto& c : cases) {
        // Cleared for each case so that the count below belongs to this case alone.
        boxes.Clear();
        // A static call that reaches the current level as well as the shared task queue, whose
        // queue mode is checked below.
        CLevel::ApplyDifficulty(c.difficulty);
        CLevel* level = CLevel::GetCurrent();
        EXPECT_FLOAT_EQ(level->GetTimeFactor(), c.time) << c.difficulty;
        EXPECT_FLOAT_EQ(level->GetBonusTimeFactor(), c.bonus) << c.difficulty;
        EXPECT_EQ(CWorkerTaskQueue::Get()->IsQueueMode(), c.queue) << c.difficulty;
        EXPECT_EQ(IsTakeItemAtHome(), c.atHome) << c.difficulty;
        EXPECT_EQ(level->ChangesCursorOnHiddenObject(), c.cursor) << c.difficulty;
        EXPECT_EQ(level->CanCancel(), c.cancel) << c.difficulty;
        // An ASSERT, because the lines after the loop index boxes 0 and 1 left by the last case,
        // [hard]; with fewer boxes they would read past the end.
        ASSERT_EQ(int(boxes.Boxes().size()), c.boxes) << c.difficulty;
    }
    EXPECT_EQ(Boxes()[0], "Error: data/difficult.ini, section [hard]: timeFactor is missing or not above 0; 1 is used.");
    EXPECT_NE(Boxes()[1].find("bonusTimeFactor"), std::string::npos);
}

// A building blinks for what its Profit yields, the market for Gold and for goods it holds.
TEST_F(LevelTest, ObjectsAreFoundByNameAndSourcesOfAResourceBlink) {
    WriteSettings();
    WriteLevel("level3", R"(<LevelTime gold="10"/><GameObjects>
        <Object type="factory" name="Mill"><Profit Flour="1"/><State ActiveBy="Start" type="Sprite" path="/../../Decoration/tick.png"/></Object>
        <Object type="market" name="Market"><State ActiveBy="Start" type="Sprite" path="/../../Decoration/tick.png"/></Object>
        <Object type="bgObject" name="Tree"><State ActiveBy="Start" type="Sprite" path="/../../Decoration/tick.png"/></Object>
      </GameObjects>)");
    CLevel* level = Game();
    // The two Log cases differ only in the market's goods: with Log among them the market blinks,
    // without it nothing does. Gold needs no entry there.
    const struct {
        const char* resource;
        const char* marketGoods;
        bool mill, market;
    } cases[] = {{"Flour", "", true, false}, {"Gold", "", false, true}, {"Log", "Log", false, true}, {"Log", "", false, false}};
    for (const auto& c : cases) {
        // A blink cannot be stopped: each case on a new load.
        level->Clear();
        Frame(0);
        // With true, Load only begins the work. LoadLevelData must follow, then LoadNextObject
        // until it returns false; after that loop the objects are looked up by name.
        ASSERT_TRUE(level->Load("level3", true));
        level->LoadLevelData(nullptr);
        while (level->LoadNextObject(nullptr)) {
        }
        CGameObject* mill = level->FindObject("Mill");
        CGameObject* market = level->FindObject("Market");
        CGameObject* tree = level->FindObject("Tree");
        ASSERT_TRUE(mill && market && tree);
        SMoney goods;
        if (*c.marketGoods) goods[c.marketGoods] = 0;    // held, whatever the count
        level->SetMarketGoods(goods);
        level->HighlightSources(c.resource);
        EXPECT_EQ(mill->GetSelectState() == kSelectBlink, c.mill) << c.resource;
        EXPECT_EQ(market->GetSelectState() == kSelectBlink, c.market) << c.resource;
        EXPECT_NE(tree->GetSelectState(), kSelectBlink);
    }
    EXPECT_EQ(level->FindObject("Nobody"), nullptr);
    EXPECT_EQ(level->FindObject(nullptr), nullptr);
    EXPECT_EQ(level->GetObject(0), level->FindObject("Mill"));
    // Three objects fill the indices 0 to 2, so 3 is the first one past the end. Out of range
    // gives null on both sides.
    EXPECT_EQ(level->GetObject(3), nullptr);
    EXPECT_EQ(level->GetObject(-1), nullptr);
}

// The first argument of StopBuildingSounds chooses between stopping and playing again; the second,
// when true, spares the object named bg.
TEST_F(LevelTest, BuildingSoundsStopAndPlayAgainAndTheBackgroundCanBeLeftAlone) {
    WriteSettings();
    WriteLevel("level3", R"(<LevelTime gold="10"/><GameObjects>
        <Object type="factory" name="Mill"><State ActiveBy="Start" type="Sprite" path="/../../Decoration/tick.png" SoundFile="FactoryWorkDone"/></Object>
        <Object type="factory" name="bg"><State ActiveBy="Start" type="Sprite" path="/../../Decoration/tick.png" SoundFile="FactoryWorkDone"/></Object>
        <Object type="bgObject" name="Tree"><State ActiveBy="Start" type="Sprite" path="/../../Decoration/tick.png" SoundFile="FactoryWorkDone"/></Object>
      </GameObjects>)");
    CLevel* level = Game();
    level->StopBuildingSounds(true, false);    // nothing loaded: nothing to do
    ASSERT_TRUE(level->Load("level3", true));
    level->LoadLevelData(nullptr);
    while (level->LoadNextObject(nullptr)) {
    }
    CSoundPlayer* mill = level->FindObject("Mill")->GetStateSound();
    // A factory like the Mill, so its name alone makes it the background; the Tree differs by
    // type.
    CSoundPlayer* bg = level->FindObject("bg")->GetStateSound();
    CSoundPlayer* tree = level->FindObject("Tree")->GetStateSound();
    ASSERT_TRUE(mill && bg && tree);
    // All three must be playing first, otherwise a sound found silent later would prove nothing.
    for (CSoundPlayer* p : {mill, bg, tree}) p->Play();

    level->StopBuildingSounds(true, true);
    EXPECT_FALSE(mill->IsPlaying());
    // The player already counts as not playing while its fade time is 1. Playing again sets the
    // fade time back to 0, as checked at the end.
    EXPECT_FLOAT_EQ(mill->GetFadeTime(), 1.0f);
    EXPECT_TRUE(bg->IsPlaying()) << "the background named bg is left alone";
    EXPECT_TRUE(tree->IsPlaying()) << "only buildings are silenced";

    // The Mill is already stopped; this second call adds the background, since it is no longer
    // spared.
    level->StopBuildingSounds(true, false);
    EXPECT_FALSE(bg->IsPlaying());
    level->StopBuildingSounds(false, false);
    EXPECT_TRUE(mill->IsPlaying());
    EXPECT_TRUE(bg->IsPlaying());
    EXPECT_FLOAT_EQ(mill->GetFadeTime(), 0.0f);
}

// An order waiting in the queue was paid for when it was added, so handing it to a worker must not
// touch the purse again.
TEST_F(LevelTest, AWorkerJoiningInQueueModeTakesTheWaitingOrderAndLeavesWhenRemoved) {
    WriteSettings();
    WriteLevel("level3", R"(<LevelTime gold="10"/><Graf><Points><Point X="100" Y="100"/><Point X="300" Y="100"/></Points>
        <Connections><Connect first="0" second="1"/></Connections></Graf><GameObjects>
        <Object type="home" name="Home" connectTo="0"><Profit Gold="20"/><State ActiveBy="Start" type="Sprite" path="/../../Decoration/tick.png" SoundFile="FactoryWorkDone"/></Object>
        <Object type="factory" name="Mill" connectTo="1"><Workers Man="1"/><Pay Gold="5"/><State ActiveBy="Start" type="Sprite" path="/../../Decoration/tick.png" SoundFile="FactoryWorkDone"/></Object>
      </GameObjects>)");
    CLevel* level = Game();
    ASSERT_TRUE(level->Load("level3", false));
    CWorker* first = level->GetWorkers()[0];
    CGameObject* mill = level->FindObject("Mill");
    CWorkerTaskQueue* queue = CWorkerTaskQueue::Get();
    queue->SetQueueMode(true);
    SMoney price;
    price["Gold"] = 5;
    ASSERT_TRUE(queue->AddTask(mill, price));
    // The purse starts with the 20 of Home's Profit, not the 10 of LevelTime: 20 - 5 = 15.
    EXPECT_EQ((*level->GetMoney())["Gold"], 15) << "paid when queued";

    // Adding a worker in queue mode hands him the waiting order within the same call. It goes to
    // the newcomer although the first worker is idle too.
    CWorker* second = level->AddWorker(CWorker::kMan, false);
    ASSERT_EQ(level->GetWorkers().size(), 2u);
    EXPECT_EQ(second->GetParent(), root->m_objects[0]);
    EXPECT_FALSE(queue->Contains(mill));
    EXPECT_TRUE(second->IsWalking());
    EXPECT_EQ(second->GetTarget(), mill);
    EXPECT_FALSE(first->IsWalking());
    EXPECT_EQ((*level->GetMoney())["Gold"], 15) << "not paid twice";

    // The result tells whether anyone was turned back, so the second call finds nobody and returns
    // false.
    EXPECT_TRUE(level->CancelWorkersTo(mill));
    EXPECT_FALSE(level->CancelWorkersTo(mill)) << "no one else is on the way";

    CWorker stranger(CWorker::kMan, vec2(0, 0), false);
    level->RemoveWorker(&stranger);
    EXPECT_EQ(level->GetWorkers().size(), 2u) << "a worker the level does not list changes nothing";
    // The id is taken before the removal because the pointer must not be used once the worker is
    // gone; IsAlive then asks by number.
    const int id = second->GetId();
    level->RemoveWorker(second);
    EXPECT_EQ(level->GetWorkers(), std::vector<CWorker*>{first});
    Frame(0);
    EXPECT_FALSE(IChildable::IsAlive(id));
}

}  // namespace
}  // namespace level_test
