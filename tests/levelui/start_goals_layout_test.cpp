/*
 * Builds the goals scroll from a layout, level texts and translations small enough to work out by
 * hand, then reads the positions and texts of its parts. StartFolder lays out the data folder,
 * SetUp points the fake level at that folder's level7, and constructing the menu reads both.
 * Children are held front first, so walking from the last index down, or asking for index -1,
 * starts at the back, which gives them in the order the expectations list them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/draw_object.h"
#include "levelui/start_goals.h"
#include "tests/levelui/scroll_fixture.h"

namespace {

namespace fs = std::filesystem;

// The game's data with a layout, a level and texts of the test's own.
class StartGoalsLayoutTest : public OwnDataScrollTest {
protected:
    std::string StartFolder() override {
        const fs::path game = GAME_SOURCE_DIR "/data/data";
        // These three folders are left out because files of the test's own go into them. If they
        // were links, the writes below would land in the game's data.
        LinkAllBut(game, "data", {"menu", "levels", "translation"});
        LinkAllBut(game / "menu", "data/menu", {"StartGoals"});
        for (const char* stick : {"TitleStick.png", "TitleStickBlack.png"})
            Link(game / "menu/StartGoals" / stick, "data/menu/StartGoals/" + std::string(stick));
        // The numbers differ from the game's layout, such as a destination step of 30 against its
        // 28, so a menu that ignored this file would be noticed.
        dir.Write("data/menu/StartGoals/StartGoals.ini",
                  "[position]\ntitle=350,60\npic=350,100\ntext=350,320\ngoals=350,380\nDopDest=350,200\n"
                  "deltaYDopDest=30\nsrartResIcons=350,480\ntextDelta=7.9\ndeltaResIcons=10\nplay=350,540\n");
        Link(game / "levels/start_pic_mask.png", "data/levels/start_pic_mask.png");
        Link(game / "levels/level1/start_pic.jpg", "data/levels/level7/start_pic.jpg");
        // title and text hold keys, not words: long_title is looked up in the en.ini written
        // below.
        dir.Write("data/levels/level7/start_text.ini", "[text]\ntitle=long_title\ntext=short_text\n");
        dir.Write("data/translation/en.ini",
                  "[strings]\nnumber_seperator=,\nGOALS=Goals\nInGame_Play=Play\nshort_text=Go.\n"
                  "dest_a=First\ndest_b=Second\n"
                  "long_title=A title far too long for one line of the scroll's heading row\n");
        return dir.Path() + "/";
    }
    void SetUp() override {
        OwnDataScrollTest::SetUp();
        level.name = "level7";
        // The number counts from zero, so 6 is shown as "7. ".
        level.number = 6;
    }

    static CTextLabel<char>* Amount(CLayer* row) { return dynamic_cast<CTextLabel<char>*>(row->GetChild(-1)); }
    static CDrawObjectChild* Icon(CLayer* row) { return dynamic_cast<CDrawObjectChild*>(row->GetChild(-2)); }
};

TEST_F(StartGoalsLayoutTest, DestinationStepsAndTheGapsComeFromTheLayout) {
    level.destinations = {"dest_a", "dest_b"};
    SMoney goals;
    goals["Gold"] = 500;
    auto* menu = new CBeginGoalsMenu(goals);
    std::vector<float> ys;
    for (int i = menu->GetChildCount() - 1; i >= 0; --i)
        if (menu->GetChild(i)->GetName() == "destination")
            ys.push_back(dynamic_cast<CTextLabel<unsigned short>*>(menu->GetChild(i))->GetPos().y);
    EXPECT_EQ(ys, (std::vector<float>{200, 230}));

    CLayer* row = menu->Part<CLayer>("resources");
    ASSERT_NE(row, nullptr);
    CTextLabel<char>* amount = Amount(row);
    CDrawObjectChild* icon = Icon(row);
    ASSERT_TRUE(amount && icon);
    // The middle line 4 below the last step: 200 + 30 + 30 + 4.
    EXPECT_FLOAT_EQ(amount->GetPos().y, 264 - 5);
    // The icon's position is its top, so half its height is added to reach the middle line.
    EXPECT_FLOAT_EQ(icon->GetPos().y + icon->GetSize().y / 2, 264);
    // A gap of 7.9 counts as 7.
    EXPECT_FLOAT_EQ(icon->GetPos().x - amount->GetPos().x, amount->GetSize().x + 7);
}

TEST_F(StartGoalsLayoutTest, ALongTitleWrapsMovesUpAndClosesItsLines) {
    auto* menu = new CBeginGoalsMenu(SMoney());
    CLayer* row = menu->Part<CLayer>("title row");
    ASSERT_NE(row, nullptr);
    auto* title = dynamic_cast<CTextLabelBM<unsigned short>*>(row->FindChild("title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(Utf8(title->GetText()).substr(0, 11), "7. A title ");
    EXPECT_EQ(title->GetWrapWidth(), CBeginGoalsMenu::kTitleWrap);
    EXPECT_GE(title->GetLines().size(), 2u);
    EXPECT_FLOAT_EQ(title->CTextLabel<unsigned short>::GetPos().y, 0);
    EXPECT_EQ(title->GetLineHeight(), title->GetFontLineHeight() - 8);
    // No goals: an empty row, still centred on its start.
    CLayer* resources = menu->Part<CLayer>("resources");
    ASSERT_NE(resources, nullptr);
    EXPECT_EQ(resources->GetChildCount(), 0);
    // With nothing in the row its end equals its start, 350, so centring moves it by (350 - 350) /
    // 2 and leaves just the fixed 5.
    EXPECT_FLOAT_EQ(resources->GetPos().x, 5);
}

TEST_F(StartGoalsLayoutTest, ALevelWithoutItsTextsStillGetsItsScroll) {
    // The start folder has no level8, so there are no texts to find: the heading falls back to the
    // number alone and the play button is still made.
    level.name = "level8";
    level.number = 7;
    auto* menu = new CBeginGoalsMenu(SMoney());
    auto* title =
        dynamic_cast<CTextLabel<unsigned short>*>(menu->Part<CLayer>("title row")->FindChild("title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(Utf8(title->GetText()), "8. ");
    EXPECT_NE(menu->Part<CButton>("play"), nullptr);
}

// The same in a language whose text lines are set closer.
class StartGoalsGermanTest : public StartGoalsLayoutTest {
protected:
    std::string StartFolder() override {
        // The shared folder comes first, then the language is switched to German, whose table
        // holds just the two texts the level names.
        const std::string folder = StartGoalsLayoutTest::StartFolder();
        dir.Write("game.ini", "[main]\r\nname=Dialogs\r\ncurLang=de\r\n");
        dir.Write("data/translation/de.ini", "[strings]\nshort_text=Los.\nlong_title=Kurz\n");
        return folder;
    }
};

TEST_F(StartGoalsGermanTest, TheLevelTextsLinesAreSixPixelsCloser) {
    auto* menu = new CBeginGoalsMenu(SMoney());
    auto* text = menu->Part<CTextLabelBM<unsigned short>>("text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(Utf8(text->GetText()), "Los.");
    EXPECT_EQ(text->GetLineHeight(), text->GetFontLineHeight() - 6);
}

}  // namespace
