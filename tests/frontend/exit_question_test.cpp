// The exit question over the main menu: what it stops, "no" giving
// everything back at once, the quit sequence (the farewell picture behind
// the screen cover, the end about 3.4 s after the click, once), and a
// layout that lacks its widgets.

#include "frontend/exit_question.h"

#include <string>
#include <vector>

#include "engine/core/folders.h"
#include "framework/draw_object.h"
#include "framework/faid.h"
#include "framework/ini_value.h"
#include "gameobjects/sort_layer.h"
#include "levelui/level_links.h"
#include "platform/window/message_box.h"
#include "tests/frontend/dialog_fixture.h"

namespace {

// Drives the exit question with the quit call replaced by a counter and the menu level's sound
// link replaced by a recorder, so a test sees both effects without ending the process. The fixture
// sets these hooks after the base set-up, shows the menu level and steps past the opening fade. A
// test then makes a question, answers it and steps time by hand. The counter and the list are
// shared by the tests, so SetUp clears them. The broken-layout fixture differs only in the folder
// the data comes from.
int g_quits = 0;
std::vector<std::string> g_calls;

class ExitQuestionTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        g_quits = 0;
        g_calls.clear();
        CExitQuestion::s_quit = [] { ++g_quits; };
        LevelLinks() = SLevelLinks();
        // The digits are stop and now in that order: "menuSounds(11)" is an immediate stop,
        // "menuSounds(01)" an immediate return.
        LevelLinks().menuLevelBuildingSounds = [](bool stop, bool now) {
            g_calls.push_back(std::string("menuSounds(") + (stop ? "1" : "0") + (now ? "1" : "0") + ")");
        };
        root->ShowMenuLevel();
        // Twenty steps of 50 ms make one second. The cover has to be clear by then, or the yes
        // test would take the opening black for the final one.
        Step(20);    // the screen cover's opening fade
    }
    void TearDown() override {
        // The hooks are static and outlive the test, so they are put back before the base tears
        // down.
        CExitQuestion::s_quit = nullptr;
        LevelLinks() = SLevelLinks();
        DialogTest::TearDown();
    }
    static bool Paused(IChildable* node) { return (node->GetFlags() & IChildable::kPaused) != 0; }
    // Calls are joined by single spaces, so an empty string means that no call was made.
    static std::string Calls() {
        std::string s;
        for (const std::string& c : g_calls) s += (s.empty() ? "" : " ") + c;
        return s;
    }
};

