#include "framework/layer.h"
#include "framework/scene_root.h"

#include "engine/graphics/renderer.h"
#include "platform/gpu/recording_device.h"
#include "platform/window/message_box.h"
#include "platform/window/window.h"
#include "scene_probes.h"
#include "tests/support/hidden_window.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using probes::Log;

namespace {

mat4 ToMat4(const grMatrix& g) {
    mat4 m;
    std::memcpy(m.row, g.m, sizeof g.m);
    return m;
}

mat4 RendererWorld() {
    grMatrix g;
    grGetMatrix(&g);
    return ToMat4(g);
}

// Logs its draw and the renderer's world matrix at that moment, as the
// x offset of the matrix (enough to tell the matrices of this tree apart).
template <class Base>
class Drawn : public probes::Recorder<Base> {
public:
    using probes::Recorder<Base>::Recorder;
    void Draw() override {
        Log().push_back(this->GetName() + ".draw@" + std::to_string(int(RendererWorld().row[3].x)));
        if (onDraw) onDraw();
    }
    std::function<void()> onDraw;
};

using Leaf = Drawn<IChildable>;
using Layer = Drawn<CLayer>;

// A leaf with its own transform that draws under its own matrix.
class TransformLeaf : public Drawn<IChildable>, public ITransformable {
public:
    using Drawn<IChildable>::Drawn;
    void Draw() override {
        SetMatrix();
        Drawn<IChildable>::Draw();
        ResetMatrix();
    }
};

// The renderer opened on a recording device in a hidden window; each test
// draws one or more frames through the scene root.
class DrawTreeTest : public HiddenWindowSuite<> {
protected:
    void SetUp() override {
        Log().clear();
        // The renderer's error log goes to the current folder.
        if (!getcwd(m_oldFolder, sizeof m_oldFolder) || chdir(folder.Path().c_str()) != 0) m_oldFolder[0] = 0;
        grPlatform platform;
        platform.createDevice = [this](plat::Window&, const plat::DeviceDesc& d, std::string*) {
            auto device = std::make_unique<plat::RecordingDevice>(d);
            rec = device.get();
            return std::unique_ptr<plat::Device>(std::move(device));
        };
        platform.desktopMode = [](plat::DisplayMode* mode) {
            *mode = plat::DisplayMode{1920, 1200, 60, plat::PixelFormat::X8R8G8B8};
            return true;
        };
        grSetPlatform(platform);
        ASSERT_EQ(0, grInit(800, 600, 32, 0, 0, s_window.get()));
        CSceneRoot::SetRoot(&root);
    }

    void TearDown() override {
        CSceneRoot::SetRoot(nullptr);
        grDone(false);
        grSetPlatform(grPlatform());
        if (m_oldFolder[0] && chdir(m_oldFolder) != 0) m_oldFolder[0] = 0;
    }

    void Frame() {
        grBeginScene();
        CSceneRoot::Get()->Draw();
        grPresent(nullptr, nullptr);
    }

    TempFolder folder;
    char m_oldFolder[4096] = {};
    plat::RecordingDevice* rec = nullptr;
    Layer root{"root"};
};


TEST_F(DrawTreeTest, ChildrenBackToFrontThenTheLayerAboveThem) {
    Layer* inner = new Layer("inner");
    root.AddChild(inner, 0);
    inner->AddChild(new Leaf("deep"), 0);
    root.AddChild(new Leaf("front"), 0);
    Leaf* back = new Leaf("back");
    root.AddChild(back, -1);
    Leaf* hidden = new Leaf("hidden");
    root.AddChild(hidden, -1);
    hidden->SetVisible(false);
    Leaf* gone = new Leaf("gone");
    root.AddChild(gone, -1);
    gone->Destroy();
    Frame();
    EXPECT_EQ(probes::Joined(), "back.draw@0 deep.draw@0 inner.draw@0 front.draw@0 root.draw@0");

    // A hidden layer hides its whole subtree; visibility is not dispatch.
    Log().clear();
    inner->SetVisible(false);
    Frame();
    EXPECT_EQ(probes::Joined(), "back.draw@0 front.draw@0 root.draw@0");
}

TEST_F(DrawTreeTest, EveryNodeDrawsUnderItsOwnWorldMatrix) {
    root.Move(vec2(100, 0));
    Layer* inner = new Layer("inner");
    root.AddChild(inner, 0);
    inner->Move(vec2(10, 0));
    inner->AddChild(new Leaf("leaf"), 0);
    TransformLeaf* own = new TransformLeaf("own");
    inner->AddChild(own, -1);
    own->Move(vec2(3, 0));
    root.AddChild(new Leaf("top"), 0);
    Frame();
    EXPECT_EQ(probes::Joined(), "own.draw@113 leaf.draw@110 inner.draw@110 top.draw@100 root.draw@100");
    // The matrix reaches the device as the same sixteen floats.
    EXPECT_EQ(ToMat4(rec->Transform(plat::TransformKind::World)), mat4());
    EXPECT_EQ(RendererWorld(), mat4());
    EXPECT_EQ(ITransformable::GetMatrixStackDepth(), 0);
}

TEST_F(DrawTreeTest, ResetMatrixOnAnEmptyStackSetsTheIdentity) {
    grBeginScene();
    TransformLeaf node("n");
    node.Move(vec2(7, 0));
    node.SetMatrix();
    EXPECT_EQ(RendererWorld(), node.GetMatrix());
    node.ResetMatrix();
    node.ResetMatrix();
    EXPECT_EQ(RendererWorld(), mat4());
    EXPECT_EQ(ITransformable::GetMatrixStackDepth(), 0);
    grPresent(nullptr, nullptr);
}

// Pushes its matrix and never pops it.
class Forgetful : public IChildable, public ITransformable {
public:
    void Draw() override { SetMatrix(); }
};

TEST_F(DrawTreeTest, AForgottenResetMatrixIsReportedOnceAndTheNextFrameRecovers) {
    plat::MessageBoxRecorder boxes;
    for (int i = 0; i < 1200; ++i) root.AddChild(new Forgetful(), 0);
    Frame();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "ResetMatrix() is lost");
    EXPECT_EQ(boxes.Boxes()[0].caption, "Error");
    EXPECT_EQ(ITransformable::GetMatrixStackDepth(), 0);
    EXPECT_EQ(RendererWorld(), mat4());

    // The same fault in every frame shows no box again, and each frame
    // starts from the identity.
    root.RemoveAllChildren();
    root.UpdateTree(0);
    Forgetful* forgetful = new Forgetful();
    forgetful->Move(vec2(5, 0));
    root.AddChild(forgetful, 0);
    root.AddChild(new Leaf("probe"), -1);    // drawn first
    for (int f = 0; f < 3; ++f) {
        Log().clear();
        Frame();
        EXPECT_EQ(probes::Joined(), "probe.draw@0 root.draw@5");
    }
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(ITransformable::GetMatrixStackDepth(), 0);
}

}  // namespace
