// Fuzzes the WAV reader: any bytes open or are refused, and reads stay in
// bounds with the counts they promise.

#include "fuzz/sound_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CFileWAV wav;
    FuzzSoundDecoder(wav, data, size);
    return 0;
}
