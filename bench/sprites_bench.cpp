// Alpha-blended 32 x 32 sprites from one texture at 1024 x 768, the same
// scene drawn three ways in one run: the engine's renderer (frames, its
// primitive batch, shadowed states); SDL's OpenGL renderer with batching
// on, one SDL_RenderGeometry a sprite; and a plain GL 3.3 program that
// streams every quad into one buffer and draws them with one call. Each
// side has its own window and context. Runs are interleaved (the order
// turns each repetition) and the medians are compared. Each frame ends
// with a one-pixel read-back, so every side is timed to the finished
// picture; before timing, the whole frames are read back and compared, so
// the sides are known to draw the same picture.
//
// The last scene puts every sprite under its own world matrix in the
// engine (push, set, draw, pop, as a scene node does); the other two draw
// the same sprites at the same places.
//
// Usage: bench_sprites [repetitions]

#include <SDL.h>
#include <GL/glcorearb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/graphics/renderer.h"
#include "platform/window/window.h"

namespace {

// For each entry of kScenes, main builds one sprite list and hands it to three Side objects that
// live for the whole run. Each side first draws the list once for its picture, and the pictures
// are compared pixel by pixel. MsPerFrame then times Frame on the sides in turn, and the medians
// and their ratios are printed. The sides share the sprite list and the texels of SpritePixels,
// but have their own GL contexts on one thread, so a side has to work in its own context before it
// draws. A picture must be read before the frame is presented, as the back buffer's content is not
// kept after that.
constexpr int kWidth = 1024, kHeight = 768, kSize = 32;
// MsPerFrame runs the warm-up frames untimed before the timed ones, each time it is called.
constexpr int kWarmup = 2, kFrames = 10;

struct Scene {
    const char* name;
    int count;
    // Changes the engine's drawing alone; the other two sides ignore it.
    bool ownMatrices;
};
constexpr Scene kScenes[] = {
    {"1000", 1000, false}, {"5000", 5000, false}, {"20000", 20000, false}, {"10000 own matrix", 10000, true}};

// x and y are the top left corner in pixels, and colour is a 0xAARRGGBB word that each side
// multiplies with the texel.
struct Sprite {
    float x, y;
    uint32_t colour;
};

// The seed is fixed, so a given count yields the same list on each run and for each side.
std::vector<Sprite> Sprites(int count) {
    std::vector<Sprite> sprites(static_cast<size_t>(count));
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so higher ones are taken;
        // the result is 0 to 65535.
        return (seed >> 8) & 0xFFFF;
    };
    for (Sprite& s : sprites) {
        // Whole-number places from 0 to 991 across and 0 to 735 down keep the 32-pixel square
        // inside the frame. They also line texels up with pixels, so linear filtering does not
        // blur and the sides can match closely.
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
            // Pixel 15 is 0.5 from the centre both ways: 1 - 0.5 / 256 = 0.998, alpha 254. A
            // corner gives 1 - 480.5 / 256, about -0.88, which the next line lifts to 0;
            // converting a negative float to an unsigned integer would be undefined.
            float a = 1.0f - (dx * dx + dy * dy) / (16.0f * 16.0f);
            a = a < 0 ? 0 : a;
            // The shift binds tighter than the or, so alpha lands in the top byte. Colour stays
            // white even where alpha is 0, so filtering cannot pull in a dark edge.
            pixels[size_t(y * kSize + x)] = uint32_t(a * 255.0f) << 24 | 0xFFFFFF;
        }
    return pixels;
}

using Clock = std::chrono::steady_clock;

// Returns the mean of the timed frames: 25 ms for the 10 of them gives 2.5. The callback must wait
// for the GPU itself, or this would measure little more than the submitting of commands.
double MsPerFrame(const std::function<void()>& frame) {
    for (int i = 0; i < kWarmup; ++i) frame();
    const auto start = Clock::now();
    for (int i = 0; i < kFrames; ++i) frame();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kFrames;
}

// Sorts its own copy, so the caller's list keeps its order. An even count takes the mean of the
// middle two: 2, 4, 6, 8 gives 5. The list must not be empty; main runs at least one repetition.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A side of the comparison: draws one frame of the scene, and reads the
// whole frame back as 0x00RRGGBB words, top row first.
class Side {
public:
    virtual ~Side() = default;
    virtual const char* Name() const = 0;
    // Draws, reads back one pixel and presents. The list must not be empty, as the pixel is taken
    // from its last sprite.
    virtual void Frame(const std::vector<Sprite>& sprites, bool ownMatrices) = 0;
    // The engine and plain GL sides return a copy kept by DrawForPicture, while the SDL side reads
    // the live target, so there the call belongs between drawing and Present.
    virtual std::vector<uint32_t> Picture() = 0;
};

