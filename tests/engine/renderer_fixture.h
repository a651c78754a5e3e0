#pragma once
// The renderer opened on a recording device (or, for pixel tests, on the
// OpenGL device of a hidden offscreen window), and closed after each test.
// The test's folder is the start and current folder: game.ini, the error
// log and texture dumps are there.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/renderer.h"
#include "engine/graphics/resman.h"
#include "platform/gpu/recording_device.h"
#include "platform/window/window.h"
#include "tests/engine/user_fixture.h"
#include "tests/support/hidden_window.h"

class RendererTest : public HiddenWindowSuite<UserTest> {
protected:
    void SetUp() override {
        UserTest::SetUp();
        g_grSceneState = -1;
        s_events.clear();
        if (!recording) return;
        grPlatform platform;
        platform.createDevice = [this](plat::Window&, const plat::DeviceDesc& d,
                                       std::string* error) -> std::unique_ptr<plat::Device> {
            ++devicesMade;
            if (failCreations > 0) {
                --failCreations;
                *error = "no device in this test";
                return nullptr;
            }
            lastVsync = d.vsync;
            plat::DeviceDesc made = d;
            if (d.fullScreen) {
                made.width = desktop.width;
                made.height = desktop.height;
            }
            auto device = std::make_unique<plat::RecordingDevice>(made);
            device->SetCaps(caps);
            device->SetBackBufferFormat(backFormat);
            for (plat::PixelFormat f : refused) device->RefuseFormat(f);
            for (plat::PixelFormat f : accepted) device->RefuseFormat(f, false);
            rec = device.get();
            return device;
        };
        platform.desktopMode = [this](plat::DisplayMode* mode) {
            *mode = desktop;
            return true;
        };
        grSetPlatform(platform);
    }

    void TearDown() override {
        grDone(false);
        grSetPlatform(grPlatform());
        grSetGameEventProc(nullptr);
        grSetSpriteTableOps(grSpriteTableOps());
        grSetMarginSpriteDrawer(nullptr, nullptr);
        g_grSceneState = -1;
        g_grClip = grClipRect();
        rec = nullptr;
        UserTest::TearDown();
    }

    void Open(int width = 800, int height = 600, int fullScreen = 0) {
        ASSERT_EQ(0, grInit(width, height, 32, fullScreen, 0, s_window.get()));
        ASSERT_TRUE(g_grDevice);
    }

    // The log from line `from` on, keeping lines that begin with one of the
    // words (all lines when none are given).
    std::vector<std::string> Calls(size_t from = 0, std::vector<std::string> words = {}) const {
        std::vector<std::string> out;
        const auto& calls = rec->Calls();
        for (size_t i = from; i < calls.size(); ++i) {
            bool keep = words.empty();
            for (const std::string& w : words)
                if (calls[i].compare(0, w.size() + 1, w + " ") == 0 || calls[i] == w) keep = true;
            if (keep) out.push_back(calls[i]);
        }
        return out;
    }

    static void RecordEvent(int code, int a, int b) { s_events.push_back({code, a, b}); }

    bool recording = true;
    bool lastVsync = false;
    plat::RecordingDevice* rec = nullptr;
    int devicesMade = 0;
    int failCreations = 0;
    plat::DisplayMode desktop{1920, 1200, 60, plat::PixelFormat::X8R8G8B8};
    plat::DeviceCaps caps{2048, 2048, true, true, true};
    plat::PixelFormat backFormat = plat::PixelFormat::X8R8G8B8;
    std::vector<plat::PixelFormat> refused, accepted;

    struct Event {
        int code, a, b;
    };
    static inline std::vector<Event> s_events;
};

// A quad from (x1, y1) to (x2, y2) of one colour, texture corners 0..1.
inline void AppendQuad(float x1, float y1, float x2, float y2, uint32_t colour, const sRenderState& state,
                       CBaseTexture* texture = nullptr, uint32_t specular = 0) {
    const sVertexXYZDST1 v[4] = {{x1, y1, 0.5f, colour, specular, 0, 0},
                                 {x2, y1, 0.5f, colour, specular, 1, 0},
                                 {x1, y2, 0.5f, colour, specular, 0, 1},
                                 {x2, y2, 0.5f, colour, specular, 1, 1}};
    g_grRenderBatch.Append(v, 4, GR_QUADLIST, 1, state, texture, nullptr);
}

// A registered texture of size w x h filled with one 0xAARRGGBB colour.
inline CBaseTexture* SolidTexture(int w, int h, uint32_t argb, const sPixelFormat* format = &kPixelFormatA8R8G8B8) {
    CBaseTexture* t = grRegisterTexture(new CBitmapTexture(w, h, format));
    if (!t) return nullptr;
    int pitch = 0;
    auto* bits = static_cast<uint8_t*>(t->Lock(&pitch));
    if (!bits) return t;
    const uint32_t texel = pixPack(*format, argb >> 16, argb >> 8, argb, argb >> 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixStore(bits + y * pitch + x * format->bytesPerPixel, texel, format->bytesPerPixel);
    t->Unlock();
    t->m_refCount = 1;
    return t;
}

// The renderer on the OpenGL device, read back pixel by pixel.
struct PixelTest : RendererTest {
    // The drawing surface is the window's: a suite opens it as large as its
    // largest screen.
    static void OpenSurface(int w, int h) {
        plat::WindowDesc desc;
        desc.width = w;
        desc.height = h;
        std::string error;
        s_window = OpenHiddenWindow(desc, &error);
        ASSERT_TRUE(s_window) << error;
    }
    // One frame on black: draw() runs inside the scene, and the top-left
    // w x h pixels are read back before the present, row by row.
    template <class Draw>
    static std::vector<uint32_t> DrawFrame(int w, int h, Draw draw) {
        grBeginScene();
        const sColor4c black(0, 0, 0, 255);
        grClear(nullptr, &black);
        draw();
        grFlush();
        std::vector<uint32_t> pixels = g_grDevice->ReadPixels(nullptr, plat::Rect{0, 0, w, h});
        grPresent(nullptr, nullptr);
        return pixels;
    }
    void SetUp() override {
        recording = false;
        RendererTest::SetUp();
    }
    void OpenGl(int w, int h, int full = 0) {
        ASSERT_EQ(0, grInit(w, h, 32, full, 0, s_window.get()));
        ASSERT_TRUE(g_grDevice);
    }
    uint32_t At(int x, int y, CRenderTarget* target = nullptr) {
        grFlush();
        plat::RenderTarget* surface = target ? target->m_surface->DeviceSurface() : nullptr;
        const std::vector<uint32_t> p = g_grDevice->ReadPixels(surface, plat::Rect{x, y, 1, 1});
        return p.empty() ? 0xDEADBEEFu : p[0];
    }
};

// Each channel within two steps.
inline testing::AssertionResult Near(uint32_t got, uint32_t want) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = int(got >> shift & 0xFF), b = int(want >> shift & 0xFF);
        if (std::abs(a - b) > 2)
            return testing::AssertionFailure() << std::hex << "got " << got << ", want " << want;
    }
    return testing::AssertionSuccess();
}
