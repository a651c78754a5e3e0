/*
 * Checks how animations are read from XML and played: the file path rule, the frame name patterns,
 * the sheet numbers, the choice between the atlas, packed and frame-file classes, and then timing,
 * end events, cloning and drawing. The AnimationTest fixture writes small sheets and pictures into
 * a scratch folder, builds an animation from a data.xml put together in the test, steps it with
 * Update and compares frame indexes. The frame pictures encode their own number in their position
 * or size, so a test can tell which picture a frame really got. Message boxes and the log are
 * captured as well, because faulty files are expected to report there and good ones to stay
 * silent. The last tests load the demo data and compare drawn pixels.
 */
#include "framework/animation.h"
#include "framework/utils.h"
#include "framework/draw_variants.h"
#include "framework/layer.h"

#include "engine/core/debug_output.h"
#include "engine/core/folders.h"
#include "engine/graphics/image.h"
#include "engine/graphics/sprite.h"
#include "platform/window/message_box.h"
#include "tests/engine/renderer_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/pictures.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// A sheet of frames f00 .. f09, frame n the 2 x 2 rectangle at (2 n, 0)
// (f02 left out when asked), each offset by (n, 1) in a 20 x 10 picture.
std::string Sheet(bool withoutF02 = false) {
    // Frame n can be recognised twice over: its rectangle starts at x = 2n and its source offset
    // is (n, 1). For f07 that is x 14 and offset (7, 1). Numbers() relies on the first, and the
    // source position check in the frame run test on the second.
    std::string s = "<sheet>";
    for (int n = 0; n < 10; ++n) {
        // Leaving out the entry while keeping the places of the others means f03 still sits at x
        // 6, so Numbers() reads both sheets in the same way.
        if (withoutF02 && n == 2) continue;
        char line[200];
        std::snprintf(line, sizeof line,
                      "<sprite name=\"f%02d\" rect=\"{{%d, 0}, {2, 2}}\" sourcerect=\"{{%d, 1}, {32, 12}}\" "
                      "sourcesize=\"{20, 10}\"/>",
                      n, 2 * n, n);
        s += line;
    }
    return s + "</sheet>";
}

// Two sheets over one white 32 x 32 atlas serve most of the tests; they differ only in whether f02
// exists. The base SetUp has to run first, and the window is opened before an animation loads its
// texture.
struct AnimationTest : RendererTest {
    void SetUp() override {
        RendererTest::SetUp();
        Open(320, 240);
        // Cleared after the window is open, so that the tests which search the log see only what
        // came later.
        debugLog.Clear();
        WritePicture(dir.Path("atlas.tga"), 32, 32, [](int, int) { return 0xFFFFFFFFu; });
        dir.Write("sheet.xml", Sheet());
        dir.Write("gaps.xml", Sheet(true));
    }
    // An atlas animation over the sheet, its root's attributes and children
    // given.
    std::unique_ptr<CAnimationAtlas> Atlas(const std::string& attributes, const std::string& children,
                                           const std::string& sheet = "sheet.xml") {
        // Each call overwrites the same anim/data.xml. Tests that hold two animations at once
        // therefore depend on the constructor having read the whole file. The "../" is there
        // because atlas names are taken relative to the animation's folder, while the sheet and
        // the picture lie one level above it.
        dir.Write("anim/data.xml", "<animation atlas=\"../" + sheet + "\" atlas_texture=\"../atlas.tga\" " +
                                       attributes + ">" + children + "</animation>");
        return std::make_unique<CAnimationAtlas>("anim", true);
    }
    // The frame numbers of the frames (rectangle x / 2).
    static std::vector<int> Numbers(const CAnimationAtlas& a) {
        // Turns frames back into the numbers of the sheet: a frame whose rectangle starts at x 14
        // came from f07. The result is what was actually loaded, not what the file asked for.
        std::vector<int> n;
        for (int i = 0; i < const_cast<CAnimationAtlas&>(a).GetFrameCount(); ++i)
            n.push_back(int(a.GetFrameObject(i)->GetRectOrigin().x / 2));
        return n;
    }
    // The frame after each of the steps of dt.
    static std::vector<int> Frames(CAnimation& a, int steps, float dt) {
        // The frame is noted after each step, so the first entry is the frame at time dt, not the
        // one at time 0.
        std::vector<int> frames;
        for (int i = 0; i < steps; ++i) {
            a.Update(dt);
            frames.push_back(a.GetCurrentFrame());
        }
        return frames;
    }

    // Collects message boxes from construction on, SetUp included, so a test that expects no boxes
    // also covers the setup.
    plat::MessageBoxRecorder boxes;
    LogCapture debugLog;
};

