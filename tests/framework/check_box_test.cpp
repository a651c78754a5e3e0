// The check box through the scene's input dispatch: layout from its picture
// and label, clicks toggling the check mark and running the delegates, the
// sounds of the game's table, hover highlight, and the layout setters.

#include "framework/check_box.h"

#include "engine/graphics/image.h"
#include "engine/graphics/sprite.h"
#include "framework/draw_object.h"
#include "framework/text_label_bm.h"
#include "tests/framework/sound_fixture.h"
#include "tests/support/pictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Line height 20; 'A' advances 10 pixels, the space 5.
const char kFont[] = R"(<?xml version="1.0"?>
<font><common lineHeight="20" base="16"/><pages><page id="0" file="f_0.tga"/></pages>
<chars><char id="65" x="0" y="0" width="8" height="10" xoffset="0" yoffset="0" xadvance="10"/>
<char id="32" x="0" y="0" width="0" height="0" xoffset="0" yoffset="0" xadvance="5"/></chars></font>
)";

struct Listener : IDelegateCalled {
    std::vector<std::string> calls;
    void Checked(CCheckBox* box) { calls.push_back("checked " + box->GetName()); }
    void Unchecked(CCheckBox* box) { calls.push_back("unchecked " + box->GetName()); }
};

struct CheckBoxTest : SoundSceneTest {
    void SetUp() override {
        SoundSceneTest::SetUp();
        dir.Write("game.ini", "[main]\r\ncurLang=en\r\n");
        dir.Write("data/translation/en.ini", "[strings]\r\nmusic=AAAAAAAAAA\r\nsound=AAAAA\r\n");
        dir.Write("data/Sounds/Sounds.xml", R"(<sounds>
            <sound name="Click" file="click.wav" volume="50"/>
            <sound name="ClickDisabledInvalid" file="invalid.wav" volume="50"/>
            <sound name="MouseEnter" file="enter.wav" volume="50"/>
        </sounds>)");
        for (const char* f : {"click.wav", "invalid.wav", "enter.wav"}) PutTone(std::string("data/Sounds/") + f, 50);
        dir.Write("fonts/f.fnt", kFont);
        WritePicture(dir.Path("fonts/f_0.tga"), 16, 16);
        WritePicture(dir.Path("box.tga"), 32, 32);
        WritePicture(dir.Path("check.tga"), 32, 32);
        WritePicture(dir.Path("light.tga"), 40, 40);
        WritePicture(dir.Path("off.tga"), 32, 32);
    }
    void TearDown() override {
        DeleteSceneAndSprites();
        SoundSceneTest::TearDown();
    }

    // A box at (100, 50) of the root: 32 x 32 picture, a 100 x 20 label,
    // gap (4, 0), so 136 x 32.
    CCheckBox* MakeBox(const std::string& highlight = "light.tga", const std::string& disabled = "off.tga") {
        CCheckBox* box = new CCheckBox("check.tga", "box.tga", highlight, disabled);
        box->SetName("music");
        box->SetSpace(vec2(4, 0));
        box->SetText("fonts/f.fnt", "music");
        box->Move(100, 50);
        root->AddChild(box, -1);
        box->OnChecked().AddFunc(&listener, &Listener::Checked);
        box->OnUnchecked().AddFunc(&listener, &Listener::Unchecked);
        return box;
    }
    // The sounds made so far, by file name, in order of creation.
    static std::vector<std::string> Sounds() {
        std::vector<std::string> names;
        for (CSoundPlayer* p : CSoundManager::Get()->GetPlayers()) {
            const std::string& f = p->GetFileName();
            names.push_back(f.substr(f.rfind('/') + 1));
        }
        return names;
    }
    // Long enough for every fade and every sound to end.
    void Settle() { Step(10); }

    Listener listener;
    using Names = std::vector<std::string>;
};

TEST_F(CheckBoxTest, SizeComesFromTheBoxAndTheLabel) {
    CCheckBox* box = MakeBox();
    EXPECT_EQ(box->GetSize(), vec2(136, 32));
    ASSERT_NE(box->GetLabel(), nullptr);
    EXPECT_EQ(box->GetLabel()->GetText(), u"AAAAAAAAAA");
    EXPECT_EQ(box->GetLabel()->GetAlign(), TEXT_ALIGN_LEFT);
    EXPECT_EQ(box->GetLabel()->ITransformable::GetPos(), vec2(36, 16));

    box->SetShiftText(vec2(2, -1));
    EXPECT_EQ(box->GetLabel()->ITransformable::GetPos(), vec2(38, 15));
    box->SetShiftCheker(vec2(3, 4));
    box->SetShiftLighter(vec2(-4, -4));
    for (CDrawObjectChild* p : {box->GetBoxImage(), box->GetCheckImage(), box->GetDisabledImage()})
        EXPECT_EQ(p->CDrawObject::GetPos(), vec2(3, 4));
    EXPECT_EQ(box->GetHighlightImage()->CDrawObject::GetPos(), vec2(-4, -4));

    // An unknown key gives an empty label; without a label only the box counts.
    box->SetText("fonts/f.fnt", "nokey");
    ASSERT_NE(box->GetLabel(), nullptr);
    EXPECT_EQ(box->GetSize(), vec2(36, 32));
    box->SetText("", "music");
    EXPECT_EQ(box->GetLabel(), nullptr);
    EXPECT_EQ(box->GetSize(), vec2(36, 32));
}

