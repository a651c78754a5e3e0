// Plain-colour drawing, meshes, texture quads and corner colours.

#include <cmath>
#include <vector>

#include "engine/graphics/draw.h"
#include "engine/graphics/gr_log.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/texture.h"

namespace {

// Turns rectangles, lines, points, meshes and texture quads into vertices and hands them to the
// shared g_grRenderBatch with a render state and up to two textures. The drawing calls return at
// once while g_grSceneState is not positive, so the batch is filled only inside a frame. Quads go
// in as one GR_QUADLIST primitive in row order, whereas corner arrays run clockwise, so the two
// lower corners are exchanged on the way. Strips are flushed as soon as they are appended.
// grInterpolateCorners stands apart: it is plain colour arithmetic and touches no shared state.
enum { kPoints = 1, kLines = 2, kLineStrip = 3, kTriangles = 4, kTriangleStrip = 5 };

bool InFrame() { return g_grSceneState > 0; }

// Untextured drawing: the diffuse colour alone, blended by its alpha only
// when it has any.
sRenderState PlainState(uint32_t colour) { return sRenderState(3, (colour >> 24) < 255 ? 3 : 1, 1, 0x65); }

// The depth is fixed at 0.5, so nothing drawn here is ordered by z. The defaults serve untextured
// callers, which give neither specular nor texture coordinates.
sVertexXYZDST1 Vertex(float x, float y, uint32_t diffuse, uint32_t specular = 0, float u = 0, float v = 0) {
    return sVertexXYZDST1{x, y, 0.5f, diffuse, specular, u, v};
}

// The most triangles of one list that the batch takes in one append.
constexpr int kTrianglesPerAppend = (gRenderBatch::kMaxVertices - 1) / 3;

}  // namespace

// --- corner colours ---

void grInterpolateCorners(float x0, float y0, float x1, float y1, uint32_t out[4], float X, float Y, float W,
                          float H, const uint32_t in[4]) {
    // Weights are fixed point with 256 as one: 25 of 100 gives 64. A zero width or height gives
    // weight 0 instead of a division by zero, and the resulting colours are then 0.
    auto weight = [](double num, double den) { return den == 0 ? 0LL : (long long)std::nearbyint(num * 256 / den); };
    // Clockwise from the top-left, the same order as in and out.
    const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    for (int k = 0; k < 4; ++k) {
        // a and b are the distances from the left and right edges, c and d those from the top and
        // bottom. A corner of in is weighted by the distances to the two edges opposite it.
        const long long a = weight(double(xs[k]) - X, W), b = weight(double(X) + W - xs[k], W);
        const long long c = weight(double(ys[k]) - Y, H), d = weight(double(Y) + H - ys[k], H);
        uint32_t colour = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            auto ch = [shift, in](int i) { return (long long)(in[i] >> shift & 0xFF); };
            // Each weight pair multiplies two factors of 256, hence the shift by 16 below. A
            // quarter of the way along the top edge, from 255 to 0, b is 192 and d is 256: 255 *
            // 256 * 192 >> 16 = 191.
            const long long sum = ch(0) * d * b + ch(1) * d * a + ch(2) * c * a + ch(3) * c * b;
            colour |= uint32_t((sum >> 16) & 0xFF) << shift;
        }
        out[k] = colour;
    }
}

// --- plain colour ---

void grFillRectEx(const sRenderState* state, float x1, float y1, float x2, float y2, uint32_t diffuse,
                  uint32_t specular) {
    if (!InFrame() || !state) return;
    // Row order: top-left, top-right, bottom-left, bottom-right. Going round the rectangle instead
    // would not match what the other quads here give the batch.
    const sVertexXYZDST1 v[4] = {Vertex(x1, y1, diffuse, specular), Vertex(x2, y1, diffuse, specular),
                                 Vertex(x1, y2, diffuse, specular), Vertex(x2, y2, diffuse, specular)};
    g_grRenderBatch.Append(v, 4, GR_QUADLIST, 1, *state, nullptr, nullptr);
}

void grFillRect(float x1, float y1, float x2, float y2, uint32_t colour) {
    if (!InFrame()) return;
    // An opaque colour and a translucent one get different states, because the state is chosen
    // from the alpha byte.
    const sRenderState state = PlainState(colour);
    grFillRectEx(&state, x1, y1, x2, y2, colour, 0);
}

