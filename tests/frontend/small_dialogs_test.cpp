// The difficulty, records, yes/no and warning dialogs over the game's data.

#include "frontend/small_dialogs.h"

#include "framework/auto_place_layer.h"
#include "framework/draw_object.h"
#include "gui/list.h"
#include "tests/frontend/dialog_fixture.h"

#include <fstream>

namespace {

// Stands in for the dialogs' owner: the bound methods append a word to calls, so the text shows
// which callbacks ran, how often and in what order.
struct Answers : IDelegateCalled {
    std::string calls;
    void Yes() { calls += "yes "; }
    void No() { calls += "no "; }
    void Closed() { calls += "closed "; }
};

using SmallDialogTest = DialogTest;

// A click runs the bound callback, if there is one, and starts the closing; a button with nothing
// bound closes the question as well. Mouse input goes off at once, while the dialog leaves the
// scene some steps later.
TEST_F(SmallDialogTest, TheAnswerReachesItsCallerBeforeTheQuestionCloses) {
    struct Case {
        const char* name;
        const char* button;
        bool bindNo;
        const char* calls;
    } const cases[] = {
        {"yes", "btnYes", true, "yes "},
        {"no", "btnNo", true, "no "},
        {"no with nothing bound", "btnNo", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Answers answers;
        auto* question = new CBoolMenu("Profile_DeleteQuestion");
        EXPECT_EQ(root->m_gui->GetChild(0), question) << "it adds itself in front";
        EXPECT_TRUE(question->IsModal());
        question->m_onYes.AddFunc(&answers, &Answers::Yes);
        if (c.bindNo) question->m_onNo.AddFunc(&answers, &Answers::No);
        auto* text = question->FindChild<CTextLabel<unsigned short>>("text");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(Utf8(text->GetText()).find("Delete this player"), 0u);
        // The text wraps at half the width of the background, cut to a whole number as the label
        // stores it.
        EXPECT_EQ(text->GetWrapWidth(), int(question->FindChild<CDrawObject>("bg")->GetSize().x / 2));

        Click(question->FindChild<CButton>(c.button));
        // Checked ahead of the steps that finish the closing, so the callback must have run by
        // then.
        EXPECT_EQ(answers.calls, c.calls);
        EXPECT_FALSE(question->IsMouseEnabled()) << "a second click runs nothing";
        // The dialog is still in the scene at this point, so the disabled mouse input is what must
        // keep the answer from running twice.
        Click(question->FindChild<CButton>(c.button));
        EXPECT_EQ(answers.calls, c.calls);
        Step(20);
        EXPECT_FALSE(Shown(question));
    }
}

// The warning has the same widgets as the yes/no question but hides btnNo, moves btnYes to the
// middle of the background and labels it as an acknowledgement.
TEST_F(SmallDialogTest, AWarningHasOneCentredButton) {
    Answers answers;
    auto* warning = new CWarningMenu("Profile_EmptyName");
    warning->m_onYes.AddFunc(&answers, &Answers::Yes);
    const float bgWidth = warning->FindChild<CDrawObject>("bg")->GetSize().x;
    auto* yes = warning->FindChild<CButton>("btnYes");
    auto* no = warning->FindChild<CButton>("btnNo");
    EXPECT_EQ(yes->GetPos().x, bgWidth / 2);
    EXPECT_FALSE(no->IsVisible());
    EXPECT_EQ(yes->GetTextLabel()->GetText(), CTranslation::Get().GetString("Dialog_Ok")) << "acknowledged, not answered";
    EXPECT_EQ(warning->FindChild<ITransformable>("text")->GetPos().x, -10);
    // Where the hidden button was, nothing answers.
    Click(no);
    EXPECT_EQ(answers.calls, "");
    // The click on the hidden button must not have started the closing either, or the real button
    // would no longer answer.
    EXPECT_TRUE(warning->IsMouseEnabled());
    Click(yes);
    EXPECT_EQ(answers.calls, "yes ");
}

// The menu keeps exactly one box checked and stores the choice when OK is clicked. The logged
// numbers are the difficulties: 0 easy, 1 medium, 2 hard.
TEST_F(SmallDialogTest, DifficultyBoxesAreARadioGroupAndOkStoresTheChoice) {
    CreateProfile(u"\"Ada");
    // 3 means that no difficulty has been chosen, the state in which the menu falls back to
    // medium.
    ASSERT_EQ(GetCurrentProfile()->GetDifficulty(), 3);
    Answers answers;
    auto* menu = new CDifficultMenu();
    // Unlike CBoolMenu, which adds itself, this menu is put into the scene by its caller; index 0
    // is the front.
    root->m_gui->AddChild(menu, 0);
    menu->m_onClose.AddFunc(&answers, &Answers::Closed);
    auto* easy = menu->FindChild<CCheckBox>("easyCheck");
    auto* medium = menu->FindChild<CCheckBox>("mediumCheck");
    auto* hard = menu->FindChild<CCheckBox>("hardCheck");
    EXPECT_FALSE(easy->IsChecked());
    EXPECT_TRUE(medium->IsChecked()) << "none chosen shows medium";
    EXPECT_FALSE(hard->IsChecked());

    // Emptied before a click, so that the log holds that click's messages alone.
    Log().clear();
    Click(hard);
    // Both other boxes are unchecked without asking whether they were checked: easy was clear
    // already and is logged all the same.
    EXPECT_EQ(Log(), "Uncheck 0\nUncheck 1\n");
    EXPECT_TRUE(hard->IsChecked());
    EXPECT_FALSE(medium->IsChecked());
    Log().clear();
    Click(hard);
    // A click on the checked box leads the menu to check it again, and the other two are not
    // touched.
    EXPECT_EQ(Log(), "Check 2\n");
    EXPECT_TRUE(hard->IsChecked()) << "the checked box cannot be cleared";

    Click(menu->FindChild<CButton>("btnOk"));
    EXPECT_EQ(answers.calls, "closed ");
    EXPECT_EQ(GetCurrentProfile()->GetDifficulty(), 2);
    // After a new run the value can come from the file alone.
    NewRun();
    LoadProfile("");
    EXPECT_EQ(GetCurrentProfile()->GetDifficulty(), 2) << "stored at once";
}

// Medium is what the menu shows while nothing is chosen, and OK stores what is shown: the
// difficulty goes from 3 to 1 without a click on a box.
TEST_F(SmallDialogTest, OkWithoutAChangeStoresMedium) {
    CreateProfile(u"\"Ada");
    auto* menu = new CDifficultMenu();
    root->m_gui->AddChild(menu, 0);
    Click(menu->FindChild<CButton>("btnOk"));
    EXPECT_EQ(GetCurrentProfile()->GetDifficulty(), 1);
    Step(20);
    EXPECT_FALSE(Shown(menu));
}

// A row's name and score as shown.
std::string RowText(CListItem* row) {
    // A row keeps the name in its left layer, the score in its right one and the medal in the
    // centre. The two labels differ in character type, so each needs its own cast.
    auto* name = dynamic_cast<CTextLabelBMTrasform<unsigned short>*>(row->GetLeftLayer()->GetChild(0));
    auto* score = dynamic_cast<CTextLabelBMTrasform<char>*>(row->GetRightLayer()->GetChild(0));
    // A score label of another type yields "?", which then shows up as a difference in the
    // comparison of rows.
    std::string text = score ? score->GetText() : "?";
    // The current player's row by its colour, with the typed name.
    if (name && name->GetOwnColor().r == 141) text += " " + DialogTest::Utf8(name->GetText());
    if (row->GetCenterLayer()->GetChildCount() > 0) text += "+medal";
    return text;
}

// The menu filters the table by the current difficulty and shows at most six rows, best first,
// with a medal on the first three. Eight rows are hard, so the two lowest are cut off.
TEST_F(SmallDialogTest, RecordsShowTheCurrentDifficultyBestFirstAtMostSix) {
    CreateProfile(u"\"Ada");
    // The table stores the profile's key, while the expected row shows the typed name Ada.
    const std::string own = GetCurrentProfile()->GetName();
    std::string table = "<records visibleRecords=\"21\">\n";
    auto row = [&](const std::string& name, int score, const char* d) {
        table += "\t<record name=\"" + name + "\" score=\"" + std::to_string(score) + "\" difficult=\"" + d + "\" />\n";
    };
    row("Player__1", 1234567, "hard");
    row("Player__2", 9000, "easy");
    row(own, 5000, "hard");
    row("Player__3", 4000, "medium");
    // Six rows from 996 down to 991, of which the limit lets 996 to 993 through.
    for (int i = 4; i <= 9; ++i) row("Player__" + std::to_string(i), 1000 - i, "hard");
    // The unnamed stream is closed at the end of this statement, so the file is complete before a
    // menu reads it.
    std::ofstream(UserFile("Records.xml")) << table << "</records>\n";

    struct Case {
        int difficulty;
        const char* label;
        std::vector<std::string> rows;
    } const cases[] = {
        {2, "Hard", {"1,234,567+medal", "5,000 Ada+medal", "996+medal", "995", "994", "993"}},
        {0, "Easy", {"9,000+medal"}},
        {3, "Medium", {"4,000+medal"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.difficulty);
        // With 3, none chosen, the label and the rows are those of medium.
        GetCurrentProfile()->SetDifficulty(c.difficulty);
        auto* menu = new CRecordsMenu();
        root->m_gui->AddChild(menu, 0);
        std::vector<std::string> rows;
        for (CListItem* item : menu->FindChild<CListGUI>("listRecords")->GetItems()) rows.push_back(RowText(item));
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(Utf8(menu->FindChild<CTextLabelBMTrasform<unsigned short>>("labelDif")->GetText()), c.label);
        KeyUp(27);
        EXPECT_FALSE(menu->IsMouseEnabled()) << "Escape closes it";
        Step(20);
        EXPECT_FALSE(Shown(menu));
    }
}

TEST_F(SmallDialogTest, APressBesideEveryWidgetIsAnsweredAndGoesNoFurther) {
    auto* question = new CBoolMenu("Profile_DeleteQuestion");
    // A point inside the dialog but on none of its widgets, given in the dialog's own coordinates
    // and turned into scene coordinates for the press.
    const vec2 corner = question->LocalToWorld(vec2(30, 30));
    EXPECT_TRUE(Down(corner));
    EXPECT_TRUE(Down(vec2(2, 2))) << "modal: nothing behind it gets the press";
}

}  // namespace
