// Buttons through the scene's input dispatch: hit tests, the state machine
// and the order of its delegates, disabled buttons and their sounds, the hot
// key, the hover sound kept by the parent layer, the fades and the press
// shift of Update, the label's anchor, and what ownership the button has.

#include "gui/button.h"

#include "engine/graphics/image.h"
#include "engine/graphics/sprite.h"
#include "framework/draw_object.h"
#include "framework/draw_variants.h"
#include "framework/faid.h"
#include "framework/text_label.h"
#include "tests/framework/sound_fixture.h"
#include "tests/support/pictures.h"
#include "tests/support/stdout_capture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(EventFlag, OrGivesANewFlagAndLeavesTheOldOne) {
    const struct {
        bool flag, b, want;
    } cases[] = {{false, false, false}, {false, true, true}, {true, false, true}, {true, true, true}};
    for (const auto& c : cases) {
        const SEventHandled flag(c.flag);
        const SEventHandled result = flag || c.b;
        EXPECT_EQ(bool(result), c.want) << c.flag << " || " << c.b;
        EXPECT_EQ(bool(flag), c.flag);
    }
}

std::string Text(vec2 p) {
    std::ostringstream s;
    s << p.x << "," << p.y;
    return s.str();
}

// Writes each delegate call with the state the button had at that moment.
struct Listener : IDelegateCalled {
    CButton* expected = nullptr;
    std::string log;
    void Note(const char* what, CButton* b) {
        log += std::string(" ") + what + (b == expected ? "(" + std::to_string(b->GetState()) + ")" : "(other)");
    }
    void Press(CButton* b) { Note("press", b); }
    void Release(CButton* b) { Note("release", b); }
    void Click(CButton* b) { Note("click", b); }
};

// Under the button: counts the motions that reach it.
struct Behind : IChildable {
    int moves = 0;
    void OnMouseMove(int, vec2) override { ++moves; }
};

struct ButtonTest : SoundSceneTest {
    void SetUp() override {
        SoundSceneTest::SetUp();
        dir.Write("data/Sounds/Sounds.xml", R"(<sounds>
            <sound name="MouseEnter" file="enter.wav" volume="50"/>
        </sounds>)");
        for (const char* f : {"enter.wav", "click.wav", "off.wav"}) PutTone(std::string("data/Sounds/") + f, 50);
        WritePicture(dir.Path("normal.tga"), 40, 20);
        WritePicture(dir.Path("covered.tga"), 42, 20);
        WritePicture(dir.Path("pressed.tga"), 44, 20);
        WritePicture(dir.Path("disabled.tga"), 46, 20);
        WritePicture(dir.Path("extra.tga"), 30, 10);
        WritePicture(dir.Path("extra_pressed.tga"), 32, 10);
        layer = AddLayer();
    }
    void TearDown() override {
        DeleteSceneAndSprites();
        SoundSceneTest::TearDown();
    }

    // A 40 x 20 button centred on (100, 50) of the layer: the rectangle is
    // (80, 40) to (120, 60). Hot key Enter, both click sounds.
    CButton* MakeButton() {
        CButton* b = new CButton("normal.tga", "pressed.tga", "covered.tga", "disabled.tga", "extra.tga",
                                 "extra_pressed.tga");
        b->Move(100, 50);
        b->SetHotKey(13);
        b->SetClickSound(new CSoundPlayer("data/Sounds/click.wav", kSoundEffect, 0.5f, false, false, false));
        b->SetDisabledClickSound(new CSoundPlayer("data/Sounds/off.wav", kSoundEffect, 0.5f, false, false, false));
        layer->AddChild(b, 0);
        listener.expected = b;
        b->m_onPress.AddFunc(&listener, &Listener::Press);
        b->m_onRelease.AddFunc(&listener, &Listener::Release);
        b->m_onClick.AddFunc(&listener, &Listener::Click);
        return b;
    }

    static vec2 Where(const std::string& name) {
        if (name == "in") return vec2(100, 50);
        if (name == "edge") return vec2(80, 50);
        return vec2(300, 300);
    }

