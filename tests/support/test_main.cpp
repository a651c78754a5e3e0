// Test entry: every suite runs headless, whatever the developer's desktop,
// and with user folders of its own, so no test reads or writes the
// developer's settings.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The software rasteriser draws on the calling thread: no driver threads
    // for the leak checker to stop at exit, and pixel results that do not
    // depend on thread timing.
    setenv("LP_NUM_THREADS", "0", 0);
    // No shader-cache thread either.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);

    const char* tmp = getenv("TMPDIR");
    std::string home = std::string(tmp && *tmp ? tmp : "/tmp") + "/test_home_XXXXXX";
    const bool ownHome = mkdtemp(&home[0]) != nullptr;
    if (ownHome) {
        for (const char* variable : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
            const std::string folder = home + "/" + (variable + 4);
            std::filesystem::create_directory(folder);
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
            setenv(variable, folder.c_str(), 1);
        }
    }

    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
#ifdef __SANITIZE_ADDRESS__
    // Look for leaks now, while every thread is idle: at exit the driver's
    // threads may be tearing down under the leak checker.
    __lsan_do_leak_check();
#endif
    if (ownHome) {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
    return result;
}
