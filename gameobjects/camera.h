#pragma once
// The layer that holds the level's world layers. It can pan and zoom within
// the screen's bounds, though the game keeps it in its first state.

#include "framework/layer.h"

class CCamera : public CLayer {
public:
    // screen: the size of the game screen.
    explicit CCamera(vec2 screen);

    // Moves the view by d; each axis whose move would leave the bounds is
    // dropped.
    void PanBy(vec2 d);
    // Changes the scale by dz: back to 1 when it would fall to 1 or below,
    // ignored above 2.5; the zoomed view is kept inside the bounds.
    void ZoomBy(float dz);

    vec2 GetCenter() const { return m_center; }
    vec2 GetBounds() const { return m_bounds; }
    vec2 GetViewSize() const { return m_viewSize; }

private:
    vec2 m_center;
    vec2 m_bounds;
    vec2 m_viewSize;
};
