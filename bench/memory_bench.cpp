// Memory over a long run of the main menu: the whole game in process from
// its start (splash screen, then the main menu with its level playing
// itself behind it), stepped at 1/60 s for 30 minutes of game time, drawn
// every few frames. Heap in use (mallinfo2: allocated and not freed, small
// and mapped blocks) and the resident set are sampled along the way; the
// figures after 1 minute and after 30 are compared. The goal is flat: a
// leak or a list that grows without bound shows as steady growth.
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
// Flat: within this much of the figure after 1 minute.
constexpr double kFlatBytes = 256 * 1024;

using Kinds = std::map<std::string, int>;

struct Sample {
    int minute = 0;
    double heap = 0, rss = 0;
    int nodes = 0;
    Kinds kinds;    // scene nodes by class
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
        Sample sample{minute, HeapInUse(), Resident(), 0, {}};
        sample.nodes = CountNodes(CRootLayer::Get(), &sample.kinds);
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
    ReportGrowth(first, last);
    const double heapGrowth = last.heap - first.heap, rssGrowth = last.rss - first.rss;
    std::printf("row\theap in use, menu level after 1 min\t%.0f KiB\t-\t-\n", first.heap / 1024);
    std::printf("row\theap in use, menu level after %d min (%+.0f KiB)\t%.0f KiB\tflat (+%.0f KiB)\t%s\n",
                last.minute, heapGrowth / 1024, last.heap / 1024, kFlatBytes / 1024, Met(heapGrowth <= kFlatBytes));
    std::printf("row\tresident set, menu level after 1 min\t%.0f KiB\t-\t-\n", first.rss / 1024);
    std::printf("row\tresident set, menu level after %d min (%+.0f KiB)\t%.0f KiB\tflat (+%.0f KiB)\t%s\n",
                last.minute, rssGrowth / 1024, last.rss / 1024, kFlatBytes / 1024, Met(rssGrowth <= kFlatBytes));
    return 0;
}
