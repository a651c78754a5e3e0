// The engine cursor and icons: the 64 x 64 cursor picture, pictures from
// image files, the show state, icons set before the window exists, cursor
// and icon files with the remembered path, animated cursors stepped by the
// engine clock and the reload when the display changes.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "engine/core/sys_cursor.h"
#include "engine/core/sys_window.h"
#include "engine/core/timer.h"
#include "engine/graphics/cursor_image.h"
#include "platform/window/window.h"
#include "tests/engine/cursor_files.h"
#include "tests/support/hidden_window.h"
#include "tests/support/temp_folder.h"

namespace {

// The picture is stored row by row, with kSysCursorSize pixels to a row.
uint32_t At(const std::vector<uint32_t>& picture, int x, int y) { return picture[size_t(y) * kSysCursorSize + x]; }

// A picture whose every pixel tells where it came from.
std::vector<uint32_t> Numbered(int width, int height) {
    // The pixel at x 5, y 3 becomes 0x80000305. The top bit keeps even pixel (0, 0) apart from the
    // empty 0, and x must stay below 256 to leave the row number intact.
    std::vector<uint32_t> p(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p[size_t(y) * width + x] = 0x80000000u | uint32_t(y << 8 | x);
    return p;
}

TEST(CursorPictureTest, ThePictureSitsAtTheTopLeftAndIsCutAt64) {
    struct Case {
        // The sizes cover a picture that fits, one cut in both directions, and single columns and
        // rows that just reach the edge.
        int width, height;
    } cases[] = {{32, 32}, {100, 80}, {1, 64}, {64, 1}};
    for (const Case& c : cases) {
        const std::vector<uint32_t> image = Numbered(c.width, c.height);
        const std::vector<uint32_t> cursor = sysComposeCursor(image.data(), c.width, c.height, c.width);
        ASSERT_EQ(cursor.size(), size_t(kSysCursorSize) * kSysCursorSize);
        for (int y = 0; y < kSysCursorSize; ++y)
            for (int x = 0; x < kSysCursorSize; ++x) {
                // Outside the picture the expected value is 0 with alpha 0 as well, so the rest of
                // the cursor is invisible rather than black.
                const uint32_t want = x < c.width && y < c.height ? 0x80000000u | uint32_t(y << 8 | x) : 0u;
                ASSERT_EQ(At(cursor, x, y), want) << c.width << "x" << c.height << " at " << x << "," << y;
            }
    }
    // Nothing to show: all transparent.
    const std::vector<uint32_t> empty = sysComposeCursor(nullptr, 10, 10, 10);
    EXPECT_EQ(empty, std::vector<uint32_t>(size_t(kSysCursorSize) * kSysCursorSize, 0u));
}

// Reads the game's own pictures from the source tree. The hot spots are written out here, so a
// redrawn picture that moves the tip of the cursor fails this test.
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
        // An opaque corner would mean the background was saved along with the cursor, which would
        // then show as a box.
        EXPECT_EQ(pixels[0] >> 24, 0u) << c.file << ": the corner is not transparent";
    }
    const std::string icon = std::string(GAME_SOURCE_DIR) + "/data/data/icon.png";
    std::unique_ptr<sysIcon> loaded = sysLoadIconFromImage(icon.c_str());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->width, 64);
    EXPECT_EQ(loaded->argb.size(), 64u * 64u);
}

TEST(CursorPictureTest, MissingOrBrokenFilesMakeNoCursor) {
    // The outputs start with marked values, because a failed load has to leave them as they were.
    // The checks at the end look for just these.
    std::vector<uint32_t> pixels{1, 2, 3};
    int w = 7, h = 7;
    // The ini file exists but holds no picture, so it fails in decoding and not in opening.
    for (const char* path : {"", "no/such/cursor.png", "cursor.bmp", GAME_SOURCE_DIR "/data/game.ini"}) {
        EXPECT_FALSE(sysLoadImagePixels(path, &pixels, &w, &h)) << path;
        EXPECT_EQ(sysCreateCursorFromImage(path, 0, 0), nullptr) << path;
    }
    EXPECT_FALSE(sysLoadImagePixels(nullptr, &pixels, &w, &h));
    EXPECT_EQ(pixels.size(), 3u);
    EXPECT_EQ(w, 7);
}

