// The OpenGL device drawn headless and read back: formats, stage operations,
// blending, masks, clipping, render targets, the letterbox and device loss.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gpu/gl_device.h"
#include "platform/window/window.h"
#include "tests/platform/test_util.h"
#include "tests/support/hidden_window.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace plat;

// Draws small scenes with the OpenGL device on a hidden window and compares the pixels read back
// with colours worked out by hand or by a model of the stage and blend formulas. The fixture opens
// the window, device and vertex buffer and begins a scene with stage 0 showing the vertex colour;
// a test then changes states, draws through Quad and reads with Pixel or ReadPixels. Device state
// is kept from one draw to the next, so loops have to set again whatever they depend on. Later
// tests cover loss and reset, start-up and the cache of compiled programs.
constexpr int kWidth = 64;
constexpr int kHeight = 48;

// The renderer's projection for a clip rectangle: half a pixel to the top
// left, then the rectangle onto the viewport, y down.
Matrix4 Ortho(float x, float y, float w, float h) {
    Matrix4 m;
    // x maps to -1 and x + w to 1, while y maps to 1 and y + h to -1. The third group of four is
    // zero, so the vertex z has no influence and every point gets depth 0 and w 1. For w = 64 one
    // pixel is 2/64 wide in clip space.
    const float p[16] = {2 / w, 0, 0, 0, 0, -2 / h, 0, 0, 0, 0, 0, 0, -(2 * x / w + 1), 2 * y / h + 1, 0, 1};
    std::memcpy(m.m, p, sizeof p);
    // p[4] and p[1] are zero, so these two lines come down to -1/w and +1/h, half of the 2/w and
    // 2/h that a pixel measures.
    m.m[12] += -0.5f * p[0] - 0.5f * p[4];
    m.m[13] += -0.5f * p[1] - 0.5f * p[5];
    return m;
}

uint8_t Channel(uint32_t c, int shift) { return uint8_t((c >> shift) & 0xFF); }

::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance) {
    for (int shift : {0, 8, 16, 24})
        if (std::abs(int(Channel(actual, shift)) - int(Channel(expected, shift))) > tolerance)
            return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
    return ::testing::AssertionSuccess();
}

// Owns the window, the device on it and one 256-vertex buffer shared by the draws. SetUp leaves
// the scene open, so a test that needs it closed, as the loss and reset test does, calls EndScene
// itself. Filters are set to Point so that colours come through unmixed.
class GlDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        WindowDesc wd;
        wd.width = kWidth;
        wd.height = kHeight;
        window = OpenHiddenWindow(wd, &error);
        ASSERT_TRUE(window) << error;
        DeviceDesc dd;
        dd.width = kWidth;
        dd.height = kHeight;
        device = CreateGlDevice(*window, dd, &error);
        ASSERT_TRUE(device) << error;
        vb = device->CreateVertexBuffer(VertexFormat::XYZDST2, 256);
        ASSERT_TRUE(vb);
        ASSERT_TRUE(device->BeginScene());
        UseTarget(nullptr, kWidth, kHeight);
        // With specular on, a non-zero specular argument of Quad is added on top of the stage
        // result. SelectArg2 takes the vertex diffuse colour, so a quad shows its own colour until
        // a test selects the texture with SelectArg1.
        device->SetSpecularEnabled(true);
        device->SetColorOp(0, TextureOp::SelectArg2);
        device->SetAlphaOp(0, TextureOp::SelectArg2);
        device->SetFilter(0, TextureFilter::Point, TextureFilter::Point);
        device->SetFilter(1, TextureFilter::Point, TextureFilter::Point);
        device->SetAddressMode(0, TextureAddress::Clamp, TextureAddress::Clamp);
    }

    // Target and projection change together so that quad coordinates are pixels of the current
    // target, with null meaning the back buffer. No viewport is set here: the tests rely on
    // SetRenderTarget making it cover the new target.
    void UseTarget(RenderTarget* target, int w, int h) {
        device->SetRenderTarget(target);
        device->SetTransform(TransformKind::Projection, Ortho(0, 0, float(w), float(h)));
    }

    // One quad, corners given top-left, top-right, bottom-left, bottom-right
    // as the renderer's batch orders them, drawn as a strip.
    void Quad(float x0, float y0, float x1, float y1, uint32_t diffuse, uint32_t specular = 0, float u0 = 0,
              float v0 = 0, float u1 = 1, float v1 = 1) {
        // Each quad overwrites the first four vertices of the shared buffer. When the lock fails,
        // ASSERT_TRUE leaves only Quad; the test goes on with nothing drawn.
        auto* v = static_cast<sVertexXYZDST2*>(vb->Lock(0, 4, LockMode::Discard));
        ASSERT_TRUE(v);
        v[0] = {x0, y0, 0.5f, diffuse, specular, u0, v0, u0, v0};
        v[1] = {x1, y0, 0.5f, diffuse, specular, u1, v0, u1, v0};
        v[2] = {x0, y1, 0.5f, diffuse, specular, u0, v1, u0, v1};
        v[3] = {x1, y1, 0.5f, diffuse, specular, u1, v1, u1, v1};
        vb->Unlock();
        device->SetStreamSource(vb.get());
        device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
    }

    std::unique_ptr<Texture> SolidTexture(PixelFormat format, uint32_t packed, int size = 4) {
        auto t = device->CreateTexture(size, size, format);
        EXPECT_TRUE(t);
        if (!t) return t;
        int pitch = 0;
        auto* bits = static_cast<uint8_t*>(t->Lock(nullptr, &pitch));
        EXPECT_TRUE(bits);
        const int bpp = PixelFormatBytes(format);
        // Copies the low bytes of packed on a little-endian machine, so a 16-bit 0x8F40 is stored
        // as 40 8F. Rows are found through pitch, which may be larger than size * bpp.
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) std::memcpy(bits + y * pitch + x * bpp, &packed, size_t(bpp));
        t->Unlock();
        return t;
    }

    uint32_t Pixel(RenderTarget* target, int x, int y) {
        std::vector<uint32_t> p = device->ReadPixels(target, Rect{x, y, 1, 1});
        // The odd value stands for a refused read; it differs from the colours the tests expect
        // and so turns up as a failed check.
        return p.empty() ? 0xDEADBEEF : p[0];
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<Device> device;
    std::unique_ptr<VertexBuffer> vb;
};

