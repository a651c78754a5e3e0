// The cursor and icon file reader: every picture form an icon file holds,
// the choice among a directory's pictures, animated cursors with and
// without their rate and sequence chunks, and broken files refused with a
// reason.

#include "engine/graphics/cursor_file.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/engine/cursor_files.h"

namespace {

using Pixels = std::vector<uint32_t>;

// EXPECT_TRUE records a refusal without stopping the test, since ASSERT_TRUE works only in
// functions that return void. After a refusal the caller still gets a frame, so its own checks run
// as well and the message printed here gives the cause.
sCursorFrame ReadIcon(const Bytes& file, eCursorPick pick = eCursorPick::kCursor) {
    sCursorFrame frame;
    std::string error;
    EXPECT_TRUE(sysReadIconFile(file.data(), file.size(), pick, &frame, &error)) << error;
    return frame;
}

// 5 x 3: the odd width pads every row of every depth.
const std::vector<bool> kCorners = {true,  false, false, false, true,  //
                                    false, false, false, false, false,  //
                                    true,  false, false, false, true};

TEST(CursorFileTest, EveryPictureFormGivesItsPixels) {
    const Pixels palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    // Palette pictures take one index per pixel in rows from the top, so 15 values fill 5 x 3.
    // They run from 0 to 3 because lookUp reads the palette of 4 colours without a range check.
    const Pixels indexes = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2};
    const Pixels bits1 = {0, 1, 0, 1, 1, 1, 0, 0, 1, 0, 1, 1, 1, 1, 0};
    const Pixels rgb = {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0, 0x010203, 0x040506, 0x070809,
                        0x0A0B0C, 0x0D0E0F, 0x111111, 0x222222, 0x333333, 0x444444, 0x555555};
    Pixels alpha = rgb;
    // Alpha grows by 17 a pixel, from 0 at pixel 0 to 238 at pixel 14. Pixel 4 lies under a set
    // mask bit yet has alpha 68 and must keep it, which shows that one alpha other than 0 anywhere
    // turns the mask off for the whole picture.
    for (size_t i = 0; i < alpha.size(); ++i) alpha[i] |= uint32_t(i * 17) << 24;

    // Opaque where the mask is clear, transparent black where it is set.
    auto masked = [](const Pixels& colours) {
        Pixels out(colours.size());
        // A set mask bit drops the colour too: pixel 0 of rgb, 0x102030, becomes 0, while pixel 1
        // becomes 0xFF405060.
        for (size_t i = 0; i < out.size(); ++i) out[i] = kCorners[i] ? 0u : 0xFF000000u | colours[i];
        return out;
    };
    auto lookUp = [&](const Pixels& idx) {
        Pixels out;
        for (uint32_t i : idx) out.push_back(palette[i]);
        return out;
    };

