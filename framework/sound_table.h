#pragma once
// Game code asks for sounds by short names ("Click", "MouseEnter") that the
// sounds table data/Sounds/Sounds.xml turns into files with their volume,
// loop and balance. Several entries may share a name; each call picks one
// of them at random, so repeated sounds vary.
//
// The table: a root element "sounds" whose children (of any element name)
// carry the attributes name, file (below data/Sounds/), volume (percent;
// absent is silence), loop (true when it starts with 1, t, T, y or Y) and
// balance (-1 left .. 1 right; absent is the centre).

#include <pugixml.hpp>

#include <string>

class CSoundPlayer;

class CSoundTable {
public:
    // Reads the whole file; a missing or broken file leaves an empty table
    // (a broken one is reported on the debug output).
    explicit CSoundTable(const std::string& path);
    // A table from XML text, for tools and tests.
    static CSoundTable FromText(const std::string& text);

    // The entries with exactly this name, in file order, are counted; one
    // is picked as rand() % count (no draw for a single entry). Null when
    // none.
    pugi::xml_node Pick(const std::string& name) const;
    int Count(const std::string& name) const;

    // A new player for a random entry of the name, or null when the table
    // has none. The caller adds it to a layer, which owns it.
    CSoundPlayer* Create(const std::string& name, int kind, bool play, bool autoDelete) const;

private:
    CSoundTable(const std::string& text, const std::string& source) { Parse(text, source); }
    void Parse(const std::string& text, const std::string& source);
    pugi::xml_node Root() const;

    pugi::xml_document m_doc;
};

// A new player from the game's sounds table (read on the first call and
// kept), or null for a name that is not in it.
CSoundPlayer* CreateSound(const std::string& name, int kind, bool play, bool autoDelete);
// The next CreateSound reads the table again (tests start afresh).
void ForgetSoundTable();
