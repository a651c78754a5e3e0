#pragma once
// Turns SDL events into window messages (messages.h). Used by the window
// only; it keeps what the messages need that single SDL events do not carry:
// held buttons and keys, the modifier state, capture, activation and the
// window's size state.

#include <SDL.h>

#include <bitset>
#include <cstdint>
#include <deque>

#include "platform/window/messages.h"

namespace plat {

class EventTranslator {
public:
    explicit EventTranslator(SDL_Window* window);

    // Appends the messages of one SDL event to `out`.
    void Translate(const SDL_Event& event, std::deque<Message>& out);

    void SetCapture(bool on);
    bool Captured() const { return m_captured; }
    bool KeyHeld(int vk) const { return vk >= 0 && vk < 256 && m_keysHeld[static_cast<size_t>(vk)]; }

private:
    enum class SizeState { Restored, Minimized, Maximized };

    void Key(const SDL_KeyboardEvent& key, std::deque<Message>& out);
    void Text(const char* utf8, std::deque<Message>& out);
    void Motion(const SDL_MouseMotionEvent& motion, std::deque<Message>& out);
    void Button(const SDL_MouseButtonEvent& button, std::deque<Message>& out);
    void Wheel(const SDL_MouseWheelEvent& wheel, std::deque<Message>& out);
    void WindowEvent(const SDL_WindowEvent& window, std::deque<Message>& out);
    bool Inside(int x, int y) const;
    uintptr_t ModifierBits() const;
    intptr_t ClientSize() const;
    bool OurWindow(Uint32 windowId) const;

    SDL_Window* m_window;
    uint16_t m_mod = 0;           // modifiers as of the last key event
    uint32_t m_buttonBits = 0;    // kMk* bits of the held buttons
    uint32_t m_charKeyData = 1;   // key data for the characters of the next text
    bool m_captured = false;
    int m_active = -1;            // last reported activation; -1 before the first
    bool m_closeReported = false;
    SizeState m_sizeState = SizeState::Restored;
    std::bitset<256> m_keysHeld;
};

}  // namespace plat
