/*
 * Wraps device textures and render targets in counted objects and finds listed textures through
 * g_grTextureTable, whose membership decides whether Destroy may delete a wrapper. A wrapper gets
 * its device object through HoldTexture, ViewTexture or HoldSurface, and each of these first lets
 * go of the previous one. Around a device change, SaveForNewDevice moves the pixels into memory
 * and RestoreOnNewDevice puts them into a fresh texture. A render target joins two wrappers: a
 * surface that owns the device target and a texture that only views it, so the view is cleared
 * before the surface goes.
 */
#include "engine/graphics/texture.h"
#include "engine/core/globals.h"

#include <algorithm>
#include <cstring>

#include "engine/core/mem.h"
#include "engine/graphics/gr_log.h"
#include "engine/graphics/image.h"
#include "engine/graphics/renderer.h"

gPtrArray<CBaseTexture> g_grTextureTable(200);

namespace {
// Sprites let go of their textures first: they are deleted later, with the
// sprite table, and must not reach a deleted texture then.
const bool g_textureTableRow = sysRegisterGlobal(kGlobalTextureTable, "texture table", [] {
    grUnloadAllSprites();
    g_grTextureTable.Clear();
});
}  // namespace

// Event counts rather than live counts: CRegularTexture::Load and Unload add to them as well, and
// DbgTextureStats sets them back to 0 after logging.
int CBaseTexture::s_created = 0;
int CBaseTexture::s_deleted = 0;

std::string gManagedResource::ToString() const {
    return "Resiurce unidentified: pls override gManagedResource::ToString";
}

// --- textures ---

CBaseTexture::CBaseTexture(int width, int height, const sPixelFormat* format)
    : m_width(uint16_t(width)), m_height(uint16_t(height)), m_format(format) {
    ++s_created;
}

// Covers deletes that bypass Destroy, as in grRegisterTexture and CBackBuffer::Unload. After
// Destroy there is nothing left to release.
CBaseTexture::~CBaseTexture() {
    ReleaseDeviceObject();
    ++s_deleted;
}

void CBaseTexture::Destroy() {
    // Leaving the table comes first, so that a table scan such as grFindTexture does not meet a
    // deleted wrapper.
    if (!g_grTextureTable.Remove(this)) return;
    ReleaseDeviceObject();
    delete this;
}

void* CBaseTexture::Lock(int* pitch, const plat::Rect* rect) {
    if (!m_deviceTexture || m_deviceTexture->IsRenderTarget()) return nullptr;
    return m_deviceTexture->Lock(rect, pitch);
}

void CBaseTexture::Unlock() {
    if (m_deviceTexture) m_deviceTexture->Unlock();
}

void CBaseTexture::HoldTexture(std::unique_ptr<plat::Texture> texture) {
    ReleaseDeviceObject();
    m_ownTexture = std::move(texture);
    m_deviceTexture = m_ownTexture.get();
}

// The wrapper does not own this texture, so the owner must outlive the view or clear it with null.
// Passing the wrapper's own held texture would leave a dangling pointer, since the release comes
// first.
void CBaseTexture::ViewTexture(plat::Texture* texture) {
    ReleaseDeviceObject();
    m_deviceTexture = texture;
}

void CBaseTexture::HoldSurface(std::unique_ptr<plat::RenderTarget> surface) {
    ReleaseDeviceObject();
    m_deviceSurface = std::move(surface);
}

void CBaseTexture::ReleaseDeviceObject() {
    // The pointers are handed to grForgetDeviceObject while the objects still exist; a target's
    // texture dies with its surface, so both are passed.
    if (m_deviceTexture) grForgetDeviceObject(m_deviceTexture);
    if (m_deviceSurface) {
        grForgetDeviceObject(m_deviceSurface.get());
        grForgetDeviceObject(m_deviceSurface->GetTexture());
    }
    m_deviceTexture = nullptr;
    m_ownTexture.reset();
    m_deviceSurface.reset();
}

void CBaseTexture::SaveForNewDevice() {
    // Views and surfaces have no m_ownTexture and are skipped; their device objects stay until
    // their render target unloads.
    if (!m_ownTexture) return;
    int pitch = 0;
    const auto* bits = static_cast<const uint8_t*>(m_ownTexture->Lock(nullptr, &pitch));
    if (bits) {
        m_saved.assign(bits, bits + size_t(pitch) * m_ownTexture->Height());
        m_savedPitch = pitch;
        m_savedFormat = m_ownTexture->Format();
        m_ownTexture->Unlock();
    }
    ReleaseDeviceObject();
}

