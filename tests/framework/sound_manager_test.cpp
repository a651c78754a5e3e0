/*
 * Steps sound players through the fixture's 50 ms frames and checks both what a player reports and
 * what its engine sound does. Players added to a layer pause with it and go when the scene deletes
 * them, while those listed in loose have no parent and are deleted by the fixture. Fades advance
 * as frames are stepped, so expected volumes follow from frame counts: a one-second fade takes 20
 * frames. The constructor's three flags mean start at once, loop, and delete after playing.
 */
#include <gtest/gtest.h>

#include "engine/sound/sound.h"
#include "framework/sound_manager.h"
#include "tests/framework/sound_fixture.h"

namespace {

using SoundManagerTest = SoundSceneTest;

TEST_F(SoundManagerTest, MusicFadesOutWithItsPausedLayerAndBackInWhenItResumes) {
    PutTone("music.wav", 500);
    CLayer* level = AddLayer();
    auto* music = new CSoundPlayer("music.wav", kSoundLevelMusic, 0.8f, true, true, false);
    level->AddChild(music);
    EXPECT_EQ(EngineVolume(music), 0.0f);    // fades in from silence
    // Ten frames are 0.5 s, half of the one-second fade, so the engine has 0.8 * 0.5 = 0.4. Twelve
    // more make 1.1 s, past its end.
    Step(10);
    EXPECT_NEAR(EngineVolume(music), 0.4f, 0.01f);
    Step(12);
    EXPECT_FLOAT_EQ(EngineVolume(music), 0.8f);
    EXPECT_TRUE(EnginePlays(music));

    level->SetPause(true);
    Step(2);    // the manager notices in the frame after the first one missed
    EXPECT_TRUE(music->IsPausedByScene());
    EXPECT_FALSE(music->IsPlaying());
    // The fade-out began in the second of the two frames above, so nine more bring it to ten of
    // its 20 steps.
    Step(9);
    EXPECT_NEAR(EngineVolume(music), 0.4f, 0.01f);
    EXPECT_TRUE(EnginePlays(music));    // still audible while it fades
    Step(13);
    EXPECT_EQ(EngineVolume(music), 0.0f);
    EXPECT_FALSE(EnginePlays(music));    // paused once silent
    // The fade changes the engine's volume alone; the player keeps 0.8 as the level to return to.
    EXPECT_EQ(music->GetVolume(), 0.8f);

    level->SetPause(false);
    Step(2);
    EXPECT_FALSE(music->IsPausedByScene());
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_TRUE(EnginePlays(music));
    // At most two fade-in steps of 0.04 have run, which gives 0.08.
    EXPECT_LT(EngineVolume(music), 0.1f);
    Step(22);
    EXPECT_FLOAT_EQ(EngineVolume(music), 0.8f);
}

TEST_F(SoundManagerTest, APausedBranchPausesEverythingButOneShotEffects) {
    // The loop flag decides for effects only: a looping effect pauses like music, and music pauses
    // whether it loops or not.
    struct Case {
        int kind;
        bool loop;
        bool paused;
    };
    const Case cases[] = {
        {kSoundEffect, false, false},    // a click plays to its end
        {kSoundEffect, true, true},
        {kSoundLevelMusic, false, true},
        {kSoundMenuMusic, true, true},
    };
    PutTone("tone.wav", 400);
    CLayer* layer = AddLayer();
    std::vector<CSoundPlayer*> players;
    for (const Case& c : cases) {
        auto* p = new CSoundPlayer("tone.wav", c.kind, 1.0f, true, c.loop, false);
        p->SetFadeTime(0.0f);    // the pause comes at once
        layer->AddChild(p);
        players.push_back(p);
    }
    Step();
    layer->SetPause(true);
    Step(2);
    for (size_t i = 0; i < players.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(players[i]->IsPausedByScene(), cases[i].paused);
        EXPECT_EQ(EnginePlays(players[i]), !cases[i].paused);
    }
    // One, two and six frames make 450 ms, longer than the 400 ms tone.
    Step(6);    // past the end of the click
    EXPECT_FALSE(EnginePlays(players[0]));
}

TEST_F(SoundManagerTest, APlayerOutsideTheSceneIsNeverPausedNorDeleted) {
    PutTone("tone.wav", 100);
    auto* music = new CSoundPlayer("tone.wav", kSoundLevelMusic, 1.0f, true, true, true);
    auto* click = new CSoundPlayer("tone.wav", kSoundEffect, 1.0f, true, false, true);
    loose = {music, click};
    // 1.5 s covers the music's fade-in and outlasts the 100 ms click, whose auto-delete flag must
    // do nothing without a parent.
    Step(30);
    EXPECT_FALSE(music->IsPausedByScene());
    EXPECT_TRUE(EnginePlays(music));
    EXPECT_FLOAT_EQ(EngineVolume(music), 1.0f);
    EXPECT_EQ(CSoundManager::Get()->GetPlayers().size(), 2u);    // the ended click stays too
}

TEST_F(SoundManagerTest, PlayingDuringAFadeOutCancelsItsPauseOrStop) {
    PutTone("music.wav", 500);
    CLayer* layer = AddLayer();
    // Pause and Stop take effect at the end of their fade-out, so a Play in between has to drop
    // that pending end.
    for (bool rewind : {false, true}) {
        SCOPED_TRACE(rewind);
        auto* music = new CSoundPlayer("music.wav", kSoundMenuMusic, 1.0f, true, true, false);
        layer->AddChild(music);
        Step(22);
        if (rewind) music->Stop();
        else music->Pause();
        Step(10);
        EXPECT_NEAR(EngineVolume(music), 0.5f, 0.01f);
        music->Play();
        EXPECT_EQ(EngineVolume(music), 0.0f);    // a new fade-in from silence
        // 30 frames outlast the new fade-in and also the half of the old fade-out that was left,
        // so a surviving pause or stop would show by now.
        Step(30);
        EXPECT_TRUE(music->IsPlaying());
        EXPECT_TRUE(EnginePlays(music));
        EXPECT_FLOAT_EQ(EngineVolume(music), 1.0f);
        EXPECT_EQ(CSoundManager::Get()->GetActionCount(), 0);
        music->Destroy();
    }
}

TEST_F(SoundManagerTest, PlayingWithoutFadesAfterAFadeOutIsHeardAtItsVolume) {
    PutTone("hum.wav", 300);
    auto* hum = new CSoundPlayer("hum.wav", kSoundEffect, 0.6f, true, true, false);
    loose = {hum};
    hum->SetFadeTime(1.0f);    // a building's sound fades out as it stops
    hum->Stop();
    // A quarter of the fade has run, leaving the engine near 0.45, and Play must bring it back to
    // 0.6 by itself since no fade-in will.
    Step(5);
    hum->SetFadeTime(0.0f);    // ...and is turned off mid-fade before it plays again
    hum->Play();
    EXPECT_FLOAT_EQ(EngineVolume(hum), 0.6f);
    // The old fade had 0.75 s to go; 1.5 s shows that neither its volume changes nor its stop are
    // still pending.
    Step(30);
    EXPECT_TRUE(EnginePlays(hum));
    EXPECT_FLOAT_EQ(EngineVolume(hum), 0.6f);
}

TEST_F(SoundManagerTest, VolumeAndBalanceAreClamped) {
    PutTone("tone.wav", 100);
    auto* p = new CSoundPlayer("tone.wav", kSoundEffect, 7.0f, false, false, false);
    loose = {p};
    EXPECT_EQ(p->GetVolume(), 1.0f);
    // One input goes to both setters because their ranges differ: volume stays within 0 to 1 and
    // balance within -1 to 1, so -3 becomes 0 and -1.
    const struct {
        float in, volume, balance;
    } cases[] = {{1.5f, 1.0f, 1.0f}, {-3.0f, 0.0f, -1.0f}, {0.25f, 0.25f, 0.25f}};
    for (const auto& c : cases) {
        p->SetVolume(c.in);
        p->SetBalance(c.in);
        EXPECT_EQ(p->GetVolume(), c.volume) << c.in;
        EXPECT_EQ(EngineVolume(p), c.volume) << c.in;
        EXPECT_EQ(p->GetBalance(), c.balance) << c.in;
    }
}

TEST_F(SoundManagerTest, KindsChooseTheChannelAndTheFadeTime) {
    PutTone("tone.wav", 100);
    const struct {
        int kind;
        int channel;
        float fade;
    } cases[] = {{kSoundEffect, SND_CHANNEL_SOUND, 0.0f},
                 {kSoundLevelMusic, SND_CHANNEL_MUSIC, 1.0f},
                 {kSoundMenuMusic, SND_CHANNEL_MUSIC, 1.0f}};
    for (const auto& c : cases) {
        auto* p = new CSoundPlayer("tone.wav", c.kind, 1.0f, false, false, false);
        loose.push_back(p);
        // The channel is a bit field inside the sound's flags, so it is masked and shifted down to
        // a plain number first.
        EXPECT_EQ(int((p->GetSound()->flags & SND_CHANNEL_MASK) >> SND_CHANNEL_SHIFT), c.channel) << c.kind;
        EXPECT_EQ(p->GetFadeTime(), c.fade) << c.kind;
        EXPECT_EQ(p->GetKind(), c.kind);
    }
}

TEST_F(SoundManagerTest, DeletingAndStoppingByKindMask) {
    PutTone("tone.wav", 300);
    CLayer* layer = AddLayer();
    CSoundPlayer* players[3];
    const int kinds[3] = {kSoundEffect, kSoundLevelMusic, kSoundMenuMusic};
    for (int i = 0; i < 3; ++i) {
        players[i] = new CSoundPlayer("tone.wav", kinds[i], 1.0f, true, true, false);
        layer->AddChild(players[i]);
    }
    CSoundManager* manager = CSoundManager::Get();
    // No frame is stepped before the checks: with a fade time of zero the effect must be silent
    // when the call returns.
    manager->StopSounds(kSoundEffect);
    EXPECT_FALSE(players[0]->IsPlaying());
    EXPECT_FALSE(EnginePlays(players[0]));    // no fade for effects
    EXPECT_TRUE(players[1]->IsPlaying());

    // Kinds are bits that combine into one mask. The manager's list must shrink at once, while the
    // layer is checked after the next frame.
    manager->DeleteSounds(kSoundLevelMusic | kSoundMenuMusic);
    ASSERT_EQ(manager->GetPlayers().size(), 1u);
    EXPECT_EQ(manager->GetPlayers().front(), players[0]);
    Step();
    EXPECT_EQ(layer->GetChildCount(), 1);
    EXPECT_EQ(layer->GetChild(0), players[0]);
    Step();
    EXPECT_EQ(manager->GetActionCount(), 0);    // the fades of the deleted music went with them
}

TEST_F(SoundManagerTest, AnAutoDeletingPlayerGoesOnlyAfterItPlayedAndEnded) {
    PutTone("click.wav", 100);
    CLayer* layer = AddLayer();
    auto* click = new CSoundPlayer("click.wav", kSoundEffect, 1.0f, false, false, true);
    layer->AddChild(click);
    // Half a second without playing: a player that has not started must not be taken for one that
    // has ended.
    Step(10);
    ASSERT_EQ(layer->GetChildCount(), 1);
    click->Play();
    Step();
    EXPECT_EQ(layer->GetChildCount(), 1);
    // This makes 250 ms since Play, beyond the 100 ms click, which was only half through at the
    // check above.
    Step(4);
    EXPECT_EQ(layer->GetChildCount(), 0);
    EXPECT_TRUE(CSoundManager::Get()->GetPlayers().empty());
}

TEST_F(SoundManagerTest, MasterVolumesSetTheChannelOfTheKind) {
    CSoundManager* manager = CSoundManager::Get();
    manager->SetVolume(kSoundLevelMusic, 0.3f);
    manager->SetVolume(kSoundEffect, 0.6f);
    EXPECT_FLOAT_EQ(sndGetChannelVolume(SND_CHANNEL_MUSIC), 0.3f);
    EXPECT_FLOAT_EQ(sndGetChannelVolume(SND_CHANNEL_SOUND), 0.6f);
    manager->SetVolume(kSoundMenuMusic, 0.2f);    // menu music plays on the music channel too
    EXPECT_FLOAT_EQ(sndGetChannelVolume(SND_CHANNEL_MUSIC), 0.2f);
    EXPECT_FLOAT_EQ(sndGetChannelVolume(SND_CHANNEL_SOUND), 0.6f);

    // The master volume scales what is heard.
    PutTone("tone.wav", 300);
    auto* p = new CSoundPlayer("tone.wav", kSoundEffect, 1.0f, true, true, false);
    loose = {p};
    // The tone has a constant level and loops, so the same index in both renders differs only by
    // the master volume, 0.6 and then 0.
    const int loud = Render(100)[100];
    manager->SetVolume(kSoundEffect, 0.0f);
    const int quiet = Render(100)[100];
    EXPECT_GT(loud, 1000);
    EXPECT_EQ(quiet, 0);
}

TEST_F(SoundManagerTest, AMissingFileGivesASilentPlayerAndALine) {
    // Neither file is written by this test, so both players exist without a sound and the calls
    // below must cope with that.
    auto* p = new CSoundPlayer("data/sounds/none.wav", kSoundLevelMusic, 1.0f, true, true, false);
    auto* q = new CSoundPlayer("data/sounds/text.txt", kSoundEffect, 1.0f, true, false, false);
    loose = {p, q};
    EXPECT_NE(debugLog.Text().find("No sound file, data/sounds/none.wav\n"), std::string::npos) << debugLog.Text();
    EXPECT_NE(debugLog.Text().find("No sound file, data/sounds/text.txt\n"), std::string::npos) << debugLog.Text();
    EXPECT_EQ(q->GetSound(), nullptr);
    Step(3);
    p->Pause();
    // 1.25 s is longer than the music's fade time, so Play comes after a fade-out would have
    // ended, not during it.
    Step(25);
    p->Play();
    q->Stop();
    EXPECT_FALSE(EnginePlays(p));
}

TEST_F(SoundManagerTest, FreeingAllSoundsLeavesSilentPlayers) {
    PutTone("tone.wav", 300);
    auto* a = new CSoundPlayer("tone.wav", kSoundEffect, 1.0f, true, true, false);
    auto* b = new CSoundPlayer("tone.wav", kSoundLevelMusic, 1.0f, true, true, false);
    loose = {a, b};
    // The players outlive their sounds, so Play and Stop below run on a null sound, and so does
    // the fixture's deletion.
    CSoundManager::Get()->FreeAllSounds();
    EXPECT_EQ(a->GetSound(), nullptr);
    EXPECT_EQ(b->GetSound(), nullptr);
    a->Play();
    b->Stop();
    Step(25);
    // Released, each once: whatever is left in the engine waits for its sweep.
    int count = 0;
    sSound* const* table = sndTable(&count);
    // Slots can be empty; a sound still in the table must at least carry the release flag.
    for (int i = 0; i < count; ++i) {
        if (table[i]) {
            EXPECT_TRUE(table[i]->flags & SND_RELEASE) << i;
        }
    }
}

}  // namespace