// Only a path ending in lower-case ".xml" is taken as the file itself. Anything else is treated as
// a folder and gets "/data.xml" appended, which is why "fire.XML" becomes a folder name and an
// empty path gives "/data.xml".
TEST(AnimationFiles, APathNamesItsFileOrItsFoldersDataFile) {
    EXPECT_EQ(AnimationFilePath("anims/fire"), "anims/fire/data.xml");
    EXPECT_EQ(AnimationFilePath("anims/fire.xml"), "anims/fire.xml");
    EXPECT_EQ(AnimationFilePath("anims/fire.XML"), "anims/fire.XML/data.xml");
    EXPECT_EQ(AnimationFilePath(""), "/data.xml");
}

// The pattern comes from a data file and is formatted with exactly one int, so a conversion that
// would read something else has to be refused: a string, a long, a second value, or a width taken
// from an argument as in "%*d". Text without a conversion is accepted and comes out unchanged, and
// "%%" does not count as one.
TEST(AnimationFiles, PatternsTakeOneIntegerConversionAndNothingElse) {
    struct Case {
        const char* pattern;
        int n;
        const char* want;    // null: refused
    } cases[] = {
        {"f%02d", 3, "f03"},       {"walk_%d.png", 12, "walk_12.png"}, {"%-4x|", 255, "ff  |"},
        {"%.3i", 7, "007"},        {"%u%%", 5, "5%"},                  {"still.png", 9, "still.png"},
        {"%+05d", 42, "+0042"},    {"%s", 1, nullptr},                 {"%n", 1, nullptr},
        {"%d%d", 1, nullptr},      {"%1000d", 1, nullptr},             {"%.1000d", 1, nullptr},
        {"f%", 1, nullptr},        {"%ld", 1, nullptr},                {"%f", 1, nullptr},
        {"%*d", 1, nullptr},
    };
    for (const Case& c : cases) {
        // The preset text shows that a refused pattern leaves the output alone, so a caller must
        // look at the returned flag and not at the string.
        std::string out = "untouched";
        EXPECT_EQ(FormatIntPattern(c.pattern, c.n, &out), c.want != nullptr) << c.pattern;
        EXPECT_EQ(out, c.want ? c.want : "untouched") << c.pattern;
    }
}

// Matching stops at the first difference. In "{{1, x}, {3, 4}}" the 1 is kept and the other three
// read as 0, even though 3 and 4 could be parsed. A difference after the last wanted number does
// no harm: 7 and 8 survive "{anything}".
TEST(AnimationFiles, SheetNumbersReadAsFarAsTheyMatch) {
    struct Case {
        const char* text;
        const char* form;
        std::vector<float> want;
    } cases[] = {
        {"{{1, 2}, {3, 4}}", "{{%f, %f}, {%f, %f}}", {1, 2, 3, 4}},
        {"{{1.5,-2},{ 3, 4.25}}", "{{%f, %f}, {%f, %f}}", {1.5f, -2, 3, 4.25f}},
        {"{{7, 8}, {anything}}", "{{%f, %f}, {32, 12}}", {7, 8}},
        {"{{1, x}, {3, 4}}", "{{%f, %f}, {%f, %f}}", {1, 0, 0, 0}},
        {"", "{%f, %f}", {0, 0}},
        {"{.5, 6.}", "{%f, %f}", {0.5f, 6}},
        {"{., 6}", "{%f, %f}", {0, 0}},
    };
    for (const Case& c : cases) {
        // Starting from -99 proves that numbers which were not reached are written as 0 rather
        // than left as they were.
        std::vector<float> got(c.want.size(), -99);
        ScanAnimationNumbers(c.text, c.form, got.data(), int(got.size()));
        EXPECT_EQ(got, c.want) << c.text;
    }
}