void grDrawLine(int x1, int y1, int x2, int y2, uint32_t colour) {
    if (!InFrame()) return;
    const sVertexXYZDST1 v[2] = {Vertex(float(x1), float(y1), colour), Vertex(float(x2), float(y2), colour)};
    // Two vertices make one primitive; the count passed is of primitives, not of vertices.
    g_grRenderBatch.Append(v, 2, kLines, 1, PlainState(colour), nullptr, nullptr);
}

void grDrawPoint(int x, int y, uint32_t colour) {
    if (!InFrame()) return;
    const sVertexXYZDST1 v = Vertex(float(x), float(y), colour);
    g_grRenderBatch.Append(&v, 1, kPoints, 1, PlainState(colour), nullptr, nullptr);
}

void grDrawFrame(int x1, int y1, int x2, int y2, uint32_t colour) {
    if (!InFrame()) return;
    const float l = float(x1), t = float(y1), r = float(x2), b = float(y2);
    // The first corner is repeated to close the outline, so five vertices give four line segments.
    const sVertexXYZDST1 v[5] = {Vertex(l, t, colour), Vertex(r, t, colour), Vertex(r, b, colour),
                                 Vertex(l, b, colour), Vertex(l, t, colour)};
    g_grRenderBatch.Append(v, 5, kLineStrip, 4, PlainState(colour), nullptr, nullptr);
    grFlush();  // a strip is never continued by the next one
}

// --- meshes ---

void grDrawTextureMesh(const sRenderState* state, CBaseTexture* texture, int nVerts, const float* pos,
                    const uint32_t* colours, const float* uv, int nTris, const uint16_t* idx) {
    // Only pos and state are required. Missing colours become white and missing texture
    // coordinates become 0, so neither array needs to be checked again below.
    if (!InFrame() || !state || !pos || nVerts <= 0) return;
    auto colourOf = [colours](int i) { return colours ? colours[i] : 0xFFFFFFFFu; };
    if (idx) {
        if (nTris <= 0) return;
        // All indices are checked before anything is appended, so a bad one near the end cannot
        // leave half a mesh in the batch.
        for (int i = 0; i < 3 * nTris; ++i)
            if (idx[i] >= nVerts) {
                grLogError("A mesh index %d is outside its %d vertices; the mesh is not drawn", idx[i], nVerts);
                return;
            }
        // Lists longer than the batch takes go in pieces.
        std::vector<sVertexXYZDST2> v(size_t(3) * size_t(nTris));
        // The batch is given no indices, so each one is expanded into a vertex of its own and
        // shared vertices are repeated. Two triangles over four vertices become six entries.
        for (size_t i = 0; i < v.size(); ++i) {
            const int k = idx[i];
            v[i] = sVertexXYZDST2{pos[2 * k], pos[2 * k + 1], 0.5f, colourOf(k), 0, uv ? uv[2 * k] : 0.0f,
                                  uv ? uv[2 * k + 1] : 0.0f, 0.0f, 0.0f};
        }
        // Cuts fall between triangles, so no piece holds part of one. With a limit of 1000, for
        // example, 2500 triangles would go as 1000, 1000 and 500.
        for (int first = 0; first < nTris; first += kTrianglesPerAppend) {
            const int count = nTris - first < kTrianglesPerAppend ? nTris - first : kTrianglesPerAppend;
            g_grRenderBatch.Append(v.data() + 3 * first, 3 * count, kTriangles, count, *state, texture, nullptr);
        }
        return;
    }
    // A strip cannot be cut without repeating vertices: one that does not
    // fit the batch, or has no triangle, is not drawn.
    if (nVerts < 3 || nVerts > gRenderBatch::kMaxVertices || nTris > gRenderBatch::kMaxPrimitives) return;
    std::vector<sVertexXYZDST1> v(static_cast<size_t>(nVerts));
    for (int i = 0; i < nVerts; ++i)
        v[i] = Vertex(pos[2 * i], pos[2 * i + 1], colourOf(i), 0, uv ? uv[2 * i] : 0.0f, uv ? uv[2 * i + 1] : 0.0f);
    // A strip of n vertices holds n - 2 triangles, so 5 vertices give 3. The count comes from
    // nVerts; without indices, nTris serves only in the limit check above.
    g_grRenderBatch.Append(v.data(), nVerts, kTriangleStrip, nVerts - 2, *state, texture, nullptr);
    grFlush();
}