    struct Case {
        const char* name;
        Bytes picture;
        Pixels want;
    };
    // Where a row of the table passes kCorners, the same mask is stored in the file whether or not
    // the reader should use it. The pixels wanted therefore tell which source the transparency
    // came from: the alpha bytes or the mask.
    const Case cases[] = {
        {"32 bits with alpha (the mask is not used)", makeDib(5, 3, 32, alpha, {}, kCorners), alpha},
        {"32 bits, alpha all 0: the mask gives it", makeDib(5, 3, 32, rgb, {}, kCorners), masked(rgb)},
        {"32 bits with alpha and no mask", makeDib(5, 3, 32, alpha, {}, {}, false), alpha},
        {"24 bits with the mask", makeDib(5, 3, 24, rgb, {}, kCorners), masked(rgb)},
        {"8-bit palette of 4 colours", makeDib(5, 3, 8, indexes, palette, kCorners), masked(lookUp(indexes))},
        {"4-bit palette", makeDib(5, 3, 4, indexes, palette, kCorners), masked(lookUp(indexes))},
        {"1 bit", makeDib(5, 3, 1, bits1, {0x000000, 0xFFFFFF}, kCorners),
         masked([&] {
             Pixels out;
             for (uint32_t b : bits1) out.push_back(b ? 0xFFFFFFu : 0u);
             return out;
         }())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Type 2 makes the directory entry carry the hot spot. The point (3, 2) differs in x and
        // y, so swapped coordinates would show, and it lies in the last row, still inside the
        // picture.
        const sCursorFrame frame = ReadIcon(makeIconFile(2, {{5, 3, c.picture, 3, 2}}));
        EXPECT_EQ(frame.width, 5);
        EXPECT_EQ(frame.height, 3);
        EXPECT_EQ(frame.argb, c.want);
        EXPECT_EQ(frame.hotX, 3);
        EXPECT_EQ(frame.hotY, 2);
    }

    // A 1-bit picture 9 wide crosses a byte; 0 in the directory counts 256.
    Pixels wide(9, 0);
    // Pixel 8 is the top bit of the second byte in its row, and pixel 7 the lowest bit of the
    // first. Checking both catches a reader that stays in the first byte or counts bits from the
    // wrong end.
    wide[8] = 1;
    const sCursorFrame crossing = ReadIcon(makeIconFile(1, {{9, 1, makeDib(9, 1, 1, wide, {0x000000, 0x0000FF})}}));
    EXPECT_EQ(crossing.argb[7], 0xFF000000u);
    EXPECT_EQ(crossing.argb[8], 0xFF0000FFu);
    // Type 1 files store no hot spot, so it is derived by halving and rounding down: 9 / 2 gives 4
    // and 1 / 2 gives 0.
    EXPECT_EQ(crossing.hotX, 4) << "an icon's hot spot is its centre";
    EXPECT_EQ(crossing.hotY, 0);
}

TEST(CursorFileTest, PngPicturesAreReadThroughThePngReader) {
    const Bytes png = makePng(2, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 1, 2, 3, 4});
    const sCursorFrame frame = ReadIcon(makeIconFile(2, {{2, 2, png, 1, 0}}));
    // PNG bytes come as red, green, blue, alpha and leave as 0xAARRGGBB, so {1, 2, 3, 4} turns
    // into 0x04010203. Colours are not multiplied by alpha: green at alpha 128 stays 0xFF, and the
    // blue pixel keeps its colour at alpha 0.
    EXPECT_EQ(frame.argb, (Pixels{0xFFFF0000, 0x8000FF00, 0x000000FF, 0x04010203}));
    EXPECT_EQ(frame.hotX, 1);
}

// Each file is read twice, once for each way of picking, and the width alone tells which picture
// was taken because the sides within a file differ. For sides 48, 64 and 24 the distances from 32
// are 16, 32 and 8, so the cursor takes 24 and the icon takes 64.
TEST(CursorFileTest, CursorsTakeThePictureNearest32AndIconsTheLargest) {
    struct Case {
        std::vector<int> sides;  // square pictures in directory order; 256 written as 0
        int cursor, icon;
    } cases[] = {
        {{16, 32, 48}, 32, 48},
        {{48, 64, 24}, 24, 64},
        {{128, 96}, 96, 128},  // none fits 64: the smallest
        {{256, 32}, 32, 256},
    };
    for (const Case& c : cases) {
        std::vector<IconPicture> pictures;
        for (int side : c.sides)
            pictures.push_back({side % 256, side % 256, makeDib(side, side, 1, Pixels(size_t(side) * side, 0), {0, 0}), 0, 0, 1});
        SCOPED_TRACE(testing::PrintToString(c.sides));
        EXPECT_EQ(ReadIcon(makeIconFile(1, pictures), eCursorPick::kCursor).width, c.cursor);
        EXPECT_EQ(ReadIcon(makeIconFile(1, pictures), eCursorPick::kIcon).width, c.icon);
    }
    // Of two icons of one size the deeper one.
    const Bytes file = makeIconFile(1, {{1, 1, makeDib(1, 1, 4, {1}, {0, 0x0000FF}), 0, 0, 4},
                                        {1, 1, makeDib(1, 1, 32, {0xFF00FF00}), 0, 0, 32}});
    // The two pictures differ in colour: the 4-bit one would give 0xFF0000FF. The deeper one comes
    // second in the directory, so simply keeping the first of equal size would fail here.
    EXPECT_EQ(ReadIcon(file, eCursorPick::kIcon).argb, Pixels{0xFF00FF00});
}

