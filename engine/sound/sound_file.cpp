/*
 * Runs the reading loop shared by the decoders. Read has Fill call the subclass's Decode until the
 * request is met or the PCM ends, then wraps or pads with silence. position moves on by the bytes
 * delivered and, against size, limits what Decode is asked for.
 */
#include "engine/sound/sound_file.h"

#include <algorithm>
#include <cstring>

#include "engine/core/file.h"

int CFileSND::Open(const char* file) { return OpenSource(sndOpenSource(file)); }

int CFileSND::Fail(int code) {
    format = sWaveFormat();
    size = 0;
    position = 0;
    return Close(code);
}

int CFileSND::Fill(uint8_t* dst, int len) {
    int done = 0;
    while (done < len && position < size) {
        const int n = Decode(dst + done, std::min(len - done, size - position));
        // Decode may fail before size is reached; leaving the loop then keeps a damaged file from
        // hanging it.
        if (n <= 0) break;
        position += n;
        done += n;
    }
    return done;
}

int CFileSND::Read(void* buffer, int len, int loop) {
    if (!buffer || len <= 0) return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    // Silence is the mid value: 0x80 for unsigned 8-bit samples.
    const int silence = format.bitsPerSample == 8 ? 0x80 : 0;
    int done = Fill(out, len);
    if (done == len) return len;
    if (loop && size > 0) {
        while (done < len) {
            Rewind();
            const int n = Fill(out + done, len - done);
            // A fresh start that yields nothing would loop forever, so the rest becomes silence
            // and len is still returned.
            if (n == 0) {
                std::memset(out + done, silence, size_t(len - done));
                break;
            }
            done += n;
        }
        return len;
    }
    std::memset(out + done, silence, size_t(len - done));
    return done;
}

namespace {

bool IsOggName(const char* file) { return fileCheckExt(file, "ogg") || fileCheckExt(file, "oga"); }

}  // namespace

std::unique_ptr<CFileSND> sndNewDecoder(const char* file) {
    if (!file) return nullptr;
    if (fileCheckExt(file, "wav")) return std::make_unique<CFileWAV>();
    if (IsOggName(file)) return std::make_unique<CFileOGG>();
    return nullptr;
}

bool sndIsSoundFileName(const char* file) { return file && (fileCheckExt(file, "wav") || IsOggName(file)); }
