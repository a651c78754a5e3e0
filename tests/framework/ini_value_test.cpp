/*
 * Checks the ini accessor by building files in a per-test directory, reading or writing them
 * through CIniValue, and comparing returned values with the file's exact bytes. Two layers of
 * memory shape the tests: the engine keeps loaded files, and caching accessors also remember
 * single values for the whole run. The tests therefore rewrite files behind the accessor's back
 * and control when either layer is dropped. Accessors built with a section as std::string or with
 * the user-folder flag act as readers that see the file instead of remembered values. Point and
 * colour parsing and formatting are also checked directly.
 */
#include "framework/ini_value.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "tests/engine/file_fixture.h"
#include "tests/support/comma_locale.h"

namespace {

// A colour like the scene graph's: values above 255 become 255, the rest
// keep their low byte.
struct TestColor {
    int r, g, b, a;
    TestColor(int r_, int g_, int b_, int a_) : r(Cut(r_)), g(Cut(g_)), b(Cut(b_)), a(Cut(a_)) {}
    // Cut(300) gives 255, while Cut(-1) also gives 255 because the low byte of -1 is 0xFF.
    static int Cut(int v) { return v > 255 ? 255 : (v & 0xFF); }
};

class IniValueTest : public FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
        // Remembered values outlive the accessor that read them, so without this a value from one
        // test could answer a read in the next.
        CIniValue::ForgetCachedValues();
    }
    void TearDown() override {
        CIniValue::ForgetCachedValues();
        FileTest::TearDown();
    }
    // The file name of an accessor, as the test sees it on disk.
    std::string OnDisk(const std::string& file) const { return file[0] == '/' ? file : dir.Path(file); }
    // Binary mode keeps the \r\n pairs exactly as given. A failed ASSERT leaves this function
    // only, so the calling test goes on.
    static void Write(const std::string& path, const std::string& text) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
};

}  // namespace

// The ending test is case-sensitive and looks at the end of the name only: "a.INI" and
// "data/menu.ini.bak" both gain another ".ini", while ".ini" already counts as complete.
TEST_F(IniValueTest, NamesGetTheIniEnding) {
    struct Case { const char* given; const char* file; } cases[] = {
        {"options", "options.ini"}, {"options.ini", "options.ini"}, {"a.INI", "a.INI.ini"},
        {"ini", "ini.ini"},         {".ini", ".ini"},               {"", ".ini"},
        {"data/menu.ini.bak", "data/menu.ini.bak.ini"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CIniValue(c.given, false).GetFile(), c.file) << c.given;
        EXPECT_EQ(CIniValue(c.given, std::string("s")).GetFile(), c.file) << c.given;
    }
    EXPECT_EQ(CIniValue().GetFile(), "varstore.ini");
    EXPECT_EQ(CIniValue().GetSection(), "default");
    EXPECT_EQ(CIniValue("x", false).GetSection(), "default");
    // A literal section name picks the section, not the user-folder form.
    EXPECT_EQ(CIniValue("x", "main").GetSection(), "main");
    EXPECT_EQ(CIniValue("x", true).GetSection(), "default");
    EXPECT_EQ(CIniValue("x", false).SetSection("a").SetSection("b").GetSection(), "b");
}

TEST_F(IniValueTest, TypedGettersAndTheirDefaults) {
    dir.Write("values.ini",
              "[default]\r\nflag=1\r\noff=0\r\ncount=-42\r\nspeed=2.5\r\nname=\"quoted\r\n"
              "title=Caf\xC3\xA9\r\n[other]\r\ncount=7\r\n");
    // Most defaults below differ from the stored value, so a getter that missed its key would show
    // up as a wrong result.
    CIniValue ini(dir.Path("values"), std::string("default"));
    EXPECT_TRUE(ini.GetBool("flag", false));
    EXPECT_FALSE(ini.GetBool("off", true));
    EXPECT_TRUE(ini.GetBool("missing", true));
    EXPECT_EQ(ini.GetInt("count", 0), -42);
    EXPECT_EQ(ini.GetInt("missing", 9), 9);
    EXPECT_FLOAT_EQ(ini.GetFloat("speed", 0), 2.5f);
    EXPECT_FLOAT_EQ(ini.GetFloat("missing", 1.25f), 1.25f);
    EXPECT_EQ(ini.GetString("name", ""), "quoted");    // one leading quote dropped
    EXPECT_EQ(ini.GetString("missing", "def"), "def");
    // The file holds UTF-8: the two bytes C3 A9 come back as the single UTF-16 unit U+00E9.
    EXPECT_EQ(ini.GetWString("title", u""), u"Caf\u00e9");
    EXPECT_EQ(ini.GetWString("missing", u"w"), u"w");
    EXPECT_EQ(ini.SetSection("other").GetInt("count", 0), 7);

    // A file that does not exist behaves like one without the key, and the default comes back.
    CIniValue none(dir.Path("nothing"), false);
    EXPECT_EQ(none.GetInt("count", 3), 3);
    EXPECT_EQ(none.GetString("name", "x"), "x");
}

