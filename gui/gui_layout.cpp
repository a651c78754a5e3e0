/*
 * Loads an XML layout and builds node trees from it by element name. FillLayer finds the element
 * with an XPath query, CreateElement picks the reader by tag, and ApplyName gathers named nodes in
 * m_named until TakeNamed hands them to the layer. That table serves one tree at a time, so it is
 * emptied before and after each build. Text that can't be parsed falls back to a default value,
 * and a path that leaves the data folder becomes empty after a report.
 */
#include "gui/gui_layout.h"

#include "engine/core/message_box.h"
#include "framework/check_box.h"
#include "framework/utils.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

namespace {

// The leading decimal number of text, as "%f" reads it (whitespace and a
// '+' sign skipped), independent of the locale; null when there is none.
const char* ReadFloat(const char* p, const char* end, float* out) {
    while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
    // std::from_chars accepts a minus sign but no plus.
    if (p < end && *p == '+') ++p;
    auto r = std::from_chars(p, end, *out, std::chars_format::general);
    return r.ec == std::errc() ? r.ptr : nullptr;
}

// "%i": decimal, 0x hexadecimal or 0-prefixed octal; null when nothing was read.
const char* ReadInt(const char* p, int* out, int base) {
    char* end = nullptr;
    // Base 0 lets strtol tell the notation by prefix, so "010" gives 8 for ParseColor, while
    // IntAttr passes 10 and gets 10.
    long v = std::strtol(p, &end, base);
    if (end == p) return nullptr;
    *out = v > 0x7FFFFFFFL ? 0x7FFFFFFF : v < -0x7FFFFFFFL ? -0x7FFFFFFF : int(v);
    return end;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// How deep below the start folder path ends, its "." and ".." applied;
// -1 as soon as it climbs above it.
int PathDepth(const std::string& path, int depth) {
    size_t start = 0;
    // After a trailing separator start equals the size; the part is then empty and not counted.
    while (start <= path.size()) {
        size_t end = start;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            // Tested at each part, not at the end: from depth 0, "a/../../b" runs 1, 0, -1 and
            // fails, though its final count would be 0.
            if (--depth < 0) return -1;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return depth;
}

// $name must be declared before the query compiles, so m_queryVariables has to stay ahead of
// m_nameQuery in the class.
pugi::xpath_variable_set NameVariables() {
    pugi::xpath_variable_set vars;
    vars.add("name", pugi::xpath_type_string);
    return vars;
}

}  // namespace

// --- the document ------------------------------------------------------------

CGuiLayout::CGuiLayout(const std::string& path)
    : m_path(path), m_queryVariables(NameVariables()), m_nameQuery("//*[@name=$name]", &m_queryVariables) {
    const std::string text = LoadTextFile(path);
    const size_t slash = path.find_last_of("/\\");
    // The separator is kept, so names can be appended directly: "gui/menu/main.xml" gives
    // "gui/menu/". A bare file name leaves the folder empty.
    if (slash != std::string::npos) m_folder = path.substr(0, slash + 1);
    // An empty file is reported just like one that can't be read.
    if (text.empty()) {
        Report("Can't read layout file " + path);
    } else {
        const pugi::xml_parse_result parsed = m_document.load_buffer(text.data(), text.size());
        if (!parsed)
            Report("Layout file " + path + ": " + parsed.description() + " at offset " +
                   std::to_string(parsed.offset));
    }
    // On an empty document pugixml returns null handles here, so m_correct becomes true.
    pugi::xml_attribute correct = m_document.child("Data").attribute("correct");
    m_correct = correct ? correct.as_bool() : true;
}

void CGuiLayout::Report(const std::string& text) { sysMessageBox(text.c_str(), "Error", 0); }

float CGuiLayout::ParseFloat(const std::string& text) {
    float v = 0;
    return ReadFloat(text.data(), text.data() + text.size(), &v) ? v : 0.0f;
}

int CGuiLayout::IntAttr(pugi::xml_node node, const char* name) {
    int v = 0;
    return ReadInt(node.attribute(name).value(), &v, 10) ? v : 0;
}

std::shared_ptr<CGuiLayout> CGuiLayout::Share(CGuiLayout* layout) {
    if (!layout) return nullptr;
    // Joins the existing owners; a new shared_ptr made from the raw pointer would delete the
    // layout a second time.
    if (std::shared_ptr<CGuiLayout> shared = layout->weak_from_this().lock()) return shared;
    // The aliasing constructor gives a usable pointer with no owner behind it, so whoever holds
    // the layout must outlive this handle.
    return std::shared_ptr<CGuiLayout>(std::shared_ptr<CGuiLayout>(), layout);    // owns nothing
}

// --- parsers -----------------------------------------------------------------

void CGuiLayout::RemoveSpaces(std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ') out += c;
    text.swap(out);
}

vec2 CGuiLayout::ParseVec2(std::string text) {
    RemoveSpaces(text);
    vec2 v;
    const char* end = text.data() + text.size();
    const char* p = ReadFloat(text.data(), end, &v.x);
    // "3, 4.5" arrives here as "3,4.5" and gives (3, 4.5).
    if (p && p < end && *p == ',' && !ReadFloat(p + 1, end, &v.y)) v.y = 0;
    return v;
}

sColor4c CGuiLayout::ParseColor(std::string text) {
    RemoveSpaces(text);
    int commas = 0;
    for (char c : text) commas += c == ',';
    int parts[4] = {255, 255, 255, 255};
    // "255, 0x80, 010" has two commas and gives 255, 128, 8 with the alpha left at 255; "255,128"
    // has one and stays white.
    if (commas == 2 || commas == 3) {
        const char* p = text.c_str();
        for (int i = 0; i <= commas; ++i) {
            p = ReadInt(p, &parts[i], 0);
            if (!p || (i < commas && *p != ',')) break;
            ++p;
        }
    }
    return sColor4c(parts[0], parts[1], parts[2], parts[3]);
}

namespace {

// Data names files below the start folder: no absolute path, no drive, no
// ".." above it (depth: the folders the path starts in).
bool StaysInData(const std::string& path, int depth) {
    const bool absolute = !path.empty() && (IsSeparator(path[0]) || (path.size() > 1 && path[1] == ':'));
    return !absolute && PathDepth(path, depth) >= 0;
}

std::string Refused(const std::string& path) {
    CGuiLayout::Report("Path " + path + " leaves the data folder!");
    return "";
}

}  // namespace

std::string CGuiLayout::ResolvePath(std::string path) const {
    if (path.empty()) return path;
    const bool fromRoot = IsSeparator(path[0]);
    // Only one separator is dropped, so "//a" is checked as "/a" and refused as absolute.
    const std::string relative = fromRoot ? path.substr(1) : path;
    // A relative name starts at the layout's own depth: from "gui/menu/", which is 2 deep,
    // "../../a.png" passes and a third ".." is refused.
    if (!StaysInData(relative, fromRoot ? 0 : PathDepth(m_folder, 0))) return Refused(path);
    return fromRoot ? relative : m_folder + relative;
}

std::string CGuiLayout::CheckedPath(const std::string& path) {
    return StaysInData(path, 0) ? path : Refused(path);
}

// --- building ----------------------------------------------------------------

void CGuiLayout::FillLayer(std::string name, CGuiLayer* target) {
    if (name.empty()) name = m_document.child("Data").attribute("rootElement").value();
    // Names left from an earlier CreateElement call belong to another tree and must not reach
    // target.
    m_named.clear();
    m_queryVariables.set("name", name.c_str());
    pugi::xml_node element = m_nameQuery.evaluate_node(m_document).node();
    if (element)
        target->AddChild(CreateElement(element), 0);
    else if (m_document.first_child())    // an unreadable file is reported already
        Report("Layout file " + m_path + " has no element named " + name);
    target->SetLayout(Share(this));
    // Comes after the build, when the names are complete. If the element was not found, target
    // ends up with an empty table.
    target->SetNamed(TakeNamed());
}

CGuiLayer* CGuiLayout::CreateLayer(const std::string& name) {
    // An unknown name still yields a layer, just without children, so the result is not null.
    CGuiLayer* layer = new CGuiLayer();
    FillLayer(name, layer);
    return layer;
}

// Tags must match exactly, case included.
IChildable* CGuiLayout::CreateElement(pugi::xml_node node) {
    const std::string kind = node.name();
    if (kind == "Layer") return ReadLayer(node);
    if (kind == "Image") return ReadImage(node);
    if (kind == "Animation") return ReadAnimation(node);
    if (kind == "Rect") return ReadRect(node);
    if (kind == "Button") return ReadButton(node);
    if (kind == "ButtonSizable") return ReadButtonSizable(node);
    if (kind == "List") return ReadList(node);
    if (kind == "CheckBox") return ReadCheckBox(node);
    if (kind == "TextEdit") return ReadTextEdit(node);
    if (kind == "Slider") return ReadSlider(node);
    if (kind == "Text") return ReadText(node);
    if (kind == "Point") return ReadPoint(node);
    if (kind == "ParticleSystem") return ReadParticleSystem(node);
    Report("Unknown element " + kind);
    return nullptr;
}

void CGuiLayout::ApplyName(pugi::xml_node node, IChildable* child) {
    pugi::xml_attribute name = node.attribute("name");
    if (!name || !child) return;
    child->SetName(name.value());
    // A repeated name replaces the earlier entry, so the table finds the node registered last.
    m_named[name.value()] = child;
}

CGuiLayout::Objects CGuiLayout::TakeNamed() {
    Objects named;
    // The swap leaves m_named empty for the next tree.
    named.swap(m_named);
    return named;
}

// --- the layer ---------------------------------------------------------------

CGuiLayer::CGuiLayer(const std::string& file) : m_layout(std::make_shared<CGuiLayout>(file)) {
    // m_layout already owns the layout at this point, so Share inside FillLayer returns that same
    // ownership.
    m_layout->FillLayer("", this);
}

// A layout that already has owners is shared with them, even when the
// caller hands it over: a second owner of its own would delete it twice.
CGuiLayer::CGuiLayer(CGuiLayout* layout, bool ownsLayout)
    : m_layout(ownsLayout && layout && layout->weak_from_this().expired() ? std::shared_ptr<CGuiLayout>(layout)
                                                                          : CGuiLayout::Share(layout)) {}

CGuiLayer::~CGuiLayer() {
    // The layout goes first, then the names; the children go with the
    // layer part.
    m_layout.reset();
    m_named.clear();
}
