#pragma once
// Writers of sound files, for tests and generated data: WAV files chunk by
// chunk, Ogg Vorbis through libvorbisenc, and the tones that go in them.

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace soundgen {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, unsigned v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// Interleaved 16-bit samples of a sine at `hz`, the same in every channel
// but the second, which is half as loud (so the channels can be told apart).
inline std::vector<int16_t> Tone(int frames, int channels, int rate, double hz, double amplitude = 12000) {
    std::vector<int16_t> out(size_t(frames) * size_t(channels));
    for (int i = 0; i < frames; ++i) {
        const double s = amplitude * std::sin(2 * M_PI * hz * i / rate);
        for (int c = 0; c < channels; ++c) out[size_t(i) * channels + c] = int16_t(std::lround(c == 1 ? s / 2 : s));
    }
    return out;
}

// A tone with noise on it: compresses to many pages, as music does.
inline std::vector<int16_t> NoisyTone(int frames, int channels, int rate, double hz) {
    std::vector<int16_t> out = Tone(frames, channels, rate, hz, 9000);
    uint32_t state = 12345;
    for (int16_t& s : out) {
        state = state * 1103515245u + 12345u;
        s = int16_t(s + int((state >> 16) % 6001) - 3000);
    }
    return out;
}

inline Bytes AsBytes(const std::vector<int16_t>& samples) {
    Bytes b(samples.size() * 2);
    std::memcpy(b.data(), samples.data(), b.size());
    return b;
}

inline Bytes Chunk(const char* tag, const Bytes& body, bool pad = true) {
    Bytes b(tag, tag + 4);
    Put32(b, uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (pad && body.size() % 2) b.push_back(0);
    return b;
}

// The 16 bytes of a PCM format chunk body.
inline Bytes FormatBody(unsigned tag, unsigned channels, uint32_t rate, unsigned bits) {
    Bytes b;
    Put16(b, tag);
    Put16(b, channels);
    Put32(b, rate);
    Put32(b, rate * channels * bits / 8);
    Put16(b, channels * bits / 8);
    Put16(b, bits);
    return b;
}

// RIFF WAVE around the given chunks; riffSize < 0 writes the true size.
inline Bytes Riff(const std::vector<Bytes>& chunks, int64_t riffSize = -1) {
    Bytes body;
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    Bytes b = {'R', 'I', 'F', 'F'};
    Put32(b, uint32_t(riffSize < 0 ? int64_t(body.size()) + 4 : riffSize));
    b.insert(b.end(), {'W', 'A', 'V', 'E'});
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// A canonical 44-byte-header WAV.
inline Bytes Wav(const Bytes& data, unsigned channels, uint32_t rate, unsigned bits) {
    return Riff({Chunk("fmt ", FormatBody(1, channels, rate, bits)), Chunk("data", data)});
}

// Ogg Vorbis of interleaved 16-bit samples.
inline Bytes EncodeOgg(const std::vector<int16_t>& samples, int channels, int rate, int serial = 1) {
    Bytes out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.5f) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    auto writePage = [&out](const ogg_page& og) {
        out.insert(out.end(), og.header, og.header + og.header_len);
        out.insert(out.end(), og.body, og.body + og.body_len);
    };
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page og;
    while (ogg_stream_flush(&os, &og)) writePage(og);

    auto drain = [&] {
        ogg_packet op;
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) writePage(og);
            }
        }
    };
    const int frames = int(samples.size()) / channels;
    for (int start = 0; start < frames; start += 4096) {
        const int n = std::min(4096, frames - start);
        float** buffer = vorbis_analysis_buffer(&vd, n);
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                buffer[c][i] = float(samples[size_t(start + i) * channels + c]) / 32768.0f;
        vorbis_analysis_wrote(&vd, n);
        drain();
    }
    vorbis_analysis_wrote(&vd, 0);
    drain();
    while (ogg_stream_flush(&os, &og)) writePage(og);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace soundgen
