/*
 * Checks the engine's string functions against tables of inputs and expected results: comparing
 * without case, validating UTF-8, converting between UTF-8, UTF-16 and CP1251, and writing into
 * buffers of a fixed size. The converters that allocate hand a block back through a pointer
 * argument, which the tests free with memFree, mostly by way of TakeNarrow and TakeWide. The
 * bounded ones write into arrays on the stack and return the length stored, without the
 * terminator. No test depends on another, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/mem.h"
#include "engine/core/str.h"

namespace {

// Prints bytes for failure messages, as broken UTF-8 would not be readable. The loop variable is
// unsigned because a signed char such as 0xC3 would be widened to FFFFFFC3. Two digits, a space
// and the terminator fill the four bytes of b.
std::string Hex(const std::string& bytes) {
    std::string out;
    char b[4];
    for (unsigned char c : bytes) {
        std::snprintf(b, sizeof b, "%02X ", c);
        out += b;
    }
    return out;
}

// Converters hand back memAlloc blocks; these take ownership.
std::string TakeNarrow(char* p) {
    // The text has to be copied before the block is freed. The pointer must not be null, and the
    // copy ends at the first zero byte.
    std::string s(p);
    memFree(p);
    return s;
}
std::u16string TakeWide(char16_t* p) {
    std::u16string s(p);
    memFree(p);
    return s;
}

}  // namespace

// The result is exactly -1, 0 or 1. A null on either side gives 1, so swapping the arguments does
// not flip the sign there, and lists that may hold null cannot be sorted by it.
TEST(StrICmp, FoldsAsciiLettersOnly) {
    struct Case { const char* a; const char* b; int expected; };
    const Case cases[] = {
        {"Main", "MAIN", 0}, {"a", "b", -1}, {"b", "a", 1}, {nullptr, "x", 1}, {"x", nullptr, 1},
        {"", "", 0}, {"ab", "abc", -1}, {"abc", "AB", 1},
        {"\xE0", "\xC0", 1},    // bytes above 0x7F are not folded and compare signed
        {"\xFF", "a", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(strICmp(c.a, c.b), c.expected) << (c.a ? c.a : "null") << " vs " << (c.b ? c.b : "null");
}

// The second function gives the length of the first sequence, or 0 if it is broken or cut off. For
// empty input it gives 1 although there is no byte to step over, so a loop has to test for the end
// itself.
TEST(StrUtf8, ValidatorAndSequenceLengths) {
    struct Case { std::string bytes; bool valid; int firstLength; };
    const Case cases[] = {
        {"\xC3\xA9", true, 2},            // é
        {"\xC3", false, 0},               // cut off
        {"\xA9" "A", false, 0},           // stray continuation byte
        {"plain ascii", true, 1},
        {"", true, 1},
        {"\xE2\x82\xAC", true, 3},        // €
        {"\xF0\x9F\x98\x80", true, 4},    // emoji
        {"\xF8\x88\x80\x80\x80", true, 5},  // five-byte form still accepted
        {"\xFA\x80\x80\x80\x80", false, 0},
        {"\xC0\xAF", true, 2},            // overlong, not rejected by the test
        {"\xED\xA0\x80", true, 3},        // surrogate code point, not rejected
        {"\xE2\x82", false, 0},
        {"\xFF", false, 0},
    };
    for (const Case& c : cases) {
        // The length is passed along, so neither function may look for a terminator.
        EXPECT_EQ(strIsValidUtf8(c.bytes.data(), int(c.bytes.size())), c.valid) << Hex(c.bytes);
        EXPECT_EQ(strUtf8SequenceLength(c.bytes.data(), int(c.bytes.size())), c.firstLength) << Hex(c.bytes);
    }
}

TEST(StrConvert, Utf8AndUtf16RoundTrip) {
    // The texts cover sequences of one to four bytes. The last literal is written in two pieces
    // because a hex escape takes in all digits that follow, and "100" would become part of it.
    const std::string texts[] = {"", "hello", "caf\xC3\xA9", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
                                 "\xF0\x9F\x98\x80 smile", "\xE2\x82\xAC""100"};
    for (const std::string& text : texts) {
        char16_t* wide = nullptr;
        EXPECT_EQ(strUtf8ToWide(&wide, text.c_str()), 1);
        const std::u16string w = TakeWide(wide);
        char* back = nullptr;
        EXPECT_EQ(strWideToUtf8(&back, w.c_str()), 1);
        EXPECT_EQ(TakeNarrow(back), text);
    }
    // U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, give D83D and its lower ten,
    // 0x200, give DE00.
    EXPECT_EQ(strToUtf16("\xF0\x9F\x98\x80"), std::u16string(u"\xD83D\xDE00"));
}

// Even an empty result is an allocated block, so callers can read and free it without a null
// check.
TEST(StrConvert, EmptyInputGivesTerminatorOnlyBlock) {
    char16_t* wide = nullptr;
    strUtf8ToWide(&wide, "");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide[0], 0);
    // Each call overwrites the pointer, so the earlier block has to be freed first.
    memFree(wide);
    strUtf8ToWideN(&wide, "abc", 0);
    EXPECT_EQ(wide[0], 0);
    memFree(wide);
    char* narrow = nullptr;
    // The count is in bytes although the text is UTF-16, so 1 does not reach a whole character.
    strWideToUtf8N(&narrow, u"abc", 1);  // less than one unit
    EXPECT_EQ(narrow[0], 0);
    memFree(narrow);
    strAnsiToUtf8Z(&narrow, nullptr);
    EXPECT_EQ(narrow[0], 0);
    memFree(narrow);
}

// The converters are stricter than strIsValidUtf8: overlong forms and encoded surrogates pass that
// test but turn into U+FFFD here.
TEST(StrConvert, InvalidInputBecomesReplacementCharacters) {
    struct Case { std::string utf8; std::u16string expected; };
    // Each longest prefix that could still begin a character gives one replacement. E2 82 is such
    // a prefix and gives one. After ED only 80 to 9F may follow, so in ED A0 80 each of the three
    // bytes is replaced alone.
    const Case cases[] = {
        {"a\xC3", u"a\xFFFD"},                 // cut-off sequence
        {"\xA9z", u"\xFFFDz"},                 // stray continuation
        {"\xC0\xAF", u"\xFFFD\xFFFD"},         // overlong
        {"\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},  // encoded surrogate
        {"\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},  // above U+10FFFF
        {"\xE2\x82z", u"\xFFFDz"},             // maximal prefix is one replacement
        {"\xFF\xFE", u"\xFFFD\xFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(strToUtf16(c.utf8), c.expected) << Hex(c.utf8);

    struct WideCase { std::u16string utf16; std::string expected; };
    // EF BF BD is U+FFFD in UTF-8. In the last case the first high surrogate has no partner and is
    // replaced, while the second pairs with the low one.
    const WideCase wideCases[] = {
        {u"\xD800", "\xEF\xBF\xBD"},            // lone high surrogate
        {u"\xDC00x", "\xEF\xBF\xBDx"},          // lone low surrogate
        {u"\xD83D\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
    };
    for (const WideCase& c : wideCases) EXPECT_EQ(strToUtf8(c.utf16), c.expected);
}

TEST(StrConvert, CountedFormsStopAtTheCount) {
    char16_t* wide = nullptr;
    strUtf8ToWideN(&wide, "abcdef", 3);
    EXPECT_EQ(TakeWide(wide), u"abc");
    strUtf8ToWideN(&wide, "\xC3\xA9x", 1);  // the count cuts é
    EXPECT_EQ(TakeWide(wide), u"\xFFFD");
    char* narrow = nullptr;
    strWideToUtf8N(&narrow, u"abcdef", 6);  // six bytes are three units
    EXPECT_EQ(TakeNarrow(narrow), "abc");
    // Two bytes are one unit, a high surrogate without its partner, so it is replaced as any lone
    // one would be.
    strWideToUtf8N(&narrow, u"\xD83D\xDE00", 2);  // half a pair
    EXPECT_EQ(TakeNarrow(narrow), "\xEF\xBF\xBD");
}

TEST(StrCp1251, WholeTableAndRoundTrip) {
    // Every byte through UTF-8 and back through UTF-16 keeps its character,
    // and no two bytes share one.
    std::u16string seen;
    // Zero is left out because it would end the string and leave nothing to compare.
    for (int b = 1; b < 256; ++b) {
        const char byte[2] = {char(b), 0};
        char* utf8 = nullptr;
        strAnsiToUtf8(&utf8, byte, 1);
        const std::string narrow = TakeNarrow(utf8);
        char16_t* wide = nullptr;
        strAnsiToWide(&wide, byte, 1);
        const std::u16string w = TakeWide(wide);
        ASSERT_EQ(w.size(), 1u) << b;
        // The ways to UTF-8 and to UTF-16 are called separately and have to agree on the
        // character.
        EXPECT_EQ(strToUtf16(narrow), w) << b;
        EXPECT_TRUE(strIsValidUtf8(narrow.data(), int(narrow.size())));
        // If two bytes shared a character, text could not be turned back into the bytes it came
        // from.
        EXPECT_EQ(seen.find(w[0]), std::u16string::npos) << b;
        seen += w;
        if (b < 0x80) {
            EXPECT_EQ(w[0], char16_t(b));
        }
    }
    struct Case { unsigned char byte; char16_t unit; };
    // Besides letters this pins the odd places: 0x88 is the euro sign, 0xB9 the numero sign, and
    // 0x98, which CP1251 leaves unassigned, becomes the control character of the same value.
    const Case cases[] = {{0xE0, 0x0430}, {0xC0, 0x0410}, {0xFF, 0x044F}, {0xA8, 0x0401}, {0xB8, 0x0451},
                          {0x88, 0x20AC}, {0xB9, 0x2116}, {0x98, 0x0098}, {0xA0, 0x00A0}};
    for (const Case& c : cases) EXPECT_EQ(strCp1251ToUtf16(std::string(1, char(c.byte)))[0], c.unit) << int(c.byte);

    char* utf8 = nullptr;
    strAnsiToUtf8(&utf8, "\xE0", 1);
    EXPECT_EQ(TakeNarrow(utf8), "\xD0\xB0");
    strAnsiToUtf8Z(&utf8, "\xCF\xF0\xE8\xE2\xE5\xF2");
    EXPECT_EQ(TakeNarrow(utf8), "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");  // Привет
}

// The size counts the terminator, and the result is the number of units or bytes stored before it.
// A character is written whole or not at all.
TEST(StrBounded, BufferConvertersCutOnCharacterBoundaries) {
    char16_t wide[4];
    // Four units hold three letters and the terminator.
    EXPECT_EQ(strUtf8ToWideBuf("abcdef", wide, 4), 3);
    EXPECT_EQ(std::u16string(wide), u"abc");
    // A surrogate pair that does not fit is left out whole.
    EXPECT_EQ(strUtf8ToWideBuf("ab\xF0\x9F\x98\x80", wide, 4), 2);
    EXPECT_EQ(std::u16string(wide), u"ab");
    // With size 0 there is no room even for a terminator, so the result is 0.
    EXPECT_EQ(strUtf8ToWideBuf("x", wide, 0), 0);

    char narrow[5];
    EXPECT_EQ(strWideToUtf8Buf(u"a\x0430\x0431", narrow, 5), 3);  // "a" + "а", "б" does not fit
    EXPECT_STREQ(narrow, "a\xD0\xB0");
    EXPECT_EQ(strWideToUtf8Buf(u"\x20AC", narrow, 3), 0);  // three bytes need four
    EXPECT_STREQ(narrow, "");
    EXPECT_EQ(strWideToUtf8Buf(nullptr, narrow, 5), 0);
}

TEST(StrBounded, PrintfTruncatesWithinTheBufferOnABoundary) {
    char buffer[8];
    // The filler shows up in the comparison if the terminator is not written.
    std::memset(buffer, 'Q', sizeof buffer);
    EXPECT_EQ(strPrintf(buffer, 8, "%d-%s", 42, "ok"), 5);
    EXPECT_STREQ(buffer, "42-ok");

    char small[6];
    // The result is what was stored, 5, not the 8 that snprintf would return for the full text.
    EXPECT_EQ(strPrintf(small, 6, "%s", "abcdefgh"), 5);
    EXPECT_STREQ(small, "abcde");
    // "ab" + "é" (2 bytes) + "é" would need 6 bytes + NUL in a 6-byte buffer:
    // the second é is dropped whole, not cut in half.
    EXPECT_EQ(strPrintf(small, 6, "%s", "ab\xC3\xA9\xC3\xA9"), 4);
    EXPECT_STREQ(small, "ab\xC3\xA9");
    EXPECT_EQ(strPrintf(small, 0, "%s", "x"), 0);
}

TEST(StrWide, CopyCatAndLength) {
    // The buffer is full of letters, so a copy without a terminator would read as "abzzz" and so
    // on.
    char16_t buffer[16] = u"zzzzzzzzzzzzzzz";
    strCopyW(buffer, u"ab");
    EXPECT_EQ(std::u16string(buffer), u"ab");
    strCatW(buffer, u"cd");
    EXPECT_EQ(std::u16string(buffer), u"abcd");
    char16_t* end = strCopyEndW(buffer, u"xyz");
    // The result points at the terminator, where a next piece can be written without measuring the
    // string again.
    EXPECT_EQ(end, buffer + 3);
    EXPECT_EQ(*end, 0);
    EXPECT_EQ(strCopyEndW(buffer, nullptr), buffer);
    strCopyW(nullptr, u"a");
    strCatW(buffer, nullptr);
    // The length of 3 shows that the calls with null before it left "xyz" as it was.
    EXPECT_EQ(strLenW(buffer), 3);
    EXPECT_EQ(strLenW2(nullptr), 0);
    EXPECT_TRUE(strIsAscii("plain"));
    EXPECT_FALSE(strIsAscii("caf\xC3\xA9"));
}
