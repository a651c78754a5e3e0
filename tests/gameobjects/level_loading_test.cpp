/*
 * Checks how a level is loaded, finished and cleared, using small XML levels written into the
 * test's data folder. Loading runs in stages: Load settles name, number and folder, LoadLevelData
 * reads the file, LoadNextObject makes one object per call, and FinishLoad sets up purse, goals
 * and workers. Load with false goes through all of them, while with true the test calls the later
 * stages itself; LoadWithProgress spreads them over frames. Results are read from the level, the
 * root's layers, the recorded hooks and the message boxes. Settings have to be written before the
 * level's file is read, and Clear comes before the next load into the same level.
 */
#include "tests/gameobjects/level_fixture.h"

#include "framework/checked_cast.h"
#include "gameobjects/factory.h"
#include "gameobjects/game_object.h"
#include "gameobjects/ground_resource.h"
#include "gameobjects/home.h"
#include "gameobjects/sort_layer.h"
#include "gameobjects/water_layer.h"
#include "gameobjects/worker.h"

namespace level_test {
namespace {

// Background objects showing a picture of the game's data.
#define DECOR(type) "<Object type=\"" type "\"><State ActiveBy=\"Start\" type=\"Sprite\" path=\"/../../Decoration/tick.png\"/></Object>"
// The picture path starts at the level's folder: from data/levels/level4 the two steps up lead to
// data/Decoration/tick.png. The three types go to different layers, ground, top and water, so that
// a test can fill each of them.
const std::string kBg = DECOR("bgObject");
const std::string kTop = DECOR("bgObjTop");
const std::string kWater = DECOR("bgWithWater");
#undef DECOR
// Stands on point 0 of kGraf. Its Profit becomes the purse, 7 Gold, and its Pay the goals, 2 Log.
const std::string kHome = R"(<Object type="home" name="Home" connectTo="0"><Profit Gold="7"/><Pay Log="2"/>
    <State ActiveBy="Start" type="Sprite" path="/../../Buildings/home/normal.png"/></Object>)";
// Three points in a chain, 0 to 1 to 2, so a connectTo above 2 names no point.
const char* kGraf = R"(<Graf><Points><Point X="10" Y="10"/><Point X="110" Y="10"/><Point X="110" Y="90"/></Points>
    <Connections><Connect first="0" second="1"/><Connect first="1" second="2"/></Connections></Graf>)";

TEST_F(LevelTest, TheNameGivesNumberAndFolderAndOnlyPlainNamesAreLevels) {
    // The number is the one in the name less one, so level12 gives 11. The refused names contain
    // path separators, with which a name could lead out of the levels folder.
    const struct {
        const char* name;
        bool ok;
        int number;
        const char* folder;
    } cases[] = {{"level12", true, 11, "data/levels/level12"},
                 {"level1", true, 0, "data/levels/level1"},
                 {"level99", true, 98, "data/levels/level99"},
                 {"../../etc", false, 0, ""},
                 {"level1/../../x", false, 0, ""},
                 {"level\\x", false, 0, ""}};
    for (const auto& c : cases) {
        // Emptied each round, so that the one box expected below belongs to the refused name of
        // this round.
        boxes.Clear();
        // No level file is written for these names: with true, Load does not need one yet.
        EXPECT_EQ(Game()->Load(c.name, true), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(Game()->GetNumber(), c.number) << c.name;
            EXPECT_EQ(Game()->GetFolder(), c.folder) << c.name;
            EXPECT_TRUE(Game()->IsInGoldTime());
            EXPECT_TRUE(root->m_sideCover->GetFlags() & IChildable::kVisible);
        } else {
            EXPECT_EQ(boxes.Boxes().size(), 1u) << c.name;
            // What remains is the bare prefix, without any part of the refused name.
            EXPECT_EQ(Game()->GetFolder(), "data/levels/") << "no folder outside the levels";
        }
    }
}