TEST_F(GlDeviceTest, TexturesOfEveryFormatDrawTexelForPixel) {
    // Expected channels are the packed ones widened to 8 bits: in R5G6B5 a green of 32 gives 32 *
    // 255 / 63 = 129.5, so 0x82, and in X1R5G5B5 a red of 16 gives 16 * 255 / 31 = 131.6, so 0x84.
    // Formats without alpha bits read as alpha 0xFF.
    struct Case {
        PixelFormat format;
        uint32_t packed;
        uint32_t expected;
    } cases[] = {
        {PixelFormat::A8R8G8B8, 0x80C04020, 0x80C04020},
        {PixelFormat::X8R8G8B8, 0x00C04020, 0xFFC04020},
        {PixelFormat::R5G6B5, (31u << 11) | (32u << 5) | 0u, 0xFFFF8200},
        {PixelFormat::X1R5G5B5, (16u << 10) | (31u << 5) | 8u, 0xFF84FF42},
        {PixelFormat::A1R5G5B5, (1u << 15) | (31u << 10), 0xFFFF0000},
        {PixelFormat::A1R5G5B5, 31u, 0x000000FF},
        {PixelFormat::A4R4G4B4, 0x8F40, 0x88FF4400},
    };
    // A separate target is used because it keeps alpha; the back buffer reads as opaque, which
    // would hide the 0x80, 0x88 and 0x00 alphas expected here.
    auto target = device->CreateRenderTarget(16, 16);
    ASSERT_TRUE(target);
    UseTarget(target.get(), 16, 16);
    device->SetColorOp(0, TextureOp::SelectArg1);
    device->SetAlphaOp(0, TextureOp::SelectArg1);
    for (const Case& c : cases) {
        SCOPED_TRACE(PixelFormatName(c.format));
        ASSERT_TRUE(device->SupportsTextureFormat(c.format));
        auto texture = SolidTexture(c.format, c.packed);
        device->SetTexture(0, texture.get());
        Quad(0, 0, 16, 16, 0xFFFFFFFF);
        EXPECT_TRUE(Near(Pixel(target.get(), 5, 5), c.expected, 1));
    }
    EXPECT_FALSE(device->SupportsTextureFormat(PixelFormat::R8G8B8));
}

TEST_F(GlDeviceTest, UnscaledQuadCopiesEachTexelToItsPixel) {
    // A pattern with a distinct texel everywhere catches a half-pixel or
    // row-order slip, with point and with linear filtering.
    auto texture = device->CreateTexture(8, 8, PixelFormat::A8R8G8B8);
    ASSERT_TRUE(texture);
    int pitch = 0;
    auto* bits = static_cast<uint8_t*>(texture->Lock(nullptr, &pitch));
    ASSERT_TRUE(bits);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Red grows by 32 with each column and green by 32 with each row, up to 7 * 32 = 224.
            // A slip of one texel is therefore 32 steps off, far beyond the tolerance of 1.
            const uint32_t texel = 0xFF000000u | uint32_t(x * 32) << 16 | uint32_t(y * 32) << 8 | 0x10;
            std::memcpy(bits + y * pitch + x * 4, &texel, 4);
        }
    texture->Unlock();
    device->SetTexture(0, texture.get());
    device->SetColorOp(0, TextureOp::SelectArg1);
    device->SetAlphaOp(0, TextureOp::SelectArg1);
    for (TextureFilter filter : {TextureFilter::Point, TextureFilter::Linear}) {
        device->SetFilter(0, filter, filter);
        device->Clear(nullptr, 0);
        // The quad is 8 pixels wide for 8 texels, so each pixel centre meets a texel centre and
        // linear filtering has nothing to mix; it has to give the same result as point filtering.
        Quad(10, 20, 18, 28, 0xFFFFFFFF);
        std::vector<uint32_t> pixels = device->ReadPixels(nullptr, Rect{10, 20, 8, 8});
        ASSERT_EQ(pixels.size(), 64u);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_TRUE(Near(pixels[size_t(y * 8 + x)],
                                 0xFF000000u | uint32_t(x * 32) << 16 | uint32_t(y * 32) << 8 | 0x10, 1))
                    << "texel " << x << "," << y;
        EXPECT_EQ(Pixel(nullptr, 9, 20), 0xFF000000u);
        EXPECT_EQ(Pixel(nullptr, 18, 27), 0xFF000000u);
    }
}

TEST_F(GlDeviceTest, AddressModesWrapOrClampBeyondTheTexture) {
    // Two texels, red then green, stretched over u = 0 .. 2.
    auto texture = device->CreateTexture(2, 2, PixelFormat::X8R8G8B8);
    ASSERT_TRUE(texture);
    int pitch = 0;
    auto* bits = static_cast<uint32_t*>(texture->Lock(nullptr, &pitch));
    ASSERT_TRUE(bits);
    bits[0] = bits[pitch / 4] = 0xFF0000;
    bits[1] = bits[pitch / 4 + 1] = 0x00FF00;
    texture->Unlock();
    device->SetTexture(0, texture.get());
    device->SetColorOp(0, TextureOp::SelectArg1);
    device->SetAlphaOp(0, TextureOp::SelectArg1);
    const struct {
        TextureAddress mode;
        uint32_t expected[4];
    } cases[] = {
        {TextureAddress::Wrap, {0xFFFF0000, 0xFF00FF00, 0xFFFF0000, 0xFF00FF00}},
        {TextureAddress::Clamp, {0xFFFF0000, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00}},
    };
    for (const auto& c : cases) {
        device->SetAddressMode(0, c.mode, c.mode);
        // u runs from 0 to 2 over 8 pixels, so a texel half a unit wide covers 2 pixels. Pixel 4
        // has its centre at u = 4.5 * 2 / 8 = 1.125: wrapped that is 0.125, the red texel, and
        // clamped it is the green edge.
        Quad(0, 0, 8, 2, 0xFFFFFFFF, 0, 0, 0, 2, 1);
        const std::vector<uint32_t> row = device->ReadPixels(nullptr, Rect{0, 0, 8, 1});
        ASSERT_EQ(row.size(), 8u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(row[size_t(i * 2)], c.expected[i]) << "mode " << int(c.mode) << " pixel " << i * 2;
            EXPECT_EQ(row[size_t(i * 2 + 1)], c.expected[i]) << "mode " << int(c.mode) << " pixel " << i * 2 + 1;
        }
    }
}

