#pragma once
// The campaign map's sky: clouds cut from one sprite sheet (some drifting,
// some with rain or snow under them) and three small tornados wandering
// over the land. Every 15 seconds the visible ones fade out and a random
// choice fades in. Everything here belongs to the map and dies with it.
//
// The cloud sheet is P + "_default.xml" beside the picture P + ".png":
//   <sheet><sprite rect="{{x, y}, {w, h}}" sourcerect="{{mapX, mapY}, ...}"
//                  name="cloud_rain<"/> ...</sheet>
// "<" or ">" in a name drifts the cloud left or right ("<" wins), "rain"
// or "snow" puts weather under it ("rain" wins).

#include <string>
#include <vector>

#include "framework/math.h"

class CAnimation;
class CDrawObjectAtlasChildTransform;
class CPraticleSystem;

struct SMapCloud {
    CDrawObjectAtlasChildTransform* m_cloud = nullptr;
    CPraticleSystem* m_weather = nullptr;    // null: a dry cloud
};

struct SMapTornado {
    static constexpr int kRange = 100;

    SMapTornado(vec2 pos, CAnimation* anim, CPraticleSystem* particles, int range);
    // The animation at base + offset, the dust centred under it, three
    // quarters of the way down.
    void Place();
    // One step of the swing: out along a slow circle until the offset
    // passes the range, then back until the phase is below 0. frames is
    // the elapsed time in 60ths of a second.
    void Drift(float dt, float frames);

    CAnimation* m_anim = nullptr;
    CPraticleSystem* m_particles = nullptr;
    vec2 m_offset;
    vec2 m_base;
    float m_phase = 0;
    int m_range = kRange;
    bool m_outward = true;
};

// One sprite of the cloud sheet.
struct SCloudSprite {
    vec2 rectPos;
    vec2 rectSize;
    vec2 mapPos;
    std::string name;
};

// The sheet's sprites in document order; false when the text holds none.
// A name longer than kMaxCloudName is cut there.
constexpr size_t kMaxCloudName = 48;
bool ParseCloudSheet(const std::string& text, std::vector<SCloudSprite>* sprites);
