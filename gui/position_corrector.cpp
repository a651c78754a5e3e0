/*
 * Turns presses, drags and arrow keys on the square into moves of a target object, and each move
 * into a save. The press, move and key handlers go through MoveBy, which shifts both and hands the
 * target's new position to Save, where the ending of the path picks XML, ini or the fallback file.
 * For XML, pugixml finds the element and a small scanner then finds the value's bytes in the raw
 * text, so nothing else is reformatted. After construction the target may vanish at any time, so
 * its pointers are followed only once Working() has checked its id.
 */
#include "gui/position_corrector.h"

#include "engine/core/debug_output.h"
#include "engine/core/file.h"
#include "engine/core/message_box.h"
#include "engine/core/pack.h"
#include "engine/core/sys_window.h"
#include "engine/graphics/draw.h"
#include "framework/act_call_func.h"
#include "framework/checked_cast.h"
#include "framework/draw_object.h"
#include "framework/ini_value.h"
#include "framework/layer.h"
#include "framework/scene_root.h"
#include "framework/utils.h"

#include <pugixml.hpp>

#include <utility>
#include <vector>

namespace {

const float kQuarterPi = 0.78539816f;

constexpr unsigned kXmlParse =
    pugi::parse_default | pugi::parse_comments | pugi::parse_declaration | pugi::parse_pi;

// The first element, in document order, whose name attribute is name. The
// name is a query variable, so quotes in it are only text.
pugi::xml_node FindNamed(const pugi::xml_document& doc, const std::string& name) {
    pugi::xpath_variable_set vars;
    vars.add("n", pugi::xpath_type_string);
    vars.set("n", name.c_str());
    const pugi::xpath_query query("//*[@name=$n]", &vars);
    return query.evaluate_node(doc).node();
}

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// [*begin, *end) of the value of attribute key in the start tag whose
// element name begins at pos of the text.
bool FindAttributeValue(const std::string& t, size_t pos, const std::string& key, size_t* begin, size_t* end) {
    // Walks the tag one name="value" pair at a time and gives up at its end or at anything
    // malformed. For key pos in item name="a" pos="1,2" with pos 0, begin is 19 and end is 22, the
    // closing quote.
    auto stop = [](char c) { return IsXmlSpace(c) || c == '/' || c == '>' || c == '='; };
    size_t i = pos;
    while (i < t.size() && !stop(t[i])) ++i;
    for (;;) {
        while (i < t.size() && IsXmlSpace(t[i])) ++i;
        if (i >= t.size() || t[i] == '/' || t[i] == '>') return false;
        const size_t nameBegin = i;
        while (i < t.size() && !stop(t[i])) ++i;
        const size_t nameEnd = i;
        while (i < t.size() && IsXmlSpace(t[i])) ++i;
        if (i >= t.size() || t[i] != '=') return false;
        ++i;
        while (i < t.size() && IsXmlSpace(t[i])) ++i;
        if (i >= t.size() || (t[i] != '"' && t[i] != '\'')) return false;
        const char quote = t[i++];
        const size_t valueEnd = t.find(quote, i);
        if (valueEnd == std::string::npos) return false;
        // The whole name has to match, so key pos does not stop at pos2.
        if (t.compare(nameBegin, nameEnd - nameBegin, key) == 0) {
            *begin = i;
            *end = valueEnd;
            return true;
        }
        // Jumping past the closing quote keeps text inside one value from being taken for an
        // attribute name.
        i = valueEnd + 1;
    }
}

// The number as the layout stores positions: the whole part, sign kept.
std::string WholeNumber(float v) { return FormatNumber(v, 0, 0, 0, '.'); }

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

}  // namespace

CPositionCorrector::CPositionCorrector(IChildable* target, std::string name, vec2 size, vec2 offset,
                                       sColor4c colour)
    : CFaidChild(colour),
      m_name(name.empty() ? std::string("NONAME") : std::move(name)),
      m_target(target),
      m_targetId(target ? target->GetId() : 0) {
    // ITransformable is tried first, so an object that is both kinds is moved through that
    // interface. With neither, m_kind stays -1 and Working() is false from the start.
    if ((m_transform = CheckedCast<ITransformable>(target))) {
        offset = offset + m_transform->GetPos();
        m_kind = 0;
    } else if ((m_drawObject = CheckedCast<CDrawObject>(target))) {
        offset = offset + m_drawObject->GetPos();
        m_kind = 1;
    } else {
        sysMessageBox(("Corrector can't work with this object " + m_name).c_str(), "Error", 0);
    }
    SetSize(size);
    // SetPos takes the top-left corner, hence the half size: a target at (100, 50) with no offset
    // and a 10 by 10 square gives (95, 45).
    CFaid::SetPos(offset - size * 0.5f);

    // m_onParent records whether this is the target's own layer; if the root stands in for it,
    // Update makes the change later.
    CLayer* layer = target ? target->GetParent() : nullptr;
    m_onParent = layer != nullptr;
    if (!layer && CSceneRoot::Get()) layer = CSceneRoot::Get()->GetRoot();
    if (layer) layer->AddChild(this, 0);
    SetOnTop(true);
}