TEST_F(GlDeviceTest, StageOperationsCombineTextureDiffuseAndSpecular) {
    // Modulate gives alpha 0x80 * 0x40 / 255 = 0x20, red 0xFF * 0x80 / 255 = 0x80, green 0x40 and
    // blue 0x20, hence 0x20804020. Add gives 0xC0FFFFC0, as 0x80 + 0x80 in green is cut off at
    // 0xFF.
    const uint32_t texel = 0x80FF8040, diffuse = 0x40808080;
    auto t0 = SolidTexture(PixelFormat::A8R8G8B8, texel);
    auto t1 = SolidTexture(PixelFormat::A8R8G8B8, 0xFF00FF00);
    auto target = device->CreateRenderTarget(8, 8);
    ASSERT_TRUE(target);
    UseTarget(target.get(), 8, 8);
    // A stage 0 colour operation of Disable switches off the whole stage, so alpha comes from
    // diffuse too even though alpha0 selects the texture. Specular raises only the colour
    // channels, and a stage without a texture reads white, which leaves a modulated value as it
    // was.
    struct Case {
        const char* name;
        TextureOp color0, alpha0, color1;
        bool texture0, texture1;
        uint32_t specular;
        uint32_t expected;
    } cases[] = {
        {"texture alone", TextureOp::SelectArg1, TextureOp::SelectArg1, TextureOp::Disable, true, false, 0, texel},
        {"diffuse alone", TextureOp::SelectArg2, TextureOp::SelectArg2, TextureOp::Disable, true, false, 0, diffuse},
        {"modulate", TextureOp::Modulate, TextureOp::Modulate, TextureOp::Disable, true, false, 0, 0x20804020},
        {"colour modulated, alpha of the texture", TextureOp::Modulate, TextureOp::SelectArg1, TextureOp::Disable,
         true, false, 0, 0x80804020},
        {"alpha disabled passes diffuse", TextureOp::SelectArg1, TextureOp::Disable, TextureOp::Disable, true, false,
         0, 0x40FF8040},
        {"add saturates", TextureOp::Add, TextureOp::Add, TextureOp::Disable, true, false, 0, 0xC0FFFFC0},
        {"no texture reads white", TextureOp::Modulate, TextureOp::Modulate, TextureOp::Disable, false, false, 0,
         diffuse},
        {"colour disabled shows diffuse", TextureOp::Disable, TextureOp::SelectArg1, TextureOp::Disable, true, false,
         0, diffuse},
        {"specular is added", TextureOp::SelectArg1, TextureOp::SelectArg1, TextureOp::Disable, true, false,
         0x00102030, 0x80FFA070},
        {"stage 1 modulates", TextureOp::SelectArg1, TextureOp::SelectArg1, TextureOp::Modulate, true, true, 0,
         0x80008000},
        {"stage 1 without texture", TextureOp::SelectArg1, TextureOp::SelectArg1, TextureOp::Modulate, true, false,
         0, texel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->SetColorOp(0, c.color0);
        device->SetAlphaOp(0, c.alpha0);
        device->SetColorOp(1, c.color1);
        device->SetTexture(0, c.texture0 ? t0.get() : nullptr);
        device->SetTexture(1, c.texture1 ? t1.get() : nullptr);
        device->Clear(nullptr, 0);
        Quad(0, 0, 8, 8, diffuse, c.specular);
        EXPECT_TRUE(Near(Pixel(target.get(), 3, 3), c.expected, 2));
    }
}

// Combinations of stage operations, textures, specular and alpha test, one
// after another, against the stage formula: each gets a program of its
// own, and nothing of an earlier one may leak into the next.
TEST_F(GlDeviceTest, EveryStateCombinationDrawsItsStageFormula) {
    const uint32_t texel0 = 0x80FF8040, texel1 = 0xC0306090, diffuse = 0x60A04020, background = 0x01020304;
    auto t0 = SolidTexture(PixelFormat::A8R8G8B8, texel0);
    auto t1 = SolidTexture(PixelFormat::A8R8G8B8, texel1);
    // The 17 pairs with two stage-1 settings and one or two textures give 68 combinations, the 5
    // renderer states another 20; 88 in all fit the 256 pixels.
    constexpr int kSide = 16;  // one pixel a combination
    auto target = device->CreateRenderTarget(kSide, kSide);
    ASSERT_TRUE(target);
    UseTarget(target.get(), kSide, kSide);
    device->Clear(nullptr, background);
    // Models one stage operation on channels from 0 to 1: a1 is the texture and a2 the value
    // coming in, which is the diffuse colour in stage 0 and the stage 0 result in stage 1. Disable
    // passes a2 on.
    auto op = [](TextureOp o, float a1, float a2) {
        switch (o) {
            case TextureOp::Disable:
            case TextureOp::SelectArg2: return a2;
            case TextureOp::SelectArg1: return a1;
            case TextureOp::Modulate: return a1 * a2;
            case TextureOp::Add: return std::min(1.0f, a1 + a2);
        }
        return a2;
    };
    auto channel = [](uint32_t c, int shift) { return float(Channel(c, shift)) / 255.0f; };
    struct Drawn {
        std::string name;
        uint32_t expected;
    };
    std::vector<Drawn> drawn;
    struct Combination {
        TextureOp c0, a0, c1;
        int textures;  // stages with a texture
        uint32_t specular;
        bool alphaTest;
    };
    std::vector<Combination> combinations;
    // Every pair of stage-0 operations, with stage 1 off and on.
    const TextureOp ops[] = {TextureOp::Disable, TextureOp::SelectArg1, TextureOp::SelectArg2, TextureOp::Modulate};
    std::vector<std::pair<TextureOp, TextureOp>> pairs;
    for (TextureOp c0 : ops)
        for (TextureOp a0 : ops) pairs.push_back({c0, a0});
    pairs.push_back({TextureOp::Add, TextureOp::Add});
    for (auto [c0, a0] : pairs)
        for (TextureOp c1 : {TextureOp::Disable, TextureOp::Modulate})
            for (int textures : {1, 2}) combinations.push_back({c0, a0, c1, textures, 0, false});
    // The renderer's own states without a texture, with specular and alpha test.
    const std::pair<TextureOp, TextureOp> used[] = {{TextureOp::Modulate, TextureOp::Modulate},
                                                    {TextureOp::SelectArg1, TextureOp::SelectArg1},
                                                    {TextureOp::SelectArg2, TextureOp::SelectArg2},
                                                    {TextureOp::SelectArg2, TextureOp::Disable},
                                                    {TextureOp::SelectArg1, TextureOp::Disable}};
    for (auto [c0, a0] : used) {
        combinations.push_back({c0, a0, TextureOp::Disable, 0, 0, false});
        combinations.push_back({c0, a0, TextureOp::Disable, 1, 0x00402010u, false});
        combinations.push_back({c0, a0, TextureOp::Modulate, 2, 0, true});
        combinations.push_back({c0, a0, TextureOp::Disable, 1, 0x00402010u, true});
    }
    for (const Combination& k : combinations) {
        const auto [c0, a0, c1, textures, specular, alphaTest] = k;
        device->SetColorOp(0, c0);
        device->SetAlphaOp(0, a0);
        device->SetColorOp(1, c1);
        device->SetAlphaOp(1, TextureOp::Disable);
        device->SetTexture(0, textures > 0 ? t0.get() : nullptr);
        device->SetTexture(1, textures > 1 ? t1.get() : nullptr);
        device->SetAlphaTest(alphaTest, 0x30);
        // The number of combinations drawn so far picks the pixel, row by row: the 21st, with
        // drawn.size() at 20, goes to x = 4, y = 1. ReadPixels returns the same order, so
        // pixels[i] belongs to drawn[i].
        const float x = float(drawn.size() % kSide), y = float(drawn.size() / kSide);
        Quad(x, y, x + 1, y + 1, diffuse, specular);
        uint32_t expected = 0;
        float alpha = 0;
        for (int shift : {0, 8, 16, 24}) {
            const float t = textures > 0 ? channel(texel0, shift) : 1.0f;
            const float d = channel(diffuse, shift);
            const bool isAlpha = shift == 24;
            float c = d;
            // When the stage 0 colour operation is Disable, the chain ends there: alpha stays
            // diffuse and stage 1 is ignored, whatever a0 and c1 say.
            if (c0 != TextureOp::Disable) {
                c = op(isAlpha ? a0 : c0, t, d);
                if (c1 != TextureOp::Disable && !isAlpha) c = op(c1, textures > 1 ? channel(texel1, shift) : 1.0f, c);
            }
            if (!isAlpha) c = std::min(1.0f, c + channel(specular, shift));
            if (isAlpha) alpha = c;
            expected |= uint32_t(std::lround(c * 255.0f)) << shift;
        }
        // The alpha is rounded to 8 bits before the test. Modulate makes 0x80 * 0x60 / 255 =
        // 48.19, which rounds to 0x30 and is dropped, leaving the background; compared unrounded,
        // it would pass as above 48.
        if (alphaTest && std::lround(alpha * 255.0f) <= 0x30) expected = background;
        std::ostringstream name;
        name << "ops " << int(c0) << " " << int(a0) << " " << int(c1) << " textures " << textures << " specular "
             << specular << " alpha test " << alphaTest;
        drawn.push_back({name.str(), expected});
    }
    ASSERT_LE(drawn.size(), size_t(kSide * kSide));
    const std::vector<uint32_t> pixels = device->ReadPixels(target.get(), Rect{0, 0, kSide, kSide});
    ASSERT_EQ(pixels.size(), size_t(kSide * kSide));
    for (size_t i = 0; i < drawn.size(); ++i) EXPECT_TRUE(Near(pixels[i], drawn[i].expected, 1)) << drawn[i].name;
}

TEST_F(GlDeviceTest, BlendModesMixSourceAndDestination) {
    // Destination 0x80204060 (alpha 0.5); source diffuse 0x40FF8000.
    const uint32_t dst = 0x80204060, src = 0x40FF8000;
    // Computes the expected pixel as source times sf plus destination times df, clamped, with
    // alpha mixed like the colours. For SrcAlpha and InvSrcAlpha the red channel is 255 * 64 / 255
    // + 32 * 191 / 255 = 87.97, so 0x58, and the whole pixel 0x70585048.
    auto mix = [](uint32_t s, uint32_t d, BlendFactor sf, BlendFactor df) {
        auto factor = [&](BlendFactor f, int shift) {
            const float sa = Channel(s, 24) / 255.0f, da = Channel(d, 24) / 255.0f;
            const float sc = Channel(s, shift) / 255.0f, dc = Channel(d, shift) / 255.0f;
            switch (f) {
                case BlendFactor::Zero: return 0.0f;
                case BlendFactor::One: return 1.0f;
                case BlendFactor::SrcColor: return sc;
                case BlendFactor::InvSrcColor: return 1 - sc;
                case BlendFactor::SrcAlpha: return sa;
                case BlendFactor::InvSrcAlpha: return 1 - sa;
                case BlendFactor::DestAlpha: return da;
                case BlendFactor::InvDestAlpha: return 1 - da;
                case BlendFactor::DestColor: return dc;
                case BlendFactor::InvDestColor: return 1 - dc;
            }
            return 0.0f;
        };
        uint32_t out = 0;
        for (int shift : {0, 8, 16, 24}) {
            float v = Channel(s, shift) / 255.0f * factor(sf, shift) + Channel(d, shift) / 255.0f * factor(df, shift);
            out |= uint32_t(std::lround(std::min(1.0f, v) * 255.0f)) << shift;
        }
        return out;
    };
    auto target = device->CreateRenderTarget(8, 8);
    ASSERT_TRUE(target);
    UseTarget(target.get(), 8, 8);
    device->SetBlendEnabled(true);
    const std::pair<BlendFactor, BlendFactor> pairs[] = {
        {BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha}, {BlendFactor::One, BlendFactor::One},
        {BlendFactor::One, BlendFactor::Zero},             {BlendFactor::SrcAlpha, BlendFactor::One},
        {BlendFactor::One, BlendFactor::InvSrcAlpha},      {BlendFactor::Zero, BlendFactor::InvSrcAlpha},
        {BlendFactor::DestAlpha, BlendFactor::One},        {BlendFactor::InvDestAlpha, BlendFactor::DestColor},
    };
    for (auto [sf, df] : pairs) {
        SCOPED_TRACE(::testing::Message() << int(sf) << " " << int(df));
        device->Clear(nullptr, dst);
        device->SetBlendFactors(sf, df);
        Quad(0, 0, 8, 8, src);
        EXPECT_TRUE(Near(Pixel(target.get(), 4, 4), mix(src, dst, sf, df), 2));
    }
    // Without blending the factors do not matter.
    device->SetBlendEnabled(false);
    device->SetBlendFactors(BlendFactor::Zero, BlendFactor::One);
    Quad(0, 0, 8, 8, src);
    EXPECT_TRUE(Near(Pixel(target.get(), 4, 4), src, 1));
}

TEST_F(GlDeviceTest, BackBufferReadsAsOpaqueForDestinationAlpha) {
    device->Clear(nullptr, 0x00102030);
    EXPECT_EQ(Pixel(nullptr, 1, 1), 0xFF102030u);
    device->SetBlendEnabled(true);
    // The result is the destination times its own alpha. Read as 1 it leaves 0x102030 unchanged;
    // were the cleared alpha of 0 used, the pixel would turn black.
    device->SetBlendFactors(BlendFactor::Zero, BlendFactor::DestAlpha);
    Quad(0, 0, 8, 8, 0x00FFFFFF);
    EXPECT_TRUE(Near(Pixel(nullptr, 1, 1), 0xFF102030u, 1));
}

TEST_F(GlDeviceTest, WriteMaskAndAlphaTestLimitWhatIsWritten) {
    auto target = device->CreateRenderTarget(8, 8);
    ASSERT_TRUE(target);
    UseTarget(target.get(), 8, 8);
    device->Clear(nullptr, 0x80112233);
    device->SetColorWriteMask(8);  // alpha only
    // The mask lets only the alpha byte through, so 0x80112233 becomes 0x20112233. The same value
    // is expected later under the left quad, which the alpha test drops.
    Quad(0, 0, 8, 8, 0x20FFFFFF);
    EXPECT_TRUE(Near(Pixel(target.get(), 2, 2), 0x20112233, 1));
    device->SetColorWriteMask(0xF);
    device->SetAlphaTest(true, 0x40);
    Quad(0, 0, 4, 8, 0x40FF0000);  // not above the reference: dropped
    Quad(4, 0, 8, 8, 0x41FF0000);
    EXPECT_TRUE(Near(Pixel(target.get(), 1, 1), 0x20112233, 1));
    EXPECT_TRUE(Near(Pixel(target.get(), 6, 1), 0x41FF0000, 1));
}

TEST_F(GlDeviceTest, ViewportAndScissorClipDrawsAndClears) {
    device->Clear(nullptr, 0xFF000000);
    device->SetViewport(Viewport{8, 4, 16, 8});
    device->SetTransform(TransformKind::Projection, Ortho(0, 0, 16, 8));
    device->Clear(nullptr, 0xFF0000FF);  // only inside the viewport
    Quad(-100, -100, 100, 100, 0xFF00FF00);
    // The scissor is given in target pixels, not relative to the viewport, and reaches far past
    // it. Red therefore lands only where both overlap: x from 20 to 23 and y from 4 to 11.
    const Rect scissor{20, 4, 100, 100};
    device->SetScissor(&scissor);
    Quad(-100, -100, 100, 100, 0xFFFF0000);
    device->SetScissor(nullptr);
    struct Probe {
        int x, y;
        uint32_t expected;
    } probes[] = {{7, 6, 0xFF000000}, {8, 4, 0xFF00FF00}, {19, 11, 0xFF00FF00}, {20, 4, 0xFFFF0000},
                  {23, 11, 0xFFFF0000}, {24, 6, 0xFF000000}, {10, 12, 0xFF000000}, {10, 3, 0xFF000000}};
    for (const Probe& p : probes) EXPECT_EQ(Pixel(nullptr, p.x, p.y), p.expected) << p.x << "," << p.y;
}

TEST_F(GlDeviceTest, LinesAndIndexedQuadsDraw) {
    device->Clear(nullptr, 0xFF000000);
    auto* v = static_cast<sVertexXYZDST2*>(vb->Lock(0, 10, LockMode::Discard));
    ASSERT_TRUE(v);
    // Two quads in the batch order, then a horizontal line.
    const float quads[2][4] = {{0, 0, 4, 4}, {10, 10, 14, 14}};
    for (int q = 0; q < 2; ++q) {
        const float* r = quads[q];
        v[q * 4 + 0] = {r[0], r[1], 0.5f, 0xFFFF0000, 0, 0, 0, 0, 0};
        v[q * 4 + 1] = {r[2], r[1], 0.5f, 0xFFFF0000, 0, 0, 0, 0, 0};
        v[q * 4 + 2] = {r[0], r[3], 0.5f, 0xFFFF0000, 0, 0, 0, 0, 0};
        v[q * 4 + 3] = {r[2], r[3], 0.5f, 0xFFFF0000, 0, 0, 0, 0, 0};
    }
    v[8] = {20.5f, 30.5f, 0.5f, 0xFF00FF00, 0, 0, 0, 0, 0};
    v[9] = {40.5f, 30.5f, 0.5f, 0xFF00FF00, 0, 0, 0, 0, 0};
    vb->Unlock();
    auto ib = device->CreateIndexBuffer(12);
    ASSERT_TRUE(ib);
    uint16_t* idx = ib->Lock(0, 12, LockMode::Discard);
    ASSERT_TRUE(idx);
    for (int q = 0; q < 2; ++q) {
        // Each quad becomes two triangles: 0, 1, 2 and 2, 1, 3 for the first, 4, 5, 6 and 6, 5, 7
        // for the second. Vertices 8 and 9 have no index; the line uses them directly.
        const uint16_t b = uint16_t(4 * q);
        const uint16_t pattern[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1),
                                     uint16_t(b + 3)};
        std::memcpy(idx + 6 * q, pattern, sizeof pattern);
    }
    ib->Unlock();
    device->SetStreamSource(vb.get());
    device->SetIndices(ib.get());
    device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 8, 0, 4);
    device->DrawPrimitive(PrimitiveType::LineList, 8, 1);
    EXPECT_EQ(Pixel(nullptr, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(Pixel(nullptr, 3, 3), 0xFFFF0000u);
    EXPECT_EQ(Pixel(nullptr, 4, 4), 0xFF000000u);
    EXPECT_EQ(Pixel(nullptr, 12, 12), 0xFFFF0000u);
    EXPECT_EQ(Pixel(nullptr, 30, 30), 0xFF00FF00u);
    EXPECT_EQ(Pixel(nullptr, 30, 28), 0xFF000000u);
    // The second quad alone, through a base vertex.
    device->Clear(nullptr, 0xFF000000);
    // The base vertex 4 is added to each index, so the first six indices, with values 0 to 3, now
    // address vertices 4 to 7, the second quad.
    device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 4, 0, 4, 0, 2);
    EXPECT_EQ(Pixel(nullptr, 12, 12), 0xFFFF0000u);
    EXPECT_EQ(Pixel(nullptr, 2, 2), 0xFF000000u);
}

