#pragma once
// A 2D transform of a scene node: position, pivot, angle, scale and two
// mirror flags, with the parent's world matrix and the node's own world
// matrix. Every setter rebuilds the world matrix at once and calls
// OnTransformChanged, through which a layer hands the new matrix down, so
// drawing never multiplies matrices.
//
// Row vectors (p' = p x M), translation in the last row.

#include "framework/math.h"

class ITransformable {
public:
    ITransformable() = default;
    // Same values; both matrices start as the identity and are not rebuilt
    // until the copy is given a parent matrix or changed.
    ITransformable(const ITransformable& other);
    ITransformable& operator=(const ITransformable&) = delete;
    virtual ~ITransformable() = default;

    // Called after every rebuild of the world matrix.
    virtual void OnTransformChanged() {}

    // Absolute position in the parent's space.
    void Move(vec2 pos);
    void Move(float x, float y) { Move(vec2(x, y)); }
    void MoveBy(vec2 offset) { Move(m_pos + offset); }
    void MoveBy(float dx, float dy) { MoveBy(vec2(dx, dy)); }
    // Radians, kept within [0, 2 pi].
    void Rotate(float angle);
    void Scale(vec2 scale);
    void Scale(float scale) { Scale(vec2(scale, scale)); }
    // The centre of rotation and scaling, relative to the node's origin.
    void SetPivot(vec2 pivot);
    // The flips change no matrix: the mirror shows at the next rebuild.
    void FlipX() { m_flipX = !m_flipX; }
    void FlipY() { m_flipY = !m_flipY; }
    void SetFlipX(bool on) { m_flipX = on; }
    void SetFlipY(bool on) { m_flipY = on; }

    vec2 GetPos() const { return m_pos; }
    vec2 GetPivot() const { return m_pivot; }
    float GetAngle() const { return m_angle; }
    vec2 GetScale() const { return m_scale; }
    bool IsFlipX() const { return m_flipX; }
    bool IsFlipY() const { return m_flipY; }
    const mat4& GetMatrix() const { return m_matrix; }
    const mat4& GetParentMatrix() const { return m_parentMatrix; }

    // m_matrix = T(-pivot) S(scale, flips) Rz(angle) T(pos + pivot) parent,
    // then OnTransformChanged.
    void UpdateMatrix();
    void SetParentMatrix(const mat4& m);

    // A point of the node's space in screen coordinates, and back.
    vec2 LocalToWorld(vec2 p) const;
    vec2 GlobalToLocal(vec2 p) const;
    // GlobalToLocal for hit tests: false, with nothing reported, while the
    // node's transform is degenerate (scaled to zero), so it takes no hit.
    bool TryGlobalToLocal(vec2 p, vec2* local) const;
    // A point of from's space in this node's space.
    vec2 NodeToLocal(const ITransformable* from, vec2 p) const;
    // Moves the node so that its world origin lands on whole pixels (each
    // coordinate rounded up).
    void SnapToPixel();

    // Makes this node's world matrix the renderer's drawing transform until
    // the matching ResetMatrix, in the same draw. World matrices are
    // absolute: the stack only remembers what to go back to.
    void SetMatrix() const;
    void ResetMatrix() const;
    // The end of a frame's drawing: a matrix left on the stack by a forgotten
    // ResetMatrix is reported (once in a run) and the stack is emptied, so the
    // next frame starts from the identity.
    static void EndFrameMatrices();
    static int GetMatrixStackDepth();

protected:
    vec2 m_pos;
    vec2 m_pivot;
    float m_angle = 0;
    vec2 m_scale{1, 1};
    mat4 m_parentMatrix;
    mat4 m_matrix;
    bool m_flipX = false;
    bool m_flipY = false;
};
