/*
 * Does arithmetic on amounts of goods, kept as a map from a name to a count. Single counts
 * saturate at the int limits instead of overflowing, and the operations on whole amounts build on
 * them entry by entry. Comparisons treat a good without an entry as 0.
 */
#include "framework/money.h"

#include "engine/core/debug_output.h"
#include "framework/log.h"

#include "engine/core/str.h"

#include <charconv>
#include <climits>
#include <ostream>

namespace {

// Callers compute in long long, where a sum, difference or product of two ints fits, so the exact
// result arrives here: INT_MAX + 1 comes back as INT_MAX.
int Saturate(long long value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return int(value);
}

}  // namespace

SResCount& SResCount::operator+=(int n) {
    m_count = Saturate((long long)m_count + n);
    return *this;
}

SResCount& SResCount::operator-=(int n) {
    // Not written as adding -n, because negating INT_MIN would overflow.
    m_count = Saturate((long long)m_count - n);
    return *this;
}

SResCount& SResCount::operator*=(int n) {
    m_count = Saturate((long long)m_count * n);
    return *this;
}

SResCount& SResCount::operator/=(int n) {
    if (n == 0) {
        LogError("amount %d divided by 0: left unchanged", m_count);
        return *this;
    }
    // INT_MIN / -1 is one above INT_MAX, so division needs the wider type too.
    m_count = Saturate((long long)m_count / n);
    return *this;
}

std::ostream& operator<<(std::ostream& out, const SResCount& count) {
    // The longest int, "-2147483648", has 11 characters; to_chars adds no terminator, so one place
    // is kept for it.
    char digits[16];
    *std::to_chars(digits, digits + sizeof digits - 1, count.m_count).ptr = '\0';
    return out << digits;
}

SMoney& SMoney::operator+=(const SMoney& other) {
    // Adding an amount to itself goes through a copy, so the loop does not change the map it is
    // reading.
    if (&other == this) return *this += SMoney(other);
    for (const auto& [name, count] : other.m_res) m_res[name] += count;
    return *this;
}

SMoney SMoney::operator+(const SMoney& other) const {
    SMoney sum;
    sum += *this;
    sum += other;
    return sum;
}

// Goods held are reduced and stop at 0: wood 5, iron 2 minus wood 8 leaves wood 0, iron 2. Names
// found only in other also get an entry in the result.
SMoney SMoney::operator-(const SMoney& other) const {
    SMoney result = *this;
    for (const auto& [name, count] : other.m_res)
        if (m_res.count(name)) result[name] -= count;
    for (const auto& item : other.m_res) {
        SResCount& left = result[item.first];
        if (left < 0) left = 0;
    }
    return result;
}

SMoney SMoney::operator*(int factor) const {
    SMoney result = *this;
    for (auto& item : result.m_res) item.second *= factor;
    return result;
}

SMoney SMoney::operator/(int divisor) const {
    // Tested once up front, so one line is logged for the whole amount instead of one per good.
    if (divisor == 0) {
        LogError("an amount of goods divided by 0: left unchanged");
        return *this;
    }
    SMoney result = *this;
    for (auto& item : result.m_res) item.second /= divisor;
    return result;
}

// All or nothing, where operator- would clamp: wood 5, iron 1 cannot pay wood 3, iron 2, and the
// saved map brings wood back to 5. Restoring it also removes entries that the lookup added.
bool SMoney::TrySubtract(const SMoney& cost) {
    if (IsEmpty()) return cost.IsEmpty();
    Map before = m_res;
    for (const auto& [name, count] : cost.m_res) {
        SResCount& left = m_res[name];
        left -= count;
        if (left < 0) {
            m_res = std::move(before);
            return false;
        }
    }
    return true;
}

// Only goods named in other are compared, so this is no total order: of wood 5 and iron 1, neither
// is >= the other.
bool SMoney::operator>=(const SMoney& other) const {
    for (const auto& [name, count] : other.m_res) {
        auto it = m_res.find(name);
        int have = it == m_res.end() ? 0 : int(it->second);
        if (have < count) return false;
    }
    return true;
}

// Lists just what is lacking: holding wood 5 against wood 8, iron 2 gives wood 3, iron 2.
SMoney SMoney::GetShortfall(const SMoney& other) const {
    SMoney lack;
    for (const auto& [name, count] : other.m_res) {
        auto it = m_res.find(name);
        if (it == m_res.end()) lack[name] = count;
        else if (it->second < count) lack[name] = Saturate((long long)count - it->second);
    }
    return lack;
}

// Entries with count 0 do not matter, but a negative count makes the amount non-empty.
bool SMoney::IsEmpty() const {
    for (const auto& item : m_res)
        if (item.second != 0) return false;
    return true;
}

void SMoney::Dump() const {
    for (const auto& [name, count] : m_res) {
        char line[1024];
        strPrintf(line, int(sizeof line), "%s : %i\n", name.c_str(), int(count));
        logOutput(line);
    }
}
