#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "framework/particle_system.h"
#include "framework/sound_manager.h"
#include "frontend/game_map.h"
#include "gameobjects/level.h"
#include "levelui/end_level_menu.h"
#include "levelui/flow_numbers.h"
#include "levelui/hud.h"
#include "levelui/level_hooks.h"
#include "tests/levelui/scroll_fixture.h"

namespace {

// Assigns rather than adds, so a name given twice keeps its last count.
SMoney Money(std::initializer_list<std::pair<const char*, int>> amounts) {
    SMoney money;
    for (const auto& [name, count] : amounts) money[name] = count;
    return money;
}

// The helpers here act on whichever scroll is open and on the current profile, so a test can open
// several scrolls one after another and clear the old one from the GUI layer in between.
class EndLevelMenuTest : public ScrollTest {
protected:
    // The constructor hooks the new scroll into the GUI layer, so callers may drop the pointer and
    // take the scroll away with RemoveAllChildren instead of deleting it.
    CEndLevelMenu* Win(int ambers) { return new CEndLevelMenu(ambers); }
    // A click where no button is: the scroll's own reaction.
    void ClickAside(int button = 1) {
        // Button 1 is the left one and 2 the right one; only the left one skips the entrance.
        Down(vec2(5, 5), button);
        Up(vec2(5, 5), button);
    }
    // Labels come with narrow or wide characters, and both end up as UTF-8 here. Anything else
    // gives "?", which fails a text comparison instead of crashing it.
    static std::string Text(IChildable* label) {
        if (auto* narrow = dynamic_cast<CTextLabel<char>*>(label)) return narrow->GetText();
        if (auto* wide = dynamic_cast<CTextLabel<unsigned short>*>(label)) return Utf8(wide->GetText());
        return "?";
    }
    // The texts of the children so named, in the order they were added.
    static std::vector<std::string> Texts(CLayer* layer, const std::string& name) {
        std::vector<std::string> out;
        // The earliest child has the highest index, so the loop runs downwards to list "Ambers"
        // before "Time left".
        for (int i = layer->GetChildCount() - 1; i >= 0; --i)
            if (layer->GetChild(i)->GetName() == name) out.push_back(Text(layer->GetChild(i)));
        return out;
    }
    // No profile files, no current profile.
    void ClearProfiles() {
        // An empty path would make directory_iterator throw, so without a folder there is nothing
        // to delete.
        if (!g_profileFolder.empty())
            for (const auto& entry : std::filesystem::directory_iterator(g_profileFolder)) {
                const std::string file = entry.path().filename().string();
                // Searching backwards from position 0 can match only at the start, which makes
                // this a prefix test.
                if (file.rfind("Player", 0) == 0 || file == "profiles.xml" || file == "Records.xml" ||
                    file == "Names.ini")
                    std::filesystem::remove(entry.path());
            }
        // Comes after the deletions, so that the new run finds no old profile or record files.
        NewRun();
    }
    static bool Playing(CSoundPlayer* sound) { return sound && sound->IsPlaying(); }
    // The stored result of the scroll's level, read back as at a new start.
    SLevelResult Stored(int difficulty) {
        // The name is copied before NewRun, because it is the key by which the same profile is
        // loaded again. The reloaded profile stays the current one when this returns, so callers
        // have to fetch it anew.
        const std::string key = GetCurrentProfile()->GetName();
        NewRun();
        LoadProfile(key);
        CPlayerProfile* profile = GetCurrentProfile();
        SLevelResult out;
        // Results are kept apart by difficulty, so it has to be chosen before anything is read.
        profile->SetDifficulty(difficulty);
        // The level counts from 0 and the profile from 1: number 19 is level 20.
        out.ambers = profile->GetLevelAmbers(level.number + 1);
        // This is the sum over the profile's levels, which equals the level's score only while no
        // other level has a result.
        out.score = profile->GetTotalScore();
        return out;
    }
};

// One row of input for ScoreLevelEnd and the values wanted from it. wantAmbers already includes
// the hidden amber and the limit of three.
struct ScoreCase {
    const char* what;
    int ambers;
    bool hiddenAmber;
    float timeLeft, goldLeft;
    SMoney money;
    int found, hidden;
    int wantAmbers, wantTime, wantGoods, wantTotal;
    bool wantHiddenLine;
};

TEST_F(EndLevelMenuTest, ScoreLinesForATableOfResults) {
    // Time left brings ten points a second: 30.5 s give 305, and 5.25 s of gold time add 105,
    // together 410. For 12.34 s the 123.4 points become 123. In goods, 120 gold and 7 bread at 12
    // each make 204, while 3 stone at 5 each make 15 and the crystal beside them nothing.
    const ScoreCase cases[] = {
        {"one amber", 1, false, 0, 0, {}, 0, 0, 1, 0, 0, 500, false},
        {"gold time and the hidden amber", 2, true, 0, 0, {}, 0, 0, 3, 0, 0, 1500, false},
        {"clock and gold time", 2, false, 30.5f, 5.25f, {}, 0, 0, 2, 410, 0, 1410, false},
        {"fraction dropped", 1, false, 12.34f, 0, {}, 0, 0, 1, 123, 0, 623, false},
        {"gold counts 1, goods their price", 1, false, 0, 0, Money({{"Gold", 120}, {"Bread", 7}}), 0, 0, 1, 0, 204,
         704, false},
        {"goods the table lacks count nothing", 1, false, 0, 0, Money({{"Crystal", 9}, {"Stone", 3}}), 0, 0, 1, 0, 15,
         515, false},
        {"hidden objects add nothing", 1, false, 0, 0, {}, 3, 4, 1, 0, 0, 500, true},
        {"no amber", 0, false, 0, 0, {}, 0, 0, 0, 0, 0, 0, false},
        {"never more than three slots", 3, true, 0, 0, {}, 0, 0, 3, 0, 0, 1500, false},
    };
    for (const ScoreCase& c : cases) {
        SCOPED_TRACE(c.what);
        SLevelEndInput in;
        in.ambers = c.ambers;
        in.hiddenAmber = c.hiddenAmber;
        in.timeLeft = c.timeLeft;
        in.goldTimeLeft = c.goldLeft;
        in.money = c.money;
        in.hiddenFound = c.found;
        in.hiddenTotal = c.hidden;
        const SLevelEndScore score = ScoreLevelEnd(in);
        EXPECT_EQ(score.ambers, c.wantAmbers);
        // The points follow the limited count: three ambers and the hidden one give 1500, not
        // 2000.
        EXPECT_EQ(score.amberScore, c.wantAmbers * 500);
        EXPECT_EQ(score.timeScore, c.wantTime);
        EXPECT_EQ(score.resourceScore, c.wantGoods);
        EXPECT_EQ(score.total, c.wantTotal);
        EXPECT_EQ(score.hiddenLine, c.wantHiddenLine);
        // The text is compared only where the line is shown. The literal fits the one such row, 3
        // found of 4; a row with other numbers would need its own text.
        if (c.wantHiddenLine) {
            EXPECT_EQ(score.hiddenText, "3/4");
        }
    }
}

// The three counted lines start at 0 and reach their values during the entrance, while the hidden
// line has its fixed text from the start.
TEST_F(EndLevelMenuTest, TheScrollCountsItsLinesUpToTheScoreAndTheTotal) {
    Player();
    level.timeLeft = 30.5f;
    level.goldTimeLeft = 5.25f;
    level.money = Money({{"Gold", 120}});
    level.hiddenFound = 3;
    level.hiddenTotal = 4;
    CEndLevelMenu* menu = Win(2);
    EXPECT_EQ(Texts(menu, "line text"),
              (std::vector<std::string>{"Ambers", "Time left", "Goods in store", "Hidden things found"}));
    EXPECT_EQ(Texts(menu, "line score"), (std::vector<std::string>{"0", "0", "0", "3/4"}));
    // The total does not count up: it reads 1000 + 410 + 120 from the beginning, with the
    // thousands separator.
    EXPECT_EQ(Texts(menu, "total"), std::vector<std::string>{"1,530"});
    Step(100);
    EXPECT_FALSE(menu->IsAppearing());
    EXPECT_EQ(Texts(menu, "line score"), (std::vector<std::string>{"1,000", "410", "120", "3/4"}));

    // Without hidden objects, three lines; without an amber, the other first line.
    root->m_gui->RemoveAllChildren();
    Step();
    level.hiddenTotal = 0;
    CEndLevelMenu* lost = Win(0);
    EXPECT_EQ(Texts(lost, "line text"), (std::vector<std::string>{"No ambers", "Time left", "Goods in store"}));
}

TEST_F(EndLevelMenuTest, OpeningHoldsTheLevelAndEmptiesTheTooltips) {
    Player();
    // Set beforehand, so that finding it false afterwards shows that the scroll cleared it. The
    // layer added below serves the same purpose for the tooltips.
    pauseFlag.inPlay = true;
    root->m_tooltips->AddChild(new CLayer(), 0);
    CEndLevelMenu* menu = Win(1);
    EXPECT_EQ(level.buildingSoundsStopped, 1);
    EXPECT_TRUE(level.clockPaused);
    EXPECT_FALSE(pauseFlag.inPlay);
    EXPECT_TRUE(menu->IsModal());
    EXPECT_EQ(root->m_gui->GetChild(0), menu);
    EXPECT_EQ(root->m_tooltips->GetChildCount(), 0);
    EXPECT_TRUE(Playing(menu->GetMusic()));
}

// One win and what the profile must hold after it. The score is 500 for each amber plus ten a
// second, so 2 ambers with 30.5 s left make 1305.
struct StoreCase {
    int difficulty;
    int ambers;
    bool hiddenAmber;
    float timeLeft;
    int wantAmbers, wantScore;
};

TEST_F(EndLevelMenuTest, AWinIsStoredAtOnceAtTheProfilesDifficulty) {
    const StoreCase cases[] = {
        {0, 1, false, 10, 1, 600},
        {1, 2, false, 30.5f, 2, 1305},
        {2, 2, true, 0, 3, 1500},
    };
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.difficulty);
        // Each row starts without profiles; otherwise the total score read back would include the
        // rows before it.
        ClearProfiles();
        Player(c.difficulty);
        level.hiddenAmber = c.hiddenAmber;
        level.timeLeft = c.timeLeft;
        Win(c.ambers);
        // Nothing has run yet: the file holds the result already.
        const SLevelResult stored = Stored(c.difficulty);
        EXPECT_EQ(stored.ambers, c.wantAmbers);
        EXPECT_EQ(stored.score, c.wantScore);
        // The result must not leak into the other two difficulties of the same profile.
        for (int other = 0; other < 3; ++other) {
            if (other == c.difficulty) continue;
            GetCurrentProfile()->SetDifficulty(other);
            EXPECT_EQ(GetCurrentProfile()->GetPassedLevelCount(), 0) << other;
        }
        // Stays false when no record matches both name and difficulty, so a missing record fails
        // just like one with a wrong score.
        bool recorded = false;
        for (const SRecord& record : LoadRecords())
            if (record.name == GetCurrentProfile()->GetName() && record.difficulty == c.difficulty)
                recorded = record.score == unsigned(c.wantScore);
        EXPECT_TRUE(recorded);
        root->m_gui->RemoveAllChildren();
        Step();
    }
}

