// The ini-driven widgets: loading from a small ini file, focus, the button
// and control behaviours, the entry effect, the edit mode and drawing on
// the recording device and on the OpenGL device.

#include <fstream>
#include <sstream>

#include "engine/core/ini.h"
#include "engine/core/sys_window.h"
#include "engine/graphics/graph_font.h"
#include "engine/sound/sound.h"
#include "engine/ui/ui_wnd.h"
#include "platform/audio/audio.h"
#include "tests/engine/draw_fixture.h"
#include "tests/platform/input/synthetic_input.h"
#include "tests/support/image_files.h"
#include "tools/soundgen/sound_writer.h"

namespace {

// A parent that records what its children report.
struct Recorder : UIWnd {
    // The 7 differs from the 0 and 1 that widgets answer with themselves, so a 7 coming out of
    // OnKeyUp shows that the parent's answer was passed on. The code -1 marks a report made
    // without a code.
    int NotifyParent(UIWnd* child) override {
        notified.push_back({child, -1});
        return 7;
    }
    int NotifyParent(UIWnd* child, int code) override {
        notified.push_back({child, code});
        return 7;
    }
    std::vector<std::pair<UIWnd*, int>> notified;
};

// Keys left out matter as much as those given: [button] has no xs or ys and so takes its size from
// the picture, and [sw] has no 3, which ends its list before 4. Values such as alt0 or fxdef name
// other sections of the same file.
const char* const kIni =
    "[panel]\nx=10\ny=20\nxs=200\nys=100\n"
    "[button]\nx=30\ny=40\nnormal=data/red.png\nactive=data/red.png\nactive_flip_x=1\npress_flip_y=1\n"
    "name=Go<>On\nfont=data/f.png\nselect=5\nxalign=-1\nyalign=-1\n"
    "[a_section_name_longer_than_23]\nx=1\n"
    "[edit]\nx=0\ny=0\nxs=400\nys=20\nfont=data/f.png\nstrsize=5\nCursorR=10\n"
    "[fx]\nx=0\ny=0\nxs=10\nys=10\neffect=fxdef\n"
    "[fxdef]\ntype=2\nperiod=100\nx=50\ny=60\nscale=-2\nrotate=180\n"
    "[sw]\nx=100\ny=0\nxs=50\nys=20\n0=alt0\n1=alt1\n2=alt2\n4=never\n"
    "[alt0]\nx=1\n[alt1]\nx=2\n[alt2]\nx=3\n"
    "[bar]\nx=0\ny=0\nxs=100\nys=10\n0=empty\n1=full\n"
    "[empty]\nxs=100\nys=10\n[full]\nxs=100\nys=10\n"
    "[flat]\nx=0\ny=0\nxs=0\nys=10\n"
    "[vbar]\nx=0\ny=100\nxs=10\nys=100\nvertical=1\n"
    "[text]\nx=0\ny=0\nxs=20\nys=100\nfont=data/f.png\nxalign=-1\nyalign=-1\n"
    "[ie]\nx=10\ny=0\nxs=30\nys=4\nnormal=data/red.png\nleftnormal=data/red.png\nrightnormal=data/red.png\n"
    "[sel]\nx=0\ny=0\nxs=60\nys=10\n0=alt0\n1=alt1\n"
    "[left]\nxs=10\nys=10\n[right]\nxs=10\nys=10\n";

struct UiTest : DrawTest {
    void SetUp() override {
        DrawTest::SetUp();
        g_uiEditMode = g_uiShowBounds = false;
        g_sysDebug = 0;
        Png("data/red.png", 8, 4, 0xFF, 0, 0);
        // Line height 10; 'G', 'o', 'n', 'a'..'e' 8 wide, no glyph for 'z'.
        Png("data/f.png", 64, 40, 0xFF, 0xFF, 0xFF);  // four style bands
        // Each row after the first starts with a character code, such as 71 for 'G', followed by
        // the glyph's left edge. Eight glyphs of 8 pixels fill the 64-pixel width of data/f.png,
        // with edges from 0 to 56.
        dir.Write("data/f.fh", "128 10 8\n71 0 0 0 8 0\n111 8 0 0 8 0\n79 16 0 0 8 0\n110 24 0 0 8 0\n"
                               "97 32 0 0 8 0\n98 40 0 0 8 0\n99 48 0 0 8 0\n100 56 0 0 8 0\n");
        dir.Write("ui.ini", kIni);
    }
    // Widgets owned by the test body are gone by the time this runs, so the sprite table is
    // emptied after its users. The current window and the create callback are globals and would
    // otherwise reach the next test.
    void TearDown() override {
        g_uiEditMode = g_uiShowBounds = false;
        g_sysDebug = 0;
        uiSetCurrent(nullptr);
        uiSetCreateCallback(nullptr);
        iniUnloadAll();
        g_grSpriteTable.DeleteAll();
        DrawTest::TearDown();
    }
    void Png(const std::string& name, int w, int h, int r, int g, int b) {
        Bytes rows;
        for (int i = 0; i < w * h; ++i) rows.insert(rows.end(), {uint8_t(r), uint8_t(g), uint8_t(b), 0xFF});
        dir.Write(name, "");
        writeFile(dir.Path(name), makePng(w, h, 6, 8, rows));
    }
    template <typename T>
    T* Make(const char* section) {
        // The caller owns the returned widget and either keeps it in a unique_ptr or hands it to a
        // parent through AddChild.
        auto* w = new T;
        w->Load("ui.ini", section);
        return w;
    }
};

TEST_F(UiTest, FactoryMakesEachTypeAndAsksTheCallbackForOthers) {
    struct Case {
        const char* type;
        bool (*is)(UIWnd*);
    };
    // A dynamic_cast to a base class also succeeds for its subclasses, so the rows for base types
    // rule those out too; without that, a UITextStatic returned for "sprite" would pass.
    const Case cases[] = {
        {"sprite", [](UIWnd* w) { return dynamic_cast<UIWndSprite*>(w) && !dynamic_cast<UITextStatic*>(w) &&
                                          !dynamic_cast<UIWndButtonPrompt*>(w); }},
        {"ieButton", [](UIWnd* w) { return dynamic_cast<UIWndButtonIE*>(w) && !dynamic_cast<UIEditIE*>(w) &&
                                            !dynamic_cast<UISwitchBase*>(w); }},
        {"text", [](UIWnd* w) { return dynamic_cast<UITextStatic*>(w) != nullptr; }},
        {"switch", [](UIWnd* w) { return dynamic_cast<UISwitchBase*>(w) && !dynamic_cast<UISwitchSelect*>(w) &&
                                          !dynamic_cast<UIProgress*>(w) && !dynamic_cast<UIProgress2*>(w); }},
        {"progress", [](UIWnd* w) { return dynamic_cast<UIProgress*>(w) != nullptr; }},
        {"progress2",
         [](UIWnd* w) { return dynamic_cast<UIProgress2*>(w) && !static_cast<UIProgress2*>(w)->m_vertical; }},
        {"switchselect", [](UIWnd* w) { return dynamic_cast<UISwitchSelect*>(w) != nullptr; }},
        {"ieEdit", [](UIWnd* w) { return dynamic_cast<UIEditIE*>(w) != nullptr; }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<UIWnd> w(uiCreateWindow(c.type));
        ASSERT_TRUE(w) << c.type;
        EXPECT_TRUE(c.is(w.get())) << c.type;
        EXPECT_EQ(w->m_state, UI_STATE_NORMAL);
        EXPECT_EQ(w->m_color, 0xFFFFFFFFu);
    }
    EXPECT_EQ(uiCreateWindow(nullptr), nullptr);
    EXPECT_EQ(uiCreateWindow(""), nullptr);
    EXPECT_EQ(uiCreateWindow("mine"), nullptr);
    uiSetCreateCallback([](const char* type) -> UIWnd* { return std::string(type) == "mine" ? new UIWnd : nullptr; });
    std::unique_ptr<UIWnd> mine(uiCreateWindow("mine"));
    EXPECT_TRUE(mine);
    EXPECT_EQ(uiCreateWindow("other"), nullptr);
}

TEST_F(UiTest, LoadReadsTheSectionsKeys) {
    std::unique_ptr<UIWndSprite> b(Make<UIWndSprite>("button"));
    EXPECT_EQ(b->m_x, 30);
    EXPECT_EQ(b->m_y, 40);
    EXPECT_EQ(b->m_width, 8);  // from the picture
    EXPECT_EQ(b->m_height, 4);
    EXPECT_EQ(b->m_text, u"Go<>On");
    EXPECT_EQ(b->Select(), 1);
    // The bits fit x flips in the low four and y flips in the high four, each placed by picture
    // index: active is 1 << 2 = 0x04, press is 1 << (4 + 3) = 0x80.
    EXPECT_EQ(b->m_flip, 0x04 | 0x80);
    EXPECT_TRUE(b->m_sprites[1] && b->m_sprites[2]);
    EXPECT_FALSE(b->m_sprites[0] || b->m_sprites[3]);
    ASSERT_TRUE(b->m_font);
    EXPECT_EQ(b->m_name, "button");

    std::unique_ptr<UIWnd> longName(Make<UIWnd>("a_section_name_longer_than_23"));
    EXPECT_EQ(longName->m_name, "a_section_name_longer_t");

    std::unique_ptr<UIWnd> fx(Make<UIWnd>("fx"));
    ASSERT_TRUE(fx->m_effect);
    EXPECT_EQ(fx->m_effect->type, 2);
    EXPECT_EQ(fx->m_effect->period, 100);
    EXPECT_EQ(fx->m_effect->x, 50);
    EXPECT_EQ(fx->m_effect->y, 60);
    // The ini says -2; a negative scale is raised to 0.
    EXPECT_EQ(fx->m_effect->scale, 0.0f);
    EXPECT_NEAR(fx->m_effect->rotate, 3.14159f, 1e-4);

    // A reload keeps the position and the caption when the keys are gone.
    b->MoveBy(5, 5);
    const gFileName ini("ui.ini");
    iniSetInt(&ini, "button", "x", 99, false);
    // The new x of 99 reaches m_iniX only, and m_x stays at 30 + 5 = 35, so a widget moved at run
    // time isn't thrown back by a reload.
    b->Reload(0);
    EXPECT_EQ(b->m_iniX, 99);
    EXPECT_EQ(b->m_x, 35);
    EXPECT_EQ(b->m_text, u"Go<>On");
}

TEST_F(UiTest, FocusFollowsAddRemoveAndSkipsDisabledChildren) {
    UIWnd top;
    UIWnd* kids[3];
    for (UIWnd*& k : kids) {
        k = top.AddChild(new UIWndSprite);
        EXPECT_EQ(top.FocusedChild(), k);
    }
    top.RemoveChild(kids[2]);
    EXPECT_EQ(top.FocusedChild(), kids[1]);

    kids[0]->SetState(UI_STATE_IGNORE);
    // The second argument is the direction to search when the wanted child is disabled: from child
    // 0 a step of 1 reaches child 1.
    top.SetFocusChild(0, 1);
    EXPECT_EQ(top.FocusedChild(), kids[1]);
    EXPECT_EQ(kids[1]->m_state, UI_STATE_ACTIVE);
    kids[1]->SetState(UI_STATE_IGNORE);  // the parent loses its focus
    EXPECT_EQ(top.m_focus, -1);
    // A step of 0 leaves nowhere else to look, so asking for the disabled child 1 changes nothing.
    top.SetFocusChild(1, 0);
    EXPECT_EQ(top.m_focus, -1);

    // A full widget refuses more children, and the refused one stays the caller's.
    UIWnd full;
    for (int i = 0; i < kUiMaxChildren; ++i) ASSERT_TRUE(full.AddChild(new UIWnd));
    UIWnd extra;
    EXPECT_EQ(full.AddChild(&extra), nullptr);
    EXPECT_EQ(full.ChildCount(), kUiMaxChildren);
    EXPECT_EQ(extra.m_parent, nullptr);
}

TEST_F(UiTest, ButtonsPressOnEnterOrInsideAndNotifyOnRelease) {
    Recorder top;
    auto* b = static_cast<UIWndSprite*>(top.AddChild(Make<UIWndSprite>("button")));
    // AddChild made the button the focused child but left its state normal; SetFocusChild below
    // turns it active, and an idle button declines Enter.
    EXPECT_EQ(b->OnKeyDown(UI_KEY_ENTER, 0), 0);  // idle: not yet focused
    top.SetFocusChild(0, 0);
    ASSERT_EQ(b->m_state, UI_STATE_ACTIVE);
    EXPECT_EQ(top.OnKeyDown(UI_CODE_MOUSE, uiPackPos(0, 0)), 0);  // outside
    // The button covers x 30 to 37 and y 40 to 43, its size being that of the picture, so (31, 41)
    // is inside.
    EXPECT_EQ(top.OnKeyDown(UI_CODE_MOUSE, uiPackPos(31, 41)), 1);
    EXPECT_EQ(b->m_state, UI_STATE_PRESS);
    EXPECT_EQ(top.OnKeyUp(UI_CODE_MOUSE, uiPackPos(31, 41)), 7);
    EXPECT_EQ(b->m_state, UI_STATE_ACTIVE);
    ASSERT_EQ(top.notified.size(), 1u);
    EXPECT_EQ(top.notified[0].first, b);
    // Released outside: back to active without a report.
    top.OnKeyDown(UI_KEY_ENTER, 0);
    // A mouse release ends a press begun with Enter, and its position outside the button is what
    // withholds the report.
    EXPECT_EQ(top.OnKeyUp(UI_CODE_MOUSE, uiPackPos(0, 0)), 0);
    EXPECT_EQ(b->m_state, UI_STATE_ACTIVE);
    EXPECT_EQ(top.notified.size(), 1u);
    // A hidden widget takes nothing.
    b->SetHidden(true);
    EXPECT_EQ(top.OnKeyDown(UI_KEY_ENTER, 0), 0);
    EXPECT_FALSE(b->HitTest(31, 41));
}

TEST_F(UiTest, EditBoxInsertsWithinItsLengthAndEditsAtTheCursor) {
    Recorder top;
    top.m_font = grLoadFont("data/f.png", nullptr);  // children take their parent's font
    auto* e = static_cast<UIEditIE*>(top.AddChild(Make<UIEditIE>("edit")));
    top.SetFocusChild(0, 0);
    EXPECT_EQ(e->m_maxLength, 5);
    EXPECT_EQ(e->m_cursorColor, 0xFF0AFFFFu);
    // The loop runs over the whole array, so after 'e' it also sends the terminating zero; neither
    // gets into the text.
    for (char16_t c : u"abcde") top.OnChar(c, 0);
    EXPECT_EQ(e->m_text, u"abcd");  // strsize 5 holds four
    EXPECT_EQ(e->m_cursor, 4);
    e->m_text = u"ab";
    e->m_cursor = 2;
    EXPECT_EQ(top.OnChar('z', 0), 0);  // no glyph
    EXPECT_EQ(top.OnChar(31, 0), 0);
    struct Step {
        int key, handled;
        const char16_t* text;
        int cursor;
    };
    // From "ab" with the cursor at 2: Left goes to 1, Back removes the 'a', and a second Back at 0
    // has nothing to remove and answers 0. Left at 0 still answers 1 though the cursor stays.
    // Delete takes the 'b' after the cursor, then answers 0 on the empty text.
    const Step steps[] = {{UI_KEY_LEFT, 1, u"ab", 1},  {UI_KEY_BACK, 1, u"b", 0},   {UI_KEY_BACK, 0, u"b", 0},
                          {UI_KEY_LEFT, 1, u"b", 0},   {UI_KEY_DELETE, 1, u"", 0}, {UI_KEY_DELETE, 0, u"", 0}};
    for (const Step& s : steps) {
        EXPECT_EQ(top.OnKeyDown(s.key, 0), s.handled) << s.key;
        EXPECT_EQ(e->m_text, s.text);
        EXPECT_EQ(e->m_cursor, s.cursor);
    }
    e->m_text = u"abc";
    top.OnKeyDown(UI_KEY_END, 0);
    EXPECT_EQ(e->m_cursor, 3);
    top.OnKeyDown(UI_KEY_HOME, 0);
    EXPECT_EQ(e->m_cursor, 0);
    EXPECT_EQ(top.OnKeyUp(UI_KEY_ENTER, 0), 7);

    // Text that would reach the box's width is refused.
    e->m_width = 30;
    e->m_text = u"abc";
    e->m_cursor = 3;
    EXPECT_EQ(top.OnChar('d', 0), 0);
    EXPECT_EQ(e->m_text, u"abc");
}

TEST_F(UiTest, EntryEffectDecidesWhetherInputIsTaken) {
    struct Case {
        int type;
        int beforeEnd, afterEnd;  // OnKeyDown of an unknown key: 1 while inactive, else 0
    };
    // Each case is looked at 50 and 150 into a period of 100. Type 1 takes input at both times,
    // types 2 and 4 only until their end, and type 0 at neither.
    const Case cases[] = {{1, 0, 0}, {2, 0, 1}, {0, 1, 1}, {4, 0, 1}};
    for (const Case& c : cases) {
        UIWndSprite w;
        w.m_width = w.m_height = 10;
        w.StartEffect(c.type, 100);
        w.AdvanceTime(50);
        EXPECT_EQ(w.OnKeyDown(99, 0), c.beforeEnd) << c.type;
        w.AdvanceTime(100);
        EXPECT_EQ(w.OnKeyDown(99, 0), c.afterEnd) << c.type;
    }
    // A period of 0 is at its end at once rather than dividing by it.
    UIWnd zero;
    // Odd types finish at 1 and even ones, which run backward, at 0.
    zero.StartEffect(3, 0);
    EXPECT_EQ(zero.EffectT(), 1.0f);
    zero.StartEffect(2, 0);
    EXPECT_EQ(zero.EffectT(), 0.0f);
}

TEST_F(UiTest, SwitchesStepThroughTheirAlternatives) {
    Recorder top;
    auto* s = static_cast<UISwitchBase*>(top.AddChild(Make<UISwitchBase>("sw")));
    ASSERT_EQ(s->ChildCount(), 3);  // stops at the missing "3"
    // An alternative's ini position is relative to the switch: 100 + 2. Having no xs of its own,
    // it also takes the switch's width of 50.
    EXPECT_EQ(s->Child(1)->m_x, 102);
    EXPECT_EQ(s->Child(1)->m_width, 50);
    top.SetFocusChild(0, 0);
    const int start = s->m_focus;
    struct Step {
        int code, arg, focus;
    };
    // Stepping wraps at both ends: start + 2 modulo 3 is one step left of start without a negative
    // number. The click at (110, 5) falls on the switch, which covers x 100 to 149, and steps
    // forward like Right, from start + 2 back to start.
    const Step steps[] = {{UI_KEY_RIGHT, 0, (start + 1) % 3},
                          {UI_KEY_LEFT, 0, start},
                          {UI_KEY_LEFT, 0, (start + 2) % 3},
                          {UI_CODE_MOUSE, uiPackPos(110, 5), start}};
    for (const Step& st : steps) {
        EXPECT_EQ(top.OnKeyDown(st.code, st.arg), 1);
        EXPECT_EQ(s->m_state, UI_STATE_PRESS);
        EXPECT_EQ(top.OnKeyUp(st.code, st.arg), 1);
        EXPECT_EQ(s->m_focus, st.focus);
        EXPECT_EQ(s->FocusedChild()->m_state, UI_STATE_ACTIVE);
    }
    EXPECT_EQ(top.notified.size(), 4u);
}

TEST_F(UiTest, ProgressBarsTakeValuesFromPressesKeysAndRepeat) {
    Recorder top;
    auto* p = static_cast<UIProgress*>(top.AddChild(Make<UIProgress>("bar")));
    top.SetFocusChild(0, 0);
    EXPECT_EQ(top.OnKeyDown(UI_CODE_MOUSE, uiPackPos(25, 5)), 1);
    EXPECT_FLOAT_EQ(p->GetValue(), 0.25f);
    // Both moves pass the same first argument, so it is the earlier press on the bar, not that
    // argument, which makes the value follow.
    p->OnMouseMove(1, uiPackPos(75, 5));
    EXPECT_FLOAT_EQ(p->GetValue(), 0.75f);
    top.OnKeyUp(UI_CODE_MOUSE, uiPackPos(75, 5));
    p->OnMouseMove(1, uiPackPos(10, 5));  // released: no tracking
    EXPECT_FLOAT_EQ(p->GetValue(), 0.75f);

    // Cleared so that the count below covers the key alone: one report for the press and one for
    // each repeat. A step is 0.1, so the value goes 0.85, 0.95 and then 1.0, where 1.05 is cut
    // off.
    top.notified.clear();
    top.OnKeyDown(UI_KEY_RIGHT, 0);
    EXPECT_NEAR(p->GetValue(), 0.85f, 1e-5);
    top.AdvanceTime(450);  // two full repeats, the second clamped
    EXPECT_FLOAT_EQ(p->GetValue(), 1.0f);
    EXPECT_EQ(top.notified.size(), 3u);
    top.OnKeyUp(UI_KEY_RIGHT, 0);
    top.OnKeyDown(UI_KEY_LEFT, 0);
    top.OnKeyUp(UI_KEY_LEFT, 0);
    top.AdvanceTime(1000);
    EXPECT_NEAR(p->GetValue(), 0.9f, 1e-5);

    // A bar of no width ignores presses.
    std::unique_ptr<UIProgress2> flat(Make<UIProgress2>("flat"));
    flat->m_width = 0;
    // Without a parent to give it the focus, the bar is made active by hand; otherwise its idle
    // state alone could explain the 0.
    flat->SetState(UI_STATE_ACTIVE);
    flat->SetValue(0.5f);
    EXPECT_EQ(flat->OnKeyDown(UI_CODE_MOUSE, uiPackPos(0, 5)), 0);  // no hit on a zero-size widget
    EXPECT_FLOAT_EQ(flat->GetValue(), 0.5f);
}

TEST_F(UiTest, DraggedProgress2CapturesEventsUntilReleased) {
    Recorder top;
    auto* p = static_cast<UIProgress2*>(top.AddChild(Make<UIProgress2>("vbar")));
    EXPECT_TRUE(p->m_vertical);
    top.SetFocusChild(0, 0);
    UIWnd other;
    uiSetCurrent(&top);
    // A vertical bar counts from its bottom edge: it spans y 100 to 200, so 175 gives (200 - 175)
    // / 100 = 0.25.
    EXPECT_EQ(uiSendKeyDown(UI_CODE_MOUSE, uiPackPos(5, 175)), 1);
    EXPECT_FLOAT_EQ(p->GetValue(), 0.25f);
    EXPECT_TRUE(uiIsCaptured(p));
    // Moves reach the captured bar even with another current window.
    uiSetCurrent(&other);
    EXPECT_EQ(uiSendMouseMove(1, uiPackPos(5, 300)), 1);
    EXPECT_FLOAT_EQ(p->GetValue(), 0.0f);
    // The release is far outside the bar and still counts, because the capture holds until then.
    EXPECT_EQ(uiSendKeyUp(UI_CODE_MOUSE, uiPackPos(5, 300)), 1);
    EXPECT_FALSE(uiIsCaptured(p));
    std::vector<int> codes;
    for (auto& n : top.notified) codes.push_back(n.second);
    EXPECT_EQ(codes, (std::vector<int>{UI_NOTIFY_PRESS, UI_NOTIFY_DRAG, UI_NOTIFY_RELEASE}));
    EXPECT_EQ(uiSendMouseMove(1, uiPackPos(5, 150)), 0);
    uiSetCurrent(&top);
    EXPECT_EQ(uiSendWheel(120, 0, 0), 1);
    EXPECT_NEAR(p->GetValue(), 0.1f, 1e-5);
    EXPECT_EQ(uiSendKeyDown(UI_KEY_UP, 0), 1);
    EXPECT_NEAR(p->GetValue(), 0.2f, 1e-5);
    // A destroyed widget leaves the capture list and the current window.
    uiCaptureAdd(p);
    uiSetCurrent(p);
    top.RemoveChild(p);
    EXPECT_EQ(uiGetCurrent(), nullptr);
    EXPECT_EQ(uiSendMouseMove(1, 0), 0);
}

TEST_F(UiTest, EditModeActsOnlyWithTheDebugSetting) {
    for (int debug : {0, 1}) {
        SCOPED_TRACE(debug);
        Recorder top;
        auto* b = static_cast<UIWndSprite*>(top.AddChild(Make<UIWndSprite>("button")));
        top.SetFocusChild(0, 0);
        g_uiEditMode = true;
        g_sysDebug = debug;
        top.OnKeyDown(UI_CODE_MOUSE, uiPackPos(31, 41));
        top.OnKeyUp(UI_CODE_MOUSE, uiPackPos(31, 41));
        if (!debug) {
            // The button behaves as usual.
            EXPECT_FALSE(b->IsEditSelected());
            EXPECT_EQ(top.notified.size(), 1u);
            continue;
        }
        EXPECT_TRUE(b->IsEditSelected());
        EXPECT_TRUE(top.notified.empty());
        EXPECT_EQ(b->m_state, UI_STATE_ACTIVE);
        // Key down is answered without effect and the move comes on key up: one Right pair shifts
        // x by 1, from 30 to 31, not by 2.
        EXPECT_EQ(top.OnKeyDown(UI_KEY_RIGHT, 0), 1);
        EXPECT_EQ(top.OnKeyUp(UI_KEY_RIGHT, 0), 1);
        top.OnKeyUp(UI_KEY_DOWN, 0);
        // Bit 29 is the Alt flag of a Windows key message. With it Left takes the width from 8 to
        // 7 and leaves x at 31.
        top.OnKeyUp(UI_KEY_LEFT, 1 << 29);  // Alt: resize
        EXPECT_EQ(b->m_x, 31);
        EXPECT_EQ(b->m_y, 41);
        EXPECT_EQ(b->m_width, 7);
        EXPECT_EQ(top.OnKeyUp(UI_KEY_F2, 0), 1);
        EXPECT_FALSE(b->IsEditSelected());
        std::ifstream in("ui.ini");
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find("x=31"), std::string::npos);
        EXPECT_NE(text.str().find("xs=7"), std::string::npos);
        // Dropping the loaded copy makes iniGetInt read the saved file. The [button] section had
        // no ys before, so the 4 can only come from the save.
        iniUnloadAll();
        const gFileName ini("ui.ini");
        EXPECT_EQ(iniGetInt(&ini, "button", "y", 0), 41);
        EXPECT_EQ(iniGetInt(&ini, "button", "ys", 0), 4);
        // Unselected, arrows go unanswered.
        EXPECT_EQ(top.OnKeyUp(UI_KEY_RIGHT, 0), 0);
    }
}

// Holds Shift on the test window as the main loop would see it.
struct ShiftHeld : synth::InputSender {
    explicit ShiftHeld(plat::Window* window) : window(window) {
        g_sysWindow = window;
        Target(*window);
        Press(true);
    }
    // Shift goes up while the window is still in g_sysWindow; a key left down would affect later
    // uses of the same window.
    ~ShiftHeld() {
        Press(false);
        g_sysWindow = nullptr;
    }
    // PumpEvents takes in the sent key and the loop then empties the message queue, so the key
    // changes the held state and no message lingers.
    void Press(bool down) {
        Key(down, synth::kKeyLeftShift, synth::kScanLeftShift, down ? synth::kModLeftShift : 0);
        window->PumpEvents();
        plat::Message m;
        while (window->PeekMessage(&m)) {
        }
    }
    plat::Window* window;
};

TEST_F(UiTest, EditModeArrowsStepTenPixelsWithShift) {
    Recorder top;
    auto* b = static_cast<UIWndSprite*>(top.AddChild(Make<UIWndSprite>("button")));
    g_sysDebug = 1;
    g_uiEditMode = true;
    top.OnKeyUp(UI_CODE_MOUSE, uiPackPos(31, 41));
    ASSERT_TRUE(b->IsEditSelected());
    {
        ShiftHeld shift(s_window.get());
        ASSERT_TRUE(sysKeyHeld(plat::kVkShift));
        // Three steps of ten: x from 30 to 40, y from 40 to 30, and with Alt the height from 4 to
        // 14.
        top.OnKeyUp(UI_KEY_RIGHT, 0);
        top.OnKeyUp(UI_KEY_UP, 0);
        top.OnKeyUp(UI_KEY_DOWN, 1 << 29);  // Alt: the size grows by ten
    }
    EXPECT_FALSE(sysKeyHeld(plat::kVkShift));
    EXPECT_EQ(b->m_x, 40);
    EXPECT_EQ(b->m_y, 30);
    EXPECT_EQ(b->m_height, 14);
    top.OnKeyUp(UI_KEY_LEFT, 0);  // Shift let go: one pixel again
    EXPECT_EQ(b->m_x, 39);
}

TEST_F(UiTest, StateChangesPlayTheWidgetsSounds) {
    plat::Mixer mixer;
    sndHost host;
    host.mixer = &mixer;
    ASSERT_EQ(sndInitHost(host), 1);
    const std::vector<int16_t> samples(4410 * 2, 1000);
    const soundgen::Bytes wav = soundgen::Wav(soundgen::AsBytes(samples), 2, 44100, 16);
    for (const char* name : {"data/over.wav", "data/press.wav"}) dir.Write(name, std::string(wav.begin(), wav.end()));
    dir.Write("snd.ini", "[b]\nx=0\ny=0\nxs=10\nys=10\nsndNormalActive=data/over.wav\nsndActivePress=data/press.wav\n");
    auto* w = new UIWndSprite;
    w->Load("snd.ini", "b");

    // Which of the two files is playing now.
    auto playing = [] {
        std::vector<std::string> out;
        int count = 0;
        sSound* const* table = sndTable(&count);
        for (int i = 0; i < count; ++i)
            if (table[i] && sndIsPlaying(table[i])) out.emplace_back(table[i]->name.c_str());
        return out;
    };
    struct Step {
        int state;
        std::vector<std::string> heard;
    };
    // The lists add up, since over.wav is still playing when press.wav starts. A row equal to the
    // one above means that no other file was started.
    const Step steps[] = {
        {UI_STATE_ACTIVE, {"data/over.wav"}},                   // normal -> active
        {UI_STATE_PRESS, {"data/over.wav", "data/press.wav"}},  // active -> press
        {UI_STATE_ACTIVE, {"data/over.wav", "data/press.wav"}}, // back: nothing new
        {UI_STATE_NORMAL, {"data/over.wav", "data/press.wav"}},
    };
    for (const Step& step : steps) {
        w->SetState(step.state);
        EXPECT_EQ(playing(), step.heard) << "to state " << step.state;
    }
    // The widget holds sounds, so it is deleted by hand before sndDone; a unique_ptr would delete
    // it only after.
    delete w;
    sndDone();
}

TEST_F(UiTest, CaptionLinesAreTwoLineHeightsApartAndBoundsAreFramed) {
    std::unique_ptr<UIWndSprite> b(Make<UIWndSprite>("button"));
    // The comma releases the sprite first and then yields the null to store, so Draw has only the
    // caption to put out.
    b->m_sprites[1] = (grReleaseSprite(b->m_sprites[1]), nullptr);
    Quads();
    b->Draw();
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 4u);  // "Go", "On"
    EXPECT_EQ(quads[0][0].x, 30);
    EXPECT_EQ(quads[0][0].y, 40);
    EXPECT_EQ(quads[2][0].x, 30);
    // The second line starts at 40 + 2 * 10, the font's line height being 10.
    EXPECT_EQ(quads[2][0].y, 60);

