// The demo layout of the data folder: every element kind is built with its
// attributes, the pop-up tree and the action definitions build, and nothing
// is reported.

#include "gui/gui_layout.h"

#include "engine/core/folders.h"
#include "framework/animation.h"
#include "framework/check_box.h"
#include "framework/draw_object.h"
#include "framework/faid.h"
#include "framework/particle_system.h"
#include "framework/scene_root.h"
#include "framework/text_label_bm.h"
#include "framework/utils.h"
#include "gui/button.h"
#include "gui/list.h"
#include "gui/position_corrector.h"
#include "gui/slider.h"
#include "gui/text_edit.h"
#include "tests/gui/layout_fixture.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

// Loads the gallery layout from the real data folder and checks the node tree it gives. The
// fixture points the start folder at the source tree, so a path such as
// data/menu/gallery/gallery.xml is read from there. The tests build the whole screen, then the
// pop-up and the actions on demand through the same layout, and once more the screen with a scene
// root in place. A test ends by comparing the collected reports with an empty list, which covers
// the building and the playing before it.
struct GalleryTest : LayoutTest {
    void SetUp() override {
        LayoutTest::SetUp();
        sysSetStartFolder(GAME_SOURCE_DIR "/data/");
    }
};

TEST_F(GalleryTest, EveryElementIsBuiltWithItsAttributes) {
    CGuiLayer gallery("data/menu/gallery/gallery.xml");
    ASSERT_EQ(gallery.GetChildCount(), 1);
    auto* main = gallery.FindChild<CLayer>("main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(gallery.GetChild(0), main);
    EXPECT_EQ(gallery.FindChild<IChildable>("popup"), nullptr) << "the pop-up tree is built on demand only";

    // main is the single direct child, so finding backdrop from the gallery shows that FindChild
    // searches below the first level.
    auto* backdrop = gallery.FindChild<CFaidChild>("backdrop");
    ASSERT_NE(backdrop, nullptr);
    // A CFaidTransform would pass the cast to CFaidChild as well, so the exact type is compared:
    // this rectangle must be the plain kind.
    EXPECT_EQ(typeid(*backdrop), typeid(CFaidChild));
    EXPECT_EQ(Text(backdrop->GetOwnColor()), "24,32,56,255");
    auto* shade = gallery.FindChild<CFaidTransform>("shade");
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->CFaid::GetSize(), vec2(300, 160));
    // The written offset is held twice, in the rectangle and in its node, so with no turn or scale
    // the corner lands at (20, 20). Both bases have a GetPos, hence the qualified calls.
    EXPECT_EQ(shade->CFaid::GetPos(), vec2(10, 10));
    EXPECT_EQ(shade->ITransformable::GetPos(), vec2(10, 10));

    auto* panel = gallery.FindChild<CDrawObjectTransform>("panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetSize(), vec2(240, 140));
    EXPECT_EQ(panel->ITransformable::GetPos(), vec2(512, 250));
    // Half of 240 by 140, negative: the picture is centred on its node, so its corner starts at
    // (392, 180).
    EXPECT_EQ(panel->CDrawObject::GetPos(), vec2(-120, -70));

    auto* spark = gallery.FindChild<CAnimation>("spark");
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->GetFrameCount(), 6);
    EXPECT_TRUE(spark->IsPlaying());
    EXPECT_EQ(spark->GetSpeed(), 1.5f);
    EXPECT_EQ(spark->ITransformable::GetPos(), vec2(120, 120));
    EXPECT_EQ(spark->CDrawObject::GetPos(), vec2(-4, -4));

    auto* sparkle = gallery.FindChild<CPraticleSystem>("sparkle");
    ASSERT_NE(sparkle, nullptr);
    EXPECT_NE(sparkle->GetEmitter(), nullptr);
    EXPECT_FALSE(sparkle->IsAutoRemove());
    EXPECT_EQ(sparkle->GetPos(), vec2(900, 120));

    auto* title = gallery.FindChild<CTextLabelBMTrasform<unsigned short>>("title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetText(), u"Widget gallery");
    // A char label shows its text as written, while the unsigned short labels look theirs up as a
    // translation key.
    auto* caption = gallery.FindChild<CTextLabelBMTrasform<char>>("caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetText(), "A literal caption");
    EXPECT_EQ(caption->ITransformable::GetPos(), vec2(512, 80));
    auto* note = gallery.FindChild<CTextLabelTrasform<unsigned short>>("note");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(typeid(*note), typeid(CTextLabelTrasform<unsigned short>));
    EXPECT_EQ(note->GetAlign(), 0x11);
    EXPECT_NE(note->GetFont(), nullptr);

    auto* sound = gallery.FindChild<CCheckBox>("sound");
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->IsChecked());
    EXPECT_EQ(sound->GetPos(), vec2(40, 420));
    ASSERT_NE(sound->GetLabel(), nullptr);
    EXPECT_EQ(sound->GetLabel()->GetText(), u"Sound effects");
    EXPECT_EQ(Text(sound->GetTextColor()), "255,240,200,255");
    EXPECT_NE(sound->GetHighlightImage(), nullptr);
    EXPECT_NE(sound->GetDisabledImage(), nullptr);
    EXPECT_EQ(sound->GetSpace(), vec2(8, 0));

    auto* ok = gallery.FindChild<CButton>("ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->GetSize(), vec2(160, 44));
    EXPECT_NE(ok->GetDisabledImage(), nullptr);
    ASSERT_NE(ok->GetTextLabel(), nullptr);
    EXPECT_EQ(ok->GetTextLabel()->GetText(), u"OK");
    EXPECT_EQ(ok->GetSwitchTime(), 0.15f);
    EXPECT_EQ(ok->GetPressShift(), vec2(1, 2));
    EXPECT_EQ(ok->GetPos(), vec2(700, 620));
    auto* cancel = gallery.FindChild<CSizableButtonText>("cancel");
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->GetSize(), vec2(176, 48));
    EXPECT_NE(cancel->GetPressedImage(), nullptr);
    ASSERT_NE(cancel->GetTextLabel(), nullptr);
    EXPECT_EQ(cancel->GetTextLabel()->GetText(), u"Cancel");

    auto* name = gallery.FindChild<CTextEdit>("playerName");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetText(), u"Player");
    EXPECT_EQ(name->GetSize(), vec2(220, 36));
    EXPECT_EQ(name->GetMaxTextSize(), 200.0f);
    EXPECT_EQ(name->GetAlign(), CTextEdit::kAlignLeft);
    EXPECT_EQ(name->GetBlinkTime(), 0.6f);
    EXPECT_EQ(Text(name->GetTextColor()), "20,20,40,255");
    auto* volume = gallery.FindChild<CSlider>("volume");
    ASSERT_NE(volume, nullptr);
    EXPECT_NEAR(volume->GetValue(), 0.7f, 1e-6);
    EXPECT_NE(volume->GetBtnLightImage(), nullptr);
    EXPECT_NE(volume->GetBtnPressImage(), nullptr);
    EXPECT_EQ(volume->GetShiftBtn(), vec2(0, -6));

    auto* levels = gallery.FindChild<CListGUI>("levels");
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->GetShiftRightLayers(), vec2(-8, 0));
    EXPECT_EQ(levels->GetPos(), vec2(700, 120));

    auto* spot = gallery.FindChild<CPointChild>("popupSpot");
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->CDrawObject::GetPos(), vec2(700, 380));

    auto* dialog = gallery.FindChild<CLayer>("dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsModal());
    // Unlike the pop-up, the dialog is built along with the screen and merely hidden; hidden nodes
    // are still found by name.
    EXPECT_FALSE(dialog->IsVisible());
    EXPECT_EQ(dialog->GetChildCount(), 2);
    EXPECT_NE(gallery.FindChild<CTextLabelBMTrasform<unsigned short>>("dialogText"), nullptr);

    // The intro runs on the main layer: the panel fades in.
    EXPECT_EQ(main->GetActionCount(), 1);
    gallery.UpdateTree(0.25f);
    // Half the opacity after 0.25 s means a fade of about half a second. The tolerance leaves room
    // for an alpha stored in steps of 1/255, where 0.5 becomes 127, or 0.498.
    EXPECT_NEAR(panel->GetOpacity(), 0.5f, 0.01f);
    // Forty steps of 0.05 add two seconds, enough to carry the intro past its end.
    for (int i = 0; i < 40; ++i) gallery.UpdateTree(0.05f);
    EXPECT_EQ(panel->GetOpacity(), 1.0f);
    EXPECT_EQ(title->ITransformable::GetPos(), vec2(512, 60));
    EXPECT_EQ(main->GetActionCount(), 0) << "the intro has ended";
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
}

