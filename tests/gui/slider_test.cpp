// The slider through the scene's input dispatch: its layout from the
// pictures, offsets and value; the value under the pointer; presses, drags
// and releases with their delegates; the lit and pressed knob fades and the
// enter sound.

#include "gui/slider.h"

#include "engine/graphics/image.h"
#include "engine/graphics/sprite.h"
#include "framework/draw_object.h"
#include "tests/framework/sound_fixture.h"
#include "tests/support/pictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Records each delegate call as its name and the slider's value at that moment, so one comparison
// of the list checks the order, the number and the values of the calls.
struct Listener : IDelegateCalled {
    std::vector<std::string> calls;
    void Press(CSlider* s) { Log("press", s); }
    void Release(CSlider* s) { Log("release", s); }
    void Drag(CSlider* s) { Log("drag", s); }
    void Log(const char* what, CSlider* s) {
        char value[16];
        // Two decimals keep the expected texts short; 92 / 180 is logged as 0.51.
        std::snprintf(value, sizeof value, "%.2f", double(s->GetValue()));
        calls.push_back(std::string(what) + " " + value);
    }
};

struct SliderTest : SoundSceneTest {
    void SetUp() override {
        SoundSceneTest::SetUp();
        // The settings and the sound list go into the test directory once the base fixture is set
        // up. The hover test relies on the MouseEnter entry.
        dir.Write("game.ini", "[main]\r\ncurLang=en\r\n");
        dir.Write("data/Sounds/Sounds.xml", R"(<sounds><sound name="MouseEnter" file="enter.wav" volume="50"/></sounds>)");
        PutTone("data/Sounds/enter.wav", 3000);    // outlasts the hover steps
    }
    void TearDown() override {
        // The scene and its sprites go before the base teardown, the reverse of the order in which
        // they came up.
        DeleteSceneAndSprites();
        SoundSceneTest::TearDown();
    }

    // A white picture named by its size, written on first use.
    std::string Picture(int w, int h) {
        // Equal sizes give equal names, so the plain and the lit knob of 16 x 24 share one file.
        const std::string name = "p" + std::to_string(w) + "x" + std::to_string(h) + ".tga";
        WritePicture(dir.Path(name), w, h);
        return name;
    }

    // At (100, 50) of the root: background 200 x 20, track 180 x 10 (so it
    // starts at x 110), knob 16 x 24, lit knob 16 x 24, pressed knob 20 x 28.
    CSlider* MakeSlider() {
        // The track comes before the background in the arguments, then the plain, lit and pressed
        // knobs.
        CSlider* s = new CSlider(Picture(180, 10), Picture(200, 20), Picture(16, 24), Picture(16, 24), Picture(20, 28));
        s->Move(100, 50);
        root->AddChild(s, -1);
        // The delegates point at the fixture's own listener, so a test that clears its calls does
        // so for all three events.
        s->m_onPress.AddFunc(&listener, &Listener::Press);
        s->m_onRelease.AddFunc(&listener, &Listener::Release);
        s->m_onDrag.AddFunc(&listener, &Listener::Drag);
        return s;
    }
    // Counts the players that exist now, not those ever started. It works as a running total only
    // while the earlier sounds are still playing.
    int EnterSounds() const { return int(CSoundManager::Get()->GetPlayers().size()); }
    // The centre of the knob picture, in the slider's space.
    static vec2 KnobCentre(CSlider* s) {
        // Names the CDrawObject version of GetPos explicitly, and adds half the picture's size to
        // get from its corner to its centre.
        return s->GetBtnImage()->CDrawObject::GetPos() + s->GetBtnImage()->GetSize() / 2;
    }

    Listener listener;
    using Calls = std::vector<std::string>;
};

