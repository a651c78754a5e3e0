// A long Ogg file streamed through a 128 KiB ring buffer, refilled behind
// the play cursor as the sound system does, must come out of the mixer as
// exactly its decoded samples: no gap, no repeat, silence after the end.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/sound/sound_file.h"
#include "platform/audio/audio.h"
#include "tools/soundgen/sound_writer.h"

namespace {

constexpr int kRing = 131072;

// The refill: track the bytes played from the cursor's movement and fill the
// ring from what was written up to what was played.
struct RingStream {
    CFileSND& decoder;
    plat::SoundBuffer& buffer;
    bool loop;
    int written = 0;
    int played = 0;
    int lastCursor = 0;

    void Fill(int offset, int bytes) {
        if (bytes < 1) return;
        plat::LockedRegion r;
        ASSERT_TRUE(buffer.Lock(offset, bytes, &r));
        written += decoder.Read(r.part1, r.bytes1, loop);
        if (r.part2) written += decoder.Read(r.part2, r.bytes2, loop);
        ASSERT_TRUE(buffer.Unlock(r, r.bytes1, r.bytes2));
    }
    void Start() {
        decoder.Rewind();
        written = played = lastCursor = 0;
        Fill(0, kRing);
    }
    void Refill() {
        int cursor = 0;
        buffer.GetCurrentPosition(&cursor, nullptr);
        played += cursor >= lastCursor ? cursor - lastCursor : cursor + kRing - lastCursor;
        lastCursor = cursor;
        if (!loop) written = std::min(written, decoder.size);
        const int from = written % kRing;
        Fill(from, (played % kRing - from + kRing) % kRing);
    }
};

soundgen::Bytes DecodeAll(const soundgen::Bytes& file) {
    CFileOGG ogg;
    EXPECT_EQ(ogg.OpenSource(std::make_unique<CSoundMemorySource>(file)), 0);
    soundgen::Bytes pcm(size_t(ogg.size));
    EXPECT_EQ(ogg.Read(pcm.data(), ogg.size, 0), ogg.size);
    return pcm;
}

TEST(SoundStream, LongOggPlaysThroughTheRingWithoutGapsOrRepeats) {
    const soundgen::Bytes file = soundgen::EncodeOgg(soundgen::NoisyTone(441000, 2, 44100, 330), 2, 44100);
    const soundgen::Bytes reference = DecodeAll(file);
    ASSERT_EQ(reference.size(), 1764000u);
    const int frames = int(reference.size() / 4);

    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        plat::Mixer mixer;
        CFileOGG ogg;
        ASSERT_EQ(ogg.OpenSource(std::make_unique<CSoundMemorySource>(file)), 0);
        plat::PcmFormat format;
        format.channels = ogg.format.channels;
        format.samplesPerSec = int(ogg.format.samplesPerSec);
        format.bitsPerSample = ogg.format.bitsPerSample;
        auto buffer = mixer.CreateBuffer(format, kRing);
        ASSERT_TRUE(buffer);
        RingStream stream{ogg, *buffer, loop};
        stream.Start();
        buffer->Play(true);  // the ring always wraps

        // Device callbacks of uneven sizes; the refill runs every 50 ms.
        const int pieces[] = {1024, 441, 777, 2048};
        const int playFrames = loop ? frames * 3 / 2 : frames + 44100;
        std::vector<int16_t> out;
        int sinceRefill = 0;
        for (int i = 0; int(out.size() / 2) < playFrames; ++i) {
            const int n = pieces[i % 4];
            std::vector<int16_t> part(size_t(n) * 2);
            mixer.Render(part.data(), n);
            out.insert(out.end(), part.begin(), part.end());
            sinceRefill += n;
            if (sinceRefill >= 2205) {
                sinceRefill = 0;
                stream.Refill();
                if (!loop && stream.played >= ogg.size) buffer->Stop();
            }
        }

        const auto* want = reinterpret_cast<const int16_t*>(reference.data());
        for (int f = 0; f < playFrames; ++f) {
            for (int c = 0; c < 2; ++c) {
                const int16_t expected = loop ? want[2 * (f % frames) + c] : f < frames ? want[2 * f + c] : 0;
                ASSERT_EQ(out[size_t(2 * f + c)], expected) << "frame " << f << " of " << frames;
            }
        }
        EXPECT_EQ(buffer->GetStatus() != 0, loop);
    }
}

}  // namespace
