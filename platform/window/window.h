#pragma once
// The engine's one window. Behind this header sits SDL2; callers never see it.
// Without a display (no DISPLAY or WAYLAND_DISPLAY) the window is opened on
// SDL's offscreen driver, so the same code runs headless.

#include <memory>
#include <string>

namespace plat {

struct WindowDesc {
    std::string title = "Game";
    int width = 800;
    int height = 600;
    bool fullscreen = false;  // a borderless window over the desktop
    bool hidden = false;
};

class Window {
public:
    // Opens a window ready for an OpenGL 3.3 core context. Null on failure,
    // with the reason in *error.
    static std::unique_ptr<Window> Create(const WindowDesc& desc, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles pending window events; false once the window was asked to close.
    bool PumpEvents();
    int Width() const;
    int Height() const;
    // Placement, used by the renderer when it opens its device.
    void Show(bool shown);
    void Raise();  // to the front, with the input focus
    bool HasInputFocus() const;
    void SetClientSize(int width, int height);
    void CentreOnScreen();
    // The underlying SDL_Window*, for the platform layer only.
    void* NativeHandle() const { return m_native; }

private:
    explicit Window(void* native) : m_native(native) {}
    void* m_native;
};

// Name of the video driver in use ("x11", "wayland", "offscreen"), or "".
std::string VideoDriverName();

}  // namespace plat