// The sound's frame attribute is a number in the pattern, not an index. It becomes one sound for
// each built frame with that number: with frames 0, 1, 0, 1 a sound on 1 lands at indexes 1 and 3.
// Counts run downwards when "from" is larger than "to".
TEST_F(AnimationTest, FrameRunsSegmentsAndSoundsFromTheFile) {
    using Segments = std::vector<std::pair<int, float>>;
    using Sounds = std::vector<std::pair<std::string, int>>;
    struct Case {
        const char* what;
        std::string attributes, children;
        std::vector<int> numbers;
        // Pairs of first frame index and speed, one for each accepted run. A repeated run still
        // has a single segment, and the root's own run has speed 1, because the root's speed
        // attribute is the factor for the whole animation.
        Segments segments;
        Sounds sounds;
        // Cases that need a missing sprite name the sheet without f02. There the frame before
        // stands in for it, so 1, 2, 3 reads 1, 1, 3, and the sound on number 2 still belongs to
        // index 1. When no frame precedes it, the frame is dropped.
        const char* sheet = "sheet.xml";
    } cases[] = {
        {"the root is a run counting down", "patern=\"f%02d\" from=\"3\" to=\"1\" speed=\"4\"", "", {3, 2, 1}, {{0, 1}}, {}},
        {"a run repeated twice; its sound at every occurrence", "",
         "<sound frame=\"1\" name=\"Tick\"/><animation patern=\"f%02d\" from=\"0\" to=\"1\" loop=\"2\"/>",
         {0, 1, 0, 1}, {{0, 1}}, {{"Tick", 1}, {"Tick", 3}}},
        {"two runs with speeds", "speed=\"10\"",
         "<animation patern=\"f%02d\" from=\"0\" to=\"3\" speed=\"2\"/>"
         "<animation patern=\"f%02d\" from=\"4\" to=\"5\" speed=\"0.5\"/>",
         {0, 1, 2, 3, 4, 5}, {{0, 2}, {4, 0.5f}}, {}},
        {"children win over the root's own run", "patern=\"f%02d\" from=\"0\" to=\"9\"",
         "<animation patern=\"f%02d\" from=\"5\" to=\"2\" loop=\"3\"/>",
         {5, 4, 3, 2, 5, 4, 3, 2, 5, 4, 3, 2}, {{0, 1}}, {}},
        {"a run without a pattern adds nothing", "",
         "<animation from=\"0\" to=\"3\"/><animation patern=\"f%02d\" from=\"7\" to=\"7\" speed=\"3\"/>", {7},
         {{0, 3}}, {}},
        {"the first child element is a run whatever its name", "",
         "<run patern=\"f%02d\" from=\"1\" to=\"2\"/><animation patern=\"f%02d\" from=\"8\" to=\"8\"/>"
         "<other patern=\"f%02d\" from=\"9\" to=\"9\"/>",
         {1, 2, 8}, {{0, 1}, {2, 1}}, {}},
        {"a repeat count of 0 keeps the segment only", "",
         "<animation patern=\"f%02d\" from=\"1\" to=\"2\" loop=\"0\"/><animation patern=\"f%02d\" from=\"3\" to=\"3\"/>",
         {3}, {{0, 1}, {0, 1}}, {}},
        {"a name the sheet lacks repeats the frame before", "",
         "<sound frame=\"2\" name=\"Gap\"/><animation patern=\"f%02d\" from=\"1\" to=\"3\"/>", {1, 1, 3}, {{0, 1}},
         {{"Gap", 1}}, "gaps.xml"},
        {"a missing first name adds no frame", "", "<animation patern=\"f%02d\" from=\"2\" to=\"3\"/>", {3},
         {{0, 1}}, {}, "gaps.xml"},
        {"a bad pattern adds no run", "",
         "<animation patern=\"f%s\" from=\"0\" to=\"3\"/><animation patern=\"f%02d\" from=\"6\" to=\"6\"/>", {6},
         {{0, 1}}, {}},
    };
    // The run with loop 0 shows how segments and frames can differ: it adds no frames, so the next
    // run also starts at index 0 and both segments read {0, 1}. With equal first frames, code that
    // looks up the speed of a frame must cope with empty segments.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto a = Atlas(c.attributes, c.children, c.sheet);
        EXPECT_EQ(Numbers(*a), c.numbers);
        Segments segments;
        for (const CAnimation::SSpeedSegment& s : a->GetSpeedSegments()) segments.push_back({s.firstFrame, s.speed});
        EXPECT_EQ(segments, c.segments);
        Sounds sounds;
        for (const CAnimation::SFrameSound& s : a->GetFrameSounds()) sounds.push_back({s.name, s.frame});
        EXPECT_EQ(sounds, c.sounds);
        if (!c.numbers.empty()) {
            // The offset (n, 1) written by Sheet() must come through as the source position of the
            // first frame.
            EXPECT_EQ(a->GetFrameObject(0)->GetSourcePos(), vec2(float(c.numbers[0]), 1));
        }
    }
    // A bad pattern, a missing pattern or a missing sprite name costs only the frames concerned;
    // none of them is reported to the player in a box.
    EXPECT_TRUE(boxes.Boxes().empty());
}

// Looping is the default, and the attribute has to say "no", "0" or "false" to switch it off.
TEST_F(AnimationTest, LoopFlagOfTheRoot) {
    struct Case {
        const char* attribute;
        bool loop;
    } cases[] = {{"", true}, {"loop=\"no\"", false}, {"loop=\"0\"", false}, {"loop=\"false\"", false},
                 {"loop=\"Yes\"", true}, {"loop=\"1\"", true}, {"loop=\"true\"", true}};
    for (const Case& c : cases) {
        auto a = Atlas(c.attribute, "<animation patern=\"f%02d\" from=\"0\" to=\"1\"/>");
        EXPECT_EQ(a->GetLoop(), c.loop) << c.attribute;
    }
}

