#pragma once
// Tweens: actions that carry one property of one node from a start value to
// an end value over a time, through the node's own setter and getter.
//
// Three forms: plain (from, to); To (starts from whatever the property is
// when the tween first runs); By (starts there too and goes on by an
// offset). A time of 0 is derived from a speed in value units per second.
// Easing 0 is linear, 1 eases in (t^4), 2 eases out (1 - (1 - t)^4).
//
// The target is not owned. A tween remembers the target's node id and ends
// quietly, touching nothing, once that node is gone; a target that is no
// scene node has no id and such a tween ends at its first update.

#include "framework/draw_object.h"
#include "framework/action.h"
#include "framework/checked_cast.h"
#include "framework/childable.h"
#include "framework/colorable.h"
#include "framework/transformable.h"
#include "engine/core/message_box.h"

#include <algorithm>
#include <cmath>

// How each value type is blended, offset and measured.
namespace tween {

inline float Lerp(float from, float to, float t) { return from + (to - from) * t; }
inline vec2 Lerp(vec2 from, vec2 to, float t) { return from + (to - from) * t; }
// In double: exact for every int, so a finished tween lands on its end
// value, and the span of two far-apart values cannot overflow.
inline int Lerp(int from, int to, float t) { return int(double(from) + (double(to) - double(from)) * double(t)); }
// Per channel in float, truncated, cut to 255 from above.
sColor4c Lerp(sColor4c from, sColor4c to, float t);

inline float Add(float a, float b) { return a + b; }
inline vec2 Add(vec2 a, vec2 b) { return a + b; }
inline int Add(int a, int b) { return a + b; }
// Per channel, wrapping at 256: a byte offset can lower a channel, too.
sColor4c Add(sColor4c a, sColor4c b);

inline float Distance(float a, float b) { return AbsDiff(a, b); }
inline float Distance(vec2 a, vec2 b) { return (b - a).length(); }
inline float Distance(int a, int b) { return AbsDiff(float(a), float(b)); }
// The square root of the summed squares of the four channel differences.
float Distance(sColor4c a, sColor4c b);

float Ease(float t, int easing);

}  // namespace tween

template <class T, class V, void (T::*Set)(V), V (T::*Get)() const>
class CActModifier : public CActionImpl {
public:
    CActModifier(T* target, V from, bool fromCurrent, V to, bool toRelative, float duration, float speed,
                 int easing)
        : m_target(target),
          m_from(from),
          m_to(to),
          m_fromCurrent(fromCurrent),
          m_toRelative(toRelative),
          m_duration(duration),
          m_speed(speed),
          m_easing(easing) {
        if (duration == 0 && !fromCurrent && !toRelative) DeriveDuration();
        if (IChildable* node = CheckedCast<IChildable>(target)) m_targetId = node->GetId();
    }
    CActModifier(const CActModifier& other) = default;

    CActionImpl* Clone() override { return new CActModifier(*this); }

    // Always linear. A To or By tween is reported, then reversed over the
    // values it would take if it started now.
    CActionImpl* Reverse() override {
        V from = m_from;
        V to = m_to;
        if (m_fromCurrent || m_toRelative) {
            sysMessageBox("Can't reverse modificarot. You should use action modificator without 'To' or 'By' suffecs.",
                          "Error", 0);
            if (IChildable::IsAlive(m_targetId)) {
                V now = (m_target->*Get)();
                if (m_fromCurrent) from = now;
                if (m_toRelative) to = tween::Add(now, m_to);
            }
        }
        return new CActModifier(m_target, to, false, from, false, m_duration, m_speed, 0);
    }

    void Finish() override {
        Update(10000.0f);
        SetFinished();
    }

    // -1 while the duration is unknown (a speed-based To or By tween before
    // its first update) or 0.
    float GetDuration() override { return m_duration == 0 ? -1 : m_duration; }

    void Update(float dt) override {
        if (!IChildable::IsAlive(m_targetId)) {
            SetFinished();
            return;
        }
        if (m_fromCurrent) {
            m_from = (m_target->*Get)();
            m_fromCurrent = false;
        }
        if (m_toRelative) {
            m_to = tween::Add((m_target->*Get)(), m_to);
            m_toRelative = false;
        }
        if (m_duration == 0) DeriveDuration();
        m_elapsed += dt;
        if (m_elapsed >= m_duration) {
            SetFinished();
            m_elapsed = m_duration;
        }
        float t = m_duration == 0 ? 1.0f : m_elapsed / m_duration;
        (m_target->*Set)(tween::Lerp(m_from, m_to, tween::Ease(t, m_easing)));
    }

private:
    void DeriveDuration() { m_duration = m_speed != 0 ? tween::Distance(m_from, m_to) / m_speed : 0; }

    T* m_target;
    int m_targetId = 0;
    V m_from;
    V m_to;    // By form: the offset until the first update
    bool m_fromCurrent;
    bool m_toRelative;
    float m_duration;    // 0: not known yet
    float m_elapsed = 0;
    float m_speed;
    int m_easing;
};

using CActMove = CActModifier<ITransformable, vec2, &ITransformable::Move, &ITransformable::GetPos>;
using CActScale = CActModifier<ITransformable, vec2, &ITransformable::Scale, &ITransformable::GetScale>;
using CActRotate = CActModifier<ITransformable, float, &ITransformable::Rotate, &ITransformable::GetAngle>;
// Reads the effective colour (own x inherited) and writes the own colour.
using CActColor = CActModifier<IColorable, sColor4c, &IColorable::SetColor, &IColorable::GetColor>;
using CActOpacity = CActModifier<IColorable, float, &IColorable::SetOpacity, &IColorable::GetOpacity>;
// The picture's own position inside its node.
using CActSpritePos = CActModifier<CDrawObject, vec2, &CDrawObject::SetPos, &CDrawObject::GetPos>;

// Time in seconds; 0 derives it from speed.
CAction ActMove(ITransformable* target, vec2 from, vec2 to, float time, float speed, int easing);
CAction ActMoveBy(ITransformable* target, vec2 delta, float time, float speed, int easing);
CAction ActMoveTo(ITransformable* target, vec2 to, float time, float speed, int easing);
CAction ActOpacity(IColorable* target, float from, float to, float time, float speed, int easing);
CAction ActOpacityBy(IColorable* target, float delta, float time, float speed, int easing);
CAction ActOpacityTo(IColorable* target, float to, float time, float speed, int easing);
CAction ActColor(IColorable* target, sColor4c from, sColor4c to, float time, float speed);
CAction ActColorBy(IColorable* target, sColor4c delta, float time, float speed);
CAction ActColorTo(IColorable* target, sColor4c to, float time, float speed);
CAction ActRotate(ITransformable* target, float from, float to, float time, float speed);
CAction ActRotateBy(ITransformable* target, float delta, float time, float speed);
CAction ActRotateTo(ITransformable* target, float to, float time, float speed);
CAction ActScale(ITransformable* target, vec2 from, vec2 to, float time, float speed);
CAction ActScale(ITransformable* target, float from, float to, float time, float speed);
CAction ActScaleBy(ITransformable* target, vec2 delta, float time, float speed);
CAction ActScaleBy(ITransformable* target, float delta, float time, float speed);
CAction ActScaleTo(ITransformable* target, vec2 to, float time, float speed);
CAction ActScaleTo(ITransformable* target, float to, float time, float speed);
CAction ActSpritePos(CDrawObject* target, vec2 from, vec2 to, float time, float speed);
CAction ActSpritePosBy(CDrawObject* target, vec2 delta, float time, float speed);
CAction ActSpritePosTo(CDrawObject* target, vec2 to, float time, float speed);
