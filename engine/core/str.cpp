/*
 * Converts text between UTF-8, UTF-16 and code page 1251, and formats, compares, cuts and parses
 * strings. Each Unicode conversion is a loop that decodes one code point and encodes it at once; a
 * decoder takes at least one unit per call, so the loops end, and bad input comes out as U+FFFD
 * instead of stopping them. The converters with an out pointer build an owned string first and
 * copy it into a memAlloc block, while the Buf forms run the same loop straight into the caller's
 * buffer. Nothing here keeps state between calls.
 */
#include "engine/core/str.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/core/mem.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Code page 1251, bytes 0x80 to 0xFF. 0x98 has no character and maps to
// the C1 control of the same number, as the system converter does.
constexpr char16_t kCp1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Continuation bytes have the top bits 10, so 0xAC passes while the lead byte 0xC3 does not.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Decodes one code point of well-formed UTF-8 (RFC 3629: no overlong forms,
// no surrogates, nothing above U+10FFFF). On malformed input it consumes the
// maximal ill-formed prefix (at least one byte) and yields U+FFFD.
char32_t DecodeUtf8(const unsigned char*& p, const unsigned char* end) {
    const unsigned char lead = *p++;
    if (lead < 0x80) return lead;
    int extra;
    char32_t cp;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    // 0xC0 and 0xC1 are left to the last branch: in two bytes they could spell nothing but code
    // points below 0x80, which is overlong.
    if (lead >= 0xC2 && lead <= 0xDF) { extra = 1; cp = lead & 0x1F; }
    else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2; cp = lead & 0x0F;
        // After 0xE0 a second byte below 0xA0 would be overlong (under U+0800); after 0xED one
        // above 0x9F would spell a surrogate.
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3; cp = lead & 0x07;
        // After 0xF0 a second byte below 0x90 would be overlong (under U+10000); after 0xF4 one
        // above 0x8F would pass U+10FFFF.
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    } else {
        return kReplacement;
    }
    for (int i = 0; i < extra; ++i) {
        if (p == end) return kReplacement;
        const unsigned char c = *p;
        // The byte that does not fit is left unread, so the next call starts on it: E2 82 41 gives
        // U+FFFD and then 'A'.
        if (i == 0 ? (c < lo || c > hi) : !IsContinuation(c)) return kReplacement;
        // Each byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (c & 0x3F);
        ++p;
    }
    return cp;
}

// Joins a surrogate pair, or yields U+FFFD for a surrogate without its partner. In that case one
// unit is consumed and the unit after it is read afresh by the next call.
char32_t DecodeUtf16(const char16_t*& p, const char16_t* end) {
    const char16_t u = *p++;
    if (u < 0xD800 || u > 0xDFFF) return u;
    if (u <= 0xDBFF && p != end && *p >= 0xDC00 && *p <= 0xDFFF) {
        const char16_t low = *p++;
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        return 0x10000 + ((char32_t(u) - 0xD800) << 10) + (low - 0xDC00);
    }
    return kReplacement;
}

