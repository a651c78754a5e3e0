// Start to first frame: the real game executable, headless, from the
// moment it is started to the log line of its first presented frame, over
// a few runs: first starts (each in a fresh private folder) and later
// starts of one user. Prints a table row for each: the median, with the
// fastest and slowest beside it.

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

// Milliseconds from the start to the first frame in the current folder;
// negative when the game ended first or took too long.
double OneRun(const char* game) {
    // The last run's log must not answer for this one.
    std::remove("log.txt");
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

// The median, fastest and slowest of the runs as a table row; false when a
// run showed no first frame.
bool Row(const char* what, std::vector<double> times) {
    for (double ms : times)
        if (ms < 0) {
            std::fprintf(stderr, "%s: the game showed no first frame\n", what);
            std::printf("row\tstart to first frame, %s\tfailed\t-\tno\n", what);
            return false;
        }
    std::sort(times.begin(), times.end());
    std::printf("row\tstart to first frame, %s (median of %zu; %.0f..%.0f)\t%.0f ms\t-\t-\n", what, times.size(),
                times.front(), times.back(), times[times.size() / 2]);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // A first start: a new user, no caches (the renderer's shader programs
    // are compiled and kept in the user's cache folder).
    std::vector<double> first, later;
    for (int i = 0; i < runs; ++i) {
        PrivateRun run(GAME_SOURCE_DIR "/data");
        first.push_back(run.Ok() ? OneRun(GAME_EXE) : -1);
    }
    // Later starts of the same user.
    {
        PrivateRun run(GAME_SOURCE_DIR "/data");
        if (run.Ok()) OneRun(GAME_EXE);
        for (int i = 0; i < runs; ++i) later.push_back(run.Ok() ? OneRun(GAME_EXE) : -1);
    }
    const bool ok = Row("first start", first);
    return Row("later start", later) && ok ? 0 : 1;
}