void CPositionCorrector::SetSource(std::string path, std::string section, std::string key) {
    m_path = std::move(path);
    m_section = std::move(section);
    m_key = std::move(key);
}

bool CPositionCorrector::IsEnabled() { return sysIsDebug() != 0; }

bool CPositionCorrector::Working() const { return IsEnabled() && m_kind >= 0 && IChildable::IsAlive(m_targetId); }

// Call only after Working(): with m_kind -1 both typed pointers are null, and with a dead target
// they dangle.
vec2 CPositionCorrector::TargetPos() const { return m_kind == 0 ? m_transform->GetPos() : m_drawObject->GetPos(); }

void CPositionCorrector::Update(float dt) {
    (void)dt;
    // Outside developer mode, or with nothing (left) to move, the square
    // only stands in the way.
    if (!Working()) {
        if (GetParent() && IsLive()) Destroy();
        return;
    }
    if (m_onParent) return;
    if (CLayer* layer = m_target->GetParent()) {
        // The target has gained a layer since construction. Setting the flag right away keeps
        // later updates from handing over a second AddChild.
        layer->Run(ActCallFunc(layer, &CLayer::AddChild, static_cast<IChildable*>(this), 0));
        m_onParent = true;
    }
}

void CPositionCorrector::Draw() {
    if (!Working()) return;
    SetMatrix();
    CFaidChild::Draw();
    // The small mark shows the exact point being placed, which is the target's position when the
    // constructor's offset was zero.
    const vec2 centre = CFaid::GetPos() + GetSize() * 0.5f;
    grFillRect(centre.x - 1, centre.y - 1, centre.x + 1, centre.y + 1, 0xFF000000u);
    ResetMatrix();
}

vec2 CPositionCorrector::NudgeFor(vec2 offset) {
    // Each side owns a quarter turn centred on its axis: half pi is below the centre and gives (0,
    // 1), pi gives (-1, 0). An angle of exactly a quarter pi fails the first test and falls
    // through to the right side, (1, 0).
    const float a = VectorAngle(offset);
    if (a > kQuarterPi && a <= 3 * kQuarterPi) return vec2(0, 1);
    if (a > 3 * kQuarterPi && a <= 5 * kQuarterPi) return vec2(-1, 0);
    if (a > 5 * kQuarterPi && a <= 7 * kQuarterPi) return vec2(0, -1);
    return vec2(1, 0);
}

void CPositionCorrector::HandleMouseDown(int button, vec2 pos, SEventHandled* handled) {
    if (button == 2 || *handled || !Working()) return;
    const vec2 topLeft = LocalToWorld(CFaid::GetPos());
    const vec2 size = GetSize();
    if (!(pos.x > topLeft.x && pos.x < topLeft.x + size.x && pos.y > topLeft.y && pos.y < topLeft.y + size.y))
        return;
    // From here the drag no longer depends on the pointer being inside the square, so a fast move
    // cannot lose it.
    m_dragging = true;
    *handled = true;
    m_lastPos = pos;
    // A plain press already moves and saves. With the corner at (95, 45) and size 10, a press at
    // (103, 50) is (3, 0) from the centre and nudges by (1, 0).
    MoveBy(NudgeFor(pos - (topLeft + size * 0.5f)));
}

void CPositionCorrector::HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) {
    (void)buttons;
    if (*handled || !m_dragging || !Working()) return;
    // Steps are relative to the last move taken here. If another handler takes a move from (100,
    // 50) to (104, 50), the next one, to (106, 50), still shifts by the full 6.
    MoveBy(pos - m_lastPos);
    m_lastPos = pos;
    *handled = true;
}

void CPositionCorrector::HandleMouseUp(int button, vec2 pos, SEventHandled* handled) {
    (void)pos;
    // Working() is not asked here, so the drag also ends when the target has died meanwhile.
    if (button == 2 || *handled || !m_dragging) return;
    m_dragging = false;
    *handled = true;
}

void CPositionCorrector::HandleKeyDown(int key, SEventHandled* handled) {
    (void)handled;
    // Arrow steps leave m_lastPos alone, so they add to the drag and the next mouse move does not
    // undo them.
    if (!m_dragging || !Working()) return;
    switch (key) {
        case 38: MoveBy(vec2(0, -1)); break;
        case 40: MoveBy(vec2(0, 1)); break;
        case 37: MoveBy(vec2(-1, 0)); break;
        case 39: MoveBy(vec2(1, 0)); break;
        default: break;
    }
}