TEST_F(CheckBoxTest, PicturesAreChildrenDrawnInTheirOrder) {
    CCheckBox* box = MakeBox();
    // Box first, so check mark, highlight, disabled picture and label lie above it.
    EXPECT_EQ(box->GetChildCount(), 5);
    EXPECT_EQ(box->GetChild(0), box->GetLabel());
    EXPECT_EQ(box->GetChild(1), box->GetDisabledImage());
    EXPECT_EQ(box->GetChild(2), box->GetHighlightImage());
    EXPECT_EQ(box->GetChild(3), box->GetCheckImage());
    EXPECT_EQ(box->GetChild(4), box->GetBoxImage());
    EXPECT_EQ(box->GetCheckImage()->GetOpacity(), 0.0f);
    EXPECT_EQ(box->GetHighlightImage()->GetOpacity(), 0.0f);
    EXPECT_EQ(box->GetDisabledImage()->GetOpacity(), 0.0f);
    EXPECT_EQ(box->GetBoxImage()->GetOpacity(), 1.0f);

    // Empty names keep the pictures; a named one replaces the old, which goes.
    CDrawObjectChild* oldLight = box->GetHighlightImage();
    CDrawObjectChild* oldBox = box->GetBoxImage();
    const int oldId = oldLight->GetId();
    box->SetImages("", "", "check.tga", "");
    EXPECT_EQ(box->GetBoxImage(), oldBox);
    EXPECT_NE(box->GetHighlightImage(), oldLight);
    Step();
    EXPECT_FALSE(IChildable::IsAlive(oldId));
    EXPECT_EQ(box->GetChildCount(), 5);
    EXPECT_EQ(box->GetSize(), vec2(136, 32));

    // A second label replaces the first instead of lying over it.
    box->SetText("fonts/f.fnt", "sound");
    Step();
    EXPECT_EQ(box->GetChildCount(), 5);
    EXPECT_EQ(box->GetSize(), vec2(86, 32));
}

TEST_F(CheckBoxTest, ClicksStrictlyInsideToggleAndRunTheDelegates) {
    CCheckBox* box = MakeBox();
    struct Case {
        vec2 p;
        int button;
        bool handledBefore;
        bool handled;
        bool toggles;
    };
    const Case cases[] = {
        {{100, 60}, 1, false, false, false},    // on the left edge
        {{236, 60}, 1, false, false, false},    // on the right edge
        {{150, 50}, 1, false, false, false},    // on the top edge
        {{150, 82}, 1, false, false, false},    // on the bottom edge
        {{150, 60}, 2, false, false, false},    // the right button
        {{150, 60}, 1, true, true, false},      // already handled
        {{101, 60}, 1, false, true, true},      // one pixel inside
        {{235, 81}, 1, false, true, true},      // the far corner, on the label
    };
    bool checked = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.p.x) + "," + std::to_string(c.p.y) + " button " + std::to_string(c.button));
        EXPECT_EQ(Down(c.p, c.button, c.handledBefore), c.handled);
        if (c.toggles) checked = !checked;
        EXPECT_EQ(box->IsChecked(), checked);
    }
    EXPECT_EQ(listener.calls, (Names{"checked music", "unchecked music"}));
    EXPECT_EQ(Sounds(), (Names{"click.wav", "click.wav"}));
}

