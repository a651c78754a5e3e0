// The sound system's cost with 32 playing sounds, 8 of them Ogg music
// streams, through the engine's own calls: the mixer renders device-sized
// callbacks and the main loop's refill runs as the clock passes. The counter
// "realtime_fraction" is the CPU time spent per second of sound.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/timer.h"
#include "engine/sound/sound.h"
#include "tests/support/temp_folder.h"
#include "tools/soundgen/sound_writer.h"

namespace {

constexpr int kRate = 44100;
constexpr int kCallbackFrames = 1024;

int64_t g_now = 0;  // microseconds
int64_t Clock() { return g_now; }

void Write(const std::string& path, const soundgen::Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

void BM_SoundSystem32SoundsWith8Streams(benchmark::State& state) {
    const TempFolder folder("sound_bench");
    if (folder.Path().empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string& base = folder.Path();
    // Four effects in a mix of formats and rates, one second each.
    const struct {
        int channels, rate;
    } kinds[] = {{1, 22050}, {2, 44100}, {1, 11025}, {2, 48000}};
    std::vector<std::string> effects;
    for (int i = 0; i < 4; ++i) {
        const auto& k = kinds[i];
        effects.push_back(base + "/fx" + std::to_string(i) + ".wav");
        Write(effects.back(), soundgen::Wav(soundgen::AsBytes(soundgen::Tone(k.rate, k.channels, k.rate, 300 + 50 * i, 3000)),
                                            unsigned(k.channels), uint32_t(k.rate), 16));
    }
    const std::string music = base + "/music.ogg";
    Write(music, soundgen::EncodeOgg(soundgen::NoisyTone(kRate * 4, 2, kRate, 220), 2, kRate));

    plat::Mixer mixer(kRate);
    sndHost host;
    host.mixer = &mixer;
    sysSetClockSource(Clock);
    sysTimerInit();
    sndInitHost(host);
    for (int i = 0; i < 24; ++i) {
        sSound* s = sndLoad(effects[size_t(i % 4)].c_str(), SND_CHANNEL_SOUND);
        sndSetVolume(s, 0.3f + 0.02f * float(i));
        sndPlay(s, 1);
    }
    for (int i = 0; i < 8; ++i) sndPlay(sndLoad(music.c_str(), SND_CHANNEL_MUSIC), 1);

    std::vector<int16_t> out(kCallbackFrames * 2);
    for (auto _ : state) {
        mixer.Render(out.data(), kCallbackFrames);
        benchmark::DoNotOptimize(out.data());
        g_now += int64_t(1000000) * kCallbackFrames / kRate;
        sndUpdate(0);
    }
    const double seconds = double(state.iterations()) * kCallbackFrames / kRate;
    state.counters["realtime_fraction"] =
        benchmark::Counter(seconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    sndDone();
    sysTimerDone();
    sysSetClockSource(nullptr);
}
BENCHMARK(BM_SoundSystem32SoundsWith8Streams)->Unit(benchmark::kMicrosecond);

}  // namespace
