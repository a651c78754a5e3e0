/*
 * Draws the particle library's quads through the engine's render batch and keeps the library's
 * pictures on shared texture pages. CreateTexture copies a bitmap into a sprite; loading that
 * sprite finds it room on a page of the g_pyroPages list and uploads the copy there. SetTexture
 * and SetBlend only store state, which the next DrawQuads reads when it turns library quads into
 * batch vertices with page coordinates. pyroInit sets up the library and its device, and pyroDone
 * takes them down in the opposite order.
 */
#include "engine/graphics/pyro.h"
#include "engine/core/globals.h"

#include <algorithm>
#include <cstring>

#include "engine/core/file.h"
#include "engine/core/mem.h"
#include "engine/core/pack.h"
#include "engine/graphics/gr_log.h"
#include "engine/graphics/renderer.h"
#include "particles/image.h"

namespace gfx = particles::gfx;

CPyroBitmapTexture* g_pyroPages = nullptr;
particles::CParticleLibrary* g_pyroLibrary = nullptr;
PyroParticles::CPyroGraphics* g_pyroGraphics = nullptr;

namespace {
// The variable exists for its initializer, which hands pyroDone to the globals registry during
// static initialization.
const bool g_particleTexturesRow = sysRegisterGlobal(kGlobalParticleTextures, "particle textures", pyroDone);
}  // namespace

namespace {

// Quads handed to the batch at once: the batch takes fewer vertices than
// the library's block holds.
constexpr int kQuadsPerAppend = 256;

// Puts the sprite's picture on the first particle page with room, newest
// first, or on a new page. False when no page can take it.
bool PlaceOnPage(CPyroSprite* sprite) {
    const int side = g_grMaxTextureSize;
    const int w = sprite->m_fullWidth, h = sprite->m_fullHeight;
    if (side <= 0 || !g_grDevice) return false;
    // A picture needs two texels more than its own size each way: on a 256 page, 254 still fits
    // and 255 is refused.
    if (w + 2 > side || h + 2 > side) {
        grLogError("A particle picture of %dx%d does not fit a page of %d", w, h, side);
        return false;
    }
    const sPixelFormat* format = grGetTextureFormat(32, true, false);
    for (CPyroBitmapTexture* page = g_pyroPages; page; page = page->m_next)
        if (page->PlacePart(0, 0, sprite, format, 0, 0, w, h, 1, 1, true)) return true;
    // The constructor has already linked the new page at the head of g_pyroPages, so later
    // pictures try it first.
    auto* page = static_cast<CPyroBitmapTexture*>(grRegisterTexture(new CPyroBitmapTexture(side, side, format)));
    if (!page) {
        grLogError("A particle page of %dx%d cannot be made", side, side);
        return false;
    }
    page->m_slots.Create(side);
    if (page->PlacePart(0, 0, sprite, format, 0, 0, w, h, 1, 1, true)) return true;
    // Release has to drop a reference, so one is taken first.
    page->AddRef();
    page->Release();  // nothing on it: destroyed
    return false;
}

}  // namespace

// --- pictures and pages ---

CPyroSprite::CPyroSprite(const uint8_t* pixels, int width, int height, int pitch) {
    // The copy is packed at 4 bytes a pixel. Padding in the caller's rows is dropped, so a 10
    // pixel row takes 40 bytes whatever the pitch.
    const size_t row = size_t(width) * 4;
    m_pixels = static_cast<uint8_t*>(memAlloc(unsigned(row * size_t(height))));
    if (m_pixels)
        for (int y = 0; y < height; ++y)
            std::memcpy(m_pixels + row * size_t(y), pixels + size_t(pitch) * size_t(y), row);
    m_width = m_fullWidth = int16_t(width);
    m_height = m_fullHeight = int16_t(height);
}

CPyroSprite::~CPyroSprite() {
    // The texture object may outlive its sprite; DrawQuads then finds a null m_sprite and draws
    // nothing.
    if (m_owner) m_owner->m_sprite = nullptr;
    Unload();
    memFree(m_pixels);
}

void CPyroSprite::Load(int) {
    if (m_loaded || !m_pixels) return;
    // With no room found m_loaded stays false, so a later Load tries again.
    if (!PlaceOnPage(this)) return;
    const sSpritePart& part = m_frames[0].parts[0];
    if (!part.texture->UploadPart(&part, m_pixels)) grLogError("A particle picture cannot be written to its page");
    m_loaded = true;
}

