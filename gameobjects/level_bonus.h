#pragma once
// Bonuses: the catalogue of every bonus the game knows (read once from
// data/Menu/Bonus/bonus.xml), the record naming one bonus of a level, and
// the listeners that the bonus bar tells when a bonus starts and ends.
//
// A bonus has a working time (seconds) and a strength (a factor) per
// level; whoever speeds something up multiplies by the factor, never by
// the time.

#include <map>
#include <string>
#include <vector>

struct SBonus {
    std::string m_name;
    std::string m_idTextToolTip;
    std::string m_idTitleToolTip;
    std::string m_img;            // full path
    std::string m_imgDisable;     // full path
    std::vector<float> m_factors;    // index = level, non-decreasing
    std::vector<int> m_workTimes;    // index = level, seconds, non-decreasing

    // The entry of that level, the last one beyond the list, 0 for none.
    int GetWorkTime(unsigned level) const;
    float GetFactor(unsigned level) const;
};

// The catalogue by name; empty until loaded.
const std::map<std::string, SBonus>& BonusCatalogue();
// Reads bonus.xml into the catalogue (an unreadable file leaves it empty).
void LoadBonusCatalogue();
// Parses one catalogue document into the catalogue; later records of the
// same name replace earlier ones.
void LoadBonusCatalogue(const std::string& xml);
// Forgets every record (for tests that write their own catalogue).
void ClearBonusCatalogue();

// One bonus of a level: a name and a level, looked up in the catalogue.
class SLevelBonus {
public:
    SLevelBonus(std::string name, int level) : m_name(std::move(name)), m_level(level) {}

    std::string GetName() const { return m_name; }
    int GetLevel() const { return m_level; }
    int GetWorkTime() const;
    float GetFactor() const;
    std::string GetTextId() const;
    std::string GetTitleId() const;
    std::string GetImage() const;
    std::string GetDisabledImage() const;

private:
    const SBonus* Record() const;

    std::string m_name;
    int m_level;
};

// Loads the catalogue when it is empty; null when the name is not in it.
SLevelBonus* MakeLevelBonus(const std::string& name, int level);

class IBonusListener {
public:
    // Joins the registry when the level's screens accept listeners (only
    // while the game level is the current one); the destructor leaves it.
    IBonusListener();
    IBonusListener(const IBonusListener&) = delete;
    IBonusListener& operator=(const IBonusListener&) = delete;
    virtual ~IBonusListener();
    virtual void OnBonusStart(const SLevelBonus* bonus) = 0;
    virtual void OnBonusEnd(const SLevelBonus* bonus) = 0;

    // Tells this listener of the bonus at work, if one is and the listener
    // is registered: something made during a bonus gets it too.
    void NotifyActiveBonus();
};

// The registered listeners, by address.
class CBonusListeners {
public:
    static CBonusListeners& Get();

    void Add(IBonusListener* listener);
    void Remove(IBonusListener* listener) { m_set.erase(listener); }
    bool Contains(IBonusListener* listener) const { return m_set.count(listener) != 0; }
    size_t Count() const { return m_set.size(); }
    // Calls every listener registered now; one that leaves during the walk
    // (destroyed by another's reaction) is skipped, one that joins is not
    // called.
    void NotifyStart(const SLevelBonus* bonus);
    void NotifyEnd(const SLevelBonus* bonus);

private:
    template <class F>
    void Walk(F call);

    // Each listener with the serial of its joining, so that a new listener
    // at the address of one destroyed during a walk is not taken for it.
    std::map<IBonusListener*, unsigned> m_set;
    unsigned m_serial = 0;
};
