/*
 * Stands in for a graphics device in plain memory: calls write text lines to a log, buffers and
 * textures live in vectors, and draws are stored as lists of vertices instead of being turned into
 * pixels. Callers own the objects that the Create methods return, while the device keeps raw
 * pointers to them for naming, binding and counting. An object's destructor reports back through
 * Forget, and the device's destructor detaches whatever is still alive, so either side may go
 * first. Loss is simulated: ForceLoss starts it, TestCooperativeLevel counts it down, and Reset
 * ends it once no default-pool object remains.
 */
#include "platform/gpu/recording_device.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace plat {

namespace {

// The strings from these name helpers go straight into log lines, so changing one changes the log
// text. A value outside the listed enumerators falls through the switch and gives "?".
const char* OpName(TextureOp op) {
    switch (op) {
        case TextureOp::Disable: return "Disable";
        case TextureOp::SelectArg1: return "SelectArg1";
        case TextureOp::SelectArg2: return "SelectArg2";
        case TextureOp::Modulate: return "Modulate";
        case TextureOp::Add: return "Add";
    }
    return "?";
}

const char* BlendName(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero: return "Zero";
        case BlendFactor::One: return "One";
        case BlendFactor::SrcColor: return "SrcColor";
        case BlendFactor::InvSrcColor: return "InvSrcColor";
        case BlendFactor::SrcAlpha: return "SrcAlpha";
        case BlendFactor::InvSrcAlpha: return "InvSrcAlpha";
        case BlendFactor::DestAlpha: return "DestAlpha";
        case BlendFactor::InvDestAlpha: return "InvDestAlpha";
        case BlendFactor::DestColor: return "DestColor";
        case BlendFactor::InvDestColor: return "InvDestColor";
    }
    return "?";
}

const char* PrimitiveName(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::PointList: return "PointList";
        case PrimitiveType::LineList: return "LineList";
        case PrimitiveType::LineStrip: return "LineStrip";
        case PrimitiveType::TriangleList: return "TriangleList";
        case PrimitiveType::TriangleStrip: return "TriangleStrip";
    }
    return "?";
}

const char* StateName(DeviceState s) {
    switch (s) {
        case DeviceState::Ok: return "Ok";
        case DeviceState::Lost: return "Lost";
        case DeviceState::NotReset: return "NotReset";
    }
    return "?";
}

const char* LockName(LockMode m) {
    switch (m) {
        case LockMode::Normal: return "Normal";
        case LockMode::Discard: return "Discard";
        case LockMode::NoOverwrite: return "NoOverwrite";
    }
    return "?";
}

// A space goes in only once the line has text, so there is none at the front: {"Lock", "v1", "0"}
// becomes "Lock v1 0".
std::string Join(std::initializer_list<std::string> parts) {
    std::string line;
    for (const std::string& p : parts) {
        if (!line.empty()) line += ' ';
        line += p;
    }
    return line;
}

std::string Num(int v) { return std::to_string(v); }

// Lower-case digits without prefix or leading zeros: 0x0000FF00 gives "ff00". At most eight digits
// and the terminator are needed, which fits the 16 characters.
std::string Hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", unsigned(v));
    return text;
}

}  // namespace

