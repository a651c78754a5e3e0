#pragma once
// A FileTest whose XDG folders lie inside its own folder: home/data,
// home/cache and home/runtime. The engine's kept folders and settings paths
// are made anew for each test.

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/error_log.h"
#include "engine/core/settings.h"
#include "engine/core/sys_services.h"
#include "tests/engine/file_fixture.h"
#include "tests/platform/test_util.h"

class UserTest : public FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
        for (const char* sub : {"home", "home/data", "home/cache", "home/runtime"}) mkdir(dir.Path(sub).c_str(), 0700);
        SetEnv("XDG_DATA_HOME", dir.Path("home/data").c_str());
        SetEnv("XDG_CACHE_HOME", dir.Path("home/cache").c_str());
        SetEnv("XDG_RUNTIME_DIR", dir.Path("home/runtime").c_str());
        SetEnv("HOME", dir.Path("home").c_str());
        // gerr.log and crash dumps go to the current folder.
        if (getcwd(m_oldFolder, sizeof m_oldFolder) && chdir(dir.Path().c_str()) != 0) m_oldFolder[0] = 0;
        Restart();
    }
    void TearDown() override {
        FileTest::TearDown();
        logCloseErrorLog();
        if (m_oldFolder[0] && chdir(m_oldFolder) != 0) m_oldFolder[0] = 0;
        logForgetVerbosity();
        sysForgetFolders();
        m_env.clear();
    }

    // As at a new start: no kept folders, settings paths made again.
    void Restart() {
        iniUnloadAll();
        sysForgetFolders();
        logForgetVerbosity();
        cfgInitPaths();
    }
    // Sets (null: removes) an environment variable for the test.
    void SetEnv(const char* name, const char* value) {
        m_env.push_back(std::make_unique<test_util::ScopedEnv>(name, value));
    }
    std::string User(const std::string& relative = "") const {
        return dir.Path("home/data/" + m_folderName) + (relative.empty() ? "" : "/" + relative);
    }

    char m_oldFolder[4096] = {};
    std::string m_folderName;  // the user folder's name, when a test sets one
    std::vector<std::unique_ptr<test_util::ScopedEnv>> m_env;
};
