// Frames, the render state as applied, clipping, the world matrix, render
// targets and the primitive batch. Every device state goes through a
// shadow copy, so a state that does not change costs no device call.

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/sys_window.h"
#include "engine/graphics/draw.h"
#include "engine/graphics/gr_fps.h"
#include "engine/graphics/gr_log.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/sprite.h"
#include "platform/window/window.h"

// Runs a frame from grBeginScene to grPresent and gathers primitives in one vertex batch, which
// goes to the device when the state, texture, clip or matrix can no longer be shared. An Append
// checks the pixel fit, settles the world matrix, locks room in the stream, writes its vertices
// and counts them; Flush later sends the state and draws. The setters compare with g_shadow before
// they call the device, and g_deviceWorld tells under which matrix the pending vertices stand.
// Outside a scene, appends and grSetMatrix do nothing, so grBeginScene has to succeed first.
void grTellGameOfReset();
void grLogAllSprites();

// The state last handed to ApplyState. Flush compares the batch's state with it as a whole and
// skips the single setters when the two are equal.
sRenderState g_grAppliedState;
// Kept in the coordinates the game draws in, before back buffer scale and margins are added. It
// outlives the frame, and grBeginScene applies it again.
grClipRect g_grClip;
// g_grPrevWorld is one step of history, written by grSetMatrix and read back by grReapplyWorld.
grMatrix g_grWorld, g_grPrevWorld;
// Null stands for the back buffer, just as g_grBackBufferTarget itself does; SelectedIsBackBuffer
// accepts both.
CRenderTarget* g_grRenderTarget = nullptr;
int g_grFrameCounters[8] = {};
gRenderBatch g_grRenderBatch;

