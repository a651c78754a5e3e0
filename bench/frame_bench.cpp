// One frame of each demo level at 1366 x 768, headless: the whole game in
// process (HUD, dialogs, cursor and all) started on the level as the
// command line does it, its opening scroll closed with Enter, then 600
// frames stepped at 1/60 s with the update and the draw (up to the
// present) timed apart. Each level runs in a process of its own. The
// table row with the goal is the busiest level's (most objects); the
// others are listed for comparison.
//
//   bench_frame            every level, table rows
//   bench_frame levelN     one level: "name objects update_ms draw_ms
//                          median_ms p95_ms cpu_ms"
//
// The table's value is the median frame (update + draw), which other work
// on the machine disturbs less than the mean; cpu_ms is the process time
// of all threads per frame (the software renderer draws on several).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "bench/demo_levels.h"
#include "bench/game_loop.h"
#include "bench/private_run.h"
#include "game/main/game_globals.h"
#include "gameobjects/level.h"

namespace {

constexpr int kWarmUp = 120;
constexpr int kMeasured = 600;
constexpr int kGiveUp = 60 * 60;
constexpr int kKeyEnter = 13;
constexpr double kGoalMs = 4.0;

using Clock = std::chrono::steady_clock;

struct Figures {
    int64_t inPlayAt = -1;
    std::vector<double> update, draw;
    size_t objects = 0;
    double cpuStart = 0, cpuMs = 0;  // process time, all threads (the renderer's too)
    bool failed = false;
} g_figures;

double CpuMs() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return (double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e6 + double(use.ru_utime.tv_usec + use.ru_stime.tv_usec)) /
           1000.0;
}

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

bool Pass(int64_t frame) {
    Figures& f = g_figures;
    if (f.inPlayAt < 0) {
        if (frame > kGiveUp) {
            f.failed = true;
            return true;
        }
        if (g_levelInPlay)
            f.inPlayAt = frame;
        else if (frame % 30 == 29 && CLevel::GetGameLevel()->IsLoaded())
            game_loop::PressKey(kKeyEnter);
    }
    const bool measured = f.inPlayAt >= 0 && frame >= f.inPlayAt + kWarmUp;
    if (measured && f.update.empty()) f.cpuStart = CpuMs();
    const auto t0 = Clock::now();
    game_loop::Update();
    const auto t1 = Clock::now();
    GameDraw();
    const auto t2 = Clock::now();
    if (!measured) return false;
    f.update.push_back(Ms(t0, t1));
    f.draw.push_back(Ms(t1, t2));
    if (int(f.update.size()) < kMeasured) return false;
    f.cpuMs = (CpuMs() - f.cpuStart) / kMeasured;
    f.objects = CLevel::GetGameLevel()->GetObjects().size();
    return true;
}

double Mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / double(v.size());
}

int OneLevel(const std::string& name) {
    PrivateRun run(GAME_SOURCE_DIR "/data");
    if (!run.Ok() || game_loop::Run({name}, Pass) != 0 || g_figures.failed) {
        std::fprintf(stderr, "%s: the level was never in play\n", name.c_str());
        return 1;
    }
    std::vector<double> total;
    for (size_t i = 0; i < g_figures.update.size(); ++i) total.push_back(g_figures.update[i] + g_figures.draw[i]);
    std::sort(total.begin(), total.end());
    std::printf("%s %zu %.3f %.3f %.3f %.3f %.3f\n", name.c_str(), g_figures.objects, Mean(g_figures.update),
                Mean(g_figures.draw), total[total.size() / 2], total[total.size() * 95 / 100], g_figures.cpuMs);
    return 0;
}

struct LevelFigures {
    std::string name;
    size_t objects = 0;
    double update = 0, draw = 0, median = 0, p95 = 0, cpu = 0;
};

int EveryLevel(const char* self) {
    std::vector<LevelFigures> levels;
    bool ok = true;
    for (const std::string& name : DemoLevels()) {
        const std::string command = std::string(self) + " " + name;
        FILE* out = popen(command.c_str(), "r");
        LevelFigures f;
        char buffer[256] = {};
        bool read = false;
        if (out) {
            while (std::fgets(buffer, sizeof buffer, out)) {
                char found[64] = {};
                if (std::sscanf(buffer, "%63s %zu %lf %lf %lf %lf %lf", found, &f.objects, &f.update, &f.draw,
                                &f.median, &f.p95, &f.cpu) == 7 &&
                    name == found)
                    read = true;
            }
            if (pclose(out) != 0) read = false;
        }
        if (!read) {
            std::printf("row\tframe of %s\tfailed\t-\tno\n", name.c_str());
            ok = false;
            continue;
        }
        f.name = name;
        levels.push_back(f);
    }
    if (levels.empty()) return 1;
    const auto busiest = std::max_element(levels.begin(), levels.end(),
                                          [](const LevelFigures& a, const LevelFigures& b) { return a.objects < b.objects; });
    // The busiest level need not be the slowest one (water costs more
    // than objects): that one is named too.
    const auto slowest = std::max_element(levels.begin(), levels.end(),
                                          [](const LevelFigures& a, const LevelFigures& b) { return a.median < b.median; });
    for (const LevelFigures& f : levels) {
        const bool goal = &f == &*busiest;
        const char* mark = goal ? (&f == &*slowest ? ", the busiest and slowest" : ", the busiest")
                                : (&f == &*slowest ? ", the slowest" : "");
        std::printf("row\tframe of %s%s (%zu objects; mean update %.2f + draw %.2f, p95 %.2f; cpu %.1f)\t%.2f ms\t%s\t%s\n",
                    f.name.c_str(), mark, f.objects, f.update, f.draw, f.p95, f.cpu, f.median,
                    goal ? "< 4 ms" : "-", goal ? (f.median < kGoalMs ? "yes" : "NO") : "-");
    }
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) return OneLevel(argv[1]);
    // The shell that runs each level's process must find this program.
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    return EveryLevel(n > 0 ? self : argv[0]);
}