    // Runs a script of steps separated by commas:
    //   m<mask> <where>   pointer motion with that button mask
    //   d<button> <where> press, u<button> <where> release
    //   kd<key>, ku<key>  key down and up
    //   on, off           enable, disable; t one 50 ms frame
    // where is in, edge or out; a trailing * means another node has
    // handled the event already. Each input step gives its handled flag,
    // the delegates it ran and the sounds it started (every sound is stopped
    // before a step); steps are joined by " |".
    std::string Run(CButton* b, const std::string& script) {
        std::string out;
        std::stringstream steps(script);
        std::string step;
        while (std::getline(steps, step, ',')) {
            while (!step.empty() && step.front() == ' ') step.erase(0, 1);
            const bool pre = !step.empty() && step.back() == '*';
            if (pre) step.pop_back();
            listener.log.clear();
            for (CSoundPlayer* s : {b->GetClickSound(), b->GetDisabledClickSound(), b->GetEnterSound()})
                if (s) s->Stop();
            SEventHandled handled(pre);
            bool input = true;
            const size_t space = step.find(' ');
            const std::string op = step.substr(0, space);
            const vec2 p = Where(space == std::string::npos ? "" : step.substr(space + 1));
            if (op == "on" || op == "off") {
                b->SetEnabled(op == "on");
                input = false;
            } else if (op == "t") {
                Step();
                input = false;
            } else if (op.compare(0, 2, "kd") == 0) {
                root->DispatchKeyDown(std::stoi(op.substr(2)), &handled);
            } else if (op.compare(0, 2, "ku") == 0) {
                root->DispatchKeyUp(std::stoi(op.substr(2)), &handled);
            } else if (op[0] == 'm') {
                root->DispatchMouseMove(std::stoi(op.substr(1)), p, &handled);
            } else if (op[0] == 'd') {
                root->DispatchMouseDown(std::stoi(op.substr(1)), p, &handled);
            } else if (op[0] == 'u') {
                root->DispatchMouseUp(std::stoi(op.substr(1)), p, &handled);
            } else {
                ADD_FAILURE() << "bad step " << step;
            }
            if (!input) continue;
            if (!out.empty()) out += " |";
            out += handled ? " 1" : " 0";
            out += listener.log;
            const struct {
                CSoundPlayer* sound;
                const char* name;
            } sounds[] = {{b->GetClickSound(), "clicksnd"}, {b->GetDisabledClickSound(), "offsnd"},
                          {b->GetEnterSound(), "enter"}};
            for (const auto& s : sounds)
                if (s.sound && s.sound->IsPlaying()) out += std::string(" ") + s.name;
        }
        return out.empty() ? out : out.substr(1);
    }

    CLayer* layer = nullptr;
    Listener listener;
};

TEST_F(ButtonTest, PicturesAreCentredAndTheHitBoxTakesTheNormalOne) {
    CButton* b = MakeButton();
    const struct {
        CDrawObject* picture;
        const char* pos;
        float opacity;
    } pictures[] = {
        {b->GetNormalImage(), "-20,-10", 1},   {b->GetCoveredImage(), "-21,-10", 0},
        {b->GetPressedImage(), "-22,-10", 0},  {b->GetDisabledImage(), "-23,-10", 1},
        {b->GetExtraImage(), "-15,-5", 1},     {b->GetExtraPressedImage(), "-16,-5", 0},
    };
    for (const auto& p : pictures) {
        ASSERT_NE(p.picture, nullptr) << p.pos;
        EXPECT_EQ(Text(p.picture->GetPos()), p.pos);
        EXPECT_EQ(p.picture->GetOpacity(), p.opacity) << p.pos;
    }
    EXPECT_EQ(b->GetSize(), vec2(40, 20));
    CFaidTransform* box = b->GetHitBox();
    EXPECT_EQ(Text(box->CFaid::GetPos()), "-20,-10");
    EXPECT_EQ(box->GetSize(), vec2(40, 20));
    EXPECT_FALSE(box->GetFlags() & IChildable::kVisible);
    const sColor4c c = box->GetOwnColor();
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.b, 0);
    EXPECT_NEAR(c.a, 76, 1);
    // The box and the content take the button's place at once.
    EXPECT_EQ(box->LocalToWorld(vec2()), vec2(100, 50));

    // Empty names make no picture, except for the normal one.
    CMyButton bare("", "", "", "");
    EXPECT_NE(bare.GetNormalImage(), nullptr);
    EXPECT_EQ(bare.GetSize(), vec2(0, 0));
    for (CDrawObject* p : {bare.GetCoveredImage(), bare.GetPressedImage(), bare.GetDisabledImage(),
                           bare.GetExtraImage(), bare.GetExtraPressedImage()})
        EXPECT_EQ(p, nullptr);
}

