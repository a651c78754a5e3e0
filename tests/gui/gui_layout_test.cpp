// The layout document: its folder and flags, the shared value parsers, the
// check box reader with its reports, and the layer's named objects and
// teardown.

#include "gui/gui_layout.h"

#include "engine/graphics/image.h"
#include "engine/graphics/sprite.h"
#include "framework/check_box.h"
#include "framework/draw_object.h"
#include "framework/text_label_bm.h"
#include "platform/window/message_box.h"
#include "tests/engine/user_fixture.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

std::string Text(sColor4c c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

TEST(LayoutParsers, Vectors) {
    const struct {
        const char* text;
        vec2 want;
    } cases[] = {
        {"10, 20", {10, 20}}, {" 10 , 20 ", {10, 20}}, {"7", {7, 0}},     {"", {0, 0}},
        {"1.5,-2.25", {1.5f, -2.25f}}, {"3,x", {3, 0}}, {"x,3", {0, 0}}, {"+4,\t5", {4, 5}},
    };
    for (const auto& c : cases) EXPECT_EQ(CGuiLayout::ParseVec2(c.text), c.want) << c.text;
}

TEST(LayoutParsers, NumbersIgnoreTheProcessLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale";
    EXPECT_EQ(CGuiLayout::ParseVec2("1.5,2"), vec2(1.5f, 2));
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(LayoutParsers, Colours) {
    const struct {
        const char* text;
        const char* want;
    } cases[] = {
        {"255,0,0", "255,0,0,255"},    {"0, 0, 0, 128", "0,0,0,128"}, {"7", "255,255,255,255"},
        {"300,0,0", "255,0,0,255"},    {"1,2,3,4,5", "255,255,255,255"}, {"0x10,010,9", "16,8,9,255"},
        {"1,,3", "1,255,255,255"},     {"", "255,255,255,255"},
    };
    for (const auto& c : cases) EXPECT_EQ(Text(CGuiLayout::ParseColor(c.text)), c.want) << c.text;
    std::string spaced = " a b\tc ";
    CGuiLayout::RemoveSpaces(spaced);
    EXPECT_EQ(spaced, "ab\tc");
}

struct LayoutTest : UserTest {
    void SetUp() override {
        UserTest::SetUp();
        dir.Write("game.ini", "[main]\r\ncurLang=en\r\n");
        dir.Write("data/translation/en.ini", "[strings]\r\nmusic=AAAAAAAAAA\r\n");
        dir.Write("data/menu/f.fnt", R"(<?xml version="1.0"?>
<font><common lineHeight="20" base="16"/><pages><page id="0" file="f_0.tga"/></pages>
<chars><char id="65" x="0" y="0" width="8" height="10" xoffset="0" yoffset="0" xadvance="10"/></chars></font>)");
        for (const char* f : {"data/menu/f_0.tga", "data/menu/box.tga", "data/menu/check.tga",
                              "data/common/light.tga", "data/menu/off.tga"}) {
            dir.Write(f, "");    // makes the folder
            WritePicture(dir.Path(f), 32, 32);
        }
    }
    void TearDown() override {
        g_grSpriteTable.DeleteAll();
        UserTest::TearDown();
    }
    static void WritePicture(const std::string& path, int w, int h) {
        std::vector<uint8_t> bgra(size_t(w) * h * 4, 0xFF);
        cTGAImage image;
        ASSERT_EQ(image.Save(path.c_str(), bgra.data(), 32, w, -h), 0);
    }
    CGuiLayout* Layout(const std::string& xml) {
        dir.Write("data/menu/options.xml", xml);
        return new CGuiLayout("data/menu/options.xml");
    }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& b : boxes.Boxes()) texts.push_back(b.caption + ": " + b.text);
        return texts;
    }
    plat::MessageBoxRecorder boxes;
};

