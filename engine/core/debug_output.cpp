#include "engine/core/debug_output.h"

#include <cstdarg>
#include <cstdio>

#include "engine/core/str.h"

namespace {

constexpr int kTraceBufferSize = 4096;

int g_verbosity = 0;
// Set while a trace is printed, so a trace caused by printing is dropped.
bool g_tracing = false;

// Writes prefix and the formatted text; with endLine, ends the line unless
// the text already does.
void Emit(const char* prefix, bool endLine, const char* format, va_list args) {
    char text[kTraceBufferSize];
    const int length = strVPrintf(text, sizeof text, format, args);
    std::fputs(prefix, stderr);
    std::fputs(text, stderr);
    if (endLine && (length == 0 || text[length - 1] != '\n')) std::fputc('\n', stderr);
}

}  // namespace

int logGetVerbosity() { return g_verbosity; }

void logSetVerbosity(int level) { g_verbosity = level; }

void logVerbose(int level, const char* format, ...) {
    if (g_tracing) return;
    g_tracing = true;
    if (level <= logGetVerbosity()) {
        va_list args;
        va_start(args, format);
        Emit("", false, format, args);
        va_end(args);
    }
    g_tracing = false;
}

void logInfo(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Emit("info: ", true, format, args);
    va_end(args);
}

void logWarning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Emit("warning: ", true, format, args);
    va_end(args);
}

void logDebug(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Emit("debug: ", true, format, args);
    va_end(args);
}
