#pragma once
// The framework's debugger output: traces, failed casts, amount dumps and
// a copy of every log line. Text goes to one sink: standard error unless a
// test or the host program installs another.

// Writes text as it is (callers end their lines with "\n").
void DebugOutput(const char* text);

// A replacement for the output; null puts standard error back. Returns the
// sink that was in place.
using DebugOutputSink = void (*)(const char* text);
DebugOutputSink SetDebugOutputSink(DebugOutputSink sink);

