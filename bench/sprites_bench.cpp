// Alpha-blended 32 x 32 sprites from one texture at 1024 x 768, three ways
// in the same run: our device driven directly the way the renderer batches
// (dynamic vertex buffer appended with no-overwrite locks, a prebuilt quad
// index buffer, one indexed draw per 511 quads); the engine's renderer
// itself (frames, its primitive batch, shadowed states); and SDL's OpenGL
// renderer, one SDL_RenderGeometry a sprite. Each frame ends with a
// one-pixel read-back, so every side is timed to the finished picture.

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

#include "engine/graphics/renderer.h"
#include "platform/gpu/gl_device.h"
#include "platform/window/window.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768, kSize = 32;
constexpr int kWarmup = 3, kFrames = 20;
constexpr int kCounts[] = {1000, 5000, 20000};

struct Sprite {
    float x, y;
    uint32_t colour;
};

std::vector<Sprite> Scene(int count) {
    std::vector<Sprite> sprites(static_cast<size_t>(count));
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFF;
    };
    for (Sprite& s : sprites) {
        s.x = float(next() % (kWidth - kSize));
        s.y = float(next() % (kHeight - kSize));
        s.colour = 0xC0000000u | (next() & 0xFFFFFF);
    }
    return sprites;
}

// A soft disc: colour white, alpha falling off to the edge.
std::vector<uint32_t> SpritePixels() {
    std::vector<uint32_t> pixels(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float dx = x - 15.5f, dy = y - 15.5f;
            float a = 1.0f - (dx * dx + dy * dy) / (16.0f * 16.0f);
            a = a < 0 ? 0 : a;
            pixels[size_t(y * kSize + x)] = uint32_t(a * 255.0f) << 24 | 0xFFFFFF;
        }
    return pixels;
}

using Clock = std::chrono::steady_clock;

double MsPerFrame(const std::function<void()>& frame) {
    for (int i = 0; i < kWarmup; ++i) frame();
    const auto start = Clock::now();
    for (int i = 0; i < kFrames; ++i) frame();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kFrames;
}

plat::Matrix4 Ortho(float w, float h) {
    plat::Matrix4 m;
    const float p[16] = {2 / w, 0, 0, 0, 0, -2 / h, 0, 0, 0, 0, 0, 0, -1 - 1 / w, 1 + 1 / h, 0, 1};
    std::memcpy(m.m, p, sizeof p);
    return m;
}

class OurBatch {
public:
    explicit OurBatch(plat::Device& device) : m_device(device) {
        m_vb = device.CreateVertexBuffer(plat::VertexFormat::XYZDST2, kStream);
        m_ib = device.CreateIndexBuffer(kQuads * 6);
        uint16_t* idx = m_ib->Lock(0, kQuads * 6, plat::LockMode::Discard);
        for (int q = 0; q < kQuads; ++q) {
            const uint16_t b = uint16_t(q * 4);
            const uint16_t six[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1),
                                     uint16_t(b + 3)};
            std::memcpy(idx + q * 6, six, sizeof six);
        }
        m_ib->Unlock();
    }

    void Quad(const Sprite& s) {
        if (m_pending * 4 + 4 >= kStream || m_used + 4 >= kStream) Flush();
        plat::LockMode mode = plat::LockMode::NoOverwrite;
        if (m_used + 4 >= kStream) {
            m_used = m_start = 0;
            mode = plat::LockMode::Discard;
        }
        auto* v = static_cast<plat::sVertexXYZDST2*>(m_vb->Lock(m_used, 4, mode));
        const float x0 = s.x, y0 = s.y, x1 = s.x + kSize, y1 = s.y + kSize;
        v[0] = {x0, y0, 0.5f, s.colour, 0, 0, 0, 0, 0};
        v[1] = {x1, y0, 0.5f, s.colour, 0, 1, 0, 0, 0};
        v[2] = {x0, y1, 0.5f, s.colour, 0, 0, 1, 0, 0};
        v[3] = {x1, y1, 0.5f, s.colour, 0, 1, 1, 0, 0};
        m_vb->Unlock();
        m_used += 4;
        ++m_pending;
    }

    void Flush() {
        if (m_pending == 0) return;
        m_device.SetStreamSource(m_vb.get());
        m_device.SetIndices(m_ib.get());
        m_device.DrawIndexedPrimitive(plat::PrimitiveType::TriangleList, m_start, 0, m_pending * 4, 0, m_pending * 2);
        m_start = m_used;
        m_pending = 0;
    }

private:
    static constexpr int kStream = 2048, kQuads = 512;
    plat::Device& m_device;
    std::unique_ptr<plat::VertexBuffer> m_vb;
    std::unique_ptr<plat::IndexBuffer> m_ib;
    int m_used = 0, m_start = 0, m_pending = 0;
};

}  // namespace

