/*
 * Draws with OpenGL 3.3 what the renderer asks for in fixed-function terms. The setters store
 * states and send some of them to GL at once. A draw turns the stage states into a key, finds or
 * compiles the shader program for it, sends the uniforms, copies the vertices into a streaming
 * buffer and issues the GL call. Textures, targets and buffers register with the device, so a
 * reset can drop the whole context and rebuild the textures from their copies in memory. Open must
 * succeed before other use, and draws do nothing outside BeginScene and EndScene.
 */
#include "platform/gpu/gl_device.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "platform/gpu/gl_api.h"
#include "platform/gpu/gl_context.h"
#include "platform/window/window.h"

namespace plat {
namespace {

// Uploads and creation use this texture unit so that the two stage
// bindings stay as the renderer set them.
constexpr int kScratchUnit = 2;
// Vertices of one streaming buffer; draws copy their vertices into it.
constexpr int kRingVertices = 65536;

// The three values glTexImage2D needs for a pixel format: how GL stores it, and the order and
// packing of the caller's pixels.
struct GlFormat {
    GLenum internal, format, type;
    bool alphaOne;  // formats without alpha sample as opaque
};

bool GlFormatOf(PixelFormat f, GlFormat* out) {
    switch (f) {
        // The _REV types read a pixel as one native word with the first component in the low bits.
        // With GL_BGRA that puts blue lowest and alpha highest, which is 0xAARRGGBB, so the
        // caller's words go up without conversion.
        case PixelFormat::A8R8G8B8: *out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false}; return true;
        case PixelFormat::X8R8G8B8: *out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, true}; return true;
        // In 5_6_5 the first component already sits in the top bits, so this format is plain
        // GL_RGB with no _REV.
        case PixelFormat::R5G6B5: *out = {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, true}; return true;
        case PixelFormat::X1R5G5B5: *out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, true}; return true;
        case PixelFormat::A1R5G5B5: *out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false}; return true;
        case PixelFormat::A4R4G4B4: *out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false}; return true;
        // Cards of the original's day did not take 24-bit textures; refusing
        // it keeps opaque pictures in X8R8G8B8 as the renderer expects.
        case PixelFormat::R8G8B8:
        case PixelFormat::Unknown: break;
    }
    return false;
}

GLenum GlBlend(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero: return GL_ZERO;
        case BlendFactor::One: return GL_ONE;
        case BlendFactor::SrcColor: return GL_SRC_COLOR;
        case BlendFactor::InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
        case BlendFactor::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DestAlpha: return GL_DST_ALPHA;
        case BlendFactor::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
        case BlendFactor::DestColor: return GL_DST_COLOR;
        case BlendFactor::InvDestColor: return GL_ONE_MINUS_DST_COLOR;
    }
    return GL_ONE;
}

GLenum GlPrimitive(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::PointList: return GL_POINTS;
        case PrimitiveType::LineList: return GL_LINES;
        case PrimitiveType::LineStrip: return GL_LINE_STRIP;
        case PrimitiveType::TriangleList: return GL_TRIANGLES;
        case PrimitiveType::TriangleStrip: return GL_TRIANGLE_STRIP;
    }
    return GL_TRIANGLES;
}

// A stage operation on its two arguments, as GLSL. Arguments lie in 0..1,
// so only a sum can leave the range.
std::string OpExpression(TextureOp op, const std::string& arg1, const std::string& arg2) {
    // With Disable the second argument passes through: the diffuse colour on stage 0, the result
    // of stage 0 on stage 1. Modulate with t0.rgb and vDiffuse.rgb gives the text "t0.rgb *
    // vDiffuse.rgb".
    switch (op) {
        case TextureOp::Disable:
        case TextureOp::SelectArg2: return arg2;
        case TextureOp::SelectArg1: return arg1;
        case TextureOp::Modulate: return arg1 + " * " + arg2;
        case TextureOp::Add: return "min(" + arg1 + " + " + arg2 + ", 1.0)";
    }
    return arg2;
}

// Argument 1 is the texture. When neither the colour nor the alpha operation of a stage uses it,
// ReadyToDraw leaves the texture fetch out of the shader.
bool UsesArg1(TextureOp op) {
    return op == TextureOp::SelectArg1 || op == TextureOp::Modulate || op == TextureOp::Add;
}

// Right and bottom edges are exclusive, so rectangles that merely touch do not overlap: x 0 with
// width 10 against x 10 gives x0 = x1 = 10, an empty rectangle and false. The result is written in
// both cases. It may be the same object as an input, as several callers do, because all edges are
// worked out before it is written.
bool Intersect(const Rect& a, const Rect& b, Rect* out) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    if (x1 <= x0 || y1 <= y0) {
        *out = Rect{x0, y0, 0, 0};
        return false;
    }
    *out = Rect{x0, y0, x1 - x0, y1 - y0};
    return true;
}

// There is no #version line here; CompileProgram puts it in front. Locations 0 to 4 must match the
// attribute pointers set in CreateDeviceObjects. SendUniforms fills uPixelFix: x and y are half a
// pixel in clip space, multiplied by w so that they survive the later division by w, and z is -1
// where the target keeps its top row first.
const char* kVertexShader = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aDiffuse;
layout(location = 2) in vec4 aSpecular;
layout(location = 3) in vec2 aUv0;
layout(location = 4) in vec2 aUv1;
uniform mat4 uWorldProj;
uniform vec4 uPixelFix;
out vec4 vDiffuse;
out vec4 vSpecular;
out vec2 vUv0;
out vec2 vUv1;
void main() {
    vec4 p = uWorldProj * vec4(aPos, 1.0);
    // Pixel centres at integer coordinates, as the renderer's projection
    // expects; then the target's row order.
    p.x += uPixelFix.x * p.w;
    p.y += uPixelFix.y * p.w;
    p.y *= uPixelFix.z;
    gl_Position = p;
    vDiffuse = aDiffuse;
    vSpecular = aSpecular;
    vUv0 = aUv0;
    vUv1 = aUv1;
}
)";

// The fragment shader is written for each combination of stage
// operations, textures, specular and alpha test in use, so a draw runs only
// the arithmetic its states ask for.
struct FragmentKey {
    // Holds what changes the text of the shader and nothing else, so equal keys mean the same
    // program. The alpha reference is left out because it is a uniform: changing it costs no new
    // program.
    TextureOp colorOp[2], alphaOp[2];
    bool texture[2];
    bool stage1;
    bool specular;
    bool alphaTest;

    // A dense code for the program cache.
    uint32_t Code() const {
        // Three bits for an operation, whose highest value is 7, then one bit for each flag, 17
        // bits in all. Modulate and SelectArg1 on stage 0 with a texture, and stage 1 disabled,
        // give 4 + 2*8 + 1*64 + 1*512 + 4096 = 4692, or 0x1254, and the file gl-program-01254.bin.
        // An operation above 7 would spill into its neighbour, so it needs a wider field.
        auto op = [](TextureOp o) { return uint32_t(o) & 7u; };
        return op(colorOp[0]) | op(alphaOp[0]) << 3 | op(colorOp[1]) << 6 | op(alphaOp[1]) << 9 |
               uint32_t(texture[0]) << 12 | uint32_t(texture[1]) << 13 | uint32_t(stage1) << 14 |
               uint32_t(specular) << 15 | uint32_t(alphaTest) << 16;
    }
};

// Writes main line by line around one running colour, c: stage 0 combines t0 with the diffuse
// colour, stage 1 combines t1 with c, then come the specular sum and the alpha test. The order
// matters, since each step reads what the one before left in c.
std::string FragmentSource(const FragmentKey& k) {
    std::string s = R"(
in vec4 vDiffuse;
in vec4 vSpecular;
in vec2 vUv0;
in vec2 vUv1;
uniform sampler2D uTex0;
uniform sampler2D uTex1;
uniform float uAlphaRef;
out vec4 oColor;
void main() {
)";
    s += k.texture[0] ? "    vec4 t0 = texture(uTex0, vUv0);\n" : "    vec4 t0 = vec4(1.0);\n";
    s += "    vec4 c;\n";
    s += "    c.rgb = " + OpExpression(k.colorOp[0], "t0.rgb", "vDiffuse.rgb") + ";\n";
    s += "    c.a = " + OpExpression(k.alphaOp[0], "t0.a", "vDiffuse.a") + ";\n";
    if (k.stage1) {
        s += k.texture[1] ? "    vec4 t1 = texture(uTex1, vUv1);\n" : "    vec4 t1 = vec4(1.0);\n";
        s += "    c.rgb = " + OpExpression(k.colorOp[1], "t1.rgb", "c.rgb") + ";\n";
        // Reads only alpha values, so the c.rgb just overwritten does not disturb it.
        s += "    c.a = " + OpExpression(k.alphaOp[1], "t1.a", "c.a") + ";\n";
    }
    if (k.specular) s += "    c.rgb = min(c.rgb + vSpecular.rgb, 1.0);\n";
    // Alpha is rounded back to 0..255 to compare whole numbers with the reference. An alpha of 0.5
    // gives floor(127.5 + 0.5) = 128: a reference of 128 discards the pixel, 127 keeps it.
    if (k.alphaTest) s += "    if (floor(c.a * 255.0 + 0.5) <= uAlphaRef) discard;\n";
    s += "    oColor = c;\n}\n";
    return s;
}

