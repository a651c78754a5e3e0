// The layout document: its folder and flags, the shared value parsers, the
// check box reader with its reports, and the layer's named objects and
// teardown.

#include "gui/gui_layout.h"

#include "framework/check_box.h"
#include "framework/draw_object.h"
#include "framework/text_label_bm.h"
#include "tests/gui/layout_fixture.h"
#include "tests/support/comma_locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

// ParseVec2 reads x, then y, and stops at the first part that is no number: "3,x" gives (3, 0),
// but "x,3" gives (0, 0) because the 3 is not reached. A lone 7 sets x and leaves y at 0.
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

// Where the decimal sign is a comma, the C library's strtof would stop at the point in 1.5 and
// return 1. Layout files must read the same under either kind of locale.
TEST(LayoutParsers, NumbersIgnoreTheProcessLocale) {
    CommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << "no decimal-comma locale";
    EXPECT_EQ(CGuiLayout::ParseVec2("1.5,2"), vec2(1.5f, 2));
}

// Three or four parts make a colour, and a missing alpha becomes 255. One part or five give opaque
// white. Values are capped, so 300 becomes 255, and C prefixes count: 0x10 is 16 and 010 is octal
// 8. What follows an empty part is not used: "1,,3" keeps the 1 but not the 3.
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

// The folder runs up to and including the last slash or backslash, and a plain path is appended to
// it. One leading separator is dropped instead, and the remainder counts from the start folder.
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
    // Only the three files that are not there are reported.
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Error: Can't read layout file data/menu/none.xml",
                                                 "Error: Can't read layout file plain.xml",
                                                 "Error: Can't read layout file a\\b.xml"}));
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
    // Reading the element stored its name in the layout. TakeNamed moves that collection out, so
    // the layer can look names up and the layout starts the next tree with none.
    layer.SetNamed(layout->TakeNamed());
    EXPECT_TRUE(layout->GetNamed().empty());
    EXPECT_EQ(layer.FindChild<CCheckBox>("music"), box);
    EXPECT_EQ(layer.FindChild<CDrawObjectChild>("music"), nullptr);    // of another type
    EXPECT_EQ(layer.FindChild<CCheckBox>("sound"), nullptr);
    EXPECT_EQ(box->GetName(), "music");

    // The width is 32 for the box, 4 of space and ten letters with an advance of 10: 32 + 4 + 100
    // = 136. The height is the picture's 32, as the line height of 20 is smaller.
    EXPECT_EQ(box->GetSize(), vec2(136, 32));
    EXPECT_EQ(box->GetLabel()->GetText(), u"AAAAAAAAAA");
    EXPECT_EQ(Text(box->GetTextColor()), "10,20,30,255");
    ASSERT_NE(box->GetHighlightImage(), nullptr);
    EXPECT_EQ(box->GetHighlightImage()->CDrawObject::GetPos(), vec2(-3, -3));
    EXPECT_EQ(box->GetBoxImage()->CDrawObject::GetPos(), vec2(1, 2));
    // x is the box width of 32 plus 4 of space; y is half the height, 16, plus the 1 from
    // shiftText.
    EXPECT_EQ(box->GetLabel()->ITransformable::GetPos(), vec2(36, 17));
    EXPECT_TRUE(box->IsChecked());
    EXPECT_FALSE(box->IsCheckable());
    EXPECT_EQ(box->GetDisabledImage()->GetOpacity(), 1.0f);
    EXPECT_EQ(box->GetTimeToCheck(), 0.5f);
    EXPECT_EQ(box->GetTimeToHighlight(), 0.25f);
    // One second is longer than the timeToCheck of 0.5, so the check picture must be at full
    // opacity afterwards.
    layer.UpdateTree(1.0f);
    EXPECT_EQ(box->GetCheckImage()->GetOpacity(), 1.0f);
    EXPECT_TRUE(Boxes().empty());
}

// Only imgChecked, textSt and font are missed here, each with its own message and in this order.
// The name, colour, shifts and times may be absent without a report.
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

