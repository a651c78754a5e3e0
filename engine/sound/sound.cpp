// The sound table, loading, playing, volumes and the stream refill, on the
// platform's sound buffers. One mutex guards the table, every sound and the
// refill state; the mixing thread takes it for its pass like any caller.

#include "engine/sound/sound.h"
#include "engine/core/globals.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/error_log.h"
#include "engine/core/file.h"
#include "engine/core/sys_window.h"
#include "engine/core/timer.h"
#include "engine/sound/sound_script.h"

namespace {

constexpr int kTableStart = 600;
constexpr int64_t kUpdateGapMs = 50;
constexpr int64_t kThreadGapMs = 100;
constexpr auto kThreadSleep = std::chrono::milliseconds(100);

struct SoundSystem {
    std::mutex lock;  // everything below up to the thread's part
    std::vector<sSound*> table;
    float channelVolume[kSndChannelCount] = {1.0f, 1.0f, 1.0f};
    uint32_t random = 125423;
    std::unique_ptr<plat::AudioDevice> device;
    plat::Mixer* mixer = nullptr;  // the device's, or the host's
    int64_t lastUpdate = 0;  // engine time of the last refill pass, ms

    // The mixing thread.
    std::thread thread;
    std::mutex threadLock;
    std::condition_variable wake;
    bool stop = false;
    bool stepped = false;
    int stepsAsked = 0;
    int stepsDone = 0;
    std::atomic<int> passes{0};