// Draws through the engine's global renderer, which grInit starts in the constructor and grDone
// ends in the destructor.
class EngineSide final : public Side {
public:
    EngineSide() {
        plat::WindowDesc wd;
        wd.width = kWidth;
        wd.height = kHeight;
        wd.hidden = true;
        std::string error;
        m_window = plat::Window::Create(wd, &error);
        if (!m_window) Fail(error.c_str());
        if (grInit(kWidth, kHeight, 32, 0, 0, m_window.get()) != 0 || !g_grDevice) Fail("the renderer did not start");
        // Remembered because the other sides make their own contexts current later; Draw switches
        // back to this one.
        m_context = SDL_GL_GetCurrentContext();
        const std::vector<uint32_t> pixels = SpritePixels();
        m_texture = grRegisterTexture(new CBitmapTexture(kSize, kSize, &g_grFormatRGBA));
        int pitch = 0;
        auto* bits = static_cast<uint8_t*>(m_texture->Lock(&pitch));
        // Copied row by row, since the locked texture's pitch need not equal the 128 bytes of a
        // source row.
        for (int y = 0; y < kSize; ++y) std::memcpy(bits + y * pitch, &pixels[size_t(y * kSize)], kSize * 4);
        m_texture->Unlock();
    }
    // The body runs before the members are destroyed, so the renderer shuts down while its window
    // still exists.
    ~EngineSide() override { grDone(false); }
    const char* Name() const override { return "engine"; }

    void Frame(const std::vector<Sprite>& sprites, bool ownMatrices) override {
        Draw(sprites, ownMatrices);
        const Sprite& last = sprites.back();
        // The centre of the last sprite lies in what was drawn last, so its value is not ready
        // until the drawing before it is done. Adding 16 stays in the frame: at most 991 + 16 =
        // 1007 across.
        m_probe = g_grDevice->ReadPixels(nullptr, plat::Rect{int(last.x) + 16, int(last.y) + 16, 1, 1});
        grPresent(nullptr, nullptr);
    }

    std::vector<uint32_t> Picture() override { return m_picture; }

    // Draws a frame and keeps its picture (read before it is shown).
    void DrawForPicture(const std::vector<Sprite>& sprites, bool ownMatrices) {
        Draw(sprites, ownMatrices);
        m_picture = g_grDevice->ReadPixels(nullptr, plat::Rect{0, 0, kWidth, kHeight});
        // Drops the alpha byte, so that the comparison looks at visible colour and not at what
        // each framebuffer holds as alpha.
        for (uint32_t& p : m_picture) p &= 0xFFFFFF;
        grPresent(nullptr, nullptr);
    }

private:
    static void Fail(const char* why) {
        std::fprintf(stderr, "%s\n", why);
        std::exit(1);
    }

    void Draw(const std::vector<Sprite>& sprites, bool ownMatrices) {
        // GL calls go to the thread's current context, which may be another side's since the last
        // frame.
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(m_window->NativeHandle()), m_context);
        const sRenderState blended(4, 4, 1, 0x65);
        grBeginScene();
        for (const Sprite& s : sprites) {
            float x0 = s.x, y0 = s.y;
            if (ownMatrices) {
                grMatrix m;
                // Elements 12 and 13 hold the translation, and the quad then starts at 0, 0. A
                // sprite at x = 300 so lands where it would with 300 in its vertices, and the
                // picture stays comparable.
                m.m[12] = s.x;
                m.m[13] = s.y;
                grPushMatrix();
                grSetMatrix(&m);
                x0 = y0 = 0;
            }
            const float x1 = x0 + kSize, y1 = y0 + kSize;
            // Corners go top left, top right, bottom left, bottom right, the order the other sides
            // use too.
            const sVertexXYZDST1 v[4] = {{x0, y0, 0.5f, s.colour, 0, 0, 0},
                                         {x1, y0, 0.5f, s.colour, 0, 1, 0},
                                         {x0, y1, 0.5f, s.colour, 0, 0, 1},
                                         {x1, y1, 0.5f, s.colour, 0, 1, 1}};
            g_grRenderBatch.Append(v, 4, GR_QUADLIST, 1, blended, m_texture, nullptr);
            // Matches the push above, so the matrix stack is back at its old depth after each
            // sprite.
            if (ownMatrices) grPopMatrix();
        }
        // Sends what the batch still holds; the read-back that follows in both callers must see
        // the last sprites.
        grFlush();
    }

    std::unique_ptr<plat::Window> m_window;
    SDL_GLContext m_context = nullptr;
    CBaseTexture* m_texture = nullptr;
    std::vector<uint32_t> m_probe, m_picture;
};

