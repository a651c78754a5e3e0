/*
 * Opens a 1024x768 mode on desktops of several sizes and checks the reported screen size and
 * whether a window is allowed.
 */
#include <gtest/gtest.h>

#include "framework/utils.h"
#include "tests/engine/renderer_fixture.h"

using ScreenSizeTest = RendererTest;

TEST_F(ScreenSizeTest, FollowsTheVideoModeAndTheDesktop) {
    EXPECT_EQ(GetScreenSize(), vec2(0, 0));  // before graphics start

    struct Case { int desktopWidth, desktopHeight; bool windowed; };
    // Both sides must exceed the mode by more than 10 pixels: 1035x778 is 11 wider but only 10
    // higher.
    const Case cases[] = {
        {1034, 778, false},   // exactly 10 pixels more is not enough
        {1035, 779, true},
        {1035, 778, false},
        {1920, 1080, true},
    };
    for (const Case& c : cases) {
        desktop.width = c.desktopWidth;
        desktop.height = c.desktopHeight;
        Open(1024, 768);
        EXPECT_EQ(GetScreenSize(), vec2(1024, 768));
        EXPECT_EQ(CanRunWindowed(), c.windowed) << c.desktopWidth << "x" << c.desktopHeight;
        grDone(false);
    }
}
