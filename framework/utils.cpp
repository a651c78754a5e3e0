/*
 * Turns numbers into text, reads and writes whole files as strings, and answers a few questions
 * about the screen. FormatNumber splits a value into integer and fraction text and passes the
 * integer part through InsertDigitGroups; CanRunWindowed builds on GetScreenSize. The file readers
 * give an empty string on failure, so a caller cannot tell a failed read from an empty file.
 */
#include "framework/utils.h"

#include "engine/core/mem.h"
#include "engine/core/pack.h"
#include "engine/core/settings.h"
#include "engine/core/str.h"
#include "engine/graphics/renderer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>

std::string FormatFixed(double value, int decimals) {
    char buffer[400];    // the largest double with 6 decimals needs 316
    if (decimals < 0) decimals = 0;
    // The largest double has 309 integer digits, so with a sign, the point and 60 decimals the
    // text takes 371 characters and to_chars cannot run out of the 400 in the buffer.
    if (decimals > 60) decimals = 60;
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

std::string FormatNumber(float value, int decimals, int minDigits, char groupSep, char point) {
    bool negative = value < 0;    // -0 is not negative
    float magnitude = std::fabs(value);
    // to_chars writes infinity and NaN as letters, which the digit handling below could not pad or
    // group, so their digits are those of zero.
    if (!std::isfinite(magnitude)) magnitude = 0;

    // The shortest decimal text that reads back as this float holds the
    // digits the caller meant (0.7f is "0.7", not 0.69999998...).
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    size_t dot = text.find('.');
    std::string whole = text.substr(0, dot);
    std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
    if (whole == "0") whole.clear();

    // Zeros go in before the grouping so that they are grouped too: 7 with minDigits 4 and ','
    // becomes "0007", then "0,007".
    if (int(whole.size()) < minDigits) whole.insert(0, size_t(minDigits) - whole.size(), '0');
    std::string integer = InsertDigitGroups(whole, groupSep ? std::string(1, groupSep) : std::string());
    if (integer.empty()) integer = "0";

    std::string out = negative ? "-" : "";
    out += integer;
    if (decimals > 0) {
        fraction.resize(size_t(decimals), '0');
        if (point) out += point;
        out += fraction;
    }
    return out;
}

std::string InsertDigitGroups(const std::string& digits, const std::string& separator) {
    const size_t first = !digits.empty() && digits[0] == '-' ? 1 : 0;
    const size_t count = digits.size() - first;
    if (separator.empty() || count <= 3) return digits;
    std::string out;
    out.reserve(digits.size() + (count - 1) / 3 * separator.size());
    out.append(digits, 0, first);
    for (size_t i = 0; i < count; ++i) {
        // A separator goes in where the digits still to come make whole groups: of the 7 digits in
        // "1234567" that is at i = 1 (6 left) and i = 4 (3 left), giving "1,234,567".
        if (i > 0 && (count - i) % 3 == 0) out += separator;
        out += digits[first + i];
    }
    return out;
}

std::string LoadTextFile(const std::string& path) {
    std::string lower = path;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    const gFileName name(lower.c_str());
    char* data = nullptr;
    const int size = fileLoad(&name, &data);
    std::string text;
    if (data && size > 0) text.assign(data, size_t(size));
    // The buffer from fileLoad belongs to this function, so it is freed even when the size is zero
    // or negative.
    if (data) memFree(data);
    return text;
}

std::string LoadUserFile(const std::string& name) {
    const int size = fileUserGetSize(name.c_str());
    if (size <= 0) return std::string();
    std::string text(size_t(size), ' ');
    // The text is cut to the count fileUserRead returns; a negative return gives an empty text.
    text.resize(size_t(std::max(0, fileUserRead(text.data(), size, name.c_str()))));
    return text;
}

void SaveUserFile(const std::string& name, const std::string& text) {
    fileUserWrite(text.data(), int(text.size()), name.c_str());
}

std::string PrependChar(char c, const std::string& s) { return c + s; }

// Malformed UTF-16 (a lone surrogate) becomes U+FFFD, so nothing fails.
std::string WideToUtf8(const std::u16string& text) { return strToUtf8(text); }

void OpenDebugConsole() {
    static bool opened = false;
    if (opened) return;
    opened = true;
    std::fflush(stdout);
    std::fflush(stderr);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    std::ios::sync_with_stdio(true);
}

vec2 GetScreenSize() {
    int width = 0, height = 0, bits = 0, fullScreen = 0;
    grGetMode(&width, &height, &bits, &fullScreen);
    return vec2(float(width), float(height));
}

bool CanRunWindowed() {
    const vec2 screen = GetScreenSize();
    int width = 0, height = 0;
    grGetDesktopSize(&width, &height);
    // Both tests are strict: an 800 by 600 screen needs a desktop of at least 811 by 611.
    return float(width) > screen.x + 10.0f && float(height) > screen.y + 10.0f;
}

bool FormatIntPattern(const std::string& pattern, int n, std::string* out) {
    std::string text;
    bool converted = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            text += pattern[i];
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            text += '%';
            ++i;
            continue;
        }
        if (converted) return false;
        // %[flags][width][.precision]conversion, widths of at most three digits.
        std::string spec = "%";
        // The spec is rebuilt from accepted characters alone: in "tree%02d.png" with n = 7 it is
        // "%02d", which prints "07" and gives "tree07.png". A length letter such as 'l' ends in
        // the refusal below.
        size_t j = i + 1;
        while (j < pattern.size() && std::string("-+ 0#").find(pattern[j]) != std::string::npos) spec += pattern[j++];
        for (int d = 0; j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9'; ++d, ++j) {
            // Three digits cap width and precision at 999, so the padded number with its sign or
            // "0x" fits the 1024-byte buffer.
            if (d == 3) return false;
            spec += pattern[j];
        }
        if (j < pattern.size() && pattern[j] == '.') {
            spec += pattern[j++];
            for (int d = 0; j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9'; ++d, ++j) {
                if (d == 3) return false;
                spec += pattern[j];
            }
        }
        if (j >= pattern.size() || std::string("diuxX").find(pattern[j]) == std::string::npos) return false;
        spec += pattern[j];
        char buffer[1024];
        std::snprintf(buffer, sizeof buffer, spec.c_str(), n);
        text += buffer;
        converted = true;
        i = j;
    }
    *out = text;
    return true;
}
