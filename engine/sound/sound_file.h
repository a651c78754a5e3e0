#pragma once
// Sound file decoders: RIFF WAVE holding PCM, and Ogg Vorbis. A decoder
// opens a file, states the PCM format and size it delivers, and reads PCM
// bytes on request, wrapping to the start when asked to loop and filling
// with silence at the end otherwise.

#include <cstdint>
#include <memory>

#include "engine/sound/sound_source.h"

// The PCM that Read delivers.
struct sWaveFormat {
    uint16_t formatTag = 0;  // 1: PCM
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;
};

class CFileSND {
public:
    virtual ~CFileSND() = default;
    CFileSND(const CFileSND&) = delete;
    CFileSND& operator=(const CFileSND&) = delete;

    // Opens a file by name (through sndOpenSource). 0 on success.
    int Open(const char* file);
    // Opens the decoder on bytes from any source. 0 on success, non-zero
    // for a file that cannot be decoded; the decoder is then closed.
    virtual int OpenSource(std::unique_ptr<CSoundSource> source) = 0;
    // Back to the first PCM byte; `position` = 0.
    virtual void Rewind() = 0;
    // Fills `len` bytes of buffer: the PCM from `position` on, then, with
    // `loop`, again from the start as often as needed (returns len), else
    // silence (returns the PCM bytes delivered).
    int Read(void* buffer, int len, int loop);
    // Closes the file and returns `code`.
    virtual int Close(int code) = 0;

    sWaveFormat format;
    int size = 0;      // PCM bytes in the file
    int position = 0;  // PCM bytes delivered since the last rewind

protected:
    CFileSND() = default;
    // Closes after a failed open, leaving no format or size behind.
    int Fail(int code);
    // Decodes up to `bytes` PCM bytes at `position` (never past `size`);
    // returns how many, 0 at the end or on a decoding error.
    virtual int Decode(void* dst, int bytes) = 0;

private:
    int Fill(uint8_t* dst, int len);
};

class CFileWAV : public CFileSND {
public:
    CFileWAV() = default;
    ~CFileWAV() override;
    int OpenSource(std::unique_ptr<CSoundSource> source) override;
    void Rewind() override;
    int Close(int code) override;

    int dataOffset = 0;  // file offset of the first sample byte

protected:
    int Decode(void* dst, int bytes) override;

private:
    std::unique_ptr<CSoundSource> m_source;
};

class CFileOGG : public CFileSND {
public:
    CFileOGG();
    ~CFileOGG() override;
    int OpenSource(std::unique_ptr<CSoundSource> source) override;
    void Rewind() override;
    int Close(int code) override;

protected:
    int Decode(void* dst, int bytes) override;

private:
    struct Stream;
    std::unique_ptr<Stream> m_stream;
};

// A decoder for the file's kind by its extension ("wav"; "ogg" or "oga"
// for Ogg Vorbis; ASCII case ignored), not yet opened; null for any other
// name.
std::unique_ptr<CFileSND> sndNewDecoder(const char* file);
// True when sndNewDecoder has a decoder for the name.
bool sndIsSoundFileName(const char* file);