TEST_F(ButtonTest, EdgesCountInsideForPressesAndOutsideForMotion) {
    // The rectangle runs from (80, 40) to (120, 60).
    const struct {
        vec2 p;
        bool press, motion;
    } cases[] = {
        {{100, 50}, true, true},   {{80, 50}, true, false},    {{120, 50}, true, false},
        {{100, 40}, true, false},  {{100, 60}, true, false},   {{120, 60}, true, false},
        {{80.5f, 40.5f}, true, true}, {{79.5f, 50}, false, false}, {{100, 60.5f}, false, false},
    };
    CButton* b = MakeButton();
    for (const auto& c : cases) {
        SEventHandled down, up, move;
        root->DispatchMouseDown(1, c.p, &down);
        root->DispatchMouseUp(1, c.p, &up);
        EXPECT_EQ(bool(down), c.press) << Text(c.p);
        EXPECT_EQ(bool(up), c.press) << Text(c.p);
        root->DispatchMouseMove(0, c.p, &move);
        EXPECT_EQ(bool(move), c.motion) << Text(c.p);
        root->DispatchMouseMove(0, vec2(300, 300), &move);
    }

    // The box follows every transform above it: twice the size, twice the
    // area.
    layer->Scale(2);
    EXPECT_EQ(Run(b, "d1 in"), "0");
    b->Move(50, 25);
    EXPECT_EQ(Run(b, "d1 in, u1 in"), "1 press(2) | 1 release(1) click(1) clicksnd");
    SEventHandled down;
    root->DispatchMouseDown(1, vec2(140, 50), &down);
    EXPECT_TRUE(down);

    // Shrunk to nothing it takes no press or motion, and says nothing.
    layer->Scale(0);
    const std::string out = CaptureStdout([&] {
        SEventHandled press, move;
        root->DispatchMouseDown(1, vec2(50, 25), &press);
        root->DispatchMouseMove(0, vec2(50, 25), &move);
        EXPECT_FALSE(press);
        EXPECT_FALSE(move);
    });
    EXPECT_EQ(out, "");
}

TEST_F(ButtonTest, StateMachineRunsTheDelegatesInOrder) {
    const struct {
        const char* script;
        const char* want;
        int state;
    } cases[] = {
        // Hover and leave; the first entry plays the enter sound.
        {"m0 in, m0 in, m0 out", "1 enter | 1 | 0", 0},
        // A click: press, then release and click while covered.
        {"m0 in, d1 in, u1 in", "1 enter | 1 press(2) | 1 release(1) click(1) clicksnd", 1},
        // Dragging in with the left button presses; dragging out releases.
        {"m1 in, m1 out", "1 press(2) enter | 0 release(2)", 0},
        // Leaving without the left button held releases silently.
        {"d1 in, m0 out", "1 press(2) | 0", 0},
        // Two buttons held only cover.
        {"m3 in", "1 enter", 1},
        // The right button is ignored.
        {"d2 in, u2 in", "0 | 0", 0},
        // A release without a press is not taken.
        {"u1 in", "0", 0},
        // A pressed button takes no second press.
        {"d1 in, d1 in", "1 press(2) | 0", 2},
        // Presses and releases outside do nothing; a release outside keeps
        // the press.
        {"d1 out, d1 in, u1 out", "0 | 1 press(2) | 0", 2},
        // Another node took the motion: the pointer has left.
        {"d1 in, m0 in*", "1 press(2) | 1 release(2)", 0},
        {"m0 in, m0 in*, m0 in", "1 enter | 1 | 1 enter", 1},
        // An event handled already is left alone.
        {"d1 in*, m0 in, u1 in*", "1 | 1 enter | 1", 1},
        // The hot key presses on every key-down and clicks on the key-up.
        {"kd13, ku13", "1 press(2) | 1 release(0) click(0) clicksnd", 0},
        {"kd13, kd13, ku13", "1 press(2) | 1 press(2) | 1 release(0) click(0) clicksnd", 0},
        {"kd27, ku27", "0 | 0", 0},
        {"kd13*, ku13", "1 | 0", 0},
        // While the key is held the pointer is ignored.
        {"kd13, m0 out, d1 in, u1 in, ku13, m0 in",
         "1 press(2) | 0 | 0 | 0 | 1 release(0) click(0) clicksnd | 1 enter", 1},
        // A key-up that another node took still ends the hold.
        {"kd13, ku13*, m0 out, m0 in", "1 press(2) | 1 | 0 | 1 enter", 1},
    };
    for (const auto& c : cases) {
        CButton* b = MakeButton();
        EXPECT_EQ(Run(b, c.script), c.want) << c.script;
        EXPECT_EQ(b->GetState(), c.state) << c.script;
        b->Destroy();
        Step();
    }
}