// Frames stay in file order, and the steps refer to them by index, so one frame may be shown
// several times. Durations are stored in jiffies of 1/60 second and expected in rounded
// milliseconds: 6 gives 100, 12 gives 200, 3 gives 50 and 1 gives 17.
TEST(CursorFileTest, AnimatedCursorsGiveFramesAndSteps) {
    const Bytes a = makeIconFile(2, {{1, 1, makeDib(1, 1, 32, {0xFF0000FF}), 0, 0}});
    const Bytes b = makeIconFile(2, {{2, 2, makeDib(2, 2, 32, Pixels(4, 0xFFFF0000)), 1, 1}});
    struct Case {
        const char* name;
        AniParts parts;
        std::vector<std::pair<int, int>> steps;  // frame, ms
    };
    std::vector<Case> cases;
    {
        AniParts p;
        p.frames = {a, b};
        cases.push_back({"frames in order at the header's rate", p, {{0, 100}, {1, 100}}});
    }
    {
        AniParts p;
        p.frames = {a, b};
        p.stepCount = 3;
        // Bit 0 says that the frames are whole icon files, bit 1 that a sequence chunk is present.
        p.flags = 3;
        // Rates belong to steps, not to frames: frame 1 is shown first for 6 jiffies and again in
        // the last step for 3, hence 100 ms and then 50 ms for the same picture.
        p.rates = {6, 12, 3};
        p.sequence = {1, 0, 1};
        cases.push_back({"rate and sequence", p, {{1, 100}, {0, 200}, {1, 50}}});
    }
    {
        AniParts p;
        p.frames = {a, b};
        p.rates = {0, 1};
        cases.push_back({"a rate of 0 lasts a jiffy", p, {{0, 17}, {1, 17}}});
    }
    {
        AniParts p;
        p.frames = {a, b};
        // The sequence counts although its flag is left alone, and frame 0 is never shown. It must
        // still be among the frames read, as the loop below expects two in every case.
        p.sequence = {1, 1};
        cases.push_back({"a sequence without the flag", p, {{1, 100}, {1, 100}}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = makeAni(c.parts);
        sCursorFile ani;
        std::string error;
        // ASSERT_TRUE ends the test here on a refusal, as does the size check after it, so the
        // indexing below never reaches past the frames.
        ASSERT_TRUE(sysReadCursorFile(file.data(), file.size(), eCursorPick::kCursor, &ani, &error)) << error;
        ASSERT_EQ(ani.frames.size(), 2u);
        EXPECT_EQ(ani.frames[0].argb, Pixels{0xFF0000FF});
        EXPECT_EQ(ani.frames[1].width, 2);
        EXPECT_EQ(ani.frames[1].hotX, 1);
        std::vector<std::pair<int, int>> steps;
        for (const sysCursorStep& s : ani.steps) steps.push_back({s.frame, s.ms});
        EXPECT_EQ(steps, c.steps);
    }
    // A still cursor file is one step.
    sCursorFile still;
    std::string error;
    ASSERT_TRUE(sysReadCursorFile(a.data(), a.size(), eCursorPick::kCursor, &still, &error)) << error;
    ASSERT_EQ(still.steps.size(), 1u);
    // With a single step there is nothing to move on to, and its duration is given as 0.
    EXPECT_EQ(still.steps[0].ms, 0);
}

// Overwrites four bytes, low byte first, in a copy of the file. A 16-bit field therefore takes its
// neighbour along: 0xFFFF0002 at offset 2 keeps the type 2 and sets the picture count to 0xFFFF.
// The caller keeps at + 3 inside the file.
Bytes Patched(Bytes b, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(value >> (8 * i));
    return b;
}

// Each case spoils one thing in a file that is otherwise valid, so the reason found belongs to
// that fault. The offsets follow the layout: the directory has 6 bytes and an entry 16, with the
// size at byte 8 of the entry and the offset at byte 12. In the animated file 12 bytes come before
// the first chunk and 8 more before its body, so the header starts at 20.
TEST(CursorFileTest, BrokenFilesAreRefusedWithTheReason) {
    const Bytes dib = makeDib(2, 2, 32, Pixels(4, 0xFF123456));
    const Bytes cur = makeIconFile(2, {{2, 2, dib, 1, 1}});
    const Bytes good24 = makeDib(2, 2, 24, Pixels(4, 0x123456));
    AniParts two;
    two.frames = {cur, cur};
    const Bytes ani = makeAni(two);
    // Offsets in the files made above.
    const size_t entrySize = 6 + 8, entryOffset = 6 + 12, dibAt = 6 + 16, anih = 12 + 8;
    auto aniWith = [&](auto change) {
        AniParts p = two;
        change(p);
        return makeAni(p);
    };
    auto curWith = [&](const Bytes& picture, int hotX = 0, int hotY = 0) { return makeIconFile(2, {{2, 2, picture, hotX, hotY}}); };

    struct Case {
        const char* name;
        Bytes file;
        const char* reason;  // a part of the message
    };
    // The cuts follow from the sizes. The 2 x 2 bitmap of 32 bits has 40 header bytes, 16 of
    // pixels and 8 of mask, so dropping 12 takes the mask and the last 4 pixel bytes. The 24-bit
    // one loses exactly its mask, which it needs because it has no alpha. PNG numbers are stored
    // high byte first, so the patch at 16 reads as a width of 4096.
    const Case cases[] = {
        {"empty", {}, "cut short"},
        {"directory cut short", Bytes(cur.begin(), cur.begin() + 12), "cut short"},
        {"no pictures", Bytes{0, 0, 2, 0, 0, 0}, "no pictures"},
        {"huge picture count", Patched(cur, 2, 0xFFFF0002), "cut short"},
        {"not an icon file", Patched(cur, 0, 0x00030000), "not an icon"},
        {"offset past the end", Patched(cur, entryOffset, uint32_t(cur.size() + 1)), "past the end"},
        {"size past the end", Patched(cur, entrySize, uint32_t(dib.size() + 1)), "past the end"},
        {"huge offset", Patched(cur, entryOffset, 0xFFFFFFF0u), "past the end"},
        {"bitmap header cut short", curWith(Bytes(dib.begin(), dib.begin() + 30)), "cut short"},
        {"bitmap pixels cut short", curWith(Bytes(dib.begin(), dib.end() - 12)), "pixels cut short"},
        {"24 bits without the mask", curWith(Bytes(good24.begin(), good24.end() - 8)), "mask cut short"},
        {"16 bits per pixel", Patched(cur, dibAt + 12, 0x00100001), "16 bits"},
        {"compressed", Patched(cur, dibAt + 16, 1), "compressed"},
        {"odd double height", Patched(cur, dibAt + 8, 3), "pixels"},
        {"huge width", Patched(cur, dibAt + 4, 100000), "pixels"},
        {"negative height", Patched(cur, dibAt + 8, 0xFFFFFFFCu), "pixels"},
        {"header size past the picture", Patched(cur, dibAt, 100000), "header"},
        {"palette too large", curWith(makeDib(2, 2, 8, Pixels(4, 0), Pixels(257, 0))), "palette"},
        {"palette cut short", curWith(Patched(makeDib(2, 2, 8, Pixels(4, 0), {0, 1}), 32, 200)), "palette"},
        {"hot spot outside the picture", curWith(dib, 2, 0), "hot spot"},
        {"huge PNG", curWith(Patched(makePng(1, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3}), 16, 0x00100000)), "PNG"},
        {"broken PNG", curWith([] {
             Bytes png = makePng(4, 4, PNG_COLOR_TYPE_RGB, 8, Bytes(48, 7));
             // The last 20 bytes are the 12 of the end chunk and 8 from the chunk before it. The
             // signature stays whole, so the picture is still recognised as a PNG and fails inside
             // the PNG reader.
             png.resize(png.size() - 20);
             return png;
         }()),
         "PNG"},
        {"animated: RIFF size past the end", Patched(ani, 4, uint32_t(ani.size())), "past the end"},
        {"animated: not ACON", Patched(ani, 8, 0x45564157), "no animated cursor"},
        {"animated: chunk past the end", Patched(ani, 16, 1000), "past the end"},
        {"animated: no header", [&] {
             Bytes b = ani;
             // Changing one letter of the first chunk's id hides the header while every size still
             // adds up.
             b[12] = 'x';
             return b;
         }(),
         "anih"},
        {"animated: zero frames", Patched(ani, anih + 4, 0), "no frames"},
        {"animated: huge frame count", Patched(ani, anih + 4, 0x7FFFFFFF), "frames"},
        {"animated: zero steps", Patched(ani, anih + 8, 0), "no steps"},
        {"animated: huge step count", Patched(ani, anih + 8, 0xFFFFFFFF), "steps"},
        {"animated: more steps than frames", aniWith([](AniParts& p) { p.stepCount = 3; }), "steps over"},
        {"animated: fewer icons than frames", aniWith([](AniParts& p) { p.frameCount = 3; }), "frames found"},
        {"animated: raw frames", aniWith([](AniParts& p) { p.flags = 0; }), "raw frames"},
        {"animated: sequence flag without sequence", aniWith([](AniParts& p) { p.flags = 3; }), "seq"},
        {"animated: sequence past the frames", aniWith([](AniParts& p) { p.sequence = {0, 2}; }), "shows frame 2"},
        {"animated: sequence cut short", aniWith([](AniParts& p) { p.sequence = {0}; }), "cut short"},
        {"animated: rates cut short", aniWith([](AniParts& p) { p.rates = {6}; }), "cut short"},
        {"animated: a broken frame", aniWith([&](AniParts& p) { p.frames[1] = Patched(cur, entryOffset, 5000); }),
         "frame 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sCursorFile out;
        // A marker step put in beforehand: if the reader cleared or filled the result before it
        // had checked the whole file, the count at the end would no longer be 1.
        out.steps = {{7, 7}};
        std::string error;
        EXPECT_FALSE(sysReadCursorFile(c.file.data(), c.file.size(), eCursorPick::kCursor, &out, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(out.steps.size(), 1u) << "a refused file changes nothing";
    }
}

// The fuzz target's seeds are made here, so they stay valid files:
// GAME_WRITE_FUZZ_SEEDS=1 writes them into the source tree.
TEST(CursorFileTest, FuzzSeedsAreValidFiles) {
    const std::string folder = std::string(GAME_SOURCE_DIR) + "/fuzz/corpus/cursor_file/";
    // Only the presence of the variable counts, so setting it to 0 writes the seeds too.
    const bool write = std::getenv("GAME_WRITE_FUZZ_SEEDS") != nullptr;
    for (const auto& [name, bytes] : cursorFileSeeds()) {
        SCOPED_TRACE(name);
        if (write) writeFile(folder + name, bytes);
        // Without writing, this compares the stored seeds with freshly made bytes, so a change to
        // the functions that build them fails here until the seeds are written again. After
        // writing, it checks that the files read back as they were made.
        EXPECT_EQ(readFile(folder + name), bytes) << "the seed differs from what the test makes";
        sCursorFile out;
        std::string error;
        EXPECT_TRUE(sysReadCursorFile(bytes.data(), bytes.size(), eCursorPick::kCursor, &out, &error)) << error;
    }
}

}  // namespace