// Base of the recorded objects: they outlive the device safely.
class RecordedObject {
public:
    // Puts the object on the device's list, so that the device's destructor can find it and cut
    // the link.
    explicit RecordedObject(RecordingDevice* device) : m_device(device) { m_device->m_objects.push_back(this); }
    // Takes the object off the list again, or the device would later call Detach on a dead object.
    // After Detach there is no list left to touch.
    virtual ~RecordedObject() {
        if (!m_device) return;
        auto& list = m_device->m_objects;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    // From here on Log and Forget do nothing and NameOf gives "?", so an object that outlives the
    // device can still be locked, unlocked and destroyed.
    void Detach() { m_device = nullptr; }

protected:
    void Log(const std::string& line) {
        if (m_device) m_device->Log(line);
    }
    std::string NameOf(const void* object) const { return m_device ? m_device->NameOf(object) : "?"; }
    // Called from the destructors of the derived classes, while this base and its m_device still
    // exist.
    void Forget(const void* object, bool defaultPool) {
        if (m_device) m_device->Forget(object, defaultPool);
    }
    RecordingDevice* m_device;
};

namespace {

class RecTexture final : public Texture, public RecordedObject {
public:
    RecTexture(RecordingDevice* device, int w, int h, PixelFormat f, bool renderTarget)
        : Texture(w, h, f), RecordedObject(device), m_renderTarget(renderTarget) {
        // Only an ordinary texture gets storage, filled with zeros. The texture of a render target
        // stays empty, because the target keeps its own pixels.
        if (!renderTarget) m_pixels.assign(size_t(w) * size_t(h) * size_t(PixelFormatBytes(f)), 0);
    }
    // The cast matters: with two bases, the address of the interface part can differ from that of
    // the object or its other base. Names and bindings are keyed by the interface pointer, so the
    // same cast is used wherever an object is named or forgotten.
    ~RecTexture() override { Forget(static_cast<Texture*>(this), false); }
    bool IsRenderTarget() const override { return m_renderTarget; }
    // A null rect means the whole texture. The call is logged before it is checked, so refused
    // locks show in the log too. A second lock before Unlock, an empty rect or one that leaves the
    // texture gives null and leaves *pitch unwritten.
    void* Lock(const Rect* rect, int* pitch) override {
        const Rect r = rect ? *rect : Rect{0, 0, m_width, m_height};
        Log(Join({"Lock", NameOf(static_cast<Texture*>(this)), Num(r.x), Num(r.y), Num(r.width), Num(r.height)}));
        if (m_renderTarget || m_locked || r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 ||
            r.x + r.width > m_width || r.y + r.height > m_height)
            return nullptr;
        m_locked = true;
        const int bpp = PixelFormatBytes(m_format);
        // The pitch is that of a full texture row even for a partial lock, since the pointer leads
        // into the whole image. At width 8 and 4 bytes a pixel, a rect at x 2, y 3 starts at byte
        // (3 * 8 + 2) * 4 = 104 and its rows are 32 bytes apart.
        if (pitch) *pitch = m_width * bpp;
        return m_pixels.data() + (size_t(r.y) * size_t(m_width) + size_t(r.x)) * size_t(bpp);
    }
    void Unlock() override {
        Log("Unlock " + NameOf(static_cast<Texture*>(this)));
        m_locked = false;
    }

private:
    bool m_renderTarget;
    bool m_locked = false;
    std::vector<uint8_t> m_pixels;
};

class RecRenderTarget final : public RenderTarget, public RecordedObject {
public:
    RecRenderTarget(RecordingDevice* device, int w, int h)
        : RenderTarget(w, h), RecordedObject(device), m_texture(device, w, h, PixelFormat::A8R8G8B8, true),
          pixels(size_t(w) * size_t(h), 0) {}
    // The target is forgotten first. Its member texture is destroyed after this body, so the log
    // shows the release of the target and then that of its texture.
    ~RecRenderTarget() override { Forget(static_cast<RenderTarget*>(this), true); }
    Texture* GetTexture() override { return &m_texture; }

    // Lives and dies with the target, so a pointer from GetTexture is valid only as long as the
    // target. It is made as a render target texture and therefore refuses Lock.
    RecTexture m_texture;
    // One 32-bit value per pixel, row by row from the top, without padding. Clear writes here and
    // ReadPixels reads here.
    std::vector<uint32_t> pixels;
};

class RecVertexBuffer final : public VertexBuffer, public RecordedObject {
public:
    RecVertexBuffer(RecordingDevice* device, VertexFormat f, int capacity)
        : VertexBuffer(f, capacity), RecordedObject(device), data(size_t(capacity) * size_t(VertexFormatStride(f)), 0) {}
    ~RecVertexBuffer() override { Forget(static_cast<VertexBuffer*>(this), true); }
    // Offsets and counts are in vertices, not bytes. With a capacity of 100, first 90 and count 10
    // is accepted, while count 11 gives null. The mode is only logged: Discard leaves the old
    // contents in place.
    void* Lock(int first, int count, LockMode mode) override {
        Log(Join({"Lock", NameOf(static_cast<VertexBuffer*>(this)), Num(first), Num(count), LockName(mode)}));
        if (locked || first < 0 || count <= 0 || first + count > m_capacity) return nullptr;
        locked = true;
        return data.data() + size_t(first) * size_t(VertexFormatStride(m_format));
    }
    void Unlock() override {
        Log("Unlock " + NameOf(static_cast<VertexBuffer*>(this)));
        locked = false;
    }
    bool IsLocked() const override { return locked; }

