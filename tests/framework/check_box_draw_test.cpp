// What a check box puts on the recording device: the box below the check
// mark, the check mark only once it shows, the label beside the box.

#include "framework/check_box.h"

#include "engine/graphics/image.h"
#include "framework/text_label_bm.h"
#include "tests/engine/draw_fixture.h"
#include "tests/support/pictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct CheckBoxDrawTest : DrawTest {
    void SetUp() override {
        DrawTest::SetUp();
        dir.Write("game.ini", "[main]\r\ncurLang=en\r\n");
        dir.Write("data/translation/en.ini", "[strings]\r\nmusic=AA\r\n");
        dir.Write("fonts/f.fnt", R"(<?xml version="1.0"?>
<font><common lineHeight="20" base="16"/><pages><page id="0" file="f_0.tga"/></pages>
<chars><char id="65" x="0" y="0" width="8" height="10" xoffset="0" yoffset="0" xadvance="10"/></chars></font>)");
        Picture("fonts/f_0.tga", 16, 16);
        Picture("box.tga", 32, 32);
        Picture("check.tga", 24, 24);
    }
    void TearDown() override {
        delete root;
        g_grSpriteTable.DeleteAll();
        DrawTest::TearDown();
    }
    void Picture(const std::string& path, int w, int h) { WritePicture(dir.Path(path), w, h); }
    // Each quad drawn as "width@x,y", in drawing order.
    std::vector<std::string> Drawn() {
        root->DrawTree();
        std::vector<std::string> out;
        for (const auto& q : Quads())
            out.push_back(std::to_string(std::lround(q[1].x - q[0].x)) + "@" + std::to_string(std::lround(q[0].x)) +
                          "," + std::to_string(std::lround(q[0].y)));
        return out;
    }
    CLayer* root = new CLayer();
};

TEST_F(CheckBoxDrawTest, TheCheckMarkIsDrawnOverTheBoxOnceChecked) {
    CCheckBox* box = new CCheckBox("check.tga", "box.tga", "", "");
    box->SetText("fonts/f.fnt", "music");
    box->SetShiftCheker(vec2(2, 3));
    box->Move(100, 50);
    root->AddChild(box, 0);
    // The device gets each node's own coordinates and its world matrix: the
    // pictures at the shift inside the box, the label's glyphs around its
    // anchor (left-aligned, centred on the line), the label's node at
    // (32, 16) of the box.
    using Names = std::vector<std::string>;
    EXPECT_EQ(Drawn(), (Names{"32@2,3", "8@0,-8", "8@10,-8"}));
    EXPECT_EQ(box->GetLabel()->LocalToWorld(vec2()), vec2(132, 66));
    box->SetChecked(true);
    root->UpdateTree(1.0f);
    EXPECT_EQ(Drawn(), (Names{"32@2,3", "24@2,3", "8@0,-8", "8@10,-8"}));
}

}  // namespace
