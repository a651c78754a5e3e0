#pragma once
// The engine's one window. Behind this header sits SDL2; callers never see it.
// Without a display (no DISPLAY or WAYLAND_DISPLAY) the window is opened on
// SDL's offscreen driver, so the same code runs headless.
//
// Input reaches the program as window messages (messages.h): PeekMessage
// takes the next one, translating pending SDL events first, and WaitMessage
// blocks until one is there. Main thread only, except PostMessage.

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/messages.h"

namespace plat {

constexpr int kWindowCentered = INT_MIN;

struct WindowDesc {
    std::string title = "Game";
    int width = 800;   // client size
    int height = 600;
    int x = kWindowCentered;  // screen position of the client area
    int y = kWindowCentered;
    bool fullscreen = false;  // a borderless window over the desktop
    bool hidden = false;
    bool resizable = false;
};

// A mouse cursor made by Window::CreateCursor; the window owns it.
struct Cursor;

class Window {
public:
    // Opens a window ready for an OpenGL 3.3 core context. Null on failure,
    // with the reason in *error.
    static std::unique_ptr<Window> Create(const WindowDesc& desc, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // --- messages
    // Translates the pending SDL events into messages at the end of the queue.
    void PumpEvents();
    // Takes the next message; false when none is waiting. SDL events are
    // translated one at a time as messages are taken, so KeyHeld and the
    // capture follow the messages taken so far.
    bool PeekMessage(Message* out);
    // Blocks until a message is waiting (true) or timeoutMs have passed
    // (false); a negative timeout waits for ever. A termination request
    // (termination.h) ends the wait as a close request.
    bool WaitMessage(int timeoutMs);
    // What the system does with a message the program does not handle:
    // kMsgClose hides the window and makes kMsgDestroy the next message;
    // Alt+F4 (kMsgSysKeyDown of kVkF4 with Alt) makes kMsgClose the next
    // message. Others: nothing. Returns 0.
    intptr_t DefaultHandling(const Message& message);
    // Whether the key of that virtual-key code is down, as of the messages
    // translated so far (with PeekMessage: those taken, and the messages of
    // the same event still queued).
    bool KeyHeld(int vk) const;

    // --- mouse capture: while captured, motion and button releases past
    // the window's edges are still reported. A button press captures and the
    // release of the last held button ends it by itself.
    void SetCapture();
    void ReleaseCapture();
    bool HasCapture() const;

    // --- window operations
    void SetTitle(const std::string& utf8);
    std::string Title() const;
    void Show();
    void Hide();
    void Raise();
    bool HasInputFocus() const;  // the keyboard's focus is on this window
    void Minimize();
    void Restore();
    // Full screen is a borderless window over the whole desktop; false when
    // the driver refused.
    bool SetFullScreen(bool on);
    bool IsFullScreen() const;
    void SetPosition(int x, int y);
    void GetPosition(int* x, int* y) const;
    void SetClientSize(int width, int height);
    int Width() const;
    int Height() const;
    // Size of the desktop of the display the window is on; false when
    // unknown.
    bool DesktopSize(int* width, int* height) const;
    // The window icon from width x height pixels, each a 32-bit A8R8G8B8
    // word (alpha in the top byte), rows top to bottom. False on bad input
    // or when the driver refused.
    bool SetIcon(const uint32_t* argb, int width, int height);
    // Lets the screen saver run (true) or keeps it off while the game is in
    // front (false).
    void SetScreenSaverAllowed(bool allowed);

    // --- cursor
    // A colour cursor from A8R8G8B8 pixels as for SetIcon, with its hot spot.
    // Null with the reason in *error on bad input or when the driver cannot
    // make cursors. The offscreen driver draws no pointer: there the cursor
    // is kept only as its picture, so that headless runs go the same way.
    Cursor* CreateCursor(const uint32_t* argb, int width, int height, int hotX, int hotY, std::string* error);
    // Frees a cursor of CreateCursor; the arrow takes its place when current.
    void DestroyCursor(Cursor* cursor);
    // Makes the cursor current; null is the standard arrow.
    void SetCursor(Cursor* cursor);
    // The cursor last made current, null for the arrow.
    const Cursor* CurrentCursor() const;
    // A cursor's picture as made; false for one that is not this window's.
    bool GetCursorPicture(const Cursor* cursor, std::vector<uint32_t>* argb, int* width, int* height, int* hotX,
                          int* hotY) const;
    void ShowCursor(bool show);
    bool CursorShown() const;
    // The pointer in client pixels (may lie outside the window).
    void GetCursorPos(int* x, int* y) const;
    void WarpCursor(int x, int y);

    // The underlying SDL_Window*, for the platform layer only.
    void* NativeHandle() const { return m_native; }

private:
    struct Impl;
    Window(void* native, std::unique_ptr<Impl> impl);
    void TakeTermination();
    void* m_native;
    std::unique_ptr<Impl> m_impl;
};

// Name of the video driver in use ("x11", "wayland", "offscreen"), or "".
std::string VideoDriverName();

}  // namespace plat