    // Record reads these bytes directly and copies them, so writing to the buffer after a draw
    // does not change the recorded draw.
    std::vector<uint8_t> data;
    bool locked = false;
};

class RecIndexBuffer final : public IndexBuffer, public RecordedObject {
public:
    RecIndexBuffer(RecordingDevice* device, int capacity)
        : IndexBuffer(capacity), RecordedObject(device), data(size_t(capacity), 0) {}
    ~RecIndexBuffer() override { Forget(static_cast<IndexBuffer*>(this), true); }
    // Same rules as for the vertex buffer, but the offset is in 16-bit indices, so the pointer
    // needs no stride.
    uint16_t* Lock(int first, int count, LockMode mode) override {
        Log(Join({"Lock", NameOf(static_cast<IndexBuffer*>(this)), Num(first), Num(count), LockName(mode)}));
        if (locked || first < 0 || count <= 0 || first + count > m_capacity) return nullptr;
        locked = true;
        return data.data() + first;
    }
    void Unlock() override {
        Log("Unlock " + NameOf(static_cast<IndexBuffer*>(this)));
        locked = false;
    }
    bool IsLocked() const override { return locked; }

    std::vector<uint16_t> data;
    bool locked = false;
};

}  // namespace

// The back buffer starts as opaque black. A negative width or height counts as 0 for its size and
// so gives an empty buffer.
RecordingDevice::RecordingDevice(const DeviceDesc& desc)
    : m_desc(desc),
      m_caps{2048, 2048, true, true, true},
      m_backBuffer(size_t(std::max(0, desc.width)) * size_t(std::max(0, desc.height)), 0xFF000000u) {
    m_viewport = Viewport{0, 0, desc.width, desc.height, 0.0f, 1.0f};
    m_refused[int(PixelFormat::R8G8B8)] = true;  // as the OpenGL device
}

// The objects belong to the callers, so they are detached here and not deleted. Detach leaves the
// list alone, which keeps this loop valid.
RecordingDevice::~RecordingDevice() {
    for (RecordedObject* o : m_objects) o->Detach();
}

// Each kind counts separately, so "t1" and "v1" can both exist; a kind other than t, r or v uses
// the last counter. Forget does not turn a counter back, so a released object's number is not
// given out again.
std::string RecordingDevice::Name(char kind, const void* object) {
    const int slot = kind == 't' ? 0 : kind == 'r' ? 1 : kind == 'v' ? 2 : 3;
    std::string name = std::string(1, kind) + Num(++m_counters[slot]);
    m_names[object] = name;
    return name;
}

std::string RecordingDevice::NameOf(const void* object) const {
    if (!object) return "null";
    auto it = m_names.find(object);
    return it == m_names.end() ? "?" : it->second;
}

// Drops every reference the device holds as current state. The name is logged before it is erased,
// since NameOf would give "?" afterwards. Erasing it also matters because a new object may get the
// same address.
void RecordingDevice::Forget(const void* object, bool defaultPool) {
    Log("Release " + NameOf(object));
    m_names.erase(object);
    if (defaultPool) m_defaultPool.erase(object);
    for (Texture*& t : m_textures)
        if (t == object) t = nullptr;
    if (m_stream == object) m_stream = nullptr;
    if (m_indices == object) m_indices = nullptr;
    // Losing the current target falls back to the back buffer, and the viewport must follow, or it
    // would keep the size of the released target.
    if (m_target == object) {
        m_target = nullptr;
        m_viewport = Viewport{0, 0, m_desc.width, m_desc.height, 0.0f, 1.0f};
    }
}

int RecordingDevice::DefaultPoolObjects() const { return int(m_defaultPool.size()); }

// A format is accepted unless it has no byte size or is marked in m_refused; one that has no entry
// there counts as supported.
bool RecordingDevice::SupportsTextureFormat(PixelFormat format) const {
    if (PixelFormatBytes(format) == 0) return false;
    auto it = m_refused.find(int(format));
    return it == m_refused.end() || !it->second;
}

// Each query during a loss uses up one of m_lostQueries. After ForceLoss(2) the answers are Lost,
// Lost and then NotReset, which repeats until Reset succeeds.
DeviceState RecordingDevice::TestCooperativeLevel() {
    DeviceState state = DeviceState::Ok;
    if (m_lost) {
        if (m_lostQueries > 0) {
            --m_lostQueries;
            state = DeviceState::Lost;
        } else {
            state = DeviceState::NotReset;
        }
    }
    Log(std::string("TestCooperativeLevel -> ") + StateName(state));
    return state;
}

// The checks run in a fixed order and the first that fails gives the reason. A forced failure from
// m_failResets is therefore used up only when the device is ready and the default pool is empty.
// Callers must destroy their render targets and buffers first; textures may stay.
bool RecordingDevice::Reset(std::string* error) {
    std::string why;
    if (m_lost && m_lostQueries > 0) {
        why = "the device is lost and cannot be reset yet";
    } else if (!m_defaultPool.empty()) {
        why = Num(int(m_defaultPool.size())) + " render targets or buffers are still alive";
    } else if (m_failResets > 0) {
        --m_failResets;
        why = "the device could not be made again";
        // A forced failure leaves the device lost but with no queries to wait for, so the next
        // TestCooperativeLevel gives NotReset and Reset may be tried again at once.
        m_lost = true;
        m_lostQueries = 0;
    }
    if (!why.empty()) {
        Log("Reset -> failed");
        if (error) *error = why;
        return false;
    }
    Log("Reset -> ok");
    // Success returns to the back buffer, a full viewport, default matrices and no bindings, so
    // callers must bind their textures again even though these survived. Recorded draws and back
    // buffer pixels are kept.
    m_lost = false;
    m_inScene = false;
    m_target = nullptr;
    m_viewport = Viewport{0, 0, m_desc.width, m_desc.height, 0.0f, 1.0f};
    m_world = m_projection = Matrix4();
    m_textures[0] = m_textures[1] = nullptr;
    m_stream = nullptr;
    m_indices = nullptr;
    return true;
}

// A negative count is treated as 0, which makes the device NotReset straight away.
void RecordingDevice::ForceLoss(int lostQueries) {
    Log("ForceLoss " + Num(lostQueries));
    m_lost = true;
    m_lostQueries = std::max(0, lostQueries);
}

// Has no check of Ok(), so textures can be made during a loss, and they do not enter the default
// pool or hold up Reset. Any refusal while m_failTextures is above 0 uses up one forced failure,
// including one caused by a bad size or format.
std::unique_ptr<Texture> RecordingDevice::CreateTexture(int width, int height, PixelFormat format) {
    std::string line = Join({"CreateTexture", Num(width) + "x" + Num(height), PixelFormatName(format), "->"});
    if (width < 1 || height < 1 || width > m_caps.maxTextureWidth || height > m_caps.maxTextureHeight ||
        !SupportsTextureFormat(format) || m_failTextures > 0) {
        if (m_failTextures > 0) --m_failTextures;
        Log(line + " failed");
        return nullptr;
    }
    auto texture = std::make_unique<RecTexture>(this, width, height, format, false);
    Log(line + " " + Name('t', static_cast<Texture*>(texture.get())));
    return texture;
}

std::unique_ptr<RenderTarget> RecordingDevice::CreateRenderTarget(int width, int height) {
    std::string line = Join({"CreateRenderTarget", Num(width) + "x" + Num(height), "->"});
    if (!Ok() || width < 1 || height < 1 || width > m_caps.maxTextureWidth || height > m_caps.maxTextureHeight ||
        m_failTargets > 0) {
        if (m_failTargets > 0) --m_failTargets;
        Log(line + " failed");
        return nullptr;
    }
    auto target = std::make_unique<RecRenderTarget>(this, width, height);
    // The target must be named before its texture to keep the order of the log line, as in "-> r1
    // t1".
    const std::string name = Name('r', static_cast<RenderTarget*>(target.get()));
    // Only the target enters the default pool, so a target and its texture count as one object in
    // Reset. What counts is that the key is present; Forget removes it.
    m_defaultPool[static_cast<RenderTarget*>(target.get())] = true;
    Log(line + " " + name + " " + Name('t', target->GetTexture()));
    return target;
}

std::unique_ptr<VertexBuffer> RecordingDevice::CreateVertexBuffer(VertexFormat format, int vertices) {
    std::string line = Join({"CreateVertexBuffer", format == VertexFormat::XYZDST1 ? "XYZDST1" : "XYZDST2",
                             Num(vertices), "->"});
    // m_failBuffers is shared with CreateIndexBuffer: with a value of 2, one failed vertex buffer
    // and one failed index buffer use it up.
    if (!Ok() || vertices < 1 || m_failBuffers > 0) {
        if (m_failBuffers > 0) --m_failBuffers;
        Log(line + " failed");
        return nullptr;
    }
    auto buffer = std::make_unique<RecVertexBuffer>(this, format, vertices);
    m_defaultPool[static_cast<VertexBuffer*>(buffer.get())] = true;
    Log(line + " " + Name('v', static_cast<VertexBuffer*>(buffer.get())));
    return buffer;
}

std::unique_ptr<IndexBuffer> RecordingDevice::CreateIndexBuffer(int indices) {
    std::string line = Join({"CreateIndexBuffer", Num(indices), "->"});
    if (!Ok() || indices < 1 || m_failBuffers > 0) {
        if (m_failBuffers > 0) --m_failBuffers;
        Log(line + " failed");
        return nullptr;
    }
    auto buffer = std::make_unique<RecIndexBuffer>(this, indices);
    m_defaultPool[static_cast<IndexBuffer*>(buffer.get())] = true;
    Log(line + " " + Name('i', static_cast<IndexBuffer*>(buffer.get())));
    return buffer;
}

// A second call without EndScene returns false and leaves the scene open. The flag matters to
// Record, which drops draws made outside a scene.
bool RecordingDevice::BeginScene() {
    Log("BeginScene");
    if (m_inScene) return false;
    m_inScene = true;
    return true;
}

void RecordingDevice::EndScene() {
    Log("EndScene");
    m_inScene = false;
}

// Reports the same states as TestCooperativeLevel but does not lower m_lostQueries, so presenting
// does not bring the device closer to a reset.
DeviceState RecordingDevice::Present() {
    const DeviceState state = !m_lost ? DeviceState::Ok : m_lostQueries > 0 ? DeviceState::Lost : DeviceState::NotReset;
    Log(std::string("Present -> ") + StateName(state));
    return state;
}

// Null selects the back buffer. The cast is unchecked and relies on the target having come from
// CreateRenderTarget. The result refers to live storage, so writes through it change the surface.
std::vector<uint32_t>& RecordingDevice::TargetPixels(RenderTarget* target, int* width, int* height) {
    if (target) {
        *width = target->Width();
        *height = target->Height();
        return static_cast<RecRenderTarget*>(target)->pixels;
    }
    *width = m_desc.width;
    *height = m_desc.height;
    return m_backBuffer;
}

void RecordingDevice::Clear(const Rect* rect, uint32_t colour) {
    Log(rect ? Join({"Clear", Num(rect->x), Num(rect->y), Num(rect->width), Num(rect->height), Hex(colour)})
             : "Clear all " + Hex(colour));
    if (!Ok()) return;
    int w = 0, h = 0;
    std::vector<uint32_t>& pixels = TargetPixels(m_target, &w, &h);
    const Rect r = rect ? *rect : Rect{0, 0, w, h};
    // The cleared area is where the rect, the viewport and the surface overlap. On a surface 640
    // wide, a rect at x 600 with width 100 and a viewport from 0 to 620 clear columns 600 to 619.
    // Without overlap the loops do not run. The scissor is only logged and does not limit this.
    const int x0 = std::max({0, r.x, m_viewport.x}), y0 = std::max({0, r.y, m_viewport.y});
    const int x1 = std::min({w, r.x + r.width, m_viewport.x + m_viewport.width});
    const int y1 = std::min({h, r.y + r.height, m_viewport.y + m_viewport.height});
    // The back buffer stays opaque: 0x00112233 is stored as 0xFF112233, while a render target
    // keeps the alpha it is given. The log line above already holds the colour as passed.
    if (!m_target) colour |= 0xFF000000u;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) pixels[size_t(y) * size_t(w) + size_t(x)] = colour;
}

