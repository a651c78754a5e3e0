#pragma once
// The engine's debug traces. Each message is formatted into a bounded
// buffer and written to the error stream; logVerbose prints only messages
// whose level is at or below the verbosity.
//
// Levels used by the engine: 0 an ini file failed to load, 1 an ini file
// without a byte-order mark, 2 a missing glyph, 4 an ini key without a value.

int logGetVerbosity();
void logSetVerbosity(int level);

void logVerbose(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