// Floats only, so there is no padding and SendUniforms can compare the values byte by byte.
struct Uniforms {
    float worldProj[16];
    float pixelFix[4];
    float alphaRef;
};

// GL keeps uniform values for each program separately, so each has its own record of what was last
// sent. sentValid is false until the first draw, which makes that draw send everything. A location
// of -1 means the shader does not use the uniform, as alphaRef without the alpha test.
struct Program {
    GLuint id = 0;
    GLint worldProj = -1, pixelFix = -1, alphaRef = -1;
    Uniforms sent;
    bool sentValid = false;
};

// --- compiled programs kept between runs ---
// One file a program: a header with the hash of the sources and the
// driver's names, the binary's format, length and hash, then the binary.
// A file that does not match in every part, or whose program the driver
// refuses, is compiled anew and written again.

constexpr char kProgramMagic[8] = {'T', 'W', 'G', 'L', 'P', 'R', 'G', '1'};
// 16 MiB: the limit for a length read from a file as well as for a binary that is written.
constexpr uint32_t kMaxProgramBinary = 16u << 20;

// Read and written as the raw bytes of the struct, so the order and types of the fields are the
// file format. A change to them needs a new magic, or older files would be read with the wrong
// layout.
struct ProgramFileHeader {
    char magic[8];
    uint64_t sourceHash;
    uint32_t format;
    uint32_t length;
    uint64_t binaryHash;
};

