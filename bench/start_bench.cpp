// Start to first frame: the real game executable, headless, from the
// moment it is started to the log line of its first presented frame, over
// a few runs (each a first start in a fresh private folder). Prints one
// table row: the median, with the fastest and slowest beside it.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/private_run.h"

namespace {

constexpr const char* kFirstFrameLine = "First frame shown";
constexpr int kTimeoutMs = 60000;

bool LogHas(const char* text) {
    std::ifstream in("log.txt");
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return all.find(text) != std::string::npos;
}

// Milliseconds from the start to the first frame; negative when the game
// ended first or took too long.
double OneRun(const char* game) {
    PrivateRun run(GAME_SOURCE_DIR "/data");
    if (!run.Ok()) return -1;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        const int quiet = open("debug.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (quiet >= 0) dup2(quiet, 2);
        execl(game, game, static_cast<char*>(nullptr));
        _exit(127);
    }
    double ms = -1;
    int status = 0;
    for (;;) {
        const double now =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (LogHas(kFirstFrameLine)) {
            ms = now;
            break;
        }
        if (waitpid(pid, &status, WNOHANG) == pid || now > kTimeoutMs) break;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double ms = OneRun(GAME_EXE);
        if (ms < 0) {
            std::fprintf(stderr, "run %d: the game showed no first frame\n", i + 1);
            std::printf("row\tstart to first frame\tfailed\t-\tno\n");
            return 1;
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("row\tstart to first frame (median of %d; %.0f..%.0f)\t%.0f ms\t-\t-\n", runs, times.front(),
                times.back(), times[times.size() / 2]);
    return 0;
}
