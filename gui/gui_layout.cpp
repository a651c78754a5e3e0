#include "gui/gui_layout.h"

#include "engine/core/message_box.h"
#include "framework/check_box.h"
#include "framework/utils.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

namespace {

void Report(const char* text) { sysMessageBox(text, "Error", 0); }

// The leading decimal number of text, as "%f" reads it (whitespace and a
// '+' sign skipped), independent of the locale; null when there is none.
const char* ReadFloat(const char* p, const char* end, float* out) {
    while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (p < end && *p == '+') ++p;
    auto r = std::from_chars(p, end, *out, std::chars_format::general);
    return r.ec == std::errc() ? r.ptr : nullptr;
}

float AttrFloat(pugi::xml_node node, const char* name) {
    const std::string text = node.attribute(name).value();
    float v = 0;
    return ReadFloat(text.data(), text.data() + text.size(), &v) ? v : 0.0f;
}

// "%i": decimal, 0x hexadecimal or 0-prefixed octal; null when nothing was read.
const char* ReadInt(const char* p, int* out) {
    char* end = nullptr;
    long v = std::strtol(p, &end, 0);
    if (end == p) return nullptr;
    *out = v > 0x7FFFFFFFL ? 0x7FFFFFFF : v < -0x7FFFFFFFL ? -0x7FFFFFFF : int(v);
    return end;
}

}  // namespace

CGuiLayout::CGuiLayout(const std::string& path) : m_path(path) {
    const std::string text = LoadTextFile(path);
    m_document.load_buffer(text.data(), text.size());
    const size_t slash = path.find_last_of("/\\");
    if (slash != std::string::npos) m_folder = path.substr(0, slash + 1);
    pugi::xml_attribute correct = m_document.child("Data").attribute("correct");
    m_correct = correct ? correct.as_bool() : true;
}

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
    if (p && p < end && *p == ',' && !ReadFloat(p + 1, end, &v.y)) v.y = 0;
    return v;
}

sColor4c CGuiLayout::ParseColor(std::string text) {
    RemoveSpaces(text);
    int commas = 0;
    for (char c : text) commas += c == ',';
    int parts[4] = {255, 255, 255, 255};
    if (commas == 2 || commas == 3) {
        const char* p = text.c_str();
        for (int i = 0; i <= commas; ++i) {
            p = ReadInt(p, &parts[i]);
            if (!p || (i < commas && *p != ',')) break;
            ++p;
        }
    }
    return sColor4c(parts[0], parts[1], parts[2], parts[3]);
}

std::string CGuiLayout::ResolvePath(std::string path) const {
    if (path.empty()) return path;
    if (path[0] == '/' || path[0] == '\\') return path.substr(1);
    return m_folder + path;
}

void CGuiLayout::ApplyName(pugi::xml_node node, IChildable* child) {
    pugi::xml_attribute name = node.attribute("name");
    if (!name || !child) return;
    child->SetName(name.value());
    m_named[name.value()] = child;
}

std::map<std::string, IChildable*> CGuiLayout::TakeNamed() {
    std::map<std::string, IChildable*> named;
    named.swap(m_named);
    return named;
}

CCheckBox* CGuiLayout::ReadCheckBox(pugi::xml_node node) {
    if (!node.attribute("imgChecked")) Report("Set imgChecked to CheckBox!");
    if (!node.attribute("imgUnChecked")) Report("Set imgUnChecked to CheckBox!");
    if (!node.attribute("textSt")) Report("Set textSt to CheckBox!");
    if (!node.attribute("font")) Report("Set font to CheckBox!");
    auto path = [&](const char* name) { return ResolvePath(node.attribute(name).value()); };

    CCheckBox* box = new CCheckBox(path("imgChecked"), path("imgUnChecked"), "", "");
    box->SetText(path("font"), node.attribute("textSt").value());
    if (pugi::xml_attribute a = node.attribute("colorText")) box->SetTextColor(ParseColor(a.value()));
    if (node.attribute("imgHighLight")) box->SetImages("", "", path("imgHighLight"), "");
    if (node.attribute("imgDisable")) box->SetImages("", "", "", path("imgDisable"));
    if (pugi::xml_attribute a = node.attribute("state")) box->SetChecked(a.as_bool());
    if (pugi::xml_attribute a = node.attribute("checkable")) box->SetCheckable(a.as_bool());
    if (pugi::xml_attribute a = node.attribute("space")) box->SetSpace(ParseVec2(a.value()));
    if (node.attribute("timeToCheck")) box->SetTimeToCheck(AttrFloat(node, "timeToCheck"));
    if (node.attribute("timeToHighlight")) box->SetTimeToHighlight(AttrFloat(node, "timeToHighlight"));
    if (pugi::xml_attribute a = node.attribute("shiftCheker")) box->SetShiftCheker(ParseVec2(a.value()));
    if (pugi::xml_attribute a = node.attribute("shiftLighter")) box->SetShiftLighter(ParseVec2(a.value()));
    if (pugi::xml_attribute a = node.attribute("shiftText")) box->SetShiftText(ParseVec2(a.value()));
    ApplyName(node, box);
    return box;
}

CGuiLayer::~CGuiLayer() {
    if (m_ownsLayout) delete m_layout;
}
