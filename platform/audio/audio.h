#pragma once
// Sound buffers mixed to the audio output. Each buffer holds PCM in its own
// format (8 or 16 bit, mono or stereo, any rate) and plays with its own
// volume, pan and frequency; the mixer sums the playing buffers into 16-bit
// stereo at the output rate (44.1 kHz on the device).
//
// The mixer core renders on demand (Mixer::Render), so tests and benchmarks
// need no device; AudioDevice drives the same core from SDL's audio callback.
// Every call is safe from any thread: the mixer's state sits behind one lock
// that the render takes too, and each call holds it only briefly.

#include <cstdint>
#include <memory>
#include <string>

namespace plat {

struct PcmFormat {
    int channels = 2;         // 1 or 2
    int samplesPerSec = 44100;
    int bitsPerSample = 16;   // 8 (unsigned) or 16 (signed, little-endian)

    int BlockAlign() const { return channels * bitsPerSample / 8; }
    int BytesPerSec() const { return samplesPerSec * BlockAlign(); }
    bool IsPlayable() const;  // a format the mixer can play
};

// Limits of the buffer controls.
constexpr int kVolumeSilent = -10000;  // hundredths of a decibel
constexpr int kVolumeFull = 0;
constexpr int kPanLeft = -10000;
constexpr int kPanRight = 10000;
constexpr int kFrequencyMin = 100;
constexpr int kFrequencyMax = 200000;
constexpr int kFrequencyOriginal = 0;  // play at the buffer's own rate

// Status bits of SoundBuffer::GetStatus.
constexpr unsigned kStatusPlaying = 1;
constexpr unsigned kStatusLooping = 4;

// A locked stretch of a buffer: one part, or two when it wraps past the end.
struct LockedRegion {
    void* part1 = nullptr;
    int bytes1 = 0;
    void* part2 = nullptr;
    int bytes2 = 0;
};

struct MixerCore;
struct Voice;

class SoundBuffer {
public:
    ~SoundBuffer();  // stops and releases the buffer
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    const PcmFormat& Format() const;
    int SizeBytes() const;

    // Locks `bytes` bytes from `offset`, wrapping to the start of the buffer
    // when they run past its end. The parts hold the buffer's current bytes;
    // what is written there reaches the samples at Unlock, so the mixer
    // never reads half-written data. One lock at a time per buffer; false
    // for a bad range or while a lock is open.
    bool Lock(int offset, int bytes, LockedRegion* region);
    // Gives back the region of the last Lock; only the first `written1` and
    // `written2` bytes of each part are stored.
    bool Unlock(const LockedRegion& region, int written1, int written2);

    // Starts playing from the current position; a looping buffer wraps,
    // any other one stops at its end and rewinds to the start. Called on a
    // playing buffer it only changes the loop flag.
    void Play(bool loop);
    // Stops where it is; Play goes on from there.
    void Stop();
    unsigned GetStatus() const;

    // The play cursor is the next byte the mixer reads; the write cursor is
    // the first byte past what the mixer still needs. Bytes from the play
    // cursor up to the write cursor must not be changed.
    void GetCurrentPosition(int* play, int* write) const;
    // Moves the play cursor (rounded down to a whole sample frame).
    bool SetCurrentPosition(int offset);

    bool SetVolume(int hundredthsOfDb);   // kVolumeSilent..kVolumeFull
    bool SetPan(int pan);                 // kPanLeft..kPanRight
    bool SetFrequency(int samplesPerSec); // kFrequencyMin..Max, or Original

    // A second buffer on the same samples, with its own cursor and
    // controls (copied from this one), stopped at the start.
    std::unique_ptr<SoundBuffer> Duplicate() const;

private:
    friend class Mixer;
    SoundBuffer(std::shared_ptr<MixerCore> core, std::unique_ptr<Voice> voice);
    std::shared_ptr<MixerCore> m_core;
    Voice* m_voice;  // owned by m_core's list while registered
};

class Mixer {
public:
    explicit Mixer(int outputRate = 44100);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int OutputRate() const;
    // A silent buffer of `bytes` bytes (a whole number of sample frames) in
    // `format`; null when the format cannot be played or the size is bad.
    std::unique_ptr<SoundBuffer> CreateBuffer(const PcmFormat& format, int bytes);
    // Mixes the next `frames` frames of interleaved 16-bit stereo into out.
    void Render(int16_t* out, int frames);
    // Frames rendered so far.
    int64_t FramesRendered() const;

private:
    std::shared_ptr<MixerCore> m_core;
};

// The audio output: the mixer played through SDL at 44.1 kHz, 16-bit stereo.
class AudioDevice {
public:
    // Null on failure, with the reason in *error.
    static std::unique_ptr<AudioDevice> Open(std::string* error);
    ~AudioDevice();  // waits for the audio callback to finish, then closes
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    Mixer& GetMixer() { return m_mixer; }

private:
    AudioDevice() = default;
    static void Callback(void* self, uint8_t* stream, int len);
    Mixer m_mixer;
    uint32_t m_device = 0;
};

// Raises the calling thread's scheduling priority, for a thread that feeds
// sound buffers and must not fall behind. False when the system refuses
// (an unprivileged user cannot raise it); the thread then runs as before.
bool RaiseThreadPriority();

// Name of the audio driver in use ("pulseaudio", "disk", "dummy"), or "".
std::string AudioDriverName();

}  // namespace plat
