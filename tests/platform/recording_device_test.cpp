// The recording device: its call log, what its draws record, the faults it
// injects and the loss and reset rules it shares with the OpenGL device.

#include <gtest/gtest.h>

#include <functional>

#include "platform/gpu/recording_device.h"

namespace {

using namespace plat;
using Lines = std::vector<std::string>;

// Sets the size alone; the other fields keep their defaults.
DeviceDesc Desc(int w, int h) {
    DeviceDesc d;
    d.width = w;
    d.height = h;
    return d;
}

TEST(RecordingDevice, LogsEveryCallWithItsObjectsAndArguments) {
    RecordingDevice device(Desc(320, 200));
    auto texture = device.CreateTexture(64, 32, PixelFormat::A8R8G8B8);
    // A fresh device refuses this format without any fault being injected. The null result must
    // not disturb the names of the objects made after it.
    auto refused = device.CreateTexture(4, 4, PixelFormat::R8G8B8);
    auto target = device.CreateRenderTarget(128, 64);
    auto vb = device.CreateVertexBuffer(VertexFormat::XYZDST2, 2048);
    ASSERT_TRUE(texture && target && vb);
    EXPECT_FALSE(refused);
    // Drops the lines of the creations above, so the expected log starts at BeginScene. The
    // objects keep their names: t1, r1 and v1.
    device.ClearCalls();

    device.BeginScene();
    // Left, top, width and height, logged in that order as "8 4 16 16". The pitch pointer may be
    // null when the caller does not need it.
    const Rect part{8, 4, 16, 16};
    ASSERT_TRUE(texture->Lock(&part, nullptr));
    texture->Unlock();
    device.SetRenderTarget(target.get());
    device.SetBlendEnabled(true);
    device.SetBlendFactors(BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha);
    device.SetColorWriteMask(8);
    device.SetColorOp(0, TextureOp::Modulate);
    device.SetAlphaOp(1, TextureOp::Disable);
    device.SetTexture(0, texture.get());
    device.SetTexture(1, nullptr);
    device.SetAddressMode(0, TextureAddress::Clamp, TextureAddress::Wrap);
    device.SetFilter(1, TextureFilter::Linear, TextureFilter::Point);
    ASSERT_TRUE(vb->Lock(0, 4, LockMode::NoOverwrite));
    vb->Unlock();
    device.SetStreamSource(vb.get());
    device.DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
    // A null rectangle is logged as "all" and the colour as eight lower-case hex digits.
    device.Clear(nullptr, 0xFF000000);
    device.SetRenderTarget(nullptr);
    device.EndScene();
    device.Present();
    // Destroying an object is logged as well, which gives the last expected line.
    texture.reset();

    // Order matters as much as content: the whole list is compared, so an extra, missing or moved
    // call fails the test. Present also logs its result.
    const Lines expected = {
        "BeginScene",
        "Lock t1 8 4 16 16",
        "Unlock t1",
        "SetRenderTarget r1",
        "SetBlendEnabled 1",
        "SetBlendFactors SrcAlpha InvSrcAlpha",
        "SetColorWriteMask 8",
        "SetColorOp 0 Modulate",
        "SetAlphaOp 1 Disable",
        "SetTexture 0 t1",
        "SetTexture 1 null",
        "SetAddressMode 0 Clamp Wrap",
        "SetFilter 1 Linear Point",
        "Lock v1 0 4 NoOverwrite",
        "Unlock v1",
        "SetStreamSource v1",
        "DrawPrimitive TriangleStrip 0 2",
        "Clear all ff000000",
        "SetRenderTarget back buffer",
        "EndScene",
        "Present -> Ok",
        "Release t1",
    };
    EXPECT_EQ(device.Calls(), expected);
}

TEST(RecordingDevice, DrawsKeepTheVerticesTheyDrewInOrder) {
    RecordingDevice device;
    auto texture = device.CreateTexture(8, 8, PixelFormat::A8R8G8B8);
    auto vb = device.CreateVertexBuffer(VertexFormat::XYZDST1, 16);
    auto ib = device.CreateIndexBuffer(6);
    ASSERT_TRUE(texture && vb && ib);
    auto* v = static_cast<sVertexXYZDST1*>(vb->Lock(0, 8, LockMode::Discard));
    ASSERT_TRUE(v);
    // The x position and the low colour bits both hold the vertex number, so a recorded vertex
    // tells which one it was.
    for (int i = 0; i < 8; ++i) v[i] = {float(i), 0, 0.5f, 0xFF000000u | uint32_t(i), 0, 0.25f, 0.75f};
    vb->Unlock();
    uint16_t* idx = ib->Lock(0, 6, LockMode::Discard);
    ASSERT_TRUE(idx);
    const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
    std::copy(quad, quad + 6, idx);
    ib->Unlock();

    device.SetStreamSource(vb.get());
    device.SetIndices(ib.get());
    device.SetTexture(0, texture.get());
    // The stream, indices and texture are all set, so the missing BeginScene is the one reason for
    // this draw not to be recorded.
    device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 4, 0, 4, 0, 2);
    EXPECT_TRUE(device.Draws().empty()) << "outside a scene nothing is drawn";