// Mixes in each byte with an xor and a multiplication whose 64-bit wrap-around is intended.
// Passing an earlier result as h continues it, so hashing several pieces in turn equals hashing
// them joined together.
uint64_t Fnv1a(const void* data, size_t n, uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

std::string ProgramFile(const std::string& folder, uint32_t code) {
    char name[32];
    std::snprintf(name, sizeof name, "/gl-program-%05x.bin", unsigned(code));
    return folder + name;
}

// The binary of a matching file, or empty.
std::vector<uint8_t> ReadProgramFile(const std::string& path, uint64_t sourceHash, uint32_t* format) {
    std::vector<uint8_t> binary;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return binary;
    ProgramFileHeader h{};
    // The tests stop at the first failure, and the length is checked before it sizes the buffer,
    // so a damaged header cannot ask for a huge block. Another source hash means that the shader
    // text or the driver has changed.
    const bool headerOk = std::fread(&h, sizeof h, 1, f) == 1 && std::memcmp(h.magic, kProgramMagic, 8) == 0 &&
                          h.sourceHash == sourceHash && h.length > 0 && h.length <= kMaxProgramBinary;
    if (headerOk) {
        binary.resize(h.length);
        // Reading on must hit the end of the file: bytes after the binary count as a mismatch,
        // just as a short file does.
        const bool whole = std::fread(binary.data(), 1, h.length, f) == h.length && std::fgetc(f) == EOF;
        if (!whole || Fnv1a(binary.data(), binary.size()) != h.binaryHash) binary.clear();
    }
    std::fclose(f);
    *format = h.format;
    return binary;
}

// Written beside and renamed into place, so a reader never sees half a file.
void WriteProgramFile(const std::string& path, uint64_t sourceHash, uint32_t format, const std::vector<uint8_t>& binary) {
    ProgramFileHeader h{};
    std::memcpy(h.magic, kProgramMagic, 8);
    h.sourceHash = sourceHash;
    h.format = format;
    h.length = uint32_t(binary.size());
    h.binaryHash = Fnv1a(binary.data(), binary.size());
    const std::string temporary = path + ".new";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return;
    const bool written = std::fwrite(&h, sizeof h, 1, f) == 1 &&
                         std::fwrite(binary.data(), 1, binary.size(), f) == binary.size();
    // fclose stands first so that it runs whatever the writes did; its own failure tells of data
    // that could not be flushed. On any failure the temporary file is removed and the file already
    // in place is left alone.
    if (std::fclose(f) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0)
        std::remove(temporary.c_str());
}

class GlDevice;

// Every device object registers here, so the device can drop or rebuild
// their GL objects around a reset and detach them when it goes first.
class GlResource {
public:
    // Adds the object to the device's list at once, so creation that fails later only has to
    // destroy it to be off the list again.
    explicit GlResource(GlDevice* device);
    virtual ~GlResource();
    virtual void DropGl() = 0;      // the context is going: forget GL names
    virtual void RestoreGl() {}     // a new context: rebuild what survives
    // True for objects the caller must release before Reset, which counts them and refuses to run
    // while one is alive.
    virtual bool DefaultPool() const = 0;
    void Detach() { m_device = nullptr; }

protected:
    // Borrowed. Null once the device has gone; from then on the object must make no GL calls.
    GlDevice* m_device;
};

// Either a managed texture or the colour image of a render target. The managed kind keeps its
// pixels in m_pixels, in the caller's format, which serves locks and a rebuild after a reset. The
// other kind leaves m_pixels empty, and so can be neither locked nor restored.
class GlTexture final : public Texture, public GlResource {
public:
    GlTexture(GlDevice* device, int w, int h, PixelFormat f, bool renderTarget);
    ~GlTexture() override;
    bool IsRenderTarget() const override { return m_renderTarget; }
    void* Lock(const Rect* rect, int* pitch) override;
    void Unlock() override;
    // Forgets the name without deleting it, because the GL object disappears together with its
    // context.
    void DropGl() override { m_name = 0; }
    void RestoreGl() override;
    bool DefaultPool() const override { return false; }  // counted through its target
    bool Create();
    GLuint Name() const { return m_name; }

private:
    friend class GlRenderTarget;
    bool m_renderTarget;
    GLuint m_name = 0;
    std::vector<uint8_t> m_pixels;  // managed copy
    bool m_locked = false;
    // Set by Lock and read by Unlock, which uploads just this part.
    Rect m_lockRect;
};

// Puts two entries into the device's list, itself and its texture member. Only the target answers
// true to DefaultPool, otherwise Reset would count one living target twice.
class GlRenderTarget final : public RenderTarget, public GlResource {
public:
    GlRenderTarget(GlDevice* device, int w, int h);
    ~GlRenderTarget() override;
    Texture* GetTexture() override { return &m_texture; }
    void DropGl() override {
        m_fbo = 0;
        m_texture.DropGl();
    }
    bool DefaultPool() const override { return true; }
    bool Create();
    GLuint Fbo() const { return m_fbo; }
    GlTexture& Tex() { return m_texture; }

private:
    GlTexture m_texture;
    GLuint m_fbo = 0;
};

// Has no GL object of its own: the vertices stay in m_data, and each draw copies its range into
// the device's streaming buffer. That is why Unlock has nothing to upload and DropGl nothing to
// forget.
class GlVertexBuffer final : public VertexBuffer, public GlResource {
public:
    GlVertexBuffer(GlDevice* device, VertexFormat f, int capacity);
    ~GlVertexBuffer() override;
    void* Lock(int first, int count, LockMode mode) override;
    void Unlock() override { m_locked = false; }
    bool IsLocked() const override { return m_locked; }
    void DropGl() override {}
    bool DefaultPool() const override { return true; }
    const uint8_t* Data() const { return m_data.data(); }

private:
    std::vector<uint8_t> m_data;
    bool m_locked = false;
};

// Unlike the vertices, the indices also live in a GL buffer. Callers write to m_data, and Unlock
// copies the change across, so draws see it only after the unlock.
class GlIndexBuffer final : public IndexBuffer, public GlResource {
public:
    GlIndexBuffer(GlDevice* device, int capacity);
    ~GlIndexBuffer() override;
    uint16_t* Lock(int first, int count, LockMode mode) override;
    void Unlock() override;
    bool IsLocked() const override { return m_locked; }
    void DropGl() override { m_name = 0; }
    bool DefaultPool() const override { return true; }
    bool Create();
    GLuint Name() const { return m_name; }

private:
    std::vector<uint16_t> m_data;
    GLuint m_name = 0;
    bool m_locked = false;
    int m_lockFirst = 0, m_lockCount = 0;
    LockMode m_lockMode = LockMode::Normal;
};

class GlDevice final : public Device {
public:
    // Only stores its arguments; Open does the work that can fail. The window is kept by reference
    // and used again by each Reset, so it must stay alive as long as the device is in use.
    GlDevice(Window& window, const DeviceDesc& desc) : m_window(window), m_desc(desc) {}
    ~GlDevice() override;

    bool Open(std::string* error);

    DeviceCaps Caps() const override { return m_caps; }
    PixelFormat BackBufferFormat() const override { return PixelFormat::X8R8G8B8; }
    bool SupportsTextureFormat(PixelFormat format) const override {
        GlFormat f;
        return GlFormatOf(format, &f);
    }
    int BackBufferWidth() const override { return m_bbWidth; }
    int BackBufferHeight() const override { return m_bbHeight; }

    DeviceState TestCooperativeLevel() override;
    bool Reset(std::string* error) override;
    // Only marks the device as lost. The GL context stays until Reset replaces it, so objects
    // released in the meantime can still delete their GL names. A negative count becomes 0, and
    // the next query then answers NotReset.
    void ForceLoss(int lostQueries) override {
        m_lost = true;
        m_lostQueries = std::max(0, lostQueries);
    }

    std::unique_ptr<Texture> CreateTexture(int width, int height, PixelFormat format) override;
    std::unique_ptr<RenderTarget> CreateRenderTarget(int width, int height) override;
    std::unique_ptr<VertexBuffer> CreateVertexBuffer(VertexFormat format, int vertices) override;
    std::unique_ptr<IndexBuffer> CreateIndexBuffer(int indices) override;

    bool BeginScene() override;
    void EndScene() override { m_inScene = false; }
    DeviceState Present() override;
    void Clear(const Rect* rect, uint32_t colour) override;

    void SetRenderTarget(RenderTarget* target) override;
    void SetViewport(const Viewport& viewport) override;
    void SetScissor(const Rect* rect) override;
    void SetTransform(TransformKind kind, const Matrix4& matrix) override;

    void SetBlendEnabled(bool on) override;
    void SetBlendFactors(BlendFactor src, BlendFactor dst) override;
    void SetColorWriteMask(unsigned mask) override;
    void SetAlphaTest(bool on, int reference) override {
        m_alphaTest = on;
        m_alphaRef = reference;
    }
    void SetSpecularEnabled(bool on) override { m_specular = on; }

    void SetColorOp(int stage, TextureOp op) override {
        if (stage == 0 || stage == 1) m_colorOp[stage] = op;
    }
    void SetAlphaOp(int stage, TextureOp op) override {
        if (stage == 0 || stage == 1) m_alphaOp[stage] = op;
    }
    void SetTexture(int stage, Texture* texture) override;
    void SetAddressMode(int stage, TextureAddress u, TextureAddress v) override;
    void SetFilter(int stage, TextureFilter min, TextureFilter mag) override;

    void SetStreamSource(VertexBuffer* buffer) override { m_stream = static_cast<GlVertexBuffer*>(buffer); }
    void SetIndices(IndexBuffer* buffer) override { m_indices = static_cast<GlIndexBuffer*>(buffer); }
    void DrawPrimitive(PrimitiveType type, int startVertex, int primitiveCount) override;
    void DrawIndexedPrimitive(PrimitiveType type, int baseVertex, int minIndex, int numVertices, int startIndex,
                              int primitiveCount) override;

    std::vector<uint32_t> ReadPixels(RenderTarget* target, const Rect& rect) override;

    // For the resources.
    const gl::Api& Gl() const { return *m_gl; }
    void Register(GlResource* r) { m_resources.push_back(r); }
    void Unregister(GlResource* r);
    // A destroyed object must not stay selected.
    void Deselect(GlTexture* t) {
        // The same texture may be selected on both stages, so both are searched.
        for (GlTexture*& bound : m_textures)
            if (bound == t) bound = nullptr;
    }
    void Deselect(GlVertexBuffer* b) {
        if (m_stream == b) m_stream = nullptr;
    }
    void Deselect(GlIndexBuffer* b) {
        if (m_indices == b) m_indices = nullptr;
    }
    void Deselect(GlRenderTarget* t);
    bool HasGl() const { return m_gl != nullptr; }
    void UseScratchUnit() { ActiveUnit(kScratchUnit); }

private:
    bool CreateContext(std::string* error);
    bool CreateDeviceObjects(std::string* error);
    void DropContext();
    void ResetStates();
    // Skips the GL call when the unit is already active. Every change of unit has to go through
    // here, or m_activeUnit no longer matches GL and later textures are bound to the wrong unit.
    void ActiveUnit(int unit) {
        if (m_activeUnit != unit) {
            m_gl->glActiveTexture(GL_TEXTURE0 + unit);
            m_activeUnit = unit;
        }
    }
    // True when drawing goes to a framebuffer object. There GL's row 0 holds the top row of the
    // picture; in the window's own buffer it is the bottom row.
    bool Flipped() const { return m_target != nullptr || m_bbFbo != 0; }
    int TargetWidth() const { return m_target ? m_target->Width() : m_bbWidth; }
    int TargetHeight() const { return m_target ? m_target->Height() : m_bbHeight; }
    // A rectangle of the target (top-down) in GL's window coordinates.
    Rect ToGl(const Rect& r) const {
        // In the window's buffer y is measured from the other end: at a height of 480, a rectangle
        // with y = 0 and height 100 starts at GL row 380.
        if (Flipped()) return r;
        return Rect{r.x, TargetHeight() - r.y - r.height, r.width, r.height};
    }
    void BindTarget();
    void ApplyViewportScissor();
    void ApplyColorMask();
    bool ReadyToDraw(const uint8_t* vertices, int count);
    Program* ProgramFor(const FragmentKey& key, std::string* error);
    GLuint CompileProgram(const std::string& fragment, std::string* error);
    GLuint LoadKeptProgram(const std::string& file, uint64_t sourceHash);
    void KeepProgram(const std::string& file, uint64_t sourceHash, GLuint id);
    void SendUniforms(Program& p);
    int Upload(VertexFormat format, const uint8_t* data, int vertices);
    void DrawWith(GLenum mode, int count, bool indexed, int startIndex, int baseVertex);

    Window& m_window;
    DeviceDesc m_desc;
    SDL_Window* m_sdlWindow = nullptr;
    std::unique_ptr<GlContext> m_context;
    // Points into m_context, so the two are set and dropped together. Null while there is no
    // context, as after a failed reset.
    const gl::Api* m_gl = nullptr;
    DeviceCaps m_caps;
    int m_bbWidth = 0, m_bbHeight = 0;
    int m_drawableWidth = 0, m_drawableHeight = 0;
    GLuint m_bbFbo = 0, m_bbTexture = 0;  // when the back buffer differs from the drawable
    // Not owned: an object adds itself when made and takes itself out when destroyed.
    std::vector<GlResource*> m_resources;

    // Entries of a std::map stay in place when others are added, which lets m_lastProgram point
    // into it.
    std::map<uint32_t, Program> m_programs;
    std::string m_driver;        // the driver's names, part of every kept program's hash
    bool m_keepPrograms = false;  // compiled programs are kept in the cache folder
    Program* m_lastProgram = nullptr;  // the last one looked up, and its code
    uint32_t m_lastProgramCode = 0;
    GLuint m_currentProgram = 0;
    // Index 0 belongs to the XYZDST1 layout and 1 to XYZDST2. m_ringUsed counts vertices, not
    // bytes.
    GLuint m_vao[2] = {0, 0}, m_ring[2] = {0, 0};
    int m_ringUsed[2] = {0, 0};
    GLuint m_samplers[2] = {0, 0};
    int m_activeUnit = -1;

    bool m_lost = false;
    int m_lostQueries = 0;
    bool m_inScene = false;

    GlRenderTarget* m_target = nullptr;
    Viewport m_viewport;
    bool m_scissorOn = false;
    Rect m_scissor;
    Matrix4 m_world, m_projection;
    bool m_blend = false;
    BlendFactor m_src = BlendFactor::One, m_dst = BlendFactor::Zero;
    unsigned m_writeMask = 0xF;
    bool m_alphaTest = false;
    int m_alphaRef = 0;
    bool m_specular = false;
    TextureOp m_colorOp[2] = {TextureOp::Modulate, TextureOp::Disable};
    TextureOp m_alphaOp[2] = {TextureOp::SelectArg1, TextureOp::Disable};
    GlTexture* m_textures[2] = {nullptr, nullptr};
    GlVertexBuffer* m_stream = nullptr;
    GlIndexBuffer* m_indices = nullptr;
    std::vector<uint8_t> m_expand;  // indexed vertices gathered for upload
};

// --- resources ---

GlResource::GlResource(GlDevice* device) : m_device(device) {
    if (m_device) m_device->Register(this);
}

GlResource::~GlResource() {
    if (m_device) m_device->Unregister(this);
}

GlTexture::GlTexture(GlDevice* device, int w, int h, PixelFormat f, bool renderTarget)
    : Texture(w, h, f), GlResource(device), m_renderTarget(renderTarget) {
    // Zeroed, so the first upload sends defined contents. A 64x64 texture of 4 bytes a pixel takes
    // 16384 bytes here, on top of the memory GL uses.
    if (!renderTarget) m_pixels.assign(size_t(w) * size_t(h) * size_t(PixelFormatBytes(f)), 0);
}

GlTexture::~GlTexture() {
    // When the device went first, its context took the GL texture along, so nothing is left to
    // delete.
    if (!m_device) return;
    m_device->Deselect(this);
    if (m_name) m_device->Gl().glDeleteTextures(1, &m_name);
}

bool GlTexture::Create() {
    // There is no context between a failed reset and the next attempt. The texture still counts as
    // made, and RestoreGl creates the GL side from m_pixels later.
    if (!m_device->HasGl()) return true;  // made when the device is rebuilt
    const gl::Api& g = m_device->Gl();
    GlFormat f{};
    if (m_renderTarget) {
        f = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false};
    } else if (!GlFormatOf(m_format, &f)) {
        return false;
    }
    g.glGenTextures(1, &m_name);
    m_device->UseScratchUnit();
    g.glBindTexture(GL_TEXTURE_2D, m_name);
    // Only level 0 is ever filled, so GL is told that the mip chain begins and ends there.
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // Makes the shader read alpha as 1 whatever the unused bits hold: the X8R8G8B8 word 0x00FF0000
    // is solid red, not invisible.
    if (f.alphaOne) g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    g.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    g.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    g.glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    g.glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    // Clears errors left by earlier calls, so the check after the upload reports this texture
    // alone.
    while (g.glGetError() != GL_NO_ERROR) {
    }
    g.glTexImage2D(GL_TEXTURE_2D, 0, GLint(f.internal), m_width, m_height, 0, f.format, f.type,
                   m_pixels.empty() ? nullptr : m_pixels.data());
    g.glBindTexture(GL_TEXTURE_2D, 0);
    if (g.glGetError() != GL_NO_ERROR) {
        g.glDeleteTextures(1, &m_name);
        m_name = 0;
        return false;
    }
    return true;
}