TEST_F(GalleryTest, ThePopUpAndTheActionDefinitionsBuild) {
    CGuiLayer gallery("data/menu/gallery/gallery.xml");
    // CreateLayer hands over ownership. Being declared after gallery, the pop-up is destroyed
    // before it, and so before the panel that its actions turn.
    std::unique_ptr<CGuiLayer> popup(gallery.GetLayout()->CreateLayer("popup"));
    auto* layer = popup->FindChild<CLayer>("popup");
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->IsModal());
    EXPECT_EQ(layer->GetPos(), vec2(392, 300));
    EXPECT_NE(popup->FindChild<CDrawObjectTransform>("popupBg"), nullptr);
    EXPECT_EQ(popup->GetNamed().size(), 3u);

    auto* panel = gallery.FindChild<CDrawObjectTransform>("panel");
    // The map ties the name used in the definition to a node, so one definition can serve
    // different targets.
    CAction spin = gallery.GetLayout()->CreateAction("spin", {{"target", panel}});
    ASSERT_FALSE(spin.IsEmpty());
    CAction press = gallery.GetLayout()->CreateAction("press", {{"button", gallery.FindChild<CButton>("ok")}});
    EXPECT_FLOAT_EQ(press.GetImpl()->GetDuration(), 0.1f);
    CAction pulse = gallery.GetLayout()->CreateAction("pulse", {{"target", panel}});
    ASSERT_FALSE(pulse.IsEmpty());
    // The actions run on the pop-up though their target belongs to the gallery. The gallery is not
    // updated in this test, so a changed angle proves that the pop-up's update drives them.
    popup->Run(spin);
    popup->Run(pulse);
    for (int i = 0; i < 20; ++i) popup->UpdateTree(0.05f);
    EXPECT_TRUE(pulse.IsRunning()) << "pulses for ever";
    EXPECT_NE(panel->GetAngle(), 0.0f);
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
}


TEST_F(GalleryTest, TheLabelThatAsksForACorrectorGetsOne) {
    CLayer root;
    // The root has to be in place before the gallery is built, because the corrector is added to
    // it during the building.
    CSceneRoot::SetRoot(&root);
    {
        CGuiLayer gallery("data/menu/gallery/gallery.xml");
        ASSERT_EQ(root.GetChildCount(), 1);
        auto* corrector = dynamic_cast<CPositionCorrector*>(root.GetChild(0));
        ASSERT_NE(corrector, nullptr);
        EXPECT_EQ(corrector->GetPath(), "data/menu/gallery/gallery.xml");
        EXPECT_EQ(corrector->GetSection(), "note");
        // The corrector is taken off the root while the gallery with its note still exists.
        root.RemoveAllChildren();
        root.UpdateTree(0);
    }
    // root is a local variable, so the pointer to it is cleared before it goes out of scope.
    CSceneRoot::SetRoot(nullptr);
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
}

}  // namespace