    device.BeginScene();
    device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 4, 0, 4, 0, 2);
    // Starts at vertex 1; a strip of two lines needs three vertices, so 1, 2 and 3 are recorded
    // and the last has x = 3.
    device.DrawPrimitive(PrimitiveType::LineStrip, 1, 2);
    ASSERT_EQ(device.Draws().size(), 2u);
    const RecordingDevice::Draw& quads = device.Draws()[0];
    EXPECT_TRUE(quads.indexed);
    EXPECT_EQ(quads.primitives, 2);
    EXPECT_EQ(quads.textures[0], texture.get());
    EXPECT_EQ(quads.textures[1], nullptr);
    std::vector<float> xs;
    for (const sVertexXYZDST2& q : quads.vertices) xs.push_back(q.x);
    // The base vertex 4 is added to each index: 0, 1, 2, 2, 1, 3 becomes 4, 5, 6, 6, 5, 7.
    // Vertices are stored per index, so shared ones appear twice.
    EXPECT_EQ(xs, (std::vector<float>{4, 5, 6, 6, 5, 7}));
    EXPECT_EQ(quads.vertices[0].diffuse, 0xFF000004u);
    EXPECT_EQ(quads.vertices[0].v, 0.75f);
    // Draws are recorded in the larger two-texture vertex type whatever the buffer held; the
    // second coordinate pair that the source lacks reads as zero.
    EXPECT_EQ(quads.vertices[0].u2, 0.0f) << "28-byte vertices are widened";
    const RecordingDevice::Draw& strip = device.Draws()[1];
    ASSERT_EQ(strip.vertices.size(), 3u);
    EXPECT_EQ(strip.vertices[2].x, 3.0f);
}