void GlTexture::RestoreGl() {
    // A render target's texture is never remade here, because Reset does not start while a target
    // is alive.
    if (!m_renderTarget) Create();
}

void* GlTexture::Lock(const Rect* rect, int* pitch) {
    if (m_renderTarget || m_locked) return nullptr;
    Rect r = rect ? *rect : Rect{0, 0, m_width, m_height};
    // A rectangle that sticks out is refused, not cut down: in a texture 64 wide, x = 60 with
    // width 8 ends at 68 and gives null.
    if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.x + r.width > m_width || r.y + r.height > m_height)
        return nullptr;
    m_locked = true;
    m_lockRect = r;
    const int bpp = PixelFormatBytes(m_format);
    // The pitch is that of a whole row even when a small part is locked, since the pointer leads
    // straight into the full picture.
    if (pitch) *pitch = m_width * bpp;
    // In a 64-wide A8R8G8B8 texture, x = 4 and y = 2 give (2 * 64 + 4) * 4 = 528 bytes from the
    // start.
    return m_pixels.data() + (size_t(r.y) * size_t(m_width) + size_t(r.x)) * size_t(bpp);
}

void GlTexture::Unlock() {
    if (!m_locked) return;
    m_locked = false;
    if (!m_device || !m_name) return;  // uploaded when the device is rebuilt
    const gl::Api& g = m_device->Gl();
    GlFormat f = {};
    if (!GlFormatOf(m_format, &f)) return;
    m_device->UseScratchUnit();
    g.glBindTexture(GL_TEXTURE_2D, m_name);
    g.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL picks the locked part out of the whole picture by itself: the row length is the full
    // width, and the two skips move to the corner of the rectangle. So the pointer passed below is
    // the start of m_pixels and no packed copy is needed.
    g.glPixelStorei(GL_UNPACK_ROW_LENGTH, m_width);
    g.glPixelStorei(GL_UNPACK_SKIP_PIXELS, m_lockRect.x);
    g.glPixelStorei(GL_UNPACK_SKIP_ROWS, m_lockRect.y);
    g.glTexSubImage2D(GL_TEXTURE_2D, 0, m_lockRect.x, m_lockRect.y, m_lockRect.width, m_lockRect.height, f.format,
                      f.type, m_pixels.data());
    // GL keeps these settings between calls; left as they are, they would shift the source of any
    // later upload that does not set them.
    g.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    g.glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    g.glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    g.glBindTexture(GL_TEXTURE_2D, 0);
}

GlRenderTarget::GlRenderTarget(GlDevice* device, int w, int h)
    : RenderTarget(w, h), GlResource(device), m_texture(device, w, h, PixelFormat::A8R8G8B8, true) {}

GlRenderTarget::~GlRenderTarget() {
    // This body deletes the framebuffer; the texture member is destroyed after it and deletes its
    // own name.
    if (!m_device) return;
    m_device->Deselect(this);
    if (m_fbo) m_device->Gl().glDeleteFramebuffers(1, &m_fbo);
}

// Leaves its framebuffer bound and the scissor and write mask changed. CreateRenderTarget restores
// the device's states afterwards, and any other caller would have to do the same.
bool GlRenderTarget::Create() {
    if (!m_texture.Create()) return false;
    const gl::Api& g = m_device->Gl();
    g.glGenFramebuffers(1, &m_fbo);
    g.glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    g.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture.Name(), 0);
    const bool complete = g.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        // A new texture without data has undefined contents, so the target starts as transparent
        // black. Scissor and write mask are opened first because both limit what glClear reaches.
        g.glDisable(GL_SCISSOR_TEST);
        g.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        g.glClearColor(0, 0, 0, 0);
        g.glClear(GL_COLOR_BUFFER_BIT);
    }
    return complete;
}

GlVertexBuffer::GlVertexBuffer(GlDevice* device, VertexFormat f, int capacity)
    : VertexBuffer(f, capacity), GlResource(device), m_data(size_t(capacity) * size_t(VertexFormatStride(f)), 0) {}

GlVertexBuffer::~GlVertexBuffer() {
    if (m_device) m_device->Deselect(this);
}

void* GlVertexBuffer::Lock(int first, int count, LockMode) {
    // Draws copy their vertices out, so every lock mode may write at once.
    if (m_locked || first < 0 || count <= 0 || first + count > m_capacity) return nullptr;
    m_locked = true;
    return m_data.data() + size_t(first) * size_t(VertexFormatStride(m_format));
}

GlIndexBuffer::GlIndexBuffer(GlDevice* device, int capacity)
    : IndexBuffer(capacity), GlResource(device), m_data(size_t(capacity), 0) {}

GlIndexBuffer::~GlIndexBuffer() {
    if (!m_device) return;
    m_device->Deselect(this);
    if (m_name) m_device->Gl().glDeleteBuffers(1, &m_name);
}

bool GlIndexBuffer::Create() {
    const gl::Api& g = m_device->Gl();
    g.glGenBuffers(1, &m_name);
    // Binding to GL_ELEMENT_ARRAY_BUFFER would alter whichever vertex array is bound at the
    // moment; the copy target has no such side effect.
    g.glBindBuffer(GL_COPY_WRITE_BUFFER, m_name);
    g.glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(m_data.size() * 2), m_data.data(), GL_DYNAMIC_DRAW);
    g.glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    return m_name != 0;
}

uint16_t* GlIndexBuffer::Lock(int first, int count, LockMode mode) {
    if (m_locked || first < 0 || count <= 0 || first + count > m_capacity) return nullptr;
    m_locked = true;
    m_lockFirst = first;
    m_lockCount = count;
    m_lockMode = mode;
    return m_data.data() + first;
}

void GlIndexBuffer::Unlock() {
    if (!m_locked) return;
    m_locked = false;
    if (!m_device || !m_name) return;
    const gl::Api& g = m_device->Gl();
    g.glBindBuffer(GL_COPY_WRITE_BUFFER, m_name);
    // Discard gives the buffer new storage, so GL need not wait for draws that still read the old
    // one. All of m_data is sent, so indices outside the locked range keep their values. The other
    // modes replace only the locked range, at 2 bytes an index.
    if (m_lockMode == LockMode::Discard) {
        g.glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(m_data.size() * 2), m_data.data(), GL_DYNAMIC_DRAW);
    } else {
        g.glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(m_lockFirst) * 2, GLsizeiptr(m_lockCount) * 2,
                          m_data.data() + m_lockFirst);
    }
    g.glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
}

// --- device ---

GlDevice::~GlDevice() {
    // Objects that outlive the device keep their memory but no GL names.
    for (GlResource* r : m_resources) {
        r->DropGl();
        r->Detach();
    }
    m_resources.clear();
    DropContext();
}

void GlDevice::Unregister(GlResource* r) {
    auto it = std::find(m_resources.begin(), m_resources.end(), r);
    if (it != m_resources.end()) m_resources.erase(it);
}

// Goes back to the back buffer with the same viewport and scissor that SetRenderTarget(nullptr)
// would set. It runs before the target deletes its framebuffer, so the device does not go on
// drawing to a deleted name.
void GlDevice::Deselect(GlRenderTarget* t) {
    if (m_target != t) return;
    m_target = nullptr;
    m_viewport = Viewport{0, 0, m_bbWidth, m_bbHeight, 0.0f, 1.0f};
    m_scissorOn = false;
    if (m_gl) {
        BindTarget();
        ApplyViewportScissor();
        ApplyColorMask();
    }
}