    g_uiShowBounds = true;
    for (bool selected : {false, true}) {
        b->m_flags = uint8_t(selected ? b->m_flags | 8 : b->m_flags & ~8);
        rec->ClearDraws();
        b->Draw();
        // Batched geometry has to be flushed before the recorder can see it.
        grFlush();
        int frames = 0;
        for (const auto& d : rec->Draws())
            if (d.type == plat::PrimitiveType::LineStrip) {
                ++frames;
                EXPECT_EQ(d.vertices[0].diffuse, selected ? 0xFFFFFFFFu : 0xFFFF00FFu);
                EXPECT_EQ(d.vertices[2].x, 38);
                EXPECT_EQ(d.vertices[2].y, 44);
            }
        EXPECT_EQ(frames, 1);
    }
}

TEST_F(UiTest, StatePicturesFollowTheStateAndItsFlipBits) {
    std::unique_ptr<UIWndSprite> b(Make<UIWndSprite>("button"));
    b->m_text.clear();
    Quads();
    b->Draw();
    auto q = Quads();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(Xyuv(q[0][0])[0], 30);
    EXPECT_LT(q[0][0].u, q[0][1].u);
    b->SetState(UI_STATE_ACTIVE);  // mirrored in x
    b->Draw();
    q = Quads();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0][0].x, 30);
    EXPECT_GT(q[0][0].u, q[0][1].u);
    b->SetState(UI_STATE_PRESS);  // no picture
    b->Draw();
    EXPECT_TRUE(Quads().empty());
    // The state goes back to normal, which has a picture, so the empty result can only come from
    // being hidden.
    b->SetHidden(true);
    b->SetState(UI_STATE_NORMAL);
    b->Draw();
    EXPECT_TRUE(Quads().empty());
}

