// Sprites drawn through the batch: each frame is cut along its parts and
// every part the source rectangle touches becomes one quad.

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/core/debug_output.h"
#include "engine/graphics/draw.h"
#include "engine/graphics/pixel_format.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/texture.h"

namespace {

// Draws sprites by cutting a frame into its parts and appending one textured quad per visible part
// to the shared g_grRenderBatch, and reads or writes sprite pixels through locked textures. The
// rectangle forms all end in Blit, which scales, mirrors and clips; grBlitSpriteQuad does its own
// clipping against a free quadrilateral; triangles and meshes need a frame of one part. Source
// coordinates are sprite pixels, and a part's dstX, dstY and srcX0, srcY0 carry them over to
// texels. A sprite is reloaded before its frames are looked at. Pixel access flushes the batch
// before it locks, and grLockSprite must be paired with grUnlockSprite.
bool InFrame() { return g_grSceneState > 0; }

// The frame shown at time frame after loading the sprite, or null.
const sSpriteFrame* FrameOf(CBaseSprite* sprite, int frame) {
    // The reload comes first because the record number and m_frames are read from the loaded
    // sprite. sprite must not be null; callers check it.
    sprite->Reload();
    const int index = sprite->GetFrameRecord(frame);
    // Guards the vector access against a record number outside the frames, including a negative
    // one. The pointer returned below leads into m_frames and is good only while that vector is
    // unchanged.
    if (index < 0 || index >= int(sprite->m_frames.size())) return nullptr;
    return &sprite->m_frames[size_t(index)];
}

// The single part of a one-part frame, or null.
const sSpritePart* OnlyPart(const sSpriteFrame* f) { return f && f->count == 1 ? &f->parts[0] : nullptr; }

// Lets Blit skip the corner interpolation when one colour covers the whole rectangle.
bool Uniform(const uint32_t c[4]) { return c[0] == c[1] && c[1] == c[2] && c[2] == c[3]; }

// Divides texels by the texture's size, so 32 of 128 becomes 0.25. Without a texture or with a
// zero size the values are left alone.
void ToUv(const CBaseTexture* t, float* u, float* v) {
    if (!t || t->m_width == 0 || t->m_height == 0) return;
    *u /= float(t->m_width);
    *v /= float(t->m_height);
}

// cur moved by t of the way from a to b, per channel in 1/256 steps, low 8
// bits kept. With cur == a this is the lerp from a toward b.
uint32_t Step(uint32_t cur, uint32_t a, uint32_t b, float t) {
    // t in 256ths: 0.5 becomes 128, and a channel going from 0 to 255 then moves by 255 * 128 >> 8
    // = 127.
    const int k = int(std::nearbyint(double(t) * 256));
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // Signed values, because cb - ca is negative when the channel falls.
        const int ca = int(a >> shift & 0xFF), cb = int(b >> shift & 0xFF), cc = int(cur >> shift & 0xFF);
        out |= uint32_t((cc + (((cb - ca) * k) >> 8)) & 0xFF) << shift;
    }
    return out;
}

// The stage-1 mapping of a masked blit: a source point (s, t) of the
// sprite becomes (u0 + s * du, v0 + t * dv) on the mask's texture.
struct MaskMap {
    // Stage-1 texture of the quads; it may be null, and the mapping then stays in mask pixels.
    CBaseTexture* texture = nullptr;
    // Offset and step per sprite pixel, so one multiplication and one addition give the mask
    // coordinate of a clipped edge.
    float u0 = 0, v0 = 0, du = 0, dv = 0;
};