// The order counts: the window gets its size first, CreateContext then measures the drawable, the
// back buffer size is chosen, and CreateDeviceObjects compares the two to decide whether to draw
// off screen. On false the device is not usable and is to be destroyed.
bool GlDevice::Open(std::string* error) {
    m_sdlWindow = static_cast<SDL_Window*>(m_window.NativeHandle());
    if (m_desc.width <= 0 || m_desc.height <= 0) {
        if (error) *error = "the screen size " + std::to_string(m_desc.width) + "x" + std::to_string(m_desc.height) +
                            " is not valid";
        return false;
    }
    if (m_desc.fullScreen) {
        SDL_SetWindowFullscreen(m_sdlWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(m_sdlWindow, 0);
        SDL_SetWindowSize(m_sdlWindow, m_desc.width, m_desc.height);
    }
    if (!CreateContext(error)) return false;
    SDL_DisplayMode desktop;
    if (m_desc.fullScreen) {
        // The desktop's size, even where the window system keeps the window
        // smaller: present then stretches the back buffer into it.
        const int display = std::max(0, SDL_GetWindowDisplayIndex(m_sdlWindow));
        const bool known = SDL_GetDesktopDisplayMode(display, &desktop) == 0;
        m_bbWidth = known ? desktop.w : m_drawableWidth;
        m_bbHeight = known ? desktop.h : m_drawableHeight;
    } else {
        m_bbWidth = m_desc.width;
        m_bbHeight = m_desc.height;
    }
    return CreateDeviceObjects(error);
}

bool GlDevice::CreateContext(std::string* error) {
    m_context = GlContext::Create(m_window, error);
    if (!m_context) return false;
    m_gl = &m_context->Gl();
    SDL_GL_SetSwapInterval(m_desc.vsync ? 1 : 0);
    SDL_GL_GetDrawableSize(m_sdlWindow, &m_drawableWidth, &m_drawableHeight);
    GLint maxSize = 0;
    m_gl->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    m_caps = DeviceCaps{maxSize, maxSize, true, true, true};
    // Joins the driver's names and versions, one a line. An update of the driver changes this text
    // and with it every source hash, so program files kept from before no longer match.
    m_driver.clear();
    for (GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION}) {
        const GLubyte* text = m_gl->glGetString(name);
        m_driver += text ? reinterpret_cast<const char*>(text) : "";
        m_driver += '\n';
    }
    GLint binaryFormats = 0;
    m_gl->glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &binaryFormats);
    // A driver can have the three entry points and still offer no binary format, so both are
    // asked. Where this is false, programs are compiled at each start and no file is touched.
    m_keepPrograms = !m_desc.programCache.empty() && binaryFormats > 0 && m_gl->glGetProgramBinary &&
                     m_gl->glProgramBinary && m_gl->glProgramParameteri;
    // The cached unit and program describe the old context. Unless they are reset, the first calls
    // on the new one could be skipped as already done.
    m_activeUnit = -1;
    m_currentProgram = 0;
    return true;
}

// Makes everything that lives in the context and does not belong to a caller's object. It serves
// the first start and each reset alike. ResetStates comes last, since it sets up the samplers made
// here and binds the back buffer.
bool GlDevice::CreateDeviceObjects(std::string* error) {
    const gl::Api& g = *m_gl;
    if (m_bbWidth != m_drawableWidth || m_bbHeight != m_drawableHeight) {
        // The window could not take the back buffer's size: draw off screen
        // and stretch at present, as the original device did.
        UseScratchUnit();
        g.glGenTextures(1, &m_bbTexture);
        g.glBindTexture(GL_TEXTURE_2D, m_bbTexture);
        g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        g.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_bbWidth, m_bbHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        g.glBindTexture(GL_TEXTURE_2D, 0);
        g.glGenFramebuffers(1, &m_bbFbo);
        g.glBindFramebuffer(GL_FRAMEBUFFER, m_bbFbo);
        g.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_bbTexture, 0);
        if (g.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            if (error) *error = "the OpenGL driver cannot make a back buffer of " + std::to_string(m_bbWidth) + "x" +
                                std::to_string(m_bbHeight);
            return false;
        }
    }
    for (int i = 0; i < 2; ++i) {
        const VertexFormat format = i == 0 ? VertexFormat::XYZDST1 : VertexFormat::XYZDST2;
        const GLsizei stride = VertexFormatStride(format);
        g.glGenVertexArrays(1, &m_vao[i]);
        g.glBindVertexArray(m_vao[i]);
        g.glGenBuffers(1, &m_ring[i]);
        g.glBindBuffer(GL_ARRAY_BUFFER, m_ring[i]);
        // Space for 65536 vertices: 1835008 bytes at 28 bytes each, 2359296 at 36. Nothing is
        // uploaded yet.
        g.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kRingVertices) * stride, nullptr, GL_STREAM_DRAW);
        m_ringUsed[i] = 0;
        // While a buffer is bound, GL takes the pointer argument of glVertexAttribPointer as a
        // byte offset into it.
        auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
        g.glEnableVertexAttribArray(0);
        // Offsets of the longer vertex serve both layouts, because the shorter one begins with the
        // same fields. A field inserted in only one of the structs would break this.
        g.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(sVertexXYZDST2, x)));
        g.glEnableVertexAttribArray(1);
        // GL_BGRA in place of a component count reads the bytes as blue, green, red, alpha, the
        // order of a 0xAARRGGBB word in little-endian memory. The shader receives red first,
        // scaled from 0..255 to 0..1.
        g.glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(sVertexXYZDST2, diffuse)));
        g.glEnableVertexAttribArray(2);
        g.glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(sVertexXYZDST2, specular)));
        g.glEnableVertexAttribArray(3);
        g.glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(sVertexXYZDST2, u)));
        // The short layout has no second texture coordinate. Attribute 4 stays off there, and the
        // shader gets one constant value for every vertex.
        if (format == VertexFormat::XYZDST2) {
            g.glEnableVertexAttribArray(4);
            g.glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(sVertexXYZDST2, u2)));
        }
    }
    g.glBindVertexArray(0);
    g.glGenSamplers(2, m_samplers);
    // A sampler bound to a unit overrides the texture's own filter and wrap settings. So these
    // belong to the stage, as the renderer sets them, and stay when another texture is selected.
    for (int stage = 0; stage < 2; ++stage) g.glBindSampler(GLuint(stage), m_samplers[stage]);
    // The common case, and a check of the driver.
    FragmentKey common{{TextureOp::Modulate, TextureOp::Disable}, {TextureOp::Modulate, TextureOp::Disable},
                       {true, false}, false, false, false};
    if (!ProgramFor(common, error)) return false;
    // The list is empty at the first start. After a reset it holds the surviving textures, which
    // upload their copies again.
    for (GlResource* r : m_resources) r->RestoreGl();
    ResetStates();
    return true;
}

void GlDevice::DropContext() {
    // GL names are only forgotten here, since the context deletes the objects themselves.
    // m_lastProgram must be cleared along with the map it points into, and m_gl before the context
    // that holds its table.
    m_programs.clear();
    m_lastProgram = nullptr;
    m_vao[0] = m_vao[1] = m_ring[0] = m_ring[1] = 0;
    m_samplers[0] = m_samplers[1] = 0;
    m_bbFbo = m_bbTexture = 0;
    m_gl = nullptr;
    m_context.reset();  // deletes every GL object with the context
}

// The states of a new or reset device.
void GlDevice::ResetStates() {
    const gl::Api& g = *m_gl;
    g.glDisable(GL_DEPTH_TEST);
    g.glDisable(GL_CULL_FACE);
    // Members and GL are brought to the same starting point: a fresh context has GL's defaults,
    // while the members still describe the time before the reset.
    m_target = nullptr;
    m_viewport = Viewport{0, 0, m_bbWidth, m_bbHeight, 0.0f, 1.0f};
    m_scissorOn = false;
    m_world = Matrix4();
    m_projection = Matrix4();
    m_blend = false;
    m_src = BlendFactor::One;
    m_dst = BlendFactor::Zero;
    g.glDisable(GL_BLEND);
    g.glBlendFunc(GL_ONE, GL_ZERO);
    m_writeMask = 0xF;
    m_alphaTest = false;
    m_alphaRef = 0;
    m_specular = false;
    m_colorOp[0] = TextureOp::Modulate;
    m_alphaOp[0] = TextureOp::SelectArg1;
    m_colorOp[1] = m_alphaOp[1] = TextureOp::Disable;
    for (int stage = 0; stage < 2; ++stage) {
        m_textures[stage] = nullptr;
        ActiveUnit(stage);
        g.glBindTexture(GL_TEXTURE_2D, 0);
        SetAddressMode(stage, TextureAddress::Wrap, TextureAddress::Wrap);
        SetFilter(stage, TextureFilter::Point, TextureFilter::Point);
    }
    m_stream = nullptr;
    m_indices = nullptr;
    m_inScene = false;
    // These three turn the members set above into GL calls, so they have to come after them.
    BindTarget();
    ApplyViewportScissor();
    ApplyColorMask();
}

// Each call uses up one Lost answer: after ForceLoss(2) the answers are Lost, Lost, NotReset, and
// NotReset then stays until Reset succeeds.
DeviceState GlDevice::TestCooperativeLevel() {
    if (!m_lost) return DeviceState::Ok;
    if (m_lostQueries > 0) {
        --m_lostQueries;
        return DeviceState::Lost;
    }
    return DeviceState::NotReset;
}

