#pragma once
// Character sets to bake: a sorted list of unique code points of the basic
// plane, read from a short text such as "32-126,0xA0-0xFF,U+27F6".
#include <cstdint>
#include <string>
#include <vector>

namespace fontbake {

// The set the game's texts use: ASCII, Latin-1 and Latin Extended-A (the
// Western languages), Cyrillic (Russian), typographic punctuation, the euro
// and numero signs and a few arrows (the tooltips draw U+27F6).
extern const char* const kDefaultCharset;

// Parses a comma-separated list of codes and inclusive ranges. A code is
// decimal, "0x" hexadecimal or "U+" hexadecimal; the word "default" stands
// for kDefaultCharset. Codes must lie in 1..0xFFFF and outside the UTF-16
// surrogates (labels hold 16-bit codes). On error returns false and says why.
bool parseCharset(const std::string& spec, std::vector<uint32_t>& codes, std::string& error);

}  // namespace fontbake
