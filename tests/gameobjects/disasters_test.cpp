// Weather and disasters of a level: what triggers them, whom they strike,
// the earthquake's shake and the weather's cycle.

#include "tests/gameobjects/level_fixture.h"

#include "framework/checked_cast.h"
#include "framework/particle_system.h"
#include "gameobjects/game_object.h"
#include "gameobjects/sort_layer.h"

namespace level_test {
namespace {

// Time-triggered disasters wait on the HUD's action layer.
struct DisasterHooks : HudHooks {
    // Stays null until SetUp has filled it in from the root; RunHudAction drops any action that
    // arrives before then.
    CLayer* hudLayer = nullptr;
    // The action runs on the HUD layer, so a disaster's wait advances with the frames that update
    // that layer. Without a layer the action is dropped and the disaster it carries would not
    // start.
    void RunHudAction(CAction action) override {
        if (hudLayer) hudLayer->Run(action);
    }
};

// Amounts are assigned, not added, so a name listed twice keeps its last count.
SMoney Money(std::initializer_list<std::pair<const char*, int>> items) {
    SMoney m;
    for (const auto& [name, count] : items) m[name] = count;
    return m;
}

class DisasterTest : public LevelTest {
protected:
    // The base SetUp must come first, because both the links and the HUD layer use what it
    // prepares: the temporary folder and the root.
    void SetUp() override {
        LevelTest::SetUp();
        // The level is written to a temporary folder, while the object library and the settings
        // are the game's real ones, linked in. This overload of create_symlink throws when the
        // link can't be made, for example when the data folder is missing or the name is taken.
        for (const char* name : {"ObjectLibrary.xml", "settings.ini", "difficult.ini"})
            std::filesystem::create_symlink(GAME_SOURCE_DIR "/data/data/" + std::string(name), dir.Path("data/" + std::string(name)));
        hooks.hudLayer = root->m_curHud;
        SetObjectHooks(&hooks);
    }
    // Two built mills ("Mill" and "Mill2") beside the home, and extra.
    CLevel* LoadTestLevel(const std::string& extra) {
        // Starting in "normal" makes a mill count as built from the first frame. An unbuilt one
        // has no disaster state, and the check at the end of the loader would fail.
        const std::string normal =
            R"(<State index="4" ID="2" name="normal" ActiveBy="Start" GroupIndex="2" type="Sprite" path="/../../Buildings/mill/normal.png"/>)";
        // The three path points form one chain: the home stands at point 0, Mill2 at point 1 and
        // Mill at point 2. The second mill is named explicitly so that the two can be looked up
        // apart. The extra text follows the object list, so a test can add its Disasters or
        // Weather element there.
        WriteLevel("level7", R"(<LevelTime gold="300"/>
            <Graf><Points><Point X="800" Y="600"/><Point X="500" Y="500"/><Point X="200" Y="400"/></Points>
            <Connections><Connect first="0" second="1"/><Connect first="1" second="2"/></Connections></Graf>
            <GameObjects>
              <Object libraryType="home" connectTo="0" posX="720" posY="450"><Profit Gold="10"/><Pay Flour="9"/></Object>
              <Object libraryType="mill" type="factory" connectTo="2" posX="120" posY="260">)" +
                                normal + R"(</Object>
              <Object libraryType="mill" type="factory" connectTo="1" posX="420" posY="330" name="Mill2">)" +
                                normal + R"(</Object>
            </GameObjects>)" + extra);
        CLevel* level = Game();
        // EXPECT is used throughout because ASSERT returns without a value and so can't stand in a
        // function that returns a pointer. That is also why the last check tests mill again before
        // calling it.
        EXPECT_TRUE(level->Load("level7", false));
        mill = level->FindObject("Mill");
        mill2 = level->FindObject("Mill2");
        EXPECT_TRUE(mill && mill2);
        EXPECT_TRUE(mill && mill->HasDisasterState()) << "a built mill";
        return level;
    }
    // Time passes in whole frames, rounded up: 0.2 s at the default step is four frames, and 0.53
    // s at 1/60 is 32. The small tolerance keeps the rounding error of the summed steps from
    // adding one more frame.
    void Play(float seconds, float dt = 0.05f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) Frame(dt);
    }
    // The names are joined in a fixed order, so one comparison tells both who was struck and who
    // was spared: empty for none, "MillMill2" for both.
    std::string Broken() const {
        return std::string(mill->IsBroken() ? "Mill" : "") + (mill2->IsBroken() ? "Mill2" : "");
    }
    // Gives null both when the level has no weather layer and when that layer is empty, so callers
    // must check before using it.
    CPraticleSystem* WeatherEffect(CLevel* level) const {
        CLayer* weather = level->GetWeatherLayer();
        return weather && weather->GetChildCount() > 0 ? CheckedCast<CPraticleSystem>(weather->GetChild(0)) : nullptr;
    }

    DisasterHooks hooks;
    CGameObject* mill = nullptr;
    CGameObject* mill2 = nullptr;
};

