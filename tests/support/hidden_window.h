#pragma once
// Hidden windows for tests that need one (a renderer's host, a message
// queue, a parent for a box): never shown, whatever the display.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/window/window.h"

// A window made from desc, hidden; null with the reason in *error when none
// could be made.
inline std::unique_ptr<plat::Window> OpenHiddenWindow(plat::WindowDesc desc = {}, std::string* error = nullptr) {
    desc.hidden = true;
    std::string reason;
    std::unique_ptr<plat::Window> window = plat::Window::Create(desc, &reason);
    if (error) *error = reason;
    return window;
}

// One hidden window for every test of a suite, in s_window: derive the
// fixture from this (over the fixture it would derive from).
template <class Base = ::testing::Test>
class HiddenWindowSuite : public Base {
protected:
    static void SetUpTestSuite() {
        std::string error;
        s_window = OpenHiddenWindow({}, &error);
        ASSERT_TRUE(s_window) << error;
    }
    static void TearDownTestSuite() { s_window.reset(); }

    static inline std::unique_ptr<plat::Window> s_window;
};