// A raw layout passed with true becomes shared property of the layers; with false the layer merely
// uses it. The pointer must not be used after the inner block, where the last owner goes.
TEST_F(LayoutTest, AnOwningLayerDeletesItsLayout) {
    // Under the sanitizers a layout that is not deleted, or deleted twice, fails.
    CGuiLayout* shared = Layout("<Data/>");
    {
        CGuiLayer owner(shared, true);
        CGuiLayer user(shared, false);
        EXPECT_EQ(user.GetLayout(), shared);
        // Handed over again while it has an owner: shared, not owned twice.
        CGuiLayer second(shared, true);
        // Equality of shared pointers compares addresses only. Two separate owners would show up
        // as a double delete at the closing brace.
        EXPECT_EQ(second.GetSharedLayout(), owner.GetSharedLayout());
    }
}


// What counts is the depth below the start folder. data/menu/ is two deep, so ../../game.ini ends
// at depth 0 and passes, while ../../../etc/passwd would reach -1 and is refused. Backslashes
// separate too: /data\..\..\x goes 1, 0, -1. A second leading separator or a drive letter is
// refused as well. Accepted paths keep their dots and are not shortened.
TEST_F(LayoutTest, UnsafePathsAreRefused) {
    std::unique_ptr<CGuiLayout> layout(Layout("<Data/>"));
    const struct {
        const char* path;
        const char* want;    // "" and a box when refused
    } cases[] = {
        {"../common/btn.png", "data/menu/../common/btn.png"},    // still under the start folder
        {"../../game.ini", "data/menu/../../game.ini"},
        {"./a/../b.png", "data/menu/./a/../b.png"},
        {"/data/../x.png", "data/../x.png"},
        {"../../../etc/passwd", ""},
        {"a/../../../../x", ""},
        {"//etc/passwd", ""},
        {"\\\\server\\share", ""},
        {"/C:/x.png", ""},
        {"/../x.png", ""},
        {"/data\\..\\..\\x", ""},
    };
    for (const auto& c : cases) {
        boxes.Clear();
        EXPECT_EQ(layout->ResolvePath(c.path), c.want) << c.path;
        const std::vector<std::string> want =
            *c.want ? std::vector<std::string>{} : std::vector<std::string>{std::string("Error: Path ") + c.path +
                                                                            " leaves the data folder!"};
        EXPECT_EQ(Boxes(), want) << c.path;
    }
}

// Each fault gives exactly one report and still leaves a layout behind. Offset 46 is the D of the
// closing Data tag: the opening Data tag takes 25 characters, the Layer tag 19, and the bracket
// and slash 2 more.
TEST_F(LayoutTest, BrokenFilesAreReportedAndLoadingGoesOn) {
    const struct {
        const char* xml;    // null: no file
        const char* box;
    } cases[] = {
        {nullptr, "Error: Can't read layout file data/menu/options.xml"},
        {"<Data rootElement=\"main\"><Layer name=\"main\"></Data>",
         "Error: Layout file data/menu/options.xml: Start-end tags mismatch at offset 46"},
        {"<Data rootElement=\"main\"><Layer name=\"other\"/></Data>",
         "Error: Layout file data/menu/options.xml has no element named main"},
        {"<Data><Layer name=\"main\"/></Data>", "Error: Layout file data/menu/options.xml has no element named "},
    };
    for (const auto& c : cases) {
        boxes.Clear();
        if (c.xml) dir.Write("data/menu/options.xml", c.xml);
        else std::remove(dir.Path("data/menu/options.xml").c_str());
        CGuiLayer layer("data/menu/options.xml");
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
        ASSERT_NE(layer.GetLayout(), nullptr);
        // pugixml keeps the nodes it read before a parse error, so the mismatched file still
        // yields its main layer. Comparing the text pointers picks out that case.
        EXPECT_EQ(layer.GetChildCount(), c.xml == cases[1].xml ? 1 : 0) << "what was parsed is built";
    }
}

// One screen tree, a pop-up tree and an action definition.
const char* const kScreens = R"(<Data rootElement="main">
    <Layer name="main">
        <Image name="a" file="box.tga"/>
        <Layer name="panel"><Image name="b" file="check.tga"/><Image name="c" file="off.tga"/></Layer>
    </Layer>
    <Layer name="popup" position="5,5"><Image name="ok" file="box.tga"/></Layer>
    <Action name="show"><Wait time="1"/></Action>
</Data>)";