TEST_F(DisasterTest, EachDisasterStrikesItsVictimsWhenItsWaitEnds) {
    // Each pair of times brackets the expected moment of breaking. The earthquake strikes when its
    // wait of 3 s ends. The snowstorm strikes at about 3 s too, which is its wait of 1 s plus half
    // of its 4 s. The sandstorm strikes at about 5 s, its wait of 1 s plus the full 4 s.
    const struct {
        const char* disaster;
        float before, after;    // seconds: nothing broken yet / the victims broken
        const char* victims;
    } cases[] = {
        {R"(type="earthQuake" duration="2" wait="3" destroy="all")", 2.9f, 3.1f, "MillMill2"},
        {R"(type="snowStorm" duration="4" wait="1" destroy="Mill2")", 2.9f, 3.1f, "Mill2"},
        // The sand buries the building for the storm's length, then breaks it.
        {R"(type="sandStorm" duration="4" wait="1" destroy="Mill")", 4.8f, 5.3f, "Mill"},
    };
    for (const auto& c : cases) {
        CLevel* level = LoadTestLevel(std::string("<Disasters><Disaster ") + c.disaster + "/></Disasters>");
        EXPECT_TRUE(level->HasDisasters());
        Play(c.before);
        EXPECT_EQ(Broken(), "") << c.disaster;
        // Continues on the same clock, so the second check comes at c.after seconds from the load.
        Play(c.after - c.before);
        EXPECT_EQ(Broken(), c.victims) << c.disaster;
        // The message is evaluated only when the check fails, so the first box is not read from an
        // empty list.
        EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
        // The old level is cleared and a frame of no length passes before the next case loads its
        // own, so no time is added to any wait.
        level->Clear();
        Frame(0);
    }
}

TEST_F(DisasterTest, AResourceCountStartsOneWaitingDisasterPerPurseChange) {
    CLevel* level = LoadTestLevel(R"(<Disasters>
        <Disaster type="earthQuake" duration="1" destroy="Mill" resourse="Flour" resCount="3"/>
        <Disaster type="earthQuake" duration="1" destroy="Mill2" resourse="Flour" resCount="3"/>
        </Disasters>)");
    // Resource disasters sit in this list until they start, so its size shows how many are still
    // pending.
    ASSERT_EQ(level->GetResourceDisasters().size(), 2u);
    // The 50 Gold must not count towards the threshold: it is the Flour alone that is compared
    // with resCount.
    level->CheckDisasterTriggers(Money({{"Flour", 2}, {"Gold", 50}}));
    Play(0.2f);
    EXPECT_EQ(level->GetResourceDisasters().size(), 2u) << "two of three is not enough";
    EXPECT_EQ(Broken(), "");
    // Exactly three is enough. Both disasters now qualify, yet one call starts just one of them;
    // the second needs another purse change.
    level->CheckDisasterTriggers(Money({{"Flour", 3}}));
    Play(0.2f);
    EXPECT_EQ(Broken(), "Mill") << "the first in file order";
    level->CheckDisasterTriggers(Money({{"Flour", 5}}));
    Play(0.2f);
    EXPECT_EQ(Broken(), "MillMill2");
    EXPECT_TRUE(level->GetResourceDisasters().empty());
}

TEST_F(DisasterTest, ARandomDisasterWithoutAVictimTriesAgainEveryFiveSeconds) {
    CLevel* level = LoadTestLevel(R"(<Disasters><Disaster type="earthQuake" duration="1" wait="1" destroy="random"/></Disasters>)");
    // With both mills busy, the first attempt at 1 s finds no candidate.
    mill->SetBusy(true);
    mill2->SetBusy(true);
    Play(1.2f);
    EXPECT_EQ(Broken(), "") << "busy buildings are spared";
    // Freeing one mill leaves the random choice a single candidate, which makes the outcome
    // certain.
    mill2->SetBusy(false);
    // The first attempt was at 1 s, so the next is due at 6 s. This stops at 5.9 s, and the
    // following 0.3 s carries the clock past it.
    Play(4.7f);
    EXPECT_EQ(Broken(), "") << "not before the retry";
    Play(0.3f);
    EXPECT_EQ(Broken(), "Mill2");
    // Long enough for two more five-second intervals, in which a disaster that had kept retrying
    // would strike again or take the other mill.
    Play(12);
    EXPECT_EQ(Broken(), "Mill2") << "one victim, once";
    (void)level;
}

TEST_F(DisasterTest, AMisspeltTargetIsReportedAndStrikesNobody) {
    CLevel* level = LoadTestLevel(R"(<Disasters><Disaster type="earthQuake" duration="1" wait="1" destroy="Mil"/></Disasters>)");
    // The error appears during loading, before any frame is played. "Mil" is the beginning of both
    // mills' names, so the lookup must compare whole names.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "Error: Object Mil not found!");
    Play(3);
    EXPECT_EQ(Broken(), "");
    (void)level;
}

