/*
 * Checks how a table of sounds, read from XML, turns a name into a player with the file, volume,
 * balance and loop flag of the matching entry. Tables come mostly from inline text, while the last
 * test goes through CreateSound and the game's own table. Players that no layer holds are put in
 * loose to be deleted with the test. Where several entries share a name the pick uses std::rand,
 * one sequence for the whole process, so the tests that depend on it seed it first.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "engine/core/file.h"
#include "engine/core/folders.h"
#include "engine/sound/sound.h"
#include "framework/sound_table.h"
#include "framework/utils.h"
#include "tests/framework/sound_fixture.h"

namespace {

class SoundTableTest : public SoundSceneTest {
protected:
    void SetUp() override {
        SoundSceneTest::SetUp();
        // Entries need real files behind them, or creating a player would leave messages in the
        // log that some tests expect to be empty. The folder is in lower case here while players
        // report data/Sounds/, so finding the files relies on case being ignored.
        for (const char* f : {"a.wav", "b.wav", "c.wav", "d.wav"}) PutTone(std::string("data/sounds/") + f, 50);
    }
    // A player made by the table, deleted with the test; null stays null.
    CSoundPlayer* Make(const CSoundTable& table, const std::string& name, int kind = kSoundEffect) {
        // The two false arguments are play and auto-delete. A player that deleted itself could not
        // also be owned by loose.
        CSoundPlayer* p = table.Create(name, kind, false, false);
        if (p) loose.push_back(p);
        return p;
    }
};

TEST_F(SoundTableTest, SeveralEntriesOfANameArePickedAtRandomEachWithItsOwnSettings) {
    const CSoundTable table = CSoundTable::FromText(R"(<sounds>
        <sound name="Click" file="a.wav" volume="30" balance="-0.5"/>
        <sound name="Other" file="d.wav" volume="100"/>
        <sound name="Click" file="b.wav" volume="60"/>
        <sound name="Click" file="c.wav" volume="90" balance="0.5"/>
    </sounds>)");
    ASSERT_EQ(table.Count("Click"), 3);
    // Volume is a percentage, so 30 becomes 0.3, and an entry without a balance sits at 0. The
    // file of "Other" is left out on purpose: picking it for "Click" fails the lookup below.
    const std::map<std::string, std::pair<float, float>> expected = {
        {"data/Sounds/a.wav", {0.3f, -0.5f}}, {"data/Sounds/b.wav", {0.6f, 0.0f}}, {"data/Sounds/c.wav", {0.9f, 0.5f}}};
    std::map<std::string, int> picks;
    // A fixed seed makes the 60 picks the same on each run with a given C library.
    std::srand(7);
    for (int i = 0; i < 60; ++i) {
        CSoundPlayer* p = table.Create("Click", kSoundEffect, false, false);
        ASSERT_NE(p, nullptr);
        auto it = expected.find(p->GetFileName());
        ASSERT_NE(it, expected.end()) << p->GetFileName();
        EXPECT_FLOAT_EQ(p->GetVolume(), it->second.first);
        EXPECT_FLOAT_EQ(p->GetBalance(), it->second.second);
        ++picks[p->GetFileName()];
        delete p;
    }
    // An even spread would give 20 picks to each file. Asking for more than 5 leaves room for
    // chance but fails when an entry is never or hardly ever chosen.
    for (const auto& e : expected) EXPECT_GT(picks[e.first], 5) << e.first;

    // The choice is rand() modulo the number of entries, in file order.
    std::srand(11);
    // Takes the draw that Pick is about to make, then the same seed is set again so that Pick
    // meets the same number. Index 0, 1 or 2 maps to a.wav, b.wav or c.wav, which works because
    // the "Click" entries stand in letter order and "Other" between them is not counted.
    const int index = std::rand() % 3;
    std::srand(11);
    EXPECT_EQ(table.Pick("Click").attribute("file").value(), std::string(1, char('a' + index)) + ".wav");
}

// Some sounds are made again whenever the device has played them out (a
// worker's steps), that is at moments set by the machine's speed: a name
// with one entry must not draw from the game's random sequence, or the
// game's later draws would depend on that speed. A real choice still draws
// once.
TEST_F(SoundTableTest, OnlyAChoiceOfEntriesDrawsFromTheGamesRandomSequence) {
    const CSoundTable table = CSoundTable::FromText(R"(<sounds>
        <sound name="Steps" file="a.wav" volume="40"/>
        <sound name="Click" file="b.wav" volume="60"/>
        <sound name="Click" file="c.wav" volume="90"/>
    </sounds>)");
    // Notes the first two numbers of the sequence, so that the next std::rand after a replay from
    // the same seed tells how many draws were made in between.
    std::srand(5);
    const int first = std::rand();
    const int second = std::rand();
    std::srand(5);
    // Ten creations and one Pick of a single entry must leave the sequence at its start, so the
    // next draw is still the first number.
    for (int i = 0; i < 10; ++i) ASSERT_NE(Make(table, "Steps"), nullptr);
    EXPECT_EQ(table.Pick("Steps").attribute("file").value(), std::string("a.wav"));
    EXPECT_EQ(std::rand(), first) << "one entry drew";
    std::srand(5);
    ASSERT_NE(Make(table, "Click"), nullptr);
    // No draw by the table would give the first number here, and two draws would give the third.
    EXPECT_EQ(std::rand(), second) << "a choice draws once";
}

TEST_F(SoundTableTest, AttributesGiveVolumeLoopAndBalance) {
    // Each row is the attribute text and what the player must report. Volume is divided by 100 and
    // held within 0 to 1, so 12.5 gives 0.125 and 150 gives 1; balance is held within -1 to 1, so
    // -7 gives -1.
    const struct {
        const char* attributes;
        float volume;
        float balance;
        bool loop;
    } cases[] = {
        {R"(volume="50")", 0.5f, 0.0f, false},
        {R"(volume="12.5" balance="-0.25")", 0.125f, -0.25f, false},
        {R"()", 0.0f, 0.0f, false},    // no volume is silence
        {R"(volume="150" balance="2")", 1.0f, 1.0f, false},
        {R"(volume="100" balance="-7")", 1.0f, -1.0f, false},
        {R"(volume="20" loop="1")", 0.2f, 0.0f, true},
        {R"(volume="20" loop="true")", 0.2f, 0.0f, true},
        {R"(volume="20" loop="Yes")", 0.2f, 0.0f, true},
        {R"(volume="20" loop="0")", 0.2f, 0.0f, false},
        {R"(volume="20" loop="no")", 0.2f, 0.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        const CSoundTable table =
            CSoundTable::FromText(std::string("<sounds><sound name=\"S\" file=\"a.wav\" ") + c.attributes + "/></sounds>");
        CSoundPlayer* p = Make(table, "S");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetFileName(), "data/Sounds/a.wav");
        EXPECT_FLOAT_EQ(p->GetVolume(), c.volume);
        EXPECT_FLOAT_EQ(p->GetBalance(), c.balance);
        EXPECT_EQ(p->IsLooping(), c.loop);
        EXPECT_FALSE(p->IsPlaying());
    }
    EXPECT_TRUE(debugLog.Text().empty()) << debugLog.Text();    // every file was found
}

// Names may hold quotes, brackets or a star and must match character by character, case included.
// If the name were pasted into an XPath query, several of the rows without a file would match an
// entry or break the query.
TEST_F(SoundTableTest, NamesAreComparedAsTheyStand) {
    const CSoundTable table = CSoundTable::FromText(R"(<sounds>
        <sound name="Click" file="a.wav" volume="10"/>
        <sound name="a&quot;b" file="b.wav" volume="20"/>
        <sound name="x']" file="c.wav" volume="30"/>
        <sound name="*" file="d.wav" volume="40"/>
        <sound file="d.wav" volume="50"/>
    </sounds>)");
    const struct {
        const char* name;
        const char* file;    // null: nothing found
    } cases[] = {
        {"Click", "a.wav"},
        {"a\"b", "b.wav"},
        {"x']", "c.wav"},
        {"*", "d.wav"},
        {"\"", nullptr},
        {"Click\"] | /sounds/*[@name=\"Click", nullptr},
        {"Click\" or \"1\"=\"1", nullptr},
        {"']", nullptr},
        {"click", nullptr},
        {"", nullptr},    // an entry without a name is never found
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSoundPlayer* p = Make(table, c.name);
        // Rows without a file end here, since there is no player to ask for its file name.
        if (!c.file) {
            EXPECT_EQ(p, nullptr);
            continue;
        }
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetFileName(), std::string("data/Sounds/") + c.file);
    }
}

TEST_F(SoundTableTest, MissingBrokenOrStrangeTablesFindNothing) {
    const CSoundTable missing("data/Sounds/None.xml");
    EXPECT_EQ(Make(missing, "Click"), nullptr);

    // The text breaks off after a complete "Click" entry. That entry must not be found either: a
    // table that fails to parse is empty as a whole, and the failure is logged.
    const CSoundTable broken = CSoundTable::FromText(R"(<sounds><sound name="Click" file="a.wav"/><sound name=)");
    EXPECT_EQ(Make(broken, "Click"), nullptr);
    EXPECT_NE(debugLog.Text().find("Sounds table"), std::string::npos) << debugLog.Text();

    // Only direct children of a root named sounds count as entries, so another root or a group in
    // between hides them. Comments and the XML declaration are passed over.
    const struct {
        const char* text;
        bool found;
    } cases[] = {
        {R"(<other><sound name="Click" file="a.wav"/></other>)", false},
        {R"(<sounds><group><sound name="Click" file="a.wav"/></group></sounds>)", false},
        {R"(<sounds><anything name="Click" file="a.wav"/></sounds>)", true},    // the element's name is not looked at
        {R"(<?xml version="1.0"?><!-- c --><sounds><!-- Click --><s name="Click" file="a.wav"/></sounds>)", true},
    };
    for (const auto& c : cases) {
        const CSoundTable table = CSoundTable::FromText(c.text);
        EXPECT_EQ(Make(table, "Click") != nullptr, c.found) << c.text;
    }
}

TEST_F(SoundTableTest, KindPlayAndAutoDeleteReachThePlayer) {
    const CSoundTable table = CSoundTable::FromText(R"(<sounds><m name="Win" file="a.wav" volume="80"/></sounds>)");
    CLayer* layer = AddLayer();
    // Here play and auto-delete are both true, so the player belongs to the layer and must not go
    // into loose, which would delete it a second time.
    CSoundPlayer* music = table.Create("Win", kSoundLevelMusic, true, true);
    ASSERT_NE(music, nullptr);
    layer->AddChild(music);
    EXPECT_EQ(music->GetKind(), kSoundLevelMusic);
    // The channel is packed into some bits of the sound's flags, so it is masked out and shifted
    // down before comparing.
    EXPECT_EQ(int((music->GetSound()->flags & SND_CHANNEL_MASK) >> SND_CHANNEL_SHIFT), int(SND_CHANNEL_MUSIC));
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_TRUE(EnginePlays(music));
    // After this the music pointer is dangling, which is why only the layer's child count is
    // looked at.
    Step(6);    // 50 ms of sound: ended and gone
    EXPECT_EQ(layer->GetChildCount(), 0);
}

// The only test that uses the game's own table, which CreateSound reads once
// per process.
TEST_F(SoundTableTest, TheGameTableNamesFilesThatLoad) {
    // Points the file functions at the source tree in place of the fixture's tones.
    sysSetStartFolder(GAME_SOURCE_DIR "/data/");
    const std::string text = LoadTextFile("data/Sounds/Sounds.xml");
    // The XML is parsed here directly, so the list of entries to try does not depend on the table
    // under test.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(text.c_str()));
    int entries = 0;
    for (const pugi::xml_node& e : doc.child("sounds").children()) {
        // Comments and text between the entries are nodes too and have no name to look up.
        if (e.type() != pugi::node_element) continue;
        ++entries;
        const std::string name = e.attribute("name").value();
        SCOPED_TRACE(name);
        // The table ignores the element's name, so the kind has to be chosen by the caller.
        const int kind = std::string(e.name()) == "music" ? kSoundMenuMusic : kSoundEffect;
        CSoundPlayer* p = CreateSound(name, kind, false, false);
        ASSERT_NE(p, nullptr);
        loose.push_back(p);
        gFileName file(p->GetFileName().c_str());
        EXPECT_EQ(fileExists(&file), 1);
        ASSERT_NE(p->GetSound(), nullptr);
        EXPECT_NE(p->GetSound()->voices[0].buffer, nullptr);
        // An entry that forgot its volume would be silent, and this catches it.
        EXPECT_GT(p->GetVolume(), 0.0f);
    }
    // Without this a document with no entries would pass, as the loop would check nothing.
    EXPECT_GT(entries, 10);
    EXPECT_TRUE(debugLog.Text().empty()) << debugLog.Text();

    // Names the game asks for.
    for (const char* name : {"Click", "MouseEnter", "MouseTick", "ClickDisabledInvalid", "ScrollAppear",
                             "LevelCompleted", "MusicMainMenu"}) {
        CSoundPlayer* p = CreateSound(name, kSoundEffect, false, false);
        EXPECT_NE(p, nullptr) << name;
        if (p) loose.push_back(p);
    }
    CSoundPlayer* menu = CreateSound("MusicMainMenu", kSoundMenuMusic, false, false);
    ASSERT_NE(menu, nullptr);
    loose.push_back(menu);
    EXPECT_TRUE(menu->IsLooping());
    // An unknown name gives null even when play and auto-delete are asked for, so callers have to
    // test the result.
    EXPECT_EQ(CreateSound("NoSuchSound", kSoundEffect, true, true), nullptr);
}

}  // namespace
