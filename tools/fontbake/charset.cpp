/*
 * Turns a text such as "32-126,U+27F6" into a sorted list of codes without repeats. parseCharset
 * splits the text at commas, parseCode reads each end of a range, and the collected codes are
 * sorted and merged at the end. The first bad item stops the work with a message and leaves the
 * caller's list untouched.
 */
#include "tools/fontbake/charset.h"

#include <algorithm>

namespace fontbake {

const char* const kDefaultCharset =
    "0x20-0x7E,0xA0-0x17F,0x400-0x45F,"
    "0x2013-0x2014,0x2018-0x201A,0x201C-0x201E,0x2022,0x2026,0x2039-0x203A,"
    "0x20AC,0x2116,0x2122,0x2190-0x2193,0x27F6";

namespace {

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// Reads one code; locale-free on purpose.
bool parseCode(const std::string& text, uint32_t& code) {
  std::string t = trim(text);
  int base = 10;
  size_t pos = 0;
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    base = 16;
    pos = 2;
  } else if (t.size() > 2 && (t[0] == 'U' || t[0] == 'u') && t[1] == '+') {
    base = 16;
    pos = 2;
  }
  // Nothing left to read, as after the dash in "1-". A bare "0x" is too short to count as a prefix
  // and fails below, at its 'x'.
  if (pos >= t.size()) return false;
  uint32_t value = 0;
  for (; pos < t.size(); ++pos) {
    char c = t[pos];
    uint32_t digit;
    if (c >= '0' && c <= '9') digit = uint32_t(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f') digit = uint32_t(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F') digit = uint32_t(c - 'A' + 10);
    else return false;
    value = value * uint32_t(base) + digit;
    // Tested after every digit, so value * base cannot overflow 32 bits however long the number
    // is.
    if (value > 0x10FFFF) return false;
  }
  code = value;
  return true;
}

bool validCode(uint32_t code) {
  return code >= 1 && code <= 0xFFFF && !(code >= 0xD800 && code <= 0xDFFF);
}

}  // namespace

bool parseCharset(const std::string& spec, std::vector<uint32_t>& codes, std::string& error) {
  std::string text = spec;
  // "default" may be combined with more ranges: "default,0x391-0x3C9".
  std::vector<std::string> items;
  size_t start = 0;
  // With <= a comma at the end still yields a last, empty item, so "65," is refused, and so is an
  // empty spec.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    items.push_back(trim(text.substr(start, comma - start)));
    start = comma + 1;
  }
  std::vector<uint32_t> out;
  for (const std::string& item : items) {
    if (item == "default") {
      std::vector<uint32_t> def;
      // Goes one level deep, because the default set does not itself contain "default".
      if (!parseCharset(kDefaultCharset, def, error)) return false;
      out.insert(out.end(), def.begin(), def.end());
      continue;
    }
    if (item.empty()) {
      error = "empty item in character set \"" + spec + "\"";
      return false;
    }
    // The dash of a range; "U+" and "0x" contain none.
    size_t dash = item.find('-');
    uint32_t first = 0, last = 0;
    // A single code is a range of one. The ", true" keeps the assigned value from deciding the
    // result.
    bool ok = dash == std::string::npos
                  ? parseCode(item, first) && ((last = first), true)
                  : parseCode(item.substr(0, dash), first) && parseCode(item.substr(dash + 1), last);
    if (!ok) {
      error = "cannot read \"" + item + "\" as a code or a range";
      return false;
    }
    if (first > last) {
      error = "range \"" + item + "\" runs backwards";
      return false;
    }
    // The last test catches a range whose ends are both valid but lie on either side of the
    // surrogates, such as 0xD7FF-0xE000.
    if (!validCode(first) || !validCode(last) || (first < 0xD800 && last > 0xDFFF)) {
      error = "\"" + item + "\" leaves 1..0xFFFF or covers UTF-16 surrogates";
      return false;
    }
    for (uint32_t c = first; c <= last; ++c) out.push_back(c);
  }
  // unique drops only equal neighbours, so the sort must come first: 65,65,66,66 becomes 65,66.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  codes.swap(out);
  return true;
}

}  // namespace fontbake
