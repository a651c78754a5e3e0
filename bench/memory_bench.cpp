// Memory over a long run of the main menu: the whole game in process from
// its start (splash screen, then the main menu with its level playing
// itself behind it), stepped at 1/60 s for 30 minutes of game time, drawn
// every few frames. Heap in use (mallinfo2: allocated and not freed, small
// and mapped blocks) and the resident set are sampled along the way; the
// figures after 1 minute and after 30 are compared. The goal is flat: a
// leak or a list that grows without bound shows as steady growth. What
// grew (scene nodes by class, resident memory by mapping) goes to the
// error output, to tell where to look.
//
//   bench_memory [minutes]     (default 30)

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include <cxxabi.h>

#include <malloc.h>
#include <unistd.h>

#include "bench/game_loop.h"
#include "bench/private_run.h"
#include "framework/layer.h"
#include "gameobjects/level.h"
#include "gameobjects/root_layer.h"

namespace {

constexpr int64_t kFramesPerMinute = 60 * 60;
// Drawing costs most of a frame on a software renderer; every 10th frame
// still runs every drawing path some 100,000 times in 30 minutes.
constexpr int64_t kDrawEvery = 10;
// Flat: the heap within this much of the figure after 1 minute, the
// resident set within the other of its figure a third into the run.
constexpr double kFlatBytes = 256 * 1024;
constexpr double kFlatResident = 1024 * 1024;

using Kinds = std::map<std::string, int>;

struct Sample {
    int minute = 0;
    double heap = 0, rss = 0;
    int nodes = 0;
    Kinds kinds;    // scene nodes by class
    double heapFree = 0;                  // held by malloc, not in use
    std::map<std::string, double> maps;   // resident bytes by mapping (file, [heap], [anon])
};

int64_t g_minutes = 30;
std::vector<Sample> g_samples;
bool g_inMenu = true;

double HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

double Resident() {
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

std::string KindOf(const IChildable& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string kind = status == 0 && name ? name : mangled;
    std::free(name);
    return kind;
}

double HeapFree() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.fordblks);
}

std::map<std::string, double> ResidentByMapping() {
    std::map<std::string, double> maps;
    FILE* f = std::fopen("/proc/self/smaps", "r");
    if (!f) return maps;
    char line[512];
    std::string name;
    while (std::fgets(line, sizeof line, f)) {
        unsigned long from = 0, to = 0;
        char path[400] = {};
        long kb = 0;
        if (std::sscanf(line, "%lx-%lx %*s %*s %*s %*s %399s", &from, &to, path) >= 2) {
            name = *path ? path : "[anon]";
        } else if (std::sscanf(line, "Rss: %ld kB", &kb) == 1) {
            maps[name] += double(kb) * 1024;
        }
    }
    std::fclose(f);
    return maps;
}

int CountNodes(CLayer* layer, Kinds* kinds) {
    int n = 1;
    ++(*kinds)[KindOf(*layer)];
    for (int i = 0; i < layer->GetChildCount(); ++i) {
        IChildable* child = layer->GetChild(i);
        if (auto* inner = dynamic_cast<CLayer*>(child)) {
            n += CountNodes(inner, kinds);
        } else {
            ++n;
            ++(*kinds)[KindOf(*child)];
        }
    }
    return n;
}

// The kinds of scene node that grew in number: where to look first.
void ReportGrowth(const Sample& first, const Sample& last) {
    for (const auto& [kind, count] : last.kinds) {
        const auto before = first.kinds.find(kind);
        const int was = before == first.kinds.end() ? 0 : before->second;
        if (count > was) std::fprintf(stderr, "grew: %s %d -> %d\n", kind.c_str(), was, count);
    }
    std::fprintf(stderr, "grew: heap held free %.0f -> %.0f KiB\n", first.heapFree / 1024, last.heapFree / 1024);
    for (const auto& [name, bytes] : last.maps) {
        const auto before = first.maps.find(name);
        const double was = before == first.maps.end() ? 0 : before->second;
        if (bytes - was > 1024 * 1024)
            std::fprintf(stderr, "grew: resident %s %.0f -> %.0f KiB\n", name.c_str(), was / 1024, bytes / 1024);
    }
}

bool Pass(int64_t frame) {
    game_loop::Update();
    if (frame % kDrawEvery == 0) GameDraw();
    if (frame == 0 || frame % kFramesPerMinute != 0) return false;
    const int minute = int(frame / kFramesPerMinute);
    if (minute == 1 || minute % 5 == 0 || minute == g_minutes) {
        // The menu's level must be the one in play the whole time.
        CLevel* menu = CLevel::GetMenuLevel();
        if (!menu->IsLoaded() || CLevel::GetCurrent() != menu) g_inMenu = false;
        Sample sample;
        sample.minute = minute;
        sample.heap = HeapInUse();
        sample.rss = Resident();
        sample.nodes = CountNodes(CRootLayer::Get(), &sample.kinds);
        sample.heapFree = HeapFree();
        sample.maps = ResidentByMapping();
        g_samples.push_back(sample);
        const Sample& s = g_samples.back();
        std::fprintf(stderr, "minute %d: heap %.0f KiB, resident %.0f KiB, %d scene nodes\n", minute, s.heap / 1024,
                     s.rss / 1024, s.nodes);
    }
    return minute >= g_minutes;
}

const char* Met(bool ok) { return ok ? "yes" : "NO"; }

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) g_minutes = std::max(2, std::atoi(argv[1]));
    PrivateRun run(GAME_SOURCE_DIR "/data");
    if (!run.Ok() || game_loop::Run({}, Pass) != 0 || g_samples.size() < 2 || !g_inMenu) {
        std::printf("row\tmemory of the menu level\tfailed\tflat\tno\n");
        return 1;
    }
    const Sample& first = g_samples.front();
    const Sample& last = g_samples.back();
    // The resident set also holds what malloc keeps after freeing and what
    // the driver maps; it settles in the first minutes. Flat for it is: no
    // growth after the first third of the run.
    const Sample* settled = &first;
    for (const Sample& s : g_samples)
        if (s.minute * 3 >= last.minute) {
            settled = &s;
            break;
        }
    ReportGrowth(first, last);
    const double heapGrowth = last.heap - first.heap, rssGrowth = last.rss - first.rss;
    const double rssLate = last.rss - settled->rss;
    std::printf("row\theap in use, menu after 1 min\t%.0f KiB\t-\t-\n", first.heap / 1024);
    std::printf("row\theap in use, menu after %d min (%+.0f KiB)\t%.0f KiB\tflat: +%.0f KiB at most\t%s\n",
                last.minute, heapGrowth / 1024, last.heap / 1024, kFlatBytes / 1024, Met(heapGrowth <= kFlatBytes));
    std::printf("row\tresident set, menu after 1 min\t%.0f KiB\t-\t-\n", first.rss / 1024);
    std::printf("row\tresident set, menu after %d min (%+.0f KiB; %+.0f KiB since min %d)\t%.0f KiB\t"
                "flat after min %d: +%.0f KiB at most\t%s\n",
                last.minute, rssGrowth / 1024, rssLate / 1024, settled->minute, last.rss / 1024, settled->minute,
                kFlatResident / 1024, Met(rssLate <= kFlatResident));
    return 0;
}