int main() {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    plat::WindowDesc wd;
    wd.width = kWidth;
    wd.height = kHeight;
    wd.hidden = true;
    auto window = plat::Window::Create(wd, &error);
    if (!window) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    plat::DeviceDesc dd;
    dd.width = kWidth;
    dd.height = kHeight;
    auto device = plat::CreateGlDevice(*window, dd, &error);
    if (!device) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const std::vector<uint32_t> pixels = SpritePixels();

    // Ours.
    auto texture = device->CreateTexture(kSize, kSize, plat::PixelFormat::A8R8G8B8);
    int pitch = 0;
    auto* bits = static_cast<uint8_t*>(texture->Lock(nullptr, &pitch));
    for (int y = 0; y < kSize; ++y) std::memcpy(bits + y * pitch, &pixels[size_t(y * kSize)], kSize * 4);
    texture->Unlock();
    double ours[3] = {}, engine[3] = {};
    uint32_t oursProbe[3] = {}, engineProbe[3] = {}, theirsProbe[3] = {};
    {
        OurBatch batch(*device);
        for (int i = 0; i < 3; ++i) {
            const std::vector<Sprite> scene = Scene(kCounts[i]);
            ours[i] = MsPerFrame([&] {
                device->BeginScene();
                device->SetViewport(plat::Viewport{0, 0, kWidth, kHeight});
                device->SetTransform(plat::TransformKind::Projection, Ortho(kWidth, kHeight));
                device->Clear(nullptr, 0xFF000000);
                device->SetTexture(0, texture.get());
                device->SetColorOp(0, plat::TextureOp::Modulate);
                device->SetAlphaOp(0, plat::TextureOp::Modulate);
                device->SetFilter(0, plat::TextureFilter::Linear, plat::TextureFilter::Linear);
                device->SetAddressMode(0, plat::TextureAddress::Clamp, plat::TextureAddress::Clamp);
                device->SetBlendEnabled(true);
                device->SetBlendFactors(plat::BlendFactor::SrcAlpha, plat::BlendFactor::InvSrcAlpha);
                for (const Sprite& s : scene) batch.Quad(s);
                batch.Flush();
                const Sprite& last = scene.back();
                oursProbe[i] = device->ReadPixels(nullptr, plat::Rect{int(last.x) + 16, int(last.y) + 16, 1, 1})[0];
                device->EndScene();
                device->Present();
            });
        }
    }

    texture.reset();
    device.reset();

    // The engine's renderer on the same window.
    if (grInit(kWidth, kHeight, 32, 0, 0, window.get()) != 0 || !g_grDevice) {
        std::fprintf(stderr, "the renderer did not start\n");
        return 1;
    }
    CBaseTexture* sprite = grRegisterTexture(new CBitmapTexture(kSize, kSize, &g_grFormatRGBA));
    bits = static_cast<uint8_t*>(sprite->Lock(&pitch));
    for (int y = 0; y < kSize; ++y) std::memcpy(bits + y * pitch, &pixels[size_t(y * kSize)], kSize * 4);
    sprite->Unlock();
    const sRenderState blended(4, 4, 1, 0x65);
    for (int i = 0; i < 3; ++i) {
        const std::vector<Sprite> scene = Scene(kCounts[i]);
        engine[i] = MsPerFrame([&] {
            grBeginScene();
            for (const Sprite& s : scene) {
                const float x0 = s.x, y0 = s.y, x1 = s.x + kSize, y1 = s.y + kSize;
                const sVertexXYZDST1 v[4] = {{x0, y0, 0.5f, s.colour, 0, 0, 0},
                                             {x1, y0, 0.5f, s.colour, 0, 1, 0},
                                             {x0, y1, 0.5f, s.colour, 0, 0, 1},
                                             {x1, y1, 0.5f, s.colour, 0, 1, 1}};
                g_grRenderBatch.Append(v, 4, GR_QUADLIST, 1, blended, sprite, nullptr);
            }
            grFlush();
            const Sprite& last = scene.back();
            engineProbe[i] = g_grDevice->ReadPixels(nullptr, plat::Rect{int(last.x) + 16, int(last.y) + 16, 1, 1})[0];
            grPresent(nullptr, nullptr);
        });
    }
    grDone(false);

    // SDL's renderer on its OpenGL backend, in a window of its own.
    SDL_GL_ResetAttributes();
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_Window* sdlWindow = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = sdlWindow ? SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    SDL_RendererInfo info;
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || std::strcmp(info.name, "opengl") != 0) {
        std::fprintf(stderr, "SDL's OpenGL renderer is not available: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Texture* sdlTexture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSize, kSize);
    SDL_UpdateTexture(sdlTexture, nullptr, pixels.data(), kSize * 4);
    SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(sdlTexture, SDL_ScaleModeLinear);
    double theirs[3] = {};
    for (int i = 0; i < 3; ++i) {
        const std::vector<Sprite> scene = Scene(kCounts[i]);
        theirs[i] = MsPerFrame([&] {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            const int indices[6] = {0, 1, 2, 2, 1, 3};
            for (const Sprite& s : scene) {
                const SDL_Color c{Uint8(s.colour >> 16), Uint8(s.colour >> 8), Uint8(s.colour), Uint8(s.colour >> 24)};
                const SDL_Vertex v[4] = {{{s.x, s.y}, c, {0, 0}},
                                         {{s.x + kSize, s.y}, c, {1, 0}},
                                         {{s.x, s.y + kSize}, c, {0, 1}},
                                         {{s.x + kSize, s.y + kSize}, c, {1, 1}}};
                SDL_RenderGeometry(renderer, sdlTexture, v, 4, indices, 6);
            }
            SDL_Rect one{int(scene.back().x) + 16, int(scene.back().y) + 16, 1, 1};
            SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &theirsProbe[i], 4);
            SDL_RenderPresent(renderer);
        });
    }
    SDL_DestroyTexture(sdlTexture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(sdlWindow);

    // The centre of the last sprite drawn, as a check that both drew the
    // same scene.
    std::printf("%-8s %14s %16s %14s %12s %14s %31s\n", "sprites", "device ms/frame", "renderer ms/frame",
                "SDL ms/frame", "device / SDL", "renderer / SDL", "probe device / renderer / SDL");
    for (int i = 0; i < 3; ++i)
        std::printf("%-8d %14.3f %16.3f %14.3f %12.3f %14.3f %9x / %8x / %8x\n", kCounts[i], ours[i], engine[i],
                    theirs[i], ours[i] / theirs[i], engine[i] / theirs[i], unsigned(oursProbe[i]),
                    unsigned(engineProbe[i]), unsigned(theirsProbe[i] | 0xFF000000u));
    return 0;
}
