#pragma once
// Small helpers shared by the platform tests.

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace test_util {

// A fresh folder under /tmp, removed with everything in it.
class TempDir {
public:
    explicit TempDir(const char* name) {
        std::string pattern = std::string("/tmp/") + name + ".XXXXXX";
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    bool Made() const { return !m_path.empty(); }

private:
    std::filesystem::path m_path;
};

// Sets (or, with null, removes) an environment variable while it lives.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        const char* old = getenv(name);
        m_had = old != nullptr;
        if (old) m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_had)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name, m_old;
    bool m_had = false;
};

}  // namespace test_util
