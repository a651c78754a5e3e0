/*
 * Drives the engine's message box calls in two settings: with a recorder that takes the boxes and
 * hands back queued answers, and with no display at all. The engine turns the pressed button into
 * a number and passes it to the callback, which stores it in g_answers. That vector is shared
 * between tests, so it has to be cleared before a box that answers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/message_box.h"
#include "platform/window/message_box.h"
#include "tests/engine/user_fixture.h"

namespace {

std::vector<int> g_answers;
void Answer(int answer) { g_answers.push_back(answer); }

}  // namespace

TEST(EngineMessageBox, BoxesReachTheSinkWithTheirTextsFlagsAndWindow) {
    plat::MessageBoxRecorder recorder;
    int standIn = 0;  // only compared, never used as a window
    const plat::Window* window = reinterpret_cast<const plat::Window*>(&standIn);
    // The parent is kept between calls: it holds for the first box and is cleared before the
    // second, whose recorded parent is therefore null.
    sysSetMessageBoxParent(window);
    sysMessageBox("File data/a.png not found", "Error", plat::kMessageBoxOk | plat::kMessageBoxIconError);
    sysSetMessageBoxParent(nullptr);
    sysMessageBox("\xd0\x9e\xd1\x88\xd0\xb8\xd0\xb1\xd0\xba\xd0\xb0 \xe2\x82\xac", "Caf\xc3\xa9", 1);
    sysMessageBox("broken \xc3", "bad \xff caption", 0);

    const auto& boxes = recorder.Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "File data/a.png not found");
    EXPECT_EQ(boxes[0].caption, "Error");
    // kMessageBoxOk adds no bit of its own, so the icon flag is all that is left of the two.
    EXPECT_EQ(boxes[0].flags, unsigned(plat::kMessageBoxIconError));
    EXPECT_EQ(boxes[0].parent, window);
    EXPECT_EQ(boxes[1].text, "\xd0\x9e\xd1\x88\xd0\xb8\xd0\xb1\xd0\xba\xd0\xb0 \xe2\x82\xac");
    EXPECT_EQ(boxes[1].caption, "Caf\xc3\xa9");
    EXPECT_EQ(boxes[1].flags, 1u);
    EXPECT_EQ(boxes[1].parent, nullptr);
    // A single bad byte replaces the whole string: \xc3 starts a character that is not completed,
    // and \xff occurs nowhere in UTF-8.
    EXPECT_EQ(boxes[2].text, "?");  // not UTF-8: shown as "?"
    EXPECT_EQ(boxes[2].caption, "?");
}

TEST(EngineMessageBox, QuestionBoxesTakeTheCaptionFirstAndNumberTheAnswers) {
    struct Case {
        bool yesNoCancel;
        plat::MessageBoxResult pressed;
        int answer;
    };
    // The answer is the button's place in its box, so Cancel is 1 beside OK but 2 after Yes and
    // No.
    const Case cases[] = {
        {false, plat::MessageBoxResult::kOk, 0},  {false, plat::MessageBoxResult::kCancel, 1},
        {true, plat::MessageBoxResult::kYes, 0},  {true, plat::MessageBoxResult::kNo, 1},
        {true, plat::MessageBoxResult::kCancel, 2},
    };
    for (const Case& c : cases) {
        plat::MessageBoxRecorder recorder;
        // The answer must be queued before the call, because the callback has already run when the
        // call returns.
        recorder.QueueAnswer(c.pressed);
        g_answers.clear();
        if (c.yesNoCancel)
            sysMessageBoxYesNoCancel("Caption", "Save?", "y", "n", "c", Answer);
        else
            sysMessageBoxOkCancel("Caption", "Go on?", "o", "c", Answer);
        ASSERT_EQ(recorder.Boxes().size(), 1u);
        EXPECT_EQ(recorder.Boxes()[0].caption, "Caption");
        EXPECT_EQ(recorder.Boxes()[0].flags,
                  unsigned(c.yesNoCancel ? plat::kMessageBoxYesNoCancel : plat::kMessageBoxOkCancel));
        EXPECT_EQ(g_answers, std::vector<int>({c.answer}));
    }
    plat::MessageBoxRecorder recorder;
    sysMessageBoxOkCancel("c", "t", nullptr, nullptr, nullptr);  // no answer function
    EXPECT_EQ(recorder.Boxes().size(), 1u);
}

class HeadlessMessageBoxTest : public UserTest {};

TEST_F(HeadlessMessageBoxTest, WithoutADisplayTheTextGoesToTheErrorStreamAndTheLog) {
    ASSERT_FALSE(plat::CanShowMessageBoxes());
    g_answers.clear();
    testing::internal::CaptureStderr();
    sysMessageBox("Sound device missing", "Error", 0);
    sysMessageBoxYesNoCancel("Quit", "Really?", nullptr, nullptr, nullptr, Answer);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Error: Sound device missing\n"), std::string::npos) << err;
    EXPECT_NE(err.find("Quit: Really?\n"), std::string::npos) << err;
    // One answer for two boxes: plain sysMessageBox takes no callback.
    EXPECT_EQ(g_answers, std::vector<int>({2}));  // nobody could answer: Cancel
    const std::string log = dir.Read("gerr.log");
    // Log lines end in CR LF, those on the error stream in LF alone.
    EXPECT_NE(log.find(" -> Error: Sound device missing\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" -> Quit: Really?\r\n"), std::string::npos) << log;

    // A test's recorder stands in for the engine's sink while it lives.
    {
        plat::MessageBoxRecorder recorder;
        sysMessageBox("recorded", "R", 0);
        EXPECT_EQ(recorder.Boxes().size(), 1u);
    }
    // The recorder is gone here, and the box it took did not also reach the log.
    EXPECT_EQ(dir.Read("gerr.log").find("recorded"), std::string::npos);
    testing::internal::CaptureStderr();
    sysMessageBox("after", "A", 0);
    testing::internal::GetCapturedStderr();
    EXPECT_NE(dir.Read("gerr.log").find(" -> A: after\r\n"), std::string::npos);
}
