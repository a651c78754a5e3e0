// Termination requests (SIGTERM, SIGINT) reach the window as one close
// request, and end a program that no longer takes messages after the grace
// period. Each case runs in a child process: the handlers stay for the
// process, and a request arms its end.

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "platform/window/messages.h"
#include "platform/window/termination.h"
#include "platform/window/window.h"

namespace {

std::unique_ptr<plat::Window> HiddenWindow() {
    plat::WindowDesc desc;
    desc.width = 64;
    desc.height = 48;
    desc.hidden = true;
    std::string error;
    auto window = plat::Window::Create(desc, &error);
    if (!window) {
        std::fprintf(stderr, "no window: %s\n", error.c_str());
        _exit(100);
    }
    return window;
}

// The messages waiting now, by name; drivers may add their own.
std::string CloseMessages(plat::Window& window) {
    std::string out;
    plat::Message m;
    while (window.PeekMessage(&m))
        if (m.id == plat::kMsgClose) out += "close ";
    return out;
}

class Termination : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// The signal may reach any thread, also while the main thread waits for
// ever; the wait ends and the request is one close.
TEST_F(Termination, ARequestEndsTheWaitAndArrivesAsOneClose) {
    for (int sig : {SIGTERM, SIGINT}) {
        EXPECT_EXIT(
            {
                auto window = HiddenWindow();
                CloseMessages(*window);
                std::thread sender([sig] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                    kill(getpid(), sig);
                });
                const bool woke = window->WaitMessage(-1);
                sender.join();
                std::fprintf(stderr, "woke %d, %s\n", woke, CloseMessages(*window).c_str());
                std::fflush(stderr);
                _exit(0);
            },
            ::testing::ExitedWithCode(0), "woke 1, close \n")
            << "signal " << sig;
    }
}

// A main loop that never comes back (blocked in a driver call, say) does
// not keep the program alive: it ends as the signal ends it, and says why.
TEST_F(Termination, AProgramThatTakesNoMoreMessagesEndsAfterTheGrace) {
    EXPECT_EXIT(
        {
            auto window = HiddenWindow();
            raise(SIGTERM);
            for (;;) pause();
        },
        ::testing::KilledBySignal(SIGTERM), "did not end within 10 s of the termination request");
}

TEST_F(Termination, ASecondRequestEndsTheProgramAtOnce) {
    EXPECT_EXIT(
        {
            auto window = HiddenWindow();
            raise(SIGTERM);
            raise(SIGTERM);
            std::fprintf(stderr, "still running\n");
            _exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), ::testing::Not(::testing::HasSubstr("still running")));
}

// Started with the signal ignored (nohup), the program keeps ignoring it.
TEST_F(Termination, AnIgnoredSignalStaysIgnored) {
    EXPECT_EXIT(
        {
            signal(SIGTERM, SIG_IGN);
            auto window = HiddenWindow();
            raise(SIGTERM);
            std::fprintf(stderr, "closes: [%s]\n", CloseMessages(*window).c_str());
            std::fflush(stderr);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "closes: \\[\\]");
}

}  // namespace