TEST(ShellWindowOpsTest, IconsAreRememberedBeforeTheWindowAndCursorStateFollowsTheCalls) {
    // The first half needs the state before any window exists, so each test that sets g_sysWindow
    // has to put it back to null.
    ASSERT_EQ(g_sysWindow, nullptr);
    sysIcon icon;
    icon.width = icon.height = 2;
    icon.argb = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
    sysSetIcon(&icon, 1);
    // The second argument picks the slot, 1 for big and 0 for small. The engine keeps the caller's
    // pointer, so the icon has to live until it is replaced or sysCursorDone clears it.
    EXPECT_EQ(g_sysIconBig, &icon);
    EXPECT_EQ(g_sysIconSmall, nullptr);
    sysSetIcon(nullptr, 0);
    EXPECT_EQ(g_sysIconSmall, nullptr);

    std::string error;
    std::unique_ptr<plat::Window> window = OpenHiddenWindow({}, &error);
    ASSERT_TRUE(window) << error;
    g_sysWindow = window.get();
    sysSetIcon(&icon, 0);
    EXPECT_EQ(g_sysIconSmall, &icon);

    // The result is the new state, 0 or 1, not a count of nested calls.
    EXPECT_EQ(sysShowCursor(false), 0);
    EXPECT_FALSE(window->CursorShown());
    // The window is told only of changes: shown behind the engine's back,
    // a second hide is not passed on.
    window->ShowCursor(true);
    EXPECT_EQ(sysShowCursor(false), 0);
    // The engine already took the cursor for hidden, so the second hide changed nothing on its
    // side and the window was not called.
    EXPECT_TRUE(window->CursorShown());
    EXPECT_EQ(sysShowCursor(true), 1);

    // The offscreen driver keeps a cursor as its picture.
    const std::vector<uint32_t> picture(size_t(kSysCursorSize) * kSysCursorSize, 0xFF102030u);
    sysCursor* made = sysCreateCursorFromPixels(picture.data(), 9, 7);
    sysSetCursor(made);
    EXPECT_EQ(g_sysCursor, made);

    // This has to run while the window and the icon still exist: it lets go of the cursor and both
    // icon pointers and puts the show state back for the next test.
    sysCursorDone();
    EXPECT_EQ(g_sysCursor, nullptr);
    EXPECT_EQ(g_sysIconBig, nullptr);
    EXPECT_EQ(g_sysIconSmall, nullptr);
    EXPECT_TRUE(g_sysCursorShown);
    g_sysWindow = nullptr;
}

// The path becomes an argument of another program, where a leading dash would be taken as an
// option. Such names are refused with false, as are null and empty ones.
TEST(ShellWindowOpsTest, ShellOpenRefusesPathsThatReadAsOptions) {
    EXPECT_FALSE(sysShellOpen(nullptr));
    EXPECT_FALSE(sysShellOpen(""));
    EXPECT_FALSE(sysShellOpen("--help"));
    EXPECT_FALSE(sysShellOpen("-x.txt"));
}

