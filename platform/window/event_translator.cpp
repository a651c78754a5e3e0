/*
 * Each SDL event passes through Translate, which drops events of other windows and hands the rest
 * to one handler for its kind; the handler appends zero or more messages to the caller's queue.
 * The handlers depend on each other through shared state: Key stores the modifiers that the mouse
 * messages carry and the key data that the next text uses, Button tracks held buttons and capture,
 * and a focus loss clears modifiers, held keys and capture. Events must therefore be passed in the
 * order SDL delivers them.
 */
#include "platform/window/event_translator.h"

#include <cmath>

#include "platform/window/keymap.h"

namespace plat {
namespace {

Message Make(uint32_t id, uintptr_t wParam, intptr_t lParam) {
    Message m;
    m.id = id;
    m.wParam = wParam;
    m.lParam = lParam;
    return m;
}

// Next code point of UTF-8 text; a malformed sequence gives U+FFFD and
// skips one byte.
char32_t NextCodePoint(const unsigned char*& p) {
    unsigned char c = *p++;
    if (c < 0x80) return c;
    int extra = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        // A stray continuation byte or a lead byte from 0xF8 up; p has moved past this one byte.
        return 0xFFFD;
    }
    const unsigned char* start = p;
    for (int i = 0; i < extra; ++i) {
        // The closing NUL is no continuation byte, so a sequence cut off by the end of the text
        // stops here and nothing behind it is read. p still points just after the lead byte, where
        // decoding resumes.
        if ((p[i] & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Smallest code point for each count of extra bytes, to refuse overlong forms: C0 80 decodes
    // to 0, below the 0x80 that two bytes need. Such a sequence has the right shape, so it is
    // skipped whole and gives a single U+FFFD.
    static const char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    p = start + extra;
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    return cp;
}

}  // namespace

EventTranslator::EventTranslator(SDL_Window* window) : m_window(window) {}

bool EventTranslator::OurWindow(Uint32 windowId) const {
    // SDL uses id 0 when an event belongs to no window, for instance a key while none has the
    // focus; such events are accepted.
    return windowId == 0 || windowId == SDL_GetWindowID(m_window);
}

void EventTranslator::SetCapture(bool on) {
    if (on == m_captured) return;
    m_captured = on;
    // Drivers without capture (offscreen) refuse; the messages still follow
    // the capture state kept here.
    SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

bool EventTranslator::Inside(int x, int y) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    // The far edges are outside: in a window 800 wide, x = 799 is in and x = 800 is out.
    return x >= 0 && y >= 0 && x < w && y < h;
}

uintptr_t EventTranslator::ModifierBits() const {
    // Buttons come from the presses and releases seen by Button, modifiers from the last key
    // event, so a caller must update m_buttonBits before asking.
    uintptr_t bits = m_buttonBits;
    if (m_mod & KMOD_SHIFT) bits |= kMkShift;
    if (m_mod & KMOD_CTRL) bits |= kMkControl;
    return bits;
}

intptr_t EventTranslator::ClientSize() const {
    int w = 0, h = 0;
    // Maximise and restore events carry no size, so it is asked from the window.
    SDL_GetWindowSize(m_window, &w, &h);
    return PackPoint(w, h);
}

void EventTranslator::Translate(const SDL_Event& event, std::deque<Message>& out) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (OurWindow(event.key.windowID)) Key(event.key, out);
            break;
        case SDL_TEXTINPUT:
            if (OurWindow(event.text.windowID)) Text(event.text.text, out);
            break;
        case SDL_MOUSEMOTION:
            // SDL also makes mouse events out of touches and marks them with this id; they are
            // dropped here and in the two cases below.
            if (OurWindow(event.motion.windowID) && event.motion.which != SDL_TOUCH_MOUSEID) Motion(event.motion, out);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (OurWindow(event.button.windowID) && event.button.which != SDL_TOUCH_MOUSEID) Button(event.button, out);
            break;
        case SDL_MOUSEWHEEL:
            if (OurWindow(event.wheel.windowID) && event.wheel.which != SDL_TOUCH_MOUSEID) Wheel(event.wheel, out);
            break;
        case SDL_WINDOWEVENT:
            if (OurWindow(event.window.windowID)) WindowEvent(event.window, out);
            break;
        case SDL_QUIT:
            // A quit request (the last window closed, or a termination
            // signal) asks the window to close, once.
            if (!m_closeReported) out.push_back(Make(kMsgClose, 0, 0));
            // WindowEvent sets the same flag, so the quit that SDL sends after its last window was
            // closed adds no second close message.
            m_closeReported = true;
            break;
        case SDL_DISPLAYEVENT: {
            SDL_DisplayMode mode;
            // Whatever changed, the message gives the desktop size of display 0; if that cannot be
            // read, no message is sent.
            if (SDL_GetDesktopDisplayMode(0, &mode) == 0)
                out.push_back(Make(kMsgDisplayChange, 32, PackPoint(mode.w, mode.h)));
            break;
        }
        case SDL_USEREVENT:
            // A user event carries a finished message: code is the id, data1 and data2 are the two
            // parameters. With kMsgNull as the code it adds nothing to the queue.
            if (event.user.code == static_cast<Sint32>(kMsgNull)) break;
            out.push_back(Make(static_cast<uint32_t>(event.user.code), reinterpret_cast<uintptr_t>(event.user.data1),
                               reinterpret_cast<intptr_t>(event.user.data2)));
            break;
        default:
            break;
    }
}

void EventTranslator::Key(const SDL_KeyboardEvent& event, std::deque<Message>& out) {
    const bool down = event.type == SDL_KEYDOWN;
    // Stored before the return for unknown keys, so even a key without a translation refreshes the
    // modifiers for later text and mouse messages.
    m_mod = event.keysym.mod;
    const bool alt = (m_mod & KMOD_ALT) != 0;
    const bool ctrl = (m_mod & KMOD_CTRL) != 0;
    KeyCode key = TranslateKey(event.keysym.sym, event.keysym.scancode, m_mod);
    if (key.vk == 0) return;
    // The bitset index is not checked, so TranslateKey must return codes below 256.
    m_keysHeld[static_cast<size_t>(key.vk)] = down;

    // Alt without Ctrl makes the system form; so do F10 and the Alt key's
    // own release.
    const bool sys = (alt && !ctrl) || key.vk == kVkF10 || (key.vk == kVkMenu && !ctrl);
    const uint32_t data = MakeKeyData(key, alt, down && event.repeat != 0, !down);
    if (down) {
        out.push_back(Make(sys ? kMsgSysKeyDown : kMsgKeyDown, static_cast<uintptr_t>(key.vk), data));
        // Keys that type no printable character still type a control
        // character; SDL's text events never carry those, so nothing doubles.
        if (int c = ControlCharacter(key.vk, ctrl, alt))
            out.push_back(Make(alt && !ctrl ? kMsgSysChar : kMsgChar, static_cast<uintptr_t>(c), data));
        // The text event follows its key press, so Text can give its characters the data of the
        // key that typed them. A release sets the value back to 1.
        m_charKeyData = data;
    } else {
        out.push_back(Make(sys ? kMsgSysKeyUp : kMsgKeyUp, static_cast<uintptr_t>(key.vk), data));
        m_charKeyData = 1;
    }
}

void EventTranslator::Text(const char* utf8, std::deque<Message>& out) {
    // Alt Gr reports as the right Alt; only the left Alt makes system
    // characters, so text typed with Alt Gr stays ordinary text.
    const bool sys = (m_mod & KMOD_LALT) && !(m_mod & (KMOD_CTRL | KMOD_RALT));
    const uint32_t id = sys ? kMsgSysChar : kMsgChar;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        char32_t cp = NextCodePoint(p);
        // Enter, Tab and the like already came from Key through ControlCharacter; passing them
        // here too would type them twice.
        if (cp < 0x20 || cp == 0x7F) continue;  // key events type these
        if (cp >= 0x10000) {
            // Characters are UTF-16 units, so a code point above 0xFFFF takes two messages.
            // U+1F600 leaves 0xF600 here: its upper bits 0x3D give 0xD83D and its lower ten bits
            // 0x200 give 0xDE00.
            cp -= 0x10000;
            out.push_back(Make(id, 0xD800 + (cp >> 10), m_charKeyData));
            out.push_back(Make(id, 0xDC00 + (cp & 0x3FF), m_charKeyData));
        } else {
            out.push_back(Make(id, cp, m_charKeyData));
        }
    }
    // Text that comes without a key press, such as from an input method, must not inherit the data
    // of an earlier key.
    m_charKeyData = 1;
}

