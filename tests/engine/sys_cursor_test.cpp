// The engine cursor and icons: the 64 x 64 cursor picture, pictures from
// image files, the show state, icons set before the window exists.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/sys_cursor.h"
#include "engine/core/sys_window.h"
#include "engine/graphics/cursor_image.h"
#include "platform/window/window.h"

namespace {

uint32_t At(const std::vector<uint32_t>& picture, int x, int y) { return picture[size_t(y) * kSysCursorSize + x]; }

// A picture whose every pixel tells where it came from.
std::vector<uint32_t> Numbered(int width, int height) {
    std::vector<uint32_t> p(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p[size_t(y) * width + x] = 0x80000000u | uint32_t(y << 8 | x);
    return p;
}

TEST(CursorPictureTest, ThePictureSitsAtTheTopLeftAndIsCutAt64) {
    struct Case {
        int width, height;
    } cases[] = {{32, 32}, {100, 80}, {1, 64}, {64, 1}};
    for (const Case& c : cases) {
        const std::vector<uint32_t> image = Numbered(c.width, c.height);
        const std::vector<uint32_t> cursor = sysComposeCursor(image.data(), c.width, c.height, c.width);
        ASSERT_EQ(cursor.size(), size_t(kSysCursorSize) * kSysCursorSize);
        for (int y = 0; y < kSysCursorSize; ++y)
            for (int x = 0; x < kSysCursorSize; ++x) {
                const uint32_t want = x < c.width && y < c.height ? 0x80000000u | uint32_t(y << 8 | x) : 0u;
                ASSERT_EQ(At(cursor, x, y), want) << c.width << "x" << c.height << " at " << x << "," << y;
            }
    }
    // Nothing to show: all transparent.
    const std::vector<uint32_t> empty = sysComposeCursor(nullptr, 10, 10, 10);
    EXPECT_EQ(empty, std::vector<uint32_t>(size_t(kSysCursorSize) * kSysCursorSize, 0u));
}

TEST(CursorPictureTest, TheGameCursorPicturesHaveTheirHotSpotOnThePicture) {
    struct Case {
        const char* file;
        int hotX, hotY;
    } cases[] = {{"data/data/cursor.png", 9, 7}, {"data/data/menu/custom_cursors/hand.png", 5, 2}};
    for (const Case& c : cases) {
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        const std::string path = std::string(GAME_SOURCE_DIR) + "/" + c.file;
        ASSERT_TRUE(sysLoadImagePixels(path.c_str(), &pixels, &w, &h)) << c.file;
        EXPECT_EQ(w, 32);
        EXPECT_EQ(h, 32);
        EXPECT_GT(pixels[size_t(c.hotY) * w + c.hotX] >> 24, 0u) << c.file << ": the hot spot is transparent";
        EXPECT_EQ(pixels[0] >> 24, 0u) << c.file << ": the corner is not transparent";
    }
    const std::string icon = std::string(GAME_SOURCE_DIR) + "/data/data/icon.png";
    std::unique_ptr<sysIcon> loaded = sysLoadIconFromImage(icon.c_str());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->width, 64);
    EXPECT_EQ(loaded->argb.size(), 64u * 64u);
}

TEST(CursorPictureTest, MissingOrBrokenFilesMakeNoCursor) {
    std::vector<uint32_t> pixels{1, 2, 3};
    int w = 7, h = 7;
    for (const char* path : {"", "no/such/cursor.png", "cursor.bmp", GAME_SOURCE_DIR "/data/game.ini"}) {
        EXPECT_FALSE(sysLoadImagePixels(path, &pixels, &w, &h)) << path;
        EXPECT_EQ(sysCreateCursorFromImage(path, 0, 0), nullptr) << path;
    }
    EXPECT_FALSE(sysLoadImagePixels(nullptr, &pixels, &w, &h));
    EXPECT_EQ(pixels.size(), 3u);
    EXPECT_EQ(w, 7);
}

TEST(ShellWindowOpsTest, IconsAreRememberedBeforeTheWindowAndCursorStateFollowsTheCalls) {
    ASSERT_EQ(g_sysWindow, nullptr);
    sysIcon icon;
    icon.width = icon.height = 2;
    icon.argb = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
    sysSetIcon(&icon, 1);
    EXPECT_EQ(g_sysIconBig, &icon);
    EXPECT_EQ(g_sysIconSmall, nullptr);
    sysSetIcon(nullptr, 0);
    EXPECT_EQ(g_sysIconSmall, nullptr);

    std::string error;
    plat::WindowDesc desc;
    desc.hidden = true;
    std::unique_ptr<plat::Window> window = plat::Window::Create(desc, &error);
    ASSERT_TRUE(window) << error;
    g_sysWindow = window.get();
    sysSetIcon(&icon, 0);
    EXPECT_EQ(g_sysIconSmall, &icon);

    EXPECT_EQ(sysShowCursor(false), 0);
    EXPECT_FALSE(window->CursorShown());
    // The window is told only of changes: shown behind the engine's back,
    // a second hide is not passed on.
    window->ShowCursor(true);
    EXPECT_EQ(sysShowCursor(false), 0);
    EXPECT_TRUE(window->CursorShown());
    EXPECT_EQ(sysShowCursor(true), 1);

    // The offscreen driver makes no cursors: the arrow stays.
    const std::vector<uint32_t> picture(size_t(kSysCursorSize) * kSysCursorSize, 0xFF102030u);
    sysCursor* made = sysCreateCursorFromPixels(picture.data(), 9, 7);
    sysSetCursor(made);
    EXPECT_EQ(g_sysCursor, made);

    sysCursorDone();
    EXPECT_EQ(g_sysCursor, nullptr);
    EXPECT_EQ(g_sysIconBig, nullptr);
    EXPECT_EQ(g_sysIconSmall, nullptr);
    EXPECT_TRUE(g_sysCursorShown);
    g_sysWindow = nullptr;
}

TEST(ShellWindowOpsTest, ShellOpenRefusesPathsThatReadAsOptions) {
    EXPECT_FALSE(sysShellOpen(nullptr));
    EXPECT_FALSE(sysShellOpen(""));
    EXPECT_FALSE(sysShellOpen("--help"));
    EXPECT_FALSE(sysShellOpen("-x.txt"));
}

}  // namespace