TEST(ShellWindowOpsTest, ShellOpenHandsThePathOverWithoutWaitingForTheProgram) {
    TempFolder dir;
    const std::string go = dir.Path("go");
    // Opening a named pipe waits until both ends are there. The script therefore stays at its read
    // until the test writes, and a sysShellOpen that waited for it would hang here.
    ASSERT_EQ(mkfifo(go.c_str(), 0600), 0);
    // Like xdg-open outside a desktop session, this opener stays until the
    // program it started closes: here until the test lets it go.
    dir.Write("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + dir.Path("args") + "'\nread line < '" + go + "'\n");
    ASSERT_EQ(chmod(dir.Path("bin/xdg-open").c_str(), 0700), 0);
    const char* path = std::getenv("PATH");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    const std::string oldPath = path ? path : "";
    // The folder goes in front, so the script is found before an installed xdg-open.
    setenv("PATH", (dir.Path("bin") + ":" + oldPath).c_str(), 1);

    EXPECT_TRUE(sysShellOpen("my file; rm x.txt"));
    // The pipe opens once the opener reads it, after it wrote its arguments.
    FILE* release = std::fopen(go.c_str(), "w");
    ASSERT_TRUE(release);
    std::fputs("done\n", release);
    std::fclose(release);
    std::ifstream args(dir.Path("args"));
    std::stringstream text;
    text << args.rdbuf();
    // The script prints each argument on a line of its own. A single line means that the space and
    // the semicolon reached it as parts of one argument and no shell split them.
    EXPECT_EQ(text.str(), "my file; rm x.txt\n");
    setenv("PATH", oldPath.c_str(), 1);
    sysCursorDone();
}

// ---- cursor and icon files on the offscreen window

int64_t g_nowUs = 0;
// Time stands still unless a test sets g_nowUs, which is in microseconds, so the steps of an
// animation can be checked to the millisecond.
int64_t TestClock() { return g_nowUs; }

// A still cursor file: a width x height picture of one colour.
Bytes StillCursor(int width, int height, uint32_t argb, int hotX, int hotY) {
    // In the file format type 2 marks a cursor and type 1 an icon; a cursor entry also carries the
    // hot spot.
    return makeIconFile(2, {{width, height, makeDib(width, height, 32, std::vector<uint32_t>(size_t(width) * height, argb)), hotX, hotY}});
}

// Gives each test a hidden window, a temporary folder and a clock it moves by hand. g_sysWindow
// only borrows the window, which the fixture owns.
class CursorFileShell : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is replaced before the timer starts, so that the engine's time begins at the
        // test's 0. The old source is kept for TearDown.
        m_oldClock = sysSetClockSource(TestClock);
        g_nowUs = 0;
        sysTimerInit();
        std::string error;
        window = OpenHiddenWindow({}, &error);
        ASSERT_TRUE(window) << error;
        g_sysWindow = window.get();
    }
    void TearDown() override {
        // The order mirrors SetUp: the cursor goes while its window still exists, the global is
        // cleared before the window is destroyed, and the real clock returns after the timer has
        // stopped.
        sysCursorDone();
        g_sysWindow = nullptr;
        window.reset();
        sysTimerDone();
        sysSetClockSource(m_oldClock);
    }
    // Writing the same name again replaces the file, which the display change test uses.
    std::string Write(const std::string& name, const Bytes& bytes) {
        dir.Write(name, std::string(bytes.begin(), bytes.end()));
        return dir.Path(name);
    }
    // The current cursor's hot spot and top-left pixel; false for the arrow.
    bool Current(int* hotX, int* hotY, uint32_t* corner) {
        // Null from the window stands for the arrow. The outputs then keep their old values, so
        // callers have to check the result first.
        const plat::Cursor* current = window->CurrentCursor();
        if (!current) return false;
        EXPECT_EQ(current, g_sysCursor) << "the window shows the engine cursor";
        std::vector<uint32_t> argb;
        int w = 0, h = 0;
        EXPECT_TRUE(window->GetCursorPicture(current, &argb, &w, &h, hotX, hotY));
        EXPECT_EQ(w, kSysCursorSize);
        EXPECT_EQ(h, kSysCursorSize);
        *corner = argb.empty() ? 0 : argb[0];
        return true;
    }

    std::unique_ptr<plat::Window> window;
    TempFolder dir;
    sysClockSource m_oldClock = nullptr;
};

// Loading by file sets the cursor and the remembered path together, and setting a cursor directly
// forgets the path.
TEST_F(CursorFileShell, ACursorFileBecomesTheCursorAndItsPathIsRemembered) {
    const std::string red = Write("red.cur", StillCursor(2, 2, 0xFFFF0000, 1, 0));
    sysSetCursorFromFile(red.c_str());
    EXPECT_STREQ(g_sysCursorFile, red.c_str());
    int hotX = -1, hotY = -1;
    uint32_t corner = 0;
    ASSERT_TRUE(Current(&hotX, &hotY, &corner));
    EXPECT_EQ(hotX, 1);
    EXPECT_EQ(hotY, 0);
    EXPECT_EQ(corner, 0xFFFF0000u);
    std::vector<uint32_t> argb;
    window->GetCursorPicture(window->CurrentCursor(), &argb, nullptr, nullptr, nullptr, nullptr);
    // Pixel 2 of the first row is the first one to the right of a picture 2 wide.
    EXPECT_EQ(argb[2], 0u) << "transparent beside the picture";

    // Set again with the remembered path itself: still remembered.
    sysSetCursorFromFile(g_sysCursorFile);
    EXPECT_STREQ(g_sysCursorFile, red.c_str());
    EXPECT_TRUE(Current(&hotX, &hotY, &corner));

    sysSetCursor(nullptr);
    EXPECT_STREQ(g_sysCursorFile, "");
    EXPECT_EQ(g_sysCursor, nullptr);
    EXPECT_EQ(window->CurrentCursor(), nullptr);
}

