#pragma once
// The engine clock. Times are kept as 64-bit microseconds of a monotonic
// clock (std::chrono::steady_clock unless a test installs its own source),
// so they never wrap and never run backwards; the float results are the
// differences in milliseconds.
//
// sysGetTime and sysGetTimeMs may be called from any thread once
// sysTimerInit has run; sysGetFrameTime belongs to the main loop.

#include <cstdint>

// A monotonic clock reading in microseconds.
using sysClockSource = int64_t (*)();

// Makes source the engine's clock and returns the one it replaced; null
// puts the steady clock back. Install it before sysTimerInit.
sysClockSource sysSetClockSource(sysClockSource source);

// Records the start time and the previous-frame time as now.
void sysTimerInit();
// Stops the clock: sysGetTime and sysGetFrameTime give 0 until the next
// sysTimerInit.
void sysTimerDone();

// Milliseconds since sysTimerInit.
float sysGetTime();
// The same in whole milliseconds, exact however long the run.
int64_t sysGetTimeMs();
// Milliseconds since the previous call (since sysTimerInit for the first);
// never negative.
float sysGetFrameTime();

// Suspends the calling thread.
void sysSleep(unsigned ms);
