// Fuzzes the sprite description reader: any text gives a tree whose
// positions lie inside the text, and the token readers stay inside too.

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/mem.h"
#include "engine/graphics/xml_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    char* text = static_cast<char*>(memAlloc(unsigned(size ? size : 1)));
    if (size) std::memcpy(text, data, size);
    gXmlReader reader;
    const int end = reader.LoadFromMemory(text, int(size));
    if (end < 0 || end > int(size)) __builtin_trap();
    std::vector<const gXmlElement*> open = {&reader};
    while (!open.empty()) {
        const gXmlElement* e = open.back();
        open.pop_back();
        for (int i = 0; i < e->tokenCount; ++i) {
            if (e->tokens[i].namePos < 0 || e->tokens[i].namePos >= int(size)) __builtin_trap();
            if (e->tokens[i].valuePos < 0 || e->tokens[i].valuePos > int(size)) __builtin_trap();
            reader.GetInt(*e, i);
            reader.GetText(*e, i);
        }
        for (int i = 0; i < e->childCount; ++i) open.push_back(&e->children[i]);
    }
    return 0;
}
