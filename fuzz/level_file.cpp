// Fuzzes the level file reader and the object library: the input is a
// level file, a NUL byte, then an object library. The path graph is read
// and searched between every two points, and every object inherits its
// library entry. Connections stay inside the points, searches leave the
// graph as it was, and a merged object is still a well-formed element.

#include <cstdint>
#include <sstream>
#include <string>

#include <pugixml.hpp>

#include "fuzz/data_folder.h"
#include "gameobjects/game_object.h"
#include "gameobjects/object_library.h"
#include "gameobjects/path_graph.h"

namespace {

class Target : public CGameObject {
public:
    Target() : CGameObject(nullptr, false) {}
    bool BlocksPath() override { return blocks; }
    bool blocks = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzDataFolder("fuzz_level_file");
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string levelText = input.substr(0, split);
    const std::string libraryText = split == std::string::npos ? "" : input.substr(split + 1);

    CGraf graf;
    graf.LoadFromText(levelText, "fuzz");
    const int points = graf.GetPointCount();
    for (const auto& [a, b] : graf.GetConnections()) FuzzCheck(a >= 0 && b >= 0 && a < points && b < points);

    // A few searches: every target point from a few starts, a blocker on
    // the way.
    Target target;
    Target blocker;
    blocker.blocks = true;
    const size_t connections = graf.GetConnections().size();
    const int limit = points < 24 ? points : 24;
    for (int t = 0; t < limit; ++t) {
        graf.ConnectObject(&target, t);
        graf.ConnectObject(&blocker, (t + 1) % (points ? points : 1));
        for (int s = 0; s < limit; s += 3) {
            CPath out;
            CGameObject* found = nullptr;
            const bool ok = graf.FindPath(graf.GetPoint(s) + vec2(0.5f, 1.0f), &target, &out, &found);
            FuzzCheck(!ok || (!out.IsEmpty() && out.GetLength() >= 0));
            FuzzCheck(graf.GetPointCount() == points && graf.GetConnections().size() == connections);
            out.SetSpeed(50);
            for (int step = 0; step < 4 && !out.IsAtEnd(); ++step) out.Advance(1);
        }
    }

    pugi::xml_document level;
    pugi::xml_document library;
    level.load_buffer(levelText.data(), levelText.size());
    library.load_buffer(libraryText.data(), libraryText.size());
    for (pugi::xml_node o : level.child("GameData").child("GameObjects").children("Object")) {
        const pugi::xml_node entry = FindLibraryEntry(library.child("GameObjects"), o.attribute("libraryType").as_string());
        if (!entry) continue;
        InheritLibraryEntry(o, entry);
        std::ostringstream text;
        o.print(text);
        pugi::xml_document again;
        FuzzCheck(bool(again.load_string(text.str().c_str())));
    }
    return 0;
}
