// The text edit through the scene's input dispatch: focus from presses,
// the characters it takes, the width limit, the label and cursor layout for
// the three alignments, and the cursor's blink.

#include "gui/text_edit.h"

#include "engine/core/debug_output.h"
#include "engine/graphics/image.h"
#include "engine/graphics/sprite.h"
#include "framework/draw_object.h"
#include "framework/text_label_bm.h"
#include "tests/engine/user_fixture.h"
#include "tests/framework/scene_probes.h"
#include "tests/support/log_capture.h"
#include "tests/support/pictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every character the tests type has a glyph 10 pixels wide, so only the
// field decides what it takes; the line break has one too, so it is kept.
// Line height 20.
std::string FontText() {
    // The Cyrillic letters run from 0x410 to 0x44F; 0x40F and 0x450 are their direct neighbours.
    // They and the two Yo get glyphs too, so when a test sees one refused, a missing glyph cannot
    // be the reason.
    std::vector<int> codes = {10, ' ', '.', ',', '!', '-', '_', '\\', 0x401, 0x40F, 0x450, 0x451};
    for (int c = '0'; c <= '9'; ++c) codes.push_back(c);
    for (int c = 'A'; c <= 'Z'; ++c) codes.push_back(c);
    for (int c = 'a'; c <= 'z'; ++c) codes.push_back(c);
    for (int c = 0x410; c <= 0x44F; ++c) codes.push_back(c);
    std::string xml = R"(<?xml version="1.0"?><font><common lineHeight="20" base="16"/>)"
                      R"(<pages><page id="0" file="f_0.tga"/></pages><chars>)";
    // The advance of 10, not the picture width of 8, sets how wide a text measures, so "AAA" is 30
    // wide and a text's width is ten times its length.
    for (int c : codes)
        xml += "<char id=\"" + std::to_string(c) +
               "\" x=\"0\" y=\"0\" width=\"8\" height=\"10\" xoffset=\"0\" yoffset=\"0\" xadvance=\"10\"/>";
    return xml + "</chars></font>";
}

// Writes each call down with the field's name, so a test can compare which delegate ran, for which
// field and how often.
struct Listener : IDelegateCalled {
    std::vector<std::string> calls;
    void Enter(CTextEdit* e) { calls.push_back("enter " + e->GetName()); }
    void Escape(CTextEdit* e) { calls.push_back("escape " + e->GetName()); }
};

// Holds a bare layer as the scene. Fields are added to it as raw pointers and go when TearDown
// deletes the layer, so a test must not delete one itself.
struct TextEditTest : UserTest {
    // At 0.05 s a frame, a 0.1 s fade lasts 2 frames and a 0.5 s phase lasts 10, which is how the
    // blink tests count.
    static constexpr float kDt = 0.05f;

    void SetUp() override {
        UserTest::SetUp();
        debugLog.Clear();
        // The font and the pictures have to be on disk before MakeEdit runs, because the field is
        // constructed from their names.
        dir.Write("game.ini", "[main]\r\ncurLang=en\r\n");
        dir.Write("f.fnt", FontText());
        WritePicture("f_0.tga", 16, 16);
        WritePicture("bg.tga", 100, 30);
        WritePicture("cursor.tga", 4, 20);
        root = new CLayer();
    }
    void TearDown() override {
        // The scene goes while the sprite table still stands, then the table is emptied, and the
        // base fixture is torn down last.
        delete root;
        g_grSpriteTable.DeleteAll();
        UserTest::TearDown();
    }
    // The leading :: is needed: without it the member's own name would be found first and the call
    // would recurse.
    void WritePicture(const std::string& name, int w, int h) { ::WritePicture(dir.Path(name), w, h); }

