/*
 * Checks the engine's narrow and wide strings and the path helpers that work on them by comparing
 * the text they hold with literals. The tests build their strings locally and share no state, so
 * they can run in any order.
 */
#include <gtest/gtest.h>

#include <utility>

#include "engine/core/gstring.h"

TEST(GString, OwnsCopiesAndConcatenates) {
    gString empty;
    EXPECT_TRUE(empty.IsEmpty());
    // The cast types the null pointer as const char*; a string made from it must read as empty
    // text.
    EXPECT_STREQ(gString(static_cast<const char*>(nullptr)).c_str(), "");

    gString a("data");
    gString b = a;
    // b began as a copy of a, so a still reading "data" afterwards shows that the two do not share
    // their text.
    b = b + gString("/x");
    EXPECT_STREQ(a.c_str(), "data");
    EXPECT_STREQ(b.c_str(), "data/x");
    gString moved(std::move(b));
    EXPECT_STREQ(moved.c_str(), "data/x");
    EXPECT_TRUE(b.IsEmpty());  // a moved-from string is empty, never null

    moved.SlashesToBackslashes();
    EXPECT_STREQ(moved.c_str(), "data\\x");
    moved.BackslashesToSlashes();
    EXPECT_STREQ(moved.c_str(), "data/x");
}

TEST(GWString, LengthSetAtAndSlashes) {
    gWString w(u"a/b/c");
    EXPECT_EQ(w.Length(), 5);
    w.SetAt(0, u'Z');
    w.SetAt(5, u'!');   // out of range: ignored
    w.SetAt(-1, u'!');
    EXPECT_EQ(std::u16string(w.c_str()), u"Z/b/c");
    w.SlashesToBackslashes();
    EXPECT_EQ(std::u16string(w.c_str()), u"Z\\b\\c");
    EXPECT_TRUE(gWString().IsEmpty());
}

TEST(PathText, AddSlashJoinAndAbsolute) {
    struct Case { const char* path; const char* expected; };
    // An empty path stays empty, since a lone slash would name the root. A trailing separator of
    // either kind counts as present, so "dir\\" does not become "dir\\/".
    const Case cases[] = {{"", ""}, {"dir", "dir/"}, {"dir/", "dir/"}, {"dir\\", "dir\\"}};
    for (const Case& c : cases) {
        gString out;
        filePathAddSlash(&out, gString(c.path), '/');
        EXPECT_STREQ(out.c_str(), c.expected) << c.path;
    }
    gString joined;
    filePathJoin(&joined, gString("a"), gString("b.ini"));
    EXPECT_STREQ(joined.c_str(), "a/b.ini");

    gWString wide;
    sysJoinPathParts(&wide, gWString(u"/home/user"), gWString(u"game"));
    EXPECT_EQ(std::u16string(wide.c_str()), u"/home/user/game");
    // wide still holds the previous result, so this also shows that the output is replaced, not
    // appended to.
    sysJoinPathParts(&wide, gWString(u"/home/user/"), gWString(u"game"));
    EXPECT_EQ(std::u16string(wide.c_str()), u"/home/user/game");

    struct Abs { const char* name; bool absolute; };
    // "C:x" is relative to the current folder of drive C, so a drive letter alone does not make a
    // path absolute.
    const Abs names[] = {{"/x", true}, {"C:/x/y.ini", true}, {"C:\\x", true}, {"C:x", false},
                         {"data/x", false}, {"", false}, {nullptr, false}};
    for (const Abs& n : names) EXPECT_EQ(filePathIsAbsolute(n.name), n.absolute) << (n.name ? n.name : "null");
    EXPECT_TRUE(filePathIsAbsoluteW(u"D:/games"));
}
