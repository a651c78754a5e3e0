#pragma once
// The sound system on a mixer rendered by the test, with an engine clock
// stepped by the test and, when asked, a stepped mixing thread.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "engine/core/timer.h"
#include "engine/sound/sound.h"
#include "tests/engine/user_fixture.h"
#include "tools/soundgen/sound_writer.h"

namespace sound_test {

using soundgen::Bytes;

inline constexpr int kRate = 44100;
inline constexpr int kFramesPerStep = kRate / 20;  // 50 ms

// The engine clock, in microseconds; the mixing thread reads it too.
inline std::atomic<int64_t> g_now{0};
inline int64_t TestClock() { return g_now.load(); }
inline void Advance(int ms) { g_now += int64_t(ms) * 1000; }

inline std::string AsString(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Stereo 16-bit samples that hold one value throughout.
inline std::vector<int16_t> Level(int frames, int16_t value) { return std::vector<int16_t>(size_t(frames) * 2, value); }

// Stereo 16-bit samples that count up, so any gap or repeat shows.
inline std::vector<int16_t> Ramp(int frames) {
    std::vector<int16_t> out(size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        out[size_t(2 * i)] = int16_t(i % 30000);
        out[size_t(2 * i + 1)] = int16_t(-(i % 30000));
    }
    return out;
}

inline Bytes Wav(const std::vector<int16_t>& samples) { return soundgen::Wav(soundgen::AsBytes(samples), 2, kRate, 16); }

class SoundTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        g_now = 0;
        m_previousClock = sysSetClockSource(TestClock);
        sysTimerInit();
        Start(false);
    }
    void TearDown() override {
        sndDone();
        for (int c = 0; c < kSndChannelCount; ++c) sndSetChannelVolume(1.0f, sndChannel(c));
        sysTimerDone();
        sysSetClockSource(m_previousClock);
        UserTest::TearDown();
    }
    void Start(bool thread) {
        sndHost host;
        host.mixer = &mixer;
        host.steppedThread = thread;
        ASSERT_EQ(sndInitHost(host), 1);
    }
    void Put(const std::string& name, const Bytes& bytes) { dir.Write(name, AsString(bytes)); }

    // Renders frames of output.
    std::vector<int16_t> Render(int frames) {
        std::vector<int16_t> out(size_t(frames) * 2);
        mixer.Render(out.data(), frames);
        return out;
    }
    // One 50 ms frame of the main loop: the output, then the clock and the
    // main loop's refill.
    std::vector<int16_t> Frame() {
        std::vector<int16_t> out = Render(kFramesPerStep);
        Advance(50);
        sndUpdate(0);
        return out;
    }
    static sSoundVoice& Voice(sSound* s) { return s->voices[0]; }
    static int Slots() {
        int count = 0;
        sSound* const* t = sndTable(&count);
        int used = 0;
        for (int i = 0; i < count; ++i) used += t[i] ? 1 : 0;
        return used;
    }

    plat::Mixer mixer{kRate};
    sysClockSource m_previousClock = nullptr;
};

}  // namespace sound_test
