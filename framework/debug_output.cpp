#include "framework/debug_output.h"

#include "engine/core/str.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

void WriteToStderr(const char* text) { std::fputs(text, stderr); }

DebugOutputSink g_debugSink = WriteToStderr;

}  // namespace

void DebugOutput(const char* text) {
    if (text) g_debugSink(text);
}

DebugOutputSink SetDebugOutputSink(DebugOutputSink sink) {
    DebugOutputSink old = g_debugSink;
    g_debugSink = sink ? sink : WriteToStderr;
    return old;
}

void ReportError(const char* format, ...) {
    if (!format) return;
    char line[1024] = "ERROR: ";
    size_t prefix = std::strlen(line);
    va_list args;
    va_start(args, format);
    char text[1024];
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Cut on a character boundary, leaving room for the line end.
    strPrintf(line + prefix, int(sizeof line - prefix - 1), "%s", text);
    std::strcat(line, "\n");
    DebugOutput(line);
}
