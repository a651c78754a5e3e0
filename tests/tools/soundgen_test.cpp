// The committed demo sounds are exactly what soundgen makes today, so they
// can be remade from the tool at any time.

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tests/support/temp_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A missing file reads as empty, so a sound with no committed twin shows up as a difference.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SoundgenData, CommittedDemoSoundsAreWhatTheToolMakes) {
    TempFolder folderMade("soundgen_test");
    ASSERT_TRUE(folderMade.Made());
    const fs::path out = folderMade.Path();

    // argv needs writable characters, so the arguments live in strings that outlast the call.
    std::string exe = SOUNDGEN_EXE, flag = "--demo", folder = out.string();
    char* argv[] = {exe.data(), flag.data(), folder.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const fs::path committed = fs::path(GAME_SOURCE_DIR) / "data/data/sounds";
    std::set<std::string> made;
    for (const auto& entry : fs::directory_iterator(out / "sounds")) {
        const std::string name = entry.path().filename().string();
        made.insert(name);
        EXPECT_TRUE(ReadAll(entry.path()) == ReadAll(committed / name)) << name << " differs; run soundgen --demo data/data";
    }
    // Without this a tool that made next to nothing could pass the loop above.
    EXPECT_GT(made.size(), 10u);
    for (const auto& entry : fs::directory_iterator(committed)) {
        // Files of other kinds may lie beside the sounds.
        const std::string ext = entry.path().extension().string();
        if (ext == ".wav" || ext == ".ogg") {
            EXPECT_TRUE(made.count(entry.path().filename().string())) << entry.path();
        }
    }
}

}  // namespace
