/*
 * Hands text to one replaceable sink; SetDebugOutputSink swaps null for WriteToStderr, so
 * g_debugSink can be called without a test.
 */
#include "framework/debug_output.h"

#include <cstdio>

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
