#pragma once
// The engine's sound system: sounds loaded from WAV and Ogg Vorbis files by
// name, played on three channels whose volumes scale them. Short sounds are
// decoded whole into one buffer that copies of the sound share; long sounds
// and music stream through a 128 KiB ring that the mixing thread (every
// 100 ms) and the main loop (sndUpdate, at most every 50 ms) refill.
// Sound scripts add sounds of several voices with volume, frequency and pan
// ranges and a hearing radius; sounds can also be made from raw PCM. Fades
// move on in the refill passes.
//
// Every function takes one lock over the sound table and the sounds, so the
// mixing thread never sees a half-made change. All calls but sndUpdate come
// from the main thread. Null or unknown handles are harmless everywhere.

#include <cstdint>
#include <memory>

#include "engine/core/gstring.h"
#include "engine/sound/sound_file.h"
#include "platform/audio/audio.h"

// The engine's sound channels. The game's sound kinds are numbered
// differently and are mapped onto these by the game's sound manager.
enum sndChannel : int {
    SND_CHANNEL_SOUND = 0,  // sound effects
    SND_CHANNEL_MUSIC = 1,  // always streamed
    SND_CHANNEL_OTHER = 2,  // a third channel with its own volume
};
constexpr int kSndChannelCount = 3;

// Bits of sSound::flags.
enum : uint32_t {
    SND_PLAYING = 1u << 0,
    SND_LOOP = 1u << 1,
    SND_CHANNEL_SHIFT = 2,
    SND_CHANNEL_MASK = 3u << 2,
    SND_STREAM = 1u << 4,   // a stream being fed: the refill feeds it
    SND_RELEASE = 1u << 5,  // freed by the next sweep once it no longer plays
    SND_FADE_MASK = 0x3Fu << 6,
    SND_FADE_IN = 1u << 6,       // rises from silence to the sound's volume
    SND_FADE_OUT = 1u << 7,      // falls to silence, then stops
    SND_FADE_PAUSE = 1u << 8,    // with SND_FADE_OUT: pauses instead
    SND_FADE_RELEASE = 1u << 9,  // with SND_FADE_OUT: released instead
    SND_VOICE_SHIFT = 12,  // index of the current voice, 4 bits
    SND_VOICES_SHIFT = 16, // number of voices, 4 bits
    SND_PAUSED_ALL = 1u << 20,
    SND_SINGLE = 1u << 21,  // a second load gives this handle, not a copy
};

constexpr int kSndRingBytes = 131072;           // a streamed voice's buffer
constexpr int kSndStaticLimit = 1048576;        // longer sounds are streamed
constexpr int kSndMaxVoices = 8;
constexpr int kSndFadeMs = 1000;     // a new sound's fade time
constexpr int kSndFadeStepMs = 50;   // fade times are whole steps of this

// One variation of a sound; the current voice is the one played.
struct sSoundVoice {
    int radius2 = 0;  // square of the hearing radius; 0 for sounds loaded by name
    gString file;
    float minVolume = 0.0f;
    float maxVolume = 1.0f;
    float minFreq = 0.0f;
    float maxFreq = 1.0f;
    float panRange = 0.0f;  // scales sndSetPan: a sound loaded by name stays centred
    std::unique_ptr<plat::SoundBuffer> buffer;  // null: the voice plays nothing
    std::unique_ptr<CFileSND> decoder;          // kept open for a streamed voice only
    int64_t written = 0;  // bytes written into a streamed buffer since its start
    int64_t played = 0;   // bytes played since its start
    int size = 0;         // decoded bytes
    int cursor = 0;       // play cursor at the last look of the refill
    double length = 0;    // seconds
};

// One playing or playable sound.
struct sSound {
    uint32_t flags = 0;
    float volume = 1.0f;
    gString name;
    int fadeLeft = 0;              // ms left of the running fade
    int fadeValue = kSndFadeMs;    // the fade time, ms
    int voiceCount = 1;  // voices in use (also in the flags)
    sSoundVoice voices[kSndMaxVoices];
};

// Starts the output device and the mixing thread. 1 on success; on failure
// everything is undone through sndDone, sounds load without buffers and no
// thread runs.
int sndInit();
// Ends the mixing thread (it finishes its pass first), frees every sound
// and closes the device.
void sndDone();
int sndIsInited();