namespace {

// These index g_grFrameCounters, and grDBGOut prints the counters with a name table in the same
// order, so a new entry has to go into both.
enum Counter { kSetMaterial, kSetTexture, kSetRenderState, kSetTextureStageState, kSetVertexShader, kDrawPrimitive,
               kNumberPolygon, kNumberVertex };

constexpr int kMatrixStackSize = 64;

// The world matrix the device holds. Vertices drawn under another one are
// moved on the CPU into the open batch instead of flushing it, as long as
// both matrices are moves alone.
grMatrix g_deviceWorld;
grMatrix g_matrixStack[kMatrixStackSize];
// Counts pushes beyond the array's size too, so that pops still pair with their pushes after an
// overflow.
int g_matrixDepth = 0;

// The margins show a sprite's whole picture, stretched, texture alone.
void DrawBorderSprite(CBaseSprite* sprite, float x, float y, float w, float h) {
    // The reload comes first because the sprite's width and height are read right after it.
    sprite->Reload();
    grDrawBorderSprite(int(x), int(y), int(w), int(h), sprite, 0, 0, sprite->GetWidth(), sprite->GetHeight(), 0);
}
int BorderSpriteWidth(CBaseSprite* sprite) {
    sprite->Reload();
    return sprite->GetWidth();
}

grMarginSpriteDrawer g_marginDrawer = DrawBorderSprite;
int (*g_marginSpriteWidth)(CBaseSprite*) = BorderSpriteWidth;

// The device's states as last sent; kUnknown until the first send of a
// frame, so that the frame's defaults always reach the device.
constexpr uint32_t kUnknown = 0xEFEFEFEFu;
// Numbers are held as plain words so that kUnknown can stand beside real values. A texture needs
// its own known flag, since null is a texture value that really gets sent; the stream needs none,
// as Flush never sends a null one.
struct Shadow {
    uint32_t blendEnable, srcBlend, dstBlend, writeMask, alphaTest, alphaRef, specular;
    uint32_t colorOp[2], alphaOp[2], addressU[2], addressV[2], minFilter[2], magFilter[2];
    const plat::Texture* texture[2];
    bool textureKnown[2];
    const plat::VertexBuffer* stream;
};
Shadow g_shadow;

// Has to run before SendDefaults. With the old values still in place, a default equal to last
// frame's value would be taken as already set and never reach the device.
void InvalidateShadows() {
    uint32_t* words[] = {&g_shadow.blendEnable, &g_shadow.srcBlend, &g_shadow.dstBlend, &g_shadow.writeMask,
                         &g_shadow.alphaTest,   &g_shadow.alphaRef, &g_shadow.specular};
    for (uint32_t* w : words) *w = kUnknown;
    for (int s = 0; s < 2; ++s) {
        g_shadow.colorOp[s] = g_shadow.alphaOp[s] = g_shadow.addressU[s] = g_shadow.addressV[s] = kUnknown;
        g_shadow.minFilter[s] = g_shadow.magFilter[s] = kUnknown;
        g_shadow.texture[s] = nullptr;
        // This flag, not the null pointer above, is what lets the next SetTexture through, even
        // one that sets null.
        g_shadow.textureKnown[s] = false;
    }
    g_shadow.stream = nullptr;
}

plat::Device* Dev() { return g_grDevice; }

void SetBlendEnabled(bool on) {
    if (g_shadow.blendEnable == uint32_t(on)) return;
    g_shadow.blendEnable = on;
    ++g_grFrameCounters[kSetRenderState];
    Dev()->SetBlendEnabled(on);
}

// Factors outside the device's range (0 comes with blending off) are not
// sent; the device keeps the ones it has.
void SetBlendFactors(int src, int dst) {
    // The pair is taken or dropped as a whole: one factor out of range leaves both the shadow and
    // the device with the earlier two.
    if (!plat::IsBlendFactor(src) || !plat::IsBlendFactor(dst)) return;
    if (g_shadow.srcBlend == uint32_t(src) && g_shadow.dstBlend == uint32_t(dst)) return;
    g_shadow.srcBlend = uint32_t(src);
    g_shadow.dstBlend = uint32_t(dst);
    ++g_grFrameCounters[kSetRenderState];
    Dev()->SetBlendFactors(plat::BlendFactor(src), plat::BlendFactor(dst));
}

void SetWriteMask(unsigned mask) {
    if (g_shadow.writeMask == mask) return;
    g_shadow.writeMask = mask;
    ++g_grFrameCounters[kSetRenderState];
    Dev()->SetColorWriteMask(mask);
}

void SetColorOp(int stage, int op) {
    // An operation the device does not know is dropped without touching shadow or counter, so the
    // stage keeps its last valid one.
    if (!plat::IsTextureOp(op) || g_shadow.colorOp[stage] == uint32_t(op)) return;
    g_shadow.colorOp[stage] = uint32_t(op);
    ++g_grFrameCounters[kSetTextureStageState];
    Dev()->SetColorOp(stage, plat::TextureOp(op));
}

void SetAlphaOp(int stage, int op) {
    if (!plat::IsTextureOp(op) || g_shadow.alphaOp[stage] == uint32_t(op)) return;
    g_shadow.alphaOp[stage] = uint32_t(op);
    ++g_grFrameCounters[kSetTextureStageState];
    Dev()->SetAlphaOp(stage, plat::TextureOp(op));
}

// Both directions travel in one device call, so a change in either sends both. These calls are not
// counted in the frame's statistics.
void SetAddressMode(int stage, plat::TextureAddress u, plat::TextureAddress v) {
    if (g_shadow.addressU[stage] == uint32_t(u) && g_shadow.addressV[stage] == uint32_t(v)) return;
    g_shadow.addressU[stage] = uint32_t(u);
    g_shadow.addressV[stage] = uint32_t(v);
    Dev()->SetAddressMode(stage, u, v);
}

// The renderer's address codes: 0 wrap, 1 clamp.
plat::TextureAddress AddressOf(int code) {
    // Codes other than 1 all fall back to wrap.
    return code == 1 ? plat::TextureAddress::Clamp : plat::TextureAddress::Wrap;
}

// Filters are no part of ApplyState: SendDefaults sets them for the frame and Flush picks the one
// of stage 0 for a textured batch.
void SetFilter(int stage, plat::TextureFilter min, plat::TextureFilter mag) {
    if (g_shadow.minFilter[stage] == uint32_t(min) && g_shadow.magFilter[stage] == uint32_t(mag)) return;
    g_shadow.minFilter[stage] = uint32_t(min);
    g_shadow.magFilter[stage] = uint32_t(mag);
    Dev()->SetFilter(stage, min, mag);
}

void SetTexture(int stage, plat::Texture* texture) {
    // Only addresses are compared. A new texture made at the address of a destroyed one would look
    // unchanged, which is why grForgetDeviceObject must hear of the destruction.
    if (g_shadow.textureKnown[stage] && g_shadow.texture[stage] == texture) return;
    g_shadow.texture[stage] = texture;
    g_shadow.textureKnown[stage] = true;
    ++g_grFrameCounters[kSetTexture];
    Dev()->SetTexture(stage, texture);
}

// Sends what differs from the shadow and remembers the whole state. The alpha operation of stage 1
// is not touched here and stays as SendDefaults left it.
void ApplyState(const sRenderState& s) {
    SetColorOp(0, s.colorOp0);
    SetAlphaOp(0, s.alphaOp0);
    SetColorOp(1, s.colorOp1);
    SetBlendEnabled(s.blend != 0);
    // The low four bits are the source factor, the bits above them the destination: 0x65 gives
    // source 5 and destination 6.
    SetBlendFactors(s.blend & 0xF, s.blend >> 4);
    SetAddressMode(0, AddressOf(s.addressU0), AddressOf(s.addressV0));
    SetAddressMode(1, AddressOf(s.addressU1), AddressOf(s.addressV1));
    SetWriteMask(s.writeMask & 0xFu);
    // Stored as asked for, even when a setter dropped a value as out of range, so Flush does not
    // try the same state again for the next batch.
    g_grAppliedState = s;
}

// The frame's defaults.
void SendDefaults() {
    plat::Device* d = Dev();
    SetTexture(0, nullptr);
    SetAddressMode(0, plat::TextureAddress::Clamp, plat::TextureAddress::Clamp);
    SetColorOp(0, int(plat::TextureOp::Modulate));
    SetAlphaOp(0, int(plat::TextureOp::Modulate));
    SetFilter(0, plat::TextureFilter::Linear, plat::TextureFilter::Linear);
    SetTexture(1, nullptr);
    SetAddressMode(1, plat::TextureAddress::Wrap, plat::TextureAddress::Wrap);
    SetColorOp(1, int(plat::TextureOp::Disable));
    SetAlphaOp(1, int(plat::TextureOp::Disable));
    SetFilter(1, plat::TextureFilter::Linear, plat::TextureFilter::Linear);
    // Depth, culling, lighting, fog and dithering are always off on our
    // device: only the states it has are sent.
    g_shadow.alphaTest = 0;
    // Alpha test and specular have no setter of their own, so the shadow is written by hand next
    // to the direct device calls.
    g_shadow.alphaRef = 1;
    d->SetAlphaTest(false, 1);
    SetBlendFactors(int(plat::BlendFactor::SrcAlpha), int(plat::BlendFactor::InvSrcAlpha));
    SetBlendEnabled(false);
    g_shadow.specular = 1;
    d->SetSpecularEnabled(true);
}

// Decides whether scale and margins apply: they belong to the back buffer, while other targets are
// drawn one to one.
bool SelectedIsBackBuffer() { return !g_grRenderTarget || g_grRenderTarget == g_grBackBufferTarget; }

// NaN compares unequal to itself and so counts as not whole.
bool Whole(float v) { return v == std::floor(v); }

// A move alone: moving vertices by it on the CPU puts them where the
// device would, so batches may join across such matrices. Turns and scales
// round differently on the CPU and stay on the device.
bool Translation(const grMatrix& world) {
    // Elements 12, 13 and 14 hold the move and are free; the other thirteen must match the
    // identity exactly, so a scale of even 1.0001 is no move.
    const float* m = world.m;
    return m[0] == 1 && m[1] == 0 && m[2] == 0 && m[3] == 0 && m[4] == 0 && m[5] == 1 && m[6] == 0 && m[7] == 0 &&
           m[8] == 0 && m[9] == 0 && m[10] == 1 && m[11] == 0 && m[15] == 1;
}
// Compares bytes, so 0 and -0 count as different. That costs at most a needless send or flush and
// does not change the picture.
bool Same(const grMatrix& a, const grMatrix& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }

// Record and device call stay together here. A world matrix sent past this function would make
// g_deviceWorld wrong, and later appends would be placed under the wrong matrix.
void SendWorld(const grMatrix& m) {
    g_deviceWorld = m;
    Dev()->SetTransform(plat::TransformKind::World, m);
}

// Positions of n vertices moved by the translation of world.
void MoveVertices(sVertexXYZDST2* v, int n, const grMatrix& world) {
    // Reads the move alone; a matrix with a turn or scale must not come here, as those parts would
    // be lost.
    const float dx = world.m[12], dy = world.m[13], dz = world.m[14];
    for (int i = 0; i < n; ++i) {
        v[i].x += dx;
        v[i].y += dy;
        v[i].z += dz;
    }
}

// The world matrix has changed in a frame: the device takes it at once
// when the batch is empty. An open batch under a move stays open under a move:
// the next append decides (PlaceUnderWorld); other matrices draw it first.
void ApplyWorld() {
    plat::Device* d = Dev();
    if (!d) return;
    const gRenderBatch& b = g_grRenderBatch;
    if (b.primitiveCount == 0) {
        SendWorld(g_grWorld);
        return;
    }
    // With vertices pending under a move by 10 and a new world that moves by 20, nothing is sent
    // yet. g_deviceWorld keeps describing the pending vertices, so a flush before the next append
    // still draws them in the right place.
    if (Same(g_grWorld, g_deviceWorld) || (Translation(g_grWorld) && Translation(g_deviceWorld))) return;
    // The pending vertices were given under the old matrix, so they are drawn before the device
    // gets the new one.
    grFlush();
    SendWorld(g_grWorld);
}

// Whether quads (corners top-left, top-right, bottom-left, bottom-right)
// land under the world matrix on whole target pixels, unscaled and
// unrotated, with texel edges on pixel edges. Each pixel centre then
// samples a texel centre, where point and linear filtering read the same.
template <class V>
bool OnWholePixels(const V* v, int n, const CBaseTexture* texture) {
    // A texture without size has no texel edges, and a count that is no multiple of four is no
    // list of whole quads.
    if (!texture || texture->m_width == 0 || texture->m_height == 0 || n % 4 != 0) return false;
    // The back buffer's scale is applied through the viewport after these coordinates, so whole
    // numbers here would no longer mean whole pixels there.
    if (SelectedIsBackBuffer() && (g_grScaleX != 1.0f || g_grScaleY != 1.0f)) return false;
    const float* m = g_grWorld.m;
    if (m[1] != 0 || m[4] != 0 || m[3] != 0 || m[7] != 0 || m[11] != 0 || m[15] != 1) return false;
    const float tw = texture->m_width, th = texture->m_height;
    for (int q = 0; q < n; q += 4) {
        const V& a = v[q];
        const V& b = v[q + 1];
        const V& c = v[q + 2];
        const V& d = v[q + 3];
        // Corners must form an upright rectangle, and the line below asks the same of the texture
        // coordinates; only then do two opposite edges describe the whole quad.
        if (a.y != b.y || c.y != d.y || a.x != c.x || b.x != d.x) return false;
        if (a.v != b.v || c.v != d.v || a.u != c.u || b.u != d.u) return false;
        // A scaling world matrix can still pass. A quad from 0 to 16 under a scale of 2 reaches 0
        // to 32, which fits if it shows 32 texels.
        const float x0 = a.x * m[0] + m[12], x1 = b.x * m[0] + m[12];
        const float y0 = a.y * m[5] + m[13], y1 = c.y * m[5] + m[13];
        // Texture coordinates become texel edges: u of 0.0625 on a texture 256 wide is edge 16.
        // Rounding that misses a whole number merely leaves the batch with linear filtering.
        const float u0 = a.u * tw, u1 = b.u * tw, v0 = a.v * th, v1 = c.v * th;
        if (!Whole(x0) || !Whole(x1) || !Whole(y0) || !Whole(y1) || !Whole(u0) || !Whole(u1) || !Whole(v0) ||
            !Whole(v1))
            return false;
        // One texel per pixel in both directions. Absolute values let mirrored quads pass, as
        // their texel centres still meet pixel centres.
        if (std::fabs(x1 - x0) != std::fabs(u1 - u0) || std::fabs(y1 - y0) != std::fabs(v1 - v0)) return false;
    }
    return true;
}

// Maps the clip rectangle x, y, w, h onto the viewport, with the half-pixel
// shift that puts texel centres on pixel centres.
grMatrix Projection(float x, float y, float w, float h) {
    if (w < 1) w = 1;  // an empty clip shows nothing; keep the matrix finite
    if (h < 1) h = 1;
    grMatrix m;
    // Row vectors are used, so the last row holds the shift. For x = 0 and w = 640 the left edge
    // goes to -1 - 1/640, half a pixel left of -1, as one pixel spans 2/640. The third column is
    // zero, so a vertex's z does not reach the result.
    const float p[16] = {2 / w, 0, 0, 0, 0, -2 / h, 0, 0, 0, 0, 0, 0,
                         -1 / w - (2 * x / w + 1), 1 / h + (2 * y / h + 1), 0, 1};
    std::memcpy(m.m, p, sizeof p);
    return m;
}

// With row vectors the product applies a first and b second; the order of the arguments matters to
// grMultMatrix.
grMatrix Multiply(const grMatrix& a, const grMatrix& b) {
    grMatrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a.m[i * 4 + k] * b.m[k * 4 + j];
            r.m[i * 4 + j] = sum;
        }
    return r;
}

