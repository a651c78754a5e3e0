#pragma once
// An OpenGL 3.3 core context on a platform window: clear, read back, present.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class Window;
namespace gl {
struct Api;
}

class GlContext {
public:
    // Null on failure, with the reason in *error (for example a missing
    // OpenGL or EGL driver).
    static std::unique_ptr<GlContext> Create(Window& window, std::string* error);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    void Clear(float r, float g, float b, float a);
    // Pixels of the back buffer as RGBA bytes, top row first.
    std::vector<uint8_t> ReadPixels(int x, int y, int width, int height);
    void Present();
    void SetVSync(bool on);

    int MajorVersion() const { return m_major; }
    int MinorVersion() const { return m_minor; }
    std::string Renderer() const;

    // For the platform layer only: the loaded entry points and the
    // SDL_Window* the context draws into.
    const gl::Api& Gl() const;
    void* NativeWindow() const;
    // Makes this context current on its window.
    void MakeCurrent();

private:
    struct Impl;
    explicit GlContext(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
    int m_major = 0;
    int m_minor = 0;
};

}  // namespace plat