void CBaseTexture::RestoreOnNewDevice() {
    // A known m_savedFormat is the mark that pixels were saved. Without a device the saved copy is
    // kept for a later call, but once creation is tried it is dropped, even on failure.
    if (m_savedFormat == plat::PixelFormat::Unknown || !g_grDevice) return;
    std::unique_ptr<plat::Texture> texture = g_grDevice->CreateTexture(m_width, m_height, m_savedFormat);
    if (!texture) {
        grLogError("A %dx%d texture cannot be made again on the new device", m_width, m_height);
    } else {
        int pitch = 0;
        auto* bits = static_cast<uint8_t*>(texture->Lock(nullptr, &pitch));
        if (bits) {
            // The new device may pad rows differently. With a saved pitch of 1024 and a new one of
            // 1280, 1024 bytes are copied per row and each side advances by its own pitch.
            const size_t row = size_t(std::min(pitch, m_savedPitch));
            for (int y = 0; y < m_height; ++y)
                std::memcpy(bits + size_t(y) * pitch, m_saved.data() + size_t(y) * m_savedPitch, row);
            texture->Unlock();
        }
        HoldTexture(std::move(texture));
    }
    m_saved.clear();
    m_saved.shrink_to_fit();
    m_savedFormat = plat::PixelFormat::Unknown;
}

uint8_t* CBaseTexture::ReadPixels(int* width, int* height, int* bytes) {
    if (!m_format) return nullptr;
    int pitch = 0;
    const auto* bits = static_cast<const uint8_t*>(Lock(&pitch));
    if (!bits) return nullptr;
    const sPixelFormat& f = *m_format;
    const int out = f.bits[PIX_A] > 0 ? 4 : 3;
    auto* pixels = static_cast<uint8_t*>(memAlloc(unsigned(m_width) * m_height * out));
    auto channel = [&](uint32_t texel, int c) -> uint8_t {
        // A channel the format lacks reads as 255. Otherwise the field is isolated and widened:
        // with 5 red bits at shift 11, texel 0xF800 gives 31, which is then converted to 8 bits.
        if (f.bits[c] <= 0) return 255;
        const uint32_t v = (texel & pixFieldMask(f.bits[c], f.shift[c])) >> f.shift[c];
        return uint8_t(pixConvertBits(v, f.bits[c], 8));
    };
    for (int y = 0; y < m_height; ++y) {
        const uint8_t* src = bits + size_t(y) * pitch;
        uint8_t* dst = pixels + size_t(m_height - 1 - y) * m_width * out;  // rows bottom-up
        for (int x = 0; x < m_width; ++x, src += f.bytesPerPixel, dst += out) {
            const uint32_t texel = pixLoad(src, f.bytesPerPixel);
            dst[0] = channel(texel, PIX_B);
            dst[1] = channel(texel, PIX_G);
            dst[2] = channel(texel, PIX_R);
            if (out == 4) dst[3] = channel(texel, PIX_A);
        }
    }
    Unlock();
    *width = m_width;
    *height = m_height;
    *bytes = out;
    return pixels;
}

void CBaseTexture::Dump(const char* file) {
    if (!m_format) {
        grLogError("File %s: unable to dump the file, because format is unknown!", file);
        return;
    }
    int w = 0, h = 0, bytes = 0;
    uint8_t* pixels = ReadPixels(&w, &h, &bytes);
    if (!pixels) return;
    cFileImage* image = imgCreateForFile(file);
    if (image) {
        image->Save(file, pixels, bytes * 8, w, h);
        delete image;
    }
    memFree(pixels);
}

// --- creation ---

static bool PowerOfTwoAbove1(int n) { return n > 1 && n <= 0xFFFF && (n & (n - 1)) == 0; }

// The test n & (n - 1) accepts 64 (64 & 63 is 0) and refuses 100 (100 & 99 is 96). The 0xFFFF cap
// keeps sides within the 16-bit size fields.
std::unique_ptr<plat::Texture> grCreateDeviceTexture(int width, int height, const sPixelFormat* format) {
    if (!g_grDevice || !format || !PowerOfTwoAbove1(width) || !PowerOfTwoAbove1(height)) return nullptr;
    const plat::DeviceCaps caps = g_grDevice->Caps();
    if (width > caps.maxTextureWidth || height > caps.maxTextureHeight) return nullptr;
    return g_grDevice->CreateTexture(width, height, plat::PixelFormat(format->format));
}

