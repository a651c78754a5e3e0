// The graphics interfaces through which the particle library creates its
// device objects and draws its quads. The host (the engine's renderer)
// implements IDevice and the object interfaces; the library only calls them.
// Results are ints: 0 for success, anything else for failure.
#pragma once

#include <cstdint>

namespace particles {
namespace gfx {

// Blend factors as the library passes them to IDevice::SetBlend.
enum EBlendFactor {
    kBlendZero = 0,
    kBlendOne = 1,
    kBlendSrcColor = 2,
    kBlendInvSrcColor = 3,
    kBlendSrcAlpha = 4,
    kBlendInvSrcAlpha = 5,
    kBlendDestAlpha = 6,
    kBlendInvDestAlpha = 7,
    kBlendDestColor = 8,
    kBlendInvDestColor = 9,
};

// One vertex of a quad in a vertex buffer: 24 bytes. Four vertices a quad,
// in order around it (top-left, top-right, bottom-right, bottom-left for an
// unrotated quad). Colour is 0xAARRGGBB; u, v run over 0..1 of the texture.
struct SVertex {
    float x;
    float y;
    uint32_t reserved;  // never read by the host
    uint32_t color;
    float u;
    float v;
};
static_assert(sizeof(SVertex) == 24, "vertex layout is shared with the host");

constexpr int kVerticesPerQuad = 4;
// The library never draws more than this many quads from one buffer.
constexpr int kMaxQuadsPerBuffer = 512;
constexpr int kVertexBufferBytes = kMaxQuadsPerBuffer * kVerticesPerQuad * int(sizeof(SVertex));

class IDeviceObject {
public:
    // Notifications around a loss of the host's device; the library never
    // calls them itself. Both answer 0 by default.
    virtual int OnDeviceLost() { return 0; }
    virtual int OnDeviceReset() { return 0; }

protected:
    ~IDeviceObject() = default;
};

class IVertexBuffer : public IDeviceObject {
public:
    virtual int Lock() = 0;
    virtual int Unlock() = 0;
    // Start of the buffer's block, kVertexBufferBytes long; valid while locked.
    virtual void* GetBuffer() = 0;
    virtual ~IVertexBuffer() = default;
};

class IVertexBuffer2 : public IDeviceObject {
public:
    // Copies size bytes from data to the buffer at byte offset.
    virtual int Write(const void* data, int offset, int size, int flags) = 0;
    virtual ~IVertexBuffer2() = default;
};

class ITexture : public IDeviceObject {
public:
    virtual ~ITexture() = default;
    // Filtering hint (0 nearest, 1 linear) for minification and magnification;
    // a host may ignore it.
    virtual void SetFilter(int minFilter, int magFilter) {
        (void)minFilter;
        (void)magFilter;
    }
};

// A particle picture handed to IDevice::CreateTexture: 4 bytes a pixel in the
// order red, green, blue, alpha, rows top to bottom, m_pitch bytes a row
// (always width * 4 from the library). The pixels are not owned; the texture
// must copy what it keeps.
class CBitmap {
public:
    CBitmap(const uint8_t* pixels, int width, int height, int pitch)
        : m_pixels(pixels), m_width(width), m_height(height), m_pitch(pitch) {}
    virtual ~CBitmap() = default;

    const uint8_t* m_pixels;
    int32_t m_width;
    int32_t m_height;
    int32_t m_pitch;
};

class IDevice {
public:
    // 1. Called before an emitter draws: the number of particles it is about
    // to draw and 0. A non-zero answer makes the emitter draw nothing.
    virtual int BeginDraw(int particleCount, int flags) = 0;
    // 2. Blend factors for the quads that follow.
    virtual int SetBlend(int srcFactor, int dstFactor) = 0;
    // 3. A buffer with room for at least kMaxQuadsPerBuffer quads.
    virtual int CreateVertexBuffer(IVertexBuffer** out, int vertexSize, int vertexCount, int usage, int flags) {
        (void)vertexSize, (void)vertexCount, (void)usage, (void)flags;
        *out = nullptr;
        return -1;
    }
    // 4. By default, CreateVertexBuffer wrapped in a CVertexBuffer2Adaptor.
    virtual int CreateVertexBuffer2(IVertexBuffer2** out, int vertexSize, int vertexCount, int usage, int flags);
    // 5. A texture made by the host straight from an image file; -1 when the
    // host does not offer it, and the library then decodes the file itself.
    virtual int CreateTextureFromFile(ITexture** out, const char* fileName, int flags, int reserved) = 0;
    // 6. A texture holding a copy of the bitmap's pixels.
    virtual int CreateTexture(ITexture** out, const CBitmap* bitmap, int flags) = 0;
    // 7. A new CBitmap (deleted by the library) holding the four values.
    virtual int CreateBitmap(CBitmap** out, const uint8_t* pixels, int width, int height, int pitch) = 0;
    // 8. Called after an emitter drew, with the number of quads drawn.
    virtual int EndDraw(int quadCount) = 0;
    // 9. The texture of the quads that follow (stage 0).
    virtual int SetTexture(int stage, ITexture* texture) = 0;
    // 10. Draws quads first .. first + count - 1 of the buffer; first + count
    // never exceeds kMaxQuadsPerBuffer.
    virtual int DrawQuads(IVertexBuffer* buffer, int firstQuad, int quadCount, int flags) {
        (void)buffer, (void)firstQuad, (void)quadCount, (void)flags;
        return -1;
    }
    // 11. By default, DrawQuads with the buffer inside a CVertexBuffer2Adaptor
    // (-1 for any other buffer).
    virtual int DrawBuffer2(IVertexBuffer2* buffer, int firstQuad, int quadCount, int flags);
    // 12. Non-zero while the host cannot draw (its device is lost): the
    // library then skips drawing.
    virtual int IsDeviceLost() = 0;
    // 13.
    virtual ~IDevice() = default;
};

// An IVertexBuffer2 over an IVertexBuffer that it owns.
class CVertexBuffer2Adaptor : public IVertexBuffer2 {
public:
    explicit CVertexBuffer2Adaptor(IVertexBuffer* buffer) : m_buffer(buffer) {}
    ~CVertexBuffer2Adaptor() override { delete m_buffer; }
    CVertexBuffer2Adaptor(const CVertexBuffer2Adaptor&) = delete;
    CVertexBuffer2Adaptor& operator=(const CVertexBuffer2Adaptor&) = delete;

    int Write(const void* data, int offset, int size, int flags) override;
    IVertexBuffer* GetInner() const { return m_buffer; }

    IVertexBuffer* m_buffer;
};

}  // namespace gfx
}  // namespace particles
