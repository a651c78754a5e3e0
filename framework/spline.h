#pragma once
// Smooth curves through control points, and the action that moves a node
// along one at constant speed (flying icons).
//
// Curve kinds: 0 none (the control points as a polyline), 1 Catmull-Rom,
// 3 uniform cubic B-spline, 4 cubic Bezier. Every window of four points
// (indices past the end give the last point) gives `samples` points, the
// window's end excluded: callers that want the curve to reach the ends
// repeat the first and last control points.

#include "framework/action.h"
#include "framework/checked_cast.h"
#include "framework/childable.h"
#include "framework/transformable.h"

#include <algorithm>
#include <list>
#include <vector>

class CPointList {
public:
    bool AddPoint(vec2 p) {
        m_points.push_back(p);
        return true;
    }
    int GetCount() const { return int(m_points.size()); }
    // An index at or past the end gives the last point; an empty list (0, 0).
    const vec2& GetPoint(unsigned i) const;
    void Clear() { m_points.clear(); }
    // An index outside the list is ignored.
    void RemovePoint(int i);
    // The average of the points; (0, 0) for none.
    vec2 GetCenter() const;
    // Crossings of the horizontal through p with the edges from each point
    // to the next: inside when as many lie left of p as right, and some do.
    // The edge back to the first point is not tested: a closed outline
    // repeats its first point at the end.
    bool IsPointInside(vec2 p) const;
    // The tessellated curve: (count - 2) x samples points.
    CPointList BuildSpline(int samples, int kind) const;
    // The number of points, 0 for fewer than two (no segment).
    int GetSegmentPointCount() const { return m_points.size() < 2 ? 0 : int(m_points.size()); }

private:
    std::vector<vec2> m_points;
};

// The cubic Hermite curve between p0 and p1 with tangents t0 and t1.
vec2 HermitePoint(vec2 p0, vec2 t0, vec2 p1, vec2 t1, float t);

// Moves the target along the curve through the points; time 0 derives the
// duration from the path length and speed. The target is not owned: the
// action ends without touching it once its node is gone, and a target that
// is no scene node is never watched.
template <class T, class V, void (T::*Set)(V), V (T::*Get)() const, class Container>
class CActModifierSpline : public CActionImpl {
public:
    CActModifierSpline(T* target, const Container& points, int kind, int samples, float duration, float speed)
        : m_target(target), m_duration(duration), m_kind(kind), m_samples(samples), m_speed(speed) {
        for (const V& p : points) m_points.AddPoint(p);
        m_curve = kind != 0 ? m_points.BuildSpline(samples, kind) : m_points;
        MeasureCurve();
        if (m_duration == 0 && m_speed != 0) m_duration = m_length / m_speed;
        if (IChildable* node = CheckedCast<IChildable>(target)) m_targetId = node->GetId();
    }
    CActModifierSpline(const CActModifierSpline& other) = default;

    CActionImpl* Clone() override { return new CActModifierSpline(*this); }
    // The same path backwards, in the same time.
    CActionImpl* Reverse() override {
        Container reversed;
        for (int i = m_points.GetCount() - 1; i >= 0; --i) reversed.push_back(m_points.GetPoint(unsigned(i)));
        return new CActModifierSpline(m_target, reversed, m_kind, m_samples, m_duration, m_speed);
    }
    void Finish() override {
        Update(1e6f);
        SetFinished();
    }
    float GetDuration() override { return m_duration == 0 ? -1 : m_duration; }

    void Update(float dt) override {
        if (m_targetId != 0 && !IChildable::IsAlive(m_targetId)) {
            SetFinished();
            return;
        }
        m_elapsed += dt;
        // A path without length has nowhere to go but its end.
        if (m_elapsed >= m_duration || m_fractions.empty() || !(m_length > 0)) {
            if (m_curve.GetCount() > 0) (m_target->*Set)(m_curve.GetPoint(unsigned(m_curve.GetCount() - 1)));
            SetFinished();
            m_elapsed = m_duration;
            return;
        }
        float t = std::min(m_elapsed / m_duration, 1.0f);
        size_t i = FindSegment(t);
        float f0 = i == 1 ? 0.0f : m_fractions[i - 2];
        float f1 = m_fractions[i - 1];
        vec2 a = m_curve.GetPoint(unsigned(i - 1));
        vec2 b = m_curve.GetPoint(unsigned(i));
        (m_target->*Set)(f1 > f0 ? a + (b - a) * ((t - f0) / (f1 - f0)) : b);
    }

    const CPointList& GetCurve() const { return m_curve; }
    float GetLength() const { return m_length; }

private:
    void MeasureCurve() {
        m_length = 0;
        for (int i = 1; i < m_curve.GetCount(); ++i)
            m_length += Distance(m_curve.GetPoint(unsigned(i - 1)), m_curve.GetPoint(unsigned(i)));
        if (!(m_length > 0)) return;
        float run = 0;
        for (int i = 1; i < m_curve.GetCount(); ++i) {
            run += Distance(m_curve.GetPoint(unsigned(i - 1)), m_curve.GetPoint(unsigned(i)));
            m_fractions.push_back(run / m_length);
        }
    }

    // The first curve point i >= 1 whose fraction (m_fractions[i - 1]) is
    // not below t; the last fraction is 1, so there always is one.
    size_t FindSegment(float t) const {
        auto it = std::lower_bound(m_fractions.begin(), m_fractions.end(), t);
        if (it == m_fractions.end()) --it;
        return size_t(it - m_fractions.begin()) + 1;
    }

    T* m_target;
    int m_targetId = 0;
    float m_duration;
    CPointList m_points;
    CPointList m_curve;
    std::vector<float> m_fractions;
    float m_length = 0;
    float m_elapsed = 0;
    int m_kind;
    int m_samples;
    float m_speed;
};

using CActMoveSpline =
    CActModifierSpline<ITransformable, vec2, &ITransformable::Move, &ITransformable::GetPos, std::vector<vec2>>;
using CActMoveSplineList =
    CActModifierSpline<ITransformable, vec2, &ITransformable::Move, &ITransformable::GetPos, std::list<vec2>>;

// The game passes kind 3 and 10 samples.
CAction ActMoveSpline(ITransformable* target, const std::vector<vec2>& points, int kind, float time, float speed,
                      int samples);
CAction ActMoveSpline(ITransformable* target, const std::list<vec2>& points, int kind, float time, float speed,
                      int samples);
