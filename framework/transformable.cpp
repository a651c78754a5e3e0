#include "framework/transformable.h"

#include "engine/core/message_box.h"
#include "engine/graphics/renderer.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

const float kTwoPi = 6.2831855f;

// The world matrices pushed while drawing; the renderer's own stack is kept
// one deep and its world matrix always equals the top of this one.
std::vector<mat4> s_matrixStack;
bool s_matrixFirstUse = true;
bool s_matrixLossReported = false;
const size_t kLostMatrixDepth = 1000;

void ReportLostMatrix() {
    if (s_matrixLossReported) return;
    s_matrixLossReported = true;
    sysMessageBox("ResetMatrix() is lost", "Error", 0);
}

// The renderer takes the sixteen floats in the same row order.
void LoadRendererMatrix(const mat4& m) {
    grMatrix g;
    static_assert(sizeof(g.m) == sizeof(m.row), "a matrix is sixteen floats");
    std::memcpy(g.m, m.row, sizeof g.m);
    grPushMatrix();
    grSetMatrix(&g);
}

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
    // Far outside a turn, subtracting one turn at a time would never end.
    if (std::isinf(angle)) angle = 0;
    else if (std::fabs(angle) > 1e6f) angle = std::fmod(angle, kTwoPi);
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

bool ITransformable::TryGlobalToLocal(vec2 p, vec2* local) const {
    mat4 inverse;
    if (!m_matrix.tryInverse(&inverse)) return false;
    const vec4 r = vec4(p.x, p.y, 1, 1) * inverse;
    *local = vec2(r.x, r.y);
    return true;
}

vec2 ITransformable::NodeToLocal(const ITransformable* from, vec2 p) const {
    return GlobalToLocal(from ? from->LocalToWorld(p) : p);
}

void ITransformable::SnapToPixel() {
    vec2 origin = LocalToWorld(vec2(0, 0));
    // The inverse matrix leaves a little float noise in every snap; without
    // the tolerance a node under an earlier snapped one would go a whole
    // pixel on.
    const float kNoise = 1e-3f;
    const vec2 snapped(std::ceil(origin.x - kNoise), std::ceil(origin.y - kNoise));
    if (snapped == origin) return;
    MoveBy(GlobalToLocal(snapped));
}

// The very first use pushes once on the renderer's stack; from then on
// every change pops that entry and pushes the new one.
static void FirstMatrixUse() {
    if (!s_matrixFirstUse) return;
    s_matrixFirstUse = false;
    LoadRendererMatrix(mat4());
}

void ITransformable::SetMatrix() const {
    FirstMatrixUse();
    grPopMatrix();
    s_matrixStack.push_back(m_matrix);
    LoadRendererMatrix(m_matrix);
    if (s_matrixStack.size() >= kLostMatrixDepth) ReportLostMatrix();
}

void ITransformable::ResetMatrix() const {
    FirstMatrixUse();
    grPopMatrix();
    if (!s_matrixStack.empty()) s_matrixStack.pop_back();
    LoadRendererMatrix(s_matrixStack.empty() ? mat4() : s_matrixStack.back());
}

void ITransformable::EndFrameMatrices() {
    if (s_matrixStack.empty()) return;
    ReportLostMatrix();
    s_matrixStack.clear();
    grPopMatrix();
    LoadRendererMatrix(mat4());
}

int ITransformable::GetMatrixStackDepth() { return int(s_matrixStack.size()); }
