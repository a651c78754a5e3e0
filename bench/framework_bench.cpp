// The framework's hot paths: node transforms, button clicks, and the
// registry walk that every listener death costs.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "framework/delegate.h"
#include "framework/math.h"

static void BM_Mat4Product(benchmark::State& state) {
    mat4 a = AxisRotationMat4(vec3(0, 0, 1), 30) * ScalingMat4(vec3(2, 2, 1));
    mat4 b = TranslationMat4(vec3(10, 20, 0)).transpose();
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(a * b);
    }
}
BENCHMARK(BM_Mat4Product);

static void BM_Mat4Inverse(benchmark::State& state) {
    mat4 a = AxisRotationMat4(vec3(1, 2, 3), 30) * ScalingMat4(vec3(2, 3, 1));
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(a.inverse());
    }
}
BENCHMARK(BM_Mat4Inverse);

namespace {
struct Counter : IDelegateCalled {
    int n = 0;
    void Hit(int k) { n += k; }
};
}  // namespace

// One signal with state.range(0) listeners fired once.
static void BM_DelegateRun(benchmark::State& state) {
    std::vector<Counter> counters(size_t(state.range(0)));
    Delegate<int> d;
    for (Counter& c : counters) d.AddFunc(&c, &Counter::Hit);
    for (auto _ : state) d(1);
    benchmark::DoNotOptimize(counters.front().n);
}
BENCHMARK(BM_DelegateRun)->Arg(1)->Arg(16);

// A listener dying while state.range(0) delegates (three per button) live.
static void BM_ListenerDeath(benchmark::State& state) {
    std::vector<std::unique_ptr<Delegate<>>> delegates;
    for (int i = 0; i < state.range(0); ++i) delegates.push_back(std::make_unique<Delegate<>>());
    for (auto _ : state) {
        Counter c;
        benchmark::DoNotOptimize(&c);
    }
}
BENCHMARK(BM_ListenerDeath)->Arg(100)->Arg(3000);
