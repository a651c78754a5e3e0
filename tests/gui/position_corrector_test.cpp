// The position corrector: nudges, drags and arrow keys, where each move is
// saved (layout XML, an ini file or Corrector.ini), what a saved layout keeps,
// the move into the object's layer, and that it does nothing outside
// developer mode or once its object is gone.

#include "gui/position_corrector.h"

#include "engine/core/sys_window.h"
#include "framework/draw_object.h"
#include "framework/ini_value.h"
#include "framework/layer.h"
#include "framework/scene_root.h"
#include "platform/window/message_box.h"
#include "tests/engine/renderer_fixture.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The corrector takes a bare IChildable as an object it cannot move, so the second base is what
// makes this one movable. Most tests use it as their target.
struct Mover : IChildable, ITransformable {
    explicit Mover(vec2 pos) { Move(pos); }
};

const sColor4c kShade(0, 0, 0, 100);

// Developer mode is on for each test and goes back to 0 afterwards, because the corrector ignores
// presses and moves while g_sysDebug is 0. Tests send events through root, so they take the same
// dispatch path as real input, and read results from the target, the saved files and the debug
// lines.
struct CorrectorTest : UserTest {
    void SetUp() override {
        UserTest::SetUp();
        g_sysDebug = 1;
        root = new CLayer();
        layer = new CLayer();
        root->AddChild(layer);
        // A square whose object has no parent yet goes into the scene root, so the root must be
        // set before any corrector is made.
        CSceneRoot::SetRoot(root);
        debugLog.Clear();
    }
    void TearDown() override {
        // The global root is cleared before the layer is deleted, so it never points at freed
        // memory.
        CSceneRoot::SetRoot(nullptr);
        delete root;
        g_sysDebug = 0;
        UserTest::TearDown();
    }

