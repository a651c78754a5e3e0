// Fuzzes the cursor and icon file reader, both ways of choosing a picture.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/graphics/cursor_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (eCursorPick pick : {eCursorPick::kCursor, eCursorPick::kIcon}) {
        sCursorFile file;
        std::string error;
        if (!sysReadCursorFile(data, size, pick, &file, &error)) continue;
        // What is accepted holds together: every step shows a frame, every
        // picture has its pixels and its hot spot on it.
        for (const sysCursorStep& step : file.steps)
            if (step.frame < 0 || size_t(step.frame) >= file.frames.size()) __builtin_trap();
        for (const sCursorFrame& frame : file.frames)
            if (frame.argb.size() != size_t(frame.width) * frame.height || frame.hotX < 0 || frame.hotY < 0 ||
                frame.hotX >= frame.width || frame.hotY >= frame.height)
                __builtin_trap();
    }
    return 0;
}
