#pragma once
// The renderer's device: textures, render targets, vertex and index
// buffers, the fixed-function states the renderer sets, drawing, present,
// read-back and device loss. Two implementations: the OpenGL 3.3 core one
// (gl_device.h) and a recording test double (recording_device.h).
//
// Conventions kept from the renderer's original device:
// - Colours are 32-bit words 0xAARRGGBB.
// - Matrices are row-major 4x4, row vectors on the left (p' = p x M),
//   translation in the last row. Positions go through World x Projection.
// - Pixel centres sit at integer coordinates: the renderer's projection
//   shifts by half a pixel so that texel centres land on pixel centres.
// - Row 0 of a texture, a render target and a read-back is the top row;
//   texture coordinate v = 0 is the top.
// - Textures keep their contents across a reset; render targets, vertex
//   and index buffers do not and must all be released before Reset.
// - The caller owns what the device makes (std::unique_ptr). An object may
//   outlive its device: it then keeps its memory and draws nothing. A
//   destroyed object is no longer selected anywhere.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

// Values are those of the original device's format codes.
enum class PixelFormat {
    Unknown = 0,
    R8G8B8 = 20,
    A8R8G8B8 = 21,
    X8R8G8B8 = 22,
    R5G6B5 = 23,
    X1R5G5B5 = 24,
    A1R5G5B5 = 25,
    A4R4G4B4 = 26,
};
int PixelFormatBytes(PixelFormat format);      // 0 for Unknown
const char* PixelFormatName(PixelFormat format);  // "A8R8G8B8", ...

// The renderer's two vertex layouts.
struct sVertexXYZDST1 {
    float x, y, z;
    uint32_t diffuse;
    uint32_t specular;  // added to the final colour
    float u, v;
};
struct sVertexXYZDST2 {
    float x, y, z;
    uint32_t diffuse;
    uint32_t specular;
    float u, v;    // stage 0
    float u2, v2;  // stage 1
};
static_assert(sizeof(sVertexXYZDST1) == 28, "28-byte vertex");
static_assert(sizeof(sVertexXYZDST2) == 36, "36-byte vertex");

enum class VertexFormat { XYZDST1 = 1, XYZDST2 = 2 };
int VertexFormatStride(VertexFormat format);

enum class PrimitiveType { PointList = 1, LineList = 2, LineStrip = 3, TriangleList = 4, TriangleStrip = 5 };
// Vertices used by count primitives of a type (for lists and strips).
int PrimitiveVertexCount(PrimitiveType type, int primitives);

// Blend factors; values as the renderer's blend nibbles.
enum class BlendFactor {
    Zero = 1,
    One = 2,
    SrcColor = 3,
    InvSrcColor = 4,
    SrcAlpha = 5,
    InvSrcAlpha = 6,
    DestAlpha = 7,
    InvDestAlpha = 8,
    DestColor = 9,
    InvDestColor = 10,
};
bool IsBlendFactor(int code);

// Texture-stage operations; values as the renderer's stage codes.
// Arguments are fixed: stage 0 takes (texture 0, diffuse), stage 1 takes
// (texture 1, result of stage 0). Disable on stage 0 passes the diffuse
// colour (alpha), on stage 1 the result of stage 0. A stage without a
// texture samples opaque white.
enum class TextureOp { Disable = 1, SelectArg1 = 2, SelectArg2 = 3, Modulate = 4, Add = 7 };
bool IsTextureOp(int code);

enum class TextureAddress { Wrap = 1, Clamp = 3 };
enum class TextureFilter { Point = 1, Linear = 2 };  // one mip level, no mip filter

enum class DeviceState { Ok, Lost, NotReset };

// Vertex and index buffer locks.
enum class LockMode {
    Normal,
    Discard,      // the whole buffer's old contents may be dropped
    NoOverwrite,  // the caller promises not to touch vertices already drawn
};

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
    float minZ = 0.0f, maxZ = 1.0f;
};

struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

enum class TransformKind { World, Projection };

struct DeviceDesc {
    int width = 800;   // back buffer
    int height = 600;
    bool fullScreen = false;  // a borderless window over the desktop
    bool vsync = false;
    // A folder where compiled shader programs are kept between runs; empty:
    // they are compiled at every start.
    std::string programCache;
};

struct DeviceCaps {
    int maxTextureWidth = 0;
    int maxTextureHeight = 0;
    bool alphaTextures = false;
    bool opModulate = false;
    bool opAdd = false;
};

// A texture of one mip level. Managed textures keep a copy of their
// pixels, so Lock is cheap and contents survive a reset; the texture of a
// render target cannot be locked.
class Texture {
public:
    virtual ~Texture() = default;
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    PixelFormat Format() const { return m_format; }
    virtual bool IsRenderTarget() const { return false; }
    // Locks rect (null: the whole texture) for writing and reading. Returns
    // its first byte and the row pitch in bytes, or null when the rect lies
    // outside, the texture is already locked, or cannot be locked.
    virtual void* Lock(const Rect* rect, int* pitch) = 0;
    virtual void Unlock() = 0;

protected:
    Texture(int w, int h, PixelFormat f) : m_width(w), m_height(h), m_format(f) {}
    int m_width, m_height;
    PixelFormat m_format;
};

// An off-screen A8R8G8B8 colour target that is drawn through its texture.
class RenderTarget {
public:
    virtual ~RenderTarget() = default;
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    virtual Texture* GetTexture() = 0;

protected:
    RenderTarget(int w, int h) : m_width(w), m_height(h) {}
    int m_width, m_height;
};