TEST_F(SliderTest, LayoutCentresTheTrackAndPutsTheKnobOnItsVisibleEnd) {
    struct Case {
        const char* what;
        vec2 bg, track;
        float value;
        vec2 shiftBg, shiftTrack, shiftBtn;
        vec2 trackPos;
        float visible;
        vec2 knobCentre;
        vec2 size;
    };
    // In "offsets" the track goes to (10 + 1, 5 + 2), whatever the background's shift, and the
    // knob centre to (11 + 90, 7 + 5 - 1). A background smaller than the track on either axis puts
    // the track at (0, 0) and its shift is not applied. The size is the largest picture on each
    // axis, so the pressed knob gives the height of 28.
    const Case cases[] = {
        {"full", {200, 20}, {180, 10}, 1, {}, {}, {}, {10, 5}, 180, {190, 10}, {200, 28}},
        {"half", {200, 20}, {180, 10}, 0.5f, {}, {}, {}, {10, 5}, 90, {100, 10}, {200, 28}},
        {"empty", {200, 20}, {180, 10}, 0, {}, {}, {}, {10, 5}, 0, {10, 10}, {200, 28}},
        {"offsets", {200, 20}, {180, 10}, 0.5f, {3, 4}, {1, 2}, {0, -1}, {11, 7}, 90, {101, 11}, {200, 28}},
        {"track wider", {100, 40}, {180, 10}, 0.5f, {}, {5, 5}, {}, {0, 0}, 90, {90, 5}, {180, 40}},
        {"track taller", {200, 8}, {180, 10}, 0.5f, {}, {5, 5}, {}, {0, 0}, 90, {90, 5}, {200, 28}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSlider* s = new CSlider(Picture(int(c.track.x), int(c.track.y)), Picture(int(c.bg.x), int(c.bg.y)),
                                 Picture(16, 24), Picture(16, 24), Picture(20, 28));
        root->AddChild(s, -1);
        s->SetShiftBg(c.shiftBg)->SetShiftTrack(c.shiftTrack)->SetShiftBtn(c.shiftBtn)->SetValue(c.value);
        EXPECT_EQ(s->GetBgImage()->GetPos(), c.shiftBg);
        EXPECT_EQ(s->GetTrackImage()->CDrawObject::GetPos(), c.trackPos);
        // The value cuts the track's width only; its height stays whole.
        EXPECT_EQ(s->GetTrackImage()->GetSize(), vec2(c.visible, c.track.y));
        EXPECT_EQ(KnobCentre(s), c.knobCentre);
        // The lit and pressed knobs sit where the knob sits.
        for (CDrawObjectChild* p : {s->GetBtnLightImage(), s->GetBtnPressImage()})
            EXPECT_EQ(p->GetPos() + p->GetSize() / 2, c.knobCentre);
        EXPECT_EQ(s->GetSize(), c.size);
        s->Destroy();
    }
}

TEST_F(SliderTest, PicturesAreChildrenAndSetImagesReplacesOnlyTheNamedOnes) {
    CSlider* s = MakeSlider();
    // Stops the test on a wrong count, as the children are fetched by index next. Index 0 is the
    // topmost picture and the background comes last.
    ASSERT_EQ(s->GetChildCount(), 5);
    // Each picture lies on top of those made before it.
    EXPECT_EQ(s->GetChild(0), s->GetBtnLightImage());
    EXPECT_EQ(s->GetChild(1), s->GetBtnPressImage());
    EXPECT_EQ(s->GetChild(2), s->GetBtnImage());
    EXPECT_EQ(s->GetChild(3), s->GetTrackImage());
    EXPECT_EQ(s->GetChild(4), s->GetBgImage());
    // The lit and pressed knobs are there from the start and hidden by opacity alone, so the fades
    // need only change that.
    EXPECT_EQ(s->GetBtnLightImage()->GetOpacity(), 0.0f);
    EXPECT_EQ(s->GetBtnPressImage()->GetOpacity(), 0.0f);

    CDrawObjectChild* oldLight = s->GetBtnLightImage();
    CDrawObjectTransform* knob = s->GetBtnImage();
    s->SetValue(0.5f);
    s->SetImages("", "", "", Picture(30, 30), "");
    // The old picture is only marked for deletion at this point, which is why its pointer can
    // still be asked. The plain knob must remain the same object.
    EXPECT_TRUE(oldLight->IsDeletePending());
    EXPECT_EQ(s->GetBtnImage(), knob);
    // The replacement has to take the old place in the order, or it would be drawn above or below
    // the wrong pictures.
    EXPECT_EQ(s->GetChild(0), s->GetBtnLightImage());
    // At value 0.5 the knob centre is (10 + 90, 10), and (15, 15) is half of the new picture. Its
    // height of 30 then exceeds the pressed knob's 28 and sets the slider's size.
    EXPECT_EQ(s->GetBtnLightImage()->GetPos() + vec2(15, 15), vec2(100, 10)) << "the new one is laid out";
    EXPECT_EQ(s->GetSize(), vec2(200, 30));
    // A new track shows the current value.
    s->SetImages(Picture(100, 10), "", "", "", "");
    EXPECT_EQ(s->GetTrackImage()->GetSize(), vec2(50, 10));
}

TEST_F(SliderTest, SetValueKeepsTheTrackWithinItsPicture) {
    CSlider* s = MakeSlider();
    // Values outside 0 to 1 go to the nearer end and NaN goes to 0, so the visible width stays
    // between 0 and 180.
    const struct {
        float value, want;
    } cases[] = {{0.25f, 0.25f}, {0, 0}, {1, 1}, {1.5f, 1}, {-0.5f, 0}, {std::nanf(""), 0}};
    for (const auto& c : cases) {
        s->SetValue(c.value);
        EXPECT_EQ(s->GetValue(), c.want) << c.value;
        EXPECT_EQ(s->GetTrackImage()->GetSize().x, 180 * c.want) << c.value;
    }
    EXPECT_TRUE(listener.calls.empty()) << "setting the value runs no delegate";
}

TEST_F(SliderTest, WithoutAKnobTheWholeTrackShowsAndNoInputIsTaken) {
    CSlider* s = new CSlider(Picture(180, 10), Picture(200, 20), "", "", "");
    root->AddChild(s, -1);
    s->m_onPress.AddFunc(&listener, &Listener::Press);
    s->m_onRelease.AddFunc(&listener, &Listener::Release);
    s->SetValue(0.3f);
    // With a knob, a value of 0.3 would cut the track to 54 pixels.
    EXPECT_EQ(s->GetTrackImage()->GetSize(), vec2(180, 10));
    // The slider was not moved, so this point lies well within its pictures; it is refused for
    // want of a knob, not for its position.
    EXPECT_FALSE(Down({50, 10}));
    EXPECT_FALSE(MoveTo({50, 10}));
    Up({50, 10});
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_EQ(EnterSounds(), 0);
}

TEST_F(SliderTest, PressSetsTheValueUnderThePointer) {
    // The track runs from x 110 to 290; the slider area from 92 to 308
    // (half a knob beyond both ends) and from y 50 to 78, edges excluded.
    struct Case {
        vec2 pos;
        int button;
        bool alreadyHandled;
        bool taken;
        float value;
    };
    // The value is (x - 110) / 180 held to 0 to 1: x 155 gives 45 / 180 = 0.25, and x 95 gives 0.
    // The refused presses, including the second button and one already handled, keep the 0.5 set
    // beforehand.
    const Case cases[] = {
        {{155, 60}, 1, false, true, 0.25f},   {{110, 60}, 1, false, true, 0},
        {{95, 60}, 1, false, true, 0},        {{92.5f, 60}, 1, false, true, 0},
        {{290, 60}, 1, false, true, 1},       {{305, 60}, 1, false, true, 1},
        {{307.5f, 77.5f}, 1, false, true, 1}, {{92, 60}, 1, false, false, 0.5f},
        {{308, 60}, 1, false, false, 0.5f},   {{200, 50}, 1, false, false, 0.5f},
        {{200, 78}, 1, false, false, 0.5f},   {{200, 60}, 2, false, false, 0.5f},
        {{200, 60}, 1, true, false, 0.5f},
    };
    CSlider* s = MakeSlider();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pos.x << "," << c.pos.y << " button " << c.button);
        s->SetValue(0.5f);
        listener.calls.clear();
        const bool handled = Down(c.pos, c.button, c.alreadyHandled);
        // A press that something else has handled is still reported as handled, though the slider
        // did not take it.
        EXPECT_EQ(handled, c.taken || c.alreadyHandled);
        EXPECT_FLOAT_EQ(s->GetValue(), c.value);
        EXPECT_EQ(listener.calls.size(), c.taken ? 1u : 0u);
        // Releasing off the slider ends the press before the next case without adding a release to
        // the calls.
        Up({0, 0});
    }
}

