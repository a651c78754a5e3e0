#pragma once
// A script test: its own data folder, the console captured, message boxes
// recorded, and helpers to build argument lists.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>
#include <utility>

#include "platform/window/message_box.h"
#include "script/script_runner.h"
#include "tests/engine/file_fixture.h"

inline void AddAll(CLuaValueList&) {}
template <class T, class... Rest>
void AddAll(CLuaValueList& list, T&& first, Rest&&... rest) {
    list.push_back(CLuaValue(std::forward<T>(first)));
    AddAll(list, std::forward<Rest>(rest)...);
}

template <class... T>
CLuaValueList List(T&&... values) {
    CLuaValueList list;
    AddAll(list, std::forward<T>(values)...);
    return list;
}

// The values of a list as text, joined by "|".
inline std::string Texts(const CLuaValueList& list) {
    std::string text;
    for (const CLuaValue& value : list) text += (text.empty() ? "" : "|") + value.ToString();
    return text;
}

class ScriptTest : public FileTest {
protected:
    void TearDown() override {
        runner.reset();
        FileTest::TearDown();
    }

    // Writes the script and runs it; returns what it printed.
    std::string Load(const std::string& source, const std::string& name = "data/scripts/test.lua") {
        dir.Write(name, source);
        return Console([&] { runner = std::make_unique<CScriptRuner>(name); });
    }

    template <class F>
    static std::string Console(F f) {
        testing::internal::CaptureStdout();
        f();
        return testing::internal::GetCapturedStdout();
    }

    int Top() const { return lua_gettop(runner->GetState()); }

    std::unique_ptr<CScriptRuner> runner;
    plat::MessageBoxRecorder boxes;
};
