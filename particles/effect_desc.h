// What an effect file describes, as plain data. The reader fills it, the
// emitters simulate and draw from it. The file format is in README.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace particles {

// A value over a particle's life (t = 0 at birth, 1 at death): straight
// lines between keys, flat before the first and after the last.
struct SCurve {
    struct SKey {
        float t;
        float value;
    };
    std::vector<SKey> keys;  // ascending t; never empty once read

    float Eval(float t) const;
};

// Colour over life; each channel a curve in 0..1.
struct SColorCurve {
    SCurve r, g, b;
};

enum class EBlendMode { Alpha, Add, Multiply };
enum class EShape { Point, Circle, Rect, Line };
enum class ERotationAlign { None, Velocity };

struct SBurst {
    float time = 0.0f;      // emitter time of the first burst
    int count = 0;
    float interval = 0.0f;  // repeat period; 0 = once
};

// One kind of particle: its own texture, blend mode, emission and motion.
struct SLayerDesc {
    std::string texture;  // image file name; empty = the built-in soft dot
    EBlendMode blend = EBlendMode::Alpha;
    int maxParticles = 500;

    float rate = 0.0f;      // particles per second
    float delay = 0.0f;     // emitter time at which the rate starts
    float duration = 0.0f;  // how long the rate lasts; 0 = endless
    std::vector<SBurst> bursts;

    EShape shape = EShape::Point;
    float shapeWidth = 0.0f;   // rect and line: full width; circle: radius
    float shapeHeight = 0.0f;  // rect: full height

    float lifeMin = 1.0f, lifeMax = 1.0f;      // seconds
    float speedMin = 0.0f, speedMax = 0.0f;    // pixels per second
    float direction = 0.0f;                    // degrees, 0 = +x, 90 = +y (down)
    float spread = 0.0f;                       // degrees, the full width of the cone
    float gravityX = 0.0f, gravityY = 0.0f;    // pixels per second squared
    float drag = 0.0f;                         // velocity loss per second (exponential)

    SCurve size;              // pixels, the quad's height
    float sizeVariance = 0.0f;  // each particle's size factor in 1 +- variance
    float aspect = 1.0f;        // width / height of the quad

    float rotationMin = 0.0f, rotationMax = 0.0f;  // degrees at birth
    float spinMin = 0.0f, spinMax = 0.0f;          // degrees per second
    ERotationAlign align = ERotationAlign::None;

    SColorCurve color;
    SCurve opacity;
};

struct SEmitterDesc {
    std::string name;
    uint32_t seed = 1;
    std::vector<SLayerDesc> layers;
};

struct SEffectDesc {
    std::vector<SEmitterDesc> emitters;
};

}  // namespace particles
