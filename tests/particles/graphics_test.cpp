/*
 * Tests what a graphics device gets from the interface's own default methods when it supplies
 * little itself. BareDevice either passes vertex-buffer calls on to those defaults or, with
 * giveBuffers set, hands out a test buffer and records the draw. The second test follows a buffer
 * from CreateVertexBuffer2 through Write to DrawBuffer2.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "recording_device.h"

using namespace particles::gfx;

namespace {

// A device that keeps the interface's own defaults for the vertex-buffer
// operations, apart from those a test turns on.
class BareDevice : public IDevice {
public:
    // Decides whether the calls below reach the defaults of IDevice or the overrides here. Set it
    // before the first buffer is made.
    bool giveBuffers = false;
    IVertexBuffer* drawnFrom = nullptr;
    int drawnFirst = -1, drawnCount = -1;

    int BeginDraw(int, int) override { return 0; }
    int SetBlend(int, int) override { return 0; }
    int CreateVertexBuffer(IVertexBuffer** out, int a, int b, int c, int d) override {
        if (!giveBuffers) return IDevice::CreateVertexBuffer(out, a, b, c, d);
        *out = new ptest::TestVertexBuffer();
        return 0;
    }
    int CreateTextureFromFile(ITexture** out, const char*, int, int) override {
        *out = nullptr;
        return -1;
    }
    int CreateTexture(ITexture**, const CBitmap*, int) override { return -1; }
    int CreateBitmap(CBitmap**, const uint8_t*, int, int, int) override { return -1; }
    int EndDraw(int) override { return 0; }
    int SetTexture(int, ITexture*) override { return 0; }
    int DrawQuads(IVertexBuffer* buffer, int first, int count, int flags) override {
        if (!giveBuffers) return IDevice::DrawQuads(buffer, first, count, flags);
        drawnFrom = buffer;
        drawnFirst = first;
        drawnCount = count;
        return 0;
    }
    int IsDeviceLost() override { return 0; }
};

// A second-kind buffer that is not the library's adaptor, so it has no inner buffer to draw from.
class OtherBuffer : public IVertexBuffer2 {
public:
    int Write(const void*, int, int, int) override { return 0; }
};

}  // namespace

TEST(GraphicsDefaults, WithoutVertexBuffersEverythingFails) {
    BareDevice device;
    // A non-null start value shows that the failing call itself clears the pointer. It is never
    // dereferenced.
    IVertexBuffer* vb = reinterpret_cast<IVertexBuffer*>(1);
    EXPECT_EQ(device.CreateVertexBuffer(&vb, 24, 2048, 0, 0), -1);
    EXPECT_EQ(vb, nullptr);
    IVertexBuffer2* vb2 = reinterpret_cast<IVertexBuffer2*>(1);
    EXPECT_EQ(device.CreateVertexBuffer2(&vb2, 24, 2048, 0, 0), -1);
    EXPECT_EQ(vb2, nullptr);
    EXPECT_EQ(device.DrawQuads(nullptr, 0, 1, 0), -1);
}

TEST(GraphicsDefaults, SecondBufferWrapsTheFirstAndDrawsThroughIt) {
    BareDevice device;
    device.giveBuffers = true;
    IVertexBuffer2* vb2 = nullptr;
    ASSERT_EQ(device.CreateVertexBuffer2(&vb2, 24, 2048, 0, 0), 0);
    // The default wraps the buffer from CreateVertexBuffer in an adaptor, and its inner buffer is
    // what the checks below look into.
    auto* adaptor = dynamic_cast<CVertexBuffer2Adaptor*>(vb2);
    ASSERT_NE(adaptor, nullptr);
    auto* inner = static_cast<ptest::TestVertexBuffer*>(adaptor->m_buffer);

    const uint8_t bytes[5] = {1, 2, 3, 4, 5};
    EXPECT_EQ(vb2->Write(bytes, 96, 5, 0), 0);
    EXPECT_EQ(std::memcmp(inner->block + 96, bytes, 5), 0);
    EXPECT_FALSE(inner->locked);
    // The bytes just before and after offsets 96 to 100 must be untouched.
    EXPECT_EQ(inner->block[95], 0);
    EXPECT_EQ(inner->block[101], 0);
    // The last bytes of the block, and nothing past it.
    EXPECT_EQ(vb2->Write(bytes, kVertexBufferBytes - 5, 5, 0), 0);
    // Five bytes starting four before the end would run one byte over, so the write is refused as
    // a whole, like the negative offset after it.
    EXPECT_EQ(vb2->Write(bytes, kVertexBufferBytes - 4, 5, 0), -1);
    EXPECT_EQ(vb2->Write(bytes, -1, 5, 0), -1);

    EXPECT_EQ(device.DrawBuffer2(vb2, 3, 7, 0), 0);
    // The device must be given the inner buffer, not the adaptor, with first and count passed on
    // unchanged.
    EXPECT_EQ(device.drawnFrom, inner);
    EXPECT_EQ(device.drawnFirst, 3);
    EXPECT_EQ(device.drawnCount, 7);

    OtherBuffer other;
    // DrawBuffer2 can only unwrap its own adaptor, and must fail on another type rather than cast
    // it blindly.
    EXPECT_EQ(device.DrawBuffer2(&other, 0, 1, 0), -1);
    delete vb2;  // deletes the inner buffer too (ASan would tell)
}
