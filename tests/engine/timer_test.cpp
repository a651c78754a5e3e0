/*
 * Drives the engine clock by hand through a replaceable microsecond source and checks the
 * millisecond times derived from it, then covers the engine settings file, the log verbosity, the
 * output sink and the platform tags. The clock tests move g_now and read the times, so the
 * expected values are exact. The settings tests write ini files into a test folder and use a
 * restart or an unload to have them read again. Clock source and sink are shared by the whole
 * process, so a test that installs its own puts the former one back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/timer.h"
#include "tests/engine/user_fixture.h"

namespace {

int64_t g_now = 0;  // microseconds
int64_t TestClock() { return g_now; }

class ClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Starts away from 0, so a time counted from the source's zero instead of from
        // sysTimerInit would show up as 5000 ms.
        g_now = 5'000'000;
        // The source has to be in place before sysTimerInit, which takes the starting point from
        // it.
        m_previous = sysSetClockSource(TestClock);
        sysTimerInit();
    }
    void TearDown() override {
        sysTimerDone();
        sysSetClockSource(m_previous);
    }
    sysClockSource m_previous = nullptr;
};

}  // namespace

TEST_F(ClockTest, TimeCountsFromInitAndFramesFromThePreviousFrame) {
    EXPECT_EQ(sysGetTime(), 0.0f);
    g_now += 16'500;
    EXPECT_EQ(sysGetTime(), 16.5f);
    EXPECT_EQ(sysGetTimeMs(), 16);
    EXPECT_EQ(sysGetFrameTime(), 16.5f);  // the first frame counts from init
    EXPECT_EQ(sysGetFrameTime(), 0.0f);   // twice in a row: nothing passed
    g_now += 33'000;
    EXPECT_EQ(sysGetFrameTime(), 33.0f);
    EXPECT_EQ(sysGetTime(), 49.5f);
}

TEST_F(ClockTest, FrameTimesAreNeverNegative) {
    g_now += 10'000;
    EXPECT_EQ(sysGetFrameTime(), 10.0f);
    // Time falls from 10 ms to 6 ms, but the frame reference stays at 10. At 12 ms the next frame
    // is therefore 12 - 10 = 2 ms; a reference moved back to 6 would give 6.
    g_now -= 4'000;  // a source that steps back
    EXPECT_EQ(sysGetFrameTime(), 0.0f);
    EXPECT_EQ(sysGetTime(), 6.0f);
    g_now += 6'000;  // the step back is not counted twice
    EXPECT_EQ(sysGetFrameTime(), 2.0f);
    g_now = 0;
    EXPECT_EQ(sysGetTime(), 0.0f);
}

TEST_F(ClockTest, LongRunsStayExactInWholeMilliseconds) {
    // Past 2^32 ms, where a 32-bit tick count would have wrapped.
    const int64_t fiftyDays = int64_t(50) * 24 * 3600 * 1000;
    // Fifty days are 4320000000 ms, above 2^32 = 4294967296. Floats of that size lie 512 apart, so
    // a 16 ms frame comes out right only if the difference is taken in integers before the
    // conversion.
    g_now += fiftyDays * 1000 + 7'000;
    EXPECT_EQ(sysGetTimeMs(), fiftyDays + 7);
    EXPECT_GT(sysGetFrameTime(), 0.0f);
    g_now += 16'000;
    EXPECT_EQ(sysGetFrameTime(), 16.0f);
}

TEST_F(ClockTest, AStoppedClockGivesZero) {
    g_now += 1'000;
    sysTimerDone();
    EXPECT_EQ(sysGetTime(), 0.0f);
    EXPECT_EQ(sysGetFrameTime(), 0.0f);
    // A new init starts a new count: the result is 2 ms, without the 1 ms that passed before the
    // stop.
    sysTimerInit();
    g_now += 2'000;
    EXPECT_EQ(sysGetTime(), 2.0f);
}

TEST(Clock, TheSteadyClockIsTheDefault) {
    // Each call returns the source it replaces. In either order of evaluation, one result is the
    // source found on entry and the other the one that null selects, so they match only if the
    // default was already in place.
    EXPECT_EQ(sysSetClockSource(nullptr), sysSetClockSource(nullptr));
    sysTimerInit();
    EXPECT_GE(sysGetTime(), 0.0f);
    EXPECT_GE(sysGetFrameTime(), 0.0f);
    sysTimerDone();
}

// ---- engine settings and verbosity -------------------------------------------

class EngineSettingsTest : public UserTest {};

TEST_F(EngineSettingsTest, EngineIniLivesInTheUserFolder) {
    EXPECT_EQ(std::string(sysGetEngineIniPath()), dir.Path("home/data/TWEngine.ini"));
    EXPECT_EQ(engineIniGetInt("missing", 7), 7);
    engineIniSetInt("speed", 3);  // written at once
    EXPECT_NE(dir.Read("home/data/TWEngine.ini").find("[TWEngine]\r\nspeed=3\r\n"), std::string::npos);
    iniUnloadAll();
    EXPECT_EQ(engineIniGetInt("speed", 0), 3);

    // A new user folder gives a new path.
    dir.Write("game.ini", "[main]\nname=Other\n");
    Restart();
    EXPECT_EQ(std::string(sysGetEngineIniPath()), dir.Path("home/data/Other/TWEngine.ini"));
}

TEST_F(EngineSettingsTest, VerbosityIsReadOnceFromTheEngineSettings) {
    struct Case {
        const char* file;
        int verbosity;
        const char* printed;
    };
    const Case cases[] = {
        {"", 0, "zero\n"},                       // no file at all
        {"[TWEngine]\nother=1\n", 0, "zero\n"},  // no key "verbose"
        {"[TWEngine]\nverbose=2\n", 2, "zero\none\ntwo\n"},
        {"[Other]\nverbose=4\n", 0, "zero\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The empty case writes nothing and so must come first, before another case has made the
        // file.
        if (*c.file) dir.Write("home/data/TWEngine.ini", c.file);
        Restart();
        testing::internal::CaptureStderr();
        logVerbose(0, "zero\n");
        logVerbose(1, "one\n");
        logVerbose(2, "two\n");
        logVerbose(3, "three\n");
        const std::string out = testing::internal::GetCapturedStderr();
        EXPECT_EQ(logGetVerbosity(), c.verbosity);
        EXPECT_NE(out.find(c.printed), std::string::npos) << out;
        EXPECT_EQ(out.find("three"), std::string::npos) << out;
    }
    // Read on the first use only: a later change of the file is not seen.
    dir.Write("home/data/TWEngine.ini", "[TWEngine]\nverbose=9\n");
    iniUnloadAll();
    EXPECT_EQ(logGetVerbosity(), 0);

    logSetVerbosity(3);
    iniUnloadAll();
    EXPECT_NE(dir.Read("home/data/TWEngine.ini").find("verbose=3\r\n"), std::string::npos);
    // Drops the remembered value, so the next call takes 3 from the file and not from memory.
    logForgetVerbosity();
    EXPECT_EQ(logGetVerbosity(), 3);
}

namespace {

std::string g_output;
void Record(const char* text) { g_output += text; }

}  // namespace

TEST(DebugOutputSink, EveryTraceGoesThroughTheOneSink) {
    g_output.clear();
    const logOutputSink previous = logSetOutputSink(Record);
    logOutput("raw ");
    logWarning("w%d", 1);
    // The trace functions add the prefix. A warning also gets its line end added, as "w%d" has
    // none, while the debug text brings its own and gets no second one.
    logDebug("d\n");
    logSetOutputSink(previous);
    EXPECT_EQ(g_output, "raw warning: w1\ndebug: d\n");
    EXPECT_EQ(logSetOutputSink(nullptr), previous);  // null is the error stream
}

TEST(PlatformTags, TheListEndsAfterWin) {
    EXPECT_STREQ(sysGetPlatformTag(0), "win");
    // Null marks the end, so a caller can count up from 0 until it appears; a negative index gives
    // null as well.
    EXPECT_EQ(sysGetPlatformTag(1), nullptr);
    EXPECT_EQ(sysGetPlatformTag(-1), nullptr);
    EXPECT_TRUE(sysIsWindowsXPOrLater());
}
