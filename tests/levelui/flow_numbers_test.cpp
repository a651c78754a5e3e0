// The count-up number label: its text with the translated separator, the
// count over fixed frames (start, end, duration, the exact final value, a
// count started anew), and its two sounds.

#include "levelui/flow_numbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "framework/action_composite.h"
#include "framework/ini_value.h"
#include "framework/sound_manager.h"
#include "tests/framework/sound_fixture.h"

namespace {

// Only the code and the x position vary; every glyph has the same size and advance.
std::string Glyph(int code, int x) {
    return "<char id=\"" + std::to_string(code) + "\" x=\"" + std::to_string(x) +
           "\" y=\"0\" width=\"6\" height=\"10\" xoffset=\"0\" yoffset=\"0\" xadvance=\"7\"/>";
}

// Gives each test a small font, two sounds, a translation file and a label in the scene. The files
// are written before the label is made, and the root owns the label once it is added.
struct FlowNumbersTest : SoundSceneTest {
    void SetUp() override {
        SoundSceneTest::SetUp();
        dir.Write("game.ini", "[main]\r\ncurLang=en\r\n");
        SetSeparator(",");
        // Digits, the sign, the blank, the comma, 'a' and the no-break space;
        // no page, as the counting needs no pictures.
        std::string chars;
        for (int c = '0'; c <= '9'; ++c) chars += Glyph(c, (c - '0') * 6);
        for (int c : {int('-'), int(' '), int(','), int('a'), 0xA0}) chars += Glyph(c, 0);
        dir.Write("fonts/numbers.fnt", "<?xml version=\"1.0\"?><font><common lineHeight=\"12\" base=\"10\"/><chars>" +
                                           chars + "</chars></font>");
        // These are the two names a count plays: ScoreCount while it runs and FinalScore at its
        // end.
        dir.Write("data/Sounds/Sounds.xml", R"(<sounds>
            <sound name="ScoreCount" file="count.wav" volume="80"/>
            <sound name="FinalScore" file="final.wav" volume="80"/>
        </sounds>)");
        // Ten times as long as the final tone, so it is still sounding when a count of half a
        // second ends and its silence then comes from being stopped.
        PutTone("data/Sounds/count.wav", 3000);
        PutTone("data/Sounds/final.wav", 300);
        label = new CFlowNumbers("fonts/numbers.fnt", "", 0);
        root->AddChild(label, -1);
    }
    void TearDown() override {
        // Cached values would otherwise carry this test's separator over into the next test.
        CIniValue::ForgetCachedValues();
        SoundSceneTest::TearDown();
    }

    // The translation of the separator, read afresh by the next lookup.
    void SetSeparator(const std::string& text) {
        dir.Write("data/translation/en.ini", "\xEF\xBB\xBF[strings]\r\nnumber_seperator=" + text + "\r\n");
        // Both the cached values and the loaded ini files have to go; either one could still
        // answer with the old separator.
        CIniValue::ForgetCachedValues();
        iniUnloadAll();
    }

    std::string Text() const { return label->GetText(); }
    // The players of one sound file that exist now.
    std::vector<CSoundPlayer*> Players(const std::string& file) const {
        // A snapshot of pointers, good only until the sound manager next deletes a player.
        std::vector<CSoundPlayer*> out;
        for (CSoundPlayer* p : CSoundManager::Get()->GetPlayers())
            if (p->GetFileName() == "data/Sounds/" + file) out.push_back(p);
        return out;
    }