TEST_F(SliderTest, ValueFollowsTheSlidersScreenPosition) {
    CLayer* parent = new CLayer();
    root->AddChild(parent, -1);
    CSlider* s = new CSlider(Picture(180, 10), Picture(200, 20), Picture(16, 24), "", "");
    parent->AddChild(s, 0);
    s->Move(100, 50);
    // The parent moves last, so a position remembered from the slider's own Move would be wrong.
    // The slider now starts at (60, 60) and its track at x 70, which puts the press 45 pixels
    // along.
    parent->Move(-40, 10);
    EXPECT_TRUE(Down({70 + 45, 70}));
    EXPECT_FLOAT_EQ(s->GetValue(), 0.25f);
}

TEST_F(SliderTest, DraggingTheKnobMovesTheValueUntilAReleaseAnywhere) {
    CSlider* s = MakeSlider();
    s->SetValue(0.5f);    // knob centre at screen (200, 60)
    // The press is within the knob, so it starts a drag, yet the value still goes to the pointer:
    // 92 / 180, logged as 0.51.
    EXPECT_TRUE(Down({202, 62}));
    EXPECT_TRUE(s->IsDragging());
    EXPECT_TRUE(MoveTo({245, 60}));
    EXPECT_TRUE(MoveTo({400, 300})) << "far off the slider the drag goes on";
    EXPECT_TRUE(MoveTo({155, 60}, true)) << "even when another widget had the motion";
    EXPECT_FLOAT_EQ(s->GetValue(), 0.25f);
    // In the slider's own space the knob is at 10 + 45, the track's start plus a quarter of its
    // width.
    EXPECT_EQ(KnobCentre(s), vec2(55, 10));
    Up({400, 300});
    EXPECT_FALSE(s->IsDragging());
    // Once released, motion off the slider is no longer taken, and motion over it leaves the value
    // alone.
    EXPECT_FALSE(MoveTo({245, 300}));
    MoveTo({245, 60});
    EXPECT_FLOAT_EQ(s->GetValue(), 0.25f);
    EXPECT_EQ(listener.calls, (Calls{"press 0.51", "drag 0.75", "drag 1.00", "drag 0.25"}))
        << "a release off the slider runs no release";

    listener.calls.clear();
    // The knob was left at 0.25, so this press jumps to 0.5. The release one pixel further on
    // reports that value without changing it.
    Down({200, 60});
    Up({201, 61});
    EXPECT_EQ(listener.calls, (Calls{"press 0.50", "release 0.50"}));
}

