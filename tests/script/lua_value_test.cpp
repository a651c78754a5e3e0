/*
 * Checks the script value classes: handles of type CLuaValue and the nil, number, string, function
 * and table objects behind them. The tests go from single values through moving and comparing to
 * tables that are filled with SetField and read with the index operator. Two states run through
 * them and must be kept apart: a handle that holds a nil object and an empty handle that holds
 * nothing. Both report the type nil, but only the first answers true to IsNil, and a failed lookup
 * gives the second. ToString serves as the short way to check the whole content of a table.
 */
#include "script/lua_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <stdexcept>
#include <string>

namespace {

TEST(LuaValueTest, HandlesReportTheirKindAndContent) {
    CallBackFunc func;
    // One row per kind of value. The getters that do not fit the kind must give 0 or an empty
    // string instead of failing.
    struct Case {
        CLuaValue value;
        int type;
        double number;
        std::string text;
        bool nil;
        std::string shown;
    };
    // The string with a zero byte inside is built with its length, 3; from a plain literal it
    // would end after the "a".
    Case cases[] = {
        {CLuaValue(), kLuaNil, 0, "", true, "nil"},
        {CLuaValue(nullptr), kLuaNil, 0, "", false, "nil"},    // empty handle
        {CLuaValue(2.5), kLuaNumber, 2.5, "", false, "2.5"},
        {CLuaValue(7), kLuaNumber, 7, "", false, "7"},
        {CLuaValue("text"), kLuaString, 0, "text", false, "text"},
        {CLuaValue(std::string("a\0b", 3)), kLuaString, 0, std::string("a\0b", 3), false, std::string("a\0b", 3)},
        {CLuaValue(&func), kLuaFunction, 0, "", false, "function"},
        {CLuaValue(new CLuaTable), kLuaTable, 0, "", false, "{ }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(c.value.GetType(), c.type);
        EXPECT_EQ(c.value.GetNumber(), c.number);
        EXPECT_EQ(c.value.GetString(), c.text);
        EXPECT_EQ(c.value.IsNil(), c.nil);
        EXPECT_EQ(c.value.ToString(), c.shown);
    }
}

TEST(LuaValueTest, NumbersAreWrittenWithSixDigitsWhateverTheLocale) {
    // German writes a decimal comma, which would show up as "3,14159" if ToString followed the
    // global locale. The std::locale constructor throws if the system lacks this locale.
    const std::locale saved = std::locale::global(std::locale("de_DE.UTF-8"));
    EXPECT_EQ(CLuaNumber(3.14159265).ToString(), "3.14159");
    // Six significant digits, not six decimals: 1234567 needs seven and so turns into 1.23457e+06.
    EXPECT_EQ(CLuaNumber(1234567).ToString(), "1.23457e+06");
    EXPECT_EQ(CLuaNumber(-0.5).ToString(), "-0.5");
    EXPECT_EQ(CLuaNumber(100).ToString(), "100");
    // The global locale belongs to the whole process, so it is put back for the tests that follow.
    std::locale::global(saved);
}

TEST(LuaValueTest, MovingAHandleEmptiesTheSource) {
    CLuaValue a("moved");
    CLuaValue b(std::move(a));
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_EQ(b.GetString(), "moved");
    a = std::move(b);
    EXPECT_EQ(a.GetString(), "moved");
    // A handle that was moved from can still be asked for its type and answers as nil.
    EXPECT_EQ(b.GetType(), kLuaNil);

    CLuaValueList list;
    list.push_back(std::move(a));
    list.push_back(CLuaValue(2));
    CLuaValueList other(std::move(list));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(other.size(), 2u);
    EXPECT_EQ(other.at(1).GetNumber(), 2);
    // An index past the end gives an empty handle and does not throw.
    EXPECT_EQ(other.at(5).Get(), nullptr);
}

TEST(LuaValueTest, EqualsComparesKindAndValueButTablesByIdentity) {
    // Two separate objects, so that functions can be told apart by address: fa and fb share f and
    // are equal, fg is not.
    CallBackFunc f, g;
    CLuaTable table, sameLooking;
    const CLuaNil nil;
    const CLuaNumber one(1), otherOne(1), two(2);
    const CLuaString a("a"), otherA("a"), b("b");
    const CLuaFuction fa(&f), fb(&f), fg(&g);
    EXPECT_TRUE(nil.Equals(&nil));
    EXPECT_FALSE(nil.Equals(&one));
    EXPECT_FALSE(nil.Equals(nullptr));
    EXPECT_TRUE(one.Equals(&otherOne));
    EXPECT_FALSE(one.Equals(&two));
    EXPECT_FALSE(one.Equals(&a));    // no conversion between kinds
    EXPECT_TRUE(a.Equals(&otherA));
    EXPECT_FALSE(a.Equals(&b));
    EXPECT_TRUE(fa.Equals(&fb));
    EXPECT_FALSE(fa.Equals(&fg));
    EXPECT_TRUE(table.Equals(&table));
    EXPECT_FALSE(table.Equals(&sameLooking));
}

TEST(LuaValueTest, TablesLookUpKeysByValueAndOwnTheirEntries) {
    CLuaValue t;
    t.SetField(CLuaValue(1), CLuaValue("one"));
    t.SetField(CLuaValue("name"), CLuaValue("tom"));
    t.SetField(CLuaValue(1), CLuaValue("uno"));    // same key: replaced, old value freed
    CLuaValue inner;
    inner.SetField(CLuaValue("x"), CLuaValue(5));
    // The inner table is moved in, so inner is not used after this.
    t.SetField(CLuaValue("inner"), std::move(inner));

    EXPECT_EQ(t[CLuaValue(1)].GetString(), "uno");
    EXPECT_EQ(t[CLuaValue("name")].GetString(), "tom");
    EXPECT_EQ(t[CLuaValue("inner")][CLuaValue("x")].GetNumber(), 5);
    // A null Get tells a missing key apart from a key whose value is nil.
    EXPECT_EQ(t[CLuaValue("missing")].Get(), nullptr);
    EXPECT_EQ(t[CLuaValue("1")].Get(), nullptr);    // a string is no number
    // Indexing something that is not a table gives an empty handle too, not an error.
    EXPECT_EQ(CLuaValue(3)[CLuaValue(1)].Get(), nullptr);
    // A lookup hands out a copy: the table keeps its own value.
    CLuaValue copy = t[CLuaValue("inner")];
    // Writes to the copy alone; if it shared its content with the table, (y, 6) would appear in
    // the next check.
    copy.SetField(CLuaValue("y"), CLuaValue(6));
    EXPECT_EQ(t[CLuaValue("inner")].ToString(), "{ (x, 5) }");
    // Numbers first, then strings by bytes.
    EXPECT_EQ(t.ToString(), "{ (1, uno), (inner, { (x, 5) }), (name, tom) }");
}

TEST(LuaValueTest, SetFieldTurnsAnyOtherValueIntoATable) {
    CLuaValue number(5);
    // The 5 is dropped and does not become an entry of the new table.
    number.SetField(CLuaValue("k"), CLuaValue(1));
    EXPECT_EQ(number.GetType(), kLuaTable);
    EXPECT_EQ(number.ToString(), "{ (k, 1) }");
    // Storing nil keeps the key, with nil as its value, instead of removing the entry.
    number.SetField(CLuaValue(2), CLuaValue());
    EXPECT_EQ(number.ToString(), "{ (2, nil), (k, 1) }");

    CLuaValue empty(nullptr);
    empty.SetField(CLuaValue("a"), CLuaValue(nullptr));    // an empty value is stored as nil
    EXPECT_EQ(empty.ToString(), "{ (a, nil) }");
    EXPECT_EQ(CLuaTable().ToString(), "{ }");
}

}  // namespace
