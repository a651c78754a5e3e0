/*
 * Writes a text report when the process gets a fatal signal, then lets the default action end it.
 * Installing prepares the dump path, build text and detail level in the static g_crash, gives the
 * calling thread an alternate signal stack and points five signals at CrashHandler. The handler
 * picks one of ten file names, writes the report piece by piece and raises the signal again.
 * Uninstalling puts back the saved signal actions and stack. An alternate stack belongs to one
 * thread, so other threads get theirs from a CrashThreadStack object.
 */
#include "platform/crash/crash.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace plat {
namespace {

// Everything the handler reads is prepared here at install time; the
// handler itself only formats into stack buffers and calls write().

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
constexpr size_t kAltStackSize = 128 * 1024;
constexpr int kMaxFrames = 64;

struct CrashState {
    bool installed = false;
    char path[4096] = {};
    size_t digitAt = 0;  // index of the dump number in path
    char buildDate[256] = {};
    CrashDetail detail = CrashDetail::kWithData;
    struct sigaction previous[kSignalCount] = {};
    stack_t previousStack = {};
    void* altStack = nullptr;
};

CrashState g_crash;
std::atomic<int> g_inHandler{0};

// ---- async-signal-safe output -------------------------------------------

void Put(int fd, const char* text, size_t length) {
    // write() may take part of the data or be interrupted, hence the loop. On any other error the
    // rest of the text is dropped, as the handler has nowhere to report it.
    while (length > 0) {
        ssize_t n = write(fd, text, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        length -= static_cast<size_t>(n);
    }
}

void Put(int fd, const char* text) { Put(fd, text, strlen(text)); }

void PutDec(int fd, long long value) {
    char buffer[24];
    size_t at = sizeof(buffer);
    // Negating in unsigned arithmetic gives the right magnitude even for the smallest long long,
    // whose positive value does not fit the signed type. The digits then fill the buffer from its
    // end.
    unsigned long long v = value < 0 ? 0ull - static_cast<unsigned long long>(value) : value;
    do {
        buffer[--at] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    if (value < 0) buffer[--at] = '-';
    Put(fd, buffer + at, sizeof(buffer) - at);
}

void PutHex(int fd, unsigned long long value) {
    char buffer[18] = {'0', 'x'};
    for (int i = 0; i < 16; ++i) buffer[17 - i] = "0123456789abcdef"[(value >> (4 * i)) & 15];
    Put(fd, buffer, sizeof(buffer));
}

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGFPE: return "SIGFPE";
        case SIGILL: return "SIGILL";
        case SIGABRT: return "SIGABRT";
        default: return "?";
    }
}

void PutRegisters(int fd, const void* context) {
    if (!context) return;
    Put(fd, "registers:\n");
    const ucontext_t* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    // The order must match the indexes of gregs in the system's ucontext, since names and values
    // are paired by position.
    static const char* const kNames[NGREG] = {"r8",  "r9",  "r10", "r11", "r12", "r13",    "r14", "r15",
                                              "rdi", "rsi", "rbp", "rbx", "rdx", "rax",    "rcx", "rsp",
                                              "rip", "efl", "csgsfs", "err", "trapno", "oldmask", "cr2"};
    for (int i = 0; i < NGREG; ++i) {
        Put(fd, kNames[i]);
        Put(fd, " ");
        PutHex(fd, static_cast<unsigned long long>(uc->uc_mcontext.gregs[i]));
        Put(fd, "\n");
    }
#elif defined(__aarch64__)
    for (int i = 0; i < 31; ++i) {
        Put(fd, "x");
        PutDec(fd, i);
        Put(fd, " ");
        PutHex(fd, uc->uc_mcontext.regs[i]);
        Put(fd, "\n");
    }
    Put(fd, "sp ");
    PutHex(fd, uc->uc_mcontext.sp);
    Put(fd, "\npc ");
    PutHex(fd, uc->uc_mcontext.pc);
    Put(fd, "\npstate ");
    PutHex(fd, uc->uc_mcontext.pstate);
    Put(fd, "\n");
#else
    (void)uc;
    Put(fd, "(not available on this machine)\n");
#endif
}

void PutMemoryMap(int fd) {
    Put(fd, "memory map:\n");
    int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0) return;
    // The map is copied in raw blocks through the stack, without regard to line ends. Stdio could
    // allocate from a heap that the crash may have damaged.
    char buffer[4096];
    for (;;) {
        ssize_t n = read(maps, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        Put(fd, buffer, static_cast<size_t>(n));
    }
    close(maps);
}

// The first free name of the ten; when all are taken, the oldest one.
int OpenDumpFile() {
    char* path = g_crash.path;
    for (char digit = '0'; digit <= '9'; ++digit) {
        path[g_crash.digitAt] = digit;
        // O_EXCL makes the test and the creation one step, so two processes cannot take the same
        // free name. An error other than EEXIST, such as a missing folder, ends the search at
        // once.
        int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) return fd;
        if (errno != EEXIST) return -1;
    }
    char oldest = '0';
    bool found = false;
    struct timespec oldestTime = {};
    for (char digit = '0'; digit <= '9'; ++digit) {
        path[g_crash.digitAt] = digit;
        struct stat st;
        if (lstat(path, &st) != 0) continue;
        bool older = !found || st.st_mtim.tv_sec < oldestTime.tv_sec ||
                     (st.st_mtim.tv_sec == oldestTime.tv_sec && st.st_mtim.tv_nsec < oldestTime.tv_nsec);
        if (older) {
            found = true;
            oldest = digit;
            oldestTime = st.st_mtim;
        }
    }
    path[g_crash.digitAt] = oldest;
    // Without O_CREAT this fails if the chosen file has vanished meanwhile, and O_NOFOLLOW makes
    // it fail on a symbolic link instead of truncating the link's target.
    return open(path, O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
}

void WriteReport(int fd, int sig, const siginfo_t* info, const void* context) {
    Put(fd, "crash report\nsignal: ");
    PutDec(fd, sig);
    Put(fd, " ");
    Put(fd, SignalName(sig));
    Put(fd, "\ncode: ");
    PutDec(fd, info ? info->si_code : 0);
    Put(fd, "\naddress: ");
    PutHex(fd, info ? reinterpret_cast<unsigned long long>(info->si_addr) : 0);
    Put(fd, "\npid: ");
    PutDec(fd, getpid());
    Put(fd, "\nthread: ");
    PutDec(fd, static_cast<long long>(syscall(SYS_gettid)));
    Put(fd, "\nbuild: ");
    Put(fd, g_crash.buildDate);
    Put(fd, "\n");
    if (g_crash.detail != CrashDetail::kNormal) PutRegisters(fd, context);
    Put(fd, "backtrace:\n");
    void* frames[kMaxFrames];
    // Output is unbuffered, so everything above is already in the file if unwinding a damaged
    // stack faults here.
    int count = backtrace(frames, kMaxFrames);
    backtrace_symbols_fd(frames, count, fd);
    if (g_crash.detail != CrashDetail::kNormal) PutMemoryMap(fd);
}

void CrashHandler(int sig, siginfo_t* info, void* context) {
    // The exchange lets one thread through. A hardware fault inside the report does not come back
    // here: its signal is blocked in this thread, and Linux then ends the process.
    if (g_inHandler.exchange(1) != 0) {
        // Another thread is writing its report; the process ends when it
        // re-raises.
        for (;;) pause();
    }
    int fd = OpenDumpFile();
    if (fd >= 0) {
        WriteReport(fd, sig, info, context);
        close(fd);
    }
    // The default action takes over: the signal is blocked while we run, so
    // it is delivered as soon as the handler returns (a hardware fault also
    // repeats when the faulting instruction runs again).
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(sig, &fallback, nullptr);
    raise(sig);
}

// After a stack overflow the normal stack has no room for the handler's frame, so the handler
// needs a stack of its own. The earlier one is saved for RestoreAltStack.
bool SetUpAltStack(std::string* error) {
    void* stack = mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (stack == MAP_FAILED) {
        if (error) *error = std::string("cannot allocate the signal stack: ") + strerror(errno);
        return false;
    }
    stack_t ours = {};
    ours.ss_sp = stack;
    ours.ss_size = kAltStackSize;
    if (sigaltstack(&ours, &g_crash.previousStack) != 0) {
        if (error) *error = std::string("cannot set the signal stack: ") + strerror(errno);
        munmap(stack, kAltStackSize);
        return false;
    }
    g_crash.altStack = stack;
    return true;
}

// Puts back a stack that sigaltstack() reported earlier (or none).
void RestoreAltStack(stack_t previous) {
    if (previous.ss_flags & SS_DISABLE) {
        previous = {};
        previous.ss_flags = SS_DISABLE;
    }
    // SS_ONSTACK is a state that the kernel reports, not a setting to pass back.
    previous.ss_flags &= ~SS_ONSTACK;
    sigaltstack(&previous, nullptr);
}

}  // namespace