TEST_F(GlDeviceTest, LockedRectangleUpdatesOnlyItsTexels) {
    auto texture = SolidTexture(PixelFormat::A8R8G8B8, 0xFF0000FF, 8);
    ASSERT_TRUE(texture);
    int pitch = 0;
    const Rect part{2, 3, 3, 2};
    auto* bits = static_cast<uint8_t*>(texture->Lock(&part, &pitch));
    ASSERT_TRUE(bits);
    // The pitch is that of the whole texture, 8 texels * 4 bytes, even though the locked part is 3
    // texels wide, and bits points to the part's own first texel (2, 3).
    EXPECT_EQ(pitch, 32);
    EXPECT_EQ(texture->Lock(nullptr, &pitch), nullptr) << "a locked texture cannot be locked twice";
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const uint32_t red = 0xFFFF0000;
            std::memcpy(bits + y * pitch + x * 4, &red, 4);
        }
    texture->Unlock();
    const Rect outside{6, 6, 4, 4};
    EXPECT_EQ(texture->Lock(&outside, &pitch), nullptr);
    device->SetTexture(0, texture.get());
    device->SetColorOp(0, TextureOp::SelectArg1);
    device->SetAlphaOp(0, TextureOp::SelectArg1);
    Quad(0, 0, 8, 8, 0xFFFFFFFF);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 5 && y >= 3 && y < 5;
            EXPECT_EQ(Pixel(nullptr, x, y), inside ? 0xFFFF0000u : 0xFF0000FFu) << x << "," << y;
        }
}