TEST_F(UiTest, TextWrapsAtSpacesSoftHyphensAndForcedBreaks) {
    std::unique_ptr<UITextStatic> t(Make<UITextStatic>("text"));
    struct Case {
        const char16_t* text;
        std::vector<std::u16string> lines;
    };
    // The box is 20 wide and holds two glyphs of 8. "abcd" would take 32, so it splits at the soft
    // hyphen, which then shows as '-'; "ab" takes 16 and fits, so its soft hyphen vanishes. "<>"
    // breaks even where the line has room.
    const Case cases[] = {{u"ab cd", {u"ab", u"cd"}},
                          {u"abc d", {u"abc", u"d"}},  // a word wider than the box keeps its line
                          {u"a<>b", {u"a", u"b"}},
                          {u"ab\u00ADcd", {u"ab-", u"cd"}},
                          {u"a\u00ADb", {u"ab"}}};
    for (const Case& c : cases) {
        t->m_text = c.text;
        EXPECT_EQ(t->WrapLines(), c.lines);
    }
    t->m_text = u"ab cd";
    Quads();
    t->Draw();
    const auto q = Quads();
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[2][0].y - q[0][0].y, 10);  // one line height
}

TEST_F(UiTest, ThreePieceButtonRepeatsItsMiddleBetweenTheEnds) {
    std::unique_ptr<UIWndButtonIE> b(Make<UIWndButtonIE>("ie"));
    Quads();
    b->Draw();
    const auto q = Quads();
    // The button runs from x 10 to 40. The ends take 8 each, leaving 18 to 32: one whole middle
    // piece ends at 26 and the next is cut to 6 pixels.
    ASSERT_EQ(q.size(), 4u);  // left, right, middle, middle cut
    EXPECT_EQ(q[0][0].x, 10);
    EXPECT_EQ(q[1][0].x, 32);
    EXPECT_EQ(q[2][0].x, 18);
    EXPECT_EQ(q[3][0].x, 26);
    EXPECT_EQ(q[3][1].x, 32);
}

