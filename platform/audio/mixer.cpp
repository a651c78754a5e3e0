// The mixer core: sound buffers, their controls and the render that sums
// the playing ones into 16-bit stereo. No device here; see audio_device.cpp.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "platform/audio/audio.h"

namespace plat {

// One buffer's samples (shared by duplicates), controls and play state.
// Everything but `format`, `samples` and `frames` is guarded by the core's
// mutex.
struct Voice {
    PcmFormat format;
    // Duplicates hold the same vector, so bytes stored through one buffer are heard through the
    // others too, and the memory goes with the last of them.
    std::shared_ptr<std::vector<uint8_t>> samples;
    // At least 1, because CreateBuffer refuses less than one frame; the modulo operations on the
    // position rely on that.
    int frames = 0;

    int volume = kVolumeFull;
    int pan = 0;
    int frequency = kFrequencyOriginal;
    // Both gains are derived from volume and pan. Code that changes either of those must call
    // UpdateGains, because the render looks at the gains alone.
    float gainLeft = 1.0f;
    float gainRight = 1.0f;

    bool playing = false;
    bool looping = false;
    // The upper 32 bits are the frame index and the lower 32 the fraction towards the next frame,
    // so frame 1.5 is 0x180000000.
    uint64_t position = 0;  // in frames, 32.32 fixed point