// Works in the sprite's pixels first and goes to the screen last. Each part is intersected with
// the source rectangle, the overlap gives texels on one side and screen edges on the other, and
// one quad is appended. A null mask means a single texture stage.
void Blit(const sRenderState* state, float x, float y, float w, float h, CBaseSprite* sprite, float srcX,
          float srcY, float srcW, float srcH, const uint32_t diffuse[4], const uint32_t specular[4], int frame,
          const MaskMap* mask) {
    // A zero width or height has nothing to show. Negative ones pass, since they ask for
    // mirroring.
    if (!sprite || !InFrame() || !state || w == 0 || h == 0) return;
    // The source must lie wholly inside the sprite; it is refused rather than cut, and the message
    // names the file and both rectangles.
    if (srcX < 0 || srcX + srcW > sprite->m_width || srcY < 0 || srcY + srcH > sprite->m_height) {
        logDebug("Source rectangle does not fit sprite %s! (%d %d %d %d) against (0.0, 0.0, %d %d)\n",
                 sprite->m_file.c_str(), int(srcX), int(srcY), int(srcX + srcW), int(srcY + srcH), sprite->m_width,
                 sprite->m_height);
        return;
    }
    if (srcW <= 0 || srcH <= 0) return;  // nothing to scale from
    const sSpriteFrame* f = FrameOf(sprite, frame);
    if (!f) return;
    const float aw = std::fabs(w), ah = std::fabs(h);
    // The scale keeps the sign of w and h, and the origin is moved to the far edge for a negative
    // one. With x = 100, w = -32, srcX = 0 and srcW = 16, sx is -2 and ox is 132, so column 0
    // lands at 132 and column 16 at 100.
    const float sx = w / srcW, sy = h / srcH;
    const float ox = (w > 0 ? 0 : aw) + x - srcX * sx, oy = (h > 0 ? 0 : ah) + y - srcY * sy;
    const bool plainDiffuse = Uniform(diffuse), plainSpecular = Uniform(specular);
    for (int i = 0; i < f->count; ++i) {
        const sSpritePart& p = f->parts[i];
        const float px = p.dstX, py = p.dstY;
        // The overlap of the part with the source rectangle in sprite pixels, right and bottom
        // edges exclusive. An empty overlap skips the part, so a frame of many parts costs only
        // the quads it shows.
        const float ix0 = std::fmax(px, srcX), ix1 = std::fmin(px + float(p.srcX1 - p.srcX0), srcX + srcW);
        const float iy0 = std::fmax(py, srcY), iy1 = std::fmin(py + float(p.srcY1 - p.srcY0), srcY + srcH);
        if (ix0 >= ix1 || iy0 >= iy1) continue;
        // Source columns and rows at the left and top vertices, then
        // their texels and screen edges; mirroring swaps them.
        float s0 = ix0, s1 = ix1, t0 = iy0, t1 = iy1;
        // With a negative scale the larger column lies further left on the screen. Swapping keeps
        // s0 at the left vertex, so left stays below right, as the colour interpolation and the
        // vertex order expect.
        if (w < 0) std::swap(s0, s1);
        if (h < 0) std::swap(t0, t1);
        // The offset inside the part, added to the part's own place in the texture.
        float tu0 = p.srcX0 + (s0 - px), tu1 = p.srcX0 + (s1 - px);
        float tv0 = p.srcY0 + (t0 - py), tv1 = p.srcY0 + (t1 - py);
        // Only the ends of the texel range change places here; the screen edges still come from s0
        // .. t1.
        if (p.flipX) std::swap(tu0, tu1);
        if (p.flipY) std::swap(tv0, tv1);
        ToUv(p.texture, &tu0, &tv0);
        ToUv(p.texture, &tu1, &tv1);
        // Edges are computed from the sprite column or row alone. Two parts that meet at the same
        // column therefore get exactly the same screen coordinate, and no gap opens between them
        // when the sprite is scaled.
        const float left = ox + s0 * sx, right = ox + s1 * sx, top = oy + t0 * sy, bottom = oy + t1 * sy;
        // With uniform colours the first entry serves for all corners, and the interpolation below
        // is skipped.
        uint32_t d[4] = {diffuse[0], diffuse[0], diffuse[0], diffuse[0]};
        uint32_t e[4] = {specular[0], specular[0], specular[0], specular[0]};
        // Interpolated over the whole destination rectangle, not over this part, so a gradient
        // runs on unbroken across parts. The corner colours belong to the screen corners and do
        // not mirror with the picture.
        if (!plainDiffuse) grInterpolateCorners(left, top, right, bottom, d, x, y, aw, ah, diffuse);
        if (!plainSpecular) grInterpolateCorners(left, top, right, bottom, e, x, y, aw, ah, specular);
        if (!mask) {
            const sVertexXYZDST1 v[4] = {{left, top, 0.5f, d[0], e[0], tu0, tv0},
                                         {right, top, 0.5f, d[1], e[1], tu1, tv0},
                                         {left, bottom, 0.5f, d[3], e[3], tu0, tv1},
                                         {right, bottom, 0.5f, d[2], e[2], tu1, tv1}};
            g_grRenderBatch.Append(v, 4, GR_QUADLIST, 1, *state, p.texture, nullptr);
            continue;
        }
        // Taken from the columns and rows after the swap, so the mask mirrors together with the
        // sprite. A part's flipX and flipY do not affect it.
        const float mu0 = mask->u0 + s0 * mask->du, mu1 = mask->u0 + s1 * mask->du;
        const float mv0 = mask->v0 + t0 * mask->dv, mv1 = mask->v0 + t1 * mask->dv;
        const sVertexXYZDST2 v[4] = {{left, top, 0.5f, d[0], e[0], tu0, tv0, mu0, mv0},
                                     {right, top, 0.5f, d[1], e[1], tu1, tv0, mu1, mv0},
                                     {left, bottom, 0.5f, d[3], e[3], tu0, tv1, mu0, mv1},
                                     {right, bottom, 0.5f, d[2], e[2], tu1, tv1, mu1, mv1}};
        g_grRenderBatch.Append(v, 4, GR_QUADLIST, 1, *state, p.texture, mask->texture);
    }
}