TEST_F(UiTest, PromptWindowShowsWhileTheButtonIsActive) {
    UIWnd top;
    auto* b = static_cast<UIWndButtonPrompt*>(top.AddChild(Make<UIWndButtonPrompt>("button")));
    b->m_prompt = new UIWnd;
    // The second child is there to take the focus away. AddChild focuses it at once, so the next
    // line is a real change of focus.
    top.AddChild(new UIWndSprite);
    top.SetFocusChild(0, 0);
    EXPECT_FALSE(b->m_prompt->IsHidden());
    top.SetFocusChild(1, 0);
    EXPECT_TRUE(b->m_prompt->IsHidden());
    b->Reload(0);  // no "prompt" key: the window goes
    EXPECT_EQ(b->m_prompt, nullptr);
}

TEST_F(UiTest, SwitchSelectPlacesItsArrowsAndAlternatives) {
    Recorder top;
    auto* s = static_cast<UISwitchSelect*>(top.AddChild(Make<UISwitchSelect>("sel")));
    EXPECT_EQ(s->m_left.m_x, 0);
    EXPECT_EQ(s->m_right.m_x, 50);
    ASSERT_EQ(s->ChildCount(), 2);
    // What the arrows leave over goes to the alternatives: 60 - 2 * 10 = 40, starting at x 10 in
    // place of the x=1 in [alt0].
    EXPECT_EQ(s->Child(0)->m_width, 40);
    EXPECT_EQ(s->Child(0)->m_x, 10);
    top.SetFocusChild(0, 0);
    const int start = s->m_focus;
    EXPECT_EQ(top.OnKeyDown(UI_CODE_MOUSE, uiPackPos(55, 5)), 1);  // on the right arrow
    EXPECT_EQ(s->m_right.m_state, UI_STATE_PRESS);
    EXPECT_EQ(top.OnKeyUp(UI_CODE_MOUSE, uiPackPos(55, 5)), 1);
    EXPECT_EQ(s->m_focus, (start + 1) % 2);
    s->MoveBy(5, 0);
    // The arrows are members and not children, as the child count of 2 shows, and have to follow
    // the move as well.
    EXPECT_EQ(s->m_left.m_x, 5);
    EXPECT_EQ(s->m_right.m_x, 55);
}

