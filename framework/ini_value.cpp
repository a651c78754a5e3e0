/*
 * Reads and writes typed values of ini files through the engine's ini functions and remembers what
 * was read. The value getters end in Cached, which looks in one process-wide map by file text,
 * section and key, and asks the engine only on a miss, on a change of type or for an accessor that
 * does not cache. Points and colours are parsed here from text, so they are remembered as strings.
 * Setters write first and then drop the remembered value through Written; Clear and DeleteSection
 * drop those of a file or a section.
 */
#include "framework/ini_value.h"

#include "engine/core/folders.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <locale>
#include <map>
#include <sstream>
#include <variant>

#include "engine/core/ini.h"

namespace {

// One remembered value; its type is that of the getter that read it.
using Slot = std::variant<std::monostate, bool, int, float, std::string, std::u16string>;
using KeySlots = std::map<std::string, Slot>;
using SectionSlots = std::map<std::string, KeySlots>;

std::map<std::string, SectionSlots>& IniValueCache() {
    static std::map<std::string, SectionSlots> cache;
    return cache;
}

std::string WithIniEnding(const std::string& name) {
    const std::string ending = ".ini";
    if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
        return name;
    return name + ending;
}

// The user folder, where options and saves live.
std::string InUserFolder(const std::string& name) {
    return std::string(sysGetUserFolderText().c_str()) + "/" + name;
}

// The remembered value of (file, section, key), read with read() when it is
// missing, of another type, or when fresh is set.
template <class T, class Read>
T Cached(const std::string& file, const std::string& section, const std::string& key, bool fresh, Read read) {
    // A first read creates the slot holding monostate, which matches no getter's type, so the test
    // below calls read(). A slot holds one type at a time: a key read by GetInt and then by
    // GetBool is read again.
    Slot& slot = IniValueCache()[file][section][key];
    if (fresh || !std::holds_alternative<T>(slot)) slot = T(read());
    return std::get<T>(slot);
}

const char* SkipSpace(const char* p) {
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    return p;
}

// One scanf "%f": blanks, an optional sign, a decimal or exponent number
// (the '.' whatever the process locale is). Beyond the float range it is
// an infinity.
bool ScanFloat(const char*& p, float* out) {
    const char* q = SkipSpace(p);
    bool negative = false;
    if (*q == '+' || *q == '-') negative = *q++ == '-';
    // from_chars takes a minus sign itself, so without this test "--5" would be read as 5.
    if (*q == '+' || *q == '-') return false;
    const char* end = q;
    while (*end) ++end;
    double value = 0;
    auto result = std::from_chars(q, end, value, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument) return false;
    // from_chars leaves value alone in this case, so the exponent's sign decides: "1e-400" gives 0
    // and "1e400" an infinity.
    if (result.ec == std::errc::result_out_of_range) {
        const std::string text(q, result.ptr);    // too small or too large for a double
        value = text.find("e-") != std::string::npos || text.find("E-") != std::string::npos ? 0 : HUGE_VAL;
    }
    // Converting a finite double beyond the float range is undefined behaviour, so it is made an
    // infinity first.
    if (value > FLT_MAX) value = HUGE_VAL;
    *out = float(negative ? -value : value);
    p = result.ptr;
    return true;
}

// One scanf "%i": blanks, an optional sign, then 0x hexadecimal, 0 octal or
// decimal digits; clamped to the range of int.
bool ScanInt(const char*& p, int* out) {
    const char* q = SkipSpace(p);
    const char* digits = (*q == '+' || *q == '-') ? q + 1 : q;
    if (!std::isdigit(static_cast<unsigned char>(*digits))) return false;
    char* end = nullptr;
    // Base 0 picks the radix from the prefix: "0x1F" gives 31 and "010" gives 8. The wider type
    // lets "3000000000" reach the clamp below, which makes it 2147483647.
    long long value = std::strtoll(q, &end, 0);
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    *out = int(value);
    p = end;
    return true;
}

}  // namespace

vec2 IniParsePoint(const std::string& text) {
    vec2 point;
    const char* p = text.c_str();
    // The comma must follow the first number directly, while blanks after it are skipped: "10, 20"
    // gives (10, 20), but "10 ,20" leaves y unread.
    if (ScanFloat(p, &point.x) && *p == ',') {
        ++p;
        ScanFloat(p, &point.y);
    }
    return point;
}

std::string IniFormatPoint(const vec2& value) {
    std::ostringstream out;
    // A locale with a decimal comma would clash with the separating comma and break IniParsePoint.
    // 1234567 is written as 1.23457e+06, which ScanFloat can read back.
    out.imbue(std::locale::classic());
    out << value.x << ',' << value.y;
    return out.str();
}

int IniParseColor(const std::string& text, int rgba[4]) {
    const char* p = text.c_str();
    int count = 0;
    while (count < 4 && ScanInt(p, &rgba[count])) {
        ++count;
        // With "255,128" two numbers are stored, then the end of the text is no comma and the loop
        // stops at count 2, leaving rgba[2] and rgba[3] untouched.
        if (count < 4 && *p++ != ',') break;
    }
    return count;
}

CIniValue::CIniValue() : m_file("varstore.ini") {}

CIniValue::CIniValue(const std::string& file, const std::string& section)
    : m_file(WithIniEnding(file)), m_section(section), m_noCache(true) {}

