// What every front-end dialog shares, on small layouts of the test's own:
// the long-caption rule and the centring on "bg".

#include "frontend/front_dialog.h"

#include "framework/draw_object.h"
#include "framework/utils.h"
#include "tests/frontend/dialog_fixture.h"

#include <filesystem>
#include <fstream>

namespace {

// Checks how a front-end dialog chooses between two backgrounds and centres itself. StartFolder
// links the game's fonts, translations and dialog pictures beside a layout written by the test, so
// text keys and pictures resolve as they do in the game. Each case writes the layout anew, builds
// a dialog from it, applies the caption rule and then centres it.
class FrontDialogTest : public DialogTest {
protected:
    // The game's fonts and dialog pictures beside layouts the test writes.
    std::string StartFolder() override {
        namespace fs = std::filesystem;
        // The menu folder is a real directory, so caption.xml can be written into it while the
        // dialog folder below is only a link.
        fs::create_directories(dir.Path("data/menu"));
        fs::create_directory_symlink(GAME_SOURCE_DIR "/data/data/fonts", dir.Path("data/fonts"));
        fs::create_directory_symlink(GAME_SOURCE_DIR "/data/data/translation", dir.Path("data/translation"));
        fs::create_directory_symlink(GAME_SOURCE_DIR "/data/data/menu/dialog", dir.Path("data/menu/dialog"));
        return dir.Path() + "/";
    }
    void WriteLayout(const std::string& caption, bool withBig) {
        // The unnamed stream closes at the end of this statement, so the file is complete before a
        // dialog reads it.
        std::ofstream(dir.Path("data/menu/caption.xml"))
            << "<Data rootElement=\"d\"><Layer name=\"d\">"
            << (withBig ? "<Image name=\"bg_big\" file=\"/data/menu/dialog/panel_big.png\"/>" : "")
            << "<Image name=\"bg\" file=\"/data/menu/dialog/panel.png\"/>"
            << "<Text name=\"labelOption\" font=\"/data/fonts/bigwhite.fnt\" text=\"" << caption
            << "\" position=\"230,34\" transformable=\"1\"/></Layer></Data>";
    }
};

TEST_F(FrontDialogTest, ACaptionWiderThan210PixelsTakesTheLargeBackground) {
    struct Case {
        const char* name;
        const char* caption;    // a text key of the game
        bool withBig;
        bool bigShown;
        // The layout writes 230; only the switch to the large background moves the label, by 7 to
        // 237.
        float labelX;
    } const cases[] = {
        {"short", "Dialog_Ok", true, false, 230},
        {"long", "Profile_DeleteQuestion", true, true, 237},
        {"long without a large background", "Profile_DeleteQuestion", false, false, 230},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLayout(c.caption, c.withBig);
        CFrontDialog dialog("data/menu/caption.xml");
        auto* label = dialog.FindChild<CTextLabelBMTrasform<unsigned short>>("labelOption");
        ASSERT_NE(label, nullptr);
        dialog.ApplyLongCaption("labelOption");
        dialog.CenterOn("bg");
        auto* big = dialog.FindChild<IChildable>("bg_big");
        auto* bg = dialog.FindChild<CDrawObject>("bg");
        // In the third case big is null, which counts as not shown.
        EXPECT_EQ(big && big->IsVisible(), c.bigShown);
        EXPECT_EQ(dynamic_cast<IChildable*>(bg)->IsVisible(), !c.bigShown);
        EXPECT_EQ(label->ITransformable::GetPos().x, c.labelX);
        EXPECT_EQ(dialog.GetPos(), GetScreenSize() / 2 - bg->GetSize() / 2) << "centred by bg in every case";
    }
}

}  // namespace
