// Ogg Vorbis files through vorbisfile, delivered as 16-bit signed
// little-endian PCM.

#include <vorbis/vorbisfile.h>

#include <cstdio>

#include "engine/sound/sound_file.h"

namespace {

size_t SourceRead(void* ptr, size_t size, size_t count, void* source) {
    if (size == 0) return 0;
    return static_cast<CSoundSource*>(source)->Read(ptr, size * count) / size;
}

int SourceSeek(void* source, ogg_int64_t offset, int whence) {
    auto* in = static_cast<CSoundSource*>(source);
    int64_t base = 0;
    if (whence == SEEK_CUR) base = in->Tell();
    else if (whence == SEEK_END) base = in->Size();
    else if (whence != SEEK_SET) return -1;
    return in->Seek(base + offset) ? 0 : -1;
}

long SourceTell(void* source) { return long(static_cast<CSoundSource*>(source)->Tell()); }

// A hole in the data (a lost or damaged page) is skipped; this many in a
// row end the stream.
constexpr int kMaxHoles = 64;

}  // namespace

struct CFileOGG::Stream {
    OggVorbis_File vf{};
    bool open = false;
    std::unique_ptr<CSoundSource> source;
};

CFileOGG::CFileOGG() : m_stream(std::make_unique<Stream>()) {}

CFileOGG::~CFileOGG() { Close(0); }

int CFileOGG::Close(int code) {
    if (m_stream->open) ov_clear(&m_stream->vf);
    m_stream->open = false;
    m_stream->source.reset();
    return code;
}

int CFileOGG::OpenSource(std::unique_ptr<CSoundSource> source) {
    Close(0);
    size = 0;
    position = 0;
    format = sWaveFormat();
    if (!source) return 1;
    m_stream->source = std::move(source);
    const ov_callbacks callbacks = {SourceRead, SourceSeek, nullptr, SourceTell};
    if (ov_open_callbacks(m_stream->source.get(), &m_stream->vf, nullptr, 0, callbacks) < 0) {
        m_stream->source.reset();  // vorbisfile has cleaned up after itself
        return 2;
    }
    m_stream->open = true;
    OggVorbis_File* vf = &m_stream->vf;
    const vorbis_info* info = ov_info(vf, 0);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate < 100 || info->rate > 200000)
        return Fail(2);
    // Chained streams count while they keep the first one's format; a link
    // in another format would decode as noise, so the sound ends before it.
    int64_t samples = 0;
    const long links = ov_streams(vf);
    for (long i = 0; i < links; ++i) {
        const vorbis_info* link = ov_info(vf, int(i));
        if (!link || link->channels != info->channels || link->rate != info->rate) break;
        const ogg_int64_t total = ov_pcm_total(vf, int(i));
        if (total < 0) return Fail(2);
        samples += total;
        if (samples > 0x7FFFFFFF) return Fail(2);
    }
    const int64_t bytes = samples * 2 * info->channels;
    // Headers without a readable audio page: damaged, nothing to play.
    if (bytes == 0 || bytes > 0x7FFFFFFF) return Fail(2);
    format.formatTag = 1;
    format.channels = uint16_t(info->channels);
    format.samplesPerSec = uint32_t(info->rate);
    format.bitsPerSample = 16;
    format.blockAlign = uint16_t(2 * info->channels);
    format.avgBytesPerSec = format.samplesPerSec * format.blockAlign;
    size = int(bytes);
    Rewind();
    return 0;
}

void CFileOGG::Rewind() {
    position = 0;
    if (m_stream->open) ov_pcm_seek(&m_stream->vf, 0);
}

int CFileOGG::Decode(void* dst, int bytes) {
    if (!m_stream->open) return 0;
    for (int holes = 0; holes < kMaxHoles; ++holes) {
        int bitstream = 0;
        const long n = ov_read(&m_stream->vf, static_cast<char*>(dst), bytes, 0, 2, 1, &bitstream);
        if (n == OV_HOLE) continue;
        return n > 0 ? int(n) : 0;
    }
    return 0;
}
