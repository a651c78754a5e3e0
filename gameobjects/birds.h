#pragma once
// The flying-birds decoration: one bird at a time, with its shadow, crosses
// the layer's area from a random edge, then after a random pause the next
// one starts. Randomness is the C generator, so a seeded run repeats.

#include "framework/layer.h"
#include "framework/math.h"

#include <string>

class CBirds : public CLayer {
public:
    // speed in pixels per second (0 or less: the birds stand still).
    CBirds(vec2 area, float speed);

    void LaunchBird();

    vec2 GetArea() const { return m_area; }
    float GetSpeed() const { return m_speed; }

    // The animation of a variant (1 or 2) flying in a direction ("135" or "225").
    static std::string BirdAnimation(int variant, const std::string& direction);

    vec2 m_area;
    float m_speed;
};

// Where the shadow sits against its bird.
extern const vec2 g_birdOffset;
