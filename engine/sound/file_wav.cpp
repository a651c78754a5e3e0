// RIFF WAVE files holding PCM, 8 or 16 bit, mono or stereo.

#include <algorithm>
#include <cstring>

#include "engine/sound/sound_file.h"

namespace {

constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagExtensible = 0xFFFE;
// The tail shared by the standard sub-format GUIDs; the PCM one starts 01 00.
constexpr uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

bool ReadExactly(CSoundSource& source, void* dst, size_t bytes) { return source.Read(dst, bytes) == bytes; }

// Reads the PCM format from a format chunk body of `bytes` bytes; false for
// anything but 8- or 16-bit PCM in one or two channels at a playable rate.
bool ParseFormat(const uint8_t* body, uint32_t bytes, sWaveFormat* format) {
    if (bytes < 16) return false;
    uint16_t tag = U16(body);
    if (tag == kTagExtensible) {
        if (bytes < 40 || U16(body + 24) != kTagPcm || std::memcmp(body + 26, kGuidTail, sizeof kGuidTail) != 0)
            return false;
        tag = kTagPcm;
    }
    const uint16_t channels = U16(body + 2);
    const uint32_t rate = U32(body + 4);
    const uint16_t bits = U16(body + 14);
    if (tag != kTagPcm || channels < 1 || channels > 2 || (bits != 8 && bits != 16) || rate < 100 || rate > 200000)
        return false;
    format->formatTag = kTagPcm;
    format->channels = channels;
    format->samplesPerSec = rate;
    // Derived, not taken from the file: some writers get them wrong.
    format->blockAlign = uint16_t(channels * bits / 8);
    format->avgBytesPerSec = rate * format->blockAlign;
    format->bitsPerSample = bits;
    format->extraSize = 0;
    return true;
}

}  // namespace

CFileWAV::~CFileWAV() { Close(0); }

int CFileWAV::Close(int code) {
    m_source.reset();
    return code;
}

int CFileWAV::OpenSource(std::unique_ptr<CSoundSource> source) {
    Close(0);
    dataOffset = 0;
    size = 0;
    position = 0;
    format = sWaveFormat();
    m_source = std::move(source);
    if (!m_source) return 1;
    CSoundSource& in = *m_source;
    const int64_t fileSize = in.Size();

    uint8_t header[12];
    if (!in.Seek(0) || !ReadExactly(in, header, sizeof header) || std::memcmp(header + 8, "WAVE", 4) != 0)
        return Fail(1);
    // The RIFF size bounds the walk, unless it points past the end of a
    // truncated file or is left unset (0) by a streaming writer.
    int64_t end = int64_t(U32(header + 4)) + 8;
    if (end > fileSize || end < 20) end = fileSize;

    // Chunks in any order; odd-sized ones are followed by a pad byte.
    bool haveFormat = false;
    bool haveData = false;
    int64_t dataStart = 0;
    int64_t dataBytes = 0;
    uint32_t dataDeclared = 0;
    int64_t pos = 12;
    while (pos + 8 <= end && !(haveFormat && haveData)) {
        uint8_t chunk[8];
        if (!in.Seek(pos) || !ReadExactly(in, chunk, sizeof chunk)) break;
        const uint32_t chunkSize = U32(chunk + 4);
        const int64_t body = pos + 8;
        if (!haveFormat && std::memcmp(chunk, "fmt", 3) == 0) {
            uint8_t fmt[40] = {};
            const uint32_t want = std::min<uint32_t>(chunkSize, sizeof fmt);
            if (!ReadExactly(in, fmt, want) || !ParseFormat(fmt, want, &format)) return Fail(1);
            haveFormat = true;
        } else if (!haveData && std::memcmp(chunk, "data", 4) == 0) {
            haveData = true;
            dataStart = body;
            dataDeclared = chunkSize;
            // A truncated file plays what it holds.
            dataBytes = std::min<int64_t>(chunkSize, end - body);
        }
        pos = body + int64_t(chunkSize) + (chunkSize & 1);
    }
    if (!haveFormat || !haveData || dataStart > 0x7FFFFFFF) return Fail(1);
    dataBytes = std::min<int64_t>(dataBytes, 0x7FFFFFFF);
    size = int(dataBytes - dataBytes % format.blockAlign);
    // Samples promised but none in the file: damaged, not an empty sound.
    if (size == 0 && dataDeclared >= format.blockAlign) return Fail(1);
    dataOffset = int(dataStart);
    Rewind();
    return 0;
}

void CFileWAV::Rewind() {
    position = 0;
    if (m_source) m_source->Seek(dataOffset);
}

int CFileWAV::Decode(void* dst, int bytes) {
    if (!m_source) return 0;
    return int(m_source->Read(dst, size_t(bytes)));
}