TEST_F(DisasterTest, ATwoSecondEarthquakeShakesTheWorldThirtyTimesAndLeavesItInPlace) {
    CLevel* level = LoadTestLevel(R"(<Disasters><Disaster type="earthQuake" duration="2" wait="0" destroy="all"/></Disasters>)");
    // The resting x of the world layers; every offset of the shake is measured from here.
    const float base = float(CRootLayer::kWorldInset);
    int shakes = 0;
    bool out = false;
    // Five seconds of frames, well past the two of the earthquake, so the count would also catch a
    // shake that went on too long.
    for (int i = 0; i < 300; ++i) {
        Frame(1.0f / 60);
        // A shake is counted when the layer crosses 1.5 units to the right of its rest, not for
        // every frame spent there. Thirty crossings in 120 frames means one every four frames.
        const bool now = root->m_curObjects->GetPos().x > base + 1.5f;
        if (now && !out) ++shakes;
        out = now;
        // Ground and objects must move by the same amount in the same frame, or the buildings
        // would slide over the ground.
        EXPECT_EQ(root->m_curGround->GetPos().x, root->m_curObjects->GetPos().x);
    }
    EXPECT_EQ(shakes, 30);
    EXPECT_FLOAT_EQ(root->m_curTop->GetPos().x, base);

    // Cut short by the level's end, the shake leaves no offset behind.
    level->Clear();
    LoadTestLevel(R"(<Disasters><Disaster type="earthQuake" duration="2" wait="0" destroy="all"/></Disasters>)");
    // Stops after 32 frames, about a quarter of the way through the shaking.
    Play(0.53f, 1.0f / 60);
    Game()->Clear();
    Frame(0);
    EXPECT_FLOAT_EQ(root->m_curObjects->GetPos().x, base);
    EXPECT_FLOAT_EQ(root->m_curGround->GetPos().x, base);
}

TEST_F(DisasterTest, TheWeatherComesAndGoesAfterItsPause) {
    // Both random parts are zero, so the times are exact: a pause until 3 s, rain until 7 s, a
    // pause until 10 s, and rain again until 14 s. The samples below lie on both sides of these
    // changes.
    CLevel* level = LoadTestLevel(R"(<Weather type="rain" duration="4" durationRand="0" wait="3" waitRand="0" isStart="0" isLoop="1"/>)");
    CPraticleSystem* rain = WeatherEffect(level);
    ASSERT_NE(rain, nullptr);
    const struct {
        float at;
        bool raining;
    } timeline[] = {{1, false}, {3.5f, true}, {6.8f, true}, {7.5f, false}, {9.8f, false}, {10.8f, true}, {13.8f, true}, {15, false}};
    float now = 0;
    for (const auto& t : timeline) {
        Play(t.at - now);
        now = t.at;
        // Emission is checked rather than visible drops, and on the same effect object throughout,
        // since the cycle stops and restarts it instead of making a new one.
        EXPECT_EQ(!rain->IsEmitStopped(), t.raining) << "at " << t.at;
    }
    level->Clear();
    Frame(0);
    EXPECT_EQ(level->GetWeatherLayer(), nullptr);

    // With isStart the snow falls in the first frame despite its wait. A duration of zero makes no
    // weather and no message, while an unknown type makes none and reports one error.
    const struct {
        const char* weather;
        bool made;
        bool raining;
        size_t boxes;
    } kinds[] = {
        {R"(type="snow" duration="5" wait="2" isStart="1")", true, true, 0},
        {R"(type="rain" duration="0" durationRand="0" wait="2")", false, false, 0},
        {R"(type="hail" duration="5" wait="2")", false, false, 1},
    };
    for (const auto& k : kinds) {
        // Clears the errors of the previous case, so the count below belongs to this level alone.
        boxes.Clear();
        level = LoadTestLevel(std::string("<Weather ") + k.weather + "/>");
        Frame(0.05f);
        EXPECT_EQ(level->GetWeatherLayer() != nullptr, k.made) << k.weather;
        // Without a layer WeatherEffect returns null, so the emission is examined only where
        // weather was made.
        if (k.made) {
            EXPECT_EQ(!WeatherEffect(level)->IsEmitStopped(), k.raining) << k.weather;
        }
        EXPECT_EQ(Boxes().size(), k.boxes) << k.weather;
        level->Clear();
        Frame(0);
    }
}

TEST_F(DisasterTest, TheSecondDemoLevelCarriesEachDisasterKindAndWeather) {
    // The fixture's own data folder gives way to a link to the real one. remove_all deletes the
    // links inside it without following them, so the game's files are untouched.
    std::filesystem::remove_all(dir.Path("data"));
    std::filesystem::create_symlink(GAME_SOURCE_DIR "/data/data", dir.Path("data"));
    CLevel* level = Game();
    ASSERT_TRUE(level->Load("level2", false));
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
    EXPECT_TRUE(level->HasDisasters());
    EXPECT_EQ(level->GetResourceDisasters().size(), 1u);
    EXPECT_NE(level->GetWeatherLayer(), nullptr);
}

}  // namespace
}  // namespace level_test
