#pragma once
// The program's debug output: the engine's traces and the framework's
// traces, log lines and cast failures all end in one sink, the error stream
// unless a test or the host program installs another. Each message is
// formatted into a bounded buffer and cut on a character boundary, and
// ends its line: the functions below add the line end a text lacks.
//
// logVerbose prints only messages whose level is at or below the verbosity,
// key "verbose" of the per-user engine settings (TWEngine.ini, default 0).
// Levels used by the engine: 0 an ini file failed to load, 1 an ini file
// without a byte-order mark, 2 a missing glyph, 4 an ini key without a value.

// Writes text as it is (callers end their lines).
void logOutput(const char* text);
// Makes sink the output and returns the one it replaced; null puts the
// error stream back.
using logOutputSink = void (*)(const char* text);
logOutputSink logSetOutputSink(logOutputSink sink);

// The verbosity, read from the engine settings on the first call.
int logGetVerbosity();
// Sets the verbosity and writes it to the engine settings.
void logSetVerbosity(int level);
// Forgets the verbosity read, so the next use reads the settings again.
void logForgetVerbosity();

void logVerbose(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// One line each, with "info: ", "warning: " or "debug: " in front.
void logInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