void EventTranslator::Motion(const SDL_MouseMotionEvent& event, std::deque<Message>& out) {
    // Outside the client area the pointer belongs to other windows unless
    // the mouse is captured.
    if (!m_captured && !Inside(event.x, event.y)) return;
    // The event brings the button state of its own moment, so m_buttonBits is not used here; the
    // modifiers still come from the last key event.
    uintptr_t bits = 0;
    if (event.state & SDL_BUTTON_LMASK) bits |= kMkLButton;
    if (event.state & SDL_BUTTON_RMASK) bits |= kMkRButton;
    if (event.state & SDL_BUTTON_MMASK) bits |= kMkMButton;
    if (event.state & SDL_BUTTON_X1MASK) bits |= kMkXButton1;
    if (event.state & SDL_BUTTON_X2MASK) bits |= kMkXButton2;
    if (m_mod & KMOD_SHIFT) bits |= kMkShift;
    if (m_mod & KMOD_CTRL) bits |= kMkControl;
    out.push_back(Make(kMsgMouseMove, bits, PackPoint(event.x, event.y)));
}

void EventTranslator::Button(const SDL_MouseButtonEvent& event, std::deque<Message>& out) {
    uint32_t bit = 0;
    uint32_t downId = 0;
    switch (event.button) {
        case SDL_BUTTON_LEFT: bit = kMkLButton; downId = kMsgLButtonDown; break;
        case SDL_BUTTON_RIGHT: bit = kMkRButton; downId = kMsgRButtonDown; break;
        case SDL_BUTTON_MIDDLE: bit = kMkMButton; downId = kMsgMButtonDown; break;
        // The two extra buttons have no message of their own, as downId stays 0, but they still
        // count as held and keep the capture.
        case SDL_BUTTON_X1: bit = kMkXButton1; break;
        case SDL_BUTTON_X2: bit = kMkXButton2; break;
        default: return;
    }
    const intptr_t pos = PackPoint(event.x, event.y);
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        // Set before ModifierBits is called, so a down message includes its own button; a release
        // clears the bit first, so its message does not.
        m_buttonBits |= bit;
        // Held buttons keep the mouse, so a drag past the edge still reports.
        SetCapture(true);
        // Second clicks come as double clicks (a third is a plain down).
        const bool dbl = event.clicks >= 2 && event.clicks % 2 == 0;
        // The ids of a button follow each other as down, up, double click, hence + 2 here and + 1
        // for the release.
        if (downId) out.push_back(Make(dbl ? downId + 2 : downId, ModifierBits(), pos));
    } else {
        m_buttonBits &= ~bit;
        // Must be read before the capture ends: the release that finishes a drag outside the
        // window would otherwise be dropped, and the receiver would think the button is still
        // held.
        const bool deliver = m_captured || Inside(event.x, event.y);
        // With two buttons down, the first release keeps the capture. The last one ends it, even
        // if it was taken by a call to SetCapture from outside.
        if (m_buttonBits == 0) SetCapture(false);
        if (downId && deliver) out.push_back(Make(downId + 1, ModifierBits(), pos));
    }
}

