// SDL events pushed through the real event path come out of the window as
// window messages, packed as the engine's window procedure expects them.

#include <gtest/gtest.h>

#include "tests/platform/sdl_events.h"

#include <SDL.h>

#include <cstring>
#include <thread>
#include <vector>

#include "platform/window/messages.h"
#include "platform/window/window.h"

namespace plat {
// Printed in hexadecimal, as the packing is read.
std::ostream& operator<<(std::ostream& os, const Message& m) {
    // std::hex stays set on a stream, so std::dec at the end is what keeps later numbers, such as
    // the index in a failure text, decimal.
    return os << std::hex << "{0x" << m.id << ", 0x" << m.wParam << ", 0x" << m.lParam << "}" << std::dec;
}
}  // namespace plat

namespace {

using plat::Message;

// Some packed literals below are worked out from these sizes: 320 + 80 = 400 is the 0x0190 in
// 0xFFF40190 of the captured drag. Changing the width means working those out again.
constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kLeft = 40;
constexpr int kTop = 30;

// Holds just the three fields that are compared, so the tables below can list messages as plain
// braces.
struct Expected {
    uint32_t id;
    uintptr_t wParam;
    intptr_t lParam;
};

// The operands differ in type, so a comparison is written with the received message on the left
// and the expected one on the right.
bool operator==(const Message& a, const Expected& b) {
    return a.id == b.id && a.wParam == b.wParam && a.lParam == b.lParam;
}

// Same layout as for Message, so got and want can be compared digit by digit in a failure text.
std::ostream& operator<<(std::ostream& os, const Expected& m) {
    return os << std::hex << "{0x" << m.id << ", 0x" << m.wParam << ", 0x" << m.lParam << "}" << std::dec;
}

// Gives each test a hidden window of its own. Tests push SDL events through the inherited senders,
// which need windowId from SetUp, and then take the resulting messages with Drain or Characters.
class WindowMessages : public ::testing::Test, protected SdlEventSender {
protected:
    void SetUp() override {
        std::string error;
        plat::WindowDesc desc;
        desc.width = kWidth;
        desc.height = kHeight;
        desc.x = kLeft;
        desc.y = kTop;
        desc.hidden = true;
        window = plat::Window::Create(desc, &error);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use window without
        // checking it for null.
        ASSERT_TRUE(window) << error;
        windowId = SDL_GetWindowID(static_cast<SDL_Window*>(window->NativeHandle()));
        // Left in the queue, these messages would come first in a test's list and break the exact
        // comparisons.
        Drain();  // whatever the driver said about the new window
    }

    // Takes messages until PeekMessage returns false. Pushed events are turned into messages on
    // the way, so state such as KeyHeld is checked after a call to this.
    std::vector<Message> Drain() {
        std::vector<Message> out;
        Message m;
        while (window->PeekMessage(&m)) out.push_back(m);
        return out;
    }


    // Returns the wParam of the messages with the given id and drops the others, so a test that
    // also needs the key messages has to call Drain instead.
    std::vector<uintptr_t> Characters(uint32_t msgId = plat::kMsgChar) {
        std::vector<uintptr_t> out;
        for (const Message& m : Drain())
            if (m.id == msgId) out.push_back(m.wParam);
        return out;
    }

