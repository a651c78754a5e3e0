#pragma once
// The engine's text functions. Narrow text is UTF-8 in char strings; wide
// text is UTF-16 in char16_t strings; ANSI text is code page 1251.
// Converted strings are new blocks from memAlloc, freed with memFree.
// Invalid input is never an error: each malformed UTF-8 sequence and each
// lone surrogate becomes U+FFFD.

#include <cstdarg>
#include <string>
#include <string_view>

int strICmp(const char* a, const char* b);

// vsnprintf into buffer of size bytes; a result that does not fit is cut on
// a UTF-8 character boundary. Returns the length written.
int strPrintf(char* buffer, int size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int strVPrintf(char* buffer, int size, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));
// The largest length <= length at which text can be cut without splitting
// a UTF-8 character.
int strCutUtf8(const char* text, int length);
// Decimal number: blanks and tabs skipped, an optional sign, digits, an
// optional '.' and fraction digits; no exponent; 0 when there are no digits.
// Independent of the process locale.
float strToFloat(const char* text);

void strCopyW(char16_t* destination, const char16_t* source);
char16_t* strCopyEndW(char16_t* destination, const char16_t* source);
void strCatW(char16_t* destination, const char16_t* source);
int strLenW(const char16_t* text);
int strLenW2(const char16_t* text);

int strWideToUtf8(char** out, const char16_t* source);
int strWideToUtf8N(char** out, const char16_t* source, unsigned byteCount);
int strUtf8ToWide(char16_t** out, const char* source);
int strUtf8ToWideN(char16_t** out, const char* source, int byteCount);
int strAnsiToWide(char16_t** out, const char* source, int byteCount);
int strAnsiToUtf8(char** out, const char* source, int byteCount);
int strAnsiToUtf8Z(char** out, const char* source);

// Convert into a caller's buffer of capacity units (terminator included),
// cutting on a character boundary. Return the units written before the
// terminator.
int strUtf8ToWideBuf(const char* source, char16_t* destination, int capacity);
int strWideToUtf8Buf(const char16_t* source, char* destination, int capacity);

bool strIsAscii(const char* text);
bool strIsValidUtf8(const void* bytes, int length);
int strUtf8SequenceLength(const char* bytes, int remaining);

// Owned-string forms of the converters, for C++ callers.
std::u16string strToUtf16(std::string_view utf8);
std::string strToUtf8(std::u16string_view utf16);
std::u16string strCp1251ToUtf16(std::string_view ansi);
