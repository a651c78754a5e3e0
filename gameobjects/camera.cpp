/*
 * Pans and zooms a layer, keeping its own centre and view size beside the layer's position and
 * scale, because the edge tests read those copies.
 */
#include "gameobjects/camera.h"

CCamera::CCamera(vec2 screen) : m_center(screen * 0.5f), m_bounds(screen), m_viewSize(screen) {
    SetName("camera");
    SetPivot(vec2(512, 384));
}

void CCamera::PanBy(vec2 d) {
    const vec2 c = m_center - d;
    // The view must go on covering 0 to bounds. While it equals the bounds any pan is dropped;
    // with bounds 1024, view 2048 and centre 512, up to 512 either way passes.
    if (c.x - m_viewSize.x / 2 > 0 || c.x + m_viewSize.x / 2 < m_bounds.x) d.x = 0;
    if (c.y - m_viewSize.y / 2 > 0 || c.y + m_viewSize.y / 2 < m_bounds.y) d.y = 0;
    m_center = m_center - d;
    MoveBy(-d);
}

void CCamera::ZoomBy(float dz) {
    const float s = GetScale().x;
    if (s + dz <= 1.0f) {
        Scale(1.0f);
        return;
    }
    if (s + dz > 2.5f) return;
    const float scale = s + dz;
    const vec2 view = m_bounds * scale;
    // Push the zoomed view back inside 0 .. bounds.
    vec2 shift;
    const vec2 low = m_center - view * 0.5f, high = m_center + view * 0.5f;
    if (low.x > 0) shift.x = -low.x;
    else if (high.x < m_bounds.x) shift.x = m_bounds.x - high.x;
    if (low.y > 0) shift.y = -low.y;
    else if (high.y < m_bounds.y) shift.y = m_bounds.y - high.y;
    m_center = m_center + shift;
    MoveBy(shift);
    Scale(scale);
    m_viewSize = m_bounds * scale;
}
