// The engine's global tables are torn down once, from the last row to the
// first, so that sprites go after the textures and the resource manager.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/globals.h"

namespace {

std::vector<std::string> g_ran;

TEST(EngineGlobalsTest, TablesAreTornDownFromTheLastRowToTheFirstOnce) {
    const std::vector<std::string> expected = {
        "particle textures", "HTTP requests", "texture table", "sound table", "ini file cache",
        "resource manager",  "key bindings",  "simulated touches", "pack table", "font-quality overrides",
        "sprite table",
    };
    EXPECT_EQ(sysGlobalTeardownOrder(), expected);

    // Rows around the engine's: one after the last, one before the first.
    sysRegisterGlobal(0, "first", [] { g_ran.push_back("first"); });
    sysRegisterGlobal(28, "last", [] { g_ran.push_back("last"); });
    sysTeardownGlobals();
    sysTeardownGlobals();
    EXPECT_EQ(g_ran, (std::vector<std::string>{"last", "first"}));
}

}  // namespace