TEST_F(ButtonTest, DisabledButtonConsumesAndPlaysItsOwnSound) {
    const struct {
        const char* script;
        const char* want;
        int state;
    } cases[] = {
        {"off, d1 in, u1 in", "1 | 1 offsnd", 0},
        // Every release inside plays it, pressed before or not.
        {"off, u1 in, u1 in, u1 out", "1 offsnd | 1 offsnd | 0", 0},
        // Motion inside is taken, but changes nothing and plays nothing...
        {"off, m1 in, m0 in", "1 | 1", 0},
        // ...until the button is enabled again: then the enter sound comes.
        {"off, m0 in, on, m0 in", "1 | 1 enter", 1},
        // Disabled while pressed: pressed until the pointer leaves.
        {"d1 in, off, u1 in, m0 out", "1 press(2) | 1 offsnd | 0", 0},
        {"d1 in, off, u1 in", "1 press(2) | 1 offsnd", 2},
        // The hot key does nothing.
        {"off, kd13, ku13", "0 | 0", 0},
        // Disabled between the key's down and up: no click, and the pointer
        // works again afterwards.
        {"kd13, off, ku13, m0 out, on, m0 in, d1 in, u1 in",
         "1 press(2) | 0 | 0 | 1 enter | 1 press(2) | 1 release(1) click(1) clicksnd", 1},
    };
    for (const auto& c : cases) {
        CButton* b = MakeButton();
        EXPECT_EQ(Run(b, c.script), c.want) << c.script;
        EXPECT_EQ(b->GetState(), c.state) << c.script;
        b->Destroy();
        Step();
    }
}

TEST_F(ButtonTest, EnterSoundLivesInTheParentLayer) {
    CButton* b = MakeButton();
    EXPECT_EQ(Run(b, "m0 in, m0 in, m0 out, m0 in"), "1 enter | 1 | 0 | 1 enter");
    CSoundPlayer* sound = b->GetEnterSound();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetParent(), layer);
    EXPECT_EQ(layer->GetChild(0), sound);
    EXPECT_EQ(layer->GetChildCount(), 2);
    EXPECT_EQ(sound->GetFileName(), "data/Sounds/enter.wav");

    // The layer may delete it; the next entry makes a new one.
    sound->Destroy();
    Step();
    EXPECT_EQ(b->GetEnterSound(), nullptr);
    EXPECT_EQ(Run(b, "m0 out, m0 in"), "0 | 1 enter");
    ASSERT_NE(b->GetEnterSound(), nullptr);
    EXPECT_EQ(layer->GetChildCount(), 2);

    // The button does not own it.
    const int id = b->GetEnterSound()->GetId();
    layer->RemoveChild(b, true);
    Step();
    EXPECT_TRUE(IChildable::IsAlive(id));

    // Without a parent there is nowhere to keep it: no sound.
    CButton loose("normal.tga", "", "", "");
    loose.Move(100, 50);
    SEventHandled handled;
    loose.HandleMouseMove(0, vec2(100, 50), &handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(loose.GetState(), CButton::kCovered);
    EXPECT_EQ(loose.GetEnterSound(), nullptr);
}

TEST_F(ButtonTest, PassThroughButtonNeverTakesTheMotion) {
    Behind* behind = new Behind();
    layer->AddChild(behind, -1);
    CMyButton* b = new CMyButton("normal.tga", "pressed.tga", "covered.tga", "");
    b->Move(100, 50);
    layer->AddChild(b, 0);
    listener.expected = b;
    b->m_onPress.AddFunc(&listener, &Listener::Press);
    b->m_onClick.AddFunc(&listener, &Listener::Click);
    EXPECT_EQ(Run(b, "m0 in, m1 in*, m1 in, d1 in, u1 in"), "0 enter | 1 | 0 press(2) enter | 0 | 1 click(1)");
    EXPECT_EQ(behind->moves, 2);
    EXPECT_EQ(b->GetState(), CButton::kCovered);
}

