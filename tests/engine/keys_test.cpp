#include "engine/core/keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/engine/file_fixture.h"

namespace {

void ResetHistory() {
    for (int i = 0; i < 31; ++i) keyTypedChar(0);
}

void Type(const std::string& text) {
    for (char c : text) keyTypedChar(static_cast<unsigned char>(c));
}

// The table as "name:key1/key2" entries, space separated.
std::string Table() {
    std::string text;
    for (int i = 0; i < keyGetCount(); ++i) {
        const sKeyBinding* binding = keyGetBinding(i);
        if (!text.empty()) text += ' ';
        text += binding->name + ':' + std::to_string(binding->key1) + '/' + std::to_string(binding->key2);
    }
    return text;
}

// Key data of a key press: scan code in bits 16 to 23, the repeat count low.
int KeyData(int scanCode, int repeat = 1) { return scanCode << 16 | repeat; }

const std::string kLong31 = "abcdefghijklmnopqrstuvwxyzABCDE";

}  // namespace

TEST(TypedWords, TheHistoryMatchesWordsJustTyped) {
    struct Case {
        std::string typed;
        std::string word;
        int expected;
    };
    const std::string long32 = kLong31 + "F";
    const Case cases[] = {
        {"xgrdbgout", "grdbgout", 1},
        {"xgrdbgou", "grdbgout", 0},    // not yet complete
        {"grdbgoutt", "grdbgout", 0},   // a character after the word ends the match
        {"GrDbgOut", "grdbgout", 1},    // ASCII case ignored both ways
        {"grdbgout", "GRDBGOUT", 1},
        {"a[", "a{", 0},                // only letters are folded
        {"", "grdbgout", 0},            // a fresh history holds nothing
        {"grdbgout", "", 0},
        {kLong31, kLong31, 1},
        {"xyz" + long32, long32, 0},  // longer than the history
    };
    for (const Case& c : cases) {
        ResetHistory();
        Type(c.typed);
        EXPECT_EQ(keyWasTyped(c.word.c_str()), c.expected) << c.typed << " / " << c.word;
    }
    EXPECT_EQ(keyWasTyped(nullptr), 0);

    // Only the low byte of a character enters the history.
    ResetHistory();
    keyTypedChar(0x100 | 'o');
    keyTypedChar(0x4100 | 'k');
    EXPECT_EQ(keyWasTyped("ok"), 1);

    // The oldest characters fall out after 31.
    ResetHistory();
    Type("q" + kLong31);
    EXPECT_EQ(keyWasTyped(("q" + kLong31.substr(0, 30)).c_str()), 0);
}

TEST(TypedWords, AMatchBecomesTheLastTypedWord) {
    ResetHistory();
    Type("bokat");
    EXPECT_EQ(keyWasTyped("BOKAT"), 1);
    EXPECT_STREQ(keyGetLastTypedWord(), "BOKAT");  // the word as asked
    EXPECT_EQ(keyWasTyped("quodanbix"), 0);
    EXPECT_STREQ(keyGetLastTypedWord(), "BOKAT");  // a miss keeps it
    EXPECT_EQ(keyWasTyped("kat"), 1);              // the history is not cleared
    EXPECT_STREQ(keyGetLastTypedWord(), "kat");
}

TEST(KeyCodes, EventsMapToBindingCodes) {
    struct Case {
        int keyValue;
        int keyData;
        int code;
        int second;
    };
    const Case cases[] = {
        {1, 0x00050003, 129, 15},  // buttons carry a position, not key data
        {2, 0, 130, 15},
        {4, 0, 131, 15},
        {10, 15, 132, 15},
        {11, 15, 133, 15},
        {14, 15, 134, 15},
        {15, 15, 135, 15},
        {59, 15, 136, 15},
        {58, 0, 137, 0},
        {60, 0x18005, 138, 0x0005},
        {61, 0x7FFF, 139, 0x7FFF},
        {19, KeyData(0x45), 255, 13},
        {65, KeyData(0x1E), 0x1E, 13},               // 'A'
        {65, KeyData(0x1E, 2), 0x1E, 14},
        {65, KeyData(0x1E, 40), 0x1E, 15},           // the repeat count stops at 3
        {65, KeyData(0x1E, 0), 0x1E, 12},
        {27, int(0xC0010001u), 0x01, 13},            // a key-up's top bits do not leak into the code
        {200, 0, 0, 12},                             // no scan code: no code
    };
    for (const Case& c : cases) {
        int second = -1;
        EXPECT_EQ(keyCodeForEvent(c.keyValue, c.keyData, &second), c.code) << c.keyValue << " " << c.keyData;
        EXPECT_EQ(second, c.second) << c.keyValue << " " << c.keyData;
        EXPECT_EQ(keyCodeForEvent(c.keyValue, c.keyData, nullptr), c.code);
    }
    EXPECT_EQ(keyScanCode(int(0xFFABFFFFu)), 0xAB);
}

