#include "engine/core/file_case.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// A listing is trusted to be complete when the folder has not changed for
// this long before it was taken; folder times are coarse, so a file made
// just after a listing may leave the folder time unchanged.
constexpr long kSettledSeconds = 2;

struct Listing {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    timespec listedAt{};
    // Folded name -> the names on disk that fold to it.
    std::unordered_map<std::string, std::vector<std::string>> names;
};

struct ListingCache {
    std::mutex mutex;
    std::unordered_map<std::string, Listing> folders;
};

// Never destroyed: look-ups may come from static destructors.
ListingCache& Cache() {
    static ListingCache* cache = new ListingCache;
    return *cache;
}

std::string Fold(const std::string& name) {
    std::string folded = name;
    for (char& c : folded)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return folded;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool List(const std::string& folder, const struct stat& info, Listing* listing) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    listing->device = info.st_dev;
    listing->inode = info.st_ino;
    listing->modified = info.st_mtim;
    clock_gettime(CLOCK_REALTIME, &listing->listedAt);
    listing->names.clear();
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        listing->names[Fold(name)].push_back(name);
    }
    closedir(dir);
    return true;
}

// The entries of folder whose names match name ignoring case.
std::vector<std::string> FindInFolder(const std::string& folder, const std::string& name) {
    const std::string path = folder.empty() ? "." : folder;
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return {};

    ListingCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    Listing& listing = cache.folders[path];
    const bool current = listing.device == info.st_dev && listing.inode == info.st_ino &&
                         SameTime(listing.modified, info.st_mtim);
    if (current) {
        auto it = listing.names.find(Fold(name));
        if (it != listing.names.end()) return it->second;
        if (listing.listedAt.tv_sec - listing.modified.tv_sec > kSettledSeconds) return {};
    }
    if (!List(path, info, &listing)) {
        cache.folders.erase(path);
        return {};
    }
    auto it = listing.names.find(Fold(name));
    return it == listing.names.end() ? std::vector<std::string>() : it->second;
}

std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// Finds parts[index...] under current, trying the exact name of each part
// first and then every name that differs from it in case only.
bool FindParts(const std::string& current, const std::vector<std::string>& parts, size_t index,
               std::string* found) {
    if (index == parts.size()) {
        *found = current;
        return true;
    }
    const std::string& part = parts[index];
    const std::string exact = Join(current, part);
    struct stat info;
    if (part == "." || part == ".." || stat(exact.c_str(), &info) == 0) {
        if (FindParts(exact, parts, index + 1, found)) return true;
        if (part == "." || part == "..") return false;
    }
    for (const std::string& name : FindInFolder(current, part))
        if (name != part && FindParts(Join(current, name), parts, index + 1, found)) return true;
    return false;
}

}  // namespace

bool fileCaseFind(const std::string& path, std::string* found) {
    if (path.empty()) return false;
    struct stat info;
    if (stat(path.c_str(), &info) == 0) {
        *found = path;
        return true;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return FindParts(path[0] == '/' ? "/" : "", parts, 0, found);
}

std::string fileCaseForWriting(const std::string& path) {
    std::string found;
    if (fileCaseFind(path, &found)) return found;
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return path;
    if (!fileCaseFind(path.substr(0, slash), &found)) return path;
    return found + path.substr(slash);
}

void fileCaseForget() {
    ListingCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.folders.clear();
}
