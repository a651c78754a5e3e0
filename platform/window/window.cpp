#include "platform/window/window.h"

#include <SDL.h>

#include <cstdlib>

namespace plat {
namespace {

bool HaveDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

bool InitVideo(std::string* error) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (!std::getenv("SDL_VIDEODRIVER") && !HaveDisplay()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowDesc& desc, std::string* error) {
    if (!InitVideo(error)) return nullptr;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL;
    flags |= desc.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (desc.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* native = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          desc.width, desc.height, flags);
    if (!native) {
        if (error) *error = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<Window>(new Window(native));
}

Window::~Window() {
    SDL_DestroyWindow(static_cast<SDL_Window*>(m_native));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

bool Window::PumpEvents() {
    bool open = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) open = false;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
    }
    return open;
}

int Window::Width() const {
    int w = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(m_native), &w, nullptr);
    return w;
}

int Window::Height() const {
    int h = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(m_native), nullptr, &h);
    return h;
}

void Window::Show(bool shown) {
    SDL_Window* w = static_cast<SDL_Window*>(m_native);
    if (shown)
        SDL_ShowWindow(w);
    else
        SDL_HideWindow(w);
}

void Window::Raise() { SDL_RaiseWindow(static_cast<SDL_Window*>(m_native)); }

bool Window::HasInputFocus() const { return SDL_GetKeyboardFocus() == static_cast<SDL_Window*>(m_native); }

void Window::SetClientSize(int width, int height) {
    SDL_SetWindowSize(static_cast<SDL_Window*>(m_native), width, height);
}

void Window::CentreOnScreen() {
    SDL_SetWindowPosition(static_cast<SDL_Window*>(m_native), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

std::string VideoDriverName() {
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

}  // namespace plat
