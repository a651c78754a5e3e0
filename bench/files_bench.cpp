// Load and look-up cost of a large ini file (20,000 keys) and of a pack of
// 2,000 entries; mounting the pack against a plain read of its bytes.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/core/ini.h"
#include "engine/core/mem.h"
#include "engine/core/pack.h"
#include "tests/engine/pack_writer.h"
#include "tests/support/temp_folder.h"

namespace {

// Times the engine's ini and pack readers on generated files. A fixture writes the input into a
// temporary folder, and the benchmark names it to the engine through a gFileName. The load and
// mount loops unload first so that the work is done afresh, while the look-up benchmarks load once
// and prepare their queries before the timed loop. What is loaded outlives a single call, so a
// benchmark that had the engine open a file unloads it before its fixture is destroyed.
constexpr int kKeys = 20000;
constexpr int kEntries = 2000;

// 20,000 keys in `sections` sections of equal size.
std::string MakeIni(int sections) {
    // The text starts with a UTF-8 byte order mark, so the parser has to get past it before the
    // first section header.
    std::string text = "\xEF\xBB\xBF";
    // Integer division: 200 sections get 100 keys each, but a count that does not divide 20,000
    // would drop the remainder.
    const int perSection = kKeys / sections;
    for (int s = 0; s < sections; ++s) {
        text += "[section" + std::to_string(s) + "]\r\n";
        // Key names restart in each section while values run on: with 200 sections, key7 of
        // section3 holds "value 307".
        for (int k = 0; k < perSection; ++k)
            text += "key" + std::to_string(k) + " = value " + std::to_string(s * perSection + k) + "\r\n";
    }
    return text;
}

struct IniFixture {
    explicit IniFixture(int sections) : sections(sections), path(dir.Path("large.ini")) {
        dir.Write("large.ini", MakeIni(sections));
    }
    // Must stay declared before path, whose initializer calls dir.Path; members are built in
    // declaration order.
    TempFolder dir;
    int sections;
    std::string path;
};

void IniLoad(benchmark::State& state) {
    IniFixture f(int(state.range(0)));
    const gFileName name(f.path.c_str());
    for (auto _ : state) {
        // Without this a pass could find the file already loaded. The unloading is part of the
        // measured time.
        iniUnloadAll();
        benchmark::DoNotOptimize(iniGetFile(&name));
    }
    iniUnloadAll();
}
BENCHMARK(IniLoad)->Arg(200)->Arg(1)->Unit(benchmark::kMillisecond);

// Random keys of random sections.
void IniLookupRandom(benchmark::State& state) {
    const int sections = int(state.range(0));
    IniFixture f(sections);
    const gFileName name(f.path.c_str());
    iniGetFile(&name);
    // The fixed seed gives the same queries on every run, so results can be compared.
    std::mt19937 random(1);
    std::vector<std::pair<std::string, std::string>> queries;
    for (int i = 0; i < 1024; ++i)
        queries.emplace_back("section" + std::to_string(random() % sections),
                             "key" + std::to_string(random() % (kKeys / sections)));
    size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index because there are 1024 queries, a power of two; another count
        // would need a modulo.
        const auto& q = queries[i++ & 1023];
        benchmark::DoNotOptimize(iniGetInt(&name, q.first.c_str(), q.second.c_str(), 0));
    }
    iniUnloadAll();
}
BENCHMARK(IniLookupRandom)->Arg(200)->Arg(1);

// Every key of one section in turn, as a reader of one section does.
void IniLookupSection(benchmark::State& state) {
    IniFixture f(200);
    const gFileName name(f.path.c_str());
    iniGetFile(&name);
    std::vector<std::string> keys;
    for (int k = 0; k < kKeys / 200; ++k) keys.push_back("key" + std::to_string(k));
    size_t i = 0;
    for (auto _ : state) {
        // There are 100 keys, not a power of two, hence the modulo. The section must exist among
        // the fixture's 200.
        benchmark::DoNotOptimize(iniGetString(&name, "section150", keys[i++ % keys.size()].c_str(), ""));
    }
    iniUnloadAll();
}
BENCHMARK(IniLookupSection);