void FillRect(float x1, float y1, float x2, float y2) {
    const uint32_t black = 0xFF000000u;
    // Corners go top-left, top-right, bottom-left, bottom-right, the order the index table and the
    // single-quad strip in Flush count on.
    const sVertexXYZDST1 v[4] = {{x1, y1, 0.5f, black, 0, 0, 0}, {x2, y1, 0.5f, black, 0, 1, 0},
                                 {x1, y2, 0.5f, black, 0, 0, 1}, {x2, y2, 0.5f, black, 0, 1, 1}};
    g_grRenderBatch.Append(v, 4, GR_QUADLIST, 1, sRenderState(3, 3, 1, 0), nullptr, nullptr);
}

// Widens the viewport over the margins, then draws a sprite or black into each side. It draws
// through the batch, so it has to run inside the scene, before grEndScene. Positions are in view
// units: the left margin lies at negative x, the right one beyond W.
void DrawMargins(CBaseSprite* left, CBaseSprite* right) {
    const float sx = g_grScaleX, sy = g_grScaleY;
    const int W = g_grViewWidth, H = g_grViewHeight;
    const int mx = int(float(g_grMarginX) / sx), my = int(float(g_grMarginY) / sy);
    // With a margin of 120 pixels and a scale of 1.5, mx is 80, and the viewport starts at -80 *
    // 1.5 + 120 = 0, the edge of the back buffer. Clamping is off because it would cut the margins
    // away again.
    grSetViewport(-mx, -my, W + mx, H + my, false);
    if (!right) right = left;
    const bool sprites = g_marginDrawer && g_marginSpriteWidth;
    const int L = int(float(-g_grMarginX) / sx);
    if (left && sprites) {
        // Negative, as the sprite ends at the view's left edge. A picture 60 pixels wide at scale
        // 1.5 gives -40 and is drawn from -40 to 0.
        const int w = int(float(-g_marginSpriteWidth(left)) / sx);
        g_marginDrawer(left, float(w), 0, float(-w), float(H));
        // Black fills what the picture leaves free, -80 to -40 with the numbers above. A picture
        // wider than the margin needs none, and its surplus falls outside the viewport.
        if (L < w) FillRect(float(L), 0, float(w), float(H));
    } else {
        FillRect(float(L), 0, 0, float(H));
    }
    const int R = int(float(g_grMarginX) / sx + float(W));
    if (right && sprites) {
        // The picture's right end in view units: 60 pixels at scale 1.5 on a view 640 wide gives
        // 680. If it is the left picture again, its width is passed as 640 - 680 = -40.
        const int e = int(float(g_marginSpriteWidth(right)) / sx + float(W));
        if (right == left)
            g_marginDrawer(right, float(W), 0, float(W - e), float(H));  // mirrored over W .. e
        else
            g_marginDrawer(right, float(W), 0, float(e - W), float(H));
        if (R > e) FillRect(float(e), 0, float(R), float(H));
    } else {
        FillRect(float(W), 0, float(R), float(H));
    }
}

}  // namespace

