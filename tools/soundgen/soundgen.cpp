// soundgen CORPUS: writes small WAV and Ogg Vorbis seed files into
// CORPUS/sound_wav and CORPUS/sound_ogg.
// soundgen --demo DATA: writes the demo game's sounds (short clicks and
// tones, two pieces of music) into DATA/sounds, the files that
// DATA/sounds/sounds.xml names.
// The output depends only on this program and the Vorbis encoder, so the
// files can be remade at will.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/soundgen/sound_writer.h"

namespace {

using soundgen::Bytes;

// A failed open leaves the stream in a failed state and the write then does nothing, so the one
// test below covers both steps.
bool Save(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) std::fprintf(stderr, "soundgen: cannot write %s\n", path.string().c_str());
    return bool(out);
}

// 8-bit WAV samples are unsigned with silence at 128. This is a rising sawtooth that repeats every
// six frames: frame 0 is 80, frame 5 is 160, frame 6 is 80 again.
Bytes Pcm8(int frames) {
    Bytes b(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) b[size_t(i)] = uint8_t(128 + ((i * 16) % 96) - 48);
    return b;
}

// ---- The demo sounds: mono, 22050 Hz ----

constexpr int kDemoRate = 22050;

using Track = std::vector<float>;  // samples in -1..1

// A note of `hz` gliding to `toHz`, with a 5 ms attack and an exponential
// decay (decay 0: a flat level), mixed into the track at `startMs`. Odd
// harmonics make it a little brighter than a plain sine.
void AddNote(Track& t, int startMs, int ms, double hz, double toHz, double level, double decay, double bright = 0.3) {
    // Whole-number division drops part samples: 45 ms is 45 * 22050 / 1000 = 992 samples.
    const int start = startMs * kDemoRate / 1000;
    const int n = ms * kDemoRate / 1000;
    // The track only grows, and the new part is silence, so notes may come in any order, overlap
    // or leave gaps.
    if (t.size() < size_t(start + n)) t.resize(size_t(start + n), 0.0f);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double x = double(i) / n;
        // Adding up the phase keeps the wave continuous while the pitch glides. Multiplying the
        // current pitch by the elapsed time instead would make the glide go twice as far.
        phase += 2 * M_PI * (hz + (toHz - hz) * x) / kDemoRate;
        const double attack = std::min(1.0, i / (0.005 * kDemoRate));
        // A 5 ms ramp, about 110 samples, closes the note, since the decay alone does not reach
        // zero: with decay 3 it still stands at about 0.05, and cutting there could click.
        const double release = std::min(1.0, (n - i) / (0.005 * kDemoRate));
        const double env = attack * release * std::exp(-decay * x);
        const double wave = std::sin(phase) + bright * std::sin(3 * phase) / 3;
        t[size_t(start + i)] += float(level * env * wave);
    }
}

// A burst of noise (a footstep, a tick), fixed seed.
void AddNoise(Track& t, int startMs, int ms, double level, uint32_t seed) {
    const int start = startMs * kDemoRate / 1000;
    const int n = ms * kDemoRate / 1000;
    if (t.size() < size_t(start + n)) t.resize(size_t(start + n), 0.0f);
    double low = 0;
    for (int i = 0; i < n; ++i) {
        // The seed is passed by value and serves as the generator's state, so equal seeds give
        // equal bursts. The next line skips the lowest bits, which repeat quickly in this kind of
        // generator, and maps 16 higher ones to -1 up to just below 1.
        seed = seed * 1103515245u + 12345u;
        const double white = double((seed >> 9) & 0xFFFF) / 32768.0 - 1.0;
        low += (white - low) * 0.3;  // softer than white noise
        t[size_t(start + i)] += float(level * low * std::exp(-6.0 * i / n));
    }
}

// Steady soft noise for a loop (wind, rain), its ends faded so that it
// joins itself without a click.
void AddHiss(Track& t, int ms, double level, double smooth, uint32_t seed) {
    const int n = ms * kDemoRate / 1000;
    // 441 samples, or 20 ms. The fade below is 0 at the first and the last sample and reaches 1
    // after this many steps.
    const int edge = kDemoRate / 50;
    if (t.size() < size_t(n)) t.resize(size_t(n), 0.0f);
    double low = 0;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        const double white = double((seed >> 9) & 0xFFFF) / 32768.0 - 1.0;
        // A one-pole low-pass: `smooth` is the share of the gap to the new value closed per
        // sample. Smaller values sound duller and quieter, so the quake pairs 0.02 with level 0.9,
        // while the rain pairs 0.5 with 0.35.
        low += (white - low) * smooth;
        const double fade = std::min(1.0, std::min(i, n - 1 - i) / double(edge));
        t[size_t(i)] += float(level * low * fade);
    }
}

