// Mixer cost with 32 playing voices, 8 of them Ogg streams refilled through
// 128 KiB rings every 100 ms, as a fraction of real time: the counter
// "realtime_fraction" is the CPU time spent per second of sound (0.01 means
// 1% of one core).

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/sound/sound_file.h"
#include "platform/audio/audio.h"
#include "tools/soundgen/sound_writer.h"

namespace {

// Run builds a Scene, renders it in device-sized blocks inside the timing loop and turns the
// iteration count into the counter. Scene owns the mixer, the looping effect buffers and the
// Streams. Each Stream pairs a decoder with a ring buffer and tracks how far it has written and
// played, so that Refill can work out the gap between the two. The benchmarks differ in one flag,
// which decides whether Refill is called while rendering.
constexpr int kRate = 44100;
constexpr int kRing = 131072;
constexpr int kCallbackFrames = 1024;

// written and played are running byte totals; their remainders by kRing give the positions in the
// ring.
struct Stream {
    std::unique_ptr<CFileOGG> decoder;
    std::unique_ptr<plat::SoundBuffer> buffer;
    int written = 0;
    int played = 0;
    int lastCursor = 0;

    void Fill(int offset, int bytes) {
        if (bytes < 1) return;
        plat::LockedRegion r;
        if (!buffer->Lock(offset, bytes, &r)) return;
        // written grows by what the decoder returned, not by what was asked for, so a short read
        // leaves the next write position just after the real data.
        written += decoder->Read(r.part1, r.bytes1, 1);
        if (r.part2) written += decoder->Read(r.part2, r.bytes2, 1);
        buffer->Unlock(r, r.bytes1, r.bytes2);
    }
    void Refill() {
        int cursor = 0;
        buffer->GetCurrentPosition(&cursor, nullptr);
        // A cursor behind the last one has wrapped: from 130000 to 2000 is 2000 + 131072 - 130000
        // = 3072 bytes. A whole lap between two calls would go unnoticed, so Refill must run more
        // often than the ring loops.
        played += cursor >= lastCursor ? cursor - lastCursor : cursor + kRing - lastCursor;
        lastCursor = cursor;
        const int from = written % kRing;
        // The gap runs from the write position up to the play position: after the first full fill,
        // with 20000 bytes played, it is 20000 bytes from offset 0. Equal positions give 0 and
        // count as a full ring.
        Fill(from, (played % kRing - from + kRing) % kRing);
    }
};

struct Scene {
    // Declared first, so it is destroyed last, after the buffers created from it.
    plat::Mixer mixer{kRate};
    std::vector<std::unique_ptr<plat::SoundBuffer>> statics;
    std::vector<Stream> streams;

    explicit Scene(const soundgen::Bytes& music) {
        // 24 effects in a mix of formats and rates, most of them converted.
        const struct {
            int channels, rate, bits;
        } kinds[] = {{1, 22050, 16}, {2, 44100, 16}, {1, 11025, 8}, {2, 48000, 16}};
        for (int i = 0; i < 24; ++i) {
            const auto& k = kinds[i % 4];
            plat::PcmFormat f;
            f.channels = k.channels;
            f.samplesPerSec = k.rate;
            f.bitsPerSample = k.bits;
            auto b = mixer.CreateBuffer(f, k.rate * f.BlockAlign());
            plat::LockedRegion r;
            b->Lock(0, b->SizeBytes(), &r);
            const std::vector<int16_t> tone = soundgen::Tone(k.rate, k.channels, k.rate, 200 + 37 * i, 3000);
            // The lock starts at 0 and covers the whole buffer, so it does not wrap and the first
            // part is enough.
            auto* p = static_cast<uint8_t*>(r.part1);
            for (size_t s = 0; s < tone.size(); ++s) {
                // 8-bit samples are unsigned around 128: 3000 becomes 128 + 11 = 139, and -3000
                // becomes 117.
                if (k.bits == 8) p[s] = uint8_t(128 + tone[s] / 256);
                else std::memcpy(p + 2 * s, &tone[s], 2);
            }
            b->Unlock(r, r.bytes1, 0);
            b->SetVolume(-100 * (i % 10));
            b->SetPan(-5000 + 400 * i);
            b->Play(true);
            statics.push_back(std::move(b));
        }
        // 8 music streams.
        for (int i = 0; i < 8; ++i) {
            Stream s;
            s.decoder = std::make_unique<CFileOGG>();
            s.decoder->OpenSource(std::make_unique<CSoundMemorySource>(music));
            plat::PcmFormat f;
            f.channels = s.decoder->format.channels;
            f.samplesPerSec = int(s.decoder->format.samplesPerSec);
            s.buffer = mixer.CreateBuffer(f, kRing);
            // Filled before Play, so the ring has sound from the first callback, also in the run
            // that never refills.
            s.Fill(0, kRing);
            s.buffer->SetVolume(-300);
            s.buffer->Play(true);
            streams.push_back(std::move(s));
        }
    }
};

const soundgen::Bytes& Music() {
    // Encoded once, on the first call and outside the timing loop, then shared by later runs.
    static const soundgen::Bytes music =
        soundgen::EncodeOgg(soundgen::NoisyTone(kRate * 4, 2, kRate, 220), 2, kRate);
    return music;
}

void Run(benchmark::State& state, bool refill) {
    Scene scene(Music());
    std::vector<int16_t> out(kCallbackFrames * 2);
    int sinceRefill = 0;
    for (auto _ : state) {
        scene.mixer.Render(out.data(), kCallbackFrames);
        benchmark::DoNotOptimize(out.data());
        sinceRefill += kCallbackFrames;
        // The threshold is 4410 frames and blocks are 1024, so the refill comes on every fifth
        // callback, after 5120 frames or about 116 ms.
        if (refill && sinceRefill >= kRate / 10) {
            sinceRefill = 0;
            for (Stream& s : scene.streams) s.Refill();
        }
    }
    // kIsRate divides the sound's seconds by the CPU time and kInvert turns that over: 1000
    // iterations are 23.2 s of sound, so 0.232 s of CPU gives 0.01.
    const double seconds = double(state.iterations()) * kCallbackFrames / kRate;
    state.counters["realtime_fraction"] =
        benchmark::Counter(seconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Mixing and the streams' decoding, all that the sound costs.
void BM_Mix32VoicesWith8Streams(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_Mix32VoicesWith8Streams)->Unit(benchmark::kMicrosecond);

// Mixing alone: the rings loop without being refilled.
void BM_Mix32VoicesOnly(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_Mix32VoicesOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
