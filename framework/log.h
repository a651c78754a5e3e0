#pragma once
// The game's own log, "log.txt" in the current folder: replaced at the first
// message of a run, one line per message, flushed at once so that it is
// complete even when the game dies. Every line also goes to the debug output.

#include <cstdio>

class CLogFile {
public:
    // Opens name + ".txt" for writing; a file that cannot be opened loses
    // the file side of every line silently.
    explicit CLogFile(const char* name);
    ~CLogFile();
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    // The log of the run, "log.txt", made on first use with the line
    // "##### LOG #####".
    static CLogFile* Get();

    void WriteLine(const char* text);

private:
    FILE* m_file = nullptr;
};

// printf-style lines of at most 1,023 characters (a longer one is cut); a
// null format writes nothing.
void LogMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));      // "ERROR: "
void LogWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));    // "WARNING: "
// The same, written only when cond is false.
void LogAssert(bool cond, const char* format, ...) __attribute__((format(printf, 2, 3)));
void LogErrorAssert(bool cond, const char* format, ...) __attribute__((format(printf, 2, 3)));
void LogWarningAssert(bool cond, const char* format, ...) __attribute__((format(printf, 2, 3)));
