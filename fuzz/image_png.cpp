// Fuzzes the PNG reader and the copies of what it accepts.

#include "fuzz/image_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzImage("x.png", data, size);
    return 0;
}