// Switching targets resets the viewport to the whole new surface, so a smaller viewport must be
// set after this call. Null selects the back buffer.
void RecordingDevice::SetRenderTarget(RenderTarget* target) {
    Log(target ? "SetRenderTarget " + NameOf(target) : "SetRenderTarget back buffer");
    m_target = target;
    int w = 0, h = 0;
    TargetPixels(target, &w, &h);
    m_viewport = Viewport{0, 0, w, h, 0.0f, 1.0f};
}

// Stored as given, even if it reaches past the surface; Clear does the clipping.
void RecordingDevice::SetViewport(const Viewport& v) {
    Log(Join({"SetViewport", Num(v.x), Num(v.y), Num(v.width), Num(v.height)}));
    m_viewport = v;
}

void RecordingDevice::SetScissor(const Rect* r) {
    Log(r ? Join({"SetScissor", Num(r->x), Num(r->y), Num(r->width), Num(r->height)}) : "SetScissor off");
}

// The matrix is kept but its values are not logged. Record does not apply it, so recorded vertices
// are as they were in the buffer.
void RecordingDevice::SetTransform(TransformKind kind, const Matrix4& matrix) {
    Log(kind == TransformKind::World ? "SetTransform World" : "SetTransform Projection");
    (kind == TransformKind::World ? m_world : m_projection) = matrix;
}

