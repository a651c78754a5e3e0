#pragma once
// A particle graphics device that accepts everything and keeps nothing, for
// tests, benchmarks and fuzz targets that run effects without a renderer.
// Textures come "from the file", so nothing is read from disk. Subclasses
// check or consume what they are handed.

#include <cstdint>

#include "particles/graphics.h"

namespace ptest {

struct NullTexture : particles::gfx::ITexture {};

struct NullVertexBuffer : particles::gfx::IVertexBuffer {
    alignas(particles::gfx::SVertex) uint8_t block[particles::gfx::kVertexBufferBytes];
    int Lock() override { return 0; }
    int Unlock() override { return 0; }
    void* GetBuffer() override { return block; }
};

struct NullDevice : particles::gfx::IDevice {
    using ITexture = particles::gfx::ITexture;
    using IVertexBuffer = particles::gfx::IVertexBuffer;
    using CBitmap = particles::gfx::CBitmap;

    int BeginDraw(int, int) override { return 0; }
    int SetBlend(int, int) override { return 0; }
    int CreateVertexBuffer(IVertexBuffer** out, int, int, int, int) override {
        *out = new NullVertexBuffer();
        return 0;
    }
    int CreateTextureFromFile(ITexture** out, const char*, int, int) override {
        *out = new NullTexture();
        return 0;
    }
    int CreateTexture(ITexture** out, const CBitmap*, int) override {
        *out = new NullTexture();
        return 0;
    }
    int CreateBitmap(CBitmap** out, const uint8_t* pixels, int w, int h, int pitch) override {
        *out = new CBitmap(pixels, w, h, pitch);
        return 0;
    }
    int EndDraw(int) override { return 0; }
    int SetTexture(int, ITexture*) override { return 0; }
    int DrawQuads(IVertexBuffer*, int, int, int) override { return 0; }
    int IsDeviceLost() override { return 0; }
};

}  // namespace ptest