    CFlowNumbers* label = nullptr;
};

TEST_F(FlowNumbersTest, NumbersShowTheFirstCharacterOfTheTranslatedSeparator) {
    struct Case {
        const char* translation;
        int number;
        const char* separator;  // GetNumberSeparator
        const char* text;
    };
    // An underscore stands for a blank. For "a,b" the lookup returns the whole text, but the label
    // puts only the "a" between the groups. No separator follows a minus sign directly, as -123
    // shows, and INT_MIN is included because its positive counterpart does not fit into an int.
    const Case cases[] = {
        {",", 1234567, ",", "1,234,567"},
        {",", 1000, ",", "1,000"},
        {",", 999, ",", "999"},
        {",", 0, ",", "0"},
        {",", -1234, ",", "-1,234"},
        {",", -123, ",", "-123"},
        {",", INT_MIN, ",", "-2,147,483,648"},
        {"_", 1234567, " ", "1 234 567"},
        {"a,b", 1234567, "a,b", "1a234a567"},
        {"", 1234567, "", "1234567"},
        {"#", 1234567, "#", "1234567"},  // the font has no '#': dropped with the text
        // A no-break space is one character of two bytes.
        {"\xC2\xA0", 1234, "\xC2\xA0", "1\xC2\xA0" "234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.translation + "' " + std::to_string(c.number));
        SetSeparator(c.translation);
        EXPECT_EQ(GetNumberSeparator(), c.separator);
        label->SetNumber(c.number);
        EXPECT_EQ(Text(), c.text);
        // SetNumber changes only the text; the number that a count moves stays at 0.
        EXPECT_EQ(label->GetNumber(), 0);
    }
}

// Half a second is ten frames here, so 1234 shows 617 after five of them. Fractions are cut off: 7
// over four frames stands at 3.5 after two and shows 3.
TEST_F(FlowNumbersTest, CountsFromZeroFrameByFrameAndEndsOnTheValue) {
    struct Case {
        int value;
        float time;
        const char* half;  // after half the time; null: not checked (float time steps blur huge values)
        const char* end;
    };
    const Case cases[] = {
        {1234, 0.5f, "617", "1,234"},
        {-2500, 1.0f, "-1,250", "-2,500"},
        {7, 0.2f, "3", "7"},
        {INT_MAX, 1.0f, nullptr, "2,147,483,647"},
        {INT_MIN, 0.5f, nullptr, "-2,147,483,648"},
        {0, 0.5f, "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // A text no count produces, so that what the previous row left behind cannot pass for this
        // row's result.
        label->SetText("x");
        CAction count = label->CountTo(c.value, c.time);
        root->Run(count);
        const int frames = int(c.time / kDt + 0.5f);
        // A sequence takes one frame a step: the count sound, the tween,
        // the final sound.
        const bool sounds = c.value != 0;
        if (sounds) Step();
        long long previous = 0;
        for (int i = 1; i <= frames; ++i) {
            Step();
            const std::string text = Text();
            // The separators are dropped first, because stoll would stop at the comma and read
            // "1,234" as 1.
            std::string digits;
            for (char ch : text)
                if (ch == '-' || (ch >= '0' && ch <= '9')) digits += ch;
            ASSERT_FALSE(digits.empty()) << i << ": " << text;
            const long long shown = std::stoll(digits);
            // Every frame moves on towards the value, never past it.
            if (c.value > 0) {
                EXPECT_TRUE(shown > previous && shown <= c.value) << i << ": " << text;
            } else if (c.value < 0) {
                EXPECT_TRUE(shown < previous && shown >= c.value) << i << ": " << text;
            } else {
                EXPECT_EQ(text, "0");
            }
            previous = shown;
            if (i == frames / 2 && c.half) {
                EXPECT_EQ(text, c.half);
            }
            // A count to 0 has no sounds around it and ends with its last tween frame. Any other
            // value still has the final sound to come, so it keeps running through this loop.
            EXPECT_EQ(count.IsRunning(), sounds || i < frames) << "frame " << i;
        }
        if (sounds) Step();
        EXPECT_FALSE(count.IsRunning());
        EXPECT_EQ(Text(), c.end);
        // Two steps past the end, to catch an action that goes on writing.
        Step(2);
        EXPECT_EQ(Text(), c.end) << "the finished count leaves the text alone";
    }
}

TEST_F(FlowNumbersTest, ACountPlaysScoreCountThenFinalScoreAndACountToZeroIsSilent) {
    CAction silent = label->CountTo(0, 0.2f);
    root->Run(silent);
    // The silent count takes four frames, so six steps go safely past its end.
    Step(6);
    EXPECT_FALSE(silent.IsRunning());
    EXPECT_TRUE(CSoundManager::Get()->GetPlayers().empty());
    EXPECT_EQ(label->GetCountSound(), nullptr);

    CAction count = label->CountTo(500, 0.5f);
    root->Run(count);
    // The first step only starts the sound; the number begins to move with the next one.
    Step();
    ASSERT_EQ(Players("count.wav").size(), 1u);
    CSoundPlayer* counting = label->GetCountSound();
    ASSERT_EQ(counting, Players("count.wav")[0]);
    EXPECT_TRUE(counting->IsPlaying());
    EXPECT_TRUE(Players("final.wav").empty());
    // Ten tween frames bring the number to 500, but the counting sound stops only in the step
    // after them, when the final one starts.
    Step(10);
    EXPECT_TRUE(counting->IsPlaying()) << "still counting";
    Step();
    EXPECT_FALSE(count.IsRunning());
    EXPECT_EQ(Text(), "500");
    EXPECT_FALSE(counting->IsPlaying());
    ASSERT_EQ(Players("final.wav").size(), 1u);
    EXPECT_TRUE(label->GetFinalSound()->IsPlaying());
    // The label keeps both players until it goes; the fixture checks that
    // none outlives the scene.
    Step(20);
    EXPECT_EQ(Players("count.wav").size(), 1u);
    EXPECT_EQ(Players("final.wav").size(), 1u);
}

// Finish has to jump to the end state whether it is called on the count or on a sequence around
// it: final text, counting sound stopped, final sound started.
TEST_F(FlowNumbersTest, FinishingEarlyShowsTheValueAndPlaysFinalScore) {
    for (bool inSequence : {false, true}) {
        SCOPED_TRACE(inSequence ? "inside a sequence" : "the count itself");
        // Clears the 4,321 left by the first round, which would break the check for an unfinished
        // count in the second.
        label->SetNumber(0);
        CAction action = inSequence ? ActWait(0.1f) + label->CountTo(4321, 2.0f) : label->CountTo(4321, 2.0f);
        root->Run(action);
        // In the sequence two of these frames go to the wait, and the third starts the counting
        // sound. The whole count would take forty frames, so both rounds are far from done.
        Step(3);
        EXPECT_NE(Text(), "4,321");
        action.Finish();
        EXPECT_EQ(Text(), "4,321");
        ASSERT_NE(label->GetFinalSound(), nullptr);
        EXPECT_TRUE(label->GetFinalSound()->IsPlaying());
        ASSERT_NE(label->GetCountSound(), nullptr);
        EXPECT_FALSE(label->GetCountSound()->IsPlaying());
        Step(2);
        EXPECT_EQ(Text(), "4,321");
    }
    EXPECT_EQ(Players("count.wav").size(), 1u) << "each count replaces the last one's players";
    EXPECT_EQ(Players("final.wav").size(), 1u);
}

TEST_F(FlowNumbersTest, ACountStartedAnewMidwayCountsFromZeroToTheNewValue) {
    CAction first = label->CountTo(1000, 1.0f);
    root->Run(first);
    // One step for the sound and ten of the twenty tween frames, which is half of 1000.
    Step(11);
    EXPECT_EQ(Text(), "500");
    ASSERT_NE(label->GetCountSound(), nullptr);
    // Stop, unlike Finish, leaves the number where it is and plays no final sound.
    first.Stop();
    CAction second = label->CountTo(400, 0.5f);
    root->Run(second);
    Step();
    ASSERT_EQ(Players("count.wav").size(), 1u) << "the stopped count's sound gave way";
    EXPECT_TRUE(label->GetCountSound()->IsPlaying());
    EXPECT_TRUE(Players("final.wav").empty()) << "a stopped count has no end sound";
    // The first of ten tween frames, so a tenth of 400.
    Step();
    EXPECT_EQ(Text(), "40") << "the new count starts at 0, not where the last one stood";
    Step(9);
    EXPECT_EQ(Text(), "400");
    Step();
    EXPECT_FALSE(second.IsRunning());
    EXPECT_EQ(Text(), "400");
    EXPECT_EQ(Players("final.wav").size(), 1u);
}

// The sound manager can destroy players that the label still refers to. The label must then report
// none, finish its count without them, and not delete them again when it goes.
TEST_F(FlowNumbersTest, PlayersDestroyedByTheSoundManagerAreNotTouchedAgain) {
    CAction count = label->CountTo(100, 0.2f);
    root->Run(count);
    Step();
    ASSERT_NE(label->GetCountSound(), nullptr);
    CSoundManager::Get()->DeleteSounds(kSoundEffect);
    EXPECT_EQ(label->GetCountSound(), nullptr);
    // Four tween frames and the step that starts the final sound.
    Step(5);
    EXPECT_EQ(Text(), "100");
    EXPECT_NE(label->GetFinalSound(), nullptr);
    CSoundManager::Get()->DeleteSounds(kSoundEffect);
    // Passing false takes the label out without deleting it, so the delete below is the only one.
    root->RemoveChild(label, false);
    delete label;  // deletes nothing twice
    label = nullptr;
}

}  // namespace