// Loads a sound on a channel; a name already loaded gives a copy sharing
// its decoded data. Null for an empty name, a name not ending in ".wav",
// ".ogg" or ".oga", or a channel outside 0..2. A file that is missing or cannot be
// decoded gives a handle that plays nothing (and a line in the error log).
sSound* sndLoad(const char* file, sndChannel channel);
// Plays the current voice at the full level, ending any fade; loop -1
// keeps the loop bit. A sound of several voices that is at rest (stopped or
// played to its end) first takes a voice at random.
void sndPlay(sSound* sound, int loop);
// Fire and forget: loads, plays once and frees it when done. Null for an
// empty name or a channel whose volume is below 0.01. The handle is freed
// by a later sweep, so it must not be kept.
sSound* sndPlayFile(const char* file, sndChannel channel);
int sndIsPlaying(sSound* sound);
// Stops where it is; sndPlay goes on from there.
void sndPause(sSound* sound);
// Stops and rewinds (a stream refills its ring from the start), ending any
// fade.
void sndStop(sSound* sound);
// Stops the sound; it is freed by the next sweep.
void sndRelease(sSound* sound);
void sndSetVolume(sSound* sound, float volume);
// Scaled by each voice's pan range (0 for sounds loaded by name: no pan).
void sndSetPan(sSound* sound, float pan);
void sndSetChannelVolume(float volume, sndChannel channel);
float sndGetChannelVolume(sndChannel channel);
// 0 pauses every playing sound; non-zero plays again exactly those.
void sndPauseAll(int resume);
// The stream refill pass: at most every 50 ms, and from the mixing thread
// (fromThread 1) at most every 100 ms.
void sndUpdate(int fromThread);
// Writes a listing of the sound table to the error log.
void sndDBGOut();

// Loads the sounds of a sound script (see sound_script.h) into the table,
// each under its section's name, its voices opened and the current one
// chosen at random; a name already in the table is kept as it is. sndLoad
// of such a name gives the sound itself when it is single instance (null
// while it plays), else a copy. Returns the number of sounds added.
int sndLoadScript(const char* file);

// A sound of raw PCM (a whole number of frames is kept), always held in one
// buffer. Null for no data, a format the mixer cannot play or a bad channel.
// It has no name, so sndLoad never finds it.
sSound* sndLoadPCM(const void* pcm, int bytes, const plat::PcmFormat& format, sndChannel channel);

// Stops every sound of the channel, ending their fades.
void sndStopChannel(sndChannel channel);

// Fades run in the refill passes, in steps of at least 50 ms. The fade
// time is rounded to whole 50 ms steps, at least one.
void sndSetFadeTime(sSound* sound, int ms);
// Plays rising from silence to the sound's volume over the fade time; a
// sound fading out turns round from where it is, one already playing
// otherwise stays as it is. loop as sndPlay.
void sndFadeIn(sSound* sound, int loop);
// Falls to silence over the fade time, then stops; `then` SND_FADE_PAUSE
// pauses instead, SND_FADE_RELEASE releases it (as sndRelease). A sound
// that does not play does that at once.
void sndFadeOut(sSound* sound, uint32_t then);

// Positions are relative to the listener, in the units of the hearing
// radius. A sound with a radius gets level (radius2 - d^2) / radius2 as its
// volume and a pan by the side it lies on (x / radius, scaled by its pan
// range); one without (a sound loaded by name) is heard as it is.
void sndSetPos(sSound* sound, float x, float y);
// Sets the position and plays as sndPlay; returns 0, playing nothing new,
// when the sound lies outside its hearing radius.
int sndPlayPos(sSound* sound, float x, float y, int loop);

// Plays at the voice's own rate times minFreq + (maxFreq - minFreq) x
// factor, kept within 100..200000 Hz: for a sound loaded by name, the
// factor itself (2 an octave up).
void sndSetFrequency(sSound* sound, float factor);

// The output level of a volume 0..1 in hundredths of a decibel
// (-10000 silence .. 0), and of a pan -1..1 (-10000 left .. 10000 right).
int sndVolumeToDb(float volume);
int sndPanToDb(float pan);

// ---- Running without a device (tests and tools) ----

// The sound system on a mixer that the caller renders and owns (it must
// outlive sndDone); time comes from the engine clock as always. With
// `steppedThread` the mixing thread runs but makes a pass only when
// sndStepThread asks; otherwise no thread runs.
struct sndHost {
    plat::Mixer* mixer = nullptr;
    bool steppedThread = false;
};
int sndInitHost(const sndHost& host);
// One pass of a stepped mixing thread (sndUpdate from the thread); returns
// once it is done. False when no stepped thread runs.
bool sndStepThread();
// Passes the mixing thread has made since sndInit.
int sndThreadPasses();
// The sound table, for diagnostics and tests: its slots (null for empty
// ones) and their count.
sSound* const* sndTable(int* count);