TEST_F(CursorFileShell, AFailedLoadGivesTheArrowAndKeepsThePath) {
    Bytes broken = StillCursor(2, 2, 0xFF00FF00, 0, 0);
    broken.resize(broken.size() - 20);
    // The three cases fail in different ways: a file cut short, one that does not exist and a path
    // far too long.
    const std::string cases[] = {Write("broken.cur", broken), dir.Path("missing.ani"),
                                 Write("off.cur", StillCursor(2, 2, 0xFF00FF00, 1, 1)) + std::string(1200, 'x')};
    for (const std::string& path : cases) {
        SCOPED_TRACE(path.substr(0, 80));
        // A working cursor is set first, so the null below comes from the failed load and not from
        // an empty start.
        sysSetCursorFromFile(Write("good.cur", StillCursor(1, 1, 0xFF0000FF, 0, 0)).c_str());
        ASSERT_NE(g_sysCursor, nullptr);
        sysSetCursorFromFile(path.c_str());
        EXPECT_EQ(g_sysCursor, nullptr);
        EXPECT_EQ(window->CurrentCursor(), nullptr);
        // A path too long for the buffer is kept cut to it.
        EXPECT_EQ(std::string(g_sysCursorFile), path.substr(0, kSysCursorFileMax - 1));
    }
}

// An animation is a list of steps, each naming a frame and how long it shows. The step comes from
// the time since the start, so late or skipped updates do not make it lag.
TEST_F(CursorFileShell, AnimatedFramesFollowTheEngineClock) {
    AniParts parts;
    parts.frames = {StillCursor(1, 1, 0xFF0000FF, 0, 0), StillCursor(2, 2, 0xFFFF0000, 1, 1)};
    parts.stepCount = 3;
    parts.flags = 3;
    // Rates are in sixtieths of a second: 6 / 60 is 100 ms. One loop lasts 100 + 200 + 50 = 350
    // ms.
    parts.rates = {6, 12, 3};  // 100, 200 and 50 ms
    // The steps show the second frame, the first and the second again, so three steps share two
    // frames.
    parts.sequence = {1, 0, 1};
    sysSetCursorFromFile(Write("walk.ani", makeAni(parts)).c_str());

    struct Case {
        int64_t ms;
        int step;
        int hot;  // both coordinates: 0 the first frame, 1 the second
    } cases[] = {
        {0, 0, 1}, {99, 0, 1}, {100, 1, 0}, {299, 1, 0}, {300, 2, 1}, {349, 2, 1}, {350, 0, 1},
        {350 * 10 + 100, 1, 0},  // whole loops passed at once
        {350 * 10 + 120, 1, 0},
    };
    std::vector<const plat::Cursor*> seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        // The cases are in milliseconds and the clock in microseconds. A step begins exactly on
        // its boundary: 99 ms is still step 0 and 100 ms is step 1. At 3600 ms ten loops have
        // passed and 100 ms remain, which is step 1 again.
        g_nowUs = c.ms * 1000;
        sysUpdateCursor();
        EXPECT_EQ(sysCursorStepShown(), c.step);
        int hotX = -1, hotY = -1;
        uint32_t corner = 0;
        ASSERT_TRUE(Current(&hotX, &hotY, &corner));
        EXPECT_EQ(hotX, c.hot);
        EXPECT_EQ(hotY, c.hot);
        EXPECT_EQ(corner, c.hot ? 0xFFFF0000u : 0xFF0000FFu);
        seen.push_back(window->CurrentCursor());
    }
    // Entry 0 is step 0 and entry 4 is step 2, at 300 ms. Both show the second frame and have to
    // return the same handle, made once.
    EXPECT_EQ(seen[0], seen[4]) << "a frame shown twice is one cursor";
    EXPECT_STREQ(g_sysCursorFile, dir.Path("walk.ani").c_str());

    // Another cursor ends the animation and frees every frame.
    sysSetCursor(nullptr);
    g_nowUs += 1000 * 1000;
    // A full second later an animation still running would have put one of its frames back.
    sysUpdateCursor();
    EXPECT_EQ(window->CurrentCursor(), nullptr);
    // The window no longer knows these handles and answers false; they are looked up and not read.
    for (const plat::Cursor* frame : seen) EXPECT_FALSE(window->GetCursorPicture(frame, nullptr, nullptr, nullptr, nullptr, nullptr));
}

