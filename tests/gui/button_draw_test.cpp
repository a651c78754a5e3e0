// What a button draws, in which order and under which matrix: the state
// pictures and the label under the shifted content, the extras at the
// button's own place, the disabled picture alone, the label dimmed a frame
// later; and what the button deletes with itself.

#include "gui/button.h"

#include "engine/graphics/image.h"
#include "engine/graphics/renderer.h"
#include "framework/draw_object.h"
#include "framework/faid.h"
#include "framework/text_label.h"
#include "tests/engine/draw_fixture.h"
#include "tests/support/pictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

std::vector<std::string>& Drawn() {
    static std::vector<std::string> log;
    return log;
}

std::string Joined() {
    std::string s;
    for (const std::string& e : Drawn()) s += (s.empty() ? "" : " ") + e;
    Drawn().clear();
    return s;
}

// The translation of the renderer's world matrix.
std::string Place() {
    grMatrix m;
    grGetMatrix(&m);
    return std::to_string(std::lround(m.m[12])) + "," + std::to_string(std::lround(m.m[13]));
}

// A picture that writes where it is drawn and when it is deleted.
struct Picture : CDrawObject {
    Picture(std::string name, vec2 size) : m_name(std::move(name)), m_size(size) {}
    ~Picture() override { Drawn().push_back(m_name + "~"); }
    vec2 GetSize() override { return m_size; }
    void Render() override { Drawn().push_back(m_name + "@" + Place()); }
    std::string m_name;
    vec2 m_size;
};

struct Label : CTextLabel<unsigned short> {
    Label() : CTextLabel<unsigned short>("", u"OK", 0) {}
    ~Label() override { Drawn().push_back("label~"); }
    void Draw() override {
        const sColor4c c = GetColor();
        Drawn().push_back("label@" + Place() + "/" + std::to_string(c.r) + "," + std::to_string(c.g) + "," +
                          std::to_string(c.b) + "," + std::to_string(c.a));
    }
};

// The picture constructor has no extras; this one fills them in too.
struct ButtonWithExtras : CButton {
    explicit ButtonWithExtras(bool withDisabled)
        : CButton(new Picture("normal", {40, 20}), new Picture("pressed", {40, 20}),
                  new Picture("covered", {40, 20}), withDisabled ? new Picture("disabled", {40, 20}) : nullptr) {
        m_extra = new Picture("extra", {10, 10});
        m_extraPressed = new Picture("extraPressed", {10, 10});
    }
};

// A frame begun on the recording device, so matrices reach the renderer.
struct ButtonDrawTest : DrawTest {
    void TearDown() override {
        g_grSpriteTable.DeleteAll();
        DrawTest::TearDown();
    }
    void WritePicture(const std::string& path, int w, int h) { ::WritePicture(dir.Path(path), w, h); }
};

TEST_F(ButtonDrawTest, OrderMatricesAndLabelColour) {
    const struct {
        bool enabled, withDisabled;
        const char* first;
        const char* second;
    } cases[] = {
        {true, true,
         "normal@110,54 covered@110,54 pressed@110,54 extra@100,50 extraPressed@100,50 label@110,54/255,255,255,255",
         "normal@110,54 covered@110,54 pressed@110,54 extra@100,50 extraPressed@100,50 label@110,54/255,255,255,255"},
        // The label dims from the frame after the button was disabled.
        {false, true, "disabled@110,54 label@110,54/255,255,255,255", "disabled@110,54 label@110,54/0,0,0,100"},
        // Without a disabled picture it draws as usual and the label stays white.
        {false, false,
         "normal@110,54 covered@110,54 pressed@110,54 extra@100,50 extraPressed@100,50 label@110,54/255,255,255,255",
         "normal@110,54 covered@110,54 pressed@110,54 extra@100,50 extraPressed@100,50 label@110,54/255,255,255,255"},
    };
    for (const auto& c : cases) {
        {
            ButtonWithExtras b(c.withDisabled);
            b.Move(100, 50);
            b.SetLabel(new Label());
            // Fully pressed: the content is shifted by (10, 4).
            b.SetSwitchTime(0.1f);
            b.SetPressShift(vec2(10, 4));
            SEventHandled handled;
            b.HandleMouseDown(1, vec2(100, 50), &handled);
            b.Update(0.2f);
            b.SetEnabled(c.enabled);
            Drawn().clear();
            b.Draw();
            EXPECT_EQ(Joined(), c.first) << c.enabled << c.withDisabled;
            b.Draw();
            EXPECT_EQ(Joined(), c.second) << c.enabled << c.withDisabled;
            EXPECT_EQ(ITransformable::GetMatrixStackDepth(), 0);
        }
        Drawn().clear();
    }
}

TEST_F(ButtonDrawTest, DeletesWhatItOwns) {
    {
        ButtonWithExtras b(true);
        b.SetLabel(new Label());
        Drawn().clear();
    }
    EXPECT_EQ(Joined(), "normal~ covered~ pressed~ disabled~ label~ extra~ extraPressed~");
}

TEST_F(ButtonDrawTest, CentredPicturesThenTheShownHitBox) {
    WritePicture("normal.tga", 40, 20);
    WritePicture("covered.tga", 42, 22);
    WritePicture("pressed.tga", 44, 24);
    WritePicture("extra.tga", 30, 10);
    {
        CButton b("normal.tga", "pressed.tga", "covered.tga", "", "extra.tga", "");
        b.Move(100, 50);
        SEventHandled handled;
        b.HandleMouseMove(0, vec2(100, 50), &handled);
        b.Update(0.05f);
        b.GetHitBox()->SetVisible(true);
        b.Draw();
        std::vector<std::string> quads;
        uint32_t last = 0;
        for (const auto& q : Quads()) {
            quads.push_back(std::to_string(std::lround(q[1].x - q[0].x)) + "@" + std::to_string(std::lround(q[0].x)) +
                            "," + std::to_string(std::lround(q[0].y)));
            last = q[0].diffuse;
        }
        // The pressed picture is transparent and not drawn.
        EXPECT_EQ(quads, (std::vector<std::string>{"40@-20,-10", "42@-21,-11", "30@-15,-5", "40@-20,-10"}));
        EXPECT_EQ(last & 0x00FFFFFFu, 0x00FF0000u);
        EXPECT_NEAR(double(last >> 24), 76.5, 1);
    }
}

}  // namespace