bool GlDevice::Reset(std::string* error) {
    if (m_lost && m_lostQueries > 0) {
        if (error) *error = "the device is lost and cannot be reset yet";
        return false;
    }
    int alive = 0;
    // Managed textures do not count: they may stay alive and are rebuilt.
    for (GlResource* r : m_resources) alive += r->DefaultPool() ? 1 : 0;
    if (alive > 0) {
        if (error) *error = std::to_string(alive) + " render targets or buffers are still alive";
        return false;
    }
    // A reset is a new context: everything on the card is made again, and
    // textures come back from their copies.
    for (GlResource* r : m_resources) r->DropGl();
    DropContext();
    // Must come before the rebuild: SetAddressMode and SetFilter, which ResetStates calls, do
    // nothing while the device counts as lost, and the new samplers would keep GL's defaults.
    m_lost = false;
    if (!CreateContext(error) || !CreateDeviceObjects(error)) {
        // Nothing can be drawn; the next reset tries again.
        m_lost = true;
        m_lostQueries = 0;
        for (GlResource* r : m_resources) r->DropGl();
        // m_gl is null when CreateContext itself failed, and then there is nothing to drop.
        if (m_gl) DropContext();
        return false;
    }
    return true;
}

std::unique_ptr<Texture> GlDevice::CreateTexture(int width, int height, PixelFormat format) {
    // Loss is not checked here, unlike for targets and buffers, because a managed texture can be
    // made at any time and takes part in the next rebuild.
    if (width < 1 || height < 1 || width > m_caps.maxTextureWidth || height > m_caps.maxTextureHeight ||
        !SupportsTextureFormat(format))
        return nullptr;
    auto texture = std::make_unique<GlTexture>(this, width, height, format, false);
    if (!texture->Create()) return nullptr;
    return texture;
}

std::unique_ptr<RenderTarget> GlDevice::CreateRenderTarget(int width, int height) {
    if (m_lost || width < 1 || height < 1 || width > m_caps.maxTextureWidth || height > m_caps.maxTextureHeight)
        return nullptr;
    auto target = std::make_unique<GlRenderTarget>(this, width, height);
    const bool made = target->Create();
    // Create has bound another framebuffer and changed scissor and mask, whether or not it
    // succeeded. The states of the selected target are therefore put back before the result is
    // looked at.
    BindTarget();
    ApplyViewportScissor();
    ApplyColorMask();
    if (!made) return nullptr;
    return target;
}

std::unique_ptr<VertexBuffer> GlDevice::CreateVertexBuffer(VertexFormat format, int vertices) {
    if (m_lost || vertices < 1) return nullptr;
    return std::make_unique<GlVertexBuffer>(this, format, vertices);
}

std::unique_ptr<IndexBuffer> GlDevice::CreateIndexBuffer(int indices) {
    if (m_lost || indices < 1) return nullptr;
    auto buffer = std::make_unique<GlIndexBuffer>(this, indices);
    if (!buffer->Create()) return nullptr;
    return buffer;
}

bool GlDevice::BeginScene() {
    // Scenes do not nest: a second BeginScene returns false and leaves the first one open.
    if (m_inScene) return false;
    m_inScene = true;
    return true;
}

DeviceState GlDevice::Present() {
    // Gives the answer of TestCooperativeLevel without using up one of the Lost answers.
    const DeviceState state = m_lost ? (m_lostQueries > 0 ? DeviceState::Lost : DeviceState::NotReset)
                                     : DeviceState::Ok;
    if (state != DeviceState::Ok) return state;
    const gl::Api& g = *m_gl;
    if (m_bbFbo) {
        // The scissor would cut the blit as well, and the bars outside the viewport would keep old
        // pixels.
        g.glDisable(GL_SCISSOR_TEST);
        g.glBindFramebuffer(GL_READ_FRAMEBUFFER, m_bbFbo);
        g.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Rows of the back buffer are top-down; the window's bottom-up.
        g.glBlitFramebuffer(0, 0, m_bbWidth, m_bbHeight, 0, m_drawableHeight, m_drawableWidth, 0,
                            GL_COLOR_BUFFER_BIT, GL_LINEAR);
        // The blit left the window's buffer bound and the scissor off; drawing goes on with the
        // selected target.
        BindTarget();
        ApplyViewportScissor();
    }
    SDL_GL_SwapWindow(m_sdlWindow);
    return DeviceState::Ok;
}

void GlDevice::Clear(const Rect* rect, uint32_t colour) {
    if (m_lost) return;
    const gl::Api& g = *m_gl;
    Rect area = rect ? *rect : Rect{0, 0, TargetWidth(), TargetHeight()};
    Rect clipped;
    // The area is cut by the viewport and then by the target, because a viewport may reach beyond
    // it. If nothing is left, nothing is cleared.
    if (!Intersect(area, Rect{m_viewport.x, m_viewport.y, m_viewport.width, m_viewport.height}, &clipped)) return;
    if (!Intersect(clipped, Rect{0, 0, TargetWidth(), TargetHeight()}, &clipped)) return;
    const Rect r = ToGl(clipped);
    // glClear ignores the viewport but obeys the scissor, so the scissor is borrowed to bound the
    // area. A rectangle given to SetScissor does not limit the clear; it comes back into force
    // with ApplyViewportScissor below.
    g.glEnable(GL_SCISSOR_TEST);
    g.glScissor(r.x, r.y, r.width, r.height);
    g.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const float a = m_target ? float(colour >> 24) / 255.0f : 1.0f;  // the back buffer has no alpha
    // On a render target 0x80FF0000 becomes red 1, green 0, blue 0 and alpha 128 / 255, about 0.5.
    g.glClearColor(float((colour >> 16) & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                   float(colour & 0xFF) / 255.0f, a);
    g.glClear(GL_COLOR_BUFFER_BIT);
    ApplyViewportScissor();
    ApplyColorMask();
}

void GlDevice::BindTarget() {
    m_gl->glBindFramebuffer(GL_FRAMEBUFFER, m_target ? m_target->Fbo() : m_bbFbo);
}

void GlDevice::ApplyViewportScissor() {
    const gl::Api& g = *m_gl;
    const Rect vp = ToGl(Rect{m_viewport.x, m_viewport.y, m_viewport.width, m_viewport.height});
    g.glViewport(vp.x, vp.y, vp.width, vp.height);
    // The viewport clips lines and points too, as the original's did.
    Rect clip{m_viewport.x, m_viewport.y, m_viewport.width, m_viewport.height};
    if (m_scissorOn) Intersect(clip, m_scissor, &clip);
    Intersect(clip, Rect{0, 0, TargetWidth(), TargetHeight()}, &clip);
    const Rect s = ToGl(clip);
    g.glEnable(GL_SCISSOR_TEST);
    // When the rectangles do not overlap, Intersect has left a size of zero, and GL then rejects
    // every pixel. The test stays on even without a scissor from the renderer, as it also enforces
    // the viewport.
    g.glScissor(s.x, s.y, std::max(0, s.width), std::max(0, s.height));
}

void GlDevice::ApplyColorMask() {
    // The back buffer keeps alpha at one, as a buffer without alpha reads.
    const bool alpha = m_target && (m_writeMask & 8);
    m_gl->glColorMask((m_writeMask & 1) != 0, (m_writeMask & 2) != 0, (m_writeMask & 4) != 0, alpha);
}

void GlDevice::SetRenderTarget(RenderTarget* target) {
    m_target = static_cast<GlRenderTarget*>(target);
    // Has to follow the change of m_target, since TargetWidth and TargetHeight read it.
    m_viewport = Viewport{0, 0, TargetWidth(), TargetHeight(), 0.0f, 1.0f};
    m_scissorOn = false;
    if (m_lost) return;
    BindTarget();
    ApplyViewportScissor();
    ApplyColorMask();
}

void GlDevice::SetViewport(const Viewport& viewport) {
    m_viewport = viewport;
    if (!m_lost) ApplyViewportScissor();
}

void GlDevice::SetScissor(const Rect* rect) {
    m_scissorOn = rect != nullptr;
    // Copied, so the caller's rectangle need not live on. With null the old one stays but is not
    // used.
    if (rect) m_scissor = *rect;
    if (!m_lost) ApplyViewportScissor();
}

void GlDevice::SetTransform(TransformKind kind, const Matrix4& matrix) {
    (kind == TransformKind::World ? m_world : m_projection) = matrix;
}

void GlDevice::SetBlendEnabled(bool on) {
    m_blend = on;
    if (m_lost) return;
    if (on)
        m_gl->glEnable(GL_BLEND);
    else
        m_gl->glDisable(GL_BLEND);
}

void GlDevice::SetBlendFactors(BlendFactor src, BlendFactor dst) {
    m_src = src;
    m_dst = dst;
    if (!m_lost) m_gl->glBlendFunc(GlBlend(src), GlBlend(dst));
}

void GlDevice::SetColorWriteMask(unsigned mask) {
    m_writeMask = mask & 0xF;
    if (!m_lost) ApplyColorMask();
}

void GlDevice::SetTexture(int stage, Texture* texture) {
    if (stage != 0 && stage != 1) return;
    m_textures[stage] = static_cast<GlTexture*>(texture);
    if (m_lost) return;
    ActiveUnit(stage);
    // Null binds name 0. ReadyToDraw sees the empty slot too and picks a shader that uses opaque
    // white in its place.
    m_gl->glBindTexture(GL_TEXTURE_2D, texture ? m_textures[stage]->Name() : 0);
}

void GlDevice::SetAddressMode(int stage, TextureAddress u, TextureAddress v) {
    // While the device is lost the setting is not remembered. A reset starts both stages with
    // Wrap, so the caller sets other modes again afterwards.
    if ((stage != 0 && stage != 1) || m_lost) return;
    auto mode = [](TextureAddress a) { return GLint(a == TextureAddress::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT); };
    m_gl->glSamplerParameteri(m_samplers[stage], GL_TEXTURE_WRAP_S, mode(u));
    m_gl->glSamplerParameteri(m_samplers[stage], GL_TEXTURE_WRAP_T, mode(v));
}

void GlDevice::SetFilter(int stage, TextureFilter min, TextureFilter mag) {
    if ((stage != 0 && stage != 1) || m_lost) return;
    auto mode = [](TextureFilter f) { return GLint(f == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST); };
    m_gl->glSamplerParameteri(m_samplers[stage], GL_TEXTURE_MIN_FILTER, mode(min));
    m_gl->glSamplerParameteri(m_samplers[stage], GL_TEXTURE_MAG_FILTER, mode(mag));
}

// A program of the vertex shader and fragment, linked; 0 (with the reason)
// when the driver cannot compile or link it.
GLuint GlDevice::CompileProgram(const std::string& fragment, std::string* error) {
    const gl::Api& g = *m_gl;
    auto compile = [&](GLenum kind, const char* body) -> GLuint {
        // GL joins the two strings. Keeping the version line apart lets both shaders share it, and
        // it has to be the very first line.
        const char* parts[2] = {"#version 330 core\n", body};
        GLuint shader = g.glCreateShader(kind);
        g.glShaderSource(shader, 2, parts, nullptr);
        g.glCompileShader(shader);
        GLint ok = 0;
        g.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            g.glGetShaderInfoLog(shader, sizeof log, nullptr, log);
            if (error) *error = std::string("the OpenGL driver cannot compile the renderer's shader: ") + log;
            g.glDeleteShader(shader);
            return 0;
        }
        return shader;
    };
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    // Not tried after a failed vertex shader, so the error keeps the first reason.
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragment.c_str()) : 0;
    if (!fs) {
        if (vs) g.glDeleteShader(vs);
        return 0;
    }
    const GLuint id = g.glCreateProgram();
    // The hint takes effect at the next link, so it is set before glLinkProgram; KeepProgram
    // relies on it to fetch the binary.
    if (m_keepPrograms) g.glProgramParameteri(id, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    g.glAttachShader(id, vs);
    g.glAttachShader(id, fs);
    g.glLinkProgram(id);
    // Attached shaders are only marked here and vanish together with the program, so no one has to
    // remember them.
    g.glDeleteShader(vs);
    g.glDeleteShader(fs);
    GLint ok = 0;
    g.glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        g.glGetProgramInfoLog(id, sizeof log, nullptr, log);
        if (error) *error = std::string("the OpenGL driver cannot link the renderer's shader: ") + log;
        g.glDeleteProgram(id);
        return 0;
    }
    return id;
}