TEST_F(LevelTest, AnEmptyNameContinuesTheCampaignOrOpensTheMainMenuWhenAllIsPassed) {
    // The fourth entry is level7 on purpose of the check below: a number taken from the name would
    // be 6, while the campaign gives 3, the entry's index.
    dir.Write("data/levels/Levels.xml",
              R"(<levels><level name="level1"/><level name="level2"/><level name="level3"/><level name="level7"/></levels>)");
    hooks.passed = 3;
    EXPECT_TRUE(Game()->Load("", true));
    EXPECT_EQ(Game()->GetName(), "level7");
    EXPECT_EQ(Game()->GetNumber(), 3) << "the number counts the passed levels";
    EXPECT_EQ(Game()->GetFolder(), "data/levels/level7");
    EXPECT_EQ(hooks.mainMenus, 0);

    // Four passed out of four entries leaves no next level. Load answers false and the main menu
    // opens instead.
    hooks.passed = 4;
    EXPECT_FALSE(Game()->Load("", true));
    EXPECT_EQ(hooks.mainMenus, 1);
    ProgressRecorder progress;
    // The same case by the other entry point: the menu opens again, and the caller gets an empty
    // action that it has to recognise.
    CAction action = Game()->LoadWithProgress("", &progress);
    EXPECT_TRUE(action.IsEmpty()) << "nothing to load behind the loading screen";
    EXPECT_EQ(hooks.mainMenus, 2);
    EXPECT_TRUE(Game()->GetObjects().empty());
}

// Runs the stages one by one to see what each of them has done before the next begins.
TEST_F(LevelTest, TheLevelFileSetsTimesBonusesWaterAndCountsOnlyObjects) {
    WriteSettings();
    // The file mixes good and odd input: bonus4 is absent and bonus5 is not taken, the direction
    // is not the one known word, the caustic path climbs above the data folder, and a Note stands
    // among the objects.
    WriteLevel("level4", std::string(kGraf) + R"(<LevelTime gold="120"/>
        <Bonus bonus1="speed" bonus2="time" bonus3="worker" bonus5="never"/>
        <Water factor="2.5" direction="Down" caustic="/../../../../outside"/>
        <Disasters><Disaster type="earthQuake"/></Disasters>
        <GameObjects>)" + kBg + R"(<Note/>)" + kBg + R"(</GameObjects>)");
    // Above the easy difficulty, so the time bonus is kept; the second half of the test repeats
    // the load with 0.
    hooks.difficulty = 1;
    CLevel* level = Game();
    ASSERT_TRUE(level->Load("level4", true));
    ProgressRecorder progress;
    EXPECT_EQ(level->LoadLevelData(&progress), 2) << "a Note is no object";
    EXPECT_EQ(progress.max, 2);
    EXPECT_FLOAT_EQ(hooks.goldTime, 120);
    EXPECT_FLOAT_EQ(hooks.timeLimit, 240) << "the gold time divided by goldRatio";
    EXPECT_EQ(hooks.bonuses, (std::vector<std::pair<std::string, int>>{{"speed", 0}, {"time", 0}, {"worker", 0}}));
    EXPECT_TRUE(level->HasDisasters());
    EXPECT_EQ(CGraf::Get(level)->GetPointCount(), 3);
    EXPECT_FALSE(root->m_objects[0]->GetFlags() & IChildable::kVisible) << "hidden while loading";
    // True means that more objects remain. With two objects the first call answers true, and the
    // second makes the last object and already answers false. A further call makes nothing and
    // adds no step.
    EXPECT_TRUE(level->LoadNextObject(&progress));
    EXPECT_FALSE(level->LoadNextObject(&progress));
    EXPECT_FALSE(level->LoadNextObject(&progress));
    EXPECT_EQ(progress.steps, 2);
    EXPECT_EQ(level->GetObjects().size(), 2u);
    EXPECT_FLOAT_EQ(root->m_water[0]->GetWaveFactor(), 2.5f);
    EXPECT_FALSE(root->m_water[0]->IsWaveUp()) << "only \"Up\" runs upwards";
    // The whole list is compared, so the unknown direction and the Note must not raise a box of
    // their own.
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Error: Water caustic outside the data folder: /../../../../outside\n"
                                                "data/levels/level4/data.xml"});

    // On the easy difficulty a time bonus is left out, the later ones stay.
    level->Clear();
    hooks.difficulty = 0;
    ASSERT_TRUE(level->Load("level4", true));
    // Loading works without a progress display; null is passed for it here and in later tests.
    level->LoadLevelData(nullptr);
    EXPECT_EQ(hooks.bonuses, (std::vector<std::pair<std::string, int>>{{"speed", 0}, {"worker", 0}}));
}