TEST_F(GlDeviceTest, RenderTargetIsDrawnTopUpAndReused) {
    auto target = device->CreateRenderTarget(16, 16);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->GetTexture()->Lock(nullptr, nullptr), nullptr);
    // The second round, in another colour, shows that a target already used as a texture can be
    // drawn to again and that the new content is what gets sampled.
    for (uint32_t colour : {0xFFFF0000u, 0xFF00FF00u}) {
        UseTarget(target.get(), 16, 16);
        device->Clear(nullptr, 0xFF0000FF);
        Quad(0, 0, 16, 8, colour);  // the top half
        // The target is taken off the device before its texture is bound, since OpenGL leaves
        // reading a texture while drawing into it undefined.
        UseTarget(nullptr, kWidth, kHeight);
        device->Clear(nullptr, 0xFF000000);
        device->SetTexture(0, target->GetTexture());
        device->SetColorOp(0, TextureOp::SelectArg1);
        device->SetAlphaOp(0, TextureOp::SelectArg1);
        Quad(20, 10, 36, 26, 0xFFFFFFFF);
        // Back to the vertex colour and no texture; otherwise the next round's quad would draw the
        // target's own texture into the target.
        device->SetColorOp(0, TextureOp::SelectArg2);
        device->SetAlphaOp(0, TextureOp::SelectArg2);
        device->SetTexture(0, nullptr);
        // The copy starts at (20, 10), so (22, 12) is row 2 of the target, in the coloured upper
        // half, and (22, 24) is row 14, in the blue lower half. An upside-down target would swap
        // them.
        EXPECT_EQ(Pixel(nullptr, 22, 12), colour);
        EXPECT_EQ(Pixel(nullptr, 22, 24), 0xFF0000FFu);
        EXPECT_EQ(Pixel(nullptr, 19, 12), 0xFF000000u);
    }
}