// A frame lasts 1 / (segment speed x factor) seconds. With factor 10, the run at 2 gives 1 / 20 =
// 0.05 and the run at 0.5 gives 1 / 5 = 0.2. The roles can be swapped, as the second case shows
// with 10 x 2 = 20.
TEST_F(AnimationTest, FramesLastBySpeedSegmentTimesTheFactor) {
    struct Case {
        const char* what;
        std::string attributes, children;
        std::vector<float> durations;    // of each frame in turn
    } cases[] = {
        {"runs at 2 and 0.5 times 10", "speed=\"10\"",
         "<animation patern=\"f%02d\" from=\"0\" to=\"3\" speed=\"2\"/>"
         "<animation patern=\"f%02d\" from=\"4\" to=\"5\" speed=\"0.5\"/>",
         {0.05f, 0.05f, 0.05f, 0.05f, 0.2f, 0.2f}},
        {"runs at 10 and 20 times 2", "speed=\"2\"",
         "<animation patern=\"f%02d\" from=\"0\" to=\"1\" speed=\"10\"/>"
         "<animation patern=\"f%02d\" from=\"2\" to=\"3\" speed=\"20\"/>",
         {0.05f, 0.05f, 0.025f, 0.025f}},
        {"the root's run at 1 times the root's speed", "patern=\"f%02d\" from=\"0\" to=\"2\" speed=\"4\"", "",
         {0.25f, 0.25f, 0.25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto a = Atlas(c.attributes, c.children);
        // Without looping, the pass ends on the last frame, which the checks after the loop need;
        // otherwise the final step would wrap to frame 0.
        a->SetLoop(false);
        float total = 0;
        for (size_t f = 0; f < c.durations.size(); ++f) {
            EXPECT_EQ(a->GetCurrentFrame(), int(f));
            EXPECT_NEAR(a->GetFrameDuration(), c.durations[f], 1e-6);
            total += c.durations[f];
            // Just short of the frame's end, then just past it.
            a->Update(c.durations[f] * 0.9f);
            EXPECT_EQ(a->GetCurrentFrame(), int(f));
            // The step overshoots the frame's end by 0.0001 s so that rounding cannot leave it
            // short, and the negative step then takes the surplus back. Each frame thus starts
            // with its clock at about 0 and the errors do not add up. After the last frame the
            // animation has stopped, and the negative step changes nothing.
            a->Update(c.durations[f] * 0.1f + 1e-4f);
            a->Update(-1e-4f);
        }
        // For the first case the sum is 4 x 0.05 + 2 x 0.2 = 0.6 s.
        EXPECT_NEAR(a->GetDuration(), total, 1e-5);
        EXPECT_FALSE(a->IsPlaying());
        EXPECT_EQ(a->GetCurrentFrame(), int(c.durations.size()) - 1);
    }
}

TEST_F(AnimationTest, EndsOfPassesLoopingOrNot) {
    auto looping = Atlas("patern=\"f%02d\" from=\"0\" to=\"2\" speed=\"10\"", "");
    int ends = 0;
    // The plus turns the lambda into a plain function pointer, the form AddFunc takes for free
    // functions. It shares the event with the method added below, so both kinds of listener are
    // used together.
    looping->m_onEnd.AddFunc(+[](CAnimation*, void*, void*) {});
    struct Counter : IDelegateCalled {
        int* n;
        void OnEnd(CAnimation*) { ++*n; }
    } counter;
    counter.n = &ends;
    looping->m_onEnd.AddFunc(&counter, &Counter::OnEnd);
    // Frames last 0.1 s. The clock reads 0.0501, 0.1002, 0.1503, 0.2004, 0.2505, and at 0.3006 the
    // pass of 0.3 s is over: the end event fires once and the remaining 0.0006 s counts towards
    // frame 0 of the next pass.
    EXPECT_EQ(Frames(*looping, 8, 0.0501f), (std::vector<int>{0, 1, 1, 2, 2, 0, 0, 1}));
    EXPECT_EQ(ends, 1);
    looping->Update(0.3f);    // one more wrap
    EXPECT_EQ(ends, 2);
    EXPECT_TRUE(looping->IsPlaying());

    // Once stopped, the rest of a long step does nothing more.
    auto once = Atlas("loop=\"false\" patern=\"f%02d\" from=\"0\" to=\"2\" speed=\"10\"", "");
    int onceEnds = 0;
    counter.n = &onceEnds;
    once->m_onEnd.AddFunc(&counter, &Counter::OnEnd);
    // Five seconds would hold more than sixteen passes of 0.3 s, yet only one end may be reported.
    once->Update(5.0f);
    EXPECT_EQ(onceEnds, 1);
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_EQ(once->GetCurrentFrame(), 2);
    once->Update(1.0f);
    EXPECT_EQ(onceEnds, 1);

    // Play clamps to the frames there are and starts at the given clock.
    once->Play(7, 0.05f);
    EXPECT_TRUE(once->IsPlaying());
    // Three frames make 2 the last index, so 7 becomes 2, just as -3 becomes 0 below. Play also
    // brings an animation that has ended back to life.
    EXPECT_EQ(once->GetCurrentFrame(), 2);
    once->Play(-3, 0.0f);
    EXPECT_EQ(once->GetCurrentFrame(), 0);
    once->Stop();
    once->Update(1.0f);
    EXPECT_EQ(once->GetCurrentFrame(), 0);
}

// The successor waits hidden and paused in the same parent until its predecessor ends, then takes
// over the place on screen. The first pair is released into the layer and not deleted here; the
// later one has no parent, so the test deletes it itself.
TEST_F(AnimationTest, AnEndedAnimationHandsOverToItsNext) {
    CLayer layer;
    auto* first = Atlas("loop=\"0\" patern=\"f%02d\" from=\"0\" to=\"1\" speed=\"10\"", "").release();
    auto* next = Atlas("patern=\"f%02d\" from=\"5\" to=\"7\" speed=\"10\"", "").release();
    layer.AddChild(first, 0);
    first->Move(vec2(30, 40));
    // Puts the successor on frame 2 beforehand, so that finding it on frame 0 after the hand-over
    // proves that it is started afresh.
    next->Play(2, 0);
    first->SetNext(next, true);
    EXPECT_EQ(next->GetParent(), &layer);
    EXPECT_FALSE(next->IsVisible());
    EXPECT_TRUE(next->IsPaused());
    EXPECT_EQ(first->GetNext(), next);

    // At 0.11 s frame 1 is showing; the next 0.1 s brings the clock to 0.21, past the 0.2 s pass,
    // and triggers the hand-over.
    layer.UpdateTree(0.11f);
    EXPECT_EQ(first->GetCurrentFrame(), 1);
    layer.UpdateTree(0.1f);
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_FALSE(first->IsVisible());
    EXPECT_TRUE(next->IsVisible());
    EXPECT_FALSE(next->IsPaused());
    EXPECT_TRUE(next->IsPlaying());
    EXPECT_EQ(next->GetCurrentFrame(), 0);
    EXPECT_EQ(next->ITransformable::GetPos(), vec2(30, 40));

    // A next animation deleted meanwhile is forgotten, not touched.
    auto* third = Atlas("loop=\"0\" patern=\"f%02d\" from=\"0\" to=\"0\"", "").release();
    auto* gone = Atlas("patern=\"f%02d\" from=\"0\" to=\"0\"", "").release();
    third->SetNext(gone, false);
    delete gone;
    // Deleting the successor has to clear the pointer held by its predecessor, because the update
    // below ends the pass (one frame of 1 s) and would otherwise start an object that no longer
    // exists.
    EXPECT_EQ(third->GetNext(), nullptr);
    third->Update(1.5f);
    EXPECT_FALSE(third->IsPlaying());
    delete third;
}

// A file that yields no usable frames or speed must still produce an object on which every call
// made here is harmless. It stays on frame 0, reports a duration of 0 and logs its state once,
// however often it is updated.
TEST_F(AnimationTest, FaultyAnimationsDoNotPlayAndAreLogged) {
    struct Case {
        const char* what;
        std::string file;      // the text of anim/data.xml; empty: no file
        // Null means that boxes are not checked for the case, not that none may appear.
        const char* box;       // the expected box, or null
    } cases[] = {
        {"no file", "", "Wrong animation anim/data.xml"},
        {"no root", "<animations/>", "Wrong animation anim/data.xml"},
        {"no frames", "<animation atlas=\"../sheet.xml\" atlas_texture=\"../atlas.tga\"/>", nullptr},
        {"speed 0", "<animation atlas=\"../sheet.xml\" atlas_texture=\"../atlas.tga\" speed=\"0\" patern=\"f%02d\" to=\"3\"/>", nullptr},
        {"speed below 0", "<animation atlas=\"../sheet.xml\" atlas_texture=\"../atlas.tga\" speed=\"-2\" patern=\"f%02d\" to=\"3\"/>", nullptr},
        {"a run at speed 0",
         "<animation atlas=\"../sheet.xml\" atlas_texture=\"../atlas.tga\">"
         "<animation patern=\"f%02d\" to=\"3\" speed=\"0\"/></animation>", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the file of the case before, so that a case with empty text really finds no
        // file.
        std::filesystem::remove(dir.Path("anim/data.xml"));
        if (!c.file.empty()) dir.Write("anim/data.xml", c.file);
        boxes.Clear();
        debugLog.Clear();
        std::unique_ptr<CAnimation> a(CreateAnimation("anim", true));
        EXPECT_NE(debugLog.Text().find("it does not play"), std::string::npos) << debugLog.Text();
        // The log size is taken after construction and compared after a hundred updates, a Play
        // and a Draw, so a message repeated per frame would show.
        const size_t logged = debugLog.Text().size();
        for (int i = 0; i < 100; ++i) a->Update(1000.0f);
        a->Play(3, 0);
        a->Draw();
        EXPECT_EQ(a->GetCurrentFrame(), 0);
        EXPECT_EQ(a->GetDuration(), 0.0f);
        EXPECT_EQ(debugLog.Text().size(), logged) << "logged once";
        if (c.box) {
            ASSERT_FALSE(boxes.Boxes().empty());
            EXPECT_EQ(boxes.Boxes()[0].text, c.box);
            EXPECT_EQ(boxes.Boxes()[0].caption, "Error");
        }
    }
    // A speed of 0 set at run time holds the animation until it is mended.
    auto a = Atlas("patern=\"f%02d\" from=\"0\" to=\"3\" speed=\"10\"", "");
    // The second spent at speed 0 must not be saved up. If it were, 1.15 s at ten frames a second
    // would be 11 steps, which is frame 3 of 4; instead the 0.15 s after the change alone count
    // and give frame 1.
    a->SetSpeed(0);
    a->Update(1.0f);
    EXPECT_EQ(a->GetCurrentFrame(), 0);
    a->SetSpeed(10);
    a->Update(0.15f);
    EXPECT_EQ(a->GetCurrentFrame(), 1);
}

// The range from the lowest to the highest int has more numbers than an int can count, and the
// repeat count multiplies that. The loader has to cut the frames off at a limit and say so in the
// log.
TEST_F(AnimationTest, HugeRangesAreCutAndHugeStepsEnd) {
    auto a = Atlas("", "<animation patern=\"f%02d\" from=\"-2147483648\" to=\"2147483647\" loop=\"2000000000\"/>");
    EXPECT_LE(a->GetFrameCount(), 10000);
    EXPECT_NE(debugLog.Text().find("left out"), std::string::npos);
    auto fast = Atlas("speed=\"1000000000\" patern=\"f%02d\" from=\"0\" to=\"3\"", "");
    // At a billionth of a second per frame this step spans about 10^15 frames, so Update cannot
    // walk through them one by one and still return.
    fast->Update(1e6f);
    EXPECT_TRUE(fast->IsPlaying());
}

// The root's atlas together with atlas_texture gives type 0; an atlas ending in ".spr", on the
// root or on its first child element, gives 1; the rest give 2. The pair counts only on the root,
// and a sound standing first hides the ".spr" of the run after it.
TEST_F(AnimationTest, TheTypeRulePicksTheStore) {
    struct Case {
        const char* file;
        int type;
    } cases[] = {
        {"<animation atlas=\"a.xml\" atlas_texture=\"a.tga\"/>", 0},
        {"<animation atlas=\"a.spr\"/>", 1},
        {"<animation><animation atlas=\"a.spr\" patern=\"x\"/></animation>", 1},
        {"<animation><animation atlas=\"a\" atlas_texture=\"b\"/></animation>", 2},
        {"<animation><sound/><animation atlas=\"a.spr\"/></animation>", 2},
        {"<animation patern=\"f%d.tga\"/>", 2},
    };
    for (const Case& c : cases) {
        dir.Write("kind.xml", c.file);
        EXPECT_EQ(GetAnimationType("kind.xml"), c.type) << c.file;
        std::unique_ptr<CAnimation> a(CreateAnimation("kind.xml", false));
        // GetAnimationType and CreateAnimation have to agree, so the class of the built object is
        // compared with the number. The atlases named here do not exist; only the choice of class
        // matters.
        const bool right = c.type == 0   ? dynamic_cast<CAnimationAtlas*>(a.get()) != nullptr
                           : c.type == 1 ? dynamic_cast<CAnimationPacker*>(a.get()) != nullptr
                                         : dynamic_cast<CAnimationFrame*>(a.get()) != nullptr;
        EXPECT_TRUE(right) << c.file;
    }
}

// A packed frame is a sprite plus a number within it, taken from the run's range. The two pictures
// differ in size, 6 x 4 and 3 x 5, so the animation's size tells which sprite the current frame
// uses.
TEST_F(AnimationTest, PackedFramesNameSpritesAndNumbers) {
    WritePicture(dir.Path("anim/walk.tga"), 6, 4, [](int, int) { return 0xFF00FF00u; });
    WritePicture(dir.Path("anim/run.tga"), 3, 5, [](int, int) { return 0xFFFF0000u; });
    dir.Write("anim/data.xml",
              "<animation atlas=\"walk.tga\">"
              "<animation patern=\"-\" from=\"1\" to=\"2\"/>"
              "<animation patern=\"-\" from=\"4\" to=\"4\" atlas=\"run.tga\"/>"
              "<animation patern=\"-\" from=\"7\" to=\"7\"/></animation>");
    CAnimationPacker a("anim", false);
    ASSERT_EQ(a.GetFrameCount(), 4);
    CBaseSprite* walk = a.GetFrames()[0].sprite;
    ASSERT_NE(walk, nullptr);
    std::vector<std::pair<CBaseSprite*, int>> frames;
    for (const CAnimationPacker::SPackedFrame& f : a.GetFrames()) frames.push_back({f.sprite, f.number});
    CBaseSprite* run = frames[2].first;
    ASSERT_NE(run, nullptr);
    // The third run names no sprite: it takes the root's, not the last loaded.
    EXPECT_EQ(frames, (std::vector<std::pair<CBaseSprite*, int>>{{walk, 1}, {walk, 2}, {run, 4}, {walk, 7}}));
    EXPECT_EQ(a.GetSize(), vec2(6, 4));
    a.SetFrame(2);
    EXPECT_EQ(a.GetSize(), vec2(3, 5));
    EXPECT_EQ(a.GetSprite(), run);
    std::unique_ptr<CDrawObject> copy(a.Clone());
    EXPECT_EQ(dynamic_cast<CAnimationPacker&>(*copy).GetFrames().size(), 4u);
    EXPECT_TRUE(boxes.Boxes().empty());

    // Without a sprite: one box for the file, frames that draw nothing.
    dir.Write("broken/data.xml", "<animation><animation atlas=\"none.tga\" patern=\"-\" from=\"0\" to=\"5\"/></animation>");
    CAnimationPacker broken("broken", true);
    // The run from 0 to 5 keeps its six frames although no sprite could be loaded, so frame
    // indexes and timing do not depend on the picture.
    EXPECT_EQ(broken.GetFrameCount(), 6);
    int wrong = 0;
    // Counts only the box with this text, since loading the absent picture may raise others of its
    // own.
    for (const plat::MessageBoxRequest& b : boxes.Boxes()) wrong += b.text == "broken wrong";
    EXPECT_EQ(wrong, 1);
    EXPECT_EQ(broken.GetSize(), vec2());
    broken.Draw();
}

// Picture n is n x 2n pixels, so index f, which holds picture f + 1, must report f + 1 by 2f + 2.
// The position belongs to the animation and has to survive each change of frame.
TEST_F(AnimationTest, FrameFilesLoadFromTheFolder) {
    for (int n = 1; n <= 3; ++n)
        WritePicture(dir.Path("hero/w" + std::to_string(n) + ".tga"), n, 2 * n, [](int, int) { return 0xFF0000FFu; });
    dir.Write("hero/data.xml", "<animation patern=\"w%d.tga\" from=\"1\" to=\"3\"/>");
    CAnimationFrame a("hero", true);
    ASSERT_EQ(a.GetFrameCount(), 3);
    a.SetPos(vec2(5, 6));
    for (int f = 0; f < 3; ++f) {
        a.SetFrame(f);
        EXPECT_EQ(a.GetSize(), vec2(float(f + 1), float(2 * f + 2)));
        EXPECT_EQ(a.GetPos(), vec2(5, 6));
        EXPECT_NE(a.GetSprite(), nullptr);
    }
}

// The original is moved to frame 2 and stopped before it is cloned, so a copy that is playing on
// frame 0 cannot have taken over the playing state. Speeds, loop flag and sounds do carry over: 1
// / (2 x 5) = 0.1 s per frame.
TEST_F(AnimationTest, ClonesKeepFramesTimingAndSizeAndStartAfresh) {
    auto a = Atlas("speed=\"2\" loop=\"0\"", "<sound frame=\"1\" name=\"Tick\"/><animation patern=\"f%02d\" from=\"0\" to=\"3\" speed=\"5\"/>");
    CBaseSprite* texture = a->GetSprite();
    ASSERT_NE(texture, nullptr);
    const int refs = texture->m_refCount;
    a->Update(0.25f);
    a->Stop();
    std::unique_ptr<CDrawObject> object(a->Clone());
    auto* copy = dynamic_cast<CAnimationAtlas*>(object.get());
    ASSERT_NE(copy, nullptr);
    // Every holder of the texture counts as a reference. When the original goes, exactly the
    // clone's five remain, so the texture outlives the animation it was loaded for.
    EXPECT_EQ(texture->m_refCount, refs + 5);    // the texture and four frames
    EXPECT_EQ(Numbers(*copy), Numbers(*a));
    EXPECT_EQ(copy->GetSize(), vec2(20, 10));
    EXPECT_EQ(copy->GetCurrentFrame(), 0);
    EXPECT_TRUE(copy->IsPlaying());
    EXPECT_FALSE(copy->GetLoop());
    EXPECT_FLOAT_EQ(copy->GetFrameDuration(), 0.1f);
    EXPECT_EQ(copy->GetFrameSounds().size(), 1u);
    a.reset();
    EXPECT_EQ(texture->m_refCount, 5);
}

TEST_F(AnimationTest, TheDemoSparkLoadsAndLoops) {
    // Relative paths are looked up from the start folder, so it has to point at the game's data
    // before the animation is created.
    sysSetStartFolder(GAME_SOURCE_DIR "/data/");
    std::unique_ptr<CAnimation> spark(CreateAnimation("data/anim/spark", true));
    ASSERT_NE(dynamic_cast<CAnimationAtlas*>(spark.get()), nullptr);
    EXPECT_EQ(spark->GetFrameCount(), 6);
    EXPECT_NE(spark->GetSprite(), nullptr);
    EXPECT_EQ(spark->GetSize(), vec2(8, 8));
    // Four frames at 12 per second and two at 8 come to about 0.583 s. The update below goes just
    // past that, and a looping animation must still be playing.
    EXPECT_NEAR(spark->GetDuration(), 4 / 12.0f + 2 / 8.0f, 1e-5);
    spark->Update(spark->GetDuration() + 0.01f);
    EXPECT_TRUE(spark->IsPlaying());
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(debugLog.Text().find("ERROR"), std::string::npos) << debugLog.Text();
}

// Every animation the worker lists name loads as four 48 x 56 frame pictures.
TEST_F(AnimationTest, TheDemoWorkerAnimationsLoad) {
    sysSetStartFolder(GAME_SOURCE_DIR "/data/");
    for (const std::string folder : {"data/pers/", "data/pers/woman/"}) {
        pugi::xml_document list;
        ASSERT_TRUE(list.load_file((GAME_SOURCE_DIR "/data/" + folder + "PersAnims.xml").c_str())) << folder;
        int count = 0;
        for (pugi::xml_node anim : list.child("persAnims").children("anim")) {
            const std::string path = folder + anim.attribute("path").value();
            std::unique_ptr<CAnimation> a(CreateAnimation(path, true));
            auto* frames = dynamic_cast<CAnimationFrame*>(a.get());
            ASSERT_NE(frames, nullptr) << path;
            ASSERT_EQ(frames->GetFrameCount(), 4) << path;
            for (int f = 0; f < 4; ++f) {
                ASSERT_NE(frames->GetFrameObject(f)->GetSprite(), nullptr) << path << " frame " << f;
                EXPECT_EQ(frames->GetFrameObject(f)->GetSize(), vec2(48, 56)) << path << " frame " << f;
            }
            ++count;
        }
        // An empty list would let the loop above pass without testing anything, so a minimum
        // number of entries is required.
        EXPECT_GE(count, 13) << folder;
    }
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(debugLog.Text().find("ERROR"), std::string::npos) << debugLog.Text();
}

// --- pixels --------------------------------------------------------------------

struct AnimationPixels : PixelTest {
    plat::MessageBoxRecorder boxes;
};

// Each cell has a colour and a source offset of its own, so a wrong picture and a wrong position
// are told apart. Only the first sprite gives a source size, and the animation must report 12 x 12
// on every frame.
TEST_F(AnimationPixels, AnAtlasAnimationStepsItsFrames) {
    OpenGl(64, 64);
    // Three 8 x 8 cells: red, green, blue.
    const uint32_t colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    WritePicture(dir.Path("fire/cells.tga"), 24, 8, [&](int x, int) { return colours[x / 8]; });
    dir.Write("fire/sheet.xml",
              "<sheet>"
              "<sprite name=\"c0\" rect=\"{{0, 0}, {8, 8}}\" sourcerect=\"{{0, 0}, {8, 8}}\" sourcesize=\"{12, 12}\"/>"
              "<sprite name=\"c1\" rect=\"{{8, 0}, {8, 8}}\" sourcerect=\"{{4, 0}, {8, 8}}\"/>"
              "<sprite name=\"c2\" rect=\"{{16, 0}, {8, 8}}\" sourcerect=\"{{0, 4}, {8, 8}}\"/></sheet>");
    dir.Write("fire/data.xml",
              "<animation atlas=\"sheet.xml\" atlas_texture=\"cells.tga\" patern=\"c%d\" from=\"0\" to=\"2\" speed=\"10\"/>");
    CLayer layer;
    auto* fire = CreateAnimation("fire", true);
    layer.AddChild(fire, 0);
    fire->Move(vec2(20, 20));
    // Frame 0 covers (20..27, 20..27), frame 1 is 4 to the right, frame 2
    // 4 lower: (25, 25) shows every frame, the other points one frame each.
    const uint32_t black = 0xFF000000u;
    const sColor4c clear(0, 0, 0, 255);
    const struct {
        float dt;
        int frame;
    } steps[] = {{0.0f, 0}, {0.11f, 1}, {0.1f, 2}, {0.1f, 0}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.frame);
        // The clock runs 0, 0.11, 0.21, 0.31 s against frames of 0.1 s, so the fourth step wraps
        // to frame 0 and shows that red is drawn again.
        layer.UpdateTree(s.dt);
        ASSERT_EQ(fire->GetCurrentFrame(), s.frame);
        grBeginScene();
        grClear(nullptr, &clear);
        layer.DrawTree();
        EXPECT_TRUE(Near(At(25, 25), colours[s.frame]));
        EXPECT_TRUE(Near(At(21, 21), s.frame == 0 ? colours[0] : black));
        EXPECT_TRUE(Near(At(30, 22), s.frame == 1 ? colours[1] : black));
        EXPECT_TRUE(Near(At(22, 30), s.frame == 2 ? colours[2] : black));
        EXPECT_EQ(fire->GetSize(), vec2(12, 12));
        // The points are read before the picture is presented, while the scene just drawn is still
        // there to read.
        grPresent(nullptr, nullptr);
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace
