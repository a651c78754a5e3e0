#pragma once
// A private start folder for fuzz targets that read their input through the
// engine's files: made once a process, made current (the log file goes
// there) and set as the engine's start folder. Message boxes are answered
// at once.

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/core/folders.h"
#include "platform/window/message_box.h"

// Traps, so the fuzzer reports the input, when a property does not hold.
inline void FuzzCheck(bool condition) {
    if (!condition) __builtin_trap();
}

// The folder, with a trailing '/'; prefix names it under /tmp.
inline std::string FuzzDataFolder(const char* prefix) {
    static const std::string folder = [prefix] {
        plat::SetMessageBoxSink([](const plat::MessageBoxRequest&) { return plat::MessageBoxResult::kOk; });
        std::string pattern = std::string("/tmp/") + prefix + "_XXXXXX";
        const char* made = mkdtemp(&pattern[0]);
        if (!made) std::abort();
        if (chdir(made) != 0) std::abort();
        const std::string path = std::string(made) + "/";
        sysSetStartFolder(path.c_str());
        return path;
    }();
    return folder;
}