TEST_F(GlDeviceTest, LetterboxedViewportFillsTheMiddleOfTheBackBuffer) {
    // A 32 x 32 view on the 64 x 48 back buffer: scale 1.5, margins 8 and 0.
    device->Clear(nullptr, 0xFF000000);
    device->SetViewport(Viewport{8, 0, 48, 48});
    device->SetTransform(TransformKind::Projection, Ortho(0, 0, 32, 32));
    Quad(0, 0, 32, 16, 0xFFFF0000);
    Quad(0, 16, 32, 32, 0xFF00FF00);
    // The view ends at column 8 + 48 - 1 = 55, so 7 and 56 are margin. The two halves meet at view
    // row 16, which is pixel row 16 * 1.5 = 24; row 23 is the last red one.
    EXPECT_EQ(Pixel(nullptr, 7, 10), 0xFF000000u);
    EXPECT_EQ(Pixel(nullptr, 8, 0), 0xFFFF0000u);
    EXPECT_EQ(Pixel(nullptr, 55, 23), 0xFFFF0000u);
    EXPECT_EQ(Pixel(nullptr, 55, 24), 0xFF00FF00u);
    EXPECT_EQ(Pixel(nullptr, 30, 47), 0xFF00FF00u);
    EXPECT_EQ(Pixel(nullptr, 56, 10), 0xFF000000u);
}

