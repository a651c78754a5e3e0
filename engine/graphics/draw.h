#pragma once
// The drawing operations: sprites copied unscaled, stretched, mapped onto
// a quadrilateral or a triangle, or used as the texture of a mesh; filled
// rectangles, lines, points and outlines. Each turns its arguments into
// vertices for the renderer's batch; outside a frame it does nothing.
//
// Positions are view coordinates under the current world matrix. Colours
// are words 0xAARRGGBB; a single colour argument stands for all corners
// with specular 0. Four corner colours are given top-left, top-right,
// bottom-right, bottom-left. A sprite's frame is cut along its parts: one
// quad per part that the source rectangle touches. Main thread only.

#include <cstdint>

#include "engine/graphics/render_state.h"

class CBaseSprite;
class CBaseTexture;

struct grPoint {
    float x = 0, y = 0;
};

// --- sprites ---

// The source rectangle (in the sprite's pixels) scaled into the rectangle
// x, y, w, h; a negative w or h mirrors it within x .. x + |w|. A source
// that leaves the sprite is reported on the debug output and not drawn.
void grBlitSprite(const sRenderState* state, float x, float y, float w, float h, CBaseSprite* sprite, float srcX,
                  float srcY, float srcW, float srcH, const uint32_t diffuse[4], const uint32_t specular[4], int frame);
// The axis-aligned source rectangle source[0] .. source[2] mapped onto the
// quadrilateral corners (top-left, top-right, bottom-right, bottom-left).
void grBlitSpriteQuad(const sRenderState* state, const grPoint corners[4], CBaseSprite* sprite,
                      const grPoint source[4], const uint32_t diffuse[4], const uint32_t specular[4], int frame);
// One textured triangle; the source points are in the sprite's pixels.
// Only for frames of one part.
void grDrawSpriteTriangleEx(const sRenderState* state, const grPoint corners[3], CBaseSprite* sprite,
                            const grPoint source[3], const uint32_t diffuse[3], const uint32_t specular[3],
                            int frame);

// The whole sprite unscaled with its top-left corner at (x, y).
void grDrawSprite(const sRenderState* state, int x, int y, CBaseSprite* sprite, sColor4c colour, int frame);
// The |w| x |h| region at (srcX, srcY) unscaled at (x, y).
void grDrawSpriteRect(const sRenderState* state, int x, int y, int w, int h, CBaseSprite* sprite, int srcX,
                      int srcY, uint32_t colour, int frame);
void grDrawSpriteRectWhite(const sRenderState* state, int x, int y, int w, int h, CBaseSprite* sprite, int srcX,
                           int srcY, int frame);
void grDrawSpriteRectEx(const sRenderState* state, int x, int y, int w, int h, CBaseSprite* sprite, int srcX,
                        int srcY, const uint32_t diffuse[4], const uint32_t specular[4], int frame);
void grDrawSpriteStretch(const sRenderState* state, float x, float y, float w, float h, CBaseSprite* sprite,
                         float srcX, float srcY, float srcW, float srcH, uint32_t colour, int frame);
void grDrawSpriteStretchEx(const sRenderState* state, float x, float y, float w, float h, CBaseSprite* sprite,
                           float srcX, float srcY, float srcW, float srcH, const uint32_t diffuse[4],
                           const uint32_t specular[4], int frame);
// Corners 1 top-left, 2 top-right, 3 bottom-right, 4 bottom-left.
void grDrawSpriteQuad(const sRenderState* state, float x1, float y1, float x2, float y2, float x3, float y3,
                      float x4, float y4, CBaseSprite* sprite, float srcX, float srcY, float srcW, float srcH,
                      uint32_t colour, int frame);
// The texture alone (state 2, 2, 1, 0x65), in white.
void grDrawSpriteQuadWhite(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                           CBaseSprite* sprite, float srcX, float srcY, float srcW, float srcH, int frame);
void grDrawSpriteTriangle(const sRenderState* state, float x1, float y1, float x2, float y2, float x3, float y3,
                          CBaseSprite* sprite, float u1, float v1, float u2, float v2, float u3, float v3,
                          uint32_t colour, int frame);
// A mesh textured with the first frame's single part: pos and uv hold
// nVerts (x, y) and (u, v) pairs, uv over the whole texture (0..1);
// colours one word a vertex (null: white). With idx, nTris triangles of
// three indices each; without, one triangle strip of all the vertices.
// Indices outside the vertices draw nothing.
void grDrawSpriteMesh(const sRenderState* state, CBaseSprite* sprite, int nVerts, const float* pos,
                      const uint32_t* colours, const float* uv, int nTris, const uint16_t* idx);
