// Fuzzes the Ogg Vorbis reader: any bytes open or are refused, and decoding
// stays in bounds with the counts it promises.

#include "fuzz/sound_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CFileOGG ogg;
    FuzzSoundDecoder(ogg, data, size);
    return 0;
}
