// Fuzzes the corrector's rewrite of a layout attribute: any text and any
// element name either leave the text as it was or change the bytes of one
// attribute value only.

#include <cstdint>
#include <string>

#include "gui/position_corrector.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

// The first line is the element name, the rest the XML text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 8192) return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t line = input.find('\n');
    const std::string name = line == std::string::npos ? std::string() : input.substr(0, line);
    const std::string before = line == std::string::npos ? input : input.substr(line + 1);

    std::string text = before;
    if (!CPositionCorrector::ReplaceXmlAttribute(&text, name, "position", "7,8")) {
        Check(text == before);
        return 0;
    }
    // What differs lies between the same prefix and the same suffix, inside
    // one quoted value: the old bytes there cannot hold both kinds of quote.
    size_t prefix = 0;
    while (prefix < text.size() && prefix < before.size() && text[prefix] == before[prefix]) ++prefix;
    size_t suffix = 0;
    while (suffix < text.size() - prefix && suffix < before.size() - prefix &&
           text[text.size() - 1 - suffix] == before[before.size() - 1 - suffix])
        ++suffix;
    Check(text.size() - prefix - suffix <= 3);
    const std::string old = before.substr(prefix, before.size() - suffix - prefix);
    Check(old.find('"') == std::string::npos || old.find('\'') == std::string::npos);
    return 0;
}
