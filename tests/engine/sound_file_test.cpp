// The WAV and Ogg Vorbis decoders: which files open, what they deliver,
// looping and silence at the end, and broken files refused or cut short.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/sound/sound_file.h"
#include "tools/soundgen/sound_writer.h"

namespace {

using soundgen::Bytes;
using soundgen::Chunk;
using soundgen::FormatBody;
using soundgen::Riff;

// OpenSource takes ownership of its source, so every call needs a new one from here.
std::unique_ptr<CSoundSource> Memory(const Bytes& bytes) { return std::make_unique<CSoundMemorySource>(bytes); }

// Gives 1, 8, 15 and so on, modulo 256. As 7 and 256 share no factor, the pattern repeats only
// after 256 bytes, so data read from a slightly wrong offset does not match.
Bytes Counting(int n) {
    Bytes b(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) b[size_t(i)] = uint8_t(i * 7 + 1);
    return b;
}

// Reads on from the decoder's current position and returns all len bytes, not just the decoded
// ones. The 0xEE filling differs from both kinds of silence, 0 and 0x80, so bytes that Read leaves
// untouched show up in a comparison. The count that Read returns goes to result.
Bytes ReadAll(CFileSND& d, int len, int loop = 0, int* result = nullptr) {
    Bytes out(size_t(len), 0xEE);
    const int n = d.Read(out.data(), len, loop);
    if (result) *result = n;
    return out;
}

// Builds the long format chunk: the plain 16 bytes, the size field and 22 more, which are 2 for
// valid bits, 4 for the mask, 2 for subTag and 14 for the tail. The outer tag only says that the
// real one is in subTag, so a decoder must look there: 1 is accepted as PCM and 3 refused as
// float.
Bytes Extensible(unsigned channels, uint32_t rate, unsigned bits, unsigned subTag) {
    Bytes b = FormatBody(0xFFFE, channels, rate, bits);
    soundgen::Put16(b, 22);    // extra size
    soundgen::Put16(b, bits);  // valid bits
    soundgen::Put32(b, 3);     // channel mask
    soundgen::Put16(b, subTag);
    const uint8_t tail[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    b.insert(b.end(), tail, tail + 14);
    return b;
}

TEST(WavDecoder, OpensTheCommonVariantsAndDeliversOnlyTheSamples) {
    const Bytes data = Counting(400);
    const Bytes fmt = Chunk("fmt ", FormatBody(1, 2, 22050, 16));
    Bytes fmt18body = FormatBody(1, 2, 22050, 16);
    // The two added bytes are an extra size of 0, which brings the chunk to 18 bytes.
    soundgen::Put16(fmt18body, 0);
    const Bytes odd = Chunk("LIST", Counting(5));  // 5 bytes and a pad byte
    Bytes truncated = Riff({fmt, Chunk("data", data)});
    // The data header still promises 400 bytes but 300 are left, so the size has to come from what
    // is really there.
    truncated.resize(truncated.size() - 100);
    // Leaves the outer size field at 0; the chunks must be found without relying on it.
    Bytes riffSizeUnset = Riff({fmt, Chunk("data", data)}, 0);

    struct Case {
        const char* name;
        Bytes file;
        int size;
    };
    // A data chunk that states a length of 0 opens as an empty sound. One that promises samples
    // and has none is refused, as the next test shows.
    const Case cases[] = {
        {"canonical", Riff({fmt, Chunk("data", data)}), 400},
        {"fact and LIST first", Riff({fmt, Chunk("fact", Counting(4)), Chunk("LIST", Counting(26)), Chunk("data", data)}), 400},
        {"chunk after data", Riff({fmt, Chunk("data", data), Chunk("LIST", Counting(30))}), 400},
        {"18-byte format", Riff({Chunk("fmt ", fmt18body), Chunk("data", data)}), 400},
        {"extensible PCM", Riff({Chunk("fmt ", Extensible(2, 22050, 16, 1)), Chunk("data", data)}), 400},
        {"odd chunk with pad", Riff({fmt, odd, Chunk("data", data)}), 400},
        {"data before format", Riff({Chunk("data", data), fmt}), 400},
        {"RIFF size unset", riffSizeUnset, 400},
        {"truncated data", truncated, 300},
        {"empty data chunk", Riff({fmt, Chunk("data", {})}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFileWAV wav;
        ASSERT_EQ(wav.OpenSource(Memory(c.file)), 0);
        EXPECT_EQ(wav.size, c.size);
        EXPECT_EQ(wav.format.formatTag, 1);
        EXPECT_EQ(wav.format.channels, 2);
        EXPECT_EQ(wav.format.samplesPerSec, 22050u);
        EXPECT_EQ(wav.format.bitsPerSample, 16);
        // Two channels of two bytes make 4 bytes a frame, and 22050 frames a second make 88200.
        EXPECT_EQ(wav.format.blockAlign, 4);
        EXPECT_EQ(wav.format.avgBytesPerSec, 88200u);
        int n = 0;
        // Asks for 8 bytes more than there are. The count stops at the samples, while the rest of
        // the buffer must still be filled. In the cases with a further chunk after the data, its
        // bytes would show up here if the decoder read on.
        const Bytes got = ReadAll(wav, c.size + 8, 0, &n);
        EXPECT_EQ(n, c.size);
        EXPECT_EQ(Bytes(got.begin(), got.begin() + c.size), Bytes(data.begin(), data.begin() + c.size));
        EXPECT_EQ(Bytes(got.begin() + c.size, got.end()), Bytes(8, 0)) << "silence after the samples";
        EXPECT_EQ(wav.position, c.size);
    }
}

TEST(WavDecoder, RefusesWhatItCannotPlay) {
    const Bytes data = Counting(64);
    const Bytes wave = soundgen::Wav(data, 1, 22050, 16);
    Bytes notWave = wave;
    // The form type follows the 4-byte tag and the 4-byte size, hence offset 8.
    std::memcpy(notWave.data() + 8, "AVI ", 4);
    Bytes shortFmt = FormatBody(1, 1, 22050, 16);
    // Drops the last field, the bits per sample.
    shortFmt.resize(14);
    struct Case {
        const char* name;
        Bytes file;
    };
    // The two cut files differ by one byte: removing 64 leaves no data, removing 63 leaves one
    // byte, which is less than a 16-bit sample. Both are refused, unlike a file cut after some
    // whole samples.
    const Case cases[] = {
        {"float samples", Riff({Chunk("fmt ", FormatBody(3, 1, 22050, 32)), Chunk("data", data)})},
        {"extensible float", Riff({Chunk("fmt ", Extensible(2, 22050, 32, 3)), Chunk("data", data)})},
        {"24-bit", Riff({Chunk("fmt ", FormatBody(1, 1, 22050, 24)), Chunk("data", data)})},
        {"three channels", Riff({Chunk("fmt ", FormatBody(1, 3, 22050, 16)), Chunk("data", data)})},
        {"rate 0", Riff({Chunk("fmt ", FormatBody(1, 1, 0, 16)), Chunk("data", data)})},
        {"format too short", Riff({Chunk("fmt ", shortFmt), Chunk("data", data)})},
        {"not WAVE", notWave},
        {"no data", Riff({Chunk("fmt ", FormatBody(1, 1, 22050, 16))})},
        {"no format", Riff({Chunk("data", data)})},
        {"header only", Bytes(notWave.begin(), notWave.begin() + 12)},
        {"cut after the data header", Bytes(wave.begin(), wave.end() - 64)},
        {"cut inside the first sample", Bytes(wave.begin(), wave.end() - 63)},
        {"empty", Bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFileWAV wav;
        // A good file is opened first, so the checks below also prove that a refusal clears the
        // old size and format.
        ASSERT_EQ(wav.OpenSource(Memory(soundgen::Wav(data, 1, 22050, 16))), 0);
        EXPECT_NE(wav.OpenSource(Memory(c.file)), 0);
        EXPECT_EQ(wav.size, 0) << "nothing left of the file opened before";
        EXPECT_EQ(wav.format.channels, 0);
        // A refused file reads as silence, never as noise.
        int n = -1;
        // Looping is on with nothing to loop over: the call has to return instead of going round
        // for ever. As n starts at -1, the 0 must come from Read.
        EXPECT_EQ(ReadAll(wav, 16, 1, &n), Bytes(16, 0));
        EXPECT_EQ(n, 0);
    }
}

TEST(WavDecoder, LoopsFromTheEndToTheStart) {
    const Bytes data = Counting(2000);
    CFileWAV wav;
    ASSERT_EQ(wav.OpenSource(Memory(soundgen::Wav(data, 1, 8000, 16))), 0);
    // Moves to byte 1900 of 2000. The next 1000 bytes are then the last 100 and the first 900,
    // which leaves the position at 900.
    ReadAll(wav, 1900);
    int n = 0;
    const Bytes got = ReadAll(wav, 1000, 1, &n);
    EXPECT_EQ(n, 1000);
    Bytes want(data.end() - 100, data.end());
    want.insert(want.end(), data.begin(), data.begin() + 900);
    EXPECT_EQ(got, want);
    EXPECT_EQ(wav.position, 900);

    // A sound shorter than the request repeats as often as needed.
    const Bytes tiny = Counting(10);
    // The same decoder is opened again; the new file must start at its beginning, not at the old
    // position 900.
    ASSERT_EQ(wav.OpenSource(Memory(soundgen::Wav(tiny, 1, 8000, 16))), 0);
    // Three full passes of 10 bytes and 5 more, so one request wraps several times.
    const Bytes many = ReadAll(wav, 35, 1, &n);
    EXPECT_EQ(n, 35);
    for (int i = 0; i < 35; ++i) EXPECT_EQ(many[size_t(i)], tiny[size_t(i % 10)]) << i;
}

// Samples of 8 bits are unsigned, with their middle at 0x80. Filling with 0, as for 16 bits, would
// be full negative swing and be heard as a click.
TEST(WavDecoder, EightBitSoundsEndInMidLevelSilence) {
    const Bytes data = Counting(50);
    CFileWAV wav;
    ASSERT_EQ(wav.OpenSource(Memory(soundgen::Wav(data, 1, 11025, 8))), 0);
    EXPECT_EQ(wav.format.blockAlign, 1);
    int n = 0;
    const Bytes got = ReadAll(wav, 60, 0, &n);
    EXPECT_EQ(n, 50);
    EXPECT_EQ(Bytes(got.begin() + 50, got.end()), Bytes(10, 0x80));
    // The sound has been read to its end; after Rewind the same bytes must come again from the
    // first one.
    wav.Rewind();
    EXPECT_EQ(wav.position, 0);
    EXPECT_EQ(ReadAll(wav, 50), data);
}

TEST(SoundDecoder, OpensFilesByNameAndChoosesTheDecoderByExtension) {
    const struct {
        const char* name;
        const char* kind;
    } names[] = {{"a.wav", "wav"}, {"sounds/B.WAV", "wav"}, {"music.Ogg", "ogg"}, {"a.mp3", ""},
                 {"music.oga", "ogg"}, {"B.OGA", "ogg"}, {"a.og", ""},
                 {"wav", ""},      {"a.wav.txt", ""},       {"a.", ""},          {"", ""}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        std::unique_ptr<CFileSND> d = sndNewDecoder(n.name);
        // A null decoder also lands on the empty string, as dynamic_cast of a null pointer gives
        // null.
        const std::string kind = dynamic_cast<CFileWAV*>(d.get()) ? "wav" : dynamic_cast<CFileOGG*>(d.get()) ? "ogg" : "";
        EXPECT_EQ(kind, n.kind);
    }
    EXPECT_EQ(sndNewDecoder(nullptr), nullptr);
    EXPECT_TRUE(sndIsSoundFileName("x.oga"));
    EXPECT_FALSE(sndIsSoundFileName("x.mp3"));
    EXPECT_FALSE(sndIsSoundFileName(nullptr));

    // The process id keeps test runs that share the temporary folder from overwriting each other's
    // file.
    const std::string path = (std::filesystem::temp_directory_path() / ("sound_file_test_" + std::to_string(getpid()) + ".wav")).string();
    const Bytes data = Counting(80);
    const Bytes file = soundgen::Wav(data, 2, 44100, 16);
    // The temporary stream is closed at the end of this statement, so the whole file is written
    // before Open reads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    std::unique_ptr<CFileSND> d = sndNewDecoder(path.c_str());
    ASSERT_TRUE(d);
    ASSERT_EQ(d->Open(path.c_str()), 0);
    EXPECT_EQ(d->size, 80);
    EXPECT_EQ(ReadAll(*d, 80), data);

    // Ogg through the stdio source: the decoder seeks and tells on the file.
    const Bytes ogg = soundgen::EncodeOgg(soundgen::NoisyTone(30000, 2, 44100, 500), 2, 44100);
    // Reuses the .wav path for Ogg data. That works because CFileOGG is created directly here; the
    // extension matters only to sndNewDecoder.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(ogg.data()), std::streamsize(ogg.size()));
    CFileOGG fromFile, fromMemory;
    ASSERT_EQ(fromFile.Open(path.c_str()), 0);
    ASSERT_EQ(fromMemory.OpenSource(Memory(ogg)), 0);
    // 30000 frames of two channels with two bytes each.
    EXPECT_EQ(fromFile.size, 120000);
    EXPECT_EQ(ReadAll(fromFile, fromFile.size), ReadAll(fromMemory, fromMemory.size));

    std::remove(path.c_str());
    // The decoder still has the 80-byte sound from above, so this also checks that a failed Open
    // resets the size. A file that cannot be opened gives 1, while Ogg data that cannot be decoded
    // gives 2 in the last test.
    EXPECT_EQ(d->Open(path.c_str()), 1) << "missing file";
    EXPECT_EQ(d->size, 0);
    EXPECT_EQ(CFileOGG().Open(path.c_str()), 1);
}

// Signal-to-noise ratio of a lossy copy, in decibels.
double Snr(const std::vector<int16_t>& ref, const Bytes& pcm) {
    // Covers only as many samples as ref has, so pcm may carry silence at its end, but it must
    // hold at least two bytes for each sample of ref.
    double signal = 0, noise = 0;
    for (size_t i = 0; i < ref.size(); ++i) {
        int16_t s;
        // The bytes are taken in the machine's own order, which matches the decoder's output on
        // little-endian machines.
        std::memcpy(&s, pcm.data() + 2 * i, 2);
        signal += double(ref[i]) * ref[i];
        noise += double(ref[i] - s) * (ref[i] - s);
    }
    // The lower bound of 1 avoids a division by zero when the copy is exact.
    return 10 * std::log10(signal / std::max(noise, 1.0));
}

TEST(OggDecoder, DecodesStereoAndMonoStreams) {
    const struct {
        int channels, rate, frames;
    } cases[] = {{2, 44100, 441000}, {1, 22050, 11025}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channels);
        const std::vector<int16_t> tone = soundgen::Tone(c.frames, c.channels, c.rate, 440);
        CFileOGG ogg;
        ASSERT_EQ(ogg.OpenSource(Memory(soundgen::EncodeOgg(tone, c.channels, c.rate))), 0);
        EXPECT_EQ(ogg.size, c.frames * 2 * c.channels);  // 10 s stereo at 44.1 kHz: 1,764,000
        EXPECT_EQ(ogg.format.formatTag, 1);
        EXPECT_EQ(ogg.format.channels, c.channels);
        EXPECT_EQ(ogg.format.samplesPerSec, uint32_t(c.rate));
        EXPECT_EQ(ogg.format.bitsPerSample, 16);
        EXPECT_EQ(ogg.format.blockAlign, 2 * c.channels);
        int n = 0;
        const Bytes pcm = ReadAll(ogg, ogg.size + 16, 0, &n);
        EXPECT_EQ(n, ogg.size);
        // Vorbis is lossy, so the samples cannot be compared one by one. 20 dB means that the
        // signal has 100 times the energy of the error; swapped channels, shifted samples or wrong
        // scaling would lower the ratio.
        EXPECT_GT(Snr(tone, pcm), 20.0);
        EXPECT_EQ(Bytes(pcm.end() - 16, pcm.end()), Bytes(16, 0));

        // Looping across the end gives the last bytes, then the first ones.
        ogg.Rewind();
        // Leaves 100 bytes before the end, so that the next read has to cross it.
        ReadAll(ogg, ogg.size - 100);
        const Bytes wrapped = ReadAll(ogg, 1000, 1, &n);
        EXPECT_EQ(n, 1000);
        // Compares with the first pass, not with the tone: decoding after a jump back must give
        // exactly the same bytes again.
        EXPECT_EQ(Bytes(wrapped.begin(), wrapped.begin() + 100), Bytes(pcm.begin() + ogg.size - 100, pcm.begin() + ogg.size));
        EXPECT_EQ(Bytes(wrapped.begin() + 100, wrapped.end()), Bytes(pcm.begin(), pcm.begin() + 900));
    }
}

TEST(OggDecoder, ChainedStreamsPlayWhileTheirFormatMatches) {
    const std::vector<int16_t> a = soundgen::Tone(22050, 2, 44100, 440);
    const std::vector<int16_t> b = soundgen::Tone(11025, 2, 44100, 660);
    const std::vector<int16_t> mono = soundgen::Tone(11025, 1, 44100, 660);
    Bytes same = soundgen::EncodeOgg(a, 2, 44100, 1);
    const Bytes second = soundgen::EncodeOgg(b, 2, 44100, 2);
    // Copied before the second stream is appended, so both files start with the same link and
    // differ only in what follows.
    Bytes other = same;
    same.insert(same.end(), second.begin(), second.end());
    const Bytes monoLink = soundgen::EncodeOgg(mono, 1, 44100, 3);
    other.insert(other.end(), monoLink.begin(), monoLink.end());

    CFileOGG ogg;
    ASSERT_EQ(ogg.OpenSource(Memory(same)), 0);
    // Both links count: 33075 frames of 4 bytes are 132300.
    EXPECT_EQ(ogg.size, (22050 + 11025) * 4);
    int n = 0;
    ReadAll(ogg, ogg.size, 0, &n);
    EXPECT_EQ(n, ogg.size);

    ASSERT_EQ(ogg.OpenSource(Memory(other)), 0);
    // Only the first link counts, 88200 bytes. The read below asks for 400 more, where samples of
    // the mono link would show up instead of silence.
    EXPECT_EQ(ogg.size, 22050 * 4) << "the mono link is not played as stereo";
    const Bytes pcm = ReadAll(ogg, ogg.size + 400, 0, &n);
    EXPECT_EQ(n, ogg.size);
    EXPECT_EQ(Bytes(pcm.end() - 400, pcm.end()), Bytes(400, 0));
}

TEST(OggDecoder, BrokenFilesAreRefusedOrEndEarly) {
    const Bytes good = soundgen::EncodeOgg(soundgen::NoisyTone(44100, 2, 44100, 440), 2, 44100);
    ASSERT_GT(good.size(), 20000u);

    // Page 0 holds the first header, page 1 the other two; audio follows.
    std::vector<size_t> pages;
    // Finds the page starts by the marker that opens every Ogg page.
    for (size_t i = 0; i + 4 <= good.size(); ++i)
        if (std::memcmp(&good[i], "OggS", 4) == 0) pages.push_back(i);
    // The code below uses pages[2] as the start of the audio, so there must be pages beyond the
    // two with headers.
    ASSERT_GT(pages.size(), 3u);
    Bytes audioDamaged = good;
    // Pages 0 and 1 stay intact, so the headers can still be read while no audio page is usable.
    // Such a file is refused, not opened with a length that never plays.
    for (size_t p = 2; p < pages.size(); ++p) audioDamaged[pages[p] + 30] ^= 0x55;  // bad page checksums

    CFileOGG ogg;
    const Bytes refused[] = {Bytes(), Bytes(good.begin(), good.begin() + 200), Counting(5000),
                             soundgen::Wav(Counting(100), 1, 8000, 16),
                             Bytes(good.begin(), good.begin() + long(pages[2])), audioDamaged};
    for (const Bytes& file : refused) {
        // Opened anew for each file, so that a size of 0 afterwards is the work of the refusal.
        ASSERT_EQ(ogg.OpenSource(Memory(good)), 0);
        EXPECT_EQ(ogg.OpenSource(Memory(file)), 2);
        EXPECT_EQ(ogg.size, 0);
        int n = -1;
        EXPECT_EQ(ReadAll(ogg, 64, 1, &n), Bytes(64, 0));
        EXPECT_EQ(n, 0);
    }

    // Cut short or damaged in the middle: what decodes plays, never more
    // than the stated size, then silence.
    Bytes cut(good.begin(), good.begin() + good.size() * 2 / 3);
    Bytes damaged = good;
    // Only 300 bytes in the middle change, so there is usable audio both before and after the gap.
    for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 300; ++i) damaged[i] ^= 0x5A;
    for (const Bytes* file : {&cut, &damaged}) {
        ASSERT_EQ(ogg.OpenSource(Memory(*file)), 0);
        EXPECT_GT(ogg.size, 0);
        EXPECT_LE(ogg.size, 44100 * 4);
        int n = 0;
        // An undamaged second of this sound is 176400 bytes. Asking for 64 more means that the
        // last 64 are silence, however much was decoded.
        const Bytes pcm = ReadAll(ogg, 44100 * 4 + 64, 0, &n);
        EXPECT_GT(n, 0);
        // The count may be below the stated size, so a caller cannot take the size as a promise
        // for a damaged file.
        EXPECT_LE(n, ogg.size);
        EXPECT_EQ(Bytes(pcm.end() - 64, pcm.end()), Bytes(64, 0));
        ogg.Rewind();
        // Asks for three times the full length. A loop that waited for the stated size on each
        // pass might never finish, so returning at all is the check; the count is left open.
        ReadAll(ogg, 4 * 44100 * 3, 1, &n);  // looping over a damaged stream ends
    }
}

}  // namespace
