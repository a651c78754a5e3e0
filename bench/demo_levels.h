#pragma once
// The demo levels: every level of the campaign list in its order, then the
// level that plays itself behind the main menu.

#include <string>
#include <vector>

#include <pugixml.hpp>

inline std::vector<std::string> DemoLevels() {
    std::vector<std::string> names;
    pugi::xml_document list;
    if (list.load_file(GAME_SOURCE_DIR "/data/data/levels/Levels.xml"))
        for (pugi::xml_node level : list.child("levels").children("level"))
            if (const char* name = level.attribute("name").value(); *name) names.push_back(name);
    names.push_back("level99");
    return names;
}