// Has to be told before or when a texture or vertex buffer goes away, as a later object may get
// the same address. The pointer is only compared, never followed.
void grForgetDeviceObject(const void* object) {
    for (int s = 0; s < 2; ++s)
        if (g_shadow.texture[s] == object) g_shadow.textureKnown[s] = false;
    if (g_shadow.stream == object) g_shadow.stream = nullptr;
}

// Null puts the default back for that one function, so neither pointer is null afterwards. A
// custom drawer should come with the width function that matches what it draws, as DrawMargins
// places the black by that width.
void grSetMarginSpriteDrawer(grMarginSpriteDrawer drawer, int (*spriteWidth)(CBaseSprite*)) {
    g_marginDrawer = drawer ? drawer : DrawBorderSprite;
    g_marginSpriteWidth = spriteWidth ? spriteWidth : BorderSpriteWidth;
}

// --- batch ---

bool gRenderBatch::CreateBuffers() {
    plat::Device* d = Dev();
    if (!d) return false;
    if (!stream1.buffer) stream1.buffer = d->CreateVertexBuffer(stream1.fvf, stream1.capacity);
    if (!stream2.buffer) {
        stream2.buffer = d->CreateVertexBuffer(stream2.fvf, stream2.capacity);
        g_deviceWorld = grMatrix();  // a new or reset device starts with the identity
    }
    if (!dynamicIndices.buffer) dynamicIndices.buffer = d->CreateIndexBuffer(kQuads * 6);
    if (!quadIndices.buffer) {
        quadIndices.buffer = d->CreateIndexBuffer(kQuads * 6);
        if (quadIndices.buffer) {
            uint16_t* idx = quadIndices.buffer->Lock(0, kQuads * 6, plat::LockMode::Discard);
            if (idx) {
                for (int q = 0; q < kQuads; ++q) {
                    const uint16_t b = uint16_t(q * 4);
                    // Two triangles with the same winding share the diagonal: quad 1 gets 4, 5, 6
                    // and 6, 5, 7. Indices are 16 bits wide, so kQuads * 4 must not exceed 65536.
                    const uint16_t six[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1),
                                             uint16_t(b + 3)};
                    std::memcpy(idx + q * 6, six, sizeof six);
                }
                quadIndices.buffer->Unlock();
            }
        }
    }
    stream1.start = stream1.used = stream2.start = stream2.used = 0;
    return stream2.buffer && quadIndices.buffer;
}

