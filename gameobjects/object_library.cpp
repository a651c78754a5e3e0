/*
 * Builds a level object's XML from a shared library entry and the object's own overrides. The
 * element is copied aside, emptied and refilled from the entry; library paths are prefixed, and
 * then the saved copy is merged over the result. That order matters, since it keeps the level's
 * own paths unprefixed. Last, a doubled start mark is settled in favour of the level.
 */
#include "gameobjects/object_library.h"

#include <cstring>

namespace {

bool IsStart(pugi::xml_node n) { return std::strcmp(n.attribute("ActiveBy").as_string(), "Start") == 0; }

// Attributes compared as text, never spliced into a query.
pugi::xml_node FindChildMatching(pugi::xml_node parent, pugi::xml_node like) {
    // States pair up by the text of their index, so "1" and "01" differ. Other elements pair with
    // the first child of the same name, so repeats in the source fold into one.
    const bool state = std::strcmp(like.name(), "State") == 0;
    for (pugi::xml_node c : parent.children(like.name())) {
        if (!state) return c;
        if (std::strcmp(c.attribute("index").as_string(), like.attribute("index").as_string()) == 0) return c;
    }
    return pugi::xml_node();
}

}  // namespace

pugi::xml_node FindLibraryEntry(pugi::xml_node libraryRoot, const std::string& libType) {
    for (pugi::xml_node e : libraryRoot.children())
        if (e.type() == pugi::node_element && libType == e.attribute("libType").as_string()) return e;
    return pugi::xml_node();
}

void MergeLibraryNode(pugi::xml_node target, pugi::xml_node source) {
    for (pugi::xml_attribute a : source.attributes()) {
        pugi::xml_attribute t = target.attribute(a.name());
        (t ? t : target.append_attribute(a.name())).set_value(a.value());
    }
    for (pugi::xml_node s : source.children()) {
        if (s.type() != pugi::node_element) continue;
        pugi::xml_node t = FindChildMatching(target, s);
        // A missing child is appended empty and filled by the same recursion that merges an
        // existing one.
        if (!t) t = target.append_child(s.name());
        MergeLibraryNode(t, s);
    }
}

// Not repeatable: each call adds the prefix again. One call turns "/img/a.png" into
// "/../../img/a.png".
void PrefixLibraryPaths(pugi::xml_node node) {
    for (pugi::xml_node c : node.children()) {
        pugi::xml_attribute path = c.attribute("path");
        if (path && *path.value()) path.set_value((std::string(kLibraryPathPrefix) + path.value()).c_str());
        PrefixLibraryPaths(c);
    }
}

void InheritLibraryEntry(pugi::xml_node element, pugi::xml_node entry) {
    pugi::xml_document scratch;
    pugi::xml_node own = scratch.append_copy(element);

    while (pugi::xml_attribute a = element.first_attribute()) element.remove_attribute(a);
    while (pugi::xml_node c = element.first_child()) element.remove_child(c);
    for (pugi::xml_attribute a : entry.attributes()) element.append_attribute(a.name()).set_value(a.value());
    for (pugi::xml_node c : entry.children()) element.append_copy(c);
    // Every path that came from the library, at any depth, is adjusted
    // once; the level's own paths, merged in next, keep their values.
    PrefixLibraryPaths(element);

    // Noted before the merge, after which the two marks can no longer be told apart. If the
    // library starts in State 0 and the level marks State 2, State 0 loses its ActiveBy below.
    int startIndex = 0;
    for (pugi::xml_node c : element.children())
        if (IsStart(c)) {
            startIndex = c.attribute("index").as_int();
            break;
        }
    MergeLibraryNode(element, own);

    int starts = 0;
    for (pugi::xml_node c : element.children()) starts += IsStart(c) ? 1 : 0;
    if (starts < 2) return;
    for (pugi::xml_node c : element.children())
        if (c.attribute("index") && c.attribute("index").as_int() == startIndex) {
            c.remove_attribute("ActiveBy");
            break;
        }
}
