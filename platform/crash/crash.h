#pragma once
// Crash handler: when the program faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT) a short text report is written to a numbered dump file, then the
// signal is raised again with its default action, so the process still ends
// the way it would have (exit status, core dump).
//
// The handler runs on its own signal stack, so a stack overflow is reported
// too. It only calls async-signal-safe functions: everything it needs (the
// file names, the build date, the unwinder library) is prepared by
// InstallCrashHandler, and nothing is loaded or allocated at crash time.
//
// The report is plain text:
//   crash report
//   signal: 11 SIGSEGV
//   code: 1
//   address: 0x0000000000000010
//   pid: 4242
//   thread: 4242
//   build: Jan  7 2021 09:41:05
//   registers:          (detail kWithData only)
//   ...
//   backtrace:
//   <one line a frame>
//   memory map:         (detail kWithData only)
//   <the process's /proc/self/maps>

#include <signal.h>

#include <string>

namespace plat {

enum class CrashDetail {
    kNormal,      // signal, address, backtrace, build date
    kWithData,    // also the registers and the memory map
    kFullMemory,  // as kWithData, and the core-dump limit is raised so the system writes a core
};

struct CrashHandlerDesc {
    std::string folder;                // existing folder for the dump files
    std::string namePrefix = "dump";   // dump file name: prefix + digit 0..9 + extension
    std::string extension = ".txt";
    std::string buildDate;             // e.g. __DATE__ " " __TIME__ of the program
    CrashDetail detail = CrashDetail::kWithData;
};

// Installs the handler for the five fault signals, replacing any earlier
// one (the earlier handlers come back with UninstallCrashHandler). False,
// with the reason in *error, when the folder is missing or the name too long.
//
// Dump names: the first of prefix0 .. prefix9 (+ extension) that does not
// exist is created. When all ten exist, the oldest is overwritten, so the
// newest crash is always kept.
//
// The alternate signal stack belongs to the calling thread (the main
// thread); other threads that want stack overflows reported hold a
// CrashThreadStack.
bool InstallCrashHandler(const CrashHandlerDesc& desc, std::string* error);

// Puts back the handlers and the signal stack that were there before.
void UninstallCrashHandler();

bool CrashHandlerInstalled();

// Gives the calling thread its own alternate signal stack for as long as
// the object lives; made and destroyed on that thread.
class CrashThreadStack {
public:
    CrashThreadStack();
    ~CrashThreadStack();
    CrashThreadStack(const CrashThreadStack&) = delete;
    CrashThreadStack& operator=(const CrashThreadStack&) = delete;

private:
    void* m_stack = nullptr;
    bool m_installed = false;
    stack_t m_previous = {};
};

}  // namespace plat