// SDL's renderer on its OpenGL backend with batching on.
class SdlSide final : public Side {
public:
    SdlSide() {
        // GL attributes are global to SDL and apply to the next window, so those left from the
        // engine's window are cleared first.
        SDL_GL_ResetAttributes();
        // The hints are read when the renderer is created, so they must be set before that. Vsync
        // is off because waiting for the display would hide the drawing cost.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        m_window = SDL_CreateWindow("bench SDL", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        m_renderer = m_window ? SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        SDL_RendererInfo info;
        // The driver hint is a wish that SDL may not be able to meet, so the name of the renderer
        // it really made is checked.
        if (!m_renderer || SDL_GetRendererInfo(m_renderer, &info) != 0 || std::strcmp(info.name, "opengl") != 0) {
            std::fprintf(stderr, "SDL's OpenGL renderer is not available: %s\n", SDL_GetError());
            std::exit(1);
        }
        const std::vector<uint32_t> pixels = SpritePixels();
        // ARGB8888 is a packed format with alpha in the top byte, which fits the words of
        // SpritePixels without conversion.
        m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSize, kSize);
        SDL_UpdateTexture(m_texture, nullptr, pixels.data(), kSize * 4);
        SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(m_texture, SDL_ScaleModeLinear);
    }
    ~SdlSide() override {
        SDL_DestroyTexture(m_texture);
        SDL_DestroyRenderer(m_renderer);
        SDL_DestroyWindow(m_window);
    }
    const char* Name() const override { return "SDL batched"; }

    void Frame(const std::vector<Sprite>& sprites, bool) override {
        Draw(sprites);
        SDL_Rect one{int(sprites.back().x) + 16, int(sprites.back().y) + 16, 1, 1};
        uint32_t probe = 0;
        // Reading pixels makes SDL run its queued draw commands first, so the batched sprites are
        // part of the timed frame.
        SDL_RenderReadPixels(m_renderer, &one, SDL_PIXELFORMAT_ARGB8888, &probe, 4);
        SDL_RenderPresent(m_renderer);
    }

    std::vector<uint32_t> Picture() override {
        std::vector<uint32_t> picture(size_t(kWidth) * kHeight);
        SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, picture.data(), kWidth * 4);
        for (uint32_t& p : picture) p &= 0xFFFFFF;
        return picture;
    }

    // Leaves the frame unpresented on purpose: main calls Picture next, and Present after it.
    void DrawForPicture(const std::vector<Sprite>& sprites) { Draw(sprites); }
    void Present() { SDL_RenderPresent(m_renderer); }

private:
    void Draw(const std::vector<Sprite>& sprites) {
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
        // Two triangles that share the edge between corners 1 and 2.
        const int indices[6] = {0, 1, 2, 2, 1, 3};
        for (const Sprite& s : sprites) {
            // SDL_Color wants red, green, blue, alpha: 0xC0123456 is split into 0x12, 0x34, 0x56,
            // 0xC0.
            const SDL_Color c{Uint8(s.colour >> 16), Uint8(s.colour >> 8), Uint8(s.colour), Uint8(s.colour >> 24)};
            const SDL_Vertex v[4] = {{{s.x, s.y}, c, {0, 0}},
                                     {{s.x + kSize, s.y}, c, {1, 0}},
                                     {{s.x, s.y + kSize}, c, {0, 1}},
                                     {{s.x + kSize, s.y + kSize}, c, {1, 1}}};
            SDL_RenderGeometry(m_renderer, m_texture, v, 4, indices, 6);
        }
    }

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
};