class VertexBuffer {
public:
    virtual ~VertexBuffer() = default;
    VertexFormat Format() const { return m_format; }
    int Capacity() const { return m_capacity; }  // vertices
    // Vertices first .. first + count; null when out of range or locked.
    virtual void* Lock(int first, int count, LockMode mode) = 0;
    virtual void Unlock() = 0;
    virtual bool IsLocked() const = 0;

protected:
    VertexBuffer(VertexFormat f, int capacity) : m_format(f), m_capacity(capacity) {}
    VertexFormat m_format;
    int m_capacity;
};

// 16-bit indices.
class IndexBuffer {
public:
    virtual ~IndexBuffer() = default;
    int Capacity() const { return m_capacity; }  // indices
    virtual uint16_t* Lock(int first, int count, LockMode mode) = 0;
    virtual void Unlock() = 0;
    virtual bool IsLocked() const = 0;

protected:
    explicit IndexBuffer(int capacity) : m_capacity(capacity) {}
    int m_capacity;
};

class Device {
public:
    virtual ~Device() = default;

    // What the card offers.
    virtual DeviceCaps Caps() const = 0;
    virtual PixelFormat BackBufferFormat() const = 0;  // the desktop's format
    virtual bool SupportsTextureFormat(PixelFormat format) const = 0;
    virtual int BackBufferWidth() const = 0;
    virtual int BackBufferHeight() const = 0;

    // Loss and reset. Ok: draw. Lost: nothing can be drawn yet. NotReset:
    // release every render target, vertex and index buffer, then Reset.
    virtual DeviceState TestCooperativeLevel() = 0;
    // False (with the reason) when buffers or targets are still alive, the
    // device is not waiting for a reset, or the new device cannot be made.
    virtual bool Reset(std::string* error) = 0;
    // For tests: the device becomes lost; the next lostQueries calls of
    // TestCooperativeLevel answer Lost, the ones after NotReset.
    virtual void ForceLoss(int lostQueries) = 0;

    // Resources. Null on failure: texture sizes must be 1..the caps'
    // maximum and the format supported; render targets, vertex and index
    // buffers fail while the device is not Ok.
    virtual std::unique_ptr<Texture> CreateTexture(int width, int height, PixelFormat format) = 0;
    virtual std::unique_ptr<RenderTarget> CreateRenderTarget(int width, int height) = 0;
    virtual std::unique_ptr<VertexBuffer> CreateVertexBuffer(VertexFormat format, int vertices) = 0;
    virtual std::unique_ptr<IndexBuffer> CreateIndexBuffer(int indices) = 0;

    // Frame. While the device is not Ok, drawing, clearing and presenting
    // do nothing.
    virtual bool BeginScene() = 0;
    virtual void EndScene() = 0;
    // Shows the back buffer; the state afterwards (Ok when shown).
    virtual DeviceState Present() = 0;
    // Clears rect (null: the whole target) within the viewport to colour,
    // whatever the write mask. The back buffer has no alpha: it reads 255.
    virtual void Clear(const Rect* rect, uint32_t colour) = 0;

    // Target and clipping. Null selects the back buffer. Selecting a target
    // sets the viewport to the whole of it and turns the scissor off.
    virtual void SetRenderTarget(RenderTarget* target) = 0;
    virtual void SetViewport(const Viewport& viewport) = 0;
    virtual void SetScissor(const Rect* rect) = 0;  // null: off; clips within the viewport
    virtual void SetTransform(TransformKind kind, const Matrix4& matrix) = 0;

    // Blending (the same factors for colour and alpha), write mask (bit 0
    // red, 1 green, 2 blue, 3 alpha), alpha test (pass when alpha > ref).
    virtual void SetBlendEnabled(bool on) = 0;
    virtual void SetBlendFactors(BlendFactor src, BlendFactor dst) = 0;
    virtual void SetColorWriteMask(unsigned mask) = 0;
    virtual void SetAlphaTest(bool on, int reference) = 0;
    virtual void SetSpecularEnabled(bool on) = 0;

    // Texture stages 0 and 1.
    virtual void SetColorOp(int stage, TextureOp op) = 0;
    virtual void SetAlphaOp(int stage, TextureOp op) = 0;
    virtual void SetTexture(int stage, Texture* texture) = 0;
    virtual void SetAddressMode(int stage, TextureAddress u, TextureAddress v) = 0;
    virtual void SetFilter(int stage, TextureFilter min, TextureFilter mag) = 0;

    // Drawing from the selected vertex (and index) buffer, which must not
    // be locked.
    virtual void SetStreamSource(VertexBuffer* buffer) = 0;
    virtual void SetIndices(IndexBuffer* buffer) = 0;
    virtual void DrawPrimitive(PrimitiveType type, int startVertex, int primitiveCount) = 0;
    // Index i names vertex baseVertex + i; indices lie in minIndex ..
    // minIndex + numVertices.
    virtual void DrawIndexedPrimitive(PrimitiveType type, int baseVertex, int minIndex, int numVertices,
                                      int startIndex, int primitiveCount) = 0;

    // Pixels of a render target (null: the back buffer, before Present) as
    // 0xAARRGGBB words, top row first. Empty when rect lies outside.
    virtual std::vector<uint32_t> ReadPixels(RenderTarget* target, const Rect& rect) = 0;
};

}  // namespace plat
