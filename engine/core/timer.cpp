#include "engine/core/timer.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

int64_t SteadyMicroseconds() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

std::atomic<sysClockSource> g_source{SteadyMicroseconds};
// Written by sysTimerInit before the sound thread starts, read by both.
std::atomic<int64_t> g_start{0};
std::atomic<bool> g_running{false};
int64_t g_previousFrame = 0;  // main thread only

int64_t Now() { return g_source.load()(); }

// Microseconds since the start; 0 while the clock is stopped, and never
// negative even when a test's source steps back.
int64_t Elapsed() {
    if (!g_running.load()) return 0;
    const int64_t elapsed = Now() - g_start.load();
    return elapsed > 0 ? elapsed : 0;
}

}  // namespace

sysClockSource sysSetClockSource(sysClockSource source) {
    return g_source.exchange(source ? source : SteadyMicroseconds);
}

void sysTimerInit() {
    const int64_t now = Now();
    g_start.store(now);
    g_previousFrame = now;
    g_running.store(true);
}

void sysTimerDone() { g_running.store(false); }

float sysGetTime() { return float(double(Elapsed()) / 1000.0); }

int64_t sysGetTimeMs() { return Elapsed() / 1000; }

float sysGetFrameTime() {
    if (!g_running.load()) return 0.0f;
    const int64_t now = Now();
    if (now <= g_previousFrame) return 0.0f;
    const int64_t step = now - g_previousFrame;
    g_previousFrame = now;
    return float(double(step) / 1000.0);
}

void sysSleep(unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