// The limit is the gold time divided by goldRatio: 60 / 0.5 = 120. A missing or negative ratio
// counts as 1 and gives 60, and a level without a time gets 0 for both.
TEST_F(LevelTest, MissingTimesAndRatiosAreReportedAndSaneValuesUsed) {
    const struct {
        const char* settings;
        const char* level;
        float gold;
        float limit;
        const char* box;
    } cases[] = {
        {"[consts]\ngoldRatio=0.5\n", R"(<LevelTime gold="60"/>)", 60, 120, nullptr},
        {"[consts]\ngoldRatio=0.5\n", "", 0, 0, "Error: Level time is not set!\ndata/levels/level5/data.xml"},
        {"[consts]\n", R"(<LevelTime gold="60"/>)", 60, 60,
         "Error: data/settings.ini, section [consts]: goldRatio is missing or not above 0; 1 is used."},
        {"[consts]\ngoldRatio=-2\n", R"(<LevelTime gold="60"/>)", 60, 60,
         "Error: data/settings.ini, section [consts]: goldRatio is missing or not above 0; 1 is used."},
    };
    for (const auto& c : cases) {
        boxes.Clear();
        // Settings values are kept once read, so without this a later case would still see the
        // ratio of an earlier one.
        CIniValue::ForgetCachedValues();
        WriteSettings(c.settings);
        WriteLevel("level5", c.level);
        // Each round loads the same level name again, so the previous round's level is emptied
        // first.
        Game()->Clear();
        ASSERT_TRUE(Game()->Load("level5", true));
        Game()->LoadLevelData(nullptr);
        EXPECT_FLOAT_EQ(hooks.goldTime, c.gold) << c.settings << c.level;
        EXPECT_FLOAT_EQ(hooks.timeLimit, c.limit) << c.settings << c.level;
        // Exactly one box with this text is expected; a second report of the same fault would fail
        // the case.
        if (c.box) EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
        else EXPECT_TRUE(Boxes().empty());
    }
}

TEST_F(LevelTest, TheFactoryMakesEachTypeOnItsLayerAndTheHomeOfTheLevelsKind) {
    WriteSettings();
    const struct {
        const char* type;
        // The last two types match no known one and still give an object, on the objects layer.
        int layer;    // 0 water, 1 ground, 2 objects, 3 top
    } cases[] = {{"bgObject", 1},      {"bgWithWater", 0},    {"bgObjGame", 2},       {"bgObjTop", 3},
                 {"home", 2},          {"factory", 2},        {"temple", 2},          {"factoryResObject", 2},
                 {"resourse", 2},      {"wave", 1},           {"waterSplatter", 1},   {"animal", 1},
                 {"hiddenObject", 1},  {"hiddenObjectWater", 0}, {"anything", 2},     {"Factory", 2}};
    CLevel* level = Game();
    for (const auto& c : cases) {
        // The object is put on its layer as soon as it is made, before it has read any data.
        CGameObject* obj = level->CreateObjectByType(c.type);
        CLayer* layers[] = {root->m_water[0]->GetContent(), root->m_ground[0], root->m_objects[0], root->m_top[0]};
        EXPECT_EQ(obj->GetParent(), layers[c.layer]) << c.type;
    }
    EXPECT_NE(CheckedCast<CFactory>(level->CreateObjectByType("factory")), nullptr);
    // The type in capitals falls back to the plain object instead of failing, so a misspelt type
    // in a level file shows no error here.
    EXPECT_EQ(CheckedCast<CFactory>(level->CreateObjectByType("Factory")), nullptr) << "types are case-sensitive";
    EXPECT_NE(CheckedCast<CResOnFloor>(level->CreateObjectByType("resourse")), nullptr);
    // The table above has already made a home in this level; the newest one takes its place as the
    // home object.
    CGameObject* home = level->CreateObjectByType("home");
    EXPECT_NE(CheckedCast<CHomeObj>(home), nullptr);
    EXPECT_EQ(CheckedCast<CBotHomeObj>(home), nullptr);
    EXPECT_EQ(level->GetHomeObject(), home);

    // The same type name gives another class here, because the level that is asked decides the
    // kind of home.
    CGameObject* bot = CLevel::GetMenuLevel()->CreateObjectByType("home");
    EXPECT_NE(CheckedCast<CBotHomeObj>(bot), nullptr);
    EXPECT_EQ(bot->GetParent(), root->m_objects[1]) << "the menu level builds on its own layers";
}