TEST_F(IniValueTest, CachingAccessorsReadEachKeyOncePerRun) {
    const std::string path = dir.Path("levels.ini");
    Write(path, "[default]\r\nlives=3\r\n");
    {
        CIniValue ini(dir.Path("levels"), false);
        EXPECT_EQ(ini.GetInt("lives", 0), 3);
        EXPECT_EQ(ini.GetInt("bonus", 5), 5);    // missing: the default is remembered
    }
    // The first accessor is gone by now, and its destructor dropped the engine's copy, so only the
    // per-key memory can still answer 3 and 5.
    Write(path, "[default]\r\nlives=9\r\nbonus=1\r\n");
    {
        // The other spelling of the name shares the slots; the engine has
        // dropped the file, yet the remembered values win.
        CIniValue ini(dir.Path("levels.ini"), false);
        EXPECT_EQ(ini.GetInt("lives", 0), 3);
        EXPECT_EQ(ini.GetInt("bonus", 7), 5);
        // A fresh reader of the same file and section sees the disk and
        // refreshes the slot for the caching ones.
        CIniValue fresh(dir.Path("levels"), std::string("default"));
        // This read takes 9 from disk and stores it in the shared slot, which is why the caching
        // accessor changes from 3 to 9 on the next line.
        EXPECT_EQ(fresh.GetInt("lives", 0), 9);
        EXPECT_EQ(ini.GetInt("lives", 0), 9);
    }
    // Sections and keys are remembered by their exact text.
    {
        CIniValue ini(dir.Path("levels"), false);
        // "Default" has no slot of its own yet, so the file is read. The lookup there ignores case
        // and finds bonus=1 in [default], not the 5 remembered under "default".
        EXPECT_EQ(ini.SetSection("Default").GetInt("bonus", 0), 1);
    }
}

// A slot remembers a value together with its type. Changing the getter makes the slot unusable for
// that read, and the closing GetInt shows that going back to the first type works too.
TEST_F(IniValueTest, ASlotReadByAnotherTypeIsReadAgain) {
    Write(dir.Path("mixed.ini"), "[default]\r\nk=12\r\n");
    CIniValue ini(dir.Path("mixed"), false);
    EXPECT_EQ(ini.GetInt("k", 0), 12);
    EXPECT_EQ(ini.GetString("k", ""), "12");
    EXPECT_FLOAT_EQ(ini.GetFloat("k", 0), 12.0f);
    EXPECT_TRUE(ini.GetBool("k", false));
    EXPECT_EQ(ini.GetWString("k", u""), u"12");
    EXPECT_EQ(ini.GetInt("k", 0), 12);
}