// A layer constructed from a path loads the file and builds just the tree that rootElement names.
// The others stay in the document until CreateLayer asks for them.
TEST_F(LayoutTest, TheRootTreeIsBuiltAndOtherTreesOnDemand) {
    dir.Write("data/menu/screens.xml", kScreens);
    CGuiLayer screen("data/menu/screens.xml");
    ASSERT_EQ(screen.GetChildCount(), 1);
    EXPECT_EQ(screen.GetChild(0)->GetName(), "main");
    for (const char* name : {"main", "a", "panel", "b", "c"}) EXPECT_NE(screen.FindChild<IChildable>(name), nullptr) << name;
    EXPECT_EQ(screen.FindChild<IChildable>("popup"), nullptr);
    EXPECT_EQ(screen.FindChild<IChildable>("ok"), nullptr);
    EXPECT_EQ(screen.GetNamed().size(), 5u) << "a failed look-up adds no entry";
    CGuiLayout* layout = screen.GetLayout();
    EXPECT_TRUE(layout->GetNamed().empty());

    // The caller owns the new layer, which shares the layout but receives only the names from its
    // own build, here popup and ok.
    std::unique_ptr<CGuiLayer> popup(layout->CreateLayer("popup"));
    EXPECT_EQ(popup->GetLayout(), layout);
    EXPECT_EQ(popup->GetNamed().size(), 2u) << "only its own names";
    ASSERT_NE(popup->FindChild<CLayer>("popup"), nullptr);
    EXPECT_EQ(popup->FindChild<CLayer>("popup")->GetPos(), vec2(5, 5));

    // A subtree of the screen, built again: a second, independent copy.
    std::unique_ptr<CGuiLayer> panel(layout->CreateLayer("panel"));
    EXPECT_NE(panel->FindChild<CLayer>("panel"), screen.FindChild<CLayer>("panel"));
    EXPECT_EQ(panel->FindChild<CLayer>("panel")->GetChildCount(), 2);
    EXPECT_EQ(screen.FindChild<CLayer>("panel")->GetChildCount(), 2);
    EXPECT_TRUE(Boxes().empty());

    // An action definition is no element.
    std::unique_ptr<CGuiLayer> show(layout->CreateLayer("show"));
    // The node is found by its name, but its kind cannot be built, so the caller still gets a
    // layer, with no children.
    EXPECT_EQ(show->GetChildCount(), 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Error: Unknown element Action"});
}

// Layers made by CreateLayer are joint owners of the layout, so deleting the screen must not take
// the document away from a pop-up that is still open.
TEST_F(LayoutTest, APopUpKeepsItsLayoutAfterTheScreenIsGone) {
    dir.Write("data/menu/screens.xml", kScreens);
    auto* screen = new CGuiLayer("data/menu/screens.xml");
    // A weak pointer watches the layout without owning it; a shared one would keep it alive and
    // defeat the last check.
    std::weak_ptr<CGuiLayout> layout = screen->GetSharedLayout();
    std::unique_ptr<CGuiLayer> popup(screen->GetLayout()->CreateLayer("popup"));
    delete screen;
    ASSERT_FALSE(layout.expired());
    std::unique_ptr<CGuiLayer> again(popup->GetLayout()->CreateLayer("popup"));
    EXPECT_EQ(again->GetNamed().size(), 2u);
    EXPECT_FALSE(popup->GetLayout()->CreateAction("show", {}).IsEmpty());
    popup.reset();
    again.reset();
    EXPECT_TRUE(layout.expired());
}

// A node that notes, when it is deleted, whether its layer's layout was
// gone already.
struct TeardownProbe : IChildable {
    TeardownProbe(std::weak_ptr<CGuiLayout> layout, std::vector<std::string>* log)
        : m_layout(std::move(layout)), m_log(log) {}
    ~TeardownProbe() override { m_log->push_back(m_layout.expired() ? "layout gone" : "layout alive"); }
    // Weak, so that the probe does not itself keep alive the layout it is watching.
    std::weak_ptr<CGuiLayout> m_layout;
    // Not owned; the vector must outlive the probe, whose destructor writes to it.
    std::vector<std::string>* m_log;
};

// The layer deletes the probe along with its children. Its share of the layout has to be dropped
// before that, or the probe would note a live layout.
TEST_F(LayoutTest, ALayerLetsGoOfItsLayoutBeforeItsChildren) {
    dir.Write("data/menu/screens.xml", kScreens);
    std::vector<std::string> log;
    {
        CGuiLayer screen("data/menu/screens.xml");
        // The temporary shared pointer ends with this statement, which leaves the layer as the
        // layout's only owner.
        screen.AddChild(new TeardownProbe(screen.GetSharedLayout(), &log), 0);
    }
    EXPECT_EQ(log, std::vector<std::string>{"layout gone"});
}

// Children are held in reverse file order: a, b, c in the XML become c, b, a, with index 0 in
// front.
TEST_F(LayoutTest, LaterElementsLieOnTop) {
    std::shared_ptr<CGuiLayout> layout = Shared(R"(<Data rootElement="main"><Layer name="main">
        <Image name="a" file="box.tga"/><Image name="b" file="box.tga"/><Image name="c" file="box.tga"/>
    </Layer></Data>)");
    CGuiLayer screen(layout);
    layout->FillLayer("", &screen);
    CLayer* main = screen.FindChild<CLayer>("main");
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->GetChildCount(), 3);
    EXPECT_EQ(main->GetChild(0)->GetName(), "c") << "drawn last, offered input first";
    EXPECT_EQ(main->GetChild(1)->GetName(), "b");
    EXPECT_EQ(main->GetChild(2)->GetName(), "a");
    // Filled again: the names of the new tree replace the old ones.
    layout->FillLayer("a", &screen);
    // Names are replaced but children are added: the layer now holds main and the new a, yet only
    // a can be looked up.
    EXPECT_EQ(screen.GetNamed().size(), 1u);
    EXPECT_EQ(screen.GetChildCount(), 2);
}

