/*
 * Evaluates cubic curves and keeps point lists that can be sampled into them. BuildSpline slides a
 * window of four control points along the list and hands each window to the formula its kind
 * selects. It relies on GetPoint repeating the last point when an index runs past the end.
 */
#include "framework/spline.h"

#include <cmath>

namespace {

// Runs from p1 at t = 0 to p2 at t = 1; p0 and p3 only shape the bend.
vec2 CatmullRom(vec2 p0, vec2 p1, vec2 p2, vec2 p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 + (p1 * 3 - p0 - p2 * 3 + p3) * t3) * 0.5f;
}

// Smooths instead of passing through the points: t = 0 gives (p0 + 4 * p1 + p2) / 6.
vec2 BSpline(vec2 p0, vec2 p1, vec2 p2, vec2 p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return (p0 * (1 - 3 * t + 3 * t2 - t3) + p1 * (4 - 6 * t2 + 3 * t3) + p2 * (1 + 3 * t + 3 * t2 - 3 * t3) +
            p3 * t3) *
           (1.0f / 6);
}

vec2 Bezier(vec2 p0, vec2 p1, vec2 p2, vec2 p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return p0 * (1 - 3 * t + 3 * t2 - t3) + p1 * (3 * t - 6 * t2 + 3 * t3) + p2 * (3 * t2 - 3 * t3) + p3 * t3;
}

}  // namespace

const vec2& CPointList::GetPoint(unsigned i) const {
    static const vec2 none;
    if (m_points.empty()) return none;
    return i < m_points.size() ? m_points[i] : m_points.back();
}

void CPointList::RemovePoint(int i) {
    if (i >= 0 && i < GetCount()) m_points.erase(m_points.begin() + i);
}

vec2 CPointList::GetCenter() const {
    vec2 sum;
    for (const vec2& p : m_points) sum = sum + p;
    // The mean of the points, not the centre of the enclosed area; the test avoids dividing by 0.
    return m_points.empty() ? sum : sum * (1.0f / float(m_points.size()));
}

bool CPointList::IsPointInside(vec2 p) const {
    if (m_points.size() < 3) return false;
    int left = 0, right = 0;
    for (unsigned k = 0; k < m_points.size(); ++k) {
        vec2 a = GetPoint(k), b = GetPoint(k + 1);
        double dy = double(b.y) - a.y;
        if (std::abs(dy) < 1e-10) {
            if (p.y == a.y && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x)) return true;
            continue;
        }
        double u = (double(p.y) - a.y) / dy;
        // Leaves out an edge's start but accepts its end, so a corner shared by two edges is not
        // counted for both.
        if (u < 1e-10 || u > 1 + 1e-10) continue;
        double x = a.x + (double(b.x) - a.x) * u;
        if (x < p.x) ++left;
        else if (p.x < x) ++right;
    }
    return left == right && left != 0;
}

CPointList CPointList::BuildSpline(int samples, int kind) const {
    CPointList curve;
    if (kind != 1 && kind != 3 && kind != 4) return curve;
    // Four points give two windows, the second reading the last point twice; with 10 samples that
    // makes 20 curve points. A list of fewer than three gives none.
    for (int i = 0; i + 3 <= GetCount(); ++i) {
        vec2 p0 = GetPoint(unsigned(i)), p1 = GetPoint(unsigned(i + 1)), p2 = GetPoint(unsigned(i + 2)),
             p3 = GetPoint(unsigned(i + 3));
        for (int j = 0; j < samples; ++j) {
            // t stays below 1, so the end of the last window is not itself added.
            float t = float(j) / float(samples);
            if (kind == 1) curve.AddPoint(CatmullRom(p0, p1, p2, p3, t));
            else if (kind == 3) curve.AddPoint(BSpline(p0, p1, p2, p3, t));
            else curve.AddPoint(Bezier(p0, p1, p2, p3, t));
        }
    }
    return curve;
}

// Goes from p0 to p1 with t0 and t1 as the tangents there; t = 0.5 gives (p0 + p1) / 2 + (t0 - t1)
// / 8.
vec2 HermitePoint(vec2 p0, vec2 t0, vec2 p1, vec2 t1, float t) {
    float t2 = t * t, t3 = t2 * t;
    return p0 * (1 - 3 * t2 + 2 * t3) + t0 * (t - 2 * t2 + t3) + p1 * (3 * t2 - 2 * t3) + t1 * (t3 - t2);
}

CAction ActMoveSpline(ITransformable* target, const std::vector<vec2>& points, int kind, float time, float speed,
                      int samples) {
    // The action takes samples before time and speed, unlike this function.
    return CAction(new CActMoveSpline(target, points, kind, samples, time, speed));
}

CAction ActMoveSpline(ITransformable* target, const std::list<vec2>& points, int kind, float time, float speed,
                      int samples) {
    return CAction(new CActMoveSplineList(target, points, kind, samples, time, speed));
}
