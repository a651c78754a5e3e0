// The loading screen: where it lays itself out, when the handed load runs,
// and that the level loader's bar is the one it shows.

#include "framework/act_call_func.h"
#include "framework/action_composite.h"
#include "framework/draw_object.h"
#include "gameobjects/load_bar.h"
#include "tests/frontend/loading_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Exercises the loading screen with a load made of chained call actions that note their names in a
// Recorder. A test hands the action over before it opens the screen, then steps time and compares
// the noted steps with the progress bar, the logo sweep and the music. Because the actions point
// at the fixture and its recorder, both have to live as long as a load may run.
struct Recorder : IDelegateCalled {
    std::vector<std::string> steps;
    void Note(std::string step) { steps.push_back(step); }
};

class LoadingScreenTest : public LoadingTest {
protected:
    // A load of three objects and a finish, as the level loader feeds the
    // bar: the maximum first, then one step per object.
    CAction ThreeObjectLoad() {
        // The chain is one Begin, three Objects and one finish, so a complete run notes five
        // steps.
        CAction load = ActCallFunc(this, &LoadingScreenTest::Begin);
        for (int i = 1; i <= 3; ++i)
            load = load + ActCallFunc(this, &LoadingScreenTest::Object, i);
        return load + ActCallFunc(&record, &Recorder::Note, std::string("finish"));
    }
    void Begin() {
        // The bar is looked up here and not taken from the screen; progress seen on the screen
        // later proves that both are the same bar. A failed ASSERT_NE leaves only this function,
        // not the test.
        CLoadBar* bar = FindLoadBar();
        ASSERT_NE(bar, nullptr);
        bar->Reset();
        bar->SetMax(3);
        record.Note("begin");
    }
    void Object(int n) {
        FindLoadBar()->Step();
        record.Note("object " + std::to_string(n));
    }
    void Show() {
        // Set directly, with no fade, so that the times in the tests count from Open.
        screen->SetOpacity(1);
        screen->Open();
    }

    Recorder record;
};

TEST_F(LoadingScreenTest, OpenLaysTheScreenOutOnItsBackground) {
    Show();
    RunFor(2);
    const vec2 back = screen->GetBackground()->GetSize();
    // An assertion, since the positions below all rest on this size: 683 is half of 1366.
    ASSERT_EQ(back, vec2(1366, 768));
    const vec2 logo = screen->GetLogo()->GetSize();
    // Centred, then raised by 50: a logo of 400 x 200 would stand at (483, 234).
    EXPECT_EQ(screen->GetLogo()->ITransformable::GetPos(), vec2((1366 - logo.x) / 2, (768 - logo.y) / 2 - 50));
    EXPECT_EQ(screen->GetProgressBar()->GetPos(), vec2(683, 720));
    EXPECT_EQ(screen->GetCaption()->ITransformable::GetPos(), vec2(683, 610));
    EXPECT_EQ(screen->GetLeftPanel()->ITransformable::GetPos(), vec2(0, 0));
    EXPECT_EQ(screen->GetRightPanel()->ITransformable::GetPos(), vec2(1366 - screen->GetRightPanel()->GetSize().x, 0));
    EXPECT_FLOAT_EQ(screen->GetLogo()->GetOpacity(), 1);
    EXPECT_FLOAT_EQ(screen->GetProgressBar()->GetOpacity(), 1);

    // A second opening after a closing starts from the same places.
    screen->Close();
    RunFor(2);
    // Closing leaves the panel moved away and the logo unseen, so the next opening has to put both
    // back.
    EXPECT_NE(screen->GetLeftPanel()->ITransformable::GetPos(), vec2(0, 0));
    EXPECT_FLOAT_EQ(screen->GetLogo()->GetOpacity(), 0);
    Show();
    RunFor(2);
    EXPECT_EQ(screen->GetLeftPanel()->ITransformable::GetPos(), vec2(0, 0));
    EXPECT_EQ(screen->GetLogo()->ITransformable::GetPos(), vec2((1366 - logo.x) / 2, (768 - logo.y) / 2 - 50));
}

