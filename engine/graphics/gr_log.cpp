#include "engine/graphics/gr_log.h"

#include <cstdarg>
#include <cstdio>

// The one exit of graphics reports. The engine's error log and traces are
// not there yet, so the lines go to the error stream.
static void grLogLine(const char* kind, const char* format, va_list args) {
    char line[1024];
    std::vsnprintf(line, sizeof line, format, args);
    std::fprintf(stderr, "%s: %s\n", kind, line);
}

void grLogError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    grLogLine("ERROR", format, args);
    va_end(args);
}

void grLogWarning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    grLogLine("WARNING", format, args);
    va_end(args);
}
