#include "framework/transformable.h"

#include <cmath>

namespace {

const float kTwoPi = 6.2831855f;

}  // namespace

ITransformable::ITransformable(const ITransformable& other)
    : m_pos(other.m_pos),
      m_pivot(other.m_pivot),
      m_angle(other.m_angle),
      m_scale(other.m_scale),
      m_flipX(other.m_flipX),
      m_flipY(other.m_flipY) {}

void ITransformable::Move(vec2 pos) {
    m_pos = pos;
    UpdateMatrix();
}

void ITransformable::Rotate(float angle) {
    while (angle > kTwoPi) angle -= kTwoPi;
    while (angle < 0) angle += kTwoPi;
    m_angle = angle;
    UpdateMatrix();
}

void ITransformable::Scale(vec2 scale) {
    m_scale = scale;
    UpdateMatrix();
}

void ITransformable::SetPivot(vec2 pivot) {
    m_pivot = pivot;
    UpdateMatrix();
}

void ITransformable::UpdateMatrix() {
    // T(-pivot) S R T(pos + pivot) written out: a point goes to the pivot,
    // is scaled and mirrored, rotated, then moved to position plus pivot.
    const float sx = m_flipX ? -m_scale.x : m_scale.x;
    const float sy = m_flipY ? -m_scale.y : m_scale.y;
    const float c = std::cos(m_angle), s = std::sin(m_angle);
    const float px = m_pivot.x, py = m_pivot.y;
    // The local matrix has rows (a, b, 0, 0), (c, d, 0, 0), (0, 0, 1, 0),
    // (e, f, 0, 1); its product with the parent matrix needs only these.
    const float a = sx * c, b = -sx * s, cc = sy * s, d = sy * c;
    const float e = -px * a - py * cc + m_pos.x + px, f = -px * b - py * d + m_pos.y + py;
    const vec4* p = m_parentMatrix.row;
    m_matrix.row[0] = p[0] * a + p[1] * b;
    m_matrix.row[1] = p[0] * cc + p[1] * d;
    m_matrix.row[2] = p[2];
    m_matrix.row[3] = p[0] * e + p[1] * f + p[3];
    OnTransformChanged();
}

void ITransformable::SetParentMatrix(const mat4& m) {
    m_parentMatrix = m;
    UpdateMatrix();
}

vec2 ITransformable::LocalToWorld(vec2 p) const {
    vec4 r = vec4(p.x, p.y, 1, 1) * m_matrix;
    return {r.x, r.y};
}

vec2 ITransformable::GlobalToLocal(vec2 p) const {
    vec4 r = vec4(p.x, p.y, 1, 1) * m_matrix.inverse();
    return {r.x, r.y};
}

vec2 ITransformable::NodeToLocal(const ITransformable* from, vec2 p) const {
    return GlobalToLocal(from ? from->LocalToWorld(p) : p);
}

void ITransformable::SnapToPixel() {
    vec2 origin = LocalToWorld(vec2(0, 0));
    MoveBy(GlobalToLocal(vec2(std::ceil(origin.x), std::ceil(origin.y))));
}