void grDrawMesh(const sRenderState* state, int nVerts, const float* pos, const uint32_t* colours, int nTris,
                const uint16_t* idx) {
    // With neither texture nor uv, the vertices carry coordinates of 0 and the colours alone
    // differ between them.
    grDrawTextureMesh(state, nullptr, nVerts, pos, colours, nullptr, nTris, idx);
}

// --- textures ---

namespace {

// Scales texels to the 0..1 range in place: texel 64 of a 256 wide texture becomes 0.25. With no
// texture or a zero size the values stay as given, which also avoids dividing by zero.
void TexelToUv(const CBaseTexture* texture, float* u, float* v) {
    if (!texture || texture->m_width == 0 || texture->m_height == 0) return;
    *u /= float(texture->m_width);
    *v /= float(texture->m_height);
}

}  // namespace

void grDrawTextureRect(const sRenderState* state, float x1, float y1, float x2, float y2, CBaseTexture* texture,
                       float tx1, float ty1, float tx2, float ty2, const uint32_t diffuse[4],
                       const uint32_t specular[4]) {
    if (!InFrame() || !state) return;
    float u1 = tx1, v1 = ty1, u2 = tx2, v2 = ty2;
    TexelToUv(texture, &u1, &v1);
    TexelToUv(texture, &u2, &v2);
    // The colour arrays run clockwise, so the third vertex (bottom-left) takes entry 3 and the
    // fourth takes entry 2. Both arrays must hold four words; they are read without a null check.
    const sVertexXYZDST1 v[4] = {Vertex(x1, y1, diffuse[0], specular[0], u1, v1),
                                 Vertex(x2, y1, diffuse[1], specular[1], u2, v1),
                                 Vertex(x1, y2, diffuse[3], specular[3], u1, v2),
                                 Vertex(x2, y2, diffuse[2], specular[2], u2, v2)};
    g_grRenderBatch.Append(v, 4, GR_QUADLIST, 1, *state, texture, nullptr);
}

void grDrawTextureQuad(const sRenderState* state, CBaseTexture* texture, const grTextureCorner corners[4]) {
    if (!InFrame() || !state) return;
    sVertexXYZDST1 v[4];
    const int order[4] = {0, 1, 3, 2};  // batch order top-left, top-right, bottom-left, bottom-right
    for (int i = 0; i < 4; ++i) {
        const grTextureCorner& c = corners[order[i]];
        // Copies, because TexelToUv changes its arguments and the caller's corners are const.
        float u = c.u, tv = c.v;
        TexelToUv(texture, &u, &tv);
        v[i] = Vertex(c.x, c.y, c.diffuse, c.specular, u, tv);
    }
    g_grRenderBatch.Append(v, 4, GR_QUADLIST, 1, *state, texture, nullptr);
}

void grDrawTextureQuad2(const sRenderState* state, float x1, float y1, float x2, float y2, CBaseTexture* texture,
                        float tx1, float ty1, float tx2, float ty2, CBaseTexture* texture1, float s1, float t1,
                        float s2, float t2, const uint32_t diffuse[4], const uint32_t specular[4]) {
    if (!InFrame() || !state) return;
    // Only the first texture's coordinates are divided by its size. s1 .. t2 reach the vertices as
    // given, since they are already in 0..1.
    float u1 = tx1, v1 = ty1, u2 = tx2, v2 = ty2;
    TexelToUv(texture, &u1, &v1);
    TexelToUv(texture, &u2, &v2);
    const sVertexXYZDST2 v[4] = {{x1, y1, 0.5f, diffuse[0], specular[0], u1, v1, s1, t1},
                                 {x2, y1, 0.5f, diffuse[1], specular[1], u2, v1, s2, t1},
                                 {x1, y2, 0.5f, diffuse[3], specular[3], u1, v2, s1, t2},
                                 {x2, y2, 0.5f, diffuse[2], specular[2], u2, v2, s2, t2}};
    g_grRenderBatch.Append(v, 4, GR_QUADLIST, 1, *state, texture, texture1);
}
