/*
 * Pins down how gIniFile parses, searches, edits and saves ini text. Parsing tests feed literal
 * bytes through Parsed() and compare the entry list, flattened by Dump(), so entry order is
 * checked along with content. That order matters later: lookups return the first match, and new
 * keys go to the front of their section. The FileTest cases cover the way to disk and back,
 * including files that cannot be read or written. Tests that raise the global log verbosity set it
 * back to 0 at their end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/str.h"
#include "tests/engine/file_fixture.h"
#include "tests/engine/pack_writer.h"

using namespace std::string_literals;

namespace {

// The entries as "[section]" and "key=value", joined by '|'.
std::string Dump(const gIniFile& ini) {
    // Entries are a mixed list; IsSection() decides which kind it is, and the cast to gIniKey
    // holds just for the others. Text comes out as UTF-8 whatever encoding was read.
    std::string out;
    for (const auto& entry : ini.GetEntries()) {
        if (!out.empty()) out += "|";
        if (entry->IsSection())
            out += "["s + entry->GetText() + "]";
        else
            out += static_cast<const gIniKey&>(*entry).name.Get() + "="s + entry->GetText();
    }
    return out;
}

// The length goes along with the pointer, so zero bytes inside the text reach the parser instead
// of ending it here.
gIniFile Parsed(const std::string& text) { return gIniFile("test.ini", text.data(), int(text.size())); }

}  // namespace

TEST(IniParse, LineForms) {
    struct Case {
        const char* text;
        const char* entries;
    };
    // Blanks and equals signs both separate key from value, so "key value" and "key == value" read
    // alike. A semicolon starts a comment at the start of a line but is kept inside a value, and #
    // is an ordinary character. CR, LF and both pairs end a line. A line without a key name leaves
    // no entry.
    const Case cases[] = {
        {"key = value", "key=value"},
        {"key=value", "key=value"},
        {"key value", "key=value"},
        {"key == value", "key=value"},
        {"\t key \t=\t value \t ", "key=value"},
        {"   ; a comment\n#key=1", "#key=1"},
        {"v=  inner  spaces ;x \"q\" [b] = c  ", "v=inner  spaces ;x \"q\" [b] = c"},
        {"[Main]\nA=1", "[Main]|A=1"},
        {"[ Main ]", "[]"},
        {"[two words]", "[tw]"},
        {"[main]x", "[main]"},
        {"[main] value is ignored", "[main]"},
        {"[", "[]"},
        {"[[x]", "[[x]"},
        {"a=1\rb=2\r\nc=3\n\rd=4\n\n\n\re=5", "a=1|b=2|c=3|d=4|e=5"},
        {"last=no line end", "last=no line end"},
        {"key=", "key="},
        {"=value\n  \n;", ""},
        {"k=1\nk=2", "k=1|k=2"},
    };
    for (const Case& c : cases) EXPECT_EQ(Dump(Parsed(c.text)), c.entries) << c.text;
}

TEST(IniParse, OddSectionLinesAreTraced) {
    logSetVerbosity(1);
    // The signature in front keeps the encoding warning out of the log; the last check here, which
    // expects no output, relies on that.
    for (const char* odd : {"\xEF\xBB\xBF[two words]", "\xEF\xBB\xBF[main]x", "\xEF\xBB\xBF[ Main ]"}) {
        testing::internal::CaptureStderr();
        Parsed(odd);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("section line"), std::string::npos) << odd;
    }
    testing::internal::CaptureStderr();
    Parsed("\xEF\xBB\xBF[main] ; fine\n[]");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    logSetVerbosity(0);
}

TEST(IniParse, TextEndsAtTheFirstZero) {
    EXPECT_EQ(Dump(Parsed("a=1\nb=2\0c=3"s)), "a=1|b=2");
    // The literal is split because a following "a" would be taken as part of the hex escape. In
    // the next line the split keeps "\0" and "1" from joining into one octal escape. There the
    // text ends at a zero 16-bit unit, not at the zero high bytes.
    EXPECT_EQ(Dump(Parsed("\xEF\xBB\xBF" "a=1\0b=2"s)), "a=1");
    EXPECT_EQ(Dump(Parsed("\xFF\xFE" "a\0=\0" "1\0\0\0" "b\0"s)), "a=1");
}

TEST(IniParse, TheFourEncodingsReadAlike) {
    const std::string utf8 = "; note\r\n[Main]\r\nName = Привет мир\r\nCount=3\r\n";
    std::u16string wide = strToUtf16(utf8);
    std::string utf16 = "\xFF\xFE";
    // Low byte first, as the signature FF FE announces.
    for (char16_t unit : wide) utf16 += {char(unit & 0xFF), char(unit >> 8)};
    utf16 += "\x01";  // an odd last byte is ignored
    // These bytes are not valid UTF-8, since 0xCF must not be followed by 0xF0. That is what tells
    // this file from the one before it, as neither has a signature.
    const std::string cp1251 =
        "; note\r\n[Main]\r\nName = \xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0\r\nCount=3\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        bool warns;
    };
    const Case cases[] = {
        {"UTF-8 with signature", "\xEF\xBB\xBF" + utf8, false},
        {"UTF-16 with signature", utf16, false},
        {"UTF-8", utf8, true},
        {"code page 1251", cp1251, true},
    };
    logSetVerbosity(1);
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        gIniFile ini("enc.ini", c.bytes.data(), int(c.bytes.size()));
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_NE(ini.FindKey("main", "NAME"), nullptr) << c.what;
        EXPECT_STREQ(ini.FindKey("main", "NAME")->GetText(), "Привет мир") << c.what;
        EXPECT_EQ(std::u16string(ini.FindKey("main", "name")->GetTextW()), u"Привет мир") << c.what;
        EXPECT_STREQ(ini.FindKey("MAIN", "count")->GetText(), "3") << c.what;
        EXPECT_EQ(Dump(ini), "[Main]|Name=Привет мир|Count=3") << c.what;
        // Compared with the flag, so a warning for a signed file fails the test just like a
        // missing one.
        EXPECT_EQ(log.find("Performance warning: please use utf-8 or utf-16 files with signatures (enc.ini)") !=
                      std::string::npos,
                  c.warns)
            << c.what;
    }
    logSetVerbosity(0);
}

TEST(IniParse, KeysWithoutAValueAreTracedAtLevelFour) {
    logSetVerbosity(4);
    testing::internal::CaptureStderr();
    gIniFile narrow = Parsed("\xEF\xBB\xBF" "empty=\n");
    const std::string utf16 = "\xFF\xFE" "e\0=\0"s;
    gIniFile wide("w.ini", utf16.data(), int(utf16.size()));
    // The output is compared in full, spelling included, so a change to either message has to be
    // made here too. The keys are kept despite the warning, with empty text.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "(gIniKey): Key wihout a value (empty)!\nWarning (gIniKey): Key wihout a value (TW)!\n");
    logSetVerbosity(0);
    ASSERT_NE(narrow.FindKey(nullptr, "empty"), nullptr);
    EXPECT_STREQ(narrow.FindKey(nullptr, "empty")->GetText(), "");
}

TEST(IniLookup, SectionsAndKeysFollowFileOrder) {
    gIniFile ini = Parsed("top=0\n[A]\nk=1\nk=2\n[B]\nk=3\n[ ]\nblank=6\n[a]\nk=4\nonly=5\n");
    struct Case {
        const char* section;
        const char* key;
        const char* value;  // null: not found
    };
    // A null section searches the whole file, while an empty one means just the keys before the
    // first section, not those under "[ ]". The block [A] ends at [B], so "only" in the later [a]
    // is not found under that name. The last row repeats the first to show that lookups in between
    // leave no trace.
    const Case cases[] = {
        {"A", "k", "1"},        // the first of two keys
        {"B", "K", "3"},        //
        {"a", "only", nullptr}, // a later block of a section is never searched
        {nullptr, "only", "5"}, // any section
        {nullptr, "k", "1"},    //
        {"", "top", "0"},       // the keys before the first section
        {"", "k", nullptr},     //
        {"", "blank", nullptr}, //
        {"C", "k", nullptr},    //
        {"A", nullptr, nullptr},
        {"A", "k", "1"},  // again, after looking elsewhere
    };
    for (const Case& c : cases) {
        const gIniKey* key = ini.FindKey(c.section, c.key);
        const std::string where = std::string(c.section ? c.section : "<null>") + "/" + (c.key ? c.key : "<null>");
        if (!c.value) {
            EXPECT_EQ(key, nullptr) << where;
        } else {
            ASSERT_NE(key, nullptr) << where;
            EXPECT_STREQ(key->GetText(), c.value) << where;
        }
    }
    EXPECT_NE(ini.FindSection("b"), nullptr);
    EXPECT_EQ(ini.FindSection(""), nullptr);

    // A section of the same name right after the first one is searched too.
    gIniFile runs = Parsed("[A]\nx=1\n[a]\ny=2\nx=9\n[B]\n[A]\nz=3\n");
    // [A] and [a] stand side by side and are searched as one, in file order, so x is 1 and not 9.
    // [B] cuts off the last block, which hides its z.
    EXPECT_STREQ(runs.FindKey("A", "y")->GetText(), "2");
    EXPECT_STREQ(runs.FindKey("a", "x")->GetText(), "1");
    EXPECT_EQ(runs.FindKey("A", "z"), nullptr);
    runs.SetString("A", "z", "new");  // goes into the first block
    EXPECT_EQ(Dump(runs), "[A]|z=new|x=1|[a]|y=2|x=9|[B]|[A]|z=3");
    EXPECT_STREQ(runs.FindKey("A", "z")->GetText(), "new");
    EXPECT_EQ(ini.FindSection(nullptr), nullptr);
}

TEST(IniEdit, SettingPlacesNewKeysFirstInTheirSection) {
    gIniFile ini = Parsed("[A]\nk=1\n[B]\nk=3\n");
    EXPECT_FALSE(ini.IsModified());
    ini.SetString("b", "new", "x");
    ini.SetString("Z", "k", "v");
    // An existing key is changed in place and keeps its spelling, k. A new key goes to the front
    // of its section, which is why w, set last, stands before k in [Z].
    ini.SetString("A", "K", "changed");
    ini.SetWString("Z", "w", u"ширина");
    EXPECT_TRUE(ini.IsModified());
    EXPECT_EQ(Dump(ini), "[A]|k=changed|[B]|new=x|k=3|[Z]|w=ширина|k=v");
    EXPECT_EQ(std::u16string(ini.FindKey("z", "k")->GetTextW()), u"v");
    ini.SetWString("A", "k", nullptr);
    EXPECT_STREQ(ini.FindKey("A", "k")->GetText(), "");
    ini.SetString("A", nullptr, "ignored");
    EXPECT_EQ(Dump(ini), "[A]|k=|[B]|new=x|k=3|[Z]|w=ширина|k=v");
}

TEST(IniEdit, DeleteSectionRemovesItsKeysOnly) {
    gIniFile ini = Parsed("top=0\n[A]\nk=1\nk=2\n[B]\nk=3\n[a]\nonly=5\n");
    ini.DeleteSection("x");
    EXPECT_FALSE(ini.IsModified());
    ini.DeleteSection("a");
    EXPECT_TRUE(ini.IsModified());
    EXPECT_EQ(Dump(ini), "top=0|[B]|k=3|[a]|only=5");
    // The later block is now the first of its name.
    ASSERT_NE(ini.FindKey("A", "only"), nullptr);
    EXPECT_STREQ(ini.FindKey("A", "only")->GetText(), "5");
}

TEST(IniEdit, SectionNamesFitTheBuffer) {
    gIniFile ini = Parsed("[A]\n[Bb]\nk=1\n[A]\n");
    char buffer[16];
    // "A", "Bb" and "A" with their zeros take 2 + 3 + 2 bytes, and a final zero makes 8. Repeated
    // names are listed again.
    EXPECT_EQ(ini.GetSectionNames(buffer, sizeof buffer), 8);
    EXPECT_EQ(std::string(buffer, 8), "A\0Bb\0A\0\0"s);
    // The list stops at the first name that does not fit: the last "A" would still have had room,
    // but is not tried.
    EXPECT_EQ(ini.GetSectionNames(buffer, 5), 3);  // "Bb" does not fit
    EXPECT_EQ(std::string(buffer, 3), "A\0\0"s);
    EXPECT_EQ(Parsed("k=1").GetSectionNames(buffer, sizeof buffer), 1);
    EXPECT_EQ(buffer[0], 0);
}

TEST_F(FileTest, IniSaveWritesUtf8WithSignatureAndCrLf) {
    const std::string path = dir.Path("saved.ini");
    dir.Write("saved.ini", "; comment\n[S]\nk = v\n\nk2=\n\xCF\xF0=1\n");
    gIniFile ini(path.c_str());
    EXPECT_EQ(ini.Save(false), 0);  // not modified
    // 3 bytes of signature, three lines of 5 and one of 8, where the two Cyrillic letters take 4.
    // Comments and blank lines are not written back.
    EXPECT_EQ(ini.Save(true), 26);
    EXPECT_EQ(dir.Read("saved.ini"), "\xEF\xBB\xBF[S]\r\nk=v\r\nk2=\r\nПр=1\r\n");
    EXPECT_FALSE(dir.Exists("saved.ini.tmp"));

    ini.SetString("S", "k", "w");
    EXPECT_GT(ini.Save(false), 0);
    EXPECT_FALSE(ini.IsModified());
    gIniFile again(path.c_str());
    EXPECT_STREQ(again.FindKey("s", "k")->GetText(), "w");
}

TEST_F(FileTest, IniNamesWithLineBreaksStayOnTheirLine) {
    gIniFile ini(dir.Path("names.ini").c_str());
    ini.SetString("S\n[T]", "k\r\nx", "v");
    EXPECT_GT(ini.Save(false), 0);
    EXPECT_EQ(dir.Read("names.ini"), "\xEF\xBB\xBF[S[T]]\r\nkx=v\r\n");
}

TEST_F(FileTest, IniThatCannotBeWrittenStaysModified) {
    gIniFile ini(dir.Path("no/such/folder/x.ini").c_str());
    ini.SetString("s", "k", "v");
    testing::internal::CaptureStderr();
    EXPECT_EQ(ini.Save(false), 0);
    testing::internal::GetCapturedStderr();
    // The change stays pending, so a later save can still write it.
    EXPECT_TRUE(ini.IsModified());
}

TEST_F(FileTest, IniThatExistsButCannotBeReadIsNeverWrittenOver) {
    // A compressed ini whose stream is damaged: there, but unreadable.
    const std::string damaged = "ZHEADER!" "00000010" "not a zlib stream";
    dir.Write("broken.iniz", damaged);
    testing::internal::CaptureStderr();
    gIniFile ini(dir.Path("broken.iniz").c_str());
    EXPECT_TRUE(ini.IsUnreadable());
    ini.SetString("s", "k", "v");
    // Even a forced save is refused. Otherwise the one new key would replace contents that could
    // not be read.
    EXPECT_EQ(ini.Save(true), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not saved"), std::string::npos);
    EXPECT_EQ(dir.Read("broken.iniz"), damaged);

    // Missing and empty files are empty ini files that can be saved.
    dir.Write("empty.ini", "");
    for (const char* name : {"missing.ini", "empty.ini"}) {
        gIniFile fresh(dir.Path(name).c_str());
        EXPECT_FALSE(fresh.IsUnreadable()) << name;
        fresh.SetString("s", "k", "v");
        EXPECT_GT(fresh.Save(false), 0) << name;
        EXPECT_EQ(dir.Read(name), "\xEF\xBB\xBF[s]\r\nk=v\r\n") << name;
    }
}

TEST_F(FileTest, IniLoadsFromAPackFirst) {
    dir.Write("data.pak", MakePack(2, {{"conf\\Settings.ini", "[main]\nfrom=pack\n"},
                                       {"conf/packed.iniz", MakeCompressed("[main]\nfrom=packed\n")}}));
    ASSERT_EQ(filePackOpen(F("data.pak")), 1);
    // A competing file on disk, written after the pack was opened. The pack still wins, and its
    // entry is found although case and slash direction differ.
    dir.Write("conf/settings.ini", "[main]\nfrom=disk\n");
    gIniFile ini("CONF/settings.ini");
    EXPECT_STREQ(ini.FindKey("main", "from")->GetText(), "pack");
    gIniFile packed("conf/packed.iniz");
    EXPECT_STREQ(packed.FindKey("main", "from")->GetText(), "packed");
}