void gRenderBatch::ReleaseBuffers() {
    for (Stream* s : {&stream1, &stream2}) {
        // A buffer is unlocked and struck from the shadow before it is destroyed; afterwards a new
        // stream at the same address would be taken for the one already set.
        if (s->buffer && s->buffer->IsLocked()) s->buffer->Unlock();
        grForgetDeviceObject(s->buffer.get());
        s->buffer.reset();
        s->locked = nullptr;
        s->start = s->used = 0;
    }
    for (Indices* i : {&dynamicIndices, &quadIndices}) {
        if (i->buffer && i->buffer->IsLocked()) i->buffer->Unlock();
        i->buffer.reset();
        i->locked = nullptr;
    }
}

// Throws pending primitives away without drawing them. Vertex kind 0 makes Continues refuse the
// next append, so the batch starts afresh with that append's state.
void gRenderBatch::Empty() {
    vertexKind = primitiveType = 0;
    state = sRenderState();
    state.addressU0 = state.addressV0 = 1;
    state.addressU1 = state.addressV1 = 0;
    state.alphaOp0 = state.colorOp0 = state.colorOp1 = 1;
    state.blend = 0x65;
    state.writeMask = 0xF;
    indexLocked = false;
    texture0 = texture1 = nullptr;
    primitiveCount = vertexCount = 0;
    wholePixels = false;
    // The dropped vertices stay in the buffer, so the next batch has to start behind them.
    stream2.start = stream2.used;
}

bool gRenderBatch::Continues(int n, int type, int p, const sRenderState& s, CBaseTexture* t0,
                             CBaseTexture* t1) const {
    const bool locked = dynamicIndices.buffer && dynamicIndices.buffer->IsLocked();
    // The limits are strict: a batch that would reach one exactly is not joined. The stream test
    // is the reverse of the wrap test in Begin, so an append that joins never discards the buffer
    // holding the vertices it joins.
    return vertexKind == 2 && primitiveType == type && state == s && texture1 == t1 && texture0 == t0 &&
           indexLocked == locked && vertexCount + n < kMaxVertices && primitiveCount + p < kMaxPrimitives &&
           stream2.used + n < stream2.capacity;
}

// Returns room for n vertices, or null when nothing may be drawn. After a non-null result the
// caller writes all n and calls End with the same n, which unlocks the buffer.
sVertexXYZDST2* gRenderBatch::Begin(int n, int type, int p, const sRenderState& s, CBaseTexture* t0,
                                    CBaseTexture* t1) {
    if (g_grSceneState < 1 || !Dev() || !stream2.buffer || n <= 0 || p <= 0) return nullptr;
    if (n >= stream2.capacity) {
        grLogError("A draw of %d vertices does not fit the batch (%d at most)", n, stream2.capacity - 1);
        return nullptr;
    }
    // Must come before the fields below are overwritten, as Flush draws the old batch with them.
    if (!Continues(n, type, p, s, t0, t1)) Flush();
    vertexKind = 2;
    primitiveType = type;
    indexLocked = dynamicIndices.buffer && dynamicIndices.buffer->IsLocked();
    state = s;
    texture0 = t0;
    texture1 = t1;
    // NoOverwrite promises the device that vertices already handed over stay untouched, which
    // holds because writing starts at used.
    plat::LockMode mode = plat::LockMode::NoOverwrite;
    // No room left behind the used part, so writing starts again at 0. With a capacity of 1000 and
    // 996 used, four more vertices wrap. Discard asks for fresh memory, so draws still under way
    // keep their data.
    if (stream2.used + n >= stream2.capacity) {
        stream2.used = stream2.start = 0;
        mode = plat::LockMode::Discard;
    }
    stream2.locked = stream2.buffer->Lock(stream2.used, n, mode);
    return static_cast<sVertexXYZDST2*>(stream2.locked);
}

void gRenderBatch::MovePending(const grMatrix& world) {
    if (vertexCount <= 0 || !stream2.buffer) return;
    // Starts at the batch's first vertex, not at used: everything from there on is still undrawn,
    // so changing it keeps the NoOverwrite promise.
    auto* v = static_cast<sVertexXYZDST2*>(stream2.buffer->Lock(stream2.start, vertexCount, plat::LockMode::NoOverwrite));
    if (!v) return;
    MoveVertices(v, vertexCount, world);
    stream2.buffer->Unlock();
}