bool InstallCrashHandler(const CrashHandlerDesc& desc, std::string* error) {
    struct stat st;
    if (desc.folder.empty() || stat(desc.folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        if (error) *error = "crash dump folder does not exist: " + desc.folder;
        return false;
    }
    std::string path = desc.folder;
    if (path.back() != '/') path += '/';
    path += desc.namePrefix;
    // Folder "/tmp/d" with prefix "crash" and extension ".txt" gives "/tmp/d/crash0.txt" and index
    // 12, the character that OpenDumpFile replaces with 0 to 9.
    size_t digitAt = path.size();
    path += '0';
    path += desc.extension;
    if (path.size() >= sizeof(g_crash.path)) {
        if (error) *error = "crash dump path is too long: " + path;
        return false;
    }

    // A repeated install keeps the first alternate stack and, below, the first saved actions, so
    // uninstalling returns to the state before the first install.
    if (!g_crash.installed && !SetUpAltStack(error)) return false;

    // backtrace() loads the unwinder on its first call; do that now, so the
    // handler never loads a library.
    void* warmUp[2];
    backtrace(warmUp, 2);

    memcpy(g_crash.path, path.c_str(), path.size() + 1);
    g_crash.digitAt = digitAt;
    size_t dateLength = std::min(desc.buildDate.size(), sizeof(g_crash.buildDate) - 1);
    memcpy(g_crash.buildDate, desc.buildDate.data(), dateLength);
    g_crash.buildDate[dateLength] = '\0';
    g_crash.detail = desc.detail;

    if (desc.detail == CrashDetail::kFullMemory) {
        struct rlimit core;
        if (getrlimit(RLIMIT_CORE, &core) == 0) {
            // A process may raise its soft limit up to the hard one without privileges. This lets
            // the default action write a core file besides the report, unless the hard limit is 0.
            core.rlim_cur = core.rlim_max;
            setrlimit(RLIMIT_CORE, &core);
        }
    }

    struct sigaction action = {};
    action.sa_sigaction = CrashHandler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // Blocking all five keeps a different crash signal from interrupting the report in the same
    // thread.
    for (int sig : kSignals) sigaddset(&action.sa_mask, sig);
    for (int i = 0; i < kSignalCount; ++i) {
        sigaction(kSignals[i], &action, g_crash.installed ? nullptr : &g_crash.previous[i]);
    }
    g_crash.installed = true;
    g_inHandler.store(0);
    return true;
}

void UninstallCrashHandler() {
    if (!g_crash.installed) return;
    // The order matters: while CrashHandler is still set, a signal may need the alternate stack,
    // so the actions go first and the memory last. Call this on the thread that installed, because
    // sigaltstack changes the calling thread alone.
    for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &g_crash.previous[i], nullptr);
    RestoreAltStack(g_crash.previousStack);
    munmap(g_crash.altStack, kAltStackSize);
    g_crash = CrashState();
}

bool CrashHandlerInstalled() { return g_crash.installed; }

// Create and destroy the object on the thread it serves. If either call fails the thread simply
// runs without an alternate stack, and the destructor undoes just the steps that succeeded.
CrashThreadStack::CrashThreadStack() {
    void* stack = mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (stack == MAP_FAILED) return;
    m_stack = stack;
    stack_t ours = {};
    ours.ss_sp = stack;
    ours.ss_size = kAltStackSize;
    m_installed = sigaltstack(&ours, &m_previous) == 0;
}

CrashThreadStack::~CrashThreadStack() {
    if (m_installed) RestoreAltStack(m_previous);
    if (m_stack) munmap(m_stack, kAltStackSize);
}

}  // namespace plat
