/*
 * Builds SDL keyboard, text, mouse and window events and puts them on SDL's own queue, where the
 * code under test picks them up as it would real input. Each sender starts from a zeroed event,
 * fills in the fields for its kind, stamps it with windowId and hands it to Push. Set windowId to
 * the target window's SDL id before sending.
 */
#pragma once
// Pushes real SDL input events for one window, so tests drive the same
// event path as a player.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

class SdlEventSender {
public:
    // SDL returns 1 when the event was queued, 0 when a filter dropped it and a negative value on
    // error.
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

    void Key(bool down, SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = 0, bool repeat = false) {
        SDL_Event e = Event(down ? SDL_KEYDOWN : SDL_KEYUP);
        e.key.windowID = windowId;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = scancode;
        e.key.keysym.mod = mod;
        Push(e);
    }
    void Text(const char* utf8) {
        SDL_Event e = Event(SDL_TEXTINPUT);
        e.text.windowID = windowId;
        // Longer text is cut; the last byte stays zero from the cleared event and ends the string.
        std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
        Push(e);
    }
    void Button(bool down, Uint8 button, int x, int y, Uint8 clicks = 1) {
        SDL_Event e = Event(down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP);
        e.button.windowID = windowId;
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = clicks;
        e.button.x = x;
        e.button.y = y;
        Push(e);
    }
    void Motion(int x, int y, Uint32 state) {
        SDL_Event e = Event(SDL_MOUSEMOTION);
        e.motion.windowID = windowId;
        e.motion.state = state;
        e.motion.x = x;
        e.motion.y = y;
        Push(e);
    }
    void WindowEvent(Uint8 event, int data1 = 0, int data2 = 0) {
        SDL_Event e = Event(SDL_WINDOWEVENT);
        e.window.windowID = windowId;
        e.window.event = event;
        e.window.data1 = data1;
        e.window.data2 = data2;
        Push(e);
    }

    Uint32 windowId = 0;

private:
    static SDL_Event Event(Uint32 type) {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        return e;
    }
};