// Where the world matrix puts two points while a child is drawn.
struct Probe : UIWnd {
    // Points are row vectors here: m[0] and m[4] weigh x and y for the new x, and m[12] and m[13]
    // hold the translation.
    int Draw() override {
        grMatrix m;
        grGetMatrix(&m);
        for (const auto& p : points)
            seen.push_back({p.first * m.m[0] + p.second * m.m[4] + m.m[12],
                            p.first * m.m[1] + p.second * m.m[5] + m.m[13]});
        return 0;
    }
    std::vector<std::pair<float, float>> points{{5, 5}, {0, 0}}, seen;
};

TEST_F(UiTest, EffectScalesAndMovesTheWidgetAboutItsCentre) {
    struct Case {
        int type, elapsed;
        float scale;
        std::pair<float, float> centre, corner;
    };
    // The centre starts at (5, 5) and travels to (50, 60) while the scale goes from 1 to its
    // target. Half way the centre is 5 + 45 / 2 = 27.5 and 5 + 55 / 2 = 32.5, the scale is 2, and
    // the corner lies 5 * 2 = 10 before it. Type 5 turns the half into a quarter, so x is 5 + 45 /
    // 4 = 16.25.
    const Case cases[] = {
        {1, 100, 3, {50, 60}, {35, 45}},                 // at its end
        {1, 50, 3, {27.5f, 32.5f}, {17.5f, 22.5f}},      // half way
        {5, 50, 1, {16.25f, 18.75f}, {11.25f, 13.75f}},  // eased: a quarter of the way
        {2, 0, 3, {50, 60}, {35, 45}},                   // even types run backward from the end
    };
    for (const Case& c : cases) {
        UIWnd w;
        w.m_width = w.m_height = 10;
        auto* probe = static_cast<Probe*>(w.AddChild(new Probe));
        w.StartEffect(c.type, 100);
        w.m_effect->x = 50;
        w.m_effect->y = 60;
        w.m_effect->scale = c.scale;
        w.AdvanceTime(c.elapsed);
        w.Draw();
        ASSERT_EQ(probe->seen.size(), 2u);
        EXPECT_NEAR(probe->seen[0].first, c.centre.first, 1e-3) << c.type << " " << c.elapsed;
        EXPECT_NEAR(probe->seen[0].second, c.centre.second, 1e-3);
        EXPECT_NEAR(probe->seen[1].first, c.corner.first, 1e-3);
        EXPECT_NEAR(probe->seen[1].second, c.corner.second, 1e-3);
        grMatrix after;
        // Draw has to restore the world matrix, or the effect would move whatever is drawn next.
        grGetMatrix(&after);
        EXPECT_EQ(after.m[12], 0.0f);  // popped
    }
}