TEST_F(GlDeviceTest, LostDeviceIsResetAndTexturesComeBack) {
    auto texture = SolidTexture(PixelFormat::A8R8G8B8, 0xFF336699);
    auto target = device->CreateRenderTarget(8, 8);
    ASSERT_TRUE(target);
    device->EndScene();

    // After ForceLoss(1) the device reports Lost until one Present has been made; that call
    // already returns NotReset.
    device->ForceLoss(1);
    EXPECT_EQ(device->TestCooperativeLevel(), DeviceState::Lost);
    EXPECT_EQ(device->Present(), DeviceState::NotReset);
    EXPECT_EQ(device->TestCooperativeLevel(), DeviceState::NotReset);
    EXPECT_FALSE(device->CreateRenderTarget(8, 8)) << "no new targets until the reset";
    std::string error;
    EXPECT_FALSE(device->Reset(&error));
    // The two are target and vb. The texture is not counted and may stay alive through the reset;
    // its pixels are checked at the end.
    EXPECT_EQ(error, "2 render targets or buffers are still alive");
    target.reset();
    vb.reset();
    ASSERT_TRUE(device->Reset(&error)) << error;
    EXPECT_EQ(device->TestCooperativeLevel(), DeviceState::Ok);

    vb = device->CreateVertexBuffer(VertexFormat::XYZDST2, 16);
    target = device->CreateRenderTarget(8, 8);
    ASSERT_TRUE(vb && target);
    ASSERT_TRUE(device->BeginScene());
    UseTarget(nullptr, kWidth, kHeight);
    device->Clear(nullptr, 0xFF000000);
    device->SetTexture(0, texture.get());
    device->SetColorOp(0, TextureOp::SelectArg1);
    device->SetAlphaOp(0, TextureOp::SelectArg1);
    Quad(0, 0, 4, 4, 0xFFFFFFFF);
    EXPECT_EQ(Pixel(nullptr, 1, 1), 0xFF336699u) << "the texture's pixels survive the reset";
    EXPECT_EQ(device->Present(), DeviceState::Ok);
}

TEST_F(GlDeviceTest, NothingIsDrawnWhileLost) {
    device->Clear(nullptr, 0xFF000000);
    device->ForceLoss(0);
    device->Clear(nullptr, 0xFFFFFFFF);
    Quad(0, 0, 64, 48, 0xFFFFFFFF);
    EXPECT_TRUE(device->ReadPixels(nullptr, Rect{0, 0, 1, 1}).empty());
    vb.reset();
    std::string error;
    ASSERT_TRUE(device->Reset(&error)) << error;
    // The white clear and quad must have left no trace. Alpha is masked out because the back
    // buffer reads as opaque, and the value Pixel returns for a refused read would fail here too.
    EXPECT_EQ(Pixel(nullptr, 0, 0) & 0xFFFFFFu, 0u);
}

TEST_F(GlDeviceTest, BadRequestsAreRefused) {
    EXPECT_FALSE(device->CreateTexture(0, 4, PixelFormat::A8R8G8B8));
    EXPECT_FALSE(device->CreateTexture(device->Caps().maxTextureWidth + 1, 4, PixelFormat::A8R8G8B8));
    EXPECT_FALSE(device->CreateTexture(4, 4, PixelFormat::R8G8B8));
    EXPECT_FALSE(device->CreateTexture(4, 4, PixelFormat::Unknown));
    EXPECT_GE(device->Caps().maxTextureWidth, 512);
    // The rows fit, 40 + 8 = 48, but the columns end at 60 + 8 = 68, past the width of 64.
    // Likewise 250 + 10 vertices exceed the buffer's 256.
    EXPECT_TRUE(device->ReadPixels(nullptr, Rect{60, 40, 8, 8}).empty());
    EXPECT_EQ(vb->Lock(250, 10, LockMode::NoOverwrite), nullptr);
}

TEST_F(GlDeviceTest, ObjectsMayOutliveTheDevice) {
    auto texture = SolidTexture(PixelFormat::A8R8G8B8, 0xFFFFFFFF);
    auto target = device->CreateRenderTarget(8, 8);
    device->SetTexture(0, texture.get());
    // The texture is still set on the device when the device goes. Afterwards it has to be
    // lockable, and releasing the objects must not reach back into the destroyed device.
    device.reset();
    int pitch = 0;
    EXPECT_TRUE(texture->Lock(nullptr, &pitch));
    texture->Unlock();
    texture.reset();
    target.reset();
    vb.reset();
}

TEST(GlDeviceStart, BadScreenSizeIsReported) {
    std::string error;
    auto window = OpenHiddenWindow({}, &error);
    ASSERT_TRUE(window) << error;
    DeviceDesc dd;
    dd.width = 0;
    EXPECT_FALSE(CreateGlDevice(*window, dd, &error));
    // The text is width x height, not a hexadecimal number: 0 is the width set here and 600 the
    // height a DeviceDesc has when none is set.
    EXPECT_EQ(error, "the screen size 0x600 is not valid");
}

