// Fuzzes the bonus catalogue reader: the input is data/Menu/Bonus/bonus.xml
// as text. Any text gives records whose lists never fall and whose lookups
// at any level stay inside them.

#include <cstdint>
#include <string>

#include "fuzz/data_folder.h"
#include "gameobjects/level_bonus.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ClearBonusCatalogue();
    LoadBonusCatalogue(std::string(reinterpret_cast<const char*>(data), size));
    for (const auto& [name, b] : BonusCatalogue()) {
        FuzzCheck(b.m_name == name);
        for (size_t i = 1; i < b.m_workTimes.size(); ++i) FuzzCheck(b.m_workTimes[i] >= b.m_workTimes[i - 1]);
        for (size_t i = 1; i < b.m_factors.size(); ++i) FuzzCheck(!(b.m_factors[i] < b.m_factors[i - 1]));
        for (unsigned level : {0u, 1u, 7u, 4000000000u}) {
            b.GetWorkTime(level);
            b.GetFactor(level);
        }
        const SLevelBonus record(name, -3);
        record.GetWorkTime();
        record.GetFactor();
    }
    return 0;
}
