// The main menu's music: it stands outside the scene and goes on as long as
// the frame ticks it.

#include <gtest/gtest.h>

#include "engine/core/folders.h"
#include "framework/sound_manager.h"
#include "gameobjects/menu_music_layer.h"
#include "tests/framework/sound_fixture.h"

namespace {

class MenuMusicTest : public SoundSceneTest {
protected:
    void SetUp() override {
        SoundSceneTest::SetUp();
        // The game's sounds table, read once per process.
        sysSetStartFolder(GAME_SOURCE_DIR "/data/");
    }
    void TearDown() override {
        CMenuMusicLayer::Free();
        SoundSceneTest::TearDown();
    }
    // Frames of the game with the music ticked as the frame update does.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Step();
            CMenuMusicLayer::Tick(kDt);
        }
    }
};

TEST_F(MenuMusicTest, PlaysWhenAskedAndGoesOnAcrossFramesUntilStopped) {
    CMenuMusicLayer* music = CMenuMusicLayer::Get();
    EXPECT_EQ(CMenuMusicLayer::Get(), music);
    CSoundPlayer* player = music->GetPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetParent(), music);
    EXPECT_EQ(player->GetKind(), kSoundMenuMusic);
    EXPECT_EQ(music->GetParent(), nullptr);
    // Made silent.
    Frames(2);
    EXPECT_FALSE(music->IsPlaying());

    music->Play();
    EXPECT_TRUE(music->IsPlaying());
    Frames(30);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_TRUE(EnginePlays(player));

    music->Stop();
    EXPECT_FALSE(music->IsPlaying());
    Frames(30);
    EXPECT_FALSE(EnginePlays(player));
}

}  // namespace
