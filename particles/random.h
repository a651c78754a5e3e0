// A small seeded generator (PCG32) so that an effect plays the same way every
// time for the same seed, whatever else uses the C library's rand().
#pragma once

#include <cstdint>

namespace particles {

class CRandom {
public:
    explicit CRandom(uint64_t seed = 1) { Seed(seed); }

    void Seed(uint64_t seed) {
        m_state = 0;
        Next();
        m_state += seed;
        Next();
    }

    uint32_t Next() {
        const uint64_t old = m_state;
        m_state = old * 6364136223846793005ULL + kIncrement;
        const uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
        const uint32_t rot = uint32_t(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }

    // In [0, 1).
    float Unit() { return float(Next() >> 8) * (1.0f / 16777216.0f); }

    // In [lo, hi); lo when the range is empty.
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }

private:
    static constexpr uint64_t kIncrement = 1442695040888963407ULL;
    uint64_t m_state = 0;
};

}  // namespace particles