TEST_F(CheckBoxTest, TheCheckMarkFadesInAndOut) {
    CCheckBox* box = MakeBox();
    box->SetTimeToCheck(0.2f);
    Down(vec2(150, 60));
    Step(2);    // 0.1 s of 0.2
    EXPECT_NEAR(box->GetCheckImage()->GetOpacity(), 0.5f, 0.01f);
    Down(vec2(150, 60));    // turns back from where it is
    Step(1);
    EXPECT_NEAR(box->GetCheckImage()->GetOpacity(), 0.375f, 0.01f);    // a quarter of the way from 0.5 to 0
    Settle();
    EXPECT_EQ(box->GetCheckImage()->GetOpacity(), 0.0f);
    EXPECT_FALSE(box->IsChecked());
    EXPECT_EQ(listener.calls, (Names{"checked music", "unchecked music"}));
    // Finished click sounds delete themselves.
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(CheckBoxTest, SetCheckedIsSilent) {
    CCheckBox* box = MakeBox();
    box->SetChecked(true);
    EXPECT_TRUE(box->IsChecked());
    Settle();
    EXPECT_EQ(box->GetCheckImage()->GetOpacity(), 1.0f);
    box->SetChecked(false);
    Settle();
    EXPECT_EQ(box->GetCheckImage()->GetOpacity(), 0.0f);
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(CheckBoxTest, AnUncheckableBoxRefusesClicksAndShowsNoHighlight) {
    CCheckBox* box = MakeBox();
    box->SetCheckable(false);
    EXPECT_EQ(box->GetDisabledImage()->GetOpacity(), 1.0f);
    EXPECT_TRUE(Down(vec2(150, 60)));
    EXPECT_FALSE(box->IsChecked());
    EXPECT_EQ(Sounds(), (Names{"invalid.wav"}));
    EXPECT_FALSE(MoveTo(vec2(150, 60)));
    Settle();
    EXPECT_EQ(box->GetHighlightImage()->GetOpacity(), 0.0f);
    EXPECT_EQ(box->GetCheckImage()->GetOpacity(), 0.0f);
    EXPECT_TRUE(listener.calls.empty());

    box->SetCheckable(true);
    EXPECT_EQ(box->GetDisabledImage()->GetOpacity(), 0.0f);
    // A disabled picture made while not checkable is shown at once.
    box->SetCheckable(false);
    box->SetImages("", "", "", "off.tga");
    EXPECT_EQ(box->GetDisabledImage()->GetOpacity(), 1.0f);
}

TEST_F(CheckBoxTest, WithoutBoxOrCheckMarkAClickIsOnlyConsumed) {
    CCheckBox* box = new CCheckBox("", "box.tga", "", "");
    root->AddChild(box, -1);
    EXPECT_TRUE(Down(vec2(10, 10)));
    EXPECT_FALSE(box->IsChecked());
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(CheckBoxTest, HoverHighlightsAndSoundsOncePerEntry) {
    CCheckBox* box = MakeBox();
    box->SetTimeToHighlight(0.1f);
    EXPECT_FALSE(MoveTo(vec2(50, 50)));
    EXPECT_TRUE(MoveTo(vec2(150, 60)));
    EXPECT_TRUE(MoveTo(vec2(160, 60)));
    EXPECT_EQ(Sounds(), (Names{"enter.wav"}));
    Step(2);
    EXPECT_EQ(box->GetHighlightImage()->GetOpacity(), 1.0f);

    // Out halfway, then back in: the fade turns without fighting itself.
    MoveTo(vec2(50, 50));
    Step(1);
    EXPECT_NEAR(box->GetHighlightImage()->GetOpacity(), 0.5f, 0.01f);
    for (int i = 0; i < 5; ++i) MoveTo(vec2(50 + i, 50));    // further moves outside start nothing new
    EXPECT_EQ(box->GetActionCount(), 1);
    MoveTo(vec2(150, 60));
    EXPECT_EQ(Sounds(), (Names{"enter.wav"}));    // a new one: the first has ended
    Settle();
    EXPECT_EQ(box->GetHighlightImage()->GetOpacity(), 1.0f);
    EXPECT_TRUE(Sounds().empty());

    // A move already handled by something above counts as leaving.
    EXPECT_TRUE(MoveTo(vec2(150, 60), true));
    EXPECT_TRUE(Sounds().empty());
    MoveTo(vec2(150, 61));
    EXPECT_EQ(Sounds(), (Names{"enter.wav"}));
}

TEST_F(CheckBoxTest, WithoutAHighlightHoverOnlySounds) {
    CCheckBox* box = MakeBox("", "");
    EXPECT_TRUE(MoveTo(vec2(150, 60)));
    MoveTo(vec2(50, 50));
    EXPECT_EQ(box->GetActionCount(), 0);
    EXPECT_EQ(Sounds(), (Names{"enter.wav"}));
}

TEST_F(CheckBoxTest, SettersStoreTheirValues) {
    CCheckBox* box = MakeBox();
    box->SetTextColor(sColor4c(10, 20, 30, 128));
    const sColor4c c = box->GetLabel()->GetColor();
    EXPECT_EQ(int(c.r), 10);
    EXPECT_EQ(int(c.g), 20);
    EXPECT_EQ(int(c.b), 30);
    EXPECT_EQ(int(c.a), 128);
    // A label made later takes the stored colour too.
    box->SetText("fonts/f.fnt", "sound");
    EXPECT_EQ(int(box->GetLabel()->GetColor().r), 10);

    box->SetSpace(vec2(10, 2))->SetTimeToCheck(0.5f)->SetTimeToHighlight(0.25f);
    EXPECT_EQ(box->GetSpace(), vec2(10, 2));
    EXPECT_EQ(box->GetTimeToCheck(), 0.5f);
    EXPECT_EQ(box->GetTimeToHighlight(), 0.25f);
    EXPECT_EQ(box->GetSize(), vec2(86, 32));    // no new layout until asked
    box->UpdateLayout();
    EXPECT_EQ(box->GetSize(), vec2(92, 32));
    EXPECT_EQ(box->GetLabel()->ITransformable::GetPos(), vec2(42, 18));
}

}  // namespace