// Shared by the one-colour forms. The triangle form passes it too and uses the first three
// entries.
const uint32_t kNoSpecular[4] = {0, 0, 0, 0};

}  // namespace

void grBlitSprite(const sRenderState* state, float x, float y, float w, float h, CBaseSprite* sprite, float srcX,
                  float srcY, float srcW, float srcH, const uint32_t diffuse[4], const uint32_t specular[4],
                  int frame) {
    // No mask, so each quad has one texture stage.
    Blit(state, x, y, w, h, sprite, srcX, srcY, srcW, srcH, diffuse, specular, frame, nullptr);
}

void grDrawSpriteMasked(const sRenderState* state, float x, float y, float w, float h, CBaseSprite* sprite,
                        float srcX, float srcY, float srcW, float srcH, CBaseSprite* mask, float maskX, float maskY,
                        float maskW, float maskH, const uint32_t diffuse[4], const uint32_t specular[4], int frame) {
    // The source size is checked here as well as in Blit, because the steps below divide by it. A
    // null state is left for Blit to refuse.
    if (!sprite || !mask || !InFrame() || srcW <= 0 || srcH <= 0) return;
    // The mask is loaded before its frames are read; Blit reloads only the sprite.
    mask->Reload();
    if (mask->m_frames.empty() || mask->m_frames[0].count < 1) return;
    const sSpritePart& m = mask->m_frames[0].parts[0];
    // Mask pixel = maskX + (s - srcX) * maskW / srcW, then its texel.
    MaskMap map;
    map.texture = m.texture;
    // Mask pixels per sprite pixel. The offsets subtract srcX * du and srcY * dv, so that the
    // source's corner meets the mask rectangle's corner.
    map.du = maskW / srcW;
    map.dv = maskH / srcH;
    // With srcX = 10, srcW = 20, maskX = 0, maskW = 40 and a part at texel 0, du is 2 and u0 is
    // -20: column 10 gives 0 and column 30 gives 40.
    map.u0 = float(m.srcX0 - m.dstX) + maskX - srcX * map.du;
    map.v0 = float(m.srcY0 - m.dstY) + maskY - srcY * map.dv;
    // Offset and step are both divided, which turns the whole mapping into texture coordinates at
    // once, with no division per vertex.
    if (m.texture && m.texture->m_width && m.texture->m_height) {
        map.u0 /= float(m.texture->m_width);
        map.du /= float(m.texture->m_width);
        map.v0 /= float(m.texture->m_height);
        map.dv /= float(m.texture->m_height);
    }
    Blit(state, x, y, w, h, sprite, srcX, srcY, srcW, srcH, diffuse, specular, frame, &map);
}