class KeyBindings : public FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
        keyLoad(nullptr);
    }
    void TearDown() override {
        keyLoad(nullptr);
        FileTest::TearDown();
    }
};

TEST_F(KeyBindings, BindingMovesCodesBetweenActions) {
    keyBind("fire", 1, 0);
    EXPECT_EQ(Table(), "fire:129/0");
    keyBind("jump", 1, 0);  // the left button leaves "fire"
    EXPECT_EQ(Table(), "fire:0/0 jump:129/0");
    keyBind("JUMP", 65, KeyData(0x1E));  // the old key1 moves to key2
    EXPECT_EQ(Table(), "fire:0/0 jump:30/129");
    keyBind("jump", 1, 0);  // already held by the same action: nothing changes
    EXPECT_EQ(Table(), "fire:0/0 jump:30/129");
    keyBind("fire", 1, 0);  // taken from jump's key2
    EXPECT_EQ(Table(), "fire:129/0 jump:30/0");
    keyBind("jump", 19, KeyData(0x45));  // a third code pushes the oldest out
    EXPECT_EQ(Table(), "fire:129/0 jump:255/30");

    // An event without a code and a missing name bind nothing.
    keyBind("fire", 200, 0);
    keyBind(nullptr, 2, 0);
    keyBind("", 2, 0);
    keyAdd(nullptr, 1, 2);
    keyAdd("", 1, 2);
    EXPECT_EQ(Table(), "fire:129/0 jump:255/30");
    EXPECT_EQ(keyBind("run", 2, 0), 0);
    EXPECT_EQ(Table(), "fire:129/0 jump:255/30 run:130/0");
}

TEST_F(KeyBindings, LookUps) {
    keyAdd("fire", 129, 0);
    keyAdd("Jump", 57, 132);
    keyAdd("jump", 58, 0);  // a later namesake is never found

    EXPECT_EQ(keyFind("FIRE"), 0);
    EXPECT_EQ(keyFind("jUMP"), 1);
    EXPECT_EQ(keyFind("fir"), -1);
    EXPECT_EQ(keyFind(nullptr), -1);

    EXPECT_EQ(keyFindByCode(132), 1);
    EXPECT_EQ(keyFindByCode(58), 2);
    EXPECT_EQ(keyFindByCode(131), -1);
    EXPECT_EQ(keyFindByCode(0), -1);  // 0 is "none", not a code

    int second = 0;
    EXPECT_EQ(keyFindByEvent(10, 15, &second), keyGetBinding(1));
    EXPECT_EQ(second, 15);
    EXPECT_EQ(keyFindByEvent(65, KeyData(57, 2), &second), keyGetBinding(1));
    EXPECT_EQ(second, 14);
    EXPECT_EQ(keyFindByEvent(65, KeyData(0), nullptr), nullptr);  // unknown key, despite empty key2 slots
    EXPECT_EQ(keyFindByEvent(4, 0, nullptr), nullptr);

    EXPECT_EQ(keyGetBinding(-1), nullptr);
    EXPECT_EQ(keyGetBinding(3), nullptr);
}

