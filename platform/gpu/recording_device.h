#pragma once
// A device that draws nothing: it logs every call as one line of text, keeps
// what the draws would have drawn, and fails on request. It follows the same
// rules as the OpenGL device (loss and reset, locks, default-pool objects
// that must be gone before a reset), so the renderer's batch, flush and
// state handling can be tested call by call.
//
// Objects are named in the order they are made: textures t1, t2, ...
// (a render target's texture too), render targets r1, ..., vertex buffers
// v1, ..., index buffers i1, .... Log lines, for example:
//   CreateTexture 64x32 A8R8G8B8 -> t1        CreateTexture 3x3 R8G8B8 -> failed
//   CreateRenderTarget 128x64 -> r1 t2        Release t1
//   Lock t1 0 0 64 32     Unlock t1           Lock v1 0 4 NoOverwrite    Unlock v1
//   TestCooperativeLevel -> NotReset          Reset -> ok    Reset -> failed
//   BeginScene   EndScene   Present -> Ok     Clear 0 0 800 600 ff000000    Clear all ff000000
//   SetRenderTarget r1    SetRenderTarget back buffer    SetViewport 0 0 800 600
//   SetScissor off    SetScissor 1 2 3 4      SetTransform World    SetTransform Projection
//   SetBlendEnabled 1    SetBlendFactors SrcAlpha InvSrcAlpha    SetColorWriteMask f
//   SetAlphaTest 0 1     SetSpecularEnabled 1
//   SetColorOp 0 Modulate    SetAlphaOp 1 Disable    SetTexture 0 t1    SetTexture 1 null
//   SetAddressMode 0 Clamp Wrap    SetFilter 1 Linear Point
//   SetStreamSource v1    SetIndices i1    DrawPrimitive TriangleStrip 0 2
//   DrawIndexedPrimitive TriangleList 0 0 8 0 4    ReadPixels r1 0 0 4 4    ForceLoss 1

#include <map>
#include <string>
#include <vector>

#include "platform/gpu/device.h"

namespace plat {

class RecordingDevice final : public Device {
public:
    explicit RecordingDevice(const DeviceDesc& desc = DeviceDesc());
    ~RecordingDevice() override;

    // What was called, one line a call, in order.
    const std::vector<std::string>& Calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }

    // A draw that reached the screen (in a scene, device Ok, valid ranges):
    // its vertices in the order drawn (indices resolved, 28-byte vertices
    // widened with u2 = v2 = 0) and the two stage textures.
    struct Draw {
        PrimitiveType type;
        int primitives;
        bool indexed;
        std::vector<sVertexXYZDST2> vertices;
        Texture* textures[2];
    };
    const std::vector<Draw>& Draws() const { return m_draws; }
    void ClearDraws() { m_draws.clear(); }

    // The last matrices set.
    const Matrix4& Transform(TransformKind kind) const {
        return kind == TransformKind::World ? m_world : m_projection;
    }
    Viewport CurrentViewport() const { return m_viewport; }

    // Faults.
    void FailResets(int count) { m_failResets = count; }
    void FailTextureCreations(int count) { m_failTextures = count; }
    void FailRenderTargetCreations(int count) { m_failTargets = count; }
    void FailBufferCreations(int count) { m_failBuffers = count; }
    void RefuseFormat(PixelFormat format, bool refused = true) { m_refused[int(format)] = refused; }
    void SetCaps(const DeviceCaps& caps) { m_caps = caps; }
    void SetBackBufferFormat(PixelFormat format) { m_backBufferFormat = format; }

    // The log name of an object ("t1", "r2", ...), "null" for none.
    std::string NameOf(const void* object) const;
    // Render targets, vertex and index buffers alive (they block a reset).
    int DefaultPoolObjects() const;

    DeviceCaps Caps() const override { return m_caps; }
    PixelFormat BackBufferFormat() const override { return m_backBufferFormat; }
    bool SupportsTextureFormat(PixelFormat format) const override;
    int BackBufferWidth() const override { return m_desc.width; }
    int BackBufferHeight() const override { return m_desc.height; }

    DeviceState TestCooperativeLevel() override;
    bool Reset(std::string* error) override;
    void ForceLoss(int lostQueries) override;

    std::unique_ptr<Texture> CreateTexture(int width, int height, PixelFormat format) override;
    std::unique_ptr<RenderTarget> CreateRenderTarget(int width, int height) override;
    std::unique_ptr<VertexBuffer> CreateVertexBuffer(VertexFormat format, int vertices) override;
    std::unique_ptr<IndexBuffer> CreateIndexBuffer(int indices) override;

    bool BeginScene() override;
    void EndScene() override;
    DeviceState Present() override;
    void Clear(const Rect* rect, uint32_t colour) override;

    void SetRenderTarget(RenderTarget* target) override;
    void SetViewport(const Viewport& viewport) override;
    void SetScissor(const Rect* rect) override;
    void SetTransform(TransformKind kind, const Matrix4& matrix) override;

    void SetBlendEnabled(bool on) override;
    void SetBlendFactors(BlendFactor src, BlendFactor dst) override;
    void SetColorWriteMask(unsigned mask) override;
    void SetAlphaTest(bool on, int reference) override;
    void SetSpecularEnabled(bool on) override;

    void SetColorOp(int stage, TextureOp op) override;
    void SetAlphaOp(int stage, TextureOp op) override;
    void SetTexture(int stage, Texture* texture) override;
    void SetAddressMode(int stage, TextureAddress u, TextureAddress v) override;
    void SetFilter(int stage, TextureFilter min, TextureFilter mag) override;

    void SetStreamSource(VertexBuffer* buffer) override;
    void SetIndices(IndexBuffer* buffer) override;
    void DrawPrimitive(PrimitiveType type, int startVertex, int primitiveCount) override;
    void DrawIndexedPrimitive(PrimitiveType type, int baseVertex, int minIndex, int numVertices, int startIndex,
                              int primitiveCount) override;

    std::vector<uint32_t> ReadPixels(RenderTarget* target, const Rect& rect) override;

    // For the recorded objects.
    void Log(const std::string& line) { m_calls.push_back(line); }
    void Forget(const void* object, bool defaultPool);

private:
    std::string Name(char kind, const void* object);
    bool Ok() const { return !m_lost; }
    std::vector<uint32_t>& TargetPixels(RenderTarget* target, int* width, int* height);
    void Record(PrimitiveType type, int primitives, bool indexed, int baseVertex, int startVertex, int startIndex);

    DeviceDesc m_desc;
    DeviceCaps m_caps;
    PixelFormat m_backBufferFormat = PixelFormat::X8R8G8B8;
    std::map<int, bool> m_refused;
    std::vector<std::string> m_calls;
    std::vector<Draw> m_draws;
    std::map<const void*, std::string> m_names;
    std::map<const void*, bool> m_defaultPool;
    std::vector<class RecordedObject*> m_objects;
    int m_counters[4] = {0, 0, 0, 0};
    int m_failResets = 0, m_failTextures = 0, m_failTargets = 0, m_failBuffers = 0;
    bool m_lost = false;
    int m_lostQueries = 0;
    bool m_inScene = false;
    std::vector<uint32_t> m_backBuffer;
    RenderTarget* m_target = nullptr;
    Viewport m_viewport;
    Matrix4 m_world, m_projection;
    Texture* m_textures[2] = {nullptr, nullptr};
    VertexBuffer* m_stream = nullptr;
    IndexBuffer* m_indices = nullptr;

    friend class RecordedObject;
};

}  // namespace plat