// Before an append under a world matrix other than the device's: when the
// append joins the open batch, the pending vertices are moved into world
// space once, the device takes the identity and the new vertices are moved
// too (true is returned); otherwise the batch is drawn and the device takes
// the matrix.
bool gRenderBatch::PlaceUnderWorld(int n, int type, int p, const sRenderState& s, CBaseTexture* t0,
                                   CBaseTexture* t1) {
    if (g_grSceneState < 1 || !Dev() || !stream2.buffer || Same(g_grWorld, g_deviceWorld)) return false;
    // Say vertices are pending under a move by 10 and the next come under a move by 30. The
    // pending ones get 10 added, the device takes the identity, and the new ones get 30. A third
    // append moves just its own vertices, as the device then already holds the identity.
    if (primitiveCount > 0 && Translation(g_grWorld) && Translation(g_deviceWorld) && Continues(n, type, p, s, t0, t1)) {
        const grMatrix identity;
        if (!Same(g_deviceWorld, identity)) {
            MovePending(g_deviceWorld);
            SendWorld(identity);
        }
        return !Same(g_grWorld, identity);
    }
    // Draws under the old matrix first. With nothing pending the flush does nothing and only the
    // matrix is sent.
    Flush();
    SendWorld(g_grWorld);
    return false;
}

// Makes the vertices written since Begin part of the batch. Until then the counts leave them out,
// and a flush would not draw them.
void gRenderBatch::End(int n, int p) {
    stream2.buffer->Unlock();
    stream2.locked = nullptr;
    stream2.used += n;
    vertexCount += n;
    primitiveCount += p;
}

void gRenderBatch::Append(const sVertexXYZDST1* v, int n, int type, int p, const sRenderState& s,
                          CBaseTexture* t0, CBaseTexture* t1) {
    const bool whole = type == GR_QUADLIST && OnWholePixels(v, n, t0);
    // Has to come before Begin: it may lock the same buffer to move pending vertices, or flush,
    // and Begin leaves the buffer locked for writing.
    const bool move = PlaceUnderWorld(n, type, p, s, t0, t1);
    sVertexXYZDST2* out = Begin(n, type, p, s, t0, t1);
    if (!out) return;
    // Read after Begin, since Begin may flush and set the count to zero. One append off the pixel
    // grid takes the flag from the whole batch, as a single filter serves all of it.
    wholePixels = (primitiveCount == 0 || wholePixels) && whole;
    // This vertex kind has no second pair of texture coordinates, so zeros fill it.
    for (int i = 0; i < n; ++i)
        out[i] = {v[i].x, v[i].y, v[i].z, v[i].diffuse, v[i].specular, v[i].u, v[i].v, 0.0f, 0.0f};
    if (move) MoveVertices(out, n, g_grWorld);
    End(n, p);
}

void gRenderBatch::Append(const sVertexXYZDST2* v, int n, int type, int p, const sRenderState& s,
                          CBaseTexture* t0, CBaseTexture* t1) {
    const bool whole = type == GR_QUADLIST && OnWholePixels(v, n, t0);
    const bool move = PlaceUnderWorld(n, type, p, s, t0, t1);
    sVertexXYZDST2* out = Begin(n, type, p, s, t0, t1);
    if (!out) return;
    wholePixels = (primitiveCount == 0 || wholePixels) && whole;
    std::memcpy(out, v, size_t(n) * sizeof *v);
    // The copy in the buffer is moved, so the caller's vertices stay as they were and can be drawn
    // again under another matrix.
    if (move) MoveVertices(out, n, g_grWorld);
    End(n, p);
}

// Draws what is pending and sets the counts to zero, but keeps state and textures, so the next
// append with the same ones goes on without setting them anew.
void gRenderBatch::Flush() {
    if (primitiveCount < 1) return;
    plat::Device* d = Dev();
    if (!d || !stream2.buffer) {
        // Without a device or stream the primitives can never be drawn, so they are dropped rather
        // than held for a later device.
        Empty();
        return;
    }
    if (state != g_grAppliedState) ApplyState(state);
    if (g_shadow.stream != stream2.buffer.get()) {
        g_shadow.stream = stream2.buffer.get();
        d->SetStreamSource(stream2.buffer.get());
    }
    SetTexture(0, texture0 ? texture0->DeviceTexture() : nullptr);
    SetTexture(1, texture1 ? texture1->DeviceTexture() : nullptr);
    // Point sampling is cheaper, and where every pixel falls on a texel
    // centre it reads what linear filtering would.
    if (texture0) {
        const plat::TextureFilter filter = wholePixels ? plat::TextureFilter::Point : plat::TextureFilter::Linear;
        SetFilter(0, filter, filter);
    }
    int polygons = primitiveCount;
    // Three quads make 12 vertices and 6 triangles. The fixed index table counts from 0, so the
    // batch's start goes in as the base vertex.
    if (primitiveType == GR_QUADLIST && primitiveCount > 1) {
        d->SetIndices(quadIndices.buffer.get());
        polygons = 2 * primitiveCount;
        d->DrawIndexedPrimitive(plat::PrimitiveType::TriangleList, stream2.start, 0, vertexCount, 0, polygons);
    } else if (primitiveType == GR_QUADLIST) {
        // One quad's corner order is already that of a strip, so it needs no index buffer.
        polygons = 2;
        d->DrawPrimitive(plat::PrimitiveType::TriangleStrip, stream2.start, 2);
    } else {
        d->DrawPrimitive(plat::PrimitiveType(primitiveType), stream2.start, primitiveCount);
    }
    ++g_grFrameCounters[kDrawPrimitive];
    g_grFrameCounters[kNumberPolygon] += polygons;
    g_grFrameCounters[kNumberVertex] += vertexCount;
    stream2.start = stream2.used;
    primitiveCount = vertexCount = 0;
}

// --- frames ---