// The list is expanded twice in RawGlSide: once to declare a null pointer member for each
// function, once in Load to fetch its address. The members carry the GL names, so calls inside the
// class read like plain GL. A new function needs just one more entry here.
#define BENCH_GL_FUNCTIONS(X)                                         \
X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                        \
X(PFNGLCREATESHADERPROC, glCreateShader)                          \
X(PFNGLSHADERSOURCEPROC, glShaderSource)                          \
X(PFNGLCOMPILESHADERPROC, glCompileShader)                        \
X(PFNGLATTACHSHADERPROC, glAttachShader)                          \
X(PFNGLDELETESHADERPROC, glDeleteShader)                          \
X(PFNGLLINKPROGRAMPROC, glLinkProgram)                            \
X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                          \
X(PFNGLUSEPROGRAMPROC, glUseProgram)                              \
X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                        \
X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)              \
X(PFNGLUNIFORM1IPROC, glUniform1i)                                \
X(PFNGLGENTEXTURESPROC, glGenTextures)                            \
X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                      \
X(PFNGLBINDTEXTUREPROC, glBindTexture)                            \
X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                        \
X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                              \
X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                    \
X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)              \
X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                    \
X(PFNGLGENBUFFERSPROC, glGenBuffers)                              \
X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                        \
X(PFNGLBINDBUFFERPROC, glBindBuffer)                              \
X(PFNGLBUFFERDATAPROC, glBufferData)                              \
X(PFNGLMAPBUFFERRANGEPROC, glMapBufferRange)                      \
X(PFNGLUNMAPBUFFERPROC, glUnmapBuffer)                            \
X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)    \
X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)            \
X(PFNGLENABLEPROC, glEnable)                                      \
X(PFNGLBLENDFUNCPROC, glBlendFunc)                                \
X(PFNGLVIEWPORTPROC, glViewport)                                  \
X(PFNGLCLEARCOLORPROC, glClearColor)                              \
X(PFNGLCLEARPROC, glClear)                                        \
X(PFNGLDRAWELEMENTSPROC, glDrawElements)                          \
X(PFNGLREADPIXELSPROC, glReadPixels)