    // At (100, 50) of the root: a 100 x 30 field, so ten characters fit.
    CTextEdit* MakeEdit(const std::string& bg = "bg.tga") {
        CTextEdit* e = new CTextEdit(bg, "cursor.tga", "f.fnt");
        e->SetName("name");
        e->Move(100, 50);
        root->AddChild(e, -1);
        e->m_onEnter.AddFunc(&listener, &Listener::Enter);
        e->m_onEscape.AddFunc(&listener, &Listener::Escape);
        return e;
    }
    bool Down(vec2 p, int button = 1) {
        SEventHandled handled;
        root->DispatchMouseDown(button, p, &handled);
        return handled;
    }
    // With alreadyHandled set, the character goes through the scene as if another widget had taken
    // it first; the result is then true whatever the field does.
    bool Type(int ch, bool alreadyHandled = false) {
        SEventHandled handled(alreadyHandled);
        root->DispatchChar(ch, &handled);
        return handled;
    }
    void Step(int frames = 1) {
        // Time passes in single frames rather than one long update, so the blink goes through its
        // phases as it would in the game.
        for (int i = 0; i < frames; ++i) root->UpdateTree(kDt);
    }
    static float Cursor(CTextEdit* e) { return e->GetCursorImage()->GetOpacity(); }

    CLayer* root = nullptr;
    Listener listener;
    LogCapture debugLog;
};

