// Fuzzes the key-binding reader: the input is both the binding file and the
// display-name file. Whatever it holds, the table has no empty and no
// repeated name, names come back cut inside their buffers, an action holds
// the code of an event bound to it, and the saved table loads back to no
// more bindings than it had.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/ini.h"
#include "engine/core/keys.h"
#include "engine/core/str.h"
#include "fuzz/data_folder.h"

namespace {

bool Terminated(const char* buffer, size_t size) { return std::memchr(buffer, 0, size) != nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 8192) return 0;
    const std::string folder = FuzzDataFolder("fuzz_key_bindings");
    FILE* f = std::fopen((folder + "keys.ini").c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    std::remove((folder + "saved.ini").c_str());

    iniUnloadAll();
    keyLoad("keys.ini");
    const int count = keyGetCount();
    for (int i = 0; i < count; ++i) {
        const sKeyBinding* b = keyGetBinding(i);
        FuzzCheck(b && !b->name.empty());
        FuzzCheck(keyFind(b->name.c_str()) == i);
        char one[6], two[6];
        std::memset(two, 'x', sizeof two);
        FuzzCheck(keyGetNames("keys.ini", b->name.c_str(), one, int(sizeof one), two, int(sizeof two)) == 0);
        FuzzCheck(Terminated(one, sizeof one));
        FuzzCheck(b->key2 == 0 || Terminated(two, sizeof two));
    }

    // Events of every kind, bound to the first actions and to new ones.
    const uint8_t seed = size ? data[0] : 0;
    const int values[] = {1, 2, 4, 10, 11, 14, 15, 58, 59, 60, 61, 19, 65};
    for (int i = 0; i < 13; ++i) {
        const int keyData = int(uint32_t(seed + i * 17) << 16 | uint32_t(i));
        const sKeyBinding* action = keyGetBinding(i % (count + 1));
        const std::string name = action ? action->name : "new action";
        keyBind(name.c_str(), values[i], keyData);
        const int16_t code = int16_t(keyCodeForEvent(values[i], keyData, nullptr));
        const sKeyBinding* bound = keyGetBinding(keyFind(name.c_str()));
        FuzzCheck(code == 0 || (bound && (bound->key1 == code || bound->key2 == code)));
        keyFindByEvent(values[i], keyData, nullptr);
    }

    const int bound = keyGetCount();
    keySave("saved.ini");
    iniUnloadAll();
    keyLoad("saved.ini");
    FuzzCheck(keyGetCount() <= bound);
    iniUnloadAll();
    return 0;
}
