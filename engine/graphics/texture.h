#pragma once
// Counted engine objects, device textures and render targets, and the
// texture table through which every texture wrapper is found at a device
// reset.
//
// Counting is by hand: a count starts at 0, a holder adds one when it keeps
// a pointer, and whoever brings it back to 0 calls Destroy, which decides
// what happens (a texture deletes itself, a back buffer only unloads).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/atlas.h"
#include "engine/graphics/pixel_format.h"
#include "engine/graphics/ptr_array.h"
#include "platform/gpu/device.h"

class CBaseSprite;
struct sSpritePart;

class gRefCounter {
public:
    virtual ~gRefCounter() = default;
    virtual void Destroy() {}
    void AddRef() { ++m_refCount; }
    // Count minus one; Destroy at 0.
    void Release() {
        if (--m_refCount == 0) Destroy();
    }

    int m_refCount = 0;
};

// A device object that must be let go before the device is reset and made
// again afterwards.
class gManagedResource : public gRefCounter {
public:
    virtual std::string ToString() const;
    virtual bool Load() = 0;
    virtual void Unload() = 0;

    void LoadIfNeeded() {
        if (!m_loaded) m_loaded = Load();
    }
    void UnloadIfLoaded() {
        if (m_loaded) {
            Unload();
            m_loaded = false;
        }
    }

    bool m_loaded = false;
};

// What the texture cache asks of its textures.
class CCachedTextureInterface {
public:
    virtual ~CCachedTextureInterface() = default;
    virtual void Load() = 0;
    virtual void Unload() = 0;
    virtual int GetMemorySize() = 0;
    virtual bool IsNamed(int hash, const char* file) = 0;
    virtual void MarkLoaded() = 0;
};

// A texture or a surface of the device, with its size and pixel format.
class CBaseTexture : public gRefCounter, public CCachedTextureInterface {
public:
    CBaseTexture(int width, int height, const sPixelFormat* format);
    ~CBaseTexture() override;
    // Out of the texture table: releases the device object and deletes
    // itself. A texture no longer listed is left alone.
    void Destroy() override;
    virtual bool IsSurface() const = 0;

    void Load() override {}
    void Unload() override {}
    int GetMemorySize() override { return 0; }
    bool IsNamed(int, const char*) override { return false; }
    void MarkLoaded() override {}

    // Locks rect (null: the whole texture) for reading and writing; the row
    // pitch in bytes and the first byte, null when it cannot be locked.
    void* Lock(int* pitch, const plat::Rect* rect = nullptr);
    void Unlock();

    // The device object. A texture holds its own; the texture of a render
    // target is only viewed (its target owns it); a surface holds a render
    // target, and a surface without one stands for the back buffer.
    void HoldTexture(std::unique_ptr<plat::Texture> texture);
    void ViewTexture(plat::Texture* texture);
    void HoldSurface(std::unique_ptr<plat::RenderTarget> surface);
    plat::Texture* DeviceTexture() const { return m_deviceTexture; }
    plat::RenderTarget* DeviceSurface() const { return m_deviceSurface.get(); }
    bool HasDeviceObject() const { return m_deviceTexture || m_deviceSurface; }
    void ReleaseDeviceObject();

    // A new device: the pixels are kept in memory while there is none and
    // put on the next device.
    void SaveForNewDevice();
    void RestoreOnNewDevice();

    // Atlas pages (atlas.cpp). Places a part of sprite, the texel rectangle
    // (x0, y0)-(x1, y1) of its picture with a border of padX, padY, into
    // the first free cells (when the texture has a cell map) and makes this
    // texture the part's; a negative part appends one. False, with the
    // sprite untouched, when there is no room.
    bool PlacePart(int frame, int part, CBaseSprite* sprite, const sPixelFormat* format, int x0, int y0, int x1,
                   int y1, int padX, int padY, bool markUsed);
    // Gives the cells of r back and drops one count (destroyed at 0).
    void ReleasePart(const grPixelRect& r);
    // Writes the part's picture (red, green, blue, alpha bytes, rows top to
    // bottom) and repeats its edge texels into the border.
    bool UploadPart(const sSpritePart* part, const uint8_t* rgba);

    // Copy of the pixels, 8 bits a channel, blue at byte 0, rows
    // bottom-up; 3 bytes a pixel without alpha bits, else 4. Null without
    // a lockable texture or a format. The caller frees it with memFree.
    uint8_t* ReadPixels(int* width, int* height, int* bytes);
    // Saved with the image writer that the file's extension names.
    void Dump(const char* file);

    gTextureSlotMap m_slots;  // only atlas pages have a cell map
    uint16_t m_width, m_height;
    const sPixelFormat* m_format;

    // Counted by every constructor and destructor.
    static int s_created, s_deleted;

private:
    std::unique_ptr<plat::Texture> m_ownTexture;
    plat::Texture* m_deviceTexture = nullptr;
    std::unique_ptr<plat::RenderTarget> m_deviceSurface;
    std::vector<uint8_t> m_saved;
    int m_savedPitch = 0;
    plat::PixelFormat m_savedFormat = plat::PixelFormat::Unknown;
};

class CBitmapTexture : public CBaseTexture {
public:
    using CBaseTexture::CBaseTexture;
    bool IsSurface() const override { return false; }
};

class CSurfaceTexture : public CBaseTexture {
public:
    using CBaseTexture::CBaseTexture;
    bool IsSurface() const override { return true; }
};

// Every texture wrapper of the engine; capacity 200 at start.
extern gPtrArray<CBaseTexture> g_grTextureTable;

// A device texture (one level, contents kept across a reset); null unless
// both sides are powers of two other than 1 within the card's maximum.
std::unique_ptr<plat::Texture> grCreateDeviceTexture(int width, int height, const sPixelFormat* format);
// New wrappers without format and device object, in the texture table.
CBitmapTexture* grNewBitmapTexture(int width, int height);
CSurfaceTexture* grNewSurfaceTexture(int width, int height);
// Makes the device texture of t's size and format and lists t; when that
// fails t is deleted and null returned.
CBaseTexture* grRegisterTexture(CBaseTexture* t);

// An off-screen colour target drawn through its texture.
class CRenderTarget : public gManagedResource {
public:
    CRenderTarget(int width, int height) : m_width(width), m_height(height) {}
    ~CRenderTarget() override;
    void Destroy() override;
    bool Load() override;
    void Unload() override;
    virtual CBitmapTexture* GetTexture();

    // Flushes the batch and makes this the device's target.
    void Select();
    // The pixels as 0xAARRGGBB words in memory order, rows bottom-up; null
    // when it cannot be read. The caller frees it with memFree.
    uint8_t* ReadPixels(int* width, int* height, int* bytes);

    int m_width, m_height;
    CBitmapTexture* m_texture = nullptr;
    CSurfaceTexture* m_surface = nullptr;
};

// The back buffer as a target: its surface stands for the device's own
// back buffer. Destroy only unloads it.
class CBackBuffer : public CRenderTarget {
public:
    CBackBuffer(int width, int height) : CRenderTarget(width, height) {}
    ~CBackBuffer() override;
    void Destroy() override;
    bool Load() override;
    void Unload() override;
    CBitmapTexture* GetTexture() override { return nullptr; }
};