// Appends the UTF-8 form of cp to out; returns its length (1 to 4).
int EncodeUtf8(char32_t cp, char* out) {
    // The caller gives room for four bytes; no terminator is written. Surrogates need no test
    // here, because both decoders replace them before a code point gets this far.
    if (cp < 0x80) { out[0] = char(cp); return 1; }
    if (cp < 0x800) {
        out[0] = char(0xC0 | (cp >> 6));
        out[1] = char(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        // U+20AC splits into 0x2, 0x02 and 0x2C, giving E2 82 AC.
        out[0] = char(0xE0 | (cp >> 12));
        out[1] = char(0x80 | ((cp >> 6) & 0x3F));
        out[2] = char(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (cp >> 18));
    out[1] = char(0x80 | ((cp >> 12) & 0x3F));
    out[2] = char(0x80 | ((cp >> 6) & 0x3F));
    out[3] = char(0x80 | (cp & 0x3F));
    return 4;
}

// Writes one or two units without a terminator, so out needs room for two. U+1F600 less 0x10000 is
// 0xF600: its upper ten bits 0x3D give D83D, its lower ten 0x200 give DE00.
int EncodeUtf16(char32_t cp, char16_t* out) {
    if (cp < 0x10000) { out[0] = char16_t(cp); return 1; }
    cp -= 0x10000;
    out[0] = char16_t(0xD800 + (cp >> 10));
    out[1] = char16_t(0xDC00 + (cp & 0x3FF));
    return 2;
}

// Units before the terminator. s must not be null; the public functions test for that first.
size_t LengthW(const char16_t* s) {
    size_t n = 0;
    while (s[n]) ++n;
    return n;
}

// Copies text with a terminator into a block the caller frees with memFree. Empty text still gives
// a block of one zero unit. When memAlloc fails the result is null, and this null in *out is the
// sign of it: the converters return 1 either way.
template <typename Unit>
Unit* NewBlock(const std::basic_string<Unit>& text) {
    Unit* block = static_cast<Unit*>(memAlloc(unsigned((text.size() + 1) * sizeof(Unit))));
    if (!block) return nullptr;
    std::memcpy(block, text.data(), text.size() * sizeof(Unit));
    block[text.size()] = 0;
    return block;
}

// The first `length` bytes of text with a character that the cut splits
// left out whole.
size_t Utf8Boundary(const char* text, size_t length) {
    // Walks back over continuation bytes to the one that begins the last character, then checks
    // that the whole character lies before the cut. For 61 C3 A9, a length of 2 finds C3 with one
    // byte left and gives 1, while a length of 3 finds the pair complete and stays 3.
    size_t lead = length;
    while (lead > 0 && IsContinuation(static_cast<unsigned char>(text[lead - 1]))) --lead;
    // Empty text, or continuation bytes alone: there is no lead byte to cut at, so the length
    // stands.
    if (lead == 0) return length;
    --lead;  // the byte that begins the last character
    const int whole = strUtf8SequenceLength(text + lead, int(length - lead));
    return whole == 0 ? lead : length;
}

}  // namespace

// The reserve is enough for any input: a code point never takes more UTF-16 units than it had
// UTF-8 bytes (four bytes become two units, one malformed byte becomes one).
std::u16string strToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    char16_t units[2];
    while (p < end) {
        const int n = EncodeUtf16(DecodeUtf8(p, end), units);
        out.append(units, size_t(n));
    }
    return out;
}

// The reserve is exact for ASCII; other text makes the string grow, up to three bytes a unit.
std::string strToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    const char16_t* p = utf16.data();
    const char16_t* end = p + utf16.size();
    char bytes[4];
    while (p < end) {
        const int n = EncodeUtf8(DecodeUtf16(p, end), bytes);
        out.append(bytes, size_t(n));
    }
    return out;
}

std::u16string strCp1251ToUtf16(std::string_view ansi) {
    std::u16string out;
    out.reserve(ansi.size());
    for (char c : ansi) {
        // Through unsigned char, since a plain char may be negative and would index before the
        // table. Byte 0xC0 reads entry 0x40, which is U+0410.
        const auto b = static_cast<unsigned char>(c);
        out.push_back(b < 0x80 ? char16_t(b) : kCp1251High[b - 0x80]);
    }
    return out;
}

