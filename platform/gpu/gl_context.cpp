/*
 * Opens an OpenGL context on an SDL window, loads its entry points and offers a colour clear, a
 * read-back and a present. Create is the one way in: it makes the context, fills the Api table,
 * checks the version and sets the viewport, and returns null with a reason when a step fails. SDL
 * and GL details stay inside Impl, which keeps them out of the header. The window is borrowed and
 * is not destroyed here.
 */
#include "platform/gpu/gl_context.h"

#include <SDL.h>

#include <cstring>

#include "platform/gpu/gl_api.h"
#include "platform/window/window.h"

namespace plat {

struct GlContext::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    gl::Api gl;
};

GlContext::GlContext(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

std::unique_ptr<GlContext> GlContext::Create(Window& window, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->window = static_cast<SDL_Window*>(window.NativeHandle());
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        if (error) *error = std::string("cannot create an OpenGL 3.3 core context (is Mesa's GL/EGL driver installed?): ") + SDL_GetError();
        return nullptr;
    }
    const char* missing = nullptr;
    if (!gl::LoadApi(&impl->gl, &missing)) {
        if (error) *error = std::string("the OpenGL driver lacks ") + missing;
        // No GlContext object owns the context yet, so it is deleted by hand; the failure further
        // down leaves that to the destructor.
        SDL_GL_DeleteContext(impl->context);
        return nullptr;
    }
    std::unique_ptr<GlContext> context(new GlContext(std::move(impl)));
    const gl::Api& g = context->m_impl->gl;
    g.glGetIntegerv(GL_MAJOR_VERSION, &context->m_major);
    g.glGetIntegerv(GL_MINOR_VERSION, &context->m_minor);
    // Version 4.1 becomes 41 and passes, 3.2 becomes 32 and is refused.
    if (context->m_major * 10 + context->m_minor < 33) {
        if (error) *error = "the OpenGL driver offers only version " + std::to_string(context->m_major) + "." +
                            std::to_string(context->m_minor) + ", 3.3 is needed";
        return nullptr;
    }
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(context->m_impl->window, &w, &h);
    g.glViewport(0, 0, w, h);
    return context;
}

GlContext::~GlContext() {
    if (m_impl && m_impl->context) SDL_GL_DeleteContext(m_impl->context);
}

void GlContext::Clear(float r, float g, float b, float a) {
    m_impl->gl.glClearColor(r, g, b, a);
    m_impl->gl.glClear(GL_COLOR_BUFFER_BIT);
}

std::vector<uint8_t> GlContext::ReadPixels(int x, int y, int width, int height) {
    std::vector<uint8_t> pixels;
    if (width <= 0 || height <= 0) return pixels;
    pixels.resize(size_t(width) * size_t(height) * 4);
    const gl::Api& g = m_impl->gl;
    // Rows are flipped against the drawable's height in pixels: at 600 high, y = 10 and height =
    // 20 start at GL row 570.
    int drawableHeight = 0;
    SDL_GL_GetDrawableSize(m_impl->window, nullptr, &drawableHeight);
    g.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    g.glReadBuffer(GL_BACK);
    // GL counts rows from the bottom; callers count from the top.
    g.glReadPixels(x, drawableHeight - y - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    const size_t row = size_t(width) * 4;
    std::vector<uint8_t> swap(row);
    // Swaps rows from both ends towards the middle; with an odd height the middle row stays where
    // it is.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::memcpy(swap.data(), &pixels[size_t(top) * row], row);
        std::memcpy(&pixels[size_t(top) * row], &pixels[size_t(bottom) * row], row);
        std::memcpy(&pixels[size_t(bottom) * row], swap.data(), row);
    }
    return pixels;
}

const gl::Api& GlContext::Gl() const { return m_impl->gl; }

void* GlContext::NativeWindow() const { return m_impl->window; }

void GlContext::MakeCurrent() { SDL_GL_MakeCurrent(m_impl->window, m_impl->context); }

void GlContext::Present() { SDL_GL_SwapWindow(m_impl->window); }

void GlContext::SetVSync(bool on) { SDL_GL_SetSwapInterval(on ? 1 : 0); }

std::string GlContext::Renderer() const {
    const GLubyte* name = m_impl->gl.glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : "";
}

}  // namespace plat