TEST_F(IniValueTest, SettersWriteTheFileAtOnceAndAreSeenByCachingReaders) {
    const std::string path = dir.Path("opts.ini");
    CIniValue ini(dir.Path("opts"), false);
    // This puts the default 50 in the slot; SetInt has to replace it, or the next read would still
    // answer 50.
    EXPECT_EQ(ini.GetInt("volume", 50), 50);
    ini.SetInt("volume", 80);
    EXPECT_EQ(ini.GetInt("volume", 50), 80);
    ini.SetBool("music", true);
    ini.SetFloat("gamma", 1.5f);
    ini.SetString("player", std::string("Ann"));
    ini.SetString("nick", "Bo");
    // A null text is stored as an empty value, "none=" in the file.
    ini.SetString("none", static_cast<const char*>(nullptr));
    ini.SetWString("city", u"\u041c\u0438\u0440");
    ini.SetPoint("pos", vec2(12.5f, 3));
    ini.SetColor("tint", TestColor(1, 2, 3, 4));
    ini.Save();
    // New keys go right below their section's line.
    EXPECT_EQ(dir.Read("opts.ini"),
              "\xEF\xBB\xBF[default]\r\ntint=1,2,3,4\r\npos=12.5,3\r\ncity=\xD0\x9C\xD0\xB8\xD1\x80\r\nnone=\r\n"
              "nick=Bo\r\nplayer=Ann\r\ngamma=1.500000\r\nmusic=1\r\nvolume=80\r\n");

    // Another accessor (and the disk after the engine forgot the file) agree.
    iniUnloadAll();
    // With the engine's copy unloaded and an accessor that bypasses the slots, these values can
    // only come from disk.
    CIniValue again(path, std::string("default"));
    EXPECT_TRUE(again.GetBool("music", false));
    EXPECT_EQ(again.GetWString("city", u""), u"\u041c\u0438\u0440");
    EXPECT_EQ(ini.GetPoint("pos", vec2()).x, 12.5f);
}

TEST_F(IniValueTest, PointTexts) {
    // Blanks before a number are skipped, but one before the comma ends the parse: "1.5 ,2" gives
    // y = 0. Any other separator does the same, a third number is ignored, and a part that cannot
    // be read is 0.
    struct Case { const char* text; float x, y; } cases[] = {
        {"12.5,-3", 12.5f, -3},  {"7", 7, 0},          {" 1.5, 2", 1.5f, 2}, {"1.5 ,2", 1.5f, 0},
        {"1e2,+3", 100, 3},      {"abc", 0, 0},        {"-0.25,4,9", -0.25f, 4},
        {"3;4", 3, 0},
    };
    for (const Case& c : cases) {
        vec2 p = IniParsePoint(c.text);
        EXPECT_FLOAT_EQ(p.x, c.x) << c.text;
        EXPECT_FLOAT_EQ(p.y, c.y) << c.text;
    }

    // Six significant digits are kept, so 1234567 is written as 1.23457e+06 and does not survive a
    // round trip exactly.
    struct Out { vec2 value; const char* text; } outs[] = {
        {{12.5f, 3}, "12.5,3"}, {{-0.5f, 0}, "-0.5,0"}, {{1.0f / 3, 1000000}, "0.333333,1e+06"},
        {{100, 1234567}, "100,1.23457e+06"},
    };
    CommaLocale comma;    // written with '.' whatever the locale
    for (const Out& o : outs) EXPECT_EQ(IniFormatPoint(o.value), o.text);

    // The locale object is still in scope, so reading "12.5,-3" from the file is also checked
    // under it.
    Write(dir.Path("layout.ini"), "[default]\r\nat=12.5,-3\r\nempty=\r\n");
    CIniValue ini(dir.Path("layout"), false);
    vec2 at = ini.GetPoint("at", vec2(1, 1));
    EXPECT_FLOAT_EQ(at.x, 12.5f);
    EXPECT_FLOAT_EQ(at.y, -3);
    vec2 missing = ini.GetPoint("missing", vec2(300, 100));
    EXPECT_FLOAT_EQ(missing.x, 300);
    EXPECT_FLOAT_EQ(missing.y, 100);
    // An empty value counts as missing and yields the default, unlike the text "abc", which parses
    // to 0,0.
    EXPECT_FLOAT_EQ(ini.GetPoint("empty", vec2(5, 6)).y, 6);
}