// Maps the source onto the four corners part by part. For each part the corners outside it slide
// inwards along the quadrilateral's edges, taking position and colours with them, until the source
// fits the part. The order is top-left, top-right, bottom-right, bottom-left throughout.
void grBlitSpriteQuad(const sRenderState* state, const grPoint corners[4], CBaseSprite* sprite,
                      const grPoint source[4], const uint32_t diffuse[4], const uint32_t specular[4], int frame) {
    if (!InFrame() || !sprite || !state) return;
    const grPoint* S = source;
    // The clip below divides by the source's edges.
    if (!(S[1].x != S[0].x && S[2].x != S[3].x && S[3].y != S[0].y && S[2].y != S[1].y)) return;
    const sSpriteFrame* f = FrameOf(sprite, frame);
    if (!f) return;
    const grPoint* G = corners;  // as given: every move is along their edges
    for (int i = 0; i < f->count; ++i) {
        const sSpritePart& part = f->parts[i];
        const float sx = part.dstX, sy = part.dstY;
        const float sw = float(part.srcX1 - part.srcX0), sh = float(part.srcY1 - part.srcY0);
        // Skips parts that the source does not overlap. The test takes S[0] as the top-left and
        // S[2] as the bottom-right of the source.
        if (!(sx < S[2].x && sy < S[2].y && S[0].x < sx + sw && S[0].y < sy + sh)) continue;
        // Fresh copies for each part, because the clipping moves them and the next part must start
        // from the given corners again.
        grPoint P[4] = {G[0], G[1], G[2], G[3]};
        uint32_t C[4] = {diffuse[0], diffuse[1], diffuse[2], diffuse[3]};
        uint32_t E[4] = {specular[0], specular[1], specular[2], specular[3]};
        float l[4], t[4];
        for (int k = 0; k < 4; ++k) {
            // Corner positions relative to the part: below 0 is left of or above it, beyond sw or
            // sh is right of or below it.
            l[k] = S[k].x - sx;
            t[k] = S[k].y - sy;
        }
        // Corner k slides along the given edge from corner k to corner j.
        auto move = [&](int k, int j, float f) {
            // f is the overhang divided by the edge's length and comes out negative, so
            // subtracting moves the corner inwards. The edge is taken from G and not from P, so a
            // sideways and a vertical move of the same corner simply add up.
            P[k].x -= (G[j].x - G[k].x) * f;
            P[k].y -= (G[j].y - G[k].y) * f;
            // The colours travel the same share of the edge, hence -f. They start from the current
            // value, so a second move builds on the first.
            C[k] = Step(C[k], diffuse[k], diffuse[j], -f);
            E[k] = Step(E[k], specular[k], specular[j], -f);
        };
        // Left side: with l[0] = -10 and a source 40 wide, f is -0.25 and the corner moves a
        // quarter of the way to its right neighbour. The position is set to 0 only after the move,
        // which still needs the old value.
        if (l[0] < 0 && l[3] < 0) {
            move(0, 1, l[0] / (S[1].x - S[0].x));
            l[0] = 0;
            move(3, 2, l[3] / (S[2].x - S[3].x));
            l[3] = 0;
        }
        // Right side: the divisor runs from right to left and is negative, which keeps f negative
        // here too. A source 40 wide over a part of 32 that starts with it gives 8 / -40 = -0.2.
        if (l[1] > sw && l[2] > sw) {
            move(1, 0, (l[1] - sw) / (S[0].x - S[1].x));
            l[1] = sw;
            move(2, 3, (l[2] - sw) / (S[3].x - S[2].x));
            l[2] = sw;
        }
        // Top side, downwards along the left and right edges. It follows the sideways clipping and
        // adds to it, so a corner outside in both directions moves twice.
        if (t[0] < 0 && t[1] < 0) {
            move(0, 3, t[0] / (S[3].y - S[0].y));
            t[0] = 0;
            move(1, 2, t[1] / (S[2].y - S[1].y));
            t[1] = 0;
        }
        // Bottom side, upwards, with a negative divisor as on the right.
        if (t[2] > sh && t[3] > sh) {
            move(2, 1, (t[2] - sh) / (S[1].y - S[2].y));
            t[2] = sh;
            move(3, 0, (t[3] - sh) / (S[0].y - S[3].y));
            t[3] = sh;
        }
        sVertexXYZDST1 v[4];
        const int order[4] = {0, 1, 3, 2};  // batch order
        for (int n = 0; n < 4; ++n) {
            const int k = order[n];
            // The clipped offset becomes a texel of the part.
            float u = part.srcX0 + l[k], tv = part.srcY0 + t[k];
            ToUv(part.texture, &u, &tv);
            v[n] = sVertexXYZDST1{P[k].x, P[k].y, 0.5f, C[k], E[k], u, tv};
        }
        g_grRenderBatch.Append(v, 4, GR_QUADLIST, 1, *state, part.texture, nullptr);
    }
}

