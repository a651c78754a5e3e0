// The mixer without a device: tones through volume, pan and rate changes,
// looping, locking, cursors and duplicates, rendered frame by frame.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"

namespace {

using plat::Mixer;
using plat::PcmFormat;
using plat::SoundBuffer;

PcmFormat Format(int channels, int rate, int bits) {
    PcmFormat f;
    f.channels = channels;
    f.samplesPerSec = rate;
    f.bitsPerSample = bits;
    return f;
}

// Writes bytes at offset through Lock/Unlock.
void Write(SoundBuffer& b, int offset, const void* bytes, int size) {
    plat::LockedRegion r;
    // An ASSERT macro returns from the enclosing function, which must therefore return void. A
    // failure here ends Write but not the test that called it.
    ASSERT_TRUE(b.Lock(offset, size, &r));
    std::memcpy(r.part1, bytes, size_t(r.bytes1));
    // The second part exists only when the range wraps past the end of the buffer, and its data
    // continues where the first part stopped. Writing 4000 bytes at 8000 into 8192 bytes puts 192
    // at the end and 3808 at the start.
    if (r.part2) std::memcpy(r.part2, static_cast<const uint8_t*>(bytes) + r.bytes1, size_t(r.bytes2));
    ASSERT_TRUE(b.Unlock(r, r.bytes1, r.bytes2));
}

// Gives a buffer exactly as long as the samples, interleaved if there are two channels. Returns
// null when the mixer refuses the format or size, so callers can assert on it.
std::unique_ptr<SoundBuffer> Buffer16(Mixer& m, const std::vector<int16_t>& samples, int channels, int rate) {
    auto b = m.CreateBuffer(Format(channels, rate, 16), int(samples.size() * 2));
    if (b) Write(*b, 0, samples.data(), int(samples.size() * 2));
    return b;
}

std::vector<int16_t> Sine(int frames, double hz, int rate, double amplitude = 10000) {
    std::vector<int16_t> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) s[size_t(i)] = int16_t(std::lround(amplitude * std::sin(2 * M_PI * hz * i / rate)));
    return s;
}

std::vector<int16_t> Render(Mixer& m, int frames) {
    // Filled with a value other than 0, so a Render that left frames untouched instead of writing
    // silence would show up in the comparisons.
    std::vector<int16_t> out(size_t(frames) * 2, 12345);
    m.Render(out.data(), frames);
    return out;
}

// Zero crossings from below per second on one channel.
double MeasuredHz(const std::vector<int16_t>& stereo, int channel, int rate) {
    int crossings = 0;
    const size_t frames = stereo.size() / 2;
    // Starts at 1 because each frame is compared with the one before it. A rise from negative to
    // zero or above happens once a period, so 441 of them in 44100 frames at 44100 Hz measure 441
    // Hz.
    for (size_t i = 1; i < frames; ++i)
        if (stereo[2 * (i - 1) + channel] < 0 && stereo[2 * i + channel] >= 0) ++crossings;
    return crossings * double(rate) / double(frames);
}

TEST(Mixer, VolumeAndPanScaleEachSide) {
    // Volume and pan are in hundredths of a decibel: the factor is 10^(value / 2000), so -600
    // gives 0.501 and -2000 gives 0.1, while -10000 counts as silence. A positive pan lowers the
    // left side and a negative one the right. Both settings multiply, hence 0.501 * 0.501 = 0.251
    // in the last case.
    const struct {
        int volume, pan;
        double left, right;
    } cases[] = {
        {0, 0, 1, 1},           {-600, 0, 0.501, 0.501}, {-2000, 0, 0.1, 0.1},   {-10000, 0, 0, 0},
        {0, 10000, 0, 1},       {0, -10000, 1, 0},       {0, 600, 0.501, 1},     {-600, -600, 0.501, 0.251},
    };
    const std::vector<int16_t> tone = Sine(2000, 441, 44100);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan);
        Mixer mixer;
        auto b = Buffer16(mixer, tone, 1, 44100);
        ASSERT_TRUE(b);
        ASSERT_TRUE(b->SetVolume(c.volume));
        ASSERT_TRUE(b->SetPan(c.pan));
        b->Play(false);
        const std::vector<int16_t> out = Render(mixer, 2000);
        // The tolerance of 10 absorbs the rounding of the output and the three-digit factors in
        // the table, which at an amplitude of 10000 are off by about 2.
        for (size_t i = 0; i < tone.size(); i += 7) {
            EXPECT_NEAR(out[2 * i], tone[i] * c.left, 10.0) << i;
            EXPECT_NEAR(out[2 * i + 1], tone[i] * c.right, 10.0) << i;
        }
    }
}

