#pragma once
// The kinds of picture a game object's states show: pictures that the
// selection can tint (an additive second pass in the select colour),
// animations that are tintable too and whose speed follows the object's
// bonus factor, and particle effects that emit only while their state is
// shown, standing in the state list through a picture-less signal.

#include "framework/action.h"
#include "framework/animation.h"
#include "framework/draw_object.h"
#include "framework/particle_system.h"

#include <string>

class CSelectableDrawObject : public virtual CDrawObjectChild {
public:
    explicit CSelectableDrawObject(const std::string& file) : CDrawObjectChild(file) {}

    // Only the accelerable animations react.
    virtual void SetSpeedFactor(float factor) { (void)factor; }

    void SetSelectColor(sColor4c color) { m_selectColor = color; }
    sColor4c GetSelectColor() const { return m_selectColor; }

    void Render() override { RenderTinted([this] { CDrawObjectChild::Render(); }); }

protected:
    CSelectableDrawObject() = default;
    // Draws once as it is, then once more additively in the select colour
    // times the opacity; an all-zero tint adds nothing.
    template <class F>
    void RenderTinted(F renderOnce);

private:
    sColor4c m_selectColor{0, 0, 0, 2};
    sColor4c m_savedColor;
};

class CSelectableDrawTransform : public CSelectableDrawObject, public virtual ITransformable {
public:
    explicit CSelectableDrawTransform(const std::string& file) : CDrawObjectChild(file) {}
    void Draw() override;
};

// The three animation forms with a tint and the object's speed factor.
template <class Base>
class CAccelerAnimation : public Base, public CSelectableDrawObject {
public:
    CAccelerAnimation(const std::string& path, bool autoPlay) : Base(path, autoPlay) {}

    // The speed from the file is kept and multiplied by the factor.
    void SetSpeedFactor(float factor) override;
    float GetObjectFactor() const { return m_objectFactor; }
    void Render() override {
        RenderTinted([this] { Base::Render(); });
    }

private:
    float m_objectFactor = 1.0f;
};

using CAccelerAnimationAtlas = CAccelerAnimation<CAnimationAtlas>;
using CAccelerAnimationAtlasPacker = CAccelerAnimation<CAnimationPacker>;
using CAccelerAnimationFrame = CAccelerAnimation<CAnimationFrame>;

// By the animation file's form; null for a file of no known form.
CAnimation* CreateAccelerAnimation(const std::string& path, bool autoPlay);

// A tween of the select colour from its value when the tween starts.
CAction ActSelectColorTo(CSelectableDrawObject* picture, sColor4c to, float time, float speed);
CAction NewSelectColorModifier(CSelectableDrawObject* picture, sColor4c from, sColor4c to, float time, float speed,
                               int easing);

class CGameObjParticle : public CPraticleSystem {
public:
    CGameObjParticle(const std::string& file, float warmUp) : CPraticleSystem(file, false, warmUp) {}
    // Emits while its signal was in the scene since the last update; once
    // hidden and died out, it starts afresh when shown again.
    void Update(float dt) override;
    bool m_shown = false;
};

// Stands for a particle effect in a state's picture list; owns nothing.
class CGameObjParticleSignal : public CDrawObjectChild {
public:
    explicit CGameObjParticleSignal(CGameObjParticle* particle);
    void SetPos(vec2 pos) override;
    vec2 GetPos() const override;
    void Update(float dt) override;
    // Null once the effect is gone.
    CGameObjParticle* GetParticle() const;

private:
    CGameObjParticle* m_particle;
    int m_particleId;
};

template <class F>
void CSelectableDrawObject::RenderTinted(F renderOnce) {
    renderOnce();
    const float o = GetOpacity();
    sColor4c c(int(m_selectColor.r * o), int(m_selectColor.g * o), int(m_selectColor.b * o), m_selectColor.a);
    const sRenderState saved = m_renderState;
    if (c.r || c.g || c.b) {
        m_renderState = sRenderState(4, 2, 1, 0x65);
        m_renderState.SetBlend(5, 2);
    } else {
        c.a = 0;
    }
    m_savedColor = m_color;
    m_color = c;
    renderOnce();
    m_color = m_savedColor;
    m_renderState = saved;
}