TEST_F(LevelTest, ObjectsInheritTheLibraryAndAttachToTheirPoint) {
    WriteSettings();
    // The hut brings type, name, workers and picture, and the level's objects below override only
    // what they state themselves.
    dir.Write("data/ObjectLibrary.xml", R"(<GameObjects><Object libType="hut" type="factory" name="Hut">
        <Workers Man="1"/><State index="0" ActiveBy="Start" type="Sprite" path="/pics/hut.tga"/></Object></GameObjects>)");
    // The size 40 by 30 is checked later and proves that this very picture was found.
    layers_test::WritePicture(dir.Path("data/pics/hut.tga"), 40, 30, 0xFF808080u);
    // Three cases: a library object with a name of its own, one connected to point 7 of a graph
    // that has only 0 to 2, and one whose library entry does not exist and which falls back on its
    // own type.
    WriteLevel("level6", std::string(kGraf) + R"(<LevelTime gold="1"/><GameObjects>
        <Object libraryType="hut" connectTo="2" name="Hut2"/>
        <Object libraryType="hut" connectTo="7"/>
        <Object libraryType="none" type="bgObject" connectTo="1"/></GameObjects>)");
    CLevel* level = Game();
    ASSERT_TRUE(level->Load("level6", true));
    level->LoadLevelData(nullptr);
    // The empty body is enough: the call that ends the loop has made the last object.
    while (level->LoadNextObject(nullptr)) {
    }
    ASSERT_EQ(level->GetObjects().size(), 3u);
    CGameObject* hut = level->GetObject(0);
    EXPECT_NE(CheckedCast<CFactory>(hut), nullptr) << "the library's type";
    EXPECT_EQ(hut->GetObjectName(), "Hut2") << "the level's own name";
    EXPECT_EQ(hut->GetSize(), vec2(40, 30)) << "the library's picture, found from the level folder";
    // One Man in the library comes out as a list with the single entry 0.
    EXPECT_EQ(hut->GetRequiredWorkers(), std::vector<int>{0});
    CGraf* g = CGraf::Get(level);
    EXPECT_EQ(g->GetObjectPointIndex(hut), 2);
    EXPECT_FALSE(g->IsConnected(level->GetObject(1))) << "a point the graph lacks attaches nothing";
    EXPECT_EQ(g->GetObjectPointIndex(level->GetObject(2)), 1);
}

