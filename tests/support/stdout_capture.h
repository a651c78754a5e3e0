#pragma once
// Runs a function with standard output (or a stream of its own) sent to a
// temporary file and hands back what it printed (the math types report
// misuse there).

#include <cstdio>
#include <string>

#include <unistd.h>

// f(FILE*) writes to the stream it is given.
template <class F>
std::string CaptureStream(F f) {
    FILE* file = std::tmpfile();
    f(file);
    std::rewind(file);
    std::string text;
    char buffer[256];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, file)) text.append(buffer, n);
    std::fclose(file);
    return text;
}

template <class F>
std::string CaptureStdout(F f) {
    return CaptureStream([&](FILE* file) {
        std::fflush(stdout);
        int saved = dup(fileno(stdout));
        dup2(fileno(file), fileno(stdout));
        f();
        std::fflush(stdout);
        dup2(saved, fileno(stdout));
        close(saved);
    });
}