// Ambers rank before points: 2 ambers with 1300 survive a win of 1 amber with 1500, and then give
// way to 2 ambers with 1500.
TEST_F(EndLevelMenuTest, AReplayedLevelKeepsTheBestResultAndIsStoredOncePerWin) {
    Player(1);
    level.timeLeft = 30;
    CEndLevelMenu* first = Win(2);  // 1000 + 300
    const std::string file = ProfileFile();
    // Without this check, the file's absence further down would prove nothing.
    ASSERT_TRUE(std::filesystem::exists(file));
    // The entrance, its skip and the replay store nothing more.
    std::filesystem::remove(file);
    ClickAside();
    Step(40);
    Click(first->GetReplayButton());
    EXPECT_EQ(level.restarts, 1);
    Step(10);
    EXPECT_FALSE(Shown(first));
    // The file was deleted above, so any further save would have brought it back.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));

    // Puts the deleted file back, since Stored loads the profile from disk.
    GetCurrentProfile()->Save();
    level.timeLeft = 100;
    Win(1);  // 500 + 1000: fewer ambers lose
    SLevelResult stored = Stored(1);
    EXPECT_EQ(stored.ambers, 2);
    EXPECT_EQ(stored.score, 1300);
    root->m_gui->RemoveAllChildren();
    Step();

    level.timeLeft = 50;
    Win(2);  // 1000 + 500: as many ambers, more points
    stored = Stored(1);
    EXPECT_EQ(stored.ambers, 2);
    EXPECT_EQ(stored.score, 1500);
    // Takes the last record under this name, not the highest, so an old score listed after the new
    // one would show up as a failure.
    unsigned best = 0;
    for (const SRecord& record : LoadRecords())
        if (record.name == GetCurrentProfile()->GetName()) best = record.score;
    EXPECT_EQ(best, 1500u);
}