CBitmapTexture* grNewBitmapTexture(int width, int height) {
    auto* t = new CBitmapTexture(width, height, nullptr);
    g_grTextureTable.Add(t);
    return t;
}

CSurfaceTexture* grNewSurfaceTexture(int width, int height) {
    auto* t = new CSurfaceTexture(width, height, nullptr);
    g_grTextureTable.Add(t);
    return t;
}

// Takes over t in both outcomes. It must not be in the table yet, because the failure path deletes
// it directly.
CBaseTexture* grRegisterTexture(CBaseTexture* t) {
    std::unique_ptr<plat::Texture> texture = grCreateDeviceTexture(t->m_width, t->m_height, t->m_format);
    if (!texture) {
        delete t;
        return nullptr;
    }
    g_grTextureTable.Add(t);
    t->HoldTexture(std::move(texture));
    return t;
}

// --- render targets ---

CRenderTarget::~CRenderTarget() { UnloadIfLoaded(); }

void CRenderTarget::Destroy() {
    UnloadIfLoaded();
    delete this;
}

bool CRenderTarget::Load() {
    std::unique_ptr<plat::RenderTarget> target =
        g_grDevice ? g_grDevice->CreateRenderTarget(m_width, m_height) : nullptr;
    if (!target) return false;
    m_texture = grNewBitmapTexture(m_width, m_height);
    // The view is taken before target is moved into the surface below, after which target is null.
    // The object itself keeps its address, so the view stays valid.
    m_texture->ViewTexture(target->GetTexture());
    // This count is the target's own hold on the wrapper, given back in Unload; the surface gets
    // one likewise.
    m_texture->m_refCount = 1;
    m_surface = grNewSurfaceTexture(m_width, m_height);
    m_surface->HoldSurface(std::move(target));
    m_surface->m_refCount = 1;
    return true;
}

void CRenderTarget::Unload() {
    // The texture belongs to the surface: whoever still holds the texture
    // wrapper keeps one without a device object.
    if (m_texture) {
        m_texture->ViewTexture(nullptr);
        m_texture->Release();
        m_texture = nullptr;
    }
    if (m_surface) {
        m_surface->Release();
        m_surface = nullptr;
    }
}

CBitmapTexture* CRenderTarget::GetTexture() {
    LoadIfNeeded();
    return m_texture;
}

void CRenderTarget::Select() {
    // Batched drawing has to reach the target that is current until now, so it is flushed before
    // the switch.
    grFlush();
    LoadIfNeeded();
    if (!m_surface || !g_grDevice) return;
    g_grDevice->SetRenderTarget(m_surface->DeviceSurface());
}

uint8_t* CRenderTarget::ReadPixels(int* width, int* height, int* bytes) {
    if (!g_grDevice || !m_surface || !m_surface->DeviceSurface()) return nullptr;
    const std::vector<uint32_t> words =
        g_grDevice->ReadPixels(m_surface->DeviceSurface(), plat::Rect{0, 0, m_width, m_height});
    if (words.size() != size_t(m_width) * size_t(m_height)) return nullptr;
    auto* pixels = static_cast<uint8_t*>(memAlloc(unsigned(words.size()) * 4));
    // Rows are flipped: in a target 4 wide and 2 high, word 1 of the top row goes to pixel (2 - 1
    // - 0) * 4 + 1 = 5, byte 20.
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            pixStore(pixels + (size_t(m_height - 1 - y) * m_width + x) * 4, words[size_t(y) * m_width + x], 4);
    *width = m_width;
    *height = m_height;
    *bytes = 4;
    return pixels;
}

// Unloading must happen here: in the base destructor the virtual call would reach
// CRenderTarget::Unload, which releases the surface instead of deleting it. With m_loaded cleared,
// the base destructor does nothing more.
CBackBuffer::~CBackBuffer() { UnloadIfLoaded(); }

void CBackBuffer::Destroy() { UnloadIfLoaded(); }

bool CBackBuffer::Load() {
    if (g_grDevice) {
        m_width = g_grDevice->BackBufferWidth();
        m_height = g_grDevice->BackBufferHeight();
    }
    // Not in the texture table: this target lets go of it itself.
    m_surface = new CSurfaceTexture(m_width, m_height, nullptr);
    return true;
}

void CBackBuffer::Unload() {
    // Release would not free this surface, since Destroy leaves a wrapper alone that is not in the
    // texture table.
    delete m_surface;
    m_surface = nullptr;
}
