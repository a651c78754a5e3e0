#pragma once
// The shared object library: complete object elements, each named by its
// libType, that a level's Object starts from (libraryType). The level's own
// attributes and children replace the library's; States are matched by
// index; library paths are made relative to the level's folder.

#include <string>

#include <pugixml.hpp>

// Library paths are relative to the data folder, objects resolve them
// against the level folder (data/levels/<name>).
constexpr const char* kLibraryPathPrefix = "/../..";

// The library entry of that libType among the children of the library's
// root, null when there is none.
pugi::xml_node FindLibraryEntry(pugi::xml_node libraryRoot, const std::string& libType);

// element becomes the entry with the element's own attributes and children
// merged over it; when both mark a state as the one to start in, the
// element's wins.
void InheritLibraryEntry(pugi::xml_node element, pugi::xml_node entry);

// Sets source's attributes on target and merges source's children into
// target's matching ones (States by index, others by name), appending those
// target lacks.
void MergeLibraryNode(pugi::xml_node target, pugi::xml_node source);

// Puts the library prefix before every non-empty path below node (not on
// node itself).
void PrefixLibraryPaths(pugi::xml_node node);
