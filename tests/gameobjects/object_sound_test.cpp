// A state's sound on the test mixer: the state an object starts in stays
// silent at load and sounds only when the object comes back to it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/sound_manager.h"
#include "tests/engine/sound_fixture.h"
#include "tests/gameobjects/object_fixture.h"

namespace {

using objects_test::ObjectTest;

class ObjectSoundTest : public ObjectTest {
protected:
    void SetUp() override {
        // The engine keeps the first mixer it is started with, and the
        // scene's sound manager starts it on a real device unless one runs.
        sndDone();
        sndHost host;
        host.mixer = &mixer;
        EXPECT_EQ(sndInitHost(host), 1);
        ObjectTest::SetUp();
        // Read on the first sound made in this process.
        dir.Write("data/Sounds/Sounds.xml", R"(<sounds>
            <sound name="MillWheel" file="wheel.wav" volume="100" loop="1"/>
            <sound name="MillGrind" file="grind.wav" volume="100" loop="1"/>
        </sounds>)");
        for (const char* f : {"data/Sounds/wheel.wav", "data/Sounds/grind.wav"})
            dir.Write(f, sound_test::AsString(sound_test::Wav(sound_test::Level(sound_test::kRate / 2, 8000))));
    }
    void TearDown() override {
        ObjectTest::TearDown();    // the scene and its players go first
        sndDone();
    }
    // A frame: the scene's update, the engine's refill, the mixer's output.
    // True when any sample was heard.
    bool Heard() {
        Frame(0.05f);
        sndUpdate(0);
        std::vector<int16_t> out(size_t(sound_test::kFramesPerStep) * 2);
        mixer.Render(out.data(), sound_test::kFramesPerStep);
        for (int16_t s : out)
            if (s != 0) return true;
        return false;
    }
    static bool Plays(const CSoundPlayer* p) { return p && sndIsPlaying(p->GetSound()) != 0; }

    plat::Mixer mixer{sound_test::kRate};
};

TEST_F(ObjectSoundTest, TheStartStateIsSilentAtLoadAndSoundsWhenEnteredAgain) {
    CGameObject* obj = Load(R"(
<Object name="Mill">
  <State name="idle" type="Sprite" path="house.tga" SoundFile="MillWheel" ID="0"/>
  <State name="working" type="Sprite" path="roof.tga" SoundFile="MillGrind" ActiveBy="PersInto" ID="1" GroupIndex="1"/>
</Object>)");
    ASSERT_EQ(obj->GetStateName(), "idle");
    CSoundPlayer* wheel = obj->GetStateSound();
    ASSERT_NE(wheel, nullptr);
    ASSERT_NE(wheel->GetSound(), nullptr) << "the table's file was loaded";
    EXPECT_EQ(wheel->GetParent(), obj);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(Heard()) << "frame " << i;
    EXPECT_FALSE(wheel->IsPlaying());
    EXPECT_FALSE(Plays(wheel));

    ASSERT_TRUE(obj->Activate(CGameObject::kPersInto));
    CSoundPlayer* grind = obj->GetStateSound();
    ASSERT_NE(grind, nullptr);
    ASSERT_NE(grind, wheel);
    EXPECT_TRUE(Plays(grind));
    EXPECT_TRUE(Heard());
    EXPECT_FALSE(Plays(wheel));

    // Back to the start state: now its sound plays, and the other stops.
    ASSERT_TRUE(obj->GoToState("idle"));
    EXPECT_TRUE(Plays(wheel));
    EXPECT_FALSE(Plays(grind));
    EXPECT_TRUE(Heard());
}

}  // namespace