// The least a GL 3.3 program can do for the scene: every quad's corners
// written into one streamed buffer, one indexed draw call, a shader that
// multiplies the texel by the vertex colour.
class RawGlSide final : public Side {
public:
    RawGlSide() {
        // Attributes count when the window and context are created, so they are cleared and set
        // before both.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        m_window = SDL_CreateWindow("bench GL", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        m_context = m_window ? SDL_GL_CreateContext(m_window) : nullptr;
        // Load comes after the context, since function addresses are asked for with a context
        // current; no GL call may come before it succeeds.
        if (!m_context || !Load()) {
            std::fprintf(stderr, "no OpenGL 3.3 core context: %s\n", SDL_GetError());
            std::exit(1);
        }
        SDL_GL_SetSwapInterval(0);
        // Maps pixels to clip space: x from 0 to 1024 becomes -1 to 1, and y is turned over, 0 at
        // the top becoming 1 and 768 becoming -1. The sizes are written out here and must follow
        // kWidth and kHeight.
        const char* vs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
out vec2 vUv;
out vec4 vColour;
void main() {
    gl_Position = vec4(aPos.x * (2.0 / 1024.0) - 1.0, 1.0 - aPos.y * (2.0 / 768.0), 0.0, 1.0);
    vUv = aUv;
    vColour = aColour;
})";
        const char* fs = R"(#version 330 core
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTex;
out vec4 oColour;
void main() { oColour = texture(uTex, vUv) * vColour; })";
        m_program = glCreateProgram();
        for (auto [kind, source] : {std::pair<GLenum, const char*>{GL_VERTEX_SHADER, vs}, {GL_FRAGMENT_SHADER, fs}}) {
            const GLuint s = glCreateShader(kind);
            glShaderSource(s, 1, &source, nullptr);
            glCompileShader(s);
            glAttachShader(m_program, s);
            // An attached shader is only marked for deletion and goes away with the program.
            glDeleteShader(s);
        }
        glLinkProgram(m_program);
        GLint linked = 0;
        // A shader that failed to compile also makes the link fail, so this one check covers both.
        glGetProgramiv(m_program, GL_LINK_STATUS, &linked);
        if (!linked) {
            std::fprintf(stderr, "the plain GL program does not link\n");
            std::exit(1);
        }
        glUseProgram(m_program);
        // Uniforms are set on the program in use, so glUseProgram has to come first. Unit 0 is the
        // one active by default, where the texture is bound below.
        glUniform1i(glGetUniformLocation(m_program, "uTex"), 0);

        const std::vector<uint32_t> pixels = SpritePixels();
        glGenTextures(1, &m_texture);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        // Just level 0 is uploaded, so sampling is kept to it by this limit and by a minifying
        // filter without mipmaps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // GL_BGRA with the reversed packed type reads each word as 0xAARRGGBB, so the texels go in
        // unchanged.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());

        glGenVertexArrays(1, &m_vao);
        // The vertex array records the attribute layout and the index buffer binding, so it is
        // bound before them and stays bound for Draw.
        glBindVertexArray(m_vao);
        glGenBuffers(1, &m_vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
        glEnableVertexAttribArray(0);
        // Each pointer call also captures the array buffer bound at that moment. The offsets 0, 8
        // and 16 follow the fields of Vertex.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8));
        glEnableVertexAttribArray(2);
        // GL_BGRA as the size swaps red and blue back, so a 0xAARRGGBB word on a little-endian
        // machine arrives as RGBA; normalising maps 0 to 255 onto 0 to 1.
        glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(16));
        glGenBuffers(1, &m_ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
        // Set once, as this context is used by this side alone and nothing in Draw changes it.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glViewport(0, 0, kWidth, kHeight);
    }
    ~RawGlSide() override {
        // Deletes act on the current context, so it must be this one; the objects go first, then
        // the context, then its window.
        SDL_GL_MakeCurrent(m_window, m_context);
        glDeleteBuffers(1, &m_vbo);
        glDeleteBuffers(1, &m_ibo);
        glDeleteVertexArrays(1, &m_vao);
        glDeleteTextures(1, &m_texture);
        glDeleteProgram(m_program);
        SDL_GL_DeleteContext(m_context);
        SDL_DestroyWindow(m_window);
    }
    const char* Name() const override { return "plain GL"; }

    void Frame(const std::vector<Sprite>& sprites, bool) override {
        Draw(sprites);
        uint32_t probe = 0;
        const Sprite& last = sprites.back();
        // GL counts rows from the bottom: a sprite at y = 100 has its centre row at 116, read as
        // 768 - 1 - 116 = 651.
        glReadPixels(int(last.x) + 16, kHeight - 1 - (int(last.y) + 16), 1, 1, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, &probe);
        SDL_GL_SwapWindow(m_window);
    }

    std::vector<uint32_t> Picture() override { return m_picture; }

    void DrawForPicture(const std::vector<Sprite>& sprites) {
        Draw(sprites);
        std::vector<uint32_t> rows(size_t(kWidth) * kHeight);
        glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
        m_picture.resize(rows.size());
        // Turns the rows over, so that row 0 of the picture comes from row 767 of the read-back,
        // and drops alpha as the other sides do.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                m_picture[size_t(y * kWidth + x)] = rows[size_t((kHeight - 1 - y) * kWidth + x)] & 0xFFFFFF;
        SDL_GL_SwapWindow(m_window);
    }

