// Sound scripts and what they bring: several voices, single instances,
// hearing radius and pan range; fades, positional playing, playback
// frequency, sounds from raw PCM and stopping a whole channel.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/ini.h"
#include "engine/core/str.h"
#include "platform/window/message_box.h"
#include "tests/engine/sound_fixture.h"

namespace {

using namespace sound_test;

// The output of a sample of 10000 at a level in hundredths of a decibel.
int Out(int db) { return db <= plat::kVolumeSilent ? 0 : int(std::lrint(10000 * std::pow(10.0, db / 2000.0))); }
// ... and at a volume 0..1.
int OutAt(float volume) { return Out(sndVolumeToDb(volume)); }

// Tests here write wave files with Put and a sounds.ini with Script, load them through
// sndLoadScript, then look the results up by name in the sound system's table. Channel and
// CurrentVoice unpack fields of the flags word, and Now renders four frames without moving the
// clock, so a level can be read between two steps of a fade. Frame, from the fixture, is what
// makes time pass: it renders 50 ms, advances the clock and runs the main loop's update.
class SoundScriptTest : public SoundTest {
protected:
    // The unload comes before the write, so that ini text loaded earlier does not stand in for the
    // new file of the same name.
    void Script(const std::string& text) {
        iniUnloadAll();
        dir.Write("sounds.ini", text);
    }
    // Walks the slots in order, skipping empty ones, and compares names without case. Where
    // several slots hold the same name, as copies do, the lowest slot wins. The table keeps
    // ownership of the result.
    static sSound* Find(const char* name) {
        int count = 0;
        sSound* const* t = sndTable(&count);
        for (int i = 0; i < count; ++i) {
            if (t[i] && strICmp(t[i]->name.c_str(), name) == 0) return t[i];
        }
        return nullptr;
    }
    // Masks first and shifts second, so the result compares directly with the SND_CHANNEL_ values.
    static int Channel(const sSound* s) { return int((s->flags & SND_CHANNEL_MASK) >> SND_CHANNEL_SHIFT); }
    // Shifts first and masks second: the chosen voice takes four bits, a range of 0 to 15.
    static int CurrentVoice(const sSound* s) { return int((s->flags >> SND_VOICE_SHIFT) & 15); }
    // The left sample at the start of the next render.
    int Now() { return Render(4)[6]; }
    // Returns the whole log so far, so a search also finds lines from earlier loads in the same
    // test.
    std::string Log() { return dir.Read("gerr.log"); }
};

// One script covers defaults, clamping, references between sections, bad input and duplicates.
// Whatever a section leaves unset comes from [main] or from a built-in default.
TEST_F(SoundScriptTest, ScriptDescribesSoundsWithDefaultsFromMain) {
    // Files named none.wav, none2.wav and other.wav are deliberately not written, so a voice that
    // picked one of them would fail the buffer check below.
    for (const char* f : {"click.wav", "theme.wav", "a.wav", "b.wav", "c.wav"}) Put(f, Wav(Level(1000, 100)));
    Script(
        "[main]\nr=10\nmaxvolume=0.9\n"
        "[click]\nname=click.wav\n"
        "[theme]\nmode=1\nloop=1\nname=none.wav\nsound=none2.wav\nmusic=theme.wav\n"
        "[steps]\nonce=1\nname0=stepA\nevent0=stepB\nname2=stepC\nname3=nowhere\nname5=empty\n"
        "[stepA]\nname=a.wav\n"
        "[stepB]\nsound=b.wav\nminvolume=0.2\nmaxvolume=0.5\nminfrq=0.5\nmaxfrq=2\nr=3\npan=0.25\n"
        "[stepC]\nmusic=c.wav\n"
        "[empty]\npan=1\n"
        "[loud]\nname=click.wav\npan=2\nmaxvolume=3\n"
        "[odd]\nmode=7\nname=click.wav\n"
        "[silent]\nloop=1\n"
        "[Click]\nname=other.wav\n");
    // Must exist before the script is loaded, because it collects the warning boxes that loading
    // raises.
    plat::MessageBoxRecorder boxes;
    // Of twelve sections, eight become sounds: click, theme, steps, stepA, stepB, stepC, loud and
    // odd. [main] supplies defaults, [empty] and [silent] name no file, and the second [Click]
    // repeats a name already taken.
    EXPECT_EQ(sndLoadScript("sounds.ini"), 8);

    // What one voice should hold after loading, with the limits already applied.
    struct VoiceCase {
        const char* file;
        float pan, minVolume, maxVolume, minFreq, maxFreq;
        // The hearing radius is kept squared: r=10 from [main] gives 100, and r=3 in [stepB] gives
        // 9.
        int radius2;
    };
    struct Case {
        const char* name;
        int channel;
        bool loop, once;
        std::vector<VoiceCase> voices;
    };
    // [click] sets nothing but its file, so the volume limit 0.9 and the radius 10 come from
    // [main].
    const VoiceCase click = {"click.wav", 0, 0, 0.9f, 1, 1, 100};
    // In "steps", event0=stepB takes the place of name0=stepA, so b.wav comes first. The missing
    // name1 does not end the list: name2 adds c.wav, while name3 and name5 add nothing, which
    // leaves two voices. In "loud", pan 2 and maxvolume 3 are both cut to 1.
    const std::vector<Case> cases = {
        {"click", 0, false, false, {click}},
        {"theme", 1, true, false, {{"theme.wav", 0, 0, 0.9f, 1, 1, 100}}},
        {"steps", 0, false, true, {{"b.wav", 0.25f, 0.2f, 0.5f, 0.5f, 2, 9}, {"c.wav", 0, 0, 0.9f, 1, 1, 100}}},
        {"stepA", 0, false, false, {{"a.wav", 0, 0, 0.9f, 1, 1, 100}}},
        {"loud", 0, false, false, {{"click.wav", 1, 0, 1, 1, 1, 100}}},
        {"odd", 0, false, false, {click}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sSound* s = Find(c.name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(Channel(s), c.channel);
        EXPECT_EQ((s->flags & SND_LOOP) != 0, c.loop);
        EXPECT_EQ((s->flags & SND_SINGLE) != 0, c.once);
        // Stops the test on a wrong count, since the loop below indexes the voices by the expected
        // number.
        ASSERT_EQ(s->voiceCount, int(c.voices.size()));
        // The number of voices is held twice, in voiceCount and in four bits of the flags, and the
        // two have to agree.
        EXPECT_EQ((s->flags >> SND_VOICES_SHIFT) & 15, c.voices.size());
        // The starting voice may be any of them, so its range is checked and not its value.
        EXPECT_LT(CurrentVoice(s), s->voiceCount);
        for (size_t i = 0; i < c.voices.size(); ++i) {
            const VoiceCase& e = c.voices[i];
            const sSoundVoice& v = s->voices[i];
            EXPECT_STREQ(v.file.c_str(), e.file);
            EXPECT_FLOAT_EQ(v.panRange, e.pan);
            EXPECT_FLOAT_EQ(v.minVolume, e.minVolume);
            EXPECT_FLOAT_EQ(v.maxVolume, e.maxVolume);
            EXPECT_FLOAT_EQ(v.minFreq, e.minFreq);
            EXPECT_FLOAT_EQ(v.maxFreq, e.maxFreq);
            EXPECT_EQ(v.radius2, e.radius2);
            EXPECT_TRUE(v.buffer) << "opened";
            // At 1000 frames these files are short enough to be held whole, so a decoder appears
            // here because of the music channel and not because of length.
            EXPECT_EQ(v.decoder != nullptr, c.channel == SND_CHANNEL_MUSIC) << "music streams";
        }
    }
    EXPECT_EQ(Find("empty"), nullptr);
    EXPECT_EQ(Find("silent"), nullptr);
    // Found through a third spelling; had the later [Click] replaced the first section, the file
    // would be other.wav.
    EXPECT_STREQ(Find("CLICK")->voices[0].file.c_str(), "click.wav") << "the first section of a name counts";

    // Both boxes come from [loud], the pan warning before the volume one. The assertion guards the
    // indexing that follows.
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Sounds script: pan>1");
    EXPECT_EQ(boxes.Boxes()[1].text, "Sounds script: maxVolume>1");
    for (const auto& box : boxes.Boxes()) EXPECT_EQ(box.caption, "Warning");

    const std::string log = Log();
    // These four problems go to the log and raise no box. A bad mode does not lose the sound:
    // "odd" is still in the table, on the effects channel.
    for (const char* line : {"Sound script \"sounds.ini\": sound \"steps\" names the missing section \"nowhere\"",
                             "Sound script \"sounds.ini\": section \"empty\" names no file",
                             "Sound script \"sounds.ini\": sound \"silent\" names no file",
                             "Sound script \"sounds.ini\": sound \"odd\" has mode 7, played as an effect"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\nin:\n" << log;
    }

    // Loaded again, the sounds in the table stay as they are.
    sSound* before = Find("click");
    // The return value counts sounds newly added, so a repeated load gives 0. Handles the game
    // already holds therefore stay valid.
    EXPECT_EQ(sndLoadScript("sounds.ini"), 0);
    EXPECT_EQ(Find("click"), before);
    EXPECT_EQ(sndLoadScript("nope.ini"), 0);
    EXPECT_NE(Log().find("Sound script \"nope.ini\" is missing or holds no sounds"), std::string::npos);
    // A null name gives 0, the same result as a missing script.
    EXPECT_EQ(sndLoadScript(nullptr), 0);
}

// A section with once=1 hands out the script's own sound, while other sections hand out a fresh
// copy per load. The two kinds therefore differ in identity, channel and release.
TEST_F(SoundScriptTest, SingleInstancesAndCopies) {
    Put("a.wav", Wav(Level(2000, 1000)));
    Put("b.wav", Wav(Level(2000, 2000)));
    Script("[one]\nonce=1\nname=a.wav\n"
           "[pair]\nname0=va\nname1=vb\n"
           "[va]\nname=a.wav\nr=5\n[vb]\nname=b.wav\nmaxvolume=0.5\n");
    // Sections used as voices count as sounds too: one, pair, va and vb.
    ASSERT_EQ(sndLoadScript("sounds.ini"), 4);

    sSound* one = Find("one");
    // The music channel asked for here is ignored, as the channel check further down shows.
    EXPECT_EQ(sndLoad("one", SND_CHANNEL_MUSIC), one) << "a single instance is the sound itself";
    sndPlay(one, 1);
    EXPECT_EQ(sndLoad("ONE", SND_CHANNEL_SOUND), nullptr) << "not while it plays";
    // Release still silences the sound, which is why the load after it succeeds, but it sets no
    // release mark, so a sweep leaves the script's sound in the table.
    sndRelease(one);
    EXPECT_EQ(one->flags & SND_RELEASE, 0u) << "a single instance is never released";
    EXPECT_EQ(sndLoad("one", SND_CHANNEL_SOUND), one);
    EXPECT_EQ(Channel(one), SND_CHANNEL_SOUND) << "it keeps its own channel";

    // Kept for comparison: the copies must match its voices without being the same object.
    sSound* pair = Find("pair");
    std::set<int> chosen;
    // Twelve copies give both voices ample chance to come up. The copies take the channel passed
    // to sndLoad, unlike the single instance above.
    for (int i = 0; i < 12; ++i) {
        sSound* copy = sndLoad("pair", SND_CHANNEL_OTHER);
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(copy, pair);
        EXPECT_EQ(Channel(copy), SND_CHANNEL_OTHER);
        ASSERT_EQ(copy->voiceCount, 2);
        EXPECT_EQ(copy->flags & SND_SINGLE, 0u);
        for (int v = 0; v < 2; ++v) {
            EXPECT_EQ(copy->voices[v].file, pair->voices[v].file);
            EXPECT_EQ(copy->voices[v].radius2, pair->voices[v].radius2);
            EXPECT_FLOAT_EQ(copy->voices[v].maxVolume, pair->voices[v].maxVolume);
            // Guards the playing below: a copy must have buffers of its own to play through.
            ASSERT_TRUE(copy->voices[v].buffer);
        }
        chosen.insert(CurrentVoice(copy));
    }
    EXPECT_EQ(chosen.size(), 2u) << "copies start on voices chosen at random";

    // The copy plays the samples it shares with the script's sound.
    sSound* copy = sndLoad("pair", SND_CHANNEL_SOUND);
    sndPlay(copy, 1);
    const int out = Now();
    // Voice vb is limited to volume 0.5, which is -512 hundredths of a decibel: 2000 *
    // 10^(-512/2000) is about 1109.
    const int half = int(std::lrint(2000 * std::pow(10.0, sndVolumeToDb(0.5f) / 2000.0)));
    // The copy may start on either voice, so both levels are accepted: 1000 from va at full
    // volume, or about 1109 from vb.
    EXPECT_TRUE(out == 1000 || std::abs(out - half) <= 1) << out;
}

// A handle of several voices takes another voice at random each time it is
// played from rest; a looping stream moves on to another voice at its end.
TEST_F(SoundScriptTest, VoicesVaryFromPlayToPlay) {
    // Each file holds one constant level, so a single output sample tells which voice is playing.
    const int16_t levels[] = {1000, 2000, 3000};
    for (int i = 0; i < 3; ++i) Put("v" + std::to_string(i) + ".wav", Wav(Level(200, levels[i])));
    Put("t0.wav", Wav(Level(10000, 1000)));
    Put("t1.wav", Wav(Level(10000, 2000)));
    Script("[drum]\nname0=d0\nname1=d1\nname2=d2\n"
           "[d0]\nname=v0.wav\n[d1]\nname=v1.wav\n[d2]\nname=v2.wav\n"
           "[tune]\nmode=1\nloop=1\nname0=e0\nname1=e1\n[e0]\nname=t0.wav\n[e1]\nname=t1.wav\n");
    // Seven sounds: drum with its three voices, and tune with its two.
    ASSERT_EQ(sndLoadScript("sounds.ini"), 7);

    sSound* drum = Find("drum");
    std::set<int> heard;
    for (int i = 0; i < 12; ++i) {
        sndPlay(drum, 0);
        heard.insert(Render(1)[0]);
        // The files last 200 frames, so 300 more bring the sound to rest. Without that the next
        // play would not pick a new voice.
        Render(300);  // to its end
        EXPECT_EQ(sndIsPlaying(drum), 0);
    }
    // An exact set, so a 0 from a play that started late would fail as well as a missing voice.
    EXPECT_EQ(heard, (std::set<int>{1000, 2000, 3000}));

    // Paused and played again, it goes on with the same voice.
    sndPlay(drum, 1);
    // Fifty of the 200 frames are played, so the pause falls in the middle of the file.
    const int before = Render(50)[0];
    sndPause(drum);
    sndPlay(drum, -1);
    EXPECT_EQ(Render(1)[0], before);
    sndStop(drum);

    sSound* tune = Find("tune");
    // Moving to another voice at the end is tested on streams, so both voices need a decoder.
    ASSERT_TRUE(tune->voices[0].decoder && tune->voices[1].decoder);
    sndPlay(tune, -1);
    std::set<int> tuneLevels;
    int switches = 0;
    int voice = CurrentVoice(tune);
    // Sixty frames of 2205 samples per side are 132300, about thirteen lengths of a 10000-frame
    // file, so the end is reached many times.
    for (int i = 0; i < 60; ++i) {
        const std::vector<int16_t> frame = Frame();
        tuneLevels.insert(frame[0]);
        // The comma keeps both assignments under the if: the change is counted and the new voice
        // remembered together.
        if (CurrentVoice(tune) != voice) ++switches, voice = CurrentVoice(tune);
    }
    EXPECT_EQ(sndIsPlaying(tune), 1) << "a looping sound goes on";
    // A gap between two voices caught at the start of a frame would add 0 to the set and fail
    // here.
    EXPECT_EQ(tuneLevels, (std::set<int>{1000, 2000}));
    EXPECT_GE(switches, 2);
}

// Fade times are rounded to the nearest multiple of 50 ms and never go below one step.
TEST_F(SoundScriptTest, FadeTimesAreWholeSteps) {
    Put("a.wav", Wav(Level(100, 100)));
    sSound* s = sndLoad("a.wav", SND_CHANNEL_SOUND);
    EXPECT_EQ(s->fadeValue, kSndFadeMs);
    // 524 rounds down to 500 and 525 up to 550; zero and negative times become 50. The largest int
    // would round up to 2147483650, which does not fit, so the result is the largest multiple that
    // does, 2147483600.
    const int cases[][2] = {{520, 500}, {524, 500}, {525, 550}, {1000, 1000}, {10, 50}, {0, 50}, {-400, 50},
                            {2147483647, 2147483600}};
    for (const auto& c : cases) {
        sndSetFadeTime(s, c[0]);
        EXPECT_EQ(s->fadeValue, c[1]) << c[0];
    }
}

TEST_F(SoundScriptTest, FadesInAndOut) {
    Put("a.wav", Wav(Level(50000, 10000)));
    sSound* s = sndLoad("a.wav", SND_CHANNEL_SOUND);
    // 500 ms make ten steps of 50 ms, one for each call of Frame in the loops below.
    sndSetFadeTime(s, 500);

    sndFadeIn(s, 1);
    EXPECT_NE(s->flags & SND_FADE_IN, 0u);
    EXPECT_EQ(sndIsPlaying(s), 1);
    for (int step = 0; step < 10; ++step) {
        // The level follows the part of the fade completed, passed through the volume curve: step
        // 0 is silent, and step 5, at volume 0.5, gives about 5546 and not 5000.
        EXPECT_NEAR(Now(), OutAt(step / 10.0f), 2) << step;
        Frame();
    }
    EXPECT_EQ(s->flags & SND_FADE_MASK, 0u) << "over";
    EXPECT_EQ(Now(), 10000);

    sndFadeOut(s, 0);
    for (int step = 0; step < 10; ++step) {
        // The same curve backwards. The sound counts as playing until the last step has run.
        EXPECT_NEAR(Now(), OutAt(1.0f - step / 10.0f), 2) << step;
        EXPECT_EQ(sndIsPlaying(s), 1);
        Frame();
    }
    EXPECT_EQ(sndIsPlaying(s), 0) << "stopped at the end";
    EXPECT_EQ(s->flags & SND_FADE_MASK, 0u);
    int cursor = -1;
    // The cursor starts at -1 so that the 0 expected below has to come from the buffer.
    s->voices[0].buffer->GetCurrentPosition(&cursor, nullptr);
    EXPECT_EQ(cursor, 0) << "rewound";

    // Turned round half way, from the level reached.
    sndFadeIn(s, 1);
    // Four frames are 200 of the 500 ms, which brings the volume to 0.4.
    for (int i = 0; i < 4; ++i) Frame();
    sndFadeOut(s, 0);
    // Turning round keeps the level by exchanging time done for time left: 200 ms have run, so the
    // fade out has 200 ms to go and not the full 500.
    EXPECT_EQ(s->fadeLeft, 200);
    EXPECT_NEAR(Now(), OutAt(0.4f), 2);
    Frame();
    EXPECT_NEAR(Now(), OutAt(0.3f), 2);
    sndFadeIn(s, -1);
    // One more frame left 150 ms of the fade out, so the fade in has 500 - 150 = 350 ms to go and
    // starts from 0.3.
    EXPECT_EQ(s->fadeLeft, 350);
    EXPECT_NEAR(Now(), OutAt(0.3f), 2);
    sndFadeIn(s, -1);
    EXPECT_EQ(s->fadeLeft, 350) << "a second fade in changes nothing";

    // A stop or a plain play ends a fade.
    sndStop(s);
    EXPECT_EQ(s->flags & SND_FADE_MASK, 0u);
    sndFadeIn(s, 1);
    // Playing with -1 during a fade drops the fade and goes to the full level at once.
    sndPlay(s, -1);
    EXPECT_EQ(s->flags & SND_FADE_MASK, 0u);
    EXPECT_EQ(Now(), 10000);
    sndFadeIn(s, 1);
    EXPECT_EQ(Now(), 10000) << "a sound playing at its level stays there";

    // A paused sound's fade waits; a long gap between passes counts as one
    // thread interval.
    sndStop(s);
    sndFadeIn(s, 1);
    Frame();
    sndPauseAll(0);
    for (int i = 0; i < 10; ++i) Frame();
    // One frame took the fade from 500 to 450 ms left; the ten frames spent paused took nothing.
    EXPECT_EQ(s->fadeLeft, 450);
    sndPauseAll(1);
    // Ten seconds pass before the next update, yet the fade moves by 100 ms, from 450 to 350 left,
    // so a stall of the main loop does not jump to the fade's end.
    Advance(10000);
    sndUpdate(0);
    EXPECT_EQ(s->fadeLeft, 350);
    EXPECT_NEAR(Now(), OutAt(0.3f), 2);
}

// The second argument of sndFadeOut chooses what happens at the end: 0 stops and rewinds,
// SND_FADE_PAUSE keeps the position, and SND_FADE_RELEASE marks the handle for the next sweep.
TEST_F(SoundScriptTest, FadeOutEndsInAStopPauseOrRelease) {
    Put("a.wav", Wav(Level(50000, 10000)));
    Put("m.wav", Wav(Level(50000, 10000)));
    sSound* paused = sndLoad("a.wav", SND_CHANNEL_SOUND);
    sSound* released = sndLoad("a.wav", SND_CHANNEL_SOUND);
    sSound* music = sndLoad("m.wav", SND_CHANNEL_MUSIC);
    ASSERT_TRUE(music->voices[0].decoder);
    for (sSound* s : {paused, released, music}) {
        // 300 ms are six steps: five frames leave all three sounds playing and the sixth ends
        // them.
        sndSetFadeTime(s, 300);
        sndPlay(s, 1);
    }
    Frame();
    sndFadeOut(paused, SND_FADE_PAUSE);
    sndFadeOut(released, SND_FADE_RELEASE);
    sndFadeOut(music, 0);
    for (int i = 0; i < 5; ++i) Frame();
    for (sSound* s : {paused, released, music}) EXPECT_EQ(sndIsPlaying(s), 1);
    Frame();
    for (sSound* s : {paused, released, music}) {
        EXPECT_EQ(sndIsPlaying(s), 0);
        EXPECT_EQ(s->flags & SND_FADE_MASK, 0u);
    }
    EXPECT_EQ(music->voices[0].played, 0) << "the stream is rewound";
    EXPECT_EQ(music->flags & SND_STREAM, 0u);
    // Release at this point is a mark on a handle that is still in the table, so reading its flags
    // here is allowed. After the sweep below the pointer must not be used.
    EXPECT_NE(released->flags & SND_RELEASE, 0u);
    EXPECT_EQ(paused->flags & SND_RELEASE, 0u);

    // The paused one goes on where it was, at its full level.
    int cursor = 0;
    paused->voices[0].buffer->GetCurrentPosition(&cursor, nullptr);
    EXPECT_GT(cursor, 0);
    sndPlay(paused, -1);
    // The pause came at volume zero, but the fade leaves the sound's own volume alone, so it comes
    // back at full level.
    EXPECT_EQ(Now(), 10000);
    sndStop(paused);

    // The released one goes at the next sweep.
    sndPlayFile("", SND_CHANNEL_SOUND);
    // The paused sound and the music remain.
    EXPECT_EQ(Slots(), 2);

    // A sound that does not play does the fade's end at once.
    sndFadeOut(music, SND_FADE_RELEASE);
    EXPECT_NE(music->flags & SND_RELEASE, 0u);
    sndFadeOut(paused, 0);
    EXPECT_EQ(paused->flags & (SND_FADE_MASK | SND_PLAYING), 0u);
}

// Inside the radius the volume is 1 - d²/r² and the pan is x/r times the voice's pan range.
TEST_F(SoundScriptTest, PositionalPlaying) {
    Put("fx.wav", Wav(Level(50000, 10000)));
    Script("[bird]\nname=fx.wav\nr=100\npan=1\n[frog]\nname=fx.wav\nr=100\n");
    ASSERT_EQ(sndLoadScript("sounds.ini"), 2);
    struct Case {
        const char* sound;
        float x, y;
        int heard;
        float volume, pan;
    };
    // At (60, 0) with radius 100 the volume is 1 - 0.36 = 0.64 and the pan 0.6. At (30, -40) the
    // distance is 50, giving 0.75 and 0.3. A sound exactly on the radius is not heard, and "frog",
    // with no pan range, stays centred.
    const Case cases[] = {
        {"bird", 0, 0, 1, 1.0f, 0},          {"bird", 60, 0, 1, 0.64f, 0.6f},
        {"bird", -60, 0, 1, 0.64f, -0.6f},   {"bird", 0, 80, 1, 0.36f, 0},
        {"bird", 30, -40, 1, 0.75f, 0.3f},   {"bird", 100, 0, 0, 0, 0},
        {"bird", 80, 80, 0, 0, 0},           {"frog", 60, 0, 1, 0.64f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sound << " " << c.x << "," << c.y);
        sSound* s = Find(c.sound);
        // Find returns the same handle for each case of a sound, and the previous case may have
        // left it looping.
        sndStop(s);
        EXPECT_EQ(sndPlayPos(s, c.x, c.y, 1), c.heard);
        EXPECT_EQ(sndIsPlaying(s), c.heard);
        EXPECT_FLOAT_EQ(s->volume, c.volume);
        // An unheard sound is never started and its volume is set to 0, so there is no output to
        // compare.
        if (!c.heard) continue;
        const std::vector<int16_t> out = Render(4);
        const int db = sndVolumeToDb(c.volume);
        // Panning leaves the near side alone and lowers the far side by the size of the pan in
        // decibels; at pan 0 both sides come out equal.
        const int far = db - std::abs(sndPanToDb(c.pan));
        EXPECT_NEAR(out[6], Out(c.pan <= 0 ? db : far), 2) << "left";
        EXPECT_NEAR(out[7], Out(c.pan >= 0 ? db : far), 2) << "right";
    }

    // Moving a playing sound; out of hearing it plays on silently.
    sndStop(Find("frog"));
    sSound* bird = Find("bird");
    sndStop(bird);
    sndPlayPos(bird, 0, 0, 1);
    // Distance 50 of 100 gives volume 1 - 0.25 = 0.75.
    sndSetPos(bird, 0, 50);
    EXPECT_NEAR(Now(), OutAt(0.75f), 2);
    sndSetPos(bird, 0, 500);
    EXPECT_EQ(Now(), 0);
    // Unlike sndPlayPos, which refuses to start a sound out of range, sndSetPos keeps it running,
    // so it can be heard again on coming closer.
    EXPECT_EQ(sndIsPlaying(bird), 1);

    // A sound loaded by name has no radius: heard as it is, centred.
    sSound* plain = sndLoad("fx.wav", SND_CHANNEL_SOUND);
    sndSetVolume(plain, 0.5f);
    EXPECT_EQ(sndPlayPos(plain, 5000, 0, 1), 1);
    // With no radius the distance does not count, and the volume set beforehand is kept instead of
    // being worked out from the position.
    EXPECT_FLOAT_EQ(plain->volume, 0.5f);
    sndStop(bird);
    const std::vector<int16_t> out = Render(4);
    EXPECT_NEAR(out[6], OutAt(0.5f), 2);
    EXPECT_EQ(out[6], out[7]);
}

// A pan reaches every voice, so a voice chosen later sounds from the same side.
TEST_F(SoundScriptTest, PanHoldsForEveryVoice) {
    Put("a.wav", Wav(Level(200, 1000)));
    Put("b.wav", Wav(Level(200, 2000)));
    Script("[pair]\nname0=pa\nname1=pb\n[pa]\nname=a.wav\npan=1\n[pb]\nname=b.wav\npan=1\n");
    ASSERT_EQ(sndLoadScript("sounds.ini"), 3);
    sSound* s = Find("pair");
    // Set once, before the first play, while either voice may still be chosen. Both sections need
    // pan=1, since a voice without a pan range would stay centred.
    sndSetPan(s, -1.0f);
    std::set<int> heard;
    for (int i = 0; i < 10; ++i) {
        sndPlay(s, 0);
        const std::vector<int16_t> out = Render(1);
        heard.insert(out[0]);
        EXPECT_EQ(out[1], 0) << "hard left";
        // Plays past the 200 frames of the file, so the next play starts from rest and may choose
        // the other voice.
        Render(300);
    }
    EXPECT_EQ(heard.size(), 2u);
}

// For a sound loaded by name the factor multiplies the file's own rate. For a script's sound it is
// a position between minfrq and maxfrq.
TEST_F(SoundScriptTest, PlaybackFrequency) {
    Put("ramp.wav", Wav(Ramp(20000)));
    Put("low.wav", soundgen::Wav(soundgen::AsBytes(Ramp(20000)), 2, 22050, 16));
    Script("[range]\nname=ramp.wav\nminfrq=0.5\nmaxfrq=1.5\n[fixed]\nname=ramp.wav\n");
    ASSERT_EQ(sndLoadScript("sounds.ini"), 2);
    sSound* byName = sndLoad("ramp.wav", SND_CHANNEL_SOUND);
    sSound* low = sndLoad("low.wav", SND_CHANNEL_SOUND);
    struct Case {
        sSound* sound;
        float factor;
        double step;  // source frames per output frame
    };
    // "range" at 0.5 lies half way between 0.5 and 1.5, so it steps by 1.0; "fixed" has equal
    // limits and ignores the factor. For the plain sound, 10.0 is held to 200000 Hz and 0.0 to 100
    // Hz. The 22050 Hz file advances half a frame per output frame at factor 1.
    const Case cases[] = {
        {byName, 1.0f, 1.0},  {byName, 2.0f, 2.0},          {byName, 0.5f, 0.5},
        {byName, 10.0f, 200000.0 / 44100}, {byName, 0.0f, 100.0 / 44100},
        {low, 1.0f, 0.5},     {low, 2.0f, 1.0},
        {Find("range"), 0.5f, 1.0}, {Find("range"), 1.0f, 1.5}, {Find("range"), 0.0f, 0.5},
        {Find("fixed"), 2.0f, 1.0}, {Find("fixed"), 0.0f, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.factor << " step " << c.step);
        // Rewinds, so that output frame 0 matches source frame 0.
        sndStop(c.sound);
        sndSetFrequency(c.sound, c.factor);
        sndPlay(c.sound, 1);
        const std::vector<int16_t> out = Render(2000);
        // The left side of the ramp holds its own frame number, so frame i of the output should
        // read i * step. Even the fastest case reaches about frame 9066, short of the file's end.
        for (int i : {0, 100, 1000, 1999}) EXPECT_NEAR(out[size_t(2 * i)], i * c.step, 1.0) << i;
        sndStop(c.sound);
    }
}

TEST_F(SoundScriptTest, SoundsFromRawPcm) {
    const std::vector<int16_t> ramp = Ramp(1000);
    plat::PcmFormat stereo;
    // 4003 bytes are passed; the last 3 do not fill a 4-byte frame and are dropped, leaving 1000
    // frames.
    sSound* s = sndLoadPCM(ramp.data(), int(ramp.size() * 2) + 3, stereo, SND_CHANNEL_MUSIC);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->voices[0].buffer);
    EXPECT_FALSE(s->voices[0].decoder) << "held whole, also on the music channel";
    EXPECT_EQ(s->voices[0].buffer->SizeBytes(), 4000) << "whole frames";
    // Length is in seconds: 4000 bytes at 176400 bytes per second, about 0.023.
    EXPECT_DOUBLE_EQ(s->voices[0].length, 4000.0 / (kRate * 4));
    EXPECT_TRUE(s->name.IsEmpty());
    sndPlay(s, 0);
    const std::vector<int16_t> out = Render(1100);
    EXPECT_TRUE(std::equal(ramp.begin(), ramp.end(), out.begin()));
    EXPECT_EQ(out[2 * 1000], 0);

    // Eight-bit PCM is unsigned with 128 as its middle, so this runs from silence to both extremes
    // and back.
    const uint8_t mono8[] = {128, 255, 0, 128};
    plat::PcmFormat eight;
    eight.channels = 1;
    eight.bitsPerSample = 8;
    eight.samplesPerSec = 11025;
    ASSERT_NE(sndLoadPCM(mono8, 4, eight, SND_CHANNEL_SOUND), nullptr);

    plat::PcmFormat three = stereo;
    three.channels = 3;
    // The refusals return null rather than a silent handle: no data, no bytes, less than one
    // frame, three channels, and a channel that does not exist.
    EXPECT_EQ(sndLoadPCM(nullptr, 400, stereo, SND_CHANNEL_SOUND), nullptr);
    EXPECT_EQ(sndLoadPCM(ramp.data(), 0, stereo, SND_CHANNEL_SOUND), nullptr);
    EXPECT_EQ(sndLoadPCM(ramp.data(), 3, stereo, SND_CHANNEL_SOUND), nullptr) << "not one frame";
    EXPECT_EQ(sndLoadPCM(ramp.data(), 400, three, SND_CHANNEL_SOUND), nullptr);
    EXPECT_EQ(sndLoadPCM(ramp.data(), 400, stereo, sndChannel(3)), nullptr);
    // The two accepted sounds hold slots; the refused calls took none.
    EXPECT_EQ(Slots(), 2);

    sndRelease(s);
    sndPlayFile("", SND_CHANNEL_SOUND);
    EXPECT_EQ(Slots(), 1);

    // Without a device: a handle that plays nothing.
    sndDone();
    // Lack of a device is not an error in the arguments, so a handle comes back and callers need
    // no special case.
    sSound* silent = sndLoadPCM(ramp.data(), 400, stereo, SND_CHANNEL_SOUND);
    ASSERT_NE(silent, nullptr);
    EXPECT_FALSE(silent->voices[0].buffer);
    sndPlay(silent, 1);
    EXPECT_EQ(sndIsPlaying(silent), 0);
}

// Effects, other sounds and music play at once, so a stop that reached beyond its own channel
// would show.
TEST_F(SoundScriptTest, StoppingAWholeChannel) {
    Put("fx.wav", Wav(Level(50000, 1000)));
    Put("m.wav", Wav(Level(50000, 1000)));
    sSound* fx1 = sndLoad("fx.wav", SND_CHANNEL_SOUND);
    sSound* fx2 = sndLoad("fx.wav", SND_CHANNEL_SOUND);
    sSound* other = sndLoad("fx.wav", SND_CHANNEL_OTHER);
    sSound* music = sndLoad("m.wav", SND_CHANNEL_MUSIC);
    for (sSound* s : {fx1, other, music}) sndPlay(s, 1);
    // Put in mid-fade, to check that stopping the channel ends the fade along with the sound.
    sndFadeIn(fx2, 1);
    // Lets the stream's played count move off zero, so that the rewind checked below means
    // something.
    for (int i = 0; i < 3; ++i) Frame();

    sndStopChannel(SND_CHANNEL_SOUND);
    EXPECT_EQ(sndIsPlaying(fx1), 0);
    EXPECT_EQ(sndIsPlaying(fx2), 0);
    EXPECT_EQ(fx2->flags & SND_FADE_MASK, 0u);
    EXPECT_EQ(sndIsPlaying(other), 1);
    EXPECT_EQ(sndIsPlaying(music), 1);

    sndStopChannel(SND_CHANNEL_MUSIC);
    EXPECT_EQ(sndIsPlaying(music), 0);
    EXPECT_EQ(music->voices[0].played, 0) << "rewound";
    EXPECT_EQ(sndIsPlaying(other), 1);
    sndStopChannel(sndChannel(7));  // no such channel: nothing happens
    EXPECT_EQ(sndIsPlaying(other), 1);
}

}  // namespace