// Player is not called here, so there is no current profile. The scroll notes this in the log and
// still has to open, finish its entrance and close.
TEST_F(EndLevelMenuTest, WithoutAProfileNothingIsStored) {
    CEndLevelMenu* menu = Win(2);
    EXPECT_EQ(GetCurrentProfile(), nullptr);
    EXPECT_NE(Log().find("no current profile"), std::string::npos);
    // Lets the entrance end by itself, as the button takes no click before that.
    Step(100);
    Click(menu->GetContinueButton());
    Step(20);
    EXPECT_FALSE(Shown(menu));
}

TEST_F(EndLevelMenuTest, ALeftClickSkipsTheEntranceAndARightClickDoesNot) {
    Player();
    // With the two ambers passed to Win this makes three, hence 1,500 in the first line after the
    // skip.
    level.hiddenAmber = true;
    CEndLevelMenu* menu = Win(2);
    Step(2);
    EXPECT_FALSE(menu->GetContinueButton()->IsMouseEnabled());
    ClickAside(2);
    EXPECT_TRUE(menu->IsAppearing());
    EXPECT_FALSE(menu->GetReplayButton()->IsMouseEnabled());
    ClickAside(1);
    EXPECT_FALSE(menu->IsAppearing());
    EXPECT_TRUE(menu->GetContinueButton()->IsMouseEnabled());
    EXPECT_TRUE(menu->GetReplayButton()->IsMouseEnabled());
    EXPECT_FLOAT_EQ(menu->GetReplayButton()->GetOpacity(), 1);
    EXPECT_EQ(Texts(menu, "line score"), (std::vector<std::string>{"1,500", "0", "0"}));
    // The third amber flew out of the HUD and sits in its slot.
    EXPECT_EQ(level.amberRemoved, 1);
    std::vector<CDrawObjectTransform*> ambers = AllNamed<CDrawObjectTransform>(menu, "amber");
    // Stops the test here if the list is short, because front() on an empty vector is undefined.
    ASSERT_EQ(ambers.size(), 3u);
    EXPECT_NEAR(ambers.front()->ITransformable::GetPos().x, 436 + 42, 0.01);
    EXPECT_NEAR(ambers.front()->GetScale().x, 1, 0.001);
    EXPECT_FLOAT_EQ(ambers.front()->GetOpacity(), 1);
}