void RecordingDevice::SetBlendEnabled(bool on) { Log(on ? "SetBlendEnabled 1" : "SetBlendEnabled 0"); }

void RecordingDevice::SetBlendFactors(BlendFactor src, BlendFactor dst) {
    Log(Join({"SetBlendFactors", BlendName(src), BlendName(dst)}));
}

void RecordingDevice::SetColorWriteMask(unsigned mask) { Log("SetColorWriteMask " + Hex(mask)); }

void RecordingDevice::SetAlphaTest(bool on, int reference) {
    Log(Join({"SetAlphaTest", on ? "1" : "0", Num(reference)}));
}

void RecordingDevice::SetSpecularEnabled(bool on) { Log(on ? "SetSpecularEnabled 1" : "SetSpecularEnabled 0"); }

void RecordingDevice::SetColorOp(int stage, TextureOp op) { Log(Join({"SetColorOp", Num(stage), OpName(op)})); }

void RecordingDevice::SetAlphaOp(int stage, TextureOp op) { Log(Join({"SetAlphaOp", Num(stage), OpName(op)})); }

void RecordingDevice::SetTexture(int stage, Texture* texture) {
    Log(Join({"SetTexture", Num(stage), NameOf(texture)}));
    // Other stages are logged but not kept. The pointer is not owned; Forget clears it when the
    // texture is destroyed.
    if (stage == 0 || stage == 1) m_textures[stage] = texture;
}