    // A program that ends without sndDone still ends its thread in order.
    ~SoundSystem() {
        if (!thread.joinable()) return;
        {
            std::lock_guard<std::mutex> guard(threadLock);
            stop = true;
        }
        wake.notify_all();
        thread.join();
    }
};

SoundSystem& S() {
    static SoundSystem system;
    return system;
}

// ---- Helpers; the caller holds S().lock ----

bool InTable(const sSound* sound) {
    if (!sound) return false;
    const auto& t = S().table;
    return std::find(t.begin(), t.end(), sound) != t.end();
}

int ChannelOf(const sSound* s) { return int((s->flags & SND_CHANNEL_MASK) >> SND_CHANNEL_SHIFT); }
bool Loops(const sSound* s) { return (s->flags & SND_LOOP) != 0; }
int CurrentIndex(const sSound* s) { return int((s->flags >> SND_VOICE_SHIFT) & 15); }

sSoundVoice* Current(sSound* s) {
    const int i = CurrentIndex(s);
    return i < s->voiceCount ? &s->voices[i] : nullptr;
}

void SetVoiceCount(sSound* s, int count) {
    s->voiceCount = count;
    s->flags = (s->flags & ~(15u << SND_VOICES_SHIFT)) | (uint32_t(count) << SND_VOICES_SHIFT);
}

void SetCurrent(sSound* s, int index) {
    s->flags = (s->flags & ~(15u << SND_VOICE_SHIFT)) | (uint32_t(index) << SND_VOICE_SHIFT);
}

// A choice among n voices from the engine's own generator.
int ChooseVoice(int n) {
    uint32_t& state = S().random;
    state = state * 214013u + 2531011u;
    return int((((state >> 16) & 0x7FFF) * uint32_t(n)) >> 15);
}

void AddToTable(sSound* s) {
    auto& t = S().table;
    if (t.capacity() < size_t(kTableStart)) t.reserve(kTableStart);
    const auto empty = std::find(t.begin(), t.end(), nullptr);
    if (empty != t.end()) *empty = s;
    else t.push_back(s);
}

// How far a running fade has brought the level: 0 silent .. 1 full.
float FadeLevel(const sSound* s) {
    if (!(s->flags & (SND_FADE_IN | SND_FADE_OUT))) return 1.0f;
    const int time = std::max(s->fadeValue, 1);
    const float left = float(std::clamp(s->fadeLeft, 0, time)) / float(time);
    return (s->flags & SND_FADE_OUT) ? left : 1.0f - left;
}

void ApplyVolume(sSound* s) {
    sSoundVoice* v = Current(s);
    if (!v || !v->buffer) return;
    const float level = (v->minVolume + (v->maxVolume - v->minVolume) * s->volume) *
                        S().channelVolume[ChannelOf(s)] * FadeLevel(s);
    v->buffer->SetVolume(sndVolumeToDb(level));
}

// Every voice, so that a voice chosen later sounds from the same side.
void ApplyPan(sSound* s, float pan) {
    const float p = std::clamp(pan, -1.0f, 1.0f);
    for (int i = 0; i < s->voiceCount; ++i) {
        sSoundVoice& v = s->voices[i];
        if (v.buffer) v.buffer->SetPan(sndPanToDb(p * v.panRange));
    }
}

// Lets the decoder write `bytes` bytes of the ring from `offset`.
void FillRegion(sSoundVoice& v, int offset, int bytes, bool loop) {
    if (bytes < 1) return;
    plat::LockedRegion r;
    if (!v.buffer->Lock(offset, bytes, &r)) return;
    int n = v.decoder->Read(r.part1, r.bytes1, loop);
    if (r.part2) n += v.decoder->Read(r.part2, r.bytes2, loop);
    v.buffer->Unlock(r, r.bytes1, r.bytes2);
    v.written += n;
}

// The stream from its first byte: the whole ring filled, nothing played.
void StartStream(sSoundVoice& v, bool loop) {
    v.decoder->Rewind();
    v.written = 0;
    v.played = 0;
    v.cursor = 0;
    FillRegion(v, 0, kSndRingBytes, loop);
}

void OpenVoice(sSoundVoice& v, int channel, bool loop) {
    plat::Mixer* mixer = S().mixer;
    if (!mixer || v.buffer) return;
    std::unique_ptr<CFileSND> decoder = sndNewDecoder(v.file.c_str());
    if (!decoder) {
        logError("Sound file \"%s\" is not a WAV or Ogg file", v.file.c_str());
        return;
    }
    if (decoder->Open(v.file.c_str()) != 0) {
        logError("Sound file \"%s\" is missing or cannot be decoded", v.file.c_str());
        return;
    }
    // An empty sound has nothing to play; as a stream it would never end.
    if (decoder->size <= 0) {
        logError("Sound file \"%s\" holds no samples", v.file.c_str());
        return;
    }
    plat::PcmFormat format;
    format.channels = decoder->format.channels;
    format.samplesPerSec = int(decoder->format.samplesPerSec);
    format.bitsPerSample = decoder->format.bitsPerSample;
    v.size = decoder->size;
    v.length = double(decoder->size) / double(format.BytesPerSec());
    if (decoder->size > kSndStaticLimit || channel == SND_CHANNEL_MUSIC) {
        v.buffer = mixer->CreateBuffer(format, kSndRingBytes);
        if (!v.buffer) return;
        v.decoder = std::move(decoder);
        StartStream(v, loop);
        return;
    }
    v.buffer = mixer->CreateBuffer(format, decoder->size);
    if (!v.buffer) return;
    plat::LockedRegion r;
    if (v.buffer->Lock(0, decoder->size, &r)) {
        decoder->Read(r.part1, r.bytes1, 0);
        v.buffer->Unlock(r, r.bytes1, 0);
    }
}

int IsPlayingLocked(sSound* s) {
    if (!InTable(s) || !(s->flags & SND_PLAYING)) return 0;
    sSoundVoice* v = Current(s);
    if (!v || !v->buffer) return 0;
    if (v->buffer->GetStatus() & plat::kStatusPlaying) return 1;
    s->flags &= ~SND_PLAYING;
    return 0;
}

void StopLocked(sSound* s) {
    if (!InTable(s)) return;
    s->flags &= ~SND_STREAM;
    sSoundVoice* v = Current(s);
    if (!v || !v->buffer) return;
    // Also a paused sound goes back to its start, so the next play begins
    // there; one already at its start is left alone.
    int cursor = 0;
    v->buffer->GetCurrentPosition(&cursor, nullptr);
    if (!(s->flags & SND_PLAYING) && cursor == 0 && v->played == 0) return;
    v->buffer->Stop();
    v->buffer->SetCurrentPosition(0);
    if (v->decoder) StartStream(*v, Loops(s));
    s->flags &= ~SND_PLAYING;
}

void PlayLocked(sSound* s, int loop);
void PauseLocked(sSound* s);

// The stop a caller asks for: it also ends a fade.
void StopAndEndFade(sSound* s) {
    StopLocked(s);
    s->flags &= ~SND_FADE_MASK;
}

void ReleaseLocked(sSound* s) {
    StopAndEndFade(s);
    if (!(s->flags & SND_SINGLE)) s->flags |= SND_RELEASE;
}

// Runs after each refill, when a stream starts playing and, for a fading
// sound, in every refill pass: a stream that has played all its bytes
// stops, or moves on to another voice; a fade moves on its level and, once
// over, does what its mode says.
void ProgressStep(sSound* s, int elapsedMs) {
    s->fadeLeft = std::max(s->fadeLeft - elapsedMs, 0);
    sSoundVoice* v = Current(s);
    if (v && v->decoder && v->played >= v->size) {
        if (!Loops(s)) StopAndEndFade(s);
        if (s->voiceCount > 1) {
            StopLocked(s);
            ApplyVolume(s);
            SetCurrent(s, ChooseVoice(s->voiceCount));
            if (Loops(s)) PlayLocked(s, -1);
        }
        if (!Loops(s)) return;
    }
    const uint32_t mode = s->flags & SND_FADE_MASK;
    if (!mode) return;
    if (s->fadeLeft > 0) {
        ApplyVolume(s);
        return;
    }
    s->flags &= ~SND_FADE_MASK;
    if (mode & SND_FADE_OUT) {
        if (mode & SND_FADE_PAUSE) PauseLocked(s);
        else if (mode & SND_FADE_RELEASE) ReleaseLocked(s);
        else StopLocked(s);
    }
    ApplyVolume(s);  // the full level, also for a paused sound played again
}

void PlayLocked(sSound* s, int loop) {
    if (!InTable(s)) return;
    if (loop >= 0) s->flags = loop ? (s->flags | SND_LOOP) : (s->flags & ~SND_LOOP);
    sSoundVoice* v = Current(s);
    if (!v || !v->buffer) return;
    ApplyVolume(s);
    if (v->decoder) {
        s->flags |= SND_STREAM;
        ProgressStep(s, 0);
    }
    v->buffer->Play(Loops(s) || v->decoder != nullptr);
    s->flags |= SND_PLAYING;
}

void PauseLocked(sSound* s) {
    if (!InTable(s)) return;
    s->flags &= ~SND_STREAM;
    sSoundVoice* v = Current(s);
    if (v && v->buffer) v->buffer->Stop();
    s->flags &= ~SND_PLAYING;
}

// Moves on the stream's counters by what the mixer played and writes the
// ring behind the play cursor.
void Refill(sSound* s, int elapsedMs) {
    sSoundVoice* v = Current(s);
    if (!v || !v->buffer || !v->decoder) return;
    int cursor = 0;
    v->buffer->GetCurrentPosition(&cursor, nullptr);
    cursor %= kSndRingBytes;
    v->played += cursor >= v->cursor ? cursor - v->cursor : cursor + kSndRingBytes - v->cursor;
    v->cursor = cursor;
    if (!Loops(s)) v->written = std::min<int64_t>(v->written, v->size);
    const int from = int(v->written % kSndRingBytes);
    const int to = int(v->played % kSndRingBytes);
    FillRegion(*v, from, (to - from + kSndRingBytes) % kSndRingBytes, Loops(s));
    ProgressStep(s, elapsedMs);
}

void FreeSound(size_t slot) {
    sSound* s = S().table[slot];
    S().table[slot] = nullptr;
    for (sSoundVoice& v : s->voices) {
        if (v.buffer) v.buffer->Stop();
    }
    delete s;
}

// Frees every sound marked release-when-stopped that no longer plays.
void Sweep() {
    auto& t = S().table;
    for (size_t i = t.size(); i-- > 0;) {
        sSound* s = t[i];
        if (s && (s->flags & SND_RELEASE) && !IsPlayingLocked(s)) FreeSound(i);
    }
}

bool ValidChannel(sndChannel channel) { return int(channel) >= 0 && int(channel) < kSndChannelCount; }

// A new sound on `channel` with the voices of `from`, sharing their decoded
// samples; a streamed voice gets a decoder and ring of its own.
sSound* Copy(const sSound* from, sndChannel channel) {
    auto* s = new sSound();
    s->flags = (uint32_t(channel) << SND_CHANNEL_SHIFT) | (from->flags & (SND_LOOP | SND_SINGLE));
    SetVoiceCount(s, from->voiceCount);
    s->volume = from->volume;
    s->name = from->name;
    AddToTable(s);
    for (int i = 0; i < from->voiceCount; ++i) {
        const sSoundVoice& a = from->voices[i];
        sSoundVoice& b = s->voices[i];
        b.radius2 = a.radius2;
        b.file = a.file;
        b.minVolume = a.minVolume;
        b.maxVolume = a.maxVolume;
        b.minFreq = a.minFreq;
        b.maxFreq = a.maxFreq;
        b.panRange = a.panRange;
        b.length = a.length;
        b.size = a.size;
        if (a.buffer && !a.decoder) b.buffer = a.buffer->Duplicate();
        else OpenVoice(b, channel, Loops(s));  // a stream, or a voice that never opened
    }
    SetCurrent(s, ChooseVoice(s->voiceCount));
    return s;
}

sSound* FindByName(const char* name) {
    const gFileName wanted(name);
    for (sSound* s : S().table) {
        if (s && wanted.Compare(gFileName(s->name.c_str())) == 0) return s;
    }
    return nullptr;
}

sSound* LoadLocked(const char* file, sndChannel channel) {
    if (!file || !*file || !ValidChannel(channel)) return nullptr;
    if (sSound* known = FindByName(file)) {
        if (known->flags & SND_SINGLE) return IsPlayingLocked(known) ? nullptr : known;
        return Copy(known, channel);
    }
    if (!sndIsSoundFileName(file)) return nullptr;
    auto* s = new sSound();
    s->flags = uint32_t(channel) << SND_CHANNEL_SHIFT;
    SetVoiceCount(s, 1);
    s->name = gString(file);
    s->voices[0].file = gString(file);
    AddToTable(s);
    OpenVoice(s->voices[0], channel, false);
    return s;
}

// A sound of several voices that is at rest takes another one at random,
// so a handle played again and again varies as copies do.
void PickVoiceAtRest(sSound* s) {
    if (s->voiceCount < 2 || IsPlayingLocked(s)) return;
    sSoundVoice* v = Current(s);
    int cursor = 0;
    if (v && v->buffer) v->buffer->GetCurrentPosition(&cursor, nullptr);
    if (cursor == 0 && (!v || v->played == 0)) SetCurrent(s, ChooseVoice(s->voiceCount));
}

// Starts a fade of `mode` (SND_FADE_IN or SND_FADE_OUT with its end); a
// fade the other way turns round at the level it has reached.
void StartFade(sSound* s, uint32_t mode) {
    const uint32_t running = s->flags & (SND_FADE_IN | SND_FADE_OUT);
    const uint32_t direction = mode & (SND_FADE_IN | SND_FADE_OUT);
    if (running && running != direction) {
        s->fadeLeft = s->fadeValue - std::clamp(s->fadeLeft, 0, s->fadeValue);
    } else if (!running) {
        s->fadeLeft = s->fadeValue;
    }
    s->flags = (s->flags & ~SND_FADE_MASK) | mode;
}

// The volume and pan of a place relative to the listener; false when it
// lies beyond the hearing radius.
bool SetPosLocked(sSound* s, float x, float y) {
    sSoundVoice* v = Current(s);
    if (!v || v->radius2 <= 0) return true;
    const double radius2 = v->radius2;
    const double level = (radius2 - (double(x) * x + double(y) * y)) / radius2;
    s->volume = float(std::clamp(level, 0.0, 1.0));
    ApplyVolume(s);
    ApplyPan(s, float(double(x) / std::sqrt(radius2)));
    return level > 0;
}

// ---- The mixing thread ----

void ThreadMain() {
    plat::RaiseThreadPriority();
    SoundSystem& g = S();
    std::unique_lock<std::mutex> lock(g.threadLock);
    for (;;) {
        if (g.stepped) g.wake.wait(lock, [&] { return g.stop || g.stepsAsked > g.stepsDone; });
        if (g.stop) break;
        lock.unlock();
        sndUpdate(1);
        lock.lock();
        ++g.passes;
        if (g.stepped) {
            ++g.stepsDone;
            g.wake.notify_all();
        } else if (g.wake.wait_for(lock, kThreadSleep, [&] { return g.stop; })) {
            break;
        }
    }
}

void StartThread(bool stepped) {
    SoundSystem& g = S();
    if (g.thread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(g.threadLock);
        g.stop = false;
        g.stepped = stepped;
        g.stepsAsked = g.stepsDone = 0;
    }
    g.passes = 0;
    g.thread = std::thread(ThreadMain);
}

// Asks the thread to end after its current pass and waits for it.
void StopThread() {
    SoundSystem& g = S();
    if (!g.thread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(g.threadLock);
        g.stop = true;
    }
    g.wake.notify_all();
    g.thread.join();
}

// What the engine shell calls: the refill on every pass of the main loop,
// pausing while the window is away, the debug word, the shutdown check.
void HandToShell() {
    sysSoundHooks hooks;
    hooks.isInited = [] { return sndIsInited() != 0; };
    hooks.update = sndUpdate;
    hooks.pauseAll = sndPauseAll;
    hooks.debugOut = sndDBGOut;
    sysSetSoundHooks(hooks);
}

int InitWith(std::unique_ptr<plat::AudioDevice> device, plat::Mixer* mixer, bool thread, bool stepped) {
    HandToShell();
    {
        std::lock_guard<std::mutex> lock(S().lock);
        if (S().mixer) return 1;
        S().device = std::move(device);
        S().mixer = mixer;
        S().lastUpdate = 0;
    }
    if (thread) StartThread(stepped);
    return 1;
}

}  // namespace

