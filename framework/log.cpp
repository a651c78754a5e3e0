/*
 * Formats printf-style messages, puts a severity prefix in front and sends the finished line to a
 * text file and to the debug output. The free functions capture their variable arguments and hand
 * them to Write, which passes the line to one shared CLogFile, created on first use. The
 * conditional forms test cond before any formatting is done.
 */
#include "framework/log.h"

#include "engine/core/debug_output.h"

#include "engine/core/str.h"

#include <cstdarg>
#include <cstring>
#include <string>

CLogFile::CLogFile(const char* name) {
    std::string path = std::string(name ? name : "") + ".txt";
    m_file = std::fopen(path.c_str(), "w");
}

CLogFile::~CLogFile() {
    if (m_file) std::fclose(m_file);
}

CLogFile* CLogFile::Get() {
    // Never destroyed: logging stays possible while the program shuts down.
    static CLogFile* log = nullptr;
    if (!log) {
        log = new CLogFile("log");
        // LogMessage comes back through Write into Get, so log must already be set here; otherwise
        // the calls would recurse without end.
        LogMessage("##### LOG #####");
    }
    return log;
}

void CLogFile::WriteLine(const char* text) {
    std::string line = text ? text : "";
    // One line end, whether the text brings its own or not.
    if (line.empty() || line.back() != '\n') line += "\n";
    if (m_file) {
        std::fputs(line.c_str(), m_file);
        std::fflush(m_file);
    }
    logOutput(line.c_str());
}

namespace {

void Write(const char* prefix, const char* format, va_list args) {
    if (!format) return;
    char text[1024];
    std::vsnprintf(text, sizeof text, format, args);
    // The prefix shares this buffer: "ERROR: " takes 7 characters and leaves 1,016 of the 1,023
    // for the message.
    char line[1024];
    // The cut falls on a character boundary.
    strPrintf(line, int(sizeof line), "%s%s", prefix, text);
    CLogFile::Get()->WriteLine(line);
}

}  // namespace

// va_start has to run in the variadic function itself, hence a macro; do/while (0) keeps it one
// statement behind an if without braces.
#define LOG_FORWARD(prefix, format)   \
    do {                              \
        va_list args;                 \
        va_start(args, format);       \
        Write(prefix, format, args);  \
        va_end(args);                 \
    } while (0)

void LogMessage(const char* format, ...) { LOG_FORWARD("", format); }
void LogError(const char* format, ...) { LOG_FORWARD("ERROR: ", format); }
void LogWarning(const char* format, ...) { LOG_FORWARD("WARNING: ", format); }

void LogAssert(bool cond, const char* format, ...) {
    if (!cond) LOG_FORWARD("", format);
}
void LogErrorAssert(bool cond, const char* format, ...) {
    if (!cond) LOG_FORWARD("ERROR: ", format);
}
void LogWarningAssert(bool cond, const char* format, ...) {
    if (!cond) LOG_FORWARD("WARNING: ", format);
}