    // A 30 x 30 corrector over a new object at pos in the layer.
    CPositionCorrector* Over(vec2 pos, const std::string& name = "btn") {
        // Each call replaces target, while the earlier object and its square stay in the layer. A
        // test that loops over this must use the pair from the latest call. The square is not
        // added here, because its constructor puts it into the parent of the object.
        target = new Mover(pos);
        layer->AddChild(target);
        return new CPositionCorrector(target, name, vec2(30, 30), vec2(0, 0), kShade);
    }
    // Returns whether some node took the press. With no result to look at, a refused press and an
    // ignored one read the same: false.
    bool Down(vec2 p, int button = 1) { return Send([&](SEventHandled* h) { root->DispatchMouseDown(button, p, h); }); }
    bool MoveTo(vec2 p) { return Send([&](SEventHandled* h) { root->DispatchMouseMove(1, p, h); }); }
    bool Up(vec2 p, int button = 1) { return Send([&](SEventHandled* h) { root->DispatchMouseUp(button, p, h); }); }
    void Key(int key) {
        SEventHandled handled;
        root->DispatchKeyDown(key, &handled);
    }
    // Each event gets a fresh flag that starts unhandled, so one call cannot affect the next.
    // Tests that need an event handled beforehand build the flag themselves and call the
    // corrector's handler directly.
    template <class F>
    static bool Send(F f) {
        SEventHandled handled;
        f(&handled);
        return handled;
    }
    std::string Read(const std::string& relative) const {
        std::ifstream in(dir.Path(relative), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return in ? s.str() : "<none>";
    }
    // Unlike Read, this takes a complete path, so callers wrap relative names in dir.Path.
    bool Exists(const std::string& path) const { return access(path.c_str(), F_OK) == 0; }

    CLayer* root = nullptr;
    CLayer* layer = nullptr;
    Mover* target = nullptr;
    // The position lines of the debug output; the engine's other notes are left out.
    std::string Moves() const {
        // A position line looks like "btn: (101.000000, 50.000000)" with a line break at the end.
        // Both the ": (" and the closing ")" must be there, and the length is checked before
        // substr so that a very short message cannot make the start position wrap round.
        std::string moves;
        for (const std::string& message : debugLog.Lines())
            if (message.find(": (") != std::string::npos && message.size() > 2 &&
                message.substr(message.size() - 2) == ")\n")
                moves += message;
        return moves;
    }
    LogCapture debugLog;
};

TEST(CorrectorNudge, DirectionByAngleFromTheCentre) {
    // The borders between directions lie near the diagonals, and y grows downwards. (10, 9) is
    // about 42 degrees and still goes right, while (9, 10) is about 48 degrees and goes down. An
    // offset of zero has no direction and counts as right, so a press on the exact centre still
    // moves the object.
    const struct {
        vec2 offset;
        vec2 want;
    } cases[] = {
        {{10, 0}, {1, 0}},    {{10, 9}, {1, 0}},     {{9, 10}, {0, 1}},     {{0, 10}, {0, 1}},
        {{-9, 10}, {0, 1}},   {{-10, 9}, {-1, 0}},   {{-10, 0}, {-1, 0}},   {{-10, -9}, {-1, 0}},
        {{-9, -10}, {0, -1}}, {{0, -10}, {0, -1}},   {{9, -10}, {0, -1}},   {{10, -9}, {1, 0}},
        {{0, 0}, {1, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPositionCorrector::NudgeFor(c.offset), c.want) << c.offset.x << "," << c.offset.y;
}

TEST_F(CorrectorTest, TheSquareIsCentredInFrontOfItsObject) {
    layer->AddChild(new Mover(vec2(0, 0)));
    CPositionCorrector* c = Over(vec2(100, 50));
    // The corrector has two positions. The CFaid one is the top left corner of the square, here
    // 100 - 15 and 50 - 15. The ITransformable one is how far the square has moved since it was
    // made.
    EXPECT_EQ(c->CFaid::GetPos(), vec2(85, 35));
    EXPECT_EQ(c->GetSize(), vec2(30, 30));
    EXPECT_EQ(c->GetParent(), layer);
    EXPECT_TRUE(c->IsOnParent());
    EXPECT_TRUE(c->IsOnTop());
    EXPECT_EQ(c->GetIndex(), 0);

    // The shift is added after centring: x is 100 - 5 + 5 = 100 and y is 50 - 10 - 5 = 35.
    CPositionCorrector* shifted = new CPositionCorrector(target, "", vec2(10, 20), vec2(5, -5), kShade);
    EXPECT_EQ(shifted->CFaid::GetPos(), vec2(100, 35));
    EXPECT_TRUE(shifted->IsOnTop());
}

TEST_F(CorrectorTest, APressOnASideNudgesTheObjectTowardsIt) {
    CPositionCorrector* c = Over(vec2(100, 50));
    const struct {
        vec2 press;
        vec2 move;
    } sides[] = {{{110, 50}, {1, 0}}, {{100, 60}, {0, 1}}, {{90, 50}, {-1, 0}}, {{100, 40}, {0, -1}}};
    for (const auto& s : sides) {
        const vec2 before = target->GetPos();
        // Presses are written for an object at (100, 50) and shifted by what it has moved since.
        // After the first nudge it stands at (101, 50), so the second press lands at (101, 60),
        // still straight below the centre.
        const vec2 press = s.press + (before - vec2(100, 50));    // the square has moved along
        EXPECT_TRUE(Down(press));
        EXPECT_TRUE(Up(press));
        EXPECT_EQ(target->GetPos(), before + s.move) << s.press.x << "," << s.press.y;
    }
    // Right, down, left and up cancel out, so the object is back at (100, 50) and the square's own
    // offset is zero again.
    EXPECT_EQ(c->ITransformable::GetPos(), target->GetPos() - vec2(100, 50));

    // Right button, the edge, outside, or an event handled already: nothing.
    const vec2 at = target->GetPos();
    EXPECT_FALSE(Down(at, 2));
    // The square reaches 15 pixels from its centre, and a point exactly on that edge is already
    // outside.
    EXPECT_FALSE(Down(at + vec2(15, 0)));
    EXPECT_FALSE(Down(at + vec2(40, 0)));
    // The handler is called directly because the flag has to be set before the event arrives.
    SEventHandled handled(true);
    c->HandleMouseDown(1, at, &handled);
    EXPECT_FALSE(c->IsDragging());
    EXPECT_EQ(target->GetPos(), at);
}

TEST_F(CorrectorTest, DragAndArrowKeysMoveTheObjectWhileHeld) {
    CPositionCorrector* c = Over(vec2(100, 50));
    // The press does two things: it nudges the object one pixel and starts the drag from the
    // pressed point.
    EXPECT_TRUE(Down(vec2(110, 50)));    // nudged to 101, 50
    EXPECT_TRUE(c->IsDragging());
    // A drag adds the pointer's change since its last position. From (110, 50) to (120, 60) is
    // +10, +10, which takes the object from (101, 50) to (111, 60). The next move, to (117, 62),
    // adds -3, +2. The nudge is therefore kept during the whole drag.
    EXPECT_TRUE(MoveTo(vec2(120, 60)));
    EXPECT_EQ(target->GetPos(), vec2(111, 60));
    EXPECT_TRUE(MoveTo(vec2(117, 62)));
    EXPECT_EQ(target->GetPos(), vec2(108, 62));
    SEventHandled handled(true);
    c->HandleMouseMove(1, vec2(0, 0), &handled);
    EXPECT_EQ(target->GetPos(), vec2(108, 62));

    // Two ups, a right, a down and two lefts add up to (-1, -1), so (108, 62) becomes (107, 61).
    // Key 65 is not an arrow and changes nothing.
    for (int key : {38, 38, 39, 40, 37, 37, 65}) Key(key);
    EXPECT_EQ(target->GetPos(), vec2(107, 61));
    // The square has followed the nudge, the drag and the keys alike: (107, 61) less the start at
    // (100, 50).
    EXPECT_EQ(c->ITransformable::GetPos(), vec2(7, 11));

    EXPECT_FALSE(Up(vec2(117, 62), 2));    // the right button does not end the drag
    EXPECT_TRUE(c->IsDragging());
    EXPECT_TRUE(Up(vec2(117, 62)));
    EXPECT_FALSE(c->IsDragging());
    EXPECT_FALSE(MoveTo(vec2(200, 200)));
    // Arrow keys work only while the square is held, so after the release this one is ignored.
    Key(38);
    EXPECT_EQ(target->GetPos(), vec2(107, 61));

    // Only the first two lines are compared: the nudge on the press, then the first drag step.
    // Later moves add their own lines behind them.
    const std::string first = "btn: (101.000000, 50.000000)\nbtn: (111.000000, 60.000000)\n";
    EXPECT_EQ(Moves().substr(0, first.size()), first);
}

TEST_F(CorrectorTest, ADrawObjectMovesByItsDrawingPosition) {
    auto* sprite = new CDrawObjectChild();
    sprite->SetPos(vec2(40, 40));
    layer->AddChild(sprite);
    // With an empty name, both the debug line and the saved key use NONAME.
    CPositionCorrector* c = new CPositionCorrector(sprite, "", vec2(30, 30), vec2(0, 0), kShade);
    EXPECT_EQ(c->CFaid::GetPos(), vec2(25, 25));
    // The ini file keeps the fraction of 37.5, while a layout file gets whole numbers.
    c->MoveBy(vec2(-2.5f, 3));
    EXPECT_EQ(sprite->GetPos(), vec2(37.5f, 43));
    EXPECT_EQ(Moves(), "NONAME: (37.500000, 43.000000)\n");
    // No source file: the position goes to Corrector.ini under the name.
    EXPECT_EQ(CIniValue("Corrector", "Corrector").GetPoint("NONAME", vec2(0, 0)), vec2(37.5f, 43));
}

// The text is full of things that parsing and writing the file again would change: a byte order
// mark, \r\n, a comment, odd spacing and character entities. It also has near misses for the
// search: position='9,9' inside the title's value, positionX, which begins with the same letters,
// and a second element named btn.
const char kLayout[] =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<?editor keep=\"me\"?>\r\n"
    "<Data rootElement=\"main\">\r\n"
    "\t<!-- the main menu -->\r\n"
    "\t<Layer name=\"main\"   position=\"0,0\">\r\n"
    "\t\t<Image name=\"plain\" file=\"a.png\"/>\r\n"
    "\t\t<Button title=\"position='9,9'\" positionX=\"1\" name=\"btn\"\r\n"
    "\t\t        position = '10, 20' text=\"&lt;&#65;&gt;\" />\r\n"
    "\t\t<Image name='btn' position=\"3,3\"/>\r\n"
    "\t</Layer>\r\n"
    "</Data>\r\n";

TEST_F(CorrectorTest, SavingALayoutChangesOnlyTheAttributeValue) {
    dir.Write("data/menu/lay.xml", kLayout);
    CPositionCorrector* c = Over(vec2(10, 20));
    c->SetSource("data/menu/lay.xml", "btn", "position");
    c->MoveBy(vec2(2.5f, 20.75f));    // 12.5, 40.75
    std::string want = kLayout;
    // The old value with its quotes is 8 characters long, and the single quotes stay. The spaces
    // around the equals sign lie outside the replaced range and must survive.
    want.replace(want.find("'10, 20'"), 8, "'12,40'");
    EXPECT_EQ(Read("data/menu/lay.xml"), want);
    // No temporary file may stay beside the layout after a save.
    EXPECT_FALSE(Exists(dir.Path("data/menu/lay.xml.tmp")));

    // The start is the object's position with its fraction, not the 12,40 in the file: 12.5 - 16.2
    // = -3.7, written as -3. Repeated small moves therefore do not lose their fractions by being
    // saved.
    c->MoveBy(vec2(-16.2f, -40.75f));    // -3.7, 0: the fraction goes, the sign stays
    want.replace(want.find("'12,40'"), 7, "'-3,0'");
    EXPECT_EQ(Read("data/menu/lay.xml"), want);

    // An element without the attribute, or a name no element has: unchanged.
    for (const char* name : {"plain", "nobody"}) {
        // "plain" exists but has no position attribute, and none is added to it.
        c->SetSource("data/menu/lay.xml", name, "position");
        c->MoveBy(vec2(5, 5));
        EXPECT_EQ(Read("data/menu/lay.xml"), want) << name;
    }
    // A layout that cannot be changed does not send the position to Corrector.ini instead.
    EXPECT_FALSE(Exists(dir.Path("Corrector.ini")));
}

// The first element with the name decides. In the second case it has no position, so the edit is
// refused even though a later element of the same name has one. An empty value can be replaced,
// but an empty key or text that is not well formed is refused. The quotes around the value stay as
// they were.
TEST(CorrectorXml, ReplacesTheValueOfTheFirstNamedElement) {
    const struct {
        const char* text;
        const char* section;
        const char* key;
        const char* want;    // null: refused, text untouched
    } cases[] = {
        {"<a><b name=\"x\" position=\"1,2\"/></a>", "x", "position", "<a><b name=\"x\" position=\"7,8\"/></a>"},
        {"<a><b name=\"x\"/><c name=\"x\" position=\"1\"/></a>", "x", "position", nullptr},
        {"<a><b name='it\"s' position='1'/></a>", "it\"s", "position", "<a><b name='it\"s' position='7,8'/></a>"},
        {"<a><b name=\"o'k\" position=\"1\"/></a>", "o'k", "position", "<a><b name=\"o'k\" position=\"7,8\"/></a>"},
        // A quote in the name is text, not query syntax.
        {"<a><b name=\"x\" position=\"1\"/><c name=\"y\" position=\"2\"/></a>", "no\"] | //*[@name=\"y",
         "position", nullptr},
        {"<a><b name=\"x\" position=\"\"/></a>", "x", "position", "<a><b name=\"x\" position=\"7,8\"/></a>"},
        {"<a><b name=\"x\" position=\"1\"></a>", "x", "position", nullptr},
        {"<a><b name=\"x\" position=\"1\"/></a>", "x", "", nullptr},
    };
    for (const auto& c : cases) {
        // The function edits the string in place, so each case works on a copy and can be compared
        // with its original text.
        std::string text = c.text;
        const bool done = CPositionCorrector::ReplaceXmlAttribute(&text, c.section, c.key, "7,8");
        EXPECT_EQ(done, c.want != nullptr) << c.text;
        EXPECT_EQ(text, c.want ? c.want : c.text);
    }
}

// Backslashes become slashes, and empty and "." parts drop out. A ".." removes the part before it
// and is refused when there is none left, as in data/../../a.xml. Absolute paths are refused, and
// so is a path that comes down to nothing, such as data/.. or an empty one.
TEST(CorrectorPaths, OnlyPathsInsideTheRootAreWritten) {
    const struct {
        const char* path;
        const char* want;    // null: refused
    } cases[] = {
        {"data/menu/a.xml", "data/menu/a.xml"},
        {"data\\menu\\.\\a.xml", "data/menu/a.xml"},
        {"data/menu/../common/a.ini", "data/common/a.ini"},
        {"data//a.xml", "data/a.xml"},
        {"../a.xml", nullptr},
        {"data/../../a.xml", nullptr},
        {"/etc/a.ini", nullptr},
        {"\\a.ini", nullptr},
        {"data/..", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        std::string out = "<untouched>";
        EXPECT_EQ(CPositionCorrector::SafeDataPath(c.path, &out), c.want != nullptr) << c.path;
        // The output is compared only for accepted paths, so callers should go by the returned
        // bool before using it.
        if (c.want) {
            EXPECT_EQ(out, c.want) << c.path;
        }
    }
}

// The endings are matched with case: .xml is edited as a layout, .ini is written as it is, and
// _ini gets .ini added, so data/pos_ini becomes data/pos_ini.ini. Anything else, a bare ".ini"
// included, goes to Corrector.ini.
TEST_F(CorrectorTest, TheEndOfThePathPicksWhereTheMoveIsSaved) {
    dir.Write("data/a.xml", "<Data><Image name=\"btn\" position=\"1,1\"/></Data>");
    const std::string xml = Read("data/a.xml");
    const struct {
        const char* path;
        const char* written;    // the file that holds the new position
    } cases[] = {
        {"data/a.xml", "data/a.xml"},
        {"data/pos.ini", "data/pos.ini"},
        {"data/pos_ini", "data/pos_ini.ini"},
        {"x.ini", "x.ini"},
        {".ini", "Corrector.ini"},
        {"data/a.XML", "Corrector.ini"},
        {"data/a.Ini", "Corrector.ini"},
        {"a.txt", "Corrector.ini"},
        {"", "Corrector.ini"},
    };
    for (const auto& k : cases) {
        const std::string written = k.written;
        // The file from an earlier case goes first, so a position found later was written by this
        // one. The layout is restored after that, because in the first case it is the very file
        // removed here.
        std::remove(dir.Path(written).c_str());
        dir.Write("data/a.xml", xml);
        CPositionCorrector* c = Over(vec2(1, 1));
        c->SetSource(k.path, "btn", "position");
        c->MoveBy(vec2(4, 5));
        if (written == "data/a.xml") {
            EXPECT_EQ(Read(written), "<Data><Image name=\"btn\" position=\"5,6\"/></Data>");
        } else {
            // A named ini file uses the element as section and the attribute as key. Corrector.ini
            // has one section for all objects and uses the object's name as key.
            const std::string section = written == "Corrector.ini" ? "Corrector" : "btn";
            const std::string key = written == "Corrector.ini" ? "btn" : "position";
            EXPECT_EQ(CIniValue(written, section).GetPoint(key, vec2(0, 0)), vec2(5, 6)) << k.path;
        }
        if (written != "data/a.xml") {
            EXPECT_EQ(Read("data/a.xml"), xml) << k.path;
        }
        // This depends on the order of the cases. Corrector.ini is removed only in cases that
        // expect it, so those must come after all the others.
        if (written != "Corrector.ini") {
            EXPECT_FALSE(Exists(dir.Path("Corrector.ini"))) << k.path;
        }
    }
}

TEST_F(CorrectorTest, PathsOutOfTheDataFolderAreNeverWritten) {
    // Besides being a file to protect, this creates the data folder. Without it, the outside path,
    // which goes through data/.., could not be looked up and the check would pass whatever was
    // written.
    dir.Write("data/a.xml", "<Data><Image name=\"btn\" position=\"1,1\"/></Data>");
    const std::string outside = dir.Path("data/../../corrector_outside.ini");
    // The full path to data/a.xml is refused too, although the file lies inside the data folder:
    // only relative paths are accepted.
    for (const std::string& path : {std::string("../corrector_outside.ini"), dir.Path("data/a.xml"),
                                    dir.Path("abs.ini"), std::string("data/../../corrector_outside.xml")}) {
        CPositionCorrector* c = Over(vec2(1, 1));
        c->SetSource(path, "btn", "position");
        c->MoveBy(vec2(4, 5));
        EXPECT_EQ(target->GetPos(), vec2(5, 6)) << path;    // the object still moves
    }
    EXPECT_EQ(Read("data/a.xml"), "<Data><Image name=\"btn\" position=\"1,1\"/></Data>");
    EXPECT_FALSE(Exists(outside));
    EXPECT_FALSE(Exists(dir.Path("abs.ini")));
    // A refused path is dropped altogether and not redirected to Corrector.ini.
    EXPECT_FALSE(Exists(dir.Path("Corrector.ini")));
}

TEST_F(CorrectorTest, ASquareMadeBeforeItsObjectHadALayerMovesIntoItAtTheFirstUpdate) {
    auto* orphan = new Mover(vec2(10, 10));
    CPositionCorrector* c = new CPositionCorrector(orphan, "orphan", vec2(30, 30), vec2(0, 0), kShade);
    EXPECT_EQ(c->GetParent(), root);
    EXPECT_FALSE(c->IsOnParent());
    // The object still has no parent at this update, so the square stays in the root and keeps
    // waiting.
    root->UpdateTree(0.1f);
    EXPECT_EQ(c->GetParent(), root);

    // Another child in the layer makes the index check below mean something: the square must come
    // in front of its neighbours.
    layer->AddChild(new Mover(vec2(0, 0)));
    layer->AddChild(orphan);
    root->UpdateTree(0.1f);
    EXPECT_EQ(c->GetParent(), layer);
    EXPECT_TRUE(c->IsOnParent());
    EXPECT_EQ(c->GetIndex(), 0);
    EXPECT_FALSE(root->HasChild(c));

    // Once only: moved elsewhere by hand, it stays there.
    root->AddChild(c);
    root->UpdateTree(0.1f);
    root->UpdateTree(0.1f);
    EXPECT_EQ(c->GetParent(), root);
}

TEST_F(CorrectorTest, OutsideDeveloperModeItDoesNothing) {
    dir.Write("data/a.xml", "<Data><Image name=\"btn\" position=\"100,50\"/></Data>");
    // Developer mode is off when the square is made, yet the square exists and is in the layer.
    // The mode is read at each event, so the same square works once it is switched on.
    g_sysDebug = 0;
    CPositionCorrector* c = Over(vec2(100, 50));
    c->SetSource("data/a.xml", "btn", "position");
    EXPECT_FALSE(Down(vec2(110, 50)));
    EXPECT_FALSE(c->IsDragging());
    EXPECT_FALSE(MoveTo(vec2(150, 50)));
    c->MoveBy(vec2(3, 3));
    EXPECT_EQ(target->GetPos(), vec2(100, 50));
    EXPECT_EQ(Read("data/a.xml"), "<Data><Image name=\"btn\" position=\"100,50\"/></Data>");
    EXPECT_EQ(Moves(), "");

    // No update may run before this line, since an update outside developer mode removes the
    // square.
    g_sysDebug = 1;
    EXPECT_TRUE(Down(vec2(110, 50)));
    EXPECT_EQ(Read("data/a.xml"), "<Data><Image name=\"btn\" position=\"101,50\"/></Data>");

    // At its first update outside developer mode it leaves the scene.
    g_sysDebug = 0;
    const int id = c->GetId();
    root->UpdateTree(0.1f);
    EXPECT_FALSE(IChildable::IsAlive(id));
    EXPECT_TRUE(layer->HasChild(target));
}

TEST_F(CorrectorTest, AnObjectDeletedBeforeItsSquareIsNeverTouched) {
    CPositionCorrector* c = Over(vec2(100, 50));
    c->SetSource("", "btn", "position");
    EXPECT_TRUE(Down(vec2(110, 50)));    // a drag in progress
    // Ids are noted while both nodes are alive, because a pointer to a deleted node cannot be
    // asked anything.
    const int id = c->GetId();
    const int targetId = target->GetId();
    // Destroy takes effect at the next update. The square outlives that update, which is why c may
    // still be used below, and goes at the one after it.
    target->Destroy();
    root->UpdateTree(0.1f);
    ASSERT_FALSE(IChildable::IsAlive(targetId));
    EXPECT_FALSE(MoveTo(vec2(130, 50)));
    Key(39);
    c->MoveBy(vec2(1, 1));
    EXPECT_TRUE(Up(vec2(130, 50)));    // the release still ends the drag
    EXPECT_FALSE(c->IsDragging());
    root->UpdateTree(0.1f);    // the square takes itself away
    EXPECT_FALSE(IChildable::IsAlive(id));
    EXPECT_EQ(layer->GetChildCount(), 0);
    // Only the nudge from the press was saved. The drag, the key and MoveBy after the object's end
    // wrote nothing.
    EXPECT_EQ(CIniValue("Corrector", "Corrector").GetPoint("btn", vec2(0, 0)), vec2(101, 50));
}

TEST_F(CorrectorTest, AnObjectItCannotMoveIsReportedAndLeftAlone) {
    plat::MessageBoxRecorder boxes;
    // A plain IChildable has no position to change, so the constructor reports it by name in a
    // message box. The recorder must exist before that, to catch the box.
    auto* other = new IChildable();
    layer->AddChild(other);
    CPositionCorrector* c = new CPositionCorrector(other, "label", vec2(30, 30), vec2(0, 0), kShade);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "Error");
    EXPECT_EQ(boxes.Boxes()[0].text, "Corrector can't work with this object label");
    // The point lies inside the square, 5 pixels right of its centre, where a working corrector
    // would nudge to the right.
    EXPECT_FALSE(Down(c->CFaid::GetPos() + vec2(20, 15)));
    const int id = c->GetId();
    root->UpdateTree(0.1f);
    root->UpdateTree(0.1f);
    EXPECT_FALSE(IChildable::IsAlive(id));
    EXPECT_TRUE(layer->HasChild(other));
    EXPECT_FALSE(Exists(dir.Path("Corrector.ini")));
}

// The square in its colour with a black dot at its centre, following the
// object; nothing outside developer mode.
struct CorrectorPixels : PixelTest {
    void SetUp() override {
        PixelTest::SetUp();
        OpenGl(64, 64);
        // Drawing needs an open scene, which stays open through the test so that pixels can be
        // read between draws. TearDown presents it.
        grBeginScene();
        g_sysDebug = 1;
    }
    void TearDown() override {
        g_sysDebug = 0;
        grPresent(nullptr, nullptr);
        PixelTest::TearDown();
    }
};

TEST_F(CorrectorPixels, TheSquareHasAMarkAtItsCentre) {
    const uint32_t kRed = 0xFFFF0000u, kBlack = 0xFF000000u;
    CLayer layer;
    auto* target = new Mover(vec2(32, 32));
    layer.AddChild(target);
    CPositionCorrector* c = new CPositionCorrector(target, "box", vec2(30, 30), vec2(0, 0), sColor4c(255, 0, 0, 255));
    layer.DrawTree();
    // The square is 30 wide around 32, so it fills pixels 17 to 46, and 16 and 47 still show the
    // background. The mark covers 31 and 32 along the diagonal, with red again at 30 and 33.
    EXPECT_EQ(At(17, 17), kRed);
    EXPECT_EQ(At(46, 46), kRed);
    EXPECT_EQ(At(16, 17), kBlack);
    EXPECT_EQ(At(47, 46), kBlack);
    EXPECT_EQ(At(30, 30), kRed);
    EXPECT_EQ(At(31, 31), kBlack);
    EXPECT_EQ(At(32, 32), kBlack);
    EXPECT_EQ(At(33, 33), kRed);

    const sColor4c black(0, 0, 0, 255);
    c->MoveBy(vec2(4, 0));
    // Without clearing, the red of the first drawing would remain at 17 to 20 and hide whether the
    // square really moved.
    grClear(nullptr, &black);
    layer.DrawTree();
    // Moved by 4, the square now starts at 21, and its mark has gone along to 35 and 36.
    EXPECT_EQ(At(20, 17), kBlack);
    EXPECT_EQ(At(21, 17), kRed);
    EXPECT_EQ(At(36, 32), kBlack);

    g_sysDebug = 0;
    grClear(nullptr, &black);
    layer.DrawTree();
    // This pixel lies inside the moved square and away from its mark, so it would be red if
    // anything had been drawn.
    EXPECT_EQ(At(30, 30), kBlack);
}

}  // namespace
