// One running instance of an effect file's emitter: its particles, their
// simulation in steps, and their drawing through the host's graphics device.
// Positions are in the space the host draws the emitter in (y down).
#pragma once

#include <cstdint>
#include <vector>

#include "particles/effect_desc.h"
#include "particles/graphics.h"
#include "particles/random.h"

namespace particles {

class CEffectFile;

struct SParticle {
    float x, y;    // position
    float vx, vy;  // velocity, pixels per second
    float age, life;  // seconds
    float sizeFactor;
    float rotation;  // degrees
    float spin;      // degrees per second
};

class CEmitter {
public:
    CEmitter(const CEmitter&) = delete;
    CEmitter& operator=(const CEmitter&) = delete;

    // Removes every particle and starts over from the seed, as when created.
    void Restart();
    // Draws the live particles through the library's device.
    void Render();
    // Works out which particles the step [time, time + step) emits. Optional:
    // Move prepares the step itself when it was not prepared.
    void Prepare(float time, float step);
    // Advances the particles by step seconds and, when emit is set, adds the
    // step's new ones along the way from the last position to (x, y). z is
    // not used (the effects are flat).
    void Move(float time, float step, float x, float y, float z, bool emit);
    // Multiplies the particles' colour and opacity; each value 0..1.
    void SetColor(float r, float g, float b, float a);
    // True while any particle lives.
    bool HasParticles() const;
    // True while the emitter will still make particles: the last Move
    // emitted, and a rate or a burst lies ahead.
    bool IsEmitting() const;
    // Deletes the instance (and lets go of its effect file).
    void Destroy();

    // Another seed for this instance (from the next Restart or now when
    // nothing has run yet); all instances of an emitter share the file's seed.
    void SetSeed(uint32_t seed);

    const SEmitterDesc& GetDesc() const { return *m_desc; }
    int GetLayerCount() const { return int(m_layers.size()); }
    int GetParticleCount(int layer) const;
    int GetParticleCount() const;
    const SParticle* GetParticles(int layer) const;

private:
    friend class CEffectFile;
    struct SLayer {
        const SLayerDesc* desc;
        gfx::ITexture* texture;  // owned by the effect file
        std::vector<SParticle> particles;
        std::vector<float> spawns;  // fractions of the prepared step
        CRandom random;
        double carry;  // part of a particle owed by the rate
    };

    CEmitter(CEffectFile* file, const SEmitterDesc* desc, std::vector<gfx::ITexture*> textures);
    ~CEmitter();

    void Spawn(SLayer& layer, float fraction, float step, float x, float y);
    int RenderLayer(gfx::IDevice& device, gfx::IVertexBuffer& buffer, const SLayer& layer);

    CEffectFile* m_file;
    const SEmitterDesc* m_desc;
    std::vector<SLayer> m_layers;
    uint32_t m_seed;
    float m_color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_clock = 0.0f;  // end of the last step
    float m_lastX = 0.0f, m_lastY = 0.0f;
    bool m_moved = false;
    bool m_emitting = true;
    bool m_prepared = false;
    float m_preparedTime = 0.0f, m_preparedStep = 0.0f;
};

}  // namespace particles