void grDrawSpriteTriangleEx(const sRenderState* state, const grPoint corners[3], CBaseSprite* sprite,
                            const grPoint source[3], const uint32_t diffuse[3], const uint32_t specular[3],
                            int frame) {
    if (!InFrame() || !sprite || !state) return;
    // One triangle cannot be cut along part borders here, so a frame of several parts draws
    // nothing.
    const sSpritePart* p = OnlyPart(FrameOf(sprite, frame));
    if (!p) return;
    sVertexXYZDST1 v[3];
    for (int k = 0; k < 3; ++k) {
        // dstX and dstY are taken off and srcX0 and srcY0 added, which turns a sprite pixel into a
        // texel. The source points are not clipped to the part.
        float u = float(p->srcX0 - p->dstX) + source[k].x, tv = float(p->srcY0 - p->dstY) + source[k].y;
        ToUv(p->texture, &u, &tv);
        v[k] = sVertexXYZDST1{corners[k].x, corners[k].y, 0.5f, diffuse[k], specular[k], u, tv};
    }
    // Kind 4 is the triangle list that draw.cpp calls kTriangles: three vertices, one primitive.
    g_grRenderBatch.Append(v, 3, 4, 1, *state, p->texture, nullptr);
}

void grDrawSpriteMesh(const sRenderState* state, CBaseSprite* sprite, int nVerts, const float* pos,
                      const uint32_t* colours, const float* uv, int nTris, const uint16_t* idx) {
    if (!InFrame() || !sprite || !state) return;
    sprite->Reload();
    if (sprite->m_frames.empty()) return;
    // Uses the first frame whatever the time, and only when it has a single part, since the mesh
    // is drawn with one texture.
    const sSpritePart* p = OnlyPart(&sprite->m_frames[0]);
    if (!p) return;
    // uv is passed on unchanged, because it already spans the whole texture. The count and index
    // checks happen in the called function.
    grDrawTextureMesh(state, p->texture, nVerts, pos, colours, uv, nTris, idx);
}

void grDrawSpriteTriangles(const sRenderState* state, CBaseSprite* sprite, int nVerts, const float* pos,
                           const uint32_t* colours, const float* uv, int nTris, const uint16_t* idx) {
    // uv is required here, unlike in grDrawSpriteMesh, because it is read for the conversion
    // below.
    if (!InFrame() || !sprite || !state || !pos || !uv || nVerts <= 0) return;
    sprite->Reload();
    if (sprite->m_frames.empty()) return;
    const sSpritePart* p = OnlyPart(&sprite->m_frames[0]);
    if (!p) return;
    // A converted copy, so the caller's array stays as it was. Each vertex is converted once,
    // before the indices repeat it.
    std::vector<float> texel(size_t(2) * size_t(nVerts));
    for (int i = 0; i < nVerts; ++i) {
        float u = float(p->srcX0 - p->dstX) + uv[2 * i], v = float(p->srcY0 - p->dstY) + uv[2 * i + 1];
        ToUv(p->texture, &u, &v);
        texel[2 * size_t(i)] = u;
        texel[2 * size_t(i) + 1] = v;
    }
    // The buffer has to live only for this call, which copies the coordinates into vertices of its
    // own.
    grDrawTextureMesh(state, p->texture, nVerts, pos, colours, texel.data(), nTris, idx);
}