// The field sees a press even when the widget in front has consumed it: such a press takes the
// focus away, inside the field as well as outside, and never gives it. The right button changes
// nothing in either direction.
TEST_F(TextEditTest, PressesGiveAndTakeTheFocus) {
    CTextEdit* e = MakeEdit();
    // Another widget in front that takes every press.
    auto* other = new probes::Node("other");
    other->consume = true;
    root->AddChild(other, 0);
    struct Case {
        const char* what;
        vec2 pos;
        int button;
        bool consumed;    // by the widget in front
        bool focusedBefore;
        bool handled;
        bool focused;
    };
    // The field covers x 100 to 200 and y 50 to 80, so (150, 65) is its centre and (250, 65) lies
    // 50 pixels past its right side. A press at exactly x = 100 counts as outside.
    const Case cases[] = {
        {"inside", {150, 65}, 1, false, false, true, true},
        {"inside, focused", {150, 65}, 1, false, true, true, true},
        {"outside", {250, 65}, 1, false, true, false, false},
        {"on the left edge", {100, 65}, 1, false, true, false, false},
        {"outside, handled by another widget", {250, 65}, 1, true, true, true, false},
        {"inside, handled by another widget", {150, 65}, 1, true, false, true, false},
        {"right button inside", {150, 65}, 2, false, false, false, false},
        {"right button outside", {250, 65}, 2, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The focus is set directly before each press, so no case depends on how the one before it
        // ended.
        e->SetFocus(c.focusedBefore);
        other->consume = c.consumed;
        other->SetMouseEnable(c.consumed);
        EXPECT_EQ(Down(c.pos, c.button), c.handled);
        EXPECT_EQ(e->IsFocused(), c.focused);
        // No frame is stepped between the press and this check: the cursor has to appear or vanish
        // together with the focus, without a fade.
        EXPECT_EQ(Cursor(e), c.focused ? 1.0f : 0.0f);
    }
}

TEST_F(TextEditTest, FocusedFieldConsumesKeysAndMotionsInsideIt) {
    CTextEdit* e = MakeEdit();
    for (bool focused : {false, true}) {
        e->SetFocus(focused);
        SEventHandled down, up, typed;
        root->DispatchKeyDown(37, &down);
        root->DispatchKeyUp(37, &up);
        root->DispatchChar('a', &typed);
        EXPECT_EQ(bool(down), focused);
        EXPECT_EQ(bool(up), focused);
        EXPECT_EQ(bool(typed), focused);
    }
    // Motion depends on the pointer alone, so it is tested without the focus. The point (150, 95)
    // is 15 pixels below the field's bottom edge.
    e->SetFocus(false);
    SEventHandled inside, outside;
    root->DispatchMouseMove(0, {150, 65}, &inside);
    root->DispatchMouseMove(0, {150, 95}, &outside);
    EXPECT_TRUE(inside);
    EXPECT_FALSE(outside);
    // The letter was sent in both passes of the loop, and the one sent without the focus left no
    // trace.
    EXPECT_EQ(e->GetText(), u"a");
}

TEST_F(TextEditTest, TypedCharacters) {
    struct Case {
        int ch;
        const char16_t* before;
        const char16_t* after;
        const char* trace;    // what the debug output gets
        const char* call;     // the delegate that runs, if any
    };
    // Both ends of each accepted range are typed, and for the Cyrillic one its neighbours as well.
    // 0x10410 would turn into the accepted 0x410 if it were cut to 16 bits before the test. Codes
    // 8 and 127 both remove the last character and do nothing to an empty text. The debug output
    // gets a line for accepted characters, not for refused or control ones.
    const Case cases[] = {
        {'A', u"ab", u"abA", "key = 65\n", nullptr},
        {'Z', u"ab", u"abZ", "key = 90\n", nullptr},
        {'a', u"ab", u"aba", "key = 97\n", nullptr},
        {'z', u"ab", u"abz", "key = 122\n", nullptr},
        {'0', u"ab", u"ab0", "key = 48\n", nullptr},
        {'9', u"ab", u"ab9", "key = 57\n", nullptr},
        {0x410, u"ab", u"ab\u0410", "key = 1040\n", nullptr},
        {0x44F, u"ab", u"ab\u044F", "key = 1103\n", nullptr},
        {0x40F, u"ab", u"ab", "", nullptr},
        {0x450, u"ab", u"ab", "", nullptr},
        {0x401, u"ab", u"ab", "", nullptr},    // the two Yo are not taken
        {0x451, u"ab", u"ab", "", nullptr},
        {' ', u"ab", u"ab", "", nullptr},
        {'.', u"ab", u"ab", "", nullptr},
        {'_', u"ab", u"ab", "", nullptr},
        {'\\', u"ab", u"ab", "", nullptr},
        {-1, u"ab", u"ab", "", nullptr},
        {0x10410, u"ab", u"ab", "", nullptr},
        {8, u"ab", u"a", "", nullptr},
        {127, u"ab", u"a", "", nullptr},
        {8, u"", u"", "", nullptr},
        {127, u"", u"", "", nullptr},
        {13, u"ab", u"ab", "", "enter name"},
        {27, u"ab", u"ab", "", "escape name"},
    };
    CTextEdit* e = MakeEdit();
    e->SetFocus(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "character " << c.ch);
        e->SetText(c.before);
        // Cleared after SetText, so that what is compared below comes from the typed character
        // alone.
        debugLog.Clear();
        listener.calls.clear();
        // 15 frames are 0.75 s. The cursor fades in until 0.1 s, stays until 0.6 s and is gone at
        // 0.7 s, so it is hidden here.
        Step(15);    // the cursor is in its hidden half
        // An assertion, because the last check of the loop proves nothing unless the cursor was
        // hidden before the character came.
        ASSERT_EQ(Cursor(e), 0.0f);
        EXPECT_TRUE(Type(c.ch)) << "a focused field consumes every character";
        EXPECT_EQ(e->GetText(), c.after);
        EXPECT_EQ(e->GetLabel()->GetText(), c.after);
        EXPECT_EQ(debugLog.Text(), c.trace);
        EXPECT_EQ(listener.calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
        EXPECT_EQ(Cursor(e), 1.0f) << "each character shows the cursor again";
    }
    // Unfocused, or handled by someone else: nothing at all.
    for (bool focused : {false, true}) {
        e->SetText(u"ab");
        e->SetFocus(focused);
        // Each pass has one reason to refuse: first the field has no focus and the character stays
        // unhandled, then it has the focus but the character arrives already handled.
        EXPECT_EQ(Type('c', focused), focused);
        EXPECT_EQ(e->GetText(), u"ab");
    }
}

TEST_F(TextEditTest, TextNeverGrowsWiderThanTheMaximum) {
    CTextEdit* e = MakeEdit();
    e->SetFocus(true);
    EXPECT_EQ(e->GetMaxTextSize(), 100.0f) << "the background's width";
    for (int i = 0; i < 12; ++i) Type('A');
    EXPECT_EQ(e->GetText(), u"AAAAAAAAAA") << "ten fit exactly, the rest are dropped";
    // Removing one letter leaves 90 pixels, so one more of 10 fits again, and a Cyrillic letter is
    // measured like a Latin one.
    Type(8);
    Type(0x416);
    EXPECT_EQ(e->GetText(), u"AAAAAAAAA\u0416");

    // Eleven letters need 110 pixels. SetText refuses such a text whole instead of cutting it to
    // what fits.
    e->SetText(u"BBBBBBBBBBB");
    EXPECT_EQ(e->GetText(), u"AAAAAAAAA\u0416") << "a text that is too wide keeps the old one";
    // The 100-pixel text already in the field survives the smaller limit; the limit is tested when
    // a new text comes. Six letters (60) are refused, five (50) fit exactly.
    e->SetMaxTextSize(50);
    e->SetText(u"BBBBBB");
    EXPECT_EQ(e->GetText(), u"AAAAAAAAA\u0416");
    e->SetText(u"BBBBB");
    EXPECT_EQ(e->GetText(), u"BBBBB");
    Type('C');
    EXPECT_EQ(e->GetText(), u"BBBBB");
    // Removing never tests the width.
    e->SetMaxTextSize(0);
    Type(8);
    EXPECT_EQ(e->GetText(), u"BBBB");
}

TEST_F(TextEditTest, EditingAMultiLineTextAddsNoLines) {
    CTextEdit* e = MakeEdit();
    e->SetFocus(true);
    // The text holds a backslash and an n as two characters, which the label shows as a line
    // break. Typing and removing must not double that break: "cd" becomes "cde", then "cd", then
    // "c", still on the second line.
    e->SetText(u"ab\\ncd");
    ASSERT_EQ(e->GetLabel()->GetLines().size(), 2u);
    Type('e');
    Type(8);
    Type(8);
    EXPECT_EQ(e->GetLabel()->GetLines(), (std::vector<std::u16string>{u"ab\n", u"c"}));
}

TEST_F(TextEditTest, WithoutABackgroundTheFieldShowsNoTextButOwnsItsLabel) {
    CTextEdit* e = MakeEdit("");
    ASSERT_NE(e->GetLabel(), nullptr);
    EXPECT_TRUE(e->HasChild(e->GetLabel()));
    EXPECT_FALSE(e->GetLabel()->IsVisible());
    EXPECT_EQ(e->GetSize(), vec2(0, 0));
    e->SetShiftLabel({5, 5});
    // No width limit without a background.
    e->SetText(u"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
    // 75 letters measure 750 pixels, far more than the 100 a background of this size would allow.
    EXPECT_EQ(e->GetText().size(), 75u);
    EXPECT_EQ(e->GetLabel()->CTextLabel<unsigned short>::GetPos(), vec2(0, 0)) << "the label offset needs a background";

    // A background given later shows the label above it.
    e->SetImages("bg.tga", "");
    EXPECT_TRUE(e->GetLabel()->IsVisible());
    // Child 0 is the one in front, so the text has to come before the background or it would be
    // covered.
    EXPECT_EQ(e->GetChild(0), e->GetLabel());
    EXPECT_EQ(e->GetChild(1), e->GetBgImage());
    EXPECT_EQ(e->GetSize(), vec2(100, 30));
    EXPECT_EQ(e->GetMaxTextSize(), 100.0f);
}

// For the centred case p is the field's middle (50, 15) plus the offset (2, 3), so (52, 18). The
// text spans 37 to 67, and the cursor offset of 1 gives x = 68. The cursor is 20 high and centred
// on y = 18, so its top is at 8. Alignments 1 and 2 start from the field's left and right edge
// instead, giving x = 2 and x = 102.
TEST_F(TextEditTest, LayoutByAlignmentPutsTheCursorAfterTheText) {
    struct Case {
        int align;
        vec2 labelPos;
        vec2 cursorCorner;    // top-left corner of the 4 x 20 cursor
    };
    // Text "AAA", 30 x 20; label offset (2, 3); cursor offset (1, 0).
    const Case cases[] = {
        {0, {52, 18}, {68, 8}},     // centred on p: the text ends at 67
        {1, {2, 18}, {33, 8}},      // from p: the text ends at 32
        {2, {102, 18}, {103, 8}},   // ending at p
    };
    CTextEdit* e = MakeEdit();
    e->SetText(u"AAA");
    e->SetShiftLabel({2, 3})->SetShiftCursor({1, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        e->SetAlign(c.align);
        EXPECT_EQ(e->GetLabel()->CTextLabel<unsigned short>::GetPos(), c.labelPos);
        EXPECT_EQ(e->GetLabel()->GetAlign(), c.align);
        EXPECT_EQ(e->GetCursorImage()->GetPos(), c.cursorCorner);
    }
    // The cursor follows the text as it changes.
    e->SetAlign(1)->SetShiftCursor({0, 0});
    // Five letters from x = 2 end at 52. With an empty text the cursor falls back to the start, x
    // = 2.
    e->SetText(u"AAAAA");
    EXPECT_EQ(e->GetCursorImage()->GetPos(), vec2(52, 8));
    e->SetText(u"");
    EXPECT_EQ(e->GetCursorImage()->GetPos(), vec2(2, 8));
}

TEST_F(TextEditTest, ColourGoesToTheLabel) {
    CTextEdit* e = MakeEdit();
    e->SetTextColor(sColor4c(10, 20, 30, 255));
    EXPECT_EQ(e->GetLabel()->GetColor().Word(), sColor4c(10, 20, 30, 255).Word());
    EXPECT_EQ(e->GetTextColor().Word(), sColor4c(10, 20, 30, 255).Word());
}

// A full cycle is 24 frames: shown from 2 to 12, fading to 14, hidden to 24. Frame 13 is therefore
// halfway through the fade, and frame 30 is frame 6 of the second cycle.
TEST_F(TextEditTest, CursorBlinksWhileFocused) {
    CTextEdit* e = MakeEdit();
    EXPECT_EQ(Cursor(e), 0.0f) << "hidden until focused";
    e->SetFocus(true);
    EXPECT_EQ(Cursor(e), 1.0f);
    // Fade in 0.1 s, shown 0.5 s, fade out 0.1 s, hidden 0.5 s.
    const struct {
        int frame;
        float opacity;
    } marks[] = {{10, 1}, {13, 0.5f}, {20, 0}, {30, 1}, {44, 0}, {54, 1}};
    int frame = 0;
    for (const auto& m : marks) {
        Step(m.frame - frame);
        frame = m.frame;
        EXPECT_NEAR(Cursor(e), m.opacity, 0.01f) << "frame " << m.frame;
    }
    e->SetFocus(false);
    EXPECT_EQ(Cursor(e), 0.0f);
    // After 30 frames a blink that was still running would be in its shown phase, so a cursor at 0
    // means that it has stopped.
    Step(30);
    EXPECT_EQ(Cursor(e), 0.0f) << "no blink without the focus";

    // A new blink time shows from the next time the cursor is shown.
    e->SetFocus(true);
    e->SetBlinkTime(0.2f);
    // With the new time the cursor would be hidden at frame 10; with the old one it is shown until
    // frame 12, which tells the two apart.
    Step(10);
    EXPECT_EQ(Cursor(e), 1.0f) << "the running blink keeps its timing";
    e->ShowCursor();
    Step(10);    // fade 2, shown 4, fade 2, hidden from frame 9
    EXPECT_EQ(Cursor(e), 0.0f);
    EXPECT_EQ(e->GetBlinkTime(), 0.2f);
}

TEST_F(TextEditTest, NewCursorPictureBlinksInPlaceOfTheOld) {
    CTextEdit* e = MakeEdit();
    e->SetFocus(true);
    CDrawObjectChild* old = e->GetCursorImage();
    e->SetImages("", "cursor.tga");
    // The replaced picture is marked for deletion rather than deleted on the spot, so the old
    // pointer is read here, before any frame is stepped.
    EXPECT_TRUE(old->IsDeletePending());
    EXPECT_EQ(e->GetChild(0), e->GetCursorImage());
    EXPECT_EQ(Cursor(e), 1.0f);
    Step(20);
    EXPECT_EQ(Cursor(e), 0.0f);
    Step(10);
    EXPECT_EQ(Cursor(e), 1.0f);
}

}  // namespace