void grBeginScene() {
    plat::Device* d = Dev();
    if (g_grSceneState > 0 || !d) return;
    switch (d->TestCooperativeLevel()) {
        case plat::DeviceState::Lost: return;
        case plat::DeviceState::NotReset: {
            // Device objects are released before the reset and restored only after it succeeds;
            // the game hears of it last, when they exist again.
            grReleaseDeviceObjects();
            std::string error;
            if (!d->Reset(&error)) return;  // tried again at the next frame
            grRestoreDeviceObjects();
            grTellGameOfReset();
            break;
        }
        case plat::DeviceState::Ok: break;
    }
    d->BeginScene();
    g_grAppliedState = sRenderState();
    g_grAppliedState.addressU0 = g_grDefaultAddressModes[0];
    g_grAppliedState.addressV0 = g_grDefaultAddressModes[1];
    g_grAppliedState.addressU1 = g_grDefaultAddressModes[2];
    g_grAppliedState.addressV1 = g_grDefaultAddressModes[3];
    g_grAppliedState.alphaOp0 = g_grAppliedState.colorOp0 = g_grAppliedState.colorOp1 = 1;
    g_grAppliedState.blend = 0;
    g_grAppliedState.writeMask = 0xF;
    g_grSceneState = 1;
    // Shadows are cleared first and the defaults sent next; the batch is emptied before anything
    // of this frame can join it.
    InvalidateShadows();
    SendDefaults();
    g_grRenderBatch.Empty();
    // Clear is limited by the viewport, so it is opened to the whole back buffer first, margins
    // included. The clip kept from before is put back after the clearing.
    d->SetViewport(plat::Viewport{0, 0, d->BackBufferWidth(), d->BackBufferHeight(), 0.0f, 1.0f});
    d->Clear(nullptr, 0xFF000000u);
    grSetClip(g_grClip.x, g_grClip.y, g_grClip.x + g_grClip.width, g_grClip.y + g_grClip.height);
}

void grEndScene() {
    if (g_grSceneState < 1) return;
    // The batch has to reach the device inside its scene, and while g_grSceneState is still set,
    // or grFlush would do nothing.
    grFlush();
    if (Dev()) Dev()->EndScene();
    g_grSceneState = 0;
}

// The frame rate and the margins are drawn while the scene is open, then it is closed and shown.
// On a device that is not ready the scene is still closed, but nothing is shown and the parity
// stays.
void grPresent(CBaseSprite* left, CBaseSprite* right) {
    plat::Device* d = Dev();
    if (!g_grDeviceWindow || !d) return;
    if (g_sysShowFps) grDrawFps();
    const plat::DeviceState state = d->TestCooperativeLevel();
    if (state == plat::DeviceState::Ok && g_grMarginX != 0 && g_grSceneState > 0) DrawMargins(left, right);
    grEndScene();
    if (state == plat::DeviceState::Ok) {
        if (g_grDeviceWindow->Width() != d->BackBufferWidth()) grPlaceWindow(d->BackBufferWidth(), d->BackBufferHeight());
        d->Present();
        g_grPresentParity ^= 1;
    }
    // Counters cover one frame, so grDBGOut has to be called before this point to print the
    // frame's numbers.
    std::memset(g_grFrameCounters, 0, sizeof g_grFrameCounters);
}

void grFlush() {
    if (g_grSceneState > 0) g_grRenderBatch.Flush();
}

// --- clipping ---

void grSetClip(int x1, int y1, int x2, int y2) {
    // Reversed corners leave the old clip in force. Equal ones pass and make an empty clip.
    if (x1 > x2 || y1 > y2) return;
    // Vertices already pending belong to the old clip; grSetViewport does not flush by itself.
    grFlush();
    grSetViewport(x1, y1, x2, y2, true);
}

void grGetClip(int* x1, int* y1, int* x2, int* y2) {
    *x1 = g_grClip.x;
    *y1 = g_grClip.y;
    *x2 = g_grClip.x + g_grClip.width;
    *y2 = g_grClip.y + g_grClip.height;
}

void grSetViewport(int x1, int y1, int x2, int y2, bool clamp) {
    // When this is false g_grRenderTarget is not null, so its size can be read below.
    const bool back = SelectedIsBackBuffer();
    if (clamp) {
        const int W = back ? g_grViewWidth : g_grRenderTarget->m_width;
        const int H = back ? g_grViewHeight : g_grRenderTarget->m_height;
        auto fit = [](int v, int hi) { return v < 0 ? 0 : v > hi ? hi : v; };
        x1 = fit(x1, W);
        x2 = fit(x2, W);
        y1 = fit(y1, H);
        y2 = fit(y2, H);
    }
    // Stored before the device is tested, so a clip set while the device is lost comes into force
    // at the next grBeginScene.
    g_grClip = grClipRect{x1, y1, x2 - x1, y2 - y1, 0.0f, 1.0f};
    plat::Device* d = Dev();
    if (!d || d->TestCooperativeLevel() != plat::DeviceState::Ok) return;
    plat::Viewport vp{g_grClip.x, g_grClip.y, g_grClip.width, g_grClip.height, 0.0f, 1.0f};
    if (back) {
        // With scale 1.5 and a margin of 120, a clip starting at 10 starts at pixel 135. The
        // projection below still gets the unscaled rectangle, and the difference between the two
        // is what stretches the picture.
        vp.x = int(float(g_grClip.x) * g_grScaleX + float(g_grMarginX));
        vp.y = int(float(g_grClip.y) * g_grScaleY + float(g_grMarginY));
        vp.width = int(float(g_grClip.width) * g_grScaleX);
        vp.height = int(float(g_grClip.height) * g_grScaleY);
    }
    d->SetViewport(vp);
    d->SetTransform(plat::TransformKind::Projection, Projection(float(g_grClip.x), float(g_grClip.y),
                                                                float(g_grClip.width), float(g_grClip.height)));
}

