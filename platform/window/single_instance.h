#pragma once
// One running copy of the game per user and window title.
//
// The first start takes an flock() on a lock file named after the title;
// the kernel drops the lock when the process ends in any way, so a crashed
// first copy never blocks a later start. A second start finds the lock
// taken, writes one byte into the first copy's request pipe (a FIFO next to
// the lock file) and should then end; the first copy reads the pipe from
// its event pump (TakeRaiseRequest) and raises its window (RaiseWindow).
//
// Files, in the lock folder:
//   TWEngine-<title, sanitised>-<64-bit hash of the title>.lock   (kept)
//   TWEngine-<title, sanitised>-<64-bit hash of the title>.raise  (FIFO, while held)
// The sanitised part keeps ASCII letters, digits, '.', '-' and '_' (others
// become '_', at most 40 characters); the hash keeps titles that sanitise
// alike apart.
//
// An empty title, or a lock that cannot be taken (no usable folder, an
// unreadable file), never blocks a start: the result is kUnguarded.
//
// Hold one InstanceLock for the whole run: a second Acquire of the same
// title in the same process counts as another copy.

#include <string>

namespace plat {

class Window;

enum class InstanceResult {
    kFirst,           // this object holds the lock
    kAnotherRunning,  // a copy with this title runs and was asked to raise its window
    kUnguarded,       // no lock taken; start anyway
};

class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock() { Release(); }
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // folder empty: DefaultInstanceLockFolder().
    InstanceResult Acquire(const std::string& title, const std::string& folder = std::string());
    void Release();
    bool Held() const { return m_lockFd >= 0; }

    // True once for every batch of raise requests that arrived since the
    // last call. Cheap (one non-blocking read); call it from the event pump.
    bool TakeRaiseRequest();

    const std::string& LockPath() const { return m_lockPath; }

private:
    int m_lockFd = -1;
    int m_requestFd = -1;
    std::string m_lockPath;
    std::string m_requestPath;
};

// $XDG_RUNTIME_DIR when it is an absolute folder; else the private folder
// "TWEngine-locks" (mode 0700, owned by the user) under $XDG_CACHE_HOME or
// ~/.cache, made when missing. Empty when neither can be used.
std::string DefaultInstanceLockFolder();

// The lock file's name (without folder) for a title.
std::string InstanceLockName(const std::string& title);

// Restores the window when minimised and brings it to the front.
void RaiseWindow(Window& window);

}  // namespace plat
