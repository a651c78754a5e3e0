#pragma once
// Keeps what the debug output writes while it lives, one entry a write, and
// then hands the output back to the sink that had it. Captures nest: the
// newest one takes the writes.

#include <string>
#include <vector>

#include "engine/core/debug_output.h"

class LogCapture {
public:
    LogCapture() : m_outer(s_current), m_previous(logSetOutputSink(&LogCapture::Keep)) { s_current = this; }
    ~LogCapture() {
        s_current = m_outer;
        logSetOutputSink(m_previous);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return m_lines; }
    // Every write, joined as written.
    std::string Text() const {
        std::string all;
        for (const std::string& line : m_lines) all += line;
        return all;
    }
    bool Has(const std::string& piece) const { return Count(piece) > 0; }
    // How many writes hold the piece.
    int Count(const std::string& piece) const {
        int n = 0;
        for (const std::string& line : m_lines)
            if (line.find(piece) != std::string::npos) ++n;
        return n;
    }
    void Clear() { m_lines.clear(); }

private:
    static void Keep(const char* text) {
        if (s_current) s_current->m_lines.emplace_back(text ? text : "");
    }

    static inline LogCapture* s_current = nullptr;
    LogCapture* m_outer;
    logOutputSink m_previous;
    std::vector<std::string> m_lines;
};
