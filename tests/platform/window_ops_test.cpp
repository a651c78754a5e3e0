// Operations on the window: title, placement, full screen, icon, cursor.

#include <gtest/gtest.h>

#include <vector>

#include "platform/window/window.h"
#include "tests/support/hidden_window.h"

namespace {

// ASSERT_TRUE cannot be used in a function that returns a value, so a failure is only recorded
// here, with its error text, and each test checks the pointer again before using it.
std::unique_ptr<plat::Window> OpenWindow() {
    std::string error;
    plat::WindowDesc desc;
    desc.width = 200;
    desc.height = 100;
    desc.x = 15;
    desc.y = 25;
    auto window = OpenHiddenWindow(desc, &error);
    EXPECT_TRUE(window) << error;
    return window;
}

TEST(WindowOps, TitlePlacementAndSize) {
    auto window = OpenWindow();
    ASSERT_TRUE(window);
    window->SetTitle("Ферма: 2");
    EXPECT_EQ(window->Title(), "Ферма: 2");
    int x = 0, y = 0;
    window->GetPosition(&x, &y);
    EXPECT_EQ(x, 15);
    EXPECT_EQ(y, 25);
    // A negative x is a valid place, partly off the screen, and must come back unchanged.
    window->SetPosition(-40, 70);
    window->GetPosition(&x, &y);
    EXPECT_EQ(x, -40);
    EXPECT_EQ(y, 70);
    window->SetClientSize(320, 180);
    EXPECT_EQ(window->Width(), 320);
    EXPECT_EQ(window->Height(), 180);
    int w = 0, h = 0;
    // The size depends on the display the test runs on, so it is only checked to be positive.
    ASSERT_TRUE(window->DesktopSize(&w, &h));
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
}

TEST(WindowOps, FullScreenTogglesBackToTheWindow) {
    auto window = OpenWindow();
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->IsFullScreen());
    ASSERT_TRUE(window->SetFullScreen(true));
    EXPECT_TRUE(window->IsFullScreen());
    ASSERT_TRUE(window->SetFullScreen(false));
    EXPECT_FALSE(window->IsFullScreen());
    // The size from before full screen has to come back, not the desktop's.
    EXPECT_EQ(window->Width(), 200);
}

TEST(WindowOps, IconAndCursorRejectBadPictures) {
    auto window = OpenWindow();
    ASSERT_TRUE(window);
    std::vector<uint32_t> pixels(32 * 32, 0x80FF0000u);
    EXPECT_TRUE(window->SetIcon(pixels.data(), 32, 32));
    EXPECT_FALSE(window->SetIcon(nullptr, 32, 32));
    EXPECT_FALSE(window->SetIcon(pixels.data(), 0, 32));

    std::string error;
    // Columns run from 0 to 31, so a hot spot at x = 32 is just outside a picture 32 wide.
    EXPECT_EQ(window->CreateCursor(pixels.data(), 32, 32, 32, 0, &error), nullptr);
    EXPECT_FALSE(error.empty());
    // Emptied so that the next check sees the text of its own failure and not the previous one.
    error.clear();
    EXPECT_EQ(window->CreateCursor(nullptr, 32, 32, 9, 7, &error), nullptr);
    EXPECT_FALSE(error.empty());

    // A good picture gives a cursor (on the offscreen driver its picture
    // only); the window tells which is current.
    error.clear();
    plat::Cursor* cursor = window->CreateCursor(pixels.data(), 32, 32, 9, 7, &error);
    ASSERT_NE(cursor, nullptr) << error;
    // Creating a cursor does not select it; a null current cursor stands for the arrow.
    EXPECT_EQ(window->CurrentCursor(), nullptr);
    window->SetCursor(cursor);
    EXPECT_EQ(window->CurrentCursor(), cursor);
    std::vector<uint32_t> picture;
    int w = 0, h = 0, hotX = 0, hotY = 0;
    ASSERT_TRUE(window->GetCursorPicture(cursor, &picture, &w, &h, &hotX, &hotY));
    EXPECT_EQ(picture, pixels);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(hotX, 9);
    EXPECT_EQ(hotY, 7);
    window->DestroyCursor(cursor);  // the arrow takes over
    EXPECT_EQ(window->CurrentCursor(), nullptr);
    // The pointer is stale by now, so the window has to find that it no longer knows this cursor
    // and return false.
    EXPECT_FALSE(window->GetCursorPicture(cursor, &picture, &w, &h, &hotX, &hotY));
}

TEST(WindowOps, CursorShowsAndHides) {
    auto window = OpenWindow();
    ASSERT_TRUE(window);
    window->ShowCursor(false);
    EXPECT_FALSE(window->CursorShown());
    window->ShowCursor(true);
    EXPECT_TRUE(window->CursorShown());
}

}  // namespace