struct UiPixels : PixelTest {
    void SetUp() override {
        PixelTest::SetUp();
        OpenGl(64, 64);
        grBeginScene();
        g_uiShowBounds = false;
    }
    void TearDown() override {
        grPresent(nullptr, nullptr);
        iniUnloadAll();
        g_grSpriteTable.DeleteAll();
        PixelTest::TearDown();
    }
};

TEST_F(UiPixels, SpriteWidgetShowsItsPictureTintedByItsColour) {
    Bytes rows;
    for (int i = 0; i < 8 * 4; ++i) rows.insert(rows.end(), {0xFF, 0xFF, 0xFF, 0xFF});
    dir.Write("w.png", "");
    writeFile(dir.Path("w.png"), makePng(8, 4, 6, 8, rows));
    dir.Write("p.ini", "[pic]\nx=10\ny=20\nnormal=w.png\n");
    UIWndSprite w;
    w.Load("p.ini", "pic");
    w.Draw();
    // The picture covers x 10 to 17 and y 20 to 23, so (12, 22) is inside and 18 is the first
    // column past it.
    EXPECT_EQ(At(12, 22), 0xFFFFFFFFu);
    EXPECT_EQ(At(18, 22), 0xFF000000u);
    // The tint multiplies the picture's colour, and white times green is green.
    w.SetColor(0xFF00FF00u);
    w.Draw();
    EXPECT_TRUE(Near(At(12, 22), 0xFF00FF00u));
}

}  // namespace
