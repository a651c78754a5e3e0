// The sound system on a mixer rendered by the test, with a stepped clock and
// a stepped mixing thread: loading and copies, playing and stopping,
// volumes and channels, streams refilled from both threads, broken files,
// and the order of shutdown.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/engine/sound_fixture.h"

namespace {

using namespace sound_test;

// Levels are in hundredths of a decibel, from 0 at full volume to -10000 for silence. The tests
// further on derive their expected samples from these two curves.
TEST(SoundLevels, VolumeAndPanCurves) {
    struct Case {
        float value;
        int volume, pan;
    };
    // The pan curve mirrors the volume curve: the size of a pan p is the drop in volume at 1 -
    // |p|, with the sign of p. Pan 0.9 gives 1973 because volume 0.1 gives -1973. Values outside
    // the range act like its nearest end, so 2 counts as 1, and a negative volume is silent.
    const Case cases[] = {
        {1.0f, 0, 10000}, {0.5f, -512, 512},  {0.1f, -1973, 73}, {0.9f, -73, 1973}, {0.0f, -10000, 0},
        {2.0f, 0, 10000}, {-1.0f, -10000, -10000}, {-0.5f, -10000, -512},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sndVolumeToDb(c.value), c.volume) << c.value;
        EXPECT_EQ(sndPanToDb(c.value), c.pan) << c.value;
    }
}

// The files exist and hold valid wave data, so a refusal comes from the name or the channel and
// not from the contents.
TEST_F(SoundTest, NamesThatLoadNothing) {
    Put("a.mp3", Wav(Level(100, 1000)));
    Put("wav", Wav(Level(100, 1000)));
    Put("a.wav", Wav(Level(100, 1000)));
    EXPECT_EQ(sndLoad(nullptr, SND_CHANNEL_SOUND), nullptr);
    EXPECT_EQ(sndLoad("", SND_CHANNEL_SOUND), nullptr);
    EXPECT_EQ(sndLoad("a.mp3", SND_CHANNEL_SOUND), nullptr);
    // The name "wav" has no dot, so it is not taken for an extension.
    EXPECT_EQ(sndLoad("wav", SND_CHANNEL_SOUND), nullptr);
    // A good file on a channel that does not exist is refused as well.
    EXPECT_EQ(sndLoad("a.wav", sndChannel(3)), nullptr);
    EXPECT_EQ(sndPlayFile("", SND_CHANNEL_SOUND), nullptr);
    // Refused loads must not use up slots; a broken file, by contrast, does get a handle.
    EXPECT_EQ(Slots(), 0);
}

TEST_F(SoundTest, FilesResolveFromTheStartFolderIgnoringCase) {
    Put("data/Sounds/Click.wav", Wav(Level(100, 1000)));
    sSound* s = sndLoad("data/sounds/CLICK.WAV", SND_CHANNEL_SOUND);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(Voice(s).buffer);
    // The handle keeps the name as the caller spelled it, not as it is on disk.
    EXPECT_STREQ(s->name.c_str(), "data/sounds/CLICK.WAV");
    // Ogg Vorbis also goes by ".oga".
    Put("data/Sounds/Tune.oga", soundgen::EncodeOgg(soundgen::Tone(4410, 2, kRate, 440), 2, kRate));
    sSound* tune = sndLoad("data/Sounds/Tune.oga", SND_CHANNEL_SOUND);
    ASSERT_NE(tune, nullptr);
    EXPECT_TRUE(Voice(tune).buffer);
}

