// Fuzzes the sprite library reader: the input is the library ini. Whatever
// it holds, every entry's frames fit its picture (pic.png, 4 x 16, the one
// picture there is) and nothing is allocated for a count the picture cannot
// hold.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/ini.h"
#include "engine/graphics/image.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/sprite_load.h"
#include "fuzz/data_folder.h"

namespace {

const std::string& Folder() {
    static const std::string folder = [] {
        const std::string f = FuzzDataFolder("fuzz_sprite_library");
        const std::vector<uint8_t> pixels(4 * 16 * 4, 0x80);
        cPNGImage png;
        if (png.Save((f + "pic.png").c_str(), pixels.data(), 32, 4, 16) != 0) std::abort();
        return f;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 8192) return 0;
    const std::string& folder = Folder();
    FILE* f = std::fopen((folder + "library.ini").c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    iniUnloadAll();
    grLoadSpriteLibrary("library.ini");
    const gFileName name("library.ini");
    std::vector<char> names(32768);
    iniGetSectionNames(&name, names.data(), int(names.size()));
    for (const char* section = names.data(); *section; section += std::strlen(section) + 1) {
        const CBaseSprite* sprite = g_grSpriteTable.Find(section);
        if (!sprite) continue;
        FuzzCheck(sprite->GetFrameCount() <= 16);
    }
    g_grSpriteTable.DeleteAll();
    g_grSpriteQualityOverrides.clear();
    iniUnloadAll();
    return 0;
}