TEST_F(ButtonTest, UpdateFadesThePicturesAndShiftsTheContent) {
    // Frames ("t") are 50 ms; the press shift is (10, 4).
    const struct {
        float switchTime;
        const char* script;
        float cover, press, coveredOpacity, pressedOpacity;
        vec2 content;
    } cases[] = {
        // Without a switch time the pictures switch at once and nothing moves.
        {0, "m0 in, t", 0, 0, 1, 0, {0, 0}},
        {0, "d1 in, t", 0, 0, 0, 1, {0, 0}},
        {0, "d1 in, t, u1 in, t", 0, 0, 1, 0, {0, 0}},
        // Cover fades in, stops at the switch time and fades out.
        {0.2f, "m0 in, t, t", 0.1f, 0, 0.5f, 0, {0, 0}},
        {0.2f, "m0 in, t, t, t, t, t, t", 0.2f, 0, 1, 0, {0, 0}},
        {0.2f, "m0 in, t, t, t, m0 out, t", 0.1f, 0, 0.5f, 0, {0, 0}},
        // Press fades in and shifts the content with it.
        {0.2f, "d1 in, t, t", 0, 0.1f, 0, 0.5f, {5, 2}},
        {0.12f, "d1 in, t, t, t, t", 0, 0.12f, 0, 1, {10, 4}},
        // A short click still runs the press to its end...
        {0.12f, "d1 in, t, u1 in, t", 0.05f, 0.1f, 0.05f / 0.12f, 0.1f / 0.12f, {10 * 0.1f / 0.12f, 4 * 0.1f / 0.12f}},
        {0.12f, "d1 in, t, u1 in, t, t", 0.1f, 0.12f, 0.1f / 0.12f, 1, {10, 4}},
        // ...and then back.
        {0.12f, "d1 in, t, u1 in, t, t, t, t", 0.12f, 0.02f, 1, 0.02f / 0.12f, {10 * 0.02f / 0.12f, 4 * 0.02f / 0.12f}},
        {0.12f, "d1 in, t, u1 in, t, t, t, t, t", 0.12f, 0, 1, 0, {0, 0}},
    };
    for (const auto& c : cases) {
        CButton* b = MakeButton();
        b->SetSwitchTime(c.switchTime);
        b->SetPressShift(vec2(10, 4));
        Run(b, c.script);
        const std::string what = std::to_string(c.switchTime) + " " + c.script;
        EXPECT_NEAR(b->GetCoverTime(), c.cover, 1e-4) << what;
        EXPECT_NEAR(b->GetPressTime(), c.press, 1e-4) << what;
        EXPECT_NEAR(b->GetCoveredImage()->GetOpacity(), c.coveredOpacity, 0.01) << what;
        EXPECT_NEAR(b->GetPressedImage()->GetOpacity(), c.pressedOpacity, 0.01) << what;
        EXPECT_EQ(b->GetExtraPressedImage()->GetOpacity(), b->GetPressedImage()->GetOpacity()) << what;
        EXPECT_NEAR(b->GetContent().GetPos().x, c.content.x, 1e-3) << what;
        EXPECT_NEAR(b->GetContent().GetPos().y, c.content.y, 1e-3) << what;
        b->Destroy();
        Step();
    }
}

TEST_F(ButtonTest, HitBoxFollowsThePressShift) {
    CButton* b = MakeButton();
    b->SetSwitchTime(0.1f);
    b->SetPressShift(vec2(10, 4));
    Run(b, "d1 in, t, t, t");
    EXPECT_EQ(b->GetHitBox()->LocalToWorld(vec2()), vec2(110, 54));
    // (125, 50) lies past the unshifted right edge, inside the shifted one.
    SEventHandled up;
    root->DispatchMouseUp(1, vec2(125, 50), &up);
    EXPECT_TRUE(up);
    EXPECT_EQ(listener.log, " release(1) click(1)");
}