// Compares byte by byte with a-z folded to upper case; other letters are compared as they are. A
// null on either side, or on both, gives 1, so null equals nothing. Bytes are taken as signed, so
// those from 0x80 up sort before ASCII and even before the end of the string.
int strICmp(const char* a, const char* b) {
    if (!a || !b) return 1;
    for (;; ++a, ++b) {
        if (*a == 0 && *b == 0) return 0;
        signed char ca = static_cast<signed char>(*a);
        signed char cb = static_cast<signed char>(*b);
        if (ca >= 'a' && ca <= 'z') ca = static_cast<signed char>(ca - 32);
        if (cb >= 'a' && cb <= 'z') cb = static_cast<signed char>(cb - 32);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
}

int strVPrintf(char* buffer, int size, const char* format, va_list args) {
    if (!buffer || size <= 0 || !format) return 0;
    // vsnprintf returns the length the full text would need, without the terminator, which is how
    // a cut is noticed below.
    const int wanted = std::vsnprintf(buffer, size_t(size), format, args);
    // A negative result is a formatting error; the buffer is left as an empty string.
    if (wanted < 0) {
        buffer[0] = 0;
        return 0;
    }
    if (wanted < size) return wanted;
    // The buffer now holds size - 1 bytes and a terminator, perhaps ending inside a character.
    // With size 4, 61 62 E2 82 AC leaves 61 62 E2; the boundary is 2 and the result is "ab".
    const size_t cut = Utf8Boundary(buffer, size_t(size - 1));
    buffer[cut] = 0;
    return int(cut);
}

int strPrintf(char* buffer, int size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int written = strVPrintf(buffer, size, format, args);
    va_end(args);
    return written;
}

// text must hold at least length bytes; no terminator is looked for.
int strCutUtf8(const char* text, int length) {
    if (!text || length <= 0) return 0;
    return int(Utf8Boundary(text, size_t(length)));
}

float strToFloat(const char* text) {
    if (!text) return 0.0f;
    while (*text == ' ' || *text == '\t') ++text;
    bool negative = false;
    // The sign is kept apart from the digits, since the whole part of "-0.5" is 0 and could not
    // carry it.
    if (*text == '-' || *text == '+') negative = *text++ == '-';
    // Wide accumulators, and fraction digits past the ninth ignored, so long
    // numbers cannot overflow; there is no exponent.
    double whole = 0.0;
    for (; *text >= '0' && *text <= '9'; ++text) whole = whole * 10.0 + (*text - '0');
    long long fraction = 0, scale = 1;
    if (*text == '.') {
        for (++text; *text >= '0' && *text <= '9'; ++text) {
            // Further digits are still stepped over but no longer counted; fraction stays below
            // 1000000000.
            if (scale >= 1000000000LL) continue;
            fraction = fraction * 10 + (*text - '0');
            scale *= 10;
        }
    }
    // "12.25" arrives here as whole 12, fraction 25, scale 100. Without fraction digits this
    // divides 0 by 1.
    const double value = whole + double(fraction) / double(scale);
    return float(negative ? -value : value);
}

// The destination must have room for the source and its terminator, and the two must not overlap.
// Nothing is written when either is null.
void strCopyW(char16_t* destination, const char16_t* source) {
    if (destination && source) std::memcpy(destination, source, (LengthW(source) + 1) * sizeof(char16_t));
}

// Returns the address of the terminator just written, so that a chain of calls appends without
// measuring the text again. With a null source the destination comes back unchanged and nothing is
// written.
char16_t* strCopyEndW(char16_t* destination, const char16_t* source) {
    if (!destination || !source) return destination;
    const size_t n = LengthW(source);
    std::memcpy(destination, source, (n + 1) * sizeof(char16_t));
    return destination + n;
}

// The destination must already be terminated, as its end is searched for on every call.
void strCatW(char16_t* destination, const char16_t* source) {
    if (destination && source) strCopyW(destination + LengthW(destination), source);
}

int strLenW(const char16_t* text) { return text ? int(LengthW(text)) : 0; }

int strLenW2(const char16_t* text) { return strLenW(text); }

// A null source gives an empty string in a new block, not a null pointer.
int strWideToUtf8(char** out, const char16_t* source) {
    *out = NewBlock(source ? strToUtf8(source) : std::string());
    return 1;
}

int strWideToUtf8N(char** out, const char16_t* source, unsigned byteCount) {
    std::u16string_view text;
    // byteCount counts bytes, two to a unit, and an odd last byte is dropped: 7 gives three units.
    // Zero units inside the range are converted like others.
    if (source) text = std::u16string_view(source, byteCount / 2);
    *out = NewBlock(strToUtf8(text));
    return 1;
}

int strUtf8ToWide(char16_t** out, const char* source) {
    *out = NewBlock(source ? strToUtf16(source) : std::u16string());
    return 1;
}

// Converts exactly byteCount bytes, zeros included; a null source or a count of 0 or less gives an
// empty string.
int strUtf8ToWideN(char16_t** out, const char* source, int byteCount) {
    std::string_view text;
    if (source && byteCount > 0) text = std::string_view(source, size_t(byteCount));
    *out = NewBlock(strToUtf16(text));
    return 1;
}

int strAnsiToWide(char16_t** out, const char* source, int byteCount) {
    std::string_view text;
    if (source && byteCount > 0) text = std::string_view(source, size_t(byteCount));
    *out = NewBlock(strCp1251ToUtf16(text));
    return 1;
}

// Goes through UTF-16, so the code page table is the single place that maps ANSI bytes.
int strAnsiToUtf8(char** out, const char* source, int byteCount) {
    std::string_view text;
    if (source && byteCount > 0) text = std::string_view(source, size_t(byteCount));
    *out = NewBlock(strToUtf8(strCp1251ToUtf16(text)));
    return 1;
}

int strAnsiToUtf8Z(char** out, const char* source) {
    return strAnsiToUtf8(out, source, source ? int(std::strlen(source)) : 0);
}

int strUtf8ToWideBuf(const char* source, char16_t* destination, int capacity) {
    if (!destination || capacity <= 0) return 0;
    int written = 0;
    if (source) {
        const auto* p = reinterpret_cast<const unsigned char*>(source);
        const auto* end = p + std::strlen(source);
        char16_t units[2];
        while (p < end) {
            const int n = EncodeUtf16(DecodeUtf8(p, end), units);
            // A character goes in whole or the loop ends, with one unit kept back for the
            // terminator. At capacity 4, two letters and then a surrogate pair stop after the
            // letters, since 2 + 2 > 3.
            if (written + n > capacity - 1) break;
            for (int i = 0; i < n; ++i) destination[written++] = units[i];
        }
    }
    destination[written] = 0;
    return written;
}

// Works as strUtf8ToWideBuf does, with capacity in bytes and up to four bytes a character. A null
// source leaves an empty string.
int strWideToUtf8Buf(const char16_t* source, char* destination, int capacity) {
    if (!destination || capacity <= 0) return 0;
    int written = 0;
    if (source) {
        const char16_t* p = source;
        const char16_t* end = p + LengthW(source);
        char bytes[4];
        while (p < end) {
            const int n = EncodeUtf8(DecodeUtf16(p, end), bytes);
            if (written + n > capacity - 1) break;
            std::memcpy(destination + written, bytes, size_t(n));
            written += n;
        }
    }
    destination[written] = 0;
    return written;
}

bool strIsAscii(const char* text) {
    // Null counts as ASCII, like the empty string.
    if (!text) return true;
    for (; *text; ++text)
        if (static_cast<unsigned char>(*text) & 0x80) return false;
    return true;
}

// Judges by the lead byte's high bits and the continuation bytes, without the second-byte ranges
// DecodeUtf8 applies. 0 means malformed or cut short by remaining; Utf8Boundary relies on the
// latter to find a split character. With nothing remaining it gives 1 without reading.
int strUtf8SequenceLength(const char* bytes, int remaining) {
    if (remaining <= 0) return 1;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    const unsigned char lead = b[0];
    int length;
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) length = 2;
    else if ((lead & 0xF0) == 0xE0) length = 3;
    else if ((lead & 0xF8) == 0xF0) length = 4;
    else if ((lead & 0xFE) == 0xF8) length = 5;
    else return 0;
    if (remaining < length) return 0;
    for (int i = 1; i < length; ++i)
        if (!IsContinuation(b[i])) return 0;
    return length;
}

// Each step is at least 1 and at most left, so the walk ends exactly at the end of the data. A
// length of 0 or less is valid and reads nothing.
bool strIsValidUtf8(const void* bytes, int length) {
    const char* p = static_cast<const char*>(bytes);
    int left = length;
    while (left > 0) {
        const int n = strUtf8SequenceLength(p, left);
        if (n == 0) return false;
        p += n;
        left -= n;
    }
    return true;
}
