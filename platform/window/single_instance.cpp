/*
 * The lock file decides who is first, and the pipe beside it only carries wishes to be raised.
 * Acquire either wins the lock and then makes and opens the pipe, or loses it, sends one byte and
 * keeps nothing open. Both paths are built from BaseName, so two starts meet only if they use the
 * same title and the same folder. The winner polls TakeRaiseRequest until Release, which also runs
 * at the start of each Acquire and in the destructor.
 */
#include "platform/window/single_instance.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <system_error>
#include <filesystem>

#include "platform/window/window.h"

namespace plat {
namespace {

constexpr size_t kReadablePart = 40;

// The bytes are taken as unsigned char because a negative char would sign-extend in the XOR and
// change the upper bits, giving another file name for any title with non-ASCII bytes. The
// multiplication wraps modulo 2^64 by design.
uint64_t Fnv1a64(const std::string& text) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// The title "My Game: II" gives "TWEngine-My_Game__II-" and 16 hex digits. Bytes are replaced one
// by one, so a two-byte UTF-8 letter becomes two underscores. The hash covers the whole title,
// including what lies past the cut.
std::string BaseName(const std::string& title) {
    std::string name = "TWEngine-";
    for (size_t i = 0; i < title.size() && i < kReadablePart; ++i) {
        char c = title[i];
        bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '-' || c == '_';
        name += keep ? c : '_';
    }
    // A dash, 16 digits and the closing null need 18 bytes.
    char hash[20];
    snprintf(hash, sizeof(hash), "-%016llx", static_cast<unsigned long long>(Fnv1a64(title)));
    return name + hash;
}

bool IsAbsoluteFolder(const char* path) {
    struct stat st;
    return path && path[0] == '/' && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder only this user can enter: made 0700 when new, tightened when
// ours, refused when it is someone else's or a link.
bool PrivateFolder(const std::string& path) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    // EEXIST also comes back for a file or a link of that name, so the lstat below has to judge
    // what is there. A parent that could not be made shows up here as a failed mkdir.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
    if ((st.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0) return false;
    return true;
}

void AskToRaise(const std::string& requestPath) {
    // Without O_NONBLOCK, opening a pipe for writing would hang until someone reads it; with it,
    // the open fails at once when there is no reader.
    int fd = open(requestPath.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;  // the first copy has no pipe (yet): nothing to ask
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) {
        char request = 'r';
        ssize_t ignored = write(fd, &request, 1);
        (void)ignored;
    }
    close(fd);
}

}  // namespace

std::string InstanceLockName(const std::string& title) { return BaseName(title) + ".lock"; }

std::string DefaultInstanceLockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (IsAbsoluteFolder(runtime)) return runtime;
    std::string cache;
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    // A relative XDG_CACHE_HOME counts as unset and HOME is tried instead.
    if (cacheHome && cacheHome[0] == '/')
        cache = cacheHome;
    else if (home && home[0] == '/')
        cache = std::string(home) + "/.cache";
    else
        return std::string();
    std::string folder = cache + "/TWEngine-locks";
    return PrivateFolder(folder) ? folder : std::string();
}

InstanceResult InstanceLock::Acquire(const std::string& title, const std::string& folder) {
    // An flock belongs to the open file, so a lock still held by this object would make its own
    // new attempt look like another copy.
    Release();
    if (title.empty()) return InstanceResult::kUnguarded;
    std::string where = folder.empty() ? DefaultInstanceLockFolder() : folder;
    if (where.empty()) return InstanceResult::kUnguarded;
    if (where.back() != '/') where += '/';
    std::string base = where + BaseName(title);

    int fd = open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return InstanceResult::kUnguarded;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is read before close, which may overwrite it.
        bool taken = errno == EWOULDBLOCK;
        close(fd);
        if (!taken) return InstanceResult::kUnguarded;
        AskToRaise(base + ".raise");
        return InstanceResult::kAnotherRunning;
    }

    m_lockFd = fd;
    m_lockPath = base + ".lock";
    m_requestPath = base + ".raise";
    // A pipe left by a copy that crashed is replaced; we hold the lock, so
    // no other copy is making one now.
    unlink(m_requestPath.c_str());
    // Without a pipe the lock still counts: m_requestFd stays -1 and TakeRaiseRequest then answers
    // false.
    if (mkfifo(m_requestPath.c_str(), 0600) == 0)
        m_requestFd = open(m_requestPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    return InstanceResult::kFirst;
}

void InstanceLock::Release() {
    if (m_requestFd >= 0) close(m_requestFd);
    // The pipe goes before the lock, so it never removes a later holder's.
    // The lock file stays: removing it would let two starts lock two files.
    if (!m_requestPath.empty()) unlink(m_requestPath.c_str());
    if (m_lockFd >= 0) close(m_lockFd);
    m_requestFd = -1;
    m_lockFd = -1;
    m_lockPath.clear();
    m_requestPath.clear();
}

// Drains the pipe until read reports no more data, either 0 with no writer left or an error. Three
// starts that each wrote a byte since the last call therefore give a single true.
bool InstanceLock::TakeRaiseRequest() {
    if (m_requestFd < 0) return false;
    bool asked = false;
    char buffer[64];
    for (;;) {
        ssize_t n = read(m_requestFd, buffer, sizeof(buffer));
        if (n > 0) {
            asked = true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return asked;
    }
}

void RaiseWindow(Window& window) {
    SDL_Window* native = static_cast<SDL_Window*>(window.NativeHandle());
    // Asked first because SDL_RestoreWindow would also undo a maximised window.
    if (SDL_GetWindowFlags(native) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(native);
    SDL_RaiseWindow(native);
}

}  // namespace plat