TEST_F(LevelTest, FinishingNeedsAHomeWhoseProfitIsThePurseAndWhosePayTheGoals) {
    WriteSettings();
    // A level with no home: Load still answers true, so a caller has to ask IsLoaded to learn that
    // the level was not finished.
    WriteLevel("level8", std::string(kGraf) + R"(<LevelTime gold="1"/><GameObjects/>)");
    CLevel* level = Game();
    ASSERT_TRUE(level->Load("level8", false));
    EXPECT_FALSE(level->IsLoaded());
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Error: There are no home object!\ndata/levels/level8/data.xml"});
    EXPECT_TRUE(level->GetWorkers().empty());
    EXPECT_EQ(level->GetSpareWorker(), nullptr);

    level->Clear();
    boxes.Clear();
    // The same level name again, now with a home and a tutorial, so the file is written anew after
    // Clear.
    WriteLevel("level8", std::string(kGraf) + R"(<LevelTime gold="1"/><GameObjects>)" + kHome + R"(</GameObjects>
        <Tutorials><Tutorial/></Tutorials>)");
    dir.Write("game.ini", "[defset]\nplayTutorial=1\n");
    // This setting belongs to the class and not to one level; the fixture's TearDown puts it back
    // to empty.
    CLevel::SetCommandLineLevel("level8");
    ASSERT_TRUE(level->Load("level8", false));
    EXPECT_TRUE(level->IsLoaded());
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
    CHomeObj* home = level->GetHomeObj();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ((*level->GetMoney())["Gold"], 7);
    // The money is moved and not copied, so the home keeps nothing that could be paid out twice.
    EXPECT_TRUE(home->GetStartMoney().IsEmpty()) << "the profit became the purse";
    EXPECT_EQ(hooks.goals["Log"], 2);
    // Players count from 1: the level's number is 7 and the HUD is given 8.
    EXPECT_EQ(hooks.levelNumber, 8);
    EXPECT_EQ(hooks.beginGoals, 1);
    EXPECT_EQ(hooks.tutorialLoads, 1);
    EXPECT_TRUE(hooks.tutorialsEnabled);
    ASSERT_EQ(level->GetWorkers().size(), 1u);
    EXPECT_EQ(level->GetWorkers()[0]->GetKind(), CWorker::kMan);
    EXPECT_EQ(level->GetWorkers()[0]->GetParent(), root->m_objects[0]);
    // The second worker exists from the start but stands in no layer, so it is neither drawn nor
    // updated with the tree.
    ASSERT_NE(level->GetSpareWorker(), nullptr);
    EXPECT_EQ(level->GetSpareWorker()->GetKind(), CWorker::kWoman);
    EXPECT_EQ(level->GetSpareWorker()->GetParent(), nullptr);
    EXPECT_TRUE(root->m_objects[0]->IsVisible());
    EXPECT_FALSE(root->m_objects[0]->GetFlags() & IChildable::kMouseEnabled) << "input waits for the start";
}

TEST_F(LevelTest, LoadingBehindTheBarMakesOneObjectPerStep) {
    WriteSettings();
    WriteLevel("level9", std::string(kGraf) + R"(<LevelTime gold="1"/><GameObjects>)" + kHome +
                             R"()" + kBg + R"()" + kBg + R"(</GameObjects>)");
    ProgressRecorder progress;
    CLevel* level = Game();
    // The file is read at once, which is why the maximum is known below while no object exists
    // yet. The objects wait for the returned action to run.
    CAction load = level->LoadWithProgress("level9", &progress);
    EXPECT_EQ(progress.resets, 1);
    EXPECT_EQ(progress.max, 3);
    EXPECT_TRUE(level->GetObjects().empty());
    // The action does nothing until a layer runs it; the frames below then drive it.
    root->m_gui->Run(load);
    for (int step = 1; step <= 3; ++step) {
        Frame(0.01f);
        EXPECT_EQ(level->GetObjects().size(), size_t(step));
    }
    // The finish has a frame to itself. It reports one step too, so the display gets 4 steps for a
    // maximum of 3.
    Frame(0.01f);
    EXPECT_TRUE(level->IsLoaded());
    EXPECT_EQ(progress.steps, 4) << "each object, then the finish";
}

