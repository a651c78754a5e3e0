// The comic viewer and the chapter menu over the game's data, with comics
// of the test's own pages; time passes only through the steps.

#include "frontend/clip_menu.h"
#include "frontend/comics.h"

#include "framework/draw_object.h"
#include "framework/faid.h"
#include "gameobjects/menu_music_layer.h"
#include "platform/window/message_box.h"
#include "tests/frontend/dialog_fixture.h"

#include <algorithm>

namespace {

// Counts the calls instead of setting a flag, so that a comic which reports its end twice is
// caught.
struct Opener : IDelegateCalled {
    int finished = 0;
    void Finished() { ++finished; }
};

// One page of a test comic.
struct SPage {
    // Adds a head layer with a point named after the page number, such as "head2", so a test can
    // tell whose heading is shown.
    bool heading = false;
    // Adds an action named "switch", which makes the page turn by itself after a while.
    bool switchAction = false;
    // Leaves out the closing tag, so the page is not well-formed XML.
    bool broken = false;
};

// Writes comics as numbered page files in the test's folder, opens them in the viewer and drives
// them through the root layer. Nothing moves between steps, so the measured times are sums of 50
// ms steps and do not depend on the machine's speed.
class ComicsTest : public DialogTest {
protected:
    void TearDown() override {
        // The music layer is started by the comic and is freed first, while the root layer and the
        // renderer, which the base class takes down, still exist.
        CMenuMusicLayer::Free();
        DialogTest::TearDown();
    }

    // A comic folder of these pages; its path.
    std::string WriteComic(const std::string& name, const std::vector<SPage>& pages) {
        int n = 0;
        for (const SPage& p : pages) {
            // Page files are numbered from 1, while the viewer's page index starts at 0: page 0 is
            // "1.xml".
            ++n;
            std::string xml = "<Data rootElement=\"page\">\n<Layer name=\"page\"><Image name=\"picture\" "
                              "file=\"/data/menu/comics/level1/village.png\"/></Layer>\n"
                              "<Layer name=\"textLayer\"><Text name=\"text\" font=\"/data/fonts/mediumwhite.fnt\" "
                              "text=\"Comics_Level1_Page1\" transformable=\"1\"/></Layer>\n";
            if (p.heading) xml += "<Layer name=\"headLayer\"><Point name=\"head" + std::to_string(n) + "\" position=\"0,0\"/></Layer>\n";
            if (p.switchAction)
                xml += "<Action name=\"switch\"><Opacity object=\"picture\" to=\"0.5\" time=\"1\"/></Action>\n";
            if (!p.broken) xml += "</Data>\n";
            dir.Write(name + "/" + std::to_string(n) + ".xml", xml);
        }
        return dir.Path(name);
    }

    // Steps of 50 ms for a little more than the given time.
    // A call in a timeline takes an update of its own, so a few more.
    void RunFor(float seconds) { Step(int(seconds / 0.05f + 0.5f) + 3); }
    // Steps until the condition holds (at most ten seconds); the time taken.
    template <class F>
    float Until(F condition) {
        float t = 0;
        // The condition is tested before each step, so one that already holds gives 0. Running out
        // of time is not a failure in itself: about 10 comes back, and callers that care check an
        // upper bound.
        for (; t < 10 && !condition(); t += 0.05f) Step();
        return t;
    }
    void Key(int key = 32) {
        SEventHandled handled;
        root->DispatchKeyDown(key, &handled);
    }
    void ClickAt(vec2 p = vec2(100, 100)) {
        Down(p);
        Up(p);
    }