CPyroBitmapTexture::CPyroBitmapTexture(int width, int height, const sPixelFormat* format)
    : CBitmapTexture(width, height, format), m_next(g_pyroPages) {
    g_pyroPages = this;
}

CPyroBitmapTexture::~CPyroBitmapTexture() {
    // Walking the links rather than the pages lets the head and the middle of the list be unlinked
    // alike. After Destroy the page is no longer listed and the loop finds nothing.
    for (CPyroBitmapTexture** p = &g_pyroPages; *p; p = &(*p)->m_next)
        if (*p == this) {
            *p = m_next;
            break;
        }
}

void CPyroBitmapTexture::Destroy() {
    // Out of the list first, so that no picture is placed on a page that goes.
    for (CPyroBitmapTexture** p = &g_pyroPages; *p; p = &(*p)->m_next)
        if (*p == this) {
            *p = m_next;
            m_next = nullptr;
            break;
        }
    CBitmapTexture::Destroy();
}

namespace PyroParticles {

CPyroTexture::~CPyroTexture() {
    if (!m_sprite) return;
    // Cut the back link first, or the sprite's destructor would write into this texture while it
    // is going away.
    m_sprite->m_owner = nullptr;
    grReleaseSprite(m_sprite);
}

// An empty file counts as a failure. On failure the caller's vector is left as it was; on success
// it gets its own copy, and the loaded block is freed either way.
bool CPyroFileSource::ReadFile(const char* name, std::vector<uint8_t>& bytes) {
    if (!name || !*name) return false;
    const gFileName file(name);
    char* loaded = nullptr;
    const int size = fileLoad(&file, &loaded);
    if (size <= 0 || !loaded) {
        memFree(loaded);
        return false;
    }
    bytes.assign(loaded, loaded + size);
    memFree(loaded);
    return true;
}

// --- the device ---

CPyroGraphics::CPyroGraphics() : m_renderState(4, 4, 1, 0x65) {}

int CPyroGraphics::BeginDraw(int, int) { return 0; }

int CPyroGraphics::SetBlend(int srcFactor, int dstFactor) {
    // Each factor is stored plus one, source in the low four bits and destination in the high
    // four: factors 4 and 5 give 5 ^ 0x60 = 0x65, the number the constructor passes.
    m_renderState.blend = uint8_t(((srcFactor + 1) & 0xF) ^ ((dstFactor + 1) << 4));
    return 0;
}

int CPyroGraphics::CreateVertexBuffer(gfx::IVertexBuffer** out, int, int, int, int) {
    *out = new CPyroVertexBuffer;
    return 0;
}

// Textures are made only from bitmaps in memory, so this reports failure with a null result.
int CPyroGraphics::CreateTextureFromFile(gfx::ITexture** out, const char*, int, int) {
    *out = nullptr;
    return -1;
}

int CPyroGraphics::CreateTexture(gfx::ITexture** out, const gfx::CBitmap* bitmap, int) {
    *out = nullptr;
    // Pictures larger than the library's own never fit a page.
    if (!bitmap || !bitmap->m_pixels || bitmap->m_width <= 0 || bitmap->m_height <= 0 ||
        bitmap->m_width > particles::kMaxImageSide || bitmap->m_height > particles::kMaxImageSide ||
        bitmap->m_pitch < bitmap->m_width * 4)
        return -1;
    auto* sprite = new CPyroSprite(bitmap->m_pixels, bitmap->m_width, bitmap->m_height, bitmap->m_pitch);
    // The sprite's constructor cannot return an error; a null pixel copy is the sign that memory
    // ran out.
    if (!sprite->m_pixels) {
        delete sprite;
        return -1;
    }
    g_grSpriteTable.Add(sprite);
    // A picture that finds no page still yields a texture; DrawQuads calls Reload again before
    // each use.
    sprite->Reload();
    *out = new CPyroTexture(sprite);
    return 0;
}

int CPyroGraphics::CreateBitmap(gfx::CBitmap** out, const uint8_t* pixels, int width, int height, int pitch) {
    *out = new gfx::CBitmap(pixels, width, height, pitch);
    return 0;
}

int CPyroGraphics::EndDraw(int) { return 0; }

int CPyroGraphics::SetTexture(int, gfx::ITexture* texture) {
    // The cast is unchecked; it holds because CreateTexture makes no other kind of texture.
    m_texture = static_cast<CPyroTexture*>(texture);
    return 0;
}

int CPyroGraphics::DrawQuads(gfx::IVertexBuffer* buffer, int firstQuad, int quadCount, int) {
    if (!buffer || !m_texture || firstQuad < 0 || quadCount <= 0 || firstQuad >= gfx::kMaxQuadsPerBuffer) return 0;
    // The range is cut at the end of the buffer. The test above keeps firstQuad below the limit,
    // so at least one quad remains.
    quadCount = std::min(quadCount, gfx::kMaxQuadsPerBuffer - firstQuad);
    CPyroSprite* sprite = m_texture->m_sprite;
    if (!sprite) return 0;  // the renderer was closed without keeping its sprites
    sprite->Reload();
    if (sprite->m_frames.empty() || sprite->m_frames[0].count < 1) return 0;
    const sSpritePart& part = sprite->m_frames[0].parts[0];
    CBaseTexture* page = part.texture;
    if (!page || page->m_width == 0 || page->m_height == 0) return 0;
    const float tw = page->m_width, th = page->m_height;
    // The library's 0 to 1 coordinates span the picture, not the page. For a part from 10 to 42 on
    // a 256 wide page, u0 is 10/256 and du 32/256, so u = 0.5 lands on texel 26.
    const float u0 = part.srcX0 / tw, du = (part.srcX1 - part.srcX0) / tw;
    const float v0 = part.srcY0 / th, dv = (part.srcY1 - part.srcY0) / th;

    const auto* quads = static_cast<const gfx::SVertex*>(buffer->GetBuffer()) + size_t(firstQuad) * 4;
    sVertexXYZDST2 out[kQuadsPerAppend * 4];
    // Corners come around the quad; the batch takes them as top-left,
    // top-right, bottom-left, bottom-right.
    static constexpr int kOrder[4] = {0, 1, 3, 2};
    for (int done = 0; done < quadCount;) {
        // 600 quads go out as 256, 256 and 88, reusing the same stack array.
        const int n = std::min(quadCount - done, kQuadsPerAppend);
        for (int q = 0; q < n; ++q)
            for (int c = 0; c < 4; ++c) {
                // Output corner 2 takes library corner 3 and output corner 3 takes corner 2;
                // without the swap the quad would fold over itself.
                const gfx::SVertex& s = quads[size_t(done + q) * 4 + size_t(kOrder[c])];
                out[q * 4 + c] = {s.x, s.y, 0.5f, s.color, 0, s.u * du + u0, s.v * dv + v0, 0, 0};
            }
        g_grRenderBatch.Append(out, n * 4, GR_QUADLIST, n, m_renderState, page, nullptr);
        done += n;
    }
    return 0;
}

int CPyroGraphics::IsDeviceLost() { return !g_grDevice || g_grSceneState < 1 ? 1 : 0; }

}  // namespace PyroParticles

// --- the library ---

void pyroInit() {
    // A second call does nothing while the library exists. If Initialize fails, the library and
    // device still stay until pyroDone.
    if (g_pyroLibrary) return;
    g_pyroLibrary = particles::CreateParticleLibrary(particles::kParticleLibraryVersion, 2);
    if (!g_pyroLibrary) return;
    g_pyroGraphics = new PyroParticles::CPyroGraphics;
    if (!g_pyroLibrary->Initialize(g_pyroGraphics, &g_pyroGraphics->m_files))
        grLogError("The particle library cannot start: %s", g_pyroLibrary->GetLastError().c_str());
}

void pyroDone() {
    if (g_pyroLibrary) {
        // The library was given pointers to the device and to the file source inside it, so it
        // must be gone before the device is deleted. Both pointers end up null, which makes a
        // repeated call harmless and lets pyroInit start again.
        g_pyroLibrary->Shutdown();
        particles::DestroyParticleLibrary(g_pyroLibrary);
        g_pyroLibrary = nullptr;
    }
    delete g_pyroGraphics;
    g_pyroGraphics = nullptr;
}
