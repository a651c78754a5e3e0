#include "engine/core/debug_output.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "engine/core/str.h"
#include "engine/core/sys_services.h"

namespace {

constexpr int kTraceBufferSize = 4096;
constexpr int kUnread = -12345;

void WriteToStderr(const char* text) { std::fputs(text, stderr); }

std::atomic<logOutputSink> g_sink{WriteToStderr};
int g_verbosity = kUnread;
// Set while a trace is printed, so a trace caused by printing is dropped.
bool g_tracing = false;

// Writes prefix and the formatted text; with endLine, ends the line unless
// the text already does (one line end, never two).
void Emit(const char* prefix, bool endLine, const char* format, va_list args) {
    char text[kTraceBufferSize];
    const int length = strVPrintf(text, sizeof text, format, args);
    const bool addEnd = endLine && (length == 0 || text[length - 1] != '\n');
    char line[kTraceBufferSize + 16];
    strPrintf(line, sizeof line, "%s%s%s", prefix, text, addEnd ? "\n" : "");
    logOutput(line);
}

}  // namespace

void logOutput(const char* text) {
    if (text) g_sink.load()(text);
}

logOutputSink logSetOutputSink(logOutputSink sink) { return g_sink.exchange(sink ? sink : WriteToStderr); }

int logGetVerbosity() {
    if (g_verbosity != kUnread) return g_verbosity;
    // Traces while the user folder is being found see the default, and the
    // settings are read later.
    if (!*sysGetEngineIniPath()) return 0;
    // Reading the settings may trace; those traces see the default.
    g_verbosity = 0;
    g_verbosity = engineIniGetInt("verbose", 0);
    return g_verbosity;
}

void logSetVerbosity(int level) {
    g_verbosity = level;
    engineIniSetInt("verbose", level);
}

void logForgetVerbosity() { g_verbosity = kUnread; }

void logVerbose(int level, const char* format, ...) {
    if (g_tracing) return;
    g_tracing = true;
    if (level <= logGetVerbosity()) {
        va_list args;
        va_start(args, format);
        Emit("", true, format, args);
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