// Element kinds must match exactly, capitals included, so image is as unknown as Picture. Stray
// text is a pugixml node without a name, which is why the second report ends after the word
// element.
TEST_F(LayoutTest, UnknownElementsAndStrayTextAreReportedAndSkipped) {
    std::shared_ptr<CGuiLayout> layout = Shared(R"(<Data rootElement="main"><Layer name="main">
        <Image name="a" file="box.tga"/>
        <Picture name="p"><Image name="inner" file="box.tga"/></Picture>
        stray words
        <image name="lower" file="box.tga"/>
    </Layer></Data>)");
    CGuiLayer screen(layout);
    layout->FillLayer("", &screen);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Error: Unknown element Picture", "Error: Unknown element ",
                                                 "Error: Unknown element image"}));
    EXPECT_EQ(screen.FindChild<CLayer>("main")->GetChildCount(), 1);
    EXPECT_EQ(screen.GetNamed().size(), 2u);
    EXPECT_EQ(screen.FindChild<IChildable>("inner"), nullptr) << "the subtree is skipped";
}

// One name holds a single quote and one a double quote, so neither kind could enclose both in a
// query. The last two are shaped like XPath that would select existing elements, yet as plain
// values they match no name.
TEST_F(LayoutTest, NamesAreLookedUpAsValuesNotAsQueryText) {
    std::shared_ptr<CGuiLayout> layout = Shared(R"(<Data>
        <Image name="first" file="box.tga"/>
        <Image name="it's" file="check.tga"/>
        <Image name='say "hi"' file="off.tga"/>
    </Data>)");
    const struct {
        const char* name;
        const char* found;    // null: nothing built
    } cases[] = {
        {"it's", "it's"},
        {"say \"hi\"", "say \"hi\""},
        {"x' or '1'='1", nullptr},    // would match every element if it were query text
        {"x'] | //*[@name='first", nullptr},
    };
    for (const auto& c : cases) {
        boxes.Clear();
        std::unique_ptr<CGuiLayer> layer(layout->CreateLayer(c.name));
        if (c.found) {
            ASSERT_EQ(layer->GetChildCount(), 1) << c.name;
            EXPECT_EQ(layer->GetChild(0)->GetName(), c.found);
            EXPECT_TRUE(Boxes().empty());
        } else {
            EXPECT_EQ(layer->GetChildCount(), 0) << c.name;
            EXPECT_EQ(Boxes().size(), 1u) << c.name;
        }
    }
}

}  // namespace