    // Opens a comic and lets its opening and first page fade run.
    CComics* Open(const std::string& folder, int levelNumber, Opener* opener) {
        // The test neither adds the comic to the screen nor deletes it; the comic enters the
        // screen layer by itself and leaves it at its end. The handler is attached before the
        // first step, so even a comic without pages cannot finish unnoticed.
        auto* comic = new CComics(folder, false, levelNumber);
        comic->m_onFinished.AddFunc(opener, &Opener::Finished);
        return comic;
    }
    // The page shown now (-1 for none).
    static int ShownPage(CComics* comic) {
        // A page counts as shown only when it is both attached and visible. The loop goes on after
        // a hit so that a second shown page fails the test.
        int shown = -1;
        for (int i = 0; i < comic->GetPageCount(); ++i)
            if (comic->GetPage(i)->GetParent() && comic->GetPage(i)->IsVisible()) {
                EXPECT_EQ(shown, -1) << "one page at a time";
                shown = i;
            }
        return shown;
    }
    // Until a shown page waits for the player.
    void Ready(CComics* comic) {
        // The index is tested first, as it can be negative before the first page is up.
        Until([&] { return comic->GetPageIndex() >= 0 && comic->CanAdvance(); });
    }
    float CoverOpacity() const { return root->m_screenCover->GetOpacity(); }

