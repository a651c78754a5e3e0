// Fuzzes the resource table reader: the input is data/Resourses.xml. Any
// text gives rows whose handles and picture paths stay inside the table.

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/data_folder.h"
#include "gameobjects/resource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string folder = FuzzDataFolder("fuzz_resources");
    const std::string path = folder + "data/Resourses.xml";
    static const bool made = [&] { return mkdir((folder + "data").c_str(), 0700) == 0; }();
    (void)made;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    g_resourceTable.clear();
    const int count = CResource::GetCount();
    FuzzCheck(count == int(g_resourceTable.size()));
    for (int i = 0; i < count; ++i) {
        const CResource r(i);
        FuzzCheck(r.GetInfo() == &g_resourceTable[size_t(i)]);
        FuzzCheck(CResource(r.GetName()).GetInfo() != nullptr);
        r.GetIconPath(i);
        r.GetArtPath(-i);
    }
    FuzzCheck(CResource(count).GetInfo() == nullptr);
    return 0;
}