// ---- Levels ----

int sndVolumeToDb(float volume) {
    const float v = std::clamp(volume, 0.0f, 1.0f);
    const float n = std::round(255.0f * v);
    return int(std::round(10000.0f * std::log10(1.0f + 1.125f * std::log2(n + 1.0f)))) - 10000;
}

int sndPanToDb(float pan) {
    const float x = std::clamp(pan, -1.0f, 1.0f);
    if (x == 0.0f) return 0;
    const float m = std::round(255.0f * (1.0f - std::fabs(x)));
    const int level = int(std::round(10000.0f * std::log10(1.0f + 1.125f * std::log2(m + 1.0f)))) - 10000;
    return x > 0 ? -level : level;
}

// ---- Start and end ----

int sndInit() {
    if (sndIsInited()) return 1;
    std::string error;
    std::unique_ptr<plat::AudioDevice> device = plat::AudioDevice::Open(&error);
    if (!device) {
        logError("Sound is off: %s", error.c_str());
        sndDone();
        return 0;
    }
    plat::Mixer* mixer = &device->GetMixer();
    return InitWith(std::move(device), mixer, true, false);
}

int sndInitHost(const sndHost& host) {
    if (!host.mixer) return 0;
    return InitWith(nullptr, host.mixer, host.steppedThread, true);
}