struct PackFixture {
    PackFixture() : path(dir.Path("large.pak")) {
        std::vector<PackFile> files;
        for (int i = 0; i < kEntries; ++i) {
            names.push_back("data/folder" + std::to_string(i % 20) + "/File" + std::to_string(i) + ".png");
            // Sizes run from 512 to 1535 bytes. Entry 25 is data/folder5/File25.png, 537 bytes of
            // 'z'.
            files.push_back({names.back(), std::string(512 + i % 1024, char('a' + i % 26))});
        }
        dir.Write("large.pak", MakePack(2, files));
    }
    TempFolder dir;
    std::vector<std::string> names;
    std::string path;
};

void PackMount(benchmark::State& state) {
    PackFixture f;
    const gFileName name(f.path.c_str());
    for (auto _ : state) {
        // Frees the previous pass's mount so that the pack is opened anew; this too is timed.
        filePackFreeAll();
        filePackOpen(&name);
    }
    filePackFreeAll();
}
BENCHMARK(PackMount)->Unit(benchmark::kMillisecond);

// The same pack's bytes read in one piece, the floor for mounting it.
void PackPlainRead(benchmark::State& state) {
    PackFixture f;
    std::vector<char> bytes;
    for (auto _ : state) {
        FILE* file = std::fopen(f.path.c_str(), "rb");
        if (!file) {
            state.SkipWithError("cannot open the pack");
            return;
        }
        std::fseek(file, 0, SEEK_END);
        // All passes read the same file, so the buffer grows only in the first one.
        bytes.resize(size_t(std::ftell(file)));
        std::fseek(file, 0, SEEK_SET);
        benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), file));
        std::fclose(file);
    }
}
BENCHMARK(PackPlainRead)->Unit(benchmark::kMillisecond);

void PackLookup(benchmark::State& state) {
    PackFixture f;
    const gFileName pack(f.path.c_str());
    filePackOpen(&pack);
    std::mt19937 random(2);
    std::vector<std::string> queries;
    for (int i = 0; i < 1024; ++i) {
        std::string q = f.names[random() % kEntries];
        for (char& c : q)
            if (c == '/') c = '\\';
        queries.push_back(q);  // as callers write them: other separators, other case
        // Upper-cases ASCII letters in place: data/folder5/File25.png is asked for as
        // DATA\FOLDER5\FILE25.PNG.
        for (char& c : queries.back()) c = char(c >= 'a' && c <= 'z' ? c - 32 : c);
    }
    size_t i = 0;
    for (auto _ : state) {
        // Building the name is inside the loop, so its cost counts towards the look-up.
        const gFileName name(queries[i++ & 1023].c_str());
        benchmark::DoNotOptimize(filePackHasEntry(&name));
    }
    filePackFreeAll();
}
BENCHMARK(PackLookup);

// Reads an entry from the pack and frees it again (nothing stays loaded).
void PackLoadEntry(benchmark::State& state) {
    PackFixture f;
    const gFileName pack(f.path.c_str());
    filePackOpen(&pack);
    size_t i = 0;
    for (auto _ : state) {
        // 7919 shares no factor with 2,000, so the steps 0, 1919, 1838 and so on visit each entry
        // once per 2,000 passes, out of pack order.
        const gFileName name(f.names[(i++ * 7919) % kEntries].c_str());
        char* data = nullptr;
        benchmark::DoNotOptimize(fileLoad(&name, &data));
        memFree(data);
    }
    filePackFreeAll();
}
BENCHMARK(PackLoadEntry);

// memFree of an ordinary block while pack entries are held.
void MemFreeWithEntriesHeld(benchmark::State& state) {
    PackFixture f;
    const gFileName pack(f.path.c_str());
    filePackOpen(&pack);
    std::vector<char*> held;
    for (int i = 0; i < 100; ++i) {
        const gFileName name(f.names[size_t(i)].c_str());
        char* data = nullptr;
        fileLoad(&name, &data);
        held.push_back(data);
    }
    // The figure covers the allocation as well as the free.
    for (auto _ : state) memFree(memAlloc(32));
    // The held entries go back before the pack itself is released.
    for (char* data : held) memFree(data);
    filePackFreeAll();
}
BENCHMARK(MemFreeWithEntriesHeld);

}  // namespace
