#include "gui/radial_progress.h"

#include "engine/graphics/draw.h"
#include "framework/math.h"

#include <cmath>
#include <map>

namespace {

const float kTwoPi = 6.2831855f;

// Where a ray from the centre of a picture of this size at angle a leaves
// the picture: the crossing with the border nearest the centre.
vec2 EdgePoint(vec2 size, float a) {
    const vec2 c = size * 0.5f;
    const float length = size.x + size.y;
    const vec2 end = c + vec2(std::cos(a) * length, std::sin(a) * length);
    const vec2 border[4] = {vec2(0, 0), vec2(0, size.y), size, vec2(size.x, 0)};
    bool found = false;
    vec2 best;
    float bestDistance = 0;
    for (int i = 0; i < 4; ++i) {
        vec2 p;
        const int r = IntersectSegments(c, end, border[i], border[(i + 1) % 4], &p);
        if (r != SEGMENTS_CROSS && r != SEGMENTS_TOUCH) continue;
        const float d = (p - c).squaredLength();
        if (!found || d < bestDistance) {
            found = true;
            best = p;
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace

CRadialProgress::CRadialProgress(const std::string& file) : CDrawObjectChild(file) {}

vec2 CRadialProgress::GetCenter() { return GetSize() * 0.5f; }

void CRadialProgress::SetProgress(float p) {
    if (!(p > 0)) p = 0;    // also a value that is no number
    if (p > 1) p = 1;
    m_progress = p;
    float end = kTwoPi * p + m_zeroAngle;
    if (end > kTwoPi) end -= kTwoPi;

    m_points.clear();
    const vec2 size = GetSize();
    if (size.x <= 0 || size.y <= 0) return;    // no picture: nothing to cut

    // The corners and both edges, by angle; an edge replaces a corner of the
    // same angle. Corners and edges are measured from the same centre, so
    // that no corner is ever sorted to the wrong side of an edge near it.
    const vec2 c = GetCenter();
    std::map<float, vec2> outline;
    for (vec2 corner : {vec2(0, 0), vec2(size.x, 0), size, vec2(0, size.y)}) outline[VectorAngle(corner - c)] = corner;
    outline[m_zeroAngle] = EdgePoint(size, m_zeroAngle);
    outline[end] = EdgePoint(size, end);

    // From the start edge with growing angle, on from the smallest after the
    // largest, up to the end edge.
    auto it = outline.find(m_zeroAngle);
    for (size_t n = 0; n < outline.size(); ++n) {
        m_points.push_back(it->second);
        if (it->first == end) break;
        if (++it == outline.end()) it = outline.begin();
    }
}

void CRadialProgress::SetZeroAngle(float a) {
    if (!std::isfinite(a)) a = 0;
    a = std::fmod(a, kTwoPi);
    if (a < 0) a += kTwoPi;
    if (a >= kTwoPi) a = 0;    // a tiny negative value rounds up to a full turn
    m_zeroAngle = a;
}

void CRadialProgress::Render() {
    if (m_progress == 1) {
        CDrawObject::Render();
        return;
    }
    const sColor4c colour = GetColor();
    if (colour.a == 0 || !m_sprite || m_points.size() < 2) return;
    // Whole pixels, as the whole picture is drawn.
    const vec2 o(float(int(m_pos.x)), float(int(m_pos.y)));
    const vec2 c = GetCenter();
    for (size_t i = 0; i + 1 < m_points.size(); ++i) {
        const vec2 a = m_points[i], b = m_points[i + 1];
        if (a == b) continue;
        grDrawSpriteTriangle(&m_renderState, o.x + a.x, o.y + a.y, o.x + b.x, o.y + b.y, o.x + c.x, o.y + c.y,
                             m_sprite, a.x, a.y, b.x, b.y, c.x, c.y, colour.Word(), 0);
    }
}

CAction ActProgress(CRadialProgress* target, float from, float to, float time) {
    return CAction(new CActProgress(target, from, false, to, false, time, 0, 0));
}

CAction ActProgressKeepEnd(CRadialProgress* target, float from, float to, float time) {
    // The angle goes first in each step, so that the progress step rebuilds
    // the outline with the angle of the same step (the last one included).
    CAction angle(new CActZeroAngle(target, 0, true, (from - to) * kTwoPi, true, time, 0, 0));
    return angle.With(ActProgress(target, from, to, time));
}