void sndDone() {
    // The thread first, so no pass runs on sounds being freed; the device
    // last, once no buffer is left on its mixer.
    StopThread();
    std::unique_ptr<plat::AudioDevice> device;
    {
        std::lock_guard<std::mutex> lock(S().lock);
        auto& t = S().table;
        for (size_t i = t.size(); i-- > 0;) {
            if (t[i]) FreeSound(i);
        }
        t.clear();
        device = std::move(S().device);
        S().mixer = nullptr;
    }
    device.reset();
}

int sndIsInited() {
    std::lock_guard<std::mutex> lock(S().lock);
    return S().mixer ? 1 : 0;
}

bool sndStepThread() {
    SoundSystem& g = S();
    std::unique_lock<std::mutex> lock(g.threadLock);
    if (!g.thread.joinable() || !g.stepped || g.stop) return false;
    const int target = ++g.stepsAsked;
    g.wake.notify_all();
    g.wake.wait(lock, [&] { return g.stop || g.stepsDone >= target; });
    return g.stepsDone >= target;
}

int sndThreadPasses() { return S().passes; }

sSound* const* sndTable(int* count) {
    if (count) *count = int(S().table.size());
    return S().table.data();
}

// ---- Sounds ----

sSound* sndLoad(const char* file, sndChannel channel) {
    std::lock_guard<std::mutex> lock(S().lock);
    return LoadLocked(file, channel);
}