    // gtest builds a new fixture object for each test, so the window goes away with its test.
    std::unique_ptr<plat::Window> window;
};

// The sizes are compared first because the loop indexes both lists. ASSERT_EQ leaves only this
// function, so the calling test carries on after a mismatch.
void ExpectMessages(const std::vector<Message>& got, const std::vector<Expected>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(got[i] == want[i]) << what << " #" << i << ": got " << got[i]
                                                                          << ", want " << want[i];
}

// Key presses with and without modifiers: the virtual-key code, the key data
// (scan code, extended flag, Alt bit) and the control character, if any.
TEST_F(WindowMessages, KeyPressesGiveCodesKeyDataAndControlCharacters) {
    using namespace plat;
    // The last field is the whole output of one press, in order; an empty list means that the
    // press must give no message at all.
    struct Case {
        const char* what;
        SDL_Keycode sym;
        SDL_Scancode scancode;
        Uint16 mod;
        std::vector<Expected> want;
    };
    // Key data has the repeat count in the low word, the scan code in bits 16 to 23, the extended
    // flag in bit 24 and Alt in bit 29. Left is 0x014B0001: count 1, scan code 0x4B, extended.
    // Alt+a is 0x201E0001: count 1, scan code 0x1E, Alt. Plain letters list no character because
    // that comes with a text event, while Ctrl+a gives 'A' - 0x40 = 1. The key code follows the
    // layout's symbol where that is a Latin letter (a on the Q key gives 'A' with scan code 0x10)
    // and otherwise the physical key (Cyrillic ef gives 'A', & gives '1').
    const Case cases[] = {
        {"a", SDLK_a, SDL_SCANCODE_A, KMOD_NONE, {{kMsgKeyDown, 'A', 0x001E0001}}},
        {"Shift+a", SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT, {{kMsgKeyDown, 'A', 0x001E0001}}},
        {"Ctrl+a", SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL, {{kMsgKeyDown, 'A', 0x001E0001}, {kMsgChar, 1, 0x001E0001}}},
        {"Ctrl+Shift+z", SDLK_z, SDL_SCANCODE_Z, KMOD_RCTRL | KMOD_LSHIFT,
         {{kMsgKeyDown, 'Z', 0x002C0001}, {kMsgChar, 26, 0x002C0001}}},
        {"Alt+a", SDLK_a, SDL_SCANCODE_A, KMOD_LALT, {{kMsgSysKeyDown, 'A', 0x201E0001}}},
        {"Ctrl+Alt+a", SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL | KMOD_LALT, {{kMsgKeyDown, 'A', 0x201E0001}}},
        {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, {{kMsgKeyDown, 13, 0x001C0001}, {kMsgChar, 13, 0x001C0001}}},
        {"Alt+Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT,
         {{kMsgSysKeyDown, 13, 0x201C0001}, {kMsgSysChar, 13, 0x201C0001}}},
        {"right Alt+Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_RALT,
         {{kMsgSysKeyDown, 13, 0x201C0001}, {kMsgSysChar, 13, 0x201C0001}}},
        {"Ctrl+Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LCTRL,
         {{kMsgKeyDown, 13, 0x001C0001}, {kMsgChar, 10, 0x001C0001}}},
        {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NONE,
         {{kMsgKeyDown, 13, 0x011C0001}, {kMsgChar, 13, 0x011C0001}}},
        {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE,
         {{kMsgKeyDown, 8, 0x000E0001}, {kMsgChar, 8, 0x000E0001}}},
        {"Ctrl+Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_RCTRL,
         {{kMsgKeyDown, 8, 0x000E0001}, {kMsgChar, 127, 0x000E0001}}},
        {"Shift+Tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT, {{kMsgKeyDown, 9, 0x000F0001}, {kMsgChar, 9, 0x000F0001}}},
        {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, {{kMsgKeyDown, 27, 0x00010001}, {kMsgChar, 27, 0x00010001}}},
        {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, {{kMsgKeyDown, kVkLeft, 0x014B0001}}},
        {"Delete", SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_LSHIFT, {{kMsgKeyDown, kVkDelete, 0x01530001}}},
        {"F10", SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE, {{kMsgSysKeyDown, kVkF10, 0x00440001}}},
        {"F4", SDLK_F4, SDL_SCANCODE_F4, KMOD_NONE, {{kMsgKeyDown, kVkF4, 0x003E0001}}},
        {"Alt itself", SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, {{kMsgSysKeyDown, kVkMenu, 0x20380001}}},
        {"right Ctrl", SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_RCTRL, {{kMsgKeyDown, kVkControl, 0x011D0001}}},
        {"right Shift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KMOD_RSHIFT, {{kMsgKeyDown, kVkShift, 0x00360001}}},
        {"Pause", SDLK_PAUSE, SDL_SCANCODE_PAUSE, KMOD_NONE, {{kMsgKeyDown, kVkPause, 0x00450001}}},
        {"Num Lock", SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, KMOD_NUM, {{kMsgKeyDown, kVkNumLock, 0x01450001}}},
        {"keypad 7 with Num Lock", SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NUM, {{kMsgKeyDown, 0x67, 0x00470001}}},
        {"keypad 7 without Num Lock", SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NONE, {{kMsgKeyDown, kVkHome, 0x00470001}}},
        {"minus", SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_NONE, {{kMsgKeyDown, kVkOemMinus, 0x000C0001}}},
        {"Cyrillic ef with Ctrl", 0x0444, SDL_SCANCODE_A, KMOD_LCTRL,
         {{kMsgKeyDown, 'A', 0x001E0001}, {kMsgChar, 1, 0x001E0001}}},
        {"AZERTY a on the Q key", SDLK_a, SDL_SCANCODE_Q, KMOD_NONE, {{kMsgKeyDown, 'A', 0x00100001}}},
        {"AZERTY & on the 1 key", SDLK_AMPERSAND, SDL_SCANCODE_1, KMOD_NONE, {{kMsgKeyDown, '1', 0x00020001}}},
        {"unknown key", SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, KMOD_NONE, {}},
    };
    // No releases are sent between the cases. A is pressed several times in a row, yet bit 30
    // stays clear in the wanted key data, so that bit must come from the event's repeat flag and
    // not from earlier presses.
    for (const Case& c : cases) {
        Key(true, c.sym, c.scancode, c.mod);
        // Draining after each press keeps the messages of one case out of the next and lets the
        // failure text name the case.
        ExpectMessages(Drain(), c.want, c.what);
    }
}

// Bit 30 says that the key was down before and bit 31 that it is being released. A repeat of A is
// therefore 0x40000000 + 0x001E0001 = 0x401E0001, and its release, with both bits, 0xC01E0001.
TEST_F(WindowMessages, KeyReleasesAndRepeatsSetTheirBits) {
    using namespace plat;
    Key(true, SDLK_a, SDL_SCANCODE_A, KMOD_NONE, /*repeat=*/true);
    Key(false, SDLK_a, SDL_SCANCODE_A, KMOD_NONE);
    Key(true, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT);
    Key(true, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
    // Alt is still down here, so bit 29 joins the two release bits: 0xC0000000 + 0x20000000 +
    // 0x001C0001 = 0xE01C0001.
    Key(false, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
    // The modifier state no longer has Alt when Alt itself goes up. The message is still a system
    // one, but its key data is 0xC0380001, without the Alt bit.
    Key(false, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_NONE);
    ExpectMessages(Drain(),
                   {{kMsgKeyDown, 'A', 0x401E0001},
                    {kMsgKeyUp, 'A', static_cast<intptr_t>(0xC01E0001u)},
                    {kMsgSysKeyDown, kVkMenu, 0x20380001},
                    {kMsgSysKeyDown, 13, 0x201C0001},
                    {kMsgSysChar, 13, 0x201C0001},
                    {kMsgSysKeyUp, 13, static_cast<intptr_t>(0xE01C0001u)},
                    {kMsgSysKeyUp, kVkMenu, static_cast<intptr_t>(0xC0380001u)}},
                   "release and repeat");
    // Key data stays a zero-extended 32-bit word, and its parts unpack.
    EXPECT_GT(static_cast<intptr_t>(0xC01E0001u), 0);
    // The Alt bit above the scan code must not leak into it.
    EXPECT_EQ(KeyScanCode(0x201C0001), 0x1C);
    EXPECT_EQ(KeyRepeatCount(0x201C0001), 1);
}

TEST_F(WindowMessages, TextArrivesAsUtf16UnitsWithTheKeyDataOfItsKey) {
    using namespace plat;
    // é takes two bytes in UTF-8 but is a single UTF-16 unit, 0xE9, so it makes one message.
    Text("Latin é");
    EXPECT_EQ(Characters(), (std::vector<uintptr_t>{'L', 'a', 't', 'i', 'n', ' ', 0xE9}));

    Text("Привет");
    EXPECT_EQ(Characters(), (std::vector<uintptr_t>{0x41F, 0x440, 0x438, 0x432, 0x435, 0x442}));

    // 0x1F600 - 0x10000 = 0xF600. Its upper ten bits, 0x3D, give 0xD83D and its lower ten, 0x200,
    // give 0xDE00; each half is a message of its own, high half first.
    Text("\xF0\x9F\x98\x80!");  // U+1F600, a surrogate pair
    EXPECT_EQ(Characters(), (std::vector<uintptr_t>{0xD83D, 0xDE00, '!'}));

    // 0xC3 lacks its second byte and becomes one 0xFFFD, while the '(' after it is kept. The
    // cut-off pair 0xE2 0x82 at the end gives two, one for each byte.
    Text("\xC3(\xE2\x82");  // broken UTF-8: one replacement a bad sequence
    EXPECT_EQ(Characters(), (std::vector<uintptr_t>{0xFFFD, '(', 0xFFFD, 0xFFFD}));

    // A character carries the key data of the press that typed it; text
    // without a key press carries the bare repeat count.
    Key(true, 0x043F, SDL_SCANCODE_G, KMOD_NONE);  // Cyrillic pe
    Text("п");
    // G is still held, but its key data went with the first text, so this character has an lParam
    // of 1.
    Text("x");
    Key(false, 0x043F, SDL_SCANCODE_G, KMOD_NONE);
    ExpectMessages(Drain(),
                   {{kMsgKeyDown, 'G', 0x00220001},
                    {kMsgChar, 0x43F, 0x00220001},
                    {kMsgChar, 'x', 1},
                    {kMsgKeyUp, 'G', static_cast<intptr_t>(0xC0220001u)}},
                   "key data of typed text");
}

TEST_F(WindowMessages, TextTypedWithAltIsSystemTextButAltGrTextIsNot) {
    using namespace plat;
    // Only the right Alt is set in the modifiers, and that alone must keep the text an ordinary
    // character.
    Key(true, SDLK_q, SDL_SCANCODE_Q, KMOD_RALT);  // Alt Gr+q types @ on many layouts
    Text("@");
    Key(false, SDLK_q, SDL_SCANCODE_Q, KMOD_RALT);
    Key(true, SDLK_f, SDL_SCANCODE_F, KMOD_LALT);
    Text("f");
    std::vector<Message> got = Drain();
    // Two presses, two texts and one release make five messages. The indexes below rely on this: 1
    // is the '@' and 4 the 'f'.
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[1].id, kMsgChar);
    EXPECT_EQ(got[1].wParam, uintptr_t('@'));
    EXPECT_EQ(got[4].id, kMsgSysChar);
    EXPECT_EQ(got[4].wParam, uintptr_t('f'));
    // The character takes over the key data of the F press, Alt bit included.
    EXPECT_NE(got[4].lParam & kKeyAltDown, 0);
}

// Control characters come from the key press alone, so a text event that
// carries one as well does not type it twice.
TEST_F(WindowMessages, ControlCharactersArriveExactlyOnce) {
    struct Case {
        const char* what;
        SDL_Keycode sym;
        SDL_Scancode scancode;
        Uint16 mod;
        const char* text;
        uintptr_t want;
    };
    // Each text is the character that the press already gives by itself. For Ctrl+v that is 'V' -
    // 0x40 = 0x56 - 0x40 = 22, the same as "\x16".
    const Case cases[] = {
        {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, "\r", 13},
        {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, "\b", 8},
        {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, "\t", 9},
        {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, "\x1B", 27},
        {"Ctrl+c", SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL, "\x03", 3},
        {"Ctrl+v", SDLK_v, SDL_SCANCODE_V, KMOD_RCTRL, "\x16", 22},
    };
    for (const Case& c : cases) {
        Key(true, c.sym, c.scancode, c.mod);
        Text(c.text);
        Key(false, c.sym, c.scancode, c.mod);
        // Comparing with a list of one catches a missing character as well as a doubled one.
        EXPECT_EQ(Characters(), std::vector<uintptr_t>{c.want}) << c.what;
    }
}

TEST_F(WindowMessages, ButtonsGiveButtonBitsAndPackedPositions) {
    using namespace plat;
    // Button events carry no modifier state, so Shift has to be known from an earlier key event.
    // It stays held throughout, which is why each wParam below includes s.
    Key(true, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);
    Drain();
    // x goes into the low word and y into the high word: (10, 20) is 0x0014000A.
    Button(true, SDL_BUTTON_LEFT, 10, 20);
    Button(true, SDL_BUTTON_RIGHT, 11, 21);
    // A press counts its own button as down and a release does not, so this one reports only the
    // right button and Shift.
    Button(false, SDL_BUTTON_LEFT, 12, 22);
    Button(false, SDL_BUTTON_RIGHT, 13, 23);
    Button(true, SDL_BUTTON_MIDDLE, 300, 200);
    Button(false, SDL_BUTTON_MIDDLE, 300, 200);
    // The last argument is the click count; 2 turns the press into a double-click message, while
    // the release stays an ordinary one.
    Button(true, SDL_BUTTON_LEFT, 5, 6, 2);  // second click of a double click
    Button(false, SDL_BUTTON_LEFT, 5, 6, 2);
    Button(true, SDL_BUTTON_RIGHT, 5, 6, 3);  // a third click is a plain press again
    Button(false, SDL_BUTTON_RIGHT, 5, 6, 3);
    // The middle button was released above, but the move reports it as down: for moves the buttons
    // come from the event's own mask.
    Motion(100, 50, SDL_BUTTON_MMASK);
    const uintptr_t s = kMkShift;
    ExpectMessages(Drain(),
                   {{kMsgLButtonDown, kMkLButton | s, 0x0014000A},
                    {kMsgRButtonDown, kMkLButton | kMkRButton | s, 0x0015000B},
                    {kMsgLButtonUp, kMkRButton | s, 0x0016000C},
                    {kMsgRButtonUp, s, 0x0017000D},
                    {kMsgMButtonDown, kMkMButton | s, PackPoint(300, 200)},
                    {kMsgMButtonUp, s, PackPoint(300, 200)},
                    {kMsgLButtonDblClk, kMkLButton | s, 0x00060005},
                    {kMsgLButtonUp, s, 0x00060005},
                    {kMsgRButtonDown, kMkRButton | s, 0x00060005},
                    {kMsgRButtonUp, s, 0x00060005},
                    {kMsgMouseMove, kMkMButton | s, 0x00320064}},
                   "buttons");
}

TEST_F(WindowMessages, DragPastTheEdgeKeepsReportingWhileCaptured) {
    using namespace plat;
    Button(true, SDL_BUTTON_LEFT, 5, 5);
    // The capture is taken when the press is processed, so the event has to be pumped before the
    // check. The message itself stays queued and comes first in the Drain below.
    window->PumpEvents();
    EXPECT_TRUE(window->HasCapture());
    // Negative coordinates are kept as 16-bit two's complement: -7 is 0xFFF9 and 30 is 0x001E,
    // packed as 0x001EFFF9.
    Motion(-7, 30, SDL_BUTTON_LMASK);
    Motion(kWidth + 80, -12, SDL_BUTTON_LMASK);
    // The release lies outside too and must still be reported, as the capture ends only with it.
    Button(false, SDL_BUTTON_LEFT, -3, -4);
    std::vector<Message> got = Drain();
    ExpectMessages(got,
                   {{kMsgLButtonDown, kMkLButton, 0x00050005},
                    {kMsgMouseMove, kMkLButton, 0x001EFFF9},
                    {kMsgMouseMove, kMkLButton, static_cast<intptr_t>(0xFFF40190u)},
                    {kMsgLButtonUp, 0, static_cast<intptr_t>(0xFFFCFFFDu)}},
                   "captured drag");
    // Reading the halves back has to extend the sign: 0xFFF9 must give -7, not 65529.
    EXPECT_EQ(PointX(got[1].lParam), -7);
    EXPECT_EQ(PointY(got[1].lParam), 30);
    EXPECT_EQ(PointX(got[2].lParam), kWidth + 80);
    EXPECT_EQ(PointY(got[2].lParam), -12);
    EXPECT_FALSE(window->HasCapture());

    // Without capture the pointer outside belongs to other windows.
    Motion(-1, 10, 0);
    // Rows run from 0 to kHeight - 1, so kHeight is the first one outside, although x = 10 is
    // within the width.
    Motion(10, kHeight, 0);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(WindowMessages, ReleasedCaptureStopsReportsOutsideUntilThePointerReturns) {
    using namespace plat;
    Button(true, SDL_BUTTON_LEFT, 50, 50);
    Drain();
    // Gives the capture up while the button is still down, unlike the drag above, where the
    // release ended it.
    window->ReleaseCapture();
    Motion(-20, 50, SDL_BUTTON_LMASK);
    // This release is outside and without capture, so it gives no message either.
    Button(false, SDL_BUTTON_LEFT, -20, 50);
    EXPECT_TRUE(Drain().empty());
    // The wanted wParam holds the right button alone: the left one must not count as held, even
    // though its release was never reported.
    Button(true, SDL_BUTTON_RIGHT, 60, 60);
    Motion(61, 60, SDL_BUTTON_RMASK);
    ExpectMessages(Drain(), {{kMsgRButtonDown, kMkRButton, 0x003C003C}, {kMsgMouseMove, kMkRButton, 0x003C003D}},
                   "back inside");
}

TEST_F(WindowMessages, WheelPutsTheSignedDeltaInTheHighWordAndTheScreenPosition) {
    using namespace plat;
    // y stands before x, so {1, 0} is one vertical step and {0, 1} one horizontal step.
    struct Case {
        const char* what;
        int y;
        int x;
        float preciseY;
        Uint32 direction;
        uint32_t wantId;
        int wantDelta;
    };
    // One notch counts 120. The precise value decides where it is not zero, so 0.5 with y = 0
    // gives 60; with a precise value of 0 the whole steps count, so y = 3 gives 360. The flipped
    // direction negates the result.
    const Case cases[] = {
        {"one notch away", 1, 0, 1.0f, SDL_MOUSEWHEEL_NORMAL, kMsgMouseWheel, 120},
        {"two notches toward", -2, 0, -2.0f, SDL_MOUSEWHEEL_NORMAL, kMsgMouseWheel, -240},
        {"flipped", 1, 0, 1.0f, SDL_MOUSEWHEEL_FLIPPED, kMsgMouseWheel, -120},
        {"half a notch", 0, 0, 0.5f, SDL_MOUSEWHEEL_NORMAL, kMsgMouseWheel, 60},
        {"whole steps only", 3, 0, 0.0f, SDL_MOUSEWHEEL_NORMAL, kMsgMouseWheel, 360},
        {"to the right", 0, 1, 0.0f, SDL_MOUSEWHEEL_NORMAL, kMsgMouseHWheel, 120},
    };
    int wx = 0, wy = 0;
    // The mouse position in the event is relative to the window, while the message has to hold a
    // screen position, so the window's place is added: (wx + 17, wy + 9).
    window->GetPosition(&wx, &wy);
    for (const Case& c : cases) {
        SDL_Event e;
        // Clears the whole event, so the fields that are not set below do not hold leftover bytes.
        SDL_zero(e);
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = windowId;
        e.wheel.y = c.y;
        e.wheel.x = c.x;
        e.wheel.preciseY = c.preciseY;
        e.wheel.preciseX = static_cast<float>(c.x);
        e.wheel.direction = c.direction;
        e.wheel.mouseX = 17;
        e.wheel.mouseY = 9;
        Push(e);
        std::vector<Message> got = Drain();
        ASSERT_EQ(got.size(), 1u) << c.what;
        EXPECT_EQ(got[0].id, c.wantId) << c.what;
        EXPECT_EQ(WheelDelta(got[0].wParam), c.wantDelta) << c.what;
        // The low word is for held buttons and modifiers, and none are held here.
        EXPECT_EQ(got[0].wParam & 0xFFFF, 0u) << c.what;
        EXPECT_EQ(got[0].lParam, PackPoint(wx + 17, wy + 9)) << c.what;
    }
}

TEST_F(WindowMessages, FocusSizeStatesAndClose) {
    using namespace plat;
    // Pushed state events do not resize the real window, so restoring and maximising report the
    // size it was created with.
    const intptr_t size = PackPoint(kWidth, kHeight);
    // This first loss is reported, so the window has to count as active from the start.
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);  // no change, no message
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    WindowEvent(SDL_WINDOWEVENT_RESTORED);
    WindowEvent(SDL_WINDOWEVENT_MAXIMIZED);
    // Gives no message of its own: the list has nothing with 1000 x 700. The size change after the
    // restore is reported, with the size from the event.
    WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1000, 700);  // part of the maximising
    WindowEvent(SDL_WINDOWEVENT_RESTORED);
    WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 400, 300);
    WindowEvent(SDL_WINDOWEVENT_MOVED, -5, 12);
    WindowEvent(SDL_WINDOWEVENT_ENTER);
    WindowEvent(SDL_WINDOWEVENT_LEAVE);
    WindowEvent(SDL_WINDOWEVENT_EXPOSED);
    WindowEvent(SDL_WINDOWEVENT_CLOSE);
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    Push(quit);  // follows the close of the last window: no second close
    ExpectMessages(Drain(),
                   {{kMsgActivateApp, 0, 0},
                    {kMsgActivateApp, 1, 0},
                    {kMsgSize, kSizeMinimized, 0},
                    {kMsgSize, kSizeRestored, size},
                    {kMsgSize, kSizeMaximized, size},
                    {kMsgSize, kSizeRestored, size},
                    {kMsgSize, kSizeRestored, PackPoint(400, 300)},
                    {kMsgMove, 0, PackPoint(-5, 12)},
                    {kMsgNcHitTest, 0, 0},
                    {kMsgNcMouseMove, kHitNowhere, 0},
                    {kMsgPaint, 0, 0},
                    {kMsgClose, 0, 0}},
                   "window events");
}

// The driver's own events, not only pushed ones, come through.
TEST_F(WindowMessages, WindowOperationsReportTheirChanges) {
    using namespace plat;
    // The size differs from the one the window was created with, so there is a real change to
    // report.
    window->SetClientSize(300, 200);
    // The driver may add messages of its own, so the list is searched instead of compared as a
    // whole.
    std::vector<Message> got = Drain();
    bool sized = false;
    for (const Message& m : got)
        if (m.id == kMsgSize && m.wParam == kSizeRestored && m.lParam == PackPoint(300, 200)) sized = true;
    EXPECT_TRUE(sized) << "no size message for the new client size";
}

TEST_F(WindowMessages, QuitRequestAloneAsksToClose) {
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    // No close event comes before it here, so the quit request itself has to become the close
    // message.
    Push(quit);
    ExpectMessages(Drain(), {{plat::kMsgClose, 0, 0}}, "quit request");
}

TEST_F(WindowMessages, FocusLossForgetsHeldKeysAndModifiers) {
    using namespace plat;
    Key(true, SDLK_1, SDL_SCANCODE_1, KMOD_NONE);
    Key(true, SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL);
    // Processes both key events, which is what makes KeyHeld know about them, and clears the queue
    // for the count below.
    Drain();
    EXPECT_TRUE(window->KeyHeld('1'));
    EXPECT_TRUE(window->KeyHeld(kVkControl));
    EXPECT_FALSE(window->KeyHeld('2'));
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Button(true, SDL_BUTTON_LEFT, 1, 1);
    std::vector<Message> got = Drain();
    EXPECT_FALSE(window->KeyHeld('1'));
    // One message for the focus loss and one for the button press.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].wParam, kMkLButton);  // Ctrl no longer counted as held
}

TEST_F(WindowMessages, DefaultHandlingClosesOnAltF4AndDestroysOnClose) {
    using namespace plat;
    // The window starts hidden. Without this the later check that it is no longer shown would
    // prove nothing.
    window->Show();
    Drain();
    Key(true, SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT);
    Message m;
    ASSERT_TRUE(window->PeekMessage(&m));
    ASSERT_EQ(m.id, kMsgSysKeyDown);
    // The key press does not close the window directly but queues a close message, so a program
    // can still handle that message in its own way.
    window->DefaultHandling(m);
    ASSERT_TRUE(window->PeekMessage(&m));
    ASSERT_EQ(m.id, kMsgClose);
    // Handling the close hides the window and queues the destroy message. The SDL window itself
    // still exists, as its flags are read below.
    window->DefaultHandling(m);
    ASSERT_TRUE(window->PeekMessage(&m));
    EXPECT_EQ(m.id, kMsgDestroy);
    EXPECT_EQ(SDL_GetWindowFlags(static_cast<SDL_Window*>(window->NativeHandle())) & SDL_WINDOW_SHOWN, 0u);

    // F4 without Alt, and Alt with other keys, are left alone.
    window->DefaultHandling(Message{kMsgKeyDown, static_cast<uintptr_t>(kVkF4), 0x003E0001});
    // kVkF1 + 2 is F3, whose scan code is 0x3D; the 0x20 in the top byte is the Alt bit.
    window->DefaultHandling(Message{kMsgSysKeyDown, static_cast<uintptr_t>(kVkF1 + 2), 0x203D0001});
    for (const Message& later : Drain()) {  // a real display may report the hidden window
        EXPECT_NE(later.id, kMsgClose);
        EXPECT_NE(later.id, kMsgDestroy);
    }
}

// Rounds of messages and a quit posted by another thread while the main
// thread takes them: every round arrives whole, in order, with the quit
// last.
TEST_F(WindowMessages, MessagesPostedFromAnotherThreadArriveInOrderAndWakeTheWait) {
    using namespace plat;
    // With a timeout of 0 and nothing queued, the wait has to return false instead of blocking.
    EXPECT_FALSE(window->WaitMessage(0));
    int payload = 0;
    // A real address checks that lParam carries a whole pointer across the threads.
    const intptr_t pointer = reinterpret_cast<intptr_t>(&payload);
    constexpr uintptr_t kPerRound = 50;
    for (int round = 0; round < 20; ++round) {
        std::thread poster([pointer, round] {
            for (uintptr_t i = 0; i < kPerRound; ++i) PostMessage(kMsgHttpComplete, i, pointer);
            // The round number is the exit code, so a quit left over from an earlier round would
            // be noticed.
            PostQuitMessage(round);
        });
        std::vector<Message> got;
        // The count ends the loop once the quit is in, without another wait. If a message gets
        // lost, the wait times out and the size check fails instead of the test hanging.
        while (got.size() < kPerRound + 1 && window->WaitMessage(10000)) {
            Message m;
            while (got.size() < kPerRound + 1 && window->PeekMessage(&m)) got.push_back(m);
        }
        // Joined before the first ASSERT: a failing one returns from the test, and destroying a
        // thread that is still joinable ends the program.
        poster.join();
        ASSERT_EQ(got.size(), kPerRound + 1) << "round " << round;
        for (uintptr_t i = 0; i < kPerRound; ++i)
            ASSERT_TRUE(got[i] == (Expected{kMsgHttpComplete, i, pointer})) << "round " << round << ": " << got[i];
        ASSERT_TRUE(got[kPerRound] == (Expected{kMsgQuit, uintptr_t(round), 0})) << "round " << round;
    }
}

// SDL's poll says "none" at the end of each pump cycle even when events
// posted since then wait behind that point; a quit asked for after them
// must still come after them.
TEST_F(WindowMessages, TheQuitNeverOvertakesMessagesPostedBeforeIt) {
    using namespace plat;
    PostMessage(kMsgHttpComplete, 1, 0);
    Message first;
    ASSERT_TRUE(window->PeekMessage(&first));  // this poll began a cycle that ends behind message 1
    EXPECT_TRUE(first == (Expected{kMsgHttpComplete, 1, 0})) << first;
    // Three sources are queued behind the end of that cycle: a posted message, a key event from
    // SDL and the quit. They must come out in this order.
    PostMessage(kMsgHttpComplete, 2, 0);
    Key(true, SDLK_b, SDL_SCANCODE_B, 0);
    PostQuitMessage(4);
    ExpectMessages(Drain(), {{kMsgHttpComplete, 2, 0}, {kMsgKeyDown, 'B', 0x00300001}, {kMsgQuit, 4, 0}},
                   "quit after the messages before it");
}

// The quit comes after every message, also those made after it was asked
// for, so the main loop never ends with messages unread.
TEST_F(WindowMessages, TheQuitComesOnceNothingElseIsWaiting) {
    using namespace plat;
    PostQuitMessage(5);
    PostMessage(kMsgHttpComplete, 1, 2);
    Key(true, SDLK_a, SDL_SCANCODE_A, 0);
    // Waiting only tells that something is there. It takes nothing, so Drain still gets all three
    // messages.
    EXPECT_TRUE(window->WaitMessage(0));
    ExpectMessages(Drain(), {{kMsgHttpComplete, 1, 2}, {kMsgKeyDown, 'A', 0x001E0001}, {kMsgQuit, 5, 0}}, "quit last");
    // The quit is delivered once and does not come back on later calls.
    EXPECT_TRUE(Drain().empty());
    EXPECT_FALSE(window->WaitMessage(0));
}

// Uses no fixture, so no window exists while it runs, provided that other tests have destroyed
// theirs.
TEST(WindowMessagesWithoutWindow, PostingWithNoWindowFails) {
    EXPECT_FALSE(plat::PostMessage(plat::kMsgHttpComplete, 1, 2));
}

TEST(MessagePacking, PointsKeepTheirSignsInSixteenBitHalves) {
    using namespace plat;
    EXPECT_EQ(PackPoint(0, 0), 0);
    // The result is the positive number 0xFFFFFFFF, not -1: the upper half of a 64-bit lParam
    // stays zero.
    EXPECT_EQ(PackPoint(-1, -1), static_cast<intptr_t>(0xFFFFFFFFu));
    // 1365 is 0x555 and 767 is 0x2FF.
    EXPECT_EQ(PackPoint(1365, 767), 0x02FF0555);
    // Includes both ends of the signed 16-bit range. The 7 in the other half shows that a negative
    // value does not spill over into it.
    for (int v : {-32768, -300, -1, 0, 1, 1365, 32767}) {
        EXPECT_EQ(PointX(PackPoint(v, 7)), v);
        EXPECT_EQ(PointY(PackPoint(7, v)), v);
    }
    // The high word 0xFF88 is -120 as a signed 16-bit number, one notch toward the user.
    EXPECT_EQ(WheelDelta(static_cast<uintptr_t>(0xFF880000u)), -120);
}

}  // namespace
