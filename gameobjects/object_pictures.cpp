/*
 * Implements the pictures that object states show: tintable ones, animations with a speed factor,
 * and particle effects driven by a signal. The signal marks its effect as shown at every update,
 * and the effect uses up that mark in its own update, so emission stops once the signal no longer
 * runs.
 */
#include "gameobjects/object_pictures.h"

#include "framework/action_modifier.h"
#include "framework/layer.h"

void CSelectableDrawTransform::Draw() {
    // The matrix stays set across Render, so the plain pass and the tint pass land on the same
    // spot.
    SetMatrix();
    Render();
    ResetMatrix();
}

template <class Base>
void CAccelerAnimation<Base>::SetSpeedFactor(float factor) {
    // A factor of nothing would stop the work and, stored, divide by zero
    // at the next change.
    if (!(factor > 0)) factor = 1.0f;
    // Dividing by the old factor recovers the file's speed, so factors replace each other instead
    // of piling up: 24 at factor 2 is 48, and a change to 1.5 gives 48 / 2 * 1.5 = 36.
    const float fileSpeed = this->GetSpeed() / m_objectFactor;
    m_objectFactor = factor;
    this->SetSpeed(fileSpeed * factor);
}

// The member is defined in this source file, so other files can link only against the forms
// instantiated here.
template class CAccelerAnimation<CAnimationAtlas>;
template class CAccelerAnimation<CAnimationPacker>;
template class CAccelerAnimation<CAnimationFrame>;

CAnimation* CreateAccelerAnimation(const std::string& path, bool autoPlay) {
    switch (GetAnimationType(path)) {
    case 2: return new CAccelerAnimationFrame(path, autoPlay);
    case 1: return new CAccelerAnimationAtlasPacker(path, autoPlay);
    case 0: return new CAccelerAnimationAtlas(path, autoPlay);
    default: return nullptr;
    }
}

using CActSelectColor = CActModifier<CSelectableDrawObject, sColor4c, &CSelectableDrawObject::SetSelectColor,
                                     &CSelectableDrawObject::GetSelectColor>;

CAction ActSelectColorTo(CSelectableDrawObject* picture, sColor4c to, float time, float speed) {
    return CAction(new CActSelectColor(picture, sColor4c(), true, to, false, time, speed, 0));
}

CAction NewSelectColorModifier(CSelectableDrawObject* picture, sColor4c from, sColor4c to, float time, float speed,
                               int easing) {
    return CAction(new CActSelectColor(picture, from, false, to, false, time, speed, easing));
}

void CGameObjParticle::Update(float dt) {
    // Tested before the emit flag is renewed, while it still tells that the effect was hidden. If
    // particles are still alive, emission simply resumes.
    if (IsEmitStopped() && m_shown && IsFinished()) Restart();
    SetEmitStopped(!m_shown);
    m_shown = false;
    CPraticleSystem::Update(dt);
}

CGameObjParticleSignal::CGameObjParticleSignal(CGameObjParticle* particle)
    : m_particle(particle), m_particleId(particle ? particle->GetId() : 0) {}

CGameObjParticle* CGameObjParticleSignal::GetParticle() const {
    // Checked by id, so a destroyed effect is never touched through the old pointer.
    return IChildable::IsAlive(m_particleId) ? m_particle : nullptr;
}

void CGameObjParticleSignal::SetPos(vec2 pos) {
    if (CGameObjParticle* p = GetParticle()) p->Move(pos);
}

vec2 CGameObjParticleSignal::GetPos() const {
    const CGameObjParticle* p = GetParticle();
    return p ? p->ITransformable::GetPos() : vec2();
}

void CGameObjParticleSignal::Update(float dt) {
    (void)dt;
    CGameObjParticle* p = GetParticle();
    CLayer* parent = GetParent();
    if (!p) return;
    p->m_shown = true;
    // Drawn at the depth of the state's picture, just behind the signal, so
    // that it is also updated after the signal and sees this update's mark.
    if (parent && p->GetParent() == parent) parent->SetChildIndex(p, parent->GetChildIndex(this) + 1);
}