void sndPlay(sSound* sound, int loop) {
    std::lock_guard<std::mutex> lock(S().lock);
    if (!InTable(sound)) return;
    sound->flags &= ~SND_FADE_MASK;
    PickVoiceAtRest(sound);
    PlayLocked(sound, loop);
}

sSound* sndPlayFile(const char* file, sndChannel channel) {
    std::lock_guard<std::mutex> lock(S().lock);
    Sweep();
    if (!file || !*file || !ValidChannel(channel)) return nullptr;
    if (S().channelVolume[channel] < 0.01f) return nullptr;
    sSound* s = LoadLocked(file, channel);
    if (!s) return nullptr;
    s->flags |= SND_RELEASE;
    PlayLocked(s, 0);
    return s;
}

int sndIsPlaying(sSound* sound) {
    std::lock_guard<std::mutex> lock(S().lock);
    return IsPlayingLocked(sound);
}

void sndPause(sSound* sound) {
    std::lock_guard<std::mutex> lock(S().lock);
    PauseLocked(sound);
}

void sndStop(sSound* sound) {
    std::lock_guard<std::mutex> lock(S().lock);
    if (InTable(sound)) StopAndEndFade(sound);
}

void sndRelease(sSound* sound) {
    std::lock_guard<std::mutex> lock(S().lock);
    Sweep();
    if (InTable(sound)) ReleaseLocked(sound);
}