void EventTranslator::Wheel(const SDL_MouseWheelEvent& event, std::deque<Message>& out) {
    const float sign = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
    // The precise value holds fractions of a notch from smooth wheels and touchpads; where it is
    // zero, the whole notches are used.
    const float dy = event.preciseY != 0.0f ? event.preciseY : static_cast<float>(event.y);
    const float dx = event.preciseX != 0.0f ? event.preciseX : static_cast<float>(event.x);
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(m_window, &wx, &wy);
    // Wheel messages carry a screen position, unlike the other mouse messages, so the window's
    // origin is added to the pointer's place in the window.
    const intptr_t screen = PackPoint(wx + event.mouseX, wy + event.mouseY);
    const int deltaY = static_cast<int>(std::lround(sign * dy * kWheelDelta));
    const int deltaX = static_cast<int>(std::lround(sign * dx * kWheelDelta));
    const uintptr_t bits = ModifierBits();
    // The high word holds the signed delta and the low word the held buttons and modifiers. A
    // delta of -120 becomes 0xFF88 through the 16-bit cast; without it the sign would spread over
    // the bits above the high word. A movement that rounds to zero sends nothing.
    if (deltaY != 0)
        out.push_back(Make(kMsgMouseWheel, (static_cast<uintptr_t>(static_cast<uint16_t>(deltaY)) << 16) | bits, screen));
    if (deltaX != 0)
        out.push_back(Make(kMsgMouseHWheel, (static_cast<uintptr_t>(static_cast<uint16_t>(deltaX)) << 16) | bits, screen));
}

