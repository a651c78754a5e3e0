// A graphics device for the particle tests: it keeps every texture it makes
// and records every quad drawn, and a tiny software rasteriser turns the
// recorded quads into pixels (the engine's renderer stands in for it in the
// game).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "particles/graphics.h"

namespace ptest {

using namespace particles::gfx;

// A texture held in memory. The counter it decrements on destruction belongs to the device that
// made it, so that device has to outlive its textures.
struct TestTexture : ITexture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // RGBA
    std::string file;             // set when made from a file by the device
    // -1 means SetFilter has not been called yet, so a test can tell a filter that was set from
    // one that was forgotten.
    int minFilter = -1, magFilter = -1;
    // Left null for a texture built without a device, in which case the destructor counts nothing.
    int* liveCount = nullptr;
    ~TestTexture() override {
        if (liveCount) --*liveCount;
    }
    void SetFilter(int minF, int magF) override {
        minFilter = minF;
        magFilter = magF;
    }
};

struct TestVertexBuffer : IVertexBuffer {
    // Raw bytes aligned for SVertex, because DrawQuads reads the block as an array of vertices.
    alignas(SVertex) uint8_t block[kVertexBufferBytes] = {};
    // Tracks the last Lock or Unlock call only; GetBuffer returns the block in either state.
    bool locked = false;
    int* liveCount = nullptr;
    ~TestVertexBuffer() override {
        if (liveCount) --*liveCount;
    }
    int Lock() override {
        locked = true;
        return 0;
    }
    int Unlock() override {
        locked = false;
        return 0;
    }
    void* GetBuffer() override { return block; }
};

// One DrawQuads call with the state it was made under. The vertices are copied, so the vertex
// buffer can be refilled or released afterwards without changing the record. The texture is only
// pointed to and must still exist when Rasterise samples it.
struct Draw {
    const TestTexture* texture;
    int src, dst;
    std::vector<SVertex> vertices;  // four a quad
    int QuadCount() const { return int(vertices.size()) / 4; }
};

// SetTexture and SetBlend merely store their arguments, and DrawQuads combines them with the
// vertices into a Draw, so both have to be called before the draw they are meant for. As in the
// interface's other calls here, 0 reports success and -1 failure.
class RecordingDevice : public IDevice {
public:
    // Knobs for the failure paths.
    bool failVertexBuffer = false;
    bool failTexture = false;
    bool lost = false;
    bool makeFromFile = false;  // answer CreateTextureFromFile instead of -1

    std::vector<Draw> draws;
    // Entries stay in the list after their texture is destroyed. liveTextures tells how many still
    // exist, so consult it before following a pointer from here.
    std::vector<TestTexture*> texturesMade;  // in order; not owned
    int liveTextures = 0, liveBuffers = 0;
    // The counts start at -1 so that a call with zero particles or quads differs from no call.
    int beginCalls = 0, endCalls = 0, lastBeginCount = -1, lastEndCount = -1;

    int BeginDraw(int particleCount, int) override {
        ++beginCalls;
        lastBeginCount = particleCount;
        return 0;
    }
    int SetBlend(int src, int dst) override {
        m_src = src;
        m_dst = dst;
        return 0;
    }
    // The size and format arguments are ignored because the buffer is a fixed block of
    // kVertexBufferBytes.
    int CreateVertexBuffer(IVertexBuffer** out, int, int, int, int) override {
        *out = nullptr;
        if (failVertexBuffer) return -1;
        auto* b = new TestVertexBuffer();
        b->liveCount = &liveBuffers;
        ++liveBuffers;
        *out = b;
        return 0;
    }
    // Records the name without opening the file. Width and height stay 0 and there are no pixels,
    // which Rasterise treats as plain white.
    int CreateTextureFromFile(ITexture** out, const char* fileName, int, int) override {
        *out = nullptr;
        if (!makeFromFile) return -1;
        TestTexture* t = NewTexture();
        t->file = fileName;
        *out = t;
        return 0;
    }
    int CreateTexture(ITexture** out, const CBitmap* bitmap, int) override {
        *out = nullptr;
        if (failTexture) return -1;
        TestTexture* t = NewTexture();
        t->width = bitmap->m_width;
        t->height = bitmap->m_height;
        t->pixels.resize(size_t(t->width) * size_t(t->height) * 4);
        // Copied row by row because the bitmap's pitch can be larger than its visible row, while
        // the texture is packed tightly. With a width of 2 and a pitch of 12, each row copies 8
        // bytes and skips 4.
        for (int y = 0; y < t->height; ++y)
            std::memcpy(&t->pixels[size_t(y) * size_t(t->width) * 4], bitmap->m_pixels + size_t(y) * size_t(bitmap->m_pitch),
                        size_t(t->width) * 4);
        *out = t;
        return 0;
    }
    int CreateBitmap(CBitmap** out, const uint8_t* pixels, int width, int height, int pitch) override {
        *out = new CBitmap(pixels, width, height, pitch);
        return 0;
    }
    int EndDraw(int quadCount) override {
        ++endCalls;
        lastEndCount = quadCount;
        return 0;
    }
    // Other stages are accepted and ignored. The cast holds because this device creates nothing
    // but TestTexture objects; a null texture stays null and is drawn untextured.
    int SetTexture(int stage, ITexture* texture) override {
        if (stage == 0) m_texture = static_cast<TestTexture*>(texture);
        return 0;
    }
    int DrawQuads(IVertexBuffer* buffer, int firstQuad, int quadCount, int) override {
        // A range that is empty or would run past the buffer is refused before any vertex is read,
        // and leaves no record in draws.
        if (quadCount <= 0 || firstQuad < 0 || firstQuad + quadCount > kMaxQuadsPerBuffer) return -1;
        // Quads are counted in fours, so firstQuad 10 begins at vertex 40.
        const auto* v = static_cast<const SVertex*>(buffer->GetBuffer()) + firstQuad * 4;
        draws.push_back(Draw{m_texture, m_src, m_dst, std::vector<SVertex>(v, v + quadCount * 4)});
        return 0;
    }
    int IsDeviceLost() override { return lost ? 1 : 0; }