void RecordingDevice::SetAddressMode(int stage, TextureAddress u, TextureAddress v) {
    auto name = [](TextureAddress a) { return a == TextureAddress::Clamp ? "Clamp" : "Wrap"; };
    Log(Join({"SetAddressMode", Num(stage), name(u), name(v)}));
}

void RecordingDevice::SetFilter(int stage, TextureFilter min, TextureFilter mag) {
    auto name = [](TextureFilter f) { return f == TextureFilter::Linear ? "Linear" : "Point"; };
    Log(Join({"SetFilter", Num(stage), name(min), name(mag)}));
}

void RecordingDevice::SetStreamSource(VertexBuffer* buffer) {
    Log("SetStreamSource " + NameOf(buffer));
    m_stream = buffer;
}

void RecordingDevice::SetIndices(IndexBuffer* buffer) {
    Log("SetIndices " + NameOf(buffer));
    m_indices = buffer;
}

// Turns a draw into a flat list of vertices, with indices already resolved. A draw that fails a
// check is dropped silently, so its call is in the log while m_draws gains nothing. Both buffers
// must be unlocked, though the index buffer matters only for indexed draws.
void RecordingDevice::Record(PrimitiveType type, int primitives, bool indexed, int baseVertex, int startVertex,
                             int startIndex) {
    const int count = PrimitiveVertexCount(type, primitives);
    if (!Ok() || !m_inScene || !m_stream || m_stream->IsLocked() || count <= 0) return;
    auto* stream = static_cast<RecVertexBuffer*>(m_stream);
    auto* indices = static_cast<RecIndexBuffer*>(m_indices);
    if (indexed && (!indices || indices->IsLocked() || startIndex < 0 || startIndex + count > indices->Capacity()))
        return;
    Draw draw{type, primitives, indexed, {}, {m_textures[0], m_textures[1]}};
    const int stride = VertexFormatStride(stream->Format());
    for (int i = 0; i < count; ++i) {
        // The base is added to each index: base 4 and index value 2 read vertex 6. A plain draw
        // from vertex 10 reads 13 at i = 3. A negative base is allowed as long as the sum stays in
        // range.
        const int v = indexed ? baseVertex + indices->data[size_t(startIndex + i)] : startVertex + i;
        if (v < 0 || v >= stream->Capacity()) return;  // out of range: nothing is drawn
        const uint8_t* src = stream->data.data() + size_t(v) * size_t(stride);
        // The vertex is zeroed and then overlaid with as many bytes as the buffer's stride, so a
        // shorter format leaves the rest at zero. The stride must not exceed the size of this
        // struct.
        sVertexXYZDST2 out{};
        std::memcpy(&out, src, size_t(stride));
        draw.vertices.push_back(out);
    }
    // Stored only after the whole loop has passed, so one bad index discards the entire draw and
    // no partial draw appears.
    m_draws.push_back(std::move(draw));
}