void sndSetVolume(sSound* sound, float volume) {
    std::lock_guard<std::mutex> lock(S().lock);
    if (!InTable(sound)) return;
    sound->volume = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume(sound);
}

void sndSetPan(sSound* sound, float pan) {
    std::lock_guard<std::mutex> lock(S().lock);
    if (InTable(sound)) ApplyPan(sound, pan);
}

void sndSetChannelVolume(float volume, sndChannel channel) {
    std::lock_guard<std::mutex> lock(S().lock);
    if (!ValidChannel(channel)) return;
    S().channelVolume[channel] = std::clamp(volume, 0.0f, 1.0f);
    for (sSound* s : S().table) {
        if (s && ChannelOf(s) == channel) ApplyVolume(s);
    }
}

float sndGetChannelVolume(sndChannel channel) {
    std::lock_guard<std::mutex> lock(S().lock);
    return ValidChannel(channel) ? S().channelVolume[channel] : 0.0f;
}

void sndPauseAll(int resume) {
    std::lock_guard<std::mutex> lock(S().lock);
    for (sSound* s : S().table) {
        if (!s) continue;
        if (!resume && IsPlayingLocked(s)) {
            s->flags |= SND_PAUSED_ALL;
            PauseLocked(s);
        } else if (resume && (s->flags & SND_PAUSED_ALL)) {
            s->flags &= ~SND_PAUSED_ALL;
            PlayLocked(s, -1);
        }
    }
}

