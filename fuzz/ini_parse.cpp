// Fuzzes the ini parser: any bytes parse, every key read can be found again,
// and a saved file reads back to the same entries.

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/ini_file.h"
#include "engine/core/str.h"

namespace {

std::string Saved(const gIniFile& ini) {
    std::string out = "\xEF\xBB\xBF";
    for (const auto& entry : ini.GetEntries()) entry->Write(&out);
    return out;
}

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20)) return 0;
    gIniFile ini("fuzz.ini", reinterpret_cast<const char*>(data), int(size));

    const std::string saved = Saved(ini);
    gIniFile again("fuzz.ini", saved.data(), int(saved.size()));
    Check(again.GetEntries().size() == ini.GetEntries().size());
    auto a = ini.GetEntries().begin();
    for (auto b = again.GetEntries().begin(); b != again.GetEntries().end(); ++a, ++b) {
        Check((*a)->IsSection() == (*b)->IsSection());
        Check(std::strcmp((*a)->GetText(), (*b)->GetText()) == 0);
        // The wide form as read keeps lone surrogates; as saved they are U+FFFD.
        Check(strToUtf16((*a)->GetText()) == (*b)->GetTextW());
    }
    Check(Saved(again) == saved);

    const char* firstSection = nullptr;
    for (const auto& entry : ini.GetEntries()) {
        if (entry->IsSection()) {
            if (!firstSection) firstSection = entry->GetText();
            continue;
        }
        const char* name = static_cast<const gIniKey&>(*entry).name.Get();
        Check(ini.FindKey(nullptr, name) != nullptr);
        Check(entry->IsNamedW(static_cast<const gIniKey&>(*entry).name.GetW()));
    }
    char names[64];
    const int length = ini.GetSectionNames(names, sizeof names);
    Check(length >= 1 && length <= int(sizeof names) && names[length - 1] == 0);

    const std::string section = firstSection ? firstSection : "s";
    ini.SetString(section.c_str(), "fuzzkey", "v");
    const gIniKey* set = ini.FindKey(section.c_str(), "fuzzkey");
    Check(set && std::strcmp(set->GetText(), "v") == 0);
    ini.DeleteSection(section.c_str());

    // A key of the unnamed section is found again, and whatever its value
    // holds, the saved file gains that one key and nothing else.
    const std::string value(reinterpret_cast<const char*>(data), size);
    ini.SetString("", "fuzzkey", value.c_str());
    const gIniKey* top = ini.FindKey("", "fuzzkey");
    Check(top && std::strcmp(top->GetText(), ini.FindKey(nullptr, "fuzzkey")->GetText()) == 0);
    const std::string withKey = Saved(ini);
    gIniFile reread("fuzz.ini", withKey.data(), int(withKey.size()));
    Check(reread.GetEntries().size() == ini.GetEntries().size());
    const gIniKey* back = reread.FindKey("", "fuzzkey");
    Check(back != nullptr);
    return 0;
}