// The kept program of a file that matches, or 0.
GLuint GlDevice::LoadKeptProgram(const std::string& file, uint64_t sourceHash) {
    const gl::Api& g = *m_gl;
    uint32_t format = 0;
    const std::vector<uint8_t> binary = ReadProgramFile(file, sourceHash, &format);
    if (binary.empty()) return 0;
    const GLuint id = g.glCreateProgram();
    // Old errors are cleared first, as one of them would make a good binary look refused below.
    while (g.glGetError() != GL_NO_ERROR) {
    }
    g.glProgramBinary(id, GLenum(format), binary.data(), GLsizei(binary.size()));
    GLint ok = 0;
    g.glGetProgramiv(id, GL_LINK_STATUS, &ok);
    // Both are needed: a format the driver does not know raises a GL error, while a binary it
    // rejects may only leave the link status false.
    if (g.glGetError() == GL_NO_ERROR && ok) return id;
    g.glDeleteProgram(id);  // refused, as after a driver update
    return 0;
}

// Every failure here is silent. The file only saves time, and without it the next start compiles
// the program again.
void GlDevice::KeepProgram(const std::string& file, uint64_t sourceHash, GLuint id) {
    const gl::Api& g = *m_gl;
    GLint length = 0;
    g.glGetProgramiv(id, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0 || uint32_t(length) > kMaxProgramBinary) return;
    std::vector<uint8_t> binary(static_cast<size_t>(length));
    GLsizei written = 0;
    GLenum format = 0;
    g.glGetProgramBinary(id, length, &written, &format, binary.data());
    if (written <= 0) return;
    // The driver may write less than the length it announced; only the real bytes are hashed and
    // stored.
    binary.resize(size_t(written));
    WriteProgramFile(file, sourceHash, uint32_t(format), binary);
}

// Tries the cheapest way first: the program of the last call, then the map, then a kept file, and
// at last the compiler. Draws pass a null error, so a failure there only means that the draw is
// skipped. A failed key is not remembered and is tried again at the next draw.
Program* GlDevice::ProgramFor(const FragmentKey& key, std::string* error) {
    const uint32_t code = key.Code();
    if (m_lastProgram && m_lastProgramCode == code) return m_lastProgram;
    auto found = m_programs.find(code);
    if (found != m_programs.end()) {
        m_lastProgram = &found->second;
        m_lastProgramCode = code;
        return m_lastProgram;
    }
    const gl::Api& g = *m_gl;
    const std::string fragment = FragmentSource(key);
    Program p;
    std::string file;
    uint64_t sourceHash = 0;
    if (m_keepPrograms) {
        // One running hash over both shader texts and the driver's names. The code in the file
        // name only says which file to open; this hash decides whether its contents still fit.
        sourceHash = Fnv1a(kVertexShader, std::strlen(kVertexShader));
        sourceHash = Fnv1a(fragment.data(), fragment.size(), sourceHash);
        sourceHash = Fnv1a(m_driver.data(), m_driver.size(), sourceHash);
        file = ProgramFile(m_desc.programCache, code);
        p.id = LoadKeptProgram(file, sourceHash);
    }
    if (!p.id) {
        p.id = CompileProgram(fragment, error);
        if (!p.id) return nullptr;
        if (m_keepPrograms) KeepProgram(file, sourceHash, p.id);
    }
    p.worldProj = g.glGetUniformLocation(p.id, "uWorldProj");
    p.pixelFix = g.glGetUniformLocation(p.id, "uPixelFix");
    p.alphaRef = g.glGetUniformLocation(p.id, "uAlphaRef");
    // glUniform1i acts on the program in use, hence the switch, and m_currentProgram must follow
    // it or ReadyToDraw would judge wrongly what is active. The unit numbers never change, so they
    // are sent just once. A shader without a texture has location -1, which GL ignores.
    g.glUseProgram(p.id);
    g.glUniform1i(g.glGetUniformLocation(p.id, "uTex0"), 0);
    g.glUniform1i(g.glGetUniformLocation(p.id, "uTex1"), 1);
    m_currentProgram = p.id;
    // The map holds a copy of p, so the pointer must lead to that copy and not to the local.
    m_lastProgram = &m_programs.emplace(code, p).first->second;
    m_lastProgramCode = code;
    return m_lastProgram;
}

// Works on the program in use, so ReadyToDraw selects it first. Values equal to those last sent to
// this program are left out, which saves calls when many draws share their states.
void GlDevice::SendUniforms(Program& p) {
    Uniforms u;
    // Also clears pixelFix[3], which is never set below; otherwise the byte comparison would see
    // random values there.
    std::memset(&u, 0, sizeof u);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // One element of World x Projection: row r of the world matrix times column c of the
            // projection.
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += m_world.m[r * 4 + k] * m_projection.m[k * 4 + c];
            u.worldProj[r * 4 + c] = sum;
        }
    // Clip space is 2 units wide, so half a pixel is 1 / width: 0.00125 at 800. The lower limit of
    // 1 avoids a division by zero for an empty viewport.
    const float vw = float(std::max(1, m_viewport.width)), vh = float(std::max(1, m_viewport.height));
    u.pixelFix[0] = 1.0f / vw;
    u.pixelFix[1] = -1.0f / vh;
    // Framebuffer objects keep the top row first, so y is mirrored for them.
    u.pixelFix[2] = Flipped() ? -1.0f : 1.0f;
    u.alphaRef = float(m_alphaRef);
    const gl::Api& g = *m_gl;
    const Uniforms& s = p.sent;
    auto changed = [&](const float* a, const float* b, size_t n) {
        return !p.sentValid || std::memcmp(a, b, n * sizeof(float)) != 0;
    };
    // The matrix is row-major, but GL_FALSE makes GL read it by columns, which transposes it. That
    // is what the shader needs: p x M with a row vector equals the transposed M times a column
    // vector.
    if (changed(u.worldProj, s.worldProj, 16)) g.glUniformMatrix4fv(p.worldProj, 1, GL_FALSE, u.worldProj);
    if (changed(u.pixelFix, s.pixelFix, 4)) g.glUniform4fv(p.pixelFix, 1, u.pixelFix);
    if (p.alphaRef >= 0 && changed(&u.alphaRef, &s.alphaRef, 1)) g.glUniform1f(p.alphaRef, u.alphaRef);
    p.sent = u;
    p.sentValid = true;
}

