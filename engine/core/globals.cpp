/*
 * Keeps one process-wide map of teardown callbacks keyed by row number, so that walking it
 * backwards runs them in an order set by the rows and not by which module registered first.
 */
#include "engine/core/globals.h"

#include <map>

namespace {

struct Entry {
    const char* name;
    void (*teardown)();
    bool done;
};

// Made on the first registration, whatever the order in which the
// modules' globals are built.
std::map<int, Entry>& Registry() {
    static std::map<int, Entry> registry;
    return registry;
}

}  // namespace

bool sysRegisterGlobal(int row, const char* name, void (*teardown)()) {
    Registry()[row] = Entry{name ? name : "", teardown, false};
    return true;
}

void sysTeardownGlobals() {
    auto& registry = Registry();
    for (auto it = registry.rbegin(); it != registry.rend(); ++it) {
        if (it->second.done) continue;
        // Set before the call, so a teardown that re-enters sysTeardownGlobals does not run itself
        // again.
        it->second.done = true;
        if (it->second.teardown) it->second.teardown();
    }
}

std::vector<std::string> sysGlobalTeardownOrder() {
    std::vector<std::string> names;
    const auto& registry = Registry();
    for (auto it = registry.rbegin(); it != registry.rend(); ++it) names.push_back(it->second.name);
    return names;
}
