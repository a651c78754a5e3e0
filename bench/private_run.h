#pragma once
// A private place to run the game in: its own user, cache and runtime
// folders, and a working folder that mirrors the game's data folder (the
// files linked, the folders made), so that log.txt and the profiles land
// there and never in the sources. The process's current folder is the
// mirror while it lives; everything is removed afterwards.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <unistd.h>

class PrivateRun {
public:
    explicit PrivateRun(const std::string& dataFolder) {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "game-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        m_top = pattern;
        const fs::path home = m_top / "home", runtime = m_top / "runtime";
        m_run = m_top / "run";
        std::error_code error;
        fs::create_directories(home, error);
        fs::create_directories(runtime, error);
        fs::permissions(runtime, fs::perms::owner_all, error);
        Mirror(dataFolder, m_run, error);
        if (error) return;
        Set("HOME", home);
        Set("XDG_DATA_HOME", home / "data");
        Set("XDG_CACHE_HOME", home / "cache");
        Set("XDG_RUNTIME_DIR", runtime);
        Set("TMPDIR", home);
        // Headless unless a display is given; no sound device is needed.
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        m_ok = chdir(m_run.c_str()) == 0;
    }
    ~PrivateRun() {
        if (m_top.empty()) return;
        std::error_code error;
        std::filesystem::current_path(m_top.parent_path(), error);
        std::filesystem::remove_all(m_top, error);
        for (const auto& [name, value] : m_saved)
            if (value.has_value())
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
    }
    PrivateRun(const PrivateRun&) = delete;
    PrivateRun& operator=(const PrivateRun&) = delete;

    bool Ok() const { return m_ok; }
    // The mirror of the data folder (the current folder).
    const std::filesystem::path& Folder() const { return m_run; }

private:
    // Sets a variable, keeping what it was for the end of the run.
    void Set(const char* name, const std::filesystem::path& value) {
        const char* old = std::getenv(name);
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name, value.c_str(), 1);
    }

    static void Mirror(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& error) {
        namespace fs = std::filesystem;
        fs::create_directories(to, error);
        for (auto it = fs::recursive_directory_iterator(from, error); !error && it != fs::recursive_directory_iterator();
             it.increment(error)) {
            const fs::path target = to / fs::relative(it->path(), from, error);
            // Output files a run by hand may have left in the sources.
            const std::string name = it->path().filename().string();
            if (name == "log.txt" || name == "gerr.log") continue;
            if (it->is_directory())
                fs::create_directories(target, error);
            else
                fs::create_symlink(fs::absolute(it->path()), target, error);
        }
    }

    std::filesystem::path m_top, m_run;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
    bool m_ok = false;
};
