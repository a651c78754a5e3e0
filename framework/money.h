#pragma once
// Amounts of goods: a count per resource name ("Gold", "food", ...), in
// name order. Counts saturate at the int range instead of wrapping, and a
// division by 0 is refused (the amount stays, the fault is logged),
// since divisors come from level data.

#include <iosfwd>
#include <map>
#include <string>

// The amount of one resource.
struct SResCount {
    int m_count = 0;

    SResCount() = default;
    SResCount(int count) : m_count(count) {}
    operator int() const { return m_count; }

    SResCount& operator+=(int n);
    SResCount& operator-=(int n);
    SResCount& operator*=(int n);
    SResCount& operator/=(int n);    // truncates toward zero
};

// Writes the plain integer.
std::ostream& operator<<(std::ostream& out, const SResCount& count);

class SMoney {
public:
    using Map = std::map<std::string, SResCount>;

    // The amount of a resource; an absent one is added at 0 first.
    SResCount& operator[](const std::string& name) { return m_res[name]; }

    Map::iterator begin() { return m_res.begin(); }
    Map::iterator end() { return m_res.end(); }
    Map::const_iterator begin() const { return m_res.begin(); }
    Map::const_iterator end() const { return m_res.end(); }
    Map::const_iterator find(const std::string& name) const { return m_res.find(name); }
    size_t count(const std::string& name) const { return m_res.count(name); }
    size_t size() const { return m_res.size(); }
    void erase(const std::string& name) { m_res.erase(name); }

    SMoney& operator+=(const SMoney& other);
    SMoney operator+(const SMoney& other) const;
    // Each resource of other taken away, never below 0; a resource only
    // other has appears with 0.
    SMoney operator-(const SMoney& other) const;
    SMoney operator*(int factor) const;
    SMoney operator/(int divisor) const;

    // Takes cost away only when every count suffices; otherwise nothing changes.
    bool TrySubtract(const SMoney& cost);
    // Whether this covers other (an absent resource counts as 0).
    bool operator>=(const SMoney& other) const;
    // What is missing to cover other.
    SMoney GetShortfall(const SMoney& other) const;
    SMoney GetLack(const SMoney& other) const { return GetShortfall(other); }
    // Every count is 0, or there is none.
    bool IsEmpty() const;
    // One "name : count" line per resource on the debug output.
    void Dump() const;

private:
    Map m_res;
};