// A display change loads the cursor anew from the remembered path, so the path must outlive the
// first load.
TEST_F(CursorFileShell, ADisplayChangeLoadsTheRememberedFileAgain) {
    const std::string path = Write("c.cur", StillCursor(1, 1, 0xFFFF0000, 0, 0));
    sysSetCursorFromFile(path.c_str());
    // Changed on disk since: the reload shows the new picture.
    Write("c.cur", StillCursor(4, 4, 0xFF00FF00, 3, 2));
    // The message carries the colour depth and the new size, as the system would send them.
    sysWndProc(plat::Message{plat::kMsgDisplayChange, 32, plat::PackPoint(800, 600)});
    int hotX = -1, hotY = -1;
    uint32_t corner = 0;
    ASSERT_TRUE(Current(&hotX, &hotY, &corner));
    // Green is in the second version of the file alone, so the picture was read from disk again
    // and not kept from before.
    EXPECT_EQ(corner, 0xFF00FF00u);
    EXPECT_EQ(hotX, 3);
    EXPECT_EQ(hotY, 2);
    EXPECT_STREQ(g_sysCursorFile, path.c_str());

    // No file remembered: a display change leaves the cursor alone.
    const std::vector<uint32_t> picture(size_t(kSysCursorSize) * kSysCursorSize, 0xFF102030u);
    sysCursor* own = sysCreateCursorFromPixels(picture.data(), 5, 5);
    // A cursor set by handle has no file behind it, and setting it drops the path remembered
    // above. A reload would have nothing to replace it with.
    sysSetCursor(own);
    sysWndProc(plat::Message{plat::kMsgDisplayChange, 32, plat::PackPoint(800, 600)});
    EXPECT_EQ(g_sysCursor, own);
    EXPECT_EQ(window->CurrentCursor(), own);
}

// An icon file may hold several sizes, and the largest is taken. A load that fails returns false
// and leaves the icons as they were.
TEST_F(CursorFileShell, IconFilesSetTheLargestPicture) {
    const Bytes ico = makeIconFile(1, {{16, 16, makeDib(16, 16, 32, std::vector<uint32_t>(256, 0xFF0000FF)), 0, 0, 32},
                                       {32, 32, makeDib(32, 32, 32, std::vector<uint32_t>(1024, 0xFF00FF00)), 0, 0, 32}});
    ASSERT_TRUE(sysSetIconFromFile(Write("game.ico", ico).c_str(), 1));
    ASSERT_NE(g_sysIconBig, nullptr);
    EXPECT_EQ(g_sysIconBig->width, 32);
    EXPECT_EQ(g_sysIconBig->argb[0], 0xFF00FF00u);
    // Both failures below must leave this very icon in place, so the pointer is compared and not
    // just the picture.
    const sysIcon* kept = g_sysIconBig;
    // The header takes 6 bytes and each directory entry 16, so 30 bytes end in the middle of the
    // second entry.
    EXPECT_FALSE(sysSetIconFromFile(Write("bad.ico", Bytes(ico.begin(), ico.begin() + 30)).c_str(), 1));
    EXPECT_FALSE(sysSetIconFromFile(dir.Path("missing.ico").c_str(), 0));
    EXPECT_EQ(g_sysIconBig, kept);
    EXPECT_EQ(g_sysIconSmall, nullptr);
}

}  // namespace