    // Gathers the message boxes raised during a test, so that tests can require none or look into
    // their text.
    plat::MessageBoxRecorder boxes;
};

TEST_F(ComicsTest, PagesTurnByClickAndKeyAndTheEndReachesTheOpenerOnce) {
    Opener opener;
    CComics* comic = Open(WriteComic("three", {{}, {}, {}}), 1, &opener);
    EXPECT_FALSE(Shown(comic)) << "behind black for the first half second";
    ASSERT_GT(root->m_gui->GetChildCount(), 0);
    // Child 0 is the front of the screen layer. Kept here to check later that this very layer has
    // gone.
    CGuiLayer* black = dynamic_cast<CGuiLayer*>(root->m_gui->GetChild(0));
    ASSERT_NE(black, nullptr);
    const float opened = Until([&] { return ShownPage(comic) == 0; });
    // The opening takes half a second. The bounds leave room for the 50 ms steps and for timeline
    // calls that take an update of their own.
    EXPECT_GE(opened, 0.45f);
    EXPECT_LE(opened, 0.7f);
    ASSERT_TRUE(Shown(comic));
    EXPECT_EQ(root->m_gui->GetChildIndex(comic), 1) << "just behind the black layer";
    EXPECT_TRUE(comic->IsModal());
    EXPECT_EQ(comic->GetPageCount(), 3);
    EXPECT_EQ(ShownPage(comic), 0);
    auto* text = comic->GetTextLayer()->FindChild<CTextLabel<unsigned short>>("text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetWrapWidth(), CComics::kTextWrapWidth);
    EXPECT_TRUE(CMenuMusicLayer::Get()->IsPlaying());

    // During the fade after a new page a click does nothing.
    EXPECT_FALSE(comic->CanAdvance());
    ClickAt();
    EXPECT_EQ(comic->GetPageIndex(), 0);
    const float faded = Until([&] { return comic->CanAdvance(); });
    EXPECT_GE(faded, 0.45f);
    EXPECT_LE(faded, 0.7f);
    RunFor(0.1f);
    EXPECT_FALSE(root->m_gui->HasChild(black)) << "the black layer goes once it is clear";
    ASSERT_TRUE(comic->CanAdvance());

    ClickAt();
    EXPECT_EQ(comic->GetPageIndex(), 1);
    EXPECT_FALSE(comic->IsMouseEnabled()) << "no input while the page changes";
    // This key must be lost: if it were kept, the next page shown would be 2 and not 1.
    Key();
    const float changed = Until([&] { return comic->CanAdvance(); });
    // A page change lasts about a second, twice the first page's fade.
    EXPECT_GE(changed, 0.95f);
    EXPECT_LE(changed, 1.25f);
    EXPECT_EQ(ShownPage(comic), 1);
    Key();
    EXPECT_EQ(comic->GetPageIndex(), 2) << "a key turns the page like a click";
    Until([&] { return comic->CanAdvance(); });
    EXPECT_EQ(ShownPage(comic), 2);

    ClickAt();
    EXPECT_TRUE(comic->IsEnding());
    EXPECT_EQ(opener.finished, 0);
    RunFor(0.5f);
    EXPECT_EQ(opener.finished, 1);
    EXPECT_FLOAT_EQ(CoverOpacity(), 1.0f) << "the opener goes on from black";
    // Input after the end, and two more seconds, must not call the opener again.
    ClickAt();
    Key();
    RunFor(2);
    EXPECT_EQ(opener.finished, 1);
    EXPECT_FALSE(Shown(comic));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(ComicsTest, PagesShownAndTheFortiethLevelsLastPage) {
    // At level 40 the last page is not shown: three pages give 2, and a single page gives 0. A
    // comic without pages still has to reach its opener.
    struct Case {
        const char* name;
        int pages;
        int levelNumber;
        int shown;    // pages shown before the comic ends
    } const cases[] = {
        {"three pages", 3, 10, 3},
        {"three pages, level 40", 3, 40, 2},
        {"one page, level 40", 1, 40, 0},
        {"no folder", 0, 1, 0},
    };
    // Each comic gets a folder of its own. In a shared one the one-page comic would also find the
    // second and third pages of the comic before it.
    int folder = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opener opener;
        const std::string path = c.pages ? WriteComic("c" + std::to_string(++folder), std::vector<SPage>(size_t(c.pages)))
                                         : dir.Path("missing");
        Open(path, c.levelNumber, &opener);
        RunFor(1.0f);
        int shown = 0;
        // The limit of 5 turns a comic that never ends into a failed comparison instead of an
        // endless loop. With three pages the rounds click three times, the third click ends the
        // comic and shown stops at 3.
        for (; shown < 5 && opener.finished == 0; ++shown) {
            RunFor(0.6f);
            if (opener.finished) break;
            ClickAt();
            RunFor(1.1f);
        }
        RunFor(1.0f);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(opener.finished, 1);
        EXPECT_EQ(root->m_gui->GetChildCount(), 0) << "viewer and black layer gone";
        // A finished comic leaves the cover black, so it is cleared for the next case.
        root->m_screenCover->SetOpacity(0);
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(ComicsTest, APageWithItsOwnActionTurnsAfterNineSecondsUnlessClickedFirst) {
    Opener opener;
    CComics* comic = Open(WriteComic("auto", {{false, true}, {false, true}, {}}), 1, &opener);
    Until([&] { return ShownPage(comic) == 0; });
    // Measured from the moment the page appears, so the nine seconds include its fade.
    const float turned = Until([&] { return comic->GetPageIndex() == 1; });
    EXPECT_GE(turned, 8.9f) << "turned by itself";
    EXPECT_LE(turned, 9.2f);
    RunFor(1.5f);
    // By now the second page accepts input, and its own nine seconds are far from over.
    ClickAt();
    EXPECT_EQ(comic->GetPageIndex(), 2);
    RunFor(1.0f);
    EXPECT_EQ(ShownPage(comic), 2);
    // The second page's timer was cancelled, and the last page has none.
    RunFor(12);
    EXPECT_EQ(comic->GetPageIndex(), 2);
    EXPECT_EQ(opener.finished, 0);
}

TEST_F(ComicsTest, TheFirstPagesHeadingStaysForTheWholeComic) {
    struct Case {
        bool firstHeading;
        const char* kept;
    } const cases[] = {{true, "head1"}, {false, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstHeading);
        Opener opener;
        // The second page always has a heading, so both cases show that a later heading is not
        // taken over, even when the first page had none.
        CComics* comic = Open(WriteComic(c.firstHeading ? "h1" : "h2", {{c.firstHeading}, {true}}), 1, &opener);
        RunFor(1.0f);
        Ready(comic);
        CGuiLayer* head = comic->GetHeadLayer();
        ASSERT_NE(head, nullptr);
        ClickAt();
        Ready(comic);
        ASSERT_EQ(ShownPage(comic), 1);
        EXPECT_EQ(comic->GetHeadLayer(), head);
        EXPECT_TRUE(head->IsVisible());
        if (c.kept) {
            EXPECT_NE(head->FindChild<IChildable>(c.kept), nullptr);
        } else {
            // The head layer exists even without a heading; it is just empty.
            EXPECT_EQ(head->GetChildCount(), 0);
        }
        EXPECT_EQ(head->FindChild<IChildable>("head2"), nullptr);
        comic->OnSkip();
        RunFor(1.0f);
        EXPECT_EQ(opener.finished, 1);
        root->m_screenCover->SetOpacity(0);
    }
}

TEST_F(ComicsTest, SkipEndsTheComicEvenWhileAPageFadesIn) {
    Opener opener;
    CComics* comic = Open(WriteComic("skip", {{}, {}, {}}), 1, &opener);
    // The 13 steps make 0.65 seconds: the first page is up after about half a second and is still
    // fading in.
    RunFor(0.5f);
    ASSERT_FALSE(comic->CanAdvance());
    auto* skip = comic->FindChild<CButton>("btn");
    ASSERT_NE(skip, nullptr);
    EXPECT_FLOAT_EQ(skip->GetPos().x, comic->FindChild<CDrawObject>("bg")->GetSize().x / 2);
    Click(skip);
    EXPECT_TRUE(comic->IsEnding());
    RunFor(0.6f);
    EXPECT_EQ(opener.finished, 1);
    EXPECT_FALSE(Shown(comic));
}

TEST_F(ComicsTest, ABrokenPageIsReportedAndTheComicGoesOn) {
    Opener opener;
    CComics* comic = Open(WriteComic("broken", {{}, {false, false, true}}), 1, &opener);
    RunFor(1.0f);
    Ready(comic);
    EXPECT_EQ(comic->GetPageCount(), 2);
    // The box is already there before the comic turns to the second page, so the damage is noticed
    // ahead of showing it.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].text.find("2.xml"), std::string::npos) << boxes.Boxes()[0].text;
    ClickAt();
    Ready(comic);
    EXPECT_EQ(ShownPage(comic), 1);
    ClickAt();
    RunFor(0.6f);
    EXPECT_EQ(opener.finished, 1);
}

// --- the chapter menu --------------------------------------------------------

class ClipMenuTest : public ComicsTest {
protected:
    // A profile at this difficulty with this many passed levels.
    void Profile(int difficulty, int passed) {
        CreateProfile(u"\"Ada");
        CPlayerProfile* p = GetCurrentProfile();
        // Here 3 means that no difficulty is chosen: the new profile is left as it was created.
        if (difficulty != 3) p->SetDifficulty(difficulty);
        // Only the last passed level gets a result, at an index counted from 0: ten passed levels
        // write index 9. The guard keeps 0 from wrapping round to a huge unsigned index.
        if (passed > 0) p->SetLevelResult(unsigned(passed - 1), 1, 100, 10);
    }
    CClipMenu* OpenMenu() {
        auto* menu = new CClipMenu();
        root->m_gui->AddChild(menu, 0);
        return menu;
    }
    static CTextLabelBMTrasform<unsigned short>* Label(CClipMenu* menu, int n) {
        return menu->FindChild<CTextLabelBMTrasform<unsigned short>>("clip" + std::to_string(n));
    }
    // A point inside the label's area.
    static vec2 On(CClipMenu* menu, int n) {
        // The label's origin lies on the edge of its area and does not count as a hit, so the
        // point is moved right by half the width.
        auto* label = Label(menu, n);
        return label->LocalToWorld(vec2(0, 0)) + vec2(label->GetSize().x / 2, 0);
    }
    void Move(vec2 p) {
        SEventHandled handled;
        root->DispatchMouseMove(0, p, &handled);
    }
};

TEST_F(ClipMenuTest, ChaptersOpenWithTheDifficultyAndThePassedLevels) {
    // Chapters open one by one with the passed levels: 10 open the second, while 29 are not enough
    // for the fourth, which belongs to level 30. The first depends on the difficulty alone, so it
    // stays closed at 3 even with 40 levels passed.
    struct Case {
        int difficulty;
        int passed;
        const char* open;    // chapters 1 to 5
    } const cases[] = {
        {3, 0, "-----"}, {0, 0, "x----"}, {1, 9, "x----"}, {2, 10, "xx---"},
        {1, 29, "xxx--"}, {0, 40, "xxxxx"}, {3, 40, "-xxxx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.difficulty) + "/" + std::to_string(c.passed));
        Profile(c.difficulty, c.passed);
        CClipMenu* menu = OpenMenu();
        std::string open;
        for (int n = 1; n <= 5; ++n) {
            const bool available = CClipMenu::IsChapterAvailable(n);
            open += available ? 'x' : '-';
            const std::string name = "clip" + std::to_string(n);
            EXPECT_EQ(menu->FindChild<CDrawObject>(name + "_active")->GetOpacity(), available ? 1.0f : 0.0f);
            EXPECT_EQ(menu->FindChild<CDrawObject>(name + "_nonactive")->GetOpacity(), available ? 0.0f : 1.0f);
        }
        EXPECT_EQ(open, c.open);
        menu->Destroy();
        Step();
    }
    EXPECT_EQ(CClipMenu::ChapterFolder(1), "data/menu/comics/Level1");
    EXPECT_EQ(CClipMenu::ChapterFolder(4), "data/menu/comics/Level30");
    // Chapters 4 and 5 follow (n - 1) * 10, giving 30 and 40. The first would give 0 by that rule
    // and is level 1 instead.
    EXPECT_EQ(CClipMenu::ChapterLevelNumber(5), 40);
}

TEST_F(ClipMenuTest, AChapterOpensItsComicAndTheMenuWaitsForItsEnd) {
    Profile(3, 0);
    CClipMenu* menu = OpenMenu();
    const int before = root->m_gui->GetChildCount();
    EXPECT_TRUE(Down(On(menu, 1))) << "an unavailable chapter swallows the click";
    EXPECT_EQ(root->m_gui->GetChildCount(), before);
    EXPECT_FALSE(menu->IsComicOpen());

    // The menu is already open, so this also shows that availability is looked up at the click and
    // not just when the menu is built.
    GetCurrentProfile()->SetDifficulty(1);
    Down(On(menu, 1));
    ASSERT_TRUE(menu->IsComicOpen());
    RunFor(0.5f);
    // The black layer is at 0 in front and the comic right behind it, which puts the menu further
    // back.
    auto* comic = dynamic_cast<CComics*>(root->m_gui->GetChild(1));
    ASSERT_NE(comic, nullptr);
    EXPECT_EQ(comic->GetPageCount(), 3) << "the demo's first chapter";
    // The pointer is the comic's now.
    Move(On(menu, 2));
    EXPECT_EQ(Label(menu, 2)->GetOwnColor().r, 145);
    comic->OnSkip();
    RunFor(0.5f);
    EXPECT_FALSE(Shown(comic));
    EXPECT_FLOAT_EQ(CoverOpacity(), 1.0f);
    // The comic has gone, but the menu counts it as open until the black cover has cleared.
    EXPECT_TRUE(menu->IsComicOpen());
    RunFor(0.5f);
    EXPECT_FLOAT_EQ(CoverOpacity(), 0.0f) << "back to the menu";
    EXPECT_FALSE(menu->IsComicOpen());

    Click(menu->FindChild<CButton>("btnBack"));
    EXPECT_FALSE(menu->FindChild<CButton>("btnBack")->IsEnabled());
    RunFor(0.5f);
    EXPECT_FALSE(Shown(menu));
}

TEST_F(ClipMenuTest, TheLabelUnderThePointerIsHighlighted) {
    Profile(1, 0);
    CClipMenu* menu = OpenMenu();
    auto colours = [&] {
        std::string s;
        for (int n = 1; n <= 5; ++n) {
            const int r = Label(menu, n)->GetOwnColor().r;
            // 141 is the highlighted red value and 145 the normal one. Anything else becomes '?',
            // so a failure shows which label is off.
            s += r == 141 ? 'H' : r == 145 ? '.' : '?';
        }
        return s;
    };
    Move(On(menu, 3));
    EXPECT_EQ(colours(), "..H..");
    // The labels are updated in order up to the one hit. Going from 3 to 1 stops at 1, so 3 stays
    // lit; going on to 5 passes all the others and resets them.
    Move(On(menu, 1));
    EXPECT_EQ(colours(), "H.H..") << "labels after the hit keep their colour";
    Move(On(menu, 5));
    EXPECT_EQ(colours(), "....H");
    Move(vec2(1, 1));
    EXPECT_EQ(colours(), ".....");
    // The area's edge is outside it.
    Move(Label(menu, 2)->LocalToWorld(vec2(0, 0)));
    EXPECT_EQ(colours(), ".....");
}

}  // namespace