    int QuadCount() const {
        int n = 0;
        for (const Draw& d : draws) n += d.QuadCount();
        return n;
    }

private:
    TestTexture* NewTexture() {
        auto* t = new TestTexture();
        t->liveCount = &liveTextures;
        ++liveTextures;
        texturesMade.push_back(t);
        return t;
    }

    TestTexture* m_texture = nullptr;
    // -1 until SetBlend is called; Rasterise gives such an unknown factor the weight 0.
    int m_src = -1, m_dst = -1;
};

// Fills the recorded quads into an RGBA image of width x height, sampling
// the nearest texel and blending with the draw's factors.
inline void Rasterise(const std::vector<Draw>& draws, int width, int height, std::vector<uint8_t>& rgba) {
    // Weight for one channel c. s is the source after the vertex colour has been multiplied in, so
    // fading a particle through its colour also changes the alpha factors.
    auto factor = [](int f, const float s[4], const float d[4], int c) -> float {
        switch (f) {
        case kBlendZero: return 0.0f;
        case kBlendOne: return 1.0f;
        case kBlendSrcAlpha: return s[3];
        case kBlendInvSrcAlpha: return 1.0f - s[3];
        case kBlendDestColor: return d[c];
        default: return 0.0f;
        }
    };
    // Twice the signed area of the triangle a, b, p; the sign says on which side of the line from
    // a to b the point lies.
    auto edge = [](float ax, float ay, float bx, float by, float px, float py) {
        return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    };
    for (const Draw& draw : draws) {
        const TestTexture* tex = draw.texture;
        for (int q = 0; q < draw.QuadCount(); ++q) {
            const SVertex* v = &draw.vertices[size_t(q) * 4];
            // The corners run around the quad, so both triangles share the diagonal from corner 0
            // to corner 2.
            const int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
            for (const auto& tri : tris) {
                const SVertex &a = v[tri[0]], &b = v[tri[1]], &c = v[tri[2]];
                const float area = edge(a.x, a.y, b.x, b.y, c.x, c.y);
                // A triangle without area covers nothing and would divide by zero below.
                if (area == 0.0f) continue;
                // The bounding box is cut to the image, so quads partly or wholly outside it never
                // index beyond rgba.
                const int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, c.x}))));
                const int x1 = std::min(width - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
                const int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, c.y}))));
                const int y1 = std::min(height - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
                for (int y = y0; y <= y1; ++y) {
                    for (int x = x0; x <= x1; ++x) {
                        const float px = float(x) + 0.5f, py = float(y) + 0.5f;
                        // Each weight is the share of the area opposite its corner. Dividing by
                        // the signed area makes the weights positive inside for either winding.
                        // For corners (0,0), (10,0), (10,10) and the point (7.5, 2.5) the area
                        // value is 100 and the weights are 0.25, 0.5 and 0.25.
                        const float wa = edge(b.x, b.y, c.x, c.y, px, py) / area;
                        const float wb = edge(c.x, c.y, a.x, a.y, px, py) / area;
                        const float wc = 1.0f - wa - wb;
                        if (wa < 0.0f || wb < 0.0f || wc < 0.0f) continue;
                        const float u = wa * a.u + wb * b.u + wc * c.u;
                        const float t = wa * a.v + wb * b.v + wc * c.v;
                        float s[4] = {1.0f, 1.0f, 1.0f, 1.0f};
                        if (tex && tex->width > 0) {
                            // The clamp matters at the far edge: with 32 texels, u = 1 gives 32,
                            // which must become 31.
                            const int tx = std::min(tex->width - 1, std::max(0, int(u * float(tex->width))));
                            const int ty = std::min(tex->height - 1, std::max(0, int(t * float(tex->height))));
                            for (int k = 0; k < 4; ++k)
                                s[k] = float(tex->pixels[(size_t(ty) * size_t(tex->width) + size_t(tx)) * 4 + size_t(k)]) / 255.0f;
                        }
                        const uint32_t col = a.color;  // one colour a quad
                        // Unpacks 0xAARRGGBB into the R, G, B, A order of the texels. 0x80FF4000
                        // becomes 1, 64/255, 0 and 128/255.
                        const float vc[4] = {float((col >> 16) & 0xFF) / 255.0f, float((col >> 8) & 0xFF) / 255.0f,
                                             float(col & 0xFF) / 255.0f, float(col >> 24) / 255.0f};
                        for (int k = 0; k < 4; ++k) s[k] *= vc[k];
                        uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
                        const float d[4] = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
                        for (int k = 0; k < 4; ++k) {
                            // Clamped before conversion because additive blending can exceed 1:
                            // 0.5 + 0.8 = 1.3 has to end as 255 instead of wrapping.
                            const float out = s[k] * factor(draw.src, s, d, k) + d[k] * factor(draw.dst, s, d, k);
                            p[k] = uint8_t(std::lround(std::min(1.0f, std::max(0.0f, out)) * 255.0f));
                        }
                    }
                }
            }
        }
    }
}

}  // namespace ptest
