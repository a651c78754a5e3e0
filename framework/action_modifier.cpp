/*
 * Supplies the colour arithmetic and easing curves that the tween template calls, and the builder
 * functions that create tweens. A builder picks one of three forms, which differ only in the two
 * flags given to the constructor, and returns the new action in a CAction handle. Nothing moves
 * yet at that point: the target's property is first written when the tween is updated or finished.
 */
#include "framework/action_modifier.h"

namespace tween {

namespace {

uint8_t LerpChannel(uint8_t from, uint8_t to, float t) {
    int v = int(float(from) + (float(to) - float(from)) * t);
    return uint8_t(std::min(v, 255));
}

}  // namespace

sColor4c Lerp(sColor4c from, sColor4c to, float t) {
    sColor4c c;
    c.r = LerpChannel(from.r, to.r, t);
    c.g = LerpChannel(from.g, to.g, t);
    c.b = LerpChannel(from.b, to.b, t);
    c.a = LerpChannel(from.a, to.a, t);
    return c;
}

// Wrapping is what makes lowering possible: 200 + 246 is 446, which is stored as 190, ten less
// than before.
sColor4c Add(sColor4c a, sColor4c b) {
    sColor4c c;
    c.r = uint8_t(a.r + b.r);
    c.g = uint8_t(a.g + b.g);
    c.b = uint8_t(a.b + b.b);
    c.a = uint8_t(a.a + b.a);
    return c;
}

// Channels are widened to int before subtracting, so the differences keep their sign. The largest
// result is 510, when all four channels differ by 255; at a speed of 255 that takes 2 seconds.
float Distance(sColor4c a, sColor4c b) {
    int dr = int(b.r) - int(a.r), dg = int(b.g) - int(a.g), db = int(b.b) - int(a.b), da = int(b.a) - int(a.a);
    return std::sqrt(float(dr * dr + dg * dg + db * db + da * da));
}

// Each curve maps 0 to 0 and 1 to 1, so easing never changes where a tween ends. At t 0.5 form 1
// gives 0.0625 and form 2 gives 0.9375; other values of easing are linear.
float Ease(float t, int easing) {
    if (easing == 1) return t * t * t * t;
    if (easing == 2) {
        float u = 1 - t;
        return 1 - u * u * u * u;
    }
    return t;
}

}  // namespace tween

namespace {

// The three forms as constructor flags: plain (from, to), To (to, to),
// By (delta, delta).
template <class A, class T, class V>
CAction Plain(T* target, V from, V to, float time, float speed, int easing) {
    // With both ends known, a time of 0 is turned into a duration already in the constructor.
    return CAction(new A(target, from, false, to, false, time, speed, easing));
}
template <class A, class T, class V>
CAction To(T* target, V to, float time, float speed, int easing) {
    // The first value only fills the slot: the tween replaces it with the property's current value
    // at its first update.
    return CAction(new A(target, to, true, to, false, time, speed, easing));
}
template <class A, class T, class V>
CAction By(T* target, V delta, float time, float speed, int easing) {
    // The delta also fills the start slot until the first update, when start and end are both
    // worked out from the current value.
    return CAction(new A(target, delta, true, delta, true, time, speed, easing));
}

}  // namespace

CAction ActMove(ITransformable* target, vec2 from, vec2 to, float time, float speed, int easing) {
    return Plain<CActMove>(target, from, to, time, speed, easing);
}
// Example for a time of 0: a delta of (30, 40) is 50 units long, so a speed of 25 gives 2 seconds.
CAction ActMoveBy(ITransformable* target, vec2 delta, float time, float speed, int easing) {
    return By<CActMove>(target, delta, time, speed, easing);
}
CAction ActMoveTo(ITransformable* target, vec2 to, float time, float speed, int easing) {
    return To<CActMove>(target, to, time, speed, easing);
}

CAction ActOpacity(IColorable* target, float from, float to, float time, float speed, int easing) {
    return Plain<CActOpacity>(target, from, to, time, speed, easing);
}
CAction ActOpacityBy(IColorable* target, float delta, float time, float speed, int easing) {
    return By<CActOpacity>(target, delta, time, speed, easing);
}
CAction ActOpacityTo(IColorable* target, float to, float time, float speed, int easing) {
    return To<CActOpacity>(target, to, time, speed, easing);
}

// Colour, rotation, scale and sprite position tweens pass easing 0 and so run linearly.
CAction ActColor(IColorable* target, sColor4c from, sColor4c to, float time, float speed) {
    return Plain<CActColor>(target, from, to, time, speed, 0);
}
CAction ActColorBy(IColorable* target, sColor4c delta, float time, float speed) {
    return By<CActColor>(target, delta, time, speed, 0);
}
CAction ActColorTo(IColorable* target, sColor4c to, float time, float speed) {
    return To<CActColor>(target, to, time, speed, 0);
}

CAction ActRotate(ITransformable* target, float from, float to, float time, float speed) {
    return Plain<CActRotate>(target, from, to, time, speed, 0);
}
CAction ActRotateBy(ITransformable* target, float delta, float time, float speed) {
    return By<CActRotate>(target, delta, time, speed, 0);
}
CAction ActRotateTo(ITransformable* target, float to, float time, float speed) {
    return To<CActRotate>(target, to, time, speed, 0);
}

CAction ActScale(ITransformable* target, vec2 from, vec2 to, float time, float speed) {
    return Plain<CActScale>(target, from, to, time, speed, 0);
}
// The single-number scale forms use the same factor for both axes and go through the vec2 form, so
// a derived duration is measured on the vector: from 0 to 1 has a length of about 1.41.
CAction ActScale(ITransformable* target, float from, float to, float time, float speed) {
    return ActScale(target, vec2(from, from), vec2(to, to), time, speed);
}
CAction ActScaleBy(ITransformable* target, vec2 delta, float time, float speed) {
    return By<CActScale>(target, delta, time, speed, 0);
}
CAction ActScaleBy(ITransformable* target, float delta, float time, float speed) {
    return ActScaleBy(target, vec2(delta, delta), time, speed);
}
CAction ActScaleTo(ITransformable* target, vec2 to, float time, float speed) {
    return To<CActScale>(target, to, time, speed, 0);
}
CAction ActScaleTo(ITransformable* target, float to, float time, float speed) {
    return ActScaleTo(target, vec2(to, to), time, speed);
}

CAction ActSpritePos(CDrawObject* target, vec2 from, vec2 to, float time, float speed) {
    return Plain<CActSpritePos>(target, from, to, time, speed, 0);
}
CAction ActSpritePosBy(CDrawObject* target, vec2 delta, float time, float speed) {
    return By<CActSpritePos>(target, delta, time, speed, 0);
}
CAction ActSpritePosTo(CDrawObject* target, vec2 to, float time, float speed) {
    return To<CActSpritePos>(target, to, time, speed, 0);
}
