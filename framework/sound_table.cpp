#include "framework/sound_table.h"

#include "engine/core/debug_output.h"
#include "engine/core/str.h"
#include "framework/sound_manager.h"
#include "framework/utils.h"

#include <algorithm>
#include <cstdlib>

namespace {

const char kSoundsFolder[] = "data/Sounds/";
const char kTablePath[] = "data/Sounds/Sounds.xml";

// Names are compared as they stand, never built into a query, so quotes or
// brackets in a name only ever match an entry with that very name.
bool HasName(const pugi::xml_node& entry, const std::string& name) {
    const pugi::xml_attribute a = entry.attribute("name");
    return a && name == a.value();
}

}  // namespace

CSoundTable::CSoundTable(const std::string& path) { Parse(LoadTextFile(path), path); }

CSoundTable CSoundTable::FromText(const std::string& text) { return CSoundTable(text, "sounds table text"); }

void CSoundTable::Parse(const std::string& text, const std::string& source) {
    if (text.empty()) return;
    const pugi::xml_parse_result r = m_doc.load_buffer(text.data(), text.size());
    if (!r) {
        char line[1024];
        strPrintf(line, sizeof line, "Sounds table %s: %s at byte %ld\n", source.c_str(), r.description(),
                  long(r.offset));
        logOutput(line);
        m_doc.reset();    // nothing half-read is played
    }
}

pugi::xml_node CSoundTable::Root() const { return m_doc.child("sounds"); }

int CSoundTable::Count(const std::string& name) const {
    int count = 0;
    for (const pugi::xml_node& e : Root().children())
        if (e.type() == pugi::node_element && HasName(e, name)) ++count;
    return count;
}

pugi::xml_node CSoundTable::Pick(const std::string& name) const {
    const int count = Count(name);
    if (count == 0) return pugi::xml_node();
    // A name of one entry takes nothing from the game's random sequence:
    // some sounds are made again whenever the device has played them out,
    // so a draw here would make the game's later draws depend on how fast
    // the machine runs.
    int chosen = count > 1 ? std::rand() % count : 0;
    for (const pugi::xml_node& e : Root().children()) {
        if (e.type() != pugi::node_element || !HasName(e, name)) continue;
        if (chosen-- == 0) return e;
    }
    return pugi::xml_node();
}

CSoundPlayer* CSoundTable::Create(const std::string& name, int kind, bool play, bool autoDelete) const {
    const pugi::xml_node e = Pick(name);
    if (!e) return nullptr;
    const std::string file = std::string(kSoundsFolder) + e.attribute("file").value();
    const float volume = strToFloat(e.attribute("volume").value()) / 100.0f;
    const bool loop = e.attribute("loop").as_bool(false);
    CSoundPlayer* player = new CSoundPlayer(file, kind, volume, play, loop, autoDelete);
    player->SetBalance(strToFloat(e.attribute("balance").value()));
    return player;
}

namespace {
const CSoundTable* g_table = nullptr;
}  // namespace

CSoundPlayer* CreateSound(const std::string& name, int kind, bool play, bool autoDelete) {
    if (!g_table) g_table = new CSoundTable(kTablePath);
    return g_table->Create(name, kind, play, autoDelete);
}

void ForgetSoundTable() {
    delete g_table;
    g_table = nullptr;
}
