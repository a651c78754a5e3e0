/*
 * Formats the failed pointer in hexadecimal and logs it; CheckedCast calls this when dynamic_cast
 * throws, not for an ordinary null result.
 */
#include "framework/checked_cast.h"

#include "engine/core/debug_output.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

void ReportCastFailure(const void* p) {
    char text[10240];
    std::snprintf(text, sizeof text, "cast(0x%" PRIxPTR "): an unknown exception has caught.\n\n",
                  reinterpret_cast<std::uintptr_t>(p));
    logOutput(text);
}