TEST(Mixer, EveryFormatBecomesStereo16) {
    Mixer mixer;
    // 8-bit samples are unsigned with silence at 0x80, and become (value - 128) * 256. So 0xFF
    // gives 32512, 0x00 gives -32768 and 0x90 gives 4096. Mono samples appear on both sides.
    const uint8_t mono8[] = {0x80, 0xFF, 0x00, 0x90};
    const uint8_t stereo8[] = {0x80, 0x00, 0xC0, 0x40};
    const int16_t stereo16[] = {1000, -2000, -32768, 32767};
    const int16_t mono16[] = {-5, 7};
    const struct {
        PcmFormat format;
        const void* data;
        int bytes;
        std::vector<int16_t> want;
    } cases[] = {
        {Format(1, 44100, 8), mono8, 4, {0, 0, 32512, 32512, -32768, -32768, 4096, 4096}},
        {Format(2, 44100, 8), stereo8, 4, {0, -32768, 16384, -16384}},
        {Format(2, 44100, 16), stereo16, 8, {1000, -2000, -32768, 32767}},
        {Format(1, 44100, 16), mono16, 4, {-5, -5, 7, 7}},
    };
    for (const auto& c : cases) {
        auto b = mixer.CreateBuffer(c.format, c.bytes);
        ASSERT_TRUE(b);
        Write(*b, 0, c.data, c.bytes);
        b->Play(false);
        // Renders exactly as many frames as the buffer holds. It must have stopped by then, not on
        // the following call, which also keeps it out of the next case's mix.
        EXPECT_EQ(Render(mixer, int(c.want.size() / 2)), c.want);
        EXPECT_EQ(b->GetStatus(), 0u) << "stopped at its end";
    }
}

TEST(Mixer, ConvertsRatesByInterpolation) {
    // A ramp at the buffer's rate comes out stretched or squeezed to 44.1 kHz.
    std::vector<int16_t> ramp(400);
    // On a straight ramp linear interpolation is exact, so output frame i should be 40 * i * step.
    // The largest value, 399 * 40 = 15960, fits 16 bits, and even a step of 2 uses only 300 of the
    // 400 frames, so the end is never reached.
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = int16_t(i * 40);
    const struct {
        // A frequency of 0 keeps the buffer's own rate. The step is the rate in effect divided by
        // 44100, for example 33075 / 44100 = 0.75.
        int rate, frequency;
        double step;  // source frames per output frame
    } cases[] = {{22050, 0, 0.5}, {11025, 0, 0.25}, {88200, 0, 2.0}, {48000, 0, 48000.0 / 44100},
                 {22050, 44100, 1.0}, {44100, 33075, 0.75}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz played at " << c.frequency);
        Mixer mixer;
        auto b = Buffer16(mixer, ramp, 1, c.rate);
        ASSERT_TRUE(b->SetFrequency(c.frequency));
        b->Play(false);
        const int frames = 150;
        const std::vector<int16_t> out = Render(mixer, frames);
        for (int i = 0; i < frames; ++i) EXPECT_NEAR(out[size_t(2 * i)], 40.0 * i * c.step, 1.0) << i;
        int play = 0;
        b->GetCurrentPosition(&play, nullptr);
        // The cursor is in bytes, so it is halved to get 16-bit mono frames.
        EXPECT_NEAR(play / 2, frames * c.step, 1.0);
    }

    // A tone keeps its pitch through conversion, and a frequency change moves it.
    Mixer mixer;
    // One second holds 441 whole periods, so the loop joins without a jump that could add or lose
    // a crossing. Playing the same samples at twice their rate then doubles the pitch to 882 Hz.
    auto tone = Buffer16(mixer, Sine(22050, 441, 22050), 1, 22050);
    tone->Play(true);
    EXPECT_NEAR(MeasuredHz(Render(mixer, 44100), 0, 44100), 441, 2);
    tone->SetFrequency(44100);
    EXPECT_NEAR(MeasuredHz(Render(mixer, 44100), 0, 44100), 882, 2);
    tone->SetFrequency(plat::kFrequencyOriginal);
    EXPECT_NEAR(MeasuredHz(Render(mixer, 44100), 0, 44100), 441, 2);
}

TEST(Mixer, LoopsOrStopsAtTheEnd) {
    std::vector<int16_t> data(1000);
    // The values start at 1, so a 0 in the output can only be silence.
    for (size_t i = 0; i < data.size(); ++i) data[i] = int16_t(i + 1);
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        Mixer mixer;
        auto b = Buffer16(mixer, data, 1, 44100);
        b->Play(loop);
        // Rendered in uneven pieces, as device callbacks come.
        std::vector<int16_t> out;
        // The pieces add up to 2500 frames, two and a half times the buffer. The third runs from
        // frame 301 to 1300, so the end falls in the middle of a call.
        for (int piece : {300, 1, 999, 1200}) {
            const std::vector<int16_t> part = Render(mixer, piece);
            out.insert(out.end(), part.begin(), part.end());
        }
        for (size_t i = 0; i < 2500; ++i) {
            const int16_t want = loop ? int16_t(i % 1000 + 1) : i < 1000 ? int16_t(i + 1) : 0;
            ASSERT_EQ(out[2 * i], want) << i;
        }
        int play = -1;
        b->GetCurrentPosition(&play, nullptr);
        EXPECT_EQ(b->GetStatus(), loop ? plat::kStatusPlaying | plat::kStatusLooping : 0u);
        // After 2500 frames a looping buffer stands at frame 500, which is byte 1000.
        EXPECT_EQ(play, loop ? 500 * 2 : 0) << "a finished buffer rewinds";
    }
}

