// The element readers: the common attributes in their order and per node
// class, the class each kind builds, the text alignment letters and the
// reports of missing attributes.

#include "gui/gui_layout.h"

#include "framework/animation.h"
#include "framework/check_box.h"
#include "framework/draw_object.h"
#include "framework/faid.h"
#include "framework/particle_system.h"
#include "framework/text_label_bm.h"
#include "framework/utils.h"
#include "framework/scene_root.h"
#include "gui/button.h"
#include "gui/list.h"
#include "gui/position_corrector.h"
#include "gui/slider.h"
#include "gui/text_edit.h"
#include "tests/gui/layout_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <typeinfo>

namespace {

// Builds one element at a time from a string and checks the node that comes out. Build wraps the
// string in a fresh layout, lets the layout create the node and hands it to m_layer, which keeps
// the nodes of earlier calls alive while m_layout is replaced. Name look-ups therefore see the
// last build alone, and world positions are valid after the layer's matrices are updated. Several
// tests run a table of attribute strings through Build and compare the class, the values read and
// the collected reports.
struct ElementTest : LayoutTest {
    // The node built from one element written under Data; the layer owns it.
    IChildable* Build(const std::string& element, const std::string& dataAttributes = "") {
        // dataAttributes land on Data itself, which is where a layout as a whole turns its
        // correctors off.
        m_layout.reset(Layout("<Data " + dataAttributes + ">" + element + "</Data>"));
        // Just the first node under Data is built; a second element in the string would be left
        // out.
        IChildable* node = m_layout->CreateElement(m_layout->GetDocument().child("Data").first_child());
        m_layer.AddChild(node, 0);
        return node;
    }
    // The tests read from a data folder of their own, so demo files have to be copied into it.
    // from is relative to the source tree's data/data, to is relative to the test folder.
    void CopyDemoFile(const std::string& from, const std::string& to) {
        // Binary, because pictures are copied too and no byte may be changed.
        std::ifstream in(std::string(GAME_SOURCE_DIR) + "/data/data/" + from, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        dir.Write(to, text.str());
    }
    std::unique_ptr<CGuiLayout> m_layout;
    CLayer m_layer;
};

// Pi rounded to float. The expected angles widen it to double, scale it and round once at the end:
// 90 degrees become about 1.570796, 270 about 4.712389.
const float kPi = 3.1415927410125732f;

TEST_F(ElementTest, CommonTransformAttributes) {
    // rotate is written in degrees, unlike the Rotate tween, and a negative angle is turned into
    // the positive one, -90 to 270. One scale number serves both axes. flip accepts xy and XY, but
    // yx flips nothing.
    const struct {
        const char* attributes;
        vec2 pos, scale, pivot;
        float angle;
        bool flipX, flipY;
    } cases[] = {
        {"", {}, {1, 1}, {}, 0, false, false},
        {"position=\"10, 20\"", {10, 20}, {1, 1}, {}, 0, false, false},
        {"rotate=\"90\"", {}, {1, 1}, {}, float(90 / 180.0 * double(kPi)), false, false},
        {"rotate=\"-90\"", {}, {1, 1}, {}, float(270 / 180.0 * double(kPi)), false, false},
        {"scale=\"2\"", {}, {2, 2}, {}, 0, false, false},
        {"scale=\"2,3\"", {}, {2, 3}, {}, 0, false, false},
        {"scale=\" 2 , 3 \"", {}, {2, 3}, {}, 0, false, false},
        {"scale=\"1 5\"", {}, {15, 15}, {}, 0, false, false},    // spaces go before the number is read
        {"centerPos=\"16,8\"", {}, {1, 1}, {16, 8}, 0, false, false},
        {"flip=\"x\"", {}, {1, 1}, {}, 0, true, false},
        {"flip=\"y\"", {}, {1, 1}, {}, 0, false, true},
        {"flip=\"xy\"", {}, {1, 1}, {}, 0, true, true},
        {"flip=\"XY\"", {}, {1, 1}, {}, 0, true, true},
        {"flip=\"yx\"", {}, {1, 1}, {}, 0, false, false},
        {"flip=\"\"", {}, {1, 1}, {}, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        auto* image = dynamic_cast<CDrawObjectTransform*>(Build(std::string("<Image file=\"box.tga\" ") + c.attributes + "/>"));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->ITransformable::GetPos(), c.pos);
        EXPECT_EQ(image->CDrawObject::GetPos(), vec2()) << "the picture stays at its node's origin";
        EXPECT_EQ(image->GetScale(), c.scale);
        EXPECT_EQ(image->GetPivot(), c.pivot);
        EXPECT_NEAR(image->GetAngle(), c.angle, 1e-6);
        EXPECT_EQ(image->IsFlipX(), c.flipX);
        EXPECT_EQ(image->IsFlipY(), c.flipY);
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ElementTest, CommonFlagsAndColours) {
    const struct {
        const char* attributes;
        // Flags are written in different ways here: 1, true and yes switch on, while 0, false and
        // no switch off.
        bool visible, paused, mouse, onTop;
        // Red, green, blue, alpha. The fraction is cut, not rounded: 0.5 * 255 = 127.5 gives 127
        // and 0.25 * 255 = 63.75 gives 63. alpha goes before opacity when both are written, and it
        // replaces the fourth number of color.
        const char* colour;
    } cases[] = {
        {"", true, false, true, false, "255,255,255,255"},
        // The default of mouseEnable comes after pause and turns input back on.
        {"pause=\"1\"", true, true, true, false, "255,255,255,255"},
        {"pause=\"true\" mouseEnable=\"0\"", true, true, false, false, "255,255,255,255"},
        {"visible=\"no\"", false, false, true, false, "255,255,255,255"},
        {"mouseEnable=\"false\" alwaysTop=\"yes\"", true, false, false, true, "255,255,255,255"},
        {"color=\"10,20,30\"", true, false, true, false, "10,20,30,255"},
        {"color=\"10,20,30,40\"", true, false, true, false, "10,20,30,40"},
        {"alpha=\"0.5\"", true, false, true, false, "255,255,255,127"},
        {"alpha=\"0.5\" opacity=\"1\"", true, false, true, false, "255,255,255,127"},
        {"opacity=\"0.25\"", true, false, true, false, "255,255,255,63"},
        {"color=\"1,2,3,4\" alpha=\"1\"", true, false, true, false, "1,2,3,255"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        auto* image = dynamic_cast<CDrawObjectTransform*>(Build(std::string("<Image file=\"box.tga\" ") + c.attributes + "/>"));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->IsVisible(), c.visible);
        EXPECT_EQ(image->IsPaused(), c.paused);
        EXPECT_EQ(image->IsMouseEnabled(), c.mouse);
        EXPECT_EQ(image->IsOnTop(), c.onTop);
        EXPECT_EQ(Text(image->GetOwnColor()), c.colour);
    }
}

TEST_F(ElementTest, PositionMovesWhatEachClassCanMove) {
    // A bitmap-font text of no transform class stays at its layer's origin.
    auto* plain = Build(R"(<Text font="f.fnt" text="music" position="10,10"/>)");
    ASSERT_EQ(typeid(*plain), typeid(CTextLabelBM<unsigned short>));
    EXPECT_EQ(static_cast<CTextLabelBM<unsigned short>*>(plain)->GetPos(), vec2());
    // A rotate of 0 turns nothing, yet its mere presence selects the transformable class.
    auto* moved = dynamic_cast<CTextLabelBMTrasform<unsigned short>*>(
        Build(R"(<Text font="f.fnt" text="music" position="10,10" rotate="0"/>)"));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->ITransformable::GetPos(), vec2(10, 10));

    // A plain rectangle places itself once; a transformable one is moved by
    // the common position as well, so its corner lies at twice the offset.
    auto* rect = Build(R"(<Rect position="10,10" size="100,50"/>)");
    ASSERT_EQ(typeid(*rect), typeid(CFaidChild));
    EXPECT_EQ(static_cast<CFaidChild*>(rect)->GetPos(), vec2(10, 10));
    EXPECT_EQ(static_cast<CFaidChild*>(rect)->GetSize(), vec2(100, 50));
    auto* turned = dynamic_cast<CFaidTransform*>(Build(R"(<Rect position="10,10" rotate="0"/>)"));
    ASSERT_NE(turned, nullptr);
    // World positions come from the matrices, which have to be worked out for the node just added.
    m_layer.UpdateMatrix();
    EXPECT_EQ(turned->LocalToWorld(turned->CFaid::GetPos()), vec2(20, 20));
    EXPECT_EQ(turned->CFaid::GetSize(), GetScreenSize()) << "the screen's size when none is written";
    // An unwritten colour leaves a rectangle fully transparent, where a picture would be white.
    EXPECT_EQ(Text(turned->GetOwnColor()), "0,0,0,0");
    auto* shown = dynamic_cast<CFaidChild*>(Build(R"(<Rect color="0,0,0" alpha="0.5" transformable="0"/>)"));
    ASSERT_NE(dynamic_cast<CFaidTransform*>(shown), nullptr) << "the value of transformable is not read";
    EXPECT_EQ(Text(shown->GetOwnColor()), "0,0,0,127");

    // An anchored picture: the node at the position, the picture around it.
    auto* image = dynamic_cast<CDrawObjectTransform*>(
        Build(R"(<Image file="box.tga" anchorPoint="0.5,0.5" position="100,100"/>)"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->ITransformable::GetPos(), vec2(100, 100));
    // The offset is minus the size times the anchor: box.tga is 32 by 32, and 32 * 0.5 = 16. In
    // world terms the corner is then at 100 - 16 = 84.
    EXPECT_EQ(image->CDrawObject::GetPos(), vec2(-16, -16));
    m_layer.UpdateMatrix();
    EXPECT_EQ(image->LocalToWorld(image->CDrawObject::GetPos()), vec2(84, 84));
    auto* corner = dynamic_cast<CDrawObjectTransform*>(Build(R"(<Image file="wide.tga" alphafile="box.tga" anchorPoint="1,1"/>)"));
    ASSERT_NE(corner, nullptr);
    // An anchor of 1 moves by the full size, so the picture counts as 40 by 20; the 32 by 32
    // alphafile does not change its measure.
    EXPECT_EQ(corner->CDrawObject::GetPos(), vec2(-40, -20));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ElementTest, TextClassesAndTheirTexts) {
    // Three choices are independent: a font name ending in .fnt selects the bitmap classes, a
    // transform attribute, transformable or correct selects the Trasform ones, and a false type
    // selects char. For the wide labels the text is a key, here translated to ten letters; a key
    // that is not there gives an empty text.
    const struct {
        const char* attributes;
        const std::type_info& type;
        const char* text;
    } cases[] = {
        {"font=\"f.fnt\" text=\"music\"", typeid(CTextLabelBM<unsigned short>), "AAAAAAAAAA"},
        {"font=\"f.fnt\" text=\"music\" scale=\"1\"", typeid(CTextLabelBMTrasform<unsigned short>), "AAAAAAAAAA"},
        {"font=\"f.fnt\" text=\"music\" correct=\"1\"", typeid(CTextLabelBMTrasform<unsigned short>), "AAAAAAAAAA"},
        {"font=\"f_0.tga\" text=\"music\"", typeid(CTextLabel<unsigned short>), "AAAAAAAAAA"},
        {"font=\"f_0.tga\" text=\"music\" flip=\"\"", typeid(CTextLabelTrasform<unsigned short>), "AAAAAAAAAA"},
        {"font=\"f.fnt\" text=\"AAA\" type=\"0\"", typeid(CTextLabelBM<char>), "AAA"},
        {"font=\"f.fnt\" text=\"AAAA\" type=\"false\" rotate=\"0\"", typeid(CTextLabelBMTrasform<char>), "AAAA"},
        {"font=\"f_0.tga\" text=\"music\" type=\"0\"", typeid(CTextLabel<char>), "music"},
        {"font=\"f_0.tga\" text=\"AA\" type=\"0\" transformable=\"0\"", typeid(CTextLabelTrasform<char>), "AA"},
        // The font test reads the last four characters, in this case.
        {"font=\"fnt\" text=\"music\"", typeid(CTextLabel<unsigned short>), "AAAAAAAAAA"},
        {"font=\"f.FNT\" text=\"music\"", typeid(CTextLabel<unsigned short>), "AAAAAAAAAA"},
        {"font=\"f.fnt\" text=\"no such key\"", typeid(CTextLabelBM<unsigned short>), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        // The layout switches correctors off, so a correct of 1 in a row affects the class alone.
        IChildable* label = Build(std::string("<Text ") + c.attributes + "/>", "correct=\"false\"");
        ASSERT_NE(label, nullptr);
        // All these classes pass the casts to CTextLabel below, so the exact type is compared
        // here.
        EXPECT_EQ(typeid(*label), c.type);
        if (auto* wide = dynamic_cast<CTextLabel<unsigned short>*>(label)) EXPECT_EQ(WideToUtf8(wide->GetText()), c.text);
        else EXPECT_EQ(dynamic_cast<CTextLabel<char>*>(label)->GetText(), c.text);
    }
}

TEST_F(ElementTest, AlignmentLetters) {
    // T is 0x10, B 0x20, L 0x01 and R 0x02, while C adds nothing, so BR is 0x20 + 0x02 = 0x22.
    // Order, case and spaces do not matter. Letters that are understood count even when others are
    // reported: TX still gives 0x10.
    const struct {
        const char* text;
        int flags;
        size_t reports;
    } cases[] = {
        {"TL", 0x11, 0}, {"LT", 0x11, 0}, {"tl", 0x11, 0}, {"CR", 0x02, 0}, {"RC", 0x02, 0},
        {"BC", 0x20, 0}, {"cb", 0x20, 0}, {"CC", 0x00, 0}, {"T L", 0x11, 0}, {"TLX", 0x11, 1},
        {"TX", 0x10, 1}, {"T", 0x10, 2},  {"XY", 0x00, 2}, {"", 0x00, 3},
    };
    for (const auto& c : cases) {
        boxes.Clear();
        EXPECT_EQ(CGuiLayout::ParseAlign(c.text), c.flags) << c.text;
        // The expected vector holds as many copies of the one message as the row says; the count
        // differs with the text, so it is part of the table.
        EXPECT_EQ(Boxes(), std::vector<std::string>(c.reports, "Error: Wrong align format!")) << c.text;
    }
    auto* label = dynamic_cast<CTextLabel<char>*>(Build(R"(<Text font="f.fnt" text="A" type="0" align="BR"/>)"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetAlign(), 0x22);
}

TEST_F(ElementTest, MissingRequiredAttributesAreReportedAndTheNodeBuiltAllTheSame) {
    // The lists are compared whole, so the order in which the attributes are read counts as well.
    // The single letter Q is understood neither way and brings three align messages, as an empty
    // align does above.
    const struct {
        const char* element;
        std::vector<std::string> reports;
    } cases[] = {
        {"<Text/>", {"Error: Set font to TextLabel!", "Error: Set text to TextLabel!"}},
        {"<Text text=\"x\" align=\"Q\"/>", {"Error: Set font to TextLabel!", "Error: Wrong align format!",
                                             "Error: Wrong align format!", "Error: Wrong align format!"}},
        {"<Point/>", {"Error: Point's name is not set!", "Error: Point's position is not set!"}},
        {"<Point name=\"p\"/>", {"Error: Point's position is not set!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        boxes.Clear();
        EXPECT_NE(Build(c.element), nullptr);
        EXPECT_EQ(Boxes(), c.reports);
    }
}

TEST_F(ElementTest, APointReadsOnlyItsOwnAttributes) {
    auto* point = dynamic_cast<CPointChild*>(Build(R"(<Point name="spot" position="3,4" visible="0" color="1,2,3"/>)"));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->CDrawObject::GetPos(), vec2(3, 4));
    // visible and color are written above but not read for a point, so the defaults stay.
    EXPECT_TRUE(point->IsVisible());
    EXPECT_EQ(Text(point->GetOwnColor()), "255,255,255,255");
    EXPECT_EQ(point->GetName(), "spot");
    EXPECT_EQ(m_layout->GetNamed().at("spot"), point);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ElementTest, LayersAreModalOnRequestAndHoldTheirChildren) {
    auto* layer = dynamic_cast<CLayer*>(Build(R"(<Layer name="l" catchEvents="1" position="1,2">
        <Image name="a" file="box.tga"/><Point name="p" position="0,0"/>
    </Layer>)"));
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->IsModal());
    EXPECT_EQ(layer->GetPos(), vec2(1, 2));
    ASSERT_EQ(layer->GetChildCount(), 2);
    // The child written last comes first in the list.
    EXPECT_EQ(layer->GetChild(0)->GetName(), "p");
    // Nested names go into the same table as the layer's own: l, a and p.
    EXPECT_EQ(m_layout->GetNamed().size(), 3u);
    auto* open = dynamic_cast<CLayer*>(Build(R"(<Layer/>)"));
    ASSERT_NE(open, nullptr);
    EXPECT_FALSE(open->IsModal());
}

TEST_F(ElementTest, AnimationsAndParticleEffects) {
    // The animation is named by its folder beside the layout, so its two descriptions and its
    // picture are copied there under the same names.
    for (const char* f : {"data.xml", "sheet.xml", "spark.png"})
        CopyDemoFile(std::string("anim/spark/") + f, std::string("data/menu/spark/") + f);
    auto* spark = dynamic_cast<CAnimation*>(
        Build(R"(<Animation file="spark" start="0" speed="2" position="5,6" anchorPoint="0.5,0.5"/>)"));
    ASSERT_NE(spark, nullptr);
    EXPECT_NE(dynamic_cast<CAnimationAtlas*>(spark), nullptr);
    // start and speed override the defaults seen in the second animation below, which plays at
    // speed 1.
    EXPECT_FALSE(spark->IsPlaying());
    EXPECT_EQ(spark->GetSpeed(), 2.0f);
    EXPECT_EQ(spark->ITransformable::GetPos(), vec2(5, 6));
    // Half of an 8 by 8 frame; the node itself stays at (5, 6).
    EXPECT_EQ(spark->CDrawObject::GetPos(), vec2(-4, -4));
    auto* playing = dynamic_cast<CAnimation*>(Build(R"(<Animation file="spark"/>)"));
    ASSERT_NE(playing, nullptr);
    EXPECT_TRUE(playing->IsPlaying());
    EXPECT_EQ(playing->GetSpeed(), 1.0f);

    auto* kept = dynamic_cast<CPraticleSystem*>(Build(R"(<ParticleSystem file="none.pyro" autodel="0" position="7,8"/>)"));
    ASSERT_NE(kept, nullptr);
    EXPECT_FALSE(kept->IsAutoRemove());
    EXPECT_EQ(kept->GetPos(), vec2(7, 8));
    auto* removed = dynamic_cast<CPraticleSystem*>(Build(R"(<ParticleSystem file="none.pyro"/>)"));
    ASSERT_NE(removed, nullptr);
    // Automatic removal is the default; the autodel of 0 above turns it off.
    EXPECT_TRUE(removed->IsAutoRemove());
    EXPECT_EQ(removed->GetTime(), 0.0f) << "no warm-up";
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ElementTest, ACheckBoxTakesTheCommonAttributesToo) {
    auto* box = dynamic_cast<CCheckBox*>(Build(R"(<CheckBox name="c" imgChecked="check.tga" imgUnChecked="box.tga"
        textSt="music" font="f.fnt" imgDisable="off.tga" checkable="0" state="1" position="7,8" visible="0"/>)"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetPos(), vec2(7, 8));
    EXPECT_FALSE(box->IsVisible());
    EXPECT_FALSE(box->IsCheckable());
    EXPECT_EQ(box->GetDisabledImage()->GetOpacity(), 1.0f) << "a box that cannot be checked shows its disabled picture";
    // state is applied although checkable is off: the flag does not undo a state set by the
    // layout.
    EXPECT_TRUE(box->IsChecked());
    m_layer.UpdateTree(1.0f);
    EXPECT_EQ(box->GetCheckImage()->GetOpacity(), 1.0f) << "the check mark fades in";
    EXPECT_TRUE(Boxes().empty());
}


TEST_F(ElementTest, ButtonsTakeTheirPicturesLabelAndTimes) {
    // Pictures are named relative to the layout's own folder, while the font is given with its
    // whole path, data/menu/f.fnt.
    auto* button = dynamic_cast<CButton*>(Build(R"(<Button name="ok" normal="box.tga" pressed="check.tga"
        covered="off.tga" disabled="/data/common/light.tga" textSt="music" font="data/menu/f.fnt" shiftText="5,6"
        switchTime="0.25" pressShift="1,2" position="30,40"/>)"));
    ASSERT_NE(button, nullptr);
    EXPECT_NE(button->GetNormalImage(), nullptr);
    EXPECT_NE(button->GetPressedImage(), nullptr);
    EXPECT_NE(button->GetCoveredImage(), nullptr);
    EXPECT_NE(button->GetDisabledImage(), nullptr);
    // No size is written, so it comes from the 32 by 32 normal picture.
    EXPECT_EQ(button->GetSize(), vec2(32, 32));
    ASSERT_NE(button->GetTextLabel(), nullptr);
    // The exact type again: with a .fnt font and no type the label is the wide bitmap kind, and
    // its text goes through the translation.
    EXPECT_EQ(typeid(*button->GetLabel()), typeid(CTextLabelBM<unsigned short>));
    EXPECT_EQ(button->GetTextLabel()->GetText(), u"AAAAAAAAAA");
    EXPECT_EQ(button->GetTextLabel()->GetAlign(), 0);
    // shiftText is (5, 6) and the button takes 3 off y, which leaves 3.
    EXPECT_EQ(button->GetTextLabel()->GetPos(), vec2(5, 3)) << "its shift, lifted by the button";
    EXPECT_EQ(button->GetSwitchTime(), 0.25f);
    EXPECT_EQ(button->GetPressShift(), vec2(1, 2));
    EXPECT_EQ(button->GetPos(), vec2(30, 40));
    EXPECT_EQ(m_layout->GetNamed().at("ok"), button);
    EXPECT_TRUE(Boxes().empty());

    // A label needs both textSt and font; without, nothing is said.
    const char* const unlabelled[] = {
        R"(<Button normal="box.tga" font="data/menu/f.fnt"/>)",
        R"(<Button normal="box.tga" textSt="music"/>)",
    };
    for (const char* element : unlabelled) {
        auto* plain = dynamic_cast<CButton*>(Build(element));
        ASSERT_NE(plain, nullptr) << element;
        EXPECT_EQ(plain->GetLabel(), nullptr) << element;
        // A picture that is not named stays null, except the normal one, as the next button shows.
        EXPECT_EQ(plain->GetCoveredImage(), nullptr) << element;
    }
    auto* empty = dynamic_cast<CButton*>(Build(R"(<Button/>)"));
    ASSERT_NE(empty, nullptr);
    EXPECT_NE(empty->GetNormalImage(), nullptr) << "a normal picture is always made";
    // The font is used as written, but not from outside the data root.
    auto* outside = dynamic_cast<CButton*>(Build(R"(<Button normal="box.tga" textSt="music" font="/etc/f.fnt"/>)"));
    ASSERT_NE(outside, nullptr);
    // The reports were not cleared since the start of the test, so a single entry also shows that
    // the unlabelled and the empty buttons were built in silence.
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Error: Path /etc/f.fnt leaves the data folder!"});
}

TEST_F(ElementTest, SizableButtonsStretchTheirFrames) {
    // A stretched frame is put together from nine pieces; %s in the file names of the element
    // stands for these part names.
    for (const char* part : {"top_left", "top", "top_right", "left", "center", "right", "bottom_left", "bottom",
                             "bottom_right"}) {
        const std::string file = std::string("data/menu/frame_") + part + ".tga";
        dir.Write(file, "");
        WritePicture(dir.Path(file), 8, 8);
    }
    auto* button = dynamic_cast<CSizableButtonText*>(Build(R"(<ButtonSizable name="wide" size="64,24"
        normal="frame_%s.tga" pressed="frame_%s.tga" textSt="music" font="data/menu/f.fnt" switchTime="0.5"
        pressShift="3,3" shiftText="9,9"/>)"));
    ASSERT_NE(button, nullptr);
    // The written size holds, whatever the 8 by 8 pieces measure.
    EXPECT_EQ(button->GetSize(), vec2(64, 24));
    EXPECT_NE(button->GetPressedImage(), nullptr);
    EXPECT_EQ(button->GetCoveredImage(), nullptr);
    ASSERT_NE(button->GetTextLabel(), nullptr);
    // The same 3 off y as on the plain button, and 6 off x; the written (9, 9) leaves no trace.
    EXPECT_EQ(button->GetTextLabel()->GetPos(), vec2(-6, -3)) << "shiftText is not read for this kind";
    EXPECT_EQ(button->GetSwitchTime(), 0.5f);
    EXPECT_EQ(button->GetPressShift(), vec2()) << "nor pressShift";
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ElementTest, TextEditsTakeEveryAttribute) {
    auto* edit = dynamic_cast<CTextEdit*>(Build(R"(<TextEdit name="player" imgBg="wide.tga" imgCursor="off.tga"
        font="f.fnt" shiftLabel="4,2" shiftCursor="1,1" maxTextSize="30" align="Right" blinkTime="0.75"
        text="music" colorText="1,2,3" position="10,10"/>)"));
    ASSERT_NE(edit, nullptr);
    EXPECT_NE(edit->GetBgImage(), nullptr);
    EXPECT_NE(edit->GetCursorImage(), nullptr);
    ASSERT_NE(edit->GetLabel(), nullptr);
    EXPECT_EQ(edit->GetShiftLabel(), vec2(4, 2));
    EXPECT_EQ(edit->GetShiftCursor(), vec2(1, 1));
    EXPECT_EQ(edit->GetMaxTextSize(), 30.0f);
    EXPECT_EQ(edit->GetAlign(), CTextEdit::kAlignRight);
    EXPECT_EQ(edit->GetBlinkTime(), 0.75f);
    // Text that does not fit is dropped whole, not cut to the 30 units; with 300 the same ten
    // letters are taken.
    EXPECT_EQ(edit->GetText(), u"") << "the translation is wider than the field allows";
    EXPECT_EQ(Text(edit->GetTextColor()), "1,2,3,255");
    EXPECT_EQ(edit->GetPos(), vec2(10, 10));
    auto* roomy = dynamic_cast<CTextEdit*>(
        Build(R"(<TextEdit imgBg="wide.tga" imgCursor="off.tga" font="f.fnt" maxTextSize="300" text="music"/>)"));
    ASSERT_NE(roomy, nullptr);
    EXPECT_EQ(roomy->GetText(), u"AAAAAAAAAA");
    EXPECT_TRUE(Boxes().empty());

    // The words are matched with their case, and the other spellings tried here fall back to left,
    // unlike the letters of a Text, where case is ignored.
    const struct {
        const char* align;
        int want;
    } aligns[] = {{"Left", CTextEdit::kAlignLeft}, {"Right", CTextEdit::kAlignRight}, {"Center", CTextEdit::kAlignCenter},
                  {"right", CTextEdit::kAlignLeft}, {"CENTER", CTextEdit::kAlignLeft}, {"", CTextEdit::kAlignLeft}};
    for (const auto& c : aligns) {
        auto* e = dynamic_cast<CTextEdit*>(
            Build(std::string(R"(<TextEdit imgBg="wide.tga" imgCursor="off.tga" font="f.fnt" align=")") + c.align + "\"/>"));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->GetAlign(), c.want) << c.align;
    }
}

TEST_F(ElementTest, SlidersTakeEveryAttribute) {
    // The three shifts differ, so a value that ended up in the wrong place would be noticed.
    auto* slider = dynamic_cast<CSlider*>(Build(R"(<Slider name="music" imgTrack="wide.tga" imgBg="box.tga"
        imgBtnNorm="off.tga" imgBtnLight="check.tga" imgBtnPress="/data/common/light.tga" shiftBg="1,1"
        shiftTrack="2,2" shiftBtn="3,3" value="0.25" position="5,5"/>)"));
    ASSERT_NE(slider, nullptr);
    EXPECT_NE(slider->GetTrackImage(), nullptr);
    EXPECT_NE(slider->GetBgImage(), nullptr);
    EXPECT_NE(slider->GetBtnImage(), nullptr);
    EXPECT_NE(slider->GetBtnLightImage(), nullptr);
    EXPECT_NE(slider->GetBtnPressImage(), nullptr);
    EXPECT_EQ(slider->GetShiftBg(), vec2(1, 1));
    EXPECT_EQ(slider->GetShiftTrack(), vec2(2, 2));
    EXPECT_EQ(slider->GetShiftBtn(), vec2(3, 3));
    // 0.25 is exact in binary, so no tolerance is needed.
    EXPECT_EQ(slider->GetValue(), 0.25f);
    EXPECT_EQ(slider->GetPos(), vec2(5, 5));
    auto* bare = dynamic_cast<CSlider*>(Build(R"(<Slider imgTrack="wide.tga" imgBg="box.tga" imgBtnNorm="off.tga"/>)"));
    ASSERT_NE(bare, nullptr);
    // The light and pressed pictures are optional: they stay null and nothing is reported.
    EXPECT_EQ(bare->GetBtnLightImage(), nullptr);
    EXPECT_EQ(bare->GetBtnPressImage(), nullptr);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ElementTest, MissingWidgetAttributesAreReportedInOrder) {
    // Reports follow the order in which attributes are read, and an attribute that is present
    // drops out of the list. The node is built in spite of them.
    const struct {
        const char* element;
        std::vector<std::string> reports;
    } cases[] = {
        {"<Slider/>", {"Error: Set imgTrack to Slider!", "Error: Set imgBg to Slider!", "Error: Set imgBtnNorm to Slider!"}},
        {"<Slider imgBg=\"box.tga\"/>", {"Error: Set imgTrack to Slider!", "Error: Set imgBtnNorm to Slider!"}},
        {"<TextEdit/>", {"Error: Set imgBg to TextEdit!", "Error: Set imgCursor to TextEdit!", "Error: Set font to TextEdit!"}},
        {"<TextEdit imgBg=\"box.tga\" font=\"f.fnt\"/>", {"Error: Set imgCursor to TextEdit!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        boxes.Clear();
        EXPECT_NE(Build(c.element), nullptr);
        EXPECT_EQ(Boxes(), c.reports);
    }
}


TEST_F(ElementTest, ListsTakeTheirShiftsAndTimes) {
    auto* list = dynamic_cast<CListGUI*>(Build(R"(<List name="levels" space="4" shiftLeftLayers="1,2"
        shiftRightLayers="3,4" shiftCenterLayers="5,6" timeToSelect="0.3" timeToHighlight="0.2" position="9,9"/>)"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetItemCount(), 0) << "the screens add the items";
    EXPECT_EQ(list->GetShiftLeftLayers(), vec2(1, 2));
    EXPECT_EQ(list->GetShiftRightLayers(), vec2(3, 4));
    EXPECT_EQ(list->GetShiftCenterLayers(), vec2(5, 6));
    // The times go to every row, and the space between the rows.
    for (int i = 0; i < 2; ++i) list->AddItem(new CListItem("", "data/menu/box.tga", ""));
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItem(1)->GetTimeToSelect(), 0.3f);
    EXPECT_EQ(list->GetItem(1)->GetTimeToHighlight(), 0.2f);
    // Two rows of 32 with one gap of 4 between them, 68 in all; no gap follows the last row.
    EXPECT_EQ(list->GetSize().y, 32 + 4 + 32);
    EXPECT_EQ(list->GetPos(), vec2(9, 9));
    EXPECT_EQ(m_layout->GetNamed().at("levels"), list);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ElementTest, CorrectorsAreMadeWhereTheElementAndTheLayoutAllowThem) {
    CLayer root;
    // Correctors are added to the scene root, so a root has to exist while the elements are built.
    CSceneRoot::SetRoot(&root);
    // A corrector needs two consents: a true correct on the element, and no false correct on Data.
    // Leaving it out on Data permits it, leaving it out on the element does not.
    const struct {
        const char* element;
        const char* data;
        bool made;
    } cases[] = {
        {R"(<Image name="logo" file="box.tga" position="3,4" correct="1"/>)", "", true},
        {R"(<Point name="spot" position="3,4" correct="yes"/>)", "", true},
        {R"(<Text name="label" font="f.fnt" text="music" correct="1"/>)", "", true},
        {R"(<Image name="logo" file="box.tga" correct="0"/>)", "", false},
        {R"(<Image name="logo" file="box.tga"/>)", "", false},
        {R"(<Image name="logo" file="box.tga" correct="1"/>)", "correct=\"false\"", false},
        {R"(<Point name="spot" position="3,4" correct="1"/>)", "correct=\"0\"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        // Correctors from earlier rows stay on the root, so the growth is measured, not the count.
        const int before = root.GetChildCount();
        IChildable* node = Build(c.element, c.data);
        ASSERT_EQ(root.GetChildCount(), before + (c.made ? 1 : 0));
        if (!c.made) continue;
        CPositionCorrector* corrector = nullptr;    // the newest stands behind the older ones
        // There is no break, so a later match replaces an earlier one and the newest corrector is
        // left.
        for (int i = 0; i < root.GetChildCount(); ++i)
            if (auto* found = dynamic_cast<CPositionCorrector*>(root.GetChild(i)); found && found->GetSection() == node->GetName())
                corrector = found;
        ASSERT_NE(corrector, nullptr);
        // Path, section and key together name the place in the layout that the corrector belongs
        // to: the file, the element and its position.
        EXPECT_EQ(corrector->GetPath(), "data/menu/options.xml");
        EXPECT_EQ(corrector->GetSection(), node->GetName());
        EXPECT_EQ(corrector->GetKey(), "position");
        EXPECT_EQ(corrector->GetSize(), vec2(30, 30));
        EXPECT_EQ(Text(corrector->GetOwnColor()), "0,0,0,100");
    }
    // Clears the pointer to the local root before it goes out of scope, and sets up the case
    // below.
    CSceneRoot::SetRoot(nullptr);
    // Without a scene the corrector has nowhere to stand and is not kept.
    Build(R"(<Image name="logo" file="box.tga" correct="1"/>)");
    EXPECT_TRUE(Boxes().empty());
}

}  // namespace
