#pragma once
// The particle library on the engine's renderer: the library's graphics
// device (pictures on shared atlas pages, quads through the primitive
// batch), the file source through which it reads effect files and pictures
// (the engine's file layer: packs, the localised copy, names matched
// ignoring case), and the opening and closing of the library. Main thread
// only.
//
// The library's vertices are in the space of the renderer's current world
// matrix: a node sets its matrix, renders its emitter and resets the matrix.

#include <cstdint>
#include <vector>

#include "engine/graphics/render_state.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/texture.h"
#include "particles/graphics.h"
#include "particles/library.h"

namespace PyroParticles {
class CPyroTexture;
}

// A particle picture in the sprite table. It keeps its pixels so that it
// can be placed again on an atlas page after an unload (a device reset).
class CPyroSprite : public CBaseSprite {
public:
    // A copy of width * height RGBA pixels, rows top to bottom, pitch bytes
    // a row.
    CPyroSprite(const uint8_t* pixels, int width, int height, int pitch);
    ~CPyroSprite() override;

    // Places the picture on a particle page and uploads it. Without a
    // device (or without room) it stays unloaded and tries again on the
    // next Reload.
    void Load(int quality) override;
    bool CanReload() override { return false; }

    uint8_t* m_pixels = nullptr;  // memAlloc
    // The texture showing it; told when the renderer deletes every sprite.
    PyroParticles::CPyroTexture* m_owner = nullptr;
};

// An atlas page of particle pictures, listed in the particle page list
// (newest first) from its creation until it is destroyed.
class CPyroBitmapTexture : public CBitmapTexture {
public:
    CPyroBitmapTexture(int width, int height, const sPixelFormat* format);
    ~CPyroBitmapTexture() override;
    void Destroy() override;
    bool IsSurface() const override { return false; }

    CPyroBitmapTexture* m_next = nullptr;
};

// The newest particle page, or null.
extern CPyroBitmapTexture* g_pyroPages;

namespace PyroParticles {

// A fixed block of kVertexBufferBytes (512 quads), whatever size is asked.
class CPyroVertexBuffer : public particles::gfx::IVertexBuffer {
public:
    int Lock() override { return 0; }
    int Unlock() override { return 0; }
    void* GetBuffer() override { return m_block.data(); }

private:
    std::vector<uint8_t> m_block = std::vector<uint8_t>(size_t(particles::gfx::kVertexBufferBytes));
};

// One particle picture: its sprite (one sprite-table reference).
class CPyroTexture : public particles::gfx::ITexture {
public:
    explicit CPyroTexture(CPyroSprite* sprite) : m_sprite(sprite) { sprite->m_owner = this; }
    ~CPyroTexture() override;
    CPyroTexture(const CPyroTexture&) = delete;
    CPyroTexture& operator=(const CPyroTexture&) = delete;

    CPyroSprite* m_sprite;  // null once the renderer has deleted it
};

// Reads through the engine's file layer.
class CPyroFileSource : public particles::IFileSource {
public:
    bool ReadFile(const char* name, std::vector<uint8_t>& bytes) override;
};

class CPyroGraphics : public particles::gfx::IDevice {
public:
    CPyroGraphics();

    int BeginDraw(int particleCount, int flags) override;
    // The library's factors are the renderer's blend codes less one.
    int SetBlend(int srcFactor, int dstFactor) override;
    int CreateVertexBuffer(particles::gfx::IVertexBuffer** out, int vertexSize, int vertexCount, int usage,
                           int flags) override;
    // Not offered: the library decodes its pictures itself.
    int CreateTextureFromFile(particles::gfx::ITexture** out, const char* fileName, int flags, int reserved) override;
    // -1 (and no texture) for a bitmap without pixels, of no size or larger
    // than the library's pictures.
    int CreateTexture(particles::gfx::ITexture** out, const particles::gfx::CBitmap* bitmap, int flags) override;
    int CreateBitmap(particles::gfx::CBitmap** out, const uint8_t* pixels, int width, int height, int pitch) override;
    int EndDraw(int quadCount) override;
    int SetTexture(int stage, particles::gfx::ITexture* texture) override;
    // Appends the quads to the renderer's batch with the picture's page and
    // the current render state. Nothing without a texture; quads past the
    // block are not read.
    int DrawQuads(particles::gfx::IVertexBuffer* buffer, int firstQuad, int quadCount, int flags) override;
    // Non-zero while nothing can be drawn: no device, or no frame running
    // (between frames and while the device is lost).
    int IsDeviceLost() override;

    CPyroTexture* m_texture = nullptr;  // not owned
    sRenderState m_renderState;
    CPyroFileSource m_files;
};

}  // namespace PyroParticles

// The library object and its device while the library is open.
extern particles::CParticleLibrary* g_pyroLibrary;
extern PyroParticles::CPyroGraphics* g_pyroGraphics;

// Opens the library (nothing when it is open already) with the engine's
// device and file source.
void pyroInit();
// Shuts the library down and frees its device; nothing when it is closed.
void pyroDone();