// Goes round g_grClip: grGetClip still gives the old clip afterwards, and setting that again ends
// the full view.
void grSetFullViewport() {
    plat::Device* d = Dev();
    grFlush();
    if (!d) return;
    d->SetViewport(plat::Viewport{0, 0, g_grTargetWidth, g_grTargetHeight, 0.0f, 1.0f});
    d->SetTransform(plat::TransformKind::Projection,
                    Projection(0, 0, float(g_grTargetWidth), float(g_grTargetHeight)));
}

void grSetClipTransformed(int x1, int y1, int x2, int y2) {
    const float* m = g_grWorld.m;
    // Fractions are cut toward zero. Only two opposite corners are carried over, so this suits
    // moves and positive scales: under a mirroring matrix they arrive reversed and grSetClip
    // leaves the clip alone.
    auto tx = [m](int x, int y) { return int(float(x) * m[0] + float(y) * m[4] + m[12]); };
    auto ty = [m](int x, int y) { return int(float(x) * m[1] + float(y) * m[5] + m[13]); };
    grSetClip(tx(x1, y1), ty(x1, y1), tx(x2, y2), ty(x2, y2));
}

// --- world matrix ---

void grSetMatrix(const grMatrix* m) {
    if (g_grSceneState < 1) return;
    g_grPrevWorld = g_grWorld;
    g_grWorld = *m;
    ApplyWorld();
}

void grGetMatrix(grMatrix* out) { *out = g_grWorld; }

void grMultMatrix(const grMatrix* m) {
    // The new matrix is applied before the current world. A move by 5 under a world that scales by
    // 2 therefore moves by 10.
    const grMatrix product = Multiply(*m, g_grWorld);
    grSetMatrix(&product);
}

void grLoadIdentity() {
    const grMatrix identity;
    grSetMatrix(&identity);
}

// The stack is bounded: a push past it is reported and its pop loads the
// identity; a pop with nothing pushed is reported and ignored.
void grPushMatrix() {
    if (g_matrixDepth < kMatrixStackSize)
        g_matrixStack[g_matrixDepth] = g_grWorld;
    else
        grLogError("grPushMatrix: the matrix stack is full (%d)", kMatrixStackSize);
    ++g_matrixDepth;
}

void grPopMatrix() {
    if (g_matrixDepth <= 0) {
        grLogError("grPopMatrix: nothing pushed");
        return;
    }
    // The depth drops even outside a scene, where grSetMatrix ignores the matrix, so pushes and
    // pops stay paired.
    --g_matrixDepth;
    const grMatrix identity;
    // After 65 pushes the first pop finds depth 64, for which nothing was stored, and loads the
    // identity; the second takes slot 63.
    grSetMatrix(g_matrixDepth < kMatrixStackSize ? &g_matrixStack[g_matrixDepth] : &identity);
}

void grReapplyWorld() {
    // The two matrices are not exchanged, so a second call in a row changes nothing more.
    g_grWorld = g_grPrevWorld;
    ApplyWorld();
}

void grApplyRenderState(const sRenderState& state) {
    // Goes to the device at once, without flushing the batch. Pending primitives still get their
    // own state, since Flush compares it with the state recorded here.
    if (Dev()) ApplyState(state);
}

// --- render targets ---

CRenderTarget* grGetRenderTarget() { return g_grRenderTarget; }

// Gives back the former target so that a caller can restore it. Null selects the back buffer, and
// on failure the recorded target does not change.
CRenderTarget* grSetRenderTarget(CRenderTarget* target) {
    CRenderTarget* previous = g_grRenderTarget;
    if (!target) target = g_grBackBufferTarget;
    if (!target) return previous;
    target->Select();
    if (!target->m_loaded) {
        grLogError("A render target of %dx%d cannot be made; drawing stays where it was", target->m_width,
                   target->m_height);
        return previous;
    }
    // Set before the clip, because grSetViewport takes its limits and scale from the selected
    // target.
    g_grRenderTarget = target;
    grSetClip(0, 0, target->m_width, target->m_height);
    if (!g_grRenderBatch.HasBuffers()) g_grRenderBatch.CreateBuffers();
    return previous;
}

void grClear(CRenderTarget* target, const sColor4c* colour) {
    if (!target) target = g_grBackBufferTarget;
    if (!target || !Dev()) return;
    const plat::Rect whole{0, 0, target->m_width, target->m_height};
    Dev()->Clear(&whole, colour->Word());
}

// --- debug dump ---

void grDBGOut() {
    grLogAllSprites();
    for (int i = 1; i < g_grTextureTable.count; ++i) {
        CBaseTexture* t = g_grTextureTable[i];
        if (!t) continue;
        const char* kind = !t->m_format                                ? "UNK"
                           : t->m_format->format == g_grFormatRGB.format ? "RGB"
                                                                         : "RGBA";
        grLogError("TextureLib[%d]: %dx%d %s", i, t->m_width, t->m_height, kind);
        char file[16];
        // The last three digits name the file: slot 7 writes 007.tga, and slot 1007 writes over
        // it.
        std::snprintf(file, sizeof file, "%d%d%d.tga", i / 100 % 10, i / 10 % 10, i % 10);
        t->Dump(file);
    }
    static const char* const kNames[8] = {"SetMaterial",   "SetTexture",    "SetRenderState", "SetTextureStageState",
                                          "SetVertexShader", "DrawPrimitive", "NumberPolygon", "NumberVertex"};
    grLogError("STATISTICS:");
    for (int i = 0; i < 8; ++i) grLogError("%s = %d", kNames[i], g_grFrameCounters[i]);
}