// --- the forms in use ---

void grDrawSprite(const sRenderState* state, int x, int y, CBaseSprite* sprite, sColor4c colour, int frame) {
    // Checked here because the sprite's size is asked for before the drawing call can test the
    // pointer.
    if (!sprite) return;
    grDrawSpriteRect(state, x, y, sprite->GetWidth(), sprite->GetHeight(), sprite, 0, 0, colour.Word(), frame);
}

void grDrawSpriteRectEx(const sRenderState* state, int x, int y, int w, int h, CBaseSprite* sprite, int srcX,
                        int srcY, const uint32_t diffuse[4], const uint32_t specular[4], int frame) {
    // The source takes the absolute size, so the scale is 1 or -1. A width of -16 reads 16 columns
    // and draws them mirrored.
    grBlitSprite(state, float(x), float(y), float(w), float(h), sprite, float(srcX), float(srcY),
                 float(std::abs(w)), float(std::abs(h)), diffuse, specular, frame);
}

void grDrawSpriteRect(const sRenderState* state, int x, int y, int w, int h, CBaseSprite* sprite, int srcX,
                      int srcY, uint32_t colour, int frame) {
    const uint32_t d[4] = {colour, colour, colour, colour};
    grDrawSpriteRectEx(state, x, y, w, h, sprite, srcX, srcY, d, kNoSpecular, frame);
}

void grDrawSpriteRectWhite(const sRenderState* state, int x, int y, int w, int h, CBaseSprite* sprite, int srcX,
                           int srcY, int frame) {
    grDrawSpriteRect(state, x, y, w, h, sprite, srcX, srcY, 0xFFFFFFFFu, frame);
}

void grDrawSpriteStretchEx(const sRenderState* state, float x, float y, float w, float h, CBaseSprite* sprite,
                           float srcX, float srcY, float srcW, float srcH, const uint32_t diffuse[4],
                           const uint32_t specular[4], int frame) {
    // The source size is independent of w and h, which is what permits scaling.
    grBlitSprite(state, x, y, w, h, sprite, srcX, srcY, srcW, srcH, diffuse, specular, frame);
}

void grDrawSpriteStretch(const sRenderState* state, float x, float y, float w, float h, CBaseSprite* sprite,
                         float srcX, float srcY, float srcW, float srcH, uint32_t colour, int frame) {
    const uint32_t d[4] = {colour, colour, colour, colour};
    grBlitSprite(state, x, y, w, h, sprite, srcX, srcY, srcW, srcH, d, kNoSpecular, frame);
}