void RecordingDevice::DrawPrimitive(PrimitiveType type, int startVertex, int primitiveCount) {
    Log(Join({"DrawPrimitive", PrimitiveName(type), Num(startVertex), Num(primitiveCount)}));
    Record(type, primitiveCount, false, 0, startVertex, 0);
}

// minIndex and numVertices are only logged. Record checks each index against the buffer's capacity
// and not against this range.
void RecordingDevice::DrawIndexedPrimitive(PrimitiveType type, int baseVertex, int minIndex, int numVertices,
                                           int startIndex, int primitiveCount) {
    Log(Join({"DrawIndexedPrimitive", PrimitiveName(type), Num(baseVertex), Num(minIndex), Num(numVertices),
              Num(startIndex), Num(primitiveCount)}));
    Record(type, primitiveCount, true, baseVertex, 0, startIndex);
}

// Unlike Clear, this does not clip: a rect that is empty or leaves the surface gives an empty
// vector, as does a device that is not Ok. Otherwise the result has width * height values, row by
// row from the top of the rect. Recorded draws do not show up in it, since they change no pixels.
std::vector<uint32_t> RecordingDevice::ReadPixels(RenderTarget* target, const Rect& rect) {
    Log(Join({"ReadPixels", target ? NameOf(target) : "back buffer", Num(rect.x), Num(rect.y), Num(rect.width),
              Num(rect.height)}));
    std::vector<uint32_t> out;
    int w = 0, h = 0;
    const std::vector<uint32_t>& pixels = TargetPixels(target, &w, &h);
    if (!Ok() || rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 || rect.x + rect.width > w ||
        rect.y + rect.height > h)
        return out;
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        for (int x = rect.x; x < rect.x + rect.width; ++x) out.push_back(pixels[size_t(y) * size_t(w) + size_t(x)]);
    return out;
}

}  // namespace plat
