#include "platform/window/termination.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/window/window.h"

namespace plat {
namespace {

// Signal handlers use only lock-free atomics and async-signal-safe calls
// (sigaction, sigprocmask, alarm, write, raise, _exit).
std::atomic<bool> g_installed{false};
std::atomic<bool> g_requested{false};  // a first request came
std::atomic<bool> g_pending{false};    // a request the window has not taken yet
std::atomic<int> g_requestSignal{0};
std::atomic<DisplayLostHook> g_displayLostHook{nullptr};
std::atomic<bool> g_displayLost{false};

void Say(const char* text) {
    size_t length = strlen(text);
    while (length > 0) {
        const ssize_t n = write(STDERR_FILENO, text, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        length -= static_cast<size_t>(n);
    }
}

// Ends the process the way the signal's default action does, so that the
// parent sees what ended it.
[[noreturn]] void EndAsSignalled(int sig) {
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(sig, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);  // blocked while its own handler runs
    raise(sig);
    _exit(128 + sig);
}

void OnGraceOver(int) {
    char seconds[12];
    size_t at = sizeof(seconds) - 1;
    seconds[at] = 0;
    unsigned left = kTerminationGraceSeconds;
    do {
        seconds[--at] = static_cast<char>('0' + left % 10);
        left /= 10;
    } while (left > 0 && at > 0);
    Say("The program did not end within ");
    Say(seconds + at);
    Say(" s of the termination request: it is ended now.\n");
    EndAsSignalled(g_requestSignal.load());
}

void OnTerminationRequest(int sig) {
    if (g_requested.exchange(true)) EndAsSignalled(sig);  // asked again: no more waiting
    g_requestSignal = sig;
    g_pending = true;
    struct sigaction watchdog = {};
    watchdog.sa_handler = OnGraceOver;
    sigemptyset(&watchdog.sa_mask);
    sigaction(SIGALRM, &watchdog, nullptr);
    alarm(kTerminationGraceSeconds);
}

// Xlib calls this when the connection broke, and ends the process itself
// if it returns, running the exit handlers; those would talk to the dead
// connection again. So this never returns.
int OnDisplayLost(Display*) {
    // Each connection reports on its own thread; the first one ends the
    // process, the others wait for that.
    if (g_displayLost.exchange(true)) {
        for (;;) pause();
    }
    Say("The connection to the display was lost: the program ends.\n");
    if (DisplayLostHook hook = g_displayLostHook.load()) hook();
    _exit(kExitDisplayLost);
}

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the signal handlers need lock-free atomics");

}  // namespace

void InstallTerminationHandlers() {
    if (g_installed.exchange(true)) return;
    for (int sig : {SIGTERM, SIGINT}) {
        struct sigaction previous = {};
        sigaction(sig, nullptr, &previous);
        if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN) continue;
        struct sigaction action = {};
        action.sa_handler = OnTerminationRequest;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(sig, &action, nullptr);
    }
}

bool TerminationPending() { return g_pending; }

bool TakeTerminationRequest() { return g_pending.exchange(false); }

void SetDisplayLostHook(DisplayLostHook hook) { g_displayLostHook = hook; }

void WatchDisplayConnection() {
    if (VideoDriverName() != "x11") return;
    // SDL loads Xlib at run time: this reaches the library it loaded.
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) return;
    using SetHandler = XIOErrorHandler (*)(XIOErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetIOErrorHandler"))) set(OnDisplayLost);
    dlclose(xlib);
}

}  // namespace plat
