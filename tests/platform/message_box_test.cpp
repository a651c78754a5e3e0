// Message boxes: the recorder hook, and the headless system sink that
// writes to the error stream.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/window/message_box.h"
#include "platform/window/window.h"
#include "tests/platform/test_util.h"

namespace {

using plat::MessageBoxRequest;
using plat::MessageBoxResult;

// Everything written to fd 2 while it lives.
class StderrCapture {
public:
    // Works on the descriptor rather than the stdio stream, so output that bypasses stderr's
    // buffer is caught too. The flush comes first so that text buffered earlier still goes to the
    // old target.
    StderrCapture() {
        fflush(stderr);
        m_file = tmpfile();
        m_saved = dup(2);
        dup2(fileno(m_file), 2);
    }
    // Descriptor 2 is put back before the file is closed, also when Text was never called. A file
    // from tmpfile is deleted on closing.
    ~StderrCapture() {
        Restore();
        fclose(m_file);
    }
    // Ends the capture: restoring flushes pending text into the file, and anything written later
    // goes to the real error stream. A second call returns the same text.
    std::string Text() {
        Restore();
        std::string text;
        // The duplicated descriptor shares its offset with m_file, so after the writes the
        // position is at the end.
        rewind(m_file);
        for (int c; (c = fgetc(m_file)) != EOF;) text += static_cast<char>(c);
        return text;
    }

private:
    void Restore() {
        // -1 marks a capture that has already ended, which lets both Text and the destructor call
        // this.
        if (m_saved < 0) return;
        // Must run while descriptor 2 still points at the file, or buffered text would escape the
        // capture.
        fflush(stderr);
        dup2(m_saved, 2);
        close(m_saved);
        m_saved = -1;
    }
    FILE* m_file = nullptr;
    int m_saved = -1;
};

MessageBoxRequest Box(const char* caption, const char* text, unsigned flags) {
    MessageBoxRequest request;
    request.caption = caption;
    request.text = text;
    request.flags = flags;
    return request;
}

TEST(MessageBox, RecorderSeesEveryBoxAndGivesScriptedAnswers) {
    plat::MessageBoxRecorder recorder;
    // One answer for three boxes, so the later two show what happens when the queue is empty.
    recorder.QueueAnswer(MessageBoxResult::kNo);

    std::string error;
    plat::WindowDesc desc;
    desc.hidden = true;
    auto window = plat::Window::Create(desc, &error);
    ASSERT_TRUE(window) << error;

    MessageBoxRequest question = Box("Save", "Keep the changes?", plat::kMessageBoxYesNoCancel);
    question.parent = window.get();
    EXPECT_EQ(plat::ShowMessageBox(question), MessageBoxResult::kNo);
    // Scripted answers used up: the box's escape answer follows.
    EXPECT_EQ(plat::ShowMessageBox(question), MessageBoxResult::kCancel);
    // Flags of 0 mean a plain OK box, whose escape answer is kOk. The non-ASCII caption must come
    // back unchanged.
    EXPECT_EQ(plat::ShowMessageBox(Box("Программа", "Звук не выключен", 0)), MessageBoxResult::kOk);

    ASSERT_EQ(recorder.Boxes().size(), 3u);
    EXPECT_EQ(recorder.Boxes()[0].caption, "Save");
    EXPECT_EQ(recorder.Boxes()[0].text, "Keep the changes?");
    EXPECT_EQ(recorder.Boxes()[0].flags, plat::kMessageBoxYesNoCancel);
    EXPECT_EQ(recorder.Boxes()[0].parent, window.get());
    EXPECT_EQ(recorder.Boxes()[2].caption, "Программа");
    // Box leaves the parent alone, so a request without one is recorded with a null parent.
    EXPECT_EQ(recorder.Boxes()[2].parent, nullptr);
}

TEST(MessageBox, NestedRecordersRestoreTheSinkBeforeThem) {
    plat::MessageBoxRecorder outer;
    {
        plat::MessageBoxRecorder inner;
        plat::ShowMessageBox(Box("a", "inner", 0));
        // Checked inside the block, since the inner recorder and its list are gone after it.
        EXPECT_EQ(inner.Boxes().size(), 1u);
    }
    plat::ShowMessageBox(Box("b", "outer", 0));
    // A count of one proves two things: the inner box did not reach the outer recorder, and the
    // outer one receives boxes again once the inner is destroyed.
    ASSERT_EQ(outer.Boxes().size(), 1u);
    EXPECT_EQ(outer.Boxes()[0].text, "outer");
}

TEST(MessageBox, EscapeAnswerOfEachKindOfBox) {
    // The answer is Cancel where the box has that button, No for a yes/no box and OK otherwise.
    // Icon bits must be ignored: OkCancel with a warning icon still gives kCancel.
    const std::pair<unsigned, MessageBoxResult> cases[] = {
        {plat::kMessageBoxOk, MessageBoxResult::kOk},
        {plat::kMessageBoxOkCancel, MessageBoxResult::kCancel},
        {plat::kMessageBoxYesNoCancel, MessageBoxResult::kCancel},
        {plat::kMessageBoxYesNo, MessageBoxResult::kNo},
        {plat::kMessageBoxOkCancel | plat::kMessageBoxIconWarning, MessageBoxResult::kCancel},
        {0x02, MessageBoxResult::kOk},  // unknown buttons: a plain OK box
        {plat::kMessageBoxIconError, MessageBoxResult::kOk},
    };
    for (const auto& [flags, answer] : cases) EXPECT_EQ(plat::EscapeAnswer(flags), answer) << "flags " << flags;
}

TEST(MessageBox, BoxesAreShownOnlyWithADisplayAndARealVideoDriver) {
    using test_util::ScopedEnv;
    struct Case {
        const char* driver;
        const char* x11;
        const char* wayland;
        bool canShow;
    };
    // A headless driver outweighs a display, as in the "offscreen" row with ":0". Without one,
    // either display variable is enough, but an empty string counts as no display.
    const Case cases[] = {
        {"offscreen", ":0", nullptr, false}, {"dummy", nullptr, "wayland-0", false}, {nullptr, nullptr, nullptr, false},
        {nullptr, "", "", false},            {nullptr, ":0", nullptr, true},         {nullptr, nullptr, "wayland-0", true},
        {"x11", ":0", nullptr, true},
    };
    for (const Case& c : cases) {
        ScopedEnv driver("SDL_VIDEODRIVER", c.driver);
        ScopedEnv x11("DISPLAY", c.x11);
        ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(plat::CanShowMessageBoxes(), c.canShow)
            << (c.driver ? c.driver : "-") << " " << (c.x11 ? c.x11 : "-") << " " << (c.wayland ? c.wayland : "-");
    }
}

TEST(MessageBox, HeadlessSystemSinkWritesToTheErrorStream) {
    // Offscreen, whatever the desktop: a window on that driver is still headless.
    test_util::ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    std::string error;
    auto window = plat::Window::Create(plat::WindowDesc(), &error);
    ASSERT_TRUE(window) << error;
    // Stops the test here if boxes could be shown, because a real box would wait for someone to
    // answer it.
    ASSERT_FALSE(plat::CanShowMessageBoxes());

    struct Case {
        MessageBoxRequest request;
        const char* written;
        MessageBoxResult answer;
    };
    // The line is caption, colon, space, text and newline; with an empty caption the separator
    // goes too, giving "no caption\n". The result is the box's escape answer.
    const Case cases[] = {
        {Box("Program must deinited sound with sndDone()", "Program inited sound with sndInit()", 0),
         "Program must deinited sound with sndDone(): Program inited sound with sndInit()\n", MessageBoxResult::kOk},
        {Box("Quit", "Really quit?", plat::kMessageBoxOkCancel), "Quit: Really quit?\n", MessageBoxResult::kCancel},
        {Box("", "no caption", plat::kMessageBoxYesNoCancel), "no caption\n", MessageBoxResult::kCancel},
    };
    for (const Case& c : cases) {
        // Copied because the table is const and the parent is known only at run time.
        MessageBoxRequest request = c.request;
        request.parent = window.get();
        StderrCapture capture;
        EXPECT_EQ(plat::ShowMessageBox(request), c.answer);
        EXPECT_EQ(capture.Text(), c.written);
    }
    // A sink that wraps the system one learns that nothing was shown.
    StderrCapture capture;
    // Starts as true so that the check below passes only if the call really writes false.
    bool shown = true;
    EXPECT_EQ(plat::SystemMessageBox(Box("c", "t", 0), &shown), MessageBoxResult::kOk);
    EXPECT_FALSE(shown);
    EXPECT_EQ(capture.Text(), "c: t\n");
}

}  // namespace