TEST(Mixer, StopKeepsThePositionAndPlayGoesOn) {
    std::vector<int16_t> data(100);
    for (size_t i = 0; i < data.size(); ++i) data[i] = int16_t(100 + i);
    Mixer mixer;
    auto b = Buffer16(mixer, data, 1, 44100);
    b->Play(false);
    Render(mixer, 30);
    b->Stop();
    // Five stereo frames are ten samples of silence.
    EXPECT_EQ(Render(mixer, 5), std::vector<int16_t>(10, 0));
    int play = 0, write = 0;
    b->GetCurrentPosition(&play, &write);
    // Thirty frames of two bytes each; stopping does not rewind, unlike reaching the end.
    EXPECT_EQ(play, 60);
    EXPECT_EQ(write, 60) << "a stopped buffer needs nothing ahead";
    b->Play(false);
    b->GetCurrentPosition(&play, &write);
    EXPECT_EQ(write, 64) << "the frame at the cursor and the next are still needed";
    // Playback resumes with data[30], which is 130, so no frame was lost or repeated across the
    // stop.
    EXPECT_EQ(Render(mixer, 1)[0], 130);

    // Byte 21 lies inside frame 10, so the cursor becomes 20 and the next sample is data[10] =
    // 110.
    ASSERT_TRUE(b->SetCurrentPosition(21));  // rounded down to a whole frame
    b->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 20);
    EXPECT_EQ(Render(mixer, 1)[0], 110);
    // The buffer is 200 bytes long, so 199 is the last valid position.
    EXPECT_FALSE(b->SetCurrentPosition(200));
    EXPECT_FALSE(b->SetCurrentPosition(-1));
}

TEST(Mixer, LockHandsOutTwoPartsAcrossTheEnd) {
    Mixer mixer;
    auto b = mixer.CreateBuffer(Format(1, 44100, 8), 1000);
    ASSERT_TRUE(b);
    plat::LockedRegion r;
    // 900 + 300 passes the end at 1000, leaving 100 bytes there and 200 from the start.
    ASSERT_TRUE(b->Lock(900, 300, &r));
    EXPECT_EQ(r.bytes1, 100);
    EXPECT_EQ(r.bytes2, 200);
    ASSERT_TRUE(r.part2);
    EXPECT_EQ(static_cast<uint8_t*>(r.part1)[0], 0x80) << "a new 8-bit buffer holds silence";
    plat::LockedRegion again;
    EXPECT_FALSE(b->Lock(0, 10, &again)) << "one lock at a time";
    std::memset(r.part1, 1, 100);
    std::memset(r.part2, 2, 200);
    // Only the bytes said to be written are stored.
    ASSERT_TRUE(b->Unlock(r, 100, 150));
    EXPECT_FALSE(b->Unlock(r, 100, 150)) << "already unlocked";

    // A range that fits comes back in one part. Since r still held the earlier lock, this also
    // shows that the second part is reset to null.
    ASSERT_TRUE(b->Lock(0, 1000, &r));
    EXPECT_EQ(r.bytes1, 1000);
    EXPECT_EQ(r.part2, nullptr);
    const uint8_t* p = static_cast<uint8_t*>(r.part1);
    for (int i = 0; i < 1000; ++i) {
        const int want = i < 150 ? 2 : i >= 900 ? 1 : 0x80;
        ASSERT_EQ(p[i], want) << i;
    }
    // Storing nothing still releases the lock. Without this the refusals below would prove only
    // that the buffer was locked already.
    ASSERT_TRUE(b->Unlock(r, 0, 0));

    // In turn: an offset at the end, a negative offset, an empty range, and one byte more than the
    // buffer holds.
    for (auto range : {std::pair<int, int>{1000, 1}, {-1, 10}, {0, 0}, {0, 1001}})
        EXPECT_FALSE(b->Lock(range.first, range.second, &r)) << range.first << "+" << range.second;
}