// Whether a voice streams depends on both size and channel: music streams even when tiny, while
// effects do so once they are long.
TEST_F(SoundTest, ShortEffectsAreStaticLongOnesAndMusicStreamed) {
    Put("small.wav", Wav(Level(1000, 100)));
    Put("600k.wav", Wav(Level(150000, 100)));  // 600,000 bytes
    Put("2m.wav", Wav(Level(500000, 100)));    // 2,000,000 bytes
    struct Case {
        const char* file;
        sndChannel channel;
        bool streamed;
        int bufferBytes;
    };
    // Frames are 4 bytes, so small.wav holds 4000 bytes and as an effect gets a buffer of exactly
    // that size. A streamed voice gets the ring's size however short its file is.
    const Case cases[] = {
        {"small.wav", SND_CHANNEL_SOUND, false, 4000},
        {"600k.wav", SND_CHANNEL_SOUND, false, 600000},
        {"2m.wav", SND_CHANNEL_SOUND, true, kSndRingBytes},
        {"small.wav", SND_CHANNEL_MUSIC, true, kSndRingBytes},
        {"2m.wav", SND_CHANNEL_OTHER, true, kSndRingBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        sndDone();  // each a first load, not a copy
        Start(false);
        sSound* s = sndLoad(c.file, c.channel);
        ASSERT_NE(s, nullptr);
        sSoundVoice& v = Voice(s);
        ASSERT_TRUE(v.buffer);
        EXPECT_EQ(v.decoder != nullptr, c.streamed);
        EXPECT_EQ(v.buffer->SizeBytes(), c.bufferBytes);
        EXPECT_EQ(int((s->flags & SND_CHANNEL_MASK) >> SND_CHANNEL_SHIFT), int(c.channel));
        EXPECT_EQ((s->flags >> SND_VOICES_SHIFT) & 15, 1u);
        if (c.streamed) {
            // A file shorter than the ring counts its own bytes as written: small.wav as music
            // gives 4000 and not the ring's size.
            EXPECT_EQ(v.written, std::min(v.size, kSndRingBytes)) << "the ring starts full";
        }
        // Length in seconds comes from the size of the whole sound and not of the buffer: 600000
        // bytes at 176400 per second are about 3.4.
        EXPECT_DOUBLE_EQ(v.length, double(v.size) / (kRate * 4));
    }
}

// Loading a name again gives a new handle with its own play state over shared samples, so handles
// can play, stop and be freed independently.
TEST_F(SoundTest, CopiesOfOneEffectPlayTogetherAndOutliveEachOther) {
    Put("fx/hit.wav", Wav(Level(20000, 3000)));
    sSound* a = sndLoad("fx/hit.wav", SND_CHANNEL_SOUND);
    sSound* b = sndLoad("FX\\HIT.wav", SND_CHANNEL_SOUND);  // the same name to the table
    sSound* c = sndLoad("fx/hit.wav", SND_CHANNEL_SOUND);
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(a != b && b != c && a != c);
    EXPECT_STREQ(b->name.c_str(), "fx/hit.wav") << "a copy keeps the first name";
    for (sSound* s : {a, b, c}) ASSERT_TRUE(Voice(s).buffer);

    for (sSound* s : {a, b, c}) sndPlay(s, 1);
    // Three copies of level 3000 add up in the mix, so each output sample shows how many are
    // playing.
    EXPECT_EQ(Render(100)[0], 9000);
    // Release silences the sound at once, though its slot stays taken until a sweep.
    sndRelease(b);
    EXPECT_EQ(sndIsPlaying(b), 0);
    EXPECT_EQ(Render(100)[0], 6000);
    EXPECT_EQ(sndIsPlaying(a), 1);
    EXPECT_EQ(sndIsPlaying(c), 1);

    // The next sweep frees it, and its slot is the next one taken.
    sndPlayFile("", SND_CHANNEL_SOUND);
    EXPECT_EQ(sndTable(nullptr)[1], nullptr);
    sSound* d = sndLoad("fx/hit.wav", SND_CHANNEL_SOUND);
    // The lowest free slot is filled first, so a slot number does not identify a sound for good.
    EXPECT_EQ(sndTable(nullptr)[1], d);

    // The original goes; its copies keep the samples they share.
    sndRelease(a);
    sndPlayFile("", SND_CHANNEL_SOUND);
    EXPECT_EQ(sndTable(nullptr)[0], nullptr);
    sndPlay(d, 0);
    // The handle that first loaded the file is gone; c and d still play from the shared samples,
    // 3000 each.
    EXPECT_EQ(Render(100)[0], 6000);
}

TEST_F(SoundTest, PlayOnceLoopStopAndPause) {
    Put("ramp.wav", Wav(Ramp(1000)));
    sSound* s = sndLoad("ramp.wav", SND_CHANNEL_SOUND);
    ASSERT_TRUE(s && Voice(s).buffer);

    sndPlay(s, 0);
    EXPECT_EQ(sndIsPlaying(s), 1);
    std::vector<int16_t> out = Render(1200);
    // The ramp holds its frame number on the left side, so this is the file's last frame.
    EXPECT_EQ(out[2 * 999], 999);
    EXPECT_EQ(out[2 * 1000], 0) << "silence after the end";
    EXPECT_EQ(sndIsPlaying(s), 0);
    EXPECT_EQ(s->flags & SND_PLAYING, 0u);

    sndPlay(s, 1);
    out = Render(1200);
    // Output frame 1100 is 100 frames into the second pass over the 1000-frame file.
    EXPECT_EQ(out[2 * 1100], 100) << "looped";
    EXPECT_NE(s->flags & SND_LOOP, 0u);
    // The second argument sets the loop bit with 1, clears it with 0 and leaves it alone with -1.
    sndPlay(s, -1);  // keeps the loop bit
    EXPECT_NE(s->flags & SND_LOOP, 0u);

    sndPause(s);
    EXPECT_EQ(sndIsPlaying(s), 0);
    EXPECT_EQ(Render(10)[0], 0);
    sndPlay(s, -1);
    // The 1200 frames rendered before the pause end at 1200 - 1000 = 200, and rendering while
    // paused did not move the position.
    EXPECT_EQ(Render(1)[0], 200) << "a pause goes on where it was";

    sndStop(s);
    EXPECT_EQ(sndIsPlaying(s), 0);
    sndPlay(s, -1);
    EXPECT_EQ(Render(1)[0], 0) << "a stop rewinds";

    Render(300);
    sndPause(s);
    // The sound is already silent here, so the stop has to rewind a sound that is not running.
    sndStop(s);
    sndPlay(s, -1);
    EXPECT_EQ(Render(1)[0], 0) << "a paused sound stopped plays from the start";
}

TEST_F(SoundTest, VolumesPanAndChannels) {
    Put("fx.wav", Wav(Level(50000, 10000)));
    Put("music.wav", Wav(Level(50000, 10000)));
    sSound* fx = sndLoad("fx.wav", SND_CHANNEL_SOUND);
    sSound* music = sndLoad("music.wav", SND_CHANNEL_MUSIC);
    ASSERT_TRUE(fx && music);
    // Turns a level into the expected sample of a 10000 input: -512 gives about 5546 and -1973
    // about 1032.
    auto level = [](int db) { return int(std::lrint(10000 * std::pow(10.0, db / 2000.0))); };

    // Channel volumes outlive sndDone, which is why the fixture puts them back to 1 in TearDown.
    sndSetChannelVolume(0.5f, SND_CHANNEL_MUSIC);
    EXPECT_FLOAT_EQ(sndGetChannelVolume(SND_CHANNEL_MUSIC), 0.5f);
    sndPlay(music, 1);
    EXPECT_NEAR(Render(4)[6], level(-512), 2) << "music at volume 1 on a channel at 0.5";
    // Paused so that the next render holds the effect alone; the two would otherwise add up.
    sndPause(music);
    sndPlay(fx, 1);
    EXPECT_EQ(Render(4)[6], 10000) << "other channels keep their volume";
    sndPause(fx);

    sndSetVolume(fx, 0.1f);
    // The stored volume is the sound's own; the channel's share is applied on output and not
    // written back.
    EXPECT_FLOAT_EQ(fx->volume, 0.1f);
    sndPlay(fx, 1);
    EXPECT_NEAR(Render(4)[6], level(-1973), 2);
    sndPause(fx);
    sndSetVolume(fx, 7.0f);
    // Out-of-range volumes are cut to 0..1, for a sound here and for a channel below.
    EXPECT_FLOAT_EQ(fx->volume, 1.0f);
    sndSetChannelVolume(-3.0f, SND_CHANNEL_SOUND);
    EXPECT_FLOAT_EQ(sndGetChannelVolume(SND_CHANNEL_SOUND), 0.0f);
    sndPlay(fx, 1);
    // The sound runs on while its channel is silent, so raising the channel lets it be heard
    // without another play.
    EXPECT_EQ(Render(4)[6], 0) << "a silent channel";
    sndSetChannelVolume(1.0f, SND_CHANNEL_SOUND);  // applied to what plays
    const std::vector<int16_t> full = Render(4);
    EXPECT_EQ(full[6], 10000);

    sndSetPan(fx, 1.0f);  // a sound loaded by name has no pan range
    const std::vector<int16_t> panned = Render(4);
    EXPECT_EQ(panned[6], panned[7]);
    EXPECT_EQ(panned[6], 10000);

    // Fire and forget refuses a channel below 0.01.
    sndSetChannelVolume(0.009f, SND_CHANNEL_SOUND);
    EXPECT_EQ(sndPlayFile("fx.wav", SND_CHANNEL_SOUND), nullptr);
    sndSetChannelVolume(0.01f, SND_CHANNEL_SOUND);
    // The limit itself is accepted: 0.009 is refused and 0.01 plays.
    EXPECT_NE(sndPlayFile("fx.wav", SND_CHANNEL_SOUND), nullptr);
}

// Pausing marks the sounds that were playing with SND_PAUSED_ALL, and resuming starts the marked
// ones, so a sound that was idle stays idle.
TEST_F(SoundTest, PauseAllResumesExactlyWhatPlayed) {
    Put("a.wav", Wav(Level(20000, 100)));
    sSound* looping = sndLoad("a.wav", SND_CHANNEL_SOUND);
    sSound* once = sndLoad("a.wav", SND_CHANNEL_SOUND);
    sSound* idle = sndLoad("a.wav", SND_CHANNEL_SOUND);
    Put("b.wav", Wav(Level(20000, 100)));
    sSound* stream = sndLoad("b.wav", SND_CHANNEL_MUSIC);
    ASSERT_TRUE(stream && Voice(stream).decoder);
    sndPlay(looping, 1);
    sndPlay(once, 0);
    sndPlay(stream, 1);
    Render(100);

    sndPauseAll(0);
    for (sSound* s : {looping, once, idle, stream}) EXPECT_EQ(sndIsPlaying(s), 0);
    EXPECT_EQ(Render(10)[0], 0);
    // Without a mark the idle sound cannot be started by the resume below.
    EXPECT_EQ(idle->flags & SND_PAUSED_ALL, 0u);

    sndPauseAll(1);
    EXPECT_EQ(sndIsPlaying(looping), 1);
    EXPECT_EQ(sndIsPlaying(once), 1);
    EXPECT_EQ(sndIsPlaying(stream), 1);
    EXPECT_EQ(sndIsPlaying(idle), 0);
    // Loop bits survive the pause: the looping sound still loops, and the one played once will
    // still end.
    EXPECT_NE(looping->flags & SND_LOOP, 0u);
    EXPECT_EQ(once->flags & SND_LOOP, 0u);
    // The stream bit is needed again after the resume, because the ring must go on being refilled.
    EXPECT_NE(stream->flags & SND_STREAM, 0u);
    // The marks are cleared, so a later pause and resume does not bring back sounds from this one.
    for (sSound* s : {looping, once, stream}) EXPECT_EQ(s->flags & SND_PAUSED_ALL, 0u);
}

TEST_F(SoundTest, FireAndForgetSoundsAreFreedOnceFinished) {
    Put("click.wav", Wav(Level(500, 100)));
    sSound* first = sndPlayFile("click.wav", SND_CHANNEL_SOUND);
    ASSERT_NE(first, nullptr);
    // The release mark is set from the start, so nobody has to free the handle. A caller that
    // keeps the pointer must not use it after the sound has ended and a sweep has run.
    EXPECT_NE(first->flags & SND_RELEASE, 0u);
    EXPECT_EQ(sndIsPlaying(first), 1);
    ASSERT_NE(sndPlayFile("click.wav", SND_CHANNEL_SOUND), nullptr);
    EXPECT_EQ(Slots(), 2) << "a playing sound is not swept";
    // The 500-frame file ends within these 600 frames, which makes both handles ready for the
    // sweep.
    Render(600);
    sndPlayFile("", SND_CHANNEL_SOUND);  // sweeps, then refuses the name
    EXPECT_EQ(Slots(), 0);
}

// Broken files give a handle that plays nothing; every call on it is harmless.
TEST_F(SoundTest, BrokenFilesPlayNothing) {
    const Bytes good = Wav(Level(4000, 1000));
    // Thirty bytes end inside the format chunk, before any samples.
    Bytes truncatedHeader(good.begin(), good.begin() + 30);
    // A well-formed file with format tag 3, floating point, which is not played: being readable as
    // RIFF is not enough.
    Bytes floatWav = soundgen::Riff({soundgen::Chunk("fmt ", soundgen::FormatBody(3, 2, kRate, 16)),
                                     soundgen::Chunk("data", Bytes(400, 1))});
    const Bytes ogg = soundgen::EncodeOgg(soundgen::Tone(20000, 2, kRate, 440), 2, kRate);
    // Sixty bytes cannot hold the headers a Vorbis decoder needs.
    Bytes truncatedOgg(ogg.begin(), ogg.begin() + 60);
    Bytes garbage(5000);
    // Computed and not random, so a failure can be repeated.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 131 + 7);
    Put("header.wav", truncatedHeader);
    Put("float.wav", floatWav);
    Put("empty.wav", soundgen::Wav(Bytes(), 2, kRate, 16));
    Put("cut.ogg", truncatedOgg);
    Put("garbage.ogg", garbage);
    Put("garbage.wav", garbage);
    for (const char* name : {"missing.wav", "header.wav", "float.wav", "empty.wav", "cut.ogg", "garbage.ogg",
                             "garbage.wav"}) {
        SCOPED_TRACE(name);
        // Both channels are tried, so that the path for whole effects and the one for streams meet
        // the same bad files.
        for (sndChannel channel : {SND_CHANNEL_SOUND, SND_CHANNEL_MUSIC}) {
            sSound* s = sndLoad(name, channel);
            // The caller gets a handle even for a missing file and need not treat it as an error;
            // the voice just has neither buffer nor decoder.
            ASSERT_NE(s, nullptr);
            EXPECT_FALSE(Voice(s).buffer);
            EXPECT_FALSE(Voice(s).decoder);
            sndPlay(s, 1);
            sndSetVolume(s, 0.5f);
            sndSetPan(s, 1.0f);
            EXPECT_EQ(sndIsPlaying(s), 0);
            // Runs the main loop's update while the sound has been asked to loop, so the refill
            // also meets a voice without a buffer.
            Frame();
            sndStop(s);
            sndPause(s);
            // Fifty stereo frames are 100 samples, all of them silence.
            EXPECT_EQ(Render(50), std::vector<int16_t>(100, 0));
            sndRelease(s);
        }
    }

    const std::string log = dir.Read("gerr.log");
    // A file that opens but has no samples gets its own message, so an empty sound can be told
    // from a damaged one.
    for (const char* line : {"-> Sound file \"missing.wav\" is missing or cannot be decoded\r\n",
                             "-> Sound file \"float.wav\" is missing or cannot be decoded\r\n",
                             "-> Sound file \"garbage.ogg\" is missing or cannot be decoded\r\n",
                             "-> Sound file \"empty.wav\" holds no samples\r\n"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\nin:\n" << log;
    }

    // A file cut inside its samples plays what it holds.
    Bytes cut(good.begin(), good.begin() + 44 + 1000);
    Put("cut.wav", cut);
    sSound* s = sndLoad("cut.wav", SND_CHANNEL_SOUND);
    ASSERT_TRUE(s && Voice(s).buffer);
    // The header promises 16000 bytes, but the buffer takes the 1000 present, 250 frames.
    EXPECT_EQ(Voice(s).buffer->SizeBytes(), 1000);
}

TEST_F(SoundTest, DebugListingOfTheTable) {
    Put("fx.wav", Wav(Level(1000, 100)));
    Put("theme.ogg", soundgen::EncodeOgg(soundgen::Tone(20000, 2, kRate, 440), 2, kRate));
    // Loaded first so that it takes slot 0, which is emptied before the listing.
    sSound* gone = sndLoad("fx.wav", SND_CHANNEL_SOUND);
    sndPlay(sndLoad("theme.ogg", SND_CHANNEL_MUSIC), 1);
    sndPlayFile("fx.wav", SND_CHANNEL_SOUND);
    sndLoad("fx.wav", SND_CHANNEL_OTHER);
    sndRelease(gone);
    sndPlayFile("", SND_CHANNEL_SOUND);  // frees slot 0
    sndDBGOut();
    const std::string log = dir.Read("gerr.log");
    // In the listing bQuant=1 goes with the looping sound and bAuto=1 with the one started by
    // sndPlayFile. A sound on SND_CHANNEL_OTHER gets no channel word.
    const std::vector<std::string> lines = {
        "--------------- sndDBGOut() - START -------------",
        "SoundLib[1]: MUSIC name=theme.ogg bQuant=1 bAuto=0 IsPlay=1",
        "SoundLib[2]: SOUND name=fx.wav bQuant=0 bAuto=1 IsPlay=1",
        "SoundLib[3]: name=fx.wav bQuant=0 bAuto=0 IsPlay=0",
        "--------------- sndDBGOut() - FINISH -------------",
    };
    size_t at = 0;
    for (const std::string& line : lines) {
        // The line ends once, with the log's own CR LF.
        const size_t found = log.find(" -> " + line + "\r\n", at);
        // The search for a line starts where the one before it was found, so the order of the
        // lines is checked too.
        ASSERT_NE(found, std::string::npos) << line << "in:\n" << log;
        at = found;
    }
    // An empty slot is left out altogether, and the others keep their own numbers.
    EXPECT_EQ(log.find("SoundLib[0]"), std::string::npos);
}

// A long Ogg streamed once: the output is its decoded samples, without gaps
// or repeats, then silence; it stops by itself rewound, ready to play again.
TEST_F(SoundTest, StreamPlaysItsSamplesThenStopsRewound) {
    const Bytes file = soundgen::EncodeOgg(soundgen::NoisyTone(441000, 2, kRate, 330), 2, kRate);
    Put("music/theme.ogg", file);
    // A second decoder on the same bytes gives the reference, so the comparison covers the
    // streaming and not the quality of the encoding.
    CFileOGG decoder;
    ASSERT_EQ(decoder.OpenSource(std::make_unique<CSoundMemorySource>(file)), 0);
    // 441000 frames of 4 bytes.
    ASSERT_EQ(decoder.size, 1764000);
    std::vector<int16_t> reference(size_t(decoder.size / 2));
    decoder.Read(reference.data(), decoder.size, 0);

    sSound* s = sndLoad("music/theme.ogg", SND_CHANNEL_MUSIC);
    ASSERT_TRUE(s && Voice(s).decoder);
    sndPlay(s, 0);
    EXPECT_NE(s->flags & SND_STREAM, 0u);
    std::vector<int16_t> out;
    // Ten seconds take 200 frames; the limit of 230 ends the loop even if the stream never stops
    // by itself.
    for (int i = 0; i < 230 && sndIsPlaying(s); ++i) {
        const std::vector<int16_t> frame = Frame();
        out.insert(out.end(), frame.begin(), frame.end());
    }
    // Must hold before the comparison, which reads as many samples from the output as the
    // reference has.
    ASSERT_GE(out.size(), reference.size());
    EXPECT_TRUE(std::equal(reference.begin(), reference.end(), out.begin())) << "the samples as decoded";
    EXPECT_TRUE(std::all_of(out.begin() + long(reference.size()), out.end(), [](int16_t v) { return v == 0; }));

    EXPECT_EQ(sndIsPlaying(s), 0) << "stopped by itself";
    EXPECT_EQ(s->flags & SND_STREAM, 0u);
    // The margin is four steps of stereo samples, 200 ms: the end is noticed at a refill and not
    // at the exact sample.
    EXPECT_LT(out.size(), reference.size() + 2 * 4 * kFramesPerStep) << "stopped soon after the end";
    EXPECT_EQ(Voice(s).played, 0);
    // The rewind also fills the ring again, so the next play has its data ready without waiting
    // for a refill.
    EXPECT_EQ(Voice(s).written, kSndRingBytes);
    sndPlay(s, 0);
    const std::vector<int16_t> again = Frame();
    EXPECT_TRUE(std::equal(again.begin(), again.end(), reference.begin())) << "plays again from the start";
}

// The same stream looping, refilled by the mixing thread every 100 ms and by
// the main loop between, with each pass held to its own interval.
TEST_F(SoundTest, StreamRefilledFromTheThreadAndTheMainLoop) {
    // SetUp started the system without a thread, so it is ended and started again with the stepped
    // one.
    sndDone();
    Start(true);
    const std::vector<int16_t> samples = Ramp(300000);  // 1.2 MB: longer than the ring
    Put("long.wav", Wav(samples));
    sSound* s = sndLoad("long.wav", SND_CHANNEL_SOUND);
    ASSERT_TRUE(s && Voice(s).decoder) << "streamed for its size";
    sndPlay(s, 1);

    std::vector<int16_t> out;
    // Whole frames per millisecond, 44, so 50 ms render 2200 frames. The clock moves after the
    // render, as in Frame.
    auto render = [&](int ms) {
        const std::vector<int16_t> part = Render(kRate / 1000 * ms);
        out.insert(out.end(), part.begin(), part.end());
        Advance(ms);
    };
    int threadPasses = 0, mainPasses = 0;
    // 17 s, the sound looping more than twice. In each 200 ms the main loop
    // refills at two frames of 50 ms; then the thread is woken twice: 50 ms
    // after the main loop's pass it does nothing, 100 ms after it refills.
    for (int step = 0; step < 170; ++step) {
        render(50);
        // A pass that refills moves the played count, so comparing it shows whether a wake did any
        // work.
        const int64_t before = Voice(s).played;
        // In a cycle of four steps the main loop runs at 0 and 1 and the thread at 2 and 3. At
        // step 2 the last pass is 50 ms old, too recent for the thread; at step 3 it is 100 ms old
        // and the thread refills. At the next step 0 another 50 ms have gone by, enough for the
        // main loop.
        if (step % 4 == 3 || step % 4 == 2) {
            ASSERT_TRUE(sndStepThread());
            threadPasses += Voice(s).played != before;
        } else {
            sndUpdate(0);
            mainPasses += Voice(s).played != before;
        }
    }
    // 170 steps are 42 full cycles and two steps over: one thread refill per cycle gives 42, and
    // two main refills per cycle give 84, plus 2 from the last two steps.
    EXPECT_EQ(threadPasses, 42);
    EXPECT_EQ(mainPasses, 86);
    EXPECT_EQ(sndIsPlaying(s), 1);
    for (size_t i = 0; i < out.size(); ++i) {
        // The file repeats from its first sample, so the index wraps at its length; a refill
        // placed wrongly in the ring would show as a jump in the ramp.
        ASSERT_EQ(out[i], samples[i % samples.size()]) << "sample " << i;
    }

    // Too soon: 40 ms after a pass for the main loop, 70 ms for the thread.
    const int64_t played = Voice(s).played;
    // The last step of the loop was a main pass, and all the times below count from it: 40 ms,
    // then 70, then 100.
    render(40);
    sndUpdate(0);
    EXPECT_EQ(Voice(s).played, played);
    render(30);
    ASSERT_TRUE(sndStepThread());
    EXPECT_EQ(Voice(s).played, played);
    render(30);
    ASSERT_TRUE(sndStepThread());
    EXPECT_GT(Voice(s).played, played);
    // Wakes are counted whether or not they refill: two per cycle over 42 cycles make 84, and two
    // more come from the lines above.
    EXPECT_EQ(sndThreadPasses(), 84 + 2);
}

// Shuts down with a looping stream and a looping effect still running, then uses the system
// without a device, and then starts it again.
TEST_F(SoundTest, ShutdownStopsTheThreadThenFreesEverySound) {
    sndDone();
    Start(true);
    EXPECT_EQ(sndIsInited(), 1);
    Put("long.wav", Wav(Ramp(300000)));
    Put("fx.wav", Wav(Level(1000, 100)));
    sSound* stream = sndLoad("long.wav", SND_CHANNEL_MUSIC);
    sndPlay(stream, 1);
    sndPlay(sndLoad("fx.wav", SND_CHANNEL_SOUND), 1);
    Advance(500);
    // The thread has had work to do before the shutdown, as 500 ms is well past its interval.
    ASSERT_TRUE(sndStepThread());
    EXPECT_EQ(Slots(), 2);

    sndDone();
    EXPECT_EQ(sndIsInited(), 0);
    EXPECT_FALSE(sndStepThread()) << "no thread left";
    // Starts at -1, so the 0 expected below has to be written by sndTable.
    int count = -1;
    sndTable(&count);
    EXPECT_EQ(count, 0);
    // The fixture's mixer outlives the sound system, so a buffer left on it would still be heard
    // here.
    EXPECT_EQ(Render(100), std::vector<int16_t>(200, 0)) << "no buffer left on the mixer";
    sndUpdate(0);  // harmless once done
    EXPECT_EQ(sndIsPlaying(stream), 0);

    // Without a device sounds load without buffers; a new start runs again.
    sSound* s = sndLoad("fx.wav", SND_CHANNEL_SOUND);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(Voice(s).buffer);
    sndPlay(s, 1);
    EXPECT_EQ(sndIsPlaying(s), 0);
    // The silent handle loaded without a device is still in the table, so the load that follows
    // finds its name there.
    Start(true);
    sSound* copy = sndLoad("fx.wav", SND_CHANNEL_SOUND);
    ASSERT_TRUE(copy && Voice(copy).buffer) << "a copy of a voice that never opened opens now";
    EXPECT_TRUE(sndStepThread());
}

// The real device (SDL's dummy driver in tests) with the free-running
// thread: start, stream, and end in order, several times over.
TEST(SoundDevice, StartAndEndWithTheRealThread) {
    TempFolder dir;
    dir.Write("music.wav", AsString(Wav(Ramp(20000))));
    // A full path, since the fixture that prepares the folder for relative names is not in use.
    const std::string path = dir.Path("music.wav");
    // Started before the first sndInit and ended after the last sndDone, the same order the
    // fixture keeps.
    sysTimerInit();
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(sndInit(), 1);
        EXPECT_EQ(sndInit(), 1) << "a second start changes nothing";
        sSound* s = sndLoad(path.c_str(), SND_CHANNEL_MUSIC);
        ASSERT_TRUE(s && s->voices[0].decoder);
        sndPlay(s, 1);
        sndUpdate(0);
        // Called with the stream still playing, so the shutdown has to deal with a thread that may
        // be in the middle of its work. Three rounds also show that an end leaves nothing that
        // blocks the next start.
        sndDone();
        EXPECT_EQ(sndIsInited(), 0);
    }
    sysTimerDone();
}

}  // namespace
