// Fuzzes the named sounds table: the input is the table file. Whatever it
// holds, every name in it is counted and picked as an entry of that very
// name, and a player made for it holds the entry's file below the sounds
// folder; names it does not hold give nothing.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/sound/sound.h"
#include "framework/sound_manager.h"
#include "framework/sound_table.h"
#include "fuzz/data_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 16384) return 0;
    const std::string folder = FuzzDataFolder("fuzz_sound_table");
    // The players' sound system mixes for this target, not a device.
    static plat::Mixer mixer(22050);
    sndHost host;
    host.mixer = &mixer;
    host.steppedThread = true;
    if (sndInitHost(host) != 1) std::abort();
    FILE* f = std::fopen((folder + "Sounds.xml").c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    const CSoundTable table("Sounds.xml");
    pugi::xml_document doc;
    std::vector<std::string> names = {"", "Click", "no such sound"};
    if (doc.load_buffer(data, size))
        for (pugi::xml_node e : doc.child("sounds").children())
            if (e.type() == pugi::node_element && names.size() < 12) names.push_back(e.attribute("name").value());
    for (const std::string& name : names) {
        const int count = table.Count(name);
        const pugi::xml_node picked = table.Pick(name);
        FuzzCheck((count > 0) == bool(picked));
        if (!picked) {
            FuzzCheck(table.Create(name, 0, false, false) == nullptr);
            continue;
        }
        FuzzCheck(name == picked.attribute("name").value());
        std::unique_ptr<CSoundPlayer> player(table.Create(name, int(name.size() % 3), false, false));
        FuzzCheck(player != nullptr);
        if (count == 1)
            FuzzCheck(player->GetFileName() == std::string("data/Sounds/") + picked.attribute("file").value());
    }
    sndDone();
    return 0;
}