void sndUpdate(int fromThread) {
    std::lock_guard<std::mutex> lock(S().lock);
    if (!S().mixer) return;
    // Whole milliseconds stay exact however long the game runs.
    const int64_t now = sysGetTimeMs();
    const int64_t passed = now - S().lastUpdate;
    if (passed < kUpdateGapMs || (fromThread && passed < kThreadGapMs)) return;
    S().lastUpdate = now;
    // A fade counts at most one thread interval per pass, so a long gap
    // (the first pass, a stalled loop) does not end it at once.
    const int elapsed = int(std::min(passed, kThreadGapMs));
    for (sSound* s : S().table) {
        if (!s) continue;
        if (s->flags & SND_STREAM) Refill(s, elapsed);
        else if ((s->flags & SND_FADE_MASK) && (s->flags & SND_PLAYING)) ProgressStep(s, elapsed);
    }
}

void sndDBGOut() {
    std::lock_guard<std::mutex> lock(S().lock);
    logError("--------------- sndDBGOut() - START -------------\n");
    const auto& t = S().table;
    for (size_t i = 0; i < t.size(); ++i) {
        sSound* s = t[i];
        if (!s) continue;
        const int channel = ChannelOf(s);
        logError("SoundLib[%d]: %sname=%s bQuant=%d bAuto=%d IsPlay=%d\n", int(i),
                 channel == SND_CHANNEL_MUSIC ? "MUSIC " : channel == SND_CHANNEL_SOUND ? "SOUND " : "",
                 s->name.c_str(), (s->flags & SND_STREAM) ? 1 : 0, (s->flags & SND_RELEASE) ? 1 : 0,
                 IsPlayingLocked(s));
    }
    logError("--------------- sndDBGOut() - FINISH -------------\n");
}

// ---- Scripts, raw sounds, channels, fades, places and frequency ----

int sndLoadScript(const char* file) {
    // Read before taking the lock: a warning box waits for the player, and
    // the mixing thread must go on meanwhile.
    std::vector<sSoundScriptSound> sounds = sndReadScript(file);
    std::lock_guard<std::mutex> lock(S().lock);
    int added = 0;
    for (sSoundScriptSound& d : sounds) {
        if (FindByName(d.name.c_str())) continue;
        auto* s = new sSound();
        s->flags = (uint32_t(d.channel) << SND_CHANNEL_SHIFT) | (d.loop ? SND_LOOP : 0u) | (d.once ? SND_SINGLE : 0u);
        SetVoiceCount(s, d.voiceCount);
        s->name = d.name;
        for (int i = 0; i < d.voiceCount; ++i) s->voices[i] = std::move(d.voices[i]);
        AddToTable(s);
        for (int i = 0; i < d.voiceCount; ++i) OpenVoice(s->voices[i], d.channel, d.loop);
        SetCurrent(s, ChooseVoice(s->voiceCount));
        ++added;
    }
    return added;
}

sSound* sndLoadPCM(const void* pcm, int bytes, const plat::PcmFormat& format, sndChannel channel) {
    if (!pcm || bytes <= 0 || !ValidChannel(channel) || !format.IsPlayable()) return nullptr;
    const int size = bytes / format.BlockAlign() * format.BlockAlign();
    if (size <= 0) return nullptr;
    std::lock_guard<std::mutex> lock(S().lock);
    auto* s = new sSound();
    s->flags = uint32_t(channel) << SND_CHANNEL_SHIFT;
    SetVoiceCount(s, 1);
    AddToTable(s);
    sSoundVoice& v = s->voices[0];
    v.size = size;
    v.length = double(size) / double(format.BytesPerSec());
    if (S().mixer) v.buffer = S().mixer->CreateBuffer(format, size);
    plat::LockedRegion r;
    if (v.buffer && v.buffer->Lock(0, size, &r)) {
        std::memcpy(r.part1, pcm, size_t(r.bytes1));
        v.buffer->Unlock(r, r.bytes1, 0);
    }
    return s;
}