TEST_F(ButtonTest, LabelAnchorTakesTheLiftAndTheTextShift) {
    const struct {
        vec2 shiftBefore, anchor;
        int shiftsAfter;
        vec2 want;
    } cases[] = {
        {{0, 0}, {0, 0}, 0, {0, -3}},
        {{2, 1}, {5, 5}, 0, {7, 3}},
        {{0, 0}, {0, 0}, 1, {2, -5}},
        // Each shift moves from where the label is.
        {{0, 0}, {0, 0}, 2, {4, -7}},
    };
    for (const auto& c : cases) {
        CButton b("normal.tga", "", "", "");
        b.SetTextShift(c.shiftBefore);
        auto* label = new CTextLabel<unsigned short>("", u"OK", 0);
        label->SetPos(c.anchor);
        b.SetLabel(label);
        for (int i = 0; i < c.shiftsAfter; ++i) b.SetTextShift(vec2(2, 1));
        EXPECT_EQ(Text(label->GetPos()), Text(c.want)) << Text(c.shiftBefore) << " " << c.shiftsAfter;
        EXPECT_EQ(b.GetTextLabel(), label);
    }

    // A new label replaces and deletes the old one; an 8-bit label is
    // moved alike but is no wide label.
    CButton b("normal.tga", "", "", "");
    auto* first = new CTextLabel<unsigned short>("", u"A", 0);
    const int firstId = first->GetId();
    b.SetLabel(first);
    auto* narrow = new CTextLabel<char>("", "B", 0);
    b.SetLabel(narrow);
    EXPECT_FALSE(IChildable::IsAlive(firstId));
    EXPECT_EQ(b.GetLabel(), narrow);
    EXPECT_EQ(b.GetTextLabel(), nullptr);
    EXPECT_EQ(Text(narrow->GetPos()), "0,-3");

    // The label takes the button's colour, also when it comes later.
    b.SetOpacity(0.5f);
    EXPECT_EQ(narrow->GetParentColor().a, 127);
    auto* late = new CTextLabel<unsigned short>("", u"C", 0);
    b.SetLabel(late);
    EXPECT_EQ(late->GetParentColor().a, 127);
    b.SetLabel(nullptr);
    EXPECT_EQ(b.GetLabel(), nullptr);
}

TEST_F(ButtonTest, SizableButtonStretchesNinePartFrames) {
    for (const char* part : {"top_left", "top", "top_right", "left", "center", "right", "bottom_left", "bottom",
                             "bottom_right"})
        WritePicture(dir.Path(std::string("frame_") + part + ".tga"), 10, 10);
    CSizableButtonText b(vec2(95, 28), "frame_%s.tga", "", "frame_%s.tga", "");
    auto* frame = dynamic_cast<CDrawRepeat*>(b.GetNormalImage());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetTiles().size(), 30u);
    EXPECT_EQ(b.GetSize(), vec2(100, 30));
    EXPECT_EQ(Text(frame->GetPos()), "-50,-15");
    EXPECT_EQ(b.GetHitBox()->GetSize(), vec2(100, 30));
    EXPECT_NE(dynamic_cast<CDrawRepeat*>(b.GetCoveredImage()), nullptr);
    EXPECT_EQ(b.GetCoveredImage()->GetOpacity(), 0.0f);
    EXPECT_EQ(b.GetPressedImage(), nullptr);
    EXPECT_EQ(b.GetDisabledImage(), nullptr);
    // The text shift waits for the label.
    EXPECT_EQ(b.GetTextShift(), vec2(-6, 0));
    auto* label = new CTextLabel<unsigned short>("", u"Play", 0);
    b.SetLabel(label);
    EXPECT_EQ(Text(label->GetPos()), "-6,-3");
}

TEST_F(ButtonTest, SoundsAreOwnedAndReplaced) {
    CButton* b = MakeButton();
    CSoundPlayer* click = b->GetClickSound();
    const int clickId = click->GetId(), offId = b->GetDisabledClickSound()->GetId();
    // Setting the same player again keeps it.
    b->SetClickSound(click);
    EXPECT_TRUE(IChildable::IsAlive(clickId));
    b->SetClickSound(new CSoundPlayer("data/Sounds/click.wav", kSoundEffect, 0.5f, false, false, false));
    EXPECT_FALSE(IChildable::IsAlive(clickId));
    const int newId = b->GetClickSound()->GetId();
    EXPECT_EQ(b->SetDisabledClickSound(nullptr), b);
    EXPECT_FALSE(IChildable::IsAlive(offId));
    // A disabled button without its sound still takes the release.
    EXPECT_EQ(Run(b, "off, u1 in"), "1");
    layer->RemoveChild(b, true);
    Step();
    EXPECT_FALSE(IChildable::IsAlive(newId));
}

}  // namespace