// One level to leave by the continue button. The number counts from 0, so level20 has 19;
// allPassed tells whether this win is the one that completes the campaign.
struct LeaveCase {
    const char* name;
    int number;
    bool comicSeen;
    bool allPassed;
    const char* wantComic;  // "" for none
    bool wantMainMenu;
};

// An unseen comic comes first and holds back the exit until it closes. After it, or at once
// without one, the way leads to the map, or to the main menu when the campaign is complete.
TEST_F(EndLevelMenuTest, ContinueLeadsToTheComicTheMapOrTheMainMenu) {
    const LeaveCase cases[] = {
        {"level20", 19, false, false, "data/menu/comics/level20 20", false},
        {"level20", 19, true, false, "", false},
        {"level21", 20, false, false, "", false},
        {"level41", 40, false, true, "", true},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.name + std::string(c.comicSeen ? " seen" : ""));
        ClearProfiles();
        CPlayerProfile* profile = Player();
        if (c.comicSeen) profile->MarkComicsSeen(c.name);
        // The scroll stores this level's result: the last one opens 41 slots.
        if (!c.allPassed) profile->SetLevelResult(45, 1, 100, 0);
        level.name = c.name;
        level.number = c.number;
        front.comics.clear();
        front.maps = 0;
        level.exits.clear();

        CEndLevelMenu* menu = Win(1);
        // Skips the entrance, which would otherwise keep the continue button disabled.
        ClickAside();
        Click(menu->GetContinueButton());
        Step(2);
        EXPECT_FALSE(root->IsMouseEnabled());
        EXPECT_FALSE(Playing(menu->GetMusic()));
        if (*c.wantComic) {
            EXPECT_EQ(front.comics, std::vector<std::string>{c.wantComic});
            EXPECT_TRUE(GetCurrentProfile()->IsComicsSeen(c.name));
            EXPECT_TRUE(level.exits.empty());
            // However long the comic stays open, the scroll waits behind it; only the callback
            // below lets it go on.
            Step(30);
            EXPECT_TRUE(Shown(menu));
            front.comicClosed(nullptr, nullptr, nullptr);
        } else {
            EXPECT_TRUE(front.comics.empty());
        }
        // Exactly one exit is recorded, and its flag tells the main menu from the map.
        EXPECT_EQ(level.exits, std::vector<bool>{c.wantMainMenu});
        // Switched on again by hand, because leaving turned it off and the next row has to click.
        root->SetMouseEnable(true);
        EXPECT_EQ(root->m_menu->IsMouseEnabled(), c.wantMainMenu);
        // The scroll outlives the exit for a while: it is still shown here and gone after the next
        // step, by which time the map has been opened once if it was due.
        Step(8);
        EXPECT_TRUE(Shown(menu));
        Step(10);
        EXPECT_FALSE(Shown(menu));
        EXPECT_EQ(front.maps, c.wantMainMenu ? 0 : 1);
    }
}