TEST_F(LoadingScreenTest, LoadRunsAfterTheLogoHasComeDownOneStepPerUpdate) {
    screen->SetLoadAction(ThreeObjectLoad(), true);
    Show();
    RunFor(1.4f);
    EXPECT_TRUE(record.steps.empty()) << "the load waits for the logo's slide";
    EXPECT_TRUE(screen->HasLoadAction());

    // Each call of the load takes an update of its own, so the bar moves
    // while the screen keeps drawing.
    std::vector<float> progress;
    // The limit of 12 ends the loop if "finish" never comes. back() is read only when a step
    // exists, since it is undefined on an empty vector.
    for (int i = 0; i < 12 && (record.steps.empty() || record.steps.back() != "finish"); ++i) {
        Step();
        progress.push_back(screen->GetProgressBar()->GetProgress());
    }
    EXPECT_EQ(record.steps, (std::vector<std::string>{"begin", "object 1", "object 2", "object 3", "finish"}));
    EXPECT_FLOAT_EQ(screen->GetProgressBar()->GetProgress(), 1.0f);
    // Five calls at one per update cannot finish in fewer than five steps.
    EXPECT_GE(progress.size(), 5u);
    // Equal neighbours are allowed: the bar may stand still between steps but must not go back.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    Step(2);
    EXPECT_FALSE(screen->IsLoading());
    EXPECT_EQ(Shine()->GetCount(), 999) << "the sweep starts once the level is loaded";

    // The action went with its run: opening again loads nothing twice.
    screen->Close();
    Step(3);
    EXPECT_LT(Shine()->GetPhase(), 0) << "closing stops the sweep";
    Show();
    RunFor(3);
    // Still the five steps of the first run.
    EXPECT_EQ(record.steps.size(), 5u);
}

TEST_F(LoadingScreenTest, SweepOnlyWhenAskedAndAReplacedActionNeverRuns) {
    screen->SetLoadAction(ActCallFunc(&record, &Recorder::Note, std::string("dropped")), true);
    // Replaces the action and its flag together: the first call asked for the sweep, and it still
    // must not come.
    screen->SetLoadAction(ActCallFunc(&record, &Recorder::Note, std::string("kept")), false);
    Show();
    RunFor(2);
    EXPECT_EQ(record.steps, std::vector<std::string>{"kept"});
    // A negative phase means that the sweep is not running.
    EXPECT_LT(Shine()->GetPhase(), 0);
}

TEST_F(LoadingScreenTest, BarAndCaptionFadeInAQuarterSecondAfterOpenWithMusicOnlyWhenAsked) {
    struct Case {
        bool music;
    };
    for (Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.music ? "music asked" : "no music");
        // The music layer is shared between the cases, so it is silenced first; music heard later
        // can only come from this opening.
        CMenuMusicLayer::Get()->Stop();
        screen->SetPlayMenuMusic(c.music);
        Show();
        Step(4);    // 0.2 s
        EXPECT_FLOAT_EQ(screen->GetProgressBar()->GetOpacity(), 0);
        EXPECT_FALSE(CMenuMusicLayer::Get()->IsPlaying());
        Step(2);    // 0.3 s: the fades have begun
        EXPECT_EQ(CMenuMusicLayer::Get()->IsPlaying(), c.music);
        // At 0.4 s the fades are still under way, so the checks ask only for more than zero.
        Step(2);
        EXPECT_GT(screen->GetProgressBar()->GetOpacity(), 0);
        EXPECT_GT(screen->GetCaption()->GetOpacity(), 0);
        RunFor(2);
        screen->Close();
        // Lets the closing fade end, so the next case starts from an unseen bar.
        RunFor(2);
        EXPECT_FLOAT_EQ(screen->GetProgressBar()->GetOpacity(), 0);
    }
}

TEST_F(LoadingScreenTest, TheScreenTakesNoInputButItsChildrenDo) {
    auto* child = new CLayer();
    child->SetModal(true);
    screen->AddChild(child, 0);
    // At full opacity, so the refused press at the end cannot be put down to an unseen screen.
    screen->SetOpacity(1);
    EXPECT_TRUE(Down(vec2(10, 10))) << "a modal child on the screen takes the press";
    child->Destroy();
    Step();
    // The same point as before; only the child is gone.
    EXPECT_FALSE(Down(vec2(10, 10)));
}

}  // namespace