TEST_F(LayoutTest, FolderPathsAndTheCorrectFlag) {
    CGuiLayout layout("data/menu/none.xml");
    EXPECT_EQ(layout.GetFolder(), "data/menu/");
    EXPECT_EQ(layout.GetPath(), "data/menu/none.xml");
    EXPECT_TRUE(layout.IsCorrectionAllowed());
    EXPECT_FALSE(layout.GetDocument().first_child());
    EXPECT_EQ(layout.ResolvePath("btn.png"), "data/menu/btn.png");
    EXPECT_EQ(layout.ResolvePath("/data/common/btn.png"), "data/common/btn.png");
    EXPECT_EQ(layout.ResolvePath("\\data\\x.png"), "data\\x.png");
    EXPECT_EQ(layout.ResolvePath(""), "");
    EXPECT_EQ(CGuiLayout("plain.xml").ResolvePath("btn.png"), "btn.png");
    EXPECT_EQ(CGuiLayout("a\\b.xml").GetFolder(), "a\\");

    std::unique_ptr<CGuiLayout> off(Layout(R"(<Data rootElement="main" correct="false"/>)"));
    EXPECT_FALSE(off->IsCorrectionAllowed());
    std::unique_ptr<CGuiLayout> on(Layout(R"(<Data rootElement="main" correct="yes"/>)"));
    EXPECT_TRUE(on->IsCorrectionAllowed());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(LayoutTest, ACheckBoxElementAppliesEveryAttribute) {
    std::unique_ptr<CGuiLayout> layout(Layout(R"(<Data>
        <CheckBox name="music" imgChecked="check.tga" imgUnChecked="box.tga" textSt="music" font="f.fnt"
            colorText="10, 20, 30" imgHighLight="/data/common/light.tga" imgDisable="off.tga" state="1"
            checkable="false" space="4,0" timeToCheck="0.5" timeToHighlight="0.25"
            shiftCheker="1,2" shiftLighter="-3,-3" shiftText="0,1"/>
    </Data>)"));
    CGuiLayer layer(layout.get(), false);
    CCheckBox* box = layout->ReadCheckBox(layout->GetDocument().child("Data").child("CheckBox"));
    layer.AddChild(box, 0);
    layer.SetNamed(layout->TakeNamed());
    EXPECT_TRUE(layout->GetNamed().empty());
    EXPECT_EQ(layer.FindChild<CCheckBox>("music"), box);
    EXPECT_EQ(layer.FindChild<CDrawObjectChild>("music"), nullptr);    // of another type
    EXPECT_EQ(layer.FindChild<CCheckBox>("sound"), nullptr);
    EXPECT_EQ(box->GetName(), "music");

    EXPECT_EQ(box->GetSize(), vec2(136, 32));
    EXPECT_EQ(box->GetLabel()->GetText(), u"AAAAAAAAAA");
    EXPECT_EQ(Text(box->GetTextColor()), "10,20,30,255");
    ASSERT_NE(box->GetHighlightImage(), nullptr);
    EXPECT_EQ(box->GetHighlightImage()->CDrawObject::GetPos(), vec2(-3, -3));
    EXPECT_EQ(box->GetBoxImage()->CDrawObject::GetPos(), vec2(1, 2));
    EXPECT_EQ(box->GetLabel()->ITransformable::GetPos(), vec2(36, 17));
    EXPECT_TRUE(box->IsChecked());
    EXPECT_FALSE(box->IsCheckable());
    EXPECT_EQ(box->GetDisabledImage()->GetOpacity(), 1.0f);
    EXPECT_EQ(box->GetTimeToCheck(), 0.5f);
    EXPECT_EQ(box->GetTimeToHighlight(), 0.25f);
    layer.UpdateTree(1.0f);
    EXPECT_EQ(box->GetCheckImage()->GetOpacity(), 1.0f);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(LayoutTest, MissingCheckBoxAttributesAreEachReported) {
    std::unique_ptr<CGuiLayout> layout(Layout(R"(<Data><CheckBox imgUnChecked="box.tga"/></Data>)"));
    std::unique_ptr<CCheckBox> box(layout->ReadCheckBox(layout->GetDocument().child("Data").child("CheckBox")));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Error: Set imgChecked to CheckBox!", "Error: Set textSt to CheckBox!",
                                                 "Error: Set font to CheckBox!"}));
    // Built all the same, from what there is.
    EXPECT_EQ(box->GetCheckImage(), nullptr);
    EXPECT_EQ(box->GetLabel(), nullptr);
    EXPECT_EQ(box->GetSize(), vec2(32, 32));
    EXPECT_TRUE(layout->GetNamed().empty());
}

TEST_F(LayoutTest, AnOwningLayerDeletesItsLayout) {
    // Under the sanitizers a layout that is not deleted, or deleted twice, fails.
    CGuiLayout* shared = Layout("<Data/>");
    {
        CGuiLayer owner(shared, true);
        CGuiLayer user(shared, false);
        EXPECT_EQ(user.GetLayout(), shared);
    }
}

}  // namespace