void grDrawSpriteQuad(const sRenderState* state, float x1, float y1, float x2, float y2, float x3, float y3,
                      float x4, float y4, CBaseSprite* sprite, float srcX, float srcY, float srcW, float srcH,
                      uint32_t colour, int frame) {
    const grPoint corners[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
    // The rectangle as corners in the same clockwise order as the target. A zero srcW or srcH
    // leaves an edge without length, and grBlitSpriteQuad then draws nothing.
    const grPoint source[4] = {{srcX, srcY}, {srcX + srcW, srcY}, {srcX + srcW, srcY + srcH}, {srcX, srcY + srcH}};
    const uint32_t d[4] = {colour, colour, colour, colour};
    grBlitSpriteQuad(state, corners, sprite, source, d, kNoSpecular, frame);
}

void grDrawSpriteQuadWhite(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                           CBaseSprite* sprite, float srcX, float srcY, float srcW, float srcH, int frame) {
    const sRenderState state(2, 2, 1, 0x65);
    grDrawSpriteQuad(&state, x1, y1, x2, y2, x3, y3, x4, y4, sprite, srcX, srcY, srcW, srcH, 0xFFFFFFFFu, frame);
}

void grDrawSpriteTriangle(const sRenderState* state, float x1, float y1, float x2, float y2, float x3, float y3,
                          CBaseSprite* sprite, float u1, float v1, float u2, float v2, float u3, float v3,
                          uint32_t colour, int frame) {
    const grPoint corners[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
    const grPoint source[3] = {{u1, v1}, {u2, v2}, {u3, v3}};
    const uint32_t d[3] = {colour, colour, colour};
    // Only three colours and three points are read, so the four-entry kNoSpecular is long enough.
    grDrawSpriteTriangleEx(state, corners, sprite, source, d, kNoSpecular, frame);
}

void grDrawBorderSprite(int x, int y, int w, int h, CBaseSprite* sprite, int srcX, int srcY, int srcW, int srcH,
                        int frame) {
    if (!sprite) return;
    const sRenderState state(2, 2, 1, 0x65);
    // Goes through the same path as other stretches, so a source that leaves the sprite is
    // reported and not drawn.
    grDrawSpriteStretch(&state, float(x), float(y), float(w), float(h), sprite, float(srcX), float(srcY),
                        float(srcW), float(srcH), 0xFF000000u, frame);
}

// --- sprite pixels ---

namespace {

// Accepts frames of several parts and takes the first, where OnlyPart would refuse them.
const sSpritePart* FirstPart(CBaseSprite* sprite) {
    if (!sprite) return nullptr;
    sprite->Reload();
    if (sprite->m_frames.empty() || sprite->m_frames[0].count < 1) return nullptr;
    return &sprite->m_frames[0].parts[0];
}

uint32_t Unpack(const sPixelFormat& f, uint32_t texel) {
    uint32_t c[4];
    for (int k = 0; k < 4; ++k) {
        const int bits = f.bits[k];
        // Each field is moved down, masked and widened to 8 bits. A channel the format lacks reads
        // as 0.
        c[k] = bits > 0 ? pixConvertBits(texel >> f.shift[k] & pixFieldMask(bits, 0), bits, 8) : 0;
    }
    // A format without alpha counts as opaque; left at 0, its pixels would read as fully
    // transparent.
    if (f.bits[PIX_A] <= 0) c[PIX_A] = 255;
    return c[PIX_A] << 24 | c[PIX_R] << 16 | c[PIX_G] << 8 | c[PIX_B];
}

// Walks the parts of the first frame over the cut rectangle, locking each
// texture; copy (texel, word) for every pixel a part covers.
template <typename Copy>
bool WalkRect(CBaseSprite* sprite, int x1, int y1, int x2, int y2, int cut[4], Copy copy) {
    if (!sprite) return false;
    sprite->Reload();
    // Cut after the reload, so that the sprite's loaded size sets the limits.
    x1 = x1 < 0 ? 0 : x1;
    y1 = y1 < 0 ? 0 : y1;
    x2 = x2 > sprite->m_width ? sprite->m_width : x2;
    y2 = y2 > sprite->m_height ? sprite->m_height : y2;
    // Returns before cut is written, so on failure the caller's array is unchanged.
    if (x1 >= x2 || y1 >= y2 || sprite->m_frames.empty()) return false;
    if (cut) {
        cut[0] = x1;
        cut[1] = y1;
        cut[2] = x2;
        cut[3] = y2;
    }
    grFlush();  // draws queued before see the pixels as they were
    // Rows of the caller's buffer are as long as the cut rectangle, not the one asked for. A
    // caller whose rectangle may leave the sprite needs cut to find its pixels.
    const int rowWords = x2 - x1;
    const sSpriteFrame& f = sprite->m_frames[0];
    for (int i = 0; i < f.count; ++i) {
        const sSpritePart& p = f.parts[i];
        // Such a part is passed over and the walk goes on. When reading, the words it would have
        // covered keep what the buffer held before.
        if (!p.texture || !p.texture->m_format) continue;
        // The part's area within the cut rectangle, ends exclusive. Testing it before the lock
        // spares textures that are not touched.
        const int px0 = std::max(x1, int(p.dstX)), px1 = std::min(x2, p.dstX + (p.srcX1 - p.srcX0));
        const int py0 = std::max(y1, int(p.dstY)), py1 = std::min(y2, p.dstY + (p.srcY1 - p.srcY0));
        if (px0 >= px1 || py0 >= py1) continue;
        int pitch = 0;
        auto* bits = static_cast<uint8_t*>(p.texture->Lock(&pitch));
        if (!bits) continue;
        const sPixelFormat& format = *p.texture->m_format;
        const int bpp = format.bytesPerPixel;
        for (int y = py0; y < py1; ++y)
            for (int x = px0; x < px1; ++x) {
                // pitch is in bytes and may differ from the width times bpp, so rows are stepped
                // by it.
                uint8_t* texel = bits + (p.srcY0 + y - p.dstY) * pitch + (p.srcX0 + x - p.dstX) * bpp;
                // The index counts from the cut corner: with x1 = 10 and x2 = 20, pixel 12 of the
                // second row has index 12.
                copy(format, texel, size_t(y - y1) * size_t(rowWords) + size_t(x - x1));
            }
        // Matches the lock above; nothing leaves the loops early, so a locked texture is not left
        // behind.
        p.texture->Unlock();
    }
    // True means that some of the rectangle lay on the sprite, even if no part covered it or a
    // lock failed.
    return true;
}

}  // namespace

bool grLockSprite(CBaseSprite* sprite, grLockedSprite* out) {
    const sSpritePart* p = FirstPart(sprite);
    if (!p || !p->texture || !p->texture->m_format || !out) return false;
    // Queued draws may still use this texture and must go out before its pixels can change.
    grFlush();
    int pitch = 0;
    auto* bits = static_cast<uint8_t*>(p->texture->Lock(&pitch));
    // out is written only after this point, so a failed lock leaves it untouched.
    if (!bits) return false;
    const sPixelFormat& f = *p->texture->m_format;
    out->bytesPerPixel = f.bytesPerPixel;
    // Points at the first part's corner in the texture, not at the texture's own. Rows below it
    // are pitch bytes apart.
    out->pixels = bits + p->srcY0 * pitch + p->srcX0 * f.bytesPerPixel;
    out->width = sprite->m_width;
    out->height = sprite->m_height;
    out->pitch = pitch;
    for (int k = 0; k < 4; ++k) {
        out->shift[k] = f.shift[k];
        out->bits[k] = f.bits[k];
    }
    return true;
}

void grUnlockSprite(CBaseSprite* sprite) {
    // Finds the part anew instead of keeping a handle, so the first frame must still lead to the
    // same texture as when it was locked.
    const sSpritePart* p = FirstPart(sprite);
    if (p && p->texture) p->texture->Unlock();
}

bool grGetSpriteRect(CBaseSprite* sprite, int x1, int y1, int x2, int y2, uint32_t* argb, int cut[4]) {
    if (!argb) return false;
    return WalkRect(sprite, x1, y1, x2, y2, cut, [argb](const sPixelFormat& f, uint8_t* texel, size_t at) {
        // The word is built from the texture's own format, so the caller sees one layout whatever
        // the texture uses.
        argb[at] = Unpack(f, pixLoad(texel, f.bytesPerPixel));
    });
}

bool grSetSpriteRect(CBaseSprite* sprite, int x1, int y1, int x2, int y2, const uint32_t* argb, int cut[4]) {
    if (!argb) return false;
    return WalkRect(sprite, x1, y1, x2, y2, cut, [argb](const sPixelFormat& f, uint8_t* texel, size_t at) {
        const uint32_t c = argb[at];
        // The shifts bring red, green, blue and alpha in turn into the low eight bits. Words for
        // pixels that no part covers are never read.
        pixStore(texel, pixPack(f, c >> 16, c >> 8, c, c >> 24), f.bytesPerPixel);
    });
}
