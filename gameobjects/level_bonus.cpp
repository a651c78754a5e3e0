/*
 * Parses bonus records from XML into one shared catalogue, answers lookups by level against it,
 * and passes bonus starts and ends on to registered listeners. SLevelBonus holds only a name and a
 * level and finds its record again on every query, so after the catalogue is cleared it answers
 * zeros and empty strings instead of following a stale pointer. Listeners ask ObjectHooks to join
 * when they are constructed and leave the registry when destroyed, even in the middle of a
 * notification.
 */
#include "gameobjects/level_bonus.h"

#include "framework/utils.h"
#include "gameobjects/object_hooks.h"

#include <pugixml.hpp>

#include <charconv>
#include <system_error>
#include <cstring>

namespace {

std::map<std::string, SBonus> g_catalogue;

const char kFolder[] = "data/Menu/Bonus/";

// Levels beyond this are data errors; they would only grow the lists.
constexpr unsigned kMaxLevel = 1000;

// The level of "workTime12": the decimal digits after the prefix, 0 when
// none follow; kMaxLevel + 1 for one too high to keep.
unsigned LevelOf(const char* rest) {
    // Stays 0 when parsing finds no digit, so a bare "workTime" sets level 0.
    unsigned long long n = 0;
    const auto [end, error] = std::from_chars(rest, rest + std::strlen(rest), n);
    (void)end;
    if (error == std::errc::result_out_of_range || n > kMaxLevel) return kMaxLevel + 1;
    return unsigned(n);
}

template <class T>
T NumberOf(const char* text) {
    T v = 0;
    // from_chars accepts neither a leading space nor a plus sign, so both are skipped first. Text
    // without a number gives 0, and "12.7" read as int gives 12.
    const char* end = text + std::strlen(text);
    while (text != end && (*text == ' ' || *text == '+')) ++text;
    std::from_chars(text, end, v);
    return v;
}

template <class T>
void SetAt(std::vector<T>& list, unsigned level, T value) {
    if (level > kMaxLevel) return;
    // Levels skipped by the data become 0: setting level 3 on an empty list makes four entries,
    // three of them 0 until MakeNonDecreasing fills them.
    if (list.size() <= level) list.resize(size_t(level) + 1, T(0));
    list[level] = value;
}

template <class T>
void MakeNonDecreasing(std::vector<T>& list) {
    // Turns 0, 10, 0, 15 into 0, 10, 10, 15. Starting from 0 also lifts negative entries to 0.
    T top = 0;
    for (T& v : list) {
        if (v > top) top = v;
        else v = top;
    }
}

template <class T>
T AtLevel(const std::vector<T>& list, unsigned level) {
    if (list.empty()) return T(0);
    return list[level < list.size() ? level : list.size() - 1];
}

}  // namespace

int SBonus::GetWorkTime(unsigned level) const { return AtLevel(m_workTimes, level); }
float SBonus::GetFactor(unsigned level) const { return AtLevel(m_factors, level); }

const std::map<std::string, SBonus>& BonusCatalogue() { return g_catalogue; }
void ClearBonusCatalogue() { g_catalogue.clear(); }

void LoadBonusCatalogue() { LoadBonusCatalogue(LoadTextFile("data/Menu/Bonus/bonus.xml")); }

void LoadBonusCatalogue(const std::string& xml) {
    pugi::xml_document doc;
    // A failed parse returns before the catalogue is touched, so earlier records survive.
    if (xml.empty() || !doc.load_buffer(xml.data(), xml.size())) return;
    for (pugi::xml_node e : doc.child("bonuses").children("bonus")) {
        SBonus b;
        b.m_name = e.attribute("name").value();
        b.m_idTitleToolTip = e.attribute("idTitleToolTip").value();
        b.m_idTextToolTip = e.attribute("idTextToolTip").value();
        b.m_img = std::string(kFolder) + e.attribute("img").value();
        b.m_imgDisable = std::string(kFolder) + e.attribute("imgDisable").value();
        for (pugi::xml_attribute a : e.attributes()) {
            const char* name = a.name();
            if (std::strncmp(name, "workTime", 8) == 0)
                SetAt(b.m_workTimes, LevelOf(name + 8), NumberOf<int>(a.value()));
            else if (std::strncmp(name, "factor", 6) == 0)
                SetAt(b.m_factors, LevelOf(name + 6), NumberOf<float>(a.value()));
        }
        // Has to wait for the whole attribute loop, as the levels may be written in any order.
        MakeNonDecreasing(b.m_workTimes);
        MakeNonDecreasing(b.m_factors);
        g_catalogue[b.m_name] = b;
    }
}

const SBonus* SLevelBonus::Record() const {
    auto it = g_catalogue.find(m_name);
    return it == g_catalogue.end() ? nullptr : &it->second;
}

int SLevelBonus::GetWorkTime() const {
    const SBonus* b = Record();
    // A negative level is raised to 0 before the cast; -1 would otherwise become a huge unsigned
    // value and pick the last entry.
    return b ? b->GetWorkTime(unsigned(m_level < 0 ? 0 : m_level)) : 0;
}
float SLevelBonus::GetFactor() const {
    const SBonus* b = Record();
    return b ? b->GetFactor(unsigned(m_level < 0 ? 0 : m_level)) : 0.0f;
}
std::string SLevelBonus::GetTextId() const { return Record() ? Record()->m_idTextToolTip : ""; }
std::string SLevelBonus::GetTitleId() const { return Record() ? Record()->m_idTitleToolTip : ""; }
std::string SLevelBonus::GetImage() const { return Record() ? Record()->m_img : ""; }
std::string SLevelBonus::GetDisabledImage() const { return Record() ? Record()->m_imgDisable : ""; }

SLevelBonus* MakeLevelBonus(const std::string& name, int level) {
    // A load that yields nothing is tried again on the next call. The caller owns the returned
    // object.
    if (g_catalogue.empty()) LoadBonusCatalogue();
    if (!g_catalogue.count(name)) return nullptr;
    return new SLevelBonus(name, level);
}

IBonusListener::IBonusListener() { ObjectHooks().AddBonusListener(this); }

IBonusListener::~IBonusListener() {
    CBonusListeners::Get().Remove(this);
    ObjectHooks().RemoveBonusListener(this);
}

void IBonusListener::NotifyActiveBonus() {
    if (!CBonusListeners::Get().Contains(this)) return;
    if (const SLevelBonus* b = ObjectHooks().GetActiveBonus()) OnBonusStart(b);
}

CBonusListeners& CBonusListeners::Get() {
    static CBonusListeners registry;
    return registry;
}

void CBonusListeners::Add(IBonusListener* listener) {
    // Adding a listener twice keeps its first serial, so a walk under way still calls it.
    if (!m_set.count(listener)) m_set[listener] = ++m_serial;
}

template <class F>
void CBonusListeners::Walk(F call) {
    // Walks a copy because a callback may add or remove listeners. If serial 4 is destroyed and a
    // new listener takes its address as serial 5, the serials differ and the newcomer is skipped.
    const std::map<IBonusListener*, unsigned> now = m_set;
    for (const auto& [l, serial] : now) {
        auto it = m_set.find(l);
        if (it != m_set.end() && it->second == serial) call(l);
    }
}

void CBonusListeners::NotifyStart(const SLevelBonus* bonus) {
    Walk([bonus](IBonusListener* l) { l->OnBonusStart(bonus); });
}
void CBonusListeners::NotifyEnd(const SLevelBonus* bonus) {
    Walk([bonus](IBonusListener* l) { l->OnBonusEnd(bonus); });
}
