#include <gtest/gtest.h>

#include <string>

#include "engine/core/folders.h"
#include "framework/animation.h"
#include "framework/sound_manager.h"
#include "platform/window/message_box.h"
#include "tests/framework/sound_fixture.h"

namespace {

// Frame sounds come from the game's own sounds table; the animation's
// pictures do not exist, which only leaves its frames empty.
class AnimationSoundTest : public SoundSceneTest {
protected:
    void SetUp() override {
        SoundSceneTest::SetUp();
        dir.Write("anim/data.xml",
                  "<animation speed=\"10\"><sound frame=\"2\" name=\"Click\"/><sound frame=\"9\" name=\"Click\"/>"
                  "<animation patern=\"f%d.tga\" from=\"1\" to=\"3\" loop=\"2\"/></animation>");
        sysSetStartFolder(GAME_SOURCE_DIR "/data/");
    }
    static size_t Players() { return CSoundManager::Get()->GetPlayers().size(); }

    plat::MessageBoxRecorder boxes;
};

TEST_F(AnimationSoundTest, ASoundStartsOnEveryFrameBuiltFromItsNumberWhileThereIsAParent) {
    auto* a = new CAnimationFrame(dir.Path("anim"), true);
    ASSERT_EQ(a->GetFrameCount(), 6);
    ASSERT_EQ(a->GetFrameSounds().size(), 2u);    // frames 1 and 4; number 9 is never built

    // Without a parent nothing starts.
    a->SetFrame(1);
    EXPECT_EQ(Players(), 0u);

    CLayer* layer = AddLayer();
    layer->AddChild(a, 0);
    const struct {
        int frame;
        size_t players;
    } frames[] = {{0, 0}, {1, 1}, {2, 1}, {4, 2}, {1, 3}};
    for (const auto& f : frames) {
        a->SetFrame(f.frame);
        EXPECT_EQ(Players(), f.players) << f.frame;
    }
    EXPECT_EQ(layer->GetChildCount(), 4);    // the animation and its three sounds

    // One whole pass from frame 0 plays the sound twice.
    a->SetFrame(0);
    const size_t before = Players();
    for (int i = 0; i < 6; ++i) a->Update(0.1001f);
    EXPECT_EQ(a->GetCurrentFrame(), 0);
    EXPECT_EQ(Players(), before + 2);
}

}  // namespace