// A triangle list textured with the first frame's single part, with the
// texture coordinates in the sprite's pixels (uv holds nVerts (x, y)
// pairs): idx holds nTris triangles of three indices. Lists longer than
// the batch takes go in pieces, so a grid of any size can be drawn.
void grDrawSpriteTriangles(const sRenderState* state, CBaseSprite* sprite, int nVerts, const float* pos,
                           const uint32_t* colours, const float* uv, int nTris, const uint16_t* idx);
// The source rectangle stretched with the texture alone (state 2, 2, 1,
// 0x65); nothing for a null sprite. The letterbox margins use it.
void grDrawBorderSprite(int x, int y, int w, int h, CBaseSprite* sprite, int srcX, int srcY, int srcW, int srcH,
                        int frame);
// Like grBlitSprite, with the first part of mask's first frame as the
// stage-1 texture: the mask rectangle (in the mask's pixels) is spread
// over the source rectangle.
void grDrawSpriteMasked(const sRenderState* state, float x, float y, float w, float h, CBaseSprite* sprite,
                        float srcX, float srcY, float srcW, float srcH, CBaseSprite* mask, float maskX, float maskY,
                        float maskW, float maskH, const uint32_t diffuse[4], const uint32_t specular[4], int frame);

// --- sprite pixels ---

// The pixels of the first part of a sprite's first frame in its locked
// texture, with the texture's layout (red, green, blue, alpha).
struct grLockedSprite {
    uint8_t* pixels = nullptr;
    int width = 0, height = 0;  // the sprite's
    int pitch = 0;              // bytes a row
    int bytesPerPixel = 0;
    int shift[4] = {}, bits[4] = {};
};
// False, with nothing locked, when that part has no lockable texture.
bool grLockSprite(CBaseSprite* sprite, grLockedSprite* out);
void grUnlockSprite(CBaseSprite* sprite);
// The rectangle x1, y1 .. x2, y2 (exclusive) of the first frame as rows of
// 0xAARRGGBB words, read or written through whichever parts cover it. The
// rectangle is cut to the sprite; false when nothing is left of it. The
// caller's buffer holds the cut rectangle; *cut receives it when given.
bool grGetSpriteRect(CBaseSprite* sprite, int x1, int y1, int x2, int y2, uint32_t* argb, int cut[4] = nullptr);
bool grSetSpriteRect(CBaseSprite* sprite, int x1, int y1, int x2, int y2, const uint32_t* argb,
                     int cut[4] = nullptr);

// --- plain colour ---

// Untextured; blended by the colour's alpha.
void grFillRect(float x1, float y1, float x2, float y2, uint32_t colour);
void grFillRectEx(const sRenderState* state, float x1, float y1, float x2, float y2, uint32_t diffuse,
                  uint32_t specular);
void grDrawLine(int x1, int y1, int x2, int y2, uint32_t colour);
void grDrawPoint(int x, int y, uint32_t colour);
// The rectangle's outline, drawn at once.
void grDrawFrame(int x1, int y1, int x2, int y2, uint32_t colour);
// grDrawSpriteMesh without a texture.
void grDrawMesh(const sRenderState* state, int nVerts, const float* pos, const uint32_t* colours, int nTris,
                const uint16_t* idx);
// grDrawSpriteMesh with a texture (or none, when uv may be null too).
void grDrawTextureMesh(const sRenderState* state, CBaseTexture* texture, int nVerts, const float* pos,
                       const uint32_t* colours, const float* uv, int nTris, const uint16_t* idx);

// --- textures ---

// One quad straight from a texture: the texel rectangle (tx1, ty1) ..
// (tx2, ty2) divided by the texture's size, or used as given without one.
void grDrawTextureRect(const sRenderState* state, float x1, float y1, float x2, float y2, CBaseTexture* texture,
                       float tx1, float ty1, float tx2, float ty2, const uint32_t diffuse[4],
                       const uint32_t specular[4]);
struct grTextureCorner {
    float x = 0, y = 0;  // position
    float u = 0, v = 0;  // texel
    uint32_t diffuse = 0xFFFFFFFFu, specular = 0;
};
// Corners top-left, top-right, bottom-right, bottom-left.
void grDrawTextureQuad(const sRenderState* state, CBaseTexture* texture, const grTextureCorner corners[4]);
// grDrawTextureRect with a stage-1 texture over (u1, v1) .. (u2, v2) in
// its own coordinates 0..1.
void grDrawTextureQuad2(const sRenderState* state, float x1, float y1, float x2, float y2, CBaseTexture* texture,
                        float tx1, float ty1, float tx2, float ty2, CBaseTexture* texture1, float u1, float v1,
                        float u2, float v2, const uint32_t diffuse[4], const uint32_t specular[4]);

// --- helpers ---

// The colours at (x0, y0), (x1, y0), (x1, y1), (x0, y1) of the corner
// colours in spread over the rectangle X, Y, W, H, in 1/256 steps.
void grInterpolateCorners(float x0, float y0, float x1, float y1, uint32_t out[4], float X, float Y, float W,
                          float H, const uint32_t in[4]);