std::vector<int16_t> Samples(const Track& t) {
    std::vector<int16_t> out(t.size());
    // Mixed notes can add up past 1, so the clamp must come before the conversion to 16 bits. Full
    // level maps to 32000, a little under the limit of 32767; 0.5 gives 16000.
    for (size_t i = 0; i < t.size(); ++i) out[i] = int16_t(std::lround(std::clamp(t[i], -1.0f, 1.0f) * 32000));
    return out;
}

// Equal temperament: note 69 is 440 Hz and twelve steps double the frequency, so 81 is 880 Hz and
// 60 about 261.6 Hz.
double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// An eight-second menu loop: a slow chord pattern over a bass, ending where
// it starts so that the loop does not click.
Track MenuMusic() {
    Track t;
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    for (int bar = 0; bar < 4; ++bar) {
        const int at = bar * 2000;
        AddNote(t, at, 2000, Midi(chords[bar][0] - 24), Midi(chords[bar][0] - 24), 0.18, 1.0, 0.1);
        for (int beat = 0; beat < 4; ++beat) {
            // The fourth beat wraps to the chord's first note and lifts it an octave: the first
            // bar plays 60, 64, 67, 72.
            const int note = chords[bar][beat % 3] + (beat == 3 ? 12 : 0);
            AddNote(t, at + beat * 500, 480, Midi(note), Midi(note), 0.12, 3.0, 0.2);
        }
    }
    // Fixes the length at 176400 samples, exactly where the last bass note ends (6000 + 2000 ms).
    // It must follow any change to the number or length of bars, or the loop is cut or gains a
    // silent tail.
    t.resize(size_t(8 * kDemoRate), 0.0f);
    return t;
}

// A short rising fanfare for the end of a level.
Track LevelCompleted() {
    Track t;
    const int notes[] = {60, 64, 67, 72};
    for (int i = 0; i < 4; ++i) AddNote(t, i * 180, i == 3 ? 1400 : 400, Midi(notes[i]), Midi(notes[i]), 0.25, 3.0);
    AddNote(t, 540, 1400, Midi(48), Midi(48), 0.2, 2.0, 0.1);
    return t;
}

