#pragma once
// A scene leaf that shows one particle effect: emitter 0 of an effect file,
// run in fixed sub-steps, placed at an offset (the shift) inside the node's
// transform and tinted with the node's colour. It can remove itself once
// the effect has died out.
//
// The first instance opens the particle library, the last one closes it.

#include "framework/action_modifier.h"
#include "framework/sortable.h"
#include "framework/spline.h"
#include "framework/childable.h"
#include "framework/colorable.h"
#include "framework/delegate.h"
#include "framework/transformable.h"

#include <string>

class CLayer;
namespace particles {
class CEffectFile;
class CEmitter;
}  // namespace particles

class CPraticleSystem : public IChildable, public IColorable, public ITransformable, public IDelegateCalled {
public:
    // The longest sub-step, in seconds.
    static constexpr float kStep = 0.02f;
    // How long a dead effect is kept before it removes itself, counted from
    // its start, so that an effect is not taken for dead before it begins.
    static constexpr float kRemoveGrace = 1.0f;

    // Loads the effect file (through the engine's file layer) and runs the
    // effect for warmUp seconds. A file that cannot be read or made ready
    // prints "FILE <name>" on standard output; a file without an emitter
    // puts "NO Emitter" on the debug output. Either way the node shows
    // nothing (and runs no warm-up).
    CPraticleSystem(const std::string& file, bool autoRemove, float warmUp);
    CPraticleSystem(const CPraticleSystem&) = delete;
    CPraticleSystem& operator=(const CPraticleSystem&) = delete;
    ~CPraticleSystem() override;

    // Draws the particles under the node's world matrix.
    void Draw() override;
    // Runs the effect for dt seconds in sub-steps of at most kStep; an
    // auto-removing node in a layer destroys itself once the effect has died
    // out and has run for more than kRemoveGrace (a node without an effect:
    // once kRemoveGrace has passed).
    void Update(float dt) override;
    void OnColorChanged() override;

    void SetShift(vec2 shift) { m_shift = shift; }
    vec2 GetShift() const { return m_shift; }
    // From the next update no new particles; the live ones live out.
    void SetEmitStopped(bool stopped) { m_emitStopped = stopped; }
    bool IsEmitStopped() const { return m_emitStopped; }
    void SetAutoRemove(bool on) { m_autoRemove = on; }
    bool IsAutoRemove() const { return m_autoRemove; }
    // From the beginning, without particles.
    void Restart();
    // No live particles and no emission ahead (also without an emitter).
    bool IsFinished() const;

    // Seconds run since construction or Restart.
    float GetTime() const { return m_time; }
    particles::CEmitter* GetEmitter() const { return m_emitter; }
    static int GetInstanceCount() { return s_instances; }

private:
    particles::CEffectFile* m_file = nullptr;
    particles::CEmitter* m_emitter = nullptr;
    vec2 m_shift;
    float m_time = 0;
    bool m_autoRemove;
    bool m_emitStopped = false;

    static int s_instances;
};

// A particle system ordered by depth in a sort layer: always removes itself
// when its effect dies out, no warm-up; its key is the y of its position.
class CPraticleSortSystem : public CPraticleSystem, public ISortable {
public:
    explicit CPraticleSortSystem(const std::string& file) : CPraticleSystem(file, true, 0) {}
    float GetSortKey() override { return GetPos().y; }
};

// Tweens and spline moves of the emitter offset.
using CActParticleShift = CActModifier<CPraticleSystem, vec2, &CPraticleSystem::SetShift, &CPraticleSystem::GetShift>;
using CActParticleShiftSpline = CActModifierSpline<CPraticleSystem, vec2, &CPraticleSystem::SetShift,
                                                   &CPraticleSystem::GetShift, std::vector<vec2>>;

// The first live child of layer with that name that is a particle system;
// null when there is none.
CPraticleSystem* FindChildParticleSystem(CLayer* layer, const std::string& name);