TEST(RecordingDevice, InjectedFaultsFailTheNextCreations) {
    struct Case {
        const char* name;
        // Arms a single failure; the matching create below is then called twice, to see it fail
        // and then succeed.
        std::function<void(RecordingDevice&)> inject;
        std::function<bool(RecordingDevice&)> create;
    } cases[] = {
        {"texture", [](RecordingDevice& d) { d.FailTextureCreations(1); },
         [](RecordingDevice& d) { return d.CreateTexture(16, 16, PixelFormat::A8R8G8B8) != nullptr; }},
        {"render target", [](RecordingDevice& d) { d.FailRenderTargetCreations(1); },
         [](RecordingDevice& d) { return d.CreateRenderTarget(16, 16) != nullptr; }},
        {"vertex buffer", [](RecordingDevice& d) { d.FailBufferCreations(1); },
         [](RecordingDevice& d) { return d.CreateVertexBuffer(VertexFormat::XYZDST2, 16) != nullptr; }},
        {"index buffer", [](RecordingDevice& d) { d.FailBufferCreations(1); },
         [](RecordingDevice& d) { return d.CreateIndexBuffer(16) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new device per row keeps faults apart and makes the failed creation the first line of
        // the log.
        RecordingDevice device;
        c.inject(device);
        EXPECT_FALSE(c.create(device));
        EXPECT_TRUE(c.create(device)) << "only the next creation fails";
        EXPECT_NE(device.Calls().front().find("-> failed"), std::string::npos) << device.Calls().front();
    }

    RecordingDevice device;
    device.RefuseFormat(PixelFormat::A4R4G4B4);
    // Passing false lifts a refusal, here the one that a new device has for this format.
    device.RefuseFormat(PixelFormat::R8G8B8, false);
    device.SetBackBufferFormat(PixelFormat::R5G6B5);
    // The first two values limit the texture size, so the 512-wide texture below is refused
    // although its format is fine. The last one turns opAdd off.
    device.SetCaps(DeviceCaps{256, 256, true, true, false});
    EXPECT_FALSE(device.SupportsTextureFormat(PixelFormat::A4R4G4B4));
    EXPECT_TRUE(device.SupportsTextureFormat(PixelFormat::R8G8B8));
    EXPECT_FALSE(device.CreateTexture(4, 4, PixelFormat::A4R4G4B4));
    EXPECT_FALSE(device.CreateTexture(512, 4, PixelFormat::A8R8G8B8));
    EXPECT_EQ(device.BackBufferFormat(), PixelFormat::R5G6B5);
    EXPECT_FALSE(device.Caps().opAdd);
}

TEST(RecordingDevice, LostDeviceWaitsThenResetsOnceTheDefaultPoolIsEmpty) {
    RecordingDevice device(Desc(64, 64));
    auto texture = device.CreateTexture(8, 8, PixelFormat::A8R8G8B8);
    auto target = device.CreateRenderTarget(8, 8);
    auto vb = device.CreateVertexBuffer(VertexFormat::XYZDST2, 8);
    ASSERT_TRUE(texture && target && vb);
    device.BeginScene();
    device.SetStreamSource(vb.get());
    // The count is how many times TestCooperativeLevel still answers Lost. The two calls below use
    // it up and the third gives NotReset; Present and the refused Reset do not count.
    device.ForceLoss(2);
    // While the device is lost, draws and clears are dropped without an error, even inside a
    // scene.
    device.DrawPrimitive(PrimitiveType::TriangleList, 0, 1);
    device.Clear(nullptr, 0xFFFFFFFF);
    EXPECT_TRUE(device.Draws().empty());
    EXPECT_EQ(device.Present(), DeviceState::Lost);
    EXPECT_EQ(device.TestCooperativeLevel(), DeviceState::Lost);
    std::string error;
    EXPECT_FALSE(device.Reset(&error));
    EXPECT_EQ(error, "the device is lost and cannot be reset yet");
    EXPECT_EQ(device.TestCooperativeLevel(), DeviceState::Lost);
    EXPECT_EQ(device.TestCooperativeLevel(), DeviceState::NotReset);
    // Render targets belong to the default pool and cannot be made before a reset, while plain
    // textures can.
    EXPECT_FALSE(device.CreateRenderTarget(8, 8));
    EXPECT_TRUE(device.CreateTexture(8, 8, PixelFormat::A8R8G8B8)) << "textures can be made while lost";

    EXPECT_FALSE(device.Reset(&error));
    // The two are the render target and the vertex buffer. The texture is alive too but does not
    // block a reset.
    EXPECT_EQ(error, "2 render targets or buffers are still alive");
    EXPECT_EQ(device.DefaultPoolObjects(), 2);
    target.reset();
    vb.reset();
    // With the pool empty, the injected fault is all that can make the next reset fail. The device
    // must stay in NotReset so that the caller can try again.
    device.FailResets(1);
    EXPECT_FALSE(device.Reset(&error));
    EXPECT_EQ(device.TestCooperativeLevel(), DeviceState::NotReset) << "a failed reset is tried again";
    EXPECT_TRUE(device.Reset(&error));
    EXPECT_EQ(device.TestCooperativeLevel(), DeviceState::Ok);
    EXPECT_EQ(device.Present(), DeviceState::Ok);
    // Opaque black, not the white of the clear issued during the loss.
    EXPECT_EQ(device.ReadPixels(nullptr, Rect{0, 0, 1, 1}), std::vector<uint32_t>{0xFF000000u})
        << "the clear while lost did nothing";
}

TEST(RecordingDevice, ReleasedObjectsAreNoLongerSelected) {
    RecordingDevice device;
    auto texture = device.CreateTexture(8, 8, PixelFormat::A8R8G8B8);
    // The target brings its own texture, which takes the name t2 after the t1 above.
    auto target = device.CreateRenderTarget(16, 8);
    auto vb = device.CreateVertexBuffer(VertexFormat::XYZDST2, 8);
    device.BeginScene();
    device.SetTexture(0, texture.get());
    device.SetRenderTarget(target.get());
    device.SetStreamSource(vb.get());
    device.DrawPrimitive(PrimitiveType::PointList, 0, 1);
    texture.reset();
    target.reset();
    // The target is 16 wide and the default back buffer 800, so the width shows which of them is
    // selected.
    EXPECT_EQ(device.CurrentViewport().width, 800) << "the back buffer is selected again";
    device.DrawPrimitive(PrimitiveType::PointList, 0, 1);
    vb.reset();
    // With its vertex buffer gone this draw has no source and is not recorded, hence two draws
    // below instead of three.
    device.DrawPrimitive(PrimitiveType::PointList, 0, 1);
    ASSERT_EQ(device.Draws().size(), 2u);
    // The recorded pointer outlives its texture, so it may be compared with null but not followed.
    EXPECT_NE(device.Draws()[0].textures[0], nullptr);
    EXPECT_EQ(device.Draws()[1].textures[0], nullptr);
    const Lines& calls = device.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Release r1"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Release t2"), 1) << "the target's texture goes with it";
}

