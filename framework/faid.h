#pragma once
// A rectangle of one colour, by default covering the screen as it was when
// the rectangle was made: fades and highlights.

#include "framework/childable.h"
#include "framework/colorable.h"
#include "framework/delegate.h"
#include "framework/transformable.h"

class CFaid : public IColorable, public IDelegateCalled {
public:
    // Colour fractions 0..1 of full intensity.
    CFaid(float r, float g, float b, float a);
    explicit CFaid(sColor4c color);

    void OnColorChanged() override {}

    void SetPos(vec2 pos) { m_pos = pos; }
    vec2 GetPos() const { return m_pos; }
    void SetSize(vec2 size) { m_size = size; }
    vec2 GetSize() const { return m_size; }
    // Fills the rectangle in the effective colour under the current
    // drawing transform.
    void Draw();

protected:
    vec2 m_pos;
    vec2 m_size;    // the video mode's size when made; (0, 0) before there is one
};

class CFaidChild : public CFaid, public IChildable {
public:
    CFaidChild(float r, float g, float b, float a) : CFaid(r, g, b, a) {}
    explicit CFaidChild(sColor4c color) : CFaid(color) {}

    void Draw() override { CFaid::Draw(); }
};

class CFaidTransform : public CFaidChild, public ITransformable {
public:
    CFaidTransform(float r, float g, float b, float a) : CFaidChild(r, g, b, a) {}

    void Draw() override;
};