// Both levels go through the game level and its layers at index 0, so the outcome depends on the
// name alone.
TEST_F(LevelTest, OnlyTheMenuLevelShowsItsLayersWhenItFinishes) {
    WriteSettings();
    for (const char* name : {"level46", "level47"})
        WriteLevel(name, std::string(kGraf) + R"(<LevelTime gold="1"/><GameObjects>)" + kHome + "</GameObjects>");
    const struct {
        const char* name;
        bool shown;
    } cases[] = {{"level46", false}, {"level47", true}};
    for (const auto& c : cases) {
        Game()->Clear();
        ASSERT_TRUE(Game()->Load(c.name, true));
        Game()->LoadLevelData(nullptr);
        while (Game()->LoadNextObject(nullptr)) {
        }
        // Called by hand because Load with true left this stage out.
        Game()->FinishLoad(nullptr);
        EXPECT_EQ(bool(root->m_objects[0]->GetFlags() & IChildable::kVisible), c.shown) << c.name;
        EXPECT_EQ(bool(root->m_ground[0]->GetFlags() & IChildable::kVisible), c.shown) << c.name;
    }
}

TEST_F(LevelTest, ClearEmptiesTheLevelAndCanRunAgain) {
    WriteSettings();
    // One object for each of the layers checked below: home on objects, then ground, top and
    // water.
    WriteLevel("level10", std::string(kGraf) + R"(<LevelTime gold="1"/><GameObjects>)" + kHome +
                              R"()" + kBg + R"()" + kTop + R"()" + kWater + R"(</GameObjects>)");
    auto* birds = new CLayer();
    birds->SetName(CLevel::kBirdsNodeName);
    root->m_overlay[0]->AddChild(birds, 0);
    auto* hud = new CLayer();
    hud->SetName(CLevel::kHudNodeName);
    root->m_hud[0]->AddChild(hud, 0);
    // A nameless layer next to the named HUD node, and one among the tooltips: both must go while
    // the named nodes stay.
    root->m_hud[0]->AddChild(new CLayer(), 0);
    root->m_tooltips->AddChild(new CLayer(), 0);

    CLevel* level = Game();
    int loadedCount = 0;
    // The second round shows that a cleared level can be loaded again, and that the birds and the
    // HUD outlive more than one Clear.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(level->Load("level10", false));
        ASSERT_TRUE(level->IsLoaded());
        if (round == 0) loadedCount = int(level->GetObjects().size());
        EXPECT_EQ(int(level->GetObjects().size()), loadedCount) << "a reload makes the same level";
        level->Clear();
        // The second call meets an already empty level and must change nothing.
        level->Clear();
        Frame(0);
        EXPECT_TRUE(level->GetObjects().empty());
        EXPECT_TRUE(level->GetWorkers().empty());
        EXPECT_TRUE(level->GetMoney()->IsEmpty());
        EXPECT_EQ(level->GetHomeObject(), nullptr);
        EXPECT_EQ(level->GetSpareWorker(), nullptr);
        EXPECT_EQ(CGraf::Get(level)->GetPointCount(), 0);
        EXPECT_EQ(level->m_moneyChanged.GetCount(), 0) << "the old home hears nothing more";
        EXPECT_EQ(root->m_objects[0]->GetChildCount(), 0);
        EXPECT_EQ(root->m_top[0]->GetChildCount(), 0);
        // The water may have no content layer at all, which counts as empty too.
        CLayer* water = root->m_water[0]->GetContent();
        EXPECT_TRUE(!water || water->GetChildCount() == 0);
        // Asserted, because the next line reads child 0 and needs it to exist.
        ASSERT_EQ(root->m_ground[0]->GetChildCount(), 1);
        EXPECT_EQ(root->m_ground[0]->GetChild(0), root->m_water[0]) << "the water stays";
        EXPECT_TRUE(root->m_overlay[0]->HasChild(birds));
        EXPECT_EQ(root->m_hud[0]->GetChildCount(), 1);
        EXPECT_TRUE(root->m_hud[0]->HasChild(hud));
        EXPECT_EQ(root->m_tooltips->GetChildCount(), 0);
        // Load shows the side covers, so Clear has to hide them again.
        EXPECT_FALSE(root->m_sideCover->GetFlags() & IChildable::kVisible);
    }
}

}  // namespace
}  // namespace level_test