void CPositionCorrector::MoveBy(vec2 delta) {
    if (!Working()) return;
    // Moves the square itself; without the qualifier this would call the same method again without
    // end.
    ITransformable::MoveBy(delta);
    if (m_kind == 0)
        m_transform->MoveBy(delta);
    else
        m_drawObject->SetPos(m_drawObject->GetPos() + delta);
    // Read back from the target, so the log and the file get the position it reports, not a sum
    // kept here.
    const vec2 p = TargetPos();
    logOutput((m_name + ": (" + FormatFixed(p.x, 6) + ", " + FormatFixed(p.y, 6) + ")\n").c_str());
    Save(p);
}

void CPositionCorrector::Save(vec2 p) {
    // The test is case-sensitive and needs more than four characters: a.xml counts, while .xml and
    // a.XML go to the fallback file, as does an empty path when SetSource was never called.
    const std::string ending = m_path.size() > 4 ? m_path.substr(m_path.size() - 3) : std::string();
    if (ending == "xml") {
        SaveXml(p);
    } else if (ending == "ini") {
        std::string file;
        if (!SafeDataPath(m_path, &file)) {
            logWarning("Corrector: %s is outside the data folder, not written", m_path.c_str());
            return;
        }
        CIniValue(file, m_section).SetPoint(m_key, p);
    } else {
        // The key is the corrector's name, so unnamed squares share the NONAME entry.
        CIniValue("Corrector", "Corrector").SetPoint(m_name, p);
    }
}

void CPositionCorrector::SaveXml(vec2 p) {
    std::string file;
    if (!SafeDataPath(m_path, &file)) {
        logWarning("Corrector: %s is outside the data folder, not written", m_path.c_str());
        return;
    }
    // The layout was read with its name lower-cased; write where that read went.
    const std::string lower = Lower(file);
    const gFileName name(lower.c_str());
    gString onDisk;
    // An entry in a pack is refused even if a loose file exists too, and onDisk receives the path
    // that the write below uses.
    if (filePackHasEntry(&name) || !fileResolveRead(&name, &onDisk)) {
        logWarning("Corrector: %s is not a file on disk, not written", m_path.c_str());
        return;
    }
    const std::string before = LoadTextFile(file);
    std::string text = before;
    if (!ReplaceXmlAttribute(&text, m_section, m_key, WholeNumber(p.x) + "," + WholeNumber(p.y))) return;
    // Positions are stored as whole numbers, so a small drag step often yields the same text and
    // needs no write.
    if (text == before) return;
    const gFileName target(onDisk.c_str());
    fileSave(&target, text.data(), unsigned(text.size()));
}

bool CPositionCorrector::ReplaceXmlAttribute(std::string* text, const std::string& section, const std::string& key,
                                             const std::string& value) {
    if (key.empty()) return false;
    pugi::xml_document doc;
    if (!doc.load_buffer(text->data(), text->size(), kXmlParse, pugi::encoding_utf8)) return false;
    const pugi::xml_node node = FindNamed(doc, section);
    if (!node || !node.attribute(key.c_str())) return false;
    // The offset points at the element's name in the parsed buffer. Naming UTF-8 explicitly avoids
    // a conversion, which would make it useless as an index into text.
    const ptrdiff_t at = node.offset_debug();
    size_t begin = 0, end = 0;
    if (at < 0 || !FindAttributeValue(*text, size_t(at), key, &begin, &end)) return false;

    // Only the value's bytes change; the result must read back as meant.
    std::string changed = *text;
    changed.replace(begin, end - begin, value);
    pugi::xml_document check;
    // Value goes in unescaped, so the result is parsed again: a quote or an entity such as &amp;
    // in it would not read back equal, and the caller's text then stays as it was.
    if (!check.load_buffer(changed.data(), changed.size(), kXmlParse, pugi::encoding_utf8)) return false;
    const pugi::xml_node again = FindNamed(check, section);
    if (!again || value != again.attribute(key.c_str()).value()) return false;
    text->swap(changed);
    return true;
}

bool CPositionCorrector::SafeDataPath(const std::string& path, std::string* out) {
    if (path.empty() || path[0] == '/' || path[0] == '\\' || filePathIsAbsolute(path.c_str())) return false;
    std::vector<std::string> parts;
    std::string part;
    for (size_t i = 0; i <= path.size(); ++i) {
        // One slash is imagined past the end so that the last part is flushed by the same code as
        // the others.
        const char c = i < path.size() ? path[i] : '/';
        if (c != '/' && c != '\\') {
            part += c;
            continue;
        }
        // Each ".." cancels the part before it: data\gui/../menu.xml becomes data/menu.xml, while
        // a/../../b fails at the second ".." because nothing is left to remove.
        if (part == "..") {
            if (parts.empty()) return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
    }
    // A path such as a/.. resolves to the root itself, which names no file. On every failure out
    // is left untouched.
    if (parts.empty()) return false;
    out->clear();
    for (const std::string& p : parts) *out += (out->empty() ? "" : "/") + p;
    return true;
}
