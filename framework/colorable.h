#pragma once
// The colour of a scene node: its own colour and the colour inherited from
// its parent layer. The node is drawn with their per-channel product.

#include "engine/graphics/render_state.h"

class IColorable {
public:
    IColorable() = default;
    // The own colour only: the inherited one starts white until the parent
    // hands its colour down again.
    IColorable(const IColorable& other) : m_color(other.m_color) {}
    IColorable& operator=(const IColorable&) = delete;

    // Called after every change of either colour.
    virtual void OnColorChanged() {}

    void SetColor(sColor4c color);
    // Channels above 255 become 255.
    void SetColor(int r, int g, int b, int a) { SetColor(sColor4c(r, g, b, a)); }
    // Fractions 0..1 of full intensity.
    void SetColor(float r, float g, float b, float a);
    void SetParentColor(sColor4c color);
    // The effective colour: own x inherited / 255 per channel, truncated.
    sColor4c GetColor() const;
    sColor4c GetOwnColor() const { return m_color; }
    sColor4c GetParentColor() const { return m_parentColor; }
    // The own alpha as a fraction, kept within 0..1; the inherited alpha is
    // not applied.
    void SetOpacity(float opacity);
    float GetOpacity() const { return m_color.a / 255.0f; }

protected:
    ~IColorable() = default;    // never deleted through this interface

    sColor4c m_color{255, 255, 255, 255};
    sColor4c m_parentColor{255, 255, 255, 255};
};
