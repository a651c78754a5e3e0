#pragma once
// The renderer on a recording device (its textures keep their texels in
// memory) with picture files written into the test's folder, and texel
// read-back.

#include <png.h>

#include <string>

#include "engine/graphics/sprite.h"
#include "engine/graphics/sprite_load.h"
#include "engine/graphics/texture_cache.h"
#include "platform/window/message_box.h"
#include "tests/support/image_files.h"
#include "tests/engine/renderer_fixture.h"

class SpriteTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        caps.maxTextureWidth = caps.maxTextureHeight = 2048;  // pages of 512
    }

    // The colour of picture texel (x, y): its coordinates and a fixed alpha.
    static uint32_t Pattern(int x, int y) {
        return 0xC0000000u | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | 0x5A;
    }

    // A w x h RGBA PNG of the pattern at name (inside the test's folder).
    void WritePng(const std::string& name, int w, int h) { Put(name, makeArgbPng(w, h, Pattern)); }
    void Put(const std::string& name, const Bytes& bytes) { dir.Write(name, std::string(bytes.begin(), bytes.end())); }

    // The texel value at (x, y) of t.
    static uint32_t Texel(CBaseTexture* t, int x, int y) {
        int pitch = 0;
        const plat::Rect r{x, y, 1, 1};
        const auto* p = static_cast<const uint8_t*>(t->Lock(&pitch, &r));
        if (!p) return 0xDEADBEEF;
        const uint32_t v = pixLoad(p, t->m_format->bytesPerPixel);
        t->Unlock();
        return v;
    }

    int Pages() const {
        int n = 0;
        for (int i = 0; i < g_grTextureTable.count; ++i)
            if (g_grTextureTable[i] && g_grTextureTable[i]->m_slots.HasMap()) ++n;
        return n;
    }
};