TEST_F(ExitQuestionTest, OpeningStopsTheMenuLevelAndTheMainMenu) {
    auto* question = new CExitQuestion();
    EXPECT_TRUE(Shown(question));
    EXPECT_TRUE(question->IsModal());
    EXPECT_TRUE(Paused(root->m_curObjects));
    EXPECT_TRUE(Paused(root->m_curGround));
    EXPECT_FALSE(root->m_menu->IsMouseEnabled());
    EXPECT_EQ(Calls(), "menuSounds(11)");
    auto* bg = question->FindChild<CDrawObject>("bg");
    ASSERT_NE(bg, nullptr);
    // The position is the top left corner, half the background's size back from the middle of a
    // 1024 x 768 screen.
    EXPECT_EQ(question->GetPos(), vec2(512, 384) - bg->GetSize() / 2);
    auto* text = question->FindChild<CTextLabel<unsigned short>>("text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetWrapWidth(), int(bg->GetSize().x / 2 - 100));
    EXPECT_FALSE(text->GetText().empty());
}

TEST_F(ExitQuestionTest, NoGivesTheMenuAndItsLevelBackBeforeTheQuestionHasGone) {
    auto* question = new CExitQuestion();
    // Taken while the question lives; once it has gone, only its id may still be asked about.
    const int id = question->GetId();
    // Drops the stop recorded on opening, leaving only what the answer causes.
    g_calls.clear();
    Click(question->FindChild<CButton>("btnNo"));
    EXPECT_FALSE(Paused(root->m_curObjects));
    EXPECT_FALSE(Paused(root->m_curGround));
    EXPECT_TRUE(root->m_menu->IsMouseEnabled());
    EXPECT_EQ(Calls(), "menuSounds(01)");
    EXPECT_TRUE(IChildable::IsAlive(id)) << "its closing animation runs";
    Step(10);
    EXPECT_FALSE(IChildable::IsAlive(id));
    EXPECT_EQ(g_quits, 0);
}

TEST_F(ExitQuestionTest, YesShowsTheFarewellBehindTheCoverAndEndsTheGameOnceAfterAboutThreeSeconds) {
    auto* question = new CExitQuestion();
    CButton* ok = question->FindChild<CButton>("btnOk");
    // Counted with the question already made, so the one extra child can only be the farewell.
    const int before = root->GetChildCount();
    Click(ok);
    Click(ok);    // its input is off
    // Called directly, past the button's disabled input, to show that the question itself refuses
    // a second answer.
    question->OnOk();
    question->OnNo();    // too late: the game ends
    ASSERT_EQ(root->GetChildCount(), before + 1);
    const int cover = root->GetChildIndex(root->m_screenCover);
    auto* farewell = dynamic_cast<CDrawObjectChild*>(root->GetChild(cover + 1));
    ASSERT_NE(farewell, nullptr) << "right behind the screen cover";
    EXPECT_GT(farewell->GetSize().x, 0);
    EXPECT_FLOAT_EQ(farewell->GetOpacity(), 0);
    // Centred across the screen: its left edge in screen pixels.
    EXPECT_FLOAT_EQ(farewell->GetPos().x + root->GetPos().x, (1024 - farewell->GetSize().x) / 2);

    const float dt = 0.05f;
    float t = 0;
    float blackAt = -1, quitAt = -1;
    // Runs well past the expected end, so a second quit would still be counted.
    while (t < 5) {
        Step(1, dt);
        t += dt;
        if (blackAt < 0 && root->m_screenCover->GetOpacity() >= 1) blackAt = t;
        if (quitAt < 0 && g_quits > 0) quitAt = t;
        // t is a sum of rounded floats, so the moment is picked by a range, not by equality.
        if (t > 0.65f && t < 0.7f) {
            EXPECT_FLOAT_EQ(farewell->GetOpacity(), 1);
        }
    }
    // Changes are seen only at the end of a step, so the tolerance is about two steps of 0.05 s.
    EXPECT_NEAR(blackAt, 3.2f, 0.11f);
    EXPECT_NEAR(quitAt, 3.4f, 0.11f);
    EXPECT_EQ(g_quits, 1);
    EXPECT_TRUE(Paused(root->m_curObjects)) << "the menu level stays stopped to the end";
}

class BrokenExitLayoutTest : public ExitQuestionTest {
protected:
    std::string StartFolder() override { return dir.Path() + "/"; }
    void SetUp() override {
        // Only btnOk is present, so the report has to name exactly the other three.
        dir.Write("data/menu/exitmenu/exitmenu.xml",
                  "<Data rootElement=\"exit\"><Layer name=\"exit\"><Button name=\"btnOk\" normal=\"x.png\"/>"
                  "</Layer></Data>");
        ExitQuestionTest::SetUp();
    }
};

TEST_F(BrokenExitLayoutTest, ALayoutWithoutItsWidgetsIsReportedAndStopsNothing) {
    // Must exist before the question, which reports from its constructor: no step is made before
    // the boxes are read.
    plat::MessageBoxRecorder boxes;
    auto* question = new CExitQuestion();
    const int id = question->GetId();
    // (The loader reports the button's missing picture on its own.)
    int reports = 0;
    for (const plat::MessageBoxRequest& box : boxes.Boxes())
        if (box.text.find("exitmenu.xml lacks bg, text, btnNo") != std::string::npos) {
            ++reports;
            EXPECT_EQ(box.caption, "Error");
        }
    EXPECT_EQ(reports, 1);
    // Without btnNo nothing could give a stopped menu back, so it must not be stopped at all.
    EXPECT_FALSE(Paused(root->m_curObjects));
    EXPECT_TRUE(root->m_menu->IsMouseEnabled());
    EXPECT_EQ(Calls(), "");
    Step();
    EXPECT_FALSE(IChildable::IsAlive(id));
}

}  // namespace