TEST_F(KeyBindings, LoadTakesSectionsThatHoldACode) {
    const std::string file = dir.Path("keys.ini");
    dir.Write("keys.ini",
              "key1=5\n"  // before any section: not an action
              "[fire]\nkey1=129\nkey2=57\n"
              "[idle]\nkey1=0\nkey2=0\n"
              "[nokeys]\n"
              "[]\nkey1=7\n"
              "[second_only]\nkey2=130\n"
              "[a_name_much_longer_than_sixteen_bytes]\nkey1=131\n"
              "[FIRE]\nkey1=1\n"  // the same action again
              "[last]\nkey1=-3\n");
    keyAdd("stale", 1, 1);
    keyLoad(file.c_str());
    EXPECT_EQ(Table(), "fire:129/57 second_only:0/130 a_name_much_longer_than_sixteen_bytes:131/0 last:-3/0");

    keyLoad(dir.Path("missing.ini").c_str());
    EXPECT_EQ(Table(), "");
}

TEST_F(KeyBindings, SaveWritesEveryBindingAndLoadsBack) {
    const std::string file = dir.Path("keys.ini");
    dir.Write("keys.ini", "[other]\nvalue=1\n[jump]\nkey1=99\nkey2=98\n");
    keyAdd("fire", 129, 0);
    keyAdd("jump", 57, 132);
    keyAdd("an_action_with_a_long_name", 0, 139);
    keySave(file.c_str());

    const std::string saved = dir.Read("keys.ini");
    EXPECT_EQ(saved,
              "\xEF\xBB\xBF[other]\r\nvalue=1\r\n"
              "[jump]\r\nkey1=57\r\nkey2=132\r\n"
              // A new key goes first in its section.
              "[fire]\r\nkey2=0\r\nkey1=129\r\n"
              "[an_action_with_a_long_name]\r\nkey2=139\r\nkey1=0\r\n");

    iniUnloadAll();
    keyLoad(file.c_str());
    EXPECT_EQ(Table(), "jump:57/132 fire:129/0 an_action_with_a_long_name:0/139");

    // An empty table writes nothing.
    keyLoad(nullptr);
    keySave(dir.Path("empty.ini").c_str());
    EXPECT_FALSE(dir.Exists("empty.ini"));
}

TEST_F(KeyBindings, DisplayNamesAreCutToTheCallersBuffers) {
    const std::string names = dir.Path("names.ini");
    dir.Write("names.ini",
              "[key]\n129=Left button\n57=\"Space\n30=A\n132=Pfeil \xE2\x86\x91\n"
              "[other]\n131=not here\n");
    EXPECT_STREQ(keyGetDisplayName(names.c_str(), 129), "Left button");
    EXPECT_STREQ(keyGetDisplayName(names.c_str(), 57), "Space");
    EXPECT_STREQ(keyGetDisplayName(names.c_str(), 131), "");
    EXPECT_STREQ(keyGetDisplayName(nullptr, 129), "");

    keyAdd("fire", 129, 0);
    keyAdd("jump", 57, 132);
    char first[32] = "untouched";
    char second[32] = "untouched";
    EXPECT_EQ(keyGetNames(names.c_str(), "fire", first, sizeof first, second, sizeof second), 0);
    EXPECT_STREQ(first, "Left button");
    EXPECT_STREQ(second, "untouched");  // key2 is none

    EXPECT_EQ(keyGetNames(names.c_str(), "jump", first, sizeof first, second, sizeof second), 0);
    EXPECT_STREQ(first, "Space");
    EXPECT_STREQ(second, "Pfeil \xE2\x86\x91");

    // Small buffers: cut, and never inside a character.
    char small1[5];
    char small2[9];
    EXPECT_EQ(keyGetNames(names.c_str(), "jump", small1, sizeof small1, small2, sizeof small2), 0);
    EXPECT_STREQ(small1, "Spac");
    EXPECT_STREQ(small2, "Pfeil ");
    EXPECT_EQ(keyGetNames(names.c_str(), "jump", nullptr, 0, small2, 1), 0);
    EXPECT_STREQ(small2, "");

    std::strcpy(first, "untouched");
    EXPECT_EQ(keyGetNames(names.c_str(), "absent", first, sizeof first, second, sizeof second), 1);
    EXPECT_STREQ(first, "untouched");
}