TEST_F(IniValueTest, ColourTexts) {
    Write(dir.Path("colours.ini"),
          "[default]\r\nplain=255,128,0,255\r\nbright=300,0,0,255\r\nbases=0x10,010,9,-1\r\n"
          "short=10,20\r\nbroken=12;40\r\nwords=red\r\n");
    CIniValue ini(dir.Path("colours"), false);
    // Four different numbers, so that a channel kept from the default can be recognised by its
    // value.
    const TestColor def(1, 2, 3, 4);
    // Channels accept C-style bases: 0x10 is 16 and 010 is octal 8. Parsing stops at the first bad
    // separator and the remaining channels keep the default, so "12;40" gives 12,2,3,4. The 300
    // and -1 both end as 255 through TestColor::Cut.
    struct Case { const char* key; int r, g, b, a; } cases[] = {
        {"plain", 255, 128, 0, 255}, {"bright", 255, 0, 0, 255}, {"bases", 16, 8, 9, 255},
        {"short", 10, 20, 3, 4},     {"broken", 12, 2, 3, 4},    {"words", 1, 2, 3, 4},
        {"missing", 1, 2, 3, 4},
    };
    for (const Case& c : cases) {
        TestColor got = ini.GetColor(c.key, def);
        EXPECT_EQ(got.r, c.r) << c.key;
        EXPECT_EQ(got.g, c.g) << c.key;
        EXPECT_EQ(got.b, c.b) << c.key;
        EXPECT_EQ(got.a, c.a) << c.key;
    }
    int rgba[4] = {0, 0, 0, 0};
    // The result is the number of channels read, and a number too large for int saturates at the
    // maximum instead of wrapping.
    EXPECT_EQ(IniParseColor("99999999999,1,2,3", rgba), 4);
    EXPECT_EQ(rgba[0], 2147483647);
}

TEST_F(IniValueTest, ClearingKeysSectionsAndFiles) {
    const std::string path = dir.Path("store.ini");
    Write(path, "[a]\r\nx=1\r\n[b]\r\ny=2\r\n");
    CIniValue b(dir.Path("store"), false);
    b.SetSection("b");
    EXPECT_EQ(b.GetInt("y", 0), 2);

    CIniValue a(dir.Path("store"), std::string("a"));
    a.SetEmpty("x");
    // The key's line stays, only its value goes. The file had no byte order mark before; saving
    // adds one.
    EXPECT_EQ(dir.Read("store.ini"), "\xEF\xBB\xBF[a]\r\nx=\r\n[b]\r\ny=2\r\n");
    a.DeleteSection();
    EXPECT_EQ(dir.Read("store.ini"), "\xEF\xBB\xBF[b]\r\ny=2\r\n");
    EXPECT_EQ(a.GetInt("x", 5), 5);
    b.Clear();
    EXPECT_EQ(dir.Read("store.ini"), "\xEF\xBB\xBF");
    EXPECT_EQ(b.GetInt("y", 0), 0);    // the remembered 2 went with the file
}

// The engine does not notice a rewritten file by itself. Destroying any accessor, even one for an
// unrelated file, makes it read again.
TEST_F(IniValueTest, DestroyingAnAccessorDropsTheEngineCache) {
    const std::string path = dir.Path("engine.ini");
    Write(path, "[s]\r\nk=1\r\n");
    EXPECT_EQ(iniGetInt(F(path), "s", "k", 0), 1);
    Write(path, "[s]\r\nk=2\r\n");
    EXPECT_EQ(iniGetInt(F(path), "s", "k", 0), 1);    // still the engine's copy
    { CIniValue other(dir.Path("unrelated"), false); }
    EXPECT_EQ(iniGetInt(F(path), "s", "k", 0), 2);
}

TEST_F(IniValueTest, UserFolderAccessorsAlwaysReadTheFile) {
    CIniValue options("options", true);
    const std::string file = options.GetFile();
    // "options.ini" has 11 characters; a shorter name would make the subtraction below wrap around
    // and substr throw.
    ASSERT_GE(file.size(), 11u);
    EXPECT_EQ(file.substr(file.size() - 11), "options.ini");
    EXPECT_EQ(CIniValue("options.ini", true).GetFile(), file);

    Write(OnDisk(file), "[default]\r\nplayTutorial=1\r\n");
    EXPECT_TRUE(options.GetBool("playTutorial", false));
    Write(OnDisk(file), "[default]\r\nplayTutorial=0\r\n");
    // The accessor is still alive, so the engine's copy has to be dropped by hand. No
    // ForgetCachedValues is needed, which shows that this form does not use the remembered values.
    iniUnloadAll();
    EXPECT_FALSE(options.GetBool("playTutorial", true));
}