TEST(RecordingDevice, ClearsStayInsideTheViewportAndReadBack) {
    RecordingDevice device(Desc(8, 8));
    auto target = device.CreateRenderTarget(4, 4);
    ASSERT_TRUE(target);
    // Covers x and y from 2 to 5. The clear has no rectangle of its own, so the viewport alone
    // limits it.
    device.SetViewport(Viewport{2, 2, 4, 4});
    device.Clear(nullptr, 0x00112233);
    const Rect corner{0, 0, 3, 3};
    device.SetRenderTarget(target.get());
    device.Clear(&corner, 0x80FFFFFF);
    // Pixel (1,2) lies left of the viewport and stays black; (2,2) is cleared. The back buffer
    // reads as opaque although the clear colour had zero alpha.
    EXPECT_EQ(device.ReadPixels(nullptr, Rect{1, 2, 2, 1}), (std::vector<uint32_t>{0xFF000000u, 0xFF112233u}));
    // The target keeps its alpha: (2,2) is inside the 3 by 3 corner and (3,2) outside, where it is
    // still 0.
    EXPECT_EQ(device.ReadPixels(target.get(), Rect{2, 2, 2, 1}), (std::vector<uint32_t>{0x80FFFFFFu, 0u}));
    // From x = 2, four pixels would reach 6 in a target 4 wide. Such a read gives an empty result,
    // not a clipped one.
    EXPECT_TRUE(device.ReadPixels(target.get(), Rect{2, 2, 4, 1}).empty());
}

TEST(RecordingDevice, ObjectsMayOutliveTheDevice) {
    auto device = std::make_unique<RecordingDevice>();
    auto texture = device->CreateTexture(8, 8, PixelFormat::A8R8G8B8);
    auto vb = device->CreateVertexBuffer(VertexFormat::XYZDST2, 8);
    // Destroyed before its objects on purpose: locking, unlocking and finally releasing them must
    // not touch the device.
    device.reset();
    int pitch = 0;
    EXPECT_TRUE(texture->Lock(nullptr, &pitch));
    texture->Unlock();
    EXPECT_TRUE(vb->Lock(0, 8, LockMode::Discard));
}

}  // namespace