    bool locked = false;
    int lockOffset = 0;
    // Holds the locked bytes between Lock and Unlock. The caller's region points in here, so it
    // must not be resized while `locked` is set.
    std::vector<uint8_t> staging;
};

// Held through shared_ptr by the Mixer and its buffers, so a buffer that outlives its Mixer still
// has a mutex and a list to unregister from. The list does not own its voices; each SoundBuffer
// removes and deletes its own.
struct MixerCore {
    std::mutex mutex;
    int outputRate = 44100;
    std::vector<Voice*> voices;
    std::vector<float> accumulator;
    int64_t framesRendered = 0;
};

namespace {

constexpr uint64_t kOne = uint64_t(1) << 32;
constexpr float kFraction = 1.0f / 4294967296.0f;
// Staging memory above this size is given back after each unlock, so a
// static buffer filled once does not keep a second copy of its samples.
constexpr size_t kStagingKeep = 256 * 1024;

// Turns hundredths of a decibel into an amplitude factor. 20 dB is a factor of ten, hence the
// 2000: -600 gives 10^-0.3, about 0.5. The lowest setting is cut to true silence, where the
// formula would still give 0.00001.
float DecibelsToGain(int hundredths) {
    if (hundredths <= kVolumeSilent) return 0.0f;
    return std::pow(10.0f, float(hundredths) / 2000.0f);
}

void UpdateGains(Voice& v) {
    const float gain = DecibelsToGain(v.volume);
    // Pan attenuates the far side only, as on the original platform.
    v.gainLeft = gain * (v.pan > 0 ? DecibelsToGain(-v.pan) : 1.0f);
    v.gainRight = gain * (v.pan < 0 ? DecibelsToGain(v.pan) : 1.0f);
}

template <int Bits>
inline float SampleAt(const uint8_t* p) {
    // Unsigned samples are centred on 128 and scaled to the 16-bit range: 0 becomes -32768, 128
    // becomes 0 and 255 becomes 32512.
    if (Bits == 8) return float((int(p[0]) - 128) * 256);
    int16_t s;
    std::memcpy(&s, p, 2);
    return float(s);
}

// Adds `frames` output frames of voice v into acc, advancing its position.
// A voice that does not loop stops at its end and rewinds to the start.
template <int Channels, int Bits>
void MixVoice(Voice& v, float* acc, int frames, int outputRate) {
    constexpr int kBlock = Channels * Bits / 8;
    const uint8_t* data = v.samples->data();
    const int64_t count = v.frames;
    const uint64_t end = uint64_t(count) << 32;
    const int rate = v.frequency == kFrequencyOriginal ? v.format.samplesPerSec : v.frequency;
    // Source frames per output frame, in 32.32 fixed point. A 22050 Hz buffer at 44100 Hz output
    // steps by 0x80000000, half a frame, so every second output frame is interpolated midway.
    const uint64_t step = (uint64_t(rate) << 32) / uint64_t(outputRate);
    const float gl = v.gainLeft;
    const float gr = v.gainRight;
    uint64_t pos = v.position;
    for (int i = 0; i < frames; ++i) {
        // A finished one-shot leaves the rest of acc as the other voices left it. For a loop the
        // modulo, unlike a single subtraction, also copes with a step longer than the whole
        // buffer.
        if (pos >= end) {
            if (!v.looping) {
                v.playing = false;
                pos = 0;
                break;
            }
            pos %= end;
        }
        const int64_t index = int64_t(pos >> 32);
        int64_t next = index + 1;
        // The last frame needs a neighbour to interpolate with: the first frame in a loop, which
        // joins the seam, or itself in a one-shot, which avoids a read past the end.
        if (next >= count) next = v.looping ? 0 : index;
        const float t = float(pos & (kOne - 1)) * kFraction;
        const uint8_t* a = data + index * kBlock;
        const uint8_t* b = data + next * kBlock;
        const float a0 = SampleAt<Bits>(a);
        const float left = a0 + (SampleAt<Bits>(b) - a0) * t;
        float right = left;
        if (Channels == 2) {
            const float a1 = SampleAt<Bits>(a + Bits / 8);
            right = a1 + (SampleAt<Bits>(b + Bits / 8) - a1) * t;
        }
        acc[2 * i] += left * gl;
        acc[2 * i + 1] += right * gr;
        pos += step;
    }
    // Leave the cursor inside the buffer: a finished voice rewinds now,
    // not at the next render.
    if (pos >= end) {
        if (v.looping) {
            pos %= end;
        } else {
            v.playing = false;
            pos = 0;
        }
    }
    v.position = pos;
}

// Picks the instance with the sample layout fixed at compile time, which keeps those choices out
// of the per-frame loop. Anything but 8 bits is taken as 16; CreateBuffer has already refused
// other depths through IsPlayable.
void Mix(Voice& v, float* acc, int frames, int outputRate) {
    const bool stereo = v.format.channels == 2;
    if (v.format.bitsPerSample == 8) {
        stereo ? MixVoice<2, 8>(v, acc, frames, outputRate) : MixVoice<1, 8>(v, acc, frames, outputRate);
    } else {
        stereo ? MixVoice<2, 16>(v, acc, frames, outputRate) : MixVoice<1, 16>(v, acc, frames, outputRate);
    }
}

}  // namespace

bool PcmFormat::IsPlayable() const {
    return (channels == 1 || channels == 2) && (bitsPerSample == 8 || bitsPerSample == 16) &&
           samplesPerSec >= kFrequencyMin && samplesPerSec <= kFrequencyMax;
}

// ---- SoundBuffer ----

SoundBuffer::SoundBuffer(std::shared_ptr<MixerCore> core, std::unique_ptr<Voice> voice)
    : m_core(std::move(core)), m_voice(voice.release()) {
    std::lock_guard<std::mutex> lock(m_core->mutex);
    m_core->voices.push_back(m_voice);
}

SoundBuffer::~SoundBuffer() {
    {
        std::lock_guard<std::mutex> lock(m_core->mutex);
        auto& list = m_core->voices;
        list.erase(std::remove(list.begin(), list.end(), m_voice), list.end());
    }
    // A render holds the mutex for its whole pass, so once the voice is off the list no render can
    // still be using it and it can be deleted outside the lock.
    delete m_voice;
}

const PcmFormat& SoundBuffer::Format() const { return m_voice->format; }

int SoundBuffer::SizeBytes() const { return m_voice->frames * m_voice->format.BlockAlign(); }

bool SoundBuffer::Lock(int offset, int bytes, LockedRegion* region) {
    const int size = SizeBytes();
    if (!region || offset < 0 || offset >= size || bytes < 1 || bytes > size) return false;
    std::lock_guard<std::mutex> lock(m_core->mutex);
    Voice& v = *m_voice;
    if (v.locked) return false;
    try {
        v.staging.resize(size_t(bytes));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // With a size of 1000, an offset of 900 and 300 bytes, part1 covers the 100 bytes from 900 and
    // part2 the first 200 bytes of the buffer.
    const int first = std::min(bytes, size - offset);
    const uint8_t* data = v.samples->data();
    std::memcpy(v.staging.data(), data + offset, size_t(first));
    std::memcpy(v.staging.data() + first, data, size_t(bytes - first));
    // The mutex is released on return. This flag is what keeps a second Lock out until Unlock, so
    // rendering goes on while the caller fills the region.
    v.locked = true;
    v.lockOffset = offset;
    region->part1 = v.staging.data();
    region->bytes1 = first;
    region->part2 = bytes > first ? v.staging.data() + first : nullptr;
    region->bytes2 = bytes - first;
    return true;
}

bool SoundBuffer::Unlock(const LockedRegion& region, int written1, int written2) {
    std::lock_guard<std::mutex> lock(m_core->mutex);
    Voice& v = *m_voice;
    if (!v.locked || region.part1 != v.staging.data()) return false;
    v.locked = false;
    uint8_t* data = v.samples->data();
    const int n1 = std::clamp(written1, 0, region.bytes1);
    const int n2 = region.part2 ? std::clamp(written2, 0, region.bytes2) : 0;
    std::memcpy(data + v.lockOffset, v.staging.data(), size_t(n1));
    if (n2 > 0) std::memcpy(data, v.staging.data() + region.bytes1, size_t(n2));
    if (v.staging.capacity() > kStagingKeep) std::vector<uint8_t>().swap(v.staging);
    return true;
}

void SoundBuffer::Play(bool loop) {
    std::lock_guard<std::mutex> lock(m_core->mutex);
    m_voice->looping = loop;
    m_voice->playing = true;
}

void SoundBuffer::Stop() {
    std::lock_guard<std::mutex> lock(m_core->mutex);
    m_voice->playing = false;
}

unsigned SoundBuffer::GetStatus() const {
    std::lock_guard<std::mutex> lock(m_core->mutex);
    if (!m_voice->playing) return 0;
    return kStatusPlaying | (m_voice->looping ? kStatusLooping : 0);
}

// A playing buffer of 100 frames at frame 99 reports write frame 1, because 101 wraps. On a
// stopped buffer both cursors are equal.
void SoundBuffer::GetCurrentPosition(int* play, int* write) const {
    std::lock_guard<std::mutex> lock(m_core->mutex);
    const Voice& v = *m_voice;
    const int block = v.format.BlockAlign();
    const int frame = int(v.position >> 32);
    // The render still needs the frame at the cursor and the one after it.
    const int ahead = v.playing ? (frame + 2) % v.frames : frame;
    if (play) *play = frame * block;
    if (write) *write = ahead * block;
}

bool SoundBuffer::SetCurrentPosition(int offset) {
    if (offset < 0 || offset >= SizeBytes()) return false;
    std::lock_guard<std::mutex> lock(m_core->mutex);
    // The division drops a partial frame and the shift clears the fraction: offset 10 with 4-byte
    // frames becomes frame 2 exactly.
    m_voice->position = uint64_t(offset / m_voice->format.BlockAlign()) << 32;
    return true;
}

bool SoundBuffer::SetVolume(int hundredthsOfDb) {
    if (hundredthsOfDb < kVolumeSilent || hundredthsOfDb > kVolumeFull) return false;
    std::lock_guard<std::mutex> lock(m_core->mutex);
    m_voice->volume = hundredthsOfDb;
    UpdateGains(*m_voice);
    return true;
}

bool SoundBuffer::SetPan(int pan) {
    if (pan < kPanLeft || pan > kPanRight) return false;
    std::lock_guard<std::mutex> lock(m_core->mutex);
    m_voice->pan = pan;
    UpdateGains(*m_voice);
    return true;
}

bool SoundBuffer::SetFrequency(int samplesPerSec) {
    if (samplesPerSec != kFrequencyOriginal && (samplesPerSec < kFrequencyMin || samplesPerSec > kFrequencyMax))
        return false;
    std::lock_guard<std::mutex> lock(m_core->mutex);
    m_voice->frequency = samplesPerSec;
    return true;
}

std::unique_ptr<SoundBuffer> SoundBuffer::Duplicate() const {
    auto copy = std::make_unique<Voice>();
    copy->format = m_voice->format;
    copy->samples = m_voice->samples;
    copy->frames = m_voice->frames;
    {
        // This scope must close before the SoundBuffer constructor below runs: it takes the same
        // non-recursive mutex and would deadlock.
        std::lock_guard<std::mutex> lock(m_core->mutex);
        copy->volume = m_voice->volume;
        copy->pan = m_voice->pan;
        copy->frequency = m_voice->frequency;
    }
    UpdateGains(*copy);
    return std::unique_ptr<SoundBuffer>(new SoundBuffer(m_core, std::move(copy)));
}

// ---- Mixer ----

Mixer::Mixer(int outputRate) : m_core(std::make_shared<MixerCore>()) {
    // The clamp also keeps zero out of the division by the output rate in MixVoice.
    m_core->outputRate = std::clamp(outputRate, kFrequencyMin, kFrequencyMax);
}

Mixer::~Mixer() = default;

int Mixer::OutputRate() const { return m_core->outputRate; }

std::unique_ptr<SoundBuffer> Mixer::CreateBuffer(const PcmFormat& format, int bytes) {
    if (!format.IsPlayable() || bytes < format.BlockAlign() || bytes % format.BlockAlign() != 0) return nullptr;
    auto voice = std::make_unique<Voice>();
    voice->format = format;
    voice->frames = bytes / format.BlockAlign();
    try {
        // Silence: 0x80 for unsigned 8-bit samples, 0 for 16-bit.
        voice->samples = std::make_shared<std::vector<uint8_t>>(size_t(bytes), format.bitsPerSample == 8 ? 0x80 : 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return std::unique_ptr<SoundBuffer>(new SoundBuffer(m_core, std::move(voice)));
}

void Mixer::Render(int16_t* out, int frames) {
    if (!out || frames <= 0) return;
    std::lock_guard<std::mutex> lock(m_core->mutex);
    std::vector<float>& acc = m_core->accumulator;
    if (acc.size() < size_t(frames) * 2) acc.resize(size_t(frames) * 2);
    std::fill(acc.begin(), acc.begin() + frames * 2, 0.0f);
    for (Voice* v : m_core->voices) {
        if (v->playing) Mix(*v, acc.data(), frames, m_core->outputRate);
    }
    for (int i = 0; i < frames * 2; ++i) {
        // Voices are summed as floats and limited once, here. Two voices at 30000 make 60000 and
        // come out as 32767, but a third at -40000 would bring the sum back to an undistorted
        // 20000.
        out[i] = int16_t(std::clamp(std::lrint(acc[i]), -32768L, 32767L));
    }
    m_core->framesRendered += frames;
}

int64_t Mixer::FramesRendered() const {
    std::lock_guard<std::mutex> lock(m_core->mutex);
    return m_core->framesRendered;
}

}  // namespace plat
