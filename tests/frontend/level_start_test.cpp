// From the map into a level: the order of the steps, the level-1 comic
// once per profile, the start panel's hint and its press.

#include "framework/faid.h"
#include "framework/translation.h"
#include "frontend/comics.h"
#include "gameobjects/sort_layer.h"
#include "gui/button.h"
#include "tests/frontend/map_fixture.h"

namespace {

// Follows a level start from the map's play button through black, the comic if one is due, the
// load and the start panel to the running level. The recorded level calls give the order of the
// steps, while the loading screen and the root layer show what the player sees. Until steps time
// up to a condition; Panel looks the start panel up afresh each time, because it comes and goes,
// and returns null when there is none.
class LevelStartTest : public MapTest {
protected:
    void Play() {
        auto* play = map->FindChild<CButton>("btnPlay");
        ASSERT_NE(play, nullptr);
        Click(play);
    }
    Presser* Panel() const {
        for (int i = 0; i < screen->GetChildCount(); ++i)
            if (auto* p = dynamic_cast<Presser*>(screen->GetChild(i))) return p;
        return nullptr;
    }
    // Steps until the condition holds (at most ten seconds); the seconds taken.
    template <class F>
    float Until(F condition) {
        float t = 0;
        // The condition is tested before each step, so one that already holds returns 0. A result
        // of about ten seconds means that it never held.
        while (!condition() && t < 10) {
            Step();
            t += 0.05f;
        }
        return t;
    }
    // Returns the calls from the first match to the end, the match included, or an empty list if
    // there was none.
    std::vector<std::string> Since(const std::string& call) const {
        std::vector<std::string> out;
        bool on = false;
        for (const std::string& c : level.calls) {
            on = on || c == call;
            if (on) out.push_back(c);
        }
        return out;
    }
};

TEST_F(LevelStartTest, PlayLoadsTheLevelUnderTheLoadingScreenAndAPressOpensIt) {
    Profile({3});
    OpenMap();
    // One passed level makes level 2 current, so the comic of level 1 stays out of this test.
    ASSERT_EQ(Current(), 2);
    Play();
    // The whole list is compared, so a changed order or an extra call fails.
    EXPECT_EQ(level.calls, (std::vector<std::string>{"activate game", "difficulty 0", "load level2"}));
    Presser* panel = Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FLOAT_EQ(screen->GetOpacity(), 0);
    EXPECT_FALSE(screen->GetCaption()->IsVisible()) << "a level start shows no caption";

    // Black first, then the map and the menus go and the screen opens.
    const float black = Until([&] { return screen->GetOpacity() == 1; });
    EXPECT_NEAR(black, 0.5f, 0.2f);
    EXPECT_FLOAT_EQ(root->m_screenCover->GetOpacity(), 1);
    // The map and the menus are destroyed through the step, not at the moment the screen turns
    // black.
    Step(2);
    EXPECT_EQ(root->m_gui->GetChildCount(), 0);
    EXPECT_EQ(CGameMap::Find(), nullptr);

    // The load runs after the logo's slide, under the modal panel.
    EXPECT_FALSE(level.Called("loading"));
    // Whether the press is taken does not matter, only that the panel does not count it before the
    // level is loaded.
    EXPECT_FALSE(Down(vec2(500, 300)) && panel->IsPressed());
    // The logo's slide, then one update per call of the load.
    const float loaded = Until([&] { return panel->IsReady(); });
    EXPECT_GE(loaded, 1.5f);
    EXPECT_LE(loaded, 2.2f);
    // Shows that the load ran once and that nothing was called after it.
    EXPECT_EQ(Since("loading"), (std::vector<std::string>{"loading", "loaded"}));
    EXPECT_FLOAT_EQ(screen->GetProgressBar()->GetProgress(), 1.0f);
    EXPECT_TRUE(panel->IsModal());
    EXPECT_FALSE(level.Called("start goals"));

    // Any key starts the level, once.
    EXPECT_TRUE(Key(65));
    EXPECT_TRUE(panel->IsPressed());
    EXPECT_TRUE(level.Called("pending sounds"));
    EXPECT_TRUE(root->m_curObjects->IsVisible());
    // Another key and a click while the level is opening; the count of "start goals" below must
    // still be 1.
    Key(66);
    Down(vec2(10, 10));
    Until([&] { return level.Called("start goals"); });
    Step(12);
    int goals = 0;
    for (const std::string& c : level.calls) goals += c == "start goals";
    EXPECT_EQ(goals, 1);
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_FLOAT_EQ(screen->GetOpacity(), 0);
    EXPECT_LT(root->m_screenCover->GetOpacity(), 0.05f);
}

TEST_F(LevelStartTest, TheFirstLevelsComicPlaysOncePerProfile) {
    Profile({});
    OpenMap();
    Play();
    // One second is enough to get past the fade, so the comic is up if it is going to play.
    Step(20);
    CComics* comic = nullptr;
    for (int i = 0; i < root->m_gui->GetChildCount(); ++i)
        if (auto* c = dynamic_cast<CComics*>(root->m_gui->GetChild(i))) comic = c;
    ASSERT_NE(comic, nullptr) << "the comic comes before the load";
    EXPECT_FALSE(level.Called("loading"));
    // Noted as seen at once, in the profile's file.
    const std::string key = GetCurrentProfile()->GetName();
    // A new run and a fresh load of the profile, so the mark has to come from what was saved.
    NewRun();
    LoadProfile(key);
    EXPECT_TRUE(GetCurrentProfile()->IsComicsSeen("level1"));

    // Ends the comic early; the load that was waiting for it then goes on.
    comic->Finish();
    Until([&] { return Panel() && Panel()->IsReady(); });
    EXPECT_TRUE(level.Called("loaded"));

    Key(13);
    Until([&] { return level.Called("start goals"); });
    Step(12);

    // A second start of level 1 goes straight to black.
    level.calls.clear();
    // The recorded calls were emptied first, or "loaded" from the first start would end the wait
    // below at once.
    OpenMap();
    Play();
    Step(20);
    for (int i = 0; i < root->m_gui->GetChildCount(); ++i)
        EXPECT_EQ(dynamic_cast<CComics*>(root->m_gui->GetChild(i)), nullptr);
    Until([&] { return level.Called("loaded"); });
    EXPECT_TRUE(level.Called("loaded"));
}

TEST_F(LevelStartTest, HintsComeFromTheGeneralAndTheDifficultysOwnTexts) {
    CIniValue* texts = CTranslation::Get().GetIni();
    EXPECT_EQ(Presser::CountTexts(texts, "load_hint"), 3);
    EXPECT_EQ(Presser::CountTexts(texts, "load_hint_easy"), 1);
    EXPECT_EQ(Presser::CountTexts(texts, "no_such_text"), 0);
    struct Case {
        int n;
        int general;
        const char* word;
        const char* key;
    };
    // Numbers up to the general count name a general hint, and higher ones go on in the
    // difficulty's own list. With three general hints, 4 becomes 4 - 3 = 1, "load_hint_easy1";
    // with none, 2 stays 2.
    for (Case c : {Case{1, 3, "easy", "load_hint1"}, Case{3, 3, "easy", "load_hint3"},
                   Case{4, 3, "easy", "load_hint_easy1"}, Case{2, 0, "hard", "load_hint_hard2"}})
        EXPECT_EQ(Presser::HintKey(c.n, c.general, c.word), c.key);
    EXPECT_STREQ(Presser::DifficultyWord(0), "easy");
    EXPECT_STREQ(Presser::DifficultyWord(1), "medium");
    EXPECT_STREQ(Presser::DifficultyWord(2), "hard");
    EXPECT_STREQ(Presser::DifficultyWord(3), "hard") << "no difficulty chosen yet";

    Profile({});
    for (unsigned seed = 1; seed < 12; ++seed) {
        // Seeded before the panel is made, so that each round's pick can be repeated.
        std::srand(seed);
        Presser panel(4);
        const std::string key = panel.GetHintKey();
        EXPECT_TRUE(key == "load_hint1" || key == "load_hint2" || key == "load_hint3" || key == "load_hint_easy1")
            << key;
        const std::u16string text = panel.GetHintText();
        // Stops a text too short for its two quotes, for which size() - 2 below would wrap round.
        ASSERT_GE(text.size(), 2u);
        EXPECT_EQ(text.front(), u'"');
        EXPECT_EQ(text.back(), u'"');
        EXPECT_EQ(text.substr(1, text.size() - 2), CTranslation::Get().GetString(key));
    }
}

}  // namespace
