#include "engine/graphics/gr_log.h"

#include <cstdarg>
#include <cstdio>

#include "engine/core/debug_output.h"
#include "engine/core/error_log.h"

// The one exit of graphics reports: errors to the engine's error log,
// warnings to its traces.
static void grFormat(char (&line)[1024], const char* format, va_list args) {
    std::vsnprintf(line, sizeof line, format, args);
}

void grLogError(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    grFormat(line, format, args);
    va_end(args);
    logError("%s", line);
}

void grLogWarning(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    grFormat(line, format, args);
    va_end(args);
    logWarning("%s", line);
}
