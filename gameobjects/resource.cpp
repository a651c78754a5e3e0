/*
 * Loads the goods table from XML on first use and resolves handles against it. Making a handle or
 * asking for the count triggers the load; the getters only index the table. A handle keeps a row
 * number, and a number equal to the row count stands for no row, which the getters turn into null
 * or an empty string. Picture paths are formatted anew on each call.
 */
#include "gameobjects/resource.h"

#include <pugixml.hpp>

#include "framework/log.h"
#include "framework/trace.h"
#include "framework/utils.h"

// GetInfo hands out pointers into this vector, so rows must not be added or removed while such a
// pointer is in use.
std::vector<SResourceInfo> g_resourceTable;

namespace {

constexpr const char* kTableFile = "data/Resourses.xml";

// A missing attribute reads as "" and stays empty instead of becoming "data/", so FormatPath can
// tell that there is no pattern.
std::string DataPattern(const char* value) { return *value ? std::string("data/") + value : std::string(); }

SResourceInfo ReadRow(pugi::xml_node node) {
    SResourceInfo row;
    row.m_name = node.attribute("name").value();
    row.m_iconPattern = DataPattern(node.attribute("atrIcon").value());
    row.m_artPattern = DataPattern(node.attribute("art").value());
    row.m_sell = node.attribute("sell").as_int(0);
    row.m_buy = node.attribute("buy").as_int(0);
    row.m_sndFromGround = node.attribute("sndFromGround").value();
    row.m_sndFromResBase = node.attribute("sndFromResBase").value();
    row.m_sndFromFactory = node.attribute("sndFromFactory").value();
    row.m_sndFactoryWorkDone = node.attribute("sndFactoryWorkDone").value();
    for (pugi::xml_node c = node.child("component"); c; c = c.next_sibling("component"))
        row.m_components.emplace_back(c.attribute("name").value());
    return row;
}

std::string FormatPath(const SResourceInfo* row, const std::string& pattern, int n) {
    // No row and no pattern are ordinary cases and give "" without a log line; only a malformed
    // pattern is reported.
    if (!row || pattern.empty()) return std::string();
    std::string path;
    if (!FormatIntPattern(pattern, n, &path)) {
        LogError("Resource %s: the picture pattern \"%s\" is not one integer conversion", row->m_name.c_str(),
                 pattern.c_str());
        return std::string();
    }
    return path;
}

}  // namespace

void LoadResourceTable() {
    if (!g_resourceTable.empty()) return;
    const std::string text = LoadTextFile(kTableFile);
    if (text.empty()) {
        LogError("Cannot read the resource table %s", kTableFile);
        return;
    }
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    // A parse error does not stop the load: pugixml keeps the nodes read before the error, and
    // those still become rows.
    if (!parsed) LogError("Resource table %s: %s at offset %d", kTableFile, parsed.description(), int(parsed.offset));
    for (pugi::xml_node node = doc.child("resourses").child("resourse"); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) continue;
        TraceName = "node";
        TraceValue(node);
        g_resourceTable.push_back(ReadRow(node));
    }
}

CResource::CResource(const std::string& name) {
    LoadResourceTable();
    // Starts as no row, so a name without a match keeps it: with 5 rows the index stays 5.
    m_index = int(g_resourceTable.size());
    for (size_t i = 0; i < g_resourceTable.size(); ++i)
        if (g_resourceTable[i].m_name == name) {
            m_index = int(i);
            break;
        }
}

CResource::CResource(int index) : m_index(index) {
    LoadResourceTable();
    // Folds bad indices into the one no-row value: with 5 rows, both -1 and 9 become 5.
    if (index < 0 || size_t(index) >= g_resourceTable.size()) m_index = int(g_resourceTable.size());
}

int CResource::GetCount() {
    LoadResourceTable();
    return int(g_resourceTable.size());
}

const SResourceInfo* CResource::GetInfo() const {
    return m_index >= 0 && size_t(m_index) < g_resourceTable.size() ? &g_resourceTable[size_t(m_index)] : nullptr;
}

std::string CResource::GetName() const {
    const SResourceInfo* row = GetInfo();
    return row ? row->m_name : std::string();
}

std::string CResource::GetIconPath(int n) const {
    const SResourceInfo* row = GetInfo();
    return FormatPath(row, row ? row->m_iconPattern : std::string(), n);
}

std::string CResource::GetArtPath(int n) const {
    const SResourceInfo* row = GetInfo();
    return FormatPath(row, row ? row->m_artPattern : std::string(), n);
}