void sndStopChannel(sndChannel channel) {
    std::lock_guard<std::mutex> lock(S().lock);
    for (sSound* s : S().table) {
        if (s && ChannelOf(s) == channel) StopAndEndFade(s);
    }
}

void sndSetFadeTime(sSound* sound, int ms) {
    std::lock_guard<std::mutex> lock(S().lock);
    if (!InTable(sound)) return;
    const int64_t steps = (int64_t(ms) + kSndFadeStepMs / 2) / kSndFadeStepMs;
    sound->fadeValue = int(std::clamp<int64_t>(steps, 1, INT32_MAX / kSndFadeStepMs) * kSndFadeStepMs);
}

void sndFadeIn(sSound* sound, int loop) {
    std::lock_guard<std::mutex> lock(S().lock);
    if (!InTable(sound)) return;
    if (IsPlayingLocked(sound)) {
        if (sound->flags & SND_FADE_OUT) StartFade(sound, SND_FADE_IN);
    } else {
        StartFade(sound, SND_FADE_IN);
        sound->fadeLeft = sound->fadeValue;  // from silence, whatever it did before
        PickVoiceAtRest(sound);
    }
    PlayLocked(sound, loop);
}

void sndFadeOut(sSound* sound, uint32_t then) {
    std::lock_guard<std::mutex> lock(S().lock);
    if (!InTable(sound)) return;
    then &= SND_FADE_PAUSE | SND_FADE_RELEASE;
    if (!IsPlayingLocked(sound)) {
        if (then & SND_FADE_PAUSE) PauseLocked(sound);
        else if (then & SND_FADE_RELEASE) ReleaseLocked(sound);
        else StopAndEndFade(sound);
        sound->flags &= ~SND_FADE_MASK;
        return;
    }
    StartFade(sound, SND_FADE_OUT | then);
    ApplyVolume(sound);
}

void sndSetPos(sSound* sound, float x, float y) {
    std::lock_guard<std::mutex> lock(S().lock);
    if (InTable(sound)) SetPosLocked(sound, x, y);
}

int sndPlayPos(sSound* sound, float x, float y, int loop) {
    std::lock_guard<std::mutex> lock(S().lock);
    if (!InTable(sound)) return 0;
    PickVoiceAtRest(sound);
    if (!SetPosLocked(sound, x, y)) return 0;
    sound->flags &= ~SND_FADE_MASK;
    PlayLocked(sound, loop);
    return 1;
}

void sndSetFrequency(sSound* sound, float factor) {
    std::lock_guard<std::mutex> lock(S().lock);
    if (!InTable(sound)) return;
    for (int i = 0; i < sound->voiceCount; ++i) {
        sSoundVoice& v = sound->voices[i];
        if (!v.buffer) continue;
        const double scale = v.minFreq + (double(v.maxFreq) - v.minFreq) * factor;
        double hz = v.buffer->Format().samplesPerSec * scale;
        if (!(hz >= plat::kFrequencyMin)) hz = plat::kFrequencyMin;  // also NaN
        if (hz > plat::kFrequencyMax) hz = plat::kFrequencyMax;
        v.buffer->SetFrequency(int(std::lround(hz)));
    }
}

namespace {
// The sound table is emptied by sndDone when the game did not call it.
const bool g_soundTableRow = sysRegisterGlobal(kGlobalSoundTable, "sound table", [] {
    if (sndIsInited()) sndDone();
});
}  // namespace