TEST(GlDeviceStart, FullScreenTakesTheDesktopSize) {
    std::string error;
    auto window = OpenHiddenWindow({}, &error);
    ASSERT_TRUE(window) << error;
    DisplayMode desktop;
    ASSERT_TRUE(GetDesktopMode(&desktop));
    DeviceDesc dd;
    // This size is ignored with fullScreen set: the back buffer has to take the desktop's, which
    // the checks and the projection use.
    dd.width = 320;
    dd.height = 200;
    dd.fullScreen = true;
    dd.vsync = true;
    auto device = CreateGlDevice(*window, dd, &error);
    ASSERT_TRUE(device) << error;
    EXPECT_EQ(device->BackBufferWidth(), desktop.width);
    EXPECT_EQ(device->BackBufferHeight(), desktop.height);
    EXPECT_EQ(device->BackBufferFormat(), PixelFormat::X8R8G8B8);
    ASSERT_TRUE(device->BeginScene());
    device->Clear(nullptr, 0xFF00FF00);
    // The top-left corner in red: rows stay top-down on every back buffer.
    auto vb = device->CreateVertexBuffer(VertexFormat::XYZDST1, 4);
    ASSERT_TRUE(vb);
    auto* v = static_cast<sVertexXYZDST1*>(vb->Lock(0, 4, LockMode::Discard));
    ASSERT_TRUE(v);
    v[0] = {0, 0, 0.5f, 0xFFFF0000, 0, 0, 0};
    v[1] = {10, 0, 0.5f, 0xFFFF0000, 0, 0, 0};
    v[2] = {0, 10, 0.5f, 0xFFFF0000, 0, 0, 0};
    v[3] = {10, 10, 0.5f, 0xFFFF0000, 0, 0, 0};
    vb->Unlock();
    device->SetColorOp(0, TextureOp::SelectArg2);
    device->SetAlphaOp(0, TextureOp::SelectArg2);
    device->SetTransform(TransformKind::Projection, Ortho(0, 0, float(desktop.width), float(desktop.height)));
    device->SetStreamSource(vb.get());
    device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
    EXPECT_EQ(device->ReadPixels(nullptr, Rect{desktop.width - 1, desktop.height - 1, 1, 1}),
              std::vector<uint32_t>{0xFF00FF00u});
    EXPECT_EQ(device->ReadPixels(nullptr, Rect{9, 9, 1, 1}), std::vector<uint32_t>{0xFFFF0000u});
    EXPECT_EQ(device->ReadPixels(nullptr, Rect{9, 10, 1, 1}), std::vector<uint32_t>{0xFF00FF00u});
    device->EndScene();
    EXPECT_EQ(device->Present(), DeviceState::Ok);
}

}  // namespace

namespace {

std::vector<char> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& path, const std::vector<char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

}  // namespace

// Compiled programs are kept in the cache folder and taken from it at the
// next start; a file that is damaged, cut short or made for other sources
// or another driver is never trusted: the program is compiled again and
// the file written anew.
TEST_F(GlDeviceTest, CompiledProgramsAreKeptBetweenStartsAndBadFilesAreRebuilt) {
    TempFolder cache("gl_programs");
    ASSERT_TRUE(cache.Made());
    vb.reset();
    device.reset();
    // One call is one whole start: it creates a device on the same window, draws, and releases
    // everything, so the next call begins with a new device and what the cache folder holds.
    auto draw = [&]() -> uint32_t {
        std::string error;
        DeviceDesc dd;
        dd.width = kWidth;
        dd.height = kHeight;
        dd.programCache = cache.Path();
        device = CreateGlDevice(*window, dd, &error);
        EXPECT_TRUE(device) << error;
        if (!device) return 0;
        vb = device->CreateVertexBuffer(VertexFormat::XYZDST2, 256);
        auto texture = SolidTexture(PixelFormat::A8R8G8B8, 0xFF80C040);
        device->BeginScene();
        UseTarget(nullptr, kWidth, kHeight);
        device->SetTexture(0, texture.get());
        device->SetColorOp(0, TextureOp::Modulate);
        device->SetAlphaOp(0, TextureOp::Modulate);
        // Modulate gives 0xFF406040: red 0x80 * 0x80 / 255 = 0x40, green 0xC0 * 0x80 / 255 = 0x60,
        // blue 0x40 * 0xFF / 255 = 0x40. The specular value is not added, because unlike SetUp
        // this start does not call SetSpecularEnabled.
        Quad(0, 0, 8, 8, 0xFF8080FF, 0x00100000);
        const uint32_t pixel = Pixel(nullptr, 3, 3);
        device->EndScene();
        vb.reset();
        texture.reset();
        device.reset();
        return pixel;
    };
    auto files = [&] {
        std::vector<std::filesystem::path> out;
        for (const auto& entry : std::filesystem::directory_iterator(cache.Path())) out.push_back(entry.path());
        // A directory is listed in no set order; sorting lets two listings be compared as vectors.
        std::sort(out.begin(), out.end());
        return out;
    };
    const uint32_t first = draw();
    EXPECT_TRUE(Near(first, 0xFF406040, 1));
    const std::vector<std::filesystem::path> kept = files();
    // Mesa gives binaries only with its own shader cache on, which test runs
    // turn off unless MESA_SHADER_CACHE_DISABLE=false is set outside.
    if (kept.empty()) GTEST_SKIP() << "this driver gives no program binaries";
    std::vector<std::vector<char>> bytes;
    for (const auto& f : kept) bytes.push_back(FileBytes(f));
    EXPECT_EQ(draw(), first);
    EXPECT_EQ(files(), kept);  // taken as they are, no new ones
    for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(FileBytes(kept[i]), bytes[i]) << kept[i];

    // Each spoil function takes a copy of the good bytes and returns the damaged file. Byte 8 is
    // the first one after the 8-byte mark "TWGLPRG1", so that case keeps a valid mark and has to
    // be caught by what follows it.
    const struct {
        const char* name;
        std::function<std::vector<char>(std::vector<char>)> spoil;
    } damages[] = {
        {"a byte of the binary changed", [](std::vector<char> b) { b.back() ^= 0x5A; return b; }},
        {"cut short", [](std::vector<char> b) { b.resize(b.size() / 2); return b; }},
        {"made for other sources or another driver", [](std::vector<char> b) { b[8] ^= 1; return b; }},
        {"longer than it says", [](std::vector<char> b) { b.push_back(0); return b; }},
        {"empty", [](std::vector<char>) { return std::vector<char>(); }},
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.name);
        // Damage starts from the bytes saved after the first start, not from the file on disk, so
        // the cases do not add up.
        for (size_t i = 0; i < kept.size(); ++i) WriteBytes(kept[i], d.spoil(bytes[i]));
        EXPECT_EQ(draw(), first);
        EXPECT_EQ(files(), kept);
        for (size_t i = 0; i < kept.size(); ++i) {
            const std::vector<char> again = FileBytes(kept[i]);
            // Only the size and the leading mark are compared with the first files, not the full
            // content. min guards the range against a file still shorter than 8 bytes, such as the
            // emptied one.
            EXPECT_EQ(again.size(), bytes[i].size()) << kept[i];
            EXPECT_EQ(std::string(again.begin(), again.begin() + std::min<size_t>(8, again.size())), "TWGLPRG1");
        }
    }
}
