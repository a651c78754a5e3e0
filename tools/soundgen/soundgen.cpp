// soundgen CORPUS: writes small WAV and Ogg Vorbis seed files into
// CORPUS/sound_wav and CORPUS/sound_ogg. The output depends only on this
// program and the Vorbis encoder, so the seeds can be remade at will.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/soundgen/sound_writer.h"

namespace {

using soundgen::Bytes;

bool Save(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) std::fprintf(stderr, "soundgen: cannot write %s\n", path.string().c_str());
    return bool(out);
}

Bytes Pcm8(int frames) {
    Bytes b(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) b[size_t(i)] = uint8_t(128 + ((i * 16) % 96) - 48);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen CORPUS_FOLDER\n");
        return 2;
    }
    namespace fs = std::filesystem;
    using namespace soundgen;
    const fs::path wav = fs::path(argv[1]) / "sound_wav";
    const fs::path ogg = fs::path(argv[1]) / "sound_ogg";
    fs::create_directories(wav);
    fs::create_directories(ogg);

    const Bytes stereo = AsBytes(Tone(64, 2, 22050, 1000));
    const Bytes mono = AsBytes(Tone(48, 1, 11025, 700));
    Bytes fmt18 = FormatBody(1, 1, 11025, 16);
    Put16(fmt18, 0);
    Bytes extensible = FormatBody(0xFFFE, 2, 22050, 16);
    Put16(extensible, 22);
    Put16(extensible, 16);
    Put32(extensible, 3);
    Put16(extensible, 1);
    const uint8_t tail[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    extensible.insert(extensible.end(), tail, tail + 14);

    bool ok = true;
    ok &= Save(wav / "canonical.wav", Wav(stereo, 2, 22050, 16));
    ok &= Save(wav / "mono8.wav", Wav(Pcm8(40), 1, 8000, 8));
    ok &= Save(wav / "fmt18_list.wav", Riff({Chunk("fmt ", fmt18), Chunk("LIST", Bytes(7, 'x')), Chunk("data", mono)}));
    ok &= Save(wav / "extensible.wav", Riff({Chunk("fmt ", extensible), Chunk("data", stereo)}));
    ok &= Save(wav / "data_first.wav", Riff({Chunk("data", mono), Chunk("fmt ", FormatBody(1, 1, 11025, 16)), Chunk("fact", Bytes(4, 0))}));

    ok &= Save(ogg / "mono.ogg", EncodeOgg(Tone(2000, 1, 8000, 440), 1, 8000));
    ok &= Save(ogg / "stereo.ogg", EncodeOgg(Tone(3000, 2, 22050, 660), 2, 22050));
    Bytes chained = EncodeOgg(Tone(1000, 1, 8000, 300), 1, 8000, 1);
    const Bytes second = EncodeOgg(Tone(1000, 2, 8000, 500), 2, 8000, 2);
    chained.insert(chained.end(), second.begin(), second.end());
    ok &= Save(ogg / "chained.ogg", chained);
    return ok ? 0 : 1;
}