TEST(Mixer, DuplicatesShareSamplesButNotControls) {
    Mixer mixer;
    std::vector<int16_t> data(200, 1000);
    auto original = Buffer16(mixer, data, 1, 44100);
    original->SetVolume(-600);
    original->Play(true);
    Render(mixer, 50);
    // Taken while the original is playing and partway through, to show that the copy starts out
    // stopped and at position 0.
    auto copy = original->Duplicate();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetStatus(), 0u);
    int play = -1;
    copy->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 0);

    // New samples written through the original reach the copy.
    original->Stop();
    const std::vector<int16_t> fresh(200, 3000);
    Write(*original, 0, fresh.data(), 400);
    copy->Play(false);
    // The duplicate starts with the volume its original had at that moment, and from then on
    // changes its own.
    EXPECT_NEAR(Render(mixer, 1)[0], 3000 * 0.501, 2) << "the copy took the volume";
    copy->SetVolume(0);
    EXPECT_EQ(Render(mixer, 1)[0], 3000);

    // The copy plays on after the original is gone.
    original.reset();
    EXPECT_EQ(Render(mixer, 1)[0], 3000);
    EXPECT_EQ(copy->GetStatus(), plat::kStatusPlaying);
}

TEST(Mixer, SumsVoicesAndClipsTheTotal) {
    Mixer mixer;
    auto a = Buffer16(mixer, std::vector<int16_t>(10, 20000), 1, 44100);
    auto b = Buffer16(mixer, std::vector<int16_t>(10, 20000), 1, 44100);
    auto c = Buffer16(mixer, std::vector<int16_t>(10, -5000), 1, 44100);
    a->Play(false);
    c->Play(false);
    EXPECT_EQ(Render(mixer, 1)[0], 15000);
    b->Play(false);
    // The sum is 20000 + 20000 - 5000 = 35000, clipped to 32767. Clipping the two loud voices
    // first and then adding the third would give 27767, so the limit has to be applied to the
    // finished sum.
    EXPECT_EQ(Render(mixer, 1)[0], 32767);
    // Frames are counted once per render, however many voices were mixed into them.
    EXPECT_EQ(mixer.FramesRendered(), 2);
}

TEST(Mixer, RefusesBadFormatsAndControls) {
    Mixer mixer;
    EXPECT_FALSE(mixer.CreateBuffer(Format(3, 44100, 16), 600));
    EXPECT_FALSE(mixer.CreateBuffer(Format(2, 44100, 24), 600));
    EXPECT_FALSE(mixer.CreateBuffer(Format(2, 50, 16), 600));
    // A stereo 16-bit frame is 4 bytes, so 6 bytes would be one and a half frames.
    EXPECT_FALSE(mixer.CreateBuffer(Format(2, 44100, 16), 6)) << "not whole frames";
    EXPECT_FALSE(mixer.CreateBuffer(Format(2, 44100, 16), 0));
    // A rate of 200000 is accepted at creation. The calls below probe just outside the ranges:
    // volume -10000 to 0, pan up to 10000, and frequency 100 to 200000.
    auto b = mixer.CreateBuffer(Format(2, 200000, 16), 8);
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->SetVolume(1));
    EXPECT_FALSE(b->SetVolume(-10001));
    EXPECT_FALSE(b->SetPan(10001));
    EXPECT_FALSE(b->SetFrequency(99));
    EXPECT_FALSE(b->SetFrequency(200001));
    EXPECT_TRUE(b->SetFrequency(100));
}

TEST(Mixer, BuffersChangeWhileAnotherThreadRenders) {
    Mixer mixer;
    // Atomic because the main thread sets it while the renderer polls it.
    std::atomic<bool> done{false};
    std::thread renderer([&] {
        std::vector<int16_t> out(512 * 2);
        while (!done) mixer.Render(out.data(), 512);
    });
    const std::vector<int16_t> tone = Sine(4096, 300, 22050);
    for (int round = 0; round < 200; ++round) {
        auto b = Buffer16(mixer, tone, 1, 22050);
        b->Play(round % 2 == 0);
        auto d = b->Duplicate();
        d->SetFrequency(11025 + round * 100);
        d->Play(true);
        // The offset moves through the 8192 bytes as the rounds go on. From round 114, at 4218,
        // the 4000 bytes wrap, so both one-part and two-part locks happen while rendering. Odd
        // rounds start in the middle of a sample.
        Write(*b, (round * 37) % 8192, tone.data(), 4000);
        int play = 0, write = 0;
        b->GetCurrentPosition(&play, &write);
        EXPECT_LT(play, 8192);
        // In the other rounds the duplicate goes first, because locals are destroyed in reverse
        // order of declaration. Both orders of release therefore meet the running renderer.
        if (round % 3 == 0) b.reset();  // freed while its duplicate plays
    }
    done = true;
    // The thread uses mixer and done by reference, so it must have finished before they go out of
    // scope; destroying a thread that is still joinable would also end the program.
    renderer.join();
}

}  // namespace
