/*
 * Checks how a level's object element takes over what its library entry holds, and how that entry
 * is found by name. Each merge case is an XML fragment that goes through one helper: it parses the
 * fragment beside a small fixed library, looks the entry up, merges it into the element in place
 * and prints the result on one line. The expected values are whole strings, so the order of
 * attributes and children counts as much as their values. The lookup is also tried alone, with
 * names that would mean something else in a query.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <pugixml.hpp>

#include "gameobjects/object_library.h"

namespace {

// The shed has paths on its States and on a nested Sub, so the merge must rewrite paths below the
// first level too. The other entry has no children, which leaves a level's State nothing to merge
// with.
const char* kLibrary = R"(<GameObjects>
  <Object libType="shed" type="factory" name="Shed" posX="5">
    <Pay Gold="3"/>
    <Workers Man="1"/>
    <State index="0" name="idle" ActiveBy="Start" path="/Buildings/shed/idle.png"/>
    <State index="1" name="work" ActiveBy="PersInto" WorkTime="4" path="/Buildings/shed/work.png">
      <Sub path="/deep.png"/>
    </State>
  </Object>
  <Object libType="other" name="Other"/>
</GameObjects>)";

std::string Text(pugi::xml_node n) {
    // Raw format writes no indentation or line breaks, so the result can be compared with a
    // one-line literal.
    std::ostringstream out;
    n.print(out, "", pugi::format_raw);
    return out.str();
}

// The level element after inheriting its library entry.
std::string Inherit(const char* element) {
    pugi::xml_document lib;
    // A fatal ASSERT needs a function returning void, so a parse failure here is recorded and the
    // helper runs on.
    EXPECT_TRUE(lib.load_string(kLibrary));
    pugi::xml_document level;
    EXPECT_TRUE(level.load_string(element));
    // An element without libraryType asks for the empty name, which finds no entry and leaves it
    // unchanged. The entry is only a handle into lib, so lib has to outlive the merge.
    const pugi::xml_node entry = FindLibraryEntry(lib.child("GameObjects"), level.first_child().attribute("libraryType").as_string());
    if (entry) InheritLibraryEntry(level.first_child(), entry);
    return Text(level.first_child());
}

TEST(ObjectLibrary, TheLevelsOwnAttributesAndStatesGoOverTheEntry) {
    const struct {
        const char* element;
        const char* merged;
    } cases[] = {
        // Attributes: the entry's first, the element's replace and add.
        {R"(<Object libraryType="shed" name="Mine" connectTo="3"/>)",
         R"(<Object libType="shed" type="factory" name="Mine" posX="5" libraryType="shed" connectTo="3"><Pay Gold="3"/><Workers Man="1"/>)"
         R"(<State index="0" name="idle" ActiveBy="Start" path="/../../Buildings/shed/idle.png"/>)"
         R"(<State index="1" name="work" ActiveBy="PersInto" WorkTime="4" path="/../../Buildings/shed/work.png"><Sub path="/../../deep.png"/></State></Object>)"},
        // A State of the same index is merged; its own path stays as written;
        // a child the entry lacks is appended; a same-named child merges.
        {R"(<Object libraryType="shed"><Pay Gold="9"/><State index="1" WorkTime="8" path="mine.png"/><Profit Log="2"/></Object>)",
         R"(<Object libType="shed" type="factory" name="Shed" posX="5" libraryType="shed"><Pay Gold="9"/><Workers Man="1"/>)"
         R"(<State index="0" name="idle" ActiveBy="Start" path="/../../Buildings/shed/idle.png"/>)"
         R"(<State index="1" name="work" ActiveBy="PersInto" WorkTime="8" path="mine.png"><Sub path="/../../deep.png"/></State>)"
         R"(<Profit Log="2"/></Object>)"},
        // Both mark a start state under different indexes: the level's wins.
        {R"(<Object libraryType="shed"><State index="1" ActiveBy="Start"/></Object>)",
         R"(<Object libType="shed" type="factory" name="Shed" posX="5" libraryType="shed"><Pay Gold="3"/><Workers Man="1"/>)"
         R"(<State index="0" name="idle" path="/../../Buildings/shed/idle.png"/>)"
         R"(<State index="1" name="work" ActiveBy="Start" WorkTime="4" path="/../../Buildings/shed/work.png"><Sub path="/../../deep.png"/></State></Object>)"},
        // A new State of an index the entry lacks.
        {R"(<Object libraryType="other"><State index="4" path="x.png"/></Object>)",
         R"(<Object libType="other" name="Other" libraryType="other"><State index="4" path="x.png"/></Object>)"},
        // No such entry, or none asked for: the element as it was.
        {R"(<Object libraryType="nothing" name="A"><State index="0" path="a.png"/></Object>)",
         R"(<Object libraryType="nothing" name="A"><State index="0" path="a.png"/></Object>)"},
        {R"(<Object name="B"/>)", R"(<Object name="B"/>)"},
    };
    for (const auto& c : cases) EXPECT_EQ(Inherit(c.element), c.merged) << c.element;
}

TEST(ObjectLibrary, EntryNamesAreComparedAsTextNeverAsAQuery) {
    pugi::xml_document lib;
    ASSERT_TRUE(lib.load_string(R"(<GameObjects><Object libType="a&quot;]|//*[&quot;" name="Odd"/><Object libType="b"/></GameObjects>)"));
    const pugi::xml_node root = lib.child("GameObjects");
    // The parser has decoded the entities, so the stored name holds real quotes. Inside a quoted
    // XPath string they would end the literal early.
    EXPECT_EQ(std::string(FindLibraryEntry(root, "a\"]|//*[\"").attribute("name").as_string()), "Odd");
    // As a query the star would match any element; as text it equals neither libType.
    EXPECT_FALSE(FindLibraryEntry(root, "*"));
    EXPECT_FALSE(FindLibraryEntry(root, ""));
}

}  // namespace
