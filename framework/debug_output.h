#pragma once
// The framework's debugger output and its fault report. Text goes to one
// sink: standard error unless a test or the host program installs another.

// Writes text as it is (callers end their lines with "\n").
void DebugOutput(const char* text);

// A replacement for the output; null puts standard error back. Returns the
// sink that was in place.
using DebugOutputSink = void (*)(const char* text);
DebugOutputSink SetDebugOutputSink(DebugOutputSink sink);

// A printf-style fault report: "ERROR: " and the text as one line of at
// most 1,023 characters (a longer text is cut).
void ReportError(const char* format, ...) __attribute__((format(printf, 1, 2)));
