// The window and OpenGL context come up headless, clear, and read back.

#include <gtest/gtest.h>

#include "platform/gpu/gl_context.h"
#include "platform/window/window.h"

TEST(PlatformStart, ClearsAndReadsBackThroughGl33Core) {
    std::string error;
    plat::WindowDesc desc;
    desc.width = 64;
    desc.height = 48;
    auto window = plat::Window::Create(desc, &error);
    ASSERT_TRUE(window) << error;
    auto gl = plat::GlContext::Create(*window, &error);
    ASSERT_TRUE(gl) << error << "\nInstall the packages of scripts/setup (Mesa's EGL and DRI drivers).";
    EXPECT_GE(gl->MajorVersion() * 10 + gl->MinorVersion(), 33);

    gl->Clear(1.0f, 0.0f, 0.0f, 1.0f);
    std::vector<uint8_t> pixels = gl->ReadPixels(0, 0, 64, 48);
    ASSERT_EQ(pixels.size(), 64u * 48u * 4u);
    for (size_t i : {size_t(0), pixels.size() / 2, pixels.size() - 4}) {
        EXPECT_EQ(pixels[i + 0], 255) << "at byte " << i;
        EXPECT_EQ(pixels[i + 1], 0);
        EXPECT_EQ(pixels[i + 2], 0);
        EXPECT_EQ(pixels[i + 3], 255);
    }

    gl->Clear(0.0f, 0.0f, 1.0f, 1.0f);
    pixels = gl->ReadPixels(10, 5, 2, 2);
    ASSERT_EQ(pixels.size(), 16u);
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[2], 255);
    gl->Present();
    window->PumpEvents();
}
