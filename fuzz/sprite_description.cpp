// Fuzzes sprite loading from a description: any text gives frames and
// parts that match the tree, without touching memory outside them. The
// sprite's folder does not exist, so no part file is found.

#include <cstdint>
#include <cstring>

#include "engine/core/mem.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/sprite_load.h"
#include "engine/graphics/xml_reader.h"
#include "platform/window/message_box.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        plat::SetMessageBoxSink([](const plat::MessageBoxRequest&) { return plat::MessageBoxResult::kOk; });
        return true;
    }();
    (void)quiet;
    char* text = static_cast<char*>(memAlloc(unsigned(size ? size : 1)));
    if (size) std::memcpy(text, data, size);
    gXmlReader xml;
    xml.LoadFromMemory(text, int(size));
    CBaseSprite sprite;
    sprite.SetNames(nullptr, "/nonexistent-fuzz-folder/walk.png", nullptr);
    sprite.LoadDescription(xml);
    if (sprite.GetFrameCount() != xml.childCount) __builtin_trap();
    for (int f = 0; f < xml.childCount; ++f) {
        const sSpriteFrame& frame = sprite.m_frames[size_t(f)];
        if (frame.count != xml.children[f].childCount) __builtin_trap();
        for (int i = 0; i < frame.count; ++i)
            if (frame.parts[i].texture) __builtin_trap();
        sprite.GetFrameRecord(f * 37);
    }
    if (xml.childCount > 0 && xml.children[0].childCount > 0)
        grFrameFileName(sprite.m_file.c_str(), xml.GetInt(xml.children[0].children[0], 10));
    return 0;
}