// Whether any of the vertices adds a specular colour; alpha is not added.
bool CarriesSpecular(const uint8_t* vertices, int count, int stride) {
    // Specular lies 16 bytes into the vertex in both layouts, so only the stride differs. The scan
    // stops at the first vertex that has any colour in it.
    const uint8_t* at = vertices + offsetof(sVertexXYZDST1, specular);
    for (int i = 0; i < count; ++i, at += stride) {
        uint32_t specular;
        std::memcpy(&specular, at, sizeof specular);
        if (specular & 0xFFFFFFu) return true;
    }
    return false;
}

// Turns the current states into a program that is ready to use. Both draw methods call it before
// Upload, so a refused draw takes no room in the streaming buffer.
bool GlDevice::ReadyToDraw(const uint8_t* vertices, int count) {
    if (m_lost || !m_inScene || !m_stream || m_stream->IsLocked()) return false;
    FragmentKey key{};
    // A disabled stage 0 also turns off stage 1. Operations that then have no effect are written
    // as Disable, so settings that draw the same picture share one key and one program.
    const bool stage0 = m_colorOp[0] != TextureOp::Disable;
    key.colorOp[0] = stage0 ? m_colorOp[0] : TextureOp::Disable;
    key.alphaOp[0] = stage0 ? m_alphaOp[0] : TextureOp::Disable;
    // Without a texture, or where neither operation reads it, the flag is off and the shader uses
    // white in its place.
    key.texture[0] = stage0 && m_textures[0] && (UsesArg1(m_colorOp[0]) || UsesArg1(m_alphaOp[0]));
    key.stage1 = stage0 && m_colorOp[1] != TextureOp::Disable;
    key.colorOp[1] = key.stage1 ? m_colorOp[1] : TextureOp::Disable;
    key.alphaOp[1] = key.stage1 ? m_alphaOp[1] : TextureOp::Disable;
    key.texture[1] = key.stage1 && m_textures[1] && (UsesArg1(m_colorOp[1]) || UsesArg1(m_alphaOp[1]));
    // Specular on adds nothing where every vertex's specular is black.
    key.specular = m_specular && CarriesSpecular(vertices, count, VertexFormatStride(m_stream->Format()));
    key.alphaTest = m_alphaTest;
    Program* p = ProgramFor(key, nullptr);
    if (!p) return false;
    if (m_currentProgram != p->id) {
        m_gl->glUseProgram(p->id);
        m_currentProgram = p->id;
    }
    SendUniforms(*p);
    return true;
}

// Copies vertices into the streaming buffer; returns the first one's index.
int GlDevice::Upload(VertexFormat format, const uint8_t* data, int vertices) {
    const gl::Api& g = *m_gl;
    const int i = format == VertexFormat::XYZDST1 ? 0 : 1;
    const int stride = VertexFormatStride(format);
    g.glBindVertexArray(m_vao[i]);
    g.glBindBuffer(GL_ARRAY_BUFFER, m_ring[i]);
    // Buffer storage is replaced by an empty one of the same size, while draws still under way
    // keep the old. With 65000 vertices used, 600 more would reach 65600, past 65536, so writing
    // starts again at 0. More than 65536 at once never fits; both draw methods refuse that
    // beforehand.
    if (m_ringUsed[i] + vertices > kRingVertices) {
        g.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kRingVertices) * stride, nullptr, GL_STREAM_DRAW);
        m_ringUsed[i] = 0;
    }
    const int first = m_ringUsed[i];
    // Unsynchronized: this range has not been drawn from since the buffer
    // was last orphaned.
    void* dst = g.glMapBufferRange(GL_ARRAY_BUFFER, GLintptr(first) * stride, GLsizeiptr(vertices) * stride,
                                   GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
    // The counter has not moved yet, so a failed map leaves the ring as it was and the caller
    // drops the draw.
    if (!dst) return -1;
    std::memcpy(dst, data, size_t(vertices) * size_t(stride));
    g.glUnmapBuffer(GL_ARRAY_BUFFER);
    m_ringUsed[i] += vertices;
    return first;
}

void GlDevice::DrawPrimitive(PrimitiveType type, int startVertex, int primitiveCount) {
    const int count = PrimitiveVertexCount(type, primitiveCount);
    // A draw that reaches past the end of the buffer is dropped whole, not shortened. The test
    // comes before the pointer into the vertices is formed.
    if (count <= 0 || !m_stream || startVertex < 0 || startVertex + count > m_stream->Capacity() || count > kRingVertices)
        return;
    const int stride = VertexFormatStride(m_stream->Format());
    const uint8_t* data = m_stream->Data() + size_t(startVertex) * size_t(stride);
    if (!ReadyToDraw(data, count)) return;
    const int first = Upload(m_stream->Format(), data, count);
    if (first < 0) return;
    m_gl->glDrawArrays(GlPrimitive(type), first, count);
}

void GlDevice::DrawIndexedPrimitive(PrimitiveType type, int baseVertex, int minIndex, int numVertices, int startIndex,
                                    int primitiveCount) {
    const int count = PrimitiveVertexCount(type, primitiveCount);
    // All ranges are checked, but the index values are not read. The caller answers for them lying
    // within the range given by minIndex and numVertices, since only those vertices are copied.
    if (count <= 0 || !m_stream || !m_indices || m_indices->IsLocked() || startIndex < 0 ||
        startIndex + count > m_indices->Capacity() || numVertices <= 0 || numVertices > kRingVertices ||
        baseVertex + minIndex < 0 || baseVertex + minIndex + numVertices > m_stream->Capacity())
        return;
    const int stride = VertexFormatStride(m_stream->Format());
    const uint8_t* data = m_stream->Data() + size_t(baseVertex + minIndex) * size_t(stride);
    if (!ReadyToDraw(data, numVertices)) return;
    const int first = Upload(m_stream->Format(), data, numVertices);
    if (first < 0) return;
    // The element buffer is part of the vertex array's state, so this has to follow Upload, which
    // binds the array for the layout.
    m_gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indices->Name());
    // The vertex named by minIndex was copied to position first, so each index moves by first -
    // minIndex. With minIndex 100 and first 2000 the base is 1900, and index 103 reads vertex
    // 2003. The base may be negative when first is the smaller one. The start offset is in bytes,
    // 2 an index.
    m_gl->glDrawElementsBaseVertex(GlPrimitive(type), count, GL_UNSIGNED_SHORT,
                                   reinterpret_cast<const void*>(size_t(startIndex) * 2), first - minIndex);
}

std::vector<uint32_t> GlDevice::ReadPixels(RenderTarget* target, const Rect& rect) {
    std::vector<uint32_t> pixels;
    const int tw = target ? target->Width() : m_bbWidth, th = target ? target->Height() : m_bbHeight;
    if (m_lost || rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 || rect.x + rect.width > tw ||
        rect.y + rect.height > th)
        return pixels;
    const gl::Api& g = *m_gl;
    const GLuint fbo = target ? static_cast<GlRenderTarget*>(target)->Fbo() : m_bbFbo;
    // Depends on the framebuffer being read, which need not be the selected one, so Flipped()
    // would give the wrong answer here.
    const bool flipped = fbo != 0;
    g.glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    // Chooses the back buffer of the window. A framebuffer object reads its first colour
    // attachment by default.
    if (!fbo) g.glReadBuffer(GL_BACK);
    g.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    pixels.resize(size_t(rect.width) * size_t(rect.height));
    const int y = flipped ? rect.y : th - rect.y - rect.height;
    g.glReadPixels(rect.x, y, rect.width, rect.height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
    // Reading has changed the framebuffer binding, so the selected target is bound again for the
    // next draw.
    BindTarget();
    if (!flipped) {
        // Rows from the window arrive bottom first and are swapped in pairs, in place.
        for (int top = 0, bottom = rect.height - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(pixels.begin() + ptrdiff_t(top) * rect.width,
                             pixels.begin() + ptrdiff_t(top + 1) * rect.width,
                             pixels.begin() + ptrdiff_t(bottom) * rect.width);
    }
    // The back buffer counts as having no alpha, so each pixel reports 255 whatever GL returned.
    if (!target)
        for (uint32_t& p : pixels) p |= 0xFF000000u;
    return pixels;
}

}  // namespace

// When Open fails, the half-built device is destroyed on return, and its destructor drops any
// context already made.
std::unique_ptr<Device> CreateGlDevice(Window& window, const DeviceDesc& desc, std::string* error) {
    auto device = std::make_unique<GlDevice>(window, desc);
    if (!device->Open(error)) return nullptr;
    return device;
}

bool GetDesktopMode(DisplayMode* mode) {
    // SDL's video part is started only if it is not running, and then stopped again. So this works
    // before any window exists and does not disturb one that does.
    const bool started = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!started && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_DisplayMode native;
    const bool ok = SDL_GetDesktopDisplayMode(0, &native) == 0;
    // mode may be null when only the answer matters. On failure *mode is left unchanged.
    if (ok && mode) *mode = DisplayMode{native.w, native.h, native.refresh_rate, PixelFormat::X8R8G8B8};
    if (!started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
}

}  // namespace plat
