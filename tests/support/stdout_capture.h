#pragma once
// Runs a function with standard output sent to a temporary file and hands
// back what it printed (the math types report misuse there).

#include <cstdio>
#include <string>

#include <unistd.h>

template <class F>
std::string CaptureStdout(F f) {
    std::fflush(stdout);
    FILE* file = std::tmpfile();
    int saved = dup(fileno(stdout));
    dup2(fileno(file), fileno(stdout));
    f();
    std::fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);
    std::rewind(file);
    std::string text;
    char buffer[256];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, file)) text.append(buffer, n);
    std::fclose(file);
    return text;
}
