/*
 * Loads short texts into a gXmlReader, from memory or a file, and compares the resulting tree with
 * the tags written. The reader is its own root element, so it is passed both as holder of the text
 * and as the element asked about. Token 0 of an element is its tag name and later tokens are its
 * attributes, held as offsets into the reader's text. Loading again replaces the earlier tree.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/mem.h"
#include "engine/graphics/xml_reader.h"

namespace {

// Loads text the way a file would arrive: in a memAlloc buffer.
int load(gXmlReader& reader, const std::string& text) {
    // Only the allocation is rounded up to one byte; empty text is still loaded with length 0. No
    // terminating zero is added, so the length alone marks the end.
    char* data = static_cast<char*>(memAlloc(unsigned(text.size() ? text.size() : 1)));
    std::memcpy(data, text.data(), text.size());
    return reader.LoadFromMemory(data, int(text.size()));
}

// A token stores only where its name starts, so the end is found by scanning. strchr also matches
// its own terminator, so a zero byte ends a name too.
std::string nameOf(const gXmlReader& r, const gXmlElement& e, int token) {
    int p = e.tokens[token].namePos, end = p;
    while (end < r.length && !std::strchr(" =>/\"\t\r\n", r.text[end])) ++end;
    return std::string(r.text + p, size_t(end - p));
}

std::vector<std::string> names(const gXmlReader& r, const gXmlElement& e) {
    std::vector<std::string> out;
    for (int i = 0; i < e.tokenCount; ++i) out.push_back(nameOf(r, e, i));
    return out;
}

using Names = std::vector<std::string>;

}  // namespace

TEST(XmlReader, BuildsTheTreeOfASpriteDescription) {
    gXmlReader r;
    const std::string text = "<sprite a=\"1\" b=\"2\">\r\n  <frame>\r\n    <part x=\"3\"/>\r\n  </frame>\r\n</sprite>\r\n";
    EXPECT_GT(load(r, text), 0);
    EXPECT_EQ(names(r, r), (Names{"sprite", "a", "b"}));
    EXPECT_EQ(r.GetInt(r, 1), 1);
    EXPECT_EQ(r.GetInt(r, 2), 2);
    // Offset 0 means no value; the text's first character is the opening bracket, so no value
    // could start there.
    EXPECT_EQ(r.tokens[0].valuePos, 0);
    ASSERT_EQ(r.childCount, 1);
    const gXmlElement& frame = r.children[0];
    EXPECT_EQ(names(r, frame), (Names{"frame"}));
    ASSERT_EQ(frame.childCount, 1);
    const gXmlElement& part = frame.children[0];
    EXPECT_EQ(names(r, part), (Names{"part", "x"}));
    EXPECT_EQ(r.GetInt(part, 1), 3);
    EXPECT_EQ(part.childCount, 0);
}

TEST(XmlReader, ValuesAndLineBreaks) {
    gXmlReader oneLine, twoLines, bare;
    load(oneLine, "<part file=\"walk.png\" w=-40 h=12/>");
    load(twoLines, "<part file=\"walk.png\"\n\tw=-40\r\n h=12/>");
    EXPECT_EQ(names(oneLine, oneLine), names(twoLines, twoLines));
    EXPECT_EQ(twoLines.GetText(twoLines, 1), "walk.png");
    EXPECT_EQ(twoLines.GetInt(twoLines, 2), -40);
    EXPECT_EQ(twoLines.GetInt(twoLines, 3), 12);

    load(bare, "<part file=7 next=x\ny=\" 8\"/>");
    EXPECT_EQ(bare.GetText(bare, 1), "7");
    EXPECT_EQ(bare.GetText(bare, 2), "x");  // a line break ends a value
    // The quotes keep the leading space in the value, and the number is still read past it.
    EXPECT_EQ(bare.GetInt(bare, 3), 8);
}

TEST(XmlReader, ClosingTagsDeclarationsAndMissingValues) {
    gXmlReader r;
    // Any closing tag closes the open element and the rest of its line is skipped.
    load(r, "<a><b>\n</x> <ignored/>\n<c/></a>");
    // The mismatched closing tag ends b, not a, so c on the next line becomes a's second child.
    ASSERT_EQ(r.childCount, 2);
    EXPECT_EQ(nameOf(r, r.children[0], 0), "b");
    EXPECT_EQ(nameOf(r, r.children[1], 0), "c");

    // A declaration is an element of its own and swallows what follows.
    load(r, "<?xml version=\"1.0\"?>\n<sprite t=5/>\n");
    EXPECT_EQ(nameOf(r, r, 0), "?xml");
    // Nothing closes the declaration, so it stays the root and sprite lands inside it.
    ASSERT_EQ(r.childCount, 1);
    EXPECT_EQ(r.GetInt(r.children[0], 1), 5);

    // Tokens 1 to 3 have a missing or empty value and token 4 is no number; all read as 0 or empty
    // text. Tokens 5 and 6 exceed an int and are clamped to its limits.
    load(r, "<p a b= c=\"\" d=x9 e=99999999999 f=-99999999999/>");
    EXPECT_EQ(r.tokens[1].valuePos, 0);
    EXPECT_EQ(r.GetInt(r, 1), 0);
    EXPECT_EQ(r.GetInt(r, 2), 0);
    EXPECT_EQ(r.GetText(r, 3), "");
    EXPECT_EQ(r.GetInt(r, 4), 0);
    EXPECT_EQ(r.GetInt(r, 5), 2147483647);
    EXPECT_EQ(r.GetInt(r, 6), -2147483647 - 1);
    EXPECT_EQ(r.GetInt(r, 40), 0);  // no such token
    EXPECT_EQ(r.GetText(r, -1), "");
}

TEST(XmlReader, NothingToRead) {
    gXmlReader r;
    EXPECT_EQ(load(r, ""), 0);
    EXPECT_EQ(load(r, " \t\r\n\n  "), 0);
    EXPECT_EQ(r.tokenCount, 0);
    EXPECT_EQ(r.Load(nullptr), 0);
    EXPECT_EQ(r.Load(""), 0);
    EXPECT_EQ(r.Load("/nonexistent/folder/sprite.xml"), 0);
    EXPECT_EQ(load(r, "x"), 1);  // any text gives a position
}

TEST(XmlReader, LoadsAFile) {
    const std::string path = testing::TempDir() + "xml_reader_test.xml";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("<sprite a=\"4\">\n<frame><part/></frame>\n</sprite>\n", f);
    std::fclose(f);
    gXmlReader r(path.c_str());
    // The constructor has already read the file, so the checks below need only the reader.
    std::remove(path.c_str());
    EXPECT_EQ(r.GetInt(r, 1), 4);
    ASSERT_EQ(r.childCount, 1);
    EXPECT_EQ(r.children[0].childCount, 1);
}

TEST(XmlReader, MalformedTextEndsAndStaysInside) {
    const std::string deep(20000, '<');
    const std::vector<std::string> cases = {
        "<a / / b/c>", "<a b=", "<a b=\"", "<a", "<", "</", "<a>/</a", "<a\0b\0=\0c/>", "<<<<>>>>",
        "==== ////", "<a>text</a>", deep, "<a>" + std::string(300, '<') + "x>",
    };
    for (const std::string& text : cases) {
        gXmlReader r;
        const int end = load(r, text);
        EXPECT_LE(end, int(text.size())) << text.substr(0, 20);
        // Every position points inside the text.
        std::vector<const gXmlElement*> open = {&r};
        int depth = 0;
        while (!open.empty()) {
            const gXmlElement* e = open.back();
            open.pop_back();
            for (int i = 0; i < e->tokenCount; ++i) {
                EXPECT_LT(e->tokens[i].namePos, int(text.size()));
                // A value may start at the very end, where a name may not.
                EXPECT_LE(e->tokens[i].valuePos, int(text.size()));
            }
            for (int i = 0; i < e->childCount; ++i) open.push_back(&e->children[i]);
            ++depth;
        }
    }
    gXmlReader nested;
    // 200 opening brackets ask for more levels than allowed; following first children from the
    // root takes exactly kXmlMaxDepth steps.
    load(nested, std::string(200, '<'));
    int depth = 0;
    for (const gXmlElement* e = &nested; e->childCount; e = &e->children[0]) ++depth;
    EXPECT_EQ(depth, kXmlMaxDepth);
}