TEST_F(SliderTest, PressOnTheTrackAwayFromTheKnobJumpsButDoesNotDrag) {
    CSlider* s = MakeSlider();
    // Puts the knob at x 290, far from the press at 155.
    s->SetValue(1);
    EXPECT_TRUE(Down({155, 60}));
    EXPECT_FALSE(s->IsDragging());
    EXPECT_FLOAT_EQ(s->GetValue(), 0.25f);
    MoveTo({245, 60});
    EXPECT_FLOAT_EQ(s->GetValue(), 0.25f);
    Up({0, 0});
    // A release over the slider is reported whatever was pressed before.
    Up({245, 60});
    // Two releases were made but only the one over the slider is logged.
    EXPECT_EQ(listener.calls, (Calls{"press 0.25", "release 0.25"}));
}

TEST_F(SliderTest, PressedKnobShowsWhileAButtonIsHeld) {
    CSlider* s = MakeSlider();
    CDrawObjectChild* pressed = s->GetBtnPressImage();
    Down({155, 60});
    Step(2);    // 0.1 s of 0.15
    // The fade is linear: 0.1 / 0.15 is 0.67. On the way back a single step of 0.05 s leaves the
    // same 0.67.
    EXPECT_NEAR(pressed->GetOpacity(), 0.67f, 0.01f);
    Step(2);
    EXPECT_EQ(pressed->GetOpacity(), 1.0f);
    Up({0, 0});
    Step(1);
    EXPECT_NEAR(pressed->GetOpacity(), 0.67f, 0.01f);
    Step(3);
    EXPECT_EQ(pressed->GetOpacity(), 0.0f);

    // A quick press and release never leaves the knob pressed.
    Down({155, 60});
    // One step takes the fade only a third of the way, so the release interrupts it. A fade-in
    // that went on beside the fade-out could leave the knob showing.
    Step(1);
    Up({0, 0});
    Step(10);
    EXPECT_EQ(pressed->GetOpacity(), 0.0f);
}

TEST_F(SliderTest, LitKnobFollowsThePointerAndEnteringPlaysASound) {
    CSlider* s = MakeSlider();
    s->SetValue(0.5f);    // knob from (192, 48) to (208, 72) on screen
    CDrawObjectChild* light = s->GetBtnLightImage();
    struct Motion {
        vec2 pos;
        bool alreadyHandled;
        bool handled;
        float light;    // after the fade
        int sounds;     // enter sounds made so far
    };
    // The motions build on each other, as a sound is due only when the pointer was off the slider
    // before; the order of the rows matters.
    const Motion motions[] = {
        {{150, 60}, false, true, 0, 1},    // onto the slider
        {{151, 60}, false, true, 0, 1},    // along it: no new sound
        {{200, 60}, false, true, 1, 1},    // onto the knob
        {{201, 61}, false, true, 1, 1},
        {{200, 76}, false, true, 0, 1},    // off the knob, still on the slider
        {{200, 80}, false, false, 0, 1},   // off the slider
        {{150, 60}, false, true, 0, 2},    // back onto it
        {{150, 60}, true, true, 0, 2},     // another widget had it: the slider counts as left
        {{150, 61}, false, true, 0, 3},
    };
    for (const Motion& m : motions) {
        SCOPED_TRACE(testing::Message() << m.pos.x << "," << m.pos.y);
        EXPECT_EQ(MoveTo(m.pos, m.alreadyHandled), m.handled);
        // Four steps, 0.2 s, let the fade finish, so the opacity can be compared exactly.
        Step(4);
        EXPECT_EQ(light->GetOpacity(), m.light);
        EXPECT_EQ(EnterSounds(), m.sounds);
    }
    // The pointer stays where it is for these 4 s, so no new sound starts while the earlier ones
    // run out.
    Step(80);
    EXPECT_EQ(EnterSounds(), 0) << "each sound deletes itself when played";
    // Hovering alone runs none of the delegates.
    EXPECT_TRUE(listener.calls.empty());
}

}  // namespace
