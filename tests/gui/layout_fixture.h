/*
 * Gives each layout test real files to load and turns colours and message boxes into strings that
 * are easy to compare. SetUp writes the files before the test body calls Layout or Shared, which
 * store the XML and have CGuiLayout read it from disk. Messages land in the recorder, and Boxes
 * returns them in order. TearDown empties the global sprite table, so that no picture is carried
 * into the next test.
 */
#pragma once
// A start folder with a translation, a bitmap font and a few pictures
// under data/menu/, layouts written as data/menu/options.xml, and every
// message box recorded.

#include "gui/gui_layout.h"

#include "engine/graphics/image.h"
#include "engine/graphics/sprite.h"
#include "platform/window/message_box.h"
#include "tests/engine/user_fixture.h"
#include "tests/support/pictures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

inline std::string Text(sColor4c c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

struct LayoutTest : UserTest {
    void SetUp() override {
        UserTest::SetUp();
        dir.Write("game.ini", "[main]\r\ncurLang=en\r\n");
        dir.Write("data/translation/en.ini", "[strings]\r\nmusic=AAAAAAAAAA\r\n");
        // The only glyph is 65, the letter A, with an advance of 10, so the ten letters stored for
        // music measure 100 across.
        dir.Write("data/menu/f.fnt", R"(<?xml version="1.0"?>
<font><common lineHeight="20" base="16"/><pages><page id="0" file="f_0.tga"/></pages>
<chars><char id="65" x="0" y="0" width="8" height="10" xoffset="0" yoffset="0" xadvance="10"/></chars></font>)");
        for (const char* f : {"data/menu/f_0.tga", "data/menu/box.tga", "data/menu/check.tga",
                              "data/common/light.tga", "data/menu/off.tga"}) {
            dir.Write(f, "");    // makes the folder
            WritePicture(dir.Path(f), 32, 32);
        }
        dir.Write("data/menu/wide.tga", "");
        WritePicture(dir.Path("data/menu/wide.tga"), 40, 20);
    }
    void TearDown() override {
        g_grSpriteTable.DeleteAll();
        UserTest::TearDown();
    }
    // The caller must delete the result or hand it to an owner. Each call overwrites the same
    // file.
    CGuiLayout* Layout(const std::string& xml) {
        dir.Write("data/menu/options.xml", xml);
        return new CGuiLayout("data/menu/options.xml");
    }
    std::shared_ptr<CGuiLayout> Shared(const std::string& xml) { return std::shared_ptr<CGuiLayout>(Layout(xml)); }
    // The first element of that kind under Data.
    static pugi::xml_node Element(const CGuiLayout& layout, const char* kind) {
        return layout.GetDocument().child("Data").child(kind);
    }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& b : boxes.Boxes()) texts.push_back(b.caption + ": " + b.text);
        return texts;
    }
    plat::MessageBoxRecorder boxes;
};