private:
    // 20 bytes without padding: four floats, then the colour at offset 16. The attribute pointers
    // in the constructor depend on this layout.
    struct Vertex {
        float x, y, u, v;
        uint32_t colour;
    };

    void Draw(const std::vector<Sprite>& sprites) {
        SDL_GL_MakeCurrent(m_window, m_context);
        const size_t quads = sprites.size();
        // The indices depend on the quad count alone, so the buffer is rebuilt just when a scene
        // needs more than before; the 10000 scene uses the first half of the 20000 one's.
        // DrawForPicture draws each scene first, which keeps this work out of the timed frames.
        if (quads > m_indexQuads) {
            std::vector<uint32_t> indices(quads * 6);
            for (size_t q = 0; q < quads; ++q) {
                const uint32_t b = uint32_t(q * 4);
                // Quad 2 has vertices 8 to 11 and gets 8, 9, 10 and 10, 9, 11.
                const uint32_t six[6] = {b, b + 1, b + 2, b + 2, b + 1, b + 3};
                std::memcpy(&indices[q * 6], six, sizeof six);
            }
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
            m_indexQuads = quads;
        }
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        const GLsizeiptr bytes = GLsizeiptr(quads * 4 * sizeof(Vertex));
        // Null data asks for fresh storage of this size (80000 bytes for 1000 sprites), so the
        // driver need not wait for an earlier draw that still reads the old one.
        glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
        auto* v = static_cast<Vertex*>(glMapBufferRange(GL_ARRAY_BUFFER, 0, bytes,
                                                        GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
        // Written in list order, which the single draw call keeps, so overlapping sprites blend in
        // the same order as on the other sides.
        for (const Sprite& s : sprites) {
            const float x1 = s.x + kSize, y1 = s.y + kSize;
            *v++ = {s.x, s.y, 0, 0, s.colour};
            *v++ = {x1, s.y, 1, 0, s.colour};
            *v++ = {s.x, y1, 0, 1, s.colour};
            *v++ = {x1, y1, 1, 1, s.colour};
        }
        // The buffer must be unmapped before the draw may read it.
        glUnmapBuffer(GL_ARRAY_BUFFER);
        glDrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_INT, nullptr);
    }

    // Fetches each listed function and returns false if one came back null; a failure does not
    // stop the rest from being looked up.
    bool Load() {
        bool ok = true;
        auto get = [&](auto& fn, const char* name) {
            // The target type is taken from the member itself, so the cast matches its declaration
            // in the list.
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(SDL_GL_GetProcAddress(name));
            ok = ok && fn;
        };
#define BENCH_GL(type, name) get(name, #name);
        BENCH_GL_FUNCTIONS(BENCH_GL)
#undef BENCH_GL
        return ok;
    }

#define BENCH_GL_DECLARE(type, name) type name = nullptr;
    BENCH_GL_FUNCTIONS(BENCH_GL_DECLARE)
#undef BENCH_GL_DECLARE

    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    GLuint m_program = 0, m_texture = 0, m_vao = 0, m_vbo = 0, m_ibo = 0;
    size_t m_indexQuads = 0;
    std::vector<uint32_t> m_picture;
};

// Pixels where two pictures differ.
size_t Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    // Pictures of different sizes cannot be matched pixel by pixel, so the larger size is returned
    // as the count; this also keeps the loop inside both.
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    // Must run before SDL starts its video part. The last 0 keeps a driver that the user has
    // already chosen.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // atoi gives 0 for text that is not a number, which the lower bound raises to 1, so Median has
    // a value to work on.
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    EngineSide engine;
    SdlSide sdl;
    RawGlSide gl;
    // The order fixes the indices of times and the meaning of e, s and g below.
    Side* sides[3] = {&engine, &sdl, &gl};

    std::printf("%d x %d, %d x %d sprites, alpha-blended, linear filtering asked for; median ms/frame of %d runs "
                "of %d frames, interleaved\n",
                kWidth, kHeight, kSize, kSize, repetitions, kFrames);
    std::printf("%-18s %10s %12s %10s %12s %14s %22s\n", "sprites", "engine", "SDL batched", "plain GL",
                "engine/SDL", "engine/GL", "differing pixels S/G");
    for (const Scene& scene : kScenes) {
        const std::vector<Sprite> sprites = Sprites(scene.count);
        engine.DrawForPicture(sprites, scene.ownMatrices);
        sdl.DrawForPicture(sprites);
        // Read between drawing and Present, since this side keeps no copy of its picture.
        const std::vector<uint32_t> sdlPicture = sdl.Picture();
        sdl.Present();
        gl.DrawForPicture(sprites);
        const size_t againstSdl = Differences(engine.Picture(), sdlPicture);
        const size_t againstGl = Differences(engine.Picture(), gl.Picture());

        std::vector<double> times[3];
        for (int r = 0; r < repetitions; ++r)
            for (int k = 0; k < 3; ++k) {
                // Turns the order each repetition: 0 1 2, then 1 2 0, then 2 0 1. Slow drifts in
                // the machine's speed so fall on the sides more evenly.
                const int i = (r + k) % 3;
                times[i].push_back(MsPerFrame([&] { sides[i]->Frame(sprites, scene.ownMatrices); }));
            }
        // In the ratios printed below, a value under 1 means the engine took less time than the
        // other side.
        const double e = Median(times[0]), s = Median(times[1]), g = Median(times[2]);
        std::printf("%-18s %10.3f %12.3f %10.3f %12.3f %14.3f %10zu / %zu\n", scene.name, e, s, g, e / s, e / g,
                    againstSdl, againstGl);
    }
    return 0;
}