void EventTranslator::WindowEvent(const SDL_WindowEvent& event, std::deque<Message>& out) {
    switch (event.event) {
        case SDL_WINDOWEVENT_EXPOSED:
            out.push_back(Make(kMsgPaint, 0, 0));
            break;
        case SDL_WINDOWEVENT_MOVED:
            out.push_back(Make(kMsgMove, 0, PackPoint(event.data1, event.data2)));
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // A maximised or minimised window already reported its state.
            if (m_sizeState == SizeState::Restored)
                out.push_back(Make(kMsgSize, kSizeRestored, PackPoint(event.data1, event.data2)));
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            m_sizeState = SizeState::Minimized;
            out.push_back(Make(kMsgSize, kSizeMinimized, 0));
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            m_sizeState = SizeState::Maximized;
            out.push_back(Make(kMsgSize, kSizeMaximized, ClientSize()));
            break;
        case SDL_WINDOWEVENT_RESTORED:
            m_sizeState = SizeState::Restored;
            out.push_back(Make(kMsgSize, kSizeRestored, ClientSize()));
            break;
        case SDL_WINDOWEVENT_ENTER:
            out.push_back(Make(kMsgNcHitTest, 0, 0));
            break;
        case SDL_WINDOWEVENT_LEAVE:
            out.push_back(Make(kMsgNcMouseMove, kHitNowhere, 0));
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST: {
            const int active = event.event == SDL_WINDOWEVENT_FOCUS_GAINED ? 1 : 0;
            if (!active) {
                // Keys released elsewhere never reach us; forget them.
                m_mod = 0;
                m_keysHeld.reset();
                SetCapture(false);
            }
            // m_active starts at -1, so the first focus event is reported whichever way it goes;
            // after that a repeat of the same state is swallowed.
            if (active != m_active) out.push_back(Make(kMsgActivateApp, static_cast<uintptr_t>(active), 0));
            m_active = active;
            break;
        }
        case SDL_WINDOWEVENT_CLOSE:
            out.push_back(Make(kMsgClose, 0, 0));
            m_closeReported = true;
            break;
        default:
            break;
    }
}

}  // namespace plat