TEST_F(EndLevelMenuTest, ReplayRestartsTheLevelAndSlidesAway) {
    Player();
    CEndLevelMenu* menu = Win(1);
    // Paused on purpose, to show that the replay lets the objects run again.
    root->m_curObjects->SetPause(true);
    ClickAside();
    Click(menu->GetReplayButton());
    // The second click falls while the scroll is leaving and must not restart the level again.
    Click(menu->GetReplayButton());
    EXPECT_EQ(level.restarts, 1);
    EXPECT_TRUE(level.exits.empty());
    Step(8);
    EXPECT_FALSE(Shown(menu));
    EXPECT_EQ(front.maps, 0);
    EXPECT_FALSE(root->m_curObjects->IsPaused());
    EXPECT_FALSE(root->m_cursor->AreEffectsOn());
}

TEST_F(EndLevelMenuTest, WithoutStandInTheScrollReadsTheCurrentLevelAndHud) {
    SetScrollSources(nullptr);
    Player();
    CLevel::GetCurrent()->InitMoney(Money({{"Gold", 120}, {"Stone", 2}}));
    HUD* hud = HUD::Get();
    hud->SetLevelTime(30.5f);
    hud->SetGoldTime(5.25f);
    auto* menu = new CEndLevelMenu(2);
    EXPECT_EQ(menu->GetScore().timeScore, 410);
    // 120 gold and 2 stone at 5 each.
    EXPECT_EQ(menu->GetScore().resourceScore, 130);
    EXPECT_EQ(menu->GetScore().total, 1540);
    EXPECT_TRUE(hud->IsClockPaused());
    // The scroll goes before the HUD and the level it was reading. This test brought those to life
    // itself, so it frees them as well.
    root->m_gui->RemoveAllChildren();
    Step();
    HUD::FreeAll();
    CLevelHooks::Free();
    CLevel::FreeInstances();
}

TEST_F(EndLevelMenuTest, TheFrontEndOpensTheCampaignMapAfterAWin) {
    CLevelEndFront realFront;
    // Replaces the recording front end, so that the continue button opens a real map.
    SetEndLevelFront(&realFront);
    Player();
    CEndLevelMenu* menu = Win(2);
    ClickAside();
    Click(menu->GetContinueButton());
    Step(20);
    EXPECT_FALSE(Shown(menu));
    CGameMap* map = CGameMap::Find();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(root->m_gui->GetChild(0), map);
    // The level's result was there for the map to show.
    EXPECT_EQ(map->GetPassedCount(), level.number + 1);
}

// The game's data with a separator of two bytes in its texts.
class EndLevelSeparatorTest : public OwnDataScrollTest {
protected:
    // The game's data is linked except for the translation folder, which is written anew, so the
    // changed separator never touches the game's own file.
    std::string StartFolder() override {
        const std::filesystem::path game = GAME_SOURCE_DIR "/data/data";
        LinkAllBut(game, "data", {"translation"});
        const std::string texts = LoadGameTexts();
        // The line break in front gives the key a line of its own even if the text does not end
        // with one.
        dir.Write("data/translation/en.ini", texts + "\nnumber_seperator=\xC2\xA0\n");
        return dir.Path() + "/";
    }
    static std::string LoadGameTexts() {
        // Binary mode keeps the bytes and line ends as they are in the file.
        std::ifstream in(GAME_SOURCE_DIR "/data/data/translation/en.ini", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The game's own separator line goes: the one above replaces it.
        const size_t at = text.find("number_seperator=");
        // Removes the line up to its line break but not the break itself. If it is the last line
        // and has none, the length becomes huge and erase stops at the end of the text.
        if (at != std::string::npos) text.erase(at, text.find('\n', at) - at);
        return text;
    }
};

TEST_F(EndLevelSeparatorTest, TheTotalKeepsASeparatorOfSeveralBytesWhole) {
    Player();
    level.timeLeft = 100;
    auto* menu = new CEndLevelMenu(1);
    auto* total = dynamic_cast<CTextLabel<char>*>(menu->FindChild("total"));
    ASSERT_NE(total, nullptr);
    // 500 for the amber and 1000 for the time. The literal is split because a hex escape takes in
    // every hex digit after it, and would swallow the 500.
    EXPECT_EQ(total->GetText(), "1\xC2\xA0" "500");
}

}  // namespace