bool WriteDemo(const std::filesystem::path& data) {
    const std::filesystem::path dir = data / "sounds";
    std::filesystem::create_directories(dir);
    struct Effect {
        const char* file;
        Track track;
    };
    std::vector<Effect> effects;
    // The returned reference points into `effects` and holds only until the next add, which may
    // reallocate the vector. Finish one sound before adding another.
    auto add = [&effects](const char* file) -> Track& {
        effects.push_back({file, {}});
        return effects.back().track;
    };
    AddNote(add("click1.wav"), 0, 45, 1500, 1100, 0.5, 8.0);
    AddNote(add("click2.wav"), 0, 45, 1700, 1250, 0.5, 8.0);
    AddNote(add("click3.wav"), 0, 45, 1300, 950, 0.5, 8.0);
    AddNote(add("mouse_enter.wav"), 0, 35, 2400, 2600, 0.25, 5.0, 0.0);
    {
        Track& t = add("mouse_tick.wav");
        AddNote(t, 0, 40, 1800, 1800, 0.4, 6.0);
        AddNote(t, 60, 60, 2400, 2400, 0.4, 6.0);
    }
    AddNote(add("click_disabled.wav"), 0, 160, 180, 150, 0.45, 2.0, 1.0);
    AddNote(add("scroll_appear.wav"), 0, 320, 300, 900, 0.35, 2.5, 0.1);
    AddNote(add("show_progress.wav"), 0, 120, 600, 1200, 0.3, 2.0);
    AddNote(add("hide_progress.wav"), 0, 120, 1200, 600, 0.3, 2.0);
    {
        Track& t = add("steps.wav");
        AddNoise(t, 0, 70, 0.5, 7);
        AddNoise(t, 260, 70, 0.45, 11);
    }
    {
        Track& t = add("worker_go.wav");
        AddNote(t, 0, 90, 330, 330, 0.4, 3.0, 0.6);
        AddNote(t, 100, 140, 440, 440, 0.4, 3.0, 0.6);
    }
    {
        Track& t = add("female_worker_go.wav");
        AddNote(t, 0, 90, 523, 523, 0.4, 3.0, 0.6);
        AddNote(t, 100, 140, 698, 698, 0.4, 3.0, 0.6);
    }
    {
        Track& t = add("buy_worker.wav");
        const int notes[] = {67, 71, 74};
        for (int i = 0; i < 3; ++i) AddNote(t, i * 80, 200, Midi(notes[i]), Midi(notes[i]), 0.3, 4.0);
    }
    {
        Track& t = add("level_lost.wav");
        const int notes[] = {64, 60, 55};
        for (int i = 0; i < 3; ++i) AddNote(t, i * 260, i == 2 ? 700 : 300, Midi(notes[i]), Midi(notes[i]), 0.3, 2.5);
    }
    {
        Track& t = add("market_open.wav");
        const int notes[] = {72, 76, 79};
        for (int i = 0; i < 3; ++i) AddNote(t, i * 60, 160, Midi(notes[i]), Midi(notes[i]), 0.3, 5.0);
    }
    {
        Track& t = add("market_close.wav");
        const int notes[] = {79, 72};
        for (int i = 0; i < 2; ++i) AddNote(t, i * 70, 160, Midi(notes[i]), Midi(notes[i]), 0.3, 5.0);
    }

    // The level's HUD.
    {
        Track& t = add("level_start.wav");
        const int notes[] = {60, 67, 72};
        for (int i = 0; i < 3; ++i) AddNote(t, i * 110, 260, Midi(notes[i]), Midi(notes[i]), 0.3, 3.5);
    }
    {
        Track& t = add("goal_done.wav");
        AddNote(t, 0, 140, Midi(76), Midi(76), 0.3, 3.0);
        AddNote(t, 120, 320, Midi(83), Midi(83), 0.3, 3.0);
    }
    AddNote(add("goal_border.wav"), 0, 400, 900, 1800, 0.2, 3.0, 0.0);
    AddNote(add("amber_in_place.wav"), 0, 260, Midi(84), Midi(84), 0.3, 4.0, 0.5);
    {
        Track& t = add("all_goals_done.wav");
        const int notes[] = {67, 72, 76, 79};
        for (int i = 0; i < 4; ++i) AddNote(t, i * 120, i == 3 ? 700 : 240, Midi(notes[i]), Midi(notes[i]), 0.3, 3.0);
    }
    {
        Track& t = add("gold_time_out.wav");
        AddNote(t, 0, 500, Midi(67), Midi(62), 0.3, 2.0, 0.6);
        AddNote(t, 450, 900, Midi(55), Midi(55), 0.25, 2.5, 0.6);
    }
    {
        Track& t = add("ambient_night.wav");
        // Even chirps fall from 4200 to 4000 Hz and odd ones rise from 3900. The last ends at 2580
        // ms; the noise below extends the file to 3 seconds.
        for (int i = 0; i < 6; ++i) AddNote(t, i * 500, 80, 4200 - i % 2 * 300, 4000, 0.06, 6.0, 0.0);
        AddNoise(t, 0, 3000, 0.05, 17);
    }
    // The end of a level.
    {
        Track& t = add("firework.wav");
        AddNote(t, 0, 260, 300, 1400, 0.2, 3.0, 0.2);
        AddNoise(t, 260, 420, 0.5, 23);
    }
    // Weather and disasters: loops of filtered noise, a rumble for the quake.
    AddHiss(add("bg_rain.wav"), 2000, 0.35, 0.5, 29);
    AddHiss(add("bg_sand_storm.wav"), 2000, 0.45, 0.08, 31);
    AddHiss(add("bg_snow_storm.wav"), 2000, 0.45, 0.15, 37);
    AddHiss(add("bg_earthquake.wav"), 2000, 0.9, 0.02, 41);
    // The old gate: a rising shimmer while it wakes, a bright chord once open.
    {
        Track& t = add("gate_wake.wav");
        // Each note glides up two semitones to the pitch where the next one starts, and neighbours
        // overlap by 600 - 350 = 250 ms. The last ends at 2350 ms, and the hiss carries on to
        // 2600.
        for (int i = 0; i < 6; ++i) AddNote(t, i * 350, 600, Midi(55 + 2 * i), Midi(57 + 2 * i), 0.16, 1.5, 0.5);
        AddHiss(t, 2600, 0.04, 0.6, 43);
    }
    {
        Track& t = add("gate_open.wav");
        const int notes[] = {72, 76, 79, 84};
        for (int i = 0; i < 4; ++i) AddNote(t, i * 40, 1100, Midi(notes[i]), Midi(notes[i]), 0.16, 2.5, 0.2);
    }

    bool ok = true;
    // `&=` does not short-circuit, so after a failed file the remaining ones are still written.
    for (const Effect& e : effects) ok &= Save(dir / e.file, soundgen::Wav(soundgen::AsBytes(Samples(e.track)), 1, kDemoRate, 16));
    ok &= Save(dir / "level_completed.ogg", soundgen::EncodeOgg(Samples(LevelCompleted()), 1, kDemoRate));
    ok &= Save(dir / "music_main_menu.ogg", soundgen::EncodeOgg(Samples(MenuMusic()), 1, kDemoRate));
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--demo") == 0) return WriteDemo(argv[2]) ? 0 : 1;
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen CORPUS_FOLDER | soundgen --demo DATA_FOLDER\n");
        return 2;
    }
    namespace fs = std::filesystem;
    using namespace soundgen;
    const fs::path wav = fs::path(argv[1]) / "sound_wav";
    const fs::path ogg = fs::path(argv[1]) / "sound_ogg";
    fs::create_directories(wav);
    fs::create_directories(ogg);

    const Bytes stereo = AsBytes(Tone(64, 2, 22050, 1000));
    const Bytes mono = AsBytes(Tone(48, 1, 11025, 700));
    Bytes fmt18 = FormatBody(1, 1, 11025, 16);
    Put16(fmt18, 0);
    Bytes extensible = FormatBody(0xFFFE, 2, 22050, 16);
    // The 22 counts the bytes after this field: valid bits (2), speaker mask (4) and a 16-byte
    // subformat, filled by the 1 and the 14 tail bytes. The body comes to 16 + 2 + 22 = 40 bytes.
    Put16(extensible, 22);
    Put16(extensible, 16);
    Put32(extensible, 3);
    Put16(extensible, 1);
    const uint8_t tail[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    extensible.insert(extensible.end(), tail, tail + 14);

    bool ok = true;
    ok &= Save(wav / "canonical.wav", Wav(stereo, 2, 22050, 16));
    ok &= Save(wav / "mono8.wav", Wav(Pcm8(40), 1, 8000, 8));
    // The LIST body has an odd size, so Chunk records 7 and adds a pad byte. A reader that does
    // not skip the pad looks for the data chunk one byte early.
    ok &= Save(wav / "fmt18_list.wav", Riff({Chunk("fmt ", fmt18), Chunk("LIST", Bytes(7, 'x')), Chunk("data", mono)}));
    ok &= Save(wav / "extensible.wav", Riff({Chunk("fmt ", extensible), Chunk("data", stereo)}));
    // The samples come before their format here, so a reader has to walk the chunks before it can
    // interpret the data.
    ok &= Save(wav / "data_first.wav", Riff({Chunk("data", mono), Chunk("fmt ", FormatBody(1, 1, 11025, 16)), Chunk("fact", Bytes(4, 0))}));

    ok &= Save(ogg / "mono.ogg", EncodeOgg(Tone(2000, 1, 8000, 440), 1, 8000));
    ok &= Save(ogg / "stereo.ogg", EncodeOgg(Tone(3000, 2, 22050, 660), 2, 22050));
    // Two complete streams end to end, with different serial numbers as chained Ogg needs. The
    // channel count goes from one to two at the join, so a decoder must take up the new format
    // there.
    Bytes chained = EncodeOgg(Tone(1000, 1, 8000, 300), 1, 8000, 1);
    const Bytes second = EncodeOgg(Tone(1000, 2, 8000, 500), 2, 8000, 2);
    chained.insert(chained.end(), second.begin(), second.end());
    ok &= Save(ogg / "chained.ogg", chained);
    return ok ? 0 : 1;
}