CIniValue::CIniValue(const std::string& file, bool inUserFolder)
    : m_file(inUserFolder ? InUserFolder(WithIniEnding(file)) : WithIniEnding(file)), m_noCache(inUserFolder) {}

// The remembered values outlive the accessor, so a later caching accessor still gets them.
CIniValue::~CIniValue() {
    m_saved = true;
    iniUnloadAll();
}

void CIniValue::ForgetCachedValues() { IniValueCache().clear(); }

CIniValue& CIniValue::SetSection(const std::string& section) {
    m_section = section;
    return *this;
}

bool CIniValue::GetBool(const std::string& key, bool def) {
    const gFileName file(m_file.c_str());
    return Cached<bool>(m_file, m_section, key, m_noCache, [&] {
        return iniGetInt(&file, m_section.c_str(), key.c_str(), def ? 1 : 0) != 0;
    });
}

int CIniValue::GetInt(const std::string& key, int def) {
    const gFileName file(m_file.c_str());
    return Cached<int>(m_file, m_section, key, m_noCache,
                       [&] { return iniGetInt(&file, m_section.c_str(), key.c_str(), def); });
}

float CIniValue::GetFloat(const std::string& key, float def) {
    const gFileName file(m_file.c_str());
    return Cached<float>(m_file, m_section, key, m_noCache,
                         [&] { return iniGetFloat(&file, m_section.c_str(), key.c_str(), def); });
}

std::string CIniValue::GetString(const std::string& key, const std::string& def) {
    const gFileName file(m_file.c_str());
    return Cached<std::string>(m_file, m_section, key, m_noCache, [&] {
        return std::string(iniGetString(&file, m_section.c_str(), key.c_str(), def.c_str()));
    });
}

// Shares the key's slot with GetString, so reading one key through both in turn goes to the engine
// each time.
std::u16string CIniValue::GetWString(const std::string& key, const std::u16string& def) {
    const gFileName file(m_file.c_str());
    return Cached<std::u16string>(m_file, m_section, key, m_noCache, [&] {
        return std::u16string(iniGetWString(&file, m_section.c_str(), key.c_str(), def.c_str()));
    });
}

// def is not passed on to GetString and so is never remembered: for a missing key, two calls with
// different defaults each get their own, unlike in GetInt.
vec2 CIniValue::GetPoint(const std::string& key, const vec2& def) {
    const std::string text = GetString(key, "");
    return text.empty() ? def : IniParsePoint(text);
}

bool CIniValue::ReadColor(const std::string& key, int rgba[4]) {
    const std::string text = GetString(key, "");
    if (text.empty()) return false;
    // The caller fills rgba with the default beforehand: "10,20" over 1, 2, 3, 4 gives 10, 20, 3,
    // 4.
    IniParseColor(text, rgba);
    return true;
}

// Forgets the value instead of storing the new one, because the next getter decides the type. find
// is used rather than [] so that a write adds no empty entries.
void CIniValue::Written(const std::string& key) {
    m_saved = false;
    auto file = IniValueCache().find(m_file);
    if (file == IniValueCache().end()) return;
    auto section = file->second.find(m_section);
    if (section != file->second.end()) section->second.erase(key);
}

void CIniValue::SetBool(const std::string& key, bool value) { SetInt(key, value ? 1 : 0); }

void CIniValue::SetInt(const std::string& key, int value) {
    const gFileName file(m_file.c_str());
    iniSetInt(&file, m_section.c_str(), key.c_str(), value, true);
    Written(key);
}

void CIniValue::SetFloat(const std::string& key, float value) {
    const gFileName file(m_file.c_str());
    iniSetFloat(&file, m_section.c_str(), key.c_str(), value, true);
    Written(key);
}

void CIniValue::SetString(const std::string& key, const std::string& value) {
    const gFileName file(m_file.c_str());
    iniSetString(&file, m_section.c_str(), key.c_str(), value.c_str(), true);
    Written(key);
}

void CIniValue::SetString(const std::string& key, const char* value) { SetString(key, std::string(value ? value : "")); }

void CIniValue::SetWString(const std::string& key, const std::u16string& value) {
    const gFileName file(m_file.c_str());
    iniSetWString(&file, m_section.c_str(), key.c_str(), value.c_str(), true);
    Written(key);
}

void CIniValue::SetPoint(const std::string& key, const vec2& value) { SetString(key, IniFormatPoint(value)); }

void CIniValue::WriteColor(const std::string& key, int r, int g, int b, int a) {
    SetString(key, std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b) + "," + std::to_string(a));
}

void CIniValue::SetEmpty(const std::string& key) { SetString(key, std::string()); }

void CIniValue::Clear() {
    const gFileName file(m_file.c_str());
    iniGetFile(&file);    // iniClear empties only a file that is loaded
    iniClear(&file);
    iniSave(&file);
    m_saved = false;
    IniValueCache().erase(m_file);
}

void CIniValue::DeleteSection() {
    const gFileName file(m_file.c_str());
    iniDeleteSection(&file, m_section.c_str());
    m_saved = false;
    // Values remembered from the file's other sections stay.
    auto found = IniValueCache().find(m_file);
    if (found != IniValueCache().end()) found->second.erase(m_section);
}
